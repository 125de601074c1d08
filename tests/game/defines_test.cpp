/*
 * Checks how the game's constants get from the Lua table "defines", or from a token stream, into
 * the single CDefines object, and how a reload replaces that object. The tests share one Lua state
 * and one instance, so the fixture clears both around them. A script has to fill the table before
 * ReadFromLua copies it. Province ids among the map values can be checked only once the number of
 * provinces is known; from then on later reads and reloads check them too.
 */
#include "defs/defines.h"

#include "app/reloaddispatch.h"
#include "defstesthelpers.h"
#include "files/keywords.h"
#include "log/logsinks.h"
#include "lua/luainterface.h"

#include "../common/tempfolder.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace
{
lua_State* Lua()
{
	return GetLuaState(0)->GetState();
}

// A failed assertion here leaves just this helper, not the calling test, which then goes on with
// whatever table is there.
void RunLua(const std::string& text)
{
	ASSERT_EQ(GetLuaState(0)->RunString(text), 0) << text;
}

// A table with the seven texts and eight empty groups: the least that reads.
const char* const MINIMAL_DEFINES =
	"defines = { start_date = '1936.1.1.1', end_date = '1948.12.31.23', land_combat = 'land',"
	" naval_combat = 'naval', air_combat = 'air', bombing = 'bomb', base_militia = 'militia',"
	" country = {}, economy = {}, military = {}, diplomacy = {}, alignment = {}, map = {}, weather = {},"
	" goods_cost = {} }";

// The raw value CFixedPoint makes of a Lua number: rounded to single precision first.
int32_t ExpectedRaw(double value)
{
	// Uses the same conversion as the object read, so comparisons with it prove that the right key
	// was read. The rounding itself is pinned by literal numbers in a separate test.
	return CFixedPoint(value).GetRaw();
}

class Defines : public testing::Test
{
protected:
	// Also done before a test, so an instance left by some other test of the program cannot leak
	// in.
	void SetUp() override { CDefines::DestroyInstance(); }
	void TearDown() override
	{
		CDefines::DestroyInstance();
		// Assigning nil removes the global, so the next test cannot read this one's table by
		// accident.
		lua_pushnil(Lua());
		lua_setglobal(Lua(), "defines");
	}

	// Reads the current Lua table into a fresh object.
	static CDefines& ReadFresh()
	{
		// Ends the life of the earlier instance: a reference returned by a previous call must not
		// be used after this.
		CDefines::DestroyInstance();
		CDefines* defines = CDefines::GetInstance();
		defines->ReadFromLua();
		return *defines;
	}

	// Runs the script, then expects the read to throw a CDefinesException whose description
	// contains the fragment. No exception at all is a failure too.
	static void ExpectFailure(const std::string& script, const char* fragment)
	{
		RunLua(script);
		// Taken after the script has run, so the comparison at the end covers what the read itself
		// leaves on the stack, even when it stops halfway by an exception.
		const int top = lua_gettop(Lua());
		CDefines::DestroyInstance();
		try
		{
			CDefines::GetInstance()->ReadFromLua();
			ADD_FAILURE() << "no exception for: " << script;
		}
		catch (const CDefinesException& exception)
		{
			EXPECT_NE(exception.GetDescription().Find(fragment), -1) << exception.GetDescription();
		}
		EXPECT_EQ(lua_gettop(Lua()), top);  // the stack is left as it was
	}
};

// A working folder with a copy of the sample game's start-up script and defines.
class CDataCopy
{
public:
	CDataCopy()
	{
		for (const char* file :
		     {"common/defines.lua", "script/autoexec.lua", "script/ai_country.lua", "script/ai_foreign.lua",
		      "script/ai_military.lua"})
		{
			const std::filesystem::path copy = m_Folder.GetPath() / file;
			// The listed files lie in subfolders, which must exist before a file can be copied
			// into them.
			std::filesystem::create_directories(copy.parent_path());
			std::filesystem::copy_file(std::filesystem::path(ZORV_DATA) / file, copy);
		}
		// The scripts are run by relative paths such as "script/autoexec.lua", so the copy has to
		// become the working folder. The former one is remembered for the destructor.
		m_Previous = std::filesystem::current_path();
		std::filesystem::current_path(m_Folder.GetPath());
	}
	// The body runs before the members are destroyed, so the process has already left the
	// temporary folder when m_Folder goes away.
	~CDataCopy() { std::filesystem::current_path(m_Previous); }
	// A copied object would switch the working folder back a second time.
	CDataCopy(const CDataCopy&) = delete;
	CDataCopy& operator=(const CDataCopy&) = delete;

	std::string Read(const char* file) const { return m_Folder.ReadFile(file); }
	void Write(const char* file, const std::string& content) const { m_Folder.WriteFile(file, content); }

private:
	CTempFolder m_Folder{"zorv-defines"};
	std::filesystem::path m_Previous;
};

// Replaces the first occurrence of a text; the test fails when it is absent.
std::string Replaced(std::string text, const std::string& what, const std::string& with)
{
	const size_t at = text.find(what);
	EXPECT_NE(at, std::string::npos) << what;
	// The check is needed although the expectation has already failed, since expectations do not
	// stop the test and replacing at npos would throw.
	if (at != std::string::npos)
		text.replace(at, what.size(), with);
	return text;
}

// Registers a reloader under the name that ReloadFile is called with, for as long as the object
// lives. It is unregistered before the member is destroyed, so the registry keeps no pointer to a
// dead reloader.
class CRegisteredReloader
{
public:
	CRegisteredReloader() { RegisterReloadable("defines", &m_Reloader); }
	~CRegisteredReloader() { UnregisterReloadable("defines", &m_Reloader); }
	CRegisteredReloader(const CRegisteredReloader&) = delete;
	CRegisteredReloader& operator=(const CRegisteredReloader&) = delete;

private:
	CDefinesReloader m_Reloader;
};
}  // namespace

