// Convoys and trade routes in the sample game of data/, run as the headless game runs it:
// FRA's supply convoy from its naval base at Nord to the island of Corsica, which moves
// supplies every day and fills Corsica's throughput and searches its route again the day
// after a raid; a trade route by which GER sells ITA metal every day until GER has none
// left; and all of it through a save and a load unchanged with the pools of ships.

#include "../gamestate/samplegame.h"

#include "../../common/textdifference.h"

#include "country/country.h"
#include "country/convoy.h"
#include "log/logsinks.h"
#include "map/province.h"
#include "units/unit.h"

#include "defs/settings.h"
#include "diplomacy/diplomacy.h"
#include "diplomacy/traderoute.h"
#include "text/localisedtext.h"

#include <algorithm>

namespace
{
using SampleGame::CSampleGame;

constexpr int NORD = 5;
constexpr int CORSICA = 12;

CCountry& Country(const char* tag)
{
	return *CCountryDataBase::GetInstance().FindTag(tag).GetCountry();
}

std::string PathText(const std::vector<int>& path)
{
	std::string text;
	for (int id : path)
		text += std::to_string(id) + " ";
	return text;
}

class ConvoySample : public ::testing::Test
{
protected:
	void SetUp() override
	{
		m_pGame = std::make_unique<CSampleGame>(SampleGame::CopyData(m_Folder));
		ASSERT_TRUE(m_pGame->StartNew());
	}
	void TearDown() override { m_pGame.reset(); }

	// France's division garrisons Corsica: its daily need is asked of the island's supply
	// network, whose requests the convoy carries. Then the day on which FRA's automatic
	// convoys make the supply convoy from Nord and man it.
	void GarrisonCorsica()
	{
		CProvince* corsica = CProvince::FindById(CORSICA);
		ASSERT_NE(corsica, nullptr);
		CUnit* garrison = nullptr;
		for (CUnit* unit : Country("FRA").GetUnits())
			if (garrison == nullptr && unit != nullptr && unit->IsArmy() && unit->GetCommandLevel() == CUnit::LEVEL_DIVISION)
				garrison = unit;
		ASSERT_NE(garrison, nullptr);
		garrison->SetLocation(corsica);
		m_pGame->PlayDays(1);
		ASSERT_GT(corsica->GetDemand().Get(CGoodsPool::_SUPPLIES_), CFixedPoint()) << "the garrison needs supplies";
		ASSERT_NE(CorsicaConvoy(), nullptr);
	}

	// FRA's supply convoy to Corsica, made by its automatic convoys.
	static CConvoy* CorsicaConvoy()
	{
		for (CConvoy* convoy : Country("FRA").GetConvoys())
			if (convoy != nullptr && convoy->IsSupplyConvoy() && convoy->GetEndProvinceId() == CORSICA)
				return convoy;
		return nullptr;
	}

	std::string SavePath(const char* name) const { return (m_Folder.GetPath() / name).string(); }

	CLogCapture m_Log;
	CTempFolder m_Folder{"zorv-convoy-sample"};
	std::unique_ptr<CSampleGame> m_pGame;
};
}  // namespace

TEST_F(ConvoySample, ASupplyConvoyCarriesSuppliesToCorsicaEveryDayAndFillsItsThroughput)
{
	GarrisonCorsica();
	CConvoy& convoy = *CorsicaConvoy();
	CCountry& france = Country("FRA");
	CProvince& corsica = *CProvince::FindById(CORSICA);
	ASSERT_GE(convoy.GetPath().size(), 3u) << PathText(convoy.GetPath());
	EXPECT_EQ(convoy.GetPath().front(), NORD);
	EXPECT_EQ(convoy.GetPath().back(), CORSICA);
	for (size_t at = 1; at + 1 < convoy.GetPath().size(); ++at)
	{
		const CProvince* water = CProvince::FindById(convoy.GetPath()[at]);
		EXPECT_FALSE(water->GetTemplate()->IsLand()) << "over sea only: " << PathText(convoy.GetPath());
		EXPECT_EQ(std::count(water->GetConvoys().begin(), water->GetConvoys().end(), &convoy), 1) << water->GetId();
	}
	ASSERT_TRUE(convoy.CanOperate()) << convoy.GetTransports() << " transports";

	for (int day = 0; day < 3; ++day)
	{
		const CFixedPoint stock = france.GetPool().Get(CGoodsPool::_SUPPLIES_);
		m_pGame->PlayDays(1);
		const CFixedPoint moved = convoy.GetDaily().Get(CGoodsPool::_SUPPLIES_);
		EXPECT_GT(moved, CFixedPoint()) << "day " << day;
		EXPECT_LE(moved, corsica.GetNavalBaseCapacity()) << "no more than the naval base takes";
		EXPECT_EQ(convoy.GetDaily().Get(CGoodsPool::_METAL_), CFixedPoint()) << "a supply convoy carries no metal";
		// The island passes nothing on over land: the day's throughput is the delivery.
		EXPECT_EQ(corsica.GetThroughputPool().Get(CGoodsPool::_SUPPLIES_), moved) << "day " << day;
		EXPECT_LT(france.GetPool().Get(CGoodsPool::_SUPPLIES_), stock) << "day " << day;
	}
}

