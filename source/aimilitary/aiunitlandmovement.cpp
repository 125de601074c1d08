// The movement step of the military planner: how many of its divisions guard the home
// provinces and how many stand at the front, which divisions garrison, and then move
// orders for one kind of division only (front first, else garrison, else reserve).

#include "aimilitary/aiunit.h"
#include "aimilitary/aiunitlandhelpers.h"

#include "ai/aistrategy.h"
#include "ai/kyvai.h"
#include "country/country.h"
#include "map/areagroup.h"
#include "map/ownerarea.h"
#include "map/province.h"
#include "map/theatre.h"
#include "platform/profile.h"
#include "units/hourinputs.h"
#include "units/unit.h"

#include <algorithm>
#include <utility>
#include <vector>

using namespace AIUnitLand;

namespace
{
const CAccessAreaGroup* GroupOf(const CProvince* province)
{
	const COwnerArea* area = province != nullptr ? province->GetOwnerArea() : nullptr;
	return IsRealArea(area) ? area->GetAccessGroup() : nullptr;
}
}  // namespace

bool CAIUnit::IsCommandedHere(const CProvince& province) const
{
	// In a human-played country a garrison post holding a friendly land unit that another
	// planner (or none) commands is that planner's or the player's to keep.
	const CCountry* us = GetCountry();
	if (IsComputerRun() || us == nullptr)
		return true;
	for (const CUnit* unit : province.GetUnits())
	{
		if (unit == nullptr || !unit->IsArmy() || !us->IsFriendlyTo(unit->GetOwner()))
			continue;
		const CAIAgent* agent = unit->GetAIAgent();
		for (const CUnit* link = unit->GetParent(); link != nullptr; link = link->GetParent())
			if (link->GetAIAgent() != nullptr)
				agent = link->GetAIAgent();
		if (agent != this)
			return false;
	}
	return true;
}

bool CAIUnit::ProcessMovement(bool fullUpdate)
{
	(void)fullUpdate;
	CProfileSample sample("CAIUnit::ProcessMovement()");
	if (IsTheatreAI() && GetParent() != nullptr)
		return false;
	const CCountry* us = GetCountry();
	if (us == nullptr)
		return false;
	const CUnit* hq = GetUnit();
	const bool withdraw = hq != nullptr && hq->GetPlan().GetStance() == CUnitPlan::STANCE_WITHDRAW;
	CList<FrontPosition*>& positions = withdraw ? m_FrontPositions : m_OpsAreaWeights;

	// The garrison's divisions, a scratch list kept between calls (an hourly step that
	// allocates nothing once warmed).
	thread_local std::vector<CArmy*> garrisonArmies;
	garrisonArmies.clear();
	CList<FrontPosition*> garrisonList;
	int garrisonCount = 0;
	int frontCount = 0;
	ProcessGarrToFrontRatios(positions, garrisonArmies, garrisonList, garrisonCount, frontCount);

	bool moved = false;
	if (frontCount >= 1 && !positions.IsEmpty())
	{
		// The share of the divisions the front may draw, worked out only for the front
		// movement that reads it (the capital area's border walk is not cheap; the split
		// above changes none of what it reads).
		const int divisions = m_Divisions.GetSize();
		const COwnerArea* capital = us->GetCapitalArea();
		int allowance = us->IsFactionLeader() ? divisions / 2
		                : capital != nullptr && capital->IsValid() && CapitalBordersEnemy(*capital) ? divisions / 5
		                                                                                           : divisions / 3;
		allowance -= m_DivisionsAbroad;
		moved = ProcessFrontMovement(positions, withdraw ? 1 : 0, frontCount, allowance);
	}
	if (garrisonCount > 0 && !moved)
		moved = ProcessGarrisonMovement(garrisonArmies, garrisonList, garrisonCount);
	if (!m_ReserveDivisions.IsEmpty() && !m_ReserveProvinces.IsEmpty() && !moved)
		moved = ProcessReserveMovement();
	m_ForceFullUpdate = false;
	return moved;
}

bool CAIUnit::CapitalBordersEnemy(const COwnerArea& capital)
{
	// The answer reads the area's neighbours and who is at war with whom; the world's
	// revision counts every change of those (an area goes only with a change of owner).
	const uint64_t revision = UnitHourInputs::GetRevision();
	if (&capital != m_CapitalBordersArea || revision != m_CapitalBordersRevision)
	{
		m_CapitalBordersArea = &capital;
		m_CapitalBordersRevision = revision;
		m_CapitalBordersEnemy = capital.BordersEnemy();
	}
	return m_CapitalBordersEnemy;
}

