// The military planner's air pass, first half: damaged groups stay on the ground, groups
// leave bases that enemy armies are about to overrun, idle groups move to the best air
// base of their kind, mixed groups split and small ones join. What is left is given
// missions (aiunitairopsmissions.cpp). Every decision goes out as an order or a command.

#include "aimilitary/aiunit.h"

#include "ai/kyvai.h"
#include "aimilitary/aiunitairopshelpers.h"
#include "commands/transfercommands.h"
#include "defs/valueholders.h"
#include "map/unitbaseprovince.h"
#include "platform/profile.h"
#include "units/unitenvironment.h"

#include <algorithm>
#include <vector>

using namespace AIUnitNaval;
using namespace AIUnitAirOps;
using namespace AirOpsRules;

namespace
{
void AddOnce(std::vector<CAir*>& list, CAir* group)
{
	if (!Contains(list, group))
		list.push_back(group);
}

int WingsAt(const std::vector<std::pair<int, int>>& wings, int province)
{
	for (const auto& [id, count] : wings)
		if (id == province)
			return count;
	return 0;
}

void AddWings(std::vector<std::pair<int, int>>& wings, int province, int count)
{
	if (province <= 0)
		return;
	for (auto& entry : wings)
		if (entry.first == province)
		{
			entry.second += count;
			return;
		}
	wings.emplace_back(province, count);
}

// The wings of every group based at the province's air base.
int WingsBasedAt(const CProvince& province)
{
	const CUnitBaseProvince* base = province.GetAirBaseUnits();
	if (base == nullptr)
		return 0;
	int wings = 0;
	for (const CUnit* unit : base->GetUnits())
		if (unit != nullptr)
			wings += unit->GetSubUnitCount();
	return wings;
}

int32_t AirBaseLevelRaw(const CProvince& province)
{
	const CProvinceBuilding* base = province.GetAirBase();
	return base != nullptr ? base->GetCurrent().GetRaw() : 0;
}

// The id of the next air group this pass asks for: above every unit of the game (the
// shared unit counter, which the create command raises on every machine when it runs)
// by the requests this AI unit already has open in this hour, so that two requests of
// one update never ask for the same number.
CID NextAirGroupId(const CList<CID>& pending)
{
	return CID(CUnit::ID_TYPE, GetSubUnitCounter() + pending.GetSize());
}

float Ratio(const CFixedPoint& value, const CFixedPoint& maximum)
{
	return maximum.GetRaw() > 0 ? static_cast<float>(value.GetRaw()) / static_cast<float>(maximum.GetRaw()) : 1.0f;
}
} // namespace

// What the air pass's steps share: the country, the wing kinds, the plan's settings, the
// order types, whether this is a full pass (an enemy approaching a base makes it one), and
// whether any order went out.
struct CAIUnit::SAirPass
{
	CCountry& country;
	int none;
	int rebaseAir;
	int joinAir;
	int32_t airStance;
	bool reorgAllowed;
	bool atWar;
	bool full;
	const CWingKinds kinds{};
	bool changed = false;
};

bool CAIUnit::ProcessAirUnits(bool full)
{
	CProfileSample profile("CAIUnit::ProcessAirUnits()");
	if (m_AirUnits.IsEmpty())
		return false;
	CCountry* country = GetCountry();
	if (country == nullptr || m_pAI == nullptr)
		return false;
	static const int none = GetOrAddKeywordId("none");
	static const int rebaseAir = GetOrAddKeywordId("rebase_air");
	static const int joinAir = GetOrAddKeywordId("join_air");
	const CUnit* hq = GetUnit();
	SAirPass pass{*country,
	              none,
	              rebaseAir,
	              joinAir,
	              hq != nullptr ? hq->GetPlan().GetAirStance() : CUnitPlan::SEA_AIR_DEFEND,
	              IsComputerRun() || (hq != nullptr && hq->GetPlan().IsHQReorgAllowed()),
	              country->IsAtWar(),
	              full};
	m_AirExcluded.clear();
	m_AirCandidates.clear();
	m_AirWingsAtBase.clear();

	SortAirGroupsByReadiness(pass);
	if (pass.full)
		RebaseAirGroups(pass);
	if ((m_AirRegroup || pass.full) && pass.reorgAllowed)
		ReorganiseAirGroups(pass);
	// Missions wait until the groups are reorganised.
	if (m_AirRegroup && pass.reorgAllowed)
		return true;
	return AssignAirMissions(pass.full, pass.changed);
}

void CAIUnit::CancelAirOrder(SAirPass& pass, CAir* group)
{
	m_pAI->IssueOrder(pass.none, group, group->GetBase(), this);
	pass.changed = true;
}

