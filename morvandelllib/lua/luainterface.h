#pragma once
// The Lua state. The engine runs its scripts (the start-up script, the defines, the AI,
// the debug console) in one Lua state, reached through GetLuaState(0). Scripts, strings
// and global functions run in protected mode, and every error goes to one handler,
// HandleLuaError, which logs the message and reloads the script file named at its start
// (so a developer can fix a script while the game runs).

#include "core/string.h"

#include <lua.hpp>

class CLuaState
{
public:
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
	int CallGlobal(const CString& name);
	// Loads and runs the file, then calls the global function when its name is not empty.
	int RunFile(const CString& path, const CString& function);

	// Hands the value on top of the stack to HandleLuaError.
	void ReportError();

	lua_State* state = nullptr;
};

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
