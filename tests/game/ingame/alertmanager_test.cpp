// The alert icons of the playing screen on the null device with the interface of data/:
// the icons the sample game's start raises for Germany, the gap-free row, a click that
// opens the alert's view, the tooltips, and the rules behind the lists (days left of a
// resource, the twenty listed units, the victory share).
#include "playingscreen.h"

#include "ai/aiagent.h"
#include "core/list.h"
#include "country/country.h"
#include "graphics/kyvgraphics.h"
#include "graphics/nullbackend.h"
#include "graphics/texturehandler.h"
#include "gamestate/currentgamestate.h"
#include "gui/button.h"
#include "gui/gui.h"
#include "gui/window.h"
#include "ingame/alertmanager.h"
#include "politics/faction.h"
#include "politics/ideology.h"
#include "politics/victoryconditionmanager.h"
#include "text/textdatabase.h"
#include "files/keywords.h"
#include "technology/subunitdefinitions.h"
#include "technology/technology.h"
#include "technology/technologydatabase.h"
#include "technology/technologystatus.h"
#include "units/subunit.h"
#include "units/objective.h"
#include "units/unit.h"
#include "units/unitplan.h"

#include "../../common/allocationcounter.h"
#include "../../common/tempfolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>

namespace
{
// The row's start and step in data/interface/alerts.gui.
constexpr int ROW_X = 310;
constexpr int ROW_Y = 96;
constexpr int ROW_STEP = 32;

class AlertManager : public ::testing::Test
{
protected:
	void SetUp() override
	{
		// The alerts' texts, "AND" and the countries' names, before the screen makes its
		// alert manager.
		std::string texts;
		for (const char* file : {"/localisation/alerts.csv", "/localisation/messages.csv", "/localisation/countries.csv",
		                         "/localisation/core.csv"})
		{
			std::ifstream csv(std::string(ZORV_DATA) + file, std::ios::binary);
			texts.append(std::istreambuf_iterator<char>(csv), std::istreambuf_iterator<char>());
		}
		CreateTextDatabase(CString(texts.c_str()), LANGUAGE_ENGLISH);
		m_pFixture = std::make_unique<PlayingScreen::CFixture>(m_Folder, PlayingScreen::LaunchWithoutAI(), true);
		ASSERT_TRUE(m_pFixture->Screen().IsStarted());
	}
	void TearDown() override
	{
		m_pFixture.reset();
		SetTextDatabase(new CTextDatabase());
	}

	PlayingScreen::CRecordingScreen& Screen() { return m_pFixture->Screen(); }
	CAlertManager& Alerts() { return *Screen().GetAlertManager(); }
	static TButton* IconOf(const CAlertManager& alerts, int index)
	{
		auto* window = dynamic_cast<TWindow*>(alerts.GetAlert(index).window);
		return window != nullptr ? window->GetButton(CString("alerticon")) : nullptr;
	}
	// A division of one infantry brigade, given to the country; null without the type.
	static CUnit* AddDivision(CCountry& country)
	{
		const CSubUnitDefinition* infantry = GetSubUnitDataBase().FindByKey(CString("infantry_brigade"));
		if (infantry == nullptr)
			return nullptr;
		CUnit* division = CUnit::CreateForKeyword(GetKeywordId(CString("division")));
		division->AssignNewId();
		CSubUnit* brigade = CSubUnit::CreateFor(*infantry).release();
		brigade->SetDefinition(*infantry);
		division->AddSubUnit(brigade);
		division->SetOwner(country.GetTag());
		country.AddUnit(division);
		return division;
	}

	CTempFolder m_Folder;
	std::unique_ptr<PlayingScreen::CFixture> m_pFixture;
};
}  // namespace

