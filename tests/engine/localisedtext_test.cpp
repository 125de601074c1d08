#include "text/localisedtext.h"

#include "log/logsinks.h"
#include "text/csvtable.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
constexpr SGrammar ENGLISH{1, 0, 0, 0};
constexpr SGrammar FRENCH{2, 0, 0, 0};

// Installs a small two-language database for each test and an empty one afterwards.
class LocalisedText : public ::testing::Test
{
protected:
	void SetUp() override
	{
		const char* csv = "STAR;*;*\n"
		                  "STARS;**;**\n"
		                  "DIVISION;division\xBDSINGULAR~divisions\xBDPLURAL;"
		                  "division\xBD" "FEMININE|SINGULAR~divisions\xBD" "FEMININE|PLURAL\n"
		                  "UNITS_LEFT;$COUNT$ $DIVISION#COUNT$ left;$COUNT$ $DIVISION#COUNT$ restantes\n"
		                  "ADJ;big\xBDMASCULINE~large\xBD" "FEMININE;grand\xBDMASCULINE~grande\xBD" "FEMININE\n"
		                  "NOUN_F;\x80" "army|FEMININE\x80;\x80" "arm\xE9" "e|FEMININE\x80\n"
		                  "NOUN_PHRASE;the $ADJ#N$ $N$;la $N$ $ADJ#N$\n"
		                  "CAPITAL;Capital of $COUNTRY$: $CITY$;Capitale de $COUNTRY$ : $CITY$\n"
		                  "AMOUNT;$N:%d$ men;$N:%d$ hommes\n"
		                  "PERCENT;$N:%d%%$;$N:%d%%$\n"
		                  "NAMED;<$N:%s$>;<$N:%s$>\n"
		                  "BAD_FORMAT;$N:%5d$;$N:%5d$\n"
		                  "LOOP;x$LOOP#N$;x$LOOP#N$\n"
		                  "COUNTRY_GER;Germany;Allemagne\n";
		SetTextDatabase(new CTextDatabase(CCsvTable(csv, 1), 1));
	}
	void TearDown() override { SetTextDatabase(new CTextDatabase()); }

	static CString Amount(const CString& key, const CString& value)
	{
		CLocalisedText text(key);
		text.AddStringArgument("N", value);
		return text.Format(ENGLISH);
	}
};
} // namespace

TEST_F(LocalisedText, StarAloneIsTheEmptyText)
{
	EXPECT_EQ(CLocalisedText("STAR").Format(ENGLISH), "");
	EXPECT_EQ(CLocalisedText("STARS").Format(ENGLISH), "**");
	EXPECT_EQ(CLocalisedText("*").Format(ENGLISH), ""); // an undefined key "*" shows itself
}

TEST_F(LocalisedText, UndefinedKeysShowThemselves)
{
	CLocalisedText first("NOT_IN_ANY_FILE");
	EXPECT_EQ(first.Format(ENGLISH), "NOT_IN_ANY_FILE");
	CLocalisedText second("NOT_IN_ANY_FILE");
	EXPECT_EQ(&second.GetEntry(), &first.GetEntry());
	EXPECT_EQ(first.GetEntry().GetVariantCount(), 1);

	// The key is parsed like any text.
	CLocalisedText reference("HELLO_$NAME$");
	reference.AddStringArgument("NAME", "you");
	EXPECT_EQ(reference.Format(ENGLISH), "HELLO_you");

	// The empty key gets its one variant once.
	EXPECT_EQ(CLocalisedText("").Format(ENGLISH), "");
	EXPECT_EQ(CLocalisedText("").GetEntry().GetVariantCount(), 1);
}

// Who keeps texts compares the database's generation: a key shown for the first time makes
// an entry that no text read before, which leaves the generation (a new month's name must
// not make every kept text again); a variant added to an entry that was there moves it.
TEST_F(LocalisedText, AKeysFirstOwnTextLeavesTheGenerationAndAnAddedVariantMovesIt)
{
	const unsigned generation = GetTextDatabaseGeneration();
	EXPECT_EQ(CLocalisedText("SHOWN_FOR_THE_FIRST_TIME").Format(ENGLISH), "SHOWN_FOR_THE_FIRST_TIME");
	EXPECT_EQ(GetTextDatabaseGeneration(), generation);
	GetTextDatabase().FindOrCreateEntry("SHOWN_FOR_THE_FIRST_TIME").AddVariant("en fran\xE7" "ais", FRENCH);
	EXPECT_NE(GetTextDatabaseGeneration(), generation);
	EXPECT_EQ(CLocalisedText("SHOWN_FOR_THE_FIRST_TIME").Format(FRENCH), "en fran\xE7" "ais");
}

TEST_F(LocalisedText, IntArgumentsAgreeInNumber)
{
	struct SCase
	{
		int count;
		const char* english;
	};
	const SCase cases[] = {
	    {1, "1 division left"},
	    {0, "0 divisions left"},
	    {2, "2 divisions left"},
	    {-1, "-1 divisions left"},
	};
	for (const SCase& c : cases)
	{
		CLocalisedText text("UNITS_LEFT");
		text.AddIntArgument("COUNT", c.count);
		EXPECT_EQ(text.Format(ENGLISH), c.english) << c.count;
		EXPECT_EQ(text.Format({2, 0, 0, 0}), c.english) << "the database holds English only";
	}
}

TEST_F(LocalisedText, TextArgumentsAgreeInGender)
{
	CLocalisedText noun("NOUN_F");
	CLocalisedText phrase("NOUN_PHRASE");
	phrase.AddTextArgument("N", noun);
	EXPECT_EQ(phrase.Format(ENGLISH), "the large army");

	// A plain string argument has the neutral grammar: masculine.
	CLocalisedText plain("NOUN_PHRASE");
	plain.AddStringArgument("N", "fleet");
	EXPECT_EQ(plain.Format(ENGLISH), "the big fleet");
}

