// Garrisons of the military planner: the weighted list of provinces that need a garrison
// (the plan's objectives, the areas the country's puppets hold, the theatre's own
// provinces), and the moves that share the garrison divisions out over the posts the
// movement step chose, up to the stacking cap of a province.

#include "aimilitary/aiunit.h"
#include "aimilitary/aiunitlandhelpers.h"

#include "ai/aihardcoded.h"
#include "ai/kyvai.h"
#include "country/country.h"
#include "gamestate/currentgamestate.h"
#include "map/ownerarea.h"
#include "map/province.h"
#include "map/provincetemplate.h"
#include "map/theatre.h"
#include "platform/profile.h"
#include "units/unit.h"

#include <algorithm>
#include <cmath>
#include <vector>

using namespace AIUnitLand;

namespace
{
// A theatre province worth less than this is no garrison post.
constexpr float MIN_THEATRE_POST_VALUE = 0.1f;

FrontPosition* NewPost(CProvince* province, float weight)
{
	auto* post = new FrontPosition();
	post->province = province;
	post->weight = weight;
	return post;
}

// Italy leaves the Ethiopian puppet's provinces to their own troops.
bool IsExemptPuppet(const CCountryTag& us, const CCountryTag& puppet)
{
	return AIHardCoded::Is(us, AIHardCoded::TAG_ITA) && AIHardCoded::Is(puppet, AIHardCoded::TAG_ETH);
}

// A garrison post of one recalculation, gathered before the posts are ordered.
struct SGarrisonCandidate
{
	float weight;
	CProvince* province;
};
thread_local std::vector<SGarrisonCandidate> t_GarrisonCandidates;

// What the garrison movement has read of one of its divisions (see ProcessGarrisonMovement).
struct SGarrisonChoice
{
	static constexpr int UNKNOWN = -100;
	// 1 when the planner commands the division and it is free to leave, 0 when not, -1
	// not asked yet.
	int free = -1;
	// Where it stands or is going, whether that province is enemy-held or threatened,
	// and the post there.
	bool targetKnown = false;
	CProvince* target = nullptr;
	bool blocked = false;
	const FrontPosition* there = nullptr;
	int composition = UNKNOWN;
	// Sent to a post in this walk: no later post takes it again (it would only call the
	// move off, or send it on, and the first post would ask for it again the next time).
	bool sent = false;
};
thread_local std::vector<SGarrisonChoice> t_GarrisonChoices;

// A division sent off has a new target: what was read of it is asked again. Whether a
// division is free reads the targets of the divisions in its own province and in the
// provinces next to it, so theirs is asked again too where the division sent off stands.
// Each choice is that of the division at the same index, which stays where it stands
// during the walk.
void ForgetChoicesAround(std::vector<SGarrisonChoice>& choices, const std::vector<CArmy*>& divisions, size_t sent)
{
	choices[sent].free = -1;
	choices[sent].targetKnown = false;
	const CProvince* from = divisions[sent]->GetLocationProvince();
	if (from == nullptr)
		return;
	for (size_t at = 0; at < choices.size(); ++at)
	{
		SGarrisonChoice& choice = choices[at];
		const CProvince* location = choice.free < 0 ? nullptr : divisions[at]->GetLocationProvince();
		if (location == nullptr)
			continue;
		const CProvinceTemplate* place = location->GetTemplate();
		if (location == from || place == nullptr || place->IsAdjacentTo(from->GetId()))
			choice.free = -1;
	}
}

// Makes the first keep posts, in the order of the list kept by InsertByWeight, into
// records at the end of posts.
void KeepGarrisonPosts(CList<FrontPosition*>& posts, std::vector<SGarrisonCandidate>& found, size_t keep)
{
	// In the order that inserting each by weight in turn gives.
	if (!SortAsInsertedDescending(found, [](const SGarrisonCandidate& entry) { return entry.weight; }))
	{
		for (const SGarrisonCandidate& entry : found)
			InsertByWeight(posts, NewPost(entry.province, entry.weight));
		while (static_cast<size_t>(posts.GetSize()) > keep)
		{
			delete posts.GetTailData();
			posts.RemoveTail();
		}
		return;
	}
	const size_t count = std::min(keep, found.size());
	for (size_t at = 0; at < count; ++at)
		posts.AddTail(NewPost(found[at].province, found[at].weight));
}
}  // namespace

