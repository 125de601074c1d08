/*
 * Answers conditions about the province the scope points at and writes their tooltip lines.
 * Reading keeps the written name and, where a database or the map knows such things, the pointer
 * found for it; evaluation compares that pointer with what the province holds, so a null
 * definition has to be ruled out first. Revolt figures must lie strictly above their threshold,
 * while building levels and unit counts may equal it. "this" and "from" are resolved at each call,
 * since the country they mean depends on the scope.
 */
#include "triggers/provincefeaturetriggers.h"

#include "country/country.h"
#include "defs/flags.h"
#include "defs/modifierdatabase.h"
#include "defs/modifierkinds.h"
#include "defs/settings.h"
#include "files/keywords.h"
#include "log/logstream.h"
#include "map/building.h"
#include "map/map.h"
#include "map/province.h"
#include "map/provincebuilding.h"
#include "map/region.h"
#include "triggers/leaflines.h"
#include "text/localisedtext.h"
#include "triggers/aigoals.h"
#include "triggers/eventscope.h"
#include "triggers/provincetriggers.h"
#include "units/unit.h"

namespace
{
using LeafLines::PickKey;
const char PROVINCE_FEATURE_TRIGGERS_YELLOW[] = "\xA7Y";
const char WHITE[] = "\xA7W";

// A province of the scope, or null when the scope has none (id 0) or the table lacks it.
CProvince* ProvinceOrNone(const CEventScope& scope)
{
	// Id 0 is turned away before the lookup, so callers do not depend on what GetScopeProvince
	// does with it.
	return scope._nProvince != 0 ? GetScopeProvince(scope) : nullptr;
}

CString ScopeProvinceName(const CEventScope& scope)
{
	return GetProvinceNameOf(scope._nProvince);
}

// Strictly above N whole points, compared in thousandths.
bool Above(const CFixedPoint& figure, int32_t value)
{
	// For a threshold of 5, a raw figure of 5000 fails and 5001 holds. The product is formed in 64
	// bits because a large threshold, such as 3000000, would overflow 32 bits when multiplied by
	// 1000.
	return static_cast<int64_t>(figure.GetRaw()) > static_cast<int64_t>(value) * 1000;
}

// Shows the threshold as a whole number; the province's own figure does not appear in the line.
CString ThresholdLine(const char* key, int32_t value)
{
	return CTrigger::Localise(key) + PROVINCE_FEATURE_TRIGGERS_YELLOW + CString(value) + WHITE + "\n";
}

bool HasUnitOf(const CProvince& province, const CCountryTag& country)
{
	// One unit is enough, so the search ends at the first match. Owners are compared by country
	// index, and null entries are skipped.
	for (const CUnit* unit : province.GetUnits())
		if (unit != nullptr && unit->GetOwner().GetIndex() == country.GetIndex())
			return true;
	return false;
}

// The province's name followed by the key's text and the named thing in yellow.
CString ProvinceIsLine(const CEventScope& scope, const char* key, const CString& name)
{
	return CString(PROVINCE_FEATURE_TRIGGERS_YELLOW) + ScopeProvinceName(scope) + WHITE + CTrigger::Localise(key) + PROVINCE_FEATURE_TRIGGERS_YELLOW + name + WHITE + "\n";
}
}  // namespace

// port, is_blockaded, flags --------------------------------------------------------------------

bool CPortTrigger::Evaluate(CEventScope& scope) const
{
	const CProvince* province = ProvinceOrNone(scope);
	// A missing province fails both "yes" and "no": "port = no" needs a province that exists and
	// has no port.
	return province != nullptr && (province->GetPort() != nullptr) == _bValue;
}

CString CPortTrigger::GetToolTip(CEventScope& scope, bool negated, int) const
{
	// The two flags cancel out: a plain "yes" and a negated "no" both give the positive wording,
	// the other two combinations the negative one.
	return Localise(_bValue != negated ? "HAVE_A_PORT_IN" : "HAVE_NOT_A_IN") + PROVINCE_FEATURE_TRIGGERS_YELLOW + ScopeProvinceName(scope) + WHITE + "\n";
}

bool CIsBlockadedTrigger::Evaluate(CEventScope& scope) const
{
	const CProvince* province = ProvinceOrNone(scope);
	// As with the port, "no" does not hold for a missing province.
	return province != nullptr && province->IsBlockaded() == _bValue;
}

CString CIsBlockadedTrigger::GetToolTip(CEventScope& scope, bool negated, int) const
{
	return CString(PROVINCE_FEATURE_TRIGGERS_YELLOW) + ScopeProvinceName(scope) + WHITE + " " +
	       Localise(_bValue != negated ? "HAVE_BLOCKADE_IN" : "HAVE_NO_BLOCKADED") + "\n";
}

