// The supply network of the game state: the supply distance of every province from the
// root of its network, and the daily distribution of supplies and fuel along it.
//
// The goods a province holds are its own pool (CProvince::GetPool: supplies and fuel,
// the two goods moved here), the pool its units draw from; a capital's pool is its
// country's national pool, so what leaves the capital along the network is what the
// country produced. The day's demand is written into the province's demand pool
// (CProvince::GetDemand), which shares a short stock among the units drawing from it.
//
// Every amount is a three-decimal fixed-point value; products and quotients are the
// exact integer operations of CFixedPoint. A "parent" of a province p is a neighbour
// with the same root and a smaller supply distance, taken in p's adjacency order.

#include "defs/defines.h"
#include "defs/goodspool.h"
#include "gamestate/currentgamestate.h"
#include "gamestate/gameworld.h"
#include "map/province.h"
#include "platform/systeminterface.h"
#include "supply/supplynetwork.h"

#include <algorithm>

namespace
{
const CFixedPoint ZERO;
const CFixedPoint SMALLEST = CFixedPoint::FromRaw(1);  // 0.001
const CFixedPoint ONE(1);
const CFixedPoint LOW_STOCK(5);

CFixedPoint Min(CFixedPoint a, CFixedPoint b) { return a < b ? a : b; }
CFixedPoint Max(CFixedPoint a, CFixedPoint b) { return a < b ? b : a; }

// Seconds spent recomputing the distances, for profiling.
double g_SupplyDistanceSeconds = 0.0;

// The stock a province aims for, in days of its needs: at least one.
CFixedPoint GetStockTargetDays()
{
	const int days = CDefines::GetInstance()->GetMilitaryValue(CDefines::SUPPLYPOOL_DAYS).GetRaw() / 1000;
	return CFixedPoint(days < 1 ? 1 : days);
}

// 1 for good infrastructure (0.750 and more), 2 from 0.500, 3 below.
int GetInfrastructureCostFactor(const CGameWorld& world, int province)
{
	int infra = world.GetInfrastructure(province).GetRaw();
	if (infra < 10)
		infra = 10;
	if (infra > 1000)
		infra = 1000;
	const int factor = (4000 - 4 * infra) / 1000;
	return factor < 1 ? 1 : factor;
}

bool IsCapital(const CGameWorld& world, int province, int country)
{
	return country > 0 && world.GetCapital(country) == province;
}
} // namespace

int CGameState::GetSupplyRoot(int province) const
{
	const CProvince* object = GetProvince(province);
	return object != nullptr ? object->GetSupplySourceId() : 0;
}

double GetSupplyDistanceSeconds()
{
	return g_SupplyDistanceSeconds;
}

namespace
{
// The cost of stepping into each province and each province's root, read once for every
// walk of a recalculation: the walks step into the same provinces many times, and the
// provinces' records lie far apart.
void ReadStepTable(const CGameState& state, const CGameWorld& world, CSupplyNetwork& network)
{
	const int count = network.GetProvinceSlots();
	std::vector<int>& costs = network.GetEnterCosts();
	std::vector<int>& roots = network.GetRoots();
	costs.resize(static_cast<size_t>(count));
	roots.resize(static_cast<size_t>(count));
	for (int id = 0; id < count; ++id)
	{
		roots[static_cast<size_t>(id)] = state.GetSupplyRoot(id);
		costs[static_cast<size_t>(id)] = id > 0 ? world.GetBaseSupplyCost(id) * GetInfrastructureCostFactor(world, id) : 0;
	}
}

// The distances from the root outward, from the start at its distance, over the step
// table: a province takes a smaller distance through a neighbour of the same root.
void SpreadOverStepTable(const CGameWorld& world, CSupplyNetwork& network, int root, int start, int startDistance)
{
	const int count = network.GetProvinceSlots();
	const int* costs = network.GetEnterCosts().data();
	const int* roots = network.GetRoots().data();
	std::vector<int>& queue = network.GetQueue();
	queue.clear();
	network.GetProvince(start).m_Distance = startDistance;
	queue.push_back(start);
	for (size_t head = 0; head < queue.size(); ++head)
	{
		const SProvinceSupply& from = network.GetProvince(queue[head]);
		const int distance = from.m_Distance;
		const int hops = from.m_Hops;
		for (int neighbour : world.GetAdjacencies(queue[head]))
		{
			if (neighbour <= 0 || neighbour >= count)
				continue;
			SProvinceSupply& next = network.GetProvince(neighbour);
			const int cost = distance + costs[neighbour];
			if (cost < next.m_Distance && roots[neighbour] == root)
			{
				next.m_Distance = cost;
				next.m_Hops = hops + 1;
				queue.push_back(neighbour);
			}
		}
	}
}
}  // namespace

