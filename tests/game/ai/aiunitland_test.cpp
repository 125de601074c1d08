// The land routines of the military planner on small worlds built in code: the battle
// odds estimate, the garrison score and position capacity, the front positions and
// ops-area weights, the attack targets and the attack decision, the garrison-to-front
// split, the contact and availability queries and the province values.

#include "../map/areatesthelpers.h"
#include "../units/unittestkit.h"
#include "chainworldatwar.h"

#include "ai/aitargets.h"
#include "ai/kyvai.h"
#include "aimilitary/aiunit.h"
#include "aimilitary/aiunitlandhelpers.h"
#include "combat/combat.h"
#include "commands/ordercommands.h"
#include "commands/unitcommands.h"
#include "core/id.h"
#include "defs/modifierdefinition.h"
#include "files/keywords.h"
#include "ingame/kyvidler.h"
#include "lua/luainterface.h"
#include "units/subunit.h"
#include "units/unit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

using namespace AreaTest;

namespace
{
// The AI unit with its protected state open to the tests.
class CTestAIUnit : public CAIUnit
{
public:
	CTestAIUnit(const CCountryTag& tag, CKyvAI* ai) : CAIUnit(tag, ai) {}
	using CAIUnit::AttackTarget;
	using CAIUnit::ScoreAttackTargets;
	void SetHQ(CUnit& unit) { m_UnitId = unit.GetId(); }
	void SetBordersEnemy(bool borders) { m_BordersEnemy = borders; }
	void SetAtWar(bool atWar) { m_AtWar = atWar; }
	CList<CArmy*>& Armies() { return m_Armies; }
	CList<CProvince*>& Borders() { return m_BorderProvinces; }
	CList<CArmy*>& Divisions() { return m_Divisions; }
	CList<CArmy*>& Fronts() { return m_FrontDivisions; }
	CList<CProvince*>& Relief() { return m_ReliefProvinces; }
	CList<FrontPosition*>& Garrisons() { return m_GarrisonProvinces; }
};

class CRecordingIdler : public CKyvIdler
{
public:
	void PostCommand(std::unique_ptr<CCommand> command) override { m_Posted.push_back(std::move(command)); }
	void Clear() { m_Posted.clear(); }
	// "move <unit> <province>" and "order <keyword> <unit> <province>" lines.
	std::vector<std::string> Lines() const
	{
		std::vector<std::string> lines;
		for (const auto& command : m_Posted)
		{
			if (const auto* move = dynamic_cast<const CMoveCommand*>(command.get()))
				lines.push_back("move " + std::to_string(move->GetUnitNumber()) + " " +
				                std::to_string(move->GetDestination()));
			else if (const auto* order = dynamic_cast<const CSetOrderCommand*>(command.get()))
				lines.push_back(std::string("order ") + GetKeywordChars(order->GetOrderType()) + " " +
				                std::to_string(order->GetUnitNumber()) + " " + std::to_string(order->GetProvince()));
		}
		return lines;
	}

private:
	std::vector<std::unique_ptr<CCommand>> m_Posted;
};

std::string Line(const char* what, const CUnit& unit, int province)
{
	return std::string(what) + " " + std::to_string(unit.GetId().GetId()) + " " + std::to_string(province);
}

// A land sub-unit type of the key with the attack values given; max strength 3. A unit's
// combined type takes the database's values for a key the database holds, so the battle
// cases use a key no database has.
const CSubUnitDefinition& LandType(const char* key, float soft, float hard, float softness)
{
	static std::vector<std::unique_ptr<CSubUnitDefinition>> types;
	for (const auto& type : types)
		if (type->GetKey() == key && type->GetSoftAttack() == CFixedPoint(soft) &&
		    type->GetHardAttack() == CFixedPoint(hard) && type->GetSoftness() == CFixedPoint(softness))
			return *type;
	auto type = std::make_unique<CSubUnitDefinition>(CString(key), 9500 + static_cast<int>(types.size()));
	type->SetKind(CSubUnitDefinition::KIND_LAND);
	type->SetMaxStrength(CFixedPoint(3));
	type->SetDefaultOrganisation(CFixedPoint(30));
	type->SetSoftAttack(CFixedPoint(soft));
	type->SetHardAttack(CFixedPoint(hard));
	type->SetSoftness(CFixedPoint(softness));
	types.push_back(std::move(type));
	return *types.back();
}

class AIUnitLandGame : public TChainWorldAtWar<CTestAIUnit, CRecordingIdler>
{
protected:
	void EndBattles() override
	{
		for (auto& combat : m_Combats)
			for (CUnit* unit : AllArmies())
			{
				combat->ForgetUnit(unit);
				unit->RemoveCombat(combat.get());
			}
		m_Combats.clear();
	}

	// GER and FRA at war on a chain of provinces, controlled as the letters say.
	void Build(int count, const std::vector<std::pair<int, int>>& links, const std::string& control)
	{
		BuildWorld(count, links, control);
		m_pHQ = &Army('G', 1, 0, "none");
		m_pHQ->SetCommandLevel(2);
		m_pUnit->SetHQ(*m_pHQ);
	}

