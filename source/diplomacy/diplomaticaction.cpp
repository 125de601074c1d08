/*
 * Holds the state a diplomatic action has in common with others, saves and reads it, and makes new
 * actions from keyword ids. CreateDiplomaticAction asks the installed factory, whose default form
 * tests the id with IsActionKeyword, and turns a null answer into the shared null action. That
 * object is a static one, so a caller gives an action up through DeleteDiplomaticAction, which
 * leaves it alone. Write and ReadToken are counterparts: the six keys that one puts out are those
 * the other takes.
 */
#include "diplomacy/diplomaticaction.h"

#include "core/installed.h"
#include "defs/settings.h"
#include "diplomacy/diplomacyenvironment.h"
#include "files/keywords.h"
#include "files/reader.h"
#include "files/token.h"
#include "files/writer.h"
#include "net/command.h"
#include "text/localisedtext.h"

#include <iterator>

namespace
{
// The kinds of the factory's table, in the table's order. "limited_war" makes a
// declaration of war (value 0), so it is listed apart.
const char* const ACTION_KEYWORDS[] = {
	"declarewar", "allianceaction", "guaranteeaction", "milaccess", "offermilaccess", "callaction",
	"influence", "nap", "influence_leaders", "embargo_action", "faction_action", "trade_action",
	"send_expedition", "licence_technology", "debtaction_action", "peace_action", "share_technology",
};
const char* const LIMITED_WAR_KEYWORD = "limited_war";

}  // namespace

CDiplomaticAction::CDiplomaticAction(int keyword) : m_Keyword(keyword)
{
}

CDiplomaticAction::CDiplomaticAction(int keyword, const CCountryTag& actor, const CCountryTag& recipient,
                                     const CKyvDate& date)
	: m_Keyword(keyword)
{
	// The setters are virtual, yet during construction the versions of this class run: a kind's
	// own SetActor or SetTarget is not reached from here.
	SetActor(actor);
	SetTarget(recipient);
	SetDate(date);
	SetLastCommandDate(date);
}

// The keyword keeps its default 0, an id that IsActionKeyword refuses, so the null action never
// passes for a kind of the table.
CDiplomaticAction::CDiplomaticAction(SNullTag)
{
}

CDiplomaticAction::~CDiplomaticAction() = default;

CKyvDate CDiplomaticAction::Today()
{
	return GetDiplomacyEnvironment().GetCurrentDate();
}

std::unique_ptr<CDiplomaticAction> CDiplomaticAction::Clone() const
{
	return std::make_unique<CDiplomaticAction>(*this);
}

bool CDiplomaticAction::IsSelectable() const
{
	// Two empty tags compare equal too, so an action without parties cannot be chosen.
	return m_Actor.GetIndex() != m_Target.GetIndex();
}

CString CDiplomaticAction::GetTitle() const
{
	// The stem comes from the kind's override: "WAR" gives the text key "WARTITLE".
	CString key = GetCommandKey();
	key += "TITLE";
	return CLocalisedText(key).Format(CSettings::GetTextSettings());
}

bool CDiplomaticAction::Answers(const CDiplomaticAction& proposal) const
{
	// The last command date is left out of the comparison, because it is stamped anew for each
	// command and so may differ between a proposal and its answer. The state of this action is not
	// looked at either; only the other one must still be a proposal.
	return proposal.GetType() == PROPOSE && GetActionType() == proposal.GetActionType() &&
	       m_Actor.GetIndex() == proposal.m_Actor.GetIndex() && m_Target.GetIndex() == proposal.m_Target.GetIndex() &&
	       m_Date == proposal.m_Date;
}

bool CDiplomaticAction::IsActionKeyword(int keyword)
{
	// In the table of kept ids 0 stands for "not found yet", so it must not be searched for as a
	// keyword.
	if (keyword <= 0)
		return false;
	// The ids of the texts that are built-in keywords never change: they are kept once
	// found. A text that is no built-in keyword is asked for each time, in the list's
	// order, so that a run-time keyword is added when and as it always was (run-time ids
	// go in first-met order and are reset between games).
	static int builtInIds[std::size(ACTION_KEYWORDS)] = {};
	for (size_t at = 0; at < std::size(ACTION_KEYWORDS); ++at)
	{
		// The search stops at the first match: the id of "nap" (place 7) is answered without
		// asking for the nine texts after it.
		int id = builtInIds[at];
		if (id == 0)
		{
			id = GetOrAddKeywordId(ACTION_KEYWORDS[at]);
			// Only ids below the run-time range are kept. A run-time id kept here would go on
			// matching after a reset had given that number to another text.
			if (id > 0 && id < FIRST_RUN_TIME_KEYWORD_ID)
				builtInIds[at] = id;
		}
		if (id == keyword)
			return true;
	}
	return false;
}

