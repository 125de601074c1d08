/*
 * Runs the fleet missions hour by hour and saves and loads their state. An hourly update holds the
 * fleet, sends it to port or sails it on, and returns false where the mission is over or cannot go
 * on. Apart from the interception, which makes its own checks, each update first lets
 * DecideByBaseAndCombat settle the hour. State kept between hours, such as a sweep index, a raid
 * countdown or a followed fleet, is written under keywords, and keys a mission does not know go to
 * CNavalOrder. Patrol and interception pick a fleet to follow, while sortie, escort and invasion
 * steer by stored provinces.
 */
#include "orders/navalmissions.h"

#include "country/country.h"
#include "defs/playertext.h"
#include "defs/settings.h"
#include "diplomacy/diplomacystatus.h"
#include "country/convoy.h"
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
#include "messages/messagehandler.h"
#include "orders/navalengagement.h"
#include "politics/faction.h"
#include "technology/subunitdefinitions.h"
#include "text/localisedtext.h"
#include "units/unit.h"
#include "units/unitbase.h"

namespace
{
using PlayerText::Localise;
// The kind number of a land battle in a province's list of combats.
constexpr int LAND_COMBAT = 1;

// Null for a unit without a base, so a comparison with a known location then simply fails.
CProvince* BaseProvinceOf(const CUnit& unit)
{
	const CUnitBase* base = unit.GetUnitBase();
	return base != nullptr ? base->GetProvince() : nullptr;
}

// Takes null as no base, so callers can pass a looked-up province unchecked.
bool HasNavalBase(const CProvince* province)
{
	return province != nullptr && province->GetNavalBaseLevel() > 0;
}

// Out of combat, to a sea zone within range: the target rule of the sweeping and hunting
// missions.
bool IsSeaTargetValid(const CNavalOrder& order)
{
	const CUnit* unit = order.GetUnit();
	return unit != nullptr && !unit->IsInCombat() && ProvinceLand::HasSeaTemplate(order.GetTargetProvince()) && order.IsTargetInRange();
}

// Idle: not in combat, not bombing, not retreating, not on the way home.
bool IsIdle(const CNavalOrder& order)
{
	// The unit is used without a null test, so the order must have one. Sailing does not count
	// against idleness: a moving fleet still runs its raid countdown.
	const CUnit* unit = order.GetUnit();
	return !unit->IsInCombat() && unit->GetBombing() == nullptr && !unit->IsRetreating() && !order.IsReturningToBase();
}

// One hour of the convoy countdown of an idle fleet: at 0 or below the fleet raids the
// convoys passing its province and the count starts again.
void CountDownToRaid(CUnit& unit, int& countdown, int interval)
{
	// The decrement comes before the test: with an interval of 3 the count goes 2, 1, 0 and the
	// raid falls in the third idle hour. A count that is already 0 raids in the first.
	--countdown;
	if (countdown > 0)
		return;
	unit.RaidConvoys();
	countdown = interval;
}

// The sweep around the target: each neighbour in turn once the fleet has stopped near the
// target, then back to the target. A land neighbour costs one idle hour; with checkRange
// a sea neighbour out of range is skipped the same way.
void SweepAround(CNavalOrder& order, int& index, bool notAtBase, bool checkRange)
{
	CUnit* unit = order.GetUnit();
	CProvince* target = order.GetTargetProvince();
	CProvince* location = unit->GetLocationProvince();
	if (target == nullptr || target->GetTemplate() == nullptr || location == nullptr)
		return;
	// A fleet under way finishes its step first; otherwise each hour would replace the course and
	// use up a neighbour.
	if (unit->IsMoving())
		return;
	const bool near = location == target || target->GetTemplate()->IsAdjacentTo(location->GetId());
	const bool atBase = location == BaseProvinceOf(*unit);
	// With notAtBase a fleet lying in its base does not count as near, even if the base borders
	// the target. It sails to the target first and sweeps from there.
	if (near && !(notAtBase && atBase))
	{
		// With 6 neighbours the indices 0 to 5 visit them in adjacency order, and index 6 leads
		// back to the target and restarts the round.
		const int count = target->GetTemplate()->GetAdjacencyCount();
		if (index == count)
		{
			order.SailTo(target);
			index = 0;
		}
		else if (index < count)
		{
			CProvince* neighbour = CProvince::FindById(target->GetTemplate()->GetAdjacency(index).province);
			// Advanced before the neighbour is judged, so a skipped one is passed over and not
			// tried again next hour.
			++index;
			if (ProvinceLand::HasSeaTemplate(neighbour) && (!checkRange || unit->IsInRange(neighbour->GetId(), order.GetOrderType())))
				order.SailTo(neighbour);
		}
		return;
	}
	// Too far off to sweep: the index stays as it is, and the round goes on from there once the
	// fleet is near.
	order.SailTo(target);
}

// The last province of the unit's path, or its location when it stands still.
int PathEnd(const CUnit& unit)
{
	// The destination is what counts for a moving fleet, so two fleets bound for the same province
	// compare equal wherever they are now. 0 stands for no location.
	if (!unit.GetPath().IsEmpty())
		return unit.GetPath().GetTailData();
	return unit.GetLocationProvince() != nullptr ? unit.GetLocationProvince()->GetId() : 0;
}

// A friendly agreement between the two countries: an alliance or military access either
// way.
bool HasFriendlyAgreement(const CCountry& country, const CCountryTag& other)
{
	if (other.IsNull())
		return false;
	// The country's own record is asked for both alliance and access, the other country's record
	// below for access alone.
	if (const CDiplomacyStatus* status = country.GetRelation(other.GetIndex()))
		if (status->HasAlliance() || status->HasMilitaryAccess())
			return true;
	const CCountry* otherCountry = other.GetCountry();
	const CDiplomacyStatus* back = otherCountry != nullptr ? otherCountry->GetRelation(country.GetTag().GetIndex()) : nullptr;
	return back != nullptr && back->HasMilitaryAccess();
}

bool SameFaction(const CCountry& country, const CCountryTag& other)
{
	// The null test of the country's own faction matters: two countries outside any faction would
	// otherwise compare equal and pass as partners.
	const CCountry* otherCountry = other.IsNull() ? nullptr : other.GetCountry();
	return otherCountry != nullptr && country.GetFaction() != nullptr && country.GetFaction() == otherCountry->GetFaction();
}

// "PATROLTRACK" to the local player about the fleet the patrol has begun to shadow.
void PostPatrolTrack(const CUnit& patrol, const CUnit& other)
{
	const CCountryTag player = GetUnitEnvironment().GetPlayerTag();
	CMessageHandler* handler = GetMessageHandler();
	// The message goes out just for the local player's own patrols; for other countries the
	// function ends here.
	if (handler == nullptr || player.IsNull() || patrol.GetOwner() != player)
		return;
	CMessageTokens values;
	CCountry* owner = patrol.GetOwner().GetCountry();
	values.push_back({CString("MONARCHTITLE"), owner != nullptr ? owner->GetGovernmentName() : CString()});
	values.push_back({CString("OUR_FLEET"), patrol.GetName()});
	values.push_back({CString("OTHER"), CString(other.GetOwner().GetTag())});
	values.push_back({CString("OTHERS"), other.GetName()});
	values.push_back({CString("PROV"), SelectableNameOf(other.GetLocationProvince())});
	const CProvince* location = patrol.GetLocationProvince();
	CMessage message(handler->GetMessageType(CString("PATROLTRACK")), std::move(values), patrol.GetOwner(),
	                 location != nullptr ? location->GetId() : 0, other.GetOwner());
	// The player's values first, shared with the country's kept list.
	if (CCountry* local = player.GetCountry())
		message.ShareValues(local->GetSharedTextValues());
	// The message is moved away here, so its values must be complete before this call.
	handler->PostMessage(std::move(message));
}

// Reads a province id: the province, or null (logged with the file and line) for an id
// that names none.
CProvince* ReadProvinceId(CReader& reader)
{
	int id = 0;
	if (!reader.ReadInt(id))
		return nullptr;
	// Zero and negative ids count as unknown without a lookup. A value that cannot be read at all
	// has already returned null without a log line.
	CProvince* province = id > 0 ? CProvince::FindById(id) : nullptr;
	if (province == nullptr)
		LOG_STREAM(LOG_ERROR) << "Unknown naval mission province " << id << " in " << reader.GetFileName() << ":"
		                      << reader.GetLineNumber() << "\n";
	return province;
}

void ReadFleet(CReader& reader, CUnitReference& fleet)
{
	// If the id cannot be read, the reference keeps what it held.
	CID id;
	if (reader.ReadId(id))
		fleet.SetId(id);
}
}  // namespace

