// Buildings, strategic warfare, espionage and theatres as the AI scripts see them, with
// the entries of the requested production queue.

#include "ai/aiscript.h"
#include "ai/luabinding.h"
#include "units/subunitdefinitions.h"

#include <lua.hpp>
#include <luabind/luabind.hpp>

void RegisterBuildingScriptClasses(lua_State* L)
{
	using luabind::class_;
	using luabind::constructor;
	luabind::module(L)[class_<CSubUnitConstructionEntry>("CSubUnitConstructionEntry")
	                       .def(constructor<>())
	                       .def_readonly("pUnit", &CSubUnitConstructionEntry::pUnit)
	                       .def_readwrite("nPrio", &CSubUnitConstructionEntry::nPrio)
	                       .def_readwrite("nSequence", &CSubUnitConstructionEntry::nSequence)];
}
