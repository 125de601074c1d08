// Bombings on a small world built in code: the modifiers of both sides, the damage a wing
// does to a province's goods and buildings, the end after four rounds, the validity of the
// kinds after peace, the save form of the bomber side (with a building list longer than the
// database, and the surprise that a load forgets), the rockets spent at the end, and the
// manager starting a ground bombing over enemy land.

#include "airwarworld.h"

#include "../../common/memorysource.h"
#include "../units/unittestkit.h"

#include "combat/bombing.h"
#include "combat/combatmanager.h"
#include "combat/combatmodifier.h"
#include "core/random.h"
#include "defs/modifierdefinition.h"
#include "diplomacy/diplomacystatus.h"
#include "defs/goodspool.h"
#include "files/blob.h"
#include "files/file.h"
#include "files/memoryfile.h"
#include "files/reader.h"
#include "files/writer.h"
#include "gamestate/currentgamestate.h"
#include "map/building.h"
#include "map/province.h"
#include "map/provincebuilding.h"
#include "map/unitbaseprovince.h"
#include "orders/airmissions.h"
#include "units/subunit.h"
#include "technology/subunitdefinitions.h"
#include "technology/techstatistics.h"
#include "units/unit.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace AreaTest;

namespace
{
const char* const TYPES =
    "bomber = { type = air is_bomber = yes max_strength = 100 default_organisation = 50 range = 1000 "
    "air_attack = 0 hard_attack = 2 soft_attack = 4 sea_attack = 3 strategic_attack = 2 }\n"
    "cag = { type = air is_cag = yes max_strength = 100 default_organisation = 50 range = 1000 sea_attack = 3 }\n"
    "rocket = { type = air is_rocket = yes max_strength = 100 default_organisation = 50 range = 1000 }\n"
    "infantry = { type = land max_strength = 100 default_organisation = 50 softness = 1 air_attack = 1 }\n"
    "battleship = { type = naval capital = yes max_strength = 100 default_organisation = 50 hull = 2 }\n"
    "destroyer = { type = naval max_strength = 100 default_organisation = 50 hull = 1 }\n";

using AirWarWorld::SetRelation;

const char* const BUILDINGS = "industry = { ic = 1.0 max_level = 10 }\n"
                              "anti_air = { local_anti_air = 1.0 max_level = 10 }\n"
                              "radar_station = { radar_level = 1.0 max_level = 10 }\n";

// The air-war world with French industry, anti-air and radar buildings to strike.
class Bombing : public AirWarWorld::CWorld
{
protected:
	void SetUp() override
	{
		// The shots and the targets seen are drawn: each test starts the game random
		// afresh, so that what it sees does not hang on the tests run before it.
		SetGameRandomSeed(1);
		SeedGameRandom();
		Build(TYPES, BUILDINGS);
	}

	static CProvinceBuilding& Building(CProvince& province, const char* name)
	{
		return *province.GetBuilding(*CBuildingDataBase::GetInstance().FindBuilding(CString(name)));
	}

	CUnit& Unit(const std::vector<const char*>& types, char where = 'c', char owner = 'G')
	{
		return CWorld::Unit(types, where, owner);
	}
	void Fly(CUnit& unit, EAirMission mission, char province)
	{
		CAirOrder* order = CreateAirMission(mission, &unit, &Province(province));
		order->AddTargetProvince(&Province(province));
		unit.SetOrder(order);
		static_cast<CAirOrder*>(unit.GetOrder())->SetCurrentTarget(&Province(province));
	}
	// A bombing of the kind over the province with its sides, not yet started.
	static std::unique_ptr<CCombat> Make(int kind, const CProvince& where)
	{
		std::unique_ptr<CCombat> combat(CCombat::CreateOfKind(kind));
		combat->CreateCombatants();
		combat->SetLocation(where.GetId());
		return combat;
	}
	static CFixedPoint Modifier(const CSubUnit& subUnit, int kind, bool attack)
	{
		return AirWarWorld::Modifier(subUnit, kind, attack);
	}
	static CSubUnit& Nth(CUnit& unit, int index)
	{
		auto at = unit.begin();
		for (int step = 0; step < index; ++step)
			++at;
		return **at;
	}
};
}  // namespace

