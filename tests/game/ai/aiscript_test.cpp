// The trade questions, the diplomat spam penalty and the alignment distances the AI
// scripts ask their country's AI object.

#include "recordingidler.h"

#include "../country/countrytesthelpers.h"
#include "../diplomacy/statustesthelpers.h"
#include "../map/areatesthelpers.h"
#include "../politics/ideologyscope.h"
#include "../../common/memorysource.h"

#include "ai/aiscript.h"
#include "ai/kyvai.h"
#include "country/country.h"
#include "defs/defines.h"
#include "defs/modifierdatabase.h"
#include "diplomacy/diplomacystatus.h"
#include "diplomaticactions/diplomaticactioncommand.h"
#include "diplomaticactions/tradeaction.h"
#include "diplomacy/traderoute.h"
#include "defs/goodspool.h"
#include "gamestate/currentgamestate.h"
#include "politics/alignment.h"
#include "politics/faction.h"

#include <gtest/gtest.h>

using namespace AreaTest;

namespace
{
// Counts in the smallest step of the fixed-point type, 1000 to the unit: Raw(1) is 0.001 and
// Raw(5500) is 5.5.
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
	// Control takes one letter per province in id order and comes before Build. Pools and
	// relations are emptied so that an expected amount is made up of what the test itself sets.
	// Each country keeps its own status object about the other, so both are replaced.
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
		// The from-amount is what GER ships and the to-amount what ENG ships, so metal 3 against
		// money 2 is GER selling metal. Callers may still change the amounts through the returned
		// reference, and they do not delete the route.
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
	// Metal adds up to 3 out and 2 back on this route plus 0.5 back on the next: 5.5, whichever
	// country asks. A number that is no goods and a null tag both give 0.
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
	// GER ships the metal, so for GER it is looked up in what it buys; for ENG, which receives it,
	// in what it sells. The money put in both pools below stays there for the rest of the test, so
	// the later answers turn on metal alone.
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
	// Both routes carry the same goods, and one is stopped later. With metal at 0.001 on each the
	// match is ignored, at 0.002 on each it counts; a mix of the two is not tried.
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
	// The offer has no metal left, so the 0.002 still on the stopped route finds no partner, and
	// money, now 5 against 1, does not stand in for it.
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
	// With the other pools empty the daily balance is minus the usage. A balance of -0.001 still
	// passes, and -0.002 is the first that counts as a deficit.
	Germany().GetGoodsPool(CCountry::POOL_USAGE).Set(METAL, Raw(1));
	EXPECT_EQ(Germany().GetDailyBalance(METAL), Raw(-1));
	EXPECT_FALSE(AIScript::IsTradeingAwayNeededResource(Ger(), paid)) << "-0.001 is no deficit";
	Germany().GetGoodsPool(CCountry::POOL_USAGE).Set(METAL, Raw(2));
	EXPECT_TRUE(AIScript::IsTradeingAwayNeededResource(Ger(), paid));
	EXPECT_FALSE(AIScript::IsTradeingAwayNeededResource(Eng(), paid)) << "the paying side ships nothing";

	// Nobody pays: the to-country is the one shipping.
	const CTradeRoute& barter = Route(ENERGY, CFixedPoint(1), METAL, CFixedPoint(1));
	// GER's metal balance is still -0.002 from above, yet GER answers false: in this barter it
	// receives metal and ships energy. The shortage counts against ENG, which ships the metal.
	England().GetGoodsPool(CCountry::POOL_USAGE).Set(METAL, Raw(2));
	EXPECT_TRUE(AIScript::IsTradeingAwayNeededResource(Eng(), barter));
	EXPECT_FALSE(AIScript::IsTradeingAwayNeededResource(Ger(), barter));
}

