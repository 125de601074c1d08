// The interface files of the bundled game: they read without a report, and the main
// menu window has what the front end needs.

#include "files/lexer.h"
#include "files/reader.h"
#include "dialogs/kyvdialog.h"
#include "gui/buttontype.h"
#include "gui/textboxtype.h"
#include "gui/kyvgui.h"
#include "gui/windowtype.h"
#include "log/logstream.h"

#include "../../common/logcapture.h"
#include "platform/posixsysteminterface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#ifndef ZORV_DATA
// Without a definition from the build, the data folder is looked up relative to the working
// directory the test is run from.
#define ZORV_DATA "data"
#endif

// GoogleTest makes a new fixture for each test, so each one reads all the interface files again
// into an empty m_Gui.
class MainMenuData : public ::testing::Test
{
protected:
	void SetUp() override
	{
		// The global interface points at a member of this fixture, so TearDown must reset it
		// before the fixture is destroyed.
		SetSystemInterface(&m_System);
		std::vector<std::string> files;
		for (const auto& entry : std::filesystem::directory_iterator(std::string(ZORV_DATA) + "/interface"))
			if (entry.path().extension() == ".gui")
				files.push_back(entry.path().string());
		// The directory iterator gives entries in no fixed order; sorting makes the files load in
		// the same order on every run.
		std::sort(files.begin(), files.end());
		for (const std::string& path : files)
		{
			CReader reader(std::make_unique<CTextLexer>(path.c_str()), path.c_str());
			m_Gui.ReadDefinitionFile(reader);
		}
		// Runs once, after the loop, when the types of all files are in m_Gui, so resolving need
		// not wait on any later file.
		m_Gui.ResolveTypes();
	}
	void TearDown() override { SetSystemInterface(nullptr); }

	CPosixSystemInterface m_System;
	// As a member it exists before SetUp runs, so it captures what is logged while the files are
	// read.
	CCapturedLog m_Log;
	CKyvGui m_Gui;
};

TEST_F(MainMenuData, TheInterfaceFilesReadWithoutAReport)
{
	// The reading has already happened in SetUp; this test only inspects the log it left.
	EXPECT_TRUE(m_Log.Lines(LOG_MORVANDELL_ERROR).empty());
	EXPECT_EQ(m_Log.Count(0, "Error reading textblock"), 0);
}

TEST_F(MainMenuData, TheMainMenuHasItsGadgetsAndTheExitButton)
{
	// The cast gives null both for an unknown name and for a type of another class, so the one
	// assertion below covers both.
	auto* menu = dynamic_cast<CWindowType*>(m_Gui.FindType("mainmenu_panel"));
	ASSERT_NE(menu, nullptr);
	const std::vector<CString>& buttons = menu->GetNames(CWindowType::LIST_GUI_BUTTON);
	EXPECT_NE(std::find(buttons.begin(), buttons.end(), CString("Exit")), buttons.end());
	for (int list : {CWindowType::LIST_TEXT_BOX, CWindowType::LIST_INSTANT_TEXT_BOX, CWindowType::LIST_CHECK_BOX,
	                 CWindowType::LIST_EDIT_BOX, CWindowType::LIST_ICON, CWindowType::LIST_WINDOW})
		EXPECT_FALSE(menu->GetNames(list).empty()) << list;
	// Every menu button has its tooltips and its click sound; the background is in no list.
	for (const CString& name : buttons)
	{
		auto* type = dynamic_cast<CButtonType*>(menu->FindChildType(name));
		ASSERT_NE(type, nullptr) << name;
		EXPECT_FALSE(type->GetTooltipText().IsEmpty()) << name;
		EXPECT_EQ(type->GetClickSound(), "click") << name;
		EXPECT_FALSE(name == menu->GetBackground());
	}
	// The nested pane takes its size from its sibling.
	auto* news = dynamic_cast<CWindowType*>(menu->FindChildType("mainmenu_news"));
	ASSERT_NE(news, nullptr);
	EXPECT_EQ(news->GetWidth(), 300);
}

TEST_F(MainMenuData, ThePopupsAndDialogsAreDialogTypesWithBothShields)
{
	for (const char* name : {"DefaultDialog", "DefaultConfirm", "DefaultInfoDialog", "DefaultPopup",
	                         "CombatStartPopup", "ElectionResultPopup"})
	{
		auto* dialog = dynamic_cast<CKyvDialogGuiType*>(m_Gui.FindType(name));
		ASSERT_NE(dialog, nullptr) << name;
		// Vector equality checks names, count and order: a third shield or a swapped pair fails.
		EXPECT_EQ(dialog->GetShieldNames(), (std::vector<CString>{"LeftShield", "RightShield"})) << name;
		// Something to see: a background, texts in a font, buttons with their text's font.
		EXPECT_NE(dialog->FindChildType(dialog->GetBackground()), nullptr) << name;
		// A text the dialog lacks gives null and is passed over, so the loop checks fonts, not
		// presence.
		for (const char* text : {"Title", "Header", "Description", "Line1"})
			if (auto* type = dynamic_cast<CTextGadgetType*>(dialog->FindChildType(CString(text))))
			{
				EXPECT_FALSE(type->GetFont().IsEmpty()) << name << " " << text;
			}
		for (const char* button : {"AgreeButton", "DeclineButton", "CenterOK"})
			if (auto* type = dynamic_cast<CButtonType*>(dialog->FindChildType(CString(button))))
			{
				EXPECT_FALSE(type->GetFont().IsEmpty()) << name << " " << button;
			}
	}
	// Used without a null check because the loop above has already asserted this name; keep
	// "DefaultPopup" in that list.
	auto* popup = dynamic_cast<CKyvDialogGuiType*>(m_Gui.FindType("DefaultPopup"));
	EXPECT_EQ(popup->GetWidth(), 400);
	auto* agree = dynamic_cast<CButtonType*>(popup->FindChildType("AgreeButton"));
	ASSERT_NE(agree, nullptr);
	EXPECT_EQ(agree->GetWidth(), 100);
	auto* header = dynamic_cast<CTextGadgetType*>(popup->FindChildType("Header"));
	ASSERT_NE(header, nullptr);
	EXPECT_EQ(header->GetMaxHeight(), 28);
	// This position is looked up in m_Gui itself, not among the popup's children.
	auto* bottom = dynamic_cast<CPositionType*>(m_Gui.FindType("popup_bottom_button_pos"));
	ASSERT_NE(bottom, nullptr);
	EXPECT_EQ(bottom->GetY(), 36);
}
