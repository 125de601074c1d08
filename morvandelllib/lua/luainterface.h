#pragma once
// The Lua state. The engine runs its scripts (the start-up script, the defines, the AI,
// the debug console) in one Lua state, reached through GetLuaState(0). Scripts, strings
// and global functions run in protected mode, and every error goes to one handler,
// HandleLuaError, which logs the message and reloads the script file named at its start
// (so a developer can fix a script while the game runs).

#include "core/string.h"

#include <lua.hpp>

// The instructions a start-up script (the start-up script, the defines) may run before
// it is stopped: a few seconds of work, far beyond what any real start-up script needs.
inline constexpr long long LUA_STARTUP_INSTRUCTION_BUDGET = 1000000000LL;

class CLuaState
{
public:
	// Every run (RunString, Pcall, CallGlobal, RunFile) is counted by an instruction
	// hook. A run that goes past the budget stops with the error "the script ran more
	// than N instructions and was stopped", reported like any other Lua error but never
	// reloaded (the script would only hang again). Counting instructions, not time,
	// gives every machine the same answer, which the AI scripts rely on. Runs started
	// from inside a run share the outer run's budget.
	static constexpr int HOOK_INTERVAL = 1000;

	CLuaState() = default;
	~CLuaState();
	CLuaState(const CLuaState&) = delete;
	CLuaState& operator=(const CLuaState&) = delete;

	// A new state with the standard libraries.
	void Open();
	void Close();
	void Reset();
	lua_State* GetState() const { return state; }

	// Pushes the global of that name.
	void PushGlobal(const CString& name);
	// Pops the value on top of the stack into the global of that name.
	void SetGlobal(const CString& name);

	// Each of these runs in protected mode and hands an error to HandleLuaError; the
	// stack is left as it was before the call. They answer the Lua status (0 = success).
	int RunString(const CString& text);
	// Calls the function below the nargs arguments on top of the stack, with no results.
	int Pcall(int nargs);
	// The same with nresults results, left on the stack for the caller to pop when the
	// call succeeds (on an error the stack is left as it was before the call).
	int PcallResults(int nargs, int nresults);
	int CallGlobal(const CString& name);
	// Loads and runs the file, then calls the global function when its name is not empty.
	int RunFile(const CString& path, const CString& function);

	// Hands the value on top of the stack to HandleLuaError.
	void ReportError();

	// The instruction budget of each outermost run (counted in steps of HOOK_INTERVAL).
	void SetInstructionBudget(long long instructions) { m_InstructionBudget = instructions; }
	long long GetInstructionBudget() const { return m_InstructionBudget; }

	lua_State* state = nullptr;

private:
	friend void CountLuaInstructions(lua_State* L, lua_Debug* record);

	// Arms the hook for a run; the matching EndRun disarms it when the outermost run ends.
	void BeginRun();
	void EndRun();

	long long m_InstructionBudget = LUA_STARTUP_INSTRUCTION_BUDGET;
	long long m_Remaining = 0;
	int m_RunDepth = 0;
};

// The instruction hook of every run: stops the run once its budget is spent.
void CountLuaInstructions(lua_State* L, lua_Debug* record);

// The state of the index (only 0 exists), created with the standard libraries on first
// use; null for any other index.
CLuaState* GetLuaState(int index);
int GetLuaStateCount();

// Takes the error on top of the stack (a string or a number; anything else is only
// popped), logs "LUA Error: " + message and reloads the script named in the message.
// A failing script is reloaded at most ten times in a row, and never from within a
// reload that this handler started.
void HandleLuaError(lua_State* L);

// The script path at the start of a Lua error message: from "script\" or "script/" up to
// and including ".lua"; empty when there is none, or when the path would leave the
// script folder.
CString ExtractScriptPath(const CString& message);

// Logs the names of the locals and upvalues of a stack level; 0 when there is no such
// level, else 1.
int DumpLuaFrame(lua_State* L, int level);
