// The naval battle on a small sea built in code: where ships start, the screens of the
// capital ships, which enemy ships a ship can see and reach, the best target, a ship
// without organisation, sinking, the break-off threshold and the save of a side.

#include "../../common/memorysource.h"
#include "../../common/tempfolder.h"
#include "../defstesthelpers.h"
#include "../map/areatesthelpers.h"
#include "../map/maptesthelpers.h"
#include "../modifier_test_helpers.h"
#include "../units/unittestkit.h"

#include "combat/combat.h"
#include "combat/combatant.h"
#include "combat/combatmanager.h"
#include "combat/combatmodifier.h"
#include "combat/navalcombat.h"
#include "core/id.h"
#include "core/random.h"
#include "files/reader.h"
#include "gamestate/currentgamestate.h"
#include "map/building.h"
#include "map/province.h"
#include "map/provincebuilding.h"
#include "orders/order.h"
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
// A short-ranged screen (distance 2, read in hundreds: it starts 1 or 2 from the enemy), a capital ship, a
// submarine, a submarine hunter that finds every submarine, and a gunboat that cannot
// fight submarines. Priorities tell the best target apart.
const char* const SHIP_TYPES =
    "screen = { type = naval max_strength = 100 distance = 0.02 sea_attack = 1 sea_defence = 1 maximum_speed = 4 "
    "priority = 1 default_organisation = 50 }\n"
    "flagship = { type = naval capital = yes max_strength = 100 distance = 0.02 sea_attack = 1 maximum_speed = 4 "
    "priority = 3 default_organisation = 50 }\n"
    "uboat = { type = naval is_sub = yes max_strength = 100 distance = 0.02 sea_attack = 1 maximum_speed = 4 "
    "priority = 1 default_organisation = 50 }\n"
    "hunter = { type = naval max_strength = 100 distance = 0.2 sea_attack = 1 sub_attack = 1 sub_detection = 20 "
    "maximum_speed = 4 priority = 1 default_organisation = 50 }\n"
    "gunboat = { type = naval max_strength = 100 distance = 0.2 sea_attack = 1 sub_detection = 20 maximum_speed = 4 "
    "priority = 0 default_organisation = 50 }\n";

// Two sea zones W and X between the ports a (German, on W) and c (Italian, on X), each
// with a naval base.
class NavalCombat : public ::testing::Test
{
protected:
	void SetUp() override
	{
		if (!IsIdRegistryInitialised())
			InitIdRegistry(0, 1);
		UseSampleCountries();
		DestroyCurrentGameState();
		ModifierTest::ResetModifierDefinitions();
		CMemorySource buildings("naval_base = { naval_capacity = 1.0 onmap = yes port = yes }\n", false,
		                        "buildings.txt");
		CBuildingDataBase::GetInstance().Load(buildings.Reader());
		MapTest::SMapSpec spec;
		spec.rows = {".aaWWXXcc.", ".aaWWXXcc."};
		spec.seaStarts = {MapTest::IdOf('W'), MapTest::IdOf('X')};
		m_pMap = MapTest::LoadMap(MapTest::WriteMapFolder(m_Folder, spec));
		ASSERT_TRUE(m_pMap && m_pMap->IsLoaded());
		std::vector<CProvince*> provinces;
		for (int id = 0; id < m_pMap->GetProvinceCount(); ++id)
		{
			CProvince* province = m_pMap->GetProvince(id);
			provinces.push_back(province);
			// Passable everywhere, for the fleets sailing off.
			if (province == nullptr || id == 0)
				continue;
			province->SetMaxInfrastructure(CFixedPoint(1));
			for (SAdjacency& entry : const_cast<std::vector<SAdjacency>&>(province->GetTemplate()->GetAdjacencies()))
				entry.cost = 1000;
		}
		CCurrentGameState* state = GetCurrentGameState();
		state->SetCountries(CMapWorld::GetCountries());
		state->SetProvinces(provinces);
		Port('a', 'W', 'G');
		Port('c', 'X', 'I');
		CAreaWorld::Build();
		GetSubUnitDataBase().Clear();
		CMemorySource types(SHIP_TYPES, false, "units.txt");
		GetSubUnitDataBase().LoadFile(types.Reader(), CString("units.txt"));
		// Noon: no night penalty.
		state->SetCurrentDate(CKyvDate("1940.3.4.12"));
		// No faction: each side's ports are its own (the sample countries have factions).
		TagOf('G').GetCountry()->SetFaction(nullptr);
		TagOf('I').GetCountry()->SetFaction(nullptr);
	}
	void TearDown() override
	{
		for (const std::unique_ptr<CUnit>& unit : m_Units)
		{
			unit->GetOwner().GetCountry()->RemoveUnit(unit.get());
			unit->SetLocation(static_cast<CProvince*>(nullptr));
		}
		m_Units.clear();
		GetSubUnitDataBase().Clear();
		ClearAlliedAreaGroups();
		ClearAccessAreaGroups();
		ClearOwnerAreas();
		DestroyCurrentGameState();
		m_pMap.reset();
		CBuildingDataBase::DestroyInstance();
		ModifierTest::ResetModifierDefinitions();
		UseSampleCountries();
	}

