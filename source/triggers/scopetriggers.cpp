/*
 * Evaluates child conditions in another scope: one named by a key, or each item of a set of
 * provinces or countries in turn. Context nodes resolve their target into a copy of the scope and
 * run the children there. Set nodes share one walk: WalkItems reads the caller's scope to find the
 * items and hands each to a visitor, which writes it into a separate copy and either evaluates the
 * children or passes them AI goals. The visitor's answer decides whether the walk stops. Two
 * leaves at the end test the scope's province and a constant.
 */
#include "triggers/scopetriggers.h"

#include "country/country.h"
#include "files/keywords.h"
#include "map/province.h"
#include "map/provincetemplate.h"
#include "map/region.h"
#include "triggers/leaflines.h"
#include "triggers/triggerenvironment.h"

#include <cstring>

namespace
{
const CProvince* FindProvince(int32_t id)
{
	return CTriggerEnvironment::FindProvince(id);
}

CString ProvinceName(int32_t id)
{
	const CProvince* province = FindProvince(id);
	return province ? province->GetSelectableName() : CString(id);
}

// The heading key of a context key.
const char* ContextHeadingKey(int keyword)
{
	// Country tags and province ids don't get this far, because GetHeading answers them first. A
	// new context keyword needs a case here, or its heading is looked up with an empty key.
	switch (keyword)
	{
	case KW_owner:
		return "TRIGGER_OWNER";
	case KW_controller:
		return "TRIGGER_CONTROLLER";
	case KW_from:
		return "TRIGGER_FROM";
	case KW_ally:
		return "TRIGGER_ALLY";
	case KW_this:
		return "TRIGGER_THIS";
	case KW_capital_scope:
		return "TRIGGER_CAPITAL";
	case KW_sea_zone:
		return "TRIGGER_SEA_ZONE";
	case KW_local_enemy:
		return "TRIGGER_LOCAL_ENEMY";
	case KW_overlord:
		return "TRIGGER_OVERLORD";
	default:
		return "";
	}
}

// Sets the item into the walk's scope.
void SetItem(CEventScope& set, bool country, int32_t item)
{
	// Only one half of the scope is replaced. The item is a bare number, so the flag must match
	// the walk: 7 is the country of index 7 in a country set and province 7 in a province set.
	if (country)
		set._Country = CCountryDataBase::GetInstance().GetTag(item);
	else
		set._nProvince = item;
}

// Evaluates the children as an AND in the walk's scope, item by item, until they hold.
class CEvaluateVisitor final : public CScopeSetTrigger::CVisitor
{
public:
	CEvaluateVisitor(const CAndTrigger& node, CEventScope& set, bool country) : m_Node(node), m_Set(set), m_Country(country)
	{
	}
	bool Visit(int32_t item) override
	{
		SetItem(m_Set, m_Country, item);
		// The qualified call is essential. A virtual call would land in
		// CScopeSetTrigger::Evaluate, which starts the walk again and would recurse without end.
		return m_Node.CAndTrigger::Evaluate(m_Set);
	}

private:
	const CAndTrigger& m_Node;
	// A reference to the copy made by the caller of the walk, so the visitor must not outlive that
	// call. Each visit overwrites the item of the one before.
	CEventScope& m_Set;
	bool m_Country;
};

// Hands every child the goals, item by item, with the full weight.
class CGoalVisitor final : public CScopeSetTrigger::CVisitor
{
public:
	CGoalVisitor(const CTrigger& node, CEventScope& set, bool country, CAIGoals& strategy, bool negated, int weight)
		: m_Node(node), m_Set(set), m_Country(country), m_Strategy(strategy), m_Negated(negated), m_Weight(weight)
	{
	}
	bool Visit(int32_t item) override
	{
		SetItem(m_Set, m_Country, item);
		// Qualified for the same reason as in CEvaluateVisitor: the virtual version would begin a
		// new walk. The weight is not divided, so with weight 10 and three items each child is
		// asked three times with 10.
		m_Node.CTrigger::AddAIGoals(m_Strategy, m_Set, m_Negated, m_Weight);
		// False keeps the walk going, so that every item gets its goals.
		return false;
	}

private:
	const CTrigger& m_Node;
	CEventScope& m_Set;
	bool m_Country;
	CAIGoals& m_Strategy;
	bool m_Negated;
	int m_Weight;
};
}  // namespace

bool IsKnownProvinceId(int32_t id)
{
	// The sign is tested first, so 0 and negative ids are unknown whatever the table would answer
	// for them.
	return id > 0 && FindProvince(id) != nullptr;
}

// CContextTrigger -----------------------------------------------------------------------

