// Supplies travelling from a capital along the supply network into the province pools
// that the units in the field draw from, through the game state's daily update and the
// units' daily draw.

#include "../map/areatesthelpers.h"
#include "../units/unittestkit.h"

#include "defs/goodspool.h"
#include "gamestate/gameworld.h"
#include "supply/supplynetwork.h"
#include "units/unit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

using namespace AreaTest;

namespace
{
constexpr int SSupplyReachUPPLIES = CGoodsPool::_SUPPLIES_;

// The game state's face of the small world: controllers, capitals, neighbours and the
// needs of the units present come from the real provinces and countries; every province
// passes up to 50 supplies a day.
class CReachWorld : public CGameWorld
{
public:
	CReachWorld(CAreaWorld& world, const std::vector<std::pair<int, int>>& links)
	    : m_World(world), m_Neighbours(static_cast<size_t>(world.GetCount() + 1))
	{
		for (const auto& [a, b] : links)
		{
			m_Neighbours[static_cast<size_t>(a)].push_back(b);
			m_Neighbours[static_cast<size_t>(b)].push_back(a);
		}
	}

	int GetProvinceSlotCount() const override { return m_World.GetCount() + 1; }
	int GetCountrySlotCount() const override { return CCountryDataBase::GetInstance().GetCount(); }
	int GetCapital(int country) const override
	{
		const CCountry* object = CCountryDataBase::GetInstance().GetCountry(country);
		return object != nullptr ? object->GetCapital() : 0;
	}
	int GetController(int province) const override { return m_World.Province(province).GetController().GetIndex(); }
	std::span<const int> GetAdjacencies(int province) const override
	{
		return m_Neighbours[static_cast<size_t>(province)];
	}
	CFixedPoint GetSupplyThroughput(int province) const override
	{
		(void)province;
		return CFixedPoint(50);
	}
	void GetSupplyNeeds(int province, CFixedPoint& supplies, CFixedPoint& fuel) const override
	{
		m_World.Province(province).GetSupplyNeed(supplies, fuel);
	}

private:
	CAreaWorld& m_World;
	std::vector<std::vector<int>> m_Neighbours;
};

// German provinces 1 to 4 in a chain from the capital, 1; province 6 is German too but
// lies beyond the English province 5, so the capital's network cannot reach it.
class SupplyReach : public ::testing::Test
{
protected:
	const std::vector<std::pair<int, int>> m_Links{{1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 6}};

	void SetUp() override
	{
		m_pWorld = std::make_unique<CAreaWorld>(6, m_Links);
		m_pWorld->Control("GGGGEG");
		CAreaWorld::Build();
		for (int id = 1; id <= 6; ++id)
			m_pWorld->Province(id).SetSupplySource(id == 5 ? 0 : 1);
		CountryOf('G').SetCapitals(1);
		m_pGameWorld = std::make_unique<CReachWorld>(*m_pWorld, m_Links);
		CCurrentGameState::GetInstance()->SetWorld(m_pGameWorld.get());
		m_pInfantry = UnitTestKit::MakeType("test_reach_infantry", "type = land max_strength = 100 supply_consumption = 10");
	}
	void TearDown() override
	{
		CCurrentGameState::GetInstance()->SetWorld(nullptr);
		for (int id = 1; id <= 6; ++id)
			m_pWorld->Province(id).GetUnits().RemoveAll();
		for (auto& unit : m_Units)
			unit->SetLocation(nullptr);
		m_Units.clear();
		CountryOf('G').SetCapitals(0);
		m_pGameWorld.reset();
		m_pWorld.reset();
	}

	CArmy& Place(int province)
	{
		auto unit = std::make_unique<CArmy>();
		CArmy& made = *unit;
		made.SetOwner(TagOf('G'));
		CSubUnit* subUnit = CSubUnit::CreateFor(*m_pInfantry).release();
		subUnit->SetDefinition(*m_pInfantry);
		subUnit->SetStrength(CFixedPoint(100));
		subUnit->SetUnit(&made);
		made.AddTail(subUnit);
		made.SetLocation(&m_pWorld->Province(province));
		m_Units.push_back(std::move(unit));
		return made;
	}

	CFixedPoint Stock(int province) { return m_pWorld->Province(province).GetPool().Get(SSupplyReachUPPLIES); }

	// One game day: the game state's supply distribution, then the units' daily draw.
	void Day()
	{
		CCurrentGameState* state = CCurrentGameState::GetInstance();
		if (state->AreSupplyDistancesDirty())
			state->RecalculateSupplyDistances();
		state->DailyUpdate();
		for (auto& unit : m_Units)
			unit->DrawDailySupplies();
	}

