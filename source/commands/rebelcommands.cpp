/*
 * Carries a country's acceptance of rebel demands as an event scope and, when executed, announces
 * it, reseeds the scope's random state and stamps the country. The scope holds a pointer to
 * itself, so every path that fills it, by copying or reading, must aim that pointer at this
 * command's own member again.
 */
#include "commands/rebelcommands.h"

#include "country/country.h"
#include "country/countrymessages.h"
#include "files/keywords.h"
#include "files/reader.h"
#include "files/writer.h"
#include "gamestate/currentgamestate.h"
#include "messages/message.h"
#include "rebels/rebelfaction.h"

CExecuteRebelAcceptanceCommand::CExecuteRebelAcceptanceCommand() : TCommand(), m_Scope(0)
{
}

CExecuteRebelAcceptanceCommand::CExecuteRebelAcceptanceCommand(const CEventScope& scope)
	: TCommand(), m_Scope(scope)
{
	// Without this the pointer could still name the caller's scope, which need not live as long as
	// the command.
	m_Scope._pThis = &m_Scope;
}

CExecuteRebelAcceptanceCommand::CExecuteRebelAcceptanceCommand(const CExecuteRebelAcceptanceCommand& other)
	: TCommand(other), m_Scope(other.m_Scope)
{
	m_Scope._pThis = &m_Scope;
}

void CExecuteRebelAcceptanceCommand::Write(CWriter& writer) const
{
	CCommand::Write(writer);
	writer.WriteKeyedObject(GetOrAddKeywordId("scope"), m_Scope);
}

void CExecuteRebelAcceptanceCommand::ReadToken(CReader& reader, int key)
{
	if (reader.IsKey(key, "scope"))
	{
		reader.ReadObject(m_Scope);
		// Reading may have overwritten the pointer, so it is set again.
		m_Scope._pThis = &m_Scope;
	}
	else
		CCommand::ReadToken(reader, key);
}

CRebelFaction* CExecuteRebelAcceptanceCommand::FindFaction() const
{
	if (m_Scope._RebelFaction.IsNull())
		return nullptr;
	// The identity came from outside: only an object that is a rebel faction counts.
	return dynamic_cast<CRebelFaction*>(FindObjectById(m_Scope._RebelFaction));
}

bool CExecuteRebelAcceptanceCommand::IsValid() const
{
	return !m_Scope._Country.IsNull() && FindFaction() != nullptr && IsSentFor(*this, m_Scope._Country);
}

void CExecuteRebelAcceptanceCommand::Execute()
{
	const CRebelFaction* faction = FindFaction();
	if (faction == nullptr)
		return;
	CMessageTokens values;
	if (!m_Scope._Country.IsNull())
		values.push_back({CString("COUNTRY"), CString(m_Scope._Country.GetTag())});
	values.push_back({CString("REBELS"), faction->GetName()});

	// The first form on the machine whose player plays the country, the other elsewhere.
	const CCurrentGameState* state = CCurrentGameState::GetInstance();
	// Without a game state or a country this is false, so the "OTHER" form is chosen.
	const bool ours = state != nullptr && !m_Scope._Country.IsNull() && state->GetPlayerTag() == m_Scope._Country;
	CCountryMessages& messages = GetCountryMessages();
	CMessageType* type = messages.GetMessageType(CString(ours ? "REBELACCEPTANCEUS" : "REBELACCEPTANCEOTHER"));
	if (type != nullptr && messages.IsSeen(*type))
		messages.PostMessage(CMessage(type, values, m_Scope._Country, 0, CCountryTag()));

	// Runs whether or not a message was posted: showing it depends on the local machine, while the
	// reseeding and the stamp must happen on all of them alike.
	m_Scope.ReseedRandom();
	if (CCountry* country = m_Scope._Country.GetCountry())
		country->SetLastRebelAcceptance();
}

void RegisterRebelCommandPrototypes()
{
	GetOrAddKeywordId("execute_rebel_acceptance_command");
	GetOrAddKeywordId("scope");
	RegisterCommandPrototype(new CExecuteRebelAcceptanceCommand());
}