// Modifiers -------------------------------------------------------------------------------------------

TEST_F(Bombing, TheTargetSidePaysForPoorScreensAndCrowdsAndGainsFromForts)
{
	UnitTestKit::CMilitaryDefines defines({});
	// Two capital ships and one screen: each capital ship defends (1 - 1/2) / 3 worse.
	CUnit& fleet = Unit({"battleship", "battleship", "destroyer"}, 'c', 'F');
	auto naval = Make(CCombat::NAVAL_BOMBING, Province('c'));
	naval->AddDefender(&fleet);
	naval->GetDefender().CalculateModifiers(naval->GetAttacker());
	EXPECT_EQ(Modifier(Nth(fleet, 0), BM_POOR_SCREEN_PENALTY, false).GetRaw(), -166);
	EXPECT_EQ(Modifier(Nth(fleet, 1), BM_POOR_SCREEN_PENALTY, false).GetRaw(), -166);
	EXPECT_EQ(Modifier(Nth(fleet, 2), BM_POOR_SCREEN_PENALTY, false).GetRaw(), 0) << "a screen is not exposed";
	EXPECT_EQ(Modifier(Nth(fleet, 2), BM_DIVISION_PENALTY, true).GetRaw(), -30) << "3 sub-units, no cooperation";
	EXPECT_TRUE(naval->GetDefender().IsNavalTarget());
	naval->ForgetUnit(&fleet);
	fleet.RemoveCombat(naval.get());

	// The crowd of a land target side against the owner's unit cooperation of 0.2.
	TagOf('F').GetCountry()->AccessTechStatistics().SetStatistic(TECH_UNIT_COOPERATION, CFixedPoint::FromRaw(200));
	struct SCase
	{
		int brigades;
		int penalty;
	};
	for (const SCase& test : {SCase{20, 0}, SCase{30, -100}})
	{
		SCOPED_TRACE(test.brigades);
		CUnit& army = Unit(std::vector<const char*>(static_cast<size_t>(test.brigades), "infantry"), 'c', 'F');
		auto land = Make(CCombat::LAND_BOMBING, Province('c'));
		land->AddDefender(&army);
		land->GetDefender().CalculateModifiers(land->GetAttacker());
		EXPECT_EQ(Modifier(Nth(army, 0), BM_DIVISION_PENALTY, true).GetRaw(), test.penalty);
		EXPECT_EQ(Modifier(Nth(army, 0), BM_FORT_MODIFIER, false).GetRaw(), 0) << "no fort";
		land->ForgetUnit(&army);
		army.RemoveCombat(land.get());
		army.SetLocation(static_cast<CProvince*>(nullptr));
	}
}

// A unit holds one bombing: a second bombing that takes it on takes the slot, and the first
// still lists the unit. When the unit is deleted (or leaves), both let it go, so that the
// first one's next round reads only the units it still has.
TEST_F(Bombing, AUnitDeletedWhileTwoBombingsHoldItLeavesBoth)
{
	UnitTestKit::CMilitaryDefines defines({});
	CUnit& kept = Unit({"infantry"}, 'c', 'F');
	Unit({"infantry", "infantry"}, 'c', 'F');
	// The game state deletes this one: the fixture lets it go.
	CUnit* doomed = m_Units.back().release();
	m_Units.pop_back();
	auto first = Make(CCombat::LAND_BOMBING, Province('c'));
	auto second = Make(CCombat::LAND_BOMBING, Province('c'));
	first->AddDefender(&kept);
	first->AddDefender(doomed);
	second->AddDefender(doomed);
	ASSERT_EQ(doomed->GetBombing(), second.get()) << "the later bombing holds the slot";
	ASSERT_TRUE(first->GetDefender().GetUnits().Contains(doomed));

	GetCurrentGameState()->DeleteUnitChecked(doomed, true);
	for (const CCombat* combat : {first.get(), second.get()})
		for (CUnit* unit : combat->GetDefender().GetUnits())
			EXPECT_EQ(unit, &kept) << "a deleted unit stays on a bombing's side";
	EXPECT_EQ(first->GetDefender().GetUnits().GetSize(), 1);
	EXPECT_EQ(kept.GetBombing(), first.get());

	// The round's modifiers read the kept unit alone: one sub-unit's crowd.
	first->GetDefender().CalculateModifiers(first->GetAttacker());
	EXPECT_EQ(Modifier(Nth(kept, 0), BM_DIVISION_PENALTY, true).GetRaw(), -10);
}

