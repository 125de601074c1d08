// The country database: the sample world loads cleanly; the test world's countries, tag
// lookups and the list's error cases.

#include "countrytesthelpers.h"

#include "../../common/tempfolder.h"
#include "../diplomacy/statustesthelpers.h"
#include "defs/directorysettings.h"
#include "defs/graphicalculturetype.h"
#include "diplomacy/diplomacystatus.h"
#include "country/distributionsetting.h"
#include "platform/posixsysteminterface.h"
#include "politics/government.h"
#include "politics/laws.h"
#include "politics/ministers.h"

using namespace CountryTest;

// The sample game's countries load without an error line, each under its own index
// and with a relation to every country.
TEST_F(CountryFixture, SampleWorldLoadsWithoutErrors)
{
	// The log must be capturing before the load starts, or the errors of the load would be missed.
	CCapturedLog log;
	LoadCountryData(CString(DataCommon()));
	// Each error line becomes a failure of its own, so one run shows everything that went wrong in
	// the load.
	for (const std::string& line : log.Lines(LOG_ERROR))
		ADD_FAILURE() << line;

	CCountryDataBase& countries = CCountryDataBase::GetInstance();
	ASSERT_GT(countries.GetCount(), 1);  // the null country and the list's entries
	for (int index = 0; index < countries.GetCount(); ++index)
	{
		// The slot, the tag and the country must agree on the index, because relations are looked
		// up by the other country's tag index.
		EXPECT_EQ(countries.GetTag(index).GetIndex(), index);
		ASSERT_NE(countries.GetCountry(index), nullptr);
		EXPECT_EQ(countries.GetCountry(index)->GetTag().GetIndex(), index);
		EXPECT_EQ(countries.GetCountry(index)->GetRelationCount(), countries.GetCount());
	}
}

// The test world, loaded by the fixture, holds what its files say.
TEST_F(CountryFixture, TestWorldHoldsItsCountries)
{
	CCountryDataBase& countries = CCountryDataBase::GetInstance();
	// An assertion rather than an expectation: the loop below reads eight fixed slots and must not
	// run on a shorter list.
	ASSERT_EQ(countries.GetCount(), 8);  // seven list entries and the null country
	// The list's order shifted by one, as the null country holds index 0. Other tests count on it,
	// such as the swap of 1 and 2 for GER and ENG.
	const char* expected[] = {"---", "GER", "ENG", "FRA", "ITA", "SOV", "USA", "REB"};
	for (int index = 0; index < 8; ++index)
	{
		EXPECT_STREQ(countries.GetTag(index).GetTag(), expected[index]);
		EXPECT_EQ(countries.GetTag(index).GetIndex(), index);
		ASSERT_NE(countries.GetCountry(index), nullptr);
		EXPECT_EQ(countries.GetCountry(index)->GetTag().GetIndex(), index);
		EXPECT_EQ(countries.GetCountry(index)->GetRelationCount(), 8);
	}
	EXPECT_EQ(countries.GetName(0).GetStdString(), "Null");
	EXPECT_EQ(countries.FindTag("GER").GetName().GetStdString(), "Germany");
	EXPECT_EQ(countries.FindTag("SOV").GetAdjective().GetStdString(), "Soviet");
	EXPECT_EQ(countries.GetCountryFileName(1).GetStdString(), FixtureCommon() + "/countries/germany.txt");
	EXPECT_EQ(countries.GetCountryFileName(7).GetStdString(), "");  // REB stands inline
	// Special tags have a numbering of their own: 0 gives GER, which stands at index 1, and 3
	// gives USA at index 6.
	EXPECT_STREQ(countries.GetSpecialTag(0).GetTag(), "GER");
	EXPECT_EQ(countries.GetSpecialTag(3).GetIndex(), 6);  // USA

	const CCountry& germany = Country("GER");
	EXPECT_TRUE(germany.IsMajor());
	EXPECT_TRUE(germany.HasColor());
	EXPECT_EQ(germany.GetColor(0), CColor(96 / 255.0f, 96 / 255.0f, 96 / 255.0f, 1.0f));  // country_colors.txt
	ASSERT_NE(germany.GetGraphicalCulture(), nullptr);
	EXPECT_EQ(germany.GetGraphicalCulture()->GetKey().GetStdString(), "german_gfx");
	EXPECT_EQ(germany.GetGovernment()->GetKey().GetStdString(), "national_socialism");
	// The law group is found by its key, so the check does not depend on the order in which the
	// groups were loaded.
	EXPECT_EQ(germany.GetLaw(CLawDataBase::GetInstance().FindLawGroup("economic_law")->GetIndex())->GetKey().GetStdString(),
	          "war_economy");
	EXPECT_EQ(germany.GetMinister(1)->GetId(), 1001u);
	EXPECT_EQ(germany.GetHistoricalMinisters().GetSize(), 7);
	EXPECT_EQ(germany.GetDefaultTemplates().size(), 2u);
	EXPECT_EQ(germany.GetSavedTemplates().size(), 12u);
	EXPECT_EQ(germany.GetHistoricalFriends().GetSize(), 1);
	EXPECT_EQ(germany.GetUnitNames(1).GetSize(), 3);  // infantry
	EXPECT_EQ(germany.GetProjectedManpower(), CFixedPoint(500));
	EXPECT_EQ(Country("REB").GetGraphicalCulture()->GetKey().GetStdString(), "Generic");
}

