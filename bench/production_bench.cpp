// The production queue on the standard large world (10,000 provinces, 150 countries,
// scripts/make-map.py): every country holds 20 constructions and one game day funds
// every queue from its front with the country's IC, paying the resources of each
// construction. The constructions take far longer than the run, so the day is the queue
// walk itself: it allocates nothing once warm (the heap allocations per day are printed
// beside the time).

#include "stepmeasure.h"
#include "core/id.h"
#include "country/country.h"
#include "country/construction.h"
#include "defs/goodspool.h"
#include "gamestate/currentgamestate.h"
#include "generatedgame.h"
#include "silentlog.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{
constexpr int CONSTRUCTIONS = 20;

void BM_ProductionQueueDaily(benchmark::State& state)
{
	CSilentLog silent;
	{
		std::unique_ptr<CLoadedGame> started = StartGeneratedGame(state);
		if (!started)
			return;
		CCountryDataBase& database = CCountryDataBase::GetInstance();
		const int countries = database.GetCount();
		int constructions = 0;
		for (int index = 1; index < countries; ++index)
			if (CCountry* country = database.GetCountry(index))
			{
				for (int item = 0; item < CONSTRUCTIONS; ++item)
				{
					country->ConstructConvoy(CID(4713, 500000 + index * CONSTRUCTIONS + item), item % 2 == 0, 3);
					CConstruction* construction = country->GetConstructions().GetTailData();
					construction->SetCost(CFixedPoint::FromRaw(250 + 50 * item));
					construction->SetDuration(CFixedPoint(100000));
					++constructions;
				}
				for (int goods : {CGoodsPool::_METAL_, CGoodsPool::_ENERGY_, CGoodsPool::_RARE_MATERIALS_})
					country->GetPool().Set(goods, CFixedPoint(1000000));
			}
		auto day = [&]() {
			for (int index = 1; index < countries; ++index)
				if (CCountry* country = database.GetCountry(index))
					country->AdvanceProductionQueue(CFixedPoint64(5.5));
		};
		MeasureSteps(state, 3, "allocs/day", day);
		state.counters["constructions"] = static_cast<double>(constructions);
		GetCurrentGameState()->SetWorld(nullptr);
	}
	DestroyCurrentGameState();
}
}  // namespace

BENCHMARK(BM_ProductionQueueDaily)->Unit(benchmark::kMillisecond);
