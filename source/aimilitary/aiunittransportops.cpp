// The military planner's sea operation, one at a time: the target port most of the
// waiting armies are bound for is paired with an embark port of the area most of them
// stand in, the armies gather there and board, free transport fleets are called to the
// port until they can carry what waits, and a loaded fleet sails (aiunitnavaltransport.cpp).
// The two ports live in the HQ's plan, so the operation runs on over later passes.

#include "aimilitary/aiunit.h"

#include "aimilitary/aiunittransporthelpers.h"
#include "commands/plancommands.h"

#include <algorithm>

using namespace AIUnitTransport;

namespace
{
constexpr float NO_COST = 1000000.0f;

float Ratio(const CFixedPoint& value)
{
	return static_cast<float>(value.GetRaw()) / 1000.0f;
}
} // namespace

bool CAIUnit::StartSeaOperation()
{
	CUnit* hq = GetUnit();
	if (m_TransportWeightNeeded <= 0 || m_TransportFleets.IsEmpty() || hq == nullptr)
		return false;
	// 1. The score of each target port.
	m_TargetScores.clear();
	for (CUnit* unit : m_ShipList)
	{
		const CArmy* army = unit != nullptr ? unit->AsArmy() : nullptr;
		CProvince* target = army != nullptr ? Province(army->GetTarget()) : nullptr;
		if (target == nullptr)
			continue;
		const STransportArea* home = FindTransportArea(DestinationArea(m_pAI, army));
		int points = 1;
		if (home == nullptr || home->need < 1)
			points = 4;
		if (home != nullptr && home->objectives > 0)
			points += 3;
		if (!(target->GetController() == GetCountryTag()))
			points += 10;
		auto entry = std::find_if(m_TargetScores.begin(), m_TargetScores.end(),
		                          [target](const std::pair<CProvince*, int>& score) { return score.first == target; });
		if (entry == m_TargetScores.end())
			m_TargetScores.emplace_back(target, points);
		else
			entry->second += points;
	}
	m_TriedTargets.clear();
	for (;;)
	{
		// 2. The best target not tried yet.
		CProvince* goal = nullptr;
		int best = 0;
		for (const std::pair<CProvince*, int>& score : m_TargetScores)
			if ((goal == nullptr || score.second > best) &&
			    std::find(m_TriedTargets.begin(), m_TriedTargets.end(), score.first) == m_TriedTargets.end())
			{
				goal = score.first;
				best = score.second;
			}
		if (goal == nullptr)
			return false;
		// 3. The source area with the most armies for it that has an embark port.
		const COwnerArea* goalArea = AreaOf(goal);
		m_SourceCounts.clear();
		for (CUnit* unit : m_ShipList)
		{
			const CArmy* army = unit != nullptr ? unit->AsArmy() : nullptr;
			if (army == nullptr || army->GetTarget() != goal->GetId())
				continue;
			COwnerArea* from = DestinationArea(m_pAI, army);
			if (!IsRealArea(from) || from == goalArea)
				continue;
			auto entry = std::find_if(m_SourceCounts.begin(), m_SourceCounts.end(),
			                          [from](const std::pair<COwnerArea*, int>& count) { return count.first == from; });
			if (entry == m_SourceCounts.end())
				m_SourceCounts.emplace_back(from, 1);
			else
				++entry->second;
		}
		CProvince* embark = nullptr;
		int most = 0;
		for (const std::pair<COwnerArea*, int>& count : m_SourceCounts)
			if (count.second > most)
				if (CProvince* port = ChooseEmbarkPort(count.first, goal, m_ShipList))
				{
					embark = port;
					most = count.second;
				}
		// 4.
		if (embark != nullptr)
		{
			Post(std::make_unique<CSetPlanTransportStateCommand>(hq, embark->GetId(), goal->GetId()));
			return true;
		}
		m_TriedTargets.push_back(goal);
	}
}

bool CAIUnit::RunSeaOperation(CProvince* embark, CProvince* debark)
{
	if (embark == nullptr || debark == nullptr || m_pAI == nullptr)
		return false;
	bool ordered = false;
	const COwnerArea* embarkArea = AreaOf(embark);

	// 1. The armies for the landing gather at the embark port and board there.
	float waiting = 0.0f;
	for (CUnit* unit : m_ShipList)
	{
		CArmy* army = unit != nullptr ? unit->AsArmy() : nullptr;
		if (army == nullptr || army->GetTarget() != debark->GetId() || DestinationArea(m_pAI, army) != embarkArea ||
		    army->IsCarriedByNavy() || army->IsInCombat() || army->IsRetreating())
			continue;
		waiting += Ratio(army->GetTransportWeight());
		if (army->GetLocation() == embark->GetId() || DestinationOrLocation(m_pAI, army) == embark)
			ordered = TryLoadArmy(army) || ordered;
		else
		{
			m_pAI->MoveUnit(army, embark->GetId(), CKyvAI::MOVE_CAREFUL, this);
			ordered = true;
		}
	}

	// 2. What the idle fleets in the port can carry.
	float capacity = 0.0f;
	for (CNavy* fleet : m_TransportFleets)
		if (fleet != nullptr && !HasRealOrder(*fleet) && DestinationOrLocation(m_pAI, fleet) == embark)
			capacity += static_cast<float>(TransportCapabilityOf(*fleet));

	// 3. More fleets are called to the port, the cheapest first, until they can carry
	// what waits there.
	m_OrderedFleets.clear();
	while (waiting > capacity)
	{
		CNavy* cheapest = nullptr;
		float best = NO_COST;
		for (CNavy* fleet : m_TransportFleets)
		{
			const CProvince* location = LocationOf(fleet);
			if (fleet == nullptr || location == nullptr || DestinationOrLocation(m_pAI, fleet) == embark ||
			    (HasRealOrder(*fleet) && IsUnitBusy(*fleet)) ||
			    std::find(m_OrderedFleets.begin(), m_OrderedFleets.end(), fleet) != m_OrderedFleets.end())
				continue;
			const float wear = (1.0f - Ratio(fleet->GetStrengthRatio())) + (1.0f - Ratio(fleet->GetOrganisationRatio()));
			const float cost = (wear * 2.0f + 1.0f) * NavalDistance(*location, *embark);
			if (cost < best)
			{
				best = cost;
				cheapest = fleet;
			}
		}
		if (cheapest == nullptr)
			break;
		m_OrderedFleets.push_back(cheapest);
		m_pAI->MoveUnit(cheapest, embark->GetId(), CKyvAI::MOVE_PLAIN, this);
		capacity += static_cast<float>(TransportCapabilityOf(*cheapest));
		ordered = true;
	}

	// 4. The fleets in the port gather, and a loaded one sails.
	for (CNavy* fleet : m_TransportFleets)
	{
		if (fleet == nullptr || HasRealOrder(*fleet) || fleet->GetLocation() != embark->GetId())
			continue;
		const bool ready = GatherTransportFleets();
		if (!ready)
			ordered = DispatchLoadedNavy(fleet) || ordered;
		ordered = ordered || ready;
		break;
	}
	return ordered;
}
