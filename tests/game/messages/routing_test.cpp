/*
 * Checks where a posted message ends up: a pop-up window, a pause, a text on the map, the message
 * log, or nowhere. A test takes a type from MakeType, sets its flags, posts a message through the
 * shared handler and then looks at the idler, which collects the windows, map texts and log
 * entries. A pause goes through the session instead and shows after its update. Further tests
 * cover the layout and placing of the pop-ups, their buttons, and messages that call a function of
 * an owner who may be gone by then.
 */
#include "../gamestate/gamestatefixture.h"

#include "dialogs/kyvdialog.h"
#include "files/lexer.h"
#include "files/reader.h"
#include "gui/icon.h"
#include "gui/kyvgui.h"
#include "ingame/messagedialog.h"
#include "messages/functionmessage.h"
#include "text/csvtable.h"
#include "text/textdatabase.h"

#include "../../common/tempfolder.h"

namespace
{
// The pop-up window the tests lay out: a header, six lines and the three buttons.
const char* const POPUP_GUI = R"(guiTypes = {
	positionType = { name = "popup_textline_dist" position = { x = 6 y = 4 } }
	positionType = { name = "popup_textline_dist_two" position = { x = 0 y = 9 } }
	positionType = { name = "popup_bottom_button_pos" position = { x = 0 y = 30 } }
	kyvdialogtype = {
		name = "DefaultPopup"
		position = { x = 300 y = 200 }
		size = { x = 400 y = 100 }
		instantTextBoxType = { name = "Header" position = { x = 20 y = 10 } maxWidth = 360 maxHeight = 24 }
		instantTextBoxType = { name = "Line1" position = { x = 20 y = 0 } maxWidth = 360 maxHeight = 16 }
		instantTextBoxType = { name = "Line2" position = { x = 20 y = 0 } maxWidth = 360 maxHeight = 16 }
		instantTextBoxType = { name = "Line3" position = { x = 20 y = 0 } maxWidth = 360 maxHeight = 16 }
		instantTextBoxType = { name = "Line4" position = { x = 20 y = 0 } maxWidth = 360 maxHeight = 16 }
		instantTextBoxType = { name = "Line5" position = { x = 20 y = 0 } maxWidth = 360 maxHeight = 16 }
		instantTextBoxType = { name = "Line6" position = { x = 20 y = 0 } maxWidth = 360 maxHeight = 16 }
		guiButtonType = { name = "AgreeButton" position = { x = 150 y = 0 } size = { x = 80 y = 20 } }
		guiButtonType = { name = "DeclineButton" position = { x = 150 y = 0 } size = { x = 80 y = 20 } }
		guiButtonType = { name = "CenterOK" position = { x = 150 y = 0 } size = { x = 80 y = 20 } }
		shieldtype = { name = "LeftShield" position = { x = 4 y = 4 } }
		shieldtype = { name = "RightShield" position = { x = 380 y = 4 } }
	}
	kyvdialogtype = {
		name = "CombatStartPopup"
		position = { x = 300 y = 200 }
		size = { x = 400 y = 100 }
		instantTextBoxType = { name = "Header" position = { x = 20 y = 10 } maxWidth = 360 maxHeight = 24 }
		instantTextBoxType = { name = "Line_left_1" position = { x = 20 y = 0 } maxWidth = 170 maxHeight = 16 }
		instantTextBoxType = { name = "Line_right_1" position = { x = 200 y = 0 } maxWidth = 170 maxHeight = 16 }
		instantTextBoxType = { name = "Line_left_2" position = { x = 20 y = 0 } maxWidth = 170 maxHeight = 16 }
		instantTextBoxType = { name = "Line_right_2" position = { x = 200 y = 0 } maxWidth = 170 maxHeight = 16 }
		guiButtonType = { name = "CenterOK" position = { x = 150 y = 0 } size = { x = 80 y = 20 } }
	}
})";