TEST_F(AlertManager, TheSampleStartRaisesItsAlertsInARowOnceAndKeepsThemWithoutASecondSound)
{
	int click = 0;
	PlayingScreen::CRecordingSound* sound = PlayingScreen::CRecordingSound::Install(click);
	int message = GetSoundIndex(CString("message"), false);
	if (message < 0)
	{
		message = 901;
		RegisterSoundName(CString("message"), message);
	}
	// The first frame evaluates: Germany is at war with the Soviet Union, gives its
	// production, reinforcement and upgrade sliders more than they need, and has units
	// short of supply.
	m_pFixture->RunFrames(1);
	EXPECT_EQ(Alerts().GetEvaluationCount(), 1);
	ASSERT_EQ(Alerts().GetShownAlerts(), (std::vector<int>{CAlertManager::ALERT_COUNTRY_AT_WAR,
	                                                      CAlertManager::ALERT_WASTED_IC, CAlertManager::ALERT_BAD_SUPPLY}));
	for (int place = 0; place < 3; ++place)
	{
		const CAlertManager::SAlert& alert = Alerts().GetAlert(Alerts().GetShownAlerts()[static_cast<size_t>(place)]);
		EXPECT_EQ(alert.window->GetPosition(), std::make_pair(static_cast<int16_t>(ROW_X + ROW_STEP * place), static_cast<int16_t>(ROW_Y)));
	}
	EXPECT_EQ(std::count(sound->plays.begin(), sound->plays.end(), message), 3);

	const STooltip war = Screen().GetTooltip(IconOf(Alerts(), CAlertManager::ALERT_COUNTRY_AT_WAR));
	EXPECT_EQ(war.header, CString("We are at war"));
	EXPECT_EQ(war.text, CString("We are at war with Soviet Union (@SOV)."));
	const STooltip wasted = Alerts().GetTooltip(IconOf(Alerts(), CAlertManager::ALERT_WASTED_IC));
	EXPECT_EQ(wasted.header, CString("Industry wasted"));
	EXPECT_NE(wasted.text.Find("wastes"), -1) << wasted.text;
	EXPECT_EQ(wasted.text.Find("$LIST$"), -1) << wasted.text;
	const STooltip supply = Alerts().GetTooltip(IconOf(Alerts(), CAlertManager::ALERT_BAD_SUPPLY));
	EXPECT_NE(supply.text.Find("11. Infanterie-Division"), -1) << supply.text;
	// A gadget of no icon has no alert tooltip.
	EXPECT_TRUE(Alerts().GetTooltip(nullptr).IsEmpty());

	// No new evaluation before three seconds have passed; the next keeps the icons where
	// they are and plays nothing.
	m_pFixture->RunFrames(50);
	EXPECT_EQ(Alerts().GetEvaluationCount(), 1);
	m_pFixture->RunFrames(20);
	EXPECT_EQ(Alerts().GetEvaluationCount(), 2);
	EXPECT_EQ(Alerts().GetShownAlerts().size(), 3u);
	EXPECT_EQ(std::count(sound->plays.begin(), sound->plays.end(), message), 3);
	SetSound(new CNullSound);
}

TEST_F(AlertManager, TheListAlertsReadAnEmptyListUntilTheirFirstShowing)
{
	// Before any evaluation: a text that takes a list reads it empty, never the missing
	// argument's "NO_TEXT_FOR_KEY LIST".
	for (int index = 0; index < CAlertManager::ALERT_COUNT; ++index)
		EXPECT_EQ(Alerts().GetAlert(index).text.text.Find("NO_TEXT_FOR_KEY"), -1) << CAlertManager::KEYS[index];
	EXPECT_EQ(Alerts().GetAlert(CAlertManager::ALERT_COUNTRY_AT_WAR).text.text, CString("We are at war with ."));
	EXPECT_EQ(Alerts().GetAlert(CAlertManager::ALERT_MOBILIZED_IN_PEACE).text.text,
	          CString("Our country is mobilised although we are at peace: the reserves cost us dearly."));
}

