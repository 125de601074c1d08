#include "diplomacy/war.h"

#include "country/country.h"
#include "diplomacy/diplomacystatus.h"
#include "defs/settings.h"
#include "log/logstream.h"
#include "text/localisedtext.h"

#include <algorithm>
#include <string>

namespace
{
bool Holds(const std::vector<CCountryTag>& tags, const CCountryTag& tag)
{
	return std::find(tags.begin(), tags.end(), tag) != tags.end();
}

CDiplomacyStatus* RelationOf(const CCountryTag& from, const CCountryTag& to)
{
	const CCountry* country = from.GetCountry();
	return country != nullptr ? country->GetRelation(to.GetIndex()) : nullptr;
}
}  // namespace

CWar::CWar(const CCountryTag& attacker, const CCountryTag& defender, const CKyvDate& start, bool limited)
	: m_Start(start), m_Limited(limited)
{
	// The first two parties are linked without telling the countries: a war object is
	// also made again for a war that the relations already hold (a new game's start and a
	// load); whoever starts a war in play updates the parties' war status.
	if (!attacker.IsNull())
		m_Attackers.push_back(attacker);
	if (!defender.IsNull() && !(defender == attacker))
	{
		m_Defenders.push_back(defender);
		LinkAgainst(defender, m_Attackers, true);
	}
}

bool CWar::IsAttacker(const CCountryTag& tag) const
{
	return Holds(m_Attackers, tag);
}

bool CWar::IsDefender(const CCountryTag& tag) const
{
	return Holds(m_Defenders, tag);
}

void CWar::LinkAgainst(const CCountryTag& tag, const std::vector<CCountryTag>& others, bool link)
{
	for (const CCountryTag& other : others)
	{
		if (CDiplomacyStatus* relation = RelationOf(tag, other))
			relation->SetWar(link ? this : nullptr, m_Limited);
		if (CDiplomacyStatus* relation = RelationOf(other, tag))
			relation->SetWar(link ? this : nullptr, m_Limited);
	}
}

// A party that joins or leaves a war, and the countries of the other side, know at once
// whether they are at war and with whom.
void CWar::UpdateWarStatusOf(const CCountryTag& tag, const std::vector<CCountryTag>& others)
{
	if (CCountry* country = tag.GetCountry())
		country->UpdateWarStatus(false);
	for (const CCountryTag& other : others)
		if (CCountry* country = other.GetCountry())
			country->UpdateWarStatus(false);
}

void CWar::SetAllyCalled(const CCountryTag& tag, bool called)
{
	const auto found = std::find(m_Called.begin(), m_Called.end(), tag.GetIndex());
	if (called && found == m_Called.end() && !tag.IsNull())
		m_Called.push_back(tag.GetIndex());
	else if (!called && found != m_Called.end())
		m_Called.erase(found);
}

bool CWar::IsAllyCalled(const CCountryTag& tag) const
{
	return std::find(m_Called.begin(), m_Called.end(), tag.GetIndex()) != m_Called.end();
}

void CWar::AddAttacker(const CCountryTag& tag, bool, bool)
{
	if (tag.IsNull() || IsMember(tag))
		return;
	m_Attackers.push_back(tag);
	LinkAgainst(tag, m_Defenders, true);
	UpdateWarStatusOf(tag, m_Defenders);
}

void CWar::AddDefender(const CCountryTag& tag, bool, bool)
{
	if (tag.IsNull() || IsMember(tag))
		return;
	m_Defenders.push_back(tag);
	LinkAgainst(tag, m_Attackers, true);
	UpdateWarStatusOf(tag, m_Attackers);
}

void CWar::RemoveAttacker(const CCountryTag& tag, bool)
{
	if (!IsAttacker(tag))
	{
		RemoveDefender(tag);
		return;
	}
	std::erase(m_Attackers, tag);
	LinkAgainst(tag, m_Defenders, false);
	UpdateWarStatusOf(tag, m_Defenders);
}

void CWar::RemoveDefender(const CCountryTag& tag)
{
	if (!IsDefender(tag))
	{
		LOG_STREAM(LOG_ERROR) << "Illegal RemoveDefender: " << tag.GetTag() << "\n";
		return;
	}
	std::erase(m_Defenders, tag);
	LinkAgainst(tag, m_Attackers, false);
	UpdateWarStatusOf(tag, m_Attackers);
}

CWarList& CWarList::GetInstance()
{
	static CWarList list;
	return list;
}

