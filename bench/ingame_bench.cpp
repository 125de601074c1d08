// The playing screen on the standard large world (10,000 provinces, bench/generatedgame.h)
// with 1,000 divisions of the player, on the null back end:
//
//   InGameUpdate     the idler's frame without the computer players and without drawing:
//                    the session's commands, the updateables, the input pass, the game
//                    clock (running at the slowest speed, an hourly tick every 100 frames
//                    of 0.05 s) and the frame's end; 1,000 frames after a warm-up, their
//                    median and 99th percentile (targets 1 ms and 2 ms), and the heap
//                    allocations of the frames in which the hour stays and of those in
//                    which it moves. The warm-up runs the first two game hours: in the
//                    first, every raised division settles and gets its figure, and the
//                    hour's lists grow to the new number of units.
//   InGameEnter*     entering a new game and a loaded save: the screen's construction and
//                    entry step once, every timed step of the entry printed in ms.
//   InGameFrame      the whole frame: the update and the drawing of the map, the menu bar,
//                    the minimap and a window of 200 text lines (compare the 2 ms a frame
//                    of the time budget).
//   InGameDays       the update with the sample interface (the alert row evaluating) over
//                    the game's first two months, the clock at its fastest, the message
//                    log's history and rows filled to their limits first: the heap
//                    allocations of the frames in which day 2 and day 3 begin (the daily
//                    updates, the events' daily roll, the screen's daily steps: day 2 is
//                    the first after the divisions were raised), of each later day's
//                    frames together (mean and largest, days 4 to 31, the warm-up: the
//                    computer players' strategy is worked out again every tenth day and
//                    its theatres the hour after, and their kept lists grow; and days 32
//                    to 61, the steady game), and of the frames with an hour's tick
//                    within a day. ZORV_BENCH_ALLOCATION_SITES=N prints the call sites of
//                    the steady days' allocations (bench/allocationsites.h) and each
//                    day's count.

#include "../tests/common/allocationcounter.h"
#include "allocationsites.h"
#include "../tests/game/terrain/terraintesthelpers.h"
#include "benchgraphics.h"
#include "framemeasure.h"
#include "generatedgame.h"
#include "generatedunits.h"
#include "silentlog.h"

#include "country/countrymessages.h"
#include "files/blob.h"
#include "files/lexer.h"
#include "files/memoryfile.h"
#include "files/reader.h"
#include "files/writer.h"
#include "gamestate/mapcamera.h"
#include "gui/kyvgui.h"
#include "gui/textbox.h"
#include "gui/window.h"
#include "ingame/ingameidler.h"
#include "log/logsinks.h"
#include "markers/graphicalmap.h"
#include "messages/message.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;

constexpr double FRAME_SECONDS = 0.05;
constexpr int DIVISIONS = 1000;
constexpr int INGAME_WARM_UP_FRAMES = 250;
constexpr int INGAME_MEASURED_FRAMES = 1000;
constexpr int TEXT_LINES = 200;

// The sample data's pictures, fonts and interface files in the world's folder (the working
// folder), so that the screen draws what it draws on data/.
void ProvideSampleInterface()
{
	const fs::path data = fs::path(ZORV_SOURCE_DIR) / "data";
	std::error_code ignored;
	for (const char* folder : {"gfx", "map/terrain", "interface"})
		fs::copy(data / folder, fs::path(folder), fs::copy_options::recursive | fs::copy_options::skip_existing,
		         ignored);
}

// The seconds of each timed step of the entry as counters in ms, in the order logged.
void ReportTimedSteps(benchmark::State& state, const CLogCapture& capture)
{
	for (const SLogRecord& record : capture.GetRecords())
	{
		if (record.category != LOG_TIMING)
			continue;
		const std::string text = record.text.GetStdString();
		const size_t open = text.rfind('<');
		const size_t close = text.rfind('>');
		if (open == std::string::npos || close == std::string::npos || close < open)
			continue;
		const std::string step = text.substr(0, open);
		const double seconds = std::atof(text.substr(open + 1, close - open - 1).c_str());
		state.counters[step] = seconds * 1000.0;
		std::printf("  %-32s %9.2f ms\n", step.c_str(), seconds * 1000.0);
	}
}

// The sorted frame times' value at the share (0 to 1).
double Percentile(std::vector<double> values, double share)
{
	if (values.empty())
		return 0.0;
	std::sort(values.begin(), values.end());
	const size_t at = std::min(values.size() - 1, static_cast<size_t>(share * static_cast<double>(values.size())));
	return values[at];
}

