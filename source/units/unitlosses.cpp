// The unit-level values combat and the unit updates lean on: combat value, combat width
// and reinforce chance; applying the losses the sub-units collected in a combat round
// (manpower back to the country, officers lost, shattering, transported units' share);
// daily attrition; and the experience gained from fighting.

#include "core/fixedvalues.h"
#include "units/unit.h"

#include "core/random.h"
#include "technology/techstatistics.h"
#include "defs/defines.h"
#include "defs/modifierdefinition.h"
#include "files/keywords.h"
#include "map/province.h"
#include "map/provincebuilding.h"
#include "map/provincetemplate.h"
#include "map/terrain.h"
#include "units/leader.h"
#include "units/subunit.h"
#include "technology/subunitdefinitions.h"
#include "units/subunitlinks.h"
#include "units/unitcountryvalues.h"
#include "units/unitenvironment.h"

#include <algorithm>

namespace
{
// The losses' draws of the game random, by the two numbers of their random log lines.
enum EUnitLossDraw
{
	UNSITED_DRAWS = 0,        // a first number of no subsystem
	DRAW_EXPERIENCE_GAIN = 0, // the random part (0 to 5) of a battle's experience gain
};

const CFixedPoint ZERO;
using FixedValues::ONE;
// Raw values are thousandths, so this is 0.010; multiplying by it turns a percentage into a
// fraction.
const CFixedPoint HUNDREDTH = CFixedPoint::FromRaw(10);
const CFixedPoint MAX_EXPERIENCE_BASE = CFixedPoint(12);

CFixedPoint Military(CDefines::EMilitary key) { return CDefines::GetInstance()->GetMilitaryValue(key); }

// Officers lost, never more than the country has.
void LoseOfficers(CCountry& country, const CFixedPoint& lost)
{
	const CUnitEnvironment& environment = GetUnitEnvironment();
	environment.SetOfficers(country, environment.GetOfficers(country) - lost);
}

// The brigades of every sub-unit of the units.
int CountRegiments(const CList<CUnit*>& units)
{
	int count = 0;
	for (const CUnit* unit : units)
		for (const CSubUnit* subUnit : *unit)
			count += subUnit->IsRegiment() ? 1 : 0;
	return count;
}
} // namespace

// Organisation and strength each scale the summed combat figures as percentages, so losses in both
// compound. A sum of 40 at 50 organisation and 50 strength gives 40 x 0.5 x 0.5 = 10. Without a
// combined definition the value is 0.
CFixedPoint CUnit::GetCombatValue() const
{
	const CSubUnitDefinition* combined = GetCombinedDefinition();
	if (combined == nullptr)
		return ZERO;
	const CFixedPoint sum = combined->GetSoftAttack() + combined->GetHardAttack() + combined->GetDefensiveness() + combined->GetToughness();
	return sum * (GetAverageOrganisation() * HUNDREDTH) * (GetStrength() * HUNDREDTH);
}

CFixedPoint CUnit::GetCombatWidth() const
{
	CFixedPoint width;
	for (const CSubUnit* subUnit : *this)
		width += subUnit->GetDefinition().GetCombatWidth();
	width = width * (ONE + ModifierOf(GetOwner().GetCountry(), MODIFIER_COMBAT_WIDTH));
	// The floor comes after the country's modifier, so a unit without sub-units, or one with a
	// strongly negative modifier, still takes a width of 1.
	return std::max(width, ONE);
}

// Adds a base of 0.01, technology, the country's modifier for the side and the corps leader's
// share, then scales it all by organisation. With skill 4, a link factor of 1 and nothing else,
// 0.01 + 0.04 = 0.05, which organisation 50 halves to 0.025.
CFixedPoint CUnit::GetReinforceChance(bool attacker) const
{
	const CCountry* home = GetOwner().GetCountry();
	CFixedPoint chance = HUNDREDTH + TechOf(home, TECH_REINFORCE_CHANCE) +
	                     ModifierOf(home, attacker ? MODIFIER_ATTACK_REINFORCE_CHANCE : MODIFIER_DEFEND_REINFORCE_CHANCE);

	// The corps is the unit itself or a division's direct parent. At other levels, or for a
	// division directly under something else, this stays null and no leader counts.
	const CUnit* corps = nullptr;
	if (GetCommandLevel() == LEVEL_CORPS)
		corps = this;
	else if (GetCommandLevel() == LEVEL_DIVISION && GetParent() != nullptr && GetParent()->GetCommandLevel() == LEVEL_CORPS)
		corps = GetParent();
	const CProvince* here = GetLocationProvince();
	const CProvince* there = corps != nullptr ? corps->GetLocationProvince() : nullptr;
	// The corps must stand in the unit's province or in one adjacent to it; a corps asking for
	// itself passes as soon as it has a location.
	if (here != nullptr && there != nullptr &&
	    (here == there || (here->GetTemplate() != nullptr && here->GetTemplate()->IsAdjacentTo(there->GetId()))))
	{
		const CLeader* leader = corps->GetLeader();
		const CFixedPoint skill = leader != nullptr && leader->IsValid() ? CFixedPoint(leader->GetSkill()) : ZERO;
		chance += skill * HUNDREDTH * GetUnitHQLinkFactor(*this, LEVEL_CORPS);
	}
	return chance * GetAverageOrganisation() / CFixedPoint(100);
}