// Germany holds Scotland, Yorkshire and London across the North Sea, taken over with empty
// stocks; its division stands in Scotland, two provinces from London's naval base, which
// roots the area's network. The division's draw is booked at the network's source, so
// that the automatic supply convoy to London keeps sailing and carries while the area's
// stocks are short; a second division's draw adds to it; without the divisions nothing is
// drawn, nothing carried, and the convoy goes.
TEST_F(ConvoySample, AnArmyCutOffBySeaDrawsThroughASupplyConvoyThatCarriesItsDraw)
{
	constexpr int SCOTLAND = 1;
	constexpr int YORKSHIRE = 2;
	constexpr int LONDON = 3;
	CCountry& germany = Country("GER");
	const CKyvDate start = GetCurrentGameState()->GetCurrentDate();
	for (int id : {SCOTLAND, YORKSHIRE, LONDON})
	{
		CProvince::FindById(id)->SetOwnerAndController(germany.GetTag(), start, true, true, false);
		CProvince::FindById(id)->GetPool().Clear();
	}
	CProvince& scotland = *CProvince::FindById(SCOTLAND);
	CProvince& london = *CProvince::FindById(LONDON);
	ASSERT_NE(london.GetOwnerArea(), germany.GetCapitalArea());
	ASSERT_EQ(scotland.GetOwnerArea(), london.GetOwnerArea());
	std::vector<CUnit*> divisions;
	for (CUnit* unit : germany.GetUnits())
		if (unit != nullptr && unit->IsArmy() && unit->GetCommandLevel() == CUnit::LEVEL_DIVISION)
			divisions.push_back(unit);
	ASSERT_GE(divisions.size(), 2u);
	divisions[0]->SetLocation(&scotland);
	germany.AddTransports(50);
	const auto londonConvoy = [&germany]() -> const CConvoy* {
		for (const CConvoy* convoy : germany.GetConvoys())
			if (convoy != nullptr && convoy->IsSupplyConvoy() && convoy->GetEndProvinceId() == LONDON)
				return convoy;
		return nullptr;
	};
	const auto draw = [](const CUnit& unit) {
		CFixedPoint supplies;
		CFixedPoint fuel;
		unit.GetConsumption(supplies, fuel);
		return supplies;
	};

	m_pGame->PlayDays(1);
	ASSERT_EQ(scotland.GetSupplySource(), LONDON);
	ASSERT_GT(draw(*divisions[0]), CFixedPoint());
	// Booked where the division draws and at the area's source.
	EXPECT_EQ(scotland.GetNeed().Get(CGoodsPool::_SUPPLIES_), draw(*divisions[0]));
	EXPECT_EQ(london.GetNeed().Get(CGoodsPool::_SUPPLIES_), draw(*divisions[0])) << "London supplies nobody else";
	ASSERT_NE(londonConvoy(), nullptr);
	const CKyvDate made = londonConvoy()->GetCreationDate();

	// Past the age at which an unneeded supply convoy goes, the same convoy still sails,
	// and carries up to the base's capacity a day while the stocks fill.
	CFixedPoint carried;
	for (int day = 0; day < 12; ++day)
	{
		m_pGame->PlayDays(1);
		const CConvoy* convoy = londonConvoy();
		ASSERT_NE(convoy, nullptr) << "day " << day;
		EXPECT_EQ(convoy->GetCreationDate(), made) << "day " << day << ": the convoy was made again";
		const CFixedPoint load = convoy->GetDaily().Get(CGoodsPool::_SUPPLIES_);
		EXPECT_LE(load, london.GetNavalBaseCapacity()) << "day " << day;
		carried += load;
	}
	EXPECT_GT(carried, CFixedPoint(10) * draw(*divisions[0])) << "the division's stocks came by sea";

	// A second division in Yorkshire draws through London too.
	divisions[1]->SetLocation(CProvince::FindById(YORKSHIRE));
	m_pGame->PlayDays(1);
	EXPECT_EQ(london.GetNeed().Get(CGoodsPool::_SUPPLIES_), draw(*divisions[0]) + draw(*divisions[1]));

	// Both go home: nothing is drawn or carried, and the convoy is taken off the route.
	for (CUnit* division : {divisions[0], divisions[1]})
		division->SetLocation(CProvince::FindById(germany.GetCapital()));
	m_pGame->PlayDays(1);
	EXPECT_EQ(london.GetNeed().Get(CGoodsPool::_SUPPLIES_), CFixedPoint());
	const CConvoy* last = londonConvoy();
	if (last != nullptr)
	{
		EXPECT_EQ(last->GetDaily().Get(CGoodsPool::_SUPPLIES_), CFixedPoint());
	}
	m_pGame->PlayDays(1);
	last = londonConvoy();
	EXPECT_TRUE(last == nullptr || last->GetCreationDate() != made) << "a supply convoy nothing draws on is removed";
}