TEST_F(Defines, StartsEmpty)
{
	const CDefines& defines = *CDefines::GetInstance();
	EXPECT_EQ(defines.GetStartDate().ToString(), CKyvDate().ToString());
	EXPECT_TRUE(defines.GetBaseMilitiaType().IsEmpty());
	// Walks the groups by their reported sizes, so a key added later is covered without changing
	// the test.
	for (int group = 0; group < CDefines::GROUP_COUNT; ++group)
		for (int position = 0; position < CDefines::GetGroupSize(CDefines::EGroup(group)); ++position)
			EXPECT_EQ(defines.GetRawValue(CDefines::EGroup(group), position), 0);
	EXPECT_EQ(CDefines::GetInstance(), &defines);
}

TEST_F(Defines, TheSampleGameDefinesEveryKey)
{
	CDataCopy data;
	// Running the start-up script is what fills the "defines" table; the read below would throw
	// without it.
	ASSERT_EQ(GetLuaState(0)->RunFile("script/autoexec.lua", CString()), 0);
	const CDefines& defines = ReadFresh();

	EXPECT_EQ(defines.GetStartDate().ToString(), CString("1936.1.1.0"));
	EXPECT_FALSE(defines.GetLandCombatCategory().IsEmpty());
	EXPECT_FALSE(defines.GetBaseMilitiaType().IsEmpty());

	// Every key of every group is a number in the file, and the value read is the
	// file's value.
	lua_State* L = Lua();
	lua_getglobal(L, "defines");
	int keys = 0;
	// The defines table stays at the bottom, with the current group above it and one value on top.
	// Each level pops what it pushed, so index -1 means the group again when the next key is
	// fetched.
	for (int g = 0; g < CDefines::GROUP_COUNT; ++g)
	{
		const CDefines::EGroup group = CDefines::EGroup(g);
		lua_getfield(L, -1, CDefines::GetGroupName(group));
		ASSERT_TRUE(lua_istable(L, -1)) << CDefines::GetGroupName(group);
		for (int position = 0; position < CDefines::GetGroupSize(group); ++position, ++keys)
		{
			lua_getfield(L, -1, CDefines::GetKeyName(group, position));
			// The type is checked before the conversion, because lua_tonumber would also accept a
			// text that looks like a number.
			ASSERT_EQ(lua_type(L, -1), LUA_TNUMBER) << CDefines::GetKeyName(group, position);
			const double value = lua_tonumber(L, -1);
			lua_pop(L, 1);
			// Map values are province ids and lose any fraction; values of the other groups are
			// fixed-point numbers in thousandths.
			const int32_t expected = group == CDefines::GROUP_MAP ? static_cast<int32_t>(value) : ExpectedRaw(value);
			EXPECT_EQ(defines.GetRawValue(group, position), expected) << CDefines::GetKeyName(group, position);
		}
		lua_pop(L, 1);
	}
	lua_pop(L, 1);
	// The total over all groups. It has to be changed along with the key lists, and catches a key
	// lost or added unnoticed.
	EXPECT_EQ(keys, 321);

	// Ties a name to its position in the middle of a long list, so a shift between the names and
	// the enumeration shows up.
	EXPECT_STREQ(CDefines::GetKeyName(CDefines::GROUP_MILITARY, 56), "LAND_DOCTRINE_INCREASE");
	EXPECT_EQ(defines.GetMilitaryValue(CDefines::LAND_DOCTRINE_INCREASE), CFixedPoint::FromRaw(15));  // 0.015
}

