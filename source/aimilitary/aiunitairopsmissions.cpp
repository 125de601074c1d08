// The military planner's air pass, second half: the groups left idle at their bases are
// sorted into roles and given missions. The plan's air stance decides how far it goes:
// preparing gives none, defending gives ground attack over the battles next to the
// operations area and interception over our airspace, attacking adds logistical strikes
// and strategic bombing (or nuclear strikes) behind the enemy lines and strikes against
// enemy fleets at sea or in port.

#include "aimilitary/aiunit.h"

#include "ai/kyvai.h"
#include "aimilitary/aiunitairopshelpers.h"
#include "aimilitary/aiunitairreach.h"
#include "map/map.h"
#include "map/weather.h"
#include "units/unitenvironment.h"

#include <algorithm>

using namespace AIUnitNaval;
using namespace AIUnitAirOps;
using namespace AirOpsRules;

namespace
{
int32_t AirPenaltyRaw(const CProvince& province)
{
	return province.GetWeather().GetAirModifier().GetRaw();
}

int ProvinceSlots()
{
	if (const CCurrentGameState* state = CCurrentGameState::GetInstance(); state && state->GetProvinceSlotCount() > 0)
		return state->GetProvinceSlotCount();
	const CMap* map = CMap::GetInstance();
	return map != nullptr ? map->GetProvinceCount() : 0;
}

bool IsEnemyControlled(const CCountry& us, const CProvince& province)
{
	return province.HasController() && us.IsEnemy(province.GetController());
}

// Some land unit stands in combat in the province, not as a bombing.
bool HasLandBattle(const CProvince& province)
{
	for (const CUnit* unit : province.GetUnits())
		if (unit != nullptr && unit->IsArmy() && unit->IsInCombat() && unit->GetBombing() == nullptr)
			return true;
	return false;
}

// The group reaches the province from where it stands.
bool Reaches(const CUnit& group, const CProvince& from, int province)
{
	return IsInRangeSquared(from.GetSquaredDistanceToId(province), RangeOf(group));
}

// The map's province centres bucketed by position, built again whenever the map, its
// geometry or the province slots change. Null without a map or when the grid cannot be
// used (the sweep then walks every province).
const CAirReachGrid* ReachGrid(const CMap* map, int slots)
{
	static CAirReachGrid grid;
	static const CMap* builtFor = nullptr;
	static uint64_t builtSerial = 0;
	static int builtSlots = -1;
	if (map == nullptr)
		return nullptr;
	const uint64_t serial = CMap::GetGeometrySerial();
	if (map != builtFor || serial != builtSerial || slots != builtSlots)
	{
		grid.Build(slots, map->GetWidth(), [&](int id, SPixel& centre) {
			const CProvinceTemplate* provinceTemplate = map->FindTemplate(id);
			if (provinceTemplate == nullptr)
				return false;
			centre = provinceTemplate->GetCenter();
			return true;
		});
		builtFor = map;
		builtSerial = serial;
		builtSlots = slots;
	}
	return grid.IsUsable() ? &grid : nullptr;
}

// The pixel distance on each axis beyond which no province lies within the range: a
// squared distance of 16 (dx * dx + dy * dy) below the square of range / 1000 + 1 needs
// 4 |dx| and 4 |dy| below range / 1000 + 1.
int ReachRadius(int32_t rangeRaw)
{
	return rangeRaw / 1000 / 4 + 1;
}

// Which provinces may carry an interception in this pass, each worked out once: a stamp
// per province id, its low bit the answer.
class CInterceptMemo
{
public:
	void Begin(int slots)
	{
		if (m_Stamps.size() < static_cast<size_t>(slots > 0 ? slots : 0))
			m_Stamps.resize(static_cast<size_t>(slots), 0);
		m_Pass += 2;
		if (m_Pass == 0)
		{
			std::fill(m_Stamps.begin(), m_Stamps.end(), 0);
			m_Pass = 2;
		}
	}
	template <class F>
	bool Get(int id, F&& decide)
	{
		uint32_t& stamp = m_Stamps[static_cast<size_t>(id)];
		if ((stamp & ~1u) != m_Pass)
			stamp = m_Pass | (decide() ? 1u : 0u);
		return (stamp & 1u) != 0;
	}

private:
	std::vector<uint32_t> m_Stamps;
	uint32_t m_Pass = 0;
};

// The targets the group reaches whose weather lets it fly, in list order.
void CollectReachable(const CUnit& group, const CProvince& from, const std::vector<int>& targets,
                      std::vector<int>& regions)
{
	regions.clear();
	for (int id : targets)
	{
		const CProvince* province = Province(id);
		if (province != nullptr && AirPenaltyRaw(*province) <= WEATHER_LIMIT && Reaches(group, from, id))
			regions.push_back(id);
	}
}
// The mission types the air pass gives.
struct SAirMissionTypes
{
	int groundAttack;
	int airIntercept;
	int logisticalStrike;
	int strategicBomb;
	int nukeMission;
	int navalStrike;
	int portStrike;
};
} // namespace

