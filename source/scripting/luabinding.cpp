#include "scripting/luabinding.h"
#include "scripting/diploscorer.h"
#include "scripting/luaiterate.h"

#include "diplomaticactions/diploscore.h"
#include "gamestate/gamestart.h"
#include "lua/luainterface.h"

#include <lua.hpp>
#include <luabind/luabind.hpp>

#include <cstring>

namespace
{
// The registry key that marks a state holding the interface.
const char* const INTERFACE_KEY = "zorv.script.interface";
// The registry key of the list of global names the groups defined, in order.
const char* const CLASS_ORDER_KEY = "zorv.script.classorder";
// The collector's pause in a state with the interface: a new cycle starts once the heap
// has grown to ten times what the last one kept (Lua's default is twice). The scripts'
// calls leave many small objects behind (every value a bound function returns), and the
// AI's states keep about 1 MB alive, so the collector ran a full cycle every megabyte;
// at ten times it runs about a fifth as many for a few more megabytes. Nothing the scripts
// decide depends on when the collector runs.
constexpr int SCRIPT_GC_PAUSE = 1000;

using ScriptClassesFunction = void (*)(lua_State* L);

const ScriptClassesFunction SCRIPT_CLASS_GROUPS[] = {
#define SCRIPT_CLASSES(function) &function,
#include "scripting/luabindinglist.h"
#undef SCRIPT_CLASSES
};

// The iterator function of a snapshot: upvalue 1 is the table of values, upvalue 2 the
// count, upvalue 3 the next position (1-based).
int NextSnapshotValue(lua_State* L)
{
	const lua_Integer count = lua_tointeger(L, lua_upvalueindex(2));
	const lua_Integer position = lua_tointeger(L, lua_upvalueindex(3));
	if (position > count)
	{
		lua_pushnil(L);
		return 1;
	}
	lua_pushinteger(L, position + 1);
	lua_replace(L, lua_upvalueindex(3));
	lua_rawgeti(L, lua_upvalueindex(1), static_cast<int>(position));
	return 1;
}
// The global table's __newindex while the groups run: notes the name of each new
// global in the order list, then stores it as a plain assignment would.
int RecordNewGlobal(lua_State* L)
{
	if (lua_type(L, 2) == LUA_TSTRING)
	{
		lua_getfield(L, LUA_REGISTRYINDEX, CLASS_ORDER_KEY);
		if (lua_istable(L, -1))
		{
			lua_pushvalue(L, 2);
			lua_rawseti(L, -2, static_cast<int>(lua_rawlen(L, -2)) + 1);
		}
		lua_pop(L, 1);
	}
	lua_settop(L, 3);
	lua_rawset(L, 1);
	return 0;
}

// Runs the groups with the global table's new names recorded. The table's own metatable,
// if a script set one, is put back afterwards.
void RunGroupsRecordingOrder(lua_State* L)
{
	lua_newtable(L);
	lua_setfield(L, LUA_REGISTRYINDEX, CLASS_ORDER_KEY);
	lua_pushglobaltable(L);
	const int globals = lua_gettop(L);
	if (lua_getmetatable(L, globals) == 0)
		lua_pushnil(L);
	const int previous = lua_gettop(L);
	lua_newtable(L);
	lua_pushcfunction(L, &RecordNewGlobal);
	lua_setfield(L, -2, "__newindex");
	lua_setmetatable(L, globals);
	for (ScriptClassesFunction group : SCRIPT_CLASS_GROUPS)
		group(L);
	lua_pushvalue(L, previous);
	lua_setmetatable(L, globals);
	lua_settop(L, globals - 1);
}
}  // namespace

std::vector<std::string> GetScriptClassOrder(lua_State* L)
{
	std::vector<std::string> names;
	if (L == nullptr)
		return names;
	lua_getfield(L, LUA_REGISTRYINDEX, CLASS_ORDER_KEY);
	if (lua_istable(L, -1))
	{
		const int count = static_cast<int>(lua_rawlen(L, -1));
		names.reserve(static_cast<size_t>(count));
		for (int position = 1; position <= count; ++position)
		{
			lua_rawgeti(L, -1, position);
			if (const char* name = lua_tostring(L, -1))
				names.emplace_back(name);
			lua_pop(L, 1);
		}
	}
	lua_pop(L, 1);
	return names;
}

bool HasScriptInterface(lua_State* L)
{
	if (L == nullptr)
		return false;
	lua_getfield(L, LUA_REGISTRYINDEX, INTERFACE_KEY);
	const bool known = lua_toboolean(L, -1) != 0;
	lua_pop(L, 1);
	return known;
}

void RegisterScriptInterface(lua_State* L)
{
	if (L == nullptr || HasScriptInterface(L))
		return;
	// Marked first: a group that asks for the interface again (through a helper that
	// makes sure of it) finds it in place instead of registering twice.
	lua_pushboolean(L, 1);
	lua_setfield(L, LUA_REGISTRYINDEX, INTERFACE_KEY);
	luabind::open(L);
	RunGroupsRecordingOrder(L);
	lua_gc(L, LUA_GCSETPAUSE, SCRIPT_GC_PAUSE);
}

