/*
 * Compares one figure of the scope country with the value read from the script and words the
 * matching tooltip line. Evaluate methods fetch the country through ScopeCountry and fail when it
 * gives null, so a negated condition holds there. Fixed-point figures go through AtLeast as raw
 * thousandths, goods go through PoolHolds, and counts compare as plain integers. The tooltips show
 * the threshold, not the country's present figure, and are built by CountryTriggersKeyLine, which
 * joins pieces, or by ArgumentLine, which fills placeholders in a localised text.
 */
#include "triggers/countrytriggers.h"

#include "country/country.h"
#include "defs/settings.h"
#include "defs/goodspool.h"
#include "triggers/leaflines.h"
#include "text/localisedtext.h"
#include "triggers/eventscope.h"

#include <cstdint>
#include <limits>

namespace
{
using LeafLines::ScopeCountry;
using LeafLines::PickKey;
// Ends the coloured value and the line. The hex escape stops at W because W is no hex digit; a
// colour letter from A to F written straight after it would be taken into the escape.
const char WHITE_LINE_END[] = "\xA7W\n";

// Compares the raw thousandths without rounding, and equality counts as reached: against a value
// of 50 (raw 50000) a figure of 49.999 fails and 50.000 holds.
bool AtLeast(const CFixedPoint& figure, const CFixedPoint& value)
{
	return figure.GetRaw() >= value.GetRaw();
}

// The amount of one goods category in the stock the country uses.
bool PoolHolds(const CEventScope& scope, int category, const CFixedPoint& value)
{
	// The null test comes first because the pool is reached through the country. A scope without
	// one fails even for a value of 0 or below.
	CCountry* country = ScopeCountry(scope);
	return country != nullptr && AtLeast(country->GetPool().Get(category), value);
}

// Rounds only the text. Evaluate still compares all three decimals, so the line can show a coarser
// number than the one tested.
CString OneDecimal(const CFixedPoint& value)
{
	return CString(value, 1);
}

// Up to three decimals, trailing zeros dropped.
CString Plain(const CFixedPoint& value)
{
	return CString(value);
}

// A fraction as a percentage with one decimal (0.25 shows 25.0).
CString Percent(const CFixedPoint& value)
{
	// The product is taken in 64 bits because a raw value above 21474836 (about 21474.8) times 100
	// no longer fits in 32. For 0.25 the raw 250 becomes 25000, which prints as 25.0.
	int64_t raw = static_cast<int64_t>(value.GetRaw()) * 100;
	if (raw > std::numeric_limits<int32_t>::max())
		raw = std::numeric_limits<int32_t>::max();
	// Together with the upper limit this keeps the cast below in range: an extreme value shows the
	// largest or smallest percentage that fits instead of one with the wrong sign.
	if (raw < std::numeric_limits<int32_t>::min())
		raw = std::numeric_limits<int32_t>::min();
	return CString(CFixedPoint::FromRaw(static_cast<int32_t>(raw)), 1);
}

// The key's text, the value in yellow and the suffix.
CString CountryTriggersKeyLine(const char* key, const CString& value, const char* suffix = WHITE_LINE_END)
{
	// The pieces are joined as they stand, so any space before the number has to come from the
	// localised text. The suffix must switch the colour back and end the line, which is why
	// callers with a percent sign pass a whole suffix of their own.
	return CTrigger::Localise(key) + "\xA7Y" + value + suffix;
}

// The key's text with VALUE (and COUNTRY, the scope country's tag) filled in.
CString ArgumentLine(const char* key, const CString& value, const CEventScope* countryScope = nullptr)
{
	// Adds neither colour nor line end, unlike CountryTriggersKeyLine; whatever the line needs
	// besides the arguments has to be in the localised text.
	CLocalisedText text{CString(key)};
	if (countryScope != nullptr)
		text.AddStringArgument(CString("COUNTRY"), CString(countryScope->_Country.GetTag()));
	text.AddStringArgument(CString("VALUE"), value);
	return text.Format(CSettings::GetTextSettings());
}

// The owned-province count "num_of_cities" compares with.
CCountryTag ReferenceCountry(const CIntTrigger& trigger, const CEventScope& scope)
{
	// "this" is tested first and anything else falls through to "from", so callers ask only when
	// one of the two flags is set.
	if (trigger._bThis)
		return scope.GetThisCountry();
	return scope.GetFromCountry();
}
}  // namespace

