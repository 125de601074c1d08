// The values that combat, the unit updates and the production screens ask of one
// sub-unit: maximum organisation, organisation regain, the losses of a combat round,
// combat modifiers, the hit test, targeting and detection, consumption, reinforcement
// and combat readiness; and the country's officer ratio that organisation depends on.

#include "units/subunit.h"

#include "core/random.h"
#include "technology/techstatistics.h"
#include "defs/defines.h"
#include "defs/modifierdefinition.h"
#include "files/keywords.h"
#include "map/province.h"
#include "map/unitbaseprovince.h"
#include "map/weather.h"
#include "units/leader.h"
#include "technology/subunitdefinitions.h"
#include "units/unit.h"
#include "units/subunitlinks.h"
#include "units/unitcountryvalues.h"
#include "units/unitenvironment.h"

#include <algorithm>

namespace
{
// The sub-units' draws of the game random, by the two numbers of their random log lines.
enum ESubUnitDraw
{
	UNSITED_DRAWS = 0,    // a first number of no subsystem
	DRAW_HIT_SKIPPED = 0, // the draw the hit test makes and leaves unread
	DRAW_HIT = 1,         // the hit test's draw against the chance to avoid the hit
};

const CFixedPoint ZERO;
const CFixedPoint ONE = CFixedPoint(1);
// A fixed-point value counts thousandths, so raw 10 is 0.010.
const CFixedPoint HUNDREDTH = CFixedPoint::FromRaw(10);
// Regiments and wings take combat losses in hundredths of a point of strength.
const CFixedPoint LOSS_SCALE = HUNDREDTH;

CFixedPoint AtLeastZero(const CFixedPoint& value) { return value < ZERO ? ZERO : value; }

// A leader's skill as a value: a skill of 3 is 3.000.
CFixedPoint SkillOf(const CLeader* leader) { return leader != nullptr && leader->IsValid() ? CFixedPoint(leader->GetSkill()) : ZERO; }

// The army headquarters that a sub-unit's organisation answers to: the unit itself at
// army level; a corps' parent army; a division's parent army, or its army through a
// corps.
const CUnit* FindArmyAbove(const CUnit& unit)
{
	// Accepts null, so a unit without a parent needs no test of its own below.
	auto isLevel = [](const CUnit* candidate, int level) { return candidate != nullptr && candidate->GetCommandLevel() == level; };
	switch (unit.GetCommandLevel())
	{
	case CUnit::LEVEL_ARMY: return &unit;
	case CUnit::LEVEL_CORPS: return isLevel(unit.GetParent(), CUnit::LEVEL_ARMY) ? unit.GetParent() : nullptr;
	case CUnit::LEVEL_DIVISION:
	{
		const CUnit* parent = unit.GetParent();
		if (isLevel(parent, CUnit::LEVEL_ARMY))
			return parent;
		// Looks through one corps and no further: a division whose corps answers to anything but
		// an army has no army above it.
		if (isLevel(parent, CUnit::LEVEL_CORPS) && isLevel(parent->GetParent(), CUnit::LEVEL_ARMY))
			return parent->GetParent();
		return nullptr;
	}
	default: return nullptr;
	}
}
} // namespace

// --- maximum organisation ----------------------------------------------------------------

CFixedPoint CSubUnit::GetMaxOrganisation(bool atWarToo, bool always) const
{
	// Order of the terms: type, army leader, reserve penalty, officers, kind. A default of 30 with
	// an army term of 3 is 33; a reserve penalty of -0.25 makes it 24.75, an officer ratio of 0.8
	// makes it 19.8, and a land modifier of 0.1 makes it 21.78. MaximumFromTerms() repeats these
	// steps, so a change here belongs there too.
	CFixedPoint value = m_pDefinition->GetDefaultOrganisation();
	CFixedPoint armyTerm;
	if (m_pUnit != nullptr && m_pUnit->GetArmyOrganisationTerm(armyTerm))
		value += armyTerm;
	const CCountry* country = GetCountry();
	if (country == nullptr)
		return value;
	const SUnitOwnerValues owner = GetUnitEnvironment().GetOwnerValues(*country);
	if (m_pUnit != nullptr)
	{
		// "always" applies the penalty to a reserve whatever the country's state. Otherwise
		// mobilisation lifts it, and so does war unless atWarToo is set.
		if (m_IsReserve && (always || (!owner.m_Mobilized && (!owner.m_AtWar || atWarToo))))
			value = value * (ONE + owner.m_pModifier->GetValue(MODIFIER_RESERVES_PENALTY_SIZE));
		value = value * owner.m_OfficerRatio;
	}
	const int modifier = IsShip() ? MODIFIER_NAVAL_ORGANISATION : IsWing() ? MODIFIER_AIR_ORGANISATION : MODIFIER_LAND_ORGANISATION;
	// Unlike the officer ratio, this factor also reaches a sub-unit outside any unit, as long as
	// it has a country.
	return value * (ONE + owner.m_pModifier->GetValue(modifier));
}

