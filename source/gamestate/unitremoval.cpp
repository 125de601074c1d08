// Units leaving the game: the queue of units deleted at the end of the tick, the
// removal itself with what it costs and releases, the sunk ships, and the lookups of
// units by id.
//
// Only ships lost to a battle count as sunk: those sunk in it, and the ships of a fleet
// that the battle leaves nowhere to go. A fleet removed in any other way (its country
// annexed, released or out of the game, a convoy's escort going home) takes its ships
// with it.

#include "gamestate/currentgamestate.h"

#include "core/random.h"
#include "country/country.h"
#include "defs/countrylookup.h"
#include "log/logstream.h"
#include "map/province.h"
#include "technology/subunitdefinitions.h"
#include "units/leader.h"
#include "units/subunit.h"
#include "units/unit.h"
#include "units/unitaievents.h"
#include "units/unitbase.h"
#include "units/unitenvironment.h"

#include <algorithm>
#include <vector>

namespace
{
using CountryTags::CountryOf;

// The units a fleet or air group carries, copied: each removal changes the lists.
std::vector<CUnit*> CarriedBy(CUnit& unit)
{
	std::vector<CUnit*> carried;
	if (CNavy* navy = unit.AsNavy())
		for (CUnit* cargo : navy->GetTransportedUnits())
			carried.push_back(cargo);
	if (CAir* air = unit.AsAir())
		for (CUnit* cargo : air->GetCarriedUnits())
			carried.push_back(cargo);
	return carried;
}

// The air units based on a ship that leaves its fleet lose that base: each is detached
// from its parent, gets the empty order and is placed again where it stands.
void ReleaseCarriedAir(CSubUnit& subUnit)
{
	CShip* ship = subUnit.IsShip() ? dynamic_cast<CShip*>(&subUnit) : nullptr;
	if (ship == nullptr || ship->GetCarrierBase().GetUnits().IsEmpty())
		return;
	std::vector<CUnit*> based;
	for (CUnit* air : ship->GetCarrierBase().GetUnits())
		if (air != nullptr)
			based.push_back(air);
	for (CUnit* air : based)
	{
		air->DetachFromParent();
		air->JoinBase(nullptr);
		air->SetOrder(nullptr);
		air->SetLocation(air->GetLocationProvince());
	}
}

// The officer ratio of a country: the pool over the officers needed, 1.000 when none
// are needed, at most 2.000.
CFixedPoint OfficerRatioOf(const CCountry& country)
{
	const int needed = country.GetOfficersNeeded();
	if (needed <= 0)
		return CFixedPoint(1);
	const int64_t raw = int64_t{country.GetOfficerPool().GetRaw()} / needed;
	return CFixedPoint::FromRaw(static_cast<int32_t>(std::min<int64_t>(raw, 2000)));
}
} // namespace

int CGameState::GetUnitLocation(int unitId) const
{
	for (CCountry* country : m_Countries)
		if (country)
			for (const CUnit* unit : country->GetUnits())
				if (unit && unit->GetId().id == unitId)
					return unit->GetLocation();
	return 0;
}

CUnit* CCurrentGameState::FindUnit(const CID& id) const
{
	if (id.id <= 0)
		return nullptr;
	// The registry holds sub-units under the same id types: only a unit answers. Most
	// units have ids of the unit type; the rebels' armies have the rebels' type and the
	// headquarters commands create carry run-time ids.
	if (CUnit* unit = dynamic_cast<CUnit*>(FindObjectById(id)))
		return unit;
	// A walk that found nothing finds nothing again while no country's unit list changed;
	// the lists that changed since are walked again for the kept ids alone.
	RefreshUnitsNotFound();
	if (m_UnitsNotFound.contains(id))
		return nullptr;
	for (CCountry* country : m_Countries)
		if (country)
			for (CUnit* unit : country->GetUnits())
				if (unit && unit->GetId() == id)
					return unit;
	// The kept ids are only a short cut: past a bound they start over.
	constexpr size_t MAX_KEPT = 4096;
	if (m_UnitsNotFound.size() >= MAX_KEPT)
		m_UnitsNotFound.clear();
	m_UnitsNotFound.insert(id);
	return nullptr;
}

