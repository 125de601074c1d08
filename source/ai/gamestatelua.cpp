// The game's state as the AI scripts see it: the event scopes and decisions handed to
// the ministers.

#include "ai/luabinding.h"
#include "country/countrytag.h"
#include "effects/decision.h"
#include "effects/eventscope.h"

#include <lua.hpp>
#include <luabind/luabind.hpp>

namespace
{
const char* DecisionKey(const CDecision& decision)
{
	return decision.GetKey().GetCharPtr();
}

CCountryTag ScopeCountry(const CEventScope& scope)
{
	return scope._Country;
}
}  // namespace

void RegisterScopeScriptClasses(lua_State* L)
{
	using luabind::class_;
	luabind::module(L)[(
		class_<CEventScope>("CEventScope").def("GetCountry", &ScopeCountry),
		class_<CDecision>("CDecision").def("GetKey", &DecisionKey))];
}