	// An army of the country in the province with that many full brigades of the type.
	CArmy& Army(char country, int province, int brigades, const char* key = "test_brigade", float soft = 4.0f,
	            float hard = 1.0f, float softness = 1.0f)
	{
		auto army = std::make_unique<CArmy>();
		army->AssignNewId();
		army->SetOwner(TagOf(country));
		army->SetCommandLevel(4);
		army->SetLocation(province);
		const CSubUnitDefinition& type = LandType(key, soft, hard, softness);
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

	std::vector<CUnit*> AllArmies()
	{
		std::vector<CUnit*> all;
		for (auto& army : m_Armies)
			all.push_back(army.get());
		return all;
	}

	CCombat& Combat(int province, const std::vector<CUnit*>& attackers, const std::vector<CUnit*>& defenders)
	{
		m_Combats.push_back(std::make_unique<CCombat>(CCombat::LAND, province));
		for (CUnit* unit : attackers)
			m_Combats.back()->AddAttacker(unit);
		for (CUnit* unit : defenders)
			m_Combats.back()->AddDefender(unit);
		return *m_Combats.back();
	}

	void SetFort(int province, int level)
	{
		P(province).GetLocalModifier().AddValue(CFixedPoint(level), CModifierDefinition::Get(MODIFIER_FORT_LEVEL));
	}

	static CList<CUnit*> ListOf(const std::vector<CUnit*>& units)
	{
		CList<CUnit*> list;
		for (CUnit* unit : units)
			list.AddTail(unit);
		return list;
	}

	// Every military define 0: no stacking, fort or crossing penalties unless a test sets one.
	UnitTestKit::CMilitaryDefines m_Defines{{}};
	std::vector<std::unique_ptr<CCombat>> m_Combats;
};
}  // namespace

// The battle odds ---------------------------------------------------------------------------

// Provinces 1..4 in a chain: GER 1, 2, FRA 3, 4. With every define 0 and fully soft
// brigades of soft attack 4, one brigade against one gives odds 1.
TEST_F(AIUnitLandGame, OddsOfNoAttackersNoDefendersAndHarmlessDefenders)
{
	Build(4, Chain(1, 4), "GGFF");
	CArmy& ours = Army('G', 2, 1);
	CArmy& theirs = Army('F', 3, 1);
	CArmy& harmless = Army('F', 3, 1, "test_brigade", 0.0f, 0.0f, 1.0f);
	SDefenderRecord none;
	SDefenderRecord one;
	one.defenders.AddTail(&theirs);
	SDefenderRecord unarmed;
	unarmed.defenders.AddTail(&harmless);
	EXPECT_EQ(m_pUnit->EstimateBattleOdds(CList<CUnit*>(), one, &P(3), nullptr, true), 0.0f);
	EXPECT_EQ(m_pUnit->EstimateBattleOdds(ListOf({&ours}), none, &P(3), nullptr, true), 100.0f);
	EXPECT_EQ(m_pUnit->EstimateBattleOdds(ListOf({&ours}), unarmed, &P(3), nullptr, true), 50.0f);
	EXPECT_FLOAT_EQ(m_pUnit->EstimateBattleOdds(ListOf({&ours}), one, &P(3), nullptr, true), 1.0f);
}

TEST_F(AIUnitLandGame, AnAttackerDefendingElsewhereAtAShareOfSixTenthsKeepsSixteenHundredths)
{
	Build(4, Chain(1, 4), "GGFF");
	CArmy& ours = Army('G', 2, 1);
	CArmy& partner = Army('G', 2, 1);
	CArmy& target = Army('F', 3, 1);
	// Elsewhere three French brigades attack ours and one more: a share of 3 / 5.
	Combat(2, {&Army('F', 3, 1), &Army('F', 3, 1), &Army('F', 3, 1)}, {&ours, &partner});
	SDefenderRecord record;
	record.defenders.AddTail(&target);
	EXPECT_NEAR(m_pUnit->EstimateBattleOdds(ListOf({&ours}), record, &P(3), nullptr, true), 0.16f, 1e-4f);
	SDefenderRecord plain;
	plain.defenders.AddTail(&target);
	EXPECT_FLOAT_EQ(m_pUnit->EstimateBattleOdds(ListOf({&ours}), plain, &P(3), nullptr, false), 1.0f)
	    << "without the other combats the full weight counts";
}

TEST_F(AIUnitLandGame, ADefenderAttackingElsewhereCountsAQuarterOfItsOddsThereUpToFour)
{
	struct SCase
	{
		int defendersThere;  // French... German defenders of the other battle
		float expected;
	};
	// No one defends there: odds 100, capped at 4, a quarter of it: the full weight 1.
	// Two German brigades defend there: odds 0.5 there, weight 0.125, our odds 8.
	for (const SCase& test : {SCase{0, 1.0f}, SCase{2, 8.0f}})
	{
		SCOPED_TRACE(test.defendersThere);
		Build(5, Chain(1, 5), "GGFFG");
		CArmy& ours = Army('G', 2, 1);
		CArmy& defender = Army('F', 3, 1);
		std::vector<CUnit*> there;
		for (int i = 0; i < test.defendersThere; ++i)
			there.push_back(&Army('G', 5, 1));
		Combat(5, {&defender}, there);
		SDefenderRecord record;
		record.defenders.AddTail(&defender);
		EXPECT_NEAR(m_pUnit->EstimateBattleOdds(ListOf({&ours}), record, &P(3), nullptr, true), test.expected, 1e-4f);
		TearDown();
		SetUp();
	}
}

TEST_F(AIUnitLandGame, TheDefenderSumsAreReusedWhileTheAttackersStandInAsManyProvinces)
{
	Build(5, {{1, 2}, {2, 3}, {3, 4}, {5, 3}}, "GGFFG");
	CArmy& first = Army('G', 2, 1);
	CArmy& second = Army('G', 2, 1);
	CArmy& third = Army('G', 5, 1);
	CArmy& defender = Army('F', 3, 1);
	SDefenderRecord record;
	record.defenders.AddTail(&defender);
	EXPECT_FLOAT_EQ(m_pUnit->EstimateBattleOdds(ListOf({&first}), record, &P(3), nullptr, true), 1.0f);
	EXPECT_TRUE(record.cached);
	// A second defender joins the record: attackers from one province still see the cache.
	record.defenders.AddTail(&Army('F', 3, 1));
	EXPECT_FLOAT_EQ(m_pUnit->EstimateBattleOdds(ListOf({&first, &second}), record, &P(3), nullptr, true), 2.0f);
	// Attackers from two provinces drop it and count both defenders.
	EXPECT_FLOAT_EQ(m_pUnit->EstimateBattleOdds(ListOf({&first, &third}), record, &P(3), nullptr, true), 1.0f);
	EXPECT_EQ(record.attackerProvinces, 2);
}

TEST_F(AIUnitLandGame, CrossingsOnlyLowerTheAttackerAndFortsCostTheirPenalty)
{
	Build(4, Chain(1, 4), "GGFF");
	CArmy& ours = Army('G', 2, 1);
	const float plain = m_pUnit->EstimateAttackerModifier(&ours, &P(3), 1, 1);
	EXPECT_FLOAT_EQ(plain, 0.0f);
	UnitTestKit::CMilitaryDefines defines({{CDefines::RIVER_CROSSING_PENALTY, "-0.5"},
	                                       {CDefines::BASE_FORT_PENALTY, "-0.1"}});
	// A river between 2 and 3.
	P(2).GetTemplate()->SetAdjacencyType(P(2).GetTemplate()->FindAdjacency(3), ADJACENCY_RIVER, 0);
	SetFort(3, 2);
	EXPECT_NEAR(m_pUnit->EstimateAttackerModifier(&ours, &P(3), 1, 1), -0.5f - 0.2f, 1e-5f);
}

// Garrison score and position capacity ----------------------------------------------------------

TEST_F(AIUnitLandGame, GarrisonScores)
{
	Build(2, Chain(1, 2), "GF");
	struct SCase
	{
		const char* key;
		int brigades;
		float strength;  // of 3
		float expected;
	};
	for (const SCase& test : {SCase{"garrison_brigade", 1, 3.0f, 100.0f}, SCase{"infantry_brigade", 3, 3.0f, 1.0f},
	                          SCase{"infantry_brigade", 2, 3.0f, 20.0f}, SCase{"bergsjaeger_brigade", 1, 1.5f, 45.0f}})
	{
		SCOPED_TRACE(test.key);
		CArmy& army = Army('G', 1, test.brigades, test.key);
		for (CSubUnit* subUnit : army)
			subUnit->SetStrength(CFixedPoint(test.strength));
		EXPECT_FLOAT_EQ(m_pUnit->GetGarrisonScore(&army), test.expected);
	}
	// A maximum below one thousand: the plain ratio, no division by zero.
	CArmy& small = Army('G', 1, 0);
	UnitTestKit::AddSubUnit(small, CFixedPoint::FromRaw(250), CFixedPoint::FromRaw(500));
	EXPECT_FLOAT_EQ(m_pUnit->GetGarrisonScore(&small), (20.0f + 1.0f) * 1.5f);
	EXPECT_EQ(m_pUnit->GetGarrisonScore(&Army('G', 1, 0)), 0.0f);
}

TEST_F(AIUnitLandGame, PositionCapacityFromTheStackingCapLessForts)
{
	// GER 1..3, FRA 4..10: a large enemy area next to province 3.
	Build(10, Chain(1, 10), "GGGFFFFFFF");
	struct SCase
	{
		int fort;
		int expected;
	};
	// A stacking cap of 20 (no stacking penalty): fort 9 takes 6, fort 3 takes 2.
	for (const SCase& test : {SCase{9, 14}, SCase{3, 18}, SCase{0, 20}})
	{
		SCOPED_TRACE(test.fort);
		SetFort(3, test.fort);
		EXPECT_EQ(m_pUnit->GetPositionCapacity(&P(3)), test.expected);
		SetFort(3, -test.fort);
	}
	// No enemy next door and outside the operations area: no position.
	EXPECT_EQ(m_pUnit->GetPositionCapacity(&P(1)), 0);
	m_pUnit->GetOpsAreaProvinces().AddTail(&P(1));
	EXPECT_EQ(m_pUnit->GetPositionCapacity(&P(1)), 20);
}

TEST_F(AIUnitLandGame, APositionFacingOnlyASmallPocketTakesTwiceItsArmies)
{
	// GER 1..3, a French pocket 4..6 without a naval base, GER 7.
	Build(7, Chain(1, 7), "GGGFFFG");
	Army('F', 4, 1);
	Army('F', 4, 1);
	EXPECT_EQ(m_pUnit->GetPositionCapacity(&P(3)), 4);
}

// Front positions and ops-area weights --------------------------------------------------------------

TEST_F(AIUnitLandGame, ASupplySourceHoldsItselfAndAnExposedProvinceIsHeldFromBehind)
{
	// 1 - 2 - 3(FRA); 1 is its own supply source.
	Build(3, Chain(1, 3), "GGF");
	P(1).SetSupplySource(1);
	P(2).SetSupplySource(1);
	auto positions = [this](std::initializer_list<int> ids) {
		CList<CProvince*> list;
		for (int id : ids)
			list.AddTail(&P(id));
		m_pUnit->BuildFrontPositions(list);
		std::vector<std::pair<int, float>> out;
		for (const FrontPosition* position : m_pUnit->GetFrontPositions())
			out.emplace_back(position->province->GetId(), position->weight);
		return out;
	};
	using SPositions = std::vector<std::pair<int, float>>;
	// Listed twice, the supply source is held once, with 100.
	EXPECT_EQ(positions({1, 1}), (SPositions{{1, 100.0f}}));
	// 2's one friendly neighbour outside the list has fort 1 across an amphibious
	// crossing: 0 >= 10 + 10 fails, so 2 is held from 1, with 50.
	SetFort(1, 1);
	P(2).GetTemplate()->SetAdjacencyType(P(2).GetTemplate()->FindAdjacency(1), ADJACENCY_SEA, 0);
	EXPECT_EQ(positions({2}), (SPositions{{1, 50.0f}}));
	// Without the fort and the crossing 0 >= 0 holds: 2 holds itself.
	SetFort(1, -1);
	P(2).GetTemplate()->SetAdjacencyType(P(2).GetTemplate()->FindAdjacency(1), ADJACENCY_NORMAL, 0);
	EXPECT_EQ(positions({2}), (SPositions{{2, 50.0f}}));
}

TEST_F(AIUnitLandGame, OneFrontDivisionOverFourProvincesAddsTwentyToTheFourthOnly)
{
	Build(6, Chain(1, 6), "GGGGGF");
	for (int id = 1; id <= 4; ++id)
		m_pUnit->GetOpsAreaProvinces().AddTail(&P(id));
	SetFort(2, 1);
	m_pUnit->SetBordersEnemy(false);
	m_pUnit->Fronts().AddTail(&Army('G', 1, 1));
	m_pUnit->RecalcOpsAreaWeights();
	// w = 5 x fort + 10, the fourth gets 20 more; highest first, ties in area order.
	std::vector<std::pair<int, float>> weights;
	for (const FrontPosition* position : m_pUnit->GetOpsAreaWeights())
		weights.emplace_back(position->province->GetId(), position->weight);
	EXPECT_EQ(weights, (std::vector<std::pair<int, float>>{{4, 30.0f}, {2, 15.0f}, {1, 10.0f}, {3, 10.0f}}));
	EXPECT_FLOAT_EQ(m_pUnit->GetFrontWeightTotal(), 65.0f);
	m_pUnit->Fronts().RemoveAll();
}

TEST_F(AIUnitLandGame, BorderTargetsAndEqualObjectiveDistancesKeepTheirMeans)
{
	// GER 1..3, FRA 4..7; the objective 6 lies in the French area.
	Build(7, Chain(1, 7), "GGGFFFF");
	m_pHQ->GetPlan().GetObjectives().AddTail(CObjective(6, 100, false, 0));
	CList<CProvince*> area;
	area.AddTail(&P(3));
	m_pUnit->RecalcBorderTargets(area);
	ASSERT_EQ(m_pUnit->GetBorderProvinces().GetSize(), 1);
	EXPECT_EQ(m_pUnit->GetBorderProvinces().GetHeadData(), &P(4));
	// One border province: max - min is 0, so the raw mean distance stays.
	ASSERT_EQ(m_pUnit->GetObjectiveProximity().count(4), 1u);
	EXPECT_FLOAT_EQ(m_pUnit->GetObjectiveProximity()[4], static_cast<float>(P(4).GetDistanceToId(6)));
}

// Attack targets ---------------------------------------------------------------------------------

// GER 1..4 and the one-province GER area 11; FRA 5..10; ENG 12 at peace next to 3.
class AIUnitLandTargets : public AIUnitLandGame
{
protected:
	void SetUp() override
	{
		AIUnitLandGame::SetUp();
		std::vector<std::pair<int, int>> links = Chain(1, 10);
		links.emplace_back(11, 8);
		links.emplace_back(12, 3);
		Build(12, links, "GGGGFFFFFFGE");
		for (int id : {1, 2, 3, 4, 11})
			m_pUnit->GetOpsAreaProvinces().AddTail(&P(id));
		for (int id : {5, 8, 12})
			m_pUnit->GetBorderProvinces().AddTail(&P(id));
		// Flat scoring: every target starts from 100.
		GetCurrentGameState()->GetGamePlaySettings().m_Arcade = 1;
	}
	std::vector<std::pair<int, float>> Targets()
	{
		CProvinceFloatList list;
		m_pUnit->ScoreAttackTargets(list);
		std::vector<std::pair<int, float>> out;
		for (const CProvinceFloat* entry : list)
			out.emplace_back(entry->GetProvinceId(), entry->GetValue());
		return out;
	}
};

TEST_F(AIUnitLandTargets, ASalientIsDroppedUnlessItRelievesAPocketAndPeacefulNeighboursAreNoTargets)
{
	// 5 is reached only from 4, whose one friendly neighbour makes it a salient, while the
	// same French area is reached from 11 at 8: 5 is dropped. 12 is English, at peace.
	std::vector<std::pair<int, float>> targets = Targets();
	ASSERT_EQ(targets.size(), 1u);
	EXPECT_EQ(targets[0].first, 8);
	const float plain = targets[0].second;
	EXPECT_FLOAT_EQ(plain, 100.0f);
	// As a relief province 5 gets 1000 and the salient test does not apply.
	m_pUnit->Relief().AddTail(&P(5));
	targets = Targets();
	ASSERT_EQ(targets.size(), 2u);
	EXPECT_EQ(targets[0].first, 5);
	EXPECT_FLOAT_EQ(targets[0].second, plain + 1000.0f);
	EXPECT_EQ(targets[1].first, 8);
	m_pUnit->Relief().RemoveAll();
}

TEST(AIUnitLandRules, ANavalBaseInTheTargetCountsItsWholeLevelsPlusTwenty)
{
	EXPECT_EQ(AIUnitLand::NavalBaseTargetBonus(CFixedPoint()), 0.0f);
	EXPECT_EQ(AIUnitLand::NavalBaseTargetBonus(CFixedPoint::FromRaw(500)), 100.0f);
	EXPECT_EQ(AIUnitLand::NavalBaseTargetBonus(CFixedPoint(3)), 115.0f);
	EXPECT_EQ(AIUnitLand::NavalBaseTargetBonus(CFixedPoint::FromRaw(3999)), 115.0f);
}

// Launching ---------------------------------------------------------------------------------------

// GER 1, 2, 6 (one area), FRA 3 and 4 (the target's area of 2), French 5 next to 2 and
// French 7 next to 6.
class AIUnitLandLaunch : public AIUnitLandGame
{
protected:
	void SetUp() override
	{
		AIUnitLandGame::SetUp();
		Build(7, {{1, 2}, {2, 3}, {3, 4}, {2, 5}, {3, 6}, {6, 1}, {6, 7}}, "GGFFFGF");
		m_pHQ->GetPlan().SetStance(CUnitPlan::STANCE_DEFEND);
	}
	CArmy& Ours(int province)
	{
		CArmy& army = Army('G', province, 1);
		army.SetAIAgent(m_pUnit.get());
		return army;
	}
};

TEST_F(AIUnitLandLaunch, OddsEqualToTheThresholdLaunch)
{
	// Under the defend stance the threshold is 3: three brigades against one give 3.
	struct SCase
	{
		int attackers;
		bool launched;
	};
	for (const SCase& test : {SCase{3, true}, SCase{2, false}})
	{
		SCOPED_TRACE(test.attackers);
		TearDown();
		SetUp();
		Army('F', 3, 1);
		std::vector<CArmy*> ours;
		for (int i = 0; i < test.attackers; ++i)
			ours.push_back(&Ours(6));
		EXPECT_EQ(m_pUnit->AttackTarget(P(3), 10.0f), test.launched);
		std::vector<std::string> expected;
		if (test.launched)
			for (const CArmy* army : ours)
				expected.push_back(Line("move", *army, 3));
		EXPECT_EQ(m_Idler.Lines(), expected);
	}
}

TEST_F(AIUnitLandLaunch, AnExposedFlankSupportsInsteadOfMovingAndNothingGoesWhenAllAreExposed)
{
	// A weak defender (soft attack 2): two brigades give odds 4. The army in 2 leaves 5
	// unguarded, where a French army stands.
	Army('F', 3, 1, "test_brigade", 2.0f, 0.0f, 1.0f);
	Army('F', 5, 1);
	CArmy& exposed = Ours(2);
	CArmy& covered = Ours(6);
	EXPECT_TRUE(m_pUnit->AttackTarget(P(3), 10.0f));
	EXPECT_EQ(m_Idler.Lines(), (std::vector<std::string>{Line("order support_attack", exposed, 3), Line("move", covered, 3)}));
	EXPECT_EQ(exposed.GetAITargetProvince(), 0) << "a supporter stays where it is";
}

TEST_F(AIUnitLandLaunch, NothingIsLaunchedWhenEveryAttackerWouldLeaveAFlankOpen)
{
	Army('F', 3, 1, "test_brigade", 2.0f, 0.0f, 1.0f);
	Army('F', 5, 1);
	Army('F', 7, 1);
	Ours(2);
	Ours(6);
	EXPECT_FALSE(m_pUnit->AttackTarget(P(3), 10.0f));
	EXPECT_TRUE(m_Idler.Lines().empty());
}

TEST_F(AIUnitLandLaunch, AHeadquartersWithoutDivisionsNeverAttacks)
{
	// Three corps staff armies whose divisions are gone would give odds 3 against one
	// brigade; they are no divisions, so nothing moves, while three divisions attack.
	for (int level : {3, 4})
	{
		SCOPED_TRACE(level);
		TearDown();
		SetUp();
		Army('F', 3, 1);
		std::vector<CArmy*> ours;
		for (int i = 0; i < 3; ++i)
		{
			ours.push_back(&Ours(6));
			ours.back()->SetCommandLevel(level);
		}
		EXPECT_EQ(m_pUnit->AttackTarget(P(3), 10.0f), level == 4);
		EXPECT_EQ(m_Idler.Lines().size(), level == 4 ? 3u : 0u);
	}
}

// Stalemates --------------------------------------------------------------------------------------

// The script's table overrides the planner's defaults entry by entry; what is missing, no
// number or out of range keeps the default (0 days: never a stalemate).
TEST(AIUnitStalemateRules, TheScriptTableSetsTheDaysAndOddsAndAnythingElseKeepsTheDefaults)
{
	struct SCase
	{
		const char* table;
		int days;
		float odds;
	};
	const SCase cases[] = {
	    {"nil", 75, 1.0f},
	    {"{}", 75, 1.0f},
	    {"{ STALEMATE_DAYS = 30, STALEMATE_ODDS = 0.8 }", 30, 0.8f},
	    {"{ STALEMATE_DAYS = 0 }", 0, 1.0f},
	    {"{ STALEMATE_DAYS = '30', STALEMATE_ODDS = -1 }", 75, 1.0f},
	    {"{ STALEMATE_DAYS = 0/0, STALEMATE_ODDS = 1/0 }", 75, 1.0f},
	};
	CLuaState* lua = GetLuaState(0);
	ASSERT_NE(lua, nullptr);
	for (const SCase& test : cases)
	{
		SCOPED_TRACE(test.table);
		ASSERT_EQ(lua->RunString(CString((std::string("MilitaryPlanner = ") + test.table).c_str())), 0);
		const CAIUnit::SStalemateRules rules = CAIUnit::ReadStalemateRules();
		EXPECT_EQ(rules.days, test.days);
		EXPECT_FLOAT_EQ(rules.odds, test.odds);
	}
	// The game's own script sets the defaults' values.
	const std::string path = (std::filesystem::path(ZORV_DATA) / "script/ai_military.lua").string();
	ASSERT_EQ(lua->RunString("MilitaryPlanner = nil"), 0);
	ASSERT_EQ(lua->RunFile(CString(path.c_str()), CString()), 0);
	const CAIUnit::SStalemateRules rules = CAIUnit::ReadStalemateRules();
	EXPECT_EQ(rules.days, 75);
	EXPECT_FLOAT_EQ(rules.odds, 1.0f);
	ASSERT_EQ(lua->RunString("MilitaryPlanner = nil"), 0);
}

// The launching world at war, the attack pass run as the planner runs it: our two armies in
// 6 against one French brigade in 3 have odds 2, short of the defend stance's 3.
class AIUnitLandStalemate : public AIUnitLandLaunch
{
protected:
	void SetUp() override
	{
		AIUnitLandLaunch::SetUp();
		m_Ours.clear();
		m_pUnit->SetAtWar(true);
		m_pUnit->SetBordersEnemy(true);
		m_pUnit->Borders().AddTail(&P(3));
		m_pDefender = &Army('F', 3, 1);
		for (int i = 0; i < 2; ++i)
		{
			m_Ours.push_back(&Ours(6));
			m_pUnit->Armies().AddTail(m_Ours.back());
			m_pUnit->Fronts().AddTail(m_Ours.back());
		}
	}
	// The attack pass on the day (hours after the first pass's hour).
	bool PassAt(int hours)
	{
		m_Idler.Clear();
		GetCurrentGameState()->SetCurrentDate(CKyvDate(START_HOUR + hours));
		return m_pUnit->ProcessAttacks(true);
	}
	std::vector<std::string> Moves() const
	{
		std::vector<std::string> lines;
		for (const CArmy* army : m_Ours)
			lines.push_back(Line("move", *army, 3));
		return lines;
	}