TEST_F(Bombing, TheBombersPayForStackingSeeByFriendlyRadarAndSurpriseShipsOnlyAtTheStart)
{
	UnitTestKit::CMilitaryDefines defines({{CDefines::AIR_STACKING_PENALTY, "-0.05"},
	                                       {CDefines::RADAR_COMBAT_IMPACT, "0.1"},
	                                       {CDefines::AIR_COMBAT_NAV_SURPRISE_CHANCE, "100"},
	                                       {CDefines::AIR_COMBAT_NAV_SURPRISE_ROUNDS, "3"},
	                                       {CDefines::AIR_COMBAT_NAV_SURPRISE_BONUS, "0.4"}});
	// Radar 2 on the German b next to the French c, radar 5 on c itself.
	Province('b').GetLocalModifier().AddValue(CFixedPoint(2), CModifierDefinition::Get(MODIFIER_RADAR_LEVEL));
	Province('c').GetLocalModifier().AddValue(CFixedPoint(5), CModifierDefinition::Get(MODIFIER_RADAR_LEVEL));
	CUnit& bombers = Unit({"bomber", "bomber"});
	Fly(bombers, EAirMission::STRATEGIC_BOMB, 'c');
	CUnit& fleet = Unit({"destroyer"}, 'c', 'F');
	auto combat = Make(CCombat::NAVAL_BOMBING, Province('c'));
	combat->AddAttacker(&bombers);
	combat->AddDefender(&fleet);
	CCombatant& side = combat->GetAttacker();
	// The first round (day -1) draws the surprise once, at a chance of 100 in 100.
	const int64_t before = GetGameRandomCount();
	side.CalculateModifiers(combat->GetDefender());
	EXPECT_EQ(GetGameRandomCount() - before, 1);
	for (const CSubUnit* wing : bombers)
	{
		EXPECT_EQ(Modifier(*wing, BM_DIVISION_PENALTY, true).GetRaw(), -100) << "2 wings x -0.05";
		EXPECT_EQ(Modifier(*wing, BM_RADAR_STATION, true).GetRaw(), 200) << "the friendly b's radar, not c's";
		EXPECT_EQ(Modifier(*wing, BM_SURPRISE_BONUS, true).GetRaw(), 400);
		EXPECT_EQ(Modifier(*wing, BM_SURPRISE_BONUS, false).GetRaw(), 0);
		EXPECT_EQ(Modifier(*wing, BM_AIRCOMBAT, true).GetRaw(), 0) << "in no air battle";
	}
	EXPECT_TRUE(side.GetModifierFlag(BM_SURPRISE_BONUS));
	// The first round is fought; the following rounds keep the surprise without a draw.
	EXPECT_FALSE(combat->HourlyUpdate());
	EXPECT_EQ(combat->GetDay(), 1);
	const int64_t later = GetGameRandomCount();
	side.CalculateModifiers(combat->GetDefender());
	EXPECT_EQ(GetGameRandomCount(), later);
	EXPECT_EQ(Modifier(Nth(bombers, 0), BM_SURPRISE_BONUS, true).GetRaw(), 400);
	combat->ForgetUnit(&bombers);
	combat->ForgetUnit(&fleet);
	bombers.RemoveCombat(combat.get());
	fleet.RemoveCombat(combat.get());
	// Over land nothing is surprised and nothing is drawn.
	auto ground = Make(CCombat::GROUND_BOMBING, Province('c'));
	ground->AddAttacker(&bombers);
	const int64_t overLand = GetGameRandomCount();
	ground->GetAttacker().CalculateModifiers(ground->GetDefender());
	EXPECT_EQ(GetGameRandomCount(), overLand);
	EXPECT_FALSE(ground->GetAttacker().GetModifierFlag(BM_SURPRISE_BONUS));
	ground->ForgetUnit(&bombers);
	bombers.RemoveCombat(ground.get());
}

