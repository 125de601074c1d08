// The computed strategy's theatres on the standard large world (10,000 provinces, 150
// countries, made by scripts/make-map.py and started as the headless run starts it), for
// the country with the most provinces:
//   - a forced full rebuild (CalcTheatres(true): fronts, placement of every province,
//     merging, matching with the old theatres, weights);
//   - the daily full weighting (UpdateTheatreWeights(true));
//   - the hourly upkeep that reassigns provinces (UpdateTheatres(true));
//   - the forced rebuild for a country grown to one area of about 1,000 provinces (its
//     neighbours' land taken outward from its capital) preparing war on the five
//     neighbours it borders most (BM_CalcTheatresLargeArea).
// The counters give the country's provinces, its theatres and fronts, and the heap
// allocations per call.

#include "../tests/common/allocationcounter.h"
#include "ai/aistrategy.h"
#include "country/country.h"
#include "gamestate/currentgamestate.h"
#include "generatedgame.h"
#include "map/ownerarea.h"
#include "map/province.h"
#include "map/provincetemplate.h"
#include "map/theatre.h"
#include "silentlog.h"
#include "units/unit.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <set>
#include <vector>

namespace
{
CCountry* LargestCountry(const CCurrentGameState& current)
{
	CCountry* largest = nullptr;
	for (CCountry* country : current.GetCountries())
		if (country != nullptr && !country->GetTag().IsNull() && !country->GetTag().IsRebel() &&
		    (largest == nullptr || country->GetNumberOfControlledProvinces() > largest->GetNumberOfControlledProvinces()))
			largest = country;
	return largest;
}

// Measures the step on the largest country's strategy, after prepare (country) has set
// the country up and one step has warmed it.
template <class TStep, class TPrepare>
void RunTheatreSteps(benchmark::State& state, TStep&& step, TPrepare&& prepare)
{
	CSilentLog silent;
	std::unique_ptr<CLoadedGame> started = StartGeneratedGame(state);
	if (!started)
		return;
	CCurrentGameState& current = *GetCurrentGameState();
	CCountry* country = LargestCountry(current);
	if (country == nullptr)
	{
		state.SkipWithError("no country with provinces");
		return;
	}
	prepare(*country);
	CAIStrategy& strategy = country->GetAIStrategy();
	step(strategy);
	uint64_t allocations = 0;
	int64_t steps = 0;
	for (auto _ : state)
	{
		const uint64_t before = GetAllocationCount();
		step(strategy);
		allocations += GetAllocationCount() - before;
		++steps;
	}
	int fronts = 0;
	for (const CTheatre* theatre : strategy.GetTheatres())
		fronts += theatre->GetFronts().GetSize();
	const COwnerArea* area = country->GetCapitalArea();
	state.counters["provinces"] = country->GetNumberOfControlledProvinces();
	state.counters["capital area"] = area != nullptr ? area->GetProvinces().GetSize() : 0;
	state.counters["theatres"] = strategy.GetTheatres().GetSize();
	state.counters["fronts"] = fronts;
	state.counters["allocs/call"] = steps ? static_cast<double>(allocations) / static_cast<double>(steps) : 0.0;
	current.SetWorld(nullptr);
	DestroyCurrentGameState();
}

template <class TStep>
void RunTheatreSteps(benchmark::State& state, TStep&& step)
{
	RunTheatreSteps(state, step, [](CCountry&) {});
}

// The hour's asks of the theatres whose headquarters is gone, as the late game makes
// them: 32 ids that no unit has, each looked up through the game state, while no unit
// list changes (the first ask walks every country's units and notes the miss).
void BM_FindUnitGone(benchmark::State& state)
{
	CSilentLog silent;
	std::unique_ptr<CLoadedGame> started = StartGeneratedGame(state);
	if (!started)
		return;
	CCurrentGameState& current = *GetCurrentGameState();
	CCountry* country = LargestCountry(current);
	if (country == nullptr || country->GetUnits().IsEmpty())
	{
		state.SkipWithError("no country with units");
		return;
	}
	std::vector<CID> gone;
	for (int at = 0; at < 32; ++at)
	{
		CID id = country->GetUnits().GetHeadData()->GetId();
		id.id = 0x7ffffff0 - at;
		gone.push_back(id);
	}
	int units = 0;
	for (const CCountry* each : current.GetCountries())
		units += each != nullptr ? each->GetUnits().GetSize() : 0;
	int64_t found = 0;
	for (const CID& id : gone)
		found += current.FindUnit(id) != nullptr ? 1 : 0;
	uint64_t allocations = 0;
	int64_t rounds = 0;
	for (auto _ : state)
	{
		const uint64_t before = GetAllocationCount();
		for (const CID& id : gone)
			found += current.FindUnit(id) != nullptr ? 1 : 0;
		allocations += GetAllocationCount() - before;
		++rounds;
	}
	state.counters["units"] = units;
	state.counters["found"] = static_cast<double>(found);
	state.counters["allocs/hour"] = rounds > 0 ? static_cast<double>(allocations) / static_cast<double>(rounds) : 0.0;
	current.SetWorld(nullptr);
	DestroyCurrentGameState();
}
BENCHMARK(BM_FindUnitGone)->Unit(benchmark::kMicrosecond);

void BM_CalcTheatres(benchmark::State& state)
{
	RunTheatreSteps(state, [](CAIStrategy& strategy) { strategy.CalcTheatres(true); });
}
BENCHMARK(BM_CalcTheatres)->Unit(benchmark::kMillisecond);

void BM_UpdateTheatreWeights(benchmark::State& state)
{
	RunTheatreSteps(state, [](CAIStrategy& strategy) { strategy.UpdateTheatreWeights(true); });
}
BENCHMARK(BM_UpdateTheatreWeights)->Unit(benchmark::kMicrosecond);

// Takes land provinces outward from the capital (breadth first over passable
// adjacencies) until the country holds the target count; answers the countries whose
// provinces then border it, most bordering provinces first.
std::vector<CCountryTag> GrowCountry(CCountry& country, int target)
{
	const CCountryTag tag = country.GetTag();
	const CKyvDate date = GetCurrentGameState()->GetCurrentDate();
	std::deque<CProvince*> queue;
	std::set<int> seen;
	CProvince* capital = CProvince::FindById(country.GetCapital());
	if (capital == nullptr)
		return {};
	queue.push_back(capital);
	seen.insert(capital->GetId());
	int held = country.GetNumberOfControlledProvinces();
	while (!queue.empty() && held < target)
	{
		CProvince* province = queue.front();
		queue.pop_front();
		if (province->GetOwner().IsNull())
			continue;
		if (province->GetController().GetIndex() != tag.GetIndex())
		{
			province->SetOwnerAndController(tag, date, false, false, true);
			++held;
		}
		if (province->GetTemplate() == nullptr)
			continue;
		for (const SAdjacency& adjacency : province->GetTemplate()->GetAdjacencies())
			if (adjacency.type != ADJACENCY_IMPASSABLE && seen.insert(adjacency.province).second)
				if (CProvince* next = CProvince::FindById(adjacency.province))
					queue.push_back(next);
	}
	std::map<int, int> borders;
	for (int id : country.GetControlledProvinces())
		if (const CProvince* province = CProvince::FindById(id); province != nullptr && province->GetTemplate() != nullptr)
			for (const SAdjacency& adjacency : province->GetTemplate()->GetAdjacencies())
				if (const CProvince* next = CProvince::FindById(adjacency.province))
					if (!next->GetController().IsNull() && next->GetController().GetIndex() != tag.GetIndex())
						++borders[next->GetController().GetIndex()];
	std::vector<std::pair<int, int>> ranked;
	for (const auto& [index, count] : borders)
		ranked.emplace_back(count, index);
	std::sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) {
		return a.first != b.first ? a.first > b.first : a.second < b.second;
	});
	std::vector<CCountryTag> neighbours;
	for (const auto& [count, index] : ranked)
		neighbours.push_back(CCountryDataBase::GetInstance().GetTag(index));
	return neighbours;
}

void BM_CalcTheatresLargeArea(benchmark::State& state)
{
	RunTheatreSteps(
		state, [](CAIStrategy& strategy) { strategy.CalcTheatres(true); },
		[](CCountry& country) {
			const std::vector<CCountryTag> neighbours = GrowCountry(country, 1000);
			for (size_t i = 0; i < neighbours.size() && i < 5; ++i)
				country.GetAIStrategy().PrepareWar(neighbours[i], 100.0f);
		});
}
BENCHMARK(BM_CalcTheatresLargeArea)->Unit(benchmark::kMillisecond);

void BM_UpdateTheatres(benchmark::State& state)
{
	RunTheatreSteps(state, [](CAIStrategy& strategy) { strategy.UpdateTheatres(true); });
}
BENCHMARK(BM_UpdateTheatres)->Unit(benchmark::kMicrosecond);
}  // namespace
