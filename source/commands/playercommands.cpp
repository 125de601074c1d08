/*
 * Each command here writes its fields after the base ones, reads them back by key and passes
 * unknown keys to CCommand. IsValid weighs the stamped sender against what the command names.
 * Execute then changes the current game state, the game random, a lobby object or the screen
 * hooks. A pause request takes one more step, in which the host stamps its own countdown and the
 * player's name into it. The prototypes registered at the end supply the values a field keeps when
 * its key is absent from the stream.
 */
#include "commands/playercommands.h"
#include "commands/countrycommand.h"

#include "commands/commandauthority.h"
#include "commands/commandscreenhooks.h"
#include "commands/lobbyinterface.h"
#include "commands/playerarrivals.h"
#include "files/keywords.h"
#include "files/keywordtext.h"
#include "files/reader.h"
#include "files/token.h"
#include "files/writer.h"
#include "gamestate/currentgamestate.h"
#include "log/logstream.h"
#include "net/chatbuffer.h"

#include "core/random.h"

#include <algorithm>

namespace
{
// Whether the stamped sender has a player in the game (or is the host).
bool IsSentByPlayer(const CCommand& command)
{
	// A negative sender means no machine has been stamped on the command, so there is nothing to
	// look up and it passes.
	const int sender = command.GetSenderMachine();
	if (sender < 0)
		return true;
	// FindPlayer returns a reference and so cannot report a miss as null; comparing the machine id
	// it gives back is what proves a match. The host is tested first and passes even without a
	// player record. With no game state a stamped command is refused.
	const CCurrentGameState* state = CCurrentGameState::GetInstance();
	if (state != nullptr && (sender == state->GetHostMachineId() || state->FindPlayer(sender).GetMachineId() == sender))
		return true;
	LOG_STREAM(LOG_ERROR) << "Command " << GetKeywordText(command.GetType()) << " refused: machine " << sender
	                      << " has no player in this game\n";
	return false;
}
} // namespace

CString GetPlayerNameOfMachine(int machineId)
{
	const CCurrentGameState* state = CCurrentGameState::GetInstance();
	if (state == nullptr)
		return CString();
	// The id is compared again because the lookup yields a record in any case: asking for machine
	// 4 and getting a record with another id gives the empty name, not somebody else's.
	const CHuman& player = state->FindPlayer(machineId);
	return player.GetMachineId() == machineId ? player.GetName() : CString();
}

// --- CAddPlayer ----------------------------------------------------------------------

CAddPlayer::CAddPlayer(const CString& name, int machineId, bool add)
	: TCommand(), m_Name(name), m_MachineId(machineId), m_Add(add)
{
}

void CAddPlayer::Write(CWriter& writer) const
{
	CCommand::Write(writer);
	writer.WriteString(GetOrAddKeywordId("name"), m_Name);
	writer.WriteInt(GetOrAddKeywordId("machineid"), m_MachineId);
	writer.WriteBool(GetOrAddKeywordId("value"), m_Add);
}

void CAddPlayer::ReadToken(CReader& reader, int key)
{
	if (reader.IsKey(key, "name"))
		reader.ReadString(m_Name);
	else if (reader.IsKey(key, "machineid"))
		reader.ReadInt(m_MachineId);
	else if (reader.IsKey(key, "value"))
		reader.ReadBool(m_Add);
	else
		CCommand::ReadToken(reader, key);
}

bool CAddPlayer::IsValid() const
{
	// Leaving may carry machine id -1, joining may not. The name is needed both ways.
	if (m_Name.IsEmpty() || (m_Add && m_MachineId == -1))
		return false;
	// A machine may add or remove only its own player; the host anyone.
	if (GetSenderMachine() >= 0 && GetSenderMachine() == m_MachineId)
		return true;
	// Reached when the sender is unstamped or names another machine: sender 3 with machineid 3 has
	// already passed above, while sender 3 with machineid 4 passes only if 3 is the host. The test
	// for a sender of at least 0 keeps an unstamped -1 from matching a machineid of -1.
	return IsSentByHost(*this);
}

void CAddPlayer::Execute()
{
	// The player list changes before the lobby is told, so a lobby that reads the game state in
	// its handler finds the new list. Having no lobby is normal and only skips the notice.
	CCurrentGameState* state = GetCurrentGameState();
	const CHuman record(m_Name, m_MachineId);
	if (m_Add)
		state->AddPlayer(record);
	else
		state->RemovePlayer(record);
	if (CLobbyInterface* lobby = FindLobbyInterface())
	{
		const CHuman fresh(m_Name, m_MachineId);
		if (m_Add)
			lobby->OnPlayerConnected(fresh);
		else
			lobby->OnPlayerDisconnected(fresh);
	}
}

