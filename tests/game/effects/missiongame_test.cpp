// Missions in the running sample game of data/: every mission file is loaded with its
// setup line, every country with land has a mission after the first day, the save holds
// the missions and comes back the same, and two runs from one start choose alike.

#include "../../common/logcapture.h"
#include "../../common/memorysource.h"
#include "../../common/tempfolder.h"
#include "../gamestate/samplegame.h"

#include "country/country.h"
#include "defs/directorysettings.h"
#include "effects/activemission.h"
#include "effects/mission.h"
#include "files/writer.h"
#include "defs/modifierdefinition.h"

#include <gtest/gtest.h>

#include <string>

using SampleGame::CSampleGame;

namespace
{
struct SRun
{
	std::string m_Missions;  // every country's active mission as saved, after the first day
	std::string m_Saved;
	std::string m_SavedAgain;
	std::string m_SetupLog;
	std::string m_WithoutMission;
};

SRun PlayOnce(const std::string& path)
{
	SRun run;
	CTempFolder folder{"zorv-missions-sample"};
	CCapturedLog log;
	// The data folders as the game's start sets them up (the missions are listed from theirs).
	struct SFolders
	{
		SFolders() { CDirectorySettings::Create(); }
		~SFolders() { CDirectorySettings::DestroyInstance(); }
	} folders;
	CSampleGame game(SampleGame::CopyData(folder));
	EXPECT_TRUE(game.IsLoaded());
	for (const std::string& line : log.Lines(LOG_SETUP))
		run.m_SetupLog += line;
	EXPECT_TRUE(game.StartNew());
	game.PlayDays(1);
	const CCountryDataBase& countries = CCountryDataBase::GetInstance();
	for (int index = 1; index < countries.GetCount(); ++index)
	{
		const CCountry* country = countries.GetCountry(index);
		if (country == nullptr || country->GetNumberOfOwnedProvinces() == 0 || country->GetTagString() == "REB")
			continue;
		const CActiveMission& mission = country->GetActiveMission();
		if (!mission.IsActive())
			run.m_WithoutMission += country->GetTagString().GetStdString() + " ";
		run.m_Missions += country->GetTagString().GetStdString() + ":" +
		                  WrittenText([&](CWriter& writer) { mission.Write(writer); });
	}
	run.m_Saved = game.Save(path);
	EXPECT_TRUE(game.Load(path));
	run.m_SavedAgain = game.Save(path + ".again");
	return run;
}
}  // namespace

TEST(MissionSampleGame, EveryCountryWithLandHasAMissionAfterTheFirstDayAndTheSaveKeepsIt)
{
	CTempFolder saves{"zorv-missions-saves"};
	const SRun first = PlayOnce((saves.GetPath() / "first.sav").string());
	EXPECT_NE(first.m_SetupLog.find("Missions loaded missions/missions.txt' #10"), std::string::npos) << first.m_SetupLog;
	EXPECT_EQ(first.m_WithoutMission, "") << "countries with land but no mission";
	EXPECT_NE(first.m_Missions.find("parent_scope"), std::string::npos) << first.m_Missions;
	EXPECT_NE(first.m_Saved.find("active_mission"), std::string::npos);
	EXPECT_TRUE(first.m_SavedAgain == first.m_Saved) << "save, load, save: the same bytes";

	const SRun second = PlayOnce((saves.GetPath() / "second.sav").string());
	EXPECT_EQ(second.m_Missions, first.m_Missions) << "two runs from one start choose the same missions";
	// The game's teardown deletes the modifier definitions; the tests after this one
	// find them made, as at the start of the process.
	if (CModifierDefinition::GetCount() == 0)
		CModifierDefinition::InitDefinitions();
}