// Texts of the pop-up test type POP: line 3 is empty, line 2 carries the name argument.
const char* const TEXTS = "POP_HEADER;Header $NAME$;Header $NAME$\n"
                          "POP_1;First;First\n"
                          "POP_2;Second \xA7" "bline\xA7W $NAME$;Second \xA7" "bline\xA7W $NAME$\n"
                          "POP_3;;\n"
                          "POP_4;Fourth;Fourth\n"
                          "POP_5;;\n"
                          "POP_6;;\n"
                          "POP_BTN1;Fine;Fine\n"
                          "POP_BTN2;Yes;Yes\n"
                          "POP_BTN3;No;No\n"
                          "POP_MAP;On the map $NAME$;On the map $NAME$\n"
                          "POP_LOG;Logged $NAME$;Logged $NAME$\n"
                          "GERMANY;Germany;Germany\n"
                          "ATTACKUS_HEADER;Attacked;Attacked\n"
                          "ATTACKUS_BTN1;Fight;Fight\n"
                          "THREE_UNITS;One\\nTwo\\nThree\\n;One\\nTwo\\nThree\\n\n"
                          "ONE_UNIT;Four\\n;Four\\n\n"
                          "TOTAL;Total;Total\n";

// Adds to the game state what a message needs to be shown: an id registry to find owners, texts,
// countries with capitals, a human player and the pop-up window types. Countries 1 and 2 have
// their capitals in provinces 3 and 5, the numbers the tests look for.
class MessageRoutingTest : public GameStateTest
{
protected:
	void SetUp() override
	{
		GameStateTest::SetUp();
		InitIdRegistry(0, 1);
		// Installs the texts for the whole process; TearDown puts an empty database in their place
		// so they do not leak into other tests.
		SetTextDatabase(new CTextDatabase(CCsvTable(TEXTS, 1), 1));
		m_World.Country(1).m_Capital = 3;
		m_World.Country(2).m_Capital = 5;
		m_pState->AddPlayer(CHuman("me", 1));
		m_pGui = std::make_unique<CKyvGui>();
		ReadPopupTypes();
	}

	// Writes the window definitions to a file and reads them like a real one. The width replaces
	// the seven characters "x = 400" at the first match, which is the size of DefaultPopup;
	// CombatStartPopup keeps its 400.
	void ReadPopupTypes(int width = 400)
	{
		CTempFolder folder("zorv-routing-gui");
		std::string text = POPUP_GUI;
		text.replace(text.find("x = 400 y = 100"), 7, "x = " + std::to_string(width));
		const std::string path = folder.WriteFile("popups.gui", text).string();
		CReader reader(std::make_unique<CTextLexer>(path.c_str()), path.c_str());
		m_pGui->ReadDefinitionFile(reader);
		m_pGui->ResolveTypes();
	}

	void TearDown() override
	{
		m_pGui.reset();
		SetTextDatabase(new CTextDatabase());
		ShutdownIdRegistry();
		GameStateTest::TearDown();
	}

	// Loads a one-entry file the first time a name is asked for and then returns the handler's own
	// object. Flags set on it stay for the next caller, and a new type starts with the log
	// switched on, so the tests set each flag they depend on.
	CMessageType& MakeType(const char* name)
	{
		CMessageHandler* handler = GetMessageHandler();
		if (!handler->FindMessageType(name))
		{
			const CString text = CString(name) + " = { }";
			CTempFolder folder("zorv-routing");
			const std::string path = folder.WriteFile("types.txt", text.GetStdString()).string();
			handler->LoadMessageTypes(path.c_str(), (folder / "none.txt").c_str());
		}
		return *handler->FindMessageType(name);
	}

	// The NAME argument is a text key: "GERMANY" is looked up and appears as "Germany". Without an
	// actor or a province the message has no place on the map.
	CMessage MakeMessage(CMessageType* type, CCountryTag actor = CCountryTag(), int province = 0)
	{
		return CMessage(type, {{"NAME", "GERMANY"}}, actor, province, CCountryTag());
	}

	std::unique_ptr<CKyvGui> m_pGui;

	// The newest window, or null if there is none or the newest is not a message dialog. The
	// pointer belongs to the idler's list and is not to be kept past an update that removes the
	// dialog.
	const CMessageDialogBase* LastDialog() const
	{
		if (m_Idler.GetUpdateables().empty())
			return nullptr;
		return dynamic_cast<const CMessageDialogBase*>(m_Idler.GetUpdateables().back());
	}

