// The military planner's balance of armies between the land masses that concern it: how
// many divisions each owner area wants and has, which armies bound elsewhere are called
// back, which armies walk to a port of the area that lacks divisions and which must wait
// for a ship, and where the HQs follow their divisions. The sea operation that carries the
// waiting armies is run in aiunittransportops.cpp. An army's bound-for port is its saved
// "target": it is written at once (later steps of the same pass read it) and posted, so
// that every machine records it.

#include "aimilitary/aiunit.h"

#include "aimilitary/aiunittransporthelpers.h"
#include "commands/ordercommands.h"
#include "commands/plancommands.h"
#include "gamestate/currentgamestate.h"
#include "map/theatre.h"
#include "platform/profile.h"
#include "units/unitlist.h"

#include <algorithm>

using namespace AIUnitTransport;

namespace
{
// Whether an army may be deployed in an area its country does not control on its own
// account: no unit flag allows that here, so only the areas the planner weighs and the
// country's own areas count.
constexpr bool DEPLOYMENT_ALLOWED = false;

bool IsDivision(const CUnit& unit)
{
	return unit.GetCommandLevel() >= CUnit::LEVEL_DIVISION;
}

bool IsControlledBy(const COwnerArea& area, const CCountryTag& tag)
{
	return area.GetControllerTag() == tag;
}

bool HoldsEnemyNeighbour(const COwnerArea& area, const CCountry& country, const COwnerArea* alsoBordering)
{
	for (const SAreaNeighbour* neighbour : area.GetNeighbours())
	{
		const COwnerArea* other = neighbour != nullptr ? neighbour->area : nullptr;
		if (!IsRealArea(other))
			continue;
		const CCountryTag controller = other->GetControllerTag();
		if (controller.IsNull() || !country.IsEnemy(controller))
			continue;
		if (alsoBordering == nullptr || other->FindNeighbour(alsoBordering) != nullptr)
			return true;
	}
	return false;
}

// Every army below the unit, at any depth.
template <class Visit>
void ForEachLandUnitBelow(const CUnit& unit, const Visit& visit)
{
	for (CUnit* child : unit.GetChildren())
	{
		if (child == nullptr || !child->IsArmy())
			continue;
		visit(*child);
		ForEachLandUnitBelow(*child, visit);
	}
}
} // namespace

CAIUnit::STransportArea* CAIUnit::FindTransportArea(const COwnerArea* area)
{
	if (area == nullptr)
		return nullptr;
	for (STransportArea& entry : m_TransportAreas)
		if (entry.area == area)
			return &entry;
	return nullptr;
}

CAIUnit::STransportArea& CAIUnit::AddTransportArea(COwnerArea* area)
{
	if (STransportArea* entry = FindTransportArea(area))
		return *entry;
	m_TransportAreas.push_back(STransportArea{area, 0, 0, 0});
	return m_TransportAreas.back();
}

void CAIUnit::SetArmyTarget(CArmy* army, int target)
{
	if (army == nullptr)
		return;
	army->SetTarget(target);
	Post(std::make_unique<CSetAIParamCommand>(army, target, army->GetStagingProvince()));
}

