// A player command's round trip on the generated world (10,000 provinces, 150 countries):
// written in binary as the session sends it, cloned, read back through the factory,
// checked and executed. A building order for a country's capital, and an IC slider
// change. Budget: 20 µs each.

#include "generatedgame.h"

#include "commands/productioncommands.h"
#include "commands/researchcommands.h"
#include "country/country.h"
#include "country/construction.h"
#include "files/blob.h"
#include "map/building.h"
#include "map/province.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{
// The first country with a capital and a building type it may build there.
bool FindBuildingOrder(CCountryTag& tag, const CBuilding*& building, int& province)
{
	const CCountryDataBase& countries = CCountryDataBase::GetInstance();
	const CBuildingDataBase& buildings = CBuildingDataBase::GetInstance();
	for (int index = 1; index < countries.GetCount(); ++index)
	{
		CCountry* country = countries.GetCountry(index);
		const CProvince* capital = country != nullptr ? CProvince::FindById(country->GetCapitalId()) : nullptr;
		if (capital == nullptr || capital->GetId() == 0)
			continue;
		for (int type = 1; type < buildings.GetCount(); ++type)
		{
			const CBuilding* candidate = buildings.GetBuildingAt(type);
			if (candidate != nullptr && country->IsBuildingAllowed(*candidate, *capital))
			{
				tag = country->GetTag();
				building = candidate;
				province = capital->GetId();
				return true;
			}
		}
	}
	return false;
}

// Binary write, clone, read, IsValid and Execute, once per iteration; the reset, untimed,
// puts the world back as it was before the next one.
template <class TReset>
void RoundTrip(benchmark::State& state, const CCommand& command, TReset reset)
{
	CBlob bytes;
	int executed = 0;
	for (auto _ : state)
	{
		bytes.Clear();
		command.Serialise(bytes);
		std::unique_ptr<CCommand> clone(command.Clone(CString()));
		std::unique_ptr<CCommand> read(ReadCommandFromBlob(bytes, CString("peer")));
		if (read && read->IsValid())
		{
			read->Execute();
			++executed;
		}
		benchmark::DoNotOptimize(clone.get());
		state.PauseTiming();
		reset();
		state.ResumeTiming();
	}
	if (executed != static_cast<int>(state.iterations()))
		state.SkipWithError("the command was refused");
}

// The generated world started, with the country and building of the order; false (the
// benchmark skipped) when there is none.
struct SOrder
{
	std::unique_ptr<CLoadedGame> m_pGame;
	CCountryTag m_Tag;
	const CBuilding* m_pBuilding = nullptr;
	int m_Province = 0;

	bool Start(benchmark::State& state)
	{
		m_pGame = StartGeneratedGame(state);
		if (!m_pGame)
			return false;
		if (FindBuildingOrder(m_Tag, m_pBuilding, m_Province))
			return true;
		state.SkipWithError("no country may build in its capital");
		return false;
	}
};

void BM_BuildingOrderRoundTrip(benchmark::State& state)
{
	SOrder order;
	if (!order.Start(state))
		return;
	// The queued item goes again, so that every order is the first of its building there.
	CCountry& country = *order.m_Tag.GetCountry();
	const int queued = country.GetConstructions().GetSize();
	auto reset = [&] {
		while (country.GetConstructions().GetSize() > queued)
		{
			CConstruction* item = country.GetConstructions().GetTail()->GetData();
			country.RemoveConstruction(item);
			delete item;
		}
	};
	RoundTrip(state, CConstructBuildingCommand(order.m_Tag, order.m_pBuilding, order.m_Province, 1), reset);
}

void BM_SliderChangeRoundTrip(benchmark::State& state)
{
	SOrder order;
	if (order.Start(state))
		RoundTrip(state,
		          CChangeInvestmentCommand(order.m_Tag, {CFixedPoint64(3), CFixedPoint64(5), CFixedPoint64(1),
		                                                 CFixedPoint64(1), CFixedPoint64(0)}),
		          [] {});
}
}  // namespace

BENCHMARK(BM_BuildingOrderRoundTrip)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SliderChangeRoundTrip)->Unit(benchmark::kMicrosecond);
