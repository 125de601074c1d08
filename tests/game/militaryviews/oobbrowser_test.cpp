// The order-of-battle browser on the playing screen of the sample game (Germany, on the
// null device, with scripted clicks): its top level, unfolding, the moves and the redraws
// the commands queue, a unit that vanishes, the row click, the tooltip, the portraits'
// file names, what a press starts to drag, and the single unit panel's button that opens it.
#include "viewscene.h"

#include "commands/hierarchycommands.h"
#include "country/country.h"
#include "country/countrytag.h"
#include "gamestate/currentgamestate.h"
#include "gui/button.h"
#include "gui/icon.h"
#include "gui/listbox.h"
#include "gui/textbox.h"
#include "gui/textobject.h"
#include "gui/window.h"
#include "militaryviews/childunitentry.h"
#include "militaryviews/automationentry.h"
#include "militaryviews/currentordersentry.h"
#include "militaryviews/oobbrowser.h"
#include "militaryviews/parentunitentry.h"
#include "militaryviews/singleunitpanel.h"
#include "militaryviews/subunitentry.h"
#include "militaryviews/unitstatusentry.h"
#include "militaryviews/unitview.h"
#include "objects/object2d.h"
#include "units/unit.h"

#include "../../common/tempfolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
class OOBBrowser : public MilitaryViews::CViewScene
{
protected:
	void SetUp() override
	{
		MilitaryViews::CViewScene::SetUp();
		if (HasFatalFailure())
			return;
		m_pTheatre = GermanTheatre();
		ASSERT_NE(m_pTheatre, nullptr);
	}
	COOBBrowser& Browser() { return Screen().GetOOBBrowser(); }
	// One unit selected, its panel open, then the screen's toggle.
	void Open(CUnit* selected)
	{
		Screen().ClearSelection();
		Screen().AddToSelection(selected);
		m_pFixture->RunFrames(1);
		Screen().ToggleOrderOfBattle();
		m_pFixture->RunFrames(1);
		ASSERT_TRUE(Browser().IsShown());
	}
	// Each row as "depth name".
	std::vector<std::string> Tree()
	{
		std::vector<std::string> rows;
		for (COOBUnitEntry* row : Browser().GetRows())
			rows.push_back(std::to_string(row->GetDepth()) + " " +
			               (row->GetUnit() != nullptr ? row->GetUnit()->GetName().GetStdString() : "(gone)"));
		return rows;
	}
	std::vector<std::string> TopLevel()
	{
		std::vector<std::string> rows;
		for (const CUnit* unit : Germany().GetUnits())
			if (unit->IsTopLevel())
				rows.push_back("0 " + unit->GetName().GetStdString());
		return rows;
	}
	static void Expect(std::vector<std::string>& rows, const CUnit& unit, int depth)
	{
		rows.push_back(std::to_string(depth) + " " + unit.GetName().GetStdString());
	}
	void ClickEntryButton(const CUnit* unit, const char* name)
	{
		// Where the last frame drew the row.
		m_pFixture->RunFrames(1);
		COOBUnitEntry* row = Browser().FindRow(unit);
		ASSERT_NE(row, nullptr);
		ASSERT_NE(row->GetEntryWindow(), nullptr);
		TButton* button = row->GetEntryWindow()->GetButton(CString(name));
		ASSERT_NE(button, nullptr);
		const C2dObject* sprite = button->GetSprite();
		ASSERT_NE(sprite, nullptr);
		const std::pair<float, float> corner = sprite->GetCenter();
		const std::pair<int, int> point{static_cast<int>(corner.first) + 8, static_cast<int>(corner.second) + 8};
		m_pFixture->Mouse().MoveTo(point.first, point.second);
		m_pFixture->RunFrames(2);
		m_pFixture->Click(point);
	}

	CUnit* m_pTheatre = nullptr;
};
}  // namespace