// A lookup ignores case and also takes a country's name. Text that names no country gives index 0,
// but the tag's text may still differ: XXX keeps its own letters while QQQ becomes "---". The
// index, not the text, therefore tells whether a country was found.
TEST_F(CountryFixture, FindTagTable)
{
	// The last two rows hold bytes above 0x7F, which are negative where char is signed; they too
	// must end at the null country.
	const struct
	{
		const char* text;
		const char* tag;
		int index;
	} cases[] = {
		{"GER", "GER", 1}, {"ger", "GER", 1}, {"Germany", "GER", 1}, {"usa", "USA", 6}, {"XXX", "XXX", 0},
		{"QQQ", "---", 0}, {"", "---", 0}, {"GE", "---", 0}, {"\xE4\xF6\xFC", "---", 0}, {"\xFF\xFF\xFF", "---", 0},
	};
	for (const auto& entry : cases)
	{
		const CCountryTag tag = CCountryDataBase::GetInstance().FindTag(entry.text);
		EXPECT_STREQ(tag.GetTag(), entry.tag) << entry.text;
		EXPECT_EQ(tag.GetIndex(), entry.index) << entry.text;
	}
}

// One list mixes good entries with bad ones. TOOLONG gets neither a slot nor an error line; the
// five errors come from the second AAA, the missing file of CCC and the three countries without a
// colour.
TEST_F(CountryFixture, ListErrorsAreReportedAndLoadingGoesOn)
{
	CTempFolder folder("zorv-countries");
	// Only this file gives a colour; the one for BBB leaves it out on purpose, to cause the first
	// colour error.
	folder.WriteFile("countries/aaa.txt", "color = { 1 2 3 }\ngraphical_culture = Generic\n");
	folder.WriteFile("countries/bbb.txt", "graphical_culture = Generic\n");
	const std::string list = "AAA = \"countries/aaa.txt\"\n"
	                         "TOOLONG = \"countries/aaa.txt\"\n"
	                         "BBB = \"countries\\bbb.txt\"\n"  // a backslash path
	                         "AAA = \"countries/aaa.txt\"\n"
	                         "CCC = \"countries/missing.txt\"\n"
	                         "DDD = { color = { 4 5 6 } graphical_culture = Generic }\n"
	                         "EEE = { graphical_culture = Generic }\n";
	CCapturedLog log;
	{
		CMemorySource source(list, false, "countries.txt");
		// The second argument is the folder that the list's relative paths are joined to.
		CCountryDataBase::GetInstance().Load(source.Reader(), CString(folder.GetPath().string()));
	}
	CCountryDataBase& countries = CCountryDataBase::GetInstance();
	// The second AAA adds no slot, while CCC keeps its slot although its file cannot be opened.
	EXPECT_EQ(countries.GetCount(), 6);  // null, AAA, BBB, CCC, DDD, EEE
	EXPECT_EQ(countries.FindTag("EEE").GetIndex(), 5);
	EXPECT_TRUE(countries.FindTag("DDD").GetCountry()->HasColor());
	// The backslash of the list is stored as a forward slash, so the path compares equal to the
	// folder's own.
	EXPECT_EQ(countries.GetCountryFileName(2).GetStdString(), folder / "countries/bbb.txt");
	// A file that could not be opened leaves an empty name, the same as an entry written inline.
	EXPECT_EQ(countries.GetCountryFileName(3).GetStdString(), "");

	// The lines are read by position below, so their number is settled first. Their order matters:
	// errors met while reading the list come before the colour checks.
	ASSERT_EQ(log.Lines(LOG_ERROR).size(), 5u);
	EXPECT_EQ(log.Lines(LOG_ERROR)[0], "Duplicate Country Tag - AAA\n");
	// Searching backwards from position 0 matches only at the start of the line, so whatever
	// follows "for CCC" is left open.
	EXPECT_EQ(log.Lines(LOG_ERROR)[1].rfind("Cannot open country file " + (folder / "countries/missing.txt") + " for CCC", 0), 0u)
		<< log.Lines(LOG_ERROR)[1];
	// Index 1 (AAA) has a colour; BBB, CCC and EEE have none.
	EXPECT_EQ(log.Lines(LOG_ERROR)[2], "BBB has no color defined. \n");
	// The missing file is reported a second time here, since without it CCC never got a colour.
	EXPECT_EQ(log.Lines(LOG_ERROR)[3], "CCC has no color defined. \n");
	EXPECT_EQ(log.Lines(LOG_ERROR)[4], "EEE has no color defined. \n");

	// The first country of the list needs no colour.
	log.Clear();
	{
		// AAA was already loaded above. That no duplicate is reported now shows that a load starts
		// a new list instead of adding to the last one.
		CMemorySource source("AAA = { graphical_culture = Generic }\n", false, "countries.txt");
		CCountryDataBase::GetInstance().Load(source.Reader(), CString(folder.GetPath().string()));
	}
	EXPECT_TRUE(log.Lines(LOG_ERROR).empty());
}

