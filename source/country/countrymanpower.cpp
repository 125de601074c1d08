// The country's manpower (the monthly gain from the provinces it controls, the day's
// share of it, and the manpower that new units may still use) and its other national
// figures: abilities, the difficulty's combat bonus, the victory-point loss and the
// clamped adders.

#include "country/country.h"

#include "country/countryenvironment.h"
#include "country/gameprovince.h"
#include "country/provincebatch.h"
#include "country/countryhooks.h"
#include "defs/defines.h"
#include "defs/modifierdefinition.h"
#include "map/province.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace
{
// The research bonus to manpower; research does not add one yet.
CFixedPoint TechnologyManpowerBonus(const CCountry& country)
{
	(void)country;
	return CFixedPoint();
}

using CountryProvinces::ProvinceById;

// a x b in fixed point with a 64-bit product, held to the 32-bit range instead of
// wrapping: a large MAX_MANPOWER in a mod makes a large gain, never a negative one.
CFixedPoint SaturatedProduct(const CFixedPoint& a, const CFixedPoint& b)
{
	const int64_t raw = int64_t{a.GetRaw()} * b.GetRaw() / CFixedPoint::SCALE;
	if (raw > std::numeric_limits<int32_t>::max())
		return CFixedPoint::FromRaw(std::numeric_limits<int32_t>::max());
	if (raw < std::numeric_limits<int32_t>::min())
		return CFixedPoint::FromRaw(std::numeric_limits<int32_t>::min());
	return CFixedPoint::FromRaw(static_cast<int32_t>(raw));
}

CFixedPoint MaxManpowerDefine()
{
	return CDefines::GetInstance()->GetMilitaryValue(CDefines::MAX_MANPOWER);
}
}  // namespace

// The walk runs daily over every controlled province, so it asks for the provinces'
// memory a batch ahead.
CFixedPoint CCountry::ControlledProvincesManpower() const
{
	CFixedPoint sum;
	ForEachProvinceBatched(m_Territory.GetControlledProvinces(), [&sum](const CProvince& province, int) { sum += province.GetEffectiveManpower(); });
	return sum;
}

void CCountry::UpdateManpowerGain()
{
	CFixedPoint sum = ControlledProvincesManpower();
	sum += m_Modifiers.GetGlobalModifier().GetValue(MODIFIER_GLOBAL_MANPOWER);
	sum = SaturatedProduct(sum, CFixedPoint(1) + TechnologyManpowerBonus(*this));
	CFixedPoint gain = SaturatedProduct(sum, MaxManpowerDefine());
	if (gain < CFixedPoint(1))
		gain = CFixedPoint(1);
	m_Economy.SetManpowerGain(gain);
}

void CCountry::SetManpowerGain(const CFixedPoint& value)
{
	if (value.GetRaw() >= 0)
		m_Economy.SetManpowerGain(value);
}

CFixedPoint CCountry::GetMonthlyManpowerGain() const
{
	CFixedPoint sum = ControlledProvincesManpower();
	sum += m_Modifiers.GetGlobalModifier().GetValue(MODIFIER_GLOBAL_MANPOWER);
	sum = SaturatedProduct(sum, CFixedPoint(1) + TechnologyManpowerBonus(*this));
	// A government in exile: a province of the list that another country holds gives a
	// tenth of its base manpower instead of the sum so far. While the list holds only
	// provinces this country controls, this changes nothing.
	if (m_Standing.IsGovernmentInExile())
		for (int id : m_Territory.GetControlledProvinces())
			if (const CProvince* province = ProvinceById(id); province != nullptr && !(province->GetController() == GetTag()))
				sum = CFixedPoint::FromRaw(100) * province->GetManpower();
	return sum / CFixedPoint(12);
}

void CCountry::AddDailyManpower()
{
	const CCountryGameHooks& game = GetCountryGameHooks();
	if (!game.HasGame())
		return;
	const int days = CGregorianDate::GetMonthLength(game.GetDate().GetMonthOfYear());
	if (days <= 0)
		return;
	const CFixedPoint share = GetMonthlyManpowerGain() / CFixedPoint(days);
	if (share.GetRaw() >= 1)
		m_Economy.SetManpower(m_Economy.GetManpower() + share);
}

