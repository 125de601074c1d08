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
#include "map/province.h"
#include "messages/message.h"

CExecuteDecisionCommand::CExecuteDecisionCommand() : TCommand(), m_Scope(0)
{
}

CExecuteDecisionCommand::CExecuteDecisionCommand(const CEventScope& scope, const CString& decision)
	: TCommand(), m_Scope(scope), m_Decision(decision)
{
	m_Scope._pThis = &m_Scope;
}

CExecuteDecisionCommand::CExecuteDecisionCommand(const CExecuteDecisionCommand& other)
	: TCommand(other), m_Scope(other.m_Scope), m_Decision(other.m_Decision)
{
	m_Scope._pThis = &m_Scope;
}

void CExecuteDecisionCommand::Write(CWriter& writer) const
{
	CCommand::Write(writer);
	writer.WriteString(KW_decision, m_Decision);
	writer.WriteKeyedObject(KW_scope, m_Scope);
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

const CDecision* CExecuteDecisionCommand::FindDecision() const
{
	// One order for the check and the execution, so a name in both groups runs the
	// decision that was checked.
	return GetDecisionDataBase()->Find(m_Decision);
}

const CDecision* CExecuteDecisionCommand::FindLegalDecision() const
{
	const CDecision* decision = FindDecision();
	if (decision == nullptr)
		return nullptr;
	// A scope from a stream names a province of the map, or none (a game without a
	// province table has nothing such an id could read).
	if (m_Scope._nProvince != 0)
	{
		const CCurrentGameState* state = CCurrentGameState::GetInstance();
		if (m_Scope._nProvince < 0 ||
		    (state != nullptr && state->GetProvinceSlotCount() > 0 && state->GetProvince(m_Scope._nProvince) == nullptr))
			return nullptr;
	}
	CEventScope scope(m_Scope);
	scope._pThis = &scope;
	scope.ReseedRandom();
	const bool logged = IsRandomLogEnabled();
	if (logged)
		LOG_STREAM(LOG_RANDOM) << " Checking decision - #" << m_Decision << " for " << m_Scope._Country.GetTag() << "\n";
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
	// Only the host or the machine that plays the country takes its decisions (a scope
	// of a province alone: the province's owner).
	return IsSentFor(*this, m_Scope.GetThisCountry());
}

const char* CExecuteDecisionCommand::GetMessageTypeName(const CEventScope& scope)
{
	const CCurrentGameState* state = CCurrentGameState::GetInstance();
	const CCountryTag local = state != nullptr ? state->GetPlayerTag() : CCountryTag();
	// By index: an empty scope country is the local player's when there is none.
	const bool ours = scope._Country.GetIndex() == local.GetIndex();
	if (scope._nProvince != 0)
		return ours ? "PROVDECISIONUS" : "PROVDECISIONOTHER";
	return ours ? "DECISIONUS" : "DECISIONOTHER";
}

void AddScriptedMessageValues(const CEventScope& scope, CMessageTokens& values)
{
	// The local player's ministers, whichever country the message is about.
	const CCurrentGameState* state = CCurrentGameState::GetInstance();
	const CCountryTag local = state != nullptr ? state->GetPlayerTag() : CCountryTag();
	if (CCountry* player = local.IsNull() ? nullptr : local.GetCountry())
	{
		const SMessageTokenList& ministers = player->FillMinisterTextValues();
		values.reserve(values.size() + static_cast<size_t>(ministers.GetSize()) + 1);
		for (const auto& [key, value] : ministers)
			values.push_back({key, value});
	}
	const CProvince* province = state != nullptr && scope._nProvince > 0 ? state->GetProvince(scope._nProvince) : nullptr;
	if (!scope._Country.IsNull())
		values.push_back({CString("COUNTRY"), CString(scope._Country.GetTag())});
	else if (province != nullptr && !province->GetOwner().IsNull())
		values.push_back({CString("COUNTRY"), CString(province->GetOwner().GetTag())});
	else if (province != nullptr)
		values.push_back({CString("COUNTRY"), province->GetSelectableName()});
}

void CExecuteDecisionCommand::Execute()
{
	const CDecision* decision = FindDecision();
	if (decision == nullptr)
		return;
	m_Scope._pThis = &m_Scope;
	CCurrentGameState* state = CCurrentGameState::GetInstance();
	CProvince* province = state != nullptr && m_Scope._nProvince > 0 ? state->GetProvince(m_Scope._nProvince) : nullptr;

	// The news first, so that its texts tell the state before the decision.
	CCountryMessages& messages = GetCountryMessages();
	CMessageType* type = messages.GetMessageType(CString(GetMessageTypeName(m_Scope)));
	if (messages.IsSeen(*type))
	{
		CMessageTokens values;
		AddScriptedMessageValues(m_Scope, values);
		values.push_back({CString("EVENT"), decision->GetTitle(m_Scope)});
		values.push_back({CString("DESC"), decision->GetDescription(m_Scope)});
		if (province != nullptr)
			values.push_back({CString("PROVINCENAME"), province->GetSelectableName()});
		messages.PostMessage(CMessage(type, values, m_Scope.GetThisCountry(), 0, CCountryTag()));
	}

	m_Scope.ReseedRandom();
	decision->Execute(m_Scope);

	CCountry* country = m_Scope._Country.IsNull() ? nullptr : m_Scope._Country.GetCountry();
	if (country != nullptr)
		country->Recalculate();
	if (province != nullptr)
		province->RecalculateModifiers();
	if (country != nullptr)
	{
		country->AddGameCount(GAME_DECISIONS);
		if (GetDecisionDataBase()->FindPolitical(m_Decision) == decision)
			country->AddGameCount(GAME_POLITICAL_DECISIONS);
	}
	if (country != nullptr && state != nullptr)
	{
		auto* entry = new CCountryDecisionChange(country);
		entry->SetDecision(m_Decision);
		country->GetHistory().Record(entry, state->GetCurrentDate());
	}
}

void RegisterDecisionCommandPrototypes()
{
	RegisterCommandPrototype(new CExecuteDecisionCommand());
}