void CDiplomaticAction::Write(CWriter& writer) const
{
	writer.WriteInt(KW_type, m_Type);
	writer.WriteString(KW_actor, CString(m_Actor.GetTag()));
	writer.WriteString(KW_recipient, CString(m_Target.GetTag()));
	writer.WriteString(KW_date, m_Date.ToString());
	// Only zero or not zero survives saving: a value of 5 is written as yes and comes back as 1.
	writer.WriteBool(KW_value, m_Value != 0);
	writer.WriteString(KW_last_command_date, m_LastCommandDate.ToString());
}

CCountryTag CDiplomaticAction::ReadTag(CReader& reader)
{
	CString text;
	if (!reader.ReadString(text))
		return CCountryTag();
	return FindCountryTag(text);
}

void CDiplomaticAction::ReadToken(CReader& reader, int key)
{
	switch (key)
	{
	case KW_type: reader.ReadInt(m_Type); break;
	case KW_actor: m_Actor = ReadTag(reader); break;
	case KW_recipient: m_Target = ReadTag(reader); break;
	case KW_date:
	case KW_last_command_date:
	{
		// If no string can be read, the date keeps the value it had.
		CString text;
		if (reader.ReadString(text))
			(key == KW_date ? m_Date : m_LastCommandDate) = CKyvDate(text);
		break;
	}
	case KW_value:
	{
		// yes / no; older saves and commands wrote 1 / 0.
		const CToken& token = reader.GetValue();
		// The first character decides between the two forms. An empty token gives a zero byte and
		// so takes the yes / no branch.
		const char first = token.GetLength() > 0 ? token.GetBytes()[0] : '\0';
		if (first == '-' || (first >= '0' && first <= '9'))
		{
			int number = 1;
			reader.ReadInt(number);
			// Every number but 0 counts as yes: "-2" is stored as 1, "0" as 0.
			m_Value = number != 0 ? 1 : 0;
		}
		else
		{
			bool value = true;
			reader.ReadBool(value);
			m_Value = value ? 1 : 0;
		}
		break;
	}
	default: CPersistent::ReadToken(reader, key);
	}
}

void CDiplomaticAction::SetActor(const CCountryTag& actor)
{
	m_Actor = actor;
}

void CDiplomaticAction::SetTarget(const CCountryTag& target)
{
	m_Target = target;
}

void CDiplomaticAction::SetValue(int value)
{
	m_Value = value;
}

void CDiplomaticAction::SetType(int type)
{
	m_Type = type;
}

void CDiplomaticAction::SetDate(const CKyvDate& date)
{
	m_Date = date;
}

void CDiplomaticAction::SetLastCommandDate(const CKyvDate& date)
{
	m_LastCommandDate = date;
}

CNullDiplomaticAction& CNullDiplomaticAction::GetInstance()
{
	// Made on the first call and kept at one address until exit, which is what lets
	// IsNullDiplomaticAction recognise it by comparing pointers.
	static CNullDiplomaticAction instance;
	return instance;
}

CDiplomaticAction* CDiplomaticActionFactory::Create(int keyword) const
{
	return CDiplomaticAction::IsActionKeyword(keyword) ? new CDiplomaticAction(keyword) : nullptr;
}

std::unique_ptr<CCommand> CDiplomaticActionFactory::CreateCommand(const CDiplomaticAction& action) const
{
	(void)action;
	return nullptr;
}

CDiplomaticActionFactory& GetDiplomaticActionFactory()
{
	return TInstalled<CDiplomaticActionFactory>::Get();
}

void SetDiplomaticActionFactory(CDiplomaticActionFactory* factory)
{
	TInstalled<CDiplomaticActionFactory>::Set(factory);
}

int GetLimitedWarKeyword()
{
	return GetOrAddKeywordId(LIMITED_WAR_KEYWORD);
}

CDiplomaticAction* CreateDiplomaticAction(int keyword)
{
	// The factory answers null for an id it does not know; callers of this function get the shared
	// null action in its place and need no null check.
	CDiplomaticAction* action = GetDiplomaticActionFactory().Create(keyword);
	return action != nullptr ? action : &CNullDiplomaticAction::GetInstance();
}

bool IsNullDiplomaticAction(const CDiplomaticAction* action)
{
	return action == nullptr || action == &CNullDiplomaticAction::GetInstance();
}

void DeleteDiplomaticAction(CDiplomaticAction* action)
{
	if (!IsNullDiplomaticAction(action))
		delete action;
}
