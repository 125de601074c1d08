// A unit's daily step asks the province and the leaders once per unit where it can: the
// attrition of each brigade must still be the province's own answer for that brigade, and
// the leader's supply trait must still reach both the supplies and the fuel drawn.

#include "../map/areatesthelpers.h"
#include "../defstesthelpers.h"
#include "../modifier_test_helpers.h"
#include "unittestkit.h"

#include "defs/defines.h"
#include "defs/modifierdefinition.h"
#include "defs/goodspool.h"
#include "map/province.h"
#include "map/provincetemplate.h"
#include "map/terrain.h"
#include "technology/subunitdefinitions.h"
#include "units/leader.h"
#include "units/subunit.h"
#include "units/traits.h"
#include "units/unit.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace AreaTest;

namespace
{
using UnitTestKit::MakeType;

constexpr int TERRAIN_INDEX = 1;

class UnitDaily : public ::testing::Test
{
protected:
	void SetUp() override
	{
		ModifierTest::ResetModifierDefinitions();
		m_pTerrain = std::make_unique<CTerrain>(TERRAIN_INDEX, CString("daily_hills"));
		DefsTest::ReadFields(*m_pTerrain, "attrition = 3 }");
		// Two brigade types that suffer differently on the terrain.
		m_pRugged = MakeType("daily_rugged", "type = land max_strength = 30 supply_consumption = 10 fuel_consumption = 2");
		m_pPlain = MakeType("daily_plain", "type = land max_strength = 30 supply_consumption = 20 fuel_consumption = 4");
		m_pRugged->AccessTerrainAdjuster(TERRAIN_INDEX).SetAttrition(CFixedPoint::FromRaw(1500));
		m_pPlain->AccessTerrainAdjuster(TERRAIN_INDEX).SetAttrition(CFixedPoint::FromRaw(500));
	}
	void TearDown() override
	{
		m_Units.clear();
		m_pWorld.reset();
		ModifierTest::ResetModifierDefinitions();
		CDefines::DestroyInstance();
	}

	CAreaWorld& World()
	{
		m_pWorld.reset();
		m_pWorld = std::make_unique<CAreaWorld>(4, std::vector<std::pair<int, int>>{{1, 2}, {2, 3}, {3, 4}});
		return *m_pWorld;
	}

	// A German army in the province with brigades of the given types at full strength.
	CArmy& MakeArmy(CProvince* province, const std::vector<const CSubUnitDefinition*>& types)
	{
		auto unit = std::make_unique<CArmy>();
		CArmy& army = *unit;
		army.SetOwner(TagOf('G'));
		for (const CSubUnitDefinition* type : types)
		{
			CSubUnit* subUnit = CSubUnit::CreateFor(*type).release();
			subUnit->SetDefinition(*type);
			subUnit->SetOwner(TagOf('G'));
			subUnit->SetStrength(type->GetMaxStrength());
			subUnit->SetUnit(&army);
			army.AddTail(subUnit);
		}
		if (province != nullptr)
			army.SetLocation(province);
		m_Units.push_back(std::move(unit));
		return army;
	}

	std::unique_ptr<CAreaWorld> m_pWorld;
	std::unique_ptr<CTerrain> m_pTerrain;
	std::unique_ptr<CSubUnitDefinition> m_pRugged;
	std::unique_ptr<CSubUnitDefinition> m_pPlain;
	std::vector<std::unique_ptr<CUnit>> m_Units;
};
}  // namespace