	static constexpr int DAY = 24;
	const int32_t START_HOUR = CKyvDate("1940.1.1.0").GetHourCount();
	CArmy* m_pDefender = nullptr;
	std::vector<CArmy*> m_Ours;
};

TEST_F(AIUnitLandStalemate, AFrontQuietForTheStalemateDaysGathersAndAttacksAtTheLowerOddsUntilItFights)
{
	EXPECT_FALSE(PassAt(0));
	EXPECT_FALSE(PassAt(74 * DAY)) << "not yet a stalemate";
	EXPECT_FALSE(m_pUnit->IsStalemated());
	// On the 75th quiet day the pass finds its gathering point, and the next attacks there
	// at odds 2, which reach the stalemate's 1.
	EXPECT_FALSE(PassAt(75 * DAY));
	EXPECT_TRUE(m_pUnit->IsStalemated());
	EXPECT_EQ(m_pUnit->GetStalemateTargetId(), 3);
	EXPECT_EQ(m_pUnit->GetStalemateFromId(), 6);
	EXPECT_TRUE(PassAt(75 * DAY + 3));
	EXPECT_EQ(m_Idler.Lines(), Moves());
}

TEST_F(AIUnitLandStalemate, ALandBattleOfTheCommandOrAFrontWithoutEnemyRestartsTheClock)
{
	struct SCase
	{
		const char* name;
		bool battle;
		bool borders;
	};
	for (const SCase& test : {SCase{"a land battle", true, true}, SCase{"no enemy across the line", false, false}})
	{
		SCOPED_TRACE(test.name);
		TearDown();
		SetUp();
		EXPECT_FALSE(PassAt(0));
		if (test.battle)
			Combat(7, {m_Ours[0]}, {&Army('F', 7, 1)});
		m_pUnit->SetBordersEnemy(test.borders);
		EXPECT_FALSE(PassAt(40 * DAY));
		EndBattles();
		m_pUnit->SetBordersEnemy(true);
		EXPECT_FALSE(PassAt(100 * DAY));
		EXPECT_FALSE(m_pUnit->IsStalemated()) << "sixty quiet days since";
		EXPECT_FALSE(PassAt(115 * DAY));
		EXPECT_TRUE(m_pUnit->IsStalemated());
	}
}

TEST_F(AIUnitLandStalemate, AtOddsBelowTheStalemateOddsNothingGoes)
{
	// Three more French brigades: our two have odds of a half.
	for (int i = 0; i < 3; ++i)
		Army('F', 3, 1);
	EXPECT_FALSE(PassAt(0));
	EXPECT_FALSE(PassAt(75 * DAY));
	EXPECT_TRUE(m_pUnit->IsStalemated());
	EXPECT_FALSE(PassAt(75 * DAY + 3));
	EXPECT_TRUE(m_Idler.Lines().empty());
}

// The garrison-to-front split -----------------------------------------------------------------------

TEST_F(AIUnitLandGame, GarrisonToFrontSplit)
{
	Build(3, Chain(1, 3), "GGF");
	struct SCase
	{
		const char* name;
		int divisions;
		int garrisonBrigades;
		int positions;
		float postWeight;  // 0: no garrison post
		int garrison;
		int front;
	};
	const SCase cases[] = {
	    {"no positions: all garrison", 10, 0, 0, 0.0f, 10, 0},
	    {"no garrison posts: all but the garrison brigades", 3, 1, 2, 0.0f, 0, 2},
	    {"two positions cap the front at 20", 25, 0, 2, 20.0f, 5, 20},
	};
	for (const SCase& test : cases)
	{
		SCOPED_TRACE(test.name);
		m_pUnit->Divisions().RemoveAll();
		for (FrontPosition* post : m_pUnit->Garrisons())
			delete post;
		m_pUnit->Garrisons().RemoveAll();
		for (int i = 0; i < test.divisions; ++i)
			m_pUnit->Divisions().AddTail(
			    &Army('G', 1, 1, i < test.garrisonBrigades ? "garrison_brigade" : "test_brigade"));
		std::vector<std::unique_ptr<FrontPosition>> records;
		CList<FrontPosition*> positions;
		for (int i = 0; i < test.positions; ++i)
		{
			records.push_back(std::make_unique<FrontPosition>());
			records.back()->province = &P(2);
			positions.AddTail(records.back().get());
		}
		if (test.postWeight > 0.0f)
		{
			auto* post = new FrontPosition();
			post->province = &P(1);
			post->weight = test.postWeight;
			m_pUnit->Garrisons().AddTail(post);
		}
		std::vector<CArmy*> garrisonArmies;
		CList<FrontPosition*> garrisonList;
		int garrison = 0;
		int front = 0;
		m_pUnit->ProcessGarrToFrontRatios(positions, garrisonArmies, garrisonList, garrison, front);
		EXPECT_EQ(garrison, test.garrison);
		EXPECT_EQ(front, test.front);
		EXPECT_GE(static_cast<int>(garrisonArmies.size()), test.garrisonBrigades) << "garrison brigades always garrison";
	}
	m_pUnit->Divisions().RemoveAll();
}

// With no front positions every division garrisons; each garrison post asks one division
// of its access group, and the weakest go first (the score falls as the strength rises).
// Equal scores go to the first in the divisions' order, and a division taken is not
// taken again.
TEST_F(AIUnitLandGame, GarrisonPostsTakeTheWeakestDivisionsFirstInTheirOrder)
{
	Build(3, Chain(1, 3), "GGF");
	const float strengths[] = {3.0f, 1.0f, 2.0f, 1.0f, 0.5f};
	std::vector<CArmy*> divisions;
	for (float strength : strengths)
	{
		CArmy& division = Army('G', 1, 1);
		for (CSubUnit* subUnit : division)
			subUnit->SetStrength(CFixedPoint(strength));
		m_pUnit->Divisions().AddTail(&division);
		divisions.push_back(&division);
	}
	for (int posts : {2, 3})
	{
		SCOPED_TRACE(posts);
		for (CArmy* division : divisions)
			division->SetGarrisonMark(false);
		for (FrontPosition* post : m_pUnit->Garrisons())
			delete post;
		m_pUnit->Garrisons().RemoveAll();
		for (int i = 0; i < posts; ++i)
		{
			auto* post = new FrontPosition();
			post->province = &P(1 + i % 2);
			post->weight = 30.0f;
			m_pUnit->Garrisons().AddTail(post);
		}
		std::vector<CArmy*> garrisonArmies;
		CList<FrontPosition*> garrisonList;
		int garrison = 0;
		int front = 0;
		CList<FrontPosition*> noPositions;
		m_pUnit->ProcessGarrToFrontRatios(noPositions, garrisonArmies, garrisonList, garrison, front);
		EXPECT_EQ(garrison, 5);
		std::vector<CArmy*> expected = {divisions[4], divisions[1]};
		if (posts == 3)
			expected.push_back(divisions[3]);
		EXPECT_EQ(garrisonArmies, expected);
		for (size_t i = 0; i < divisions.size(); ++i)
			EXPECT_EQ(divisions[i]->IsGarrisonMarked(),
			          std::find(expected.begin(), expected.end(), divisions[i]) != expected.end())
			    << i;
	}
	for (FrontPosition* post : m_pUnit->Garrisons())
		delete post;
	m_pUnit->Garrisons().RemoveAll();
	m_pUnit->Divisions().RemoveAll();
}

// One walk over a division's sub-units finds a sub-unit of any of the keys given, as the
// key-by-key test would.
TEST_F(AIUnitLandGame, AnyOfSeveralBuiltInSubUnitKeysIsFoundInOneWalk)
{
	using AIUnitLand::HasAnyBuiltInSubUnitKey;
	using AIUnitLand::HasBuiltInSubUnitKey;
	Build(3, Chain(1, 3), "GGF");
	struct SCase
	{
		const char* first;
		const char* second;  // a second brigade of this type, or none
		bool armoured;
	};
	const SCase cases[] = {{"infantry_brigade", nullptr, false},
	                       {"infantry_brigade", "mechanized_brigade", true},
	                       {"light_armor_brigade", nullptr, true},
	                       {"armor_brigade", "infantry_brigade", true},
	                       {"infantry_brigade", "paratrooper_brigade", false}};
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(std::string(c.first) + " " + (c.second != nullptr ? c.second : "-"));
		CArmy& division = Army('G', 1, 1, c.first);
		if (c.second != nullptr)
		{
			const CSubUnitDefinition& type = LandType(c.second, 4.0f, 1.0f, 1.0f);
			CSubUnit* subUnit = CSubUnit::CreateFor(type).release();
			subUnit->SetDefinition(type);
			division.AddSubUnit(subUnit);
		}
		const bool any = HasAnyBuiltInSubUnitKey(division, {{KW_armor_brigade, "armor_brigade"},
		                                                    {KW_light_armor_brigade, "light_armor_brigade"},
		                                                    {KW_heavy_armor_brigade, "heavy_armor_brigade"},
		                                                    {KW_mechanized_brigade, "mechanized_brigade"}});
		EXPECT_EQ(any, c.armoured);
		EXPECT_EQ(any, HasBuiltInSubUnitKey(division, KW_armor_brigade, "armor_brigade") ||
		                   HasBuiltInSubUnitKey(division, KW_light_armor_brigade, "light_armor_brigade") ||
		                   HasBuiltInSubUnitKey(division, KW_heavy_armor_brigade, "heavy_armor_brigade") ||
		                   HasBuiltInSubUnitKey(division, KW_mechanized_brigade, "mechanized_brigade"));
	}
}

