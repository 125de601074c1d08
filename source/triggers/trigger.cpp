/*
 * Gives the nodes of a condition tree their behaviour: the logical nodes AND, OR and NOT, and the
 * bases that read a leaf's value. The factory fills a node's child list through ReadToken, and
 * from then on every question runs recursively down that list. A negated flag travels with the
 * tooltip and goal calls and is flipped by NOT, so that a leaf learns in which sense it is wanted.
 * AND, OR and NOT hand the same scope object to their children, so what one child does to its
 * generator is seen by the next.
 */
#include "triggers/trigger.h"

#include "core/leadingint.h"
#include "defs/playertext.h"
#include "files/keywords.h"
#include "files/reader.h"
#include "log/logstream.h"
#include "triggers/leaflines.h"
#include "triggers/aigoals.h"
#include "triggers/eventscope.h"
#include "triggers/scopetriggers.h"
#include "triggers/triggerfactory.h"

#include <cstdlib>

namespace
{
// The escapes end in the right place only because G, R and W are no hex digits: a colour letter
// from A to F straight after \xA7 would be read as part of the escape.
const char MARKER_FULFILLED[] = "(\xA7G*\xA7W)";
const char MARKER_UNFULFILLED[] = "(\xA7R*\xA7W)";

// The lines of a child under an AND or OR heading: its children's lines, or its own
// line when it has no children.
CString ChildLines(const CTrigger& child, CEventScope& scope, bool negated, int childDepth)
{
	CString lines = child.GetChildrenToolTip(scope, negated, childDepth);
	// Empty lines alone do not mean a leaf: a node whose children show nothing stays silent, and
	// only a childless one is asked for its own line.
	if (lines.IsEmpty() && child.IsEmpty())
		lines = child.GetToolTip(scope, negated, 0);
	return lines;
}
}  // namespace

// CTrigger ------------------------------------------------------------------------------

CTrigger::CTrigger() = default;

CTrigger::~CTrigger()
{
	for (CTrigger* child : *this)
		delete child;
	// The entries are dangling pointers by now, so they are dropped before the list base is
	// destroyed.
	RemoveAll();
}

void CTrigger::ReadToken(CReader& reader, int key)
{
	ReadTriggerStatement(*this, reader, key);
}

void CTrigger::ReadValue(CToken)
{
}

void CTrigger::ReadTagValue(const CToken& value, CCountryTag& tag)
{
	if (value.Is(KW_this))
		_bThis = true;
	else if (value.Is(KW_from))
		_bFrom = true;
	else
		tag = CCountryDataBase::GetInstance().FindTag(value.GetString());
}

CString CTrigger::GetChildrenToolTip(CEventScope& scope, bool negated, int depth) const
{
	// Taken before the sign is dropped: -2 gives two levels of indent and a marker on each direct
	// child's line. The nested call below passes the plain 2 on.
	const bool markEvery = depth < 0;
	if (depth < 0)
		depth = -depth;
	CString text;
	for (const CTrigger* child : *this)
	{
		const CString line = child->GetToolTip(scope, negated, depth);
		if (!line.IsEmpty())
		{
			text += Indent(depth);
			if (depth == 0 || markEvery)
				text += child->GetMarker(scope, negated);
			text += line;
		}
		// Called even when the line is empty: AND, OR and NOT have no line of their own and show
		// up only through this call.
		text += child->GetChildrenToolTip(scope, negated, depth);
	}
	return text;
}

void CTrigger::AddAIGoals(CAIGoals& strategy, CEventScope& scope, bool negated, int weight) const
{
	for (const CTrigger* child : *this)
		child->AddAIGoals(strategy, scope, negated, weight);
}

void CTrigger::CountTrue(CEventScope& scope, int& count, int& total) const
{
	++total;
	if (Evaluate(scope))
		++count;
}

CString CTrigger::GetToolTipText(const CEventScope& scope) const
{
	CEventScope copy(scope);
	return GetChildrenToolTip(copy, false, 0);
}

