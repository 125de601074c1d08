// Conditions on the standard large world (scripts/make-map.py: 10,000 provinces, 150
// countries), started as the headless run starts it, and measured per evaluation:
//   - one leaf ("tag"), an "and" of five leaves, a context node with its scope copy
//     ("owner" of a province), an "any_owned_province" walk over the country that owns
//     closest to 100 provinces, and a six-node tree with one context node (the shape of
//     an event's trigger; it must not allocate: the benchmark fails when it does);
//   - catalogue leaves: a plain figure ("manpower"), a province leaf, "lost_IC" over the
//     owned provinces, "any_owned_province" with "revolt_risk" in it over the country
//     closest to 100 and to 300 provinces, "total_amount_of_divisions" over a country
//     of 1,000 units, "is_possible_vassal" (which rebuilds the country's list) and every
//     statement of the catalogue fixture one after the other (none allocates after its
//     first evaluation);
//   - GetHappenChance of a mean time with one holding factor;
//   - reading trees: a generated events-style file of 10,000 lines, parsed again and
//     again (bytes per second).
// Targets: the six-node tree at most 1 us, a plain figure at most 50 ns,
// "total_amount_of_divisions" over 1,000 units at most 5 us, "any_owned_province" with a
// catalogue leaf over 300 provinces at most 10 us, GetHappenChance at most 100 ns,
// parsing at least 20 MB/s.

