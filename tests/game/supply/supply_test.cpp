#include "../gamestate/gamestatefixture.h"

#include "defs/defines.h"
#include "defs/goodspool.h"
#include "files/lexer.h"
#include "files/memoryfile.h"
#include "files/reader.h"
#include "map/province.h"
#include "supply/supplynetwork.h"

#include <algorithm>

namespace
{
constexpr int SUPPLIES = CGoodsPool::_SUPPLIES_;
constexpr int FUEL = CGoodsPool::_FUEL_;

const CFixedPoint Amount(const char* text)
{
	return CFixedPoint::FromRaw(static_cast<int32_t>(std::lround(std::stod(text) * 1000)));
}

// Province 1 is the capital of country 1 and the root of everyone's network; the rest
// of the chain 1-2-3-4-5 belongs to country 1 too.
class SupplyTest : public GameStateTest
{
protected:
	void SetUp() override
	{
		GameStateTest::SetUp();
		SetStockDays(1);
		m_World.Country(1).m_Capital = 1;
		for (int id = 1; id < PROVINCES; ++id)
		{
			m_World.Province(id).m_Controller = 1;
			m_World.Province(id).m_Throughput = CFixedPoint(10);
			Root(id, 1);
		}
	}

	void TearDown() override
	{
		CDefines::DestroyInstance();
		GameStateTest::TearDown();
	}

	static void SetStockDays(int days)
	{
		CDefines::DestroyInstance();
		std::string text = "military = {";
		for (int position = 0; position < 15; ++position)
			text += " 0";
		text += " " + std::to_string(days) + " }";
		CBlob blob;
		blob.Append(reinterpret_cast<const uint8_t*>(text.data()), text.size());
		CMemoryFile file(&blob, false, CFile::MODE_TEXT);
		CReader reader(std::make_unique<CTextLexer>(file), "defines");
		CDefines* defines = CDefines::GetInstance();
		while (reader.ReadNext())
			defines->ReadToken(reader, reader.GetKey().GetId());
		ASSERT_EQ(defines->GetMilitaryValue(CDefines::SUPPLYPOOL_DAYS), CFixedPoint(days));
	}

	// The root of a province's network is the province's supply source.
	void Root(int id, int root) { m_pState->GetProvince(id)->SetSupplySource(root); }
	SProvinceSupply& Supply(int id) { return m_pState->GetSupplyNetwork().GetProvince(id); }
	SCountrySupply& Pools(int country) { return m_pState->GetSupplyNetwork().GetCountry(country); }
	// The goods a province holds and its day's demand are the province's own pools.
	CGoodsPool& Stock(int id) { return m_pState->GetProvince(id)->GetPool(); }
	CGoodsPool& Demand(int id) { return m_pState->GetProvince(id)->GetDemand(); }
	// What was asked through a province today, what it passed on today, and its stock at
	// the end of its last turn.
	CGoodsPool& Request(int id) { return m_pState->GetProvince(id)->GetDrawnPool(); }
	CGoodsPool& Passed(int id) { return m_pState->GetProvince(id)->GetThroughputPool(); }
	CGoodsPool& Previous(int id) { return m_pState->GetProvince(id)->GetPreviousStock(); }

	// The daily sort and distribution, as the daily update runs them.
	void Distribute()
	{
		m_pState->RecalculateSupplyDistances();
		m_pState->DailyUpdate();
	}
};
} // namespace

TEST_F(SupplyTest, DistancesFollowCostAndInfrastructure)
{
	struct SCase
	{
		const char* m_Infrastructure;  // of province 3
		int m_Factor;
	};
	const SCase cases[] = {{"1.0", 1}, {"0.75", 1}, {"0.749", 1}, {"0.5", 2}, {"0.499", 2}, {"0.249", 3}, {"0", 3}};
	for (const SCase& entry : cases)
	{
		m_World.Province(3).m_Infrastructure = Amount(entry.m_Infrastructure);
		m_World.Province(3).m_BaseCost = 4;
		m_pState->RecalculateSupplyDistances();
		EXPECT_EQ(Supply(1).m_Distance, 0);
		EXPECT_EQ(Supply(2).m_Distance, 1);
		EXPECT_EQ(Supply(3).m_Distance, 1 + 4 * entry.m_Factor) << entry.m_Infrastructure;
		EXPECT_EQ(Supply(4).m_Distance, 2 + 4 * entry.m_Factor);
		EXPECT_EQ(Supply(4).m_Hops, 3);
	}
	// Another network's province is not reached; a province without a root has none.
	Root(5, 9);
	Root(4, 0);
	m_pState->RecalculateSupplyDistances();
	EXPECT_EQ(Supply(5).m_Distance, CSupplyNetwork::UNREACHED);
	EXPECT_EQ(Supply(4).m_Distance, 0);
	EXPECT_FALSE(m_pState->AreSupplyDistancesDirty());
}

