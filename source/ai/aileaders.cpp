// The country AI keeps its forces in order: leaders for leaderless units and promotions
// for the headquarters that need a higher rank, the stances of its plans, the pride of
// its fleet, armies brought home from where they have nothing to do, and the units of a
// country without land handed to its faction partners. Everything is posted as a
// command (PostCommand), so every machine carries out the same changes.

#include "ai/kyvai.h"

#include "ai/aiagent.h"
#include "ai/aiplanner.h"
#include "units/unitplan.h"
#include "commands/leadercommands.h"
#include "commands/plancommands.h"
#include "commands/ordercommands.h"
#include "commands/unitcommands.h"
#include "commands/upgradecommands.h"
#include "core/fixedpoint.h"
#include "country/country.h"
#include "map/areaborder.h"
#include "map/ownerarea.h"
#include "map/province.h"
#include "map/theatre.h"
#include "map/weather.h"
#include "politics/faction.h"
#include "units/leader.h"
#include "units/subunit.h"
#include "technology/subunitdefinitions.h"
#include "units/traits.h"
#include "units/unit.h"

#include <algorithm>
#include <vector>

namespace
{
// A new candidate leader must score this many times the best so far.
constexpr float LEADER_REPLACE_RATIO = 1.25f;
// Below this temperature (and under any weather but a clear sky) a winter expert counts.
constexpr int64_t WINTER_TEMPERATURE_RAW = -5000;
// Softness (raw fixed point) of a mixed force, where combined arms count.
constexpr int64_t COMBINED_ARMS_LOW_RAW = 330;
constexpr int64_t COMBINED_ARMS_HIGH_RAW = 670;
// The composition class of police, garrison and militia armies.
constexpr int COMPOSITION_GARRISON = 5;

float ToFloat(const CFixedPoint& value)
{
	return static_cast<float>(value.GetRaw()) / 1000.0f;
}

// The factor of one trait's effect on the leader's score for the unit.
float TraitFactor(int effect, const CUnit& unit)
{
	switch (effect)
	{
	case TRAIT_SURPRISE_CHANCE:
	case TRAIT_DEFENCE_MODIFIER:
	case TRAIT_OFFENCE_MODIFIER:
	case TRAIT_ENCIRCLEMENT_BONUS:
	case TRAIT_ENVELOPMENT_BONUS: return 1.2f;
	case TRAIT_SUPPLY_CONSUMPTION:
	{
		// The mean supply and fuel need per sub-unit; a unit without sub-units (a bare
		// headquarters) has no need to share out, and the trait leaves the score as it is.
		const int count = unit.GetSubUnitCount();
		if (count <= 0)
			return 1.0f;
		CFixedPoint plainSupplies;
		CFixedPoint plainFuel;
		unit.GetConsumption(plainSupplies, plainFuel, true);
		const float supplies = ToFloat(plainSupplies);
		const float fuel = ToFloat(plainFuel);
		return 0.5f * (supplies / static_cast<float>(count) + fuel / static_cast<float>(count));
	}
	case TRAIT_WINTER_ATTRITION:
	{
		const CProvince* location = unit.GetLocationProvince();
		if (location != nullptr)
		{
			const char* weather = location->GetCurrentWeather();
			const bool cloudy = weather != nullptr && *weather != '\0';
			if (cloudy && location->GetWeather().GetTemperature().GetRaw() < WINTER_TEMPERATURE_RAW)
				return 1.5f;
		}
		return 1.0f;
	}
	case TRAIT_COMBINED_ARMS_BONUS:
	{
		const int64_t softness = unit.GetSoftness().GetRaw();
		return softness >= COMBINED_ARMS_LOW_RAW && softness <= COMBINED_ARMS_HIGH_RAW ? 1.5f : 1.0f;
	}
	case TRAIT_OUT_OF_SUPPLY_MODIFIER: return unit.GetSuppliesRatio().GetRaw() != 1000 ? 1.5f : 1.0f;
	default: return 1.1f;
	}
}

bool AILeadersContains(const std::vector<const CLeader*>& leaders, const CLeader* leader)
{
	return std::find(leaders.begin(), leaders.end(), leader) != leaders.end();
}

// The country's units as they stand now: the commands posted on the way change the list
// only when the session carries them out, but a copy keeps the walk safe either way. The
// copy is read from the units' walk's own array where it stands for the list (a walk over
// the list's nodes waits on each of them); the units themselves are not read here.
std::vector<CUnit*> SnapshotUnits(CCountry& country)
{
	std::vector<CUnit*> units;
	units.reserve(static_cast<size_t>(country.GetUnits().GetSize()));
	country.ForEachOwnUnit([&units](CUnit& unit) { units.push_back(&unit); }, [](const CUnit*) {});
	return units;
}
}  // namespace

