// Options, choices, list box items and list boxes: the selection rules and their
// notifications, the refusal of a single choice over several selected options, rows
// made from window types by name, and the stacking of rows with its spacing, border
// and orientation on the null back end.

#include "files/lexer.h"
#include "files/reader.h"
#include "gui/choice.h"
#include "gui/gui.h"
#include "gui/listboxes.h"
#include "gui/guitype.h"
#include "gui/listbox.h"
#include "gui/listboxitem.h"
#include "gui/overlappingbox.h"
#include "gui/overlappingboxtype.h"
#include "gui/positiontype.h"
#include "gui/radiobuttongroup.h"
#include "gui/threedgui.h"
#include "graphics/mathtypes.h"
#include "gui/checkbox.h"
#include "gui/scrollbar.h"
#include "gui/window.h"
#include "objects/object2d.h"

#include "../common/logcapture.h"
#include "graphicstesthelpers.h"
#include "guitesthelpers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#ifndef ZORV_DATA
// Fallback for builds that don't name the data directory. It is relative, so it is resolved
// against the working directory at the moment SetUp of the GUI fixtures enters it, which is why
// TearDown has to go back: a second test starting inside "data" would look for "data/data".
#define ZORV_DATA "data"
#endif

namespace
{
// What a choice and its options told, in order.
class CSelectionLog : public COptionObserver, public CChoiceObserver<COption>
{
public:
	// The option events appear in m_Events only if the log is attached to an option as well.
	// GuiChoices attaches it to the choice alone, so the tests there see nothing but "changed"
	// lines.
	void OnSelected(COption* option) override { m_Events.push_back("selected " + Name(option)); }
	void OnDeselected(COption* option) override { m_Events.push_back("deselected " + Name(option)); }
	void OnChoiceChanged(TChoice<COption>* choice) override
	{
		// What the choice holds selected when it tells.
		std::string selected;
		// Letters come in the order in which the choice returns its selected options, so A and C
		// selected together read "changed AC".
		for (COption* option : choice->GetSelected())
			selected += Name(option);
		m_Events.push_back("changed " + selected);
	}

	// Turns an option into a letter by its index in m_Options, compared by address: index 0 is
	// "A", index 4 is "E". An option that was not registered gives "?", so it still shows up in an
	// expected string instead of vanishing.
	std::string Name(const COption* option) const
	{
		for (size_t i = 0; i < m_Options.size(); ++i)
			if (m_Options[i] == option)
				return std::string(1, static_cast<char>('A' + i));
		return "?";
	}

	// Not owned. The order of registration fixes the letters, so options must be pushed in the
	// order the expected strings assume.
	std::vector<COption*> m_Options;
	// Grows over the whole test; a test clears it before the step it wants to look at.
	std::vector<std::string> m_Events;
};

// Four options A to D in one choice that starts without the single choice rule, watched by a log.
// The options are declared before the choice, so they are built first and destroyed after it.
class GuiChoices : public ::testing::Test
{
protected:
	void SetUp() override
	{
		for (COption& option : m_Options)
		{
			// Registered with the log in the same order as with the choice, so the starting order
			// reads "ABCD".
			m_Log.m_Options.push_back(&option);
			m_Choice.AddOption(&option);
		}
		// Attached to the choice and not to the options: what is tested is what the choice passes
		// on.
		m_Choice.Attach(&m_Log);
	}

	// The choice's option list as letters, front to back. An option standing twice gives its
	// letter twice.
	std::string Order()
	{
		std::string order;
		for (COption* option : m_Choice.GetOptions())
			order += m_Log.Name(option);
		return order;
	}

	COption m_Options[4];
	CChoice<COption> m_Choice;
	CSelectionLog m_Log;
};
} // namespace

TEST_F(GuiChoices, ASingleChoiceOverSeveralSelectedOptionsIsRefusedAndKeepsTheFlag)
{
	// A and C are both selected while several are still allowed. A stays selected through all four
	// passes; C is switched off and on around the flag.
	m_Options[0].Select();
	m_Options[2].Select();
	for (const bool before : {false, true})
		for (const bool asked : {false, true})
		{
			// The flag is set while one option at most is selected, then a second comes.
			m_Options[2].SetSelected(false);
			// With C off, A alone is selected, so either value of the flag is accepted here
			// without an exception.
			m_Choice.SetSingleChoice(before);
			// SetSelected changes the option without the choice clearing the others. Select would
			// enforce the single choice when the flag is on and the forbidden state of two
			// selected options could not be set up.
			m_Options[2].SetSelected(true);
			try
			{
				// Refused for all four pairs, even when the asked value equals the present one or
				// turns the rule off: two selected options are enough to throw.
				m_Choice.SetSingleChoice(asked);
				// Reached only if nothing was thrown. It records the failure without leaving the
				// loop, so the remaining pairs are still tried.
				ADD_FAILURE() << "accepted " << before << " -> " << asked;
			}
			catch (const CChoiceException& error)
			{
				// The exception's file, line and full text are compared exactly, so they are part
				// of the behaviour that has to be kept.
				EXPECT_EQ(error.GetLine(), 250);
				EXPECT_EQ(error.GetFile(), "choice");
				EXPECT_EQ(error.GetMessage(), "Exception in: choice, line: 250. Description: Error: Single Choice set "
				                              "while multiple choices selected.");
			}
			// Checked after the exception: the refused call must leave the flag as it was, not
			// half changed.
			EXPECT_EQ(m_Choice.IsSingleChoice(), before) << before << " -> " << asked;
		}
}

namespace
{
// Notes whether another option was still selected when it was told.
class CWitness : public COptionObserver
{
public:
	// The watched option is not owned and is read again at each notification, so it must outlive
	// the last one.
	explicit CWitness(const COption* watched) : m_pWatched(watched) {}
	// Samples the watched option at the moment of the call. That makes the order of observers
	// visible: true means the choice had not yet cleared it.
	void OnSelected(COption*) override { m_SawWatchedSelected.push_back(m_pWatched->IsSelected()); }
	void OnDeselected(COption*) override {}
	const COption* m_pWatched;
	// One entry per OnSelected, which also shows how often the witness was told.
	std::vector<bool> m_SawWatchedSelected;
};
} // namespace

TEST_F(GuiChoices, SelectingInASingleChoiceClearsTheOthersSilentlyAndTellsOnce)
{
	// B is selected first, so there is something to clear. One selected option does not stop the
	// flag from being set on the next line.
	m_Options[1].Select();
	m_Choice.SetSingleChoice(true);
	// Drops the "changed B" from the selection above.
	m_Log.m_Events.clear();
	m_Options[2].Select();
	// One event for two changed options: C is selected and B cleared, but the clearing of B gives
	// no "changed" of its own.
	EXPECT_EQ(m_Log.m_Events, (std::vector<std::string>{"changed C"}));
	for (int i = 0; i < 4; ++i)
		EXPECT_EQ(m_Options[i].IsSelected(), i == 2) << i;

	// An observer attached to the option before the choice is told before the others
	// are cleared.
	COption late;
	// Watches C, which is the selected option at this point.
	CWitness witness(&m_Options[2]);
	// Must come before AddOption. Observers are told in order of attachment, so the witness is
	// called before the choice reacts to the same selection.
	late.Attach(&witness);
	m_Choice.AddOption(&late);
	late.Select();
	// The witness still saw C selected; the two checks below show that the choice cleared it
	// afterwards.
	EXPECT_EQ(witness.m_SawWatchedSelected, (std::vector<bool>{true}));
	EXPECT_FALSE(m_Options[2].IsSelected());
	EXPECT_TRUE(late.IsSelected());
	// The option and its witness are locals, so they are taken out of the choice and away from
	// each other before they go out of scope.
	m_Choice.RemoveOption(&late);
	late.Detach(&witness);
	late.SetSelected(false);

	// Without single choice both stay selected; every change is told once.
	m_Choice.SetSingleChoice(false);
	// The log still holds what the choice told about the late option, which has no letter and
	// would read "?".
	m_Log.m_Events.clear();
	m_Options[0].Select();
	m_Options[2].Select();
	m_Options[2].Deselect();
	// Traced: A selected gives "A", C joins it and gives "AC", C deselected leaves "A". The list
	// is the state after each change, not the option that changed.
	EXPECT_EQ(m_Log.m_Events, (std::vector<std::string>{"changed A", "changed AC", "changed A"}));
	EXPECT_TRUE(m_Options[0].IsSelected());
	// B was cleared when C was selected under the single choice rule; switching the rule off does
	// not bring it back.
	EXPECT_FALSE(m_Options[1].IsSelected());
}

TEST_F(GuiChoices, OptionsInsertedAndRemovedAtPositionsKeepTheirOrder)
{
	COption extra[4];
	// The four extra options follow the fixture's own in the log, so they become E, F, G and H.
	for (COption& option : extra)
		m_Log.m_Options.push_back(&option);
	// Looks the node up anew on each call, because positions are list nodes and the list changes
	// between the insertions.
	auto node = [&](int index) { return m_Choice.GetOptions().Find(&m_Options[index]); };
	m_Choice.InsertOption(&extra[0], node(0));        // before the head
	m_Choice.InsertOption(&extra[1], node(2));        // before C
	m_Choice.InsertOptionAfter(&extra[2], node(3));   // after the tail
	m_Choice.InsertOptionAfter(&extra[3], nullptr);   // no position: at the tail
	m_Choice.AddOptionFront(&m_Options[3]);           // an option may stand twice
	// Traced from "ABCD": E before A, F before C, G after D, H at the tail gives "EABFCDGH", and
	// the second D in front makes nine entries from eight options.
	EXPECT_EQ(Order(), "DEABFCDGH");
	EXPECT_EQ(m_Choice.GetCount(), 9);

	// With D standing twice, one call takes away the first occurrence; the D between C and G
	// stays.
	m_Choice.RemoveOption(&m_Options[3]);
	EXPECT_EQ(Order(), "EABFCDGH");
	// Removes the given node and all that follow it: C, D, G and H go, and "EABF" remains.
	m_Choice.RemoveOptionsFrom(m_Choice.GetOptions().Find(&m_Options[2]));
	EXPECT_EQ(Order(), "EABF");
	// Removed options live on and no longer tell the choice.
	m_Log.m_Events.clear();
	// C and G are two of the options just removed. They can still be selected, but the choice has
	// stopped observing them.
	m_Options[2].Select();
	extra[2].Select();
	EXPECT_TRUE(m_Log.m_Events.empty());
	// B is still in the choice, which proves that the silence above comes from the removal and not
	// from a choice gone quiet.
	m_Options[1].Select();
	EXPECT_EQ(m_Log.m_Events, (std::vector<std::string>{"changed B"}));
	// Also takes out E and F, which are locals of this test and are destroyed before the fixture's
	// choice.
	m_Choice.RemoveAllOptions();
	EXPECT_EQ(m_Choice.GetCount(), 0);
	m_Options[0].Select();
	// Still the single "changed B" from before: selecting A after the removal of all options adds
	// nothing.
	EXPECT_EQ(m_Log.m_Events.size(), 1u);
}

