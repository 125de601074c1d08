// Stalemates of the military planner. Two equal sides dug in across a border hold each
// other at odds below what an attack needs, and a front that waits for its odds can wait
// for ever. A front that has fought no land battle for the script's number of days is in
// a stalemate: it gathers at the one position its attack pass finds the best odds from
// (aiunitmovefront.cpp), drawing on its quiet positions and its reserve, and attacks from
// there once the odds reach the script's lower stalemate odds (aiunitlandattacks.cpp).
// The first land battle ends the stalemate, and the front goes back to its usual odds.

#include "aimilitary/aiunit.h"
#include "aimilitary/aiunitlandhelpers.h"

#include "combat/combat.h"
#include "country/country.h"
#include "gamestate/currentgamestate.h"
#include "lua/luainterface.h"
#include "map/province.h"
#include "units/unit.h"

#include <algorithm>
#include <cmath>

namespace
{
// The number at the key of the script's table "MilitaryPlanner", or the fallback when
// there is no Lua state, no table or no finite number there.
double ReadPlannerNumber(const char* key, double fallback)
{
	CLuaState* lua = GetLuaStateCount() > 0 ? GetLuaState(0) : nullptr;
	lua_State* L = lua != nullptr ? lua->GetState() : nullptr;
	if (L == nullptr)
		return fallback;
	const int top = lua_gettop(L);
	double value = fallback;
	lua_getglobal(L, "MilitaryPlanner");
	if (lua_istable(L, -1))
	{
		lua_getfield(L, -1, key);
		if (lua_type(L, -1) == LUA_TNUMBER && std::isfinite(lua_tonumber(L, -1)))
			value = lua_tonumber(L, -1);
	}
	lua_settop(L, top);
	return value;
}
}  // namespace

CAIUnit::SStalemateRules CAIUnit::ReadStalemateRules()
{
	SStalemateRules rules;
	const double days = ReadPlannerNumber("STALEMATE_DAYS", rules.days);
	rules.days = days > 0.0 ? static_cast<int>(std::min(days, 100000.0)) : 0;
	const double odds = ReadPlannerNumber("STALEMATE_ODDS", rules.odds);
	rules.odds = odds > 0.0 ? static_cast<float>(std::min(odds, 1000.0)) : rules.odds;
	return rules;
}

CAIUnit::SStalemateRules CAIUnit::UpdateStalemateClock()
{
	const SStalemateRules rules = ReadStalemateRules();
	const CCurrentGameState* state = CCurrentGameState::GetInstance();
	if (state == nullptr)
		return rules;
	const int32_t now = state->GetCurrentDate().GetHourCount();
	bool fighting = !m_AtWar || !m_BordersEnemy;
	for (const CArmy* army : m_Armies)
	{
		if (fighting)
			break;
		if (army == nullptr)
			continue;
		for (const CCombat* combat : army->GetCombatList())
			if (combat != nullptr && combat->GetKind() == CCombat::LAND)
			{
				fighting = true;
				break;
			}
	}
	if (fighting || m_LastLandFightHour == 0)
		m_LastLandFightHour = now;
	const bool was = m_Stalemated;
	m_Stalemated = rules.days > 0 && now - m_LastLandFightHour >= rules.days * 24;
	if (!m_Stalemated || !was)
	{
		m_StalemateTargetId = 0;
		m_StalemateFromId = 0;
	}
	m_StalemateBestTargetId = 0;
	m_StalemateBestFromId = 0;
	m_StalemateBestOdds = 0.0f;
	return rules;
}

void CAIUnit::KeepStalemateGatheringPoint()
{
	if (!m_Stalemated)
		return;
	const CCountry* us = GetCountry();
	const CProvince* target = m_StalemateTargetId > 0 ? CProvince::FindById(m_StalemateTargetId) : nullptr;
	const CProvince* from = m_StalemateFromId > 0 ? CProvince::FindById(m_StalemateFromId) : nullptr;
	if (us != nullptr && target != nullptr && from != nullptr && AIUnitLand::IsEnemyHeld(*us, *target) &&
	    AIUnitLand::IsFriendlyHeld(*us, *from))
		return;
	m_StalemateTargetId = m_StalemateBestTargetId;
	m_StalemateFromId = m_StalemateBestFromId;
}
