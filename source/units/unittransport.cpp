// Carrying armies aboard fleets and air groups, where a unit stands inside a province, the
// way it faces, and what is left of its path. The transport tests compare whole-number
// weights: the combined definition's values divided by 1000, truncated.

#include "core/fixedvalues.h"
#include "units/unit.h"

#include "defs/defines.h"
#include "defs/mappoint.h"
#include "map/map.h"
#include "map/pathfind.h"
#include "map/province.h"
#include "map/provincebuilding.h"
#include "map/provincetemplate.h"
#include "map/unitbaseprovince.h"
#include "technology/subunitdefinitions.h"
#include "units/subunit.h"

#include <cmath>
#include <cstdlib>

namespace
{
using FixedValues::ONE;
// The map wraps east to west: positions this close to either edge count across it.
constexpr int WRAP_MARGIN = 200;
constexpr float HALF_PI = 1.5707963705062866f;

// Each weight is truncated before the sum, so two armies of 1.9 count as 2, not 3.
int SumTransportWeight(const CList<CUnit*>& units)
{
	int sum = 0;
	for (const CUnit* unit : units)
		if (unit != nullptr)
			sum += unit->GetWholeTransportWeight();
	return sum;
}

int MapDistance(const CProvince& from, int to)
{
	return from.GetDistanceToId(to);
}
}  // namespace

// A unit without a combined definition weighs 0.
int CUnit::GetWholeTransportWeight() const
{
	return m_pCombinedDefinition != nullptr ? m_pCombinedDefinition->GetTransportWeight().GetTruncated() : 0;
}

int CUnit::GetWholeTransportCapability() const
{
	return m_pCombinedDefinition != nullptr ? m_pCombinedDefinition->GetTransportCapability().GetTruncated() : 0;
}

// The carrier must be idle and share the army's owner; a unit that is neither fleet nor air group
// carries nothing.
bool CUnit::CanTransport(const CArmy* army) const
{
	if (army == nullptr || army->GetOwner() != GetOwner() || IsInCombat() || !m_Path.IsEmpty() || IsRetreating())
		return false;
	int carried = 0;
	if (const CNavy* navy = AsNavy())
		carried = SumTransportWeight(navy->GetTransportedUnits());
	else if (const CAir* air = AsAir())
		carried = SumTransportWeight(air->GetCarriedUnits());
	else
		return false;
	// An exact fit is allowed: with capability 10 and 7 aboard, an army of 3 fits and one of 4
	// does not.
	return army->GetWholeTransportWeight() + carried <= GetWholeTransportCapability();
}

bool CUnit::CanParadrop(const CArmy* army) const
{
	const CAir* air = AsAir();
	if (air == nullptr || army == nullptr || army->GetOwner() != GetOwner() || IsInCombat() || !m_Path.IsEmpty() ||
	    IsRetreating())
		return false;
	const CProvince* baseProvince = m_pBase != nullptr ? m_pBase->GetProvince() : nullptr;
	// A non-null base province proves that m_pBase is set, so the carrier test can read it. The
	// group must be standing at its base, and that base must not be a carrier.
	if (baseProvince == nullptr || baseProvince != m_pLocation || m_pBase->IsCarrier() || army->GetAttackDelay() > 0)
		return false;
	const CProvinceBuilding* airBase = baseProvince->GetAirBase();
	// The air base's current level must be at least one whole point; 0.9 is refused.
	if (airBase == nullptr || airBase->GetCurrent() < ONE)
		return false;
	const CDefines* defines = CDefines::GetInstance();
	const CFixedPoint required =
		defines != nullptr ? defines->GetMilitaryValue(CDefines::PARATROOP_MISSION_ORG_REQ) : CFixedPoint();
	for (const CSubUnit* subUnit : *army)
	{
		// One null entry or one sub-unit that cannot paradrop refuses the whole army.
		if (subUnit == nullptr || !subUnit->GetDefinition().CanParadrop())
			return false;
		// Compared as a product: a zero maximum (no officers yet) asks for nothing rather
		// than dividing by zero.
		if (subUnit->GetOrganisation() < required * subUnit->GetMaxOrganisation())
			return false;
	}
	return SumTransportWeight(air->GetCarriedUnits()) + army->GetWholeTransportWeight() <= GetWholeTransportCapability();
}

CNavy* CArmy::GetCarryingFleet() const
{
	CUnit* navy = GetCarryingNavy();
	return navy != nullptr ? navy->AsNavy() : nullptr;
}

// Sets the link alone, keeping dig-in, staging province and target. The CUnit qualifier matters:
// CArmy's own SetCarryingNavy would reset them.
void CArmy::SetCarryingFleet(CNavy* fleet)
{
	CUnit::SetCarryingNavy(fleet);
}

CAir* CArmy::GetCarryingAir() const
{
	CUnit* air = GetCarryingAirUnit();
	return air != nullptr ? air->AsAir() : nullptr;
}

void CArmy::SetCarryingNavy(CNavy* fleet)
{
	CUnit::SetCarryingNavy(fleet);
	SetDigIn(CFixedPoint());
	// Boarding and leaving both clear dig-in and staging; the target is cleared only on leaving,
	// when the fleet is null.
	SetStagingProvince(0);
	if (fleet == nullptr)
		SetTarget(0);
}

// Positions ---------------------------------------------------------------------------------

