// The land battle estimate of the attack pass: the attackers' effective attack on the
// defenders over the defenders' effective attack on the attackers, with the land combat's
// modifiers worked out from the units, the provinces and the military defines, without
// fighting a round. The results only steer the computer's orders, so floats are fine.

#include "aimilitary/aiunit.h"

#include "combat/combat.h"
#include "combat/combatant.h"
#include "country/country.h"
#include "defs/defines.h"
#include "map/province.h"
#include "map/provincetemplate.h"
#include "map/terrain.h"
#include "map/weather.h"
#include "technology/subunitdefinitions.h"
#include "technology/techstatistics.h"
#include "technology/unitadjuster.h"
#include "units/leader.h"
#include "units/traits.h"
#include "units/unit.h"

#include <algorithm>
#include <cmath>

namespace
{
// The two slots of a unit's cached estimates: the unit part of its attack and of its
// defence modifier.
constexpr int ATTACK_SLOT = 0;
constexpr int DEFENCE_SLOT = 1;

// The define is stored as a fixed-point number; the arithmetic in these helpers is in floats, so
// it is converted here.
float Military(CDefines::EMilitary key)
{
	return CDefines::GetInstance()->GetMilitaryValue(key).Get();
}

float Leader(const CUnit& unit, int effect)
{
	return unit.GetLeaderModifier(effect).Get();
}

// The country whose technology and difficulty the unit fights with: its owner, or its
// home country while it serves abroad.
const CCountry* HomeOf(const CUnit& unit)
{
	return unit.GetExpeditionaryOwner().IsNull() ? unit.GetOwner().GetCountry() : unit.GetHomeCountry();
}

// Yields 0 when the unit has no home country to look up, so callers can add the result without a
// check of their own.
float Technology(const CUnit& unit, ETechStatistic statistic)
{
	const CCountry* home = HomeOf(unit);
	return home != nullptr ? home->GetTechStatistics().GetStatistic(statistic).Get() : 0.0f;
}

// A missing theatre headquarters, a missing leader and an invalid leader all count as skill 0.
float TheatreLeaderSkill(const CUnit& unit)
{
	const CUnit* headquarters = unit.GetTheatreHQ();
	const CLeader* leader = headquarters != nullptr ? headquarters->GetLeader() : nullptr;
	return leader != nullptr && leader->IsValid() ? static_cast<float>(leader->GetSkill()) : 0.0f;
}

// The parts of both modifiers that depend on the unit alone: combined arms, experience,
// dissent, supplies and the difficulty bonus.
float SharedUnitPart(const CUnit& unit)
{
	float m = 0.0f;
	const float softness = unit.GetCombined().GetSoftness().Get();
	// Combined arms needs a mix of soft and hard units: both bounds are included, so a softness of
	// 0.5 earns the bonus and 0.8 does not.
	if (softness >= 0.33f && softness <= 0.67f)
		m += Technology(unit, TECH_COMBINED_ARMS_BONUS) + Military(CDefines::COMBINED_ARMS_BONUS) +
		     Leader(unit, TRAIT_COMBINED_ARMS_BONUS);
	// Experience is a percentage: 40 with a leader bonus of 0.25 adds 0.4 * 1.25 = 0.5.
	const float experience = unit.GetAverageExperience().Get() / 100.0f;
	if (experience > 0.0f)
		m += experience * (1.0f + Leader(unit, TRAIT_EXPERIENCE_BONUS));
	const CCountry* owner = unit.GetOwner().GetCountry();
	const float dissent = owner != nullptr ? owner->GetDissent().Get() : 0.0f;
	if (dissent != 0.0f)
		m -= dissent / 100.0f * Military(CDefines::COMBAT_DISSENT_IMPACT) * (1.0f + Leader(unit, TRAIT_DISSENT_IMPACT));
	const float supplies = unit.GetSuppliesRatio().Get();
	// The raw value counts thousandths, so 1000 is full supply and the test is exact. The two
	// minus signs below cancel: with an impact of 0.4 and no leader trait, half supplies change m
	// by 0.4 * (0.5 - 1) = -0.2.
	if (unit.GetSuppliesRatio().GetRaw() != 1000)
		m -= -Military(CDefines::COMBAT_SUPPLY_LACK_IMPACT) * (supplies - 1.0f) *
		     (1.0f + Leader(unit, TRAIT_OUT_OF_SUPPLY_MODIFIER));
	const CCountry* home = HomeOf(unit);
	if (home != nullptr)
		m += home->GetDifficultyCombatBonus().Get();
	return m;
}

// The leader's bonus with a sufficient rank and some skill, with the trait of the side.
float LeaderPart(const CUnit& unit, int trait)
{
	const CLeader* leader = unit.GetLeader();
	// The side's trait is lost together with the skill bonus: a leader of skill 0 or of too low a
	// rank contributes nothing at all.
	if (leader == nullptr || !leader->IsValid() || !unit.IsLeaderRankSufficient() || leader->GetSkill() <= 0)
		return 0.0f;
	return static_cast<float>(leader->GetSkill()) * Military(CDefines::COMBAT_LEADER_IMPACT) + Leader(unit, trait);
}

// What the stacking beyond the given power of (1 + penalty) costs the unit, after the
// cooperation technology and the theatre leader's skill; 0 when they make up for it.
float StackingPenalty(const CUnit& unit, int steps)
{
	// The penalty compounds. With a define of -0.1 and 3 steps the factor is 0.9 cubed, 0.729, so
	// 0.271 is lost; a cooperation value of 0.05 and a theatre leader of skill 3 bring that down
	// to 0.191.
	const float factor = std::pow(1.0f + Military(CDefines::BASE_STACKING_PENALTY), static_cast<float>(steps));
	const float r = 1.0f - factor - Technology(unit, TECH_UNIT_COOPERATION) - 0.01f * TheatreLeaderSkill(unit);
	return r > 0.0f ? r : 0.0f;
}

// The result is null exactly when the terrain is, so callers that test the adjuster may also
// dereference the terrain.
const CUnitAdjuster* TerrainAdjusterFor(const CUnit& unit, const CTerrain* terrain)
{
	return terrain != nullptr ? &unit.GetCombined().GetTerrainAdjuster(terrain->GetIndex()) : nullptr;
}

// The number of distinct provinces the units stand in (attacking groups are small).
int CountProvinces(const CList<CUnit*>& units)
{
	int count = 0;
	for (const CUnit* unit : units)
	{
		// A unit is counted if no unit before it in the list shares its location: units in
		// provinces 5, 5 and 9 give 2. The inner walk stops at the unit itself.
		bool earlier = false;
		for (const CUnit* other : units)
		{
			if (other == unit)
				break;
			earlier = earlier || other->GetLocation() == unit->GetLocation();
		}
		count += earlier ? 0 : 1;
	}
	return count;
}

int CountSubUnits(const CList<CUnit*>& units)
{
	int count = 0;
	for (const CUnit* unit : units)
		count += unit->GetSubUnitCount();
	return count;
}

// Strength times organisation, both as fractions of their maxima.
float Readiness(const CUnit& unit)
{
	float strength = 0.0f;
	float organisation = 0.0f;
	unit.GetRatiosFloat(strength, organisation);
	// The product makes either shortage weigh on its own: strength 0.8 with organisation 0.5
	// leaves 0.4.
	return strength * organisation;
}

bool IsOnSide(const CCombatant& side, const CUnit* unit)
{
	return side.GetUnits().Contains(const_cast<CUnit*>(unit));
}
}  // namespace

