// The country's economy: IC from the controlled provinces, the day's resources, a
// subject's surplus, refining, manpower, the goods tooltip, sea passages and the daily
// steps of 30 days on the sample game.

#include "../../common/memorysource.h"
#include "../gamestate/samplegame.h"
#include "../map/areatesthelpers.h"
#include "../modifier_test_helpers.h"
#include "countrytesthelpers.h"

#include "country/country.h"
#include "defs/modifierdatabase.h"
#include "defs/modifierdefinition.h"
#include "country/convoy.h"
#include "startup/headless.h"
#include "map/building.h"
#include "technology/technologydatabase.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

using namespace AreaTest;

namespace
{
// A world of provinces with the static modifier "base_values" giving an IC of 5.
class CountryEconomy : public ::testing::Test
{
protected:
	void SetUp() override
	{
		ModifierTest::ResetModifierDefinitions();
		CStaticModifierDataBase::GetInstance().Clear();
		CMemorySource source("base_values = { ic = 5 global_manpower = 1 }\n", false, "static_modifiers.txt");
		CStaticModifierDataBase::GetInstance().Load(source.Reader());
		CDefines::DestroyInstance();
		// MAX_MANPOWER is the first value of the military group.
		DefsTest::ReadFields(*CDefines::GetInstance(), "military = { 1 }");
	}
	void TearDown() override
	{
		CStaticModifierDataBase::GetInstance().Clear();
		CDefines::DestroyInstance();
	}

	static void SetIC(CProvince& province, int ic)
	{
		province.GetLocalModifier().AddValue(CFixedPoint(ic), CModifierDefinition::Get(MODIFIER_IC));
	}
};
}  // namespace

TEST_F(CountryEconomy, ICCountsControlledProvincesAndConnectedOwnedCores)
{
	// GER: 1 and 2 joined (the capital's area), 4 apart; 3 is FRA's, held by GER in the end.
	CAreaWorld world(5, {{1, 2}, {2, 3}, {3, 5}});
	world.Control("GGFG.");
	world.Province(3).SetController(TagOf('G'));
	world.Province(1).AddCore(TagOf('G'));
	world.Province(2).AddCore(TagOf('G'));
	world.Province(4).AddCore(TagOf('G'));
	SetIC(world.Province(1), 4);
	SetIC(world.Province(2), 3);
	SetIC(world.Province(3), 7);
	SetIC(world.Province(4), 2);
	CAreaWorld::Build();
	CCountry& germany = CountryOf('G');
	germany.SetCapitals(1);

	germany.CalculateIC(false);
	EXPECT_EQ(germany.GetBaseIC(), 5 + 4 + 3 + 7 + 2);
	EXPECT_EQ(germany.GetIC(), 21);
	EXPECT_EQ(germany.GetConnectedIC(), CFixedPoint(7)) << "owned cores of the capital's area only";
	EXPECT_EQ(germany.GetGoodsPool(CCountry::POOL_RESOURCE_NEED).Get(CGoodsPool::_METAL_), CFixedPoint(21));
	EXPECT_EQ(germany.GetGoodsPool(CCountry::POOL_RESOURCE_NEED).Get(CGoodsPool::_ENERGY_), CFixedPoint(42));
	EXPECT_EQ(germany.GetGoodsPool(CCountry::POOL_RESOURCE_NEED).Get(CGoodsPool::_RARE_MATERIALS_), CFixedPoint::FromRaw(10500));

	// Limited by the stock: metal 8, energy 30 (15 IC), rare materials 6 (12 IC).
	CGoodsPool& stock = germany.GetPool();
	stock.Set(CGoodsPool::_METAL_, CFixedPoint(8));
	stock.Set(CGoodsPool::_ENERGY_, CFixedPoint(30));
	stock.Set(CGoodsPool::_RARE_MATERIALS_, CFixedPoint(6));
	germany.CalculateIC(true);
	EXPECT_EQ(germany.GetIC(), 8);
	EXPECT_EQ(germany.GetMaximumIC(), 21);
	EXPECT_EQ(germany.GetICShortfall(), CFixedPoint(-13));
}

TEST_F(CountryEconomy, ICIsAtLeastOneAndSurplusEnergyBecomesCrudeOil)
{
	CStaticModifierDataBase::GetInstance().Clear();
	CAreaWorld world(2, {{1, 2}});
	world.Control("GG");
	CAreaWorld::Build();
	CCountry& germany = CountryOf('G');
	germany.SetCapitals(1);
	germany.CalculateIC(true);
	EXPECT_EQ(germany.GetIC(), 0) << "no resources at all run no IC";
	EXPECT_EQ(germany.GetMaximumIC(), 1) << "never below 1 before the resource limit";

	// Energy 100 with IC 1: surplus 98; Q = 100 / 1.2 = 83.333, cap = 10 x 1 = 10 at a
	// rate of 0.100: 10 energy become 1 crude oil.
	CGoodsPool& stock = germany.GetPool();
	stock.Set(CGoodsPool::_ENERGY_, CFixedPoint(100));
	germany.CalculateIC(true);
	EXPECT_EQ(stock.Get(CGoodsPool::_ENERGY_), CFixedPoint(90));
	EXPECT_EQ(stock.Get(CGoodsPool::_CRUDE_OIL_), CFixedPoint(1));
	EXPECT_EQ(germany.GetGoodsPool(CCountry::POOL_CONVERSION_INPUT).Get(CGoodsPool::_ENERGY_), CFixedPoint(10));
	EXPECT_EQ(germany.GetGoodsPool(CCountry::POOL_CONVERSION_OUTPUT).Get(CGoodsPool::_CRUDE_OIL_), CFixedPoint(1));
	EXPECT_EQ(germany.GetDailyBalance(CGoodsPool::_ENERGY_), CFixedPoint(-10));
}

