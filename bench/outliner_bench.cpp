// The outliner on the standard large world (10,000 provinces, bench/generatedgame.h), as
// the player of its largest country, on the null back end:
//
//   OutlinerUpdate   the panel's frame with every category shown, 2,000 divisions of the
//                    player and 50 land combats they fight: the check boxes read, what
//                    the gathering watches compared, and on every eighth frame (nothing
//                    changes, the game paused) the units and combats gathered and
//                    compared with the rows (the test rows of tests/game/panels/); every
//                    row's refresh; no rebuild after the warm-up. Target: under 1 ms a
//                    frame, no heap allocation per frame.

#include "../tests/game/panels/outlinertestrows.h"
#include "../tests/game/terrain/terraintesthelpers.h"
#include "framemeasure.h"
#include "generatedgame.h"
#include "generatedunits.h"
#include "silentlog.h"

#include "combat/combat.h"
#include "combat/combatmanager.h"
#include "defs/settings.h"
#include "files/lexer.h"
#include "files/reader.h"
#include "gui/kyvgui.h"
#include "gui/listbox.h"
#include "panels/outliner.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;

constexpr int DIVISIONS = 2000;
constexpr int COMBATS = 50;
constexpr int SCREEN_HEIGHT = 768;

void BM_OutlinerUpdate(benchmark::State& state)
{
	std::unique_ptr<CLoadedGame> game = StartGeneratedGame(state, true);
	if (!game)
		return;
	CSilentLog silent;
	CCurrentGameState* current = GetCurrentGameState();
	CCountry* country = LargestCountryWithTheatre(*current);
	const CSubUnitDefinition* brigade = FindBrigadeType();
	if (country == nullptr || brigade == nullptr)
	{
		state.SkipWithError("no country or brigade type");
		return;
	}
	current->SetPlayerTag(country->GetTag());
	const std::vector<CProvince*> land = LandProvincesOf(*country);
	std::vector<CUnit*> armies;
	for (int division = 0; division < DIVISIONS && !land.empty(); ++division)
	{
		CArmy* army = RaiseUnit<CArmy>(*country, *brigade, 2);
		army->SetCommandLevel(CUnit::LEVEL_DIVISION);
		army->RecalculateCombinedDefinition();
		army->SetLocation(land[static_cast<size_t>(division) % land.size()]);
		armies.push_back(army);
	}
	int combats = 0;
	for (int index = 0; index < COMBATS && index < static_cast<int>(land.size()); ++index)
		if (current->GetCombatManager().CreateCombat(land[static_cast<size_t>(index)], CCombat::LAND,
		                                             armies[static_cast<size_t>(index)], nullptr) != nullptr)
			++combats;

	// The outliner's interface files and pictures on the null back end.
	TerrainTest::CNullGraphics graphics;
	graphics.Make();
	const fs::path interface = fs::path(ZORV_SOURCE_DIR) / "data" / "interface";
	for (const char* file : {"ingame.gfx", "outliner.gfx"})
		graphics.Get()->ReadDefinitionFile(CString((interface / file).string().c_str()));
	{
		auto gui = std::make_unique<CKyvGui>(graphics.Get());
		const std::string file = (interface / "outliner.gui").string();
		CReader reader(std::make_unique<CTextLexer>(CString(file.c_str())), CString(file.c_str()));
		gui->ReadDefinitionFile(reader);
		gui->ResolveTypes();
		CList<int>& settings = CSettings::GetInstance().GetOutlinerList();
		const CList<int> saved = settings;
		settings.RemoveAll();
		for (int number : {10, 1, 2, 3, 4, 5, 6, 7, 8, 9})
			settings.AddTail(number);
		OutlinerTest::CTestRows rows(gui.get());
		auto outliner = std::make_unique<COutLiner>(gui.get(), SCREEN_HEIGHT, &rows);
		MeasureFrames(state, 3, 100, [&outliner] { outliner->Update(); });
		state.counters["divisions"] = static_cast<double>(outliner->GetCandidates().m_Armies.size());
		state.counters["combats"] = combats;
		state.counters["rows"] = outliner->GetList() != nullptr ? outliner->GetList()->GetItemCount() : 0;
		state.counters["rebuilds"] = outliner->GetRebuildCount();
		outliner.reset();
		gui.reset();
		settings = saved;
	}
	graphics.Release();
}
BENCHMARK(BM_OutlinerUpdate)->UseManualTime()->Iterations(5)->Unit(benchmark::kMicrosecond);
}  // namespace