TEST_F(OOBBrowser, OpensOnTheTopLevelUnfoldsInChildOrderAndFollowsTheCommandsItIsTold)
{
	Open(m_pTheatre);
	EXPECT_EQ(Tree(), TopLevel()) << "every unit without a parent, of every kind, folded";
	bool kinds[3] = {};
	for (COOBUnitEntry* row : Browser().GetRows())
		kinds[row->GetUnit()->IsArmy() ? 0 : row->GetUnit()->IsNavy() ? 1 : 2] = true;
	EXPECT_TRUE(kinds[0] && kinds[1] && kinds[2]);

	// The theatre's expand button: its army one level down; then the army's and the
	// corps' in turn.
	ClickEntryButton(m_pTheatre, "expand_button");
	CUnit* army = m_pTheatre->GetChildren().front();
	ASSERT_NE(Browser().FindRow(army), nullptr);
	EXPECT_EQ(Browser().FindRow(army)->GetDepth(), 1);
	ClickEntryButton(army, "expand_button");
	CUnit* corps = army->GetChildren().front();
	ClickEntryButton(corps, "expand_button");
	std::vector<std::string> expected;
	for (const CUnit* unit : Germany().GetUnits())
	{
		if (!unit->IsTopLevel())
			continue;
		Expect(expected, *unit, 0);
		if (unit != m_pTheatre)
			continue;
		Expect(expected, *army, 1);
		for (const CUnit* child : army->GetChildren())
		{
			Expect(expected, *child, 2);
			if (child == corps)
				for (const CUnit* division : corps->GetChildren())
					Expect(expected, *division, 3);
		}
		for (size_t k = 1; k < m_pTheatre->GetChildren().size(); ++k)
			Expect(expected, *m_pTheatre->GetChildren()[k], 1);
	}
	EXPECT_EQ(Tree(), expected);

	// A division of its own attached to the unfolded corps: at the next update its row is
	// the corps' last descendant, and the top level has lost it.
	CUnit* division = nullptr;
	for (CUnit* unit : Germany().GetUnits())
		if (unit->IsTopLevel() && unit->GetCommandLevel() == CUnit::LEVEL_DIVISION)
			division = unit;
	ASSERT_NE(division, nullptr);
	CAttachUnitCommand attach(division, corps);
	ASSERT_TRUE(attach.IsValid());
	attach.Execute();
	ASSERT_EQ(division->GetParent(), corps);
	EXPECT_EQ(Tree(), expected) << "the commands only queue";
	m_pFixture->RunFrames(1);
	std::vector<std::string> moved;
	for (const std::string& row : expected)
		if (row != "0 " + division->GetName().GetStdString())
		{
			moved.push_back(row);
			if (row == "3 " + corps->GetChildren()[corps->GetChildren().size() - 2]->GetName().GetStdString())
				Expect(moved, *division, 3);
		}
	EXPECT_EQ(Tree(), moved);

	// A renamed unit's row shows the new name at the next update, in its place.
	division->SetName(CString("Division Neu"));
	Browser().RefreshUnit(division->GetId(), division->GetName());
	m_pFixture->RunFrames(1);
	TWindow* entry = Browser().FindRow(division)->GetEntryWindow();
	EXPECT_EQ(entry->GetInstantTextBox(CString("unit_name"))->GetText(), CString("Division Neu"));

	// A listed unit disbanded: the tree folds back to its top level.
	GetCurrentGameState()->DeleteUnitChecked(division, false);
	m_pFixture->RunFrames(1);
	EXPECT_EQ(Tree(), TopLevel());
	// The screen's toggle closes it.
	Screen().ToggleOrderOfBattle();
	EXPECT_FALSE(Browser().IsShown());
}

