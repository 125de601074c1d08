/*
 * Loads the ideology groups with their factions and ideologies, and keeps the tables that hold one
 * value per ideology. Load makes a group for each top-level key; the group's ReadToken creates the
 * faction and the ideologies, taking indices from the database's counter, and Load then takes over
 * and lists those ideologies. CIdeologyData sizes its tables from the database and addresses them
 * by ideology index, so the ideologies should be loaded before it is made. Slot 0 belongs to the
 * null ideology and is left out of totals, shares and the search for the largest.
 */
#include "politics/ideology.h"

#include "defs/modifierdefinition.h"
#include "defs/playertext.h"
#include "defs/settings.h"
#include "log/logstream.h"
#include "politics/faction.h"
#include "text/localisedtext.h"

#include "files/keywords.h"
#include "files/reader.h"
#include "files/readerarrays.h"
#include "files/writer.h"

#include <algorithm>
#include <cstdint>

namespace
{
using PlayerText::Localise;
class CNullIdeologyGroup : public CIdeologyGroup
{
public:
	CNullIdeologyGroup() : CIdeologyGroup(CString("noIdeologygroup"), 0) {}
	bool IsValid() const override { return false; }
};

const char* const NULL_IDEOLOGY_KEY = "noIdeology";
}  // namespace

CIdeologyGroup& GetNullIdeologyGroup()
{
	static CNullIdeologyGroup group;
	return group;
}

CIdeologyGroup::CIdeologyGroup(const CString& key, int index) : m_Key(key), m_Index(index)
{
	// The null group, index 0, is not localised and keeps the default name.
	if (index != 0)
		m_Name = Localise(key);
}

// Defined here because destroying the unique_ptr needs the complete CFaction, which the header
// only declares.
CIdeologyGroup::~CIdeologyGroup() = default;

CFaction* CIdeologyGroup::GetFaction() const
{
	// The result is not null, so callers such as FindFactionByTag use it without a test.
	return m_Faction ? m_Faction.get() : &GetNullFaction();
}

void CIdeologyGroup::ReadToken(CReader& reader, int key)
{
	if (reader.IsKey(key, "position"))
	{
		reader.ReadFixedPointPoint(m_X, m_Y);
		return;
	}
	if (reader.IsKey(key, "faction"))
	{
		// A second "faction" block replaces the first; the list forgets the old one.
		if (m_Faction)
			CFactionList::GetInstance().Remove(m_Faction.get());
		// The assignment destroys the earlier faction, so it has to be out of the list before this
		// point.
		m_Faction = std::make_unique<CFaction>(this);
		m_Faction->SetReadingDefinition(true);
		reader.ReadObject(*m_Faction);
		m_Faction->SetReadingDefinition(false);
		CFactionList::GetInstance().Adopt(m_Faction.get());
		// The faction's susceptibility becomes a modifier type of its own, known to every
		// modifier read or made from now on.
		// A file read again (a new game's databases) finds its type registered already:
		// the readers find a key's first registration, so the faction keeps that one.
		const CString name = CString("suseptibility_") + m_Faction->GetTag();
		// The name needs the faction's tag and so can be built only after its block was read: tag
		// "axis" gives "suseptibility_axis".
		const int keyword = GetOrAddKeywordId(name);
		if (const CModifierDefinition* known = CModifierDefinition::FindByKeyword(keyword))
		{
			m_Faction->SetSusceptibilityIndex(known->GetIndex());
			return;
		}
		m_Faction->SetSusceptibilityIndex(CModifierDefinition::RegisterRunTimeType(keyword, name, true, true));
		return;
	}
	CIdeologyDataBase& ideologies = CIdeologyDataBase::GetInstance();
	// Any key that is not "position" or "faction" defines an ideology. The counter belongs to the
	// database, so numbering runs on from one group to the next.
	auto ideology = std::make_unique<CIdeology>(this, reader.GetKey().GetString(), ideologies.TakeIdeologyIndex());
	reader.ReadObject(*ideology);
	// From here the group holds a plain pointer; Load puts it into m_Owned once the group's block
	// is read.
	m_Ideologies.push_back(ideology.release());
}

CIdeology::CIdeology(const CString& key, int index) : CIdeology(nullptr, key, index) {}

// A null group is replaced by the null group object, which lets GetGroup dereference m_Group
// without a check.
CIdeology::CIdeology(CIdeologyGroup* group, const CString& key, int index)
    : CNamedDefinition(key, index), m_Group(group != nullptr ? group : &GetNullIdeologyGroup())
{
}

CString CIdeology::GetDisplayName() const
{
	return Localise(GetKey());
}

CString CIdeology::GetCountryName(const CString& tag) const
{
	// For ideology "fascistic" and tag "GER" the key is "fascistic_GER"; getting the same key back
	// means no text exists.
	const CString key = GetKey() + "_" + tag;
	const CString text = Localise(key);
	return text == key ? GetDisplayName() : text;
}

