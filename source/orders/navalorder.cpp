/*
 * Supplies the steps that naval missions share and runs three missions itself: moving to another
 * base, lying in reserve and merging into another fleet. The base class stores the naval fields,
 * plans courses, judges damage and looks for ports and enemy fleets. In each of the three missions
 * the hourly update returns false for a fleet without a base, then clears the return flag once a
 * returning fleet stands in its base's province, and only then looks at its own goal. Courses come
 * from a path finder and are handed to StartMovement as a list of province ids.
 */
#include "orders/navalorder.h"

#include "core/id.h"
#include "country/country.h"
#include "defs/settings.h"
#include "files/keywords.h"
#include "files/keywordtext.h"
#include "files/reader.h"
#include "files/writer.h"
#include "map/provinceland.h"
#include "units/unitenvironment.h"
#include "log/logstream.h"
#include "map/map.h"
#include "map/pathfind.h"
#include "map/province.h"
#include "map/provincetemplate.h"
#include "map/unitbaseprovince.h"
#include "orders/navalengagement.h"
#include "politics/faction.h"
#include "text/localisedtext.h"
#include "units/subunit.h"
#include "units/unit.h"
#include "units/unitbase.h"

namespace
{
bool NavalOrderHasNavalBase(const CProvince& province)
{
	return province.GetNavalBaseLevel() > 0;
}

// The province the unit's base lies in, or null.
CProvince* NavalOrderBaseProvinceOf(const CUnit& unit)
{
	const CUnitBase* base = unit.GetUnitBase();
	return base != nullptr ? base->GetProvince() : nullptr;
}

// Moves the fleet to the naval base of the target province (no change when it is there).
void MoveToBaseOf(CUnit& unit, CProvince* target)
{
	CUnitBase* base = target != nullptr ? target->GetNavalBaseUnits() : nullptr;
	if (base != nullptr && unit.GetUnitBase() != base)
		unit.JoinBase(base);
}

const CCountry* NavalOrderCountryOf(const CCountryTag& tag)
{
	return tag.IsNull() ? nullptr : tag.GetCountry();
}

// The nearest of the naval base province ids by naval distance from the location: the
// first one on a tie, none at NO_NAVAL_ROUTE_RAW or beyond.
void ConsiderBases(const CList<int>& bases, const CMap& map, int location, int& best, int64_t& bestDistance)
{
	// best and bestDistance carry over from call to call, so several countries' lists can be
	// searched as one. The caller sets them before the first call.
	for (int id : bases)
	{
		const int64_t distance = map.GetNavalDistance(location, id).GetRaw();
		if (distance < CNavalOrder::NO_NAVAL_ROUTE_RAW && distance < bestDistance)
		{
			best = id;
			bestDistance = distance;
		}
	}
}
}  // namespace

// CNavalOrder ------------------------------------------------------------------------------------

CNavalOrder::CNavalOrder(CUnit* unit, CProvince* province) : COrder(unit, province) {}

void CNavalOrder::Write(CWriter& writer) const
{
	COrder::Write(writer);
	writer.WriteInt(GetOrAddKeywordId("capital"), m_Capital);
	writer.WriteInt(GetOrAddKeywordId("sub_unit"), m_SubUnit);
	writer.WriteInt(GetOrAddKeywordId("other"), m_Other);
}

void CNavalOrder::ReadToken(CReader& reader, int key)
{
	if (reader.IsKey(key, "capital"))
		reader.ReadInt(m_Capital);
	else if (reader.IsKey(key, "sub_unit"))
		reader.ReadInt(m_SubUnit);
	else if (reader.IsKey(key, "other"))
		reader.ReadInt(m_Other);
	else if (reader.IsKey(key, "priority"))
	{
		// The orders view sets 0 to 3 only; anything else keeps the priority as it was.
		int priority = 0;
		// A failed read leaves through here, so the local 0 never overwrites the priority.
		if (!reader.ReadInt(priority))
			return;
		if (priority < 0 || priority > 3)
			LOG_STREAM(LOG_ERROR) << "Naval order priority " << priority << " out of range in "
			                      << reader.GetFileName() << ":" << reader.GetLineNumber() << "\n";
		else
			SetPriority(priority);
	}
	else
		COrder::ReadToken(reader, key);
}

