// What a province keeps of the units and fights in it, and what they suffer there: the
// combat and other unit lists with the screen's cursor, the combats and the bombing slot,
// attrition by friend, front and technology, the encirclement alarm, and the rebels that
// history placed, on small worlds built in code.

#include "../units/unittestkit.h"
#include "../modifier_test_helpers.h"
#include "areatesthelpers.h"

#include "../../common/logcapture.h"
#include "combat/combat.h"
#include "core/random.h"
#include "defs/defines.h"
#include "defs/modifierdefinition.h"
#include "files/keywords.h"
#include "log/logstream.h"
#include "map/ownerarea.h"
#include "map/port.h"
#include "rebels/rebelfaction.h"
#include "rebels/rebeltype.h"
#include "triggers/onaction.h"
#include "units/subunit.h"
#include "units/unit.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace AreaTest;

namespace
{
std::unique_ptr<CUnit> MakeUnit(const char* keyword, char country, int id)
{
	auto unit = std::make_unique<CUnit>(GetKeywordId(keyword));
	unit->SetOwner(TagOf(country));
	unit->SetId(CID(CUnit::ID_TYPE, id));
	return unit;
}

std::string IdsOf(const std::vector<CUnit*>& units)
{
	std::string text;
	for (const CUnit* unit : units)
		text += std::to_string(unit->GetId().GetId()) + " ";
	return text;
}

class ProvinceUnits : public ::testing::Test
{
protected:
	void SetUp() override { ModifierTest::ResetModifierDefinitions(); }
	void TearDown() override
	{
		m_pWorld.reset();
		ModifierTest::ResetModifierDefinitions();
		CDefines::DestroyInstance();
		DestroyOnActionTable();
	}

	CAreaWorld& World(int count = 4)
	{
		// The old world goes first: its end clears the game state the new one fills.
		m_pWorld.reset();
		m_pWorld = std::make_unique<CAreaWorld>(count, std::vector<std::pair<int, int>>{{1, 2}, {2, 3}, {3, 4}});
		return *m_pWorld;
	}

	std::unique_ptr<CAreaWorld> m_pWorld;
};
}  // namespace

// Armies in a land province are combat units, sorted for the local player (own units
// first, then by id); fleets in port are kept apart in arrival order. A unit that stays
// is sorted again; removing a unit before the cursor keeps the cursor on its unit.
TEST_F(ProvinceUnits, UnitsJoinTheCombatOrTheOtherListAndTheCursorFollows)
{
	CAreaWorld& world = World();
	world.Control("GGGG");
	GetCurrentGameState()->SetPlayerTag(TagOf('G'));
	CProvince& province = world.Province(2);
	province.CreatePort(9);

	auto french = MakeUnit("division", 'F', 1);
	auto second = MakeUnit("division", 'G', 3);
	auto first = MakeUnit("division", 'G', 2);
	auto fleet = MakeUnit("navy", 'G', 4);
	auto otherFleet = MakeUnit("navy", 'G', 5);
	for (CUnit* unit : {french.get(), second.get(), fleet.get(), first.get(), otherFleet.get()})
		province.AddUnit(unit, false);
	EXPECT_EQ(IdsOf(province.GetCombatUnits()), "2 3 1 ") << "own first, then by id";
	EXPECT_EQ(IdsOf(province.GetOtherUnits()), "4 5 ") << "fleets in port, in arrival order";
	EXPECT_EQ(province.GetUnits().GetSize(), 5);
	EXPECT_EQ(province.GetPort()->GetUnits().GetSize(), 2);

	// The cursor shows unit 1 (index 2); unit 2 before it leaves: the cursor follows.
	province.SetCombatUnitCursor(2);
	province.RemoveUnit(first.get(), false);
	EXPECT_EQ(IdsOf(province.GetCombatUnits()), "3 1 ");
	EXPECT_EQ(province.GetCombatUnitCursor(), 1);
	// A unit after the cursor leaves: the cursor stays.
	province.RemoveUnit(french.get(), false);
	EXPECT_EQ(province.GetCombatUnitCursor(), 1);
	province.RemoveUnit(fleet.get(), false);
	EXPECT_EQ(IdsOf(province.GetOtherUnits()), "5 ");
	EXPECT_EQ(province.GetPort()->GetUnits().GetSize(), 1);
	EXPECT_EQ(province.GetUnits().GetSize(), 2);

	// A unit that stays passes through both steps with the list kept: it keeps its
	// place in the unit list and is sorted into the combat list again.
	auto third = MakeUnit("division", 'G', 1);
	province.AddUnit(third.get(), false);
	EXPECT_EQ(IdsOf(province.GetCombatUnits()), "1 3 ");
	province.RemoveUnit(second.get(), true);
	province.AddUnit(second.get(), true);
	EXPECT_EQ(IdsOf(province.GetCombatUnits()), "1 3 ");
	EXPECT_EQ(province.GetUnits().GetSize(), 3) << "skipped: the unit list is untouched";
}