	CProvince& Province(char c) const { return *m_pMap->GetProvince(MapTest::IdOf(c)); }

	// The land province becomes the owner's port on the sea zone, with a naval base that
	// the owner counts among its own.
	void Port(char port, char sea, char owner)
	{
		const int id = MapTest::IdOf(port);
		m_pMap->GetTemplate(id)->SetPortSeaZone(MapTest::IdOf(sea));
		CProvince& province = Province(port);
		province.CreatePort(MapTest::IdOf(sea));
		province.SetOwner(TagOf(owner));
		province.SetController(TagOf(owner));
		ASSERT_NE(province.GetNavalBase(), nullptr);
		province.GetNavalBase()->SetMax(CFixedPoint(2));
		province.GetNavalBase()->SetCurrent(CFixedPoint(2));
		TagOf(owner).GetCountry()->GetNavalBases().AddTail(id);
	}

	// A fleet of the owner in the sea zone with one full ship per type named.
	CNavy& Fleet(char where, const std::vector<const char*>& types, char owner = 'G')
	{
		m_Units.push_back(std::make_unique<CNavy>());
		CNavy& fleet = static_cast<CNavy&>(*m_Units.back());
		fleet.SetOwner(TagOf(owner));
		fleet.AssignNewId();
		TagOf(owner).GetCountry()->AddUnit(&fleet);
		for (const char* type : types)
		{
			const CSubUnitDefinition* definition = GetSubUnitDataBase().FindByKey(CString(type));
			EXPECT_NE(definition, nullptr) << type;
			std::unique_ptr<CSubUnit> ship = CSubUnit::CreateFor(*definition);
			ship->SetDefinition(*definition);
			ship->AssignNewId();
			ship->SetStrength(CFixedPoint(100));
			ship->SetOrganisation(CFixedPoint(50));
			fleet.AddSubUnit(ship.release());
		}
		fleet.RecalculateCombinedDefinition();
		fleet.SetLocation(&Province(where));
		return fleet;
	}

	// A naval combat in the sea zone with its sides, not yet started.
	std::unique_ptr<CNavalCombat> Combat(char where = 'W')
	{
		auto combat = std::make_unique<CNavalCombat>();
		combat->CreateCombatants();
		combat->SetLocation(Province(where).GetId());
		return combat;
	}
	static CNavalCombatant& Side(CCombat& combat, bool attacker)
	{
		return static_cast<CNavalCombatant&>(attacker ? combat.GetAttacker() : combat.GetDefender());
	}
	static void Leave(CCombat& combat, CUnit& fleet) { combat.ForgetUnit(&fleet); fleet.RemoveCombat(&combat); }
	// Every ship of the fleets out of everyone's range: without fire nothing is lost, and
	// only the break-off can end the combat.
	static void KeepApart(std::initializer_list<CUnit*> fleets)
	{
		for (CUnit* fleet : fleets)
			for (CSubUnit* ship : *fleet)
				ship->SetCurrentDistance(CFixedPoint(90));
	}

	CTempFolder m_Folder{"naval-combat"};
	std::unique_ptr<CMap> m_pMap;
	std::vector<std::unique_ptr<CUnit>> m_Units;
};