// CPatrolOrder -----------------------------------------------------------------------------------

CPatrolOrder::~CPatrolOrder()
{
	// A fleet no patrol shadows any more is not tracked any more (the patrols that still
	// shadow it set the flag again in their next hour).
	if (CUnit* fleet = m_Shadowed.Get())
		fleet->SetTracked(false);
}

// NavalEngagement::WillEngage compares this id with its own "patrol" keyword to apply the patrol's
// strength test, so both must use the same word.
int CPatrolOrder::GetOrderType() const
{
	return GetOrAddKeywordId("patrol");
}

void CPatrolOrder::Write(CWriter& writer) const
{
	CNavalOrder::Write(writer);
	// Despite its key, "provinces" holds the id of the shadowed fleet here, and ReadToken reads it
	// back with ReadFleet. The sweep and the countdown are left out when 0, and a missing line
	// leaves the field untouched on loading.
	writer.WriteId(GetOrAddKeywordId("provinces"), m_Shadowed.GetId());
	if (m_SweepIndex != 0)
		writer.WriteInt(GetOrAddKeywordId("sweep"), m_SweepIndex);
	if (m_ConvoyCountdown != 0)
		writer.WriteInt(GetOrAddKeywordId("attack"), m_ConvoyCountdown);
}

void CPatrolOrder::ReadToken(CReader& reader, int key)
{
	if (reader.IsKey(key, "provinces"))
		ReadFleet(reader, m_Shadowed);
	else if (reader.IsKey(key, "sweep"))
		reader.ReadInt(m_SweepIndex);
	else if (reader.IsKey(key, "attack"))
		reader.ReadInt(m_ConvoyCountdown);
	else
		CNavalOrder::ReadToken(reader, key);
}

bool CPatrolOrder::IsTargetValid() const
{
	return IsSeaTargetValid(*this);
}

void CPatrolOrder::Patrol()
{
	// Steers by the fleet found in the hour before and searches again at the end, so a fleet
	// spotted now affects the course from the next hour on. While a fleet is shadowed the sweep
	// rests and its index is kept.
	CUnit* unit = GetUnit();
	if (CUnit* shadowed = m_Shadowed.Get())
	{
		// A moving shadowed fleet is followed to its destination; one that stands is not.
		if (shadowed->IsMoving() && PathEnd(*unit) != PathEnd(*shadowed))
		{
			// The path leads to where the shadowed fleet is going, not to where it is. Because the
			// ends are compared first, no new path is searched while both already head for the
			// same province.
			CPathFind finder;
			CList<int> path;
			finder.FindPath(unit, unit->GetLocationProvince(), CProvince::FindById(PathEnd(*shadowed)), path);
			StartMovement("Add movement from CPatrolOrder::Patrol() for ", path);
		}
	}
	else
		SweepAround(*this, m_SweepIndex, false, true);
	FindShadowTarget();
}

