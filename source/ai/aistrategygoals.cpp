// The scored goal lists of CAIStrategy: the add operations with their caps, the
// normalisation and the lookups. Scripted conditions, the scorers and the merge of the
// hard and event strategies all write through these.

#include "ai/aistrategy.h"

#include "gamestate/currentgamestate.h"
#include "map/province.h"
#include "technology/subunitdefinitions.h"

#include <algorithm>
#include <cstdint>

namespace
{
// Saturating, so that repeated weights never wrap.
int AddWeight(int value, int delta)
{
	// The sum is taken in 64 bits, where two ints cannot overflow, and only then cut back:
	// INT32_MAX plus 1 stays INT32_MAX.
	const int64_t sum = int64_t{value} + delta;
	return static_cast<int>(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX));
}

// Inserts behind every record whose value is equal or higher: equal values keep the
// order in which they arrived.
template <class TRecord>
void InsertSorted(CList<TRecord*>& list, TRecord* record)
{
	// Stays null when the new record outranks every live one. With 50, 30, 30, 10 in the list, a
	// new 30 stops at the 10 and goes in behind the second 30.
	typename CList<TRecord*>::CNode* after = nullptr;
	for (auto* node = list.GetHead(); node != nullptr; node = node->GetNext())
	{
		if (node->IsRemoved())
			continue;
		if (node->GetData()->GetValue() < record->GetValue())
			break;
		after = node;
	}
	list.InsertAfter(after, record);
}

// Adds the delta to the record the match finds (made by make when missing and the delta
// is given), dropping it below 1.
template <class TRecord, class Match, class Make>
void AddSortedValue(CList<TRecord*>& list, int delta, Match match, Make make)
{
	// Leaving here also keeps the order: a found record would otherwise be taken out and put back
	// behind its equals.
	if (delta == 0)
		return;
	TRecord* record = nullptr;
	for (auto* node = list.GetHead(); node != nullptr; node = node->GetNext())
		if (!node->IsRemoved() && match(*node->GetData()))
		{
			record = node->GetData();
			// The record comes off the list before its value changes, since its place belongs to
			// the old value. The walk ends here because its node is gone.
			list.RemoveNode(node);
			break;
		}
	if (record == nullptr)
		record = make();
	else
		record->SetValue(AddWeight(record->GetValue(), delta));
	// Covers both paths: a 30 lowered by 30 is deleted, and a record freshly made from a negative
	// delta goes the same way. The record is off the list at this point, so no node is left
	// pointing to it.
	if (record->GetValue() < 1)
	{
		delete record;
		return;
	}
	InsertSorted(list, record);
}

const CProvince* FindProvince(int id)
{
	const CCurrentGameState* state = GetCurrentGameState();
	return state != nullptr ? state->GetProvince(id) : nullptr;
}

// An empty first tag matches nothing, so a province without an owner does not pass for the
// country's own.
bool AIStrategyGoalsSameCountry(const CCountryTag& a, const CCountryTag& b)
{
	return !a.IsNull() && a.GetIndex() == b.GetIndex();
}

// Whether a new record of the country would go into the capped table only to be trimmed
// away at once: it sorts after every record of at least its value, so into a full table
// whose last value is at least the delta it goes in last, and the trim takes it out.
bool WouldBeTrimmed(const CCountryValueTable& table, const CCountryTag& self, const CCountryTag& country, int delta,
                    int cap)
{
	// The shortcut covers only a table exactly at its cap; one above it has to reach TrimTable to
	// be shortened. At a cap of 3 with 90, 60, 40, a new 40 would be trimmed, while a new 41
	// pushes out the old 40.
	if (delta <= 0 || cap <= 0 || table.GetSize() != cap || country.GetIndex() == self.GetIndex())
		return false;
	const CList<CCountryValue*>::CNode* tail = table.GetList().GetTail();
	return tail != nullptr && !tail->IsRemoved() && tail->GetData()->GetValue() >= delta && table.Find(country) == nullptr;
}
}  // namespace

