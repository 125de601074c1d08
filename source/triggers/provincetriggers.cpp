/*
 * Answers conditions about province ownership, control, cores and capitals, writes their tooltip
 * lines and, for three of them, hands the computer player a province to take. ReadValue stores
 * what was asked; Evaluate looks up provinces and countries at the time of the call, so one node
 * can answer differently from scope to scope. GetToolTip must pick between "this", "from", owner,
 * rebels and tag in the same order as Evaluate, or the text would describe another question.
 * AddAIGoals relies on Evaluate to add a goal only while the condition is unmet. A missing
 * province or country leads to a plain answer, not an error.
 */
#include "triggers/provincetriggers.h"

#include "country/country.h"
#include "defs/settings.h"
#include "files/keywords.h"
#include "map/province.h"
#include "map/provincetemplate.h"
#include "rebels/rebelfaction.h"
#include "rebels/rebeltype.h"
#include "triggers/leaflines.h"
#include "text/localisedtext.h"
#include "triggers/aigoals.h"
#include "triggers/eventscope.h"
#include "triggers/triggerenvironment.h"

#include <cstring>

namespace
{
using LeafLines::PickKey;
// The key of a yes/no condition: the first when the line asks for the property.
const char* PickYesNoKey(bool value, bool negated, const char* held, const char* opposite)
{
	// Two negations cancel out: "is_capital = no" under a NOT has value false and negated true,
	// which differ, so the held key is chosen. With value true and negated true they are equal and
	// the opposite key is chosen.
	return value != negated ? held : opposite;
}

CString NamedLine(const char* key, const CString& name)
{
	// The letters after \xA7 must not be hex digits: Y and W end the escape, while a letter from A
	// to F would be read as part of it.
	return CTrigger::Localise(key) + "\xA7Y" + name + "\xA7W\n";
}

bool SameCountry(const CCountryTag& a, const CCountryTag& b)
{
	// Only the indexes count, so two tags of index 0 are the same country here. A caller that
	// needs a real country has to test for that itself.
	return a.GetIndex() == b.GetIndex();
}

// The rebels' country an "is_core = REB" asks about, from the scope's rebel faction
// found by its id: the country an independence rising fights for, else the one the
// province would defect to. False when there is no faction or its type has neither
// setting; a tooltip then names the faction's own country.
bool RebelCountry(const CEventScope& scope, const CProvince* province, CCountryTag& country, bool forToolTip)
{
	// Each false return leaves the country argument as the caller set it.
	// CIsCoreTrigger::GetToolTip ignores the result and relies on this to keep a defined tag.
	if (scope._RebelFaction.IsNull())
		return false;
	const CRebelFaction* faction = dynamic_cast<const CRebelFaction*>(FindObjectById(scope._RebelFaction));
	if (faction == nullptr)
		return false;
	const CRebelType* type = faction->GetType();
	// Independence is tested before defection, so a type with both settings gives the faction's
	// tag and never asks for a defection target.
	if (type != nullptr && type->HasIndependence())
	{
		country = faction->GetTag();
		return true;
	}
	if (type != nullptr && type->HasDefection())
	{
		// Without a province there is no defection target, yet the answer is still true with the
		// empty tag. The is_core tooltip then ends in an empty string.
		country = province != nullptr ? faction->GetDefectionTag(*province) : CCountryTag();
		return true;
	}
	if (forToolTip)
	{
		country = faction->GetCountry();
		return true;
	}
	return false;
}
}  // namespace

CProvince* GetScopeProvince(const CEventScope& scope)
{
	return CTriggerEnvironment::FindProvince(scope._nProvince);
}

CCountryTag ResolveCountryValue(const CTrigger& trigger, const CCountryTag& tag, const CEventScope& scope)
{
	// The flags win over the stored tag, and "this" over "from". The scope is asked on each call
	// because the same trigger can be evaluated for different root and from countries.
	if (trigger._bThis)
		return scope.GetThisCountry();
	if (trigger._bFrom)
		return scope.GetFromCountry();
	return tag;
}

