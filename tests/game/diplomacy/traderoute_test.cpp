// A trade route's own rules: prices by relation, setting amounts (negative ones refused),
// validity and its text, the inactive mark, its save block, and a route put in force
// listed in both countries' statuses.

#include "../../common/memorysource.h"
#include "../country/countrytesthelpers.h"
#include "../map/areatesthelpers.h"

#include "../diplomacy/statustesthelpers.h"
#include "defs/defines.h"
#include "defs/rule.h"
#include "diplomacy/diplomacystatus.h"
#include "diplomacy/traderoute.h"
#include "country/convoy.h"
#include "files/keywords.h"
#include "files/writer.h"
#include "text/textdatabase.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace AreaTest;

namespace
{
// Amounts are held in thousandths, so Raw(7500) is 7.5 and equals CFixedPoint(7.5 units); Raw(1)
// is the smallest step, which the validity cases need.
CFixedPoint Raw(int raw)
{
	return CFixedPoint::FromRaw(raw);
}

// GER holds 1 and 2, ENG 3 and 4; goods_cost as in data/.
class TradeRoute : public ::testing::Test
{
protected:
	// Both statuses of the pair are reset here as well as the gift rule, because the tests count
	// on starting from a relation of 0 and on neither country allowing free gifts. The defines and
	// texts must be in place before a test asks for a price or an invalid text.
	void SetUp() override
	{
		CreateTextDatabase(CString("#CODE;ENGLISH\n"
		                           "NO_TRADE_RULE;Goods may flow one way only unless both allow $RULE$.\n"
		                           "RULE_FREE_RESOURCE_GIFTS;Free resource gifts\n"),
		                   LANGUAGE_ENGLISH);
		// The costs per unit that the expected prices build on: metal costs 1, energy 0.5 and rare
		// materials 2.
		DefsTest::ReadFields(*CDefines::GetInstance(), "goods_cost = { 1 1.2 1 0.8 1 0.5 2 }");
		RegisterRuleDefinitions();
		m_World.Control("GGEE");
		CAreaWorld::Build();
		Germany().SetCapitals(1);
		England().SetCapitals(3);
		for (CCountry* country : {&Germany(), &England()})
		{
			country->AccessModifierState().GetRules().SetValue(CRule::RULE_FREE_RESOURCE_GIFTS, false);
			// Each direction has its own status, so both are reset. Empty words set nothing after
			// the reset, which leaves the value at 0 and so the price at three quarters of the
			// full cost.
			for (CCountry* other : {&Germany(), &England()})
				if (other != country)
					StatusTest::Replace(*country->GetRelation(other->GetTag().GetIndex()), "");
		}
	}
	// Puts back what outlives the fixture: the rule of both countries, the defines and the text
	// database, so that no later test sees these costs or texts.
	void TearDown() override
	{
		for (CCountry* country : {&Germany(), &England()})
			country->AccessModifierState().GetRules().SetValue(CRule::RULE_FREE_RESOURCE_GIFTS, false);
		CDefines::DestroyInstance();
		SetTextDatabase(new CTextDatabase());
	}

	static CCountry& Germany() { return CountryOf('G'); }
	static CCountry& England() { return CountryOf('E'); }
	// Sets only the holder's view of the other country; the opposite status keeps its value. Going
	// through Replace resets the status first, so a loop can call this for case after case without
	// anything carried over.
	static void SetValue(CCountry& holder, CCountry& toward, const char* value)
	{
		StatusTest::Replace(*holder.GetRelation(toward.GetTag().GetIndex()), std::string("value = ") + value);
	}

	CountryTest::CTestEnvironment m_Environment;
	CAreaWorld m_World{4, {{1, 2}, {3, 4}}};
};
}  // namespace