CString CIdeology::GetFullName(const CString& tag) const
{
	const CString country = GetCountryName(tag);
	const CString display = GetDisplayName();
	return country == display ? country : country + " (" + display + ")";
}

CString CIdeology::GetDescriptionText() const
{
	return Localise(GetKey() + "_desc");
}

void CIdeology::ReadToken(CReader& reader, int key)
{
	if (reader.IsKey(key, "color"))
	{
		reader.ReadObject(m_Color);
		return;
	}
	CModifier::ReadToken(reader, key);
}

CIdeologyDataBase& CIdeologyDataBase::GetInstance()
{
	static CIdeologyDataBase instance;
	return instance;
}

CIdeologyDataBase::CIdeologyDataBase()
{
	// The democracy, fascism and communism pointers have no initialisers of their own; Clear gives
	// them their first value.
	Clear();
}

void CIdeologyDataBase::Clear()
{
	// The factions leave the list while m_Groups still holds the groups; the next loop moves the
	// pointers out and leaves null ones behind.
	for (const std::unique_ptr<CIdeologyGroup>& group : m_Groups)
		if (CFaction* faction = group->GetOwnFaction())
			CFactionList::GetInstance().Remove(faction);
	for (std::unique_ptr<CIdeologyGroup>& group : m_Groups)
		m_Retired.push_back(std::move(group));
	m_Groups.clear();
	m_Owned.clear();
	m_ByKey.clear();
	// The null ideology is made anew and is not entered in m_ByKey, which is why Find does not
	// know its key and FindIdeology tests for it separately.
	m_Owned.push_back(std::make_unique<CIdeology>(CString(NULL_IDEOLOGY_KEY), 0));
	m_Ideologies.assign(1, m_Owned.front().get());
	m_GroupList.assign(1, &GetNullIdeologyGroup());
	// A group the file does not define stays the null group, so these three pointers are not null.
	m_Democracy = m_Fascism = m_Communism = &GetNullIdeologyGroup();
	// Must go back to 1 with the table, or the indices of the next load would no longer match the
	// places in m_Ideologies.
	m_NextIdeology = 1;
}

void CIdeologyDataBase::Load(CReader& reader)
{
	Clear();
	while (reader.ReadNext())
	{
		const CString key = reader.GetKey().GetString();
		// The index is computed before the push: the first group sees a size of 0 and gets 1,
		// leaving 0 to the null group.
		m_Groups.push_back(std::make_unique<CIdeologyGroup>(key, static_cast<int>(m_Groups.size()) + 1));
		CIdeologyGroup* group = m_Groups.back().get();
		// If a key is given twice, the last block is remembered here, while FindGroup returns the
		// first.
		if (key == "fascism")
			m_Fascism = group;
		else if (key == "democracy")
			m_Democracy = group;
		else if (key == "communism")
			m_Communism = group;
		// The block has to be read completely before the loop below, since reading it is what
		// fills GetIdeologies.
		reader.ReadObject(*group);
		m_GroupList.push_back(group);
		// The group's reader handed the indices out in file order, so each ideology's
		// place in the table is its index.
		for (CIdeology* ideology : group->GetIdeologies())
		{
			m_Owned.emplace_back(ideology);
			m_Ideologies.push_back(ideology);
			m_ByKey[ideology->GetKey().GetStdString()] = ideology;
		}
	}
	for (size_t index = 0; index < m_Ideologies.size(); ++index)
	{
		const CIdeology& ideology = *m_Ideologies[index];
		LOG_STREAM(LOG_SETUP) << "Ideology #" << static_cast<int>(index) << " tag = " << ideology.GetKey()
		                      << " name = " << ideology.GetDisplayName() << " group = " << ideology.GetGroup().GetName() << "\n";
	}
	// The susceptibility types came after the factions' modifiers were made.
	for (CIdeologyGroup* group : m_GroupList)
		group->GetFaction()->ResizeModifier();
	// An ideology of the first group was made before the later groups registered their factions'
	// types, so all are brought up to date at the end.
	for (CIdeology* ideology : m_Ideologies)
		ideology->EnsureAllTypes();
}

CIdeology* CIdeologyDataBase::Find(const CString& name) const
{
	const auto it = m_ByKey.find(name.GetStdString());
	return it == m_ByKey.end() ? nullptr : it->second;
}

CIdeology* CIdeologyDataBase::FindIdeology(const CString& name) const
{
	if (CIdeology* found = Find(name))
		return found;
	return name == NULL_IDEOLOGY_KEY ? &GetNull() : nullptr;
}

