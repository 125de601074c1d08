// The combat view on the playing screen of the sample game, on the null device: Germany and
// France at war, a German division ordered across the Rhine into Alsace through the screen's
// session, the hours played until the battle stands; the view opened by a click on the
// battle's province follows the rounds, its retreat button sends the German division out
// (checked in the game once the commands have run), and it closes when the battle ends.
// Watching the battle changes nothing of it: the same hours with and without the view open
// leave the same strengths and the same count of game random draws. The rows' figures and
// the view's small rules are checked on their own.
#include "viewscene.h"

#include "../../common/logcapture.h"
#include "../combat/landbattle.h"

#include "combat/combatmodifier.h"
#include "defs/playertext.h"
#include "files/blob.h"
#include "gamestate/savefile.h"
#include "commands/unitcommands.h"
#include "gui/icon.h"
#include "gui/textbox.h"
#include "gui/window.h"
#include "log/logstream.h"
#include "gui/listbox.h"
#include "militaryviews/combatview.h"
#include "militaryviews/currentordersentry.h"
#include "militaryviews/singleunitpanel.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace
{
using namespace LandBattle;

class CombatView : public MilitaryViews::CViewScene
{
protected:
	void SetUp() override
	{
		CViewScene::SetUp();
		if (HasFatalFailure())
			return;
		ASSERT_TRUE(MakeWar());
	}

	// The war, the two divisions of the land battle's scene on the playing screen's game,
	// and the German division's move into Alsace posted through the screen.
	bool MakeWar()
	{
		const CCountryTag germany = CCountryDataBase::GetInstance().FindTag(CString("GER"));
		const CCountryTag france = CCountryDataBase::GetInstance().FindTag(CString("FRA"));
		CWarList::GetInstance().StartWar(germany, france, GetCurrentGameState()->GetCurrentDate(), false);
		for (const char* tag : {"GER", "FRA"})
		{
			Country(tag).SetAtWar(true);
			Country(tag).SetMobilized(true);
			Country(tag).SetOfficers(CFixedPoint(100000));
			Country(tag).GetPool().Add(CGoodsPool::_SUPPLIES_, CFixedPoint(100000));
			Country(tag).GetPool().Add(CGoodsPool::_FUEL_, CFixedPoint(100000));
		}
		CMemorySource german(GERMAN_DIVISION);
		Country("GER").ReadBlock(german.Reader());
		CMemorySource french(FRENCH_DIVISION);
		Country("FRA").ReadBlock(french.Reader());
		for (const char* tag : {"GER", "FRA"})
			for (CUnit* unit : Country(tag).GetUnits())
				for (CSubUnit* subUnit : *unit)
				{
					subUnit->SetOrganisation(subUnit->GetMaxOrganisation());
					subUnit->SetHighest(subUnit->GetStrength());
				}
		m_pAttacker = FindUnit("GER", ATTACKER_NAME);
		if (m_pAttacker == nullptr)
			return false;
		Screen().PostCommand(std::make_unique<CMoveCommand>(m_pAttacker, ALSACE, true));
		Fixture().RunFrames(1);
		return true;
	}
	// Hours played, each followed by a frame of the screen; stops early once done says so.
	template <typename Done>
	void PlayHours(int hours, Done done)
	{
		for (int hour = 0; hour < hours && !done(); ++hour)
		{
			PlayHour();
			Fixture().RunFrames(1);
		}
	}
	void PlayUntilBattle()
	{
		PlayHours(96, [] { return AlsaceCombat() != nullptr; });
	}
	// The German division's ids in the committed rows of the attacker's window.
	static std::vector<CID> RowIds(const CCombatView& view, bool attacker, CCombatView::EList list)
	{
		std::vector<CID> ids;
		for (const auto& row : view.GetUnitRows(attacker, list))
			ids.push_back(row->GetUnitId());
		return ids;
	}
	static std::vector<CID> UnitIds(const std::vector<CUnit*>& units)
	{
		std::vector<CID> ids;
		for (const CUnit* unit : units)
			ids.push_back(unit->GetId());
		return ids;
	}
	std::string Text(const char* name)
	{
		CCombatView* view = Screen().GetOpenCombatView();
		const CInstantTextBox* box = view != nullptr ? view->GetWindow()->GetInstantTextBox(CString(name)) : nullptr;
		return box != nullptr ? box->GetText().GetStdString() : std::string("<none>");
	}

	CUnit* m_pAttacker = nullptr;
};
}  // namespace