void CUnit::ApplyPendingLosses(CFixedPoint& manpowerLost)
{
	// What the transports take is passed on to what they carry; sum it before it goes.
	CFixedPoint transportStrength;
	CFixedPoint transportOrganisation;
	for (const CSubUnit* subUnit : *this)
		if (subUnit->IsTransport())
		{
			transportStrength += subUnit->GetPendingStrengthLoss();
			transportOrganisation += subUnit->GetPendingOrganisationLoss();
		}

	// The result is overwritten, not added to, so a caller with several units has to do its own
	// summing.
	manpowerLost = ZERO;
	for (CSubUnit* subUnit : *this)
		manpowerLost += subUnit->ApplyPendingLosses();

	if (IsArmy())
	{
		ReturnCasualtyManpower(manpowerLost);
		CCountry* home = GetOwner().GetCountry();
		const int count = CList<CSubUnit*>::GetSize();
		// The count is a divisor below, so it must be above 0 here.
		if (home != nullptr && manpowerLost > ZERO && count > 0)
		{
			const CSubUnitDefinition* combined = GetCombinedDefinition();
			const CFixedPoint officers = combined != nullptr ? combined->GetOfficers() : ZERO;
			LoseOfficers(*home, (manpowerLost * officers / (CFixedPoint(count) * CFixedPoint(100))) * Military(CDefines::OFFICER_COMBAT_LOSS));
		}
		// Tested after the losses have come off, and only when this call cost manpower: a unit
		// already under the required ratio is not shattered by a round without losses.
		if (home != nullptr && manpowerLost > ZERO && GetEntryStrengthRatio() < GetRequiredStrengthRatio())
			GetUnitEnvironment().ShatterUnit(*home, this);
	}

	if (transportStrength > ZERO || transportOrganisation > ZERO)
	{
		const CList<CUnit*>* carried = nullptr;
		if (CAir* air = AsAir())
			carried = &air->GetCarriedUnits();
		else if (CNavy* navy = AsNavy())
			carried = &navy->GetTransportedUnits();
		// Only air groups and fleets set the carried list. Without one, or with no regiment
		// aboard, the count is 0 and the share, which divides by it, is skipped.
		const int regiments = carried != nullptr ? CountRegiments(*carried) : 0;
		if (regiments > 0)
		{
			const CFixedPoint strengthShare = transportStrength / CFixedPoint(regiments);
			// Organisation is passed on at half the rate of strength: 12 of each over 3 regiments
			// gives shares of 4 strength and 2 organisation.
			const CFixedPoint organisationShare = transportOrganisation / CFixedPoint(2 * regiments);
			for (CUnit* unit : *carried)
				for (CSubUnit* subUnit : *unit)
				{
					subUnit->AddPendingLosses(strengthShare, organisationShare);
					// Applied at once on the sub-unit, not through its unit, so these losses do
					// not enter manpowerLost.
					subUnit->ApplyPendingLosses();
				}
		}
	}
}

// Definitions are matched by key. Sub-units of other types keep their pending losses for a later
// call, and nothing is shattered or passed on to carried units here.
void CUnit::ApplyLossesOfType(CFixedPoint& manpowerLost, const CSubUnitDefinition& type)
{
	manpowerLost = ZERO;
	for (CSubUnit* subUnit : *this)
		if (subUnit->GetDefinition().GetKey() == type.GetKey())
			manpowerLost += subUnit->ApplyPendingLosses();
	if (!IsArmy() || manpowerLost <= ZERO)
		return;
	ReturnCasualtyManpower(manpowerLost);
	if (CCountry* home = GetOwner().GetCountry())
		LoseOfficers(*home, manpowerLost * Military(CDefines::OFFICER_COMBAT_LOSS));
}

// Converts lost strength into manpower by the build cost per point of maximum strength, then
// returns the technology's percentage of it. Losing 10 with a build cost of 3, a maximum of 30 and
// a trickleback of 20 gives 10 x 3 / 30 x 20 / 100 = 0.2. Without a combined definition the amount
// is 0.
void CUnit::ReturnCasualtyManpower(const CFixedPoint& lost)
{
	CCountry* home = GetOwner().GetCountry();
	if (home == nullptr)
		return;
	const CSubUnitDefinition* combined = GetCombinedDefinition();
	CFixedPoint manpower = lost * (combined != nullptr ? combined->GetBuildCostManpower() : ZERO);
	if (combined != nullptr && combined->GetMaxStrength() > ZERO)
		manpower = manpower / combined->GetMaxStrength();
	manpower = manpower * TechOf(home, TECH_CASUALTY_TRICKLEBACK);
	manpower = manpower / CFixedPoint(100);
	GetUnitEnvironment().ChangeManpower(*home, manpower);
}

