// Options, choices, list box items and list boxes: the selection rules and their
// notifications, the refusal of a single choice over several selected options, rows
// made from window types by name, and the stacking of rows with its spacing, border
// and orientation on the null back end.

#include "files/lexer.h"
#include "files/reader.h"
#include "gui/choice.h"
#include "gui/gui.h"
#include "gui/listboxes.h"
#include "gui/listboxitem.h"
#include "gui/window.h"
#include "objects/object2d.h"

#include "../common/logcapture.h"
#include "graphicstesthelpers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#ifndef ZORV_DATA
#define ZORV_DATA "data"
#endif

namespace
{
// What a choice and its options told, in order.
class CSelectionLog : public COptionObserver, public CChoiceObserver<COption>
{
public:
	void OnSelected(COption* option) override { m_Events.push_back("selected " + Name(option)); }
	void OnDeselected(COption* option) override { m_Events.push_back("deselected " + Name(option)); }
	void OnChoiceChanged(TChoice<COption>* choice) override
	{
		// What the choice holds selected when it tells.
		std::string selected;
		for (COption* option : choice->GetSelected())
			selected += Name(option);
		m_Events.push_back("changed " + selected);
	}

	std::string Name(const COption* option) const
	{
		for (size_t i = 0; i < m_Options.size(); ++i)
			if (m_Options[i] == option)
				return std::string(1, static_cast<char>('A' + i));
		return "?";
	}

