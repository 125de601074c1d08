// The cost of a bound call as the AI scripts pay it, in the AI's Lua state of the
// generated 150-country world: a loop of 1,000 calls of one bound function in Lua, timed
// as a whole. The cases: a country getter whose result is a value class
// (country:GetDailyBalance(2), a Lua-owned CFixedPoint per call), a country getter whose
// result is a number (GetNumberOfOwnedProvinces), a static function of the game state
// (CCurrentGameState.GetAIRand), a static taking two tags (CSpyPresence.MissionAllowed)
// and a province's controller (CCurrentGameState.GetProvince(id):GetController(), the
// province and the tag handed out as kept values).
// Besides the time per call, the Lua heap bytes a call leaves for the collector.

#include "generatedgame.h"
#include "lua/luainterface.h"
#include "scripting/luabinding.h"
#include "silentlog.h"

#include <benchmark/benchmark.h>
#include <lua.hpp>

#include <chrono>
#include <memory>

namespace
{
constexpr int CALLS = 1000;

const char* const SETUP = R"(
for country in CCurrentGameState.GetCountries() do
	if country:Exists() then BenchCountry = country break end
end
BenchTag = BenchCountry:GetCountryTag()
for id in BenchCountry:GetOwnedProvinces() do BenchProvince = id break end
BenchCalls = {
	function(n) local c = BenchCountry for i = 1, n do c:GetDailyBalance(2) end end,
	function(n) local c = BenchCountry for i = 1, n do c:GetNumberOfOwnedProvinces() end end,
	function(n) for i = 1, n do CCurrentGameState.GetAIRand() end end,
	function(n) local t = BenchTag for i = 1, n do CSpyPresence.MissionAllowed(3, t, t) end end,
	function(n) local id = BenchProvince for i = 1, n do CCurrentGameState.GetProvince(id):GetController() end end,
}
)";

const char* const NAMES[] = {"GetDailyBalance", "GetNumberOfOwnedProvinces", "GetAIRand", "MissionAllowed",
                             "GetProvinceController"};

// Calls case k (1-based in Lua) count times; false on a Lua error (left on the stack).
bool RunCase(lua_State* L, int k, int count)
{
	lua_getglobal(L, "BenchCalls");
	lua_rawgeti(L, -1, k);
	lua_remove(L, -2);
	lua_pushinteger(L, count);
	return lua_pcall(L, 1, 0, 0) == 0;
}

void BM_LuaBoundCall(benchmark::State& state)
{
	CSilentLog silent;
	std::unique_ptr<CLoadedGame> started = StartGeneratedGame(state);
	if (!started)
		return;
	RegisterScriptInterface(0);
	lua_State* L = GetLuaState(0)->GetState();
	const int k = static_cast<int>(state.range(0)) + 1;
	if (luaL_dostring(L, SETUP) != 0 || !RunCase(L, k, CALLS))
	{
		state.SkipWithError(lua_tostring(L, -1));
		lua_settop(L, 0);
		GetCurrentGameState()->SetWorld(nullptr);
		DestroyCurrentGameState();
		return;
	}
	state.SetLabel(NAMES[k - 1]);
	double bytes = 0.0;
	for (auto _ : state)
	{
		lua_gc(L, LUA_GCCOLLECT, 0);
		lua_gc(L, LUA_GCSTOP, 0);
		const int before = lua_gc(L, LUA_GCCOUNT, 0) * 1024 + lua_gc(L, LUA_GCCOUNTB, 0);
		const auto start = std::chrono::steady_clock::now();
		RunCase(L, k, CALLS);
		const auto end = std::chrono::steady_clock::now();
		const int after = lua_gc(L, LUA_GCCOUNT, 0) * 1024 + lua_gc(L, LUA_GCCOUNTB, 0);
		lua_gc(L, LUA_GCRESTART, 0);
		bytes += static_cast<double>(after - before) / CALLS;
		state.SetIterationTime(std::chrono::duration<double>(end - start).count() / CALLS);
	}
	state.counters["lua_bytes_per_call"] = benchmark::Counter(bytes, benchmark::Counter::kAvgIterations);
	luaL_dostring(L, "BenchCountry = nil BenchTag = nil BenchProvince = nil BenchCalls = nil");
	lua_gc(L, LUA_GCCOLLECT, 0);
	GetCurrentGameState()->SetWorld(nullptr);
	DestroyCurrentGameState();
}
}  // namespace

BENCHMARK(BM_LuaBoundCall)->DenseRange(0, 4)->UseManualTime()->Unit(benchmark::kNanosecond)->Iterations(200);