void CGameState::RefreshUnitsNotFound() const
{
	const auto markOf = [](const CCountry* country) {
		return country ? SUnitListMark{&country->GetUnits(), country->GetUnits().GetSize(),
		                               country->GetUnits().GetLinkChanges()}
		               : SUnitListMark{};
	};
	if (m_UnitListMarks.size() != m_Countries.size())
	{
		m_UnitListMarks.resize(m_Countries.size());
		for (size_t index = 0; index < m_Countries.size(); ++index)
			m_UnitListMarks[index] = markOf(m_Countries[index]);
		m_UnitsNotFound.clear();
		return;
	}
	for (size_t index = 0; index < m_Countries.size(); ++index)
	{
		const CCountry* country = m_Countries[index];
		const SUnitListMark mark = markOf(country);
		if (mark == m_UnitListMarks[index])
			continue;
		m_UnitListMarks[index] = mark;
		if (country == nullptr || m_UnitsNotFound.empty())
			continue;
		for (const CUnit* unit : country->GetUnits())
			if (unit)
				m_UnitsNotFound.erase(unit->GetId());
	}
}

void CCurrentGameState::DeleteUnit(CUnit* unit)
{
	if (unit == nullptr)
		return;
	const CID id = unit->GetId();
	if (IsRandomLogEnabled())
		LOG_STREAM(LOG_RANDOM) << "Delete unit next " << id.id << " " << id.type << "\n";
	m_PendingDeletions.push_back(id);
}

void CCurrentGameState::DeleteUnitLostInBattle(CUnit* unit)
{
	if (unit == nullptr)
		return;
	m_LostInBattle.push_back(unit->GetId());
	DeleteUnit(unit);
}

bool CCurrentGameState::TakeLostInBattle(const CID& id)
{
	const auto found = std::find(m_LostInBattle.begin(), m_LostInBattle.end(), id);
	if (found == m_LostInBattle.end())
		return false;
	m_LostInBattle.erase(found);
	return true;
}

CFixedPoint CCurrentGameState::GetLostOfficers(const CUnit& unit, const CFixedPoint& officerRatio)
{
	const CFixedPoint maximum = unit.GetMaxStrength();
	if (maximum.GetRaw() <= 0)
		return CFixedPoint();
	int64_t officers = 0;
	for (const CSubUnit* subUnit : unit)
		if (subUnit)
			officers += subUnit->GetDefinition().GetOfficers().GetRaw();
	const int64_t ratio = int64_t{unit.GetStrength().GetRaw()} * 1000 / maximum.GetRaw();
	const int64_t lost = officers * ratio / 1000 * officerRatio.GetRaw() / 1000;
	return CFixedPoint::FromRaw(static_cast<int32_t>(std::clamp<int64_t>(lost, 0, INT32_MAX)));
}

