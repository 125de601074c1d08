// Threat on the standard large world (10,000 provinces, 150 countries, made by
// scripts/make-map.py into a temporary folder at first use and started as the headless
// run starts it):
//   - one flood of threat from the first country's acting capital over the province
//     graph (budget 2 ms), with the heap allocations per flood (none once the first has
//     sized its working lists);
//   - the starting spread of a new game: every country spreads from its acting capital
//     (budget 0.3 s).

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
#include "lua/luainterface.h"
#include "map/map.h"
#include "silentlog.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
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

// The generated game folder, made on first use; empty with the reason when it cannot be.
struct SGeneratedGame
{
	fs::path root;
	fs::path folder;
	std::string error;

	SGeneratedGame()
	{
		const fs::path generator = fs::path(ZORV_SOURCE_DIR) / "scripts" / "make-map.py";
		if (std::system("python3 --version > /dev/null 2>&1") != 0)
		{
			error = "python3 is missing: the world cannot be generated";
			return;
		}
		std::string pattern = (fs::temp_directory_path() / "zorv-threat-bench-XXXXXX").string();
		if (!::mkdtemp(pattern.data()))
		{
			error = "no temporary folder";
			return;
		}
		root = pattern;
		const fs::path game = root / "game";
		const std::string command = "python3 '" + generator.string() + "' --provinces " + std::to_string(PROVINCES) +
		                            " --countries " + std::to_string(COUNTRIES) + " --game '" + game.string() +
		                            "' > /dev/null";
		if (std::system(command.c_str()) != 0 || !fs::exists(game / "map" / "default.map"))
		{
			error = "the world generator failed";
			return;
		}
		folder = game;
	}
	~SGeneratedGame()
	{
		std::error_code ignored;
		if (!root.empty())
			fs::remove_all(root, ignored);
	}
};

SGeneratedGame& GetGeneratedGame()
{
	static SGeneratedGame game;
	return game;
}


// The generated game started as the headless run starts it, inside its folder; the
// folder before and the databases are given back when it goes.
class CLoadedGame
{
public:
	explicit CLoadedGame(const fs::path& folder) : m_Previous(fs::current_path())
	{
		fs::current_path(folder);
		InitIdRegistry(0, MACHINE);
		DeleteCommandPrototypes();
		RegisterCommandPrototypes();
		CDefines::DestroyInstance();
		if (GetLuaState(0)->RunFile("script/autoexec.lua", CString()) != 0)
			return;
		CDefines::GetInstance()->ReadFromLua();
		LoadGameDatabases(nullptr, m_pMap, m_pWorld);
		CEventManager::GetInstance().Load();
		SetGameRandomSeed(SEED);
		SeedGameRandom();
		GetCurrentGameState()->GetAIRandom().Seed(SEED);
		m_Started = !StartNewGame(CString(), MACHINE).IsNull();
	}
	~CLoadedGame()
	{
		ReleaseGameDatabases();
		m_pWorld.reset();
		m_pMap.reset();
		DeleteCommandPrototypes();
		GetLuaState(0)->RunString("defines = nil");
		fs::current_path(m_Previous);
	}
	CLoadedGame(const CLoadedGame&) = delete;
	CLoadedGame& operator=(const CLoadedGame&) = delete;

	bool IsStarted() const { return m_Started; }
	CMapWorld& GetWorld() { return *m_pWorld; }
	const CMap& GetMap() const { return *m_pMap; }

private:
	fs::path m_Previous;
	std::unique_ptr<CMap> m_pMap;
	std::unique_ptr<CMapWorld> m_pWorld;
	bool m_Started = false;
};

// Runs the step on the started world after one warm-up step, counting allocations.
template <class TStep>
void RunThreatSteps(benchmark::State& state, TStep&& step)
{
	SGeneratedGame& generated = GetGeneratedGame();
	if (generated.folder.empty())
	{
		state.SkipWithError(generated.error.c_str());
		return;
	}
	CSilentLog silent;
	DestroyCurrentGameState();
	CLoadedGame game(generated.folder);
	if (!game.IsStarted())
	{
		state.SkipWithError("the generated world did not start");
		return;
	}
	CCurrentGameState& current = *GetCurrentGameState();
	step(current);
	uint64_t allocations = 0;
	int64_t steps = 0;
	for (auto _ : state)
	{
		const uint64_t before = GetAllocationCount();
		step(current);
		allocations += GetAllocationCount() - before;
		++steps;
	}
	state.counters["allocs/step"] = steps ? static_cast<double>(allocations) / static_cast<double>(steps) : 0.0;
	current.SetWorld(nullptr);
	DestroyCurrentGameState();
}

// The first country with an acting capital province.
CCountry* FirstCountryWithCapital(const CCurrentGameState& current)
{
	for (CCountry* country : current.GetCountries())
		if (country != nullptr && country->GetActingCapitalLocation() != nullptr)
			return country;
	return nullptr;
}

// One declaration of war's threat: a flood from the acting capital.
void BM_SpreadThreatFrom(benchmark::State& state)
{
	RunThreatSteps(state, [&state](CCurrentGameState& current) {
		CCountry* country = FirstCountryWithCapital(current);
		if (country == nullptr)
		{
			state.SkipWithError("no country has a capital");
			return;
		}
		country->SpreadThreatFrom(CFixedPoint(20), CFixedPoint(1), country->GetActingCapitalLocation());
	});
}

// The starting spread of a new game: every country spreads 10 from its acting capital.
void BM_StartingThreatSpread(benchmark::State& state)
{
	RunThreatSteps(state, [](CCurrentGameState& current) {
		for (CCountry* country : current.GetCountries())
			if (country != nullptr)
				country->SetStartingThreat(CFixedPoint(10));
		CCountry::SpreadAllStartingThreats();
	});
}
}  // namespace

BENCHMARK(BM_SpreadThreatFrom)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartingThreatSpread)->Unit(benchmark::kMillisecond)->Iterations(3);
