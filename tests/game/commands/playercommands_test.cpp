// The commands of players, the seed, the pause, the autosave, the chat, the controllers
// and the game setup, carried out through the single-machine session of the game state
// fixture (this machine is the host, machine 1). A command "from" another machine is
// stamped with it as the host stamps what it relays.

#include "../../common/memorysource.h"
#include "../gamestate/gamestatefixture.h"
#include "../samplecountries.h"
#include "commands/controllercommands.h"
#include "commands/lobbyinterface.h"
#include "commands/playercommands.h"
#include "commands/setupcommands.h"
#include "defs/settings.h"
#include "dialogs/ingamelobby.h"
#include "gamestate/bookmark.h"
#include "gamestate/currentgamestate.h"
#include "ingame/kyvidler.h"
#include "net/chatbuffer.h"
#include "net/lobbycommands.h"
#include "net/textbuffer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>

namespace
{
// The setup screen as the commands see it: it counts what it is told.
class CCountingLobby : public CLobbyInterface
{
public:
	void OnGameLaunched() override { ++m_Launches; }
	void OnPlayerConnected(const CHuman& player) override { Tell(m_Connected, player); }
	void OnPlayerDisconnected(const CHuman& player) override { Tell(m_Disconnected, player); }
	void OnPlayerChanged(const CHuman& player) override { Tell(m_Changed, player); }
	void ResetGame(bool) override { ++m_Resets; }
	void OnGamePlayOptionsChanged() override { ++m_OptionChanges; }

	int m_Launches = 0;
	int m_Connected = 0;
	int m_Disconnected = 0;
	int m_Changed = 0;
	int m_Resets = 0;
	int m_OptionChanges = 0;
	std::string m_LastPlayer;

private:
	void Tell(int& count, const CHuman& player)
	{
		++count;
		m_LastPlayer = player.GetName().GetStdString();
	}
};

class PlayerCommands : public GameStateTest
{
protected:
	void SetUp() override
	{
		GameStateTest::SetUp();
		UseSampleCountries();
		m_Germany = CCountryDataBase::GetInstance().FindTag("GER");
		m_Italy = CCountryDataBase::GetInstance().FindTag("ITA");
	}

	// Takes the command.
	void Run(CCommand* command, int sender = -1)
	{
		command->SetSenderMachine(sender);
		m_pSession->PostCommand(std::unique_ptr<CCommand>(command));
		m_pSession->Update();
	}

	CCountryTag m_Germany;
	CCountryTag m_Italy;
};

std::string WriteText(const CCommand& command)
{
	CBlob bytes;
	{
		CWriter writer(new CMemoryFile(&bytes, true, CFile::MODE_TEXT), true);
		writer.WriteKeyedObject(command.GetType(), command);
		writer.GetFile()->Flush();
	}
	return BytesOf(bytes);
}
} // namespace

// The pause of two players: within the pauser's 30 seconds only the pauser resumes; after
// them anyone; a message's only-pause request never resumes.
TEST_F(PlayerCommands, PauseCountdownDecidesWhoMayResume)
{
	m_pState->AddPlayer(CHuman("A", 1));
	m_pState->AddPlayer(CHuman("B", 2));
	CPauseState& pause = m_Idler.GetPauseState();
	Run(new CPauseGame("A", false, false), 1);
	EXPECT_TRUE(pause.IsPaused());
	EXPECT_EQ(pause.GetPauser(), CString("A"));
	EXPECT_EQ(pause.GetCountdown(), 30);
	pause.AddSeconds(10.5);
	EXPECT_EQ(pause.GetCountdown(), 20);
	Run(new CPauseGame("A", false, false), 2);  // B's machine: the name is B's, not the text
	EXPECT_TRUE(pause.IsPaused());
	Run(new CPauseGame("B", false, true), 1);  // a message's pause while paused
	EXPECT_TRUE(pause.IsPaused());
	Run(new CPauseGame("A", false, false), 1);
	EXPECT_FALSE(pause.IsPaused());

	Run(new CPauseGame(), 1);
	pause.AddSeconds(31.0);
	EXPECT_EQ(pause.GetCountdown(), 0);
	Run(new CPauseGame(), 2);
	EXPECT_FALSE(pause.IsPaused());

	// A machine without a player cannot pause.
	Run(new CPauseGame("A", false, false), 5);
	EXPECT_FALSE(pause.IsPaused());
	EXPECT_TRUE(m_Log.Contains("pausegame refused: machine 5 has no player in this game"));
}

