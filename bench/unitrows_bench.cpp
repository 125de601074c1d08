// The rows of the selected units on the playing screen of the standard large world (null
// back end), the player's country raised to 3,000 units: a frame with 500 rows on the
// multi-unit bar (target: under 2 ms, no heap allocation per frame once warm), and
// selecting 500 units at once, their rows made and laid out in the next frame (target:
// under 50 ms). The frame without rows is measured too: what the rows add is the
// difference.
#include "framemeasure.h"
#include "generatedunits.h"
#include "playingscreenbench.h"

#include "militaryviews/unitview.h"
#include "units/unit.h"

#include <benchmark/benchmark.h>

#include <ctime>
#include <vector>

namespace
{
constexpr int UNIT_ROWS_PLAYER_UNITS = 3000;
constexpr int ROWS = 500;
// The frames before the measured ones: 42 game hours at the screen's slowest speed. The
// first hour settles the raised units (each gets its figure) and grows the hour's lists;
// the date text then changes every hour, and the top bar's font makes a cached draw for
// each new text until its 40 kept ones are all made.
constexpr int WARM_UP_FRAMES = 4200;

// The player's armies, raised to PLAYER_UNITS units in all.
std::vector<CUnit*> PlayerArmies(benchmark::State& state)
{
	CCountry* country = GetCurrentGameState()->GetPlayerTag().GetCountry();
	const int have = country != nullptr ? country->GetUnits().GetSize() : 0;
	if (have < UNIT_ROWS_PLAYER_UNITS)
		RaisePlayerDivisions(UNIT_ROWS_PLAYER_UNITS - have);
	std::vector<CUnit*> armies;
	if (country != nullptr)
		for (CUnit* unit : country->GetUnits())
			if (unit->IsArmy())
				armies.push_back(unit);
	state.counters["player_units"] = country != nullptr ? country->GetUnits().GetSize() : 0;
	return armies;
}

void SelectRows(CInGameIdler& screen, const std::vector<CUnit*>& armies, int rows = ROWS)
{
	screen.ClearSelection();
	for (size_t index = 0; index < armies.size() && index < static_cast<size_t>(rows); ++index)
		screen.AddToSelection(armies[index]);
	screen.Update();
}

void BM_UnitRowsFrame(benchmark::State& state)
{
	SScreen screen;
	if (!screen.Start(state, false))
		return;
	const std::vector<CUnit*> armies = PlayerArmies(state);
	SelectRows(*screen.screen, armies, static_cast<int>(state.range(0)));
	state.counters["rows"] = static_cast<double>(screen.screen->GetUnitRows().size());
	MeasureFrames(state, WARM_UP_FRAMES, 20, [&screen] { screen.screen->Update(); });
}
// The frame without rows is the screen's own part, for comparison.
BENCHMARK(BM_UnitRowsFrame)->Arg(0)->Arg(ROWS)->UseManualTime()->Iterations(5)->Unit(benchmark::kMicrosecond);

// The rows' own part of the frame: every row of the 500 brought up to date.
void BM_UnitRowsUpdate(benchmark::State& state)
{
	SScreen screen;
	if (!screen.Start(state, false))
		return;
	const std::vector<CUnit*> armies = PlayerArmies(state);
	SelectRows(*screen.screen, armies);
	const auto& rows = screen.screen->GetUnitRows();
	state.counters["rows"] = static_cast<double>(rows.size());
	MeasureFrames(state, 3, 20, [&rows] {
		for (const std::unique_ptr<CUnitView>& row : rows)
			row->Update();
	});
}
BENCHMARK(BM_UnitRowsUpdate)->UseManualTime()->Iterations(5)->Unit(benchmark::kMicrosecond);

void BM_UnitRowsSelect(benchmark::State& state)
{
	SScreen screen;
	if (!screen.Start(state, false))
		return;
	const std::vector<CUnit*> armies = PlayerArmies(state);
	// Once before: the GUI's pools and the row windows' types at their working size.
	SelectRows(*screen.screen, armies);
	screen.screen->ClearSelection();
	screen.screen->Update();
	// Each iteration: 500 units selected and the next frame, which makes and lays out
	// their rows (the clearing before is not counted).
	double seconds = 0.0;
	int rounds = 0;
	for (auto _ : state)
	{
		screen.screen->ClearSelection();
		screen.screen->Update();
		const double start = ThreadCpuSeconds();
		SelectRows(*screen.screen, armies);
		const double spent = ThreadCpuSeconds() - start;
		seconds += spent;
		++rounds;
		state.SetIterationTime(spent);
	}
	state.counters["cpu_ms_per_selection"] = rounds ? seconds * 1000.0 / rounds : 0.0;
	state.counters["rows"] = ROWS;
}
BENCHMARK(BM_UnitRowsSelect)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
}  // namespace