// A naval define set: the dice and damage that the fire reads, everything else 0.
UnitTestKit::CMilitaryDefines FireDefines()
{
	return UnitTestKit::CMilitaryDefines({{CDefines::NAVAL_COMBAT_ORG_DICE_SIZE, "6"},
	                                      {CDefines::NAVAL_COMBAT_STR_DICE_SIZE, "6"},
	                                      {CDefines::NAVAL_COMBAT_ORG_DAMAGE_MODIFIER, "5"},
	                                      {CDefines::NAVAL_COMBAT_STR_DAMAGE_MODIFIER, "30"}});
}
}  // namespace

// Starting positions ----------------------------------------------------------------------------------

TEST_F(NavalCombat, AFleetJoiningABegunCombatStartsAHundredFartherThanTheFleetsThatBeganIt)
{
	UnitTestKit::CMilitaryDefines defines({});
	CNavy& first = Fleet('W', {"screen", "screen", "screen", "screen"});
	CNavy& enemy = Fleet('W', {"screen"}, 'I');
	CNavy& late = Fleet('W', {"screen", "screen", "screen", "screen"});
	auto combat = Combat();
	combat->AddAttacker(&first);
	combat->AddDefender(&enemy);
	// Distance 2: half of it plus a draw of 0 or 1, on either side of no capital ship,
	// at least 1.0.
	for (const CSubUnit* ship : first)
	{
		EXPECT_GE(ship->GetCurrentDistance(), CFixedPoint(1));
		EXPECT_LE(ship->GetCurrentDistance(), CFixedPoint(2));
	}
	combat->HourlyUpdate();
	ASSERT_NE(combat->GetDay(), -1);
	combat->AddAttacker(&late);
	for (const CSubUnit* ship : late)
	{
		EXPECT_GE(ship->GetCurrentDistance(), CFixedPoint(98));
		EXPECT_LE(ship->GetCurrentDistance(), CFixedPoint(102));
	}
	// Every ship counts once in its side's size.
	EXPECT_EQ(combat->GetAttacker().GetSideSize(), 8);
	for (CUnit* fleet : {&first, &enemy, &late})
		Leave(*combat, *fleet);
}

// Modifiers -------------------------------------------------------------------------------------------

TEST_F(NavalCombat, CapitalShipsWithoutEnoughScreensAreExposedByTheShareOfScreensMissing)
{
	UnitTestKit::CMilitaryDefines defines({});
	struct SCase
	{
		std::vector<const char*> ships;
		int penalty;  // thousandths on the defence of every capital ship
	};
	const SCase cases[] = {
	    {{"flagship", "flagship"}, 333},
	    {{"flagship", "flagship", "screen"}, 166},
	    {{"flagship", "flagship", "screen", "screen"}, 0},
	    // Submarines screen nothing.
	    {{"flagship", "uboat"}, 333},
	};
	for (const SCase& test : cases)
	{
		SCOPED_TRACE(std::to_string(test.ships.size()) + " ships");
		CNavy& fleet = Fleet('W', test.ships);
		CNavy& enemy = Fleet('W', {"screen"}, 'I');
		auto combat = Combat();
		combat->AddAttacker(&fleet);
		combat->AddDefender(&enemy);
		combat->GetAttacker().CalculateModifiers(combat->GetDefender());
		EXPECT_EQ(combat->GetAttacker().GetModifierFlag(BM_POOR_SCREEN_PENALTY), test.penalty != 0);
		for (const CSubUnit* ship : fleet)
		{
			CFixedPoint defence;
			for (const CSubUnit::SCombatModifier& modifier : ship->GetCombatModifiers())
				if (modifier.m_Kind == BM_POOR_SCREEN_PENALTY)
					defence = modifier.m_DefenceBonus;
			const int expected = ship->GetDefinition().IsCapital() ? -test.penalty : 0;
			EXPECT_EQ(defence.GetRaw(), expected) << ship->GetDefinition().GetKey().GetCharPtr();
		}
		Leave(*combat, fleet);
		Leave(*combat, enemy);
	}
}

// Targets ---------------------------------------------------------------------------------------------