TEST_F(PlayerCommands, ForcedPausesAndTheHostsCountdown)
{
	struct SStep
	{
		bool m_Forced;
		const char* m_Name;
		int m_Countdown;
		bool m_Paused;
		bool m_ForcedAfter;
	};
	// Pause, a forced request sets the flag, a plain one is then ignored, a forced one
	// resumes; a request judged by the host's countdown 0 resumes for anyone.
	const SStep steps[] = {
		{false, "A", -1, true, false}, {true, "B", -1, true, true},  {false, "A", -1, true, true},
		{true, "B", -1, false, false}, {false, "A", -1, true, false}, {false, "B", 12, true, false},
		{false, "B", 0, false, false},
	};
	CPauseState pause;
	for (const SStep& step : steps)
	{
		pause.Request(step.m_Forced, step.m_Name, step.m_Countdown);
		EXPECT_EQ(pause.IsPaused(), step.m_Paused) << step.m_Name << " forced " << step.m_Forced;
		EXPECT_EQ(pause.IsForced(), step.m_ForcedAfter);
	}
}

TEST_F(PlayerCommands, ChatLinesCarryTheSendersPlayerName)
{
	m_pState->AddPlayer(CHuman("anna", 2));
	CChatBuffer buffer(new CTextBuffer(), CString(), CID(97, 1));
	const std::string line = "writetochatbuffer = { chatbuffer = { id = 1 type = 97 } chattext = \"hi\" user = \"anna\" }";
	auto read = [&](const std::string& text) {
		CMemorySource source(text, false, "ChatSession");
		CCommandFactory factory;
		return dynamic_cast<CCommand*>(source.Reader().ReadFactoryObject(factory));
	};
	Run(read(line));
	EXPECT_EQ(buffer.GetText(), CString("anna> hi"));
	// From machine 2 the name is its player's, whatever the stream says.
	Run(read("writetochatbuffer = { chatbuffer = { id = 1 type = 97 } chattext = \"again\" user = \"mallory\" }"), 2);
	EXPECT_EQ(buffer.GetText(), CString("anna> hi\nanna> again"));
	// An unknown buffer, or a machine without a player, makes the command invalid.
	std::unique_ptr<CCommand> lost(read("writetochatbuffer = { chatbuffer = { id = 2 type = 97 } chattext = \"lost\" }"));
	EXPECT_FALSE(lost->IsValid());
	std::unique_ptr<CCommand> stranger(read(line));
	stranger->SetSenderMachine(5);
	EXPECT_FALSE(stranger->IsValid());
	Run(read("writetochatbuffer = { chatbuffer = { id = 2 type = 97 } chattext = \"lost\" }"));
	EXPECT_EQ(buffer.GetText(), CString("anna> hi\nanna> again"));
}

TEST_F(PlayerCommands, TheSeedIsTheHostsAndBounded)
{
	Run(new CSetRandomSeed(4711, 0), 1);
	EXPECT_EQ(m_pState->GetTickSeed(), 4711);
	EXPECT_EQ(m_pState->GetTickDrawCount(), 0);
	// The next tick carries the seed; it runs without a mismatch.
	Run(new CHourlyTickCommand(m_pState->GetTickSeed(), m_pState->GetTickDrawCount()), 1);
	EXPECT_FALSE(m_Log.Contains("Games out of synch"));
	const int64_t count = m_pState->GetTickDrawCount();
	for (const int draws : {-1, 1000001})
	{
		Run(new CSetRandomSeed(5, draws), 1);
		EXPECT_EQ(m_pState->GetTickSeed(), 4711) << draws;
	}
	m_pState->AddPlayer(CHuman("guest", 2));
	Run(new CSetRandomSeed(5, 0), 2);
	EXPECT_EQ(m_pState->GetTickSeed(), 4711);
	EXPECT_EQ(m_pState->GetTickDrawCount(), count);
	// Seeding with a count replays the draws.
	Run(new CSetRandomSeed(5, 1000), 1);
	EXPECT_EQ(GetGameRandomCount(), 1000);
	EXPECT_EQ(m_pState->GetTickDrawCount(), 1000);
}

