#pragma once
// The standard large world of the benchmarks: scripts/make-map.py makes a 10,000-province,
// 150-country game folder in a temporary folder the first time a benchmark asks for it
// (one folder for the whole run, removed at exit), and CLoadedGame starts it as the
// headless run starts a game.

#include "commands/clockcommands.h"
#include "core/id.h"
#include "core/random.h"
#include "defs/defines.h"
#include "events/eventmanager.h"
#include "gamestate/currentgamestate.h"
#include "gamestate/gamestart.h"
#include "gamestate/mapworld.h"
#include "lua/luainterface.h"
#include "map/map.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdlib.h>
#include <string>

constexpr int GENERATED_PROVINCES = 10000;
constexpr int GENERATED_COUNTRIES = 150;
constexpr int GENERATED_SEED = 7;
constexpr int GENERATED_MACHINE = 1;

// The generated game folder; empty with the reason when it cannot be made.
struct SGeneratedGame
{
	std::filesystem::path root;
	std::filesystem::path folder;
	std::string error;

	SGeneratedGame()
	{
		const std::filesystem::path generator = std::filesystem::path(ZORV_SOURCE_DIR) / "scripts" / "make-map.py";
		if (std::system("python3 --version > /dev/null 2>&1") != 0)
		{
			error = "python3 is missing: the world cannot be generated";
			return;
		}
		std::string pattern = (std::filesystem::temp_directory_path() / "zorv-bench-XXXXXX").string();
		if (!::mkdtemp(pattern.data()))
		{
			error = "no temporary folder";
			return;
		}
		root = pattern;
		const std::filesystem::path game = root / "game";
		const std::string command = "python3 '" + generator.string() + "' --provinces " + std::to_string(GENERATED_PROVINCES) +
		                            " --countries " + std::to_string(GENERATED_COUNTRIES) + " --game '" + game.string() +
		                            "' > /dev/null";
		if (std::system(command.c_str()) != 0 || !std::filesystem::exists(game / "map" / "default.map"))
		{
			error = "the world generator failed";
			return;
		}
		folder = game;
	}
	// A copy of data/ in the run's folder under the name (loading writes caches beside the
	// map files, so the benchmarks load copies); empty when it cannot be made.
	std::filesystem::path CopyOfSampleData(const char* name) const
	{
		const std::filesystem::path copy = root / name;
		std::error_code error;
		std::filesystem::copy(std::filesystem::path(ZORV_SOURCE_DIR) / "data", copy,
		                      std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing,
		                      error);
		return error ? std::filesystem::path() : copy;
	}
	~SGeneratedGame()
	{
		std::error_code ignored;
		if (!root.empty())
			std::filesystem::remove_all(root, ignored);
	}
};

inline SGeneratedGame& GetGeneratedGame()
{
	static SGeneratedGame game;
	return game;
}

// The generated game started as the headless run starts it, inside its folder; the
// folder before and the databases are given back when it goes. Without start, only the
// databases and the history are loaded, and no game starts from them.
class CLoadedGame
{
public:
	explicit CLoadedGame(const std::filesystem::path& folder, bool start = true)
		: m_Previous(std::filesystem::current_path())
	{
		std::filesystem::current_path(folder);
		InitIdRegistry(0, GENERATED_MACHINE);
		DeleteCommandPrototypes();
		RegisterCommandPrototypes();
		CDefines::DestroyInstance();
		if (GetLuaState(0)->RunFile("script/autoexec.lua", CString()) != 0)
			return;
		CDefines::GetInstance()->ReadFromLua();
		LoadGameDatabases(nullptr, m_pMap, m_pWorld);
		CEventManager::GetInstance().Load();
		SetGameRandomSeed(GENERATED_SEED);
		SeedGameRandom();
		GetCurrentGameState()->GetAIRandom().Seed(GENERATED_SEED);
		m_Started = !start || !StartNewGame(CString(), GENERATED_MACHINE).IsNull();
	}
	~CLoadedGame()
	{
		ReleaseGameDatabases();
		m_pWorld.reset();
		m_pMap.reset();
		DeleteCommandPrototypes();
		GetLuaState(0)->RunString("defines = nil");
		std::filesystem::current_path(m_Previous);
	}
	CLoadedGame(const CLoadedGame&) = delete;
	CLoadedGame& operator=(const CLoadedGame&) = delete;

	bool IsStarted() const { return m_Started; }
	CMapWorld& GetWorld() { return *m_pWorld; }
	const CMap& GetMap() const { return *m_pMap; }

private:
	std::filesystem::path m_Previous;
	std::unique_ptr<CMap> m_pMap;
	std::unique_ptr<CMapWorld> m_pWorld;
	bool m_Started = false;
};

// The generated world started for a benchmark (without start: its databases and history
// only), after the game state before it is given back; null, with the benchmark marked
// skipped and the reason, when it cannot start.
inline std::unique_ptr<CLoadedGame> StartGeneratedGame(benchmark::State& state, bool start = true)
{
	SGeneratedGame& world = GetGeneratedGame();
	if (world.folder.empty())
	{
		state.SkipWithError(world.error.c_str());
		return nullptr;
	}
	DestroyCurrentGameState();
	auto game = std::make_unique<CLoadedGame>(world.folder, start);
	if (!game->IsStarted())
	{
		state.SkipWithError(start ? "the generated world did not start" : "the generated world did not load");
		return nullptr;
	}
	return game;
}
