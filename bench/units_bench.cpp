// Military units on the standard large world (10,000 provinces, 150 countries, generated
// once per run), with 40 divisions of 3 brigades per country (6,000 units) standing in the
// countries' own provinces and a tenth of them on the move:
//   - one game hour of every unit's hourly step, with a path search for every moving unit
//     that has arrived (budget 0.6 ms);
//   - one game day of every unit's daily step: supplies, fuel, attrition, experience
//     (budget 12 ms);
//   - writing that world's save (budget 1 s) and loading it again (budget 2 s);
//   - loading the definition databases of data/ (the time is printed; no budget).
// The heap allocations per step are printed beside the time.

#include "../tests/common/allocationcounter.h"
#include "core/id.h"
#include "country/country.h"
#include "defs/defines.h"
#include "defs/directorysettings.h"
#include "files/blob.h"
#include "files/memoryfile.h"
#include "files/writer.h"
#include "gamestate/currentgamestate.h"
#include "gamestate/gamestart.h"
#include "gamestate/mapworld.h"
#include "generatedgame.h"
#include "lua/luainterface.h"
#include "map/map.h"
#include "map/pathfind.h"
#include "map/province.h"
#include "map/provincetemplate.h"
#include "silentlog.h"
#include "technology/subunitdefinitions.h"
#include "units/subunit.h"
#include "units/unit.h"

#include "generatedunits.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

