/*
 * Keeps the per-slot arrays of the hourly update consistent and answers whether it is night. A
 * slot's night mask is derived from its latitude, half of the globe and time zone for one month,
 * so the methods here that change those inputs end by refreshing it. PrepareNightMasks sets the
 * month and must run before the masks mean anything. The single-hour query and the mask share the
 * same two helpers, which keeps their answers equal.
 */
#include "map/provincehourly.h"

#include "map/provincetemplate.h"
#include "map/terrain.h"

namespace
{
// The day length term of each month for a latitude of 1.000, in thousandths of an hour.
constexpr int MONTH_FACTOR[12] = {-6000, -3000, 0, 3000, 6000, 12000, 6000, 3000, 0, -3000, -6000, -12000};
}  // namespace

// A negative count gives an empty table. m_Count is the first member declared, so it is set before
// the arrays are sized from it. New slots count as land with infrastructure still to be worked
// out, and their night masks are empty.
SProvinceHourly::SProvinceHourly(int count)
	: m_Count(count > 0 ? count : 0),
	  m_Weather(std::make_unique<CWeather[]>(static_cast<size_t>(m_Count))),
	  m_Latitude(static_cast<size_t>(m_Count)),
	  m_Infrastructure(static_cast<size_t>(m_Count)),
	  m_Season(static_cast<size_t>(m_Count), 0),
	  m_State(static_cast<size_t>(m_Count), INFRASTRUCTURE_STALE),
	  m_WeatherType(static_cast<size_t>(m_Count), 0),
	  m_Shape(static_cast<size_t>(m_Count), LAND),
	  m_TimeZone(static_cast<size_t>(m_Count), 0),
	  m_BaseTemperature(static_cast<size_t>(m_Count)),
	  m_TerrainHumidity(static_cast<size_t>(m_Count)),
	  m_TerrainPrecipitation(static_cast<size_t>(m_Count)),
	  m_SizeClass(static_cast<size_t>(m_Count), 0),
	  m_Points(static_cast<size_t>(m_Count), 0),
	  m_Controller(static_cast<size_t>(m_Count), 0),
	  m_NightMask(static_cast<size_t>(m_Count), 0)
{
}

void SProvinceHourly::ResetClock(int slot)
{
	const size_t index = static_cast<size_t>(slot);
	m_Season[index] = 0;
	m_WeatherType[index] = 0;
	// Only this bit is added; the slot's other state bits, such as points and capture check, keep
	// their values.
	m_State[index] = static_cast<uint8_t>(m_State[index] | INFRASTRUCTURE_STALE);
}

void SProvinceHourly::RefreshFromTemplate(int slot, const CProvinceTemplate* provinceTemplate, int mapWidth)
{
	const size_t index = static_cast<size_t>(slot);
	uint8_t shape = 0;
	CFixedPoint humidity;
	CFixedPoint precipitation;
	if (provinceTemplate)
	{
		shape |= HAS_TEMPLATE;
		if (provinceTemplate->IsLand())
			shape |= LAND;
		if (provinceTemplate->IsInNorthernHalf())
			shape |= NORTH;
		if (const CTerrain* terrain = provinceTemplate->GetTerrain())
		{
			humidity = terrain->GetHumidity();
			precipitation = terrain->GetPrecipitation();
		}
	}
	else
		shape |= LAND;
	// The whole byte is replaced, so bits left from an earlier template do not linger.
	m_Shape[index] = shape;
	m_TimeZone[index] =
		static_cast<int16_t>(GetTimeZone(provinceTemplate ? provinceTemplate->GetUnitPosition().x : 0, mapWidth));
	m_BaseTemperature[index] = CFixedPoint::FromRaw(provinceTemplate ? provinceTemplate->GetBaseTemperature() : 0);
	m_TerrainHumidity[index] = humidity;
	m_TerrainPrecipitation[index] = precipitation;
	m_SizeClass[index] = provinceTemplate ? provinceTemplate->GetSizeClass() : 0;
	// Comes last because the mask reads the shape and time zone just stored.
	RefreshNightMask(slot);
}

