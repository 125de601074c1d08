// The war score on the standard large world (10,000 provinces, 150 countries; see
// generatedgame.h): a war of five attackers against five defenders, the attacking leader
// holding a tenth of every defender's provinces, the defending leader a tenth of every
// attacker's, and a fifth of those held provinces blockaded. One step asks the score of
// the two leaders and of two members that lead no side. Budget: 200 us a score, no
// allocation.

#include "stepmeasure.h"
#include "country/country.h"
#include "diplomacy/war.h"
#include "gamestate/currentgamestate.h"
#include "generatedgame.h"
#include "map/province.h"
#include "silentlog.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace
{
void HoldATenth(const CCountryTag& victim, const CCountryTag& occupier)
{
	CCountry* country = victim.GetCountry();
	CCurrentGameState* state = GetCurrentGameState();
	std::vector<int> owned;
	for (int id : country->GetOwnedProvinces())
		owned.push_back(id);
	for (size_t at = 0; at < owned.size(); at += 10)
		if (CProvince* province = state->GetProvince(owned[at]))
		{
			province->SetController(occupier);
			province->SetBlockaded(at % 50 == 0);
		}
}

void BM_WarScore(benchmark::State& state)
{
	CSilentLog silent;
	{
		std::unique_ptr<CLoadedGame> started = StartGeneratedGame(state);
		if (!started)
			return;
		std::vector<CCountryTag> tags;
		const CCountryDataBase& database = CCountryDataBase::GetInstance();
		for (int index = 1; index < database.GetCount() && tags.size() < 10; ++index)
			if (CCountry* country = database.GetCountry(index); country != nullptr && country->Exists() &&
			                                                   !country->GetTag().IsRebel())
				tags.push_back(country->GetTag());
		if (tags.size() < 10)
		{
			state.SkipWithError("fewer than ten countries");
			return;
		}
		CWarList::GetInstance().Clear();
		CWar* war = new CWar();
		CWarList::GetInstance().GetActiveWars().push_back(war);
		for (size_t at = 0; at < 10; ++at)
		{
			if (at < 5)
				war->AddAttacker(tags[at], false, false);
			else
				war->AddDefender(tags[at], false, false);
		}
		for (size_t at = 0; at < 5; ++at)
		{
			HoldATenth(tags[5 + at], tags[0]);
			HoldATenth(tags[at], tags[5]);
		}
		int total = 0;
		MeasureSteps(state, 3, "allocs/step", [&]() {
			total += war->GetWarScore(tags[0], tags[5]);
			total += war->GetWarScore(tags[2], tags[7]);
		});
		state.counters["scores/step"] = 2;
		benchmark::DoNotOptimize(total);
		CWarList::GetInstance().Clear();
		GetCurrentGameState()->SetWorld(nullptr);
	}
	DestroyCurrentGameState();
}
}  // namespace

BENCHMARK(BM_WarScore)->Unit(benchmark::kMicrosecond);
