#pragma once
// Missions for tests: a database read from text, and an active mission given to a
// country as a save would give it.

#include "country/country.h"
#include "effects/activemission.h"
#include "effects/mission.h"

#include "../../common/memorysource.h"

#include <string>

namespace MissionTest
{
// The null mission, then the missions of the text, as one file of the missions folder.
inline int LoadMissionText(const std::string& text, const char* file = "missions/test.txt")
{
	GetMissionDataBase().Reset();
	CMemorySource source(text, false, file);
	return GetMissionDataBase().LoadFile(source.Reader());
}

// The country pursues the mission for itself, as read from its saved block.
inline void GiveMission(CCountry& country, const char* name, int province = 0)
{
	const std::string target = province != 0 ? " province = " + std::to_string(province) : std::string();
	CMemorySource block(std::string("type = \"") + name + "\" scope = { country = \"" + country.GetTag().GetTag() +
	                    "\"" + target + " seed = 1 } parent_scope = { country = \"" + country.GetTag().GetTag() +
	                    "\" seed = 2 }\n}");
	country.GetActiveMission().ReadBlock(block.Reader());
}
}  // namespace MissionTest
