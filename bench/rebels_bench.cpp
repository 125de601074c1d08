// Rebels and strategic warfare on the standard large world (10,000 provinces, 150
// countries): the daily revolt roll of every country (budget 1 ms a day), the daily
// update of 20 rebel factions with 5 idle units each (budget 3 ms a day; the movement
// evaluations per day are printed), and every country's strategic warfare day with a
// week of incidents in each list (budget 0.2 ms a day).

#include "stepmeasure.h"
#include "country/country.h"
#include "gamestate/currentgamestate.h"
#include "generatedgame.h"
#include "map/ownerarea.h"
#include "map/province.h"
#include "rebels/rebelfaction.h"
#include "rebels/rebellionmanager.h"
#include "rebels/rebeltype.h"
#include "politics/strategicwarfare.h"
#include "silentlog.h"
#include "units/unit.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
std::vector<CCountry*> Countries()
{
	std::vector<CCountry*> countries;
	const CCountryDataBase& database = CCountryDataBase::GetInstance();
	for (int index = 1; index < database.GetCount(); ++index)
		if (CCountry* country = database.GetCountry(index); country != nullptr && country->Exists() &&
		                                                  !country->GetTag().IsRebel())
			countries.push_back(country);
	return countries;
}

void BM_RebelsDailyRevoltRoll(benchmark::State& state)
{
	CSilentLog silent;
	{
		std::unique_ptr<CLoadedGame> game = StartGeneratedGame(state);
		if (!game)
			return;
		const std::vector<CCountry*> countries = Countries();
		CRebellionManager& manager = CRebellionManager::GetInstance();
		MeasureStepsApart(state, 2, "allocs/day", "rebel faction",
		                  [&] {
			                  for (CCountry* country : countries)
				                  manager.CheckCountryRevolts(*country);
		                  },
		                  [] { return GetCurrentGameState()->GetRebelFactions().size(); });
		state.counters["countries"] = static_cast<double>(countries.size());
		GetCurrentGameState()->SetWorld(nullptr);
	}
	DestroyCurrentGameState();
}

void BM_RebelsDailyMovement(benchmark::State& state)
{
	CSilentLog silent;
	{
		std::unique_ptr<CLoadedGame> game = StartGeneratedGame(state);
		if (!game)
			return;
		// A nation type: five risings in one country join one faction.
		CRebelType* type = CRebelTypeDataBase::GetInstance().Find("reactionaries");
		if (type == nullptr)
		{
			state.SkipWithError("no rebel type \"reactionaries\"");
			return;
		}
		// Twenty countries with the largest areas, a province in the middle of each.
		std::vector<CCountry*> countries = Countries();
		std::sort(countries.begin(), countries.end(), [](const CCountry* a, const CCountry* b) {
			return a->GetNumberOfOwnedProvinces() > b->GetNumberOfOwnedProvinces();
		});
		countries.resize(std::min<size_t>(countries.size(), 20));
		CCurrentGameState* current = GetCurrentGameState();
		for (CCountry* country : countries)
		{
			const CList<int>& owned = country->GetOwnedProvinces();
			int at = owned.GetSize() / 2;
			for (int id : owned)
				if (at-- == 0)
				{
					if (CProvince* province = current->GetProvince(id))
						for (int rising = 0; rising < 5; ++rising)
							CRebellionManager::GetInstance().SpawnRebels(*province, type, 3);
					break;
				}
		}
		std::vector<CRebelFaction*> factions;
		for (const std::unique_ptr<CRebelFaction>& faction : current->GetRebelFactions())
			factions.push_back(faction.get());
		std::vector<CUnit*> units;
		int64_t evaluations = 0;
		int64_t days = 0;
		MeasureSteps(state, 2, "allocs/day", [&] {
			const int64_t before = CRebelFaction::GetMovementEvaluations();
			for (CRebelFaction* faction : factions)
				faction->DailyUpdate();
			evaluations += CRebelFaction::GetMovementEvaluations() - before;
			++days;
			// The units stay idle for the next day.
			for (CRebelFaction* faction : factions)
			{
				units.clear();
				faction->GetUnits(units);
				for (CUnit* unit : units)
					if (unit->IsMoving())
						unit->CancelMovement(false);
			}
		});
		state.counters["factions"] = static_cast<double>(factions.size());
		state.counters["evaluations/day"] = days > 0 ? static_cast<double>(evaluations) / static_cast<double>(days) : 0.0;
		for (const std::unique_ptr<CRebelFaction>& faction : current->GetRebelFactions())
			faction->Abandon();
		current->SetWorld(nullptr);
	}
	DestroyCurrentGameState();
}

void BM_StrategicWarfareDaily(benchmark::State& state)
{
	CSilentLog silent;
	{
		std::unique_ptr<CLoadedGame> game = StartGeneratedGame(state);
		if (!game)
			return;
		const std::vector<CCountry*> countries = Countries();
		CKyvDate today = GetCurrentGameState()->GetCurrentDate();
		// A week of incidents in every list, one a day: nothing ages out while measured.
		for (CCountry* country : countries)
			for (int day = 0; day < 7; ++day)
			{
				CKyvDate date = today;
				date.AddHours(-24 * day);
				CStrategicWarfare& record = country->GetStrategicWarfare();
				record.AddConvoyIncident(CFixedPoint::FromRaw(-100), date);
				record.AddAlliesIncident(CFixedPoint::FromRaw(50), date);
				record.AddBombingIncident(CFixedPoint::FromRaw(-20), date);
			}
		MeasureSteps(state, 2, "allocs/day", [&] {
			for (CCountry* country : countries)
				country->GetStrategicWarfare().DailyUpdate(today);
		});
		state.counters["countries"] = static_cast<double>(countries.size());
		GetCurrentGameState()->SetWorld(nullptr);
	}
	DestroyCurrentGameState();
}
}  // namespace

BENCHMARK(BM_RebelsDailyRevoltRoll)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RebelsDailyMovement)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StrategicWarfareDaily)->Unit(benchmark::kMicrosecond);
