// The movement of the military planner's divisions on small worlds built in code: the
// front positions' shares and the front moves, the garrison posts and the garrison moves,
// the room of the reserve provinces and the reserve moves; and the questions they ask:
// the occupancy count of positions, the reserve sent to a short position and the
// allowance of divisions that may leave the home area.

#include "../../common/allocationcounter.h"
#include "../map/areatesthelpers.h"
#include "../units/unittestkit.h"
#include "chainworldatwar.h"
#include "recordingidler.h"

#include "ai/kyvai.h"
#include "aimilitary/aiunit.h"
#include "commands/ordercommands.h"
#include "commands/unitcommands.h"
#include "core/id.h"
#include "defs/modifierdefinition.h"
#include "files/keywords.h"
#include "gamestate/currentgamestate.h"
#include "map/theatre.h"
#include "politics/faction.h"
#include "supply/supplynetwork.h"
#include "units/subunit.h"
#include "units/unit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

using namespace AreaTest;

namespace
{
// The AI unit with the state the movement passes read open to the tests.
class CMoveAIUnit : public CAIUnit
{
public:
	CMoveAIUnit(const CCountryTag& tag, CKyvAI* ai) : CAIUnit(tag, ai) {}
	using CAIUnit::IndexOpsAreaWeights;
	void SetHQ(CUnit& unit) { m_UnitId = unit.GetId(); }
	void SetBordersEnemy(bool borders) { m_BordersEnemy = borders; }
	void SetFrontWeightTotal(float total) { m_FrontWeightTotal = total; }
	void SetDivisionsAbroad(int count) { m_DivisionsAbroad = count; }
	// A stalemate that gathers at the province.
	void SetStalemate(int from)
	{
		m_Stalemated = true;
		m_StalemateFromId = from;
	}
};

// A land brigade type of the key, maximum strength 3 and organisation 30.
const CSubUnitDefinition& BrigadeType(const char* key)
{
	static std::vector<std::unique_ptr<CSubUnitDefinition>> types;
	for (const auto& type : types)
		if (type->GetKey() == key)
			return *type;
	auto type = std::make_unique<CSubUnitDefinition>(CString(key), 9700 + static_cast<int>(types.size()));
	type->SetKind(CSubUnitDefinition::KIND_LAND);
	type->SetMaxStrength(CFixedPoint(3));
	type->SetDefaultOrganisation(CFixedPoint(30));
	types.push_back(std::move(type));
	return *types.back();
}

class AIUnitsMove : public TChainWorldAtWar<CMoveAIUnit, AITest::CRecordingIdler>
{
protected:
	void ReleaseBeforeArmies() override
	{
		m_Theatres.clear();
		if (m_pWorld != nullptr)
			for (char letter : {'G', 'E', 'F'})
			{
				CountryOf(letter).SetFaction(nullptr);
				CountryOf(letter).GetUnits().RemoveAll();
				CountryOf(letter).SetCapitals(0);
				CountryOf(letter).AccessStanding().SetHasOverlord(false);
				CountryOf(letter).AccessStanding().SetOverlord(CCountryTag());
			}
	}
	void ReleaseBeforeWorld() override
	{
		if (CCurrentGameState* state = CCurrentGameState::GetInstance())
			state->SetPlayerTag(CCountryTag());
	}

	// GER and FRA at war on provinces linked as given, controlled as the letters say,
	// every province at full infrastructure; the planner commands a GER army HQ.
	void Build(int count, const std::vector<std::pair<int, int>>& links, const std::string& control)
	{
		BuildWorld(count, links, control);
		m_pHQ = &Army('G', 1, 0);
		m_pHQ->SetCommandLevel(2);
		m_pUnit->SetHQ(*m_pHQ);
	}
	// Starts again from nothing (a case of a table that builds its own world).
	void Reset()
	{
		TearDown();
		SetUp();
	}

	// A division of the country in the province with that many full brigades of the key.
	CArmy& Army(char country, int province, int brigades, const char* key = "test_brigade")
	{
		auto army = std::make_unique<CArmy>();
		army->AssignNewId();
		army->SetOwner(TagOf(country));
		army->SetCommandLevel(4);
		army->SetLocation(province);
		const CSubUnitDefinition& type = BrigadeType(key);
		for (int i = 0; i < brigades; ++i)
		{
			CSubUnit* subUnit = CSubUnit::CreateFor(type).release();
			subUnit->SetDefinition(type);
			subUnit->SetStrength(CFixedPoint(3));
			army->AddSubUnit(subUnit);
			subUnit->SetOrganisation(CFixedPoint(30));
		}
		army->RecalculateCombinedDefinition();
		m_Armies.push_back(std::move(army));
		return *m_Armies.back();
	}
	// A division the planner commands.
	CArmy& Ours(int province, int brigades = 1)
	{
		CArmy& division = Army('G', province, brigades);
		division.SetAIAgent(m_pUnit.get());
		return division;
	}
	// A front division of the planner.
	CArmy& Front(int province, int brigades = 1)
	{
		CArmy& division = Ours(province, brigades);
		m_pUnit->GetDivisions().AddTail(&division);
		m_pUnit->GetFrontDivisions().AddTail(&division);
		return division;
	}
	// Front divisions of the planner standing in the province, of 3 brigades that each use
	// 1 supply a day.
	std::vector<CArmy*> SuppliedFrontStack(int province, int count)
	{
		auto& type = const_cast<CSubUnitDefinition&>(BrigadeType("supplied_brigade"));
		type.SetStatistic(STAT_SUPPLY_CONSUMPTION, CFixedPoint(1));
		std::vector<CArmy*> stack;
		for (int i = 0; i < count; ++i)
		{
			CArmy& division = Army('G', province, 3, "supplied_brigade");
			division.SetAIAgent(m_pUnit.get());
			m_pUnit->GetDivisions().AddTail(&division);
			m_pUnit->GetFrontDivisions().AddTail(&division);
			stack.push_back(&division);
		}
		return stack;
	}
	static void SetStrength(CArmy& army, float strength)
	{
		for (CSubUnit* subUnit : army)
			subUnit->SetStrength(CFixedPoint(strength));
	}
	void AddInfrastructure(int province, int raw)
	{
		P(province).GetLocalModifier().AddValue(CFixedPoint::FromRaw(raw),
		                                        CModifierDefinition::Get(MODIFIER_INFRASTRUCTURE));
	}

