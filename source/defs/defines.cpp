/*
 * Fills CDefines from the global Lua table "defines" and answers its values by group and position.
 * The key lists name the entries to read, and a key's position in its list is also its position in
 * the member array, so the order of a list must not change on its own. A missing table, text or
 * date throws CDefinesException, while a bad number is logged and read as 0. ReadToken fills the
 * same arrays from a reader. CDefinesReloader reads into a new object and replaces the instance
 * only when that succeeds.
 */
#include "defs/defines.h"

#include "files/keywords.h"
#include "files/reader.h"
#include "files/readerarrays.h"
#include "log/logstream.h"
#include "lua/luainterface.h"

#include <climits>
#include <cmath>
#include <cstdlib>
#include <string>
#include <memory>

namespace
{
// Turns each name of a list into its text and a comma, so the key arrays cannot differ from the
// lists in spelling or order.
#define ZORV_DEFINES_KEY_TEXT(name) #name,
const char* const COUNTRY_KEYS[] = {ZORV_DEFINES_COUNTRY(ZORV_DEFINES_KEY_TEXT)};
const char* const ECONOMY_KEYS[] = {ZORV_DEFINES_ECONOMY(ZORV_DEFINES_KEY_TEXT)};
const char* const MILITARY_KEYS[] = {ZORV_DEFINES_MILITARY(ZORV_DEFINES_KEY_TEXT)};
const char* const DIPLOMACY_KEYS[] = {ZORV_DEFINES_DIPLOMACY(ZORV_DEFINES_KEY_TEXT)};
const char* const ALIGNMENT_KEYS[] = {ZORV_DEFINES_ALIGNMENT(ZORV_DEFINES_KEY_TEXT)};
const char* const MAP_KEYS[] = {ZORV_DEFINES_MAP(ZORV_DEFINES_KEY_TEXT)};
const char* const WEATHER_KEYS[] = {ZORV_DEFINES_WEATHER(ZORV_DEFINES_KEY_TEXT)};
const char* const GOODS_COST_KEYS[] = {ZORV_DEFINES_GOODS_COST(ZORV_DEFINES_KEY_TEXT)};
#undef ZORV_DEFINES_KEY_TEXT

// Points into the static key arrays above and owns nothing.
struct SGroupInfo
{
	const char* name;
	const char* const* keys;
	int size;
};

// The size is deduced from the array itself, so it cannot drift from the number of keys.
template <size_t N>
constexpr SGroupInfo Group(const char* name, const char* const (&keys)[N])
{
	return SGroupInfo{name, keys, static_cast<int>(N)};
}

// In the order of CDefines::EGroup, which is the order they are read in.
const SGroupInfo GROUPS[CDefines::GROUP_COUNT] = {
	Group("country", COUNTRY_KEYS),     Group("economy", ECONOMY_KEYS), Group("military", MILITARY_KEYS),
	Group("diplomacy", DIPLOMACY_KEYS), Group("alignment", ALIGNMENT_KEYS), Group("map", MAP_KEYS),
	Group("weather", WEATHER_KEYS),     Group("goods_cost", GOODS_COST_KEYS),
};

// The counts are pinned: a key added to or taken from a list stops the build until the number here
// is changed too. The last assertion pins the value of one constant, which a count alone would not
// do.
static_assert(sizeof(COUNTRY_KEYS) / sizeof(*COUNTRY_KEYS) == 26);
static_assert(sizeof(ECONOMY_KEYS) / sizeof(*ECONOMY_KEYS) == 17);
static_assert(sizeof(MILITARY_KEYS) / sizeof(*MILITARY_KEYS) == 133);
static_assert(sizeof(DIPLOMACY_KEYS) / sizeof(*DIPLOMACY_KEYS) == 62);
static_assert(sizeof(ALIGNMENT_KEYS) / sizeof(*ALIGNMENT_KEYS) == 11);
static_assert(sizeof(MAP_KEYS) / sizeof(*MAP_KEYS) == 10);
static_assert(sizeof(WEATHER_KEYS) / sizeof(*WEATHER_KEYS) == 55);
static_assert(sizeof(GOODS_COST_KEYS) / sizeof(*GOODS_COST_KEYS) == 7);
static_assert(CDefines::LAND_DOCTRINE_INCREASE == 56);

bool IsGroup(CDefines::EGroup group)
{
	return group >= 0 && group < CDefines::GROUP_COUNT;
}

// Leaves the Lua stack as it was found, however the reading ends.
class CLuaStackGuard
{
public:
	explicit CLuaStackGuard(lua_State* state) : m_pState(state), m_Top(lua_gettop(state)) {}
	// Runs as well when Fail throws, so the readers below may leave values on the stack when they
	// give up.
	~CLuaStackGuard() { lua_settop(m_pState, m_Top); }
	CLuaStackGuard(const CLuaStackGuard&) = delete;
	CLuaStackGuard& operator=(const CLuaStackGuard&) = delete;

private:
	lua_State* m_pState;
	int m_Top;
};

// The tables are read raw: no metamethod of a script can run (and raise an error that
// nothing would catch) while the defines are read.
void PushField(lua_State* state, int table, const char* key)
{
	// The lookup replaces the key with the value, so the stack grows by one, with nil for a
	// missing key. The table must be given by its absolute index, since pushing the key shifts the
	// relative ones.
	lua_pushstring(state, key);
	lua_rawget(state, table);
}

[[noreturn]] void Fail(int line, const CString& description)
{
	// The line is the caller's, so the exception points at the test that failed.
	throw CDefinesException(line, __FILE__, description);
}

CString ReadText(lua_State* state, int table, const char* key)
{
	PushField(state, table, key);
	// The type is compared exactly because lua_isstring would accept a number too.
	if (lua_type(state, -1) != LUA_TSTRING)
		Fail(__LINE__, CString("The defines entry \"") + key + "\" is missing or not a text");
	size_t length = 0;
	const char* text = lua_tolstring(state, -1, &length);
	// The result is built before the pop: Lua vouches for the pointer only while the value is on
	// the stack.
	CString result(text, static_cast<int>(length));
	lua_pop(state, 1);
	return result;
}

// Whether the text is a date the calendar has: "year.month.day" or
// "year.month.day.hour", whole numbers without signs, a year of 1 to 99999, a month of
// 1 to 12, a day the month has and an hour of 0 to 23.
bool IsValidDate(const CString& text)
{
	const std::string& value = text.GetStdString();
	int numbers[4] = {0, 0, 0, 0};
	int count = 0;
	size_t position = 0;
	while (count < 4)
	{
		size_t digits = 0;
		while (position + digits < value.size() && value[position + digits] >= '0' && value[position + digits] <= '9')
			++digits;
		// An empty part, as in "1936..1", is refused, and five digits at most keep std::atoi in
		// range.
		if (digits == 0 || digits > 5)
			return false;
		numbers[count++] = std::atoi(value.substr(position, digits).c_str());
		position += digits;
		if (position == value.size())
			break;
		if (value[position] != '.')
			return false;
		++position;
	}
	// Refuses a fifth part, as in "1936.1.1.0.5", where text is left after four numbers, and a
	// date without a day, as in "1936.1".
	if (position != value.size() || count < 3)
		return false;
	// A date without an hour keeps the 0 that numbers[3] began with. The day has no upper limit
	// here, as the comparison below finds that out.
	if (numbers[0] < 1 || numbers[1] < 1 || numbers[1] > 12 || numbers[2] < 1 || numbers[3] > 23)
		return false;
	// The calendar decides how many days the month has: a day beyond it moves the month.
	CKyvDate date;
	date.Parse(text);
	// Month and day are counted from 0 by the date, hence the + 1. "1936.2.30" comes back as a day
	// in March, so its month no longer matches and it is refused.
	return date.GetYear() == numbers[0] && date.GetMonthOfYear() + 1 == numbers[1] &&
	       date.GetDayOfMonth() + 1 == numbers[2] && date.GetHourOfDay() == numbers[3];
}

// A date entry of the defines; a text that is no valid date ends the start.
CKyvDate ReadDate(lua_State* state, int table, const char* key)
{
	const CString text = ReadText(state, table, key);
	if (!IsValidDate(text))
		Fail(__LINE__, CString("The defines entry \"") + key + "\" is not a valid date: \"" + text + "\"");
	return CKyvDate(text);
}

// A Lua number to a map value: truncated toward zero, clamped to the int range.
int TruncateToInt(lua_Number value)
{
	// Only a NaN differs from itself. It must be caught first, since it would pass both range
	// tests and its cast to int is undefined.
	if (!(value == value))
		return 0;
	// The limits are tested on the number before the cast, which is undefined outside the int
	// range. In between, -3.7 becomes -3.
	if (value >= 2147483647.0)
		return INT_MAX;
	if (value <= -2147483648.0)
		return INT_MIN;
	return static_cast<int>(value);
}
}  // namespace

