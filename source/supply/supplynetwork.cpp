/*
 * Sizes the province and country tables and zeroes a country's daily pools; a negative slot count
 * means 0, and a country out of range is ignored.
 */
#include "supply/supplynetwork.h"

void CSupplyNetwork::Resize(int provinceSlots, int countrySlots)
{
	m_Provinces.resize(static_cast<size_t>(provinceSlots < 0 ? 0 : provinceSlots));
	m_Countries.resize(static_cast<size_t>(countrySlots < 0 ? 0 : countrySlots));
	m_Queue.reserve(m_Provinces.size());
}

void CSupplyNetwork::ClearDailyPools(int country)
{
	if (country < 0 || country >= GetCountrySlots())
		return;
	SCountrySupply& pools = GetCountry(country);
	pools.m_Requested.Clear();
	pools.m_Usage.Clear();
	pools.m_Back.Clear();
}
