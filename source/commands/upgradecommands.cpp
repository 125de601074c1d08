/*
 * Flips a unit's reinforce, upgrade and priority flags, carries the unit list of a reinforce
 * order, replaces a sub-unit by a construction of another type, and moves the pride flag from one
 * ship to another. Commands hold ids or references rather than pointers, so the check and the
 * execution each look their objects up anew in the running game. The upgrade is the involved one:
 * IsValid tests place, technology and manpower, then Execute turns the old sub-unit into credit
 * against a new CMilitaryConstruction. GetCreditFactor serves both steps, so the manpower tested
 * is worked out like the manpower charged.
 */
#include "commands/upgradecommands.h"

#include "commands/commandauthority.h"
#include "core/id.h"
#include "country/country.h"
#include "defs/defines.h"
#include "country/construction.h"
#include "defs/definevalues.h"
#include "files/keywords.h"
#include "files/keywordtext.h"
#include "files/reader.h"
#include "files/writer.h"
#include "gamestate/currentgamestate.h"
#include "map/province.h"
#include "technology/subunitdefinitions.h"
#include "technology/technology.h"
#include "technology/technologystatus.h"
#include "units/subunit.h"
#include "units/unit.h"

namespace
{
using DefineValues::MilitaryDefine;

// A unit id from the stream; the null id when the value is none.
CID ReadUnitId(CReader& reader)
{
	CID id;
	// A failed read and a number of zero or less both end as the null id. ReadToken still stores
	// it, so the list keeps one entry for each "unit" key.
	return reader.ReadId(id) && id.GetId() > 0 ? id : CID();
}

CUnit* FindUnitById(const CID& id)
{
	const CCurrentGameState* state = CCurrentGameState::GetInstance();
	return state != nullptr ? state->FindUnit(id) : nullptr;
}

// One raw step is the smallest positive fixed-point value, so "less than this" means zero or
// below.
const CFixedPoint MINIMUM_COST = CFixedPoint::FromRaw(1);
}  // namespace

// Unit flags --------------------------------------------------------------------------------------

void CToggleUnitFlagCommand::Execute()
{
	CUnit* unit = FindUnit();
	if (unit == nullptr)
		return;
	// The command carries no wanted value, only which flag to flip. The result depends on the flag
	// at execution: two toggles of the same flag in the stream cancel out.
	switch (m_Flag)
	{
	case FLAG_REINFORCE: unit->SetCanReinforce(!unit->CanReinforce()); break;
	case FLAG_UPGRADE: unit->SetCanUpgrade(!unit->CanUpgrade()); break;
	case FLAG_PRIORITIZE: unit->SetPrioritized(!unit->IsPrioritized()); break;
	}
}

// Reinforce ---------------------------------------------------------------------------------------

CReinforceCommand::CReinforceCommand() : TCommand()
{
}

CReinforceCommand::CReinforceCommand(const std::vector<const CUnit*>& units) : TCommand()
{
	// A null pointer becomes a null id instead of being skipped, so the stored list matches the
	// given one in length and order.
	for (const CUnit* unit : units)
		m_Units.push_back(unit != nullptr ? unit->GetId() : CID());
}

void CReinforceCommand::Write(CWriter& writer) const
{
	for (const CID& id : m_Units)
	{
		writer.WriteKey(GetOrAddKeywordId("unit"));
		writer.WriteIdBlock(id);
	}
	CCommand::Write(writer);
}

void CReinforceCommand::ReadToken(CReader& reader, int key)
{
	// Write repeats the "unit" key for each id, so each occurrence appends here and the order
	// survives the trip.
	if (reader.IsKey(key, "unit"))
		m_Units.push_back(ReadUnitId(reader));
	else
		CCommand::ReadToken(reader, key);
}

// All or nothing: an empty list, one id that finds no unit, or one unit whose owner the sender may
// not act for refuses the whole command.
bool CReinforceCommand::IsValid() const
{
	if (m_Units.empty())
		return false;
	for (const CID& id : m_Units)
	{
		const CUnit* unit = FindUnitById(id);
		if (unit == nullptr || !IsSentFor(*this, unit->GetOwner()))
			return false;
	}
	return true;
}

// One sub-unit ------------------------------------------------------------------------------------

// Upgrade -----------------------------------------------------------------------------------------

CUpgradeRegimentCommand::CUpgradeRegimentCommand() : TCommand(nullptr)
{
}

CUpgradeRegimentCommand::CUpgradeRegimentCommand(const CSubUnit* subUnit, int typeIndex)
	: TCommand(subUnit), m_Target(typeIndex)
{
}

