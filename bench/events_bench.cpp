// Events on the standard large world (scripts/make-map.py: 10,000 provinces, 150
// countries), started as the headless run starts it:
//   - the monthly collection over 2,000 country events whose triggers hold five
//     conditions (a flag in a NOT, the year, two country figures and the tag), each event
//     meant for one country; it must not allocate once the candidate lists have grown
//     (the benchmark fails when it does);
//   - the daily roll over the candidates the collection left (about 13 a country);
//   - loading a generated events folder of about 5 MB (10 files).
// Targets: the monthly pass at most 150 ms, the daily pass at most 2 ms, the load at
// most 1 s.

#include "../tests/common/allocationcounter.h"
#include "country/country.h"
#include "events/event.h"
#include "events/eventmanager.h"
#include "gamestate/currentgamestate.h"
#include "generatedgame.h"
#include "silentlog.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;

constexpr int EVENT_COUNT = 2000;

// The tags of the countries that own land, in database order.
std::vector<std::string> LandedTags()
{
	std::vector<std::string> tags;
	for (const CCountry* country : GetCurrentGameState()->GetCountries())
		if (country != nullptr && country->GetNumberOfOwnedProvinces() > 0 && !country->GetTag().IsNull())
			tags.emplace_back(country->GetTag().GetTag());
	return tags;
}

// One country event meant for the tag, with a five-condition trigger, a rare mean time
// and two options; padded with effect statements to the given number of options.
std::string EventText(int id, const std::string& tag, int extraOptions)
{
	std::string text = "country_event = {\n\tid = " + std::to_string(id) +
	                   "\n\ttrigger = {\n\t\tNOT = { has_country_flag = bench_done_" + std::to_string(id) +
	                   " }\n\t\tyear = 1900\n\t\tmanpower = 0\n\t\tnational_unity = 0\n\t\ttag = " + tag +
	                   "\n\t}\n\tmean_time_to_happen = {\n\t\tdays = 100000000\n\t\tmodifier = { factor = 0.5 year = 1937 }\n\t}\n"
	                   "\ttitle = \"EVT_BENCH_NAME\"\n\tdesc = \"EVT_BENCH_DESC\"\n\tpicture = \"bench\"\n"
	                   "\timmediate = { set_country_flag = bench_seen_" + std::to_string(id) + " }\n";
	for (int option = 0; option < 2 + extraOptions; ++option)
		text += "\toption = {\n\t\tname = \"EVT_BENCH_OPT\"\n\t\tai_chance = { factor = " + std::to_string(10 + option) +
		        " modifier = { factor = 2 tag = " + tag + " } }\n\t\tset_country_flag = bench_done_" + std::to_string(id) +
		        "\n\t\tset_country_flag = bench_option_" + std::to_string(option) + "\n\t}\n";
	return text + "}\n";
}

// Writes the files into the folder: events numbered from 1, spread over the files and
// the tags; answers the bytes written.
size_t WriteEventsFolder(const fs::path& folder, int events, int files, int extraOptions)
{
	fs::create_directories(folder);
	const std::vector<std::string> tags = LandedTags();
	size_t bytes = 0;
	for (int file = 0; file < files; ++file)
	{
		std::string text;
		for (int id = 1 + file; id <= events; id += files)
			text += EventText(id, tags[static_cast<size_t>(id) % tags.size()], extraOptions);
		std::ofstream out(folder / ("bench_" + std::to_string(file) + ".txt"), std::ios::binary);
		out << text;
		bytes += text.size();
	}
	return bytes;
}

struct SEventWorld
{
	std::unique_ptr<CLoadedGame> m_pGame;
	fs::path m_Folder;
};

// The generated world with the generated events loaded; false (the benchmark skipped)
// when it cannot start.
bool StartWithEvents(benchmark::State& state, SEventWorld& world, int files, int extraOptions)
{
	world.m_pGame = StartGeneratedGame(state);
	if (world.m_pGame == nullptr)
		return false;
	world.m_Folder = GetGeneratedGame().root / "bench_events";
	fs::remove_all(world.m_Folder);
	WriteEventsFolder(world.m_Folder, EVENT_COUNT, files, extraOptions);
	GetEventManager().Load(CString(world.m_Folder.string().c_str()), CString(), 0);
	if (GetEventManager().GetCountryEvents().GetSize() != EVENT_COUNT)
	{
		state.SkipWithError("the generated events did not load");
		return false;
	}
	return true;
}

int CountCandidates()
{
	int candidates = 0;
	for (size_t index = 0; index < GetCurrentGameState()->GetCountries().size(); ++index)
		candidates += static_cast<int>(GetEventManager().GetCandidates(static_cast<int>(index)).size());
	return candidates;
}

void BM_EventsMonthlyPass(benchmark::State& state)
{
	CSilentLog silent;
	SEventWorld world;
	if (!StartWithEvents(state, world, 1, 0))
		return;
	CEventManager& events = GetEventManager();
	events.MonthlyUpdate();  // the candidate lists grow once
	const uint64_t before = GetAllocationCount();
	for (auto _ : state)
		events.MonthlyUpdate();
	const uint64_t allocations = GetAllocationCount() - before;
	state.counters["allocations"] = static_cast<double>(allocations);
	state.counters["candidates"] = CountCandidates();
	state.counters["evaluations"] = static_cast<double>(EVENT_COUNT) * static_cast<double>(LandedTags().size());
	events.Clear();
	if (allocations != 0)
		state.SkipWithError("the monthly pass allocated");
}
BENCHMARK(BM_EventsMonthlyPass)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_EventsDailyPass(benchmark::State& state)
{
	CSilentLog silent;
	SEventWorld world;
	if (!StartWithEvents(state, world, 1, 0))
		return;
	CEventManager& events = GetEventManager();
	events.MonthlyUpdate();
	events.DailyUpdate();
	const uint64_t before = GetAllocationCount();
	const int64_t draws = GetGameRandomCount();
	int64_t days = 0;
	for (auto _ : state)
	{
		events.DailyUpdate();
		++days;
	}
	state.counters["candidates"] = CountCandidates();
	state.counters["draws/day"] = days > 0 ? static_cast<double>(GetGameRandomCount() - draws) / static_cast<double>(days) : 0;
	state.counters["allocations"] = static_cast<double>(GetAllocationCount() - before);
	events.Clear();
}
BENCHMARK(BM_EventsDailyPass)->Unit(benchmark::kMicrosecond);

void BM_EventsLoadFolder(benchmark::State& state)
{
	CSilentLog silent;
	std::unique_ptr<CLoadedGame> game = StartGeneratedGame(state);
	if (game == nullptr)
		return;
	const fs::path folder = GetGeneratedGame().root / "bench_events_5mb";
	fs::remove_all(folder);
	// Twelve options an event bring the 2,000 events to about 5 MB.
	const size_t bytes = WriteEventsFolder(folder, EVENT_COUNT, 10, 10);
	const CString path(folder.string().c_str());
	for (auto _ : state)
		GetEventManager().Load(path, CString(), 0);
	state.counters["MB"] = static_cast<double>(bytes) / 1e6;
	state.counters["events"] = GetEventManager().GetCountryEvents().GetSize();
	state.SetBytesProcessed(static_cast<int64_t>(bytes) * state.iterations());
	GetEventManager().Clear();
}
BENCHMARK(BM_EventsLoadFolder)->Unit(benchmark::kMillisecond)->Iterations(3);
}  // namespace
