// Research in the sample game of data/: Germany's country file names what it researches,
// and every new game starts with that list (the game state's reset empties the lists
// first); a loaded game takes the list its save holds instead; and the provinces'
// leadership feeds the research slider, so levels come in the running game.

#include "../gamestate/samplegame.h"

#include "country/country.h"
#include "technology/technology.h"
#include "technology/technologydatabase.h"

#include <string>
#include <vector>

namespace
{
using SampleGame::CSampleGame;

CCountry& Country(const char* tag)
{
	return *CCountryDataBase::GetInstance().FindTag(tag).GetCountry();
}

std::vector<std::string> ResearchList(const CCountry& country)
{
	std::vector<std::string> keys;
	for (const int technology : country.GetResearch())
		keys.push_back(CTechnologyDataBase::GetInstance().GetTechnologyByIndex(technology).GetKey().GetStdString());
	return keys;
}

int Index(const char* key)
{
	return CTechnologyDataBase::GetInstance().FindTechnology(CString(key))->GetIndex();
}
}  // namespace

TEST(ResearchStart, EveryNewGameStartsWithTheCountryFilesListAndALoadWithTheSavedOne)
{
	CTempFolder folder("zorv-research-start");
	CSampleGame game(SampleGame::CopyData(folder));
	const std::vector<std::string> fromFile = {"infantry_weapons", "tank_engines"};
	ASSERT_TRUE(game.StartNew());
	EXPECT_EQ(ResearchList(Country("GER")), fromFile) << "the unknown technology of the file is passed over";
	EXPECT_TRUE(ResearchList(Country("FRA")).empty());

	// The game changes the list; its save keeps the change, and a load gives it back.
	CCountry& germany = Country("GER");
	germany.RemoveResearch(Index("infantry_weapons"));
	const std::string path = (folder.GetPath() / "changed.sav").string();
	game.Save(path);
	ASSERT_TRUE(game.Load(path));
	EXPECT_EQ(ResearchList(Country("GER")), std::vector<std::string>{"tank_engines"});

	// A new game after it starts from the country file again.
	ASSERT_TRUE(game.StartNew());
	EXPECT_EQ(ResearchList(Country("GER")), fromFile);
}

TEST(ResearchStart, GermanyGainsALevelWithinTheFirstYear)
{
	CTempFolder folder("zorv-research-year");
	CSampleGame game(SampleGame::CopyData(folder));
	ASSERT_TRUE(game.StartNew());
	CCountry& germany = Country("GER");
	const int infantry = Index("infantry_weapons");
	EXPECT_EQ(germany.GetTechnologyLevel(&CTechnologyDataBase::GetInstance().GetTechnologyByIndex(infantry)), 0);
	// Four provinces of one leadership each (without them a country has the least
	// leadership, 1): about a point a day for the research slider's 25%.
	game.PlayDays(1);
	EXPECT_GE(germany.GetTotalLeadership(), CFixedPoint(4));
	game.PlayDays(199);
	EXPECT_EQ(germany.GetTechnologyLevel(&CTechnologyDataBase::GetInstance().GetTechnologyByIndex(infantry)), 1);
	// A multi-level technology goes back to the end of the list for its next level.
	EXPECT_EQ(ResearchList(germany), (std::vector<std::string>{"tank_engines", "infantry_weapons"}));
}
