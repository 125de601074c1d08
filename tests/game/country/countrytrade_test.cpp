// The country's trade routes, automatic convoys, units coming home, influence upkeep,
// the colour save and the AI script calls of the trade and slider steps.

#include "../units/unittestkit.h"
#include "../../common/logcapture.h"
#include "../../common/tempfolder.h"
#include "../defstesthelpers.h"
#include "../gamestate/samplegame.h"
#include "../gamestate/testworld.h"
#include "../map/areatesthelpers.h"
#include "countrytesthelpers.h"

#include "../diplomacy/statustesthelpers.h"
#include "combat/combat.h"
#include "country/country.h"
#include "defs/defines.h"
#include "diplomacy/diplomacystatus.h"
#include "diplomacy/diplomaticaction.h"
#include "diplomaticactions/diplomaticactioncommand.h"
#include "diplomacy/traderoute.h"
#include "country/convoy.h"
#include "country/deployment.h"
#include "gamestate/currentgamestate.h"
#include "log/logstream.h"
#include "lua/luainterface.h"
#include "messages/message.h"
#include "messages/messagehandler.h"
#include "units/unit.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace AreaTest;

namespace
{
// GetInactiveText fills these two sentences: $COUNTRY$ takes the name of the party responsible and
// $RES$ the name of the goods. Knowing the whole sentence lets the tests compare complete strings.
// The first line is the header that names the language column.
const char* const TRADE_TEXTS = "#CODE;ENGLISH\n"
                                "TRADE_INACTIVE_NO_RES;$COUNTRY$ lacks $RES$.\n"
                                "TRADE_INACTIVE_CONVOY;The convoy of $COUNTRY$ cannot sail.\n";

// GER holds 1 and 2, ENG holds 3 and 4: two countries with a stock each (the acting
// capital's province pool).
class CountryTrade : public ::testing::Test
{
protected:
	// Control takes one letter per province in order of id, so the string must stay as long as the
	// world has provinces. It comes before Build, which forms the areas from who holds what, and
	// the capitals are set once those areas exist.
	void SetUp() override
	{
		CreateTextDatabase(CString(TRADE_TEXTS), LANGUAGE_ENGLISH);
		m_World.Control("GGEE");
		CAreaWorld::Build();
		Germany().SetCapitals(1);
		England().SetCapitals(3);
	}
	// A fresh database takes the place of the one SetUp loaded, so the two trade sentences do not
	// carry over into tests that run later in the same process.
	void TearDown() override { SetTextDatabase(new CTextDatabase()); }

	static CCountry& Germany() { return CountryOf('G'); }
	static CCountry& England() { return CountryOf('E'); }
	// GER's relation entry toward ENG reads its block (routes run by GER among it); ENG's
	// entry toward GER starts empty. Stocks and trade statistics start empty.
	static CTradeRoute* SetRelation(const std::string& block)
	{
		// Tests with a table of cases call this helper once per case. Emptying both stocks and all
		// four statistics pools here keeps the goods of one case out of the sums of the next, and
		// it is also why a test must call SetStock after SetRelation, not before.
		for (CCountry* country : {&Germany(), &England()})
		{
			country->GetPool().Clear();
			for (int pool : {CCountry::POOL_TRADED_AWAY, CCountry::POOL_TRADED_FOR, CCountry::POOL_TRADED_AWAY_SANS_ALLIED,
			                 CCountry::POOL_TRADED_FOR_SANS_ALLIED})
				country->GetGoodsPool(pool).Clear();
		}
		StatusTest::Replace(*England().GetRelation(TagOf('G').GetIndex()), "");
		CDiplomacyStatus& status = *Germany().GetRelation(TagOf('E').GetIndex());
		status.Reset();
		// The block as a country file gives it: its routes run by GER become relations.
		CMemorySource source("ENG = { " + block + " }\n");
		source.Reader().ReadNext();
		// The country keeps the agreements it has read, and they add up over several calls. The
		// count taken before the read marks where this block's own agreements begin; starting from
		// 0 would start the routes of earlier cases a second time.
		const size_t before = Germany().GetReadAgreements().size();
		Germany().ReadRelationBlock(source.Reader(), TagOf('E'), status);
		const std::vector<CCountry::SStartingAgreement> agreements = Germany().GetReadAgreements();
		for (size_t at = before; at < agreements.size(); ++at)
			if (agreements[at].m_Key.GetStdString() == "trade_route")
			{
				// The terms and the convoy id are filled in before Start puts the route into force
				// between the two countries. The pointer is not deleted here, since the route has
				// to live on in the relation.
				auto* route = new CTradeRoute(TagOf('G'), TagOf('E'));
				route->GetTradeFrom() = agreements[at].m_From;
				route->GetTradeTo() = agreements[at].m_To;
				route->SetConvoyId(agreements[at].m_Convoy);
				StatusTest::Start(route, TagOf('G'), TagOf('E'));
			}
		// Null when the block names no route, as with an empty block, so a caller that
		// dereferences the result must pass a trade_route. Of several routes only the first comes
		// back; the others are reached through AIGetTradeRoutes.
		return status.GetTradeRoutes().empty() ? nullptr : status.GetTradeRoutes().front();
	}
	// The amount is in whole units, while FromRaw elsewhere counts thousandths: SetStock with 100
	// gives a raw value of 100000.
	static void SetStock(CCountry& country, int goods, int amount)
	{
		country.GetPool().Set(goods, CFixedPoint(amount));
	}

	// Members are built in the order they are declared and destroyed in reverse, so the
	// environment is there before the world is made and outlasts it.
	CountryTest::CTestEnvironment m_Environment;
	// Four provinces with the links 1-2 and 3-4. Nothing joins 2 to 3, so each country forms one
	// area of its own and goods between them have no way over land.
	CAreaWorld m_World{4, {{1, 2}, {3, 4}}};
};
}  // namespace