namespace
{
namespace fs = std::filesystem;

constexpr int UNITS_PER_COUNTRY = 40;
constexpr int SUB_UNITS_PER_UNIT = 3;
// Every tenth unit moves.
constexpr int MOVING_SHARE = 10;
// A moving unit walks between the province it started in and the one this many places
// further down its country's list of provinces.
constexpr int TARGET_OFFSET = 7;

// A land province the country controls, for the n-th unit; null when it controls none.
CProvince* LandProvinceOf(CCountry& country, int n)
{
	std::vector<int> land;
	for (int id : country.GetControlledProvinces())
		if (const CProvince* province = CProvince::FindById(id);
		    province != nullptr && province->GetTemplate() != nullptr && province->GetTemplate()->IsLand())
			land.push_back(id);
	if (land.empty())
		return nullptr;
	return CProvince::FindById(land[static_cast<size_t>(n) % land.size()]);
}

// The army of the large world: the units of every country, and for the moving ones the two
// provinces they walk between.
struct SMovingUnit
{
	CUnit* m_pUnit = nullptr;
	CProvince* m_pEnds[2] = {nullptr, nullptr};
	int m_Leg = 0;
};

struct SArmies
{
	std::vector<CCountry*> m_Countries;
	std::vector<SMovingUnit> m_Moving;
	int m_Units = 0;
	int m_Searches = 0;
};

// Gives every country its divisions; false when the brigade type is missing.
bool RaiseArmies(SArmies& armies)
{
	const CSubUnitDefinition* brigade = FindBrigadeType();
	if (brigade == nullptr)
		return false;
	for (CCountry* country : GetCurrentGameState()->GetCountries())
	{
		if (country == nullptr || country->GetControlledProvinces().IsEmpty() || country->GetTag().IsRebel())
			continue;
		armies.m_Countries.push_back(country);
		for (int n = 0; n < UNITS_PER_COUNTRY; ++n)
		{
			CProvince* home = LandProvinceOf(*country, n);
			if (home == nullptr)
				break;
			auto* unit = new CArmy();
			unit->AssignNewId();
			country->AddUnit(unit);
			for (int at = 0; at < SUB_UNITS_PER_UNIT; ++at)
			{
				std::unique_ptr<CSubUnit> subUnit = CSubUnit::CreateFor(*brigade);
				subUnit->SetDefinition(*brigade);
				subUnit->AssignNewId();
				unit->AddSubUnit(subUnit.release());
			}
			unit->SetLocation(home);
			++armies.m_Units;
			if (n % MOVING_SHARE == 0)
			{
				SMovingUnit moving;
				moving.m_pUnit = unit;
				moving.m_pEnds[0] = home;
				moving.m_pEnds[1] = LandProvinceOf(*country, n + TARGET_OFFSET);
				armies.m_Moving.push_back(moving);
			}
		}
	}
	return armies.m_Units > 0;
}

// A moving unit that stands still gets its next leg, searched as the move command does.
// The time spent in the searches themselves is added to searchSeconds.
void GiveNewMoves(SArmies& armies, double& searchSeconds)
{
	CPathFind finder;
	CList<int> path;
	for (SMovingUnit& moving : armies.m_Moving)
	{
		CUnit& unit = *moving.m_pUnit;
		if (!unit.GetPath().IsEmpty() || unit.GetLocationProvince() == nullptr)
			continue;
		moving.m_Leg = 1 - moving.m_Leg;
		CProvince* goal = moving.m_pEnds[moving.m_Leg];
		if (goal == nullptr || goal == unit.GetLocationProvince())
			continue;
		path.RemoveAll();
		++armies.m_Searches;
		const auto start = std::chrono::steady_clock::now();
		const bool found = finder.FindPath(&unit, unit.GetLocationProvince(), goal, path);
		searchSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
		if (found)
			unit.AddMovement(path, true);
	}
}

// Every unit of every country, in each country's list order.
template <class TStep>
void ForEveryUnit(SArmies& armies, TStep step)
{
	for (CCountry* country : armies.m_Countries)
	{
		CList<CUnit*>& units = country->GetUnits();
		units.Lock();
		for (CUnit* unit : units)
			if (unit != nullptr)
				step(*unit);
		units.UnlockAndPurge();
	}
}

// Starts the large world with its armies, or skips the benchmark with the reason.
std::unique_ptr<CLoadedGame> StartArmies(benchmark::State& state, SArmies& armies)
{
	std::unique_ptr<CLoadedGame> game = StartGeneratedGame(state);
	if (game && !RaiseArmies(armies))
	{
		state.SkipWithError("no \"infantry_brigade\" type to raise divisions of");
		game.reset();
	}
	return game;
}

void Finish()
{
	GetCurrentGameState()->SetWorld(nullptr);
	DestroyCurrentGameState();
}

void BM_UnitsHourly(benchmark::State& state)
{
	CSilentLog silent;
	{
		SArmies armies;
		std::unique_ptr<CLoadedGame> game = StartArmies(state, armies);
		if (!game)
			return;
		// The share of the hour spent in the path searches alone (not in giving the new
		// paths to the units, nor in the units' steps).
		double searchSeconds = 0.0;
		// The countries' own walks, which pass sleeping units by.
		auto hour = [&]() {
			GiveNewMoves(armies, searchSeconds);
			for (CCountry* country : armies.m_Countries)
				country->RunUnitsHourly();
		};
		// Warm-up: a day, so that every list has its size and the first searches are done.
		for (int warmUp = 0; warmUp < 24; ++warmUp)
			hour();
		const int searchesBefore = armies.m_Searches;
		searchSeconds = 0.0;
		uint64_t allocations = 0;
		int64_t hours = 0;
		for (auto _ : state)
		{
			const uint64_t before = GetAllocationCount();
			hour();
			allocations += GetAllocationCount() - before;
			++hours;
		}
		// Units whose next hour is the quiet one (idle, full and unchanged), and those
		// of them that the walks pass by.
		int quiet = 0;
		int asleep = 0;
		ForEveryUnit(armies, [&](CUnit& unit) {
			quiet += unit.IsQuietHour() ? 1 : 0;
			asleep += unit.IsAsleep() ? 1 : 0;
		});
		state.counters["units"] = armies.m_Units;
		state.counters["quiet"] = quiet;
		state.counters["asleep"] = asleep;
		state.counters["moving"] = static_cast<double>(armies.m_Moving.size());
		state.counters["searches/h"] = hours ? static_cast<double>(armies.m_Searches - searchesBefore) / static_cast<double>(hours) : 0.0;
		state.counters["allocs/h"] = hours ? static_cast<double>(allocations) / static_cast<double>(hours) : 0.0;
		state.counters["search ms/h"] = hours ? searchSeconds * 1000.0 / static_cast<double>(hours) : 0.0;
	}
	Finish();
}

void BM_UnitsDaily(benchmark::State& state)
{
	CSilentLog silent;
	{
		SArmies armies;
		std::unique_ptr<CLoadedGame> game = StartArmies(state, armies);
		if (!game)
			return;
		auto day = [&]() { ForEveryUnit(armies, [](CUnit& unit) { unit.DailyUpdate(); }); };
		day();
		uint64_t allocations = 0;
		int64_t days = 0;
		for (auto _ : state)
		{
			const uint64_t before = GetAllocationCount();
			day();
			allocations += GetAllocationCount() - before;
			++days;
		}
		state.counters["units"] = armies.m_Units;
		state.counters["allocs/day"] = days ? static_cast<double>(allocations) / static_cast<double>(days) : 0.0;
	}
	Finish();
}

// The whole game state as a text save, as the game writes it.
void WriteSave(CBlob& bytes)
{
	CWriter writer(new CMemoryFile(&bytes, true, CFile::MODE_TEXT), true);
	writer.WriteTopLevel(*GetCurrentGameState());
	writer.GetFile()->Flush();
}

void BM_UnitsWriteSave(benchmark::State& state)
{
	CSilentLog silent;
	{
		SArmies armies;
		std::unique_ptr<CLoadedGame> game = StartArmies(state, armies);
		if (!game)
			return;
		size_t size = 0;
		for (auto _ : state)
		{
			CBlob bytes;
			WriteSave(bytes);
			size = bytes.GetSize();
			benchmark::DoNotOptimize(size);
		}
		state.counters["units"] = armies.m_Units;
		state.counters["MB"] = static_cast<double>(size) / 1.0e6;
	}
	Finish();
}

void BM_UnitsLoadSave(benchmark::State& state)
{
	CSilentLog silent;
	{
		SArmies armies;
		std::unique_ptr<CLoadedGame> game = StartArmies(state, armies);
		if (!game)
			return;
		CBlob bytes;
		WriteSave(bytes);
		const fs::path path = GetGeneratedGame().root / "units-bench.sav";
		{
			std::ofstream file(path, std::ios::binary);
			file.write(reinterpret_cast<const char*>(bytes.GetData()), static_cast<std::streamsize>(bytes.GetSize()));
		}
		bool loaded = true;
		for (auto _ : state)
			loaded = LoadSavedGame(CString(path.string().c_str())) && loaded;
		if (!loaded)
			state.SkipWithError("the save did not load");
		int units = 0;
		for (CCountry* country : GetCurrentGameState()->GetCountries())
			if (country != nullptr)
				units += country->GetUnits().GetSize();
		state.counters["units"] = units;
		state.counters["MB"] = static_cast<double>(bytes.GetSize()) / 1.0e6;
		std::error_code ignored;
		fs::remove(path, ignored);
	}
	Finish();
}

// The definition databases of data/, loaded as the start-up loads them, in a copy of the
// folder (loading writes caches beside the map files).
void BM_LoadDatabasesData(benchmark::State& state)
{
	CSilentLog silent;
	SGeneratedGame& generated = GetGeneratedGame();
	if (generated.root.empty())
	{
		state.SkipWithError(generated.error.c_str());
		return;
	}
	const fs::path copy = generated.CopyOfSampleData("data-copy");
	if (copy.empty())
	{
		state.SkipWithError("data/ cannot be copied");
		return;
	}
	const fs::path previous = fs::current_path();
	fs::current_path(copy);
	DestroyCurrentGameState();
	InitIdRegistry(0, GENERATED_MACHINE);
	CDefines::DestroyInstance();
	if (GetLuaState(0)->RunFile("script/autoexec.lua", CString()) != 0)
		state.SkipWithError("script/autoexec.lua of data/ failed");
	else
	{
		CDefines::GetInstance()->ReadFromLua();
		for (auto _ : state)
		{
			std::unique_ptr<CMap> map;
			std::unique_ptr<CMapWorld> world;
			LoadGameDatabases(nullptr, map, world);
			state.PauseTiming();
			ReleaseGameDatabases();
			world.reset();
			map.reset();
			state.ResumeTiming();
		}
	}
	GetLuaState(0)->RunString("defines = nil");
	fs::current_path(previous);
	DestroyCurrentGameState();
}
}  // namespace

BENCHMARK(BM_UnitsHourly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UnitsDaily)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UnitsWriteSave)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_UnitsLoadSave)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_LoadDatabasesData)->Unit(benchmark::kMillisecond)->Iterations(3);