float CKyvAI::LeaderScore(const CLeader* leader, const CUnit& unit)
{
	if (leader == nullptr || !leader->IsValid() || !unit.CanBeLedBy(*leader, false))
		return 0.0f;
	float score = 100.0f * static_cast<float>(leader->GetMaxSkill());
	for (const CTrait* trait : leader->GetTraits())
		if (trait != nullptr)
			score *= TraitFactor(trait->GetEffectType(), unit);
	if (unit.IsArmy() && unit.ClassifyComposition() == COMPOSITION_GARRISON)
		score *= 0.5f;
	return score;
}

void CKyvAI::AssignLeaders()
{
	CCountry* country = GetCountry();
	if (country == nullptr)
		return;
	const std::vector<CUnit*> units = SnapshotUnits(*country);
	// 1. Every unit's score of its own leader.
	for (CUnit* unit : units)
		unit->SetAILeaderScore(unit->HasLeader() ? LeaderScore(unit->GetLeader(), *unit) : 0.0f);
	// 2. Leaderless units, in list order, take the best free leader that clearly beats
	// what they have; a leader handed out is not offered again in this run, whatever the
	// session does with the command meanwhile.
	std::vector<const CLeader*> taken;
	for (CUnit* unit : units)
	{
		if (unit->HasLeader())
			continue;
		const CLeader* best = unit->GetLeader();
		float bestScore = unit->GetAILeaderScore();
		for (const CLeader* leader : country->GetLeaders())
		{
			if (leader == nullptr || leader->GetRank() == 0 || leader->GetUnit() != nullptr || AILeadersContains(taken, leader))
				continue;
			const float score = LeaderScore(leader, *unit);
			const float ratio = bestScore > 0.0f ? score / bestScore : score;
			if (ratio >= LEADER_REPLACE_RATIO)
			{
				best = leader;
				bestScore = score;
			}
		}
		if (best != nullptr && best->IsValid() && best != unit->GetLeader())
		{
			PostCommand(std::make_unique<CAssignLeaderCommand>(unit, best, true));
			taken.push_back(best);
		}
	}
	// 3.
	SetLeadersAssigned(true);
}

int CKyvAI::GetRankBelowNeeded(int commandLevel)
{
	switch (commandLevel)
	{
	case CUnit::LEVEL_THEATRE:
	case CUnit::LEVEL_ARMYGROUP: return 3;
	case CUnit::LEVEL_ARMY: return 2;
	case CUnit::LEVEL_CORPS: return 1;
	default: return 0;
	}
}

void CKyvAI::PromoteLeaders()
{
	CCountry* country = GetCountry();
	if (country == nullptr)
		return;
	std::vector<const CLeader*> promoted;
	for (CUnit* unit : SnapshotUnits(*country))
	{
		if (!unit->IsArmy() || unit->HasLeader() || unit->GetCommandLevel() == CUnit::LEVEL_DIVISION)
			continue;
		const int rank = GetRankBelowNeeded(unit->GetCommandLevel());
		if (rank == 0)
			continue;
		for (const CLeader* leader : country->GetLeaders())
		{
			if (leader == nullptr || leader->GetUnit() != nullptr || leader->GetRank() == 0 || !leader->IsLand() ||
			    AILeadersContains(promoted, leader) || leader->GetRank() != rank)
				continue;
			// Not "upper": the rank number goes up by one, to what the unit needs.
			PostCommand(std::make_unique<CPromoteLeaderCommand>(leader, false));
			promoted.push_back(leader);
			break;
		}
	}
}

