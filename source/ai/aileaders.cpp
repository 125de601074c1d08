// The country AI keeps its forces in order: leaders for leaderless units and promotions
// for the headquarters that need a higher rank, the stances of its plans, the pride of
// its fleet, armies brought home from where they have nothing to do, and the units of a
// country without land handed to its faction partners. Everything is posted as a
// command (PostCommand), so every machine carries out the same changes.

#include "ai/kyvai.h"

#include "commands/leadercommands.h"
#include "commands/ordercommands.h"
#include "commands/unitcommands.h"
#include "commands/upgradecommands.h"
#include "core/fixedpoint.h"
#include "country/country.h"
#include "map/province.h"
#include "map/weather.h"
#include "politics/faction.h"
#include "units/leader.h"
#include "units/subunit.h"
#include "units/subunitdefinitions.h"
#include "units/traits.h"
#include "units/unit.h"

#include <algorithm>
#include <vector>

namespace
{
// A new candidate leader must score this many times the best so far.
constexpr float LEADER_REPLACE_RATIO = 1.25f;
// Below this temperature (and under any weather but a clear sky) a winter specialist counts.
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
		const float supplies = ToFloat(unit.GetSupplyConsumption(true));
		const float fuel = ToFloat(unit.GetFuelConsumption(true));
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

bool Contains(const std::vector<const CLeader*>& leaders, const CLeader* leader)
{
	return std::find(leaders.begin(), leaders.end(), leader) != leaders.end();
}

// The country's units as they stand now: the commands posted on the way change the list
// only when the session carries them out, but a copy keeps the walk safe either way.
std::vector<CUnit*> SnapshotUnits(CCountry& country)
{
	std::vector<CUnit*> units;
	units.reserve(static_cast<size_t>(country.GetUnits().GetSize()));
	for (CUnit* unit : country.GetUnits())
		if (unit != nullptr)
			units.push_back(unit);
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
			if (leader == nullptr || leader->GetRank() == 0 || leader->GetUnit() != nullptr || Contains(taken, leader))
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
			PostCommand(new CAssignLeaderCommand(unit, best, true));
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
			    Contains(promoted, leader) || leader->GetRank() != rank)
				continue;
			// Not "upper": the rank number goes up by one, to what the unit needs.
			PostCommand(new CPromoteLeaderCommand(leader, false));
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
	for (const CUnit* unit : country->GetUnits())
	{
		if (unit == nullptr || !unit->IsNavy())
			continue;
		for (const CSubUnit* ship : *unit)
		{
			if (ship == nullptr)
				continue;
			// The country has its pride already.
			if (ship->IsPride())
				return;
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
	}
	if (winner != nullptr)
		PostCommand(new CMakePrideCommand(winner));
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
				PostCommand(new CSendExpeditionCommand(unit, member));
				break;
			}
		}
	}
}
