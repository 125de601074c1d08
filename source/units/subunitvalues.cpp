// The values that combat, the unit updates and the production screens ask of one
// sub-unit: organisation regain, the losses of a combat round, combat modifiers, the hit
// test, targeting and detection, consumption, reinforcement and combat readiness.

#include "units/subunit.h"

#include "core/random.h"
#include "country/country.h"
#include "defs/defines.h"
#include "units/subunitdefinitions.h"
#include "units/unit.h"

namespace
{
const CFixedPoint ONE = CFixedPoint(1);
// Regiments and wings take combat losses in hundredths of a point of strength.
const CFixedPoint LOSS_SCALE = CFixedPoint::FromRaw(10);
} // namespace

CFixedPoint CSubUnit::RegainOrganisation(const CFixedPoint&) { return GetMaxOrganisation(); }

void CSubUnit::AddPendingLosses(const CFixedPoint& strengthLoss, const CFixedPoint& organisationLoss)
{
	m_PendingStrengthLoss += strengthLoss;
	m_PendingOrganisationLoss += organisationLoss;
}

bool CSubUnit::IsDestroyedByPendingLosses() const
{
	const CFixedPoint loss = IsShip() ? m_PendingStrengthLoss : m_PendingStrengthLoss * LOSS_SCALE;
	return m_Strength - loss < CFixedPoint();
}

CFixedPoint CSubUnit::ApplyPendingLosses()
{
	CFixedPoint strengthLoss = m_PendingStrengthLoss;
	CFixedPoint organisationLoss = m_PendingOrganisationLoss;
	if (!IsShip())
	{
		strengthLoss = strengthLoss * LOSS_SCALE;
		organisationLoss = organisationLoss * LOSS_SCALE;
	}
	if (strengthLoss > m_Strength)
		strengthLoss = m_Strength;
	if (organisationLoss > m_Organisation)
		organisationLoss = m_Organisation;
	m_Strength -= strengthLoss;
	m_Organisation -= organisationLoss;
	m_PendingStrengthLoss = CFixedPoint();
	m_PendingOrganisationLoss = CFixedPoint();
	return GetManpowerPerStrength() * strengthLoss;
}

void CSubUnit::ClearCombatModifiers()
{
	m_CombatModifiers.clear();
	m_AttackFactor = ONE;
	m_DefenceFactor = ONE;
}

void CSubUnit::AddCombatModifier(int kind, const CFixedPoint& attackBonus, const CFixedPoint& defenceBonus)
{
	m_CombatModifiers.push_back({kind, attackBonus, defenceBonus});
	m_AttackFactor = m_AttackFactor * (ONE + attackBonus);
	m_DefenceFactor = m_DefenceFactor * (ONE + defenceBonus);
}

bool CSubUnit::IsHit()
{
	// Both draws are part of the game's random sequence: every machine makes them.
	GetRandomInteger(0, 0);
	const int r = GetRandomInteger(0, 1) & 0x7fffffff;
	CFixedPoint chance = CDefines::GetInstance()->GetMilitaryValue(CDefines::CHANCE_TO_AVOID_HIT_AT_NO_DEF);
	if (chance > CFixedPoint(99))
		chance = CFixedPoint(99);
	return r % 100 >= chance.GetTruncated();
}

CFixedPoint CSubUnit::GetTargetingSkill() const { return CFixedPoint(); }
CFixedPoint CSubUnit::GetDetectionDistance() const { return CFixedPoint(); }
CFixedPoint CSubUnit::GetSupplyConsumption(bool) const { return CFixedPoint(); }
CFixedPoint CSubUnit::GetFuelConsumption(bool) const { return CFixedPoint(); }
bool CSubUnit::CanReinforce() const { return false; }
CFixedPoint CSubUnit::GetReinforcementEstimate() const { return CFixedPoint(); }

bool CSubUnit::IsCombatReady() const { return m_Strength >= CFixedPoint::FromRaw(100) && m_Organisation >= ONE; }

CFixedPoint CCountry::GetOfficerRatio() const
{
	if (m_officers_needed <= 0)
		return ONE;
	const CFixedPoint ratio = m_officers / CFixedPoint(m_officers_needed);
	const CFixedPoint maximum = CFixedPoint(2);
	return ratio > maximum ? maximum : ratio;
}
