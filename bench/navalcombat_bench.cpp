// Naval combat on the standard large world (10,000 provinces, 150 countries, generated
// once per run): 20 naval combats of 30 ships a side (three fleets of ten destroyers, whose
// hulls are made thick here so that none sinks between two repairs),
// each between two countries at war in a sea zone, fought by the combat manager:
//   - one game hour of CCombatManager::HourlyUpdate (the naval share of the combat
//     manager's 1 ms budget; no allocation after the warm-up).
// Between the measured hours the ships get their strength and organisation back and no
// fleet breaks off, so that every combat is still being fought in the next hour. The
// random draws and the heap allocations per hour are printed beside the time.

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
#include "map/provincetemplate.h"
#include "silentlog.h"
#include "units/subunit.h"
#include "units/subunitdefinitions.h"
#include "units/unit.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace
{
constexpr int COMBATS = 20;
constexpr int FLEETS_PER_SIDE = 3;
constexpr int SHIPS_PER_FLEET = 10;

CUnit* RaiseFleet(CCountry& country, CProvince& sea, const CSubUnitDefinition& type)
{
	CNavy* fleet = RaiseUnit<CNavy>(country, type, SHIPS_PER_FLEET);
	fleet->RecalculateCombinedDefinition();
	// Each ship's own hull (not the fleet's, which the crowding penalty reads) so thick that
	// none goes down within the hour between two repairs.
	for (CSubUnit* ship : *fleet)
		ship->GetDefinition().SetStatistic(STAT_HULL, CFixedPoint(100));
	fleet->SetLocation(&sea);
	return fleet;
}

// Full strength and organisation for every ship, and no fleet breaking off.
void Refresh(const std::vector<CUnit*>& fleets)
{
	for (CUnit* fleet : fleets)
		fleet->SetDisengage(0);
	RestoreSubUnits(fleets);
}

bool StartCombats(std::vector<CUnit*>& fleets)
{
	FindBrigadeType();  // loads the unit types of data/ when the world has none
	const CSubUnitDefinition* destroyer = GetSubUnitDataBase().FindByKey(CString("destroyer"));
	if (destroyer == nullptr)
		return false;
	std::vector<CCountry*> countries;
	for (CCountry* country : GetCurrentGameState()->GetCountries())
		if (country != nullptr && !country->GetTag().IsRebel() && !LandProvincesOf(*country).empty())
			countries.push_back(country);
	std::vector<CProvince*> seas;
	for (int id = 1; id < GetCurrentGameState()->GetProvinceSlotCount(); ++id)
		if (CProvince* province = GetCurrentGameState()->GetProvince(id);
		    province != nullptr && province->GetTemplate() != nullptr && !province->GetTemplate()->IsLand())
			seas.push_back(province);
	if (countries.size() < 2 || seas.empty())
		return false;
	CCombatManager& manager = GetCurrentGameState()->GetCombatManager();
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
		CProvince& sea = *seas[static_cast<size_t>(n) % seas.size()];
		std::vector<CUnit*> attackers;
		std::vector<CUnit*> defenders;
		for (int at = 0; at < FLEETS_PER_SIDE; ++at)
		{
			attackers.push_back(RaiseFleet(attacker, sea, *destroyer));
			defenders.push_back(RaiseFleet(defender, sea, *destroyer));
		}
		fleets.insert(fleets.end(), attackers.begin(), attackers.end());
		fleets.insert(fleets.end(), defenders.begin(), defenders.end());
		Refresh(fleets);
		CCombat* combat = manager.CreateCombat(&sea, CCombat::NAVAL, attackers.front(), defenders.front());
		if (combat == nullptr)
			return false;
		for (CUnit* fleet : attackers)
			combat->AddAttacker(fleet);
		for (CUnit* fleet : defenders)
			combat->AddDefender(fleet);
	}
	return manager.GetCombats().GetSize() == COMBATS;
}

void BM_NavalCombatHourly(benchmark::State& state)
{
	CSilentLog silent;
	{
		std::unique_ptr<CLoadedGame> game = StartGeneratedGame(state);
		if (!game)
			return;
		std::vector<CUnit*> fleets;
		if (!StartCombats(fleets))
		{
			state.SkipWithError("the world has no sea zone and two countries to fight in it");
			GetCurrentGameState()->SetWorld(nullptr);
			DestroyCurrentGameState();
			return;
		}
		CCombatManager& manager = GetCurrentGameState()->GetCombatManager();
		CKyvIdler* idler = GetCurrentGameState()->GetIdler();
		// Warm-up: the combats start and fight a day, so that every list has its size.
		for (int hour = 0; hour < 24; ++hour)
		{
			Refresh(fleets);
			manager.HourlyUpdate(idler);
		}
		uint64_t allocations = 0;
		int64_t draws = 0;
		int64_t hours = 0;
		for (auto _ : state)
		{
			state.PauseTiming();
			Refresh(fleets);
			state.ResumeTiming();
			const uint64_t before = GetAllocationCount();
			const int64_t drawsBefore = GetGameRandomCount();
			manager.HourlyUpdate(idler);
			draws += GetGameRandomCount() - drawsBefore;
			allocations += GetAllocationCount() - before;
			++hours;
		}
		int ships = 0;
		for (const CUnit* fleet : fleets)
			ships += fleet->GetSubUnitCount();
		state.counters["combats"] = manager.GetCombats().GetSize();
		state.counters["ships"] = ships;
		state.counters["draws/h"] = hours ? static_cast<double>(draws) / static_cast<double>(hours) : 0.0;
		state.counters["allocs/h"] = hours ? static_cast<double>(allocations) / static_cast<double>(hours) : 0.0;
		manager.Clear();
	}
	GetCurrentGameState()->SetWorld(nullptr);
	DestroyCurrentGameState();
}
}  // namespace

BENCHMARK(BM_NavalCombatHourly)->Unit(benchmark::kMicrosecond)->Iterations(2000);