void CGameState::RecalculateSupplyDistances()
{
	m_SupplyDistancesDirty = false;
	if (!m_pWorld)
		return;
	const double start = GetClockTime();
	const int count = m_pSupply->GetProvinceSlots();
	ReadStepTable(*this, *m_pWorld, *m_pSupply);
	const std::vector<int>& roots = m_pSupply->GetRoots();
	for (int id = 0; id < count; ++id)
	{
		SProvinceSupply& province = m_pSupply->GetProvince(id);
		province.m_Hops = 0;
		province.m_Distance = roots[static_cast<size_t>(id)] != 0 ? CSupplyNetwork::UNREACHED : 0;
	}
	for (int id = 1; id < count; ++id)
		if (roots[static_cast<size_t>(id)] == id)
			SpreadOverStepTable(*m_pWorld, *m_pSupply, id, id, 0);
	g_SupplyDistanceSeconds += GetClockTime() - start;
}

void CGameState::SpreadSupplyDistance(int root, int start, int startDistance)
{
	const int count = m_pSupply->GetProvinceSlots();
	if (!m_pWorld || start <= 0 || start >= count)
		return;
	ReadStepTable(*this, *m_pWorld, *m_pSupply);
	SpreadOverStepTable(*m_pWorld, *m_pSupply, root, start, startDistance);
}

void CGameState::RefillProvinceOrder()
{
	const int count = m_pSupply->GetProvinceSlots();
	m_ProvinceOrder.resize(static_cast<size_t>(count));
	for (int id = 0; id < count; ++id)
		m_ProvinceOrder[static_cast<size_t>(id)] = id;
}

namespace
{
// The parents of province p, in adjacency order.
void CollectParents(const CGameState& state, const CGameWorld& world, const CSupplyNetwork& network, int p,
                    std::vector<int>& parents)
{
	parents.clear();
	const SProvinceSupply& self = network.GetProvince(p);
	const int root = state.GetSupplyRoot(p);
	const int count = network.GetProvinceSlots();
	for (int q : world.GetAdjacencies(p))
	{
		if (q <= 0 || q >= count)
			continue;
		const SProvinceSupply& other = network.GetProvince(q);
		if (state.GetProvince(q) != nullptr && state.GetSupplyRoot(q) == root && other.m_Distance < self.m_Distance)
			parents.push_back(q);
	}
}

constexpr int SUPPLIES = CGoodsPool::_SUPPLIES_;
constexpr int FUEL = CGoodsPool::_FUEL_;

// Supplies (0) or fuel (1) of one of a province's pools.
CFixedPoint Of(const CGoodsPool& pool, int good) { return pool.Get(good); }

// Supplies or fuel of a country's network figures, by the pools' goods index.
CFixedPoint& Pick(SSupplyGoods& goods, int good) { return good == FUEL ? goods.m_Fuel : goods.m_Supplies; }

// The stock a province held at the end of its turn.
void CopyStock(CProvince& province)
{
	CGoodsPool& previous = province.GetPreviousStock();
	previous.Set(SUPPLIES, province.GetPool().Get(SUPPLIES));
	previous.Set(FUEL, province.GetPool().Get(FUEL));
}
} // namespace

