// The commands of time, players, controllers and setup on the standard large world
// (10,000 provinces, 150 countries): microseconds per executed command, the way a
// command travels between machines (posted, written in binary, made again by the
// registry from its type id, read, checked with IsValid and executed); budget 20 us each.
// The registry's lookup itself must not allocate (the "lookup_allocations" counter).

#include "../tests/common/allocationcounter.h"
#include "../tests/common/memorysource.h"
#include "commands/clockcommands.h"
#include "commands/controllercommands.h"
#include "commands/playercommands.h"
#include "commands/setupcommands.h"
#include "country/country.h"
#include "files/blob.h"
#include "files/keywords.h"
#include "gamestate/currentgamestate.h"
#include "ingame/kyvidler.h"
#include "generatedgame.h"
#include "net/command.h"
#include "net/session.h"
#include "silentlog.h"

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>

namespace
{
// One command's road: written, made again by type id and read, checked, executed.
void RunRoundTrip(const CCommand& posted)
{
	CBlob bytes;
	posted.Serialise(bytes);
	std::unique_ptr<CCommand> received(ReadCommandFromBlob(bytes, "BenchSession"));
	if (received && received->IsValid())
		received->Execute();
}

void RunFamily(benchmark::State& state, const std::function<CCommand*(int)>& make)
{
	CSilentLog silent;
	auto game = StartGeneratedGame(state);
	if (!game)
		return;
	CCurrentGameState* current = GetCurrentGameState();
	CSessionParameters parameters;
	parameters.m_SessionName = "BenchSession";
	parameters.m_Mode = SESSION_MODE_LOCAL;
	CSession session(parameters);
	CKyvIdler idler;
	idler.SetSession(&session);
	current->SetIdler(&idler);
	current->AddPlayer(CHuman("Player", 1));
	int round = 0;
	for (auto _ : state)
	{
		std::unique_ptr<CCommand> command(make(round++));
		RunRoundTrip(*command);
	}
	// The registry's own lookup: an id that no class uses walks its chain and allocates
	// nothing.
	CMemorySource source(std::string(), false, "BenchSession");
	CCommandFactory factory;
	const int unknown = GetOrAddKeywordId("bench_no_such_command");
	const uint64_t before = GetThreadAllocationCount();
	std::unique_ptr<CCommand> none;
	for (int i = 0; i < 1000; ++i)
		none = factory.CreateObject(source.Reader(), unknown);
	benchmark::DoNotOptimize(none.get());
	state.counters["lookup_allocations"] = static_cast<double>(GetThreadAllocationCount() - before);
	current->SetIdler(nullptr);
}

CCountryTag CountryOf(int round)
{
	const CCountryDataBase& database = CCountryDataBase::GetInstance();
	return database.GetCountry(1 + round % (database.GetCount() - 1))->GetTag();
}
} // namespace

static void BM_SpeedCommand(benchmark::State& state)
{
	RunFamily(state, [](int round) -> CCommand* {
		if (round % 2 == 0)
			return new CIncreaseGameSpeedCommand();
		return new CDecreaseGameSpeedCommand();
	});
}
BENCHMARK(BM_SpeedCommand)->Unit(benchmark::kMicrosecond);

static void BM_PlayerCommands(benchmark::State& state)
{
	RunFamily(state, [](int round) -> CCommand* {
		switch (round % 4)
		{
		case 0: return new CPauseGame("Player", false, false);
		case 1: return new CSetRandomSeed(round, 0);
		case 2: return new CAddPlayer("Guest", 2, round % 8 == 2);
		default: return new CAutosave(round % 8 == 3);
		}
	});
}
BENCHMARK(BM_PlayerCommands)->Unit(benchmark::kMicrosecond);

static void BM_ControllerCommand(benchmark::State& state)
{
	RunFamily(state, [](int round) -> CCommand* {
		return new CSetCountryControllerCommand(CountryOf(round + 1), CountryOf(round), 1);
	});
}
BENCHMARK(BM_ControllerCommand)->Unit(benchmark::kMicrosecond);

static void BM_SetupCommands(benchmark::State& state)
{
	RunFamily(state, [](int round) -> CCommand* {
		switch (round % 3)
		{
		case 0: return new CSetGamePlayOptions({round % 5, round % 2});
		case 1: return new CSelectBookmark(CBookmark("BOOKMARK_GRAND_CAMPAIGN", "BOOKMARK_GRAND_CAMPAIGN_DESC",
		                                             CKyvDate("1936.1.1.0")));
		default: return new CClearBookmark();
		}
	});
}
BENCHMARK(BM_SetupCommands)->Unit(benchmark::kMicrosecond);
