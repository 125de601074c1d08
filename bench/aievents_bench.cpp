// The AI's event registry and the script interface's calls.
// - One raise of the controller-changed event to 1,000 subscribers (three ministers per
//   country and the military AI units are about that many when a province is taken):
//   time per raise and heap allocations per raise. Target: no allocation.
// - Half the subscribers unsubscribe (each finds its node), the raise unlinks the 500
//   emptied nodes, and the 500 subscribe again: the whole cycle.
// - One bound method call from a script (CFixedPoint:Get on a kept object) and one
//   arithmetic step whose result is a new object (CFixedPoint + CFixedPoint), per call,
//   with the allocations per call (a value result is a Lua-owned copy, so it allocates).

#include "../tests/common/allocationcounter.h"

#include "country/countrytag.h"
#include "lua/luainterface.h"
#include "map/province.h"
#include "messages/aisubscriber.h"
#include "scripting/luabinding.h"

#include <benchmark/benchmark.h>

#include <lua.hpp>

#include <memory>
#include <vector>

namespace
{
class CCountingSubscriber : public CAISubscriber
{
public:
	void OnProvinceControllerChanged(const CCountryTag&, CProvince&) override { ++m_Calls; }
	int m_Calls = 0;
};

constexpr int SUBSCRIBERS = 1000;

CProvince& TakenProvince()
{
	static CProvince province(1, CString("Taken"));
	return province;
}

void BM_AIEventRaiseTo1000Subscribers(benchmark::State& state)
{
	std::vector<std::unique_ptr<CCountingSubscriber>> subscribers;
	for (int index = 0; index < SUBSCRIBERS; ++index)
	{
		subscribers.push_back(std::make_unique<CCountingSubscriber>());
		subscribers.back()->Subscribe(AI_EVENT_PROVINCE_CONTROLLER_CHANGED);
	}
	const CCountryTag previous;
	RaiseAIEvent(AI_EVENT_PROVINCE_CONTROLLER_CHANGED, previous, TakenProvince());
	const uint64_t before = GetThreadAllocationCount();
	for (auto _ : state)
		RaiseAIEvent(AI_EVENT_PROVINCE_CONTROLLER_CHANGED, previous, TakenProvince());
	state.counters["allocations_per_raise"] =
	    static_cast<double>(GetThreadAllocationCount() - before) / static_cast<double>(state.iterations());
	benchmark::DoNotOptimize(subscribers.front()->m_Calls);
}
BENCHMARK(BM_AIEventRaiseTo1000Subscribers)->Unit(benchmark::kMicrosecond);

void BM_AIEventUnsubscribe500ThenRaise(benchmark::State& state)
{
	std::vector<std::unique_ptr<CCountingSubscriber>> subscribers;
	for (int index = 0; index < SUBSCRIBERS; ++index)
	{
		subscribers.push_back(std::make_unique<CCountingSubscriber>());
		subscribers.back()->Subscribe(AI_EVENT_PROVINCE_CONTROLLER_CHANGED);
	}
	const CCountryTag previous;
	for (auto _ : state)
	{
		for (int index = 0; index < SUBSCRIBERS; index += 2)
			subscribers[index]->Unsubscribe(AI_EVENT_PROVINCE_CONTROLLER_CHANGED);
		RaiseAIEvent(AI_EVENT_PROVINCE_CONTROLLER_CHANGED, previous, TakenProvince());
		for (int index = 0; index < SUBSCRIBERS; index += 2)
			subscribers[index]->Subscribe(AI_EVENT_PROVINCE_CONTROLLER_CHANGED);
	}
	benchmark::DoNotOptimize(subscribers.back()->m_Calls);
}
BENCHMARK(BM_AIEventUnsubscribe500ThenRaise)->Unit(benchmark::kMicrosecond);

// Runs the script's function `step` 1,000 times per iteration; reports per call.
void RunScriptCalls(benchmark::State& state, const char* setup)
{
	CLuaState lua;
	lua.Open();
	RegisterScriptInterface(lua.GetState());
	lua.SetInstructionBudget(1LL << 60);
	if (luaL_dostring(lua.GetState(), setup) != 0)
	{
		state.SkipWithError(lua_tostring(lua.GetState(), -1));
		return;
	}
	lua_State* L = lua.GetState();
	const uint64_t before = GetThreadAllocationCount();
	for (auto _ : state)
	{
		lua_getglobal(L, "run");
		lua_call(L, 0, 0);
	}
	const double calls = static_cast<double>(state.iterations()) * 1000.0;
	state.counters["allocations_per_call"] = static_cast<double>(GetThreadAllocationCount() - before) / calls;
	state.counters["us_per_call"] = benchmark::Counter(
	    calls * 1e-6, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_LuaBoundMethodCall(benchmark::State& state)
{
	RunScriptCalls(state, "kept = CFixedPoint(1.5) sum = 0 "
	                      "function run() for i = 1, 1000 do sum = sum + kept:Get() end end");
}
BENCHMARK(BM_LuaBoundMethodCall)->Unit(benchmark::kMicrosecond);

void BM_LuaFixedPointAddition(benchmark::State& state)
{
	RunScriptCalls(state, "a = CFixedPoint(1.5) b = CFixedPoint(0.25) "
	                      "function run() for i = 1, 1000 do local c = a + b end end");
}
BENCHMARK(BM_LuaFixedPointAddition)->Unit(benchmark::kMicrosecond);
}  // namespace
