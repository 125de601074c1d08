// The hourly tick over a game month (720 ticks, so 30 daily and at least one monthly
// update) on worlds built in code: a small one the size of the sample map and a large
// one of 10,000 provinces. Each province is linked to its grid neighbours, controlled by
// one of the countries, and needs supplies, so the daily distribution has work to do.
// Reports ticks per second and the heap allocations per tick once warmed up: the
// updates themselves allocate nothing; what is counted is the engine's log stream that
// writes the tick's "Daily tick on " line (its file name text and buffer).

#include "allocationcounter.h"
#include "core/random.h"
#include "gamestate/currentgamestate.h"
#include "gamestate/gameworld.h"
#include "map/province.h"
#include "supply/supplynetwork.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace
{
class CBenchWorld : public CGameWorld
{
public:
	CBenchWorld(int provinces, int countries) : m_Adjacency(static_cast<size_t>(provinces + 1)), m_Countries(countries)
	{
		const int width = 100;
		for (int id = 1; id <= provinces; ++id)
		{
			const int column = (id - 1) % width;
			if (column + 1 < width && id + 1 <= provinces)
				Link(id, id + 1);
			if (id + width <= provinces)
				Link(id, id + width);
		}
		for (int id = 0; id <= provinces; ++id)
			m_Provinces.push_back(std::make_unique<CProvince>(id, CString("P")));
		m_Values.resize(static_cast<size_t>(provinces + 1));
	}

	void Install(CCurrentGameState& state)
	{
		std::vector<CProvince*> provinces;
		for (const auto& province : m_Provinces)
			provinces.push_back(province.get());
		state.SetCountries(std::vector<CCountry*>(static_cast<size_t>(m_Countries + 1), nullptr));
		state.SetProvinces(provinces);
		state.SetWorld(this);
		CSupplyNetwork& network = state.GetSupplyNetwork();
		for (int id = 1; id < GetProvinceSlotCount(); ++id)
		{
			network.GetProvince(id).m_Root = GetCapital(GetController(id));
			network.GetProvince(id).m_Stock.m_Supplies = CFixedPoint(id % 7);
		}
		state.SetSupplyDistancesDirty();
	}

	int GetProvinceSlotCount() const override { return static_cast<int>(m_Adjacency.size()); }
	int GetCountrySlotCount() const override { return m_Countries + 1; }
	void ProvinceHourlyUpdate(int province) override
	{
		if (province > 0)
			m_Values[static_cast<size_t>(province)] += GetRandomInteger(province, 0) & 3;
	}
	int GetController(int province) const override
	{
		return province == 0 ? 0 : 1 + (province - 1) * m_Countries / (GetProvinceSlotCount() - 1);
	}
	int GetCapital(int country) const override
	{
		if (country <= 0)
			return 0;
		return 1 + (country - 1) * (GetProvinceSlotCount() - 1) / m_Countries;
	}
	std::span<const int> GetAdjacencies(int province) const override
	{
		return m_Adjacency[static_cast<size_t>(province)];
	}
	CFixedPoint GetSupplyThroughput(int) const override { return CFixedPoint(20); }
	void GetSupplyNeeds(int province, CFixedPoint& supplies, CFixedPoint& fuel) const override
	{
		supplies = CFixedPoint::FromRaw(province % 3 * 700);
		fuel = CFixedPoint::FromRaw(province % 5 * 300);
	}
	CFixedPoint GetSupplyConsumption(int province) const override { return CFixedPoint::FromRaw(province % 4 * 100); }

private:
	void Link(int a, int b)
	{
		m_Adjacency[static_cast<size_t>(a)].push_back(b);
		m_Adjacency[static_cast<size_t>(b)].push_back(a);
	}

	std::vector<std::vector<int>> m_Adjacency;
	std::vector<std::unique_ptr<CProvince>> m_Provinces;
	std::vector<int> m_Values;
	int m_Countries;
};

constexpr int TICKS_PER_MONTH = 30 * 24;

void BM_HourlyTickMonth(benchmark::State& state)
{
	const int provinces = static_cast<int>(state.range(0));
	const int countries = static_cast<int>(state.range(1));
	DestroyCurrentGameState();
	CCurrentGameState* game = GetCurrentGameState();
	CBenchWorld world(provinces, countries);
	world.Install(*game);
	SetGameRandomSeed(42);
	SeedGameRandom();
	game->StoreRandomState();
	game->SetCurrentDate(CKyvDate("1936.1.1.0"));
	// Warm-up: one day, so that every work list has its size.
	for (int tick = 0; tick < 24; ++tick)
		game->ExecuteTick(game->GetTickSeed(), game->GetTickDrawCount());

	uint64_t allocations = 0;
	int64_t ticks = 0;
	for (auto _ : state)
	{
		const uint64_t before = GetAllocationCount();
		for (int tick = 0; tick < TICKS_PER_MONTH; ++tick)
			game->ExecuteTick(game->GetTickSeed(), game->GetTickDrawCount());
		allocations += GetAllocationCount() - before;
		ticks += TICKS_PER_MONTH;
	}
	state.counters["ticks/s"] = benchmark::Counter(static_cast<double>(ticks), benchmark::Counter::kIsRate);
	state.counters["allocs/tick"] = static_cast<double>(allocations) / static_cast<double>(ticks);
	DestroyCurrentGameState();
}
} // namespace

BENCHMARK(BM_HourlyTickMonth)->Args({200, 10})->Args({10000, 60})->Unit(benchmark::kMillisecond);
