// History containers filled in the worst usual order: a 5,000-entry history file written
// in descending date order (budget 50 ms), read through the province reader, and the
// same entries handed to AddEntry directly. Then the history of the generated world of
// 10,000 provinces and 150 countries, about ten statements a province file: loading
// the whole history folder (budget 3 s, peak memory printed), executing it from the
// undated end to the start date (100 ms), and moving from a later start date to the
// earlier one and back (200 ms).

#include "../tests/common/memorysource.h"
#include "generatedgame.h"
#include "history/historymanager.h"
#include "history/provincehistory.h"
#include "silentlog.h"
#include "text/kyvdate.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr int ENTRY_COUNT = 5000;

// One dated block per entry, the latest first: 1990.1.1 down to a day per entry.
std::string DescendingFile()
{
	std::string text;
	const CKyvDate last("1990.1.1");
	for (int index = 0; index < ENTRY_COUNT; ++index)
	{
		const CKyvDate date(last.GetHourCount() - index * 24);
		text += date.ToString().GetStdString() + " = { manpower = " + std::to_string(index % 9) + ".5 }\n";
	}
	return text;
}

void BM_HistoryReadDescendingFile(benchmark::State& state)
{
	const std::string text = DescendingFile();
	for (auto _ : state)
	{
		CProvinceHistory history;
		CMemorySource source(text, false, "bench.txt");
		history.ReadBlock(source.Reader());
		if (history.GetCount() != ENTRY_COUNT)
			state.SkipWithError("the file did not give every entry");
		benchmark::DoNotOptimize(history.GetEntries().GetHead());
	}
	state.SetItemsProcessed(state.iterations() * ENTRY_COUNT);
}
BENCHMARK(BM_HistoryReadDescendingFile)->Unit(benchmark::kMillisecond);

// AddEntry alone: entries made beforehand, added latest first.
void BM_HistoryAddEntryDescending(benchmark::State& state)
{
	const CKyvDate last("1990.1.1");
	for (auto _ : state)
	{
		state.PauseTiming();
		std::vector<CHistoryEntry*> entries;
		entries.reserve(ENTRY_COUNT);
		for (int index = 0; index < ENTRY_COUNT; ++index)
		{
			auto* entry = new CManpowerChange(nullptr);
			entry->SetDate(CKyvDate(last.GetHourCount() - index * 24));
			entries.push_back(entry);
		}
		auto history = std::make_unique<CProvinceHistory>();
		state.ResumeTiming();
		for (CHistoryEntry* entry : entries)
			history->AddEntry(entry);
		benchmark::DoNotOptimize(history->GetEntries().GetHead());
		state.PauseTiming();
		history.reset();
		state.ResumeTiming();
	}
	state.SetItemsProcessed(state.iterations() * ENTRY_COUNT);
}
BENCHMARK(BM_HistoryAddEntryDescending)->Unit(benchmark::kMicrosecond);

// The generated world's databases and history loaded, no game started from them (a
// started game holds the wars of history, which a reload would delete); null with the
// benchmark skipped when the world cannot be made.
std::unique_ptr<CLoadedGame> LoadGeneratedHistory(benchmark::State& state)
{
	std::unique_ptr<CLoadedGame> game = StartGeneratedGame(state, false);
	if (game && !CHistoryManager::GetInstance().IsLoaded())
	{
		state.SkipWithError("the generated world's history did not load");
		return nullptr;
	}
	return game;
}

// Province histories loaded and the statements they hold, to show the load read the
// whole folder.
int CountProvinceEntries(const CHistoryManager& history, int& provinces)
{
	int entries = 0;
	provinces = 0;
	for (int id = 0; id <= GENERATED_PROVINCES; ++id)
		if (const CProvinceHistory* province = history.GetProvinceHistory(id))
		{
			++provinces;
			entries += province->GetCount();
		}
	return entries;
}

void BM_HistoryLoadGeneratedWorld(benchmark::State& state)
{
	CSilentLog silent;
	std::unique_ptr<CLoadedGame> game = LoadGeneratedHistory(state);
	if (!game)
		return;
	CHistoryManager& history = CHistoryManager::GetInstance();
	for (auto _ : state)
	{
		// The first read of the files, as at start-up: a new game's read again finds
		// them kept.
		history.ForgetFiles();
		history.Load();
		benchmark::DoNotOptimize(history.IsLoaded());
	}
	int provinces = 0;
	const int entries = CountProvinceEntries(history, provinces);
	if (provinces < GENERATED_PROVINCES / 2)
		state.SkipWithError("most provinces have no history");
	state.counters["province_files"] = provinces;
	state.counters["entries_per_file"] = provinces > 0 ? static_cast<double>(entries) / provinces : 0.0;
	rusage usage{};
	getrusage(RUSAGE_SELF, &usage);
	state.counters["peak_rss_kb"] = static_cast<double>(usage.ru_maxrss);
}
BENCHMARK(BM_HistoryLoadGeneratedWorld)->Unit(benchmark::kMillisecond);

const CKyvDate& StartDate()
{
	static const CKyvDate date("1936.1.1");
	return date;
}

// A later start date, after every dated statement of the generated history.
const CKyvDate& LaterStartDate()
{
	static const CKyvDate date("1941.1.1");
	return date;
}

// What the start-up does before a game: from the undated end to the start date, then
// (untimed) undone back to the undated end for the next round.
void BM_HistoryExecuteToStartDate(benchmark::State& state)
{
	CSilentLog silent;
	std::unique_ptr<CLoadedGame> game = LoadGeneratedHistory(state);
	if (!game)
		return;
	CHistoryManager& history = CHistoryManager::GetInstance();
	history.ExecuteHistory(CKyvDate::GetHistoryStart(), CKyvDate::GetUndatedHistoryEnd());
	for (auto _ : state)
	{
		history.ExecuteHistory(CKyvDate::GetUndatedHistoryEnd(), StartDate());
		state.PauseTiming();
		history.ExecuteHistory(StartDate(), CKyvDate::GetUndatedHistoryEnd());
		state.ResumeTiming();
	}
	if (history.GetExecutedTo() != CKyvDate::GetUndatedHistoryEnd())
		state.SkipWithError("the history did not return to the undated end");
}
BENCHMARK(BM_HistoryExecuteToStartDate)->Unit(benchmark::kMillisecond);

// The front end choosing an earlier start date and then the later one again: every
// dated province statement is undone and run again.
void BM_HistoryMoveToEarlierStartAndBack(benchmark::State& state)
{
	CSilentLog silent;
	std::unique_ptr<CLoadedGame> game = LoadGeneratedHistory(state);
	if (!game)
		return;
	CHistoryManager& history = CHistoryManager::GetInstance();
	history.ExecuteHistory(CKyvDate::GetHistoryStart(), CKyvDate::GetUndatedHistoryEnd());
	history.ExecuteHistory(CKyvDate::GetUndatedHistoryEnd(), LaterStartDate());
	for (auto _ : state)
	{
		history.ExecuteHistory(LaterStartDate(), StartDate());
		history.ExecuteHistory(StartDate(), LaterStartDate());
	}
	if (history.GetExecutedTo() != LaterStartDate())
		state.SkipWithError("the history did not return to the later start date");
}
BENCHMARK(BM_HistoryMoveToEarlierStartAndBack)->Unit(benchmark::kMillisecond);
}  // namespace
