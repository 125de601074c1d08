// The command registry: every registered class read back through the factory from what it
// writes, lookups by type id, the keyword list, and a second prototype under a used id.

#include "../../common/memorysource.h"
#include "../samplecountries.h"
#include "commands/clockcommands.h"
#include "commands/commandkeywords.h"
#include "commands/playercommands.h"
#include "files/keywords.h"
#include "gamestate/currentgamestate.h"
#include "log/logsinks.h"
#include "net/command.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <iostream>
#include <memory>
#include <set>
#include <string>
#include <typeinfo>
#include <vector>

namespace
{
constexpr char READER_NAME[] = "RegistrySession";

// Commands of the game that the keyword list of the registry does not name (yet).
const std::set<std::string> KNOWN_EXTRAS = {"yesmencommand", "ai_strategy_command"};

std::string WriteCommand(const CCommand& command, bool binary)
{
	CBlob bytes;
	{
		CWriter writer(new CMemoryFile(&bytes, true, binary ? CFile::MODE_BINARY : CFile::MODE_TEXT), true);
		writer.WriteKeyedObject(command.GetType(), command);
		writer.GetFile()->Flush();
	}
	return BytesOf(bytes);
}

std::unique_ptr<CCommand> ReadCommand(const std::string& bytes, bool binary)
{
	CMemorySource source(bytes, binary, READER_NAME);
	CCommandFactory factory;
	return std::unique_ptr<CCommand>(dynamic_cast<CCommand*>(source.Reader().ReadFactoryObject(factory)));
}

// A command class of its own for the bucket test.
class CBucketCommand : public CCommand
{
public:
	explicit CBucketCommand(int type) : CCommand(type, false, 0, 0) {}
	int GetType() const override { return GetRegistryKey(); }
	bool IsKept() const override { return false; }
	bool IsValid() const override { return true; }
	std::unique_ptr<CCommand> Clone(const CString&) const override
	{
		return std::unique_ptr<CCommand>(new CBucketCommand(*this));
	}

private:
	CBucketCommand(const CBucketCommand&) = default;
};

class CommandRegistry : public ::testing::Test
{
protected:
	void SetUp() override
	{
		DestroyCurrentGameState();
		DeleteCommandPrototypes();
		RegisterCommandPrototypes();
	}
	void TearDown() override
	{
		DeleteCommandPrototypes();
		DestroyCurrentGameState();
	}
};
} // namespace

TEST_F(CommandRegistry, EveryClassReadsBackWhatItWritesWithItsBaseFields)
{
	std::vector<const CCommand*> prototypes;
	VisitCommandPrototypes([&](const CCommand& prototype) { prototypes.push_back(&prototype); });
	ASSERT_EQ(static_cast<int>(prototypes.size()), GetCommandPrototypeCount());
	ASSERT_GT(prototypes.size(), 60u);
	for (const CCommand* prototype : prototypes)
		for (bool binary : {false, true})
		{
			const std::string type = GetKeywordText(prototype->GetType()).GetStdString();
			SCOPED_TRACE(type + (binary ? " binary" : " text"));
			std::unique_ptr<CCommand> sent(prototype->Clone("poster"));
			sent->SetTickstamp(17);
			// The lobby protocol's game commands write a game id under "identity" after the
			// base's, and the later one is what they read: their own identity is not sent.
			const std::string probe = WriteCommand(*prototype, false);
			const bool sendsIdentity = probe.find("identity=") == probe.rfind("identity=");
			if (sendsIdentity)
				sent->SetIdentity(4242);
			const std::string first = WriteCommand(*sent, binary);
			std::unique_ptr<CCommand> read = ReadCommand(first, binary);
			ASSERT_NE(read, nullptr) << first;
			EXPECT_EQ(typeid(*read), typeid(*prototype));
			EXPECT_EQ(read->GetType(), prototype->GetType());
			EXPECT_EQ(read->GetIssuer(), CString(READER_NAME));
			EXPECT_EQ(read->GetTickstamp(), 17);
			if (sendsIdentity)
			{
				EXPECT_EQ(read->GetIdentity(), 4242);
			}
			EXPECT_EQ(read->IsTargetAsynchronous(), prototype->IsTargetAsynchronous());
			EXPECT_EQ(WriteCommand(*read, binary), first);
		}
}

