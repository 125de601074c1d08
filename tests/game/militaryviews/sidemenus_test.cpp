// The army, naval and air side menus on the playing screen of the sample game (Germany,
// on the null device, with scripted clicks): the trees they list, unfolding, selecting,
// the base rows, units that vanish under their rows, reloads and new headquarters.
#include "viewscene.h"

#include "commands/hierarchycommands.h"
#include "country/country.h"
#include "country/countrytag.h"
#include "gamestate/currentgamestate.h"
#include "gui/button.h"
#include "gui/listbox.h"
#include "gui/positiontype.h"
#include "gui/scrollbar.h"
#include "gui/textbox.h"
#include "gui/textobject.h"
#include "gui/window.h"
#include "map/province.h"
#include "map/provincebuilding.h"
#include "map/unitbaseprovince.h"
#include "objects/object2d.h"
#include "militaryviews/sidemenuforces.h"
#include "units/unit.h"

#include "../../common/tempfolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
constexpr int SIDE_MENUS_HAMBURG = 13;
constexpr int BERLIN = 14;

class SideMenus : public MilitaryViews::CViewScene
{
protected:
	CSideMenuForces& Menu(int index) { return *dynamic_cast<CSideMenuForces*>(Screen().GetSideMenu(index)); }
	std::vector<CStandardlistboxItem*> Rows(int index)
	{
		std::vector<CStandardlistboxItem*> rows;
		if (CGuiListbox* list = Menu(index).GetList())
			for (CStandardlistboxItem* row : list->GetItems())
				rows.push_back(row);
		return rows;
	}
	static CString Text(CStandardlistboxItem* row, const char* name)
	{
		CInstantTextBox* box = row->GetRowWindow() != nullptr ? row->GetRowWindow()->GetInstantTextBox(CString(name))
		                                                      : nullptr;
		return box != nullptr ? box->GetText() : CString("(none)");
	}
	// The whole name of the row's unit or base province.
	static std::string FullName(CStandardlistboxItem* row)
	{
		if (const CUnit* unit = UnitOf(row))
			return unit->GetName().GetStdString();
		if (auto* naval = dynamic_cast<CNavalBaseBrowserEntry*>(row); naval != nullptr && naval->GetProvince() != nullptr)
			return naval->GetProvince()->GetSelectableName().GetStdString();
		if (auto* air = dynamic_cast<CAirBaseBrowserEntry*>(row); air != nullptr && air->GetProvince() != nullptr)
			return air->GetProvince()->GetSelectableName().GetStdString();
		return Text(row, "name").GetStdString();
	}
	// The rows' names, each checked to stand within its box: a name too long for it shows
	// its start and "...", and counts here as the whole name.
	static std::string ShownName(CStandardlistboxItem* row)
	{
		const CInstantTextBox* box = row->GetRowWindow() != nullptr ? row->GetRowWindow()->GetInstantTextBox(CString("name"))
		                                                            : nullptr;
		if (box == nullptr || box->GetTextObject() == nullptr)
			return "(none)";
		const std::string shown = box->GetText().GetStdString();
		EXPECT_LE(box->GetTextObject()->MeasureText(box->GetText()), box->GetTextObject()->GetBoxWidth()) << shown;
		const std::string full = FullName(row);
		if (shown != full && shown.size() >= 3 && shown.compare(shown.size() - 3, 3, "...") == 0 &&
		    full.compare(0, shown.size() - 3, shown, 0, shown.size() - 3) == 0)
			return full;
		return shown;
	}
	std::vector<std::string> Names(int index)
	{
		std::vector<std::string> names;
		for (CStandardlistboxItem* row : Rows(index))
			names.push_back(ShownName(row));
		return names;
	}
	static CUnit* UnitOf(CStandardlistboxItem* row)
	{
		if (auto* army = dynamic_cast<CUnitBrowserEntry*>(row))
			return army->GetUnit();
		if (auto* naval = dynamic_cast<CNavalUnitBrowserEntry*>(row))
			return naval->GetUnit();
		if (auto* air = dynamic_cast<CAirUnitBrowserEntry*>(row))
			return air->GetUnit();
		return nullptr;
	}
	CStandardlistboxItem* RowOf(int index, const CUnit* unit)
	{
		for (CStandardlistboxItem* row : Rows(index))
			if (UnitOf(row) == unit)
				return row;
		return nullptr;
	}
	static TButton* Button(CStandardlistboxItem* row, const char* name)
	{
		return row->GetRowWindow() != nullptr ? row->GetRowWindow()->GetButton(CString(name)) : nullptr;
	}
	// A click as the player makes it, in the middle of a row's button where the last frame
	// drew it.
	void ClickRowButton(CStandardlistboxItem* row, const char* name)
	{
		TButton* button = Button(row, name);
		ASSERT_NE(button, nullptr) << name;
		const C2dObject* sprite = button->GetSprite();
		ASSERT_NE(sprite, nullptr);
		const std::pair<float, float> corner = sprite->GetCenter();
		const std::pair<int16_t, int16_t> size = sprite->GetSize();
		const std::pair<int, int> point{static_cast<int>(corner.first) + size.first / 2,
		                                static_cast<int>(corner.second) + size.second / 2};
		m_pFixture->Mouse().MoveTo(point.first, point.second);
		m_pFixture->RunFrames(2);
		m_pFixture->Click(point);
	}
	int OffsetX()
	{
		const auto* offset =
		    dynamic_cast<const CPositionType*>(m_pFixture->Gui()->FindType(CString(CSideMenuForces::OFFSET_TYPE)));
		return offset != nullptr ? offset->GetX() : -1;
	}
	// The names a menu should list: the units of the list kept at depth 0, each followed by
	// its unfolded children.
	template <class List>
	static void ExpectedNames(const List& units, bool topOnly, bool landOnly, std::vector<std::string>& names)
	{
		for (const CUnit* unit : units)
		{
			if (topOnly && (!unit->IsTopLevel() || (landOnly && !unit->IsArmy())))
				continue;
			names.push_back(unit->GetName().GetStdString());
			if (unit->IsExpanded())
				ExpectedNames(unit->GetChildren(), false, landOnly, names);
		}
	}
	std::vector<std::string> ExpectedArmyNames()
	{
		std::vector<std::string> names;
		ExpectedNames(Germany().GetUnits(), true, true, names);
		return names;
	}

};
}  // namespace

