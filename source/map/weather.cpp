/*
 * Keeps the weather of provinces and moves low-pressure fronts across the map. In each hour
 * CWeatherManager counts down its zones, raises pressure around the high-pressure zones, starts
 * fronts at low-pressure zones and lets each front move, and a front that moves pushes its weather
 * into the neighbours it takes. The fronts share one table of marks, province id to front, which
 * is cleared and filled again hour by hour, so the order of these steps matters. The rest saves
 * and loads this state and turns a province's weather into modifiers for combat, movement, supply
 * and spotting.
 */
#include "map/weather.h"
#include "map/weatherdivider.h"

#include "defs/defines.h"
#include "files/keywords.h"
#include "files/reader.h"
#include "files/writer.h"
#include "core/random.h"
#include "log/logstream.h"
#include "map/map.h"
#include "map/province.h"
#include "map/provincehourly.h"
#include "map/provincetemplate.h"
#include "map/terrain.h"

#include <algorithm>

namespace
{
// A new weather front's draws of the game random, by the first number of their random log
// lines (the second is the province's id); the numbers are the ones the log has shown.
enum EWeatherDraw
{
	DRAW_FRONT_DIRECTION = 734, // the direction of a front without a neighbouring one
	DRAW_ZONE_COUNTDOWN = 736,  // the hours (24 to 71) until the zone's next front
	DRAW_PRESSURE_DROP = 743,   // the random part of the front's pressure drop
};

// Ties a name in the save to the member it fills, so that one loop in CWeather::ReadToken serves
// all the fields.
struct SWeatherKey
{
	const char* name;
	CFixedPoint CWeather::*member;
	// The name's keyword id (some are run-time keywords), kept from the first time a
	// statement is tested against it, which is when it is first asked for; -1 before.
	int id = -1;
};
}  // namespace

CWeather::CWeather()
{
	Reset();
}

CWeather::~CWeather() = default;

// Falls back to 1013 when no defines are loaded or when the define is zero, so a weather made
// early still starts with a usable pressure.
CFixedPoint CWeather::GetDefaultPressure()
{
	const CDefines* defines = CDefines::GetInstance();
	if (defines && defines->GetWeatherValue(CDefines::PRESSUREDEFAULT).GetRaw() != 0)
		return defines->GetWeatherValue(CDefines::PRESSUREDEFAULT);
	return CFixedPoint(1013);
}

// Everything goes to zero except the pressure. The front is only let go here, not deleted.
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

// The start values passed below must stay equal to those Reset sets. A field that equals its start
// value is left out, and a read that finds no statement for it keeps what Reset gave.
void CWeather::Write(CWriter& writer) const
{
	// Only what differs from a reset weather is written: a read starts from a reset.
	auto write = [&writer](const char* key, const CFixedPoint& value, const CFixedPoint& start) {
		// The comparison is exact, so a difference of one thousandth is enough to be written.
		if (value != start)
			writer.WriteFixedPoint(GetOrAddKeywordId(key), value);
	};
	write("humidity", m_Humidity, CFixedPoint());
	write("pressure", m_Pressure, GetDefaultPressure());
	write("windspeed", m_WindSpeed, CFixedPoint());
	write("temperature", m_Temperature, CFixedPoint());
	write("precipitation", m_Precipitation, CFixedPoint());
	write("muddyness", m_Muddyness, CFixedPoint());
	write("frozen", m_Frozen, CFixedPoint());
	write("cloud_coverage", m_CloudCoverage, CFixedPoint());
}

void CWeather::ReadToken(CReader& reader, int key)
{
	// Every province's weather is read at every load: the ids are kept in the list.
	static SWeatherKey keys[] = {
		{"humidity", &CWeather::m_Humidity},       {"pressure", &CWeather::m_Pressure},
		{"windspeed", &CWeather::m_WindSpeed},     {"temperature", &CWeather::m_Temperature},
		{"precipitation", &CWeather::m_Precipitation}, {"muddyness", &CWeather::m_Muddyness},
		{"frozen", &CWeather::m_Frozen},           {"cloud_coverage", &CWeather::m_CloudCoverage},
	};
	// A word that was no keyword yet when the block was read comes as a string.
	const bool word = key == TOKEN_STRING;
	// Compares by id when the key is a keyword and by text when the key came as a string. The
	// first match reads its value and ends the call; a key that matches nothing goes to the base
	// class.
	for (SWeatherKey& entry : keys)
	{
		if (!word && entry.id < 0)
			entry.id = GetOrAddKeywordId(entry.name);
		if (word ? CString(reader.GetKey().GetText()) == entry.name : key == entry.id)
		{
			reader.ReadFixedPoint(this->*entry.member);
			return;
		}
	}
	CPersistent::ReadToken(reader, key);
}

// ---------------------------------------------------------------------------------------
// Clamp and spreading

namespace
{
using WeatherHourDetail::Between;
using WeatherHourDetail::Raw;

// Gives zero when no defines are loaded, so callers need no test of their own.
CFixedPoint WeatherDefine(CDefines::EWeather key)
{
	const CDefines* defines = CDefines::GetInstance();
	return defines ? defines->GetWeatherValue(key) : CFixedPoint();
}

// Where ids in a save are looked up during a read; both are borrowed pointers. The province list,
// when set, goes before any map, and without either the game's current map is used.
const CMap* s_pReadMap = nullptr;
const std::vector<CProvince*>* s_pReadProvinces = nullptr;

const CMap* ReadMap()
{
	return s_pReadMap ? s_pReadMap : CMap::GetInstance();
}

// The province of an id read from a save, or null (reported) when it names none.
CProvince* ReadProvinceId(CReader& reader, int id, const char* what)
{
	// With a list set the map is not asked, even for an id the list lacks. Id 0 is refused on both
	// paths, and 0 is also what CWeatherFront::Write puts for a front without a home.
	if (s_pReadProvinces)
	{
		if (id >= 1 && static_cast<size_t>(id) < s_pReadProvinces->size() && (*s_pReadProvinces)[static_cast<size_t>(id)])
			return (*s_pReadProvinces)[static_cast<size_t>(id)];
	}
	else if (const CMap* map = ReadMap(); map && id >= 1 && id < map->GetProvinceCount() && map->GetProvince(id))
		return map->GetProvince(id);
	LOG_STREAM(LOG_ERROR) << "Weather front: " << what << " id " << id << " names no province;"
	                      << reader.GetLocation() << "\n";
	return nullptr;
}
}  // namespace

// Dereferences the defines untested, so they must be loaded before this is called;
// GetDefaultPressure, by contrast, manages without them.
void CWeather::Clamp()
{
	Clamp(*CDefines::GetInstance());
}