	// Whether the session received a pause since the last call.
	bool PausePosted()
	{
		// The pause is posted to the session and takes effect in its update, so the state is
		// compared across that call. A game that was already frozen counts as not paused by the
		// message. The old state is restored so that one case does not affect the next.
		const bool before = m_Idler.IsGameTimeFrozen();
		m_pSession->Update();
		const bool posted = !before && m_Idler.IsGameTimeFrozen();
		m_Idler.SetGamePaused(before);
		return posted;
	}
};

// An owner whose function a message can call. It is registered under its id, which is how a
// message kept in the log finds it again, or finds that it has gone.
class COwner : public CReferenceObject
{
public:
	explicit COwner(const CID& id) : CReferenceObject(id) {}
	// The return value tells the pop-up whether to stay open: true keeps it, false lets it close.
	bool Answer(CMessage* message)
	{
		++m_Calls;
		m_LastType = message->GetType()->GetName();
		return m_KeepOpen;
	}
	int m_Calls = 0;
	bool m_KeepOpen = false;
	CString m_LastType;
};
} // namespace

// Runs through combinations of flags, layout and game mode, and checks every route each time, so a
// message that also takes a wrong route fails.
TEST_F(MessageRoutingTest, TypeFlagsChooseTheRoutes)
{
	struct SCase
	{
		const char* m_Name;
		bool m_Popup, m_PausePopup, m_OnMap, m_Log;
		int m_Layout;
		bool m_Multiplayer, m_Paused;
		const char* m_Window;  // "" for no pop-up
		bool m_Pause;
		int m_MapTexts, m_LogEntries;
	};
	// The layout alone does not choose the window: layout 1 gives the combat pop-up for ATTACKUS
	// but none for POP. The pause is decided apart from the window, so layout 2 opens nothing and
	// still pauses.
	const SCase cases[] = {
	    {"POP", true, false, false, false, 0, false, false, "DefaultPopup", false, 0, 0},
	    {"POP", false, true, false, false, 0, false, false, "DefaultPopup", true, 0, 0},
	    {"POP", true, true, false, false, 0, true, false, "DefaultPopup", false, 0, 0},  // multiplayer never pauses
	    {"POP", false, true, false, false, 0, false, true, "DefaultPopup", false, 0, 0},  // already paused
	    {"POP", true, false, false, false, 3, false, false, "ElectionResultPopup", false, 0, 0},
	    {"POP", true, false, false, false, 1, false, false, "", false, 0, 0},  // no builder for layout 1
	    {"POP", false, true, false, false, 2, false, false, "", true, 0, 0},   // ... but the pause stays
	    {"ATTACKUS", true, false, false, false, 1, false, false, "CombatStartPopup", false, 0, 0},
	    {"POP", false, false, true, true, 0, false, false, "", false, 1, 1},
	    {"POP", false, false, false, true, 0, false, false, "", false, 0, 1},
	    {"POP", false, false, false, false, 0, false, false, "", false, 0, 0},  // goes nowhere: not seen
	};
	for (const SCase& entry : cases)
	{
		CMessageType& type = MakeType(entry.m_Name);
		type.SetPopup(entry.m_Popup);
		type.SetPausePopup(entry.m_PausePopup);
		type.SetOnMap(entry.m_OnMap);
		type.SetLog(entry.m_Log);
		type.SetPopupLayout(entry.m_Layout);
		m_Idler.SetMultiplayer(entry.m_Multiplayer);
		m_Idler.SetGamePaused(entry.m_Paused);
		// Windows, texts and log entries pile up over the cases, so each case is judged by the
		// difference to these counts.
		const size_t windows = m_Idler.GetUpdateables().size();
		const size_t texts = m_Idler.m_MapTexts.size();
		const size_t logged = m_Idler.GetMessageLog().size();
		// Posting code builds a message only when it would be seen.
		const bool seen = GetMessageHandler()->IsSeen(type);

		GetMessageHandler()->PostMessage(MakeMessage(&type, CCountryTag("AAA", 1)));

		const std::string context = std::string(entry.m_Name) + " layout " + std::to_string(entry.m_Layout);
		// IsSeen goes by the flags alone: POP with layout 1 counts as seen although no window
		// opens for it.
		EXPECT_EQ(seen, entry.m_Popup || entry.m_PausePopup || entry.m_OnMap || entry.m_Log) << context;
		if (*entry.m_Window)
		{
			ASSERT_EQ(m_Idler.GetUpdateables().size(), windows + 1) << context;
			EXPECT_EQ(m_Idler.GetUpdateables().back()->GetWindowName(), CString(entry.m_Window)) << context;
		}
		else
			EXPECT_EQ(m_Idler.GetUpdateables().size(), windows) << context;
		EXPECT_EQ(PausePosted(), entry.m_Pause) << context;
		EXPECT_EQ(m_Idler.m_MapTexts.size() - texts, static_cast<size_t>(entry.m_MapTexts)) << context;
		EXPECT_EQ(m_Idler.GetMessageLog().size() - logged, static_cast<size_t>(entry.m_LogEntries)) << context;
	}
	// The map text stands at the actor's capital, with the values filled in.
	ASSERT_FALSE(m_Idler.m_MapTexts.empty());
	// One case writes on the map, so this is its text. Province 3 comes from the actor AAA, as the
	// message names no province.
	EXPECT_EQ(m_Idler.m_MapTexts.back(), (std::pair<int, std::string>{3, "On the map Germany"}));
	EXPECT_NE(m_Idler.GetMessageLog().back()->GetLogText(false).Find("Logged Germany"), -1);
}

