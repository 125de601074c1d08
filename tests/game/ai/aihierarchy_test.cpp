// The country AI's agents and the upkeep of the unit hierarchy, on the sample game of
// data/: theatres of the strategy made by hand, what the AI posts recorded and then
// carried out as the session would.
#include "recordingidler.h"

#include "../../common/tempfolder.h"
#include "../gamestate/samplegame.h"

#include "ai/aiagent.h"
#include "ai/aistrategy.h"
#include "ai/kyvai.h"
#include "aimilitary/aiunit.h"
#include "country/country.h"
#include "files/keywords.h"
#include "gamestate/currentgamestate.h"
#include "gamestate/gamestart.h"
#include "ingame/kyvidler.h"
#include "map/province.h"
#include "map/theatre.h"
#include "net/command.h"
#include "technology/subunitdefinitions.h"
#include "units/subunit.h"
#include "units/unit.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <memory>
#include <string>
#include <vector>

namespace
{
using AITest::CRecordingIdler;

class AIHierarchy : public ::testing::Test
{
protected:
	void SetUp() override
	{
		m_pGame = std::make_unique<SampleGame::CSampleGame>(SampleGame::CopyData(m_Folder));
		ASSERT_TRUE(m_pGame->IsLoaded());
		ASSERT_FALSE(StartNewGame(CString("GER"), SampleGame::MACHINE).IsNull());
		GetCurrentGameState()->SetIdler(&m_Screen);
		Strategy().GetTheatres().RemoveAndDeleteAll();
	}
	void TearDown() override
	{
		m_pAI.reset();
		Strategy().GetTheatres().RemoveAndDeleteAll();
		for (CUnit* unit : m_Units)
		{
			if (CCountry* country = CCountryDataBase::GetInstance().GetCountry(unit->GetOwner().GetIndex()))
				country->RemoveUnit(unit);
			delete unit;
		}
		GetCurrentGameState()->SetIdler(nullptr);
		m_pGame.reset();
	}

	static CCountry& Italy() { return *CCountryDataBase::GetInstance().FindTag("ITA").GetCountry(); }
	static CAIStrategy& Strategy() { return Italy().GetAIStrategy(); }
	CKyvAI& AI()
	{
		if (m_pAI == nullptr)
			m_pAI = std::make_unique<CKyvAI>(Italy().GetTag());
		return *m_pAI;
	}

	// An Italian unit of the level keyword standing in the province, with brigades (or
	// ships, or wings) of the types; owned by the test.
	CUnit* MakeUnit(const char* level, int province, const std::vector<const char*>& types = {})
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
		unit->SetOwner(Italy().GetTag());
		unit->SetLocation(CProvince::FindById(province));
		Italy().AddUnit(unit);
		m_Units.push_back(unit);
		return unit;
	}
	// A theatre of the Italian strategy over the provinces, commanded from the unit.
	CTheatre* MakeTheatre(const std::vector<int>& provinces, const CUnit* headquarters)
	{
		auto* theatre = new CTheatre(Italy().GetTag());
		theatre->AssignNewId();
		for (int id : provinces)
			theatre->AddProvince(CProvince::FindById(id));
		if (headquarters != nullptr)
			theatre->SetUnitId(headquarters->GetId());
		Strategy().GetTheatres().AddTail(theatre);
		return theatre;
	}
	std::vector<CAIUnit*> Agents()
	{
		std::vector<CAIUnit*> agents;
		for (CAIAgent* agent : AI().GetTopAgents())
			if (agent->IsAIUnit())
				agents.push_back(static_cast<CAIUnit*>(agent));
		return agents;
	}

	CTempFolder m_Folder;
	std::unique_ptr<SampleGame::CSampleGame> m_pGame;
	CRecordingIdler m_Screen;
	std::unique_ptr<CKyvAI> m_pAI;
	std::vector<CUnit*> m_Units;
};

