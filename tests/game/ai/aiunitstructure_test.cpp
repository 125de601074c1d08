// The military planner's command structure, adopting a player's plan, the divisions it
// spares for an operation elsewhere and its periodic army checks, with the HQ passes they
// build on (objectives for the sub-HQs, the plan's axis, the HQ's position, the sub-HQs'
// moves), on small worlds built in code.

#include "../map/areatesthelpers.h"
#include "../units/unittestkit.h"
#include "chainworldatwar.h"

#include "ai/aistrategy.h"
#include "ai/kyvai.h"
#include "aimilitary/aiunit.h"
#include "combat/combat.h"
#include "commands/hierarchycommands.h"
#include "commands/ordercommands.h"
#include "commands/plancommands.h"
#include "commands/unitcommands.h"
#include "core/id.h"
#include "defs/modifierdefinition.h"
#include "files/keywords.h"
#include "ingame/kyvidler.h"
#include "map/areaborder.h"
#include "map/theatre.h"
#include "technology/subunitdefinitions.h"
#include "units/subunit.h"
#include "units/unit.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace AreaTest;

namespace
{
class CTestAIUnit : public CAIUnit
{
public:
	CTestAIUnit(const CCountryTag& tag, CKyvAI* ai) : CAIUnit(tag, ai) {}
	void SetHQ(CUnit& unit)
	{
		m_UnitId = unit.GetId();
		m_pUnit = &unit;
		unit.SetAIAgent(this);
	}
	void SetBordersEnemy(bool borders) { m_BordersEnemy = borders; }
	void SetNearHostile(bool near) { m_NearHostile = near; }
	CList<CArmy*>& Armies() { return m_Armies; }
	CList<CArmy*>& HQs() { return m_HQArmies; }
};

// The commands posted, as lines: "attach <unit> <parent>", "create_higher <unit>",
// "move <unit> <province>", "order <keyword> <unit> <province>", "cancel <unit>",
// "ops_area <unit> <ids...>", "expedition <unit> <tag>", "detach <unit>", else the keyword.
class CLineIdler : public CKyvIdler
{
public:
	void PostCommand(std::unique_ptr<CCommand> command) override { m_Posted.push_back(std::move(command)); }
	void Clear() { m_Posted.clear(); }
	std::vector<std::string> Lines(const std::string& prefix = "") const
	{
		std::vector<std::string> lines;
		for (const auto& command : m_Posted)
		{
			std::string line;
			if (const auto* attach = dynamic_cast<const CAttachUnitCommand*>(command.get()))
				line = "attach " + std::to_string(attach->GetUnitReference().GetId().GetId()) + " " +
				       std::to_string(attach->GetParentReference().GetId().GetId());
			else if (const auto* higher = dynamic_cast<const CCreateHigherCommand*>(command.get()))
				line = "create_higher " + std::to_string(higher->GetUnitReference().GetId().GetId());
			else if (const auto* move = dynamic_cast<const CMoveCommand*>(command.get()))
				line = "move " + std::to_string(move->GetUnitNumber()) + " " + std::to_string(move->GetDestination());
			else if (const auto* order = dynamic_cast<const CSetOrderCommand*>(command.get()))
				line = std::string("order ") + GetKeywordChars(order->GetOrderType()) + " " +
				       std::to_string(order->GetUnitNumber()) + " " + std::to_string(order->GetProvince());
			else if (const auto* cancel = dynamic_cast<const CCancelMovementCommand*>(command.get()))
				line = "cancel " + std::to_string(cancel->GetUnitReference().GetId().GetId());
			else if (const auto* area = dynamic_cast<const CSetPlanOpsAreaCommand*>(command.get()))
			{
				line = "ops_area " + std::to_string(area->GetUnitReference().GetId().GetId());
				for (int id : area->GetArea())
					line += " " + std::to_string(id);
			}
			else if (const auto* expedition = dynamic_cast<const CSendExpeditionCommand*>(command.get()))
				line = "expedition " + std::to_string(expedition->GetUnitReference().GetId().GetId()) + " " +
				       expedition->GetTarget().GetTag();
			else if (const auto* objectives = dynamic_cast<const CSetPlanObjectivesCommand*>(command.get()))
			{
				line = "objectives " + std::to_string(objectives->GetUnitReference().GetId().GetId());
				for (const CObjective& objective : objectives->GetObjectives())
					line += " " + std::to_string(objective.GetProvince());
			}
			else if (const auto* detach = dynamic_cast<const CDetachUnitCommand*>(command.get()))
				line = "detach " + std::to_string(detach->GetUnitReference().GetId().GetId());
			else
				line = GetKeywordChars(command->GetType());
			if (line.compare(0, prefix.size(), prefix) == 0)
				lines.push_back(line);
		}
		return lines;
	}
	int Count(const std::string& prefix) const { return static_cast<int>(Lines(prefix).size()); }

private:
	std::vector<std::unique_ptr<CCommand>> m_Posted;
};

// A land battle whose length the test sets.
class CTestCombat : public CCombat
{
public:
	explicit CTestCombat(int province) : CCombat(CCombat::LAND, province) {}
	void SetRounds(int rounds) { m_Duration = rounds; }
};

std::string Id(const CUnit& unit)
{
	return std::to_string(unit.GetId().GetId());
}

const CSubUnitDefinition& Brigade()
{
	static CSubUnitDefinition type(CString("structure_test_brigade"), 9700);
	type.SetKind(CSubUnitDefinition::KIND_LAND);
	type.SetMaxStrength(CFixedPoint(3));
	type.SetDefaultOrganisation(CFixedPoint(30));
	return type;
}

class AIUnitsStructure : public TChainWorldAtWar<CTestAIUnit, CLineIdler>
{
protected:
	void EndBattles() override
	{
		for (auto& combat : m_Combats)
			if (CProvince* province = CProvince::FindById(combat->GetLocation()))
				province->GetCombats().Remove(combat.get());
		for (auto& combat : m_Combats)
			for (auto& army : m_Armies)
			{
				combat->ForgetUnit(army.get());
				army->RemoveCombat(combat.get());
			}
		m_Combats.clear();
	}
	void ReleaseBeforeArmies() override
	{
		m_Others.clear();
		for (auto it = m_Armies.rbegin(); it != m_Armies.rend(); ++it)
			(*it)->AttachTo(nullptr);
	}
	void ReleaseBeforeWorld() override { m_Theatres.clear(); }
	void ReleaseAfterWorld() override { CSubUnitDataBase::GetInstance().Clear(); }