// Enemy armies step towards the province (they are kept in m_AirApproaching).
bool CAIUnit::IsAirApproached(CProvince* province)
{
	m_AirApproaching.RemoveAll();
	FindApproachingEnemies(province, m_AirApproaching, GetCountryTag(), GetCountryTag().GetIndex(), true);
	return !m_AirApproaching.IsEmpty();
}

// Readiness: groups joining another are set aside, groups at a threatened base stand by
// (and make the pass a full one), worn groups rest at their base, and the rest are the
// candidates for rebasing, reorganisation and missions.
void CAIUnit::SortAirGroupsByReadiness(SAirPass& pass)
{
	// The walk waited on each group's memory (the list's node, its fields, its order, its
	// base, its wings and their types) one miss after another. The groups are kept in
	// order beside the list while it stays as it is (it is made once a day; the pass posts
	// its orders as commands, so it does not change the list), and each group's memory is
	// asked for a few groups ahead, in the stages in which it is read.
	if (m_AirWalkStale || m_AirWalkSize != m_AirUnits.GetSize() || m_AirWalkChanges != m_AirUnits.GetLinkChanges())
	{
		m_AirWalk.clear();
		for (CAir* group : m_AirUnits)
			m_AirWalk.push_back(group);
		m_AirWalkSize = m_AirUnits.GetSize();
		m_AirWalkChanges = m_AirUnits.GetLinkChanges();
		m_AirWalkStale = false;
	}
	const std::vector<CAir*>& groups = m_AirWalk;
	constexpr size_t fieldsAhead = 6;
	constexpr size_t linksAhead = 3;
	constexpr size_t typesAhead = 1;
	const size_t count = groups.size();
	for (size_t index = 0; index < count && index < fieldsAhead; ++index)
		if (groups[index] != nullptr)
			groups[index]->PrefetchAirReadiness();
	for (size_t index = 0; index < count; ++index)
	{
		if (index + fieldsAhead < count && groups[index + fieldsAhead] != nullptr)
			groups[index + fieldsAhead]->PrefetchAirReadiness();
		if (index + linksAhead < count && groups[index + linksAhead] != nullptr)
			groups[index + linksAhead]->PrefetchAirReadinessLinks();
		if (index + typesAhead < count && groups[index + typesAhead] != nullptr)
			groups[index + typesAhead]->PrefetchDailyTypes();
		CAir* group = groups[index];
		if (group == nullptr || group->IsRetreating())
			continue;
		const COrder* order = group->GetOrder();
		if (order != nullptr && order->GetOrderType() == pass.joinAir)
		{
			CUnit* target = OrderTargetUnit(*group);
			if (CAir* partner = target != nullptr ? target->AsAir() : nullptr)
			{
				AddOnce(m_AirExcluded, partner);
				AddOnce(m_AirExcluded, group);
				continue;
			}
			CancelAirOrder(pass, group);
		}
		CProvince* base = Province(group->GetBase());
		if (!pass.atWar || base == nullptr)
		{
			m_AirCandidates.push_back(group);
			continue;
		}
		if (IsAirApproached(base))
		{
			pass.full = true;
			if (HasRealOrder(*group) && RealOrderType(*group) != pass.rebaseAir)
				CancelAirOrder(pass, group);
			m_AirCandidates.push_back(group);
			continue;
		}
		const SWingCounts counts = pass.kinds.Count(*group);
		const SAirThresholds limits = ThresholdsFor(pass.airStance == CUnitPlan::SEA_AIR_ATTACK,
		                                            counts[AirOpsRules::CAG] > 0 || counts[INTERCEPTOR] > 0);
		bool weak = false;
		bool lowOrganisation = false;
		bool critical = false;
		for (const CSubUnit* wing : *group)
		{
			if (wing == nullptr)
				continue;
			const float strength = Ratio(wing->GetStrength(), wing->GetMaxStrength());
			const float organisation = Ratio(wing->GetOrganisation(), wing->GetMaxOrganisation());
			weak = weak || strength < limits.weak;
			lowOrganisation = lowOrganisation || organisation < limits.lowOrganisation;
			critical = critical || strength < limits.critical || organisation < limits.critical;
		}
		if (critical && HasRealOrder(*group))
		{
			CancelAirOrder(pass, group);
			continue;
		}
		if ((lowOrganisation || weak) && !HasRealOrder(*group) && IsAtBaseProvince(*group))
			continue;
		if (m_pAI->HasOwnMoveTarget(group) || group->IsInCombat())
			continue;
		m_AirCandidates.push_back(group);
	}
}

