/*
 * Checks the GUI from reading ".gui" text to routing a frame's input. Test doubles append a line
 * to a string vector for the calls they receive, so many tests compare that log with an exact
 * sequence and clear it just before the step they examine. The input tests run frames on a null
 * graphics back end: the mouse position is hit tested, the scene is drawn, and then the event list
 * goes to the GUI, which takes handled events out of it. Objects handed to AddObject belong to the
 * GUI, while objects that are merely constructed stay with the test. The logs are held by
 * reference, so a log has to outlive the objects that write to it.
 */
#include "core/ternary.h"
#include "files/blob.h"
#include "files/lexer.h"
#include "files/memoryfile.h"
#include "files/reader.h"
#include "gui/gui.h"
#include "gui/guiobject.h"
#include "gui/guitype.h"
#include "log/logstream.h"
#include "objects/lighttype.h"
#include "objects/object2d.h"
#include "objects/spritetype.h"

#include "../common/logcapture.h"
#include "graphicstesthelpers.h"
#include "guitesthelpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
// A GUI object that writes what happens to it into a shared log and takes the events
// the test lets it take.
class CLoggingGuiObject : public CGuiObject
{
public:
	// Keeps a reference to the log, and the destructor writes there too, so the vector must still
	// exist when the object dies.
	CLoggingGuiObject(CGui* gui, std::vector<std::string>& log, std::string name, CGuiType* type = nullptr)
	    : CGuiObject(type, gui), m_Log(log), m_Id(std::move(name))
	{
		// In a constructor this runs the Show of this class, not one of a derived class. Tests
		// that need a hidden object must call Hide afterwards.
		Show();
	}
	~CLoggingGuiObject() override { m_Log.push_back("deleted " + m_Id); }

	void HandleInput(CInputEvent& event, CMouse*) override
	{
		m_Log.push_back((event.IsKeyEvent() ? "key " : "mouse ") + m_Id);
		// The callback may delete this object (DeleteAll): nothing of it is read after.
		const bool takes = m_Takes;
		// The callable is copied to the stack because the callback may delete this object, and
		// with it the member, while the call is still running.
		const std::function<void(CInputEvent&)> onInput = m_OnInput;
		if (onInput)
			onInput(event);
		if (takes)
			event.SetHandled();
	}
	void Update(CMouse*) override
	{
		m_Log.push_back("update " + m_Id);
		// Called straight from the member, unlike the input callback, so an update callback must
		// not delete this object. Marking it with Remove is fine, because the deletion comes in a
		// later frame.
		if (m_OnUpdate)
			m_OnUpdate();
	}
	void Show() override { SetShown(true); }
	void Hide() override { SetShown(false); }
	void GainFocus() override { m_Log.push_back("gain " + m_Id); }
	void LoseFocus() override { m_Log.push_back("lose " + m_Id); }
	bool AcceptsTabFocus() const override { return m_Tab; }
	// Keeps the properties unread so that a test can look at what a creator passed in.
	void SetProperties(const CGuiProperties& properties) override { m_Properties = properties; }

	std::vector<std::string>& m_Log;
	std::string m_Id;
	bool m_Takes = false;
	bool m_Tab = false;
	std::function<void(CInputEvent&)> m_OnInput;
	std::function<void()> m_OnUpdate;
	CGuiProperties m_Properties;
};

// A type that builds logging objects of every kind.
class CLoggingGuiType : public CGuiType
{
public:
	void ResolveInheritance(CGuiTypeTable&) override { ++m_Resolved; }
	CString GetParentName() const override { return CString(); }
	const char* GetKindName() const override { return "testGadgetType"; }
	// Records the requested kind, then builds the same logging object whatever the kind is. The
	// object logs into this type's own vector, so the type has to outlive the objects it builds.
	CGuiObject* CreateGuiObject(const SGuiCreation& creation) override
	{
		m_Kinds.push_back(creation.kind);
		return new CLoggingGuiObject(creation.gui, m_Log, GetName().GetStdString(), this);
	}

	std::vector<std::string> m_Log;
	std::vector<int> m_Kinds;
	// Counts the calls instead of keeping a flag, so that a second resolve of the same type would
	// show.
	int m_Resolved = 0;
};

CGuiType* MakeLoggingType(const CString&)
{
	return new CLoggingGuiType();
}

// Feeds text from memory through the same lexer and reader classes that a file goes through. The
// name passed here is what the types read from the text later return as their file name.
void ReadGuiText(CGui& gui, const std::string& text, const char* name = "test.gui")
{
	CBlob blob(text.data(), text.size());
	CReader reader(std::make_unique<CTextLexer>(std::make_unique<CMemoryFile>(&blob, false, CFile::MODE_TEXT)), name);
	gui.ReadDefinitionFile(reader);
}

