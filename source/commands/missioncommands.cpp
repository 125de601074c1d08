/*
 * Carries a country's decision to give up its active mission between machines as text, and applies
 * it. Write and ReadToken move the country's tag, IsValid checks the mission and the sender, and
 * Execute tells the local player before it cancels. The registered prototype has an empty tag,
 * which ReadToken fills in.
 */
#include "commands/missioncommands.h"

#include "commands/unitcommands.h"
#include "country/country.h"
#include "country/countryenvironment.h"
#include "country/countrymessages.h"
#include "effects/activemission.h"
#include "files/keywords.h"
#include "files/reader.h"
#include "files/writer.h"
#include "messages/messagetext.h"

CCancelMissionCommand::CCancelMissionCommand() : TCommand()
{
}

CCancelMissionCommand::CCancelMissionCommand(const CCountryTag& country)
	: TCommand(), m_Country(country)
{
}

void CCancelMissionCommand::Write(CWriter& writer) const
{
	CCommand::Write(writer);
	writer.WriteString(KW_country, CString(m_Country.GetTag()));
}

void CCancelMissionCommand::ReadToken(CReader& reader, int key)
{
	if (reader.IsKey(key, "country"))
	{
		CString text;
		if (reader.ReadString(text))
			m_Country = CCountryDataBase::GetInstance().FindTag(text);
	}
	else
		CCommand::ReadToken(reader, key);
}

bool CCancelMissionCommand::IsValid() const
{
	// The tag is tested before GetCountry, and a null country makes the command invalid, so an
	// unknown tag text ends in a refusal.
	const CCountry* country = m_Country.IsNull() ? nullptr : m_Country.GetCountry();
	return country != nullptr && country->GetActiveMission().IsActive() && IsSentFor(*this, m_Country);
}

void CCancelMissionCommand::Execute()
{
	// Repeats the country and mission tests but not the sender's: a second cancel that runs after
	// the first finds no active mission and does nothing.
	CCountry* country = m_Country.IsNull() ? nullptr : m_Country.GetCountry();
	if (country == nullptr || !country->GetActiveMission().IsActive())
		return;
	// Told before the mission goes, so that the message names it.
	if (GetCountryEnvironment().GetLocalPlayerTag() == m_Country)
	{
		const CActiveMission& mission = country->GetActiveMission();
		CMessageTokens values;
		values.push_back({CString("COUNTRY"), CString(m_Country.GetTag())});
		values.push_back({CString("MISSION"), mission.GetTitle()});
		values.push_back({CString("DESC"), mission.GetDescription()});
		CCountryMessages& messages = GetCountryMessages();
		messages.PostMessage(CMessage(messages.GetMessageType(CString("MISSIONCANCELUS")), values, m_Country, 0, CCountryTag()));
	}
	country->CancelMission();
}

void RegisterMissionCommandPrototypes()
{
	RegisterCommandPrototype(new CCancelMissionCommand());
}
