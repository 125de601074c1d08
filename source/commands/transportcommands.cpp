/*
 * Puts armies aboard fleets and air groups and takes them off again. The two loading commands
 * share a base that holds the carrier's reference and the key it is written under, while the
 * unloading ones ask the army itself who carries it. IsValid holds the full rules, such as room,
 * place and sender. Execute looks the units up again and tests little more than what it needs to
 * act on them, so it counts on IsValid having passed shortly before.
 */
#include "commands/transportcommands.h"
#include "commands/commandscreenhooks.h"

#include "files/keywordtext.h"
#include "map/provinceland.h"
#include "units/unitaievents.h"
#include "core/id.h"
#include "files/keywords.h"
#include "files/reader.h"
#include "files/writer.h"
#include "gamestate/currentgamestate.h"
#include "map/province.h"
#include "map/provincetemplate.h"
#include "orders/order.h"
#include "units/subunit.h"
#include "units/unit.h"

namespace
{
bool StandsOnLand(const CUnit& unit)
{
	return ProvinceLand::HasLandTemplate(unit.GetLocationProvince());
}

// Replaces the order the unit had with the "none" order, so an army that boards does not go on
// with an earlier one.
void GiveNoneOrder(CUnit& unit)
{
	unit.SetOrder(CreateOrder(&unit, GetOrAddKeywordId("none"), 0));
}

// A boarding army selected on this machine leaves the screen's selection (the carrier
// takes its place once the screen keeps units in its selection).
void LeaveSelection(CUnit& army)
{
	// The call below clears the whole selection, so without this test an unselected army that
	// boards would cost the player whatever is selected.
	if (!army.IsSelected())
		return;
	GetCommandScreenHooks().ClearSelection();
}
}  // namespace

// Two units ---------------------------------------------------------------------------------------

CCarrierUnitCommand::CCarrierUnitCommand(int typeId, int carrierKey, const CUnit* unit, const CUnit* carrier)
	: CUnitCommand(typeId, unit), m_CarrierKey(carrierKey), m_Carrier(carrier)
{
}

void CCarrierUnitCommand::WriteFields(CWriter& writer) const
{
	writer.WriteKey(m_CarrierKey);
	writer.WriteIdBlock(m_Carrier.GetId());
}

void CCarrierUnitCommand::ReadToken(CReader& reader, int key)
{
	// The key comes from the constructor, so one method serves both "navy" and "air"; the other of
	// the two is not taken for this command's carrier.
	if (key == m_CarrierKey)
	{
		// Only a unit id names a carrier; anything else leaves the command without one.
		if (!ReadUnitReference(reader, m_Carrier) || m_Carrier.GetId().GetType() != SUB_UNIT_ID_TYPE)
			m_Carrier.Clear();
	}
	else
		CUnitCommand::ReadToken(reader, key);
}

// Both results are written even when the answer is false, and either may then be null; callers may
// use them only after true.
bool CCarrierUnitCommand::FindBoth(CArmy*& army, CUnit*& carrier) const
{
	CUnit* unit = FindUnit();
	army = unit != nullptr ? unit->AsArmy() : nullptr;
	carrier = FindCarrier();
	return army != nullptr && carrier != nullptr && IsUnitValid();
}

// Fleets ------------------------------------------------------------------------------------------

CLoadArmyCommand::CLoadArmyCommand() : TCommand(GetOrAddKeywordId("navy"), nullptr, nullptr)
{
}

CLoadArmyCommand::CLoadArmyCommand(const CUnit* army, const CUnit* fleet)
	: TCommand(GetOrAddKeywordId("navy"), army, fleet)
{
}

bool CLoadArmyCommand::IsValid() const
{
	CArmy* army = nullptr;
	CUnit* fleet = nullptr;
	// FindBoth must stand first, since it fills the fleet the later tests use. The carrier can be
	// a unit of any kind, hence the test for a navy.
	return FindBoth(army, fleet) && fleet->IsNavy() && fleet->CanTransport(army);
}

void CLoadArmyCommand::Execute()
{
	CUnit* unit = FindUnit();
	CNavy* fleet = FindCarrier() != nullptr ? FindCarrier()->AsNavy() : nullptr;
	CArmy* army = unit != nullptr ? unit->AsArmy() : nullptr;
	// An army already aboard a fleet is left alone, so running the command twice does not load it
	// twice.
	if (army == nullptr || fleet == nullptr || army->IsCarriedByFleet())
		return;
	fleet->LoadUnit(army);
	army->SetLocation(army->GetLocationProvince());
	LeaveSelection(*army);
	GiveNoneOrder(*army);
	// Told last, when the army is aboard and its old order is gone.
	MilitaryAICalls::ArmyBoarded(*army);
}

