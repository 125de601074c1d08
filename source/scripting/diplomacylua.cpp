/*
 * Makes trade routes, convoys and diplomatic actions usable from Lua, and puts tags, actions and
 * goods lists on a Lua stack for C++ callers such as the scorer. Script calls reach the game
 * either directly through a bound member or through a small adapter that checks a goods category,
 * copies a result or converts a flag. RegisterDiplomacyScriptClasses has to run before
 * RegisterConvoyScriptClasses, because the second group derives from the CDiplomaticAction class
 * that the first one registers. Ownership differs by path: actions made by a script belong to Lua,
 * while an action pushed by PushDiplomaticAction stays the caller's.
 */
#include "scripting/diplomacylua.h"

#include "scripting/luabinding.h"
#include "scripting/luavaluetypes.h"

#include "country/countrytag.h"
#include "diplomaticactions/allianceaction.h"
#include "diplomaticactions/callallyaction.h"
#include "diplomaticactions/debtaction.h"
#include "diplomaticactions/declarewaraction.h"
#include "diplomacy/diplomaticaction.h"
#include "diplomaticactions/diploscore.h"
#include "diplomaticactions/embargoaction.h"
#include "diplomaticactions/expeditionaction.h"
#include "diplomaticactions/factionaction.h"
#include "diplomaticactions/guaranteeaction.h"
#include "diplomaticactions/influenceallianceleader.h"
#include "diplomaticactions/influencenation.h"
#include "diplomaticactions/licencetechnologyaction.h"
#include "diplomaticactions/militaryaccessaction.h"
#include "diplomaticactions/napaction.h"
#include "diplomaticactions/peaceaction.h"
#include "diplomaticactions/tradeaction.h"
#include "diplomacy/traderoute.h"
#include "country/convoy.h"
#include "defs/goodspool.h"
#include "technology/subunitdefinitions.h"
#include "units/unitreference.h"

#include <lua.hpp>
#include <luabind/luabind.hpp>
#include <luabind/adopt_policy.hpp>
#include <luabind/dependency_policy.hpp>
#include <luabind/object.hpp>

#include <string>