// A fleet in a land province without a port is reported and kept in the unit list only.
TEST_F(ProvinceUnits, AFleetAshoreWithoutAPortIsReported)
{
	CAreaWorld& world = World();
	world.Control("GGGG");
	auto fleet = MakeUnit("navy", 'G', 7);
	fleet->SetName(CString("Nordflotte"));
	CCapturedLog log;
	world.Province(3).AddUnit(fleet.get(), false);
	const std::string name = world.Province(3).GetSelectableName().GetStdString();
	EXPECT_EQ(log.Lines(LOG_ERROR),
	          std::vector<std::string>{"NavalunitNordflotte (GER) placed in non port " + name + " as 3 is not a port.\n"});
	EXPECT_TRUE(world.Province(3).GetUnits().Contains(fleet.get()));
	EXPECT_EQ(IdsOf(world.Province(3).GetOtherUnits()), "7 ");
	world.Province(3).RemoveUnit(fleet.get(), false);
	EXPECT_TRUE(world.Province(3).GetUnits().IsEmpty());
	EXPECT_TRUE(world.Province(3).GetOtherUnits().empty());
}

// Combats are listed once each; a bombing takes the bombing slot, only while it is empty,
// and leaves it when it ends.
TEST_F(ProvinceUnits, CombatsAreListedOnceAndABombingTakesItsSlot)
{
	CAreaWorld& world = World();
	CProvince& province = world.Province(1);
	CCombat land(CCombat::LAND, 1);
	CCombat air(CCombat::AIR, 1);
	CCombat bombing(CCombat::AIR, 1, true);
	CCombat secondBombing(CCombat::AIR, 1, true);

	province.AddCombat(&land);
	province.AddCombat(&air);
	province.AddCombat(&land);
	province.AddCombat(&bombing);
	province.AddCombat(&secondBombing);
	EXPECT_EQ(province.GetCombats().GetSize(), 2);
	EXPECT_EQ(province.GetBombing(), &bombing) << "the first bombing keeps the slot";
	EXPECT_FALSE(province.GetCombats().Contains(&bombing));
	EXPECT_TRUE(province.HasCombatOfType(CCombat::LAND));

	province.RemoveCombat(&land);
	province.RemoveCombat(&bombing);
	EXPECT_FALSE(province.HasCombatOfType(CCombat::LAND));
	EXPECT_EQ(province.GetCombats().GetSize(), 1);
	EXPECT_EQ(province.GetBombing(), nullptr);
	province.AddCombat(&secondBombing);
	EXPECT_EQ(province.GetBombing(), &secondBombing);
}

// Attrition of a regiment with the local modifier at 2.000, infrastructure 0.500 (+0.500)
// and weather giving its factor 1.000 (no thresholds defined): 3.500 in enemy land, none
// in a friend's interior, a tenth at a friend's front; scaled by the owner's technology;
// ships suffer none.
TEST_F(ProvinceUnits, AttritionDependsOnFriendFrontAndTechnology)
{
	struct SCase
	{
		const char* name;
		const char* control;
		const char* war;        // two letters at war, or ""
		char troops;            // the owner of the regiment
		int technology;         // "maximum_attrition", raw
		bool ship;
		int expected;           // raw
	};
	const SCase cases[] = {
	    {"enemy land", "FFFF", "GF", 'G', 0, false, 3500},
	    {"neutral land", "FFFF", "", 'G', 0, false, 3500},
	    {"own interior", "GGGG", "", 'G', 0, false, 0},
	    {"own front", "GGFF", "GF", 'G', 0, false, 350},
	    {"technology scales it", "FFFF", "GF", 'G', 500, false, 5250},
	    {"technology cannot make it negative", "FFFF", "GF", 'G', -2000, false, 0},
	    {"ships suffer none", "FFFF", "GF", 'G', 0, true, 0},
	};
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(c.name);
		CAreaWorld& world = World();
		if (c.war[0] != '\0')
			CAreaWorld::Relate(c.war[0], c.war[1], "war");
		world.Control(c.control);
		CAreaWorld::Build();
		CProvince& province = world.Province(2);
		ASSERT_TRUE(world.Province(3).GetOwnerArea()->IsValid());
		EXPECT_EQ(province.IsFrontProvince(false), std::string(c.control) == "GGFF");
		CModifier& modifier = province.GetLocalModifier();
		modifier.Clear();
		modifier.AddValue(CFixedPoint(2), CModifierDefinition::Get(MODIFIER_ATTRITION));
		modifier.AddValue(CFixedPoint::FromRaw(500), CModifierDefinition::Get(MODIFIER_INFRASTRUCTURE));
		CountryOf(c.troops).SetTechStatistic(GetOrAddKeywordId("maximum_attrition"), CFixedPoint::FromRaw(c.technology));

		auto unit = MakeUnit(c.ship ? "navy" : "division", c.troops, 1);
		CSubUnit* subUnit = UnitTestKit::AddSubUnit(*unit, CFixedPoint(3), CFixedPoint(3));
		EXPECT_EQ(province.GetAttrition(*subUnit).GetRaw(), c.expected);
		CountryOf(c.troops).SetTechStatistic(GetOrAddKeywordId("maximum_attrition"), CFixedPoint());
	}
}