void CTrigger::CountTrueIn(const CEventScope& scope, int& count, int& total) const
{
	CEventScope copy(scope);
	CountTrue(copy, count, total);
}

void CTrigger::AddAIGoalsIn(CAIGoals& strategy, const CEventScope& scope, int weight) const
{
	CEventScope copy(scope);
	AddAIGoals(strategy, copy, false, weight);
}

const char* CTrigger::GetMarkerText(bool fulfilled)
{
	return fulfilled ? MARKER_FULFILLED : MARKER_UNFULFILLED;
}

CString CTrigger::GetMarker(CEventScope& scope, bool negated) const
{
	// A false leaf under one NOT has Evaluate false and negated true; they differ, so the marker
	// is green.
	return GetMarkerText(Evaluate(scope) != negated);
}

CString CTrigger::Indent(int depth)
{
	CString text;
	for (int level = 0; level < depth; ++level)
		text += "   ";
	return text;
}

CString CTrigger::Localise(const char* key)
{
	return PlayerText::Localise(key);
}

// CAndTrigger ---------------------------------------------------------------------------

bool CAndTrigger::Evaluate(CEventScope& scope) const
{
	// Children after the first failure are not evaluated and draw nothing from the generator, so
	// the order of the statements can matter beyond speed.
	for (const CTrigger* child : *this)
		if (!child->Evaluate(scope))
			return false;
	return true;
}

CString CAndTrigger::GetToolTip(CEventScope&, bool, int) const
{
	return CString();
}

CString CAndTrigger::GetChildrenToolTip(CEventScope& scope, bool negated, int depth) const
{
	// An AND directly inside another AND arrives here too and merges its lines without a heading.
	if (depth == 0)
		return CTrigger::GetChildrenToolTip(scope, negated, depth);
	CString text = Indent(depth) + Localise("AND_TRIGGER_STARTS") + ":\n";
	for (const CTrigger* child : *this)
	{
		const CString lines = ChildLines(*child, scope, negated, 0);
		if (!lines.IsEmpty())
			text += Indent(depth) + child->GetMarker(scope, negated) + lines;
	}
	return text;
}

void CAndTrigger::CountTrue(CEventScope& scope, int& count, int& total) const
{
	// No early stop here: with three leaves of which two hold, count grows by 2 and total by 3.
	for (const CTrigger* child : *this)
		child->CountTrue(scope, count, total);
}

// COrTrigger ----------------------------------------------------------------------------

bool COrTrigger::Evaluate(CEventScope& scope) const
{
	for (const CTrigger* child : *this)
		if (child->Evaluate(scope))
			return true;
	return false;
}

CString COrTrigger::GetToolTip(CEventScope&, bool, int) const
{
	return CString();
}

CString COrTrigger::GetChildrenToolTip(CEventScope& scope, bool negated, int depth) const
{
	CString text = Indent(depth);
	// The caller at depth 0 adds no marker for a node without a line of its own, so the heading
	// brings it.
	if (depth == 0)
		text += GetMarker(scope, negated);
	text += Localise("OR_TRIGGER_STARTS") + ":\n";
	for (const CTrigger* child : *this)
	{
		// Depth 1 makes a nested AND or OR print its heading, which keeps the alternatives
		// grouped, and stops a nested OR from adding a second marker.
		const CString lines = ChildLines(*child, scope, negated, 1);
		if (!lines.IsEmpty())
			text += Indent(depth) + child->GetMarker(scope, negated) + lines;
	}
	return text;
}

void COrTrigger::AddAIGoals(CAIGoals& strategy, CEventScope& scope, bool negated, int weight) const
{
	const int children = GetSize();
	// Guards the division below.
	if (children == 0)
		return;
	// Weight 10 over three children gives 3 each; weight 2 gives 0, raised to 1, so the shares may
	// add up to more than the weight.
	int share = weight / children;
	if (share < 1)
		share = 1;
	for (const CTrigger* child : *this)
		child->AddAIGoals(strategy, scope, negated, share);
}

