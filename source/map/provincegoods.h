#pragma once
// CProvinceGoods: the goods a province holds and moves. Its supply pool and demand; what
// the units drew through it (requested) and what it passed on (throughput), today and
// yesterday, two pools a kind whose roles swap at the start of each supply day; the stock
// it ended its last turn of the distribution with; today's need; and the raw materials it
// produces now and at most. The province owns one and hands the pools out by reference.

#include "defs/goodspool.h"

#include <utility>

class CProvinceGoods
{
public:
	CProvinceGoods() = default;
	// Today's and yesterday's pools are pointers into the part itself.
	CProvinceGoods(const CProvinceGoods&) = delete;
	CProvinceGoods& operator=(const CProvinceGoods&) = delete;

	CGoodsPool& GetPool() { return m_Pool; }
	const CGoodsPool& GetPool() const { return m_Pool; }
	CGoodsPool& GetDemand() { return m_Demand; }
	const CGoodsPool& GetDemand() const { return m_Demand; }
	CGoodsPool& GetDrawn() { return *m_pDrawn; }
	const CGoodsPool& GetDrawn() const { return *m_pDrawn; }
	CGoodsPool& GetLastDrawn() { return *m_pLastDrawn; }
	CGoodsPool& GetThroughput() { return *m_pThroughput; }
	const CGoodsPool& GetThroughput() const { return *m_pThroughput; }
	CGoodsPool& GetLastThroughput() { return *m_pLastThroughput; }
	CGoodsPool& GetPreviousStock() { return m_PreviousStock; }
	CGoodsPool& GetNeed() { return m_Need; }
	CGoodsPool& GetCurrentProducing() { return m_CurrentProducing; }
	const CGoodsPool& GetCurrentProducing() const { return m_CurrentProducing; }
	CGoodsPool& GetMaxProducing() { return m_MaxProducing; }
	const CGoodsPool& GetMaxProducing() const { return m_MaxProducing; }

	// The start of a supply day: today's drawn and throughput pools become yesterday's,
	// and today's, as the need, start empty.
	void StartSupplyDay()
	{
		std::swap(m_pDrawn, m_pLastDrawn);
		std::swap(m_pThroughput, m_pLastThroughput);
		m_pDrawn->Clear();
		m_pThroughput->Clear();
		m_Need.Clear();
	}
	// Today's and yesterday's drawn and throughput pools empty (their roles stay).
	void ClearFlows()
	{
		m_pDrawn->Clear();
		m_pLastDrawn->Clear();
		m_pThroughput->Clear();
		m_pLastThroughput->Clear();
	}
	// The pool, demand, stock, need and production empty.
	void ClearStocks()
	{
		m_Pool.Clear();
		m_Demand.Clear();
		m_PreviousStock.Clear();
		m_Need.Clear();
		m_CurrentProducing.Clear();
		m_MaxProducing.Clear();
	}

private:
	// The order is the order the daily walk reads them in (it fetches the pool and the
	// production of the provinces ahead).
	CGoodsPool m_Pool;
	CGoodsPool m_DrawnPools[2];
	CGoodsPool* m_pDrawn = &m_DrawnPools[0];
	CGoodsPool* m_pLastDrawn = &m_DrawnPools[1];
	CGoodsPool m_ThroughputPools[2];
	CGoodsPool* m_pThroughput = &m_ThroughputPools[0];
	CGoodsPool* m_pLastThroughput = &m_ThroughputPools[1];
	CGoodsPool m_Demand;
	CGoodsPool m_PreviousStock;
	CGoodsPool m_Need;
	CGoodsPool m_CurrentProducing;
	CGoodsPool m_MaxProducing;
};