// Builds the list in the order given. HandleInput changes the list it gets, so tests keep the
// result in a variable and check its size afterwards.
CList<CInputEvent> Events(std::initializer_list<CInputEvent> events)
{
	CList<CInputEvent> list;
	for (const CInputEvent& event : events)
		list.AddTail(event);
	return list;
}

CInputEvent Key(int code)
{
	return CInputEvent(CKeyEvent(code, KEY_MESSAGE_DOWN));
}
} // namespace

// ---------------------------------------------------------------------------------------
// Types and orientations

TEST(GuiType, OrientationTextsAreComparedExactly)
{
	// Wrong case, a misspelling and empty text all give 0, the value of UPPER_LEFT, so a caller
	// can't tell an unknown text from a real upper left.
	const std::pair<const char*, int> cases[] = {
	    {"UPPER_LEFT", 0}, {"UPPER_RIGHT", 1}, {"LOWER_LEFT", 2},  {"LOWER_RIGHT", 3}, {"CENTER", 4},
	    {"CENTER_UP", 5},  {"CENTER_DOWN", 6}, {"upper_right", 0}, {"", 0},            {"CENTRE", 0}};
	for (const auto& [text, value] : cases)
		EXPECT_EQ(ParseOrientation(text), value) << text;
}

TEST(GuiType, OrientationOffsetsHalveTowardZero)
{
	// The odd size 101 x 51 makes the rounding visible: half of 101 is 50.5 and gives 50, half of
	// 51 is 25.5 and gives 25. Right and lower edges use the full size, as in {101, 51}.
	const struct
	{
		int orientation;
		std::pair<int, int> offset;
	} cases[] = {{ORIENTATION_UPPER_LEFT, {0, 0}},   {ORIENTATION_UPPER_RIGHT, {101, 0}},
	             {ORIENTATION_LOWER_LEFT, {0, 51}},  {ORIENTATION_LOWER_RIGHT, {101, 51}},
	             {ORIENTATION_CENTER, {50, 25}},     {ORIENTATION_CENTER_UP, {50, 0}},
	             {ORIENTATION_CENTER_DOWN, {50, 51}}};
	for (const auto& test : cases)
		EXPECT_EQ(GetOrientationOffset(test.orientation, 101, 51), test.offset) << test.orientation;
}

// ---------------------------------------------------------------------------------------
// Reading ".gui" files

class GuiManagerFiles : public ::testing::Test
{
protected:
	CDiscTestSystemInterface m_System;
	CCapturedLog m_Log;
};

TEST_F(GuiManagerFiles, UnknownKeywordsAndBlocksAreReportedAndSkippedWhole)
{
	CGui gui;
	CReader reader(std::make_unique<CTextLexer>(GuiFixture("unknown.gui").c_str()), GuiFixture("unknown.gui").c_str());
	gui.ReadDefinitionFile(reader);
	for (const char* name : {"FirstButton", "AfterTheUnknownType", "AfterTheUnknownBlock"})
		EXPECT_NE(gui.FindType(name), nullptr) << name;
	for (const char* name : {"NotAType", "InsideTheUnknownType", "InsideTheUnknownBlock", "NotYetAType"})
		EXPECT_EQ(gui.FindType(name), nullptr) << name;
	// The exact count catches a type that slipped out of a skipped block under a name not listed
	// above.
	EXPECT_EQ(gui.GetTypeCount(), 3);
	// The kept types know their keyword and file.
	CGuiType* icon = gui.FindType("AfterTheUnknownType");
	ASSERT_NE(icon, nullptr);
	EXPECT_STREQ(icon->GetKindName(), "iconType");
	// Searches for the file name within the stored one, since the fixture name may carry a
	// directory in front.
	EXPECT_NE(icon->GetFileName().GetStdString().find("unknown.gui"), std::string::npos);
	const std::vector<std::string> errors = m_Log.Lines(LOG_MORVANDELL_ERROR);
	EXPECT_EQ(m_Log.Count(LOG_MORVANDELL_ERROR, "Unexpected token: sliderWidgetType, near line: 5"), 1);
	EXPECT_EQ(m_Log.Count(LOG_MORVANDELL_ERROR, "Unexpected token: menuLayouts, near line: 12"), 1);
	EXPECT_EQ(m_Log.Count(LOG_MORVANDELL_ERROR, "Unexpected token: menuBarType"), 1);
	EXPECT_EQ(m_Log.Count(LOG_MORVANDELL_ERROR, "has no name"), 1);
	// The four messages counted above make up the whole total, so the contents of a skipped block
	// raise no errors of their own.
	EXPECT_EQ(errors.size(), 4u);
}

