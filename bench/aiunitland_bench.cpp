// The military planner's land battle estimate on the standard large world (10,000
// provinces, 150 countries; see generatedgame.h): the first country with a land border
// goes to war with its neighbour there, six of its divisions of three infantry brigades
// stand in the border province and four of the neighbour's in the province across. One
// step of BM_EstimateBattleOdds is one estimate with every cache dropped (the units'
// modifier caches and the defender record), as for the first candidate of a target; one
// step of BM_EstimateBattleOddsCached is a further estimate of the same target, as for
// every later candidate. The generated countries give their sub-units no maximum
// organisation, so the estimate walks both sides in full and ends at its "no attack on
// us" value of 50.

#include "stepmeasure.h"
#include "aimilitary/aiunit.h"
#include "country/country.h"
#include "diplomacy/war.h"
#include "gamestate/currentgamestate.h"
#include "generatedgame.h"
#include "generatedunits.h"
#include "map/province.h"
#include "map/provincetemplate.h"
#include "silentlog.h"
#include "units/subunit.h"
#include "units/unit.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace
{
struct SBorderBattle
{
	std::unique_ptr<CAIUnit> planner;
	CProvince* target = nullptr;
	CList<CUnit*> attackers;
	std::vector<CUnit*> all;
	SDefenderRecord defenders;
};

// The first land border between two countries, at war, with the divisions in place.
bool SetUpBattle(benchmark::State& state, SBorderBattle& battle)
{
	const CSubUnitDefinition* brigade = FindBrigadeType();
	if (brigade == nullptr)
	{
		state.SkipWithError("no infantry brigade type");
		return false;
	}
	const CCountryDataBase& database = CCountryDataBase::GetInstance();
	for (int index = 1; index < database.GetCount() && battle.target == nullptr; ++index)
	{
		CCountry* country = database.GetCountry(index);
		if (country == nullptr || !country->Exists() || country->GetTag().IsRebel())
			continue;
		for (CProvince* province : LandProvincesOf(*country))
		{
			for (const SAdjacency& adjacency : province->GetTemplate()->GetAdjacencies())
			{
				CProvince* other = CProvince::FindById(adjacency.province);
				if (other == nullptr || other->GetTemplate() == nullptr || !other->GetTemplate()->IsLand() ||
				    !other->HasController() || other->GetController() == country->GetTag() ||
				    other->GetController().IsRebel() || adjacency.type == ADJACENCY_IMPASSABLE)
					continue;
				CCountry* enemy = other->GetController().GetCountry();
				CWarList::GetInstance().Clear();
				CWar* war = new CWar();
				CWarList::GetInstance().GetActiveWars().push_back(war);
				war->AddAttacker(country->GetTag(), false, false);
				war->AddDefender(enemy->GetTag(), false, false);
				auto raise = [&](CCountry& owner, CProvince& where) {
					CArmy* army = RaiseUnit<CArmy>(owner, *brigade, 3);
					army->SetCommandLevel(4);
					army->RecalculateCombinedDefinition();
					army->SetLocation(&where);
					battle.all.push_back(army);
					return army;
				};
				for (int at = 0; at < 6; ++at)
					battle.attackers.AddTail(raise(*country, *province));
				for (int at = 0; at < 4; ++at)
					battle.defenders.defenders.AddTail(raise(*enemy, *other));
				RestoreSubUnits(battle.all);
				battle.target = other;
				battle.planner = std::make_unique<CAIUnit>(country->GetTag(), nullptr);
				break;
			}
			if (battle.target != nullptr)
				break;
		}
	}
	if (battle.target == nullptr)
		state.SkipWithError("no land border");
	return battle.target != nullptr;
}

void RunOdds(benchmark::State& state, bool dropCaches)
{
	CSilentLog silent;
	{
		std::unique_ptr<CLoadedGame> started = StartGeneratedGame(state);
		if (!started)
			return;
		SBorderBattle battle;
		if (!SetUpBattle(state, battle))
			return;
		float odds = 0.0f;
		MeasureSteps(state, 3, "allocs/step", [&]() {
			if (dropCaches)
			{
				for (CUnit* unit : battle.all)
					unit->InvalidateCachedAIEstimates();
				battle.defenders.cached = false;
			}
			odds = battle.planner->EstimateBattleOdds(battle.attackers, battle.defenders, battle.target, nullptr, true);
			benchmark::DoNotOptimize(odds);
		});
		state.counters["odds"] = odds;
		battle.planner.reset();
		CWarList::GetInstance().Clear();
		GetCurrentGameState()->SetWorld(nullptr);
	}
}

void BM_EstimateBattleOdds(benchmark::State& state)
{
	RunOdds(state, true);
}
BENCHMARK(BM_EstimateBattleOdds)->Unit(benchmark::kMicrosecond)->Iterations(20000);

void BM_EstimateBattleOddsCached(benchmark::State& state)
{
	RunOdds(state, false);
}
BENCHMARK(BM_EstimateBattleOddsCached)->Unit(benchmark::kMicrosecond)->Iterations(20000);
}  // namespace