// The convoy's efficiency scales both directions of the route alike. With 10 metal against 4 money
// and an efficiency of 0.250, GER gives up 2.500 metal and receives 1.000 money; the shares that
// do not sail stay in the sender's stock.
TEST_F(CountryTrade, RoutesMoveGoodsScaledByTheConvoyEfficiency)
{
	struct SCase
	{
		int efficiency;  // raw; 0: the route needs no convoy
		int sent;        // metal GER sends
		int received;    // money ENG sends
	};
	const SCase cases[] = {{0, 10000, 4000}, {500, 5000, 2000}, {1000, 10000, 4000}, {250, 2500, 1000}};
	// Counts up with each convoy made, so the ids run 101, 102, 103. The convoys of earlier cases
	// stay in the country's list, and a repeated id would leave it open which of them the route
	// text means.
	int convoyId = 100;
	for (const SCase& c : cases)
	{
		std::string route = "from = { metal = 10 } to = { money = 4 }";
		CConvoy* convoy = nullptr;
		if (c.efficiency != 0)
		{
			Germany().CreateConvoy(++convoyId, m_World.Province(2), m_World.Province(3), false);
			// CreateConvoy appends to the list, so the tail is the convoy just made. The other
			// tests here rely on the same order.
			convoy = Germany().GetConvoys().GetTail()->GetData();
			convoy->SetPath({2, 3});  // this world has no sea to search a route over
			convoy->SetTrade(true);
			convoy->SetTransports(1);
			convoy->SetEfficiency(CFixedPoint::FromRaw(c.efficiency));
			route += " convoy = " + std::to_string(convoyId);
		}
		CTradeRoute& trade = *SetRelation("trade_route = { " + route + " }");
		SetStock(Germany(), CGoodsPool::_METAL_, 100);
		SetStock(England(), CGoodsPool::_MONEY_, 100);
		// A trade convoy between two friendly countries' ends can sail.
		if (convoy != nullptr)
		{
			// Checks first that the route found its convoy through the id in its text. If it did
			// not, the amounts below would fail without showing that the link was the cause.
			ASSERT_EQ(trade.GetConvoy(), convoy);
		}

		Germany().ExecuteTrade();

		SCOPED_TRACE(c.efficiency);
		EXPECT_FALSE(trade.IsInactive());
		EXPECT_EQ(Germany().GetPool().Get(CGoodsPool::_METAL_), CFixedPoint(100) - CFixedPoint::FromRaw(c.sent));
		EXPECT_EQ(Germany().GetPool().Get(CGoodsPool::_MONEY_), CFixedPoint::FromRaw(c.received));
		EXPECT_EQ(England().GetPool().Get(CGoodsPool::_METAL_), CFixedPoint::FromRaw(c.sent));
		EXPECT_EQ(England().GetPool().Get(CGoodsPool::_MONEY_), CFixedPoint(100) - CFixedPoint::FromRaw(c.received));
		// The statistics are kept from each party's own side: the metal counts as traded away for
		// GER and as traded for by ENG. It also shows up in ENG's pool that leaves allied trade
		// out, as the two countries have no alliance here.
		EXPECT_EQ(Germany().GetGoodsPool(CCountry::POOL_TRADED_AWAY).Get(CGoodsPool::_METAL_), CFixedPoint::FromRaw(c.sent));
		EXPECT_EQ(Germany().GetGoodsPool(CCountry::POOL_TRADED_FOR).Get(CGoodsPool::_MONEY_), CFixedPoint::FromRaw(c.received));
		EXPECT_EQ(England().GetGoodsPool(CCountry::POOL_TRADED_FOR_SANS_ALLIED).Get(CGoodsPool::_METAL_), CFixedPoint::FromRaw(c.sent));
		if (convoy != nullptr)
		{
			// The cargo is what really sails, not what was agreed: 5.000 metal at half efficiency,
			// although the route names 10.
			EXPECT_EQ(convoy->GetCargo().Get(CGoodsPool::_METAL_), CFixedPoint::FromRaw(c.sent));
		}
		// The second party lists the same route and never runs it.
		ASSERT_EQ(England().AIGetTradeRoutes().size(), 1u);
		England().ExecuteTrade();
		EXPECT_EQ(England().GetPool().Get(CGoodsPool::_METAL_), CFixedPoint::FromRaw(c.sent)) << "moved once a day";
	}
}

// A route is weighed by its net effect on each stock, and it moves everything or nothing. The two
// cases mirror each other so that both the running party and the second party are found at fault
// once.
TEST_F(CountryTrade, AShortfallStopsTheRouteAndChangesNoStock)
{
	struct SCase
	{
		const char* route;
		int germanFuel;
		int englishFuel;
		char atFault;
	};
	// 3.000 - 5.000 + 1.000 is below zero for GER; ENG short the other way round.
	const SCase cases[] = {{"from = { fuel = 5 } to = { fuel = 1 }", 3, 10, 'G'},
	                       {"from = { fuel = 1 } to = { fuel = 5 }", 10, 3, 'E'}};
	for (const SCase& c : cases)
	{
		CTradeRoute& route = *SetRelation(std::string("trade_route = { ") + c.route + " }");
		SetStock(Germany(), CGoodsPool::_FUEL_, c.germanFuel);
		SetStock(England(), CGoodsPool::_FUEL_, c.englishFuel);

		Germany().ExecuteTrade();

		SCOPED_TRACE(c.route);
		EXPECT_TRUE(route.IsInactive());
		EXPECT_EQ(route.GetResponsible(), TagOf(c.atFault));
		// Built from the TRADE_INACTIVE_NO_RES sentence of the fixture, with the goods name looked
		// up in the same way as the game does.
		EXPECT_EQ(route.GetInactiveText(),
		          TagOf(c.atFault).GetName() + " lacks " + GetGoodsCategoryName(CGoodsPool::_FUEL_) + ".");
		EXPECT_EQ(Germany().GetPool().Get(CGoodsPool::_FUEL_), CFixedPoint(c.germanFuel));
		EXPECT_EQ(England().GetPool().Get(CGoodsPool::_FUEL_), CFixedPoint(c.englishFuel));
		// Enough fuel again: the route runs the next day.
		SetStock(Germany(), CGoodsPool::_FUEL_, 50);
		SetStock(England(), CGoodsPool::_FUEL_, 50);
		// Being inactive is a state worked out anew on each run and not an end of the route: the
		// same object runs again once both stocks suffice, with no need to set it up again.
		Germany().ExecuteTrade();
		EXPECT_FALSE(route.IsInactive());
	}
}

// SetRelation has emptied all stocks, so GER pays from nothing. The 7 money become debt on its
// entry toward ENG and its own money stays at 0, while ENG is credited in full. Metal has no such
// debt and goes to 0 - 5 + 1 = -4.
TEST_F(CountryTrade, AtWarWithDebtsAllowedMoneyBecomesDebtAndNoShortfallStops)
{
	Germany().SetAtWar(true);
	CTradeRoute& route =
		*SetRelation("allow_debts = yes trade_route = { from = { money = 7 metal = 5 } to = { metal = 1 } }");

	Germany().ExecuteTrade();

	EXPECT_FALSE(route.IsInactive()) << "metal below zero does not stop a route running on debt";
	EXPECT_EQ(Germany().GetRelation(TagOf('E').GetIndex())->GetDebt(), CFixedPoint(7));
	EXPECT_EQ(Germany().GetPool().Get(CGoodsPool::_MONEY_), CFixedPoint());
	EXPECT_EQ(Germany().GetPool().Get(CGoodsPool::_METAL_), CFixedPoint(-4));
	EXPECT_EQ(England().GetPool().Get(CGoodsPool::_MONEY_), CFixedPoint(7));
}