TEST_F(Defines, NumbersConvertInSinglePrecision)
{
	RunLua(MINIMAL_DEFINES);
	// The values sit on the edges of the conversion: halves of a thousandth on both sides of zero,
	// a number too fine for single precision, one too large for the result, and one that is not a
	// number.
	RunLua("defines.economy.MAX_PROVINCE_SELL_PRICE = 0.1 defines.economy.LEADERSHIP_TO_DIPLOMACY = -0.5"
	       " defines.economy.IC_TO_MONEY = 0.0005 defines.economy.IC_TO_CONSUMER_GOODS = -0.0005"
	       " defines.economy.IC_TO_SUPPLIES = 1.0005 defines.economy.CONVOY_BUILD_COST = 100000.123"
	       " defines.economy.CONVOY_BUILD_TIME = 1e12 defines.economy.ESCORT_BUILD_COST = 0/0"
	       " defines.map.SUEZ = 12.9 defines.map.SUEZ_BLOCKER = -3.7 defines.map.PANAMA = 1e12"
	       " defines.map.PANAMA_BLOCKER = -1e12");
	const CDefines& defines = ReadFresh();
	const struct
	{
		CDefines::EEconomy key;
		// Raw thousandths. A half rounds upwards, so 0.0005 gives 1 but -0.0005 gives 0. In single
		// precision 100000.123 becomes 100000.125, and its product with 1000 is rounded once more,
		// to 100000128. Too large a value stops at INT32_MAX, and 0/0 gives 0.
		int32_t raw;
	} cases[] = {{CDefines::MAX_PROVINCE_SELL_PRICE, 100}, {CDefines::LEADERSHIP_TO_DIPLOMACY, -500},
	             {CDefines::IC_TO_MONEY, 1},               {CDefines::IC_TO_CONSUMER_GOODS, 0},
	             {CDefines::IC_TO_SUPPLIES, 1000},         {CDefines::CONVOY_BUILD_COST, 100000128},
	             {CDefines::CONVOY_BUILD_TIME, INT32_MAX},  {CDefines::ESCORT_BUILD_COST, 0}};
	for (const auto& entry : cases)
		EXPECT_EQ(defines.GetEconomyValue(entry.key).GetRaw(), entry.raw) << entry.key;
	// Map values are cut towards zero, 12.9 to 12 and -3.7 to -3, and those out of range stop at
	// the nearest end of the int range.
	EXPECT_EQ(defines.GetMapValue(CDefines::SUEZ), 12);
	EXPECT_EQ(defines.GetMapValue(CDefines::SUEZ_BLOCKER), -3);
	EXPECT_EQ(defines.GetMapValue(CDefines::PANAMA), INT32_MAX);
	EXPECT_EQ(defines.GetMapValue(CDefines::PANAMA_BLOCKER), INT32_MIN);
	EXPECT_EQ(defines.GetStartDate().ToString(), CString("1936.1.1.1"));
	EXPECT_EQ(defines.GetEndDate().ToString(), CString("1948.12.31.23"));
	EXPECT_EQ(defines.GetBombingCategory(), CString("bomb"));
}

