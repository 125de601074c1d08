/*
 * Answers the game's requests for a diplomatic score by calling a named Lua function and turning
 * its result into an int. Score picks a Lua state from the scoring country's index, pushes the AI,
 * three tags and the optional arguments, and gives 0 whenever no usable number comes back. The
 * yes-men queries read the current game state and involve no Lua.
 */
#include "scripting/diploscorer.h"

#include "ai/aiscript.h"
#include "country/country.h"
#include "country/countrytag.h"
#include "diplomaticactions/diploscore.h"
#include "gamestate/currentgamestate.h"
#include "lua/luainterface.h"
#include "scripting/diplomacylua.h"

#include <cmath>

namespace
{
CKyvAI* AIOf(const CCountryTag& tag)
{
	// The null tag is tested before it is asked for its country.
	const CCountry* country = tag.IsNull() ? nullptr : tag.GetCountry();
	return country != nullptr ? country->GetAI() : nullptr;
}

class CScriptDiploScorer final : public CDiploScorer
{
public:
	int Score(const CCountryTag& scoring, const char* function, const CCountryTag& actor, const CCountryTag& recipient,
	          const CCountryTag& third, const CDiplomaticAction* action, bool withAction, const CGoodsValues* sent,
	          const CGoodsValues* received) const override;
	// The yes-men switch is game state: every machine sees the same country.
	bool IsYesMenOn() const override
	{
		const CCurrentGameState* state = CCurrentGameState::GetInstance();
		return state != nullptr && !state->GetYesMenCountry().IsNull();
	}
	bool IsYesMenCountry(const CCountryTag& actor) const override
	{
		const CCurrentGameState* state = CCurrentGameState::GetInstance();
		if (state == nullptr)
			return false;
		const CCountryTag& favoured = state->GetYesMenCountry();
		// With no favoured country set, the first test answers false, so a null actor cannot match
		// a null favourite.
		return !favoured.IsNull() && favoured.GetIndex() == actor.GetIndex();
	}
};
}  // namespace

int CScriptDiploScorer::Score(const CCountryTag& scoring, const char* function, const CCountryTag& actor,
                              const CCountryTag& recipient, const CCountryTag& third, const CDiplomaticAction* action,
                              bool withAction, const CGoodsValues* sent, const CGoodsValues* received) const
{
	const int count = GetLuaStateCount();
	// Countries share the states: with 4 states, index 10 uses state 2. Testing count first avoids
	// a remainder by zero.
	CLuaState* lua = count > 0 ? GetLuaState(scoring.GetIndex() % count) : nullptr;
	if (lua == nullptr || lua->GetState() == nullptr)
		return 0;
	lua_State* L = lua->GetState();
	BindDiplomacyClasses(L);
	// Each later exit returns the stack to this height, so repeated scores leave nothing behind.
	const int top = lua_gettop(L);
	lua_getglobal(L, function);
	CKyvAI* ai = AIOf(scoring);
	if (ai == nullptr)
		ai = AIOf(actor);
	if (ai == nullptr)
		ai = AIOf(recipient);
	PushScriptAI(L, ai);
	PushCountryTag(L, actor);
	PushCountryTag(L, recipient);
	PushCountryTag(L, third);
	int arguments = 4;
	if (withAction)
	{
		PushDiplomaticAction(L, action);
		++arguments;
	}
	// The goods lists go in as a pair or not at all.
	if (sent != nullptr && received != nullptr)
	{
		PushGoodsValues(L, *sent);
		PushGoodsValues(L, *received);
		arguments += 2;
	}
	// A failed call (a missing function is a call of nil) is reported by the state.
	if (lua->PcallResults(arguments, 1) != LUA_OK)
	{
		lua_settop(L, top);
		return 0;
	}
	// lua_type is strict: a numeric string such as "5" is refused, though lua_isnumber would
	// accept it.
	if (lua_type(L, -1) != LUA_TNUMBER)
	{
		lua_settop(L, top);
		CString message(function);
		message += " did not return a number";
		lua_pushstring(L, message.GetCharPtr());
		HandleLuaError(L);
		lua_settop(L, top);
		return 0;
	}
	const double value = lua_tonumber(L, -1);
	lua_settop(L, top);
	if (!std::isfinite(value))
		return 0;
	// Toward zero, kept within the range of an int.
	if (value >= 2147483647.0)
		return 2147483647;
	// Casting a double outside int's range is undefined, hence the limits; within them 7.9 gives 7
	// and -7.9 gives -7.
	if (value <= -2147483648.0)
		return -2147483647 - 1;
	return static_cast<int>(value);
}

const CDiploScorer& GetScriptDiploScorer()
{
	static const CScriptDiploScorer scorer;
	return scorer;
}