#include "../tests/common/allocationcounter.h"
#include "commands/clockcommands.h"
#include "core/id.h"
#include "core/random.h"
#include "country/country.h"
#include "defs/defines.h"
#include "triggers/eventscope.h"
#include "events/eventmanager.h"
#include "files/blob.h"
#include "files/lexer.h"
#include "files/memoryfile.h"
#include "files/reader.h"
#include "gamestate/currentgamestate.h"
#include "gamestate/gamestart.h"
#include "gamestate/mapworld.h"
#include "lua/luainterface.h"
#include "map/map.h"
#include "map/province.h"
#include "generatedgame.h"
#include "generatedunits.h"
#include "silentlog.h"
#include "triggers/meantimetohappen.h"
#include "triggers/trigger.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace
{
namespace fs = std::filesystem;

constexpr int SEED = 7;
constexpr int MACHINE = 1;


// The country that owns closest to the number of provinces.
CCountry* FindCountryOwning(int provinces)
{
	CCountry* best = nullptr;
	int bestDistance = 1 << 30;
	for (CCountry* country : GetCurrentGameState()->GetCountries())
		if (country && country->Exists() && country->GetTag().GetIndex() != 0)
		{
			const int distance = std::abs(country->GetOwnedProvinces().GetSize() - provinces);
			if (distance < bestDistance)
			{
				best = country;
				bestDistance = distance;
			}
		}
	return best;
}

std::unique_ptr<CAndTrigger> ParseTree(const std::string& text)
{
	auto root = std::make_unique<CAndTrigger>();
	CBlob blob(text.data(), text.size());
	CReader reader(std::make_unique<CTextLexer>(std::make_unique<CMemoryFile>(&blob, false, CFile::MODE_TEXT)),
	               "bench.txt");
	root->ReadBlock(reader);
	return root;
}

// Evaluates the tree in a scope of the hundred-province country (its first province as
// the scope's province), counting allocations; the tree's text names the country as
// TAG and a foreign country as OTHER.
// The country's units for the tree: a number of two-brigade divisions raised before it
// is measured.
struct STreeSetup
{
	int provinces = 100;
	int divisions = 0;
};

void RunTree(benchmark::State& state, const std::string& pattern, bool allocationFree, STreeSetup setup = {})
{
	SGeneratedGame& world = GetGeneratedGame();
	if (world.folder.empty())
	{
		state.SkipWithError(world.error.c_str());
		return;
	}
	CSilentLog silent;
	DestroyCurrentGameState();
	CLoadedGame started(world.folder);
	CCountry* country = started.IsStarted() ? FindCountryOwning(setup.provinces) : nullptr;
	if (!country)
	{
		state.SkipWithError("the generated world did not start");
		return;
	}
	// No country of the generated world owns that many: the closest takes land from the
	// others, in province order, until it does.
	const int32_t slots = GetCurrentGameState()->GetProvinceSlotCount();
	for (int32_t id = 1; id < slots && country->GetOwnedProvinces().GetSize() < setup.provinces; ++id)
	{
		CProvince* province = GetCurrentGameState()->GetProvince(id);
		if (province != nullptr && province->GetOwner().GetIndex() != 0 &&
		    province->GetOwner().GetIndex() != country->GetTag().GetIndex())
			province->SetOwnerAndController(country->GetTag(), GetCurrentGameState()->GetCurrentDate(), true, false, false);
	}
	if (setup.divisions > 0)
	{
		const CSubUnitDefinition* brigade = FindBrigadeType();
		if (brigade == nullptr)
		{
			state.SkipWithError("no brigade type");
			return;
		}
		for (int division = 0; division < setup.divisions; ++division)
			RaiseUnit<CArmy>(*country, *brigade, 2);
	}
	std::string text = pattern;
	const std::string tag = country->GetTag().GetTag();
	for (size_t at = text.find("TAG"); at != std::string::npos; at = text.find("TAG"))
		text.replace(at, 3, tag);
	const std::unique_ptr<CAndTrigger> tree = ParseTree(text);
	CEventScope scope(SEED);
	scope._Country = country->GetTag();
	scope._nProvince = country->GetOwnedProvinces().GetHeadData();
	// The first evaluation may size what a condition reuses (the possible-vassal list).
	bool holds = tree->Evaluate(scope);
	const uint64_t before = GetAllocationCount();
	for (auto _ : state)
	{
		holds = tree->Evaluate(scope);
		benchmark::DoNotOptimize(holds);
	}
	const uint64_t allocations = GetAllocationCount() - before;
	state.counters["allocations"] = static_cast<double>(allocations);
	state.counters["owned"] = country->GetOwnedProvinces().GetSize();
	state.counters["units"] = country->GetUnits().GetSize();
	if (allocationFree && allocations != 0)
		state.SkipWithError("a condition allocated while it was evaluated");
}

void BM_TriggerLeaf(benchmark::State& state)
{
	RunTree(state, "tag = TAG", true);
}
BENCHMARK(BM_TriggerLeaf);

void BM_TriggerAndOfFiveLeaves(benchmark::State& state)
{
	RunTree(state, "and = { tag = TAG always = yes province_id = this not = { always = no } always = yes }", true);
}
BENCHMARK(BM_TriggerAndOfFiveLeaves);

void BM_TriggerContextNode(benchmark::State& state)
{
	RunTree(state, "owner = { tag = TAG }", true);
}
BENCHMARK(BM_TriggerContextNode);

void BM_TriggerAnyOwnedProvince(benchmark::State& state)
{
	RunTree(state, "any_owned_province = { always = no }", true);
}
BENCHMARK(BM_TriggerAnyOwnedProvince);

// The shape of an event trigger: six nodes, one of them a context.
void BM_TriggerSixNodeTree(benchmark::State& state)
{
	RunTree(state, "tag = TAG not = { always = no } or = { always = no controller = { tag = TAG } }", true);
}
BENCHMARK(BM_TriggerSixNodeTree);

// Catalogue leaves: a plain figure comparison (target at most 50 ns), a province leaf,
// a share computed over the owned provinces, and a catalogue leaf in every owned
// province of the walk.
void BM_TriggerFigureLeaf(benchmark::State& state)
{
	RunTree(state, "manpower = 100", true);
}
BENCHMARK(BM_TriggerFigureLeaf);

void BM_TriggerProvinceLeaf(benchmark::State& state)
{
	RunTree(state, "controlled_by = owner", true);
}
BENCHMARK(BM_TriggerProvinceLeaf);

void BM_TriggerLostIC(benchmark::State& state)
{
	RunTree(state, "lost_IC = 0.5", true);
}
BENCHMARK(BM_TriggerLostIC);

void BM_TriggerAnyOwnedProvinceCatalogueLeaf(benchmark::State& state)
{
	RunTree(state, "any_owned_province = { revolt_risk = 1000 }", true);
}
BENCHMARK(BM_TriggerAnyOwnedProvinceCatalogueLeaf);

void BM_TriggerAnyOwnedProvince300(benchmark::State& state)
{
	RunTree(state, "any_owned_province = { revolt_risk = 1000 }", true, STreeSetup{300, 0});
}
BENCHMARK(BM_TriggerAnyOwnedProvince300);

void BM_TriggerDivisions(benchmark::State& state)
{
	RunTree(state, "total_amount_of_divisions = 5000", true, STreeSetup{100, 1000});
}
BENCHMARK(BM_TriggerDivisions);

void BM_TriggerIsPossibleVassal(benchmark::State& state)
{
	RunTree(state, "is_possible_vassal = TAG", true);
}
BENCHMARK(BM_TriggerIsPossibleVassal);

// Every statement of the catalogue fixture, each asked once per pass: each inside an
// "or" with "always = yes", so that the pass goes on whether it holds or not. The time is
// that of the whole pass.
void BM_TriggerCatalogue(benchmark::State& state)
{
	std::ifstream file(fs::path(ZORV_SOURCE_DIR) / "tests" / "fixtures" / "triggers" / "catalogue.txt");
	std::stringstream text;
	text << file.rdbuf();
	std::string statements;
	std::string line;
	int count = 0;
	while (std::getline(text, line))
		if (!line.empty() && line[0] != '#')
		{
			statements += "or = { " + line.substr(0, line.rfind(" # ")) + " always = yes }\n";
			++count;
		}
	RunTree(state, statements, true);
	state.counters["statements"] = count;
}
BENCHMARK(BM_TriggerCatalogue);

void BM_MeanTimeHappenChance(benchmark::State& state)
{
	CMeanTimeToHappen meanTime;
	{
		const std::string text = "days = 30 modifier = { factor = 0.5 always = yes } }";
		CBlob blob(text.data(), text.size());
		CReader reader(std::make_unique<CTextLexer>(std::make_unique<CMemoryFile>(&blob, false, CFile::MODE_TEXT)),
		               "bench.txt");
		meanTime.ReadBlock(reader);
	}
	CEventScope scope(SEED);
	int days = 1;
	for (auto _ : state)
	{
		float chance = meanTime.GetHappenChance(scope, days);
		benchmark::DoNotOptimize(chance);
		benchmark::ClobberMemory();
	}
}
BENCHMARK(BM_MeanTimeHappenChance);

// An events-style file of 10,000 lines: condition blocks of every framework form.
std::string MakeEventsText()
{
	std::string text;
	int lines = 0;
	for (int event = 0; lines < 10000; ++event)
	{
		const std::string n = std::to_string(event % 50 + 1);
		text += "trigger = {\n"
		        "\ttag = GER\n"
		        "\tnot = { tag = FRA }\n"
		        "\tor = {\n\t\talways = yes\n\t\tprovince_id = " + n + "\n\t}\n"
		        "\towner = { tag = this }\n"
		        "\tany_owned_province = { always = yes }\n"
		        "}\n";
		lines += 11;
	}
	return text;
}

void BM_TriggerParse(benchmark::State& state)
{
	CSilentLog silent;
	const std::string text = MakeEventsText();
	CBlob blob(text.data(), text.size());
	for (auto _ : state)
	{
		CAndTrigger root;
		CReader reader(std::make_unique<CTextLexer>(std::make_unique<CMemoryFile>(&blob, false, CFile::MODE_TEXT)),
		               "events.txt");
		root.ReadBlock(reader);
		benchmark::DoNotOptimize(root.GetSize());
	}
	state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
	state.counters["trees"] = benchmark::Counter(static_cast<double>(state.iterations()) * (10000 / 11 + 1),
	                                             benchmark::Counter::kIsRate);
}
BENCHMARK(BM_TriggerParse);
}  // namespace