namespace
{
using luabind::adopt;
using luabind::class_;
using luabind::constructor;
using luabind::def;
using luabind::dependency;
using luabind::result;

// A goods category from a script: outside the seven a Lua error, never a read.
int CheckCategory(int category, const char* function)
{
	// _GC_NUMOF_ is the count and not a category, so it is refused too: 0 and 6 pass, -1 and 7
	// raise the error. The caller's script name for the method goes into the message, for example
	// "CTradeAction:GetTrading: no goods category 7".
	if (category < 0 || category >= CGoodsPool::_GC_NUMOF_)
		throw CScriptError(std::string(function) + ": no goods category " + std::to_string(category));
	// Handing the category back unchanged lets callers put the check inside the argument list, so
	// it has run before the pool or action sees the index.
	return category;
}

bool GetValueAsBool(const CDiplomaticAction& action)
{
	// Any non-zero value counts as true. An action holding 2 therefore reads as true, and writing
	// that answer back through SetValueFromBool stores 1.
	return action.GetValue() != 0;
}

void SetValueFromBool(CDiplomaticAction& action, bool value)
{
	// Scripts can store only 1 or 0 this way; other values of the action have to be set from C++.
	action.SetValue(value ? 1 : 0);
}

// Copies: a tag a script keeps never changes under it.
CCountryTag GetActorTag(const CDiplomaticAction& action) { return action.GetActor(); }
CCountryTag GetTargetTag(const CDiplomaticAction& action) { return action.GetTarget(); }

// The scripts' makers: a new proposal dated today, owned by the script.
template <class T>
T* CreateAction(const CCountryTag& actor, const CCountryTag& recipient)
{
	// release() gives up the ownership held by what T::Create returns, so the action survives this
	// call. The adopt(result) policy on each "Create" binding then makes Lua the owner that
	// deletes it; a binding without that policy would leak the action.
	return T::Create(actor, recipient).release();
}

// The call to arms names a third country, so the two-tag CreateAction template does not fit it.
CCallAllyAction* CreateCallAlly(const CCountryTag& actor, const CCountryTag& recipient, const CCountryTag& versus)
{
	// The bare new relies on adopt(result) in the binding, just as the released pointer of
	// CreateAction does.
	return new CCallAllyAction(actor, recipient, versus);
}

CCountryTag GetVersus(const CCallAllyAction& action) { return action.GetVersus(); }

// Trade routes -------------------------------------------------------------------------

CCountryTag GetRouteFrom(const CTradeRoute& route) { return route.GetFrom(); }
CCountryTag GetRouteTo(const CTradeRoute& route) { return route.GetTo(); }
CCountryTag GetConvoyResponsible(const CTradeRoute& route) { return route.GetConvoyResponsible(); }
CKyvDate GetLastInactive(const CTradeRoute& route) { return route.GetLastInactive(); }
CFixedPoint GetTradedFromOf(const CTradeRoute& route, int category)
{
	// The name passed for the error uses a colon because scripts call this on a route object; the
	// static GetCost below uses a dot.
	return route.GetTradeFrom().Get(CheckCategory(category, "CTradeRoute:GetTradedFromOf"));
}
CFixedPoint GetTradedToOf(const CTradeRoute& route, int category)
{
	return route.GetTradeTo().Get(CheckCategory(category, "CTradeRoute:GetTradedToOf"));
}
CFixedPoint GetRouteCost(int category, const CFixedPoint& amount, const CCountryTag& from, const CCountryTag& to)
{
	// Works without a route: scripts write CTradeRoute.GetCost(category, amount, from, to), and
	// the category is checked before the cost is worked out.
	return CTradeRoute::GetCost(CheckCategory(category, "CTradeRoute.GetCost"), amount, from, to);
}

// The trade action's amounts.
CFixedPoint GetTrading(const CTradeAction& action, int category, const CCountryTag& country)
{
	return action.GetTrading(CheckCategory(category, "CTradeAction:GetTrading"), country);
}
// The amount comes before the category, so a script writes action:SetTrading(amount, category).
// This and SetTradingNumber share one script name, and luabind chooses between them by the type of
// the amount.
void SetTrading(CTradeAction& action, const CFixedPoint& amount, int category)
{
	action.SetTrading(amount, CheckCategory(category, "CTradeAction:SetTrading"));
}
// A plain number is taken as the amount too, rounded to thousandths.
void SetTradingNumber(CTradeAction& action, float amount, int category)
{
	// Goes through SetTrading instead of calling the action itself, so that both overloads apply
	// the same category check and report it under the same name.
	SetTrading(action, CFixedPoint(amount), category);
}
// Returns the action's own route and not a copy, so what a script does to it is done to the
// action. The dependency policy on the binding keeps the action from being collected while the
// script still holds the route; without it, a route kept from a dropped script-owned action would
// dangle.
CTradeRoute& GetActionRoute(CTradeAction& action) { return action.GetRoute(); }

// Convoys: the game may sink a convoy while a script holds it, so scripts hold it by id.
using CConvoyHandle = TScriptHandle<CConvoy>;

// Licences and expeditionary forces ----------------------------------------------------

CFixedPoint GetLicenceMoney(const CLicenceTechnologyAction& action) { return action.GetMoney(); }
int GetLicenceSerial(const CLicenceTechnologyAction& action) { return action.GetSerial(); }
// Bound to scripts as "GetParalell"; that spelling is part of the script interface, and changing
// it would break scripts that call it.
int GetLicenceParallel(const CLicenceTechnologyAction& action) { return action.GetParalell(); }
// The definition is lent: the binding has no adopt policy, so Lua does not delete it when the
// script drops it.
const CSubUnitDefinition* GetLicenceSubunit(const CLicenceTechnologyAction& action) { return action.GetSubunit(); }

// Scripts know this as GetTag, but it yields the action's command key as a string and not a
// CCountryTag.
CString GetExpeditionTag(const CSendExpeditionaryForceAction& action) { return action.GetCommandKey(); }
// The unit reference (its id and name, a copy): the unit itself may be gone.
CUnitReference GetExpeditionUnit(const CSendExpeditionaryForceAction& action) { return action.GetUnit(); }
int GetExpeditionClaim(const CSendExpeditionaryForceAction& action) { return action.GetClaimType(); }
CID GetReferenceId(const CUnitReference& reference) { return reference.GetId(); }
CString GetReferenceName(const CUnitReference& reference) { return reference.GetName(); }
// Asks the reference for its unit on each call, so the answer can go from true to false while a
// script keeps the same reference. GetId and GetName do not look for the unit and read only what
// the reference itself holds.
bool IsReferenceValid(const CUnitReference& reference) { return reference.Get() != nullptr; }
}  // namespace

void BindDiplomacyClasses(lua_State* L)
{
	// CScriptDiploScorer::Score comes through here before every score, so this has to stay
	// harmless on a state that already has the interface.
	RegisterScriptInterface(L);
}