TEST_F(NavalCombat, AShipTargetsOnlyWhatItReachesAndASubmarineOnlyWhenItCanFightAndSeeIt)
{
	UnitTestKit::CMilitaryDefines defines({});
	struct SCase
	{
		const char* shooter;
		bool submarineFired;  // the submarine has a target (it has shown itself)
		bool submarineListed;
	};
	const SCase cases[] = {
	    {"hunter", false, true},    // finds it (5 x 20 covers every draw) and can fight it
	    {"gunboat", false, false},  // sees it but has no sub_attack
	    {"gunboat", true, false},   // even once it has fired
	};
	for (const SCase& test : cases)
	{
		SCOPED_TRACE(test.shooter);
		CNavy& own = Fleet('W', {test.shooter});
		CNavy& enemy = Fleet('W', {"screen", "uboat", "screen"}, 'I');
		auto combat = Combat();
		combat->AddAttacker(&own);
		combat->AddDefender(&enemy);
		CSubUnit* shooter = own.GetHeadData();
		shooter->SetCurrentDistance(CFixedPoint(5));
		std::vector<CSubUnit*> ships(enemy.begin(), enemy.end());
		ships[0]->SetCurrentDistance(CFixedPoint(10));
		ships[1]->SetCurrentDistance(CFixedPoint(10));
		ships[1]->SetCombatTarget(test.submarineFired ? shooter : nullptr);
		// Beyond the reach of 20.
		ships[2]->SetCurrentDistance(CFixedPoint(16));
		CNavalCombatant& side = Side(*combat, true);
		side.CollectTargetsInRange(combat->GetDefender(), *shooter);
		std::vector<CSubUnit*> listed;
		for (int at = 0; at < side.GetCandidateCount(); ++at)
			listed.push_back(side.GetCandidate(at));
		std::vector<CSubUnit*> expected = {ships[0]};
		if (test.submarineListed)
			expected.push_back(ships[1]);
		EXPECT_EQ(listed, expected);
		Leave(*combat, own);
		Leave(*combat, enemy);
	}
}

TEST_F(NavalCombat, TheBestTargetWeighsPriorityByDamageAndTiesKeepTheFirst)
{
	UnitTestKit::CMilitaryDefines defines({});
	CNavy& own = Fleet('W', {"hunter"});
	// screen: priority 1; flagship: priority 3; gunboat: priority 0.
	CNavy& enemy = Fleet('W', {"gunboat", "screen", "flagship", "screen"}, 'I');
	auto combat = Combat();
	combat->AddAttacker(&own);
	combat->AddDefender(&enemy);
	CSubUnit* shooter = own.GetHeadData();
	std::vector<CSubUnit*> ships(enemy.begin(), enemy.end());
	for (CSubUnit* ship : ships)
		ship->SetCurrentDistance(CFixedPoint(1));
	shooter->SetCurrentDistance(CFixedPoint(1));
	CNavalCombatant& side = Side(*combat, true);
	// 1 x 0.25, 3 x 0.25 = 0.75, 1 x (0.5 + 0.25) = 0.75: the flagship comes first.
	ships[3]->SetStrength(CFixedPoint(50));
	side.CollectTargetsInRange(combat->GetDefender(), *shooter);
	ASSERT_EQ(side.GetCandidateCount(), 4);
	EXPECT_EQ(side.PickBestTarget(), ships[2]);
	// Further damage makes the screen the better target.
	ships[3]->SetStrength(CFixedPoint(40));
	EXPECT_EQ(side.PickBestTarget(), ships[3]);
	// A priority of 0 scores nothing: with only that left there is no best target.
	CNavy& plain = Fleet('W', {"gunboat"}, 'I');
	auto alone = Combat();
	alone->AddAttacker(&own);
	alone->AddDefender(&plain);
	plain.GetHeadData()->SetCurrentDistance(CFixedPoint(1));
	// Joining the second combat placed the shooter again with a random draw.
	shooter->SetCurrentDistance(CFixedPoint(1));
	CNavalCombatant& aloneSide = Side(*alone, true);
	aloneSide.CollectTargetsInRange(alone->GetDefender(), *shooter);
	ASSERT_EQ(aloneSide.GetCandidateCount(), 1);
	EXPECT_EQ(aloneSide.PickBestTarget(), nullptr);
	EXPECT_EQ(aloneSide.PickRandomTarget(), plain.GetHeadData());
	Leave(*combat, own);
	Leave(*combat, enemy);
	Leave(*alone, own);
	Leave(*alone, plain);
}

// Fire and movement -------------------------------------------------------------------------------------