TEST_F(AIScriptTrade, AnInactiveRouteGoesStaleAfterFourteenDays)
{
	CTradeRoute& route = Route(METAL, CFixedPoint(1), MONEY, CFixedPoint(1));
	// The date is set before SetInactive, because the age of a stopped route is counted from that
	// moment. The limit is exclusive: after 336 hours the route is not yet stale, after 337 it is.
	m_Environment.m_Date = CKyvDate("1936.3.1");
	EXPECT_FALSE(AIScript::HasTradeGoneStale(route)) << "an active route is never stale";
	route.SetInactive(true);
	EXPECT_FALSE(AIScript::HasTradeGoneStale(route));
	m_Environment.m_Date.AddHours(AIScript::STALE_ROUTE_HOURS);
	EXPECT_FALSE(AIScript::HasTradeGoneStale(route)) << "exactly 14 days";
	m_Environment.m_Date.AddHours(1);
	EXPECT_TRUE(AIScript::HasTradeGoneStale(route));
}

// To free 5 of metal, a route moving 3 away goes (2 remain); the routes of 4 and 10 are
// too large, so the smaller of them goes last and nothing remains. A route moving no
// metal away is never touched, whatever it brings in.
TEST_F(AIScriptTrade, CancellingTradesFreesTheSmallRoutesThenTheSmallestOfTheRest)
{
	// Metal out and metal back are (0, 1), (3, 0), (10, 0) and (4, 0) for the four routes. No two
	// pairs are equal, which the matching of posted commands below relies on.
	const CTradeRoute& incoming = Route(MONEY, CFixedPoint(1), METAL, CFixedPoint(1));
	const CTradeRoute& three = Route(METAL, CFixedPoint(3), MONEY, CFixedPoint(1));
	const CTradeRoute& ten = Route(METAL, CFixedPoint(10), MONEY, CFixedPoint(1));
	const CTradeRoute& four = Route(METAL, CFixedPoint(4), MONEY, CFixedPoint(1));
	AITest::CRecordingIdler idler;
	CCurrentGameState& state = *GetCurrentGameState();
	CKyvIdler* before = state.GetIdler();
	// The recorder takes the place of the game state's idler and catches what the AI posts. It is
	// a local object, so the old idler has to be set back before the test returns.
	state.SetIdler(&idler);
	CKyvAI ai(Ger());

	EXPECT_EQ(ai.EvaluateCancelTrades(0.0f, METAL), 0.0f) << "nothing to free";
	EXPECT_EQ(ai.EvaluateCancelTrades(-2.0f, METAL), -2.0f);
	EXPECT_TRUE(idler.Posted().empty());
	// After the route of 3 the remainder is 2; the route of 4 frees more than that, and the result
	// is 0, not -2.
	EXPECT_EQ(ai.EvaluateCancelTrades(5.0f, METAL), 0.0f);

	std::vector<const CTradeRoute*> cancelled;
	for (const std::unique_ptr<CCommand>& command : idler.Posted())
	{
		const auto* posted = dynamic_cast<const CDiplomaticActionCommand*>(command.get());
		const auto* trade = posted != nullptr ? dynamic_cast<const CTradeAction*>(posted->GetAction()) : nullptr;
		ASSERT_NE(trade, nullptr) << GetKeywordChars(command->GetType());
		EXPECT_EQ(trade->GetValue(), 0) << "a cancellation";
		// The route in the posted action is matched by its metal amounts, not by address. The
		// order of the matches is kept, since the small route has to go first.
		for (const CTradeRoute* route : {&incoming, &three, &ten, &four})
			if (trade->GetRoute().GetTradeFrom().Get(METAL) == route->GetTradeFrom().Get(METAL) &&
			    trade->GetRoute().GetTradeTo().Get(METAL) == route->GetTradeTo().Get(METAL))
				cancelled.push_back(route);
	}
	EXPECT_EQ(cancelled, (std::vector<const CTradeRoute*>{&three, &four}));
	// With 20 to free, every route moving metal away goes and 3 remain.
	idler.Clear();
	// The first round was only recorded, so all the routes still stand: 20 - 3 - 4 - 10 leaves 3.
	EXPECT_EQ(ai.EvaluateCancelTrades(20.0f, METAL), 3.0f);
	EXPECT_EQ(idler.Posted().size(), 3u);
	state.SetIdler(before);
}

