// The divisions a theatre can spare for an operation in another theatre: only from areas
// holding more divisions than they need, the ones nearest the receiving theatre's front
// first, preferring divisions whose HQ already gives one and leaving those the front
// still needs where they stand.

#include "aimilitary/aiunit.h"

#include "ai/kyvai.h"
#include "aimilitary/aiunitnavalhelpers.h"
#include "map/terrain.h"
#include "map/theatre.h"

#include <algorithm>
#include <cmath>
#include <vector>

using namespace AIUnitNaval;

namespace
{
constexpr int COMPOSITION_AIRBORNE = 8;
constexpr int COMPOSITION_POLICE = 5;
constexpr int MAX_GUARDED_POINTS = 9;
constexpr int32_t MIN_MOBILE_SPEED_RAW = 2000;

const char* const MOBILE_TYPES[] = {"motorized_brigade", "mechanized_brigade", "armor_brigade", "light_armor_brigade",
                                    "heavy_armor_brigade"};

// One matching brigade is enough, so a mixed division with a single motorized_brigade among
// infantry counts as mobile here.
bool HoldsMobileBrigade(const CUnit& unit)
{
	for (const char* key : MOBILE_TYPES)
		if (AIUnitLand::HasSubUnitKey(unit, key))
			return true;
	return false;
}

bool IsMountain(const CProvince& province)
{
	const CTerrain* terrain = province.GetTerrain();
	return terrain != nullptr && terrain->GetName() == "mountain";
}

int Lookup(const std::vector<std::pair<const COwnerArea*, int>>& table, const COwnerArea* area, int absent)
{
	for (const auto& [key, value] : table)
		if (key == area)
			return value;
	return absent;
}
}  // namespace

// maxDistance must not be zero, since it divides. A giving HQ outweighs up to a third of the
// distance scale: at 30 of 100 its division scores 15 * 0.7 = 10.5, ahead of the 10 of another at
// distance 0. The other factors only shrink the result, so that 10.5 in a far area drops to 2.625.
float CAIUnit::ScoreDivisionForOperation(bool hqGave, float distance, float maxDistance, bool farArea,
                                         bool mountainBound, float cover)
{
	float score = hqGave ? 15.0f : 10.0f;
	score *= 1.0f - distance / maxDistance;
	if (farArea)
		score *= 0.25f;
	if (mountainBound)
		score /= 3.0f;
	return score * cover;
}

