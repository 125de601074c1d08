#pragma once
// The diplomacy classes as the scripts see them, two groups of the script interface
// (scripting/luabinding.h), which every state gets before its first script:
// - RegisterDiplomacyScriptClasses: CTradeRoute (its parties, amounts, validity, inactive
//   state, convoy side and the static GetCost), CDiplomaticAction (GetValue, SetValue,
//   GetType, IsValid, IsSelectable, GetAIAcceptance, GetActor, GetTarget, PROPOSE,
//   DECLINE, ACCEPT) and the kinds with a static Create: CTradeAction, CDeclareWarAction,
//   CGuaranteeAction, CInfluenceNation, CMilitaryAccessAction, CAllianceAction,
//   COfferMilitaryAccessAction, CCallAllyAction, CNapAction, CInfluenceAllianceLeader,
//   CEmbargoAction, CFactionAction;
// - RegisterConvoyScriptClasses: CConvoy (held by id: a sunk convoy gives a Lua error)
//   and the kinds without one: CPeaceAction, CSendExpeditionaryForceAction,
//   CLicenceTechnologyAction, CDebtAction.
// Every kind has a constructor of the actor and the recipient (the call to arms also of
// the enemy): a proposal dated today, owned by the script, as is what Create returns.
// A goods category outside the seven is a Lua error. An action handed to a script
// arrives as its own class.

struct lua_State;
class CCountryTag;
class CDiplomaticAction;
struct CGoodsValues;

// Makes sure the state holds the script interface (RegisterScriptInterface).
void BindDiplomacyClasses(lua_State* L);
// Pushes a copy of the tag.
void PushCountryTag(lua_State* L, const CCountryTag& tag);
// Pushes the action itself (the script works on the game's object); nil for none or
// for the null action.
void PushDiplomaticAction(lua_State* L, const CDiplomaticAction* action);
// Pushes a copy of a goods list (a CGoodsValues of the script).
void PushGoodsValues(lua_State* L, const CGoodsValues& values);