CString GetProvinceNameOf(int32_t id)
{
	const CProvince* province = CTriggerEnvironment::FindProvince(id);
	return province != nullptr ? province->GetSelectableName() : CString(id);
}

// owns, controls ----------------------------------------------------------------------------

bool COwnsTrigger::Evaluate(CEventScope& scope) const
{
	const CProvince* province = CTriggerEnvironment::FindProvince(_nValue);
	return province != nullptr && SameCountry(province->GetOwner(), scope._Country);
}

CString COwnsTrigger::GetToolTip(CEventScope&, bool negated, int) const
{
	return NamedLine(PickKey(negated, "OWNS", "DO_NOT_OWN"), GetProvinceNameOf(_nValue));
}

void COwnsTrigger::AddAIGoals(CAIGoals& strategy, CEventScope& scope, bool negated, int weight) const
{
	// A goal needs three things: the condition is not negated, the planning country is the one the
	// condition speaks of, and it does not hold yet. For "owns = 12" in GER's scope, only GER's
	// strategy gets province 12, and no longer once GER owns it.
	if (!negated && SameCountry(strategy.GetCountryTag(), scope._Country) && !Evaluate(scope))
		strategy.AddProvinceGoal(_nValue, weight);
}

bool CControlsTrigger::Evaluate(CEventScope& scope) const
{
	const CProvince* province = CTriggerEnvironment::FindProvince(_nValue);
	return province != nullptr && SameCountry(province->GetController(), scope._Country);
}

CString CControlsTrigger::GetToolTip(CEventScope&, bool negated, int) const
{
	return NamedLine(PickKey(negated, "HAVE_CONTROL_OVER", "HAVENT_CONTROL_OVER"), GetProvinceNameOf(_nValue));
}

void CControlsTrigger::AddAIGoals(CAIGoals& strategy, CEventScope& scope, bool negated, int weight) const
{
	if (!negated && SameCountry(strategy.GetCountryTag(), scope._Country) && !Evaluate(scope))
		strategy.AddProvinceGoal(_nValue, weight);
}

// owned_by, controlled_by -------------------------------------------------------------------

void COwnedByTrigger::ReadValue(CToken value)
{
	ReadTagValue(value, _Tag);
}

bool COwnedByTrigger::Evaluate(CEventScope& scope) const
{
	// Id 0 means that the scope has no province, so it becomes null here without a lookup, and the
	// condition is false.
	const CProvince* province = scope._nProvince != 0 ? GetScopeProvince(scope) : nullptr;
	return province != nullptr && SameCountry(province->GetOwner(), ResolveCountryValue(*this, _Tag, scope));
}

CString COwnedByTrigger::GetToolTip(CEventScope& scope, bool negated, int) const
{
	return NamedLine(PickKey(negated, "OWNED_BY", "NOT_OWNED_BY"), CString(ResolveCountryValue(*this, _Tag, scope).GetTag()));
}

void COwnedByTrigger::AddAIGoals(CAIGoals& strategy, CEventScope& scope, bool negated, int weight) const
{
	if (scope._nProvince == 0)
		return;
	const bool ours = SameCountry(ResolveCountryValue(*this, _Tag, scope), strategy.GetCountryTag());
	// Taking the province can meet the condition in two ways. "owned_by = GER" gives GER a goal
	// while another country owns it; under a NOT, "owned_by = FRA" gives GER a goal while FRA owns
	// it, since taking it ends FRA's ownership. A negated condition on the planner's own tag gives
	// no goal.
	if (!negated ? ours && !Evaluate(scope) : !ours && Evaluate(scope))
		strategy.AddProvinceGoal(scope._nProvince, weight);
}

void CControlledByTrigger::ReadValue(CToken value)
{
	// The owner form is kept as a flag instead of a tag because it depends on the scope's
	// province, which is known only when the condition is evaluated.
	if (value.Is(KW_this))
		_bThis = true;
	else if (value.Is(KW_from))
		_bFrom = true;
	else if (value.Is(KW_owner))
		_bOwner = true;
	else
		_Tag = CCountryDataBase::GetInstance().FindTag(value.GetString());
}