	// Ops-area positions on the provinces with those weights, indexed, and the total.
	void SetPositions(const std::vector<std::pair<int, float>>& positions, float total)
	{
		CList<FrontPosition*>& list = m_pUnit->GetOpsAreaWeights();
		for (FrontPosition* position : list)
			delete position;
		list.RemoveAll();
		for (const auto& [province, weight] : positions)
		{
			auto* position = new FrontPosition();
			position->province = &P(province);
			position->weight = weight;
			list.AddTail(position);
		}
		m_pUnit->IndexOpsAreaWeights();
		m_pUnit->SetFrontWeightTotal(total);
	}
	std::vector<int> Wanted()
	{
		std::vector<int> wanted;
		for (const FrontPosition* position : m_pUnit->GetOpsAreaWeights())
			wanted.push_back(position->wanted);
		return wanted;
	}
	bool MoveFront(int frontCount, int allowance = 100)
	{
		return m_pUnit->ProcessFrontMovement(m_pUnit->GetOpsAreaWeights(), 0, frontCount, allowance);
	}

	// What the planner ordered: "move <unit> <province>" for a move (also a strategic
	// redeployment, the form a move takes on a map without distances), "order <keyword>
	// <unit> <province>" for another order, "cancel <unit>" for a stop.
	std::vector<std::string> Lines() const
	{
		static const int redeployment = GetKeywordId(CString("strategic_redeployment"));
		std::vector<std::string> lines;
		for (const std::unique_ptr<CCommand>& command : m_Idler.Posted())
		{
			if (const auto* move = dynamic_cast<const CMoveCommand*>(command.get()))
				lines.push_back("move " + std::to_string(move->GetUnitNumber()) + " " +
				                std::to_string(move->GetDestination()));
			else if (const auto* order = dynamic_cast<const CSetOrderCommand*>(command.get()))
				lines.push_back((order->GetOrderType() == redeployment
				                     ? std::string("move ")
				                     : std::string("order ") + GetKeywordChars(order->GetOrderType()) + " ") +
				                std::to_string(order->GetUnitNumber()) + " " + std::to_string(order->GetProvince()));
			else if (const auto* cancel = dynamic_cast<const CCancelMovementCommand*>(command.get()))
				lines.push_back("cancel " + std::to_string(cancel->GetUnitNumber()));
		}
		return lines;
	}
	static std::string Move(const CUnit& unit, int province)
	{
		return "move " + std::to_string(unit.GetId().GetId()) + " " + std::to_string(province);
	}

	// Every military define 0 (a stacking cap of 20) unless a test sets one.
	UnitTestKit::CMilitaryDefines m_Defines{{}};
	std::vector<std::unique_ptr<CTheatre>> m_Theatres;
};
}  // namespace

// Front movement -------------------------------------------------------------------------------

TEST_F(AIUnitsMove, TheFrontIsSharedOutByWeightWithTheFractionsCarriedToThePositionsWantingLeast)
{
	struct SCase
	{
		const char* name;
		std::vector<float> weights;  // on provinces 1, 2, ...
		float total;
		int frontCount;
		const char* stackingPenalty;
		std::vector<int> wanted;
	};
	const SCase cases[] = {
	    // 1.6, 1.6, 0.8: 1, 1, 0 and a carry of 2, which raises the third, then the first.
	    {"the carry", {2.0f, 2.0f, 1.0f}, 5.0f, 4, "0", {2, 1, 1}},
	    {"weights below one share while the total is below one", {0.4f, 0.1f}, 0.5f, 5, "0", {4, 1}},
	    {"weights below one get nothing once the total reaches one", {0.4f, 0.6f}, 1.0f, 5, "0", {0, 0}},
	    {"without any weight nothing is wanted", {0.0f, 0.0f}, 0.0f, 4, "0", {0, 0}},
	    // A stacking cap of 1; province 4 lies outside the operations area: capacity 0.
	    {"a position of capacity 0 takes nothing from the carry", {10.0f, 10.0f, 10.0f, 10.0f}, 40.0f, 3, "-0.5",
	     {1, 1, 1, 0}},
	};
	for (const SCase& test : cases)
	{
		SCOPED_TRACE(test.name);
		Reset();
		// GER 1..5, FRA 6: the positions 1..4 face no enemy.
		Build(6, Chain(1, 6), "GGGGGF");
		UnitTestKit::CMilitaryDefines defines({{CDefines::BASE_STACKING_PENALTY, test.stackingPenalty}});
		std::vector<std::pair<int, float>> positions;
		for (size_t at = 0; at < test.weights.size(); ++at)
			positions.emplace_back(static_cast<int>(at) + 1, test.weights[at]);
		SetPositions(positions, test.total);
		for (int id = 1; id <= 3; ++id)
			m_pUnit->GetOpsAreaProvinces().AddTail(&P(id));
		if (test.weights.size() < 4)
			m_pUnit->GetOpsAreaProvinces().AddTail(&P(4));
		EXPECT_FALSE(MoveFront(test.frontCount)) << "no division to move";
		EXPECT_EQ(Wanted(), test.wanted);
	}
}

TEST(AIUnitsMoveRules, AFrontProvinceFeedsTheDivisionsItsThroughputCarries)
{
	struct SCase
	{
		int64_t throughput;
		int64_t use;
		int divisions;
	};
	// Thousandths: 4.5 a day feeds one division of 3, 112.5 a day 37; a province too poor
	// for one still holds one; without a known use there is no limit.
	for (const SCase& test : {SCase{4500, 3000, 1}, SCase{6000, 3000, 2}, SCase{112500, 3000, 37},
	                          SCase{1000, 3000, 1}, SCase{0, 3000, 1}, SCase{4500, 0, INT_MAX}})
	{
		SCOPED_TRACE(test.throughput);
		EXPECT_EQ(CAIUnit::GetSupplyCapacity(test.throughput, test.use), test.divisions);
	}
}

TEST_F(AIUnitsMove, APositionTakesNoMoreDivisionsThanItsProvinceFeedsAndTheRestGoBeside)
{
	// GER 1..5, FRA 6; three equal positions share six divisions of 3 brigades using 1 a
	// day each. Province 2 has infrastructure 0.2: 0.75 x 2 x 2 x 1.5 = 4.5 a day, one
	// division's 3; the others carry 112.5.
	Build(6, Chain(1, 6), "GGGGGF");
	UnitTestKit::CMilitaryDefines defines({{CDefines::INFRA_THROUGHPUT_IMPACT, "0.75"},
	                                       {CDefines::OWNED_AND_CONTROLLED_THROUGHPUT_CAP_BONUS, "1.5"}});
	AddInfrastructure(2, -800);
	SetPositions({{1, 10.0f}, {2, 10.0f}, {3, 10.0f}}, 30.0f);
	for (int id = 1; id <= 3; ++id)
		m_pUnit->GetOpsAreaProvinces().AddTail(&P(id));
	const std::vector<CArmy*> stack = SuppliedFrontStack(2, 6);
	EXPECT_TRUE(MoveFront(6));
	EXPECT_EQ(Wanted(), (std::vector<int>{3, 1, 2})) << "the share province 2 cannot feed goes to the first";
	EXPECT_EQ(m_pUnit->FindOpsAreaWeight(&P(2))->capacity, 1);
	int leaving = 0;
	for (const CArmy* division : stack)
		leaving += division->GetAITargetProvince() == 1 || division->GetAITargetProvince() == 3 ? 1 : 0;
	EXPECT_EQ(leaving, 5) << "one division stays where the province feeds it";
}

