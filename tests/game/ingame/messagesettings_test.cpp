// The game menu's message settings on the null device with the interface of data/: the
// radio-like category boxes, the four icons of a row and what they change, the settings
// file the panel's close writes (against a golden file) and the reset that deletes it.
//     ZORV_WRITE_GOLDEN=1 build/tests/game_tests --gtest_filter='MessageSettings*'
// writes the golden file again after an intended change.
#include "playingscreen.h"

#include "gui/button.h"
#include "gui/checkbox.h"
#include "gui/listbox.h"
#include "gui/window.h"
#include "ingame/messagesettingsitem.h"
#include "messages/message.h"
#include "messages/messagehandler.h"
#include "messages/messagetype.h"

#include "../../common/tempfolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace
{
// Binary mode keeps line ends as they are, so two files compare byte for byte. A file that cannot
// be opened reads as an empty string rather than raising an error.
std::string ReadAll(const std::filesystem::path& path)
{
	std::ifstream file(path, std::ios::binary);
	std::stringstream text;
	text << file.rdbuf();
	return text.str();
}

class MessageSettings : public ::testing::Test
{
protected:
	void SetUp() override
	{
		SGameLaunch launch = PlayingScreen::LaunchWithoutAI("GER");
		// The last argument turns on the graphics and with them the interface files, without which
		// there would be no menu to press. The map stays off.
		m_pFixture = std::make_unique<PlayingScreen::CFixture>(m_Folder, launch, true);
		ASSERT_TRUE(m_pFixture->Screen().IsStarted());
		m_pFixture->RunFrames(1);
		Screen().ToggleGameMenu();
		Press(Menu()->GetWindow(CString("menu_panel"))->GetButton(CString("menu_message_button")));
		// An ASSERT that fails inside Press only leaves Press. This one leaves SetUp, and a fatal
		// failure there keeps the test's body from running.
		ASSERT_TRUE(Screen().IsMessageSettingsShown());
	}
	CInGameIdler& Screen() { return m_pFixture->Screen(); }
	TWindow* Menu() { return dynamic_cast<TWindow*>(Screen().GetGameMenu()); }
	TWindow* Panel() { return Menu()->GetWindow(CString("menu_message_settings")); }
	CGuiListbox* List() { return dynamic_cast<CGuiListbox*>(Panel()->GetGadget(CString("settings"))); }
	CCheckBox* Box(const char* name) { return Panel()->GetCheckBox(CString(name)); }
	// Stands for a click without moving the mouse or running a frame: observers get both
	// notifications, the plain one and the one that carries the button as sender.
	static void Press(TButton* button)
	{
		ASSERT_NE(button, nullptr);
		button->NotifyObservers(&CButtonObserver::OnClick);
		button->NotifyObservers(&CButtonObserver::OnButtonClick, static_cast<void*>(button));
	}
	// Matches by the type's address among the rows listed now, so a type that the checked category
	// leaves out gives null.
	CMessageSettingsItem* RowOf(const CMessageType* type)
	{
		for (CStandardlistboxItem* item : List()->GetItems())
			if (auto* row = dynamic_cast<CMessageSettingsItem*>(item); row != nullptr && row->GetType() == type)
				return row;
		return nullptr;
	}
	std::vector<const char*> CheckedBoxes()
	{
		std::vector<const char*> checked;
		for (const char* name : {"messagecat_all", "messagecat_combat", "messagecat_diplomacy", "messagecat_units",
		                         "messagecat_provinces", "messagecat_events", "messagecat_others"})
			if (Box(name) != nullptr && Box(name)->IsChecked())
				checked.push_back(name);
		return checked;
	}

	// Declared before the fixture, so it is destroyed after it: the folder outlives the game that
	// was started from it.
	CTempFolder m_Folder;
	std::unique_ptr<PlayingScreen::CFixture> m_pFixture;
};
}  // namespace

TEST_F(MessageSettings, TheCategoryBoxesAreRadioLikeAndTheLastUncheckedListsEveryType)
{
	const size_t all = GetMessageHandler()->GetMessageTypes().size();
	ASSERT_EQ(static_cast<size_t>(List()->GetItemCount()), all);
	ASSERT_NE(Box("messagecat_units"), nullptr);
	// The first check gives the second one a box to clear.
	Box("messagecat_combat")->Check();
	Box("messagecat_units")->Check();
	EXPECT_EQ(CheckedBoxes(), std::vector<const char*>{"messagecat_units"});
	// Without this an empty list would pass the loop below unchecked.
	ASSERT_GT(List()->GetItemCount(), 0);
	for (CStandardlistboxItem* item : List()->GetItems())
		EXPECT_EQ(dynamic_cast<CMessageSettingsItem*>(item)->GetType()->GetCategory(), 2);
	EXPECT_LT(static_cast<size_t>(List()->GetItemCount()), all);
	// "messagecat_all" lists every type; unchecking the last box too.
	Box("messagecat_all")->Check();
	EXPECT_EQ(CheckedBoxes(), std::vector<const char*>{"messagecat_all"});
	EXPECT_EQ(static_cast<size_t>(List()->GetItemCount()), all);
	// Checking this box clears "messagecat_all", so the uncheck that follows leaves no box checked
	// at all.
	Box("messagecat_units")->Check();
	Box("messagecat_units")->ForceUncheck();
	EXPECT_TRUE(CheckedBoxes().empty());
	EXPECT_EQ(static_cast<size_t>(List()->GetItemCount()), all);
}

