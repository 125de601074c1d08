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

#include "scripting/luabinding.h"

#include <lua.hpp>
#include <luabind/luabind.hpp>

#include <cstddef>
#include <vector>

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

// PushSnapshotIterator for a list whose elements live as long as the game's data (a
// database's records): the values are also kept in the state's registry under the key,
// with the addresses of the elements they were made from (`bytes` bytes at `elements`).
void PushKeptSnapshotIterator(lua_State* L, int count, const void* key, const void* elements, size_t bytes);
// Pushes an iterator over the values kept under the key and returns true when they were
// made from the same elements (the same addresses in the same order); pushes nothing and
// returns false otherwise. A script's loop over a database then wraps no record again.
bool PushKeptIterator(lua_State* L, const void* key, const void* elements, size_t bytes);
// References kept in the state's registry for objects the scripts ask for every day (a
// country, its AI and ministers, a law): under the key, one value a position (an index
// of the object's kind), with the address of the object it was made for. Pushes the value
// kept at the position and returns true when it was made for the object at that address;
// pushes nothing and returns false otherwise.
bool PushKeptReference(lua_State* L, const void* key, int position, const void* object);
// Keeps the value on top of the stack (it stays there) at the position under the key, made
// for the object at that address.
void KeepReference(lua_State* L, const void* key, int position, const void* object);

// IterateScriptList for a list of a database's records, which live as long as the
// game's data: the pushed values are kept in the state under the key (the address of a
// static of the caller) and handed out again while the list holds the same records, so
// that a script's daily loop over a database wraps no record anew and leaves the
// collector nothing to clear. The loop sees the same values as a fresh snapshot would.
template <class T, class Push>
luabind::object IterateKeptList(lua_State* L, const void* key, const std::vector<T*>& list, Push push)
{
	const void* elements = list.data();
	const size_t bytes = list.size() * sizeof(T*);
	if (!PushKeptIterator(L, key, elements, bytes))
	{
		const int count = static_cast<int>(list.size());
		if (lua_checkstack(L, count + 4) == 0)
			throw CScriptError("a list too long for the script's stack");
		for (T* element : list)
			push(L, element);
		PushKeptSnapshotIterator(L, count, key, elements, bytes);
	}
	luabind::object iterator(luabind::from_stack(L, -1));
	lua_pop(L, 1);
	return iterator;
}

// Pushes a reference to the object, kept in the state under the key at the position
// (PushKeptReference): the script gets the same value for the same object day after day
// instead of a new wrapped object each time; nil for null.
template <class T>
void PushKeptScriptReference(lua_State* L, const void* key, int position, T* object)
{
	if (object == nullptr)
		lua_pushnil(L);
	else if (!PushKeptReference(L, key, position, object))
	{
		luabind::object(L, object).push(L);
		KeepReference(L, key, position, object);
	}
}

// The same as a luabind object, for a bound function to return.
template <class T>
luabind::object KeptScriptReference(lua_State* L, const void* key, int position, T* object)
{
	PushKeptScriptReference(L, key, position, object);
	luabind::object value(luabind::from_stack(L, -1));
	lua_pop(L, 1);
	return value;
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
