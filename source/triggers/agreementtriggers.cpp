/*
 * Evaluates script conditions about alliances, subjects and factions for the country in an event
 * scope, and builds their tooltip lines. Each Evaluate resolves the scope's country, which may be
 * null, then reads a count, a diplomatic relation or a faction. Countries are matched by tag
 * index, while factions are matched by address, with a shared null faction standing in for none.
 * GetToolTip picks between two text keys according to negation and, for yes-or-no triggers, the
 * wanted value. Some triggers also turn an unmet or wanted condition into weighted goals for the
 * AI country whose strategy is being built.
 */
#include "triggers/agreementtriggers.h"

#include "country/country.h"
#include "defs/settings.h"
#include "diplomacy/diplomacystatus.h"
#include "files/keywords.h"
#include "politics/faction.h"
#include "politics/ideology.h"
#include "text/localisedtext.h"
#include "triggers/aigoals.h"
#include "triggers/eventscope.h"
#include "triggers/leaflines.h"

using namespace LeafLines;

namespace
{
const char YELLOW[] = "\xA7Y";

// The key's text with COUNTRY (the scope country) and TARGET_COUNTRY filled in.
CString PairLine(const char* key, const CEventScope& scope, const CCountryTag& target)
{
	// When no country can be resolved, the scope's bare tag fills the text, so the line still
	// names a side.
	const CCountry* country = ScopeCountry(scope);
	CLocalisedText text{CString(key)};
	text.AddStringArgument(CString("COUNTRY"), country != nullptr ? country->GetTagString() : CString(scope._Country.GetTag()));
	text.AddStringArgument(CString("TARGET_COUNTRY"), CString(target.GetTag()));
	return Format(text);
}

// Looks the relation up on the scope country toward the other one. The result is null without a
// scope country, and the triggers that use it then evaluate to false.
const CDiplomacyStatus* StatusToward(const CEventScope& scope, const CCountryTag& other)
{
	const CCountry* country = ScopeCountry(scope);
	return country != nullptr ? country->GetRelation(other.GetIndex()) : nullptr;
}

// The country's faction: the null faction for a country in none.
const CFaction& FactionOf(const CCountry* country)
{
	// A reference is returned for a null country too, so callers can ask IsValid or compare
	// addresses without testing for null.
	const CFaction* faction = country != nullptr ? country->GetFaction() : nullptr;
	return faction != nullptr ? *faction : GetNullFaction();
}

bool InPossibleVassals(CCountry& country, const CCountryTag& tag)
{
	for (const CCountryTag& possible : country.UpdatePossibleVassals())
		if (possible.GetIndex() == tag.GetIndex())
			return true;
	return false;
}
}  // namespace

// Counts ----------------------------------------------------------------------------------

bool CNumOfAlliesTrigger::Evaluate(CEventScope& scope) const
{
	const CCountry* country = ScopeCountry(scope);
	// The bound is inclusive: a value of 3 is met by exactly three allies. Without a country the
	// trigger fails, even for a value of 0.
	return country != nullptr && country->GetNumOfAllies() >= _nValue;
}

CString CNumOfAlliesTrigger::GetToolTip(CEventScope&, bool negated, int) const
{
	return KeyLine(PickKey(negated, "HAVE_MORE_ALLIES_THAN", "HAVE_LESS_ALLIES_THAN"), CString(_nValue));
}

bool CNumOfVassalsTrigger::Evaluate(CEventScope& scope) const
{
	const CCountry* country = ScopeCountry(scope);
	// Inclusive like the ally count, and false without a country.
	return country != nullptr && country->GetNumOfVassals() >= _nValue;
}

CString CNumOfVassalsTrigger::GetToolTip(CEventScope&, bool negated, int) const
{
	return KeyLine(PickKey(negated, "HAVE_MORE_VASSALS_THAN", "HAVE_LESS_VASSALS_THAN"), CString(_nValue));
}

