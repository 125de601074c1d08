// What the scripts read of countries, their relations, rules, modifiers, government, laws,
// party values, flags and variables: each class with the objects of a loaded sample
// environment handed to a fresh Lua state as references, and the answers read back.

#include "../country/countrytesthelpers.h"
#include "../gamestate/samplegame.h"

#include "scripting/luabinding.h"
#include "diplomacy/diplomacystatus.h"
#include "diplomacy/war.h"
#include "country/construction.h"
#include "defs/goodspool.h"
#include "gamestate/currentgamestate.h"
#include "gamestate/gamestart.h"
#include "map/building.h"
#include "map/province.h"
#include "map/region.h"
#include "technology/subunitdefinitions.h"
#include "units/unit.h"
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

#include <memory>
#include <string>
#include <tuple>
#include <vector>

using namespace CountryTest;

namespace
{
// A Lua state with the whole interface; Run answers the chunk's error text, empty when it
// ran through.
class CScriptState
{
public:
	// Each instance opens its own state, so globals left by one test cannot leak into another. The
	// standard libraries are opened as well because the chunks call tostring and assert besides
	// the bound classes.
	CScriptState() : m_L(luaL_newstate())
	{
		luaL_openlibs(m_L);
		RegisterScriptInterface(m_L);
	}
	~CScriptState() { lua_close(m_L); }
	// The object is the only owner of its state. A copy would hold the same pointer, and the
	// second destructor would close a state that is already closed.
	CScriptState(const CScriptState&) = delete;
	CScriptState& operator=(const CScriptState&) = delete;