void COrTrigger::CountTrue(CEventScope& scope, int& count, int& total) const
{
	++total;
	if (Evaluate(scope))
		++count;
}

// CNotTrigger ---------------------------------------------------------------------------

bool CNotTrigger::Evaluate(CEventScope& scope) const
{
	for (const CTrigger* child : *this)
		if (child->Evaluate(scope))
			return false;
	return true;
}

CString CNotTrigger::GetToolTip(CEventScope&, bool, int) const
{
	return CString();
}

CString CNotTrigger::GetChildrenToolTip(CEventScope& scope, bool negated, int depth) const
{
	// Adds neither heading nor indent. A NOT inside a NOT flips the wording back.
	return CTrigger::GetChildrenToolTip(scope, !negated, depth);
}

void CNotTrigger::AddAIGoals(CAIGoals& strategy, CEventScope& scope, bool negated, int weight) const
{
	// The weight is not split as in an OR, since every child has to fail.
	CTrigger::AddAIGoals(strategy, scope, !negated, weight);
}

void CNotTrigger::CountTrue(CEventScope& scope, int& count, int& total) const
{
	// Separate counters, because count and total already hold the results of earlier siblings.
	// Three leaves of which one holds give held 1 and all 3, adding 2 and 3.
	int held = 0;
	int all = 0;
	for (const CTrigger* child : *this)
		child->CountTrue(scope, held, all);
	count += all - held;
	total += all;
}

// Value bases ---------------------------------------------------------------------------

void CIntTrigger::ReadValue(CToken value)
{
	if (value.Is(KW_this))
		_bThis = true;
	else if (value.Is(KW_from))
		_bFrom = true;
	else
		_nValue = LeadingInt32(value.GetText());
}

CString CIntTrigger::GetToolTip(CEventScope&, bool, int) const
{
	return CString("No ToolTip defined for Int Trigger\n");
}

void CValueTrigger::ReadValue(CToken value)
{
	_vValue = value.GetFixedPoint();
}

CString CValueTrigger::GetToolTip(CEventScope&, bool, int) const
{
	return CString("No ToolTip defined for Value Trigger\n");
}

void CBoolTrigger::ReadValue(CToken value)
{
	bool yes = false;
	// GetBool runs before yes is read, and both must be true, so "no" and a value it rejects both
	// end as false.
	_bValue = value.GetBool(yes) && yes;
}

CString CBoolTrigger::GetToolTip(CEventScope&, bool, int) const
{
	return CString();
}

void CTagTrigger::ReadValue(CToken value)
{
	ReadTagValue(value, _Tag);
}

const CCountryTag& CTagTrigger::GetComparedTag(const CEventScope& scope) const
{
	// Either flag needs a scope whose _pThis is set; a plain tag works without one.
	if (_bThis)
		return scope._pThis->_Country;
	if (_bFrom)
		return scope._pThis->_FromCountry;
	return _Tag;
}

bool CTagTrigger::Evaluate(CEventScope& scope) const
{
	return scope._Country.GetIndex() == GetComparedTag(scope).GetIndex();
}

CString CTagTrigger::GetToolTip(CEventScope& scope, bool negated, int) const
{
	return Localise(negated ? "IS_NOT" : "IS") + "\xA7Y" + GetComparedTag(scope).GetTag() + "\xA7W\n";
}

CCountryTag CTagTrigger::GetTag(const CEventScope& scope) const
{
	// Uses the scope's accessors where GetComparedTag reads the fields: for a THIS scope with only
	// a province this gives the owner, while Evaluate compares the unset country.
	if (_bThis)
		return scope.GetThisCountry();
	if (_bFrom)
		return scope._pThis->GetFromCountry();
	return _Tag;
}

void CStringTrigger::ReadValue(CToken value)
{
	_String = value.GetString();
}

CString CStringTrigger::GetToolTip(CEventScope&, bool, int) const
{
	return CString("No ToolTip defined for String Trigger\n");
}

void CDateTrigger::ReadValue(CToken value)
{
	_Date.Parse(value.GetString());
}
