#include "commands/controllercommands.h"
#include "commands/countrycommand.h"

#include "commands/commandauthority.h"
#include "commands/commandscreenhooks.h"
#include "commands/lobbyinterface.h"
#include "country/country.h"
#include "files/keywords.h"
#include "files/reader.h"
#include "files/writer.h"
#include "gamestate/currentgamestate.h"
#include "log/logstream.h"
#include "net/session.h"

#include <algorithm>

namespace
{
// A guest refused, with the reason.
bool Refuse(const char* type, int sender, const char* reason)
{
	LOG_STREAM(LOG_ERROR) << "Command " << type << " refused: machine " << sender << " " << reason << "\n";
	return false;
}

// Whether every player of the country but the guest agrees that the guest joins it; true
// when nobody else plays it (the computer's country, or nobody's). A player who left
// (no machine) asks nothing.
bool AllPlayersAgree(const CCurrentGameState& state, const CCountryTag& country, int guest)
{
	for (const CHuman& player : state.GetPlayers())
		if (player.GetMachineId() >= 0 && player.GetMachineId() != guest && player.GetTag() == country &&
		    player.GetSharingConsent() != guest && player.GetSharingConsent() != CHuman::ANY_MACHINE)
			return false;
	return true;
}

// Guests choose their countries while the game is set up or paused.
bool IsChoosingTime(const CCurrentGameState& state)
{
	if (state.IsBeingSetUp())
		return true;
	return GetCommandScreenHooks().IsGameTimeFrozen();
}
} // namespace

CSetCountryControllerCommand::CSetCountryControllerCommand(const CCountryTag& country, const CCountryTag& previous,
                                                           int machineId)
	: TCommand(), m_Country(country), m_Previous(previous), m_MachineId(machineId)
{
}

void CSetCountryControllerCommand::Write(CWriter& writer) const
{
	CCommand::Write(writer);
	writer.WriteInt(GetOrAddKeywordId("machineid"), m_MachineId);
	writer.WriteString(GetOrAddKeywordId("country"), CString(m_Country.GetTag()));
	if (!m_Previous.IsNull())
		writer.WriteString(GetOrAddKeywordId("other"), CString(m_Previous.GetTag()));
}

void CSetCountryControllerCommand::ReadToken(CReader& reader, int key)
{
	if (reader.IsKey(key, "machineid"))
		reader.ReadInt(m_MachineId);
	else if (reader.IsKey(key, "country"))
		ReadCountryTag(reader, m_Country);
	else if (reader.IsKey(key, "other"))
		ReadCountryTag(reader, m_Previous);
	else
		CCommand::ReadToken(reader, key);
}

bool CSetCountryControllerCommand::IsValid() const
{
	if (m_Country.IsNull())
		return false;
	const CCurrentGameState* state = CCurrentGameState::GetInstance();
	if (state == nullptr || m_MachineId == -1 || state->FindPlayer(m_MachineId).GetMachineId() != m_MachineId)
	{
		LOG_STREAM(LOG_ERROR) << "Attempted to assign " << m_Country.GetTag() << " to nonextistant human " << m_MachineId
		                      << "\n";
		return false;
	}
	// Made here, or by the host, which sets the game up and hands the countries of players
	// who left to the computer.
	const int sender = GetSenderMachine();
	if (sender < 0 || sender == state->GetHostMachineId())
		return true;
	// A guest moves its own player alone, only while the game is set up or paused.
	const char* type = "set_controller";
	if (sender != m_MachineId)
		return Refuse(type, sender, "may not move another machine's player");
	if (!IsChoosingTime(*state))
		return Refuse(type, sender, "may choose a country only while the game is set up or paused");
	if (!m_Previous.IsNull() && m_Previous != state->FindPlayer(m_MachineId).GetTag())
		return Refuse(type, sender, "gives up a country its player does not play");
	if (!AllPlayersAgree(*state, m_Country, sender))
		return Refuse(type, sender, "may not join a country whose players have not all agreed");
	return true;
}

