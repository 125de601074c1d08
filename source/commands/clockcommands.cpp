/*
 * Carries the commands that drive the game clock, the hourly tick and the speed steps, and
 * registers the command prototypes. A tick holds two numbers: Write and ReadToken move them
 * through a stream, IsValid checks the count and the sender, and Execute hands both to the game
 * state. Execute repeats none of these checks, so IsValid has to come before it. Deleted tick
 * commands leave their memory in a small per-thread store, from which the next ones are allocated.
 */
#include "commands/clockcommands.h"
#include "commands/unitcommands.h"
#include "commands/flagcommands.h"
#include "commands/rebelcommands.h"
#include "commands/theatrecommands.h"

#include "commands/commandauthority.h"
#include "commands/commandkeywords.h"
#include "commands/conquercommand.h"
#include "commands/controllercommands.h"
#include "commands/eventcommands.h"
#include "commands/leadercommands.h"
#include "commands/decisioncommands.h"
#include "commands/missioncommands.h"
#include "commands/ordercommands.h"
#include "commands/transportcommands.h"
#include "commands/upgradecommands.h"
#include "commands/espionagecommands.h"
#include "commands/governmentcommands.h"
#include "commands/policycommands.h"
#include "commands/vassalcommands.h"
#include "commands/productioncommands.h"
#include "commands/deploycommands.h"
#include "commands/convoycommands.h"
#include "commands/researchcommands.h"
#include "commands/playercommands.h"
#include "commands/setupcommands.h"
#include "commands/hierarchycommands.h"
#include "commands/transfercommands.h"
#include "commands/plancommands.h"
#include "commands/strategycommands.h"
#include "commands/victorycommands.h"
#include "diplomaticactions/diplomaticactioncommand.h"
#include "diplomaticactions/yesmencommand.h"

#include "files/keywords.h"
#include "files/reader.h"
#include "files/writer.h"
#include "gamestate/currentgamestate.h"
#include "politics/victoryconditionmanager.h"
#include "log/logstream.h"
#include "net/chatbuffer.h"
#include "net/filetransfercommands.h"
#include "net/lobbycommands.h"

#include <charconv>
#include <cstdint>
#include <string_view>

namespace
{
// A draw count: an int while it fits, else its decimal text.
void WriteDrawCount(CWriter& writer, int key, int64_t count)
{
	// 2147483647 still goes out as an int, 2147483648 as a string; ReadDrawCount parses both as
	// text.
	if (count >= INT32_MIN && count <= INT32_MAX)
	{
		writer.WriteInt(key, static_cast<int>(count));
		return;
	}
	// An int64_t takes at most 20 characters, sign included, so to_chars can't run out of room
	// here. It writes no terminating null, hence the explicit length below.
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
	// Parsed into a local, so a failure leaves the caller's count untouched.
	int64_t value = 0;
	const auto parsed = std::from_chars(begin, end, value);
	// Both tests are needed: "12x" gives 12 without an error but stops at the x, while
	// 9223372036854775808 is read to its end and fails as out of range. Empty text fails too.
	if (parsed.ec != std::errc() || parsed.ptr != end)
	{
		LOG_STREAM(LOG_ERROR) << "Malformed draw count '" << begin << "'\n";
		return;
	}
	count = value;
}
// The blocks of tick commands deleted on this thread, kept for the next ones. A few are
// enough: the command of an hour and its copies live only until the hour is carried out.
// Blocks past the capacity, and every block once the thread's store is gone (a command
// deleted while the process ends), go back to the heap.
class CTickCommandBlocks
{
public:
	~CTickCommandBlocks()
	{
		for (int i = 0; i < m_Count; ++i)
			::operator delete(m_Blocks[i]);
		m_Count = 0;
		m_Closed = true;
	}

	// The block given last is taken first: with three stored, m_Blocks[2] goes out and two remain.
	// Null tells the caller to allocate.
	void* Take() { return m_Count > 0 ? m_Blocks[--m_Count] : nullptr; }
	// True means the store now owns the block; on false the caller still does and must free it.
	bool Give(void* block)
	{
		if (m_Closed || m_Count == CAPACITY)
			return false;
		m_Blocks[m_Count++] = block;
		return true;
	}

private:
	static constexpr int CAPACITY = 8;
	void* m_Blocks[CAPACITY] = {};
	int m_Count = 0;
	bool m_Closed = false;
};

// One store per thread, so it needs no lock. A block joins the store of the thread that deletes
// it, whichever thread allocated it.
thread_local CTickCommandBlocks t_TickCommandBlocks;
} // namespace