	// Lua receives a plain pointer and no ownership, so the object must outlive every chunk that
	// uses it. T is deduced from the argument and decides the class under which the scripts see
	// the object, which is why callers cast a derived object to its base before passing it.
	template <class T>
	void Set(const char* name, T* object)
	{
		luabind::globals(m_L)[name] = object;
	}
	// Compiles and calls the chunk in protected mode, so a syntax error and a runtime error both
	// come back as text. Globals assigned before an error keep their values, and those of a
	// finished chunk stay for the readers below and for later chunks. A name declared local is
	// gone when its chunk ends.
	std::string Run(const std::string& chunk)
	{
		if (luaL_dostring(m_L, chunk.c_str()) == 0)
			return std::string();
		// lua_tostring gives null when the error value is neither a string nor a number, and a
		// std::string must not be built from null.
		std::string message = lua_tostring(m_L, -1) != nullptr ? lua_tostring(m_L, -1) : "(no message)";
		// Takes the error value off the stack again, so a test can run many failing chunks in a
		// row without the stack growing.
		lua_pop(m_L, 1);
		// Callers read an empty result as success, so an error whose text is empty has to be given
		// some other text.
		return message.empty() ? "(empty message)" : message;
	}
	// The typed readers fetch a global that an earlier Run assigned. The cast fails with an
	// exception when the value has another type, so a misspelled or unassigned name ends the test
	// instead of passing as false or 0.
	bool Bool(const char* name) { return luabind::object_cast<bool>(luabind::globals(m_L)[name]); }
	double Number(const char* name) { return luabind::object_cast<double>(luabind::globals(m_L)[name]); }
	std::string String(const char* name) { return luabind::object_cast<std::string>(luabind::globals(m_L)[name]); }
	CFixedPoint Fixed(const char* name) { return luabind::object_cast<CFixedPoint>(luabind::globals(m_L)[name]); }
	// A global that was never assigned is nil too. The answer means something only after the
	// assigning chunk is known to have run through, so check the result of Run first.
	bool IsNil(const char* name) { return luabind::type(luabind::globals(m_L)[name]) == LUA_TNIL; }
	// For values that have no reader above, such as the CID in the building construction test.
	lua_State* GetState() const { return m_L; }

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
	// The highest type number has no named constant in Lua, which the assertion on 81 ensures.
	// Reading it back shows that GetValue takes plain numbers over the whole table and not just
	// the named types.
	const int lastType = CModifierDefinition::GetCount() - 1;
	ASSERT_GT(lastType, 81) << "the game knows types beyond the named ones";
	modifier.AddValue(CFixedPoint(7), CModifierDefinition::Get(lastType));
	lua.Set("rule", &rule);
	lua.Set("modifier", &modifier);
	// The constants line folds two rule numbers into one result. With rule numbers from 0 to 3,
	// the expected 20 can only come from 0 + 10 * 2, so it fixes the first constant at 0 and the
	// second at 2.
	ASSERT_EQ(lua.Run("limited = rule:GetValue(CRule._RULE_LIMITED_WAR_) "
	                  "gifts = rule:GetValue(CRule._RULE_FREE_RESOURCE_GIFTS_) "
	                  "constants = CRule._RULE_NONE_ + 10 * CRule._RULE_ALLIANCE_GUARANTEE_ "
	                  "counter = modifier:GetValue(CModifier._MODIFIER_COUNTER_ESPIONAGE_) "
	                  "counterType = CModifier._MODIFIER_COUNTER_ESPIONAGE_ "
	                  "lastNamed = CModifier._MODIFIER_OFFICER_RECRUITMENT_ "
	                  "beyond = modifier:GetValue(" + std::to_string(lastType) + ")"),
	          "");
	EXPECT_TRUE(lua.Bool("limited"));
	EXPECT_FALSE(lua.Bool("gifts"));
	EXPECT_EQ(lua.Number("constants"), 20.0);
	EXPECT_EQ(lua.Fixed("counter"), CFixedPoint(3));
	// These two expectations pin the numeric values of the Lua constants themselves. Renumbering
	// the modifier types changes what scripts see and fails here.
	EXPECT_EQ(lua.Number("counterType"), 55.0);
	EXPECT_EQ(lua.Number("lastNamed"), 81.0);
	EXPECT_EQ(lua.Fixed("beyond"), CFixedPoint(7));
	// Type numbers outside the tables, and arguments of the wrong kind, are script errors.
	for (const char* bad : {"rule:GetValue(4)", "rule:GetValue(-1)", "rule:GetValue(true)",
	                        "modifier:GetValue(100000)", "modifier:GetValue(-1)", "modifier:GetValue('x')",
	                        "CRule.GetValue(nil, 1)"})
		EXPECT_NE(lua.Run(bad), "") << bad;
	// Runs after the whole series of failing calls. Rule 1 is the limited war rule that was set at
	// the start, so the answer must be true again.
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
	// The rows written below use the indexes 0, 1 and 2, so at least three ideologies must be
	// loaded.
	ASSERT_GE(CIdeologyDataBase::GetInstance().GetCount(), 3);
	CIdeologyData data;
	// Three different raw values let the sum show which entry was skipped. Leaving out index 0
	// gives 500, index 1 gives 400, index 2 gives 300, and leaving out none gives 600.
	data.SetValue(0, CFixedPoint::FromRaw(100), CIdeologyData::COLUMN_HISTORY);
	data.SetValue(1, CFixedPoint::FromRaw(200), CIdeologyData::COLUMN_HISTORY);
	data.SetValue(2, CFixedPoint::FromRaw(300), CIdeologyData::COLUMN_HISTORY);
	lua.Set("flags", &flags);
	lua.Set("variables", &variables);
	lua.Set("data", &data);
	// The two lookups take their names differently: IsFlagSet accepts a plain Lua string, while
	// GetVariable needs the name wrapped in a CString.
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
	// Two separate objects built from the same arguments, so the equality checked below cannot
	// come from comparing addresses.
	CGovernment first(CString("test_republic"), 1);
	CGovernment same(CString("test_republic"), 1);
	CGovernment other(CString("test_monarchy"), 2);
	lua.Set("first", &first);
	lua.Set("same", &same);
	lua.Set("other", &other);
	// The casts make Set deduce the base class, so the null objects reach Lua as an ordinary
	// CGovernment and CLaw with the methods the chunk calls on them.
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
	// Only the law itself is a null object. Its group is a real object that reports itself valid,
	// so a script must ask the law and not the group whether there is a law at all.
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
	// Compared with the program's own answer instead of a fixed text, since the folder is a
	// setting and not something this test chooses.
	EXPECT_EQ(lua.String("folder"), GetModDirectory().GetString());
}

TEST_F(CountryFixture, CountryLuaReadsTagsListsAndRelations)
{
	CScriptState lua;
	CCountry& germany = Country("GER");
	// The neighbour list is replaced by two known entries, so the loop in the chunk has one exact
	// result. The order they are added in is the order the script must see.
	germany.AccessStanding().GetNeighbours().RemoveAll();
	germany.AccessStanding().GetNeighbours().AddTail(Country("FRA").GetTag());
	germany.AccessStanding().GetNeighbours().AddTail(Country("ENG").GetTag());
	germany.GetFlags().SetFlag(CString("rearmament"));
	lua.Set("germany", &germany);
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
	// The two questions about a country's relation to itself differ: IsEnemy answers false, while
	// IsFriend with the own tag is among the script errors tried at the end of this test.
	EXPECT_FALSE(lua.Bool("own"));
	EXPECT_TRUE(lua.Bool("rebels"));
	// The chunk compares the answers of IsPuppet and IsSubject with each other. True means only
	// that the two agree, not that Germany is a puppet.
	EXPECT_TRUE(lua.Bool("puppet"));
	// A country without an overlord answers with the null tag, whose index is 0, and not with nil.
	// Scripts can therefore call GetIndex on the result without checking it.
	EXPECT_EQ(lua.Number("overlord"), 0.0);
	EXPECT_TRUE(lua.Bool("flag"));
	EXPECT_EQ(lua.String("neighbours"), "FRA,ENG,");
	EXPECT_EQ(lua.Bool("isNeighbour"), germany.IsNeighbour(Country("FRA").GetTag().GetIndex()));
	// Walking the iterator and asking for the number are separate calls, so comparing them shows
	// that the loop neither skips nor repeats a province.
	EXPECT_EQ(lua.Number("owned"), lua.Number("ownedCount"));
	// Goods outside the pool's seven, a tag that names no country and letters outside ASCII
	// are script errors.
	for (const char* bad : {"germany:GetDailyNeed(7)", "germany:GetDailyBalance(-1)",
	                        "germany:GetDiplomaticDistance(CNullTag())", "CCountryDataBase.GetTag('\xc4XY')",
	                        "germany:IsFriend(germany:GetCountryTag())"})
		EXPECT_NE(lua.Run(bad), "") << bad;
}

// Provinces, units, sub-unit definitions, constructions and wars of the sample game
// (data/), where Germany is at war with the Soviet Union.
namespace
{
// A province id of the sample data. The first test below asserts that it is Germany's capital; the
// construction level test relies on that, since it queues by this id and reads through
// GetCapitalLocation.
constexpr int BERLIN = 14;

// Starts a fresh sample game for each test with Germany as the played country, and hands Germany
// and the Soviet Union to a new Lua state as references. Tests may change the game freely, because
// the game and the folder copied for it belong to the one test.
class SurfacesSampleGame : public ::testing::Test
{
protected:
	void SetUp() override
	{
		m_pGame = std::make_unique<SampleGame::CSampleGame>(SampleGame::CopyData(m_Folder));
		// A fatal failure in SetUp makes googletest skip the test body, so the tests can use the
		// game and the Lua state without checking them for null.
		ASSERT_TRUE(m_pGame->IsLoaded());
		ASSERT_FALSE(StartNewGame(CString("GER"), SampleGame::MACHINE).IsNull());
		// The state is made after the game has started, because the country pointers handed over
		// next must be those of the running game.
		m_pLua = std::make_unique<CScriptState>();
		m_pLua->Set("germany", &Country("GER"));
		m_pLua->Set("soviets", &Country("SOV"));
	}
	void TearDown() override
	{
		// The Lua state holds references into the game, so it is closed while the objects behind
		// them still exist. The game goes next.
		m_pLua.reset();
		m_pGame.reset();
	}

