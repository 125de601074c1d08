// The air battle: wing against wing over one province. Every hour each side gives its
// wings their modifiers, then every wing with an air attack fires at an enemy wing. A wing
// keeps its target until that wing is destroyed; there is no front line and no distance.
//
// Every draw comes from the game's synchronised generator in the order written here, so
// every machine fights the same battle. The hourly steps allocate nothing: the candidate
// list is a fixed array of the side, and the walks go over the side's snapshot.

#include "combat/combat.h"
#include "combat/combatant.h"
#include "combat/combatrandom.h"
#include "core/fixedvalues.h"
#include "core/random.h"
#include "country/country.h"
#include "defs/defines.h"
#include "defs/modifierdefinition.h"
#include "map/province.h"
#include "map/provincetemplate.h"
#include "map/unitbaseprovince.h"
#include "map/weather.h"
#include "orders/airmissions.h"
#include "orders/order.h"
#include "technology/subunitdefinitions.h"
#include "technology/techstatistics.h"
#include "units/leader.h"
#include "units/subunit.h"
#include "units/traits.h"
#include "units/unit.h"

#include <algorithm>

namespace
{
// The air battle's draws of the game random, by the second number of their random log
// lines.
enum EAirCombatDraw
{
	DRAW_AIR_COMBAT = 123, // every draw of the battle's rounds
};

using FixedValues::ZERO;
using FixedValues::ONE;
using FixedValues::HUNDREDTH;
using FixedValues::QUARTER;

// This battle's draws of the game random.
using CDraws = TCombatDraws<DRAW_AIR_COMBAT>;
constexpr auto& Draw = CDraws::Draw;
constexpr auto& Chance = CDraws::Chance;
constexpr auto& WholeWithFractionChance = CDraws::WholeWithFractionChance;

CFixedPoint TechnologyValue(const CCountry* country, ETechStatistic statistic)
{
	return country != nullptr ? country->GetTechStatistics().GetStatistic(statistic) : ZERO;
}

// The air mission of the unit's order (none for another order).
bool HasAirMission(const CUnit& unit, EAirMission mission)
{
	const COrder* order = unit.GetOrder();
	return order != nullptr && GetAirMissionOfType(order->GetOrderType()) == mission;
}

CCountry* OwnerCountryOf(const CSubUnit& wing)
{
	return wing.GetUnit() != nullptr ? wing.GetUnit()->GetOwner().GetCountry() : wing.GetCountry();
}
}  // namespace

// Modifiers -----------------------------------------------------------------------------------------

void CAirCombatant::AddWingModifier(CSubUnit& wing, int type, const CFixedPoint& attack, const CFixedPoint& defence)
{
	wing.AddCombatModifier(type, attack, defence);
	if (type >= 0 && type < COMBAT_MODIFIER_COUNT)
		m_ModifierFlags[static_cast<size_t>(type)] = true;
}

CFixedPoint CAirCombatant::GetAirStackingPenalty() const
{
	int wings = 0;
	for (const CUnit* unit : m_Units)
		if (unit != nullptr)
			wings += unit->GetSubUnitCount();
	return CFixedPoint(wings - 1) * Military(CDefines::AIR_STACKING_PENALTY);
}

int CAirCombatant::GetRadarLevel() const
{
	const CProvince* place = m_pCombat != nullptr ? m_pCombat->GetLocationProvince() : nullptr;
	if (place == nullptr || m_Countries.empty())
		return 0;
	const CCountryTag first = GetFirstCountry();
	// Radar counts where the province's holder counts the side's first country a friend.
	auto friendly = [&first](const CProvince& province)
	{
		const CCountry* holder = province.GetController().GetCountry();
		return holder != nullptr && (province.GetController() == first || holder->IsFriend(first, false));
	};
	auto level = [](const CProvince& province)
	{ return province.GetLocalModifierValue(MODIFIER_RADAR_LEVEL).GetTruncated(); };
	int radar = friendly(*place) ? level(*place) : 0;
	if (place->GetTemplate() != nullptr)
		for (const SAdjacency& adjacency : place->GetTemplate()->GetAdjacencies())
			if (const CProvince* next = CProvince::FindById(adjacency.province); next != nullptr && friendly(*next))
				radar = std::max(radar, level(*next));
	return radar;
}

