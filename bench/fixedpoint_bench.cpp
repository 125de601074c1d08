// Fixed-point functions at their worst arguments, and restoring the game random.

#include "core/fixedpoint.h"
#include "core/random.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <limits>

namespace
{
constexpr int64_t MAX_RAW = std::numeric_limits<int32_t>::max();
constexpr int64_t MIN_RAW = std::numeric_limits<int32_t>::min();

// Runs one CFixedPoint function on the raw value given as the benchmark's argument.
template <CFixedPoint (CFixedPoint::*Function)() const>
void RunFunction(benchmark::State& state)
{
	const int32_t raw = static_cast<int32_t>(state.range(0));
	for (auto _ : state)
	{
		int32_t input = raw;
		benchmark::DoNotOptimize(input);
		int32_t result = (CFixedPoint::FromRaw(input).*Function)().GetRaw();
		benchmark::DoNotOptimize(result);
	}
}

void BM_FixedPointSqrt(benchmark::State& state) { RunFunction<&CFixedPoint::Sqrt>(state); }
// 2.000, a typical value, and the largest value (the longest Newton walk).
BENCHMARK(BM_FixedPointSqrt)->Arg(2000)->Arg(250000)->Arg(MAX_RAW);

void BM_FixedPointLn(benchmark::State& state) { RunFunction<&CFixedPoint::Ln>(state); }
// Near 0 and near 2 the series is longest; the largest value divides by e most often.
BENCHMARK(BM_FixedPointLn)->Arg(1)->Arg(1999)->Arg(10000)->Arg(MAX_RAW);

void BM_FixedPointExp(benchmark::State& state) { RunFunction<&CFixedPoint::Exp>(state); }
// A typical argument, the largest whose result fits (14.5), and an overflowing argument
// whose series runs to the term cap (the slowest found by a scan of the whole range).
BENCHMARK(BM_FixedPointExp)->Arg(1000)->Arg(14500)->Arg(-2013485926)->Unit(benchmark::kMicrosecond);

void BM_FixedPointSin(benchmark::State& state) { RunFunction<&CFixedPoint::Sin>(state); }
BENCHMARK(BM_FixedPointSin)->Arg(1000)->Arg(MIN_RAW);

void BM_FixedPointMultiplyDivide(benchmark::State& state)
{
	for (auto _ : state)
	{
		int32_t a = 123456, b = 789;
		benchmark::DoNotOptimize(a);
		benchmark::DoNotOptimize(b);
		const CFixedPoint x = CFixedPoint::FromRaw(a), y = CFixedPoint::FromRaw(b);
		int32_t result = (x * y / (y + 1)).GetRaw();
		benchmark::DoNotOptimize(result);
	}
}
BENCHMARK(BM_FixedPointMultiplyDivide);

void BM_RestoreGameRandom(benchmark::State& state)
{
	SetGameRandomSeed(1936);
	SetGameRandomCount(static_cast<int>(state.range(0)));
	for (auto _ : state)
		RestoreGameRandom();
	benchmark::DoNotOptimize(GetRandomInteger(0, 0));
}
BENCHMARK(BM_RestoreGameRandom)->Arg(1000000)->Arg(10000000)->Unit(benchmark::kMillisecond);

void BM_GameRandomDraw(benchmark::State& state)
{
	SetGameRandomSeed(1936);
	RestoreGameRandom();
	for (auto _ : state)
		benchmark::DoNotOptimize(GetRandomInteger(0, 0));
}
BENCHMARK(BM_GameRandomDraw);
}  // namespace