bool CNavalOrder::IsTargetInRange() const
{
	const CUnit* unit = GetUnit();
	return unit != nullptr && unit->IsInRange(GetProvince(), GetOrderType());
}

CString CNavalOrder::GetShortDescription() const
{
	const CProvince* target = GetTargetProvince();
	return GetName() + " :" + (target != nullptr ? target->GetSelectableName() : CString());
}

// The opening question of an hourly update: false means there is no base and the mission cannot go
// on, true means the fleet is fighting and the mission just waits, and an empty result leaves the
// decision to the caller. The base is asked first, so a fleet in combat without a base gets false.
std::optional<bool> CNavalOrder::DecideByBaseAndCombat() const
{
	const CUnit* unit = GetUnit();
	if (unit->GetUnitBase() == nullptr)
		return false;
	if (unit->IsInCombat())
		return true;
	return std::nullopt;
}

bool CNavalOrder::IsInBaseProvince() const
{
	const CUnit* unit = GetUnit();
	const CProvince* base = NavalOrderBaseProvinceOf(*unit);
	return base != nullptr && unit->GetLocationProvince() == base;
}

// The null test matters: without it a fleet with no location and an order with no target would
// compare equal and count as arrived.
bool CNavalOrder::IsAtTarget() const
{
	return GetTargetProvince() != nullptr && GetUnit()->GetLocationProvince() == GetTargetProvince();
}

void CNavalOrder::SailTo(CProvince* province)
{
	CSafeNavalPathFind finder;
	SailTo(province, finder);
}

void CNavalOrder::SailTo(CProvince* province, CPathFind& finder)
{
	CUnit* unit = GetUnit();
	CProvince* location = unit->GetLocationProvince();
	// Leaving here keeps whatever course the fleet already has, unlike a failed path search below,
	// which replaces it with an empty path.
	if (province == nullptr || location == province || !unit->CanEnterProvince(province))
		return;
	CList<int> path;
	finder.FindPath(unit, location, province, path);
	// Without a path the empty one stops the fleet.
	StartMovement("Add movement from CNavalOrder::SailTo() for ", path);
}

// True when at least as many ships are damaged beyond the stance's threshold as are not; 2 damaged
// and 2 sound ships are enough. Fleets of AI-controlled countries, fleets without an owner and
// calls outside a game get false.
bool CNavalOrder::NeedsRepair() const
{
	const CUnit* unit = GetUnit();
	const CUnitEnvironment& environment = GetUnitEnvironment();
	if (!environment.HasGame() || unit->GetOwner().IsNull() || environment.IsAIControlled(unit->GetOwner().GetIndex()))
		return false;
	int threshold = REPAIR_THRESHOLD_OTHER;
	if (GetStance() == STANCE_AGGRESSIVE)
		threshold = REPAIR_THRESHOLD_AGGRESSIVE;
	else if (GetStance() == STANCE_PASSIVE)
		threshold = REPAIR_THRESHOLD_PASSIVE;
	int damaged = 0;
	int sound = 0;
	for (const CSubUnit* ship : *unit)
	{
		if (ship == nullptr)
			continue;
		const int64_t maximum = ship->GetMaxStrength().GetRaw();
		// The loss is in thousandths of the maximum: a ship at 30 of 40 has lost 250. A maximum of
		// 0 would divide by zero, so it is given -1 instead.
		const int64_t loss = maximum == 0 ? -1 : (maximum - ship->GetStrength().GetRaw()) * 1000 / maximum;
		if (loss > threshold)
			++damaged;
		else
			++sound;
	}
	return damaged >= sound;
}

