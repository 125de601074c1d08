// What other parts of the game put into a province: convoys passing through, building
// levels, timed modifiers; and what the province is worth in peace talks.
#include "map/province.h"

#include "country/country.h"
#include "defs/modifierdatabase.h"
#include "defs/modifierdefinition.h"
#include "defs/modifierkinds.h"
#include "log/logstream.h"
#include "map/mapenvironment.h"
#include "map/building.h"
#include "map/map.h"
#include "map/ownerarea.h"
#include "map/provincebuilding.h"
#include "map/port.h"
#include "map/provincetemplate.h"
#include "units/unit.h"

#include <algorithm>

namespace
{
CKyvDate CurrentDate()
{
	return GetMapEnvironment().GetCurrentDate();
}
}  // namespace

// Lists the unit in the province, and in the port when a fleet enters a land province, then files
// it as fighting or other. With skipList only the filing is done, so the unit should have left its
// old list through RemoveUnit with skipList first: neither filing list checks for duplicates.
void CProvince::AddUnit(CUnit* unit, bool skipList)
{
	if (unit == nullptr)
		return;
	if (!skipList)
	{
		m_Units.AddTail(unit);
		// Moving this counter makes the cached sole owner, army count and air answer out of date;
		// a change to m_Units without it would leave RefreshSoleOwner answering for the old list.
		++m_UnitListChanges;
		if (unit->IsNavy() && m_pTemplate != nullptr && m_pTemplate->IsLand())
		{
			if (CPort* port = m_Buildings.GetPort())
				port->AddUnit(unit);
			else
				LOG_STREAM(LOG_ERROR) << "Navalunit" << unit->GetName() << " (" << unit->GetOwner().GetTag()
				                      << ") placed in non port " << GetSelectableName() << " as " << m_Id
				                      << " is not a port.\n";
		}
	}
	// A unit that stays (skipList) passes through here too, so that a unit whose state
	// changed (landed, based, boarded) moves to the list and the place it now belongs in.
	if (IsCombatUnit(*unit))
	{
		// The sort is told whether this is a land province and who the player is, as both bear on
		// the fighting order.
		const bool fleetsLast = m_pTemplate != nullptr && m_pTemplate->IsLand();
		m_Combat.AddCombatUnit(unit, [&](std::vector<CUnit*>& units) {
			SortCombatUnits(units, GetMapEnvironment().GetPlayerTag(), fleetsLast);
		});
	}
	else
		m_Combat.AddOtherUnit(unit);
}

// Undoes AddUnit. With skipList the unit keeps its place in the province and port and leaves only
// the fighting or other list, ready to be filed again.
void CProvince::RemoveUnit(CUnit* unit, bool skipList)
{
	if (unit == nullptr)
		return;
	if (!skipList)
	{
		if (CPort* port = m_Buildings.GetPort(); port != nullptr && unit->IsNavy())
			port->RemoveUnit(unit);
		m_Units.Remove(unit);
		++m_UnitListChanges;
		// The shown unit must be one that is present, so the pointer is dropped together with the
		// unit.
		if (m_pShownUnit == unit)
			m_pShownUnit = nullptr;
	}
	m_Combat.RemoveUnit(unit);
}

// True for any owner when the province holds no units (-2); false once two owners are mixed (-1),
// as long as the tag's index is not negative.
bool CProvince::HoldsOnlyUnitsOf(const CCountryTag& owner) const
{
	RefreshSoleOwner();
	return m_SoleOwnerIndex == -2 || m_SoleOwnerIndex == owner.GetIndex();
}

// Works out m_SoleOwnerIndex: -2 without units, -1 with units of several owners, otherwise the one
// owner's country index. The result holds until this province's unit list changes or a unit
// anywhere changes owner, which is why two counters are compared.
void CProvince::RefreshSoleOwner() const
{
	const uint64_t ownerChanges = CUnit::GetOwnerChanges();
	if (m_SoleOwnerListChanges != m_UnitListChanges || m_SoleOwnerOwnerChanges != ownerChanges)
	{
		int32_t sole = -2;
		for (const CUnit* unit : m_Units)
		{
			if (unit == nullptr)
				continue;
			const int32_t index = unit->GetOwner().GetIndex();
			if (sole == -2)
				sole = index;
			else if (sole != index)
			{
				sole = -1;
				break;
			}
		}
		m_SoleOwnerIndex = sole;
		m_SoleOwnerListChanges = m_UnitListChanges;
		m_SoleOwnerOwnerChanges = ownerChanges;
		// The armies are not counted here; -1 leaves that to GetSoleUnitOwner, so callers who ask
		// only about the owner do not pay for it.
		m_SoleOwnerArmies = -1;
	}
}

bool CProvince::HoldsAirUnits() const
{
	// The list's own link counter is compared besides the province's, so a relinking of m_Units
	// that did not pass through AddUnit or RemoveUnit is noticed too.
	if (m_AirListChanges != m_UnitListChanges || m_AirLinkChanges != m_Units.GetLinkChanges())
	{
		m_HoldsAir = false;
		for (const CUnit* unit : m_Units)
			if (unit != nullptr && unit->IsAir())
			{
				m_HoldsAir = true;
				break;
			}
		m_AirListChanges = m_UnitListChanges;
		m_AirLinkChanges = m_Units.GetLinkChanges();
	}
	return m_HoldsAir;
}