TEST_F(SideMenus, TheArmyMenuListsTheTopLandUnitsAndUnfoldsAndSelectsByItsRowButtons)
{
	// Opened by its button on the top bar; a selection made before goes.
	Screen().AddToSelection(Germany().GetUnits().GetHeadData());
	Screen().ToggleSideMenu(1);
	m_pFixture->RunFrames(1);
	ASSERT_TRUE(Menu(1).IsVisible());
	EXPECT_EQ(Screen().GetSelectionCount(), 0);
	const std::vector<std::string> top = ExpectedArmyNames();
	ASSERT_GE(top.size(), 3u);

	EXPECT_EQ(Names(1), top);
	for (CStandardlistboxItem* row : Rows(1))
	{
		EXPECT_TRUE(UnitOf(row)->IsArmy());
		EXPECT_EQ(row->GetPosition().first, 0) << "top-level rows are not indented";
		EXPECT_EQ(Button(row, "expand")->IsDisabled(), UnitOf(row)->GetChildren().empty());
		EXPECT_EQ(Text(row, "location"), UnitOf(row)->GetLocationProvince()->GetSelectableName());
	}

	// The theatre unfolds: its army one step in; the army unfolds in turn, two steps in.
	CUnit* theatre = nullptr;
	for (CUnit* unit : Germany().GetUnits())
		if (unit->IsTopLevel() && unit->GetCommandLevel() == CUnit::LEVEL_THEATRE)
			theatre = unit;
	ASSERT_NE(theatre, nullptr);
	ASSERT_FALSE(theatre->GetChildren().empty());
	ClickRowButton(RowOf(1, theatre), "expand");
	EXPECT_TRUE(theatre->IsExpanded());
	EXPECT_EQ(Names(1), ExpectedArmyNames());
	ASSERT_EQ(Rows(1).size(), top.size() + theatre->GetChildren().size());
	CUnit* army = theatre->GetChildren().front();
	ASSERT_FALSE(army->GetChildren().empty());
	const int step = OffsetX();
	ASSERT_GT(step, 0);
	EXPECT_EQ(RowOf(1, army)->GetPosition().first, step);
	ClickRowButton(RowOf(1, army), "expand");
	EXPECT_EQ(Names(1), ExpectedArmyNames());
	for (CUnit* corps : army->GetChildren())
		EXPECT_EQ(RowOf(1, corps)->GetPosition().first, 2 * step) << corps->GetName().GetStdString();

	// The row's frame makes its unit the whole selection; the camera stays where it was.
	CUnit* corps = army->GetChildren().front();
	Screen().AddToSelection(theatre);
	const std::pair<float, float> camera = Screen().GetCamera()->GetPosition();
	ClickRowButton(RowOf(1, corps), "select_frame");
	ASSERT_EQ(Screen().GetSelectionCount(), 1);
	EXPECT_EQ(Screen().GetSelectionList().GetHeadData(), corps);
	EXPECT_EQ(Screen().GetCamera()->GetPosition(), camera);

	// Folding the theatre takes its whole branch out; the army keeps its own flag.
	ClickRowButton(RowOf(1, theatre), "expand");
	EXPECT_FALSE(theatre->IsExpanded());
	EXPECT_TRUE(army->IsExpanded());
	EXPECT_EQ(Names(1), top);
}

