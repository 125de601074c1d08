#include "lua/luainterface.h"

#include "app/reloaddispatch.h"
#include "files/file.h"
#include "log/logstream.h"

#include <algorithm>

namespace
{
constexpr int RELOAD_BUDGET = 10;

// How many more times in a row a failing script is reloaded.
int g_ReloadBudget = RELOAD_BUDGET;
// Set while HandleLuaError reloads a script: an error of that reload is only logged.
bool g_Reloading = false;

class CReloadingScope
{
public:
	CReloadingScope() { g_Reloading = true; }
	~CReloadingScope() { g_Reloading = false; }
	CReloadingScope(const CReloadingScope&) = delete;
	CReloadingScope& operator=(const CReloadingScope&) = delete;
};

// Set by the instruction hook when it stops a run: that error is not reloaded.
bool g_BudgetSpent = false;

// The key under which the registry keeps the CLuaState of a lua_State.
const char OWNER_KEY = 0;

// Arms and disarms a run of the state for the scope.
class CRunScope
{
public:
	CRunScope(CLuaState& lua, void (CLuaState::*begin)(), void (CLuaState::*end)()) : m_Lua(lua), m_End(end)
	{
		(m_Lua.*begin)();
	}
	~CRunScope() { (m_Lua.*m_End)(); }
	CRunScope(const CRunScope&) = delete;
	CRunScope& operator=(const CRunScope&) = delete;

private:
	CLuaState& m_Lua;
	void (CLuaState::*m_End)();
};

// True when a segment of the path between separators is "..".
bool HasParentSegment(const CString& path)
{
	const std::string& text = path.GetStdString();
	size_t begin = 0;
	while (begin <= text.size())
	{
		size_t end = text.find_first_of("/\\", begin);
		if (end == std::string::npos)
			end = text.size();
		if (text.compare(begin, end - begin, "..") == 0)
			return true;
		begin = end + 1;
	}
	return false;
}
} // namespace

CLuaState::~CLuaState()
{
	Close();
}

void CLuaState::Open()
{
	state = luaL_newstate();
	if (!state)
		return;
	luaL_openlibs(state);
	lua_pushlightuserdata(state, const_cast<char*>(&OWNER_KEY));
	lua_pushlightuserdata(state, this);
	lua_rawset(state, LUA_REGISTRYINDEX);
}

void CLuaState::BeginRun()
{
	if (m_RunDepth++ > 0)
		return;
	m_Remaining = m_InstructionBudget;
	g_BudgetSpent = false;
	lua_sethook(state, &CountLuaInstructions, LUA_MASKCOUNT, HOOK_INTERVAL);
}

void CLuaState::EndRun()
{
	if (--m_RunDepth > 0)
		return;
	lua_sethook(state, nullptr, 0, 0);
}

void CountLuaInstructions(lua_State* L, lua_Debug* record)
{
	(void)record;
	lua_pushlightuserdata(L, const_cast<char*>(&OWNER_KEY));
	lua_rawget(L, LUA_REGISTRYINDEX);
	CLuaState* owner = static_cast<CLuaState*>(lua_touserdata(L, -1));
	lua_pop(L, 1);
	if (!owner)
		return;
	if (owner->m_Remaining > 0)
	{
		// A coroutine keeps the hook it was made with: one stopped in an earlier run may
		// still count single instructions, which is set right here.
		const int step = lua_gethookcount(L);
		owner->m_Remaining -= step;
		if (step != CLuaState::HOOK_INTERVAL)
			lua_sethook(L, &CountLuaInstructions, LUA_MASKCOUNT, CLuaState::HOOK_INTERVAL);
		if (owner->m_Remaining > 0)
			return;
	}
	// From now on every instruction of this run stops it again, so a script that catches
	// the error with pcall is stopped at its next instruction and cannot go on.
	owner->m_Remaining = 0;
	lua_sethook(L, &CountLuaInstructions, LUA_MASKCOUNT, 1);
	// The same for the main thread, when a coroutine ran out: it catches the error in
	// coroutine.resume.
	if (owner->state && owner->state != L)
		lua_sethook(owner->state, &CountLuaInstructions, LUA_MASKCOUNT, 1);
	g_BudgetSpent = true;
	// Level 0 inside a hook is the function that was running: its place leads the message.
	luaL_where(L, 0);
	lua_pushfstring(L, "the script ran more than %d000 instructions and was stopped",
	                static_cast<int>(owner->m_InstructionBudget / 1000));
	lua_concat(L, 2);
	lua_error(L);
}

void CLuaState::Close()
{
	if (state)
		lua_close(state);
	state = nullptr;
}

void CLuaState::Reset()
{
	Close();
	Open();
}

void CLuaState::PushGlobal(const CString& name)
{
	lua_getglobal(state, name.GetCharPtr());
}

void CLuaState::SetGlobal(const CString& name)
{
	lua_setglobal(state, name.GetCharPtr());
}

int CLuaState::RunString(const CString& text)
{
	if (!state)
		return LUA_ERRMEM;
	CRunScope run(*this, &CLuaState::BeginRun, &CLuaState::EndRun);
	int base = lua_gettop(state);
	// A chunk that does not compile reports its own syntax error.
	int status = luaL_loadbuffer(state, text.GetCharPtr(), static_cast<size_t>(text.GetLength()), text.GetCharPtr());
	if (status == LUA_OK)
		status = lua_pcall(state, 0, 0, 0);
	if (status != LUA_OK)
		HandleLuaError(state);
	lua_settop(state, base);
	return status;
}