TEST_F(Defines, MissingOrNonNumberValuesReadAsZeroAndEveryValueIsAssigned)
{
	RunLua(MINIMAL_DEFINES);
	// The text '5' would count as a number by Lua's own rules, yet is expected to read as zero, as
	// is true. The unlisted weather key is simply not looked up.
	RunLua("defines.military.LAND_DOCTRINE_INCREASE = '5' defines.military.MAX_MANPOWER = true"
	       " defines.military.HISTORICAL_MODEL_MAX = 4 defines.map.BALTIC = '7' defines.weather.UNLISTED = 9");
	CDefines& defines = *CDefines::GetInstance();
	// Values from an earlier read are overwritten, not kept.
	DefsTest::ReadFields(defines, "military = { 9 9 9 9 } map = { 9 9 9 9 9 }");
	// Makes sure that the earlier read really left a 9 here; the zero expected below would
	// otherwise prove nothing.
	ASSERT_EQ(defines.GetMilitaryValue(CDefines::MAX_MANPOWER), CFixedPoint(9));
	defines.ReadFromLua();
	EXPECT_EQ(defines.GetMilitaryValue(CDefines::LAND_DOCTRINE_INCREASE), CFixedPoint());
	EXPECT_EQ(defines.GetMilitaryValue(CDefines::MAX_MANPOWER), CFixedPoint());
	EXPECT_EQ(defines.GetMilitaryValue(CDefines::BASE_CHANCE_TO_AVOID_HIT), CFixedPoint());
	EXPECT_EQ(defines.GetMilitaryValue(CDefines::HISTORICAL_MODEL_MAX), CFixedPoint(4));
	EXPECT_EQ(defines.GetMapValue(CDefines::BALTIC), 0);
	EXPECT_EQ(defines.GetMapValue(CDefines::SUEZ), 0);
}

TEST_F(Defines, AnIncompleteTableStopsWithAClearMessage)
{
	// A table that is absent and a global of another type give the same message.
	ExpectFailure("defines = nil", "\"defines\" is missing");
	ExpectFailure("defines = 5", "\"defines\" is missing");
	ExpectFailure(std::string(MINIMAL_DEFINES) + " defines.weather = nil", "no sub-table \"weather\"");
	ExpectFailure(std::string(MINIMAL_DEFINES) + " defines.goods_cost = 'x'", "no sub-table \"goods_cost\"");
	ExpectFailure(std::string(MINIMAL_DEFINES) + " defines.start_date = 1936", "\"start_date\" is missing or not a text");
	ExpectFailure(std::string(MINIMAL_DEFINES) + " defines.base_militia = nil", "\"base_militia\"");
	// A script whose globals raise errors on unknown names cannot break the reading.
	ExpectFailure("defines = nil setmetatable(_G, { __index = function(t, k) error('strict: ' .. k) end })",
	              "\"defines\" is missing");
	// The metatable belongs to the shared Lua state and the fixture does not remove it. Left in
	// place, it would raise an error at the next read of an unknown global.
	RunLua("setmetatable(_G, nil)");
}

TEST_F(Defines, AStartOrEndDateThatIsNoDateStopsWithTheDefinesName)
{
	// Covers an empty text, negative parts, a huge year, month 13, 30 February, hour 24, too few
	// and too many parts, a trailing letter and the year 0.
	for (const char* date : {"", "-1.-1.-1.-1", "99999999999.1.1.0", "1936.13.1", "1936.2.30", "1936.1.1.24",
	                         "1936.1", "1936.1.1.0.0", "1936.1.1x", "0.1.1"})
	{
		SCOPED_TRACE(date);
		// The script starts from the minimal table again, so the bad start date is gone when the
		// end date is tried below.
		ExpectFailure(std::string(MINIMAL_DEFINES) + " defines.start_date = '" + date + "'",
		              (std::string("\"start_date\" is not a valid date: \"") + date + "\"").c_str());
		ExpectFailure(std::string(MINIMAL_DEFINES) + " defines.end_date = '" + date + "'",
		              (std::string("\"end_date\" is not a valid date: \"") + date + "\"").c_str());
	}
	// The hour may be left out, and 0 and 23 are accepted as its limits.
	for (const char* date : {"1936.1.1", "1936.1.1.0", "1944.6.6.23", "1936.12.31"})
	{
		RunLua(std::string(MINIMAL_DEFINES) + " defines.start_date = '" + date + "'");
		EXPECT_EQ(ReadFresh().GetStartDate(), CKyvDate(date)) << date;
	}
}