// --- CPlayerConnected ----------------------------------------------------------------

CPlayerConnected::CPlayerConnected(const CString& name, int machineId, bool connected, const CID& lobby)
	: TCommand(), m_Name(name), m_MachineId(machineId), m_Connected(connected), m_Lobby(lobby)
{
}

void CPlayerConnected::Write(CWriter& writer) const
{
	CCommand::Write(writer);
	writer.WriteString(GetOrAddKeywordId("name"), m_Name);
	writer.WriteInt(GetOrAddKeywordId("machineid"), m_MachineId);
	writer.WriteBool(GetOrAddKeywordId("value"), m_Connected);
	// The listener travels as an id, since a pointer means nothing on another machine; each one
	// resolves it to its own object.
	writer.WriteId(GetOrAddKeywordId("object"), m_Lobby);
	writer.WriteToken(TOKEN_NEWLINE);
}

void CPlayerConnected::ReadToken(CReader& reader, int key)
{
	if (reader.IsKey(key, "name"))
		reader.ReadString(m_Name);
	else if (reader.IsKey(key, "machineid"))
		reader.ReadInt(m_MachineId);
	else if (reader.IsKey(key, "value"))
		reader.ReadBool(m_Connected);
	else if (reader.IsKey(key, "object"))
		reader.ReadId(m_Lobby);
	else
		CCommand::ReadToken(reader, key);
}

bool CPlayerConnected::IsValid() const
{
	// The cast also turns down an id that names some other kind of object, and a null lookup stays
	// null through it.
	return dynamic_cast<CPlayerArrivals*>(FindObjectById(m_Lobby)) != nullptr && IsSentByHost(*this);
}

void CPlayerConnected::Execute()
{
	// The id is resolved again here instead of keeping the pointer from IsValid, as the object may
	// have gone in between; the command then does nothing.
	auto* lobby = dynamic_cast<CPlayerArrivals*>(FindObjectById(m_Lobby));
	if (lobby == nullptr)
		return;
	if (m_Connected)
		lobby->OnPlayerArrived(m_Name, m_MachineId);
	else
		lobby->OnPlayerLeft(m_Name, m_MachineId);
}

// --- CStartAICommand -----------------------------------------------------------------

CStartAICommand::CStartAICommand(const CCountryTag& country) : TCommand(), m_Country(country)
{
}

void CStartAICommand::Write(CWriter& writer) const
{
	CCommand::Write(writer);
	writer.WriteString(GetOrAddKeywordId("country"), CString(m_Country.GetTag()));
}

void CStartAICommand::ReadToken(CReader& reader, int key)
{
	// An absent key leaves the empty tag, with which the command passes IsValid from any sender
	// and Execute does nothing.
	if (reader.IsKey(key, "country"))
		ReadCountryTag(reader, m_Country);
	else
		CCommand::ReadToken(reader, key);
}

bool CStartAICommand::IsValid() const
{
	// Handing a country to the computer is its player's (or the host's) to do.
	return m_Country.IsNull() || IsSentFor(*this, m_Country);
}

void CStartAICommand::Execute()
{
	if (!m_Country.IsNull())
		GetCurrentGameState()->AITakeOver(m_Country);
}

// --- CSetRandomSeed ------------------------------------------------------------------

CSetRandomSeed::CSetRandomSeed(int seed, int draws) : TCommand(), m_Seed(seed), m_Draws(draws)
{
}

void CSetRandomSeed::Write(CWriter& writer) const
{
	CCommand::Write(writer);
	writer.WriteInt(GetOrAddKeywordId("seed"), m_Seed);
	writer.WriteInt(GetOrAddKeywordId("count"), m_Draws);
}

void CSetRandomSeed::ReadToken(CReader& reader, int key)
{
	if (reader.IsKey(key, "seed"))
		reader.ReadInt(m_Seed);
	else if (reader.IsKey(key, "count"))
		reader.ReadInt(m_Draws);
	else
		CCommand::ReadToken(reader, key);
}

bool CSetRandomSeed::IsValid() const
{
	// Every machine replays the draws: a huge count would stall them all.
	if (m_Draws < 0 || m_Draws > MAX_DRAWS)
	{
		LOG_STREAM(LOG_ERROR) << "Command setrandom refused: " << m_Draws << " draws\n";
		return false;
	}
	return IsSentByHost(*this);
}