TEST_F(CountryTrade, ALostConvoyStopsTheRouteForBothParties)
{
	// The id 5 is what the route text below refers to. The convoy exists and is found, so what
	// stops the route is its lack of transports and not a missing convoy.
	Germany().CreateConvoy(5, m_World.Province(2), m_World.Province(3), false);
	CConvoy* convoy = Germany().GetConvoys().GetTail()->GetData();
	convoy->SetTrade(true);
	convoy->SetTransports(0);  // no transports: it cannot sail
	CTradeRoute& route = *SetRelation("trade_route = { from = { metal = 10 } to = { money = 2 } convoy = 5 }");
	SetStock(Germany(), CGoodsPool::_METAL_, 100);

	// ENG goes first on purpose: the mark checked next can then come only from the second party's
	// run. GER's run follows, and its full 100 metal shows that a stopped convoy moves nothing.
	England().ExecuteTrade();  // the second party marks it too
	EXPECT_TRUE(route.IsInactive());
	EXPECT_EQ(route.GetResponsible(), TagOf('E')) << "the party that pays money answers for the convoy";
	EXPECT_EQ(route.GetInactiveText(), "The convoy of " + TagOf('E').GetName() + " cannot sail.");
	Germany().ExecuteTrade();
	EXPECT_EQ(Germany().GetPool().Get(CGoodsPool::_METAL_), CFixedPoint(100));
}

// Two routes between the same two countries are listed one by one, not joined. If the list were
// not emptied at the start of a call, the second call would report 4.
TEST_F(CountryTrade, TheAIRouteListIsRefilledOnEveryCall)
{
	SetRelation("");
	EXPECT_TRUE(Germany().AIGetTradeRoutes().empty());
	SetRelation("trade_route = { from = { metal = 1 } } trade_route = { from = { energy = 1 } }");
	EXPECT_EQ(Germany().AIGetTradeRoutes().size(), 2u);
	EXPECT_EQ(Germany().AIGetTradeRoutes().size(), 2u) << "a second call does not repeat the routes";
}

// Automatic convoys ------------------------------------------------------------------------

TEST_F(CountryTrade, ASupplyConvoyIsRemovedOnlyOnceFourDaysOld)
{
	// With the second game-play option above 0 no supply convoy is planned, and every
	// supply convoy old enough goes, its ships back in stock.
	GetCurrentGameState()->SetInGame(true);
	m_Environment.m_Options[1] = 1;
	struct SCase
	{
		const char* made;
		bool stays;
	};
	// Seen from 1936.1.10 these convoys are 0, 3, 4 and 11 days old, which puts the limit between
	// the second and the third case: three days stays, four goes.
	const SCase cases[] = {{"1936.1.10", true}, {"1936.1.7", true}, {"1936.1.6", false}, {"1935.12.30", false}};
	m_Environment.m_Date = CKyvDate("1936.1.10");
	for (const SCase& c : cases)
	{
		// A convoy takes its creation date from the current date, so the clock is set back before
		// each one is made and returned to 1936.1.10 before the update. All four share the id 1,
		// which is why the check below tells them apart by date.
		m_Environment.m_Date = CKyvDate(c.made);
		Germany().CreateConvoy(1, m_World.Province(1), m_World.Province(2), true);
		CConvoy* convoy = Germany().GetConvoys().GetTail()->GetData();
		convoy->SetTransports(3);
		convoy->SetEscorts(1);
	}
	m_Environment.m_Date = CKyvDate("1936.1.10");
	// Emptied so that the counts below come from the removed convoys alone: two of them with 3
	// transports and 1 escort each give 6 and 2.
	Germany().GetShipping().SetIdleTransports(0);
	Germany().GetShipping().SetIdleEscorts(0);

	Germany().UpdateSupplyConvoys();

	std::vector<std::string> left;
	for (const CConvoy* convoy : Germany().GetConvoys())
		left.push_back(convoy->GetCreationDate().ToString().GetStdString());
	EXPECT_EQ(left, (std::vector<std::string>{"1936.1.10.0", "1936.1.7.0"}));
	EXPECT_EQ(Germany().GetIdleTransports(), 6);
	EXPECT_EQ(Germany().GetIdleEscorts(), 2);
	EXPECT_TRUE(m_World.Province(1).GetConvoys().size() == 2u) << "removed convoys leave their provinces";
	// The game state is reached through a global function, so the flag is put back at the end.
	// CreateConvoy behaves differently while it is off, as the test of convoys made during set-up
	// shows.
	GetCurrentGameState()->SetInGame(false);
}

TEST_F(CountryTrade, ACountryWithOneAreaAndNoConvoyGetsNoAutomaticConvoy)
{
	GetCurrentGameState()->SetInGame(true);
	// The precondition of the test: provinces 1 and 2 are linked and make up GER's one area, so
	// there is no second area of its own that a convoy could serve.
	ASSERT_EQ(Germany().GetOwnerAreas().GetSize(), 1);
	Germany().UpdateSupplyConvoys();
	Germany().UpdateResourceConvoys();
	EXPECT_TRUE(Germany().GetConvoys().IsEmpty());
	GetCurrentGameState()->SetInGame(false);
}

TEST_F(CountryTrade, ConvoysMadeWhileTheGameIsSetUpSailFullyManned)
{
	// With the flag off, CreateConvoy mans the convoy itself: one escort and as many transports as
	// CalculateDesiredTransports asks for. Tests that need other numbers set them after the convoy
	// is made.
	GetCurrentGameState()->SetInGame(false);
	Germany().CreateConvoy(9, m_World.Province(1), m_World.Province(3), false);
	const CConvoy& convoy = *Germany().GetConvoys().GetTail()->GetData();
	EXPECT_EQ(convoy.GetReferenceId(), 9);
	EXPECT_EQ(convoy.GetEscorts(), 1);
	EXPECT_EQ(convoy.GetTransports(), convoy.CalculateDesiredTransports());
	EXPECT_FALSE(convoy.IsSupplyConvoy());
	EXPECT_FALSE(convoy.Carries(CGoodsPool::_MONEY_));
	EXPECT_TRUE(convoy.Carries(CGoodsPool::_METAL_));
	// The save writes a convoy made in the game so that it reads back the same.
	const std::string written = WrittenText([&](CWriter& writer) { writer.WriteNamedObject(CString("convoy"), convoy); });
	// Reads the convoy back into a new object. The writer put a name and an opening brace in
	// front, and ReadBlock expects the reader to be inside the block already, so the text is cut
	// just past the first brace.
	CConvoy read(TagOf('G'));
	CMemorySource source(written.substr(written.find('{') + 1), false, "save.txt");
	read.ReadBlock(source.Reader());
	EXPECT_EQ(read.GetReferenceId(), 9);
	EXPECT_EQ(read.GetStartProvinceId(), 1);
	EXPECT_EQ(read.GetEndProvinceId(), 3);
	EXPECT_TRUE(read.Carries(CGoodsPool::_METAL_));
	EXPECT_EQ(read.GetEscorts(), 1);
}

