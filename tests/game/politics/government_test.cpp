// Government types: their file, what a government allows, its names and its tooltip.

#include "../../common/logcapture.h"
#include "../../common/memorysource.h"
#include "../country/countrytesthelpers.h"

#include "defs/settings.h"
#include "politics/government.h"
#include "politics/ideology.h"
#include "politics/ministers.h"
#include "text/localisedtext.h"
#include "text/textdatabase.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace CountryTest;

namespace
{
// Every test works on the one shared government database, so each loads its own text before it
// looks anything up. A load starts over: the second test gets a count of 4 from three blocks,
// whatever the test before it left behind.
class GovernmentTypes : public CountryFixture
{
protected:
	static void Load(const std::string& text)
	{
		CMemorySource source(text, false, "governments.txt");
		CGovernmentDataBase::GetInstance().Load(source.Reader());
	}
	// A missing key is recorded as a failure, and the null government is returned in its place, so
	// a chained call such as Government("bare").GetDuration() still has an object to work on.
	// ASSERT_NE can't be used here because it returns void.
	static const CGovernment& Government(const char* key)
	{
		const CGovernment* government = CGovernmentDataBase::GetInstance().FindGovernment(CString(key));
		EXPECT_NE(government, nullptr) << key;
		return government != nullptr ? *government : CNullGovernment::GetInstance();
	}
	static const CIdeology* Ideology(const char* key) { return CIdeologyDataBase::GetInstance().Find(CString(key)); }
	// The result is dereferenced at once, so the key must be one that the position database
	// already holds.
	static const CGovernmentPosition& Position(const char* key) { return *CGovernmentPositionDataBase::GetInstance().Find(CString(key)); }
	// Formats a key with the same text settings that the tooltips are compared under, so an
	// expectation built from it doesn't depend on the wording of the loaded texts.
	static std::string Localised(const char* key) { return CLocalisedText(CString(key)).Format(CSettings::GetTextSettings()).GetStdString(); }
};
}  // namespace

TEST_F(GovernmentTypes, BlocksGiveTermsIdeologiesPositionsAndModifiers)
{
	// Must stand before Load, since the last check compares the errors logged while the text is
	// read.
	CCapturedLog log;
	// In "odd" a valid key follows the unknown one, which shows that the reader skips the bad
	// value and carries on within the same block.
	Load("bare = { }\n"
	     "elected = { duration = 48 election = yes social_democrat = yes leninist = no social_democrat = yes\n"
	     "            head_of_state = yes foreign_minister = no global_ic = 0.05 valid_for_new_country = yes }\n"
	     "closed = { valid_for_new_country = no }\n"
	     "odd = { valid_for_new_country = maybe no_such_thing = 2 chief_of_staff = yes }\n");
	const CGovernment& bare = Government("bare");
	EXPECT_EQ(bare.GetDuration(), 0) << "for life";
	EXPECT_FALSE(bare.HasElection());
	EXPECT_TRUE(bare.IsValidForNewCountry());
	EXPECT_TRUE(bare.GetAllowedIdeologies().empty());
	EXPECT_FALSE(bare.HasPosition(Position("head_of_state")));
	EXPECT_TRUE(bare.IsValid());

	const CGovernment& elected = Government("elected");
	EXPECT_EQ(elected.GetDuration(), 48);
	EXPECT_TRUE(elected.HasElection());
	EXPECT_TRUE(elected.IsIdeologyAllowed(Ideology("social_democrat")));
	EXPECT_FALSE(elected.IsIdeologyAllowed(Ideology("leninist"))) << "\"no\" adds nothing";
	// "social_democrat = yes" twice gives two entries and "leninist = no" gives none, hence 2.
	// Code that counts the allowed ideologies must expect duplicates.
	EXPECT_EQ(elected.GetAllowedIdeologies().size(), 2u) << "listed twice, held twice";
	EXPECT_TRUE(elected.HasPosition(Position("head_of_state")));
	EXPECT_FALSE(elected.HasPosition(Position("foreign_minister")));
	EXPECT_FALSE(elected.HasPosition(Position("chief_of_staff")));
	EXPECT_FALSE(elected.HasPosition(GetNullGovernmentPosition()));
	// global_ic is neither a term, an ideology nor a position, so it ends up among the modifier
	// values that the description lists.
	EXPECT_NE(elected.GetDescription().GetStdString(), "") << "the modifier value";

	EXPECT_FALSE(Government("closed").IsValidForNewCountry());
	EXPECT_FALSE(Government("odd").IsValidForNewCountry()) << "anything but yes is false";
	EXPECT_TRUE(Government("odd").HasPosition(Position("chief_of_staff")));
	// Comparing the whole list also proves that "maybe" and the repeated ideology log no error.
	EXPECT_EQ(log.Lines(LOG_ERROR), std::vector<std::string>{"unknown modifier 'no_such_thing' in file governments.txt\n"});
}

