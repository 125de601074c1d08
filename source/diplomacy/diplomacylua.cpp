/*
 * Gives Lua scripts their view of the diplomatic actions through luabind.
 * RegisterDiplomacyScriptClasses describes the classes, and the small functions before it adapt
 * methods whose types do not suit a script, turning fixed-point amounts into floats and the
 * action's whole-number value into a boolean. The Push functions go the other way and put game
 * values on the Lua stack for a script call. Ownership differs by path: what a script creates
 * belongs to Lua, while an action pushed by the game stays the game's.
 */
#include "diplomacy/diplomacylua.h"

#include "ai/luabinding.h"

#include "country/countrytag.h"
#include "diplomacy/allianceaction.h"
#include "diplomacy/callallyaction.h"
#include "diplomacy/declarewaraction.h"
#include "diplomacy/diplomaticaction.h"
#include "diplomacy/peaceaction.h"
#include "diplomacy/factionaction.h"
#include "diplomacy/debtaction.h"
#include "diplomacy/diploscore.h"
#include "diplomacy/embargoaction.h"
#include "diplomacy/expeditionaction.h"
#include "diplomacy/guaranteeaction.h"
#include "diplomacy/licencetechnologyaction.h"
#include "diplomacy/militaryaccessaction.h"
#include "diplomacy/napaction.h"
#include "diplomacy/sharetechnologyaction.h"
#include "diplomacy/tradeaction.h"
#include "economy/traderoute.h"

#include <lua.hpp>
#include <luabind/luabind.hpp>
#include <luabind/adopt_policy.hpp>
#include <luabind/object.hpp>