TEST_F(SideMenus, TheNavalAndAirMenusListEachBaseWithItsLevelAndTheUnitsBasedThere)
{
	// Hamburg's naval base, damaged: at 2.5 of 4.
	CProvince* hamburg = CProvince::FindById(SIDE_MENUS_HAMBURG);
	CProvinceBuilding* naval = hamburg->GetNavalBase();
	ASSERT_NE(naval, nullptr);
	naval->SetMax(CFixedPoint(4));
	naval->SetCurrent(CFixedPoint::FromRaw(2500));
	Screen().ToggleSideMenu(2);
	m_pFixture->RunFrames(1);
	ASSERT_EQ(Germany().GetNavalBases().GetHeadData(), SIDE_MENUS_HAMBURG);
	std::vector<CStandardlistboxItem*> rows = Rows(2);
	ASSERT_FALSE(rows.empty());
	auto* base = dynamic_cast<CNavalBaseBrowserEntry*>(rows[0]);
	ASSERT_NE(base, nullptr);
	EXPECT_EQ(base->GetProvince(), hamburg);
	EXPECT_EQ(Text(base, "name"), hamburg->GetSelectableName());
	EXPECT_EQ(Text(base, "size"), CString("2.50/4"));
	// Every unit of the base follows, unindented, whatever its parent.
	std::vector<std::string> names{hamburg->GetSelectableName().GetStdString()};
	ExpectedNames(hamburg->GetNavalBaseUnits()->GetUnits(), false, false, names);
	EXPECT_EQ(Names(2), names);
	ASSERT_GE(rows.size(), 3u);
	for (size_t k = 1; k < rows.size(); ++k)
	{
		ASSERT_NE(dynamic_cast<CNavalUnitBrowserEntry*>(rows[k]), nullptr);
		EXPECT_EQ(rows[k]->GetPosition().first, rows[0]->GetPosition().first);
	}
	// A fleet's row selects it alone.
	CUnit* fleet = UnitOf(rows[2]);
	ClickRowButton(rows[2], "select_frame");
	ASSERT_EQ(Screen().GetSelectionCount(), 1);
	EXPECT_EQ(Screen().GetSelectionList().GetHeadData(), fleet);

	// The air menu: Berlin's air base and its air units.
	Screen().ToggleSideMenu(3);
	m_pFixture->RunFrames(1);
	EXPECT_FALSE(Menu(2).IsVisible());
	CProvince* berlin = CProvince::FindById(BERLIN);
	names = {berlin->GetSelectableName().GetStdString()};
	ExpectedNames(berlin->GetAirBaseUnits()->GetUnits(), false, false, names);
	ASSERT_GE(names.size(), 3u);
	EXPECT_EQ(Names(3), names);
	EXPECT_EQ(Text(Rows(3)[0], "size"), CString("3.00/3"));
	EXPECT_NE(dynamic_cast<CAirUnitBrowserEntry*>(Rows(3)[1]), nullptr);
	// A name too long for its row ends in "..." within it, its place below it whole.
	CUnit* wing = UnitOf(Rows(3)[1]);
	ASSERT_NE(wing, nullptr);
	wing->SetName(CString("Zerstoerergeschwader 76 Horst Wessel"));
	Screen().ToggleSideMenu(3);
	Screen().ToggleSideMenu(3);
	m_pFixture->RunFrames(1);
	CStandardlistboxItem* row = RowOf(3, wing);
	ASSERT_NE(row, nullptr);
	const std::string shown = Text(row, "name").GetStdString();
	ASSERT_GE(shown.size(), 4u) << shown;
	EXPECT_EQ(shown.substr(shown.size() - 3), "...");
	EXPECT_EQ(ShownName(row), "Zerstoerergeschwader 76 Horst Wessel");
	EXPECT_EQ(Text(row, "location"), berlin->GetSelectableName());
}