TEST_F(GuiChoices, AnOptionRemovedWhileTheListIsLockedCountsUntilThePurge)
{
	CList<COption*>& options = m_Choice.GetOptions();
	// While the list is locked, a removal leaves the node in place, so that a walk in progress is
	// not broken. The node is dropped at the purge.
	options.Lock();
	m_Choice.RemoveOption(&m_Options[1]);
	// The count still includes the node of B although a walk over the list already skips it, so
	// the count and the number of options visited differ until the purge.
	EXPECT_EQ(m_Choice.GetCount(), 4);
	EXPECT_EQ(Order(), "ACD");
	// It is no longer watched at once.
	m_Options[1].Select();
	EXPECT_TRUE(m_Log.m_Events.empty());
	// B is selected itself, yet the choice does not list it among its selected options, because
	// the removed node is skipped.
	EXPECT_TRUE(m_Choice.GetSelected().IsEmpty());
	// Ends the lock and drops the marked node; only now does the count fall from 4 to 3.
	options.UnlockAndPurge();
	EXPECT_EQ(m_Choice.GetCount(), 3);
}

namespace
{
// A standard item that counts its deaths.
class CCountedItem : public CStandardlistboxItem
{
public:
	// The counter is passed by address and must outlive the item. The GuiLists tests use the
	// fixture's m_Deaths, which is still there when TearDown destroys the GUI and the items its
	// lists hold.
	CCountedItem(CGui* gui, const char* rowType, int* deaths)
	    : CStandardlistboxItem(gui, nullptr, rowType), m_pDeaths(deaths)
	{
	}
	// The base destructor runs after this one and gives the row back to the GUI, so the count
	// rises before the row is released.
	~CCountedItem() override { ++*m_pDeaths; }

private:
	int* m_pDeaths;
};

// Scroll bar types are read by their own reader; this one only makes plain scroll bars,
// so that list boxes made from files get one.
class CTestScrollbarType : public CPlaceholderGuiType
{
public:
	CTestScrollbarType() : CPlaceholderGuiType("testScrollbarType") {}
	CGuiObject* CreateGuiObject(const SGuiCreation& creation) override
	{
		// Any other kind of gadget asked of this type gives null, the answer for a type that
		// cannot make it.
		return creation.kind == GUI_KIND_SCROLLBAR ? new CScrollbar(this, creation.gui) : nullptr;
	}
};

// Has the signature RegisterGuiTypeKeyword expects; the string it is handed is not used. It
// returns a new type object on each call.
CGuiType* CreateTestScrollbarType(const CString&)
{
	return new CTestScrollbarType();
}

// A mouse whose wheel turned by a set amount, over a set point.
class CWheelMouse : public CNullMouse
{
public:
	// Returns the same amount at each call until a test changes it; reading it does not use the
	// turn up.
	int GetWheelDelta() override { return m_Delta; }
	SScreenPoint GetPosition() override { return m_Position; }
	int m_Delta = 0;
	// Starts outside the screen, so a test that doesn't place the mouse points at no gadget.
	SScreenPoint m_Position{-1, -1};
};

class CListObserver : public CChoiceObserver<CStandardlistboxItem>
{
public:
	void OnChoiceChanged(TChoice<CStandardlistboxItem>* choice) override
	{
		m_Told++;
		// Overwritten at each notification: the number of items selected at the last one, not a
		// sum.
		m_Selected = choice->GetSelected().GetSize();
	}
	int m_Told = 0;
	int m_Selected = 0;
};
} // namespace

// A GUI on the null graphics device, filled from the definition files of the tests, with helpers
// to make lists and items. Objects added to the GUI belong to it and are deleted by a removal pass
// or with the GUI itself.
class GuiLists : public CNullGraphicsTest
{
protected:
	void SetUp() override
	{
		SetSystemInterface(&m_System);
		MakeGraphics(MakeProfile());
		// Remembered before the change of directory, for TearDown to return to.
		m_Previous = std::filesystem::current_path();
		std::filesystem::current_path(ZORV_DATA);
		// The graphics types come before the GUI is made, because bordered lists name sprites such
		// as "GFX_sample_box".
		m_pGraphics->ReadDefinitionFile(GuiFixture("sample.gfx").c_str());
		m_pGraphics->LoadAllTypes();
		// Registered before lists.gui is read, so that the reader can turn blocks with this
		// keyword into the test's own type.
		RegisterGuiTypeKeyword("testScrollbarType", &CreateTestScrollbarType);
		m_pGui = std::make_unique<CGui>(m_pGraphics.get());
		const std::string path = GuiFixture("lists.gui");
		CReader reader(std::make_unique<CTextLexer>(path.c_str()), path.c_str());
		m_pGui->ReadDefinitionFile(reader);
		m_pGui->ResolveTypes();
	}

	void TearDown() override
	{
		// The GUI holds a plain pointer to the graphics, so it goes before the base class takes
		// its part down. A test may already have reset it; a second reset does nothing.
		m_pGui.reset();
		CNullGraphicsTest::TearDown();
		SetSystemInterface(nullptr);
		std::filesystem::current_path(m_Previous);
	}

	// Runs the GUI's removal pass.
	void NextFrame()
	{
		// An empty event list is enough: HandleInput deletes the objects closed since the last
		// call even when there is no input.
		CList<CInputEvent> none;
		m_pGui->HandleInput(&m_Mouse, &m_Keyboard, none);
	}

	// The empty string as border gives a list without one. The list is returned for the test to
	// use, but the GUI owns it from AddObject on, so tests end it with Remove and not with delete.
	CSimpleListbox<CStandardlistboxItem>* MakeList(const char* border, std::pair<int, int> position, int spacing,
	                                               int margin, int orientation)
	{
		// Lists made here have a depth of 10. The null at the end means that no list box type
		// stands behind them.
		auto* list = new CSimpleListbox<CStandardlistboxItem>(m_pGraphics.get(), m_pGui.get(), border, position,
		                                                      {200, 100}, 10.0f, spacing, margin, orientation, nullptr);
		m_pGui->AddObject(list);
		return list;
	}

	// The caller owns the item until it hands it to a list that will delete it. In the expected
	// positions a "list_row" measures 100 by 20 and a "list_row_tall" 120 by 30.
	CCountedItem* Item(const char* rowType = "list_row") { return new CCountedItem(m_pGui.get(), rowType, &m_Deaths); }

	// Positions in item order, which is the order of stacking and not the order in which the items
	// were made.
	static std::vector<std::pair<int16_t, int16_t>> Positions(CSimpleListbox<CStandardlistboxItem>& list)
	{
		std::vector<std::pair<int16_t, int16_t>> positions;
		for (CStandardlistboxItem* item : list.GetItems())
			positions.push_back(item->GetPosition());
		return positions;
	}

	std::filesystem::path m_Previous;
	std::unique_ptr<CGui> m_pGui;
	CNullMouse m_Mouse;
	CNullKeyboard m_Keyboard;
	CCapturedLog m_Log;
	// Deaths of all items made by Item() in this test, whoever deleted them.
	int m_Deaths = 0;
};

TEST_F(GuiLists, AnItemsRowIsAChildWindowOfItsTypeAndGoesBackToTheGui)
{
	// Stands alone, without a list: the item itself asks the GUI for a window of the named type
	// and keeps it as its row.
	CStandardlistboxItem item(m_pGui.get(), nullptr, "list_row_tall");
	ASSERT_NE(item.GetRowWindow(), nullptr);
	CGuiObject* row = item.GetRow();
	// The GUI holds the row as one of its own objects. The item merely refers to it, which is why
	// letting go of it has to pass through the GUI.
	EXPECT_TRUE(m_pGui->Contains(row));
	EXPECT_EQ(item.GetSize(), (std::pair<int16_t, int16_t>{120, 30}));
	item.SetPosition(7, 9);
	EXPECT_EQ(item.GetPosition(), (std::pair<int16_t, int16_t>{7, 9}));
	// Both answers come from the row, so moving the item has moved the window.
	EXPECT_EQ(item.GetRowPosition(), item.GetPosition());
	item.Show();
	EXPECT_TRUE(row->IsShown());
	EXPECT_TRUE(item.Contains(row));
	item.SetName("entry");
	// The name given to the item ends up on its row, where the GUI's searches by name find it.
	EXPECT_EQ(row->GetTypeName(), "entry");

	// Released: hidden and closed at once, deleted by the next removal pass; the item
	// forwards nothing any more.
	item.ReleaseRow();
	EXPECT_TRUE(m_pGui->Contains(row));
	EXPECT_TRUE(row->IsClosed());
	EXPECT_FALSE(row->IsShown());
	// The item forgets its row at once, although the window lives on until the pass; the pointer
	// kept in this test is what makes the window's state visible.
	EXPECT_EQ(item.GetRow(), nullptr);
	// From here on the row pointer may be compared but not followed.
	NextFrame();
	EXPECT_FALSE(m_pGui->Contains(row));
	item.Show();
	// The item has its own shown flag and keeps it without a row, while its size has no other
	// source than the row and falls to zero.
	EXPECT_TRUE(item.IsShown());
	EXPECT_EQ(item.GetSize(), (std::pair<int16_t, int16_t>{0, 0}));
}

TEST_F(GuiLists, AnItemWithoutARowOnlyKeepsItsShownFlag)
{
	// Counted first, since reading the definitions may already have logged errors. The comparison
	// below is with this number plus one.
	const size_t errors = m_Log.Lines(LOG_ERROR).size();
	{
		// An unknown type is not fatal: the item is made without a row and one error is logged.
		CStandardlistboxItem item(m_pGui.get(), nullptr, "no_such_row");
		EXPECT_EQ(item.GetRow(), nullptr);
		item.Show();
		EXPECT_TRUE(item.IsShown());
		item.Hide();
		EXPECT_FALSE(item.IsShown());
		item.SetPosition(5, 5);
		// The position is not stored in the item, so the call above had nothing to act on and zero
		// is returned instead of (5, 5).
		EXPECT_EQ(item.GetPosition(), (std::pair<int16_t, int16_t>{0, 0}));
		EXPECT_EQ(item.GetSize(), (std::pair<int16_t, int16_t>{0, 0}));
		// GetRow() is null here as well, so comparing the argument with the row alone would
		// wrongly answer true.
		EXPECT_FALSE(item.Contains(nullptr));
	}
	EXPECT_EQ(m_Log.Lines(LOG_ERROR).size(), errors + 1);
	EXPECT_EQ(m_pGui->GetObjectCount(), 0);
}

TEST_F(GuiLists, ADeletedItemsRowStaysClosedAndHiddenUntilTheRemovalPass)
{
	auto* item = Item();
	// Taken before the item is deleted, as there is no other way to the window afterwards.
	CGuiObject* row = item->GetRow();
	item->Show();
	// The item's destructor closes and hides the row but leaves the deletion to the GUI, so code
	// still walking the GUI's objects in this frame does not meet a freed window.
	delete item;
	EXPECT_EQ(m_Deaths, 1);
	EXPECT_TRUE(m_pGui->Contains(row));
	EXPECT_TRUE(row->IsClosed());
	EXPECT_FALSE(row->IsShown());
	NextFrame();
	EXPECT_EQ(m_pGui->GetObjectCount(), 0);
}