// What the mission steps share: the country and its HQ, the mission types, the hour the
// missions are dated by, and whether any order went out.
struct CAIUnit::SAirMissionPass
{
	CCountry& country;
	const CUnit* hq;
	bool atWar;
	SAirMissionTypes types;
	CKyvDate now;
	int hour;
	bool changed;

	// The hours of daylight left at the province.
	int DaylightAt(const CProvince& province) const { return province.GetSunsetHour() - hour; }
};

bool CAIUnit::AssignAirMissions(bool full, bool changed)
{
	// Every mission goes to a group that waits at its base: without one there is nothing
	// to sort or to order.
	if (m_AirCandidates.empty())
		return changed;
	CCountry* country = GetCountry();
	if (country == nullptr || m_pAI == nullptr)
		return changed;
	const bool atWar = country->IsAtWar();
	const CUnit* hq = GetUnit();
	const int32_t airStance = hq != nullptr ? hq->GetPlan().GetAirStance() : CUnitPlan::SEA_AIR_DEFEND;
	if ((!full && !atWar) || airStance == CUnitPlan::SEA_AIR_PREPARE)
		return changed;
	static const int groundAttack = GetOrAddKeywordId("ground_attack");
	static const int airIntercept = GetOrAddKeywordId("air_intercept");
	static const int logisticalStrike = GetOrAddKeywordId("logistical_strike");
	static const int strategicBomb = GetOrAddKeywordId("strategic_bomb");
	static const int nukeMission = GetOrAddKeywordId("nuke_mission");
	static const int navalStrike = GetOrAddKeywordId("naval_strike");
	static const int portStrike = GetOrAddKeywordId("port_strike");
	const CKyvDate now = GetUnitEnvironment().GetCurrentDate();
	SAirMissionPass pass{*country,
	                     hq,
	                     atWar,
	                     {groundAttack, airIntercept, logisticalStrike, strategicBomb, nukeMission, navalStrike,
	                      portStrike},
	                     now,
	                     GetHourOfDay(now.GetHourCount()),
	                     changed};

	SortAirRoles(pass);
	if (!m_AirRoles[ROLE_GROUND].empty())
		OrderGroundAttacks(pass);
	if (atWar && !m_AirRoles[ROLE_INTERCEPTION].empty())
		OrderInterceptions(pass);
	if (airStance != CUnitPlan::SEA_AIR_ATTACK)
		return pass.changed;
	if (!m_AirRoles[ROLE_STRATEGIC].empty())
		OrderStrategicStrikes(pass);
	if (!m_AirRoles[ROLE_NAVAL].empty())
		OrderNavalStrikes(pass);
	return pass.changed;
}

