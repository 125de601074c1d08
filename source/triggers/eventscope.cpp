/*
 * Builds the scope a script is evaluated in, saves and loads it, and turns a selector key into a
 * new scope derived from a parent. CScopeTarget sorts its key once, at construction, into a
 * province id, a country tag or a keyword; ResolveCopy then tests them in the order tag, province,
 * keyword. Random selectors draw from the parent's generator, so resolving one changes the parent
 * too. A country index of 0 and a province of 0 both mean "not set" throughout.
 */
#include "triggers/eventscope.h"

#include "core/leadingint.h"
#include "country/country.h"
#include "files/keywords.h"
#include "files/reader.h"
#include "files/writer.h"
#include "map/port.h"
#include "map/province.h"
#include "map/provincetemplate.h"
#include "triggers/leaflines.h"
#include "triggers/triggerenvironment.h"
#include "units/unit.h"

#include <cstdlib>

namespace
{
const CProvince* FindProvince(int32_t id)
{
	return CTriggerEnvironment::FindProvince(id);
}

// An id that finds no province gives the empty tag, so the selectors need no null check of their
// own.
CCountryTag OwnerOf(int32_t province)
{
	const CProvince* found = FindProvince(province);
	return found ? found->GetOwner() : CCountryTag();
}

CCountryTag ControllerOf(int32_t province)
{
	const CProvince* found = FindProvince(province);
	return found ? found->GetController() : CCountryTag();
}

// The next number of the generator as unsigned, modulo the count of candidates.
uint32_t Pick(CEventScope& scope, uint32_t count)
{
	// The cast comes before the modulo because a negative remainder would be no index: a draw of
	// -1 with 3 candidates becomes 4294967295 % 3 = 0. The count must not be 0; both callers
	// return before drawing in that case.
	return static_cast<uint32_t>(scope._Random.GetNext()) % count;
}

// "ally": one of the allies, in the order of the country's ally list.
bool PickAlly(CEventScope& parent, CCountryTag& chosen)
{
	const CCountry* country = parent._Country.GetCountry();
	if (!country || country->GetAllies().IsEmpty())
		return false;
	const CList<CCountryTag>& allies = country->GetAllies();
	uint32_t index = Pick(parent, static_cast<uint32_t>(allies.GetSize()));
	for (const CCountryTag& ally : allies)
		if (index-- == 0)
		{
			chosen = ally;
			break;
		}
	return true;
}

// No war is looked up: a unit counts when it is in combat and its owner differs from the
// province's owner.
bool IsLocalEnemy(const CUnit* unit, const CCountryTag& owner)
{
	return unit && unit->IsInCombat() && unit->GetOwner().GetIndex() != owner.GetIndex();
}

// "local_enemy": the owner of one of the fighting foreign units of the province, one
// candidate per unit, so a country with more such units is more likely.
bool PickLocalEnemy(CEventScope& parent, CCountryTag& chosen)
{
	const CProvince* province = FindProvince(parent._nProvince);
	if (!province)
		return false;
	const CCountryTag& owner = province->GetOwner();
	uint32_t count = 0;
	for (const CUnit* unit : province->GetUnits())
		if (IsLocalEnemy(unit, owner))
			++count;
	if (count == 0)
		return false;
	// The second walk must use the same test as the count, or the index could run past the end.
	// The index drops only on matching units: with 3 of them and a draw of 7 it is 1, so the
	// second match is chosen.
	uint32_t index = Pick(parent, count);
	for (const CUnit* unit : province->GetUnits())
		if (IsLocalEnemy(unit, owner) && index-- == 0)
		{
			chosen = unit->GetOwner();
			break;
		}
	return true;
}
}  // namespace

// CEventScope ---------------------------------------------------------------------------

CEventScope::CEventScope(int32_t seed) : _nSeed(seed), _pThis(this)
{
	_Random.Seed(seed);
}

CEventScope::CEventScope(const CEventScope& other) = default;
CEventScope& CEventScope::operator=(const CEventScope& other) = default;
CEventScope::~CEventScope() = default;

// A country on the root wins over its province. With neither set the result is the empty tag. The
// root is reached through a bare pointer, so it must still be alive.
CCountryTag CEventScope::GetThisCountry() const
{
	const CEventScope& root = *_pThis;
	if (root._Country.GetIndex() != 0 || root._nProvince == 0)
		return root._Country;
	return OwnerOf(root._nProvince);
}

void CEventScope::ReseedRandom()
{
	_Random.Seed(_nSeed);
}

void CEventScope::Write(CWriter& writer) const
{
	if (_Country.GetIndex() != 0)
		writer.WriteString(KW_country, _Country.GetTag());
	if (_nProvince != 0)
		writer.WriteInt(KW_province, _nProvince);
	if (_FromCountry.GetIndex() != 0)
		writer.WriteString(KW_from_country, _FromCountry.GetTag());
	if (_nFromProvince != 0)
		writer.WriteInt(KW_from_province, _nFromProvince);
	if (!_RebelFaction.IsNull())
		writer.WriteId(KW_rebel_faction, _RebelFaction);
	writer.WriteInt(KW_seed, _nSeed);
}

