// The sliders and the research state. On the standard large world (10,000 provinces, 150
// countries, generated once per run): one game day of every country's nine sliders, with
// the heap allocations per day printed beside the time (none once warmed up). Then the
// research states of 150 countries over 500 technologies: their "technology" blocks
// written and read back, with the bytes written.

#include "stepmeasure.h"
#include "country/country.h"
#include "country/countrytag.h"
#include "files/keywords.h"
#include "files/memoryfile.h"
#include "files/reader.h"
#include "files/writer.h"
#include "gamestate/currentgamestate.h"
#include "gamestate/mapworld.h"
#include "generatedgame.h"
#include "silentlog.h"
#include "technology/technologydatabase.h"
#include "technology/technologystatus.h"
#include "../tests/common/memorysource.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr int TECHNOLOGIES = 500;
constexpr int STATES = 150;

void BM_SlidersDaily(benchmark::State& state)
{
	CSilentLog silent;
	{
		// The inner block bounds the life of the loaded game: SetWorld(nullptr) takes the world
		// out of the game state, the closing brace destroys started, and only then does
		// DestroyCurrentGameState run. A failed start leaves before either step.
		std::unique_ptr<CLoadedGame> started = StartGeneratedGame(state);
		if (!started)
			return;
		CCountryDataBase& database = CCountryDataBase::GetInstance();
		const int countries = started->GetWorld().GetCountrySlotCount();
		auto day = [&]() {
			for (int index = 1; index < countries; ++index)
				if (CCountry* country = database.GetCountry(index); country != nullptr && country->Exists())
					country->ApplyDistributionSliders();
		};
		MeasureSteps(state, 3, "allocs/day", day);
		// Counts the slots after slot 0, which the loop skips; a slot that is empty or whose
		// country doesn't exist is still in this number, though the day passes over it.
		state.counters["countries"] = static_cast<double>(countries - 1);
		GetCurrentGameState()->SetWorld(nullptr);
	}
	DestroyCurrentGameState();
}

// 500 technologies of five levels each, and 150 research states with levels and
// progress spread over them.
struct SResearchWorld
{
	// Fills the one shared technology database, so two of these worlds must not be alive together:
	// the second would clear the first one's technologies.
	SResearchWorld()
	{
		CTechnologyDataBase& technologies = CTechnologyDataBase::GetInstance();
		technologies.Clear();
		{
			CMemorySource source("theoretical = { bench_focus }\nfolders = { bench_folder }\n", false, "technology.txt");
			technologies.LoadCategoriesAndFolders(source.Reader());
		}
		std::string text;
		for (int index = 1; index <= TECHNOLOGIES; ++index)
			text += "bench_tech_" + std::to_string(index) + " = { id = " + std::to_string(index) +
			        " start_year = 1936 first_offset = 1937 additional_offset = 1 ic_modifier = 0.01 }\n";
		CMemorySource source(text, false, "bench.txt");
		technologies.LoadTechnologyFile(source.Reader(), CString("bench.txt"));
		for (int index = 0; index < STATES; ++index)
		{
			m_States.push_back(std::make_unique<CTechnologyStatus>());
			for (int technology = 1; technology <= TECHNOLOGIES; ++technology)
			{
				// Levels run from 0 to 4 and shift by one from state to state: technology 4 has
				// level 4 in state 0 and level 0 in state 1.
				m_States.back()->SetLevel(technology, (technology + index) % 5);
				// The raw progress stays below 125000: in state 0, technology 1 gets 7919 and
				// technology 16 gets 126704 - 125000 = 1704. The largest product, 500 * 7919,
				// still fits an int.
				m_States.back()->SetProgress(technology, CFixedPoint::FromRaw((technology * 7919 + index) % 125000));
			}
		}
	}
	// This body runs before the members are destroyed, so the states outlive the database for a
	// moment.
	~SResearchWorld() { CTechnologyDataBase::DestroyInstance(); }

	std::string Write() const
	{
		CBlob blob;
		{
			// Writer and file are destroyed, in that order, before the blob they fill is read
			// below.
			CMemoryFile file(&blob, true, CFile::MODE_TEXT);
			CWriter writer(&file, false);
			const int key = GetKeywordId(CString("technology"));
			for (const std::unique_ptr<CTechnologyStatus>& status : m_States)
				writer.WriteKeyedObject(key, *status);
		}
		return std::string(reinterpret_cast<const char*>(blob.GetData()), blob.GetSize());
	}

	std::vector<std::unique_ptr<CTechnologyStatus>> m_States;
};

void BM_ResearchStatesSave(benchmark::State& state)
{
	CSilentLog silent;
	SResearchWorld world;
	size_t bytes = 0;
	for (auto _ : state)
		bytes = world.Write().size();
	state.counters["bytes"] = static_cast<double>(bytes);
	state.counters["states"] = STATES;
	state.counters["technologies"] = TECHNOLOGIES;
}

void BM_ResearchStatesLoad(benchmark::State& state)
{
	CSilentLog silent;
	SResearchWorld world;
	const std::string text = world.Write();
	// One status takes all 150 blocks in turn, so constructing statuses is not part of the time.
	CTechnologyStatus read;
	for (auto _ : state)
	{
		// Reading uses up the source, so each iteration opens a new one, inside the timed part.
		CMemorySource source(text);
		CReader& reader = source.Reader();
		// Each turn steps to the next "technology" key and reads its block, until the text ends.
		while (reader.ReadNext())
		{
			reader.ReadObject(read);
			read.CompleteLoad();
		}
	}
	state.counters["bytes"] = static_cast<double>(text.size());
	state.counters["states"] = STATES;
}
}  // namespace

BENCHMARK(BM_SlidersDaily)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ResearchStatesSave)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ResearchStatesLoad)->Unit(benchmark::kMillisecond);
