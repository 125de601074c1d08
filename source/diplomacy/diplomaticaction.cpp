#include "diplomacy/diplomaticaction.h"

#include "country/countryenvironment.h"
#include "diplomacy/allianceaction.h"
#include "diplomacy/callallyaction.h"
#include "diplomacy/declarewaraction.h"
#include "diplomacy/factionaction.h"
#include "diplomacy/influenceallianceleader.h"
#include "diplomacy/influencenation.h"
#include "diplomacy/peaceaction.h"
#include "country/countrytag.h"
#include "defs/settings.h"
#include "diplomacy/diplomaticactioncommand.h"
#include "files/keywords.h"
#include "files/reader.h"
#include "files/token.h"
#include "text/localisedtext.h"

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

const char* const KEY_ACTOR = "actor";
const char* const KEY_TARGET = "recipient";
const char* const KEY_VALUE = "value";
const char* const KEY_TYPE = "type";
const char* const KEY_DATE = "date";
const char* const KEY_LAST_COMMAND_DATE = "last_command_date";
const char* const KEY_CLAIM = "claim";
const char* const KEY_VERSUS = "versus";

CCountryTag ReadTag(const COpaqueBlock::SToken* value)
{
	if (value == nullptr)
		return CCountryTag();
	return CCountryDataBase::GetInstance().FindTag(value->m_Text);
}

const COpaqueBlock::SToken* FindKey(const COpaqueBlock& block, const char* key)
{
	const COpaqueBlock::SToken* value = block.FindValue(GetKeywordId(key));
	return value != nullptr ? value : block.FindNamedValue(CString(key));
}
}  // namespace

CDiplomaticAction::CDiplomaticAction(int keyword) : m_Keyword(keyword)
{
	SetTagStatement(KEY_ACTOR, m_Actor);
	SetTagStatement(KEY_TARGET, m_Target);
	SetIntStatement(KEY_VALUE, m_Value);
	SetIntStatement(KEY_TYPE, m_Type);
	SetDateStatement(KEY_DATE, m_Date);
	SetDateStatement(KEY_LAST_COMMAND_DATE, m_LastCommandDate);
}

CDiplomaticAction::CDiplomaticAction(SNullTag)
{
}

CDiplomaticAction::~CDiplomaticAction() = default;

CDiplomaticAction* CDiplomaticAction::Clone() const
{
	return new CDiplomaticAction(*this);
}

bool CDiplomaticAction::IsSelectable() const
{
	return m_Actor.GetIndex() != m_Target.GetIndex();
}

CString CDiplomaticAction::GetTitle() const
{
	CString key = GetCommandKey();
	key += "TITLE";
	return CLocalisedText(key).Format(CSettings::GetTextSettings());
}

bool CDiplomaticAction::Answers(const CDiplomaticAction& proposal) const
{
	return proposal.GetType() == PROPOSE && GetActionType() == proposal.GetActionType() &&
	       m_Actor.GetIndex() == proposal.m_Actor.GetIndex() && m_Target.GetIndex() == proposal.m_Target.GetIndex() &&
	       m_Date == proposal.m_Date;
}

CDiplomaticActionCommand* CDiplomaticAction::CreateCommand()
{
	SetLastCommandDate(GetCountryEnvironment().GetCurrentDate());
	return new CDiplomaticActionCommand(*this);
}

bool CDiplomaticAction::IsActionKeyword(int keyword)
{
	if (keyword <= 0)
		return false;
	for (const char* text : ACTION_KEYWORDS)
		if (GetKeywordId(text) == keyword)
			return true;
	return false;
}

void CDiplomaticAction::ReadBlock(CReader& reader)
{
	COpaqueBlock::ReadBlock(reader);
	ReadFields();
}