// Plain figures ---------------------------------------------------------------------------

bool CWarexhaustionTrigger::Evaluate(CEventScope& scope) const
{
	const CCountry* country = ScopeCountry(scope);
	return country != nullptr && AtLeast(country->GetWarExhaustion(), _vValue);
}

// PickKey takes the wording for the plain condition first and the one for the negated condition
// second. Swapping the two keys would make the tooltip say the opposite of what is tested.
CString CWarexhaustionTrigger::GetToolTip(CEventScope&, bool negated, int) const
{
	return CountryTriggersKeyLine(PickKey(negated, "WAR_EXHAUSTION_MORE_THAN", "WAR_EXHAUSTION_LESS_THAN"), OneDecimal(_vValue));
}

bool CBlockadeTrigger::Evaluate(CEventScope& scope) const
{
	const CCountry* country = ScopeCountry(scope);
	return country != nullptr && AtLeast(country->GetBlockadePenalty(), _vValue);
}

CString CBlockadeTrigger::GetToolTip(CEventScope&, bool negated, int) const
{
	return CountryTriggersKeyLine(PickKey(negated, "BLOCKADE_PENALTY_MORE_THAN", "BLOCKADE_PENALTY_LESS_THAN"), OneDecimal(_vValue));
}

bool CMaxManpowerTrigger::Evaluate(CEventScope& scope) const
{
	const CCountry* country = ScopeCountry(scope);
	return country != nullptr && AtLeast(country->GetMaxManpower(), _vValue);
}

// The wording of this line is the other way round from "manpower": LESS when asked to hold.
CString CMaxManpowerTrigger::GetToolTip(CEventScope&, bool negated, int) const
{
	return CountryTriggersKeyLine(PickKey(negated, "HAVE_LESS_MANPOWER_THEN_MAXIMUM", "HAVE_MORE_MANPOWER_THEN_MAXIMUM"),
	               OneDecimal(_vValue), "%\xA7W\n");
}

bool CManpowerTrigger::Evaluate(CEventScope& scope) const
{
	const CCountry* country = ScopeCountry(scope);
	return country != nullptr && AtLeast(country->GetManpower(), _vValue);
}

CString CManpowerTrigger::GetToolTip(CEventScope&, bool negated, int) const
{
	return CountryTriggersKeyLine(PickKey(negated, "HAVE_MORE_MANPOWER_THAN", "HAVE_LESS_MANPOWER_THAN"), OneDecimal(_vValue));
}

bool CManpowerPercentTrigger::Evaluate(CEventScope& scope) const
{
	const CCountry* country = ScopeCountry(scope);
	if (country == nullptr)
		return false;
	// Both figures are raw thousandths, so their scale cancels out and the division below needs no
	// conversion.
	const int64_t maximum = country->GetMaxManpower().GetRaw();
	if (maximum <= 0)
		return false;
	// Multiplying by 1000 before dividing gives the share in thousandths, the scale of _vValue.
	// With 30 of 80 manpower it is 30000 * 1000 / 80000 = 375, so 0.375 holds and 0.376 does not.
	// The cast comes before the product, which would overflow 32 bits from a manpower of about
	// 2148.
	const int64_t quotient = static_cast<int64_t>(country->GetManpower().GetRaw()) * 1000 / maximum;
	return quotient >= _vValue.GetRaw();
}

