/*
 * Answers yes-or-no questions about the scope country's wars, truces and casus belli, and words
 * each of them for a tooltip. Evaluate works out the other country from the scope, then asks the
 * scope country or its relation toward that other. A scope without a country answers no to the
 * three questions that name another country.
 */
#include "triggers/wartriggers.h"

#include "country/country.h"
#include "diplomacy/diplomacystatus.h"
#include "triggers/aigoals.h"
#include "triggers/eventscope.h"
#include "triggers/leaflines.h"
#include "triggers/triggerenvironment.h"

using namespace LeafLines;

namespace
{
// The key's text, then the tag in yellow.
CString TagLine(const char* key, const CCountryTag& tag)
{
	return KeyLine(key, CString(tag.GetTag()));
}

// The scope country's status toward the other, or null.
const CDiplomacyStatus* StatusToward(const CEventScope& scope, const CCountryTag& other)
{
	const CCountry* country = scope._Country.GetCountry();
	// Without a scope country there is no relation to look up, so callers test the result for null
	// before they use it.
	return country != nullptr ? country->GetRelation(other.GetIndex()) : nullptr;
}
}  // namespace

bool CAtWarTrigger::Evaluate(CEventScope& scope) const
{
	const CCountry* country = scope._Country.GetCountry();
	// A missing country counts as not at war, so "war = no" holds for it and "war = yes" does not.
	return (country != nullptr && country->IsAtWar()) == _bValue;
}

CString CAtWarTrigger::GetToolTip(CEventScope&, bool negated, int) const
{
	// Negation flips the state named: "war = yes" gives ATWAR, but ATPEACE when negated, and a
	// negated "war = no" gives ATWAR again.
	return Localise(negated != _bValue ? "ATWAR" : "ATPEACE") + "\n";
}

bool CWarWithTrigger::Evaluate(CEventScope& scope) const
{
	const CCountry* country = scope._Country.GetCountry();
	return country != nullptr && country->IsEnemy(GetTag(scope));
}

CString CWarWithTrigger::GetToolTip(CEventScope& scope, bool negated, int) const
{
	return TagLine(PickKey(negated, "IS_AT_WAR_WITH", "IS_AT_PEACE_WITH"), GetTag(scope));
}

// Hostility toward the other party whenever the strategy's country is one of the two,
// whether or not the war already runs.
void CWarWithTrigger::AddAIGoals(CAIGoals& strategy, CEventScope& scope, bool negated, int weight) const
{
	if (negated)
		return;
	const CCountryTag target = GetTag(scope);
	const int own = strategy.GetCountryTag().GetIndex();
	if (scope._Country.GetIndex() != own && target.GetIndex() != own)
		return;
	// The goal names the other party. For a strategy of FRA, scope GER with "war_with = FRA"
	// antagonizes GER, and so does scope FRA with "war_with = GER".
	strategy.AddAntagonize(target.GetIndex() == own ? scope._Country : target, weight);
}

bool CTruceWithTrigger::Evaluate(CEventScope& scope) const
{
	const CDiplomacyStatus* status = StatusToward(scope, GetTag(scope));
	return status != nullptr && status->HasTruceAt(GetTriggerEnvironment().GetCurrentDate());
}

CString CTruceWithTrigger::GetToolTip(CEventScope& scope, bool negated, int) const
{
	return TagLine(PickKey(negated, "HAS_TRUCE_WITH", "HAS_NO_TRUCE_WITH"), GetTag(scope));
}

void CCasusBelliTrigger::ReadValue(CToken value)
{
	ReadTagValue(value, _Tag);
}

CCountryTag CCasusBelliTrigger::GetTarget(const CEventScope& scope) const
{
	if (_bThis)
		return scope._pThis->_Country;
	if (_bFrom)
		return scope._pThis->GetFromCountry();
	return _Tag;
}

bool CCasusBelliTrigger::Evaluate(CEventScope& scope) const
{
	const CCountryTag target = GetTarget(scope);
	// Index 0 counts as no country, so the answer is no before any relation is looked up.
	if (target.GetIndex() == 0)
		return false;
	const CDiplomacyStatus* status = StatusToward(scope, target);
	return status != nullptr && status->HasCasusBelli();
}

CString CCasusBelliTrigger::GetToolTip(CEventScope& scope, bool negated, int) const
{
	return TagLine(PickKey(negated, "HAVE_CASUS_BELLI_AGAINST", "HAVE_NOT_CASUS_BELLI_AGAINST"), GetTarget(scope));
}