	std::unique_ptr<CAreaWorld> m_pWorld;
	std::unique_ptr<CReachWorld> m_pGameWorld;
	std::unique_ptr<CSubUnitDefinition> m_pInfantry;
	std::vector<std::unique_ptr<CUnit>> m_Units;
};
}  // namespace

TEST_F(SupplyReach, AUnitFarFromTheCapitalIsSuppliedAndOneCutOffIsNot)
{
	const UnitTestKit::CMilitaryDefines defines({{CDefines::SUPPLYPOOL_DAYS, "1"}});
	m_pWorld->Province(1).GetPool().Set(SSupplyReachUPPLIES, CFixedPoint(1000));
	CArmy& far = Place(4);
	CArmy& cutOff = Place(6);
	CCurrentGameState::GetInstance()->SetSupplyDistancesDirty();

	// Each province passes on only what it held the day before (the capital too), so the
	// supplies asked for at province 4 come one province nearer every day: the pool of
	// province 4 fills on the fourth day, and the army draws its 10 from it that day.
	struct SDay
	{
		int stock2, stock3, far;  // the pools of provinces 2 and 3, the far army's ratio (raw)
	};
	const SDay days[] = {{0, 0, 0}, {10000, 0, 0}, {10000, 10000, 0}, {10000, 10000, 1000}, {10000, 10000, 1000}};
	CFixedPoint drawn;
	for (size_t day = 0; day < std::size(days); ++day)
	{
		Day();
		EXPECT_EQ(CCurrentGameState::GetInstance()->GetSupplyNetwork().GetProvince(6).m_Distance,
		          CSupplyNetwork::UNREACHED);
		EXPECT_EQ(Stock(2).GetRaw(), days[day].stock2) << "day " << day + 1;
		EXPECT_EQ(Stock(3).GetRaw(), days[day].stock3) << "day " << day + 1;
		EXPECT_EQ(far.GetSuppliesRatio().GetRaw(), days[day].far) << "day " << day + 1;
		if (days[day].far > 0)
			drawn += CFixedPoint(10);
		// Once supplied, province 4 asks each day for what its army took.
		EXPECT_EQ(Stock(4), CFixedPoint()) << "day " << day + 1 << ": the army takes all that came";
		EXPECT_EQ(m_pWorld->Province(4).GetDemand().Get(SSupplyReachUPPLIES), CFixedPoint(10));
		// Nothing reaches the pocket beyond the English province.
		EXPECT_EQ(cutOff.GetSuppliesRatio().GetRaw(), 0) << "day " << day + 1;
		EXPECT_EQ(Stock(6), CFixedPoint());
		// No goods are made or lost on the way: the capital's pool (the national pool)
		// gave what lies in the provinces and what the army drew.
		EXPECT_EQ(CountryOf('G').GetPool().Get(SSupplyReachUPPLIES) + Stock(2) + Stock(3) + Stock(4) + drawn, CFixedPoint(1000))
		    << "day " << day + 1;
	}
}

// The memory requests made ahead of the day's needs read only the armies a province's
// list holds: here one is taken out while a walk holds the list locked and is destroyed
// (a read of it would be reported under AddressSanitizer), and the other lost a
// sub-unit since its sub-unit hints were taken.
TEST_F(SupplyReach, TheRequestsAheadOfTheNeedsReadOnlyTheArmiesListed)
{
	CProvince& province = m_pWorld->Province(2);
	CArmy& kept = Place(2);
	CSubUnit* second = CSubUnit::CreateFor(*m_pInfantry).release();
	second->SetDefinition(*m_pInfantry);
	second->SetStrength(CFixedPoint(50));
	kept.AddSubUnit(second);
	kept.RegainOrganisation();
	kept.RemoveSubUnit(second);
	delete second;
	CArmy& gone = Place(2);
	CList<CUnit*>& units = province.GetUnits();
	units.Lock();
	gone.SetLocation(nullptr);
	m_Units.erase(std::find_if(m_Units.begin(), m_Units.end(), [&](const auto& unit) { return unit.get() == &gone; }));

	for (int stage = 0; stage < CProvince::SUPPLY_NEED_STAGES; ++stage)
		province.PrefetchSupplyNeed(stage);
	units.UnlockAndPurge();

	CFixedPoint supplies;
	CFixedPoint fuel;
	province.GetSupplyNeed(supplies, fuel);
	EXPECT_EQ(supplies, CFixedPoint(10)) << "the army still there, at full strength";
	EXPECT_EQ(units.GetSize(), 1);
}