// Only humidity and pressure take their bounds from the defines; the other ranges are fixed here.
// SpreadTo does not keep to these ranges itself, so its results can lie outside them until this
// runs.
void CWeather::Clamp(const CDefines& defines)
{
	m_Humidity = Between(m_Humidity, defines.GetWeatherValue(CDefines::MINHUMIDITY), defines.GetWeatherValue(CDefines::MAXHUMIDITY));
	m_Pressure = Between(m_Pressure, defines.GetWeatherValue(CDefines::PRESSUREMIN), defines.GetWeatherValue(CDefines::PRESSUREMAX));
	m_WindSpeed = Between(m_WindSpeed, CFixedPoint(), CFixedPoint(200));
	m_Temperature = Between(m_Temperature, CFixedPoint(-50), CFixedPoint(50));
	m_Precipitation = Between(m_Precipitation, CFixedPoint(), CFixedPoint(1));
	m_Muddyness = Between(m_Muddyness, CFixedPoint(), CFixedPoint(1));
	m_Frozen = Between(m_Frozen, CFixedPoint(), CFixedPoint(1));
	m_CloudCoverage = Between(m_CloudCoverage, CFixedPoint(), CFixedPoint(1));
}

CFixedPoint CWeather::GetNormalisedPressure() const
{
	return GetNormalisedPressure(*CDefines::GetInstance());
}

// Gives 0 at the minimum pressure and 1 at the maximum: with bounds of 950 and 1050 a pressure of
// 1000 gives 50 / 100 = 0.5. Nothing is clamped, so a pressure outside the bounds gives a result
// below 0 or above 1. An empty range gives 0 and so avoids the division.
CFixedPoint CWeather::GetNormalisedPressure(const CDefines& defines) const
{
	const CFixedPoint low = defines.GetWeatherValue(CDefines::PRESSUREMIN);
	const CFixedPoint range = defines.GetWeatherValue(CDefines::PRESSUREMAX) - low;
	if (range.GetRaw() == 0)
		return CFixedPoint();
	// Every province divides by the same range every hour: one multiplication instead.
	thread_local CWeatherDivider divider;
	// The divider belongs to the thread, so threads need no lock here. It is set up again only
	// when the range differs from the one it was last made for.
	if (divider.GetDivisor() != range.GetRaw())
		divider.SetDivisor(range.GetRaw());
	return divider.Divide(m_Pressure - low);
}

SWeatherTypeLimits::SWeatherTypeLimits(const CDefines& defines)
	: snow(defines.GetWeatherValue(CDefines::GFX_SNOW_LIMIT)),
	  snowStorm(defines.GetWeatherValue(CDefines::GFX_SNOW_STORM_LIMIT)),
	  rain(defines.GetWeatherValue(CDefines::GFX_RAIN_LIMIT)),
	  storm(defines.GetWeatherValue(CDefines::GFX_STORM_LIMIT)),
	  cloud(defines.GetWeatherValue(CDefines::GFX_CLOUD_LIMIT)),
	  partialCloud(defines.GetWeatherValue(CDefines::GFX_PARTIAL_CLOUD_LIMIT))
{
}

// Members are initialised in the order the class declares them, not in the order listed here.
// frozenIncrease must therefore stay declared before the fifth and the tenth that are worked out
// from it.
SWeatherRules::SWeatherRules(const CDefines& defines)
	: minHumidity(defines.GetWeatherValue(CDefines::MINHUMIDITY)),
	  maxHumidity(defines.GetWeatherValue(CDefines::MAXHUMIDITY)),
	  pressureMin(defines.GetWeatherValue(CDefines::PRESSUREMIN)),
	  pressureMax(defines.GetWeatherValue(CDefines::PRESSUREMAX)),
	  pressureDefault(defines.GetWeatherValue(CDefines::PRESSUREDEFAULT)),
	  pressureStep(defines.GetWeatherValue(CDefines::PRESSURESTEP)),
	  frozenIncrease(defines.GetWeatherValue(CDefines::HOURLYFROZENINCREASE)),
	  frozenIncreaseFifth(frozenIncrease / CFixedPoint(5)),
	  frozenIncreaseTenth(frozenIncrease / CFixedPoint(10)),
	  thaw(defines.GetWeatherValue(CDefines::HOURLYTHAW)),
	  temperatureSpeed(defines.GetWeatherValue(CDefines::TEMPERATURECHANGESPEED)),
	  cloudTemperatureDrop(defines.GetWeatherValue(CDefines::CLOUDCOVERAGETEMPERATUREDROP)),
	  typeLimits(defines)
{
	// Prepares the division by the pressure range once for these rules, where
	// GetNormalisedPressure has to compare its divisor on each call.
	pressureRange.SetDivisor((pressureMax - pressureMin).GetRaw());
}

// Pushes this weather into the targets of one front step. The source loses only humidity; its
// pressure, wind and temperature stay as they are, so the order of the targets makes no difference
// as long as the source is not among them.
void CWeather::SpreadTo(const std::vector<CWeather*>& targets)
{
	// Each target gains the whole carried amount, while the source pays a fifth of it once,
	// however many targets there are. A humidity of 0.5 carries 0.49, so the source falls by 0.098
	// to 0.402 and each target rises by 0.49. The source pays even when the list is empty.
	const CFixedPoint carried = Raw(980) * m_Humidity;
	m_Humidity -= carried / CFixedPoint(5);
	for (CWeather* target : targets)
	{
		target->m_Humidity += carried;
		// Negative when the target is windier than the source, in which case it slows the target
		// down.
		CFixedPoint gust = Raw(970) * (m_WindSpeed - target->m_WindSpeed);
		if (target->m_Pressure > m_Pressure)
		{
			// Only a target with higher pressure is pulled down, almost to the level of the
			// source. From 980 into 1010 the difference is 30, so the target falls by 29.4 to
			// 980.6 and the push is 7.5. With winds of 5 and 2 the gust was 2.91, so the push wins
			// and the target's wind becomes 9.5.
			const CFixedPoint difference = target->m_Pressure - m_Pressure;
			target->m_Pressure -= Raw(980) * difference;
			const CFixedPoint push = Raw(250) * difference;
			if (push > gust)
				gust = push;
		}
		target->m_WindSpeed += gust;
		// One step moves the temperature by 10 degrees at most: from 20 into 0 the step would be
		// 19 and is cut to 10.
		target->m_Temperature +=
		    Between(Raw(950) * (m_Temperature - target->m_Temperature), CFixedPoint(-10), CFixedPoint(10));
	}
}

// ---------------------------------------------------------------------------------------
// Fronts

CWeatherFront::CWeatherFront(CProvince* home, const CFixedPoint& direction, const CFixedPoint& rotation)
    : m_Direction(direction), m_pHome(home), m_Rotation(rotation)
{
	Reserve();
	m_Provinces.push_back(home);
}

// Clearing a vector keeps its room, so a front that is used again allocates nothing until it
// covers more than RESERVED_PROVINCES.
void CWeatherFront::Reserve()
{
	m_Provinces.reserve(RESERVED_PROVINCES);
	m_Old.reserve(RESERVED_PROVINCES);
	m_Targets.reserve(RESERVED_PROVINCES);
}

// Makes a used front equal to a new one without giving up the room of its lists. m_Old and
// m_Targets may keep stale entries, because Update fills them afresh before it reads them.
void CWeatherFront::Restart(CProvince* home, const CFixedPoint& direction, const CFixedPoint& rotation)
{
	m_Direction = direction;
	m_pHome = home;
	m_Rotation = rotation;
	// Update counts down first and waits only while the result is above zero, so a speed of 0
	// makes the front move in the next update.
	m_Speed = 0;
	m_Provinces.clear();
	m_Provinces.push_back(home);
}