TEST_F(AlertManager, IconsCloseTheirGapAndTheNextOneOpensAtTheEndOfTheRow)
{
	CAlertManager& alerts = Alerts();
	alerts.ShowAlert(CAlertManager::ALERT_REVOLTRISK_IN_PROVINCES);
	alerts.ShowAlert(CAlertManager::ALERT_RESOURCE_PANIC);
	alerts.ShowAlert(CAlertManager::ALERT_FREE_TECH_SLOTS);
	EXPECT_EQ(alerts.GetAlert(CAlertManager::ALERT_FREE_TECH_SLOTS).x, ROW_X + 2 * ROW_STEP);
	alerts.HideAlert(CAlertManager::ALERT_REVOLTRISK_IN_PROVINCES);
	EXPECT_FALSE(alerts.IsShown(CAlertManager::ALERT_REVOLTRISK_IN_PROVINCES));
	EXPECT_EQ(alerts.GetAlert(CAlertManager::ALERT_RESOURCE_PANIC).x, ROW_X);
	EXPECT_EQ(alerts.GetAlert(CAlertManager::ALERT_FREE_TECH_SLOTS).x, ROW_X + ROW_STEP);
	EXPECT_EQ(alerts.GetAlert(CAlertManager::ALERT_FREE_TECH_SLOTS).window->GetPosition().first, ROW_X + ROW_STEP);
	alerts.ShowAlert(CAlertManager::ALERT_DEPLOYABLE_UNITS);
	EXPECT_EQ(alerts.GetAlert(CAlertManager::ALERT_DEPLOYABLE_UNITS).x, ROW_X + 2 * ROW_STEP);
	EXPECT_EQ(alerts.GetShownAlerts(), (std::vector<int>{CAlertManager::ALERT_RESOURCE_PANIC, CAlertManager::ALERT_FREE_TECH_SLOTS,
	                                                    CAlertManager::ALERT_DEPLOYABLE_UNITS}));
	// Showing an open alert again changes nothing.
	alerts.ShowAlert(CAlertManager::ALERT_DEPLOYABLE_UNITS);
	EXPECT_EQ(alerts.GetShownAlerts().size(), 3u);
	// A screen that closes every window takes the icons from the GUI: the next frame
	// forgets them, and the row closes up.
	CGuiObject* taken = alerts.GetAlert(CAlertManager::ALERT_RESOURCE_PANIC).window;
	CGui::Release(taken);
	m_pFixture->RunFrames(1);
	EXPECT_FALSE(alerts.IsShown(CAlertManager::ALERT_RESOURCE_PANIC));
	EXPECT_EQ(alerts.GetAlert(CAlertManager::ALERT_FREE_TECH_SLOTS).x, ROW_X);
}

TEST_F(AlertManager, AnAlertGoesWithItsConditionAndPeaceWithMobilisationRaisesItsOwn)
{
	m_pFixture->RunFrames(1);
	ASSERT_TRUE(Alerts().IsShown(CAlertManager::ALERT_COUNTRY_AT_WAR));
	CCountry* germany = GetCurrentGameState()->GetPlayerTag().GetCountry();
	ASSERT_NE(germany, nullptr);
	germany->SetAtWar(false);
	germany->SetMobilized(true);
	Alerts().Evaluate();
	EXPECT_FALSE(Alerts().IsShown(CAlertManager::ALERT_COUNTRY_AT_WAR));
	EXPECT_EQ(Alerts().GetAlert(CAlertManager::ALERT_WASTED_IC).x, ROW_X);
	ASSERT_TRUE(Alerts().IsShown(CAlertManager::ALERT_MOBILIZED_IN_PEACE));
	EXPECT_EQ(Alerts().GetShownAlerts().back(), CAlertManager::ALERT_MOBILIZED_IN_PEACE);
	// Every unit in supply: the supply alert goes.
	for (CUnit* unit : germany->GetUnits())
		unit->SetSuppliesRatio(CFixedPoint(1.0));
	Alerts().Evaluate();
	EXPECT_FALSE(Alerts().IsShown(CAlertManager::ALERT_BAD_SUPPLY));
}

TEST_F(AlertManager, TwentyFiveUnitsWithoutSupplyListTwentyLinesAndAMark)
{
	CCountry* germany = GetCurrentGameState()->GetPlayerTag().GetCountry();
	ASSERT_NE(germany, nullptr);
	for (CUnit* unit : germany->GetUnits())
		unit->SetSuppliesRatio(CFixedPoint(1.0));
	// Twenty-five divisions of one brigade each, out of supply.
	std::vector<CUnit*> divisions;
	for (int count = 0; count < 25; ++count)
	{
		CUnit* division = AddDivision(*germany);
		ASSERT_NE(division, nullptr);
		division->SetSuppliesRatio(CFixedPoint(0.5));
		divisions.push_back(division);
	}
	Alerts().Evaluate();
	ASSERT_TRUE(Alerts().IsShown(CAlertManager::ALERT_BAD_SUPPLY));
	const std::string text = Alerts().GetTooltip(IconOf(Alerts(), CAlertManager::ALERT_BAD_SUPPLY)).text.GetStdString();
	EXPECT_EQ(std::count(text.begin(), text.end(), '\xA3'), 20) << text;
	EXPECT_EQ(text.substr(text.size() - 5), "& ...") << text;
	// The rule on its own: lines 1 to 20, the mark, then nothing.
	CString list;
	for (int count = 0; count < 25; ++count)
		CAlertManager::AppendUnitLine(list, count, CString("unit\n"));
	std::string expected;
	for (int line = 0; line < 20; ++line)
		expected += "unit\n";
	EXPECT_EQ(list.GetStdString(), expected + "& ...");
	for (CUnit* division : divisions)
	{
		germany->RemoveUnit(division);
		delete division;
	}
}

