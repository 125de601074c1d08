// The military planner's HQ position and the moves of its sub-HQs on the sample world with
// the war fixture laid over it (Italy at war with France; the II Corpo d'Armata and its
// two divisions stand in Piedmont, 19).

#include "../gamestate/samplegame.h"

#include "ai/kyvai.h"
#include "units/objective.h"
#include "units/unitplan.h"
#include "commands/plancommands.h"
#include "aimilitary/aiunit.h"
#include "country/country.h"
#include "defs/directorysettings.h"
#include "files/keywords.h"
#include "map/province.h"
#include "map/theatre.h"
#include "recordingidler.h"
#include "units/subunit.h"
#include "technology/subunitdefinitions.h"
#include "units/unit.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace
{
constexpr int PIEDMONT = 19;
constexpr int AI_UNIT_STRUCTURE_GAME_ROME = 21;

class CHQTestAIUnit : public CAIUnit
{
public:
	CHQTestAIUnit(const CCountryTag& tag, CKyvAI* ai) : CAIUnit(tag, ai) {}
	CList<CArmy*>& HQs() { return m_HQArmies; }
};

class AIUnitsStructureGame : public ::testing::Test
{
protected:
	void SetUp() override
	{
		CDirectorySettings::Create();
		const std::filesystem::path game = SampleGame::CopyData(m_Folder);
		std::filesystem::copy(std::filesystem::path(ZORV_FIXTURES) / "aiwar" / "history", game / "history",
		                      std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
		m_pGame = std::make_unique<SampleGame::CSampleGame>(game);
		ASSERT_TRUE(m_pGame->IsLoaded());
		ASSERT_FALSE(StartNewGame(CString("GER"), SampleGame::MACHINE).IsNull());
		m_pAI = std::make_unique<CKyvAI>(Italy().GetTag());
		m_pAI->SetComputerControlled(true);
		GetCurrentGameState()->SetIdler(&m_Idler);
		m_pPlanner = std::make_unique<CHQTestAIUnit>(Italy().GetTag(), m_pAI.get());
	}
	void TearDown() override
	{
		m_pPlanner.reset();
		GetCurrentGameState()->SetIdler(nullptr);
		m_pAI.reset();
		m_pGame.reset();
		CDirectorySettings::DestroyInstance();
	}

	static CCountry& Italy() { return *CCountryDataBase::GetInstance().FindTag("ITA").GetCountry(); }
	static CUnit* Find(const char* name)
	{
		for (CUnit* unit : Italy().GetUnits())
			if (unit != nullptr && unit->GetName() == CString(name))
				return unit;
		return nullptr;
	}

	CTempFolder m_Folder{"zorv-aiunitsstructure"};
	std::unique_ptr<SampleGame::CSampleGame> m_pGame;
	std::unique_ptr<CKyvAI> m_pAI;
	AITest::CRecordingIdler m_Idler;
	std::unique_ptr<CHQTestAIUnit> m_pPlanner;
};
}  // namespace

TEST_F(AIUnitsStructureGame, ASubHQMovesOnlyWhenItsDivisionsAreOutOfReachOrItIsAskedTo)
{
	CUnit* corps = Find("II Corpo d'Armata");
	ASSERT_NE(corps, nullptr);
	ASSERT_EQ(corps->GetLocation(), PIEDMONT);
	m_pPlanner->HQs().AddTail(corps->AsArmy());
	// The HQ's own regiment: a unit without sub-units goes nowhere.
	const CSubUnitDefinition* regiment = CSubUnitDataBase::GetInstance().FindByKey(CString("hq_brigade"));
	ASSERT_NE(regiment, nullptr);
	std::unique_ptr<CSubUnit> staff = CSubUnit::CreateFor(*regiment);
	staff->SetDefinition(*regiment);
	staff->AssignNewId();
	staff->SetStrength(staff->GetMaxStrength());
	corps->AddSubUnit(staff.release());
	corps->RecalculateCombinedDefinition();
	// Both divisions stand with it: covered, no enemy border, no request: it stays.
	EXPECT_FALSE(m_pPlanner->ProcessSubHQMovement());
	EXPECT_TRUE(m_Idler.Posted().empty());
	// Asked to reposition it goes to the best place near its divisions, which is not
	// where it stands (a candidate at mean distance 0 is never chosen).
	corps->SetNeedsRepositioning(true);
	EXPECT_TRUE(m_pPlanner->ProcessSubHQMovement());
	EXPECT_FALSE(m_Idler.Posted().empty());
	CProvince* target = m_pPlanner->CalcSubHQPosition(corps);
	ASSERT_NE(target, nullptr);
	EXPECT_NE(target->GetId(), PIEDMONT);
}

TEST_F(AIUnitsStructureGame, AnHQPositionCrowdedWithFifteenDivisionsIsNotChosen)
{
	CUnit* corps = Find("II Corpo d'Armata");
	ASSERT_NE(corps, nullptr);
	m_pPlanner->SetTheatreId(CProvince::FindById(AI_UNIT_STRUCTURE_GAME_ROME)->GetTheatre());
	ASSERT_NE(m_pPlanner->GetTopUnit(), nullptr);
	m_pPlanner->GetOpsAreaProvinces().AddTail(CProvince::FindById(PIEDMONT));
	CProvince* first = m_pPlanner->ChooseHQPosition(2);
	ASSERT_NE(first, nullptr);
	EXPECT_NE(first->GetId(), PIEDMONT) << "the operations area itself is a poor HQ place";
	// Fifteen Italian divisions in the chosen province: its value drops to 0 or below.
	for (int i = 0; i < 15; ++i)
	{
		CUnit* division = CUnit::CreateForKeyword(GetOrAddKeywordId("division"));
		division->AssignNewId();
		division->SetOwner(Italy().GetTag());
		Italy().AddUnit(division);
		division->SetLocation(first);
	}
	CProvince* second = m_pPlanner->ChooseHQPosition(2);
	ASSERT_NE(second, nullptr);
	EXPECT_NE(second, first);
}

TEST_F(AIUnitsStructureGame, AnAttackingPlanGetsAnAxisFromItsAreaToTheObjective)
{
	CUnit* corps = Find("II Corpo d'Armata");
	ASSERT_NE(corps, nullptr);
	ASSERT_TRUE(m_pPlanner->AttachUnit(corps));
	m_pPlanner->GetOpsAreaProvinces().RemoveAll();
	m_pPlanner->GetOpsAreaProvinces().AddTail(CProvince::FindById(PIEDMONT));
	CList<CObjective> objectives;
	objectives.AddTail(CObjective(AI_UNIT_STRUCTURE_GAME_ROME, 1, false, 0));
	corps->GetPlan().SetObjectives(objectives);
	corps->GetPlan().SetStance(CUnitPlan::STANCE_ATTACK);
	m_Idler.Clear();
	m_pPlanner->RecalcPlanAxis();
	const CSetPlanAxisCommand* axis = nullptr;
	for (const std::unique_ptr<CCommand>& command : m_Idler.Posted())
		if (const auto* posted = dynamic_cast<const CSetPlanAxisCommand*>(command.get()))
			axis = posted;
	ASSERT_NE(axis, nullptr);
	// The steps from Piedmont on, by way of Venice, up to Rome.
	ASSERT_GE(axis->GetPath().GetSize(), 1);
	EXPECT_EQ(axis->GetPath().GetTailData(), AI_UNIT_STRUCTURE_GAME_ROME);
	EXPECT_EQ(axis->GetPath().Find(PIEDMONT), nullptr);
	EXPECT_TRUE(axis->GetPath2().IsEmpty());
	// The same axis stored in the plan: nothing is posted again.
	corps->GetPlan().SetPath(axis->GetPath());
	m_Idler.Clear();
	m_pPlanner->RecalcPlanAxis();
	EXPECT_TRUE(m_Idler.Posted().empty());
}

// A toggled objective leaves the planner alone while the command runs (the command runs
// on every machine, the planner only on the host): the planner plans the operation again
// in its own next update, once.
TEST_F(AIUnitsStructureGame, AToggledObjectiveIsPlannedAgainInThePlannersOwnUpdate)
{
	CUnit* corps = Find("II Corpo d'Armata");
	ASSERT_NE(corps, nullptr);
	ASSERT_TRUE(m_pPlanner->AttachUnit(corps));
	// What an update rebuilds of itself in this hour.
	m_pPlanner->Process();
	const int settled = m_pPlanner->GetPlanningRebuilds();
	m_pPlanner->Process();
	const int ownRebuilds = m_pPlanner->GetPlanningRebuilds() - settled;

	CTogglePlanObjectiveCommand toggle(corps, AI_UNIT_STRUCTURE_GAME_ROME);
	ASSERT_TRUE(toggle.IsValid());
	const int before = m_pPlanner->GetPlanningRebuilds();
	toggle.Execute();
	EXPECT_EQ(m_pPlanner->GetPlanningRebuilds(), before) << "nothing of the planner runs in the command";
	EXPECT_TRUE(m_pPlanner->IsPlanRebuildRequested());
	m_pPlanner->Process();
	EXPECT_EQ(m_pPlanner->GetPlanningRebuilds() - before, ownRebuilds + 1);
	EXPECT_FALSE(m_pPlanner->IsPlanRebuildRequested());
}
