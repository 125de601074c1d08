// The tooltip of an event option on the standard large world (scripts/make-map.py:
// 10,000 provinces, 150 countries), started as the headless run starts it: the
// description of one option of 50 effects (country figures, politics, provinces,
// diplomacy, flags, and a "random_list" of three entries among them) in the scope of a
// country with land at its capital, toward a second country, as the event window asks for it each
// time it opens.
// Target: one description at most 200 us.

#include "country/country.h"
#include "effects/scripteffect.h"
#include "files/blob.h"
#include "files/lexer.h"
#include "files/memoryfile.h"
#include "files/reader.h"
#include "gamestate/currentgamestate.h"
#include "generatedgame.h"
#include "map/province.h"
#include "silentlog.h"
#include "text/textdatabase.h"
#include "triggers/eventscope.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace
{
std::unique_ptr<CScriptEffect> ReadOption(const std::string& text)
{
	CBlob blob(text.data(), text.size());
	auto list = std::make_unique<CScriptEffect>();
	CReader reader(std::make_unique<CTextLexer>(std::make_unique<CMemoryFile>(&blob, false, CFile::MODE_TEXT)),
	               "option.txt");
	list->ReadBlock(reader);
	return list;
}

// The localisation files of the folder joined in name order, as the game joins them (the
// benchmarks run without the system layer that lists folders).
CString GameTexts(const std::filesystem::path& folder)
{
	std::vector<std::filesystem::path> files;
	for (const auto& entry : std::filesystem::directory_iterator(folder))
		if (entry.path().extension() == ".csv")
			files.push_back(entry.path());
	std::sort(files.begin(), files.end());
	std::string joined;
	for (const auto& file : files)
	{
		std::ifstream in(file, std::ios::binary);
		joined.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
		if (!joined.empty() && joined.back() != '\n')
			joined += '\n';
	}
	return CString(std::move(joined));
}

// Two countries with land, the first's provinces and the second's.
struct SParties
{
	const CCountry* m_pActor = nullptr;
	const CCountry* m_pTarget = nullptr;
	std::vector<int> m_Own;
	std::vector<int> m_Theirs;
};

SParties FindParties()
{
	SParties parties;
	for (const CCountry* country : GetCurrentGameState()->GetCountries())
	{
		if (country == nullptr || country->GetTag().IsNull() || country->GetNumberOfOwnedProvinces() < 3)
			continue;
		if (parties.m_pActor == nullptr)
			parties.m_pActor = country;
		else if (parties.m_pTarget == nullptr)
			parties.m_pTarget = country;
	}
	if (parties.m_pTarget == nullptr)
		return parties;
	for (int id : parties.m_pActor->GetOwnedProvinces())
		parties.m_Own.push_back(id);
	for (int id : parties.m_pTarget->GetOwnedProvinces())
		parties.m_Theirs.push_back(id);
	return parties;
}

// 50 statements: 47 at the top, one of them a random list whose three entries hold one each.
std::string OptionText(const SParties& parties)
{
	const std::string them = parties.m_pTarget->GetTag().GetTag();
	const auto own = [&](size_t at) { return std::to_string(parties.m_Own[at % parties.m_Own.size()]); };
	const auto theirs = [&](size_t at) { return std::to_string(parties.m_Theirs[at % parties.m_Theirs.size()]); };
	std::string text;
	// The country's figures and pools (12).
	text += "national_unity = 5 manpower = -1.25 neutrality = -3 dissent = 2 war_exhaustion = 1 money = 100\n"
	        "supplies = 50 crude_oil = -20 metal = 30 energy = 40 rare_materials = 10 capital = " + own(1) + "\n";
	// Politics (5).
	text += "organisation = 5.5 popularity = -2 government = fascist_republic\n"
	        "fascistic = { organisation = 5 popularity = 1 } social_conservative = { organisation = -5 popularity = -1 }\n";
	// Provinces: three cores of a run that shares one line, a core lost, and the
	// province's figures and buildings (11).
	text += "add_core = " + theirs(0) + " add_core = " + theirs(1) + " add_core = " + theirs(2) + " remove_core = " + own(2) +
	        "\nrevolt_risk = 2 change_manpower = 1.5 industry = 1 infrastructure = -1 air_base = 2\n"
	        "change_province_name = Freistadt change_controller = " + them + "\n";
	// Diplomacy with the neighbour (12).
	text += "relation = { who = " + them + " value = 50 } threat = { who = " + them + " value = 10 }\n"
	        "military_access = " + them + " non_aggression_pact = " + them + " casus_belli = " + them +
	        " add_casus_belli = " + them + "\nguarantee = " + them + " end_guarantee = " + them +
	        " create_alliance = " + them + " leave_alliance = " + them + " war = " + them + " end_war = " + them + "\n";
	// Flags and variables (6).
	text += "set_country_flag = bench_a clr_country_flag = bench_b set_global_flag = bench_c set_province_flag = bench_d\n"
	        "change_variable = { which = bench_score value = 1.5 } set_variable = { which = bench_level value = 3 }\n";
	// The random list (one statement) and its three entries (3).
	text += "random_list = {\n\t30 = { money = 10 }\n\t50 = { add_core = " + theirs(3) + " }\n\t20 = { national_unity = -2 }\n}\n";
	return text;
}

void BM_EventOptionDescription(benchmark::State& state)
{
	CSilentLog silent;
	std::unique_ptr<CLoadedGame> game = StartGeneratedGame(state);
	if (!game)
		return;
	const SParties parties = FindParties();
	if (parties.m_pTarget == nullptr || parties.m_Own.empty() || parties.m_Theirs.empty())
	{
		state.SkipWithError("the generated world has no two countries with land");
		return;
	}
	CreateTextDatabase(GameTexts(GetGeneratedGame().folder / "localisation"), 1);
	const auto option = ReadOption(OptionText(parties));
	CEventScope scope(7);
	scope._Country = parties.m_pActor->GetTag();
	scope._nProvince = parties.m_pActor->GetCapital();
	scope._nFromProvince = parties.m_Theirs.front();
	const CString once = option->GetDescription(scope);
	if (once.GetLength() < 1000)
		state.SkipWithError("the option describes less than its fifty effects");
	for (auto _ : state)
		benchmark::DoNotOptimize(option->GetDescription(scope));
	state.counters["top_statements"] = static_cast<double>(option->GetSize());
	state.counters["bytes"] = static_cast<double>(once.GetLength());
	SetTextDatabase(new CTextDatabase());
}
BENCHMARK(BM_EventOptionDescription)->Unit(benchmark::kMicrosecond);
}  // namespace