TEST_F(GuiManagerFiles, TheLastFileReadWinsAndInheritanceIsResolvedOnce)
{
	// The keyword is registered without naming a GUI, before any text that uses it is read. Each
	// test that needs it registers it again and so can run alone.
	RegisterGuiTypeKeyword("testGadgetType", &MakeLoggingType);
	CGui gui;
	ReadGuiText(gui, "guiTypes = { testGadgetType = { name = \"Same\" } testGadgetType = { name = \"Other\" } }");
	// The changed case of both keywords is deliberate: they must still match "guiTypes" and
	// "testGadgetType".
	ReadGuiText(gui, "guitypes = { TESTGADGETTYPE = { name = \"Same\" } }", "second.gui");
	auto* same = dynamic_cast<CLoggingGuiType*>(gui.FindType("Same"));
	ASSERT_NE(same, nullptr);
	EXPECT_EQ(same->GetFileName(), "second.gui");
	// Three definitions have been read, but "Same" occurs twice, so the count goes by distinct
	// names and gives 2.
	EXPECT_EQ(gui.GetTypeCount(), 2);
	// Within one block, too, the later of two types of a name wins.
	ReadGuiText(gui,
	            "guiTypes = { testGadgetType = { name = \"B\" } testGadgetType = { name = \"Twice\" } "
	            "testGadgetType = { name = \"A\" } testGadgetType = { name = \"Twice\" } }",
	            "third.gui");
	// The second "Twice" is the last definition in the block, so the lookup must give the last
	// element of the type list. "A" stands between the two, so they are not neighbours.
	EXPECT_EQ(gui.FindType("Twice"), gui.GetTypes().back().get());
	// The five names are Same, Other, B, Twice and A. Seven definitions were read, and two of them
	// were replaced.
	EXPECT_EQ(gui.GetTypeCount(), 5);
	gui.ResolveTypes();
	EXPECT_EQ(same->m_Resolved, 1);
	// The first "Same" stays in the type list after its replacement, so a walk over GetTypes also
	// meets types that FindType no longer returns. ResolveTypes must leave those out.
	EXPECT_EQ(dynamic_cast<CLoggingGuiType*>(gui.GetTypes()[0].get())->m_Resolved, 0);  // replaced
	EXPECT_TRUE(m_Log.Lines(LOG_MORVANDELL_ERROR).empty());
}

TEST_F(GuiManagerFiles, CreatorsAnswerNullForMissingNamesAndTheTextBoxFallsBack)
{
	RegisterGuiTypeKeyword("testGadgetType", &MakeLoggingType);
	CGui gui;
	// With no objects the top depth is -1, below the depth 0 that a new object starts with.
	EXPECT_EQ(gui.GetTopDepth(), -1.0f);
	EXPECT_EQ(gui.CreateButton("Nowhere"), nullptr);
	EXPECT_EQ(gui.CreateWindow(""), nullptr);
	EXPECT_EQ(gui.CreateTextBox("Nowhere"), nullptr);  // not even the default exists
	// "Nowhere" was asked for twice but is reported once, for the button. The text box falls back
	// to its default type, and its failure is reported under that name.
	EXPECT_EQ(m_Log.Count(LOG_ERROR, "Error: the GUI type \"Nowhere\" does not exist"), 1);
	EXPECT_EQ(m_Log.Count(LOG_ERROR, "Error: the GUI type \"defaultTextBox\" does not exist"), 1);
	EXPECT_EQ(gui.GetObjectCount(), 0);

	ReadGuiText(gui, "guiTypes = { testGadgetType = { name = \"defaultTextBox\" } testGadgetType = { name = \"Ok\" } }");
	// "Missing" has no type, but the default now exists, so a box is built from it and its text
	// names the type that was wanted.
	auto* box = dynamic_cast<CLoggingGuiObject*>(gui.CreateTextBox("Missing"));
	ASSERT_NE(box, nullptr);
	EXPECT_EQ(box->GetTypeName(), "defaultTextBox");
	ASSERT_EQ(box->m_Properties.size(), 1u);
	EXPECT_EQ(box->m_Properties[0].first, "text");
	// The two literals join without a space, so the expected text ends in "didn't existMissing".
	EXPECT_EQ(box->m_Properties[0].second, "ERROR: The textbox didn't exist" "Missing");
	EXPECT_TRUE(gui.Contains(box));
	// Every creator hands its kind to the type and appends the object.
	CGuiObject* button = gui.CreateButton("Ok");
	CGuiObject* icon = gui.CreateIcon("Ok", 3);
	ASSERT_NE(button, nullptr);
	ASSERT_NE(icon, nullptr);
	// The text box is absent from this list because its creation went to the "defaultTextBox"
	// type, not to "Ok".
	EXPECT_EQ(dynamic_cast<CLoggingGuiType*>(gui.FindType("Ok"))->m_Kinds,
	          (std::vector<int>{GUI_KIND_BUTTON, GUI_KIND_ICON}));
	// The three objects are the text box, the button and the icon. The failed creations added
	// nothing.
	EXPECT_EQ(gui.GetObjectCount(), 3);
	button->SetDepth(2.5f);
	EXPECT_EQ(gui.GetTopDepth(), 2.5f);
	// A placeholder type builds nothing, and says so.
	ReadGuiText(gui, "guiTypes = { scrollbarType = { name = \"Later\" } }");
	// Here the type is found but yields no object, which has its own message, apart from the one
	// for a missing type.
	EXPECT_EQ(gui.CreateButton("Later"), nullptr);
	EXPECT_EQ(m_Log.Count(LOG_ERROR, "Error: the GUI type \"Later\" builds no gadget"), 1);
}