// A faction's influence shows as its modifier on the influenced country.
TEST_F(AIScriptTrade, AFactionMemberInfluencesACountryHoldingItsInfluenceModifier)
{
	PoliticsTest::CIdeologyScope ideologies{PoliticsTest::THREE_POLES};
	// The modifier database is a single instance for the whole process, so the modifier is loaded
	// only if nothing has defined it yet.
	if (CStaticModifierDataBase::GetInstance().GetModifier("align_towards_axis") == nullptr)
	{
		CMemorySource modifiers("align_towards_axis = { }\n", false, "static_modifiers.txt");
		CStaticModifierDataBase::GetInstance().Load(modifiers.Reader());
	}
	const CStaticModifier* influence = CStaticModifierDataBase::GetInstance().GetModifier("align_towards_axis");
	ASSERT_NE(influence, nullptr);
	EXPECT_FALSE(AIScript::IsInfluencing(Ger(), Eng())) << "no faction";
	Germany().SetFaction(&PoliticsTest::CIdeologyScope::Faction("axis"));
	EXPECT_FALSE(AIScript::IsInfluencing(Ger(), Eng()));
	England().AddTimedModifier("align_towards_axis", -1);
	EXPECT_TRUE(AIScript::IsInfluencing(Ger(), Eng()));
	EXPECT_FALSE(AIScript::IsInfluencing(Eng(), Ger())) << "ENG has no faction";
	England().RemoveTimedModifier(influence);
	EXPECT_FALSE(AIScript::IsInfluencing(Ger(), Eng()));
	Germany().SetFaction(nullptr);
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
		// AddDays changes the date in place, so each case starts again from the day of sending. 23
		// days give 240 - 230 = 10; 40 days would give -160 and are held at 0.
		m_Environment.m_Date = CKyvDate("1936.5.1");
		m_Environment.m_Date.AddDays(c.m_DaysLater);
		EXPECT_EQ(AIScript::GetSpamPenalty(Ger(), Eng()), c.m_Penalty) << c.m_DaysLater << " days later";
	}
}
}  // namespace

namespace
{
using CountryTest::CDefineScope;
using PoliticsTest::CIdeologyScope;

CAlignment At(int x, int y)
{
	CAlignment alignment;
	alignment.SetPosition({CFixedPoint(x), CFixedPoint(y)});
	return alignment;
}

// The poles: fascism (-100, 100), democracy (0, 0), communism (100, 100).
class AIScriptAlignment : public ::testing::Test
{
protected:
	std::vector<CFaction*> AllFactions()
	{
		return {&CIdeologyScope::Faction("axis"), &CIdeologyScope::Faction("allies"),
		        &CIdeologyScope::Faction("comintern")};
	}
	CIdeologyScope m_Ideologies{PoliticsTest::THREE_POLES};
};

TEST_F(AIScriptAlignment, DistancesAreInUnitsOfTheSquaredJoinDistance)
{
	// The define is in thousandths, so 5000 is a join distance of 5, or 25 squared. From (-97, 96)
	// the axis pole is 9 + 16 = 25 away, giving 1; the allied pole is 9409 + 9216 = 18625 away,
	// giving 745.
	const CDefineScope join(CDefines::GROUP_ALIGNMENT, CDefines::FACTION_JOIN_DIST, 5000);
	const CAlignment nearAxis = At(-97, 96);  // 3 and 4 from the fascist pole
	EXPECT_EQ(AIScript::GetNormalizedAlignmentDistance(nearAxis, CIdeologyScope::Faction("axis")), CFixedPoint(1));
	EXPECT_EQ(AIScript::GetNormalizedAlignmentDistance(nearAxis, CIdeologyScope::Faction("allies")), CFixedPoint(745));
	EXPECT_TRUE(AIScript::CalculateFriendOfFaction(nearAxis, CIdeologyScope::Faction("axis"), AllFactions()));
	// 200 squared from the democratic pole: 8 join units, near enough to spoil the axis.
	const CAlignment nearAllies = At(-10, 10);
	EXPECT_FALSE(AIScript::CalculateFriendOfFaction(nearAllies, CIdeologyScope::Faction("axis"), AllFactions()));
	EXPECT_TRUE(AIScript::CalculateFriendOfFaction(nearAllies, CIdeologyScope::Faction("allies"), AllFactions()));
	// The null faction and the null pointer are passed over, so the axis has no rival left, and
	// even 16200 / 25 = 648 join units are good enough.
	EXPECT_TRUE(AIScript::CalculateFriendOfFaction(nearAllies, CIdeologyScope::Faction("axis"),
	                                               {&CIdeologyScope::Faction("axis"), &GetNullFaction(), nullptr}))
	    << "the only valid faction";

	// Between two countries the distance is the plain length, neither squared nor divided by the
	// join distance: the root of 18625 is 136.4734, kept as 136.473.
	EXPECT_EQ(AIScript::GetCountryAlignmentDistance(At(0, 0), At(3, 4)), CFixedPoint(5));
	EXPECT_EQ(AIScript::GetCountryAlignmentDistance(nearAxis, At(0, 0)), CFixedPoint::FromRaw(136473));
}

TEST_F(AIScriptAlignment, AZeroJoinDistanceGivesTheSmallestNegativeStep)
{
	// A join distance of 0 would mean a division by zero. The answer is -0.001 instead, which
	// cannot be mistaken for a distance, as a sum of squares is not negative.
	const CDefineScope join(CDefines::GROUP_ALIGNMENT, CDefines::FACTION_JOIN_DIST, 0);
	EXPECT_EQ(AIScript::GetNormalizedAlignmentDistance(At(0, 0), CIdeologyScope::Faction("axis")),
	          CFixedPoint::FromRaw(-1));
}
}  // namespace