CDefines* CDefines::MakeInstance()
{
	// Instance answers a reference to the shared pointer, so assigning to it here sets the
	// instance for everyone. The object lives until DestroyInstance.
	CDefines*& instance = Instance();
	if (!instance)
		instance = new CDefines();
	return instance;
}

void CDefines::DestroyInstance()
{
	CDefines*& instance = Instance();
	delete instance;
	// Back to null, so that MakeInstance can build a new one. Pointers and references to the old
	// object are dead from here on.
	instance = nullptr;
}

const char* CDefines::GetGroupName(EGroup group)
{
	return IsGroup(group) ? GROUPS[group].name : "";
}

int CDefines::GetGroupSize(EGroup group)
{
	return IsGroup(group) ? GROUPS[group].size : 0;
}

const char* CDefines::GetKeyName(EGroup group, int position)
{
	// A wrong group or position answers an empty text, not null, so the result can be printed as
	// it is.
	if (!IsGroup(group) || position < 0 || position >= GROUPS[group].size)
		return "";
	return GROUPS[group].keys[position];
}

// For the map group the answer is the whole number itself; for the others it is the raw form of
// the fixed-point value. Outside the lists it is 0, which a real entry can also hold.
int32_t CDefines::GetRawValue(EGroup group, int position) const
{
	if (!IsGroup(group) || position < 0 || position >= GROUPS[group].size)
		return 0;
	switch (group)
	{
	case GROUP_COUNTRY: return m_Country[position].GetRaw();
	case GROUP_ECONOMY: return m_Economy[position].GetRaw();
	case GROUP_MILITARY: return m_Military[position].GetRaw();
	case GROUP_DIPLOMACY: return m_Diplomacy[position].GetRaw();
	case GROUP_ALIGNMENT: return m_Alignment[position].GetRaw();
	case GROUP_MAP: return m_Map[position];
	case GROUP_WEATHER: return m_Weather[position].GetRaw();
	case GROUP_GOODS_COST: return m_GoodsCost[position].GetRaw();
	default: return 0;
	}
}

