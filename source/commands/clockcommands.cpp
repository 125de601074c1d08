#include "commands/clockcommands.h"
#include "commands/unitcommands.h"

#include "commands/conquercommand.h"
#include "commands/eventcommands.h"
#include "commands/leadercommands.h"
#include "commands/decisioncommands.h"
#include "commands/missioncommands.h"
#include "commands/productioncommands.h"
#include "commands/deploycommands.h"
#include "commands/convoycommands.h"
#include "commands/researchcommands.h"
#include "commands/hierarchycommands.h"
#include "commands/transfercommands.h"
#include "diplomacy/diplomaticactioncommand.h"
#include "diplomacy/yesmencommand.h"

#include "files/keywords.h"
#include "files/reader.h"
#include "files/writer.h"
#include "gamestate/currentgamestate.h"
#include "politics/victoryconditionmanager.h"
#include "gui/kyvidler.h"
#include "log/logstream.h"

#include <charconv>
#include <cstdint>
#include <string_view>

namespace
{
CommandSenderResolver g_SenderResolver = nullptr;

int Keyword(const char* text)
{
	return GetOrAddKeywordId(text);
}

// A draw count: an int while it fits, else its decimal text.
void WriteDrawCount(CWriter& writer, int key, int64_t count)
{
	if (count >= INT32_MIN && count <= INT32_MAX)
	{
		writer.WriteInt(key, static_cast<int>(count));
		return;
	}
	char text[24];
	const auto written = std::to_chars(text, text + sizeof text, count);
	writer.WriteString(key, CString(std::string_view(text, static_cast<size_t>(written.ptr - text))));
}

// Takes an int token or a decimal text; anything else is logged and leaves the count
// as it was.
void ReadDrawCount(CReader& reader, int64_t& count)
{
	CString text;
	if (!reader.ReadString(text))
		return;
	const char* begin = text.GetCharPtr();
	const char* end = begin + text.GetLength();
	int64_t value = 0;
	const auto parsed = std::from_chars(begin, end, value);
	if (parsed.ec != std::errc() || parsed.ptr != end)
	{
		LOG_STREAM(LOG_ERROR) << "Malformed draw count '" << begin << "'\n";
		return;
	}
	count = value;
}
} // namespace

void SetCommandSenderResolver(CommandSenderResolver resolver)
{
	g_SenderResolver = resolver;
}

void CClockCommand::Write(CWriter& writer) const
{
	CCommand::Write(writer);
	writer.WriteInt(Keyword("machine"), m_MachineId);
}

void CClockCommand::ReadToken(CReader& reader, int key)
{
	// By text too: from another machine the key is a string until this machine has
	// made a keyword of it.
	if (reader.IsKey(key, "machine"))
		reader.ReadInt(m_MachineId);
	else
		CCommand::ReadToken(reader, key);
}

int ResolveStampedSender(const CCommand& command)
{
	return command.GetSenderMachine();
}

int CClockCommand::GetSender() const
{
	if (g_SenderResolver)
	{
		const int sender = g_SenderResolver(*this);
		if (sender >= 0)
			return sender;
	}
	return m_MachineId;
}

bool CClockCommand::IsFromHost() const
{
	const CCurrentGameState* state = CCurrentGameState::GetInstance();
	const int host = state ? state->GetHostMachineId() : 1;
	const int sender = GetSender();
	if (sender == host)
		return true;
	LOG_STREAM(LOG_ERROR) << "Command " << GetKeywordText(GetType()) << " refused: machine " << sender
	                      << " is not the host\n";
	return false;
}

bool CClockCommand::IsFromPlayer() const
{
	const CCurrentGameState* state = CCurrentGameState::GetInstance();
	const int sender = GetSender();
	if (!state)
		return sender == 1;
	if (sender == state->GetHostMachineId())
		return true;
	for (const CHuman& player : state->GetPlayers())
		if (player.GetMachineId() == sender && sender >= 0)
			return true;
	LOG_STREAM(LOG_ERROR) << "Command " << GetKeywordText(GetType()) << " refused: machine " << sender
	                      << " has no player in this game\n";
	return false;
}

int CHourlyTickCommand::GetTypeId()
{
	return Keyword("daily_tick");
}

void CHourlyTickCommand::Write(CWriter& writer) const
{
	CClockCommand::Write(writer);
	writer.WriteInt(KW_value, m_Value);
	WriteDrawCount(writer, Keyword("range"), m_Range);
}

void CHourlyTickCommand::ReadToken(CReader& reader, int key)
{
	if (key == KW_value)
		reader.ReadInt(m_Value);
	else if (key == Keyword("range"))
		ReadDrawCount(reader, m_Range);
	else
		CClockCommand::ReadToken(reader, key);
}

bool CHourlyTickCommand::IsValid() const
{
	if (m_Range < 0)
	{
		LOG_STREAM(LOG_ERROR) << "Hourly tick refused: negative draw count " << m_Range << "\n";
		return false;
	}
	return IsFromHost();
}

void CHourlyTickCommand::Execute()
{
	GetCurrentGameState()->ExecuteTick(m_Value, m_Range);
}

