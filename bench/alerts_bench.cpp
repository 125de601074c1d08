// The alert manager of the playing screen on the standard large world (10,000 provinces,
// bench/generatedgame.h) with 2,000 divisions of the player, without a GUI (no icon
// opens; every condition is still evaluated):
//
//   AlertFrameCheck  the manager's part of a frame between two evaluations (the row's
//                    live-icon check and the clock): ns per frame, and the heap
//                    allocations per frame (target: none).
//   AlertEvaluation  one evaluation of the sixteen alerts, which runs once every three
//                    seconds: ms per evaluation (it must fit the 2 ms frame in which it
//                    runs) and its allocations (the lists' texts).

#include "../tests/common/allocationcounter.h"
#include "framemeasure.h"
#include "generatedgame.h"
#include "generatedunits.h"
#include "silentlog.h"

#include "ingame/alertmanager.h"
#include "ingame/ingameidler.h"

#include <benchmark/benchmark.h>


namespace
{
constexpr double FRAME_SECONDS = 0.05;
constexpr int DIVISIONS = 2000;
constexpr int FRAMES = 100000;
constexpr int EVALUATIONS = 50;

// Runs the measure on the alert manager of the generated world's playing screen with the
// player's divisions, after the first frame's evaluation; skips the state when the
// screen does not start.
template <class TMeasure>
void WithAlerts(benchmark::State& state, TMeasure measure)
{
	std::unique_ptr<CLoadedGame> game = StartGeneratedGame(state, false);
	if (!game)
		return;
	CSilentLog silent;
	SGameLaunch launch;
	launch.m_NoAI = true;
	launch.m_Seed = GENERATED_SEED;
	CInGameIdler screen(nullptr, nullptr, nullptr, false, launch);
	if (!screen.IsStarted() || screen.GetAlertManager() == nullptr)
	{
		state.SkipWithError("the screen did not start the game");
		return;
	}
	state.counters["divisions"] = RaisePlayerDivisions(DIVISIONS);
	screen.SetFixedFrameTime(FRAME_SECONDS);
	screen.Enter();
	screen.Update();
	measure(*screen.GetAlertManager());
	screen.Leave();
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
		state.counters["shown"] = static_cast<double>(alerts.GetShownAlerts().size());
	});
}
BENCHMARK(BM_AlertEvaluation)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
}  // namespace