namespace
{
// What the phases of a day's distribution share: the game's provinces and network, the
// day's figures by province id, the stock target in days and the parents' list, which
// every province's step refills.
struct SSupplyDay
{
	const CGameState& m_State;
	const CGameWorld& m_World;
	CSupplyNetwork& m_Network;
	const std::vector<CFixedPoint>& m_Throughput;
	const std::vector<CFixedPoint>& m_FuelNeed;
	const std::vector<CFixedPoint>& m_SupplyNeed;
	const std::vector<CFixedPoint>& m_Consumption;
	CFixedPoint m_Days;
	int m_Count;
	std::vector<int>& m_Parents;

	CProvince& Province(int id) const { return *m_State.GetProvince(id); }
};

// 1. Yesterday's requests and passes; today's start empty.
void StartSupplyDay(const SSupplyDay& day)
{
	for (int id = 0; id < day.m_Count; ++id)
		if (CProvince* object = day.m_State.GetProvince(id))
		{
			object->StartSupplyDay();
			object->GetDemand().Set(SUPPLIES, ZERO);
			object->GetDemand().Set(FUEL, ZERO);
		}
}

// f. What the parents can give from yesterday's stock within their throughput.
void TakeFromParents(const SSupplyDay& day, CGoodsPool& stock, CFixedPoint k, CFixedPoint (&wanted)[2])
{
	CSupplyNetwork& network = day.m_Network;
	for (int q : day.m_Parents)
	{
		if (wanted[SUPPLIES] < SMALLEST && wanted[FUEL] < SMALLEST)
			break;
		CProvince& parent = day.Province(q);
		const CFixedPoint through = day.m_Throughput[static_cast<size_t>(q)];
		const int parentCountry = day.m_World.GetController(q);
		const bool parentIsCapital = IsCapital(day.m_World, q, parentCountry) && parentCountry < network.GetCountrySlots();
		for (int good = SUPPLIES; good <= FUEL; ++good)
		{
			CFixedPoint& amount = wanted[good];
			CFixedPoint available = Min(Of(parent.GetPreviousStock(), good), through);
			const CFixedPoint askedYesterday = Of(parent.GetLastDrawnPool(), good);
			const CFixedPoint passedYesterday = Of(parent.GetLastThroughputPool(), good);
			// Supplies look at yesterday's request, fuel at today's, before sharing.
			const CFixedPoint askedCheck = good == FUEL ? Of(parent.GetDrawnPool(), FUEL) : askedYesterday;
			if (ZERO < askedCheck && ZERO < askedYesterday && ZERO < passedYesterday && passedYesterday < askedYesterday)
			{
				// A parent that fell short yesterday shares its stock in proportion to
				// what each child asks.
				const CFixedPoint share = Min(CFixedPoint(1), amount / askedYesterday);
				available = available * share;
			}
			available = Min(available, Of(parent.GetPool(), good));
			const CFixedPoint moved = Min(available, amount);
			if (amount < SMALLEST)
				continue;
			if (parentIsCapital)
				Pick(network.GetCountry(parentCountry).m_Requested, good) += k + amount;
			if (ZERO < moved)
			{
				if (parentIsCapital)
					Pick(network.GetCountry(parentCountry).m_Usage, good) += moved;
				parent.GetDrawnPool().Add(good, moved);
				parent.GetThroughputPool().Add(good, moved);
				stock.Add(good, Max(ZERO, moved - k));
				parent.GetPool().Add(good, -moved);
				amount -= moved;
			}
		}
	}
}

// g. The rest is asked of the parents in equal parts, within their throughput.
void AskParentsEvenly(const SSupplyDay& day, CFixedPoint (&wanted)[2])
{
	const CFixedPoint parentCount(static_cast<int>(day.m_Parents.size()));
	CFixedPoint cs = wanted[SUPPLIES] / parentCount;
	CFixedPoint cf = wanted[FUEL] / parentCount;
	for (int q : day.m_Parents)
	{
		CGoodsPool& asked = day.Province(q).GetDrawnPool();
		const CFixedPoint through = day.m_Throughput[static_cast<size_t>(q)];
		cf = Min(cf, through - Of(asked, FUEL));
		cs = Min(cs, through - Of(asked, SUPPLIES));
		if (ZERO < cs)
			asked.Add(SUPPLIES, cs);
		if (ZERO < cf)
			asked.Add(FUEL, cf);
		wanted[FUEL] -= cf;
		wanted[SUPPLIES] -= cs;
	}
}

// h. Whatever is still wanted goes to the parents in turn, up to their throughput.
void AskParentsInTurn(const SSupplyDay& day, CFixedPoint (&wanted)[2])
{
	for (int q : day.m_Parents)
	{
		if (wanted[SUPPLIES] < SMALLEST && wanted[FUEL] < SMALLEST)
			break;
		CGoodsPool& asked = day.Province(q).GetDrawnPool();
		const CFixedPoint through = day.m_Throughput[static_cast<size_t>(q)];
		const CFixedPoint askSupplies = Min(through, wanted[SUPPLIES]);
		const CFixedPoint askFuel = Min(through, wanted[FUEL]);
		if (ZERO < askSupplies)
		{
			asked.Add(SUPPLIES, askSupplies);
			wanted[SUPPLIES] -= askSupplies;
		}
		if (ZERO < askFuel)
		{
			asked.Add(FUEL, askFuel);
			wanted[FUEL] -= askFuel;
		}
	}
}

// 2. One province's requests: its demand, what its own land gives, what it asks to reach
// its stock target, then what it takes and asks of its parents.
void RequestSupplies(const SSupplyDay& day, int p)
{
	CSupplyNetwork& network = day.m_Network;
	CProvince& object = day.Province(p);
	CGoodsPool& stock = object.GetPool();
	CGoodsPool& request = object.GetDrawnPool();
	const int country = day.m_World.GetController(p);
	const bool hasCountry = country > 0 && country < network.GetCountrySlots();
	if (IsCapital(day.m_World, p, country))
	{
		CopyStock(object);
		return;
	}

	CFixedPoint s = day.m_SupplyNeed[static_cast<size_t>(p)];
	CFixedPoint f = day.m_FuelNeed[static_cast<size_t>(p)];
	const CFixedPoint k = day.m_Consumption[static_cast<size_t>(p)];
	if (ZERO < s && s < ONE && Of(stock, SUPPLIES) < LOW_STOCK)
		s = ONE;
	if (ZERO < f && f < ONE && Of(stock, FUEL) < LOW_STOCK)
		f = ONE;
	object.GetDemand().Set(SUPPLIES, s);
	object.GetDemand().Set(FUEL, f);

	CFixedPoint localSupplies;
	CFixedPoint localFuel;
	day.m_World.GetLocalGoods(p, localSupplies, localFuel);
	const CFixedPoint ls = Min(localSupplies, s);
	const CFixedPoint lf = Min(localFuel, f);
	if (hasCountry)
	{
		if (ZERO < ls)
			network.GetCountry(country).m_Requested.m_Supplies += ls;
		if (ZERO < lf)
			network.GetCountry(country).m_Requested.m_Fuel += lf;
	}

	const CFixedPoint days = day.m_Days;
	const CFixedPoint ws = Min(Max(days * s - Of(stock, SUPPLIES) - ls, ZERO), CFixedPoint(2) * s);
	const CFixedPoint wf = Min(Max(days * f - Of(stock, FUEL) - lf, ZERO), CFixedPoint(2) * f);
	request.Add(SUPPLIES, ws);
	request.Add(FUEL, wf);

	const CFixedPoint rs = Of(request, SUPPLIES);
	const CFixedPoint rf = Of(request, FUEL);
	if (rs <= ZERO && rf < SMALLEST)
		return;
	// What is still to be obtained, by goods.
	CFixedPoint wanted[2] = {rs <= ZERO ? rs : rs + k, rf <= ZERO ? rf : rf + k};

	CollectParents(day.m_State, day.m_World, network, p, day.m_Parents);
	TakeFromParents(day, stock, k, wanted);
	if (!day.m_World.GetAdjacencies(p).empty())
		AskParentsEvenly(day, wanted);
	AskParentsInTurn(day, wanted);
	CopyStock(object);
}

// 3. One province's surplus flows back one step, to its first parent.
void ReturnSurplus(const SSupplyDay& day, int p)
{
	CSupplyNetwork& network = day.m_Network;
	CProvince* object = day.m_State.GetProvince(p);
	if (network.GetProvince(p).m_Distance == 0 || object == nullptr)
		return;
	// A capital inside another country's network (an ally's hub is the root of the
	// area group) holds its country's national pool: that stays home, as a capital
	// never requests either.
	if (IsCapital(day.m_World, p, day.m_World.GetController(p)))
		return;
	CGoodsPool& stock = object->GetPool();
	const CFixedPoint heldSupplies = Of(stock, SUPPLIES);
	const CFixedPoint heldFuel = Of(stock, FUEL);
	const CFixedPoint requestSupplies = Of(object->GetDrawnPool(), SUPPLIES);
	const CFixedPoint requestFuel = Of(object->GetDrawnPool(), FUEL);
	const bool suppliesCovered = requestSupplies < SMALLEST || requestSupplies <= heldSupplies;
	const bool fuelCovered = requestFuel < SMALLEST || requestFuel <= heldFuel;
	const bool holdsGoods = ZERO < heldSupplies || ZERO < heldFuel;
	if (!suppliesCovered || !fuelCovered || !holdsGoods)
		return;
	const CFixedPoint days = day.m_Days;
	const CFixedPoint surplusSupplies = heldSupplies - days * day.m_SupplyNeed[static_cast<size_t>(p)] - requestSupplies;
	const CFixedPoint surplusFuel = heldFuel - days * day.m_FuelNeed[static_cast<size_t>(p)] - requestFuel;
	if (!(ZERO < surplusSupplies) && !(ZERO < surplusFuel))
		return;
	CollectParents(day.m_State, day.m_World, network, p, day.m_Parents);
	if (day.m_Parents.empty())
		return;
	const int q = day.m_Parents.front();
	CGoodsPool& parentStock = day.Province(q).GetPool();
	const int parentCountry = day.m_World.GetController(q);
	const bool parentIsCapital = IsCapital(day.m_World, q, parentCountry) && parentCountry < network.GetCountrySlots();
	if (ZERO < surplusSupplies)
	{
		stock.Add(SUPPLIES, -surplusSupplies);
		parentStock.Add(SUPPLIES, surplusSupplies);
		if (parentIsCapital)
			network.GetCountry(parentCountry).m_Back.m_Supplies += surplusSupplies;
	}
	if (SMALLEST <= surplusFuel)
	{
		stock.Add(FUEL, -surplusFuel);
		parentStock.Add(FUEL, surplusFuel);
		if (parentIsCapital)
			network.GetCountry(parentCountry).m_Back.m_Fuel += surplusFuel;
	}
}
}  // namespace