	// GER and FRA at war over the provinces, controlled as the letters say, the country
	// of the letter given (if any) GER's subject and so its ally; the HQ of the level
	// given stands in province 1.
	void Build(int count, const std::vector<std::pair<int, int>>& links, const std::string& control, int hqLevel = 0,
	           char ally = 0)
	{
		BuildWorld(count, links, control, ally);
		m_pAI->SetComputerControlled(true);
		m_pHQ = &Army('G', 1, hqLevel, nullptr);
		m_pUnit->SetHQ(*m_pHQ);
	}

	// The sub-unit types the hierarchy looks up: the garrison and the HQ regiment.
	static void LoadSpecialTypes(int hqManpower)
	{
		const std::string text = "garrison_brigade = { } hq_brigade = { build_cost_manpower = " +
		                         std::to_string(hqManpower) + " }";
		CMemorySource source(text, false);
		CSubUnitDataBase::GetInstance().LoadFile(source.Reader(), CString("structure_test.txt"));
	}

	// An army of the country at the level, below the parent, with one brigade (none for
	// an HQ of level below 4); listed in the planner's armies when it is German.
	CArmy& Army(char country, int province, int level, CUnit* parent, const CSubUnitDefinition* type = nullptr)
	{
		auto army = std::make_unique<CArmy>();
		army->AssignNewId();
		army->SetOwner(TagOf(country));
		army->SetCommandLevel(level);
		army->SetLocation(province);
		const CSubUnitDefinition& brigade = type != nullptr ? *type : Brigade();
		if (level == 4 || type != nullptr)
		{
			CSubUnit* subUnit = CSubUnit::CreateFor(brigade).release();
			subUnit->SetDefinition(brigade);
			subUnit->SetStrength(CFixedPoint(3));
			army->AddSubUnit(subUnit);
			subUnit->SetOrganisation(CFixedPoint(30));
			army->RecalculateCombinedDefinition();
		}
		if (parent != nullptr)
			army->AttachTo(parent);
		m_Armies.push_back(std::move(army));
		CArmy& made = *m_Armies.back();
		if (country == 'G' && m_pUnit != nullptr)
		{
			m_pUnit->Armies().AddTail(&made);
			if (level < 4)
				m_pUnit->HQs().AddTail(&made);
		}
		return made;
	}

	CTheatre& Theatre(const std::vector<std::vector<int>>& fronts, const std::vector<int>& provinces)
	{
		auto theatre = std::make_unique<CTheatre>(TagOf('G'));
		theatre->AssignNewId();
		for (int id : provinces)
			theatre->AddProvince(&P(id));
		for (const std::vector<int>& ids : fronts)
		{
			auto* front = new CAreaBorder();
			for (int id : ids)
				front->AddTail(&P(id));
			front->SetLocalEnemy(TagOf('F'));
			theatre->AddFront(front, false);
		}
		m_Theatres.push_back(std::move(theatre));
		return *m_Theatres.back();
	}