bool CContextTrigger::Evaluate(CEventScope& scope) const
{
	// A literal id that the table does not hold fails before the scope is entered, so the children
	// never run for a province that isn't there.
	if (_Context.GetKey().Is(TOKEN_INT) && !IsKnownProvinceId(_Context.GetProvince()))
		return false;
	CEventScope entered(scope);
	// The target is resolved from the caller's scope into the copy. Both are passed because a
	// random pick advances the generator of the caller's scope.
	_Context.ResolveCopy(entered, scope);
	if (!entered._bValid)
		return false;
	return CAndTrigger::Evaluate(entered);
}

void CContextTrigger::AddAIGoals(CAIGoals& strategy, CEventScope& scope, bool negated, int weight) const
{
	CEventScope entered(scope);
	_Context.ResolveCopy(entered, scope);
	// A scope that could not be entered gives no goals, in line with Evaluate, which is false for
	// it.
	if (entered._bValid)
		CTrigger::AddAIGoals(strategy, entered, negated, weight);
}

void CContextTrigger::CountTrue(CEventScope& scope, int& count, int& total) const
{
	CEventScope entered(scope);
	_Context.ResolveCopy(entered, scope);
	CAndTrigger::CountTrue(entered, count, total);
}

CString CContextTrigger::GetHeading() const
{
	if (_Context.GetTag().GetIndex() != 0)
		return CString(_Context.GetTag().GetTag());
	// The token test also catches a literal 0, which would otherwise fall through to the keyword
	// headings and get an empty key.
	if (_Context.GetKey().Is(TOKEN_INT) || _Context.GetProvince() != 0)
		return ProvinceName(_Context.GetProvince());
	return Localise(ContextHeadingKey(_Context.GetKey().GetId()));
}

CString CContextTrigger::GetChildrenToolTip(CEventScope& scope, bool negated, int depth) const
{
	CEventScope entered(scope);
	_Context.ResolveCopy(entered, scope);
	CString text = Indent(depth);
	if (depth == 0)
		text += GetMarker(scope, negated);
	text += GetHeading();

	// The children are first rendered at depth 0 just to count their line breaks. Two or more,
	// from several children or from one nested block, need the block form and are rendered again
	// one level deeper; a single line is joined to the heading.
	const CString lines = CTrigger::GetChildrenToolTip(entered, negated, 0);
	if (lines.CountChar('\n') >= 2)
	{
		text += ":\n";
		text += CTrigger::GetChildrenToolTip(entered, negated, depth + 1);
		return text;
	}
	CString single = lines;
	// The length of one marker is used to cut either of them, so both marker texts must have the
	// same number of bytes.
	const int markerLength = static_cast<int>(std::strlen(GetMarkerText(true)));
	if (single.GetLength() >= 9)
	{
		// Rendered at depth 0, the child's line can start with a marker of its own, which would
		// end up in the middle of the line after the heading. It is cut only if it matches one of
		// the two texts.
		const CString start = single.Mid(0, markerLength);
		if (start == GetMarkerText(true) || start == GetMarkerText(false))
			single = single.Mid(markerLength, single.GetLength());
	}
	single.ToLower();
	text += " ";
	text += single;
	return text;
}

// CScopeSetTrigger ----------------------------------------------------------------------

bool CScopeSetTrigger::Evaluate(CEventScope& scope) const
{
	CEventScope set(scope);
	CEvaluateVisitor visitor(*this, set, IsCountrySet());
	// The walk gets the caller's scope and not the copy, because the visitor keeps changing the
	// copy. Neighbours of province 5 are thus still looked up from 5 while the copy already stands
	// at 6.
	return WalkItems(scope, visitor);
}

void CScopeSetTrigger::AddAIGoals(CAIGoals& strategy, CEventScope& scope, bool negated, int weight) const
{
	CEventScope set(scope);
	CGoalVisitor visitor(*this, set, IsCountrySet(), strategy, negated, weight);
	// The result carries nothing here, since the goal visitor never ends a walk early.
	WalkItems(scope, visitor);
}

CString CScopeSetTrigger::GetChildrenToolTip(CEventScope& scope, bool negated, int depth) const
{
	CString text = Indent(depth);
	if (depth == 0)
		text += GetMarker(scope, negated);
	text += GetHeading(scope, depth);
	text += ":\n";
	// The text describes the set as a whole, so the children are rendered once in the given scope
	// and not once per item.
	text += CTrigger::GetChildrenToolTip(scope, negated, depth + 1);
	return text;
}

// The region ----------------------------------------------------------------------------

CString CRegionScopeTrigger::GetChildrenToolTip(CEventScope& scope, bool negated, int depth) const
{
	// The children are shown for no particular province of the region, in a copy: the
	// caller's scope keeps its province.
	CEventScope shown(scope);
	// Clearing the province does not change which provinces are walked, as this class's WalkItems
	// does not read the scope.
	if (_pRegion && !_pRegion->IsEmpty())
		shown._nProvince = 0;
	return CScopeSetTrigger::GetChildrenToolTip(shown, negated, depth);
}