TEST_F(CombatView, AClickOnTheBattleOpensTheViewWhichFollowsTheRoundsAndRetreatSendsThePlayersUnitsOut)
{
	PlayUntilBattle();
	CCombat* combat = AlsaceCombat();
	ASSERT_NE(combat, nullptr);
	// The click on the battle's province away from the counters: the combat is the whole
	// selection and its view opens.
	Screen().GetCamera()->SetZoom(120.0f);
	const SPixel centre = Province(ALSACE).GetTemplate()->GetCenter();
	Screen().GetCamera()->CenterOn(static_cast<float>(centre.x), static_cast<float>(centre.y));
	Fixture().RunFrames(1);
	const std::optional<std::pair<int, int>> point = Fixture().InteriorPointOf(ALSACE);
	ASSERT_TRUE(point.has_value());
	Fixture().Click(*point);
	CCombatView* view = Screen().GetOpenCombatView();
	ASSERT_NE(view, nullptr);
	EXPECT_EQ(view->GetCombat(), combat);
	EXPECT_TRUE(Screen().IsSelected(combat));
	EXPECT_TRUE(view->IsShown());
	const std::string battleOf = PlayerText::Localise("BATTLE_OF").GetStdString();
	EXPECT_EQ(Text("label_battlename"), battleOf + " " + Province(ALSACE).GetSelectableName().GetStdString());

	// The rows are the lines of each side, refreshed in place from round to round.
	const auto& attacker = dynamic_cast<const CLandCombatant&>(combat->GetAttacker());
	const auto& defender = dynamic_cast<const CLandCombatant&>(combat->GetDefender());
	EXPECT_EQ(RowIds(*view, true, CCombatView::COMMITTED), UnitIds(attacker.GetFront()));
	EXPECT_EQ(RowIds(*view, false, CCombatView::COMMITTED), UnitIds(defender.GetFront()));
	EXPECT_EQ(RowIds(*view, true, CCombatView::RESERVES), UnitIds(attacker.GetReserves()));
	ASSERT_FALSE(view->GetUnitRows(true, CCombatView::COMMITTED).empty());
	const int rebuilds = view->GetRebuildCount();
	const CIcon* progress = view->GetWindow()->GetIcon(CString("combat_progress"));
	ASSERT_NE(progress, nullptr);
	for (int hour = 0; hour < 3 && AlsaceCombat() == combat; ++hour)
	{
		PlayHour();
		Fixture().RunFrames(1);
		ASSERT_EQ(Screen().GetOpenCombatView(), view);
		EXPECT_EQ(progress->GetId(), CCombatView::GetProgressPercent(*combat) + 1);
		EXPECT_EQ(RowIds(*view, true, CCombatView::COMMITTED), UnitIds(attacker.GetFront()));
	}
	EXPECT_EQ(view->GetRebuildCount(), rebuilds) << "the same units keep their rows";
	// The modifier rows: one a type in force on either side.
	std::vector<int> inForce;
	for (int type = 0; type < COMBAT_MODIFIER_COUNT; ++type)
		if (attacker.GetModifierFlag(type) || defender.GetModifierFlag(type))
			inForce.push_back(type);
	EXPECT_EQ(view->GetModifierTypes(), inForce);
	EXPECT_FALSE(inForce.empty());

	// Retreat: one move without destination a unit of the player's in the battle.
	const int moves = CountPosted(CMoveCommand::GetTypeId());
	const CGuiObject* retreat = view->GetWindow()->GetButton(CString("retreat_button"));
	ClickOn(view->GetWindow()->GetButton(CString("retreat_button")));
	ASSERT_NE(retreat, nullptr);
	Fixture().RunFrames(1);
	EXPECT_EQ(CountPosted(CMoveCommand::GetTypeId()), moves + 1);
	const std::string& posted = Screen().m_Texts.back();
	EXPECT_NE(posted.find("province=-1"), std::string::npos) << posted;
	EXPECT_NE(posted.find("clear=yes"), std::string::npos) << posted;
	// Once the command has run the division has left the battle, which is over: the view
	// has closed.
	PlayHours(48, [&] { return !m_pAttacker->IsInCombat() && Screen().GetOpenCombatView() == nullptr; });
	EXPECT_FALSE(m_pAttacker->IsInCombat());
	EXPECT_EQ(m_pAttacker->GetLocation(), BADEN);
	EXPECT_EQ(Screen().GetOpenCombatView(), nullptr);
}