// Turning pop-ups off, or having no idler, drops the message as a whole: the log flag is set, and
// still nothing is logged. Dropped messages are not kept for later either, as both lists are still
// empty once everything is back on.
TEST_F(MessageRoutingTest, MessagesAreDroppedWithoutAScreenOrWithPopupsOff)
{
	CMessageType& type = MakeType("POP");
	type.SetLog(true);
	type.SetPopup(true);
	GetMessageHandler()->DisablePopups();
	EXPECT_FALSE(GetMessageHandler()->IsSeen(type));
	GetMessageHandler()->PostMessage(MakeMessage(&type));
	GetMessageHandler()->EnablePopups();
	m_pState->SetIdler(nullptr);
	EXPECT_FALSE(GetMessageHandler()->IsSeen(type));
	GetMessageHandler()->PostMessage(MakeMessage(&type));
	m_pState->SetIdler(&m_Idler);
	EXPECT_TRUE(GetMessageHandler()->IsSeen(type));
	EXPECT_TRUE(m_Idler.GetMessageLog().empty());
	EXPECT_TRUE(m_Idler.GetUpdateables().empty());

	// A message without a type is reported as an error and goes nowhere, unlike the null type
	// below, which is a real object.
	GetMessageHandler()->PostMessage(MakeMessage(nullptr));
	EXPECT_TRUE(m_Log.GetAllText(LOG_ERROR).Find("Bad messagetype") >= 0);
	EXPECT_TRUE(m_Idler.GetMessageLog().empty());

	// The null type is an ordinary type: it enters the log.
	GetMessageHandler()->PostMessage(MakeMessage(GetNullMessageType()));
	EXPECT_EQ(m_Idler.GetMessageLog().size(), 1u);
}

// A map text has to stand somewhere: with no province, actor or target it is silently left out,
// and with province 4 it appears there.
TEST_F(MessageRoutingTest, MapTextNeedsAPlace)
{
	CMessageType& type = MakeType("POP");
	type.SetOnMap(true);
	type.SetLog(false);
	GetMessageHandler()->PostMessage(MakeMessage(&type));
	EXPECT_TRUE(m_Idler.m_MapTexts.empty());
	GetMessageHandler()->PostMessage(MakeMessage(&type, CCountryTag(), 4));
	ASSERT_EQ(m_Idler.m_MapTexts.size(), 1u);
	EXPECT_EQ(m_Idler.m_MapTexts[0].first, 4);
}