void CAirCombatant::CalculateModifiers(CCombatant& enemy)
{
	// 1.
	CCombatant::CalculateModifiers(enemy);
	const CProvince* place = m_pCombat != nullptr ? m_pCombat->GetLocationProvince() : nullptr;
	if (place == nullptr)
		return;
	// 2, 3.
	const CFixedPoint stacking = GetAirStackingPenalty();
	const int radar = GetRadarLevel();
	const bool night = place->IsNight();
	// The weather over the province weighs on every wing alike.
	const CFixedPoint weather = place->GetWeather().GetAirModifier();
	// 4. Every wing of every air unit, in order.
	for (CUnit* unit : TakeSnapshot())
	{
		const CCountry* owner = unit->GetOwner().GetCountry();
		const CFixedPoint difficulty = owner != nullptr ? owner->GetDifficultyCombatBonus() : ZERO;
		const CFixedPoint experienceBonus = ONE + unit->GetLeaderModifier(TRAIT_EXPERIENCE_BONUS);
		const CUnitBase* base = unit->GetUnitBase();
		const CProvince* baseProvince = base != nullptr ? base->GetProvince() : nullptr;
		const bool nearBase = baseProvince != nullptr &&
		                      (baseProvince == place || (place->GetTemplate() != nullptr &&
		                                                 place->GetTemplate()->IsAdjacentTo(baseProvince->GetId())));
		const bool intercepts = HasAirMission(*unit, EAirMission::AIR_INTERCEPT);
		const bool superiority = HasAirMission(*unit, EAirMission::AIR_SUPERIORITY);
		const COrder* order = unit->GetOrder();
		const CFixedPoint mission = order != nullptr ? order->GetEfficiency() : ZERO;
		const CFixedPoint supplies = unit->GetSuppliesRatio();
		const CFixedPoint pride = owner != nullptr && place->IsCore(unit->GetOwner())
		                              ? owner->GetModifierValue("territorial_pride")
		                              : ZERO;
		const CFixedPoint radio = TechnologyValue(owner, TECH_COMBAT_EFFICIENCY);
		const CFixedPoint dissent = owner != nullptr ? owner->GetDissent() * HUNDREDTH : ZERO;
		const CLeader* leader = unit->GetLeader();
		const bool leads =
		    leader != nullptr && leader->IsValid() && unit->IsLeaderRankSufficient() && leader->GetSkill() > 0;
		for (CSubUnit* wing : *unit)
		{
			const CSubUnitDefinition& type = wing->GetDefinition();
			// 4.1.
			if (difficulty != ZERO)
				AddWingModifier(*wing, BM_DIFFICULTY, difficulty, difficulty);
			// 4.2.
			const CFixedPoint experience = wing->GetExperience() * HUNDREDTH;
			if (experience != ZERO)
			{
				const CFixedPoint value = experience * experienceBonus;
				AddWingModifier(*wing, BM_EXPERIENCE, value, value);
			}
			// 4.3.
			if (nearBase)
				AddWingModifier(*wing, BM_BASE_PROXIMITY, Military(CDefines::BASE_PROXIMITY_BONUS),
				                Military(CDefines::BASE_PROXIMITY_BONUS));
			// 4.4. Fighters flying an interception or air superiority press their attack.
			if (!type.IsBomber())
			{
				if (intercepts)
					AddWingModifier(*wing, BM_INTERCEPT, Military(CDefines::INTERCEPT_ATTACK_BONUS), ZERO);
				else if (superiority)
					AddWingModifier(*wing, BM_INTERCEPT, Military(CDefines::AIR_SUP_DEFEND_BONUS), ZERO);
			}
			// 4.5.
			if (mission != ZERO)
				AddWingModifier(*wing, BM_MISSION_EFFICIENCY, mission, mission);
			// 4.6.
			if (supplies != ONE)
			{
				const CFixedPoint value = -((ONE - supplies) * Military(CDefines::COMBAT_SUPPLY_LACK_IMPACT) *
				                            (ONE + unit->GetLeaderModifier(TRAIT_OUT_OF_SUPPLY_MODIFIER)));
				AddWingModifier(*wing, BM_LACK_OF_SUPPLIES, value, value);
			}
			// 4.7, 4.8.
			if (pride != ZERO)
				AddWingModifier(*wing, BM_TERRITORIAL_PRIDE, pride, pride);
			if (radio != ZERO)
				AddWingModifier(*wing, BM_RADIO, radio, radio);
			// 4.9.
			if (dissent != ZERO)
			{
				const CFixedPoint value = -(dissent * Military(CDefines::COMBAT_DISSENT_IMPACT));
				AddWingModifier(*wing, BM_DISSENT, value, value);
			}
			// 4.10. The penalty of the define is negative: more wings, less effect each.
			if (stacking < ZERO)
				AddWingModifier(*wing, BM_DIVISION_PENALTY, stacking, stacking);
			// 4.11.
			if (radar != 0)
			{
				const CFixedPoint value = Military(CDefines::RADAR_COMBAT_IMPACT) * CFixedPoint(radar) *
				                          (ONE + TechnologyValue(OwnerCountryOf(*wing), TECH_RADAR_IMPACT));
				AddWingModifier(*wing, BM_RADAR_STATION, value, value);
			}
			// 4.12.
			if (weather != ZERO)
				AddWingModifier(*wing, BM_WEATHER, -weather, ZERO);
			// 4.13.
			if (night)
			{
				const CFixedPoint adjuster =
				    m_Attacker ? type.GetNightAdjuster().GetAttack() : type.GetNightAdjuster().GetDefence();
				const CFixedPoint value = Military(CDefines::BASE_NIGHT_PENALTY) + adjuster +
				                          unit->GetLeaderModifier(TRAIT_NIGHT_ATTACK) +
				                          type.GetAirDetection() * HUNDREDTH;
				if (value < ZERO)
					AddWingModifier(*wing, BM_NIGHT_MODIFIER, value, ZERO);
			}
			// 4.14.
			if (leads)
			{
				const CFixedPoint value = CFixedPoint(leader->GetSkill()) * Military(CDefines::COMBAT_LEADER_IMPACT);
				AddWingModifier(*wing, BM_LEADER_BONUS, value, value);
			}
		}
	}
}