TEST_F(CountryEconomy, DailyResourcesReachTheStockOnlyFromTheCapitalsArea)
{
	// 1-2 GER's capital area, 4 a GER province cut off by FRA's 3, with no port.
	CAreaWorld world(4, {{1, 2}, {2, 3}, {3, 4}});
	world.Control("GGFG");
	world.Province(2).GetCurrentProducing().Set(CGoodsPool::_METAL_, CFixedPoint(3));
	world.Province(4).GetCurrentProducing().Set(CGoodsPool::_METAL_, CFixedPoint(7));
	world.Province(4).GetCurrentProducing().Set(CGoodsPool::_SUPPLIES_, CFixedPoint(9));
	CAreaWorld::Build();
	CCountry& germany = CountryOf('G');
	germany.SetCapitals(1);

	germany.CollectDailyResources();
	const CGoodsPool& stock = germany.GetPool();
	EXPECT_EQ(stock.Get(CGoodsPool::_METAL_), CFixedPoint(5 + 3)) << "free base resources and the connected province";
	EXPECT_EQ(stock.Get(CGoodsPool::_ENERGY_), CFixedPoint(10));
	EXPECT_EQ(stock.Get(CGoodsPool::_RARE_MATERIALS_), CFixedPoint::FromRaw(2500));
	EXPECT_EQ(stock.Get(CGoodsPool::_SUPPLIES_), CFixedPoint()) << "supplies are no resource";
	EXPECT_EQ(germany.GetGoodsPool(CCountry::POOL_HOME).Get(CGoodsPool::_METAL_), CFixedPoint(8));
	EXPECT_EQ(germany.GetGoodsPool(CCountry::POOL_TOTAL_PRODUCED).Get(CGoodsPool::_METAL_), CFixedPoint(3 + 7));
	EXPECT_EQ(world.Province(4).GetPool().Get(CGoodsPool::_METAL_), CFixedPoint(7)) << "no port: it waits where it was made";

	// A second day starts the day's figures afresh and adds to the stock.
	germany.CollectDailyResources();
	EXPECT_EQ(germany.GetGoodsPool(CCountry::POOL_HOME).Get(CGoodsPool::_METAL_), CFixedPoint(8));
	EXPECT_EQ(stock.Get(CGoodsPool::_METAL_), CFixedPoint(16));
}

TEST_F(CountryEconomy, ASubjectKeepsTwoThousandOfEachResourceAndSendsTheRest)
{
	// ITA (2-3) borders GER's capital area (1).
	CAreaWorld world(3, {{1, 2}, {2, 3}});
	world.Control("GII");
	CAreaWorld::MakeVassal('I', 'G');
	CAreaWorld::Build();
	CCountry& germany = CountryOf('G');
	CCountry& italy = CountryOf('I');
	germany.SetCapitals(1);
	italy.SetCapitals(2);
	CGoodsPool& stock = italy.GetPool();
	stock.Set(CGoodsPool::_METAL_, CFixedPoint(2500));
	stock.Set(CGoodsPool::_ENERGY_, CFixedPoint(1900));
	stock.Set(CGoodsPool::_SUPPLIES_, CFixedPoint(9000));
	stock.Set(CGoodsPool::_FUEL_, CFixedPoint(9000));

	italy.SendSurplusToOverlord();
	EXPECT_EQ(stock.Get(CGoodsPool::_METAL_), CFixedPoint(2000));
	EXPECT_EQ(stock.Get(CGoodsPool::_ENERGY_), CFixedPoint(1900));
	EXPECT_EQ(stock.Get(CGoodsPool::_SUPPLIES_), CFixedPoint(9000)) << "supplies are never sent";
	EXPECT_EQ(stock.Get(CGoodsPool::_FUEL_), CFixedPoint(9000)) << "fuel is never sent";
	EXPECT_EQ(italy.GetGoodsPool(CCountry::POOL_TO_OVERLORD).Get(CGoodsPool::_METAL_), CFixedPoint(-500));
	EXPECT_EQ(germany.GetGoodsPool(CCountry::POOL_FROM_SUBJECTS).Get(CGoodsPool::_METAL_), CFixedPoint(500));
	EXPECT_EQ(germany.GetPool().Get(CGoodsPool::_METAL_), CFixedPoint(500)) << "straight into the overlord's stock";
	EXPECT_EQ(italy.GetDailyBalance(CGoodsPool::_METAL_), CFixedPoint(-500));

	// A subject whose acting capital is not its capital sends nothing.
	stock.Set(CGoodsPool::_METAL_, CFixedPoint(2500));
	italy.SetActingCapital(3);
	italy.SendSurplusToOverlord();
	EXPECT_EQ(stock.Get(CGoodsPool::_METAL_), CFixedPoint(2500));
	EXPECT_EQ(italy.GetGoodsPool(CCountry::POOL_TO_OVERLORD).Get(CGoodsPool::_METAL_), CFixedPoint());
}