// Returns the index as RefreshSoleOwner sets it, and the number of armies only when there is a
// single owner; for an empty or mixed province armies is 0.
int CProvince::GetSoleUnitOwner(int& armies) const
{
	RefreshSoleOwner();
	armies = 0;
	if (m_SoleOwnerIndex < 0)
		return m_SoleOwnerIndex;
	if (m_SoleOwnerArmies < 0)
	{
		int32_t count = 0;
		for (const CUnit* unit : m_Units)
			if (unit != nullptr && unit->IsArmy())
				++count;
		m_SoleOwnerArmies = count;
	}
	armies = m_SoleOwnerArmies;
	return m_SoleOwnerIndex;
}

void CProvince::RemoveCombat(CCombat* combat)
{
	if (combat == nullptr)
		return;
	m_Combat.RemoveCombat(combat);
}

void CProvince::RemoveConvoy(CConvoy* convoy)
{
	m_Combat.RemoveConvoy(convoy);
}

// Sets both the maximum and the current level. A naval base is refused in a province without a
// port sea zone, and a building the province has no entry for is ignored. Without recalculate the
// levels are stored but neither owner areas nor modifiers are worked out again here.
void CProvince::SetBuildingLevel(const CBuilding& building, const CFixedPoint& level, bool recalculate)
{
	if (building.HasModifier() && building.GetModifierType() == MODIFIER_NAVAL_CAPACITY &&
	    (!m_pTemplate || !m_pTemplate->HasPortSeaZone()))
	{
		LOG_STREAM(LOG_ERROR) << "Attempt to build naval base in " << m_Id << ". The province has no port!\n";
		return;
	}
	CProvinceBuilding* entry = GetBuilding(building);
	if (!entry)
		return;
	entry->SetMax(level);
	entry->SetCurrent(level);
	if (building.HasModifier() && building.GetModifierType() == MODIFIER_INFRASTRUCTURE)
	{
		// Read before the new maximum is stored, because the owner areas are redone only if the
		// step from old to new opens them.
		const CFixedPoint previous = m_Buildings.GetMaxInfrastructure();
		m_Buildings.SetMaxInfrastructure(CProvinceBuilding::ScaleInfrastructure(building, entry->GetMax()));
		if (recalculate && CProvinceBuilding::OpensOwnerAreas(previous, m_Buildings.GetMaxInfrastructure()))
			UpdateOwnerAreas();
	}
	if (recalculate)
		RecalculateModifiers();
}

// An unknown name is logged and refused with false. Otherwise the modifier runs for whole days
// from the current date, so 30 days add 720 hours, and any negative number makes it permanent.
bool CProvince::AddTimedModifier(const CString& name, int days)
{
	const CStaticModifier* modifier = CStaticModifierDataBase::GetInstance().GetModifier(name);
	if (!modifier)
	{
		LOG_STREAM(LOG_ERROR) << "Unknown province modifier '" << name << "' for " << GetSelectableName() << " ("
		                      << m_Id << ") refused\n";
		return false;
	}
	CKyvDate expiry = CurrentDate();
	if (days < 0)
		expiry.SetYear(1);   // year 1 never expires
	else
		expiry.AddHours(days * 24);
	m_Modifiers.AddTimed(new CTimedModifier(modifier, expiry));
	RecalculateModifiers();
	return true;
}

bool CProvince::HasTimedModifier(const CStaticModifier* modifier) const
{
	return m_Modifiers.HasTimed(modifier);
}

void CProvince::RemoveTimedModifier(const CStaticModifier* modifier)
{
	m_Modifiers.RemoveTimed(modifier);
}

// The value is whole manpower plus one, raised by the fort level at home and cut to a fifth
// elsewhere, never below 1. Manpower 12.500 gives 13; with a fort level of 3 that is 16 at home,
// but 13 / 5 = 2 abroad. An unowned province is worth 1.
int CProvince::GetValue() const
{
	const CCountry* owner = m_Owner.IsNull() ? nullptr : m_Owner.GetCountry();
	if (!owner)
		return 1;
	int value = m_Population.GetManpower().GetRaw() / 1000 + 1;
	const CMap* map = CMap::GetInstance();
	const CProvince* capital = map ? map->FindProvince(owner->GetCapital()) : nullptr;
	// Home means the capital's valid owner area or its continent. The continent is tested for null
	// first, or two provinces without one would count as neighbours.
	const bool home = capital && ((m_pOwnerArea == capital->GetOwnerArea() && m_pOwnerArea->IsValid()) ||
	                              (m_Geography.GetContinent() && m_Geography.GetContinent() == capital->GetContinent()));
	if (home)
		value += GetLocalModifierValue(MODIFIER_FORT_LEVEL).GetRaw() / 1000;
	else
		value /= 5;
	return std::max(value, 1);
}

// The province's percentage of a total: a value of 13 out of 52 gives 25. A total below 1 gives 1,
// which also keeps the division away from zero.
CFixedPoint CProvince::GetValueShare(int total) const
{
	if (total < 1)
		return CFixedPoint(1);
	return CFixedPoint(GetValue()) / CFixedPoint(total) * CFixedPoint(100);
}
