// The chat and the multiplayer handler of a network game's playing screen, on the
// sample game with the interface files of data/ and a session of this machine alone: the
// chat window and its entries, the recipient buttons, the lines sent and shown, their
// rows and expiry on the screen's clock; players lost and the host lost, the handler's
// buttons, the pause box's countdown. Two machines over the network: tests/e2e/
// multiplayer_screen.sh.

#include "playingscreen.h"

#include "commands/controllercommands.h"
#include "commands/playercommands.h"
#include "gamestate/currentgamestate.h"
#include "gui/button.h"
#include "gui/checkbox.h"
#include "gui/editbox.h"
#include "gui/guiobject.h"
#include "gui/icon.h"
#include "gui/guitype.h"
#include "gui/textbox.h"
#include "gui/window.h"
#include "ingame/multiplayerhandler.h"
#include "net/chatbuffer.h"
#include "net/session.h"
#include "platform/input.h"
#include "text/textdatabase.h"

#include "../../common/tempfolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
// Each test gets a playing screen of its own, made a network game in SetUp, and drives it without
// a second machine. Other players are entered through the session and posted commands, buttons and
// the Enter key are fired at their observers directly, and lost machines are reported to the
// handler by hand. Results are read from the gadgets and from the type ids of the commands the
// screen posted. What a test triggers through a key or a command shows only after RunFrames, so
// the helpers that post run a frame themselves.
class ChatScreenBase : public ::testing::Test
{
protected:
	void SetUp() override
	{
		// The rows are key and English text. The expected strings of the tests are built from
		// these, so "Lost: $playername$" with Anna gone reads "Lost: Anna". A test that looks for
		// another text has to add its row here or make a database of its own.
		CreateTextDatabase(CString("#CODE;ENGLISH\nPLAYER_LOST_DESC;Lost: $playername$\nAI;Computer\n"
		                           "CORE_MP_PAUSED_NAME;Paused by $PLAYER$\nCORE_MP_PAUSED;$TIME$ seconds left\n"),
		                   LANGUAGE_ENGLISH);
		SGameLaunch launch = PlayingScreen::LaunchWithoutAI("GER");
		m_pFixture = std::make_unique<PlayingScreen::CFixture>(m_Folder, launch, true);
		// A fatal failure here skips the test body, yet TearDown still runs, so TearDown must cope
		// with a half-made fixture.
		ASSERT_TRUE(Screen().IsStarted());
		// A network game's screen on this machine's session.
		Screen().SetMultiplayer(true);
		// Game time still stands after this. A test that needs the game running calls
		// StartGameTime itself.
		Screen().StartMultiplayerGame();
		m_pFixture->RunFrames(1);
	}
	void TearDown() override
	{
		// The screen goes before the texts are replaced, so it never outlives the database it was
		// shown with. The empty database keeps these rows from leaking into later tests.
		m_pFixture.reset();
		SetTextDatabase(new CTextDatabase());
	}
	PlayingScreen::CRecordingScreen& Screen() { return m_pFixture->Screen(); }
	CSession& Session() { return *Screen().GetSession(); }
	TWindow* ChatWindow() { return dynamic_cast<TWindow*>(Screen().GetChatWindow()); }
	CEditBox* Line() { return ChatWindow()->GetEditBox(CString("chat_message")); }
	// Fires the click at the button's observers without mouse or hit test, so a hidden button
	// would react too. The assertion leaves only this helper: after a missing button the test
	// itself goes on.
	void Press(TWindow* window, const char* name)
	{
		TButton* button = window->GetButton(CString(name));
		ASSERT_NE(button, nullptr) << name;
		button->NotifyObservers(&CButtonObserver::OnClick);
	}
	// More players, each on a machine of its own, through the session's commands.
	void AddPlayers(const std::vector<std::pair<const char*, int>>& players)
	{
		for (const auto& [name, machine] : players)
		{
			// The session has to know the machine before the player on it is added. One frame
			// after the loop carries out all the posted commands together.
			Session().AddMachine(machine);
			Screen().PostCommand(std::make_unique<CAddPlayer>(name, machine, true));
		}
		m_pFixture->RunFrames(1);
	}
	// The line typed and Enter pressed.
	void Send(const char* text)
	{
		Line()->SetText(CString(text));
		// Enter is reported straight to the line's observers, so the edit box needs no focus for
		// this. The chat window must exist, since Line() does not check it.
		Line()->NotifyObservers(&CTextBufferObserver::OnEnter, *static_cast<CTextBuffer*>(Line()));
		m_pFixture->RunFrames(1);
	}
	// Counts since m_Posted was last cleared. Tests that add players or change controllers first
	// clear it, so that their own commands are not counted with the handler's.
	int CountPosted(int type) const
	{
		const std::vector<int>& posted = m_pFixture->Screen().m_Posted;
		return static_cast<int>(std::count(posted.begin(), posted.end(), type));
	}
	// The entry is the player's machine id: 7 looks for "player_7", then for "player_7_short".
	// Where both forms exist the normal one is returned, even when it is hidden.
	CCheckBox* Shield(int entry)
	{
		auto* row = dynamic_cast<TWindow*>(ChatWindow()->GetGadget(CString("player_") + CString(entry)));
		if (row == nullptr)
			row = dynamic_cast<TWindow*>(ChatWindow()->GetGadget(CString("player_") + CString(entry) + "_short"));
		return row != nullptr ? row->GetCheckBox(CString("shield")) : nullptr;
	}

