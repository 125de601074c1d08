#include "map/weather.h"

#include "defs/defines.h"
#include "files/keywords.h"
#include "files/reader.h"
#include "files/writer.h"

namespace
{
struct SWeatherKey
{
	const char* name;
	CFixedPoint CWeather::*member;
};
}  // namespace

CWeather::CWeather()
{
	Reset();
}

CWeather::~CWeather() = default;

CFixedPoint CWeather::GetDefaultPressure()
{
	const CDefines* defines = CDefines::GetInstance();
	if (defines && defines->GetWeatherValue(CDefines::PRESSUREDEFAULT).GetRaw() != 0)
		return defines->GetWeatherValue(CDefines::PRESSUREDEFAULT);
	return CFixedPoint(1013);
}

void CWeather::Reset()
{
	m_Humidity = CFixedPoint();
	m_Pressure = GetDefaultPressure();
	m_WindSpeed = CFixedPoint();
	m_Temperature = CFixedPoint();
	m_Precipitation = CFixedPoint();
	m_Muddyness = CFixedPoint();
	m_Frozen = CFixedPoint();
	m_CloudCoverage = CFixedPoint();
	m_pFront = nullptr;
}

void CWeather::Write(CWriter& writer) const
{
	writer.WriteFixedPoint(GetOrAddKeywordId("humidity"), m_Humidity);
	writer.WriteFixedPoint(GetOrAddKeywordId("pressure"), m_Pressure);
	writer.WriteFixedPoint(GetOrAddKeywordId("windspeed"), m_WindSpeed);
	writer.WriteFixedPoint(GetOrAddKeywordId("temperature"), m_Temperature);
	writer.WriteFixedPoint(GetOrAddKeywordId("precipitation"), m_Precipitation);
	writer.WriteFixedPoint(GetOrAddKeywordId("muddyness"), m_Muddyness);
	writer.WriteFixedPoint(GetOrAddKeywordId("frozen"), m_Frozen);
	writer.WriteFixedPoint(GetOrAddKeywordId("cloud_coverage"), m_CloudCoverage);
}

void CWeather::ReadToken(CReader& reader, int key)
{
	static const SWeatherKey keys[] = {
		{"humidity", &CWeather::m_Humidity},       {"pressure", &CWeather::m_Pressure},
		{"windspeed", &CWeather::m_WindSpeed},     {"temperature", &CWeather::m_Temperature},
		{"precipitation", &CWeather::m_Precipitation}, {"muddyness", &CWeather::m_Muddyness},
		{"frozen", &CWeather::m_Frozen},           {"cloud_coverage", &CWeather::m_CloudCoverage},
	};
	// A word that was no keyword yet when the block was read comes as a string.
	const bool word = key == TOKEN_STRING;
	for (const SWeatherKey& entry : keys)
		if (word ? CString(reader.GetKey().GetText()) == entry.name : key == GetOrAddKeywordId(entry.name))
		{
			reader.ReadFixedPoint(this->*entry.member);
			return;
		}
	CPersistent::ReadToken(reader, key);
}