TEST_F(CountryEconomy, RefiningStopsWithFullTanksOrScarceCrudeOil)
{
	CAreaWorld world(2, {{1, 2}});
	world.Control("GG");
	SetIC(world.Province(1), 15);
	CAreaWorld::Build();
	CCountry& germany = CountryOf('G');
	germany.SetCapitals(1);
	germany.CalculateIC(false);
	ASSERT_EQ(germany.GetIC(), 20);
	CGoodsPool& stock = germany.GetPool();

	struct SCase
	{
		int m_Fuel;
		int m_Crude;
		int m_FuelAfter;
		int m_CrudeAfter;
		const char* m_What;
	};
	const SCase cases[] = {
	    {100, 50, 110, 40, "half the IC in crude oil"},
	    {2, 4, 6, 0, "all the crude oil there is"},
	    {100, 4, 100, 4, "more fuel than a year of crude oil income, and little crude oil"},
	    {99000, 50, 99000, 50, "full tanks"},
	    {1000, 400, 1000, 400, "plenty of fuel and little crude oil"},
	    {1000, 600, 1010, 590, "plenty of fuel but more crude oil than half of it"},
	};
	for (const SCase& entry : cases)
	{
		stock.Set(CGoodsPool::_FUEL_, CFixedPoint(entry.m_Fuel));
		stock.Set(CGoodsPool::_CRUDE_OIL_, CFixedPoint(entry.m_Crude));
		germany.RefineCrudeOil();
		EXPECT_EQ(stock.Get(CGoodsPool::_FUEL_), CFixedPoint(entry.m_FuelAfter)) << entry.m_What;
		EXPECT_EQ(stock.Get(CGoodsPool::_CRUDE_OIL_), CFixedPoint(entry.m_CrudeAfter)) << entry.m_What;
	}
}

TEST_F(CountryEconomy, ManpowerGainIsNeverBelowOneAndHalfOfItIsAvailableAhead)
{
	CAreaWorld world(2, {{1, 2}});
	world.Control("GG");
	CAreaWorld::Build();
	CCountry& germany = CountryOf('G');
	germany.AccessEconomy().SetManpower(CFixedPoint(100));
	germany.UpdateManpowerGain();
	EXPECT_EQ(germany.GetManpowerGain(), CFixedPoint(1)) << "no manpower anywhere";
	germany.UpdateAvailableManpower();
	EXPECT_EQ(germany.GetAvailableManpower(), CFixedPoint::FromRaw(100500));

	germany.RecalculateModifiers();  // base_values: global_manpower 1
	world.Province(1).SetManpower(CFixedPoint(23));
	germany.UpdateManpowerGain();
	EXPECT_EQ(germany.GetManpowerGain(), CFixedPoint(24));
	EXPECT_EQ(germany.GetMonthlyManpowerGain(), CFixedPoint(2));
	germany.UpdateAvailableManpower();
	EXPECT_EQ(germany.GetAvailableManpower(), CFixedPoint(112));
	germany.SetManpowerGain(CFixedPoint(-3));
	EXPECT_EQ(germany.GetManpowerGain(), CFixedPoint(24)) << "a negative gain is refused";

	// A save keeps a gain that lags behind its provinces until the next update; an older
	// save without it works it out at the start.
	world.Province(1).SetManpower(CFixedPoint(50));
	const std::string saved = DefsTest::WrittenFields(germany);
	ASSERT_NE(saved.find("manpower_gain"), std::string::npos);
	for (const bool older : {false, true})
	{
		std::string text = saved;
		if (older)
			text.erase(text.find("manpower_gain"), text.find('\n', text.find("manpower_gain")) - text.find("manpower_gain"));
		germany.SetManpowerGain(CFixedPoint(7));
		DefsTest::ReadFields(germany, text);
		germany.RefreshEconomy(false);
		EXPECT_EQ(germany.GetManpowerGain(), older ? CFixedPoint(51) : CFixedPoint(24)) << older;
	}
	germany.RefreshEconomy(false);
	EXPECT_EQ(germany.GetManpowerGain(), CFixedPoint(51)) << "read once, for one start";

	// A huge multiplier saturates instead of turning the gain negative.
	DefsTest::ReadFields(*CDefines::GetInstance(), "military = { 999999 }");
	germany.UpdateManpowerGain();
	EXPECT_EQ(germany.GetManpowerGain().GetRaw(), 2147483647);
}

