#include "ai/foreignminister.h"

#include "ai/kyvai.h"
#include "country/country.h"
#include "effects/decision.h"
#include "effects/eventscope.h"
#include "lua/luainterface.h"

namespace
{
const char* const EVALUATE_FUNCTION = "ForeignMinister_EvaluateDecision";

// The script's answer for the decision; 0 when it gives none.
double AskScript(CLuaState& lua, const CCountry& country, const CKyvAI* ai, const CDecision& decision)
{
	lua_State* L = lua.GetState();
	lua_getglobal(L, EVALUATE_FUNCTION);
	if (!lua_isfunction(L, -1))
	{
		lua_pop(L, 1);
		return 0.0;
	}
	if (ai != nullptr)
		lua_pushlightuserdata(L, const_cast<CKyvAI*>(ai));
	else
		lua_pushnil(L);
	lua_pushstring(L, country.GetTag().GetTag());
	lua_pushstring(L, decision.GetKey().GetCharPtr());
	if (lua.PcallResults(3, 1) != 0)
		return 0.0;
	const double answer = lua_isnumber(L, -1) ? lua_tonumber(L, -1) : 0.0;
	lua_pop(L, 1);
	return answer;
}
}  // namespace

int EvaluateDiplomaticDecisions(const CCountry& country, const CKyvAI* ai, int32_t seed)
{
	if (country.GetTag().IsNull() || country.GetTag().IsRebel())
		return 0;
	CLuaState* lua = GetLuaState(country.GetTag().GetIndex() % GetLuaStateCount());
	if (lua == nullptr || lua->GetState() == nullptr)
		return 0;
	CEventScope scope(seed);
	scope._Country = country.GetTag();
	int taken = 0;
	for (const CDecision* decision : GetDecisionDataBase()->GetDiplomaticDecisions())
	{
		if (!decision->IsPotential(scope) || !decision->IsAllowed(scope))
			continue;
		if (AskScript(*lua, country, ai, *decision) > 0.0)
		{
			TakeDecision(decision, scope);
			++taken;
		}
	}
	return taken;
}
