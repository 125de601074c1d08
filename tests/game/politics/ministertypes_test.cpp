// Minister types and government positions: their files, their lookups and what a type
// says about itself.

#include "../../common/logcapture.h"
#include "../../common/memorysource.h"
#include "../country/countrytesthelpers.h"

#include "defs/modifierdefinition.h"
#include "defs/settings.h"
#include "files/keywords.h"
#include "log/logstream.h"
#include "politics/ministers.h"
#include "technology/technologydatabase.h"
#include "text/localisedtext.h"

#include <gtest/gtest.h>

using namespace CountryTest;

namespace
{
// Checks how minister types and government positions are read, indexed, looked up and described.
// Most tests load a short text straight into one of the two databases, which replaces its entries,
// and then compare the objects and the captured log lines. Expected texts are built from the
// loaded localisation and from category indices, so they follow the sample data instead of fixing
// it. The last test runs the whole country data load and checks the order in which the databases
// report. A log capture must be created before the load it is meant to record.
class MinisterTypes : public CountryFixture
{
protected:
	// Loads a minister types text in place of the fixture's; the fixture's come back at the
	// next SetUp.
	static void LoadTypes(const std::string& text)
	{
		// The file name given here is the one that appears in the reader's error lines, which the
		// tests compare word for word.
		CMemorySource source(text, false, "minister_types.txt");
		CMinisterTypeDataBase::GetInstance().Load(source.Reader());
	}
	static void LoadPositions(const std::string& text)
	{
		CMemorySource source(text, false, "government_positions.txt");
		CGovernmentPositionDataBase::GetInstance().Load(source.Reader());
	}
	static int CategoryIndex(const char* key)
	{
		const CTechnologyCategory* category = CTechnologyDataBase::GetInstance().FindCategory(CString(key));
		EXPECT_NE(category, nullptr) << key;
		// The -1 is no category's index; the failure has been recorded by then, and the caller
		// goes on with it.
		return category != nullptr ? category->GetIndex() : -1;
	}
	static int ModifierIndexOf(const char* key)
	{
		// Definitions are found by keyword number, so the text is first turned into its id and
		// then into the index that GetValue takes.
		const CModifierDefinition* definition = CModifierDefinition::FindByKeyword(FindKeywordId(key));
		EXPECT_NE(definition, nullptr) << key;
		return definition != nullptr ? definition->GetIndex() : 0;
	}
	static std::string Localised(const char* key) { return CLocalisedText(CString(key)).Format(CSettings::GetTextSettings()).GetStdString(); }
};
}  // namespace

TEST_F(MinisterTypes, TypesAndPositionsGetIndicesInFileOrderAfterTheNullObject)
{
	CCapturedLog log;
	// The null type holds index 0, so the first brute is 1, worker is 2 and the second brute is 3.
	LoadTypes("brute = { } worker = { } brute = { research_efficiency = 0.1 }");
	LoadPositions("head = { changeable = no } deputy = { } clerk = { changeable = yes }");
	CMinisterTypeDataBase& types = CMinisterTypeDataBase::GetInstance();
	CGovernmentPositionDataBase& positions = CGovernmentPositionDataBase::GetInstance();

	// A key given twice gives two types; the lookup finds the later one.
	ASSERT_EQ(types.GetNumberOfMinisterTypes(), 4) << "three read and the null type";
	ASSERT_NE(types.Find("brute"), nullptr);
	EXPECT_EQ(types.Find("brute")->GetIndex(), 3);
	// The earlier brute is still there by index, though its key now leads to the later one.
	EXPECT_EQ(types.Get(1).GetKey(), CString("brute"));
	EXPECT_EQ(types.Find("worker")->GetIndex(), 2);
	EXPECT_EQ(types.Find("Worker"), nullptr) << "keys are case-sensitive";
	EXPECT_EQ(types.Find("nobody"), nullptr);
	// The null type can be found by its own key, unlike an unknown key, which gives a null
	// pointer.
	EXPECT_EQ(types.Find("noMinisterType"), &GetNullMinisterType());
	EXPECT_FALSE(GetNullMinisterType().IsValid());
	EXPECT_TRUE(types.Get(1).IsValid());

	ASSERT_EQ(positions.GetNumberOfGovernmentPositions(), 4);
	EXPECT_EQ(positions.GetPositionByIndex(2)->GetKey(), CString("deputy"));
	EXPECT_EQ(positions.Find("noGovernmentPosition"), &GetNullGovernmentPosition());
	EXPECT_EQ(positions.GetGovernmentPositionList()[0], &GetNullGovernmentPosition());
	// The empty deputy block shows the default: a seat is changeable unless its block says no.
	const struct
	{
		const char* key;
		bool changeable;
	} seats[] = {{"head", false}, {"deputy", true}, {"clerk", true}};
	for (const auto& seat : seats)
	{
		const CGovernmentPosition* position = positions.Find(seat.key);
		ASSERT_NE(position, nullptr) << seat.key;
		EXPECT_EQ(position->IsChangeable(), seat.changeable) << seat.key;
		// Lookup by keyword id and lookup by text must lead to the same object.
		EXPECT_EQ(positions.FindByKeyword(position->GetKeywordId()), position) << seat.key;
	}

	const std::vector<std::string> setup = log.Lines(LOG_SETUP);
	// The null entries have a localised name, while the made-up keys have no text and show the key
	// itself. Loading a database directly adds no "Initialized" line, so these eight lines are the
	// whole list.
	const std::vector<std::string> expected = {
	    "MinisterType #0 tag = noMinisterType name = " + Localised("noMinisterType") + "\n",
	    "MinisterType #1 tag = brute name = brute\n",
	    "MinisterType #2 tag = worker name = worker\n",
	    "MinisterType #3 tag = brute name = brute\n",
	    "GovernmentPosition #0 tag = noGovernmentPosition name = " + Localised("noGovernmentPosition") + "\n",
	    "GovernmentPosition #1 tag = head name = head\n",
	    "GovernmentPosition #2 tag = deputy name = deputy\n",
	    "GovernmentPosition #3 tag = clerk name = clerk\n",
	};
	EXPECT_EQ(setup, expected);
}

