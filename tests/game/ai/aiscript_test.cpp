// The trade questions and the diplomat spam penalty the AI scripts ask their country's
// AI object, on two countries with routes between them.

#include "../country/countrytesthelpers.h"
#include "../diplomacy/statustesthelpers.h"
#include "../map/areatesthelpers.h"

#include "ai/aiscript.h"
#include "country/country.h"
#include "diplomacy/diplomacystatus.h"
#include "economy/goodspool.h"
#include "economy/traderoute.h"

#include <gtest/gtest.h>

using namespace AreaTest;

namespace
{
CFixedPoint Raw(int raw)
{
	return CFixedPoint::FromRaw(raw);
}

constexpr int METAL = CGoodsPool::_METAL_;
constexpr int ENERGY = CGoodsPool::_ENERGY_;
constexpr int MONEY = CGoodsPool::_MONEY_;

// GER holds 1 and 2, ENG 3 and 4; every goods pool and the relations start empty.
class AIScriptTrade : public ::testing::Test
{
protected:
	void SetUp() override
	{
		m_World.Control("GGEE");
		CAreaWorld::Build();
		for (CCountry* country : {&Germany(), &England()})
			for (int pool = 0; pool < CCountry::GOODS_POOL_COUNT; ++pool)
				country->GetGoodsPool(pool).Clear();
		StatusTest::Replace(*England().GetRelation(Ger().GetIndex()), "");
		StatusTest::Replace(*Germany().GetRelation(Eng().GetIndex()), "");
	}

	static CCountry& Germany() { return CountryOf('G'); }
	static CCountry& England() { return CountryOf('E'); }
	static CCountryTag Ger() { return TagOf('G'); }
	static CCountryTag Eng() { return TagOf('E'); }
	// A route from GER to ENG, linked into both countries' statuses.
	static CTradeRoute& Route(int fromGoods, CFixedPoint fromAmount, int toGoods, CFixedPoint toAmount)
	{
		auto* route = new CTradeRoute(Ger(), Eng());
		route->GetTradeFrom().Set(fromGoods, fromAmount);
		route->GetTradeTo().Set(toGoods, toAmount);
		StatusTest::Start(route, Ger(), Eng());
		return *route;
	}