void CUnit::ApplyAttrition(CFixedPoint& totalLost)
{
	totalLost = ZERO;
	if (IsInCombat() || !IsArmy())
		return;
	const CProvince* location = GetLocationProvince();
	if (location == nullptr)
		return;
	// Whether the province is a friend's interior, where brigades suffer nothing, depends on
	// the province and the brigade's owner only. Once the province says so for an owner, the
	// other brigades of that owner are spared without asking again: that question (whether
	// the province is at the front) is the costly part, and it is answered once per unit.
	bool spared = false;
	// Meaningful only while spared is set. One owner is remembered at a time, so in a mixed unit a
	// later spared owner replaces the earlier one.
	int sparedOwner = 0;
	for (CSubUnit* subUnit : *this)
	{
		const int owner = subUnit->GetOwner().GetIndex();
		CFixedPoint rate;
		if (!spared || owner != sparedOwner)
		{
			const SAttritionParts parts = location->GetAttritionParts(*subUnit);
			rate = parts.total;
			if (parts.applies && parts.friendly && !parts.front)
			{
				spared = true;
				sparedOwner = owner;
			}
		}
		// A rate of 15 on a maximum strength of 100 costs 15 x 0.01 x 100 / 30 = 0.5. The loss
		// follows maximum strength, so a weakened brigade loses as much as a full one.
		const CFixedPoint loss = rate == ZERO ? ZERO : rate * HUNDREDTH * subUnit->GetMaxStrength() / CFixedPoint(30);
		const CFixedPoint before = subUnit->GetStrength();
		subUnit->SetStrength(before - loss);
		// Strength is read back after setting, so the total counts what really came off.
		totalLost += before - subUnit->GetStrength();
	}
}

void CUnit::GainExperience(const CFixedPoint& amount)
{
	CFixedPoint base = amount;
	if (base == ZERO)
	{
		const CFixedPoint sum = GetOpposingCombatWeight(*this);
		if (sum == ZERO)
			return;
		base = std::max(sum / CFixedPoint(4), ZERO);
	}
	base = std::min(base, MAX_EXPERIENCE_BASE);

	// Masking off the sign bit keeps the remainder within 0 to 5 even for a negative draw.
	const int remainder = (GetRandomInteger(UNSITED_DRAWS, DRAW_EXPERIENCE_GAIN) & 0x7fffffff) % 6;
	// A base of 6 with a draw of 2 gives 2 + 2 + 1 = 5; the capped base of 12 gives at most 10
	// before the multipliers.
	CFixedPoint gain = base / CFixedPoint(3) + CFixedPoint(remainder) + ONE;
	gain = gain * Military(IsArmy() ? CDefines::EXP_GAIN_LAND : IsNavy() ? CDefines::EXP_GAIN_NAVAL : CDefines::EXP_GAIN_AIR);
	gain = gain * (ONE + GetUnitLeaderModifier(*this, "xp_gain"));
	gain = gain * HUNDREDTH;

	// Ships gain only while they have a combat target; other sub-units gain regardless.
	const CFixedPoint subUnitGain = Military(CDefines::EXP_GAIN_DIV) * gain;
	for (CSubUnit* subUnit : *this)
		if (!subUnit->IsShip() || subUnit->GetCombatTarget() != nullptr)
			subUnit->AddExperience(subUnitGain);

	CLeader* leader = GetLeader();
	// Without a valid leader of its own the unit passes nothing up to the leaders above it.
	if (leader == nullptr || !leader->IsValid())
		return;
	CFixedPoint leaderGain = Military(CDefines::EXP_GAIN_LEADER) * gain;
	leader->AddExperience(leaderGain);
	for (const CUnit* parent = GetParent(); parent != nullptr && parent->IsArmy() == IsArmy(); parent = parent->GetParent())
	{
		// The divisions compound on the way up, also through levels without a valid leader. A gain
		// of 8 becomes 2 under a parent with 2 children, then 0.4 under one with 3. The climb ends
		// where army and non-army units meet.
		leaderGain = leaderGain / CFixedPoint(static_cast<int>(parent->GetChildren().size()) + 2);
		if (CLeader* above = parent->GetLeader(); above != nullptr && above->IsValid())
			above->AddExperience(leaderGain);
	}
}

// --- what sub-units and losses read of their unit -------------------------------------------

bool IsUnitOnStrategicRedeployment(const CUnit& unit)
{
	static const int keyword = GetKeywordId(CString("strategic_redeployment"));
	return unit.IsOrderOfType(keyword);
}

CFixedPoint GetUnitSuppliesRatio(const CUnit& unit)
{
	return unit.GetSuppliesRatio();
}

bool IsLandProvince(const CProvince& province) { return province.GetTemplate() != nullptr && province.GetTemplate()->IsLand(); }

CFixedPoint GetAirBaseSize(const CProvince& province) { return province.GetAirBase() != nullptr ? province.GetAirBase()->GetCurrent() : ZERO; }

CFixedPoint GetProvinceAttrition(const CProvince& province, const CSubUnit& subUnit)
{
	return province.GetAttrition(subUnit);
}

CFixedPoint GetOpposingCombatWeight(const CUnit& unit)
{
	(void)unit;
	return ZERO;
}