void CHasProvinceFlagTrigger::ReadValue(CToken value)
{
	// No lookup takes place, so a misspelt flag is not reported here.
	_FlagName = value.GetString();
}

bool CHasProvinceFlagTrigger::Evaluate(CEventScope& scope) const
{
	CProvince* province = GetScopeProvince(scope);
	return province != nullptr && province->GetFlags().IsFlagSet(_FlagName);
}

CString CHasProvinceFlagTrigger::GetToolTip(CEventScope&, bool negated, int) const
{
	return Localise(PickKey(negated, "HAVE_PROVINCE_FLAG", "HAVE_NOT_PROVINCE_FLAG")) + "'" + PROVINCE_FEATURE_TRIGGERS_YELLOW + _FlagName + WHITE + "'\n";
}

// Modifiers and buildings ------------------------------------------------------------------------

void CHasProvinceModifierTrigger::ReadValue(CToken value)
{
	// The written name is kept first, as the log line and the tooltip fall back on it when the
	// lookup gives null.
	_Name = value.GetString();
	_pModifier = CStaticModifierDataBase::GetInstance().GetModifier(_Name);
	if (_pModifier == nullptr)
		MakeLogStream(__FILE__, __LINE__, LOG_ERROR)
		    << "Unknown modifier '" << _Name << "' referred to in has_province_modifier trigger.\n";
}

bool CHasProvinceModifierTrigger::Evaluate(CEventScope& scope) const
{
	const CProvince* province = GetScopeProvince(scope);
	// The definition comes from the static modifier database, but the question is whether the
	// province carries it as a timed modifier.
	return _pModifier != nullptr && province != nullptr && province->HasTimedModifier(_pModifier);
}

CString CHasProvinceModifierTrigger::GetToolTip(CEventScope&, bool negated, int) const
{
	const CString name = _pModifier != nullptr ? _pModifier->GetName() : _Name;
	return Localise(PickKey(negated, "HAVE_THE_PROVINCE_MODIFIER", "DONT_HAVE_THE_PROVICEN_MODIFIER")) + PROVINCE_FEATURE_TRIGGERS_YELLOW + name + WHITE + "\n";
}

void CHasBuildingTrigger::ReadValue(CToken value)
{
	_Name = value.GetString();
	_pBuilding = CBuildingDataBase::GetInstance().FindBuilding(_Name);
	if (_pBuilding == nullptr)
		MakeLogStream(__FILE__, __LINE__, LOG_ERROR)
		    << "Unknown building '" << _Name << "' referred to in has_building trigger.\n";
}

bool CHasBuildingTrigger::Evaluate(CEventScope& scope) const
{
	const CProvince* province = GetScopeProvince(scope);
	if (_pBuilding == nullptr || province == nullptr)
		return false;
	const CProvinceBuilding* entry = province->GetBuilding(*_pBuilding);
	// A fraction of a level is enough here: raw 500, half a level, holds, although "<building key>
	// = 1" would fail for it. An entry whose current level is 0 counts as no building.
	return entry != nullptr && entry->GetCurrent().GetRaw() > 0;
}

CString CHasBuildingTrigger::GetToolTip(CEventScope& scope, bool negated, int) const
{
	CLocalisedText text{CString(PickKey(negated, "HAVE_A_X_INY", "DONT_HAVE_A_X_INY"))};
	text.AddStringArgument(CString("X"), CString(PROVINCE_FEATURE_TRIGGERS_YELLOW) + (_pBuilding != nullptr ? _pBuilding->GetName() : _Name) + WHITE);
	text.AddStringArgument(CString("Y"), CString(PROVINCE_FEATURE_TRIGGERS_YELLOW) + ScopeProvinceName(scope) + WHITE);
	// The line break is added here, after the arguments have been filled in.
	return text.Format(CSettings::GetTextSettings()) + "\n";
}

void CHasBuildingTrigger::AddAIGoals(CAIGoals& strategy, CEventScope& scope, bool negated, int weight) const
{
	// A goal makes sense only while the building is wanted and absent. A negated condition wants
	// it gone, an unknown building has no key to pass on, and a condition that already holds needs
	// nothing more.
	if (negated || _pBuilding == nullptr || Evaluate(scope))
		return;
	strategy.AddBuildingValue(_pBuilding->GetKey(), scope._nProvince, weight);
}