TEST_F(AIUnitsMove, AOneProvinceFrontAtTheEndOfAPoorSupplyLineHoldsWhatTheLineFeedsAndTheRestStepBack)
{
	// GER 1..5 in one supply network rooted at 1, FRA 6. Province 5, the front's only
	// position, faces the enemy and its own roads carry 112.5 a day, but what reaches it
	// passes province 3 (infrastructure 0.2: 4.5 a day), one division's 3. Four divisions
	// stand at 5, and province 4 behind it is a reserve province.
	Build(6, Chain(1, 6), "GGGGGF");
	UnitTestKit::CMilitaryDefines defines({{CDefines::INFRA_THROUGHPUT_IMPACT, "0.75"},
	                                       {CDefines::OWNED_AND_CONTROLLED_THROUGHPUT_CAP_BONUS, "1.5"}});
	AddInfrastructure(3, -800);
	CSupplyNetwork& network = CCurrentGameState::GetInstance()->GetSupplyNetwork();
	if (network.GetProvinceSlots() < 7)
		network.Resize(7, network.GetCountrySlots());
	for (int id = 1; id <= 5; ++id)
	{
		P(id).SetSupplySource(1);
		network.GetProvince(id).m_Distance = id - 1;
	}
	struct SInflow
	{
		int province;
		int steps;
		int64_t inflow;
	};
	// The root and a province the network does not place carry their own throughput; the
	// track at 3 bounds what lies beyond it once the walk reaches it; a province the
	// network does not reach receives nothing.
	for (const SInflow& test : {SInflow{1, 3, 112500}, SInflow{5, 1, 112500}, SInflow{5, 2, 4500}, SInflow{5, 3, 4500},
	                            SInflow{4, 1, 4500}, SInflow{3, 3, 4500}})
	{
		SCOPED_TRACE(std::to_string(test.province) + " in " + std::to_string(test.steps));
		EXPECT_EQ(CAIUnit::GetSupplyInflow(P(test.province), network, test.steps), test.inflow);
	}
	network.GetProvince(2).m_Distance = 0;
	EXPECT_EQ(CAIUnit::GetSupplyInflow(P(2), network, 3), 112500) << "not placed: its own throughput";
	network.GetProvince(2).m_Distance = CSupplyNetwork::UNREACHED;
	EXPECT_EQ(CAIUnit::GetSupplyInflow(P(2), network, 3), 0) << "not reached: nothing";
	network.GetProvince(2).m_Distance = 1;

	SetPositions({{5, 10.0f}}, 10.0f);
	m_pUnit->GetOpsAreaProvinces().AddTail(&P(5));
	m_pUnit->GetReserveProvinces().AddTail(&P(4));
	const std::vector<CArmy*> stack = SuppliedFrontStack(5, 4);
	EXPECT_TRUE(MoveFront(4));
	const FrontPosition* front = m_pUnit->FindOpsAreaWeight(&P(5));
	EXPECT_EQ(front->capacity, 1) << "the line feeds one division, not the sixteen its own roads would";
	EXPECT_EQ(front->wanted, 1);
	int back = 0;
	for (const CArmy* division : stack)
		if (division->GetAITargetProvince() == 4)
		{
			++back;
			EXPECT_TRUE(division->IsReserveMarked());
		}
	EXPECT_EQ(back, 3) << "one division holds the position, the rest step back to the reserve";
	for (int id = 1; id <= 5; ++id)
	{
		P(id).SetSupplySource(0);
		network.GetProvince(id).m_Distance = 0;
	}
}

// GER 1..4 (one area), FRA 5: positions 3 and 4 want one division each; 4 faces the
// enemy and takes at most 2 (twice the armies of a small area without a naval base).
class AIUnitsMoveFront : public AIUnitsMove
{
protected:
	void SetUp() override
	{
		AIUnitsMove::SetUp();
		Build(5, Chain(1, 5), "GGGGF");
		for (int id = 2; id <= 4; ++id)
			m_pUnit->GetOpsAreaProvinces().AddTail(&P(id));
		SetPositions({{3, 10.0f}, {4, 10.0f}}, 20.0f);
	}
};

TEST_F(AIUnitsMoveFront, ADivisionWhereItIsWantedStaysAndOneWhereNoneIsWantedGoesToTheEmptiestPosition)
{
	CArmy& holding = Front(4);
	CArmy& idle = Front(1);
	EXPECT_TRUE(MoveFront(2));
	EXPECT_EQ(Lines(), (std::vector<std::string>{Move(idle, 3)}));
	EXPECT_EQ(idle.GetAITargetProvince(), 3);
	EXPECT_EQ(holding.GetAITargetProvince(), 0);
	const FrontPosition* three = m_pUnit->FindOpsAreaWeight(&P(3));
	const FrontPosition* four = m_pUnit->FindOpsAreaWeight(&P(4));
	EXPECT_EQ(three->assigned, 1);
	EXPECT_EQ(three->present, 0) << "on its way";
	EXPECT_EQ(four->assigned, 1);
	EXPECT_EQ(four->present, 1);
	EXPECT_EQ(four->capacity, 2);
	m_Idler.Clear();
	EXPECT_FALSE(MoveFront(2)) << "the next step sees both positions filled";
	EXPECT_TRUE(Lines().empty());
}

TEST_F(AIUnitsMoveFront, ADivisionAnotherAgentTookOverIsNotMoved)
{
	CArmy& taken = Front(1);
	CAIUnit other(TagOf('G'), m_pAI.get());
	taken.SetAIAgent(&other);
	EXPECT_FALSE(MoveFront(2));
	EXPECT_TRUE(Lines().empty());
	taken.SetAIAgent(nullptr);
}

TEST_F(AIUnitsMoveFront, AShortPositionOnlyPullsFromAPositionThatStaysBetterFilled)
{
	struct SCase
	{
		const char* name;
		float weightTwo;
		int frontCount;
		int inThree;  // divisions standing in 3, which wants one
		int moved;    // of them sent to 2
	};
	const SCase cases[] = {
	    {"two where one is wanted: one goes", 10.0f, 2, 2, 1},
	    {"the last one stays", 10.0f, 2, 1, 0},
	    {"the last one stays also for a position wanting two", 20.0f, 3, 1, 0},
	};
	for (const SCase& test : cases)
	{
		SCOPED_TRACE(test.name);
		Reset();
		// Positions 2 and 3, away from the enemy: nothing holds a division there but the shares.
		SetPositions({{2, test.weightTwo}, {3, 10.0f}}, test.weightTwo + 10.0f);
		std::vector<CArmy*> divisions;
		for (int i = 0; i < test.inThree; ++i)
			divisions.push_back(&Front(3));
		EXPECT_EQ(MoveFront(test.frontCount), test.moved > 0);
		std::vector<std::string> expected;
		if (test.moved > 0)
			expected.push_back(Move(*divisions[0], 2));
		EXPECT_EQ(Lines(), expected);
		EXPECT_EQ(m_pUnit->FindOpsAreaWeight(&P(3))->present, test.inThree - test.moved);
	}
}

