// The alert manager of the playing screen on the standard large world (10,000 provinces,
// bench/generatedgame.h) as its largest country, on the null back end with the sample
// interface, so that the icons open, and 2,000 more divisions of the player, each with a
// name longer than a short string holds and half its supplies (the supply alert lists
// twenty of them and its mark):
//
//   AlertFrameCheck  the manager's part of a frame between two evaluations (the row's
//                    live-icon check and the clock): ns per frame, and the heap
//                    allocations per frame (target: none).
//   AlertEvaluation  one evaluation of the sixteen alerts in a steady situation, which
//                    runs once every three seconds: ms per evaluation (it must fit the 2 ms
//                    frame in which it runs) and its allocations (target: none; an open
//                    list's text is made again only when what it shows changes).

#include "../tests/common/allocationcounter.h"
#include "framemeasure.h"
#include "generatedgame.h"
#include "generatedunits.h"
#include "playingscreenbench.h"

#include "ingame/alertmanager.h"
#include "ingame/ingameidler.h"

#include <benchmark/benchmark.h>

#include <string>

namespace
{
constexpr int DIVISIONS = 2000;
constexpr int FRAMES = 100000;
constexpr int EVALUATIONS = 50;

// Runs the measure on the alert manager of the generated world's playing screen with the
// player's divisions, after the first frame's evaluation; skips the state when the
// screen does not start.
template <class TMeasure>
void WithAlerts(benchmark::State& state, TMeasure measure)
{
	SScreen screen;
	if (!screen.Start(state, false))
		return;
	if (screen.screen->GetAlertManager() == nullptr)
	{
		state.SkipWithError("the screen has no alert manager");
		return;
	}
	state.counters["divisions"] = RaisePlayerDivisions(DIVISIONS);
	int number = 0;
	for (CUnit* unit : GetCurrentGameState()->GetPlayerTag().GetCountry()->GetUnits())
		if (unit != nullptr && unit->GetSubUnitCount() > 0)
		{
			unit->SetName(CString(("Bench division number " + std::to_string(++number)).c_str()));
			unit->SetSuppliesRatio(CFixedPoint(0.5));
		}
	screen.screen->Update();
	CAlertManager& alerts = *screen.screen->GetAlertManager();
	state.counters["shown"] = static_cast<double>(alerts.GetShownAlerts().size());
	measure(alerts);
}

void BM_AlertFrameCheck(benchmark::State& state)
{
	WithAlerts(state, [&state](CAlertManager& alerts) {
		const int evaluations = alerts.GetEvaluationCount();
		uint64_t allocations = 0;
		for (auto _ : state)
		{
			const uint64_t before = GetThreadAllocationCount();
			const double start = ThreadCpuSeconds();
			for (int frame = 0; frame < FRAMES; ++frame)
				alerts.Update();
			state.SetIterationTime(ThreadCpuSeconds() - start);
			allocations += GetThreadAllocationCount() - before;
		}
		const double frames = static_cast<double>(state.iterations()) * FRAMES;
		state.counters["ns_per_frame"] = benchmark::Counter(frames, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
		state.counters["allocations_per_frame"] = static_cast<double>(allocations) / frames;
		state.counters["evaluations_meanwhile"] = alerts.GetEvaluationCount() - evaluations;
	});
}
BENCHMARK(BM_AlertFrameCheck)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_AlertEvaluation(benchmark::State& state)
{
	WithAlerts(state, [&state](CAlertManager& alerts) {
		uint64_t allocations = 0;
		for (auto _ : state)
		{
			const uint64_t before = GetThreadAllocationCount();
			const double start = ThreadCpuSeconds();
			for (int evaluation = 0; evaluation < EVALUATIONS; ++evaluation)
				alerts.Evaluate();
			state.SetIterationTime((ThreadCpuSeconds() - start) / EVALUATIONS);
			allocations += GetThreadAllocationCount() - before;
		}
		state.counters["allocations_per_evaluation"] =
		    static_cast<double>(allocations) / (static_cast<double>(state.iterations()) * EVALUATIONS);
		state.counters["shown_after"] = static_cast<double>(alerts.GetShownAlerts().size());
	});
}
BENCHMARK(BM_AlertEvaluation)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
}  // namespace
