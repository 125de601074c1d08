#pragma once
// Conditions on one figure of the scope country, each holding when the figure is at
// least the value written after "=":
//
//   manpower = 50            the manpower pool holds 50 or more
//   manpower_percentage = 0.5  the pool is at least half the maximum manpower
//   lost_national = 0.3      30 % or more of the owned core provinces are occupied
//   money = 100              the stock the country uses (its acting capital's pool)
//   num_of_cities = from     it owns at least as many provinces as the from country
//
// They read the country the scope's tag names (the null country for a scope without
// one), never its province, and change nothing. None gives the computer player a goal.

#include "triggers/trigger.h"

// The two operations every figure condition has of its own.
#define ZORV_COUNTRY_FIGURE_TRIGGER(Name, Base)                                          \
	class Name : public Base                                                              \
	{                                                                                     \
	public:                                                                               \
		bool Evaluate(CEventScope& scope) const override;                                 \
		CString GetToolTip(CEventScope& scope, bool negated, int depth) const override;   \
	}

ZORV_COUNTRY_FIGURE_TRIGGER(CWarexhaustionTrigger, CValueTrigger);
ZORV_COUNTRY_FIGURE_TRIGGER(CBlockadeTrigger, CValueTrigger);
ZORV_COUNTRY_FIGURE_TRIGGER(CMaxManpowerTrigger, CValueTrigger);
ZORV_COUNTRY_FIGURE_TRIGGER(CManpowerTrigger, CValueTrigger);
// Manpower x 1000 / maximum manpower, truncated; never holds while the maximum is 0 or
// below (a country whose figures were never computed).
ZORV_COUNTRY_FIGURE_TRIGGER(CManpowerPercentTrigger, CValueTrigger);
// Reads the current manpower, as "manpower" does, whatever its name says.
ZORV_COUNTRY_FIGURE_TRIGGER(CMaxManpowerGreaterThanTrigger, CValueTrigger);
ZORV_COUNTRY_FIGURE_TRIGGER(CNumOfRevoltsTrigger, CIntTrigger);
// Rebel-held share of the owned provinces; never holds for a country that owns none.
ZORV_COUNTRY_FIGURE_TRIGGER(CNumOfRevoltsFractionTrigger, CValueTrigger);
// "this" compares with the root scope's country, "from" with the from country.
ZORV_COUNTRY_FIGURE_TRIGGER(CNumOfCitiesTrigger, CIntTrigger);
ZORV_COUNTRY_FIGURE_TRIGGER(CNumOfPortsTrigger, CIntTrigger);
ZORV_COUNTRY_FIGURE_TRIGGER(CTotalNumOfPortsTrigger, CIntTrigger);
ZORV_COUNTRY_FIGURE_TRIGGER(CMoneyTrigger, CValueTrigger);
ZORV_COUNTRY_FIGURE_TRIGGER(CEnergyTrigger, CValueTrigger);
ZORV_COUNTRY_FIGURE_TRIGGER(CCrudeOilTrigger, CValueTrigger);
ZORV_COUNTRY_FIGURE_TRIGGER(CRareMaterialsTrigger, CValueTrigger);
ZORV_COUNTRY_FIGURE_TRIGGER(CMetalTrigger, CValueTrigger);
ZORV_COUNTRY_FIGURE_TRIGGER(CSuppliesTrigger, CValueTrigger);
ZORV_COUNTRY_FIGURE_TRIGGER(CNationalUnityTrigger, CValueTrigger);
ZORV_COUNTRY_FIGURE_TRIGGER(CNationalProvinceTigger, CValueTrigger);
// The controlled share of the owned IC (1 = nothing occupied).
ZORV_COUNTRY_FIGURE_TRIGGER(CLostICTrigger, CValueTrigger);
ZORV_COUNTRY_FIGURE_TRIGGER(CDissentTrigger, CValueTrigger);
ZORV_COUNTRY_FIGURE_TRIGGER(CNeutralityTrigger, CValueTrigger);
// Whole numbers: the value's fraction is dropped.
ZORV_COUNTRY_FIGURE_TRIGGER(CTotalICTrigger, CValueTrigger);

#undef ZORV_COUNTRY_FIGURE_TRIGGER