	std::vector<COption*> m_Options;
	std::vector<std::string> m_Events;
};

class GuiChoices : public ::testing::Test
{
protected:
	void SetUp() override
	{
		for (COption& option : m_Options)
		{
			m_Log.m_Options.push_back(&option);
			m_Choice.AddOption(&option);
		}
		m_Choice.Attach(&m_Log);
	}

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
	m_Options[0].Select();
	m_Options[2].Select();
	for (const bool before : {false, true})
		for (const bool asked : {false, true})
		{
			// The flag is set while one option at most is selected, then a second comes.
			m_Options[2].SetSelected(false);
			m_Choice.SetSingleChoice(before);
			m_Options[2].SetSelected(true);
			try
			{
				m_Choice.SetSingleChoice(asked);
				ADD_FAILURE() << "accepted " << before << " -> " << asked;
			}
			catch (const CChoiceException& error)
			{
				EXPECT_EQ(error.GetLine(), 250);
				EXPECT_EQ(error.GetFile(), "choice");
				EXPECT_EQ(error.GetMessage(), "Exception in: choice, line: 250. Description: Error: Single Choice set "
				                              "while multiple choices selected.");
			}
			EXPECT_EQ(m_Choice.IsSingleChoice(), before) << before << " -> " << asked;
		}
}

namespace
{
// Notes whether another option was still selected when it was told.
class CWitness : public COptionObserver
{
public:
	explicit CWitness(const COption* watched) : m_pWatched(watched) {}
	void OnSelected(COption*) override { m_SawWatchedSelected.push_back(m_pWatched->IsSelected()); }
	void OnDeselected(COption*) override {}
	const COption* m_pWatched;
	std::vector<bool> m_SawWatchedSelected;
};
} // namespace

TEST_F(GuiChoices, SelectingInASingleChoiceClearsTheOthersSilentlyAndTellsOnce)
{
	m_Options[1].Select();
	m_Choice.SetSingleChoice(true);
	m_Log.m_Events.clear();
	m_Options[2].Select();
	EXPECT_EQ(m_Log.m_Events, (std::vector<std::string>{"changed C"}));
	for (int i = 0; i < 4; ++i)
		EXPECT_EQ(m_Options[i].IsSelected(), i == 2) << i;

	// An observer attached to the option before the choice is told before the others
	// are cleared.
	COption late;
	CWitness witness(&m_Options[2]);
	late.Attach(&witness);
	m_Choice.AddOption(&late);
	late.Select();
	EXPECT_EQ(witness.m_SawWatchedSelected, (std::vector<bool>{true}));
	EXPECT_FALSE(m_Options[2].IsSelected());
	EXPECT_TRUE(late.IsSelected());
	m_Choice.RemoveOption(&late);
	late.Detach(&witness);
	late.SetSelected(false);

	// Without single choice both stay selected; every change is told once.
	m_Choice.SetSingleChoice(false);
	m_Log.m_Events.clear();
	m_Options[0].Select();
	m_Options[2].Select();
	m_Options[2].Deselect();
	EXPECT_EQ(m_Log.m_Events, (std::vector<std::string>{"changed A", "changed AC", "changed A"}));
	EXPECT_TRUE(m_Options[0].IsSelected());
	EXPECT_FALSE(m_Options[1].IsSelected());
}

TEST_F(GuiChoices, OptionsInsertedAndRemovedAtPositionsKeepTheirOrder)
{
	COption extra[4];
	for (COption& option : extra)
		m_Log.m_Options.push_back(&option);
	auto node = [&](int index) { return m_Choice.GetOptions().Find(&m_Options[index]); };
	m_Choice.InsertOption(&extra[0], node(0));        // before the head
	m_Choice.InsertOption(&extra[1], node(2));        // before C
	m_Choice.InsertOptionAfter(&extra[2], node(3));   // after the tail
	m_Choice.InsertOptionAfter(&extra[3], nullptr);   // no position: at the tail
	m_Choice.AddOptionFront(&m_Options[3]);           // an option may stand twice
	EXPECT_EQ(Order(), "DEABFCDGH");
	EXPECT_EQ(m_Choice.GetCount(), 9);

	m_Choice.RemoveOption(&m_Options[3]);
	EXPECT_EQ(Order(), "EABFCDGH");
	m_Choice.RemoveOptionsFrom(m_Choice.GetOptions().Find(&m_Options[2]));
	EXPECT_EQ(Order(), "EABF");
	// Removed options live on and no longer tell the choice.
	m_Log.m_Events.clear();
	m_Options[2].Select();
	extra[2].Select();
	EXPECT_TRUE(m_Log.m_Events.empty());
	m_Options[1].Select();
	EXPECT_EQ(m_Log.m_Events, (std::vector<std::string>{"changed B"}));
	m_Choice.RemoveAllOptions();
	EXPECT_EQ(m_Choice.GetCount(), 0);
	m_Options[0].Select();
	EXPECT_EQ(m_Log.m_Events.size(), 1u);
}

TEST_F(GuiChoices, AnOptionRemovedWhileTheListIsLockedCountsUntilThePurge)
{
	CList<COption*>& options = m_Choice.GetOptions();
	options.Lock();
	m_Choice.RemoveOption(&m_Options[1]);
	EXPECT_EQ(m_Choice.GetCount(), 4);
	EXPECT_EQ(Order(), "ACD");
	// It is no longer watched at once.
	m_Options[1].Select();
	EXPECT_TRUE(m_Log.m_Events.empty());
	EXPECT_TRUE(m_Choice.GetSelected().IsEmpty());
	options.UnlockAndPurge();
	EXPECT_EQ(m_Choice.GetCount(), 3);
}

namespace
{
std::string GuiFixture(const std::string& name)
{
	return std::filesystem::absolute(std::string(ZORV_FIXTURES) + "/gui/" + name).string();
}

// A standard item that counts its deaths.
class CCountedItem : public CStandardlistboxItem
{
public:
	CCountedItem(CGui* gui, const char* rowType, int* deaths)
	    : CStandardlistboxItem(gui, nullptr, rowType), m_pDeaths(deaths)
	{
	}
	~CCountedItem() override { ++*m_pDeaths; }

private:
	int* m_pDeaths;
};

class CListObserver : public CChoiceObserver<CStandardlistboxItem>
{
public:
	void OnChoiceChanged(TChoice<CStandardlistboxItem>* choice) override
	{
		m_Told++;
		m_Selected = choice->GetSelected().GetSize();
	}
	int m_Told = 0;
	int m_Selected = 0;
};
} // namespace

class GuiLists : public CNullGraphicsTest
{
protected:
	void SetUp() override
	{
		SetSystemInterface(&m_System);
		MakeGraphics(MakeProfile());
		m_Previous = std::filesystem::current_path();
		std::filesystem::current_path(ZORV_DATA);
		m_pGraphics->ReadDefinitionFile(GuiFixture("sample.gfx").c_str());
		m_pGraphics->LoadAllTypes();
		m_pGui = std::make_unique<CGui>(m_pGraphics.get());
		const std::string path = GuiFixture("lists.gui");
		CReader reader(new CTextLexer(path.c_str()), path.c_str(), true);
		m_pGui->ReadDefinitionFile(reader);
		m_pGui->ResolveTypes();
	}

	void TearDown() override
	{
		m_pGui.reset();
		CNullGraphicsTest::TearDown();
		SetSystemInterface(nullptr);
		std::filesystem::current_path(m_Previous);
	}

	// Runs the GUI's removal pass.
	void NextFrame()
	{
		CList<CInputEvent> none;
		m_pGui->HandleInput(&m_Mouse, &m_Keyboard, none);
	}