// Only the pointer is kept. Set it back to null before the map goes away; null also returns
// lookups to the game's current map.
void CWeatherFront::SetReadMap(const CMap* map)
{
	s_pReadMap = map;
}

// As with the map, the list is borrowed for the time of the read, and null ends its use. Its index
// is the province id, and entries may be null.
void CWeatherFront::SetReadProvinces(const std::vector<CProvince*>* provinces)
{
	s_pReadProvinces = provinces;
}

void CWeatherFront::Write(CWriter& writer) const
{
	writer.WriteFixedPoint(KW_direction, m_Direction);
	writer.WriteFixedPoint(KW_rotation, m_Rotation);
	writer.WriteInt(KW_speed, m_Speed);
	// A front without a home is written with 0, which the read reports and refuses; the manager
	// then drops the front.
	writer.WriteInt(KW_home, m_pHome ? m_pHome->GetId() : 0);
	std::vector<int> ids;
	ids.reserve(m_Provinces.size());
	for (const CProvince* province : m_Provinces)
		ids.push_back(province->GetId());
	writer.WriteIntVector(KW_provinces, ids);
}

void CWeatherFront::ReadToken(CReader& reader, int key)
{
	if (reader.IsKey(key, "direction"))
		reader.ReadFixedPoint(m_Direction);
	else if (reader.IsKey(key, "rotation"))
		reader.ReadFixedPoint(m_Rotation);
	else if (reader.IsKey(key, "speed"))
		reader.ReadInt(m_Speed);
	else if (reader.IsKey(key, "home"))
	{
		// When the number cannot be read the home stays as it was, which for a freshly made front
		// leads the manager to leave it out.
		int id = 0;
		if (reader.ReadInt(id))
			m_pHome = ReadProvinceId(reader, id, "home");
	}
	else if (reader.IsKey(key, "provinces"))
	{
		CList<int> ids;
		reader.ReadIntList(ids);
		// Ids that name no province are skipped and the others are kept in order. They are added
		// to what the front already holds, so the read expects a front with an empty list.
		for (int id : ids)
			if (CProvince* province = ReadProvinceId(reader, id, "province"))
				m_Provinces.push_back(province);
	}
	else
		CPersistent::ReadToken(reader, key);
}

// A direction is a part of a full turn in thousandths: 0 is west, 250 north, 500 east and 750
// south. Each name covers 125, centred on its direction, so 250 passes the bound of 188, meets 313
// and is north.
const char* CWeatherFront::GetDirectionKey(const CFixedPoint& direction)
{
	struct SBound
	{
		int upper;
		const char* key;
	};
	static const SBound bounds[] = {{63, "DIR_WEST"},   {188, "DIR_NORTHWEST"}, {313, "DIR_NORTH"},
	                                {438, "DIR_NORTHEAST"}, {563, "DIR_EAST"},  {688, "DIR_SOUTHEAST"},
	                                {813, "DIR_SOUTH"}, {938, "DIR_SOUTHWEST"}};
	for (const SBound& bound : bounds)
		if (direction.GetRaw() <= bound.upper)
			return bound.key;
	// Above 938 the circle closes: the last 62 thousandths belong to west, like the first 63.
	return "DIR_WEST";
}

// The result is the room on either side of an angle, in thousandths of a turn. Up to 2 provinces
// give 350, 3 to 30 give 200, 31 to 100 give 100, and more than 100 give 50, because both halvings
// apply. Small fronts thus fan out and large ones keep to a narrow path.
CFixedPoint CWeatherFront::GetSpreadWidth(int provinces)
{
	int width = 200;
	if (provinces < 3)
		width += 150;
	if (provinces > 30)
		width /= 2;
	if (provinces > 100)
		width /= 2;
	return Raw(width);
}

// Tells whether the direction lies within the width on either side of the angle, on a circle of
// 1000. The bounds are wrapped here but the direction is compared as it comes.
bool CWeatherFront::IsWithin(int angleRaw, int widthRaw, int directionRaw)
{
	// The remainder of a negative number is negative in C++, so the bounds are lifted by a full
	// turn afterwards. Angle 50 with width 200 gives -150, which becomes 850, and 250.
	int lower = (angleRaw - widthRaw) % 1000;
	int upper = (angleRaw + widthRaw) % 1000;
	if (lower < 0)
		lower += 1000;
	if (upper < 0)
		upper += 1000;
	if (lower < upper)
		return directionRaw >= lower && directionRaw <= upper;
	// The span crosses zero, so it is enough to be beyond either bound: with 850 and 250 the
	// directions 900 and 100 pass and 500 does not. Equal bounds would let everything pass, but
	// that takes a width of 0 or 500, and GetSpreadWidth gives neither.
	return directionRaw >= lower || directionRaw <= upper;
}

// One hour of the front: it either waits or leaves its provinces for neighbours in its direction.
// False means the front is finished, and the caller must take it out of play. The marks must have
// been cleared for this hour beforehand, since fronts already updated show in them as obstacles.
bool CWeatherFront::Update(const CMap& map, std::vector<CWeatherFront*>& marks, int movementDelay,
                           const CFixedPoint& threshold, const CFixedPoint& defaultPressure)
{
	auto mark = [&marks](const CProvince* province, CWeatherFront* front) {
		const size_t id = static_cast<size_t>(province->GetId());
		if (id < marks.size())
			marks[id] = front;
	};
	auto markOf = [&marks](int id) -> CWeatherFront* {
		return id >= 0 && static_cast<size_t>(id) < marks.size() ? marks[static_cast<size_t>(id)] : nullptr;
	};

	--m_Speed;
	if (m_Speed > 0)
	{
		// The manager wipes the marks before the updates, so a waiting front has to claim its
		// ground again in each hour or others could move onto it.
		for (const CProvince* province : m_Provinces)
			mark(province, this);
		return true;
	}
	// With a delay of 6 the next five updates wait and the sixth moves.
	m_Speed = movementDelay;
	// Taken before the list is emptied below: the width depends on the size the front had when it
	// set out.
	const int width = GetSpreadWidth(static_cast<int>(m_Provinces.size())).GetRaw();
	m_Direction += m_Rotation;
	// The turning dies away: a rotation of 0.010 is 0.008 at the next move.
	m_Rotation = m_Rotation * Raw(800);
	if (m_Provinces.empty())
		return false;
	// A front of fewer than 4 provinces ends once its first province is more than 4000 map units
	// from its home. Both early ends come before the front has marked anything in this hour.
	if (m_Provinces.size() < 4 && m_pHome && map.GetDistance(m_Provinces.front()->GetId(), m_pHome->GetId()) > 4000)
		return false;

	// The walk reads the old provinces while it fills m_Provinces with the new ones, so it needs a
	// copy.
	m_Old.assign(m_Provinces.begin(), m_Provinces.end());
	const size_t count = m_Old.size();
	// Marking all the old ground first keeps the front from stepping back onto itself, since any
	// marked neighbour is refused below.
	for (const CProvince* province : m_Old)
		mark(province, this);
	m_Provinces.clear();

	for (CProvince* source : m_Old)
	{
		CWeather& weather = source->GetWeather();
		// A province whose pressure is back at the default or higher no longer carries the front;
		// it spreads nothing and simply drops out.
		if (!(weather.GetPressure() < defaultPressure))
			continue;
		m_Targets.clear();
		bool taken = false;
		if (const CProvinceTemplate* provinceTemplate = source->GetTemplate())
			for (const SAdjacency& adjacency : provinceTemplate->GetAdjacencies())
			{
				if (adjacency.province <= 0 || adjacency.province >= map.GetProvinceCount())
					continue;
				CProvince* neighbour = map.GetProvince(adjacency.province);
				// The mark may be of the front's own old ground, of a neighbour an earlier source
				// has just taken, or of another front updated before this one.
				if (!neighbour || markOf(adjacency.province))
					continue;
				// Pressure that is higher by more than the threshold holds the front back. With a
				// threshold of 10 and a source at 990, a neighbour at 1000 is taken and one at
				// 1001 is not.
				if (neighbour->GetWeather().GetPressure() - threshold > weather.GetPressure())
					continue;
				// Above 100 provinces each source takes one neighbour at most, so a front that
				// large cannot grow any further.
				if (count > 100 && taken)
					continue;
				if (!IsWithin(adjacency.angle, width, m_Direction.GetRaw()))
					continue;
				// Marked at once, so that a later source cannot take the same province again and
				// the new list holds no duplicates.
				mark(neighbour, this);
				m_Provinces.push_back(neighbour);
				m_Targets.push_back(&neighbour->GetWeather());
				taken = true;
			}
		// Called even without targets, when its only effect is that the source loses humidity.
		weather.SpreadTo(m_Targets);
	}
	// Frees the ground the front has left. No old province can be among the new ones, so the marks
	// of the new ones survive for GetFrontOver.
	for (const CProvince* province : m_Old)
		mark(province, nullptr);
	return !m_Provinces.empty();
}