TEST_F(OOBBrowser, FocusUnfoldsTheWayToTheUnitAndARowClickSelectsItAloneWithoutScrolling)
{
	CUnit* army = m_pTheatre->GetChildren().front();
	CUnit* corps = army->GetChildren().front();
	CUnit* division = corps->GetChildren().back();
	// Opened with a deep unit selected: every ancestor unfolds.
	Open(division);
	ASSERT_NE(Browser().FindRow(division), nullptr);
	EXPECT_EQ(Browser().FindRow(division)->GetDepth(), 3);
	EXPECT_GE(Browser().GetList()->GetScrollRow(), 0);
	// The collapse button folds everything.
	CFixedWindow* window = dynamic_cast<CFixedWindow*>(Browser().GetWindow());
	ASSERT_NE(window, nullptr);
	Browser().CollapseAll();
	EXPECT_EQ(Tree(), TopLevel());
	// The focus button goes back to the selected unit.
	Browser().FocusSelected();
	EXPECT_NE(Browser().FindRow(division), nullptr);

	// A click on a row's unit button: that unit alone, the list where it was.
	const int scroll = Browser().GetList()->GetScrollRow();
	ASSERT_GT(scroll, 0) << "the focus scrolled the list";
	const COOBUnitEntry* first = static_cast<const COOBUnitEntry*>(Browser().GetList()->GetFirstVisibleItem());
	ASSERT_NE(first, nullptr);
	CUnit* clicked = first->GetUnit();
	ClickEntryButton(clicked, "drag_button");
	ASSERT_EQ(Screen().GetSelectionCount(), 1);
	EXPECT_EQ(Screen().GetSelectionList().GetHeadData(), clicked);
	m_pFixture->RunFrames(1);
	EXPECT_EQ(Browser().GetList()->GetScrollRow(), scroll);

	// The row's tooltip: the leader, the name and place, then what it commands.
	STooltip tooltip;
	COOBUnitEntry* row = Browser().FindRow(corps);
	ASSERT_TRUE(row->GetTooltip(row->GetEntryWindow()->GetGadget(CString("drag_button")), tooltip));
	const std::string header = tooltip.header.GetStdString();
	EXPECT_NE(header.find(corps->GetName().GetStdString() + "\n"), std::string::npos) << header;
	EXPECT_NE(tooltip.text.GetStdString().find(std::to_string(corps->GetChildren().size()) + " "), std::string::npos)
	    << tooltip.text.GetStdString();
	EXPECT_FALSE(row->GetTooltip(Browser().GetWindow(), tooltip)) << "a gadget outside the row";
}

TEST_F(OOBBrowser, APressStartsADragThatTheButtonUpEndsAndPortraitNamesStayInTheirFolder)
{
	Open(m_pTheatre);
	Browser().SetCurrentUnit(m_pTheatre);
	EXPECT_EQ(Browser().GetDragState(), COOBBrowser::DRAG_PRESSED);
	EXPECT_EQ(Browser().GetCurrentUnitId(), m_pTheatre->GetId());
	Browser().SetCurrentUnit(m_pTheatre);
	EXPECT_EQ(Browser().GetDragState(), COOBBrowser::DRAG_PRESSED) << "the same unit again changes nothing";
	// A frame with the left button up lets go of it.
	m_pFixture->RunFrames(1);
	EXPECT_EQ(Browser().GetDragState(), COOBBrowser::DRAG_IDLE);
	EXPECT_TRUE(Browser().GetCurrentUnitId().IsNull());
	Browser().SetCurrentUnit(m_pTheatre);
	Browser().SetCurrentLeader(nullptr);
	EXPECT_EQ(Browser().GetDragState(), COOBBrowser::DRAG_IDLE) << "null clears every reference";
	EXPECT_TRUE(Browser().GetCurrentUnitId().IsNull());

	struct SCase
	{
		const char* picture;
		const char* file;
	};
	const SCase cases[] = {{"ger_aldwin", "gfx\\pictures\\portraits\\ger_aldwin.tga"},
	                       {"../../settings", ""},
	                       {"a/b", ""},
	                       {"a\\b", ""},
	                       {"", ""}};
	for (const SCase& c : cases)
		EXPECT_EQ(GetPortraitFile(CString(c.picture)), CString(c.file)) << c.picture;
}

