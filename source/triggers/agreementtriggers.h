#pragma once
// Conditions on the diplomatic ties of the scope country: its allies and vassals, its
// overlord, the alliances, pacts, access and guarantees toward another country, the
// countries it could release, and its faction:
//
//     num_of_allies = 2          two or more allies
//     vassal_of = GER            Germany is the overlord
//     guarantee = ITA            the country guarantees Italy (not the other way round)
//     is_possible_vassal = POL   the country could release Poland
//     faction = axis             a member of the faction with that tag
//
// They read the country, its statuses and its faction afresh and change nothing of the
// saved game: "can_create_vassals" and "is_possible_vassal" rebuild the country's list of
// possible vassals (a derived list that is never saved and reuses its storage) before
// reading it. "vassal_of", "alliance_with" and "faction" hand goals to the computer
// player.

#include "triggers/trigger.h"

class CFaction;

#define ZORV_AGREEMENT_TRIGGER_BODY                                                   \
public:                                                                               \
	bool Evaluate(CEventScope& scope) const override;                                 \
	CString GetToolTip(CEventScope& scope, bool negated, int depth) const override;

class CNumOfAlliesTrigger : public CIntTrigger
{
	ZORV_AGREEMENT_TRIGGER_BODY
};

class CNumOfVassalsTrigger : public CIntTrigger
{
	ZORV_AGREEMENT_TRIGGER_BODY
};

// A country in no faction counts no members: holds for a value of 0 or below.
class CNumInFactionTrigger : public CIntTrigger
{
	ZORV_AGREEMENT_TRIGGER_BODY
};

class CIsSubjectTrigger : public CBoolTrigger
{
	ZORV_AGREEMENT_TRIGGER_BODY
};

// Holds while the country could release a vassal, whatever its value says.
class CCanCreateVassalsTrigger : public CBoolTrigger
{
	ZORV_AGREEMENT_TRIGGER_BODY
};

class CIsInAnyFactionTrigger : public CBoolTrigger
{
	ZORV_AGREEMENT_TRIGGER_BODY
};

// Its tooltip shows the tag as written ("---" for "this" and "from").
class CVassalOfTrigger : public CTagTrigger
{
	ZORV_AGREEMENT_TRIGGER_BODY
	void AddAIGoals(CAIGoals& strategy, CEventScope& scope, bool negated, int weight) const override;
};

class CAllianceWithTrigger : public CTagTrigger
{
	ZORV_AGREEMENT_TRIGGER_BODY
	void AddAIGoals(CAIGoals& strategy, CEventScope& scope, bool negated, int weight) const override;
};

class CNonAgggressionPactTrigger : public CTagTrigger
{
	ZORV_AGREEMENT_TRIGGER_BODY
};

// The country has military access through the other.
class CGrantsMilitaryAccessTrigger : public CTagTrigger
{
	ZORV_AGREEMENT_TRIGGER_BODY
};

// The country guarantees the other.
class CGuaranteeTrigger : public CTagTrigger
{
	ZORV_AGREEMENT_TRIGGER_BODY
};

// Tests the tag as written: "this" and "from" are read but stand for the empty tag.
class CIsPossibleVassalTrigger : public CTagTrigger
{
	ZORV_AGREEMENT_TRIGGER_BODY
};

// The progress of the country's faction (the null faction's for a country in none).
class CFactionProgressTrigger : public CValueTrigger
{
	ZORV_AGREEMENT_TRIGGER_BODY
};

// A faction's tag, or "this" for the root scope country's faction. A tag that names no
// faction keeps the null faction and never holds.
class CFactionTrigger : public CTrigger
{
	ZORV_AGREEMENT_TRIGGER_BODY
	void ReadValue(CToken value) override;
	void AddAIGoals(CAIGoals& strategy, CEventScope& scope, bool negated, int weight) const override;
	const CFaction* _pFaction = nullptr;

private:
	// The faction the node stands for in the scope; null for "this" when the root has no
	// country.
	const CFaction* GetFaction(const CEventScope& scope) const;
};

#undef ZORV_AGREEMENT_TRIGGER_BODY