TEST_F(MessageSettings, UncheckingARowsLogIconStopsLoggingItsTypeAndTheIconsTellTheirSwitches)
{
	CMessageType* type = GetMessageHandler()->GetMessageType("UNITARRIVED_LAND");
	// The steps below rely on the sample data logging this type by default: the icon starts
	// unchecked, and checking it is what turns logging off.
	ASSERT_TRUE(type->IsLog());
	CMessageSettingsItem* row = RowOf(type);
	ASSERT_NE(row, nullptr);
	CCheckBox* log = row->GetRowWindow()->GetCheckBox(CString("messageicon_log"));
	CCheckBox* pause = row->GetRowWindow()->GetCheckBox(CString("messageicon_pause"));
	ASSERT_NE(log, nullptr);
	ASSERT_NE(pause, nullptr);
	// Unchecked while the switch is on, struck out while off.
	EXPECT_FALSE(log->IsChecked());
	// Compared with the type's own switch, so the check holds whichever default the data gives.
	EXPECT_EQ(pause->IsChecked(), !type->IsPausePopup());
	EXPECT_TRUE(row->OwnsGuiObject(pause));
	EXPECT_FALSE(row->OwnsGuiObject(row->GetButton()));
	STooltip tooltip;
	row->GetMessageIconTooltip(tooltip, pause);
	EXPECT_EQ(tooltip.key, CString("MESSAGE_IS_PAUSE"));
	EXPECT_FALSE(tooltip.text.IsEmpty());
	STooltip none;
	// The row's own button is not one of its icons, so the tooltip must stay empty.
	row->GetMessageIconTooltip(none, row->GetButton());
	EXPECT_TRUE(none.IsEmpty());

	log->Check();
	EXPECT_FALSE(type->IsLog());
	// The log may already hold messages, so only the growth counts. No frame runs between a post
	// and its check: PostMessage itself has to reach the log.
	const size_t before = Screen().GetMessageLog().size();
	GetMessageHandler()->PostMessage(CMessage(type, CMessageTokens(), CCountryTag(), 0, CCountryTag()));
	EXPECT_EQ(Screen().GetMessageLog().size(), before);
	log->ForceUncheck();
	EXPECT_TRUE(type->IsLog());
	GetMessageHandler()->PostMessage(CMessage(type, CMessageTokens(), CCountryTag(), 0, CCountryTag()));
	// Still counted from the size before the first post: one more, not two, shows that the message
	// posted while logging was off was dropped and not held back.
	EXPECT_EQ(Screen().GetMessageLog().size(), before + 1);
}

TEST_F(MessageSettings, CloseWritesTheSettingsFileAndResetDeletesItAndReadsTheDefaults)
{
	const std::filesystem::path custom = std::filesystem::current_path() / CMessageHandler::CUSTOM_FILE;
	// A file left here earlier would let the existence check pass even if closing wrote nothing.
	std::filesystem::remove(custom);
	CMessageType* type = GetMessageHandler()->GetMessageType("UNITARRIVED_LAND");
	// Turns logging off for this one type, so the golden file holds that change and the reset has
	// something to undo.
	RowOf(type)->GetRowWindow()->GetCheckBox(CString("messageicon_log"))->Check();
	Press(Panel()->GetButton(CString("close")));
	EXPECT_FALSE(Screen().IsMessageSettingsShown());
	ASSERT_TRUE(std::filesystem::exists(custom));
	const std::string written = ReadAll(custom);
	const std::string golden = std::string(ZORV_FIXTURES) + "/ingame/messagetypes_custom.txt";
	// Any value of the variable counts, even an empty one. The copy comes before the comparison,
	// which then passes, so the added failure is what keeps a writing run from looking like a good
	// one.
	if (std::getenv("ZORV_WRITE_GOLDEN"))
	{
		std::filesystem::copy_file(custom, golden, std::filesystem::copy_options::overwrite_existing);
		ADD_FAILURE() << "wrote " << golden << ": look at it, then run again without ZORV_WRITE_GOLDEN";
	}
	EXPECT_EQ(written, ReadAll(golden));
	// One block a type, the switches in their order, then the category.
	EXPECT_NE(written.find("UNITARRIVED_LAND"), std::string::npos);

	// Closing the panel left the game menu in place, so its button is enough to open the panel
	// again.
	Press(Menu()->GetWindow(CString("menu_panel"))->GetButton(CString("menu_message_button")));
	ASSERT_TRUE(Screen().IsMessageSettingsShown());
	Press(Panel()->GetButton(CString("reset")));
	EXPECT_FALSE(std::filesystem::exists(custom));
	// The pointer was taken before the reset and RowOf compares addresses, so the defaults must be
	// read into the existing type objects. New objects would break both checks.
	EXPECT_TRUE(type->IsLog());
	// Reopened, the row shows the default.
	EXPECT_FALSE(RowOf(type)->GetRowWindow()->GetCheckBox(CString("messageicon_log"))->IsChecked());
	// A reset with no file only reads the defaults again.
	Press(Panel()->GetButton(CString("reset")));
	EXPECT_TRUE(type->IsLog());
}
