// The per-frame walk of the units' figures on the generated world's playing screen (null
// back end, the map at height 300): every unit of every country has its figure and
// counters from the sample avatars, the player's 2,000 and more among them; a frame
// refreshes each counter (the map's counter mode, its place, the unit's intel level worked
// out anew) and checks each for a new province (the game paused: none moves). Within the
// 2 ms frame, no allocation per frame after warm-up.

#include "framemeasure.h"
#include "generatedunits.h"
#include "playingscreenbench.h"

#include "map/province.h"
#include "markers/unitgraphics.h"
#include "units/unit.h"


namespace
{
constexpr int PLAYER_UNITS = 2000;

void BM_UnitCountersFrame(benchmark::State& state)
{
	SScreen screen;
	if (!screen.Start(state, false))
		return;
	// The figures' object types; the screen's map comes after them.
	screen.graphics.Get()->ReadDefinitionFile("interface/unitavatars.gfx");
	screen.graphics.Get()->LoadAllTypes();
	// The player's army: 2,000 divisions of two brigades spread over its land.
	CCountry* player = CCurrentGameState::GetInstance()->GetPlayerTag().GetCountry();
	const CSubUnitDefinition* brigade = FindBrigadeType();
	const std::vector<CProvince*> land = LandProvincesOf(*player);
	if (brigade == nullptr || land.empty())
	{
		state.SkipWithError("no brigade type or no land");
		return;
	}
	for (int made = 0; made < PLAYER_UNITS; ++made)
	{
		auto* army = new CArmy();
		army->AssignNewId();
		player->AddUnit(army);
		for (int at = 0; at < 2; ++at)
		{
			std::unique_ptr<CSubUnit> subUnit = CSubUnit::CreateFor(*brigade);
			subUnit->SetDefinition(*brigade);
			subUnit->AssignNewId();
			army->AddSubUnit(subUnit.release());
		}
		army->SetLocation(land[static_cast<size_t>(made) % land.size()]);
	}
	screen.screen->Leave();
	screen.map = std::make_unique<CGraphicalMap>(screen.graphics.Get());
	screen.camera = std::make_unique<CMapCamera>(1024, 768, screen.game->GetMap().GetWidth(),
	                                             screen.game->GetMap().GetHeight());
	screen.camera->SetZoom(300.0f);
	screen.screen->SetMap(screen.map.get(), screen.camera.get());
	screen.screen->Enter();
	CUnitGraphics& graphics = screen.screen->GetUnitGraphics();
	int playerUnits = 0;
	for (CUnit* unit : player->GetUnits())
		playerUnits += unit->GetAvatar() != nullptr;
	MeasureFrames(state, 10, 20, [&graphics] { graphics.Update(0.05f, true); });
	state.counters["figures"] = graphics.GetAvatarCount();
	state.counters["player_units"] = playerUnits;
}
BENCHMARK(BM_UnitCountersFrame)->UseManualTime()->Iterations(3)->Unit(benchmark::kMicrosecond);
} // namespace