TEST_F(NavalCombat, AShipWithoutOrganisationHoldsItsFireAndFallsBackByHalfItsSpeed)
{
	auto defines = FireDefines();
	CNavy& own = Fleet('W', {"screen"});
	CNavy& enemy = Fleet('W', {"screen"}, 'I');
	auto combat = Combat();
	combat->AddAttacker(&own);
	combat->AddDefender(&enemy);
	CSubUnit* ship = own.GetHeadData();
	CSubUnit* other = enemy.GetHeadData();
	ship->SetOrganisation(CFixedPoint());
	ship->SetCombatTarget(other);
	ship->SetCurrentDistance(CFixedPoint(10));
	other->SetCurrentDistance(CFixedPoint(1));
	combat->GetAttacker().CalculateModifiers(combat->GetDefender());
	combat->GetAttacker().Fight(combat->GetDefender());
	EXPECT_EQ(ship->GetCombatTarget(), nullptr);
	EXPECT_EQ(other->GetPendingStrengthLoss(), CFixedPoint());
	EXPECT_EQ(ship->GetCurrentDistance(), CFixedPoint(12));
	// A fleet breaking off falls back the same way, organisation or not.
	ship->SetOrganisation(CFixedPoint(50));
	own.SetDisengage(1);
	combat->GetAttacker().Fight(combat->GetDefender());
	EXPECT_EQ(ship->GetCurrentDistance(), CFixedPoint(14));
	// And counts the hour.
	EXPECT_EQ(own.GetDisengage(), 2);
	own.SetDisengage(0);
	Leave(*combat, own);
	Leave(*combat, enemy);
}

TEST_F(NavalCombat, ShipsCloseInUntilInRangeThenSinkTheEnemyWhoIsListedWithTheShipThatSankIt)
{
	auto defines = FireDefines();
	SetGameRandomSeed(11);
	SeedGameRandom();
	// Four screens against one: the lone screen goes down within a few rounds.
	CNavy& own = Fleet('W', {"hunter", "hunter", "hunter", "hunter"});
	CNavy& enemy = Fleet('W', {"screen"}, 'I');
	enemy.GetHeadData()->SetPride(true);
	const CID sunkId = enemy.GetHeadData()->GetId();
	auto combat = Combat();
	combat->AddAttacker(&own);
	combat->AddDefender(&enemy);
	combat->Start();
	// The defender starts beyond every reach and is closed in on.
	for (CSubUnit* ship : own)
		ship->SetCurrentDistance(CFixedPoint(40));
	int rounds = 0;
	while (!enemy.HasNoSubUnits() && rounds < 48)
	{
		const CFixedPoint before = own.GetHeadData()->GetCurrentDistance();
		combat->HourlyUpdate();
		++rounds;
		// Without a target a ship closes in (down to 1.0).
		if (!enemy.HasNoSubUnits() && own.GetHeadData()->GetCombatTarget() == nullptr && before > CFixedPoint(1))
		{
			EXPECT_LT(own.GetHeadData()->GetCurrentDistance(), before) << "round " << rounds;
		}
		if (combat->HasEnded())
			break;
	}
	ASSERT_TRUE(enemy.HasNoSubUnits()) << "after " << rounds << " rounds";
	const std::vector<CSubUnit*>& sunk = combat->GetDefender().GetSunkShips();
	ASSERT_EQ(sunk.size(), 1u);
	EXPECT_EQ(sunk[0]->GetId(), sunkId);
	// The game state keeps it for the save; the shooter is one of ours and gained the
	// pride's experience.
	bool kept = false;
	for (const auto& ship : GetCurrentGameState()->GetSunkShips())
		kept = kept || ship.get() == sunk[0];
	EXPECT_TRUE(kept);
	// The attacker lists its own losses only.
	for (const CSubUnit* ship : combat->GetAttacker().GetSunkShips())
		EXPECT_EQ(ship->GetOwner(), TagOf('G'));
	// Saved under its fleet's owner.
	EXPECT_EQ(sunk[0]->GetOwner(), TagOf('I'));
	const CSubUnit* shooter = dynamic_cast<const CSubUnit*>(sunk[0]->GetSunkBy());
	ASSERT_NE(shooter, nullptr);
	EXPECT_EQ(shooter->GetUnit(), &own);
	EXPECT_EQ(GetCurrentGameState()->GetPrideSunk(), sunkId);
	EXPECT_EQ(GetCurrentGameState()->GetPrideSunkBy(), shooter->GetId());
	EXPECT_GE(shooter->GetExperience(), CFixedPoint(5));
	Leave(*combat, own);
	Leave(*combat, enemy);
}