	CTempFolder m_Folder;
	std::unique_ptr<PlayingScreen::CFixture> m_pFixture;
};

// Two empty classes, because TEST_F names the suite after its fixture class: the chat and the
// handler tests can be run apart while sharing the set-up.
class ChatScreen : public ChatScreenBase
{
};
class MultiplayerHandler : public ChatScreenBase
{
};
}  // namespace

TEST_F(ChatScreen, TabOpensAndClosesTheChatWhichHidesTheLogWhileOpen)
{
	ASSERT_NE(ChatWindow(), nullptr);
	// The log is opened first, so that its hiding and its return with the chat's closing can both
	// be seen.
	Screen().ToggleMessageLog();
	ASSERT_TRUE(Screen().IsMessageLogShown());
	m_pFixture->Key(VKEY_TAB);
	m_pFixture->RunFrames(1);
	EXPECT_TRUE(Screen().IsChatShown());
	EXPECT_FALSE(Screen().IsMessageLogShown());
	EXPECT_EQ(Screen().GetGui()->GetFocus(), static_cast<CGuiObject*>(Line()));
	// The line has the focus now, and Tab must still reach the screen and close the chat instead
	// of being typed.
	m_pFixture->Key(VKEY_TAB);
	m_pFixture->RunFrames(1);
	EXPECT_FALSE(Screen().IsChatShown());
	EXPECT_TRUE(Screen().IsMessageLogShown());

	// A game alone has no chat.
	Screen().SetMultiplayer(false);
	m_pFixture->Key(VKEY_TAB);
	m_pFixture->RunFrames(1);
	EXPECT_FALSE(Screen().IsChatShown());
}

TEST_F(ChatScreen, ALineToAllShowsWithoutTheStarAndABlankOneIsNotSent)
{
	AddPlayers({{"Anna", 7}});
	Screen().OpenChat();
	// The local player is a recipient too: this machine and Anna make two.
	ASSERT_EQ(Screen().GetChatRecipients().size(), 2u);
	const int chats = CChatMessageCommand::GetTypeId();
	Send("  \t ");
	EXPECT_EQ(CountPosted(chats), 0);
	Press(ChatWindow(), "all");
	Send("hello all");
	EXPECT_EQ(CountPosted(chats), 1);
	// The exact list also proves that the blank line left no row behind.
	EXPECT_EQ(Screen().GetChatRowTexts(), std::vector<CString>{CString("Player(GER): hello all")});
	// The line is emptied once sent.
	EXPECT_TRUE(Line()->GetText().IsEmpty());
}

