/*
 * Runs the Lua wrapper in two settings: private states opened inside a test, and the one global
 * state, where an error message that names a script file makes that file run again. Outcomes are
 * read back through integer globals that the scripts change and through the log records a capture
 * holds. The reload tests count script runs in the global loads. That counter and the reload
 * budget live in the global state and outlast a test, so the fixture sets both anew before each
 * one.
 */
#include "lua/luainterface.h"

#include "app/reloaddispatch.h"
#include "log/logsinks.h"
#include "scriptfolder.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{
// Returns the matching texts in log order, so index 0 is the oldest error. Find must answer 0,
// which means the prefix opens the text; a record that merely contains it further on is left out.
std::vector<CString> ErrorLines(const CLogCapture& log)
{
	std::vector<CString> lines;
	for (const SLogRecord& record : log.GetRecords())
		if (record.category == LOG_KERNEL_RELEASE && record.text.Find("LUA Error: ") == 0)
			lines.push_back(record.text);
	return lines;
}

// A global that is nil or no number reads as 0, since lua_tointeger answers 0 for those. The pop
// restores the stack, which the lua_gettop checks depend on.
lua_Integer GetIntGlobal(CLuaState& lua, const char* name)
{
	lua.PushGlobal(name);
	lua_Integer value = lua_tointeger(lua.state, -1);
	lua_pop(lua.state, 1);
	return value;
}

class CCountingReloadable : public CReloadDispatcher
{
public:
	bool Reload() override
	{
		++count;
		return true;
	}
	int count = 0;
};

// Reloads run in the one global state, from script files under a scratch working folder.
class LuaReload : public ::testing::Test
{
protected:
	void SetUp() override
	{
		m_Folder.Write("script/count.lua", "loads = (loads or 0) + 1\n");
		// The count goes up before the error is raised, so a run that fails still shows in loads.
		m_Folder.Write("script/broken.lua", "loads = (loads or 0) + 1\nerror('still broken')\n");
		// Lies beside the script folder, not in it. The value 1000 would make a single unwanted
		// run stand out.
		m_Folder.Write("outside.lua", "loads = 1000\n");
		Lua().RunString("loads = 0");
		ResetBudget();
	}

	static CLuaState& Lua() { return *GetLuaState(0); }
	// An error that names no script sets the reload budget back to its start.
	static void ResetBudget() { Lua().RunString("error('no script named', 0)"); }
	static lua_Integer Loads() { return GetIntGlobal(Lua(), "loads"); }

	// Built before SetUp runs, so the relative script names used by the tests resolve under it.
	CScratchWorkingFolder m_Folder;
	CDiscTestSystemInterface m_System;
};
} // namespace

TEST(LuaState, OneGlobalStateMadeOnFirstUse)
{
	CLuaState* first = GetLuaState(0);
	ASSERT_NE(first, nullptr);
	ASSERT_NE(first->state, nullptr);
	EXPECT_EQ(GetLuaState(0), first);
	EXPECT_EQ(GetLuaState(1), nullptr);
	EXPECT_EQ(GetLuaStateCount(), 1);
	// The standard libraries are open.
	EXPECT_EQ(first->RunString("assert(string.format('%d', 7) == '7' and math.floor(2.5) == 2)"), 0);
}

TEST(LuaState, GlobalsStringsAndCalls)
{
	CLuaState lua;
	lua.Open();
	// SetGlobal takes its value from the top of the stack. Starting from 41, the two calls of bump
	// below give 42 and then 43.
	lua_pushinteger(lua.state, 41);
	lua.SetGlobal("answer");
	EXPECT_EQ(lua.RunString("function bump() answer = answer + 1 end"), 0);
	EXPECT_EQ(lua.CallGlobal("bump"), 0);
	EXPECT_EQ(GetIntGlobal(lua, "answer"), 42);

	// The long form of CallGlobal: the function is pushed first, then called with 0 arguments.
	lua.PushGlobal("bump");
	EXPECT_EQ(lua.Pcall(0), 0);
	EXPECT_EQ(GetIntGlobal(lua, "answer"), 43);
	EXPECT_EQ(lua_gettop(lua.state), 0);

	// Reset drops the globals, so answer reads as nil afterwards.
	lua.Reset();
	lua.PushGlobal("answer");
	EXPECT_TRUE(lua_isnil(lua.state, -1));
}