// Contact, availability and values ------------------------------------------------------------------

TEST_F(AIUnitLandGame, AnOpsAreaTouchingOnlyRebelsBordersTheEnemy)
{
	Build(3, Chain(1, 3), "GGR");
	m_pUnit->GetOpsAreaProvinces().AddTail(&P(2));
	EXPECT_TRUE(m_pUnit->UpdateContactFlags());
	EXPECT_TRUE(m_pUnit->BordersEnemy());
	EXPECT_TRUE(m_pUnit->HoldsOpsProvince());
	m_pUnit->CalcOuterRing(CList<CProvince*>());
	EXPECT_TRUE(m_pUnit->GetReserveProvinces().IsEmpty());
	m_pUnit->CalcOuterRing(m_pUnit->GetOpsAreaProvinces());
	EXPECT_TRUE(m_pUnit->GetReserveProvinces().IsEmpty()) << "1 is the first ring; there is no second";
}

// The contact flags the country AI reads of a theatre: at war (its land stance, its share
// of the divisions) and hostile-bordered only where enemy-held land borders the
// operations area: France at war, the rebels, not Italy at peace, not our own land.
struct SContactCase
{
	const char* control;
	bool atWar;
};

class AIUnitLandContact : public AIUnitLandGame, public ::testing::WithParamInterface<SContactCase>
{
};

