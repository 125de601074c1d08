// Intel levels on the generated 10,000-province world: the daily full recomputation
// (every province, neighbour and unit; with the argument's number of countries
// listening through a radar in every province they control) and the end-of-tick update
// of a list of changed provinces. Reports the heap allocations per call once warmed
// (none expected).

#include "../tests/common/allocationcounter.h"
#include "country/country.h"
#include "gamestate/currentgamestate.h"
#include "generatedgame.h"
#include "map/province.h"
#include "silentlog.h"
#include "technology/techstatistics.h"
#include "units/unit.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace
{
int CountUnits(const CCurrentGameState& current)
{
	int units = 0;
	for (const CCountry* country : current.GetCountries())
		if (country != nullptr)
			units += country->GetUnits().GetSize();
	return units;
}

// The first countries that hold provinces listen, with a radar in each of them.
void AddListeners(CCurrentGameState& current, int count)
{
	for (CCountry* country : current.GetCountries())
	{
		if (count <= 0)
			break;
		if (country == nullptr || country->GetTag().GetIndex() == 0 || country->GetControlledProvinces().IsEmpty())
			continue;
		--count;
		country->AccessTechStatistics().SetListeningStation(true);
		country->AccessTechStatistics().SetStatistic(TECH_DECRYPTION, CFixedPoint(2));
		for (const int id : country->GetControlledProvinces())
			if (CProvince* province = current.GetProvince(id))
			{
				province->SetRadarLevel(1000);
				country->AddRadarProvince(id);
			}
	}
}

void BM_IntelFullRecomputation(benchmark::State& state)
{
	CSilentLog silent;
	std::unique_ptr<CLoadedGame> started = StartGeneratedGame(state);
	if (!started)
		return;
	CCurrentGameState& current = *GetCurrentGameState();
	AddListeners(current, static_cast<int>(state.range(0)));
	current.RecalculateIntel();
	uint64_t allocations = 0;
	int64_t calls = 0;
	for (auto _ : state)
	{
		const uint64_t before = GetAllocationCount();
		current.RecalculateIntel();
		allocations += GetAllocationCount() - before;
		++calls;
	}
	state.counters["provinces"] = current.GetProvinceSlotCount();
	state.counters["units"] = CountUnits(current);
	state.counters["allocs/call"] = static_cast<double>(allocations) / static_cast<double>(calls);
}
BENCHMARK(BM_IntelFullRecomputation)->Arg(0)->Arg(10)->Unit(benchmark::kMillisecond);

// The tick's update of every 20th province (500 on the generated world), then every
// unit's visibility, as the end of a tick runs them.
void BM_IntelEndOfTick(benchmark::State& state)
{
	CSilentLog silent;
	std::unique_ptr<CLoadedGame> started = StartGeneratedGame(state);
	if (!started)
		return;
	CCurrentGameState& current = *GetCurrentGameState();
	current.RecalculateIntel();
	std::vector<int> list;
	for (int id = 1; id < current.GetProvinceSlotCount(); id += 20)
		list.push_back(id);
	current.UpdateIntel(list);
	uint64_t allocations = 0;
	int64_t calls = 0;
	for (auto _ : state)
	{
		const uint64_t before = GetAllocationCount();
		current.UpdateIntel(list);
		current.UpdateUnitIntel();
		allocations += GetAllocationCount() - before;
		++calls;
	}
	state.counters["listed"] = static_cast<double>(list.size());
	state.counters["allocs/call"] = static_cast<double>(allocations) / static_cast<double>(calls);
}
BENCHMARK(BM_IntelEndOfTick)->Unit(benchmark::kMicrosecond);
}  // namespace
