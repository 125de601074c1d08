// The outliner on the playing screen of the sample game (Germany), on the null back end:
// the categories the user settings open it with, the panel's check boxes clicked (the
// settings list following, a checked category listed from the second update), the list's
// height and its scroll position across a rebuild, the gathering of the player's units
// and combats, the tooltips, opening and closing. The rows are a test row class: one
// row window per gathered object.

#include "../ingame/playingscreen.h"

#include "combat/combat.h"
#include "combat/combatmanager.h"
#include "country/country.h"
#include "defs/settings.h"
#include "gamestate/currentgamestate.h"
#include "gui/checkbox.h"
#include "gui/listbox.h"
#include "gui/scrollbar.h"
#include "gui/window.h"
#include "panels/outliner.h"
#include "text/localisedtext.h"
#include "text/textdatabase.h"
#include "units/unit.h"

#include "../../common/tempfolder.h"
#include "outlinertestrows.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace
{
std::vector<int> SettingsList()
{
	std::vector<int> list;
	for (const int number : CSettings::GetInstance().GetOutlinerList())
		list.push_back(number);
	return list;
}

void SetSettingsList(const std::vector<int>& numbers)
{
	CList<int>& list = CSettings::GetInstance().GetOutlinerList();
	list.RemoveAll();
	for (const int number : numbers)
		list.AddTail(number);
}

using OutlinerTest::CTestRow;
using OutlinerTest::CTestRows;

class Outliner : public ::testing::Test
{
protected:
	void SetUp() override
	{
		m_SavedSettings = SettingsList();
		SetSettingsList({});
		SGameLaunch launch = PlayingScreen::LaunchWithoutAI("GER");
		m_pFixture = std::make_unique<PlayingScreen::CFixture>(m_Folder, launch, true, true);
		ASSERT_TRUE(m_pFixture->Screen().IsStarted());
		m_pRows = std::make_unique<CTestRows>(m_pFixture->Gui());
		m_pFixture->RunFrames(2);
		// The category titles.
		std::ifstream csv(std::string(ZORV_DATA) + "/localisation/outliner.csv", std::ios::binary);
		const std::string texts{std::istreambuf_iterator<char>(csv), std::istreambuf_iterator<char>()};
		CreateTextDatabase(CString(texts.c_str()), LANGUAGE_ENGLISH);
	}
	void TearDown() override
	{
		m_pPanel.reset();
		m_pFixture.reset();
		SetSettingsList(m_SavedSettings);
		SetTextDatabase(new CTextDatabase());
	}
	COutLiner& Make(const std::vector<int>& settings)
	{
		m_pPanel.reset();
		SetSettingsList(settings);
		m_pPanel = std::make_unique<COutLiner>(m_pFixture->Gui(), PlayingScreen::CFixture::SCREEN_HEIGHT, m_pRows.get());
		return *m_pPanel;
	}
	// The rows of the list in order, as (category, title number).
	std::vector<std::pair<int, int>> Listed() const
	{
		std::vector<std::pair<int, int>> rows;
		for (CStandardlistboxItem* item : m_pPanel->GetList()->GetItems())
		{
			auto* row = static_cast<COutLinerMember*>(item);
			rows.emplace_back(row->GetCategory(), row->GetTitleNumber());
		}
		return rows;
	}
	int ListedOf(int category) const
	{
		int count = 0;
		for (const std::pair<int, int>& row : Listed())
			count += row.first == category ? 1 : 0;
		return count;
	}
	// A scripted click on the panel's check box of the category (the screen's frames
	// run, the panel updated after each).
	void ClickBox(int number)
	{
		CCheckBox* box = m_pPanel->GetCheckBox(number);
		ASSERT_NE(box, nullptr);
		const std::pair<int16_t, int16_t> window = m_pPanel->GetWindow()->GetPosition();
		const std::pair<int16_t, int16_t> at = box->GetPosition();
		const std::pair<int, int> point{window.first + at.first + 8, window.second + at.second + 8};
		m_pPanel->GetWindow()->BringToFront();
		m_pFixture->Mouse().MoveTo(point.first, point.second);
		m_pFixture->RunFrames(2);
		m_pFixture->Click(point);
	}
	static CCountry& Germany() { return *GetCurrentGameState()->GetPlayerTag().GetCountry(); }
	static CUnit* FindUnit(const char* name)
	{
		for (CUnit* unit : Germany().GetUnits())
			if (unit->GetName() == CString(name))
				return unit;
		return nullptr;
	}

	CTempFolder m_Folder;
	std::vector<int> m_SavedSettings;
	std::unique_ptr<PlayingScreen::CFixture> m_pFixture;
	std::unique_ptr<CTestRows> m_pRows;
	std::unique_ptr<COutLiner> m_pPanel;
};
}  // namespace

