#pragma once
// What the AI scripts ask of their country's AI object (the Lua class "CAI"): trade
// questions about routes, the spam penalty against diplomats sent to a human's country,
// whether a declaration of war may be proposed, and the posting of commands and
// diplomatic actions. Each query reads the game and changes nothing; the country they
// speak for (the "AI country") is the country of the AI object the script holds.

#include "core/fixedpoint.h"
#include "country/countrytag.h"

class CCommand;
class CDiplomaticAction;
class CKyvAI;
class CTradeRoute;
struct lua_State;

// Pushes the AI object as the scripts' "CAI" (a reference: the game keeps the object);
// nil for none.
void PushScriptAI(lua_State* L, CKyvAI* ai);

namespace AIScript
{
// The hours after which an inactive route is stale (14 days).
inline constexpr int STALE_ROUTE_HOURS = 14 * 24;

// The amount of the goods moving in either direction over every route between the two
// countries.
CFixedPoint GetAmountTradedFrom(int goods, const CCountryTag& first, const CCountryTag& second);
// The route would have the AI country sell a goods (money aside) that it already buys
// from non-allies, or buy one that it already sells to non-allies. A country that is not
// the route's from-country is taken as its to-country.
bool AlreadyTradingResourceOtherWay(const CCountryTag& ai, const CTradeRoute& route);
// The same goods (money aside) already moves the same way, more than 0.001, on an
// inactive route between the same two countries.
bool AlreadyTradingDisabledResource(const CTradeRoute& route);
// The AI country is the side that ships goods, and one of them already runs a daily
// deficit (below -0.001).
bool IsTradeingAwayNeededResource(const CCountryTag& ai, const CTradeRoute& route);
// The route is inactive, and became so more than 14 days ago.
bool HasTradeGoneStale(const CTradeRoute& route);
// Both countries have the rule of free resource gifts.
bool CanTradeFreeResources(const CCountryTag& first, const CCountryTag& second);
// 0 for a computer-played country; else 10 per day left of the 24 days after the AI
// country last sent it a diplomat (240 on the day it was sent).
float GetSpamPenalty(const CCountryTag& ai, const CCountryTag& target);
// A declaration of war by the actor on the target could be proposed now.
bool CanDeclareWar(const CCountryTag& actor, const CCountryTag& target);
// The number of provinces the country owns; 0 outside the database.
int GetNumberOfOwnedProvinces(const CCountryTag& tag);

// Posts a copy of the command through the session of the AI country's screen controller
// (the game's, when the country has none of its own); the caller keeps its object.
// Without a session nothing is posted. False for a null command.
bool PostCommand(const CCountryTag& ai, const CCommand* command);
// Posts the command the action makes; false for a null action.
bool PostAction(const CCountryTag& ai, CDiplomaticAction* action);
}  // namespace AIScript