bool CPatrolOrder::FindShadowTarget()
{
	// Chooses the shadowed fleet afresh: the old one is released first and must pass the tests
	// again to be kept. The first fleet in the province's list that passes is taken.
	CUnit* unit = GetUnit();
	// Kept because Clear wipes the id; it tells below whether the fleet found is a new one.
	const CID before = m_Shadowed.GetId();
	// The flag comes off before WillEngage is asked, since that test doubles the spotting value of
	// a tracked fleet. Otherwise this patrol's own tracking would help it to find the same fleet
	// again.
	if (CUnit* previous = m_Shadowed.Get())
		previous->SetTracked(false);
	m_Shadowed.Clear();
	CProvince* location = unit->GetLocationProvince();
	const CCountry* country = unit->GetOwner().IsNull() ? nullptr : unit->GetOwner().GetCountry();
	if (location == nullptr || country == nullptr)
		return false;
	CUnit* found = nullptr;
	for (CUnit* other : location->GetUnits())
	{
		// The engagement test stands last because it may draw from the game random: fleets ruled
		// out by owner, faction or agreement must not use up draws. IsTargetInRange asks about the
		// patrol's own target, so its answer does not depend on the other fleet.
		if (other == nullptr || other == unit || !other->IsNavy() || other->GetOwner() == unit->GetOwner() ||
		    !IsTargetInRange() || SameFaction(*country, other->GetOwner()) ||
		    HasFriendlyAgreement(*country, other->GetOwner()) || !NavalEngagement::WillEngage(*unit, *other))
			continue;
		found = other;
		break;
	}
	if (found == nullptr)
		return false;
	m_Shadowed.Set(found);
	found->SetTracked(true);
	// Found again hour after hour, the same fleet brings no second message and no second refresh
	// request.
	if (found->GetId() != before)
	{
		PostPatrolTrack(*unit, *found);
		// Shadowing shows the patrol's country the sea it stands in, from this hour on.
		GetUnitEnvironment().QueueIntelRefresh(location->GetId());
	}
	return true;
}

bool CPatrolOrder::HourlyUpdate()
{
	CUnit* unit = GetUnit();
	if (const std::optional<bool> decided = DecideByBaseAndCombat())
		return *decided;
	// The flag is cleared in port before the repair test, so a fleet that still needs repair is
	// handled by GoToNearestPort and one that does not resumes its patrol in the same hour.
	if (IsReturningToBase() && IsInBaseProvince())
		ClearReturnToBase();
	if (NeedsRepair())
	{
		GoToNearestPort();
		return true;
	}
	Patrol();
	// Asked after Patrol, so an order given there already counts. An hour that is not idle leaves
	// the countdown standing; it is not reset.
	if (!IsIdle(*this))
		return true;
	CountDownToRaid(*unit, m_ConvoyCountdown, RAID_INTERVAL_HOURS);
	return true;
}

CString CPatrolOrder::GetShortDescription() const
{
	CLocalisedText text{CString("ORDER_PATROL_S")};
	text.AddStringArgument(CString("ACTION"), Localise(m_Shadowed.Get() != nullptr ? "PATROL_SHADOW" : "PATROL_SEARCH"));
	return text.Format(CSettings::GetTextSettings());
}

// CConvoyRaid ------------------------------------------------------------------------------------

int CConvoyRaid::GetOrderType() const
{
	return GetOrAddKeywordId("convoy_raid");
}

void CConvoyRaid::Write(CWriter& writer) const
{
	CNavalOrder::Write(writer);
	// Written even when 0, unlike the patrol's countdown.
	writer.WriteInt(GetOrAddKeywordId("attack"), m_ConvoyCountdown);
	if (m_SweepIndex != 0)
		writer.WriteInt(GetOrAddKeywordId("sweep"), m_SweepIndex);
}

void CConvoyRaid::ReadToken(CReader& reader, int key)
{
	if (reader.IsKey(key, "attack"))
		reader.ReadInt(m_ConvoyCountdown);
	else if (reader.IsKey(key, "sweep"))
		reader.ReadInt(m_SweepIndex);
	else
		CNavalOrder::ReadToken(reader, key);
}

bool CConvoyRaid::IsTargetValid() const
{
	return IsSeaTargetValid(*this);
}

void CConvoyRaid::Sweep()
{
	// Unlike the patrol, the raider leaves its base for the target before it sweeps, and sea
	// neighbours are visited without a range test.
	SweepAround(*this, m_SweepIndex, true, false);
}

bool CConvoyRaid::HourlyUpdate()
{
	CUnit* unit = GetUnit();
	if (const std::optional<bool> decided = DecideByBaseAndCombat())
		return *decided;
	if (IsReturningToBase() && IsInBaseProvince())
		ClearReturnToBase();
	if (NeedsRepair())
	{
		GoToNearestPort();
		return true;
	}
	Sweep();
	if (IsIdle(*this))
		CountDownToRaid(*unit, m_ConvoyCountdown, RAID_INTERVAL_HOURS);
	// Equal start and end dates mean a raid without a time limit.
	if (GetStartDate() == GetEndDate())
		return true;
	// The end hour itself is already outside: with an end at hour 1000 the raid goes on at 999 and
	// is over at 1000. Hours spent on repair return earlier, so the limit is not tested in them.
	return Now().GetHourCount() < GetEndDate().GetHourCount();
}

// CNavalInterceptOrder ---------------------------------------------------------------------------

int CNavalInterceptOrder::GetOrderType() const
{
	return GetOrAddKeywordId("intercept");
}

void CNavalInterceptOrder::Write(CWriter& writer) const
{
	CNavalOrder::Write(writer);
	if (m_Pursued.Get() != nullptr)
		writer.WriteId(GetOrAddKeywordId("provinces"), m_Pursued.GetId());
}

void CNavalInterceptOrder::ReadToken(CReader& reader, int key)
{
	if (reader.IsKey(key, "provinces"))
		ReadFleet(reader, m_Pursued);
	else
		CNavalOrder::ReadToken(reader, key);
}

bool CNavalInterceptOrder::IsTargetValid() const
{
	return IsSeaTargetValid(*this);
}

