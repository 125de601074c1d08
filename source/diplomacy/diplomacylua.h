#pragma once
// The diplomacy classes as the scripts see them: CCountryTag (GetTag, GetIndex) and
// CDiplomaticAction (GetValue, SetValue, GetType, IsValid, IsSelectable,
// GetAIAcceptance, GetActor, GetTarget and the answer states PROPOSE, DECLINE and
// ACCEPT), and the kinds built so far as classes of their own derived from it:
// CAllianceAction, CCallAllyAction (with GetVersus), CDeclareWarAction, CPeaceAction,
// CFactionAction, CGuaranteeAction, CNapAction, CMilitaryAccessAction,
// COfferMilitaryAccessAction, CEmbargoAction, CDebtAction, CTradeAction (GetRoute,
// SetRoute, GetTrading, SetTrading, IsConvoyPossible), CLicenceTechnologyAction
// (GetSerial, GetParalell, GetMoney) and CSendExpeditionaryForceAction (GetUnit,
// GetClaimType, SEND, TAKE); CGoodsValues for the trade scoring.
// The first three have a static Create for scripts (actor and recipient tags, the call
// also the opposing country) that makes a proposal dated today, owned by the script.
// An action handed to a script arrives as its own class. The classes are one group of
// the script interface (ai/luabinding.h), which every state gets before its first
// script.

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
