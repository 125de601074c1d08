// The conditions of data/ in the started sample game: every block goes through the
// factory without a report, the on-actions load after the map, the query's listing
// matches its golden file, and asking every condition changes nothing of the game.

#include "../gamestate/samplegame.h"
#include "../modifier_test_helpers.h"

#include "defs/modifierdatabase.h"
#include "defs/modifierkinds.h"
#include "defs/musicmanager.h"
#include "effects/eventscope.h"
#include "triggers/conditiondump.h"
#include "triggers/onaction.h"
#include "triggers/scopetriggers.h"

#include "../../common/logcapture.h"
#include "../../common/tempfolder.h"

#include <fstream>
#include <sstream>
#include <string>

using namespace SampleGame;

namespace
{
std::string ReadText(const std::filesystem::path& path)
{
	std::ifstream file(path, std::ios::binary);
	std::stringstream text;
	text << file.rdbuf();
	return text.str();
}

const std::filesystem::path GOLDEN = std::filesystem::path(ZORV_FIXTURES).parent_path() / "game/triggers/golden/conditions.txt";
}  // namespace

TEST(SampleGameConditions, LoadListsTheOnActionsAfterTheMapWithoutReports)
{
	CTempFolder folder("zorv-conditions-load");
	const std::filesystem::path data = CopyData(folder);
	CCapturedLog log;
	CSampleGame game(data);
	ASSERT_TRUE(game.IsLoaded());
	const std::vector<std::string> setup = log.Lines(LOG_SETUP);
	const auto find = [&](const std::string& line) { return std::find(setup.begin(), setup.end(), line) - setup.begin(); };
	const auto first = find("ActionList #0 tag = on_battle_won entries = 2\n");
	const auto last = find("ActionList #9 tag = on_surrender entries = 2\n");
	const auto done = find("On Actions Initialized\n");
	const auto triggered = find("Triggered Modifiers Initialized\n");
	ASSERT_LT(done, static_cast<long>(setup.size()));
	EXPECT_LT(first, last);
	EXPECT_EQ(last + 1, done);
	EXPECT_LT(triggered, first);
	EXPECT_EQ(log.Count(LOG_ERROR, "Unknown trigger-type"), 0);
	EXPECT_EQ(log.Count(LOG_ERROR, "unknown command '"), 0);
	EXPECT_EQ(log.Count(LOG_ERROR, "names no province"), 0);
	EXPECT_EQ(GetOnActionTable().GetActionLists().size(), 10u);
}

TEST(SampleGameConditions, TheListingMatchesItsGoldenFileAndChangesNothing)
{
	CTempFolder folder("zorv-conditions-dump");
	const std::filesystem::path data = CopyData(folder);
	CSampleGame game(data);
	ASSERT_TRUE(game.IsLoaded());
	ASSERT_TRUE(game.StartNew());
	ModifierTest::CTextDatabaseScope texts(ReadText(data / "localisation/triggers.csv"));
	const std::string before = game.Save((folder.GetPath() / "before.txt").string());
	const int64_t draws = GetGameRandomCount();

	EXPECT_EQ(FormatConditionDump().GetStdString(), ReadText(GOLDEN));

	// Every condition of data/ for every country: the triggered modifiers, the songs.
	CMusicManager music;
	{
		const std::string path = (data / "music/songs.txt").string();
		CReader reader(new CTextLexer(path.c_str()), path.c_str(), true);
		music.Load(reader);
	}
	ASSERT_GT(music.GetSongCount(), 0);
	const CCountryDataBase& countries = CCountryDataBase::GetInstance();
	int holding = 0;
	for (int index = 1; index < countries.GetCount(); ++index)
	{
		CEventScope scope(index);
		scope._Country = countries.GetTag(index);
		for (const CTriggeredModifier* modifier : CTriggeredModifierDataBase::GetInstance().GetModifiers())
		{
			holding += modifier->IsActive(scope._Country) ? 1 : 0;
			holding += modifier->GetPotential().Evaluate(scope) ? 1 : 0;
		}
		for (int song = 0; song < music.GetSongCount(); ++song)
		{
			EXPECT_GT(music.GetSong(song).GetChance().GetHappenChance(scope, 1), 0.0f);
			holding += music.GetSong(song).GetChance().GetMeanTime(scope).GetRaw() > 1000 ? 1 : 0;
		}
	}
	EXPECT_GT(holding, 0);
	EXPECT_EQ(GetGameRandomCount(), draws);
	EXPECT_EQ(game.Save((folder.GetPath() / "after.txt").string()), before);
}

// A region's name is a condition over its provinces; its tooltip works on a copy, so the
// caller's province stays.
TEST(SampleGameConditions, RegionsHoldForOneOfTheirProvinces)
{
	CTempFolder folder("zorv-conditions-region");
	const std::filesystem::path data = CopyData(folder);
	CSampleGame game(data);
	ASSERT_TRUE(game.IsLoaded());
	ASSERT_TRUE(game.StartNew());
	CCapturedLog log;
	struct SCase
	{
		const char* block;
		bool holds;
	};
	const SCase cases[] = {
		{"western_europe = { owner = { tag = FRA } }", true},
		{"western_europe = { owner = { tag = GER } }", false},
		{"western_europe = { province_id = 6 }", true},
		{"italy = { province_id = 6 }", false},
	};
	for (const SCase& test : cases)
	{
		CAndTrigger root;
		CMemorySource source(test.block);
		root.ReadBlock(source.Reader());
		ASSERT_EQ(root.GetSize(), 1) << test.block;
		EXPECT_NE(dynamic_cast<const CRegionScopeTrigger*>(root.GetHeadData()), nullptr) << test.block;
		CEventScope scope(0);
		scope._nProvince = 3;
		EXPECT_EQ(root.Evaluate(scope), test.holds) << test.block;
		EXPECT_FALSE(root.GetChildrenToolTip(scope, false, 0).IsEmpty());
		EXPECT_EQ(scope._nProvince, 3) << test.block;
	}
	EXPECT_EQ(log.Count(LOG_ERROR, "Unknown trigger-type"), 0);
}