TEST_F(AIHierarchy, EveryTheatreGetsOneAgentInListOrder)
{
	CUnit* rome = MakeUnit("theatre", 21);
	const CTheatre* first = MakeTheatre({21, 22}, rome);
	const CTheatre* second = MakeTheatre({19}, nullptr);
	const CTheatre* third = MakeTheatre({20}, nullptr);
	AI().EnsureTheatreAgents();
	// Binding the headquarters switches its plan on.
	const std::vector<std::string> bound = m_Screen.Keywords();
	EXPECT_NE(std::find(bound.begin(), bound.end(), "activate_unit_plan_command"), bound.end());
	m_Screen.Clear();
	const std::vector<CAIUnit*> agents = Agents();
	ASSERT_EQ(agents.size(), 3u);
	EXPECT_EQ(CKyvAI::GetRootTheatre(agents[0]), first);
	EXPECT_EQ(CKyvAI::GetRootTheatre(agents[1]), second);
	EXPECT_EQ(CKyvAI::GetRootTheatre(agents[2]), third);
	// The first theatre's headquarters is its agent's, and the unit knows its agent.
	EXPECT_EQ(agents[0]->GetUnit(), rome);
	EXPECT_EQ(rome->GetAIAgent(), agents[0]);
	EXPECT_TRUE(agents[0]->IsActive());
	EXPECT_EQ(agents[1]->GetUnit(), nullptr);
	// A second run adds none; nothing is posted.
	AI().EnsureTheatreAgents();
	EXPECT_EQ(Agents().size(), 3u);
	EXPECT_TRUE(m_Screen.Keywords().empty());
}

TEST_F(AIHierarchy, ADroppedTheatreLosesItsAgentAndGetsNoNewOne)
{
	CTheatre* kept = MakeTheatre({21}, nullptr);
	CTheatre* dropped = MakeTheatre({19}, nullptr);
	AI().EnsureTheatreAgents();
	ASSERT_EQ(Agents().size(), 2u);
	// Kept: its agent starts afresh.
	AI().SyncTheatreAgent(kept, false);
	EXPECT_TRUE(Agents()[0]->NeedsReinitialise());
	EXPECT_EQ(Agents().size(), 2u);
	// Dropped: its agent goes.
	AI().SyncTheatreAgent(dropped, true);
	ASSERT_EQ(Agents().size(), 1u);
	EXPECT_EQ(CKyvAI::GetRootTheatre(Agents()[0]), kept);
	// Dropped again, with no agent left for it: nothing is made for a theatre on its way
	// out, while a theatre that is added gets its agent.
	AI().SyncTheatreAgent(dropped, true);
	EXPECT_EQ(Agents().size(), 1u);
	CTheatre* added = MakeTheatre({20}, nullptr);
	AI().SyncTheatreAgent(added, false);
	ASSERT_EQ(Agents().size(), 2u);
	EXPECT_EQ(CKyvAI::GetRootTheatre(Agents()[1]), added);
	EXPECT_TRUE(Agents()[1]->NeedsReinitialise());
}

TEST_F(AIHierarchy, AStrayTheatreHeadquartersIsDisbandedAndStopsTheHour)
{
	CUnit* stray = MakeUnit("theatre", 21);
	CUnit* division = MakeUnit("division", 21, {"infantry_brigade", "infantry_brigade"});
	division->AttachTo(stray);
	AI().CreateAgentForUnit(stray);
	ASSERT_EQ(Agents().size(), 1u);
	m_Screen.Clear();
	// No theatre names it: its agent goes, it is disbanded, and with a unit below it the
	// hour's update stops.
	EXPECT_TRUE(AI().DisbandStrayTheatreHQs());
	EXPECT_TRUE(Agents().empty());
	EXPECT_EQ(stray->GetAIAgent(), nullptr);
	// (The headquarters the game start made for Italy's theatres, gone with them, are
	// stray too.)
	// The agent let its headquarters go: its plan is switched off once.
	std::vector<std::string> first = m_Screen.Keywords();
	EXPECT_EQ(std::count(first.begin(), first.end(), "activate_unit_plan_command"), 1);
	first.erase(std::remove(first.begin(), first.end(), "activate_unit_plan_command"), first.end());
	ASSERT_FALSE(first.empty());
	for (const std::string& keyword : first)
		EXPECT_EQ(keyword, "disband_unit");
	m_Screen.Clear();
	// A theatre headquarters with a theatre stays.
	CUnit* commanded = MakeUnit("theatre", 19);
	MakeTheatre({19}, commanded);
	division->DetachFromParent();
	EXPECT_FALSE(AI().DisbandStrayTheatreHQs());
	EXPECT_EQ(m_Screen.Keywords(), first);
	// A division raised to a theatre headquarters that no theatre names is found at the
	// next look, though the list holds the same units as at the last one.
	auto disbands = [this] {
		const std::vector<std::string> keywords = m_Screen.Keywords();
		return std::count(keywords.begin(), keywords.end(), "disband_unit");
	};
	for (CUnit* unit : Italy().GetUnits())
		if (unit != nullptr && unit->GetCommandLevel() == CUnit::LEVEL_THEATRE)
			MakeTheatre({19}, unit);
	m_Screen.Clear();
	EXPECT_FALSE(AI().DisbandStrayTheatreHQs());
	EXPECT_EQ(disbands(), 0);
	division->SetCommandLevel(CUnit::LEVEL_THEATRE);
	AI().DisbandStrayTheatreHQs();
	EXPECT_EQ(disbands(), 1);
}

