// The air battle on a small world built in code: the stacking of wings, the fighters'
// interception bonus, radar of friendly and enemy provinces, the target a wing keeps, the
// best target, the fire of an hour, and the manager starting an air battle only for an
// interception.

#include "airwarworld.h"

#include "../units/unittestkit.h"

#include "combat/combat.h"
#include "combat/combatant.h"
#include "combat/combatmanager.h"
#include "combat/combatmodifier.h"
#include "core/id.h"
#include "defs/modifierdefinition.h"
#include "diplomacy/diplomacystatus.h"
#include "files/reader.h"
#include "gamestate/currentgamestate.h"
#include "map/province.h"
#include "map/unitbaseprovince.h"
#include "orders/airmissions.h"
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
// A fighter, a bomber (air_attack 0: it never takes a target) and an escort fighter of
// high priority.
const char* const AIR_TYPES =
    "fighter = { type = air max_strength = 100 default_organisation = 50 range = 1000 air_attack = 4 "
    "air_defence = 1 priority = 1 }\n"
    "bomber = { type = air is_bomber = yes max_strength = 100 default_organisation = 50 range = 1000 "
    "air_attack = 0 priority = 2 }\n"
    "escort = { type = air max_strength = 100 default_organisation = 50 range = 1000 air_attack = 2 "
    "priority = 3 }\n";

// German land a and b, French land c beyond; Germany and France at war.
class AirCombat : public AirWarWorld::CWorld
{
protected:
	void SetUp() override { Build(AIR_TYPES); }

	// An air group of the owner with one full wing per type named (a German one based at a).
	CAir& Air(const std::vector<const char*>& types, char where = 'b', char owner = 'G')
	{
		return static_cast<CAir&>(Unit(types, where, owner));
	}
	void Fly(CUnit& unit, EAirMission mission, char province)
	{
		unit.SetOrder(CreateAirMission(mission, &unit, &Province(province)));
	}

	// An air combat over the province with its sides, not yet started.
	std::unique_ptr<CAirCombat> Combat(char where = 'b')
	{
		auto combat = std::make_unique<CAirCombat>();
		combat->CreateCombatants();
		combat->SetLocation(Province(where).GetId());
		return combat;
	}
	static CAirCombatant& Side(CCombat& combat, bool attacker)
	{
		return static_cast<CAirCombatant&>(attacker ? combat.GetAttacker() : combat.GetDefender());
	}
	static void Leave(CCombat& combat, CUnit& unit)
	{
		combat.ForgetUnit(&unit);
		unit.RemoveCombat(&combat);
	}
	static CFixedPoint Modifier(const CSubUnit& wing, int kind, bool attack)
	{
		return AirWarWorld::Modifier(wing, kind, attack);
	}
};
}  // namespace

// Modifiers -------------------------------------------------------------------------------------------

TEST_F(AirCombat, EveryWingOfACrowdedSidePaysTheStackingPenaltyOfTheOthers)
{
	UnitTestKit::CMilitaryDefines defines({{CDefines::AIR_STACKING_PENALTY, "-0.05"}});
	struct SCase
	{
		std::vector<const char*> wings;
		int penalty;  // thousandths on both values of every wing
	};
	const SCase cases[] = {
	    {{"fighter"}, 0},
	    {{"fighter", "fighter"}, -50},
	    {{"fighter", "fighter", "fighter", "bomber", "bomber"}, -200},
	};
	for (const SCase& test : cases)
	{
		SCOPED_TRACE(std::to_string(test.wings.size()) + " wings");
		CAir& air = Air(test.wings);
		CAir& enemy = Air({"fighter"}, 'b', 'F');
		auto combat = Combat();
		combat->AddAttacker(&air);
		combat->AddDefender(&enemy);
		combat->GetAttacker().CalculateModifiers(combat->GetDefender());
		EXPECT_EQ(combat->GetAttacker().GetModifierFlag(BM_DIVISION_PENALTY), test.penalty != 0);
		for (const CSubUnit* wing : air)
		{
			EXPECT_EQ(Modifier(*wing, BM_DIVISION_PENALTY, true).GetRaw(), test.penalty);
			EXPECT_EQ(Modifier(*wing, BM_DIVISION_PENALTY, false).GetRaw(), test.penalty);
		}
		Leave(*combat, air);
		Leave(*combat, enemy);
	}
}

