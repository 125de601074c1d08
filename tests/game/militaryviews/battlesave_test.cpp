// The battle save (tests/fixtures/saves/ger_battle.sav) on the playing screen of Germany, on
// the null device: the scenes of the Xvfb goldens (tests/e2e/playing_screen.sh,
// battle_panel_golden, combat_view_golden and air_orders_golden), made by the same clicks
// through the screen's input and checked through the game and the null back end's draw log.
//
// The save is the sample game after its first day with seed 7 and the computer players on:
//   zorv --headless --data data --days 1 --seed 7 --play GER --save ger_battle.sav
// The Soviet Union attacks Minsk, which the German 11. Infanterie-Division holds alone; the
// German air groups stand at Berlin's air base, Minsk within their range; the player's
// camera starts over Berlin, with Minsk on the screen.
#include "viewscene.h"

#include "combat/combat.h"
#include "combat/combatmanager.h"
#include "graphics/nullbackend.h"
#include "graphics/texturehandler.h"
#include "gui/listbox.h"
#include "map/province.h"
#include "militaryviews/airordersview.h"
#include "militaryviews/combatview.h"
#include "militaryviews/currentordersentry.h"
#include "militaryviews/singleunitpanel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
constexpr int MINSK = 27;

class BattleSave : public MilitaryViews::CViewScene
{
protected:
	SGameLaunch Launch() const override
	{
		SGameLaunch launch = PlayingScreen::LaunchWithoutAI("GER");
		launch.m_LoadPath = ZORV_FIXTURES "/saves/ger_battle.sav";
		return launch;
	}

	static CCombat* MinskBattle()
	{
		for (CCombat* combat : GetCombatManager()->GetCombats())
			if (combat != nullptr && combat->GetLocation() == MINSK && combat->GetKind() == CCombat::LAND &&
			    !combat->HasEnded())
				return combat;
		return nullptr;
	}
	static CUnit* GermanUnit(const char* name)
	{
		for (CUnit* unit : Germany().GetUnits())
			if (unit->GetName().GetStdString() == name)
				return unit;
		return nullptr;
	}
	CUnit* SelectedUnit()
	{
		return Screen().GetSelectionCount() == 1 ? dynamic_cast<CUnit*>(Screen().GetSelectionList().GetHeadData())
		                                         : nullptr;
	}

	// The texture loaded from the picture file of that name.
	CTexture* Texture(const char* file) const
	{
		const CTextureHandler& handler = m_pFixture->Graphics()->GetTextureHandler();
		for (int index = 0; index < CTextureHandler::SLOT_COUNT; ++index)
			if (CTexture* loaded = handler.GetTexture(index);
			    loaded != nullptr && handler.GetTextureName(index).GetStdString().find(file) != std::string::npos)
				return loaded;
		return nullptr;
	}
	// The draws of the next frame that take each picture (on the texture stage, or as a
	// parameter of the interface's effect).
	std::vector<int> DrawsOfNextFrame(const std::vector<const char*>& files)
	{
		Fixture().Backend().EnableDrawLog(true);
		Fixture().Backend().ClearDrawLog();
		Fixture().RunFrames(1);
		std::vector<int> counts(files.size(), 0);
		for (size_t index = 0; index < files.size(); ++index)
		{
			CTexture* picture = Texture(files[index]);
			EXPECT_NE(picture, nullptr) << files[index];
			for (const SNullDraw& draw : Fixture().Backend().GetDrawLog())
				if (picture != nullptr &&
				    (draw.texture == picture ||
				     std::any_of(draw.effectTextures.begin(), draw.effectTextures.end(),
				                 [picture](const auto& parameter) { return parameter.second == picture; })))
					++counts[index];
		}
		Fixture().Backend().EnableDrawLog(false);
		return counts;
	}
	void Click(int x, int y, int button = MOUSE_BUTTON_LEFT) { Fixture().Click({x, y}, button); }
	// The single unit panel's rows, in list order.
	std::vector<CStandardlistboxItem*> PanelRows()
	{
		std::vector<CStandardlistboxItem*> rows;
		for (CStandardlistboxItem* item : Screen().GetSingleUnitPanel().GetList()->GetItems())
			rows.push_back(item);
		return rows;
	}
};
}  // namespace

