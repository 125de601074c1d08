/*
 * Runs a block of child effects in other scopes than the one received: every matching country or
 * province, one drawn at random, a named context or a weighted entry. The classes differ in how
 * they find targets; they copy the scope, set its country or province, test the limit with Holds
 * and hand the copy to CScriptEffect. Descriptions take the same path on a working copy, so that
 * showing a text does not advance the caller's random generator. The number and order of draws is
 * part of the behaviour: moving a limit test or a draw changes what later effects pick.
 */
#include "effects/scopeeffects.h"

#include "country/country.h"
#include "defs/settings.h"
#include "effects/troopeffects.h"
#include "files/keywords.h"
#include "files/reader.h"
#include "map/province.h"
#include "map/provinceland.h"
#include "map/provincetemplate.h"
#include "map/region.h"
#include "text/localisedtext.h"
#include "triggers/triggerenvironment.h"
#include "units/unitenvironment.h"

#include <algorithm>
#include <limits>

namespace
{
// The next number of the scope's generator, taken as unsigned so that its remainders
// are never negative.
uint32_t NextScopeDraw(CEventScope& scope)
{
	return static_cast<uint32_t>(scope._Random.GetNext());
}

CProvince* ScopeProvince(int32_t id)
{
	return CTriggerEnvironment::FindProvince(id);
}

int CountryCount()
{
	return CCountryDataBase::GetInstance().GetCount();
}

// The node at an index of a list (0 first); null past its end.
template <class T>
const typename CList<T>::CNode* NodeAt(const CList<T>& list, uint32_t index)
{
	const typename CList<T>::CNode* node = list.GetHead();
	for (; node != nullptr && index > 0; node = node->GetNext())
		--index;
	return node;
}

// Holds a list locked while an effect walks it, so that what the children remove from it
// is only marked until the walk is done. A list that an outer walk holds stays locked.
template <class T>
class CScopeWalkLock
{
public:
	// m_Locked records whether this object took the lock. In a nested walk over the same list the
	// inner object finds it locked, stores false and leaves it alone, so the marked nodes are
	// purged when the outer walk ends and not under its feet.
	explicit CScopeWalkLock(CList<T>& list) : m_List(list), m_Locked(!list.IsLocked())
	{
		if (m_Locked)
			m_List.Lock();
	}
	~CScopeWalkLock()
	{
		if (m_Locked)
			m_List.UnlockAndPurge();
	}
	// A copy would unlock the list a second time, while the first object's walk may still be going
	// on.
	CScopeWalkLock(const CScopeWalkLock&) = delete;
	CScopeWalkLock& operator=(const CScopeWalkLock&) = delete;

private:
	CList<T>& m_List;
	bool m_Locked;
};

// The adjacencies of the scope's province; empty without one.
const std::vector<SAdjacency>& AdjacenciesOf(int32_t province)
{
	// Static, because the function returns a reference and a local vector would be gone by the
	// time the caller reads it.
	static const std::vector<SAdjacency> none;
	const CProvince* found = ScopeProvince(province);
	const CProvinceTemplate* provinceTemplate = found != nullptr ? found->GetTemplate() : nullptr;
	return provinceTemplate != nullptr ? provinceTemplate->GetAdjacencies() : none;
}

bool HasOwner(int32_t province)
{
	const CProvince* found = ScopeProvince(province);
	// Owner index 0 stands for no country.
	return found != nullptr && found->GetOwner().GetIndex() != 0;
}

bool IsEmptyWater(int32_t province)
{
	const CProvince* found = ScopeProvince(province);
	return ProvinceLand::HasSeaTemplate(found) && found->GetOwner().GetIndex() == 0;
}

CString CountryHeading(const CCountryTag& tag)
{
	return CString("(") + CString(tag.GetTag()) + CString("): \n");
}

CString FormatText(const CLocalisedText& text)
{
	return text.Format(CSettings::GetTextSettings());
}

CString ChanceText(const char* key, const CString& chance)
{
	CLocalisedText text{CString(key)};
	text.AddStringArgument("CHANCE", chance);
	return FormatText(text);
}
}  // namespace

// The base over several targets ------------------------------------------------------------

void CMultipleTargetEffect::ReadToken(CReader& reader, int key)
{
	// The limit is kept apart from the children, so it is tested for a target and never run as an
	// effect.
	if (reader.IsKey(key, "limit"))
		reader.ReadObject(m_Limit);
	else
		CScriptEffect::ReadToken(reader, key);
}

// The base has no targets: a class that does not override this runs nothing and has an empty
// description.
void CMultipleTargetEffect::VisitTargets(CEventScope&, CTargetVisitor&) const
{
}