// The first day without supply in an owner area with no naval base fires
// "on_encirclement" once, drawing one number for its scope; the next day does not, and
// neither does a province outside every owner area.
TEST_F(ProvinceUnits, EncirclementFiresOnTheFirstDayWithoutSupply)
{
	CAreaWorld& world = World();
	world.Control("GGGG");
	world.Province(4).SetMaxInfrastructure(CFixedPoint());
	CAreaWorld::Build();
	ASSERT_TRUE(world.Province(2).GetOwnerArea()->IsValid());
	ASSERT_TRUE(world.Province(2).GetOwnerArea()->LacksNavalBase());
	ASSERT_FALSE(world.Province(4).GetOwnerArea()->IsValid());
	const CString hook("on_encirclement");

	// The changes of control of the set-up already looked for a supply source.
	world.Province(2).SetOutOfSupplyDays(0);
	world.Province(4).SetOutOfSupplyDays(0);
	const int64_t draws = GetGameRandomCount();
	world.Province(2).DailyUpdate();
	EXPECT_EQ(world.Province(2).GetOutOfSupplyDays(), 1);
	EXPECT_EQ(GetOnActionTable().GetFiredCount(hook), 1);
	EXPECT_EQ(GetGameRandomCount(), draws + 1);

	world.Province(2).DailyUpdate();
	EXPECT_EQ(world.Province(2).GetOutOfSupplyDays(), 2);
	world.Province(4).DailyUpdate();
	EXPECT_EQ(world.Province(4).GetOutOfSupplyDays(), 1);
	EXPECT_EQ(GetOnActionTable().GetFiredCount(hook), 1);
}

// At game start a province without revolt risk takes its partisan support; rebels that
// history placed join the faction of their type for the province or raise a new one, and
// a province the rebels control is that faction's.
TEST_F(ProvinceUnits, InitRebelsRaisesTheRisingsHistoryPlaced)
{
	CAreaWorld& world = World();
	world.Control("GGGG");
	CRebelTypeDataBase& types = CRebelTypeDataBase::GetInstance();
	types.Clear();
	CRebelType* partisans = types.AddType(CString("partisans"));
	partisans->SetArea(false);  // a nation type: risings of one owner join

	// No rebels: only the risk.
	CProvince& quiet = world.Province(1);
	quiet.GetLocalModifier().AddValue(CFixedPoint(3), CModifierDefinition::Get(MODIFIER_LOCAL_PARTISAN_SUPPORT));
	quiet.InitRebels();
	EXPECT_EQ(quiet.GetRevoltRiskValue(), CFixedPoint(3));
	EXPECT_TRUE(GetCurrentGameState()->GetRebelFactions().empty());
	// A risk already there stays.
	CProvince& restless = world.Province(2);
	restless.SetRevoltRisk(CFixedPoint(1));
	restless.GetLocalModifier().AddValue(CFixedPoint(3), CModifierDefinition::Get(MODIFIER_LOCAL_PARTISAN_SUPPORT));
	restless.InitRebels();
	EXPECT_EQ(restless.GetRevoltRiskValue(), CFixedPoint(1));

	// Rebels in a province their owner holds raise a faction of the owner's; the same
	// type in a second province of that owner joins it, and as the rebels control that
	// province, the faction holds it.
	world.Province(3).SetRevolt(partisans, 2);
	world.Province(3).InitRebels();
	ASSERT_EQ(GetCurrentGameState()->GetRebelFactions().size(), 1u);
	CRebelFaction* faction = GetCurrentGameState()->GetRebelFactions().front().get();
	EXPECT_EQ(faction->GetType(), partisans);
	EXPECT_EQ(faction->GetCountry(), TagOf('G'));
	EXPECT_TRUE(faction->IsPresentIn(3));
	world.Province(4).SetController(TagOf('R'));
	world.Province(4).SetRevolt(partisans, 1);
	world.Province(4).InitRebels();
	EXPECT_EQ(GetCurrentGameState()->GetRebelFactions().size(), 1u);
	EXPECT_TRUE(faction->IsPresentIn(4));
	EXPECT_EQ(faction->GetProvinces().GetSize(), 2);
	types.Clear();
}
