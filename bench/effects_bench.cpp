// Effect lists on the sample countries, without a map:
//   - running a list of ten flag and variable statements (the shape of an event option);
//     it must not allocate once its flags and variables exist: the benchmark fails when
//     it does;
//   - reading effects: a generated file of 10,000 statements (bytes per second).
// Targets: the list of ten at most 2 us, reading at least 20 MB/s.

#include "../tests/common/allocationcounter.h"
#include "country/country.h"
#include "country/countrytag.h"
#include "effects/scripteffect.h"
#include "files/blob.h"
#include "files/lexer.h"
#include "files/memoryfile.h"
#include "files/reader.h"
#include "silentlog.h"
#include "triggers/eventscope.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace
{
void UseCountries()
{
	CCountryDataBase& countries = CCountryDataBase::GetInstance();
	countries.Clear();
	for (const char* tag : {"GER", "ENG", "FRA", "ITA", "SOV", "USA", "REB"})
		countries.AddTag(tag);
	countries.FinishCountryList();
}

std::unique_ptr<CScriptEffect> ReadList(const std::string& text)
{
	CBlob blob(text.data(), text.size());
	auto list = std::make_unique<CScriptEffect>();
	CReader reader(std::make_unique<CTextLexer>(std::make_unique<CMemoryFile>(&blob, false, CFile::MODE_TEXT)),
	               "bench.txt");
	list->ReadBlock(reader);
	return list;
}

const char* const OPTION = "set_country_flag = mobilised clr_country_flag = peace set_global_flag = war_started "
                           "change_variable = { which = war_score value = 1.5 } "
                           "set_variable = { which = readiness value = 3 } "
                           "set_country_flag = alert clr_global_flag = appeasement "
                           "change_variable = { which = tension value = -0.25 } "
                           "set_country_flag = plans clr_country_flag = plans ";

void BM_EffectListOfTen(benchmark::State& state)
{
	CSilentLog silent;
	UseCountries();
	const auto list = ReadList(OPTION);
	CEventScope scope(7);
	scope._Country = CCountryDataBase::GetInstance().FindTag("GER");
	list->Execute(scope, 0);
	const uint64_t before = GetAllocationCount();
	for (auto _ : state)
		benchmark::DoNotOptimize(list->Execute(scope, 0));
	const uint64_t allocations = GetAllocationCount() - before;
	state.counters["allocations"] = static_cast<double>(allocations);
	state.counters["statements"] = list->GetSize();
	if (allocations != 0)
		state.SkipWithError("running the effect list allocated");
}
BENCHMARK(BM_EffectListOfTen);

void BM_EffectReading(benchmark::State& state)
{
	CSilentLog silent;
	UseCountries();
	std::string text;
	for (int repeat = 0; repeat < 1000; ++repeat)
		text += std::string(OPTION) + "\n";
	for (auto _ : state)
		benchmark::DoNotOptimize(ReadList(text));
	state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_EffectReading);
}  // namespace