// Acts only on a fleet standing still at sea and out of combat, so calling it again while the
// fleet is under way does not plan the course anew.
void CNavalOrder::GoToNearestPort()
{
	CUnit* unit = GetUnit();
	if (unit->IsInCombat() || unit->IsMoving() || !ProvinceLand::HasSeaTemplate(unit->GetLocationProvince()))
		return;
	if (CProvince* port = FindNearestPort(*unit))
		SailTo(port);
}

CProvince* CNavalOrder::FindNearestPort(const CUnit& fleet)
{
	const CProvince* location = fleet.GetLocationProvince();
	const CMap* map = CMap::GetInstance();
	CCountry* country = fleet.GetOwner().IsNull() ? nullptr : fleet.GetOwner().GetCountry();
	if (map == nullptr || location == nullptr || country == nullptr)
		return nullptr;
	int best = 0;
	// Starting at the limit means that a base without a naval route can't be chosen. An id of 0 at
	// the end stands for no port found.
	int64_t bestDistance = NO_NAVAL_ROUTE_RAW;
	const CFaction* faction = country->GetFaction();
	// Inside a faction the bases of all its members compete on distance alone; the fleet's own
	// country gets no preference.
	if (faction == nullptr)
		ConsiderBases(country->GetNavalBases(), *map, location->GetId(), best, bestDistance);
	else
		for (const CCountryTag& member : faction->GetMembers())
			if (CCountry* memberCountry = member.IsNull() ? nullptr : member.GetCountry())
				ConsiderBases(memberCountry->GetNavalBases(), *map, location->GetId(), best, bestDistance);
	return best != 0 ? CProvince::FindById(best) : nullptr;
}

// Picks, among the enemy fleets the unit would engage, the strongest one whose combat value does
// not exceed its own. With an own value of 50 and enemies of combat value 60, 50 and 40 and
// strength 9, 5 and 7, the first is passed over and the third is returned. An equal combat value
// is still accepted, and on equal strength the first fleet found stays.
CUnit* CNavalOrder::FindEnemyFleet(CProvince* province) const
{
	const CUnit* unit = GetUnit();
	const CCountry* country = NavalOrderCountryOf(unit->GetOwner());
	if (country == nullptr || !ProvinceLand::HasSeaTemplate(province) || province->GetUnits().IsEmpty())
		return nullptr;
	// The own combat value only once an enemy is there (an interception asks every hour
	// about its zone and each neighbour, mostly empty).
	CFixedPoint own;
	bool ownKnown = false;
	CUnit* best = nullptr;
	for (CUnit* other : province->GetUnits())
	{
		if (other == nullptr || other == unit || !country->IsEnemy(other->GetOwner()) ||
		    !NavalEngagement::WillEngage(*unit, *other))
			continue;
		if (!ownKnown)
		{
			own = unit->GetCombatValue();
			ownKnown = true;
		}
		if (own < other->GetCombatValue())
			continue;
		if (best == nullptr || best->GetStrength() < other->GetStrength())
			best = other;
	}
	return best;
}

// CRebaseOrder -----------------------------------------------------------------------------------

int CRebaseOrder::GetOrderType() const
{
	return GetOrAddKeywordId("rebase");
}

// The port may belong to another country as long as its controller counts the fleet's owner as a
// friend. Range is not tested here, unlike for the reserve order.
bool CRebaseOrder::IsTargetValid() const
{
	const CUnit* unit = GetUnit();
	const CProvince* target = GetTargetProvince();
	if (unit == nullptr || target == nullptr || unit->IsInCombat() || !NavalOrderHasNavalBase(*target) ||
	    !unit->CanEnterProvince(target))
		return false;
	const CCountry* controller = NavalOrderCountryOf(target->GetController());
	return controller != nullptr && controller->IsFriend(unit->GetOwner(), false);
}