TEST_F(GuiLists, RowsStackWithTheSpacingBeforeEachInsideTheBorder)
{
	const struct
	{
		// Chooses the point of the 1024 by 768 screen that the position counts from: 0 the upper
		// left corner, 1 adds 1024 across, 2 adds 768 down, 3 adds both, 4 adds half of each (512
		// and 384).
		int orientation;
		bool vertical;
		// Traced for the first case: 40 + 3 + 5 = 48, then 48 + 20 + 5 = 73, then 73 + 30 + 5 =
		// 108. Side by side the widths count: 10 + 3 + 5 = 18, then 18 + 100 + 5 = 123, then 123 +
		// 120 + 5 = 248.
		std::vector<std::pair<int16_t, int16_t>> positions;
	} cases[] = {
	    // Start (10 + 3, 40 + 3); each row after 5 more.
	    {0, true, {{13, 48}, {13, 73}, {13, 108}}},
	    {0, false, {{18, 43}, {123, 43}, {248, 43}}},
	    {1, true, {{1037, 48}, {1037, 73}, {1037, 108}}},
	    {2, true, {{13, 816}, {13, 841}, {13, 876}}},
	    {3, false, {{1042, 811}, {1147, 811}, {1272, 811}}},
	    {4, true, {{525, 432}, {525, 457}, {525, 492}}},
	    // The centred placements above and below are laid out from the position as is.
	    {5, true, {{13, 48}, {13, 73}, {13, 108}}},
	    {6, false, {{18, 43}, {123, 43}, {248, 43}}},
	};
	// Every case starts with a fresh list, and the previous one is deleted in the removal pass at
	// the end of the loop, so no rows carry over.
	for (const auto& test : cases)
	{
		auto* list = MakeList("", {10, 40}, 5, 3, test.orientation);
		list->SetVertical(test.vertical);
		// False puts the layout off. The last of the three items asks for it, and that one layout
		// places all the rows.
		list->AddItem(Item(), false);
		list->AddItem(Item("list_row_tall"), false);
		list->AddItem(Item(), true);
		EXPECT_EQ(Positions(*list), test.positions) << test.orientation << " " << test.vertical;
		for (CStandardlistboxItem* item : list->GetItems())
			EXPECT_EQ(item->GetRow()->GetPosition(), item->GetPosition());
		list->Remove();
		NextFrame();
	}
	// Removing a list deletes the items it holds: three in each of the eight cases.
	EXPECT_EQ(m_Deaths, 3 * 8);
	EXPECT_EQ(m_pGui->GetObjectCount(), 0);
}

TEST_F(GuiLists, InsertedItemsTakeTheirPlaceInTheRowsAndTheChoice)
{
	auto* list = MakeList("", {0, 0}, 0, 0, 0);
	CCountedItem* first = Item();
	CCountedItem* last = Item();
	CCountedItem* tall = Item("list_row_tall");
	CCountedItem* front = Item();
	list->AddItem(first, false);
	list->AddItem(last, false);
	// The position is a node of the choice's option list, not of the item list; the list box has
	// to find the matching place among its rows.
	list->InsertItem(tall, list->GetOptions().Find(last), false);
	list->InsertItemAfter(front, nullptr, false);
	// Takes the item out of both the rows and the choice, so it can be put back at the front
	// without standing twice.
	list->RemoveItem(front, false);
	list->AddItemFront(front, true);
	// Only the last call laid out. The order is front, first, tall, last, so the tops are 0, 20
	// and 40, and the 30 pixels of the tall row put the last at 70.
	EXPECT_EQ(Positions(*list), (std::vector<std::pair<int16_t, int16_t>>{{0, 0}, {0, 20}, {0, 40}, {0, 70}}));
	std::vector<CStandardlistboxItem*> options;
	for (CStandardlistboxItem* option : list->GetOptions())
		options.push_back(option);
	EXPECT_EQ(options, (std::vector<CStandardlistboxItem*>{front, first, tall, last}));
	EXPECT_EQ(list->GetItemCount(), 4);
	// GetItemCount counts the rows and GetCount the options of the choice; for items added through
	// the list both must agree.
	EXPECT_EQ(list->GetCount(), 4);
}

TEST_F(GuiLists, OnlyTheDeletingOperationsDeleteItems)
{
	auto* list = MakeList("", {0, 0}, 2, 0, 0);
	CCountedItem* kept = Item();
	list->AddItem(kept, true);
	// The item returns to the caller undeleted, and it can be added again, as the next lines do.
	list->RemoveItem(kept, true);
	EXPECT_EQ(m_Deaths, 0);
	EXPECT_EQ(list->GetItemCount(), 0);
	list->AddItem(kept, false);
	list->RemoveAllItems();
	EXPECT_EQ(m_Deaths, 0);
	EXPECT_EQ(list->GetCount(), 0);

	CList<CStandardlistboxItem*> batch;
	for (int i = 0; i < 5; ++i)
		batch.AddTail(Item());
	// Takes the items over and leaves the batch empty, so there is no second list that still
	// claims them.
	list->AddItems(batch);
	EXPECT_TRUE(batch.IsEmpty());
	EXPECT_EQ(list->GetItemCount(), 5);
	// The fifth row: four rows of 20 with 2 before each make 88, and its own spacing puts it at
	// 90.
	EXPECT_EQ(Positions(*list).back(), (std::pair<int16_t, int16_t>{0, 4 * 22 + 2}));
	// From the third option on: three go.
	CList<CStandardlistboxItem*>::CNode* third = list->GetOptions().GetHead()->GetNext()->GetNext();
	// The node itself counts, so the third, fourth and fifth of five items go. The answer is the
	// number deleted.
	EXPECT_EQ(list->DeleteItemsFrom(third), 3);
	EXPECT_EQ(m_Deaths, 3);
	EXPECT_EQ(list->GetItemCount(), 2);
	EXPECT_EQ(list->GetCount(), 2);
	// A position whose item is not in the list removes nothing.
	CChoice<CStandardlistboxItem> other;
	// A node that is valid in its own list but holds an item this list does not have, since the
	// item was removed further up.
	other.AddOption(kept);
	EXPECT_EQ(list->DeleteItemsFrom(other.GetOptions().GetHead()), 0);
	EXPECT_EQ(list->GetItemCount(), 2);

	list->DeleteAllItems();
	// The three from before and the two that were left.
	EXPECT_EQ(m_Deaths, 5);
	list->AddItem(kept, true);
	// Destroying the GUI destroys the list box without a removal pass, and the item in it is the
	// sixth and last one made here.
	m_pGui.reset();  // the list box deletes the item it holds
	EXPECT_EQ(m_Deaths, 6);
}

TEST_F(GuiLists, CenteringTakesHalfTheBorderOrHalfTheRows)
{
	auto* empty = MakeList("", {0, 0}, 4, 0, 0);
	// Without a border and without rows there is nothing to halve, so the point itself becomes the
	// position.
	empty->CenterOn(300, 200);
	EXPECT_EQ(empty->GetPosition(), (std::pair<int16_t, int16_t>{300, 200}));

	auto* rows = MakeList("", {0, 0}, 4, 0, 0);
	rows->AddItem(Item(), false);
	rows->AddItem(Item("list_row_tall"), false);
	rows->CenterOn(300, 200);
	// Half the first row's width; half of (4 + 20) + (4 + 30) down.
	EXPECT_EQ(rows->GetPosition(), (std::pair<int16_t, int16_t>{250, 171}));
	// The same rows laid side by side; the vertical offset then disappears and the point's y stays
	// at 200.
	rows->SetVertical(false);
	rows->CenterOn(300, 200);
	// Half the first row's width, then half of (4 + 100) + (4 + 120) across.
	EXPECT_EQ(rows->GetPosition(), (std::pair<int16_t, int16_t>{136, 200}));

	auto* bordered = MakeList("GFX_sample_box", {0, 0}, 4, 0, 0);
	// Makes sure that the border really exists; without it the centring below would take the way
	// by the rows.
	ASSERT_NE(bordered->GetBorderSprite(), nullptr);
	bordered->AddItem(Item(), true);
	bordered->CenterOn(300, 200);
	// The border measures 200 by 100, so half of it is taken off: 300 - 100 and 200 - 50. The row
	// of 100 by 20 has no part in this.
	EXPECT_EQ(bordered->GetPosition(), (std::pair<int16_t, int16_t>{200, 150}));
	// The background is what the rows and the border hang under, so it must have moved with the
	// stored position.
	EXPECT_EQ(bordered->GetBackground()->GetX(), 200.0f);
	EXPECT_EQ(bordered->GetBackground()->GetY(), 150.0f);
}

TEST_F(GuiLists, ShowingAndRelayingOutCarryTheRowsAndTheBorder)
{
	auto* list = MakeList("GFX_sample_box", {0, 0}, 0, 0, 0);
	C2dObject* border = list->GetBorderSprite();
	ASSERT_NE(border, nullptr);
	EXPECT_EQ(border->GetParent(), list->GetBackground());
	CCountedItem* item = Item();
	list->AddItem(item, true);
	// The rows hang under the background, the border sprite last.
	CGuiObject* row = item->GetRow();
	// The interface of the row has no root object to offer, so the window behind it is needed.
	auto* window = dynamic_cast<CFixedWindow*>(row);
	ASSERT_NE(window, nullptr);
	EXPECT_EQ(window->GetRoot()->GetParent(), list->GetBackground());
	// Walks the siblings to the last one, which is drawn over those before it. The border must be
	// there to lie above the rows, even though the row was added after it.
	CGraphicalObject* lastChild = list->GetBackground()->GetFirstChild();
	while (lastChild->GetNext())
		lastChild = lastChild->GetNext();
	EXPECT_EQ(lastChild, border);

	list->Show();
	EXPECT_TRUE(list->IsShown());
	EXPECT_TRUE(row->IsShown());
	EXPECT_TRUE(item->IsShown());
	list->Hide();
	EXPECT_FALSE(row->IsShown());
	EXPECT_FALSE(item->IsShown());

	// The depth of the rows is kept apart from the depth of the list, which stays at the 10 it was
	// made with.
	list->SetItemsDepth(50.0f);
	EXPECT_EQ(list->GetItemsDepth(), 50.0f);
	EXPECT_EQ(list->GetDepth(), 10.0f);

	// Removing the list gives the rows back: closed with it, deleted at the next pass.
	list->Remove();
	// The border is unhooked during Remove itself, not in the pass that follows.
	EXPECT_EQ(border->GetParent(), nullptr);
	EXPECT_TRUE(row->IsClosed());
	// The item still exists between Remove and the pass, so it may be asked; it has already let go
	// of its row.
	EXPECT_EQ(item->GetRow(), nullptr);
	NextFrame();
	EXPECT_EQ(m_pGui->GetObjectCount(), 0);
	// The pass deleted the list, and the list deleted its item.
	EXPECT_EQ(m_Deaths, 1);
}

