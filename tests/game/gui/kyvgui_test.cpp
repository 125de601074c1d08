#include "files/lexer.h"
#include "files/reader.h"
#include "ingame/frontend.h"
#include "gui/guiobject.h"
#include "gui/guitype.h"
#include "gui/kyvdialog.h"
#include "gui/icon.h"
#include "gui/kyvgui.h"
#include "log/logstream.h"
#include "messages/messagehandler.h"

#include "../../common/logcapture.h"
#include "platform/posixsysteminterface.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#ifndef ZORV_FIXTURES
#define ZORV_FIXTURES "tests/fixtures"
#endif

namespace
{
std::string GuiFixture(const std::string& name)
{
	return std::string(ZORV_FIXTURES) + "/gui/" + name;
}

void ReadFixture(CGui& gui, const std::string& name)
{
	const std::string path = GuiFixture(name);
	CReader reader(std::make_unique<CTextLexer>(path.c_str()), path.c_str());
	gui.ReadDefinitionFile(reader);
}

class CTakingObject : public CGuiObject
{
public:
	explicit CTakingObject(CGui* gui) : CGuiObject(nullptr, gui) { SetShown(true); }
	void HandleInput(CInputEvent& event, CMouse*) override
	{
		if (event.IsKeyEvent())
			m_Keys.push_back(event.GetKeyEvent().GetCode());
		event.SetHandled();
	}
	void Update(CMouse*) override {}
	void Show() override { SetShown(true); }
	void Hide() override { SetShown(false); }
	std::vector<int> m_Keys;
};
} // namespace

class KyvGuiTest : public ::testing::Test
{
protected:
	void SetUp() override { SetSystemInterface(&m_System); }
	void TearDown() override
	{
		CGuiWindowDefinitions::GetInstance().Clear();
		SetSystemInterface(nullptr);
	}

	CPosixSystemInterface m_System;
	CCapturedLog m_Log;
};

TEST_F(KyvGuiTest, WindowTypesFillTheWindowDefinitionsAndAreTypesOfTheGui)
{
	CKyvGui gui;
	ReadFixture(gui, "replacing.gui");
	const SWindowDefinition* window = CGuiWindowDefinitions::GetInstance().FindWindow("TestWindow");
	ASSERT_NE(window, nullptr);
	EXPECT_EQ(window->m_X, 10);
	EXPECT_EQ(window->m_Height, 200);
	ASSERT_EQ(window->m_Gadgets.count("OK"), 1u);
	EXPECT_EQ(window->m_Gadgets.at("OK").m_Width, 70);
	EXPECT_NE(gui.FindType("TestWindow"), nullptr);
	EXPECT_NE(gui.FindType("FirstButton"), nullptr);
	EXPECT_NE(gui.FindType("GameDialog"), nullptr);
	EXPECT_TRUE(m_Log.Lines(LOG_MORVANDELL_ERROR).empty());
}

TEST_F(KyvGuiTest, OnlyTheGamesGuiKnowsTheDialogTypeKeyword)
{
	CGui gui;
	ReadFixture(gui, "replacing.gui");
	EXPECT_EQ(gui.FindType("GameDialog"), nullptr);
	EXPECT_EQ(m_Log.Count(LOG_MORVANDELL_ERROR, "Unexpected token: kyvdialogtype"), 1);
	EXPECT_NE(gui.FindType("TestWindow"), nullptr);
}

TEST_F(KyvGuiTest, TheFrontEndHandsItsFramesInputToTheGui)
{
	CKyvGui gui;
	auto* object = new CTakingObject(&gui);
	gui.AddObject(object);
	CFrontEnd frontEnd;
	CInputEvent key(CKeyEvent('Q', KEY_MESSAGE_CHARACTER));
	frontEnd.HandleInput(key);
	EXPECT_EQ(frontEnd.GetPendingEventCount(), 1);
	EXPECT_TRUE(object->m_Keys.empty());
	frontEnd.Update();
	EXPECT_EQ(object->m_Keys, (std::vector<int>{'Q'}));
	EXPECT_EQ(frontEnd.GetPendingEventCount(), 0);
	GetMessageHandler()->EnablePopups();
}

TEST_F(KyvGuiTest, ADialogTypeKeepsItsShieldsInFileOrderAndInNoGadgetList)
{
	CKyvGui gui;
	const std::string path = GuiFixture("dialog.gui");
	CReader reader(std::make_unique<CTextLexer>(path.c_str()), path.c_str());
	EXPECT_EQ(gui.ReadDefinitionFile(reader), 1);
	gui.ResolveTypes();
	auto* dialog = dynamic_cast<CKyvDialogGuiType*>(gui.FindType("PeaceDialog"));
	ASSERT_NE(dialog, nullptr);
	EXPECT_EQ(dialog->GetShieldNames(), (std::vector<CString>{"left_shield", "right_shield"}));
	EXPECT_NE(dynamic_cast<CIconType*>(dialog->FindChildType("right_shield")), nullptr);
	EXPECT_TRUE(dialog->GetNames(CWindowType::LIST_ICON).empty());
	EXPECT_EQ(dialog->GetNames(CWindowType::LIST_GUI_BUTTON), (std::vector<CString>{"Agree"}));
	// The dialog's boxes come from the type, found without regard to case.
	CKyvDialog window(nullptr, "PeaceDialog");
	ASSERT_NE(window.FindGadget("agree"), nullptr);
	EXPECT_EQ(window.FindGadget("AGREE")->m_Width, 90);
	EXPECT_EQ(window.GetFrame().m_Width, 320);
	EXPECT_TRUE(m_Log.Lines(LOG_MORVANDELL_ERROR).empty());
}
