// The diplomatic statuses of the standard large world (10,000 provinces, 150 countries;
// see generatedgame.h) with 300 relations of the register, 20 of them non-aggression
// pacts, between countries of the list:
// - one game day of the statuses' expiry check, every country toward every existing
//   country in index order (22,500 statuses); the relations are young, so that the day
//   ends none and the next day does the same work. Budget 2 ms, no allocation.
// - the force balance of all 20 pacts, as the countries' recalculation computes it.
//   Budget 10 ms (a weekly refresh).

#include "stepmeasure.h"
#include "country/country.h"
#include "country/countrytag.h"
#include "diplomacy/diplomacy.h"
#include "diplomacy/diplomacystatus.h"
#include "diplomacy/relation.h"
#include "gamestate/currentgamestate.h"
#include "generatedgame.h"
#include "silentlog.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace
{
std::vector<CCountry*> ExistingCountries()
{
	std::vector<CCountry*> countries;
	const CCountryDataBase& database = CCountryDataBase::GetInstance();
	for (int index = 1; index < database.GetCount(); ++index)
		if (CCountry* country = database.GetCountry(index); country != nullptr && country->Exists() &&
		                                                   !country->GetTag().IsRebel())
			countries.push_back(country);
	return countries;
}

template <class T>
T* Make(const CCountry& first, const CCountry& second, const CKyvDate& start)
{
	T* relation = new T();
	relation->Set(first.GetTag(), second.GetTag(), start);
	CDiplomacy::GetActive()->AddRelation(relation);
	relation->Apply();
	return relation;
}

// 300 relations between neighbours in the list: 20 pacts, the rest casus belli,
// guarantees, embargoes, warnings and alliances in turn; the pacts are answered.
std::vector<CNap*> MakeRelations(const std::vector<CCountry*>& countries, const CKyvDate& now)
{
	std::vector<CNap*> pacts;
	const size_t count = countries.size();
	for (size_t at = 0; at < 300; ++at)
	{
		const CCountry& first = *countries[at % count];
		const CCountry& second = *countries[(at * 7 + 1 + at / count) % count];
		if (&first == &second)
			continue;
		if (at < 20)
			pacts.push_back(Make<CNap>(first, second, now));
		else if (at % 5 == 0)
			Make<CCasusBelli>(first, second, now);
		else if (at % 5 == 1)
			Make<CGuarantee>(first, second, now);
		else if (at % 5 == 2)
			Make<CEmbargo>(first, second, now);
		else if (at % 5 == 3)
			Make<CWarning>(first, second, now);
		else
			Make<CAlliance>(first, second, now);
	}
	return pacts;
}

void BM_StatusDailyCheckAllPairs(benchmark::State& state)
{
	CSilentLog silent;
	{
		std::unique_ptr<CLoadedGame> started = StartGeneratedGame(state);
		if (!started)
			return;
		const std::vector<CCountry*> countries = ExistingCountries();
		const CKyvDate now = GetCurrentGameState()->GetCurrentDate();
		MakeRelations(countries, now);
		const CCountryDataBase& database = CCountryDataBase::GetInstance();
		int64_t checked = 0;
		MeasureSteps(state, 2, "allocs/day", [&]() {
			for (CCountry* owner : countries)
				for (int index = 0; index < database.GetCount(); ++index)
				{
					const CCountry* target = database.GetCountry(index);
					if (target == nullptr || !target->Exists())
						continue;
					if (CDiplomacyStatus* status = owner->GetRelation(index))
					{
						status->DailyCheck(*owner, now);
						++checked;
					}
				}
		});
		benchmark::DoNotOptimize(checked);
		state.counters["relations"] = static_cast<double>(CDiplomacy::GetActive()->GetRelations().GetSize());
		GetCurrentGameState()->SetWorld(nullptr);
	}
	DestroyCurrentGameState();
}

void BM_PactBalancesAll(benchmark::State& state)
{
	CSilentLog silent;
	{
		std::unique_ptr<CLoadedGame> started = StartGeneratedGame(state);
		if (!started)
			return;
		const std::vector<CCountry*> countries = ExistingCountries();
		const std::vector<CNap*> pacts = MakeRelations(countries, GetCurrentGameState()->GetCurrentDate());
		int64_t power = 0;
		MeasureSteps(state, 1, "allocs/round", [&]() {
			for (CNap* pact : pacts)
			{
				pact->UpdateBalance();
				power += pact->GetOurPower() + pact->GetTheirPower();
			}
		});
		benchmark::DoNotOptimize(power);
		state.counters["pacts"] = static_cast<double>(pacts.size());
		GetCurrentGameState()->SetWorld(nullptr);
	}
	DestroyCurrentGameState();
}
}  // namespace

BENCHMARK(BM_StatusDailyCheckAllPairs)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PactBalancesAll)->Unit(benchmark::kMillisecond);