TEST_F(GuiLists, TheListsObserversAreToldByItsChoice)
{
	auto* list = MakeList("", {0, 0}, 0, 0, 0);
	// A local, so it is detached at the end of the test while the list still lives.
	CListObserver observer;
	list->Attach(&observer);
	CCountedItem* a = Item();
	CCountedItem* b = Item();
	list->AddItem(a, false);
	// Added as an option alone: this item takes part in the choice without being one of the list's
	// rows.
	list->AddOption(b);
	list->SetSingleChoice(true);
	a->Select();
	b->Select();
	// Two calls for two selections. The clearing of the first item by the second is not told
	// separately.
	EXPECT_EQ(observer.m_Told, 2);
	EXPECT_EQ(observer.m_Selected, 1);
	EXPECT_FALSE(a->IsSelected());
	b->Deselect();
	EXPECT_EQ(observer.m_Told, 3);
	EXPECT_EQ(observer.m_Selected, 0);
	// The answer tells whether the observer was found.
	EXPECT_TRUE(list->Detach(&observer));
}

namespace
{
// What a test wants to know about one row, kept as a value so that whole lists of rows can be
// compared in one step.
struct SRowState
{
	bool shown;
	std::pair<int16_t, int16_t> position;
	bool operator==(const SRowState&) const = default;
};

// Lets a failed comparison print readable rows instead of raw bytes. It stands in the namespace of
// SRowState because the test library finds it through the type of its argument.
std::ostream& operator<<(std::ostream& out, const SRowState& row)
{
	return out << (row.shown ? "shown" : "hidden") << " (" << row.position.first << ", " << row.position.second << ")";
}
} // namespace

class GuiScrollingLists : public GuiLists
{
protected:
	// Makes the list box through its type in lists.gui. The check in here records a failure but
	// does not stop the test, so callers that go on to use the pointer assert it themselves.
	CListboxGadget* Make(const char* name = "rows_list")
	{
		auto* list = dynamic_cast<CListboxGadget*>(m_pGui->CreateListbox(name));
		EXPECT_NE(list, nullptr) << name;
		return list;
	}

	// count rows of the row type, added one by one.
	static void Fill(CGuiListbox& list, CGui& gui, int count, const char* rowType = "list_row")
	{
		// Each row asks for a layout, so the scroll bar's range is brought up to date row by row,
		// as in a list that grows while it is open.
		for (int i = 0; i < count; ++i)
			list.AddItem(new CStandardlistboxItem(&gui, nullptr, rowType), true);
	}

	// Every item must have a row, since the shown flag is read from the window and not from the
	// item.
	static std::vector<SRowState> Rows(CGuiListbox& list)
	{
		std::vector<SRowState> rows;
		for (CStandardlistboxItem* item : list.GetItems())
			rows.push_back({item->GetRow()->IsShown(), item->GetPosition()});
		return rows;
	}

	// The wheel turned by delta over the list; answers whether the list took the event.
	bool Wheel(CGuiListbox& list, int delta)
	{
		m_Wheel.m_Delta = delta;
		// A new event for each turn, so that the answer does not come from an earlier one. It is
		// handed straight to the list, past the GUI's search for the object under the pointer.
		CInputEvent event(&m_Wheel, MOUSE_ACTION_PRESS, MOUSE_BUTTON_WHEEL);
		list.HandleInput(event, &m_Wheel);
		return event.IsHandled();
	}

	CWheelMouse m_Wheel;
};

TEST_F(GuiScrollingLists, AListBoxTypeMakesAListWithItsScrollBarBesideIt)
{
	CListboxGadget* list = Make();
	ASSERT_NE(list, nullptr);
	EXPECT_EQ(list->GetName(), "rows_list");
	EXPECT_EQ(list->GetPosition(), (std::pair<int16_t, int16_t>{10, 20}));
	CScrollbar* bar = list->GetScrollbar();
	ASSERT_NE(bar, nullptr);
	EXPECT_TRUE(m_pGui->Contains(bar));
	// Relative to the list's background, which is its parent: the list stands at (10, 20), yet the
	// y is 0. The x is the list's width of 200 plus 2, so the bar lies to the right of the rows.
	EXPECT_EQ(bar->GetPosition(), (std::pair<int16_t, int16_t>{2 + 200, 0}));
	EXPECT_EQ(bar->GetSize().second, 100);
	EXPECT_EQ(bar->GetParentObject(), list->GetBackground());
	// An empty list has nothing to scroll: a range of zero and a hidden bar go together.
	EXPECT_FALSE(bar->IsShown());
	EXPECT_EQ(bar->GetMaxThousandths(), 0);
	// Without a scroll bar type there is none.
	CListboxGadget* bare = Make("bare_list");
	ASSERT_NE(bare, nullptr);
	EXPECT_EQ(bare->GetScrollbar(), nullptr);
	// Removing the list closes its scroll bar; both go at the next pass.
	list->Remove();
	// The bar is an object of the GUI in its own right, so the list has to close it; otherwise it
	// would stay behind after the pass.
	EXPECT_TRUE(static_cast<CGuiObject*>(bar)->IsClosed());
	bare->Remove();
	NextFrame();
	EXPECT_EQ(m_pGui->GetObjectCount(), 0);
}

TEST_F(GuiScrollingLists, WholeRowsShowAPageFromTheScrollBarsValue)
{
	CListboxGadget* list = Make();
	ASSERT_NE(list, nullptr);
	list->Show();
	Fill(*list, *m_pGui, 10);
	// A height of 100 divided by rows of 20. The border of 3 is not taken off when whole rows are
	// counted.
	EXPECT_EQ(list->GetRowsPerPage(), 5);
	EXPECT_EQ(list->GetScrollCount(), 10);
	CScrollbar* bar = list->GetScrollbar();
	// The bar counts in thousandths of a row: 10 rows less the 5 on a page leave 5 to scroll, and
	// one step is one row.
	EXPECT_EQ(bar->GetMaxThousandths(), 5000);
	EXPECT_EQ(bar->GetStepThousandths(), 1000);
	EXPECT_TRUE(bar->IsShown());

	bar->SetValue(2.0f, true);  // told: the list lays itself out again
	std::vector<SRowState> expected;
	for (int i = 0; i < 10; ++i)
	{
		// The value 2 makes the third row the first in view, and a page of five ends with the
		// seventh.
		const bool shown = i >= 2 && i < 7;
		// Rows in view stack from the top again, so row 2 stands at 3 and row 6 at 3 + 80 = 83. A
		// hidden row's position is taken from the list itself, which leaves it out of the
		// comparison.
		expected.push_back({shown, shown ? std::pair<int16_t, int16_t>{3, int16_t(3 + 20 * (i - 2))}
		                                 : Rows(*list)[size_t(i)].position});
	}
	EXPECT_EQ(Rows(*list), expected);

	// Deleting rows shrinks the range and brings the value into it.
	EXPECT_EQ(list->DeleteItemsFrom(list->GetOptions().GetHead()->GetNext()->GetNext()->GetNext()->GetNext()->GetNext()
	                                    ->GetNext()),
	          4);
	// The position given was the seventh option, so four of ten went. Six rows on a page of five
	// leave one row to scroll, and the value falls from 2000 to that maximum of 1000.
	EXPECT_EQ(list->GetScrollCount(), 6);
	EXPECT_EQ(bar->GetMaxThousandths(), 1000);
	EXPECT_EQ(bar->GetStoredValue(), 1000);
	// The value already stands at the end, so this changes nothing.
	list->ScrollToEnd();
	EXPECT_EQ(bar->GetStoredValue(), 1000);

	// Once everything fits the scroll bar goes and the rows start again at the top.
	CStandardlistboxItem* last = list->GetItems().GetTailData();
	list->RemoveItem(last, true);
	delete last;  // removed, not deleted: it is the caller's again
	EXPECT_EQ(bar->GetMaxThousandths(), 0);
	EXPECT_FALSE(bar->IsShown());
	// Five rows fit on the page. The value has to return to zero along with the range, or the
	// first row would stay hidden with no bar to bring it back.
	EXPECT_EQ(Rows(*list).front(), (SRowState{true, {3, 3}}));
	Fill(*list, *m_pGui, 5);
	EXPECT_TRUE(bar->IsShown());
	// Started with ten rows and a visible bar, so the hiding checked next comes from the deletion.
	list->DeleteAllItems();
	EXPECT_FALSE(bar->IsShown());
	EXPECT_EQ(list->GetScrollCount(), 0);
}

TEST_F(GuiScrollingLists, TheWheelMovesTheValueByTheStepAndIsAlwaysTaken)
{
	CListboxGadget* list = Make();
	ASSERT_NE(list, nullptr);
	CScrollbar* bar = list->GetScrollbar();
	list->Show();
	// Empty: taken, nothing moves.
	EXPECT_TRUE(Wheel(*list, -1));
	EXPECT_EQ(bar->GetStoredValue(), 0);

	Fill(*list, *m_pGui, 10);
	// A negative delta scrolls down, one row for each count. From 0: 1000, then 3000, then 13000
	// held to 5000, then 4000, then -16000 held to 0.
	const struct
	{
		int delta;
		int value;
	} turns[] = {{-1, 1000}, {-2, 3000}, {-10, 5000}, {1, 4000}, {20, 0}};
	for (const auto& turn : turns)
	{
		// Taken even when the value is held at an end, so the turn does not go on to something
		// behind the list.
		EXPECT_TRUE(Wheel(*list, turn.delta));
		EXPECT_EQ(bar->GetStoredValue(), turn.value) << turn.delta;
	}
	EXPECT_TRUE(Rows(*list).front().shown);

	// Other events, and lists without a scroll bar, leave the event alone.
	CInputEvent click(&m_Wheel, MOUSE_ACTION_PRESS, MOUSE_BUTTON_LEFT);
	// A press of another button is not the list's concern, even though the mouse still reports a
	// wheel amount.
	list->HandleInput(click, &m_Wheel);
	EXPECT_FALSE(click.IsHandled());
	CListboxGadget* bare = Make("bare_list");
	// Ten rows do not fit here either, so it is the absence of a scroll bar and not of overflow
	// that leaves the event alone.
	Fill(*bare, *m_pGui, 10);
	EXPECT_FALSE(Wheel(*bare, -1));
}

TEST_F(GuiScrollingLists, TheWheelReachesTheListUnderThePointer)
{
	CListboxGadget* list = Make();
	ASSERT_NE(list, nullptr);
	list->Show();
	Fill(*list, *m_pGui, 10);
	// Inside the list, which begins at (10, 20) and is 200 by 100.
	m_Wheel.m_Position = {50, 60};
	m_Wheel.m_Delta = -1;
	// The drawing finds the objects under the pointer that the hit test of the input reports.
	m_pGraphics->HitTest(50.0f, 60.0f);
	// Has to run between the setting of the point and HandleInput, because the objects under the
	// pointer are gathered while drawing.
	m_pGraphics->Render2d(true);
	CList<CInputEvent> events;
	events.AddTail(CInputEvent(&m_Wheel, MOUSE_ACTION_PRESS, MOUSE_BUTTON_WHEEL));
	m_pGui->HandleInput(&m_Wheel, &m_Keyboard, events);
	// One step, as in the direct call, and so the event reached the list exactly once.
	EXPECT_EQ(list->GetScrollbar()->GetStoredValue(), 1000);
}

