#include "commands/controllercommands.h"
#include "commands/countrycommand.h"

#include "commands/commandauthority.h"
#include "country/country.h"
#include "files/keywords.h"
#include "files/reader.h"
#include "files/writer.h"
#include "frontend/lobbyinterface.h"
#include "gamestate/currentgamestate.h"
#include "gui/kyvidler.h"
#include "log/logstream.h"
#include "net/session.h"

#include <algorithm>

namespace
{
} // namespace

CSetCountryControllerCommand::CSetCountryControllerCommand(const CCountryTag& country, const CCountryTag& previous,
                                                           int machineId)
	: CCommand(GetTypeId(), false, 0, 0), m_Country(country), m_Previous(previous), m_MachineId(machineId)
{
}

int CSetCountryControllerCommand::GetTypeId()
{
	return GetOrAddKeywordId("set_controller");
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
	if (GetSenderMachine() >= 0 && GetSenderMachine() == m_MachineId)
		return true;
	return IsSentByHost(*this);
}

void CSetCountryControllerCommand::Execute()
{
	CCurrentGameState* state = GetCurrentGameState();
	CHuman* player = state->FindPlayerRecord(m_MachineId);
	if (player == nullptr)
		return;
	// 1. The player gives up being the primary player of the country it had.
	if (player->IsPrimary())
	{
		player->SetPrimary(false);
		LOG_STREAM(LOG_GAME) << "Human " << player->GetName() << " unset as primary local\n";
	}
	// 2. The country given up goes to the computer unless another human plays it.
	if (!m_Previous.IsNull())
	{
		bool kept = false;
		for (const CHuman& other : state->GetPlayers())
			if (other.GetMachineId() != m_MachineId && other.GetTag().GetIndex() == m_Previous.GetIndex())
				kept = true;
		if (!kept)
		{
			state->SetCountryController(m_Previous, 0);
			LOG_STREAM(LOG_AI) << "AI will control " << m_Previous.GetTag() << "\n";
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

CCommand* CSetCountryControllerCommand::Clone(const CString& issuer) const
{
	(void)issuer;
	return new CSetCountryControllerCommand(*this);
}

CClearAllControllersCommand::CClearAllControllersCommand() : CCommand(GetTypeId(), false, 0, 0)
{
}

int CClearAllControllersCommand::GetTypeId()
{
	return GetOrAddKeywordId("clear_all_controllers");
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
			record->SetTag(CCountryTag());
}

CCommand* CClearAllControllersCommand::Clone(const CString& issuer) const
{
	(void)issuer;
	return new CClearAllControllersCommand(*this);
}

void RegisterControllerCommandPrototypes()
{
	RegisterCommandPrototype(new CSetCountryControllerCommand());
	RegisterCommandPrototype(new CClearAllControllersCommand());
}