// Fire and damage ----------------------------------------------------------------------------------------

TEST_F(Bombing, AStrategicWingTakesOnlyWhatItsMissionTargetsAndRecordsExactlyWhatItTook)
{
	UnitTestKit::CMilitaryDefines defines({{CDefines::BOMB_STRATEGIC_RESOURCES, "0.1"},
	                                       {CDefines::BOMB_STRATEGIC_PRODUCTION, "0.5"},
	                                       {CDefines::BOMB_STRATEGIC_BUILDINGS, "0.1"}});
	CProvince& target = Province('c');
	Building(target, "industry").SetMax(CFixedPoint(5));
	Building(target, "industry").SetCurrent(CFixedPoint(5));
	Building(target, "anti_air").SetMax(CFixedPoint(2));
	Building(target, "anti_air").SetCurrent(CFixedPoint(2));
	Building(target, "radar_station").SetMax(CFixedPoint(1));
	Building(target, "radar_station").SetCurrent(CFixedPoint(1));
	// Crude oil produced, metal owed; energy piled up beyond the cap.
	target.GetCurrentProducing().Set(CGoodsPool::_CRUDE_OIL_, CFixedPoint(4));
	target.GetCurrentProducing().Set(CGoodsPool::_METAL_, CFixedPoint(-3));
	target.GetPool().Set(CGoodsPool::_ENERGY_, CFixedPoint(150000));
	target.GetPool().Set(CGoodsPool::_SUPPLIES_, CFixedPoint(50));
	CUnit& bombers = Unit({"bomber"});
	Fly(bombers, EAirMission::STRATEGIC_BOMB, 'c');
	auto combat = Make(CCombat::GROUND_BOMBING, target);
	combat->AddAttacker(&bombers);
	auto& side = static_cast<CBomberCombatant&>(combat->GetAttacker());
	side.CalculateModifiers(combat->GetDefender());
	// strategic_attack 2: two rounds, each one draw of 1 to 3 times the defines.
	const int64_t before = GetGameRandomCount();
	side.ApplyStrategicDamage(Nth(bombers, 0), bombers);
	EXPECT_EQ(GetGameRandomCount() - before, 2);
	const int industry = CBuildingDataBase::GetInstance().FindBuilding(CString("industry"))->GetIndex();
	const int antiAir = CBuildingDataBase::GetInstance().FindBuilding(CString("anti_air"))->GetIndex();
	const int radar = CBuildingDataBase::GetInstance().FindBuilding(CString("radar_station"))->GetIndex();
	const CFixedPoint taken = side.GetBuildingDamage()[static_cast<size_t>(industry)];
	EXPECT_GE(taken.GetRaw(), 200);
	EXPECT_LE(taken.GetRaw(), 600);
	EXPECT_EQ(Building(target, "industry").GetCurrent(), CFixedPoint(5) - taken);
	EXPECT_EQ(side.GetBuildingDamage()[static_cast<size_t>(antiAir)], taken) << "the anti-air takes the same blows";
	EXPECT_EQ(side.GetBuildingDamage()[static_cast<size_t>(radar)].GetRaw(), 0) << "not a strategic target";
	EXPECT_EQ(Building(target, "radar_station").GetCurrent(), CFixedPoint(1));
	// Production: five times the resources' blow from the oil, nothing from the metal.
	const CFixedPoint oil = side.GetProductionDamage()[CGoodsPool::_CRUDE_OIL_];
	EXPECT_EQ(oil, taken * CFixedPoint(5));
	EXPECT_EQ(target.GetCurrentProducing().Get(CGoodsPool::_CRUDE_OIL_), CFixedPoint(4) - oil);
	EXPECT_EQ(side.GetProductionDamage()[CGoodsPool::_METAL_].GetRaw(), 0) << "nothing is taken from a debt";
	EXPECT_EQ(target.GetCurrentProducing().Get(CGoodsPool::_METAL_).GetRaw(), 0) << "the debt is cut to 0";
	// The stockpile is no target of a strategic bombing; it is only kept within the cap.
	EXPECT_EQ(side.GetStockpileDamage()[CGoodsPool::_SUPPLIES_].GetRaw(), 0);
	EXPECT_EQ(target.GetPool().Get(CGoodsPool::_SUPPLIES_), CFixedPoint(50));
	EXPECT_EQ(target.GetPool().Get(CGoodsPool::_ENERGY_), CFixedPoint(99999));
	combat->ForgetUnit(&bombers);
	bombers.RemoveCombat(combat.get());
}

