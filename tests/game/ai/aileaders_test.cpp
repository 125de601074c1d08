// The country AI's leader reviews, stances and pride of the fleet, on the sample game of
// data/: what the AI posts is recorded and then carried out as the session would.
#include "recordingidler.h"

#include "../../common/tempfolder.h"
#include "../gamestate/samplegame.h"

#include "ai/aiplanner.h"
#include "ai/kyvai.h"
#include "commands/leadercommands.h"
#include "commands/upgradecommands.h"
#include "country/country.h"
#include "files/keywords.h"
#include "gamestate/currentgamestate.h"
#include "gamestate/gamestart.h"
#include "ingame/kyvidler.h"
#include "net/command.h"
#include "technology/subunitdefinitions.h"
#include "units/leader.h"
#include "units/subunit.h"
#include "units/traits.h"
#include "units/unit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace
{
using AITest::CRecordingIdler;

class AILeaders : public ::testing::Test
{
protected:
	void SetUp() override
	{
		m_pGame = std::make_unique<SampleGame::CSampleGame>(SampleGame::CopyData(m_Folder));
		ASSERT_TRUE(m_pGame->IsLoaded());
		ASSERT_FALSE(StartNewGame(CString("GER"), SampleGame::MACHINE).IsNull());
		GetCurrentGameState()->SetIdler(&m_Screen);
	}
	void TearDown() override
	{
		for (CUnit* unit : m_Units)
		{
			if (CCountry* country = CCountryDataBase::GetInstance().GetCountry(unit->GetOwner().GetIndex()))
				country->RemoveUnit(unit);
			delete unit;
		}
		GetCurrentGameState()->SetIdler(nullptr);
		m_pGame.reset();
	}

	static CCountry& Country(const char* tag) { return *CCountryDataBase::GetInstance().FindTag(tag).GetCountry(); }

	// A unit of the level keyword with brigades of the types, standing nowhere; owned by
	// the test, and by the country when one is given.
	CUnit* MakeUnit(const char* level, const std::vector<const char*>& types, const char* owner = nullptr)
	{
		CUnit* unit = CUnit::CreateForKeyword(GetKeywordId(CString(level)));
		unit->AssignNewId();
		for (const char* key : types)
		{
			const CSubUnitDefinition* type = GetSubUnitDataBase().FindByKey(CString(key));
			EXPECT_NE(type, nullptr) << key;
			if (type == nullptr)
				continue;
			CSubUnit* subUnit = CSubUnit::CreateFor(*type).release();
			subUnit->SetDefinition(*type);
			unit->AddSubUnit(subUnit);
		}
		unit->RecalculateCombinedDefinition();
		if (owner != nullptr)
		{
			unit->SetOwner(Country(owner).GetTag());
			Country(owner).AddUnit(unit);
		}
		m_Units.push_back(unit);
		return unit;
	}
	// A leader of the type (0 land, 1 sea) and rank with the traits; with a country, one
	// of its active leaders (the country owns it), else owned by the test.
	CLeader* MakeLeader(int type, int rank, int maxSkill, const std::vector<const char*>& traits, const char* owner = nullptr)
	{
		// An id from the game's leader counter, as new leaders take.
		auto* leader = new CLeader();
		leader->AssignLeaderId();
		leader->SetType(type);
		leader->SetRank(rank);
		leader->SetMaxSkill(maxSkill);
		leader->SetSkill(1);
		for (const char* key : traits)
			leader->AddTrait(CTraitDataBase::GetInstance().GetTraitByName(CString(key)));
		if (owner != nullptr)
		{
			leader->SetCountry(Country(owner).GetTag());
			Country(owner).AddToAllLeaders(leader);
			Country(owner).AddLeader(leader, false);
		}
		else
			m_Leaders.emplace_back(leader);
		return leader;
	}

	CTempFolder m_Folder;
	std::unique_ptr<SampleGame::CSampleGame> m_pGame;
	CRecordingIdler m_Screen;
	std::vector<CUnit*> m_Units;
	std::vector<std::unique_ptr<CLeader>> m_Leaders;
};

TEST_F(AILeaders, LeaderScoresByTraitsAndMakeUp)
{
	CUnit* infantry = MakeUnit("division", {"infantry_brigade", "infantry_brigade"});
	CUnit* police = MakeUnit("division", {"police_brigade", "police_brigade"});
	CUnit* single = MakeUnit("division", {"infantry_brigade"});
	CUnit* mixed = MakeUnit("division", {"infantry_brigade", "armor_brigade"});
	CUnit* bare = MakeUnit("corps", {});
	const CLeader* offensive = MakeLeader(CLeader::TYPE_LAND, 1, 3, {"offensive_doctrine"});
	// Maximum skill 3 with one offence trait: 300 x 1.2; halved for a police army.
	EXPECT_FLOAT_EQ(CKyvAI::LeaderScore(offensive, *infantry), 360.0f);
	EXPECT_FLOAT_EQ(CKyvAI::LeaderScore(offensive, *police), 180.0f);
	// A division of one brigade may not have a leader; nor may a corps a rank-1 one.
	EXPECT_EQ(CKyvAI::LeaderScore(offensive, *single), 0.0f);
	EXPECT_EQ(CKyvAI::LeaderScore(offensive, *bare), 0.0f);
	EXPECT_EQ(CKyvAI::LeaderScore(nullptr, *infantry), 0.0f);
	EXPECT_EQ(CKyvAI::LeaderScore(GetNullLeader(), *infantry), 0.0f);
	// Any other effect counts 1.1; two traits multiply.
	const CLeader* engineer = MakeLeader(CLeader::TYPE_LAND, 1, 2, {"engineer", "ambusher"});
	EXPECT_FLOAT_EQ(CKyvAI::LeaderScore(engineer, *infantry), 200.0f * 1.1f * 1.2f);
	// Combined arms count only on a mixed force: infantry and armour average 0.6.
	const CLeader* combined = MakeLeader(CLeader::TYPE_LAND, 1, 2, {"combined_arms_expert"});
	EXPECT_FLOAT_EQ(CKyvAI::LeaderScore(combined, *mixed), 300.0f);
	EXPECT_FLOAT_EQ(CKyvAI::LeaderScore(combined, *infantry), 200.0f);
	// Out of supply counts while the unit lacks some of its supplies.
	const CLeader* trickster = MakeLeader(CLeader::TYPE_LAND, 1, 2, {"trickster"});
	EXPECT_FLOAT_EQ(CKyvAI::LeaderScore(trickster, *infantry), 200.0f);
	infantry->SetSuppliesRatio(CFixedPoint::FromRaw(999));
	EXPECT_FLOAT_EQ(CKyvAI::LeaderScore(trickster, *infantry), 300.0f);
	// The supply trait weighs the mean need per sub-unit; a corps of rank 2 without
	// sub-units keeps its score rather than dividing by no sub-units.
	const CLeader* logistics = MakeLeader(CLeader::TYPE_LAND, 2, 2, {"logistics_wizard"});
	const float score = CKyvAI::LeaderScore(logistics, *bare);
	EXPECT_FLOAT_EQ(score, 200.0f);
}

TEST_F(AILeaders, CombinedArmsBandIncludesItsEnds)
{
	const CLeader* combined = MakeLeader(CLeader::TYPE_LAND, 1, 2, {"combined_arms_expert"});
	CUnit* unit = MakeUnit("division", {"infantry_brigade", "infantry_brigade"});
	struct SCase
	{
		int softnessRaw;
		float score;
	};
	for (const SCase& c : {SCase{329, 200.0f}, SCase{330, 300.0f}, SCase{670, 300.0f}, SCase{671, 200.0f}})
	{
		unit->GetCombinedDefinition()->SetSoftness(CFixedPoint::FromRaw(c.softnessRaw));
		EXPECT_FLOAT_EQ(CKyvAI::LeaderScore(combined, *unit), c.score) << c.softnessRaw;
	}
}

TEST_F(AILeaders, ALeaderlessUnitTakesOnlyAClearlyBetterLeader)
{
	CKyvAI ai(Country("ITA").GetTag());
	CUnit* division = MakeUnit("division", {"infantry_brigade", "infantry_brigade"}, "ITA");
	// 300 first, then 330: the second is not 1.25 times the first, the first is kept.
	CLeader* first = MakeLeader(CLeader::TYPE_LAND, 1, 3, {}, "ITA");
	MakeLeader(CLeader::TYPE_LAND, 1, 3, {"engineer"}, "ITA");
	// A leader of another unit, or of the wrong rank, is never offered.
	CUnit* led = MakeUnit("division", {"infantry_brigade", "infantry_brigade"}, "ITA");
	CLeader* busy = MakeLeader(CLeader::TYPE_LAND, 1, 9, {}, "ITA");
	led->SetLeader(busy);
	MakeLeader(CLeader::TYPE_LAND, 2, 9, {}, "ITA");
	ai.AssignLeaders();
	EXPECT_TRUE(ai.AreLeadersAssigned());
	m_Screen.Flush();
	EXPECT_EQ(division->GetLeader(), first);
	EXPECT_FLOAT_EQ(division->GetAILeaderScore(), 0.0f);
	// The next review scores the leader in place and changes nothing.
	ai.AssignLeaders();
	EXPECT_FLOAT_EQ(division->GetAILeaderScore(), 300.0f);
	for (const std::string& keyword : m_Screen.Keywords())
		EXPECT_NE(keyword, "assign_leader");
}

TEST_F(AILeaders, AMuchBetterSecondCandidateReplacesTheFirst)
{
	CKyvAI ai(Country("ITA").GetTag());
	CUnit* division = MakeUnit("division", {"infantry_brigade", "infantry_brigade"}, "ITA");
	CUnit* second = MakeUnit("division", {"infantry_brigade", "infantry_brigade"}, "ITA");
	MakeLeader(CLeader::TYPE_LAND, 1, 3, {}, "ITA");
	CLeader* better = MakeLeader(CLeader::TYPE_LAND, 1, 4, {}, "ITA");
	// Two units in one review: the leader handed to the first is not offered again.
	ai.AssignLeaders();
	ASSERT_EQ(m_Screen.Posted().size(), 2u);
	m_Screen.Flush();
	EXPECT_EQ(division->GetLeader(), better);
	ASSERT_TRUE(second->HasLeader());
	EXPECT_NE(second->GetLeader(), better);
}

TEST_F(AILeaders, ALeaderlessCorpsGetsAFreeLeaderPromotedOnce)
{
	CKyvAI ai(Country("ITA").GetTag());
	CUnit* corps = MakeUnit("corps", {}, "ITA");
	CUnit* otherCorps = MakeUnit("corps", {}, "ITA");
	MakeUnit("division", {"infantry_brigade"}, "ITA");
	CLeader* general = MakeLeader(CLeader::TYPE_LAND, 1, 3, {}, "ITA");
	CLeader* admiral = MakeLeader(CLeader::TYPE_SEA, 1, 3, {}, "ITA");
	ai.PromoteLeaders();
	// One promotion for the two corps (the one leader goes once), none for the division.
	ASSERT_EQ(m_Screen.Keywords(), std::vector<std::string>{"promote_leader"});
	m_Screen.Flush();
	EXPECT_EQ(general->GetRank(), 2);
	EXPECT_EQ(admiral->GetRank(), 1);
	// Then the leader review puts him in command of the first corps.
	ai.AssignLeaders();
	m_Screen.Flush();
	EXPECT_EQ(corps->GetLeader(), general);
	EXPECT_FALSE(otherCorps->HasLeader());
}

TEST_F(AILeaders, PromotionRanksByCommandLevel)
{
	EXPECT_EQ(CKyvAI::GetRankBelowNeeded(CUnit::LEVEL_THEATRE), 3);
	EXPECT_EQ(CKyvAI::GetRankBelowNeeded(CUnit::LEVEL_ARMYGROUP), 3);
	EXPECT_EQ(CKyvAI::GetRankBelowNeeded(CUnit::LEVEL_ARMY), 2);
	EXPECT_EQ(CKyvAI::GetRankBelowNeeded(CUnit::LEVEL_CORPS), 1);
	for (int level : {CUnit::LEVEL_DIVISION, CUnit::LEVEL_NAVY, CUnit::LEVEL_AIR})
		EXPECT_EQ(CKyvAI::GetRankBelowNeeded(level), 0) << level;
}

TEST_F(AILeaders, LandStanceByCoverageAndPower)
{
	struct SCase
	{
		bool atWar;
		int ourRaw;
		int theirRaw;
		float coverage;
		bool outnumbered;
		int stance;
	};
	const SCase cases[] = {
		{false, 2000, 1000, 0.9f, false, 1},  // not at war: prepare
		{true, 2000, 1000, 0.9f, false, 3},   // 1.8: attack
		{true, 2000, 1000, 1.0f, false, 4},   // 2.0: blitz
		{true, 1000, 1000, 0.9f, false, 2},   // 0.9: defend
		{true, 500, 0, 0.1f, false, 3},       // no enemy power: ratio 10, 1.0
		{true, 500, 0, 0.2f, false, 4},
		{true, 2000, 1000, 1.0f, true, 2},    // two enemies, not the least threatened: 0.6
		{true, 4000, 1000, 1.0f, true, 3},    // 1.2
	};
	for (const SCase& c : cases)
		EXPECT_EQ(CKyvAI::ChooseLandStance(c.atWar, CFixedPoint::FromRaw(c.ourRaw), CFixedPoint::FromRaw(c.theirRaw),
		                                   c.coverage, c.outnumbered),
		          c.stance)
		    << c.ourRaw << "/" << c.theirRaw << " x " << c.coverage;
}

// A new headquarters' plan may already stand at the stance the country AI chooses for it:
// its planner is made ready all the same (stray units wait for every planner to be), and
// a ready planner whose stance stands is told nothing again.
TEST_F(AILeaders, AStanceThatStandsStillMakesANewPlannerReady)
{
	CKyvAI england(Country("ENG").GetTag());
	CKyvAI* ai = &england;
	CUnit* hq = MakeUnit("corps", {}, "ENG");
	CList<int> area;
	area.AddTail(Country("ENG").GetCapital());
	hq->GetPlan().SetOpsArea(area);
	hq->GetPlan().SetStance(1);  // prepare: the stance of a country at peace
	CAIPlanner* planner = ai->CreateAgentForUnit(hq);
	ASSERT_NE(planner, nullptr);
	ASSERT_FALSE(planner->IsAtWar());
	ASSERT_FALSE(planner->IsReady());
	m_Screen.Clear();

	ai->UpdatePlanAttributes(true);
	EXPECT_TRUE(planner->IsReady());

	m_Screen.Flush();
	ai->UpdatePlanAttributes(true);
	const std::vector<std::string> again = m_Screen.Keywords();
	EXPECT_EQ(std::find(again.begin(), again.end(), "set_plan_attributes_command"), again.end())
	    << "the stance stands, and the air and naval stances were set the first time";
	ai->RemoveAgent(planner);
}

TEST_F(AILeaders, TheBestShipBecomesThePrideOnce)
{
	CCountry& italy = Country("ITA");
	CKyvAI ai(italy.GetTag());
	// Italy's battle fleet of data/ holds a battleship that may be the pride; a carrier
	// fleet listed after it may be one too, but has the smaller hull.
	CUnit* carriers = MakeUnit("navy", {}, "ITA");
	const CSubUnitDefinition* carrier = GetSubUnitDataBase().FindByKey(CString("carrier"));
	ASSERT_NE(carrier, nullptr);
	CSubUnit* ship = CSubUnit::CreateFor(*carrier).release();
	ship->SetDefinition(*carrier);
	carriers->AddSubUnit(ship);
	const CSubUnitDefinition* battleship = GetSubUnitDataBase().FindByKey(CString("battleship"));
	ASSERT_NE(battleship, nullptr);
	ASSERT_LT(carrier->GetHull(), battleship->GetHull());
	ai.ChoosePrideOfFleet();
	ASSERT_EQ(m_Screen.Keywords(), std::vector<std::string>{"make_pride"});
	m_Screen.Flush();
	int prides = 0;
	const CSubUnit* pride = nullptr;
	for (const CUnit* unit : italy.GetUnits())
		for (const CSubUnit* subUnit : *unit)
			if (subUnit->IsPride())
			{
				++prides;
				pride = subUnit;
			}
	ASSERT_EQ(prides, 1);
	EXPECT_EQ(pride->GetDefinition().GetKey(), CString("battleship"));
	// Once the country has its pride, the next choice changes nothing.
	ai.ChoosePrideOfFleet();
	EXPECT_TRUE(m_Screen.Posted().empty());
}
}  // namespace
