#pragma once
// CWeather: the weather state of one province: humidity, air pressure, wind,
// temperature, precipitation, mud, frost and cloud cover, all fixed point. This is the
// record and its save block; the hourly weather step that changes it lives with the
// weather manager.

#include "core/fixedpoint.h"
#include "files/persistent.h"
#include "map/weatherdivider.h"

#include <array>
#include <memory>
#include <vector>

class CDefines;
class CMap;
class CProvince;
class CWeatherFront;

// What one hour of a province's weather reads besides the weather itself: the template's
// share (land, terrain, base temperature), the province's infrastructure (read on land
// only), its season, whether it is night there and its latitude.
struct SWeatherHour
{
	bool land = true;
	CFixedPoint terrainHumidity;
	CFixedPoint terrainPrecipitation;
	CFixedPoint baseTemperature;
	CFixedPoint infrastructure;
	int season = 0;
	bool night = false;
	CFixedPoint latitude;
};

// The limits of the weather types (the GFX_ defines).
struct SWeatherTypeLimits
{
	explicit SWeatherTypeLimits(const CDefines& defines);

	CFixedPoint snow;
	CFixedPoint snowStorm;
	CFixedPoint rain;
	CFixedPoint storm;
	CFixedPoint cloud;
	CFixedPoint partialCloud;
};

// The defines an hour of weather reads, taken once for a walk over every province: the
// same values CDefines gives, with the pressure-range division made a multiplication
// and the fractions of the hourly frost increase worked out once.
struct SWeatherRules
{
	explicit SWeatherRules(const CDefines& defines);

	// (pressure - PRESSUREMIN) / (PRESSUREMAX - PRESSUREMIN); 0 for an empty range.
	CFixedPoint NormalisePressure(const CFixedPoint& pressure) const
	{
		return pressureRange.GetDivisor() == 0 ? CFixedPoint() : pressureRange.Divide(pressure - pressureMin);
	}

	CFixedPoint minHumidity;
	CFixedPoint maxHumidity;
	CFixedPoint pressureMin;
	CFixedPoint pressureMax;
	CFixedPoint pressureDefault;
	CFixedPoint pressureStep;
	CFixedPoint frozenIncrease;
	CFixedPoint frozenIncreaseFifth;   // frozenIncrease / 5
	CFixedPoint frozenIncreaseTenth;   // frozenIncrease / 10
	CFixedPoint thaw;
	CFixedPoint temperatureSpeed;
	CFixedPoint cloudTemperatureDrop;
	SWeatherTypeLimits typeLimits;
	CWeatherDivider pressureRange;
};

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

	// One hour of the province's weather: wind, evaporation, clouds, rain, mud and frost,
	// the step toward the target temperature and the recovery of low pressure. The front
	// is the one over the province in this hour (null when none); the latitude is the
	// province's, 0 at the equator and 1 at the pole.
	void HourlyUpdate(CProvince& province, CWeatherFront* front, const CFixedPoint& latitude);
	CFixedPoint CalcTargetTemperature(const CProvince& province, const CFixedPoint& latitude) const;
	// The same hour from what the province's hourly arrays hold, with the defines given.
	void HourlyUpdate(const SWeatherHour& hour, CWeatherFront* front, const CDefines& defines);
	// The same hour with the defines taken beforehand; gives the weather type index
	// (GetWeatherTypeIndex) of the weather it leaves. Inline (map/weatherhour.h): the
	// provinces' hourly walk runs it for every province.
	inline int HourlyUpdate(const SWeatherHour& hour, CWeatherFront* front, const SWeatherRules& rules);
	CFixedPoint CalcTargetTemperature(const SWeatherHour& hour, const CDefines& defines) const;
	// What a province's hour reads of it, for one province on its own.
	static SWeatherHour GetHourOf(const CProvince& province, const CFixedPoint& latitude);

	// What the weather does to the game; none of these change anything.
	CFixedPoint GetAttritionFactor() const;
	CFixedPoint GetLandCombatModifier() const;
	CFixedPoint GetAirModifier() const;
	CFixedPoint GetBombingModifier() const;
	CFixedPoint GetNavalModifier() const;
	CFixedPoint GetMovementModifier() const;   // never below -0.990
	CFixedPoint GetSupplyTaxModifier() const;
	CFixedPoint GetSpottingModifier() const;
	CFixedPoint GetFiringRangeModifier() const;
	bool CanFly() const;
	bool IsVeryCold() const { return m_Temperature < CFixedPoint(-5); }
	CFixedPoint GetStormIntensity() const;
	// The weather's name for icons and map effects: one of the shared texts
	// "weather_snow_storm", "weather_snow", "weather_thunderstorm", "weather_rain",
	// "weather_cloud", "weather_partialcloud", or the empty text for a clear sky. The
	// same pointer comes back for the same weather, so callers may compare pointers.
	const char* GetWeatherType() const;
	// The same as an index: 0 clear, 1 partial cloud, 2 cloud, 3 rain, 4 thunderstorm,
	// 5 snow, 6 snow storm; GetWeatherTypeText gives the shared text of an index.
	int GetWeatherTypeIndex() const;
	int GetWeatherTypeIndex(const CDefines& defines) const;
	int GetWeatherTypeIndex(const SWeatherRules& rules) const;
	static const char* GetWeatherTypeText(int index);

	// Every field back into its range: humidity MINHUMIDITY..MAXHUMIDITY, pressure
	// PRESSUREMIN..PRESSUREMAX, wind 0..200, temperature -50..50, the four shares 0..1.
	void Clamp();
	void Clamp(const CDefines& defines);
	// Carries this weather into the targets, as a front does when it moves on: humidity,
	// the pressure drop, wind and temperature. No clamp; each province clamps in its hour.
	void SpreadTo(const std::vector<CWeather*>& targets);
	// (pressure - PRESSUREMIN) / (PRESSUREMAX - PRESSUREMIN).
	CFixedPoint GetNormalisedPressure() const;
	CFixedPoint GetNormalisedPressure(const CDefines& defines) const;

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

	// The target temperature of the hour for the frost, wind, clouds and rain given.
	static CFixedPoint TargetTemperature(const SWeatherHour& hour, CFixedPoint frozen, CFixedPoint wind,
	                                     CFixedPoint clouds, CFixedPoint precipitation, CFixedPoint cloudDrop);
	static inline int WeatherTypeIndex(CFixedPoint precipitation, CFixedPoint temperature, CFixedPoint wind,
	                                   CFixedPoint clouds, const SWeatherTypeLimits& limits);
};