TEST_F(AirCombat, FightersOnAnInterceptionPressTheirAttackAndBombersNever)
{
	UnitTestKit::CMilitaryDefines defines(
	    {{CDefines::INTERCEPT_ATTACK_BONUS, "0.3"}, {CDefines::AIR_SUP_DEFEND_BONUS, "0.1"}});
	struct SCase
	{
		EAirMission mission;
		int fighterBonus;  // thousandths on the attack of the fighter
	};
	const SCase cases[] = {
	    {EAirMission::AIR_INTERCEPT, 300},
	    {EAirMission::AIR_SUPERIORITY, 100},
	    {EAirMission::STRATEGIC_BOMB, 0},
	};
	for (const SCase& test : cases)
	{
		SCOPED_TRACE(static_cast<int>(test.mission));
		CAir& air = Air({"fighter", "bomber"});
		Fly(air, test.mission, 'c');
		CAir& enemy = Air({"fighter"}, 'b', 'F');
		auto combat = Combat();
		combat->AddAttacker(&air);
		combat->AddDefender(&enemy);
		combat->GetAttacker().CalculateModifiers(combat->GetDefender());
		const CSubUnit& fighter = **air.begin();
		const CSubUnit& bomber = **(++air.begin());
		EXPECT_EQ(Modifier(fighter, BM_INTERCEPT, true).GetRaw(), test.fighterBonus);
		EXPECT_EQ(Modifier(fighter, BM_INTERCEPT, false).GetRaw(), 0);
		EXPECT_EQ(Modifier(bomber, BM_INTERCEPT, true).GetRaw(), 0);
		EXPECT_EQ(combat->GetAttacker().GetModifierFlag(BM_INTERCEPT), test.fighterBonus != 0);
		Leave(*combat, air);
		Leave(*combat, enemy);
	}
}

TEST_F(AirCombat, RadarCountsOnlyWhereAFriendHoldsTheProvinceOrItsNeighbour)
{
	UnitTestKit::CMilitaryDefines defines({{CDefines::RADAR_COMBAT_IMPACT, "0.1"}});
	// Radar 2 on the German b, radar 5 on the French c next to it.
	Province('b').GetLocalModifier().AddValue(CFixedPoint(2), CModifierDefinition::Get(MODIFIER_RADAR_LEVEL));
	Province('c').GetLocalModifier().AddValue(CFixedPoint(5), CModifierDefinition::Get(MODIFIER_RADAR_LEVEL));
	CAir& german = Air({"fighter"});
	CAir& french = Air({"fighter"}, 'b', 'F');
	auto combat = Combat('b');
	combat->AddAttacker(&german);
	combat->AddDefender(&french);
	// The Germans see by their own radar of b; the French see by the radar of c next door.
	EXPECT_EQ(Side(*combat, true).GetRadarLevel(), 2);
	EXPECT_EQ(Side(*combat, false).GetRadarLevel(), 5);
	combat->GetAttacker().CalculateModifiers(combat->GetDefender());
	EXPECT_EQ(Modifier(**german.begin(), BM_RADAR_STATION, true).GetRaw(), 200);
	// Over c the German side has no friendly radar at all: its own b next door still counts.
	auto over = Combat('c');
	over->AddAttacker(&german);
	EXPECT_EQ(Side(*over, true).GetRadarLevel(), 2);
	Leave(*over, german);
	Province('b').GetLocalModifier().AddValue(CFixedPoint(-2), CModifierDefinition::Get(MODIFIER_RADAR_LEVEL));
	auto bare = Combat('c');
	bare->AddAttacker(&german);
	EXPECT_EQ(Side(*bare, true).GetRadarLevel(), 0);
	Leave(*bare, german);
	Leave(*combat, german);
	Leave(*combat, french);
}

// Targets ---------------------------------------------------------------------------------------------

TEST_F(AirCombat, AWingKeepsItsTargetUntilThatWingIsDestroyed)
{
	UnitTestKit::CMilitaryDefines defines({});
	CAir& german = Air({"fighter"});
	CAir& french = Air({"fighter", "fighter"}, 'b', 'F');
	auto combat = Combat();
	combat->AddAttacker(&german);
	combat->AddDefender(&french);
	CSubUnit& wing = **german.begin();
	CSubUnit* first = Side(*combat, true).ChooseTarget(combat->GetDefender(), wing);
	ASSERT_NE(first, nullptr);
	EXPECT_EQ(wing.GetCombatTarget(), first);
	// The other wing is now badly hurt and the better target: the wing stays on its own.
	CSubUnit* other = first == *french.begin() ? *(++french.begin()) : *french.begin();
	other->SetStrength(CFixedPoint(10));
	for (int hour = 0; hour < 20; ++hour)
		EXPECT_EQ(Side(*combat, true).ChooseTarget(combat->GetDefender(), wing), first);
	// Within the hour that destroys it (wings lose a hundredth of the damage dealt) it is
	// still the target: the wing's remaining shots are lost.
	first->AddPendingLosses(CFixedPoint(20000), CFixedPoint(0));
	EXPECT_EQ(Side(*combat, true).ChooseTarget(combat->GetDefender(), wing), first);
	// Gone from its group, the wing looks for the other.
	french.RemoveSubUnit(first);
	EXPECT_EQ(Side(*combat, true).ChooseTarget(combat->GetDefender(), wing), other);
	delete first;
	Leave(*combat, german);
	Leave(*combat, french);
}

