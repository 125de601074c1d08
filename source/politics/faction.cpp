#include "politics/faction.h"

#include "country/country.h"
#include "files/lexer.h"
#include "files/reader.h"
#include "files/token.h"

#include <algorithm>
#include <cstdint>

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

CFaction::SDriftComponents CFaction::GetDriftComponents(const CCountry& country) const
{
	const int index = country.GetTag().GetIndex();
	return index >= 0 && static_cast<size_t>(index) < m_Drift.size() ? m_Drift[static_cast<size_t>(index)] : SDriftComponents();
}

void CFaction::SetDriftComponents(int countryIndex, const SDriftComponents& components)
{
	if (countryIndex < 0)
		return;
	if (m_Drift.size() <= static_cast<size_t>(countryIndex))
		m_Drift.resize(static_cast<size_t>(countryIndex) + 1);
	m_Drift[static_cast<size_t>(countryIndex)] = components;
}

namespace
{
CFixedPoint AlignmentValue(const CCountry& country, const char* key)
{
	const COpaqueBlock::SToken* value = country.GetAlignment().FindNamedValue(CString(key));
	if (value == nullptr)
		return CFixedPoint();
	CToken token;
	token.Set(value->m_Id, value->m_Text);
	return token.GetFixedPoint();
}

int64_t IntegerSquareRoot(int64_t value)
{
	if (value <= 0)
		return 0;
	int64_t root = 0;
	int64_t bit = int64_t(1) << 62;
	while (bit > value)
		bit >>= 2;
	while (bit != 0)
	{
		if (value >= root + bit)
		{
			value -= root + bit;
			root = (root >> 1) + bit;
		}
		else
			root >>= 1;
		bit >>= 2;
	}
	return root;
}
}  // namespace

int CFaction::GetAlignmentDistance(const CCountry& country) const
{
	const int64_t dx = static_cast<int64_t>(m_X.GetRaw()) - AlignmentValue(country, "x").GetRaw();
	const int64_t dy = static_cast<int64_t>(m_Y.GetRaw()) - AlignmentValue(country, "y").GetRaw();
	const int64_t squares = dx * dx / 1000 + dy * dy / 1000;
	return static_cast<int>(IntegerSquareRoot(squares / 1000));
}

CFaction::SDriftVector CFaction::GetDriftVector(const CCountry& country)
{
	return SDriftVector{AlignmentValue(country, "drift_x"), AlignmentValue(country, "drift_y")};
}

void CFactionList::Load(CReader& reader)
{
	while (reader.ReadNext())
	{
		CFaction* faction = FindOrAdd(reader.GetKey().GetString());
		if (!reader.GetValue().Is(TOKEN_OPEN_BRACE) || !reader.EnterBlock())
			continue;
		while (reader.ReadNextInBlock())
		{
			if (reader.IsKey(reader.GetKey().GetId(), "influence"))
			{
				CString name;
				if (reader.ReadString(name))
					faction->SetInfluenceModifierName(name);
			}
			reader.SkipBlock();
		}
	}
}