TEST_F(MinisterTypes, DecayReadsKnownCategoriesAndSkipsOthersSilently)
{
	CCapturedLog log;
	// industry_theory is given twice on purpose, and an unknown name stands between known ones, to
	// show that reading goes on after it.
	LoadTypes("brute = {\n"
	          "  decay = { industry_theory = 0.1 no_such_field = 5 armour_focus = -0.2 industry_theory = 0.25 }\n"
	          "  global_ic = 0.05\n"
	          "  bogus_key = 3\n"
	          "}\n"
	          "quiet = { decay = { infantry_focus = 0 } }\n");
	const CMinisterType* brute = CMinisterTypeDataBase::GetInstance().Find("brute");
	ASSERT_NE(brute, nullptr);
	// A type holds one decay for each technology category, whether its block names it or not, so
	// any category index can be used with GetDecay.
	EXPECT_EQ(brute->GetDecayCount(), CTechnologyDataBase::GetInstance().GetNumberOfCategories());
	// A repeated category replaces the earlier value: 0.25 is 250 thousandths, where adding would
	// have given 350.
	EXPECT_EQ(brute->GetDecay(CategoryIndex("industry_theory")), CFixedPoint::FromRaw(250)) << "the last value given";
	EXPECT_EQ(brute->GetDecay(CategoryIndex("armour_focus")), CFixedPoint::FromRaw(-200));
	// A category that the block leaves out has a decay of 0.
	EXPECT_EQ(brute->GetDecay(CategoryIndex("naval_engineering")), CFixedPoint());
	EXPECT_EQ(brute->GetValue(ModifierIndexOf("global_ic")), CFixedPoint::FromRaw(50)) << "the block goes on after the decay";

	// Only the unknown modifier is reported; the unknown category is not.
	const std::vector<std::string> errors = log.Lines(LOG_ERROR);
	// An ASSERT, because the next line reads errors[0], which must exist.
	ASSERT_EQ(errors.size(), 1u);
	EXPECT_EQ(errors[0], "unknown modifier 'bogus_key' in file minister_types.txt\n");

	// A decay of 0 gives no line, so a type without values describes itself as nothing.
	const CMinisterType* quiet = CMinisterTypeDataBase::GetInstance().Find("quiet");
	ASSERT_NE(quiet, nullptr);
	EXPECT_EQ(quiet->GetDescription().GetStdString(), "");
}

TEST_F(MinisterTypes, DescriptionAddsOneColouredLinePerDecay)
{
	LoadTypes("scholar = { decay = { armour_focus = -0.2 industry_theory = 0.15 } }\n"
	          "brute = { global_ic = 0.05 decay = { armour_focus = 0.1 } }\n");
	const CTechnologyDataBase& technologies = CTechnologyDataBase::GetInstance();
	const std::string armour = technologies.GetCategoryByIndex(CategoryIndex("armour_focus")).GetName().GetStdString();
	const std::string industry = technologies.GetCategoryByIndex(CategoryIndex("industry_theory")).GetName().GetStdString();
	// The word is taken from the localisation, so the test still holds when the text is changed.
	const std::string decay = Localised("DECAY");
	// Lines in category order; less decay green, more decay red with a "+".
	const std::string first = armour + " " + decay + ": \xA7G-20.0%\xA7W\n";
	// The hex escape ends at R because R is no hex digit; a colour letter from A to F would be
	// read as part of the escape. A decay of 0.15 is shown as a percentage with one decimal,
	// +15.0%.
	const std::string second = industry + " " + decay + ": \xA7R+15.0%\xA7W\n";
	// Which category comes first depends on the technology data, so the expected order is worked
	// out here. The block names armour_focus first, but the order in the block does not count.
	const bool armourFirst = CategoryIndex("armour_focus") < CategoryIndex("industry_theory");
	EXPECT_EQ(CMinisterTypeDataBase::GetInstance().Find("scholar")->GetDescription().GetStdString(),
	          armourFirst ? first + second : second + first)
	    << "only decays: no leading newline";

	const CMinisterType& brute = *CMinisterTypeDataBase::GetInstance().Find("brute");
	// The qualified call runs the base class's version, which gives the modifier lines without the
	// decays.
	const std::string values = brute.CModifier::GetDescription().GetStdString();
	// Without any modifier text the check below would not test how the two parts are joined.
	ASSERT_FALSE(values.empty());
	// The newline between the parts is added just when there are modifier lines before the decays;
	// scholar above has none and starts with its first decay.
	EXPECT_EQ(brute.GetDescription().GetStdString(), values + "\n" + armour + " " + decay + ": \xA7R+10.0%\xA7W\n");
}