int CKyvAI::ChooseLandStance(bool atWar, const CFixedPoint& ourPower, const CFixedPoint& theirPower, float coverage,
                             bool outnumbered)
{
	if (!atWar)
		return 1;
	float ratio = theirPower.GetRaw() <= 0 ? 10.0f : ToFloat(ourPower) / ToFloat(theirPower);
	if (outnumbered)
		ratio *= 0.3f;
	const float measure = coverage * ratio;
	if (measure < 0.98f)
		return 2;
	if (measure < 1.98f)
		return 3;
	return 4;
}

void CKyvAI::ChoosePrideOfFleet()
{
	CCountry* country = GetCountry();
	if (country == nullptr)
		return;
	const CSubUnit* winner = nullptr;
	int64_t best = 0;
	bool hasPride = false;
	country->ForEachOwnUnit([&](const CUnit& unit) {
		if (hasPride || !unit.IsNavy())
			return;
		for (const CSubUnit* ship : unit)
		{
			if (ship == nullptr)
				continue;
			// The country has its pride already.
			if (ship->IsPride())
			{
				hasPride = true;
				return;
			}
			const CSubUnitDefinition& definition = ship->GetDefinition();
			if (!definition.CanBePride())
				continue;
			const int64_t value = definition.GetHull().GetRaw() + ship->GetLevelSum();
			if (value > best)
			{
				best = value;
				winner = ship;
			}
		}
	});
	if (!hasPride && winner != nullptr)
		PostCommand(std::make_unique<CMakePrideCommand>(winner));
}

void CKyvAI::SendExpeditionsToAllies()
{
	CCountry* country = GetCountry();
	if (country == nullptr)
		return;
	const CFaction* faction = country->GetFaction();
	if (faction == nullptr || !faction->IsValid())
		return;
	const CCountryTag leader = faction->GetFactionLeader();
	const std::vector<CCountryTag>& members = faction->GetMembers();
	auto isMember = [&](const CCountryTag& tag) {
		return std::any_of(members.begin(), members.end(),
		                   [&](const CCountryTag& member) { return member.GetIndex() == tag.GetIndex(); });
	};
	const CCountryDataBase& countries = CCountryDataBase::GetInstance();
	for (CUnit* unit : SnapshotUnits(*country))
	{
		if (unit->GetCommandLevel() == CUnit::LEVEL_THEATRE)
			continue;
		const CProvince* location = unit->GetLocationProvince();
		const CCountryTag controller = location != nullptr ? location->GetController() : CCountryTag();
		for (const CCountryTag& member : members)
		{
			if (member.IsNull() || member.GetIndex() == m_Tag.GetIndex())
				continue;
			const CCountry* partner = countries.GetCountry(member.GetIndex());
			if (partner == nullptr || partner->IsGovernmentInExile())
				continue;
			bool goes = false;
			if (member.GetIndex() != leader.GetIndex())
				goes = unit->IsArmy() && !controller.IsNull() && controller.GetIndex() == member.GetIndex();
			else
				goes = !(unit->IsArmy() && !controller.IsNull() && controller.GetIndex() != member.GetIndex() &&
				         isMember(controller));
			if (goes)
			{
				PostCommand(std::make_unique<CSendExpeditionCommand>(unit, member));
				break;
			}
		}
	}
}

