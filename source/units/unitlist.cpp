/*
 * Totals, averages and tests over the units of a list, with a few passes that change those units.
 * The totals walk the list afresh on each call and keep nothing between calls, so their cost grows
 * with the list. The units supply their own figures, and the walks here choose which units count
 * and how the figures combine. Questions about friends, enemies and entry into provinces go from a
 * unit's owner to the installed unit environment. The loops use the units without a null test, so
 * the list must not yield null entries.
 */
#include "units/unitlist.h"

#include "defs/defines.h"
#include "map/province.h"
#include "technology/subunitdefinitions.h"
#include "units/subunit.h"
#include "units/unit.h"
#include "units/unitenvironment.h"

namespace
{
// The question is put to the unit's owner, with the tag as the other side. A unit with a null
// owner tag, or one whose tag leads to no country, is nobody's enemy and drops out of the enemy
// totals.
bool IsOwnedByEnemyOf(const CUnit& unit, const CCountryTag& tag)
{
	const CCountry* owner = unit.GetOwner().IsNull() ? nullptr : unit.GetOwner().GetCountry();
	return owner != nullptr && GetUnitEnvironment().IsEnemy(*owner, tag);
}

// Whole strength points: the fixed-point sum cut to a whole number.
int WholePoints(const CFixedPoint& sum)
{
	// The division drops the fraction: a raw sum of 12999 gives 12. Callers cut only the finished
	// sum, so two units of raw 1600 each give 3, where cutting each one first would give 2.
	return static_cast<int>(sum.GetRaw() / 1000);
}

// Goes down the whole tree of children. A unit that is no army adds nothing itself, but its
// children are still visited, so armies below it count.
CFixedPoint ArmyStrengthBelow(const CUnit& unit)
{
	CFixedPoint total = unit.IsArmy() ? unit.GetStrength() : CFixedPoint();
	for (const CUnit* child : unit.GetChildren())
		total += ArmyStrengthBelow(*child);
	return total;
}
}  // namespace

CFixedPoint CUnitList::GetTotalStrength() const
{
	CFixedPoint total;
	for (const CUnit* unit : *this)
		total += unit->GetStrength();
	return total;
}

// An army counts from two sub-units up: armies with 1, 2 and 5 sub-units give 2.
int CUnitList::GetTotalAmountOfDivisions() const
{
	int count = 0;
	for (const CUnit* unit : *this)
		if (unit->IsArmy() && unit->GetSubUnitCount() > 1)
			++count;
	return count;
}

int CUnitList::GetTotalAmountOfArmies() const
{
	int count = 0;
	for (const CUnit* unit : *this)
		if (unit->IsArmy())
			++count;
	return count;
}

// The command level decides here, not the number of sub-units as in GetTotalAmountOfDivisions, so
// the two counts can differ for the same list.
int CUnitList::GetTotalAmountOfFightingArmies() const
{
	int count = 0;
	for (const CUnit* unit : *this)
		if (unit->IsArmy() && unit->GetCommandLevel() >= CUnit::LEVEL_DIVISION)
			++count;
	return count;
}

int CUnitList::GetTotalNumOfRegiments() const
{
	int count = 0;
	for (const CUnit* unit : *this)
		if (unit->IsArmy())
			count += unit->GetSubUnitCount();
	return count;
}

int CUnitList::GetTotalNumOfShips() const
{
	int count = 0;
	for (const CUnit* unit : *this)
		if (unit->IsNavy())
			count += unit->GetSubUnitCount();
	return count;
}

int CUnitList::GetTotalNumOfPlanes() const
{
	int count = 0;
	for (const CUnit* unit : *this)
		if (unit->IsAir())
			count += unit->GetSubUnitCount();
	return count;
}

int CUnitList::GetTotalNumOfWarShips() const
{
	int count = 0;
	for (const CUnit* unit : *this)
		if (unit->IsNavy())
			count += unit->GetWarshipCount();
	return count;
}

int CUnitList::GetTotalNumOfTransports() const
{
	int count = 0;
	for (const CUnit* unit : *this)
		if (unit->IsNavy())
			count += unit->GetTransportShipCount();
	return count;
}