TEST_F(MinisterTypes, PositionsTakeModifierValuesAndReportUnknownKeys)
{
	CCapturedLog log;
	// changeable is read as a field of its own between modifier values. The block after nonsense
	// is skipped whole, so its a gives no error line.
	LoadPositions("armament = { global_ic = 0.02 changeable = no nonsense = { a = 1 } }\nnext = { }");
	const CGovernmentPosition* armament = CGovernmentPositionDataBase::GetInstance().Find("armament");
	ASSERT_NE(armament, nullptr);
	// 0.02 is 20 thousandths.
	EXPECT_EQ(armament->GetValue(ModifierIndexOf("global_ic")), CFixedPoint::FromRaw(20));
	EXPECT_FALSE(armament->IsChangeable());
	ASSERT_NE(CGovernmentPositionDataBase::GetInstance().Find("next"), nullptr) << "the block after a bad key is read";
	EXPECT_EQ(log.Lines(LOG_ERROR), std::vector<std::string>{"unknown modifier 'nonsense' in file government_positions.txt\n"});
}

// The sample game's definitions, read in the start-up's order: every database logs its
// lines, the null entry first, and the two cabinet databases say they are ready.
TEST(PoliticsDefinitionsLoad, SampleDataLogsEveryDefinitionInStartUpOrder)
{
	// This test has no fixture to prepare the modifier definitions. The count is checked first
	// because an earlier test in the same run may have made them already.
	if (CModifierDefinition::GetCount() == 0)
		CModifierDefinition::InitDefinitions();
	CCapturedLog log;
	LoadCountryData(CString(DataCommon()));
	const std::vector<std::string> setup = log.Lines(LOG_SETUP);
	// Gives the place of the first line that begins with the text. Calling rfind with position 0
	// tries the start of the line and nothing further in.
	auto at = [&](const std::string& start) {
		for (size_t i = 0; i < setup.size(); ++i)
			if (setup[i].rfind(start, 0) == 0)
				return static_cast<int>(i);
		// A missing line is recorded as a failure and the test goes on, so one run can show
		// several missing lines.
		ADD_FAILURE() << "no line starts with " << start;
		return -1;
	};
	// The searched text stops before the name, so the result does not depend on the localisation.
	const int types = at("MinisterType #0 tag = noMinisterType name = ");
	const int typesDone = at("MinisterTypeDataBase Initialized");
	const int positions = at("GovernmentPosition #0 tag = noGovernmentPosition name = ");
	const int positionsDone = at("GovernmentPositionDataBase Initialized");
	const int governments = at("Government #0 tag = nogovernment name = ");
	// Together these comparisons fix one chain: ideologies, minister types, their ready line,
	// positions, their ready line, governments.
	EXPECT_LT(at("Ideology #0"), types);
	EXPECT_LT(types, typesDone);
	EXPECT_LT(typesDone, positions);
	EXPECT_LT(positions, positionsDone);
	EXPECT_LT(positionsDone, governments);
	// A found line has a place of 0 or more, so these three check that the entry has exactly this
	// number and key.
	EXPECT_GE(at("Government #3 tag = constitutional_monarchy name = "), 0);
	EXPECT_GE(at("GovernmentPosition #1 tag = head_of_state name = "), 0);
	EXPECT_GE(at("MinisterType #1 tag = iron_fisted_brute name = "), 0);
	// The cabinet files and the ministers of the country files read cleanly.
	for (const std::string& line : log.Lines(LOG_ERROR))
		for (const char* text : {"minister_types.txt", "government_positions.txt", "governments.txt", "unknown government position",
		                         "unknown Ministertype", "unknown Ideology"})
			EXPECT_EQ(line.find(text), std::string::npos) << line;

	// The sample's cabinet: the head of state is fixed, minister types decay by category.
	const CGovernmentPosition* head = CGovernmentPositionDataBase::GetInstance().Find("head_of_state");
	ASSERT_NE(head, nullptr);
	EXPECT_FALSE(head->IsChangeable());
	const CMinisterType* visionary = CMinisterTypeDataBase::GetInstance().Find("naval_visionary");
	ASSERT_NE(visionary, nullptr);
	const CTechnologyCategory* naval = CTechnologyDataBase::GetInstance().FindCategory(CString("naval_engineering"));
	ASSERT_NE(naval, nullptr);
	// The sample gives -0.2 for this category, which is -200 thousandths.
	EXPECT_EQ(visionary->GetDecay(naval->GetIndex()), CFixedPoint::FromRaw(-200));
}