TEST_F(ChatScreen, ThePresetsAndNameButtonsChooseTheRecipientsAndAPrivateLineHasTheStar)
{
	AddPlayers({{"Anna", 7}, {"Bert", 8}});
	Screen().OpenChat();
	const int local = Session().GetMachineId();
	using TRecipients = std::vector<std::pair<int, bool>>;
	Press(ChatWindow(), "none");
	// A recipient is a machine id and whether it is chosen, the local machine first and the others
	// here in the order they joined.
	EXPECT_EQ(Screen().GetChatRecipients(), (TRecipients{{local, false}, {7, false}, {8, false}}));
	// A name button takes its player in again; the struck-out shields follow.
	auto* anna = dynamic_cast<TWindow*>(ChatWindow()->GetGadget(CString("player_7")));
	ASSERT_NE(anna, nullptr);
	// The handler is called with the button itself: the player is found from the button passed in,
	// not from a mouse position.
	Screen().OnChatPlayerNameClicked(anna->GetButton(CString("name")));
	EXPECT_EQ(Screen().GetChatRecipients(), (TRecipients{{local, false}, {7, true}, {8, false}}));
	EXPECT_FALSE(anna->GetIcon(CString("minishield_strikeout"))->IsShown());
	// A shield's tooltip names its player and country; other gadgets have none from the chat.
	EXPECT_EQ(Screen().GetTooltip(Shield(7)).text, CString("Anna(---)"));
	EXPECT_EQ(Screen().GetTooltip(Shield(Session().GetMachineId())).text, CString("Player(GER)"));
	EXPECT_TRUE(Screen().GetChatShieldTooltip(dynamic_cast<CGuiObject*>(anna->GetButton(CString("name")))).IsEmpty());
	// The sender's own machine shows its private line.
	Send("psst");
	// Bert is left out, which makes the line private and gives it the star. The local player is
	// not chosen either, yet still sees the line.
	EXPECT_EQ(Screen().GetChatRowTexts(), std::vector<CString>{CString("Player(GER)*: psst")});
	// Players without a country are no allies: "allies" keeps the local player alone.
	Press(ChatWindow(), "allies");
	EXPECT_EQ(Screen().GetChatRecipients(), (TRecipients{{local, true}, {7, false}, {8, false}}));
	// The choice stays between openings.
	Screen().CloseChat();
	Screen().OpenChat();
	EXPECT_EQ(Screen().GetChatRecipients(), (TRecipients{{local, true}, {7, false}, {8, false}}));
	Press(ChatWindow(), "all");
	EXPECT_EQ(Screen().GetChatRecipients(), (TRecipients{{local, true}, {7, true}, {8, true}}));
}

TEST_F(ChatScreen, FivePlayersGetShortEntriesAndFourNormalOnesWithNames)
{
	// With the local player these make four, the most that still get the normal entries. Dora is
	// the fifth.
	AddPlayers({{"Anna", 7}, {"Bert", 8}, {"Cleo", 9}});
	Screen().OpenChat();
	auto* normal = dynamic_cast<TWindow*>(ChatWindow()->GetGadget(CString("player_9")));
	ASSERT_NE(normal, nullptr);
	EXPECT_EQ(normal->GetWindowType()->GetName(), CString("player_entry"));
	ASSERT_NE(normal->GetButton(CString("name")), nullptr);
	EXPECT_EQ(normal->GetButton(CString("name"))->GetText(), CString("Cleo"));
	Screen().CloseChat();
	AddPlayers({{"Dora", 10}});
	Screen().OpenChat();
	auto* made = dynamic_cast<TWindow*>(ChatWindow()->GetGadget(CString("player_10_short")));
	ASSERT_NE(made, nullptr);
	EXPECT_EQ(made->GetWindowType()->GetName(), CString("short_player_entry"));
	// The normal entry is hidden, not deleted, when the short ones take over, which is why the
	// pointer fetched before can still be used.
	EXPECT_FALSE(dynamic_cast<CGuiObject*>(normal)->IsShown());
	// The short entries stand side by side, a short step apart.
	auto* first = dynamic_cast<CGuiObject*>(ChatWindow()->GetGadget(CString("player_7_short")));
	auto* second = dynamic_cast<CGuiObject*>(ChatWindow()->GetGadget(CString("player_8_short")));
	ASSERT_NE(first, nullptr);
	ASSERT_NE(second, nullptr);
	EXPECT_EQ(second->GetPosition().first - first->GetPosition().first, 44);
	EXPECT_EQ(second->GetPosition().second, first->GetPosition().second);
}