// ---------------------------------------------------------------------------------------
// The manager

CWeatherManager::CWeatherManager() : m_Values(CDefines::WEATHER_COUNT) {}

CWeatherManager::~CWeatherManager() = default;

// Reads the manager's own values, which Init copies from the defines; before that they are zero.
// An unknown key also gives zero.
CFixedPoint CWeatherManager::GetValue(int key) const
{
	return key >= 0 && key < static_cast<int>(m_Values.size()) ? m_Values[static_cast<size_t>(key)] : CFixedPoint();
}

// A value set here lasts until the next Init, which overwrites all of them. An unknown key is
// ignored.
void CWeatherManager::SetValue(int key, const CFixedPoint& value)
{
	if (key >= 0 && key < static_cast<int>(m_Values.size()))
		m_Values[static_cast<size_t>(key)] = value;
}

void CWeatherManager::Write(CWriter& writer) const
{
	// The fronts go first because the marks written at the end name them by their place in this
	// list, and the read can resolve a place only once it has met the front.
	for (const std::unique_ptr<CWeatherFront>& front : m_Fronts)
		writer.WriteKeyedObject(KW_front, *front);
	// The low-pressure zones' hours to their next front and their last directions (in
	// thousandths): without them a loaded game would draw new ones at once and part from
	// the game it was saved from.
	if (!m_ZoneCountdowns.empty())
	{
		writer.WriteIntVector(GetOrAddKeywordId("zone_countdowns"), m_ZoneCountdowns);
		std::vector<int> directions;
		directions.reserve(m_ZoneDirections.size());
		for (const CFixedPoint& direction : m_ZoneDirections)
			directions.push_back(direction.GetRaw());
		writer.WriteIntVector(GetOrAddKeywordId("zone_directions"), directions);
	}
	// The marks: a zone covered by a front in the last hour makes no new front in the
	// next, so a loaded game needs them to go on as the saving game does.
	// Before its first hour a game loaded in a fresh process still keeps them aside.
	const std::vector<CWeatherFront*>& kept = m_KeptMarks.empty() ? m_Marks : m_KeptMarks;
	// A flat list of pairs, province id and then front index: the second front over province 57 is
	// written as 57 1. A mark that matches no front in the list is left out.
	std::vector<int> marks;
	for (size_t id = 0; id < kept.size(); ++id)
	{
		if (kept[id] == nullptr)
			continue;
		for (size_t index = 0; index < m_Fronts.size(); ++index)
			if (m_Fronts[index].get() == kept[id])
			{
				marks.push_back(static_cast<int>(id));
				marks.push_back(static_cast<int>(index));
				break;
			}
	}
	if (!marks.empty())
		writer.WriteIntVector(GetOrAddKeywordId("front_marks"), marks);
}

void CWeatherManager::ReadToken(CReader& reader, int key)
{
	if (reader.IsKey(key, "zone_countdowns") || reader.IsKey(key, "zone_directions"))
	{
		CList<int> values;
		// A list that cannot be read leaves the previous values in place.
		if (!reader.ReadIntList(values))
			return;
		if (reader.IsKey(key, "zone_countdowns"))
		{
			m_ZoneCountdowns.clear();
			for (int value : values)
				m_ZoneCountdowns.push_back(value);
		}
		else
		{
			m_ZoneDirections.clear();
			for (int value : values)
				m_ZoneDirections.push_back(CFixedPoint::FromRaw(value));
		}
		return;
	}
	if (reader.IsKey(key, "front_marks"))
	{
		CList<int> values;
		if (!reader.ReadIntList(values))
			return;
		// Read two at a time; a single number left over at the end is ignored. A pair counts only
		// if its front has been read already and was not dropped.
		std::vector<int> pairs(values.begin(), values.end());
		// Province ids beyond any map are not marked: the list would be as long as the id.
		constexpr int MAX_PROVINCE_ID = 65535;
		for (size_t at = 0; at + 1 < pairs.size(); at += 2)
		{
			const int id = pairs[at];
			const int index = pairs[at + 1];
			if (id < 0 || id > MAX_PROVINCE_ID || index < 0 || static_cast<size_t>(index) >= m_ReadFronts.size() ||
			    m_ReadFronts[static_cast<size_t>(index)] == nullptr)
				continue;
			// A manager that has not run an hour yet (a fresh process) keeps them aside
			// for its first hour, which sizes the marks to the map.
			std::vector<CWeatherFront*>& marks = static_cast<size_t>(id) < m_Marks.size() ? m_Marks : m_KeptMarks;
			// Only the marks kept aside can grow here, as m_Marks is chosen just when the id
			// already fits into it.
			if (static_cast<size_t>(id) >= marks.size())
				marks.resize(static_cast<size_t>(id) + 1, nullptr);
			marks[static_cast<size_t>(id)] = m_ReadFronts[static_cast<size_t>(index)];
		}
		return;
	}
	if (!reader.IsKey(key, "front"))
	{
		CPersistent::ReadToken(reader, key);
		return;
	}
	auto front = std::make_unique<CWeatherFront>();
	reader.ReadObject(*front);
	// A front without a home could never be tied back to its zone; it is left out.
	if (!front->GetHome())
	{
		LOG_STREAM(LOG_ERROR) << "Weather front without a home province dropped;" << reader.GetLocation() << "\n";
		// The null holds the dropped front's place, so that the indices in front_marks still point
		// at the right fronts after it.
		m_ReadFronts.push_back(nullptr);
		return;
	}
	// The bare pointer stays good after the move below, since only the ownership moves and not the
	// front itself. ClearFronts empties this list, so it must run before another save is read, or
	// the indices would count on from the old fronts.
	m_ReadFronts.push_back(front.get());
	m_Fronts.push_back(std::move(front));
}