// Walks down from the end: with 3 entries it tries index 2, then 1, and stops. The null ideology
// at 0 is not tried, so its keyword gives null.
CIdeology* CIdeologyDataBase::FindByKeyword(int keyword) const
{
	// The later of two equal keys, as Find answers.
	for (size_t index = m_Ideologies.size(); index-- > 1;)
		if (m_Ideologies[index]->GetKeywordId() == keyword)
			return m_Ideologies[index];
	return nullptr;
}

CIdeology& CIdeologyDataBase::Get(int index) const
{
	return *m_Ideologies[index >= 0 && index < GetCount() ? static_cast<size_t>(index) : 0];
}

CIdeologyGroup* CIdeologyDataBase::FindGroup(const CString& key) const
{
	for (CIdeologyGroup* group : m_GroupList)
		if (group->GetKey() == key)
			return group;
	return nullptr;
}

CFaction* CIdeologyDataBase::FindFactionByTag(const CString& tag) const
{
	for (const CIdeologyGroup* group : m_GroupList)
		if (group->GetFaction()->GetTag() == tag)
			return group->GetFaction();
	return &GetNullFaction();
}

CIdeologyData::CIdeologyData()
{
	EnsureSized();
}

void CIdeologyData::EnsureSized()
{
	// Sizing happens once; a table that has entries keeps its size and values. The three vectors
	// are sized together, so they have equal length.
	if (!m_Values.empty())
		return;
	const size_t count = static_cast<size_t>(std::max(0, CIdeologyDataBase::GetInstance().GetCount()));
	m_Values.assign(count, CFixedPoint());
	m_Columns.assign(count, {});
	m_Factors.assign(count, CFixedPoint());
}

CFixedPoint CIdeologyData::GetValue(int ideology) const
{
	if (ideology < 0 || ideology >= static_cast<int>(m_Values.size()))
		return CFixedPoint();
	return m_Values[static_cast<size_t>(ideology)];
}

CFixedPoint CIdeologyData::GetValue(const CIdeology& ideology) const
{
	return GetValue(ideology.GetIndex());
}

void CIdeologyData::SetValue(int ideology, const CFixedPoint& value, int column)
{
	if (value < CFixedPoint() || column < 0 || column >= COLUMN_COUNT)
		return;
	EnsureSized();
	if (ideology < 0 || ideology >= static_cast<int>(m_Values.size()))
		return;
	// The column adds up while the value is replaced: writing 5 and then 7 through one column
	// leaves a value of 7 and a column sum of 12.
	m_Columns[static_cast<size_t>(ideology)][static_cast<size_t>(column)] += value;
	m_Values[static_cast<size_t>(ideology)] = value;
}

void CIdeologyData::SetValue(const CIdeology& ideology, const CFixedPoint& value, int column)
{
	SetValue(ideology.GetIndex(), value, column);
}

void CIdeologyData::Clear()
{
	EnsureSized();
	std::fill(m_Values.begin(), m_Values.end(), CFixedPoint());
	std::fill(m_Factors.begin(), m_Factors.end(), CFixedPoint());
	ClearColumns();
	// A cleared table no longer counts as read from a save until ReadToken meets "data" again.
	m_ReadAsSaved = false;
}

CFixedPoint CIdeologyData::GetColumnSum(int ideology, int column) const
{
	if (ideology < 0 || ideology >= static_cast<int>(m_Columns.size()) || column < 0 || column >= COLUMN_COUNT)
		return CFixedPoint();
	return m_Columns[static_cast<size_t>(ideology)][static_cast<size_t>(column)];
}

CFixedPoint CIdeologyData::CalculateTotalSum() const
{
	CFixedPoint total;
	for (size_t index = 1; index < m_Values.size(); ++index)
		total += m_Values[index];
	return total;
}

void CIdeologyData::Normalize()
{
	// The total in 64 bits: the values of a table may add up beyond what one fixed-point
	// value holds.
	int64_t total = 0;
	for (size_t index = 1; index < m_Values.size(); ++index)
		total += m_Values[index].GetRaw();
	// Also keeps the division below from dividing by 0.
	if (total <= 0)
		return;
	for (size_t index = 1; index < m_Values.size(); ++index)
	{
		// Three values of 1.000 have raw 1000 each and a total of 3000: 1000 * 1000 / 3000
		// truncates to 333, and the next line makes that raw 33300, which is 33.300. The product
		// is formed in 64 bits because a large raw value times 1000 would not fit in 32.
		const int64_t share = int64_t{m_Values[index].GetRaw()} * 1000 / total;
		m_Values[index] = CFixedPoint::FromRaw(static_cast<int32_t>(share * 100000 / 1000));
	}
}

