// The military AI unit's hourly driver (CAIUnit::Process) on the standard large world
// (10,000 provinces, 150 countries), for the country with the most provinces: its first
// theatre gets an HQ chain (theatre, two armies, eight corps, 96 divisions of two
// brigades on its land) and an AI unit bound to it, whose tree follows the chain.
//   - BM_AIUnitProcessFull: every run a full update (the hour H6 of the country);
//   - BM_AIUnitProcessPlain: an ordinary hour.
// Each iteration runs the whole tree (the theatre's AI unit and the 10 below it), as the
// country AI's update does. The counters give the µs per tree at the mean and the 95th
// percentile, the AI units of the tree, the force lists' divisions, the commands posted
// per run and the heap allocations per run.

#include "../tests/common/allocationcounter.h"
#include "ai/aistrategy.h"
#include "ai/kyvai.h"
#include "aimilitary/aiunit.h"
#include "country/country.h"
#include "gamestate/currentgamestate.h"
#include "generatedgame.h"
#include "generatedunits.h"
#include "ingame/kyvidler.h"
#include "map/theatre.h"
#include "silentlog.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

namespace
{
// Counts the commands and drops them: the benchmark measures the AI, not their execution.
class CCountingIdler : public CKyvIdler
{
public:
	void PostCommand(std::unique_ptr<CCommand>) override { ++m_Posted; }
	int64_t m_Posted = 0;
};

CArmy* RaiseHQ(CCountry& country, const CSubUnitDefinition& type, int level, CProvince* at, CUnit* parent)
{
	CArmy* hq = RaiseUnit<CArmy>(country, type, 0);
	hq->SetCommandLevel(level);
	hq->SetLocation(at);
	if (parent != nullptr)
		hq->AttachTo(parent);
	return hq;
}

void CountTree(CAIUnit& unit, int& units, int& divisions)
{
	++units;
	divisions += unit.GetDivisions().GetSize();
	for (CAIAgent* child : unit.GetChildren())
		if (child != nullptr && child->IsAIUnit())
			CountTree(*static_cast<CAIUnit*>(child), units, divisions);
}

void RunProcess(benchmark::State& state, bool full)
{
	CSilentLog silent;
	std::unique_ptr<CLoadedGame> started = StartGeneratedGame(state);
	if (!started)
		return;
	CCurrentGameState& current = *GetCurrentGameState();
	CCountry* country = LargestCountryWithTheatre(current);
	const CSubUnitDefinition* brigade = FindBrigadeType();
	if (country == nullptr || brigade == nullptr)
	{
		state.SkipWithError("no country with a theatre, or no brigade type");
		return;
	}
	CCountingIdler idler;
	current.SetIdler(&idler);
	CTheatre* theatre = country->GetAIStrategy().GetTheatres().GetHeadData();
	std::vector<CProvince*> land = LandProvincesOf(*country);
	CProvince* home = land.front();
	CArmy* top = RaiseHQ(*country, *brigade, CUnit::LEVEL_THEATRE, home, nullptr);
	size_t next = 0;
	for (int army = 0; army < 2; ++army)
	{
		CArmy* armyHQ = RaiseHQ(*country, *brigade, CUnit::LEVEL_ARMY, home, top);
		for (int corps = 0; corps < 4; ++corps)
		{
			CArmy* corpsHQ = RaiseHQ(*country, *brigade, CUnit::LEVEL_CORPS, home, armyHQ);
			for (int division = 0; division < 12; ++division)
			{
				CArmy* unit = RaiseUnit<CArmy>(*country, *brigade, 2);
				unit->SetCommandLevel(CUnit::LEVEL_DIVISION);
				unit->SetLocation(land[next++ % land.size()]);
				unit->AttachTo(corpsHQ);
			}
		}
	}
	auto agent = std::make_unique<CAIUnit>(country->GetTag(), country->GetAI());
	agent->SetTheatreId(theatre->GetId());
	agent->Activate();
	agent->AttachUnit(top);

	// The tree's own update: each AI unit's Process, then its children's.
	auto runTree = [&](auto& self, CAIUnit& unit) -> void {
		unit.SetForceFullUpdate(full);
		unit.Process();
		for (CAIAgent* child : unit.GetChildren())
			if (child != nullptr && child->IsAIUnit())
				self(self, *static_cast<CAIUnit*>(child));
	};
	runTree(runTree, *agent);
	std::vector<double> micros;
	uint64_t allocations = 0;
	const int64_t postedBefore = idler.m_Posted;
	for (auto _ : state)
	{
		const uint64_t before = GetAllocationCount();
		const auto start = std::chrono::steady_clock::now();
		runTree(runTree, *agent);
		const auto end = std::chrono::steady_clock::now();
		allocations += GetAllocationCount() - before;
		micros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
	}
	std::sort(micros.begin(), micros.end());
	double sum = 0.0;
	for (double value : micros)
		sum += value;
	const double runs = micros.empty() ? 1.0 : static_cast<double>(micros.size());
	int units = 0;
	int divisions = 0;
	CountTree(*agent, units, divisions);
	state.counters["us/tree mean"] = sum / runs;
	state.counters["us/tree p95"] = micros.empty() ? 0.0 : micros[static_cast<size_t>(0.95 * (runs - 1))];
	state.counters["ai units"] = units;
	state.counters["divisions"] = divisions;
	state.counters["commands/run"] = static_cast<double>(idler.m_Posted - postedBefore) / runs;
	state.counters["allocs/run"] = static_cast<double>(allocations) / runs;
	agent.reset();
	current.SetIdler(nullptr);
	current.SetWorld(nullptr);
	DestroyCurrentGameState();
}

void BM_AIUnitProcessFull(benchmark::State& state)
{
	RunProcess(state, true);
}
BENCHMARK(BM_AIUnitProcessFull)->Unit(benchmark::kMicrosecond);

void BM_AIUnitProcessPlain(benchmark::State& state)
{
	RunProcess(state, false);
}
BENCHMARK(BM_AIUnitProcessPlain)->Unit(benchmark::kMicrosecond);
}  // namespace