int CMultipleTargetEffect::Execute(CEventScope& scope, int flag) const
{
	// The visitor lets Execute and GetDescription share one VisitTargets, so both cover targets by
	// the same rules. The result is that of the last target visited, or 0 if there was none.
	class CRun : public CTargetVisitor
	{
	public:
		CRun(const CMultipleTargetEffect& effect, int flag) : m_Effect(effect), m_nFlag(flag) {}
		// The call names CScriptEffect outright; a virtual call would come back to this class's
		// Execute and recurse without end.
		void Visit(CEventScope& target) override { m_nResult = m_Effect.CScriptEffect::Execute(target, m_nFlag); }
		const CMultipleTargetEffect& m_Effect;
		int m_nFlag;
		int m_nResult = 0;
	} run(*this, flag);
	VisitTargets(scope, run);
	return run.m_nResult;
}

CString CMultipleTargetEffect::GetDescription(const CEventScope& scope, int depth, CString, int pass) const
{
	class CDescribe : public CTargetVisitor
	{
	public:
		CDescribe(const CMultipleTargetEffect& effect, int depth, int pass)
			: m_Effect(effect), m_nDepth(depth), m_nPass(pass)
		{
		}
		void Visit(CEventScope& target) override
		{
			// Some targets are run but not shown, so this filter belongs to the description alone.
			if (!m_Effect.IsDescribed(target))
				return;
			if (m_Effect.IsCountryTarget())
				m_Text += CountryHeading(target._Country);
			m_Text += m_Effect.GetChildrenDescription(target, m_nDepth, m_nPass);
		}
		const CMultipleTargetEffect& m_Effect;
		int m_nDepth;
		int m_nPass;
		CString m_Text;
	} describe(*this, depth, pass);
	// VisitTargets takes a scope it may change, and limits may draw from its generator; the copy
	// keeps both away from the caller.
	CEventScope work(scope);
	VisitTargets(work, describe);
	return describe.m_Text;
}

// Iterating effects ------------------------------------------------------------------------

void CAnyCountryEffect::VisitTargets(CEventScope& scope, CTargetVisitor& visitor) const
{
	// One copy for all: the draws of the limits and children go on from country to country.
	CEventScope target(scope);
	const int own = scope._Country.GetIndex();
	for (int index = 0; index < CountryCount(); ++index)
	{
		target._Country = CCountryDataBase::GetInstance().GetTag(index);
		// The limit is tested before the own country is ruled out, so its draws happen for that
		// country too. Swapping the two tests would shift the draws for the countries after it.
		if (Holds(target) && index != own)
			visitor.Visit(target);
	}
}

bool CAnyCountryEffect::IsDescribed(const CEventScope& target) const
{
	// Shown only for countries on the map, though it runs for the others too.
	const CCountry* country = target._Country.GetCountry();
	return country != nullptr && country->GetNumberOfOwnedProvinces() > 0;
}

void CAnyOwnedEffect::VisitTargets(CEventScope& scope, CTargetVisitor& visitor) const
{
	CCountry* country = scope._Country.GetCountry();
	if (country == nullptr)
		return;
	// This is the country's live list, not a copy, and a child may take provinces from it. The
	// lock keeps the nodes in place during the walk, and the loop passes over those marked as
	// removed.
	CList<int>& owned = country->GetOwnedProvinces();
	CScopeWalkLock<int> lock(owned);
	for (const CList<int>::CNode* node = owned.GetHead(); node != nullptr; node = node->GetNext())
	{
		if (node->IsRemoved())
			continue;
		// Every province starts from the received scope, its generator included.
		CEventScope target(scope);
		target._nProvince = node->GetData();
		if (Holds(target))
			visitor.Visit(target);
	}
}

void CAnyNeighborProvinceEffect::VisitTargets(CEventScope& scope, CTargetVisitor& visitor) const
{
	CEventScope target(scope);
	for (const SAdjacency& adjacency : AdjacenciesOf(scope._nProvince))
	{
		// Neighbours without an owner are dropped before the limit is tested, so they use up no
		// draws.
		if (!HasOwner(adjacency.province))
			continue;
		target._nProvince = adjacency.province;
		if (Holds(target))
			visitor.Visit(target);
	}
}