	CSimpleListbox<CStandardlistboxItem>* MakeList(const char* border, std::pair<int, int> position, int spacing,
	                                               int margin, int orientation)
	{
		auto* list = new CSimpleListbox<CStandardlistboxItem>(m_pGraphics.get(), m_pGui.get(), border, position,
		                                                      {200, 100}, 10.0f, spacing, margin, orientation, nullptr);
		m_pGui->AddObject(list);
		return list;
	}

	CCountedItem* Item(const char* rowType = "list_row") { return new CCountedItem(m_pGui.get(), rowType, &m_Deaths); }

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
	int m_Deaths = 0;
};

TEST_F(GuiLists, AnItemsRowIsAChildWindowOfItsTypeAndGoesBackToTheGui)
{
	CStandardlistboxItem item(m_pGui.get(), nullptr, "list_row_tall");
	ASSERT_NE(item.GetRowWindow(), nullptr);
	CGuiObject* row = item.GetRow();
	EXPECT_TRUE(m_pGui->Contains(row));
	EXPECT_EQ(item.GetSize(), (std::pair<int16_t, int16_t>{120, 30}));
	item.SetPosition(7, 9);
	EXPECT_EQ(item.GetPosition(), (std::pair<int16_t, int16_t>{7, 9}));
	EXPECT_EQ(item.GetRowPosition(), item.GetPosition());
	item.Show();
	EXPECT_TRUE(row->IsShown());
	EXPECT_TRUE(item.Contains(row));
	item.SetName("entry");
	EXPECT_EQ(row->GetTypeName(), "entry");

	// Released: hidden and closed at once, deleted by the next removal pass; the item
	// forwards nothing any more.
	item.ReleaseRow();
	EXPECT_TRUE(m_pGui->Contains(row));
	EXPECT_TRUE(row->IsClosed());
	EXPECT_FALSE(row->IsShown());
	EXPECT_EQ(item.GetRow(), nullptr);
	NextFrame();
	EXPECT_FALSE(m_pGui->Contains(row));
	item.Show();
	EXPECT_TRUE(item.IsShown());
	EXPECT_EQ(item.GetSize(), (std::pair<int16_t, int16_t>{0, 0}));
}

TEST_F(GuiLists, AnItemWithoutARowOnlyKeepsItsShownFlag)
{
	const size_t errors = m_Log.Lines(LOG_ERROR).size();
	{
		CStandardlistboxItem item(m_pGui.get(), nullptr, "no_such_row");
		EXPECT_EQ(item.GetRow(), nullptr);
		item.Show();
		EXPECT_TRUE(item.IsShown());
		item.Hide();
		EXPECT_FALSE(item.IsShown());
		item.SetPosition(5, 5);
		EXPECT_EQ(item.GetPosition(), (std::pair<int16_t, int16_t>{0, 0}));
		EXPECT_EQ(item.GetSize(), (std::pair<int16_t, int16_t>{0, 0}));
		EXPECT_FALSE(item.Contains(nullptr));
	}
	EXPECT_EQ(m_Log.Lines(LOG_ERROR).size(), errors + 1);
	EXPECT_EQ(m_pGui->GetObjectCount(), 0);
}

TEST_F(GuiLists, ADeletedItemsRowStaysClosedAndHiddenUntilTheRemovalPass)
{
	auto* item = Item();
	CGuiObject* row = item->GetRow();
	item->Show();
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
		int orientation;
		bool vertical;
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
	for (const auto& test : cases)
	{
		auto* list = MakeList("", {10, 40}, 5, 3, test.orientation);
		list->SetVertical(test.vertical);
		list->AddItem(Item(), false);
		list->AddItem(Item("list_row_tall"), false);
		list->AddItem(Item(), true);
		EXPECT_EQ(Positions(*list), test.positions) << test.orientation << " " << test.vertical;
		for (CStandardlistboxItem* item : list->GetItems())
			EXPECT_EQ(item->GetRow()->GetPosition(), item->GetPosition());
		list->Remove();
		NextFrame();
	}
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
	list->InsertItem(tall, list->GetOptions().Find(last), false);
	list->InsertItemAfter(front, nullptr, false);
	list->RemoveItem(front, false);
	list->AddItemFront(front, true);
	EXPECT_EQ(Positions(*list), (std::vector<std::pair<int16_t, int16_t>>{{0, 0}, {0, 20}, {0, 40}, {0, 70}}));
	std::vector<CStandardlistboxItem*> options;
	for (CStandardlistboxItem* option : list->GetOptions())
		options.push_back(option);
	EXPECT_EQ(options, (std::vector<CStandardlistboxItem*>{front, first, tall, last}));
	EXPECT_EQ(list->GetItemCount(), 4);
	EXPECT_EQ(list->GetCount(), 4);
}

TEST_F(GuiLists, OnlyTheDeletingOperationsDeleteItems)
{
	auto* list = MakeList("", {0, 0}, 2, 0, 0);
	CCountedItem* kept = Item();
	list->AddItem(kept, true);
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
	list->AddItems(batch);
	EXPECT_TRUE(batch.IsEmpty());
	EXPECT_EQ(list->GetItemCount(), 5);
	EXPECT_EQ(Positions(*list).back(), (std::pair<int16_t, int16_t>{0, 4 * 22 + 2}));
	// From the third option on: three go.
	CList<CStandardlistboxItem*>::CNode* third = list->GetOptions().GetHead()->GetNext()->GetNext();
	EXPECT_EQ(list->DeleteItemsFrom(third), 3);
	EXPECT_EQ(m_Deaths, 3);
	EXPECT_EQ(list->GetItemCount(), 2);
	EXPECT_EQ(list->GetCount(), 2);
	// A position whose item is not in the list removes nothing.
	CChoice<CStandardlistboxItem> other;
	other.AddOption(kept);
	EXPECT_EQ(list->DeleteItemsFrom(other.GetOptions().GetHead()), 0);
	EXPECT_EQ(list->GetItemCount(), 2);

	list->DeleteAllItems();
	EXPECT_EQ(m_Deaths, 5);
	list->AddItem(kept, true);
	m_pGui.reset();  // the list box deletes the item it holds
	EXPECT_EQ(m_Deaths, 6);
}

TEST_F(GuiLists, CenteringTakesHalfTheBorderOrHalfTheRows)
{
	auto* empty = MakeList("", {0, 0}, 4, 0, 0);
	empty->CenterOn(300, 200);
	EXPECT_EQ(empty->GetPosition(), (std::pair<int16_t, int16_t>{300, 200}));

	auto* rows = MakeList("", {0, 0}, 4, 0, 0);
	rows->AddItem(Item(), false);
	rows->AddItem(Item("list_row_tall"), false);
	rows->CenterOn(300, 200);
	// Half the first row's width; half of (4 + 20) + (4 + 30) down.
	EXPECT_EQ(rows->GetPosition(), (std::pair<int16_t, int16_t>{250, 171}));
	rows->SetVertical(false);
	rows->CenterOn(300, 200);
	// Half the first row's width, then half of (4 + 100) + (4 + 120) across.
	EXPECT_EQ(rows->GetPosition(), (std::pair<int16_t, int16_t>{136, 200}));

	auto* bordered = MakeList("GFX_sample_box", {0, 0}, 4, 0, 0);
	ASSERT_NE(bordered->GetBorderSprite(), nullptr);
	bordered->AddItem(Item(), true);
	bordered->CenterOn(300, 200);
	EXPECT_EQ(bordered->GetPosition(), (std::pair<int16_t, int16_t>{200, 150}));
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
	auto* window = dynamic_cast<CFixedWindow*>(row);
	ASSERT_NE(window, nullptr);
	EXPECT_EQ(window->GetRoot()->GetParent(), list->GetBackground());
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

	list->SetItemsDepth(50.0f);
	EXPECT_EQ(list->GetItemsDepth(), 50.0f);
	EXPECT_EQ(list->GetDepth(), 10.0f);

	// Removing the list gives the rows back: closed with it, deleted at the next pass.
	list->Remove();
	EXPECT_EQ(border->GetParent(), nullptr);
	EXPECT_TRUE(row->IsClosed());
	EXPECT_EQ(item->GetRow(), nullptr);
	NextFrame();
	EXPECT_EQ(m_pGui->GetObjectCount(), 0);
	EXPECT_EQ(m_Deaths, 1);
}

TEST_F(GuiLists, TheListsObserversAreToldByItsChoice)
{
	auto* list = MakeList("", {0, 0}, 0, 0, 0);
	CListObserver observer;
	list->Attach(&observer);
	CCountedItem* a = Item();
	CCountedItem* b = Item();
	list->AddItem(a, false);
	list->AddOption(b);
	list->SetSingleChoice(true);
	a->Select();
	b->Select();
	EXPECT_EQ(observer.m_Told, 2);
	EXPECT_EQ(observer.m_Selected, 1);
	EXPECT_FALSE(a->IsSelected());
	b->Deselect();
	EXPECT_EQ(observer.m_Told, 3);
	EXPECT_EQ(observer.m_Selected, 0);
	EXPECT_TRUE(list->Detach(&observer));
}