TEST_F(GuiScrollingLists, SmoothModeScrollsAFractionOfTheOverflow)
{
	CListboxGadget* list = Make("rows_list");
	ASSERT_NE(list, nullptr);
	CScrollbar* bar = list->GetScrollbar();
	// In this mode the bar runs from 0 to 1 whatever the number of rows, so its range is 1000
	// thousandths and stands before any row is added.
	list->SetSmoothScroll(true);
	EXPECT_EQ(bar->GetMaxThousandths(), 1000);
	EXPECT_EQ(bar->GetStepThousandths(), 10);
	// Here the border counts: 106 less 3 at either side leaves the 100 pixels the rows are
	// measured against.
	list->SetSize(200, 106);  // 100 inside the border of 3
	list->Show();
	Fill(*list, *m_pGui, 6);
	EXPECT_TRUE(bar->IsShown());
	// At the top: rows of tops 0 .. 80 fit in the 100 pixels, the sixth is clipped.
	std::vector<SRowState> top;
	for (int i = 0; i < 5; ++i)
		top.push_back({true, {3, int16_t(3 + 20 * i)}});
	// The clipped row's position is copied from the list, so only its hidden state is compared.
	top.push_back({false, Rows(*list)[5].position});
	EXPECT_EQ(Rows(*list), top);
	// A clipped row stays an item of the list; it is merely listed here in addition.
	ASSERT_EQ(list->GetClipped().GetSize(), 1);
	EXPECT_EQ(list->GetClipped().GetHeadData(), list->GetItems().GetTailData());

	// Half of the 26 pixels of overflow: the first row is clipped, the others move up.
	bar->SetValue(0.5f, true);
	// Thirteen pixels of scrolling cut into the first row, and a row that isn't wholly in view is
	// hidden. The rest start at the top edge instead of at a broken offset: 3, 23, 43, 63 and 83.
	std::vector<SRowState> half = Rows(*list);
	EXPECT_FALSE(half[0].shown);
	for (int i = 1; i < 6; ++i)
		EXPECT_EQ(half[size_t(i)], (SRowState{true, {3, int16_t(3 + 20 * (i - 1))}})) << i;
	EXPECT_EQ(list->GetClipped().GetHeadData(), list->GetItems().GetHeadData());

	// The wheel moves by one option's share.
	EXPECT_TRUE(Wheel(*list, 1));
	// 500 less 1000 / 6 is 333.33, stored as 333 whole thousandths. The fixed step of 10 plays no
	// part in this.
	EXPECT_EQ(bar->GetStoredValue(), 333);  // 0.5 - 1 / 6
}

TEST_F(GuiScrollingLists, SmoothModeDropsTheFirstItemBeyondTheMaximumWithoutDeletingIt)
{
	CListboxGadget* list = Make();
	ASSERT_NE(list, nullptr);
	list->SetSmoothScroll(true);
	// The limit is set before the rows come, so it is applied as each of them is added.
	list->SetMaxItems(3);
	list->Show();
	std::vector<CCountedItem*> items;
	for (int i = 0; i < 4; ++i)
	{
		// The pointers are kept here because the list will drop one of them without deleting it.
		items.push_back(Item());
		list->AddItem(items.back(), true);
	}
	EXPECT_EQ(list->GetItemCount(), 3);
	EXPECT_EQ(list->GetScrollCount(), 3);
	// The fourth item pushed out the oldest, so the second is now at the head.
	EXPECT_EQ(list->GetItems().GetHeadData(), items[1]);
	EXPECT_EQ(m_Deaths, 0);
	// The dropped item belongs to the caller again, and nothing else would delete it.
	delete items[0];

	// Everything fits: the scroll bar hides and the rows stack with the spacing.
	EXPECT_FALSE(list->GetScrollbar()->IsShown());
	EXPECT_TRUE(list->GetClipped().IsEmpty());
	// Rows of 20 one under the other from the border of 3; the place of the dropped row is not
	// left empty.
	EXPECT_EQ(Rows(*list), (std::vector<SRowState>{{true, {3, 3}}, {true, {3, 23}}, {true, {3, 43}}}));
}

TEST_F(GuiScrollingLists, SpacingAddsOneLessThanItselfPerRowToTheContent)
{
	// Five rows of 20 in 100 pixels without a border: a spacing of 1 still fits, 2 does not.
	const struct
	{
		// Traced: five rows make 100. A spacing of 1 adds 5 * (1 - 1) = 0 and just fits; 2 adds 5
		// * (2 - 1) = 5, and 105 is too much.
		int spacing;
		bool overflows;
	} cases[] = {{0, false}, {1, false}, {2, true}};
	for (const auto& test : cases)
	{
		// Built directly from a layout, so the spacing can vary without a block in the definition
		// file for each case.
		CGuiListbox::SLayout layout;
		layout.size = {200, 100};
		layout.spacing = test.spacing;
		layout.scrollbarType = "list_bar";
		auto* list = new CGuiListbox(m_pGraphics.get(), m_pGui.get(), layout, nullptr);
		m_pGui->AddObject(list);
		list->SetSmoothScroll(true);
		list->Show();
		Fill(*list, *m_pGui, 5);
		// The bar's visibility tells whether the list found its content too tall.
		EXPECT_EQ(list->GetScrollbar()->IsShown(), test.overflows) << test.spacing;
		list->Remove();
	}
}

TEST_F(GuiScrollingLists, ResizingKeepsTheScrollBarOfAListThatOverflows)
{
	CListboxGadget* list = Make();
	ASSERT_NE(list, nullptr);
	list->Show();
	Fill(*list, *m_pGui, 10);
	list->SetSize(200, 60);
	// 60 / 20 gives pages of three, so 10 - 3 = 7 rows are left to scroll.
	EXPECT_EQ(list->GetRowsPerPage(), 3);
	EXPECT_EQ(list->GetScrollbar()->GetMaxThousandths(), 7000);
	EXPECT_TRUE(list->GetScrollbar()->IsShown());
	// The bar is resized with the list, not just given a new range.
	EXPECT_EQ(list->GetScrollbar()->GetSize().second, 60);
	// Twenty rows would now fit and there are ten, so the bar goes.
	list->SetSize(200, 400);
	EXPECT_FALSE(list->GetScrollbar()->IsShown());
}

TEST_F(GuiScrollingLists, RowsOfNoHeightCountAsOnePixel)
{
	CListboxGadget* list = Make();
	ASSERT_NE(list, nullptr);
	list->Show();
	Fill(*list, *m_pGui, 3, "list_row_flat");
	// The height of a row is the divisor of the page. Counted as at least 1 it gives 100 / 1 = 100
	// rows where a height of 0 would divide by zero.
	EXPECT_EQ(list->GetRowsPerPage(), 100);
	EXPECT_EQ(list->GetScrollbar()->GetMaxThousandths(), 0);
}

TEST_F(GuiScrollingLists, TheGadgetHandsClickableNameAndModalSearchToItsRows)
{
	CListboxGadget* list = Make();
	ASSERT_NE(list, nullptr);
	// Two rows exist before the setting and one comes after it, so the loop below covers both the
	// handing down and the remembering.
	Fill(*list, *m_pGui, 2);
	list->SetClickable(false);
	Fill(*list, *m_pGui, 1);
	for (CStandardlistboxItem* item : list->GetItems())
		EXPECT_FALSE(dynamic_cast<CFixedWindow*>(item->GetRow())->IsClickable());
	CStandardlistboxItem* second = list->GetItems().GetHead()->GetNext()->GetData();
	EXPECT_TRUE(list->Contains(second->GetRow()));
	EXPECT_TRUE(list->Contains(list));
	// The bar is an object of its own beside the list, and the list does not answer for it.
	EXPECT_FALSE(list->Contains(list->GetScrollbar()));

	list->SetName("ledger");
	for (CStandardlistboxItem* item : list->GetItems())
		EXPECT_EQ(item->GetRow()->GetTypeName(), "ledger");
	// All three rows now bear this name; the first match, the row at the head, becomes modal.
	EXPECT_TRUE(list->SetModalChild("ledger"));
	EXPECT_TRUE(list->GetItems().GetHeadData()->GetRow()->IsModal());
	// No row of that name: the answer is false, so a caller can go on searching elsewhere.
	EXPECT_FALSE(list->SetModalChild("nothing"));
}

// Boxes whose entries may lie over one another. Unlike the lists above, such a box does not delete
// its entries when it is removed, so a test must delete them or have the box do so.
class GuiOverlappingBoxes : public GuiLists
{
protected:
	COverlappingElementsBox* MakeBox(const char* name)
	{
		auto* box = dynamic_cast<COverlappingElementsBox*>(m_pGui->CreateOverlappingElementsBox(name));
		EXPECT_NE(box, nullptr) << name;
		return box;
	}

	// Returns the cards in the order added, because the tests need them after the box has let go
	// of them.
	std::vector<CCountedItem*> Deal(COverlappingBox& box, int count)
	{
		std::vector<CCountedItem*> cards;
		for (int i = 0; i < count; ++i)
		{
			cards.push_back(Item("card_row"));
			box.AddItem(cards.back(), true);
		}
		return cards;
	}

	// The x alone; entries of a box lie in one line.
	static std::vector<int> Xs(COverlappingBox& box)
	{
		std::vector<int> xs;
		for (CStandardlistboxItem* item : box.GetItems())
			xs.push_back(item->GetPosition().first);
		return xs;
	}

	static C2dObject* RootOf(CStandardlistboxItem* item)
	{
		return dynamic_cast<CFixedWindow*>(item->GetRow())->GetRoot();
	}

	// The child drawn last, and so on top of the others; null if there are no children.
	static CGraphicalObject* LastChild(C2dObject* parent)
	{
		CGraphicalObject* child = parent->GetFirstChild();
		while (child && child->GetNext())
			child = child->GetNext();
		return child;
	}
};