// Brigades of two types, mixed and repeated, in enemy land, at a friend's front and in the
// own interior: each loses what the province answers for it (rate x 1% x maximum / 30).
// The interior spares only the brigades of the owner it was asked for: a brigade of
// another country there suffers in full.
TEST_F(UnitDaily, EachBrigadeLosesTheAttritionTheProvinceGivesIt)
{
	struct SCase
	{
		const char* name;
		const char* control;
		bool war;
		bool foreignLast;         // the last brigade is French
		std::vector<int> losses;  // raw, per brigade: rugged, plain, rugged, plain
	};
	// Local 2.000 + roads 0.500 + weather 1.000 + terrain (3.000 less the type's adjuster).
	const SCase cases[] = {
	    {"enemy land", "FFFF", true, false, {50, 60, 50, 60}},
	    {"a friend's front", "GGFF", true, false, {5, 6, 5, 6}},
	    {"own interior", "GGGG", false, false, {0, 0, 0, 0}},
	    {"own interior, a French brigade", "GGGG", false, true, {0, 0, 0, 60}},
	};
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(c.name);
		CAreaWorld& world = World();
		if (c.war)
			CAreaWorld::Relate('G', 'F', "war");
		world.Control(c.control);
		CAreaWorld::Build();
		CProvince& province = world.Province(2);
		province.GetTemplate()->SetTerrain(m_pTerrain.get());
		CModifier& modifier = province.GetLocalModifier();
		modifier.Clear();
		modifier.AddValue(CFixedPoint(2), CModifierDefinition::Get(MODIFIER_ATTRITION));
		modifier.AddValue(CFixedPoint::FromRaw(500), CModifierDefinition::Get(MODIFIER_INFRASTRUCTURE));

		CArmy& army = MakeArmy(&province, {m_pRugged.get(), m_pPlain.get(), m_pRugged.get(), m_pPlain.get()});
		if (c.foreignLast)
			army.GetTailData()->SetOwner(TagOf('F'));
		std::vector<int> expected;
		std::vector<int> before;
		for (const CSubUnit* subUnit : army)
		{
			const CFixedPoint rate = province.GetAttrition(*subUnit);
			expected.push_back((rate * CFixedPoint::FromRaw(10) * subUnit->GetMaxStrength() / CFixedPoint(30)).GetRaw());
			before.push_back(subUnit->GetStrength().GetRaw());
		}
		EXPECT_EQ(expected, c.losses);

		CFixedPoint lost;
		army.ApplyAttrition(lost);
		std::vector<int> losses;
		size_t at = 0;
		for (const CSubUnit* subUnit : army)
			losses.push_back(before[at++] - subUnit->GetStrength().GetRaw());
		EXPECT_EQ(losses, expected);
		int sum = 0;
		for (int loss : expected)
			sum += loss;
		EXPECT_EQ(lost.GetRaw(), sum);
		province.GetTemplate()->SetTerrain(nullptr);
		army.SetLocation(nullptr);
	}
}

// A leader's supply trait lowers the consumption factor of the supplies and of the fuel,
// and a trait of another kind does not.
TEST_F(UnitDaily, TheLeadersSupplyTraitScalesSuppliesAndFuel)
{
	World().Control("GGGG");
	CAreaWorld::Build();
	CArmy& army = MakeArmy(nullptr, {m_pRugged.get(), m_pPlain.get()});
	// Full strength: 10 + 20 supplies, 2 + 4 fuel at factor 1.
	EXPECT_EQ(army.GetSupplyConsumption().GetRaw(), 30000);
	EXPECT_EQ(army.GetFuelConsumption().GetRaw(), 6000);

	CTrait frugal(CString("daily_frugal"), 1);
	frugal.SetEffect(TRAIT_SUPPLY_CONSUMPTION, CFixedPoint::FromRaw(-100));
	CTrait veteran(CString("daily_veteran"), 2);
	veteran.SetEffect(TRAIT_XP_GAIN, CFixedPoint::FromRaw(-500));
	auto leader = std::make_unique<CLeader>();
	leader->SetType(CLeader::TYPE_LAND);
	leader->SetRank(1);
	leader->SetCountry(TagOf('G'));
	leader->AddTrait(&veteran);
	army.SetLeader(leader.get());
	EXPECT_EQ(army.GetSupplyConsumption().GetRaw(), 30000) << "another trait changes nothing";
	leader->AddTrait(&frugal);
	EXPECT_EQ(army.GetSupplyConsumption().GetRaw(), 27000);
	EXPECT_EQ(army.GetFuelConsumption().GetRaw(), 5400);
	// Without the trait's help the plain figures stay.
	EXPECT_EQ(army.GetSupplyConsumption(true).GetRaw(), 30000);
	EXPECT_EQ(army.GetFuelConsumption(true).GetRaw(), 6000);
	// Both needs at once, with and without the modifiers.
	for (bool plain : {false, true})
	{
		CFixedPoint supplies;
		CFixedPoint fuel;
		army.GetConsumption(supplies, fuel, plain);
		EXPECT_EQ(supplies.GetRaw(), plain ? 30000 : 27000);
		EXPECT_EQ(fuel.GetRaw(), plain ? 6000 : 5400);
	}
	army.SetLeader(nullptr);
}
