// The supply network of the game state: the supply distance of every province from the
// root of its network, and the daily distribution of supplies and fuel along it.
//
// Every amount is a three-decimal fixed-point value; products and quotients are the
// exact integer operations of CFixedPoint. A "parent" of a province p is a neighbour
// with the same root and a smaller supply distance, taken in p's adjacency order.

#include "defs/defines.h"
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
// Below this stock, DistributeSupplies raises a small positive need to ONE.
const CFixedPoint LOW_STOCK(5);

CFixedPoint Min(CFixedPoint a, CFixedPoint b) { return a < b ? a : b; }
CFixedPoint Max(CFixedPoint a, CFixedPoint b) { return a < b ? b : a; }

// Seconds spent recomputing the distances, for profiling.
double g_SupplyDistanceSeconds = 0.0;

// The stock a province aims for, in days of its needs: at least one.
CFixedPoint GetStockTargetDays()
{
	// Dividing the raw value by 1000 drops the fraction, so 30.500 counts as 30 days.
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
	// The division truncates: raw 500 gives 2000 / 1000 = 2, raw 501 gives 1996 / 1000 = 1 and raw
	// 250 gives 3. The lower clamp to 10 keeps the factor at 3, where raw 0 would give 4; full
	// infrastructure gives 0 and is raised to 1, so that entering a province is not free on that
	// account.
	const int factor = (4000 - 4 * infra) / 1000;
	return factor < 1 ? 1 : factor;
}

bool IsCapital(const CGameWorld& world, int province, int country)
{
	return country > 0 && world.GetCapital(country) == province;
}
} // namespace

// 0 stands for "no network" and is also the answer for a province that does not exist.
int CGameState::GetSupplyRoot(int province) const
{
	const CProvince* object = GetProvince(province);
	return object != nullptr ? object->GetSupplySourceId() : 0;
}

double GetSupplyDistanceSeconds()
{
	return g_SupplyDistanceSeconds;
}

void CGameState::RecalculateSupplyDistances()
{
	m_SupplyDistancesDirty = false;
	if (!m_pWorld)
		return;
	const double start = GetClockTime();
	const int count = m_pSupply->GetProvinceSlots();
	for (int id = 0; id < count; ++id)
	{
		SProvinceSupply& province = m_pSupply->GetProvince(id);
		province.m_Hops = 0;
		// Provinces of a network start at UNREACHED so that the first route found replaces it;
		// those cut off from their root keep it. Provinces without a root get 0, which also keeps
		// them out of the surplus pass.
		province.m_Distance = GetSupplyRoot(id) != 0 ? CSupplyNetwork::UNREACHED : 0;
	}
	for (int id = 0; id < count; ++id)
		if (GetSupplyRoot(id) == id && id != 0)
			SpreadSupplyDistance(id, id, 0);
	g_SupplyDistanceSeconds += GetClockTime() - start;
}

// Spreads distances outwards from start through provinces of the same root. A province is queued
// again whenever a cheaper way to it turns up, so the queue needs no sorting and the distances
// still settle on the lowest cost. The start's m_Hops is taken as it stands.
void CGameState::SpreadSupplyDistance(int root, int start, int startDistance)
{
	const int count = m_pSupply->GetProvinceSlots();
	if (!m_pWorld || start <= 0 || start >= count)
		return;
	std::vector<int>& queue = m_pSupply->GetQueue();
	queue.clear();
	m_pSupply->GetProvince(start).m_Distance = startDistance;
	queue.push_back(start);
	// Walks by index because push_back may reallocate the queue and would invalidate iterators.
	for (size_t head = 0; head < queue.size(); ++head)
	{
		const SProvinceSupply& from = m_pSupply->GetProvince(queue[head]);
		const int distance = from.m_Distance;
		const int hops = from.m_Hops;
		for (int neighbour : m_pWorld->GetAdjacencies(queue[head]))
		{
			if (neighbour <= 0 || neighbour >= count)
				continue;
			SProvinceSupply& next = m_pSupply->GetProvince(neighbour);
			// The cost is that of the province being entered: from distance 4 into one with base
			// cost 2 and factor 2 gives 4 + 2 * 2 = 8.
			const int cost =
			    distance + m_pWorld->GetBaseSupplyCost(neighbour) * GetInfrastructureCostFactor(*m_pWorld, neighbour);
			if (cost < next.m_Distance && GetSupplyRoot(neighbour) == root)
			{
				next.m_Distance = cost;
				next.m_Hops = hops + 1;
				queue.push_back(neighbour);
			}
		}
	}
}