TEST_F(AlertManager, AClickOnAnIconOpensTheViewOfItsAlert)
{
	// The screen with the map, so that the mouse is the player's.
	m_pFixture.reset();
	CTempFolder folder;
	m_pFixture = std::make_unique<PlayingScreen::CFixture>(folder, PlayingScreen::LaunchWithoutAI(), true, true);
	ASSERT_TRUE(Screen().IsStarted());
	m_pFixture->RunFrames(1);
	ASSERT_TRUE(Alerts().IsShown(CAlertManager::ALERT_COUNTRY_AT_WAR));
	ASSERT_FALSE(Screen().IsCountryViewVisible(0));
	// The war icon is the first of the row: its button's middle.
	m_pFixture->Click({ROW_X + 14, ROW_Y + 14});
	EXPECT_TRUE(Screen().IsCountryViewVisible(0));
	// With the view closed again, the wasted industry's icon opens the industry view.
	Screen().OpenView(CString("close_all"), CString(), CString(), 0);
	m_pFixture->RunFrames(1);
	ASSERT_FALSE(Screen().IsCountryViewVisible(0));
	m_pFixture->Click({ROW_X + ROW_STEP + 14, ROW_Y + 14});
	EXPECT_TRUE(Screen().IsCountryViewVisible(1));
	m_pFixture.reset();
}

TEST_F(AlertManager, ResearchMoreThanTwoYearsAheadIsListedWithItsYears)
{
	CCountry* germany = GetCurrentGameState()->GetPlayerTag().GetCountry();
	ASSERT_NE(germany, nullptr);
	const CTechnologyDataBase& technologies = CTechnologyDataBase::GetInstance();
	CTechnologyStatus& status = germany->GetTechnologyStatus();
	// 1936: a technology raised to the level before one due in 1939 or later, and one
	// whose next level is due by 1938.
	int ahead = -1;
	int near = -1;
	for (int index = 0; index < technologies.GetNumberOfTechnologies() && ahead < 0; ++index)
	{
		const CTechnology& technology = technologies.GetTechnologyByIndex(index);
		if (status.GetYear(technology, status.GetLevel(technology) + 1) <= 1938 && near < 0)
		{
			near = index;
			continue;
		}
		for (int level = 1; level < 6 && ahead < 0; ++level)
			if (status.GetYear(technology, level + 1) > 1938)
			{
				status.SetLevel(index, level);
				ahead = index;
			}
	}
	ASSERT_GE(ahead, 0);
	ASSERT_GE(near, 0);
	germany->AccessResearch().RemoveAll();
	germany->AccessResearch().AddTail(near);
	Alerts().Evaluate();
	EXPECT_FALSE(Alerts().IsShown(CAlertManager::ALERT_TECH_FAR_AHEAD));
	germany->AccessResearch().AddTail(ahead);
	Alerts().Evaluate();
	ASSERT_TRUE(Alerts().IsShown(CAlertManager::ALERT_TECH_FAR_AHEAD));
	const CTechnology& technology = technologies.GetTechnologyByIndex(ahead);
	const int years = status.GetYear(technology, status.GetLevel(technology) + 1) - 1936;
	const CString text = Alerts().GetTooltip(IconOf(Alerts(), CAlertManager::ALERT_TECH_FAR_AHEAD)).text;
	EXPECT_NE(text.Find(CString(" is ") + CString(std::to_string(years).c_str()) + " years ahead"), -1) << text;
	EXPECT_EQ(std::count(text.GetStdString().begin(), text.GetStdString().end(), '\n'), 1) << text;
}