void CUnit::GetMapPositionIn(const CProvince* province, CMapPoint& point) const
{
	const CProvinceTemplate* provinceTemplate = province != nullptr ? province->GetTemplate() : nullptr;
	// Without a template the point stays as the caller passed it.
	if (provinceTemplate == nullptr)
		return;
	const SPixel centre = provinceTemplate->GetUnitPosition();
	point = CMapPoint(static_cast<float>(centre.x), static_cast<float>(centre.y));
	// The unit position is only the default: a fleet in a land province uses the naval base
	// position, and an air group in its base's province uses that base's position.
	if (IsNavy() && provinceTemplate->IsLand())
		point = provinceTemplate->GetNavalBasePosition();
	else if (IsAir() && m_pBase != nullptr && m_pLocation == province && m_pBase->GetProvince() == province)
		point = m_pBase->IsCarrier() ? provinceTemplate->GetNavalBasePosition() : provinceTemplate->GetAirBasePosition();
	point = CMapPoint(std::trunc(point.GetX()), std::trunc(point.GetY()));
}

float CUnit::GetFacingTowards(const CProvince& province) const
{
	if (m_pLocation == nullptr)
		return m_Display.GetFacing();
	CMapPoint a;
	CMapPoint b;
	GetMapPositionIn(m_pLocation, a);
	GetMapPositionIn(&province, b);
	const CMap* map = CMap::GetInstance();
	// Without a map the width is 0, which turns the wrap correction off.
	const float width = map != nullptr ? static_cast<float>(map->GetWidth()) : 0.0f;
	float bx = b.GetX();
	// Moves the target across the seam so the unit turns the short way. With width 5000, a unit at
	// x 4950 and a target at 50 lie 4900 apart, over the 4800 limit; the target becomes 5050, a
	// step of +100.
	if (width > 0.0f && std::fabs(a.GetX() - bx) > width - WRAP_MARGIN)
	{
		if (bx < WRAP_MARGIN)
			bx += width;
		else if (bx > width - WRAP_MARGIN)
			bx -= width;
	}
	// The y difference is taken as from minus to, so a target straight towards smaller y gives 0,
	// and one straight towards larger x gives minus HALF_PI.
	return std::atan2(a.GetY() - b.GetY(), bx - a.GetX()) - HALF_PI;
}

void CUnit::TurnTowardsNextProvince()
{
	if (m_pLocation == nullptr || m_Path.IsEmpty())
		return;
	const CProvince* next = CProvince::FindById(m_Path.GetHeadData());
	if (next == nullptr)
		return;
	const float angle = GetFacingTowards(*next);
	// Current and target facing are set together, so no turn is left between them.
	m_Display.SetFacing(angle);
	m_Display.SetTargetFacing(angle);
}

// Paths -----------------------------------------------------------------------------------------

int CUnit::GetPathHead() const
{
	// 0 means that there is no path.
	return m_Path.IsEmpty() ? 0 : m_Path.GetHeadData();
}

CFixedPoint CUnit::GetStepProgress() const
{
	if (m_Path.IsEmpty())
		return CFixedPoint();
	CFixedPoint cost;
	GetNextStepCost(cost);
	// Progress is stored in units of the step's cost, not as a share: 30 done of a cost of 120
	// gives 0.25.
	return m_Movement.GetProgress() / cost;
}

void CUnit::SetStepProgress(const CFixedPoint& fraction)
{
	if (m_Path.IsEmpty())
	{
		m_Movement.SetProgress(CFixedPoint());
		return;
	}
	CFixedPoint cost;
	GetNextStepCost(cost);
	// The inverse of GetStepProgress, at the cost of the step now at the head of the path: 0.25 of
	// a cost of 200 stores 50.
	m_Movement.SetProgress(cost * fraction);
}

int CUnit::GetRemainingPathLength() const
{
	if (m_pLocation == nullptr)
		return 0;
	int length = 0;
	const CProvince* from = m_pLocation;
	for (int id : m_Path)
	{
		// A leg between provinces that are not adjacent adds nothing, but the walk goes on from
		// the next province.
		if (from != nullptr && from->GetTemplate() != nullptr && from->GetTemplate()->IsAdjacentTo(id))
			length += MapDistance(*from, id);
		// If the lookup finds nothing, the following leg is skipped as well.
		from = CProvince::FindById(id);
	}
	return length;
}

// Measures a freshly found route between two provinces for this unit, leaving m_Path out of it. A
// result of 0 can also mean that no route was found.
int CUnit::GetPathLength(CProvince* start, CProvince* target)
{
	CList<int> path;
	CPathFind finder;
	if (start == nullptr || !finder.FindPath(this, start, target, path))
		return 0;
	int length = 0;
	const CProvince* from = start;
	for (int id : path)
	{
		// An entry equal to the province just left, such as the start itself, is no leg and adds
		// nothing.
		if (from != nullptr && from->GetId() != id && from->GetTemplate() != nullptr &&
		    from->GetTemplate()->IsAdjacentTo(id))
			length += MapDistance(*from, id);
		from = CProvince::FindById(id);
	}
	return length;
}

// Sums m_WorkingSubUnits, not the sub-unit list that iterating the unit walks; an empty working
// list gives 0.
CFixedPoint CUnit::GetWorkingListStrength() const
{
	CFixedPoint sum;
	for (const CSubUnit* subUnit : m_WorkingSubUnits)
		if (subUnit != nullptr)
			sum += subUnit->GetStrength();
	return sum;
}