TEST_F(ConvoySample, ARaidedConvoySearchesItsRouteAgainTheDayAfterTheRaid)
{
	GarrisonCorsica();
	CConvoy& convoy = *CorsicaConvoy();
	m_pGame->PlayDays(1);
	const std::vector<int> best = convoy.GetPath();
	ASSERT_EQ(best, (std::vector<int>{NORD, 44, 50, 43, 47, CORSICA}));
	// The convoy sails a longer way round (Channel, North Sea, North and South Atlantic)
	// when a raider finds it in the South Atlantic: the losses (none here) and the raided
	// waters, as a raider's fight leaves them.
	const std::vector<int> detour = {NORD, 44, 45, 42, 43, 47, CORSICA};
	convoy.Detach();
	convoy.SetPath(detour);
	convoy.Attach();
	CProvince* waters = CProvince::FindById(43);
	const CKyvDate raidDay = GetCurrentGameState()->GetCurrentDate();
	convoy.TakeLosses(0, 0, CCountryDataBase::GetInstance().FindTag("GER"), waters);
	waters->SetLastConvoyAttack(raidDay);
	EXPECT_EQ(convoy.GetLastAttack(), raidDay);

	// Hour by hour: the route is searched again by the first daily step dated the day
	// after the raid, never before (the shorter route is found again).
	std::vector<int> changedOn;
	for (int hour = 0; hour < 72 && changedOn.empty(); ++hour)
	{
		CCurrentGameState* state = GetCurrentGameState();
		state->ExecuteTick(state->GetTickSeed(), state->GetTickDrawCount());
		while (state->GetAIQueueLength() > 0)
			state->RunAIQueue();
		// The tick that begins a day runs the day's daily steps.
		if (convoy.GetPath() != detour)
			changedOn.push_back(state->GetCurrentDate().GetTotalDays());
	}
	ASSERT_EQ(changedOn.size(), 1u) << "the route was never searched again: " << PathText(convoy.GetPath());
	EXPECT_EQ(changedOn.front(), raidDay.GetTotalDays() + 1);
	EXPECT_EQ(convoy.GetPath(), best) << PathText(convoy.GetPath());
	for (int left : {45, 42})
		EXPECT_TRUE(CProvince::FindById(left)->GetConvoys().empty()) << "the convoy left the detour's waters " << left;
	// Back on the best route (other convoys of the sample sail there too).
	const auto& back = CProvince::FindById(50)->GetConvoys();
	EXPECT_EQ(std::count(back.begin(), back.end(), &convoy), 1);
}

namespace
{
// GER sends metal to ITA and ITA pays for it, as the trade action puts a deal in force.
CTradeRoute& PutMetalRouteInForce(const CFixedPoint& metal)
{
	auto* route = new CTradeRoute(CCountryDataBase::GetInstance().FindTag("GER"), CCountryDataBase::GetInstance().FindTag("ITA"));
	route->SetGoodsAmount(route->GetFrom(), CGoodsPool::_METAL_, metal, true);
	route->Apply();
	GetCurrentGameState()->GetDiplomacy().AddRelation(route);
	return *route;
}
}  // namespace

