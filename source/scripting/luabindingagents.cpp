// The AI's agents as the scripts see them: CAISubscriber with WantTicks, and CAIAgent
// (derived from it in Lua too) with its country and tag. Scripts are handed agents (the
// ministers) by the game; they make none.

#include "ai/aiagent.h"
#include "country/country.h"
#include "scripting/luabinding.h"
#include "scripting/luavaluetypes.h"

#include <lua.hpp>
#include <luabind/luabind.hpp>

namespace
{
// The tag crosses as a copy (the state's kept value of that tag), so a script keeping it
// holds no view into the agent.
luabind::object GetAgentTag(lua_State* L, const CAIAgent& agent)
{
	PushScriptValue(L, agent.GetCountryTag());
	luabind::object tag(luabind::from_stack(L, -1));
	lua_pop(L, 1);
	return tag;
}
}  // namespace

void RegisterAgentScriptClasses(lua_State* L)
{
	using luabind::class_;
	luabind::module(L)[(
		class_<CAISubscriber>("CAISubscriber")
			.def("WantTicks", &CAISubscriber::WantTicks),
		class_<CAIAgent, CAISubscriber>("CAIAgent")
			.def("GetCountry", &CAIAgent::GetCountry)
			.def("GetCountryTag", &GetAgentTag))];
}