// What the garrison-to-front split's steps share: the divisions that garrison and the
// posts they hold (both filled here), the two counts it answers, and the divisions and
// posts that must garrison whatever the split.
struct CAIUnit::SGarrisonSplit
{
	const CCountry& us;
	CList<FrontPosition*>& positions;
	std::vector<CArmy*>& garrisonArmies;
	CList<FrontPosition*>& garrisonList;
	int& garrisonCount;
	int& frontCount;
	int mustGarrison = 0;
	int mustHold = 0;
};

void CAIUnit::ProcessGarrToFrontRatios(CList<FrontPosition*>& positions, std::vector<CArmy*>& garrisonArmies,
                                       CList<FrontPosition*>& garrisonList, int& garrisonCount, int& frontCount)
{
	CProfileSample sample("CAIUnit::ProcessGarrToFrontRatios()");
	const CCountry* us = GetCountry();
	if (us == nullptr)
		return;
	SGarrisonSplit split{*us, positions, garrisonArmies, garrisonList, garrisonCount, frontCount};
	MarkGarrisonDivisions(split);
	ListGarrisonPosts(split);
	SplitGarrisonAndFront(split);
	AddGarrisonPosts(split);
	for (const auto& [group, quota] : GarrisonQuotas(split))
		if (group != nullptr)
			BalanceGroupGarrison(split, group, quota);
}

// Garrison marks: a garrison brigade always garrisons; a marked division keeps its post
// while it stands on our ground (airborne ones go when there are air transports).
void CAIUnit::MarkGarrisonDivisions(SGarrisonSplit& split)
{
	for (CArmy* division : m_Divisions)
	{
		if (HasBuiltInSubUnitKey(*division, KW_garrison_brigade, "garrison_brigade"))
		{
			division->SetGarrisonMark(true);
			++split.mustGarrison;
			split.garrisonArmies.push_back(division);
		}
		else if (division->IsGarrisonMarked())
		{
			const CProvince* location = division->GetLocationProvince();
			const bool stays = location != nullptr && IsOurs(split.us, *location) &&
			                   !(!m_AirTransports.IsEmpty() && division->ClassifyComposition() == 8);
			if (stays)
				split.garrisonArmies.push_back(division);
			else
				division->SetGarrisonMark(false);
		}
	}
}

// The garrison posts to hold, heaviest first; the heavy ones must be held.
void CAIUnit::ListGarrisonPosts(SGarrisonSplit& split)
{
	for (FrontPosition* post : m_GarrisonProvinces)
	{
		CProvince* province = post->province;
		if (province == nullptr || post->weight < 20.0f || !IsOurs(split.us, *province))
			continue;
		if (!IsCommandedHere(*province))
			continue;
		if (province->GetPoints() < 10 && !province->IsOwnSupplySource() && m_OpsAreaProvinces.Contains(province))
			continue;
		InsertByWeight(split.garrisonList, post);
		if (post->weight >= 50.0f)
			++split.mustHold;
	}
}

// The split: the front takes what the hostile border asks for (within ten divisions a
// position), the garrison at least its posts and forced divisions, the rest by the posts.
void CAIUnit::SplitGarrisonAndFront(SGarrisonSplit& split)
{
	const int total = m_Divisions.GetSize();
	const int frontLimit = 10 * split.positions.GetSize();
	const int forced = split.mustGarrison;
	int& garrisonCount = split.garrisonCount;
	int& frontCount = split.frontCount;
	if (split.positions.IsEmpty())
	{
		garrisonCount = total;
		return;
	}
	if (m_GarrisonProvinces.IsEmpty())
	{
		// No post to hold: only the garrison brigades garrison. A division marked at an
		// earlier count is a front division again, or the front movement, which passes
		// over marked divisions, would leave it where it stands for good.
		std::vector<CArmy*>& marked = split.garrisonArmies;
		for (CArmy* division : marked)
			if (!HasBuiltInSubUnitKey(*division, KW_garrison_brigade, "garrison_brigade"))
				division->SetGarrisonMark(false);
		marked.erase(std::remove_if(marked.begin(), marked.end(),
		                            [](const CArmy* division) { return !division->IsGarrisonMarked(); }),
		             marked.end());
		frontCount = total - forced;
		return;
	}
	const int minGarrison = std::min(std::max(split.garrisonList.GetSize(), forced), total);
	int areaProvinces = 0;
	int hostileUnits = 0;
	CountHostileBorder(split.us, areaProvinces, hostileUnits);
	int e = m_BorderProvinces.GetSize();
	int f = hostileUnits;
	if (m_BordersEnemy)
	{
		e *= 2;
		e = areaProvinces < 7 ? std::max(e, 2 * hostileUnits) : std::max(e, hostileUnits);
		if (e == 0)
			split.mustHold = std::min(split.mustHold, 1);
		f = 2 * hostileUnits;
	}
	const int desiredFront = std::min(std::max(f, e), frontLimit);
	garrisonCount = std::min({m_GarrisonProvinces.GetSize(), total, total - desiredFront});
	if (garrisonCount < minGarrison)
		garrisonCount = std::min(minGarrison, total - e);
	if (garrisonCount < split.mustHold)
		garrisonCount = split.mustHold;
	frontCount = total - garrisonCount;
	if (frontCount > frontLimit)
	{
		garrisonCount += frontCount - frontLimit;
		frontCount = frontLimit;
	}
}