// CCountryValueTable ---------------------------------------------------------------------

CCountryValue* CCountryValueTable::Find(const CCountryTag& country) const
{
	const int index = country.GetIndex();
	if (index < 0 || static_cast<size_t>(index) >= m_Index.size())
		return nullptr;
	return m_Index[static_cast<size_t>(index)];
}

int CCountryValueTable::GetValue(const CCountryTag& country) const
{
	const CCountryValue* record = Find(country);
	return record != nullptr ? record->GetValue() : 0;
}

// m_Index mirrors the list: one slot per country index, pointing to that country's record. The
// country must have no other record in the table, or the slot would lose sight of it.
void CCountryValueTable::Insert(CCountryValue* record)
{
	const int index = record->GetCountry().GetIndex();
	if (index >= 0)
	{
		if (static_cast<size_t>(index) >= m_Index.size())
			m_Index.resize(static_cast<size_t>(index) + 1, nullptr);
		m_Index[static_cast<size_t>(index)] = record;
	}
	InsertSorted(m_List, record);
}

// Takes the record out of list and index but leaves it alive. The caller must pass it on to Insert
// or Release, as the destructor frees only what is in the list or in m_Spare.
void CCountryValueTable::Unlink(CCountryValue* record)
{
	m_List.Remove(record);
	const int index = record->GetCountry().GetIndex();
	if (index >= 0 && static_cast<size_t>(index) < m_Index.size() && m_Index[static_cast<size_t>(index)] == record)
		m_Index[static_cast<size_t>(index)] = nullptr;
}

CCountryValueTable::~CCountryValueTable()
{
	m_List.RemoveAndDeleteAll();
	for (CCountryValue* record : m_Spare)
		delete record;
}

// Moves the records to m_Spare instead of freeing them, so that the next fill takes them from
// there through Make.
void CCountryValueTable::Clear()
{
	// Records read from a save were not made here: room for them once.
	const size_t needed = m_Spare.size() + static_cast<size_t>(m_List.GetSize());
	if (m_Spare.capacity() < needed)
		m_Spare.reserve(std::max(needed, 2 * m_Spare.capacity()));
	for (auto* node = m_List.GetHead(); node != nullptr; node = node->GetNext())
		if (!node->IsRemoved())
			m_Spare.push_back(node->GetData());
	m_List.RemoveAll();
	std::fill(m_Index.begin(), m_Index.end(), nullptr);
}

CCountryValue* CCountryValueTable::Make(const CCountryTag& country, int value)
{
	if (m_Spare.empty())
	{
		// Room for every record the table owns, so that taking them all off (Clear) needs
		// no more.
		++m_Owned;
		if (m_Spare.capacity() < m_Owned)
			m_Spare.reserve(std::max<size_t>(m_Owned, 2 * m_Spare.capacity()));
		return new CCountryValue(country, value);
	}
	// The spare record is overwritten whole, so nothing of its former country or value carries
	// over.
	CCountryValue* record = m_Spare.back();
	m_Spare.pop_back();
	*record = CCountryValue(country, value);
	return record;
}

// Only for a record already unlinked: Make may hand it out again for another country, which would
// change it under a list still holding it.
void CCountryValueTable::Release(CCountryValue* record)
{
	m_Spare.push_back(record);
}

// The add operations --------------------------------------------------------------------

void CAIStrategy::AddCountryValue(CCountryValueTable& table, const CCountryTag& country, int delta)
{
	if (delta == 0 || country.GetIndex() == m_Tag.GetIndex())
		return;
	if (CCountryValue* record = table.Find(country))
	{
		table.Unlink(record);
		record->SetValue(AddWeight(record->GetValue(), delta));
		if (record->GetValue() <= 0)
			table.Release(record);
		else
			table.Insert(record);
		return;
	}
	// A negative delta for an unlisted country leaves no trace, so order counts: 30 then -50 ends
	// with no record, but -50 then 30 ends at 30.
	if (delta > 0)
		table.Insert(table.Make(country, delta));
}