TEST_F(GuiOverlappingBoxes, BlocksAreReadWithTheirKeysAndDefaults)
{
	const struct
	{
		const char* name;
		int format;
		int orientation;
		int spacing;
		std::pair<int, int> position;
		std::pair<int, int> size;
		const char* parent;
	} cases[] = {
	    {"cards", COverlappingElementsBox::ALIGN_LEFT, ORIENTATION_UPPER_LEFT, 5, {10, 300}, {200, 60}, ""},
	    {"cards_centre", COverlappingElementsBox::ALIGN_CENTRE, ORIENTATION_LOWER_LEFT, 5, {0, 0}, {200, 60}, "cards"},
	    {"cards_right", COverlappingElementsBox::ALIGN_RIGHT, ORIENTATION_UPPER_LEFT, 5, {0, 0}, {200, 60}, ""},
	    {"cards_plain", COverlappingElementsBox::ALIGN_LEFT, ORIENTATION_UPPER_LEFT, 1, {0, 0}, {0, 0}, ""},
	};
	for (const auto& test : cases)
	{
		// Null both when the name is unknown and when it names another kind of type, so one check
		// covers both.
		auto* type = dynamic_cast<COverlappingElementsBoxType*>(m_pGui->FindType(test.name));
		ASSERT_NE(type, nullptr) << test.name;
		EXPECT_EQ(type->GetFormat(), test.format) << test.name;
		EXPECT_EQ(type->GetOrientation(), test.orientation) << test.name;
		EXPECT_EQ(type->GetSpacing(), test.spacing) << test.name;
		EXPECT_EQ(type->GetPosition(), test.position) << test.name;
		EXPECT_EQ(type->GetSize(), test.size) << test.name;
		EXPECT_EQ(type->GetParentName(), test.parent) << test.name;
	}

	// A drop-down menu takes the size, position and background it leaves unset from its
	// parent (nothing else) and makes no gadget.
	auto* menu = dynamic_cast<CDropDownMenuType*>(m_pGui->FindType("menu"));
	ASSERT_NE(menu, nullptr);
	// The menu's two coordinates, to be compared with the keys below that it does not take from
	// its parent.
	EXPECT_EQ(menu->GetPosition(), (std::pair<int, int>{5, 6}));
	EXPECT_EQ(menu->GetPriority(), 0.0f);
	// The parent has "menu_list" here, as checked further down; the empty value shows that this
	// key is not handed on.
	EXPECT_TRUE(menu->GetDropDown().IsEmpty());
	EXPECT_EQ(menu->GetHeading(), "own_head");
	// Differs from the parent's centred orientation for the same reason.
	EXPECT_EQ(menu->GetOrientation(), ORIENTATION_UPPER_LEFT);
	auto* base = dynamic_cast<CDropDownMenuType*>(m_pGui->FindType("menu_base"));
	ASSERT_NE(base, nullptr);
	EXPECT_EQ(base->GetOrientation(), ORIENTATION_CENTER);
	EXPECT_EQ(base->GetDropDown(), "menu_list");
	EXPECT_EQ(m_pGui->FindType("ignored"), nullptr);
	SGuiCreation creation;
	creation.gui = m_pGui.get();
	// Relies on the gadget kinds being consecutive numbers from the button to the list box.
	for (int kind = GUI_KIND_BUTTON; kind <= GUI_KIND_LISTBOX; ++kind)
	{
		creation.kind = kind;
		EXPECT_EQ(menu->CreateGuiObject(creation), nullptr) << kind;
	}
	// Parents that name each other end the walk.
	auto* loop = dynamic_cast<CDropDownMenuType*>(m_pGui->FindType("menu_loop_a"));
	ASSERT_NE(loop, nullptr);
	// The walk over the two types has to stop by itself; a heading that neither of them sets stays
	// empty.
	EXPECT_TRUE(loop->GetHeading().IsEmpty());
}

TEST_F(GuiOverlappingBoxes, EntriesStandSideBySideUntilTheyMustOverlap)
{
	const struct
	{
		const char* box;
		int count;
		// A card is 40 wide, so side by side the step is 40 + 5 = 45 and three cards need 135 of
		// the 200. Ten would need 450, so the step shrinks to (200 - 40) / 10 = 16 and they
		// overlap.
		float step;
		// For the centred box: 100 - 67.75 = 32.25, cut to 32, then 45 more each time. For the
		// right aligned one the last card stands at 165 and the others at 120 and 75.
		std::vector<int> first3;
	} cases[] = {
	    {"cards", 3, 45.0f, {0, 45, 90}},
	    {"cards", 10, 16.0f, {0, 16, 32}},
	    // Around the middle: 100 - (135 + 0.5) / 2, truncated.
	    {"cards_centre", 3, 45.0f, {32, 77, 122}},
	    // From the right end back: the last at 5 + (200 - 40).
	    {"cards_right", 3, 45.0f, {75, 120, 165}},
	};
	for (const auto& test : cases)
	{
		COverlappingElementsBox* box = MakeBox(test.box);
		ASSERT_NE(box, nullptr);
		box->Show();
		Deal(*box, test.count);
		EXPECT_EQ(box->GetStep(), test.step) << test.box << " " << test.count;
		std::vector<int> xs = Xs(*box);
		// Every case has at least three entries, so this cuts the list and does not pad it.
		xs.resize(3);
		EXPECT_EQ(xs, test.first3) << test.box << " " << test.count;
		for (CStandardlistboxItem* item : box->GetItems())
		{
			EXPECT_EQ(item->GetPosition().second, 0);
			EXPECT_EQ(RootOf(item)->GetParent(), box->GetBackground());
		}
		// Before Remove, which would hand the entries back undeleted with no pointer left to reach
		// them.
		box->DeleteAllItems();
		box->Remove();
	}
	EXPECT_EQ(m_Deaths, 3 + 10 + 3 + 3);
}

TEST_F(GuiOverlappingBoxes, EntriesAddedToABoxOnTheScreenAreShown)
{
	COverlappingElementsBox* box = MakeBox("cards");
	ASSERT_NE(box, nullptr);
	// Added while the box is hidden: hidden until the box is shown.
	std::vector<CCountedItem*> cards = Deal(*box, 2);
	// The box keeps its entries in step with itself, so a hidden box hides what it is given.
	EXPECT_FALSE(cards[0]->GetRow()->IsShown());
	box->Show();
	EXPECT_TRUE(cards[1]->GetRow()->IsShown());
	// Added while it is shown, at either end: shown at once.
	cards.push_back(Item("card_row"));
	box->AddItem(cards.back(), true);
	cards.push_back(Item("card_row"));
	// A different way in from the call above, and so is AddItems below; each of the three has to
	// show the new row by itself.
	box->AddItemFront(cards.back(), true);
	CList<CStandardlistboxItem*> more;
	cards.push_back(Item("card_row"));
	more.AddTail(cards.back());
	box->AddItems(more);
	for (CCountedItem* card : cards)
		EXPECT_TRUE(card->GetRow()->IsShown());
	box->Hide();
	for (CCountedItem* card : cards)
		EXPECT_FALSE(card->GetRow()->IsShown());
	box->DeleteAllItems();
	// Two dealt while hidden and three added while shown.
	EXPECT_EQ(m_Deaths, 5);
}

TEST_F(GuiOverlappingBoxes, TheEntryUnderThePointerIsDrawnOnTopAfterTheNextUpdate)
{
	COverlappingElementsBox* box = MakeBox("cards");
	ASSERT_NE(box, nullptr);
	EXPECT_EQ(box->GetBackground()->GetX(), 10.0f);
	EXPECT_EQ(box->GetBackground()->GetY(), 300.0f);
	box->Show();
	std::vector<CCountedItem*> cards = Deal(*box, 10);
	// Without a pointer over the box the last entry lies on top.
	EXPECT_EQ(LastChild(box->GetBackground()), RootOf(cards[9]));
	// Setting the hovered object does not reorder anything yet; the box looks at it when it is
	// updated.
	m_pGui->SetHoverObject(cards[4]->GetRow());
	box->Update(nullptr);
	EXPECT_EQ(LastChild(box->GetBackground()), RootOf(cards[4]));
	// The others keep their order below it.
	EXPECT_EQ(box->GetBackground()->GetFirstChild(), RootOf(cards[0]));
	m_pGui->SetHoverObject(nullptr);
	box->Update(nullptr);
	// With the pointer gone the normal order returns, so the raising leaves no lasting trace.
	EXPECT_EQ(LastChild(box->GetBackground()), RootOf(cards[9]));
	EXPECT_TRUE(box->Contains(cards[4]->GetRow()));
	EXPECT_TRUE(box->Contains(box));
	// A null object is not part of the box, even if it is compared with rows that may be missing.
	EXPECT_FALSE(box->Contains(nullptr));
	box->DeleteAllItems();  // the box owns its entries only when told to delete them
	EXPECT_EQ(m_Deaths, 10);
}

TEST_F(GuiOverlappingBoxes, ABoxIsASingleChoiceAndGivesItsRowsBackWhenRemoved)
{
	COverlappingElementsBox* box = MakeBox("cards");
	ASSERT_NE(box, nullptr);
	std::vector<CCountedItem*> cards = Deal(*box, 3);
	cards[0]->Select();
	// No test code switched the rule on: the box comes with a single choice, so this selection
	// clears the first card.
	cards[2]->Select();
	EXPECT_FALSE(cards[0]->IsSelected());
	EXPECT_EQ(box->GetSelected().GetSize(), 1);
	box->SetName("hand");
	EXPECT_EQ(cards[1]->GetRow()->GetTypeName(), "hand");

	box->Remove();
	// Emptied during Remove itself. The box object lives until the pass and can still be asked.
	EXPECT_EQ(box->GetCount(), 0);
	// The rows go back to the GUI while the cards stay valid, and that is why the loop at the end
	// may delete them.
	EXPECT_EQ(cards[1]->GetRow(), nullptr);
	// A second call must not release the rows or close the box again.
	box->Remove();  // once only
	NextFrame();
	EXPECT_EQ(m_pGui->GetObjectCount(), 0);
	EXPECT_EQ(m_Deaths, 0);
	for (CCountedItem* card : cards)
		delete card;
}

TEST_F(GuiOverlappingBoxes, AWindowBuildsItsBoxesAndAnswersForTheirRows)
{
	auto* window = dynamic_cast<CFixedWindow*>(m_pGui->CreateWindow("card_window"));
	ASSERT_NE(window, nullptr);
	COverlappingElementsBox* box = window->GetOverlappingBox("HAND");
	ASSERT_NE(box, nullptr);
	EXPECT_TRUE(m_pGui->Contains(box));
	// The box hangs under the window's root, so its position is relative to the window and it
	// moves with it.
	EXPECT_EQ(box->GetBackground()->GetParent(), window->GetRoot());
	EXPECT_EQ(box->GetBackground()->GetX(), 20.0f);
	window->Show();
	// Showing the window was enough; the box was not shown on its own.
	EXPECT_TRUE(box->IsShown());
	std::vector<CCountedItem*> cards = Deal(*box, 2);
	// These rows were added after the window was built, so the window has to ask the box at the
	// time of the question.
	EXPECT_TRUE(window->Contains(cards[1]->GetRow()));
	EXPECT_EQ(Xs(*box), (std::vector<int>{0, 45}));
	window->Remove();
	// Closed along with the window. Both, and the rows of the cards, are gone after one pass.
	EXPECT_TRUE(static_cast<CGuiObject*>(box)->IsClosed());
	NextFrame();
	EXPECT_EQ(m_pGui->GetObjectCount(), 0);
	// The box gave the cards back, so they are deleted here, after the pass.
	for (CCountedItem* card : cards)
		delete card;
}

namespace
{
// What a check box or a radio group told, in order.
class CBoxLog : public CCheckBoxObserver, public CRadioButtonGroupObserver
{
public:
	void OnRefresh() override { m_Events.push_back("refresh"); }
	void OnChecked() override { m_Events.push_back("checked"); }
	void OnUnchecked() override { m_Events.push_back("unchecked"); }
	void OnCheckClick(void*) override { m_Events.push_back("click"); }
	// Leaves no entry, so a right click would go unseen in the expected event lists.
	void OnBoxRightClick(void*) override {}
	void OnCheckChanged(void*) override { m_Events.push_back("changed"); }
	void OnSelectionChanged() override { m_Events.push_back("selection"); }
	std::vector<std::string> m_Events;
};
} // namespace