TEST_F(AIUnitsMoveFront, APullLeavesNoPositionWorseOffThanTheOneItFills)
{
	// Position 2 is its own supply source and wants three, 3 is not and wants two; each
	// holds one division. Pulling the one in 3 to 2 would leave 3 with none of two for 2's
	// two of three, and the next step would pull it back the other way: neither moves.
	P(2).SetSupplySource(2);
	SetPositions({{2, 30.0f}, {3, 20.0f}}, 50.0f);
	Front(2);
	CArmy& inThree = Front(3);
	EXPECT_FALSE(MoveFront(5));
	EXPECT_EQ(Wanted(), (std::vector<int>{3, 2}));
	EXPECT_TRUE(Lines().empty());
	EXPECT_EQ(inThree.GetAITargetProvince(), 0);
}

TEST_F(AIUnitsMoveFront, FillingShortPositionsAllocatesNothingOnceWarmed)
{
	// 3 stays short: the division in 4 is its last, and twenty divisions without brigades
	// are looked at for every position but may not move.
	Front(4);
	for (int i = 0; i < 20; ++i)
		Front(i % 2 == 0 ? 1 : 2, 0);
	EXPECT_FALSE(MoveFront(2));
	const uint64_t before = GetThreadAllocationCount();
	EXPECT_FALSE(MoveFront(2));
	// Without the pool of list nodes (the sanitizer builds) every list node is allocated.
	if (CListNodePool<sizeof(CListNode<CUnit*>)>::ENABLED)
	{
		EXPECT_EQ(GetThreadAllocationCount() - before, 0u);
	}
	EXPECT_TRUE(Lines().empty());
}

// The abroad allowance -----------------------------------------------------------------------------

TEST_F(AIUnitsMove, OnlyTheAllowanceOfDivisionsLeavesTheCapitalAreaForAFriendsPositions)
{
	struct SCase
	{
		const char* name;
		bool factionLeader;
		bool capitalBordersEnemy;
		int abroad;
		int sent;
	};
	// Seven divisions: half may be abroad for a faction leader, a fifth when the capital
	// area borders the enemy, else a third; those already abroad count.
	const SCase cases[] = {
	    {"faction leader with two abroad: 7 / 2 - 2", true, false, 2, 1},
	    {"faction leader: 7 / 2", true, false, 0, 3},
	    {"a third: 7 / 3", false, false, 0, 2},
	    {"the capital area borders the enemy: 7 / 5", false, true, 0, 1},
	};
	for (const SCase& test : cases)
	{
		SCOPED_TRACE(test.name);
		Reset();
		// GER 1..3 (the capital area), the subject ENG 4 and 5, FRA 6 next to 5 and,
		// when the capital area borders the enemy, next to 1 too.
		std::vector<std::pair<int, int>> links = Chain(1, 6);
		if (test.capitalBordersEnemy)
			links.emplace_back(1, 6);
		Build(6, links, "GGGEEF");
		CAreaWorld::MakeVassal('E', 'G');
		CountryOf('G').SetCapitals(1);
		CFaction faction(CString("axis"));
		if (test.factionLeader)
		{
			faction.AddMember(TagOf('G'));
			CountryOf('G').SetFaction(&faction);
		}
		for (int id : {4, 5})
			m_pUnit->GetOpsAreaProvinces().AddTail(&P(id));
		SetPositions({{4, 100.0f}, {5, 100.0f}}, 200.0f);
		m_pUnit->SetDivisionsAbroad(test.abroad);
		for (int i = 0; i < 7; ++i)
			Front(2);
		EXPECT_EQ(m_pUnit->ProcessMovement(false), test.sent > 0);
		EXPECT_EQ(static_cast<int>(Lines().size()), test.sent);
		CountryOf('G').SetFaction(nullptr);
	}
}

TEST_F(AIUnitsMove, TheAllowanceIsSpentLeavingTheCapitalAreaAndGivenBackComingHome)
{
	// GER 1, 2 (capital area) and GER 5 (another area), the subject ENG 3 and 4, FRA 6.
	Build(6, {{1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 6}}, "GGEEGF");
	CAreaWorld::MakeVassal('E', 'G');
	CountryOf('G').SetCapitals(1);
	CArmy& home = Army('G', 2, 1);
	CArmy& abroad = Army('G', 3, 1);
	CArmy& elsewhere = Army('G', 5, 1);
	struct SCase
	{
		const char* name;
		CArmy* unit;
		int province;
		int allowance;
		bool exceeds;
		int after;
	};
	const SCase cases[] = {
	    {"from the capital area to a friend, none left", &home, 3, 0, true, -1},
	    {"from the capital area to a friend, one left", &home, 3, 1, false, 0},
	    {"home from a friend's province", &abroad, 1, 0, false, 1},
	    {"from another home area to a friend", &elsewhere, 4, 0, false, 0},
	    {"within the capital area", &home, 1, 0, false, 0},
	};
	for (const SCase& test : cases)
	{
		SCOPED_TRACE(test.name);
		EXPECT_EQ(m_pUnit->ExceedsAbroadQuota(&P(test.province), test.unit, test.allowance), test.exceeds);
		int allowance = test.allowance;
		m_pUnit->ChargeAbroadQuota(&P(test.province), test.unit, &allowance);
		EXPECT_EQ(allowance, test.after);
	}
}

// The occupancy count and the reserve for a short position ---------------------------------------

