#pragma once
// What the benchmarks of the playing screen's windows on the generated world share: the
// sample data's pictures and interface files in the world's folder, the country that owns
// the most provinces, a player's production queue filled with building constructions, and
// the screen itself entered on the null back end with its game (SScreen).

#include "benchgraphics.h"
#include "generatedgame.h"
#include "silentlog.h"

#include "../tests/game/terrain/terraintesthelpers.h"

#include "commands/productioncommands.h"
#include "country/construction.h"
#include "country/country.h"
#include "country/countrytag.h"
#include "gamestate/currentgamestate.h"
#include "gamestate/mapcamera.h"
#include "gui/kyvgui.h"
#include "ingame/ingameidler.h"
#include "map/building.h"
#include "map/province.h"
#include "markers/graphicalmap.h"
#include "panels/topbar.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <system_error>
#include <vector>

// The sample data's pictures and interface files in the world's folder (the working folder),
// so that the screen's windows are the ones of data/.
inline void ProvideSampleInterfaceFiles()
{
	const std::filesystem::path data = std::filesystem::path(ZORV_SOURCE_DIR) / "data";
	std::error_code ignored;
	for (const char* folder : {"gfx", "map/terrain", "interface"})
		std::filesystem::copy(data / folder, std::filesystem::path(folder),
		                      std::filesystem::copy_options::recursive | std::filesystem::copy_options::skip_existing,
		                      ignored);
}

// The tag of the country that owns the most provinces.
inline CString LargestCountryTag()
{
	CString best;
	int most = -1;
	const CCountryDataBase& countries = CCountryDataBase::GetInstance();
	for (int index = 1; index < countries.GetCount(); ++index)
	{
		const CCountry* country = countries.GetCountry(index);
		if (country != nullptr && country->GetNumberOfOwnedProvinces() > most)
		{
			most = country->GetNumberOfOwnedProvinces();
			best = CString(country->GetTag().GetTag());
		}
	}
	return best;
}

// Fills the country's queue with `wanted` building constructions, one level each, spread
// over its land and the building types it may have, then with buildings that wait for their
// place; answers how many were queued.
inline int QueueConstructions(CCountry& country, const std::vector<CProvince*>& land, int wanted)
{
	const CBuildingDataBase& database = CBuildingDataBase::GetInstance();
	int queued = 0;
	for (int round = 0; queued < wanted && round < 50; ++round)
		for (int index = 1; index < database.GetCount() && queued < wanted; ++index)
			for (CProvince* province : land)
			{
				if (queued >= wanted)
					break;
				CConstructBuildingCommand command(country.GetTag(), database.GetBuildingAt(index),
				                                  province->GetProvinceID(), 1);
				if (!command.IsValid())
					continue;
				const int before = country.GetConstructionsConst().GetSize();
				command.Execute();
				if (country.GetConstructionsConst().GetSize() > before)
					++queued;
			}
	// The rest: buildings that wait for their place (one queue entry each).
	for (int index = 1; index < database.GetCount() && queued < wanted; ++index)
		if (const CBuilding* building = database.GetBuildingAt(index);
		    CBuildingConstruction::MayBuildWithoutProvince(*building))
			while (queued < wanted && country.ConstructBuilding(CID(), *building, 0, 1))
				++queued;
	return queued;
}

inline void ReadPlayingScreenInterface(CGraphics& graphics, CKyvGui& gui)
{
	for (const char* file : {"interface/ingame.gfx", "interface/messages.gfx", "interface/topbar.gfx"})
		if (std::filesystem::exists(file))
			graphics.ReadDefinitionFile(file);
	ReadGuiFolder(gui, "interface");
}

// The screen of the generated world as its largest country, entered and paused, on the null
// back end, a frame of 0.05 s; with the map and its camera at height 300 where asked. The
// game is loaded anew and the log is silent while the screen lives. Start answers false, the
// benchmark skipped with the reason, when the world would not load, the game would not
// start or the screen has no top bar.
struct SScreen
{
	std::unique_ptr<CLoadedGame> game;
	std::optional<CSilentLog> silent;
	TerrainTest::CNullGraphics graphics;
	std::unique_ptr<CKyvGui> gui;
	std::unique_ptr<CGraphicalMap> map;
	std::unique_ptr<CMapCamera> camera;
	std::unique_ptr<CInGameIdler> screen;

	bool Start(benchmark::State& state, bool withMap)
	{
		game = StartGeneratedGame(state, false);
		if (!game)
			return false;
		silent.emplace();
		ProvideSampleInterfaceFiles();
		graphics.Make();
		gui = std::make_unique<CKyvGui>(graphics.Get());
		ReadPlayingScreenInterface(*graphics.Get(), *gui);
		SGameLaunch launch;
		launch.m_NoAI = true;
		launch.m_Seed = GENERATED_SEED;
		launch.m_Tag = LargestCountryTag();
		screen = std::make_unique<CInGameIdler>(graphics.Get(), gui.get(), nullptr, false, launch);
		if (!screen->IsStarted() || !screen->GetStartError().IsEmpty())
		{
			state.SkipWithError("the screen did not start the game");
			return false;
		}
		if (withMap)
		{
			map = std::make_unique<CGraphicalMap>(graphics.Get());
			camera = std::make_unique<CMapCamera>(1024, 768, game->GetMap().GetWidth(), game->GetMap().GetHeight());
			camera->SetZoom(300.0f);
			map->SetDefaultMapMode();
			map->RefreshViewsTextures(true);
			screen->SetMap(map.get(), camera.get());
		}
		screen->SetFixedFrameTime(0.05);
		screen->Enter();
		screen->TogglePause();
		state.counters["player_provinces"] =
		    CCurrentGameState::GetInstance()->GetPlayerTag().GetCountry()->GetNumberOfOwnedProvinces();
		if (screen->GetTopBar() == nullptr || screen->GetTopBar()->GetWindow() == nullptr)
		{
			state.SkipWithError("the screen has no top bar");
			return false;
		}
		return true;
	}
	~SScreen()
	{
		if (screen)
			screen->Leave();
		screen.reset();
		map.reset();
		camera.reset();
		gui.reset();
		if (graphics.Get() != nullptr)
			graphics.Release();
		silent.reset();
		game.reset();
	}
};