namespace
{
bool GetValueAsBool(const CDiplomaticAction& action)
{
	// Every value but 0 reads as true, so a script cannot tell 1 from 2.
	return action.GetValue() != 0;
}

// Stores exactly 1 or 0. A script's war declaration starts as a full war; SetValue(false) turns it
// into a limited one.
void SetValueFromBool(CDiplomaticAction& action, bool value)
{
	action.SetValue(value ? 1 : 0);
}

// The scripts' makers: a new proposal dated today, owned by the script.
CAllianceAction* CreateAlliance(const CCountryTag& actor, const CCountryTag& recipient)
{
	// The bare new is matched by the adopt policy at the registration: Lua's garbage collector
	// deletes the object once the script lets go of it.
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

// The trade action's amounts travel to and from scripts as plain numbers.
float GetTradingAmount(const CTradeAction& action, int category, const CCountryTag& country)
{
	// The country picks whose side of the trade is read; SetTradingAmount takes no country.
	return action.GetTrading(category, country).Get();
}

void SetTradingAmount(CTradeAction& action, float amount, int category)
{
	// The float is converted to fixed point here, so a fraction finer than its step is lost and
	// GetTrading may return a slightly different number.
	action.SetTrading(CFixedPoint(amount), category);
}

float GetLicenceMoney(const CLicenceTechnologyAction& action)
{
	return action.GetMoney().Get();
}

CUnitReference GetExpeditionUnit(const CSendExpeditionaryForceAction& action)
{
	// Returned by value, so the script holds a reference object of its own and not the one inside
	// the action.
	return action.GetUnit();
}

int GetExpeditionClaim(const CSendExpeditionaryForceAction& action)
{
	// The number is to be compared with the SEND and TAKE values registered on the class.
	return action.GetClaimType();
}
}  // namespace

void BindDiplomacyClasses(lua_State* L)
{
	// Asks for the whole interface and not just the group below, because the actions hand out
	// CCountryTag objects, which are registered with the value classes.
	RegisterScriptInterface(L);
}

// One group of the script interface (ai/luabindinglist.h); CCountryTag and CGoodsValues
// come with the value classes.
void RegisterDiplomacyScriptClasses(lua_State* L)
{
	using luabind::class_;
	// CDiplomaticAction has to stay first: luabind looks up a base class when it registers a
	// derived one. Free functions such as GetValueAsBool act as methods because their first
	// parameter receives the object. Each Create needs adopt(result), or the new action would
	// never be freed. A class without a constructor or Create, such as CPeaceAction, can be
	// received by scripts but not made by them, and CUnitReference has no methods, so a script can
	// only carry it around. The cast on GetRoute picks the const overload.
	luabind::module(L)[(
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
			.scope[luabind::def("Create", &CFactionAction::Create, luabind::adopt(luabind::result))],
		class_<CGuaranteeAction, CDiplomaticAction>("CGuaranteeAction")
			.def(luabind::constructor<const CCountryTag&, const CCountryTag&>())
			.scope[luabind::def("Create", &CGuaranteeAction::Create, luabind::adopt(luabind::result))],
		class_<CNapAction, CDiplomaticAction>("CNapAction")
			.def(luabind::constructor<const CCountryTag&, const CCountryTag&>())
			.scope[luabind::def("Create", &CNapAction::Create, luabind::adopt(luabind::result))],
		class_<CMilitaryAccessAction, CDiplomaticAction>("CMilitaryAccessAction")
			.def(luabind::constructor<const CCountryTag&, const CCountryTag&>())
			.scope[luabind::def("Create", &CMilitaryAccessAction::Create, luabind::adopt(luabind::result))],
		class_<COfferMilitaryAccessAction, CDiplomaticAction>("COfferMilitaryAccessAction")
			.def(luabind::constructor<const CCountryTag&, const CCountryTag&>())
			.scope[luabind::def("Create", &COfferMilitaryAccessAction::Create, luabind::adopt(luabind::result))],
		class_<CEmbargoAction, CDiplomaticAction>("CEmbargoAction")
			.def(luabind::constructor<const CCountryTag&, const CCountryTag&>())
			.scope[luabind::def("Create", &CEmbargoAction::Create, luabind::adopt(luabind::result))],
		class_<CDebtAction, CDiplomaticAction>("CDebtAction")
			.def(luabind::constructor<const CCountryTag&, const CCountryTag&>()),
		class_<CTradeRoute>("CTradeRoute")
			.def("GetConvoyResponsible", &CTradeRoute::GetConvoyResponsible)
			.def("IsValid", &CTradeRoute::IsValid),
		class_<CTradeAction, CDiplomaticAction>("CTradeAction")
			.def(luabind::constructor<const CCountryTag&, const CCountryTag&>())
			.def("GetRoute", static_cast<const CTradeRoute& (CTradeAction::*)() const>(&CTradeAction::GetRoute))
			.def("SetRoute", &CTradeAction::SetRoute)
			.def("GetTrading", &GetTradingAmount)
			.def("SetTrading", &SetTradingAmount)
			.def("IsConvoyPossible", &CTradeAction::IsConvoyPossible)
			.scope[luabind::def("Create", &CTradeAction::Create, luabind::adopt(luabind::result))],
		class_<CLicenceTechnologyAction, CDiplomaticAction>("CLicenceTechnologyAction")
			.def(luabind::constructor<const CCountryTag&, const CCountryTag&>())
			.def("GetSerial", &CLicenceTechnologyAction::GetSerial)
			.def("GetParalell", &CLicenceTechnologyAction::GetParalell)
			.def("GetMoney", &GetLicenceMoney),
		class_<CShareTechnologyAction, CDiplomaticAction>("CShareTechnologyAction")
			.def(luabind::constructor<const CCountryTag&, const CCountryTag&>())
			.scope[luabind::def("Create", &CShareTechnologyAction::Create, luabind::adopt(luabind::result))],
		class_<CUnitReference>("CUnitReference"),
		class_<CSendExpeditionaryForceAction, CDiplomaticAction>("CSendExpeditionaryForceAction")
			.def(luabind::constructor<const CCountryTag&, const CCountryTag&>())
			.def("GetUnit", &GetExpeditionUnit)
			.def("GetClaimType", &GetExpeditionClaim)
			.enum_("claim")[(luabind::value("SEND", CSendExpeditionaryForceAction::SEND),
		                     luabind::value("TAKE", CSendExpeditionaryForceAction::TAKE))])];
}

void PushCountryTag(lua_State* L, const CCountryTag& tag)
{
	// The state must already hold the script interface, since luabind can only convert a class it
	// knows.
	luabind::object(L, tag).push(L);
}

void PushDiplomaticAction(lua_State* L, const CDiplomaticAction* action)
{
	// The null action is a real object that stands for no action; as nil, a script can test for
	// both cases in the same way.
	if (action == nullptr || IsNullDiplomaticAction(action))
	{
		lua_pushnil(L);
		return;
	}
	// The const is cast away because luabind would refuse SetValue and other changing methods on a
	// const object. Only the pointer is handed over, without ownership, so the action must outlive
	// any use the script makes of it.
	luabind::object(L, const_cast<CDiplomaticAction*>(action)).push(L);
}

void PushGoodsValues(lua_State* L, const CGoodsValues& values)
{
	// The script gets its own list, so changes it makes do not reach the game's values.
	luabind::object(L, values).push(L);
}