// The border provinces not held by a friend: the provinces of their areas, and the armies
// of other countries than friends standing in them.
void CAIUnit::CountHostileBorder(const CCountry& us, int& areaProvinces, int& hostileUnits) const
{
	// Friendship (access counted) goes by the other country's index alone: it is asked
	// once per index in this call (0 not asked yet, 1 no, 2 yes).
	thread_local std::vector<uint8_t> friendByIndex;
	std::fill(friendByIndex.begin(), friendByIndex.end(), 0);
	auto isFriend = [&](const CCountryTag& tag) {
		const int index = tag.GetIndex();
		if (index < 0)
			return us.IsFriend(tag, true);
		if (static_cast<size_t>(index) >= friendByIndex.size())
			friendByIndex.resize(static_cast<size_t>(index) + 1, 0);
		uint8_t& known = friendByIndex[static_cast<size_t>(index)];
		if (known == 0)
			known = us.IsFriend(tag, true) ? 2 : 1;
		return known == 2;
	};
	for (const CProvince* border : m_BorderProvinces)
	{
		if (border->HasController() && isFriend(border->GetController()))
			continue;
		areaProvinces += AreaSize(*border);
		// Mostly one country's units stand there: its armies count or not as one.
		int armies = 0;
		const int sole = border->GetSoleUnitOwner(armies);
		if (sole == -2)
			continue;
		if (sole >= 0)
		{
			// The owner's tag from the first unit: the one unit read.
			for (const CUnit* unit : border->GetUnits())
				if (unit != nullptr)
				{
					if (!isFriend(unit->GetOwner()))
						hostileUnits += armies;
					break;
				}
			continue;
		}
		for (const CUnit* unit : border->GetUnits())
			if (unit != nullptr && unit->IsArmy() && !isFriend(unit->GetOwner()))
				++hostileUnits;
	}
}

// Enough posts for the garrison count.
void CAIUnit::AddGarrisonPosts(SGarrisonSplit& split)
{
	for (FrontPosition* post : m_GarrisonProvinces)
	{
		if (split.garrisonList.GetSize() >= split.garrisonCount)
			break;
		if (post->province == nullptr || !IsCommandedHere(*post->province) || split.garrisonList.Contains(post))
			continue;
		InsertByWeight(split.garrisonList, post);
	}
}

// The garrison quota of each access group: one a post of the count, the rest in the
// theatre's largest area. A scratch list kept between calls.
const std::vector<std::pair<const CAccessAreaGroup*, int>>& CAIUnit::GarrisonQuotas(const SGarrisonSplit& split)
{
	thread_local std::vector<std::pair<const CAccessAreaGroup*, int>> quotas;
	quotas.clear();
	auto addQuota = [](const CAccessAreaGroup* group, int amount) {
		for (auto& entry : quotas)
			if (entry.first == group)
			{
				entry.second += amount;
				return;
			}
		quotas.emplace_back(group, amount);
	};
	int counted = 0;
	for (const FrontPosition* post : split.garrisonList)
	{
		if (counted++ >= split.garrisonCount)
			break;
		addQuota(GroupOf(post->province), 1);
	}
	if (split.garrisonCount > split.garrisonList.GetSize())
		if (CTheatre* theatre = GetTopUnit())
			if (const COwnerArea* largest = CTheatre::GetLargestArea(theatre->GetAreas()); IsRealArea(largest))
				addQuota(largest->GetAccessGroup(), split.garrisonCount - split.garrisonList.GetSize());
	return quotas;
}

// The division stands in, or is bound for, the access group.
bool CAIUnit::IsInGarrisonGroup(const CArmy* division, const CAccessAreaGroup* group) const
{
	if (GroupOf(division->GetLocationProvince()) == group)
		return true;
	const CProvince* destination = m_pAI != nullptr ? m_pAI->GetUnitTarget(division) : nullptr;
	return destination != nullptr && GroupOf(destination) == group;
}