float CAIUnit::EstimateAttackerModifier(CUnit* unit, CProvince* province, int subUnits, int provinces)
{
	if (unit == nullptr || province == nullptr)
		return 0.0f;
	CUnit& attacker = *unit;
	const CProvince& target = *province;
	float m = 0.0f;
	// The cached part must not depend on the target or on the other attackers, because it is
	// reused for different battles. Stacking, weather, crossing, terrain and forts are therefore
	// added after this block.
	if (!attacker.GetCachedAIEstimate(ATTACK_SLOT, m))
	{
		m = SharedUnitPart(attacker) + LeaderPart(attacker, TRAIT_OFFENCE_MODIFIER);
		attacker.SetCachedAIEstimate(ATTACK_SLOT, m);
	}
	// Three sub-units per province of origin stack freely, and the first one beyond that is free
	// as well: 10 sub-units from 2 provinces are 4 beyond and give 3 steps. The steps stop at 99.
	const int beyond = subUnits - 3 * provinces;
	m -= StackingPenalty(attacker, std::min(std::max(beyond - 1, 0), 99));
	m -= target.GetWeather().GetLandCombatModifier().Get();
	bool amphibious = false;
	const CProvince* from = attacker.GetLocationProvince();
	if (from != nullptr && from->GetTemplate() != nullptr)
	{
		// A negative entry means the two provinces are not adjacent; type then stays -1 and no
		// crossing penalty applies.
		const int entry = from->GetTemplate()->FindAdjacency(target.GetId());
		const int type = entry >= 0 ? from->GetTemplate()->GetAdjacency(entry).type : -1;
		float h = 0.0f;
		const CSubUnitDefinition& combined = attacker.GetCombined();
		if (type == ADJACENCY_RIVER)
			h = combined.GetRiverAdjuster().GetAttack().Get() + Military(CDefines::RIVER_CROSSING_PENALTY) +
			    Leader(attacker, TRAIT_RIVER_ATTACK);
		else if (type == ADJACENCY_SEA)
		{
			amphibious = true;
			h = combined.GetAmphibiousAdjuster().GetAttack().Get() + Military(CDefines::AMPHIBIOUS_LANDING_PENALTY) +
			    Leader(attacker, TRAIT_AMPH_ATTACK);
		}
		// Unit and leader bonuses can cancel a crossing penalty but never turn it into a gain:
		// -0.5 + 0.2 is added as -0.3, while a sum of +0.1 is dropped.
		if (h < 0.0f)
			m += h;
	}
	const CTerrain* terrain = target.GetTerrain();
	if (const CUnitAdjuster* adjuster = TerrainAdjusterFor(attacker, terrain))
		m += terrain->GetAttack().Get() + adjuster->GetAttack().Get();
	// A landing from the sea meets the coastal fort instead of the land fort, which is why the
	// crossing type has to be settled first.
	const int fort = amphibious ? target.GetCoastalFortLevel() : target.GetFortLevel();
	m += Military(CDefines::BASE_FORT_PENALTY) * static_cast<float>(fort);
	return m;
}