TEST_F(Bombing, AWingStopsFiringAtATargetItHasDestroyedAndAProvinceWithoutAntiAirFiresNoShot)
{
	UnitTestKit::CMilitaryDefines defines({});
	// Sea attack 3 against a destroyer of strength 0.1: the first hit sinks it.
	CUnit& bombers = Unit({"cag"});
	Fly(bombers, EAirMission::NAVAL_STRIKE, 'c');
	CUnit& fleet = Unit({"destroyer"}, 'c', 'F');
	CSubUnit& ship = Nth(fleet, 0);
	ship.SetStrength(CFixedPoint::FromRaw(100));
	auto combat = Make(CCombat::NAVAL_BOMBING, Province('c'));
	combat->AddAttacker(&bombers);
	combat->AddDefender(&fleet);
	auto& side = static_cast<CBomberCombatant&>(combat->GetAttacker());
	side.CalculateModifiers(combat->GetDefender());
	side.CollectTargets(combat->GetDefender(), bombers);
	// A leaderless naval strike sees each ship only when a draw's remainder by 100 is 0.
	int seen = 0;
	for (int attempt = 0; attempt < 400 && seen == 0; ++attempt)
	{
		side.CollectTargets(combat->GetDefender(), bombers);
		seen = side.GetTargetCount();
	}
	ASSERT_EQ(seen, 1);
	side.AttackTarget(Nth(bombers, 0), bombers, 0);
	EXPECT_TRUE(ship.IsDestroyedByPendingLosses());
	// One hit of 1 to 3 (x10 when critical), over the hull, x0.3 for a ship: never more than one.
	EXPECT_LE(ship.GetPendingStrengthLoss().GetRaw(), 9000);
	EXPECT_EQ(side.GetSunkShips().size(), 1u) << "the ship it sank is listed";
	EXPECT_EQ(ship.GetSunkBy(), nullptr) << "a carrier group from a land base records no sinker";
	// The target side: no anti-air, no friendly units with an air attack, no port: one draw
	// for the shot count and no shot.
	auto& targets = static_cast<CBombTargetCombatant&>(combat->GetDefender());
	targets.CollectBombers(side);
	ASSERT_EQ(targets.GetTargetCount(), 1);
	const int64_t before = GetGameRandomCount();
	targets.FireProvinceAntiAir();
	EXPECT_EQ(GetGameRandomCount() - before, 1);
	EXPECT_EQ(Nth(bombers, 0).GetPendingStrengthLoss().GetRaw(), 0);
	combat->ForgetUnit(&bombers);
	combat->ForgetUnit(&fleet);
	bombers.RemoveCombat(combat.get());
	fleet.RemoveCombat(combat.get());
}