// ---------------------------------------------------------------------------------------
// GUI objects

TEST(GuiObject, ANewObjectHasTheBaseDefaultsAndTheLiveCountFollowsIt)
{
	CGui gui;
	std::vector<std::string> log;
	// The live count is shared by all GUI objects of the process, so the test compares with the
	// value at its start instead of with zero.
	const int before = CGuiObject::GetLiveCount();
	{
		CLoggingGuiObject object(&gui, log, "a");
		// The logging class shows itself on construction, so it is hidden here before the shown
		// state is checked.
		object.Hide();
		EXPECT_EQ(CGuiObject::GetLiveCount(), before + 1);
		EXPECT_EQ(object.GetDepth(), 0.0f);
		EXPECT_TRUE(object.GetName().IsEmpty());
		EXPECT_TRUE(object.IsSoundEnabled());
		EXPECT_FALSE(object.IsShown());
		EXPECT_FALSE(object.IsModal());
		EXPECT_EQ(object.GetId(), 0);
		EXPECT_EQ(object.GetIndex(), -1);
		EXPECT_EQ(object.GetPosition(), (std::pair<int16_t, int16_t>{0, 0}));
		EXPECT_EQ(object.GetGraphicPosition(), (std::pair<int16_t, int16_t>{0, 0}));
		EXPECT_TRUE(object.Contains(&object));
		CLoggingGuiObject other(&gui, log, "b");
		EXPECT_FALSE(object.Contains(&other));
	}
	EXPECT_EQ(CGuiObject::GetLiveCount(), before);
}

TEST(GuiObject, DeletingTheFocusOrHoverObjectClearsTheGuisPointer)
{
	CGui gui;
	std::vector<std::string> log;
	// These two never go through AddObject, so the GUI doesn't delete them and the test has to.
	// That lets them die while the GUI still points at them.
	auto* focused = new CLoggingGuiObject(&gui, log, "focused");
	auto* hovered = new CLoggingGuiObject(&gui, log, "hovered");
	gui.SetFocus(focused);
	hovered->OnMouseOver();
	EXPECT_TRUE(hovered->IsPointerOverNow());
	EXPECT_EQ(gui.GetFocus(), focused);
	EXPECT_EQ(gui.GetHoverObject(), hovered);
	// Built by code outside the GUI's list, deleted by its maker.
	delete focused;
	delete hovered;
	EXPECT_EQ(gui.GetFocus(), nullptr);
	EXPECT_EQ(gui.GetHoverObject(), nullptr);
}

TEST(GuiObject, AnObjectBuiltByCodeMayOutliveItsGui)
{
	std::vector<std::string> log;
	std::unique_ptr<CLoggingGuiObject> object;
	{
		CGui gui;
		object = std::make_unique<CLoggingGuiObject>(&gui, log, "outliving");
		gui.SetFocus(object.get());
	}
	// The GUI is gone by now, so neither this call nor the destructor that follows may reach
	// through the object's pointer to it.
	object->OnMouseOver();
	object.reset();
	// No "lose" line is expected: a GUI that is destroyed doesn't tell its focus object.
	EXPECT_EQ(log, (std::vector<std::string>{"gain outliving", "deleted outliving"}));
}

TEST(GuiObject, ReleaseRemovesAHeldObjectAndOnlyForgetsOneWhoseGuiWentFirst)
{
	std::vector<std::string> log;
	CGuiObject* held = nullptr;
	CGuiObject* orphan = nullptr;
	{
		CGui gui;
		held = new CLoggingGuiObject(&gui, log, "held");
		gui.AddObject(held);
		EXPECT_EQ(CGui::FindHolder(held), &gui);
		// Release takes the pointer by reference and sets it to null, so the caller keeps no stale
		// address. The object itself lives on until the GUI deletes it.
		CGui::Release(held);
		EXPECT_EQ(held, nullptr);
		// Marked for removal; the GUI deletes it with itself.
		orphan = new CLoggingGuiObject(&gui, log, "orphan");
		gui.AddObject(orphan);
	}
	// Sorted because the order in which the GUI deletes its objects is not what this test is
	// about.
	std::sort(log.begin(), log.end());
	EXPECT_EQ(log, (std::vector<std::string>{"deleted held", "deleted orphan"}));
	// The GUI deleted the object: Release must not read it (the address sanitizer sees a read).
	EXPECT_EQ(CGui::FindHolder(orphan), nullptr);
	// The pointer still holds the address of a deleted object. With no holder found, Release just
	// clears it, and the unchanged log size shows that nothing is deleted twice.
	CGui::Release(orphan);
	EXPECT_EQ(orphan, nullptr);
	EXPECT_EQ(log.size(), 2u);
}