void CNavalInterceptOrder::Start()
{
	// The fleet lies in wait in its base, because HourlyUpdate searches for enemies from there and
	// nowhere else.
	if (!IsInBaseProvince())
		ReturnToBase();
}

bool CNavalInterceptOrder::HourlyUpdate()
{
	CUnit* unit = GetUnit();
	// Waiting, searching and coming home all hang on the base, so without one the mission cannot
	// go on.
	if (unit->GetUnitBase() == nullptr)
		return false;
	// Home again: the interception forgets the fleet it chased (one in port would send it
	// home again every hour) and waits and searches anew.
	if (IsReturningToBase() && IsInBaseProvince())
	{
		ClearReturnToBase();
		m_Pursued.Clear();
	}
	// Neither a battle nor the way home is disturbed. The pursued fleet stays remembered on the
	// way and is dropped on arrival in base.
	if (unit->IsInCombat() || IsReturningToBase())
		return true;
	if (NeedsRepair())
	{
		GoToNearestPort();
		return true;
	}
	// Nothing to chase outside the base: the fleet goes home. The search below is then skipped,
	// and the update ends at the test for a missing pursued fleet.
	if (m_Pursued.Get() == nullptr && !IsInBaseProvince())
		ReturnToBase();
	if (unit->IsRetreating())
	{
		m_Pursued.Clear();
		ReturnToBase();
	}
	if (m_Pursued.Get() == nullptr && IsInBaseProvince())
	{
		// The target zone is searched first and its neighbours after it, in adjacency order. The
		// first fleet found is chased, with no comparison of strength.
		CProvince* target = GetTargetProvince();
		CUnit* found = FindEnemyFleet(target);
		if (found == nullptr && target != nullptr && target->GetTemplate() != nullptr)
			for (const SAdjacency& adjacency : target->GetTemplate()->GetAdjacencies())
			{
				found = FindEnemyFleet(CProvince::FindById(adjacency.province));
				if (found != nullptr)
					break;
			}
		if (found != nullptr)
		{
			m_Pursued.Set(found);
			SailTo(found->GetLocationProvince());
		}
	}
	CUnit* pursued = m_Pursued.Get();
	if (unit->IsInCombat() || pursued == nullptr)
		return true;
	CProvince* where = pursued->GetLocationProvince();
	// A chase beyond the range is broken off, as is one after a fleet without a location.
	if (where == nullptr || !unit->IsInRange(where->GetId(), GetOrderType()))
	{
		ReturnToBase();
		return true;
	}
	// A moving enemy is met at the end of its path, a standing one where it lies. While the
	// interceptor itself is moving it holds its course, so a change of the enemy's route is
	// answered after it has stopped.
	if (pursued->IsMoving() && !unit->IsMoving())
		SailTo(CProvince::FindById(pursued->GetPath().GetTailData()));
	else if (!unit->IsMoving())
	{
		// An enemy in port ends the pursuit.
		if (!ProvinceLand::HasSeaTemplate(where))
			ReturnToBase();
		else
			SailTo(where);
	}
	return true;
}

CString CNavalInterceptOrder::GetShortDescription() const
{
	// The chase takes precedence in the text: a pursued fleet is shown even when a return is also
	// under way.
	const char* state = m_Pursued.Get() != nullptr ? "INTERCEPT_ATTACK"
	                    : IsReturningToBase()       ? "INTERCEPT_RETURN"
	                                                : "INTERCEPT_WAITING";
	CLocalisedText text{CString("ORDER_INTERCEPT_S")};
	text.AddStringArgument(CString("STATE"), Localise(state));
	return text.Format(CSettings::GetTextSettings());
}

// CNavalSortieOrder ------------------------------------------------------------------------------

CNavalSortieOrder::CNavalSortieOrder(CUnit* unit, CProvince* province) : CNavalOrder(unit, province)
{
	if (unit != nullptr)
	{
		// The sortie starts from the base if there is one, otherwise from where the fleet is now.
		CProvince* base = BaseProvinceOf(*unit);
		m_pStart = base != nullptr ? base : unit->GetLocationProvince();
	}
	if (province != nullptr)
		m_Waypoints.push_back(province);
}

int CNavalSortieOrder::GetOrderType() const
{
	return GetOrAddKeywordId("sortie");
}

void CNavalSortieOrder::Write(CWriter& writer) const
{
	CNavalOrder::Write(writer);
	writer.WriteInt(GetOrAddKeywordId("start"), m_pStart != nullptr ? m_pStart->GetId() : 0);
	// One line per waypoint, in sailing order. ReadToken appends them as they come, so the order
	// of the lines is the route.
	for (const CProvince* waypoint : m_Waypoints)
		writer.WriteInt(GetOrAddKeywordId("provinces"), waypoint->GetId());
	writer.WriteInt(GetOrAddKeywordId("current"), m_pCurrent != nullptr ? m_pCurrent->GetId() : 0);
}

void CNavalSortieOrder::ReadToken(CReader& reader, int key)
{
	if (reader.IsKey(key, "provinces"))
	{
		// An unknown province is logged and left out, so the route holds no null entries and Write
		// can use each waypoint directly.
		if (CProvince* waypoint = ReadProvinceId(reader))
			m_Waypoints.push_back(waypoint);
	}
	else if (reader.IsKey(key, "start"))
		m_pStart = ReadProvinceId(reader);
	else if (reader.IsKey(key, "current"))
	{
		int id = 0;
		// 0 is what Write puts down for no current waypoint, so it is accepted without a log line.
		if (reader.ReadInt(id) && id != 0)
		{
			m_pCurrent = CProvince::FindById(id);
			if (m_pCurrent == nullptr)
				LOG_STREAM(LOG_ERROR) << "Unknown naval mission province " << id << " in " << reader.GetFileName()
				                      << ":" << reader.GetLineNumber() << "\n";
		}
	}
	else
		CNavalOrder::ReadToken(reader, key);
}

bool CNavalSortieOrder::IsTargetValid() const
{
	return IsSeaTargetValid(*this);
}

