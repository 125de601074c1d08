// What the scripts read of countries, their relations, rules, modifiers, government, laws,
// party values, flags and variables: each class with the objects of a loaded sample
// environment handed to a fresh Lua state as references, and the answers read back.

#include "../country/countrytesthelpers.h"

#include "ai/luabinding.h"
#include "defs/directorysettings.h"
#include "defs/flags.h"
#include "defs/modifier.h"
#include "defs/modifierdefinition.h"
#include "defs/rule.h"
#include "politics/government.h"
#include "politics/ideology.h"
#include "politics/laws.h"

#include <lua.hpp>
#include <luabind/luabind.hpp>

#include <gtest/gtest.h>

#include <string>

using namespace CountryTest;

namespace
{
// A Lua state with the whole interface; Run answers the chunk's error text, empty when it
// ran through.
class CScriptState
{
public:
	CScriptState() : m_L(luaL_newstate())
	{
		// The chunks below call tostring, so the standard libraries have to be opened next to the
		// script interface.
		luaL_openlibs(m_L);
		RegisterScriptInterface(m_L);
	}
	// Closing frees Lua's side only. The objects handed in through Set are raw pointers that stay
	// the test's own, and since each test declares its state first, they are destroyed before the
	// state closes.
	~CScriptState() { lua_close(m_L); }
	// A copy would hold the same lua_State, and both destructors would close it.
	CScriptState(const CScriptState&) = delete;
	CScriptState& operator=(const CScriptState&) = delete;

	// T, as deduced from the argument, decides which class the script sees, so a caller can cast
	// to a base class. The state takes no ownership: the object has to live as long as chunks use
	// the global.
	template <class T>
	void Set(const char* name, T* object)
	{
		luabind::globals(m_L)[name] = object;
	}
	// Globals assigned by a chunk stay in the state, which is how the readers below get at the
	// results. A chunk that fails midway keeps what it assigned before the error, so the tests
	// assert an empty answer before they read anything.
	std::string Run(const std::string& chunk)
	{
		if (luaL_dostring(m_L, chunk.c_str()) == 0)
			return std::string();
		// An error value need not be a string, in which case lua_tostring gives null and the
		// placeholder stands in. The text is copied before the pop, because Lua guarantees the
		// pointer only while the value is on the stack.
		std::string message = lua_tostring(m_L, -1) != nullptr ? lua_tostring(m_L, -1) : "(no message)";
		lua_pop(m_L, 1);
		// Empty means success to the callers, so an error with an empty text has to answer
		// something else.
		return message.empty() ? "(empty message)" : message;
	}
	bool Bool(const char* name) { return luabind::object_cast<bool>(luabind::globals(m_L)[name]); }
	double Number(const char* name) { return luabind::object_cast<double>(luabind::globals(m_L)[name]); }
	std::string String(const char* name) { return luabind::object_cast<std::string>(luabind::globals(m_L)[name]); }
	CFixedPoint Fixed(const char* name) { return luabind::object_cast<CFixedPoint>(luabind::globals(m_L)[name]); }

private:
	lua_State* m_L;
};
}  // namespace

TEST_F(CountryFixture, DefinitionsLuaRulesAndModifiersAnswerByTypeNumber)
{
	CScriptState lua;
	CRule rule;
	rule.SetValue(CRule::RULE_LIMITED_WAR, true);
	CModifier modifier;
	modifier.AddValue(CFixedPoint(3), CModifierDefinition::Get(MODIFIER_COUNTER_ESPIONAGE));
	// Type numbers start at 0, so the count less one is the highest. It is taken from the loaded
	// definitions because scripts reach types without a named constant by number alone.
	const int lastType = CModifierDefinition::GetCount() - 1;
	ASSERT_GT(lastType, 81) << "the game knows types beyond the named ones";
	modifier.AddValue(CFixedPoint(7), CModifierDefinition::Get(lastType));
	lua.Set("rule", &rule);
	lua.Set("modifier", &modifier);
	// The sum packs two constants into one number: 0 for the first and 2 for the second give 0 +
	// 10 * 2 = 20.
	ASSERT_EQ(lua.Run("limited = rule:GetValue(CRule._RULE_LIMITED_WAR_) "
	                  "gifts = rule:GetValue(CRule._RULE_FREE_RESOURCE_GIFTS_) "
	                  "constants = CRule._RULE_NONE_ + 10 * CRule._RULE_ALLIANCE_GUARANTEE_ "
	                  "counter = modifier:GetValue(CModifier._MODIFIER_COUNTER_ESPIONAGE_) "
	                  "counterType = CModifier._MODIFIER_COUNTER_ESPIONAGE_ "
	                  "lastNamed = CModifier._MODIFIER_OFFICER_RECRUITMENT_ "
	                  "beyond = modifier:GetValue(" + std::to_string(lastType) + ")"),
	          "");
	EXPECT_TRUE(lua.Bool("limited"));
	// A rule that was not set reads as false and raises no error.
	EXPECT_FALSE(lua.Bool("gifts"));
	EXPECT_EQ(lua.Number("constants"), 20.0);
	EXPECT_EQ(lua.Fixed("counter"), CFixedPoint(3));
	EXPECT_EQ(lua.Number("counterType"), 55.0);
	EXPECT_EQ(lua.Number("lastNamed"), 81.0);
	EXPECT_EQ(lua.Fixed("beyond"), CFixedPoint(7));
	// Type numbers outside the tables, and arguments of the wrong kind, are script errors.
	for (const char* bad : {"rule:GetValue(4)", "rule:GetValue(-1)", "rule:GetValue(true)",
	                        "modifier:GetValue(100000)", "modifier:GetValue(-1)", "modifier:GetValue('x')",
	                        "CRule.GetValue(nil, 1)"})
		EXPECT_NE(lua.Run(bad), "") << bad;
	// Number 1 is the limited war rule set at the start, so a true answer shows that the failed
	// calls left both the state and the rule intact.
	EXPECT_EQ(lua.Run("again = rule:GetValue(1)"), "") << "the state stays usable";
	EXPECT_TRUE(lua.Bool("again"));
}