float CAIUnit::EstimateDefenderModifier(CUnit* unit, int stacked, int provinces)
{
	if (unit == nullptr)
		return 0.0f;
	CUnit& defender = *unit;
	float m = 0.0f;
	// More fits in the cache than on the attacking side: dig-in, terrain and encirclement depend
	// on the defender and where it stands, not on who attacks. Stacking and envelopment vary with
	// the attackers' provinces and stay outside.
	if (!defender.GetCachedAIEstimate(DEFENCE_SLOT, m))
	{
		m = Leader(defender, TRAIT_FORT_DEFENCE) + SharedUnitPart(defender) + LeaderPart(defender, TRAIT_DEFENCE_MODIFIER);
		m += defender.GetDigIn().Get() * Military(CDefines::DIG_IN_FACTOR) * (1.0f + Leader(defender, TRAIT_DIGIN_BONUS));
		const CProvince* location = defender.GetLocationProvince();
		const CTerrain* terrain = location != nullptr ? location->GetTerrain() : nullptr;
		if (const CUnitAdjuster* adjuster = TerrainAdjusterFor(defender, terrain))
			m += terrain->GetDefence().Get() + adjuster->GetDefence().Get();
		// The clamp keeps a strong encirclement trait from turning the penalty into a bonus.
		if (location != nullptr && location->IsEncircledFor(defender.GetOwner()))
			m -= std::max(0.0f, Military(CDefines::ENCIRCLED_PENALTY) * (1.0f + Leader(defender, TRAIT_ENCIRCLEMENT_BONUS)));
		defender.SetCachedAIEstimate(DEFENCE_SLOT, m);
	}
	// Gives the same steps as for attackers: a stack 5 beyond the limit has 4, and the count stops
	// at 99.
	const int steps = std::min(stacked, 100) - 1;
	m -= StackingPenalty(defender, steps >= 1 ? steps : 0);
	const CProvince* location = defender.GetLocationProvince();
	const bool island = location != nullptr && location->GetTemplate() != nullptr && location->GetTemplate()->IsIsland();
	// Attacks from up to two provinces cost nothing; four provinces cost twice the penalty. Island
	// defenders are exempt.
	if (provinces > 2 && !island)
		m -= std::max(0.0f, static_cast<float>(provinces - 2) * Military(CDefines::ENVELOPMENT_PENALTY) *
		                        (1.0f + Leader(defender, TRAIT_ENVELOPMENT_BONUS)));
	return m;
}

