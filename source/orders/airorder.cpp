/*
 * Holds what air orders share whatever their mission: the area of target provinces, the table of
 * wanted wings, the readiness test and the base part of the hour. The constructor records the
 * unit's wings as the wanted ones, and a load then overwrites them key by key. The area setters
 * store the shape and refill the target list, by a flood from the order's province for circles and
 * sectors. The flood relies on marks that must be cleared before each fill. In flight, the
 * time-of-day and range checks send the unit home through the return flag, which HourlyUpdate
 * clears once the unit stands at its base.
 */
#include "orders/airorder.h"

#include "defs/defines.h"
#include "files/keywords.h"
#include "files/keywordtext.h"
#include "files/reader.h"
#include "files/writer.h"
#include "units/unitenvironment.h"
#include "log/logstream.h"
#include "map/pathfind.h"
#include "map/province.h"
#include "map/provincetemplate.h"
#include "map/region.h"
#include "technology/subunitdefinitions.h"
#include "units/subunit.h"
#include "units/unit.h"
#include "units/unitbase.h"

#include <cmath>
#include <cstdint>

namespace
{
// 2π and 3π/2 as the single-precision values the area geometry uses.
constexpr float TWO_PI = 6.2831854820251465f;
constexpr float THREE_HALVES_PI = 4.71238911151886f;

CFixedPoint Define(CDefines::EMilitary key)
{
	// Without loaded defines every limit reads as zero.
	const CDefines* defines = CDefines::GetInstance();
	return defines != nullptr ? defines->GetMilitaryValue(key) : CFixedPoint();
}

// The stance's strength and organisation limits.
CFixedPoint StrengthLimit(int stance)
{
	// Any stance other than aggressive or passive gets the defensive limit.
	switch (stance)
	{
	case COrder::STANCE_AGGRESSIVE: return Define(CDefines::AGGRESSIVE_STRENGTH_LIMIT);
	case COrder::STANCE_PASSIVE: return Define(CDefines::PASSIVE_STRENGTH_LIMIT);
	default: return Define(CDefines::DEFENSIVE_STRENGTH_LIMIT);
	}
}

CFixedPoint OrganisationLimit(int stance)
{
	switch (stance)
	{
	case COrder::STANCE_AGGRESSIVE: return Define(CDefines::AGGRESSIVE_ORGANISATION_LIMIT);
	case COrder::STANCE_PASSIVE: return Define(CDefines::PASSIVE_ORGANISATION_LIMIT);
	default: return Define(CDefines::DEFENSIVE_ORGANISATION_LIMIT);
	}
}

// a × 1000 / b on raw thousandths, in 64 bits so that large dividends do not overflow.
CFixedPoint Ratio(const CFixedPoint& a, const CFixedPoint& b)
{
	// The divisor must not be zero, so callers test it first. Example: 30.000 over 40.000 is 30000
	// * 1000 / 40000 = 750, which is 0.750.
	return CFixedPoint::FromRaw(static_cast<int32_t>(static_cast<int64_t>(a.GetRaw()) * 1000 / b.GetRaw()));
}

float ReduceAngle(float angle)
{
	// fmod keeps the sign of its argument, so a negative remainder needs one more turn: -π/2
	// becomes 3π/2.
	angle = std::fmod(angle, TWO_PI);
	if (angle < 0.0f)
		angle += TWO_PI;
	return angle;
}
}  // namespace

// The angle is not reduced: it lies between π/2 and 5π/2, and IsBearingInSector reduces it. After
// reduction a neighbour with a larger y lies at 0 and one with a larger x at π/2. A province
// without a template gives 3π/2, the same as two equal centres.
float GetAreaBearing(const CProvince& c, const CProvince& n)
{
	const CProvinceTemplate* from = c.GetTemplate();
	const CProvinceTemplate* to = n.GetTemplate();
	if (from == nullptr || to == nullptr)
		return THREE_HALVES_PI;
	const float cx = static_cast<float>(from->GetCenter().x);
	const float cy = static_cast<float>(from->GetCenter().y);
	const float nx = static_cast<float>(to->GetCenter().x);
	const float ny = static_cast<float>(to->GetCenter().y);
	return std::atan2(ny - cy, cx - nx) + THREE_HALVES_PI;
}

