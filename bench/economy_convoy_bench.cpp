// Convoys on the standard large world (10,000 provinces, 150 countries; see
// generatedgame.h): 200 supply convoys between naval bases of their countries, each with
// its sea route found ("path provinces" counts them all).
//
// - BM_ConvoyDissolve: deleting all 200 (each leaves the provinces of its path and the
//   areas of every country), at most 5 ms together; making them again is not timed.
// - BM_ConvoyDay: one day of the convoys' share of the countries' economy: every
//   convoy's delivery (or route search), then every owning country's ship sharing, and
//   the trade step of every country; the heap allocations per day are printed beside.

#include "stepmeasure.h"
#include "country/country.h"
#include "country/countrytag.h"
#include "country/convoy.h"
#include "gamestate/currentgamestate.h"
#include "generatedgame.h"
#include "map/ownerarea.h"
#include "map/province.h"
#include "silentlog.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace
{
constexpr int CONVOY_COUNT = 200;

struct SConvoyEnds
{
	CCountry* owner;
	CProvince* start;
	CProvince* end;
};

// Pairs of naval bases of one country, country by country, each pair once; then the
// pairs again (a country may run several convoys between two ports) until there are
// enough.
std::vector<SConvoyEnds> PickEnds()
{
	std::vector<SConvoyEnds> pairs;
	const CCountryDataBase& database = CCountryDataBase::GetInstance();
	for (int index = 1; index < database.GetCount(); ++index)
	{
		CCountry* country = database.GetCountry(index);
		if (country == nullptr || !country->Exists() || country->GetTag().IsRebel())
			continue;
		std::vector<CProvince*> bases;
		for (COwnerArea* area : country->GetOwnerAreas())
			if (area != nullptr)
				for (CProvince* base : area->GetNavalBases())
					if (base != nullptr)
						bases.push_back(base);
		for (size_t first = 0; first < bases.size(); ++first)
			for (size_t second = first + 1; second < bases.size() && second < first + 4; ++second)
				pairs.push_back({country, bases[first], bases[second]});
	}
	std::vector<SConvoyEnds> ends;
	for (size_t at = 0; !pairs.empty() && ends.size() < CONVOY_COUNT; ++at)
		ends.push_back(pairs[at % pairs.size()]);
	return ends;
}

std::vector<CConvoy*> MakeConvoys(const std::vector<SConvoyEnds>& ends)
{
	std::vector<CConvoy*> made;
	for (const SConvoyEnds& end : ends)
	{
		end.owner->CreateConvoy(GetCurrentGameState()->NextReferenceId().id, *end.start, *end.end, true);
		CConvoy* convoy = end.owner->GetConvoys().GetTail()->GetData();
		convoy->SetTransports(convoy->CalculateDesiredTransports());
		made.push_back(convoy);
	}
	return made;
}

void Dissolve(const std::vector<CConvoy*>& convoys)
{
	for (CConvoy* convoy : convoys)
	{
		CCountry* owner = convoy->GetOwner().GetCountry();
		owner->GetConvoys().Remove(convoy);
		delete convoy;
	}
}

void BM_ConvoyDissolve(benchmark::State& state)
{
	CSilentLog silent;
	{
		std::unique_ptr<CLoadedGame> started = StartGeneratedGame(state);
		if (!started)
			return;
		const std::vector<SConvoyEnds> ends = PickEnds();
		int64_t paths = 0;
		for (auto _ : state)
		{
			state.PauseTiming();
			const std::vector<CConvoy*> convoys = MakeConvoys(ends);
			paths = 0;
			for (const CConvoy* convoy : convoys)
				paths += convoy->GetPathLength();
			state.ResumeTiming();
			Dissolve(convoys);
		}
		state.counters["convoys"] = static_cast<double>(ends.size());
		state.counters["path provinces"] = static_cast<double>(paths);
		GetCurrentGameState()->SetWorld(nullptr);
	}
	DestroyCurrentGameState();
}

void BM_ConvoyDay(benchmark::State& state)
{
	CSilentLog silent;
	{
		std::unique_ptr<CLoadedGame> started = StartGeneratedGame(state);
		if (!started)
			return;
		const std::vector<SConvoyEnds> ends = PickEnds();
		const std::vector<CConvoy*> convoys = MakeConvoys(ends);
		std::vector<CCountry*> owners;
		for (const SConvoyEnds& end : ends)
			if (owners.empty() || owners.back() != end.owner)
				owners.push_back(end.owner);
		GetCurrentGameState()->SetInGame(true);
		auto day = [&]() {
			for (CConvoy* convoy : convoys)
			{
				if (convoy->CanOperate())
					convoy->DailyUpdate();
				else if (convoy->IsPathTooShort() || convoy->IsPathBlocked())
					convoy->RecalculatePath();
			}
			for (CCountry* owner : owners)
			{
				owner->DistributeConvoyShips();
				owner->ExecuteTrade();
			}
		};
		MeasureSteps(state, 3, "allocs/day", day);
		int operating = 0;
		for (const CConvoy* convoy : convoys)
			operating += convoy->CanOperate() ? 1 : 0;
		state.counters["convoys"] = static_cast<double>(convoys.size());
		state.counters["operating"] = static_cast<double>(operating);
		GetCurrentGameState()->SetInGame(false);
		GetCurrentGameState()->SetWorld(nullptr);
	}
	DestroyCurrentGameState();
}
}  // namespace

BENCHMARK(BM_ConvoyDissolve)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConvoyDay)->Unit(benchmark::kMillisecond);