	CTestCombat& Combat(int province, const std::vector<CUnit*>& attackers, const std::vector<CUnit*>& defenders)
	{
		m_Combats.push_back(std::make_unique<CTestCombat>(province));
		for (CUnit* unit : attackers)
			m_Combats.back()->AddAttacker(unit);
		for (CUnit* unit : defenders)
			m_Combats.back()->AddDefender(unit);
		P(province).GetCombats().AddTail(m_Combats.back().get());
		return *m_Combats.back();
	}

	UnitTestKit::CMilitaryDefines m_Defines{{}};
	std::vector<std::unique_ptr<CTheatre>> m_Theatres;
	std::vector<std::unique_ptr<CTestAIUnit>> m_Others;
	std::vector<std::unique_ptr<CTestCombat>> m_Combats;
};
}  // namespace

// Command structure ----------------------------------------------------------------------------

TEST_F(AIUnitsStructure, EnoughCorpsAreOrderedAboveTheDivisionsNearestTheTop)
{
	struct SCase
	{
		int divisions;
		int corps;
		int created;  // create_higher commands for divisions
	};
	// need = divisions / 4 + 1: 8 and 1 corps want 3 (two more), 3 and none want 1,
	// 4 and 2 corps want 2 (none more).
	for (const SCase& test : {SCase{8, 1, 2}, SCase{3, 0, 1}, SCase{4, 2, 0}})
	{
		SCOPED_TRACE(test.divisions);
		Build(3, Chain(1, 3), "GGF");
		LoadSpecialTypes(0);
		// An army group and an army below the theatre HQ: the upper levels are served.
		CArmy& group = Army('G', 1, 1, m_pHQ);
		CArmy& army = Army('G', 1, 2, &group);
		std::vector<CArmy*> corps;
		for (int i = 0; i < test.corps; ++i)
			corps.push_back(&Army('G', 1, 3, &army));
		// The first division stands below the army, the rest deeper below a corps or the army.
		std::vector<CArmy*> divisions;
		divisions.push_back(&Army('G', 2, 4, &army));
		for (int i = 1; i < test.divisions; ++i)
			divisions.push_back(&Army('G', 2, 4, corps.empty() ? static_cast<CUnit*>(&army) : corps[0]));
		const bool ordered = m_pUnit->EnsureCommandStructure();
		EXPECT_EQ(ordered, test.created > 0);
		const std::vector<std::string> created = m_Idler.Lines("create_higher");
		ASSERT_EQ(static_cast<int>(created.size()), test.created);
		if (test.created > 0)
		{
			EXPECT_EQ(created[0], "create_higher " + Id(*divisions[0])) << "the division nearest the top first";
		}
		TearDown();
		SetUp();
	}
}

TEST_F(AIUnitsStructure, ASpareHQIsBorrowedOnceAcrossPasses)
{
	Build(3, Chain(1, 3), "GGG");
	LoadSpecialTypes(0);
	CArmy& group = Army('G', 1, 1, m_pHQ);
	CArmy& army = Army('G', 1, 2, &group);
	for (int i = 0; i < 8; ++i)
		Army('G', 2, 4, &army);
	// Another planner of the country holds a corps HQ without divisions: the first pass
	// borrows it, and the next passes (each ordering a new corps) do not take it again.
	m_Others.push_back(std::make_unique<CTestAIUnit>(TagOf('G'), m_pAI.get()));
	CTestAIUnit& other = *m_Others.back();
	CArmy& spare = Army('F', 3, 3, nullptr);
	spare.SetOwner(TagOf('G'));
	other.HQs().AddTail(&spare);
	m_pAI->GetTopAgents().push_back(&other);
	m_pAI->GetTopAgents().push_back(m_pUnit.get());
	EXPECT_TRUE(m_pUnit->EnsureCommandStructure());
	m_pAI->GetTopAgents().clear();
	EXPECT_EQ(m_Idler.Lines("attach"), std::vector<std::string>{"attach " + Id(spare) + " " + Id(*m_pHQ)});
	EXPECT_EQ(m_Idler.Count("create_higher"), 2) << "need 3: one borrowed, two ordered";

	// Without the manpower for an HQ regiment nothing is borrowed or ordered.
	m_Idler.Clear();
	CSubUnitDataBase::GetInstance().Clear();
	LoadSpecialTypes(1000000);
	EXPECT_FALSE(m_pUnit->EnsureCommandStructure());
	EXPECT_TRUE(m_Idler.Lines().empty());
}