int CUnitList::GetCount(const CSubUnitDefinition& type) const
{
	int count = 0;
	for (const CUnit* unit : *this)
		count += unit->GetCountOfType(type);
	return count;
}

int CUnitList::GetTotalSubUnitCount() const
{
	int count = 0;
	for (const CUnit* unit : *this)
		count += unit->GetSubUnitCount();
	return count;
}

int CUnitList::GetTotalSubUnitCountForNavalRule() const
{
	// A fleet's count is its number of ships already, so the naval rule's total is the
	// plain one.
	return GetTotalSubUnitCount();
}

int CUnitList::GetTotalTransportWeight() const
{
	int total = 0;
	for (const CUnit* unit : *this)
		total += unit->GetWholeTransportWeight();
	return total;
}

int CUnitList::GetTotalTransportCapability() const
{
	int total = 0;
	for (const CUnit* unit : *this)
		total += unit->GetWholeTransportCapability();
	return total;
}

CFixedPoint CUnitList::GetTotalArmyStrength() const
{
	CFixedPoint total;
	for (const CUnit* unit : *this)
		if (unit->IsArmy())
			total += unit->GetStrength();
	return total;
}

// Each army counts once only while no listed unit stands below another listed one; a child that is
// also in the list is added again.
CFixedPoint CUnitList::GetTotalArmyStrengthWithDescendants() const
{
	CFixedPoint total;
	for (const CUnit* unit : *this)
		total += ArmyStrengthBelow(*unit);
	return total;
}

CFixedPoint CUnitList::GetTotalOfType(const CSubUnitDefinition& type) const
{
	CFixedPoint total;
	// Naval units add their number of ships of the type, whatever the strength of those ships;
	// other units add strength.
	for (const CUnit* unit : *this)
		total += unit->IsNavy() ? CFixedPoint(unit->GetCountOfType(type)) : unit->GetStrengthOfType(type);
	return total;
}

// Weighted by sub-units: one sub-unit at 30 and three at 50 give (30 + 150) / 4 = 45, not the
// plain mean of 40.
CFixedPoint CUnitList::GetAverageOrganisation() const
{
	CFixedPoint weighted;
	int subUnits = 0;
	for (const CUnit* unit : *this)
	{
		const int count = unit->GetSubUnitCount();
		if (count <= 0)
			continue;
		weighted += CFixedPoint(count) * unit->GetAverageOrganisation();
		subUnits += count;
	}
	return subUnits > 0 ? weighted / CFixedPoint(subUnits) : CFixedPoint();
}

CFixedPoint CUnitList::GetAverageSpeed() const
{
	CFixedPoint speeds;
	int subUnits = 0;
	for (const CUnit* unit : *this)
	{
		// A disengaging unit is left out of both the sum and the divisor, so it does not pull the
		// average down.
		if (unit->GetDisengage() > 0)
			continue;
		for (const CSubUnit* subUnit : static_cast<const CList<CSubUnit*>&>(*unit))
		{
			// The speed comes from the sub-unit's definition, so its present condition plays no
			// part.
			speeds += subUnit->GetDefinition().GetMaximumSpeed();
			++subUnits;
		}
	}
	// An empty list, or one where every unit is disengaging, gives zero instead of a division by
	// zero.
	return subUnits > 0 ? speeds / CFixedPoint(subUnits) : CFixedPoint();
}

CFixedPoint CUnitList::GetTotalCombatWidth() const
{
	CFixedPoint total;
	for (const CUnit* unit : *this)
		total += unit->GetCombatWidth();
	return total;
}

CFixedPoint CUnitList::GetNavalStackingPenalty() const
{
	const CDefines* defines = CDefines::GetInstance();
	if (defines == nullptr)
		return CFixedPoint();
	// Starting at minus the limit leaves only the hull above it: with a limit of 10, hulls of 4
	// and 9 end at 3.
	CFixedPoint excess = -defines->GetMilitaryValue(CDefines::NAVAL_STACK_POS_HULL_LIMIT);
	for (const CUnit* unit : *this)
		excess += unit->GetCombined().GetHull();
	// Without this floor a list below the limit would yield a negative penalty.
	if (excess < CFixedPoint())
		excess = CFixedPoint();
	return excess * defines->GetMilitaryValue(CDefines::NAVAL_STACK_POS_PENALTY_HULL_MULT);
}