TEST(LuaState, ErrorsAreLoggedAndTheStackIsKept)
{
	CLuaState lua;
	lua.Open();
	lua_pushinteger(lua.state, 1); // something of the caller's
	CLogCapture log;

	EXPECT_NE(lua.RunString("error('boom')"), 0);
	EXPECT_NE(lua.CallGlobal("no_such_function"), 0);
	EXPECT_NE(lua.RunString("x = = 1"), 0);
	EXPECT_NE(lua.RunString("error(42, 0)"), 0);
	EXPECT_NE(lua.RunString("error({})"), 0); // an error object that is no text: nothing logged

	// Five runs fail but four lines are expected, because the table raised as an error has no text
	// to log.
	std::vector<CString> lines = ErrorLines(log);
	ASSERT_EQ(lines.size(), 4u);
	EXPECT_EQ(lines[0], "LUA Error: [string \"error('boom')\"]:1: boom - no script source to reload");
	EXPECT_GE(lines[1].Find("attempt to call a nil value"), 0);
	// A chunk that does not compile reports its own syntax error.
	EXPECT_GE(lines[2].Find("[string \"x = = 1\"]:1:"), 0);
	// A negative Find means the text is absent. Calling whatever a failed compile left on the
	// stack would add a second, misleading call error.
	EXPECT_LT(lines[2].Find("attempt to call"), 0);
	EXPECT_EQ(lines[3], "LUA Error: 42 - no script source to reload");

	// The caller's integer is still at index 1 after five failures, with nothing left above it.
	ASSERT_EQ(lua_gettop(lua.state), 1);
	EXPECT_EQ(lua_tointeger(lua.state, 1), 1);
}

// The path runs from the folder mark through the .lua that follows it, so a message cut short in
// front, as in "...ata/script/x.lua", still yields "script/x.lua". Two dots are refused as a whole
// folder name but allowed inside a file name.
TEST(LuaState, ScriptPathInErrorMessages)
{
	struct SCase
	{
		const char* message;
		const char* path;
	};
	const SCase cases[] = {
	    {"script\\ai\\germany.lua:12: attempt to index a nil value", "script\\ai\\germany.lua"},
	    {"script/ai/germany.lua:3: boom", "script/ai/germany.lua"},
	    {"...ata/script/x.lua:1: boom", "script/x.lua"},
	    {"[string \"x\"]:1: no path here", ""},
	    {"script/x.lu:1: not a script", ""},
	    {"a .lua before script/ but none after", ""},
	    {"script/a..b.lua:1: dots inside a name", "script/a..b.lua"},
	    // Paths that would leave the script folder are refused.
	    {"script/../../etc/config.lua:1:", ""},
	    {"script\\..\\outside.lua:1:", ""},
	    {"script/ai/../../x.lua", ""},
	    // The first folder mark wins, whichever separator it has.
	    {"script/a.lua then script\\b.lua", "script/a.lua"},
	    {"script\\a.lua then script/b.lua", "script\\a.lua"},
	};
	for (const SCase& c : cases)
		EXPECT_EQ(ExtractScriptPath(c.message), c.path) << c.message;
}