void CUpgradeRegimentCommand::Write(CWriter& writer) const
{
	writer.WriteKey(GetOrAddKeywordId("sub_unit"));
	writer.WriteIdBlock(GetSubUnitReference().GetId());
	writer.WriteInt(GetOrAddKeywordId("target"), m_Target);
	CCommand::Write(writer);
}

void CUpgradeRegimentCommand::ReadToken(CReader& reader, int key)
{
	if (reader.IsKey(key, "target"))
	{
		// An unreadable target becomes -1, which FindTargetType turns into null, so IsValid
		// refuses the command.
		if (!reader.ReadInt(m_Target))
			m_Target = -1;
	}
	else
		CSubUnitCommand::ReadToken(reader, key);
}

const CSubUnitDefinition* CUpgradeRegimentCommand::FindTargetType() const
{
	const CSubUnitDataBase& types = CSubUnitDataBase::GetInstance();
	// The index comes from the stream and is checked before use: with 40 types, 0 to 39 pass,
	// while -1 and 40 give null.
	return m_Target >= 0 && m_Target < types.GetCount() ? &types.Get(m_Target) : nullptr;
}

// Strength above the maximum raises the credit, but losses never lower it: 36 of 30 gives 1.2,
// while 15 of 30 would be 0.5 and gives 1. A type without strength also gives 1, which avoids a
// division by zero.
CFixedPoint CUpgradeRegimentCommand::GetCreditFactor(const CSubUnit& subUnit)
{
	const CFixedPoint one(1);
	const CFixedPoint maximum = subUnit.GetDefinition().GetMaxStrength();
	if (maximum.GetRaw() == 0)
		return one;
	const CFixedPoint ratio = subUnit.GetStrength() / maximum;
	return ratio > one ? ratio : one;
}

bool CUpgradeRegimentCommand::CanUpgradeSubUnit(const CSubUnit& subUnit)
{
	const CUnit* unit = subUnit.GetUnit();
	if (unit == nullptr || unit->IsInCombat() || !unit->GetExpeditionaryOwner().IsNull() || unit->IsRetreating())
		return false;
	const CProvince* location = unit->GetLocationProvince();
	if (location == nullptr)
		return false;
	if (unit->IsNavy() && !location->HasNavalBase())
		return false;
	if (unit->IsAir() && !location->HasAirBase())
		return false;
	const CCountry* country = unit->GetOwner().GetCountry();
	const CProvince* capital = country != nullptr ? country->GetActingCapitalLocation() : nullptr;
	// Areas are compared by pointer, so the null test matters: without it, a location and a
	// capital that both lack an owner area would count as matching.
	return capital != nullptr && location->GetOwnerArea() != nullptr && location->GetOwnerArea() == capital->GetOwnerArea();
}

bool CUpgradeRegimentCommand::IsValid() const
{
	const CSubUnit* subUnit = FindSubUnit();
	const CSubUnitDefinition* type = FindTargetType();
	if (subUnit == nullptr || type == nullptr || !CanUpgradeSubUnit(*subUnit))
		return false;
	CCountry* country = subUnit->GetUnit()->GetOwner().GetCountry();
	if (country == nullptr || !country->GetTechnologyStatus().IsSubUnitAvailable(m_Target))
		return false;
	// The new type's manpower comes from the pool and the old one's credit; an upgrade
	// the two cannot pay would make manpower out of nothing.
	const CFixedPoint credit = subUnit->GetDefinition().GetBuildCostManpower() * GetCreditFactor(*subUnit);
	// With 2 in the pool, an old cost of 3 at factor 1 and a new cost of 4, 2 + 3 covers 4 and the
	// upgrade passes; with 0.5 in the pool, 3.5 does not.
	if (country->GetManpower() + credit < country->GetBuildCostMP(*type, subUnit->IsReserve()))
		return false;
	return IsSubUnitValid();
}

