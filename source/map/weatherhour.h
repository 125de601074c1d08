#pragma once
// The hour of one province's weather (CWeather::HourlyUpdate with the defines taken
// beforehand), inline: the provinces' hourly walk runs it for every province every game
// hour, and inline it reads the hour's inputs straight from the hourly table instead of
// through a record on the stack and a call. weather.h includes this at its end.

#include "core/fixedpoint.h"
#include "map/weather.h"
#include "map/weatherdivider.h"

#include <cstdint>

namespace WeatherHourDetail
{
[[gnu::always_inline]] inline CFixedPoint Raw(int raw)
{
	return CFixedPoint::FromRaw(raw);
}

[[gnu::always_inline]] inline CFixedPoint Between(CFixedPoint value, CFixedPoint low, CFixedPoint high)
{
	if (value < low)
		return low;
	if (value > high)
		return high;
	return value;
}

// The hour's products by its fixed-point constants, with each fraction reduced: x x 0.750
// is 3x / 4, x x 0.050 is x / 20, x x 0.200 is x / 5 and x x k for a whole k is k x, each
// truncated toward zero and wrapped to 32 bits as the fixed-point product is (the same
// rational number, so the same quotient), without the product's division by 1000.
[[gnu::always_inline]] inline CFixedPoint ThreeQuartersOf(CFixedPoint x)
{
	return Raw(static_cast<int32_t>(int64_t{x.GetRaw()} * 3 / 4));
}
[[gnu::always_inline]] inline CFixedPoint TwentiethOf(CFixedPoint x)
{
	return Raw(x.GetRaw() / 20);
}
[[gnu::always_inline]] inline CFixedPoint FifthOf(CFixedPoint x)
{
	return Raw(x.GetRaw() / 5);
}
[[gnu::always_inline]] inline CFixedPoint Times(CFixedPoint x, int whole)
{
	return Raw(static_cast<int32_t>(int64_t{x.GetRaw()} * whole));
}
// a / b for b at least 1.000, as the fixed-point quotient: a 32-bit division while a x 1000
// fits in 32 bits (every heat the hour sees), the 64-bit one otherwise.
[[gnu::always_inline]] inline CFixedPoint QuotientByAtLeastOne(CFixedPoint a, CFixedPoint b)
{
	const int32_t raw = a.GetRaw();
	if (raw >= -2147483 && raw <= 2147483)
		return Raw(raw * 1000 / b.GetRaw());
	return a / b;
}

// The target temperature's rule, written once for the query and for the hourly step, in
// which it is worked out inline every province hour.
[[gnu::always_inline]] inline CFixedPoint TargetTemperatureOf(const SWeatherHour& hour, CFixedPoint frozen,
                                                              CFixedPoint wind, CFixedPoint clouds,
                                                              CFixedPoint precipitation, CFixedPoint cloudDrop)
{
	CFixedPoint target = hour.baseTemperature;
	const int season = hour.season;
	const CFixedPoint& latitude = hour.latitude;
	if (season == 4)
	{
		target -= latitude > Raw(950) ? CFixedPoint(6) : CFixedPoint(4);
		if (latitude > Raw(650))
			target -= CFixedPoint(4);
		if (target < CFixedPoint(-3) && frozen >= CFixedPoint(1))
			target -= CFixedPoint(5) + Raw(wind.GetRaw() / 8);   // wind / 8, truncated as the quotient
		if (hour.night)
			target -= CFixedPoint(5);
	}
	else
	{
		if (season == 2)
			target += CFixedPoint(5);
		else if (season == 1 || season == 3)
			target += CFixedPoint(1);
		if (season >= 1 && season <= 3 && hour.night)
			target -= CFixedPoint(2);
	}
	if (target > CFixedPoint(10) || !hour.land)
		target -= clouds * cloudDrop;
	if (target < CFixedPoint(3) && precipitation > CFixedPoint())
		target -= CFixedPoint(4);
	return target;
}
}  // namespace WeatherHourDetail

inline int CWeather::WeatherTypeIndex(CFixedPoint precipitation, CFixedPoint temperature, CFixedPoint wind,
                                      CFixedPoint clouds, const SWeatherTypeLimits& limits)
{
	if (precipitation > limits.snow && temperature < CFixedPoint(-5))
		return wind > limits.snowStorm ? 6 : 5;
	if (precipitation > limits.rain)
		return wind > limits.storm ? 4 : 3;
	if (clouds > limits.cloud)
		return 2;
	if (clouds > limits.partialCloud)
		return 1;
	return 0;
}