TEST_F(Bombing, AGroundAttackWithNoArmyInBattleStrikesTheArmyThereAndTheArmyFiresBack)
{
	// Nothing is avoided: every shot hits.
	UnitTestKit::CMilitaryDefines defines({});
	CUnit& bombers = Unit({"bomber"});
	Fly(bombers, EAirMission::GROUND_ATTACK, 'c');
	CUnit& army = Unit({"infantry", "infantry"}, 'c', 'F');
	ASSERT_FALSE(army.IsInCombat());
	CCombat* combat = GetCombatManager()->CreateCombat(&Province('c'), CCombat::LAND_BOMBING, &bombers, &army);
	ASSERT_NE(combat, nullptr);
	auto& side = static_cast<CBomberCombatant&>(combat->GetAttacker());
	// No army in battle passes the ground attack's choice: the general choice takes the
	// army's brigades.
	side.CollectGroundAttackTargets(combat->GetDefender(), bombers);
	EXPECT_EQ(side.GetTargetCount(), 0);
	side.CollectTargets(combat->GetDefender(), bombers);
	EXPECT_EQ(side.GetTargetCount(), 2);
	// One round: soft attack 4 on fully soft brigades, four hits; the two brigades' air
	// attack answers with two shots.
	EXPECT_FALSE(combat->HourlyUpdate());
	EXPECT_GT(side.GetStrengthDamage(), CFixedPoint());
	CFixedPoint armyStrength;
	for (const CSubUnit* brigade : army)
		armyStrength += brigade->GetStrength();
	EXPECT_LT(armyStrength, CFixedPoint(200));
	EXPECT_LT(Nth(bombers, 0).GetStrength(), CFixedPoint(100)) << "the army's anti-air hit the wing";
	EXPECT_FALSE(combat->GetDefender().IsDefeated()) << "a target side is never beaten";
}

// The kinds, their end and their save form ------------------------------------------------------------

TEST_F(Bombing, ABombingEndsAfterItsFourthRoundAndOnlyTheGroundBombingOutlivesPeace)
{
	UnitTestKit::CMilitaryDefines defines({});
	CUnit& bombers = Unit({"bomber"});
	Fly(bombers, EAirMission::STRATEGIC_BOMB, 'c');
	auto ground = Make(CCombat::GROUND_BOMBING, Province('c'));
	ground->AddAttacker(&bombers);
	ground->GetDefender().AddCountry(Province('c').GetController());
	for (int round = 1; round <= 4; ++round)
		EXPECT_EQ(ground->HourlyUpdate(), round == 4) << "round " << round;
	EXPECT_EQ(ground->GetDuration(), 4);
	CUnit& army = Unit({"infantry"}, 'c', 'F');
	auto land = Make(CCombat::LAND_BOMBING, Province('c'));
	land->AddAttacker(&bombers);
	land->AddDefender(&army);
	EXPECT_TRUE(land->IsValid());
	SetRelation('G', 'F', "war = no");
	SetRelation('F', 'G', "war = no");
	EXPECT_TRUE(ground->IsValid());
	EXPECT_FALSE(land->IsValid());
	for (CCombat* combat : {ground.get(), land.get()})
	{
		combat->ForgetUnit(&bombers);
		combat->ForgetUnit(&army);
	}
	bombers.RemoveCombat(ground.get());
	bombers.RemoveCombat(land.get());
	army.RemoveCombat(land.get());
}