int CNavalSortieOrder::CurrentIndex() const
{
	for (size_t i = 0; i < m_Waypoints.size(); ++i)
		if (m_Waypoints[i] == m_pCurrent)
			return static_cast<int>(i);
	// Reached when the current waypoint is null or not on the route; FollowRoute then begins at
	// the front.
	return -1;
}

void CNavalSortieOrder::AddWaypoint(CProvince* province)
{
	if (province != nullptr)
		m_Waypoints.push_back(province);
	// Lays the whole path again, as the new waypoint moves the end of the route and with it the
	// leg home.
	FollowRoute();
}

void CNavalSortieOrder::FollowRoute()
{
	if (IsReturningToBase() || m_Waypoints.empty())
		return;
	// After this the current waypoint is on the route, so its index is not negative and the cast
	// before the loop holds.
	if (m_pCurrent == nullptr || CurrentIndex() < 0)
		m_pCurrent = m_Waypoints.front();
	CUnit* unit = GetUnit();
	CProvince* location = unit->GetLocationProvince();
	bool first = true;
	// Each leg is appended to the path of the ones before; the first replaces the path.
	auto addLeg = [&](CPathFind& finder, CProvince* from, CProvince* to) {
		CList<int> leg;
		finder.FindPath(unit, from, to, leg);
		if (first)
			StartMovement("Add movement from CNavalSortieOrder::FollowRoute() for ", leg);
		else
			unit->AddMovement(leg, false);
		first = false;
	};
	const int current = CurrentIndex();
	for (size_t i = static_cast<size_t>(current); i < m_Waypoints.size(); ++i)
	{
		CProvince* waypoint = m_Waypoints[i];
		// No leg is needed to the province the fleet is already in, and none is laid to one it
		// cannot enter.
		if (!unit->CanEnterProvince(waypoint) || waypoint == location)
			continue;
		// With waypoints A, B, C, current B and the fleet at X, the legs are X to B and then B to
		// C. Just the leg from the fleet's real position uses the safe path search; later ones run
		// from waypoint to waypoint.
		if (static_cast<int>(i) == current)
		{
			CSafeNavalPathFind finder;
			addLeg(finder, location, waypoint);
		}
		else
		{
			CPathFind finder;
			addLeg(finder, m_Waypoints[i - 1], waypoint);
		}
	}
	CProvince* last = m_Waypoints.back();
	CProvince* base = BaseProvinceOf(*unit);
	// A route that ends without a port gets a last leg home. One that ends at a naval base stops
	// there.
	if (!HasNavalBase(last) && base != nullptr && unit->CanEnterProvince(base) && base != location)
	{
		CPathFind finder;
		addLeg(finder, last, base);
	}
}

bool CNavalSortieOrder::HourlyUpdate()
{
	CUnit* unit = GetUnit();
	if (const std::optional<bool> decided = DecideByBaseAndCombat())
		return *decided;
	// A route without waypoints (a save without "provinces" lines) has nothing to sail.
	if (m_Waypoints.empty())
		return false;
	CProvince* location = unit->GetLocationProvince();
	CProvince* last = m_Waypoints.back();
	// Arrival is tested before repair, so a damaged fleet also finishes its sortie here. Without a
	// port at the end it is sent home first.
	if (location == last)
	{
		if (!HasNavalBase(last))
			ReturnToBase();
		return false;
	}
	if (NeedsRepair())
	{
		GoToNearestPort();
		return true;
	}
	if (m_pCurrent != nullptr && location == m_pCurrent)
	{
		const int index = CurrentIndex();
		if (index >= 0 && static_cast<size_t>(index) + 1 < m_Waypoints.size())
		{
			// Reaching the current waypoint moves the route on by one. When the next is the last
			// and has a naval base, the fleet joins that base while still on its way, so from now
			// on it counts as its own.
			m_pCurrent = m_Waypoints[static_cast<size_t>(index) + 1];
			if (m_pCurrent == last && HasNavalBase(last))
				if (CUnitBase* base = last->GetNavalBaseUnits(); base != nullptr && unit->GetUnitBase() != base)
					unit->JoinBase(base);
		}
	}
	// The strongest fleet in the neighbouring sea zones draws the sortie off its route; of two
	// equally strong ones the first found is kept.
	CUnit* strongest = nullptr;
	if (location != nullptr && location->GetTemplate() != nullptr)
		for (const SAdjacency& adjacency : location->GetTemplate()->GetAdjacencies())
		{
			CProvince* neighbour = CProvince::FindById(adjacency.province);
			if (!ProvinceLand::HasSeaTemplate(neighbour))
				continue;
			CUnit* found = FindEnemyFleet(neighbour);
			if (found != nullptr && (strongest == nullptr || strongest->GetStrength() < found->GetStrength()))
				strongest = found;
		}
	if (strongest != nullptr && strongest->GetLocationProvince() != location)
		SailTo(strongest->GetLocationProvince());
	// A chase leaves the current waypoint as it is, so once the fleet stands still out of combat
	// it takes up the route from there.
	if (!unit->IsMoving() && !unit->IsInCombat())
		FollowRoute();
	return true;
}

// CConvoyEscortOrder -----------------------------------------------------------------------------

CConvoyEscortOrder::CConvoyEscortOrder(CUnit* unit, CProvince* province) : CNavalOrder(unit, province) {}

CConvoyEscortOrder::CConvoyEscortOrder(CUnit* unit, CProvince* province, const CConvoy* convoy)
    : CNavalOrder(unit, province)
{
	if (convoy == nullptr)
		return;
	m_Convoy = convoy->GetId();
	// The convoy is also stored as the order's target, which FindConvoy and ResolveConvoy fall
	// back on when the id kept here leads to nothing.
	SetTarget(m_Convoy);
	if (unit != nullptr)
		FindEscortStretch();
}

int CConvoyEscortOrder::GetOrderType() const
{
	return GetOrAddKeywordId("convoy_escort");
}