bool CUnit::GetArmyOrganisationTerm(CFixedPoint& term) const
{
	// Worked out once and then kept in the unit. Whatever changes the command chain, the army's
	// leader or the link factor has to clear m_ArmyTermKnown, or the old term stays in use.
	if (!m_ArmyTermKnown)
	{
		const CUnit* army = FindArmyAbove(*this);
		m_HasArmyAbove = army != nullptr;
		// Leader skill 3 at a link factor of 0.5 gives 1.5. An army without a valid leader gives 0
		// but still counts as found, which is why the result is returned apart from the term.
		m_ArmyTerm = army != nullptr ? SkillOf(army->GetLeader()) * GetUnitHQLinkFactor(*this, LEVEL_ARMY) : ZERO;
		m_ArmyTermKnown = true;
	}
	term = m_ArmyTerm;
	return m_HasArmyAbove;
}

// --- organisation regain ---------------------------------------------------------------

void CSubUnit::PrefetchRegainFieldsAt(const CSubUnit* subUnit)
{
	// The type, the unit, the organisation, the reserve mark and the kind, which lie
	// together.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
	constexpr size_t first = offsetof(CSubUnit, m_pDefinition);
	constexpr size_t end = offsetof(CSubUnit, m_Kind) + sizeof(EKind);
	// Reordering the members of CSubUnit so that one of these leaves the range stops the build
	// here, instead of silently leaving that field out of the prefetch.
	static_assert(offsetof(CSubUnit, m_pUnit) > first && offsetof(CSubUnit, m_Organisation) > first &&
	                  offsetof(CSubUnit, m_IsReserve) > first && offsetof(CSubUnit, m_pUnit) < end &&
	                  offsetof(CSubUnit, m_Organisation) < end && offsetof(CSubUnit, m_IsReserve) < end,
	              "the regain's fields lie between the type and the kind");
#pragma GCC diagnostic pop
	const char* bytes = reinterpret_cast<const char*>(subUnit);
	// Steps by 64 bytes, the usual size of a cache line. Only addresses are computed; the sub-unit
	// itself is not read yet.
	for (size_t at = first; at < end; at += 64)
		__builtin_prefetch(bytes + at);
	// The range need not start on a line boundary, so its last bytes can lie one line beyond the
	// last step. With 100 bytes starting 60 into a line, the steps touch bytes 60 and 124, while
	// the end at byte 159 is on a third line.
	__builtin_prefetch(bytes + end - 1);
}

void CSubUnit::PrefetchRegainDefinition() const
{
	// Reads the definition pointer from the sub-unit, so this pays off only after
	// PrefetchRegainFieldsAt() has had time to bring that field in.
	if (const CSubUnitDefinition* definition = m_pDefinition.get())
	{
		__builtin_prefetch(definition->GetStatisticPlace(STAT_DEFAULT_MORALE));
		__builtin_prefetch(definition->GetStatisticPlace(STAT_DEFAULT_ORGANISATION));
	}
}

void CSubUnit::PrefetchDailyDefinition() const
{
	// Same pattern for strength, supply and fuel, the statistics that the consumption methods
	// below read.
	if (const CSubUnitDefinition* definition = m_pDefinition.get())
		for (ESubUnitStatistic statistic : {STAT_MAX_STRENGTH, STAT_SUPPLY_CONSUMPTION, STAT_FUEL_CONSUMPTION})
			__builtin_prefetch(definition->GetStatisticPlace(statistic));
}