// Two reasons to remove a resource convoy are tried in turn. Convoy 1 joins provinces of one area
// and goes at once. Convoy 2 ends in ENG's province 3 and stays for as long as ENG is an ally.
TEST_F(CountryTrade, AResourceConvoyGoesWhenItsEndsShareAnAreaOrAreHeldByNoFriend)
{
	GetCurrentGameState()->SetInGame(true);
	CAreaWorld::Relate('G', 'E', "alliance");
	Germany().CreateConvoy(1, m_World.Province(1), m_World.Province(2), false);  // one area
	Germany().CreateConvoy(2, m_World.Province(1), m_World.Province(3), false);  // to an ally
	for (CConvoy* convoy : Germany().GetConvoys())
		convoy->SetTransports(2);
	// Starting from 0, each removed convoy shows as its 2 transports: 2 after the first update and
	// 4 after the second.
	Germany().GetShipping().SetIdleTransports(0);

	Germany().UpdateResourceConvoys();
	ASSERT_EQ(Germany().GetConvoys().GetSize(), 1);
	EXPECT_EQ(Germany().GetConvoys().GetHead()->GetData()->GetReferenceId(), 2);
	EXPECT_EQ(Germany().GetIdleTransports(), 2);

	// The alliance ends: the other end is held by no friend any more.
	StatusTest::Replace(*Germany().GetRelation(TagOf('E').GetIndex()), "");
	StatusTest::Replace(*England().GetRelation(TagOf('G').GetIndex()), "");
	// The entries were replaced directly, so both countries are recalculated before the convoys
	// are checked again. What a country derives from its relations has to follow the emptied
	// entries, or ENG could still pass for a friend.
	Germany().Recalculate();
	England().Recalculate();
	Germany().UpdateResourceConvoys();
	EXPECT_TRUE(Germany().GetConvoys().IsEmpty());
	EXPECT_EQ(Germany().GetIdleTransports(), 4);
	GetCurrentGameState()->SetInGame(false);
}

// Influence upkeep -------------------------------------------------------------------------

TEST_F(CountryTrade, InfluenceUpkeepIsTheDefineTimesTheCountriesInfluenced)
{
	CDefines::DestroyInstance();
	DefsTest::ReadFields(*CDefines::GetInstance(), "diplomacy = { }");
	// The expected value is read from the defines and not written as a number, so the test checks
	// the multiplication and holds for whatever upkeep is set.
	const CFixedPoint upkeep = CDefines::GetInstance()->GetDiplomacyValue(CDefines::INFLUENCE_UPKEEP);
	EXPECT_EQ(Germany().GetInfluenceUpkeep(), CFixedPoint());
	int count = 0;
	for (char letter : {'E', 'F', 'I'})
	{
		// An influence is recorded on the entry of the influenced country toward GER, not on GER's
		// own entry. The count therefore has to look through the other countries' relations.
		StatusTest::Replace(*CountryOf(letter).GetRelation(TagOf('G').GetIndex()), "influenced = yes");
		++count;
		EXPECT_EQ(Germany().CalculateNumberOfActiveInfluences(), count);
		EXPECT_EQ(Germany().GetInfluenceUpkeep().GetRaw(), upkeep.GetRaw() * count);
	}
	CDefines::DestroyInstance();
}

// Units coming home ------------------------------------------------------------------------

TEST_F(CountryTrade, AShatteredUnitGoesHomeWithATenthOfItsStrength)
{
	struct SCase
	{
		int strength;
		int kept;
	};
	// Strengths are in thousandths. A tenth of 0.950 is 0.095, and a tenth of 0.009 is cut off to
	// 0; a unit left with no strength still goes home and is not destroyed for it.
	const SCase cases[] = {{950, 95}, {100000, 10000}, {9, 0}};
	for (const SCase& c : cases)
	{
		auto* unit = new CUnit(GetKeywordId("division"));
		// Province 2 and not the acting capital 1: a unit with no theatre command that already
		// stands in the capital has nowhere to go and is destroyed, as the next test shows.
		unit->SetLocation(2);
		UnitTestKit::AddSubUnit(*unit, CFixedPoint::FromRaw(c.strength), CFixedPoint(100));
		// The fight lives on the stack and ends with this pass of the loop, while the unit stays
		// with GER. ShatterUnit has to take the unit out of the fight, or the unit would keep a
		// pointer to a combat that is gone.
		CCombat fight(CCombat::LAND, 2);
		unit->AddCombat(&fight);
		Germany().AddUnit(unit);

		Germany().ShatterUnit(unit);

		EXPECT_EQ(unit->GetStrength(), CFixedPoint::FromRaw(c.kept)) << c.strength;
		EXPECT_EQ(unit->GetLocation(), 1) << "the acting capital";
		EXPECT_FALSE(unit->IsInCombat());
	}
}

TEST_F(CountryTrade, AShatteredUnitGoesToItsTheatreCommandOrIsDestroyedWithoutAHome)
{
	auto* theatre = new CUnit(GetKeywordId("theatre"));
	theatre->SetLocation(2);
	auto* division = new CUnit(GetKeywordId("division"));
	division->SetLocation(4);
	// The theatre command is the direct parent here and stands in 2, so it is chosen over the
	// acting capital in 1.
	division->AttachTo(theatre);
	Germany().AddUnit(theatre);
	Germany().AddUnit(division);
	Germany().ShatterUnit(division);
	EXPECT_EQ(division->GetLocation(), 2) << "its theatre command stands elsewhere";

	// Standing in the acting capital with no theatre command: destroyed, its
	// subordinates passed to its parent.
	auto* army = new CUnit(GetKeywordId("army"));
	army->SetLocation(3);
	auto* corps = new CUnit(GetKeywordId("corps"));
	corps->SetLocation(1);
	corps->AttachTo(army);
	auto* brigade = new CUnit(GetKeywordId("division"));
	brigade->AttachTo(corps);
	for (CUnit* unit : {army, corps, brigade})
		Germany().AddUnit(unit);
	// The corps has a parent, but that army is no theatre command, so it offers no home. After
	// this call the corps pointer serves only for comparison in the list, since the unit itself no
	// longer exists.
	Germany().ShatterUnit(corps);
	EXPECT_FALSE(Germany().GetUnits().Contains(corps));
	EXPECT_EQ(brigade->GetParent(), army);
}