TEST_F(PlayerCommands, PlayersJoinAndLeaveAndTheSetupScreenIsTold)
{
	CCountingLobby lobby;
	Run(new CAddPlayer("anna", 2, true), 1);
	ASSERT_EQ(m_pState->GetPlayers().size(), 1u);
	EXPECT_EQ(lobby.m_Connected, 1);
	// Invalid: no name; adding with machine -1; another machine's player from a client.
	Run(new CAddPlayer("", 3, true), 1);
	Run(new CAddPlayer("bert", -1, true), 1);
	Run(new CAddPlayer("bert", 3, true), 2);
	EXPECT_EQ(m_pState->GetPlayers().size(), 1u);
	// A machine adds its own player; removing a player that is not there still tells the
	// setup screen.
	Run(new CAddPlayer("carl", 4, true), 4);
	EXPECT_EQ(m_pState->GetPlayers().size(), 2u);
	Run(new CAddPlayer("nobody", 9, false), 1);
	EXPECT_EQ(lobby.m_Disconnected, 1);
	Run(new CAddPlayer("anna", 2, false), 2);
	EXPECT_EQ(m_pState->GetPlayers().size(), 1u);
	EXPECT_EQ(lobby.m_Disconnected, 2);
}

// The lobby server's "gamelaunched" and the game's own commands reach one object, the
// setup screen registered under the lobby's fixed id; without it they do nothing.
TEST_F(PlayerCommands, TheLobbyServerAndTheGamesCommandsTellOneSetupScreen)
{
	{
		CCountingLobby lobby;
		ASSERT_EQ(FindLobbyInterface(), &lobby);
		Run(new CAddPlayer("anna", 1, true), 1);
		CMetaserverGameLaunchedCommand().Execute();
		Run(new CSetCountryControllerCommand(m_Germany, CCountryTag(), 1), 1);
		EXPECT_EQ(lobby.m_Connected, 1);
		EXPECT_EQ(lobby.m_Launches, 1);
		EXPECT_EQ(lobby.m_Changed, 1);
		EXPECT_EQ(lobby.m_LastPlayer, "anna");
	}
	EXPECT_EQ(FindLobbyInterface(), nullptr);
	Run(new CAddPlayer("bert", 2, true), 1);
	CMetaserverGameLaunchedCommand().Execute();
	EXPECT_EQ(m_pState->GetPlayers().size(), 2u);
}

TEST_F(PlayerCommands, AutosaveRequestsComeFromTheHost)
{
	Run(new CAutosave(true), 2);
	EXPECT_FALSE(m_Idler.IsAutosaveRequested());
	Run(new CAutosave(true), 1);
	EXPECT_TRUE(m_Idler.IsAutosaveRequested());
	// The screen arms on the first frame and writes on a later one, on the host only.
	EXPECT_FALSE(m_Idler.TakeAutosaveStep(false));
	EXPECT_FALSE(m_Idler.TakeAutosaveStep(false));
	EXPECT_TRUE(m_Idler.IsAutosaveRequested());
	EXPECT_TRUE(m_Idler.TakeAutosaveStep(true));
	EXPECT_FALSE(m_Idler.IsAutosaveRequested());
	Run(new CAutosave(true), 1);
	Run(new CAutosave(false), 1);
	EXPECT_FALSE(m_Idler.TakeAutosaveStep(true));
}

