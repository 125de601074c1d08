// Missions on the standard large world (10,000 provinces, 150 countries, generated once
// per run) with 60 missions, six of each type, whose conditions look at provinces and
// countries as the sample missions do:
//   - the first day's choice: every country with land is given a mission (each choice
//     walks every mission's targets, the whole map for empty land and sea zones; budget
//     1 s for the 150 countries);
//   - the daily step afterwards: every country checks its mission's success and abort
//     conditions (budget 2 ms; it must not allocate).

#include "stepmeasure.h"
#include "country/country.h"
#include "effects/activemission.h"
#include "effects/mission.h"
#include "files/lexer.h"
#include "files/reader.h"
#include "gamestate/currentgamestate.h"
#include "generatedgame.h"
#include "silentlog.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <string>
#include <vector>

namespace
{
// Six missions of each type; success never comes, so that a mission once chosen stays.
std::string MissionText()
{
	const char* const types[] = {"country",         "our_provinces",      "neighbor_provinces", "empty_provinces",
	                             "enemy_provinces", "sea_zones",          "neighbor_countries", "rival_countries",
	                             "threat_countries", "war_countries"};
	const char* const allows[] = {
		"NOT = { war_exhaustion = 10 }",
		"is_capital = yes",
		"any_neighbor_province = { owned_by = this }",
		"any_neighbor_province = { owned_by = this }",
		"is_capital = yes",
		"any_neighbor_province = { owned_by = this }",
		"NOT = { war_with = this }",
		"always = yes",
		"always = yes",
		"war_with = this",
	};
	std::string text;
	for (int type = 0; type < 10; ++type)
		for (int copy = 0; copy < 6; ++copy)
			text += std::string("mission_") + std::to_string(type) + "_" + std::to_string(copy) + " = {\n\ttype = " +
			        types[type] + "\n\tchance = { factor = " + std::to_string(copy + 1) +
			        " modifier = { factor = 2 national_unity = 70 } }\n\tallow = { " + allows[type] +
			        " }\n\tsuccess = { national_unity = 200 has_country_flag = mission_" + std::to_string(copy) +
			        " }\n\tabort = { war_exhaustion = 200 }\n\teffect = { set_country_flag = done }\n}\n";
	return text;
}

bool LoadMissions()
{
	const std::string path = (GetGeneratedGame().root / "bench_missions.txt").string();
	std::ofstream(path) << MissionText();
	GetMissionDataBase().Reset();
	CReader reader(std::make_unique<CTextLexer>(CString(path.c_str())), CString(path.c_str()));
	return GetMissionDataBase().LoadFile(reader) == 60;
}

// The countries that run the mission step: those with land, the rebels excepted.
std::vector<CCountry*> Pursuers()
{
	std::vector<CCountry*> countries;
	const CCountryDataBase& database = CCountryDataBase::GetInstance();
	for (int index = 1; index < database.GetCount(); ++index)
		if (CCountry* country = database.GetCountry(index))
			if (country->GetNumberOfOwnedProvinces() > 0 && country->GetTagString() != "REB")
				countries.push_back(country);
	return countries;
}

void RunMissions(benchmark::State& state, bool choose)
{
	CSilentLog silent;
	{
		std::unique_ptr<CLoadedGame> started = StartGeneratedGame(state);
		if (!started)
			return;
		if (!LoadMissions())
		{
			state.SkipWithError("the missions did not load");
			return;
		}
		const std::vector<CCountry*> countries = Pursuers();
		int active = 0;
		auto firstDay = [&]() {
			for (CCountry* country : countries)
				country->GetActiveMission().Reset();
			for (CCountry* country : countries)
				country->UpdateMission();
		};
		auto daily = [&]() {
			for (CCountry* country : countries)
				country->UpdateMission();
		};
		if (choose)
			MeasureSteps(state, 1, "allocs/day", firstDay);
		else
		{
			firstDay();
			MeasureSteps(state, 2, "allocs/day", daily);
		}
		for (CCountry* country : countries)
			active += country->GetActiveMission().IsActive() ? 1 : 0;
		state.counters["countries"] = static_cast<double>(countries.size());
		state.counters["with mission"] = static_cast<double>(active);
		GetMissionDataBase().Clear();
		GetCurrentGameState()->SetWorld(nullptr);
	}
	DestroyCurrentGameState();
}

void BM_MissionFirstChoice(benchmark::State& state)
{
	RunMissions(state, true);
}

void BM_MissionDailyStep(benchmark::State& state)
{
	RunMissions(state, false);
}
}  // namespace

BENCHMARK(BM_MissionFirstChoice)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MissionDailyStep)->Unit(benchmark::kMillisecond);