void CCurrentGameState::DeleteUnitChecked(CUnit* unit, bool keepOfficers)
{
	if (unit == nullptr)
		return;
	if (IsRandomLogEnabled())
		LOG_STREAM(LOG_RANDOM) << "Deleting unit " << unit->GetId().id << " " << SUB_UNIT_ID_TYPE << "\n";
	const bool lostInBattle = TakeLostInBattle(unit->GetId());

	// 0. The screen lets go of it first, and of what a fleet carries: its rows hold the
	// unit by pointer until it leaves the selection.
	if (!m_Resetting)
	{
		for (CUnit* cargo : CarriedBy(*unit))
			if (cargo != nullptr && cargo->IsSelected())
				GetUnitEnvironment().DeselectOnScreen(*cargo);
		if (unit->IsSelected())
			GetUnitEnvironment().DeselectOnScreen(*unit);
	}

	// 1. The officers the unit stands for are lost to its home country.
	const CCountryTag home = unit->GetExpeditionaryOwner().IsNull() ? unit->GetOwner() : unit->GetExpeditionaryOwner();
	if (!keepOfficers && !m_Resetting)
		if (CCountry* country = CountryOf(home))
		{
			const CFixedPoint lost = GetLostOfficers(*unit, OfficerRatioOf(*country));
			const CFixedPoint pool = country->GetOfficerPool() - lost;
			country->SetOfficerPool(pool.GetRaw() < 0 ? CFixedPoint() : pool);
		}

	// 2. Out of its combats and out of the chain of command.
	unit->LeaveAllCombats();
	const std::vector<CUnit*> children = unit->GetChildren();
	for (CUnit* child : children)
		child->DetachFromParent();
	unit->DetachFromParent();

	// 3. A fleet's ships go down with it when a battle left it nowhere to go; otherwise
	// they leave the game unsunk.
	if (unit->IsNavy())
	{
		std::vector<CSubUnit*> ships;
		for (CSubUnit* ship : *unit)
			ships.push_back(ship);
		unit->RemoveAll();
		for (CSubUnit* ship : ships)
			if (ship)
			{
				ship->SetUnit(nullptr);
				if (lostInBattle)
				{
					// The save keys a sunk ship by its owner's tag.
					if (ship->GetOwner().IsNull())
						ship->SetOwner(unit->GetOwner());
					DisposeSubUnit(ship);
				}
				else
				{
					ReleaseCarriedAir(*ship);
					delete ship;
				}
			}
	}

	// 4. The owner's list must hold the unit (an army at sea is listed with its fleet).
	CArmy* army = unit->AsArmy();
	const bool atSea = army != nullptr && (army->GetCarryingFleet() != nullptr || unit->GetCarryingNavy() != nullptr);
	CCountry* owner = CountryOf(unit->GetOwner());
	if (!atSea && !m_Resetting && (owner == nullptr || !owner->GetUnits().Contains(unit)))
	{
		const CProvince* location = GetProvince(unit->GetLocation());
		LOG_STREAM(LOG_MORVANDELL_ERROR) << "pUnit->GetCountry().GetCountry().GetUnits().Contains(pUnit) != true\n";
		LOG_STREAM(LOG_MORVANDELL_ERROR) << "pUnit->GetCountry(): " << unit->GetOwner().GetTag() << " ("
		                                 << unit->GetOwner().GetIndex() << ") \n";
		LOG_STREAM(LOG_MORVANDELL_ERROR) << "pUnit->IsArmy(): " << (unit->IsArmy() ? "true" : "false")
		                                 << "   pUnit->GetLocation(): "
		                                 << (location ? location->GetSelectableName() : CString()) << "\n";
		LOG_STREAM(LOG_MORVANDELL_ERROR) << "pUnit->GetNumSubUnits(): " << unit->GetSize() << "\n";
	}

	// 5. Its countries and its province forget it.
	if (CCountry* lender = CountryOf(unit->GetExpeditionaryOwner()))
		lender->RemoveFromSecondUnitList(unit);
	if (owner)
		owner->RemoveUnit(unit);
	if (CProvince* location = GetProvince(unit->GetLocation()))
		location->RemoveUnit(unit, false);
	// Its base forgets it too (a fleet sunk to the last ship would stay in its port's list).
	if (!m_Resetting)
		unit->JoinBase(nullptr);

	// 6. Its leader commands nothing now.
	if (CLeader* leader = unit->GetLeader())
		leader->SetUnit(nullptr);

	// 7. Out of the fleet or air group that carries it; what it carries goes with it.
	if (army)
	{
		if (CNavy* fleet = army->GetCarryingFleet())
		{
			fleet->GetTransportedUnits().Remove(unit);
			army->SetCarryingFleet(nullptr);
		}
		else if (CAir* air = army->GetCarryingAir())
		{
			air->GetCarriedUnits().Remove(unit);
			army->SetCarryingAir(nullptr);
		}
		if (CUnit* navy = unit->GetCarryingNavy())
			if (CNavy* fleet = navy->AsNavy())
				fleet->GetTransportedUnits().Remove(unit);
		unit->SetCarryingNavy(nullptr);
	}
	for (CUnit* cargo : CarriedBy(*unit))
	{
		if (CArmy* carried = cargo->AsArmy())
		{
			carried->SetCarryingFleet(nullptr);
			carried->SetCarryingAir(nullptr);
		}
		cargo->SetCarryingNavy(nullptr);
		DeleteUnitChecked(cargo, keepOfficers);
	}

	// 8. Its agent lets it go and the computer players hear of it; then it is gone.
	if (!m_Resetting)
		RaiseAIUnitDeleted(*unit);
	m_DeletingUnit = true;
	delete unit;
	m_DeletingUnit = false;
}

void CCurrentGameState::DisposeSubUnit(CSubUnit* subUnit)
{
	if (subUnit == nullptr)
		return;
	if (subUnit->IsShip())
	{
		ReleaseCarriedAir(*subUnit);
		m_SunkShips.emplace_back(subUnit);
	}
	else
		delete subUnit;
}

void CCurrentGameState::DeleteLooseUnitObjects()
{
	const int last = m_SubUnitCounter;
	for (int id = 0; id <= last; ++id)
	{
		CReferenceObject* object = FindObjectById(CID(SUB_UNIT_ID_TYPE, id));
		if (object == nullptr)
			continue;
		if (CUnit* unit = dynamic_cast<CUnit*>(object))
		{
			// A country that still lists the unit (one of the database that this game
			// did not reset, for one) must not keep a pointer to it.
			for (const CCountryTag& tag : {unit->GetOwner(), unit->GetExpeditionaryOwner()})
				if (CCountry* country = tag.IsNull() ? nullptr : CountryOf(tag))
					country->GetUnits().Remove(unit);
			m_DeletingUnit = true;
			delete unit;
			m_DeletingUnit = false;
		}
		else if (CSubUnit* subUnit = dynamic_cast<CSubUnit*>(object); subUnit && subUnit->GetUnit() == nullptr)
			delete subUnit;
	}
}
