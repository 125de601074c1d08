/*
 * Carries out the host's setup choices, mostly by passing them on to the screen hooks or the lobby
 * interface. Commands with data write it after the base fields and read it back key by key,
 * leaving unknown keys to CCommand. Gameplay options and the history date also change the current
 * game state directly, so those two need a game state to exist when they execute.
 */
#include "commands/setupcommands.h"

#include "commands/commandauthority.h"
#include "commands/commandscreenhooks.h"
#include "commands/lobbyinterface.h"
#include "core/list.h"
#include "defs/maprenderingoptions.h"
#include "defs/settings.h"
#include "files/keywords.h"
#include "files/reader.h"
#include "files/writer.h"
#include "gamestate/currentgamestate.h"
#include "history/historymanager.h"

namespace
{
// The layers the map shows after the world moved to another date.
constexpr uint32_t MAP_LAYERS_AFTER_HISTORY = 0xFF9A;
} // namespace

bool CSetupCommand::IsValid() const
{
	// Checked for every setup command in this file, as none overrides it.
	return IsSentByHost(*this);
}

void CStartGame::Execute()
{
	GetCommandScreenHooks().StartMultiplayerGame();
}

void CLobbyStartGame::Execute()
{
	GetCommandScreenHooks().StartLobbyGame();
}

// Empty on purpose of effect: executing this command changes no state.
void CQuit::Execute()
{
}

void CClearBookmark::Execute()
{
	GetCommandScreenHooks().ClearBookmark();
}

CSelectBookmark::CSelectBookmark(const CBookmark& bookmark) : TCommand(), m_Bookmark(bookmark)
{
}

void CSelectBookmark::Write(CWriter& writer) const
{
	CCommand::Write(writer);
	writer.WriteKeyedObject(GetOrAddKeywordId("bookmark"), m_Bookmark);
}

void CSelectBookmark::ReadToken(CReader& reader, int key)
{
	if (reader.IsKey(key, "bookmark"))
	{
		// Starts from a fresh bookmark so that fields absent from the incoming block do not keep
		// values from an earlier one.
		m_Bookmark = CBookmark();
		reader.ReadObject(m_Bookmark);
	}
	else
		CCommand::ReadToken(reader, key);
}

void CSelectBookmark::Execute()
{
	GetCommandScreenHooks().SelectBookmark(m_Bookmark);
}

CResetGame::CResetGame(bool clear) : TCommand(), m_Clear(clear)
{
}

void CResetGame::Write(CWriter& writer) const
{
	CCommand::Write(writer);
	writer.WriteBool(GetOrAddKeywordId("clear"), m_Clear);
}

void CResetGame::ReadToken(CReader& reader, int key)
{
	if (reader.IsKey(key, "clear"))
		reader.ReadBool(m_Clear);
	else
		CCommand::ReadToken(reader, key);
}

void CResetGame::Execute()
{
	// Without a lobby interface the command has no effect.
	if (CLobbyInterface* lobby = FindLobbyInterface())
		lobby->ResetGame(m_Clear);
}

CSetGamePlayOptions::CSetGamePlayOptions(const std::vector<int>& options)
	: TCommand(), m_Options(options)
{
}

void CSetGamePlayOptions::Write(CWriter& writer) const
{
	CCommand::Write(writer);
	// An empty list is not written at all, so the receiver simply sees no such key.
	if (!m_Options.empty())
		writer.WriteIntVector(GetOrAddKeywordId("setgameplayoptions"), m_Options);
}

void CSetGamePlayOptions::ReadToken(CReader& reader, int key)
{
	if (reader.IsKey(key, "setgameplayoptions"))
	{
		CList<int> values;
		reader.ReadIntList(values);
		for (int value : values)
			m_Options.push_back(value);
	}
	else
		CCommand::ReadToken(reader, key);
}

void CSetGamePlayOptions::Execute()
{
	CGamePlaySettings& settings = GetCurrentGameState()->GetGamePlaySettings();
	if (!m_Options.empty())
		settings.m_Difficulty = m_Options[0];
	// A list with one value changes the difficulty and leaves the arcade setting alone.
	if (m_Options.size() >= 2)
		settings.m_Arcade = m_Options[1];
	// The lobby is told even when the list was empty and no setting changed.
	if (CLobbyInterface* lobby = FindLobbyInterface())
		lobby->OnGamePlayOptionsChanged();
}

CSetHistoryDate::CSetHistoryDate() : TCommand()
{
	// A command can be constructed before any game state exists, as for a prototype; the date then
	// keeps its default value.
	if (const CCurrentGameState* state = CCurrentGameState::GetInstance())
		m_Date = state->GetCurrentDate();
}

CSetHistoryDate::CSetHistoryDate(const CKyvDate& date) : TCommand(), m_Date(date)
{
}

void CSetHistoryDate::Write(CWriter& writer) const
{
	CCommand::Write(writer);
	writer.WriteString(GetOrAddKeywordId("date"), m_Date.ToString());
}

void CSetHistoryDate::ReadToken(CReader& reader, int key)
{
	CString text;
	if (reader.IsKey(key, "date"))
	{
		// The date travels as text; if the string cannot be read, the previous date stays.
		if (reader.ReadString(text))
			m_Date = CKyvDate(text);
	}
	else
		CCommand::ReadToken(reader, key);
}

void CSetHistoryDate::Execute()
{
	CCurrentGameState* state = GetCurrentGameState();
	// The history run needs the old date as its starting point, so the current date may only be
	// replaced afterwards. Recalculating comes last because it has to see both the changed world
	// and the new date.
	CHistoryManager::GetInstance().ExecuteHistory(state->GetCurrentDate(), m_Date);
	state->SetCurrentDate(m_Date);
	state->RecalculateAll();
	// The map shows the new world's political layers.
	CMapRenderingOptions& options = CSettings::GetInstance().GetMapRenderingOptions();
	options.SetLayerMask(MAP_LAYERS_AFTER_HISTORY);
	options.SetDisplayMode(2);
}

void RegisterSetupCommandPrototypes()
{
	RegisterCommandPrototype(new CStartGame());
	RegisterCommandPrototype(new CLobbyStartGame());
	RegisterCommandPrototype(new CQuit());
	RegisterCommandPrototype(new CSelectBookmark());
	RegisterCommandPrototype(new CClearBookmark());
	RegisterCommandPrototype(new CResetGame());
	RegisterCommandPrototype(new CSetGamePlayOptions());
	RegisterCommandPrototype(new CSetHistoryDate());
}