bool IsBearingInSector(float b, float d, float h)
{
	const float hi = ReduceAngle(d + h);
	const float lo = ReduceAngle(d - h);
	const float x = ReduceAngle(b);
	if (hi > lo)
		return lo <= x && x <= hi;
	return x >= lo || x <= hi;
}

// CAirOrder --------------------------------------------------------------------------------------

CAirOrder::CAirOrder(CUnit* unit, CProvince* province) : COrder(unit, province)
{
	// CountWings adds to what it finds, so the table has to start at zero.
	m_Wanted.assign(static_cast<size_t>(GetSubUnitDataBase().GetCount()), 0);
	CountWings(m_Wanted);
}

CAirOrder::~CAirOrder()
{
	ClearAreaMarks();
}

void CAirOrder::Write(CWriter& writer) const
{
	COrder::Write(writer);
	for (const CProvince* province : m_TargetProvinces)
		writer.WriteInt(GetOrAddKeywordId("provinces"), province->GetId());
	const CSubUnitDataBase& database = GetSubUnitDataBase();
	for (int index = 0; index < database.GetCount(); ++index)
	{
		const CSubUnitDefinition& definition = database.GetDefinitionByIndex(index);
		if (!definition.IsValid() || !definition.IsAir())
			continue;
		const int wanted = static_cast<size_t>(index) < m_Wanted.size() ? m_Wanted[static_cast<size_t>(index)] : 0;
		// Zero counts are written too: ReadToken replaces just the types it meets, and a type left
		// out would keep the count the constructor took from the unit.
		writer.WriteFixedPoint(definition.GetKeywordId(), CFixedPoint(wanted));
	}
	if (m_pCurrentTarget != nullptr)
		writer.WriteInt(GetOrAddKeywordId("current_target"), m_pCurrentTarget->GetId());
}

void CAirOrder::ReadToken(CReader& reader, int key)
{
	if (reader.IsKey(key, "provinces"))
	{
		// The key comes once per province, so each one appends to the list.
		if (CProvince* province = ReadProvince(reader))
			m_TargetProvinces.AddTail(province);
		return;
	}
	if (reader.IsKey(key, "current_target"))
	{
		m_pCurrentTarget = ReadProvince(reader);
		return;
	}
	const CSubUnitDataBase& database = GetSubUnitDataBase();
	for (int index = 1; index < database.GetCount(); ++index)
	{
		const CSubUnitDefinition& definition = database.GetDefinitionByIndex(index);
		if (definition.GetKeywordId() != key)
			continue;
		// A failed read leaves the count as it was, but the key is still used up and does not
		// reach the base order.
		CFixedPoint count;
		if (reader.ReadFixedPoint(count))
		{
			if (m_Wanted.size() < static_cast<size_t>(database.GetCount()))
				m_Wanted.resize(static_cast<size_t>(database.GetCount()), 0);
			// Whole wings: the fraction is dropped.
			m_Wanted[static_cast<size_t>(index)] = count.GetRaw() / 1000;
		}
		return;
	}
	COrder::ReadToken(reader, key);
}

CProvince* CAirOrder::GetBaseProvince() const
{
	const CUnit* unit = GetUnit();
	if (unit == nullptr || unit->GetUnitBase() == nullptr)
		return nullptr;
	return CProvince::FindById(unit->GetBase());
}

bool CAirOrder::IsInBaseProvince() const
{
	const CProvince* base = GetBaseProvince();
	// A base province implies a unit, so the unit needs no null check of its own.
	return base != nullptr && GetUnit()->GetLocationProvince() == base;
}

void CAirOrder::Start()
{
	if (GetBaseProvince() != nullptr && !IsInBaseProvince())
		ReturnToBase();
}

bool CAirOrder::IsReadyForMission() const
{
	const CUnit* unit = GetUnit();
	// Whole hours are compared, and the start hour itself already qualifies.
	if (unit == nullptr)
		return false;
	// 1. The start date.
	if (GetUnitEnvironment().GetCurrentDate().GetHourCount() < GetStartDate().GetHourCount())
		return false;
	// 2. Strength over the summed maximum strength (-0.001 for a zero sum).
	const CFixedPoint maximum = unit->GetMaxStrength();
	// The -0.001 makes a unit without any maximum strength fail even a limit of zero. A ratio
	// equal to the limit passes.
	const CFixedPoint strength =
	    maximum.GetRaw() == 0 ? CFixedPoint::FromRaw(-1) : Ratio(unit->GetStrength(), maximum);
	if (strength < StrengthLimit(GetStance()))
		return false;
	// 3. Average organisation over the type's default organisation.
	const CFixedPoint organisationLimit = OrganisationLimit(GetStance());
	const CSubUnitDefinition* statistics = unit->GetCombinedDefinition();
	const CFixedPoint standard = statistics != nullptr ? statistics->GetDefaultOrganisation() : CFixedPoint();
	// Avoids dividing by zero: with no standard organisation the unit is ready only under a
	// negative limit.
	if (standard.GetRaw() == 0)
		return organisationLimit < CFixedPoint();
	return !(Ratio(unit->GetAverageOrganisation(), standard) < organisationLimit);
}

