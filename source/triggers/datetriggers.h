#pragma once
// Conditions on the calendar, the game-wide flags, a country's variables, its
// controller, existence, fog of war and missions, and the standing between two
// countries:
//
//     year = 1940                       from 1940.1.1 0:00 on
//     check_variable = { which = steel value = 1.5 }
//     relation = { who = FRA value = 50 }   the scope country's relation toward France is 50 or more
//     exists = GER                      Germany owns a province
//
// They read the game state afresh and change nothing (a variable the country lacks reads
// as 0 and is not created). "exists" and "relation" hand goals to the computer player.

#include "triggers/trigger.h"

class CMission;

#define ZORV_DATE_TRIGGER_BODY                                                        \
public:                                                                               \
	bool Evaluate(CEventScope& scope) const override;                                 \
	CString GetToolTip(CEventScope& scope, bool negated, int depth) const override;

class CYearTrigger : public CIntTrigger
{
	ZORV_DATE_TRIGGER_BODY
};

// The value counts months from 0 (January).
class CMonthTrigger : public CIntTrigger
{
	ZORV_DATE_TRIGGER_BODY
};

// "date": holds from the date's hour on (the date reader is CDateTrigger's).
class CDateReachedTrigger : public CDateTrigger
{
	ZORV_DATE_TRIGGER_BODY
};

class CHasGlobalFlagTrigger : public CTrigger
{
	ZORV_DATE_TRIGGER_BODY
	void ReadValue(CToken value) override;
	CString _Flag;
};

// A block: "which" the variable's name, "value" a decimal number.
class CVariableTrigger : public CTrigger
{
	ZORV_DATE_TRIGGER_BODY
	void ReadToken(CReader& reader, int key) override;
	CString _Variable;
	CFixedPoint _vValue;
};

class CIsAiTrigger : public CBoolTrigger
{
	ZORV_DATE_TRIGGER_BODY
};

// "yes" / "no": whether the scope country exists; a tag: whether that country does.
class CExistsTrigger : public CTrigger
{
	ZORV_DATE_TRIGGER_BODY
	void ReadValue(CToken value) override;
	void AddAIGoals(CAIGoals& strategy, CEventScope& scope, bool negated, int weight) const override;
	bool _bValue = false;
	CCountryTag _Tag;
};

class CFoWRemovedTrigger : public CBoolTrigger
{
	ZORV_DATE_TRIGGER_BODY
};

class CIsMissionCountryTrigger : public CBoolTrigger
{
	ZORV_DATE_TRIGGER_BODY
};

class CIsMissionProvinceTrigger : public CBoolTrigger
{
	ZORV_DATE_TRIGGER_BODY
};

// A mission's name; a name no mission has leaves the mission null, which never holds.
class CActiveMissionTrigger : public CTrigger
{
	ZORV_DATE_TRIGGER_BODY
	void ReadValue(CToken value) override;
	const CMission* _pMission = nullptr;
	// The name as written, shown when it names no mission.
	CString _MissionName;
};

class CLastMissionTrigger : public CTrigger
{
	ZORV_DATE_TRIGGER_BODY
	void ReadValue(CToken value) override;
	CString _MissionName;
};

// A block: "who" a tag, "this" or "from"; "value" an integer.
class CRelationTrigger : public CTrigger
{
	ZORV_DATE_TRIGGER_BODY
	void ReadToken(CReader& reader, int key) override;
	void AddAIGoals(CAIGoals& strategy, CEventScope& scope, bool negated, int weight) const override;
	CCountryTag _Tag;
	int32_t _nValue = 0;

private:
	// The other country: for "this" the root scope's country, or its province's
	// controller; for "from" the root's from country, or its from province's controller.
	CCountryTag GetOther(const CEventScope& scope) const;
};

class CNeighbourTrigger : public CTrigger
{
	ZORV_DATE_TRIGGER_BODY
	void ReadValue(CToken value) override;
	CCountryTag _Tag;
};

// A block: "which" a tag, "this" or "from"; "value" an integer.
class CThreatTrigger : public CTagTrigger
{
	ZORV_DATE_TRIGGER_BODY
	void ReadToken(CReader& reader, int key) override;
	int32_t _nValue = 0;
};

class CIsThreatendTrigger : public CValueTrigger
{
	ZORV_DATE_TRIGGER_BODY
};

#undef ZORV_DATE_TRIGGER_BODY

// The leaf for a key of this family, or null when the key is none of its; block is set
// for the leaves that read a braced block.
CTrigger* MakeDateFlagTrigger(const char* key, bool& block);
