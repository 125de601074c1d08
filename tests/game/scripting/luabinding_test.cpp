// The script interface: the registration every state gets, the errors of bad calls,
// the value classes' arithmetic and the range checks of the arrays.

#include "../../common/logcapture.h"
#include "../samplecountries.h"

#include "ai/aiscript.h"
#include "ai/kyvai.h"
#include "scripting/luabinding.h"
#include "scripting/luaiterate.h"
#include "scripting/luavaluetypes.h"
#include "core/fixedpoint.h"
#include "core/string.h"
#include "lua/luainterface.h"
#include "log/logstream.h"
#include "text/kyvdate.h"

#include <gtest/gtest.h>

#include <lua.hpp>

#include <memory>
#include <string>

namespace
{
// Each test gets a fresh fixture and so its own Lua state. Helpers talk to scripts through
// globals: they run a chunk that stores its result in one, then read that global back through the
// C API. Globals made by one Run therefore stay available to later calls in the same test, and a
// helper must leave the Lua stack as it found it, which some tests check with lua_gettop.
class LuaBinding : public ::testing::Test
{
protected:
	void SetUp() override
	{
		// The state has to be open before L() can hand it to the registration.
		m_Lua.Open();
		RegisterScriptInterface(L());
	}

	lua_State* L() const { return m_Lua.GetState(); }

	// Runs the chunk unprotected by the engine; answers the error message, "" on success.
	std::string Run(const std::string& code)
	{
		// A syntax error and a runtime error both give a nonzero result here. Chunks passed in
		// should return nothing, since luaL_dostring would leave returned values on the stack and
		// nothing here pops them.
		if (luaL_dostring(L(), code.c_str()) == 0)
			return "";
		// An error value that is neither a string nor a number makes lua_tostring give null. The
		// text is copied before the pop because Lua owns the buffer only as long as the value is
		// reachable.
		std::string message = lua_tostring(L(), -1) ? lua_tostring(L(), -1) : "(not a string)";
		lua_pop(L(), 1);
		return message;
	}
	// The error the statements raise inside a pcall, "" when they raise none.
	std::string ErrorOf(const std::string& statements)
	{
		// The statements become the body of an inner function, so they may use return and local
		// freely. A syntax error in them is not caught by the pcall: the whole chunk fails to
		// load, Run reports it, and caught keeps whatever it held before.
		const std::string failure = Run("local ok, message = pcall(function() " + statements +
		                                " end) caught = (not ok) and tostring(message) or ''");
		EXPECT_EQ(failure, "") << statements;
		return String("caught");
	}
	double Number(const char* expression)
	{
		EXPECT_EQ(Run(std::string("value = ") + expression), "") << expression;
		lua_getglobal(L(), "value");
		// The type is checked first because lua_tonumber also converts numeric strings and answers
		// 0 for anything it cannot convert, which would pass for a real 0.
		EXPECT_EQ(lua_type(L(), -1), LUA_TNUMBER) << expression;
		const double value = lua_tonumber(L(), -1);
		lua_pop(L(), 1);
		return value;
	}
	bool Bool(const char* expression)
	{
		EXPECT_EQ(Run(std::string("value = ") + expression), "") << expression;
		lua_getglobal(L(), "value");
		// lua_toboolean takes everything except nil and false as true, so without this check a
		// returned object or the number 0 would count as true.
		EXPECT_EQ(lua_type(L(), -1), LUA_TBOOLEAN) << expression;
		const bool value = lua_toboolean(L(), -1) != 0;
		lua_pop(L(), 1);
		return value;
	}
	std::string String(const char* global)
	{
		lua_getglobal(L(), global);
		const char* text = lua_tostring(L(), -1);
		std::string value = text ? text : "(nil)";
		lua_pop(L(), 1);
		return value;
	}
	std::string TypeOf(const char* expression)
	{
		// An undefined global gives "nil" here rather than an error, which lets a test probe
		// whether a name is registered.
		EXPECT_EQ(Run(std::string("kind = type(") + expression + ")"), "") << expression;
		return String("kind");
	}
	// Puts a C++ value into a global for the scripts; lua_setglobal pops what PushScriptValue
	// pushed.
	template <class T>
	void SetGlobal(const char* name, const T& value)
	{
		PushScriptValue(L(), value);
		lua_setglobal(L(), name);
	}