bool CBuildingTrigger::Evaluate(CEventScope& scope) const
{
	const CProvince* province = GetScopeProvince(scope);
	if (_pBuilding == nullptr || province == nullptr)
		return false;
	const CProvinceBuilding* entry = province->GetBuilding(*_pBuilding);
	// Whole levels only, the division cutting off the rest: raw 2999 is level 2 and fails "= 3",
	// raw 3000 passes. A province without an entry is at level 0, so "= 0" holds there.
	const int32_t level = entry != nullptr ? entry->GetCurrent().GetRaw() / 1000 : 0;
	return level >= _nValue;
}

CString CBuildingTrigger::GetToolTip(CEventScope&, bool negated, int) const
{
	// This class keeps no written name, so a null building leaves the name empty.
	return CString(PROVINCE_FEATURE_TRIGGERS_YELLOW) + (_pBuilding != nullptr ? _pBuilding->GetName() : CString()) + WHITE +
	       Localise(PickKey(negated, "BUILDING_AT_LEAST", "BUILDING_LOWER_THAN")) + PROVINCE_FEATURE_TRIGGERS_YELLOW + CString(_nValue) + WHITE + "\n";
}

// Geography ---------------------------------------------------------------------------------------

void CContinentTrigger::ReadValue(CToken value)
{
	// Cleared first, so that "this" and "from" leave no named continent behind. Those two keywords
	// set only a flag and leave _Name alone, since their continent is known only once there is a
	// scope.
	_pContinent = nullptr;
	if (value.Is(KW_this))
		_bThis = true;
	else if (value.Is(KW_from))
		_bFrom = true;
	else
	{
		_Name = value.GetString();
		// Without a map the pointer stays null and the condition cannot hold, but _Name is already
		// stored for the tooltip. Nothing is logged in either case.
		if (const CMap* map = CMap::GetInstance())
			_pContinent = map->FindContinent(_Name);
	}
}

const CContinent* CContinentTrigger::ChosenContinent(const CEventScope& scope) const
{
	if (!_bThis && !_bFrom)
		return _pContinent;
	// "this" goes before "from" if both are set, and it needs scope._pThis to be present. The
	// capital is fetched at each call, so the answer follows a capital that moves; a tag without a
	// country, or a country without a capital, gives null.
	const CCountryTag& tag = _bThis ? scope._pThis->_Country : scope._FromCountry;
	const CCountry* country = tag.GetCountry();
	const CProvince* capital = country != nullptr ? country->GetCapitalLocation() : nullptr;
	return capital != nullptr ? capital->GetContinent() : nullptr;
}

bool CContinentTrigger::Evaluate(CEventScope& scope) const
{
	const CProvince* province = GetScopeProvince(scope);
	const CContinent* continent = ChosenContinent(scope);
	// A null continent is rejected before comparing; otherwise a province without a continent
	// would match an unresolved name.
	return province != nullptr && continent != nullptr && province->GetContinent() == continent;
}

CString CContinentTrigger::GetToolTip(CEventScope& scope, bool negated, int) const
{
	const CContinent* continent = ChosenContinent(scope);
	// For "this" or "from" without a capital, _Name is what remains to be shown, and ReadValue has
	// not filled it for these keywords.
	return ProvinceIsLine(scope, PickKey(negated, "IS_ON_THE_CONTINET", "IS_NOT_ON_THE_CONTINET"),
	                      continent != nullptr ? continent->GetName() : _Name);
}

void CRegionTrigger::ReadValue(CToken value)
{
	_Name = value.GetString();
	// If there is no map yet, the pointer keeps its initial null and the condition fails until the
	// value is read again.
	if (const CMap* map = CMap::GetInstance())
		_pRegion = map->FindRegion(_Name);
}

bool CRegionTrigger::Evaluate(CEventScope& scope) const
{
	const CProvince* province = GetScopeProvince(scope);
	if (_pRegion == nullptr || province == nullptr)
		return false;
	// A province can lie in several regions, so the whole list is searched for the named one, by
	// address.
	for (const CRegion* region : province->GetRegions())
		if (region == _pRegion)
			return true;
	return false;
}

CString CRegionTrigger::GetToolTip(CEventScope& scope, bool negated, int) const
{
	return ProvinceIsLine(scope, PickKey(negated, "IS_IN_REGION", "IS_NOT_IN_THE_REGION"),
	                      _pRegion != nullptr ? _pRegion->GetName() : _Name);
}

// Revolts ------------------------------------------------------------------------------------------

bool CPureRevoltRiskTrigger::Evaluate(CEventScope& scope) const
{
	const CProvince* province = ProvinceOrNone(scope);
	// A missing province fails outright instead of counting as risk 0, so even a negative
	// threshold does not hold for it.
	return province != nullptr && Above(province->GetPureRevoltRisk(), _nValue);
}