// One low-pressure front: the provinces it covers, the zone province it started from,
// its heading in turns (0 west, 0.25 north, 0.5 east, 0.75 south) and the turn it adds
// to the heading at every move, fading by a fifth each time.
class CWeatherFront : public CPersistent
{
public:
	// The room a front's lists take at once: fronts seldom cover more provinces, so that
	// a growing front's hours allocate nothing.
	static constexpr size_t RESERVED_PROVINCES = 32;

	CWeatherFront() { Reserve(); }
	CWeatherFront(CProvince* home, const CFixedPoint& direction, const CFixedPoint& rotation);
	~CWeatherFront() override = default;
	// The front as the constructor makes it, its lists keeping their room (a front that
	// died serves again as a new one).
	void Restart(CProvince* home, const CFixedPoint& direction, const CFixedPoint& rotation);

	// "direction", "rotation", "speed", "home" and "provinces" = { ids }.
	void Write(CWriter& writer) const override;
	// Ids are resolved through the map given to SetReadMap; an id that names no province
	// is reported with the file and line and left out.
	void ReadToken(CReader& reader, int key) override;
	static void SetReadMap(const CMap* map);
	// The province table by id that ids resolve against instead (the game state's while it
	// reads its save); null to go back to the map.
	static void SetReadProvinces(const std::vector<CProvince*>* provinces);

	// One hour of the front. The marks are the fronts over the provinces by id; the front
	// sets its own there. False when the front has died.
	bool Update(const CMap& map, std::vector<CWeatherFront*>& marks, int movementDelay, const CFixedPoint& threshold,
	            const CFixedPoint& defaultPressure);

	// The localisation key of the compass direction nearest to a heading: "DIR_WEST",
	// "DIR_NORTHWEST", "DIR_NORTH", ... "DIR_SOUTHWEST", by eighths of a turn.
	static const char* GetDirectionKey(const CFixedPoint& direction);

	// Whether a bearing lies within width of the direction on the circle of bearings.
	static bool IsWithin(int angleRaw, int widthRaw, int directionRaw);
	// The spread width for a front covering that many provinces.
	static CFixedPoint GetSpreadWidth(int provinces);

	CFixedPoint GetDirection() const { return m_Direction; }
	CFixedPoint GetRotation() const { return m_Rotation; }
	int GetSpeed() const { return m_Speed; }
	void SetSpeed(int speed) { m_Speed = speed; }
	CProvince* GetHome() const { return m_pHome; }
	const std::vector<CProvince*>& GetProvinces() const { return m_Provinces; }
	std::vector<CProvince*>& GetProvinces() { return m_Provinces; }

private:
	void Reserve();