void CAnyNeighborCountryEffect::VisitTargets(CEventScope& scope, CTargetVisitor& visitor) const
{
	const CCountry* country = scope._Country.GetCountry();
	if (country == nullptr)
		return;
	// The neighbours as they stand when the walk begins: a child may change the borders.
	CList<CCountryTag> neighbours;
	for (const CCountryTag& tag : country->GetNeighbours())
		neighbours.AddTail(tag);
	CEventScope target(scope);
	for (const CCountryTag& tag : neighbours)
	{
		target._Country = tag;
		// The country itself is excluded by index, again after the limit has been tested.
		if (Holds(target) && tag.GetIndex() != scope._Country.GetIndex())
			visitor.Visit(target);
	}
}

void CRegionScopeEffect::VisitTargets(CEventScope& scope, CTargetVisitor& visitor) const
{
	// An effect without a region has no targets. With one, its provinces are taken as listed, with
	// no test for an owner.
	if (m_pRegion == nullptr)
		return;
	CEventScope target(scope);
	for (int province : *m_pRegion)
	{
		target._nProvince = province;
		if (Holds(target))
			visitor.Visit(target);
	}
}

CString CRegionScopeEffect::GetDescription(const CEventScope& scope, int depth, CString, int pass) const
{
	if (m_pRegion == nullptr)
		return CString();
	CString text = m_pRegion->GetName() + CString(": ");
	if (m_pRegion->IsEmpty())
		return text;
	CEventScope anywhere(scope);
	// The region is described once as a whole: the children are written for province 0, not
	// repeated for each province, and the limit is not tested.
	anywhere._nProvince = 0;
	const CString children = GetChildrenDescription(anywhere, depth + 1, pass);
	const std::string lines = children.GetStdString();
	// Two or more line ends mean several lines, which start below the heading; a single line stays
	// beside the region's name.
	if (std::count(lines.begin(), lines.end(), '\n') >= 2)
		text += CString("\n");
	return text + children;
}

// Random targets ----------------------------------------------------------------------------

bool CRandomCountryEffect::Pick(CEventScope& scope, CCountryTag& picked) const
{
	// The list belongs to the effect and outlives the call, so candidates from an earlier pick
	// must be cleared first.
	m_Candidates.RemoveAll();
	const int own = scope._Country.GetIndex();
	for (int index = 0; index < CountryCount(); ++index)
	{
		const CCountry* country = CCountryDataBase::GetInstance().GetCountry(index);
		if (country == nullptr || country->GetNumberOfOwnedProvinces() <= 0)
			continue;
		// A fresh copy per country means that draws made by a limit do not touch the scope; a
		// successful pick costs it exactly one draw.
		CEventScope candidate(scope);
		candidate._Country = CCountryDataBase::GetInstance().GetTag(index);
		if (Holds(candidate) && index != own)
			m_Candidates.AddTail(candidate._Country);
	}
	// Leaving here avoids a remainder by zero and uses up no draw.
	if (m_Candidates.IsEmpty())
		return false;
	const uint32_t count = static_cast<uint32_t>(m_Candidates.GetSize());
	// With 3 candidates a draw of 7 leaves 1, which is the second in the list. The tag is copied
	// out, so the list is no longer needed when the children run.
	picked = NodeAt(m_Candidates, NextScopeDraw(scope) % count)->GetData();
	return true;
}

int CRandomCountryEffect::Execute(CEventScope& scope, int flag) const
{
	CCountryTag picked;
	if (!Pick(scope, picked))
		return 0;
	// Copied after the draw, so the children continue from the advanced generator and do not see
	// the number that picked them.
	CEventScope target(scope);
	target._Country = picked;
	return CScriptEffect::Execute(target, flag);
}

CString CRandomCountryEffect::GetDescription(const CEventScope& scope, int depth, CString, int pass) const
{
	// The pick is made on a copy in the same order as in Execute, so the country described is the
	// one Execute would choose from an equal scope.
	CEventScope work(scope);
	CCountryTag picked;
	if (!Pick(work, picked))
		return CString();
	CEventScope target(work);
	target._Country = picked;
	return GetChildrenDescription(target, depth, pass);
}

bool CRandomProvinceEffect::Pick(CEventScope& scope, int32_t& picked) const
{
	m_Candidates.RemoveAll();
	// The derived class decides which provinces may be drawn; clearing the list and drawing from
	// it are common to all of them.
	FillCandidates(scope);
	if (m_Candidates.IsEmpty())
		return false;
	const uint32_t count = static_cast<uint32_t>(m_Candidates.GetSize());
	picked = NodeAt(m_Candidates, NextScopeDraw(scope) % count)->GetData();
	return true;
}

int CRandomProvinceEffect::Execute(CEventScope& scope, int flag) const
{
	int32_t picked = 0;
	if (!Pick(scope, picked))
		return 0;
	CEventScope target(scope);
	target._nProvince = picked;
	return CScriptEffect::Execute(target, GetChildFlag(flag));
}

