/*
 * Builds the tables of laws and law groups from a reader and answers lookups by key and by index.
 * Load creates a group for each top-level block, the group's ReadToken creates its laws as their
 * keys come up, and each law reads its own block. Law numbers come from one counter that runs on
 * across groups, so laws must enter the table in the order they were created for an index to find
 * its law.
 */
#include "politics/laws.h"

#include "defs/playertext.h"
#include "defs/settings.h"
#include "files/keywords.h"
#include "files/reader.h"
#include "log/logstream.h"
#include "text/localisedtext.h"

namespace
{
using PlayerText::Localise;
// The index the next law read gets: laws are numbered over all groups in file order.
int g_NextLawIndex = 1;
}  // namespace

CLawGroup::CLawGroup(const CString& key, int index)
    : m_Key(key), m_Name(key == "noLawgroup" ? CString() : Localise(key)), m_Index(index), m_KeywordId(GetOrAddKeywordId(key))
{
}

CLawGroup::~CLawGroup() = default;

void CLawGroup::ReadToken(CReader& reader, int /*key*/)
{
	// The key must be taken before ReadObject, which moves the reader on into the law's block.
	// With three laws in the first group, the second group's first law gets index 4.
	auto* law = new CLaw(this, reader.GetKey().GetString(), g_NextLawIndex++);
	m_Laws.push_back(law);
	reader.ReadObject(*law);
}

CNullLawGroup::CNullLawGroup() : CLawGroup(CString("noLawgroup"), 0)
{
}

CNullLawGroup& GetNullLawGroup()
{
	static CNullLawGroup group;
	return group;
}

// A null pointer is replaced by the null group, so GetGroup can be dereferenced without a check,
// as Load does when it logs.
CLaw::CLaw(CLawGroup* group, const CString& key, int index)
    : m_KeywordId(GetOrAddKeywordId(key)), m_Key(key), m_Index(index), m_Group(group != nullptr ? group : &GetNullLawGroup())
{
}

CLaw::~CLaw() = default;

void CLaw::ReadToken(CReader& reader, int key)
{
	if (key == ::GetOrAddKeywordId("cost"))
		reader.ReadFixedPoint(m_Cost);
	else if (key == ::GetOrAddKeywordId("allow"))
		ReadPoliticsScript(reader, *m_pAllow);
	else
		CModifier::ReadToken(reader, key);
}

CString CLaw::GetDisplayName() const
{
	return Localise(m_Key);
}

CString CLaw::GetCountryName(const CString& tag) const
{
	const CString key = m_Key + "_" + tag;
	// Getting the key itself back counts as having no text: war_economy_ABC without a text shows
	// the law's display name.
	const CString text = Localise(key);
	return text == key ? GetDisplayName() : text;
}

CString CLaw::GetDescriptionText() const
{
	return Localise(m_Key + "_desc");
}

bool CLaw::ValidFor(const CCountryTag& tag) const
{
	return HoldsForCountry(*m_pAllow, tag);
}

CNullLaw::CNullLaw() : CLaw(&GetNullLawGroup(), CString("noLaw"), 0)
{
}

CNullLaw& CNullLaw::GetInstance()
{
	static CNullLaw law;
	return law;
}

CLawDataBase::CLawDataBase()
{
	// Creating the null entries here completes them before the database itself, so they are
	// destroyed after it and the destructor's Clear can still use them.
	Clear();
}

CLawDataBase::~CLawDataBase()
{
	Clear();
}

CLawDataBase& CLawDataBase::GetInstance()
{
	static CLawDataBase database;
	return database;
}

void CLawDataBase::Clear()
{
	// Entry 0 is a static object and must not be deleted, so both loops start at 1.
	for (size_t index = 1; index < m_Laws.size(); ++index)
		delete m_Laws[index];
	for (size_t index = 1; index < m_Groups.size(); ++index)
		delete m_Groups[index];
	m_Laws.clear();
	m_Groups.clear();
	m_LawsByKey.clear();
	m_GroupsByKey.clear();
	CNullLaw& nullLaw = CNullLaw::GetInstance();
	m_Laws.push_back(&nullLaw);
	m_LawsByKey[nullLaw.GetKey().GetStdString()] = &nullLaw;
	CNullLawGroup& nullGroup = GetNullLawGroup();
	m_Groups.push_back(&nullGroup);
	m_GroupsByKey[nullGroup.GetKey().GetStdString()] = &nullGroup;
}

void CLawDataBase::Load(CReader& reader)
{
	Clear();
	// Clear leaves the counter alone. After a load of 40 laws it stands at 41, and without this
	// reset the next file's first law would sit at position 1 with index 41.
	g_NextLawIndex = 1;
	int nextGroupIndex = 1;
	while (reader.ReadNext())
	{
		auto* group = new CLawGroup(reader.GetKey().GetString(), nextGroupIndex++);
		reader.ReadObject(*group);
		m_Groups.push_back(group);
		// A key given twice: lookups by key find the later definition, as the file reads.
		m_GroupsByKey[group->GetKey().GetStdString()] = group;
		for (CLaw* law : group->GetLaws())
		{
			m_LawsByKey[law->GetKey().GetStdString()] = law;
			m_Laws.push_back(law);
		}
	}
	for (size_t index = 0; index < m_Laws.size(); ++index)
	{
		const CLaw& law = *m_Laws[index];
		LOG_STREAM(LOG_SETUP) << "Law #" << static_cast<int>(index) << " tag = " << law.GetKey() << " name = " << law.GetDisplayName()
		                      << " group = " << law.GetGroup()->GetName() << "\n";
	}
}

CLaw* CLawDataBase::FindLaw(const CString& key) const
{
	const auto found = m_LawsByKey.find(key.GetStdString());
	return found == m_LawsByKey.end() ? nullptr : found->second;
}

CLawGroup* CLawDataBase::FindLawGroup(const CString& key) const
{
	const auto found = m_GroupsByKey.find(key.GetStdString());
	return found == m_GroupsByKey.end() ? nullptr : found->second;
}

CLaw* CLawDataBase::GetLaw(int index) const
{
	return index >= 0 && index < GetNumberOfLaws() ? m_Laws[static_cast<size_t>(index)] : nullptr;
}

CLawGroup* CLawDataBase::GetLawGroup(int index) const
{
	return index >= 0 && index < GetNumberOfLawGroups() ? m_Groups[static_cast<size_t>(index)] : nullptr;
}