void CAIUnit::IndexRecords(const CList<FrontPosition*>& records)
{
	m_MoveIndex.clear();
	for (FrontPosition* record : records)
	{
		if (record->province == nullptr)
			continue;
		const int id = record->province->GetId();
		auto at = std::lower_bound(m_MoveIndex.begin(), m_MoveIndex.end(), id,
		                           [](const std::pair<int, FrontPosition*>& entry, int key) { return entry.first < key; });
		if (at != m_MoveIndex.end() && at->first == id)
			continue;
		m_MoveIndex.insert(at, {id, record});
	}
}

FrontPosition* CAIUnit::FindIndexedRecord(const CProvince* province) const
{
	if (province == nullptr)
		return nullptr;
	const int id = province->GetId();
	auto at = std::lower_bound(m_MoveIndex.begin(), m_MoveIndex.end(), id,
	                           [](const std::pair<int, FrontPosition*>& entry, int key) { return entry.first < key; });
	return at != m_MoveIndex.end() && at->first == id ? at->second : nullptr;
}

void CAIUnit::RecalcGarrisonProvs()
{
	CProfileSample sample("CAIUnit::RecalcGarrisonProvs()");
	DeleteAll(m_GarrisonProvinces);
	const CUnit* hq = GetUnit();
	const CCountry* us = GetCountry();
	if (hq == nullptr || us == nullptr)
		return;
	// The values below ask the same few countries' relations again and again.
	SRelationScope scope(*this);
	// The posts are gathered in the order they are found and ordered once at the end
	// (descending weight, equal weights in the order found), and only the kept ones are
	// made into records.
	std::vector<SGarrisonCandidate>& found = t_GarrisonCandidates;
	found.clear();
	auto add = [&found](CProvince* province, float weight) { found.push_back({weight, province}); };

	// 1. The plan's objectives in friendly hands.
	m_GarrisonSeen.RemoveAll();
	int objectives = 0;
	for (const CObjective& objective : hq->GetPlan().GetObjectives())
	{
		CProvince* province = CProvince::FindById(objective.GetProvince());
		if (province == nullptr || !IsFriendlyHeld(*us, *province))
			continue;
		m_GarrisonSeen.AddTail(province);
		++objectives;
		add(province, GetGarrisonValue(province) + static_cast<float>(objective.GetPriority()));
	}
	// 2.
	m_WeeklyGarrison = true;

	// 3. A theatre's puppet areas and own provinces.
	CTheatre* theatre = IsTheatreAI() ? GetTopUnit() : nullptr;
	if (theatre == nullptr)
	{
		KeepGarrisonPosts(m_GarrisonProvinces, found, found.size());
		return;
	}
	if (!us->IsSubject())
		for (const COwnerArea* area : m_TheatreAreas)
		{
			if (!IsRealArea(area))
				continue;
			const CCountryTag puppetTag = area->GetControllerTag();
			const CCountry* puppet = puppetTag.GetCountry();
			if (puppet == nullptr || puppet == us || !puppet->HasOverlord() || !(puppet->GetOverlord() == us->GetTag()) ||
			    IsExemptPuppet(us->GetTag(), puppetTag))
				continue;
			// Where the puppet's own armies stand or are going, it keeps the guard.
			m_PathEnds.clear();
			for (const CUnit* unit : puppet->GetUnits())
				if (unit != nullptr && unit->IsArmy() && !unit->GetPath().IsEmpty())
					m_PathEnds.push_back(unit->GetPath().GetTailData());
			for (CProvince* province : area->GetProvinces())
			{
				if (province == nullptr || m_GarrisonSeen.Contains(province))
					continue;
				bool guarded = std::find(m_PathEnds.begin(), m_PathEnds.end(), province->GetId()) != m_PathEnds.end();
				for (const CUnit* unit : province->GetUnits())
					guarded = guarded || (unit != nullptr && unit->IsArmy() && unit->GetOwner() == puppetTag);
				if (guarded)
					continue;
				// A province is listed once, also when the theatre lists it again below.
				m_GarrisonSeen.AddTail(province);
				add(province, std::nearbyint(GetGarrisonValue(province)));
			}
		}
	for (CProvince* province : theatre->GetProvinces())
	{
		if (province == nullptr || m_GarrisonSeen.Contains(province))
			continue;
		const float value = GetGarrisonValue(province);
		if (value >= MIN_THEATRE_POST_VALUE)
			add(province, std::nearbyint(value));
	}
	m_GarrisonSeen.RemoveAll();
	// No more posts than the command has divisions to man them, the objectives apart.
	const int keep = std::max(m_Armies.GetSize() - m_HQArmies.GetSize(), objectives);
	KeepGarrisonPosts(m_GarrisonProvinces, found, static_cast<size_t>(std::max(keep, 0)));
}