// Targets -------------------------------------------------------------------------------------------

CSubUnit* CAirCombatant::ChooseTarget(CCombatant& enemy, CSubUnit& wing)
{
	// 1. The current target stands until it is destroyed (and gone from its unit). A
	// target whose unit has left the battle is no longer in reach and is let go.
	if (CSubUnit* kept = wing.GetCombatTarget())
	{
		if (kept->GetUnit() != nullptr && enemy.GetUnits().Contains(kept->GetUnit()))
			return kept;
	}
	// 2.
	CollectTargets(enemy);
	// 3. The best target by skill, else any.
	const int skill = (wing.GetTargetingSkill() * CFixedPoint(100)).GetTruncated();
	CSubUnit* target = nullptr;
	if (Draw(100) <= skill)
		target = PickBestTarget(wing);
	else if (m_CandidateCount > 0)
		target = m_Candidates[static_cast<size_t>(Draw(m_CandidateCount))];
	// 4.
	wing.SetCombatTarget(target);
	return target;
}

void CAirCombatant::CollectTargets(CCombatant& enemy)
{
	m_CandidateCount = 0;
	for (CUnit* unit : enemy.GetUnits())
	{
		if (unit == nullptr)
			continue;
		for (CSubUnit* other : *unit)
		{
			if (m_CandidateCount >= MAX_CANDIDATES)
				return;
			if (!other->IsDestroyedByPendingLosses())
				m_Candidates[static_cast<size_t>(m_CandidateCount++)] = other;
		}
	}
}