TEST_F(CountryEconomy, TheDaysLeadershipIsSavedAndHoldsUntilTheNextDailyUpdate)
{
	CAreaWorld world(2, {{1, 2}});
	world.Control("GG");
	CAreaWorld::Build();
	CCountry& germany = CountryOf('G');
	// None worked out yet (a new game): nothing is written.
	germany.AccessEconomy().SetTotalLeadership(CFixedPoint());
	EXPECT_EQ(DefsTest::WrittenFields(germany).find("total_leadership"), std::string::npos);
	germany.UpdateLeadership();
	const CFixedPoint worked = germany.GetTotalLeadership();
	ASSERT_GT(worked, CFixedPoint());
	const std::string saved = DefsTest::WrittenFields(germany);
	ASSERT_NE(saved.find("total_leadership"), std::string::npos) << saved;
	// Loaded, the research slots the computer players count read the saved figure; an
	// older save without it has none until the next day, as before.
	for (const bool older : {false, true})
	{
		std::string text = saved;
		if (older)
			text.erase(text.find("total_leadership"),
			           text.find('\n', text.find("total_leadership")) - text.find("total_leadership"));
		germany.AccessEconomy().SetTotalLeadership(CFixedPoint());
		DefsTest::ReadFields(germany, text);
		germany.RefreshEconomy(false);
		EXPECT_EQ(germany.GetTotalLeadership(), older ? CFixedPoint() : worked) << older;
	}
}

// The IC figures stand until the next calculation, whatever the provinces' sums do in the
// meantime (a new game works its IC out before their last sums): a save holds figures
// that lag, and a load keeps them; current figures, and an older save, are worked out.
TEST_F(CountryEconomy, ICFiguresThatLagTheProvincesAreSavedAndKeptByALoad)
{
	CAreaWorld world(2, {{1, 2}});
	world.Control("GG");
	SetIC(world.Province(1), 4);
	CAreaWorld::Build();
	CCountry& germany = CountryOf('G');
	germany.CalculateIC(false);
	EXPECT_EQ(DefsTest::WrittenFields(germany).find("ic_figures"), std::string::npos);
	ASSERT_EQ(germany.GetTotalIC(), 9);
	SetIC(world.Province(2), 3);
	const std::string saved = DefsTest::WrittenFields(germany);
	ASSERT_NE(saved.find("ic_figures"), std::string::npos) << saved;
	for (const bool older : {false, true})
	{
		std::string text = saved;
		if (older)
			text.erase(text.find("ic_figures"), text.find('\n', text.find("ic_figures")) - text.find("ic_figures"));
		germany.CalculateIC(false);
		DefsTest::ReadFields(germany, text);
		germany.RefreshEconomy(false);
		EXPECT_EQ(germany.GetTotalIC(), older ? 12 : 9) << older;
		EXPECT_EQ(germany.GetBaseIC(), older ? 12 : 9) << older;
		EXPECT_EQ(germany.GetGoodsPool(CCountry::POOL_RESOURCE_NEED).Get(CGoodsPool::_METAL_), CFixedPoint(older ? 12 : 9));
	}
}

