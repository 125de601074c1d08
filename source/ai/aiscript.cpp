/*
 * Answers the AI scripts' questions from the live game and passes their commands on. Tags are
 * resolved to countries or relations afresh on each call, and an unknown one gives false, zero or
 * an empty list instead of an error. The trade queries read the routes held by the relations, and
 * both seller lists share a single walk that differs only in what its visitor keeps. Posting finds
 * a screen controller first, logs the command, then hands an owned command to the installed screen
 * hooks. The sub-unit queue functions work on the caller's queue and keep it sorted by priority.
 */
#include "ai/aiscript.h"

#include "ai/aiscreenhooks.h"
#include "country/country.h"
#include "country/countryenvironment.h"
#include "defs/defines.h"
#include "defs/rule.h"
#include "diplomaticactions/declarewaraction.h"
#include "diplomacy/diplomacystatus.h"
#include "diplomacy/diplomaticaction.h"
#include "diplomaticactions/diplomaticactioncommand.h"
#include "diplomacy/traderoute.h"
#include "defs/goodspool.h"
#include "files/keywords.h"
#include "gamestate/currentgamestate.h"
#include "log/logstream.h"
#include "net/command.h"
#include "politics/alignment.h"
#include "politics/faction.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace AIScript
{
namespace
{
// Goods are indices 0 to 6. The queries that take an index from a script test it against this
// bound before it reaches a pool.
constexpr int GOODS_COUNT = 7;
constexpr int MONEY = CGoodsPool::_MONEY_;
const CFixedPoint SMALLEST_STEP = CFixedPoint::FromRaw(1);

// The status of one country toward another; null when either is unknown.
const CDiplomacyStatus* StatusOf(const CCountryTag& from, const CCountryTag& toward)
{
	// The null test comes first, so GetCountry is not asked of a null tag. The result is
	// one-sided: it is what "from" holds about "toward", and swapping the arguments reads another
	// record.
	const CCountry* country = from.IsNull() ? nullptr : from.GetCountry();
	return country != nullptr && !toward.IsNull() ? country->GetRelation(toward.GetIndex()) : nullptr;
}

CFixedPoint Pool(const CCountry& country, int pool, int goods)
{
	return country.GetGoodsPool(pool).Get(goods);
}

CKyvIdler* ScreenControllerOf(const CCountryTag& ai)
{
	// A controller of the country's own wins over the game's. Null means there is neither, and
	// both posting functions then give up before they log.
	if (const CCountry* country = ai.IsNull() ? nullptr : ai.GetCountry(); country != nullptr && country->HasIdler())
		return country->GetIdler();
	const CCurrentGameState* state = CCurrentGameState::GetInstance();
	return state != nullptr ? state->GetIdler() : nullptr;
}

// The AI log's line of a command a script posts, as the country AI's own posts have it:
// "<date> <tag> posts <command keyword>", and the action's keyword after that of a
// diplomatic action's command.
void LogScriptPost(const CCountryTag& ai, const char* command, const char* action)
{
	// Without a running game the date is left empty, but the line is still written.
	const CCurrentGameState* state = CCurrentGameState::GetInstance();
	auto line = LOG_STREAM(LOG_AI);
	line << (state != nullptr ? state->GetCurrentDate().ToString() : CString()) << " " << ai.GetTag() << " posts "
	     << command;
	if (action != nullptr)
		line << " " << action;
	line << "\n";
}
}  // namespace

CFixedPoint GetAmountTradedFrom(int goods, const CCountryTag& first, const CCountryTag& second)
{
	if (goods < 0 || goods >= GOODS_COUNT)
		return CFixedPoint();
	CFixedPoint total;
	// Each relation is read for a different half of its routes: second's relation toward first
	// gives the from-side amounts, first's relation toward second the to-side amounts. A missing
	// relation adds nothing, so two strangers trade 0.
	if (const CDiplomacyStatus* status = StatusOf(second, first))
		for (const CTradeRoute* route : status->GetTradeRoutes())
			if (route != nullptr)
				total += route->GetTradeFrom().Get(goods);
	if (const CDiplomacyStatus* status = StatusOf(first, second))
		for (const CTradeRoute* route : status->GetTradeRoutes())
			if (route != nullptr)
				total += route->GetTradeTo().Get(goods);
	return total;
}

namespace
{
// CollectTradeSellers' walk over the buyer's relations: each country that passes the tests
// read from the relation, its balance and stock of the goods (floats, widened), and whether
// it passes the tests of diplomats, offers and goods already traded. The visitor answers
// whether those last tests are asked (a surplus too small turns most countries away first).
template <typename TVisitor>
void WalkTradeSellers(const CCountryTag& buyer, int goods, TVisitor&& visit)
{
	const CCountry* country = buyer.IsNull() ? nullptr : buyer.GetCountry();
	if (country == nullptr || goods < 0 || goods >= GOODS_COUNT)
		return;
	for (const CDiplomacyStatus* status : country->GetDiplomacy())
	{
		// The walk stops here instead of skipping, so relations after an empty slot are not looked
		// at.
		if (status == nullptr)
			break;
		const CCountryTag other = status->GetTarget();
		CCountry* seller = other.GetCountry();
		// The cheap tests of the relation come first; a country that fails them costs no look at
		// its balance or its pools.
		if (other == buyer || other.IsRebel() || seller == nullptr || !seller->Exists() || status->HasWar() ||
		    status->HasEmbargo())
			continue;
		// The comparisons the scripts make: the fixed-point values as floats, widened.
		STradeSellerCandidate candidate;
		candidate.m_Tag = other;
		candidate.m_Balance = static_cast<double>(seller->GetDailyBalance(goods).Get());
		candidate.m_Stock = static_cast<double>(seller->GetPool().Get(goods).Get());
		// The second argument is a test not yet run. It captures this round's locals by reference,
		// so a visitor must call it at once and may not keep it. Its last condition adds up
		// routes, the dearest part of the walk.
		visit(candidate, [&]() {
			return !country->HasDiplomatEnroute(other) && !seller->HasIncomingTradeOffer() &&
			       !(GetSpamPenalty(buyer, other) > 0.0f) &&
			       static_cast<double>(GetAmountTradedFrom(goods, buyer, other).Get()) <= 0.0;
		});
	}
}
}  // namespace

void CollectTradeSellers(const CCountryTag& buyer, int goods, double amount, std::vector<CCountryTag>& sellers,
                         double stockDays)
{
	sellers.clear();
	WalkTradeSellers(buyer, goods, [&](const STradeSellerCandidate& candidate, auto&& free) {
		// The order matters for speed only: the surplus or stock is compared before the costly
		// test. With an amount of 5, a balance of 2 and 30 stock days, the seller needs a stock of
		// 30 * (5 - 2) = 90; with 0 stock days only a balance of 5 or more passes.
		if (candidate.SparesAmount(amount, stockDays) && free())
			sellers.push_back(candidate.m_Tag);
	});
}

void CollectTradeSellerCandidates(const CCountryTag& buyer, int goods, std::vector<STradeSellerCandidate>& candidates)
{
	candidates.clear();
	WalkTradeSellers(buyer, goods, [&](const STradeSellerCandidate& candidate, auto&& free) {
		// The amount is not tested here, so one list can serve several amounts through
		// SparesAmount.
		if (free())
			candidates.push_back(candidate);
	});
}

bool AlreadyTradingResourceOtherWay(const CCountryTag& ai, const CTradeRoute& route)
{
	const CCountry* country = ai.IsNull() ? nullptr : ai.GetCountry();
	if (country == nullptr)
		return false;
	// The route is turned to the AI country's side: as from-country it sends the from-amounts and
	// receives the to-amounts, otherwise the reverse.
	const bool isFrom = route.GetFrom() == ai;
	for (int goods = 0; goods < GOODS_COUNT; ++goods)
	{
		if (goods == MONEY)
			continue;
		const CFixedPoint sent = isFrom ? route.GetTradeFrom().Get(goods) : route.GetTradeTo().Get(goods);
		const CFixedPoint received = isFrom ? route.GetTradeTo().Get(goods) : route.GetTradeFrom().Get(goods);
		// A goods that is sent conflicts with buying it elsewhere, and one that is received with
		// selling it. When a goods is both sent and received, only the first conflict is looked
		// for.
		if (sent.GetRaw() > 0)
		{
			if (Pool(*country, CCountry::POOL_TRADED_FOR_SANS_ALLIED, goods).GetRaw() > 0)
				return true;
		}
		else if (received.GetRaw() > 0 && Pool(*country, CCountry::POOL_TRADED_AWAY_SANS_ALLIED, goods).GetRaw() > 0)
			return true;
	}
	return false;
}

bool AlreadyTradingDisabledResource(const CTradeRoute& route)
{
	const CDiplomacyStatus* status = StatusOf(route.GetFrom(), route.GetTo());
	if (status == nullptr)
		return false;
	for (const CTradeRoute* other : status->GetTradeRoutes())
	{
		// Only inactive routes count here; an active one that carries the same goods does not make
		// the answer true.
		if (other == nullptr || !other->IsInactive())
			continue;
		for (int goods = 0; goods < GOODS_COUNT; ++goods)
		{
			if (goods == MONEY)
				continue;
			if (route.GetTradeFrom().Get(goods) > SMALLEST_STEP && other->GetTradeFrom().Get(goods) > SMALLEST_STEP)
				return true;
			if (route.GetTradeTo().Get(goods) > SMALLEST_STEP && other->GetTradeTo().Get(goods) > SMALLEST_STEP)
				return true;
		}
	}
	return false;
}

bool IsTradeingAwayNeededResource(const CCountryTag& ai, const CTradeRoute& route)
{
	const CCountry* country = ai.IsNull() ? nullptr : ai.GetCountry();
	if (country == nullptr)
		return false;
	// Money on the to-side means that the to-country pays and the from-country ships. When the
	// to-side holds no money, as in a gift, the to-country is taken as the shipper and its own
	// amounts are read.
	const bool toPays = route.GetTradeTo().Get(MONEY).GetRaw() > 0;
	// The side that ships the goods: the to-country when it is not paying, else the
	// from-country.
	if (!toPays && !(route.GetTo() == ai))
		return false;
	if (toPays && !(route.GetFrom() == ai))
		return false;
	const CGoodsPool& shipped = toPays ? route.GetTradeFrom() : route.GetTradeTo();
	for (int goods = 0; goods < GOODS_COUNT; ++goods)
		if (shipped.Get(goods).GetRaw() > 0 && country->GetDailyBalance(goods) < -SMALLEST_STEP)
			return true;
	return false;
}

bool HasTradeGoneStale(const CTradeRoute& route)
{
	if (!route.IsInactive())
		return false;
	const CKyvDate today = GetCountryEnvironment().GetCurrentDate();
	// The difference is taken in 64 bits, so that the subtraction cannot overflow. The limit is
	// 336 hours: a route inactive for exactly 336 is not stale yet, one of 337 is.
	const int64_t since = int64_t{today.GetHourCount()} - route.GetLastInactive().GetHourCount();
	return since > STALE_ROUTE_HOURS;
}

bool CanTradeFreeResources(const CCountryTag& first, const CCountryTag& second)
{
	const CCountry* a = first.IsNull() ? nullptr : first.GetCountry();
	const CCountry* b = second.IsNull() ? nullptr : second.GetCountry();
	return a != nullptr && b != nullptr && a->GetRules().GetValue(CRule::RULE_FREE_RESOURCE_GIFTS) &&
	       b->GetRules().GetValue(CRule::RULE_FREE_RESOURCE_GIFTS);
}

float GetSpamPenalty(const CCountryTag& ai, const CCountryTag& target)
{
	const CCountryEnvironment& environment = GetCountryEnvironment();
	if (target.IsNull() || environment.IsAIControlled(target))
		return 0.0f;
	const CDiplomacyStatus* status = StatusOf(ai, target);
	if (status == nullptr)
		return 0.0f;
	const int last = status->GetLastSendDiplomat().GetTotalDays();
	const int today = environment.GetCurrentDate().GetTotalDays();
	// A diplomat sent 10 days ago leaves 24 - 10 = 14 days and a penalty of 140. From 24 days on
	// the clamp holds it at 0, so that old contacts never turn into a bonus.
	const int64_t left = std::max<int64_t>(int64_t{last} - today + 24, 0);
	return 10.0f * static_cast<float>(left);
}

bool CanDeclareWar(const CCountryTag& actor, const CCountryTag& target)
{
	if (actor.IsNull() || target.IsNull())
		return false;
	// The declaration is only a question here: it lives on the stack, is asked whether it could be
	// selected, and is never posted.
	const CDeclareWarAction declaration(actor, target);
	return declaration.IsSelectable();
}

int GetNumberOfOwnedProvinces(const CCountryTag& tag)
{
	const CCountry* country = tag.IsNull() ? nullptr : tag.GetCountry();
	return country != nullptr ? country->GetNumberOfOwnedProvinces() : 0;
}

CFixedPoint GetNormalizedAlignmentDistance(const CAlignment& alignment, const CFaction& faction)
{
	const CFixedPoint distance = alignment.GetDistanceFrom(faction.GetIdeologyGroup());
	const CFixedPoint join = CDefines::GetInstance()->GetAlignmentValue(CDefines::FACTION_JOIN_DIST);
	// The join distance is squared because the distance it divides is a square too: the limit of
	// 25 in CalculateFriendOfFaction therefore means five join distances.
	return distance / (join * join);
}

bool CalculateFriendOfFaction(const CAlignment& alignment, const CFaction& faction,
                              const std::vector<CFaction*>& factions)
{
	const CFixedPoint near(25);
	// The given faction is left out by its address, so it must be the very object in the list and
	// not a copy.
	for (const CFaction* other : factions)
		if (other != nullptr && other != &faction && other->IsValid() &&
		    GetNormalizedAlignmentDistance(alignment, *other) < near)
			return false;
	return true;
}

bool IsInfluencing(const CCountryTag& first, const CCountryTag& second)
{
	const CCountry* influencer = first.IsNull() ? nullptr : first.GetCountry();
	const CCountry* influenced = second.IsNull() ? nullptr : second.GetCountry();
	if (influencer == nullptr || influenced == nullptr || influencer->GetFaction() == nullptr)
		return false;
	const CStaticModifier* influence = influencer->GetFaction()->GetInfluenceModifier();
	return influence != nullptr && influenced->HasStaticModifier(influence);
}

CFixedPoint GetCountryAlignmentDistance(const CAlignment& first, const CAlignment& second)
{
	const CFixedPoint dx = first.GetPosition().x - second.GetPosition().x;
	const CFixedPoint dy = first.GetPosition().y - second.GetPosition().y;
	// Squared in fixed point, with the root taken in floating point: offsets of 3 and 4 give 25
	// and then 5.
	const CFixedPoint squared = dx * dx + dy * dy;
	return CFixedPoint(std::sqrt(squared.Get()));
}

void RequestSubUnit(CSubUnitConstructionQueue& queue, const CSubUnitDefinition* definition, int priority,
                    int sequence)
{
	const CSubUnitConstructionEntry entry{definition, priority, sequence};
	// Searching from the tail puts a request behind its equals. In a queue of priorities 5, 3, 3,
	// 1 a new 3 lands between the second 3 and the 1. Nodes marked as removed are no valid
	// neighbours and are passed over.
	for (CSubUnitConstructionQueue::CNode* node = queue.GetTail(); node != nullptr; node = node->GetPrev())
		if (!node->IsRemoved() && node->GetData().nPrio >= priority)
		{
			queue.InsertAfter(node, entry);
			return;
		}
	queue.AddHead(entry);
}

bool RemoveSubUnitRequest(CSubUnitConstructionQueue& queue, const CSubUnitConstructionEntry& entry)
{
	// From the head, so that of several equal requests the oldest goes first.
	for (CSubUnitConstructionQueue::CNode* node = queue.GetHead(); node != nullptr; node = node->GetNext())
		if (!node->IsRemoved() && node->GetData().pUnit == entry.pUnit && node->GetData().nPrio == entry.nPrio)
			return queue.RemoveNode(node);
	return false;
}

bool PostCommand(const CCountryTag& ai, const CCommand* command)
{
	if (command == nullptr)
		return false;
	CKyvIdler* screen = ScreenControllerOf(ai);
	if (screen == nullptr)
		return false;
	LogScriptPost(ai, GetKeywordChars(command->GetType()), nullptr);
	// The hook takes ownership, so it gets a clone. True means that a controller was found and the
	// clone handed over, not that the command has been executed; the default hooks drop it and the
	// answer is still true.
	GetAIScreenHooks().PostCommand(*screen, command->Clone(CString()));
	return true;
}

bool PostAction(const CCountryTag& ai, CDiplomaticAction* action)
{
	if (action == nullptr)
		return false;
	CKyvIdler* screen = ScreenControllerOf(ai);
	if (screen == nullptr)
		return false;
	std::unique_ptr<CCommand> command = action->CreateCommand();
	// Logged before the move, since the command pointer is empty afterwards.
	LogScriptPost(ai, GetKeywordChars(command->GetType()), GetKeywordChars(action->GetActionType()));
	GetAIScreenHooks().PostCommand(*screen, std::move(command));
	return true;
}
}  // namespace AIScript