	CFixedPoint m_Direction;
	std::vector<CProvince*> m_Provinces;
	CProvince* m_pHome = nullptr;
	CFixedPoint m_Rotation;
	int m_Speed = 0;
	std::vector<CProvince*> m_Old;      // scratch of a move, kept to avoid allocating
	std::vector<CWeather*> m_Targets;   // likewise
};

// The game's fronts and the global hourly weather step: high-pressure zones raise the
// pressure around them, low-pressure zones start fronts in their seasons, and the fronts
// move. Lives in the game state and is saved in its "weather" block. All random numbers
// come from the counted game random.
class CWeatherManager : public CPersistent
{
public:
	CWeatherManager();
	~CWeatherManager() override;

	// One "front" statement per front, each with its block; then the zones' countdowns
	// ("zone_countdowns") and directions ("zone_directions", thousandths); then the front
	// over each province as the last hour left it ("front_marks": pairs of a province id
	// and the front's place among the "front" statements), which the next hour's new
	// fronts look at before the fronts move.
	void Write(CWriter& writer) const override;
	// "front" reads a front; a front whose home names no province is dropped, and so are
	// the marks of it.
	void ReadToken(CReader& reader, int key) override;

	// Rebuilds the zone vectors (both emptied, one entry per low-pressure zone) and copies
	// the weather defines into the working values. The first hourly update calls it and
	// keeps the zone vectors a save gave for this map.
	void Init(const CMap& map);
	// The global hourly step.
	void HourlyUpdate(const CMap& map);
	void ClearFronts();
	// Every front and both zone vectors go: the state of a game that has not started.
	void Clear();
	// A new front from the first zone that may start one now (the caller owns it), or null;
	// a front that died earlier serves again.
	CWeatherFront* CreateFront(const CMap& map);
	void RaiseHighPressureAround(const CMap& map, CProvince& zone);

	// The front over the province in this hour; null when none.
	CWeatherFront* GetFrontOver(int provinceId) const;
	// The same for every province: the front over each by id (null when none).
	const std::vector<CWeatherFront*>& GetMarks() const { return m_Marks; }

	const std::vector<std::unique_ptr<CWeatherFront>>& GetFronts() const { return m_Fronts; }
	void AddFront(std::unique_ptr<CWeatherFront> front) { m_Fronts.push_back(std::move(front)); }
	const std::vector<int>& GetZoneCountdowns() const { return m_ZoneCountdowns; }
	std::vector<int>& GetZoneCountdowns() { return m_ZoneCountdowns; }
	const std::vector<CFixedPoint>& GetZoneDirections() const { return m_ZoneDirections; }
	std::vector<CFixedPoint>& GetZoneDirections() { return m_ZoneDirections; }
	// The working value of a weather define, as Init copied it.
	CFixedPoint GetValue(int key) const;
	void SetValue(int key, const CFixedPoint& value);

private:
	std::vector<std::unique_ptr<CWeatherFront>> m_Fronts;
	// Fronts that died, kept for CreateFront with their lists' room.
	std::vector<std::unique_ptr<CWeatherFront>> m_SpareFronts;
	std::vector<int> m_ZoneCountdowns;
	std::vector<CFixedPoint> m_ZoneDirections;
	std::vector<CWeatherFront*> m_Marks;   // the front over each province, by id
	std::vector<int> m_Queue;              // scratch of the high-pressure walk: province ids
	std::vector<int> m_Distances;          // scratch of the same walk: the distance by province id
	std::vector<int> m_Touched;            // scratch: the ids whose distance the walk set
	// The neighbours the walk may step to (ids 1 .. count - 1, in adjacency order), by
	// province id in one array: row id is m_WalkIds[m_WalkStart[id] .. m_WalkStart[id + 1]).
	// Made from the templates of the map the walk last ran on.
	std::vector<int> m_WalkStart;
	std::vector<int> m_WalkIds;
	const CMap* m_pWalkMap = nullptr;
	// Makes the neighbour rows for the map.
	void BuildWalkRows(const CMap& map);
	std::vector<CFixedPoint> m_Values;
	// Init has run since the last Clear: a map without low-pressure zones has no zone
	// countdowns to tell it.
	bool m_Initialised = false;
	std::vector<int> m_KeptCountdowns;             // the saved zone vectors across the set-up
	std::vector<CFixedPoint> m_KeptDirections;
	std::vector<CWeatherFront*> m_KeptMarks;       // the saved marks across the set-up
	std::vector<CWeatherFront*> m_ReadFronts;      // the fronts of the save being read, null where dropped
};

#include "map/weatherhour.h"