void CGameState::DistributeSupplies(const std::vector<CFixedPoint>& throughput, const std::vector<CFixedPoint>& fuelNeed,
                                    const std::vector<CFixedPoint>& supplyNeed,
                                    const std::vector<CFixedPoint>& consumption)
{
	if (!m_pWorld)
		return;
	CSupplyNetwork& network = *m_pSupply;
	const int count = network.GetProvinceSlots();
	if (static_cast<int>(throughput.size()) < count || static_cast<int>(fuelNeed.size()) < count ||
	    static_cast<int>(supplyNeed.size()) < count || static_cast<int>(consumption.size()) < count)
		return;
	const SSupplyDay day{*this,       *m_pWorld,           network, throughput,          fuelNeed, supplyNeed,
	                     consumption, GetStockTargetDays(), count,   network.GetParents()};
	StartSupplyDay(day);
	// Requests, farthest province first.
	for (int p : m_ProvinceOrder)
		if (p > 0 && p < count && GetProvince(p) != nullptr)
			RequestSupplies(day, p);
	// Surplus flows back, nearest province first.
	for (auto it = m_ProvinceOrder.rbegin(); it != m_ProvinceOrder.rend(); ++it)
		if (*it > 0 && *it < count)
			ReturnSurplus(day, *it);
}
