// Air combat on the standard large world (10,000 provinces, 150 countries, generated once
// per run): 50 air combats of 6 interceptor wings a side (two air groups of three), each
// between two countries at war over one of their provinces, fought by the combat manager:
//   - one game hour of CCombatManager::HourlyUpdate (the air share of the combat manager's
//     1 ms budget; no allocation after the warm-up).
// An air combat ends after its fourth round: when the combats have ended they are made
// again and fight their first round outside the timing (the start report is posted then),
// so every timed hour is a second to fourth round. Between the hours the wings get their
// strength and organisation back. The random draws and the heap allocations per hour are
// printed beside the time.

#include "../tests/common/allocationcounter.h"
#include "combat/combat.h"
#include "combat/combatmanager.h"
#include "core/random.h"
#include "country/country.h"
#include "diplomacy/war.h"
#include "gamestate/currentgamestate.h"
#include "generatedgame.h"
#include "generatedunits.h"
#include "map/province.h"
#include "silentlog.h"
#include "units/subunit.h"
#include "units/subunitdefinitions.h"
#include "units/unit.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace
{
constexpr int COMBATS = 50;
constexpr int GROUPS_PER_SIDE = 2;
constexpr int WINGS_PER_GROUP = 3;

CUnit* RaiseAirGroup(CCountry& country, CProvince& place, const CSubUnitDefinition& type)
{
	CAir* air = RaiseUnit<CAir>(country, type, WINGS_PER_GROUP);
	air->RecalculateCombinedDefinition();
	air->SetLocation(&place);
	return air;
}

// Full strength and organisation for every wing.
void Refresh(const std::vector<CUnit*>& groups)
{
	RestoreSubUnits(groups);
}

struct SAirBattle
{
	CProvince* place = nullptr;
	std::vector<CUnit*> attackers;
	std::vector<CUnit*> defenders;
};

bool RaiseBattles(std::vector<SAirBattle>& battles, std::vector<CUnit*>& groups)
{
	FindBrigadeType();  // loads the unit types of data/ when the world has none
	const CSubUnitDefinition* interceptor = GetSubUnitDataBase().FindByKey(CString("interceptor"));
	if (interceptor == nullptr)
		return false;
	std::vector<CCountry*> countries;
	for (CCountry* country : GetCurrentGameState()->GetCountries())
		if (country != nullptr && !country->GetTag().IsRebel() && !LandProvincesOf(*country).empty())
			countries.push_back(country);
	if (countries.size() < 2)
		return false;
	const CKyvDate today = GetCurrentGameState()->GetCurrentDate();
	for (int n = 0; n < COMBATS; ++n)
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
		const std::vector<CProvince*> provinces = LandProvincesOf(defender);
		SAirBattle battle;
		battle.place = provinces[static_cast<size_t>(n) % provinces.size()];
		for (int at = 0; at < GROUPS_PER_SIDE; ++at)
		{
			battle.attackers.push_back(RaiseAirGroup(attacker, *battle.place, *interceptor));
			battle.defenders.push_back(RaiseAirGroup(defender, *battle.place, *interceptor));
		}
		groups.insert(groups.end(), battle.attackers.begin(), battle.attackers.end());
		groups.insert(groups.end(), battle.defenders.begin(), battle.defenders.end());
		battles.push_back(battle);
	}
	return true;
}

// Every battle that has ended is made again and fights its first round.
bool Restart(std::vector<SAirBattle>& battles, std::vector<CUnit*>& groups, CKyvIdler* idler)
{
	CCombatManager& manager = GetCurrentGameState()->GetCombatManager();
	if (manager.GetCombats().GetSize() == COMBATS)
		return true;
	manager.Clear();
	Refresh(groups);
	for (SAirBattle& battle : battles)
	{
		CCombat* combat =
		    manager.CreateCombat(battle.place, CCombat::AIR, battle.attackers.front(), battle.defenders.front());
		if (combat == nullptr)
			return false;
		for (CUnit* group : battle.attackers)
			combat->AddAttacker(group);
		for (CUnit* group : battle.defenders)
			combat->AddDefender(group);
	}
	manager.HourlyUpdate(idler);
	return manager.GetCombats().GetSize() == COMBATS;
}

void BM_AirCombatHourly(benchmark::State& state)
{
	CSilentLog silent;
	{
		std::unique_ptr<CLoadedGame> game = StartGeneratedGame(state);
		if (!game)
			return;
		std::vector<SAirBattle> battles;
		std::vector<CUnit*> groups;
		CKyvIdler* idler = GetCurrentGameState()->GetIdler();
		if (!RaiseBattles(battles, groups) || !Restart(battles, groups, idler))
		{
			state.SkipWithError("the world has no two countries to fight over");
			GetCurrentGameState()->SetWorld(nullptr);
			DestroyCurrentGameState();
			return;
		}
		CCombatManager& manager = GetCurrentGameState()->GetCombatManager();
		// Warm-up: a few lives of the combats, so that every list has its size.
		for (int hour = 0; hour < 24; ++hour)
		{
			Refresh(groups);
			manager.HourlyUpdate(idler);
			Restart(battles, groups, idler);
		}
		uint64_t allocations = 0;
		int64_t draws = 0;
		int64_t hours = 0;
		for (auto _ : state)
		{
			state.PauseTiming();
			Restart(battles, groups, idler);
			Refresh(groups);
			state.ResumeTiming();
			const uint64_t before = GetAllocationCount();
			const int64_t drawsBefore = GetGameRandomCount();
			manager.HourlyUpdate(idler);
			draws += GetGameRandomCount() - drawsBefore;
			allocations += GetAllocationCount() - before;
			++hours;
		}
		int wings = 0;
		for (const CUnit* group : groups)
			wings += group->GetSubUnitCount();
		state.counters["combats"] = COMBATS;
		state.counters["wings"] = wings;
		state.counters["draws/h"] = hours ? static_cast<double>(draws) / static_cast<double>(hours) : 0.0;
		state.counters["allocs/h"] = hours ? static_cast<double>(allocations) / static_cast<double>(hours) : 0.0;
		manager.Clear();
	}
	GetCurrentGameState()->SetWorld(nullptr);
	DestroyCurrentGameState();
}
}  // namespace

BENCHMARK(BM_AirCombatHourly)->Unit(benchmark::kMicrosecond)->Iterations(2000);