void BM_InGameUpdate(benchmark::State& state)
{
	std::unique_ptr<CLoadedGame> game = StartGeneratedGame(state, false);
	if (!game)
		return;
	CSilentLog silent;
	SGameLaunch launch;
	launch.m_NoAI = true;
	launch.m_Seed = GENERATED_SEED;
	CInGameIdler screen(nullptr, nullptr, nullptr, false, launch);
	if (!screen.IsStarted())
	{
		state.SkipWithError("the screen did not start the game");
		return;
	}
	state.counters["divisions"] = RaisePlayerDivisions(DIVISIONS);
	screen.SetFixedFrameTime(FRAME_SECONDS);
	screen.Enter();
	screen.TogglePause();
	for (int frame = 0; frame < INGAME_WARM_UP_FRAMES; ++frame)
		screen.Update();

	std::vector<double> times;
	times.reserve(INGAME_MEASURED_FRAMES);
	uint64_t quietAllocations = 0;
	uint64_t tickAllocations = 0;
	int quietFrames = 0;
	int tickFrames = 0;
	const int startHours = GetCurrentGameState()->GetCurrentDate().GetHourCount();
	for (auto _ : state)
	{
		times.clear();
		for (int frame = 0; frame < INGAME_MEASURED_FRAMES; ++frame)
		{
			const int hours = GetCurrentGameState()->GetCurrentDate().GetHourCount();
			const uint64_t allocations = GetThreadAllocationCount();
			const double start = ThreadCpuSeconds();
			screen.Update();
			times.push_back(ThreadCpuSeconds() - start);
			const uint64_t made = GetThreadAllocationCount() - allocations;
			if (GetCurrentGameState()->GetCurrentDate().GetHourCount() != hours)
			{
				tickAllocations += made;
				++tickFrames;
			}
			else
			{
				quietAllocations += made;
				++quietFrames;
			}
		}
		state.SetIterationTime(Percentile(times, 0.5) * INGAME_MEASURED_FRAMES);
	}
	state.counters["median_ms"] = Percentile(times, 0.5) * 1000.0;
	state.counters["p99_ms"] = Percentile(times, 0.99) * 1000.0;
	state.counters["max_ms"] = Percentile(times, 1.0) * 1000.0;
	state.counters["game_hours"] = GetCurrentGameState()->GetCurrentDate().GetHourCount() - startHours;
	state.counters["allocations_per_quiet_frame"] =
	    quietFrames ? static_cast<double>(quietAllocations) / quietFrames : 0.0;
	state.counters["allocations_per_tick_frame"] = tickFrames ? static_cast<double>(tickAllocations) / tickFrames : 0.0;
	screen.Leave();
}
BENCHMARK(BM_InGameUpdate)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// The screen's construction and entry once, each timed step printed; from a save of the
// same world when load is set.
void Enter(benchmark::State& state, bool load)
{
	std::unique_ptr<CLoadedGame> game = StartGeneratedGame(state, false);
	if (!game)
		return;
	SGameLaunch launch;
	launch.m_NoAI = true;
	launch.m_Seed = GENERATED_SEED;
	if (load)
	{
		// A save of the world's new game, written as the headless run writes one.
		{
			CSilentLog silent;
			if (StartNewGame(CString(), GENERATED_MACHINE).IsNull())
			{
				state.SkipWithError("the generated world did not start");
				return;
			}
			const fs::path save = fs::current_path() / "ingame_bench.sav";
			CBlob bytes;
			{
				CWriter writer(new CMemoryFile(&bytes, true, CFile::MODE_TEXT), true);
				writer.WriteTopLevel(*GetCurrentGameState());
				writer.GetFile()->Flush();
			}
			std::ofstream(save, std::ios::binary)
			    .write(reinterpret_cast<const char*>(bytes.GetData()), static_cast<std::streamsize>(bytes.GetSize()));
			launch.m_LoadPath = CString(save.string().c_str());
		}
		game.reset();
		game = StartGeneratedGame(state, false);
		if (!game)
			return;
	}
	for (auto _ : state)
	{
		CLogCapture capture;
		const double start = ThreadCpuSeconds();
		CInGameIdler screen(nullptr, nullptr, nullptr, false, launch);
		if (!screen.IsStarted())
		{
			state.SkipWithError("the screen did not start the game");
			return;
		}
		screen.SetFixedFrameTime(FRAME_SECONDS);
		screen.Enter();
		const double spent = ThreadCpuSeconds() - start;
		state.SetIterationTime(spent);
		state.counters["total_ms"] = spent * 1000.0;
		ReportTimedSteps(state, capture);
		screen.Leave();
	}
	if (load)
		fs::remove(launch.m_LoadPath.GetStdString());
}

