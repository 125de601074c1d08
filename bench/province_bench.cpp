// The provinces of the standard large world in play: scripts/make-map.py writes a game
// folder of 10,000 provinces and 150 countries (with wars and alliances, and a history
// that gives every province infrastructure and some of them bases) into a temporary
// folder at the first use; each benchmark loads it as the headless run does
// (databases, map, history to the start date, the first country as the player, owner
// areas and groups built) and measures
//   - one game hour: the weather manager and every province's hourly update, and the
//     manager's share of it alone;
//   - one game day: every province's daily update;
//   - one game month: every province's monthly update;
//   - one change of controller of a border province (taken by an enemy where one borders
//     it), with the owner-area, group and supply-source updates it brings (given back and
//     taken again in turns).
// Each prints the heap allocations per step, the random draws per step and the share of
// owned provinces inside owner areas beside the time. A world that cannot be made fails its benchmark with the reason, and so does the
// run.
//
// Route searches on the same started world, over a fixed list of random pairs (the same
// every run), each search timed on its own (counters: median and 90th percentile in
// microseconds):
//   - CPathFind for an army of the player's country between two land provinces, with
//     the heap allocations of the searches beyond the route list's own nodes (none are
//     allowed after the first search; the benchmark fails when there are);
//   - FindAreaPath between two owner areas, every area enterable.

#include "../tests/common/allocationcounter.h"
#include "commands/clockcommands.h"
#include "country/country.h"
#include "core/id.h"
#include "core/random.h"
#include "defs/defines.h"
#include "events/eventmanager.h"
#include "gamestate/currentgamestate.h"
#include "gamestate/gamestart.h"
#include "gamestate/mapworld.h"
#include "log/logstream.h"
#include "lua/luainterface.h"
#include "map/map.h"
#include "files/keywords.h"
#include "map/areasearch.h"
#include "map/ownerarea.h"
#include "map/pathfind.h"
#include "map/provincetemplate.h"
#include "units/subunit.h"
#include "technology/subunitdefinitions.h"
#include "units/unit.h"
#include "map/province.h"
#include "generatedgame.h"
#include "silentlog.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <utility>
#include <vector>
#include <filesystem>
#include <memory>
#include <string>