namespace
{
// An area at the front: a neighbouring area's controller is at war with the area's, or
// either is the rebels'.
bool IsAreaAtFront(const COwnerArea& area)
{
	if (area.BordersEnemy() || area.GetControllerTag().IsRebel())
		return true;
	for (const SAreaNeighbour* neighbour : area.GetNeighbours())
		if (neighbour != nullptr && neighbour->area != nullptr && neighbour->area->GetControllerTag().IsRebel())
			return true;
	return false;
}

// Where the unit is headed: the province the AI last sent it to, else the end of its path;
// null when neither.
const CProvince* HeadedFor(const CUnit& unit)
{
	if (unit.GetAITargetProvince() > 0)
		if (const CProvince* target = CProvince::FindById(unit.GetAITargetProvince()))
			return target;
	return unit.GetPath().IsEmpty() ? nullptr : CProvince::FindById(unit.GetPath().GetTailData());
}

bool IsValidArea(const COwnerArea* area)
{
	return area != nullptr && area->IsValid();
}

// Where a stranded army goes home to: the nearest own province it may walk to (those of
// the capital's area at a quarter of their distance), else the nearest province of a
// friendly area nearby that is not at the front (own ones first), else the nearest naval
// base of its own area; null when none.
CProvince* FindRescueDestination(const CCountry& country, CUnit& unit, const CProvince& location)
{
	CProvince* destination = nullptr;
	float best = 1000000.0f;
	const COwnerArea* capitalArea = country.GetCapitalArea();
	for (const COwnerArea* area : country.GetOwnerAreas())
	{
		if (area == nullptr)
			continue;
		for (CProvince* province : area->GetProvinces())
		{
			if (province == nullptr || !IsValidArea(province->GetOwnerArea()))
				continue;
			float distance = static_cast<float>(province->GetDistanceTo(location));
			if (province->GetOwnerArea() == capitalArea)
				distance *= 0.25f;
			if (distance < best && unit.CanMoveTo(province, true, false))
			{
				destination = province;
				best = distance;
			}
		}
	}
	if (destination != nullptr)
		return destination;
	const COwnerArea* here = location.GetOwnerArea();
	if (IsValidArea(here))
		for (const SAreaNeighbour* neighbour : here->GetNeighbours())
		{
			const COwnerArea* area = neighbour != nullptr ? neighbour->area : nullptr;
			if (!IsValidArea(area) || !country.IsFriendlyTo(area->GetControllerTag()) || IsAreaAtFront(*area))
				continue;
			for (CProvince* province : area->GetProvinces())
			{
				if (province == nullptr)
					continue;
				float distance = static_cast<float>(province->GetDistanceTo(location));
				if (province->GetController().GetIndex() == country.GetTag().GetIndex())
					distance -= 10000.0f;
				if (distance < best)
				{
					destination = province;
					best = distance;
				}
			}
		}
	if (destination != nullptr)
		return destination;
	int nearest = 1000000;
	if (IsValidArea(here))
		for (CProvince* province : here->GetProvinces())
		{
			if (province == nullptr || province->GetNavalBaseLevel() < 1 || !IsValidArea(province->GetOwnerArea()))
				continue;
			const int distance = province->GetDistanceTo(location);
			if (distance < nearest)
			{
				destination = province;
				nearest = distance;
			}
		}
	return destination;
}
}  // namespace

void CKyvAI::RescueStrandedArmies()
{
	CCountry* country = GetCountry();
	if (country == nullptr)
		return;
	const CCountryTag& tag = country->GetTag();
	for (CUnit* unit : SnapshotUnits(*country))
	{
		CProvince* location = unit->GetLocationProvince();
		// 1.
		if (location == nullptr || !unit->IsArmy() || location->GetController().GetIndex() == tag.GetIndex())
			continue;
		// 2. Worth holding, fighting, or aboard.
		const COwnerArea* area = location->GetOwnerArea();
		if (IsAreaWorthSupporting(*country, area, false) || unit->IsInCombat() || unit->IsCarriedByNavy())
			continue;
		// 3. On hostile ground the army is fighting.
		if (IsValidArea(area) && country->IsEnemy(location->GetController()))
			continue;
		// 4. Already heading somewhere useful.
		if (const CProvince* target = HeadedFor(*unit);
		    target != nullptr && target != location && IsValidArea(target->GetOwnerArea()))
		{
			const CCountryTag& controller = target->GetController();
			if (country->IsEnemy(controller) || controller.GetIndex() == tag.GetIndex() ||
			    IsAreaWorthSupporting(*country, target->GetOwnerArea(), false))
				continue;
		}
		// 5. to 8. Home, a friendly area behind the front, a port, or the capital.
		CProvince* destination = FindRescueDestination(*country, *unit, *location);
		if (destination == nullptr)
			destination = country->GetActingCapitalLocation();
		if (destination != nullptr)
			PostCommand(std::make_unique<CMoveCommand>(unit, destination->GetId(), true, true, false));
		else
			// 9. Nowhere to go.
			PostCommand(std::make_unique<CDisbandCommand>(unit));
	}
}