// The place is settled when the message is built. A given province wins, then the actor's capital,
// then the target's; with none of them the id is 0 and the province is null.
TEST_F(MessageRoutingTest, MessageTakesTheCapitalOfActorThenTarget)
{
	CMessageType& type = MakeType("POP");
	EXPECT_EQ(CMessage(&type, {}, CCountryTag(), 0, CCountryTag("BBB", 2)).GetProvinceId(), 5);
	EXPECT_EQ(CMessage(&type, {}, CCountryTag("AAA", 1), 0, CCountryTag("BBB", 2)).GetProvinceId(), 3);
	EXPECT_EQ(CMessage(&type, {}, CCountryTag(), 0, CCountryTag()).GetProvinceId(), 0);
	EXPECT_EQ(CMessage(&type, {}, CCountryTag(), 0, CCountryTag()).GetProvince(), nullptr);
	// Province 2 is kept although the actor's capital is 3.
	EXPECT_EQ(CMessage(&type, {}, CCountryTag("AAA", 1), 2, CCountryTag()).GetProvince()->GetId(), 2);

	// Going to the location centres the map on the place, or the capital.
	CMessage message(&type, {}, CCountryTag(), 0, CCountryTag("BBB", 2));
	EXPECT_TRUE(GetMessageHandler()->GoToLocation(&message));
	EXPECT_EQ(m_Idler.m_CenteredOn, 5);
	// The message was built from countries and a province, so there is no unit to go to, and the
	// answer is false.
	EXPECT_FALSE(GetMessageHandler()->GoToUnit(&message));
}

TEST_F(MessageRoutingTest, LoggedMessagesFindTheirOwnerByIdOrDoNothing)
{
	CMessageType& type = MakeType("POP");
	type.SetLog(true);
	auto owner = std::make_unique<COwner>(CID(7, 70));
	// The owner is passed with a pointer to its member function; a plain log entry keeps both for
	// a later click.
	GetMessageHandler()->PostMessage(MakeMessage(&type), owner.get(), &COwner::Answer);
	ASSERT_EQ(m_Idler.GetMessageLog().size(), 1u);
	CMessage& kept = *m_Idler.GetMessageLog().front();
	kept.Execute();
	EXPECT_EQ(owner->m_Calls, 1);
	EXPECT_EQ(owner->m_LastType, CString("POP"));

	// The owner goes away; activating the kept message must not reach it.
	owner.reset();
	// The message looks the owner up by id on each call. Holding a bare pointer would mean calling
	// into a deleted object here; the lookup finds nothing and the call does nothing.
	kept.Execute();
	// The caller owns the clone. It carries the same id, so it must cope with the missing owner in
	// the same way.
	std::unique_ptr<CMessage> copy(kept.Clone());
	copy->Execute();

	// The handler's own actions find the handler.
	GetMessageHandler()->PostMessage(MakeMessage(&type, CCountryTag("AAA", 1)), GetMessageHandler(),
	                                 &CMessageHandler::GoToLocation);
	// The handler can be an owner as well: the action centres the map on province 3, the capital
	// of the message's actor.
	m_Idler.GetMessageLog().back()->Execute();
	EXPECT_EQ(m_Idler.m_CenteredOn, 3);
}