void CConvoyEscortOrder::Write(CWriter& writer) const
{
	CNavalOrder::Write(writer);
	// The second "province" line of the block; it must follow the naval fields for ReadToken to
	// take it as the destination.
	writer.WriteInt(GetOrAddKeywordId("province"), m_Destination);
	writer.WriteBool(GetOrAddKeywordId("direction"), m_Direction);
	writer.WriteId(GetOrAddKeywordId("convoy"), m_Convoy);
}

void CConvoyEscortOrder::ReadToken(CReader& reader, int key)
{
	// The order's own "province" (its target) comes first in the block and the
	// destination after the naval fields: both lines share the key.
	if (reader.IsKey(key, "province") && m_ReadPastNavalFields)
	{
		int id = -1;
		if (!reader.ReadInt(id))
			return;
		// -1 means no destination and passes silently. Any other id that names no province is
		// logged and turned into -1, and HourlyUpdate then picks a destination itself.
		if (id != -1 && (id <= 0 || CProvince::FindById(id) == nullptr))
		{
			LOG_STREAM(LOG_ERROR) << "Unknown naval mission province " << id << " in " << reader.GetFileName() << ":"
			                      << reader.GetLineNumber() << "\n";
			id = -1;
		}
		m_Destination = id;
	}
	else if (reader.IsKey(key, "direction"))
		reader.ReadBool(m_Direction);
	else if (reader.IsKey(key, "convoy"))
	{
		CID convoy;
		if (reader.ReadId(convoy))
			m_Convoy = convoy;
	}
	else
	{
		// "other" marks the end of the stretch where "province" still means the target. The line
		// itself is still passed on to be read.
		if (reader.IsKey(key, "other"))
			m_ReadPastNavalFields = true;
		CNavalOrder::ReadToken(reader, key);
	}
}

CConvoy* CConvoyEscortOrder::FindConvoy() const
{
	// The cast yields null if the id now belongs to something other than a convoy, and the target
	// is tried instead.
	if (auto* convoy = m_Convoy.IsNull() ? nullptr : dynamic_cast<CConvoy*>(FindObjectById(m_Convoy)))
		return convoy;
	return GetTarget().IsNull() ? nullptr : dynamic_cast<CConvoy*>(FindObjectById(GetTarget()));
}

CConvoy* CConvoyEscortOrder::ResolveConvoy()
{
	if (auto* convoy = m_Convoy.IsNull() ? nullptr : dynamic_cast<CConvoy*>(FindObjectById(m_Convoy)))
		return convoy;
	// Unlike FindConvoy this stores the fallback, so later calls find the convoy at the first try
	// and Write saves the id in use.
	m_Convoy = GetTarget();
	return FindConvoy();
}

CString CConvoyEscortOrder::FormatWithEnds(const char* key, const CConvoy& convoy) const
{
	CLocalisedText text{CString(key)};
	text.AddStringArgument(CString("START"), SelectableNameOf(convoy.GetStartProvince()));
	text.AddStringArgument(CString("END"), SelectableNameOf(convoy.GetEndProvince()));
	return text.Format(CSettings::GetTextSettings());
}

CString CConvoyEscortOrder::GetName() const
{
	const CConvoy* convoy = FindConvoy();
	return convoy != nullptr ? FormatWithEnds("ORDER_CONVOY_ESCORT_NTYPE", *convoy) : CNavalOrder::GetName();
}

CString CConvoyEscortOrder::GetShortDescription() const
{
	const CConvoy* convoy = FindConvoy();
	return convoy != nullptr ? FormatWithEnds("ORDER_CONVOY_ESCORT_S", *convoy) : Localise("ORDER_CONVOY_ESCORT_S");
}

bool CConvoyEscortOrder::IsTargetValid() const
{
	const CUnit* unit = GetUnit();
	// There is no range test here as in the other missions: the first end was already chosen
	// within range of the base by FindEscortStretch.
	return m_pFirstEnd != nullptr && unit != nullptr && !unit->IsInCombat() && ProvinceLand::HasSeaTemplate(GetTargetProvince());
}

void CConvoyEscortOrder::FindEscortStretch()
{
	const CConvoy* convoy = FindConvoy();
	const CUnit* unit = GetUnit();
	const CProvince* base = BaseProvinceOf(*unit);
	const CMap* map = CMap::GetInstance();
	if (convoy == nullptr || base == nullptr || map == nullptr || unit->GetCombinedDefinition() == nullptr)
		return;
	// Takes the first unbroken run of sea provinces on the convoy's path nearer to the base than
	// the range. With a range of 300 and distances of 350, 280, 200, 290, 320 and 250, the ends
	// are those at 280 and 290; the one at 250 lies after the break and is ignored.
	const CFixedPoint range = unit->GetCombinedDefinition()->GetRange();
	CProvince* first = nullptr;
	CProvince* second = nullptr;
	for (int id : convoy->GetPath())
	{
		CProvince* province = CProvince::FindById(id);
		if (ProvinceLand::HasSeaTemplate(province) && map->GetNavalDistance(base->GetId(), id) < range)
		{
			if (first == nullptr)
				first = province;
			second = province;
		}
		else if (first != nullptr)
			break;
	}
	// If nothing is in range now, the ends found earlier remain.
	if (first != nullptr)
		m_pFirstEnd = first;
	if (second != nullptr)
		m_pSecondEnd = second;
}

void CConvoyEscortOrder::TurnAround()
{
	// The direction flips first and then names the end to sail to: true the first, false the
	// second. Recording the destination is what lets HourlyUpdate notice the arrival and turn the
	// fleet again.
	m_Direction = !m_Direction;
	CProvince* end = m_Direction ? m_pFirstEnd : m_pSecondEnd;
	if (end == nullptr)
		return;
	SailTo(end);
	m_Destination = end->GetId();
}

