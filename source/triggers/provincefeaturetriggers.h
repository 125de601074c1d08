#pragma once
// Conditions on the scope province's features, where it lies, how restless it is and
// which units stand in it:
//
//   port = yes  is_blockaded = yes  has_province_flag = landed
//   has_province_modifier = <static modifier>   has_building = <building>
//   <building key> = 3         the building's current level is 3 or more
//   continent = europe / this / from            region = <region>
//   revolt_risk = 5  pure_revolt_risk = 5  nationalism = 5   strictly above 5.000
//   units_in_province = 2 / this / from         country_units_in_province = GER
//
// Names the databases do not know leave the definition null: such a condition never
// holds, and its line shows the name as written. "has_building" asks the computer
// player for the building where it is missing.

#include "triggers/trigger.h"

class CBuilding;
class CContinent;
class CRegion;
class CStaticModifier;

#define ZORV_PROVINCE_FEATURE_TRIGGER(Name, Base)                                        \
	class Name : public Base                                                              \
	{                                                                                     \
	public:                                                                               \
		bool Evaluate(CEventScope& scope) const override;                                 \
		CString GetToolTip(CEventScope& scope, bool negated, int depth) const override;   \
	}

ZORV_PROVINCE_FEATURE_TRIGGER(CPortTrigger, CBoolTrigger);
ZORV_PROVINCE_FEATURE_TRIGGER(CIsBlockadedTrigger, CBoolTrigger);
ZORV_PROVINCE_FEATURE_TRIGGER(CPureRevoltRiskTrigger, CIntTrigger);
ZORV_PROVINCE_FEATURE_TRIGGER(CRevoltRiskTrigger, CIntTrigger);
ZORV_PROVINCE_FEATURE_TRIGGER(CNationalismTrigger, CIntTrigger);
ZORV_PROVINCE_FEATURE_TRIGGER(CCountryUnitsInProvinceTrigger, CTagTrigger);

#undef ZORV_PROVINCE_FEATURE_TRIGGER

class CHasProvinceFlagTrigger : public CTrigger
{
public:
	void ReadValue(CToken value) override;
	bool Evaluate(CEventScope& scope) const override;
	CString GetToolTip(CEventScope& scope, bool negated, int depth) const override;
	CString _FlagName;
};

// An unknown name is reported when read (the factory passes the reader's file on).
class CHasProvinceModifierTrigger : public CTrigger
{
public:
	void ReadValue(CToken value) override;
	bool Evaluate(CEventScope& scope) const override;
	CString GetToolTip(CEventScope& scope, bool negated, int depth) const override;
	const CStaticModifier* _pModifier = nullptr;  // the database's, not owned
	CString _Name;                                // as written
};

// An unknown name is reported when read.
class CHasBuildingTrigger : public CTrigger
{
public:
	void ReadValue(CToken value) override;
	bool Evaluate(CEventScope& scope) const override;
	CString GetToolTip(CEventScope& scope, bool negated, int depth) const override;
	void AddAIGoals(CAIGoals& strategy, CEventScope& scope, bool negated, int weight) const override;
	const CBuilding* _pBuilding = nullptr;
	CString _Name;
};

// "<building key> = N": made by the factory for a key that names a building.
class CBuildingTrigger : public CIntTrigger
{
public:
	explicit CBuildingTrigger(const CBuilding* building) : _pBuilding(building) {}
	bool Evaluate(CEventScope& scope) const override;
	CString GetToolTip(CEventScope& scope, bool negated, int depth) const override;
	const CBuilding* _pBuilding;
};

class CContinentTrigger : public CTrigger
{
public:
	void ReadValue(CToken value) override;
	bool Evaluate(CEventScope& scope) const override;
	CString GetToolTip(CEventScope& scope, bool negated, int depth) const override;
	const CContinent* _pContinent = nullptr;
	CString _Name;

private:
	// "this": the continent of the root scope's country's capital; "from": of the
	// scope's from country's capital; otherwise the one named.
	const CContinent* ChosenContinent(const CEventScope& scope) const;
};

class CRegionTrigger : public CTrigger
{
public:
	void ReadValue(CToken value) override;
	bool Evaluate(CEventScope& scope) const override;
	CString GetToolTip(CEventScope& scope, bool negated, int depth) const override;
	const CRegion* _pRegion = nullptr;
	CString _Name;
};

// A number: at least that many units. "this" / "from": a unit of the root scope's
// country / of the scope's from country.
class CUnitsInProvinceTrigger : public CIntTrigger
{
public:
	bool Evaluate(CEventScope& scope) const override;
	CString GetToolTip(CEventScope& scope, bool negated, int depth) const override;
	void AddAIGoals(CAIGoals& strategy, CEventScope& scope, bool negated, int weight) const override;

private:
	CCountryTag ChosenCountry(const CEventScope& scope) const;
};