bool CAIUnit::ProcessTransportation(bool full)
{
	// The cheap test first, before the profile sample: most hours of a computer-run
	// command have nothing new, and the sample is timed only when the pass works.
	if (!(m_ForcesChanged || full || !IsComputerRun()))
		return false;
	CProfileSample sample("CAIUnit::ProcessTransportation()");
	CUnit* hq = GetUnit();
	CCountry* country = GetCountry();
	if (hq == nullptr || country == nullptr)
		return false;
	m_ForcesChanged = false;
	if (country->GetUnitList().GetTotalTransportCapability() <= 0)
		return false;
	const CCurrentGameState* state = CCurrentGameState::GetInstance();
	const bool localPlayer = state != nullptr && state->GetPlayerTag() == GetCountryTag();

	m_TransportAreas.clear();
	m_ShipList.RemoveAll();
	m_SpareArmies.clear();
	m_ShipWeight = 0;
	m_AtDebark = 0;

	// 1. Areas and needs; 2. stale targets; 3. surplus; 4. classification.
	CollectTransportAreas(localPlayer);
	const CUnitPlan& plan = hq->GetPlan();
	CProvince* embark = Province(plan.GetEmbark());
	CProvince* debark = Province(plan.GetDebark());
	ClearStaleTransportTargets();
	ReleaseSurplusArmies(embark);
	ClassifyTransportArmies(embark, debark);
	// 5.-6. The areas short of divisions draw armies; 7. HQs follow.
	FillAreaDeficits(embark, debark);
	MoveHQsAfterDivisions();

	// 8. The transport base.
	m_TransportWeightNeeded = m_ShipWeight;
	if (m_TransportWeightNeeded < 1)
		m_pTransportBase = nullptr;
	else if (CTheatre* theatre = GetTopUnit())
		m_pTransportBase = ChoosePort(CTheatre::GetLargestArea(theatre->GetAreas()), nullptr);
	else if (COwnerArea* area = AreaOf(LocationOf(hq)); IsRealArea(area))
		m_pTransportBase = ChoosePort(area, nullptr);

	// 9. An operation with one port only, or with no army left for it, is dropped.
	if ((embark == nullptr) != (debark == nullptr) || (debark != nullptr && m_AtDebark < 1))
	{
		if (embark != nullptr || debark != nullptr)
			Post(std::make_unique<CSetPlanTransportStateCommand>(hq, 0, 0));
		embark = nullptr;
		debark = nullptr;
	}

	// 10.-11.
	if (debark == nullptr)
		return StartSeaOperation();
	return RunSeaOperation(embark, debark);
}

void CAIUnit::CollectTransportAreas(bool localPlayer)
{
	CCountry* country = GetCountry();
	CUnit* hq = GetUnit();
	CTheatre* theatre = GetTopUnit();
	const int armies = m_Armies.GetSize();
	const CList<CObjective>& objectives = hq->GetPlan().GetObjectives();
	if (theatre != nullptr)
	{
		const COwnerArea* capitalArea = country->GetCapitalArea();
		for (COwnerArea* area : theatre->GetAreas())
		{
			if (!IsRealArea(area) || FindTransportArea(area) != nullptr)
				continue;
			const bool rear = country->IsAtWar() && !area->BordersEnemy();
			int power = 0;
			CList<const COwnerArea*> visited;
			int need = GetAreaNeed(area, power, visited, rear);
			if (rear && area == capitalArea)
				need /= 2;
			AddTransportArea(area).need = need;
		}
		if (localPlayer)
			for (const CObjective& objective : objectives)
			{
				const CProvince* target = Province(objective.GetProvince());
				if (target == nullptr || !IsRealArea(target->GetOwnerArea()) ||
				    !theatre->GetAllProvinces().Contains(const_cast<CProvince*>(target)))
					continue;
				if (STransportArea* entry = FindTransportArea(target->GetOwnerArea()))
					++entry->objectives;
			}
	}
	else
		for (const CObjective& objective : objectives)
		{
			const CProvince* target = Province(objective.GetProvince());
			COwnerArea* area = AreaOf(target);
			if (!IsRealArea(area))
				continue;
			if (IsControlledBy(*area, GetCountryTag()))
			{
				if (FindTransportArea(area) == nullptr)
					AddTransportArea(area).need += armies;
				continue;
			}
			bool listed = false;
			for (const SAreaNeighbour* neighbour : area->GetNeighbours())
			{
				COwnerArea* other = neighbour != nullptr ? neighbour->area : nullptr;
				if (!IsRealArea(other) || !IsControlledBy(*other, GetCountryTag()) || FindTransportArea(other) != nullptr)
					continue;
				AddTransportArea(other).need += armies;
				listed = true;
			}
			if (!listed)
				AddTransportArea(area).need += armies;
		}

	for (STransportArea& entry : m_TransportAreas)
		entry.have += CountDivisionsForArea(entry.area, nullptr, false);

	// The player's largest area gives up divisions for the objectives elsewhere.
	if (localPlayer && theatre != nullptr)
		if (STransportArea* largest = FindTransportArea(CTheatre::GetLargestArea(theatre->GetAreas())))
		{
			int others = 0;
			for (const STransportArea& entry : m_TransportAreas)
				if (&entry != largest)
					others += entry.objectives;
			while (largest->have - largest->need < others - largest->objectives && largest->need >= 2)
				--largest->need;
		}
}