void CSubUnit::ReadOrganisationTerms(const CUnit& unit, SUnitOrganisationTerms& terms)
{
	// Starts from fresh terms, so that an object used for several units in turn carries nothing
	// over. The result is a snapshot: it has to be read again once the unit's owner, command chain
	// or order changes.
	terms = SUnitOrganisationTerms();
	terms.unit = &unit;
	const CCountry* country = unit.GetOwner().GetCountry();
	terms.country = country;
	terms.hasArmy = unit.GetArmyOrganisationTerm(terms.armyTerm);
	// 0 is land, 1 naval and 2 air; IsOfTerms() codes a sub-unit's own kind in the same way and
	// compares the two.
	terms.kind = unit.IsNavy() ? 1 : unit.IsArmy() ? 0 : 2;
	if (country != nullptr)
	{
		const SUnitOwnerValues owner = GetUnitEnvironment().GetOwnerValues(*country);
		// The same condition as in GetMaxOrganisation() with atWarToo and always both false.
		terms.reservePenalised = !owner.m_Mobilized && !owner.m_AtWar;
		if (terms.reservePenalised)
			terms.reserveFactor = ONE + owner.m_pModifier->GetValue(MODIFIER_RESERVES_PENALTY_SIZE);
		terms.officerRatio = owner.m_OfficerRatio;
		const int modifier = terms.kind == 1 ? MODIFIER_NAVAL_ORGANISATION : terms.kind == 2 ? MODIFIER_AIR_ORGANISATION
		                                                                                    : MODIFIER_LAND_ORGANISATION;
		terms.kindFactor = ONE + owner.m_pModifier->GetValue(modifier);
	}
	terms.strategicRedeployment = IsUnitOnStrategicRedeployment(unit);
}

namespace
{
// GetMaxOrganisation() step by step for a sub-unit of the terms' unit and kind, the
// unit's part read once for the unit.
CFixedPoint MaximumFromTerms(const CSubUnit& subUnit, const SUnitOrganisationTerms& terms)
{
	// Keeps the order of the products in GetMaxOrganisation(). Fixed-point products drop digits
	// below a thousandth, so another order could end slightly apart from the slow path.
	CFixedPoint maximum = subUnit.GetDefinition().GetDefaultOrganisation();
	if (terms.hasArmy)
		maximum += terms.armyTerm;
	if (terms.country != nullptr)
	{
		if (subUnit.IsReserve() && terms.reservePenalised)
			maximum = maximum * terms.reserveFactor;
		maximum = maximum * terms.officerRatio;
		maximum = maximum * terms.kindFactor;
	}
	return maximum;
}
}  // namespace

bool CSubUnit::IsOfTerms(const SUnitOrganisationTerms& terms) const
{
	// The kind is compared as well as the unit, because the terms hold the factor of the unit's
	// kind alone. A sub-unit of another kind than its unit fails here and takes the full
	// calculation.
	return m_pUnit != nullptr && m_pUnit == terms.unit && (IsShip() ? 1 : IsWing() ? 2 : 0) == terms.kind;
}

CFixedPoint CSubUnit::RegainOrganisation(const CFixedPoint& rate, const SUnitOrganisationTerms& terms)
{
	if (!IsOfTerms(terms))
		return RegainOrganisation(rate);
	// RegainOrganisation(rate) step by step, the unit's part read once for the unit (the
	// kind is tested once for both steps).
	const CFixedPoint change = OrganisationRegain(rate, terms.strategicRedeployment);
	// Returns the maximum that was applied, not the new organisation, so a caller can go on using
	// it without working it out again.
	return StepOrganisation(change, MaximumFromTerms(*this, terms));
}

CFixedPoint CSubUnit::GetMaxOrganisation(const SUnitOrganisationTerms& terms) const
{
	if (!IsOfTerms(terms))
		return GetMaxOrganisation();
	return MaximumFromTerms(*this, terms);
}

