#pragma once
// The game's classes as the scripts see them: one registration step,
// RegisterScriptInterface, that every Lua state runs before its first script (the
// start-up script "/autoexec.lua", the defines, the AI scripts).
//
// The classes reach Lua in groups. Each group is one function that registers its
// classes into the state's global table with luabind; the groups run in the order of
// the list in scripting/luabindinglist.h, so a Lua base class is registered before the classes
// derived from it. To add a group: write `void RegisterXxxScriptClasses(lua_State* L)` in
// a file of your area whose name ends in "lua.cpp" (source/CMakeLists.txt compiles
// those with luabind's settings), and add ONE line `SCRIPT_CLASSES(RegisterXxxScriptClasses)`
// at the right place of scripting/luabindinglist.h. Nothing else is needed: the list declares
// the function and RegisterScriptInterface calls it.
//
// Conventions every group keeps:
// - No C++ exception crosses a Lua frame. luabind catches what a bound function throws
//   and raises it as a Lua error with the exception's text, so a bound function reports
//   a script's mistake by throwing CScriptError (or any std::exception); the running
//   script's protected call ends with that message ("LUA Error: " in the log).
// - A call whose arguments match no overload raises a Lua error naming the function and
//   its parameter types (luabind's message); so does a method called on nil.
// - Objects the game may delete while a script holds them (units, wars, constructions,
//   routes, list entries) never cross as bare pointers: they cross as TScriptHandle<T>,
//   which finds the object again by its CID on every use and answers nil or raises a Lua
//   error once it is gone (see ScriptMethod below).
// - Containers cross as snapshot iterators (PushSnapshotIterator): the elements are
//   copied when the loop starts, so the game changing the container meanwhile cannot
//   make the loop read freed memory.

#include "core/id.h"

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

struct lua_State;

// The list's functions.
#define SCRIPT_CLASSES(function) void function(lua_State* L);
#include "scripting/luabindinglist.h"
#undef SCRIPT_CLASSES

// Registers the whole interface in the Lua state of that index (GetLuaState): opens
// luabind's class system there, then runs every group of the list in order. A state that
// has the interface already is left alone; an index without a state does nothing.
void RegisterScriptInterface(int stateIndex);
// The same for a state made elsewhere (the tests' states).
void RegisterScriptInterface(lua_State* L);
// True once RegisterScriptInterface ran in the state.
bool HasScriptInterface(lua_State* L);
// The names of the globals the groups defined in the state (their classes), in the order
// they reached Lua; empty for a state without the interface.
std::vector<std::string> GetScriptClassOrder(lua_State* L);

// The error a bound function throws to raise a Lua error in the calling script.
class CScriptError : public std::runtime_error
{
public:
	using std::runtime_error::runtime_error;
};

// A script's hold on a game object that can be deleted at any update. It keeps the
// object's id, never its address: Get finds the object again (null once it is gone, or
// when the id now names an object of another class).
template <class T>
class TScriptHandle
{
public:
	TScriptHandle() = default;
	explicit TScriptHandle(const T* object) : m_Id(object != nullptr ? object->GetId() : CID()) {}
	explicit TScriptHandle(const CID& id) : m_Id(id) {}

	const CID& GetId() const { return m_Id; }
	T* Get() const
	{
		if (m_Id.IsNull())
			return nullptr;
		return dynamic_cast<T*>(FindObjectById(m_Id));
	}
	bool IsValid() const { return Get() != nullptr; }
	// The object; a CScriptError when it is gone.
	T& Require() const
	{
		if (T* object = Get())
			return *object;
		throw CScriptError("the game object " + std::to_string(m_Id.type) + "." + std::to_string(m_Id.id) +
		                   " no longer exists");
	}

private:
	CID m_Id;
};

// Turns a member function of T into a function of a handle, for registering a handle
// class's methods: `.def("GetName", &ScriptMethod<&CUnit::GetName>::Call)`. The call
// raises a Lua error when the object is gone.
template <auto Method>
struct ScriptMethod;

template <class T, class R, class... A, R (T::*Method)(A...) const>
struct ScriptMethod<Method>
{
	static R Call(const TScriptHandle<T>& handle, A... arguments)
	{
		return (handle.Require().*Method)(std::forward<A>(arguments)...);
	}
};

template <class T, class R, class... A, R (T::*Method)(A...)>
struct ScriptMethod<Method>
{
	static R Call(const TScriptHandle<T>& handle, A... arguments)
	{
		return (handle.Require().*Method)(std::forward<A>(arguments)...);
	}
};

// Pushes a Lua iterator function over the values on top of the stack: takes the `count`
// values on top of the stack (already converted, in order), pops them, and pushes one
// function whose calls return them one after another, then nil. A nil among the values
// ends a generic for loop there, as a null element does.
void PushSnapshotIterator(lua_State* L, int count);
