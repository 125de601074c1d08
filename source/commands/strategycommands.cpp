/*
 * Carries a strategy change from a script through the command stream to the strategy hooks. A
 * factory method fills the fields its kind of change needs, and m_Change then decides what is
 * written, checked and applied. Decisions and sub-units travel as keys and are looked up on the
 * executing machine, in IsValid and again in ApplyTo.
 */
#include "commands/strategycommands.h"

#include "commands/strategyhooks.h"
#include "country/country.h"
#include "effects/decision.h"
#include "files/keywords.h"
#include "files/keywordtext.h"
#include "files/reader.h"
#include "files/writer.h"
#include "technology/subunitdefinitions.h"

namespace
{
CDecision* FindDecision(const CString& key)
{
	// An empty key means no decision, which callers must tell apart from an unknown key, as both
	// return null.
	if (key.IsEmpty())
		return nullptr;
	const CDecisionDataBase* decisions = GetDecisionDataBase();
	return decisions != nullptr ? decisions->Find(key) : nullptr;
}
}  // namespace

CAIStrategyCommand::CAIStrategyCommand() : TCommand(CCountryTag())
{
}

CAIStrategyCommand::CAIStrategyCommand(const CCountryTag& country, int change)
	: TCommand(country), m_Change(change)
{
}

CAIStrategyCommand CAIStrategyCommand::PrepareWar(const CCountryTag& country, const CCountryTag& target, float value,
                                                  const CString& decision, bool limited)
{
	// Fields that belong to other kinds of change keep their defaults; Write does not send them.
	CAIStrategyCommand command(country, CHANGE_PREPARE_WAR);
	command.m_Target = target;
	command.m_Value = value;
	command.m_Decision = decision;
	command.m_Limited = limited;
	return command;
}

CAIStrategyCommand CAIStrategyCommand::CancelWar(const CCountryTag& country, const CCountryTag& target)
{
	CAIStrategyCommand command(country, CHANGE_CANCEL_WAR);
	command.m_Target = target;
	return command;
}

CAIStrategyCommand CAIStrategyCommand::AddSubUnit(const CCountryTag& country, const CString& subUnit, int count)
{
	CAIStrategyCommand command(country, CHANGE_ADD_SUBUNIT);
	command.m_SubUnit = subUnit;
	command.m_Count = count;
	return command;
}

void CAIStrategyCommand::Write(CWriter& writer) const
{
	CCountryCommand::Write(writer);
	writer.WriteInt(GetOrAddKeywordId("which"), m_Change);
	// Each kind sends only its own fields: a sub-unit change has no target, and a cancelled war
	// ends after the target.
	if (m_Change == CHANGE_ADD_SUBUNIT)
	{
		writer.WriteString(GetOrAddKeywordId("sub_unit"), m_SubUnit);
		writer.WriteInt(GetOrAddKeywordId("count"), m_Count);
		return;
	}
	writer.WriteString(GetOrAddKeywordId("target"), CString(m_Target.GetTag()));
	if (m_Change != CHANGE_PREPARE_WAR)
		return;
	writer.WriteFloat(GetOrAddKeywordId("value"), m_Value);
	writer.WriteBool(GetOrAddKeywordId("limited"), m_Limited);
	// Left out when empty; the reader's decision then stays as it was, empty in a new command.
	if (!m_Decision.IsEmpty())
		writer.WriteString(GetOrAddKeywordId("decision"), m_Decision);
}

void CAIStrategyCommand::ReadToken(CReader& reader, int key)
{
	// Any field is accepted whatever the kind, and in any order; IsValid judges the combination
	// once all are read.
	if (reader.IsKey(key, "which"))
		reader.ReadInt(m_Change);
	else if (reader.IsKey(key, "target"))
		m_Target = ReadCountryTag(reader);
	else if (reader.IsKey(key, "value"))
		reader.ReadFloat(m_Value);
	else if (reader.IsKey(key, "limited"))
		reader.ReadBool(m_Limited);
	else if (reader.IsKey(key, "decision"))
		reader.ReadString(m_Decision);
	else if (reader.IsKey(key, "sub_unit"))
		reader.ReadString(m_SubUnit);
	else if (reader.IsKey(key, "count"))
		reader.ReadInt(m_Count);
	else
		CCountryCommand::ReadToken(reader, key);
}

bool CAIStrategyCommand::IsValid() const
{
	if (!IsCountryValid())
		return false;
	switch (m_Change)
	{
	case CHANGE_PREPARE_WAR:
		// Only a named decision has to exist, so a war tied to none passes.
		if (!m_Decision.IsEmpty() && FindDecision(m_Decision) == nullptr)
			return false;
		return FindGameCountry(m_Target) != nullptr;
	case CHANGE_CANCEL_WAR:
		return FindGameCountry(m_Target) != nullptr;
	case CHANGE_ADD_SUBUNIT:
		return CSubUnitDataBase::GetInstance().FindByKey(m_SubUnit) != nullptr;
	default:
		// The kind is read as a plain integer, so 0 or an unknown number from the stream ends
		// here.
		return false;
	}
}

void CAIStrategyCommand::ApplyTo(CCountry& country) const
{
	switch (m_Change)
	{
	case CHANGE_PREPARE_WAR:
		// A null decision reaches the hook when none is named.
		GetStrategyHooks().PrepareWar(country, m_Target, m_Value, FindDecision(m_Decision), m_Limited);
		break;
	case CHANGE_CANCEL_WAR:
		GetStrategyHooks().CancelWar(country, m_Target);
		break;
	case CHANGE_ADD_SUBUNIT:
		// ApplyTo is public and can run without IsValid, so the lookup is checked again before the
		// reference is formed.
		if (const CSubUnitDefinition* subUnit = CSubUnitDataBase::GetInstance().FindByKey(m_SubUnit))
			GetStrategyHooks().AddSubUnit(country, *subUnit, m_Count);
		break;
	default:
		break;
	}
}

void CAIStrategyCommand::Execute()
{
	if (CCountry* country = FindGameCountry(m_Country))
		ApplyTo(*country);
}

void RegisterStrategyCommandPrototypes()
{
	// Gives the words their ids up front, including "country", which the base class handles.
	for (const char* text : {"ai_strategy_command", "which", "target", "value", "limited", "decision", "sub_unit",
	                         "count", "country"})
		GetOrAddKeywordId(text);
	RegisterCommandPrototype(new CAIStrategyCommand());
}
