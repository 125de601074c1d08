#pragma once
// CSupplyNetwork: the supply state of every province (distance, stocks and the day's
// requests) and the supply pools of every country, indexed by province id and country
// index. The game state runs the distances and the daily distribution over it
// (gamestate/currentgamestate.h); the provinces' own values (throughput, needs,
// infrastructure, adjacency) come from the game world. The root of a province's network
// is the province's own supply source (CProvince::GetSupplySourceId), which the
// province's supply update keeps, and the goods a province holds, its day's demand and
// its requests and passes are the province's own pools (the pool is the one its units
// draw from); the network holds no copy of them.

#include "core/fixedpoint.h"

#include <vector>

// Supplies and fuel, the two goods the network moves.
struct SSupplyGoods
{
	CFixedPoint m_Supplies;
	CFixedPoint m_Fuel;

	void Clear() { *this = SSupplyGoods(); }
	bool operator==(const SSupplyGoods&) const = default;
};

// A province's place in its network. What it holds, asks for and passes on are the
// province's own pools (CProvince: pool, demand, drawn, throughput, previous stock).
struct SProvinceSupply
{
	int m_Distance = 0;
	int m_Hops = 0;
};

struct SCountrySupply
{
	SSupplyGoods m_Requested;
	SSupplyGoods m_Usage;  // saved as "usage": sent out from the capital
	SSupplyGoods m_Back;   // saved as "back": returned to the capital
};

class CSupplyNetwork
{
public:
	// Distance of a province that has a root but is not reached from it.
	static constexpr int UNREACHED = 100000;
	// The daily sort caps the largest distance here.
	static constexpr int LARGEST_DISTANCE_CAP = 500;

	void Resize(int provinceSlots, int countrySlots);
	int GetProvinceSlots() const { return static_cast<int>(m_Provinces.size()); }

	SProvinceSupply& GetProvince(int id) { return m_Provinces[static_cast<size_t>(id)]; }
	const SProvinceSupply& GetProvince(int id) const { return m_Provinces[static_cast<size_t>(id)]; }
	SCountrySupply& GetCountry(int index) { return m_Countries[static_cast<size_t>(index)]; }
	const SCountrySupply& GetCountry(int index) const { return m_Countries[static_cast<size_t>(index)]; }
	int GetCountrySlots() const { return static_cast<int>(m_Countries.size()); }

	// The country's three daily pools to zero.
	void ClearDailyPools(int country);

	// Work lists reused every day, so that the daily run allocates nothing.
	std::vector<int>& GetQueue() { return m_Queue; }
	std::vector<int>& GetParents() { return m_Parents; }
	// By province id, for the walks of one distance recalculation: the cost of stepping
	// into the province and its supply root.
	std::vector<int>& GetEnterCosts() { return m_EnterCosts; }
	std::vector<int>& GetRoots() { return m_Roots; }

private:
	std::vector<SProvinceSupply> m_Provinces;
	std::vector<SCountrySupply> m_Countries;
	std::vector<int> m_Queue;
	std::vector<int> m_Parents;
	std::vector<int> m_EnterCosts;
	std::vector<int> m_Roots;
};
