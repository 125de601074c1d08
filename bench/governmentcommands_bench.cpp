// The round trip of a government command on the standard large world (10,000 provinces,
// 150 countries), as a command from another machine makes it: written in binary, cloned,
// read back through the factory, checked and executed. Budget 20 us per round trip.
//
// BM_LawChangeRoundTrip: a computer country switches its economic law back and forth; the
// execution recomputes its modifiers, its queued orders and its sub-units' maximums.
// BM_MinisterChangeRoundTrip: a computer country switches a seat between two of its
// ministers.

#include "commands/governmentcommands.h"
#include "country/country.h"
#include "files/blob.h"
#include "gamestate/currentgamestate.h"
#include "generatedgame.h"
#include "net/command.h"
#include "politics/laws.h"
#include "politics/ministers.h"
#include "silentlog.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{
// Write in binary, clone, read, check, execute; false when the command was refused.
bool GovernmentCommandsRoundTrip(const CCommand& command)
{
	CBlob blob;
	std::unique_ptr<CCommand> clone(command.Clone(CString()));
	clone->Serialise(blob);
	std::unique_ptr<CCommand> read(ReadCommandFromBlob(blob, CString("peer")));
	if (!read || !read->IsValid())
		return false;
	read->Execute();
	return true;
}

CCountry* FirstCountryWithLand()
{
	for (CCountry* country : GetCurrentGameState()->GetCountries())
		if (country != nullptr && country->Exists() && !country->GetTag().IsRebel())
			return country;
	return nullptr;
}

void BM_LawChangeRoundTrip(benchmark::State& state)
{
	CSilentLog silent;
	std::unique_ptr<CLoadedGame> started = StartGeneratedGame(state);
	if (!started)
		return;
	CCountry* country = FirstCountryWithLand();
	CLawDataBase& laws = CLawDataBase::GetInstance();
	CLaw* first = laws.FindLaw(CString("war_economy"));
	CLaw* second = laws.FindLaw(CString("basic_mobilisation"));
	if (country == nullptr || first == nullptr || second == nullptr)
	{
		state.SkipWithError("no country or no laws");
		return;
	}
	CChangeLawCommand commands[] = {CChangeLawCommand(country->GetTag(), first, first->GetGroup()),
	                                CChangeLawCommand(country->GetTag(), second, second->GetGroup())};
	int64_t trips = 0;
	for (auto _ : state)
	{
		if (!GovernmentCommandsRoundTrip(commands[trips & 1]))
		{
			state.SkipWithError("the law change was refused");
			break;
		}
		++trips;
	}
	state.SetItemsProcessed(trips);
}
BENCHMARK(BM_LawChangeRoundTrip)->Unit(benchmark::kMicrosecond);

void BM_MinisterChangeRoundTrip(benchmark::State& state)
{
	CSilentLog silent;
	std::unique_ptr<CLoadedGame> started = StartGeneratedGame(state);
	if (!started)
		return;
	CCountry* country = FirstCountryWithLand();
	CGovernmentPosition* position = CGovernmentPositionDataBase::GetInstance().GetPositionByIndex(3);
	if (country == nullptr || !position->IsValid() || static_cast<int>(country->GetMinisters().size()) <= 3)
	{
		state.SkipWithError("no country or no cabinet");
		return;
	}
	// The generated countries have no ministers of their own: two join the first one.
	std::unique_ptr<CMinister> ministers[] = {std::make_unique<CMinister>(CMinister::GetIdCounter() + 1),
	                                          std::make_unique<CMinister>(CMinister::GetIdCounter() + 2)};
	for (const std::unique_ptr<CMinister>& minister : ministers)
		country->AccessPossibleMinisters().AddTail(minister.get());
	CChangeMinisterCommand commands[] = {CChangeMinisterCommand(country->GetTag(), ministers[0].get(), position),
	                                     CChangeMinisterCommand(country->GetTag(), ministers[1].get(), position)};
	int64_t trips = 0;
	for (auto _ : state)
	{
		if (!GovernmentCommandsRoundTrip(commands[trips & 1]))
		{
			state.SkipWithError("the minister change was refused");
			break;
		}
		++trips;
	}
	state.SetItemsProcessed(trips);
	for (const std::unique_ptr<CMinister>& minister : ministers)
	{
		country->AccessPossibleMinisters().Remove(minister.get());
		country->SetMinister(3, &CMinister::GetNull());
	}
}
BENCHMARK(BM_MinisterChangeRoundTrip)->Unit(benchmark::kMicrosecond);
}  // namespace