// The diplomatic actions and the trade route. CCountryTag and the values come with the
// value classes; the actions that come last in the list are in RegisterConvoyScriptClasses.
void RegisterDiplomacyScriptClasses(lua_State* L)
{
	// The classes are registered in the order of this list, and CDiplomaticAction has to stand
	// before the kinds derived from it because luabind needs a base to be registered first. The
	// extra parentheses keep the commas as luabind's overloaded operator that chains the entries.
	// Entries in .scope are static and called with a dot, those in .def with a colon. A new kind
	// with a Create needs adopt(result) there, as the others have.
	luabind::module(L)[(
		class_<CTradeRoute>("CTradeRoute")
			.def("GetFrom", &GetRouteFrom)
			.def("GetTo", &GetRouteTo)
			.def("GetTradedFromOf", &GetTradedFromOf)
			.def("GetTradedToOf", &GetTradedToOf)
			.def("IsValid", &CTradeRoute::IsValid)
			.def("IsInactive", &CTradeRoute::IsInactive)
			.def("GetLastInactive", &GetLastInactive)
			.def("GetConvoyResponsible", &GetConvoyResponsible)
			.scope[def("GetCost", &GetRouteCost)],
		class_<CDiplomaticAction>("CDiplomaticAction")
			.def("GetValue", &GetValueAsBool)
			.def("SetValue", &SetValueFromBool)
			.def("GetType", &CDiplomaticAction::GetType)
			.def("IsValid", &CDiplomaticAction::IsValid)
			.def("IsSelectable", &CDiplomaticAction::IsSelectable)
			.def("GetAIAcceptance", &CDiplomaticAction::GetAIAcceptance)
			.def("GetActor", &GetActorTag)
			.def("GetTarget", &GetTargetTag)
			.enum_("answer")[(luabind::value("PROPOSE", CDiplomaticAction::PROPOSE),
		                      luabind::value("DECLINE", CDiplomaticAction::DECLINE),
		                      luabind::value("ACCEPT", CDiplomaticAction::ACCEPT))],
		// Each kind under its own name: an action handed to a script arrives as its most
		// derived registered class.
		class_<CTradeAction, CDiplomaticAction>("CTradeAction")
			.def(constructor<const CCountryTag&, const CCountryTag&>())
			.def("GetRoute", &GetActionRoute, dependency(result, boost::arg<1>()))
			.def("SetRoute", &CTradeAction::SetRoute)
			.def("GetTrading", &GetTrading)
			.def("SetTrading", &SetTrading)
			.def("SetTrading", &SetTradingNumber)
			.def("IsConvoyPossible", &CTradeAction::IsConvoyPossible)
			.scope[def("Create", &CreateAction<CTradeAction>, adopt(result))],
		class_<CDeclareWarAction, CDiplomaticAction>("CDeclareWarAction")
			.def(constructor<const CCountryTag&, const CCountryTag&>())
			.scope[def("Create", &CreateAction<CDeclareWarAction>, adopt(result))],
		class_<CGuaranteeAction, CDiplomaticAction>("CGuaranteeAction")
			.def(constructor<const CCountryTag&, const CCountryTag&>())
			.scope[def("Create", &CreateAction<CGuaranteeAction>, adopt(result))],
		class_<CInfluenceNation, CDiplomaticAction>("CInfluenceNation")
			.def(constructor<const CCountryTag&, const CCountryTag&>())
			.scope[def("Create", &CreateAction<CInfluenceNation>, adopt(result))],
		class_<CMilitaryAccessAction, CDiplomaticAction>("CMilitaryAccessAction")
			.def(constructor<const CCountryTag&, const CCountryTag&>())
			.scope[def("Create", &CreateAction<CMilitaryAccessAction>, adopt(result))],
		class_<CAllianceAction, CDiplomaticAction>("CAllianceAction")
			.def(constructor<const CCountryTag&, const CCountryTag&>())
			.scope[def("Create", &CreateAction<CAllianceAction>, adopt(result))],
		class_<COfferMilitaryAccessAction, CDiplomaticAction>("COfferMilitaryAccessAction")
			.def(constructor<const CCountryTag&, const CCountryTag&>())
			.scope[def("Create", &CreateAction<COfferMilitaryAccessAction>, adopt(result))],
		class_<CCallAllyAction, CDiplomaticAction>("CCallAllyAction")
			.def(constructor<const CCountryTag&, const CCountryTag&, const CCountryTag&>())
			.def("GetVersus", &GetVersus)
			.def("SetVersus", &CCallAllyAction::SetVersus)
			.scope[def("Create", &CreateCallAlly, adopt(result))],
		class_<CNapAction, CDiplomaticAction>("CNapAction")
			.def(constructor<const CCountryTag&, const CCountryTag&>())
			.scope[def("Create", &CreateAction<CNapAction>, adopt(result))],
		class_<CInfluenceAllianceLeader, CDiplomaticAction>("CInfluenceAllianceLeader")
			.def(constructor<const CCountryTag&, const CCountryTag&>())
			.scope[def("Create", &CreateAction<CInfluenceAllianceLeader>, adopt(result))],
		class_<CEmbargoAction, CDiplomaticAction>("CEmbargoAction")
			.def(constructor<const CCountryTag&, const CCountryTag&>())
			.scope[def("Create", &CreateAction<CEmbargoAction>, adopt(result))],
		// Scripts make requests and (with SetValue(false)) invitations.
		class_<CFactionAction, CDiplomaticAction>("CFactionAction")
			.def(constructor<const CCountryTag&, const CCountryTag&>())
			.scope[def("Create", &CreateAction<CFactionAction>, adopt(result))])];
}