TEST_F(CountryFixture, ColorListSetsSlotsInOrderAndUnknownTagsGoToTheNullCountry)
{
	CMemorySource source("GER = { color1 = { 255 0 0 } color2 = { 0 255 0 } color3 = { 0 0 255 } }\n"
	                     "ENG = { color2 = { 0 255 0 } }\n"
	                     "QQQ = { color1 = { 0 0 255 } }\n",
	                     false, "country_colors.txt");
	CCountryDataBase::GetInstance().LoadColors(source.Reader());
	// Slots count from 0, so color3 lands in slot 2.
	EXPECT_EQ(Country("GER").GetColor(2), CColor(0, 0, 1, 1));
	// "color2" first is not in its place: ENG keeps its colours.
	EXPECT_EQ(Country("ENG").GetColor(1), CColor(150 / 255.0f, 20 / 255.0f, 20 / 255.0f, 1.0f));
	// QQQ is no known tag and its lookup gives index 0, so its blue is written to the null country
	// instead of being dropped.
	EXPECT_EQ(CCountryDataBase::GetInstance().GetCountry(0)->GetColor(0), CColor(0, 0, 1, 1));
}

TEST_F(CountryFixture, NewCountryDefaults)
{
	// This country is built directly and not by a load; its index 9 lies outside the eight slots
	// of the test world.
	CCountry country(CCountryTag("NEW", 9));
	EXPECT_EQ(country.GetNeutrality(), CFixedPoint(50));
	EXPECT_TRUE(country.IsAutoMaintainingConvoys() && country.IsAutoSupplyingConvoys() && country.IsAutoResourcingConvoys() &&
	            country.IsAutoAssigningLeaders());
	ASSERT_EQ(country.GetDistribution().size(), 5u);
	ASSERT_EQ(country.GetLeadershipDistribution().size(), 4u);
	// The sliders start with equal shares in whole raw units. With a scale of 32768 a fifth is
	// 6553, so the five add up to 32765, just short of the whole; the four leadership sliders at
	// 8192 each meet it exactly.
	for (const CDistributionSetting* slider : country.GetDistribution())
		EXPECT_EQ(slider->GetValue().GetRaw(), CFixedPoint64::SCALE / 5);
	for (const CDistributionSetting* slider : country.GetLeadershipDistribution())
		EXPECT_EQ(slider->GetValue().GetRaw(), CFixedPoint64::SCALE / 4);
	EXPECT_EQ(country.GetPolitics().GetMinisters().size(), 8u);  // seven positions and the null one
	// Unfilled positions hold an invalid minister and not a null pointer, so they can be asked
	// without a null check.
	for (const CMinister* minister : country.GetPolitics().GetMinisters())
		EXPECT_FALSE(minister->IsValid());
	EXPECT_EQ(country.GetRelationCount(), 0);  // tables come with the whole list

	// Adding an id twice keeps one entry, so a single removal is enough to take it out. Removing
	// tells whether the id was there.
	country.AddToIdSet(4);
	country.AddToIdSet(4);
	EXPECT_EQ(country.GetTerritory().GetIdSet().GetSize(), 1);
	EXPECT_FALSE(country.RemoveFromIdSet(5));
	EXPECT_TRUE(country.RemoveFromIdSet(4));

	const CCountry& null = *CCountryDataBase::GetInstance().GetCountry(0);
	EXPECT_STREQ(null.GetTag().GetTag(), "---");
	EXPECT_EQ(null.GetRelationCount(), 8);
}

TEST_F(CountryFixture, CountryListForTheCommandLine)
{
	const std::string text = FormatCountryDatabase().GetStdString();
	// Only the start of the text is pinned: the count, then a row per country with index, tag,
	// name, adjective and the colour as 0 to 255.
	EXPECT_EQ(text.rfind("countries: 8\n0 --- Null Null 255,255,255\n1 GER Germany German 96,96,96\n", 0), 0u) << text;
	// The leading line break makes sure that the row begins a line and is not found inside another
	// one.
	EXPECT_NE(text.find("\n7 REB Rebels Rebel 20,20,20\n"), std::string::npos) << text;
}