// Places the lines from top to bottom: each filled one goes below the one before it plus the
// distance from the popup_textline_dist entries, an empty one is skipped, and the frame's height
// follows from the last line.
TEST_F(MessageRoutingTest, StandardPopupLaysOutItsLines)
{
	CMessageType& type = MakeType("POP");
	type.SetPopup(true);
	type.SetLog(false);
	GetMessageHandler()->PostMessage(MakeMessage(&type, CCountryTag("AAA", 1)));
	const CMessageDialogBase* dialog = LastDialog();
	ASSERT_NE(dialog, nullptr);
	EXPECT_EQ(dialog->GetGadgetText("Header"), CString("Header Germany"));
	// The colour code is changed on the way: the text has "b" after the \xA7 sign, and the window
	// shows "W".
	EXPECT_EQ(dialog->GetGadgetText("Line2"), CString("Second \xA7Wline\xA7W Germany"));
	// Header bottom 34; line 1 at 34 + 4; line 2 at 54 + 9; line 3 is empty and takes no
	// room; line 4 at 79 + 4.
	EXPECT_EQ(dialog->GetGadgetY("Line1"), 38);
	EXPECT_EQ(dialog->GetGadgetY("Line2"), 63);
	EXPECT_EQ(dialog->GetGadgetY("Line4"), 83);
	// The empty line is not moved and keeps the 0 of its definition.
	EXPECT_EQ(dialog->GetGadgetY("Line3"), 0);
	// Frame: 99 + 30 + 6; buttons 30 above its bottom.
	EXPECT_EQ(dialog->GetFrameHeight(), 135);
	EXPECT_EQ(dialog->GetGadgetY("CenterOK"), 105);
	EXPECT_EQ(dialog->GetGadgetText("CenterOK"), CString("Fine"));
	// The type has no option set, so the single button in the middle is used and the pair for a
	// choice is hidden.
	EXPECT_FALSE(dialog->IsGadgetShown("AgreeButton"));
	EXPECT_TRUE(dialog->IsGadgetShown("CenterOK"));
	// Both shields show the one country: its index counted from 1.
	ASSERT_NE(dialog->GetWindow(), nullptr);
	// The definition says "LeftShield", so the lookup ignores case.
	EXPECT_EQ(dialog->GetWindow()->GetShield("leftshield")->GetId(), 2);
	EXPECT_EQ(dialog->GetWindow()->GetShield("RightShield")->GetId(), 2);
	EXPECT_EQ(dialog->FindGadget("Line1")->GetName(), CString("message_dialog"));
	// First of a cascade: 10 pixels right and down, 40 lower still.
	EXPECT_EQ(dialog->GetPosition(), std::make_pair(310, 250));
	EXPECT_TRUE(dialog->IsAttachedOnTop());
}

// The left side takes the attackers' texts and the right side the defenders'. The totals share one
// row, placed by the longer of the two lists, whichever side it is on.
TEST_F(MessageRoutingTest, ACombatPopupPutsItsTotalsBelowTheLongerListOfUnits)
{
	CMessageType& type = MakeType("ATTACKUS");
	type.SetPopup(true);
	type.SetLog(false);
	GetMessageHandler()->PostMessage(CMessage(&type,
	                                          {{"DEFTOTAL", "TOTAL"}, {"ATTTOTAL", "TOTAL"}, {"DEFDETAIL", "ONE_UNIT"},
	                                           {"ATTDETAIL", "THREE_UNITS"}},
	                                          CCountryTag("AAA", 1), 0, CCountryTag()));
	const CMessageDialogBase* dialog = LastDialog();
	ASSERT_NE(dialog, nullptr);
	// The "\n" written in the text table has become a real line break. The one at the end does not
	// count as a fourth line.
	ASSERT_EQ(dialog->GetGadgetText("Line_left_1"), CString("One\nTwo\nThree\n"));
	// Both lists start below the header (10 + 24); the totals stand below the three lines
	// of the attackers' list, not over its second line.
	EXPECT_EQ(dialog->GetGadgetY("Line_left_1"), 34);
	EXPECT_EQ(dialog->GetGadgetY("Line_right_1"), 34);
	// The definition gives the list a height of 16, one line, so the real height has to come from
	// the text: 34 + 3 * 16 = 82.
	EXPECT_EQ(dialog->GetGadgetY("Line_left_2"), 34 + 3 * 16);
	EXPECT_EQ(dialog->GetGadgetY("Line_right_2"), 34 + 3 * 16);
	// Totals row of 16 at 82, then 30 for the buttons and 6 at the bottom, as in the standard
	// pop-up: 134.
	EXPECT_EQ(dialog->GetFrameHeight(), 34 + 3 * 16 + 16 + 30 + 6);
}

// The x position is 300 plus ten times the handler's cascade offset. The offsets run 1 to 10, then
// 0 and 1, so the eleventh window stands at 300 and the twelfth at 310 like the first.
TEST_F(MessageRoutingTest, PopupsCascadeAndStayOnScreen)
{
	CMessageType& type = MakeType("POP");
	type.SetPopup(true);
	type.SetLog(false);
	std::vector<int> xs;
	for (int popup = 0; popup < 12; ++popup)
	{
		GetMessageHandler()->PostMessage(MakeMessage(&type));
		xs.push_back(LastDialog()->GetPosition().first);
	}
	EXPECT_EQ(xs, (std::vector<int>{310, 320, 330, 340, 350, 360, 370, 380, 390, 400, 300, 310}));

	// A pop-up too wide for the cascade on the screen (1024 pixels without a graphics
	// device) is pulled back inside.
	m_pGui = std::make_unique<CKyvGui>();
	ReadPopupTypes(800);
	GetMessageHandler()->PostMessage(MakeMessage(&type));
	// This is the thirteenth pop-up, with offset 2: at 320 it would reach to 1120, beyond the 1024
	// of the screen. It is moved to 214, which leaves 10 pixels at the right edge.
	EXPECT_EQ(LastDialog()->GetPosition().first, 1024 - 800 - 10);
}