TEST_F(CountryFixture, DefinitionsLuaFlagsVariablesAndIdeologyData)
{
	CScriptState lua;
	CFlags flags;
	flags.SetFlag(CString("war_started"));
	CVariables variables;
	variables.SetVariable(CString("morale"), CFixedPoint(4));
	// The values below go to indices 0 to 2, which takes at least three ideologies.
	ASSERT_GE(CIdeologyDataBase::GetInstance().GetCount(), 3);
	CIdeologyData data;
	// The three values differ so that the sum tells which entry is missing: without index 0 it is
	// 200 + 300 = 500 raw, without index 1 it would be 400, and with all three 600.
	data.SetValue(0, CFixedPoint::FromRaw(100), CIdeologyData::COLUMN_HISTORY);
	data.SetValue(1, CFixedPoint::FromRaw(200), CIdeologyData::COLUMN_HISTORY);
	data.SetValue(2, CFixedPoint::FromRaw(300), CIdeologyData::COLUMN_HISTORY);
	lua.Set("flags", &flags);
	lua.Set("variables", &variables);
	lua.Set("data", &data);
	ASSERT_EQ(lua.Run("set = flags:IsFlagSet('war_started') never = flags:IsFlagSet('peace') "
	                  "morale = variables:GetVariable(CString('morale')) "
	                  "unknown = variables:GetVariable(CString('supply_worry')) "
	                  "sum = data:CalculateTotalSum()"),
	          "");
	EXPECT_TRUE(lua.Bool("set"));
	EXPECT_FALSE(lua.Bool("never"));
	EXPECT_EQ(lua.Fixed("morale"), CFixedPoint(4));
	EXPECT_EQ(lua.Fixed("unknown"), CFixedPoint());
	EXPECT_EQ(lua.Fixed("sum"), CFixedPoint::FromRaw(500)) << "the entry at index 0 is left out";
	// A variable read that the set did not hold stays in it at 0.
	EXPECT_EQ(variables.GetVariable(CString("supply_worry")), CFixedPoint());
	EXPECT_NE(lua.Run("variables:GetVariable('plain string')"), "") << "a plain string is no CString";
}

TEST_F(CountryFixture, DefinitionsLuaGovernmentsAndLawsKnowTheirNullObjects)
{
	CScriptState lua;
	CGovernment first(CString("test_republic"), 1);
	// A separate object with equal contents, so the comparison in the script cannot come out true
	// by address.
	CGovernment same(CString("test_republic"), 1);
	CGovernment other(CString("test_monarchy"), 2);
	lua.Set("first", &first);
	lua.Set("same", &same);
	lua.Set("other", &other);
	// The casts make Set deduce the base classes, so the script handles the null objects through
	// the same interface as ordinary ones.
	lua.Set("none", static_cast<CGovernment*>(&CNullGovernment::GetInstance()));
	lua.Set("nolaw", static_cast<CLaw*>(&CNullLaw::GetInstance()));
	ASSERT_EQ(lua.Run("equal = first == same different = first == other "
	                  "valid = first:IsValid() nullValid = none:IsValid() "
	                  "lawValid = nolaw:IsValid() groupValid = nolaw:GetGroup():IsValid() "
	                  "lawIndex = nolaw:GetIndex() lawKey = tostring(nolaw:GetKey())"),
	          "");
	EXPECT_TRUE(lua.Bool("equal")) << "the same name's keyword id";
	EXPECT_FALSE(lua.Bool("different"));
	EXPECT_TRUE(lua.Bool("valid"));
	EXPECT_FALSE(lua.Bool("nullValid"));
	EXPECT_FALSE(lua.Bool("lawValid"));
	// The null law itself is invalid while its group answers valid, so a script cannot recognise
	// the null law by its group.
	EXPECT_TRUE(lua.Bool("groupValid"));
	EXPECT_EQ(lua.Number("lawIndex"), 0.0);
	EXPECT_EQ(lua.String("lawKey"), "noLaw");
}