TEST_F(CombatView, TheCloseButtonClosesTheViewAndClearsTheSelectionAndAGoneBattleClosesItUntouched)
{
	PlayUntilBattle();
	CCombat* combat = AlsaceCombat();
	ASSERT_NE(combat, nullptr);
	Screen().SelectCombat(combat);
	Fixture().RunFrames(1);
	ASSERT_NE(Screen().GetOpenCombatView(), nullptr);
	ClickOn(Screen().GetOpenCombatView()->GetWindow()->GetButton(CString("closebutton")));
	// The click is read after the frame's views ran: the next frame closes.
	Fixture().RunFrames(1);
	EXPECT_EQ(Screen().GetOpenCombatView(), nullptr);
	EXPECT_FALSE(Screen().IsSelected(combat));
	EXPECT_EQ(Screen().GetSelectionCount(), 0);

	// Open again; the combat is deleted under it: the selection is cleared and the next
	// frame closes the view without reading the combat.
	Screen().SelectCombat(combat);
	ASSERT_NE(Screen().GetOpenCombatView(), nullptr);
	GetCombatManager()->DeleteCombat(combat);
	EXPECT_EQ(Screen().GetSelectionCount(), 0);
	Fixture().RunFrames(1);
	EXPECT_EQ(Screen().GetOpenCombatView(), nullptr);
}

TEST_F(CombatView, WatchingTheBattleEveryFrameChangesNothingOfIt)
{
	// The same hours with the view open on every frame here (its tooltips asked too),
	// without it on a second game: the same strengths, draws and save.
	const auto play = [this](bool watch) {
		PlayUntilBattle();
		if (watch && AlsaceCombat() != nullptr)
			Screen().SelectCombat(AlsaceCombat());
		int watchedHours = 0;
		for (int hour = 0; hour < 24; ++hour)
		{
			PlayHour();
			Fixture().RunFrames(3);
			if (CCombatView* view = Screen().GetOpenCombatView())
			{
				++watchedHours;
				for (const auto& row : view->GetUnitRows(true, CCombatView::COMMITTED))
					(void)view->GetTooltip(row->GetRowWindow()->GetIcon(CString("org_bar")));
			}
		}
		if (watch)
		{
			EXPECT_GE(watchedHours, 3);
		}
		CBlob save;
		savefile::WriteSave(*GetCurrentGameState(), save);
		return Strengths() + "\n" + std::string(reinterpret_cast<const char*>(save.GetData()), save.GetSize());
	};
	const std::string watched = play(true);
	m_pFixture.reset();
	CTempFolder second;
	m_pFixture = std::make_unique<PlayingScreen::CFixture>(second, PlayingScreen::LaunchWithoutAI("GER"), true, true);
	ASSERT_TRUE(Screen().IsStarted());
	Fixture().RunFrames(1);
	ASSERT_TRUE(MakeWar());
	EXPECT_EQ(play(false), watched);
	m_pFixture.reset();
}