TEST_F(CountryFixture, EnemiesInAListOfTags)
{
	CCountryDataBase& countries = CCountryDataBase::GetInstance();
	CCountry& germany = Country("GER");
	StatusTest::Set(germany.GetTag(), countries.FindTag("FRA"), "war = yes");
	const CCountryTag ger = countries.FindTag("GER"), fra = countries.FindTag("FRA"), ita = countries.FindTag("ITA"),
	                  reb = countries.FindTag("REB");
	EXPECT_FALSE(ContainsEnemyOf({}, germany));
	// A country is not its own enemy, and ITA has no war with it here.
	EXPECT_FALSE(ContainsEnemyOf({ger, ita}, germany));
	// The enemy stands second, so the search must go on past the first tag that is not one.
	EXPECT_TRUE(ContainsEnemyOf({ita, fra}, germany));
	// No war with REB is set in this test: the rebels count as enemies regardless, both as a tag
	// in the list and, below, as the country asked about.
	EXPECT_TRUE(ContainsEnemyOf({reb}, germany));
	EXPECT_TRUE(ContainsEnemyOf({ita}, Country("REB")));
}

TEST_F(CountryFixture, SwapCountriesExchangesCountriesAndTexts)
{
	CCountryDataBase& countries = CCountryDataBase::GetInstance();
	CCountry* germany = countries.GetCountry(1);
	CCountry* england = countries.GetCountry(2);
	// The slots trade their country pointers and their texts, but the country objects stay where
	// they are, so the pointers taken above remain good for comparing.
	countries.SwapCountries(1, 2);
	EXPECT_EQ(countries.GetCountry(1), england);
	EXPECT_EQ(countries.GetCountry(2), germany);
	EXPECT_EQ(countries.GetName(1).GetStdString(), "England");
	EXPECT_STREQ(germany->GetTag().GetTag(), "GER");  // the countries keep their own tags
	countries.SwapCountries(1, 99);                   // outside the database: nothing
	EXPECT_EQ(countries.GetCountry(1), england);
	// A second swap undoes the first and leaves the database in its list order.
	countries.SwapCountries(1, 2);
}

TEST_F(CountryFixture, ExtendingModFallsBackToTheGameFolder)
{
	CTempFolder folder("zorv-modcountries");
	folder.WriteFile("mod/extmod.mod", "name = \"Extension\"\nextend = common\n");
	// a.txt exists in both folders and b.txt only in the game's, so the two entries show the mod's
	// file winning and the fallback.
	folder.WriteFile("mod/extmod/common/countries/a.txt", "color = { 5 5 5 }\ngraphical_culture = Generic\n");
	folder.WriteFile("common/countries/a.txt", "color = { 2 2 2 }\ngraphical_culture = Generic\n");
	folder.WriteFile("common/countries/b.txt", "color = { 3 3 3 }\ngraphical_culture = Generic\n");
	const std::filesystem::path saved = std::filesystem::current_path();
	// The load below names no folder, and the mod and common paths are relative, so they resolve
	// against the working directory. That belongs to the whole process and must be put back.
	std::filesystem::current_path(folder.GetPath());
	CPosixSystemInterface system;
	SetSystemInterface(&system);
	CDirectorySettings* settings = CDirectorySettings::Create();
	// The result is kept and asserted only after the clean-up: a failed assertion leaves the test
	// at once and would skip restoring the settings, the system interface and the working
	// directory.
	const bool loaded = settings->LoadMod("extmod");
	{
		CMemorySource source("AAA = \"countries/a.txt\"\nBBB = \"countries/b.txt\"\n", false, "countries.txt");
		CCountryDataBase::GetInstance().Load(source.Reader());
	}
	CDirectorySettings::DestroyInstance();
	// The interface is a local object, so the global pointer to it has to be cleared before the
	// test returns.
	SetSystemInterface(nullptr);
	std::filesystem::current_path(saved);
	ASSERT_TRUE(loaded);

	CCountryDataBase& countries = CCountryDataBase::GetInstance();
	EXPECT_EQ(countries.GetCountryFileName(1).GetStdString(), "mod/extmod/common/countries/a.txt");
	EXPECT_EQ(countries.GetCountryFileName(2).GetStdString(), "common/countries/b.txt");
	// The colour proves which file was really read: 5 comes from the mod's a.txt, where the game's
	// would have given 2.
	EXPECT_EQ(countries.GetCountry(1)->GetColor(0), CColor(5 / 255.0f, 5 / 255.0f, 5 / 255.0f, 1.0f));
	EXPECT_EQ(countries.GetCountry(2)->GetColor(0), CColor(3 / 255.0f, 3 / 255.0f, 3 / 255.0f, 1.0f));
}