bool CNumInFactionTrigger::Evaluate(CEventScope& scope) const
{
	const CFaction& faction = FactionOf(ScopeCountry(scope));
	// A country in no faction counts as 0 members, so here a value of 0 is met even without a
	// country or faction.
	const int members = faction.IsValid() ? faction.GetNumberOfMembers() : 0;
	return members >= _nValue;
}

CString CNumInFactionTrigger::GetToolTip(CEventScope&, bool negated, int) const
{
	CLocalisedText text{CString(PickKey(negated, "IS_NUM_IN_FACTION_TRIGGER", "IS_BELOW_NUM_IN_FACTION_TRIGGER"))};
	text.AddIntArgument(CString("VAL"), _nValue);
	return Format(text);
}

// Yes-or-no states ------------------------------------------------------------------------

bool CIsSubjectTrigger::Evaluate(CEventScope& scope) const
{
	const CCountry* country = ScopeCountry(scope);
	// A missing country counts as no subject, so the trigger is then true when the wanted value is
	// no.
	return (country != nullptr && country->IsSubject()) == _bValue;
}

CString CIsSubjectTrigger::GetToolTip(CEventScope&, bool negated, int) const
{
	// Negation flips the wanted value. Wanted yes and not negated gives IS_SUBJECT; wanted yes
	// under a NOT gives IS_NOT_SUBJECT, as does wanted no without one.
	return Localise(negated != _bValue ? "IS_SUBJECT" : "IS_NOT_SUBJECT") + "\n";
}

bool CCanCreateVassalsTrigger::Evaluate(CEventScope& scope) const
{
	CCountry* country = ScopeCountry(scope);
	return country != nullptr && !country->UpdatePossibleVassals().IsEmpty();
}

CString CCanCreateVassalsTrigger::GetToolTip(CEventScope&, bool negated, int) const
{
	return Localise(PickKey(negated, "CAN_CREATE_VASSAL", "CANT_CREATE_VASSAL")) + "\n";
}

bool CIsInAnyFactionTrigger::Evaluate(CEventScope& scope) const
{
	// The null faction is not valid, so a country without a faction, or no country at all,
	// satisfies a wanted no.
	return FactionOf(ScopeCountry(scope)).IsValid() == _bValue;
}

CString CIsInAnyFactionTrigger::GetToolTip(CEventScope&, bool negated, int) const
{
	return Localise(negated != _bValue ? "IS_IN_FACTION_TRIGGER" : "IS_NOT_IN_FACTION_TRIGGER");
}

// Ties toward another country -------------------------------------------------------------

bool CVassalOfTrigger::Evaluate(CEventScope& scope) const
{
	const CCountry* country = ScopeCountry(scope);
	// HasOverlord is asked first, so the overlord's tag is compared only when there is one.
	return country != nullptr && country->HasOverlord() && country->GetOverlord().GetIndex() == GetTag(scope).GetIndex();
}

CString CVassalOfTrigger::GetToolTip(CEventScope&, bool negated, int) const
{
	return KeyLine(PickKey(negated, "IS_VASSAL_OF", "IS_NOT_VASSAL_OF"), CString(_Tag.GetTag()));
}

// The overlord-to-be pursues the vassal: a diplomat by friendship, any other personality
// by pressure.
void CVassalOfTrigger::AddAIGoals(CAIGoals& strategy, CEventScope& scope, bool negated, int weight) const
{
	// Only the country named as overlord gets goals, and only while the scope's country is not yet
	// its vassal. A NOT yields none.
	if (negated || GetTag(scope).GetIndex() != strategy.GetCountryTag().GetIndex() || Evaluate(scope))
		return;
	const CCountryTag country = scope._Country;
	strategy.AddVassal(country, weight);
	// With weight 100, a diplomat gets antagonize -100 and befriend +100; any other personality
	// gets +100 and -100. The two always cancel, so one attitude is raised as the other is
	// lowered.
	const int sign = strategy.IsDiplomat() ? -1 : 1;
	strategy.AddAntagonize(country, sign * weight);
	strategy.AddBefriend(country, -sign * weight);
}