TEST_F(Defines, AValueThatIsNoNumberIsNamed)
{
	RunLua(std::string(MINIMAL_DEFINES) + " defines.military.MAX_MANPOWER = 'text' defines.map.BALTIC = 0/0"
	                                      " defines.weather.PRESSUREMIN = 1/0 defines.country.CORE_LOSE = 1");
	// The capture has to exist before the read, which is when the messages are written.
	CLogCapture log;
	CDefines& defines = ReadFresh();
	const CString errors = log.GetAllText(LOG_ERROR);
	for (const char* line : {"Error: the defines entry \"military.MAX_MANPOWER\" is not a number (string); 0 is used",
	                         "Error: the defines entry \"map.BALTIC\" is not a number (nan); 0 is used",
	                         "Error: the defines entry \"weather.PRESSUREMIN\" is not a number (inf); 0 is used",
	                         // Missing from the table altogether.
	                         "Error: the defines entry \"map.SUEZ\" is not a number (nil); 0 is used"})
		EXPECT_GE(errors.Find(line), 0) << line << "\n" << errors.GetCharPtr();
	EXPECT_EQ(defines.GetMapValue(CDefines::BALTIC), 0);
	EXPECT_EQ(defines.GetWeatherValue(CDefines::PRESSUREMIN), CFixedPoint());
}

TEST_F(Defines, ReloadReadsTheEditedFileIntoAFreshObject)
{
	CDataCopy data;
	CRegisteredReloader reloader;
	ASSERT_EQ(GetLuaState(0)->RunFile("script/autoexec.lua", CString()), 0);
	CDefines::GetInstance()->ReadFromLua();
	ASSERT_EQ(CDefines::GetInstance()->GetMilitaryValue(CDefines::LAND_DOCTRINE_INCREASE), CFixedPoint::FromRaw(15));
	// Makes sure that the value to be written is not there already, so finding 7 later can come
	// only from the reload.
	ASSERT_NE(CDefines::GetInstance()->GetEconomyValue(CDefines::IC_TO_SUPPLIES), CFixedPoint(7));

	// One key is removed and another changed. The removed one must come back as zero and not as
	// its former 0.015, which shows that nothing is carried over from the old object.
	std::string edited = Replaced(data.Read("common/defines.lua"), "\t\tLAND_DOCTRINE_INCREASE = 0.015,\n", "");
	edited = Replaced(edited, "IC_TO_SUPPLIES = 2,", "IC_TO_SUPPLIES = 7,");
	data.Write("common/defines.lua", edited);

	EXPECT_TRUE(ReloadFile("defines"));
	// The instance is fetched again after the reload, because a reference taken earlier would
	// belong to the object that was replaced.
	EXPECT_EQ(CDefines::GetInstance()->GetMilitaryValue(CDefines::LAND_DOCTRINE_INCREASE), CFixedPoint());
	EXPECT_EQ(CDefines::GetInstance()->GetEconomyValue(CDefines::IC_TO_SUPPLIES), CFixedPoint(7));
	EXPECT_EQ(CDefines::GetInstance()->GetStartDate().ToString(), CString("1936.1.1.0"));
}