void CWeatherManager::Init(const CMap& map)
{
	// Both vectors start over, so that a machine that played before a load draws the
	// same numbers as one that starts fresh.
	m_ZoneCountdowns.clear();
	m_ZoneDirections.clear();
	// A countdown of 0 lets a zone start a front in its first hour, and a zero direction tells
	// CreateFront that none has been drawn yet.
	for (size_t zone = 0; zone < map.GetLowPressureZones().size(); ++zone)
	{
		m_ZoneCountdowns.push_back(0);
		m_ZoneDirections.push_back(CFixedPoint());
	}
	// Must come before the limit below, which already reads one of the copied values.
	for (int key = 0; key < CDefines::WEATHER_COUNT; ++key)
		m_Values[static_cast<size_t>(key)] = WeatherDefine(static_cast<CDefines::EWeather>(key));
	m_Marks.assign(static_cast<size_t>(map.GetProvinceCount()), nullptr);
	m_Initialised = true;
	// Every front the zones may have at once made now, with its lists' room: the hours
	// that start fronts take one that waits and allocate nothing.
	const size_t limit = map.GetLowPressureZones().size() *
	                     static_cast<size_t>(std::max(0, GetValue(CDefines::MAXFROMEACHPRESSURE).GetRaw() / 1000));
	m_Fronts.reserve(limit);
	m_SpareFronts.reserve(limit);
	// Fronts in play count towards the limit, so a repeated Init adds only what is missing. With 3
	// zones and 2 fronts each the limit is 6; with 4 fronts in play, 2 spares are made.
	while (m_Fronts.size() + m_SpareFronts.size() < limit)
		m_SpareFronts.push_back(std::make_unique<CWeatherFront>());
}

// Answers from the marks as they stand, so between two hours it tells who covered the province at
// the end of the last one. The front stays owned by the manager.
CWeatherFront* CWeatherManager::GetFrontOver(int provinceId) const
{
	return provinceId >= 0 && static_cast<size_t>(provinceId) < m_Marks.size() ? m_Marks[static_cast<size_t>(provinceId)]
	                                                                          : nullptr;
}

// Destroys the fronts in play, so the lists that hold bare pointers to them must be emptied with
// them. The spare fronts are kept.
void CWeatherManager::ClearFronts()
{
	m_Fronts.clear();
	m_ReadFronts.clear();
	m_KeptMarks.clear();
	std::fill(m_Marks.begin(), m_Marks.end(), nullptr);
}

// The empty countdowns together with the cleared flag make the next HourlyUpdate run Init again,
// although the marks keep their size.
void CWeatherManager::Clear()
{
	ClearFronts();
	// A game that starts again may run on another map: its neighbour rows are made anew.
	m_pWalkMap = nullptr;
	m_ZoneCountdowns.clear();
	m_ZoneDirections.clear();
	m_Initialised = false;
}

// Lays all neighbour lists end to end in m_WalkIds; the row of a province runs from its start to
// the start of the next id. If province 1 borders 2 and 3 and province 2 borders 1, the starts are
// 0, 0, 2, 3 and the ids 2, 3, 1. Provinces without a template get an empty row.
void CWeatherManager::BuildWalkRows(const CMap& map)
{
	const int count = map.GetProvinceCount();
	m_WalkStart.assign(static_cast<size_t>(count) + 1, 0);
	m_WalkIds.clear();
	for (int id = 0; id < count; ++id)
	{
		m_WalkStart[static_cast<size_t>(id)] = static_cast<int>(m_WalkIds.size());
		const CProvince* province = map.GetProvince(id);
		if (const CProvinceTemplate* provinceTemplate = province ? province->GetTemplate() : nullptr)
			for (const SAdjacency& adjacency : provinceTemplate->GetAdjacencies())
				if (adjacency.province > 0 && adjacency.province < count)
					m_WalkIds.push_back(adjacency.province);
	}
	// One more start than there are provinces, so that the last row has an end too.
	m_WalkStart[static_cast<size_t>(count)] = static_cast<int>(m_WalkIds.size());
	// The rows are recognised by the map's address and province count. Neighbours changed within
	// the same map are seen only after Clear.
	m_pWalkMap = &map;
}