bool CAllianceWithTrigger::Evaluate(CEventScope& scope) const
{
	const CDiplomacyStatus* status = StatusToward(scope, GetTag(scope));
	// Either sign of an alliance is enough: the relation's flag or an alliance object.
	return status != nullptr && (status->HasAlliance() || status->GetAlliance() != nullptr);
}

CString CAllianceWithTrigger::GetToolTip(CEventScope& scope, bool negated, int) const
{
	return KeyLine(PickKey(negated, "HAVE_ALLIANCE_WITH", "HAVE_N0T_ALLIANCE_WITH"), CString(GetTag(scope).GetTag()));
}

// The other party is befriended, an existing alliance included; under a NOT the signs
// turn.
void CAllianceWithTrigger::AddAIGoals(CAIGoals& strategy, CEventScope& scope, bool negated, int weight) const
{
	// Turned once here, so both goals below follow: weight 50 under a NOT gives befriend -50 and
	// antagonize +50.
	if (negated)
		weight = -weight;
	const CCountryTag target = GetTag(scope);
	const int own = strategy.GetCountryTag().GetIndex();
	// The strategy's country must be one of the two parties; an alliance between two others is
	// none of its concern.
	if (scope._Country.GetIndex() != own && target.GetIndex() != own)
		return;
	// The goal is aimed at the opposite party, whichever side of the condition the strategy's
	// country is on.
	const CCountryTag other = target.GetIndex() == own ? scope._Country : target;
	strategy.AddBefriend(other, weight);
	strategy.AddAntagonize(other, -weight);
}

bool CNonAgggressionPactTrigger::Evaluate(CEventScope& scope) const
{
	const CDiplomacyStatus* status = StatusToward(scope, GetTag(scope));
	// No relation means no pact, so the trigger is false rather than an error.
	return status != nullptr && status->HasNap();
}

CString CNonAgggressionPactTrigger::GetToolTip(CEventScope& scope, bool negated, int) const
{
	// Uses the same target as Evaluate, resolved from the scope, so the text names the country
	// that was tested.
	return PairLine(PickKey(negated, "NON_AGGRESSION_PACT_WITH_TRIGGER", "NO_NON_AGGRESSION_PACT_WITH"), scope, GetTag(scope));
}

bool CGrantsMilitaryAccessTrigger::Evaluate(CEventScope& scope) const
{
	const CDiplomacyStatus* status = StatusToward(scope, GetTag(scope));
	return status != nullptr && status->HasMilitaryAccess();
}

CString CGrantsMilitaryAccessTrigger::GetToolTip(CEventScope& scope, bool negated, int) const
{
	return PairLine(PickKey(negated, "MILITARY_ACCESS_WITH_TRIGGER", "NO_MILITARY_ACCESS_WITH_TRIGGER"), scope, GetTag(scope));
}

bool CGuaranteeTrigger::Evaluate(CEventScope& scope) const
{
	const CDiplomacyStatus* status = StatusToward(scope, GetTag(scope));
	return status != nullptr && status->IsGuaranting();
}

CString CGuaranteeTrigger::GetToolTip(CEventScope& scope, bool negated, int) const
{
	return PairLine(PickKey(negated, "IS_GUARANTEEING_TRIGGER", "IS_NOT_GUARANTEEING_TRIGGER"), scope, GetTag(scope));
}

bool CIsPossibleVassalTrigger::Evaluate(CEventScope& scope) const
{
	CCountry* country = ScopeCountry(scope);
	return country != nullptr && InPossibleVassals(*country, _Tag);
}

