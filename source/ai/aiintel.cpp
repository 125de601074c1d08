/*
 * Judges a rival country's army strength from spy effectiveness, and sums our own without error.
 * The constructor fixes the intelligence factor and its uncertainty once, while spy level, mission
 * and modifiers are read again on each query. The perceived strength sorts the rival's units into
 * known and unknown, then distorts just the unknown sum with a single random error. Countries that
 * can't be found give zero rather than fail.
 */
#include "ai/aiintel.h"

#include "core/fixedpoint.h"
#include "core/random.h"
#include "country/country.h"
#include "defs/defines.h"
#include "defs/modifier.h"
#include "defs/modifierdefinition.h"
#include "gamestate/currentgamestate.h"
#include "map/province.h"
#include "map/provinceland.h"
#include "map/provincetemplate.h"
#include "politics/spypresence.h"
#include "units/unit.h"

#include <cstdint>

namespace
{
// The intel level in a province from which every unit there is seen.
constexpr int FULL_INTEL_LEVEL = 2;

const CSpyPresence* PresenceOf(const CCountryTag& owner, const CCountryTag& host)
{
	const CCountry* country = owner.GetCountry();
	return country != nullptr ? country->GetSpyPresence(host.GetIndex()) : nullptr;
}
}  // namespace

float CAIIntel::UncertaintyOf(float factor)
{
	// A factor of 0.5 gives 0.7; 0.1 would give 1.1 and is cut to 1; 1.5 would give -0.3 and is
	// raised to 0.2. The negated test also sends a NaN to 0.2.
	const float uncertainty = 1.2f - factor;
	if (!(uncertainty > 0.2f))
		return 0.2f;
	return uncertainty > 1.0f ? 1.0f : uncertainty;
}

CAIIntel::CAIIntel(const CCountryTag& ours, const CCountryTag& theirs) : m_Ours(ours), m_Theirs(theirs)
{
	if (CCurrentGameState* state = CCurrentGameState::GetInstance())
		m_pRandom = &state->GetAIRandom();
	if (const CSpyPresence* presence = OurPresence())
		m_Factor = presence->GetEffectiveness().Get();
	m_Uncertainty = UncertaintyOf(m_Factor);
}

const CSpyPresence* CAIIntel::OurPresence() const
{
	return PresenceOf(m_Ours, m_Theirs);
}

float CAIIntel::GetTheirFactor() const
{
	const CSpyPresence* presence = PresenceOf(m_Theirs, m_Theirs);
	return presence != nullptr ? presence->GetEffectiveness().Get() : 0.0f;
}

bool CAIIntel::HasNoIntel() const
{
	const CSpyPresence* presence = OurPresence();
	return presence == nullptr || presence->GetLevel() < CFixedPoint(1);
}

float CAIIntel::CalculateOurMilitaryStrength() const
{
	const CCountry* country = m_Ours.GetCountry();
	if (country == nullptr)
		return 0.0f;
	CFixedPoint total;
	for (const CUnit* unit : country->GetUnits())
		total += unit->GetStrength();
	return total.Get();
}

float CAIIntel::CalculateTheirPercievedMilitaryStrengh()
{
	const CCountry* ours = m_Ours.GetCountry();
	const CCountry* theirs = m_Theirs.GetCountry();
	if (m_pRandom == nullptr || ours == nullptr || theirs == nullptr)
		return 0.0f;
	const CDefines& defines = *CDefines::GetInstance();
	float factor = m_Factor;
	const CSpyPresence* presence = OurPresence();
	if (presence != nullptr && presence->GetMission() == SPYMISSION_MILITARY)
		factor += defines.GetCountryValue(CDefines::SPY_INTEL_MISSION_BONUS).Get();
	// The chance becomes a whole percentage, cut down and not rounded, so that it can be compared
	// with a roll taken modulo 100.
	const int base =
	    (CFixedPoint(factor) * defines.GetCountryValue(CDefines::SPY_UNIT_DETECTION_CHANCE) * CFixedPoint(100))
	        .GetTruncated();
	const CModifier& modifier = ours->GetGlobalModifier();
	const int land = base + (modifier.GetValue(MODIFIER_OFFMAP_LAND_INTEL) * CFixedPoint(100)).GetTruncated();
	const int sea = base + (modifier.GetValue(MODIFIER_OFFMAP_NAVAL_INTEL) * CFixedPoint(100)).GetTruncated();

	CFixedPoint known;
	CFixedPoint unknown;
	const int ourIndex = m_Ours.GetIndex();
	for (const CUnit* unit : theirs->GetUnits())
	{
		const CProvince* province = unit->GetLocationProvince();
		const int threshold = ProvinceLand::HasLandTemplate(province) ? land : sea;
		// The roll is drawn before the intel level is looked at, so the number of draws depends on
		// the unit count alone and the shared generator advances equally whatever we know.
		const int roll = m_pRandom->GetInteger() % 100;
		if ((province != nullptr && province->GetIntelLevel(ourIndex) >= FULL_INTEL_LEVEL) || roll < threshold)
			known += unit->GetStrength();
		else
			unknown += unit->GetStrength();
	}
	const uint32_t word = static_cast<uint32_t>(m_pRandom->GetInteger()) & 0x7fffffffu;
	// z lies in 0 up to but not including 1, so the deviation runs from minus half to plus half
	// the uncertainty. With uncertainty 1, unknown 100 and z 0.75, the adjustment is 100 * 2 *
	// 0.25 = 50 and 150 is seen.
	const double z = static_cast<double>(word) / 2147483648.0;
	const CFixedPoint deviation(static_cast<float>((z - 0.5) * m_Uncertainty));
	const CFixedPoint adjustment = unknown * CFixedPoint(1.0f + m_Uncertainty) * deviation;
	CFixedPoint seen = unknown + adjustment;
	if (seen < CFixedPoint())
		seen = CFixedPoint();
	return (seen + known).Get();
}