TEST_F(AIUnitsStructure, GarrisonsAndFleetsGoStraightBelowTheHQAndDivisionsToTheNearestCorps)
{
	Build(3, Chain(1, 3), "GGG");
	LoadSpecialTypes(1000000);  // no HQ can be ordered: only the attachments show
	CTheatre& theatre = Theatre({}, {1, 2, 3});
	m_pUnit->SetTheatreId(theatre.GetId());
	const CSubUnitDefinition* garrisonType = CSubUnitDataBase::GetInstance().FindByKey(CString("garrison_brigade"));
	ASSERT_NE(garrisonType, nullptr);
	CArmy& army = Army('G', 1, 2, m_pHQ);
	CArmy& corps = Army('G', 2, 3, &army);
	CArmy& division = Army('G', 2, 4, &army);
	CArmy& garrison = Army('G', 3, 4, &corps, garrisonType);
	EXPECT_TRUE(CAIUnit::IsGarrisonUnit(garrison));
	EXPECT_FALSE(CAIUnit::IsGarrisonUnit(division));

	EXPECT_TRUE(m_pUnit->UpdateHierarchy());
	const std::vector<std::string> attaches = m_Idler.Lines("attach");
	ASSERT_EQ(attaches.size(), 2u);
	EXPECT_EQ(attaches[0], "attach " + Id(garrison) + " " + Id(*m_pHQ));
	EXPECT_EQ(attaches[1], "attach " + Id(division) + " " + Id(corps));
	EXPECT_EQ(m_pUnit->GetAttachedCount(*m_pHQ), 1);
	EXPECT_EQ(m_pUnit->GetAttachedCount(corps), -1);

	// A human-run country whose plan forbids reorganising: no garrison attach and no
	// re-parenting of units below their own level's HQ; other levels stay put as well.
	m_Idler.Clear();
	m_pAI->SetComputerControlled(false);
	m_pHQ->GetPlan().SetHQReorgAllowed(false);
	EXPECT_FALSE(m_pUnit->UpdateHierarchy());
	EXPECT_TRUE(m_Idler.Lines().empty());
}

TEST_F(AIUnitsStructure, WithoutATheatreOrHQTheHierarchyIsLeftAlone)
{
	Build(2, Chain(1, 2), "GG");
	LoadSpecialTypes(0);
	for (int i = 0; i < 3; ++i)
		Army('G', 2, 4, m_pHQ);
	EXPECT_FALSE(m_pUnit->UpdateHierarchy()) << "no theatre";
	EXPECT_TRUE(m_Idler.Lines().empty());
}

// Adopting a player's plan --------------------------------------------------------------------

TEST_F(AIUnitsStructure, TheShareOfAFrontFollowsTheDivisionsHeadingForIt)
{
	struct SCase
	{
		int divisions;
		int others;
		int provinces;
		int wanted;
	};
	for (const SCase& test : {SCase{4, 4, 10, 5}, SCase{0, 4, 10, 0}, SCase{0, 0, 10, 0}, SCase{3, 0, 2, 2},
	                          SCase{1, 30, 10, 1}, SCase{5, 5, 5, 2}, SCase{3, 5, 4, 2}, SCase{2, 0, 10, 10}})
	{
		SCOPED_TRACE(std::to_string(test.divisions) + " " + std::to_string(test.others) + " " +
		             std::to_string(test.provinces));
		EXPECT_EQ(CAIUnit::CalcWantedFrontProvinces(test.divisions, test.others, test.provinces), test.wanted);
	}
}