TEST_F(GovernmentTypes, IndicesFollowTheFileAndTheLaterOfTwoKeysIsFound)
{
	CCapturedLog log;
	Load("junta = { } republic = { } junta = { duration = 12 }");
	CGovernmentDataBase& governments = CGovernmentDataBase::GetInstance();
	// The null government plus three blocks: a repeated key adds an entry and doesn't overwrite
	// the first.
	ASSERT_EQ(governments.GetCount(), 4);
	// The lookup by key gives index 3 with duration 12, while the first junta can still be reached
	// by index 1 and keeps its duration of 0.
	EXPECT_EQ(Government("junta").GetIndex(), 3);
	EXPECT_EQ(Government("junta").GetDuration(), 12);
	EXPECT_EQ(governments.Get(1).GetDuration(), 0);
	// The null government's own key finds the null object, but an unknown key gives nullptr.
	// "Junta" is unknown because keys are case-sensitive.
	EXPECT_EQ(governments.FindGovernment("nogovernment"), &CNullGovernment::GetInstance());
	EXPECT_FALSE(CNullGovernment::GetInstance().IsValid());
	EXPECT_EQ(governments.FindGovernment("Junta"), nullptr);
	// The two plain keys have no text here, so their names are the keys themselves; the null
	// government's name goes through Localised in case it has one.
	EXPECT_EQ(log.Lines(LOG_SETUP), (std::vector<std::string>{
	                                    "Government #0 tag = nogovernment name = " + Localised("nogovernment") + "\n",
	                                    "Government #1 tag = junta name = junta\n",
	                                    "Government #2 tag = republic name = republic\n",
	                                    "Government #3 tag = junta name = junta\n",
	                                }));
}

TEST_F(GovernmentTypes, TooltipGivesTheTermInMonthsAndTheNextElection)
{
	Load("elected = { duration = 48 election = yes global_ic = 0.05 }\nappointed = { duration = 6 }\nlife = { }\n");
	CCountry& france = Country("FRA");
	// The next election is the last one plus the term: June 1936 plus 48 months is 1 June 1940,
	// the date expected below.
	france.SetLastElection(CKyvDate("1936.6.1"));
	const SGrammar settings = CSettings::GetTextSettings();
	CLocalisedText term(CString("TERM_DURATION"));
	// The argument is called YEARS but carries the duration just as the file gives it, 48 and not
	// 4.
	term.AddIntArgument(CString("YEARS"), 48);
	CKyvDate june1940("1940.6.1");
	// The escape \xA7 ends before Y because Y is no hex digit. The modifier description follows
	// the date directly, with no line break added between them.
	const std::string expected = term.Format(settings).GetStdString() + "\n" + Localised("NEXT_ELECTION") + ": \xA7Y" +
	                             june1940.GetMonthName(false).Format(settings).GetStdString() + " 1, 1940" +
	                             Government("elected").GetDescription().GetStdString();
	EXPECT_EQ(Government("elected").GetTooltip(france.GetTag()).GetStdString(), expected);

	CLocalisedText six(CString("TERM_DURATION"));
	six.AddIntArgument(CString("YEARS"), 6);
	// Without an election or modifiers only the term line is left, closed by a line break.
	EXPECT_EQ(Government("appointed").GetTooltip(france.GetTag()).GetStdString(), six.Format(settings).GetStdString() + "\n");
	EXPECT_EQ(Government("life").GetTooltip(france.GetTag()).GetStdString(), Localised("TERM_FOR_LIFE") + "\n");
}

TEST_F(GovernmentTypes, NamesAndTitlesFallBackFromTheVassalAndFemaleForms)
{
	// Some forms are left out on purpose: junta has no male vassal title, council has no female
	// title at all and no vassal name. These gaps are what the table and the last check fall
	// through.
	CreateTextDatabase(CString("#CODE;ENGLISH\n"
	                           "junta;Junta\n"
	                           "junta_vassal;Occupation Junta\n"
	                           "junta_ruler;General\n"
	                           "junta_ruler_female;Generala\n"
	                           "junta_ruler_female_vassal;Viceregent\n"
	                           "council;Council\n"
	                           "council_ruler;Chair\n"
	                           "council_ruler_vassal;Governor\n"),
	                   LANGUAGE_ENGLISH);
	Load("junta = { } council = { }");
	// A vassal title falls back to the plain title of the same sex, so a male junta vassal is
	// "General". For a female council vassal both female keys are missing, and the result is the
	// key council_ruler_female itself.
	const struct
	{
		const char* key;
		bool female;
		bool vassal;
		const char* title;
	} titles[] = {
	    {"junta", false, false, "General"},       {"junta", true, false, "Generala"},
	    {"junta", true, true, "Viceregent"},      {"junta", false, true, "General"},
	    {"council", true, true, "council_ruler_female"},  // never the male title
	    {"council", false, true, "Governor"},     {"council", false, false, "Chair"},
	};
	for (const auto& entry : titles)
		EXPECT_EQ(Government(entry.key).GetRulerTitle(entry.female, entry.vassal).GetStdString(), entry.title)
		    << entry.key << entry.female << entry.vassal;
	EXPECT_EQ(Government("junta").GetDisplayName(true).GetStdString(), "Occupation Junta");
	EXPECT_EQ(Government("junta").GetDisplayName(false).GetStdString(), "Junta");
	EXPECT_EQ(Government("council").GetDisplayName(true).GetStdString(), "Council") << "no vassal text: the plain name";
}
