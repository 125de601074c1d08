// The second phase of the technology database's start-up: 500 generated technologies in
// five files, on the sample data's categories, folders, sub-unit types, buildings and
// combat events, each using the keys the technology files use (folder, category,
// years, research bonuses, an allow condition, a sub-unit change, cost modifiers,
// statistics, a combat event and an order kind). Target: at most 50 ms.

#include "country/countrysetup.h"
#include "files/lexer.h"
#include "files/reader.h"
#include "map/building.h"
#include "silentlog.h"
#include "technology/combatevents.h"
#include "technology/subunitdefinitions.h"
#include "technology/technologydatabase.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace
{
namespace fs = std::filesystem;

// The generator, the final count check and the reported counter all derive from these two
// constants, so changing one keeps them in step.
constexpr int FILES = 5;
constexpr int TECHNOLOGIES_PER_FILE = 100;

const fs::path& SampleCommon()
{
	static const fs::path common = fs::path(ZORV_SOURCE_DIR) / "data" / "common";
	return common;
}

// Fills any database whose Load takes a CReader from one file of the sample folder; the reader
// takes ownership of the lexer.
template <class TDataBase>
void LoadSample(TDataBase& database, const char* file)
{
	const CString path((SampleCommon() / file).string());
	CReader reader(std::make_unique<CTextLexer>(path), path);
	database.Load(reader);
}

// The generated folder, written once.
fs::path GeneratedFolder()
{
	// The static's initialiser runs on the first call only. The benchmark library may enter the
	// benchmark function several times while it settles the iteration count, and later entries
	// reuse the same files.
	static const fs::path folder = [] {
		const fs::path root = fs::temp_directory_path() / "zorv-bench-technologies";
		// Files left by an earlier run would be read as well and could upset the count check.
		fs::remove_all(root);
		fs::create_directories(root);
		// The five arrays are indexed by the same k, so they must keep equal lengths: id 1 gives
		// armour_folder, armour_focus, armor_brigade and move_order.
		const char* folders[] = {"infantry_folder", "armour_folder", "naval_folder", "aircraft_folder", "industry_folder"};
		const char* categories[] = {"infantry_focus", "armour_focus", "naval_engineering", "aeronautics", "industry_theory"};
		const char* types[] = {"infantry_brigade", "armor_brigade", "destroyer", "interceptor", "militia_brigade"};
		const char* orders[] = {"support_attack", "move_order", "patrol", "strategic_bomb", "air_superiority"};
		int id = 1;
		for (int file = 0; file < FILES; ++file)
		{
			std::ofstream out(root / ("generated_" + std::to_string(file) + ".txt"));
			// The id runs on across the files, so names and ids stay unique: file 0 holds 1 to
			// 100, file 4 holds 401 to 500.
			for (int n = 0; n < TECHNOLOGIES_PER_FILE; ++n, ++id)
			{
				// The second research bonus uses (k + 1) % 5, which wraps from 4 to 0, so the two
				// categories of one technology always differ.
				const int k = id % 5;
				out << "generated_technology_" << id << " = {\n"
				    << "\tid = " << id << "\n\tfolder = " << folders[k] << "\n\ton_completion = " << categories[k]
				    << "\n\tdifficulty = " << (id % 9) << "\n\tstart_year = 1936\n\tfirst_offset = 1938\n\tadditional_offset = 2\n"
				    << "\tresearch_bonus_from = { " << categories[k] << " = 0.5 " << categories[(k + 1) % 5] << " = 0.25 }\n"
				    << "\tallow = { always = yes }\n"
				    << "\t" << types[k] << " = { soft_attack = 0.1 hard_attack = 0.05 maximum_speed = 0.5 }\n"
				    << "\tbuild_cost_ic_modifier = { -0.05 -0.05 -0.02 }\n"
				    << "\tic_modifier = 0.01\n\tcombined_arms_bonus = 0.02\n\tunit_cooperation = 0.01\n"
				    << "\tambush = 1\n"
				    << "\t" << orders[k] << " = { efficiency = 0.1 reduction_modifier = -0.05 }\n"
				    << "}\n";
			}
		}
		return root;
	}();
	return folder;
}

void BM_TechnologyPhase2(benchmark::State& state)
{
	CSilentLog silent;
	const CString common(SampleCommon().string());
	// The generated technologies name categories, folders, buildings, sub-unit types and combat
	// events, so these are loaded first, outside the timed loop.
	LoadTechnologyPhase1(common);
	LoadSample(CBuildingDataBase::GetInstance(), "buildings.txt");
	LoadSample(CCombatEventDataBase::GetInstance(), "combat_events.txt");
	LoadSubUnitTypes(common);
	const CString folder(GeneratedFolder().string());
	for (auto _ : state)
	{
		CTechnologyDataBase::GetInstance().LoadTechnologies(folder, CString(), 0);
		benchmark::DoNotOptimize(CTechnologyDataBase::GetInstance().GetNumberOfTechnologies());
	}
	// The expected count is 501 however many iterations ran, so each load has to replace the
	// technologies of the one before, not add to them.
	if (CTechnologyDataBase::GetInstance().GetNumberOfTechnologies() != FILES * TECHNOLOGIES_PER_FILE + 1)
		state.SkipWithError("not every generated technology was read");
	state.counters["technologies"] = FILES * TECHNOLOGIES_PER_FILE;
	// The database is a singleton that outlives this function, so its technologies are dropped
	// here.
	CTechnologyDataBase::GetInstance().Clear();
}
}  // namespace

BENCHMARK(BM_TechnologyPhase2)->Unit(benchmark::kMillisecond);