// With the option flag the pop-up offers two answers. Agreeing closes it without calling the
// owner; declining calls the owner's function, whose result decides whether the window closes.
TEST_F(MessageRoutingTest, ChoicePopupCallsTheFunctionOnlyOnDecline)
{
	CMessageType& type = MakeType("POP");
	type.SetPopup(true);
	type.SetLog(false);
	type.SetOption(true);
	COwner owner(CID(7, 71));
	owner.m_KeepOpen = true;
	// Posted twice because agreeing finishes a window; the second one is needed for declining.
	GetMessageHandler()->PostMessage(MakeMessage(&type), &owner, &COwner::Answer);
	GetMessageHandler()->PostMessage(MakeMessage(&type), &owner, &COwner::Answer);
	auto* first = const_cast<CMessageDialogBase*>(
	    dynamic_cast<const CMessageDialogBase*>(m_Idler.GetUpdateables()[0]));
	auto* second = const_cast<CMessageDialogBase*>(LastDialog());
	EXPECT_FALSE(first->IsGadgetShown("CenterOK"));
	EXPECT_EQ(first->GetGadgetText("AgreeButton"), CString("Yes"));
	EXPECT_EQ(first->GetGadgetText("DeclineButton"), CString("No"));

	first->PressAgree();
	EXPECT_TRUE(first->IsFinished());
	EXPECT_EQ(owner.m_Calls, 0);

	second->PressDecline();  // the function answers true: stays open
	EXPECT_EQ(owner.m_Calls, 1);
	EXPECT_FALSE(second->IsFinished());
	owner.m_KeepOpen = false;
	second->PressDecline();
	EXPECT_EQ(owner.m_Calls, 2);
	EXPECT_TRUE(second->IsFinished());

	// A finished dialog stays in the list until the idler's next update removes it.
	m_Idler.Update();
	EXPECT_TRUE(m_Idler.GetUpdateables().empty());
}

TEST_F(MessageRoutingTest, LogKeepsTheNewestTwoHundredWithTheirDates)
{
	CMessageType& type = MakeType("POP");
	type.SetLog(true);
	m_pState->SetCurrentDate(CKyvDate("1936.1.1.5"));
	// Posts five more than the log holds, numbered from 0. The first five, 0 to 4, are pushed out,
	// so the oldest one left is number 5.
	for (int message = 0; message < CKyvIdler::MESSAGE_LOG_LIMIT + 5; ++message)
		GetMessageHandler()->PostMessage(CMessage(&type, {{"NAME", std::to_string(message).c_str()}}, CCountryTag(), 0,
		                                          CCountryTag()));
	ASSERT_EQ(m_Idler.GetMessageLog().size(), static_cast<size_t>(CKyvIdler::MESSAGE_LOG_LIMIT));
	// The reference points at an entry of the log; nothing more is posted after this, so it stays
	// valid.
	CMessage& oldest = *m_Idler.GetMessageLog().front();
	EXPECT_NE(oldest.GetLogText(false).Find("Logged 5"), -1);

	// The date stays the posting date unless a refresh is asked for.
	const CString posted = oldest.GetLogText(false);
	m_pState->SetCurrentDate(CKyvDate("1937.3.2.8"));
	EXPECT_EQ(oldest.GetLogText(false), posted);
	const CString refreshed = oldest.GetLogText(true);
	EXPECT_NE(refreshed, posted);
	// A refresh puts the current date in front and leaves the message's own text as it was.
	EXPECT_EQ(refreshed, CKyvDate("1937.3.2.8").ToDisplayString() + " Logged 5");
}
