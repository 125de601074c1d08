#pragma once
// Conditions on who owns, controls and has cores on a province, and on capitals:
//
//   owns = 12                 the scope country owns province 12
//   controls = 12             ... controls it
//   owned_by = GER            the scope province's owner is GER ("this", "from" too)
//   controlled_by = owner     the scope province's controller ("this", "from", a tag, "owner")
//   is_core = 12 / GER / REB  province 12 is a core of the scope country; the scope
//                             province is a core of GER, of the rebels' country ...
//   empty = yes               the scope province has no owner
//   has_empty_adjacent_province = yes   a neighbour of the scope province has no owner
//   capital = 12              the scope country's capital (not an acting one) is 12
//   is_capital = yes          the scope province is its owner's capital
//
// The scope province is the province of the scope's id (none for 0); a country value is
// resolved when evaluated: "this" the root scope's country, "from" the scope's from
// country, a tag the country named when read (the empty tag for an unknown text).
// "owns", "controls" and "owned_by" give the computer player a province to take.

#include "triggers/trigger.h"

class CProvince;

// The province of the scope's id in the current game state's table (null when the
// table has no such entry).
CProvince* GetScopeProvince(const CEventScope& scope);
// "this": the root scope's country; "from": the scope's from country; else the tag.
CCountryTag ResolveCountryValue(const CTrigger& trigger, const CCountryTag& tag, const CEventScope& scope);
// The display name of the province of an id; the id itself for none.
CString GetProvinceNameOf(int32_t id);

class COwnsTrigger : public CIntTrigger
{
public:
	bool Evaluate(CEventScope& scope) const override;
	CString GetToolTip(CEventScope& scope, bool negated, int depth) const override;
	void AddAIGoals(CAIGoals& strategy, CEventScope& scope, bool negated, int weight) const override;
};

class CControlsTrigger : public CIntTrigger
{
public:
	bool Evaluate(CEventScope& scope) const override;
	CString GetToolTip(CEventScope& scope, bool negated, int depth) const override;
	void AddAIGoals(CAIGoals& strategy, CEventScope& scope, bool negated, int weight) const override;
};

class COwnedByTrigger : public CTrigger
{
public:
	void ReadValue(CToken value) override;
	bool Evaluate(CEventScope& scope) const override;
	CString GetToolTip(CEventScope& scope, bool negated, int depth) const override;
	void AddAIGoals(CAIGoals& strategy, CEventScope& scope, bool negated, int weight) const override;
	CCountryTag _Tag;
};

class CControlledByTrigger : public CTrigger
{
public:
	void ReadValue(CToken value) override;
	bool Evaluate(CEventScope& scope) const override;
	CString GetToolTip(CEventScope& scope, bool negated, int depth) const override;
	CCountryTag _Tag;
	bool _bOwner = false;
};

class CIsCoreTrigger : public CIntTrigger
{
public:
	void ReadValue(CToken value) override;
	bool Evaluate(CEventScope& scope) const override;
	// Nothing at all when the country form's country is the empty tag.
	CString GetToolTip(CEventScope& scope, bool negated, int depth) const override;
	bool _bRebels = false;
	CCountryTag _Tag;

private:
	int32_t ChosenProvince(const CEventScope& scope) const;
};

class CEmptyTrigger : public CBoolTrigger
{
public:
	bool Evaluate(CEventScope& scope) const override;
	CString GetToolTip(CEventScope& scope, bool negated, int depth) const override;
};

// The value is not looked at: it always asks for an unowned neighbour.
class CHasEmptyAdjacentProvinceTrigger : public CBoolTrigger
{
public:
	bool Evaluate(CEventScope& scope) const override;
	CString GetToolTip(CEventScope& scope, bool negated, int depth) const override;
};

class CCapitalTrigger : public CIntTrigger
{
public:
	bool Evaluate(CEventScope& scope) const override;
	CString GetToolTip(CEventScope& scope, bool negated, int depth) const override;
};

class CIsCapitalTrigger : public CBoolTrigger
{
public:
	bool Evaluate(CEventScope& scope) const override;
	CString GetToolTip(CEventScope& scope, bool negated, int depth) const override;
};