TEST_F(AlertManager, AnotherFactionWithThreeQuartersOfItsConditionsRaisesTheVictoryAlert)
{
	CCurrentGameState* state = GetCurrentGameState();
	CVictoryConditionManager& victory = state->GetVictoryConditionManager();
	const CFaction* allies = CIdeologyDataBase::GetInstance().FindFactionByTag(CString("allies"));
	ASSERT_NE(allies, nullptr);
	const CVictoryConditionManager::ConditionList* conditions = victory.FindConditions(allies);
	ASSERT_NE(conditions, nullptr);
	const int total = static_cast<int>(conditions->size());
	ASSERT_GE(total, 2);
	// The fewest conditions that make 75 per cent.
	int needed = 0;
	while (needed * 100 / total < 75)
		++needed;
	for (int at = 0; at < total; ++at)
		(*conditions)[static_cast<size_t>(at)]->SetFulfilled(at < needed - 1);
	Alerts().Evaluate();
	EXPECT_FALSE(Alerts().IsShown(CAlertManager::ALERT_VICTORY_CONDITIONS));
	(*conditions)[static_cast<size_t>(needed - 1)]->SetFulfilled(true);
	Alerts().Evaluate();
	ASSERT_TRUE(Alerts().IsShown(CAlertManager::ALERT_VICTORY_CONDITIONS));
	const STooltip danger = Alerts().GetTooltip(IconOf(Alerts(), CAlertManager::ALERT_VICTORY_CONDITIONS));
	EXPECT_EQ(danger.header, CString("Victory in sight"));
	EXPECT_NE(danger.text.Find(CString(" fulfils ") + CString(std::to_string(needed).c_str()) + " of its"), -1)
	    << danger.text;
	// Germany's own faction near victory raises nothing.
	const CFaction* axis = GetCurrentGameState()->GetPlayerTag().GetCountry()->GetFaction();
	if (const CVictoryConditionManager::ConditionList* own = axis != nullptr ? victory.FindConditions(axis) : nullptr)
	{
		for (CVictoryCondition* condition : *conditions)
			condition->SetFulfilled(false);
		for (CVictoryCondition* condition : *own)
			condition->SetFulfilled(true);
		Alerts().Evaluate();
		EXPECT_FALSE(Alerts().IsShown(CAlertManager::ALERT_VICTORY_CONDITIONS));
	}
}

// Each icon's button shows its alert's own picture, "GFX_" + the key, drawn from that
// picture's texture on the null back end; no letter is written over it.
TEST_F(AlertManager, EachIconShowsItsAlertsPictureOnTheDrawLog)
{
	m_pFixture->RunFrames(1);
	ASSERT_TRUE(Alerts().IsShown(CAlertManager::ALERT_COUNTRY_AT_WAR));
	auto* icon = dynamic_cast<CDrawnButton*>(IconOf(Alerts(), CAlertManager::ALERT_COUNTRY_AT_WAR));
	ASSERT_NE(icon, nullptr);
	EXPECT_EQ(icon->GetSpriteTypeName(), CString("GFX_alert_country_at_war"));
	EXPECT_EQ(CAlertManager::GetSpriteName(CAlertManager::ALERT_WASTED_IC), CString("GFX_alert_wasted_ic"));
	CTexture* war = m_pFixture->Graphics()->GetTextureHandler().FindTexture(CString("gfx/interface/alert_country_at_war.tga"));
	CTexture* wasted = m_pFixture->Graphics()->GetTextureHandler().FindTexture(CString("gfx/interface/alert_wasted_ic.tga"));
	ASSERT_NE(war, nullptr);
	ASSERT_NE(wasted, nullptr);
	CTexture* unused = m_pFixture->Graphics()->GetTextureHandler().FindTexture(CString("gfx/interface/alert_possible_law.tga"));
	CNullBackend& backend = m_pFixture->Backend();
	backend.EnableDrawLog(true);
	backend.ClearDrawLog();
	m_pFixture->RunFrames(1);
	// A sprite hands its picture to its effect.
	const auto drawnWith = [&backend](const CTexture* texture) {
		const std::vector<SNullDraw>& draws = backend.GetDrawLog();
		return texture != nullptr && std::any_of(draws.begin(), draws.end(), [texture](const SNullDraw& draw) {
			       return std::any_of(draw.effectTextures.begin(), draw.effectTextures.end(),
			                          [texture](const auto& parameter) { return parameter.second == texture; });
		       });
	};
	EXPECT_TRUE(drawnWith(war));
	EXPECT_TRUE(drawnWith(wasted));
	// An alert that is not raised draws nothing of its picture.
	EXPECT_FALSE(drawnWith(unused));
	backend.EnableDrawLog(false);
}