	CLuaState m_Lua;
};

TEST_F(LuaBinding, EveryValueClassIsAGlobalAndDerivedClassesAnswerTheirBase)
{
	for (const char* name : {"CID", "CArrayFloat", "CArrayFix", "CArrayFix64", "CArrayInt", "CResourceValues",
	                         "CGoodsValues", "CFixedPoint", "CFixedPoint64", "CString", "CKyvDate", "CCountryTag",
	                         "CNullTag", "CCountryTagList", "CAISubscriber", "CAIAgent", "CDiplomaticAction",
	                         "CAllianceAction"})
		EXPECT_NE(TypeOf(name), "nil") << name;
	EXPECT_EQ(Run("tag = CNullTag()"), "");
	EXPECT_EQ(Number("tag:GetIndex()"), 0);
	EXPECT_FALSE(Bool("tag:IsValid()"));
	EXPECT_EQ(Run("text = tag:GetTag()"), "");
	EXPECT_EQ(String("text"), "---");
	EXPECT_TRUE(HasScriptInterface(L()));
	// A second registration leaves the state as it is.
	RegisterScriptInterface(L());
	EXPECT_EQ(Number("CFixedPoint(2):Get()"), 2);
}

TEST_F(LuaBinding, ACallMatchingNoOverloadIsALuaErrorNamingTheFunction)
{
	EXPECT_EQ(Run("numbers = CArrayInt(2)"), "");
	// true for a number, 1 for a boolean, nil as the object, a plain string for a CString.
	const std::string wrongType = ErrorOf("numbers:SetAt(0, true)");
	EXPECT_NE(wrongType.find("SetAt"), std::string::npos) << wrongType;
	EXPECT_NE(wrongType.find("No matching overload"), std::string::npos) << wrongType;
	// Lua itself would treat 1 as true, but the binding does not convert a number to a boolean
	// parameter.
	const std::string wrongBool = ErrorOf("CFactionAction(CNullTag(), CNullTag()):SetValue(1)");
	EXPECT_NE(wrongBool.find("SetValue"), std::string::npos) << wrongBool;
	// The method is fetched from a valid array and then called with nil as its object. Writing
	// nil:GetAt(0) would fail in Lua's own indexing and never reach the binding's argument check.
	const std::string nilObject = ErrorOf("local method = numbers.GetAt method(nil, 0)");
	EXPECT_NE(nilObject.find("GetAt(CArrayInt"), std::string::npos) << nilObject;
	EXPECT_NE(ErrorOf("CNullTag():IsValid(CString(3))"), "");
	// Comparing an object with a string by == is plain false in Lua and raises nothing, so the
	// right side of the or is evaluated too, and the error comes from the < with a number.
	EXPECT_NE(ErrorOf("return CString('a') == 'a' or CFixedPoint(1) < 2"), "") << "no overload for a number";
	// The state goes on working after each of them.
	EXPECT_EQ(Run("numbers:SetAt(1, 5)"), "");
	EXPECT_EQ(Number("numbers:GetAt(1)"), 5);
}

// What a bound function throws never crosses the script: it arrives as a Lua error that
// the script can catch, and an uncaught one ends the run with "LUA Error: " and leaves
// the state usable.
TEST_F(LuaBinding, AnExceptionOfTheGameBecomesALuaError)
{
	EXPECT_EQ(Run("numbers = CArrayInt(3)"), "");
	const std::string caught = ErrorOf("numbers:GetAt(3)");
	EXPECT_NE(caught.find("outside 0..2"), std::string::npos) << caught;

	CCapturedLog log;
	// RunString, unlike the fixture's Run, is the engine's own way to run a chunk: it answers
	// nonzero on failure and writes the error to the log, so the capture has to exist before this
	// call.
	EXPECT_NE(m_Lua.RunString("numbers:SetAt(-1, 4)"), 0);
	EXPECT_TRUE(log.Has(LOG_KERNEL_RELEASE, "LUA Error: ")) << "the error is reported";
	EXPECT_EQ(m_Lua.RunString("numbers:SetAt(2, 4) after = numbers:GetAt(2)"), 0);
	EXPECT_EQ(Number("after"), 4);
}

TEST_F(LuaBinding, ArraysRefuseIndexesAtOrBeyondTheirSize)
{
	EXPECT_EQ(Run("ints = CArrayInt(3) fixes = CArrayFix(2) wide = CArrayFix64(1) floats = CArrayFloat(2)"), "");
	EXPECT_EQ(Number("ints:GetSize()"), 3);
	EXPECT_EQ(Number("ints:GetAt(2)"), 0) << "every element starts at 0";
	EXPECT_EQ(Run("ints:SetAt(2, 7.9)"), "");
	EXPECT_EQ(Number("ints:GetAt(2)"), 7) << "an int element takes the number truncated";
	EXPECT_EQ(Run("fixes:SetAt(1, CFixedPoint(1.5)) wide:SetAt(0, CFixedPoint64(0.25)) floats:SetAt(1, 0.1)"), "");
	EXPECT_TRUE(Bool("fixes:GetAt(1) == CFixedPoint(1.5)"));
	EXPECT_EQ(Number("wide:GetAt(0):Get()"), 0.25);
	// The element is single precision, so 0.1 comes back as the float nearest to it widened to
	// double, which does not equal the double 0.1.
	EXPECT_EQ(Number("floats:GetAt(1)"), static_cast<double>(0.1f));
	// A kept element is a copy: it outlives a change of the array.
	EXPECT_EQ(Run("kept = fixes:GetAt(1) fixes:SetAt(1, CFixedPoint(4))"), "");
	// The element is 4 by now, while the value taken out earlier still reads 1.5.
	EXPECT_EQ(Number("kept:Get()"), 1.5);

	// Covers the first index past the end, a negative index, one far beyond the size, a negative
	// size and a size too large for a 32-bit int.
	for (const char* refused : {"ints:SetAt(3, 1)", "ints:GetAt(3)", "ints:GetAt(-1)", "fixes:SetAt(2, CFixedPoint(1))",
	                            "wide:GetAt(1)", "floats:GetAt(100000)", "CArrayInt(-1)", "CArrayInt(1e12)"})
		EXPECT_NE(ErrorOf(refused), "") << refused;
	EXPECT_EQ(Number("ints:GetSize() + fixes:GetSize()"), 5) << "a refused call changes nothing";
	EXPECT_EQ(Number("CArrayInt(0):GetSize()"), 0);
}

TEST_F(LuaBinding, FixedPointNumbersRoundAndDivideAsTheGameDoes)
{
	// Construction rounds to thousandths through single precision.
	EXPECT_EQ(Number("CFixedPoint(0.0005):Get()"), static_cast<double>(0.001f));
	// A half goes upward, not away from zero: 0.5 thousandths became 1 above, while -0.5
	// thousandths becomes 0 here.
	EXPECT_EQ(Number("CFixedPoint(-0.0005):Get()"), 0);
	EXPECT_EQ(Number("CFixedPoint(2.0):Get()"), 2);
	// Truncation here goes toward zero, so -1.9 gives -1 and not -2.
	EXPECT_EQ(Number("CFixedPoint(-1.9):GetTruncated()"), -1);
	EXPECT_EQ(Number("CFixedPoint():Get()"), 0);
	// A number first gives a number, an object first gives an object.
	EXPECT_EQ(TypeOf("1.5 - CFixedPoint(0.5)"), "number");
	EXPECT_EQ(Number("1.5 - CFixedPoint(0.5)"), 1);
	EXPECT_EQ(TypeOf("CFixedPoint(0.5) - 1.5"), "userdata");
	EXPECT_TRUE(Bool("CFixedPoint(0.5) - 1.5 == CFixedPoint(-1)"));
	EXPECT_EQ(Number("2 + CFixedPoint(0.25)"), 2.25);
	EXPECT_EQ(Number("3 * CFixedPoint(0.5)"), 1.5);
	EXPECT_TRUE(Bool("CFixedPoint(1.5) * 2 == CFixedPoint(3)"));
	EXPECT_TRUE(Bool("CFixedPoint(1.5) + CFixedPoint(0.25) == CFixedPoint(1.75)"));
	EXPECT_EQ(Number("2 / CFixedPoint(0.5)"), 4);
	// Division by zero: raw -1 either way round.
	EXPECT_EQ(Number("2 / CFixedPoint(0)"), static_cast<double>(-0.001f));
	EXPECT_TRUE(Bool("CFixedPoint(1) / CFixedPoint(0) == CFixedPoint(-0.001)"));
	EXPECT_TRUE(Bool("CFixedPoint(1) / 0 == CFixedPoint(-0.001)"));
	// The scaled dividend is formed in 64 bits.
	EXPECT_TRUE(Bool("CFixedPoint(3000) / CFixedPoint(2) == CFixedPoint(1500)"));
	// The raw dividend is -3000000, and scaling it by 1000 gives -3000000000, below the 32-bit
	// minimum of -2147483648. Dividing by the raw 2000 then gives -1500000, which is -1500.
	EXPECT_TRUE(Bool("CFixedPoint(-3000) / CFixedPoint(2) == CFixedPoint(-1500)"));
	EXPECT_TRUE(Bool("CFixedPoint(1) < CFixedPoint(1.001) and CFixedPoint(2) <= CFixedPoint(2)"));
	EXPECT_FALSE(Bool("CFixedPoint(1) == 1")) << "an object never equals a number";
	EXPECT_EQ(Run("text = tostring(CFixedPoint(1.5)) .. ' ' .. tostring(CFixedPoint(-0.001))"), "");
	EXPECT_EQ(String("text"), "1.5 -0.001");
}

TEST_F(LuaBinding, WideFixedPointDivisionByZeroIsALuaErrorNeverACrash)
{
	// The wide type rounds down in both calls: -0.5 gives -1 and 1.75 gives 1. CFixedPoint
	// differs, as its truncation goes toward zero.
	EXPECT_EQ(Number("CFixedPoint64(-0.5):GetTruncated()"), -1);
	EXPECT_EQ(Number("CFixedPoint64(-0.5):GetRounded()"), -1);
	EXPECT_EQ(Number("CFixedPoint64(1.75):GetTruncated()"), 1);
	EXPECT_EQ(Number("CFixedPoint64(1.75):GetRounded()"), 1);
	EXPECT_EQ(Number("(CFixedPoint64(1.5) * CFixedPoint64(2)):Get()"), 3);
	EXPECT_EQ(Number("(CFixedPoint64(1) / CFixedPoint64(4)):Get()"), 0.25);
	EXPECT_EQ(Number("(CFixedPoint64(1) - CFixedPoint64(4) + CFixedPoint64(0.5)):Get()"), -2.5);
	EXPECT_TRUE(Bool("CFixedPoint64(1) < CFixedPoint64(2) and CFixedPoint64(2) <= CFixedPoint64(2)"));
	EXPECT_TRUE(Bool("CFixedPoint64(0.5) == CFixedPoint64(0.5)"));
	EXPECT_EQ(Run("text = tostring(CFixedPoint64(0.5))"), "");
	EXPECT_EQ(String("text"), "0.5");

	const std::string error = ErrorOf("return CFixedPoint64(1) / CFixedPoint64(0)");
	EXPECT_NE(error.find("division by zero"), std::string::npos) << error;
	// Zero divided by zero is refused as well, with the divisor coming from the constructor
	// without arguments, which gives 0.
	EXPECT_NE(ErrorOf("return CFixedPoint64(0) / CFixedPoint64()"), "");
	EXPECT_EQ(Number("(CFixedPoint64(3) / CFixedPoint64(1)):Get()"), 3) << "the state carries on";
}

TEST_F(LuaBinding, StringsDatesAndTagsCrossAsCopies)
{
	EXPECT_EQ(Run("name = CString('Berlin') same = name == CString('Berlin') other = name == CString('Bonn')"
	              " text = name:GetString() .. tostring(name) .. name:GetCharPtr()"),
	          "");
	EXPECT_TRUE(Bool("same"));
	EXPECT_FALSE(Bool("other"));
	EXPECT_EQ(String("text"), "BerlinBerlinBerlin");

	// 1936, March the first (months and days counted from 0).
	SetGlobal("date", CKyvDate(43800000 + 24 * (365 * 1936 + 59)));
	// The date is built from hours, with 365 days to every year. Day 59 is January's 31 plus
	// February's 28, so it is the first of March even though 1936 is a leap year.
	EXPECT_EQ(Number("date:GetYear()"), 1936);
	EXPECT_EQ(Number("date:GetMonthOfYear()"), 2);
	EXPECT_EQ(Number("date:GetDayOfMonth()"), 0);
	EXPECT_EQ(Number("date:GetTotalDays()"), 365 * 1936 + 59);
	EXPECT_EQ(Run("date:AddDays(31)"), "");
	// Day 59 plus 31 is day 90, the first of April, whose month counts as 3. AddDays changes the
	// script's date in place.
	EXPECT_EQ(Number("date:GetMonthOfYear()"), 3);
	EXPECT_NE(ErrorOf("CKyvDate()"), "") << "scripts get dates from the game, they make none";

	// The sample countries have to be in place before the tags are looked up.
	UseSampleCountries();
	const CCountryTag germany = CCountryDataBase::GetInstance().FindTag("GER");
	SetGlobal("ger", germany);
	SetGlobal("ger2", germany);
	SetGlobal("reb", CCountryDataBase::GetInstance().FindTag("REB"));
	EXPECT_EQ(Run("letters = ger:GetTag() .. tostring(reb)"), "");
	EXPECT_EQ(String("letters"), "GERREB");
	EXPECT_EQ(Number("ger:GetIndex()"), germany.GetIndex());
	EXPECT_TRUE(Bool("ger == ger2 and ger:IsReal() and ger:IsValid()"));
	EXPECT_FALSE(Bool("reb:IsReal()"));
	EXPECT_FALSE(Bool("ger == reb"));
	EXPECT_TRUE(Bool("CNullTag() == CNullTag()"));

	// The tags the game hands the scripts are the state's kept values: one value a tag.
	PushScriptValue(L(), germany);
	lua_setglobal(L(), "handed");
	PushScriptValue(L(), germany);
	lua_setglobal(L(), "again");
	PushScriptValue(L(), CCountryDataBase::GetInstance().FindTag("REB"));
	lua_setglobal(L(), "rebels");
	// rawequal bypasses the equality metamethod, so true means both globals hold the very same Lua
	// object and not just two equal ones.
	EXPECT_TRUE(Bool("rawequal(handed, again) and handed == ger and handed:GetTag() == 'GER'"));
	EXPECT_FALSE(Bool("rawequal(handed, rebels) or handed == rebels"));
}

// The country AI object as a minister's script gets it.
TEST_F(LuaBinding, TheCountryAIAnswersForItsOwnCountry)
{
	UseSampleCountries();
	const CCountryTag germany = CCountryDataBase::GetInstance().FindTag("GER");
	// The script object is made from this local's address, so scripts may use it only while the
	// local exists.
	CKyvAI ai(germany);
	PushScriptAI(L(), &ai);
	lua_setglobal(L(), "ai");
	SetGlobal("ger", germany);
	EXPECT_EQ(Number("ai:GetNumberOfOwnedProvinces(ger)"), 0);
	EXPECT_EQ(Number("ai:GetSpamPenalty(ger)"), 0) << "a computer's country";
	EXPECT_FALSE(Bool("ai:CanTradeFreeResources(ger, CNullTag())"));
	// A missing constant would be nil and make the addition fail, so one sum checks that all five
	// exist as well as their total.
	EXPECT_EQ(Number("CAI._DIPLOMACY_ + CAI._PRODUCTION_ + CAI._TECHNOLOGY_ + CAI._POLITICS_ + CAI._INTELLIGENCE_"), 10);
	EXPECT_EQ(ErrorOf("ai:MoveToNeighbor(nil) ai:PrintConsole('hello')"), "") << "both change nothing";
	const std::string noCommand = ErrorOf("ai:Post(nil)");
	EXPECT_NE(noCommand.find("Post needs a command"), std::string::npos) << noCommand;
	PushScriptAI(L(), nullptr);
	EXPECT_EQ(lua_type(L(), -1), LUA_TNIL);
	lua_pop(L(), 1);
}

// The requested production queue as the production minister's script drains it.
TEST_F(LuaBinding, TheRequestQueueGivesCopiesAndRefusesAnEmptyHead)
{
	CSubUnitConstructionQueue queue;
	PushScriptQueue(L(), &queue);
	lua_setglobal(L(), "queue");
	EXPECT_TRUE(Bool("queue:IsEmpty()"));
	// The or reaches RemoveTail only when RemoveHead answered false, so a false result shows that
	// both refuse an empty queue.
	EXPECT_FALSE(Bool("queue:RemoveHead() or queue:RemoveTail()"));
	EXPECT_NE(ErrorOf("return queue:GetHeadData()"), "");
	EXPECT_NE(ErrorOf("return queue:GetTailData()"), "");
	AIScript::RequestSubUnit(queue, nullptr, 7, 1);
	AIScript::RequestSubUnit(queue, nullptr, 5, 2);
	EXPECT_EQ(Number("queue:GetSize()"), 2);
	EXPECT_EQ(Run("head = queue:GetHeadData() tail = queue:GetTailData() queue:RemoveHead()"), "");
	// The head was the request with priority 7 and the tail the one with 5, so 7 * 10 + 5 is 75.
	// The head's node had already been removed when its copy was read.
	EXPECT_EQ(Number("head.nPrio * 10 + tail.nPrio"), 75) << "the kept copy outlives its node";
	EXPECT_EQ(Number("queue:GetSize()"), 1);
	EXPECT_EQ(Run("entry = CSubUnitConstructionEntry(nil, 5, 40)"), "");
	// The entry left in the queue has priority 5 and sequence number 2; the script's own entry has
	// 5 and 40 and still matches.
	EXPECT_TRUE(Bool("queue:Remove(entry)")) << "the sequence number is not compared";
	// Asked from C++, this shows that the script worked on the queue itself and not on a copy.
	EXPECT_TRUE(queue.IsEmpty());
}

TEST_F(LuaBinding, ASnapshotIteratorWalksWhatTheContainerHeldAndStopsAtNil)
{
	lua_pushinteger(L(), 3);
	lua_pushinteger(L(), 5);
	lua_pushinteger(L(), 8);
	// Takes the three values on top of the stack and leaves one iterator function in their place,
	// which lua_setglobal then pops.
	PushSnapshotIterator(L(), 3);
	lua_setglobal(L(), "three");
	EXPECT_EQ(Run("sum = 0 for n in three do sum = sum + n end again = three()"), "");
	EXPECT_EQ(Number("sum"), 16);
	EXPECT_EQ(TypeOf("again"), "nil") << "a spent iterator stays spent";

	lua_pushinteger(L(), 1);
	lua_pushnil(L());
	lua_pushinteger(L(), 4);
	PushSnapshotIterator(L(), 3);
	lua_setglobal(L(), "holed");
	EXPECT_EQ(Run("count = 0 for n in holed do count = count + 1 end"), "");
	// A generic for stops at the first nil, so the 4 behind it is never reached.
	EXPECT_EQ(Number("count"), 1) << "a null element ends the loop";

	PushSnapshotIterator(L(), 0);
	lua_setglobal(L(), "none");
	EXPECT_EQ(Run("count = 0 for n in none do count = count + 1 end"), "");
	EXPECT_EQ(Number("count"), 0);
	EXPECT_EQ(lua_gettop(L()), 0) << "the values were taken off the stack";
}

// Kept values are handed out again only for the objects they were made for: a list of
// other elements, or another object at the same position, gets nothing, and the caller
// makes and keeps a fresh value.
TEST_F(LuaBinding, KeptValuesAnswerOnlyForTheObjectsTheyWereMadeFor)
{
	static const char listKey = 0;
	int records[3] = {0, 0, 0};
	const void* first[2] = {&records[0], &records[1]};
	// Differs from first only in its second pointer, so a match on the key, the length or the
	// first element alone would be wrong.
	const void* other[2] = {&records[0], &records[2]};
	EXPECT_FALSE(PushKeptIterator(L(), &listKey, first, sizeof first));
	lua_pushinteger(L(), 3);
	lua_pushinteger(L(), 5);
	PushKeptSnapshotIterator(L(), 2, &listKey, first, sizeof first);
	lua_setglobal(L(), "made");
	// This has to be an ASSERT: a miss pushes nothing, and lua_setglobal would then pop from an
	// empty stack.
	ASSERT_TRUE(PushKeptIterator(L(), &listKey, first, sizeof first));
	lua_setglobal(L(), "kept");
	EXPECT_EQ(Run("sum = 0 for n in made do sum = sum + n end for n in kept do sum = sum + 10 * n end"), "");
	// 3 + 5 is 8 from the first loop, plus 10 * 8 from the second. The first iterator was already
	// spent when the kept one started.
	EXPECT_EQ(Number("sum"), 88) << "the kept iterator walks the kept values from the start";
	EXPECT_FALSE(PushKeptIterator(L(), &listKey, other, sizeof other));
	EXPECT_FALSE(PushKeptIterator(L(), &listKey, first, sizeof first[0])) << "a shorter list";

	static const char referenceKey = 0;
	EXPECT_FALSE(PushKeptReference(L(), &referenceKey, 4, &records[0]));
	lua_pushinteger(L(), 42);
	// The value stays on the stack after being kept, which is why a pop follows.
	KeepReference(L(), &referenceKey, 4, &records[0]);
	lua_pop(L(), 1);
	ASSERT_TRUE(PushKeptReference(L(), &referenceKey, 4, &records[0]));
	EXPECT_EQ(lua_tointeger(L(), -1), 42);
	lua_pop(L(), 1);
	EXPECT_FALSE(PushKeptReference(L(), &referenceKey, 4, &records[1])) << "another object at the position";
	EXPECT_FALSE(PushKeptReference(L(), &referenceKey, 5, &records[0])) << "another position";
	EXPECT_EQ(lua_gettop(L()), 0) << "a miss leaves the stack as it was";
}

// A script's hold on a deletable object finds it by id: once the object is gone the
// handle answers null and a bound call raises an error instead of reading freed memory.
class CHandledObject : public CReferenceObject
{
public:
	explicit CHandledObject(const CID& id) : CReferenceObject(id) {}
	int GetValue() const { return 41; }
	// Returns the running total, so 2 and then 3 give 2 and 5, which shows that both calls reached
	// the same object.
	int Add(int more) { return m_Total += more; }

private:
	int m_Total = 0;
};

// Serves only as the wrong class for a handle; no object of it is made.
class COtherObject : public CReferenceObject
{
};

// Needs no Lua state: the bound methods are called straight from C++, so a failure arrives as a
// CScriptError and not as a Lua error.
TEST(LuaBindingHandles, AHandleLetsGoOfADeletedObject)
{
	// The registry may already be set up when several tests share a process, so it is initialised
	// only if needed, and before MakeNewId asks it for an id.
	if (!IsIdRegistryInitialised())
		InitIdRegistry(0, 1);
	auto object = std::make_unique<CHandledObject>(MakeNewId());
	const TScriptHandle<CHandledObject> handle(object.get());
	EXPECT_EQ(handle.Get(), object.get());
	EXPECT_EQ(ScriptMethod<&CHandledObject::GetValue>::Call(handle), 41);
	EXPECT_EQ(ScriptMethod<&CHandledObject::Add>::Call(handle, 2), 2);
	EXPECT_EQ(ScriptMethod<&CHandledObject::Add>::Call(handle, 3), 5);
	// An id that names an object of another class is no hold on it.
	const TScriptHandle<COtherObject> wrongClass(handle.GetId());
	EXPECT_EQ(wrongClass.Get(), nullptr);

	object.reset();
	// The handle itself was not touched; it turns invalid because its id no longer leads to an
	// object.
	EXPECT_FALSE(handle.IsValid());
	EXPECT_THROW(ScriptMethod<&CHandledObject::GetValue>::Call(handle), CScriptError);
	EXPECT_FALSE(TScriptHandle<CHandledObject>().IsValid());
}
}  // namespace