// What the garrison movement's steps share: the garrison divisions, the posts and the
// garrison's size, and what a division's choice has read of it (see ManGarrisonPost).
struct CAIUnit::SGarrisonMove
{
	const CCountry& us;
	std::vector<CArmy*>& garrisonArmies;
	CList<FrontPosition*>& garrisonList;
	const int garrisonCount;
	std::vector<SGarrisonChoice>& choices;
};

bool CAIUnit::ProcessGarrisonMovement(std::vector<CArmy*>& garrisonArmies, CList<FrontPosition*>& garrisonList,
                                      int garrisonCount)
{
	CProfileSample sample("CAIUnit::ProcessGarrisonMovement()");
	const CCountry* us = GetCountry();
	if (us == nullptr || m_pAI == nullptr || garrisonList.IsEmpty() || garrisonCount <= 0)
		return false;
	bool moved = false;
	CountGarrisonHolders(*us, garrisonArmies, garrisonList);

	// An even share per post, the first posts taking the rest.
	const int armies = static_cast<int>(garrisonArmies.size());
	const int posts = garrisonList.GetSize();
	const int per = armies / posts;
	int rest = armies - per * posts;
	const int cap = GetProvinceDivisionCap();

	// Each post is brought to its limit from the garrison divisions of the same area.
	// What a division's choice reads of it alone, and whether it is free to go (which the
	// AI targets of the divisions beside it and in the provinces next to it decide), are
	// kept for the whole walk: only a division sent off changes its own target, and with
	// it the freedom of the divisions where it stands and next to that.
	std::vector<SGarrisonChoice>& choices = t_GarrisonChoices;
	choices.assign(garrisonArmies.size(), SGarrisonChoice());
	SGarrisonMove move{*us, garrisonArmies, garrisonList, garrisonCount, choices};
	// Every post's limit first (kept in the record's wanted count): a division on its way
	// to a post that is not over its limit counts for that post's need, and no other post
	// of the walk takes it (see PickGarrisonDivision).
	for (FrontPosition* post : garrisonList)
	{
		CProvince* province = post->province;
		post->wanted = 0;
		if (province == nullptr)
			continue;
		int limit = per;
		if (rest > 0)
		{
			++limit;
			--rest;
		}
		if (m_ThreatenedProvinces.Contains(province))
		{
			m_ApproachingEnemies.RemoveAll();
			FindApproachingEnemies(province, m_ApproachingEnemies, us->GetTag(), us->GetTag().GetIndex(), true);
			for (const CUnit* enemy : m_ApproachingEnemies)
				limit += enemy->GetSubUnitCount();
			m_ApproachingEnemies.RemoveAll();
		}
		post->wanted = std::min(limit, cap);
	}
	for (FrontPosition* post : garrisonList)
		if (post->province != nullptr)
			moved = ManGarrisonPost(move, *post, post->wanted, m_ThreatenedProvinces.Contains(post->province)) || moved;
	return moved;
}

// Fresh counters and the index of the posts, and who holds them: the garrison, and in
// the local player's country also the divisions nobody commands (the player's own, which
// are never moved here).
void CAIUnit::CountGarrisonHolders(const CCountry& us, const std::vector<CArmy*>& garrisonArmies,
                                   CList<FrontPosition*>& garrisonList)
{
	for (FrontPosition* post : garrisonList)
	{
		post->assigned = 0;
		post->present = 0;
	}
	IndexRecords(garrisonList);
	m_MoveUnits.RemoveAll();
	for (CArmy* division : garrisonArmies)
		m_MoveUnits.AddTail(division);
	const CCurrentGameState* state = CCurrentGameState::GetInstance();
	if (state != nullptr && state->GetPlayerTag() == us.GetTag())
		for (CUnit* unit : us.GetUnits())
			if (unit != nullptr && IsDivision(*unit) && unit->FindAIAgent() == nullptr)
				m_MoveUnits.AddTail(unit);
	CountPositionOccupancy(m_MoveUnits, garrisonList, true, false);
	m_MoveUnits.RemoveAll();
}

// Whether the planner commands the garrison division and it is free to leave (asked once
// until a division sent off makes it ask again).
bool CAIUnit::IsFreeGarrisonDivision(SGarrisonMove& move, size_t at)
{
	SGarrisonChoice& choice = move.choices[at];
	if (choice.free < 0)
	{
		CArmy* division = move.garrisonArmies[at];
		choice.free = CommandsDivision(*division) && !division->IsEngagedInCombat(false) && !division->IsRetreating() &&
		                      IsArmyAvailable(division, nullptr, false, false)
		                  ? 1
		                  : 0;
	}
	return choice.free == 1;
}