TEST_F(AIUnitsStructure, TheAxisGivesTheProvinceWhereItLeavesFriendlyGround)
{
	struct SCase
	{
		std::string control;
		std::vector<int> path;
		std::vector<int> area;  // the ops area posted; empty: none posted
	};
	// Provinces 1..6 in a chain; the front is 2, 3, 4; the HQ (a corps with four
	// divisions) stands in 1. Axis 2, 3, 4 with 3 held by the enemy: the target is 2,
	// and 3 and 4 follow up to the HQ's share (without a map every distance is 0, so the
	// front's order decides). All friendly, 4 bordering France: 4, then 2 and 3.
	// All friendly and the end bordering no one else: no target, no area to reset.
	const std::vector<SCase> cases = {
	    {"GGFFFF", {2, 3, 4}, {2, 3, 4}},
	    {"GGGGFF", {2, 3, 4}, {4, 2, 3}},
	    {"GGGGGG", {2, 3, 4}, {}},
	};
	for (const SCase& test : cases)
	{
		SCOPED_TRACE(test.control);
		Build(6, Chain(1, 6), test.control, 3);
		CTheatre& theatre = Theatre({{2, 3, 4}}, {1, 2, 3, 4});
		theatre.SetUnitId(CID());
		CountryOf('G').GetAIStrategy().GetTheatres().AddTail(m_Theatres.back().release());
		m_Theatres.pop_back();
		for (int i = 0; i < 4; ++i)
			Army('G', 1, 4, m_pHQ);
		CList<int> path;
		for (int id : test.path)
			path.AddTail(id);
		m_pHQ->GetPlan().SetPath(path);
		m_pUnit->AdoptPlayerPlan();
		const std::vector<std::string> areas = m_Idler.Lines("ops_area");
		if (test.area.empty())
		{
			EXPECT_TRUE(areas.empty());
			EXPECT_FALSE(m_pUnit->HasAdoptedPlan());
		}
		else
		{
			std::string expected = "ops_area " + Id(*m_pHQ);
			for (int id : test.area)
				expected += " " + std::to_string(id);
			EXPECT_EQ(areas, std::vector<std::string>{expected});
			EXPECT_TRUE(m_pUnit->HasAdoptedPlan());
			EXPECT_EQ(m_pUnit->GetOpsAreaProvinces().GetSize(), static_cast<int>(test.area.size()));
		}
		CountryOf('G').GetAIStrategy().GetTheatres().RemoveAndDeleteAll();
		TearDown();
		SetUp();
	}
}

TEST_F(AIUnitsStructure, WhereAHumanPlaysAChangedTheatreTakesUpThePlayersPlansAgain)
{
	// The axis case of the table above, reached through the country AI's theatre change:
	// a human-run country's planners take up their plans; a computer-run one's do not.
	for (bool computer : {false, true})
	{
		SCOPED_TRACE(computer);
		Build(6, Chain(1, 6), "GGFFFF", 3);
		m_pAI->SetComputerControlled(computer);
		Theatre({{2, 3, 4}}, {1, 2, 3, 4});
		CTheatre* theatre = m_Theatres.back().release();
		m_Theatres.pop_back();
		CountryOf('G').GetAIStrategy().GetTheatres().AddTail(theatre);
		Army('G', 1, 4, m_pHQ);
		CList<int> path;
		path.AddTail(2);
		path.AddTail(3);
		m_pHQ->GetPlan().SetPath(path);
		m_pAI->GetTopAgents().push_back(m_pUnit.get());
		m_pAI->SyncTheatreAgent(theatre, false);
		// The country AI owns the agents it made for the theatre; ours stays the fixture's.
		for (auto* agent : m_pAI->GetTopAgents())
			if (agent != m_pUnit.get())
				delete agent;
		m_pAI->GetTopAgents().clear();
		if (computer)
		{
			EXPECT_TRUE(m_Idler.Lines("ops_area").empty());
		}
		else
		{
			// Its one division is all that heads for the front: the whole front is its share.
			EXPECT_EQ(m_Idler.Lines("ops_area"), std::vector<std::string>{"ops_area " + Id(*m_pHQ) + " 2 3 4"});
		}
		CountryOf('G').GetAIStrategy().GetTheatres().RemoveAndDeleteAll();
		TearDown();
		SetUp();
	}
}

TEST_F(AIUnitsStructure, AFallbackFrontBecomesTheAreaInsteadOfBeingResetBehindIt)
{
	// 1..5: GER 1, 2, 3, FRA 4, 5 (a small French area). The objective is our own 2; the
	// front 2, 3 faces France. Nothing on the axis, no hostile objective: the fallback
	// takes the whole front, and no empty area is queued behind it.
	Build(5, Chain(1, 5), "GGGFF", 3);
	Theatre({{2, 3}}, {1, 2, 3});
	CountryOf('G').GetAIStrategy().GetTheatres().AddTail(m_Theatres.back().release());
	m_Theatres.pop_back();
	CList<CObjective> objectives;
	objectives.AddTail(CObjective(2, 1, false, 0));
	m_pHQ->GetPlan().SetObjectives(objectives);
	CList<int> held;
	held.AddTail(1);
	m_pHQ->GetPlan().SetOpsArea(held);
	m_pUnit->AdoptPlayerPlan();
	EXPECT_EQ(m_Idler.Lines("ops_area"), std::vector<std::string>{"ops_area " + Id(*m_pHQ) + " 2 3"});
	EXPECT_EQ(m_pUnit->GetOpsAreaProvinces().GetSize(), 2);

	// Without such a front the area that the plan held is reset once.
	m_Idler.Clear();
	CountryOf('G').GetAIStrategy().GetTheatres().RemoveAndDeleteAll();
	m_pUnit->AdoptPlayerPlan();
	EXPECT_EQ(m_Idler.Lines("ops_area"), std::vector<std::string>{"ops_area " + Id(*m_pHQ)});
	EXPECT_TRUE(m_pUnit->GetOpsAreaProvinces().IsEmpty());
}

