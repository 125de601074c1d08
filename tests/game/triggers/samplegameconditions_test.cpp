// The conditions of data/ in the started sample game: every block goes through the
// factory without a report, the on-actions load after the map, the query's listing
// matches its golden file, and asking every condition changes nothing of the game.

#include "../gamestate/samplegame.h"
#include "../modifier_test_helpers.h"

#include "defs/modifierdatabase.h"
#include "defs/modifierkinds.h"
#include "gamestate/musicmanager.h"
#include "triggers/eventscope.h"
#include "triggers/conditiondump.h"
#include "triggers/onaction.h"
#include "triggers/scopetriggers.h"
#include "triggers/triggeredmodifier.h"
#include "triggers/triggerfactory.h"
#include "ai/aistrategy.h"

#include "../../common/logcapture.h"
#include "../../common/tempfolder.h"

#include <cxxabi.h>

#include <cstdlib>
#include <fstream>
#include <set>
#include <vector>
#include <sstream>
#include <string>

using namespace SampleGame;

namespace
{
// Binary mode keeps the line ends as stored, which matters for exact comparisons. A file that
// cannot be opened gives an empty string and no error, so a wrong path shows up only in a later
// check.
std::string ReadText(const std::filesystem::path& path)
{
	std::ifstream file(path, std::ios::binary);
	std::stringstream text;
	text << file.rdbuf();
	return text.str();
}

// The golden file lies beside the fixtures folder, the catalogue inside it, hence parent_path only
// here.
const std::filesystem::path GOLDEN = std::filesystem::path(ZORV_FIXTURES).parent_path() / "game/triggers/golden/conditions.txt";
const std::filesystem::path CATALOGUE = std::filesystem::path(ZORV_FIXTURES) / "triggers/catalogue.txt";

// The catalogue fixture: one statement a line, the class the factory makes after "#".
struct SCatalogueLine
{
	std::string statement;
	std::string key;
	std::string className;
};

// Splits "port = yes # CPortTrigger" into the statement "port = yes", the key "port" and the class
// "CPortTrigger". The key ends at the first space, so a statement must not be indented.
std::vector<SCatalogueLine> ReadCatalogue()
{
	std::vector<SCatalogueLine> lines;
	std::istringstream text(ReadText(CATALOGUE));
	std::string line;
	while (std::getline(text, line))
	{
		const size_t mark = line.rfind(" # ");
		// Blank lines, comment lines and lines without a mark are skipped. The parser still reads
		// a statement that lacks its mark, so the two counts in the catalogue test would then
		// differ.
		if (line.empty() || line[0] == '#' || mark == std::string::npos)
			continue;
		lines.push_back({line.substr(0, mark), line.substr(0, line.find(' ')), line.substr(mark + 3)});
	}
	return lines;
}

// Gives the full readable name, so it can be compared for equality. The demangled buffer comes
// from malloc and is copied before it is freed; on failure the raw name is used, and freeing null
// does nothing.
std::string ClassName(const CTrigger& node)
{
	int status = 0;
	char* name = abi::__cxa_demangle(typeid(node).name(), nullptr, nullptr, &status);
	const std::string text = status == 0 && name != nullptr ? name : typeid(node).name();
	std::free(name);
	return text;
}

// Reads the whole file as one block. The children keep the order of the file, which the catalogue
// test uses to pair them with the lines.
std::unique_ptr<CAndTrigger> ReadCatalogueRoot()
{
	auto root = std::make_unique<CAndTrigger>();
	CMemorySource source(ReadText(CATALOGUE), false, "catalogue.txt");
	root->ReadBlock(source.Reader());
	return root;
}
}  // namespace