TEST_F(Defines, AFailedReloadKeepsTheOldValues)
{
	CDataCopy data;
	CRegisteredReloader reloader;
	ASSERT_EQ(GetLuaState(0)->RunFile("script/autoexec.lua", CString()), 0);
	CDefines::GetInstance()->ReadFromLua();

	CLogCapture log;
	// This runs as Lua but lacks the other texts and the groups, so the read fails after the
	// script has succeeded. The start date must stay at 1936 too, which shows that no part of the
	// failed read is kept.
	data.Write("common/defines.lua", "defines = { start_date = '1940.1.1' }");
	EXPECT_FALSE(ReloadFile("defines"));
	EXPECT_EQ(CDefines::GetInstance()->GetMilitaryValue(CDefines::LAND_DOCTRINE_INCREASE), CFixedPoint::FromRaw(15));
	EXPECT_EQ(CDefines::GetInstance()->GetStartDate().ToString(), CString("1936.1.1.0"));
	EXPECT_TRUE(log.Contains("The defines were not reloaded"));

	// A script that does not run reports failure too.
	data.Write("common/defines.lua", "defines = {");
	// The table is never closed, so the script does not even compile and fails before any value is
	// read.
	EXPECT_FALSE(ReloadFile("defines"));
	EXPECT_TRUE(log.Contains("LUA Error"));
}

TEST_F(Defines, TokenForm)
{
	CDefines& defines = *CDefines::GetInstance();
	// Fills the first five entries, so that a later, shorter list shows which of them it leaves
	// alone.
	DefsTest::ReadFields(defines, "economy = { 20 20 20 20 20 }");
	CLogCapture log;
	// The third token is no number and gives zero, while the fourth entry lies past the end of the
	// list and keeps its 20. The block inside "unknown" must be skipped whole, or its inner
	// "economy" would put 9 in the first entry.
	DefsTest::ReadFields(defines, "start_date = \"1936.1.1.1\" economy = { 1 2.5 x }"
	                              " unknown = { economy = { 9 } } end_date = 1950.6.1");
	EXPECT_EQ(defines.GetEconomyValue(CDefines::MAX_PROVINCE_SELL_PRICE).GetRaw(), 1000);
	EXPECT_EQ(defines.GetEconomyValue(CDefines::LEADERSHIP_TO_DIPLOMACY).GetRaw(), 2500);
	EXPECT_EQ(defines.GetEconomyValue(CDefines::IC_TO_MONEY).GetRaw(), 0);
	EXPECT_EQ(defines.GetEconomyValue(CDefines::IC_TO_CONSUMER_GOODS), CFixedPoint(20));  // not reached: unchanged
	EXPECT_EQ(defines.GetStartDate().ToString(), CString("1936.1.1.1"));
	EXPECT_EQ(defines.GetEndDate().ToString(), CString("1950.6.1.0"));  // read after the unknown block
	EXPECT_EQ(log.GetAllText(), CString());                              // no message for the unknown key

	// A list longer than its group is cut; map values are integers.
	std::string longList = "goods_cost = {";
	// Nine values are more than the group holds. The seventh still lands in its own place, and the
	// surplus must not spill over into other values.
	for (int i = 1; i <= 9; ++i)
		longList += " " + std::to_string(i);
	DefsTest::ReadFields(defines, longList + " } map = { 12 0x10 -3 bad 5 }");
	EXPECT_EQ(defines.GetGoodsCostValue(CDefines::RARE_MATERIALS), CFixedPoint(7));
	// The malformed token still takes up the fourth position, so the 5 goes to BALTIC, the fifth.
	// The hexadecimal 0x10 is read as 16.
	EXPECT_EQ(defines.GetMapValue(CDefines::SUEZ), 12);
	EXPECT_EQ(defines.GetMapValue(CDefines::SUEZ_BLOCKER), 16);
	EXPECT_EQ(defines.GetMapValue(CDefines::PANAMA), -3);
	EXPECT_EQ(defines.GetMapValue(CDefines::BALTIC), 5);
	EXPECT_TRUE(log.Contains("Malformed token: bad"));

	// A group whose value is no list reads nothing; the statements after it stay statements.
	DefsTest::ReadFields(defines, "weather = 5 country = { 3 } alignment = { 1 { 2 } 4 }");
	EXPECT_EQ(defines.GetWeatherValue(CDefines::PRESSUREMIN), CFixedPoint());
	EXPECT_EQ(defines.GetCountryValue(CDefines::CORE_LOSE), CFixedPoint(3));
	EXPECT_EQ(defines.GetAlignmentValue(CDefines::ALIGNMENT_INTERVAL), CFixedPoint(1));
	EXPECT_EQ(defines.GetAlignmentValue(CDefines::RELATION_WEIGHT), CFixedPoint(4));  // the nested block is dropped

	// A binary stream carries fixed-point values as raw thousandths.
	const std::string binary = Written(true, [](CWriter& writer) {
		writer.WriteKey(KW_economy);
		writer.BeginBlock();
		CToken token;
		// Integers in a binary stream are already scaled: 1500 stands for 1.5 and must not be
		// multiplied by 1000 again.
		for (int raw : {1500, -2})
		{
			token.SetInt(raw);
			writer.PutToken(token);
		}
		writer.EndBlock();
	});
	DefsTest::ReadFields(defines, binary, true);
	EXPECT_EQ(defines.GetEconomyValue(CDefines::MAX_PROVINCE_SELL_PRICE).GetRaw(), 1500);
	EXPECT_EQ(defines.GetEconomyValue(CDefines::LEADERSHIP_TO_DIPLOMACY).GetRaw(), -2);

	// Writing a CDefines writes an empty block.
	EXPECT_EQ(DefsTest::WrittenFields(defines), "");
}