TEST_F(CommandRegistry, LookupsByTypeId)
{
	CMemorySource source(std::string(), false, READER_NAME);
	CCommandFactory factory;
	// A type id that no class uses gives nothing and leaves the table as it was.
	const int count = GetCommandPrototypeCount();
	EXPECT_EQ(factory.CreateObject(source.Reader(), GetOrAddKeywordId("no_such_command_type")), nullptr);
	EXPECT_EQ(GetCommandPrototypeCount(), count);

	// Two ids of one bucket are both found.
	int first = FIRST_RUN_TIME_KEYWORD_ID + 20000;
	while (factory.CreateObject(source.Reader(), first) != nullptr ||
	       factory.CreateObject(source.Reader(), first + COMMAND_REGISTRY_BUCKETS) != nullptr)
		++first;
	ASSERT_TRUE(RegisterCommandPrototype(new CBucketCommand(first)));
	ASSERT_TRUE(RegisterCommandPrototype(new CBucketCommand(first + COMMAND_REGISTRY_BUCKETS)));
	for (int id : {first, first + COMMAND_REGISTRY_BUCKETS})
	{
		std::unique_ptr<CCommand> made(factory.CreateObject(source.Reader(), id));
		ASSERT_NE(made, nullptr) << id;
		EXPECT_EQ(made->GetType(), id);
	}
}

TEST_F(CommandRegistry, AChangedCloneLeavesThePrototypesDefaults)
{
	std::unique_ptr<CCommand> changed = ReadCommand("addplayer = { name = \"anna\" machineid = 3 value = no }", false);
	auto* player = dynamic_cast<CAddPlayer*>(changed.get());
	ASSERT_NE(player, nullptr);
	EXPECT_EQ(player->GetName(), CString("anna"));
	EXPECT_EQ(player->GetMachineId(), 3);
	EXPECT_FALSE(player->IsAdding());
	std::unique_ptr<CCommand> fresh = ReadCommand("addplayer = { }", false);
	auto* defaults = dynamic_cast<CAddPlayer*>(fresh.get());
	ASSERT_NE(defaults, nullptr);
	EXPECT_TRUE(defaults->GetName().IsEmpty());
	EXPECT_EQ(defaults->GetMachineId(), -1);
	EXPECT_TRUE(defaults->IsAdding());
}

// Older streams and saves carry a "machine" number in the clock commands; it is passed
// over, block and all, and the sender stays the host's stamp.
TEST_F(CommandRegistry, AnOldMachineKeyIsPassedOver)
{
	std::unique_ptr<CCommand> read =
		ReadCommand("daily_tick = { machine = 2 value = 3 range = 4 pausegame = { name = \"x\" } }", false);
	auto* tick = dynamic_cast<CHourlyTickCommand*>(read.get());
	ASSERT_NE(tick, nullptr);
	EXPECT_EQ(tick->GetValue(), 3);
	EXPECT_EQ(tick->GetRange(), 4);
	EXPECT_EQ(tick->GetSenderMachine(), -1);
	EXPECT_EQ(WriteCommand(*tick, false).find("machine"), std::string::npos);
}

TEST_F(CommandRegistry, ASecondPrototypeUnderAUsedIdIsRefused)
{
	CLogCapture log;
	const int count = GetCommandPrototypeCount();
	EXPECT_FALSE(RegisterCommandPrototype(new CSetRandomSeed(99, 0)));
	EXPECT_EQ(GetCommandPrototypeCount(), count);
	EXPECT_TRUE(log.Contains("Command prototype setrandom"));
	// The first prototype is still the one found.
	std::unique_ptr<CCommand> made = ReadCommand("setrandom = { }", false);
	ASSERT_NE(dynamic_cast<CSetRandomSeed*>(made.get()), nullptr);
	EXPECT_EQ(static_cast<CSetRandomSeed*>(made.get())->GetSeed(), 0);
}