// One selected unit shows the single unit panel: its superiors from the top, its own
// editable row, its buttons, its sub-units, then the block of the units below it. Its "oob_button" opens the browser
// on that unit, with the panel moved right by the browser's width, and closes it again;
// two selected units close the panel, and a unit deleted while shown takes it down.
// Rows deeper than the row has room to indent keep their entry inside the row (which ends
// where the list's scroll bar begins), still right of their parents' while there is room,
// and a name too long for its box ends in "..." within the box.
TEST_F(OOBBrowser, DeepRowsStayInsideTheRowAndLongNamesEndInAnEllipsis)
{
	CUnit* division = m_pTheatre->GetChildren().front()->GetChildren().front()->GetChildren().front();
	// Two levels below a division (which no order of battle has, but the browser shows any
	// depth), without the level tests.
	CUnit& deeper = MakeUnit<CArmy>({"infantry_brigade"});
	deeper.AttachAcrossOwners(division);
	CUnit& deepest = MakeUnit<CArmy>({"infantry_brigade"});
	deepest.AttachAcrossOwners(&deeper);
	deepest.SetName(CString("Kampfgruppe mit einem sehr langen Namen"));
	Open(&deepest);
	ASSERT_NE(Browser().FindRow(&deepest), nullptr);
	ASSERT_EQ(Browser().FindRow(&deepest)->GetDepth(), 5);
	m_pFixture->RunFrames(1);
	int lastIndent = -1;
	for (const CUnit* unit : {m_pTheatre, division, &deeper, &deepest})
	{
		COOBUnitEntry* row = Browser().FindRow(unit);
		ASSERT_NE(row, nullptr);
		const auto* entry = dynamic_cast<const CFixedWindow*>(row->GetEntryWindow());
		const auto* rowWindow = dynamic_cast<const CFixedWindow*>(row->GetRowWindow());
		ASSERT_NE(entry, nullptr);
		ASSERT_NE(rowWindow, nullptr);
		const int indent = entry->GetPosition().first;
		EXPECT_LE(indent + entry->GetSize().first, rowWindow->GetSize().first) << row->GetDepth();
		if (row->GetDepth() <= 4)
		{
			EXPECT_GT(indent, lastIndent) << row->GetDepth();
		}
		lastIndent = indent;

		const CInstantTextBox* name = entry->GetInstantTextBox(CString("unit_name"));
		ASSERT_NE(name, nullptr);
		ASSERT_NE(name->GetTextObject(), nullptr);
		const CString shown = name->GetText();
		EXPECT_LE(name->GetTextObject()->MeasureText(shown), name->GetTextObject()->GetBoxWidth()) << shown.GetStdString();
		const std::string full = unit->GetName().GetStdString();
		if (shown.GetStdString() != full)
		{
			const std::string text = shown.GetStdString();
			ASSERT_GE(text.size(), 4u) << text;
			EXPECT_EQ(text.substr(text.size() - 3), "...");
			EXPECT_EQ(full.compare(0, text.size() - 3, text, 0, text.size() - 3), 0) << text;
		}
	}
	const std::string longest = Browser().FindRow(&deepest)->GetEntryWindow()->GetInstantTextBox(CString("unit_name"))->GetText().GetStdString();
	EXPECT_NE(longest.find("..."), std::string::npos) << longest;
}

// The strip of sub-unit icons holds what its box holds, left of the leader portrait: all of
// a small unit's, and for six brigades the first few and "..." after them.
TEST_F(OOBBrowser, TheSubUnitStripStaysLeftOfTheLeaderPortrait)
{
	CUnit& six = MakeUnit<CArmy>({"infantry_brigade", "infantry_brigade", "armor_brigade", "militia_brigade",
	                              "infantry_brigade", "infantry_brigade"});
	CUnit& one = MakeUnit<CArmy>({"infantry_brigade"});
	Open(&six);
	ASSERT_NE(Browser().FindRow(&six), nullptr);
	TWindow* entry = Browser().FindRow(&six)->GetEntryWindow();
	const CInstantTextBox* info = entry->GetInstantTextBox(CString("unit_info"));
	const CIcon* photo = entry->GetIcon(CString("leader_photo"));
	ASSERT_NE(info, nullptr);
	ASSERT_NE(info->GetTextObject(), nullptr);
	ASSERT_NE(photo, nullptr);
	EXPECT_LE(info->GetPosition().first + info->GetTextObject()->GetBoxWidth(), photo->GetPosition().first);

	const std::string strip = info->GetText().GetStdString();
	EXPECT_LE(info->GetTextObject()->MeasureText(info->GetText()), info->GetTextObject()->GetBoxWidth()) << strip;
	ASSERT_GE(strip.size(), 4u);
	EXPECT_EQ(strip.substr(strip.size() - 3), "...");
	EXPECT_EQ(strip.rfind("\xA3infantry_brigade ", 0), 0u) << strip;

	const CString whole = GetSubUnitStrip(info, one);
	EXPECT_EQ(whole, CString("\xA3infantry_brigade "));
	EXPECT_LE(info->GetTextObject()->MeasureText(whole), info->GetTextObject()->GetBoxWidth());
}