void CAIUnit::ClearStaleTransportTargets()
{
	for (CArmy* army : m_Armies)
	{
		if (army == nullptr || army->GetTarget() <= 0)
			continue;
		const COwnerArea* area = AreaOf(Province(army->GetTarget()));
		if (!IsRealArea(area) || FindTransportArea(area) != nullptr)
			continue;
		SetArmyTarget(army, 0);
		if (IsDivision(*army))
			if (STransportArea* home = FindTransportArea(DestinationArea(m_pAI, army)))
				++home->have;
	}
}

void CAIUnit::ReleaseSurplusArmies(const CProvince* embark)
{
	const COwnerArea* embarkArea = AreaOf(embark);
	for (STransportArea& surplus : m_TransportAreas)
		while (surplus.need < surplus.have)
		{
			CArmy* farthest = nullptr;
			STransportArea* from = nullptr;
			float best = -10.0f;
			for (CArmy* army : m_Armies)
			{
				if (army == nullptr || army->GetTarget() <= 0 || !IsDivision(*army) || army->IsCarriedByNavy())
					continue;
				const CProvince* target = Province(army->GetTarget());
				if (AreaOf(target) != surplus.area)
					continue;
				COwnerArea* origin = DestinationArea(m_pAI, army);
				if (!IsRealArea(origin))
					continue;
				STransportArea* entry = FindTransportArea(origin);
				if (entry == nullptr && (IsControlledBy(*origin, GetCountryTag()) || DEPLOYMENT_ALLOWED))
					continue;
				if (entry == nullptr || entry->need < 1)
					continue;
				const CProvince* location = LocationOf(army);
				float distance = 10000.0f;
				if (embark == nullptr)
					distance = target != nullptr && location != nullptr ? static_cast<float>(target->GetDistanceTo(*location))
					                                                    : 0.0f;
				else if (origin == embarkArea)
					distance = location != nullptr ? static_cast<float>(embark->GetDistanceTo(*location)) : 0.0f;
				if (distance > best)
				{
					best = distance;
					farthest = army;
					from = entry;
				}
			}
			if (farthest == nullptr)
				break;
			SetArmyTarget(farthest, 0);
			--surplus.have;
			++from->have;
		}
}

void CAIUnit::ClassifyTransportArmies(const CProvince* embark, const CProvince* debark)
{
	const COwnerArea* embarkArea = AreaOf(embark);
	for (CArmy* army : m_Armies)
	{
		if (army == nullptr)
			continue;
		COwnerArea* home = DestinationArea(m_pAI, army);
		if (army->GetTarget() > 0)
		{
			// An army aboard a fleet keeps its target for the voyage (at sea it stands in
			// no area, which the shipping test refuses). An HQ bound for the area of its
			// divisions keeps its target until it gets there: the shipping test refuses
			// HQs, and clearing the target here would have the HQ set it again below at
			// every pass.
			COwnerArea* targetArea = AreaOf(Province(army->GetTarget()));
			bool refused = false;
			if (!army->IsCarriedByNavy())
				refused = IsDivision(*army) ? !NeedsSeaTransport(army, targetArea) : home == targetArea;
			if (refused)
			{
				SetArmyTarget(army, 0);
				if (STransportArea* entry = FindTransportArea(targetArea))
					--entry->have;
				if (STransportArea* entry = FindTransportArea(home))
					++entry->have;
			}
		}
		if (army->GetTarget() > 0)
		{
			m_ShipList.AddTail(army);
			m_ShipWeight += army->GetTransportWeight().GetRaw() / 1000;
			if (debark != nullptr && army->GetTarget() == debark->GetId() && home != nullptr && home == embarkArea)
				++m_AtDebark;
		}
		else if (IsRealArea(home) && FindTransportArea(home) == nullptr &&
		         (IsControlledBy(*home, GetCountryTag()) || DEPLOYMENT_ALLOWED))
			m_SpareArmies.push_back(army);
	}
}