// The lack-of-troops alert lists the top unit of each planned chain of command whose
// plan's own power falls short of the enemy's times the stance's need (1, attack 2,
// blitz 3), and goes when none does.
TEST_F(AlertManager, APlanShortOfPowerRaisesTheLackOfTroopsAlertAndEnoughPowerClearsIt)
{
	CCountry* germany = GetCurrentGameState()->GetPlayerTag().GetCountry();
	ASSERT_NE(germany, nullptr);
	Alerts().Evaluate();
	ASSERT_FALSE(Alerts().IsShown(CAlertManager::ALERT_LACK_OF_TROOPS)) << "the sample's units have no plans";
	const CSubUnitDefinition* infantry = GetSubUnitDataBase().FindByKey(CString("infantry_brigade"));
	ASSERT_NE(infantry, nullptr);
	// A corps over a division of one brigade, planned to take Berlin.
	CUnit* corps = CUnit::CreateForKeyword(GetKeywordId(CString("corps")));
	CUnit* division = CUnit::CreateForKeyword(GetKeywordId(CString("division")));
	ASSERT_NE(corps, nullptr);
	ASSERT_NE(division, nullptr);
	for (CUnit* unit : {corps, division})
	{
		unit->AssignNewId();
		unit->SetOwner(germany->GetTag());
		germany->AddUnit(unit);
	}
	CSubUnit* brigade = CSubUnit::CreateFor(*infantry).release();
	brigade->SetDefinition(*infantry);
	division->AddSubUnit(brigade);
	division->SetName(CString("Probe-Division"));
	division->SetParent(corps);
	const CProvince* berlin = germany->GetActingCapitalLocation();
	ASSERT_NE(berlin, nullptr);
	CList<CObjective> objectives;
	objectives.AddTail(CObjective(berlin->GetId(), 400, true, 0));
	CAIAgent divisionAgent(germany->GetTag());
	CAIAgent corpsAgent(germany->GetTag());

	struct SCase
	{
		const char* what;
		bool agent;        // the division holds an agent
		bool parentAgent;  // the corps above it holds one
		bool objective;
		int stance;
		double ours;
		double theirs;
		bool raised;
	};
	const SCase cases[] = {
	    {"no agent", false, false, true, CUnitPlan::STANCE_DEFEND, 5.0, 6.0, false},
	    {"defending, 5 against 6", true, false, true, CUnitPlan::STANCE_DEFEND, 5.0, 6.0, true},
	    {"defending, 6 against 6", true, false, true, CUnitPlan::STANCE_DEFEND, 6.0, 6.0, false},
	    {"attacking, 10 against twice 6", true, false, true, CUnitPlan::STANCE_ATTACK, 10.0, 6.0, true},
	    {"attacking, 12 against twice 6", true, false, true, CUnitPlan::STANCE_ATTACK, 12.0, 6.0, false},
	    {"blitz, 15 against three times 6", true, false, true, CUnitPlan::STANCE_BLITZ, 15.0, 6.0, true},
	    {"blitz, 18 against three times 6", true, false, true, CUnitPlan::STANCE_BLITZ, 18.0, 6.0, false},
	    {"withdrawing counts once, 5 against 6", true, false, true, CUnitPlan::STANCE_WITHDRAW, 5.0, 6.0, true},
	    {"no objective", true, false, false, CUnitPlan::STANCE_DEFEND, 1.0, 6.0, false},
	    {"the corps above holds the chain's agent", true, true, true, CUnitPlan::STANCE_DEFEND, 1.0, 6.0, false},
	};
	for (const SCase& test : cases)
	{
		division->SetAIAgent(test.agent ? &divisionAgent : nullptr);
		corps->SetAIAgent(test.parentAgent ? &corpsAgent : nullptr);
		CUnitPlan& plan = division->GetPlan();
		plan.SetActive(true);
		plan.SetObjectives(test.objective ? objectives : CList<CObjective>());
		plan.SetStance(test.stance);
		plan.SetOurPower(CFixedPoint(test.ours));
		plan.SetTheirPower(CFixedPoint(test.theirs));
		EXPECT_EQ(CAlertManager::LacksTroops(*division), test.raised) << test.what;
		Alerts().Evaluate();
		ASSERT_EQ(Alerts().IsShown(CAlertManager::ALERT_LACK_OF_TROOPS), test.raised) << test.what;
		if (!test.raised)
			continue;
		// The unit's line: its sub-unit type's icon, its name and its objective.
		const STooltip tooltip = Alerts().GetTooltip(IconOf(Alerts(), CAlertManager::ALERT_LACK_OF_TROOPS));
		const CString line = CString("\xA3infantry_brigade Probe-Division=> ") + division->GetPlanObjectiveText() + "\n";
		EXPECT_NE(tooltip.text.Find(line), -1) << test.what << ": " << tooltip.text;
		EXPECT_EQ(tooltip.text.Find("$LIST$"), -1) << tooltip.text;
	}
	division->SetAIAgent(nullptr);
	corps->SetAIAgent(nullptr);
	for (CUnit* unit : {division, corps})
		germany->RemoveUnit(unit);
	division->SetParent(nullptr);
	delete division;
	delete corps;
}