void CAIStrategy::AddProvinceValue(CList<CProvinceValue*>& list, int province, int delta)
{
	AddSortedValue(
	    list, delta, [province](const CProvinceValue& record) { return record.GetProvinceId() == province; },
	    [province, delta] { return new CProvinceValue(province, delta); });
}

void CAIStrategy::AddBuildingValue(CList<CStringIntInt*>& list, const CString& key, int province, int delta)
{
	// A building goal is told apart by key and province together, so one key can have a record in
	// each of several provinces.
	AddSortedValue(
	    list, delta,
	    [&key, province](const CStringIntInt& record) { return record.GetId() == province && record.GetKey() == key; },
	    [&key, province, delta] { return new CStringIntInt(key, province, delta); });
}

void CAIStrategy::TrimTable(CCountryValueTable& table, int cap)
{
	// The tail holds the lowest value and, among equals, the latest arrival, so that one goes
	// first.
	while (table.GetSize() > cap)
	{
		CCountryValue* tail = table.GetList().GetTailData();
		table.Unlink(tail);
		table.Release(tail);
	}
}

void CAIStrategy::NormaliseValues(CList<CCountryValue*>& list, int ceiling)
{
	if (list.IsEmpty() || ceiling <= 0)
		return;
	const int highest = list.GetHeadData()->GetValue();
	if (highest <= ceiling)
		return;
	// ratio = highest / ceiling in thousandths; every value is divided by it and rounded.
	const int64_t ratio = int64_t{highest} * 1000 / ceiling;
	// With 1500 at the head and a ceiling of 1000 the ratio is 1500, and a 600 further down
	// becomes 400. The ratio is at least 1000 here, so no positive value grows and nothing is
	// divided by zero. Small values can round to 0 and still stay in the list.
	bool first = true;
	for (CCountryValue* record : list)
	{
		if (first)
		{
			record->SetValue(ceiling);
			first = false;
			continue;
		}
		const int64_t scaled = int64_t{record->GetValue()} * 1000 * 1000 / ratio;  // thousandths
		record->SetValue(static_cast<int>(scaled >= 0 ? (scaled + 500) / 1000 : -((-scaled + 500) / 1000)));
	}
}

void CAIStrategy::AddConquerProvince(int province, int delta)
{
	// A province the game state cannot find still gets its goal here; AddDefendProvince turns such
	// a province away.
	if (const CProvince* found = FindProvince(province))
		if (AIStrategyGoalsSameCountry(found->GetOwner(), m_Tag))
			return;
	AddProvinceValue(m_Conquer, province, delta);
	// The cap is applied after the insertion, so the new goal competes with the old ones and may
	// itself be the one deleted.
	const int cap = IsMilitarist() ? MAX_CONQUER_MILITARIST : MAX_CONQUER;
	while (m_Conquer.GetSize() > cap)
	{
		delete m_Conquer.GetTailData();
		m_Conquer.RemoveTail();
	}
}

void CAIStrategy::AddDefendProvince(int province, int delta)
{
	// Control counts here, not ownership: an occupied province of another country can be defended,
	// an own one held by another country cannot.
	const CProvince* found = FindProvince(province);
	if (found == nullptr || !AIStrategyGoalsSameCountry(found->GetController(), m_Tag))
		return;
	AddProvinceValue(m_Defend, province, delta);
	while (m_Defend.GetSize() > MAX_DEFEND)
	{
		delete m_Defend.GetTailData();
		m_Defend.RemoveTail();
	}
}

void CAIStrategy::AddBuildingProvince(const CString& key, int province, int delta)
{
	AddBuildingValue(m_Buildings, key, province, delta);
}

// Uncapped: CalcFriendship walks the whole table looking for shared fears.
void CAIStrategy::AddThreat(const CCountryTag& country, int delta)
{
	AddCountryValue(m_Threat, country, delta);
}

void CAIStrategy::AddAntagonize(const CCountryTag& country, int delta)
{
	if (WouldBeTrimmed(m_Antagonize, m_Tag, country, delta, MAX_ANTAGONIZE))
		return;
	AddCountryValue(m_Antagonize, country, delta);
	TrimTable(m_Antagonize, MAX_ANTAGONIZE);
}