void CAIUnit::OrderAirMission(SAirMissionPass& pass, int type, CAir* group, int target, int hours)
{
	m_pAI->SetOrder({.type = type,
	                 .unit = group,
	                 .province = target,
	                 .provinces = m_AirRegions,
	                 .start = pass.now,
	                 .end = HoursAfter(pass.now, hours)});
	pass.changed = true;
}

// Roles: each group waiting at its base, free and not set aside, takes the role its wings
// fit best (naval strikes up to a quota by the threatened provinces).
void CAIUnit::SortAirRoles(const SAirMissionPass& pass)
{
	const CWingKinds kinds;
	for (std::vector<CAir*>& role : m_AirRoles)
		role.clear();
	int navalQuota = NAVAL_QUOTA_PER_THREAT * m_ThreatenedProvinces.GetSize();
	for (CAir* group : m_AirCandidates)
	{
		if (group->IsInCombat() || !IsAtBaseProvince(*group) || m_pAI->HasOwnMoveTarget(group) ||
		    Contains(m_AirExcluded, group))
			continue;
		const ERole role = ChooseRole(kinds.Count(*group), SeaAttackOf(*group), StrategicAttackOf(*group),
		                              !m_OpsAreaProvinces.IsEmpty(), pass.atWar, navalQuota);
		if (role != ROLE_NONE)
			m_AirRoles[role].push_back(group);
	}
}

// Ground attack over the battles next to the operations area (or over our invasion
// targets), at war or not.
void CAIUnit::OrderGroundAttacks(SAirMissionPass& pass)
{
	const CCountryTag& tag = GetCountryTag();
	const int index = tag.GetIndex();
	const int groundAttack = pass.types.groundAttack;
	m_AirBattleProvinces.clear();
	for (const CProvince* province : m_BorderProvinces)
		if (province != nullptr && province->GetIntelLevel(index) >= 2 && HasLandBattle(*province) &&
		    !Contains(m_AirBattleProvinces, province->GetId()))
			m_AirBattleProvinces.push_back(province->GetId());
	const auto attackers = [&](int province) {
		int count = 0;
		for (const CAir* other : m_AirUnits)
			if (other != nullptr && IsRealOrderOf(*other, groundAttack) && other->GetOrder()->GetProvince() == province)
				++count;
		return count;
	};
	for (CAir* group : m_AirRoles[ROLE_GROUND])
	{
		const CProvince* base = Province(group->GetBase());
		const CProvince* from = LocationOf(group);
		if (base == nullptr || from == nullptr || Contains(m_AirExcluded, group))
			continue;
		const int daylight = pass.DaylightAt(*base);
		if (daylight < MIN_DAYLIGHT_HOURS)
			continue;
		int target = 0;
		if (!m_InvasionTargets.IsEmpty())
		{
			for (const CProvince* province : m_InvasionTargets)
				if (province != nullptr && province->GetUnits().GetTotalRegimentsWhere(tag) >= 1 &&
				    AirPenaltyRaw(*province) <= INVASION_WEATHER_LIMIT && Reaches(*group, *from, province->GetId()))
				{
					target = province->GetId();
					break;
				}
		}
		else
			for (int id : m_AirBattleProvinces)
			{
				const CProvince* province = Province(id);
				if (province != nullptr && AirPenaltyRaw(*province) <= WEATHER_LIMIT &&
				    attackers(id) < MAX_GROUND_ATTACKERS && Reaches(*group, *from, id))
				{
					target = id;
					break;
				}
			}
		if (target == 0)
			continue;
		m_AirRegions.assign(1, target);
		OrderAirMission(pass, groundAttack, group, target, daylight);
		m_AirBattleProvinces.erase(std::find(m_AirBattleProvinces.begin(), m_AirBattleProvinces.end(), target),
		                           m_AirBattleProvinces.end());
	}
}