TEST(SideMenuBaseSize, TheCurrentLevelIsCutToTwoDecimalsAndTheMaximumToAWholeNumber)
{
	struct SCase
	{
		int current;  // thousandths
		int max;
		const char* text;
	};
	const SCase cases[] = {
	    {2500, 4000, "2.50/4"}, {10000, 10000, "10.00/10"}, {2999, 4000, "2.99/4"}, {0, 1500, "0.00/1"}};
	const CTempFolder folder;
	SampleGame::CSampleGame game(SampleGame::CopyData(folder));
	CProvince* hamburg = CProvince::FindById(SIDE_MENUS_HAMBURG);
	ASSERT_NE(hamburg, nullptr);
	CProvinceBuilding* base = hamburg->GetNavalBase();
	ASSERT_NE(base, nullptr);
	for (const SCase& row : cases)
	{
		base->SetMax(CFixedPoint::FromRaw(row.max));
		base->SetCurrent(CFixedPoint::FromRaw(row.current));
		EXPECT_EQ(FormatBaseSize(hamburg, false), CString(row.text)) << row.current << "/" << row.max;
	}
	EXPECT_EQ(FormatBaseSize(hamburg, true), CString("0.00/0")) << "Hamburg has no air base";
}

TEST_F(SideMenus, AVanishedUnitsRowDoesNothingUntilTheNextFrameFillsTheListAgain)
{
	Screen().ToggleSideMenu(1);
	m_pFixture->RunFrames(1);
	std::vector<CStandardlistboxItem*> rows = Rows(1);
	ASSERT_GE(rows.size(), 2u);
	auto* row = dynamic_cast<CUnitBrowserEntry*>(rows[0]);
	ASSERT_NE(row, nullptr);
	CUnit* gone = row->GetUnit();
	const CString name = gone->GetName();
	GetCurrentGameState()->DeleteUnitChecked(gone, false);
	// The row stands until the list is filled again; its buttons do nothing.
	ASSERT_EQ(Rows(1)[0], row);
	EXPECT_EQ(row->GetUnit(), nullptr);
	Screen().AddToSelection(UnitOf(rows[1]));
	row->Select();
	row->ToggleExpanded();
	row->Update();
	EXPECT_EQ(Screen().GetSelectionCount(), 1);
	m_pFixture->RunFrames(1);
	EXPECT_EQ(Names(1), ExpectedArmyNames());
	for (const std::string& listed : Names(1))
		EXPECT_NE(listed, name.GetStdString());
}

