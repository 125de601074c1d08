#pragma once
// SProvinceHourly: the state that the provinces' hourly update reads and writes, held in
// arrays by slot (the province id for the map's provinces) instead of inside each
// province. The game walks every province every game hour; with these arrays the walk
// reads a few dense arrays in id order and leaves the large province records alone unless
// a province has something to do beyond its weather (points, a capture check, a season or
// infrastructure to work out again).
//
// A province owns a table of one slot until the map gives it a slot of the map's table
// (CProvince::AttachHourly); the province's accessors read and write its slot, so the
// arrays are the only copy of these fields.
//
// The template's share (land, half of the globe, terrain, base temperature, size class,
// the time zone of its unit position) is copied in by RefreshFromTemplate; the map does it
// for every province after its load and the game start again for each province.

#include "core/fixedpoint.h"
#include "map/weather.h"

#include <cstdint>
#include <memory>
#include <vector>

class CDefines;
class CProvinceTemplate;

struct SProvinceHourly
{
	// The bits of state.
	enum : uint8_t
	{
		NIGHT = 1,
		WEATHER_CHANGED = 2,
		INFRASTRUCTURE_STALE = 4,
		HAS_POINTS = 8,       // victory points: the controller's faction counts them hourly
		CAPTURE_CHECK = 16,   // owned, but outside every owner area
	};
	// The bits of shape.
	enum : uint8_t
	{
		LAND = 1,
		NORTH = 2,
		HAS_TEMPLATE = 4,
	};

	explicit SProvinceHourly(int count);
	SProvinceHourly(const SProvinceHourly&) = delete;
	SProvinceHourly& operator=(const SProvinceHourly&) = delete;

	int GetCount() const { return m_Count; }
	// The slot's clock-driven state back to its start: no season, a clear sky last seen,
	// the infrastructure to work out again. Night, the weather-changed mark and the
	// weather record are left as they are.
	void ResetClock(int slot);
	// Copies the template's share into the slot; a null template gives a sea-less blank
	// (land, south, no terrain), as the province's own queries answer without one. The map
	// width gives the time zone; 0 puts every province in the first.
	void RefreshFromTemplate(int slot, const CProvinceTemplate* provinceTemplate, int mapWidth);
	// Copies one slot of another table (the state a province had before it moved here).
	void CopySlot(int slot, const SProvinceHourly& other, int otherSlot);
	void SetLatitude(int slot, const CFixedPoint& latitude)
	{
		m_Latitude[static_cast<size_t>(slot)] = latitude;
		RefreshNightMask(slot);
	}

	bool Is(int slot, uint8_t bit) const { return (m_State[static_cast<size_t>(slot)] & bit) != 0; }
	void Set(int slot, uint8_t bit, bool on)
	{
		uint8_t& state = m_State[static_cast<size_t>(slot)];
		state = on ? static_cast<uint8_t>(state | bit) : static_cast<uint8_t>(state & ~bit);
	}

	// Night at the hour of the day (0..23) and month (0..11) for a latitude, a half and a
	// time zone (0..23 hours east of the map's left edge). Shared with the province's own
	// night queries, so that both answer alike.
	static bool IsNightAt(const CFixedPoint& latitude, bool northernHalf, int zone, int hour, int month);
	// The time zone of a unit position x on a map of the width (0 without a width).
	static int GetTimeZone(int x, int mapWidth) { return mapWidth > 0 ? x * 24 / mapWidth : 0; }
	// The hours of the day (bit h for hour h, 0..23) that are night in the month for a
	// latitude, a half and a time zone, exactly as IsNightAt answers them one by one.
	static uint32_t GetNightMask(const CFixedPoint& latitude, bool northernHalf, int zone, int month);

	// The night masks of every slot for the month: night in a slot at hour h of that month
	// is bit h of m_NightMask. Latitude, half and time zone are fixed over a month, so the
	// hourly walk tests one bit instead of working the day length out again; the masks
	// are made anew when the month changes, and a slot's mask when its latitude or
	// template share changes.
	void PrepareNightMasks(int month);
	bool IsNightByMask(int slot, int hour) const { return ((m_NightMask[static_cast<size_t>(slot)] >> hour) & 1u) != 0; }
	int GetNightMonth() const { return m_NightMonth; }

	int m_Count;
	std::unique_ptr<CWeather[]> m_Weather;
	std::vector<CFixedPoint> m_Latitude;
	std::vector<CFixedPoint> m_Infrastructure;   // valid while INFRASTRUCTURE_STALE is off
	std::vector<int8_t> m_Season;                // 0 until worked out, then 1..4
	std::vector<uint8_t> m_State;
	std::vector<uint8_t> m_WeatherType;          // CWeather::GetWeatherTypeIndex of the last hour
	// The template's share.
	std::vector<uint8_t> m_Shape;
	std::vector<int16_t> m_TimeZone;
	std::vector<CFixedPoint> m_BaseTemperature;
	std::vector<CFixedPoint> m_TerrainHumidity;
	std::vector<CFixedPoint> m_TerrainPrecipitation;
	std::vector<int> m_SizeClass;
	// The province's victory points (the only copy; HAS_POINTS is on when not 0) and its
	// controller's country index (0 for none), kept here so that the factions' hourly
	// count reads two dense arrays instead of every province record.
	std::vector<int32_t> m_Points;
	std::vector<int32_t> m_Controller;
	// The points of the hour by controller's country index, filled and emptied again by
	// the factions' count (sized to the country database on first use).
	std::vector<uint32_t> m_PointsByCountry;
	// Night by hour of the day for m_NightMonth (-1 until the first PrepareNightMasks).
	std::vector<uint32_t> m_NightMask;
	int m_NightMonth = -1;

private:
	// The slot's night mask again for the month the masks hold (nothing before the first).
	void RefreshNightMask(int slot);
};