TEST_F(CombatView, ABattleSoundWithoutItsFileIsLoggedAndTheNextFrameTriesAnother)
{
	PlayUntilBattle();
	ASSERT_NE(AlsaceCombat(), nullptr);
	CCapturedLog log;
	int click = 0;
	PlayingScreen::CRecordingSound* sound = PlayingScreen::CRecordingSound::Install(click);
	struct SRelease
	{
		~SRelease() { ReleaseSound(); }
	} release;
	Screen().SelectCombat(AlsaceCombat());
	Fixture().RunFrames(4);
	CCombatView* view = Screen().GetOpenCombatView();
	ASSERT_NE(view, nullptr);
	// Each frame starts a sound (the recording device never reports one playing): a
	// registered one is played, a missing one logged.
	int bad = 0;
	for (int number = 1; number <= 6; ++number)
		bad += log.Count(LOG_ERROR, "Attempting bad sound land_combat_" + std::to_string(number));
	EXPECT_EQ(static_cast<int>(sound->plays.size()) + bad, 4);
	for (int index : sound->plays)
		EXPECT_GE(index, 0);
}

TEST_F(CombatView, ANavalBattleListsEveryShipByItsDistanceAndRetreatWaitsForTheFourthRound)
{
	// The Home Fleet and the German North Sea squadron in the North Sea, England and Germany
	// at war: the fleets find each other within hours.
	constexpr int NORTH_SEA = 45;
	const CCountryTag england = CCountryDataBase::GetInstance().FindTag(CString("ENG"));
	CWarList::GetInstance().StartWar(CCountryDataBase::GetInstance().FindTag(CString("GER")), england,
	                                 GetCurrentGameState()->GetCurrentDate(), false);
	Country("ENG").SetAtWar(true);
	CUnit* english = FindUnit("ENG", "Home Fleet");
	CUnit* german = FindUnit("GER", "Flottenverband Nordsee");
	ASSERT_NE(english, nullptr);
	ASSERT_NE(german, nullptr);
	for (CUnit* fleet : {english, german})
	{
		fleet->SetLocation(&Province(NORTH_SEA));
		for (CSubUnit* ship : *fleet)
			ship->SetOrganisation(ship->GetMaxOrganisation());
	}
	const auto naval = [] {
		for (CCombat* combat : GetCombatManager()->GetCombats())
			if (combat->GetLocation() == NORTH_SEA && combat->GetKind() == CCombat::NAVAL)
				return combat;
		return static_cast<CCombat*>(nullptr);
	};
	PlayHours(48, [&] { return naval() != nullptr; });
	CCombat* combat = naval();
	ASSERT_NE(combat, nullptr);
	Screen().SelectCombat(combat);
	Fixture().RunFrames(1);
	CCombatView* view = Screen().GetOpenCombatView();
	ASSERT_NE(view, nullptr);
	const TButton* retreat = view->GetWindow()->GetButton(CString("retreat_button"));
	ASSERT_NE(retreat, nullptr);
	for (int hour = 0; hour < 6 && naval() == combat; ++hour)
	{
		// One row a ship of the side, in unit order; each figure lit while its ship has a
		// target and placed by its distance.
		for (const bool attacker : {true, false})
		{
			const CCombatant& side = attacker ? combat->GetAttacker() : combat->GetDefender();
			std::vector<CID> ships;
			for (const CUnit* fleet : side.GetUnits())
				for (const CSubUnit* ship : *fleet)
					ships.push_back(ship->GetId());
			std::vector<CID> rows;
			for (const auto& row : view->GetShipRows(attacker))
			{
				rows.push_back(row->GetShipId());
				const CSubUnit* ship = row->Resolve();
				const CIcon* icon = row->GetRowWindow() != nullptr ? row->GetRowWindow()->GetIcon(CString("ship_icon")) : nullptr;
				ASSERT_NE(icon, nullptr);
				EXPECT_EQ(icon->GetId(), CombatRows::ShipIconFrame(attacker, !ship->GetCombatTargetId().IsNull()));
				EXPECT_EQ(icon->GetPosition().first,
				          CombatRows::ShipIconX(attacker, ship->GetCurrentDistance(), 0, row->GetRowWindow()->GetSize().first,
				                                icon->GetGraphicSize().first));
			}
			EXPECT_EQ(rows, ships);
			EXPECT_FALSE(rows.empty());
		}
		EXPECT_EQ(retreat->IsDisabled(), combat->GetDuration() <= 3) << "round " << combat->GetDuration();
		PlayHour();
		Fixture().RunFrames(1);
	}
}

