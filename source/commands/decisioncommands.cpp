#include "commands/decisioncommands.h"

#include "history/countryhistory.h"

#include "commands/unitcommands.h"
#include "core/random.h"
#include "country/country.h"
#include "country/countrymessages.h"
#include "effects/decision.h"
#include "files/keywords.h"
#include "files/reader.h"
#include "files/writer.h"
#include "gamestate/currentgamestate.h"
#include "log/logstream.h"
#include "messages/message.h"

CExecuteDecisionCommand::CExecuteDecisionCommand() : CCommand(GetTypeId(), false, 0, 0), m_Scope(0)
{
}

CExecuteDecisionCommand::CExecuteDecisionCommand(const CEventScope& scope, const CString& decision)
	: CCommand(GetTypeId(), false, 0, 0), m_Scope(scope), m_Decision(decision)
{
	m_Scope._pThis = &m_Scope;
}

CExecuteDecisionCommand::CExecuteDecisionCommand(const CExecuteDecisionCommand& other)
	: CCommand(other), m_Scope(other.m_Scope), m_Decision(other.m_Decision)
{
	m_Scope._pThis = &m_Scope;
}

int CExecuteDecisionCommand::GetTypeId()
{
	return KW_execute_decision_command;
}

void CExecuteDecisionCommand::Write(CWriter& writer) const
{
	writer.WriteString(KW_decision, m_Decision);
	writer.WriteKeyedObject(KW_scope, m_Scope);
	CCommand::Write(writer);
}

void CExecuteDecisionCommand::ReadToken(CReader& reader, int key)
{
	switch (key)
	{
	case KW_decision:
		reader.ReadString(m_Decision);
		break;
	case KW_scope:
		reader.ReadObject(m_Scope);
		m_Scope._pThis = &m_Scope;
		break;
	default:
		CCommand::ReadToken(reader, key);
		break;
	}
}

const CDecision* CExecuteDecisionCommand::FindLegalDecision() const
{
	const CDecision* decision = GetDecisionDataBase()->Find(m_Decision);
	if (decision == nullptr)
		return nullptr;
	CEventScope scope(m_Scope);
	scope._pThis = &scope;
	scope.ReseedRandom();
	const bool logged = IsRandomLogEnabled();
	if (logged)
		LOG_STREAM(LOG_RANDOM) << m_Scope._Country.GetTag() << " Checking decision - #" << m_Decision << "\n";
	if (!decision->IsPotential(scope))
	{
		if (logged)
			LOG_STREAM(LOG_RANDOM) << " Failed Potential \n" << decision->GetPotential().GetToolTipText(scope);
		return nullptr;
	}
	if (!decision->IsAllowed(scope))
	{
		if (logged)
			LOG_STREAM(LOG_RANDOM) << " Failed Allowed \n" << decision->GetAllow().GetToolTipText(scope);
		return nullptr;
	}
	return decision;
}

bool CExecuteDecisionCommand::IsValid() const
{
	if (FindLegalDecision() == nullptr)
		return false;
	// Only the host or the machine that plays the country takes its decisions.
	return IsSentFor(*this, m_Scope._Country);
}

void CExecuteDecisionCommand::Execute()
{
	// Checked again where it runs: the state may have changed since it was sent.
	const CDecision* decision = FindLegalDecision();
	if (decision == nullptr)
		return;
	m_Scope.ReseedRandom();
	decision->Execute(m_Scope);

	CCountry* country = m_Scope._Country.GetCountry();
	const CCurrentGameState* state = CCurrentGameState::GetInstance();
	if (country != nullptr && !m_Scope._Country.IsNull() && state != nullptr)
	{
		auto* entry = new CCountryDecisionChange(country);
		entry->SetDecision(m_Decision);
		country->GetHistory().Record(entry, state->GetCurrentDate());
	}

	const bool ours = state != nullptr && !m_Scope._Country.IsNull() && state->GetPlayerTag() == m_Scope._Country;
	const bool province = m_Scope._nProvince != 0;
	const char* typeName = province ? (ours ? "PROVDECISIONUS" : "PROVDECISIONOTHER") : (ours ? "DECISIONUS" : "DECISIONOTHER");
	CCountryMessages& messages = GetCountryMessages();
	CMessageType* type = messages.GetMessageType(CString(typeName));
	if (!messages.IsSeen(*type))
		return;
	CMessageTokens values;
	values.push_back({CString("COUNTRY"), m_Scope._Country.GetName()});
	values.push_back({CString("EVENT"), decision->GetTitle(m_Scope)});
	values.push_back({CString("DESC"), decision->GetDescription(m_Scope)});
	messages.PostMessage(CMessage(type, values, m_Scope._Country, m_Scope._nProvince, CCountryTag()));
}

CCommand* CExecuteDecisionCommand::Clone(const CString& issuer) const
{
	(void)issuer;
	return new CExecuteDecisionCommand(*this);
}

void RegisterDecisionCommandPrototypes()
{
	RegisterCommandPrototype(new CExecuteDecisionCommand());
}