CWar* CWarList::StartWar(const CCountryTag& attacker, const CCountryTag& defender, const CKyvDate& start, bool limited)
{
	m_Wars.push_back(std::make_unique<CWar>(attacker, defender, start, limited));
	m_Active.push_back(m_Wars.back().get());
	return m_Wars.back().get();
}

void CWarList::EndWar(CWar* war)
{
	const auto found = std::find(m_Active.begin(), m_Active.end(), war);
	if (found == m_Active.end())
		return;
	m_Active.erase(found);
	war->SetActive(false);
	m_Previous.push_back(war);
}

CWar* CWarList::FindWarBetween(const CCountryTag& a, const CCountryTag& b) const
{
	for (CWar* war : m_Active)
		if ((war->IsAttacker(a) && war->IsDefender(b)) || (war->IsDefender(a) && war->IsAttacker(b)))
			return war;
	return nullptr;
}

void CWarList::LinkRelations(const std::vector<CCountry*>& countries, const CKyvDate& date)
{
	for (CCountry* country : countries)
	{
		if (country == nullptr || country->GetTag().IsNull())
			continue;
		for (CDiplomacyStatus* relation : country->GetDiplomacy())
		{
			if (relation == nullptr || !relation->HasWar() || relation->GetTarget().IsNull() ||
			    relation->GetTarget() == country->GetTag() || relation->GetTarget().GetCountry() == nullptr)
				continue;
			if (CWar* war = FindWarBetween(country->GetTag(), relation->GetTarget()))
			{
				relation->SetWar(war, war->IsLimited());
				continue;
			}
			StartWar(country->GetTag(), relation->GetTarget(), date, relation->IsLimitedWar());
		}
	}
}

void CWarList::Clear()
{
	// The relations forget the wars (their flags stay as the countries' blocks say).
	for (const std::unique_ptr<CWar>& war : m_Wars)
		for (const std::vector<CCountryTag>* side : {&war->GetAttackers(), &war->GetDefenders()})
			for (const CCountryTag& tag : *side)
				if (const CCountry* country = tag.GetCountry())
					for (CDiplomacyStatus* relation : country->GetDiplomacy())
						if (relation != nullptr && relation->GetWar() == war.get())
							relation->ForgetWar();
	m_Active.clear();
	m_Previous.clear();
	m_Wars.clear();
}

namespace
{
// The ordinal suffix key of n: "TH" for 11, 12 and 13, else by the last digit.
const char* OrdinalSuffix(int n)
{
	const int lastTwo = n % 100;
	if (lastTwo >= 11 && lastTwo <= 13)
		return "TH";
	switch (n % 10)
	{
	case 1:
		return "ST";
	case 2:
		return "ND";
	case 3:
		return "RD";
	default:
		return "TH";
	}
}

bool NameTaken(const CString& name)
{
	const CWarList& wars = CWarList::GetInstance();
	for (const std::vector<CWar*>* list : {&wars.GetActiveWars(), &wars.GetPreviousWars()})
		for (const CWar* war : *list)
			if (war->GetName() == name)
				return true;
	return false;
}
}  // namespace

void CWar::GenerateName(bool normal)
{
	if (m_Attackers.empty() || m_Defenders.empty())
		return;
	const CString key(normal ? "NORMAL_WAR_NAME" : "AGRESSION_WAR_NAME");
	CString previous;
	for (int n = 1;; ++n)
	{
		CLocalisedText text(key);
		text.AddStringArgument(CString("FIRST"), m_Attackers.front().GetName());
		text.AddStringArgument(CString("SECOND"), m_Defenders.front().GetName());
		text.AddStringArgument(CString("TARGET"), CCountryTag().GetName());
		CString order;
		if (n > 1)
			order = CString(std::to_string(n).c_str()) +
			        CLocalisedText(CString(OrdinalSuffix(n))).Format(CSettings::GetTextSettings()) + " ";
		text.AddStringArgument(CString("ORDER"), order);
		const CString name = text.Format(CSettings::GetTextSettings());
		// A text that does not use the order (a missing key) cannot be made unique.
		if (!NameTaken(name) || (n > 1 && name == previous))
		{
			m_Name = name;
			return;
		}
		previous = name;
	}
}

void CWar::SetLimited(bool limited)
{
	m_Limited = limited;
	for (const CCountryTag& attacker : m_Attackers)
		LinkAgainst(attacker, m_Defenders, true);
}

void CWar::RemoveDefender(const CCountryTag& tag, bool record)
{
	(void)record;
	RemoveDefender(tag);
}
