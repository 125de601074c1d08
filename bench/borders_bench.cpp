// Borders and fronts of the standard large world: scripts/make-map.py writes a game
// folder of 10,000 provinces and 150 countries into a temporary folder; the benchmark
// starts it as the headless run does (owner areas, borders and every country's theatres
// built) and measures the rebuilding of the land and coast borders, and of the theatres'
// fronts, around one border province after its controller changed (it passes to its
// neighbour and back in turns; only the rebuilding is timed). Budget: 0.3 ms.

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
#include "map/areaborder.h"
#include "map/map.h"
#include "map/ownerarea.h"
#include "map/province.h"
#include "map/provincetemplate.h"
#include "generatedgame.h"
#include "silentlog.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace
{
namespace fs = std::filesystem;

// The first land province in id order with a land neighbour of another controller, and
// that controller; 0 when none.
int FindBorder(const CCurrentGameState& state, CCountryTag& neighbour)
{
	for (int id = 1; id < state.GetProvinceSlotCount(); ++id)
	{
		const CProvince* province = state.GetProvince(id);
		if (!province || province->GetController().IsNull() || !province->IsBorderProvince())
			continue;
		for (int other : state.GetWorld()->GetAdjacencies(id))
		{
			const CProvince* next = state.GetProvince(other);
			if (next && next->GetTemplate() && next->GetTemplate()->IsLand() && !next->GetController().IsNull() &&
			    next->GetController().GetIndex() != province->GetController().GetIndex())
			{
				neighbour = next->GetController();
				return id;
			}
		}
	}
	return 0;
}

void BM_BordersAfterControllerChange(benchmark::State& state)
{
	SGeneratedGame& world = GetGeneratedGame();
	if (world.folder.empty())
	{
		state.SkipWithError(world.error.c_str());
		return;
	}
	CSilentLog silent;
	const fs::path previous = fs::current_path();
	fs::current_path(world.folder);
	DestroyCurrentGameState();
	InitIdRegistry(0, 1);
	DeleteCommandPrototypes();
	RegisterCommandPrototypes();
	CDefines::DestroyInstance();
	std::unique_ptr<CMap> map;
	std::unique_ptr<CMapWorld> mapWorld;
	bool started = false;
	if (GetLuaState(0)->RunFile("script/autoexec.lua", CString()) == 0)
	{
		CDefines::GetInstance()->ReadFromLua();
		LoadGameDatabases(nullptr, map, mapWorld);
		CEventManager::GetInstance().Load();
		SetGameRandomSeed(7);
		SeedGameRandom();
		started = !StartNewGame(CString(), 1).IsNull();
	}
	CCurrentGameState& current = *GetCurrentGameState();
	if (started)
	{
		// Provinces form owner areas only above 0.100 infrastructure; where the generated
		// world leaves it lower, the areas are built as if every land province had 0.500.
		for (int id = 1; id < current.GetProvinceSlotCount(); ++id)
			if (CProvince* province = current.GetProvince(id);
			    province && province->GetTemplate() && province->GetTemplate()->IsLand() &&
			    province->GetMaxInfrastructure().GetRaw() <= 100)
				province->SetMaxInfrastructure(CFixedPoint::FromRaw(500));
		BuildOwnerAreas();
		for (CCountry* country : current.GetCountries())
			if (country)
			{
				country->GetTheatres().RemoveAndDeleteAll();
				country->SetUpTheatres();
			}
	}
	CCountryTag neighbour;
	const int id = started ? FindBorder(current, neighbour) : 0;
	if (id == 0)
		state.SkipWithError(started ? "the generated world has no border" : "the generated world did not start");
	else
	{
		CProvince& province = *current.GetProvince(id);
		const CCountryTag owner = province.GetController();
		int theatres = 0;
		int borders = 0;
		if (province.GetOwnerArea()->IsValid())
			borders = province.GetOwnerArea()->GetLandBorders().GetSize();
		for (const CCountry* country : current.GetCountries())
			theatres += country ? country->GetTheatres().GetSize() : 0;
		for (auto _ : state)
		{
			province.SetController(province.GetController() == owner ? neighbour : owner, current.GetCurrentDate(),
			                       false, false, true);
			const auto start = std::chrono::steady_clock::now();
			RecalcBordersAroundProvince(province);
			const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
			state.SetIterationTime(spent.count());
		}
		state.counters["province"] = id;
		state.counters["theatres"] = theatres;
		state.counters["area_borders"] = borders;
	}
	ReleaseGameDatabases();
	mapWorld.reset();
	map.reset();
	DeleteCommandPrototypes();
	GetLuaState(0)->RunString("defines = nil");
	fs::current_path(previous);
}
} // namespace

BENCHMARK(BM_BordersAfterControllerChange)->UseManualTime()->Unit(benchmark::kMicrosecond);