bool CRegionScopeTrigger::WalkItems(const CEventScope&, CVisitor& visitor) const
{
	// A node without a region holds for nothing and has an empty heading.
	if (!_pRegion)
		return false;
	for (const int province : *_pRegion)
		if (visitor.Visit(province))
			return true;
	return false;
}

CString CRegionScopeTrigger::GetHeading(const CEventScope&, int) const
{
	return _pRegion ? _pRegion->GetName() : CString();
}

// The "any" sets ------------------------------------------------------------------------

bool CAnyNeighborProvinceTrigger::WalkItems(const CEventScope& scope, CVisitor& visitor) const
{
	const CProvince* province = FindProvince(scope._nProvince);
	const CProvinceTemplate* provinceTemplate = province ? province->GetTemplate() : nullptr;
	if (!provinceTemplate)
		return false;
	for (const SAdjacency& adjacency : provinceTemplate->GetAdjacencies())
	{
		const CProvince* neighbour = FindProvince(adjacency.province);
		// The owner test stands before the visit, so unowned neighbours reach neither the children
		// nor the AI goals. CHasEmptyAdjacentProvinceTrigger looks for exactly those.
		if (neighbour && neighbour->GetOwner().GetIndex() != 0 && visitor.Visit(adjacency.province))
			return true;
	}
	return false;
}

CString CAnyNeighborProvinceTrigger::GetHeading(const CEventScope&, int depth) const
{
	return Indent(depth) + Localise("NEIGHBOR_PROVINCE_STARTS");
}

bool CAnyOwnedProvinceTrigger::WalkItems(const CEventScope& scope, CVisitor& visitor) const
{
	// The index is tested first, so an empty tag counts as no country and the walk has no items.
	CCountry* country = scope._Country.GetIndex() != 0 ? scope._Country.GetCountry() : nullptr;
	if (!country)
		return false;
	for (const int province : country->GetOwnedProvinces())
		if (visitor.Visit(province))
			return true;
	return false;
}

CString CAnyOwnedProvinceTrigger::GetHeading(const CEventScope& scope, int depth) const
{
	return Indent(depth) + Localise("ANY_PROVINCE_STARTS") + " (" + scope._Country.GetTag() + ")";
}

bool CAnyNeighborCountryTrigger::WalkItems(const CEventScope& scope, CVisitor& visitor) const
{
	const CCountry* country = scope._Country.GetIndex() != 0 ? scope._Country.GetCountry() : nullptr;
	if (!country)
		return false;
	for (const CCountryTag& neighbour : country->GetNeighbours())
		if (visitor.Visit(neighbour.GetIndex()))
			return true;
	return false;
}

CString CAnyNeighborCountryTrigger::GetHeading(const CEventScope&, int) const
{
	return Localise("NEIGHBOR_COUNTRY_STARTS");
}

bool CAnyCoreTrigger::WalkItems(const CEventScope& scope, CVisitor& visitor) const
{
	const CProvince* province = FindProvince(scope._nProvince);
	if (!province)
		return false;
	// Only the country changes during this walk. The copy keeps the scope's province, so the
	// children can test the core's country and the province together.
	for (const CCountryTag& core : province->GetCores())
		if (visitor.Visit(core.GetIndex()))
			return true;
	return false;
}

CString CAnyCoreTrigger::GetHeading(const CEventScope&, int) const
{
	return Localise("ANY_CORE_STARTS");
}

// The leaves ----------------------------------------------------------------------------

bool CProvinceIdTrigger::Evaluate(CEventScope& scope) const
{
	// Without this test "province_id = 0" would hold in a scope that has no province, because 0
	// equals 0.
	if (!_bThis && !_bFrom && !IsKnownProvinceId(_nValue))
		return false;
	return scope._nProvince == _nValue;
}

CString CProvinceIdTrigger::GetToolTip(CEventScope&, bool negated, int) const
{
	return Localise(negated ? "PROVINCE_IS_NOT" : "PROVINCE_IS") + "\xA7Y" + ProvinceName(_nValue) + "\xA7W\n";
}

bool CAlwaysTrigger::Evaluate(CEventScope&) const
{
	return _bValue;
}

CString CAlwaysTrigger::GetToolTip(CEventScope&, bool negated, int) const
{
	// "always = no" compares false with false and reads as false; under a NOT, true differs from
	// false and it reads as true.
	return Localise(negated == _bValue ? "ALWAYS_FALSE" : "ALWAYS_TRUE") + "\n";
}