[[gnu::always_inline]] inline int CWeather::HourlyUpdate(const SWeatherHour& hour, CWeatherFront* front,
                                                         const SWeatherRules& rules)
{
	using namespace WeatherHourDetail;
	const bool land = hour.land;
	// The hour works on copies of the fields, written back once at the end: the values
	// stay in registers instead of being read back after every store.
	CFixedPoint humidity = m_Humidity;
	CFixedPoint pressure = m_Pressure;
	CFixedPoint wind = m_WindSpeed;
	CFixedPoint temperature = m_Temperature;
	CFixedPoint muddyness = m_Muddyness;
	CFixedPoint frozen = m_Frozen;
	CFixedPoint clouds = m_CloudCoverage;

	// Wind dies down where no front blows (x 0.750).
	m_pFront = front;
	if (!front)
		wind = ThreeQuartersOf(wind);

	// Evaporation: warmer air and lower pressure take up more water.
	CFixedPoint heat = temperature > CFixedPoint() ? temperature : CFixedPoint();
	if (!land)
		heat += CFixedPoint(10);
	const CFixedPoint wetness = land ? Times(hour.terrainHumidity, 5) : CFixedPoint(5);
	// No heat (land at or below zero degrees) gives no quotient: 0 x 1000 / h is 0.
	if (humidity >= CFixedPoint(1) && heat != CFixedPoint())
		heat = QuotientByAtLeastOne(heat, humidity);
	humidity += (CFixedPoint(1) - rules.NormalisePressure(pressure)) * heat * wetness;

	// Clouds gather when the air holds more water than the ground lets it keep.
	// (The load is humidity / temperature x 10 above zero degrees, else the humidity.)
	CFixedPoint limit = CFixedPoint(50) - hour.terrainPrecipitation;
	if (land)
		limit -= CFixedPoint(30);
	if (IsWeatherLoadBelow(humidity, temperature, limit))
		clouds -= Raw(50);
	else
		clouds += front ? Raw(100) : Raw(200);

	// Rain falls from clouds above the floor; without a front it uses them up (a fifth of
	// the rain off the clouds, ten times it off the humidity).
	CFixedPoint precipitation;
	const CFixedPoint floor = !land ? Raw(500) : (front ? Raw(250) : CFixedPoint());
	if (clouds > floor)
		precipitation = Times(clouds - floor, 2);
	if (!front)
	{
		clouds -= FifthOf(precipitation);
		humidity -= Times(precipitation, 10);
	}

	if (land)
	{
		// Mud comes and goes by a twentieth of the roads' share a hour.
		const CFixedPoint roads = hour.infrastructure;
		if (precipitation > Raw(500) || (frozen > CFixedPoint() && temperature >= CFixedPoint(-5)))
			muddyness += TwentiethOf(CFixedPoint(1) - roads);
		else
			muddyness -= TwentiethOf(roads);
		if (temperature > CFixedPoint(15))
			muddyness -= Raw(50);
		if (temperature < CFixedPoint() && precipitation > Raw(250))
		{
			if (temperature < CFixedPoint(-5))
				frozen += rules.frozenIncrease;
		}
		else if (temperature < CFixedPoint(-10) && frozen < Raw(500))
			frozen += rules.frozenIncreaseFifth;
		else if (temperature < CFixedPoint(-2) && frozen < Raw(250))
			frozen += rules.frozenIncreaseTenth;
		else if (temperature > CFixedPoint())
			frozen -= rules.thaw;
	}

	// The temperature steps toward its target, faster the farther away it is; the step
	// may overshoot, and the next hour steps back.
	const CFixedPoint target =
		TargetTemperatureOf(hour, frozen, wind, clouds, precipitation, rules.cloudTemperatureDrop);
	int factor = land ? 2 : 1;
	if (target > temperature + CFixedPoint(10))
		factor *= 10;
	if (target < temperature - CFixedPoint(10))
		factor *= 10;
	else if (target < temperature - CFixedPoint(5))
		factor *= 5;
	const CFixedPoint speed = rules.temperatureSpeed;
	const int season = hour.season;
	if (speed > CFixedPoint() && season == 2)
		factor *= 10;
	if (speed < CFixedPoint() && season == 4)
		factor *= 2;
	CFixedPoint step = Times(speed, factor);
	// The faster steps only carry the temperature to its target: past it by no more than
	// the plain step. Unbounded, a summer step of 50 degrees from a start far below the
	// target flipped the temperature between the two ends of its range every hour.
	const CFixedPoint distance = temperature > target ? temperature - target : target - temperature;
	const CFixedPoint plainStep = land ? Times(speed, 2) : speed;
	if (speed > CFixedPoint() && step > distance)
		step = distance > plainStep ? distance : plainStep;
	if (temperature > target)
		temperature -= step;
	else
		temperature += step;

	if (pressure < rules.pressureDefault && (land || !front))
		pressure += rules.pressureStep;

	// Every field back into its range, as Clamp does.
	m_Humidity = Between(humidity, rules.minHumidity, rules.maxHumidity);
	m_Pressure = Between(pressure, rules.pressureMin, rules.pressureMax);
	m_WindSpeed = Between(wind, CFixedPoint(), CFixedPoint(200));
	m_Temperature = Between(temperature, CFixedPoint(-50), CFixedPoint(50));
	m_Precipitation = Between(precipitation, CFixedPoint(), CFixedPoint(1));
	m_Muddyness = Between(muddyness, CFixedPoint(), CFixedPoint(1));
	m_Frozen = Between(frozen, CFixedPoint(), CFixedPoint(1));
	m_CloudCoverage = Between(clouds, CFixedPoint(), CFixedPoint(1));
	return WeatherTypeIndex(m_Precipitation, m_Temperature, m_WindSpeed, m_CloudCoverage, rules.typeLimits);
}