CCommand* CHourlyTickCommand::Clone(const CString& issuer) const
{
	(void)issuer;
	return new CHourlyTickCommand(*this);
}

int CIncreaseGameSpeedCommand::GetTypeId()
{
	return Keyword("increase_game_speed");
}

void CIncreaseGameSpeedCommand::Execute()
{
	CCurrentGameState* state = GetCurrentGameState();
	state->SetGameSpeed(state->GetGameSpeed() + 1);
}

CCommand* CIncreaseGameSpeedCommand::Clone(const CString& issuer) const
{
	(void)issuer;
	return new CIncreaseGameSpeedCommand(*this);
}

int CDecreaseGameSpeedCommand::GetTypeId()
{
	return Keyword("decrease_game_speed");
}

void CDecreaseGameSpeedCommand::Execute()
{
	CCurrentGameState* state = GetCurrentGameState();
	state->SetGameSpeed(state->GetGameSpeed() - 1);
}

CCommand* CDecreaseGameSpeedCommand::Clone(const CString& issuer) const
{
	(void)issuer;
	return new CDecreaseGameSpeedCommand(*this);
}

int CPauseGame::GetTypeId()
{
	return Keyword("pausegame");
}

void CPauseGame::Write(CWriter& writer) const
{
	CClockCommand::Write(writer);
	writer.WriteString(KW_name, m_Name);
	writer.WriteBool(KW_value, m_Value);
	writer.WriteBool(Keyword("option"), m_Option);
}

void CPauseGame::ReadToken(CReader& reader, int key)
{
	if (key == KW_name)
		reader.ReadString(m_Name);
	else if (key == KW_value)
		reader.ReadBool(m_Value);
	else if (key == Keyword("option"))
		reader.ReadBool(m_Option);
	else
		CClockCommand::ReadToken(reader, key);
}

void CPauseGame::Execute()
{
	if (CKyvIdler* idler = GetCurrentGameState()->GetIdler())
		idler->SetGamePaused(!m_Value);
}

CCommand* CPauseGame::Clone(const CString& issuer) const
{
	(void)issuer;
	return new CPauseGame(*this);
}

int CSetRandomSeed::GetTypeId()
{
	return Keyword("set_random_seed");
}

void CSetRandomSeed::Write(CWriter& writer) const
{
	CClockCommand::Write(writer);
	writer.WriteInt(Keyword("seed"), m_Seed);
}

void CSetRandomSeed::ReadToken(CReader& reader, int key)
{
	if (key == Keyword("seed"))
		reader.ReadInt(m_Seed);
	else
		CClockCommand::ReadToken(reader, key);
}

void CSetRandomSeed::Execute()
{
	SetGameRandomSeed(m_Seed);
	SeedGameRandom();
	GetCurrentGameState()->StoreRandomState();
}

CCommand* CSetRandomSeed::Clone(const CString& issuer) const
{
	(void)issuer;
	return new CSetRandomSeed(*this);
}

int CStartAICommand::GetTypeId()
{
	return Keyword("start_ai");
}

void CStartAICommand::Write(CWriter& writer) const
{
	CClockCommand::Write(writer);
	writer.WriteString(Keyword("tag"), m_Tag);
}

void CStartAICommand::ReadToken(CReader& reader, int key)
{
	if (key == Keyword("tag"))
		reader.ReadString(m_Tag);
	else
		CClockCommand::ReadToken(reader, key);
}

void CStartAICommand::Execute()
{
	const CCountryTag tag = CCountryDataBase::GetInstance().FindTag(m_Tag);
	if (!tag.IsNull())
		GetCurrentGameState()->SetCountryController(tag, 0);
}

CCommand* CStartAICommand::Clone(const CString& issuer) const
{
	(void)issuer;
	return new CStartAICommand(*this);
}

void RegisterCommandPrototypes()
{
	for (const char* text : {"daily_tick", "range", "increase_game_speed", "decrease_game_speed", "pausegame",
	                         "option", "set_random_seed", "seed", "start_ai", "tag", "machine"})
		Keyword(text);
	RegisterCommandPrototype(new CHourlyTickCommand());
	RegisterCommandPrototype(new CIncreaseGameSpeedCommand());
	RegisterCommandPrototype(new CDecreaseGameSpeedCommand());
	RegisterCommandPrototype(new CPauseGame());
	RegisterCommandPrototype(new CSetRandomSeed());
	RegisterCommandPrototype(new CStartAICommand());
	RegisterConquerCommandPrototype();
	RegisterUnitCommandPrototypes();
	RegisterLeaderCommandPrototypes();
	RegisterEventCommandPrototypes();
	RegisterDiplomaticActionCommandPrototype();
	RegisterChooseVictoryConditionsCommandPrototype();
	RegisterYesMenCommandPrototype();
	RegisterDecisionCommandPrototypes();
	RegisterMissionCommandPrototypes();
	RegisterProductionCommandPrototypes();
	RegisterDeployCommandPrototypes();
	RegisterConvoyCommandPrototypes();
	RegisterResearchCommandPrototypes();
	RegisterHierarchyCommandPrototypes();
	RegisterTransferCommandPrototypes();
}