void CEventScope::ReadToken(CReader& reader, int key)
{
	const CToken& value = reader.GetValue();
	switch (key)
	{
	case KW_country:
		_Country = CCountryDataBase::GetInstance().FindTag(value.GetString());
		break;
	case KW_from_country:
		_FromCountry = CCountryDataBase::GetInstance().FindTag(value.GetString());
		break;
	case KW_province:
		// Text without a leading number reads as 0, which is the same as no province.
		_nProvince = LeadingInt32(value.GetText());
		break;
	case KW_from_province:
		_nFromProvince = LeadingInt32(value.GetText());
		break;
	case KW_seed:
		_nSeed = LeadingInt32(value.GetText());
		break;
	case KW_rebel_faction:
		reader.ReadId(_RebelFaction);
		break;
	default:
		break;
	}
	// Unknown keys, and known ones given a block where a word belongs, are passed over
	// without a report, their whole value with them.
	reader.SkipBlock();
}

// CScopeTarget --------------------------------------------------------------------------

CScopeTarget::CScopeTarget(const CToken& key)
{
	_Key.CopyFrom(key);
	const int32_t number = LeadingInt32(key.GetText());
	// The number is tried first, so only a key without one can be a tag. The id test keeps
	// built-in keywords from being looked up as countries.
	if (number != 0)
		_nProvince = number;
	else if ((key.Is(TOKEN_STRING) || key.GetId() >= FIRST_RUN_TIME_KEYWORD_ID) && key.GetLength() == 3)
		_Tag = CCountryDataBase::GetInstance().FindTag(key.GetString());
}

void CScopeTarget::Resolve(CEventScope& child, CEventScope& parent) const
{
	// The copy is made before any draw, so "ally" advances the parent's generator while the child
	// keeps the earlier state.
	child = parent;
	ResolveCopy(child, parent);
}

void CScopeTarget::ResolveCopy(CEventScope& child, CEventScope& parent) const
{
	if (_Tag.GetIndex() != 0)
	{
		child._Country = _Tag;
		child._nProvince = 0;
		return;
	}
	// The token test catches a literal 0, which gives a valid scope with neither country nor
	// province instead of an unknown key.
	if (_Key.Is(TOKEN_INT) || _nProvince != 0)
	{
		child._Country = CCountryTag();
		child._nProvince = _nProvince;
		return;
	}
	CCountryTag chosen;
	switch (_Key.GetId())
	{
	case KW_owner:
		// A parent without a province yields an empty country here, yet the child stays valid;
		// callers that need a country must test the tag.
		child._Country = OwnerOf(parent._nProvince);
		child._nProvince = 0;
		return;
	case KW_controller:
		child._Country = ControllerOf(parent._nProvince);
		child._nProvince = 0;
		return;
	case KW_from:
		child._Country = parent._FromCountry;
		child._nProvince = parent._nFromProvince;
		return;
	case KW_this:
		child._Country = parent._pThis->_Country;
		child._nProvince = parent._pThis->_nProvince;
		return;
	case KW_ally:
		// Unlike "owner", this leaves the parent's province in the child. When the pick fails the
		// parent's country stays as well, so only _bValid tells the failure.
		if (PickAlly(parent, chosen))
			child._Country = chosen;
		else
			child._bValid = false;
		return;
	case KW_local_enemy:
		if (PickLocalEnemy(parent, chosen))
			child._Country = chosen;
		else
			child._bValid = false;
		return;
	case KW_capital_scope:
	{
		const CCountry* country = parent._Country.GetCountry();
		child._Country = CCountryTag();
		child._nProvince = country && parent._Country.GetIndex() != 0 ? country->GetCapital() : 0;
		return;
	}
	case KW_sea_zone:
	{
		const CProvince* province = FindProvince(parent._nProvince);
		const CProvinceTemplate* provinceTemplate = province ? province->GetTemplate() : nullptr;
		child._Country = CCountryTag();
		child._nProvince = provinceTemplate ? provinceTemplate->GetPortSeaZone() : 0;
		return;
	}
	case KW_overlord:
	{
		const CCountry* country = parent._Country.GetCountry();
		child._Country = country && parent._Country.GetIndex() != 0 ? country->GetOverlord() : CCountryTag();
		child._nProvince = 0;
		return;
	}
	default:
		// The only place that sets the unknown flag, and IsKnown relies on that: a new selector
		// needs its own case above to count as known.
		child._bUnknownTarget = true;
		child._bValid = false;
		return;
	}
}

bool CScopeTarget::IsKnown() const
{
	// On an empty scope "local_enemy" fails for want of a province, so _bValid says nothing about
	// the key and only the unknown flag is read.
	CEventScope empty(0);
	CEventScope child(empty);
	ResolveCopy(child, empty);
	return !child._bUnknownTarget;
}