CString CManpowerPercentTrigger::GetToolTip(CEventScope&, bool negated, int) const
{
	return CountryTriggersKeyLine(PickKey(negated, "HAVE_MORE_MANPOWERPERCENT_THAN", "HAVE_LESS_MANPOWERPERCENT_THAN"), Percent(_vValue),
	               "%\xA7W\n");
}

bool CMaxManpowerGreaterThanTrigger::Evaluate(CEventScope& scope) const
{
	const CCountry* country = ScopeCountry(scope);
	return country != nullptr && AtLeast(country->GetManpower(), _vValue);
}

CString CMaxManpowerGreaterThanTrigger::GetToolTip(CEventScope&, bool negated, int) const
{
	return CountryTriggersKeyLine(PickKey(negated, "HAVE_MAX_MANPOWER_GREATER_THAN", "HAVE_MAX_MANPOWER_LESS_THAN"), OneDecimal(_vValue));
}

// Counts ----------------------------------------------------------------------------------

bool CNumOfRevoltsTrigger::Evaluate(CEventScope& scope) const
{
	const CCountry* country = ScopeCountry(scope);
	return country != nullptr && country->GetNumOfRevolts() >= _nValue;
}

CString CNumOfRevoltsTrigger::GetToolTip(CEventScope&, bool negated, int) const
{
	return CountryTriggersKeyLine(PickKey(negated, "THEN_NUMBER_OF_REVOLTS_ARE_MORE_THAN", "THEN_NUMBER_OF_REVOLTS_ARE_LESS_THAN"),
	               CString(_nValue));
}

bool CNumOfRevoltsFractionTrigger::Evaluate(CEventScope& scope) const
{
	const CCountry* country = ScopeCountry(scope);
	if (country == nullptr)
		return false;
	// Held in 64 bits like the product below, and tested for 0 before it is used as the divisor.
	const int64_t owned = country->GetNumberOfOwnedProvinces();
	if (owned == 0)
		return false;
	// The counts are whole numbers, so the factor 1000 alone brings the share to the scale of
	// _vValue. One revolt in three provinces gives 333: a value of 0.333 holds, 0.334 does not.
	const int64_t quotient = static_cast<int64_t>(country->GetNumOfRevolts()) * 1000 / owned;
	return quotient >= _vValue.GetRaw();
}

CString CNumOfRevoltsFractionTrigger::GetToolTip(CEventScope&, bool negated, int) const
{
	return CountryTriggersKeyLine(PickKey(negated, "THE_NUMBER_OF_REVOLT_FRACTION_IS_MORE_THAN", "THE_NUMBER_OF_REVOLT_FRACTION_IS_LESS_THAN"),
	               Percent(_vValue), "\xA7W%\n");
}

bool CNumOfCitiesTrigger::Evaluate(CEventScope& scope) const
{
	const CCountry* country = ScopeCountry(scope);
	if (country == nullptr)
		return false;
	// The written number counts only when neither "this" nor "from" was given; otherwise the other
	// country's province count replaces it.
	int reference = _nValue;
	if (_bThis || _bFrom)
	{
		const CCountry* other = ReferenceCountry(*this, scope).GetCountry();
		// A reference without a country counts as owning 0 provinces, so the condition then holds
		// for a scope country that owns none as well.
		reference = other != nullptr ? other->GetNumberOfOwnedProvinces() : 0;
	}
	return country->GetNumberOfOwnedProvinces() >= reference;
}

CString CNumOfCitiesTrigger::GetToolTip(CEventScope& scope, bool negated, int) const
{
	// With "this" or "from" the line names the reference country by its tag instead of giving its
	// province count, so the text stays right while that count changes.
	const CString value = _bThis || _bFrom ? CString(ReferenceCountry(*this, scope).GetTag()) : CString(_nValue);
	return CountryTriggersKeyLine(PickKey(negated, "HAVE_MORE_CITIES_THAN", "HAVE_LESS_CITIES_THAN"), value);
}

bool CNumOfPortsTrigger::Evaluate(CEventScope& scope) const
{
	const CCountry* country = ScopeCountry(scope);
	return country != nullptr && country->GetNumOfPorts() >= _nValue;
}