void* CHourlyTickCommand::operator new(std::size_t size)
{
	// A class derived from this one, larger, takes its memory from the heap.
	if (size == sizeof(CHourlyTickCommand))
		if (void* block = t_TickCommandBlocks.Take())
			return block;
	return ::operator new(size);
}

// Mirrors the size test of operator new: Take hands out blocks without knowing their size, so only
// blocks of exactly this class's size may enter the store.
void CHourlyTickCommand::operator delete(void* block, std::size_t size) noexcept
{
	// A null must not reach Give, which would count it as a stored block.
	if (block == nullptr)
		return;
	if (size != sizeof(CHourlyTickCommand) || !t_TickCommandBlocks.Give(block))
		::operator delete(block);
}

CHourlyTickCommand::CHourlyTickCommand(int seed, int64_t drawCount)
	: TCommand(), m_Value(seed), m_Range(drawCount)
{
}

void CHourlyTickCommand::Write(CWriter& writer) const
{
	CCommand::Write(writer);
	writer.WriteInt(KW_value, m_Value);
	// This key is looked up by name, so ReadToken has to use the same spelling.
	WriteDrawCount(writer, GetOrAddKeywordId("range"), m_Range);
}

// Keys other than these two go to the base class, whose fields Write put into the same stream.
void CHourlyTickCommand::ReadToken(CReader& reader, int key)
{
	if (key == KW_value)
		reader.ReadInt(m_Value);
	else if (key == GetOrAddKeywordId("range"))
		ReadDrawCount(reader, m_Range);
	else
		CCommand::ReadToken(reader, key);
}

bool CHourlyTickCommand::IsValid() const
{
	// Zero is accepted. This test precedes the host check, so a negative count is logged whoever
	// sent it.
	if (m_Range < 0)
	{
		LOG_STREAM(LOG_ERROR) << "Hourly tick refused: negative draw count " << m_Range << "\n";
		return false;
	}
	return IsSentByHost(*this);
}

void CHourlyTickCommand::Execute()
{
	GetCurrentGameState()->ExecuteTick(m_Value, m_Range);
}

bool CIncreaseGameSpeedCommand::IsValid() const
{
	return IsSentByHost(*this);
}

bool CDecreaseGameSpeedCommand::IsValid() const
{
	return IsSentByHost(*this);
}

void CIncreaseGameSpeedCommand::Execute()
{
	CCurrentGameState* state = GetCurrentGameState();
	// The step starts from the speed at execution, as the command carries none itself: at speed 3
	// it asks for 4.
	state->SetGameSpeed(state->GetGameSpeed() + 1);
}

void CDecreaseGameSpeedCommand::Execute()
{
	CCurrentGameState* state = GetCurrentGameState();
	state->SetGameSpeed(state->GetGameSpeed() - 1);
}

// The clock commands and the chat message are registered here directly, the rest through their
// group's own function, which is where a command added to such a group belongs.
void RegisterCommandPrototypes()
{
	AddCommandKeywords();
	RegisterCommandPrototype(new CHourlyTickCommand());
	RegisterCommandPrototype(new CIncreaseGameSpeedCommand());
	RegisterCommandPrototype(new CDecreaseGameSpeedCommand());
	RegisterPlayerCommandPrototypes();
	RegisterControllerCommandPrototypes();
	RegisterSetupCommandPrototypes();
	RegisterLobbyCommands();
	RegisterFileTransferCommands();
	RegisterConquerCommandPrototype();
	RegisterUnitCommandPrototypes();
	RegisterLeaderCommandPrototypes();
	RegisterEventCommandPrototypes();
	RegisterDiplomaticActionCommandPrototype();
	RegisterChooseVictoryConditionsCommandPrototype();
	RegisterYesMenCommandPrototype();
	RegisterDecisionCommandPrototypes();
	RegisterMissionCommandPrototypes();
	RegisterTransportCommandPrototypes();
	RegisterOrderCommandPrototypes();
	RegisterUpgradeCommandPrototypes();
	RegisterEspionageCommandPrototypes();
	RegisterPolicyCommandPrototypes();
	RegisterVassalCommandPrototypes();
	RegisterGovernmentCommandPrototypes();
	RegisterFlagCommandPrototypes();
	RegisterTheatreCommandPrototypes();
	RegisterRebelCommandPrototypes();
	RegisterProductionCommandPrototypes();
	RegisterDeployCommandPrototypes();
	RegisterConvoyCommandPrototypes();
	RegisterResearchCommandPrototypes();
	RegisterHierarchyCommandPrototypes();
	RegisterTransferCommandPrototypes();
	RegisterPlanCommandPrototypes();
	RegisterCommandPrototype(new CChatMessageCommand());
	RegisterStrategyCommandPrototypes();
}