TEST_F(AIUnitsMove, OccupancyCountsStandingAndArrivingDivisionsOnce)
{
	// GER 1..4, FRA 5; positions 3 and 4.
	Build(5, Chain(1, 5), "GGGGF");
	SetPositions({{3, 10.0f}, {4, 10.0f}}, 20.0f);
	CArmy& standing = Army('G', 3, 1);
	CArmy& leaving = Army('G', 3, 1);
	leaving.SetAITargetProvince(1);
	CArmy& attacking = Army('G', 4, 1);
	attacking.SetAITargetProvince(5);
	CArmy& arriving = Army('G', 1, 1);
	arriving.SetAITargetProvince(4);
	CArmy& routed = Army('G', 4, 1);
	routed.SetRetreating(true);
	for (CSubUnit* subUnit : routed)
		subUnit->SetOrganisation(CFixedPoint(14));
	CArmy& orderly = Army('G', 4, 1);
	orderly.SetRetreating(true);
	CArmy& corps = Army('G', 3, 1);
	corps.SetCommandLevel(3);
	CList<CUnit*> units;
	for (CUnit* unit : std::vector<CUnit*>{&standing, &leaving, &attacking, &arriving, &routed, &orderly, &corps})
		units.AddTail(unit);
	struct SCase
	{
		bool anyLevel;
		int assigned3, present3, assigned4, present4;
	};
	// 3: the standing one (the one leaving for friendly ground no longer holds it), and
	// the corps at any level. 4: the one attacking from it, the one arriving, the orderly
	// retreat (organisation 1.0), not the rout (organisation below a half).
	for (const SCase& test : {SCase{false, 1, 1, 3, 2}, SCase{true, 2, 2, 3, 2}})
	{
		SCOPED_TRACE(test.anyLevel);
		for (FrontPosition* position : m_pUnit->GetOpsAreaWeights())
			position->assigned = position->present = 0;
		m_pUnit->CountPositionOccupancy(units, m_pUnit->GetOpsAreaWeights(), test.anyLevel, true);
		const FrontPosition* three = m_pUnit->FindOpsAreaWeight(&P(3));
		const FrontPosition* four = m_pUnit->FindOpsAreaWeight(&P(4));
		EXPECT_EQ(three->assigned, test.assigned3);
		EXPECT_EQ(three->present, test.present3);
		EXPECT_EQ(four->assigned, test.assigned4);
		EXPECT_EQ(four->present, test.present4);
	}
}

TEST_F(AIUnitsMove, AShortPositionGetsFitReserveDivisionsFromBehindTheFront)
{
	struct SCase
	{
		const char* name;
		bool bordersEnemy;
		int assigned;
		bool relief;  // the position lies next to a relief province
		int sent;     // of the two fit reserves
		bool gathering = false;  // the position is a stalemate's gathering point
	};
	const SCase cases[] = {
	    {"an empty position takes what it wants", true, 0, false, 2},
	    {"a held position only next to a pocket to relieve", true, 1, false, 0},
	    {"a held position next to a relief province", true, 1, true, 1},
	    {"a held position where a stalemate gathers", true, 1, false, 1, true},
	    {"no enemy on the border", false, 0, false, 0},
	};
	for (const SCase& test : cases)
	{
		SCOPED_TRACE(test.name);
		Reset();
		// GER 1..4, FRA 5 and 6; 4 is a front province, the position is 3.
		Build(6, {{1, 2}, {2, 3}, {3, 4}, {4, 5}, {3, 6}}, "GGGGFF");
		m_pUnit->SetBordersEnemy(test.bordersEnemy);
		if (test.relief)
			m_pUnit->GetReliefProvinces().AddTail(&P(6));
		if (test.gathering)
			m_pUnit->SetStalemate(3);
		CArmy& first = Army('G', 1, 1);
		CArmy& worn = Army('G', 1, 1);
		SetStrength(worn, 2.22f);  // 0.74 of full strength
		CArmy& atFront = Army('G', 4, 1);
		Army('F', 5, 1);
		CArmy& second = Army('G', 2, 1);
		for (CArmy* reserve : {&first, &worn, &atFront, &second})
		{
			reserve->SetReserveMark(true);
			m_pUnit->GetReserveDivisions().AddTail(reserve);
		}
		EXPECT_EQ(m_pUnit->FillPositionFromReserve(&P(3), test.assigned, 2), test.sent > 0);
		std::vector<std::string> expected;
		const std::vector<CArmy*> fit = {&first, &second};
		for (int i = 0; i < test.sent; ++i)
			expected.push_back(Move(*fit[static_cast<size_t>(i)], 3));
		EXPECT_EQ(Lines(), expected);
		EXPECT_EQ(m_pUnit->GetReserveDivisions().GetSize(), 4 - test.sent);
		EXPECT_EQ(first.IsReserveMarked(), test.sent < 1);
		EXPECT_TRUE(worn.IsReserveMarked()) << "below three quarters of its strength it is never sent";
		EXPECT_TRUE(atFront.IsReserveMarked()) << "it already stands at the front";
	}
}

TEST_F(AIUnitsMove, AStalemateGathersAFullProvinceAtItsPositionFromTheOtherPositionsAndTheReserve)
{
	// GER 1..4, FRA 5 beside 4 with one division and FRA 6 beside 3 with three: each
	// position takes twice as many as it faces (small areas without a port), 4 at most 2
	// of the six front divisions standing in 2, 3 the other four. A fit reserve division
	// stands in 1. In a stalemate that gathers at 4, the position there wants the
	// province's 20 (every define 0: no stacking penalty), 3 gives up half of its share of
	// three, and the fill pulls from 3 while it stays better filled: 4 gets five of the
	// six and the reserve.
	for (const bool stalemate : {false, true})
	{
		SCOPED_TRACE(stalemate ? "stalemate" : "no stalemate");
		Reset();
		Build(6, {{1, 2}, {2, 3}, {3, 4}, {4, 5}, {3, 6}}, "GGGGFF");
		m_pUnit->SetBordersEnemy(true);
		Army('F', 5, 1);
		for (int i = 0; i < 3; ++i)
			Army('F', 6, 1);
		SetPositions({{3, 5.0f}, {4, 5.0f}}, 10.0f);
		std::vector<CArmy*> front;
		for (int i = 0; i < 6; ++i)
			front.push_back(&Front(2));
		CArmy& reserve = Army('G', 1, 1);
		reserve.SetReserveMark(true);
		m_pUnit->GetReserveDivisions().AddTail(&reserve);
		if (stalemate)
			m_pUnit->SetStalemate(4);
		EXPECT_TRUE(MoveFront(6));
		EXPECT_EQ(Wanted(), stalemate ? (std::vector<int>{2, 20}) : (std::vector<int>{4, 2}));
		int toThree = 0;
		int toFour = 0;
		for (const CArmy* division : front)
		{
			toThree += division->GetAITargetProvince() == 3 ? 1 : 0;
			toFour += division->GetAITargetProvince() == 4 ? 1 : 0;
		}
		EXPECT_EQ(toThree, stalemate ? 1 : 4);
		EXPECT_EQ(toFour, stalemate ? 5 : 2);
		EXPECT_EQ(reserve.GetAITargetProvince(), stalemate ? 4 : 0);
		EXPECT_EQ(reserve.IsReserveMarked(), !stalemate);
	}
}

// Garrison movement ------------------------------------------------------------------------------------

