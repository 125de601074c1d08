// The countries' daily trade and automatic convoy steps on the standard large world
// (10,000 provinces, 150 countries; see generatedgame.h): every country runs one trade
// route to the next country of the list, and one game day runs, for every country in
// index order, the trade execution, then the supply and resource convoy automations. The
// budget is a share of the 5 ms a day the countries' daily steps may take together; the
// heap allocations per day are printed beside the time.

#include "country/country.h"
#include "country/countrytag.h"
#include "diplomacy/diplomacystatus.h"
#include "diplomacy/traderoute.h"
#include "gamestate/currentgamestate.h"
#include "generatedgame.h"
#include "silentlog.h"
#include "stepmeasure.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace
{
// Every country sends 1.000 metal a day to the next one and gets 0.500 money back.
void AddTradeRoutes(const std::vector<CCountry*>& countries)
{
	for (size_t at = 0; at + 1 < countries.size(); ++at)
	{
		CCountry& first = *countries[at];
		CCountry& second = *countries[at + 1];
		// The route lives as long as the world (the statuses only list it).
		auto* route = new CTradeRoute(first.GetTag(), second.GetTag());
		route->GetTradeFrom().Set(CGoodsPool::_METAL_, CFixedPoint(1));
		route->GetTradeTo().Set(CGoodsPool::_MONEY_, CFixedPoint::FromRaw(500));
		route->Apply();
		first.GetPool().Add(CGoodsPool::_METAL_, CFixedPoint(100000));
		second.GetPool().Add(CGoodsPool::_MONEY_, CFixedPoint(100000));
	}
}

void BM_CountryTradeAndConvoysDaily(benchmark::State& state)
{
	CSilentLog silent;
	{
		std::unique_ptr<CLoadedGame> started = StartGeneratedGame(state);
		if (!started)
			return;
		std::vector<CCountry*> countries;
		const CCountryDataBase& database = CCountryDataBase::GetInstance();
		for (int index = 1; index < database.GetCount(); ++index)
			if (CCountry* country = database.GetCountry(index); country != nullptr && country->Exists() &&
			                                                   !country->GetTag().IsRebel())
				countries.push_back(country);
		AddTradeRoutes(countries);
		GetCurrentGameState()->SetInGame(true);
		auto day = [&]() {
			for (CCountry* country : countries)
			{
				country->ExecuteTrade();
				country->UpdateSupplyConvoys();
				country->UpdateResourceConvoys();
			}
		};
		MeasureSteps(state, 3, "allocs/day", day);
		state.counters["countries"] = static_cast<double>(countries.size());
		GetCurrentGameState()->SetInGame(false);
		GetCurrentGameState()->SetWorld(nullptr);
	}
	DestroyCurrentGameState();
}
}  // namespace

BENCHMARK(BM_CountryTradeAndConvoysDaily)->Unit(benchmark::kMillisecond);