void CAIUnit::FillAreaDeficits(const CProvince* embark, const CProvince* debark)
{
	CCountry* country = GetCountry();
	CTheatre* theatre = GetTopUnit();
	const COwnerArea* largest = theatre != nullptr ? CTheatre::GetLargestArea(theatre->GetAreas()) : nullptr;
	const COwnerArea* embarkArea = AreaOf(embark);
	CUnit* hq = GetUnit();

	// 5. The order of the areas: foreign areas first (the smallest deficit first), then
	// our own by descending deficit, a larger area first among the deficits of the head.
	std::vector<std::pair<int, int>>& foreign = m_ForeignDeficits;
	foreign.clear();
	m_DeficitOrder.clear();
	for (int index = 0; index < static_cast<int>(m_TransportAreas.size()); ++index)
	{
		const STransportArea& entry = m_TransportAreas[static_cast<size_t>(index)];
		const int deficit = entry.need - entry.have;
		std::vector<std::pair<int, int>>& list = IsControlledBy(*entry.area, GetCountryTag()) ? m_DeficitOrder : foreign;
		if (&list == &m_DeficitOrder && !list.empty() && deficit == list.front().second &&
		    entry.area->GetProvinceCount() > m_TransportAreas[static_cast<size_t>(list.front().first)].area->GetProvinceCount())
		{
			list.insert(list.begin(), {index, deficit});
			continue;
		}
		auto place = list.begin();
		while (place != list.end() && place->second >= deficit)
			++place;
		list.insert(place, {index, deficit});
	}
	for (const std::pair<int, int>& record : foreign)
		m_DeficitOrder.insert(m_DeficitOrder.begin(), record);

	// 6. Each area short of divisions draws the best armies without a target.
	for (size_t position = 0; position < m_DeficitOrder.size(); ++position)
	{
		STransportArea& short_ = m_TransportAreas[static_cast<size_t>(m_DeficitOrder[position].first)];
		COwnerArea* area = short_.area;
		int deficit = m_DeficitOrder[position].second;
		const int nextDeficit = position + 1 < m_DeficitOrder.size() ? m_DeficitOrder[position + 1].second : 0;
		const CCountryTag controller = area->GetControllerTag();
		const bool enemy = !controller.IsNull() && country->IsEnemy(controller);
		const bool border = area->BordersEnemy();
		const int spareCount = static_cast<int>(m_SpareArmies.size());
		int offered = 0;
		if (!enemy && spareCount > 0 && deficit < spareCount &&
		    (border || (theatre != nullptr ? area == largest : position == 0)))
			offered = spareCount;
		int wanted = std::max(deficit, offered);
		if (wanted <= 0)
			continue;
		CProvince* port = enemy ? ChooseNavalBase(area, nullptr) : ChoosePlanPort(area);
		if (port == nullptr)
			continue;
		const bool island = area->GetNeighbours().IsEmpty();
		while (wanted >= nextDeficit || (enemy && wanted > 0))
		{
			CArmy* best = nullptr;
			float bestValue = 0.0f;
			bool bestSpare = false;
			for (CArmy* army : m_Armies)
			{
				if (army == nullptr || army->GetTarget() > 0)
					continue;
				CProvince* planned = GetPlannedProvince(army, false);
				COwnerArea* from = AreaOf(planned);
				if (!IsRealArea(from) || !NeedsSeaTransport(army, area))
					continue;
				if (!m_AirTransports.IsEmpty() && m_AirborneArmies.Find(army) != nullptr)
					continue;
				const bool hostileNear = HoldsEnemyNeighbour(*from, *country, nullptr);
				if (hostileNear && HoldsEnemyNeighbour(*from, *country, area))
					continue;
				const STransportArea* origin = FindTransportArea(from);
				const int fromNeed = origin != nullptr ? origin->need : 0;
				const int fromHave = origin != nullptr ? origin->have : 0;
				if (fromNeed >= 1 && fromNeed >= fromHave)
					continue;
				if (army == hq && area != largest && theatre != nullptr)
					continue;
				const bool spare = std::find(m_SpareArmies.begin(), m_SpareArmies.end(), army) != m_SpareArmies.end();
				float value = static_cast<float>(fromHave - fromNeed);
				if (spare)
					value += 10000.0f;
				else if (deficit < 1)
					continue;
				const float garrison = GetGarrisonScore(army);
				if (enemy)
					value += GetAmphibiousScore(army);
				else if (border)
				{
					if (!hostileNear)
						value += 101.0f - garrison;
				}
				else if (hostileNear)
					value += garrison;
				if (island)
					value += 2.0f * garrison;
				if (!IsDivision(*army))
					continue;
				if (CUnit* superior = army->GetParent())
				{
					if (AreaOf(GetPlannedProvince(superior, true)) == area)
						value += 100.0f;
					for (CUnit* sibling : superior->GetChildren())
						if (sibling != nullptr && sibling != army && sibling->IsArmy() &&
						    AreaOf(GetPlannedProvince(sibling, true)) == area)
							value += 50.0f;
				}
				if (hostileNear)
				{
					if (army->IsGarrisonMarked())
						value *= 2.0f;
					else if (m_OpsAreaProvinces.Contains(planned))
						value *= 0.25f;
				}
				if (value > bestValue)
				{
					bestValue = value;
					best = army;
					bestSpare = spare;
				}
			}
			if (best == nullptr)
				break;
			if (bestSpare)
			{
				--offered;
				m_SpareArmies.erase(std::find(m_SpareArmies.begin(), m_SpareArmies.end(), best));
			}
			else
				--deficit;
			wanted = std::max(deficit, offered);
			COwnerArea* from = AreaOf(GetPlannedProvince(best, false));
			SetArmyTarget(best, port->GetId());
			if (best->CanMoveTo(port, true, true))
				m_pAI->MoveUnit(best, port->GetId(), CKyvAI::MOVE_CAREFUL, this);
			else
			{
				m_ShipList.AddTail(best);
				m_ShipWeight += best->GetTransportWeight().GetRaw() / 1000;
			}
			++short_.have;
			if (STransportArea* origin = FindTransportArea(from))
				--origin->have;
			if (port == debark && from != nullptr && from == embarkArea)
				++m_AtDebark;
		}
	}
}