TEST(SampleGameConditions, LoadListsTheOnActionsAfterTheMapWithoutReports)
{
	CTempFolder folder("zorv-conditions-load");
	const std::filesystem::path data = CopyData(folder);
	// Opened before the game is constructed, so that the lines written during loading are caught.
	CCapturedLog log;
	CSampleGame game(data);
	ASSERT_TRUE(game.IsLoaded());
	const std::vector<std::string> setup = log.Lines(LOG_SETUP);
	// A line that is missing gets the position setup.size(), one past the last.
	const auto find = [&](const std::string& line) { return std::find(setup.begin(), setup.end(), line) - setup.begin(); };
	const auto first = find("ActionList #0 tag = on_battle_won entries = 2\n");
	const auto last = find("ActionList #9 tag = on_surrender entries = 2\n");
	const auto done = find("On Actions Initialized\n");
	const auto triggered = find("Triggered Modifiers Initialized\n");
	// This one bound covers all four lines: the checks below place the other three before "done",
	// so none of them can be missing either.
	ASSERT_LT(done, static_cast<long>(setup.size()));
	EXPECT_LT(first, last);
	// Nothing may be logged between the last list and the closing line.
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
	// Holds the texts of both files until the test ends, so the listing and the tooltips below
	// find them.
	ModifierTest::CTextDatabaseScope texts(ReadText(data / "localisation/triggers.csv") +
	                                       ReadText(data / "localisation/triggers_catalogue.csv"));
	// The save and the count of random draws are taken before any condition is asked, and both are
	// compared again at the very end.
	const std::string before = game.Save((folder.GetPath() / "before.txt").string());
	const int64_t draws = GetGameRandomCount();

	EXPECT_EQ(FormatConditionDump().GetStdString(), ReadText(GOLDEN));

	// Every condition of data/ for every country: the triggered modifiers, the songs.
	CMusicManager music;
	{
		const std::string path = (data / "music/songs.txt").string();
		// The lexer and the reader both take the path as a C string, so the string is kept in a
		// variable that outlives them.
		CReader reader(std::make_unique<CTextLexer>(path.c_str()), path.c_str());
		music.Load(reader);
	}
	ASSERT_GT(music.GetSongCount(), 0);
	const CCountryDataBase& countries = CCountryDataBase::GetInstance();
	int holding = 0;
	// Index 0 is left out here and in the loop over the catalogue.
	for (int index = 1; index < countries.GetCount(); ++index)
	{
		// The index also serves as the seed, so each country gets the same random numbers in every
		// run.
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
	// Keeps the loops from passing emptily: at least one condition must have held for some
	// country.
	EXPECT_GT(holding, 0);

	// Every key of the catalogue for every country: evaluation, lines, counts and goals.
	const auto catalogue = ReadCatalogueRoot();
	for (int index = 1; index < countries.GetCount(); ++index)
	{
		CEventScope scope(index);
		scope._Country = countries.GetTag(index);
		EXPECT_FALSE(catalogue->GetToolTipText(scope).IsEmpty());
		for (const CTrigger* leaf : *catalogue)
		{
			holding += leaf->Evaluate(scope) ? 1 : 0;
			int count = 0;
			int total = 0;
			leaf->CountTrueIn(scope, count, total);
			CEventScope copy(scope);
			// The tooltip gets its own copy, so the goal calls after it start from the scope as it
			// was.
			leaf->GetToolTip(copy, true, 0);
			CAIStrategy strategy;
			// Picks the next country and wraps round: with a count of 5, index 3 gives 4 and index
			// 4 gives 1. With two or more countries to choose from, the strategy is thus never the
			// scope's own.
			strategy.SetTag(countries.GetTag(1 + index % (countries.GetCount() - 1)));
			leaf->AddAIGoals(strategy, scope, false, 100);
			leaf->AddAIGoals(strategy, scope, true, 100);
		}
	}
	// Conditions may draw from their scope's numbers but not from the game's, or a look at a
	// tooltip would change the course of play.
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
	// Each condition is paired with a counterpart that fails, so a region that always held or
	// never held would be noticed.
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
		// Makes sure the name was taken as a region and not as some other kind of scope.
		EXPECT_NE(dynamic_cast<const CRegionScopeTrigger*>(root.GetHeadData()), nullptr) << test.block;
		CEventScope scope(0);
		scope._nProvince = 3;
		EXPECT_EQ(root.Evaluate(scope), test.holds) << test.block;
		// The line must appear for regions that fail as well.
		EXPECT_FALSE(root.GetChildrenToolTip(scope, false, 0).IsEmpty());
		EXPECT_EQ(scope._nProvince, 3) << test.block;
	}
	EXPECT_EQ(log.Count(LOG_ERROR, "Unknown trigger-type"), 0);
}

// The catalogue fixture names every key of the table and every kind of name lookup: read
// as one root against the sample game's definitions, each statement makes its class and
// nothing is reported.
TEST(SampleGameConditions, EveryCatalogueKeyAndLookupMakesItsClass)
{
	CTempFolder folder("zorv-conditions-catalogue");
	const std::filesystem::path data = CopyData(folder);
	CSampleGame game(data);
	ASSERT_TRUE(game.IsLoaded());
	ASSERT_TRUE(game.StartNew());
	const std::vector<SCatalogueLine> lines = ReadCatalogue();
	// Opened after the game has started, so only messages from reading the catalogue count.
	CCapturedLog log;
	const auto root = ReadCatalogueRoot();
	EXPECT_EQ(log.GetAllText(LOG_ERROR), "");
	// The loop below steps through both lists together, so unequal lengths must stop the test
	// before the iterator runs past the end.
	ASSERT_EQ(root->GetSize(), static_cast<int>(lines.size()));
	std::set<std::string> keys;
	auto line = lines.begin();
	for (const CTrigger* child : *root)
	{
		EXPECT_EQ(ClassName(*child), line->className) << line->statement;
		// Statements whose key is not in the keyword table are checked for their class but left
		// out of the key count.
		if (IsTriggerKeyword(line->key.c_str()))
		{
			keys.insert(line->key);
			EXPECT_TRUE(IsTriggerKeywordBuilt(line->key.c_str())) << line->key;
		}
		++line;
	}
	// The set drops repeated keys, so equality means every keyword of the table occurs at least
	// once.
	EXPECT_EQ(static_cast<int>(keys.size()), GetTriggerKeywordCount());
	// Looks in the list alone; the loop above has already matched those names to the real nodes.
	// It fails when the fixture loses its last example of a kind.
	for (const char* kind : {"CGovernmentPositionTrigger", "CBuildingTrigger", "CAllOrganisationPopularityTrigger",
	                         "CTechnologyTrigger", "CRegionScopeTrigger", "CSubUnitTrigger", "CLawTrigger", "CContextTrigger"})
		EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const SCatalogueLine& entry) { return entry.className == kind; }))
		    << kind;
}