TEST_F(PlayerCommands, ControllersLocalRemoteAndPrimary)
{
	m_pState->AddPlayer(CHuman("anna", 1));
	m_pState->AddPlayer(CHuman("bert", 2));
	Run(new CSetCountryControllerCommand(m_Germany, CCountryTag(), 1), 1);
	EXPECT_EQ(m_pState->GetController(m_Germany.GetIndex()), 1);
	EXPECT_EQ(m_pState->GetPlayerTag(), m_Germany);
	EXPECT_TRUE(m_Log.Contains("Local player will control GER"));
	EXPECT_TRUE(m_Log.Contains("Human anna set as primary local"));
	// The second human of GER, put there by the host, is remote here and not primary.
	Run(new CSetCountryControllerCommand(m_Germany, CCountryTag(), 2), 1);
	EXPECT_EQ(m_pState->GetController(m_Germany.GetIndex()), 2);
	EXPECT_TRUE(m_Log.Contains("Remote player will control GER"));
	EXPECT_FALSE(m_pState->FindPlayer(2).IsPrimary());
	EXPECT_TRUE(m_pState->FindPlayer(1).IsPrimary());

	// anna moves from GER to ITA: bert still plays GER, so no "AI will control".
	Run(new CSetCountryControllerCommand(m_Italy, m_Germany, 1), 1);
	EXPECT_FALSE(m_Log.Contains("AI will control GER"));
	EXPECT_TRUE(m_Log.Contains("Human anna unset as primary local"));
	EXPECT_EQ(m_pState->FindPlayer(1).GetTag(), m_Italy);
	EXPECT_FALSE(m_pState->IsAIControlled(m_Germany.GetIndex()));
	// bert moves to ITA too, anna agreeing: GER goes to the computer.
	Run(new CSetCountryControllerCommand(m_Italy, m_Germany, 2), 1);
	EXPECT_TRUE(m_Log.Contains("AI will control GER"));
	EXPECT_TRUE(m_pState->IsAIControlled(m_Germany.GetIndex()));

	// Only the host clears every controller.
	Run(new CClearAllControllersCommand(), 2);
	EXPECT_FALSE(m_pState->IsAIControlled(m_Italy.GetIndex()));
	Run(new CClearAllControllersCommand(), 1);
	EXPECT_TRUE(m_pState->IsAIControlled(m_Italy.GetIndex()));
	for (const CHuman& player : m_pState->GetPlayers())
		EXPECT_TRUE(player.GetTag().IsNull());
}

TEST_F(PlayerCommands, ABadControllerCommandChangesNothing)
{
	m_pState->AddPlayer(CHuman("anna", 1));
	CHuman bert("bert", 2);
	bert.SetTag(m_Italy);
	m_pState->AddPlayer(bert);
	m_pState->SetCountryController(m_Italy, 2);
	// No human 7: refused before ITA is given back to the computer.
	Run(new CSetCountryControllerCommand(m_Germany, m_Italy, 7), 1);
	EXPECT_TRUE(m_Log.Contains("Attempted to assign GER to nonextistant human 7"));
	EXPECT_EQ(m_pState->GetController(m_Italy.GetIndex()), 2);
	EXPECT_TRUE(m_pState->IsAIControlled(m_Germany.GetIndex()));
	// A client may not assign another machine's player; an unknown tag reads as empty.
	Run(new CSetCountryControllerCommand(m_Germany, CCountryTag(), 1), 2);
	EXPECT_TRUE(m_pState->IsAIControlled(m_Germany.GetIndex()));
	CMemorySource source(std::string("set_controller = { machineid = 1 country = \"XYZ\" }"), false, "S");
	CCommandFactory factory;
	std::unique_ptr<CCommand> unknown(dynamic_cast<CCommand*>(source.Reader().ReadFactoryObject(factory)));
	ASSERT_NE(unknown, nullptr);
	EXPECT_FALSE(unknown->IsValid());
	// Without a previous country the command writes no "other".
	EXPECT_EQ(WriteText(CSetCountryControllerCommand(m_Germany, CCountryTag(), 1)).find("other"), std::string::npos);
	EXPECT_NE(WriteText(CSetCountryControllerCommand(m_Germany, m_Italy, 1)).find("other=\"ITA\""), std::string::npos);
}

namespace
{
// A transport-less session of a joining machine: not the authority, machine 2.
CSessionTransport* NoTransport(CSession&, int)
{
	return nullptr;
}
}  // namespace