CString CIsPossibleVassalTrigger::GetToolTip(CEventScope&, bool negated, int) const
{
	return CString(YELLOW) + _Tag.GetTag() + "\xA7W" +
	       Localise(PickKey(negated, "IS_A_POSSIBLE_VASSAL", "IS_NOT_A_POSSIBLE_VASSAL")) + "\n";
}

// Factions ------------------------------------------------------------------------------------

bool CFactionProgressTrigger::Evaluate(CEventScope& scope) const
{
	// Compares the raw numbers of the two values, so both must use the same scale. A country in no
	// faction is measured by the null faction's progress.
	return FactionOf(ScopeCountry(scope)).GetProgressPercent().GetRaw() >= _vValue.GetRaw();
}

CString CFactionProgressTrigger::GetToolTip(CEventScope&, bool negated, int) const
{
	return KeyLine(PickKey(negated, "FACTION_PROGRESS_MORE", "FACTION_PROGRESS_LESS"), CString(_vValue, 1));
}

void CFactionTrigger::ReadValue(CToken value)
{
	// Both fields are reset first, so that a repeated read cannot mix a faction from one value
	// with the mark from another.
	_bThis = false;
	_pFaction = nullptr;
	if (value.Is(KW_this))
	{
		_bThis = true;
		return;
	}
	_pFaction = CIdeologyDataBase::GetInstance().FindFactionByTag(value.GetString());
	// An unknown tag becomes the null faction, not a null pointer. Evaluate then fails on its
	// validity test. A null _pFaction is left for a trigger that reads "this" or has read nothing.
	if (_pFaction == nullptr)
		_pFaction = &GetNullFaction();
}

// A named faction is fixed when the value is read, but "this" is looked up at each call, so it
// follows the root country when that changes faction. The result is null when the root country
// cannot be resolved.
const CFaction* CFactionTrigger::GetFaction(const CEventScope& scope) const
{
	if (!_bThis)
		return _pFaction;
	const CCountry* root = scope.GetThisCountry().GetCountry();
	return root != nullptr ? &FactionOf(root) : nullptr;
}

bool CFactionTrigger::Evaluate(CEventScope& scope) const
{
	const CFaction* faction = GetFaction(scope);
	// The validity test is needed before the comparison: two countries without factions both yield
	// the null faction, and would otherwise pass as members of the same one.
	return faction != nullptr && faction->IsValid() && &FactionOf(ScopeCountry(scope)) == faction;
}

CString CFactionTrigger::GetToolTip(CEventScope& scope, bool negated, int) const
{
	const CFaction* faction = GetFaction(scope);
	CLocalisedText text{CString(PickKey(negated, "IS_MEMBER_OF_FACTION_TRIGGER", "IS_NOT_MEMBER_OF_FACTION_TRIGGER"))};
	// Falls back to the null faction's name, so the text can be built even when the root country
	// is missing.
	text.AddStringArgument(CString("FACTION"), (faction != nullptr ? *faction : GetNullFaction()).GetName());
	return Format(text);
}

// A real faction of the strategy's own country that the scope's country is not in: the
// scope's province is wanted, or else the country is pressed.
void CFactionTrigger::AddAIGoals(CAIGoals& strategy, CEventScope& scope, bool negated, int weight) const
{
	// A trigger that reads "this" stops here, since its _pFaction is null; goals come only from a
	// faction named in the script.
	if (negated || _pFaction == nullptr || !_pFaction->IsValid())
		return;
	if (&FactionOf(strategy.GetCountryTag().GetCountry()) != _pFaction || Evaluate(scope))
		return;
	// Province 0 means none. The scope's own province is preferred, then that of _pThis, which
	// must be set whenever the first is 0. If both are 0, the country itself becomes the target.
	const int32_t province = scope._nProvince != 0 ? scope._nProvince : scope._pThis->_nProvince;
	if (province != 0)
		strategy.AddProvinceGoal(province, weight);
	else
		strategy.AddAntagonize(scope._Country, weight);
}