bool CSubUnit::KeepsOrganisationAt(const CFixedPoint& rate, const SUnitOrganisationTerms& terms) const
{
	// False here means "not known", so the caller has to take the full step.
	if (!IsOfTerms(terms))
		return false;
	// True when StepOrganisation() would change nothing: no regain, and a value already between 0
	// and the maximum. Organisation above a maximum that has since fallen gives false, because the
	// step would cut it down.
	return OrganisationRegain(rate, terms.strategicRedeployment).GetRaw() == 0 && m_Organisation.GetRaw() >= 0 &&
	       m_Organisation <= MaximumFromTerms(*this, terms);
}

CFixedPoint CSubUnit::RegainOrganisation(const CFixedPoint& rate)
{
	// The order of the unit is asked for regiments only, as OrganisationRegain() ignores it for
	// ships and wings.
	const CFixedPoint change =
	    OrganisationRegain(rate, m_pUnit != nullptr && IsRegiment() && IsUnitOnStrategicRedeployment(*m_pUnit));
	return StepOrganisation(change, GetMaxOrganisation());
}

CFixedPoint CSubUnit::OrganisationRegain(const CFixedPoint& rate, bool strategicRedeployment) const
{
	// Morale 5 at a rate of 0.5 regains 5 x 0.5 x 0.2 = 0.5.
	const CFixedPoint change = m_pDefinition->GetDefaultMorale() * rate * CFixedPoint(0.2);
	if (!strategicRedeployment || !IsRegiment())
		return change;
	// Redeployment can cancel the regain but not turn it into a loss: of 0.5, a define of 0.3
	// leaves 0.2 and one of 0.8 leaves 0.
	return AtLeastZero(change - CDefines::GetInstance()->GetMilitaryValue(CDefines::STRAT_REDEP_ORG_LOSS));
}

CFixedPoint CSubUnit::StepOrganisation(const CFixedPoint& change, const CFixedPoint& maximum)
{
	const CFixedPoint before = m_Organisation;
	m_Organisation += change;
	// The cap comes before the floor, so that even a negative maximum ends at 0.
	if (m_Organisation > maximum)
		m_Organisation = maximum;
	m_Organisation = AtLeastZero(m_Organisation);
	// The unit is told only of a real change; a sub-unit already at its maximum does not mark it.
	if (m_Organisation != before && m_pUnit != nullptr)
		m_pUnit->MarkOrganisationChanged();
	return maximum;
}

// --- losses of a combat round ------------------------------------------------------------

CFixedPoint CSubUnit::ApplyPendingLosses()
{
	CFixedPoint strengthLoss = m_PendingStrengthLoss;
	CFixedPoint organisationLoss = m_PendingOrganisationLoss;
	// A ship's pending losses are whole points already. For the others a pending 50 becomes 0.5.
	if (!IsShip())
	{
		strengthLoss = strengthLoss * LOSS_SCALE;
		organisationLoss = organisationLoss * LOSS_SCALE;
	}
	// Capped at what is left, so a heavy round brings strength and organisation to 0 and not
	// below.
	strengthLoss = std::min(strengthLoss, m_Strength);
	organisationLoss = std::min(organisationLoss, m_Organisation);
	MarkUnitChanged();
	m_Strength -= strengthLoss;
	m_Organisation -= organisationLoss;
	// Cleared once applied, or the next call would take the same losses again.
	m_PendingStrengthLoss = ZERO;
	m_PendingOrganisationLoss = ZERO;
	// Manpower lost, reckoned from the capped strength loss: at 0.1 manpower per point, a loss of
	// 0.5 costs 0.05.
	return GetManpowerPerStrength() * strengthLoss;
}

// --- combat modifiers and the hit test ---------------------------------------------------

void CSubUnit::AddCombatModifier(int kind, const CFixedPoint& attackBonus, const CFixedPoint& defenceBonus)
{
	m_CombatModifiers.push_back({kind, attackBonus, defenceBonus});
	// Bonuses multiply instead of adding up: +0.2 followed by -0.1 gives 1.2 x 0.9 = 1.08. The
	// list keeps the single entries, the factors their running product.
	m_AttackFactor = m_AttackFactor * (ONE + attackBonus);
	m_DefenceFactor = m_DefenceFactor * (ONE + defenceBonus);
}