void CAIUnit::MoveHQsAfterDivisions()
{
	for (CArmy* hqArmy : m_HQArmies)
	{
		if (hqArmy == nullptr || hqArmy->GetTarget() > 0 || hqArmy->GetCommandLevel() == CUnit::LEVEL_THEATRE)
			continue;
		COwnerArea* own = AreaOf(GetPlannedProvince(hqArmy, true));
		m_SourceCounts.clear();
		ForEachLandUnitBelow(*hqArmy, [&](CUnit& unit) {
			COwnerArea* area = AreaOf(GetPlannedProvince(&unit, true));
			if (!IsRealArea(area))
				return;
			for (std::pair<COwnerArea*, int>& count : m_SourceCounts)
				if (count.first == area)
				{
					++count.second;
					return;
				}
			m_SourceCounts.emplace_back(area, 1);
		});
		COwnerArea* best = nullptr;
		int bestCount = 0;
		for (const std::pair<COwnerArea*, int>& count : m_SourceCounts)
			if (count.second > bestCount || (count.second == bestCount && count.first == own))
			{
				bestCount = count.second;
				best = count.first;
			}
		if (!IsRealArea(best) || best == own)
			continue;
		if (CProvince* port = ChoosePlanPort(best))
		{
			hqArmy->SetTarget(port->GetId());
			Post(std::make_unique<CSetAIParamCommand>(hqArmy, port->GetId(), 0));
		}
	}
}