// The map ids checked against a map of 53 provinces (count 54: ids 1 to 53).
TEST_F(Defines, MapIdsThatNameNoProvinceAreNamedAndLeaveTheirPassageOpen)
{
	struct SCase
	{
		const char* key;
		CDefines::EMap position;
		const char* value;
		// The value after the check against the map, not the one first read.
		int expected;
		bool reported;
	};
	// The cases lie on both sides of the valid range 1 to 53. Zero is accepted silently, while
	// other ids outside the range become zero and are reported.
	const SCase cases[] = {
		{"SUEZ", CDefines::SUEZ, "48", 48, false},
		{"SUEZ_BLOCKER", CDefines::SUEZ_BLOCKER, "53", 53, false},               // the last province
		{"PANAMA", CDefines::PANAMA, "54", 0, true},                             // one past the last
		{"PANAMA_BLOCKER", CDefines::PANAMA_BLOCKER, "1", 1, false},             // the first
		{"BALTIC", CDefines::BALTIC, "0", 0, false},                             // no passage: quiet
		{"BALTIC_BLOCKER", CDefines::BALTIC_BLOCKER, "-3", 0, true},
		{"BLACKSEA", CDefines::BLACKSEA, "9007", 0, true},
		{"BLACKSEA_BLOCKER", CDefines::BLACKSEA_BLOCKER, "1e12", 0, true},       // read as the largest int
		{"GIBRALTAR", CDefines::GIBRALTAR, "47", 47, false},
		{"GIBRALTAR_BLOCKER", CDefines::GIBRALTAR_BLOCKER, "-1e12", 0, true},
	};
	std::string script = MINIMAL_DEFINES;
	for (const SCase& entry : cases)
		script += std::string(" defines.map.") + entry.key + " = " + entry.value;
	RunLua(script);
	CDefines& defines = ReadFresh();
	// A count of zero means that no map is known yet, so the read leaves even impossible ids as
	// they are.
	EXPECT_EQ(defines.GetMapCheckCount(), 0);
	EXPECT_EQ(defines.GetMapValue(CDefines::BLACKSEA), 9007);  // unchecked until the map is known

	CLogCapture log;
	// The count is one more than the last id, because ids start at 1.
	defines.CheckMapValues(54);
	EXPECT_EQ(defines.GetMapCheckCount(), 54);
	const CString errors = log.GetAllText(LOG_ERROR);
	int reported = 0;
	for (const SCase& entry : cases)
	{
		EXPECT_EQ(defines.GetMapValue(entry.position), entry.expected) << entry.key;
		// The closing quote after the key keeps "SUEZ" from matching the message about
		// "SUEZ_BLOCKER".
		const std::string prefix = std::string("Error: the defines entry \"map.") + entry.key + "\" names no province (";
		EXPECT_EQ(errors.Find(prefix.c_str()) >= 0, entry.reported) << entry.key << "\n" << errors.GetCharPtr();
		reported += entry.reported ? 1 : 0;
	}
	EXPECT_GE(errors.Find("Error: the defines entry \"map.BLACKSEA\" names no province (9007; the map has provinces 1 "
	                      "to 53): 0 is used, and the passage stays open"),
	          0)
		<< errors.GetCharPtr();
	int errorRecords = 0;
	// Counting the records catches surplus errors, such as one reported twice, which the search by
	// key would not notice.
	for (const SLogRecord& record : log.GetRecords())
		errorRecords += record.category == LOG_ERROR ? 1 : 0;
	EXPECT_EQ(errorRecords, reported);

	// Once the map is known, the ids of a later read are checked as they arrive: the token
	// form (a save) and the Lua table again.
	DefsTest::ReadFields(defines, "map = { 12 70000 -1 53 }");
	EXPECT_EQ(defines.GetMapValue(CDefines::SUEZ), 12);
	EXPECT_EQ(defines.GetMapValue(CDefines::SUEZ_BLOCKER), 0);
	EXPECT_EQ(defines.GetMapValue(CDefines::PANAMA), 0);
	EXPECT_EQ(defines.GetMapValue(CDefines::PANAMA_BLOCKER), 53);
	// The Lua table still holds 9007 for BLACKSEA, so the zero below shows that this read is
	// checked as well.
	defines.ReadFromLua();
	EXPECT_EQ(defines.GetMapValue(CDefines::BLACKSEA), 0);
	EXPECT_EQ(defines.GetMapValue(CDefines::SUEZ), 48);

	// A map without provinces checks nothing and keeps the count.
	defines.CheckMapValues(1);
	EXPECT_EQ(defines.GetMapCheckCount(), 54);
}

