#pragma once
// CWeather: the weather state of one province: humidity, air pressure, wind,
// temperature, precipitation, mud, frost and cloud cover, all fixed point. This is the
// record and its save block; the hourly weather step that changes it lives with the
// weather manager.

#include "core/fixedpoint.h"
#include "files/persistent.h"

class CWeatherFront;

class CWeather : public CPersistent
{
public:
	CWeather();
	~CWeather() override;

	// Every value back to its start: the default pressure, everything else 0, no front.
	void Reset();

	// The eight values, each as "key = decimal".
	void Write(CWriter& writer) const override;
	void ReadToken(CReader& reader, int key) override;

	CFixedPoint GetHumidity() const { return m_Humidity; }
	CFixedPoint GetPressure() const { return m_Pressure; }
	CFixedPoint GetWindSpeed() const { return m_WindSpeed; }
	CFixedPoint GetTemperature() const { return m_Temperature; }
	CFixedPoint GetPrecipitation() const { return m_Precipitation; }
	CFixedPoint GetMuddyness() const { return m_Muddyness; }
	CFixedPoint GetFrozen() const { return m_Frozen; }
	CFixedPoint GetCloudCoverage() const { return m_CloudCoverage; }
	void SetHumidity(const CFixedPoint& value) { m_Humidity = value; }
	void SetPressure(const CFixedPoint& value) { m_Pressure = value; }
	void SetWindSpeed(const CFixedPoint& value) { m_WindSpeed = value; }
	void SetTemperature(const CFixedPoint& value) { m_Temperature = value; }
	void SetPrecipitation(const CFixedPoint& value) { m_Precipitation = value; }
	void SetMuddyness(const CFixedPoint& value) { m_Muddyness = value; }
	void SetFrozen(const CFixedPoint& value) { m_Frozen = value; }
	void SetCloudCoverage(const CFixedPoint& value) { m_CloudCoverage = value; }
	CWeatherFront* GetFront() const { return m_pFront; }
	void SetFront(CWeatherFront* front) { m_pFront = front; }

	// The pressure a reset gives: the defines' default pressure, 1013.000 without defines.
	static CFixedPoint GetDefaultPressure();

private:
	CFixedPoint m_Humidity;
	CFixedPoint m_Pressure;
	CFixedPoint m_WindSpeed;
	CFixedPoint m_Temperature;
	CFixedPoint m_Precipitation;
	CFixedPoint m_Muddyness;
	CFixedPoint m_Frozen;
	CFixedPoint m_CloudCoverage;
	CWeatherFront* m_pFront = nullptr;   // not saved, not owned
};