// ---------------------------------------------------------------------------------------
// Input routing on the null back end

class GuiInput : public CNullGraphicsTest
{
protected:
	void SetUp() override
	{
		MakeGraphics(MakeProfile());
		m_pGui = std::make_unique<CGui>(m_pGraphics.get());
		// A new GUI skips the update and focus passes of its first frame.
		Frame();
	}
	// Takes things down from user to used. The GUI goes first, while m_Log still exists: m_Log is
	// declared after m_pGui, so plain member destruction would end it earlier. Sprites leave the
	// scene before they are freed, and the sprite type goes before the texture it was built from.
	void TearDown() override
	{
		m_pGui.reset();
		for (auto& sprite : m_Sprites)
			sprite->Detach();
		m_Sprites.clear();
		m_pSpriteType.reset();
		SafeRelease(m_pTexture);
		CNullGraphicsTest::TearDown();
	}

	// The GUI owns the new object, so the returned pointer is good only until the GUI deletes it.
	CLoggingGuiObject* Add(const std::string& name)
	{
		auto* object = new CLoggingGuiObject(m_pGui.get(), m_Log, name);
		m_pGui->AddObject(object);
		return object;
	}
	// A sprite of a 64 x 64 frame of an opaque four-frame sheet at the place, registered
	// for the GUI object.
	void Register(CLoggingGuiObject* object, int x, int y)
	{
		// The texture and the sprite type are made on the first call and shared by the later
		// sprites of the test.
		if (!m_pSpriteType)
		{
			EXPECT_EQ(m_pGraphics->GetDevice()->CreateTexture(256, 64, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED,
			                                                  &m_pTexture),
			          D3D_OK);
			for (uint32_t& pixel : m_pTexture->GetLevelPixels(0))
				pixel = 0xFF808080u;
			// Packs the sheet size into one number, the width in the low 16 bits and the height
			// above: 256 + 64 * 65536 = 4194560. Four frames across 256 pixels give the 64 pixel
			// frame width.
			m_pSpriteType = std::make_unique<CSpriteType>(m_pGraphics.get(), m_pTexture, 4, 256u | (64u << 16));
		}
		m_Sprites.push_back(std::make_unique<CSprite>(m_pSpriteType.get(), 1024, 768));
		CSprite* sprite = m_Sprites.back().get();
		sprite->SetScreenPosition({x, y});
		m_pGraphics->AttachToRoot(sprite);
		sprite->Show();
		// This entry links the sprite to the GUI object. It is how a hit on a drawn sprite becomes
		// an event for that object.
		m_pGraphics->AddCollisionEntry(sprite, object);
	}
	// The frame as a screen runs it: drawing finds what lies under the mouse, then the
	// GUI gets the frame's input.
	void Frame(CList<CInputEvent>& events)
	{
		// The point has to be set before drawing, because the draw is what looks for sprites under
		// it. The GUI comes last.
		m_pGraphics->HitTest(static_cast<float>(m_Mouse.m_Position.x), static_cast<float>(m_Mouse.m_Position.y));
		m_pGraphics->Render2d(true);
		m_pGui->HandleInput(&m_Mouse, &m_Keyboard, events);
	}
	void Frame()
	{
		CList<CInputEvent> none;
		Frame(none);
	}

	CScriptedMouse m_Mouse;
	CNullKeyboard m_Keyboard;
	std::unique_ptr<CGui> m_pGui;
	CTexture* m_pTexture = nullptr;
	std::unique_ptr<CSpriteType> m_pSpriteType;
	std::vector<std::unique_ptr<CSprite>> m_Sprites;
	std::vector<std::string> m_Log;
};