TEST_F(Bombing, TheBomberSideSavesItsDamageDropsExtraBuildingValuesAndForgetsItsSurprise)
{
	UnitTestKit::CMilitaryDefines defines({{CDefines::AIR_COMBAT_NAV_SURPRISE_CHANCE, "100"},
	                                       {CDefines::AIR_COMBAT_NAV_SURPRISE_ROUNDS, "3"},
	                                       {CDefines::AIR_COMBAT_NAV_SURPRISE_BONUS, "0.4"}});
	CUnit& bombers = Unit({"bomber"});
	Fly(bombers, EAirMission::PORT_STRIKE, 'c');
	CUnit& fleet = Unit({"destroyer"}, 'c', 'F');
	CCombatManager& manager = *GetCombatManager();
	CCombat* combat = manager.CreateCombat(&Province('c'), CCombat::NAVAL_BOMBING, &bombers, &fleet);
	ASSERT_NE(combat, nullptr);
	EXPECT_EQ(Province('c').GetBombing(), combat);
	EXPECT_EQ(bombers.GetBombing(), combat);
	combat->GetAttacker().CalculateModifiers(combat->GetDefender());
	ASSERT_TRUE(combat->GetAttacker().GetModifierFlag(BM_SURPRISE_BONUS));
	// A saved side with one building value more than the database has types.
	const std::string saved = "naval_bombing = { location = " + std::to_string(Province('c').GetId()) +
	                          " day = 1 duration = 2 attacker = { dice = 3 unit = { id = " +
	                          std::to_string(bombers.GetId().id) + " type = " + std::to_string(bombers.GetId().type) +
	                          " } losses = 0.000 strength = 12.500 building = { 0.100 0.200 0.300 0.400 0.500 } "
	                          "pool = { 1.000 2.000 } current_producing = { 0 0 0 3.000 0 0 0 } } defender = { unit = { id = " +
	                          std::to_string(fleet.GetId().id) + " type = " + std::to_string(fleet.GetId().type) + " } } }\n";
	manager.Clear();
	CMemorySource source(saved, false, "bombing.sav");
	CReader& reader = source.Reader();
	while (reader.ReadNext())
		manager.ReadToken(reader, reader.GetKey().GetId());
	ASSERT_EQ(manager.GetCombats().GetSize(), 1);
	CCombat* loaded = manager.GetCombats().GetHeadData();
	EXPECT_EQ(loaded->GetCombatKind(), CCombat::NAVAL_BOMBING);
	EXPECT_TRUE(loaded->GetDefender().IsNavalTarget());
	EXPECT_TRUE(loaded->IsStarted());
	EXPECT_EQ(Province('c').GetBombing(), loaded);
	const auto& side = static_cast<const CBomberCombatant&>(loaded->GetAttacker());
	EXPECT_EQ(side.GetStrengthDamage().GetRaw(), 12500);
	const int buildings = CBuildingDataBase::GetInstance().GetCount();
	ASSERT_EQ(side.GetBuildingDamage().size(), static_cast<size_t>(buildings));
	ASSERT_EQ(buildings, 4) << "the null building and the three of the world";
	EXPECT_EQ(side.GetBuildingDamage()[3].GetRaw(), 400) << "the fifth value is dropped";
	EXPECT_EQ(side.GetStockpileDamage()[1].GetRaw(), 2000);
	EXPECT_EQ(side.GetStockpileDamage()[2].GetRaw(), 0) << "a short list leaves the rest";
	EXPECT_EQ(side.GetProductionDamage()[3].GetRaw(), 3000);
	// The surprise is not saved: in the loaded second round it is gone, and no draw brings
	// it back.
	EXPECT_FALSE(side.GetModifierFlag(BM_SURPRISE_BONUS));
	const int64_t before = GetGameRandomCount();
	loaded->GetAttacker().CalculateModifiers(loaded->GetDefender());
	EXPECT_EQ(GetGameRandomCount(), before);
	EXPECT_FALSE(loaded->GetAttacker().GetModifierFlag(BM_SURPRISE_BONUS));
	// Written again: the records in full, in the database's length.
	CBlob bytes;
	{
		CWriter writer(new CMemoryFile(&bytes, true, CFile::MODE_TEXT), true);
		manager.Write(writer);
		writer.GetFile()->Flush();
	}
	const std::string written(reinterpret_cast<const char*>(bytes.GetData()), bytes.GetSize());
	EXPECT_NE(written.find("naval_bombing"), std::string::npos);
	EXPECT_NE(written.find("0.100 0.200 0.300 0.400 \n"), std::string::npos) << written;
	EXPECT_EQ(written.find("0.500"), std::string::npos) << written;
}