	CountryTest::CTestEnvironment m_Environment;
	CAreaWorld m_World{4, {{1, 2}, {3, 4}}};
};

TEST_F(AIScriptTrade, TheAmountTradedCountsBothDirectionsOfEveryRoute)
{
	Route(METAL, CFixedPoint(3), METAL, CFixedPoint(2));
	Route(ENERGY, CFixedPoint(5), METAL, Raw(500));
	EXPECT_EQ(AIScript::GetAmountTradedFrom(METAL, Ger(), Eng()), Raw(5500));
	EXPECT_EQ(AIScript::GetAmountTradedFrom(METAL, Eng(), Ger()), Raw(5500)) << "the same routes seen from the other side";
	EXPECT_EQ(AIScript::GetAmountTradedFrom(ENERGY, Ger(), Eng()), CFixedPoint(5));
	EXPECT_EQ(AIScript::GetAmountTradedFrom(MONEY, Ger(), Eng()), CFixedPoint());
	EXPECT_EQ(AIScript::GetAmountTradedFrom(7, Ger(), Eng()), CFixedPoint()) << "no such goods";
	EXPECT_EQ(AIScript::GetAmountTradedFrom(METAL, Ger(), CCountryTag()), CFixedPoint());
}

// Selling what one buys from non-allies, or buying what one sells to them; money is the
// payment and never counts.
TEST_F(AIScriptTrade, TradingAGoodsTheOtherWayLooksAtTheSideTheCountryIsOn)
{
	const CTradeRoute& route = Route(METAL, CFixedPoint(3), MONEY, CFixedPoint(2));
	EXPECT_FALSE(AIScript::AlreadyTradingResourceOtherWay(Ger(), route));
	Germany().GetGoodsPool(CCountry::POOL_TRADED_FOR_SANS_ALLIED).Set(MONEY, CFixedPoint(1));
	England().GetGoodsPool(CCountry::POOL_TRADED_AWAY_SANS_ALLIED).Set(MONEY, CFixedPoint(1));
	EXPECT_FALSE(AIScript::AlreadyTradingResourceOtherWay(Ger(), route)) << "money is not looked at";
	EXPECT_FALSE(AIScript::AlreadyTradingResourceOtherWay(Eng(), route));

	Germany().GetGoodsPool(CCountry::POOL_TRADED_FOR_SANS_ALLIED).Set(METAL, Raw(1));
	EXPECT_TRUE(AIScript::AlreadyTradingResourceOtherWay(Ger(), route)) << "GER sells metal it buys";
	EXPECT_FALSE(AIScript::AlreadyTradingResourceOtherWay(Eng(), route));
	England().GetGoodsPool(CCountry::POOL_TRADED_AWAY_SANS_ALLIED).Set(METAL, Raw(1));
	EXPECT_TRUE(AIScript::AlreadyTradingResourceOtherWay(Eng(), route)) << "ENG buys metal it sells";
}

TEST_F(AIScriptTrade, ADisabledRouteCountsOnlyAmountsAboveTheSmallestStep)
{
	CTradeRoute& offer = Route(METAL, Raw(1), MONEY, CFixedPoint(1));
	CTradeRoute& stopped = Route(METAL, Raw(1), MONEY, CFixedPoint(1));
	EXPECT_FALSE(AIScript::AlreadyTradingDisabledResource(offer)) << "no inactive route";
	stopped.SetInactive(true);
	EXPECT_FALSE(AIScript::AlreadyTradingDisabledResource(offer)) << "0.001 each way does not count";
	offer.GetTradeFrom().Set(METAL, Raw(2));
	stopped.GetTradeFrom().Set(METAL, Raw(2));
	EXPECT_TRUE(AIScript::AlreadyTradingDisabledResource(offer));
	// Money on both never counts; the other direction counts alike.
	offer.GetTradeFrom().Set(METAL, CFixedPoint());
	offer.GetTradeTo().Set(MONEY, CFixedPoint(5));
	EXPECT_FALSE(AIScript::AlreadyTradingDisabledResource(offer));
	offer.GetTradeTo().Set(ENERGY, Raw(2));
	stopped.GetTradeTo().Set(ENERGY, Raw(2));
	EXPECT_TRUE(AIScript::AlreadyTradingDisabledResource(offer));
}

// The side that ships the goods must not already run a deficit of one of them.
TEST_F(AIScriptTrade, ShippingAGoodsInDeficitIsTradingAwayANeededResource)
{
	// ENG pays: GER ships metal.
	const CTradeRoute& paid = Route(METAL, CFixedPoint(3), MONEY, CFixedPoint(2));
	Germany().GetGoodsPool(CCountry::POOL_USAGE).Set(METAL, Raw(1));
	EXPECT_EQ(Germany().GetDailyBalance(METAL), Raw(-1));
	EXPECT_FALSE(AIScript::IsTradeingAwayNeededResource(Ger(), paid)) << "-0.001 is no deficit";
	Germany().GetGoodsPool(CCountry::POOL_USAGE).Set(METAL, Raw(2));
	EXPECT_TRUE(AIScript::IsTradeingAwayNeededResource(Ger(), paid));
	EXPECT_FALSE(AIScript::IsTradeingAwayNeededResource(Eng(), paid)) << "the paying side ships nothing";

	// Nobody pays: the to-country is the one shipping.
	const CTradeRoute& barter = Route(ENERGY, CFixedPoint(1), METAL, CFixedPoint(1));
	England().GetGoodsPool(CCountry::POOL_USAGE).Set(METAL, Raw(2));
	EXPECT_TRUE(AIScript::IsTradeingAwayNeededResource(Eng(), barter));
	EXPECT_FALSE(AIScript::IsTradeingAwayNeededResource(Ger(), barter));
}

TEST_F(AIScriptTrade, AnInactiveRouteGoesStaleAfterFourteenDays)
{
	CTradeRoute& route = Route(METAL, CFixedPoint(1), MONEY, CFixedPoint(1));
	m_Environment.m_Date = CKyvDate("1936.3.1");
	EXPECT_FALSE(AIScript::HasTradeGoneStale(route)) << "an active route is never stale";
	route.SetInactive(true);
	EXPECT_FALSE(AIScript::HasTradeGoneStale(route));
	m_Environment.m_Date.AddHours(AIScript::STALE_ROUTE_HOURS);
	EXPECT_FALSE(AIScript::HasTradeGoneStale(route)) << "exactly 14 days";
	m_Environment.m_Date.AddHours(1);
	EXPECT_TRUE(AIScript::HasTradeGoneStale(route));
}

// A human's country: 240 on the day a diplomat was sent, 10 a day less, 0 after 24 days;
// a computer's country: 0 whatever the dates.
TEST_F(AIScriptTrade, TheSpamPenaltyFallsByTenADayForAHumansCountry)
{
	CDiplomacyStatus& status = *Germany().GetRelation(Eng().GetIndex());
	status.SetLastSendDiplomat(CKyvDate("1936.5.1"));
	m_Environment.m_Date = CKyvDate("1936.5.1");
	EXPECT_EQ(AIScript::GetSpamPenalty(Ger(), Eng()), 0.0f) << "ENG is the computer's";
	m_Environment.m_Player = Eng();
	struct SCase
	{
		int m_DaysLater;
		float m_Penalty;
	};
	for (const SCase& c : {SCase{0, 240.0f}, SCase{23, 10.0f}, SCase{24, 0.0f}, SCase{40, 0.0f}})
	{
		m_Environment.m_Date = CKyvDate("1936.5.1");
		m_Environment.m_Date.AddDays(c.m_DaysLater);
		EXPECT_EQ(AIScript::GetSpamPenalty(Ger(), Eng()), c.m_Penalty) << c.m_DaysLater << " days later";
	}
}
}  // namespace
