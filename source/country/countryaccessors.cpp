// Accessors of the country that need more than a member read.

#include "country/country.h"

#include "country/countrystrategy.h"
#include "country/distributionsetting.h"
#include "map/province.h"

namespace
{
// Hours in five years of 365 days.
constexpr int FIVE_YEARS_IN_HOURS = 43800;

// The goods pools the daily update empties, by index of the country's 23 pools.
constexpr int DAILY_TRADE_POOLS[] = {2, 3, 4, 5, 6, 7, 8, 9};
// Pools 0, 1, 10, 11, 13, 14, 15 and 19 are in neither list, so neither reset touches them.
constexpr int DAILY_USAGE_POOLS[] = {12, 16, 17, 18, 20, 21, 22};
}  // namespace

CFixedPoint CCountry::GetTotalCoreBuildingLevels(int buildingType) const
{
	// The range is checked before the cast, because a negative type would turn into a huge index.
	// A type out of range counts as zero levels.
	if (buildingType < 0 || buildingType >= static_cast<int>(m_Territory.GetCoreBuildingLevels().size()))
		return CFixedPoint();
	// The stored numbers are already raw fixed-point values; the plain constructor would scale
	// them a second time.
	return CFixedPoint::FromRaw(m_Territory.GetCoreBuildingLevels()[static_cast<size_t>(buildingType)]);
}

CKyvDate CCountry::GetLastMissionCancelPlusFiveYears() const
{
	CKyvDate date = m_Missions.GetLastCancel();
	date.AddHours(FIVE_YEARS_IN_HOURS);
	return date;
}

const CDistributionSetting* CCountry::GetProductionDistributionAt(int index) const
{
	// An index outside the list gives null, so callers have to test the result before using it.
	if (index < 0 || index >= static_cast<int>(m_Economy.GetProductionDistribution().size()))
		return nullptr;
	return m_Economy.GetProductionDistribution()[static_cast<size_t>(index)];
}

const CDistributionSetting* CCountry::GetLeadershipDistributionAt(int index) const
{
	if (index < 0 || index >= static_cast<int>(m_Economy.GetLeadershipDistribution().size()))
		return nullptr;
	return m_Economy.GetLeadershipDistribution()[static_cast<size_t>(index)];
}

void CCountry::ResetDailyTradePools()
{
	for (int pool : DAILY_TRADE_POOLS)
		m_Economy.GetGoodsPools()[pool].Clear();
}

void CCountry::ResetDailyUsagePools()
{
	for (int pool : DAILY_USAGE_POOLS)
		m_Economy.GetGoodsPools()[pool].Clear();
}

int CCountry::GetTotalProvinceValue() const
{
	// Ids that find no province are skipped, and a country that owns nothing gets 0.
	int total = 0;
	for (int id : m_Territory.GetOwnedProvinces())
		if (const CProvince* province = CProvince::FindGameProvince(id))
			total += province->GetValue();
	return total;
}

// The list belongs to the strategy object, and changes made through this reference land there.
CTheatreList& CCountry::GetTheatres()
{
	return m_StrategyState.GetStrategy().GetTheatres();
}

const CTheatreList& CCountry::GetTheatres() const
{
	return m_StrategyState.GetStrategy().GetTheatres();
}