CFixedPoint CUnitList::GetFriendlyAirAttack(const CCountryTag& tag) const
{
	CFixedPoint total;
	for (const CUnit* unit : *this)
	{
		const CCountry* owner = unit->GetOwner().IsNull() ? nullptr : unit->GetOwner().GetCountry();
		// The last argument makes military access count as friendship.
		if (owner != nullptr && GetUnitEnvironment().IsFriend(*owner, tag, true))
			total += unit->GetCombined().GetAirAttack();
	}
	return total;
}

int CUnitList::GetEnemyArmyStrength(const CCountryTag& tag) const
{
	CFixedPoint total;
	for (const CUnit* unit : *this)
		if (unit->IsArmy() && IsOwnedByEnemyOf(*unit, tag))
			total += unit->GetStrength();
	return WholePoints(total);
}

int CUnitList::GetEnemyNavyStrength(const CCountryTag& tag) const
{
	CFixedPoint total;
	for (const CUnit* unit : *this)
		if (unit->IsNavy() && IsOwnedByEnemyOf(*unit, tag))
			total += unit->GetStrength();
	return WholePoints(total);
}

int CUnitList::GetEnemyAirStrength(const CCountryTag& tag) const
{
	CFixedPoint total;
	for (const CUnit* unit : *this)
		if (unit->IsAir() && IsOwnedByEnemyOf(*unit, tag))
			total += unit->GetStrength();
	return WholePoints(total);
}

// The condition is that the owner is an enemy of the tag; the result counts sub-units, not armies.
int CUnitList::GetTotalRegimentsWhere(const CCountryTag& tag) const
{
	int count = 0;
	for (const CUnit* unit : *this)
		if (unit->IsArmy() && IsOwnedByEnemyOf(*unit, tag))
			count += unit->GetSubUnitCount();
	return count;
}

bool CUnitList::CanAllEngage(const CUnit* unit, bool offensive) const
{
	// An empty list answers false, although no member refuses.
	if (IsEmpty() || unit == nullptr)
		return false;
	// Each member is asked about its own province, so the members need not stand together; the
	// first refusal settles the answer.
	for (const CUnit* member : *this)
		if (!member->CanEngage(*unit, offensive, member->GetLocationProvince()))
			return false;
	return true;
}

// The mark is only set here, never taken away: a unit that may enter its province keeps whatever
// mark it had.
void CUnitList::MarkTrespassers()
{
	for (CUnit* unit : *this)
	{
		// A unit that stands nowhere trespasses nowhere.
		const CProvince* location = unit->GetLocationProvince();
		const CCountry* owner = unit->GetOwner().IsNull() ? nullptr : unit->GetOwner().GetCountry();
		if (location != nullptr && owner != nullptr && !GetUnitEnvironment().CanMoveInto(*owner, location))
			unit->SetTrespassing(true);
	}
}

CFixedPoint CUnitList::ApplyPendingLosses()
{
	CFixedPoint total;
	for (CUnit* unit : *this)
	{
		// A fresh zero for each unit keeps one unit's losses from being carried into the next
		// one's share of the total.
		CFixedPoint lost;
		unit->ApplyPendingLosses(lost);
		total += lost;
	}
	return total;
}

CFixedPoint CUnitList::ApplyLossesOfType(const CSubUnitDefinition& type)
{
	CFixedPoint total;
	for (CUnit* unit : *this)
	{
		CFixedPoint lost;
		unit->ApplyLossesOfType(lost, type);
		total += lost;
	}
	return total;
}

void CUnitList::RemoveDestroyedSubUnits(bool fleetsOnly)
{
	for (CUnit* unit : *this)
		unit->RemoveDestroyedSubUnits(fleetsOnly);
}
