#include "commands/eventcommands.h"

#include "commands/decisioncommands.h"
#include "commands/unitcommands.h"
#include "country/country.h"
#include "effects/eventtext.h"
#include "events/event.h"
#include "events/eventmanager.h"
#include "files/keywords.h"
#include "files/keywordtext.h"
#include "files/reader.h"
#include "files/writer.h"
#include "gamestate/currentgamestate.h"
#include "log/logstream.h"
#include "map/province.h"
#include "messages/message.h"
#include "messages/messagehandler.h"


CSelectEventOptionCommand::CSelectEventOptionCommand() : TCommand(), m_Scope(0)
{
}

CSelectEventOptionCommand::CSelectEventOptionCommand(const CEvent& event, const CEventScope& scope, int option)
	: TCommand(), m_EventNumber(event.GetNumber()), m_Option(option), m_Scope(scope)
{
	m_Scope._pThis = &m_Scope;
}

CSelectEventOptionCommand::CSelectEventOptionCommand(const CSelectEventOptionCommand& other)
	: TCommand(other), m_EventNumber(other.m_EventNumber), m_Option(other.m_Option), m_Scope(other.m_Scope)
{
	m_Scope._pThis = &m_Scope;
}

CSelectEventOptionCommand::~CSelectEventOptionCommand() = default;

void CSelectEventOptionCommand::Write(CWriter& writer) const
{
	CCommand::Write(writer);
	writer.WriteKey(GetOrAddKeywordId("event"));
	writer.WriteIdBlock(CID(CEvent::ID_TYPE, m_EventNumber));
	writer.WriteInt(GetOrAddKeywordId("option"), m_Option);
	writer.WriteKeyedObject(GetOrAddKeywordId("scope"), m_Scope);
}

void CSelectEventOptionCommand::ReadToken(CReader& reader, int key)
{
	if (reader.IsKey(key, "event"))
	{
		CID id;
		m_EventNumber = reader.ReadId(id) && id.GetType() == CEvent::ID_TYPE ? id.GetId() : 0;
	}
	else if (reader.IsKey(key, "option"))
	{
		if (!reader.ReadInt(m_Option))
			m_Option = -1000;  // no option's effects run
	}
	else if (reader.IsKey(key, "scope"))
	{
		reader.ReadObject(m_Scope);
		m_Scope._pThis = &m_Scope;
	}
	else
		CCommand::ReadToken(reader, key);
}

const CEvent* CSelectEventOptionCommand::FindEvent() const
{
	return m_EventNumber != 0 ? CEvent::Find(m_EventNumber) : nullptr;
}

bool CSelectEventOptionCommand::IsValid() const
{
	const CEvent* event = FindEvent();
	// Only an option of the event may be chosen: no index from a stream runs the
	// immediate effect again, nor an option that is not there.
	if (event == nullptr || m_Option < 0 || m_Option >= event->GetOptionCount())
		return false;
	// Only a firing that waits for its answer, answered once, by whoever plays the country
	// it fired for: every machine keeps the same list.
	const CCountryTag country = GetEventManager().FindUnanswered(*event, m_Scope);
	if (country.IsNull())
	{
		LOG_STREAM(LOG_ERROR) << "Command select_event_option refused: event " << m_EventNumber
		                      << " did not fire in that scope, or is answered\n";
		return false;
	}
	return IsSentFor(*this, country);
}

const char* CSelectEventOptionCommand::GetMessageTypeName(const CEvent& event, const CEventScope& scope)
{
	const CCurrentGameState* state = GetCurrentGameState();
	const CCountryTag country = scope._Country;
	// By index: an empty scope country is the local player's when there is none.
	if (state != nullptr && country.GetIndex() == state->GetLocalPlayer().GetTag().GetIndex())
		return "EVENTHAPPENUS";
	if (event.GetOptionCount() > 1)
		return event.IsMajor() ? "MAJOREVENTHAPPENOTHEROPTION" : "EVENTHAPPENOTHEROPTION";
	return event.IsMajor() ? "MAJOREVENTHAPPENOTHER" : "EVENTHAPPENOTHER";
}

void CSelectEventOptionCommand::Execute()
{
	const CEvent* event = FindEvent();
	// The firing is answered now; one that is not waiting (answered already) runs nothing.
	if (event == nullptr || !GetEventManager().TakeUnanswered(*event, m_Scope))
		return;
	m_Scope._pThis = &m_Scope;

	// The news, before the option's effects change anything.
	if (CMessageHandler* handler = GetMessageHandler())
	{
		const CCountryTag none;
		CMessageTokens values;
		AddScriptedMessageValues(m_Scope, values);
		values.push_back({CString("EVENT"), FormatEventText(m_Scope, event->GetTitle(), none)});
		values.push_back({CString("EVENTDESC"), FormatEventText(m_Scope, event->GetDesc(), none)});
		const CString option = m_Option >= 0 && m_Option < event->GetOptionCount()
		                           ? event->GetOptions()[static_cast<size_t>(m_Option)]->GetName()
		                           : CString();
		values.push_back({CString("OPTION"), FormatEventText(m_Scope, option, none)});
		handler->PostMessage(CMessage(handler->GetMessageType(GetMessageTypeName(*event, m_Scope)), values,
		                              m_Scope.GetThisCountry(), 0, none));
	}

	m_Scope.ReseedRandom();
	event->ExecuteOption(m_Scope, m_Option);
}

void RegisterEventCommandPrototypes()
{
	for (const char* text : {"select_event_option", "event", "option", "scope"})
		GetOrAddKeywordId(text);
	RegisterCommandPrototype(new CSelectEventOptionCommand());
}
