#pragma once
// CCountryBalances: the running averages of a country's daily supply and money balances:
// every day widens the lowest and highest balance seen, and every fifth day of a month
// their midpoint becomes the average and the range starts again.

#include "core/fixedpoint.h"

class CCountryBalances
{
public:
	CFixedPoint GetSupplyAverage() const { return m_SupplyAverage; }
	CFixedPoint GetMoneyAverage() const { return m_MoneyAverage; }
	// Widens the ranges by the day's balances.
	void Track(const CFixedPoint& supplies, const CFixedPoint& money);
	// The midpoints of the ranges become the averages (0 for a range that saw no day), and
	// the ranges start again.
	void TakeAverages();
	// No range and no average.
	void Reset();

private:
	void ClearRanges();

	CFixedPoint m_SupplyMin{10000};
	CFixedPoint m_SupplyMax{-10000};
	CFixedPoint m_SupplyAverage;
	CFixedPoint m_MoneyMin{10000};
	CFixedPoint m_MoneyMax{-10000};
	CFixedPoint m_MoneyAverage;
};