TEST_F(CommandRegistry, RegisteredTypesAreFromTheKeywordList)
{
	const auto list = GetCommandTypeKeywords();
	ASSERT_EQ(list.size(), 143u);
	std::set<std::string> listed;
	for (const char* text : list)
		EXPECT_TRUE(listed.insert(text).second) << "twice in the list: " << text;
	std::set<std::string> registered;
	VisitCommandPrototypes([&](const CCommand& prototype) {
		registered.insert(GetKeywordText(prototype.GetType()).GetStdString());
	});
	for (const std::string& type : registered)
		EXPECT_TRUE(listed.count(type) != 0 || KNOWN_EXTRAS.count(type) != 0) << "not in the list: " << type;
	// Every listed type keyword is in the keyword table, registered or not.
	std::vector<std::string> missing;
	for (const std::string& type : listed)
	{
		EXPECT_NE(FindKeywordId(type.c_str()), TOKEN_INT) << type;
		if (registered.count(type) == 0)
			missing.push_back(type);
	}
	std::cout << "[ registry ] " << registered.size() << " registered, " << missing.size()
	          << " of the list not registered yet:";
	for (const std::string& type : missing)
		std::cout << ' ' << type;
	std::cout << '\n';
}

namespace
{
std::string ReadFile(const std::filesystem::path& path)
{
	std::ifstream file(path, std::ios::binary);
	return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// The blocks of a file of refused commands: each after its "# why" line.
std::vector<std::pair<std::string, std::string>> RefusedBlocks(const std::string& text)
{
	std::vector<std::pair<std::string, std::string>> blocks;
	std::istringstream lines(text);
	std::string line;
	while (std::getline(lines, line))
	{
		if (line.rfind("# ", 0) == 0)
			blocks.emplace_back(line.substr(2), std::string());
		else if (!blocks.empty())
			blocks.back().second += line + "\n";
	}
	return blocks;
}
} // namespace

// The written forms of tests/fixtures/commands read back through the registry and write
// the same text; the refused forms of the game-flow commands are refused.
TEST_F(CommandRegistry, TheFixtureFormsReadBackAndTheBadOnesAreRefused)
{
	UseSampleCountries();
	const std::filesystem::path folder = std::filesystem::path(ZORV_FIXTURES) / "commands";
	// The game-flow families; the other families' forms are walked on the sample game by
	// the commands table.
	const char* const families[] = {"daily_tick", "increase_game_speed", "decrease_game_speed", "set_controller",
	                                "clear_all_controllers", "startgame", "lobby_startgame", "quit", "selectbookmark",
	                                "clearbookmark", "resetgame", "setgameplayoptions", "sethistoricaldate", "addplayer",
	                                "ai_will_do", "playerconnected", "setrandom", "pausegame", "doautosave",
	                                "writetochatbuffer"};
	int good = 0;
	for (const char* type : families)
	{
		const std::filesystem::path path = folder / (std::string(type) + ".txt");
		if (!std::filesystem::exists(path))
			continue;
		SCOPED_TRACE(path.filename().string());
		const std::string text = ReadFile(path);
		std::unique_ptr<CCommand> read = ReadCommand(text, false);
		ASSERT_NE(read, nullptr);
		EXPECT_EQ(GetKeywordText(read->GetType()).GetStdString(), std::string(type));
		EXPECT_EQ(WriteCommand(*read, false), text);
		++good;
	}
	EXPECT_GE(good, 18);

	CCurrentGameState* state = GetCurrentGameState();
	state->AddPlayer(CHuman("anna", 1));
	CLogCapture log;
	for (const char* type : families)
	{
		const auto blocks = RefusedBlocks(ReadFile(folder / "bad" / (std::string(type) + ".txt")));
		EXPECT_FALSE(blocks.empty()) << type;
		for (const auto& [why, text] : blocks)
		{
			std::unique_ptr<CCommand> read = ReadCommand(text, false);
			ASSERT_NE(read, nullptr) << type << ": " << why;
			EXPECT_FALSE(read->IsValid()) << type << ": " << why;
		}
	}
}

TEST_F(CommandRegistry, TheChatMessageCommandIsRegisteredAtStartUp)
{
	const std::unique_ptr<CCommand> command = ReadCommand(
	    "chatmessage = { identity = 4 chatbuffer = { id = 26 type = 22 }\n"
	    "standardchatmessage = { message = \"hello\" user = \"anna\" } }",
	    false);
	ASSERT_NE(command, nullptr);
	EXPECT_EQ(command->GetType(), GetOrAddKeywordId("chatmessage"));
	EXPECT_EQ(command->GetIdentity(), 4);
	EXPECT_FALSE(command->IsKept());
	// No chat buffer is open here: the command is not valid.
	EXPECT_FALSE(command->IsValid());
}