namespace
{
// Definitions are only compared by address here.
const CSubUnitDefinition* Definition(int which)
{
	// Two bytes of static storage give two different addresses that last for the whole run. The
	// pointers may be compared but not followed, and which must be 0 or 1.
	static const char places[2] = {};
	return reinterpret_cast<const CSubUnitDefinition*>(&places[which]);
}

std::vector<int> Sequences(const CSubUnitConstructionQueue& queue)
{
	std::vector<int> sequences;
	for (const CSubUnitConstructionEntry& entry : queue)
		sequences.push_back(entry.nSequence);
	return sequences;
}

TEST(AIScriptQueue, RequestsKeepTheHighestPriorityFirstAndEqualOnesInRequestOrder)
{
	CSubUnitConstructionQueue queue;
	// The numbers after the definition are the priority and the sequence number. The 7 will pass
	// this 5, and the second 5 will line up behind it.
	AIScript::RequestSubUnit(queue, Definition(0), 5, 1);
	EXPECT_EQ(Sequences(queue), (std::vector<int>{1})) << "the only entry of an empty queue";
	AIScript::RequestSubUnit(queue, Definition(1), 7, 2);
	AIScript::RequestSubUnit(queue, Definition(0), 5, 3);
	EXPECT_EQ(Sequences(queue), (std::vector<int>{2, 1, 3}));
	AIScript::RequestSubUnit(queue, Definition(1), 9, 4);
	AIScript::RequestSubUnit(queue, Definition(1), 1, 5);
	EXPECT_EQ(Sequences(queue), (std::vector<int>{4, 2, 1, 3, 5}));

	// Removal matches definition and priority, not the sequence number.
	EXPECT_TRUE(AIScript::RemoveSubUnitRequest(queue, {Definition(0), 5, 99}));
	// Sequences 1 and 3 both match definition 0 at priority 5; one call takes out the first of
	// them and leaves 3.
	EXPECT_EQ(Sequences(queue), (std::vector<int>{4, 2, 3, 5}));
	EXPECT_FALSE(AIScript::RemoveSubUnitRequest(queue, {Definition(0), 7, 2})) << "another definition at 7";
	// While the queue is walked a removal only marks the entry.
	queue.Lock();
	// The call reports success while the size stays 4, so a walk in progress is not disturbed;
	// UnlockAndPurge then drops the marked entry, sequence 2.
	EXPECT_TRUE(AIScript::RemoveSubUnitRequest(queue, {Definition(1), 7, 0}));
	EXPECT_EQ(queue.GetSize(), 4);
	queue.UnlockAndPurge();
	EXPECT_EQ(Sequences(queue), (std::vector<int>{4, 3, 5}));
}
}  // namespace