// True when the unit may go on with its mission at this hour. Otherwise the unit is stopped here:
// away from its base it is sent home through its own current order, at its base a planned
// departure is cancelled. A null province counts as day.
bool CAirOrder::ApplyTimeOfDay(CUnit* unit, int time, CProvince* province)
{
	// Any hour suits a mission for any hour (night is worked out only when it matters).
	if (time != TIME_DAY && time != TIME_NIGHT)
		return true;
	const bool night = province != nullptr && province->IsNightAt(GetUnitEnvironment().GetCurrentDate());
	if ((time == TIME_DAY && !night) || (time == TIME_NIGHT && night))
		return true;
	const CProvince* base = CProvince::FindById(unit->GetBase());
	if (unit->GetLocationProvince() != base)
		unit->GetOrder()->ReturnToBase();
	else if (unit->IsMoving())
		unit->CancelMovement(false);
	return false;
}

// Judges the light at the target by the unit's arrival date, not by the current hour, so the
// movement must have been started before this is called.
void CAirOrder::ApplyArrivalTimeOfDay(const CProvince& target)
{
	CUnit* unit = GetUnit();
	const bool night = target.IsNightAt(unit->GetArrivalDate());
	if (!((GetTime() == TIME_DAY && night) || (GetTime() == TIME_NIGHT && !night)))
		return;
	if (!IsInBaseProvince())
		ReturnToBase();
	else if (unit->IsMoving())
		unit->CancelMovement(false);
}

bool CAirOrder::HourlyUpdate()
{
	CUnit* unit = GetUnit();
	// 1.
	CProvince* base = GetBaseProvince();
	if (base == nullptr)
		return false;
	CProvince* location = unit->GetLocationProvince();
	if (!IsReturningToBase())
	{
		// 2. The result matters only through the return flag it may set.
		ApplyTimeOfDay(unit, GetTime(), location);
		// 3. Beyond the unit's range from its base (a moved carrier, a changed base).
		if (!IsReturningToBase())
		{
			// A unit that is fighting or bombing is left alone until that is over. The range
			// itself is still allowed, and without statistics the range is zero, so any distance
			// from the base is too far.
			const CSubUnitDefinition* statistics = unit->GetCombinedDefinition();
			const CFixedPoint range = statistics != nullptr ? statistics->GetRange() : CFixedPoint();
			if (!unit->IsInCombat() && unit->GetBombing() == nullptr && location != nullptr &&
			    range < CFixedPoint(base->GetDistanceTo(*location)))
			{
				ReturnToBase();
				return false;
			}
			// A mission that is not returning leaves here, so the end date is looked at only for a
			// unit that is on its way back or home.
			return true;
		}
	}
	// 4.
	if (location != base)
	{
		// A unit that came to a halt on its way home is sent off again; one in combat waits for
		// the outcome.
		if (!unit->IsMoving() && !unit->IsInCombat())
			ReturnToBase();
		return true;
	}
	// 5. Home: the flag is cleared; the mission ends after its end date.
	ClearReturnToBase();
	// The end hour still counts as within the mission.
	return GetUnitEnvironment().GetCurrentDate().GetHourCount() <= GetEndDate().GetHourCount();
}

void CAirOrder::FlyToTarget()
{
	CUnit* unit = GetUnit();
	CProvince* target = GetTargetProvince();
	// 1.
	if (unit->GetFuelRatio().GetRaw() <= 0)
	{
		ReturnToBase();
		return;
	}
	// 2.
	CPathFind finder;
	CList<int> path;
	// The movement comes first because the check below reads the arrival date it produces.
	if (target != nullptr && finder.FindPath(unit, unit->GetLocationProvince(), target, path))
		StartMovement("Add movement from CAirOrder::FlyToTarget() for ", path);
	// 3.
	if (target != nullptr)
		ApplyArrivalTimeOfDay(*target);
}

