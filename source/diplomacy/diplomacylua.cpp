#include "diplomacy/diplomacylua.h"

#include "country/countrytag.h"
#include "diplomacy/allianceaction.h"
#include "diplomacy/callallyaction.h"
#include "diplomacy/declarewaraction.h"
#include "diplomacy/diplomaticaction.h"
#include "diplomacy/peaceaction.h"
#include "diplomacy/factionaction.h"

#include <lua.hpp>
#include <luabind/luabind.hpp>
#include <luabind/adopt_policy.hpp>
#include <luabind/object.hpp>

namespace
{
// The registry key that marks a state that knows the classes.
const char* const BOUND_KEY = "zorv.diplomacy.bound";

bool GetValueAsBool(const CDiplomaticAction& action)
{
	return action.GetValue() != 0;
}

void SetValueFromBool(CDiplomaticAction& action, bool value)
{
	action.SetValue(value ? 1 : 0);
}

// The scripts' makers: a new proposal dated today, owned by the script.
CAllianceAction* CreateAlliance(const CCountryTag& actor, const CCountryTag& recipient)
{
	return new CAllianceAction(actor, recipient);
}

CCallAllyAction* CreateCallAlly(const CCountryTag& actor, const CCountryTag& recipient, const CCountryTag& versus)
{
	return new CCallAllyAction(actor, recipient, versus);
}

CDeclareWarAction* CreateDeclareWar(const CCountryTag& actor, const CCountryTag& recipient)
{
	return new CDeclareWarAction(actor, recipient);
}
}  // namespace

void BindDiplomacyClasses(lua_State* L)
{
	lua_getfield(L, LUA_REGISTRYINDEX, BOUND_KEY);
	const bool bound = lua_toboolean(L, -1) != 0;
	lua_pop(L, 1);
	if (bound)
		return;
	luabind::open(L);
	using luabind::class_;
	luabind::module(L)[(
		class_<CCountryTag>("CCountryTag")
			.def(luabind::constructor<>())
			.def("GetTag", &CCountryTag::GetTag)
			.def("GetIndex", &CCountryTag::GetIndex),
		class_<CDiplomaticAction>("CDiplomaticAction")
			.def("GetValue", &GetValueAsBool)
			.def("SetValue", &SetValueFromBool)
			.def("GetType", &CDiplomaticAction::GetType)
			.def("IsValid", &CDiplomaticAction::IsValid)
			.def("IsSelectable", &CDiplomaticAction::IsSelectable)
			.def("GetAIAcceptance", &CDiplomaticAction::GetAIAcceptance)
			.def("GetActor", &CDiplomaticAction::GetActor)
			.def("GetTarget", &CDiplomaticAction::GetTarget)
			.enum_("answer")[(luabind::value("PROPOSE", CDiplomaticAction::PROPOSE),
		                      luabind::value("DECLINE", CDiplomaticAction::DECLINE),
		                      luabind::value("ACCEPT", CDiplomaticAction::ACCEPT))],
		// The kinds built so far, each under its own name: an action handed to a script
		// arrives as its most derived registered class.
		class_<CAllianceAction, CDiplomaticAction>("CAllianceAction")
			.scope[luabind::def("Create", &CreateAlliance, luabind::adopt(luabind::result))],
		class_<CCallAllyAction, CDiplomaticAction>("CCallAllyAction")
			.def("GetVersus", &CCallAllyAction::GetVersus)
			.scope[luabind::def("Create", &CreateCallAlly, luabind::adopt(luabind::result))],
		class_<CDeclareWarAction, CDiplomaticAction>("CDeclareWarAction")
			.scope[luabind::def("Create", &CreateDeclareWar, luabind::adopt(luabind::result))],
		class_<CPeaceAction, CDiplomaticAction>("CPeaceAction"),
		// The faction action: scripts make requests and (with SetValue(false)) invitations.
		class_<CFactionAction, CDiplomaticAction>("CFactionAction")
			.def(luabind::constructor<const CCountryTag&, const CCountryTag&>())
			.scope[luabind::def("Create", &CFactionAction::Create, luabind::adopt(luabind::result))])];
	lua_pushboolean(L, 1);
	lua_setfield(L, LUA_REGISTRYINDEX, BOUND_KEY);
}

void PushCountryTag(lua_State* L, const CCountryTag& tag)
{
	luabind::object(L, tag).push(L);
}

void PushDiplomaticAction(lua_State* L, const CDiplomaticAction* action)
{
	if (action == nullptr || IsNullDiplomaticAction(action))
	{
		lua_pushnil(L);
		return;
	}
	luabind::object(L, const_cast<CDiplomaticAction*>(action)).push(L);
}