// Interception over every province we may enter and know, that is not an enemy air base,
// within the group's range, in id order. The grid of province centres gives each group the
// provinces near it; whether a province may carry an interception is worked out once per
// pass, for the provinces some group reaches.
void CAIUnit::OrderInterceptions(SAirMissionPass& pass)
{
	const CCountry& country = pass.country;
	const int index = GetCountryTag().GetIndex();
	const CCurrentGameState* state = CCurrentGameState::GetInstance();
	// The game state's slots straight, when it has them (what FindById reads).
	const CCurrentGameState* slotState = state != nullptr && state->GetProvinceSlotCount() > 0 ? state : nullptr;
	const int slots = ProvinceSlots();
	static CInterceptMemo memo;
	static CProvinceIdSet inReach;
	memo.Begin(slots);
	inReach.Reset(slots);
	const auto interceptable = [&](int id) {
		return memo.Get(id, [&]() {
			const CProvince* province = slotState != nullptr ? slotState->GetProvince(id) : CProvince::FindById(id);
			if (province == nullptr || province->GetIntelLevel(index) < 2 || !country.CanMoveInto(province))
				return false;
			const CProvinceBuilding* airBase = province->GetAirBase();
			return !(airBase != nullptr && airBase->GetMax().GetRaw() / 1000 > 0 && IsEnemyControlled(country, *province));
		});
	};
	const CMap* map = CMap::GetInstance();
	const CAirReachGrid* grid = ReachGrid(map, slots);
	for (CAir* group : m_AirRoles[ROLE_INTERCEPTION])
	{
		const CProvince* from = LocationOf(group);
		if (from == nullptr || Contains(m_AirExcluded, group))
			continue;
		m_AirRegions.clear();
		const int32_t range = RangeOf(*group);
		const SPixel* centre = grid != nullptr ? grid->FindCentre(from->GetId()) : nullptr;
		if (centre == nullptr)
		{
			// Every province in id order.
			for (int id = 1; id < slots; ++id)
				if (interceptable(id) && Reaches(*group, *from, id))
					m_AirRegions.push_back(id);
		}
		else if (range >= 0)
		{
			// The provinces near enough by the grid, tested by the map's own distance and
			// then read back in id order.
			grid->ForEachCandidate(*centre, ReachRadius(range), [&](int id, const SPixel& at) {
				if (IsInRangeSquared(map->GetSquaredPixelDistance(*centre, at), range))
					inReach.Add(id);
			});
			for (int id : grid->GetUnplaced())
				if (Reaches(*group, *from, id))
					inReach.Add(id);
			inReach.Drain([&](int id) {
				if (interceptable(id))
					m_AirRegions.push_back(id);
			});
		}
		if (!m_AirRegions.empty())
			OrderAirMission(pass, pass.types.airIntercept, group, m_AirRegions.front(), INTERCEPT_HOURS);
	}
}

// Strategic bombing targets (cores of their controller only with a nuke in hand), and
// logistical strikes behind the front while we are the weaker side. A group that has
// strategic targets in reach gets only its bombing order.
void CAIUnit::OrderStrategicStrikes(SAirMissionPass& pass)
{
	const CCountry& country = pass.country;
	const bool nuclear = country.GetNukes().GetRaw() >= 1000;
	m_AirStrategicTargets.clear();
	for (const CProvince* province : m_StrategicTargets)
		if (province != nullptr && IsEnemyControlled(country, *province) &&
		    (!nuclear || province->IsCore(province->GetController())))
			m_AirStrategicTargets.push_back(province->GetId());

	const bool logistics = pass.hq != nullptr && pass.hq->GetPlan().GetPowerRatio().GetRaw() < LOGISTICS_POWER_RATIO;
	if (logistics)
	{
		CollectLogisticTargets(country);
		for (CAir* group : m_AirRoles[ROLE_STRATEGIC])
		{
			const CProvince* from = LocationOf(group);
			if (from == nullptr || Contains(m_AirExcluded, group))
				continue;
			CollectReachable(*group, *from, m_AirStrategicTargets, m_AirRegions);
			if (!m_AirRegions.empty())
				continue;
			CollectReachable(*group, *from, m_AirLogisticTargets, m_AirRegions);
			if (!m_AirRegions.empty())
				OrderAirMission(pass, pass.types.logisticalStrike, group, m_AirRegions.front(), STRIKE_HOURS);
		}
	}

	const int mission = nuclear ? pass.types.nukeMission : pass.types.strategicBomb;
	for (CAir* group : m_AirRoles[ROLE_STRATEGIC])
	{
		const CProvince* from = LocationOf(group);
		if (from == nullptr || Contains(m_AirExcluded, group))
			continue;
		CollectReachable(*group, *from, m_AirStrategicTargets, m_AirRegions);
		if (!m_AirRegions.empty())
			OrderAirMission(pass, mission, group, m_AirRegions.front(), STRIKE_HOURS);
	}
}

