// Land combat on the standard large world (10,000 provinces, 150 countries, generated once
// per run): 100 land combats of 10 divisions of 3 brigades a side, each between two
// countries at war, fought by the combat manager:
//   - one game hour of CCombatManager::HourlyUpdate (budget 1 ms, no allocation after
//     the warm-up).
// Between the measured hours the brigades get their strength and organisation back, so
// that every combat is still being fought in the next hour. The random draws and the heap
// allocations per hour are printed beside the time.

#include "../tests/common/allocationcounter.h"
#include "combat/combat.h"
#include "combat/combatmanager.h"
#include "core/random.h"
#include "country/country.h"
#include "defs/directorysettings.h"
#include "diplomacy/war.h"
#include "gamestate/currentgamestate.h"
#include "generatedgame.h"
#include "map/province.h"
#include "map/provincetemplate.h"
#include "silentlog.h"
#include "technology/subunitdefinitions.h"
#include "units/subunit.h"
#include "units/unit.h"

#include "generatedunits.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <vector>

namespace
{
namespace fs = std::filesystem;

constexpr int LAND_COMBATS = 100;
constexpr int DIVISIONS_PER_SIDE = 10;
constexpr int BRIGADES_PER_DIVISION = 3;

CUnit* RaiseDivision(CCountry& country, CProvince& province, const CSubUnitDefinition& brigade)
{
	CUnit* unit = RaiseUnit<CArmy>(country, brigade, BRIGADES_PER_DIVISION);
	unit->SetLocation(&province);
	return unit;
}

// Full strength and organisation for every brigade that fights.
// The combats: for each, two countries made enemies, ten divisions of each standing in a
// province of the defender, and the combat started between them. False when the world
// lacks what they need.
bool StartCombats(std::vector<CUnit*>& units)
{
	const CSubUnitDefinition* brigade = FindBrigadeType();
	if (brigade == nullptr)
		return false;
	std::vector<CCountry*> countries;
	for (CCountry* country : GetCurrentGameState()->GetCountries())
		if (country != nullptr && !country->GetTag().IsRebel() && !LandProvincesOf(*country).empty())
			countries.push_back(country);
	if (countries.size() < 2)
		return false;
	CCombatManager& manager = GetCurrentGameState()->GetCombatManager();
	const CKyvDate today = GetCurrentGameState()->GetCurrentDate();
	for (int n = 0; n < LAND_COMBATS; ++n)
	{
		const size_t pair = static_cast<size_t>(n) % (countries.size() / 2);
		CCountry& attacker = *countries[2 * pair];
		CCountry& defender = *countries[2 * pair + 1];
		if (!attacker.IsEnemy(defender.GetTag()))
		{
			CWarList::GetInstance().StartWar(attacker.GetTag(), defender.GetTag(), today, false);
			attacker.SetAtWar(true);
			defender.SetAtWar(true);
		}
		const std::vector<CProvince*> land = LandProvincesOf(defender);
		CProvince& place = *land[static_cast<size_t>(n / static_cast<int>(countries.size() / 2)) % land.size()];
		std::vector<CUnit*> attackers;
		std::vector<CUnit*> defenders;
		for (int at = 0; at < DIVISIONS_PER_SIDE; ++at)
		{
			attackers.push_back(RaiseDivision(attacker, place, *brigade));
			defenders.push_back(RaiseDivision(defender, place, *brigade));
		}
		units.insert(units.end(), attackers.begin(), attackers.end());
		units.insert(units.end(), defenders.begin(), defenders.end());
		RestoreSubUnits(units);
		CCombat* combat = manager.CreateCombat(&place, CCombat::LAND, attackers.front(), defenders.front());
		if (combat == nullptr)
			return false;
		for (CUnit* unit : attackers)
			combat->AddAttacker(unit);
		for (CUnit* unit : defenders)
			combat->AddDefender(unit);
	}
	return manager.GetCombats().GetSize() == LAND_COMBATS;
}

void BM_CombatHourly(benchmark::State& state)
{
	CSilentLog silent;
	{
		std::unique_ptr<CLoadedGame> game = StartGeneratedGame(state);
		if (!game)
			return;
		std::vector<CUnit*> units;
		if (!StartCombats(units))
		{
			state.SkipWithError("the world has no two countries with land to fight over");
			GetCurrentGameState()->SetWorld(nullptr);
			DestroyCurrentGameState();
			return;
		}
		CCombatManager& manager = GetCurrentGameState()->GetCombatManager();
		CKyvIdler* idler = GetCurrentGameState()->GetIdler();
		// Warm-up: the combats start and fight a day, so that every list has its size.
		for (int hour = 0; hour < 24; ++hour)
		{
			RestoreSubUnits(units);
			manager.HourlyUpdate(idler);
		}
		uint64_t allocations = 0;
		int64_t draws = 0;
		int64_t hours = 0;
		int fought = 0;
		for (auto _ : state)
		{
			state.PauseTiming();
			RestoreSubUnits(units);
			state.ResumeTiming();
			const uint64_t before = GetAllocationCount();
			const int64_t drawsBefore = GetGameRandomCount();
			manager.HourlyUpdate(idler);
			draws += GetGameRandomCount() - drawsBefore;
			allocations += GetAllocationCount() - before;
			++hours;
		}
		fought = manager.GetCombats().GetSize();
		state.counters["combats"] = fought;
		state.counters["divisions"] = static_cast<double>(units.size());
		state.counters["draws/h"] = hours ? static_cast<double>(draws) / static_cast<double>(hours) : 0.0;
		state.counters["allocs/h"] = hours ? static_cast<double>(allocations) / static_cast<double>(hours) : 0.0;
		manager.Clear();
	}
	GetCurrentGameState()->SetWorld(nullptr);
	DestroyCurrentGameState();
}
}  // namespace

BENCHMARK(BM_CombatHourly)->Unit(benchmark::kMicrosecond)->Iterations(2000);