// The break-off -------------------------------------------------------------------------------------------

TEST(NavalCombatRound, TheBreakOffThresholdStartsAtFourteenByDayAndTwentyFourAtNight)
{
	struct SCase
	{
		int duration;
		int weather;  // thousandths
		bool night;
		int threshold;
	};
	const SCase cases[] = {
	    {3, 0, false, 14}, {3, 0, true, 24}, {4, 0, false, 15}, {3, 2500, false, 16}, {10, 0, true, 31},
	};
	for (const SCase& test : cases)
		EXPECT_EQ(CNavalCombat::GetDisengageThreshold(test.duration, CFixedPoint::FromRaw(test.weather), test.night),
		          test.threshold)
		    << test.duration << " " << test.weather << " " << test.night;
}

// No fleet breaks off in the first two rounds. The fleet whose break-off ends the battle
// sails for the nearest port of its side once the combat is gone, picking no fight on the
// way; the fleet it leaves behind stays, and neither counts its break-off any more.
TEST_F(NavalCombat, NoFleetBreaksOffInTheFirstTwoRoundsAndTheOneThatDoesSailsForItsNearestPort)
{
	UnitTestKit::CMilitaryDefines defines({});
	CNavy& own = Fleet('W', {"screen"});
	CNavy& enemy = Fleet('W', {"screen"}, 'I');
	auto combat = Combat();
	combat->AddAttacker(&own);
	combat->AddDefender(&enemy);
	combat->Start();
	KeepApart({&own, &enemy});
	int ended = 0;
	for (int round = 1; round <= 400 && ended == 0; ++round)
	{
		if (combat->HourlyUpdate())
			ended = round;
		if (round <= 2)
		{
			EXPECT_EQ(own.GetDisengage(), 0);
			EXPECT_EQ(enemy.GetDisengage(), 0);
		}
		EXPECT_EQ(own.CanDisengage(), combat->GetDuration() > 3) << round;
	}
	ASSERT_GT(ended, 2);
	const CID brokenOff = combat->GetBrokenOffFleet();
	ASSERT_TRUE(brokenOff == own.GetId() || brokenOff == enemy.GetId());
	CNavy& leaving = brokenOff == own.GetId() ? own : enemy;
	CNavy& staying = brokenOff == own.GetId() ? enemy : own;
	EXPECT_TRUE(leaving.IsDisengageReady());
	combat->Remove();
	EXPECT_EQ(own.GetDisengage(), 0);
	EXPECT_EQ(enemy.GetDisengage(), 0);
	ASSERT_FALSE(leaving.GetPath().IsEmpty()) << "the broken-off fleet has nowhere to go";
	EXPECT_EQ(leaving.GetPath().GetTailData(), MapTest::IdOf(&leaving == &own ? 'a' : 'c'));
	EXPECT_TRUE(leaving.IsRetreating());
	EXPECT_FALSE(leaving.GetOrder() != nullptr && leaving.GetOrder()->IsReal());
	EXPECT_TRUE(staying.GetPath().IsEmpty());
	EXPECT_FALSE(staying.IsRetreating());
	EXPECT_TRUE(combat->GetBrokenOffFleet().IsNull());
	// Both fleets search for no other fleet for 8 to 15 hours, unless they sail on.
	for (const CNavy* fleet : {&own, &enemy})
	{
		EXPECT_GE(fleet->GetEngagementPause(), 8);
		EXPECT_LE(fleet->GetEngagementPause(), 15);
	}
	staying.SetLocation(&Province('X'));
	EXPECT_EQ(staying.GetEngagementPause(), 0);
}