CUnloadArmyCommand::CUnloadArmyCommand() : TCommand(nullptr)
{
}

CUnloadArmyCommand::CUnloadArmyCommand(const CUnit* army) : TCommand(army)
{
}

bool CUnloadArmyCommand::IsValid() const
{
	const CUnit* unit = FindUnit();
	const CArmy* army = unit != nullptr ? unit->AsArmy() : nullptr;
	return army != nullptr && army->IsCarriedByFleet() && StandsOnLand(*army) && IsUnitValid();
}

void CUnloadArmyCommand::Execute()
{
	CUnit* unit = FindUnit();
	CArmy* army = unit != nullptr ? unit->AsArmy() : nullptr;
	CNavy* fleet = army != nullptr ? army->GetCarryingFleet() : nullptr;
	// One test covers three cases: the unit is gone, it is not an army, or no fleet carries it.
	if (fleet == nullptr)
		return;
	fleet->UnloadUnit(army, false);
	army->SetLocation(army->GetLocationProvince());
}

// Transport planes --------------------------------------------------------------------------------

CLoadOnPlaneCommand::CLoadOnPlaneCommand() : TCommand(GetOrAddKeywordId("air"), nullptr, nullptr)
{
}

CLoadOnPlaneCommand::CLoadOnPlaneCommand(const CUnit* army, const CUnit* air)
	: TCommand(GetOrAddKeywordId("air"), army, air)
{
}

bool CLoadOnPlaneCommand::IsValid() const
{
	CArmy* army = nullptr;
	CUnit* air = nullptr;
	return FindBoth(army, air) && air->IsAir() && air->CanParadrop(army);
}

void CLoadOnPlaneCommand::Execute()
{
	CUnit* unit = FindUnit();
	CAir* air = FindCarrier() != nullptr ? FindCarrier()->AsAir() : nullptr;
	CArmy* army = unit != nullptr ? unit->AsArmy() : nullptr;
	if (army == nullptr || air == nullptr)
		return;
	// An army already aboard a fleet or another air group is not loaded a second time.
	if (!army->IsCarriedByFleet() && !army->IsCarriedByAir())
	{
		air->LoadUnit(army);
		army->SetLocation(army->GetLocationProvince());
		LeaveSelection(*army);
	}
	// Even an army that could not board stops what it was doing.
	GiveNoneOrder(*army);
}

CUnloadFromPlaneCommand::CUnloadFromPlaneCommand() : TCommand(nullptr)
{
}

CUnloadFromPlaneCommand::CUnloadFromPlaneCommand(const CUnit* army) : TCommand(army)
{
}

// A non-null air group implies a non-null army, so the army may be used in the tests after the
// first.
bool CUnloadFromPlaneCommand::IsValid() const
{
	const CUnit* unit = FindUnit();
	const CArmy* army = unit != nullptr ? unit->AsArmy() : nullptr;
	const CAir* air = army != nullptr ? army->GetCarryingAir() : nullptr;
	return air != nullptr && StandsOnLand(*army) && air->IsAtBase() && IsUnitValid();
}

void CUnloadFromPlaneCommand::Execute()
{
	CUnit* unit = FindUnit();
	CArmy* army = unit != nullptr ? unit->AsArmy() : nullptr;
	CAir* air = army != nullptr ? army->GetCarryingAir() : nullptr;
	// Null also when the army has already left its plane, so a repeated command does nothing.
	if (air == nullptr)
		return;
	air->UnloadUnit(army, false);
}

void RegisterTransportCommandPrototypes()
{
	for (const char* text : {"load_unit", "unload_unit", "load_on_plane", "unload_from_plane", "navy", "air"})
		GetOrAddKeywordId(text);
	// The prototypes name no units, but the two loading ones already hold their carrier key from
	// the default constructor; without it ReadToken could not recognise "navy" or "air".
	RegisterCommandPrototype(new CLoadArmyCommand());
	RegisterCommandPrototype(new CUnloadArmyCommand());
	RegisterCommandPrototype(new CLoadOnPlaneCommand());
	RegisterCommandPrototype(new CUnloadFromPlaneCommand());
}