void CRebaseOrder::MoveToTarget()
{
	CUnit* unit = GetUnit();
	CPathFind finder;
	CList<int> path;
	finder.FindPath(unit, unit->GetLocationProvince(), GetTargetProvince(), path);
	StartMovement("Add movement from CRebaseOrder::MoveToTarget() for ", path);
}

void CRebaseOrder::Start()
{
	// An order given before its start date does nothing yet; the hourly update sails in the start
	// hour. One given later must sail here, because the hourly update starts the movement only
	// when the hours are equal.
	if (Now().GetHourCount() >= GetUnitStartDate().GetHourCount())
		MoveToTarget();
}

bool CRebaseOrder::HourlyUpdate()
{
	CUnit* unit = GetUnit();
	if (unit->GetUnitBase() == nullptr)
		return false;
	// This has to come before the base changes below: afterwards the base's province would be the
	// target, and a fleet lying in its old base would keep the flag.
	if (IsInBaseProvince())
		ClearReturnToBase();
	MoveToBaseOf(*unit, GetTargetProvince());
	if (IsAtTarget())
		return false;
	const int now = Now().GetHourCount();
	const int start = GetUnitStartDate().GetHourCount();
	if (now < start)
		return true;
	// With a start hour of 100, hour 99 waits, hour 100 sails and returns true whether or not a
	// path was found, and from hour 101 on the order lasts only while the fleet moves.
	if (now == start)
	{
		MoveToTarget();
		return true;
	}
	return unit->IsMoving();
}

// CReserveOrder ----------------------------------------------------------------------------------

int CReserveOrder::GetOrderType() const
{
	return GetOrAddKeywordId("reserves");
}

// Stricter than the rebase order: the fleet's own country must control the port, a friend's
// control is not enough, and the port must lie in range.
bool CReserveOrder::IsTargetValid() const
{
	const CUnit* unit = GetUnit();
	const CProvince* target = GetTargetProvince();
	return unit != nullptr && target != nullptr && !unit->IsInCombat() && NavalOrderHasNavalBase(*target) &&
	       !unit->GetOwner().IsNull() && target->GetController() == unit->GetOwner() && IsTargetInRange();
}

void CReserveOrder::Start()
{
	CUnit* unit = GetUnit();
	CProvince* target = GetTargetProvince();
	// The base is switched before the fleet is sent home, so that the return is requested with the
	// target's base already set.
	if (NavalOrderBaseProvinceOf(*unit) != target)
		MoveToBaseOf(*unit, target);
	if (!IsAtTarget())
		ReturnToBase();
}

bool CReserveOrder::HourlyUpdate()
{
	CUnit* unit = GetUnit();
	if (unit->GetUnitBase() == nullptr)
		return false;
	// Cleared before the flag is tested, so the hour of arrival already goes on to the final
	// check.
	if (IsInBaseProvince())
		ClearReturnToBase();
	if (IsReturningToBase())
		return true;
	// Once the return is over, the order holds only while the fleet lies still in the target port;
	// sailing off ends it.
	return !unit->IsMoving() && IsAtTarget();
}

// CJoinFleetOrder --------------------------------------------------------------------------------

CJoinFleetOrder::CJoinFleetOrder(CUnit* unit, CProvince* province) : CNavalOrder(unit, province) {}

// Keeps the other fleet's id, not its pointer, so the order can outlive that fleet. The flag set
// here is taken back by the destructor.
CJoinFleetOrder::CJoinFleetOrder(CUnit* unit, CProvince* province, CUnit* fleet) : CNavalOrder(unit, province)
{
	if (fleet != nullptr)
	{
		m_JoinFleet = fleet->GetId();
		fleet->SetBeingJoined(true);
	}
}