bool CAirOrder::IsAreaKindAllowed(int kind) const
{
	(void)kind;
	return true;
}

// Null, repeated and disallowed provinces are silently ignored.
void CAirOrder::AddAreaProvince(CProvince* province)
{
	if (province != nullptr && !m_TargetProvinces.Contains(province) && CanTargetProvince(*province))
		m_TargetProvinces.AddTail(province);
}

// AddAreaProvince asks this, while the toggle and the area fills ask IsProvinceInRange directly; a
// mission's stricter target rule therefore does not filter those.
bool CAirOrder::CanTargetProvince(const CProvince& province) const
{
	return IsProvinceInRange(province);
}

bool CAirOrder::IsProvinceInRange(const CProvince& province) const
{
	const CUnit* unit = GetUnit();
	return unit != nullptr && unit->IsInRange(province.GetId(), GetOrderType());
}

CProvince* CAirOrder::PickTarget()
{
	return nullptr;
}

// Adds the unit's wings to the given table, which may grow but is not reset, so pass zeros for a
// plain count.
void CAirOrder::CountWings(std::vector<int>& table) const
{
	const CUnit* unit = GetUnit();
	if (unit == nullptr)
		return;
	const int count = GetSubUnitDataBase().GetCount();
	if (table.size() < static_cast<size_t>(count))
		table.resize(static_cast<size_t>(count), 0);
	for (const CSubUnit* subUnit : *unit)
	{
		if (!subUnit->IsWing())
			continue;
		const int index = subUnit->GetDefinition().GetIndex();
		if (index >= 0 && static_cast<size_t>(index) < table.size())
			++table[static_cast<size_t>(index)];
	}
}

std::vector<int> CAirOrder::GetMissingWings() const
{
	std::vector<int> present(m_Wanted.size(), 0);
	CountWings(present);
	std::vector<int> missing(present.size(), 0);
	// CountWings may have made the table longer than the wanted one, hence the index test. Surplus
	// wings come out negative: 4 wanted and 3 present give 1, 2 wanted and 3 present give -1.
	for (size_t index = 0; index < missing.size(); ++index)
		missing[index] = (index < m_Wanted.size() ? m_Wanted[index] : 0) - present[index];
	return missing;
}

// The area ---------------------------------------------------------------------------------------

bool CAirOrder::IsMarked(const CProvince& province) const
{
	const size_t id = static_cast<size_t>(province.GetId());
	return id < m_Marks.size() && m_Marks[id] != 0;
}

void CAirOrder::Mark(const CProvince& province)
{
	// Marks are indexed by province id and grow on demand; they mean visited by the flood, not
	// chosen as a target.
	const size_t id = static_cast<size_t>(province.GetId());
	if (id >= m_Marks.size())
		m_Marks.resize(id + 1, 0);
	m_Marks[id] = 1;
}

void CAirOrder::ClearAreaMarks()
{
	m_VisitedProvinces.RemoveAll();
	// Every mark of the collection goes, the centre's too.
	m_Marks.clear();
}