CString CRandomProvinceEffect::GetDescription(const CEventScope& scope, int depth, CString, int pass) const
{
	// As with countries, the draw is made on a copy and matches that of Execute for an equal
	// scope.
	CEventScope work(scope);
	int32_t picked = 0;
	if (!Pick(work, picked))
		return CString();
	CEventScope target(work);
	target._nProvince = picked;
	return GetChildrenDescription(target, depth, pass);
}

void CRandomOwnedEffect::FillCandidates(CEventScope& scope) const
{
	const CCountry* country = scope._Country.GetCountry();
	if (country == nullptr)
		return;
	for (int province : country->GetOwnedProvinces())
	{
		// Each province is tested on its own copy, so a limit that draws gets the same numbers for
		// every province.
		CEventScope candidate(scope);
		candidate._nProvince = province;
		if (Holds(candidate))
			m_Candidates.AddTail(province);
	}
}

void CRandomProvinceEffect::AddNeighbourCandidates(CEventScope& scope, bool (*accepts)(int32_t)) const
{
	// One copy serves all neighbours, unlike the owned provinces, so draws in the limit run on
	// from one to the next. The accepts test comes first and costs no draw.
	CEventScope candidate(scope);
	for (const SAdjacency& adjacency : AdjacenciesOf(scope._nProvince))
	{
		if (!accepts(adjacency.province))
			continue;
		candidate._nProvince = adjacency.province;
		if (Holds(candidate))
			m_Candidates.AddTail(adjacency.province);
	}
}

void CRandomNeighborProvinceEffect::FillCandidates(CEventScope& scope) const
{
	AddNeighbourCandidates(scope, HasOwner);
}

void CRandomEmptyNeighborProvinceEffect::FillCandidates(CEventScope& scope) const
{
	AddNeighbourCandidates(scope, IsEmptyWater);
}

// Scopes to enter ---------------------------------------------------------------------------

void CContextEffect::Enter(CEventScope& child, CEventScope& parent) const
{
	m_Target.ResolveCopy(child, parent);
	// The province is checked only if the target was resolved, since an invalid child is not
	// entered at all. The target's key is passed along with the id.
	if (child._bValid)
		child._nProvince = CheckScriptProvince(child._nProvince, m_Target.GetKey().GetText());
}

int CContextEffect::Execute(CEventScope& scope, int) const
{
	// The child begins as a copy of the parent, so whatever the target does not replace is
	// inherited.
	CEventScope child(scope);
	Enter(child, scope);
	if (!child._bValid)
		return 0;
	return CScriptEffect::Execute(child, 0);
}

namespace
{
CString ContextHeading(const CEventScope& entered)
{
	const int player = GetUnitEnvironment().GetPlayerTag().GetIndex();
	const int country = entered._Country.GetIndex();
	// No heading for a scope that could not be entered, that has no country, or that is the
	// player's own country.
	if (!entered._bValid || country == 0 || country == player)
		return CString();
	return CString("(") + CString(entered._Country.GetTag()) + CString("): ");
}
}  // namespace

CString CContextEffect::GetOwnText(const CEventScope& scope, CString, int) const
{
	CEventScope parent(scope);
	CEventScope child(parent);
	Enter(child, parent);
	return ContextHeading(child);
}

CString CContextEffect::GetDescription(const CEventScope& scope, int depth, CString, int pass) const
{
	CEventScope parent(scope);
	CEventScope child(parent);
	Enter(child, parent);
	if (!child._bValid)
		return CString();
	const CString children = GetChildrenDescription(child, depth + 1, pass);
	// Without text from the children the heading is dropped too, so no country name stands alone.
	if (children.IsEmpty())
		return CString();
	CString own = ContextHeading(child);
	// The children start on a new line, but only if there is a heading and it does not already
	// contain a line end.
	if (!own.IsEmpty() && own.GetStdString().find('\n') == std::string::npos)
		own += CString("\n");
	return Indent(depth) + own + children;
}

// Random and weighted lists ---------------------------------------------------------------

void CRandomEffect::ReadToken(CReader& reader, int key)
{
	if (reader.IsKey(key, "chance"))
	{
		// A chance without a value is ignored and the value held so far stays.
		if (reader.HasValue())
			ReadValue(reader.GetValue());
	}
	else
		CScriptEffect::ReadToken(reader, key);
}

int CRandomEffect::Execute(CEventScope& scope, int) const
{
	const uint32_t draw = NextScopeDraw(scope) % 100;
	// The draw lies between 0 and 99, so a chance of 30 passes for 0 to 29, a chance of 0 never
	// passes and 100 always does. The draw is taken from the scope itself and is used up even when
	// the effect does not run.
	if (static_cast<int64_t>(draw) >= GetChance())
		return 0;
	return CScriptEffect::Execute(scope, 0);
}