TEST_F(TradeRoute, PriceFallsFromTheFullCostAtWorstRelationsToHalfAtBest)
{
	struct SCase
	{
		const char* value;  // ENG's relation toward GER (the buyer's toward the seller)
		int category;
		int amount;
		int priceRaw;
	};
	// The share of the full cost paid is 1 - (value + 200) / 800: 1 at -200, 0.75 at 0, 0.5 at
	// 200. With value 100 it is 1 - 300 / 800 = 0.625, so 3 rare materials at 2 each cost 6 x
	// 0.625 = 3.75, or 3750 raw.
	const SCase cases[] = {
	    {"-200", CGoodsPool::_METAL_, 10, 10000},
	    {"0", CGoodsPool::_METAL_, 10, 7500},
	    {"200", CGoodsPool::_METAL_, 10, 5000},
	    {"100", CGoodsPool::_RARE_MATERIALS_, 3, 3750},  // 6 x (1 - 0.375)
	    {"0", CGoodsPool::_ENERGY_, 7, 2625},  // 3.5 x 0.75
	};
	for (const SCase& c : cases)
	{
		SetValue(England(), Germany(), c.value);
		EXPECT_EQ(CTradeRoute::GetCost(c.category, CFixedPoint(c.amount), TagOf('G'), TagOf('E')).GetRaw(), c.priceRaw)
		    << c.value << " " << c.category;
	}
	// The two directions get opposite extremes, so the result shows which one was read: GER
	// receives here and its -200 gives the full 10, while ENG's 200 would give 5.
	SetValue(Germany(), England(), "-200");
	SetValue(England(), Germany(), "200");
	EXPECT_EQ(CTradeRoute::GetCost(CGoodsPool::_METAL_, CFixedPoint(10), TagOf('E'), TagOf('G')), CFixedPoint(10))
	    << "the price reads the receiver's relation toward the sender";
}

TEST_F(TradeRoute, AmountsFlowOneWayAndNegativeAmountsAreRefused)
{
	CTradeRoute route(TagOf('G'), TagOf('E'));
	// Gives ENG's side some metal first, so that the next call has something to clear.
	route.SetGoodsAmount(TagOf('E'), CGoodsPool::_METAL_, CFixedPoint(4), false);
	// The return value is the price of the amount, 10 x 0.75 = 7.5, even when the last argument
	// asks for no repricing.
	EXPECT_EQ(route.SetGoodsAmount(TagOf('G'), CGoodsPool::_METAL_, CFixedPoint(10), false), CFixedPoint::FromRaw(7500));
	EXPECT_EQ(route.GetTradeFrom().Get(CGoodsPool::_METAL_), CFixedPoint(10));
	EXPECT_EQ(route.GetTradeTo().Get(CGoodsPool::_METAL_), CFixedPoint()) << "a positive amount clears the other side";

	route.SetGoodsAmount(TagOf('E'), CGoodsPool::_ENERGY_, CFixedPoint(2), false);
	route.SetGoodsAmount(TagOf('G'), CGoodsPool::_ENERGY_, CFixedPoint(), false);
	EXPECT_EQ(route.GetTradeTo().Get(CGoodsPool::_ENERGY_), CFixedPoint(2)) << "0 clears nothing";

	EXPECT_EQ(route.SetGoodsAmount(TagOf('G'), CGoodsPool::_METAL_, CFixedPoint(-5), false), CFixedPoint());
	EXPECT_EQ(route.GetTradeFrom().Get(CGoodsPool::_METAL_), CFixedPoint(10)) << "a negative amount is refused";
	// ENG still sends 2 energy here, so a repricing would have put 2 x 0.5 x 0.75 = 0.75 into
	// GER's money. The 0 therefore shows that the refusal comes before any repricing.
	route.SetGoodsAmount(TagOf('G'), CGoodsPool::_MONEY_, CFixedPoint(-50), true);
	EXPECT_EQ(route.GetTradeFrom().Get(CGoodsPool::_MONEY_), CFixedPoint()) << "and changes no price either";

	// Repricing: each side's money is the price of what the other sends.
	route.SetGoodsAmount(TagOf('E'), CGoodsPool::_ENERGY_, CFixedPoint(), false);
	route.SetGoodsAmount(TagOf('G'), CGoodsPool::_METAL_, CFixedPoint(10), true);
	EXPECT_EQ(route.GetTradeTo().Get(CGoodsPool::_MONEY_), CFixedPoint::FromRaw(7500));
	EXPECT_EQ(route.GetTradeFrom().Get(CGoodsPool::_MONEY_), CFixedPoint());
}

