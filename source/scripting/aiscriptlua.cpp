// The country AI object as the scripts see it: the Lua class "CAI". Scripts get it from
// their minister; they make none. Its methods answer for the AI's own country.

#include "ai/aiagent.h"
#include "ai/aiscript.h"
#include "ai/kyvai.h"
#include "commands/missioncommands.h"
#include "country/country.h"
#include "country/countryenvironment.h"
#include "defs/directorysettings.h"
#include "diplomacy/diplomacystatus.h"
#include "diplomacy/diplomaticaction.h"
#include "diplomacy/traderoute.h"
#include "diplomaticactions/tradeaction.h"
#include "defs/goodspool.h"
#include "gamestate/currentgamestate.h"
#include "net/command.h"
#include "politics/alignment.h"
#include "politics/faction.h"
#include "scripting/luabinding.h"
#include "scripting/luaiterate.h"
#include "scripting/luavaluetypes.h"
#include "scripting/provincelua.h"
#include "technology/subunitdefinitions.h"
#include "text/kyvdate.h"
#include "units/unit.h"

#include <lua.hpp>
#include <luabind/luabind.hpp>

#include <algorithm>
#include <cstring>
#include <exception>
#include <type_traits>

namespace
{
// The AI's country tag: the one place that knows how the AI names its country.
CCountryTag TagOf(const CKyvAI& ai)
{
	return CCountryDataBase::GetInstance().GetTag(ai.GetCountryIndex());
}

// The AI's country, as the same kept reference for the same country every time.
luabind::object GetAICountry(lua_State* L, const CKyvAI& ai)
{
	static const char key = 0;
	const CCountryTag tag = TagOf(ai);
	return KeptScriptReference(L, &key, tag.GetIndex(), tag.GetCountry());
}
// Moving a unit to a neighbour is not among the AI's ways: the call changes nothing.
void MoveToNeighbor(const CKyvAI&, const luabind::object&) {}
// The scripts' hold count and safe and avoid switches as the move's flags (a hold above 0
// only records the target).
unsigned MoveFlags(int hold, bool safe, bool avoid)
{
	return (hold > 0 ? CKyvAI::MOVE_HOLD : 0u) | (safe ? CKyvAI::MOVE_SAFE : 0u) | (avoid ? CKyvAI::MOVE_AVOID : 0u);
}
// A unit as the scripts hold it (by id, so a unit gone meanwhile is a Lua error) or as
// a plain reference; the agent may be nil.
void MoveUnitHandle(CKyvAI& ai, const TScriptHandle<CUnit>& unit, int province, int hold, bool safe, bool avoid,
                    CAIAgent* agent)
{
	ai.MoveUnit(&unit.Require(), province, MoveFlags(hold, safe, avoid), agent);
}
void MoveUnitPointer(CKyvAI& ai, CUnit* unit, int province, int hold, bool safe, bool avoid, CAIAgent* agent)
{
	if (unit == nullptr)
		throw CScriptError("MoveUnit needs a unit");
	ai.MoveUnit(unit, province, MoveFlags(hold, safe, avoid), agent);
}

// The requested production queue: the list itself, an iterator over copies of its
// entries (head first), and a new request.
CSubUnitConstructionQueue& GetReqProdQueue(CKyvAI& ai) { return ai.GetReqProdQueue(); }
luabind::object GetReqProdQueueIter(lua_State* L, CKyvAI& ai)
{
	const CSubUnitConstructionQueue& queue = ai.GetReqProdQueue();
	const int count = queue.GetSize();
	if (lua_checkstack(L, count + 4) == 0)
		throw CScriptError("a queue too long for the script's stack");
	for (const CSubUnitConstructionEntry& entry : queue)
		luabind::object(L, entry).push(L);
	PushSnapshotIterator(L, count);
	luabind::object iterator(luabind::from_stack(L, -1));
	lua_pop(L, 1);
	return iterator;
}
void RequestSubUnit(CKyvAI& ai, const CSubUnitDefinition* definition, int priority, int sequence)
{
	if (definition == nullptr)
		throw CScriptError("RequestSubUnit needs a sub-unit definition");
	AIScript::RequestSubUnit(ai.GetReqProdQueue(), definition, priority, sequence);
}
// The first country's status toward the second, as a handle that finds it again by the
// two tags; nil when either is unknown.
luabind::object GetRelation(lua_State* L, const CKyvAI&, const CCountryTag& first, const CCountryTag& second)
{
	if (second.GetIndex() > 0)
		PushScriptStatus(L, first, second);
	else
		lua_pushnil(L);
	luabind::object value(luabind::from_stack(L, -1));
	lua_pop(L, 1);
	return value;
}
CArray<int>& GetDeployedSubUnitCounts(CKyvAI& ai) { return ai.GetDeployedSubUnitCounts(); }
CArray<int>& GetProductionSubUnitCounts(CKyvAI& ai) { return ai.GetProductionSubUnitCounts(); }
CArray<int>& GetTheatreSubUnitNeedCounts(CKyvAI& ai) { return ai.GetTheatreSubUnitNeedCounts(); }
// A copy: a date a script keeps never changes under it.
CKyvDate GetCurrentDate(const CKyvAI&)
{
	const CCurrentGameState* state = CCurrentGameState::GetInstance();
	return state != nullptr ? state->GetCurrentDate() : CKyvDate();
}
int GetNumberOfOwnedProvinces(const CKyvAI&, const CCountryTag& tag) { return AIScript::GetNumberOfOwnedProvinces(tag); }
// There is no debug console: the line goes nowhere.
void PrintConsole(const CKyvAI&, const char*) {}
void Post(const CKyvAI& ai, const CCommand* command)
{
	if (command == nullptr)
		throw CScriptError("Post needs a command");
	AIScript::PostCommand(TagOf(ai), command);
}
void PostAction(const CKyvAI& ai, CDiplomaticAction& action) { AIScript::PostAction(TagOf(ai), &action); }
// Gives up the AI country's active mission: the cancel-mission command, posted as the
// AI's other commands are; false (nothing posted) while the country has no mission.
bool PostCancelMission(const CKyvAI& ai)
{
	const CCancelMissionCommand command(TagOf(ai));
	if (!command.IsValid())
		return false;
	AIScript::PostCommand(TagOf(ai), &command);
	return true;
}
bool CanDeclareWar(const CKyvAI&, const CCountryTag& actor, const CCountryTag& target)
{
	return AIScript::CanDeclareWar(actor, target);
}
CFixedPoint GetAmountTradedFrom(const CKyvAI&, int goods, const CCountryTag& first, const CCountryTag& second)
{
	return AIScript::GetAmountTradedFrom(goods, first, second);
}
bool AlreadyTradingResourceOtherWay(const CKyvAI& ai, const CTradeRoute& route)
{
	return AIScript::AlreadyTradingResourceOtherWay(TagOf(ai), route);
}
bool AlreadyTradingDisabledResource(const CKyvAI&, const CTradeRoute& route)
{
	return AIScript::AlreadyTradingDisabledResource(route);
}
bool IsTradeingAwayNeededResource(const CKyvAI& ai, const CTradeRoute& route)
{
	return AIScript::IsTradeingAwayNeededResource(TagOf(ai), route);
}
float GetSpamPenalty(const CKyvAI& ai, const CCountryTag& target) { return AIScript::GetSpamPenalty(TagOf(ai), target); }
// Whether the computer runs the country (no player controls it): a computer answers a
// proposal within the hour, a player may leave it unanswered.
bool IsAIControlled(const CKyvAI&, const CCountryTag& target)
{
	return !target.IsNull() && GetCountryEnvironment().IsAIControlled(target);
}
// The countries that could sell the AI's country the amount of the goods (Lua numbers
// are doubles), as an iterator over their tags; the list is the call's scratch.
// The sellers' iterator: their tags lie packed in a userdata (upvalue 1; the count and
// the next position are 2 and 3) and become script values one at a time as the loop
// reaches them, since a loop mostly stops at the first seller.
int NextPackedTag(lua_State* L)
{
	const lua_Integer count = lua_tointeger(L, lua_upvalueindex(2));
	const lua_Integer position = lua_tointeger(L, lua_upvalueindex(3));
	if (position > count)
	{
		lua_pushnil(L);
		return 1;
	}
	lua_pushinteger(L, position + 1);
	lua_replace(L, lua_upvalueindex(3));
	const auto* tags = static_cast<const CCountryTag*>(lua_touserdata(L, lua_upvalueindex(1)));
	bool pushed = false;
	try
	{
		PushScriptValue(L, tags[position - 1]);
		pushed = true;
	}
	catch (const std::exception&)
	{
	}
	if (!pushed)
		return luaL_error(L, "the trade sellers' iterator could not make a tag");
	return 1;
}

// With stockDays, a seller's stock counts as well (AIScript::CollectTradeSellers).
luabind::object GetTradeSellersFromStock(lua_State* L, const CKyvAI& ai, int goods, double amount, double stockDays)
{
	static_assert(std::is_trivially_copyable_v<CCountryTag>, "the tags are kept as plain bytes");
	thread_local std::vector<CCountryTag> sellers;
	AIScript::CollectTradeSellers(TagOf(ai), goods, amount, sellers, stockDays);
	void* packed = lua_newuserdata(L, std::max<size_t>(sellers.size(), 1) * sizeof(CCountryTag));
	if (!sellers.empty())
		std::memcpy(packed, sellers.data(), sellers.size() * sizeof(CCountryTag));
	lua_pushinteger(L, static_cast<lua_Integer>(sellers.size()));
	lua_pushinteger(L, 1);
	lua_pushcclosure(L, &NextPackedTag, 3);
	luabind::object iterator(luabind::from_stack(L, -1));
	lua_pop(L, 1);
	return iterator;
}
luabind::object GetTradeSellers(lua_State* L, const CKyvAI& ai, int goods, double amount)
{
	return GetTradeSellersFromStock(L, ai, goods, amount, 0.0);
}
// The offers to buy a goods from the sellers GetTradeSellers would find (with stockDays):
// the candidates that could sell whatever the amount (AIScript::CollectTradeSellerCandidates)
// are taken once, with whether the computer runs each, and lie packed in a userdata.
// GetTradeOffers answers a function of the amount and the kind of seller (the computer's
// or a player's) that gives an iterator over those of that kind that spare the amount, in
// the relations' order. Each step makes the offer a script would make, a trade action from
// the buyer that buys the amount of the goods from the seller, and answers the seller, the
// price the buyer pays a day (the action's money from the buyer, read as a float) and
// whether the seller's computer is asked at all (CTradeAction::MayBeAccepted). The action
// itself stays here: the script makes its own only for a seller that is asked. The
// candidates are those of the moment GetTradeOffers was called.
struct STradeOfferCandidate
{
	AIScript::STradeSellerCandidate m_Seller;
	bool m_ComputerRun = false;
};
static_assert(std::is_trivially_copyable_v<STradeOfferCandidate>, "the candidates are kept as plain bytes");
// What the offers share, packed before the candidates.
struct STradeOffersHeader
{
	CCountryTag m_Buyer;
	int m_Goods = 0;
	double m_StockDays = 0.0;
	size_t m_Count = 0;
};
static_assert(std::is_trivially_copyable_v<STradeOffersHeader>, "the header is kept as plain bytes");

const STradeOfferCandidate* OfferCandidates(const STradeOffersHeader* header)
{
	return reinterpret_cast<const STradeOfferCandidate*>(header + 1);
}

// The iterator's step: upvalue 1 the packed offers, 2 the next position (from 0), 3 the
// amount, 4 the kind of seller.
int NextTradeOffer(lua_State* L)
{
	const auto* header = static_cast<const STradeOffersHeader*>(lua_touserdata(L, lua_upvalueindex(1)));
	size_t position = static_cast<size_t>(lua_tointeger(L, lua_upvalueindex(2)));
	const double amount = lua_tonumber(L, lua_upvalueindex(3));
	const bool computerRun = lua_toboolean(L, lua_upvalueindex(4)) != 0;
	const STradeOfferCandidate* candidates = OfferCandidates(header);
	while (position < header->m_Count && (candidates[position].m_ComputerRun != computerRun ||
	                                      !candidates[position].m_Seller.SparesAmount(amount, header->m_StockDays)))
		++position;
	if (position >= header->m_Count)
	{
		lua_pushinteger(L, static_cast<lua_Integer>(position));
		lua_replace(L, lua_upvalueindex(2));
		lua_pushnil(L);
		return 1;
	}
	lua_pushinteger(L, static_cast<lua_Integer>(position + 1));
	lua_replace(L, lua_upvalueindex(2));
	bool pushed = false;
	try
	{
		const CCountryTag& seller = candidates[position].m_Seller.m_Tag;
		CTradeAction action(header->m_Buyer, seller);
		action.SetTrading(CFixedPoint(static_cast<float>(-amount)), header->m_Goods);
		const float price = action.GetTrading(CGoodsPool::_MONEY_, header->m_Buyer).Get();
		const bool asked = action.MayBeAccepted();
		PushScriptValue(L, seller);
		lua_pushnumber(L, static_cast<lua_Number>(price));
		lua_pushboolean(L, asked ? 1 : 0);
		pushed = true;
	}
	catch (const std::exception&)
	{
	}
	if (!pushed)
		return luaL_error(L, "the trade offers' iterator could not make an offer");
	return 3;
}

// offers(amount, computerRun): upvalue 1 the packed offers.
int TradeOffersOf(lua_State* L)
{
	const double amount = luaL_checknumber(L, 1);
	const bool computerRun = lua_toboolean(L, 2) != 0;
	lua_pushvalue(L, lua_upvalueindex(1));
	lua_pushinteger(L, 0);
	lua_pushnumber(L, static_cast<lua_Number>(amount));
	lua_pushboolean(L, computerRun ? 1 : 0);
	lua_pushcclosure(L, &NextTradeOffer, 4);
	return 1;
}

luabind::object GetTradeOffers(lua_State* L, const CKyvAI& ai, int goods, double stockDays)
{
	if (goods < 0 || goods >= CGoodsPool::_GC_NUMOF_)
		throw CScriptError("GetTradeOffers needs a goods category");
	thread_local std::vector<AIScript::STradeSellerCandidate> sellers;
	STradeOffersHeader header;
	header.m_Buyer = TagOf(ai);
	header.m_Goods = goods;
	header.m_StockDays = stockDays;
	AIScript::CollectTradeSellerCandidates(header.m_Buyer, goods, sellers);
	header.m_Count = sellers.size();
	void* packed = lua_newuserdata(L, sizeof(STradeOffersHeader) + sellers.size() * sizeof(STradeOfferCandidate));
	std::memcpy(packed, &header, sizeof(header));
	auto* candidates = reinterpret_cast<STradeOfferCandidate*>(static_cast<STradeOffersHeader*>(packed) + 1);
	const CCountryEnvironment& environment = GetCountryEnvironment();
	for (size_t index = 0; index < sellers.size(); ++index)
	{
		STradeOfferCandidate candidate;
		candidate.m_Seller = sellers[index];
		candidate.m_ComputerRun = environment.IsAIControlled(sellers[index].m_Tag);
		std::memcpy(candidates + index, &candidate, sizeof(candidate));
	}
	lua_pushcclosure(L, &TradeOffersOf, 1);
	luabind::object offers(luabind::from_stack(L, -1));
	lua_pop(L, 1);
	return offers;
}
bool HasTradeGoneStale(const CKyvAI&, const CTradeRoute& route) { return AIScript::HasTradeGoneStale(route); }
bool CanTradeFreeResources(const CKyvAI&, const CCountryTag& first, const CCountryTag& second)
{
	return AIScript::CanTradeFreeResources(first, second);
}
CFixedPoint GetNormalizedAlignmentDistance(const CKyvAI&, const CCountry& country, const CFaction* faction)
{
	if (faction == nullptr)
		throw CScriptError("GetNormalizedAlignmentDistance needs a faction");
	return AIScript::GetNormalizedAlignmentDistance(country.GetAlignment(), *faction);
}
bool CalculateFriendOfFaction(const CKyvAI&, const CCountry& country, const CFaction* faction)
{
	CCurrentGameState* state = CCurrentGameState::GetInstance();
	if (faction == nullptr || state == nullptr)
		throw CScriptError("CalculateFriendOfFaction needs a faction and a game");
	return AIScript::CalculateFriendOfFaction(country.GetAlignment(), *faction, state->GetFactionList());
}
CFixedPoint GetCountryAlignmentDistance(const CKyvAI&, const CCountry& first, const CCountry& second)
{
	return AIScript::GetCountryAlignmentDistance(first.GetAlignment(), second.GetAlignment());
}
bool IsInfluencing(const CKyvAI&, const CCountryTag& first, const CCountryTag& second)
{
	return AIScript::IsInfluencing(first, second);
}
}  // namespace

