#include "politics/faction.h"

#include <algorithm>

namespace
{
class CNullFaction : public CFaction
{
public:
	CNullFaction() : CFaction(CString()) {}
	bool IsValid() const override { return false; }
};
}  // namespace

CFaction& GetNullFaction()
{
	static CNullFaction faction;
	return faction;
}

bool CFaction::HasMember(const CCountryTag& country) const
{
	return std::find(m_Members.begin(), m_Members.end(), country) != m_Members.end();
}

void CFaction::AddMember(const CCountryTag& country)
{
	if (IsValid() && !country.IsNull() && !HasMember(country))
		m_Members.push_back(country);
}

void CFaction::RemoveMember(const CCountryTag& country)
{
	std::erase(m_Members, country);
}

CFactionList& CFactionList::GetInstance()
{
	static CFactionList list;
	return list;
}

CFaction* CFactionList::FindOrAdd(const CString& key)
{
	if (key.IsEmpty())
		return &GetNullFaction();
	CFaction* found = Find(key);
	if (found->IsValid())
		return found;
	m_Factions.push_back(std::make_unique<CFaction>(key));
	return m_Factions.back().get();
}

CFaction* CFactionList::Find(const CString& key) const
{
	for (const std::unique_ptr<CFaction>& faction : m_Factions)
		if (faction->GetName().GetStdString() == key.GetStdString())
			return faction.get();
	return &GetNullFaction();
}

CFaction* CFactionList::GetFaction(int index) const
{
	if (index < 0 || index >= GetCount())
		return nullptr;
	return m_Factions[static_cast<size_t>(index)].get();
}

void CFactionList::KeepStartingMembers()
{
	for (const std::unique_ptr<CFaction>& faction : m_Factions)
		faction->KeepStartingMembers();
}

void CFactionList::RestoreStartingMembers()
{
	for (const std::unique_ptr<CFaction>& faction : m_Factions)
		faction->RestoreStartingMembers();
}