TEST_F(Outliner, TheSettingsOpenThePanelWithTheirCategories)
{
	struct SCase
	{
		std::vector<int> settings;
		bool open;
		std::vector<int> checked;
	};
	const SCase cases[] = {
	    {{10, 1, 2, 3}, true, {1, 2, 3}},
	    {{4, 9}, false, {4, 9}},
	    // Numbers outside 1 to 10 are ignored.
	    {{0, 11, -3, 7, 10}, true, {7}},
	};
	for (const SCase& c : cases)
	{
		COutLiner& panel = Make(c.settings);
		EXPECT_EQ(panel.IsShown(), c.open);
		for (int number = 1; number <= 9; ++number)
		{
			const bool checked = std::find(c.checked.begin(), c.checked.end(), number) != c.checked.end();
			ASSERT_NE(panel.GetCheckBox(number), nullptr) << number;
			EXPECT_EQ(panel.GetCheckBox(number)->IsChecked(), checked) << number;
			EXPECT_EQ(panel.GetCategory(number).IsShown(), checked) << number;
			EXPECT_EQ(panel.GetCategory(number).IsBuilt(), checked) << number;
			// The panel's gadgets carry its group name for the tooltips.
			EXPECT_EQ(panel.GetCheckBox(number)->GetName(), CString("outliner"));
		}
		EXPECT_FALSE(panel.GetConfigurationWindow()->IsShown());
		EXPECT_EQ(panel.GetConfigurationWindow()->GetTypeName(), CString("outliner_configuration"));
		ASSERT_NE(panel.GetBottom(), nullptr);
	}
}