TEST_F(GuiInput, AMouseDownReachesTheObjectWhoseSpriteIsUnderThePointer)
{
	CLoggingGuiObject* left = Add("left");
	CLoggingGuiObject* right = Add("right");
	left->m_Takes = right->m_Takes = true;
	Register(left, 10, 10);
	Register(right, 200, 10);
	// A 64 pixel sprite at 10 covers 10 to 73, so 73 still hits and 74 misses. The right one
	// covers 200 to 263, which leaves 150 in the gap between them.
	const struct
	{
		SScreenPoint point;
		std::vector<std::string> expected;
		bool handled;
	} cases[] = {{{250, 30}, {"mouse right"}, true},
	             {{20, 20}, {"mouse left"}, true},
	             {{73, 73}, {"mouse left"}, true},
	             {{74, 30}, {}, false},
	             {{150, 30}, {}, false},
	             {{500, 500}, {}, false}};
	for (const auto& test : cases)
	{
		m_Mouse.m_Position = test.point;
		Frame();  // the hover frame that finds the sprites under the pointer
		m_Log.clear();
		CList<CInputEvent> events = Events({CInputEvent(&m_Mouse, MOUSE_ACTION_PRESS, MOUSE_BUTTON_LEFT)});
		Frame(events);
		// The frame logs updates as well, so only lines that begin with "mouse" are kept; rfind
		// with position 0 tests just the start of the line.
		std::vector<std::string> routed;
		for (const std::string& line : m_Log)
			if (line.rfind("mouse", 0) == 0)
				routed.push_back(line);
		EXPECT_EQ(routed, test.expected) << test.point.x;
		// A handled event leaves the list; an unhandled one stays for the screen.
		EXPECT_EQ(events.GetSize(), test.handled ? 0 : 1) << test.point.x;
	}
	// The object under the pointer is the hover object and latches its pointer-over.
	m_Mouse.m_Position = {20, 20};
	Frame();
	Frame();
	EXPECT_EQ(m_pGui->GetHoverObject(), left);
	EXPECT_TRUE(left->IsPointerOver());
	EXPECT_FALSE(right->IsPointerOver());
}

TEST_F(GuiInput, ModalOnlyModeSkipsTheObjectsThatAreNotModal)
{
	CLoggingGuiObject* plain = Add("plain");
	CLoggingGuiObject* dialog = Add("dialog");
	plain->m_Takes = true;
	dialog->SetName("Dialog");
	Register(plain, 0, 0);
	m_Mouse.m_Position = {50, 50};
	Frame();
	// A name that matches nothing must leave modal mode off, otherwise no object would be left to
	// take input.
	m_pGui->SetModalByName("Nobody");
	EXPECT_FALSE(m_pGui->IsModalOnly());
	// This type is made by hand and never given to the GUI, so the test deletes it at the end.
	auto* type = new CLoggingGuiType();
	type->SetName("DialogType");
	CLoggingGuiObject* modal = new CLoggingGuiObject(m_pGui.get(), m_Log, "modal", type);
	m_pGui->AddObject(modal);
	// Only the type was given this name, so the object is found through its type.
	m_pGui->SetModalByName("DialogType");
	EXPECT_TRUE(m_pGui->IsModalOnly());
	EXPECT_TRUE(modal->IsModal());
	m_Log.clear();
	CList<CInputEvent> events =
	    Events({Key('A'), CInputEvent(&m_Mouse, MOUSE_ACTION_PRESS, MOUSE_BUTTON_LEFT)});
	Frame(events);
	// The plain object takes events and was added first, so without modal mode it would get the
	// key ahead of the modal one. Its silence therefore comes from the mode.
	EXPECT_EQ(std::count(m_Log.begin(), m_Log.end(), "key plain"), 0);
	EXPECT_EQ(std::count(m_Log.begin(), m_Log.end(), "mouse plain"), 0);
	EXPECT_EQ(std::count(m_Log.begin(), m_Log.end(), "key modal"), 1);
	m_pGui->ClearModalOnly();
	m_Log.clear();
	CList<CInputEvent> again = Events({Key('A')});
	Frame(again);
	EXPECT_EQ(std::count(m_Log.begin(), m_Log.end(), "key plain"), 1);
	// Remove only marks the object, and the next frame deletes it. That frame must run before the
	// type is deleted, because the object was built with a pointer to it.
	modal->Remove();
	Frame();
	delete type;
}

TEST_F(GuiInput, KeysGoToTheFocusFirstThenToTheShownObjectsInOrder)
{
	CLoggingGuiObject* first = Add("first");
	CLoggingGuiObject* hidden = Add("hidden");
	CLoggingGuiObject* last = Add("last");
	hidden->Hide();
	last->m_Takes = true;
	m_pGui->SetFocus(last);
	m_Log.clear();
	CList<CInputEvent> events = Events({Key('A')});
	Frame(events);
	// The focus object takes the key, so "first" never hears it. Updates then visit the shown
	// objects in list order, and the hidden one gets neither key nor update.
	EXPECT_EQ(m_Log, (std::vector<std::string>{"key last", "update first", "update last"}));
	last->m_Takes = false;
	first->m_Takes = true;
	m_Log.clear();
	CList<CInputEvent> second = Events({Key('B')});
	Frame(second);
	// Now the focus object lets the key pass, so the walk over the list begins. "first" takes it
	// there, and "last" is not offered it a second time.
	EXPECT_EQ(m_Log, (std::vector<std::string>{"key last", "key first", "update first", "update last"}));
}

