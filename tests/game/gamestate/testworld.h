#pragma once
// A small world built in code for the game state's tests: provinces in a chain (each
// adjacent to the next; more links can be added), countries with capitals, and the
// supply inputs of every province. The update hooks record their calls, and the
// provinces draw from the game random in their hourly update, as the real ones do, so
// that runs can be compared draw for draw.

#include "core/random.h"
#include "gamestate/currentgamestate.h"
#include "gamestate/gameworld.h"
#include "ingame/kyvidler.h"
#include "map/province.h"

#include <memory>
#include <string>
#include <vector>

class CTestWorld : public CGameWorld
{
public:
	struct SProvince
	{
		int m_Controller = 0;
		std::vector<int> m_Adjacent;
		int m_BaseCost = 1;
		CFixedPoint m_Infrastructure = CFixedPoint(1);
		CFixedPoint m_Throughput;
		CFixedPoint m_SupplyNeed;
		CFixedPoint m_FuelNeed;
		CFixedPoint m_Consumption;
		CFixedPoint m_LocalSupplies;
		CFixedPoint m_LocalFuel;
		int m_Value = 0;  // what the hourly updates add up from their draws
	};
	struct SCountry
	{
		int m_Capital = 0;
		bool m_Exists = true;
		int m_OwnedProvinces = 1;
		std::string m_Tag;
	};

	// provinceSlots includes the placeholder 0; countrySlots includes the empty tag 0.
	CTestWorld(int provinceSlots, int countrySlots)
		: m_Provinces(static_cast<size_t>(provinceSlots)), m_Countries(static_cast<size_t>(countrySlots))
	{
		for (int id = 1; id + 1 < provinceSlots; ++id)
			Link(id, id + 1);
		for (int index = 0; index < countrySlots; ++index)
			m_Countries[static_cast<size_t>(index)].m_Tag = index == 0 ? "---" : "C" + std::to_string(index);
		for (int id = 0; id < provinceSlots; ++id)
			m_ProvinceObjects.push_back(std::make_unique<CProvince>(id, CString("Province")));
	}

	void Link(int a, int b)
	{
		Province(a).m_Adjacent.push_back(b);
		Province(b).m_Adjacent.push_back(a);
	}
	SProvince& Province(int id) { return m_Provinces[static_cast<size_t>(id)]; }
	SCountry& Country(int index) { return m_Countries[static_cast<size_t>(index)]; }

	// Hands the world to the game state: provinces, countries (no objects behind the
	// indices) and the world itself.
	void Install(CCurrentGameState& state)
	{
		std::vector<CProvince*> provinces;
		for (const auto& province : m_ProvinceObjects)
			provinces.push_back(province.get());
		state.SetCountries(std::vector<CCountry*>(m_Countries.size(), nullptr));
		state.SetProvinces(provinces);
		state.SetWorld(this);
	}

	int GetProvinceSlotCount() const override { return static_cast<int>(m_Provinces.size()); }
	int GetCountrySlotCount() const override { return static_cast<int>(m_Countries.size()); }

	void CountryHourlyUpdate(int country) override { Record("CountryHourly", country); }
	void CountryDailyUpdate(int country) override { Record("CountryDaily", country); }
	void CountryMonthlyUpdate(int country) override { Record("CountryMonthly", country); }
	void CountryYearlyUpdate(int country) override { Record("CountryYearly", country); }
	void ClearDailyPools(int country) override { Record("ClearDailyPools", country); }
	void ProvinceHourlyUpdate(int province) override
	{
		Record("ProvinceHourly", province);
		if (province > 0)
			Province(province).m_Value += GetRandomInteger(province, 0) & 0xff;
	}
	void ProvinceDailyUpdate(int province) override { Record("ProvinceDaily", province); }
	void ProvinceMonthlyUpdate(int province) override { Record("ProvinceMonthly", province); }
	void FindSupplyRoot(int province) override { Record("FindSupplyRoot", province); }

	bool CountryExists(int country) const override { return m_Countries[static_cast<size_t>(country)].m_Exists; }
	int GetNumberOfOwnedProvinces(int country) const override
	{
		return m_Countries[static_cast<size_t>(country)].m_OwnedProvinces;
	}
	CString GetCountryTagText(int country) const override
	{
		return CString(m_Countries[static_cast<size_t>(country)].m_Tag.c_str());
	}
	int GetCapital(int country) const override { return m_Countries[static_cast<size_t>(country)].m_Capital; }
	int GetController(int province) const override { return m_Provinces[static_cast<size_t>(province)].m_Controller; }
	std::span<const int> GetAdjacencies(int province) const override
	{
		return m_Provinces[static_cast<size_t>(province)].m_Adjacent;
	}
	int GetBaseSupplyCost(int province) const override { return m_Provinces[static_cast<size_t>(province)].m_BaseCost; }
	CFixedPoint GetInfrastructure(int province) const override
	{
		return m_Provinces[static_cast<size_t>(province)].m_Infrastructure;
	}
	CFixedPoint GetSupplyThroughput(int province) const override
	{
		return m_Provinces[static_cast<size_t>(province)].m_Throughput;
	}
	void GetSupplyNeeds(int province, CFixedPoint& supplies, CFixedPoint& fuel) const override
	{
		supplies = m_Provinces[static_cast<size_t>(province)].m_SupplyNeed;
		fuel = m_Provinces[static_cast<size_t>(province)].m_FuelNeed;
	}
	CFixedPoint GetSupplyConsumption(int province) const override
	{
		return m_Provinces[static_cast<size_t>(province)].m_Consumption;
	}
	void GetLocalGoods(int province, CFixedPoint& supplies, CFixedPoint& fuel) const override
	{
		supplies = m_Provinces[static_cast<size_t>(province)].m_LocalSupplies;
		fuel = m_Provinces[static_cast<size_t>(province)].m_LocalFuel;
	}

	// The calls recorded while a call list is set: "Name:index".
	std::vector<std::string>* m_pCalls = nullptr;

	void Record(const char* name, int index)
	{
		if (m_pCalls)
			m_pCalls->push_back(std::string(name) + ":" + std::to_string(index));
	}

private:
	std::vector<SProvince> m_Provinces;
	std::vector<SCountry> m_Countries;
	std::vector<std::unique_ptr<CProvince>> m_ProvinceObjects;
};

// A screen that records the notifications of the tick into the same call list.
class CRecordingIdler : public CKyvIdler
{
public:
	bool OnNewHour() override
	{
		Record("OnNewHour");
		for (int draw = 0; draw < m_DrawsAtHourEnd; ++draw)
			(void)GetRandomInteger(0, 0);
		return false;
	}
	bool OnNewDay() override
	{
		Record("OnNewDay");
		return false;
	}
	bool OnNewMonth() override
	{
		Record("OnNewMonth");
		return false;
	}
	bool OnNewYear() override
	{
		Record("OnNewYear");
		return false;
	}
	void CenterOnProvinceByIndex(int provinceId) override { m_CenteredOn = provinceId; }
	void ShowMapText(int provinceId, const CString& text) override
	{
		m_MapTexts.push_back({provinceId, text.GetStdString()});
	}

	std::vector<std::string>* m_pCalls = nullptr;
	// Game draws this screen alone makes at the end of every hour (a machine drifting).
	int m_DrawsAtHourEnd = 0;
	int m_CenteredOn = 0;
	std::vector<std::pair<int, std::string>> m_MapTexts;

private:
	void Record(const char* name)
	{
		if (m_pCalls)
			m_pCalls->push_back(name);
	}
};
