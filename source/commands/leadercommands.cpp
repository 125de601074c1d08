#include "commands/leadercommands.h"

#include "commands/unitcommands.h"

#include "country/country.h"
#include "files/keywords.h"
#include "files/reader.h"
#include "files/writer.h"
#include "gamestate/currentgamestate.h"
#include "log/logstream.h"
#include "units/leader.h"

#include <cstdlib>

namespace
{
constexpr int LEADER_TYPE_COUNT = 3;

int Keyword(const char* text)
{
	return GetOrAddKeywordId(text);
}

// The country of the tag's letters; null for letters that name no country.
CCountry* FindCountry(const CString& tag)
{
	const CCountryTag found = CCountryDataBase::GetInstance().FindTag(tag);
	return found.IsNull() ? nullptr : found.GetCountry();
}

}  // namespace

CCreateLeaderCommand::CCreateLeaderCommand() : CCommand(GetTypeId(), false, 0, 0)
{
}

CCreateLeaderCommand::CCreateLeaderCommand(const CCountryTag& country, int type)
	: CCommand(GetTypeId(), false, 0, 0), m_Country(country.GetTag()), m_LeaderType(type)
{
}

int CCreateLeaderCommand::GetTypeId()
{
	return Keyword("create_leader");
}

void CCreateLeaderCommand::Write(CWriter& writer) const
{
	writer.WriteString(Keyword("country"), m_Country);
	writer.WriteInt(Keyword("type"), m_LeaderType);
	CCommand::Write(writer);
}

void CCreateLeaderCommand::ReadToken(CReader& reader, int key)
{
	if (reader.IsKey(key, "country"))
		reader.ReadString(m_Country);
	else if (reader.IsKey(key, "type"))
	{
		CString text;
		m_LeaderType = reader.ReadString(text) ? static_cast<int>(std::strtol(text.GetStdString().c_str(), nullptr, 10)) : -1;
	}
	else
		CCommand::ReadToken(reader, key);
}

bool CCreateLeaderCommand::IsValid() const
{
	const CCountry* country = FindCountry(m_Country);
	if (country == nullptr || m_LeaderType < 0 || m_LeaderType >= LEADER_TYPE_COUNT)
		return false;
	return IsSentFor(*this, country->GetTag());
}

void CCreateLeaderCommand::Execute()
{
	// The same checks again where it runs: the command may have come from a peer.
	CCountry* country = FindCountry(m_Country);
	if (country == nullptr || m_LeaderType < 0 || m_LeaderType >= LEADER_TYPE_COUNT)
		return;
	auto* leader = new CLeader();
	leader->AssignLeaderId();
	leader->SetCountry(country->GetTag());
	leader->SetRank(1);
	leader->SetType(m_LeaderType);
	leader->SetSkill(1);
	leader->SetMaxSkill(5);
	leader->SetLoyalty(CFixedPoint::FromRaw(1000));
	leader->SetName(CString("Mr Generic"));
	// The country owns every leader it has; the active list takes it by skill and the
	// history records it.
	country->AddToAllLeaders(leader);
	country->AddLeader(leader, true);
	country->Recalculate();
}

CCommand* CCreateLeaderCommand::Clone(const CString& issuer) const
{
	(void)issuer;
	return new CCreateLeaderCommand(*this);
}

void RegisterLeaderCommandPrototypes()
{
	for (const char* text : {"create_leader", "country", "type"})
		Keyword(text);
	RegisterCommandPrototype(new CCreateLeaderCommand());
}