TEST_F(TradeRoute, ValidityNeedsMoneyAndGoodsOneWayUnlessBothAllowFreeGifts)
{
	struct SCase
	{
		const char* name;
		int fromMetal, fromMoney, toEnergy, toMoney;  // raw
		bool valid;
		bool text;
	};
	// Money alone is valid, and goods need money coming back. Only goods sent both ways give a
	// text; goods without money are invalid with an empty one. An amount counts as sent only above
	// 0.001, hence the pair of cases with 1 and 2 raw.
	const SCase cases[] = {
	    {"a gift of money", 0, 5000, 0, 0, true, false},
	    {"metal for money", 10000, 0, 0, 7500, true, false},
	    {"goods without money", 10000, 0, 0, 0, false, false},
	    {"goods both ways", 10000, 1000, 2000, 0, false, true},
	    {"0.001 energy is no sending", 10000, 0, 1, 7500, true, false},
	    {"0.002 energy is", 10000, 0, 2, 7500, false, true},
	};
	for (const SCase& c : cases)
	{
		CTradeRoute route(TagOf('G'), TagOf('E'));
		// The pools are written directly, so the refusing, clearing and repricing of
		// SetGoodsAmount cannot alter the four amounts of the case.
		route.GetTradeFrom().Set(CGoodsPool::_METAL_, Raw(c.fromMetal));
		route.GetTradeFrom().Set(CGoodsPool::_MONEY_, Raw(c.fromMoney));
		route.GetTradeTo().Set(CGoodsPool::_ENERGY_, Raw(c.toEnergy));
		route.GetTradeTo().Set(CGoodsPool::_MONEY_, Raw(c.toMoney));
		EXPECT_EQ(route.IsValid(), c.valid) << c.name;
		EXPECT_EQ(route.GetInvalidText().GetStdString(),
		          c.text ? "Goods may flow one way only unless both allow Free resource gifts." : "")
		    << c.name;
		Germany().AccessModifierState().GetRules().SetValue(CRule::RULE_FREE_RESOURCE_GIFTS, true);
		EXPECT_EQ(route.IsValid(), c.valid) << c.name << ": one country's rule is not enough";
		England().AccessModifierState().GetRules().SetValue(CRule::RULE_FREE_RESOURCE_GIFTS, true);
		EXPECT_TRUE(route.IsValid()) << c.name << ": both allow free gifts";
		// Both rules go off again, or the next case would start with free gifts allowed and be
		// valid whatever it holds.
		Germany().AccessModifierState().GetRules().SetValue(CRule::RULE_FREE_RESOURCE_GIFTS, false);
		England().AccessModifierState().GetRules().SetValue(CRule::RULE_FREE_RESOURCE_GIFTS, false);
	}
}

TEST_F(TradeRoute, AConvoyBetweenAThirdCountrysProvincesMakesTheRouteInvalid)
{
	// Province 4 goes to FRA, while 3 stays with ENG as the valid end of the convoy.
	m_World.Control("GGEF");
	CTradeRoute route(TagOf('G'), TagOf('E'));
	route.GetTradeFrom().Set(CGoodsPool::_METAL_, CFixedPoint(10));
	// The full price would be 7.5: validity asks that money is paid, not that it matches the
	// price.
	route.GetTradeTo().Set(CGoodsPool::_MONEY_, CFixedPoint(7));
	Germany().CreateConvoy(31, m_World.Province(2), m_World.Province(3), false);
	CConvoy* convoy = Germany().GetConvoys().GetTail()->GetData();
	route.SetConvoy(convoy);
	EXPECT_TRUE(convoy->IsTrade());
	EXPECT_EQ(route.GetConvoy(), convoy);
	EXPECT_TRUE(route.IsValid());
	convoy->SetRoute(2, 4);
	EXPECT_FALSE(route.IsValid()) << "FRA holds the end";
	// Emptying the list does not free the convoy, so the test deletes it itself, after it has left
	// the list. The route then looks for its convoy and finds none, rather than returning the
	// deleted one.
	Germany().GetConvoys().RemoveAll();
	delete convoy;
	EXPECT_EQ(route.GetConvoy(), nullptr);
	EXPECT_TRUE(route.IsValid()) << "a convoy no longer found is no reason to refuse";
}

TEST_F(TradeRoute, ARunOfFailuresKeepsItsFirstDateForTwentyThreeDays)
{
	CTradeRoute route(TagOf('G'), TagOf('E'));
	// The route is made active before it fails again, because a route already inactive keeps its
	// date whatever the day. Going active does not erase the old date, which is what lets a later
	// failure be measured against it.
	auto failOn = [&](const char* date) {
		m_Environment.m_Date = CKyvDate(date);
		route.SetInactive(false);
		route.SetInactive(true);
		return route.GetLastInactive().ToString().GetStdString();
	};
	EXPECT_EQ(route.GetLastInactive(), CKyvDate::GetNullDate());
	EXPECT_EQ(failOn("1936.3.1"), "1936.3.1.0");
	EXPECT_EQ(failOn("1936.3.10"), "1936.3.1.0");
	EXPECT_EQ(failOn("1936.3.24"), "1936.3.1.0") << "23 days after the mark is not yet past it";
	// The count runs from the kept mark of March 1, not from the latest failure: this one comes a
	// single day after the one before, yet starts a new run.
	EXPECT_EQ(failOn("1936.3.25"), "1936.3.25.0") << "24 days after the mark";
	// Already inactive: only the flag changes.
	m_Environment.m_Date = CKyvDate("1936.6.1");
	route.SetInactive(true);
	EXPECT_EQ(route.GetLastInactive().ToString().GetStdString(), "1936.3.25.0");
	EXPECT_TRUE(route.IsInactive());
}