void CSetCountryControllerCommand::Execute()
{
	CCurrentGameState* state = GetCurrentGameState();
	CHuman* player = state->FindPlayerRecord(m_MachineId);
	if (player == nullptr)
		return;
	const CCountryTag previous = m_Previous;
	// The agreements that this player may join a country are spent: it moves now.
	for (const CHuman& other : state->GetPlayers())
		if (other.GetSharingConsent() == m_MachineId)
			if (CHuman* record = state->FindPlayerRecord(other.GetMachineId()))
				record->SetSharingConsent(-1);
	// 1. The player gives up being the primary player of the country it had.
	if (player->IsPrimary())
	{
		player->SetPrimary(false);
		LOG_STREAM(LOG_GAME) << "Human " << player->GetName() << " unset as primary local\n";
	}
	// 2. The country given up goes to the computer unless another human plays it.
	if (!previous.IsNull())
	{
		bool kept = false;
		for (const CHuman& other : state->GetPlayers())
			if (other.GetMachineId() != m_MachineId && other.GetTag().GetIndex() == previous.GetIndex())
				kept = true;
		if (!kept)
		{
			state->SetCountryController(previous, 0);
			LOG_STREAM(LOG_AI) << "AI will control " << previous.GetTag() << "\n";
		}
		state->QueueIntelRefresh(-1);
	}
	// 3. The player takes the country: the first to take it is its primary player.
	bool hasPrimary = false;
	for (const CHuman& other : state->GetPlayers())
		if (other.GetTag().GetIndex() == m_Country.GetIndex() && other.IsPrimary())
			hasPrimary = true;
	if (!hasPrimary)
	{
		player->SetPrimary(true);
		LOG_STREAM(LOG_GAME) << "Human " << player->GetName() << " set as primary local\n";
	}
	player->SetTag(m_Country);
	if (state->GetLocalMachineId() != m_MachineId)
	{
		LOG_STREAM(LOG_AI) << "Remote player will control " << m_Country.GetTag() << "\n";
		state->SetCountryController(m_Country, 2);
	}
	else
	{
		state->SetCountryController(m_Country, 1);
		LOG_STREAM(LOG_AI) << "Local player will control " << m_Country.GetTag() << "\n";
	}
	if (CLobbyInterface* lobby = FindLobbyInterface())
		lobby->OnPlayerChanged(*player);
}

CClearAllControllersCommand::CClearAllControllersCommand() : TCommand()
{
}

bool CClearAllControllersCommand::IsValid() const
{
	return IsSentByHost(*this);
}

void CClearAllControllersCommand::Execute()
{
	CCurrentGameState* state = GetCurrentGameState();
	// Only the index counts for the controller table.
	const int count = std::max(state->GetCountryCount(), CCountryDataBase::GetInstance().GetCount());
	for (int index = 1; index < count; ++index)
		state->SetCountryController(CCountryTag("", index), 0);
	for (const CHuman& player : state->GetPlayers())
		if (CHuman* record = state->FindPlayerRecord(player.GetMachineId()))
		{
			record->SetTag(CCountryTag());
			record->SetSharingConsent(-1);
		}
}

// --- CShareCountryCommand ---------------------------------------------------------------

CShareCountryCommand::CShareCountryCommand(int machineId) : TCommand(), m_MachineId(machineId)
{
}

void CShareCountryCommand::Write(CWriter& writer) const
{
	CCommand::Write(writer);
	writer.WriteInt(GetOrAddKeywordId("machineid"), m_MachineId);
}

void CShareCountryCommand::ReadToken(CReader& reader, int key)
{
	if (reader.IsKey(key, "machineid"))
	{
		if (!reader.ReadInt(m_MachineId))
			m_MachineId = -1;
	}
	else
		CCommand::ReadToken(reader, key);
}

int CShareCountryCommand::GetAgreeingMachine() const
{
	// A command made here speaks for this machine's player; one through a host for the
	// machine that sent it.
	const int sender = GetSenderMachine();
	const CCurrentGameState* state = CCurrentGameState::GetInstance();
	return sender >= 0 || state == nullptr ? sender : state->GetLocalMachineId();
}

bool CShareCountryCommand::IsValid() const
{
	const CCurrentGameState* state = CCurrentGameState::GetInstance();
	const int agreeing = GetAgreeingMachine();
	if (state == nullptr || agreeing < 0 || state->FindPlayer(agreeing).GetMachineId() != agreeing)
		return Refuse("share_country", agreeing, "has no player");
	if (m_MachineId < CHuman::ANY_MACHINE || m_MachineId == 0)
		return Refuse("share_country", agreeing, "names no machine");
	return true;
}

void CShareCountryCommand::Execute()
{
	CCurrentGameState* state = GetCurrentGameState();
	CHuman* player = state->FindPlayerRecord(GetAgreeingMachine());
	if (player == nullptr)
		return;
	player->SetSharingConsent(m_MachineId);
	if (m_MachineId == CHuman::ANY_MACHINE)
		LOG_STREAM(LOG_GAME) << "Human " << player->GetName() << " lets any player share its country\n";
	else if (m_MachineId > 0)
		LOG_STREAM(LOG_GAME) << "Human " << player->GetName() << " lets machine " << m_MachineId
		                     << " share its country\n";
}

void RegisterControllerCommandPrototypes()
{
	RegisterCommandPrototype(new CSetCountryControllerCommand());
	RegisterCommandPrototype(new CClearAllControllersCommand());
	RegisterCommandPrototype(new CShareCountryCommand());
}