TEST_F(LocalisedText, ArgumentsByName)
{
	CLocalisedText text("CAPITAL");
	text.AddTextArgument("COUNTRY", CLocalisedText("COUNTRY_GER"));
	text.AddStringArgument("CITY", "Berlin");
	text.AddStringArgument("CITY", "Bonn"); // the first of a name is used
	EXPECT_EQ(text.Format(ENGLISH), "Capital of Germany: Berlin");

	CLocalisedText copy(text);
	text.AddStringArgument("EXTRA", "x");
	EXPECT_EQ(copy.Format(ENGLISH), "Capital of Germany: Berlin");
}

// A text reset to another key and filled again reuses its argument records: the
// arguments of the fill before are gone, a record of the other kind is replaced, and a
// key argument formats as a text argument of that key does (agreement, "*", undefined).
TEST_F(LocalisedText, ResetTextsForgetTheirArguments)
{
	CLogCapture log;
	CLocalisedText text("CAPITAL");
	text.AddKeyArgument("COUNTRY", "COUNTRY_GER");
	text.AddStringArgument("CITY", "Berlin");
	EXPECT_EQ(text.Format(ENGLISH), "Capital of Germany: Berlin");

	text.Reset("CAPITAL");
	text.AddStringArgument("COUNTRY", "France"); // where a key record was
	EXPECT_EQ(text.Format(ENGLISH), "Capital of France: NO_TEXT_FOR_KEY CITY");

	text.Reset("NOUN_PHRASE");
	text.AddKeyArgument("N", "NOUN_F"); // where a string record was
	EXPECT_EQ(text.Format(ENGLISH), "the large army");

	CLocalisedText copy(text);
	text.Reset("CAPITAL");
	text.AddKeyArgument("COUNTRY", "STAR");
	text.AddKeyArgument("CITY", "NOT_A_CITY_KEY");
	EXPECT_EQ(text.Format(ENGLISH), "Capital of : NOT_A_CITY_KEY");
	EXPECT_EQ(copy.Format(ENGLISH), "the large army");
}

TEST_F(LocalisedText, MissingArgumentIsShownAndLogged)
{
	CLogCapture log;
	CLocalisedText text("CAPITAL");
	text.AddStringArgument("CITY", "Berlin");
	EXPECT_EQ(text.Format(ENGLISH), "Capital of NO_TEXT_FOR_KEY COUNTRY: Berlin");
	auto records = log.GetRecords();
	ASSERT_EQ(records.size(), 1u);
	EXPECT_EQ(records[0].category, LOG_KERNEL_DEBUG);
	EXPECT_EQ(records[0].text, "Failed to find text key COUNTRY");

	EXPECT_EQ(CLocalisedText("AMOUNT").Format(ENGLISH), "NO_TEXT_FOR_KEY N men");
}

TEST_F(LocalisedText, FormattedArguments)
{
	EXPECT_EQ(Amount("AMOUNT", "12abc"), "12 men");
	EXPECT_EQ(Amount("AMOUNT", "abc"), "0 men");
	EXPECT_EQ(Amount("AMOUNT", "  -7 x"), "-7 men");
	EXPECT_EQ(Amount("AMOUNT", "99999999999999999999"), "2147483647 men");
	EXPECT_EQ(Amount("AMOUNT", "-99999999999999999999"), "-2147483648 men");
	EXPECT_EQ(Amount("NAMED", "x"), "<x>");
	EXPECT_EQ(Amount("BAD_FORMAT", "5"), "Unknown format: %5d");

	CLocalisedText percent("PERCENT");
	percent.AddIntArgument("N", 5);
	EXPECT_EQ(percent.Format(ENGLISH), "5%");
}

TEST_F(LocalisedText, SelfReferenceEnds)
{
	CLocalisedText loop("LOOP");
	loop.AddIntArgument("N", 2);
	EXPECT_EQ(loop.Format(ENGLISH), CString(std::string(CAgreementPiece::MAX_DEPTH + 1, 'x')));
}

TEST(LocalisedTextFormat, FormatsOneValueSafely)
{
	struct SCase
	{
		const char* format;
		int value;
		const char* expected;
	};
	const SCase numbers[] = {
	    {"%d", 5, "5"},
	    {"%d%%", 5, "5%"},
	    {"%5d|", 42, "   42|"},
	    {"%-5d|", 42, "42   |"},
	    {"%05d", -7, "-0007"},
	    {"%+d", 3, "+3"},
	    {"% d", 3, " 3"},
	    {"%d and %d", 1, "1 and %d"}, // only the first conversion takes the value
	    {"%n%x%", 1, "%n%x%"},
	    {"100%", 1, "100%"},
	    {"%%d", 1, "%d"},
	    {"%.2d", 1, "%.2d"},
	    {"%d", -2147483647 - 1, "-2147483648"},
	};
	for (const SCase& c : numbers)
		EXPECT_EQ(FormatTextValue(c.format, c.value), c.expected) << c.format;

	EXPECT_EQ(FormatTextValue("[%s]", "abc"), "[abc]");
	EXPECT_EQ(FormatTextValue("[%6s]", "abc"), "[   abc]");
	EXPECT_EQ(FormatTextValue("[%-6s]", "abc"), "[abc   ]");
	EXPECT_EQ(FormatTextValue("%06s", "ab"), "    ab");
	EXPECT_EQ(FormatTextValue("%s%s%s", "a"), "a%s%s");
	EXPECT_EQ(FormatTextValue("%s", "%d %s"), "%d %s"); // the value is never a format
	EXPECT_EQ(FormatTextValue("%999999999999s", "x").GetLength(), 4095);
}