TEST_F(CountryEconomy, GoodsTooltipListsEachSourceAndSinkOfTheDay)
{
	CAreaWorld world(1, {});
	std::ifstream file(std::string(ZORV_FIXTURES) + "/economy/goodstooltip.csv", std::ios::binary);
	const std::string rows{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
	ASSERT_FALSE(rows.empty());
	ModifierTest::CTextDatabaseScope texts(rows);
	CCountry& germany = CountryOf('G');
	for (int pool = 0; pool < CCountry::GOODS_POOL_COUNT; ++pool)
		germany.GetGoodsPool(pool).Clear();
	EXPECT_EQ(germany.GetGoodsChangeTooltip(CGoodsPool::_METAL_).GetStdString(), "<CHANGE|\xA7G+0.00\xA7W>");
	EXPECT_EQ(germany.GetGoodsChangeTooltip(7).GetStdString(), "");

	auto set = [&](int pool, int goods, int raw) { germany.GetGoodsPool(pool).Set(goods, CFixedPoint::FromRaw(raw)); };
	set(CCountry::POOL_HOME, CGoodsPool::_METAL_, 12000);
	set(CCountry::POOL_CONVOYED_IN, CGoodsPool::_METAL_, 2500);
	set(CCountry::POOL_TO_OVERLORD, CGoodsPool::_METAL_, -1500);
	set(CCountry::POOL_CONVERSION_INPUT, CGoodsPool::_METAL_, -250);
	set(CCountry::POOL_USAGE, CGoodsPool::_METAL_, 4000);
	set(CCountry::POOL_BACK, CGoodsPool::_METAL_, 125);
	EXPECT_EQ(germany.GetGoodsChangeTooltip(CGoodsPool::_METAL_).GetStdString(),
	          "<CHANGE|\xA7G+9.37\xA7W><PROD|\xA7G+12.00\xA7W><CONVOYED_IN|\xA7G+2.50\xA7W><CONVERTED|\xA7G+0.25\xA7W>"
	          "<SENT_TO_MASTER|\xA7G+1.50\xA7W><USED|\xA7R-4.00\xA7W><SHIPPED_BACK|\xA7G+0.12\xA7W>");

	// Supplies never count what was convoyed in; an outflow larger than the income is red.
	set(CCountry::POOL_CONVOYED_IN, CGoodsPool::_SUPPLIES_, 50000);
	set(CCountry::POOL_TRADED_AWAY, CGoodsPool::_SUPPLIES_, 3000);
	set(CCountry::POOL_DEBTS_PAID, CGoodsPool::_SUPPLIES_, 1000);
	set(CCountry::POOL_CONVOYED_OUT, CGoodsPool::_SUPPLIES_, 500);
	set(CCountry::POOL_TO, CGoodsPool::_SUPPLIES_, 2000);
	set(CCountry::POOL_CONVERSION_OUTPUT, CGoodsPool::_SUPPLIES_, 1000);
	EXPECT_EQ(germany.GetGoodsChangeTooltip(CGoodsPool::_SUPPLIES_).GetStdString(),
	          "<CHANGE|\xA7R-5.50\xA7W><CONVERTED|\xA7G+1.00\xA7W><TRADED_AWAY|\xA7R-3.00\xA7W><REPAID_AWAY|\xA7R-1.00\xA7W>"
	          "<CONVOYED_OUT|\xA7R-0.50\xA7W><INTO_NET|\xA7R-2.00\xA7W>");
}

namespace
{
// One line of a country's economic figures, raw thousandths for the amounts.
std::string EconomyFigures(CCountry& country)
{
	std::string text = std::string(country.GetTag().GetTag()) + " ic=" + std::to_string(country.GetIC()) + "/" +
	                   std::to_string(country.GetMaximumIC()) + "/" + std::to_string(country.GetBaseIC()) + " stock=";
	for (int goods = 0; goods < CGoodsPool::_GC_NUMOF_; ++goods)
		text += std::to_string(country.GetPool().Get(goods).GetRaw()) + (goods + 1 < CGoodsPool::_GC_NUMOF_ ? "," : "");
	text += " manpower=" + std::to_string(country.GetManpower().GetRaw()) + "/" +
	        std::to_string(country.GetAvailableManpower().GetRaw()) + "/" + std::to_string(country.GetManpowerGain().GetRaw()) +
	        " transports=" + std::to_string(country.GetIdleTransports()) + "+" + std::to_string(country.GetAssignedTransports()) +
	        " escorts=" + std::to_string(country.GetIdleEscorts()) + "+" + std::to_string(country.GetAssignedEscorts()) + "\n";
	return text;
}

// The merchant fleets the test gives GER and ENG on the first day.
const char* const FLEETS =
    "GER = { convoys = 12 escorts = 6\n"
    "  convoy = { start = 13 end = 21 convoys = 0 escorts = 0 last_attack = \"1935.12.20\" path = { 13 45 44 50 47 21 } ship = { 1 1 0 0 0 0 0 } }\n"
    "  convoy = { start = 21 end = 13 convoys = 3 escorts = 2 path = { 21 47 50 44 45 13 } ship = { 0 0 0 1 1 1 1 } } }\n"
    "ENG = { convoys = 20 escorts = 8\n"
    "  convoy = { start = 3 end = 1 convoys = 2 escorts = 1 path = { 3 } ship = { 1 1 0 0 0 0 0 } } }\n";
}  // namespace

TEST(CountryEconomyData, ThirtyDaysOfTheDailyStepsOnTheSampleGame)
{
	CTempFolder folder("zorv-country-economy");
	SampleGame::CSampleGame game(SampleGame::CopyData(folder));
	ASSERT_TRUE(game.IsLoaded());
	ASSERT_TRUE(game.StartNew());
	CMemorySource source(FLEETS, false, "fleets.txt");
	CReader& reader = source.Reader();
	while (reader.ReadNext())
		reader.ReadObject(*CCountryDataBase::GetInstance().FindTag(reader.GetKey().GetString()).GetCountry());
	CCountry& germany = *CCountryDataBase::GetInstance().FindTag(CString("GER")).GetCountry();
	ASSERT_EQ(germany.GetConvoys().GetSize(), 2);
	// Rome produces 4 metal for one day (the province updates set production from the
	// province's own figures again), Italy holds a
	// stock above what a subject keeps, and Germany is at war, so that its convoy wants escorts.
	CProvince::FindById(21)->GetCurrentProducing().Set(CGoodsPool::_METAL_, CFixedPoint(4));
	CCountry& italy = *CCountryDataBase::GetInstance().FindTag(CString("ITA")).GetCountry();
	ASSERT_TRUE(italy.IsSubject());
	italy.GetPool().Set(CGoodsPool::_METAL_, CFixedPoint(2100));
	germany.SetAtWar(true);

	std::string first;
	for (int day = 1; day <= 30; ++day)
	{
		const int transports = germany.GetIdleTransports() + germany.GetAssignedTransports();
		const int escorts = germany.GetIdleEscorts() + germany.GetAssignedEscorts();
		game.PlayDays(1);
		ASSERT_EQ(germany.GetIdleTransports() + germany.GetAssignedTransports(), transports) << "day " << day;
		ASSERT_EQ(germany.GetIdleEscorts() + germany.GetAssignedEscorts(), escorts) << "day " << day;
		if (day == 1)
			first = EconomyFigures(germany);
	}
	std::string figures = first;
	for (const char* tag : {"GER", "ITA", "ENG", "SOV", "USA"})
		figures += EconomyFigures(*CCountryDataBase::GetInstance().FindTag(CString(tag)).GetCountry());
	// Every order of battle has brigades, ships and wings that use supplies and fuel, so
	// each country's stock holds supplies and fuel for them and its economy makes more of
	// both.
	// Day 1: the new game's stock (90 days of the IC's resources, less for Germany and the
	// Soviet Union, at war with each other since the history's 1935.6.1) runs the whole IC;
	// the manpower pool starts at the 500 its country file gives (at war or not: the
	// ceiling less the losses of the months at war is only for a country without one); the supply convoy to Rome, a port Germany does not hold, is lost
	// in the daily step before it ever sails (it has no transports yet) and its ships go
	// back to stock, while the resource convoy from Rome, its subject's port, stays; and
	// England's trade moves its money. Day 30:
	// England's supply convoy from London to Scotland sails on, its division there drawing
	// through it; the air group of the United States' carrier group, standing in Florida,
	// is based at Florida's air base and draws its supplies and fuel there;
	// every country's stock holds its starting stock and 30 days of free base resources and
	// of what its provinces produce,
	// the energy beyond the IC's needs turned into crude oil and refined into fuel; Italy, a
	// subject whose areas join Germany's, keeps 2000 of its metal and sends Germany the rest
	// from the first day on, less the metal that the resource convoy from Rome carries into
	// Hamburg's own stock (at most Hamburg's naval base capacity a day); the convoy's
	// escorts shrink as the attack grows older. Every
	// country's brigades hold back a quarter of their build manpower each from the manpower
	// it may still spend. Germany's production slider funds the division its order of
	// battle queues, which pays 1 metal, 2 energy and 0.5 rare materials an IC from the
	// stock (and leaves less energy for crude oil).
	// The sliders run every day: the
	// consumer goods slider brings in money from the base IC, the supply slider makes
	// supplies, the reinforcement slider refills the brigades below full strength from the
	// manpower pool, and the IC they use takes metal, energy and rare materials from the
	// stock. The laws in force move the manpower each country may spend (their manpower
	// modifiers), and the United States' civilian economy costs it an IC (its industrial
	// efficiency); its neutrality of 85, the calmest at peace, asks the most consumer goods
	// of its brigades. Each country's theatre headquarters, made at the start, takes its share
	// of supplies and manpower like the order of battle's units. The supplies and fuel of
	// the units away from the capital leave the stock along the supply network, with the
	// days of needs every province keeps in stock; supplied brigades below full strength
	// refill from the manpower pool.
	EXPECT_EQ(figures,
	          "GER ic=24/24/22 stock=981425,981868,21312,1254200,1385402,2562804,637702 manpower=500050/500243/18640 transports=14+1 escorts=6+2\n"
	          "GER ic=24/24/22 stock=507691,1103500,180812,941000,1773780,2940716,788440 manpower=501371/502270/18640 transports=14+1 escorts=7+1\n"
	          "ITA ic=16/16/16 stock=356769,722280,132500,789000,1966840,1868524,681450 manpower=500552/504366/11200 transports=8+0 escorts=0+0\n"
	          "ENG ic=18/18/18 stock=545446,1238106,185250,1380000,1898960,3557920,979510 manpower=500308/503704/8200 transports=21+1 escorts=9+0\n"
	          "SOV ic=24/24/24 stock=336246,721820,196500,1146000,1812060,3144120,891060 manpower=501840/507119/23620 transports=12+0 escorts=0+0\n"
	          "USA ic=20/20/21 stock=473570,696890,181125,1770150,2292600,4223700,1131330 manpower=500450/505516/10900 transports=10+0 escorts=0+0\n");
}

// The sample map: the Mediterranean region holds 47 and 48, the Black Sea region 49;
// Gibraltar's blocker is Bordeaux (8, FRA), Suez's Stalingrad (29, SOV) and the Black
// Sea's Crimea (28, SOV).
TEST(CountryEconomyData, StraitsHeldByEnemiesCloseTheInnerSeas)
{
	CTempFolder folder("zorv-country-straits");
	SampleGame::CSampleGame game(SampleGame::CopyData(folder));
	ASSERT_TRUE(game.StartNew());
	CCountry& germany = *CCountryDataBase::GetInstance().FindTag(CString("GER")).GetCountry();
	auto open = [&](int from, int to) { return germany.IsSeaPassageOpen(CProvince::FindById(from), CProvince::FindById(to)); };
	germany.SetAtWar(false);
	EXPECT_TRUE(open(45, 49)) << "at peace every pair passes";

	germany.SetAtWar(true);
	CAreaWorld::Relate('G', 'S', "war");
	struct SCase
	{
		int m_From;
		int m_To;
		bool m_Open;
		const char* m_What;
	};
	const SCase withSoviets[] = {
	    {45, 47, true, "into the Mediterranean past a free Gibraltar"},
	    {47, 49, false, "into the Black Sea past an enemy Crimea"},
	    {45, 49, false, "from the ocean into the Black Sea"},
	    {49, 49, true, "inside the Black Sea"},
	    {47, 48, true, "inside the Mediterranean"},
	};
	for (const SCase& entry : withSoviets)
		EXPECT_EQ(open(entry.m_From, entry.m_To), entry.m_Open) << entry.m_What;
	CAreaWorld::Relate('G', 'F', "war");
	EXPECT_FALSE(open(45, 47)) << "both ways into the inner sea held by enemies";
	EXPECT_FALSE(open(47, 45));
	EXPECT_TRUE(open(47, 48));
	germany.SetAtWar(false);
}

// GER's one home port is Hamburg (13); a blockade or an enemy's hold on it closes it.
TEST(CountryEconomyData, TheBlockadeRatioCountsClosedHomePorts)
{
	CTempFolder folder("zorv-country-blockade");
	SampleGame::CSampleGame game(SampleGame::CopyData(folder));
	ASSERT_TRUE(game.StartNew());
	CCountry& germany = *CCountryDataBase::GetInstance().FindTag(CString("GER")).GetCountry();
	CCountry& soviets = *CCountryDataBase::GetInstance().FindTag(CString("SOV")).GetCountry();
	CProvince& hamburg = *CProvince::FindById(13);
	ASSERT_TRUE(hamburg.HasPort());
	// The province history does not build yet: the base is built here.
	hamburg.SetBuildingLevel(*CBuildingDataBase::GetInstance().GetNavalBase(), CFixedPoint(3), true);
	ASSERT_GT(hamburg.GetNavalBaseLevel(), 0);
	EXPECT_EQ(germany.UpdateBlockadeRatio(), 0);
	hamburg.SetBlockaded(true);
	EXPECT_EQ(germany.UpdateBlockadeRatio(), 1000);
	EXPECT_EQ(germany.GetBlockadeRatio(), CFixedPoint(1));
	hamburg.SetBlockaded(false);
	EXPECT_EQ(soviets.UpdateBlockadeRatio(), 0) << "no home port with a naval base";
	EXPECT_EQ(germany.UpdateBlockadeRatio(), 0);
}

TEST_F(CountryEconomy, AbilitiesStayWithinZeroAndNinetyNine)
{
	// The countries size their abilities by the technology categories: make sure there is one, also when this
	// test runs alone.
	CTechnologyDataBase& technologies = CTechnologyDataBase::GetInstance();
	if (technologies.GetNumberOfCategories() == 0)
		technologies.AddCategory(CString("infantry_folder"));
	CAreaWorld world(0, {});
	CCountry& germany = CountryOf('G');
	CCountry& italy = CountryOf('I');
	ASSERT_GE(static_cast<int>(germany.GetTechnology().GetCategorySkills().size()), 1);
	ASSERT_GE(static_cast<int>(germany.GetTechnology().GetCategoryLicensors().size()), 1);
	germany.SetAbility(0, CFixedPoint(150));
	EXPECT_EQ(germany.GetOwnAbility(0), CFixedPoint(99));
	germany.SetAbility(0, CFixedPoint(3));
	germany.AddAbility(0, CFixedPoint(-5));
	EXPECT_EQ(germany.GetOwnAbility(0), CFixedPoint());
	// Shared from Italy: the shared skill is read; adding to it makes it Germany's own.
	italy.SetAbility(0, CFixedPoint(40));
	germany.AccessTechnology().GetCategoryLicensors()[0] = TagOf('I');
	EXPECT_EQ(germany.GetAbility(0), CFixedPoint(40));
	EXPECT_EQ(germany.GetOwnAbility(0), CFixedPoint());
	germany.AddAbility(0, CFixedPoint(2));
	EXPECT_EQ(germany.GetOwnAbility(0), CFixedPoint(42));
	germany.AccessTechnology().GetCategoryLicensors()[0] = CCountryTag();
}

TEST_F(CountryEconomy, ClampedAddersAndTheConsumerGoodsNeed)
{
	CAreaWorld world(1, {});
	CCountry& germany = CountryOf('G');
	germany.AddWarExhaustion(CFixedPoint(3));
	germany.AddWarExhaustion(CFixedPoint(-5));
	EXPECT_EQ(germany.GetWarExhaustion(), CFixedPoint());
	germany.AddDiploInfluence(CFixedPoint(-1));
	EXPECT_EQ(germany.GetDiplomaticInfluence(), CFixedPoint());
	// No consumer goods demand at all still asks for 0.010; a huge one for 0.990.
	germany.AccessModifierState().GetGlobalModifier().Clear();
	germany.SetAtWar(true);
	EXPECT_EQ(germany.GetConsumerGoodsNeed(), CFixedPoint::FromRaw(10));
	germany.AccessModifierState().GetGlobalModifier().AddValue(CFixedPoint(3), CModifierDefinition::Get(MODIFIER_WAR_CONSUMER_GOODS_DEMAND));
	EXPECT_EQ(germany.GetConsumerGoodsNeed(), CFixedPoint::FromRaw(990));
	germany.SetAtWar(false);
	germany.AccessModifierState().GetGlobalModifier().AddValue(CFixedPoint::FromRaw(300), CModifierDefinition::Get(MODIFIER_PEACE_CONSUMER_GOODS_DEMAND));
	EXPECT_EQ(germany.GetConsumerGoodsNeed(), CFixedPoint::FromRaw(300)) << "no IC: no extra for the army";
	germany.AccessModifierState().GetGlobalModifier().Clear();
}

TEST_F(CountryEconomy, TheDifficultyGivesOnlyThePlayerACombatBonus)
{
	UseSampleCountries();
	CountryTest::CTestEnvironment environment;
	environment.m_Player = TagOf('G');
	// COMBAT_DIFFICULTY_IMPACT 0.100, every other military value 0.
	std::string values = "military = {";
	for (int position = 0; position < CDefines::GetGroupSize(CDefines::GROUP_MILITARY); ++position)
		values += std::string(" ") + (std::string(CDefines::GetKeyName(CDefines::GROUP_MILITARY, position)) == "COMBAT_DIFFICULTY_IMPACT" ? "0.1" : "0");
	DefsTest::ReadFields(*CDefines::GetInstance(), values + " }");
	const int expected[] = {200, 100, 0, -100, -200, 0};
	for (int difficulty = 0; difficulty <= 5; ++difficulty)
	{
		environment.m_Difficulty = difficulty;
		EXPECT_EQ(CountryOf('G').GetDifficultyCombatBonus(), CFixedPoint::FromRaw(expected[difficulty])) << "difficulty " << difficulty;
		EXPECT_EQ(CountryOf('F').GetDifficultyCombatBonus(), CFixedPoint()) << "the computer's country";
	}
}

TEST_F(CountryEconomy, TheStockIsTheActingCapitalsPoolUnlessInExile)
{
	CAreaWorld world(2, {{1, 2}});
	world.Control("GG");
	CAreaWorld::Build();
	CCountry& germany = CountryOf('G');
	germany.SetCapitals(1);
	EXPECT_EQ(&germany.GetPool(), &world.Province(1).GetPool());
	germany.SetActingCapital(2);
	EXPECT_EQ(&germany.GetPool(), &world.Province(2).GetPool()) << "moving the acting capital moves the stock";
	germany.AccessStanding().SetGovernmentInExile(true);
	EXPECT_EQ(&germany.GetPool(), &germany.GetGoodsPool(CCountry::POOL_POOL));
	germany.CollectDailyResources();
	EXPECT_EQ(germany.GetGoodsPool(CCountry::POOL_POOL).Get(CGoodsPool::_METAL_), CFixedPoint(5));
	EXPECT_EQ(world.Province(2).GetPool().Get(CGoodsPool::_METAL_), CFixedPoint());
	germany.AccessStanding().SetGovernmentInExile(false);
}

TEST_F(CountryEconomy, DailyNeedAndBalancesCountEachFlowAsItStands)
{
	CAreaWorld world(1, {});
	CCountry& germany = CountryOf('G');
	for (int pool = 0; pool < CCountry::GOODS_POOL_COUNT; ++pool)
		germany.GetGoodsPool(pool).Clear();
	auto set = [&](int pool, int raw) { germany.GetGoodsPool(pool).Set(CGoodsPool::_FUEL_, CFixedPoint::FromRaw(raw)); };
	set(CCountry::POOL_TO_OVERLORD, -2000);
	set(CCountry::POOL_USAGE, 3000);
	set(CCountry::POOL_TO, 1000);
	set(CCountry::POOL_BACK, 500);
	set(CCountry::POOL_CONVOYED_IN, 7000);
	EXPECT_EQ(germany.GetDailyNeed(CGoodsPool::_FUEL_), CFixedPoint::FromRaw(-2000 + 3000 + 1000)) << "to the overlord lowers the need";
	EXPECT_EQ(germany.GetDailyExpense(CGoodsPool::_FUEL_), CFixedPoint::FromRaw(2000 + 3000 + 1000)) << "and counts as expense";
	EXPECT_EQ(germany.GetDailyIncome(CGoodsPool::_FUEL_), CFixedPoint::FromRaw(500)) << "fuel convoyed in is no income";
	EXPECT_EQ(germany.GetDailyFuelBalance(), CFixedPoint::FromRaw(-2000 + 6000 + 2000 - 500));
	EXPECT_EQ(germany.GetDailySuppliesBalance(), CFixedPoint());
}

// The daily recalculation of a country in the running game reads the game's provinces:
// the province weight is the sum of its provinces' supply weights, its neighbours are
// the countries beyond its borders, its bases are those of the provinces it holds.
TEST(CountryEconomyData, TheRecalculationReadsTheGamesProvinces)
{
	CTempFolder folder("zorv-country-recalculation");
	SampleGame::CSampleGame game(SampleGame::CopyData(folder));
	ASSERT_TRUE(game.StartNew());
	CCountry& germany = *CCountryDataBase::GetInstance().FindTag(CString("GER")).GetCountry();
	germany.Recalculate();
	int weight = 0;
	for (int id : germany.GetOwnedProvinces())
		weight += CProvince::FindById(id)->GetWeight();
	EXPECT_GT(weight, germany.GetOwnedProvinces().GetSize()) << "manpower and industry weigh";
	EXPECT_EQ(germany.GetProvinceValueTotal(), weight);
	std::vector<std::string> neighbours;
	for (const CCountryTag& tag : germany.GetNeighbours())
		neighbours.emplace_back(tag.GetTag());
	EXPECT_NE(std::find(neighbours.begin(), neighbours.end(), "FRA"), neighbours.end()) << "Alsace borders the Ruhr";
	EXPECT_NE(germany.GetAirBases().Find(14), nullptr) << "Berlin's air base";
	EXPECT_NE(germany.GetNavalBases().Find(13), nullptr) << "Hamburg's naval base";
	EXPECT_EQ(germany.GetNavalBases().Find(14), nullptr) << "Berlin has no naval base";
}