// The local player is told where a shattered unit really goes, and that a force came home.
TEST_F(CountryTrade, ThePlayerIsToldTheRealNewHomeAndTheReturnOfAForce)
{
	CTempFolder folder("zorv-unit-messages");
	// Only the two message types the test waits for are defined, both set to be logged. The second
	// path names a file that the test does not create.
	const std::string types = folder.WriteFile("types.txt", "SHATTERED = { log = yes }\nEXPRETURNEDWE = { log = yes }\n").string();
	GetMessageHandler()->LoadMessageTypes(CString(types.c_str()), CString((folder.GetPath() / "none.txt").string().c_str()));
	// Records the messages so the test can read them. It is a local object that the game state
	// knows by pointer, so it is taken out again at the end of the test, before it is destroyed.
	CRecordingIdler idler;
	GetCurrentGameState()->SetIdler(&idler);
	m_Environment.m_Player = TagOf('G');
	m_World.Province(2).SetName(CString("Kiel"));
	m_World.Province(4).SetName(CString("Dover"));
	auto value = [](const CMessage& message, const char* key) {
		for (const SMessageToken& token : message.GetValues())
			if (token.m_Key == key)
				return token.m_Value.GetStdString();
		return std::string("<none>");
	};

	auto* theatre = new CUnit(GetKeywordId("theatre"));
	theatre->SetLocation(2);
	auto* division = new CUnit(GetKeywordId("division"));
	division->SetLocation(4);
	division->SetName(CString("1st Division"));
	division->AttachTo(theatre);
	Germany().AddUnit(theatre);
	Germany().AddUnit(division);
	Germany().ShatterUnit(division);
	ASSERT_EQ(idler.GetMessageLog().size(), 1u);
	const CMessage& shattered = *idler.GetMessageLog().back();
	EXPECT_EQ(shattered.GetType()->GetName(), CString("SHATTERED"));
	EXPECT_EQ(value(shattered, "NEWHOME"), "Kiel") << "the theatre command's place, not the capital";
	// The place where the unit was shattered. The message has to keep it apart from the new home,
	// because the unit itself stands in 2 by the time the test reads the message.
	EXPECT_EQ(value(shattered, "LOCATION"), "Dover");
	EXPECT_EQ(value(shattered, "UNIT"), "1st Division");

	// The unit leaves its theatre and is given a lender, so that it can be sent back as a force of
	// its own. In the message GER, which gives it back, is the actor and ENG the target.
	division->DetachFromParent();
	division->SetExpeditionaryOwner(TagOf('E'));
	Germany().ReturnExpeditionaryForce(division);
	ASSERT_EQ(idler.GetMessageLog().size(), 2u);
	const CMessage& returned = *idler.GetMessageLog().back();
	EXPECT_EQ(returned.GetType()->GetName(), CString("EXPRETURNEDWE"));
	EXPECT_EQ(returned.GetActorTag(), TagOf('G'));
	EXPECT_EQ(returned.GetTargetTag(), TagOf('E'));
	EXPECT_EQ(value(returned, "NAME"), "1st Division");
	GetCurrentGameState()->SetIdler(nullptr);
}

TEST_F(CountryTrade, AnExpiredExpeditionaryForceGoesHomeAndLeavesItsChildren)
{
	// ENG lent a corps to GER; a division of GER stands below it.
	auto* corps = new CUnit(GetKeywordId("corps"));
	corps->SetLocation(2);
	corps->SetExpeditionaryOwner(TagOf('E'));
	corps->SetExpeditionaryDate(CKyvDate("1935.12.1"));
	Germany().AddUnit(corps);
	// The lender lists the units it has lent as well. The return must clear that entry too, or ENG
	// would hold the corps both as its own and as lent out.
	England().AddToSecondUnitList(corps);
	auto* division = new CUnit(GetKeywordId("division"));
	division->AttachTo(corps);
	division->SetExpeditionaryOwner(TagOf('F'));
	division->SetExpeditionaryDate(CKyvDate("1940.1.1"));
	Germany().AddUnit(division);
	auto* later = new CUnit(GetKeywordId("corps"));
	later->SetExpeditionaryOwner(TagOf('E'));
	later->SetExpeditionaryDate(CKyvDate("1935.12.2"));
	Germany().AddUnit(later);

	// Both corps have expired, on 1935.12.1 and 1935.12.2, but one call sends home just the first.
	// The division's date lies far ahead, and it is separated from the returning corps and stays
	// with GER.
	Germany().UpdateExpeditionaryForces();

	EXPECT_EQ(corps->GetOwner(), TagOf('E'));
	EXPECT_TRUE(England().GetUnits().Contains(corps));
	EXPECT_FALSE(Germany().GetUnits().Contains(corps));
	EXPECT_FALSE(England().GetLentUnits().Contains(corps));
	EXPECT_TRUE(corps->GetExpeditionaryOwner().IsNull());
	EXPECT_EQ(division->GetParent(), nullptr);
	EXPECT_EQ(division->GetOwner(), TagOf('G'));
	EXPECT_EQ(division->GetExpeditionaryOwner(), TagOf('F')) << "a child keeps its own lender";
	EXPECT_EQ(later->GetOwner(), TagOf('G')) << "one force goes home a day";
	Germany().UpdateExpeditionaryForces();
	EXPECT_EQ(later->GetOwner(), TagOf('E'));
}