TEST_P(AIUnitLandContact, TheAtWarFlagFollowsContactWithEnemyLand)
{
	Build(3, Chain(1, 3), GetParam().control);
	m_pUnit->GetOpsAreaProvinces().AddTail(&P(2));
	const bool atWar = GetParam().atWar;
	m_pUnit->SetAtWar(!atWar);
	m_pUnit->SetHostileBorder(!atWar);
	EXPECT_EQ(m_pUnit->UpdateContactFlags(), atWar);
	EXPECT_EQ(m_pUnit->IsAtWar(), atWar);
	EXPECT_EQ(m_pUnit->HasHostileBorder(), atWar);
}

INSTANTIATE_TEST_SUITE_P(Neighbours, AIUnitLandContact,
                         ::testing::Values(SContactCase{"GGF", true}, SContactCase{"GGR", true},
                                           SContactCase{"GGI", false}, SContactCase{"GGG", false}));

TEST_F(AIUnitLandGame, ALoneDivisionAtTheFrontMayLeaveUnlessItMustHoldTheFront)
{
	Build(4, Chain(1, 4), "GGFF");
	CArmy& alone = Army('G', 2, 1);
	Army('F', 3, 1);
	CArmy& behind = Army('G', 1, 1);
	EXPECT_TRUE(m_pUnit->IsArmyAvailable(&alone, nullptr, false, false));
	EXPECT_FALSE(m_pUnit->IsArmyAvailable(&alone, nullptr, true, false));
	EXPECT_EQ(m_pUnit->CountRemainingDefenders(&alone, nullptr), 0);
	EXPECT_EQ(m_pUnit->CountRemainingDefenders(&behind, nullptr), 1000);
	EXPECT_TRUE(m_pUnit->IsArmyAvailable(&behind, nullptr, true, false));
}