void BM_InGameEnterNewGame(benchmark::State& state)
{
	Enter(state, false);
}
BENCHMARK(BM_InGameEnterNewGame)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_InGameEnterLoadedGame(benchmark::State& state)
{
	Enter(state, true);
}
BENCHMARK(BM_InGameEnterLoadedGame)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// The null back end with the sample interface's pictures and windows, and the playing
// screen over the generated world's game on it, without computer players, the player's
// divisions raised; a screen that does not start skips the benchmark (Screen() is then
// null). The screen goes before the interface and the graphics.
class CSampleInterfaceScreen
{
public:
	explicit CSampleInterfaceScreen(benchmark::State& state)
	{
		ProvideSampleInterface();
		m_Graphics.Make();
		for (const char* file : {"interface/frontend.gfx", "interface/messages.gfx", "interface/ingame.gfx"})
			if (fs::exists(file))
				m_Graphics.Get()->ReadDefinitionFile(file);
		m_pGui = std::make_unique<CKyvGui>(m_Graphics.Get());
		ReadGuiFolder(*m_pGui, "interface");
		SGameLaunch launch;
		launch.m_NoAI = true;
		launch.m_Seed = GENERATED_SEED;
		m_pScreen = std::make_unique<CInGameIdler>(m_Graphics.Get(), m_pGui.get(), nullptr, false, launch);
		if (!m_pScreen->IsStarted())
		{
			state.SkipWithError("the screen did not start the game");
			m_pScreen.reset();
			return;
		}
		RaisePlayerDivisions(DIVISIONS);
	}
	~CSampleInterfaceScreen()
	{
		CloseScreen();
		m_pGui.reset();
		m_Graphics.Release();
	}
	CSampleInterfaceScreen(const CSampleInterfaceScreen&) = delete;
	CSampleInterfaceScreen& operator=(const CSampleInterfaceScreen&) = delete;

	CInGameIdler* Screen() const { return m_pScreen.get(); }
	CKyvGui& Gui() const { return *m_pGui; }
	CKyvGraphics* Graphics() { return m_Graphics.Get(); }
	void CloseScreen() { m_pScreen.reset(); }

private:
	TerrainTest::CNullGraphics m_Graphics;
	std::unique_ptr<CKyvGui> m_pGui;
	std::unique_ptr<CInGameIdler> m_pScreen;
};

void BM_InGameFrame(benchmark::State& state)
{
	std::unique_ptr<CLoadedGame> game = StartGeneratedGame(state, false);
	if (!game)
		return;
	CSilentLog silent;
	CSampleInterfaceScreen sample(state);
	CInGameIdler* screen = sample.Screen();
	if (screen == nullptr)
		return;
	auto map = std::make_unique<CGraphicalMap>(sample.Graphics());
	auto camera = std::make_unique<CMapCamera>(1024, 768, game->GetMap().GetWidth(), game->GetMap().GetHeight());
	camera->SetZoom(300.0f);
	map->SetDefaultMapMode();
	map->RefreshViewsTextures(true);
	screen->SetMap(map.get(), camera.get());
	screen->SetFixedFrameTime(FRAME_SECONDS);
	screen->Enter();
	screen->TogglePause();
	// The message log's 200 lines.
	std::vector<CInstantTextBox*> lines =
	    MakeTextBoxWindow(sample.Gui(), "bench_message_lines", "line", TEXT_LINES, 4, 256, 15, 250, 15, "vera_12");
	for (int line = 0; line < TEXT_LINES; ++line)
		if (lines[static_cast<size_t>(line)] != nullptr)
			lines[static_cast<size_t>(line)]->SetText(CString("1936.1.") + CString(line % 28 + 1) +
			                                          CString(": a division arrived in province ") +
			                                          CString(line * 37 % 10000));
	MeasureFrames(state, INGAME_WARM_UP_FRAMES, 100, [screen] { screen->Update(); });
	state.counters["visible_quads"] = static_cast<double>(map->GetProvinceManager().GetVisibleQuads().size());
	screen->Leave();
	sample.CloseScreen();
	map.reset();
}
BENCHMARK(BM_InGameFrame)->UseManualTime()->Iterations(3)->Unit(benchmark::kMicrosecond);

