// The running averages of the daily supply and money balances.

#include "country/countrybalances.h"

#include <algorithm>
#include <cstdint>

namespace
{
// The midpoint of a range in which a day was seen; 0 for an empty one.
int64_t Midpoint(const CFixedPoint& low, const CFixedPoint& high)
{
	if (!(high > low))
		return 0;
	return (int64_t{low.GetRaw()} + high.GetRaw()) * 1000 / 2000;
}
}  // namespace

void CCountryBalances::Track(const CFixedPoint& supplies, const CFixedPoint& money)
{
	m_SupplyMin = std::min(m_SupplyMin, supplies);
	m_SupplyMax = std::max(m_SupplyMax, supplies);
	m_MoneyMin = std::min(m_MoneyMin, money);
	m_MoneyMax = std::max(m_MoneyMax, money);
}

void CCountryBalances::TakeAverages()
{
	m_SupplyAverage = CFixedPoint::FromRaw(static_cast<int32_t>(Midpoint(m_SupplyMin, m_SupplyMax)));
	m_MoneyAverage = CFixedPoint::FromRaw(static_cast<int32_t>(Midpoint(m_MoneyMin, m_MoneyMax)));
	ClearRanges();
}

void CCountryBalances::Reset()
{
	ClearRanges();
	m_SupplyAverage = CFixedPoint();
	m_MoneyAverage = CFixedPoint();
}

void CCountryBalances::ClearRanges()
{
	m_SupplyMin = m_MoneyMin = CFixedPoint(10000);
	m_SupplyMax = m_MoneyMax = CFixedPoint(-10000);
}