TEST_F(ChatScreen, ALongLineTakesFurtherRowsAndTheOldestRowGoesElevenSecondsAfterTheLastChange)
{
	Screen().OpenChat();
	Send("short");
	std::string longer;
	// The words come to 270 characters: ten of 6 and thirty of 7, each with its space. That is
	// meant to need at least two rows, three with "short".
	for (int word = 0; word < 40; ++word)
		longer += "word" + std::to_string(word) + " ";
	Send(longer.c_str());
	const std::vector<CString> rows = Screen().GetChatRowTexts();
	ASSERT_GE(rows.size(), 3u);
	EXPECT_EQ(rows[0], CString("Player(GER): short"));
	EXPECT_EQ(rows[1].GetStdString().substr(0, 18), "Player(GER): word0");
	// 10.9 seconds after the last line nothing has gone; at 11 seconds the oldest goes.
	const int frames = static_cast<int>(10.9 / PlayingScreen::CFixture::FRAME_SECONDS + 0.5);
	// Send has already run one frame since the last line, hence one less. If a frame took 0.1
	// seconds, 10.9 seconds would be 109 frames, 108 of them here; the three after them reach 11.1
	// seconds.
	m_pFixture->RunFrames(frames - 1);
	EXPECT_EQ(Screen().GetChatRowTexts().size(), rows.size());
	m_pFixture->RunFrames(3);
	// Only one row goes, although the rows of the long line all came at the same time.
	ASSERT_EQ(Screen().GetChatRowTexts().size(), rows.size() - 1);
	EXPECT_EQ(Screen().GetChatRowTexts()[0], rows[1]);
}

TEST_F(MultiplayerHandler, TwoLostPlayersAreNamedHandedOverOnceAndTheAIButtonStartsTheComputerForBoth)
{
	CMultiplayerHandler* handler = Screen().GetMultiplayerHandler();
	ASSERT_NE(handler, nullptr);
	AddPlayers({{"Anna", 7}, {"Bert", 8}});
	CCurrentGameState* state = GetCurrentGameState();
	Screen().PostCommand(
	    std::make_unique<CSetCountryControllerCommand>(CCountryDataBase::GetInstance().FindTag(CString("ITA")),
	                                                   CCountryTag(), 7));
	Screen().PostCommand(
	    std::make_unique<CSetCountryControllerCommand>(CCountryDataBase::GetInstance().FindTag(CString("SOV")),
	                                                   CCountryTag(), 8));
	m_pFixture->RunFrames(1);
	ASSERT_EQ(state->FindPlayer(7).GetTag().GetTag(), CString("ITA"));
	// The game runs; a machine no player has (9) is skipped.
	Screen().StartGameTime();
	Session().AddMachine(9);
	for (int machine : {7, 8, 9})
		Session().RemoveMachine(machine);
	// Cleared after the machines are removed and before the event, so the counts below are the
	// handler's work alone.
	Screen().m_Posted.clear();
	handler->OnSessionEvent(SESSION_EVENT_MACHINES_LEFT);
	auto* window = dynamic_cast<TWindow*>(handler->GetWindow());
	ASSERT_NE(window, nullptr);
	EXPECT_TRUE(handler->GetWindow()->IsShown());
	// The names are joined without a separator.
	EXPECT_EQ(window->GetInstantTextBox(CString("Description"))->GetText(), CString("Lost: AnnaBert"));
	EXPECT_EQ(window->GetButton(CString("quit_button"))->GetText(), CString("Computer"));
	// Three machines left but each count is two: machine 9 had no player. The pause and the chat
	// message are posted once for the whole event, not once a player.
	EXPECT_EQ(CountPosted(CAddPlayer::GetTypeId()), 2);
	EXPECT_EQ(CountPosted(CSetCountryControllerCommand::GetTypeId()), 2);
	EXPECT_EQ(CountPosted(CPauseGame::GetTypeId()), 1);
	EXPECT_EQ(CountPosted(CChatMessageCommand::GetTypeId()), 1);
	ASSERT_EQ(handler->GetWaitingCountries().size(), 2u);
	// The same event again, with nobody gone since, posts nothing.
	Screen().m_Posted.clear();
	handler->OnSessionEvent(SESSION_EVENT_MACHINES_LEFT);
	EXPECT_TRUE(Screen().m_Posted.empty());
	Press(window, "quit_button");
	// One command for each waiting country. The list is emptied with it, so a country is not
	// handed to the computer twice.
	EXPECT_EQ(CountPosted(CStartAICommand::GetTypeId()), 2);
	EXPECT_FALSE(handler->GetWindow()->IsShown());
	EXPECT_TRUE(handler->GetWaitingCountries().empty());
}