TEST(LuaState, DumpFrameLogsLocalsAndUpvalues)
{
	CLuaState lua;
	lua.Open();
	// Level 1 is the Lua function that called dump, here probe. Level 50 is deeper than the stack
	// goes, so that call answers 0.
	lua_pushcfunction(lua.state, [](lua_State* L) -> int {
		lua_pushinteger(L, DumpLuaFrame(L, 1));
		lua_pushinteger(L, DumpLuaFrame(L, 50));
		return 2;
	});
	lua.SetGlobal("dump");
	CLogCapture log;
	ASSERT_EQ(lua.RunString("local up = 5\n"
	                        "function probe(a, b) local c = up; found, missing = dump() end\n"
	                        "probe(1, 2)"),
	          0);
	std::vector<CString> lines;
	for (const SLogRecord& record : log.GetRecords())
	{
		EXPECT_EQ(record.category, LOG_KERNEL_DEBUG);
		lines.push_back(record.text);
	}
	// Upvalues are numbered by first use in probe: up is read first, then _ENV is needed to reach
	// the globals found, missing and dump.
	EXPECT_EQ(lines, (std::vector<CString>{"local 1 a", "local 2 b", "local 3 c", "upvalue 1 up", "upvalue 2 _ENV"}));
	EXPECT_EQ(GetIntGlobal(lua, "found"), 1);
	EXPECT_EQ(GetIntGlobal(lua, "missing"), 0);
}

TEST_F(LuaReload, ErrorReloadsTheNamedScript)
{
	CCountingReloadable told;
	RegisterReloadable("script/count.lua", &told);
	CLogCapture log;
	// Level 0 keeps Lua from putting a position in front, so the message begins with the script
	// path itself.
	EXPECT_NE(Lua().RunString("error('script/count.lua:7: bad value', 0)"), 0);
	// The registry holds a pointer to a local object, so it is removed before that object goes out
	// of scope.
	UnregisterReloadable("script/count.lua", &told);

	EXPECT_EQ(Loads(), 1);
	EXPECT_EQ(told.count, 1);
	EXPECT_EQ(ErrorLines(log), (std::vector<CString>{"LUA Error: script/count.lua:7: bad value"}));
}

TEST_F(LuaReload, AtMostTenReloadsInARow)
{
	// Four backslashes here become two in the Lua source and one in the message. Ten of these
	// eleven errors run the file.
	for (int i = 0; i < 11; ++i)
		Lua().RunString("error('script\\\\count.lua:1: again', 0)");
	EXPECT_EQ(Loads(), 10);
	// The eleventh only reset the budget.
	Lua().RunString("error('script\\\\count.lua:1: again', 0)");
	EXPECT_EQ(Loads(), 11);
}

TEST_F(LuaReload, AFailingReloadIsNotReloadedAgain)
{
	CLogCapture log;
	Lua().RunString("error('script/broken.lua:2: still broken', 0)");
	// The error names broken.lua, which runs once and fails. Its own error is logged as the second
	// line but does not start another run.
	EXPECT_EQ(Loads(), 1);
	std::vector<CString> lines = ErrorLines(log);
	ASSERT_EQ(lines.size(), 2u);
	EXPECT_EQ(lines[1], "LUA Error: script/broken.lua:2: still broken");

	// The failed reload restored the budget: the next error reloads again.
	Lua().RunString("error('script/count.lua:1: x', 0)");
	EXPECT_EQ(Loads(), 2);
}

TEST_F(LuaReload, PathsLeavingTheScriptFolderAreNotRun)
{
	CLogCapture log;
	Lua().RunString("error('script/../outside.lua:1: x', 0)");
	// Had outside.lua run, loads would be 1000.
	EXPECT_EQ(Loads(), 0);
	EXPECT_EQ(ErrorLines(log),
	          (std::vector<CString>{"LUA Error: script/../outside.lua:1: x - no script source to reload"}));
}