void CCountry::ChangeManpower(const CFixedPoint& amount)
{
	m_Economy.SetManpower(m_Economy.GetManpower() + amount);
	if (m_Economy.GetManpower() < CFixedPoint())
		m_Economy.SetManpower(CFixedPoint());
}

CFixedPoint CCountry::GetOfficerRatio() const
{
	return m_Military.GetOfficerRatio(CFixedPoint(MAX_OFFICER_RATIO));
}

void CCountry::UpdateAvailableManpower()
{
	CFixedPoint available = m_Economy.GetManpower();
	// The bonus counts in whole thousandths.
	const CFixedPoint bonus = CFixedPoint::FromRaw(TechnologyManpowerBonus(*this).GetRaw());
	CFixedPoint ahead = m_Economy.GetManpowerGain() / (CFixedPoint(1) + m_Modifiers.GetGlobalModifier().GetValue(MODIFIER_GLOBAL_MANPOWER_MODIFIER) + bonus);
	ahead = ahead / MaxManpowerDefine();
	ahead = ahead / CFixedPoint(2);
	available += ahead;
	// Units hold back the manpower they still need; reserves in the production queue will
	// too once military constructions carry their brigades.
	available -= GetUnitManpowerNeeds();
	m_Economy.SetProjectedManpower(available);
}

int CCountry::GetOwnedControlledManpower() const
{
	int64_t sum = 0;
	for (int id : m_Territory.GetControlledProvinces())
		if (const CProvince* province = ProvinceById(id); province != nullptr && province->GetOwner() == GetTag())
			sum += province->GetManpower().GetRaw();
	return static_cast<int>(sum / 1000);
}

namespace
{
CFixedPoint ClampAbility(const CFixedPoint& value)
{
	return std::clamp(value, CFixedPoint(), CFixedPoint::FromRaw(99000));
}
}  // namespace

void CCountry::SetAbility(int category, const CFixedPoint& value)
{
	SetCategorySkill(category, ClampAbility(value));
}

void CCountry::AddAbility(int category, const CFixedPoint& delta)
{
	SetCategorySkill(category, ClampAbility(GetAbility(category) + delta));
}

CFixedPoint CCountry::GetDifficultyCombatBonus() const
{
	const CCountryEnvironment& environment = GetCountryEnvironment();
	if (environment.IsAIControlled(GetTag()))
		return CFixedPoint();
	static constexpr int FACTORS[] = {2, 1, 0, -1, -2};
	const int difficulty = environment.GetDifficulty();
	if (difficulty < 0 || difficulty > 4)
		return CFixedPoint();
	return CFixedPoint(FACTORS[difficulty]) * CDefines::GetInstance()->GetMilitaryValue(CDefines::COMBAT_DIFFICULTY_IMPACT);
}

CFixedPoint CCountry::GetVictoryPointLossRatio() const
{
	// victory_point_sums: the controlled provinces' points, then the owned ones', x 1000.
	const CFixedPoint controlled = CFixedPoint::FromRaw(m_Territory.GetVictoryPointSums()[0]);
	const CFixedPoint owned = CFixedPoint::FromRaw(m_Territory.GetVictoryPointSums()[1]);
	if (owned.GetRaw() == 0 && !m_Territory.GetControlledProvinces().IsEmpty())
		return CFixedPoint();
	if (owned.GetRaw() == 0)
		return CFixedPoint(1);
	return std::clamp(CFixedPoint(1) - controlled / owned, CFixedPoint(), CFixedPoint(1));
}

void CCountry::AddWarExhaustion(const CFixedPoint& amount)
{
	const CFixedPoint exhaustion = m_Politics.GetWarExhaustion() + amount;
	m_Politics.SetWarExhaustion(exhaustion.GetRaw() < 0 ? CFixedPoint() : exhaustion);
}

void CCountry::AddDiploInfluence(const CFixedPoint& amount)
{
	const CFixedPoint influence = m_Diplomacy.GetInfluence() + amount;
	m_Diplomacy.SetInfluence(influence.GetRaw() < 0 ? CFixedPoint() : influence);
}
