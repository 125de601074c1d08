#pragma once
// Conditions of the scripted data files. A condition block ("potential", "trigger",
// "allow", the factors of a mean time to happen ...) is read into a tree of CTrigger
// nodes: every statement of a block becomes one child, its class chosen by the
// statement's key through one factory (CTrigger::ReadToken). The owner of a condition
// holds the root, an AND node, and lets it read the braced block:
//
//     CAndTrigger potential;
//     reader.ReadObject(potential);
//     ...
//     CEventScope scope(0);
//     scope._Country = tag;
//     bool holds = potential.Evaluate(scope);
//
// A tree is immutable definition data once read. It answers four questions in a scope:
// does it hold (Evaluate), how is it shown (GetChildrenToolTip: coloured lines with a
// green or red marker per condition), what should the computer player pursue to make
// it hold (AddAIGoals) and how many of its parts hold (CountTrue). Evaluating changes
// nothing but the scope's own random generator (an "ally" context draws from it); the
// tooltip, counting and goal entries below that take a const scope work on a copy, so
// that code running on one machine never moves a game-state scope's generator.

#include "core/fixedpoint.h"
#include "core/list.h"
#include "core/string.h"
#include "country/countrytag.h"
#include "files/persistent.h"
#include "files/token.h"
#include "text/kyvdate.h"

class CAIGoals;
class CEventScope;

class CTrigger : public CPersistent, public CList<CTrigger*>
{
public:
	CTrigger();
	// Deletes every child in list order.
	~CTrigger() override;
	CTrigger(const CTrigger&) = delete;
	CTrigger& operator=(const CTrigger&) = delete;

	// The factory: makes the child for the statement's key, appends it and lets it read
	// its value or its block. A key it cannot place is reported as "Unknown trigger-type
	// <key> in <file>" and its value, braces and all, is skipped.
	void ReadToken(CReader& reader, int key) override;
	// Whether the condition holds in the scope.
	virtual bool Evaluate(CEventScope& scope) const = 0;
	// The value of a statement whose value is no block; the base ignores it.
	virtual void ReadValue(CToken value);
	// One tooltip line of a leaf (ending in a newline); empty for nodes whose lines come
	// from their children.
	virtual CString GetToolTip(CEventScope& scope, bool negated, int depth) const = 0;
	// The lines of the children: each indented three spaces per depth level, marked at
	// depth 0 (a negative depth marks every line at its absolute value).
	virtual CString GetChildrenToolTip(CEventScope& scope, bool negated, int depth) const;
	// Hands the goals that would make the condition hold to the strategy; the base
	// passes the call on to every child.
	virtual void AddAIGoals(CAIGoals& strategy, CEventScope& scope, bool negated, int weight) const;
	// Adds the conditions that hold to count and all conditions to total; the base
	// counts the node as one condition.
	virtual void CountTrue(CEventScope& scope, int& count, int& total) const;

	// The entries for code that runs on one machine (interface, queries): each works on
	// a copy of the scope, so the caller's scope and its generator stay as they are.
	CString GetToolTipText(const CEventScope& scope) const;
	void CountTrueIn(const CEventScope& scope, int& count, int& total) const;
	void AddAIGoalsIn(CAIGoals& strategy, const CEventScope& scope, int weight) const;

	// "(§G*§W)" when the line as worded is fulfilled, "(§R*§W)" when it is not.
	static const char* GetMarkerText(bool fulfilled);
	// The marker of this node: fulfilled when Evaluate differs from negated.
	CString GetMarker(CEventScope& scope, bool negated) const;
	// Three spaces per depth level.
	static CString Indent(int depth);
	// The key's text in the text database for the player's settings (the key itself
	// when the database has none).
	static CString Localise(const char* key);

	bool _bThis = false;
	bool _bFrom = false;

protected:
	// A country value: "this" and "from" set their flag, any other text is looked up as a
	// tag (the empty tag when no country has it).
	void ReadTagValue(const CToken& value, CCountryTag& tag);
};