TEST_F(Outliner, ClickedCheckBoxesDecideTheCategoriesAndTheSettings)
{
	COutLiner& panel = Make({10, 1});
	panel.Update();
	ASSERT_EQ(ListedOf(OUTLINER_ARMIES), static_cast<int>(panel.GetCandidates().m_Armies.size()));
	ASSERT_GT(ListedOf(OUTLINER_ARMIES), 0);
	EXPECT_EQ(ListedOf(OUTLINER_NAVIES), 0);

	// Checking the fleets: the number joins the settings at once, the rows come at the
	// second update after the check.
	ClickBox(OUTLINER_NAVIES);
	EXPECT_TRUE(panel.GetCheckBox(OUTLINER_NAVIES)->IsChecked());
	EXPECT_EQ(SettingsList(), (std::vector<int>{10, 1}));
	panel.Update();
	EXPECT_EQ(SettingsList(), (std::vector<int>{10, 1, 2}));
	EXPECT_EQ(ListedOf(OUTLINER_NAVIES), 0);
	panel.Update();
	EXPECT_EQ(ListedOf(OUTLINER_NAVIES), static_cast<int>(panel.GetCandidates().m_Navies.size()));
	EXPECT_GT(ListedOf(OUTLINER_NAVIES), 0);
	// Each category under its title, in number order.
	const std::vector<std::pair<int, int>> rows = Listed();
	ASSERT_FALSE(rows.empty());
	EXPECT_EQ(rows.front(), std::make_pair(static_cast<int>(OUTLINER_TITLES), 1));
	const auto navyTitle = std::find(rows.begin(), rows.end(), std::make_pair(static_cast<int>(OUTLINER_TITLES), 2));
	ASSERT_NE(navyTitle, rows.end());
	EXPECT_EQ((navyTitle - 1)->first, OUTLINER_ARMIES);
	EXPECT_EQ((navyTitle + 1)->first, OUTLINER_NAVIES);

	// Unchanged candidates: no rebuild, every row refreshes itself.
	const int rebuilds = panel.GetRebuildCount();
	panel.Update();
	EXPECT_EQ(panel.GetRebuildCount(), rebuilds);
	for (CStandardlistboxItem* item : panel.GetList()->GetItems())
		if (static_cast<COutLinerMember*>(item)->GetCategory() != OUTLINER_TITLES)
		{
			EXPECT_GT(static_cast<CTestRow*>(item)->m_Refreshes, 0);
		}

	// Unchecking the armies removes the number at the next update, the rows the same way
	// as they came: at the second.
	ClickBox(OUTLINER_ARMIES);
	EXPECT_FALSE(panel.GetCheckBox(OUTLINER_ARMIES)->IsChecked());
	panel.Update();
	EXPECT_EQ(SettingsList(), (std::vector<int>{10, 2}));
	EXPECT_GT(ListedOf(OUTLINER_ARMIES), 0);
	panel.Update();
	EXPECT_EQ(ListedOf(OUTLINER_ARMIES), 0);
	EXPECT_EQ(std::count(rows.begin(), rows.end(), std::make_pair(static_cast<int>(OUTLINER_TITLES), 1)), 1);
	EXPECT_EQ(Listed().front(), std::make_pair(static_cast<int>(OUTLINER_TITLES), 2));
	// Checked again: the number comes back once.
	ClickBox(OUTLINER_ARMIES);
	panel.Update();
	panel.Update();
	EXPECT_EQ(SettingsList(), (std::vector<int>{10, 2, 1}));
	EXPECT_GT(ListedOf(OUTLINER_ARMIES), 0);
}

TEST_F(Outliner, TheListKeepsToTheScreenAndItsScrollPositionAcrossARebuild)
{
	struct SHeight
	{
		int screen;
		int maximum;
	};
	for (const SHeight& c : {SHeight{768, 352}, SHeight{1024, 608}, SHeight{406, 0}, SHeight{405, 0}, SHeight{0, 0}})
		EXPECT_EQ(COutLiner::GetMaximumListHeight(c.screen), c.maximum) << c.screen;

	// No rows: height 0, the closing piece right under the list's top.
	COutLiner& empty = Make({10});
	empty.Update();
	EXPECT_EQ(empty.GetMaximumListHeight(), 352);
	EXPECT_EQ(empty.GetList()->GetItemCount(), 0);
	EXPECT_EQ(empty.GetBottom()->GetPosition().second, empty.GetList()->GetPosition().second);

	// Tall rows (240 pixels) overflow the 352 pixels: the list keeps the maximum and scrolls.
	m_pRows->m_UnitRowType = "outliner_configuration";
	m_pRows->m_TitleRowType = "outliner_configuration";
	CUnit* corps = FindUnit("I. Armeekorps");
	ASSERT_NE(corps, nullptr);
	corps->SetExpanded(true);
	COutLiner& panel = Make({10, 1});
	panel.Update();
	ASSERT_GE(ListedOf(OUTLINER_ARMIES), 4);
	CScrollbar* bar = panel.GetList()->GetScrollbar();
	ASSERT_NE(bar, nullptr);
	EXPECT_EQ(panel.GetBottom()->GetPosition().second, panel.GetList()->GetPosition().second + 352);
	bar->SetValue(2.0f, true);
	ASSERT_EQ(bar->GetStoredValue(), 2000);
	// Collapsing the corps (its row asks for a gathering) changes the candidates: a
	// rebuild, the position kept.
	corps->SetExpanded(false);
	panel.RequestGather();
	const int rebuilds = panel.GetRebuildCount();
	panel.Update();
	EXPECT_EQ(panel.GetRebuildCount(), rebuilds + 1);
	EXPECT_EQ(bar->GetStoredValue(), 2000);
}

