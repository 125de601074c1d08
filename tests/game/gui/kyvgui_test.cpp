#include "files/lexer.h"
#include "files/reader.h"
#include "ingame/frontend.h"
#include "gui/guiobject.h"
#include "gui/guitype.h"
#include "dialogs/kyvdialog.h"
#include "gui/icon.h"
#include "gui/kyvgui.h"
#include "gui/objectgroup.h"
#include "objects/object2d.h"
#include "gui/textbox.h"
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
	void TearDown() override { SetSystemInterface(nullptr); }

	CPosixSystemInterface m_System;
	CCapturedLog m_Log;
};

TEST_F(KyvGuiTest, WindowAndDialogTypesAreTypesOfTheGui)
{
	CKyvGui gui;
	ReadFixture(gui, "replacing.gui");
	auto* window = dynamic_cast<CWindowType*>(gui.FindType("TestWindow"));
	ASSERT_NE(window, nullptr);
	EXPECT_EQ(window->GetX(), 10);
	EXPECT_EQ(window->GetHeight(), 200);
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
	EXPECT_EQ(dialog->GetWidth(), 320);
	EXPECT_TRUE(m_Log.Lines(LOG_MORVANDELL_ERROR).empty());
}

TEST_F(KyvGuiTest, ADialogsDescriptionWrapsToItsBoxWidthAndHeight)
{
	CKyvGui gui;
	ReadFixture(gui, "dialog.gui");
	gui.ResolveTypes();
	CKyvDialogGui* window = gui.CreateDialogWindow("PeaceDialog", nullptr);
	ASSERT_NE(window, nullptr);
	CInstantTextBox* box = window->GetInstantTextBox("Description");
	ASSERT_NE(box, nullptr);
	// No font: 8 pixels a character and 16 a line, so the box holds 20 characters a line
	// and two lines. A word longer than the width stands alone; a colour code is kept.
	const struct
	{
		const char* text;
		const char* shown;
	} cases[] = {
	    {"short", "short"},
	    {"the peace is offered to you today", "the peace is offered\nto you today"},
	    {"one two three four five six seven eight nine", "one two three four\nfive six seven eight"},
	    {"averyveryverylongwordindeed b", "averyveryverylongwordindeed\nb"},
	    {"first\nsecond", "first\nsecond"},
	    {"\xA7Wwhite", "\xA7" "bwhite"},
	};
	for (const auto& c : cases)
	{
		window->SetDescription(c.text);
		EXPECT_EQ(box->GetText(), CString(c.shown)) << c.text;
	}
	window->Close();
}

TEST_F(KyvGuiTest, OnlyADialogTypeOpensAsADialogWindow)
{
	CKyvGui gui;
	ReadFixture(gui, "replacing.gui");
	// A plain window type and a missing name: no window, and the fault of the interface
	// files is reported.
	for (const char* name : {"TestWindow", "NoSuchDialog"})
	{
		EXPECT_EQ(gui.CreateDialogWindow(name, nullptr), nullptr) << name;
		EXPECT_EQ(m_Log.Count(LOG_ERROR, std::string("the dialog type \"") + name + "\""), 1) << name;
	}
	EXPECT_EQ(gui.GetObjectCount(), 0);
	// A dialog without its window finishes at its first frame.
	CKyvDialog dialog(nullptr, "NoSuchDialog");
	EXPECT_EQ(dialog.GetWindow(), nullptr);
	dialog.SetTitle("kept");
	EXPECT_FALSE(dialog.Update());
	EXPECT_EQ(dialog.GetTitle(), CString("kept"));
}

// A dialog type makes its window with the values of its block: its position (the reader
// keeps positions within 16 bits), its gadgets without its 3D GUI areas, a shield icon per
// "shieldtype" (none without); under a parent object the window's root is the parent's
// last child. The GUI manager makes one by type name and keeps it.
TEST_F(KyvGuiTest, ADialogTypeMakesItsWindowFromItsOwnValues)
{
	// The parent and the group outlive the manager, which deletes its windows.
	CObjectGroup group;
	C2dObject parent(1024, 768);
	C2dObject sibling(10, 10);
	sibling.AttachToParent(&parent);
	CKyvGui gui;
	ReadFixture(gui, "dialogbytype.gui");
	gui.ResolveTypes();
	auto* far = dynamic_cast<CKyvDialogGuiType*>(gui.FindType("FarDialog"));
	auto* shields = dynamic_cast<CKyvDialogGuiType*>(gui.FindType("ShieldDialog"));
	ASSERT_NE(far, nullptr);
	ASSERT_NE(shields, nullptr);
	ASSERT_EQ(far->GetNames(CWindowType::LIST_3D_GUI), (std::vector<CString>{"far_area"}));

	CKyvDialogGui* window = far->CreateDialogGui(nullptr, &gui, &group, &parent);
	ASSERT_NE(window, nullptr);
	gui.AddObject(window);
	EXPECT_EQ(window->GetPosition().first, 300);
	EXPECT_EQ(window->GetPosition().second, 20);
	EXPECT_EQ(window->Get3dGui("far_area"), nullptr);
	EXPECT_NE(window->GetButton("Agree"), nullptr);
	EXPECT_TRUE(window->GetShieldNames().empty());
	EXPECT_EQ(window->GetRoot()->GetParent(), &parent);
	EXPECT_EQ(window->GetRoot()->GetNext(), nullptr);
	EXPECT_EQ(sibling.GetNext(), window->GetRoot());

	CKyvDialogGui* byName = gui.CreateDialogWindow("ShieldDialog", nullptr);
	ASSERT_NE(byName, nullptr);
	EXPECT_EQ(byName->GetWindowType(), shields);
	EXPECT_NE(byName->GetShield("LeftShield"), nullptr);
	EXPECT_NE(byName->GetShield("RightShield"), nullptr);
	EXPECT_TRUE(m_Log.Lines(LOG_MORVANDELL_ERROR).empty());
}