CString CPureRevoltRiskTrigger::GetToolTip(CEventScope&, bool negated, int) const
{
	return ThresholdLine(PickKey(negated, "PURE_REVOLT_RISK_HIGHER_THAN", "PURE_REVOLT_RISK_LOWER_THAN"), _nValue);
}

bool CRevoltRiskTrigger::Evaluate(CEventScope& scope) const
{
	const CProvince* province = ProvinceOrNone(scope);
	return province != nullptr && Above(province->GetRevoltRisk(), _nValue);
}

CString CRevoltRiskTrigger::GetToolTip(CEventScope&, bool negated, int) const
{
	return ThresholdLine(PickKey(negated, "REVOLT_RISK_HIGHER_THAN", "REVOLT_RISK_LOWER_THAN"), _nValue);
}

bool CNationalismTrigger::Evaluate(CEventScope& scope) const
{
	const CProvince* province = ProvinceOrNone(scope);
	// Equality is not enough: a nationalism of exactly 5.000 fails "nationalism = 5".
	return province != nullptr && Above(province->GetNationalism(), _nValue);
}

CString CNationalismTrigger::GetToolTip(CEventScope&, bool negated, int) const
{
	return ThresholdLine(PickKey(negated, "NATIONALISM_HIGHER_THAN", "NATIONALISM_LOWER_THAN"), _nValue);
}

// Units ---------------------------------------------------------------------------------------------

CCountryTag CUnitsInProvinceTrigger::ChosenCountry(const CEventScope& scope) const
{
	// Meant for nodes with _bThis or _bFrom set; with neither, it would return the from country.
	return _bThis ? scope.GetThisCountry() : scope._FromCountry;
}

bool CUnitsInProvinceTrigger::Evaluate(CEventScope& scope) const
{
	const CProvince* province = GetScopeProvince(scope);
	if (province == nullptr)
		return false;
	// The keyword forms ask whose units are present and ignore _nValue, so they must be handled
	// before the count.
	if (_bThis || _bFrom)
		return HasUnitOf(*province, ChosenCountry(scope));
	// Counts the units of all countries together, and the number itself is enough: two units
	// satisfy "= 2".
	return province->GetUnits().GetSize() >= _nValue;
}

CString CUnitsInProvinceTrigger::GetToolTip(CEventScope& scope, bool negated, int) const
{
	const CString province = CString(PROVINCE_FEATURE_TRIGGERS_YELLOW) + ScopeProvinceName(scope) + WHITE;
	// Follows the same split as Evaluate, so the line describes the test that is really made: a
	// country's presence here, a number below.
	if (_bThis || _bFrom)
	{
		CLocalisedText text{CString(PickKey(negated, "HAVE_UNITS_IN", "HAVE_NO_UNITS_IN"))};
		text.AddStringArgument(CString("PROVINCE"), province);
		text.AddStringArgument(CString("COUNTRY"), CString(PROVINCE_FEATURE_TRIGGERS_YELLOW) + ChosenCountry(scope).GetTag() + WHITE);
		return text.Format(CSettings::GetTextSettings()) + WHITE + "\n";
	}
	CLocalisedText text{CString(PickKey(negated, "HAVE_MORE_UNITS_IN_THAN", "HAVE_LESS_UNITS_IN_THAN"))};
	text.AddStringArgument(CString("PROVINCE"), province);
	return text.Format(CSettings::GetTextSettings()) + PROVINCE_FEATURE_TRIGGERS_YELLOW + CString(_nValue) + WHITE + "\n";
}

// The empty body replaces the inherited behaviour: this condition adds no goals, whatever its
// value or negation.
void CUnitsInProvinceTrigger::AddAIGoals(CAIGoals&, CEventScope&, bool, int) const
{
}

bool CCountryUnitsInProvinceTrigger::Evaluate(CEventScope& scope) const
{
	const CProvince* province = GetScopeProvince(scope);
	// The tag is resolved against the scope at each call, and one unit of that country is enough.
	return province != nullptr && HasUnitOf(*province, GetTag(scope));
}

// No line break: the parent's next line follows directly.
CString CCountryUnitsInProvinceTrigger::GetToolTip(CEventScope& scope, bool negated, int) const
{
	CLocalisedText text{
	    CString(PickKey(negated, "COUNTRY_HAS_UNITS_IN_PROVINCE_TRIGGER", "COUNTRY_HAS_NO_UNITS_IN_PROVINCE_TRIGGER"))};
	text.AddStringArgument(CString("COUNTRY"), CString(GetTag(scope).GetTag()));
	text.AddStringArgument(CString("PROVINCE"), ScopeProvinceName(scope));
	return text.Format(CSettings::GetTextSettings());
}
