// The named modifier databases, triggered and timed modifiers, the sample modifier
// files, and the stand-ins the modifiers lean on (country tags, mean time to happen).

#include "country/countrytag.h"
#include "defs/modifierdatabase.h"
#include "defs/modifierdefinition.h"
#include "defs/modifierkinds.h"
#include "files/keywords.h"
#include "gamestate/currentgamestate.h"
#include "log/logsinks.h"
#include "modifier_test_helpers.h"
#include "samplecountries.h"
#include "triggers/eventscope.h"
#include "triggers/triggeredmodifier.h"

#include "../common/logcapture.h"
#include "triggers/meantimetohappen.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using namespace ModifierTest;

namespace
{
// A std::string, so that the paths below can be joined with + to plain literals.
const std::string DATA = ZORV_DATA;

// Adds to what the database already holds, so a test can load a second file on top of the first.
// The name is what error messages call the source.
void LoadStatic(const std::string& text, const char* name = "static_modifiers.txt")
{
	CMemorySource source(text, false, name);
	CStaticModifierDataBase::GetInstance().Load(source.Reader());
}

// Unlike the static database, this one starts over with each load, so a second call drops the
// modifiers of the first.
void LoadTriggered(const std::string& text)
{
	CMemorySource source(text, false, "triggered_modifiers.txt");
	CTriggeredModifierDataBase::GetInstance().Load(source.Reader());
}

std::string ReadFile(const std::string& path)
{
	// Opened as binary so that the bytes arrive as they are in the file. A file that cannot be
	// opened gives an empty string and no error, which shows up later as missing texts.
	std::ifstream file(path, std::ios::binary);
	return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Both databases are single instances that keep their content from test to test. They are emptied
// before each test, so that counts and positions can be checked, and again after it, so that no
// modifier is left for other tests to find.
class ModifierDataBase : public ::testing::Test
{
protected:
	void SetUp() override
	{
		ResetModifierDefinitions();
		CStaticModifierDataBase::GetInstance().Clear();
		CTriggeredModifierDataBase::GetInstance().Clear();
	}
	void TearDown() override
	{
		CStaticModifierDataBase::GetInstance().Clear();
		CTriggeredModifierDataBase::GetInstance().Clear();
	}
};
}  // namespace

// Static and event modifiers ---------------------------------------------------------------

TEST_F(ModifierDataBase, SecondDefinitionOfANameWinsLookups)
{
	CStaticModifierDataBase& database = CStaticModifierDataBase::GetInstance();
	LoadStatic("war = { ic = 1 }\npeace = { ic = 2 }\n");
	// Kept to show that the second load makes a new object and does not overwrite this one. A
	// pointer taken before a later load may therefore no longer be the one the lookups give.
	CStaticModifier* firstWar = database.GetWar();
	ASSERT_NE(firstWar, nullptr);
	LoadStatic("war = { ic = 3 }\n", "event_modifiers.txt");

	// The hidden modifier stays in the list: two from the first load and one from the second. Only
	// the lookup by name and the named references move on to the later one.
	ASSERT_EQ(database.GetModifiers().size(), 3u);
	CStaticModifier* secondWar = database.GetModifiers()[2];
	EXPECT_NE(secondWar, firstWar);
	EXPECT_EQ(database.GetModifier("war"), secondWar);
	EXPECT_EQ(database.GetWar(), secondWar);
	EXPECT_EQ(database.GetNamedModifier(NAMED_STATIC_MODIFIER_WAR), secondWar);
	EXPECT_EQ(secondWar->GetValue(MODIFIER_IC), CFixedPoint(3));
	// The second load defines only "war", so "peace" from the first one is still there with its 2.
	EXPECT_EQ(database.GetPeace()->GetValue(MODIFIER_IC), CFixedPoint(2));
}

TEST_F(ModifierDataBase, LookupIsExactAndCaseSensitive)
{
	CStaticModifierDataBase& database = CStaticModifierDataBase::GetInstance();
	// The failing lookups differ from a defined name by a capital, a missing letter or a trailing
	// blank; each gives null and no near match.
	LoadStatic("war = { }\nWar_Time = { }\n");
	EXPECT_EQ(database.GetModifier("War"), nullptr);
	EXPECT_EQ(database.GetModifier("wa"), nullptr);
	EXPECT_EQ(database.GetModifier("war "), nullptr);
	EXPECT_EQ(database.GetModifier("war_time"), nullptr);
	ASSERT_NE(database.GetModifier("War_Time"), nullptr);
	EXPECT_EQ(database.GetModifier("War_Time")->GetKey(), "War_Time");
	EXPECT_EQ(database.GetPeace(), nullptr);  // a name no file defines
}

TEST_F(ModifierDataBase, NameBucketsFollowTheTableHash)
{
	// h = (h + c) x 61 over signed bytes, wrapping in 32 bits; bucket = h mod 511.
	EXPECT_EQ(CModifierNameIndex<CStaticModifier>::GetBucket(""), 0u);
	// "war" step by step: 119 x 61 = 7259, (7259 + 97) x 61 = 448716, (448716 + 114) x 61 =
	// 27378630, and that modulo 511 is 272.
	EXPECT_EQ(CModifierNameIndex<CStaticModifier>::GetBucket("war"), 272u);
	// -23 x 61 = -1403 wraps to 4294965893, which leaves 162. Read as the unsigned 233 the byte
	// would give 416, so names with accented letters depend on the sign.
	EXPECT_EQ(CModifierNameIndex<CStaticModifier>::GetBucket("\xE9"), 162u);  // the byte taken as -23

	// Names sharing a bucket still find their own modifier.
	CStaticModifierDataBase& database = CStaticModifierDataBase::GetInstance();
	std::string text;
	std::vector<std::string> names;
	// 2000 names in 511 buckets put at least four into some bucket, so the lookup must compare the
	// names and cannot trust the bucket alone.
	for (int i = 0; i < 2000; ++i)
		names.push_back("m" + std::to_string(i));
	for (const std::string& name : names)
		text += name + " = { }\n";
	LoadStatic(text);
	for (const std::string& name : names)
		ASSERT_EQ(database.GetModifier(name.c_str())->GetKey(), CString(name));
}

TEST_F(ModifierDataBase, LoadLogsEveryModifierToSetupNumberedFromZero)
{
	// Has to be in place before the loads, because the names are localised when the lines are
	// logged. Names without a text appear as their key.
	CTextDatabaseScope texts("war;At war\n");
	CCapturedLog log;
	LoadStatic("war = { }\npeace = { }\n");
	LoadStatic("nationalism = { }\n", "event_modifiers.txt");
	// After each load the whole database is logged, not just what is new, so the second load
	// repeats the first two lines before it adds #2.
	const std::vector<std::string> expected = {
		"StaticModifier #0 tag = war name = At war",
		"StaticModifier #1 tag = peace name = peace",
		"StaticModifier #0 tag = war name = At war",
		"StaticModifier #1 tag = peace name = peace",
		"StaticModifier #2 tag = nationalism name = nationalism",
	};
	EXPECT_EQ(log.Lines(LOG_SETUP), expected);
}

TEST_F(ModifierDataBase, NameWithoutABlockIsMalformedAndSwallowsNothing)
{
	CLogCapture log;
	// "war = 5" once made a modifier that read the rest of the file as its block.
	LoadStatic("war = 5\npeace = { ic = 1 }\nstray\ncoastal = { local_ic = 0.1 }\n= 4\n"
	           "{ ic = 9 }\noverseas = { ic = 2 }\n");

	CStaticModifierDataBase& database = CStaticModifierDataBase::GetInstance();
	std::vector<CString> names;
	for (const CStaticModifier* modifier : database.GetModifiers())
		names.push_back(modifier->GetKey());
	// What remains are the three well-formed definitions in the order of the text. The statement
	// with a number, the lone word, the "=" without a name and the block without a name leave no
	// modifier, and none of them takes its neighbour along.
	EXPECT_EQ(names, (std::vector<CString>{"peace", "coastal", "overseas"}));
	// The name with the wrong value is not kept as an empty modifier; it is not found at all.
	EXPECT_EQ(database.GetWar(), nullptr);
	EXPECT_EQ(database.GetPeace()->GetValue(MODIFIER_IC), CFixedPoint(1));
	EXPECT_EQ(database.GetOverseas()->GetValue(MODIFIER_IC), CFixedPoint(2));

	const CString errors = log.GetAllText(LOG_MORVANDELL_ERROR);
	EXPECT_NE(errors.Find("Malformed token: 5"), -1) << errors;
	EXPECT_NE(errors.Find("Malformed token: stray"), -1) << errors;
	EXPECT_NE(errors.Find("static_modifiers.txt"), -1) << errors;
}

TEST_F(ModifierDataBase, UnknownKeyInsideAModifierIsReportedAndSkipped)
{
	CLogCapture log;
	// The skipped block contains a "peace" of its own. It must not become a modifier, nor may its
	// braces end "war" early, or the count of two and the value 2 below would not hold.
	LoadStatic("war = { ic = 1 nonsense = { peace = { } } }\npeace = { ic = 2 }\n");
	CStaticModifierDataBase& database = CStaticModifierDataBase::GetInstance();
	ASSERT_EQ(database.GetModifiers().size(), 2u);
	EXPECT_EQ(database.GetPeace()->GetValue(MODIFIER_IC), CFixedPoint(2));
	EXPECT_EQ(log.GetAllText(LOG_ERROR), "unknown modifier 'nonsense' in file static_modifiers.txt\n");
}

TEST_F(ModifierDataBase, StaticModifierNamesAndDescriptionsAreLocalised)
{
	// A description is looked up under "desc_" and the modifier's key. "peace" has neither text,
	// so its name falls back to "peace" and its description to "desc_peace".
	CTextDatabaseScope texts("war;War\ndesc_war;The country is at war.\n");
	LoadStatic("war = { ic = 1 }\npeace = { }\n");
	CStaticModifierDataBase& database = CStaticModifierDataBase::GetInstance();
	EXPECT_EQ(database.GetWar()->GetName(), "War");
	EXPECT_EQ(database.GetWar()->GetLocalisedDescription(), "The country is at war.");
	// A static modifier puts its localised name before the ": " with which a plain modifier's text
	// starts.
	EXPECT_EQ(database.GetWar()->FormatValue(MODIFIER_IC, CFixedPoint(1)), "War: \xA7G+1.00\xA7W");
	EXPECT_EQ(database.GetPeace()->GetName(), "peace");
	EXPECT_EQ(database.GetPeace()->GetLocalisedDescription(), "desc_peace");
}

// Triggered modifiers ------------------------------------------------------------------------

TEST_F(ModifierDataBase, TriggeredLoadReplacesTheContent)
{
	CTriggeredModifierDataBase& database = CTriggeredModifierDataBase::GetInstance();
	CCapturedLog log;
	// The first modifier has both condition blocks, an icon and a value side by side; the second
	// has no conditions at all. Both are accepted.
	LoadTriggered("war_economy = { potential = { } trigger = { } icon = 2 ic = 1 }\nhome_front = { dissent = -1 }\n");
	ASSERT_EQ(database.GetModifiers().size(), 2u);
	EXPECT_EQ(database.GetModifiers()[0]->GetKey(), "war_economy");
	EXPECT_EQ(database.GetModifiers()[0]->GetIcon(), 2);
	EXPECT_EQ(database.GetModifiers()[0]->GetValue(MODIFIER_IC), CFixedPoint(1));
	EXPECT_EQ(database.GetModifier("home_front"), database.GetModifiers()[1]);
	const std::vector<std::string> expected = {
		"TriggeredModifier #0 tag = war_economy name = war_economy",
		"TriggeredModifier #1 tag = home_front name = home_front",
	};
	EXPECT_EQ(log.Lines(LOG_SETUP), expected);

	LoadTriggered("home_front = { }\n");
	ASSERT_EQ(database.GetModifiers().size(), 1u);
	// The second file does not name it, so it is gone from the lookup as well as from the list.
	EXPECT_EQ(database.GetModifier("war_economy"), nullptr);

	// An empty source still counts as a load and clears the database.
	LoadTriggered("");
	EXPECT_TRUE(database.GetModifiers().empty());
	EXPECT_EQ(database.GetModifier("home_front"), nullptr);
}

TEST_F(ModifierDataBase, EmptyConditionsHoldForEveryCountry)
{
	// One modifier has its condition blocks written out empty, the other leaves them out. Both
	// must hold, even for the empty tag "---", since there is no condition that could ask about
	// the country.
	LoadTriggered("always = { potential = { } trigger = { } ic = 1 }\nbare = { ic = 1 }\n");
	for (const CTriggeredModifier* modifier : CTriggeredModifierDataBase::GetInstance().GetModifiers())
		for (const char* tag : {"GER", "ENG", "---"})
		{
			const CCountryTag country = CCountryDataBase::GetInstance().FindTag(tag);
			EXPECT_TRUE(modifier->IsPotential(country)) << modifier->GetKey() << " " << tag;
			EXPECT_TRUE(modifier->IsActive(country)) << modifier->GetKey() << " " << tag;
		}
}

TEST_F(ModifierDataBase, ConditionKeysNoTriggerKnowsAreReportedAndSkipped)
{
	CLogCapture log;
	LoadTriggered("war_economy = {\n\tpotential = { is_at_war = yes not = { ic = 5 } }\n\ttrigger = { }\n\tic = 1\n}\n"
	              "home_front = { ic = 2 }\n");
	CTriggeredModifierDataBase& database = CTriggeredModifierDataBase::GetInstance();
	// The modifier's own "ic" must still be 1: the "ic = 5" inside "not" belongs to the condition
	// and must not reach the values.
	ASSERT_EQ(database.GetModifiers().size(), 2u);
	EXPECT_EQ(database.GetModifiers()[0]->GetValue(MODIFIER_IC), CFixedPoint(1));
	EXPECT_EQ(database.GetModifiers()[1]->GetValue(MODIFIER_IC), CFixedPoint(2));
	// "not" is a condition: it stays, empty, as the one child of the potential.
	ASSERT_EQ(database.GetModifiers()[0]->GetPotential().GetSize(), 1);
	// The unknown key inside "not" leaves nothing behind, and the unknown "is_at_war" beside it
	// makes no child either, which is why the size above is 1.
	EXPECT_TRUE(database.GetModifiers()[0]->GetPotential().GetHeadData()->IsEmpty());
	// Reported in the order of the text, also from inside the nested condition.
	EXPECT_EQ(log.GetAllText(LOG_ERROR), "Unknown trigger-type is_at_war in triggered_modifiers.txt\n"
	                                     "Unknown trigger-type ic in triggered_modifiers.txt\n");
}

// Timed modifiers ----------------------------------------------------------------------------

TEST_F(ModifierDataBase, TimedModifierRoundTripKeepsNameAndHour)
{
	// The text of a timed modifier names its modifier only by key, so the static database must be
	// filled before anything is read back.
	LoadStatic("initial_mobilization = { global_manpower_modifier = 0.1 }\n");
	const CStaticModifier* mobilization = CStaticModifierDataBase::GetInstance().GetInitialMobilization();
	ASSERT_NE(mobilization, nullptr);

	const CTimedModifier original(mobilization, CKyvDate("1939.9.1.13"));
	const std::string first = WrittenText([&](CWriter& writer) { writer.WriteTopLevel(original); });
	EXPECT_NE(first.find("modifier=\"initial_mobilization\""), std::string::npos) << first;
	EXPECT_NE(first.find("date=\"1939.9.1.13\""), std::string::npos) << first;

	// Starts without a modifier and with a default date, so both values checked below can only
	// come from the text.
	CTimedModifier read(nullptr, CKyvDate());
	CMemorySource source(first, false, "save.txt");
	read.ReadBlock(source.Reader());
	EXPECT_TRUE(source.Reader().IsOk());
	// The same address and not an equal copy: the name is resolved to the database's own modifier.
	EXPECT_EQ(read.GetModifier(), mobilization);
	EXPECT_EQ(read.GetDate().GetHourCount(), original.GetDate().GetHourCount());

	const std::string second = WrittenText([&](CWriter& writer) { writer.WriteTopLevel(read); });
	// Writing what was read gives the same text again, which also covers anything in it that the
	// checks above do not look at.
	EXPECT_EQ(second, first);
}

TEST_F(ModifierDataBase, TimedModifierOfAnUnknownNameHasNoModifier)
{
	LoadStatic("war = { }\n");
	// Starts with a real modifier on purpose. The null below then shows that an unknown name
	// replaces the old modifier and does not leave it in place.
	CTimedModifier read(CStaticModifierDataBase::GetInstance().GetWar(), CKyvDate());
	CLogCapture log;
	CMemorySource source("modifier = \"vanished\"\ndate = \"1940.5.10.6\"\n}\n", false, "save.txt");
	read.ReadBlock(source.Reader());
	EXPECT_EQ(read.GetModifier(), nullptr);
	EXPECT_EQ(read.GetDate().ToString(), "1940.5.10.6");
	// The unknown name is dropped without a record in any category, so a caller learns of it only
	// from the null modifier. The date beside it is read as usual.
	EXPECT_TRUE(log.GetRecords().empty());

	// Written without a modifier, it reads back the same way.
	const std::string first = WrittenText([&](CWriter& writer) { writer.WriteTopLevel(read); });
	CTimedModifier again(nullptr, CKyvDate());
	CMemorySource againSource(first, false, "save.txt");
	again.ReadBlock(againSource.Reader());
	EXPECT_EQ(WrittenText([&](CWriter& writer) { writer.WriteTopLevel(again); }), first);
}

// The date comes from whoever makes the modifier; making one never creates a game state.
TEST_F(ModifierDataBase, TimedModifierMadeWithADateOnlyTakesThatDate)
{
	// Removes any game state an earlier test left, since the check at the end is that there is
	// still none.
	DestroyCurrentGameState();
	const CTimedModifier timed(CKyvDate("1941.6.22.3"));
	EXPECT_EQ(timed.GetModifier(), nullptr);
	EXPECT_EQ(timed.GetDate().ToString(), "1941.6.22.3");
	EXPECT_EQ(CCurrentGameState::GetInstance(), nullptr);
}

// The sample data ------------------------------------------------------------------------------

TEST_F(ModifierDataBase, SampleFilesLoadCleanlyAndDefineEveryNamedReference)
{
	CLogCapture log;
	CStaticModifierDataBase& database = CStaticModifierDataBase::GetInstance();
	// The order matters: the event modifiers are loaded second, so that one of the same name hides
	// the static one, as counted below.
	for (const char* file : {"/common/static_modifiers.txt", "/common/event_modifiers.txt"})
	{
		const std::string path = DATA + file;
		// The path is given twice, once for the lexer to open the file and once as the name for
		// messages.
		CReader reader(std::make_unique<CTextLexer>(path.c_str()), path.c_str());
		database.Load(reader);
	}
	{
		const std::string path = DATA + "/common/triggered_modifiers.txt";
		CReader reader(std::make_unique<CTextLexer>(path.c_str()), path.c_str());
		CTriggeredModifierDataBase::GetInstance().Load(reader);
	}
	// Unknown keys and malformed tokens are logged under different categories, so both must be
	// empty for the files to have been read in full.
	EXPECT_EQ(log.GetAllText(LOG_ERROR), "");
	EXPECT_EQ(log.GetAllText(LOG_MORVANDELL_ERROR), "");

	for (int which = 0; which < NAMED_STATIC_MODIFIER_COUNT; ++which)
	{
		const auto named = static_cast<ENamedStaticModifier>(which);
		// An ASSERT, because the next line uses the pointer. The loop runs over the whole
		// enumeration, so a new named reference that the sample files do not define fails here.
		ASSERT_NE(database.GetNamedModifier(named), nullptr) << CStaticModifierDataBase::GetNamedModifierName(named);
		EXPECT_EQ(database.GetNamedModifier(named)->GetKey(), CStaticModifierDataBase::GetNamedModifierName(named));
	}
	EXPECT_EQ(database.GetBaseValues()->GetValue(MODIFIER_IC), CFixedPoint(5));
	EXPECT_FALSE(CTriggeredModifierDataBase::GetInstance().GetModifiers().empty());

	// One event modifier shares its name with a static one, and wins the lookup.
	int sharedNames = 0;
	// A modifier that its own key does not lead back to is hidden by a later one of that name.
	// Exactly one is expected, so a second duplicate in the data also fails the test.
	for (const CStaticModifier* modifier : database.GetModifiers())
		if (database.GetModifier(modifier->GetKey()) != modifier)
			++sharedNames;
	EXPECT_EQ(sharedNames, 1);

	// The localisation names every type and describes every modifier.
	CTextDatabaseScope texts(ReadFile(DATA + "/localisation/modifiers.csv"));
	for (int index = 0; index < CModifierDefinition::GetCount(); ++index)
		EXPECT_TRUE(GetTextDatabase().HasKey(CModifierDefinition::Get(index)->GetKey())) << index;
	for (const CStaticModifier* modifier : database.GetModifiers())
	{
		EXPECT_TRUE(GetTextDatabase().HasKey(modifier->GetKey())) << modifier->GetKey();
		EXPECT_TRUE(GetTextDatabase().HasKey("desc_" + modifier->GetKey())) << modifier->GetKey();
	}
	// For triggered modifiers only the description is required; unlike the loop above, this one
	// does not ask for a text under the key itself.
	for (const CTriggeredModifier* modifier : CTriggeredModifierDataBase::GetInstance().GetModifiers())
		EXPECT_TRUE(GetTextDatabase().HasKey("desc_" + modifier->GetKey())) << modifier->GetKey();
}

// Stand-ins the modifiers lean on -----------------------------------------------------------

class CountryTagStandIn : public ::testing::Test
{
protected:
	// The lookups need the sample countries, or "GER" could not be told from an unknown tag.
	void SetUp() override { UseSampleCountries(); }
};

TEST_F(CountryTagStandIn, FindTagIgnoresCaseAndAnswersTheEmptyTag)
{
	CCountryDataBase& countries = CCountryDataBase::GetInstance();
	const CCountryTag germany = countries.FindTag("GER");
	EXPECT_STREQ(germany.GetTag(), "GER");
	// Index 0 belongs to the empty tag, so a real country has a higher one.
	EXPECT_GT(germany.GetIndex(), 0);
	EXPECT_EQ(countries.FindTag("ger"), germany);
	EXPECT_EQ(countries.FindTag("GERMANY"), germany);  // the first three letters count

	// An unknown tag is no error: the answer is the empty tag, "---" with index 0, which is also
	// what a default-made tag holds. Callers have to check for it themselves.
	const CCountryTag none = countries.FindTag("QQQ");
	EXPECT_STREQ(none.GetTag(), "---");
	EXPECT_EQ(none.GetIndex(), 0);
	EXPECT_EQ(countries.FindTag("XXX").GetIndex(), 0);
	EXPECT_EQ(countries.FindTag("").GetIndex(), 0);
	EXPECT_STREQ(CCountryTag().GetTag(), "---");
}

TEST(MeanTimeToHappenStandIn, BaseAndFactors)
{
	// The base is in whole days, the mean time in thousandths of a day.
	struct SCase
	{
		const char* block;
		int32_t base;
		int32_t meanTime;
	};
	// Without any statement the base is one day; a month counts as 30 days and a year as 365. A
	// "factor" outside a modifier sets the base, where 0.5 is cut to 0. Two factors are applied
	// one after the other, each result cut: 1000 becomes 333 and then 110.889, so 110.
	const SCase cases[] = {
		{"", 1, 1000},
		{"days = 30", 30, 30000},
		{"months = 2", 60, 60000},
		{"years = 1", 365, 365000},
		{"factor = 0.5", 0, 0},
		{"days = 1 modifier = { factor = 0.333 } modifier = { factor = 0.333 }", 1, 110},
		{"days = 10 years = 1 days = 4", 4, 4000},  // the last one wins
	};
	for (const SCase& c : cases)
	{
		CMeanTimeToHappen mtth;
		// The closing brace is added here because ReadBlock, as for modifiers, starts inside the
		// block.
		CMemorySource source(std::string(c.block) + " }\n", false, "music.txt");
		mtth.ReadBlock(source.Reader());
		CEventScope scope(0);
		EXPECT_EQ(mtth.GetBase(), c.base) << c.block;
		EXPECT_EQ(mtth.GetMeanTime(scope), CFixedPoint::FromRaw(c.meanTime)) << c.block;
	}
}

TEST(MeanTimeToHappenStandIn, UnknownCommandIsReportedWithItsLineAndSkipped)
{
	CLogCapture log;
	CMeanTimeToHappen mtth;
	// The unknown command stands on the third line, since the blank one counts too. The "months"
	// after its block must still be read, which gives the base of 30 instead of the 5 set first.
	CMemorySource source("days = 5\n\nchance = { days = 9 }\nmonths = 1\n}\n", false, "music.txt");
	mtth.ReadBlock(source.Reader());
	EXPECT_EQ(mtth.GetBase(), 30);
	EXPECT_EQ(log.GetAllText(LOG_ERROR), "unknown command 'chance' for MTTH in file music.txt - line 3\n");
}