bool CControlledByTrigger::Evaluate(CEventScope& scope) const
{
	const CProvince* province = scope._nProvince != 0 ? GetScopeProvince(scope) : nullptr;
	if (province == nullptr)
		return false;
	// The owner form is a comparison within the province itself and has no tag to resolve. It must
	// branch off before ResolveCountryValue, which would return the unset _Tag.
	if (_bOwner && !_bThis && !_bFrom)
		return SameCountry(province->GetController(), province->GetOwner());
	return SameCountry(province->GetController(), ResolveCountryValue(*this, _Tag, scope));
}

CString CControlledByTrigger::GetToolTip(CEventScope& scope, bool negated, int) const
{
	// This is the same test as in Evaluate, so the text names the owner exactly when the owner is
	// what gets compared.
	const CString who = _bOwner && !_bThis && !_bFrom ? Localise("ITS_OWNER")
	                                                  : CString(ResolveCountryValue(*this, _Tag, scope).GetTag());
	return NamedLine(PickKey(negated, "CONTROLLED_BY", "NOT_CONTROLLED_BY"), who);
}

// is_core -------------------------------------------------------------------------------------

void CIsCoreTrigger::ReadValue(CToken value)
{
	_bRebels = false;
	// The keyword forms never reach the number reader, so the 0 set here is what tells
	// ChosenProvince to use the scope's province for them.
	_nValue = 0;
	if (value.Is(KW_this))
		_bThis = true;
	else if (value.Is(KW_from))
		_bFrom = true;
	else if (value.GetString().GetString() == "REB")
		_bRebels = true;
	else
	{
		// The value is tried as a number first and looked up as a tag only if that leaves 0.
		// "is_core = 12" therefore keeps _Tag untouched, and 0 itself can't be asked about as a
		// province id.
		CIntTrigger::ReadValue(value);
		if (_nValue == 0)
			_Tag = CCountryDataBase::GetInstance().FindTag(value.GetString());
	}
}

int32_t CIsCoreTrigger::ChosenProvince(const CEventScope& scope) const
{
	// "is_core = 12" tests province 12 whatever the scope's province is; "is_core = GER" has
	// _nValue 0 and tests the scope's province.
	return _nValue != 0 ? _nValue : scope._nProvince;
}

bool CIsCoreTrigger::Evaluate(CEventScope& scope) const
{
	const CProvince* province = CTriggerEnvironment::FindProvince(ChosenProvince(scope));
	if (province == nullptr)
		return false;
	// The number form sets none of the flags below and so keeps the scope's country: "is_core =
	// 12" asks whether province 12 is a core of that country.
	CCountryTag country = scope._Country;
	if (_bThis)
		country = scope.GetThisCountry();
	else if (_bFrom)
		country = scope.GetFromCountry();
	else if (_bRebels)
	{
		// Rebels without a country make the condition fail; going on would test the cores of the
		// scope's country instead.
		if (!RebelCountry(scope, province, country, false))
			return false;
	}
	else if (_Tag.GetIndex() != 0)
		country = _Tag;
	return province->IsCore(country);
}

CString CIsCoreTrigger::GetToolTip(CEventScope& scope, bool negated, int) const
{
	const int32_t id = ChosenProvince(scope);
	// The number form names a province and the other forms name a country, so it returns before a
	// country is chosen.
	if (_nValue > 0)
		return NamedLine(PickKey(negated, "HAVE_CORE_IN", "HAVENT_CORE"), GetProvinceNameOf(id));
	CCountryTag country = scope._Country;
	if (_bThis)
		country = scope.GetThisCountry();
	else if (_bFrom)
		country = scope.GetFromCountry();
	else if (_bRebels)
		RebelCountry(scope, CTriggerEnvironment::FindProvince(id), country, true);
	else if (_Tag.GetIndex() != 0)
		country = _Tag;
	// An empty tag has no name to show, so the condition adds no line, not even a line break.
	if (country.GetIndex() == 0)
		return CString();
	CLocalisedText text{CString(PickKey(negated, "IS_COUNTRY_CORE", "IS_NOT_COUNTRY_CORE"))};
	text.AddStringArgument(CString("COUNTRYADJ"), CString("\xA7Y") + country.GetName() + "\xA7W");
	return text.Format(CSettings::GetTextSettings()) + "\n";
}