// The list is sized every frame but laid out again only when its rows, their heights or
// its size change: a row moved out of place stays there while nothing changed, and a
// row that grows (the list at its maximum height, so only the heights differ) puts the
// rows under it again.
TEST_F(Outliner, TheListIsLaidOutAgainWhenARowChangesItsHeight)
{
	m_pRows->m_UnitRowType = "outliner_configuration";
	m_pRows->m_TitleRowType = "outliner_configuration";
	CUnit* corps = FindUnit("I. Armeekorps");
	ASSERT_NE(corps, nullptr);
	corps->SetExpanded(true);
	COutLiner& panel = Make({10, 1});
	panel.Update();
	std::vector<CTestRow*> rows;
	for (CStandardlistboxItem* item : panel.GetList()->GetItems())
		rows.push_back(static_cast<CTestRow*>(item));
	ASSERT_GE(rows.size(), 5u);
	const std::pair<int16_t, int16_t> top = rows[0]->GetPosition();
	EXPECT_TRUE(rows[0]->IsShown());
	EXPECT_FALSE(rows[1]->IsShown());  // 240-pixel rows: one a page of 352

	rows[0]->SetPosition(top.first + 5, top.second + 7);
	const int rebuilds = panel.GetRebuildCount();
	panel.Update();
	EXPECT_EQ(panel.GetRebuildCount(), rebuilds);
	const std::pair<int, int> moved{top.first + 5, top.second + 7};
	const std::pair<int, int> now = rows[0]->GetPosition();
	EXPECT_EQ(now, moved);

	for (CTestRow* row : rows)
		row->m_Height = 100;
	panel.Update();
	EXPECT_EQ(panel.GetRebuildCount(), rebuilds);
	EXPECT_EQ(panel.GetBottom()->GetPosition().second, panel.GetList()->GetPosition().second + 352);
	EXPECT_EQ(rows[0]->GetPosition(), top);
	for (size_t index = 1; index < 3; ++index)
	{
		EXPECT_TRUE(rows[index]->IsShown()) << index;
		EXPECT_EQ(rows[index]->GetPosition().second, top.second + 100 * static_cast<int>(index)) << index;
	}
	EXPECT_FALSE(rows[3]->IsShown());

	// Scrolling still lays the list out: a row down, the second row on top.
	panel.GetList()->GetScrollbar()->SetValue(1.0f, true);
	panel.Update();
	EXPECT_FALSE(rows[0]->IsShown());
	EXPECT_EQ(rows[1]->GetPosition(), top);
}