TEST_F(TradeRoute, TheBlockReadsBackIdenticallyAndALoadedRouteIsActive)
{
	CTradeRoute route(TagOf('G'), TagOf('E'));
	route.GetTradeFrom().Set(CGoodsPool::_METAL_, CFixedPoint(10));
	route.GetTradeTo().Set(CGoodsPool::_MONEY_, Raw(7500));
	// No convoy has to exist under this id: the route saves the number alone.
	route.SetConvoyId(9);
	// The mark and its text are set so that the loaded route can show that neither comes back from
	// the block.
	route.SetInactive(true);
	route.SetInactiveText(CString("text"));
	const std::string written = WrittenText([&](CWriter& writer) { writer.WriteKeyedObject(CTradeRoute::GetTypeId(), route); });
	EXPECT_NE(written.find("trade_from="), std::string::npos) << written;
	EXPECT_LT(written.find("to="), written.find("from=")) << written;

	std::unique_ptr<CRelation> read(CRelation::Create(GetKeywordId("trade")));
	auto* loaded = dynamic_cast<CTradeRoute*>(read.get());
	ASSERT_NE(loaded, nullptr) << "\"trade\" blocks make trade routes";
	// ReadBlock starts inside the block, so the key and the opening brace are cut off and the
	// closing brace ends the reading.
	CMemorySource source(written.substr(written.find('{') + 1), false, "diplomacy.txt");
	loaded->ReadBlock(source.Reader());
	// Equals compares the deal and leaves out the inactive mark, which differs here, and the
	// convoy, which differs for the copy below.
	EXPECT_TRUE(loaded->Equals(route));
	EXPECT_EQ(loaded->GetConvoyId().GetId(), 9);
	EXPECT_FALSE(loaded->IsInactive());
	EXPECT_EQ(loaded->GetInactiveText().GetStdString(), "");
	EXPECT_EQ(loaded->GetLastInactive(), CKyvDate::GetNullDate());
	EXPECT_EQ(WrittenText([&](CWriter& writer) { writer.WriteKeyedObject(CTradeRoute::GetTypeId(), *loaded); }), written);

	// A copy (a proposal put in force) keeps the deal but not the convoy.
	const CTradeRoute copy(route);
	EXPECT_TRUE(copy.Equals(route));
	EXPECT_TRUE(copy.GetConvoyId().IsNull());
	// Unlike a loaded route, a copy takes over the inactive mark.
	EXPECT_TRUE(copy.IsInactive());
}

TEST_F(TradeRoute, ARouteInForceIsListedByBothStatusesUntilRemovedOrGone)
{
	// Held by the test and not by a register, so that it can be deleted on its own further down.
	auto route = std::make_unique<CTradeRoute>(TagOf('G'), TagOf('E'));
	route->GetTradeFrom().Set(CGoodsPool::_METAL_, CFixedPoint(10));
	route->Apply();
	CDiplomacyStatus& ours = *Germany().GetRelation(TagOf('E').GetIndex());
	CDiplomacyStatus& theirs = *England().GetRelation(TagOf('G').GetIndex());
	ASSERT_EQ(ours.GetTradeRoutes().size(), 1u);
	ASSERT_EQ(theirs.GetTradeRoutes().size(), 1u);
	EXPECT_EQ(ours.GetTradeRoutes().front(), route.get());
	// The status reading its block again keeps the route in force.
	DefsTest::ReadFields(ours, "value = 20");
	EXPECT_EQ(ours.GetTradeRoutes().size(), 1u);
	route->Remove();
	EXPECT_TRUE(ours.GetTradeRoutes().empty());
	EXPECT_TRUE(theirs.GetTradeRoutes().empty());
	// Listed again so that the deletion has entries to take out; Remove is not called this time,
	// and the destructor alone must clear both lists.
	route->Apply();
	route.reset();
	EXPECT_TRUE(ours.GetTradeRoutes().empty()) << "a deleted route leaves the lists";
	EXPECT_TRUE(theirs.GetTradeRoutes().empty());
}