void SProvinceHourly::CopySlot(int slot, const SProvinceHourly& other, int otherSlot)
{
	const size_t to = static_cast<size_t>(slot);
	const size_t from = static_cast<size_t>(otherSlot);
	CWeather& weather = m_Weather[to];
	const CWeather& source = other.m_Weather[from];
	weather.SetHumidity(source.GetHumidity());
	weather.SetPressure(source.GetPressure());
	weather.SetWindSpeed(source.GetWindSpeed());
	weather.SetTemperature(source.GetTemperature());
	weather.SetPrecipitation(source.GetPrecipitation());
	weather.SetMuddyness(source.GetMuddyness());
	weather.SetFrozen(source.GetFrozen());
	weather.SetCloudCoverage(source.GetCloudCoverage());
	weather.SetFront(source.GetFront());
	m_Latitude[to] = other.m_Latitude[from];
	m_Infrastructure[to] = other.m_Infrastructure[from];
	m_Season[to] = other.m_Season[from];
	m_State[to] = other.m_State[from];
	m_WeatherType[to] = other.m_WeatherType[from];
	m_Shape[to] = other.m_Shape[from];
	m_TimeZone[to] = other.m_TimeZone[from];
	m_BaseTemperature[to] = other.m_BaseTemperature[from];
	m_TerrainHumidity[to] = other.m_TerrainHumidity[from];
	m_TerrainPrecipitation[to] = other.m_TerrainPrecipitation[from];
	m_SizeClass[to] = other.m_SizeClass[from];
	m_Points[to] = other.m_Points[from];
	m_Controller[to] = other.m_Controller[from];
	// Worked out again rather than copied, since the other table may hold its masks for a
	// different month or none.
	RefreshNightMask(slot);
}

namespace
{
// Half the length of the day in whole hours for the latitude, half and month.
int HalfDay(const CFixedPoint& latitude, bool northernHalf, int month)
{
	// The southern half reads the table six months away: month 5 there uses entry 11, so its
	// shortest days fall where the north has its longest.
	const int index = northernHalf ? month : (month + 6) % 12;
	const CFixedPoint length = latitude * CFixedPoint::FromRaw(MONTH_FACTOR[index]);
	// Latitude 0.500 in month 5 of the north gives 0.500 * 12.000 = 6.000, halved to 3, plus 6
	// makes 9. At latitude 0 it is 6 all year. Fractions of an hour are cut off towards zero.
	return (length / CFixedPoint(2)).GetRaw() / 1000 + 6;
}

bool IsNightLocal(int zone, int hour, int half)
{
	// Zone 3 at hour 10 gives 25 % 24 = 1 local time. The remainder of a negative sum is negative
	// in C++, hence the correction below.
	int local = (zone + 12 + hour) % 24;
	if (local < 0)
		local += 24;
	// Both limits are still day: a half of 6 leaves local hours 6 to 18 light.
	return local < 12 - half || local > 12 + half;
}
}  // namespace

bool SProvinceHourly::IsNightAt(const CFixedPoint& latitude, bool northernHalf, int zone, int hour, int month)
{
	return IsNightLocal(zone, hour, HalfDay(latitude, northernHalf, month));
}

// The half day is worked out once for all 24 hours. For zone 0 and a half of 6, bits 7 to 17 are
// set, as those hours fall on local 19 to 5.
uint32_t SProvinceHourly::GetNightMask(const CFixedPoint& latitude, bool northernHalf, int zone, int month)
{
	const int half = HalfDay(latitude, northernHalf, month);
	uint32_t mask = 0;
	for (int hour = 0; hour < 24; ++hour)
		if (IsNightLocal(zone, hour, half))
			mask |= 1u << hour;
	return mask;
}

void SProvinceHourly::RefreshNightMask(int slot)
{
	// Before the first PrepareNightMasks there is no month to work with; that call then fills
	// every slot, so nothing is lost by returning.
	if (m_NightMonth < 0)
		return;
	const size_t index = static_cast<size_t>(slot);
	m_NightMask[index] = GetNightMask(m_Latitude[index], (m_Shape[index] & NORTH) != 0, m_TimeZone[index], m_NightMonth);
}

// Cheap to call repeatedly: within the same month it ends at the comparison.
void SProvinceHourly::PrepareNightMasks(int month)
{
	if (month == m_NightMonth)
		return;
	// Stored before the loop, because RefreshNightMask takes the month from here.
	m_NightMonth = month;
	for (int slot = 0; slot < m_Count; ++slot)
		RefreshNightMask(slot);
}