// Sets the area from a second point that gives radius and direction, or with toggle adds or
// removes that one province. The centre itself changes nothing. A null point without toggle
// refills the area with the stored radius and direction.
void CAirOrder::SetAreaPoint(CProvince* province, bool toggle)
{
	CProvince* centre = GetTargetProvince();
	// 1.
	if (province != nullptr && province == centre)
		return;
	// 2.
	if (toggle)
	{
		if (province == nullptr)
			return;
		if (!IsProvinceInRange(*province) || m_TargetProvinces.Contains(province))
			m_TargetProvinces.Remove(province);
		else
			m_TargetProvinces.AddTail(province);
		return;
	}
	// 3.
	ClearAreaMarks();
	m_TargetProvinces.RemoveAll();
	if (province != nullptr && centre != nullptr)
	{
		float radius = static_cast<float>(centre->GetDistanceTo(*province));
		const CSubUnitDefinition* statistics = GetUnit() != nullptr ? GetUnit()->GetCombinedDefinition() : nullptr;
		if (statistics != nullptr)
		{
			// The range is cut to whole units before it caps the radius: 12.750 becomes 12.
			const float range = static_cast<float>(statistics->GetRange().GetRaw() / 1000);
			if (radius > range)
				radius = range;
		}
		m_AreaRadius = radius;
		m_AreaDirection = GetAreaBearing(*centre, *province);
	}
	// 4.
	if (centre == nullptr)
		return;
	switch (m_AreaKind)
	{
	case AREA_POINT:
		if (IsProvinceInRange(*centre))
			m_TargetProvinces.AddTail(centre);
		break;
	case AREA_REGION:
		if (const CRegion* region = centre->GetFirstRegion())
		{
			for (int id : *region)
			{
				CProvince* member = CProvince::FindById(id);
				if (member != nullptr && IsProvinceInRange(*member) && !m_TargetProvinces.Contains(member))
					m_TargetProvinces.AddTail(member);
			}
		}
		else if (IsProvinceInRange(*centre))
			m_TargetProvinces.AddTail(centre);
		break;
	case AREA_CIRCLE:
	case AREA_SECTOR:
		// The flood lists only neighbours as visited, so the centre is entered by hand.
		m_VisitedProvinces.AddTail(centre);
		// The added half thousandth keeps float error from losing a step in the floor: 250 becomes
		// 250000.5 and then 250000.
		FloodArea(static_cast<int>(std::floor((m_AreaRadius + 0.0005f) * 1000.0f)), centre);
		break;
	default: break;
	}
}

// Refills the list by flood whatever the area kind, so callers check for a circle or sector first.
// Provinces toggled by hand are lost.
void CAirOrder::RebuildArea()
{
	CProvince* centre = GetTargetProvince();
	ClearAreaMarks();
	m_TargetProvinces.RemoveAll();
	if (centre == nullptr)
		return;
	m_VisitedProvinces.AddTail(centre);
	FloodArea(static_cast<int>(std::floor((m_AreaRadius + 0.0005f) * 1000.0f)), centre);
}

void CAirOrder::SetAreaDirection(float angle)
{
	m_AreaDirection = angle;
	if (m_AreaKind == AREA_SECTOR)
		RebuildArea();
}

void CAirOrder::SetAreaRadius(float radius)
{
	// Unlike SetAreaPoint this does not cap the radius by the unit's range; the flood's own range
	// test still bounds the area.
	m_AreaRadius = radius;
	if (m_AreaKind == AREA_CIRCLE || m_AreaKind == AREA_SECTOR)
		RebuildArea();
}

void CAirOrder::SetAreaWidth(float angle)
{
	m_AreaWidth = angle;
	if (m_AreaKind == AREA_SECTOR)
		RebuildArea();
}

// Depth-first search over adjacent provinces, with reach in thousandths of a distance unit. It
// needs a unit and a centre. A province that fits the shape but can be reached only through
// rejected ones stays out of the area.
void CAirOrder::FloodArea(int reach, CProvince* province)
{
	CProvince* centre = GetTargetProvince();
	// 1.
	if (province == nullptr)
		return;
	Mark(*province);
	// A centre out of range is left off the list, yet its neighbours are still searched.
	if (IsProvinceInRange(*province))
		m_TargetProvinces.AddTail(province);
	// 2.
	const CProvinceTemplate* shape = province->GetTemplate();
	if (shape == nullptr)
		return;
	for (const SAdjacency& adjacency : shape->GetAdjacencies())
	{
		// Marking comes before the tests, so each province is examined once and the recursion ends
		// even though adjacency runs both ways. Rejected neighbours therefore stay in the visited
		// list. With a reach of 250000 a distance of 250 passes and 251 does not.
		CProvince* neighbour = CProvince::FindById(adjacency.province);
		if (neighbour == nullptr || IsMarked(*neighbour))
			continue;
		// a.
		Mark(*neighbour);
		m_VisitedProvinces.AddTail(neighbour);
		// b.
		if (!GetUnit()->CanEnterProvince(neighbour) || !IsProvinceInRange(*neighbour))
			continue;
		// c.
		if (static_cast<int64_t>(centre->GetDistanceTo(*neighbour)) * 1000 > reach)
			continue;
		// d.
		if (m_AreaKind == AREA_SECTOR &&
		    !IsBearingInSector(GetAreaBearing(*centre, *neighbour), m_AreaDirection, m_AreaWidth * 0.5f))
			continue;
		// e.
		FloodArea(reach, neighbour);
	}
}