TEST_F(AIHierarchy, StrayUnitsJoinTheTheatreWhereTheyStand)
{
	CUnit* headquarters = MakeUnit("theatre", 21);
	CTheatre* theatre = MakeTheatre({21, 22}, headquarters);
	CProvince::FindById(21)->SetTheatre(theatre->GetId());
	CUnit* division = MakeUnit("division", 21, {"infantry_brigade", "infantry_brigade"});
	// Outside every theatre: the nearest headquarters, however far.
	CUnit* far = MakeUnit("division", 14, {"infantry_brigade", "infantry_brigade"});
	AI().EnsureTheatreAgents();
	m_Screen.Clear();  // the binding's plan commands
	// Not before the military AI is ready.
	EXPECT_FALSE(AI().AttachStrayUnits());
	EXPECT_TRUE(m_Screen.Keywords().empty());
	for (CAIUnit* agent : Agents())
		agent->SetReady(true);
	// A unit of another owner still in the list is passed over, and the list is kept.
	CUnit* foreign = MakeUnit("division", 21, {"infantry_brigade", "infantry_brigade"});
	foreign->SetOwner(CCountryDataBase::GetInstance().FindTag("FRA"));
	const int listed = Italy().GetUnits().GetSize();
	EXPECT_FALSE(AI().AttachStrayUnits());
	EXPECT_EQ(Italy().GetUnits().GetSize(), listed);
	m_Screen.Flush();
	EXPECT_EQ(division->GetParent(), headquarters);
	EXPECT_EQ(far->GetParent(), headquarters);
	EXPECT_EQ(foreign->GetParent(), nullptr);
	// Italy's own units of data/ stand in no theatre but Rome's: they join it too, and
	// nothing is left to attach.
	AI().AttachStrayUnits();
	EXPECT_TRUE(m_Screen.Keywords().empty());
	foreign->SetOwner(Italy().GetTag());
}

TEST_F(AIHierarchy, TheInitialHierarchyLeavesCarrierAirGroupsAlone)
{
	CUnit* headquarters = MakeUnit("theatre", 21);
	CTheatre* theatre = MakeTheatre({21}, headquarters);
	CProvince::FindById(21)->SetTheatre(theatre->GetId());
	CUnit* cag = MakeUnit("air", 21, {"cag"});
	CUnit* division = MakeUnit("division", 21, {"infantry_brigade", "infantry_brigade"});
	AI().AttachUnitsToHierarchy(false);
	m_Screen.Flush();
	EXPECT_EQ(division->GetParent(), headquarters);
	EXPECT_EQ(cag->GetParent(), nullptr);
}

TEST_F(AIHierarchy, TheParentOfANewUnitBelowTheRootUnit)
{
	CUnit* theatre = MakeUnit("theatre", 21);
	CUnit* group = MakeUnit("armygroup", 21);
	CUnit* fullCorps = MakeUnit("corps", 21);
	CUnit* emptyCorps = MakeUnit("corps", 21);
	group->AttachTo(theatre);
	fullCorps->AttachTo(group);
	emptyCorps->AttachTo(group);
	MakeUnit("division", 21, {"infantry_brigade", "infantry_brigade"})->AttachTo(fullCorps);
	CUnit* division = MakeUnit("division", 21, {"infantry_brigade", "infantry_brigade"});
	// Every headquarters scores 3, a corps one less per division it has; the first of the
	// best stays: the root.
	EXPECT_EQ(CKyvAI::ChooseParentHQ(theatre, division), theatre);
	EXPECT_EQ(CKyvAI::ChooseParentHQ(fullCorps, division), fullCorps);
	// A fleet asks in vain: the root.
	CUnit* fleet = MakeUnit("navy", 21, {"destroyer"});
	EXPECT_EQ(CKyvAI::ChooseParentHQ(group, fleet), group);
	// A one-brigade division goes to the emptiest land headquarters (4 less both
	// brigade counts); a fleet finds no host of its kind below an army.
	CUnit* single = MakeUnit("division", 21, {"infantry_brigade"});
	EXPECT_EQ(CKyvAI::ChooseBrigadeHost(theatre, single), theatre);
	CUnit* boat = MakeUnit("navy", 21, {"destroyer"});
	EXPECT_EQ(CKyvAI::ChooseBrigadeHost(theatre, boat), nullptr);
	(void)emptyCorps;
}
}  // namespace