bool CIdeologyData::IsNormalized() const
{
	int64_t total = 0;
	for (size_t index = 1; index < m_Values.size(); ++index)
	{
		const int32_t raw = m_Values[index].GetRaw();
		// Normalize stores a whole number of thousandths times 100, so a raw value that is not a
		// multiple of 100 cannot come from it.
		if (raw < 0 || raw % 100 != 0)
			return false;
		total += raw;
	}
	// Each share loses less than one tenth to the truncation.
	const int64_t shares = static_cast<int64_t>(m_Values.empty() ? 0 : m_Values.size() - 1);
	// With three real ideologies the total must lie above 99700 and not exceed 100000; shares of
	// 33300 each add up to 99900 and pass. Without real ideologies the total is 0 and the test
	// fails.
	return total <= 100000 && total > 100000 - 100 * shares;
}

CIdeology* CIdeologyData::GetLargest() const
{
	const CIdeologyDataBase& ideologies = CIdeologyDataBase::GetInstance();
	// The smaller of the two counts keeps the index valid both in this table and in the database,
	// should their sizes differ.
	const int count = std::min(ideologies.GetCount(), static_cast<int>(m_Values.size()));
	if (count < 2)
		return nullptr;
	int best = 1;
	// Index 1 is the starting candidate, so a table of zeros returns the first real ideology
	// rather than null.
	for (int index = 2; index < count; ++index)
		if (m_Values[static_cast<size_t>(index)] > m_Values[static_cast<size_t>(best)])
			best = index;
	return ideologies.GetIdeology(best);
}

void CIdeologyData::ClearColumns()
{
	for (auto& columns : m_Columns)
		columns.fill(CFixedPoint());
}

// A factor is a change, so unlike SetValue this accepts negative numbers; an index outside the
// table is ignored.
void CIdeologyData::SetFactor(int ideology, const CFixedPoint& factor)
{
	EnsureSized();
	if (ideology >= 0 && ideology < static_cast<int>(m_Factors.size()))
		m_Factors[static_cast<size_t>(ideology)] = factor;
}

CFixedPoint CIdeologyData::GetFactor(int ideology) const
{
	if (ideology < 0 || ideology >= static_cast<int>(m_Factors.size()))
		return CFixedPoint();
	return m_Factors[static_cast<size_t>(ideology)];
}

CString CIdeologyData::GetTooltip(const CIdeology& ideology) const
{
	const int index = ideology.GetIndex();
	CString text;
	const CFixedPoint factor = GetFactor(index);
	// A positive factor gets its "+" from the text here, a negative one brings its own sign. A
	// factor of 0 adds no line.
	if (factor.GetRaw() != 0)
		text += Localise(CString("POL_PARTY_POP_FACTORS")) + (factor.GetRaw() < 0 ? "\xA7R" : "\xA7G+") + CString(factor) +
		        "\xA7W\n";
	// What events (column 1) and spies (column 3) wrote since the month began.
	const std::pair<int, const char*> sources[] = {{COLUMN_EFFECTS, "POL_EVENTS"}, {COLUMN_SPIES, "POL_SPIES"}};
	for (const auto& [column, key] : sources)
	{
		const CFixedPoint sum = GetColumnSum(index, column);
		if (sum.GetRaw() != 0)
			text += Localise(CString(key)) + (sum.GetRaw() < 0 ? "\xA7R" : "\xA7G") + CString(sum) + "+\n";
	}
	return text;
}

void CIdeologyData::Write(CWriter& writer) const
{
	if (m_Values.empty())
		return;
	// "data = { 0.000 12.500 ... }"; a binary stream takes the raw thousandths, which is
	// what ReadFixedPointArray reads there.
	writer.WriteKey(KW_data);
	writer.BeginBlock();
	writer.WriteIndent();
	const CToken blank(TOKEN_SPACE, " ");
	// No ideology key is written: the place in the list is the index. The values therefore return
	// to the right ideologies only if the ideology order is the same when they are read.
	for (const CFixedPoint& value : m_Values)
	{
		CToken token;
		if (writer.IsBinary())
			token.SetInt(value.GetRaw());
		else
			token.SetFixedPoint(value);
		writer.PutToken(token);
		writer.PutToken(blank);
	}
	writer.WriteToken(TOKEN_NEWLINE);
	writer.EndBlock();
}

void CIdeologyData::ReadToken(CReader& reader, int key)
{
	// The array reader below writes straight into m_Values and is given its size as the limit, so
	// the table must have its entries first.
	EnsureSized();
	if (key == KW_data)
	{
		ReadFixedPointArray(reader, m_Values.data(), static_cast<int>(m_Values.size()));
		m_ReadAsSaved = true;
		return;
	}
	if (const CIdeology* ideology = CIdeologyDataBase::GetInstance().FindByKeyword(key))
	{
		CFixedPoint value;
		// Going through SetValue also adds the number to the history column and ignores a negative
		// one.
		if (reader.ReadFixedPoint(value))
			SetValue(ideology->GetIndex(), value, COLUMN_HISTORY);
		return;
	}
	CPersistent::ReadToken(reader, key);
}