void PushScriptAI(lua_State* L, CKyvAI* ai)
{
	if (ai == nullptr)
		lua_pushnil(L);
	else
		luabind::object(L, ai).push(L);
}

void RegisterCountryAIScriptClasses(lua_State* L)
{
	using luabind::class_;
	luabind::module(L)[(
		class_<CKyvAI>("CAI")
			.def("GetCountryTag", &CKyvAI::GetTag)
			.def("HasFilledProdQueue", &CKyvAI::HasFilledProdQueue)
			.def("EvaluateCancelTrades", &CKyvAI::EvaluateCancelTrades)
			.def("GetCountry", &GetAICountry)
			.def("MoveToNeighbor", &MoveToNeighbor)
			.def("MoveUnit", &MoveUnitHandle)
			.def("MoveUnit", &MoveUnitPointer)
			.def("GetReqProdQueue", &GetReqProdQueue)
			.def("GetReqProdQueueIter", &GetReqProdQueueIter)
			.def("RequestSubUnit", &RequestSubUnit)
			.def("GetCurrentDate", &GetCurrentDate)
			.def("GetRelation", &GetRelation)
			.def("GetNumberOfOwnedProvinces", &GetNumberOfOwnedProvinces)
			.def("PrintConsole", &PrintConsole)
			.def("Post", &Post)
			.def("PostAction", &PostAction)
			.def("PostCancelMission", &PostCancelMission)
			.def("CanDeclareWar", &CanDeclareWar)
			.def("GetAmountTradedFrom", &GetAmountTradedFrom)
			.def("AlreadyTradingResourceOtherWay", &AlreadyTradingResourceOtherWay)
			.def("AlreadyTradingDisabledResource", &AlreadyTradingDisabledResource)
			.def("IsTradeingAwayNeededResource", &IsTradeingAwayNeededResource)
			.def("GetSpamPenalty", &GetSpamPenalty)
			.def("IsAIControlled", &IsAIControlled)
			.def("GetTradeSellers", &GetTradeSellers)
			.def("GetTradeSellers", &GetTradeSellersFromStock)
			.def("GetTradeOffers", &GetTradeOffers)
			.def("HasTradeGoneStale", &HasTradeGoneStale)
			.def("CanTradeFreeResources", &CanTradeFreeResources)
			.def("IsInfluencing", &IsInfluencing)
			.def("GetNormalizedAlignmentDistance", &GetNormalizedAlignmentDistance)
			.def("CalculateFriendOfFaction", &CalculateFriendOfFaction)
			.def("GetCountryAlignmentDistance", &GetCountryAlignmentDistance)
			.def("GetDeployedSubUnitCounts", &GetDeployedSubUnitCounts)
			.def("GetProductionSubUnitCounts", &GetProductionSubUnitCounts)
			.def("GetTheatreSubUnitNeedCounts", &GetTheatreSubUnitNeedCounts)
			.enum_("automation")[(luabind::value("_DIPLOMACY_", 0), luabind::value("_PRODUCTION_", 1),
		                          luabind::value("_TECHNOLOGY_", 2), luabind::value("_POLITICS_", 3),
		                          luabind::value("_INTELLIGENCE_", 4))]
			// Which data folders the loaded mod replaces or extends, and where its own are.
			.scope[(luabind::def("HasCommonExtension", &HasCommonExtension),
		            luabind::def("HasUserExtension", &HasUserExtension),
		            luabind::def("GetCommonModDirectory", &GetCommonModDirectory),
		            luabind::def("GetModDirectory", &GetModDirectory),
		            luabind::def("IsAIControlledForPlayer", &CKyvAI::IsAIControlledForPlayer))])];
}