	// The tag must name a country of the sample data, because the result is dereferenced at once.
	static CCountry& Country(const char* tag) { return *CCountryDataBase::GetInstance().FindTag(tag).GetCountry(); }
	CScriptState& Lua() { return *m_pLua; }

	// Declared first and so destroyed last: the folder outlives the game that was loaded from the
	// copy in it.
	CTempFolder m_Folder;
	std::unique_ptr<SampleGame::CSampleGame> m_pGame;
	std::unique_ptr<CScriptState> m_pLua;
};
}  // namespace

TEST_F(SurfacesSampleGame, ProvinceLuaReadsOwnerContinentAndUnitsWithTheirChildren)
{
	CProvince* berlin = CProvince::FindById(BERLIN);
	ASSERT_NE(berlin, nullptr);
	ASSERT_EQ(Country("GER").GetCapitalLocation(), berlin);
	// The names of the units' children are joined in loop order with a semicolon after each, so
	// one string comparison checks their number, names and order. GetContinent is called through
	// two different routes to compare two separately made references.
	ASSERT_EQ(Lua().Run("local berlin = germany:GetCapitalLocation() "
	                    "id = berlin:GetProvinceID() owner = berlin:GetOwner():GetTag() "
	                    "controller = berlin:GetController():GetTag() "
	                    "sameContinent = berlin:GetContinent() == germany:GetActingCapitalLocation():GetContinent() "
	                    "continent = tostring(berlin:GetContinent():GetTag()) "
	                    "units = 0 children = '' "
	                    "for unit in berlin:GetUnits() do units = units + 1 "
	                    "  for child in unit:GetChildren() do children = children .. tostring(child:GetName()) .. ';' end "
	                    "end "
	                    "number = berlin:GetNumberOfUnits() "
	                    "forts = berlin:GetFortLevel() + berlin:GetCoastalFortLevel() "
	                    "infrastructure = berlin:GetInfrastructure() "
	                    "front = berlin:IsFrontProvince(false) "
	                    "intel = berlin:GetIntelLevel(CNullTag()) "
	                    "moscow = soviets:GetCapitalLocation():GetOwner():GetTag()"),
	          "");
	EXPECT_EQ(Lua().Number("id"), BERLIN);
	EXPECT_EQ(Lua().String("owner"), "GER");
	EXPECT_EQ(Lua().String("controller"), "GER");
	EXPECT_TRUE(Lua().Bool("sameContinent")) << "two references to one continent are equal";
	EXPECT_EQ(Lua().String("continent"), berlin->GetContinent()->GetTag().GetStdString());
	// The loop's count and GetNumberOfUnits are both held against the same C++ list, so neither
	// can be wrong unnoticed because the other is wrong in the same way.
	EXPECT_EQ(Lua().Number("units"), berlin->GetUnits().GetSize());
	EXPECT_EQ(Lua().Number("number"), berlin->GetUnits().GetSize());
	EXPECT_EQ(Lua().String("children"), "1. Infanterie-Division;2. Infanterie-Division;")
	    << "the corps' two divisions, in their order";
	EXPECT_EQ(Lua().Number("forts"), berlin->GetFortLevel() + berlin->GetCoastalFortLevel());
	EXPECT_EQ(Lua().Fixed("infrastructure"), berlin->GetInfrastructure());
	EXPECT_EQ(Lua().Bool("front"), berlin->IsFrontProvince(false));
	// The script asked with the null tag, which stands for country index 0 on the C++ side.
	EXPECT_EQ(Lua().Number("intel"), berlin->GetIntelLevel(0));
	EXPECT_EQ(Lua().String("moscow"), "SOV");
}

TEST_F(SurfacesSampleGame, UnitLuaHandlesAnswerWhileTheUnitExistsAndRaiseAnErrorOnceItIsGone)
{
	// The C++ pointer is needed besides the script's handle, so that the test can take the unit
	// out of the registry and put it back while the unit itself stays alive.
	CUnit* corps = nullptr;
	for (CUnit* unit : CProvince::FindById(BERLIN)->GetUnits())
		if (unit->GetName() == "I. Armeekorps")
			corps = unit;
	ASSERT_NE(corps, nullptr);
	// The script's handle finds its unit through this id, so a unit with a null id would make the
	// rest of the test meaningless.
	ASSERT_FALSE(corps->GetId().IsNull());
	// The variable corps is assigned without local, so the handle stays in a global and the later
	// chunks use the very same one after the registry has changed.
	ASSERT_EQ(Lua().Run("for unit in germany:GetUnitsIterator() do "
	                    "  if tostring(unit:GetName()) == 'I. Armeekorps' then corps = unit end "
	                    "end "
	                    "name = tostring(corps:GetName()) moving = corps:IsMoving() "
	                    "all = 0 for unit in germany:GetUnitsIterator() do all = all + 1 end"),
	          "");
	EXPECT_EQ(Lua().String("name"), "I. Armeekorps");
	EXPECT_FALSE(Lua().Bool("moving"));
	EXPECT_EQ(Lua().Number("all"), Country("GER").GetUnits().GetSize());
	// The unit leaves the id registry as a deleted unit does: the script's handle finds
	// nothing and every method is a script error, never a read of the unit.
	ASSERT_TRUE(corps->Unregister());
	for (const char* bad : {"corps:GetName()", "corps:IsMoving()", "corps:GetChildren()"})
		EXPECT_NE(Lua().Run(bad), "") << bad;
	// The handle is neither refreshed nor fetched anew. That it works again after the unit is
	// registered shows that each call looks the unit up by id instead of keeping a pointer to it.
	corps->Register();
	EXPECT_EQ(Lua().Run("again = tostring(corps:GetName())"), "");
	EXPECT_EQ(Lua().String("again"), "I. Armeekorps");
}

TEST_F(SurfacesSampleGame, SubUnitDataBaseLuaFindsByExactKeyAndIndex)
{
	const CSubUnitDataBase& database = GetSubUnitDataBase();
	const CSubUnitDefinition* infantry = database.FindByKey(CString("infantry_brigade"));
	ASSERT_NE(infantry, nullptr);
	// Index 0 holds the null type, which the Lua count leaves out. With 10 entries in the database
	// the script counts 9, index 9 is the last definition and index 10 is an error. The chunk
	// therefore uses count itself, not count - 1, to reach the last one.
	ASSERT_EQ(Lua().Run("count = CSubUnitDataBase.GetNumberOfSubUnits() "
	                    "listed = 0 valid = true ships = 0 "
	                    "for d in CSubUnitDataBase.GetSubUnitList() do listed = listed + 1 valid = valid and d:IsValid() "
	                    "  if d:IsShip() then ships = ships + 1 end end "
	                    "local infantry = CSubUnitDataBase.GetSubUnit('infantry_brigade') "
	                    "key = tostring(infantry:GetKey()) index = infantry:GetIndex() "
	                    "regiment = infantry:IsRegiment() second = infantry:IsSecondRank() "
	                    "cost = infantry:GetBuildCostIC() "
	                    "byIndex = tostring(CSubUnitDataBase.GetSubUnitByIndex(index):GetKey()) "
	                    "nullValid = CSubUnitDataBase.GetSubUnitByIndex(0):IsValid() "
	                    "last = CSubUnitDataBase.GetSubUnitByIndex(count):IsValid() "
	                    "upper = CSubUnitDataBase.GetSubUnit('Infantry_brigade') "
	                    "unknown = CSubUnitDataBase.GetSubUnit('no_such_brigade')"),
	          "");
	EXPECT_EQ(Lua().Number("count"), database.GetCount() - 1) << "the null type is no definition";
	EXPECT_EQ(Lua().Number("listed"), Lua().Number("count"));
	EXPECT_TRUE(Lua().Bool("valid"));
	EXPECT_GT(Lua().Number("ships"), 0.0);
	EXPECT_EQ(Lua().String("key"), "infantry_brigade");
	EXPECT_EQ(Lua().Number("index"), infantry->GetIndex());
	EXPECT_TRUE(Lua().Bool("regiment"));
	EXPECT_FALSE(Lua().Bool("second"));
	EXPECT_EQ(Lua().Fixed("cost"), infantry->GetBuildCostIC());
	EXPECT_EQ(Lua().String("byIndex"), "infantry_brigade");
	// Index 0 gives an object that reports itself invalid, whereas an unknown key below gives nil.
	// A script has to test the two lookups in different ways.
	EXPECT_FALSE(Lua().Bool("nullValid"));
	EXPECT_TRUE(Lua().Bool("last"));
	EXPECT_TRUE(Lua().IsNil("upper")) << "keys match with their letter case";
	EXPECT_TRUE(Lua().IsNil("unknown"));
	// A nil key is answered with nil and is no error, unlike a bad index. The empty error text
	// matters here, because the global would also be nil if the chunk had failed.
	EXPECT_EQ(Lua().Run("none = CSubUnitDataBase.GetSubUnit(nil)"), "");
	EXPECT_TRUE(Lua().IsNil("none"));
	// Indexes outside the database are script errors.
	for (const std::string& bad : {std::string("CSubUnitDataBase.GetSubUnitByIndex(-1)"),
	                              "CSubUnitDataBase.GetSubUnitByIndex(" + std::to_string(database.GetCount()) + ")",
	                              std::string("CSubUnitDataBase.GetSubUnitByIndex('1')")})
		EXPECT_NE(Lua().Run(bad), "") << bad;
}

TEST_F(SurfacesSampleGame, ConstructionLuaTellsTheKindsAndForgetsAConstructionThatLeftTheQueue)
{
	CCountry& germany = Country("GER");
	// The exact strings expected below start with this one division, so the queue must hold
	// nothing else before the test adds its own entries.
	ASSERT_EQ(germany.GetConstructionsConst().GetSize(), 1) << "the division in the queue on the first day";
	// A convoy and a military construction without brigades join the queue.
	auto convoy = std::make_unique<CConvoyConstruction>();
	auto empty = std::make_unique<CMilitaryConstruction>();
	// The queue gets a plain pointer while the unique_ptr keeps the ownership, so each
	// construction must leave the queue before the test ends.
	germany.AddConstruction(convoy.get());
	germany.AddConstruction(empty.get());
	// Each entry adds its kind letters and size, and an entry without a military part adds nil.
	// The division gives M1, the convoy gives C1 and nil, and the empty military construction
	// gives M1 again. The test for first being nil works because the state is new and that global
	// is still unset.
	ASSERT_EQ(Lua().Run("kinds = '' brigades = '' "
	                    "for c in germany:GetConstructions() do "
	                    "  kinds = kinds .. (c:IsMilitary() and 'M' or '') .. (c:IsConvoy() and 'C' or '') "
	                    "        .. (c:IsBuilding() and 'B' or '') .. c:GetSize() .. ',' "
	                    "  local m = c:GetMilitary() "
	                    "  if m == nil then convoyHandle = c kinds = kinds .. 'nil,' "
	                    "  elseif first == nil then first = m "
	                    "  else emptyKinds = tostring(m:IsLand()) .. tostring(m:IsAir()) .. tostring(m:IsNaval()) end "
	                    "end "
	                    "land = first:IsLand() naval = first:IsNaval() cost = first:GetCost() "
	                    "for b in first:GetBrigades() do brigades = brigades .. tostring(b:GetType():GetKey()) .. ',' end"),
	          "");
	EXPECT_EQ(Lua().String("kinds"), "M1,C1,nil,M1,");
	EXPECT_EQ(Lua().String("emptyKinds"), "falsefalsefalse") << "no brigade: no kind";
	EXPECT_TRUE(Lua().Bool("land"));
	EXPECT_FALSE(Lua().Bool("naval"));
	EXPECT_EQ(Lua().Fixed("cost"), germany.GetConstructionsConst().GetHead()->GetData()->GetCost());
	EXPECT_EQ(Lua().String("brigades"), "infantry_brigade,infantry_brigade,");
	// The convoy leaves the queue: the script's handle raises an error, never reads it.
	germany.RemoveConstruction(convoy.get());
	EXPECT_NE(Lua().Run("convoyHandle:IsConvoy()"), "");
	// Removing the convoy must not disturb handles to entries that are still queued, so the
	// division's handle has to keep working.
	EXPECT_EQ(Lua().Run("still = first:IsLand()"), "");
	// Taken out before the unique_ptr deletes it at the end of the scope; otherwise the queue
	// would be left with a pointer to a deleted construction.
	germany.RemoveConstruction(empty.get());
}

// A building construction names its province, its building type and its id, which the
// priority command takes; a unit's construction names neither province nor building.
TEST_F(SurfacesSampleGame, ConstructionLuaNamesABuildingsProvinceTypeAndId)
{
	CCountry& germany = Country("GER");
	CProvince* berlin = CProvince::FindById(BERLIN);
	CBuilding* industry = CBuildingDataBase::GetInstance().GetBuilding(CString("industry"));
	ASSERT_NE(berlin, nullptr);
	ASSERT_NE(industry, nullptr);
	auto building = std::make_unique<CBuildingConstruction>();
	// The numbers are arbitrary. They only have to come back unchanged through the script's GetID.
	building->SetId(CID(41, 7001));
	building->SetBuilding(industry);
	germany.AddConstruction(building.get());
	building->SetProvince(berlin);
	// The queue holds the division from the start of the game and the building added here, so the
	// else branch describes the division.
	ASSERT_EQ(Lua().Run("for c in germany:GetConstructions() do "
	                    "  if c:IsBuilding() then province = c:GetProvinceID() kind = c:GetBuilding():GetIndex() id = c:GetID() "
	                    "  else unitProvince = c:GetProvinceID() unitBuilding = c:GetBuilding() end "
	                    "end"),
	          "");
	EXPECT_EQ(Lua().Number("province"), BERLIN);
	EXPECT_EQ(Lua().Number("kind"), industry->GetIndex());
	// CScriptState has no reader for a CID, so the value is cast straight from the state's
	// globals.
	EXPECT_EQ(luabind::object_cast<CID>(luabind::globals(Lua().GetState())["id"]), CID(41, 7001));
	EXPECT_EQ(Lua().Number("unitProvince"), 0) << "the division in the queue builds in no province";
	// Without a building GetBuilding gives nil, while the province in the line above is given as
	// 0. The assert runs inside the chunk, so any other value would come back as error text.
	EXPECT_EQ(Lua().Run("assert(unitBuilding == nil)"), "");
	germany.RemoveConstruction(building.get());
}

TEST_F(SurfacesSampleGame, RelationLuaFindsTheWarByItsCountriesAndLosesItAtPeace)
{
	CCountry& germany = Country("GER");
	CCountry& soviets = Country("SOV");
	CWar* war = CWarList::GetInstance().FindWarBetween(germany.GetTag(), soviets.GetTag());
	ASSERT_NE(war, nullptr);
	// The war is looked up from both ends: Germany's relation to the Soviet Union and the reverse
	// must each lead to a war that Germany is part of. The global war is kept for the checks after
	// the peace.
	ASSERT_EQ(Lua().Run("local sov = soviets:GetCountryTag() local ger = germany:GetCountryTag() "
	                    "war = germany:GetRelation(sov):GetWar() "
	                    "same = soviets:GetRelation(ger):GetWar():IsPartOfWar(ger) "
	                    "inWar = war:IsPartOfWar(sov) "
	                    "france = war:IsPartOfWar(CCountryDataBase.GetTag('FRA')) "
	                    "limited = war:IsLimited() months = war:GetCurrentRunningTimeInMonths() "
	                    "startYear = war:GetStartDate():GetYear() "
	                    "local attackers = war:GetAttackers() local defenders = war:GetDefenders() "
	                    "enemyOfSoviets = attackers:IsEnemy(sov) enemyOfGermany = defenders:IsEnemy(ger) "
	                    "ownSide = attackers:IsEnemy(ger) rebels = attackers:IsEnemy(CCountryDataBase.GetTag('REB')) "
	                    "peace = germany:GetRelation(CCountryDataBase.GetTag('USA')):GetWar()"),
	          "");
	EXPECT_TRUE(Lua().Bool("same"));
	EXPECT_TRUE(Lua().Bool("inWar"));
	EXPECT_FALSE(Lua().Bool("france"));
	EXPECT_EQ(Lua().Bool("limited"), war->IsLimited());
	EXPECT_EQ(Lua().Number("months"), war->GetCurrentRunningTimeInMonths());
	EXPECT_EQ(Lua().Number("startYear"), war->GetStartDate().GetYear());
	EXPECT_TRUE(Lua().Bool("enemyOfSoviets"));
	EXPECT_TRUE(Lua().Bool("enemyOfGermany"));
	EXPECT_FALSE(Lua().Bool("ownSide")) << "a country is no enemy of itself";
	EXPECT_TRUE(Lua().Bool("rebels"));
	// The relation to a country at peace exists, and only its war is nil, so scripts must check
	// GetWar before calling anything on the result.
	EXPECT_TRUE(Lua().IsNil("peace"));
	// Peace: the handle finds no war between the two any more.
	const bool sovietsAttack = war->IsAttacker(soviets.GetTag());
	// The side is asked for and not assumed, because attackers and defenders are removed by
	// different calls. Taking the Soviet Union out leaves Germany without its opponent, which ends
	// the war between them.
	if (sovietsAttack)
		war->RemoveAttacker(soviets.GetTag(), false);
	else
		war->RemoveDefender(soviets.GetTag(), false);
	// Confirms on the C++ side that the war is over, so the errors expected next come from the
	// handle finding no war.
	ASSERT_FALSE(germany.GetRelation(soviets.GetTag().GetIndex())->HasWar());
	for (const char* bad : {"war:IsLimited()", "war:GetAttackers()", "war:GetCurrentRunningTimeInMonths()"})
		EXPECT_NE(Lua().Run(bad), "") << bad;
	// A fresh lookup after the peace answers nil, while the old handle raises an error. The
	// relation itself stays usable and now reports the truce.
	EXPECT_EQ(Lua().Run("local status = germany:GetRelation(soviets:GetCountryTag()) "
	                    "gone = status:GetWar() truce = status:HasTruce()"),
	          "");
	EXPECT_TRUE(Lua().IsNil("gone"));
	EXPECT_TRUE(Lua().Bool("truce")) << "the war ended today";
}

TEST_F(SurfacesSampleGame, RelationLuaCountsAWarsMonthsAcrossTheTurnOfTheYear)
{
	// A war whose first entries lie four calendar months before today.
	const CKyvDate today = CCountry::GetToday();
	int year = static_cast<int>(today.GetYear());
	int month = today.GetMonthOfYear() - 4;
	// Months count from 0 here, so a negative result falls into the year before. For a day in
	// February 1936 the month is 1, and 1 - 4 = -3 becomes 9 in 1935, which is October.
	if (month < 0)
	{
		month += 12;
		--year;
	}
	// The date text counts months from 1, hence the + 1: month 9 of 1935 is written as 1935.10.1.
	// Starting on the first day means that four full months have passed whatever day of the month
	// today is.
	const std::string start = std::to_string(year) + "." + std::to_string(month + 1) + ".1";
	ASSERT_NE(CWarList::GetInstance().StartWar(Country("ENG").GetTag(), Country("USA").GetTag(), CKyvDate(start.c_str()),
	                                           true),
	          nullptr);
	m_pLua->Set("england", &Country("ENG"));
	ASSERT_EQ(Lua().Run("local war = england:GetRelation(CCountryDataBase.GetTag('USA')):GetWar() "
	                    "months = war:GetCurrentRunningTimeInMonths() limited = war:IsLimited() "
	                    "startMonth = war:GetStartDate():GetMonthOfYear()"),
	          "");
	EXPECT_EQ(Lua().Number("months"), 4.0) << start;
	EXPECT_TRUE(Lua().Bool("limited"));
	// GetMonthOfYear counts from 0 in Lua as in C++, so the month is compared without the + 1 used
	// in the date text.
	EXPECT_EQ(Lua().Number("startMonth"), month);
}

TEST_F(SurfacesSampleGame, CountryLuaRefusesIndexesOutsideItsTables)
{
	// The valid calls come first, to show that these methods work at all before the same ones are
	// tried with bad indexes.
	ASSERT_EQ(Lua().Run("research = germany:GetNumberOfCurrentResearch() "
	                    "expense = germany:AICalculateExpense(4) "
	                    "capital = germany:GetCapitalLocation():GetProvinceID() "
	                    "seat = germany:GetActingCapitalLocation():GetProvinceID() "
	                    "constructions = 0 for c in germany:GetConstructions() do constructions = constructions + 1 end "
	                    "bases = 0 for p in germany:GetNavalBases() do bases = bases + 1 end"),
	          "");
	CCountry& germany = Country("GER");
	EXPECT_EQ(Lua().Number("research"), germany.GetResearch().GetSize());
	// Lua keeps numbers as doubles while the C++ estimate is a float, so the script's value is
	// brought back to float and compared with a small tolerance.
	EXPECT_FLOAT_EQ(static_cast<float>(Lua().Number("expense")), germany.AICalculateExpense(4));
	// The two capitals are easy to mix up: GetCapitalLocation in Lua matches GetCapitalId, and
	// GetActingCapitalLocation matches GetCapital.
	EXPECT_EQ(Lua().Number("capital"), germany.GetCapitalId());
	EXPECT_EQ(Lua().Number("seat"), germany.GetCapital());
	EXPECT_EQ(Lua().Number("constructions"), germany.GetConstructionsConst().GetSize());
	EXPECT_EQ(Lua().Number("bases"), germany.GetNavalBases().GetSize());
	// The number of law groups depends on the loaded data, so it is read here and not written as a
	// constant. The count itself is one past the last valid index and must be refused.
	const int groups = CLawDataBase::GetInstance().GetNumberOfLawGroups();
	for (const std::string& bad :
	     {std::string("germany:GetLawFromIndex(-1)"), "germany:GetLawFromIndex(" + std::to_string(groups) + ")",
	      std::string("germany:GetProductionDistributionAt(-1)"), std::string("germany:GetProductionDistributionAt(5)"),
	      std::string("germany:GetLeadershipDistributionAt(4)"), std::string("germany:AICalculateExpense(7)"),
	      std::string("germany:GetLawFromIndex(true)")})
		EXPECT_NE(Lua().Run(bad), "") << bad;
}

TEST_F(SurfacesSampleGame, IsAIControlledForPlayerReadsTheLocalPlayersAutomation)
{
	// The record is found under the same machine id that SetUp passed to StartNewGame, which makes
	// it the local player's.
	CHuman* player = GetCurrentGameState()->FindPlayerRecord(SampleGame::MACHINE);
	ASSERT_NE(player, nullptr);
	// One setting is switched on and the other off, so an answer that ignores the category or
	// swaps the two would be noticed. The script names the same categories by the numbers 1 and 2.
	player->SetSetting(CHuman::_PRODUCTION_, 1);
	player->SetSetting(CHuman::_TECHNOLOGY_, 0);
	ASSERT_EQ(Lua().Run("production = CAI.IsAIControlledForPlayer(1) technology = CAI.IsAIControlledForPlayer(2) "
	                    "outside = CAI.IsAIControlledForPlayer(99) negative = CAI.IsAIControlledForPlayer(-1)"),
	          "");
	EXPECT_TRUE(Lua().Bool("production"));
	EXPECT_FALSE(Lua().Bool("technology"));
	// Categories outside the table are answered with false and raise no error, unlike the indexed
	// methods of a country in the test above.
	EXPECT_FALSE(Lua().Bool("outside"));
	EXPECT_FALSE(Lua().Bool("negative"));
}

TEST_F(SurfacesSampleGame, ProvinceLuaReportsTheFirstConstructionOfABuildingThere)
{
	CCountry& germany = Country("GER");
	CBuilding* building = CBuildingDataBase::GetInstance().GetBuildingAt(0);
	CBuilding* other = CBuildingDataBase::GetInstance().GetBuildingAt(1);
	ASSERT_NE(building, nullptr);
	ASSERT_NE(other, nullptr);
	Lua().Set("building", building);
	Lua().Set("other", other);
	// Asked before anything is queued, to fix the answer for a building that is not under
	// construction at 0 and not nil.
	ASSERT_EQ(Lua().Run("none = germany:GetCapitalLocation():GetCurrentConstructionLevel(building)"), "");
	EXPECT_EQ(Lua().Number("none"), 0.0) << "no construction of the building";
	// Two constructions of the building in Berlin (the first one's size counts), one of
	// another building, and one of the building elsewhere.
	std::vector<std::unique_ptr<CBuildingConstruction>> queued;
	// The sizes tell which row answered. For the first building, 2 is the first entry in Berlin, 5
	// would be the later one, 7 the sum of both, and 9 the entry in the other province.
	for (const auto& [type, size, province] :
	     {std::tuple{building, 2, BERLIN}, std::tuple{building, 5, BERLIN}, std::tuple{other, 7, BERLIN},
	      std::tuple{building, 9, BERLIN + 1}})
	{
		queued.push_back(std::make_unique<CBuildingConstruction>());
		queued.back()->SetBuilding(type);
		queued.back()->SetSize(size);
		germany.AddConstruction(queued.back().get());
		queued.back()->SetProvince(province);
	}
	ASSERT_EQ(Lua().Run("local berlin = germany:GetCapitalLocation() "
	                    "level = berlin:GetCurrentConstructionLevel(building) "
	                    "otherLevel = berlin:GetCurrentConstructionLevel(other) "
	                    "has = berlin:HasBuilding(building)"),
	          "");
	EXPECT_EQ(Lua().Number("level"), 2.0);
	EXPECT_EQ(Lua().Number("otherLevel"), 7.0);
	EXPECT_EQ(Lua().Bool("has"), CProvince::FindById(BERLIN)->HasBuilding(*building));
	// The vector owns the constructions and deletes them at the end of the test, so they are taken
	// out of the queue while they still exist.
	for (const auto& construction : queued)
		germany.RemoveConstruction(construction.get());
}

TEST_F(SurfacesSampleGame, CountryLuaLiberationLoopSurvivesTheListBeingRefilled)
{
	// France governs from exile while Germany holds its capital: one country to liberate.
	CCountry& france = Country("FRA");
	// The test sets up both halves of the situation itself: the exile here, and German control of
	// the capital province below.
	france.SetGovernmentInExile(true);
	CProvince* paris = france.GetCapitalLocation();
	ASSERT_NE(paris, nullptr);
	paris->SetController(Country("GER").GetTag());
	// Without a candidate the loop in the chunk would not run at all, and the test would say
	// nothing about refilling.
	ASSERT_TRUE(Country("GER").MayLiberateCountries());
	// Each pass of the loop refills the country's candidate lists; the loop walks its own
	// copy and ends after the one candidate.
	ASSERT_EQ(Lua().Run("liberated = '' "
	                    "for tag in germany:GetPossibleLiberations() do "
	                    "  germany:CanCreatePuppet() germany:MayLiberateCountries() "
	                    "  for again in germany:GetPossibleLiberations() do end "
	                    "  liberated = liberated .. tag:GetTag() .. ',' "
	                    "end "
	                    "may = germany:MayLiberateCountries()"),
	          "");
	EXPECT_EQ(Lua().String("liberated"), "FRA,");
	EXPECT_TRUE(Lua().Bool("may"));
}

// One goods category's figures of a country, as the production script reads them: the
// home production, the convoys in, the stock, the income and the balance by their raw
// values, the expense as the AI estimates it; a category outside the table is an error.
TEST_F(CountryFixture, CountryLuaResourceValuesFillOneGoodsCategory)
{
	CScriptState lua;
	CCountry& germany = Country("GER");
	// All pools are emptied first, so the figures read below come only from the four values set
	// here.
	for (int pool = 0; pool < CCountry::GOODS_POOL_COUNT; ++pool)
		germany.GetGoodsPool(pool).Clear();
	germany.GetPool().Clear();
	const int metal = CGoodsPool::_METAL_;
	// Raw values are thousandths, so 2500 is 2.5 units and the 4250 of usage below is 4.25.
	germany.GetGoodsPool(CCountry::POOL_HOME).Set(metal, CFixedPoint::FromRaw(2500));
	germany.GetGoodsPool(CCountry::POOL_CONVOYED_IN).Set(metal, CFixedPoint::FromRaw(500));
	germany.GetGoodsPool(CCountry::POOL_USAGE).Set(metal, CFixedPoint::FromRaw(4250));
	germany.GetPool().Set(metal, CFixedPoint(40));
	lua.Set("germany", &germany);
	// The script names the category by its number, and 4 has to be the metal category filled
	// above. The call fills the fields of the existing values object, so that object must be
	// created first.
	ASSERT_EQ(lua.Run("values = CResourceValues() values:GetResourceValues(germany, 4) "
	                  "home = values.vDailyHome convoyed = values.vConvoyedIn pool = values.vPool "
	                  "income = values.vDailyIncome balance = values.vDailyBalance expense = values.vDailyExpense"),
	          "");
	EXPECT_FLOAT_EQ(lua.Number("home"), 2.5);
	EXPECT_FLOAT_EQ(lua.Number("convoyed"), 0.5);
	EXPECT_FLOAT_EQ(lua.Number("pool"), 40.0);
	EXPECT_FLOAT_EQ(lua.Number("income"), 3.0) << "home and convoyed in";
	// Income less usage: 2.5 + 0.5 - 4.25 = -1.25. The stock of 40 has no part in the daily
	// balance.
	EXPECT_FLOAT_EQ(lua.Number("balance"), -1.25);
	EXPECT_FLOAT_EQ(lua.Number("expense"), germany.AICalculateExpense(metal));
	// The usage alone is 4.25, and the estimate may lie above it but not below, which is why this
	// is a bound and not an exact figure.
	EXPECT_GE(lua.Number("expense"), 4.25) << "never below the daily expense";
	EXPECT_NE(lua.Run("values:GetResourceValues(germany, 7)"), "");
	EXPECT_NE(lua.Run("values:GetResourceValues(germany, -1)"), "");
	// Leaves Germany's pools as empty as the test made them at its start.
	for (int pool = 0; pool < CCountry::GOODS_POOL_COUNT; ++pool)
		germany.GetGoodsPool(pool).Clear();
	germany.GetPool().Clear();
}