class GuiRadioGroups : public GuiLists
{
protected:
	void SetUp() override
	{
		// First, because the window below is created by the GUI that the base class sets up.
		GuiLists::SetUp();
		m_pWindow = dynamic_cast<CFixedWindow*>(m_pGui->CreateWindow("radio_window"));
		// A fatal failure in SetUp keeps the test body from running, so the tests may use the
		// window and the boxes without further checks.
		ASSERT_NE(m_pWindow, nullptr);
		// A hidden window would not be drawn, and the clicks could not find its boxes.
		m_pWindow->Show();
		for (const char* name : {"r_a", "r_b", "r_c"})
		{
			m_Boxes.push_back(m_pWindow->GetCheckBox(name));
			ASSERT_NE(m_Boxes.back(), nullptr) << name;
		}
	}

	// One of the four names has no box in the window on purpose, so each test with this group also
	// covers the skipping. The 7 is the group's depth.
	CRadioButtonGroup* MakeGroup()
	{
		auto* group = new CRadioButtonGroup(nullptr, m_pGraphics.get(), m_pGui.get(), m_pWindow, 7,
		                                    {"r_a", "r_b", "no_such_box", "r_c"});
		m_pGui->AddObject(group);
		// Attached after construction, so what the constructor does to the boxes is not in the
		// log.
		group->Attach(&m_GroupLog);
		return group;
	}

	// A left press on the box of that index, after a frame with the pointer resting there.
	void Click(int index)
	{
		// The boxes stand 100 pixels apart: index 0 is pressed at 110, index 1 at 210, index 2 at
		// 310.
		const int x = 110 + 100 * index;
		m_Pointer.m_Position = {x, 110};
		// The first frame carries no event and lets the GUI settle on the box under the pointer;
		// the press follows in the second, when that box is known.
		for (int frame = 0; frame < 2; ++frame)
		{
			m_pGraphics->HitTest(static_cast<float>(x), 110.0f);
			m_pGraphics->Render2d(true);
			CList<CInputEvent> events;
			if (frame == 1)
				events.AddTail(CInputEvent(&m_Pointer, MOUSE_ACTION_PRESS, MOUSE_BUTTON_LEFT));
			m_pGui->HandleInput(&m_Pointer, &m_Keyboard, events);
		}
	}

	// The checked boxes as letters, so an empty string means none and more than one letter means
	// that the group failed to keep them apart.
	std::string Checked() const
	{
		std::string checked;
		for (size_t i = 0; i < m_Boxes.size(); ++i)
			if (m_Boxes[i]->IsChecked())
				checked += static_cast<char>('A' + i);
		return checked;
	}

	CFixedWindow* m_pWindow = nullptr;
	std::vector<CCheckBox*> m_Boxes;
	CBoxLog m_GroupLog;
	CScriptedMouse m_Pointer;
};

TEST_F(GuiRadioGroups, TheGroupUnchecksAndLocksItsBoxesAndSkipsMissingNames)
{
	// Made at its full size at once: the addresses attached below would not survive a growing
	// vector.
	std::vector<CBoxLog> logs(3);
	for (size_t i = 0; i < 3; ++i)
	{
		// Checked before the group exists, so that its unchecking is a real change the logs can
		// hear. The log is attached afterwards and misses this call.
		m_Boxes[i]->SetChecked();
		m_Boxes[i]->Attach(&logs[i]);
	}
	CRadioButtonGroup* group = MakeGroup();
	EXPECT_EQ(group->GetBoxCount(), 3);
	EXPECT_EQ(group->GetDepth(), 7.0f);
	EXPECT_EQ(Checked(), "");
	for (size_t i = 0; i < 3; ++i)
	{
		// The boxes tell their own observers even though the group caused the change.
		EXPECT_EQ(logs[i].m_Events, (std::vector<std::string>{"unchecked", "changed"})) << i;
		// The logs are locals and go before the boxes do.
		m_Boxes[i]->Detach(&logs[i]);
	}
	// The lookup ignores upper and lower case; the box is called "r_b".
	EXPECT_EQ(group->FindBox("R_B"), m_Boxes[1]);
	EXPECT_EQ(group->FindBox("no_such_box"), nullptr);
	EXPECT_EQ(group->GetSelected(), nullptr);
}

TEST_F(GuiRadioGroups, AClickMovesTheSelectionAndTellsTheGroupsObserversOnce)
{
	CRadioButtonGroup* group = MakeGroup();
	CBoxLog boxLog;
	// Must follow MakeGroup: observers are told in order of attachment, and the group has to be
	// ahead of this one for the expected order below.
	m_Boxes[1]->Attach(&boxLog);
	Click(0);
	EXPECT_EQ(Checked(), "A");
	EXPECT_EQ(group->GetSelected(), m_Boxes[0]);
	Click(1);
	EXPECT_EQ(Checked(), "B");
	EXPECT_EQ(group->GetSelected(), m_Boxes[1]);
	// One entry per click, although the second click also unchecks the first box.
	EXPECT_EQ(m_GroupLog.m_Events, (std::vector<std::string>{"selection", "selection"}));
	// An observer attached after the group hears the group's check inside the click's
	// first notification, then the click and the box's own check.
	EXPECT_EQ(boxLog.m_Events, (std::vector<std::string>{"checked", "changed", "click", "checked", "changed"}));
	// The selected box stays selected; no one hears anything.
	m_GroupLog.m_Events.clear();
	boxLog.m_Events.clear();
	// The selected box is locked against a further click, so it can't be unchecked and the group
	// is never left without a selection this way.
	Click(1);
	EXPECT_EQ(Checked(), "B");
	EXPECT_TRUE(m_GroupLog.m_Events.empty());
	EXPECT_TRUE(boxLog.m_Events.empty());
	m_Boxes[1]->Detach(&boxLog);
}

TEST_F(GuiRadioGroups, SelectingByNameIsSilent)
{
	CRadioButtonGroup* group = MakeGroup();
	group->Select("r_c");
	EXPECT_EQ(Checked(), "C");
	EXPECT_EQ(group->GetSelected(), m_Boxes[2]);
	// A name the group does not know is not ignored: it clears the present selection.
	group->Select("nothing");
	EXPECT_EQ(Checked(), "");
	EXPECT_EQ(group->GetSelected(), nullptr);
	// Covers both calls above, the one that set a selection and the one that cleared it.
	EXPECT_TRUE(m_GroupLog.m_Events.empty());

	// A refresh unchecks the boxes that were not checked while locked.
	group->Select("r_a");
	m_Boxes[0]->NotifyObservers(&CCheckBoxObserver::OnRefresh);
	// The box was checked by the group after it had been locked, so it counts among those the
	// refresh unchecks.
	EXPECT_EQ(Checked(), "");

	group->Clear();
	// The group forgets its boxes, and searches by name find nothing any more; the boxes
	// themselves belong to the window.
	EXPECT_EQ(group->GetBoxCount(), 0);
	EXPECT_EQ(group->FindBox("r_a"), nullptr);
	EXPECT_EQ(group->GetSelected(), nullptr);
}

TEST_F(GuiRadioGroups, AGroupMayGoBeforeOrAfterItsBoxes)
{
	// Before: deleted directly (a group the GUI does not hold), then in a removal pass;
	// the boxes' clicks reach no one.
	delete new CRadioButtonGroup(nullptr, m_pGraphics.get(), m_pGui.get(), m_pWindow, 0, {"r_a", "r_b", "r_c"});
	CRadioButtonGroup* closed = MakeGroup();
	closed->Remove();
	NextFrame();
	EXPECT_FALSE(m_pGui->Contains(closed));
	Click(2);
	// The box still works as a plain check box after its groups are gone, so they must have
	// unlocked it and stopped observing it.
	EXPECT_EQ(Checked(), "C");
	EXPECT_TRUE(m_GroupLog.m_Events.empty());

	// After: the window and its boxes go first.
	MakeGroup();
	m_pWindow->Remove();
	NextFrame();
	// The group alone is left, having outlived its boxes. It is deleted with the GUI in TearDown,
	// which must not reach for them.
	EXPECT_EQ(m_pGui->GetObjectCount(), 1);
}

TEST(GuiSliderRange, PositionsAreCountedIn64BitsAndAStepOf0GivesOne)
{
	const struct
	{
		// In thousandths, the unit the scroll bars above use as well.
		int32_t min, max, step;
		// The number of positions is (max - min) / step + 1, rounded down: 1000 / 300 gives 3 and
		// so 4 positions. A step of 0 would divide by zero and gives 1 instead. In the last case
		// max - min is 4000000000, which no longer fits in 32 bits.
		int64_t count;
	} cases[] = {
	    {0, 10000, 2000, 6},
	    {0, 1000, 1, 1001},
	    {0, 1000, 300, 4},  // 0, 0.3, 0.6, 0.9
	    {500, 500, 10, 1},
	    {0, 1000, 0, 1},
	    {0, 2147482, 1, 2147483},
	    {0, 2147483, 1, 2147484},  // past the 32-bit product
	    {-2000000000, 2000000000, 1000, 4000001},
	};
	for (const auto& test : cases)
	{
		// The checks after the count show that the given values are kept unchanged, the step of 0
		// included.
		const SSliderRange range(test.min, test.max, test.step);
		EXPECT_EQ(range.count, test.count) << test.min << " " << test.max << " " << test.step;
		EXPECT_EQ(range.min, test.min);
		EXPECT_EQ(range.max, test.max);
		EXPECT_EQ(range.step, test.step);
	}
}

namespace
{
struct SDrawCalls
{
	int calls = 0;
	// Holds the pointer the function was called with, to compare with the one registered.
	void* user = nullptr;
	float x = 0.0f;
};

void CountDraw(void* user, CGraphics&, CDevice&, const CMatrix4x4& world)
{
	// The registered pointer comes back untyped, so it must have been the address of an
	// SDrawCalls.
	auto* calls = static_cast<SDrawCalls*>(user);
	++calls->calls;
	calls->user = user;
	// The translation stands in the fourth row of the matrix, so this is the x at which the area
	// is drawn.
	calls->x = world.m[3][0];
}

class CAreaLog : public C3dGuiAreaObserver
{
public:
	// The event is not marked as handled here; the log just notes that it arrived.
	void OnAreaInput(CInputEvent& event, CMouse*) override { m_Buttons.push_back(event.GetButton()); }
	std::vector<int> m_Buttons;
};
} // namespace

class Gui3dAreas : public GuiLists
{
protected:
	C3dGuiArea* MakeArea()
	{
		// An area of 100 by 50 with its upper left corner at (200, 300). It refers to the
		// fixture's m_Type, which outlives it because TearDown destroys the GUI before the members
		// go.
		auto* area = new C3dGuiArea(&m_Type, m_pGraphics.get(), nullptr, 100, 50, 200, 300);
		m_pGui->AddObject(area);
		area->Attach(&m_AreaLog);
		return area;
	}

	// A press of the button with the pointer resting on (x, y) for a frame first.
	void Press(int x, int y, int button = MOUSE_BUTTON_LEFT)
	{
		m_Pointer.m_Position = {x, y};
		// Two frames as for the radio buttons: one to find the area under the pointer, one with
		// the press.
		for (int frame = 0; frame < 2; ++frame)
		{
			m_pGraphics->HitTest(static_cast<float>(x), static_cast<float>(y));
			m_pGraphics->Render2d(true);
			CList<CInputEvent> events;
			if (frame == 1)
				events.AddTail(CInputEvent(&m_Pointer, MOUSE_ACTION_PRESS, button));
			m_pGui->HandleInput(&m_Pointer, &m_Keyboard, events);
		}
	}