TEST_F(SupplyTest, SmallNeedsAreRoundedUpWhileTheStockIsLow)
{
	struct SCase
	{
		const char* m_Need;
		const char* m_Stock;
		const char* m_Demand;
		const char* m_Request;
	};
	const SCase cases[] = {
	    {"0.4", "3.0", "1.0", "0"},    // rounded up; the stock covers a day
	    {"0.4", "0.2", "1.0", "0.8"},  // rounded up and asked for
	    {"0.4", "6.0", "0.4", "0"},    // enough in stock: the need as it is
	    {"1.5", "0", "1.5", "1.5"},
	};
	for (const SCase& entry : cases)
	{
		m_World.Province(5).m_SupplyNeed = Amount(entry.m_Need);
		Stock(5).Set(SUPPLIES, Amount(entry.m_Stock));
		for (int id = 1; id < 5; ++id)
			Stock(id).Clear();
		Previous(1).Clear();
		Distribute();
		EXPECT_EQ(Demand(5).Get(SUPPLIES), Amount(entry.m_Demand)) << entry.m_Need << " " << entry.m_Stock;
		// With nothing to take from, the request travels towards the root.
		EXPECT_EQ(Request(4).Get(SUPPLIES), Amount(entry.m_Request)) << entry.m_Need << " " << entry.m_Stock;
	}
}

TEST_F(SupplyTest, ChildrenTakeFromTheCapitalWhichNeverRequests)
{
	Stock(1).Set(SUPPLIES, CFixedPoint(100));
	Previous(1).Set(SUPPLIES, CFixedPoint(100));
	m_World.Province(1).m_SupplyNeed = CFixedPoint(50);
	m_World.Province(2).m_SupplyNeed = CFixedPoint(2);
	m_World.Province(2).m_Consumption = Amount("0.5");
	Distribute();
	// What left the capital counts as asked of it.
	EXPECT_EQ(Request(1).Get(SUPPLIES), Amount("2.5"));
	EXPECT_EQ(Demand(1).Get(SUPPLIES), CFixedPoint());  // the capital passes its turn
	// Two plus the day's consumption leave the capital; the consumption is used on the way.
	EXPECT_EQ(Stock(1).Get(SUPPLIES), CFixedPoint(100) - Amount("2.5"));
	EXPECT_EQ(Stock(2).Get(SUPPLIES), CFixedPoint(2));
	EXPECT_EQ(Pools(1).m_Usage.m_Supplies, Amount("2.5"));
	EXPECT_EQ(Pools(1).m_Requested.m_Supplies, Amount("3.0"));
	EXPECT_EQ(Passed(1).Get(SUPPLIES), Amount("2.5"));
}

TEST_F(SupplyTest, ShortParentSharesInProportionToTheRequest)
{
	// Province 2 passed on only half of yesterday's 6.000; province 3 asks 2.000 of it.
	m_pState->RecalculateSupplyDistances();
	Previous(2).Set(SUPPLIES, CFixedPoint(3));
	Stock(2).Set(SUPPLIES, CFixedPoint(3));
	Request(2).Set(SUPPLIES, CFixedPoint(6));
	Passed(2).Set(SUPPLIES, CFixedPoint(3));
	std::vector<CFixedPoint> throughput(PROVINCES, CFixedPoint(10));
	std::vector<CFixedPoint> none(PROVINCES);
	std::vector<CFixedPoint> need(PROVINCES);
	need[3] = CFixedPoint(2);
	// Farthest first: only provinces 3, 2 and the capital take part.
	m_pState->SetProvinceOrder({3, 2, 1});
	m_pState->DistributeSupplies(throughput, none, need, none);
	// 3.000 x 2/6 (0.333) = 0.999 given; the rest is asked of province 2 for tomorrow.
	EXPECT_EQ(Stock(3).Get(SUPPLIES), Amount("0.999"));
	EXPECT_EQ(Request(2).Get(SUPPLIES), CFixedPoint(2));
	EXPECT_EQ(Passed(2).Get(SUPPLIES), Amount("0.999"));
	// Province 2 asks the capital for what its child asked; the capital has nothing.
	EXPECT_EQ(Pools(1).m_Requested.m_Supplies, CFixedPoint(2));
}

TEST_F(SupplyTest, OnlyProvincesThatRequestCopyTheirStock)
{
	Root(3, 0);  // no parent to take from or return to
	Previous(3).Set(SUPPLIES, Amount("7.0"));
	struct SCase
	{
		const char* m_Need;
		const char* m_Stock;
		const char* m_Previous;
	};
	const SCase cases[] = {
	    {"0", "1.0", "7.0"},    // needs nothing: passes its turn
	    {"0.5", "9.0", "7.0"},  // the stock covers the need: nothing asked, nothing copied
	    {"0.5", "0.2", "0.2"},  // asks, so the stock is copied after its turn
	};
	for (const SCase& entry : cases)
	{
		m_World.Province(3).m_SupplyNeed = Amount(entry.m_Need);
		Stock(3).Set(SUPPLIES, Amount(entry.m_Stock));
		Distribute();
		EXPECT_EQ(Previous(3).Get(SUPPLIES), Amount(entry.m_Previous)) << entry.m_Need << " " << entry.m_Stock;
	}
}

