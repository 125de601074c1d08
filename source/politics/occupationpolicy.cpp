/*
 * Builds the table of occupation policies from a script file and answers lookups by index and by
 * key. Two containers share the same pointers: the vector owns the policies read from the file and
 * fixes their numbering, while the map only refers to them. The constructor, Load and the
 * destructor all go through Clear, which leaves just the null policy in both, so index 0 is filled
 * before any block is read.
 */
#include "politics/occupationpolicy.h"

#include "defs/playertext.h"
#include "defs/settings.h"
#include "files/keywords.h"
#include "files/reader.h"
#include "text/localisedtext.h"

COccupationPolicy::COccupationPolicy(const CString& key, int index) : m_KeywordId(GetOrAddKeywordId(key)), m_Key(key), m_Index(index)
{
}

COccupationPolicy::~COccupationPolicy() = default;

void COccupationPolicy::ReadToken(CReader& reader, int key)
{
	if (key == ::GetOrAddKeywordId("allow"))
		ReadPoliticsScript(reader, *m_pAllow);
	else
		CModifier::ReadToken(reader, key);
}

CString COccupationPolicy::GetName() const
{
	return PlayerText::Localise(m_Key);
}

CString COccupationPolicy::GetDescriptionText() const
{
	return PlayerText::Localise(m_Key + "_desc");
}

CNullOccupationPolicy::CNullOccupationPolicy() : COccupationPolicy(CString("no_occupation"), 0)
{
}

CNullOccupationPolicy& CNullOccupationPolicy::GetInstance()
{
	static CNullOccupationPolicy policy;
	return policy;
}

COccupationPolicyDataBase::COccupationPolicyDataBase()
{
	Clear();
}

COccupationPolicyDataBase::~COccupationPolicyDataBase()
{
	Clear();
}

COccupationPolicyDataBase& COccupationPolicyDataBase::GetInstance()
{
	static COccupationPolicyDataBase database;
	return database;
}

namespace
{
int s_Generation = 0;
}  // namespace

int COccupationPolicyDataBase::GetGeneration()
{
	return s_Generation;
}

void COccupationPolicyDataBase::Clear()
{
	++s_Generation;
	// Starts at 1 because entry 0 is the static null policy, which must not be deleted. On the
	// constructor's call the vector is still empty.
	for (size_t index = 1; index < m_Policies.size(); ++index)
		delete m_Policies[index];
	m_Policies.clear();
	m_ByKey.clear();
	CNullOccupationPolicy& null = CNullOccupationPolicy::GetInstance();
	m_Policies.push_back(&null);
	m_ByKey[null.GetKey().GetStdString()] = &null;
}

void COccupationPolicyDataBase::Load(CReader& reader)
{
	Clear();
	// The null policy has an entry for every modifier type registered by now.
	CNullOccupationPolicy::GetInstance().EnsureAllTypes();
	while (reader.ReadNext())
	{
		const CString key = reader.GetKey().GetString();
		// GetCount is taken before the push, so it equals the slot the policy lands in: with only
		// the null policy present, the first block gets 1.
		auto* policy = new COccupationPolicy(key, GetCount());
		m_Policies.push_back(policy);
		// A key given twice: lookups by key find the later block, as the file reads.
		m_ByKey[key.GetStdString()] = policy;
		reader.ReadObject(*policy);
	}
}

COccupationPolicy* COccupationPolicyDataBase::FindPolicy(const CString& key) const
{
	const auto found = m_ByKey.find(key.GetStdString());
	return found == m_ByKey.end() ? nullptr : found->second;
}

COccupationPolicy* COccupationPolicyDataBase::GetPolicy(int index) const
{
	if (index < 0 || index >= GetCount())
		return nullptr;
	return m_Policies[static_cast<size_t>(index)];
}