TEST_F(ConvoySample, ATradeRouteExchangesDailyAndStopsWhenTheSendersMetalRunsOut)
{
	CCountry& germany = Country("GER");
	CCountry& italy = Country("ITA");
	CTradeRoute& route = PutMetalRouteInForce(CFixedPoint(500));
	const CFixedPoint price = route.GetTradeTo().Get(CGoodsPool::_MONEY_);
	ASSERT_GT(price, CFixedPoint()) << "ITA pays for the metal";
	ASSERT_TRUE(route.IsValid());

	germany.GetPool().Set(CGoodsPool::_METAL_, CFixedPoint(20000));
	italy.GetPool().Set(CGoodsPool::_MONEY_, CFixedPoint(20000));
	for (int day = 0; day < 2; ++day)
	{
		const CFixedPoint traded = germany.GetGoodsPool(CCountry::POOL_TRADED_AWAY).Get(CGoodsPool::_METAL_);
		const CFixedPoint paid = italy.GetGoodsPool(CCountry::POOL_TRADED_AWAY).Get(CGoodsPool::_MONEY_);
		m_pGame->PlayDays(1);
		EXPECT_FALSE(route.IsInactive()) << "day " << day << ": " << route.GetInactiveText().GetStdString();
		// The day's trade pools start empty every day, or hold the day's exchange.
		const CFixedPoint tradedToday = germany.GetGoodsPool(CCountry::POOL_TRADED_AWAY).Get(CGoodsPool::_METAL_);
		EXPECT_TRUE(tradedToday == CFixedPoint(500) || tradedToday - traded == CFixedPoint(500)) << "day " << day;
		const CFixedPoint paidToday = italy.GetGoodsPool(CCountry::POOL_TRADED_AWAY).Get(CGoodsPool::_MONEY_);
		EXPECT_TRUE(paidToday == price || paidToday - paid == price) << "day " << day;
	}

	// No metal left at GER: the route stops and says why.
	germany.GetPool().Set(CGoodsPool::_METAL_, CFixedPoint());
	m_pGame->PlayDays(1);
	EXPECT_TRUE(route.IsInactive());
	EXPECT_EQ(route.GetInactiveCountry(), germany.GetTag());
	CLocalisedText expected{CString("TRADE_INACTIVE_NO_RES")};
	expected.AddStringArgument("COUNTRY", germany.GetTag().GetName());
	expected.AddStringArgument("RES", GetGoodsCategoryName(CGoodsPool::_METAL_));
	EXPECT_EQ(route.GetInactiveText(), expected.Format(CSettings::GetTextSettings()));
}

TEST_F(ConvoySample, ConvoysShipPoolsAndTradeRoutesGoThroughASaveAndALoadUnchanged)
{
	GarrisonCorsica();
	PutMetalRouteInForce(CFixedPoint(5));
	m_pGame->PlayDays(2);
	const std::string first = m_pGame->Save(SavePath("first.sav"));
	EXPECT_NE(first.find("trade="), std::string::npos) << "the route in the diplomacy block";
	EXPECT_NE(first.find("trade_from="), std::string::npos);
	// A country's convoy, one level in (strategic warfare's "convoy" list is deeper).
	const size_t convoy = first.find("\n\tconvoy=\n");
	ASSERT_NE(convoy, std::string::npos) << "a convoy block";
	const std::string block = first.substr(convoy, first.find("\n\t}", convoy) - convoy);
	for (const char* key : {"start=5", "end=12", "path=", "last_attack=", "start_date=", "daily=", "ship="})
		EXPECT_NE(block.find(key), std::string::npos) << key << " in " << block;
	EXPECT_NE(first.find("escorts="), std::string::npos);

	ASSERT_TRUE(m_pGame->Load(SavePath("first.sav")));
	ASSERT_NE(CorsicaConvoy(), nullptr);
	EXPECT_FALSE(CProvince::FindById(CorsicaConvoy()->GetPath()[1])->GetConvoys().empty())
	    << "a loaded convoy stands in its waters";
	EXPECT_EQ(FirstDifference(m_pGame->Save(SavePath("second.sav")), first), "");
}

// The player's switches of the automatic convoys stand through the days, whatever the
// player's convoys do; a computer player's are switched back on every day.
TEST(ConvoySampleSwitches, ThePlayersAutomaticConvoySwitchesStandAndTheComputersComeBackOn)
{
	CLogCapture log;
	CTempFolder folder{"zorv-convoy-switches"};
	CSampleGame game(SampleGame::CopyData(folder));
	ASSERT_TRUE(game.IsLoaded());
	ASSERT_FALSE(StartNewGame(CString("FRA"), SampleGame::MACHINE).IsNull());
	CCountry& france = Country("FRA");
	CCountry& germany = Country("GER");
	for (CCountry* country : {&france, &germany})
	{
		country->SetAutoSupplyingConvoys(false);
		country->SetAutoResourcingConvoys(false);
		country->SetAutoMaintainingConvoys(false);
	}
	game.PlayDays(1);
	EXPECT_FALSE(france.IsAutoSupplyingConvoys());
	EXPECT_FALSE(france.IsAutoResourcingConvoys());
	EXPECT_FALSE(france.IsAutoMaintainingConvoys());
	EXPECT_TRUE(germany.IsAutoSupplyingConvoys());
	EXPECT_TRUE(germany.IsAutoResourcingConvoys());
	EXPECT_TRUE(germany.IsAutoMaintainingConvoys());
}