TEST_F(SideMenus, AReloadKeepsAMenuShownOrHiddenAndANewHeadquartersRebuildsTheOpenList)
{
	const CString file = Screen().GetGui()->FindType(CString("sidebar_army"))->GetFileName();
	EXPECT_GE(GetReloadableCount(file), 3) << "the three menus hear of their file's reloads";
	Screen().ToggleSideMenu(1);
	m_pFixture->RunFrames(1);
	const std::vector<std::string> listed = Names(1);
	ASSERT_TRUE(Menu(1).Reload());
	EXPECT_TRUE(Menu(1).IsVisible());
	EXPECT_EQ(Names(1), listed);
	ASSERT_TRUE(Menu(2).Reload());
	EXPECT_FALSE(Menu(2).IsVisible());

	// A corps of its own gets an army above it: the list shows the army in its place at
	// once, although the number of rows stays.
	CUnit* corps = nullptr;
	for (CUnit* unit : Germany().GetUnits())
		if (unit->IsTopLevel() && unit->GetCommandLevel() == CUnit::LEVEL_CORPS)
			corps = unit;
	ASSERT_NE(corps, nullptr);
	CCreateHigherCommand command(corps);
	ASSERT_TRUE(command.IsValid());
	command.Execute();
	ASSERT_NE(corps->GetParent(), nullptr);
	EXPECT_EQ(Names(1), ExpectedArmyNames());
	EXPECT_EQ(Names(1).size(), listed.size());
	EXPECT_TRUE(Menu(1).IsVisible());
	EXPECT_FALSE(Menu(2).IsVisible());
}

TEST_F(SideMenus, DeepArmyRowsStayWithinTheMenusBoxAtTheDeepestIndentThatHoldsThem)
{
	// A corps of its own under three new levels (army, army group, theatre): its divisions
	// stand four steps deep, deeper than the menu's list holds a row.
	CUnit* corps = nullptr;
	for (CUnit* unit : Germany().GetUnits())
		if (unit->IsTopLevel() && unit->GetCommandLevel() == CUnit::LEVEL_CORPS && !unit->GetChildren().empty())
			corps = unit;
	ASSERT_NE(corps, nullptr);
	CUnit* top = corps;
	for (int level = 0; level < 3; ++level)
	{
		CCreateHigherCommand command(top);
		ASSERT_TRUE(command.IsValid()) << level;
		command.Execute();
		ASSERT_NE(top->GetParent(), nullptr) << level;
		top = top->GetParent();
	}
	for (CUnit* unit = corps; unit != nullptr; unit = unit->GetParent())
		unit->SetExpanded(true);
	Screen().ToggleSideMenu(1);
	m_pFixture->RunFrames(2);
	CGuiListbox* list = Menu(1).GetList();
	ASSERT_NE(list, nullptr);
	int room = list->GetSize().first;
	if (const CScrollbar* bar = list->GetScrollbar())
		room = std::min<int>(room, bar->GetPosition().first);
	const int step = OffsetX();
	ASSERT_GT(step, 0);
	int depth = 0;
	for (const CUnit* unit = corps->GetChildren().front(); unit->GetParent() != nullptr; unit = unit->GetParent())
		++depth;
	ASSERT_EQ(depth, 4);
	ASSERT_GT(depth * step + RowOf(1, corps->GetChildren().front())->GetSize().first, room)
	    << "the deepest rows would run past the list";
	// Each row steps in by its depth until the list's room ends it; none runs past it.
	for (CStandardlistboxItem* row : Rows(1))
	{
		int rowDepth = 0;
		for (const CUnit* unit = UnitOf(row); unit->GetParent() != nullptr; unit = unit->GetParent())
			++rowDepth;
		const int width = row->GetSize().first;
		EXPECT_EQ(row->GetPosition().first, std::max(0, std::min(rowDepth * step, room - width))) << FullName(row);
		EXPECT_LE(row->GetPosition().first + width, room) << FullName(row);
	}
	EXPECT_EQ(RowOf(1, corps)->GetPosition().first, 3 * step) << "rows the room holds keep their full indent";
}