// Walks outwards from the zone. Each province has a cap, the maximum less its distance times the
// reduction, and gains one propagation step if it lies below that cap. With a maximum of 1050, a
// reduction of 2 and a size class of 3 the first neighbour's cap is 1044. A province at or above
// its cap is neither raised nor walked through.
void CWeatherManager::RaiseHighPressureAround(const CMap& map, CProvince& zone)
{
	const CFixedPoint maximum = GetValue(CDefines::PRESSUREMAX);
	const CFixedPoint reduction = GetValue(CDefines::PRESSUREREDUCTION);
	const CFixedPoint propagation = GetValue(CDefines::PRESSUREPROPAGATION);
	// The distances live here, one per province id, all at 99999 between walks: a walk
	// puts back only the entries it set.
	const int count = map.GetProvinceCount();
	if (m_Distances.size() != static_cast<size_t>(count))
		m_Distances.assign(static_cast<size_t>(count), 99999);
	zone.GetWeather().SetPressure(maximum);
	const int zoneId = zone.GetId();
	m_Touched.clear();
	if (zoneId >= 0 && zoneId < count)
	{
		m_Distances[static_cast<size_t>(zoneId)] = 0;
		m_Touched.push_back(zoneId);
	}
	// The walk reads the provinces' hourly table (size classes, weather) by id; without a
	// table it asks the provinces.
	SProvinceHourly* table = map.GetHourlyTable();
	// The table is indexed by province id, so one with fewer entries than the map has provinces is
	// not used.
	if (table && table->GetCount() < count)
		table = nullptr;
	m_Queue.clear();
	m_Queue.push_back(zoneId);
	if (table && zoneId >= 0 && zoneId < count && map.GetProvince(zoneId) == &zone)
	{
		// The map's own province with its table: the neighbours come from the rows, which
		// lie in one array instead of behind every province and template.
		if (m_pWalkMap != &map || m_WalkStart.size() != static_cast<size_t>(count) + 1)
			BuildWalkRows(map);
		// Fetched only after the rows are up to date, because building them can move the arrays.
		const int* starts = m_WalkStart.data();
		const int* ids = m_WalkIds.data();
		int* distances = m_Distances.data();
		// The queue grows during the walk, so it is gone through by index; an iterator would not
		// survive the growth.
		for (size_t head = 0; head < m_Queue.size(); ++head)
		{
			const int sourceId = m_Queue[head];
			const int sourceDistance = distances[sourceId];
			for (int at = starts[sourceId], end = starts[sourceId + 1]; at < end; ++at)
			{
				const size_t next = static_cast<size_t>(ids[at]);
				// Size classes are never negative: a neighbour already as near as the
				// source cannot come nearer through it, and is passed over unread.
				int& neighbourDistance = distances[next];
				if (neighbourDistance <= sourceDistance)
					continue;
				if (!(table->m_Shape[next] & SProvinceHourly::HAS_TEMPLATE))
					continue;
				const int distance = sourceDistance + table->m_SizeClass[next];
				// A province is entered again only over a strictly shorter way, which makes the
				// walk end. Such a second entry raises its pressure once more.
				if (distance >= neighbourDistance)
					continue;
				const CFixedPoint cap = maximum - CFixedPoint(distance) * reduction;
				CWeather& weather = table->m_Weather[next];
				if (!(weather.GetPressure() < cap))
					continue;
				weather.SetPressure(weather.GetPressure() + propagation);
				// Still at 99999 means not reached yet, so each id is noted once for the clean-up.
				if (neighbourDistance == 99999)
					m_Touched.push_back(static_cast<int>(next));
				neighbourDistance = distance;
				if (cap > CFixedPoint())
					m_Queue.push_back(static_cast<int>(next));
			}
		}
	}
	else
	{
		// The same walk through the provinces themselves. Its tests and their order must match the
		// branch above, or the pressure would depend on which of the two ran.
		for (size_t head = 0; head < m_Queue.size(); ++head)
		{
			const int sourceId = m_Queue[head];
			// The first entry is the zone itself, which need not be the province the map holds
			// under that id, so its own template is used.
			const CProvinceTemplate* provinceTemplate =
				head == 0 ? zone.GetTemplate() : map.GetProvince(sourceId)->GetTemplate();
			if (!provinceTemplate)
				continue;
			const int sourceDistance =
				sourceId >= 0 && sourceId < count ? m_Distances[static_cast<size_t>(sourceId)] : 0;
			for (const SAdjacency& adjacency : provinceTemplate->GetAdjacencies())
			{
				if (adjacency.province <= 0 || adjacency.province >= count)
					continue;
				const size_t next = static_cast<size_t>(adjacency.province);
				int& neighbourDistance = m_Distances[next];
				if (neighbourDistance <= sourceDistance)
					continue;
				CWeather* weather = nullptr;
				int sizeClass = 0;
				if (table)
				{
					if (!(table->m_Shape[next] & SProvinceHourly::HAS_TEMPLATE))
						continue;
					weather = &table->m_Weather[next];
					sizeClass = table->m_SizeClass[next];
				}
				else
				{
					CProvince* neighbour = map.GetProvince(adjacency.province);
					if (!neighbour || !neighbour->GetTemplate())
						continue;
					weather = &neighbour->GetWeather();
					sizeClass = neighbour->GetTemplate()->GetSizeClass();
				}
				const int distance = sourceDistance + sizeClass;
				if (distance >= neighbourDistance)
					continue;
				const CFixedPoint cap = maximum - CFixedPoint(distance) * reduction;
				if (!(weather->GetPressure() < cap))
					continue;
				weather->SetPressure(weather->GetPressure() + propagation);
				if (neighbourDistance == 99999)
					m_Touched.push_back(adjacency.province);
				neighbourDistance = distance;
				if (cap > CFixedPoint())
					m_Queue.push_back(adjacency.province);
			}
		}
	}
	// Without this the next walk would take these provinces for already reached and pass them
	// over.
	for (const int id : m_Touched)
		m_Distances[static_cast<size_t>(id)] = 99999;
}

// Starts at most one front, at the first zone that qualifies, and hands it to the caller, who must
// take ownership. Null means that no zone can start one now. The caller may repeat the call: a
// zone that has just started a front has a countdown of at least 24 and is passed over.
CWeatherFront* CWeatherManager::CreateFront(const CMap& map)
{
	const int perZone = GetValue(CDefines::MAXFROMEACHPRESSURE).GetRaw() / 1000;
	const std::vector<std::pair<int, int>>& zones = map.GetLowPressureZones();
	for (size_t index = 0; index < zones.size() && index < m_ZoneCountdowns.size(); ++index)
	{
		const int id = zones[index].first;
		if (id < 1 || id >= map.GetProvinceCount())
			continue;
		CProvince* province = map.GetProvince(id);
		if (!province)
			continue;
		// A province that has no season yet (just reset or loaded) works it out now.
		if (province->GetSeason() == 0)
			province->UpdateSeason();
		const int season = province->GetSeason();
		// The second number of a zone is a set of seasons, with bit 1 to bit 4 for seasons 1 to 4.
		// A value of 10 has bits 1 and 3 set and so allows seasons 1 and 3.
		if (season < 1 || season > 4 || (zones[index].second & (1 << season)) == 0)
			continue;
		// Relies on the marks of the previous hour, which is why HourlyUpdate clears them only
		// after the new fronts are made.
		if (GetFrontOver(id))
			continue;
		if (m_ZoneCountdowns[index] > 0)
			continue;
		// Stops the countdown from sinking further below zero while the zone is held up by its
		// quota.
		m_ZoneCountdowns[index] = 0;
		int fromHere = 0;
		for (const std::unique_ptr<CWeatherFront>& front : m_Fronts)
			if (front->GetHome() == province)
				++fromHere;
		if (fromHere >= perZone)
			continue;

		CFixedPoint direction = m_ZoneDirections[index];
		if (direction.GetRaw() != 0)
		{
			// Spaces the fronts of a zone evenly around the circle. For 2 fronts the raw value is
			// 2000 and the step 500, half a turn: 0.3 is followed by 0.8, and then 1.3 wraps back
			// to 0.3.
			const int raw = GetValue(CDefines::MAXFROMEACHPRESSURE).GetRaw();
			direction = direction + Raw(raw != 0 ? 1000000 / raw : -1);
			if (direction > CFixedPoint(1))
				direction = direction - CFixedPoint(1);
		}
		else
			direction = GetRandomFixedPoint(DRAW_FRONT_DIRECTION, id);
		m_ZoneDirections[index] = direction;
		m_ZoneCountdowns[index] = GetRandomInteger(DRAW_ZONE_COUNTDOWN, id) % 48 + 24;
		// Fronts in the northern half turn by a falling direction, from north towards west; the
		// others, and those without a template, turn the opposite way.
		const CFixedPoint rotation = Raw(province->GetTemplate() && province->GetTemplate()->IsInNorthernHalf() ? -10 : 10);

		CWeatherFront* front = nullptr;
		if (m_SpareFronts.empty())
			front = new CWeatherFront(province, direction, rotation);
		else
		{
			// The spare gives up its front before its slot is removed, since removing a slot that
			// still owned the front would delete it.
			front = m_SpareFronts.back().release();
			m_SpareFronts.pop_back();
			front->Restart(province, direction, rotation);
		}
		// The pressure drop is always drawn, so that the draw count does not depend on
		// the offset; an offset below one whole millibar gives no random part.
		const int offset = GetValue(CDefines::LOWPRESSUREOFFSET).GetRaw() / 1000;
		const int drawn = GetRandomInteger(DRAW_PRESSURE_DROP, id);
		// With an offset of 10 a draw of 37 adds 7 to the drop. With a base of 20, a pressure of
		// 1013 then becomes 986.
		const int random = offset >= 1 ? drawn % offset : 0;
		CWeather& weather = province->GetWeather();
		weather.SetPressure(weather.GetPressure() - CFixedPoint(random) - GetValue(CDefines::LOWPRESSUREBASE));
		// The drop can go below the lowest pressure allowed, so the values are brought back into
		// range at once.
		weather.Clamp();
		return front;
	}
	return nullptr;
}

