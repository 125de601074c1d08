// The provinces of the sample game played for weeks: the same seed gives the same
// provinces and the same random draws, and a save played on in the process that wrote it
// and in a fresh process gives the same provinces again (a join in miniature).

#include "samplegame.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

using namespace SampleGame;

namespace
{
std::string PlayFromStart(const std::filesystem::path& data, int days)
{
	CSampleGame game(data);
	EXPECT_TRUE(game.IsLoaded());
	EXPECT_TRUE(game.StartNew());
	game.PlayDays(days);
	return ProvinceDigest();
}

std::string ReadText(const std::string& path)
{
	std::ifstream file(path, std::ios::binary);
	std::stringstream text;
	text << file.rdbuf();
	return text.str();
}
}  // namespace

// The golden digest of the sample provinces after sixty days from seed 7. A change of a
// province, weather or supply rule changes it; the commit that changes it says why. The
// theatre headquarters that every country finds or makes at the start stand in the
// provinces since the theatres are the strategy's; the countries' daily recalculation
// reads the provinces (neighbours, ports, bases, weights) since it sees the game's map.
// The countries' neutrality of 1936 (their histories) moves what they spend, and with it
// the provinces.
TEST(ProvinceSim, SixtyDaysGiveTheGoldenProvinceDigestTwice)
{
	CTempFolder folder("zorv-province-sim");
	const std::filesystem::path data = CopyData(folder);
	const std::string first = PlayFromStart(data, 60);
	const std::string second = PlayFromStart(data, 60);
	EXPECT_EQ(first, second);
	EXPECT_EQ(first, "85b02345568cfa985f47b726ef2c2753 draws=6726");
}

// The second half of the join: a process of its own loads the save and plays on. Only
// ProvinceSim.JoinInMiniature runs it, through the environment it sets.
TEST(ProvinceSim, JoinChild)
{
	const char* save = std::getenv("ZORV_JOIN_SAVE");
	const char* data = std::getenv("ZORV_JOIN_DATA");
	const char* out = std::getenv("ZORV_JOIN_OUT");
	if (!save || !data || !out)
		GTEST_SKIP() << "started by ProvinceSim.JoinInMiniature in a fresh process";
	CSampleGame game(data);
	ASSERT_TRUE(game.Load(save));
	game.PlayDays(30);
	std::ofstream(out) << ProvinceDigest();
}

// Thirty days, a save; the same process loads it and plays thirty more days, and so does a
// fresh process: both end with the same provinces and the same draws.
TEST(ProvinceSim, JoinInMiniature)
{
	CTempFolder folder("zorv-province-join");
	const std::filesystem::path data = CopyData(folder);
	const std::string save = folder / "join.sav";
	std::string sameProcess;
	{
		CSampleGame game(data);
		ASSERT_TRUE(game.StartNew());
		game.PlayDays(30);
		game.Save(save);
		ASSERT_FALSE(GetCurrentGameState()->GetWeatherManager().GetZoneCountdowns().empty());
		ASSERT_TRUE(game.Load(save));
		game.PlayDays(30);
		sameProcess = ProvinceDigest();
	}

	const std::string out = folder / "fresh.txt";
	const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
	setenv("ZORV_JOIN_SAVE", save.c_str(), 1);
	setenv("ZORV_JOIN_DATA", data.string().c_str(), 1);
	setenv("ZORV_JOIN_OUT", out.c_str(), 1);
	const std::string command = "'" + self + "' --gtest_filter=ProvinceSim.JoinChild --gtest_brief=1 >/dev/null 2>&1";
	const int status = std::system(command.c_str());
	unsetenv("ZORV_JOIN_SAVE");
	unsetenv("ZORV_JOIN_DATA");
	unsetenv("ZORV_JOIN_OUT");
	ASSERT_EQ(status, 0);
	EXPECT_EQ(ReadText(out), sameProcess);
}
