// A country's AI strategy as the scripts see it ("CAIStrategy"), and its theatres
// ("CTheatre"). The scripts read the scores, the personality, the wanted sub-units, the
// planned wars and the theatres straight from the strategy. Their changes (a war planned
// or dropped, a wanted count changed) go out as a command through the session, since the
// strategy is shared game state that every machine must change alike: the change shows
// once the session has carried the command out.
//
// A planned war crosses as a table of its own values, a copy:
//     { target = CCountryTag, value = number, limited = boolean, decision = CDecision or nil }
//
// A theatre can go whenever the strategy rebuilds its theatres, so it crosses as a
// handle that finds it again by its id and raises a Lua error once it is gone.

#include "ai/aistrategy.h"
#include "ai/kyvai.h"
#include "scripting/luabinding.h"
#include "scripting/luaiterate.h"
#include "scripting/luavaluetypes.h"
#include "ai/aiscript.h"
#include "commands/strategycommands.h"
#include "country/country.h"
#include "country/countrytag.h"
#include "defs/valueholders.h"
#include "effects/decision.h"
#include "gamestate/currentgamestate.h"
#include "map/theatre.h"
#include "technology/subunitdefinitions.h"

#include <lua.hpp>
#include <luabind/luabind.hpp>

#include <memory>

namespace
{
// Posts the change for the strategy's country: through the country's AI when it has one
// (which logs it), else straight to the country's screen controller.
void PostChange(const CAIStrategy& strategy, const CAIStrategyCommand& command)
{
	CCurrentGameState* state = CCurrentGameState::GetInstance();
	if (state != nullptr)
		for (const std::unique_ptr<CKyvAI>& ai : state->GetAIs())
			if (ai != nullptr && ai->GetCountryIndex() == strategy.GetCountryTag().GetIndex())
			{
				ai->PostCommand(command.Clone(CString()));
				return;
			}
	AIScript::PostCommand(strategy.GetCountryTag(), &command);
}

CCountry* GetStrategyCountry(const CAIStrategy& strategy)
{
	return strategy.GetCountry();
}

CCountryTag GetStrategyTag(const CAIStrategy& strategy)
{
	return strategy.GetCountryTag();
}

int GetFriendliness(const CAIStrategy& strategy, const CCountryTag& tag)
{
	return strategy.GetFriendliness(tag);
}

int GetThreat(const CAIStrategy& strategy, const CCountryTag& tag)
{
	return strategy.GetThreat(tag);
}

int GetAntagonism(const CAIStrategy& strategy, const CCountryTag& tag)
{
	return strategy.GetAntagonism(tag);
}

int GetProtectionism(const CAIStrategy& strategy, const CCountryTag& tag)
{
	return strategy.GetProtectionism(tag);
}

int GetAccessScore(const CAIStrategy& strategy, const CCountryTag& tag)
{
	return strategy.GetAccessScore(tag);
}

int GetPersonality(const CAIStrategy& strategy)
{
	return strategy.GetPersonality();
}

bool IsMilitarist(const CAIStrategy& strategy)
{
	return strategy.IsMilitarist();
}

bool IsIndustrialist(const CAIStrategy& strategy)
{
	return strategy.IsIndustrialist();
}

bool IsDiplomat(const CAIStrategy& strategy)
{
	return strategy.IsDiplomat();
}

bool IsBalanced(const CAIStrategy& strategy)
{
	return strategy.IsBalanced();
}

luabind::object GetTheatres(lua_State* L, const CAIStrategy& strategy)
{
	return IterateScriptList(L, strategy.GetTheatres(), [](lua_State* state, const CTheatre* theatre) {
		if (theatre == nullptr)
			lua_pushnil(state);
		else
			luabind::object(state, TScriptHandle<CTheatre>(theatre)).push(state);
	});
}

int GetWantedSubUnits(const CAIStrategy& strategy, const CSubUnitDefinition& subUnit)
{
	return strategy.GetWantedSubUnits(subUnit);
}

void AddSubUnit(const CAIStrategy& strategy, const CSubUnitDefinition& subUnit, int count)
{
	PostChange(strategy, CAIStrategyCommand::AddSubUnit(strategy.GetCountryTag(), subUnit.GetKey(), count));
}

void PrepareWarDecision(const CAIStrategy& strategy, const CCountryTag& target, float value, const CDecision* decision,
                        bool limited)
{
	PostChange(strategy, CAIStrategyCommand::PrepareWar(strategy.GetCountryTag(), target, value,
	                                                    decision != nullptr ? decision->GetKey() : CString(), limited));
}

void PrepareWar(const CAIStrategy& strategy, const CCountryTag& target, float value)
{
	PrepareWarDecision(strategy, target, value, nullptr, false);
}

void PrepareLimitedWar(const CAIStrategy& strategy, const CCountryTag& target, float value)
{
	PrepareWarDecision(strategy, target, value, nullptr, true);
}

void CancelPrepareWar(const CAIStrategy& strategy, const CCountryTag& target)
{
	PostChange(strategy, CAIStrategyCommand::CancelWar(strategy.GetCountryTag(), target));
}

bool IsPreparingWar(const CAIStrategy& strategy)
{
	return strategy.IsPreparingWar();
}

bool IsPreparingWarWith(const CAIStrategy& strategy, const CCountryTag& target)
{
	return strategy.IsPreparingWarWith(target);
}

float GetWarScoreWith(const CAIStrategy& strategy, const CCountryTag& target)
{
	return strategy.GetWarScoreWith(target);
}

void PushWarTarget(lua_State* L, const CCountryWarTargetValue* record)
{
	if (record == nullptr)
	{
		lua_pushnil(L);
		return;
	}
	lua_createtable(L, 0, 4);
	PushScriptValue(L, record->GetCountry());
	lua_setfield(L, -2, "target");
	lua_pushnumber(L, record->GetValue());
	lua_setfield(L, -2, "value");
	lua_pushboolean(L, record->IsLimited() ? 1 : 0);
	lua_setfield(L, -2, "limited");
	PushScriptReference(L, record->GetDecision());
	lua_setfield(L, -2, "decision");
}

luabind::object GetWarTarget(lua_State* L, const CAIStrategy& strategy, const CCountryTag& target)
{
	PushWarTarget(L, strategy.GetWarTarget(target));
	luabind::object record(luabind::from_stack(L, -1));
	lua_pop(L, 1);
	return record;
}

luabind::object GetWarTargets(lua_State* L, const CAIStrategy& strategy)
{
	return IterateScriptList(L, strategy.GetWarTargets(), &PushWarTarget);
}

CFixedPoint GetTheatrePriority(const TScriptHandle<CTheatre>& theatre)
{
	return theatre.Require().GetPriority();
}
}  // namespace