TEST_F(Defines, AReloadChecksTheFreshMapIdsAgainstTheMap)
{
	CDataCopy data;
	CRegisteredReloader reloader;
	ASSERT_EQ(GetLuaState(0)->RunFile("script/autoexec.lua", CString()), 0);
	CDefines::GetInstance()->ReadFromLua();
	// The count is stored in the instance that the reload replaces, so it has to be handed on to
	// the fresh one.
	CDefines::GetInstance()->CheckMapValues(54);
	// The new id 480 lies beyond 53, the last province, and must come back as zero with a message.
	data.Write("common/defines.lua", Replaced(data.Read("common/defines.lua"), "SUEZ = 48,", "SUEZ = 480,"));

	CLogCapture log;
	EXPECT_TRUE(ReloadFile("defines"));
	EXPECT_EQ(CDefines::GetInstance()->GetMapCheckCount(), 54);
	EXPECT_EQ(CDefines::GetInstance()->GetMapValue(CDefines::SUEZ), 0);
	EXPECT_TRUE(log.Contains("Error: the defines entry \"map.SUEZ\" names no province (480;"));
}

// The sample's passages name sea provinces of the sample map (ids 40 to 53) and their
// blockers land provinces (1 to 39), so a check against the map names nothing.
TEST_F(Defines, SamplePassagesNameProvincesOfTheSampleMap)
{
	CDataCopy data;
	ASSERT_EQ(GetLuaState(0)->RunFile("script/autoexec.lua", CString()), 0);
	CDefines& defines = ReadFresh();
	CLogCapture log;
	defines.CheckMapValues(54);
	EXPECT_EQ(log.GetAllText(LOG_ERROR), CString());
	// Passages and their blockers alternate in the list, so the loop goes in steps of two and
	// finds the blocker one position after its passage.
	for (int position = 0; position < CDefines::MAP_COUNT; position += 2)
	{
		const int passage = defines.GetMapValue(static_cast<CDefines::EMap>(position));
		const int blocker = defines.GetMapValue(static_cast<CDefines::EMap>(position + 1));
		EXPECT_GE(passage, 40) << CDefines::GetKeyName(CDefines::GROUP_MAP, position);
		EXPECT_LE(passage, 53) << CDefines::GetKeyName(CDefines::GROUP_MAP, position);
		EXPECT_GE(blocker, 1) << CDefines::GetKeyName(CDefines::GROUP_MAP, position + 1);
		EXPECT_LE(blocker, 39) << CDefines::GetKeyName(CDefines::GROUP_MAP, position + 1);
	}
}