TEST_F(MultiplayerHandler, APlayerLostWhilePausedPostsNoPauseAndContinueResumes)
{
	AddPlayers({{"Anna", 7}});
	ASSERT_TRUE(Screen().IsGameTimeFrozen());
	Session().RemoveMachine(7);
	Screen().m_Posted.clear();
	Screen().GetMultiplayerHandler()->OnSessionEvent(SESSION_EVENT_MACHINES_LEFT);
	EXPECT_EQ(CountPosted(CPauseGame::GetTypeId()), 0);
	Press(dynamic_cast<TWindow*>(Screen().GetMultiplayerHandler()->GetWindow()), "continue_button");
	// Continue posts the same type of command as a pause, so the zero before the press is what
	// tells the two apart.
	EXPECT_EQ(CountPosted(CPauseGame::GetTypeId()), 1);
	EXPECT_FALSE(Screen().GetMultiplayerHandler()->GetWindow()->IsShown());
}

TEST_F(MultiplayerHandler, TheHostLostStopsTheGameAndHidesContinue)
{
	Screen().StartGameTime();
	CMultiplayerHandler* handler = Screen().GetMultiplayerHandler();
	handler->OnSessionEvent(SESSION_EVENT_HOST_LOST);
	// No frame has run since the event, so the handler itself stops the time at once.
	EXPECT_TRUE(Screen().IsGameTimeFrozen());
	EXPECT_TRUE(handler->GetWindow()->IsShown());
	auto* window = dynamic_cast<TWindow*>(handler->GetWindow());
	EXPECT_FALSE(dynamic_cast<CGuiObject*>(window->GetButton(CString("continue_button")))->IsShown());
	EXPECT_TRUE(dynamic_cast<CGuiObject*>(window->GetButton(CString("save_button")))->IsShown());
	// Save opens the game menu's save page; the window stays.
	Press(window, "save_button");
	EXPECT_TRUE(Screen().IsSavePanelShown());
	EXPECT_TRUE(handler->GetWindow()->IsShown());
}

TEST_F(MultiplayerHandler, ThePauseBoxNamesThePauserAndCountsDownOnTheScreensClock)
{
	Screen().StartGameTime();
	Screen().SetPauseText(false, CString("Anna"));
	m_pFixture->RunFrames(1);
	CInstantTextBox* box = Screen().GetPauseText(1);
	ASSERT_NE(box, nullptr);
	EXPECT_TRUE(box->IsShown());
	// Two texts joined by a line break: the first takes the pauser's name, the second the seconds,
	// which start at 30.
	EXPECT_EQ(box->GetText(), CString("Paused by Anna\n30 seconds left"));
	// One whole second of frames.
	m_pFixture->RunFrames(static_cast<int>(1.0 / PlayingScreen::CFixture::FRAME_SECONDS));
	// With the frame run before, slightly more than a second has passed, so the count has dropped
	// exactly once.
	EXPECT_EQ(Screen().GetPauseState().GetCountdown(), 29);
	EXPECT_EQ(box->GetText(), CString("Paused by Anna\n29 seconds left"));
}

TEST_F(MultiplayerHandler, TheLocalPlayerSetupStartsWithTheLocalisedPlayerName)
{
	// Replaces the texts of SetUp and has to come before the set-up object is made, as the name is
	// looked up in its constructor.
	CreateTextDatabase(CString("#CODE;ENGLISH\nFE_PLAYER;Commander\n"), LANGUAGE_ENGLISH);
	EXPECT_EQ(SLocalPlayerSetup().m_Name, CString("Commander"));
}