void RegisterStrategyScriptClasses(lua_State* L)
{
	using luabind::class_;
	using luabind::value;
	luabind::module(L)[class_<CAIStrategy>("CAIStrategy")
	                       .enum_("constants")[(value("_AI_UNDEFINED_", CAIStrategy::PERSONALITY_NONE),
	                                            value("_AI_MILITARIST_", CAIStrategy::PERSONALITY_MILITARIST),
	                                            value("_AI_INDUSTRIALIST_", CAIStrategy::PERSONALITY_INDUSTRIALIST),
	                                            value("_AI_DIPLOMAT_", CAIStrategy::PERSONALITY_DIPLOMAT),
	                                            value("_AI_BALANCED_", CAIStrategy::PERSONALITY_BALANCED))]
	                       .def("GetCountry", &GetStrategyCountry)
	                       .def("GetCountryTag", &GetStrategyTag)
	                       .def("GetFriendliness", &GetFriendliness)
	                       .def("GetThreat", &GetThreat)
	                       .def("GetAntagonism", &GetAntagonism)
	                       .def("GetProtectionism", &GetProtectionism)
	                       .def("GetAccessScore", &GetAccessScore)
	                       .def("GetPersonality", &GetPersonality)
	                       .def("IsMilitarist", &IsMilitarist)
	                       .def("IsIndustrialist", &IsIndustrialist)
	                       .def("IsDiplomat", &IsDiplomat)
	                       .def("IsBalanced", &IsBalanced)
	                       .def("GetTheatres", &GetTheatres)
	                       .def("GetWantedSubUnits", &GetWantedSubUnits)
	                       .def("AddSubUnit", &AddSubUnit)
	                       .def("PrepareWar", &PrepareWar)
	                       .def("PrepareLimitedWar", &PrepareLimitedWar)
	                       .def("PrepareWarDecision", &PrepareWarDecision)
	                       .def("CancelPrepareWar", &CancelPrepareWar)
	                       .def("IsPreparingWar", &IsPreparingWar)
	                       .def("IsPreparingWarWith", &IsPreparingWarWith)
	                       .def("GetWarScoreWith", &GetWarScoreWith)
	                       .def("GetWarTarget", &GetWarTarget)
	                       .def("GetWarTargets", &GetWarTargets)];
}

// Last of all: the theatres the strategy hands out.
void RegisterTheatreScriptClasses(lua_State* L)
{
	luabind::module(L)[luabind::class_<TScriptHandle<CTheatre>>("CTheatre").def("GetPriority", &GetTheatrePriority)];
}