CSubUnit* CAirCombatant::PickBestTarget(const CSubUnit& wing) const
{
	const CCountry* owner = OwnerCountryOf(wing);
	const CFixedPoint bomberFactor = ONE + TechnologyValue(owner, TECH_BOMBER_TARGETING);
	const CFixedPoint fighterFactor = ONE + TechnologyValue(owner, TECH_FIGHTER_TARGETING);
	CSubUnit* best = nullptr;
	CFixedPoint bestScore;
	for (int at = 0; at < m_CandidateCount; ++at)
	{
		CSubUnit* candidate = m_Candidates[static_cast<size_t>(at)];
		const CSubUnitDefinition& type = candidate->GetDefinition();
		const CFixedPoint damage = (candidate->GetMaxStrength() - candidate->GetStrength()) * HUNDREDTH;
		const CFixedPoint score =
		    CFixedPoint(type.GetPriority()) * (damage + QUARTER) * (type.IsBomber() ? bomberFactor : fighterFactor);
		if (score > bestScore)
		{
			bestScore = score;
			best = candidate;
		}
	}
	return best;
}

// Fire ----------------------------------------------------------------------------------------------

void CAirCombatant::Fight(CCombatant& enemy)
{
	// 1.
	AddDoctrineProgress(CDefines::GetInstance()->GetAirCombatCategory(), Military(CDefines::AIR_DOCTRINE_INCREASE));
	// 2. Every wing with an air attack, in order.
	for (CUnit* unit : TakeSnapshot())
	{
		if (!StillHas(unit))
			continue;
		for (CSubUnit* wing : *unit)
			if (wing->GetDefinition().GetAirAttack() > ZERO)
				FireWing(*wing, enemy);
	}
}

void CAirCombatant::FireWing(CSubUnit& wing, CCombatant& enemy)
{
	// 2.1.
	CSubUnit* target = ChooseTarget(enemy, wing);
	if (target == nullptr)
		return;
	// 2.2.
	int shots = WholeWithFractionChance(wing.GetAttackFactor() * wing.GetDefinition().GetAirAttack());
	const int organisationDice = Military(CDefines::AIR_COMBAT_ORG_DICE_SIZE).GetTruncated();
	const int strengthDice = Military(CDefines::AIR_COMBAT_STR_DICE_SIZE).GetTruncated();
	const bool carrierGroup = target->GetDefinition().IsCag();
	// 2.3.
	while (shots > 0 && !target->IsDestroyedByPendingLosses())
	{
		if (CSubUnit::IsHit())
		{
			const CFixedPoint organisationRoll(Draw(organisationDice) + 1);
			CFixedPoint strengthRoll(Draw(strengthDice) + 1);
			if (Chance(Military(CDefines::AIR_COMBAT_CRITICAL_HIT_DAMAGE_CHANCE)))
				strengthRoll = strengthRoll * Military(CDefines::AIR_COMBAT_CRITICAL_HIT_DAMAGE_MUL);
			CFixedPoint strengthDamage = Military(CDefines::AIR_COMBAT_STR_DAMAGE_MODIFIER) * strengthRoll;
			CFixedPoint organisationDamage = Military(CDefines::AIR_COMBAT_ORG_DAMAGE_MODIFIER) * organisationRoll;
			if (carrierGroup)
			{
				strengthDamage = strengthDamage * Military(CDefines::AIR_COMBAT_CAG_STR_DAMAGE_MOD);
				organisationDamage = organisationDamage * Military(CDefines::AIR_COMBAT_CAG_ORG_DAMAGE_MOD);
			}
			target->AddPendingLosses(strengthDamage, organisationDamage);
		}
		--shots;
	}
}