// Who may move a guest where, and when: the host anyone anywhere; a guest only itself,
// while the game is set up or paused, onto a country that no human plays or whose players
// all agreed. The host (machine 1) plays GER, the guest bert (2) ITA, the guest cara (3)
// nothing; the computer plays ENG, nobody FRA. The host and a joining machine judge every
// command alike.
TEST_F(PlayerCommands, AGuestTakesOnlyAFreeOrAgreedCountryAndOnlyWhileTheGameIsSetUpOrPaused)
{
	const CCountryTag england = CCountryDataBase::GetInstance().FindTag("ENG");
	const CCountryTag france = CCountryDataBase::GetInstance().FindTag("FRA");
	m_pState->SetHostMachineId(1);
	for (const auto& [name, machine, tag] : {std::tuple{"anna", 1, m_Germany}, {"bert", 2, m_Italy}, {"cara", 3, CCountryTag()}})
	{
		CHuman player(name, machine);
		player.SetTag(tag);
		m_pState->AddPlayer(player);
		if (!tag.IsNull())
			m_pState->SetCountryController(tag, machine == 1 ? 1 : 2);
	}
	// The joining machine's view of the same game.
	SetNetworkTransportFactory(&NoTransport);
	CSessionParameters parameters;
	parameters.m_SessionName = "JoiningMachine";
	parameters.m_Mode = SESSION_MODE_CLIENT;
	CSession joining(parameters);
	SetNetworkTransportFactory(nullptr);
	joining.SetMachineId(2);
	CRecordingIdler joiner;
	joiner.SetSession(&joining);

	enum EWhen { SETUP, RUNNING, PAUSED };
	struct SCase
	{
		int sender;
		int machine;
		const char* country;
		EWhen when;
		bool valid;
	};
	const SCase cases[] = {
		// The host moves anyone anywhere, at any time.
		{1, 3, "FRA", RUNNING, true}, {1, 3, "GER", RUNNING, true}, {1, 3, "ITA", SETUP, true}, {1, 2, "ENG", RUNNING, true},
		// A guest itself: a country no human plays, while the game is set up or paused.
		{3, 3, "FRA", SETUP, true}, {3, 3, "ENG", SETUP, true}, {3, 3, "FRA", PAUSED, true}, {3, 3, "ENG", PAUSED, true},
		{3, 3, "FRA", RUNNING, false}, {3, 3, "ENG", RUNNING, false},
		// ... never a country others play, who have not agreed.
		{3, 3, "GER", SETUP, false}, {3, 3, "ITA", SETUP, false}, {3, 3, "GER", RUNNING, false}, {3, 3, "ITA", PAUSED, false},
		// Another guest never moves cara, not even onto its own country.
		{2, 3, "ITA", SETUP, false}, {2, 3, "FRA", SETUP, false}, {2, 3, "GER", PAUSED, false},
		{2, 3, "ENG", SETUP, false},
		// bert onto the host's country in a running game.
		{2, 2, "GER", RUNNING, false}, {2, 2, "GER", SETUP, false}, {2, 2, "FRA", SETUP, true},
	};
	const CKyvDate start("1936.1.1.0");
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(std::to_string(c.sender) + " moves " + std::to_string(c.machine) + " onto " + c.country +
		             (c.when == SETUP ? " in the setup" : c.when == RUNNING ? " while running" : " while paused"));
		m_pState->SetCurrentDate(start);
		m_pState->SetInGame(true);
		if (c.when != SETUP)
			m_pState->SetCurrentDate(CKyvDate("1936.1.1.1"));
		for (CRecordingIdler* screen : {&m_Idler, &joiner})
			screen->SetGamePaused(c.when == PAUSED);
		const CCountryTag country = CCountryDataBase::GetInstance().FindTag(c.country);
		const CCountryTag previous = m_pState->FindPlayer(c.machine).GetTag();
		CSetCountryControllerCommand command(country, previous, c.machine);
		command.SetSenderMachine(c.sender);
		EXPECT_EQ(command.IsValid(), c.valid) << "on the host";
		m_pState->SetIdler(&joiner);
		EXPECT_EQ(command.IsValid(), c.valid) << "on the joining machine";
		m_pState->SetIdler(&m_Idler);
	}
	// A guest gives up only the country its player plays.
	CSetCountryControllerCommand strayOther(france, england, 3);
	strayOther.SetSenderMachine(3);
	EXPECT_FALSE(strayOther.IsValid());
	m_Idler.SetGamePaused(false);
	joiner.SetSession(nullptr);
	EXPECT_TRUE(m_Log.Contains("Command set_controller refused: machine 2 may choose a country only while the game is set up or paused"));
	EXPECT_TRUE(m_Log.Contains("Command set_controller refused: machine 3 may not join a country whose players have not all agreed"));
	EXPECT_TRUE(m_Log.Contains("Command set_controller refused: machine 2 may not move another machine's player"));
	EXPECT_TRUE(m_Log.Contains("Command set_controller refused: machine 3 gives up a country its player does not play"));
}