// Holds when every child holds, tested in order up to the first that fails; an empty
// AND holds. The root of every condition block.
class CAndTrigger : public CTrigger
{
public:
	bool Evaluate(CEventScope& scope) const override;
	CString GetToolTip(CEventScope& scope, bool negated, int depth) const override;
	// At depth 0 the children's lines; deeper, an "AND_TRIGGER_STARTS" heading first.
	CString GetChildrenToolTip(CEventScope& scope, bool negated, int depth) const override;
	// An AND counts its children.
	void CountTrue(CEventScope& scope, int& count, int& total) const override;
};

// Holds when some child holds, tested in order up to the first that does; an empty OR
// never holds. Counts as one condition; each child gets an even share of the goals'
// weight (at least 1).
class COrTrigger : public CTrigger
{
public:
	bool Evaluate(CEventScope& scope) const override;
	CString GetToolTip(CEventScope& scope, bool negated, int depth) const override;
	CString GetChildrenToolTip(CEventScope& scope, bool negated, int depth) const override;
	void AddAIGoals(CAIGoals& strategy, CEventScope& scope, bool negated, int weight) const override;
	void CountTrue(CEventScope& scope, int& count, int& total) const override;
};

// Holds when no child holds (an empty NOT holds): with two children, only when neither
// does. Its children show their opposite wording; a child that does not hold counts as
// fulfilled.
class CNotTrigger : public CTrigger
{
public:
	bool Evaluate(CEventScope& scope) const override;
	CString GetToolTip(CEventScope& scope, bool negated, int depth) const override;
	CString GetChildrenToolTip(CEventScope& scope, bool negated, int depth) const override;
	void AddAIGoals(CAIGoals& strategy, CEventScope& scope, bool negated, int weight) const override;
	void CountTrue(CEventScope& scope, int& count, int& total) const override;
};

// Value bases of the leaves ----------------------------------------------------------------

// An integer, or "this" / "from" (which set the flag and leave 0); a text's leading
// integer ("12.5" gives 12, a word 0).
class CIntTrigger : public CTrigger
{
public:
	void ReadValue(CToken value) override;
	CString GetToolTip(CEventScope& scope, bool negated, int depth) const override;
	int32_t _nValue = 0;
};

// A decimal value in thousandths: 1.5 gives 1500, -0.5 gives -500, 7 gives 7000.
class CValueTrigger : public CTrigger
{
public:
	void ReadValue(CToken value) override;
	CString GetToolTip(CEventScope& scope, bool negated, int depth) const override;
	CFixedPoint _vValue;
};

// True exactly for the value "yes".
class CBoolTrigger : public CTrigger
{
public:
	void ReadValue(CToken value) override;
	CString GetToolTip(CEventScope& scope, bool negated, int depth) const override;
	bool _bValue = false;
};

// "tag = GER": holds when the scope's country is that country; "this" compares with
// the THIS scope's country, "from" with its from country. A text that names no country
// reads as the empty tag, which equals only a scope without a country. Also the base of
// the conditions whose value is a country.
class CTagTrigger : public CTrigger
{
public:
	void ReadValue(CToken value) override;
	bool Evaluate(CEventScope& scope) const override;
	// "IS" / "IS_NOT" and the tag.
	CString GetToolTip(CEventScope& scope, bool negated, int depth) const override;
	// The country the node stands for in the scope: for "this" the THIS scope's country
	// (its province's owner when it has only a province), for "from" the THIS scope's
	// from country, otherwise the tag read.
	CCountryTag GetTag(const CEventScope& scope) const;
	CCountryTag _Tag;

private:
	// The tag Evaluate compares: "this" takes the THIS scope's country as it is.
	const CCountryTag& GetComparedTag(const CEventScope& scope) const;
};

// A word or quoted text, unchanged.
class CStringTrigger : public CTrigger
{
public:
	void ReadValue(CToken value) override;
	CString GetToolTip(CEventScope& scope, bool negated, int depth) const override;
	CString _String;
};

// A date, year.month.day with an optional hour; missing parts count as 0.
class CDateTrigger : public CTrigger
{
public:
	void ReadValue(CToken value) override;
	CKyvDate _Date;
};