TEST_F(OOBBrowser, TheSingleUnitPanelShowsTheUnitAndItsButtonOpensTheBrowserBesideIt)
{
	CSingleUnitPanel& panel = Screen().GetSingleUnitPanel();
	CUnit* army = m_pTheatre->GetChildren().front();
	CUnit* corps = army->GetChildren().front();
	ASSERT_FALSE(corps->GetChildren().empty());
	m_pFixture->SelectOnly({corps});
	ASSERT_TRUE(panel.IsShown());
	EXPECT_EQ(panel.GetUnit(), corps);
	ASSERT_NE(panel.GetWindow(), nullptr);
	EXPECT_TRUE(panel.GetWindow()->IsShown());
	std::vector<std::string> entries;
	for (CGuiListbox::CItem* item : panel.GetList()->GetItems())
	{
		if (const auto* parent = dynamic_cast<const CParentUnitEntry*>(item))
			entries.push_back("parent " + parent->GetReference().m_Name.GetStdString());
		else if (const auto* row = dynamic_cast<const CUnitView*>(item))
			entries.push_back(std::string(row->IsEditable() ? "editable " : "row ") + row->GetUnit()->GetName().GetStdString());
		else if (dynamic_cast<const CSingleUnitButtons*>(item) != nullptr)
			entries.push_back("buttons");
		else if (dynamic_cast<const CUnitStatusEntry*>(item) != nullptr)
			entries.push_back("status");
		else if (dynamic_cast<const CCurrentOrdersEntry*>(item) != nullptr)
			entries.push_back("orders");
		else if (dynamic_cast<const CWindowForSubUnitsEntry*>(item) != nullptr)
			entries.push_back("sub-units");
		else if (dynamic_cast<const CWindowForChildUnitsEntry*>(item) != nullptr)
			entries.push_back("children");
		else if (dynamic_cast<const CObjectivesEntry*>(item) != nullptr)
			entries.push_back("objectives");
		else
			entries.push_back("other");
	}
	const std::vector<std::string> expected{"parent " + m_pTheatre->GetName().GetStdString(),
	                                        "parent " + army->GetName().GetStdString(),
	                                        "editable " + corps->GetName().GetStdString(), "status", "orders", "objectives",
	                                        "buttons", "sub-units", "children"};
	EXPECT_EQ(entries, expected);
	EXPECT_EQ(panel.GetWindow()->GetPosition().first, 0);

	// The button, clicked where it is drawn.
	TButton* button = panel.GetWindow()->GetButton(CString("oob_button"));
	ASSERT_NE(button, nullptr);
	const auto click = [&] {
		const std::pair<float, float> corner = button->GetSprite()->GetScreenCorner();
		m_pFixture->Click({static_cast<int>(corner.first) + 8, static_cast<int>(corner.second) + 8});
	};
	click();
	ASSERT_TRUE(Browser().IsShown());
	ASSERT_NE(Browser().FindRow(corps), nullptr);
	EXPECT_EQ(Browser().FindRow(corps)->GetDepth(), 2);
	EXPECT_GT(Browser().GetWidth(), 0);
	EXPECT_EQ(panel.GetWindow()->GetPosition().first, Browser().GetWidth());
	EXPECT_TRUE(panel.IsShown());
	click();
	EXPECT_FALSE(Browser().IsShown());
	EXPECT_EQ(panel.GetWindow()->GetPosition().first, 0);

	// Beside an open side menu.
	Screen().ToggleSideMenu(1);
	m_pFixture->RunFrames(1);
	ASSERT_TRUE(Screen().IsSideMenuOpen());
	const auto* menu = dynamic_cast<const CFixedWindow*>(Screen().GetSideMenu(1)->GetWindow());
	ASSERT_NE(menu, nullptr);
	m_pFixture->SelectOnly({corps});
	EXPECT_EQ(panel.GetWindow()->GetPosition().first, menu->GetSize().first);
	Screen().CloseSideMenus();

	// Two units: no panel; one of them again: its panel.
	m_pFixture->SelectOnly({corps, army});
	EXPECT_FALSE(panel.IsShown());
	EXPECT_FALSE(panel.GetWindow()->IsShown());
	CUnit* division = corps->GetChildren().back();
	m_pFixture->SelectOnly({division});
	ASSERT_TRUE(panel.IsShown());
	EXPECT_EQ(panel.GetUnit(), division);
	// Deleted while shown: the panel lets go of it at once, and the frames go on.
	GetCurrentGameState()->DeleteUnitChecked(division, false);
	EXPECT_FALSE(panel.IsShown());
	EXPECT_EQ(panel.GetUnit(), nullptr);
	m_pFixture->RunFrames(2);
	EXPECT_FALSE(panel.IsShown());
}