// The enemy land provinces behind the enemy-held border provinces: off the front, with
// enough infrastructure to be worth a strike.
void CAIUnit::CollectLogisticTargets(const CCountry& country)
{
	m_AirLogisticTargets.clear();
	for (const CProvince* province : m_BorderProvinces)
	{
		if (province == nullptr || !IsEnemyControlled(country, *province) || province->GetTemplate() == nullptr)
			continue;
		for (const SAdjacency& adjacency : province->GetTemplate()->GetAdjacencies())
		{
			if (adjacency.type == ADJACENCY_IMPASSABLE)
				continue;
			const CProvince* neighbour = Province(adjacency.province);
			if (neighbour == nullptr || !ProvinceLand::HasLandTemplate(neighbour) || !IsEnemyControlled(country, *neighbour) ||
			    neighbour->GetMaxInfrastructure().GetRaw() < LOGISTICS_MIN_INFRASTRUCTURE ||
			    neighbour->IsFrontProvince(false) || Contains(m_AirLogisticTargets, neighbour->GetId()))
				continue;
			m_AirLogisticTargets.push_back(neighbour->GetId());
		}
	}
}

// Strikes against the watched enemy fleets, at sea first, else in port.
void CAIUnit::OrderNavalStrikes(SAirMissionPass& pass)
{
	m_AirSeaTargets.clear();
	m_AirPortTargets.clear();
	for (const CID& id : m_FleetWatchList)
	{
		const CUnit* fleet = id.IsNull() ? nullptr : dynamic_cast<CUnit*>(FindObjectById(id));
		const CProvince* at = LocationOf(fleet);
		if (at == nullptr || !pass.country.IsEnemy(fleet->GetOwner()) || AirPenaltyRaw(*at) > WEATHER_LIMIT)
			continue;
		if (ProvinceLand::HasLandTemplate(at))
			m_AirPortTargets.push_back(at->GetId());
		else
		{
			m_AirSeaTargets.push_back(at->GetId());
			if (fleet->IsMoving() && fleet->GetPathHead() > 0)
				m_AirSeaTargets.push_back(fleet->GetPathHead());
		}
	}
	for (CAir* group : m_AirRoles[ROLE_NAVAL])
	{
		const CProvince* base = Province(group->GetBase());
		const CProvince* from = LocationOf(group);
		if (base == nullptr || from == nullptr || Contains(m_AirExcluded, group))
			continue;
		const int daylight = pass.DaylightAt(*base);
		if (daylight < MIN_DAYLIGHT_HOURS)
			continue;
		int mission = pass.types.navalStrike;
		m_AirRegions.clear();
		for (int target : m_AirSeaTargets)
			if (Reaches(*group, *from, target))
				m_AirRegions.push_back(target);
		if (m_AirRegions.empty())
		{
			mission = pass.types.portStrike;
			for (int target : m_AirPortTargets)
				if (Reaches(*group, *from, target))
					m_AirRegions.push_back(target);
		}
		if (!m_AirRegions.empty())
			OrderAirMission(pass, mission, group, m_AirRegions.front(), daylight);
	}
}