// Where the garrison division stands or is going, whether that is enemy-held or
// threatened, and the post there (read once until the division is sent off).
void CAIUnit::ReadGarrisonTarget(SGarrisonMove& move, size_t at)
{
	SGarrisonChoice& choice = move.choices[at];
	if (!choice.targetKnown)
	{
		CArmy* division = move.garrisonArmies[at];
		choice.target = m_pAI->GetUnitTarget(division);
		if (choice.target == nullptr)
			choice.target = division->GetLocationProvince();
		choice.blocked = choice.target != nullptr &&
		                 (IsEnemyHeld(move.us, *choice.target) || m_ThreatenedProvinces.Contains(choice.target));
		choice.there = choice.target != nullptr ? FindIndexedRecord(choice.target) : nullptr;
		choice.targetKnown = true;
	}
}

// Brings one post up to its limit, the nearest free division of its area at a time; true
// when a division was sent.
bool CAIUnit::ManGarrisonPost(SGarrisonMove& move, FrontPosition& post, int limit, bool threatened)
{
	CProvince* province = post.province;
	const int k = province->IsOwnSupplySource() ? 0 : 1;
	int assigned = post.assigned;
	if (assigned >= limit)
		return false;
	bool moved = false;
	int need = assigned + k;
	while (assigned < limit)
	{
		const float needRatio = static_cast<float>(need) / static_cast<float>(move.garrisonCount);
		const size_t best = PickGarrisonDivision(move, post, k, needRatio, threatened);
		if (best == move.choices.size())
			break;
		CArmy* chosen = move.garrisonArmies[best];
		if (const CProvince* destination = m_pAI->GetUnitTarget(chosen))
		{
			if (FrontPosition* there = FindIndexedRecord(destination))
				--there->assigned;
		}
		else if (FrontPosition* there = FindIndexedRecord(chosen->GetLocationProvince()))
		{
			--there->assigned;
			--there->present;
		}
		m_pAI->MoveUnit(chosen, province->GetId(), CKyvAI::MOVE_CAREFUL, nullptr);
		ForgetChoicesAround(move.choices, move.garrisonArmies, best);
		move.choices[best].sent = true;
		++post.assigned;
		++need;
		++assigned;
		moved = true;
	}
	return moved;
}

// The free division of the post's area (not bound for an enemy-held or threatened
// province, not sent in this walk, not on its way to another post that is not over its
// limit) that reaches the post at the lowest cost; a post's last division stays unless
// that post is over its share, and one leaving a heavier post costs double when its
// composition is of kind 5. A threatened post takes any. The index past the end when none
// can go.
size_t CAIUnit::PickGarrisonDivision(SGarrisonMove& move, const FrontPosition& post, int k, float needRatio,
                                     bool threatened)
{
	CProvince* province = post.province;
	const COwnerArea* area = province->GetOwnerArea();
	size_t best = move.choices.size();
	float bestCost = 10000000.0f;
	for (size_t at = 0; at < move.choices.size(); ++at)
	{
		if (move.choices[at].sent || !IsFreeGarrisonDivision(move, at))
			continue;
		ReadGarrisonTarget(move, at);
		SGarrisonChoice& choice = move.choices[at];
		CProvince* target = choice.target;
		if (target == nullptr || target == province || target->GetOwnerArea() != area || choice.blocked)
			continue;
		CArmy* division = move.garrisonArmies[at];
		// On its way to another post that needs it: it stays bound there.
		if (!threatened && choice.there != nullptr && target != division->GetLocationProvince() &&
		    choice.there->assigned <= choice.there->wanted)
			continue;
		float otherWeight = 0.0f;
		if (!threatened)
			if (const FrontPosition* there = choice.there; there != nullptr && there->weight > 0.0f)
			{
				otherWeight = there->weight;
				const int k2 = otherWeight >= post.weight && k == 1 ? 1 : 0;
				// The last division of a post that is not over its share stays.
				if (static_cast<float>(there->present - k2) / static_cast<float>(move.garrisonCount) <= needRatio &&
				    there->present < 2)
					continue;
			}
		float cost = static_cast<float>(target->GetDistanceTo(*province));
		if (otherWeight > post.weight)
		{
			if (choice.composition == SGarrisonChoice::UNKNOWN)
				choice.composition = division->ClassifyComposition();
			if (choice.composition == 5)
				cost *= 2.0f;
		}
		if (cost < bestCost && division->CanMoveTo(province, true, true))
		{
			bestCost = cost;
			best = at;
		}
	}
	return best;
}