bool CSubUnit::IsHit()
{
	// Both draws are part of the game's random sequence: every machine makes them.
	GetRandomInteger(UNSITED_DRAWS, DRAW_HIT_SKIPPED);
	// The mask clears the sign bit, so that the remainder below lies between 0 and 99.
	const int r = GetRandomInteger(UNSITED_DRAWS, DRAW_HIT) & 0x7fffffff;
	CFixedPoint chance = CDefines::GetInstance()->GetMilitaryValue(CDefines::CHANCE_TO_AVOID_HIT_AT_NO_DEF);
	// The cap leaves a remainder of 99 as a hit however high the define is set.
	if (chance > CFixedPoint(99))
		chance = CFixedPoint(99);
	// With a chance of 80, the remainders 80 to 99 are hits, 20 in 100.
	return r % 100 >= chance.GetTruncated();
}

// --- targeting and detection ---------------------------------------------------------------

CFixedPoint CSubUnit::GetTargetingSkill() const
{
	// Each skill point of the leader is worth 0.01, so skill 3 gives 0.03. Regiments get nothing
	// beyond this; ships and wings add their country's technology.
	CFixedPoint skill = m_pUnit != nullptr ? SkillOf(m_pUnit->GetLeader()) * HUNDREDTH : ZERO;
	const CCountry* country = GetCountry();
	if (IsShip())
		skill += TechOf(country, TECH_TARGETING_CHOICE);
	else if (IsWing())
		skill += TechOf(country, TECH_BOMBER_TARGETING) + TechOf(country, TECH_FIGHTER_TARGETING);
	return skill;
}

CFixedPoint CSubUnit::GetDetectionDistance() const
{
	CFixedPoint distance = m_pDefinition->GetDistance();
	// Full precipitation halves the distance; at 0.4 it is 1 - 0.2 = 0.8 of the type's. Without a
	// unit or a location the weather plays no part.
	if (m_pUnit != nullptr)
		if (const CProvince* location = m_pUnit->GetLocationProvince())
			distance = distance * (ONE - CFixedPoint(0.5) * location->GetWeather().GetPrecipitation());
	return distance;
}

CFixedPoint CSubUnit::GetFiringDistance() const
{
	// Stays 0 without a location, which leaves the type's distance as it is.
	CFixedPoint modifier;
	if (m_pUnit != nullptr)
		if (const CProvince* location = m_pUnit->GetLocationProvince())
			modifier = location->GetWeather().GetFiringRangeModifier();
	return m_pDefinition->GetDistance() * (ONE + modifier);
}

// --- consumption ---------------------------------------------------------------------------

namespace
{
// The factor on a sub-unit's supply or fuel use: its unit's (CUnit::GetConsumptionFactor),
// else, for one outside any unit, its country's consumption modifier alone; never negative.
CFixedPoint ConsumptionFactor(const CUnit* unit, const CCountry* country)
{
	if (unit != nullptr)
		return unit->GetConsumptionFactor();
	return AtLeastZero(ONE + ModifierOf(country, MODIFIER_SUPPLY_CONSUMPTION));
}
} // namespace

CFixedPoint CSubUnit::GetSupplyConsumption(bool plain) const
{
	const CFixedPoint factor = plain ? ONE : ConsumptionFactor(m_pUnit, GetCountry());
	// Each level adds 0.01 to the factor, not to the product: a factor of 1.1 with a level sum of
	// 5 gives 1.15. "plain" drops the unit's and country's factor but keeps the levels.
	CFixedPoint value = m_pDefinition->GetSupplyConsumption() * (factor + HUNDREDTH * CFixedPoint(m_LevelSum));
	// Regiments and wings use supplies in proportion to their strength, half of them at 15 of 30.
	// A damaged ship still uses the full amount.
	if (!IsShip())
		value = value * (m_Strength / m_pDefinition->GetMaxStrength());
	if (IsRegiment() && m_pUnit != nullptr && IsUnitOnStrategicRedeployment(*m_pUnit))
		value = value * CDefines::GetInstance()->GetMilitaryValue(CDefines::STRAT_REDEP_SUPPLY_MOD);
	return value;
}

