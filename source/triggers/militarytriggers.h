#pragma once
// Conditions on a country's forces and on the running statistics of the war: unit and
// sub-unit counts, convoys, ships sunk, strategic-warfare impacts, combat activity,
// battles fought, the losses of the last battles and supply. They read the figures
// afresh on every evaluation and change nothing; none allocates while evaluating.
//
//     total_amount_of_divisions = 3    the country has three land units of two or more sub-units
//     armor_brigade = 4                four brigades' worth of strength of that type
//     last_battle_winner_losses = 100  the last land battle's winner lost more than 100
//
// A key that names a sub-unit type makes a CSubUnitTrigger; it is the only one here that
// hands a goal to the computer player (build sub-units of the type).

#include "triggers/trigger.h"

class CSubUnitDefinition;

// The count of sub-units of a type that a CSubUnitTrigger compares with its target.
class CSubUnitTrigger : public CIntTrigger
{
public:
	// The type stays the database's.
	explicit CSubUnitTrigger(const CSubUnitDefinition& type) : _pSubUnitDefinition(&type) {}
	bool Evaluate(CEventScope& scope) const override;
	CString GetToolTip(CEventScope& scope, bool negated, int depth) const override;
	void AddAIGoals(CAIGoals& strategy, CEventScope& scope, bool negated, int weight) const override;

	const CSubUnitDefinition* _pSubUnitDefinition;

private:
	// The whole number of sub-units the scope country needs.
	int32_t GetTarget(const CEventScope& scope) const;
};

#define ZORV_MILITARY_TRIGGER(Name, Base)                                                  \
	class Name : public Base                                                               \
	{                                                                                      \
	public:                                                                                \
		bool Evaluate(CEventScope& scope) const override;                                  \
		CString GetToolTip(CEventScope& scope, bool negated, int depth) const override;    \
	};

// Properties of the scope's province; whatever follows the equals sign is ignored.
ZORV_MILITARY_TRIGGER(CUnitInBattleTrigger, CTrigger)
ZORV_MILITARY_TRIGGER(CUnitHasLeaderTrigger, CTrigger)

// Whole-number figures compared with the integer value.
ZORV_MILITARY_TRIGGER(CAmountOfDivisionsTrigger, CIntTrigger)
ZORV_MILITARY_TRIGGER(CAmountOfBrigadesTrigger, CIntTrigger)
ZORV_MILITARY_TRIGGER(CLandBattlesFoughtTrigger, CIntTrigger)
ZORV_MILITARY_TRIGGER(CAirBattlesFoughtTrigger, CIntTrigger)
ZORV_MILITARY_TRIGGER(CNavalBattlesFoughtTrigger, CIntTrigger)
ZORV_MILITARY_TRIGGER(CLastBattleWinnerLossesTrigger, CIntTrigger)
ZORV_MILITARY_TRIGGER(CLastBattleLoserLossesTrigger, CIntTrigger)
ZORV_MILITARY_TRIGGER(CLastAirBattleWinnerLossesTrigger, CIntTrigger)
ZORV_MILITARY_TRIGGER(CLastAirBattleLoserLossesTrigger, CIntTrigger)
ZORV_MILITARY_TRIGGER(CLastNavalBattleWinnerLossesTrigger, CIntTrigger)
ZORV_MILITARY_TRIGGER(CLastNavalBattleLoserLossesTrigger, CIntTrigger)
ZORV_MILITARY_TRIGGER(COutOfSupplyDaysTrigger, CIntTrigger)

// Counts compared with the whole part of a decimal value, and the three impacts compared
// in thousandths.
ZORV_MILITARY_TRIGGER(CTotalAmountOfShipsTrigger, CValueTrigger)
ZORV_MILITARY_TRIGGER(CTotalAmountOfPlanesTrigger, CValueTrigger)
ZORV_MILITARY_TRIGGER(CNumOfConvoysTrigger, CValueTrigger)
ZORV_MILITARY_TRIGGER(CTotalSunkByUsTrigger, CValueTrigger)
ZORV_MILITARY_TRIGGER(CTotalOfOursSunkTrigger, CValueTrigger)
ZORV_MILITARY_TRIGGER(CStratConvoyImpactTrigger, CValueTrigger)
ZORV_MILITARY_TRIGGER(CStratAlliesImpactTrigger, CValueTrigger)
ZORV_MILITARY_TRIGGER(CStatBombImpactTrigger, CValueTrigger)
ZORV_MILITARY_TRIGGER(CTotalSeaBattlesTrigger, CValueTrigger)
ZORV_MILITARY_TRIGGER(CTotalOffensivesTrigger, CValueTrigger)
ZORV_MILITARY_TRIGGER(CTotalWeBombTrigger, CValueTrigger)
ZORV_MILITARY_TRIGGER(CTotalDefensivesTrigger, CValueTrigger)

#undef ZORV_MILITARY_TRIGGER

// The leaf for a key of this family, or null when the key is none of its.
CTrigger* MakeMilitaryTrigger(const char* key);
