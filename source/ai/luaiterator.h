#pragma once
// A Lua iterator over a snapshot of a game container, for the binding files (*lua.cpp):
// the elements are converted when the loop starts, so the game changing the container
// while the loop runs cannot make it read freed memory.
//
//     return ScriptIterator(L, country.GetNeighbours(),
//                           [](lua_State* state, const CCountryTag& tag) { PushScriptValue(state, tag); });

#include "ai/luabinding.h"

#include <lua.hpp>
#include <luabind/object.hpp>

// The push function leaves exactly one Lua value for each element (nil ends a generic
// for loop there, as a null element does).
template <class List, class Push>
luabind::object ScriptIterator(lua_State* L, const List& list, Push push)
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
