// History containers filled in the worst usual order: a 5,000-entry history file written
// in descending date order (budget 50 ms), read through the province reader, and the
// same entries handed to AddEntry directly.

#include "../tests/common/memorysource.h"
#include "history/provincehistory.h"
#include "text/kyvdate.h"

#include <benchmark/benchmark.h>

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
}  // namespace