TEST_F(AIUnitLandGame, ProvinceWorth)
{
	Build(4, Chain(1, 4), "GGGF");
	CountryOf('G').SetCapitals(0);
	CountryOf('G').SetProvinceVictoryPoints(CFixedPoint());
	// Below 0.2 infrastructure a province is worth nothing, whatever it holds.
	P(1).GetLocalModifier().AddValue(CFixedPoint::FromRaw(-810), CModifierDefinition::Get(MODIFIER_INFRASTRUCTURE));
	P(1).SetPoints(10);
	EXPECT_EQ(m_pUnit->GetProvinceWorth(&P(1), false), 0.0f);
	EXPECT_EQ(m_pUnit->GetGarrisonValue(&P(1)), 0.0f);
	// 2 has 5 victory points: at least 2 x 5 + 10; the area of 3 is not its controller's
	// capital area and small, which doubles nothing here (no bases).
	P(2).SetPoints(5);
	const float worth = m_pUnit->GetProvinceWorth(&P(2), false);
	EXPECT_FLOAT_EQ(worth, 20.0f);
	// The capital adds 100.
	CountryOf('G').SetCapitals(2);
	EXPECT_FLOAT_EQ(m_pUnit->GetProvinceWorth(&P(2), false), worth + 100.0f);
	CountryOf('G').SetCapitals(0);
}