// Convoys and the actions without a static Create.
void RegisterConvoyScriptClasses(lua_State* L)
{
	// The kinds here name CDiplomaticAction as their base, so that class must already be in the
	// state. Scripts make these actions by calling the class, as in CPeaceAction(actor,
	// recipient). The script class "CConvoy" is really the handle type, which is why its methods
	// go through ScriptMethod and not straight to CConvoy members. UnitReference sits in the scope
	// of CSendExpeditionaryForceAction, so scripts find it as a member of that class and not as a
	// global.
	luabind::module(L)[(
		class_<CConvoyHandle>("CConvoy")
			.def("GetDesiredTransports", &ScriptMethod<&CConvoy::GetDesiredTransports>::Call)
			.def("GetDesiredEscorts", &ScriptMethod<&CConvoy::GetDesiredEscorts>::Call)
			.def("GetEfficiency", &ScriptMethod<&CConvoy::GetEfficiency>::Call)
			.def("IsForTradeRoute", &ScriptMethod<&CConvoy::IsForTradeRoute>::Call),
		class_<CPeaceAction, CDiplomaticAction>("CPeaceAction")
			.def(constructor<const CCountryTag&, const CCountryTag&>()),
		class_<CSendExpeditionaryForceAction, CDiplomaticAction>("CSendExpeditionaryForceAction")
			.def(constructor<const CCountryTag&, const CCountryTag&>())
			.def("GetTag", &GetExpeditionTag)
			.def("GetUnit", &GetExpeditionUnit)
			.def("GetClaimType", &GetExpeditionClaim)
			.enum_("claim")[(luabind::value("SEND", CSendExpeditionaryForceAction::SEND),
		                     luabind::value("TAKE", CSendExpeditionaryForceAction::TAKE))]
			// What GetUnit gives: the unit's id and name, and whether the unit still exists.
			.scope[class_<CUnitReference>("UnitReference")
		               .def("GetId", &GetReferenceId)
		               .def("GetName", &GetReferenceName)
		               .def("IsValid", &IsReferenceValid)],
		class_<CLicenceTechnologyAction, CDiplomaticAction>("CLicenceTechnologyAction")
			.def(constructor<const CCountryTag&, const CCountryTag&>())
			.def("GetSubunit", &GetLicenceSubunit)
			.def("GetSerial", &GetLicenceSerial)
			.def("GetParalell", &GetLicenceParallel)
			.def("GetMoney", &GetLicenceMoney),
		class_<CDebtAction, CDiplomaticAction>("CDebtAction")
			.def(constructor<const CCountryTag&, const CCountryTag&>()))];
}

void PushCountryTag(lua_State* L, const CCountryTag& tag)
{
	// Leaves exactly one value on the stack, as the other two push functions do; Score counts its
	// arguments on that basis.
	PushScriptValue(L, tag);
}

void PushDiplomaticAction(lua_State* L, const CDiplomaticAction* action)
{
	// There are two ways to have no action: a null pointer and the game's null action object. Both
	// become nil, so a script needs only one test.
	if (action == nullptr || IsNullDiplomaticAction(action))
	{
		// Pushing nil instead of nothing keeps the argument's place; otherwise the goods lists
		// that may follow would move one position forward in the script function.
		lua_pushnil(L);
		return;
	}
	// The const is cast away because scripts call non-const methods such as SetValue, so a script
	// can change an action that its C++ caller passed as const. Only the pointer is wrapped and
	// Lua does not own it, so the action has to outlive the script's use of it.
	luabind::object(L, const_cast<CDiplomaticAction*>(action)).push(L);
}

void PushGoodsValues(lua_State* L, const CGoodsValues& values)
{
	// The object is made from the value, so a script may keep or change its list without touching
	// the caller's. CGoodsValues must be registered in the state by then, which is one reason to
	// call BindDiplomacyClasses before pushing.
	luabind::object(L, values).push(L);
}
