#pragma once
// The iterators of the script interface's groups: a Lua iterator function over a
// snapshot of a container, for a bound method to return. Read only by files compiled
// with luabind's settings (the *lua.cpp files).
//
//     luabind::object GetTheatres(lua_State* L, const CAIStrategy& strategy)
//     {
//         return IterateScriptList(L, strategy.GetTheatres(), [](lua_State* state, const CTheatre* theatre) {
//             PushScriptReference(state, theatre);
//         });
//     }

#include "ai/luabinding.h"

#include <lua.hpp>
#include <luabind/luabind.hpp>

// Pushes every element of the list with push(L, element), in list order, and returns
// the iterator over what was pushed (PushSnapshotIterator): the loop walks the list as it
// was when the call was made.
template <class List, class Push>
luabind::object IterateScriptList(lua_State* L, const List& list, Push push)
{
	int count = 0;
	for (const auto& element : list)
	{
		(void)element;
		++count;
	}
	if (lua_checkstack(L, count + 4) == 0)
		throw CScriptError("a list too long for the script's stack");
	for (const auto& element : list)
		push(L, element);
	PushSnapshotIterator(L, count);
	luabind::object iterator(luabind::from_stack(L, -1));
	lua_pop(L, 1);
	return iterator;
}

// Pushes a reference to the game's object (nil for null): the game keeps it.
template <class T>
void PushScriptReference(lua_State* L, T* object)
{
	if (object == nullptr)
		lua_pushnil(L);
	else
		luabind::object(L, object).push(L);
}