TEST_F(AIUnitsStructure, ATheatreHQTakesTheFreeTheatreItCommandsOnce)
{
	Build(3, Chain(1, 3), "GGF", 0);
	CTheatre& theatre = Theatre({{2}}, {1, 2});
	theatre.SetUnitId(m_pHQ->GetId());
	CTheatre* owned = m_Theatres.back().release();
	m_Theatres.pop_back();
	CountryOf('G').GetAIStrategy().GetTheatres().AddTail(owned);
	m_pUnit->AdoptPlayerPlan();
	EXPECT_TRUE(m_pUnit->HasAdoptedPlan());
	EXPECT_EQ(m_pUnit->GetTheatreId(), owned->GetId());
	EXPECT_EQ(m_Idler.Count("set_plan_attributes"), 1);
	// Its theatre is now taken by this very planner: nothing more.
	m_Idler.Clear();
	m_pUnit->AdoptPlayerPlan();
	EXPECT_FALSE(m_pUnit->HasAdoptedPlan());
	EXPECT_TRUE(m_Idler.Lines().empty());
	CountryOf('G').GetAIStrategy().GetTheatres().RemoveAndDeleteAll();
}

// Periodic army checks --------------------------------------------------------------------------

TEST_F(AIUnitsStructure, OnlyALongLosingDefenceOutsideAStrongFortIsGivenUp)
{
	struct SCase
	{
		int fort;
		bool source;
		int32_t shareRaw;
		int rounds;
		int32_t stance;
		bool losing;
	};
	for (const SCase& test : {SCase{2, false, 701, 12, 2, true}, SCase{3, false, 900, 30, 2, false},
	                          SCase{2, false, 700, 30, 2, false}, SCase{0, true, 900, 30, 2, false},
	                          SCase{0, false, 900, 11, 2, false}, SCase{0, false, 900, 24, 3, false},
	                          SCase{0, false, 900, 25, 4, true}})
	{
		SCOPED_TRACE(std::to_string(test.fort) + " " + std::to_string(test.shareRaw) + " " +
		             std::to_string(test.rounds));
		EXPECT_EQ(CAIUnit::IsLosingDefence(test.fort, test.source, test.shareRaw, test.rounds, test.stance),
		          test.losing);
	}
}

TEST_F(AIUnitsStructure, MarchesIntoEnemyGroundAreShortenedOrStopped)
{
	// 1..8 in a chain: GER 1, 2, FRA 3, 4, 5 (three provinces), GER 6, FRA 7, 8 with 7
	// and 8 one small area.
	struct SCase
	{
		std::string control;
		int level;
		std::string expected;  // "", "move" or "cancel"
	};
	for (const SCase& test : {SCase{"GGFFFGGG", 4, ""}, SCase{"GGFFFFGG", 4, "move"}, SCase{"GGFFFGGG", 3, "cancel"}})
	{
		SCOPED_TRACE(test.control + " " + std::to_string(test.level));
		Build(8, Chain(1, 8), test.control, 0);
		CArmy& army = Army('G', 2, test.level, nullptr);
		for (int id = 3; id <= 7; ++id)
			army.GetPath().AddTail(id);
		army.SetAITargetProvince(7);
		m_pUnit->CheckArmyMovements();
		const std::vector<std::string> moves = m_Idler.Lines("move");
		const std::vector<std::string> cancels = m_Idler.Lines("cancel");
		if (test.expected.empty())
		{
			EXPECT_TRUE(moves.empty());
			EXPECT_TRUE(cancels.empty());
		}
		else if (test.expected == "move")
		{
			EXPECT_EQ(moves, std::vector<std::string>{"move " + Id(army) + " 3"});
		}
		else
		{
			EXPECT_EQ(cancels, std::vector<std::string>{"cancel " + Id(army)});
		}
		TearDown();
		SetUp();
	}
}