TEST_F(AirCombat, TheBestTargetIsTheMostValuableAndMostHurtWing)
{
	UnitTestKit::CMilitaryDefines defines({});
	CAir& german = Air({"fighter"});
	CAir& french = Air({"fighter", "bomber", "escort"}, 'b', 'F');
	auto combat = Combat();
	combat->AddAttacker(&german);
	combat->AddDefender(&french);
	CAirCombatant& side = Side(*combat, true);
	side.CollectTargets(combat->GetDefender());
	ASSERT_EQ(side.GetCandidateCount(), 3);
	CSubUnit* fighter = *french.begin();
	CSubUnit* bomber = *(++french.begin());
	CSubUnit* escort = *(++(++french.begin()));
	// Priority 3 x 0.25 beats 2 x 0.25 and 1 x 0.25.
	EXPECT_EQ(side.PickBestTarget(**german.begin()), escort);
	// The bomber at strength 40: 2 x (0.6 + 0.25) = 1.7 beats 0.75.
	bomber->SetStrength(CFixedPoint(40));
	EXPECT_EQ(side.PickBestTarget(**german.begin()), bomber);
	// A wing destroyed by the hour's fire is no candidate.
	bomber->AddPendingLosses(CFixedPoint(20000), CFixedPoint(0));
	side.CollectTargets(combat->GetDefender());
	EXPECT_EQ(side.GetCandidateCount(), 2);
	EXPECT_EQ(side.PickBestTarget(**german.begin()), escort);
	(void)fighter;
	Leave(*combat, german);
	Leave(*combat, french);
}

// Fire ------------------------------------------------------------------------------------------------

TEST_F(AirCombat, OnlyWingsWithAnAirAttackFireAndTheirHitsCostTheTargetStrengthAndOrganisation)
{
	UnitTestKit::CMilitaryDefines defines({{CDefines::AIR_COMBAT_ORG_DICE_SIZE, "4"},
	                                       {CDefines::AIR_COMBAT_STR_DICE_SIZE, "4"},
	                                       {CDefines::AIR_COMBAT_ORG_DAMAGE_MODIFIER, "100"},
	                                       {CDefines::AIR_COMBAT_STR_DAMAGE_MODIFIER, "100"}});
	CAir& german = Air({"fighter", "bomber"});
	CAir& french = Air({"fighter"}, 'b', 'F');
	auto combat = Combat();
	combat->AddAttacker(&german);
	combat->AddDefender(&french);
	CSubUnit& target = **french.begin();
	// Attack factor 1 x air_attack 4: four shots, every one a hit (no chance to avoid), each
	// costing 1 to 4 strength and organisation (a hundredth of 100 x the roll).
	combat->GetAttacker().CalculateModifiers(combat->GetDefender());
	combat->GetAttacker().Fight(combat->GetDefender());
	EXPECT_EQ((**german.begin()).GetCombatTarget(), &target);
	EXPECT_EQ((**(++german.begin())).GetCombatTarget(), nullptr);
	combat->GetDefender().CollectLosses();
	const CFixedPoint lost = CFixedPoint(100) - target.GetStrength();
	EXPECT_GE(lost, CFixedPoint(4));
	EXPECT_LE(lost, CFixedPoint(16));
	EXPECT_LT(target.GetOrganisation(), CFixedPoint(50));
	Leave(*combat, german);
	Leave(*combat, french);
}

// The manager -----------------------------------------------------------------------------------------

TEST_F(AirCombat, TheManagerStartsAnAirBattleOnlyForAnInterception)
{
	UnitTestKit::CMilitaryDefines defines({});
	CCombatManager& manager = *GetCombatManager();
	struct SCase
	{
		EAirMission mission;
		int kind;
	};
	const SCase cases[] = {{EAirMission::STRATEGIC_BOMB, 0},
	                       {EAirMission::AIR_INTERCEPT, CCombat::AIR},
	                       {EAirMission::AIR_SUPERIORITY, CCombat::AIR}};
	for (const SCase& test : cases)
	{
		SCOPED_TRACE(static_cast<int>(test.mission));
		CAir& german = Air({"fighter"}, 'c');
		Fly(german, test.mission, 'c');
		CAir& french = Air({"fighter"}, 'c', 'F');
		EXPECT_EQ(manager.StartCombat(&Province('c'), &german), test.kind);
		EXPECT_EQ(german.IsInCombat(), test.kind != 0);
		EXPECT_EQ(Province('c').HasCombatOfType(CCombat::AIR), test.kind != 0);
		manager.Clear();
		(void)french;
	}
}
