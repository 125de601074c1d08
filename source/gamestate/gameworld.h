#pragma once
// CGameWorld: the face that the provinces and countries of a running game show to the
// game state's updates and to the daily supply distribution. The map and the country
// database own the objects; an adapter over them answers here by province id and
// country index, so that the updates do not depend on how the objects are stored.
// Every update hook does nothing by default.
//
// Province 0 and country 0 are placeholders ("---"); the monthly and yearly updates
// skip them, the hourly and daily updates do not.

#include "core/fixedpoint.h"
#include "core/string.h"

#include <span>

class CGameWorld
{
public:
	virtual ~CGameWorld() = default;

	// Number of province slots, placeholder 0 included; number of country indices.
	virtual int GetProvinceSlotCount() const = 0;
	virtual int GetCountrySlotCount() const = 0;

	// Update hooks of the countries and provinces.
	virtual void CountryHourlyUpdate(int country) { (void)country; }
	virtual void CountryDailyUpdate(int country) { (void)country; }
	virtual void CountryMonthlyUpdate(int country) { (void)country; }
	virtual void CountryYearlyUpdate(int country) { (void)country; }
	virtual void ClearDailyPools(int country) { (void)country; }
	virtual void ClearDistributionPools(int country) { (void)country; }
	virtual void ProvinceHourlyUpdate(int province) { (void)province; }
	// Every province's hourly update in id order, placeholder 0 included.
	virtual void ProvincesHourlyUpdate()
	{
		const int provinces = GetProvinceSlotCount();
		for (int province = 0; province < provinces; ++province)
			ProvinceHourlyUpdate(province);
	}
	virtual void ProvinceDailyUpdate(int province) { (void)province; }
	virtual void ProvinceMonthlyUpdate(int province) { (void)province; }
	virtual void WeatherHourlyUpdate() {}
	// Owner areas, convoy registration and building counts.
	virtual void UpdateConvoyAreas() {}
	virtual void CountBuildings() {}
	virtual void RecalculateCountry(int country) { (void)country; }

	// Countries.
	virtual bool CountryExists(int country) const { (void)country; return true; }
	// The number of provinces the country owns (what CountryExists tests).
	virtual int GetNumberOfOwnedProvinces(int country) const { (void)country; return 1; }
	virtual CString GetCountryTagText(int country) const { (void)country; return CString(); }
	// The country's capital province id; 0 when it has none.
	virtual int GetCapital(int country) const { (void)country; return 0; }

	// Provinces, for the supply network.
	virtual int GetController(int province) const { (void)province; return 0; }
	// Neighbours by id, in adjacency order.
	virtual std::span<const int> GetAdjacencies(int province) const { (void)province; return {}; }
	// The base supply cost of the province's map template.
	virtual int GetBaseSupplyCost(int province) const { (void)province; return 1; }
	// Infrastructure x (1 + local infrastructure modifier + global infrastructure modifier).
	virtual CFixedPoint GetInfrastructure(int province) const { (void)province; return CFixedPoint(1); }
	virtual CFixedPoint GetSupplyThroughput(int province) const { (void)province; return CFixedPoint(); }
	virtual void GetSupplyNeeds(int province, CFixedPoint& supplies, CFixedPoint& fuel) const
	{
		(void)province;
		supplies = CFixedPoint();
		fuel = CFixedPoint();
	}
	virtual CFixedPoint GetSupplyConsumption(int province) const { (void)province; return CFixedPoint(); }
	// Asks ahead for the memory GetSupplyNeeds reads: stage 0 to GetSupplyNeedStages() - 1,
	// each once the one before has arrived. Hints only.
	virtual int GetSupplyNeedStages() const { return 0; }
	virtual void PrefetchSupplyNeeds(int province, int stage) const { (void)province; (void)stage; }
	// Goods delivered into the province by other means.
	virtual void GetLocalGoods(int province, CFixedPoint& supplies, CFixedPoint& fuel) const
	{
		(void)province;
		supplies = CFixedPoint();
		fuel = CFixedPoint();
	}
	// Looks for a new supply root of the province; the caller marks distances dirty.
	virtual void FindSupplyRoot(int province) { (void)province; }
};