// Fills the order with plain ascending ids and does no sorting by distance. DistributeSupplies
// walks this list forwards for requests and backwards for surplus, and relies on farther provinces
// standing before nearer ones.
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
		// The strict comparison means two provinces at equal distance are not parents of each
		// other, so requests cannot run in a circle.
		if (state.GetSupplyRoot(q) == root && other.m_Distance < self.m_Distance)
			parents.push_back(q);
	}
}

// Returns a reference, so the same code can read and change either good.
CFixedPoint& Pick(SSupplyGoods& goods, bool fuel) { return fuel ? goods.m_Fuel : goods.m_Supplies; }
} // namespace

// Runs one day of the network. The four vectors are indexed by province id and must cover all
// slots; if one is shorter, nothing is changed. The supply distances must be up to date, since
// they decide who is whose parent.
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
	const CFixedPoint days = GetStockTargetDays();

	// 1. Yesterday's requests and passes; today's start empty.
	for (int id = 0; id < count; ++id)
	{
		SProvinceSupply& province = network.GetProvince(id);
		std::swap(province.m_RequestToday, province.m_RequestYesterday);
		std::swap(province.m_PassedToday, province.m_PassedYesterday);
		province.m_RequestToday.Clear();
		province.m_PassedToday.Clear();
		province.m_Demand.Clear();
	}

	// One buffer owned by the network serves both passes; CollectParents overwrites it, so its
	// contents hold only for the current province.
	std::vector<int>& parents = network.GetParents();
	// 2. Requests, farthest province first.
	for (int p : m_ProvinceOrder)
	{
		if (p <= 0 || p >= count)
			continue;
		SProvinceSupply& self = network.GetProvince(p);
		const int country = m_pWorld->GetController(p);
		const bool hasCountry = country > 0 && country < network.GetCountrySlots();
		// A capital sends no request to other provinces; only its stock is noted for tomorrow.
		if (IsCapital(*m_pWorld, p, country))
		{
			self.m_PreviousStock = self.m_Stock;
			continue;
		}

		CFixedPoint s = supplyNeed[static_cast<size_t>(p)];
		CFixedPoint f = fuelNeed[static_cast<size_t>(p)];
		const CFixedPoint k = consumption[static_cast<size_t>(p)];
		// With a need of 0.200 and a stock of 3, the need counts as 1, so a nearly empty province
		// does not ask for mere fractions.
		if (ZERO < s && s < ONE && self.m_Stock.m_Supplies < LOW_STOCK)
			s = ONE;
		if (ZERO < f && f < ONE && self.m_Stock.m_Fuel < LOW_STOCK)
			f = ONE;
		self.m_Demand = {s, f};

		CFixedPoint localSupplies;
		CFixedPoint localFuel;
		m_pWorld->GetLocalGoods(p, localSupplies, localFuel);
		const CFixedPoint ls = Min(localSupplies, s);
		const CFixedPoint lf = Min(localFuel, f);
		if (hasCountry)
		{
			if (ZERO < ls)
				network.GetCountry(country).m_Requested.m_Supplies += ls;
			if (ZERO < lf)
				network.GetCountry(country).m_Requested.m_Fuel += lf;
		}

		// The gap to the target stock, capped at two days of need. With 30 days, a need of 2, a
		// stock of 50 and 1 found locally, the gap is 60 - 50 - 1 = 9 and the request is 4.
		const CFixedPoint ws = Min(Max(days * s - self.m_Stock.m_Supplies - ls, ZERO), CFixedPoint(2) * s);
		const CFixedPoint wf = Min(Max(days * f - self.m_Stock.m_Fuel - lf, ZERO), CFixedPoint(2) * f);
		// Added rather than assigned, because provinces farther out have already put their own
		// requests here.
		self.m_RequestToday.m_Supplies += ws;
		self.m_RequestToday.m_Fuel += wf;

		const CFixedPoint rs = self.m_RequestToday.m_Supplies;
		const CFixedPoint rf = self.m_RequestToday.m_Fuel;
		if (rs <= ZERO && rf < SMALLEST)
			continue;
		SSupplyGoods wanted;
		// k is asked for on top because it is lost on the way: a request of 3 with k at 0.500 asks
		// for 3.500, and 3 arrives. It is deducted for each transfer, so drawing on two parents
		// costs it twice.
		wanted.m_Supplies = rs <= ZERO ? rs : rs + k;
		wanted.m_Fuel = rf <= ZERO ? rf : rf + k;

		CollectParents(*this, *m_pWorld, network, p, parents);

		// f. What the parents can give from yesterday's stock within their throughput.
		for (int q : parents)
		{
			if (wanted.m_Supplies < SMALLEST && wanted.m_Fuel < SMALLEST)
				break;
			SProvinceSupply& parent = network.GetProvince(q);
			const CFixedPoint through = throughput[static_cast<size_t>(q)];
			const int parentCountry = m_pWorld->GetController(q);
			const bool parentIsCapital = IsCapital(*m_pWorld, q, parentCountry) && parentCountry < network.GetCountrySlots();
			for (int good = 0; good < 2; ++good)
			{
				const bool fuel = good == 1;
				CFixedPoint& amount = Pick(wanted, fuel);
				CFixedPoint available = Min(Pick(parent.m_PreviousStock, fuel), through);
				const CFixedPoint askedYesterday = Pick(parent.m_RequestYesterday, fuel);
				const CFixedPoint passedYesterday = Pick(parent.m_PassedYesterday, fuel);
				// Supplies look at yesterday's request, fuel at today's, before sharing.
				const CFixedPoint askedCheck = fuel ? parent.m_RequestToday.m_Fuel : askedYesterday;
				if (ZERO < askedCheck && ZERO < askedYesterday && ZERO < passedYesterday &&
				    passedYesterday < askedYesterday)
				{
					// A parent that fell short yesterday shares its stock in proportion to
					// what each child asks.
					const CFixedPoint share = Min(CFixedPoint(1), amount / askedYesterday);
					available = available * share;
				}
				// Yesterday's mark does not show what other children have taken today, so the
				// current stock limits the transfer too.
				available = Min(available, Pick(parent.m_Stock, fuel));
				const CFixedPoint moved = Min(available, amount);
				if (amount < SMALLEST)
					continue;
				// Booked before the transfer, so a capital's requests count even when nothing can
				// move, while usage counts only what leaves.
				if (parentIsCapital)
					Pick(network.GetCountry(parentCountry).m_Requested, fuel) += k + amount;
				if (ZERO < moved)
				{
					if (parentIsCapital)
						Pick(network.GetCountry(parentCountry).m_Usage, fuel) += moved;
					// Counting moved goods as a request makes the parent, handled later, ask its
					// own parents to replace them. Since it is refilled only after its children
					// have drawn on it, goods advance one link a day.
					Pick(parent.m_RequestToday, fuel) += moved;
					Pick(parent.m_PassedToday, fuel) += moved;
					Pick(self.m_Stock, fuel) += Max(ZERO, moved - k);
					Pick(parent.m_Stock, fuel) -= moved;
					amount -= moved;
				}
			}
		}

		// g. The rest is asked of the parents in equal parts, within their throughput.
		if (!m_pWorld->GetAdjacencies(p).empty())
		{
			const CFixedPoint parentCount(static_cast<int>(parents.size()));
			CFixedPoint cs = wanted.m_Supplies / parentCount;
			CFixedPoint cf = wanted.m_Fuel / parentCount;
			for (int q : parents)
			{
				SProvinceSupply& parent = network.GetProvince(q);
				const CFixedPoint through = throughput[static_cast<size_t>(q)];
				cf = Min(cf, through - parent.m_RequestToday.m_Fuel);
				cs = Min(cs, through - parent.m_RequestToday.m_Supplies);
				// No goods move here; the request waits until the parent's own turn.
				if (ZERO < cs)
					parent.m_RequestToday.m_Supplies += cs;
				if (ZERO < cf)
					parent.m_RequestToday.m_Fuel += cf;
				wanted.m_Fuel -= cf;
				wanted.m_Supplies -= cs;
			}
		}

		// h. Whatever is still wanted goes to the parents in turn, up to their throughput.
		for (int q : parents)
		{
			if (wanted.m_Supplies < SMALLEST && wanted.m_Fuel < SMALLEST)
				break;
			SProvinceSupply& parent = network.GetProvince(q);
			const CFixedPoint through = throughput[static_cast<size_t>(q)];
			// Each ask is limited by the full throughput, not by what g left of it, so one parent
			// can take the whole remainder.
			const CFixedPoint askSupplies = Min(through, wanted.m_Supplies);
			const CFixedPoint askFuel = Min(through, wanted.m_Fuel);
			if (ZERO < askSupplies)
			{
				parent.m_RequestToday.m_Supplies += askSupplies;
				wanted.m_Supplies -= askSupplies;
			}
			if (ZERO < askFuel)
			{
				parent.m_RequestToday.m_Fuel += askFuel;
				wanted.m_Fuel -= askFuel;
			}
		}

		// Noted after the children have drawn on this province, so today they were measured
		// against the older mark and tomorrow they will see this one.
		self.m_PreviousStock = self.m_Stock;
	}

	// 3. Surplus flows back one step, nearest province first.
	for (auto it = m_ProvinceOrder.rbegin(); it != m_ProvinceOrder.rend(); ++it)
	{
		const int p = *it;
		if (p <= 0 || p >= count)
			continue;
		SProvinceSupply& self = network.GetProvince(p);
		// Roots and provinces without a network have nowhere to send goods back to.
		if (self.m_Distance == 0)
			continue;
		const bool suppliesCovered =
		    self.m_RequestToday.m_Supplies < SMALLEST || self.m_RequestToday.m_Supplies <= self.m_Stock.m_Supplies;
		const bool fuelCovered = self.m_RequestToday.m_Fuel < SMALLEST || self.m_RequestToday.m_Fuel <= self.m_Stock.m_Fuel;
		const bool holdsGoods = ZERO < self.m_Stock.m_Supplies || ZERO < self.m_Stock.m_Fuel;
		if (!suppliesCovered || !fuelCovered || !holdsGoods)
			continue;
		// What is left after the target stock and today's requests: a stock of 100, 30 days of a
		// need of 2 and a request of 10 leave 30. The need is the plain one, not the value raised
		// to 1 in step 2.
		const CFixedPoint surplusSupplies =
		    self.m_Stock.m_Supplies - days * supplyNeed[static_cast<size_t>(p)] - self.m_RequestToday.m_Supplies;
		const CFixedPoint surplusFuel = self.m_Stock.m_Fuel - days * fuelNeed[static_cast<size_t>(p)] - self.m_RequestToday.m_Fuel;
		if (!(ZERO < surplusSupplies) && !(ZERO < surplusFuel))
			continue;
		CollectParents(*this, *m_pWorld, network, p, parents);
		if (parents.empty())
			continue;
		// The whole surplus goes to the first parent in adjacency order, without a throughput
		// limit or a deduction for k.
		const int q = parents.front();
		SProvinceSupply& parent = network.GetProvince(q);
		const int parentCountry = m_pWorld->GetController(q);
		const bool parentIsCapital = IsCapital(*m_pWorld, q, parentCountry) && parentCountry < network.GetCountrySlots();
		if (ZERO < surplusSupplies)
		{
			self.m_Stock.m_Supplies -= surplusSupplies;
			parent.m_Stock.m_Supplies += surplusSupplies;
			if (parentIsCapital)
				network.GetCountry(parentCountry).m_Back.m_Supplies += surplusSupplies;
		}
		if (SMALLEST <= surplusFuel)
		{
			self.m_Stock.m_Fuel -= surplusFuel;
			parent.m_Stock.m_Fuel += surplusFuel;
			if (parentIsCapital)
				network.GetCountry(parentCountry).m_Back.m_Fuel += surplusFuel;
		}
	}
}