namespace
{
namespace fs = std::filesystem;

constexpr int PROVINCES = 10000;
constexpr int COUNTRIES = 150;
constexpr int SEED = 7;
constexpr int MACHINE = 1;


// The game's clock one hour on, as a tick moves it.
void NextHour(CCurrentGameState& state)
{
	state.SetCurrentDate(CKyvDate(state.GetCurrentDate().GetHourCount() + 1));
}

// Runs the step (one game hour, day or month of province work) after a warm-up of a few
// steps, counting allocations and random draws per step.
template <class TStep>
void RunSteps(benchmark::State& state, int warmUp, TStep&& step)
{
	CSilentLog silent;
	std::unique_ptr<CLoadedGame> started = StartGeneratedGame(state);
	if (!started)
		return;
	CLoadedGame& game = *started;
	CCurrentGameState& current = *GetCurrentGameState();
	for (int i = 0; i < warmUp; ++i)
		step(game, current);
	uint64_t allocations = 0;
	int64_t draws = 0;
	int64_t steps = 0;
	for (auto _ : state)
	{
		const uint64_t before = GetAllocationCount();
		const int64_t drawsBefore = GetGameRandomCount();
		step(game, current);
		allocations += GetAllocationCount() - before;
		draws += GetGameRandomCount() - drawsBefore;
		++steps;
	}
	state.counters["provinces"] = static_cast<double>(game.GetMap().GetProvinceCount() - 1);
	// The share of owned provinces inside an owner area (the rest run the capture check of
	// cut-off provinces every hour).
	int owned = 0;
	int inAreas = 0;
	for (int id = 1; id < current.GetProvinceSlotCount(); ++id)
		if (const CProvince* province = current.GetProvince(id); province && !province->GetOwner().IsNull())
		{
			++owned;
			inAreas += province->GetOwnerArea() && province->GetOwnerArea()->IsValid() ? 1 : 0;
		}
	state.counters["in_areas"] = owned ? static_cast<double>(inAreas) / owned : 0.0;
	state.counters["allocs/step"] = steps ? static_cast<double>(allocations) / static_cast<double>(steps) : 0.0;
	state.counters["draws/step"] = steps ? static_cast<double>(draws) / static_cast<double>(steps) : 0.0;
	current.SetWorld(nullptr);
	DestroyCurrentGameState();
}

// One game hour: the weather fronts and zones, then every province's hourly update in id
// order, the hour and month of the clock moved on as a tick moves them.
void BM_ProvincesHourly(benchmark::State& state)
{
	RunSteps(state, 48, [](CLoadedGame& game, CCurrentGameState& current) {
		NextHour(current);
		game.GetWorld().WeatherHourlyUpdate();
		CProvince::SetCurrentTime(current.GetCurrentDate().GetHourOfDay(), current.GetCurrentDate().GetMonthOfYear());
		game.GetWorld().ProvincesHourlyUpdate();
	});
}

// The weather manager's part of that hour alone, timed by hand: the high-pressure zones
// raise the pressure around them, the low-pressure zones start fronts and every front
// moves; the provinces' hour (their own weather steps, the rest of BM_ProvincesHourly)
// runs after it untimed, so that the weather goes on as in a game. The timed part is a
// few microseconds and the untimed one a fifth of a millisecond: the hours are counted, not
// left to the timer's choice.
void BM_WeatherManagerHourly(benchmark::State& state)
{
	const auto hour = [](CLoadedGame& game, CCurrentGameState& current) {
		NextHour(current);
		const auto start = std::chrono::steady_clock::now();
		game.GetWorld().WeatherHourlyUpdate();
		const auto end = std::chrono::steady_clock::now();
		CProvince::SetCurrentTime(current.GetCurrentDate().GetHourOfDay(), current.GetCurrentDate().GetMonthOfYear());
		game.GetWorld().ProvincesHourlyUpdate();
		return std::chrono::duration<double>(end - start).count();
	};
	constexpr int WARM_UP = 48;
	int hours = 0;
	RunSteps(state, WARM_UP, [&](CLoadedGame& game, CCurrentGameState& current) {
		const double seconds = hour(game, current);
		// The warm-up's hours run before the timed loop and are not counted.
		if (++hours > WARM_UP)
			state.SetIterationTime(seconds);
		state.counters["fronts"] = static_cast<double>(current.GetWeatherManager().GetFronts().size());
	});
}

// One game day: every province's daily update in id order.
void BM_ProvincesDaily(benchmark::State& state)
{
	RunSteps(state, 2, [](CLoadedGame& game, CCurrentGameState& current) {
		for (int hour = 0; hour < 24; ++hour)
			NextHour(current);
		const int provinces = game.GetWorld().GetProvinceSlotCount();
		for (int province = 0; province < provinces; ++province)
			game.GetWorld().ProvinceDailyUpdate(province);
	});
}

// One game month: every province's monthly update in id order.
void BM_ProvincesMonthly(benchmark::State& state)
{
	RunSteps(state, 1, [](CLoadedGame& game, CCurrentGameState&) {
		const int provinces = game.GetWorld().GetProvinceSlotCount();
		for (int province = 1; province < provinces; ++province)
			game.GetWorld().ProvinceMonthlyUpdate(province);
	});
}

// A land province whose neighbour on land is held by another country: the first one in
// id order whose neighbour is an enemy (a capture, with its losses), else the first one
// of all. Answers 0 when the world has none.
int FindBorderProvince(const CCurrentGameState& state, CCountryTag& neighbour)
{
	for (const bool enemiesOnly : {true, false})
		for (int id = 1; id < state.GetProvinceSlotCount(); ++id)
		{
			const CProvince* province = state.GetProvince(id);
			if (!province || province->GetController().IsNull() || !province->IsBorderProvince())
				continue;
			for (int other : state.GetWorld()->GetAdjacencies(id))
			{
				const CProvince* next = state.GetProvince(other);
				if (!next || !next->GetTemplate() || !next->GetTemplate()->IsLand() || next->GetController().IsNull() ||
				    next->GetController().GetIndex() == province->GetController().GetIndex())
					continue;
				const CCountry* taker = next->GetController().GetCountry();
				if (enemiesOnly && !(taker && taker->IsEnemy(province->GetController())))
					continue;
				neighbour = next->GetController();
				return id;
			}
		}
	return 0;
}

// One change of controller: a border province passes to its neighbour (an enemy where the
// world has a war on a border) and back in turns, each change with the owner areas, the
// groups and the supply source brought up to date.
void BM_ControllerChange(benchmark::State& state)
{
	int province = 0;
	CCountryTag owner;
	CCountryTag neighbour;
	RunSteps(state, 4, [&](CLoadedGame&, CCurrentGameState& current) {
		if (province == 0)
		{
			province = FindBorderProvince(current, neighbour);
			if (province == 0)
				return;
			owner = current.GetProvince(province)->GetController();
		}
		CProvince& target = *current.GetProvince(province);
		const CCountryTag next = target.GetController() == owner ? neighbour : owner;
		target.SetController(next, current.GetCurrentDate(), true, true, false);
	});
	state.counters["province"] = province;
	if (province == 0)
		state.SkipWithError("the generated world has no border between two countries");
}

// Route searches -----------------------------------------------------------------------------

constexpr int ROUTE_PAIRS = 2000;

// An army that may stand on every land province.
class CBenchArmy : public CUnit
{
public:
	explicit CBenchArmy(const CCountryTag& owner) : CUnit(GetKeywordId("division"))
	{
		SetOwner(owner);
		// One brigade of strength 100, also in the working list the path finders weigh.
		static CSubUnitDefinition type(CString("bench_brigade"), 9000);
		type.SetKind(CSubUnitDefinition::KIND_LAND);
		type.SetMaxStrength(CFixedPoint(100));
		CSubUnit* brigade = CSubUnit::CreateFor(type).release();
		brigade->SetDefinition(type);
		brigade->SetStrength(CFixedPoint(100));
		AddSubUnit(brigade);
		GetWorkingSubUnits().AddTail(brigade);
	}
	bool IsProvinceAccessible(const CProvince& province) const override
	{
		return province.GetTemplate() && province.GetTemplate()->IsLand();
	}
};

// Pairs of indexes below count, the same on every run.
std::vector<std::pair<size_t, size_t>> MakePairs(size_t count)
{
	std::vector<std::pair<size_t, size_t>> pairs;
	uint32_t seed = 12345;
	const auto next = [&seed]() {
		seed = seed * 1664525u + 1013904223u;
		return seed >> 8;
	};
	for (int i = 0; count > 0 && i < ROUTE_PAIRS; ++i)
	{
		const size_t a = next() % count;
		const size_t b = next() % count;
		pairs.emplace_back(a, b);
	}
	return pairs;
}

// Runs search(pair) over every pair in each iteration, timing each search on its own.
// search answers the allocations it made beyond its result.
template <class TSearch>
void RunRouteSearches(benchmark::State& state, const std::vector<std::pair<size_t, size_t>>& pairs, TSearch&& search)
{
	std::vector<double> micros;
	micros.reserve(pairs.size());
	uint64_t allocations = 0;
	for (auto _ : state)
	{
		micros.clear();
		for (const auto& pair : pairs)
		{
			const auto begin = std::chrono::steady_clock::now();
			allocations += search(pair);
			const auto end = std::chrono::steady_clock::now();
			micros.push_back(std::chrono::duration<double, std::micro>(end - begin).count());
		}
	}
	if (micros.empty())
		return;
	std::sort(micros.begin(), micros.end());
	state.counters["median_us"] = micros[micros.size() / 2];
	state.counters["p90_us"] = micros[micros.size() * 9 / 10];
	state.counters["allocs/search"] =
		static_cast<double>(allocations) / static_cast<double>(pairs.size() * static_cast<size_t>(state.iterations()));
}

// Starts the generated game for a route benchmark; false (the benchmark failed) when it
// cannot be.
bool StartRouteWorld(benchmark::State& state, std::unique_ptr<CLoadedGame>& game)
{
	game = StartGeneratedGame(state);
	return game != nullptr;
}

void EndRouteWorld(std::unique_ptr<CLoadedGame>& game)
{
	GetCurrentGameState()->SetWorld(nullptr);
	DestroyCurrentGameState();
	game.reset();
}

// CPathFind for an army between random land provinces.
void BM_PathFindLandPairs(benchmark::State& state)
{
	CSilentLog silent;
	std::unique_ptr<CLoadedGame> game;
	if (!StartRouteWorld(state, game))
		return;
	const CMap& map = game->GetMap();
	std::vector<CProvince*> land;
	for (int id = 1; id < map.GetProvinceCount(); ++id)
		if (map.GetTemplate(id)->IsLand() && map.GetProvince(id))
			land.push_back(map.GetProvince(id));
	const std::vector<std::pair<size_t, size_t>> pairs = MakePairs(land.size());
	CBenchArmy army(GetCurrentGameState()->GetPlayerTag());
	CPathFind finder;
	CList<int> path;
	int found = 0;
	int searches = 0;
	if (!pairs.empty())
	{
		// The first search sizes the scratch arrays.
		finder.FindPath(&army, land[pairs[0].first], land[pairs[0].second], path);
		path.RemoveAll();
	}
	RunRouteSearches(state, pairs, [&](const std::pair<size_t, size_t>& pair) -> uint64_t {
		const uint64_t before = GetThreadAllocationCount();
		const bool ok = finder.FindPath(&army, land[pair.first], land[pair.second], path);
		// The route list may make a node per province of the route (none once the list
		// nodes freed before are reused).
		const uint64_t listNodes = ok ? static_cast<uint64_t>(path.GetSize()) : 0;
		const uint64_t made = GetThreadAllocationCount() - before;
		const uint64_t extra = made > listNodes ? made - listNodes : 0;
		found += ok ? 1 : 0;
		++searches;
		path.RemoveAll();
		return extra;
	});
	state.counters["found_share"] = searches ? static_cast<double>(found) / searches : 0.0;
	state.counters["provinces"] = static_cast<double>(map.GetProvinceCount() - 1);
	if (state.counters["allocs/search"] != 0.0)
		state.SkipWithError("a route search allocated after the first one");
	EndRouteWorld(game);
}

// FindAreaPath between random owner areas, every area costing 1.
void BM_FindAreaPath(benchmark::State& state)
{
	CSilentLog silent;
	std::unique_ptr<CLoadedGame> game;
	if (!StartRouteWorld(state, game))
		return;
	// The areas the game start built: the world's history gives every owned province its
	// infrastructure.
	std::vector<COwnerArea*> areas;
	const CCountryDataBase& countries = CCountryDataBase::GetInstance();
	for (int index = 0; index < countries.GetCount(); ++index)
		if (CCountry* country = countries.GetCountry(index))
			for (COwnerArea* area : country->GetOwnerAreas())
				areas.push_back(area);
	const std::vector<std::pair<size_t, size_t>> pairs = MakePairs(areas.size());
	const CAreaCostCallback callback;   // every area enterable: the searches run their full length
	CList<COwnerArea*> path;
	int found = 0;
	int searches = 0;
	RunRouteSearches(state, pairs, [&](const std::pair<size_t, size_t>& pair) -> uint64_t {
		const uint64_t before = GetThreadAllocationCount();
		const bool ok = FindAreaPath(areas[pair.first], areas[pair.second], callback, path);
		const uint64_t made = GetThreadAllocationCount() - before;
		found += ok ? 1 : 0;
		++searches;
		path.RemoveAll();
		return made;
	});
	state.counters["found_share"] = searches ? static_cast<double>(found) / searches : 0.0;
	state.counters["areas"] = static_cast<double>(areas.size());
	if (areas.empty())
		state.SkipWithError("the generated world has no owner area");
	EndRouteWorld(game);
}
}  // namespace

BENCHMARK(BM_ProvincesHourly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WeatherManagerHourly)->UseManualTime()->Iterations(2000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ProvincesDaily)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProvincesMonthly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ControllerChange)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PathFindLandPairs)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_FindAreaPath)->Unit(benchmark::kMillisecond)->Iterations(3);