TEST_F(GuiInput, TabWithoutFocusPicksTheLastObjectThatTakesItAndWalksBackwards)
{
	CLoggingGuiObject* a = Add("a");
	CLoggingGuiObject* b = Add("b");
	CLoggingGuiObject* hidden = Add("hidden");
	CLoggingGuiObject* c = Add("c");
	Add("d");  // takes no Tab focus
	for (CLoggingGuiObject* object : {a, b, hidden, c})
		object->m_Tab = true;
	hidden->Hide();
	// With no focus the search starts at the end of the list: "d" refuses Tab and "c" takes it. It
	// then moves back through "b" and "a", passing over the hidden object, and wraps round to "c".
	const char* expected[] = {"c", "b", "a", "c"};
	for (const char* name : expected)
	{
		CList<CInputEvent> events = Events({Key(VKEY_TAB)});
		Frame(events);
		ASSERT_NE(m_pGui->GetFocus(), nullptr);
		EXPECT_EQ(static_cast<CLoggingGuiObject*>(m_pGui->GetFocus())->m_Id, name);
		EXPECT_EQ(events.GetSize(), 0);  // the Tab was taken
	}
	// Without any object that takes Tab, the key stays unhandled.
	CGui empty(m_pGraphics.get());
	CList<CInputEvent> events = Events({Key(VKEY_TAB)});
	empty.HandleInput(&m_Mouse, &m_Keyboard, events);
	EXPECT_EQ(events.GetSize(), 1);
	EXPECT_EQ(empty.GetFocus(), nullptr);
}

TEST_F(GuiInput, AClickNobodyTakesDropsTheFocusOnce)
{
	CLoggingGuiObject* field = Add("field");
	m_pGui->SetFocus(field);
	m_Log.clear();
	// No sprite is registered, so the press has no object under the pointer and nobody can take
	// it.
	CList<CInputEvent> events = Events({CInputEvent(&m_Mouse, MOUSE_ACTION_PRESS, MOUSE_BUTTON_LEFT)});
	Frame(events);
	EXPECT_EQ(std::count(m_Log.begin(), m_Log.end(), "lose field"), 1);
	EXPECT_EQ(m_pGui->GetFocus(), nullptr);
}

TEST_F(GuiInput, TheLaterFocusRequestWinsAndARemovedRequesterGetsNothing)
{
	CLoggingGuiObject* a = Add("a");
	CLoggingGuiObject* b = Add("b");
	// Both ask before the same frame, and b both asks later and stands later in the list. The
	// losing request of a is cleared as well, so it can't win the focus in some later frame.
	a->SetActiveFlags();
	b->SetActiveFlags();
	Frame();
	EXPECT_EQ(m_pGui->GetFocus(), b);
	EXPECT_FALSE(a->HasFocusRequest());
	// A holder of the exclusive focus keeps it against requesters.
	b->RequestExclusiveFocus();
	Frame();
	EXPECT_EQ(m_pGui->GetFocus(), b);
	a->SetActiveFlags();
	Frame();
	EXPECT_EQ(m_pGui->GetFocus(), b);
	b->ReleaseExclusiveFocus();
	// A requester that marks itself for removal in the same frame is not given the focus.
	a->m_OnUpdate = [a] {
		a->SetActiveFlags();
		a->Remove();
	};
	m_Log.clear();
	Frame();
	EXPECT_EQ(m_pGui->GetFocus(), b);
	// The object is still in the list after the frame in which it marked itself. The start of its
	// real removal is the next frame.
	EXPECT_TRUE(m_pGui->Contains(a));
	Frame();
	EXPECT_FALSE(m_pGui->Contains(a));
	EXPECT_EQ(std::count(m_Log.begin(), m_Log.end(), "deleted a"), 1);
}

TEST_F(GuiInput, RemoveAllDeletesInTheNextFrameAndSkipsItsUpdateAndFocusPasses)
{
	Add("a");
	Add("b");
	m_pGui->RemoveAll();
	EXPECT_EQ(m_pGui->GetObjectCount(), 2);  // only marked
	// Added after the removal: kept, but neither updated nor focused in that frame.
	CLoggingGuiObject* kept = Add("kept");
	kept->SetActiveFlags();
	m_Log.clear();
	Frame();
	EXPECT_EQ(m_Log, (std::vector<std::string>{"deleted a", "deleted b"}));
	EXPECT_EQ(m_pGui->GetObjectCount(), 1);
	EXPECT_EQ(m_pGui->GetFocus(), nullptr);
	// The frame after runs both passes again.
	m_Log.clear();
	Frame();
	// The request made before the removal frame outlives the skipped focus pass and is granted
	// here. The order of the lines also shows that updates come before focus changes.
	EXPECT_EQ(m_Log, (std::vector<std::string>{"update kept", "gain kept"}));
	EXPECT_EQ(m_pGui->GetFocus(), kept);
}