TEST(CombatViewRules, SoundsBarsStripsShipsAndModifierTexts)
{
	// The sound's number from any draw, the lowest included; the kinds' names.
	EXPECT_EQ(CCombatView::PickSoundNumber(INT_MIN, 6), 3);
	EXPECT_EQ(CCombatView::PickSoundNumber(-1, 3), 1);
	EXPECT_EQ(CCombatView::PickSoundNumber(7, 2), 2);
	EXPECT_STREQ(CCombatView::GetSoundStem(CCombat::NAVAL, false), "naval_combat_");
	EXPECT_STREQ(CCombatView::GetSoundStem(CCombat::LAND, true), "bomb_");
	EXPECT_EQ(CCombatView::GetSoundCount(CCombat::AIR, false), 2);
	EXPECT_EQ(CCombatView::GetSoundCount(CCombat::GROUND_BOMBING, true), 3);
	// Bars: a zero maximum is empty, a pool of 50 against 200 a quarter, a value above its
	// maximum full, large values without overflow.
	EXPECT_EQ(CombatRows::BarPercent(CFixedPoint(5), CFixedPoint()), 0);
	EXPECT_EQ(CombatRows::BarPercent(CFixedPoint(50), CFixedPoint(200)), 25);
	EXPECT_EQ(CombatRows::BarPercent(CFixedPoint(3), CFixedPoint(2)), 100);
	EXPECT_EQ(CombatRows::BarPercent(CFixedPoint(2000000), CFixedPoint(2000001)), 99);
	// The combat width strip.
	EXPECT_EQ(CombatRows::WidthStripFrame(CFixedPoint::FromRaw(1999)), 1);
	EXPECT_EQ(CombatRows::WidthStripFrame(CFixedPoint(2)), 2);
	EXPECT_EQ(CombatRows::WidthStripFrame(CFixedPoint(8)), 5);
	EXPECT_EQ(CombatRows::WidthStripFrame(CFixedPoint(12)), 5);
	// A ship at 20 km stands 100 pixels from where it stands at 0 km in a free width of 200,
	// at 60 km where it stands at 40; the frames of both sides.
	EXPECT_EQ(CombatRows::ShipIconX(true, CFixedPoint(0), 0, 232, 32) - CombatRows::ShipIconX(true, CFixedPoint(20), 0, 232, 32),
	          100);
	EXPECT_EQ(CombatRows::ShipIconX(false, CFixedPoint(20), 0, 232, 32) - CombatRows::ShipIconX(false, CFixedPoint(0), 0, 232, 32),
	          100);
	EXPECT_EQ(CombatRows::ShipIconX(false, CFixedPoint(60), 0, 232, 32), CombatRows::ShipIconX(false, CFixedPoint(40), 0, 232, 32));
	EXPECT_EQ(CombatRows::ShipIconX(true, CFixedPoint(0), 0, 232, 32), 232 - 32 + 19);
	EXPECT_EQ(CombatRows::ShipIconFrame(true, false), 1);
	EXPECT_EQ(CombatRows::ShipIconFrame(true, true), 2);
	EXPECT_EQ(CombatRows::ShipIconFrame(false, true), 1);
	EXPECT_EQ(CombatRows::ShipIconFrame(false, false), 2);
	// The modifier block: equal parts print one value, different parts both.
	const std::string same = CombatRows::ModifierBlock(CFixedPoint(1), CFixedPoint(1),
	                                                   {{BM_TERRAIN, CFixedPoint::FromRaw(100), CFixedPoint::FromRaw(100)}})
	                             .GetStdString();
	EXPECT_NE(same.find(": \xA7G+10.00\xA7W%\n"), std::string::npos) << same;
	const std::string both = CombatRows::ModifierBlock(CFixedPoint(1), CFixedPoint(1),
	                                                   {{BM_TERRAIN, CFixedPoint::FromRaw(100), CFixedPoint::FromRaw(-50)}})
	                             .GetStdString();
	EXPECT_NE(both.find("\xA7G+10.00\xA7W%/\xA7R-5.00\xA7W%\n"), std::string::npos) << both;
	EXPECT_NE(both.find(": \xA7Y" "100.00\xA7W%\n"), std::string::npos) << both;
	EXPECT_EQ(CCombatView::GetProvincePictureFile(11).GetStdString(), "gfx\\interface\\prov_pictures\\provimg_11.dds");
}