void CConvoyEscortOrder::Start()
{
	const CConvoy* convoy = ResolveConvoy();
	if (convoy == nullptr || convoy->IsPathTooShort())
		return;
	FindEscortStretch();
	if (m_pFirstEnd != nullptr)
	{
		SailTo(m_pFirstEnd);
		m_Destination = m_pFirstEnd->GetId();
	}
}

bool CConvoyEscortOrder::HourlyUpdate()
{
	CUnit* unit = GetUnit();
	if (const std::optional<bool> decided = DecideByBaseAndCombat())
		return *decided;
	if (ResolveConvoy() == nullptr)
		return false;
	if (IsReturningToBase())
	{
		// On the way home the escort rests; in base the flag is cleared and the escort resumes in
		// the same hour.
		if (!IsInBaseProvince())
			return true;
		ClearReturnToBase();
	}
	if (NeedsRepair())
	{
		GoToNearestPort();
		return true;
	}
	// The ends are not written to the save, so after loading they are searched for here. If the
	// search still leaves one missing, the mission ends.
	if (m_pFirstEnd == nullptr || m_pSecondEnd == nullptr)
	{
		FindEscortStretch();
		if (m_pFirstEnd == nullptr || m_pSecondEnd == nullptr)
			return false;
	}
	const CProvince* location = unit->GetLocationProvince();
	if (location != nullptr && location->GetId() == m_Destination)
		TurnAround();
	else if (!unit->IsMoving())
	{
		// Standing elsewhere (home from repairs or from being sent back): the fleet takes
		// up its escort again, or it would wait there for good.
		CProvince* destination = m_Destination > 0 ? CProvince::FindById(m_Destination) : nullptr;
		if (destination == nullptr)
		{
			destination = m_pFirstEnd;
			m_Destination = destination->GetId();
		}
		SailTo(destination);
	}
	return true;
}

// CNavalTransportOrder ---------------------------------------------------------------------------

int CNavalTransportOrder::GetOrderType() const
{
	return GetOrAddKeywordId("transport");
}

bool CNavalTransportOrder::IsTargetValid() const
{
	const CUnit* unit = GetUnit();
	const CProvince* target = GetTargetProvince();
	// The target must have a naval base, since that is where the armies are put ashore.
	return unit != nullptr && target != nullptr && !unit->IsInCombat() && HasNavalBase(target) && IsTargetInRange() &&
	       unit->IsProvinceAccessible(*target);
}

bool CNavalTransportOrder::HourlyUpdate()
{
	CUnit* unit = GetUnit();
	if (const std::optional<bool> decided = DecideByBaseAndCombat())
		return *decided;
	// Read once, before the flag is cleared and orders are given, so the decisions below rest on
	// the same answer.
	const bool inBase = IsInBaseProvince();
	if (inBase)
		ClearReturnToBase();
	if (IsReturningToBase())
		return true;
	CProvince* target = GetTargetProvince();
	if (target == nullptr || !unit->IsProvinceAccessible(*target))
	{
		if (!inBase)
			ReturnToBase();
		return true;
	}
	if (unit->IsMoving())
		return true;
	CNavy* fleet = unit->AsNavy();
	// True only with a non-null fleet, which is why the unloading below needs no test of its own.
	const bool loaded = fleet != nullptr && !fleet->GetTransportedUnits().IsEmpty();
	// A target that is the base itself unloads there too, rather than keeping the armies
	// aboard for good.
	if (IsAtTarget() && loaded)
		fleet->UnloadAll();
	else if (!inBase)
	{
		// At the target with empty holds the fleet goes home, which is the hour after unloading if
		// nothing is left aboard. Elsewhere outside the base it makes for the target, loaded or
		// not. In base it sails when loaded and otherwise waits for armies.
		if (IsAtTarget())
			ReturnToBase();
		else
			SailTo(target);
	}
	else if (loaded)
		SailTo(target);
	// Neither delivery nor an inaccessible target ends the mission, so the fleet can shuttle again
	// as soon as new armies are aboard.
	return true;
}

// CNavalInvasionOrder ----------------------------------------------------------------------------

namespace
{
bool CarriesUnits(const CUnit& unit)
{
	const CNavy* fleet = unit.AsNavy();
	return fleet != nullptr && !fleet->GetTransportedUnits().IsEmpty();
}
}  // namespace

int CNavalInvasionOrder::GetOrderType() const
{
	return GetOrAddKeywordId("invasion");
}

void CNavalInvasionOrder::Write(CWriter& writer) const
{
	CNavalOrder::Write(writer);
	// "transport" holds the landing zone's province id, the sea zone beside the target.
	if (m_pLandingZone != nullptr)
		writer.WriteInt(GetOrAddKeywordId("transport"), m_pLandingZone->GetId());
}

void CNavalInvasionOrder::ReadToken(CReader& reader, int key)
{
	if (reader.IsKey(key, "transport"))
		m_pLandingZone = ReadProvinceId(reader);
	else
		CNavalOrder::ReadToken(reader, key);
}

bool CNavalInvasionOrder::IsTargetValid() const
{
	const CUnit* unit = GetUnit();
	const CProvince* target = GetTargetProvince();
	// The target must be land, and the fleet must already carry units. IsNavy is tested first
	// because AsNavy is used below without a null test.
	if (unit == nullptr || !unit->IsNavy() || unit->IsInCombat() || target == nullptr || ProvinceLand::HasSeaTemplate(target) ||
	    target->GetTemplate() == nullptr || !IsTargetInRange() || !CarriesUnits(*unit))
		return false;
	// Access is asked for the first carried unit, which stands for the whole load.
	const CUnit* first = unit->AsNavy()->GetTransportedUnits().GetHeadData();
	return first != nullptr && first->IsProvinceAccessible(*target);
}

