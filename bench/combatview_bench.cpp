// The combat view on the playing screen of the standard large world (null back end): a
// naval battle of 60 ships a side (six fleets of ten destroyers each, two countries at
// war), the view's frame with its 120 ship rows refreshed in place, the texts and the
// modifier rows unchanged (target: under 0.5 ms, no heap allocation per frame once warm).
// The battle sounds are registered, as data/ has them, so that the frame starts one when
// the last has finished (the null sound never plays one: a sound is picked every frame).
#include "framemeasure.h"
#include "generatedcombats.h"
#include "playingscreenbench.h"

#include "militaryviews/combatview.h"
#include "sound/sound.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
using namespace GeneratedCombats;

constexpr int FLEETS_A_SIDE = 6;

CCombat* MakeNavalBattle()
{
	FindBrigadeType();
	const CSubUnitDefinition* destroyer = GetSubUnitDataBase().FindByKey(CString("destroyer"));
	const std::vector<CCountry*> countries = FightingCountries();
	CProvince* sea = nullptr;
	for (int id = 1; id < GetCurrentGameState()->GetProvinceSlotCount() && sea == nullptr; ++id)
		if (CProvince* province = GetCurrentGameState()->GetProvince(id);
		    province != nullptr && province->GetTemplate() != nullptr && !province->GetTemplate()->IsLand())
			sea = province;
	if (destroyer == nullptr || countries.size() < 2 || sea == nullptr)
		return nullptr;
	const auto [attacker, defender] = EnemiesOf(countries, 0);
	SBattle battle;
	battle.place = sea;
	battle.kind = CCombat::NAVAL;
	std::vector<CUnit*> fleets;
	for (int at = 0; at < FLEETS_A_SIDE; ++at)
	{
		battle.attackers.push_back(RaiseFleet(*attacker, *sea, *destroyer));
		battle.defenders.push_back(RaiseFleet(*defender, *sea, *destroyer));
	}
	fleets.insert(fleets.end(), battle.attackers.begin(), battle.attackers.end());
	fleets.insert(fleets.end(), battle.defenders.begin(), battle.defenders.end());
	RefreshFleets(fleets);
	if (!MakeCombat(battle))
		return nullptr;
	return GetCurrentGameState()->GetCombatManager().GetCombats().GetTailData();
}

void BM_CombatViewNaval(benchmark::State& state)
{
	SScreen screen;
	if (!screen.Start(state, false))
		return;
	CCombat* combat = MakeNavalBattle();
	if (combat == nullptr)
	{
		state.SkipWithError("the world has no sea zone and two countries to fight in it");
		return;
	}
	for (int number = 1; number <= 3; ++number)
		if (const CString name(("naval_combat_" + std::to_string(number)).c_str()); GetSoundIndex(name, false) < 0)
			RegisterSoundName(name, 950 + number);
	CCombatView view(combat, screen.screen.get());
	state.counters["ship_rows"] = static_cast<double>(view.GetShipRows(true).size() + view.GetShipRows(false).size());
	const int rebuilds = view.GetRebuildCount();
	MeasureFrames(state, 3, 50, [&view] { view.Update(); });
	state.counters["rebuilds_after_start"] = view.GetRebuildCount() - rebuilds;
}
BENCHMARK(BM_CombatViewNaval)->UseManualTime()->Iterations(5)->Unit(benchmark::kMicrosecond);
}  // namespace