TEST_F(LuaReload, RunFileRunsTheScriptThenTheFunction)
{
	m_Folder.Write("script/setup.lua", "function init() loads = loads + 100 end\nloads = loads + 1\n");
	// The file body adds 1 and init then adds 100, which gives 101.
	EXPECT_EQ(Lua().RunFile("script\\setup.lua", "init"), 0);
	EXPECT_EQ(Loads(), 101);

	// A failing function is reported but the file ran.
	CLogCapture log;
	// The status is that of the file, so a function that cannot be called still leaves it 0.
	EXPECT_EQ(Lua().RunFile("script/setup.lua", "missing_function"), 0);
	EXPECT_EQ(ErrorLines(log).size(), 1u);
}

TEST_F(LuaReload, RunFileOfAMissingFileReportsTheLoadError)
{
	CLogCapture log;
	EXPECT_NE(Lua().RunFile("nowhere/missing.lua", ""), 0);
	std::vector<CString> lines = ErrorLines(log);
	ASSERT_EQ(lines.size(), 1u);
	EXPECT_GE(lines[0].Find("cannot open nowhere/missing.lua"), 0);
	EXPECT_GE(lines[0].Find(" - no script source to reload"), 0);
	EXPECT_EQ(lua_gettop(Lua().state), 0);
}

TEST(LuaBudget, EndlessRunsOfEveryKindAreStoppedAndTheStateStaysUsable)
{
	CLuaState lua;
	lua.Open();
	lua.SetInstructionBudget(100000);
	CLogCapture log;
	// These two runs just define functions and end well inside the budget; the loops start when
	// the cases call them.
	lua.RunString("function spin() while true do end end");
	lua.RunString("function guarded() while true do pcall(spin) end end");
	const struct
	{
		const char* name;
		std::function<int()> run;
	} cases[] = {
		{"string", [&] { return lua.RunString("while true do end"); }},
		{"global", [&] { return lua.CallGlobal("spin"); }},
		// The budget error caught by the script itself does not let it go on.
		{"caught", [&] { return lua.CallGlobal("guarded"); }},
		// Nor does a coroutine, whose error coroutine.resume catches.
		{"coroutine", [&] { return lua.RunString("while true do coroutine.resume(coroutine.create(spin)) end"); }},
	};
	for (const auto& entry : cases)
	{
		EXPECT_NE(entry.run(), 0) << entry.name;
		const std::vector<CString> lines = ErrorLines(log);
		// Guards the lines.back() below, which needs at least one line.
		ASSERT_FALSE(lines.empty()) << entry.name;
		EXPECT_GE(lines.back().Find("the script ran more than 100000 instructions and was stopped"), 0)
			<< lines.back().GetCharPtr();
		EXPECT_EQ(lua_gettop(lua.state), 0) << entry.name;
	}
	EXPECT_EQ(ErrorLines(log).size(), 4u);
	// Every run gets the whole budget again: a short one after the stopped ones runs.
	EXPECT_EQ(lua.RunString("total = 0 for i = 1, 1000 do total = total + i end"), 0);
	// The sum of 1 to 1000 is 1000 * 1001 / 2 = 500500.
	EXPECT_EQ(GetIntGlobal(lua, "total"), 500500);
}

TEST_F(LuaReload, AStoppedScriptIsNotReloaded)
{
	m_Folder.Write("script/endless.lua", "loads = (loads or 0) + 1\nwhile true do end\n");
	CLogCapture log;
	Lua().SetInstructionBudget(50000);
	const int status = Lua().RunFile("script/endless.lua", CString());
	// The global state is shared with other tests, so the budget goes back before any check can
	// end this one early.
	Lua().SetInstructionBudget(LUA_STARTUP_INSTRUCTION_BUDGET);
	EXPECT_NE(status, 0);
	// The error names a file in the script folder, which would otherwise run again and make this
	// 2.
	EXPECT_EQ(Loads(), 1);
	const std::vector<CString> lines = ErrorLines(log);
	ASSERT_EQ(lines.size(), 1u);
	EXPECT_GE(lines[0].Find("script/endless.lua:2: the script ran more than 50000 instructions"), 0)
		<< lines[0].GetCharPtr();
}