// The daily walk over a list that an outer walk holds locked: a unit taken out and
// destroyed meanwhile is passed over, by the walk and by the memory requests ahead of it
// (a read of the destroyed unit would be reported under AddressSanitizer); the first
// expired force still listed goes home.
TEST_F(CountryTrade, TheDailyWalkPassesOverAUnitTakenOutDuringAnOuterWalk)
{
	std::vector<CUnit*> divisions;
	for (int at = 0; at < 12; ++at)
	{
		auto* division = new CUnit(GetKeywordId("division"));
		division->SetExpeditionaryOwner(TagOf('E'));
		// Units 5 and 9 are the expired ones; the rest run until 1940. With 5 gone before the
		// walk, 9 must be found behind the gap.
		division->SetExpeditionaryDate(CKyvDate(at == 5 || at == 9 ? "1935.12.1" : "1940.1.1"));
		Germany().AddUnit(division);
		divisions.push_back(division);
	}
	CList<CUnit*>& units = Germany().GetUnits();
	// While the list is locked, a removal must not upset a walk already under way; UnlockAndPurge
	// tidies up afterwards. The update locks and unlocks for its own walk and must leave this
	// outer lock in place.
	units.Lock();
	units.Remove(divisions[5]);
	delete divisions[5];

	Germany().UpdateExpeditionaryForces();
	EXPECT_TRUE(units.IsLocked()) << "the outer walk's lock stays";
	units.UnlockAndPurge();

	EXPECT_EQ(divisions[9]->GetOwner(), TagOf('E'));
	EXPECT_TRUE(England().GetUnits().Contains(divisions[9]));
	EXPECT_FALSE(units.Contains(divisions[9]));
	// Of the 12 units one was deleted and one went home. The loop below then checks units on both
	// sides of each of the two gaps, and the first and last of the list.
	EXPECT_EQ(units.GetSize(), 10);
	for (int at : {0, 4, 6, 8, 10, 11})
		EXPECT_EQ(divisions[static_cast<size_t>(at)]->GetOwner(), TagOf('G')) << at;
}

// The colour save --------------------------------------------------------------------------

namespace
{
// Opened in binary so that line ends are compared byte for byte. A file that cannot be opened
// gives an empty string.
std::string ReadFile(const std::string& path)
{
	std::ifstream file(path, std::ios::binary);
	std::stringstream text;
	text << file.rdbuf();
	return text.str();
}
// The stream is a temporary that closes at the end of the statement, so the text is complete on
// disk before the save under test reads it.
void WriteFile(const std::string& path, const std::string& text)
{
	std::ofstream(path, std::ios::binary) << text;
}
}  // namespace

TEST_F(CountryTrade, TheColourSaveReplacesOnlyTheTopLevelColourStatement)
{
	struct SCase
	{
		const char* before;
		const char* after;
	};
	// The word must be left alone in a comment, in color2, inside a nested block and within
	// quotes. A file with no top-level colour stays as it is, and the save still counts as
	// successful.
	const SCase cases[] = {
		{"color = { 10 20 30 }\n", "color = {51 102 153 }\n"},
		{"# the color of GER\ncolor = { 1 2 3 }\ncolor2 = { 4 5 6 }\nunit = { color = { 7 8 9 } }\n",
		 "# the color of GER\ncolor = {51 102 153 }\ncolor2 = { 4 5 6 }\nunit = { color = { 7 8 9 } }\n"},
		{"graphical_culture = x\n", "graphical_culture = x\n"},
		{"color2 = { 4 5 6 } color={0 0 0} name = \"color\"\n", "color2 = { 4 5 6 } color = {51 102 153 } name = \"color\"\n"},
	};
	CTempFolder folder;
	const std::string path = (folder.GetPath() / "Germany.txt").string();
	// The components run from 0 to 1 and are written on a scale of 255: 0.2, 0.4 and 0.6 become
	// 51, 102 and 153.
	Germany().SetColor(0, CColor(0.2f, 0.4f, 0.6f, 1.0f));
	for (const SCase& c : cases)
	{
		WriteFile(path, c.before);
		EXPECT_TRUE(Germany().SaveColorToFile(CString(path.c_str())));
		EXPECT_EQ(ReadFile(path), c.after);
		// The new text is first written to a file of this name beside the original, which then
		// takes its place; none of it may be left behind.
		EXPECT_FALSE(std::filesystem::exists(path + "_tmp"));
	}
}

TEST_F(CountryTrade, AFailedColourSaveIsReportedAndKeepsTheOriginal)
{
	CTempFolder folder;
	const std::string path = (folder.GetPath() / "Germany.txt").string();
	WriteFile(path, "color = { 1 2 3 }\n");
	// The temporary file cannot be made: a folder stands in its place.
	std::filesystem::create_directory(path + "_tmp");
	CCapturedLog log;
	// As the new text goes to the temporary file first, failing to make that file leaves the
	// original untouched.
	EXPECT_FALSE(Germany().SaveColorToFile(CString(path.c_str())));
	EXPECT_EQ(ReadFile(path), "color = { 1 2 3 }\n");
	EXPECT_TRUE(log.Has(LOG_ERROR, "Cannot save the colour of GER"));
	// A file that cannot be read is reported too, and nothing is made.
	log.Clear();
	EXPECT_FALSE(Germany().SaveColorToFile(CString((folder.GetPath() / "missing.txt").string().c_str())));
	EXPECT_TRUE(log.Has(LOG_ERROR, "cannot be read"));
	EXPECT_FALSE(std::filesystem::exists(folder.GetPath() / "missing.txt"));
}

// The AI script calls ----------------------------------------------------------------------

TEST_F(CountryTrade, AScriptErrorIsReportedAndTheStepGoesOn)
{
	CLuaState& lua = *GetLuaState(0);
	// Both functions raise an error with an argument in its text. Finding "GER" and "0" in the log
	// shows that the tag and the slider level reached the scripts.
	ASSERT_EQ(lua.RunString("function ForeignMinister_ManageTrade(ai, tag) error('no trade for ' .. tag) end\n"
	                        "function BalanceProductionSliders(ai, tag, level) error('no sliders ' .. level) end\n"
	                        "calls = 0\n"),
	          0);
	GetCurrentGameState()->SetInGame(true);
	CCapturedLog log;

	Germany().ManageTrade();
	Germany().RunProductionSliderScript();

	// The prefix is counted per line, so each of the two failing calls must be reported exactly
	// once. The texts themselves are checked separately below.
	const std::vector<std::string> lines = log.Lines(LOG_KERNEL_RELEASE);
	int errors = 0;
	for (const std::string& line : lines)
		if (line.rfind("LUA Error: ", 0) == 0)
			++errors;
	EXPECT_EQ(errors, 2);
	EXPECT_TRUE(log.Has(LOG_KERNEL_RELEASE, "no trade for GER"));
	EXPECT_TRUE(log.Has(LOG_KERNEL_RELEASE, "no sliders 0"));
	// The step goes on: the next call of a working script runs.
	ASSERT_EQ(lua.RunString("function ForeignMinister_ManageTrade(ai, tag) calls = calls + 1 end"), 0);
	Germany().ManageTrade();
	lua_getglobal(lua.GetState(), "calls");
	EXPECT_EQ(lua_tointeger(lua.GetState(), -1), 1);
	lua_pop(lua.GetState(), 1);
	// The Lua state is shared with other tests, so the names defined here are removed again; a
	// script function left behind would be called by later trade steps.
	lua.RunString("ForeignMinister_ManageTrade = nil BalanceProductionSliders = nil calls = nil");
	GetCurrentGameState()->SetInGame(false);
}