void RegisterScriptInterface(int stateIndex)
{
	if (CLuaState* lua = GetLuaState(stateIndex))
		RegisterScriptInterface(lua->GetState());
}

namespace
{
// Moves the count values on top of the stack into a new table, in order; the nils among
// them are kept as holes, and the count (not the table's length) says where the snapshot
// ends.
void PopSnapshotValues(lua_State* L, int count)
{
	lua_createtable(L, count, 0);
	lua_insert(L, -(count + 1));
	for (int position = count; position >= 1; --position)
		lua_rawseti(L, -(position + 1), position);
}

// Replaces the snapshot's table on top of the stack by the iterator over it.
void PushSnapshotClosure(lua_State* L, int count)
{
	lua_pushinteger(L, count);
	lua_pushinteger(L, 1);
	lua_pushcclosure(L, &NextSnapshotValue, 3);
}
}  // namespace

void PushSnapshotIterator(lua_State* L, int count)
{
	if (count < 0)
		count = 0;
	PopSnapshotValues(L, count);
	PushSnapshotClosure(L, count);
}

// A kept entry in the registry is a table: [1] the values, [2] the elements' addresses as
// a string of bytes, [3] the count.
void PushKeptSnapshotIterator(lua_State* L, int count, const void* key, const void* elements, size_t bytes)
{
	if (count < 0)
		count = 0;
	PopSnapshotValues(L, count);
	lua_createtable(L, 3, 0);
	lua_pushvalue(L, -2);
	lua_rawseti(L, -2, 1);
	lua_pushlstring(L, bytes > 0 ? static_cast<const char*>(elements) : "", bytes);
	lua_rawseti(L, -2, 2);
	lua_pushinteger(L, count);
	lua_rawseti(L, -2, 3);
	lua_rawsetp(L, LUA_REGISTRYINDEX, key);
	PushSnapshotClosure(L, count);
}

// A kept reference's table in the registry holds both halves of an entry side by side:
// the value at 2 * position and the address of the object it was made for (light
// userdata) at 2 * position + 1, so that a lookup reads one table.
namespace
{
// Positions are indexes and ids of the game's objects (tags, provinces, laws), far below
// a quarter of the int range the table's integer keys take.
int KeptValueSlot(int position)
{
	return 2 * position;
}
}  // namespace

bool PushKeptReference(lua_State* L, const void* key, int position, const void* object)
{
	lua_rawgetp(L, LUA_REGISTRYINDEX, key);
	if (!lua_istable(L, -1))
	{
		lua_pop(L, 1);
		return false;
	}
	const int slot = KeptValueSlot(position);
	lua_rawgeti(L, -1, slot + 1);
	if (object == nullptr || lua_touserdata(L, -1) != object)
	{
		lua_pop(L, 2);
		return false;
	}
	lua_rawgeti(L, -2, slot);
	lua_replace(L, -3);
	lua_pop(L, 1);
	return true;
}

void KeepReference(lua_State* L, const void* key, int position, const void* object)
{
	const int value = lua_gettop(L);
	lua_rawgetp(L, LUA_REGISTRYINDEX, key);
	if (!lua_istable(L, -1))
	{
		lua_pop(L, 1);
		lua_newtable(L);
		lua_pushvalue(L, -1);
		lua_rawsetp(L, LUA_REGISTRYINDEX, key);
	}
	const int slot = KeptValueSlot(position);
	lua_pushvalue(L, value);
	lua_rawseti(L, -2, slot);
	lua_pushlightuserdata(L, const_cast<void*>(object));
	lua_rawseti(L, -2, slot + 1);
	lua_settop(L, value);
}

bool PushKeptIterator(lua_State* L, const void* key, const void* elements, size_t bytes)
{
	lua_rawgetp(L, LUA_REGISTRYINDEX, key);
	if (lua_istable(L, -1))
	{
		lua_rawgeti(L, -1, 2);
		size_t length = 0;
		const char* kept = lua_tolstring(L, -1, &length);
		const bool same = kept != nullptr && length == bytes && (bytes == 0 || std::memcmp(kept, elements, bytes) == 0);
		lua_pop(L, 1);
		if (same)
		{
			lua_rawgeti(L, -1, 1);
			lua_rawgeti(L, -2, 3);
			lua_pushinteger(L, 1);
			lua_pushcclosure(L, &NextSnapshotValue, 3);
			lua_remove(L, -2);
			return true;
		}
	}
	lua_pop(L, 1);
	return false;
}

namespace
{
void PrepareScriptState(int stateIndex)
{
	RegisterScriptInterface(stateIndex);
}

// The scripts' hooks into the game, set while the program starts: every Lua state learns
// the game's classes before its first script, and the computer's answers to proposals
// come from the AI scripts.
[[maybe_unused]] const bool g_ScriptStatePreparerInstalled = (SetScriptStatePreparer(&PrepareScriptState), true);
[[maybe_unused]] const bool g_DiploScorerInstalled = (SetDiploScorer(&GetScriptDiploScorer()), true);
}  // namespace

// Nothing below the scripts calls this file by name: the game library's users ask the
// linker for this symbol (source/CMakeLists.txt), so that every binary keeps the hooks.
extern "C" const char zorv_scripting_hooks = 0;