TEST_F(GuiInput, DeleteAllDuringAWalkStopsItAndLeavesNoFocus)
{
	CLoggingGuiObject* first = Add("first");
	Add("second");
	m_pGui->SetFocus(first);
	first->m_OnInput = [this](CInputEvent&) { m_pGui->DeleteAll(); };
	// With m_Takes false, HandleInput doesn't touch the event after the callback has deleted
	// everything.
	first->m_Takes = false;
	m_Log.clear();
	// The second key is there to show that the walk over the events stops: no object is left that
	// could hear it.
	CList<CInputEvent> events = Events({Key('A'), Key('B')});
	Frame(events);
	// The focus got the first key and cleared the list; no deleted object heard more.
	EXPECT_EQ(m_Log, (std::vector<std::string>{"key first", "deleted first", "deleted second"}));
	EXPECT_EQ(m_pGui->GetFocus(), nullptr);
	EXPECT_EQ(m_pGui->GetObjectCount(), 0);
}

TEST_F(GuiInput, ObjectsAppendedDuringAWalkWaitForTheNextWalkEvenWhenTheListGrowsPastItsRoom)
{
	CLoggingGuiObject* grower = Add("grower");
	CLoggingGuiObject* after = Add("after");
	// The new objects log here, not into m_Log, which keeps their 70000 deletions apart from the
	// lines of the two objects under test.
	std::vector<std::string> quiet;
	grower->m_OnInput = [&](CInputEvent&) {
		// More than the room made at construction: the list moves in memory.
		for (int i = 0; i < 70000; ++i)
		{
			auto* object = new CLoggingGuiObject(m_pGui.get(), quiet, "new");
			object->Hide();
			m_pGui->AddObject(object);
		}
	};
	m_Log.clear();
	CList<CInputEvent> events = Events({Key('A')});
	Frame(events);
	// "after" stands behind the object that made the list grow, so its one key line shows that the
	// walk kept its place when the storage moved.
	EXPECT_EQ(std::count(m_Log.begin(), m_Log.end(), "key after"), 1);
	EXPECT_EQ(m_pGui->GetObjectCount(), 70002);
	grower->m_OnInput = nullptr;
	(void)after;
	// The GUI has to go before this function returns, because its objects write their deletion
	// lines into the local vector. TearDown would come too late for that.
	m_pGui.reset();
	EXPECT_EQ(std::count(quiet.begin(), quiet.end(), "deleted new"), 70000);
}

// ---------------------------------------------------------------------------------------
// The object group

namespace
{
// Counts its own deletions in an int owned by the test, which can be read after the object is
// gone.
class CCountedObject : public C2dObject
{
public:
	explicit CCountedObject(int& deleted) : m_Deleted(deleted) {}
	~CCountedObject() override { ++m_Deleted; }
	int& m_Deleted;
};
} // namespace

TEST(GuiObjectGroup, ChildrenAreKeptOnceAndDeletedWithTheGroupButNotWhenForgotten)
{
	int deleted = 0;
	auto* kept = new CCountedObject(deleted);
	auto forgotten = std::make_unique<CCountedObject>(deleted);
	{
		CObjectGroup group;
		group.AddChild(kept);
		// Added twice on purpose: a second entry for the same child would lead to a second delete
		// when the group ends.
		group.AddChild(kept);
		EXPECT_EQ(group.GetChildren().size(), 1u);
		EXPECT_EQ(group.GetObjects().size(), 1u);
		group.RefillPending();
		EXPECT_EQ(group.GetPending().size(), 1u);
		CObjectGroup other;
		other.AddChild(forgotten.get());
		// The child belongs to a unique_ptr, so the group must let go of it before its own
		// destructor runs, or it would be deleted twice.
		other.ForgetChildren();
		EXPECT_TRUE(other.GetChildren().empty());
	}
	// Only "kept" has died with its group. The forgotten child is still alive here, since its
	// unique_ptr belongs to the outer scope.
	EXPECT_EQ(deleted, 1);
}

class GuiLights : public CNullGraphicsTest
{
protected:
	void SetUp() override { MakeGraphics(MakeProfile()); }
};

TEST_F(GuiLights, ActiveLightsFillTheSlotsInOrderAndStopAtEight)
{
	// Lights that are off use up no slot, so on, off, on gives 2. Twelve lit ones are cut to 8,
	// and an empty group gives 0.
	const struct
	{
		std::vector<bool> on;
		int expected;
	} cases[] = {{{true, false, true}, 2}, {{}, 0}, {std::vector<bool>(12, true), 8}, {{false, false}, 0}};
	for (const auto& test : cases)
	{
		// The unique_ptrs own the lights and are declared before the group, so the group is
		// destroyed first and never holds pointers to dead lights.
		std::vector<std::unique_ptr<CTestLight>> lights;
		CObjectGroup group;
		for (bool on : test.on)
		{
			lights.push_back(std::make_unique<CTestLight>(CVector3{0, -1, 0}, CColor(), CColor()));
			lights.back()->SetOn(on);
			group.AddLight(lights.back().get());
		}
		EXPECT_EQ(group.ApplyLights(*m_pGraphics->GetDevice()), test.expected);
	}
}