void CWeatherManager::HourlyUpdate(const CMap& map)
{
	// The flag matters on a map without low-pressure zones: its countdowns stay empty for good,
	// and without the flag Init would run in every hour.
	const bool zonesToStart = m_ZoneCountdowns.empty() && (!m_Initialised || !map.GetLowPressureZones().empty());
	if (zonesToStart || m_Marks.size() != static_cast<size_t>(map.GetProvinceCount()))
	{
		// Zone vectors that a save gave for this map's zones outlive the set-up: a game
		// loaded in a fresh process goes on with them as the saving game did.
		const size_t zones = map.GetLowPressureZones().size();
		const bool keep = zones > 0 && m_ZoneCountdowns.size() == zones && m_ZoneDirections.size() == zones;
		if (keep)
		{
			// Init empties both vectors, so the saved ones are moved out of its way and swapped
			// back afterwards.
			m_KeptCountdowns.swap(m_ZoneCountdowns);
			m_KeptDirections.swap(m_ZoneDirections);
		}
		Init(map);
		if (keep)
		{
			m_ZoneCountdowns.swap(m_KeptCountdowns);
			m_ZoneDirections.swap(m_KeptDirections);
			// The marks of the save, as far as this map has provinces.
			for (size_t id = 0; id < m_KeptMarks.size() && id < m_Marks.size(); ++id)
				m_Marks[id] = m_KeptMarks[id];
		}
		// Dropped even when they were not taken over; otherwise Write would go on preferring them
		// to the current marks.
		m_KeptMarks.clear();
	}
	// Counted before CreateFront looks at them, so a countdown of 24 opens the zone in the 24th
	// hour from now.
	for (int& countdown : m_ZoneCountdowns)
		--countdown;
	for (int id : map.GetHighPressureZones())
		if (id >= 1 && id < map.GetProvinceCount())
			if (CProvince* province = map.GetProvince(id))
				RaiseHighPressureAround(map, *province);
	const size_t limit = map.GetLowPressureZones().size() * static_cast<size_t>(std::max(0, GetValue(CDefines::MAXFROMEACHPRESSURE).GetRaw() / 1000));
	while (m_Fronts.size() < limit)
	{
		CWeatherFront* front = CreateFront(map);
		if (!front)
			break;
		m_Fronts.emplace_back(front);
	}
	// From here on the marks belong to the present hour: each front claims its ground as its turn
	// comes, so earlier fronts in the list have the first choice.
	std::fill(m_Marks.begin(), m_Marks.end(), nullptr);
	const int delay = GetValue(CDefines::WEATHERMOVEMENTDELAY).GetRaw() / 1000;
	const CFixedPoint threshold = GetValue(CDefines::PRESSURETHRESHOLD);
	const CFixedPoint defaultPressure = GetValue(CDefines::PRESSUREDEFAULT);
	// The index moves on only past fronts that stay, because erasing one shifts the next into its
	// place.
	for (size_t index = 0; index < m_Fronts.size();)
	{
		CWeatherFront* front = m_Fronts[index].get();
		if (front->Update(map, m_Marks, delay, threshold, defaultPressure))
		{
			++index;
			continue;
		}
		const std::vector<std::pair<int, int>>& zones = map.GetLowPressureZones();
		// The end of a front frees its home zone at once: the zone can start another in the next
		// hour instead of waiting out the rest of its countdown.
		for (size_t zone = 0; zone < zones.size() && zone < m_ZoneCountdowns.size(); ++zone)
			if (front->GetHome() && zones[zone].first == front->GetHome()->GetId())
				m_ZoneCountdowns[zone] = 0;
		for (const CProvince* province : front->GetProvinces())
			if (static_cast<size_t>(province->GetId()) < m_Marks.size() &&
			    m_Marks[static_cast<size_t>(province->GetId())] == front)
				m_Marks[static_cast<size_t>(province->GetId())] = nullptr;
		// Moved to the spares first, so the erase destroys only an empty pointer and the front can
		// be restarted later.
		m_SpareFronts.push_back(std::move(m_Fronts[index]));
		m_Fronts.erase(m_Fronts.begin() + static_cast<std::ptrdiff_t>(index));
	}
}

// ---------------------------------------------------------------------------------------
// The province hour

namespace
{
CFixedPoint Define(CDefines::EWeather key)
{
	return WeatherDefine(key);
}

int SeasonOf(const CProvince& province)
{
	return province.GetSeason();
}
}  // namespace

// Gathers what the weather needs to know about the province. The infrastructure is not filled in
// here; HourlyUpdate adds it.
SWeatherHour CWeather::GetHourOf(const CProvince& province, const CFixedPoint& latitude)
{
	SWeatherHour hour;
	const CProvinceTemplate* provinceTemplate = province.GetTemplate();
	// A province without a template counts as land.
	hour.land = !provinceTemplate || provinceTemplate->IsLand();
	if (const CTerrain* terrain = provinceTemplate ? provinceTemplate->GetTerrain() : nullptr)
	{
		hour.terrainHumidity = terrain->GetHumidity();
		hour.terrainPrecipitation = terrain->GetPrecipitation();
	}
	// The template's number is taken as thousandths: 15000 stands for 15 degrees.
	hour.baseTemperature = Raw(provinceTemplate ? provinceTemplate->GetBaseTemperature() : 0);
	hour.season = SeasonOf(province);
	hour.night = province.IsNightNow();
	hour.latitude = latitude;
	return hour;
}

CFixedPoint CWeather::CalcTargetTemperature(const CProvince& province, const CFixedPoint& latitude) const
{
	return CalcTargetTemperature(GetHourOf(province, latitude), *CDefines::GetInstance());
}

// Only works the temperature out from the present values; the weather itself is not changed.
CFixedPoint CWeather::CalcTargetTemperature(const SWeatherHour& hour, const CDefines& defines) const
{
	return TargetTemperature(hour, m_Frozen, m_WindSpeed, m_CloudCoverage, m_Precipitation,
	                         defines.GetWeatherValue(CDefines::CLOUDCOVERAGETEMPERATUREDROP));
}


CFixedPoint CWeather::TargetTemperature(const SWeatherHour& hour, CFixedPoint frozen, CFixedPoint wind,
                                        CFixedPoint clouds, CFixedPoint precipitation, CFixedPoint cloudDrop)
{
	return WeatherHourDetail::TargetTemperatureOf(hour, frozen, wind, clouds, precipitation, cloudDrop);
}

void CWeather::HourlyUpdate(CProvince& province, CWeatherFront* front, const CFixedPoint& latitude)
{
	SWeatherHour hour = GetHourOf(province, latitude);
	// Infrastructure is asked for on land only; at sea the hour keeps its initial value.
	if (hour.land)
		hour.infrastructure = province.GetInfrastructure();
	HourlyUpdate(hour, front, *CDefines::GetInstance());
}