void CKyvAI::UpdatePlanAttributes(bool force)
{
	// 1.
	if (!force && m_StancesSettled)
		return;
	const CCountry* country = GetCountry();
	if (country == nullptr)
		return;
	// 2. The enemies on the fronts, and the agent that faces the least of their industry.
	std::vector<int> enemies;
	const CAIPlanner* least = nullptr;
	int leastThreat = 10000000;
	std::vector<CAIPlanner*> agents;
	for (CAIAgent* entry : m_TopAgents)
	{
		CAIPlanner* agent = entry != nullptr && entry->IsAIUnit() ? static_cast<CAIPlanner*>(entry) : nullptr;
		if (agent == nullptr)
			continue;
		// Nothing at all while an agent still waits for its headquarters.
		if (agent->GetUnit() == nullptr)
			return;
		agents.push_back(agent);
		if (!agent->IsAtWar())
			continue;
		int threat = 0;
		std::vector<int> seen;
		if (const CTheatre* theatre = GetRootTheatre(agent))
			for (const CAreaBorder* front : theatre->GetFronts())
			{
				if (front == nullptr || !front->IsFront())
					continue;
				const CCountryTag& enemy = front->GetLocalEnemy();
				if (enemy.IsNull() || std::find(seen.begin(), seen.end(), enemy.GetIndex()) != seen.end())
					continue;
				seen.push_back(enemy.GetIndex());
				if (std::find(enemies.begin(), enemies.end(), enemy.GetIndex()) == enemies.end())
					enemies.push_back(enemy.GetIndex());
				if (country->IsEnemy(enemy))
					if (const CCountry* other = CCountryDataBase::GetInstance().GetCountry(enemy.GetIndex()))
						threat += other->GetTotalIC();
			}
		if (threat < leastThreat)
		{
			least = agent;
			leastThreat = threat;
		}
	}
	// 3.
	if (agents.empty())
	{
		m_StancesSettled = true;
		return;
	}
	// 4.
	bool settled = true;
	for (CAIPlanner* agent : agents)
	{
		const CUnit* headquarters = agent->GetUnit();
		const CUnitPlan& plan = headquarters->GetPlan();
		// Every plan of the AI attacks in the air and at sea; the 5 and the negative powers
		// keep the land stance and the powers.
		if (plan.GetAirStance() != 2 || plan.GetNavalStance() != 2)
			PostCommand(std::make_unique<CSetPlanAttributesCommand>(headquarters, true, 5, 2, 2, CSetPlanAttributesCommand::KeepPower(),
			                                          CSetPlanAttributesCommand::KeepPower()));
		if (!plan.GetOpsArea().IsEmpty())
		{
			const bool outnumbered = enemies.size() > 1 && least != nullptr && least != agent;
			const int stance = ChooseLandStance(agent->IsAtWar(), plan.GetOurPower(), plan.GetTheirPower(),
			                                    agent->GetStoredFrontCoverage(), outnumbered);
			// The first stance chosen makes the planner ready (stray units join the
			// theatres only once every planner is): a new headquarters' plan may stand
			// at that stance already, and a planner that was never told it would block
			// the country's new divisions in their capital for good.
			if (stance != plan.GetStance() || !agent->IsReady())
				agent->SetStance(stance);
		}
		else if (agent->IsAtWar())
			settled = false;
	}
	// 5.
	if (settled)
		m_StancesSettled = true;
}