// GER 1..6 (one area), FRA 7.
class AIUnitsMoveGarrison : public AIUnitsMove
{
protected:
	void SetUp() override
	{
		AIUnitsMove::SetUp();
		Build(7, Chain(1, 7), "GGGGGGF");
	}
	void AddPost(int province, float weight)
	{
		m_Records.push_back(std::make_unique<FrontPosition>());
		m_Records.back()->province = &P(province);
		m_Records.back()->weight = weight;
		m_Posts.AddTail(m_Records.back().get());
	}
	std::vector<CArmy*> Garrison(int province, int count)
	{
		for (int i = 0; i < count; ++i)
			m_Garrison.push_back(&Ours(province));
		return m_Garrison;
	}
	bool MoveGarrison()
	{
		return m_pUnit->ProcessGarrisonMovement(m_Garrison, m_Posts, static_cast<int>(m_Garrison.size()));
	}
	void TearDown() override
	{
		m_Posts.RemoveAll();
		m_Records.clear();
		m_Garrison.clear();
		AIUnitsMove::TearDown();
	}
	std::vector<std::unique_ptr<FrontPosition>> m_Records;
	CList<FrontPosition*> m_Posts;
	std::vector<CArmy*> m_Garrison;
};

TEST_F(AIUnitsMoveGarrison, TheGarrisonIsSharedOverThePostsUpToTheStackingCap)
{
	struct SCase
	{
		const char* name;
		const char* stackingPenalty;
		int divisions;
		std::vector<float> posts;  // weights of posts on 2, 3, ...
		std::vector<int> sent;     // divisions sent to each post
	};
	const SCase cases[] = {
	    {"five over two posts: 3 and 2", "0", 5, {60.0f, 30.0f}, {3, 2}},
	    {"a penalty of -0.05: at most 10", "-0.05", 12, {60.0f}, {10}},
	    {"no penalty: at most 20", "0", 12, {60.0f}, {12}},
	    {"a positive penalty: at most 20", "0.05", 12, {60.0f}, {12}},
	    {"a penalty of -0.5: at most 1", "-0.5", 5, {60.0f, 30.0f}, {1, 1}},
	};
	for (const SCase& test : cases)
	{
		SCOPED_TRACE(test.name);
		Reset();
		UnitTestKit::CMilitaryDefines defines({{CDefines::BASE_STACKING_PENALTY, test.stackingPenalty}});
		for (size_t at = 0; at < test.posts.size(); ++at)
			AddPost(static_cast<int>(at) + 2, test.posts[at]);
		const std::vector<CArmy*> garrison = Garrison(1, test.divisions);
		EXPECT_TRUE(MoveGarrison());
		std::vector<std::string> expected;
		size_t next = 0;
		for (size_t at = 0; at < test.sent.size(); ++at)
			for (int i = 0; i < test.sent[at]; ++i)
				expected.push_back(Move(*garrison[next++], static_cast<int>(at) + 2));
		EXPECT_EQ(Lines(), expected);
	}
}

TEST_F(AIUnitsMoveGarrison, APostsLastDivisionOnlyLeavesForAPostThatNeedsItMore)
{
	struct SCase
	{
		int inThree;  // garrison divisions standing in the lighter post 3
		int sent;     // of them to the heavier post 2
	};
	// One: it is 3's last (1 of 1 against a need of 1 of 1). Two: 3 keeps one.
	for (const SCase& test : {SCase{1, 0}, SCase{2, 1}})
	{
		SCOPED_TRACE(test.inThree);
		Reset();
		AddPost(2, 60.0f);
		AddPost(3, 30.0f);
		const std::vector<CArmy*> garrison = Garrison(3, test.inThree);
		EXPECT_EQ(MoveGarrison(), test.sent > 0);
		std::vector<std::string> expected;
		for (int i = 0; i < test.sent; ++i)
			expected.push_back(Move(*garrison[static_cast<size_t>(i)], 2));
		EXPECT_EQ(Lines(), expected);
	}
}

// Two garrison divisions stand in 6, next to the French-held 7. Where a division of ours
// in 7 is on its way to 6, the second one stays: once the first is sent off it is the last
// defender left there for the division coming in. Without it, both go.
TEST_F(AIUnitsMoveGarrison, ADivisionSentOffCanTieTheOneBesideItToItsProvince)
{
	for (bool incoming : {false, true})
	{
		SCOPED_TRACE(incoming);
		Reset();
		AddPost(2, 60.0f);
		const std::vector<CArmy*> garrison = Garrison(6, 2);
		if (incoming)
			Army('G', 7, 1).SetAITargetProvince(6);
		EXPECT_TRUE(MoveGarrison());
		std::vector<std::string> expected = {Move(*garrison[0], 2)};
		if (!incoming)
			expected.push_back(Move(*garrison[1], 2));
		EXPECT_EQ(Lines(), expected);
	}
}

// Post 2 (the heavier) holds two garrison divisions the planner does not command, post 3
// two free ones; four more stand in 6 (no post): eight over two posts, a share of four
// each. Post 2 takes one from 3, which keeps its last; post 3, then short, does not call
// that one back, neither in the same walk nor in the next: a division on its way to a
// post that is not over its share counts for that post. Without a share to spare the
// walk after gives no order at all.
TEST_F(AIUnitsMoveGarrison, ADivisionOnItsWayToAPostIsNotCalledBackByAnother)
{
	AddPost(2, 60.0f);
	AddPost(3, 30.0f);
	const std::vector<CArmy*> free = Garrison(3, 2);
	for (int at : {2, 2, 6, 6, 6, 6})
		m_Garrison.push_back(&Army('G', at, 1));
	const std::vector<std::string> sent = {Move(*free[0], 2)};
	EXPECT_TRUE(MoveGarrison());
	EXPECT_EQ(Lines(), sent);
	EXPECT_FALSE(MoveGarrison()) << "the next walk calls nothing back";
	EXPECT_EQ(Lines(), sent);
	EXPECT_EQ(free[0]->GetAITargetProvince(), 2);
	EXPECT_EQ(free[1]->GetAITargetProvince(), 0);
	// Over its share (four more of its own arrive: seven of six), post 2 lets the one on
	// its way go to 3.
	for (int i = 0; i < 4; ++i)
		m_Garrison.push_back(&Army('G', 2, 1));
	EXPECT_TRUE(MoveGarrison());
	EXPECT_EQ(free[0]->GetAITargetProvince(), 0) << "called off in 3, where it stands";
}

TEST_F(AIUnitsMoveGarrison, ThePlayersUncommandedDivisionsHoldAPostInTheLocalPlayersCountry)
{
	for (bool localPlayer : {false, true})
	{
		SCOPED_TRACE(localPlayer);
		Reset();
		if (localPlayer)
			GetCurrentGameState()->SetPlayerTag(TagOf('G'));
		AddPost(2, 60.0f);
		CArmy& players = Army('G', 2, 1);
		CountryOf('G').AddUnit(&players);
		const std::vector<CArmy*> garrison = Garrison(1, 1);
		EXPECT_EQ(MoveGarrison(), !localPlayer);
		EXPECT_EQ(Lines(), localPlayer ? std::vector<std::string>{} : std::vector<std::string>{Move(*garrison[0], 2)});
		CountryOf('G').GetUnits().RemoveAll();
	}
}

