#pragma once
// What the AI scripts ask of their country's AI object (the Lua class "CAI"): trade
// questions about routes, the spam penalty against diplomats sent to a human's country,
// whether a declaration of war may be proposed, and the posting of commands and
// diplomatic actions. Each query reads the game and changes nothing; the country they
// speak for (the "AI country") is the country of the AI object the script holds.

#include "core/fixedpoint.h"
#include "core/list.h"
#include "country/countrytag.h"

#include <vector>

class CAlignment;
class CCommand;
class CDiplomaticAction;
class CFaction;
class CKyvAI;
class CSubUnitDefinition;
class CTradeRoute;
struct lua_State;

// One sub-unit the production minister's script asks to have built: the definition, its
// priority, and a sequence number kept as given.
struct CSubUnitConstructionEntry
{
	CSubUnitConstructionEntry() = default;
	CSubUnitConstructionEntry(const CSubUnitDefinition* unit, int32_t priority, int32_t sequence)
	    : pUnit(unit), nPrio(priority), nSequence(sequence)
	{
	}

	const CSubUnitDefinition* pUnit = nullptr;
	int32_t nPrio = 0;
	int32_t nSequence = 0;
};
using CSubUnitConstructionQueue = CList<CSubUnitConstructionEntry>;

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
// The countries that could sell the buyer the amount of the goods, in the order of the
// buyer's relations (a hole in them ends the walk): not the buyer, not the rebels, existing,
// not at war with the buyer, no embargo, no diplomat of the buyer on the way, no trade
// offer waiting for its answer, no spam penalty, a daily surplus of at least the amount
// or, with stockDays above 0, a stock that pays what the deal takes beyond its daily
// balance for stockDays days, nothing of the goods traded with the buyer already. The list
// is filled afresh; nothing for a buyer outside the database or a goods out of range.
void CollectTradeSellers(const CCountryTag& buyer, int goods, double amount, std::vector<CCountryTag>& sellers,
                         double stockDays = 0.0);
// A country that could sell the buyer the goods whatever the amount (every test of
// CollectTradeSellers but the surplus and the stock), with its daily balance and its stock
// of the goods as those tests read them, widened from floats.
struct STradeSellerCandidate
{
	CCountryTag m_Tag;
	double m_Balance = 0.0;
	double m_Stock = 0.0;
	// The surplus, or with stockDays above 0 the stock, spares the amount
	// (CollectTradeSellers' test).
	bool SparesAmount(double amount, double stockDays) const
	{
		return m_Balance >= amount || (stockDays > 0.0 && m_Stock >= stockDays * (amount - m_Balance));
	}
};
// Those countries, in the order of CollectTradeSellers: its list for an amount is the
// candidates that spare that amount. Filled afresh.
void CollectTradeSellerCandidates(const CCountryTag& buyer, int goods, std::vector<STradeSellerCandidate>& candidates);
// A declaration of war by the actor on the target could be proposed now.
bool CanDeclareWar(const CCountryTag& actor, const CCountryTag& target);
// The number of provinces the country owns; 0 outside the database.
int GetNumberOfOwnedProvinces(const CCountryTag& tag);

// The squared alignment distance to the faction's ideology group in units of the squared
// faction join distance ("alignment".FACTION_JOIN_DIST); raw -1 when that is 0.
CFixedPoint GetNormalizedAlignmentDistance(const CAlignment& alignment, const CFaction& faction);
// No valid faction of the list but the given one is near: each normalised distance is at
// least 25.
bool CalculateFriendOfFaction(const CAlignment& alignment, const CFaction& faction,
                              const std::vector<CFaction*>& factions);
// The first country's faction has an influence modifier and the second country holds
// it; false when either country or that modifier is missing.
bool IsInfluencing(const CCountryTag& first, const CCountryTag& second);
// The distance between two alignment points, rounded to thousandths.
CFixedPoint GetCountryAlignmentDistance(const CAlignment& first, const CAlignment& second);

// Inserts the request behind the last entry of at least its priority (at the head when
// there is none): the head holds the highest priority, equal priorities keep the order
// of their requests.
void RequestSubUnit(CSubUnitConstructionQueue& queue, const CSubUnitDefinition* definition, int priority,
                    int sequence);
// Removes the first entry with the same definition and priority (the sequence number is
// not compared), or marks it while the queue is walked; false when there is none.
bool RemoveSubUnitRequest(CSubUnitConstructionQueue& queue, const CSubUnitConstructionEntry& entry);

// Posts a copy of the command through the session of the AI country's screen controller
// (the game's, when the country has none of its own); the caller keeps its object.
// Without a session nothing is posted. False for a null command.
bool PostCommand(const CCountryTag& ai, const CCommand* command);
// Posts the command the action makes; false for a null action.
bool PostAction(const CCountryTag& ai, CDiplomaticAction* action);
}  // namespace AIScript