CFixedPoint CSubUnit::GetFuelConsumption(bool plain) const
{
	// A redeploying regiment burns no fuel at all, whereas its supply use is only scaled by a
	// define.
	if (IsRegiment() && m_pUnit != nullptr && IsUnitOnStrategicRedeployment(*m_pUnit))
		return ZERO;
	const CFixedPoint factor = plain ? ONE : ConsumptionFactor(m_pUnit, GetCountry());
	CFixedPoint value = m_pDefinition->GetFuelConsumption() * (factor + HUNDREDTH * CFixedPoint(m_LevelSum));
	if (!IsShip())
		value = value * (m_Strength / m_pDefinition->GetMaxStrength());
	return value;
}

// --- reinforcement and readiness -------------------------------------------------------------

bool CSubUnit::CanReinforce() const
{
	const CFixedPoint maximum = GetMaxStrength();
	// Refusing a maximum of 0 also keeps GetReinforcementEstimate() from dividing by it.
	if (m_Strength >= maximum || maximum <= ZERO)
		return false;
	if (m_pUnit == nullptr)
		return false;
	// Combat holds back armies only; for ships and wings this method does not test it.
	if (m_pUnit->IsArmy() && m_pUnit->IsInCombat())
		return false;
	if (m_pUnit->IsRetreating())
		return false;
	// An army aboard a fleet or an air unit has to be set down first.
	if (const CArmy* army = m_pUnit->AsArmy(); army != nullptr && (army->GetCarryingFleet() != nullptr || army->GetCarryingAir() != nullptr))
		return false;
	if (!IsShip())
		return true;
	const CProvince* location = m_pUnit->GetLocationProvince();
	return location != nullptr && IsLandProvince(*location);
}

CFixedPoint CSubUnit::GetReinforcementEstimate() const
{
	// Both tests are needed: the unit's own, and this sub-unit's, which also guarantees a positive
	// maximum for the share missing below.
	if (m_pUnit == nullptr || !m_pUnit->CanReinforce() || !CanReinforce())
		return ZERO;
	const CCountry* country = GetCountry();

	CFixedPoint baseRatio = ONE;
	if (!m_pUnit->IsArmy())
		if (const CUnitBase* base = m_pUnit->GetUnitBase())
		{
			const CProvince* province = base->GetProvince();
			CFixedPoint capacity = ONE;
			if (province != nullptr && m_pUnit->IsNavy())
				capacity = province->GetNavalBaseCapacity();
			else if (province != nullptr && m_pUnit->IsAir())
				capacity = GetAirBaseSize(*province);
			baseRatio = CFixedPoint(base->GetUnits().GetTotalSubUnitCount()) / capacity;
			baseRatio = std::clamp(baseRatio, ZERO, ONE);
		}

	// Never under one day, whatever the repair modifier: 90 days at a modifier of 0.1 are 81. This
	// keeps the division by days below valid.
	const CFixedPoint days = std::max(m_pDefinition->GetBuildTime() * (ONE - ModifierOf(country, MODIFIER_UNIT_REPAIR)), ONE);
	const CFixedPoint manpower = AtLeastZero(m_pDefinition->GetBuildCostManpower());
	const CFixedPoint cost = std::max(m_pDefinition->GetBuildCostIC(), ONE);
	const CFixedPoint maximum = GetMaxStrength();
	// The share of full strength still to be made up, 0.25 for 75 of 100.
	const CFixedPoint missing = (maximum - m_Strength) / maximum;
	const CFixedPoint available = country != nullptr ? GetUnitEnvironment().GetManpower(*country) : ZERO;
	// Compares the country's manpower with one day's need: 30 manpower over 10 days is 3 a day, so
	// 1.5 available gives 0.5. More than a day's need brings no more than 1.
	const CFixedPoint manpowerFactor = std::min(available / (manpower / days), ONE);
	CFixedPoint share = GetUnitSuppliesRatio(*m_pUnit) * manpowerFactor;
	share = share * baseRatio;
	// Scales by full strength against 100, so a type with a maximum of 30 counts for 0.3.
	share = (maximum / CFixedPoint(100)) * share;
	return (missing * cost) * share;
}

// Raw 100 is 0.1, so a tenth of a point of strength is enough, together with at least one full
// point of organisation.
bool CSubUnit::IsCombatReady() const { return m_Strength >= CFixedPoint::FromRaw(100) && m_Organisation >= ONE; }