TEST_F(AIUnitsStructure, DefendersLeaveALosingBattleUnlessHelpIsOnTheWay)
{
	// 1..4: GER 1, 2, 3 and FRA 4; the battle is in 3, in the operations area; 2 lies
	// outside it and is the place to go.
	for (bool reinforced : {false, true})
	{
		SCOPED_TRACE(reinforced);
		Build(4, Chain(1, 4), "GGGF", 2);
		m_pUnit->SetBordersEnemy(true);
		m_pUnit->GetOpsAreaProvinces().AddTail(&P(3));
		CArmy& defender = Army('G', 3, 4, nullptr);
		std::vector<CUnit*> attackers;
		for (int i = 0; i < 4; ++i)
			attackers.push_back(&Army('F', 4, 4, nullptr));
		CTestCombat& combat = Combat(3, attackers, {&defender});
		ASSERT_GT(combat.GetAttackerShare().GetRaw(), 700);
		combat.SetRounds(12);
		if (reinforced)
			Army('G', 2, 4, nullptr).SetAITargetProvince(3);
		EXPECT_FALSE(m_pUnit->WithdrawFromLosingBattles());
		const std::vector<std::string> moves = m_Idler.Lines("move");
		if (reinforced)
		{
			EXPECT_TRUE(moves.empty());
		}
		else
		{
			EXPECT_EQ(moves, std::vector<std::string>{"move " + Id(defender) + " 2"});
		}
		TearDown();
		SetUp();
	}
}

TEST_F(AIUnitsStructure, ArmiesInAnAllysGroundAreLentAndBorrowedOnesGoHome)
{
	// 1..9: GER 1, its subject ITA 2, FRA 3..9 (a large enemy area beside Italy's). Our
	// division in Italy is lent to Italy; an Italian division lent to us standing in
	// German 1, where Italy has no cause to keep forces, goes back with its brigade
	// group detached first. A player-run country lends nothing.
	for (bool computer : {true, false})
	{
		SCOPED_TRACE(computer);
		Build(9, Chain(1, 9), "GIFFFFFFF", 0, 'I');
		m_pAI->SetComputerControlled(computer);
		CArmy& ours = Army('G', 2, 4, nullptr);
		CArmy& borrowed = Army('G', 1, 3, nullptr);
		borrowed.SetExpeditionaryOwner(TagOf('I'));
		CArmy& child = Army('G', 1, 4, &borrowed);
		m_pUnit->Armies().Remove(&child);
		m_pUnit->ProcessExpeditionaryForces();
		if (computer)
		{
			EXPECT_EQ(m_Idler.Lines(), (std::vector<std::string>{"expedition " + Id(ours) + " ITA",
			                                                      "detach " + Id(child),
			                                                      "expedition " + Id(borrowed) + " ITA"}));
			EXPECT_EQ(m_pUnit->Armies().Find(&ours), nullptr);
			EXPECT_EQ(m_pUnit->Armies().Find(&borrowed), nullptr);
		}
		else
		{
			EXPECT_TRUE(m_Idler.Lines().empty());
			EXPECT_NE(m_pUnit->Armies().Find(&ours), nullptr);
		}
		TearDown();
		SetUp();
	}
}

// Divisions for an operation elsewhere ---------------------------------------------------------

TEST_F(AIUnitsStructure, DivisionsNearTheTargetFrontAndFromGivingHQsScoreBest)
{
	struct SCase
	{
		bool hqGave;
		float distance;
		bool far;
		bool mountain;
		float cover;
		float score;
	};
	for (const SCase& test :
	     {SCase{false, 0.0f, false, false, 1.0f, 10.0f}, SCase{true, 0.0f, false, false, 1.0f, 15.0f},
	      SCase{false, 100.0f, false, false, 1.0f, 0.0f}, SCase{false, 50.0f, false, false, 0.5f, 2.5f},
	      SCase{false, 0.0f, true, false, 1.0f, 2.5f}, SCase{true, 0.0f, false, true, 1.0f, 5.0f}})
	{
		EXPECT_FLOAT_EQ(CAIUnit::ScoreDivisionForOperation(test.hqGave, test.distance, 100.0f, test.far,
		                                                   test.mountain, test.cover),
		                test.score);
	}
}

TEST_F(AIUnitsStructure, DivisionsOutsidePocketsAreOfferedHQByHQ)
{
	// 1..5: GER 1, 2, 3, FRA 4, 5. Our theatre holds 1..3; the receiving theatre's front
	// is 3. Without a map every division is as near the front as the next: the first
	// wins, then the one whose corps already gave one (15 against 10), and a corps
	// whose divisions all go follows them. The division in the cut-off pocket stays.
	Build(5, Chain(1, 5), "GGGFF", 0);
	CTheatre& ours = Theatre({}, {1, 2, 3});
	ours.RebuildAreas();
	m_pUnit->SetTheatreId(ours.GetId());
	CTheatre& target = Theatre({{3}}, {3});
	target.RebuildAreas();
	CArmy& first = Army('G', 2, 3, m_pHQ);
	CArmy& second = Army('G', 2, 3, m_pHQ);
	CArmy& a = Army('G', 2, 4, &first);
	Army('G', 2, 4, &second);
	CArmy& c = Army('G', 2, 4, &first);
	CArmy& pocket = Army('G', 1, 4, m_pHQ);
	m_pUnit->GetCutOffProvinces().AddTail(&P(1));
	CList<CUnit*> picked;
	m_pUnit->SelectDivisionsForOperation(2, 2, false, &target, CFixedPoint(1), picked);
	std::vector<CUnit*> order(picked.begin(), picked.end());
	EXPECT_EQ(order, (std::vector<CUnit*>{&a, &c, &first}));
	EXPECT_EQ(picked.Find(&pocket), nullptr);

	// Only the pocket's division left to give: nothing.
	picked.RemoveAll();
	m_pUnit->Armies().RemoveAll();
	m_pUnit->Armies().AddTail(&pocket);
	m_pUnit->SelectDivisionsForOperation(1, 1, false, &target, CFixedPoint(1), picked);
	EXPECT_TRUE(picked.IsEmpty());
}