CJoinFleetOrder::~CJoinFleetOrder()
{
	// Only the id registry is asked: an order may go while its country's units are being
	// torn down, when the countries' unit lists must not be walked.
	if (m_JoinFleet.IsNull())
		return;
	// The cast gives null both for an id that is no longer registered and for one that names
	// something other than a unit.
	if (CUnit* fleet = dynamic_cast<CUnit*>(FindObjectById(m_JoinFleet)))
		fleet->SetBeingJoined(false);
}

int CJoinFleetOrder::GetOrderType() const
{
	return GetOrAddKeywordId("join_fleet");
}

CUnit* CJoinFleetOrder::FindFleetToJoin() const
{
	return !m_JoinFleet.IsNull() ? GetUnitEnvironment().FindUnit(m_JoinFleet) : nullptr;
}

void CJoinFleetOrder::Write(CWriter& writer) const
{
	CNavalOrder::Write(writer);
	writer.WriteId(GetOrAddKeywordId("join_fleet"), m_JoinFleet);
}

void CJoinFleetOrder::ReadToken(CReader& reader, int key)
{
	if (reader.IsKey(key, "join_fleet"))
	{
		// Read into a local first, so that a failed read leaves the stored id unchanged.
		CID fleet;
		if (reader.ReadId(fleet))
			m_JoinFleet = fleet;
	}
	else
		CNavalOrder::ReadToken(reader, key);
}

// Makes the other fleet's present province the target and sails there. When that fleet can't be
// found, both target and course stay as they are.
void CJoinFleetOrder::FollowFleet()
{
	CUnit* fleet = FindFleetToJoin();
	CProvince* where = fleet != nullptr ? fleet->GetLocationProvince() : nullptr;
	if (where == nullptr)
		return;
	SetTargetProvince(where);
	CUnit* unit = GetUnit();
	const CList<int>& path = unit->GetPath();
	// The last id of the path is where the fleet will end up, so a path ending in the other
	// fleet's province is kept. Without a path the fleet's own location decides.
	const bool headingThere = path.IsEmpty() ? unit->GetLocationProvince() == where : path.GetTailData() == where->GetId();
	if (headingThere)
		return;
	CPathFind finder;
	CList<int> route;
	finder.FindPath(unit, unit->GetLocationProvince(), where, route);
	StartMovement("Add movement from CJoinFleetOrder::FollowFleet() for ", route);
}

void CJoinFleetOrder::Start()
{
	// An order made without a fleet, or whose id leads nowhere, falls back on the order's target
	// identity.
	if (FindFleetToJoin() == nullptr)
		m_JoinFleet = GetTarget();
	FollowFleet();
}

void CJoinFleetOrder::DailyUpdate()
{
	if (FindFleetToJoin() != nullptr)
		FollowFleet();
}

bool CJoinFleetOrder::HourlyUpdate()
{
	CUnit* unit = GetUnit();
	if (unit->GetUnitBase() == nullptr)
		return false;
	// Being in the base's province is not enough, since a fleet normally sets out from there; only
	// one that was sent home ends its mission here.
	if (IsInBaseProvince() && IsReturningToBase())
	{
		ClearReturnToBase();
		return false;
	}
	CUnit* fleet = FindFleetToJoin();
	if (fleet == nullptr)
	{
		ReturnToBase();
		return false;
	}
	if (fleet->GetLocationProvince() != unit->GetLocationProvince())
		return true;
	// Both stand in one province: the other fleet takes this one's ships, and this fleet
	// leaves the game after the current step.
	fleet->Merge(unit);
	GetUnitEnvironment().DeleteUnit(unit);
	return false;
}

CString CJoinFleetOrder::GetShortDescription() const
{
	const CUnit* fleet = FindFleetToJoin();
	if (fleet == nullptr)
		return CString();
	CLocalisedText text{CString("ORDER_JOIN_FLEET_S")};
	text.AddStringArgument(CString("NAME"), fleet->GetName());
	return text.Format(CSettings::GetTextSettings());
}