CString CRandomEffect::GetDescription(const CEventScope& scope, int depth, CString, int pass) const
{
	// Brackets are put round the children only when there are several, to show that one chance
	// covers them all. Nothing is drawn for the text.
	const bool several = GetSize() > 1;
	CString text = Indent(depth) + ChanceText("RANDOM_EFFECT", CString(CFixedPoint::FromRaw(m_nValue)));
	if (several)
		text += CString(" (\n");
	text += Indent(depth) + GetChildrenDescription(scope, 0, pass);
	if (several)
		text += CString(")");
	return text + CString("\n");
}

void CRandomListEffect::ReadToken(CReader& reader, int)
{
	const CToken& key = reader.GetKey();
	if (!key.Is(TOKEN_INT) || !reader.HasValue() || !reader.GetValue().Is(TOKEN_OPEN_BRACE))
	{
		// No entry: its value, a block or a single token, is passed over whole.
		reader.SkipBlock();
		return;
	}
	const int32_t weight = key.GetInt();
	auto* entry = new CScriptEffect();
	// The entry and its weight are appended together, because the two lists are matched by
	// position; adding to one alone would give every later entry a wrong weight.
	AddTail(entry);
	m_Weights.AddTail(weight);
	// Summed in 64 bits and then clamped, so very large weights stop at the limit of the 32-bit
	// total and do not wrap to a negative one.
	const int64_t total = int64_t{m_nTotalWeight} + weight;
	m_nTotalWeight = static_cast<int32_t>(std::clamp<int64_t>(total, std::numeric_limits<int32_t>::min(),
	                                                          std::numeric_limits<int32_t>::max()));
	reader.ReadObject(*entry);
}

int CRandomListEffect::PickEntry(uint32_t draw) const
{
	if (m_nTotalWeight <= 0)
		return -1;
	// With weights 10, 30 and 60 the total is 100, and a draw of 735 leaves 35. The running sums
	// are 10 and then 40, so the entry at index 1 is chosen. An entry of weight 0 does not raise
	// the sum and is never picked.
	const int64_t chosen = draw % static_cast<uint32_t>(m_nTotalWeight);
	int64_t sum = 0;
	int index = 0;
	for (int32_t weight : m_Weights)
	{
		sum += weight;
		if (chosen < sum)
			return index;
		++index;
	}
	return -1;
}

int CRandomListEffect::Execute(CEventScope& scope, int) const
{
	// Tested before the draw, so a list without weight leaves the generator where it was.
	if (m_nTotalWeight <= 0)
		return 0;
	const int entry = PickEntry(NextScopeDraw(scope));
	if (entry < 0)
		return 0;
	// The chosen entry runs in the received scope itself, so its changes and draws carry over to
	// the effects that follow.
	return NodeAt(*this, static_cast<uint32_t>(entry))->GetData()->Execute(scope, 0);
}

CString CRandomListEffect::GetOwnText(const CEventScope& scope, CString, int pass) const
{
	CLocalisedText heading{CString("RANDOM_LIST_EFFECT")};
	heading.AddIntArgument("SIZE", GetSize());
	CString text = FormatText(heading);
	const CList<int32_t>::CNode* weight = m_Weights.GetHead();
	for (const CScriptEffect* entry : *this)
	{
		// The share is a percentage in thousandths: weight 1 of 3 gives 100000 / 3 = 33333, which
		// is 33.333 percent. The product needs 64 bits, as a weight above 21474 would overflow 32.
		const int64_t share = m_nTotalWeight > 0 ? int64_t{weight->GetData()} * 100000 / m_nTotalWeight : 0;
		text += ChanceText("RANDOM_EFFECT", CString(CFixedPoint::FromRaw(static_cast<int32_t>(share)), 0));
		const CString effects = entry->GetDescription(scope, 0, CString(), pass);
		// A text of fewer than two characters, such as a lone line end, counts as empty and is
		// replaced by the notice.
		text += effects.GetLength() < 2 ? FormatText(CLocalisedText(CString("NO_EFFECT"))) : effects;
		weight = weight->GetNext();
	}
	return text + CString("\n");
}

CString CRandomListEffect::GetDescription(const CEventScope& scope, int depth, CString prefix, int pass) const
{
	// The own text already includes the entries with their chances, so the children are not
	// described again here.
	return Indent(depth) + GetOwnText(scope, prefix, pass);
}