// Rebasing: each candidate (carrier air aside) moves to the cheapest unthreatened base of
// its use, by the base's value, the distance to its parent and how crowded the base is.
void CAIUnit::RebaseAirGroups(SAirPass& pass)
{
	for (CAir* group : m_AirCandidates)
	{
		const SWingCounts counts = pass.kinds.Count(*group);
		if (counts[AirOpsRules::CAG] > 0)
			continue;
		int use = AIRBASE_FIGHTER;
		if (counts[STRATEGIC_BOMBER] > 0 || IsStrategicBomber(StrategicAttackOf(*group)))
			use = AIRBASE_BOMBER;
		else if (counts[NAVAL_BOMBER] > 0)
			use = AIRBASE_NAVAL;
		else if (counts[TRANSPORT_PLANE] > 0)
		{
			if (!m_AirborneArmies.IsEmpty())
				continue;
			use = AIRBASE_TRANSPORT;
		}
		const int wings = group->GetSubUnitCount();
		const int current = group->GetBase();
		const CUnit* parent = group->GetParent();
		const CProvince* parentAt = parent != nullptr && parent->GetCommandLevel() != 0 ? LocationOf(parent) : nullptr;
		float best = 1000000.0f;
		int choice = current;
		for (const CProvinceFloat* candidate : m_AirBaseCandidates[use])
		{
			CProvince* province = candidate != nullptr ? Province(candidate->GetProvinceId()) : nullptr;
			if (province == nullptr || IsAirApproached(province))
				continue;
			float cost = candidate->GetValue();
			if (parentAt != nullptr)
				cost = (cost + static_cast<float>(province->GetDistanceTo(*parentAt))) * 0.5f;
			// A base of level 0 takes no group: no base, or one bombed down.
			bool usable = true;
			if (counts[TRANSPORT_PLANE] == 0)
			{
				const bool sameBase =
				    group->GetUnitBase() != nullptr && group->GetUnitBase() == province->GetAirBaseUnits();
				const int load =
				    WingsAt(m_AirWingsAtBase, province->GetId()) + WingsBasedAt(*province) + (sameBase ? 0 : wings);
				cost = CrowdedBaseCost(cost, load, AirBaseLevelRaw(*province), usable);
			}
			else
				usable = AirBaseLevelRaw(*province) > 0;
			if (usable && cost < best)
			{
				best = cost;
				choice = province->GetId();
			}
		}
		if (choice > 0 && choice != current)
		{
			m_pAI->IssueOrder(pass.rebaseAir, group, choice, this);
			AddWings(m_AirWingsAtBase, choice, wings);
			AddWings(m_AirWingsAtBase, current, -wings);
			AddOnce(m_AirExcluded, group);
			pass.changed = true;
		}
	}
}

// Reorganisation: wings that do not belong split off into groups of their own, and small
// groups join a fitting partner.
void CAIUnit::ReorganiseAirGroups(SAirPass& pass)
{
	m_AirRegroup = false;
	const CKyvDate today = GetUnitEnvironment().GetCurrentDate();
	for (CAir* group : m_AirCandidates)
	{
		if (group->IsInCombat() || !IsAtBaseProvince(*group) || m_pAI->HasOwnMoveTarget(group) ||
		    Contains(m_AirExcluded, group))
			continue;
		SWingCounts counts = pass.kinds.Count(*group);
		if (counts[AirOpsRules::CAG] > 0)
			continue;
		const int wings = counts.Total();
		if (wings > 1 && group->GetBase() > 0)
		{
			const bool nonFighter = wings > counts[INTERCEPTOR] + counts[MULTI_ROLE];
			bool split = false;
			for (const CSubUnit* wing : *group)
			{
				if (wing == nullptr)
					continue;
				const EWing kind = pass.kinds.KindOf(wing->GetDefinition());
				if (!ShouldSplitWing(kind, counts, nonFighter, wing->GetDefinition().GetStrategicAttack().GetRaw()))
					continue;
				const CID id = NextAirGroupId(m_PendingUnitRequests);
				RequestUnit(id, group->GetLocation(), KIND_AIR, group->GetBase());
				Post(std::make_unique<CTransferSubUnitCommand>(id.GetType(), id.GetId(), wing, false));
				--counts[kind];
				split = true;
			}
			if (split)
			{
				AddOnce(m_AirExcluded, group);
				pass.changed = true;
				m_AirRegroup = true;
			}
		}
		if (wings > 2 || IsStrategicBomber(StrategicAttackOf(*group)))
			continue;
		for (CAir* partner : m_AirUnits)
		{
			if (partner == nullptr || partner == group || Contains(m_AirExcluded, partner) ||
			    IsStrategicBomber(StrategicAttackOf(*partner)) || !MayJoin(counts, pass.kinds.Count(*partner)))
				continue;
			m_AirRegroup = true;
			m_pAI->SetOrder({.type = pass.joinAir,
			                 .unit = group,
			                 .province = partner->GetLocation(),
			                 .start = today,
			                 .end = today,
			                 .target = partner->GetId()});
			AddOnce(m_AirExcluded, partner);
			AddOnce(m_AirExcluded, group);
			pass.changed = true;
			break;
		}
	}
}