// Reads from Lua state 0 only. Members are assigned as the reading goes on, so an exception leaves
// the object partly changed; Reload therefore calls this on a new object.
void CDefines::ReadFromLua()
{
	CLuaState* lua = GetLuaState(0);
	lua_State* state = lua ? lua->GetState() : nullptr;
	if (!state)
		Fail(__LINE__, "There is no Lua state to read the defines from");
	CLuaStackGuard guard(state);

	// The globals come from the registry so that "defines" can be fetched raw as well;
	// lua_getglobal could run a metamethod.
	lua_rawgeti(state, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
	PushField(state, lua_gettop(state), "defines");
	if (!lua_istable(state, -1))
		Fail(__LINE__, "The Lua table \"defines\" is missing: the start-up scripts must run \"common/defines.lua\" "
		               "before the defines are read");
	// The absolute index stays good while values are pushed above the table.
	const int table = lua_gettop(state);

	m_StartDate = ReadDate(state, table, "start_date");
	m_EndDate = ReadDate(state, table, "end_date");
	m_LandCombatCategory = ReadText(state, table, "land_combat");
	m_NavalCombatCategory = ReadText(state, table, "naval_combat");
	m_AirCombatCategory = ReadText(state, table, "air_combat");
	m_BombingCategory = ReadText(state, table, "bombing");
	m_BaseMilitiaType = ReadText(state, table, "base_militia");

	for (int group = 0; group < GROUP_COUNT; ++group)
	{
		const SGroupInfo& info = GROUPS[group];
		PushField(state, table, info.name);
		if (!lua_istable(state, -1))
			Fail(__LINE__, CString("The defines table has no sub-table \"") + info.name + "\"");
		const int subTable = lua_gettop(state);
		// Each key pushes one value and pops it again, so the sub-table stays in place until the
		// pop after this loop.
		for (int position = 0; position < info.size; ++position)
		{
			PushField(state, subTable, info.keys[position]);
			// Only a finite Lua number counts; a text that reads as a number does not.
			// Anything else is named to the modder and read as 0.
			const int type = lua_type(state, -1);
			const lua_Number number = type == LUA_TNUMBER ? lua_tonumber(state, -1) : 0;
			const bool isNumber = type == LUA_TNUMBER && std::isfinite(number);
			const lua_Number value = isNumber ? number : 0;
			if (!isNumber)
			{
				const CString shown = type == LUA_TNUMBER ? CString(std::isnan(number) ? "nan" : "inf")
				                                          : CString(lua_typename(state, type));
				LOG_STREAM(LOG_ERROR) << "Error: the defines entry \"" << info.name << "." << info.keys[position]
				                      << "\" is not a number (" << shown << "); 0 is used\n";
			}
			lua_pop(state, 1);
			// The map group holds whole numbers, so it is kept apart from the fixed-point
			// conversion and from the switch below.
			if (group == GROUP_MAP)
				m_Map[position] = isNumber ? TruncateToInt(value) : 0;
			else
			{
				// A double is rounded to single precision and converted in single steps.
				const CFixedPoint fixed = isNumber ? CFixedPoint(static_cast<double>(value)) : CFixedPoint();
				switch (group)
				{
				case GROUP_COUNTRY: m_Country[position] = fixed; break;
				case GROUP_ECONOMY: m_Economy[position] = fixed; break;
				case GROUP_MILITARY: m_Military[position] = fixed; break;
				case GROUP_DIPLOMACY: m_Diplomacy[position] = fixed; break;
				case GROUP_ALIGNMENT: m_Alignment[position] = fixed; break;
				case GROUP_WEATHER: m_Weather[position] = fixed; break;
				case GROUP_GOODS_COST: m_GoodsCost[position] = fixed; break;
				default: break;
				}
			}
		}
		lua_pop(state, 1);
	}
	// Does nothing until CheckMapValues has been given a province count of at least 2; after that,
	// each reading is checked against the remembered count.
	CheckMapValues(m_MapCheckCount);
}

void CDefines::CheckMapValues(int provinceCount)
{
	// Position 0 is no province, so a count below 2 means there is nothing to check against.
	if (provinceCount < 2)
		return;
	// The count is kept so that ReadFromLua and ReadToken can repeat the check on new values.
	m_MapCheckCount = provinceCount;
	for (int position = 0; position < MAP_COUNT; ++position)
	{
		const int id = m_Map[position];
		// 0 stands for no province and passes without a report. With a count of 100, ids 1 to 99
		// pass, while 100 and -1 are reported and set to 0.
		if (id == 0 || (id >= 1 && id < provinceCount))
			continue;
		LOG_STREAM(LOG_ERROR) << "Error: the defines entry \"" << GetGroupName(GROUP_MAP) << "."
		                      << GetKeyName(GROUP_MAP, position) << "\" names no province (" << id
		                      << "; the map has provinces 1 to " << provinceCount - 1
		                      << "): 0 is used, and the passage stays open\n";
		m_Map[position] = 0;
	}
}

void CDefines::ReadToken(CReader& reader, int key)
{
	switch (key)
	{
	case KW_start_date:
	case KW_end_date:
		// A date given as a block is passed over, and the date held before stays.
		if (reader.HasValue() && !reader.GetValue().Is(TOKEN_OPEN_BRACE))
			(key == KW_start_date ? m_StartDate : m_EndDate).Parse(reader.GetValue().GetString());
		else
			reader.SkipBlock();
		break;
	case KW_country: ReadFixedPointArray(reader, m_Country); break;
	case KW_economy: ReadFixedPointArray(reader, m_Economy); break;
	case KW_military: ReadFixedPointArray(reader, m_Military); break;
	case KW_diplomacy: ReadFixedPointArray(reader, m_Diplomacy); break;
	case KW_alignment: ReadFixedPointArray(reader, m_Alignment); break;
	case KW_weather: ReadFixedPointArray(reader, m_Weather); break;
	case KW_goods_cost: ReadFixedPointArray(reader, m_GoodsCost); break;
	case KW_map:
		ReadIntArray(reader, m_Map);
		// The array may bring new ids, so they are checked again at once.
		CheckMapValues(m_MapCheckCount);
		break;
	default:
		// Not a defines key: skipped without a message, a block value whole.
		reader.SkipBlock();
		break;
	}
}

// False does not have to mean that the old defines are still in use: a script that fails in one
// Lua state is remembered in the answer, yet the new defines are put in place if state 0 can be
// read.
bool CDefinesReloader::Reload()
{
	bool success = true;
	for (int index = 0; index < GetLuaStateCount(); ++index)
		if (CLuaState* state = GetLuaState(index))
			if (state->RunFile("common/defines.lua", CString()) != 0)
				success = false;

	// The new object is owned here until the end, so a failed reading frees it and leaves the
	// instance untouched.
	std::unique_ptr<CDefines> fresh(new CDefines());
	// The fresh ids are checked against the map the old ones were.
	if (const CDefines* old = CDefines::Instance())
		fresh->m_MapCheckCount = old->m_MapCheckCount;
	try
	{
		fresh->ReadFromLua();
	}
	catch (const CDefinesException& exception)
	{
		LOG_STREAM(LOG_ERROR) << "The defines were not reloaded: " << exception.GetDescription();
		return false;
	}
	// Reached only after a complete reading. The old object is deleted first, then release hands
	// the new one to the shared pointer, which DestroyInstance later frees.
	CDefines::DestroyInstance();
	CDefines::Instance() = fresh.release();
	return success;
}
