/*
 * Works out each slider's share of a daily total and spends the production share on the queue.
 */
#include "economy/distributionsetting.h"

#include "country/country.h"
#include "defs/modifierdefinition.h"

CFixedPoint64 CDistributeConsumerGoods::GetDissentChange(const CFixedPoint64& share, const CFixedPoint&) const
{
	const CCountry* country = GetCountry();
	if (country == nullptr)
		return -share;
	const CFixedPoint demand = country->GetConsumerGoodsNeed() + country->GetGlobalModifier().GetValue(MODIFIER_DISSENT);
	return CFixedPoint64(demand) - share;
}

void CDistributeProduction::Apply(const CFixedPoint64& total, int flags)
{
	// Must run first: it sets the daily share read below.
	CDistributionSetting::Apply(total, flags);
	if (CCountry* country = GetCountry())
		country->AdvanceProductionQueue(GetDailyShare());
}

void CDistributionSetting::Apply(const CFixedPoint64& total, int)
{
	m_DailyTotal = total;
	// A product of two 15-bit fractions has 30, so 15 are shifted out: 3276800 (100.0) * 8192
	// (0.25) gives 819200 (25.0).
	m_DailyShare = CFixedPoint64::FromRaw((total.GetRaw() * m_Value.GetRaw()) >> CFixedPoint64::FRACTION_BITS);
}