// Appends at most count divisions to the caller's list and leaves it untouched when the HQ, a
// theatre or the count is missing. Candidates are filtered once, then scored again for each pick.
void CAIUnit::SelectDivisionsForOperation(int count, int largest, bool strip, CTheatre* receiver,
                                          const CFixedPoint& keepShare, CList<CUnit*>& divisions) const
{
	// The country AI passes the count twice; the second is what is left to pick.
	int remaining = largest;
	const bool mobileOnly = strip;
	CUnit* hq = GetUnit();
	const CTheatre* theatre = GetTopUnit();
	if (hq == nullptr || theatre == nullptr || receiver == nullptr || count < 1)
		return;
	CAIUnit& self = const_cast<CAIUnit&>(*this);
	const float needFactor = static_cast<float>(keepShare.GetRaw()) / 1000.0f;

	// 2, 3. What every area of our theatre needs and holds.
	std::vector<std::pair<const COwnerArea*, int>> needs;
	std::vector<std::pair<const COwnerArea*, int>> held;
	CList<const COwnerArea*> visited;
	for (const COwnerArea* area : theatre->GetAreas())
	{
		if (area == nullptr)
			continue;
		int power = 0;
		const int need = self.GetAreaNeed(area, power, visited, true);
		int scaled = static_cast<int>(std::nearbyint(static_cast<float>(need) * needFactor));
		// Rounding must not wipe out a small need: a need of 1 at a share of 0.3 rounds to 0 and
		// is put back to 1.
		if (scaled == 0 && need > 0)
			scaled = 1;
		needs.emplace_back(area, scaled);
		held.emplace_back(area, CountDivisionsForArea(area, nullptr, false));
	}
	// An area missing from the table reads as need 0, so divisions standing outside our theatre's
	// areas pass. Otherwise the holding must exceed the need: 3 held against 3 needed spares none.
	const auto hasSurplus = [&](const COwnerArea* area) {
		const int need = Lookup(needs, area, 0);
		return need <= 0 || Lookup(held, area, 0) > need;
	};

	// 4. The candidates.
	const CCountry* us = GetCountry();
	std::vector<CArmy*> candidates;
	for (CArmy* army : m_Armies)
	{
		if (army == nullptr || army == hq || army->GetCommandLevel() != CUnit::LEVEL_DIVISION ||
		    army->GetSubUnitCount() < 1)
			continue;
		const int composition = army->ClassifyComposition();
		if (composition == COMPOSITION_AIRBORNE)
			continue;
		if (composition == COMPOSITION_POLICE)
		{
			// Police stay where the planned province is unknown, is worth 10 points or more, or is
			// its own supply source.
			const CProvince* planned = self.GetPlannedProvince(army, false);
			if (planned == nullptr || planned->GetPoints() > MAX_GUARDED_POINTS ||
			    planned->GetSupplySource() == planned->GetId())
				continue;
		}
		if (!self.IsArmyAvailable(army, nullptr, false, true))
			continue;
		// A division already aimed at an enemy-held province is left to that task.
		if (const CProvince* aim = Province(army->GetAITargetProvince()))
			if (us != nullptr && AIUnitLand::IsEnemyHeld(*us, *aim))
				continue;
		if (mobileOnly)
		{
			const CSubUnitDefinition* combined = army->GetCombinedDefinition();
			if (combined == nullptr || combined->GetMaximumSpeed().GetRaw() < MIN_MOBILE_SPEED_RAW)
				continue;
		}
		// Later steps dereference LocationOf for every candidate without a test, so this null
		// check must stay ahead of push_back.
		CProvince* at = LocationOf(army);
		if (at == nullptr || m_CutOffProvinces.Find(at) != nullptr || !hasSurplus(at->GetOwnerArea()))
			continue;
		candidates.push_back(army);
	}
	int maxDistance = 0;
	for (const CArmy* army : candidates)
		maxDistance = std::max(maxDistance, receiver->GetFrontDistance(*LocationOf(army)));
	const float maxDist = maxDistance == 0 ? 0.1f : static_cast<float>(maxDistance);

	// The areas of the receiving theatre and the areas next to them.
	const auto nearReceiver = [&](const COwnerArea* area) {
		for (const COwnerArea* own : receiver->GetAreas())
			if (own == area || (own != nullptr && own->FindNeighbour(area) != nullptr))
				return true;
		return false;
	};

	// 5. Picking, the best score first.
	std::vector<CArmy*> picked;
	std::vector<const CUnit*> givingHQs;
	// Scores can't be kept between rounds, because each pick may add an HQ to givingHQs and lift
	// its other divisions from a base of 10 to 15.
	while (static_cast<int>(picked.size()) < count)
	{
		CArmy* best = nullptr;
		float bestScore = 0.0f;
		for (CArmy* army : candidates)
		{
			if (std::find(picked.begin(), picked.end(), army) != picked.end())
				continue;
			const int defenders = self.CountRemainingDefenders(army, nullptr);
			if (defenders < 1)
				continue;
			// 40 remaining defenders scale the score by 0.4; from 100 upward there is no
			// reduction.
			const float cover = defenders < 100 ? static_cast<float>(defenders) / 100.0f : 1.0f;
			if (m_NearHostile && !mobileOnly && HoldsMobileBrigade(*army))
				continue;
			CProvince* at = LocationOf(army);
			// All four conditions must hold; mountain troops with a move target of their own keep
			// their full score.
			const bool mountainBound = AIUnitLand::HasSubUnitKey(*army, "bergsjaeger_brigade") &&
			                           (m_pAI == nullptr || !m_pAI->HasOwnMoveTarget(army)) && IsMountain(*at) &&
			                           m_OpsAreaProvinces.Find(at) != nullptr;
			const COwnerArea* area = at->GetOwnerArea();
			const bool farArea = IsRealArea(area) && !nearReceiver(area);
			const bool hqGave = std::find(givingHQs.begin(), givingHQs.end(), army->GetParent()) != givingHQs.end();
			const float score = ScoreDivisionForOperation(hqGave, static_cast<float>(receiver->GetFrontDistance(*at)),
			                                              maxDist, farArea, mountainBound, cover);
			// The strict test means that a score of 0 is never picked and that the earlier
			// candidate wins a tie.
			if (score > bestScore)
			{
				bestScore = score;
				best = army;
			}
		}
		// Nobody left to score above 0 ends the picking, so the caller may get fewer than count.
		if (best == nullptr)
			break;
		--remaining;
		picked.push_back(best);
		// The planner's own HQ is left out, so divisions directly under it earn no bonus for one
		// another.
		if (const CUnit* parent = best->GetParent(); parent != nullptr && parent != hq)
			givingHQs.push_back(parent);
	}
	(void)remaining;

	// 6. Every unit after its children.
	CList<CUnit*> chosen;
	for (CArmy* army : picked)
		chosen.AddTail(army);
	CList<CUnit*> ordered;
	self.OrderBottomUp(ordered, chosen);
	for (CUnit* unit : ordered)
		divisions.AddTail(unit);
}