void CDiplomaticAction::ReadFields()
{
	m_Actor = ReadTag(FindKey(*this, KEY_ACTOR));
	m_Target = ReadTag(FindKey(*this, KEY_TARGET));
	m_Versus = ReadTag(FindKey(*this, KEY_VERSUS));
	CToken token;
	auto readInt = [&](const char* key, int fallback) {
		const SToken* value = FindKey(*this, key);
		if (value == nullptr)
			return fallback;
		token.Set(value->m_Id, value->m_Text);
		return token.GetInt();
	};
	m_Value = readInt(KEY_VALUE, 1);
	m_Type = readInt(KEY_TYPE, 0);
	m_ClaimType = readInt(KEY_CLAIM, -1);
	const SToken* date = FindKey(*this, KEY_DATE);
	m_Date = date != nullptr ? CKyvDate(date->m_Text) : CKyvDate();
	const SToken* last = FindKey(*this, KEY_LAST_COMMAND_DATE);
	m_LastCommandDate = last != nullptr ? CKyvDate(last->m_Text) : CKyvDate();
}

void CDiplomaticAction::SetTagStatement(const char* key, const CCountryTag& tag)
{
	CToken value;
	value.SetString(CString(tag.GetTag()));
	SetStatement(GetKeywordId(key), value);
}

void CDiplomaticAction::SetIntStatement(const char* key, int number)
{
	CToken value;
	value.SetInt(number);
	SetStatement(GetKeywordId(key), value);
}

void CDiplomaticAction::SetDateStatement(const char* key, const CKyvDate& date)
{
	CToken value;
	value.SetString(date.ToString());
	SetStatement(GetKeywordId(key), value);
}

void CDiplomaticAction::SetActor(const CCountryTag& actor)
{
	m_Actor = actor;
	SetTagStatement(KEY_ACTOR, actor);
}

void CDiplomaticAction::SetTarget(const CCountryTag& target)
{
	m_Target = target;
	SetTagStatement(KEY_TARGET, target);
}

void CDiplomaticAction::SetValue(int value)
{
	m_Value = value;
	SetIntStatement(KEY_VALUE, value);
}

void CDiplomaticAction::SetType(int type)
{
	m_Type = type;
	SetIntStatement(KEY_TYPE, type);
}

void CDiplomaticAction::SetDate(const CKyvDate& date)
{
	m_Date = date;
	SetDateStatement(KEY_DATE, date);
}

void CDiplomaticAction::SetLastCommandDate(const CKyvDate& date)
{
	m_LastCommandDate = date;
	SetDateStatement(KEY_LAST_COMMAND_DATE, date);
}

void CDiplomaticAction::SetClaimType(int claim)
{
	m_ClaimType = claim;
	SetIntStatement(KEY_CLAIM, claim);
}

void CDiplomaticAction::SetVersus(const CCountryTag& versus)
{
	m_Versus = versus;
	SetTagStatement(KEY_VERSUS, versus);
}

CNullDiplomaticAction& CNullDiplomaticAction::GetInstance()
{
	static CNullDiplomaticAction instance;
	return instance;
}

CDiplomaticAction* CreateDiplomaticAction(int keyword)
{
	if (keyword > 0 && keyword == CAllianceAction::GetTypeId())
		return new CAllianceAction();
	if (keyword > 0 && keyword == CPeaceAction::GetTypeId())
		return new CPeaceAction();
	if (keyword > 0 && keyword == CCallAllyAction::GetTypeId())
		return new CCallAllyAction();
	if (keyword > 0 && keyword == CDeclareWarAction::GetTypeId())
		return new CDeclareWarAction();
	if (keyword > 0 && keyword == CFactionAction::GetTypeId())
		return new CFactionAction();
	if (keyword > 0 && keyword == CInfluenceNation::GetTypeId())
		return new CInfluenceNation();
	if (keyword > 0 && keyword == CInfluenceAllianceLeader::GetTypeId())
		return new CInfluenceAllianceLeader();
	if (CDiplomaticAction::IsActionKeyword(keyword))
		return new CDiplomaticAction(keyword);
	if (keyword > 0 && keyword == GetKeywordId(LIMITED_WAR_KEYWORD))
	{
		// A limited war is a declaration of war whose value is 0.
		auto* action = new CDeclareWarAction();
		action->SetValue(0);
		return action;
	}
	return &CNullDiplomaticAction::GetInstance();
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