// A fleet told where to go while it fights (a player's move, a retreat from its other
// battle) sails there once it has disengaged, and leaves the battle; without a port of its
// side in reach and without a target, a broken-off fleet stays where it is.
TEST_F(NavalCombat, AFleetWithADisengageTargetSailsThereOnceDisengagedAndOneWithNowhereToGoStays)
{
	UnitTestKit::CMilitaryDefines defines({});
	CNavy& own = Fleet('W', {"screen"});
	CNavy& enemy = Fleet('W', {"screen"}, 'I');
	CNavy& other = Fleet('W', {"screen"}, 'I');
	auto combat = Combat();
	combat->AddAttacker(&own);
	combat->AddDefender(&enemy);
	combat->AddDefender(&other);
	combat->Start();
	KeepApart({&own, &enemy, &other});
	enemy.SetDisengageTarget(MapTest::IdOf('X'));
	EXPECT_EQ(enemy.GetDisengage(), 1);
	int left = 0;
	for (int round = 1; round <= 20 && left == 0; ++round)
	{
		if (combat->HourlyUpdate())
			break;
		if (!enemy.IsInCombat())
			left = round;
	}
	ASSERT_GT(left, 0) << "the fleet never sailed off";
	// Five hours of breaking off, counted from the order.
	EXPECT_EQ(left, 4);
	ASSERT_FALSE(enemy.GetPath().IsEmpty());
	EXPECT_EQ(enemy.GetPath().GetTailData(), MapTest::IdOf('X'));
	EXPECT_EQ(enemy.GetPossibleRetreat(), 0);
	EXPECT_TRUE(enemy.IsRetreating());
	// The battle goes on against the fleet that stayed.
	EXPECT_TRUE(other.IsInCombat());
	EXPECT_TRUE(own.IsInCombat());
	// Without a port of its side, breaking off leaves a fleet where it stands.
	TagOf('G').GetCountry()->GetNavalBases().RemoveAll();
	SailOff(own, false);
	EXPECT_TRUE(own.GetPath().IsEmpty());
	EXPECT_FALSE(own.IsRetreating());
	Leave(*combat, own);
	Leave(*combat, other);
}

// A fleet beaten in one battle while it still fights another only starts breaking off,
// towards the province it would retreat to.
TEST_F(NavalCombat, AFleetRetreatingFromOneBattleWhileInAnotherOnlyStartsBreakingOff)
{
	UnitTestKit::CMilitaryDefines defines({});
	CNavy& own = Fleet('W', {"screen"});
	CNavy& enemy = Fleet('W', {"screen"}, 'I');
	auto first = Combat();
	auto second = Combat();
	for (CCombat* combat : {first.get(), second.get()})
	{
		combat->AddAttacker(&own);
		combat->AddDefender(&enemy);
	}
	ASSERT_EQ(own.GetCombatList().GetSize(), 2);
	first->GetAttacker().RetreatUnit(own);
	EXPECT_FALSE(first->GetAttacker().GetUnits().Contains(&own));
	EXPECT_TRUE(own.IsInCombatAt(&Province('W')));
	EXPECT_EQ(own.GetDisengage(), 1);
	EXPECT_NE(own.GetPossibleRetreat(), 0);
	EXPECT_TRUE(own.IsRetreating());
	EXPECT_TRUE(own.GetPath().IsEmpty());
	// A second retreat keeps the running count.
	own.SetDisengage(3);
	own.SetDisengageTarget(MapTest::IdOf('X'));
	EXPECT_EQ(own.GetDisengage(), 3);
	Leave(*second, own);
	Leave(*second, enemy);
	Leave(*first, enemy);
}

// The save --------------------------------------------------------------------------------------------------

TEST_F(NavalCombat, ASideReadBackKeepsItsPositioningAndItsShipsTheirPositions)
{
	UnitTestKit::CMilitaryDefines defines({});
	CNavy& own = Fleet('W', {"screen", "flagship"});
	CNavy& enemy = Fleet('W', {"screen"}, 'I');
	auto combat = Combat();
	combat->AddAttacker(&own);
	combat->AddDefender(&enemy);
	Side(*combat, true).SetPositioning(CFixedPoint::FromRaw(470));
	own.GetHeadData()->SetCurrentDistance(CFixedPoint(33));
	const std::string written = DefsTest::WrittenFields(combat->GetAttacker());
	EXPECT_NE(written.find("positioning=0.470"), std::string::npos) << written;

	Leave(*combat, own);
	auto read = Combat();
	const int64_t before = GetGameRandomCount();
	DefsTest::ReadFields(read->GetAttacker(), written);
	EXPECT_EQ(GetGameRandomCount(), before);
	EXPECT_EQ(Side(*read, true).GetPositioning(), CFixedPoint::FromRaw(470));
	ASSERT_TRUE(read->GetAttacker().GetUnits().Contains(&own));
	EXPECT_EQ(own.GetHeadData()->GetCurrentDistance(), CFixedPoint(33));
	Leave(*read, own);
	Leave(*combat, enemy);
}