// ITA is shared by bert (2) and dora (4): cara (3) joins it only once both have agreed,
// and the agreements naming her are spent when she moves; a player who lets anyone share
// keeps letting them.
TEST_F(PlayerCommands, AGuestJoinsASharedCountryOnceEveryPlayerOfItAgrees)
{
	m_pState->SetHostMachineId(1);
	for (const auto& [name, machine, tag] : {std::tuple{"anna", 1, m_Germany}, {"bert", 2, m_Italy}, {"cara", 3, CCountryTag()}, {"dora", 4, m_Italy}})
	{
		CHuman player(name, machine);
		player.SetTag(tag);
		m_pState->AddPlayer(player);
	}
	m_pState->SetCountryController(m_Germany, 1);
	m_pState->SetCountryController(m_Italy, 2);
	const CCountryTag france = CCountryDataBase::GetInstance().FindTag("FRA");
	auto join = [&](const CCountryTag& country) {
		Run(new CSetCountryControllerCommand(country, m_pState->FindPlayer(3).GetTag(), 3), 3);
		return m_pState->FindPlayer(3).GetTag() == country;
	};
	EXPECT_FALSE(join(m_Italy)) << "nobody agreed";
	Run(new CShareCountryCommand(3), 2);
	EXPECT_TRUE(m_Log.Contains("Human bert lets machine 3 share its country"));
	EXPECT_FALSE(join(m_Italy)) << "dora has not agreed";
	Run(new CShareCountryCommand(CHuman::ANY_MACHINE), 4);
	EXPECT_TRUE(join(m_Italy));
	EXPECT_EQ(m_pState->FindPlayer(2).GetSharingConsent(), -1) << "spent";
	EXPECT_EQ(m_pState->FindPlayer(4).GetSharingConsent(), CHuman::ANY_MACHINE) << "anyone's still";
	// She leaves for FRA (ITA stays with bert and dora) and may not come back: bert's
	// agreement was spent.
	EXPECT_TRUE(join(france));
	EXPECT_FALSE(m_pState->IsAIControlled(m_Italy.GetIndex()));
	EXPECT_FALSE(join(m_Italy));
	Run(new CShareCountryCommand(3), 2);
	EXPECT_TRUE(join(m_Italy));
	EXPECT_TRUE(m_pState->IsAIControlled(france.GetIndex())) << "the country she gave up goes to the computer";
	// Agreements come from a player of this game, for a machine or anyone.
	for (const auto& [sender, machine] : {std::pair{7, 3}, {2, 0}, {2, -5}})
	{
		CShareCountryCommand refused(machine);
		refused.SetSenderMachine(sender);
		EXPECT_FALSE(refused.IsValid()) << sender << " for " << machine;
	}
	// Clearing every controller clears the agreements.
	Run(new CClearAllControllersCommand(), 1);
	EXPECT_EQ(m_pState->FindPlayer(4).GetSharingConsent(), -1);
}