// An open icon's list is made again only when what it shows changes: the same situation
// evaluated again keeps every text and allocates nothing; a new unit short of supply, a
// renamed one, one that moved and a changed value of a list (a technology's years ahead)
// each show at the next evaluation.
TEST_F(AlertManager, AListChangesWithWhatItShowsAndTheSameSituationAllocatesNothing)
{
	CCountry* germany = GetCurrentGameState()->GetPlayerTag().GetCountry();
	ASSERT_NE(germany, nullptr);
	m_pFixture->RunFrames(1);
	ASSERT_TRUE(Alerts().IsShown(CAlertManager::ALERT_BAD_SUPPLY));
	ASSERT_TRUE(Alerts().IsShown(CAlertManager::ALERT_WASTED_IC));
	const auto text = [this](int index) { return Alerts().GetAlert(index).text.text; };

	// Every unit in supply but the first division.
	CUnit* first = nullptr;
	for (CUnit* unit : germany->GetUnits())
	{
		const bool listed = first == nullptr && unit->GetSubUnitCount() > 0 && !unit->IsNavy();
		unit->SetSuppliesRatio(CFixedPoint(listed ? 0.5 : 1.0));
		if (listed)
			first = unit;
	}
	ASSERT_NE(first, nullptr);
	Alerts().Evaluate();
	const CString oneUnit = text(CAlertManager::ALERT_BAD_SUPPLY);
	EXPECT_NE(oneUnit.Find(first->GetName()), -1) << oneUnit;
	EXPECT_EQ(std::count(oneUnit.GetStdString().begin(), oneUnit.GetStdString().end(), '\xA3'), 1) << oneUnit;

	// The same situation: the same texts, made without an allocation.
	std::vector<CString> before;
	for (int index = 0; index < CAlertManager::ALERT_COUNT; ++index)
		before.push_back(text(index));
	const uint64_t allocations = GetThreadAllocationCount();
	Alerts().Evaluate();
	Alerts().Evaluate();
	// Without the pool of list nodes (the sanitizer builds) the conditions' lists
	// allocate their nodes.
	if (CListNodePool<sizeof(CListNode<CUnit*>)>::ENABLED)
	{
		EXPECT_EQ(GetThreadAllocationCount() - allocations, 0u);
	}
	for (int index = 0; index < CAlertManager::ALERT_COUNT; ++index)
		EXPECT_EQ(text(index), before[static_cast<size_t>(index)]) << CAlertManager::KEYS[index];

	// One new unit short of supply, with a name longer than a short string holds.
	CUnit* division = AddDivision(*germany);
	ASSERT_NE(division, nullptr);
	division->SetName(CString("Erste Probe-Division der Alarme"));
	division->SetLocation(first->GetLocationProvince());
	division->SetSuppliesRatio(CFixedPoint(0.25));
	Alerts().Evaluate();
	const CString twoUnits = text(CAlertManager::ALERT_BAD_SUPPLY);
	EXPECT_NE(twoUnits.Find("Erste Probe-Division der Alarme ("), -1) << twoUnits;
	EXPECT_EQ(std::count(twoUnits.GetStdString().begin(), twoUnits.GetStdString().end(), '\xA3'), 2) << twoUnits;

	// Renamed: one character more.
	division->SetName(CString("Erste Probe-Division der Alarme2"));
	Alerts().Evaluate();
	EXPECT_NE(text(CAlertManager::ALERT_BAD_SUPPLY).Find("Alarme2 ("), -1) << text(CAlertManager::ALERT_BAD_SUPPLY);

	// Moved to another province: the line names the new one.
	const CProvince* from = division->GetLocationProvince();
	ASSERT_NE(from, nullptr);
	CProvince* to = nullptr;
	for (const CUnit* unit : germany->GetUnits())
		if (unit->GetLocationProvince() != nullptr && unit->GetLocationProvince() != from &&
		    unit->GetLocationProvince()->GetTemplate() != nullptr &&
		    unit->GetLocationProvince()->GetTemplate()->GetName() != from->GetTemplate()->GetName())
			to = unit->GetLocationProvince();
	ASSERT_NE(to, nullptr);
	division->SetLocation(to);
	Alerts().Evaluate();
	const CString moved = text(CAlertManager::ALERT_BAD_SUPPLY);
	EXPECT_NE(moved.Find(CString("Alarme2 (") + to->GetTemplate()->GetName() + ")"), -1) << moved;

	// A changed value: research three years ahead, then four.
	const CTechnologyDataBase& technologies = CTechnologyDataBase::GetInstance();
	CTechnologyStatus& status = germany->GetTechnologyStatus();
	int ahead = -1;
	int level = 0;
	for (int index = 0; index < technologies.GetNumberOfTechnologies() && ahead < 0; ++index)
	{
		const CTechnology& technology = technologies.GetTechnologyByIndex(index);
		for (level = 0; level < 6 && ahead < 0; ++level)
			if (status.GetYear(technology, level + 1) > 1938 &&
			    status.GetYear(technology, level + 2) > status.GetYear(technology, level + 1))
				ahead = index;
	}
	ASSERT_GE(ahead, 0);
	--level;
	status.SetLevel(ahead, level);
	germany->AccessResearch().RemoveAll();
	germany->AccessResearch().AddTail(ahead);
	Alerts().Evaluate();
	ASSERT_TRUE(Alerts().IsShown(CAlertManager::ALERT_TECH_FAR_AHEAD));
	const CTechnology& technology = technologies.GetTechnologyByIndex(ahead);
	const auto yearsText = [&status, &technology] {
		return CString(" is ") + CString(std::to_string(status.GetYear(technology, status.GetLevel(technology) + 1) - 1936).c_str()) +
		       " years ahead";
	};
	const CString nearer = yearsText();
	EXPECT_NE(text(CAlertManager::ALERT_TECH_FAR_AHEAD).Find(nearer), -1) << text(CAlertManager::ALERT_TECH_FAR_AHEAD);
	status.SetLevel(ahead, level + 1);
	Alerts().Evaluate();
	const CString further = yearsText();
	ASSERT_NE(further, nearer);
	EXPECT_NE(text(CAlertManager::ALERT_TECH_FAR_AHEAD).Find(further), -1) << text(CAlertManager::ALERT_TECH_FAR_AHEAD);

	// Cleared and raised again: its list shows once more, one line, and the lists the same
	// text object made for the other alerts stay as they were.
	const CString supply = text(CAlertManager::ALERT_BAD_SUPPLY);
	const CString wasted = text(CAlertManager::ALERT_WASTED_IC);
	germany->AccessResearch().RemoveAll();
	Alerts().Evaluate();
	EXPECT_FALSE(Alerts().IsShown(CAlertManager::ALERT_TECH_FAR_AHEAD));
	germany->AccessResearch().AddTail(ahead);
	Alerts().Evaluate();
	ASSERT_TRUE(Alerts().IsShown(CAlertManager::ALERT_TECH_FAR_AHEAD));
	const CString again = text(CAlertManager::ALERT_TECH_FAR_AHEAD);
	EXPECT_NE(again.Find(further), -1) << again;
	EXPECT_EQ(std::count(again.GetStdString().begin(), again.GetStdString().end(), '\n'), 1) << again;
	EXPECT_EQ(text(CAlertManager::ALERT_BAD_SUPPLY), supply);
	EXPECT_EQ(text(CAlertManager::ALERT_WASTED_IC), wasted);

	germany->RemoveUnit(division);
	delete division;
}

TEST(AlertRules, DaysLeftOfAResourceAndTheVictoryShare)
{
	struct SCase
	{
		double pool;
		double balance;
		int shown;
	};
	const SCase cases[] = {
	    {30.0, -1.0, 31},   // 30.0 days left: listed with 31
	    {30.001, -1.0, 0},  // 30.001 days: not listed
	    {0.0, -1.0, 1},     // an empty pool with a negative balance
	    {12.5, -0.5, 26},   // 25 days
	    {10.0, 0.0, 0},     // no loss
	    {10.0, 2.0, 0},     // a gain
	};
	for (const SCase& entry : cases)
		EXPECT_EQ(CAlertManager::GetDaysLeftShown(CFixedPoint(entry.pool), CFixedPoint(entry.balance)), entry.shown)
		    << entry.pool << " " << entry.balance;

	EXPECT_TRUE(CAlertManager::IsNearVictory(3, 4));   // 75 per cent
	EXPECT_FALSE(CAlertManager::IsNearVictory(2, 3));  // 66 per cent
	EXPECT_TRUE(CAlertManager::IsNearVictory(4, 4));
	EXPECT_FALSE(CAlertManager::IsNearVictory(0, 0));  // a faction without conditions
}