void BM_InGameDays(benchmark::State& state)
{
	// Days 4 to 31 hold the first recalculations of the computer players' strategies,
	// whose kept lists grow to their size; days 32 to 61 are the steady game.
	constexpr int WARM_UP_LAST_DAY = 31;
	constexpr int LAST_DAY = 61;
	std::unique_ptr<CLoadedGame> game = StartGeneratedGame(state, false);
	if (!game)
		return;
	CSilentLog silent;
	CSampleInterfaceScreen sample(state);
	CInGameIdler* screen = sample.Screen();
	if (screen == nullptr)
		return;
	screen->SetFixedFrameTime(FRAME_SECONDS);
	screen->Enter();
	screen->TogglePause();
	for (int step = 0; step < CCurrentGameState::SPEED_COUNT; ++step)
	{
		screen->IncreaseSpeed();
		screen->Update();
	}
	// The message log full, as a game some months old has it: its history at its 200
	// messages and its list at its 100 rows. The news of later days take the oldest rows
	// over, and the history's oldest message serves for the next one.
	CMessageType* spies = GetCountryMessages().GetMessageType(CString("SPIESFOUNDUS"));
	for (int message = 0; message < CKyvIdler::MESSAGE_LOG_LIMIT; ++message)
		screen->AddMessage(new CMessage(spies, CMessageTokens{{CString("WHERE"), CString("Bench")}}, CCountryTag(), 0,
		                                CCountryTag()));
	uint64_t dayAllocations[LAST_DAY + 1] = {};
	uint64_t hourAllocations = 0;
	int hourFrames = 0;
	const CCurrentGameState& current = *GetCurrentGameState();
	// The game's day, 1 on its first (the start date's hours need not be midnight).
	const int firstDay = current.GetCurrentDate().GetHourCount() / 24;
	const auto dayOfGame = [&current, firstDay] { return current.GetCurrentDate().GetHourCount() / 24 - firstDay + 1; };
	// The call sites of the steady days' allocations, when asked for.
	const int siteGroups = CAllocationSites::RequestedGroups();
	bool recording = false;
	for (auto _ : state)
	{
		// A frame cap, so that a clock that stopped ends the run.
		for (int frame = 0; frame < 400000 && dayOfGame() <= LAST_DAY; ++frame)
		{
			const int day = dayOfGame();
			if (siteGroups > 0 && !recording && day > WARM_UP_LAST_DAY)
			{
				CAllocationSites::Start();
				recording = true;
			}
			const int hours = current.GetCurrentDate().GetHourCount();
			const uint64_t before = GetThreadAllocationCount();
			screen->Update();
			const uint64_t made = GetThreadAllocationCount() - before;
			const int now = std::min(dayOfGame(), LAST_DAY + 1);
			// The frame that begins day 2 or 3 on its own; every frame of a later day with
			// the rest of its day.
			if (now != day && now <= 3)
				dayAllocations[static_cast<size_t>(now)] += made;
			else if (now >= 4 && now <= LAST_DAY)
				dayAllocations[static_cast<size_t>(now)] += made;
			if (current.GetCurrentDate().GetHourCount() != hours && now == day && day > 1)
			{
				hourAllocations += made;
				++hourFrames;
			}
		}
	}
	if (recording)
	{
		CAllocationSites::Stop();
		CAllocationSites::Print(siteGroups);
		for (size_t day = 2; day <= static_cast<size_t>(LAST_DAY); ++day)
			std::fprintf(stderr, "day %zu: %llu allocations\n", day, static_cast<unsigned long long>(dayAllocations[day]));
	}
	state.counters["days"] = dayOfGame() - 1;
	state.counters["allocations_day_2"] = static_cast<double>(dayAllocations[2]);
	state.counters["allocations_day_3"] = static_cast<double>(dayAllocations[3]);
	// The mean and the largest day of days first to last, with the largest's day.
	const auto report = [&state, &dayAllocations](const char* name, size_t first, size_t last) {
		uint64_t sum = 0;
		size_t largest = first;
		for (size_t day = first; day <= last; ++day)
		{
			sum += dayAllocations[day];
			if (dayAllocations[day] > dayAllocations[largest])
				largest = day;
		}
		const std::string prefix(name);
		state.counters["allocations_" + prefix + "_day_mean"] = static_cast<double>(sum) / static_cast<double>(last - first + 1);
		state.counters["allocations_" + prefix + "_day_max"] = static_cast<double>(dayAllocations[largest]);
		state.counters[prefix + "_day_max_at"] = static_cast<double>(largest);
	};
	report("later", 4, WARM_UP_LAST_DAY);
	report("steady", WARM_UP_LAST_DAY + 1, LAST_DAY);
	state.counters["allocations_per_hour_frame"] = hourFrames ? static_cast<double>(hourAllocations) / hourFrames : 0.0;
	screen->Leave();
}
BENCHMARK(BM_InGameDays)->Iterations(1)->Unit(benchmark::kMillisecond);
}  // namespace
