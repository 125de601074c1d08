// The countries' daily economy on the standard large world: scripts/make-map.py writes a
// game folder of 10,000 provinces and 150 countries into a temporary folder at the first
// use; the benchmark loads it as the headless run does and measures one game day of every
// country's daily economy steps (IC, the day's resources, a subject's surplus, refining,
// convoy ships and manpower), with the day's trade and usage pools emptied first as the
// game state's daily update empties them. The budget is 5 ms a day for all countries;
// the heap allocations per day are printed beside the time.

#include "../tests/common/allocationcounter.h"
#include "commands/clockcommands.h"
#include "core/id.h"
#include "core/random.h"
#include "country/country.h"
#include "defs/defines.h"
#include "events/eventmanager.h"
#include "gamestate/currentgamestate.h"
#include "gamestate/gamestart.h"
#include "gamestate/mapworld.h"
#include "lua/luainterface.h"
#include "map/map.h"
#include "silentlog.h"

#include <benchmark/benchmark.h>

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
struct SEconomyWorld
{
	fs::path root;
	fs::path folder;
	std::string error;

	SEconomyWorld()
	{
		const fs::path generator = fs::path(ZORV_SOURCE_DIR) / "scripts" / "make-map.py";
		if (std::system("python3 --version > /dev/null 2>&1") != 0)
		{
			error = "python3 is missing: the world cannot be generated";
			return;
		}
		std::string pattern = (fs::temp_directory_path() / "zorv-economy-bench-XXXXXX").string();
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
	~SEconomyWorld()
	{
		std::error_code ignored;
		if (!root.empty())
			fs::remove_all(root, ignored);
	}
};

SEconomyWorld& GetEconomyWorld()
{
	static SEconomyWorld world;
	return world;
}

// The generated game started as the headless run starts it, inside its folder.
class CEconomyGame
{
public:
	explicit CEconomyGame(const fs::path& folder) : m_Previous(fs::current_path())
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
	~CEconomyGame()
	{
		ReleaseGameDatabases();
		m_pWorld.reset();
		m_pMap.reset();
		DeleteCommandPrototypes();
		GetLuaState(0)->RunString("defines = nil");
		fs::current_path(m_Previous);
	}
	CEconomyGame(const CEconomyGame&) = delete;
	CEconomyGame& operator=(const CEconomyGame&) = delete;

	bool IsStarted() const { return m_Started; }
	CMapWorld& GetWorld() { return *m_pWorld; }

private:
	fs::path m_Previous;
	std::unique_ptr<CMap> m_pMap;
	std::unique_ptr<CMapWorld> m_pWorld;
	bool m_Started = false;
};

// One game day of every country's economy, through the world's country hooks in index
// order, as the game state's daily update runs them.
void BM_CountryEconomyDaily(benchmark::State& state)
{
	SEconomyWorld& world = GetEconomyWorld();
	if (world.folder.empty())
	{
		state.SkipWithError(world.error.c_str());
		return;
	}
	CSilentLog silent;
	DestroyCurrentGameState();
	{
		CEconomyGame game(world.folder);
		if (!game.IsStarted())
		{
			state.SkipWithError("the generated world did not start");
			return;
		}
		CMapWorld& hooks = game.GetWorld();
		const int countries = hooks.GetCountrySlotCount();
		auto day = [&]() {
			for (int country = 0; country < countries; ++country)
			{
				hooks.ClearDailyPools(country);
				hooks.ClearDistributionPools(country);
			}
			for (int country = 0; country < countries; ++country)
				hooks.CountryDailyUpdate(country);
		};
		for (int warmUp = 0; warmUp < 3; ++warmUp)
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
		state.counters["countries"] = static_cast<double>(countries - 1);
		state.counters["allocs/day"] = days ? static_cast<double>(allocations) / static_cast<double>(days) : 0.0;
		GetCurrentGameState()->SetWorld(nullptr);
	}
	DestroyCurrentGameState();
}
}  // namespace

BENCHMARK(BM_CountryEconomyDaily)->Unit(benchmark::kMillisecond);