// Only the lookups are repeated here; place, technology and manpower rest on IsValid having
// passed.
void CUpgradeRegimentCommand::Execute()
{
	CSubUnit* subUnit = FindSubUnit();
	const CSubUnitDefinition* type = FindTargetType();
	CUnit* unit = subUnit != nullptr ? subUnit->GetUnit() : nullptr;
	CCountry* country = unit != nullptr ? subUnit->GetOwner().GetCountry() : nullptr;
	if (country == nullptr)
		country = unit != nullptr ? unit->GetOwner().GetCountry() : nullptr;
	if (unit == nullptr || type == nullptr || country == nullptr)
		return;
	const CCountryTag owner = country->GetTag();
	const CSubUnitDefinition& old = subUnit->GetDefinition();
	const bool reserve = subUnit->IsReserve();

	// No path returns between this allocation and AddConstruction, so the object always reaches
	// the country.
	auto* construction = new CMilitaryConstruction;
	construction->SetCountry(owner);
	construction->SetBuilder(owner);
	construction->SetSize(1);
	construction->SetTarget(unit->GetId());
	construction->SetReserve(reserve);

	// One brigade of the new type as the country builds it today, with the old one's name
	// and experience (the pride's bonus is the ship's, not its crew's).
	CBrigadeConstructionDefinition brigade(owner);
	brigade.SetType(*type);
	int levelSum = 0;
	for (const CTechnology* technology : type->GetComponents())
	{
		// Levels follow the order of the type's components, and a null component counts as 0 to
		// keep the positions aligned. Levels 2, 0 and 3 give a sum of 5, which later enters both
		// cost and build time.
		const int level = technology != nullptr ? country->GetTechnologyStatus().GetLevel(*technology) : 0;
		brigade.GetModel().push_back(level);
		levelSum += level;
	}
	brigade.SetName(subUnit->GetName());
	brigade.SetExperience(subUnit->IsPride() ? subUnit->GetExperience() - CFixedPoint(10) : subUnit->GetExperience());
	construction->AddBrigade(brigade);
	subUnit->SetName(CString());
	// Ids from the game's unit counter, the same on every machine.
	construction->AssignMissingIds();

	const CFixedPoint factor = GetCreditFactor(*subUnit);
	const CFixedPoint creditIC = MilitaryDefine(CDefines::UNIT_UPGRADE_COST) * factor * old.GetBuildCostIC();
	const CFixedPoint manpower = country->GetBuildCostMP(*type, reserve);
	construction->SetManpower(manpower);
	// Credit and charge are booked as one net change: an old cost of 3 at factor 1 against a new
	// cost of 4 takes 1 from the pool.
	country->ChangeManpower(old.GetBuildCostManpower() * factor - manpower);
	country->UpdateAvailableManpower();

	const CFixedPoint cost = country->GetBuildCostIC(*type, levelSum, reserve) - creditIC;
	// A credit larger than the new cost is not paid out. If the new type costs 10 and the credit
	// is 4, 6 remains; with a credit of 12, the cost is set to CFixedPoint() instead of -2. The
	// duration below is limited the same way.
	construction->SetCost(cost < MINIMUM_COST ? CFixedPoint() : cost);
	const CFixedPoint duration = CFixedPoint(country->GetBuildTime(*type, levelSum)) -
	                             MilitaryDefine(CDefines::UNIT_UPGRADE_TIME) * old.GetBuildTime();
	construction->SetDuration(duration < MINIMUM_COST ? CFixedPoint() : duration);
	country->AddConstruction(construction);

	// The old sub-unit leaves the game at once; the new one joins the unit when built.
	unit->RemoveSubUnit(subUnit);
	// Deleted last, since the name, experience, strength and reserve state were read from it
	// above, and only after the unit has let go of it.
	delete subUnit;
}

// Pride of the fleet ------------------------------------------------------------------------------

CMakePrideCommand::CMakePrideCommand() : TCommand(nullptr)
{
}

CMakePrideCommand::CMakePrideCommand(const CSubUnit* ship) : TCommand(ship)
{
}

bool CMakePrideCommand::IsValid() const
{
	const CSubUnit* ship = FindSubUnit();
	return ship != nullptr && ship->GetDefinition().CanBePride() && IsSubUnitValid();
}

void CMakePrideCommand::Execute()
{
	CSubUnit* ship = FindSubUnit();
	CCountry* country = ship != nullptr ? ship->GetUnit()->GetOwner().GetCountry() : nullptr;
	if (country == nullptr)
		return;
	if (CSubUnit* pride = country->GetPrideShip())
	{
		// The dissent is worked out while the old ship still carries the flag. A country without a
		// pride ship pays nothing for naming its first.
		country->SetDissent(country->GetDissent() + CCountry::GetPrideRedesignationDissent(pride, ship));
		pride->SetPride(false);
	}
	// Set after the old flag is cleared: if the chosen ship already is the pride, the reverse
	// order would leave it without the flag.
	ship->SetPride(true);
}

void RegisterUpgradeCommandPrototypes()
{
	for (const char* text : {"toggle_reinforce", "toggle_upgrade", "toggle_prioritize", "reinforce",
	                         "upgrade_regiment", "make_pride", "sub_unit", "target"})
		GetOrAddKeywordId(text);
	RegisterCommandPrototype(new CReinforceCommand());
	RegisterCommandPrototype(new CToggleReinforceCommand());
	RegisterCommandPrototype(new CToggleUpgradeCommand());
	RegisterCommandPrototype(new CTogglePrioritizeCommand());
	RegisterCommandPrototype(new CUpgradeRegimentCommand());
	RegisterCommandPrototype(new CMakePrideCommand());
}
