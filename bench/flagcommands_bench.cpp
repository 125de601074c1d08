// The round trip of a flag command and of a theatre command on the standard large world
// (10,000 provinces, 150 countries): written in binary as the session sends it, read back
// through the command factory, cloned, checked and executed, as every machine does with
// a command of the stream. Budget: 20 µs a round trip.

#include "commands/flagcommands.h"
#include "commands/theatrecommands.h"
#include "country/country.h"
#include "files/blob.h"
#include "files/memoryfile.h"
#include "files/writer.h"
#include "gamestate/currentgamestate.h"
#include "generatedgame.h"
#include "net/command.h"
#include "silentlog.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{
// One round trip of the command; false when a step fails.
bool RoundTrip(const CCommand& command, CBlob& bytes)
{
	bytes.Clear();
	{
		CMemoryFile file(&bytes, true, CFile::MODE_BINARY);
		CWriter writer(&file, false);
		writer.WriteKeyedObject(command.GetType(), command);
	}
	std::unique_ptr<CCommand> read(ReadCommandFromBlob(bytes, CString("bench")));
	if (!read)
		return false;
	std::unique_ptr<CCommand> clone(read->Clone(CString("bench")));
	if (!clone->IsValid())
		return false;
	clone->Execute();
	return true;
}

// The country with the most theatres, so that the theatre command works on a large one.
CCountry* CountryWithTheatres()
{
	CCountry* best = nullptr;
	for (CCountry* country : GetCurrentGameState()->GetCountries())
		if (country != nullptr && country->Exists() && !country->GetTheatres().IsEmpty() &&
		    (best == nullptr || country->GetTheatres().GetSize() > best->GetTheatres().GetSize()))
			best = country;
	return best;
}

void Run(benchmark::State& state, bool theatre)
{
	CSilentLog silent;
	{
		std::unique_ptr<CLoadedGame> started = StartGeneratedGame(state);
		if (!started)
			return;
		CCountry* country = CountryWithTheatres();
		if (country == nullptr)
		{
			state.SkipWithError("no country has a theatre");
			return;
		}
		std::unique_ptr<CCommand> command;
		if (theatre)
		{
			const CTheatre& target = *country->GetTheatres().GetHeadData();
			command = std::make_unique<CAlterTheatreCommand>(target.GetId(), target);
			state.counters["provinces"] = static_cast<double>(target.GetAllProvinces().GetSize());
		}
		else
			command = std::make_unique<CSetFlagCommand>(country->GetTag(), CString("bench_flag"), true);
		CBlob bytes;
		bool failed = false;
		for (auto _ : state)
			failed |= !RoundTrip(*command, bytes);
		if (failed)
			state.SkipWithError("a round trip failed");
		state.counters["bytes"] = static_cast<double>(bytes.GetSize());
		GetCurrentGameState()->SetWorld(nullptr);
	}
	DestroyCurrentGameState();
}

void BM_FlagCommandRoundTrip(benchmark::State& state)
{
	Run(state, false);
}
void BM_TheatreCommandRoundTrip(benchmark::State& state)
{
	Run(state, true);
}
}  // namespace

BENCHMARK(BM_FlagCommandRoundTrip)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TheatreCommandRoundTrip)->Unit(benchmark::kMicrosecond);