void CAIStrategy::AddRival(const CCountryTag& country, int delta)
{
	if (WouldBeTrimmed(m_Rival, m_Tag, country, delta, MAX_RIVAL))
		return;
	AddCountryValue(m_Rival, country, delta);
	TrimTable(m_Rival, MAX_RIVAL);
}

void CAIStrategy::AddBefriend(const CCountryTag& country, int delta)
{
	// Read once, so that the early test and the trim use the same cap.
	const int cap = IsDiplomat() ? MAX_BEFRIEND_DIPLOMAT : MAX_BEFRIEND;
	if (WouldBeTrimmed(m_Befriend, m_Tag, country, delta, cap))
		return;
	AddCountryValue(m_Befriend, country, delta);
	TrimTable(m_Befriend, cap);
}

void CAIStrategy::AddProtect(const CCountryTag& country, int delta)
{
	const int cap = IsDiplomat() ? MAX_PROTECT_DIPLOMAT : MAX_PROTECT;
	if (WouldBeTrimmed(m_Protect, m_Tag, country, delta, cap))
		return;
	AddCountryValue(m_Protect, country, delta);
	TrimTable(m_Protect, cap);
}

void CAIStrategy::AddVassal(const CCountryTag& country, int delta)
{
	if (WouldBeTrimmed(m_Vassal, m_Tag, country, delta, MAX_VASSALS))
		return;
	AddCountryValue(m_Vassal, country, delta);
	TrimTable(m_Vassal, MAX_VASSALS);
}

void CAIStrategy::AddMilitaryAccess(const CCountryTag& country, int delta)
{
	if (WouldBeTrimmed(m_MilitaryAccess, m_Tag, country, delta, MAX_MILITARY_ACCESS))
		return;
	AddCountryValue(m_MilitaryAccess, country, delta);
	TrimTable(m_MilitaryAccess, MAX_MILITARY_ACCESS);
}

// Lookups -----------------------------------------------------------------------------------

namespace
{
int ProvinceListValue(const CList<CProvinceValue*>& list, int province)
{
	// The adds keep one record per province, so the first match is the whole value; 0 stands for
	// no goal.
	for (const CProvinceValue* record : list)
		if (record->GetProvinceId() == province)
			return record->GetValue();
	return 0;
}
}  // namespace

int CAIStrategy::GetConquerValue(int province) const
{
	return ProvinceListValue(m_Conquer, province);
}

int CAIStrategy::GetDefendValue(int province) const
{
	return ProvinceListValue(m_Defend, province);
}

int CAIStrategy::GetBuildingValue(const CString& key, int province) const
{
	for (const CStringIntInt* record : m_Buildings)
		if (record->GetId() == province && record->GetKey() == key)
			return record->GetValue();
	return 0;
}

// Wanted sub-units --------------------------------------------------------------------------

int CAIStrategy::GetWantedSubUnits(const CSubUnitDefinition& subUnit) const
{
	return GetWantedSubUnits(subUnit.GetIndex());
}

int CAIStrategy::GetWantedSubUnits(int typeIndex) const
{
	// The vector reaches only to the highest type added so far; a type beyond it has not been
	// asked for.
	if (typeIndex < 0 || static_cast<size_t>(typeIndex) >= m_WantedSubUnits.size())
		return 0;
	return m_WantedSubUnits[static_cast<size_t>(typeIndex)];
}

void CAIStrategy::AddSubUnit(const CSubUnitDefinition& subUnit, int count)
{
	const int index = subUnit.GetIndex();
	if (index < 0)
		return;
	if (m_WantedSubUnits.size() <= static_cast<size_t>(index))
		m_WantedSubUnits.resize(static_cast<size_t>(index) + 1, 0);
	m_WantedSubUnits[static_cast<size_t>(index)] = AddWeight(m_WantedSubUnits[static_cast<size_t>(index)], count);
}