// The save as the goldens need it: the battle of Minsk runs, the Soviet attacker's four
// divisions against the German division alone; the German air groups at Berlin; the game
// paused at the entry.
TEST_F(BattleSave, TheSaveHoldsTheBattleOfMinskAndTheWingsAtBerlin)
{
	CCombat* battle = MinskBattle();
	ASSERT_NE(battle, nullptr);
	CUnit* division = GermanUnit("11. Infanterie-Division");
	ASSERT_NE(division, nullptr);
	EXPECT_TRUE(division->IsInCombat());
	EXPECT_EQ(division->GetLocation(), MINSK);
	int groups = 0;
	for (CUnit* unit : Germany().GetUnits())
		if (unit->IsAir() && unit->GetLocation() == 14)
			++groups;
	EXPECT_EQ(groups, 4);
	const int hours = Fixture().GameHours();
	Fixture().RunFrames(3);
	EXPECT_EQ(Fixture().GameHours(), hours);
}

// battle_panel_golden: the division selected (there by a click on its counter, which the
// null device does not draw) shows its single
// unit panel, which ends with the battle's row; the frame draws the strength bars of the
// division's row and its three brigades' rows and the battle row's progress bar.
TEST_F(BattleSave, TheDivisionsPanelEndsWithItsBattle)
{
	CUnit* division = GermanUnit("11. Infanterie-Division");
	ASSERT_NE(division, nullptr);
	Fixture().SelectOnly({division});
	CSingleUnitPanel& panel = Screen().GetSingleUnitPanel();
	ASSERT_TRUE(panel.IsShown());
	std::vector<CStandardlistboxItem*> rows = PanelRows();
	ASSERT_FALSE(rows.empty());
	auto* battleRow = dynamic_cast<CCombatEntry*>(rows.back());
	ASSERT_NE(battleRow, nullptr) << "the battle's row comes last";
	EXPECT_EQ(battleRow->FindCombat(), MinskBattle());
	const std::vector<int> counts = DrawsOfNextFrame({"unitpanel_strength.tga", "combat_progress.tga"});
	EXPECT_EQ(counts[0], 1 + division->GetSubUnitCount());
	EXPECT_EQ(counts[1], 1);
}

// combat_view_golden: the panel's battle row opens the combat view of Minsk: the four Soviet
// divisions committed on the left, the German one on the right, no reserves; the frame draws
// the view's background and its progress bar once.
TEST_F(BattleSave, TheBattleRowOpensTheCombatView)
{
	CUnit* division = GermanUnit("11. Infanterie-Division");
	ASSERT_NE(division, nullptr);
	Fixture().SelectOnly({division});
	Click(130, 471);
	Fixture().RunFrames(1);
	CCombatView* view = Screen().GetOpenCombatView();
	ASSERT_NE(view, nullptr);
	EXPECT_EQ(view->GetCombat(), MinskBattle());
	EXPECT_TRUE(view->IsShown());
	EXPECT_EQ(view->GetUnitRows(true, CCombatView::COMMITTED).size(), 4u);
	EXPECT_EQ(view->GetUnitRows(false, CCombatView::COMMITTED).size(), 1u);
	EXPECT_TRUE(view->GetUnitRows(true, CCombatView::RESERVES).empty());
	const std::vector<int> counts = DrawsOfNextFrame({"combat_bg.tga", "combat_progress.tga"});
	EXPECT_EQ(counts[0], 1);
	EXPECT_EQ(counts[1], 1);
}

// air_orders_golden: the top bar's air menu, its fourth row (the heavy fighters of
// Zerstoerergeschwader 76) and a right click on Minsk open the air orders view over Minsk,
// interception chosen for the fighters over friendly land; the frame draws the boxes of
// the entries in view.
TEST_F(BattleSave, TheFightersRightClickOnMinskOpensTheAirOrdersView)
{
	// The top bar's "button_viewair" opens menu 3.
	Screen().ToggleSideMenu(3);
	Fixture().RunFrames(1);
	Click(110, 250);
	CUnit* group = SelectedUnit();
	ASSERT_NE(group, nullptr);
	EXPECT_EQ(group->GetName().GetStdString(), "Zerstoerergeschwader 76");
	Click(740, 250, MOUSE_BUTTON_RIGHT);
	auto* view = dynamic_cast<CAirOrdersView*>(Screen().GetOrdersView());
	ASSERT_NE(view, nullptr);
	ASSERT_NE(view->GetProvince(), nullptr);
	EXPECT_EQ(view->GetProvince()->GetId(), MINSK);
	ASSERT_NE(view->GetSelectedEntry(), nullptr);
	EXPECT_EQ(view->GetSelectedEntry()->m_Name.GetStdString(), "air_intercept");
	EXPECT_TRUE(view->GetSelectedEntry()->m_Valid);
	const std::vector<int> counts = DrawsOfNextFrame({"orders_check.tga"});
	// The boxes of the four missions the list shows (of seven), the four of the time of day
	// and those of the group's panel beside the menu (priority, reinforcement, upgrade).
	EXPECT_EQ(view->GetEntries().size(), 7u);
	EXPECT_EQ(counts[0], 4 + 4 + 3);
}