// Garrison posts -------------------------------------------------------------------------------------------

TEST_F(AIUnitsMove, ObjectivesInFriendlyHandsArePostsWeightedByValueAndPriority)
{
	// GER 1..3, FRA 4..5.
	Build(5, Chain(1, 5), "GGGFF");
	P(2).SetPoints(5);
	m_pHQ->GetPlan().GetObjectives().AddTail(CObjective(5, 7, false, 0));
	m_pHQ->GetPlan().GetObjectives().AddTail(CObjective(2, 5, false, 0));
	m_pUnit->RecalcGarrisonProvs();
	ASSERT_EQ(m_pUnit->GetGarrisonProvinces().GetSize(), 1) << "the French-held objective is none";
	const FrontPosition* post = m_pUnit->GetGarrisonProvinces().GetHeadData();
	EXPECT_EQ(post->province, &P(2));
	const float value = m_pUnit->GetGarrisonValue(&P(2));
	EXPECT_GT(value, 0.0f);
	EXPECT_FLOAT_EQ(post->weight, value + 5.0f);
	EXPECT_TRUE(m_pUnit->IsWeeklyGarrisonDone());
}

// GER 1..4 with the theatre's provinces 1..3 (3 worth nothing at 0.19 infrastructure), FRA
// 5, the subject ENG 6 and 7 in the theatre's areas with an English army in 6.
class AIUnitsMoveGarrisonPosts : public AIUnitsMove
{
protected:
	void SetUp() override
	{
		AIUnitsMove::SetUp();
		Build(7, Chain(1, 7), "GGGGFEE");
		CAreaWorld::MakeVassal('E', 'G');
		AddInfrastructure(3, -810);
		for (int id : {1, 2})
			P(id).SetPoints(id);
		m_Theatres.push_back(std::make_unique<CTheatre>(TagOf('G')));
		CTheatre& theatre = *m_Theatres.back();
		theatre.AssignNewId();
		for (int id : {1, 2, 3})
			theatre.AddProvince(&P(id));
		m_pHQ->SetCommandLevel(0);
		m_pUnit->SetTheatreId(theatre.GetId());
		m_pUnit->GetTheatreAreas().AddTail(P(6).GetOwnerArea());
		Army('E', 6, 1);
		m_pHQ->GetPlan().GetObjectives().AddTail(CObjective(2, 5, false, 0));
	}
	std::vector<std::pair<int, float>> Posts()
	{
		std::vector<std::pair<int, float>> posts;
		for (const FrontPosition* post : m_pUnit->GetGarrisonProvinces())
			posts.emplace_back(post->province->GetId(), post->weight);
		return posts;
	}
	float Rounded(int province) { return std::nearbyint(m_pUnit->GetGarrisonValue(&P(province))); }
};

TEST_F(AIUnitsMoveGarrisonPosts, ATheatreGuardsItsPuppetsUnguardedProvincesAndItsOwnValuableOnes)
{
	// Enough divisions to man every post: the objective 2, the theatre's 1 (its 2 is the
	// objective's already, its 3 is worth nothing), the puppet's 7 (its own army guards 6).
	for (int i = 0; i < 4; ++i)
		m_pUnit->GetLandArmies().AddTail(&Army('G', 1, 1));
	m_pUnit->RecalcGarrisonProvs();
	const float objective = m_pUnit->GetGarrisonValue(&P(2)) + 5.0f;
	// In the order they were listed, then by weight.
	std::vector<std::pair<int, float>> expected = {{2, objective}, {7, Rounded(7)}, {1, Rounded(1)}};
	std::stable_sort(expected.begin(), expected.end(),
	                 [](const auto& a, const auto& b) { return a.second > b.second; });
	EXPECT_EQ(Posts(), expected);
	EXPECT_GE(m_pUnit->GetGarrisonValue(&P(1)), 0.1f);
	EXPECT_LT(m_pUnit->GetGarrisonValue(&P(3)), 0.1f);
}

TEST_F(AIUnitsMoveGarrisonPosts, NoMorePostsAreKeptThanDivisionsToManThemButEveryObjective)
{
	struct SCase
	{
		int armies;
		int hqs;
		int posts;
	};
	// Two armies of which one is an HQ keep one post; with none the objective stays.
	for (const SCase& test : {SCase{2, 1, 1}, SCase{0, 0, 1}, SCase{3, 0, 3}})
	{
		SCOPED_TRACE(test.armies);
		m_pUnit->GetLandArmies().RemoveAll();
		m_pUnit->GetHQArmies().RemoveAll();
		for (int i = 0; i < test.armies; ++i)
		{
			CArmy& army = Army('G', 1, 1);
			m_pUnit->GetLandArmies().AddTail(&army);
			if (i < test.hqs)
				m_pUnit->GetHQArmies().AddTail(&army);
		}
		m_pUnit->RecalcGarrisonProvs();
		ASSERT_EQ(m_pUnit->GetGarrisonProvinces().GetSize(), test.posts);
		float previous = 1e9f;
		for (const FrontPosition* post : m_pUnit->GetGarrisonProvinces())
		{
			EXPECT_LE(post->weight, previous) << "the heaviest posts are kept";
			previous = post->weight;
		}
	}
	m_pUnit->GetLandArmies().RemoveAll();
	m_pUnit->GetHQArmies().RemoveAll();
}

// Reserve movement ---------------------------------------------------------------------------------------

TEST(AIUnitsMoveRules, AReserveProvinceTakesATenthOfADivisionPerHundredthOfInfrastructure)
{
	struct SCase
	{
		int infrastructure;
		int capacity;
	};
	for (const SCase& test : {SCase{50, 0}, SCase{51, 1}, SCase{150, 2}, SCase{250, 2}, SCase{949, 9},
	                          SCase{1000, 10}, SCase{2500, 10}, SCase{0, 0}})
	{
		SCOPED_TRACE(test.infrastructure);
		EXPECT_EQ(CAIUnit::GetReserveCapacity(test.infrastructure), test.capacity);
	}
}

// GER 1..5 (one area), FRA 6 next to 5; the reserve provinces 1, 2 and 3.
class AIUnitsMoveReserve : public AIUnitsMove
{
protected:
	void SetUp() override
	{
		AIUnitsMove::SetUp();
		Build(6, Chain(1, 6), "GGGGGF");
		for (int id : {1, 2, 3})
			m_pUnit->GetReserveProvinces().AddTail(&P(id));
	}
	CArmy& Reserve(int province)
	{
		CArmy& division = Ours(province);
		division.SetReserveMark(true);
		m_pUnit->GetReserveDivisions().AddTail(&division);
		return division;
	}
};