TEST_F(Outliner, GatheringFollowsTheBranchesAndSortsTheCombats)
{
	COutLiner& panel = Make({10, 1, 2, 3});
	CUnit* corps = FindUnit("I. Armeekorps");
	ASSERT_NE(corps, nullptr);
	ASSERT_EQ(corps->GetChildren().size(), 2u);
	panel.Update();
	const std::vector<CUnit*>& armies = panel.GetCandidates().m_Armies;
	// Collapsed: the attached divisions are not listed.
	EXPECT_EQ(std::count(armies.begin(), armies.end(), corps->GetChildren()[0]), 0);
	corps->SetExpanded(true);
	panel.RequestGather();
	panel.Update();
	const auto at = std::find(armies.begin(), armies.end(), corps);
	ASSERT_NE(at, armies.end());
	ASSERT_LE(at + 3, armies.end());
	EXPECT_EQ(*(at + 1), corps->GetChildren()[0]);
	EXPECT_EQ(*(at + 2), corps->GetChildren()[1]);
	EXPECT_EQ(ListedOf(OUTLINER_ARMIES), static_cast<int>(armies.size()));
	for (CUnit* unit : panel.GetCandidates().m_Navies)
		EXPECT_TRUE(unit->IsNavy());
	for (CUnit* unit : panel.GetCandidates().m_Air)
		EXPECT_TRUE(unit->IsAir());
	EXPECT_FALSE(panel.GetCandidates().m_Air.empty());

	// Combats by kind, each once; a bombing by whether the player's unit bombs.
	CUnit* army = FindUnit("1. Panzer-Division");
	CUnit* air = panel.GetCandidates().m_Air.front();
	ASSERT_NE(army, nullptr);
	CCombat land(CCombat::LAND, army->GetLocation());
	CCombat bombing(CCombat::LAND_BOMBING, army->GetLocation());
	CCombat naval(CCombat::NAVAL_BOMBING, army->GetLocation());
	army->SetBombing(&bombing);
	air->SetBombing(&naval);
	SOutLinerCandidates candidates;
	SortCountryCombats(candidates, Germany());
	EXPECT_EQ(candidates.m_BombOnUs, std::vector<CCombat*>{&bombing});
	EXPECT_EQ(candidates.m_WeBomb, std::vector<CCombat*>{&naval});
	EXPECT_TRUE(candidates.m_LandCombats.empty());
	army->SetBombing(nullptr);
	air->SetBombing(nullptr);
	// A combat its province does not list counts as ended.
	EXPECT_EQ(FindListedCombat(army->GetLocation(), &land, false), nullptr);
	EXPECT_EQ(FindListedCombat(army->GetLocation(), &bombing, true), nullptr);
}

// The panel gathers when what it watches changes, else every GATHER_INTERVAL updates: a
// unit leaving or joining the player, and a combat beginning, show at the next update;
// a change it does not watch (a corps expanded without its row asking) within the
// interval; and while nothing changes, the updates between keep the rows.
TEST_F(Outliner, WhatItListsShowsAtTheNextUpdateOrWithinTheInterval)
{
	COutLiner& panel = Make({10, 1, 5});
	panel.Update();
	panel.Update();
	CUnit* division = FindUnit("1. Panzer-Division");
	ASSERT_NE(division, nullptr);
	const int armies = ListedOf(OUTLINER_ARMIES);
	ASSERT_GT(armies, 0);
	const auto listed = [&](const void* object) {
		for (CStandardlistboxItem* item : panel.GetList()->GetItems())
			if (static_cast<COutLinerMember*>(item)->GetListedObject() == object)
				return true;
		return false;
	};
	ASSERT_TRUE(listed(division));

	// Nothing changes: one gathering in GATHER_INTERVAL updates, no rebuild.
	const int gathers = panel.GetGatherCount();
	const int rebuilds = panel.GetRebuildCount();
	for (int update = 0; update < COutLiner::GATHER_INTERVAL; ++update)
		panel.Update();
	EXPECT_EQ(panel.GetGatherCount(), gathers + 1);
	EXPECT_EQ(panel.GetRebuildCount(), rebuilds);

	Germany().RemoveUnit(division);
	panel.Update();
	EXPECT_FALSE(listed(division));
	EXPECT_EQ(ListedOf(OUTLINER_ARMIES), armies - 1);
	Germany().AddUnit(division);
	panel.Update();
	EXPECT_TRUE(listed(division));
	EXPECT_EQ(ListedOf(OUTLINER_ARMIES), armies);

	CProvince* province = GetCurrentGameState()->GetProvince(division->GetLocation());
	ASSERT_NE(province, nullptr);
	CCombat* combat = GetCurrentGameState()->GetCombatManager().CreateCombat(province, CCombat::LAND, division, nullptr);
	ASSERT_NE(combat, nullptr);
	panel.Update();
	EXPECT_TRUE(listed(combat));

	CUnit* corps = FindUnit("I. Armeekorps");
	ASSERT_NE(corps, nullptr);
	ASSERT_FALSE(corps->GetChildren().empty());
	corps->SetExpanded(true);
	bool shown = false;
	for (int update = 0; update < COutLiner::GATHER_INTERVAL && !shown; ++update)
	{
		panel.Update();
		shown = listed(corps->GetChildren()[0]);
	}
	EXPECT_TRUE(shown);
}