// The trade AI step ---------------------------------------------------------------------------

namespace
{
// Makes an action owned by the caller. A kind that cannot be made comes back as one shared null
// action, and wrapping that in a unique_ptr would delete an object that others still use.
std::unique_ptr<CDiplomaticAction> NewAction(const char* kind, char actor, char target)
{
	CDiplomaticAction* created = CreateDiplomaticAction(GetKeywordId(kind));
	if (IsNullDiplomaticAction(created))
		return nullptr; // the shared null action is not the caller's
	std::unique_ptr<CDiplomaticAction> action(created);
	action->SetActor(TagOf(actor));
	action->SetTarget(TagOf(target));
	return action;
}

// Reads a global number from the shared Lua state. A name that is not set gives 0, and the pop
// leaves the Lua stack as it was.
int LuaInteger(const char* name)
{
	lua_State* L = GetLuaState(0)->GetState();
	lua_getglobal(L, name);
	const int value = static_cast<int>(lua_tointeger(L, -1));
	lua_pop(L, 1);
	return value;
}
}  // namespace

TEST_F(CountryTrade, TheAutomatedPlayersPendingTradesAreAnsweredBeforeTheScriptRuns)
{
	struct SCase
	{
		bool automateTrade;
		int diplomacySetting;
		int pendingLeft;  // of: two trades GER accepts surely, one it never does, one alliance
		int scriptCalls;
	};
	// The script stays silent only when trade is not automated and the setting is 0. The waiting
	// trades are answered only in the last case, with automation on and the setting at 0; the
	// other three leave all four offers in the queue.
	const SCase cases[] = {{false, 0, 4, 0}, {false, 1, 4, 1}, {true, 1, 4, 1}, {true, 0, 2, 1}};
	CLuaState& lua = *GetLuaState(0);
	ASSERT_EQ(lua.RunString("trade_calls = 0 function ForeignMinister_ManageTrade(ai, tag) trade_calls = trade_calls + 1 end"), 0);
	CCurrentGameState& state = *GetCurrentGameState();
	state.SetInGame(true);
	for (const SCase& c : cases)
	{
		CHuman player(CString("tester"), state.GetLocalMachineId());
		player.SetTag(TagOf('G'));
		player.SetAutomateTrade(c.automateTrade);
		player.SetSetting(CHuman::_DIPLOMACY_, c.diplomacySetting);
		// Takes out the player of the previous case before the one with the new settings is added,
		// so the two do not stand side by side. Clearing the queue next does the same for the
		// offers.
		state.RemovePlayer(player);
		state.AddPlayer(player);
		Germany().ClearPendingDiplomaticActions();
		// Acceptance 100 (a country's offer to itself) is never reached by a roll of 0 to
		// 99: the first is answered with the second state, the other waits.
		Germany().QueueDiplomaticAction(NewAction("trade_action", 'G', 'G'));
		Germany().QueueDiplomaticAction(NewAction("trade_action", 'G', 'G'));
		Germany().QueueDiplomaticAction(NewAction("trade_action", 'E', 'G'));  // acceptance 0: always answered
		Germany().QueueDiplomaticAction(NewAction("allianceaction", 'E', 'G'));      // not a trade: kept
		lua.RunString("trade_calls = 0");

		Germany().ManageTrade();

		SCOPED_TRACE(testing::Message() << c.automateTrade << " " << c.diplomacySetting);
		EXPECT_EQ(Germany().GetPendingDiplomaticActions().GetSize(), c.pendingLeft);
		EXPECT_EQ(LuaInteger("trade_calls"), c.scriptCalls);
	}
	// A country the computer runs: only the script.
	England().ManageTrade();
	// The counter was last set to 0 in the fourth case, whose run raised it to 1; ENG's run makes
	// it 2.
	EXPECT_EQ(LuaInteger("trade_calls"), 2);
	Germany().ClearPendingDiplomaticActions();
	state.RemovePlayer(CHuman(CString("tester"), state.GetLocalMachineId()));
	state.SetInGame(false);
	lua.RunString("ForeignMinister_ManageTrade = nil trade_calls = nil");
}

TEST_F(CountryTrade, TheDiplomaticActionCommandCarriesACopyOfTheAction)
{
	std::unique_ptr<CDiplomaticAction> action = NewAction("trade_action", 'G', 'E');
	ASSERT_NE(action, nullptr);
	action->SetType(2);
	const CDiplomaticActionCommand command(*action);
	// Destroys the original before the command is looked at. A command that had kept a pointer to
	// it, and not a copy, would now read freed memory.
	action.reset();
	ASSERT_NE(command.GetAction(), nullptr);
	EXPECT_TRUE(command.IsValid());
	const std::string written = WrittenText([&](CWriter& writer) { command.Write(writer); });
	CDiplomaticActionCommand read;
	CMemorySource source(written, false, "command.txt");
	read.ReadBlock(source.Reader());
	ASSERT_NE(read.GetAction(), nullptr) << written;
	EXPECT_EQ(read.GetAction()->GetActionType(), GetKeywordId("trade_action"));
	EXPECT_EQ(read.GetAction()->GetActor(), TagOf('G'));
	EXPECT_EQ(read.GetAction()->GetTarget(), TagOf('E'));
	EXPECT_EQ(read.GetAction()->GetType(), 2);
	EXPECT_FALSE(CDiplomaticActionCommand().IsValid()) << "the prototype holds no action";
}

// Deployment ----------------------------------------------------------------------------------