CProvince* CNavalInvasionOrder::ChooseLandingZone() const
{
	const CUnit* unit = GetUnit();
	const CProvince* target = GetTargetProvince();
	const CMap* map = CMap::GetInstance();
	if (target == nullptr || target->GetTemplate() == nullptr || map == nullptr)
		return nullptr;
	CProvince* best = nullptr;
	CFixedPoint bestDistance;
	for (const SAdjacency& adjacency : target->GetTemplate()->GetAdjacencies())
	{
		CProvince* zone = CProvince::FindById(adjacency.province);
		if (!ProvinceLand::HasSeaTemplate(zone) || !unit->CanEnterProvince(zone))
			continue;
		const CFixedPoint distance = map->GetNavalDistance(target->GetId(), zone->GetId());
		// The nearest zone the fleet may enter wins, and on equal distance the earlier neighbour
		// stays. Without such a zone the result is null.
		if (best == nullptr || distance < bestDistance)
		{
			best = zone;
			bestDistance = distance;
		}
	}
	return best;
}

void CNavalInvasionOrder::Start()
{
	// Chosen once here. The hourly update relies on the stored zone and does not choose again.
	m_pLandingZone = ChooseLandingZone();
}

bool CNavalInvasionOrder::HourlyUpdate()
{
	CUnit* unit = GetUnit();
	if (const std::optional<bool> decided = DecideByBaseAndCombat())
		return *decided;
	if (IsReturningToBase() && IsInBaseProvince())
	{
		// Back in base the invasion is over, whether or not it succeeded.
		ClearReturnToBase();
		return false;
	}
	if (IsReturningToBase() || unit->IsMoving())
		return true;
	CProvince* location = unit->GetLocationProvince();
	if (location != m_pLandingZone || m_pLandingZone == nullptr)
	{
		// Away from the landing zone with nobody aboard there is nothing to land, so the fleet
		// turns back and the mission ends.
		if (!CarriesUnits(*unit))
		{
			ReturnToBase();
			return false;
		}
		if (m_pLandingZone != nullptr)
			SailTo(m_pLandingZone);
		return true;
	}
	if (CarriesUnits(*unit))
		return Land();
	CProvince* target = GetTargetProvince();
	const CCountry* country = unit->GetOwner().IsNull() ? nullptr : unit->GetOwner().GetCountry();
	// The armies are ashore. If the target's controller is no enemy, whether it was taken or peace
	// has come, the fleet is no longer needed.
	if (country == nullptr || target == nullptr || !country->IsEnemy(target->GetController()))
	{
		ReturnToBase();
		return false;
	}
	if (target->HasCombatOfType(LAND_COMBAT))
		return true;
	// A unit retreating from the target into this sea zone needs the fleet to be there, so it
	// waits.
	for (const CUnit* other : target->GetUnits())
		if (other != nullptr && other->IsRetreating() && !other->GetPath().IsEmpty() &&
		    other->GetPath().GetTailData() == location->GetId())
			return true;
	// No fight and nobody coming back: the fleet leaves, but true keeps the mission alive until
	// the test for arrival in base ends it.
	ReturnToBase();
	return true;
}

bool CNavalInvasionOrder::Land()
{
	CUnit* unit = GetUnit();
	CProvince* target = GetTargetProvince();
	CProvince* zone = m_pLandingZone;
	const CCountryTag& owner = unit->GetOwner();
	const CCountry* country = owner.IsNull() ? nullptr : owner.GetCountry();
	if (target == nullptr || target->GetTemplate() == nullptr || country == nullptr)
		return true;
	m_Candidates.clear();
	// Collects other coasts for armies the target does not need: enemy-held land beside both the
	// target and the landing zone, where GetTotalRegimentsWhere gives 0. The zone is not null, as
	// HourlyUpdate has already checked it.
	for (const SAdjacency& adjacency : target->GetTemplate()->GetAdjacencies())
	{
		if (adjacency.type == ADJACENCY_IMPASSABLE)
			continue;
		CProvince* coast = CProvince::FindById(adjacency.province);
		if (!ProvinceLand::HasLandTemplate(coast) ||
		    coast->GetOwnerArea() == nullptr || !country->IsEnemy(coast->GetController()) ||
		    !coast->GetTemplate()->IsAdjacentTo(zone->GetId()) || coast->GetUnits().GetTotalRegimentsWhere(owner) != 0)
			continue;
		m_Candidates.push_back(coast);
	}
	CList<CUnit*>& carried = unit->AsNavy()->GetTransportedUnits();
	int count = 0;
	// Armies sent to the target in earlier hours count towards the force as well, so the split
	// below does not start from nothing each hour.
	for (const CUnit* army : carried)
		if (army != nullptr && !army->GetPath().IsEmpty() && army->GetPath().GetHeadData() == target->GetId())
			++count;
	const int defence = target->GetUnits().GetTotalRegimentsWhere(owner);
	size_t next = 0;
	for (CUnit* army : carried)
	{
		if (army == nullptr || army->IsInCombat())
			continue;
		// One army that is not fit for combat or may not enter the target calls off the landing
		// for the whole fleet and ends the mission.
		if (!army->HasCombatReadySubUnit() || !army->CanEnterProvince(target))
		{
			ReturnToBase();
			return false;
		}
		if (army->IsMoving())
			continue;
		CProvince* destination = target;
		// Both limits must be passed. With a defence of 4 the count must exceed 10 and 8, so 11 is
		// enough; with 10 it must exceed 16 and 20, so 21 is needed. From then on the armies are
		// dealt out to the other coasts in turn, and these no longer raise the count.
		if (!m_Candidates.empty() && count > defence + 6 && count > 2 * defence)
			destination = m_Candidates[next++ % m_Candidates.size()];
		else
			count += army->GetSubUnitCount();
		CProvince* from = army->GetLocationProvince();
		// An army that may enter the target may still be barred from the coast chosen for it; it
		// stays aboard and is looked at again next hour.
		if (from == destination || !army->CanEnterProvince(destination))
			continue;
		CSafeNavalPathFind finder;
		CList<int> path;
		finder.FindPath(army, from, destination, path);
		army->AddMovement(path, true);
	}
	return true;
}