TEST_F(CountryFixture, DefinitionsLuaWithoutAModNoFolderIsExtended)
{
	CScriptState lua;
	ASSERT_EQ(lua.Run("common = CAI.HasCommonExtension() user = CAI.HasUserExtension() "
	                  "folder = tostring(CAI.GetModDirectory())"),
	          "");
	EXPECT_FALSE(lua.Bool("common"));
	EXPECT_FALSE(lua.Bool("user"));
	// Compared with the program's own setting, so the test depends on no particular folder name.
	EXPECT_EQ(lua.String("folder"), GetModDirectory().GetString());
}

TEST_F(CountryFixture, CountryLuaReadsTagsListsAndRelations)
{
	CScriptState lua;
	CCountry& germany = Country("GER");
	// The list is replaced by two known tags, which fixes both the content and the order that the
	// script's loop walks through.
	germany.m_neighbours.RemoveAll();
	germany.m_neighbours.AddTail(Country("FRA").GetTag());
	germany.m_neighbours.AddTail(Country("ENG").GetTag());
	germany.GetFlags().SetFlag(CString("rearmament"));
	lua.Set("germany", &germany);
	// The loop puts a comma after each tag, hence the trailing one in the expected text. The
	// puppet line compares two answers with each other, so true means that they agree, not that
	// the country is a puppet.
	ASSERT_EQ(lua.Run("tag = germany:GetCountryTag():GetTag() "
	                  "found = CCountryDataBase.GetTag('GERMANY'):GetTag() "
	                  "missing = CCountryDataBase.GetTag('XYZ'):GetIndex() "
	                  "own = germany:IsEnemy(germany:GetCountryTag()) "
	                  "rebels = germany:IsEnemy(CCountryDataBase.GetTag('REB')) "
	                  "puppet = germany:IsPuppet() == germany:IsSubject() "
	                  "overlord = germany:GetOverlord():GetIndex() "
	                  "flag = germany:GetFlags():IsFlagSet('rearmament') "
	                  "neighbours = '' for t in germany:GetNeighbours() do neighbours = neighbours .. t:GetTag() .. ',' end "
	                  "isNeighbour = germany:IsNeighbour(CCountryDataBase.GetTag('FRA')) "
	                  "owned = 0 for id in germany:GetOwnedProvinces() do owned = owned + 1 end "
	                  "ownedCount = germany:GetNumberOfOwnedProvinces()"),
	          "");
	EXPECT_EQ(lua.String("tag"), "GER");
	EXPECT_EQ(lua.String("found"), "GER") << "the first three letters";
	EXPECT_EQ(lua.Number("missing"), 0.0) << "the null tag";
	EXPECT_FALSE(lua.Bool("own"));
	EXPECT_TRUE(lua.Bool("rebels"));
	EXPECT_TRUE(lua.Bool("puppet"));
	// Without an overlord the answer is the null tag, index 0, just as for the unknown tag above.
	EXPECT_EQ(lua.Number("overlord"), 0.0);
	EXPECT_TRUE(lua.Bool("flag"));
	EXPECT_EQ(lua.String("neighbours"), "FRA,ENG,");
	// Script and C++ are asked the same question, so the check holds whichever answer the country
	// gives.
	EXPECT_EQ(lua.Bool("isNeighbour"), germany.IsNeighbour(Country("FRA").GetTag().GetIndex()));
	// Counting the iterated provinces against the reported number needs no figure from the sample
	// data.
	EXPECT_EQ(lua.Number("owned"), lua.Number("ownedCount"));
	// Goods outside the pool's seven, a tag that names no country and letters outside ASCII
	// are script errors.
	for (const char* bad : {"germany:GetDailyNeed(7)", "germany:GetDailyBalance(-1)",
	                        "germany:GetDiplomaticDistance(CNullTag())", "CCountryDataBase.GetTag('\xc4XY')",
	                        "germany:IsFriend(germany:GetCountryTag())"})
		EXPECT_NE(lua.Run(bad), "") << bad;
}