	C3dGuiType m_Type{nullptr, nullptr};
	CAreaLog m_AreaLog;
	CScriptedMouse m_Pointer;
};

TEST_F(Gui3dAreas, TheAreaDrawsThroughTheRegisteredFunctionOnlyWhileShown)
{
	C3dGuiArea* area = MakeArea();
	SDrawCalls calls;
	// The counter is a local, and the function is taken off again before the test ends.
	area->SetDrawFunction(&CountDraw, &calls);
	area->Show();
	m_pGraphics->Render2d(true);
	EXPECT_EQ(calls.calls, 1);
	EXPECT_EQ(calls.user, &calls);
	// The world matrix carries the area's own position to the drawing function.
	EXPECT_EQ(calls.x, 200.0f);
	area->Hide();
	m_pGraphics->Render2d(true);
	EXPECT_EQ(calls.calls, 1);
	area->Show();
	// The area itself stays shown; this switches off the call of the drawing function alone.
	area->HideDrawing();
	m_pGraphics->Render2d(true);
	EXPECT_EQ(calls.calls, 1);
	area->ShowDrawing();
	// Drawing is on again, so it is the missing function that keeps the count at 1. An area
	// without one must be drawn without a call through null.
	area->SetDrawFunction(nullptr, nullptr);
	m_pGraphics->Render2d(true);
	EXPECT_EQ(calls.calls, 1);
	EXPECT_EQ(area->GetDrawObject()->GetDrawSize(), (std::pair<int16_t, int16_t>{100, 50}));
}

TEST_F(Gui3dAreas, InputOverTheAreaEdgesIncludedGoesToItsObservers)
{
	C3dGuiArea* area = MakeArea();
	area->Show();  // no drawing function: it still takes the pointer
	const struct
	{
		int x, y;
		// The area covers x from 200 to 300 and y from 300 to 350 with both ends included, so
		// (300, 350) is still inside while 301 and 351 are one pixel past it.
		bool over;
	} points[] = {{200, 300, true}, {300, 350, true}, {250, 325, true}, {301, 350, false}, {300, 351, false},
	              {199, 320, false}};
	for (const auto& point : points)
	{
		// Without this a point outside could pass or fail on a press left over from the point
		// before.
		m_AreaLog.m_Buttons.clear();
		Press(point.x, point.y, MOUSE_BUTTON_RIGHT);
		EXPECT_EQ(m_AreaLog.m_Buttons, point.over ? std::vector<int>{MOUSE_BUTTON_RIGHT} : std::vector<int>{})
		    << point.x << ", " << point.y;
	}
	// Moved under another object, it goes with it.
	C2dObject parent(1024, 768);
	area->AttachTo(&parent);
	EXPECT_EQ(area->GetDrawObject()->GetParent(), &parent);
	EXPECT_EQ(area->GetParent(), &parent);
	// The parent is a local and goes out of scope before the area, so the area is unhooked first.
	area->AttachTo(nullptr);
}

TEST_F(GuiLists, PositionTypesAndLayoutsNamePoints)
{
	const struct
	{
		const char* name;
		// The second type stands at (0, 0), the position of a point that is given none.
		std::pair<int, int> position;
	} points[] = {{"flag_spot", {40, 12}}, {"nowhere_spot", {0, 0}}};
	for (const auto& point : points)
	{
		auto* type = dynamic_cast<CPositionType*>(m_pGui->FindType(point.name));
		ASSERT_NE(type, nullptr) << point.name;
		EXPECT_EQ(type->GetPosition(), point.position) << point.name;
		EXPECT_STREQ(type->GetKindName(), "positionType");
		// These types only name a point, so no gadget can be made from them, whatever is asked.
		EXPECT_EQ(type->CreateGuiObject(SGuiCreation{}), nullptr);
	}
	auto* layout = dynamic_cast<CLayoutType*>(m_pGui->FindType("ledger_layout"));
	ASSERT_NE(layout, nullptr);
	ASSERT_NE(layout->FindPosition("Title"), nullptr);
	// The lookup ignores case, so "Title" and "title" are the same name.
	EXPECT_EQ(layout->FindPosition("title")->GetPosition(), (std::pair<int, int>{11, 6}));  // the later wins
	ASSERT_NE(layout->FindPosition("total"), nullptr);
	EXPECT_EQ(layout->FindPosition("total")->GetPosition(), (std::pair<int, int>{10, 300}));
	// A point of the GUI is not found through the layout; the check at the end shows the other
	// direction.
	EXPECT_EQ(layout->FindPosition("flag_spot"), nullptr);
	EXPECT_TRUE(layout->GetParentName().IsEmpty());
	// The layout's points are its own, not the GUI's.
	EXPECT_EQ(m_pGui->FindType("total"), nullptr);
}

TEST_F(GuiScrollingLists, RowsHangUnderTheBackgroundInItemOrderAfterEveryChange)
{
	CListboxGadget* list = Make();
	ASSERT_NE(list, nullptr);
	list->Show();
	Fill(*list, *m_pGui, 4);
	// Compares the rows with all the children of the background, so a missing row, a wrong order
	// and a foreign child all count as a failure.
	const auto inOrder = [list] {
		std::vector<const CGraphicalObject*> rows, children;
		for (CStandardlistboxItem* item : list->GetItems())
			rows.push_back(item->GetRowRoot());
		for (const CGraphicalObject* child = list->GetBackground()->GetFirstChild(); child; child = child->GetNext())
			children.push_back(child);
		return rows == children;
	};
	EXPECT_TRUE(inOrder());
	// The value is 0 already; asking for the notification is enough to have the list lay itself
	// out.
	list->GetScrollbar()->SetValue(0.0f, true);  // a scroll keeps them
	EXPECT_TRUE(inOrder());
	auto* front = new CStandardlistboxItem(m_pGui.get(), nullptr, "list_row");
	// A new row would naturally be hung on as the last child, so putting it first in the items
	// makes the list reorder the children.
	list->AddItemFront(front, true);
	EXPECT_TRUE(inOrder());
	list->InsertItem(new CStandardlistboxItem(m_pGui.get(), nullptr, "list_row"),
	                 list->GetOptions().GetHead()->GetNext()->GetNext(), true);
	EXPECT_TRUE(inOrder());
	// A row taken away by someone else comes back at the next layout.
	front->AttachTo(nullptr);
	list->GetScrollbar()->SetValue(0.0f, true);
	EXPECT_TRUE(inOrder());
}

TEST_F(GuiScrollingLists, RowsMoveInFrontOfOthersInTheItemsAndTheChoiceWithoutALayout)
{
	CListboxGadget* list = Make();
	ASSERT_NE(list, nullptr);
	list->Show();
	Fill(*list, *m_pGui, 4);
	// A copy of the starting order. It gives the rows their letters and stays as it is while the
	// list is reordered.
	std::vector<CStandardlistboxItem*> rows(list->GetItems().begin(), list->GetItems().end());
	const std::vector<SRowState> before = Rows(*list);
	// Works on both the items and the options, as they are lists of the same type. Row 0 of the
	// starting order is "A".
	const auto order = [&](TChoice<CStandardlistboxItem>::COptionList& items) {
		std::string text;
		for (CStandardlistboxItem* item : items)
			text += static_cast<char>('A' + (std::find(rows.begin(), rows.end(), item) - rows.begin()));
		return text;
	};
	// The last row moves to the front, then the first to stand before the last.
	const struct
	{
		int item, before;
		// Traced: D before A gives "DABC", then A before C gives "DBAC". The last two cases move a
		// row in front of itself, which must change nothing.
		const char* order;
	} cases[] = {{3, 0, "DABC"}, {0, 2, "DBAC"}, {1, 1, "DBAC"}, {3, 3, "DBAC"}};
	for (const auto& move : cases)
	{
		list->MoveItemBefore(rows[size_t(move.item)], rows[size_t(move.before)]);
		EXPECT_EQ(order(list->GetItems()), move.order);
		EXPECT_EQ(order(list->GetOptions()), move.order) << "the choice follows";
	}
	// No relayout: the rows keep their places until the next one.
	EXPECT_EQ(Rows(*list)[0], before[3]);
	list->Relayout();
	EXPECT_EQ(Rows(*list)[0].position, (std::pair<int16_t, int16_t>{3, 3}));
	// A row of another list is no place to move to.
	CStandardlistboxItem stranger(m_pGui.get(), nullptr, "list_row");
	// Tried in both roles, as the row to move and as the place to move to; neither may bring it
	// into the list or lose a row.
	list->MoveItemBefore(rows[0], &stranger);
	list->MoveItemBefore(&stranger, rows[0]);
	EXPECT_EQ(order(list->GetItems()), "DBAC");
}

TEST_F(GuiScrollingLists, TheScrollPositionInRowsNamesTheFirstRowInView)
{
	CListboxGadget* list = Make();
	ASSERT_NE(list, nullptr);
	list->Show();
	// Null for an empty list, so callers have to check before they use the item.
	EXPECT_EQ(list->GetFirstVisibleItem(), nullptr);
	Fill(*list, *m_pGui, 3);
	EXPECT_EQ(list->GetScrollRow(), 0) << "everything fits: no scroll bar shown";
	// Has no effect while everything fits: the first row stays the first in view.
	list->SetScrollRow(2);
	EXPECT_EQ(list->GetFirstVisibleItem(), list->GetItems().GetHeadData());
	// Seven more make ten rows on pages of five, so the bar appears and rows 0 to 5 can be the
	// first in view.
	Fill(*list, *m_pGui, 7);
	ASSERT_EQ(list->GetRowsPerPage(), 5);
	std::vector<CStandardlistboxItem*> rows(list->GetItems().begin(), list->GetItems().end());
	list->SetScrollRow(3);
	EXPECT_EQ(list->GetScrollRow(), 3);
	EXPECT_EQ(list->GetFirstVisibleItem(), rows[3]);
	EXPECT_TRUE(rows[3]->GetRow()->IsShown());
	EXPECT_FALSE(rows[2]->GetRow()->IsShown()) << "laid out at once";
	// Held to the rows that do not fit.
	list->SetScrollRow(9);
	// 10 rows less a page of 5: beyond that the page would have empty places at its end.
	EXPECT_EQ(list->GetScrollRow(), 5);
	EXPECT_EQ(list->GetFirstVisibleItem(), rows[5]);
	list->SetScrollRow(-1);
	// Values below zero are held to the first row.
	EXPECT_EQ(list->GetFirstVisibleItem(), rows[0]);
	// A list without a scroll bar always starts at its first row.
	CListboxGadget* bare = Make("bare_list");
	ASSERT_NE(bare, nullptr);
	Fill(*bare, *m_pGui, 8);
	// Without a bar there is nowhere to keep a scroll position, so the call is ignored even with
	// eight rows.
	bare->SetScrollRow(4);
	EXPECT_EQ(bare->GetScrollRow(), 0);
	EXPECT_EQ(bare->GetFirstVisibleItem(), bare->GetItems().GetHeadData());
}