// An owner area deleted by a change of controller (its last province lost, or absorbed by
// a merge) leaves every list of the country AI and of every AI unit, also a unit no AI's
// tree holds; the areas that live on stay where they were. Clearing the map's areas
// empties the lists.
TEST(AIUnitAreas, ADeletedOwnerAreaLeavesEveryListOfTheAIAndOfEachUnit)
{
	CAreaWorld world(6, {{1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 6}});
	world.Control("GGFGGG");
	CAreaWorld::Build();
	COwnerArea* west = world.Province(1).GetOwnerArea();     // {1, 2}
	COwnerArea* french = world.Province(3).GetOwnerArea();   // {3}
	COwnerArea* east = world.Province(4).GetOwnerArea();     // {4, 5, 6}: absorbs the others
	ASSERT_TRUE(west->IsValid() && french->IsValid() && east->IsValid());
	auto* ai = new CKyvAI(TagOf('G'));
	GetCurrentGameState()->AddAI(ai);
	ai->GetRejectedInvasionAreas() = {french, east};
	ai->GetInvasionTargets().push_back(SInvasionTarget{french, 5, 1});
	CAIUnit unit(TagOf('G'), ai);
	for (COwnerArea* area : {west, french, east})
	{
		unit.GetTheatreAreas().AddTail(area);
		unit.SetAreaNeed(area, 4);
		unit.SetDivisionsForArea(area, 2);
	}

	world.Province(3).SetController(TagOf('G'), CKyvDate(), false, true, true);
	ASSERT_EQ(world.Province(1).GetOwnerArea(), east) << "the larger area absorbs the smaller";
	ASSERT_EQ(unit.GetTheatreAreas().GetSize(), 1);
	EXPECT_EQ(unit.GetTheatreAreas().GetHeadData(), east);
	EXPECT_EQ(unit.GetAreaNeed(east), 4);
	EXPECT_EQ(unit.GetAreaNeed(west), 0);
	EXPECT_EQ(unit.GetAreaNeed(french), 0);
	EXPECT_EQ(unit.CountDivisionsForArea(west), 0);
	EXPECT_EQ(ai->GetRejectedInvasionAreas(), std::vector<COwnerArea*>{east});
	EXPECT_TRUE(ai->GetInvasionTargets().empty());

	ClearOwnerAreas();
	EXPECT_TRUE(unit.GetTheatreAreas().IsEmpty());
	EXPECT_EQ(unit.GetAreaNeed(east), 0);
	EXPECT_TRUE(ai->GetRejectedInvasionAreas().empty());
}