TEST_F(SupplyTest, SurplusFlowsBackToTheFirstParent)
{
	SetStockDays(2);
	m_World.Province(2).m_SupplyNeed = CFixedPoint(1);
	Stock(2).Set(SUPPLIES, CFixedPoint(10));
	Stock(4).Set(FUEL, CFixedPoint(3));
	Distribute();
	// Province 2 keeps two days of its need; the rest goes to the capital's "back" pool.
	EXPECT_EQ(Stock(2).Get(SUPPLIES), CFixedPoint(2));
	EXPECT_EQ(Stock(1).Get(SUPPLIES), CFixedPoint(8));
	EXPECT_EQ(Pools(1).m_Back.m_Supplies, CFixedPoint(8));
	// Province 4's fuel moves one step only, to province 3.
	EXPECT_EQ(Stock(4).Get(FUEL), CFixedPoint());
	EXPECT_EQ(Stock(3).Get(FUEL), CFixedPoint(3));
	EXPECT_EQ(Pools(1).m_Back.m_Fuel, CFixedPoint());
}

TEST_F(SupplyTest, AnAlliedCapitalInTheNetworkKeepsItsNationalPool)
{
	// Province 3 is the capital of country 2, whose provinces are supplied from country
	// 1's hub: its pool is country 2's national stock and flows back to no one.
	m_World.Province(3).m_Controller = 2;
	m_World.Country(2).m_Capital = 3;
	Stock(3).Set(SUPPLIES, CFixedPoint(100));
	Stock(4).Set(SUPPLIES, CFixedPoint(7));
	Distribute();
	EXPECT_EQ(Stock(2).Get(SUPPLIES), CFixedPoint()) << "nothing went on towards the hub";
	// An ordinary province beyond it still returns its surplus, into that capital.
	EXPECT_EQ(Stock(4).Get(SUPPLIES), CFixedPoint());
	EXPECT_EQ(Stock(3).Get(SUPPLIES), CFixedPoint(107));
	EXPECT_EQ(Pools(2).m_Back.m_Supplies, CFixedPoint(7));
}

TEST_F(SupplyTest, ArcadeSkipsTheNetworkButClearsThePools)
{
	std::vector<std::string> calls;
	m_World.m_pCalls = &calls;
	m_pState->GetGamePlaySettings().m_Arcade = 1;
	m_World.Province(2).m_SupplyNeed = CFixedPoint(2);
	Stock(1).Set(SUPPLIES, CFixedPoint(100));
	Previous(1).Set(SUPPLIES, CFixedPoint(100));
	Pools(1).m_Usage.m_Supplies = CFixedPoint(4);
	m_pState->RecalculateSupplyDistances();
	m_pState->DailyUpdate();
	EXPECT_EQ(Stock(1).Get(SUPPLIES), CFixedPoint(100));
	EXPECT_EQ(Stock(2).Get(SUPPLIES), CFixedPoint());
	EXPECT_EQ(Pools(1).m_Usage.m_Supplies, CFixedPoint());
	EXPECT_NE(std::find(calls.begin(), calls.end(), "ClearDailyPools:1"), calls.end());
}

TEST_F(SupplyTest, DailySortIsFarthestFirstThenByIdAndCapsTheLargestDistance)
{
	std::vector<std::string> calls;
	m_World.m_pCalls = &calls;
	// 1 is the root; 2 and 5 both at distance 1 (5 linked to 1 directly).
	m_World.Link(1, 5);
	m_World.Province(4).m_Adjacent.clear();
	m_World.Province(3).m_Adjacent = {2};
	m_World.Province(5).m_Adjacent = {1};
	m_World.Province(2).m_Adjacent = {1, 3};
	m_World.Province(1).m_Adjacent = {2, 5};
	Distribute();
	EXPECT_EQ(m_pState->GetProvinceOrder(), (std::vector<int>{4, 3, 2, 5, 0, 1}));
	// Province 4 is cut off: unreached, so the largest distance is capped and it looks
	// for a new root.
	EXPECT_EQ(Supply(4).m_Distance, CSupplyNetwork::UNREACHED);
	EXPECT_EQ(m_pState->GetLargestSupplyDistance(), CSupplyNetwork::LARGEST_DISTANCE_CAP);
	EXPECT_NE(std::find(calls.begin(), calls.end(), "FindSupplyRoot:4"), calls.end());
	EXPECT_TRUE(m_pState->AreSupplyDistancesDirty());

	// Connected again: the largest distance is the farthest province's.
	m_World.Link(3, 4);
	Distribute();
	EXPECT_EQ(m_pState->GetLargestSupplyDistance(), 3);
	EXPECT_EQ(m_pState->GetProvinceOrder().front(), 4);
}
