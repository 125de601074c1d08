// The country AI object as the scripts see it: the Lua class "CAI". Scripts get it from
// their minister; they make none. Its methods answer for the AI's own country.

#include "ai/aiscript.h"
#include "ai/kyvai.h"
#include "ai/luabinding.h"
#include "country/country.h"
#include "defs/directorysettings.h"
#include "diplomacy/diplomaticaction.h"
#include "economy/traderoute.h"
#include "gamestate/currentgamestate.h"
#include "net/command.h"
#include "politics/alignment.h"
#include "politics/faction.h"
#include "text/kyvdate.h"

#include <lua.hpp>
#include <luabind/luabind.hpp>

namespace
{
// The AI's country tag: the one place that knows how the AI names its country.
CCountryTag TagOf(const CKyvAI& ai)
{
	// The AI object knows its country by index. The tag is looked up on each call, so none of the
	// wrappers below holds one that could go out of date.
	return CCountryDataBase::GetInstance().GetTag(ai.GetCountryIndex());
}

CCountry* GetAICountry(const CKyvAI& ai) { return TagOf(ai).GetCountry(); }
// Moving a unit to a neighbour is not among the AI's ways: the call changes nothing.
void MoveToNeighbor(const CKyvAI&, const luabind::object&) {}
// A copy: a date a script keeps never changes under it.
CKyvDate GetCurrentDate(const CKyvAI&)
{
	// Without a running game the script gets a default date and no error.
	const CCurrentGameState* state = CCurrentGameState::GetInstance();
	return state != nullptr ? state->GetCurrentDate() : CKyvDate();
}
// The AI object is only the receiver of the Lua method call. The answer depends on the tag passed
// in, so a script can ask about a foreign country through its own AI.
int GetNumberOfOwnedProvinces(const CKyvAI&, const CCountryTag& tag) { return AIScript::GetNumberOfOwnedProvinces(tag); }
// There is no debug console: the line goes nowhere.
void PrintConsole(const CKyvAI&, const char*) {}
void Post(const CKyvAI& ai, const CCommand* command)
{
	// A null command raises a script error, because AIScript::PostCommand would merely answer
	// false and that answer is dropped below. A script is therefore not told when there was no
	// screen to post through.
	if (command == nullptr)
		throw CScriptError("Post needs a command");
	AIScript::PostCommand(TagOf(ai), command);
}
// The action arrives by reference, so there is no null case to report. As with Post, the result is
// dropped.
void PostAction(const CKyvAI& ai, CDiplomaticAction& action) { AIScript::PostAction(TagOf(ai), &action); }
bool CanDeclareWar(const CKyvAI&, const CCountryTag& actor, const CCountryTag& target)
{
	return AIScript::CanDeclareWar(actor, target);
}
CFixedPoint GetAmountTradedFrom(const CKyvAI&, int goods, const CCountryTag& first, const CCountryTag& second)
{
	return AIScript::GetAmountTradedFrom(goods, first, second);
}
// The route is judged from this AI's side, so the tag comes from the AI object and not from the
// script.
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
bool HasTradeGoneStale(const CKyvAI&, const CTradeRoute& route) { return AIScript::HasTradeGoneStale(route); }
bool CanTradeFreeResources(const CKyvAI&, const CCountryTag& first, const CCountryTag& second)
{
	return AIScript::CanTradeFreeResources(first, second);
}
CFixedPoint GetNormalizedAlignmentDistance(const CKyvAI&, const CCountry& country, const CFaction* faction)
{
	// The faction is taken as a pointer so that a missing one can be reported by name; it must be
	// tested before it is dereferenced for the call below.
	if (faction == nullptr)
		throw CScriptError("GetNormalizedAlignmentDistance needs a faction");
	return AIScript::GetNormalizedAlignmentDistance(country.GetAlignment(), *faction);
}
bool CalculateFriendOfFaction(const CKyvAI&, const CCountry& country, const CFaction* faction)
{
	CCurrentGameState* state = CCurrentGameState::GetInstance();
	// The game is needed as well as the faction, since the list of the other factions comes from
	// its state.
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
	// Both branches push exactly one value, so a caller can count on one stack slot. Luabind wraps
	// the raw pointer without owning it: Lua's garbage collector will not delete the AI, and a
	// script's reference does not keep it alive. The class must be registered in the same Lua
	// state before an object can be pushed.
	if (ai == nullptr)
		lua_pushnil(L);
	else
		luabind::object(L, ai).push(L);
}

void RegisterCountryAIScriptClasses(lua_State* L)
{
	using luabind::class_;
	// No constructor is declared, which is what keeps scripts from making a CAI of their own. The
	// free functions above become methods because their first parameter is the AI object. A new
	// script method needs a wrapper with that first parameter and a def here. The enum values are
	// plain numbers that scripts see, so existing ones must keep theirs. The functions under scope
	// belong to the class itself and are called without an AI object.
	luabind::module(L)[(
		class_<CKyvAI>("CAI")
			.def("GetCountryTag", &CKyvAI::GetTag)
			.def("HasFilledProdQueue", &CKyvAI::HasFilledProdQueue)
			.def("EvaluateCancelTrades", &CKyvAI::EvaluateCancelTrades)
			.def("GetCountry", &GetAICountry)
			.def("MoveToNeighbor", &MoveToNeighbor)
			.def("GetCurrentDate", &GetCurrentDate)
			.def("GetNumberOfOwnedProvinces", &GetNumberOfOwnedProvinces)
			.def("PrintConsole", &PrintConsole)
			.def("Post", &Post)
			.def("PostAction", &PostAction)
			.def("CanDeclareWar", &CanDeclareWar)
			.def("GetAmountTradedFrom", &GetAmountTradedFrom)
			.def("AlreadyTradingResourceOtherWay", &AlreadyTradingResourceOtherWay)
			.def("AlreadyTradingDisabledResource", &AlreadyTradingDisabledResource)
			.def("IsTradeingAwayNeededResource", &IsTradeingAwayNeededResource)
			.def("GetSpamPenalty", &GetSpamPenalty)
			.def("HasTradeGoneStale", &HasTradeGoneStale)
			.def("CanTradeFreeResources", &CanTradeFreeResources)
			.def("IsInfluencing", &IsInfluencing)
			.def("GetNormalizedAlignmentDistance", &GetNormalizedAlignmentDistance)
			.def("CalculateFriendOfFaction", &CalculateFriendOfFaction)
			.def("GetCountryAlignmentDistance", &GetCountryAlignmentDistance)
			.def("HasFilledProdQueue", &CKyvAI::HasFilledProdQueue)
			.def("EvaluateCancelTrades", &CKyvAI::EvaluateCancelTrades)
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