void CSetRandomSeed::Execute()
{
	// The order matters: the seed and the count must both be set before the restore replays them,
	// and the state is stored last so that it holds the position after the replay. With seed 7 and
	// 3 draws, the next draw is the fourth of seed 7's sequence.
	SetGameRandomSeed(m_Seed);
	SetGameRandomCount(m_Draws);
	RestoreGameRandom();
	GetCurrentGameState()->StoreRandomState();
}

// --- CPauseGame ----------------------------------------------------------------------

CPauseGame::CPauseGame(const CString& name, bool forced, bool onlyPause)
	: TCommand(), m_Name(name), m_Forced(forced), m_OnlyPause(onlyPause)
{
}

void CPauseGame::Write(CWriter& writer) const
{
	CCommand::Write(writer);
	writer.WriteString(GetOrAddKeywordId("name"), m_Name);
	writer.WriteBool(GetOrAddKeywordId("value"), m_Forced);
	writer.WriteBool(GetOrAddKeywordId("option"), m_OnlyPause);
	// The key is left out while no countdown is stamped, and the reader then keeps its -1. A
	// countdown of 0 counts as stamped and is written.
	if (m_Countdown >= 0)
		writer.WriteInt(GetOrAddKeywordId("countdown"), m_Countdown);
}

void CPauseGame::ReadToken(CReader& reader, int key)
{
	if (reader.IsKey(key, "name"))
		reader.ReadString(m_Name);
	else if (reader.IsKey(key, "value"))
		reader.ReadBool(m_Forced);
	else if (reader.IsKey(key, "option"))
		reader.ReadBool(m_OnlyPause);
	else if (reader.IsKey(key, "countdown"))
	{
		// Read into a local so that an unchecked number never reaches the member. A value of -4
		// becomes -1, 0 stays 0 and anything above PAUSE_COUNTDOWN_SECONDS is cut down to it; if
		// the read fails, the earlier value stands.
		int countdown = -1;
		if (reader.ReadInt(countdown))
			m_Countdown = countdown < 0 ? -1 : std::min(countdown, PAUSE_COUNTDOWN_SECONDS);
	}
	else
		CCommand::ReadToken(reader, key);
}

CString CPauseGame::GetPlayerName() const
{
	// For a stamped command the carried name is ignored, even when the machine has no player; the
	// result is then empty.
	return GetSenderMachine() >= 0 ? GetPlayerNameOfMachine(GetSenderMachine()) : m_Name;
}

bool CPauseGame::IsValid() const
{
	return IsSentByPlayer(*this);
}

void CPauseGame::OnStampedByHost()
{
	m_Countdown = GetCommandScreenHooks().GetPauseCountdown();
	// Replaces the name the sender wrote with the one the host knows for that machine. This relies
	// on the sender being stamped already; otherwise GetPlayerName just returns the name as it
	// was.
	m_Name = GetPlayerName();
}

void CPauseGame::Execute()
{
	CCommandScreenHooks& screen = GetCommandScreenHooks();
	// Only a request with the only-pause option is dropped while time is frozen; one without it
	// reaches the screen in either state.
	if (m_OnlyPause && screen.IsGameTimeFrozen())
		return;
	screen.SetPauseText(m_Forced, GetPlayerName(), m_Countdown);
}

// --- CAutosave -----------------------------------------------------------------------

CAutosave::CAutosave(bool start) : TCommand(), m_Start(start)
{
}

void CAutosave::Write(CWriter& writer) const
{
	CCommand::Write(writer);
	writer.WriteBool(GetOrAddKeywordId("start"), m_Start);
}

void CAutosave::ReadToken(CReader& reader, int key)
{
	if (reader.IsKey(key, "start"))
		reader.ReadBool(m_Start);
	else
		CCommand::ReadToken(reader, key);
}

bool CAutosave::IsValid() const
{
	return IsSentByHost(*this);
}

void CAutosave::Execute()
{
	// Just passes the flag on to the screen hooks; no saving happens in this call.
	GetCommandScreenHooks().SetAutosaveRequest(m_Start);
}

void RegisterPlayerCommandPrototypes()
{
	// Chat takes its sender names from the same lookup the pause uses, so both show the name the
	// game state holds for a machine.
	SetChatSenderNameSource(&GetPlayerNameOfMachine);
	RegisterCommandPrototype(new CAddPlayer());
	RegisterCommandPrototype(new CStartAICommand());
	RegisterCommandPrototype(new CPlayerConnected());
	RegisterCommandPrototype(new CSetRandomSeed());
	RegisterCommandPrototype(new CPauseGame());
	RegisterCommandPrototype(new CAutosave());
	RegisterCommandPrototype(new CChatBuffer::CWriteToChatBuffer());
}