CString CNumOfPortsTrigger::GetToolTip(CEventScope&, bool negated, int) const
{
	return CountryTriggersKeyLine(PickKey(negated, "HAVE_MORE_PORTS_THAN", "HAVE_LESS_PORTS_THAN"), CString(_nValue));
}

bool CTotalNumOfPortsTrigger::Evaluate(CEventScope& scope) const
{
	const CCountry* country = ScopeCountry(scope);
	return country != nullptr && country->GetTotalNumOfPorts() >= _nValue;
}

CString CTotalNumOfPortsTrigger::GetToolTip(CEventScope&, bool negated, int) const
{
	return CountryTriggersKeyLine(PickKey(negated, "HAVE_MORE_TOTAL_PORTS_THAN", "HAVE_LESS_TOTAL_PORTS_THAN"), CString(_nValue));
}

// Stockpiles ------------------------------------------------------------------------------

bool CMoneyTrigger::Evaluate(CEventScope& scope) const
{
	// The category constant alone sets the goods conditions apart. It has to match the
	// localisation keys in the tooltip below, as nothing else ties the two together.
	return PoolHolds(scope, CGoodsPool::_MONEY_, _vValue);
}

CString CMoneyTrigger::GetToolTip(CEventScope&, bool negated, int) const
{
	// Plain keeps up to three decimals here, so the number shown is the exact threshold: 0.125 is
	// not shortened to one decimal.
	return ArgumentLine(PickKey(negated, "MONEY_IS_ATLEAST_TRIGGER", "MONEY_IS_NOT_TRIGGER"), Plain(_vValue));
}

bool CEnergyTrigger::Evaluate(CEventScope& scope) const
{
	return PoolHolds(scope, CGoodsPool::_ENERGY_, _vValue);
}

CString CEnergyTrigger::GetToolTip(CEventScope&, bool negated, int) const
{
	return ArgumentLine(PickKey(negated, "ENERGY_IS_ATLEAST_TRIGGER", "ENERGY_IS_NOT_TRIGGER"), Plain(_vValue));
}

bool CCrudeOilTrigger::Evaluate(CEventScope& scope) const
{
	return PoolHolds(scope, CGoodsPool::_CRUDE_OIL_, _vValue);
}

CString CCrudeOilTrigger::GetToolTip(CEventScope&, bool negated, int) const
{
	return ArgumentLine(PickKey(negated, "CRUDE_OIL_IS_ATLEAST_TRIGGER", "CRUDE_OIL_IS_NOT_TRIGGER"), Plain(_vValue));
}

bool CRareMaterialsTrigger::Evaluate(CEventScope& scope) const
{
	return PoolHolds(scope, CGoodsPool::_RARE_MATERIALS_, _vValue);
}

CString CRareMaterialsTrigger::GetToolTip(CEventScope&, bool negated, int) const
{
	return ArgumentLine(PickKey(negated, "RARE_MATERIALS_IS_ATLEAST_TRIGGER", "RARE_MATERIALS_IS_NOT_TRIGGER"),
	                    Plain(_vValue));
}

bool CMetalTrigger::Evaluate(CEventScope& scope) const
{
	return PoolHolds(scope, CGoodsPool::_METAL_, _vValue);
}

CString CMetalTrigger::GetToolTip(CEventScope&, bool negated, int) const
{
	return ArgumentLine(PickKey(negated, "METAL_IS_ATLEAST_TRIGGER", "METAL_IS_NOT_TRIGGER"), Plain(_vValue));
}

bool CSuppliesTrigger::Evaluate(CEventScope& scope) const
{
	return PoolHolds(scope, CGoodsPool::_SUPPLIES_, _vValue);
}

CString CSuppliesTrigger::GetToolTip(CEventScope&, bool negated, int) const
{
	return ArgumentLine(PickKey(negated, "SUPPLIES_IS_ATLEAST_TRIGGER", "SUPPLIES_IS_NOT_TRIGGER"), Plain(_vValue));
}

