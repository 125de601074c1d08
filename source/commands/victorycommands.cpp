/*
 * Sends the factions' chosen victory conditions as commands, one for each faction, and enters them
 * into the victory condition manager on the machine that carries them out. A faction travels as
 * its tag and is looked up again on reading.
 */
#include "commands/victorycommands.h"

#include "commands/commandauthority.h"
#include "files/keywords.h"
#include "files/reader.h"
#include "files/writer.h"
#include "gamestate/currentgamestate.h"
#include "politics/faction.h"
#include "politics/ideology.h"
#include "politics/victoryconditionmanager.h"

// Each command is created here and never deleted here, so the post function has to take it over.
void PostChosenConditions(const CVictoryConditionManager& manager, const std::function<void(CCommand*)>& post)
{
	for (CFaction* faction : manager.GetFactions())
		post(new CChooseVictoryConditionsCommand(faction, manager.GetChosenList(*faction)));
}

CChooseVictoryConditionsCommand::CChooseVictoryConditionsCommand() : TCommand()
{
}

CChooseVictoryConditionsCommand::CChooseVictoryConditionsCommand(CFaction* faction, const std::vector<CString>& list)
    : TCommand(), m_pFaction(faction), m_List(list)
{
}

void CChooseVictoryConditionsCommand::Write(CWriter& writer) const
{
	CCommand::Write(writer);
	if (!m_List.empty())
		WriteConditionStrings(writer, GetOrAddKeywordId("victory_conditions"), m_List);
	// A command written without a faction leaves the reader's pointer null, and IsValid then
	// refuses it.
	if (m_pFaction != nullptr && m_pFaction->IsValid())
		writer.WriteString(GetOrAddKeywordId("faction"), m_pFaction->GetTag());
}

void CChooseVictoryConditionsCommand::ReadToken(CReader& reader, int key)
{
	if (reader.IsKey(key, "faction"))
	{
		CString tag;
		reader.ReadString(tag);
		m_pFaction = CIdeologyDataBase::GetInstance().FindFactionByTag(tag);
	}
	else if (reader.IsKey(key, "victory_conditions"))
		m_List = ReadConditionStrings(reader);
	else
		CCommand::ReadToken(reader, key);
}

bool CChooseVictoryConditionsCommand::IsValid() const
{
	return m_pFaction != nullptr && m_pFaction->IsValid() && IsSentByHost(*this);
}

// The faction is tested again, so a call without a preceding IsValid does nothing for a missing
// one.
void CChooseVictoryConditionsCommand::Execute()
{
	if (m_pFaction == nullptr || !m_pFaction->IsValid())
		return;
	if (CCurrentGameState* state = GetCurrentGameState())
		state->GetVictoryConditionManager().ChooseConditions(m_pFaction, m_List);
}

void RegisterChooseVictoryConditionsCommandPrototype()
{
	// The returned ids are dropped: the calls only make sure that the keywords exist.
	GetOrAddKeywordId("faction");
	GetOrAddKeywordId("victory_conditions");
	GetOrAddKeywordId("game_finished");
	RegisterCommandPrototype(new CChooseVictoryConditionsCommand());
}