// empty, neighbours, capitals ----------------------------------------------------------------

bool CEmptyTrigger::Evaluate(CEventScope& scope) const
{
	const CProvince* province = scope._nProvince != 0 ? GetScopeProvince(scope) : nullptr;
	// The owner test is compared with the value, so "empty = no" holds for an owned province.
	// Without a province both "yes" and "no" fail, unlike is_capital.
	return province != nullptr && province->GetOwner().IsNull() == _bValue;
}

CString CEmptyTrigger::GetToolTip(CEventScope& scope, bool negated, int) const
{
	// The same rule as in PickYesNoKey: "empty = no" under a NOT asks for an empty province. The
	// result also decides the line's ending, so it is kept in a variable.
	const bool asked = _bValue != negated;
	return CString("\xA7Y") + GetProvinceNameOf(scope._nProvince) + "\xA7W" + Localise(asked ? "IS_EMPTY" : "IS_NOT_EMPTY") +
	       (asked ? "\xA7W\n" : "\n");
}

bool CHasEmptyAdjacentProvinceTrigger::Evaluate(CEventScope& scope) const
{
	if (scope._nProvince <= 0)
		return false;
	const CProvince* province = GetScopeProvince(scope);
	if (province == nullptr || province->GetTemplate() == nullptr)
		return false;
	for (const SAdjacency& adjacency : province->GetTemplate()->GetAdjacencies())
	{
		const CProvince* neighbour = CTriggerEnvironment::FindProvince(adjacency.province);
		// Ids that the province table does not hold are skipped; they don't count as empty
		// neighbours.
		if (neighbour != nullptr && neighbour->GetOwner().IsNull())
			return true;
	}
	return false;
}

CString CHasEmptyAdjacentProvinceTrigger::GetToolTip(CEventScope&, bool negated, int) const
{
	return Localise(PickKey(negated, "HAVE_EMPTY_ADJACENT_PROVINCE", "HAVE_NO_EMPTY_ADJACENT_PROVINCE")) + "\n";
}

bool CCapitalTrigger::Evaluate(CEventScope& scope) const
{
	const CCountry* country = scope._Country.GetCountry();
	// The scope's country must exist before its capital can be compared, so a scope without one
	// fails for every id.
	return country != nullptr && country->GetCapitalId() == _nValue;
}

CString CCapitalTrigger::GetToolTip(CEventScope&, bool negated, int) const
{
	return NamedLine(PickKey(negated, "THE_CAPITAL_IS", "THE_CAPITAL_IS_NOT"), GetProvinceNameOf(_nValue));
}

bool CIsCapitalTrigger::Evaluate(CEventScope& scope) const
{
	const CProvince* province = GetScopeProvince(scope);
	// No province or no owner counts as "not a capital", so "is_capital = no" holds there and
	// "yes" fails.
	if (province == nullptr || province->GetOwner().IsNull())
		return !_bValue;
	const CCountry* owner = province->GetOwner().GetCountry();
	const bool capital = owner != nullptr && owner->GetCapitalId() == province->GetId();
	// A tag whose country can't be found also leaves capital false, which gives the same answer as
	// an unowned province.
	return capital == _bValue;
}

CString CIsCapitalTrigger::GetToolTip(CEventScope& scope, bool negated, int) const
{
	return CString("\xA7Y") + GetProvinceNameOf(scope._nProvince) + "\xA7W" +
	       Localise(PickYesNoKey(_bValue, negated, "IS_CAPITAL", "IS_NOT_CAPITAL")) + "\n";
}
