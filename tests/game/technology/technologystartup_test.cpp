// The technology and combat-event databases in the game's start-up on the sample data:
// the set-up lines of both loading phases in their order, one line per technology file
// and per combat event, every technology at the index its "id" gives, and the sample's
// technologies with the keys they use.

#include "../../common/logcapture.h"
#include "../gamestate/samplegame.h"
#include "log/logstream.h"
#include "map/building.h"
#include "technology/combatevents.h"
#include "technology/subunitdefinitions.h"
#include "technology/technologydatabase.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
// The position of the first set-up line that starts with the text; -1 when none.
int Position(const std::vector<std::string>& lines, const std::string& start)
{
	for (size_t at = 0; at < lines.size(); ++at)
		if (lines[at].rfind(start, 0) == 0)
			return static_cast<int>(at);
	return -1;
}
}  // namespace

TEST(TechnologyStartup, BothPhasesLogTheirLinesAndEveryIndexIsItsId)
{
	CTempFolder folder("zorv-technology-startup");
	const std::filesystem::path data = SampleGame::CopyData(folder);
	CCapturedLog log;
	SampleGame::CSampleGame game(data);
	ASSERT_TRUE(game.IsLoaded());
	const std::vector<std::string> setup = log.Lines(LOG_SETUP);

	const int phase1 = Position(setup, "TechnologyDatabase Phase #1 Initialized");
	const int firstFile = Position(setup, "TECHNOLOGIES loaded ");
	const int firstEvent = Position(setup, "CombatEvent #");
	const int events = Position(setup, "CombatEvents Modifiers Initialized");
	const int phase2 = Position(setup, "TechnologyDatabase Phase #2 Initialized");
	ASSERT_GE(phase1, 0);
	EXPECT_LT(phase1, firstEvent);
	EXPECT_LT(firstEvent, events);
	EXPECT_LT(events, firstFile);
	EXPECT_LT(firstFile, phase2);

	// One line per file of the technologies folder, in the order of the lower-cased
	// names, each with its count; the counts add up to the technologies read.
	std::vector<std::string> names;
	for (const auto& entry : std::filesystem::directory_iterator(data / "technologies"))
		names.push_back(entry.path().filename().string());
	std::sort(names.begin(), names.end(), [](std::string a, std::string b) {
		std::transform(a.begin(), a.end(), a.begin(), ::tolower);
		std::transform(b.begin(), b.end(), b.begin(), ::tolower);
		return a < b;
	});
	ASSERT_GE(names.size(), 3u);
	EXPECT_TRUE(std::any_of(names.begin(), names.end(), [](const std::string& name) {
		return std::any_of(name.begin(), name.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
	})) << "one file name has capitals";
	int read = 0;
	for (size_t file = 0; file < names.size(); ++file)
	{
		const std::string& line = setup[static_cast<size_t>(firstFile) + file];
		const std::string start = "TECHNOLOGIES loaded technologies/" + names[file] + "' #";
		ASSERT_EQ(line.rfind(start, 0), 0u) << line;
		read += std::stoi(line.substr(start.size()));
	}
	const CTechnologyDataBase& technologies = CTechnologyDataBase::GetInstance();
	EXPECT_EQ(technologies.GetNumberOfTechnologies(), read + 1);
	EXPECT_EQ(log.Count(LOG_ERROR, "Mismatch in technology id's"), 0);
	for (int index = 0; index < technologies.GetNumberOfTechnologies(); ++index)
		EXPECT_EQ(technologies.GetTechnologyByIndex(index).GetIndex(), index);

	// One line per combat event of the database, the null event first.
	const CCombatEventDataBase& combatEvents = CCombatEventDataBase::GetInstance();
	ASSERT_GE(combatEvents.GetCount(), 3);
	for (int index = 0; index < combatEvents.GetCount(); ++index)
	{
		const CCombatEvent& event = combatEvents.GetByIndex(index);
		EXPECT_EQ(setup[static_cast<size_t>(firstEvent + index)], "CombatEvent #" + std::to_string(index) + " tag = " +
		                                                              event.GetKey().GetStdString() + " name = " +
		                                                              event.GetName().GetStdString() + "\n");
	}
	bool favoursAttacker = false;
	for (int index = 1; index < combatEvents.GetCount(); ++index)
		favoursAttacker = favoursAttacker || combatEvents.GetByIndex(index).FavoursAttacker();
	EXPECT_TRUE(favoursAttacker);

	// The sample technologies reach every kind of key: a statistic, a combat event, an
	// order kind, an enabled unit and building, cost modifiers, research bonuses.
	const CTechnology* support = technologies.FindTechnology("infantry_support");
	ASSERT_NE(support, nullptr);
	EXPECT_GT(support->GetCombatEventModifier(combatEvents.FindByName("ambush")), CFixedPoint());
	EXPECT_GT(support->GetOrderKindEfficiency(CTechStatistics::FindOrderKind("support_attack")), CFixedPoint());
	EXPECT_FALSE(support->GetResearchBonus().empty());
	EXPECT_TRUE(technologies.FindTechnology("armour_plating")->GetEnableUnit().IsValid());
	EXPECT_TRUE(technologies.FindTechnology("steel_refining")->GetEnableBuilding().IsValid());
	EXPECT_GT(technologies.FindTechnology("assembly_lines")->GetStatistic(TECH_SUPPLY_THROUGHPUT), CFixedPoint());
	EXPECT_LT(technologies.FindTechnology("steel_refining")->GetBuildCostICModifier(0), CFixedPoint());
	EXPECT_EQ(log.Count(LOG_ERROR, "Unkown"), 0);
	EXPECT_EQ(log.Count(LOG_ERROR, "Unknown"), 0);
}