TEST_F(Bombing, TheEndSpendsRocketsAndRemovesDestroyedWingsEvenWithoutAReport)
{
	UnitTestKit::CMilitaryDefines defines({});
	CUnit& mixed = Unit({"bomber", "rocket", "bomber"});
	CUnit& rockets = Unit({"rocket"});
	Nth(mixed, 2).SetStrength(CFixedPoint::FromRaw(50));
	// The null order: no report is posted, the rest happens all the same.
	CCombatManager& manager = *GetCombatManager();
	CCombat* combat = manager.CreateCombat(&Province('c'), CCombat::GROUND_BOMBING, &mixed, nullptr);
	ASSERT_NE(combat, nullptr);
	combat->AddAttacker(&rockets);
	EXPECT_TRUE(combat->IsDefender(Province('c').GetController()));
	manager.DeleteCombat(combat);
	ASSERT_EQ(mixed.GetSubUnitCount(), 1);
	EXPECT_EQ(Nth(mixed, 0).GetDefinition().GetKey(), CString("bomber"));
	EXPECT_EQ(Nth(mixed, 0).GetStrength(), CFixedPoint(100));
	EXPECT_EQ(rockets.GetSubUnitCount(), 0);
	EXPECT_EQ(mixed.GetBombing(), nullptr);
	EXPECT_EQ(rockets.GetBombing(), nullptr);
	EXPECT_EQ(Province('c').GetBombing(), nullptr);
}

// The manager ------------------------------------------------------------------------------------------

TEST_F(Bombing, ABomberOverEnemyLandStartsAGroundBombingThatHurtsTheVictimOnce)
{
	UnitTestKit::CMilitaryDefines defines({{CDefines::STRAT_BOMBING_PENALTY, "0.25"}});
	CCombatManager& manager = *GetCombatManager();
	CUnit& bombers = Unit({"bomber"});
	Fly(bombers, EAirMission::STRATEGIC_BOMB, 'c');
	manager.UnitArrived(&bombers, &Province('c'));
	CCombat* bombing = Province('c').GetBombing();
	ASSERT_NE(bombing, nullptr);
	EXPECT_EQ(bombing->GetCombatKind(), CCombat::GROUND_BOMBING);
	EXPECT_EQ(bombers.GetBombing(), bombing);
	EXPECT_TRUE(bombing->IsDefender(TagOf('F')));
	// The penalty is recorded once, scaled by the victim's industry.
	const CStrategicWarfare& warfare = TagOf('F').GetCountry()->GetStrategicWarfare();
	ASSERT_EQ(warfare.GetBombingIncidents().GetSize(), 1);
	EXPECT_EQ(warfare.GetBombingIncidents().GetHeadData()->m_Amount, warfare.GetImpactScale() * CFixedPoint::FromRaw(250));
	// A second bomber has a bombing there already: no second one is made.
	CUnit& more = Unit({"bomber"});
	Fly(more, EAirMission::STRATEGIC_BOMB, 'c');
	EXPECT_EQ(manager.StartBombing(&Province('c'), &more), CCombat::GROUND_BOMBING);
	EXPECT_EQ(manager.GetCombats().GetSize(), 1);
	// Over its own land a bomber starts nothing.
	CUnit& home = Unit({"bomber"}, 'b');
	Fly(home, EAirMission::STRATEGIC_BOMB, 'b');
	EXPECT_EQ(manager.StartBombing(&Province('b'), &home), 0);
	// A strike on armies over a province it sees finds the enemy army there: a land
	// bombing, with no bombing impact.
	manager.Clear();
	Province('c').SetIntelLevel(TagOf('G').GetIndex(), 9);
	CUnit& army = Unit({"infantry"}, 'c', 'F');
	CUnit& strike = Unit({"bomber"});
	Fly(strike, EAirMission::INTERDICTION, 'c');
	manager.UnitArrived(&strike, &Province('c'));
	ASSERT_NE(Province('c').GetBombing(), nullptr);
	EXPECT_EQ(Province('c').GetBombing()->GetCombatKind(), CCombat::LAND_BOMBING);
	EXPECT_EQ(army.GetBombing(), Province('c').GetBombing());
	EXPECT_EQ(warfare.GetBombingIncidents().GetSize(), 1);
}