// The single unit panel of a division in battle ends with a row for the battle: its name,
// the attacker's share and both flags; its click opens the combat view from the next frame
// (the division leaving the selection first) and centres the map on the battle.
TEST_F(CombatView, ABattleRowOfTheUnitPanelShowsTheBattleAndItsClickOpensTheView)
{
	PlayUntilBattle();
	CCombat* combat = AlsaceCombat();
	ASSERT_NE(combat, nullptr);
	Fixture().SelectOnly({m_pAttacker});
	CSingleUnitPanel& panel = Screen().GetSingleUnitPanel();
	ASSERT_TRUE(panel.IsShown());
	ASSERT_FALSE(panel.GetList()->GetItems().IsEmpty());
	auto* row = dynamic_cast<CCombatEntry*>(panel.GetList()->GetItems().GetTailData());
	ASSERT_NE(row, nullptr) << "the battle's row comes last";
	EXPECT_EQ(row->FindCombat(), combat);
	const std::string battleOf = PlayerText::Localise("BATTLE_OF").GetStdString();
	EXPECT_EQ(row->GetRowWindow()->GetInstantTextBox(CString("desc"))->GetText().GetStdString(),
	          battleOf + " " + Province(ALSACE).GetSelectableName().GetStdString());
	EXPECT_EQ(row->GetRowWindow()->GetIcon(CString("progress"))->GetId(), CCombatView::GetProgressPercent(*combat) + 1);
	EXPECT_EQ(row->GetRowWindow()->GetIcon(CString("attacker_flag"))->GetId(), Country("GER").GetTag().GetIndex() + 1);
	EXPECT_EQ(row->GetRowWindow()->GetIcon(CString("defender_flag"))->GetId(), Country("FRA").GetTag().GetIndex() + 1);
	STooltip tooltip;
	row->GetTooltip(tooltip, nullptr);
	const std::string versus = "\n" + PlayerText::Localise("COMB_TT_VS").GetStdString() + "\n";
	EXPECT_NE(tooltip.header.GetStdString().find(versus), std::string::npos) << tooltip.header.GetStdString();

	// The click: the division leaves the selection and the battle takes its place next frame.
	row->Select();
	EXPECT_TRUE(Screen().IsSelected(m_pAttacker));
	Fixture().RunFrames(1);
	EXPECT_FALSE(Screen().IsSelected(m_pAttacker));
	EXPECT_TRUE(Screen().IsSelected(combat));
	ASSERT_NE(Screen().GetOpenCombatView(), nullptr);
	EXPECT_EQ(Screen().GetOpenCombatView()->GetCombat(), combat);

	// Once the battle is over the panel's next frame drops the row; a row kept past its
	// battle neither draws nor selects.
	CCombatEntry kept(&Screen(), m_pAttacker, combat);
	EXPECT_EQ(kept.FindCombat(), combat);
	Screen().GetOpenCombatView()->OnRetreatButton();
	Fixture().RunFrames(1);
	PlayHours(48, [&] { return !m_pAttacker->IsInCombat(); });
	ASSERT_FALSE(m_pAttacker->IsInCombat());
	Fixture().SelectOnly({m_pAttacker});
	for (CGuiListbox::CItem* item : Screen().GetSingleUnitPanel().GetList()->GetItems())
		EXPECT_EQ(dynamic_cast<CCombatEntry*>(item), nullptr);
	EXPECT_EQ(kept.FindCombat(), nullptr);
	const int selected = Screen().GetSelectionCount();
	kept.Select();
	Fixture().RunFrames(1);
	EXPECT_EQ(Screen().GetSelectionCount(), selected);
	EXPECT_TRUE(Screen().IsSelected(m_pAttacker));
}