// Brings the group's garrison to its quota: the least needed leave it, or the best
// candidates join it.
void CAIUnit::BalanceGroupGarrison(SGarrisonSplit& split, const CAccessAreaGroup* group, int quota)
{
	thread_local std::vector<CArmy*> members;
	members.clear();
	for (CArmy* division : split.garrisonArmies)
		if (IsInGarrisonGroup(division, group))
			members.push_back(division);
	while (static_cast<int>(members.size()) > quota)
	{
		CArmy* weakest = nullptr;
		float lowest = 10000000.0f;
		for (CArmy* division : members)
		{
			if (HasBuiltInSubUnitKey(*division, KW_garrison_brigade, "garrison_brigade"))
				continue;
			const CProvince* destination = m_pAI != nullptr ? m_pAI->GetUnitTarget(division) : nullptr;
			const CProvince* place = destination != nullptr ? destination : division->GetLocationProvince();
			float keep = 1.0f;
			for (const FrontPosition* post : split.garrisonList)
				if (post->province == place)
					keep = post->weight;
			if (HasBuiltInSubUnitKey(*division, KW_militia_brigade, "militia_brigade"))
				keep += 1000.0f;
			if (HasBuiltInSubUnitKey(*division, KW_police_brigade, "police_brigade"))
				keep += 500.0f;
			if (keep < lowest)
			{
				lowest = keep;
				weakest = division;
			}
		}
		if (weakest == nullptr)
			break;
		members.erase(std::find(members.begin(), members.end(), weakest));
		split.garrisonArmies.erase(std::find(split.garrisonArmies.begin(), split.garrisonArmies.end(), weakest));
		weakest->SetGarrisonMark(false);
	}
	if (static_cast<int>(members.size()) < quota)
		GarrisonUpToQuota(split, group, members, quota);
}

// The group's garrison grows to its quota from the divisions not marked yet, the highest
// score first.
void CAIUnit::GarrisonUpToQuota(SGarrisonSplit& split, const CAccessAreaGroup* group, std::vector<CArmy*>& members,
                                int quota)
{
	const CCountry& us = split.us;
	const CAIStrategy& strategy = us.GetAIStrategy();
	// Every candidate's score, worked out once for the group: nothing a score reads
	// changes while the group's garrison grows, and a division taken leaves the
	// candidates by its garrison mark. The first of the highest is taken, in the
	// divisions' order.
	thread_local std::vector<std::pair<CArmy*, float>> candidates;
	candidates.clear();
	for (CArmy* division : m_Divisions)
	{
		if (division->IsGarrisonMarked() || division->GetCommandLevel() != 4 || !IsInGarrisonGroup(division, group))
			continue;
		const CProvince* destination = m_pAI != nullptr ? m_pAI->GetUnitTarget(division) : nullptr;
		const CProvince* place = destination != nullptr ? destination : division->GetLocationProvince();
		if (place == nullptr)
			continue;
		const bool nearPreparedWar = ForEachLandNeighbour(*place, [&](const CProvince& neighbour, const SAdjacency&) {
			const CCountryTag& holder = neighbour.GetController();
			return IsRealArea(neighbour.GetOwnerArea()) && neighbour.HasController() && !(holder == us.GetTag()) &&
			       !us.IsEnemy(holder) && strategy.IsPreparingWarWith(holder);
		});
		if (nearPreparedWar)
			continue;
		if (m_BordersEnemy && HasAnyBuiltInSubUnitKey(*division, {{KW_armor_brigade, "armor_brigade"},
		                                                           {KW_light_armor_brigade, "light_armor_brigade"},
		                                                           {KW_heavy_armor_brigade, "heavy_armor_brigade"},
		                                                           {KW_mechanized_brigade, "mechanized_brigade"}}))
			continue;
		if (!m_AirTransports.IsEmpty() && HasBuiltInSubUnitKey(*division, KW_paratrooper_brigade, "paratrooper_brigade"))
			continue;
		const CProvince* location = division->GetLocationProvince();
		float distance = 0.0f;
		if (!m_OpsAreaProvinces.IsEmpty() && location != nullptr)
		{
			int sum = 0;
			for (const CProvince* province : m_OpsAreaProvinces)
				sum += location->GetDistanceTo(*province);
			distance = static_cast<float>(sum) / static_cast<float>(m_OpsAreaProvinces.GetSize()) + 10.0f;
		}
		float score = GetGarrisonScore(division) * 10.0f + distance / 5.0f;
		if (location != nullptr && location->IsFrontProvince(false))
			score *= 0.75f;
		float strength = 0.0f;
		float organisation = 0.0f;
		Ratios(*division, strength, organisation);
		score *= 1.5f - strength;
		candidates.emplace_back(division, score);
	}
	while (static_cast<int>(members.size()) < quota)
	{
		CArmy* best = nullptr;
		float highest = -1000000.0f;
		for (const auto& [division, score] : candidates)
			if (!division->IsGarrisonMarked() && score > highest)
			{
				highest = score;
				best = division;
			}
		if (best == nullptr)
			break;
		members.push_back(best);
		split.garrisonArmies.push_back(best);
		best->SetGarrisonMark(true);
	}
}