TEST_F(PlayerCommands, SetupCommandsComeFromTheHost)
{
	CCountingLobby lobby;
	CGamePlaySettings& settings = m_pState->GetGamePlaySettings();
	settings.m_Arcade = 1;
	Run(new CSetGamePlayOptions({4}), 1);
	EXPECT_EQ(settings.m_Difficulty, 4);
	EXPECT_EQ(settings.m_Arcade, 1);
	Run(new CSetGamePlayOptions({1, 0}), 1);
	EXPECT_EQ(settings.m_Difficulty, 1);
	EXPECT_EQ(settings.m_Arcade, 0);
	Run(new CSetGamePlayOptions(std::vector<int>()), 1);
	EXPECT_EQ(settings.m_Difficulty, 1);
	EXPECT_EQ(lobby.m_OptionChanges, 3);
	Run(new CSetGamePlayOptions({3}), 2);
	EXPECT_EQ(settings.m_Difficulty, 1);

	const CBookmark storm("BOOKMARK_STORM", "BOOKMARK_STORM_DESC", CKyvDate("1939.9.1.0"), {"GER", "SOV"});
	Run(new CSelectBookmark(storm), 1);
	EXPECT_EQ(m_Idler.GetSelectedBookmark(), "BOOKMARK_STORM");
	Run(new CClearBookmark(), 1);
	EXPECT_TRUE(m_Idler.GetSelectedBookmark().empty());
	Run(new CStartGame(), 1);
	Run(new CLobbyStartGame(), 1);
	Run(new CQuit(), 1);
	Run(new CResetGame(true), 1);
	EXPECT_EQ(m_Idler.GetStartGameRequests(), 1);
	EXPECT_EQ(m_Idler.GetStartLobbyGameRequests(), 1);
	EXPECT_EQ(lobby.m_Resets, 1);
	Run(new CStartGame(), 2);
	EXPECT_EQ(m_Idler.GetStartGameRequests(), 1);

	// The bookmark travels whole inside its command.
	CMemorySource source(WriteText(CSelectBookmark(storm)), false, "S");
	CCommandFactory factory;
	std::unique_ptr<CCommand> read(dynamic_cast<CCommand*>(source.Reader().ReadFactoryObject(factory)));
	auto* selected = dynamic_cast<CSelectBookmark*>(read.get());
	ASSERT_NE(selected, nullptr);
	EXPECT_TRUE(selected->GetBookmark() == storm);
}

TEST_F(PlayerCommands, TheSampleBookmarksAreRead)
{
	bool read = false;
	const std::vector<CBookmark> bookmarks = ReadBookmarkFile(CString(ZORV_DATA) + "/common/bookmarks.txt", read);
	EXPECT_TRUE(read);
	ASSERT_EQ(bookmarks.size(), 2u);
	EXPECT_EQ(bookmarks[1].GetName(), CString("BOOKMARK_STORM"));
	EXPECT_EQ(bookmarks[1].GetDate(), CKyvDate("1939.9.1.0"));
}

TEST_F(PlayerCommands, TheHistoryDateMovesTheWorld)
{
	CMapRenderingOptions& options = CSettings::GetInstance().GetMapRenderingOptions();
	const uint32_t mask = options.GetLayerMask();
	const int mode = options.GetDisplayMode();
	m_pState->SetCurrentDate(CKyvDate("1936.1.1.0"));
	Run(new CSetHistoryDate(CKyvDate("1936.1.1.0")), 1);
	EXPECT_FALSE(m_Log.Contains("Executing History from"));
	Run(new CSetHistoryDate(CKyvDate("1936.3.1.0")), 1);
	EXPECT_TRUE(m_Log.Contains("Executing History from 1936.1.1.0 to  1936.3.1.0"));
	EXPECT_EQ(m_pState->GetCurrentDate(), CKyvDate("1936.3.1.0"));
	EXPECT_EQ(options.GetLayerMask(), 0xFF9Au);
	EXPECT_EQ(options.GetDisplayMode(), 2);
	options.SetLayerMask(mask);
	options.SetDisplayMode(mode);
	// Without a date the command keeps the game's.
	EXPECT_EQ(CSetHistoryDate().GetDate(), CKyvDate("1936.3.1.0"));
}

// A connection reaches the in-game lobby that its id names, and only from the host.
TEST_F(PlayerCommands, ConnectionsReachTheInGameLobbyOfTheirId)
{
	CIngameLobby lobby(CID(61, 7));
	Run(new CPlayerConnected(CString("B"), 2, true, lobby.GetId()), 1);
	Run(new CPlayerConnected(CString("C"), 3, true, lobby.GetId()), 2);  // a guest's
	Run(new CPlayerConnected(CString("D"), 4, true, CID(61, 8)), 1);     // no such lobby
	ASSERT_EQ(lobby.GetPlayers().size(), 1u);
	EXPECT_EQ(lobby.GetPlayers()[0], std::make_pair(CString("B"), 2));
	Run(new CPlayerConnected(CString("B"), 2, false, lobby.GetId()), 1);
	EXPECT_TRUE(lobby.GetPlayers().empty());
}