// Above 1 the estimate favours the attackers. Without attackers or a target it is 0, without
// defenders 100. The defenders' sums are kept in the record, so one record can serve several
// attacking groups; a caller that changes its defender list, or passes another excluded province
// or otherCombats value, has to clear the cached flag first.
float CAIUnit::EstimateBattleOdds(const CList<CUnit*>& attackers, SDefenderRecord& defenders, CProvince* target,
                                  CProvince* excluded, bool otherCombats)
{
	if (attackers.IsEmpty())
		return 0.0f;
	if (defenders.defenders.IsEmpty())
		return 100.0f;
	if (target == nullptr)
		return 0.0f;
	const int subUnits = CountSubUnits(attackers);
	const int provinces = CountProvinces(attackers);
	// The defenders' stacking and envelopment depend on how many provinces the attack comes from,
	// so another count makes the stored sums stale.
	if (provinces != defenders.attackerProvinces)
	{
		defenders.cached = false;
		defenders.attackerProvinces = provinces;
	}
	if (!defenders.cached)
		defenders.subUnits = CountSubUnits(defenders.defenders);

	float softAttack = 0.0f;
	float hardAttack = 0.0f;
	float softness = 0.0f;
	float toughness = 0.0f;
	for (CUnit* attacker : attackers)
	{
		float w = 1.0f;
		if (otherCombats)
			for (const CCombat* combat : attacker->GetCombatList())
				if (combat != nullptr && IsOnSide(combat->GetDefender(), attacker))
				{
					// An attacker already defending elsewhere counts by the share its side holds
					// there, and a losing share counts twice: an enemy share of 0.4 leaves 0.6,
					// one of 0.7 leaves 0.3 * 0.3 = 0.09. Several such combats multiply.
					const float g = 1.0f - combat->GetAttackerShare().Get();
					w *= g;
					if (g < 0.5f)
						w *= g;
				}
		// The modifier is added to the weight before readiness scales both: (1 + 0.2) * 0.5 = 0.6.
		w += EstimateAttackerModifier(attacker, target, subUnits, provinces);
		w *= Readiness(*attacker);
		const CSubUnitDefinition& combined = attacker->GetCombined();
		softAttack += combined.GetSoftAttack().Get() * w;
		hardAttack += combined.GetHardAttack().Get() * w;
		// Softness and toughness are plain averages over the units, not weighted by w, since they
		// describe the target being shot at.
		softness += combined.GetSoftness().Get();
		toughness += combined.GetToughness().Get() * attacker->GetDefenceMultiplier().Get();
	}
	const float count = static_cast<float>(attackers.GetSize());
	const float aSoft = softness / count;
	const float aTough = toughness / count;

	if (!defenders.cached)
	{
		// The attackers' province count sets the free stack for the defenders too.
		const int stacked = defenders.subUnits - 3 * provinces;
		float dSoftAttack = 0.0f;
		float dHardAttack = 0.0f;
		float dSoftness = 0.0f;
		float dDefensiveness = 0.0f;
		for (CUnit* defender : defenders.defenders)
		{
			float w = 1.0f;
			if (otherCombats)
				for (const CCombat* combat : defender->GetCombatList())
				{
					if (combat == nullptr || !IsOnSide(combat->GetAttacker(), defender))
						continue;
					const CProvince* place = combat->GetLocationProvince();
					// A fight in the excluded province does not reduce the defender's weight; the
					// search moves on to its next combat.
					if (place == nullptr || place == excluded)
						continue;
					SDefenderRecord elsewhere;
					for (CUnit* other : combat->GetDefender().GetUnits())
						elsewhere.defenders.AddTail(other);
					// The nested estimate gets otherCombats as false, which ends the recursion
					// after one level, and its own record, which leaves this battle's sums
					// untouched.
					float odds = EstimateBattleOdds(combat->GetAttacker().GetUnits(), elsewhere,
					                                const_cast<CProvince*>(place), target, false);
					// An estimate of exactly 0 would wipe out the base weight; 0.01 leaves 0.0025.
					if (odds == 0.0f)
						odds = 0.01f;
					// A defender attacking elsewhere keeps its full weight here from odds of 4
					// upwards; even odds leave 0.25. The first combat that qualifies decides,
					// hence the break.
					w = 0.25f * std::min(odds, 4.0f);
					break;
				}
			w += EstimateDefenderModifier(defender, stacked, provinces);
			w *= Readiness(*defender);
			const CSubUnitDefinition& combined = defender->GetCombined();
			dSoftAttack += combined.GetSoftAttack().Get() * w;
			dHardAttack += combined.GetHardAttack().Get() * w;
			dSoftness += combined.GetSoftness().Get();
			dDefensiveness += combined.GetDefensiveness().Get() * defender->GetDefenceMultiplier().Get();
		}
		const float defenderCount = static_cast<float>(defenders.defenders.GetSize());
		defenders.softAttack = dSoftAttack;
		defenders.hardAttack = dHardAttack;
		defenders.softness = dSoftness / defenderCount;
		defenders.defensiveness = dDefensiveness / defenderCount;
		defenders.cached = true;
	}

	// Toughness works as a percentage taken off the incoming attack, and the attackers' softness
	// splits it between soft and hard attack. With toughness 20, softness 0.75, soft attack 8 and
	// hard attack 4, theirs is 0.8 * (4 * 0.25 + 8 * 0.75) = 5.6.
	const float t = 1.0f - aTough / 100.0f;
	const float theirs = t * defenders.hardAttack * (1.0f - aSoft) + aSoft * t * defenders.softAttack;
	// Defenders with no effective attack would mean a division by zero or a reversed sign, so a
	// fixed high value is returned instead.
	if (theirs <= 0.0f)
		return 50.0f;
	const float l = 1.0f - defenders.defensiveness / 100.0f;
	// Mirrors the sum above with defensiveness in place of toughness; 11.2 here against 5.6 gives
	// odds of 2.
	const float ours = l * hardAttack * (1.0f - defenders.softness) + defenders.softness * l * softAttack;
	return ours / theirs;
}