TEST_F(CountryTrade, AQueuedUnitJoinsItsTargetMergingALoneBrigadeOfTheSameKind)
{
	struct SCase
	{
		const char* unitKind;
		const char* targetKind;
		bool merged;
	};
	// Where kinds fit, the brigade moves into the target, whose count goes from 2 to 3, and the
	// queued unit ceases to exist as such. A division cannot merge into a navy, so it stays a unit
	// and is placed below the target at its location.
	const SCase cases[] = {{"division", "corps", true}, {"division", "navy", false}, {"air", "air", true}};
	for (const SCase& c : cases)
	{
		auto* target = new CUnit(GetKeywordId(c.targetKind));
		target->SetLocation(1);
		UnitTestKit::AddFullSubUnits(*target, 2);
		Germany().AddUnit(target);
		auto* entry = new CUnitDeployment(TagOf('G'));
		auto* unit = new CUnit(GetKeywordId(c.unitKind));
		UnitTestKit::AddFullSubUnits(*unit, 1);
		entry->SetUnit(unit);
		Germany().AddDeployment(entry);

		Germany().DeployFromQueue(entry, target, false);

		SCOPED_TRACE(testing::Message() << c.unitKind << " onto " << c.targetKind);
		EXPECT_TRUE(Germany().GetDeploymentQueue().IsEmpty());
		EXPECT_EQ(target->GetSubUnitCount(), c.merged ? 3 : 2);
		// The pointer is only compared with those in the list, because a merged unit may no longer
		// be used.
		EXPECT_EQ(Germany().GetUnits().Contains(unit), !c.merged);
		if (!c.merged)
		{
			EXPECT_EQ(unit->GetParent(), target);
			EXPECT_EQ(unit->GetLocation(), 1);
		}
	}
}

TEST_F(CountryTrade, AQueuedUnitWithNoPlaceToGoStaysQueued)
{
	// A fleet needs a port; the capital's area has none.
	auto* target = new CUnit(GetKeywordId("navy"));
	target->SetLocation(1);
	Germany().AddUnit(target);
	auto* entry = new CUnitDeployment(TagOf('G'));
	auto* fleet = new CNavy();
	UnitTestKit::AddFullSubUnits(*fleet, 1);
	entry->SetUnit(fleet);
	Germany().AddDeployment(entry);

	Germany().DeployFromQueue(entry, target, true);

	EXPECT_TRUE(Germany().GetDeploymentQueue().Contains(entry));
	EXPECT_EQ(entry->GetUnit(), fleet);
	EXPECT_FALSE(Germany().GetUnits().Contains(fleet));
	// The refused entry still holds the fleet and still stands in the queue, so the test takes it
	// out before deleting it; otherwise the queue would keep a pointer to a deleted entry.
	Germany().RemoveDeployment(entry);
	delete entry;
}

// Supply convoys on the sample game ----------------------------------------------------------

TEST(CountrySupplyConvoys, AnOverseasAreaInNeedGetsOneSupplyConvoyFromTheCapitalsArea)
{
	CTempFolder folder("zorv-supply-convoys");
	SampleGame::CSampleGame game(SampleGame::CopyData(folder));
	ASSERT_TRUE(game.IsLoaded());
	ASSERT_TRUE(game.StartNew());
	CCurrentGameState& state = *GetCurrentGameState();
	CCountry& germany = *CCountryDataBase::GetInstance().FindTag(CString("GER")).GetCountry();
	// London, a port with a naval base, becomes a German area of its own across the sea.
	CProvince& london = *CProvince::FindById(3);
	london.SetOwnerAndController(germany.GetTag(), state.GetCurrentDate(), true, true, false);
	// London must not fall into the capital's area, or no convoy would be needed. It must also be
	// its own supply source, since that is the province the convoy is expected to end in.
	ASSERT_NE(london.GetOwnerArea(), germany.GetCapitalArea());
	ASSERT_EQ(london.GetSupplySource(), 3);
	// No supply convoy may exist yet, while other convoys may. The counts below are therefore
	// taken relative to their number, and the convoy at the tail is the new one.
	for (CConvoy* convoy : germany.GetConvoys())
		ASSERT_FALSE(convoy->IsSupplyConvoy());
	const int before = germany.GetConvoys().GetSize();

	// The source is the end of no convoy yet: its naval base gets one, need or not.
	london.GetNeed().Clear();
	germany.UpdateSupplyConvoys();
	ASSERT_EQ(germany.GetConvoys().GetSize(), before + 1);
	const CConvoy& convoy = *germany.GetConvoys().GetTail()->GetData();
	EXPECT_TRUE(convoy.IsSupplyConvoy());
	EXPECT_EQ(convoy.GetEndProvinceId(), 3);
	// The start is checked by its area and not by one province: any province of the capital's area
	// may be the port the convoy sails from.
	EXPECT_EQ(CProvince::FindById(convoy.GetStartProvinceId())->GetOwnerArea(), germany.GetCapitalArea());
	const std::vector<CConvoy*>& incoming = london.GetOwnerArea()->GetIncomingConvoys();
	EXPECT_NE(std::find(incoming.begin(), incoming.end(), &convoy), incoming.end());
	// Then the base has its convoy, and a need the convoy covers asks for none more.
	germany.UpdateSupplyConvoys();
	EXPECT_EQ(germany.GetConvoys().GetSize(), before + 1);
	// A need of 0.001, the smallest amount there is, makes the area one in need without asking for
	// more than the existing convoy covers.
	london.GetNeed().Set(CGoodsPool::_SUPPLIES_, CFixedPoint::FromRaw(1));
	germany.UpdateSupplyConvoys();
	EXPECT_EQ(germany.GetConvoys().GetSize(), before + 1) << "the source is the end of a supply convoy already";
}

TEST_F(CountryTrade, RoutesAndDebtsComeBackFromASave)
{
	Germany().SetAtWar(true);
	SetRelation("allow_debts = yes trade_route = { from = { money = 3 metal = 1 } to = { energy = 2 } convoy = 4 }");
	SetStock(Germany(), CGoodsPool::_METAL_, 5);
	SetStock(England(), CGoodsPool::_ENERGY_, 5);
	// GER holds no money, so the 3 it owes become debt at war. The run is there to give the save a
	// debt to carry.
	Germany().ExecuteTrade();
	const std::string saved = CountryTest::WriteCountry(Germany());

	// The entry is emptied before reading, so the debt and the permission checked below can come
	// only from the saved text.
	StatusTest::Replace(*Germany().GetRelation(TagOf('E').GetIndex()), "");
	CountryTest::ReadCountries(saved);

	const CDiplomacyStatus& status = *Germany().GetRelation(TagOf('E').GetIndex());
	EXPECT_EQ(status.GetDebt(), CFixedPoint(3));
	EXPECT_TRUE(status.AllowDebts());
	// The route is a relation of the register and is saved with it, not in the status.
	EXPECT_EQ(saved.find("trade_route"), std::string::npos);
	EXPECT_TRUE(status.GetTradeRoutes().empty());
	// Comparing the whole text also covers what the test does not name: anything lost or changed
	// on reading would show as a difference between the two saves.
	EXPECT_EQ(CountryTest::WriteCountry(Germany()), saved) << "a second save writes the same";
}