void CWeather::HourlyUpdate(const SWeatherHour& hour, CWeatherFront* front, const CDefines& defines)
{
	// Builds the whole set of rules for this one call. Whoever updates many provinces should build
	// them once and pass them in.
	HourlyUpdate(hour, front, SWeatherRules(defines));
}

// ---------------------------------------------------------------------------------------
// Effects

CFixedPoint CWeather::GetStormIntensity() const
{
	// The added 5 lets rain count even in still air: precipitation of 0.4 gives 2 without wind and
	// 8 at a wind of 15.
	return m_Precipitation * (m_WindSpeed + CFixedPoint(5));
}

// Works as a switch, 0 or 1. It is 0 only when the temperature lies strictly between the two
// thresholds and the wind is below its own.
CFixedPoint CWeather::GetAttritionFactor() const
{
	if (Define(CDefines::LOWTEMPERATUREATTRITIONTHRESHOLD) < m_Temperature &&
	    m_Temperature < Define(CDefines::HIGHTEMPERATUREATTRITIONTHRESHOLD))
		return m_WindSpeed < Define(CDefines::WINDATTRITIONTHRESHOLD) ? CFixedPoint() : CFixedPoint(1);
	return CFixedPoint(1);
}

CFixedPoint CWeather::GetLandCombatModifier() const
{
	CFixedPoint result = Define(CDefines::LANDRAINIMPACTMODIFIER) * GetStormIntensity();
	// The cap holds for the rain part alone; the temperature parts are added on top and can take
	// the result beyond it.
	if (Define(CDefines::LANDRAINIMPACTCAP) < result)
		result = Define(CDefines::LANDRAINIMPACTCAP);
	const CFixedPoint low = Define(CDefines::LANDLOWTEMPERATURETHRESHOLD);
	if (m_Temperature < low)
		result += Define(CDefines::LANDLOWTEMPERATUREIMPACT) * (CFixedPoint() - (m_Temperature + low)) / CFixedPoint(20);
	if (m_Temperature > Define(CDefines::LANDHIGHTEMPERATURETHRESHOLD))
		result += Define(CDefines::LANDHIGHTEMPERATUREIMPACT);
	return result;
}

// A plain sum without limits, whose signs come from the defines. Unlike in land combat, a
// temperature exactly on a threshold already counts.
CFixedPoint CWeather::GetAirModifier() const
{
	CFixedPoint result = Define(CDefines::AIRWINDSPEEDMODIFIER) * m_WindSpeed;
	if (m_Temperature <= Define(CDefines::AIRLOWTEMPERATURETHRESHOLD))
		result += Define(CDefines::AIRLOWTEMPERATUREIMPACT);
	if (m_Temperature >= Define(CDefines::AIRHIGHTEMPERATURETHRESHOLD))
		result += Define(CDefines::AIRHIGHTEMPERATUREIMPACT);
	return result + Define(CDefines::AIRCLOUDMODIFIER) * m_CloudCoverage + Define(CDefines::AIRRAINMODIFIER) * m_Precipitation;
}

// Built like GetAirModifier but from a separate set of defines, so the two can be tuned apart.
CFixedPoint CWeather::GetBombingModifier() const
{
	CFixedPoint result = Define(CDefines::BOMBWINDSPEEDMODIFIER) * m_WindSpeed;
	if (m_Temperature <= Define(CDefines::BOMBLOWTEMPERATURETHRESHOLD))
		result += Define(CDefines::BOMBLOWTEMPERATUREIMPACT);
	if (m_Temperature >= Define(CDefines::BOMBHIGHTEMPERATURETHRESHOLD))
		result += Define(CDefines::BOMBHIGHTEMPERATUREIMPACT);
	return result + Define(CDefines::BOMBCLOUDMODIFIER) * m_CloudCoverage + Define(CDefines::BOMBRAINMODIFIER) * m_Precipitation;
}

CFixedPoint CWeather::GetNavalModifier() const
{
	return Define(CDefines::NAVALWINDSPEEDMODIFIER) * m_WindSpeed + Define(CDefines::NAVALRAINMODIFIER) * m_Precipitation;
}

CFixedPoint CWeather::GetMovementModifier() const
{
	CFixedPoint result;
	// Mud slows only while nothing is frozen; the smallest trace of frost, even 0.001, switches it
	// off entirely.
	if (m_Frozen == CFixedPoint())
		result += Define(CDefines::MUDDYNESSMOVEMENTMODIFIER) * m_Muddyness;
	if (m_Temperature < Define(CDefines::LANDLOWTEMPERATURETHRESHOLD))
		result += Define(CDefines::COLDMOVEMENTMODIFIER);
	// Keeps the penalty short of a full -1: mud at -0.8 and cold at -0.3 add up to -1.1 and are
	// returned as -0.99.
	return result < Raw(-990) ? Raw(-990) : result;
}

CFixedPoint CWeather::GetSupplyTaxModifier() const
{
	// Uses the same frost test as GetMovementModifier, so mud stops weighing on supply and on
	// movement at the same moment.
	return m_Frozen == CFixedPoint() ? Define(CDefines::MUDDYNESSSUPPLYTAXMODIFIER) * m_Muddyness : CFixedPoint();
}

CFixedPoint CWeather::GetSpottingModifier() const
{
	// Both parts are subtracted, so positive defines make spotting worse, whereas the modifiers
	// above add theirs.
	return CFixedPoint() - Define(CDefines::SPOTTINGCLOUDMODIFIER) * m_CloudCoverage -
	       Define(CDefines::SPOTTINGRAINMODIFIER) * m_Precipitation;
}

CFixedPoint CWeather::GetFiringRangeModifier() const
{
	return Define(CDefines::FIRINGRANGEMODIFIER) * m_Precipitation;
}

bool CWeather::CanFly() const
{
	// Cloud coverage equal to the threshold already keeps aircraft on the ground.
	return m_CloudCoverage < Define(CDefines::ALLOWEDTOFLYTHRESHOLD);
}

namespace
{
// The shared texts of the weather types, by GetWeatherTypeIndex.
const char* const WEATHER_TYPES[7] = {"",           "weather_partialcloud", "weather_cloud",     "weather_rain",
                                      "weather_thunderstorm", "weather_snow",         "weather_snow_storm"};
}  // namespace

const char* CWeather::GetWeatherTypeText(int index)
{
	// An index outside the table gets the empty text of index 0, so the result is never null.
	return index >= 0 && index < 7 ? WEATHER_TYPES[index] : WEATHER_TYPES[0];
}

const char* CWeather::GetWeatherType() const
{
	return GetWeatherTypeText(GetWeatherTypeIndex());
}

int CWeather::GetWeatherTypeIndex() const
{
	return GetWeatherTypeIndex(*CDefines::GetInstance());
}

int CWeather::GetWeatherTypeIndex(const CDefines& defines) const
{
	// Collects the limits anew on each call; the overload that takes rules uses limits collected
	// beforehand and suits loops over many provinces.
	return WeatherTypeIndex(m_Precipitation, m_Temperature, m_WindSpeed, m_CloudCoverage, SWeatherTypeLimits(defines));
}

int CWeather::GetWeatherTypeIndex(const SWeatherRules& rules) const
{
	return WeatherTypeIndex(m_Precipitation, m_Temperature, m_WindSpeed, m_CloudCoverage, rules.typeLimits);
}