// National figures ------------------------------------------------------------------------

bool CNationalUnityTrigger::Evaluate(CEventScope& scope) const
{
	const CCountry* country = ScopeCountry(scope);
	return country != nullptr && AtLeast(country->GetNationalUnity(), _vValue);
}

CString CNationalUnityTrigger::GetToolTip(CEventScope&, bool negated, int) const
{
	return ArgumentLine(PickKey(negated, "UNITY_IS_ATLEAST_TRIGGER", "UNITY_NOT_TRIGGER"), Plain(_vValue));
}

bool CNationalProvinceTigger::Evaluate(CEventScope& scope) const
{
	const CCountry* country = ScopeCountry(scope);
	return country != nullptr && AtLeast(country->GetLostNational(), _vValue);
}

CString CNationalProvinceTigger::GetToolTip(CEventScope& scope, bool negated, int) const
{
	// Passing the scope fills in COUNTRY as well as VALUE, so the localised text can name the
	// country tested. The threshold is a fraction: 0.3 is compared as raw 300 and shown as 30.0.
	return ArgumentLine(PickKey(negated, "LOST_NATIONAL_PROVINCES_ATLEAST_TRIGGER", "LOST_NATIONAL_PROVINCES_NOT_TRIGGER"),
	                    Percent(_vValue), &scope);
}

bool CLostICTrigger::Evaluate(CEventScope& scope) const
{
	const CCountry* country = ScopeCountry(scope);
	// Both sides are fractions of 1, not amounts of IC: a value of 0.6 holds from a raw figure of
	// 600 upwards.
	return country != nullptr && AtLeast(country->GetLostIC(), _vValue);
}

CString CLostICTrigger::GetToolTip(CEventScope& scope, bool negated, int) const
{
	return ArgumentLine(PickKey(negated, "LOST_IC_IS_ATLEAST_TRIGGER", "LOST_IC_IS_NOT_TRIGGER"), Percent(_vValue), &scope);
}

bool CDissentTrigger::Evaluate(CEventScope& scope) const
{
	const CCountry* country = ScopeCountry(scope);
	return country != nullptr && AtLeast(country->GetDissent(), _vValue);
}

CString CDissentTrigger::GetToolTip(CEventScope&, bool negated, int) const
{
	return ArgumentLine(PickKey(negated, "DISSENT_IS_ATLEAST_TRIGGER", "DISSENT_IS_NOT_TRIGGER"), Plain(_vValue));
}

bool CNeutralityTrigger::Evaluate(CEventScope& scope) const
{
	const CCountry* country = ScopeCountry(scope);
	return country != nullptr && AtLeast(country->GetNeutrality(), _vValue);
}

CString CNeutralityTrigger::GetToolTip(CEventScope&, bool negated, int) const
{
	return ArgumentLine(PickKey(negated, "NEUTRALITY_IS_ATLEAST_TRIGGER", "NEUTRALITY_IS_NOT_TRIGGER"), Plain(_vValue));
}

bool CTotalICTrigger::Evaluate(CEventScope& scope) const
{
	const CCountry* country = ScopeCountry(scope);
	// GetTotalIC is compared as a whole number, so the value is brought down from thousandths
	// first. 20.9 has the raw value 20900 and becomes 20, which a country with 20 IC reaches. The
	// division cuts toward zero, so -0.5 also becomes 0.
	return country != nullptr && country->GetTotalIC() >= _vValue.GetRaw() / 1000;
}

CString CTotalICTrigger::GetToolTip(CEventScope&, bool negated, int) const
{
	// Uses the same cut as Evaluate, so the line shows the threshold really applied: 20 for a
	// written 20.9.
	return CountryTriggersKeyLine(PickKey(negated, "TOTAL_IC_MORE", "TOTAL_IC_LESS"), CString(_vValue.GetRaw() / 1000));
}