int CLuaState::PcallResults(int nargs, int nresults)
{
	if (!state)
		return LUA_ERRMEM;
	CRunScope run(*this, &CLuaState::BeginRun, &CLuaState::EndRun);
	const int base = lua_gettop(state) - nargs - 1;
	const int status = lua_pcall(state, nargs, nresults, 0);
	if (status != LUA_OK)
	{
		HandleLuaError(state);
		if (base >= 0)
			lua_settop(state, base);
	}
	return status;
}

int CLuaState::Pcall(int nargs)
{
	if (!state)
		return LUA_ERRMEM;
	CRunScope run(*this, &CLuaState::BeginRun, &CLuaState::EndRun);
	int base = lua_gettop(state) - nargs - 1;
	int status = lua_pcall(state, nargs, 0, 0);
	if (status != LUA_OK)
		HandleLuaError(state);
	if (base >= 0)
		lua_settop(state, base);
	return status;
}

int CLuaState::CallGlobal(const CString& name)
{
	if (!state)
		return LUA_ERRMEM;
	PushGlobal(name);
	return Pcall(0);
}

int CLuaState::RunFile(const CString& path, const CString& function)
{
	if (!state)
		return LUA_ERRMEM;
	CRunScope run(*this, &CLuaState::BeginRun, &CLuaState::EndRun);
	int base = lua_gettop(state);
	int status = luaL_loadfile(state, CFile::MakeNativePath(path).GetCharPtr());
	if (status == LUA_OK)
		status = lua_pcall(state, 0, 0, 0);
	if (status != LUA_OK)
	{
		HandleLuaError(state);
		lua_settop(state, base);
		return status;
	}
	lua_settop(state, base);
	if (!function.IsEmpty())
		CallGlobal(function);
	return 0;
}

void CLuaState::ReportError()
{
	HandleLuaError(state);
}

CLuaState* GetLuaState(int index)
{
	// The one state lives until the program ends: it is never closed, because objects of
	// the script binding may still refer to it while other globals are destroyed.
	static CLuaState* states[1] = {};
	if (index != 0)
		return nullptr;
	if (!states[0])
	{
		states[0] = new CLuaState();
		states[0]->Open();
	}
	return states[0];
}

int GetLuaStateCount()
{
	return 1;
}

void HandleLuaError(lua_State* L)
{
	if (!L || lua_gettop(L) == 0)
		return;
	if (!lua_isstring(L, -1))
	{
		lua_pop(L, 1); // an error object that is no text is dropped, so the stack does not grow
		return;
	}
	size_t length = 0;
	const char* text = lua_tolstring(L, -1, &length);
	CString message(text, static_cast<int>(length));
	lua_pop(L, 1);

	CString path = ExtractScriptPath(message);
	if (path.IsEmpty())
		message += " - no script source to reload";
	MakeLogStream(__FILE__, __LINE__, LOG_KERNEL_RELEASE) << "LUA Error: " << message;

	// A script stopped for running too long would only hang again when reloaded.
	if (g_BudgetSpent)
	{
		g_BudgetSpent = false;
		return;
	}

	// The reload that this handler started failed again: it reports the failure itself,
	// and reloading once more from here would only recurse.
	if (g_Reloading)
		return;
	if (path.IsEmpty())
		g_ReloadBudget = 0;
	if (g_ReloadBudget <= 0)
	{
		g_ReloadBudget = RELOAD_BUDGET;
		return;
	}
	--g_ReloadBudget;
	bool reloaded;
	{
		CReloadingScope reloading;
		reloaded = ReloadFile(path);
	}
	if (!reloaded)
		g_ReloadBudget = RELOAD_BUDGET;
}

CString ExtractScriptPath(const CString& message)
{
	int backslash = message.Find("script\\");
	int slash = message.Find("script/");
	int start = backslash < 0 ? slash : (slash < 0 ? backslash : std::min(backslash, slash));
	if (start < 0)
		return CString();
	int end = message.Find(".lua", start + 7);
	if (end < 0)
		return CString();
	CString path = message.Mid(start, end + 4);
	if (HasParentSegment(path))
		return CString();
	return path;
}

int DumpLuaFrame(lua_State* L, int level)
{
	lua_Debug frame;
	if (!lua_getstack(L, level, &frame))
		return 0;
	for (int n = 1;; ++n)
	{
		const char* name = lua_getlocal(L, &frame, n);
		if (!name)
			break;
		MakeLogStream(__FILE__, __LINE__, LOG_KERNEL_DEBUG) << "local " << n << " " << name;
		lua_pop(L, 1);
	}
	lua_getinfo(L, "f", &frame);
	for (int n = 1;; ++n)
	{
		const char* name = lua_getupvalue(L, -1, n);
		if (!name)
			break;
		MakeLogStream(__FILE__, __LINE__, LOG_KERNEL_DEBUG) << "upvalue " << n << " " << name;
		lua_pop(L, 1);
	}
	lua_pop(L, 1); // the function
	return 1;
}
