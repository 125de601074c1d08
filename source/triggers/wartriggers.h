#pragma once
// Conditions on the state of war of the scope country:
//
//     war = yes                 at war with anyone
//     war_with = FRA            on the other side of a war from France (the rebels count
//                               as at war with everyone)
//     truce_with = this         the two made peace less than 100 days ago
//     casus_belli = from        holds a casus belli against the from country
//
// They read the country's at-war flag and its diplomatic status toward the other country
// afresh each time and change nothing. "war_with" asks the computer player to be
// hostile toward the other party.

#include "triggers/trigger.h"

#define ZORV_WAR_TRIGGER_BODY                                                         \
public:                                                                               \
	bool Evaluate(CEventScope& scope) const override;                                 \
	CString GetToolTip(CEventScope& scope, bool negated, int depth) const override;

class CAtWarTrigger : public CBoolTrigger
{
	ZORV_WAR_TRIGGER_BODY
};

class CWarWithTrigger : public CTagTrigger
{
	ZORV_WAR_TRIGGER_BODY
	void AddAIGoals(CAIGoals& strategy, CEventScope& scope, bool negated, int weight) const override;
};

class CTruceWithTrigger : public CTagTrigger
{
	ZORV_WAR_TRIGGER_BODY
};

// Reads its value as a tag trigger does, but "this" takes the root scope's country as it
// is: a root with only a province names no country.
class CCasusBelliTrigger : public CTrigger
{
	ZORV_WAR_TRIGGER_BODY
	void ReadValue(CToken value) override;
	CCountryTag GetTarget(const CEventScope& scope) const;
	CCountryTag _Tag;
};

#undef ZORV_WAR_TRIGGER_BODY
