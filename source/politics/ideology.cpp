#include "politics/ideology.h"

#include "defs/modifierdefinition.h"
#include "defs/settings.h"
#include "log/logstream.h"
#include "politics/faction.h"
#include "text/localisedtext.h"

#include "files/keywords.h"
#include "files/reader.h"
#include "files/writer.h"

#include <algorithm>
#include <cstdint>

namespace
{
CString Localise(const CString& key)
{
	return CLocalisedText(key).Format(CSettings::GetTextSettings());
}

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
	if (index != 0)
		m_Name = Localise(key);
}

CIdeologyGroup::~CIdeologyGroup() = default;

CFaction* CIdeologyGroup::GetFaction() const
{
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
		const int keyword = GetOrAddKeywordId(name);
		if (const CModifierDefinition* known = CModifierDefinition::FindByKeyword(keyword))
		{
			m_Faction->SetSusceptibilityIndex(known->GetIndex());
			return;
		}
		const int index = CModifierDefinition::GetCount();
		CModifierDefinition::Register(new CModifierDefinition(keyword, index, name, true, true));
		m_Faction->SetSusceptibilityIndex(index);
		return;
	}
	CIdeologyDataBase& ideologies = CIdeologyDataBase::GetInstance();
	auto ideology = std::make_unique<CIdeology>(this, reader.GetKey().GetString(), ideologies.TakeIdeologyIndex());
	reader.ReadObject(*ideology);
	m_Ideologies.push_back(ideology.release());
}

CIdeology::CIdeology(const CString& key, int index) : CIdeology(nullptr, key, index) {}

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
	Clear();
}

void CIdeologyDataBase::Clear()
{
	for (const std::unique_ptr<CIdeologyGroup>& group : m_Groups)
		if (CFaction* faction = group->GetOwnFaction())
			CFactionList::GetInstance().Remove(faction);
	for (std::unique_ptr<CIdeologyGroup>& group : m_Groups)
		m_Retired.push_back(std::move(group));
	m_Groups.clear();
	m_Owned.clear();
	m_ByKey.clear();
	m_Owned.push_back(std::make_unique<CIdeology>(CString(NULL_IDEOLOGY_KEY), 0));
	m_Ideologies.assign(1, m_Owned.front().get());
	m_GroupList.assign(1, &GetNullIdeologyGroup());
	m_Democracy = m_Fascism = m_Communism = &GetNullIdeologyGroup();
	m_NextIdeology = 1;
}