// The HQ passes: objectives for the sub-HQs and the plan's axis ------------------------------------

TEST_F(AIUnitsStructure, ObjectivesGoToTheSubHQsTwentyUnitsApartAndNeverAnInvasion)
{
	// Without a map every distance is 0: the first sub-HQ in child order takes the first
	// objective, the second the next one (the first already holds one, 20 units), the
	// third goes to the first again. The invasion objective stays with the HQ.
	Build(4, Chain(1, 4), "GGGF", 2);
	CArmy& first = Army('G', 2, 3, m_pHQ);
	Army('G', 2, 4, &first);
	CArmy& second = Army('G', 3, 3, m_pHQ);
	Army('G', 3, 4, &second);
	Army('G', 3, 4, m_pHQ);  // a division: no sub-HQ
	CList<CObjective>& objectives = m_pHQ->GetPlanObjectiveProvinces();
	objectives.AddTail(CObjective(4, 1, false, 0));
	objectives.AddTail(CObjective(3, 1, false, 1));
	objectives.AddTail(CObjective(2, 1, false, 0));
	objectives.AddTail(CObjective(1, 1, false, 0));
	EXPECT_TRUE(m_pUnit->DistributeObjectives());
	EXPECT_EQ(m_Idler.Lines(), (std::vector<std::string>{"objectives " + Id(first) + " 4 1",
	                                                      "objectives " + Id(second) + " 2"}));
	EXPECT_TRUE(first.GetPlanObjectiveProvinces().IsEmpty()) << "the received lists are emptied";

	// Once the plans hold what they were given, nothing is posted.
	CList<CObjective> firstShare;
	firstShare.AddTail(CObjective(4, 1, false, 0));
	firstShare.AddTail(CObjective(1, 1, false, 0));
	first.GetPlan().SetObjectives(firstShare);
	CList<CObjective> secondShare;
	secondShare.AddTail(CObjective(2, 1, false, 0));
	second.GetPlan().SetObjectives(secondShare);
	m_Idler.Clear();
	EXPECT_FALSE(m_pUnit->DistributeObjectives());
	EXPECT_TRUE(m_Idler.Lines().empty());
}

TEST_F(AIUnitsStructure, TheAxisIsOnlyDrawnWhenAttackingAndOnlyPostedWhenItChanges)
{
	Build(4, Chain(1, 4), "GGFF", 2);
	m_pUnit->GetOpsAreaProvinces().AddTail(&P(2));
	CList<CObjective> objectives;
	objectives.AddTail(CObjective(4, 1, false, 0));
	m_pHQ->GetPlan().SetObjectives(objectives);
	// Defending with no axis stored: nothing to post.
	m_pHQ->GetPlan().SetStance(CUnitPlan::STANCE_DEFEND);
	m_pUnit->RecalcPlanAxis();
	EXPECT_TRUE(m_pUnit->IsStanceSet());
	EXPECT_TRUE(m_Idler.Lines().empty());
	// Defending with an old axis: it is cleared.
	CList<int> old;
	old.AddTail(2);
	old.AddTail(3);
	m_pHQ->GetPlan().SetPath(old);
	m_pUnit->RecalcPlanAxis();
	EXPECT_EQ(m_Idler.Lines(), std::vector<std::string>{"set_plan_axis_command"});
	// Once the plan holds the empty axis, nothing is posted again.
	m_Idler.Clear();
	m_pHQ->GetPlan().SetPath(CList<int>());
	m_pUnit->RecalcPlanAxis();
	EXPECT_TRUE(m_Idler.Lines().empty());
	m_pHQ->GetPlan().SetPath(old);
	// A human-run country keeps the player's axis.
	m_pAI->SetComputerControlled(false);
	m_pUnit->RecalcPlanAxis();
	EXPECT_TRUE(m_Idler.Lines().empty());
}