TEST_F(AIUnitsMoveReserve, AReserveProvinceKeepsWhatItHasRoomFor)
{
	// Infrastructure 0.05 gives room for none, 0.051 for one, 1.0 for ten.
	AddInfrastructure(1, -950);
	AddInfrastructure(2, -949);
	CArmy& crowded = Reserve(1);
	CArmy& housed = Reserve(2);
	EXPECT_TRUE(m_pUnit->ProcessReserveMovement());
	EXPECT_EQ(Lines(), (std::vector<std::string>{Move(crowded, 3)}));
	EXPECT_EQ(housed.GetAITargetProvince(), 0);
}

TEST_F(AIUnitsMoveReserve, AReserveCrowdedOutGoesOnlyWhereThereIsRoom)
{
	// The division in 1, which has no room, passes the nearer 2 when 2 takes no division
	// or is full, and stays when 3 has no room either (it was sent on to a province with
	// no room, and from there back again, for good).
	struct SCase
	{
		const char* name;
		int second;       // infrastructure added in 2
		bool secondHeld;  // a reserve division housed in 2
		int third;        // infrastructure added in 3
		int goesTo;       // 0: stays
	};
	const SCase cases[] = {
	    {"2 takes none", -950, false, 0, 3},
	    {"2 is full", -949, true, 0, 3},
	    {"2 has room", -949, false, 0, 2},
	    {"no room anywhere", -950, false, -950, 0},
	};
	for (const SCase& test : cases)
	{
		SCOPED_TRACE(test.name);
		Reset();
		AddInfrastructure(1, -950);
		AddInfrastructure(2, test.second);
		AddInfrastructure(3, test.third);
		CArmy& crowded = Reserve(1);
		if (test.secondHeld)
			Reserve(2);
		EXPECT_EQ(m_pUnit->ProcessReserveMovement(), test.goesTo != 0);
		const std::vector<std::string> expected =
		    test.goesTo != 0 ? std::vector<std::string>{Move(crowded, test.goesTo)} : std::vector<std::string>{};
		EXPECT_EQ(Lines(), expected);
	}
}

TEST_F(AIUnitsMoveReserve, AReserveWeighsTheProvinceValueOfTheMap)
{
	// The division in 1, which has no room, goes to the nearer 2 while the two reserve
	// provinces are worth the same; with 2 worth far more (its manpower), 30 for each
	// point of value outweighs the longer way to 3.
	for (int manpower : {0, 100})
	{
		SCOPED_TRACE(manpower);
		Reset();
		AddInfrastructure(1, -950);
		P(2).SetManpower(CFixedPoint(manpower));
		EXPECT_EQ(P(2).GetValue() > P(3).GetValue(), manpower > 0);
		CArmy& crowded = Reserve(1);
		EXPECT_TRUE(m_pUnit->ProcessReserveMovement());
		EXPECT_EQ(Lines(), (std::vector<std::string>{Move(crowded, manpower > 0 ? 3 : 2)}));
	}
}

TEST_F(AIUnitsMove, ALongListOfReserveProvincesIsCountedAsAShortOne)
{
	// Past a few reserve provinces their records are found through an index: the crowded
	// division moves to 3 as with three, and the housed one still fills the room of 2.
	for (int reserves : {3, 20})
	{
		SCOPED_TRACE(reserves);
		Reset();
		Build(24, Chain(1, 24), std::string(23, 'G') + "F");
		for (int id = 1; id <= reserves; ++id)
			m_pUnit->GetReserveProvinces().AddTail(&P(id));
		AddInfrastructure(1, -950);
		AddInfrastructure(2, -949);
		CArmy& crowded = Ours(1);
		CArmy& housed = Ours(2);
		for (CArmy* division : {&crowded, &housed})
		{
			division->SetReserveMark(true);
			m_pUnit->GetReserveDivisions().AddTail(division);
		}
		EXPECT_TRUE(m_pUnit->ProcessReserveMovement());
		EXPECT_EQ(Lines(), (std::vector<std::string>{Move(crowded, 3)}));
		EXPECT_EQ(housed.GetAITargetProvince(), 0);
	}
}

TEST_F(AIUnitsMoveReserve, AFitDivisionHoldingALineAgainstAHostileNeighbourStays)
{
	struct SCase
	{
		const char* name;
		int crossing;     // the adjacency type between 5 and 6
		float strength;   // of 3
		int otherIdle;    // other idle divisions of ours in 5
		int enemies;      // French armies in 6
		bool stays;
	};
	const SCase cases[] = {
	    {"across a strait at full strength", ADJACENCY_SEA, 3.0f, 0, 0, true},
	    {"across a strait at 0.3 strength", ADJACENCY_SEA, 0.9f, 0, 0, false},
	    {"across open ground with nobody facing it", ADJACENCY_NORMAL, 3.0f, 0, 0, false},
	    {"two enemies facing it alone", ADJACENCY_NORMAL, 3.0f, 0, 2, true},
	    {"two enemies facing it and one more of ours", ADJACENCY_NORMAL, 3.0f, 1, 2, false},
	};
	for (const SCase& test : cases)
	{
		SCOPED_TRACE(test.name);
		Reset();
		CProvinceTemplate* shape = P(5).GetTemplate();
		shape->SetAdjacencyType(shape->FindAdjacency(6), test.crossing, 0);
		CArmy& division = Reserve(5);
		SetStrength(division, test.strength);
		for (int i = 0; i < test.otherIdle; ++i)
			Army('G', 5, 1);
		for (int i = 0; i < test.enemies; ++i)
			Army('F', 6, 1);
		EXPECT_EQ(m_pUnit->ProcessReserveMovement(), !test.stays);
		EXPECT_EQ(Lines(), test.stays ? std::vector<std::string>{} : std::vector<std::string>{Move(division, 1)});
	}
}

TEST_F(AIUnitsMoveReserve, ATheatreKeepsItsReservesInItsMainArea)
{
	// The theatre's provinces 1..3 make GER 1..5 its main area; a reserve province outside
	// it (FRA 6 here) is no place for a reserve, which would no longer count as one there.
	m_Theatres.push_back(std::make_unique<CTheatre>(TagOf('G')));
	m_Theatres.back()->AssignNewId();
	for (int id : {1, 2, 3})
		m_Theatres.back()->AddProvince(&P(id));
	m_pHQ->SetCommandLevel(0);
	m_pUnit->SetTheatreId(m_Theatres.back()->GetId());
	m_pUnit->GetReserveProvinces().AddHead(&P(6));
	CArmy& division = Reserve(4);
	EXPECT_TRUE(m_pUnit->ProcessReserveMovement());
	EXPECT_EQ(Lines(), (std::vector<std::string>{Move(division, 1)}));
}