void CIdeologyDataBase::Load(CReader& reader)
{
	Clear();
	while (reader.ReadNext())
	{
		const CString key = reader.GetKey().GetString();
		m_Groups.push_back(std::make_unique<CIdeologyGroup>(key, static_cast<int>(m_Groups.size()) + 1));
		CIdeologyGroup* group = m_Groups.back().get();
		if (key == "fascism")
			m_Fascism = group;
		else if (key == "democracy")
			m_Democracy = group;
		else if (key == "communism")
			m_Communism = group;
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

namespace
{
// Grows a table to hold the index. The first growth takes room for every ideology of the
// database at once, so that the monthly drift, which reaches the ideologies one by one,
// allocates once per table and not once per ideology. The size (what the loops and the
// normalisation count) still grows only to the index asked for.
template <typename T>
void GrowTo(std::vector<T>& table, size_t index)
{
	if (index < table.size())
		return;
	if (index >= table.capacity())
		table.reserve(std::max(index + 1, static_cast<size_t>(std::max(0, CIdeologyDataBase::GetInstance().GetCount()))));
	table.resize(index + 1);
}
} // namespace

CFixedPoint CIdeologyData::GetValue(int ideology) const
{
	if (ideology < 0 || ideology >= static_cast<int>(m_Values.size()))
		return CFixedPoint();
	return m_Values[static_cast<size_t>(ideology)];
}

void CIdeologyData::SetValue(int ideology, const CFixedPoint& value)
{
	if (ideology < 0)
		return;
	GrowTo(m_Values, static_cast<size_t>(ideology));
	m_Values[static_cast<size_t>(ideology)] = value;
}

void CIdeologyData::Normalize()
{
	int64_t total = 0;
	for (const CFixedPoint& value : m_Values)
		total += value.GetRaw();
	if (total <= 0)
		return;
	// A table that already adds up to 100 but for the truncation of its shares (what the
	// monthly rescale leaves, and a save keeps) stays as it is, so that a save read and
	// written again is unchanged.
	if (total <= 100000 && total >= 100000 - static_cast<int64_t>(m_Values.size()))
		return;
	int64_t sum = 0;
	size_t largest = 0;
	for (size_t i = 0; i < m_Values.size(); ++i)
	{
		const int64_t share = int64_t{m_Values[i].GetRaw()} * 100000 / total;
		m_Values[i] = CFixedPoint::FromRaw(static_cast<int32_t>(share));
		sum += share;
		if (m_Values[i] > m_Values[largest])
			largest = i;
	}
	m_Values[largest] = CFixedPoint::FromRaw(static_cast<int32_t>(m_Values[largest].GetRaw() + (100000 - sum)));
}

void CIdeologyData::Write(CWriter& writer) const
{
	const CIdeologyDataBase& ideologies = CIdeologyDataBase::GetInstance();
	for (size_t i = 1; i < m_Values.size() && static_cast<int>(i) < ideologies.GetCount(); ++i)
		if (m_Values[i].GetRaw() != 0)
			writer.WriteFixedPoint(ideologies.Get(static_cast<int>(i)).GetKeywordId(), m_Values[i]);
}

void CIdeologyData::ReadToken(CReader& reader, int key)
{
	if (const CIdeology* ideology = CIdeologyDataBase::GetInstance().FindByKeyword(key))
	{
		CFixedPoint value;
		if (reader.ReadFixedPoint(value))
			SetValue(ideology->GetIndex(), value);
		return;
	}
	CPersistent::ReadToken(reader, key);
}

void CIdeologyData::Rescale()
{
	int64_t total = 0;
	for (const CFixedPoint& value : m_Values)
		total += value.GetRaw();
	if (total <= 0)
		return;
	for (size_t index = 1; index < m_Values.size(); ++index)
		m_Values[index] = CFixedPoint::FromRaw(static_cast<int32_t>(int64_t{m_Values[index].GetRaw()} * 100000 / total));
}

CFixedPoint CIdeologyData::GetLastChange(int ideology) const
{
	if (ideology < 0 || ideology >= static_cast<int>(m_LastChanges.size()))
		return CFixedPoint();
	return m_LastChanges[static_cast<size_t>(ideology)];
}

void CIdeologyData::SetLastChange(int ideology, const CFixedPoint& change)
{
	if (ideology < 0)
		return;
	GrowTo(m_LastChanges, static_cast<size_t>(ideology));
	m_LastChanges[static_cast<size_t>(ideology)] = change;
}

void CIdeologyData::SetValue(int ideology, const CFixedPoint& value, int column)
{
	if (ideology < 0 || value < CFixedPoint() || column < 0 || column >= COLUMN_COUNT)
		return;
	GrowTo(m_Columns, static_cast<size_t>(ideology));
	m_Columns[static_cast<size_t>(ideology)][static_cast<size_t>(column)] += value;
	SetValue(ideology, value);
}

CFixedPoint CIdeologyData::GetColumnSum(int ideology, int column) const
{
	if (ideology < 0 || ideology >= static_cast<int>(m_Columns.size()) || column < 0 || column >= COLUMN_COUNT)
		return CFixedPoint();
	return m_Columns[static_cast<size_t>(ideology)][static_cast<size_t>(column)];
}

void CIdeologyData::ClearColumns()
{
	for (auto& columns : m_Columns)
		columns.fill(CFixedPoint());
}

CFixedPoint CIdeologyData::CalculateTotalSum() const
{
	CFixedPoint total;
	for (size_t index = 1; index < m_Values.size(); ++index)
		total += m_Values[index];
	return total;
}