TEST_F(Outliner, TooltipsOpeningAndClosing)
{
	COutLiner& panel = Make({10, 1});
	panel.Update();
	STooltip tooltip;
	tooltip.text = CString("old");
	EXPECT_EQ(panel.GetTooltip(tooltip, panel.GetCheckBox(OUTLINER_NAVIES)).text,
	          CLocalisedText(CString("NAVIES")).Format(CSettings::GetTextSettings()));
	EXPECT_EQ(GetOutLinerCategoryTitle(OUTLINER_BOMB_ON_US), CString("Bombings on us"));
	EXPECT_EQ(GetOutLinerCategoryTitle(10), CString());
	// A row's gadget asks the row; anything else gets an empty tooltip.
	ASSERT_GT(panel.GetList()->GetItemCount(), 1);
	auto* row = static_cast<CTestRow*>(panel.GetList()->GetItems().GetHead()->GetNext()->GetData());
	EXPECT_EQ(panel.GetTooltip(tooltip, row->GetRow()).text, CString("row 1"));
	EXPECT_TRUE(panel.GetTooltip(tooltip, panel.GetWindow()).IsEmpty());

	// Closing takes 10 out of the settings and deletes the rows (the titles stay).
	const int withRows = CTestRow::s_Alive;
	panel.Hide();
	EXPECT_FALSE(panel.IsShown());
	EXPECT_EQ(SettingsList(), (std::vector<int>{1}));
	EXPECT_EQ(panel.GetList()->GetItemCount(), 0);
	EXPECT_EQ(CTestRow::s_Alive, 10);
	EXPECT_LT(CTestRow::s_Alive, withRows);
	panel.Update();  // hidden: nothing
	EXPECT_EQ(panel.GetList()->GetItemCount(), 0);
	panel.Show();
	EXPECT_EQ(SettingsList(), (std::vector<int>{1, 10}));
	panel.Update();
	EXPECT_GT(ListedOf(OUTLINER_ARMIES), 0);
	m_pPanel.reset();
	EXPECT_EQ(CTestRow::s_Alive, 0);

	// The configuration window's close button hides it and saves the settings file.
	COutLiner& again = Make({10, 5});
	again.ShowConfiguration();
	EXPECT_TRUE(again.GetConfigurationWindow()->IsShown());
	again.OnConfigurationClose();
	EXPECT_FALSE(again.GetConfigurationWindow()->IsShown());
	CSettings reread;
	reread.SetFileName(CSettings::GetInstance().GetFileName());
	reread.Load();
	std::vector<int> stored;
	for (const int number : reread.GetOutlinerList())
		stored.push_back(number);
	EXPECT_EQ(stored, (std::vector<int>{10, 5}));
}

TEST_F(Outliner, TheScreenTogglesItsOutliner)
{
	COutLiner* outliner = m_pFixture->Screen().GetOutLiner();
	ASSERT_NE(outliner, nullptr);
	// Entered with settings that held no 10: closed.
	EXPECT_FALSE(outliner->IsShown());
	m_pFixture->Screen().ToggleOutLiner();
	EXPECT_TRUE(outliner->IsShown());
	EXPECT_EQ(SettingsList(), (std::vector<int>{10}));
	m_pFixture->RunFrames(2);
	m_pFixture->Screen().ToggleOutLiner();
	EXPECT_FALSE(outliner->IsShown());
	EXPECT_TRUE(SettingsList().empty());
}
