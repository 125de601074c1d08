/*
 * Checks the path of a localised text from CSV rows to the rendered string: a table picks one
 * language column, the database splits each cell into variants, each variant is parsed into
 * pieces, and a wanted grammar selects the variant to render. Small helpers turn parsed pieces and
 * rendered entries into plain strings, so that expectations stay readable. Log captures check the
 * errors and warnings written on the way, and must exist before the code that logs. Some tests
 * replace the global database and have to put an empty one back, since later tests in the same
 * process share it.
 */
#include "text/textdatabase.h"

#include "log/logsinks.h"
#include "scriptfolder.h"
#include "text/csvtable.h"
#include "text/localisedtext.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

namespace
{
// A short description of a parsed text: L(literal) W(word|number,case,gender)
// A(argument) F(argument,format) G(key#argument), joined with spaces.
std::string Describe(const CParsedText& text)
{
	std::ostringstream out;
	for (int i = 0; i < text.GetPieceCount(); ++i)
	{
		const CTextPiece& piece = text.GetPiece(i);
		if (i > 0)
			out << ' ';
		// A piece of a type missing from this chain leaves only its separating space, so a new
		// piece type needs a branch here.
		if (auto* literal = dynamic_cast<const CLiteralPiece*>(&piece))
			out << "L(" << literal->GetText() << ")";
		else if (auto* word = dynamic_cast<const CGrammarWordPiece*>(&piece))
		{
			// The language is left out of the description; tests that care about it compare the
			// grammar of the variant.
			SGrammar g = word->GetGrammar();
			out << "W(" << word->GetWord() << "|" << g.Number << "," << g.Case << "," << g.Gender << ")";
		}
		else if (auto* argument = dynamic_cast<const CArgumentPiece*>(&piece))
			out << "A(" << argument->GetName() << ")";
		else if (auto* formatted = dynamic_cast<const CFormattedArgumentPiece*>(&piece))
			out << "F(" << formatted->GetName() << "," << formatted->GetFormat() << ")";
		else if (auto* agreement = dynamic_cast<const CAgreementPiece*>(&piece))
			out << "G(" << agreement->GetKey() << "#" << agreement->GetArgument() << ")";
	}
	return out.str();
}

// Uses one grammar both to select the variant and to render it, with no arguments. A null entry
// gives a marker text, so a missing key shows up as a failed comparison instead of a crash.
std::string Render(const CTextEntry* entry, SGrammar grammar = SGrammar())
{
	if (!entry)
		return "<no entry>";
	CString out;
	entry->SelectVariant(grammar).Render(CTextArguments(), grammar, out);
	return out.GetString();
}

CString ReadFixture(const char* name)
{
	// Binary mode keeps carriage returns on every platform, which the test of the last column
	// depends on. A file that cannot be opened reads as an empty text.
	std::ifstream file(std::string(ZORV_FIXTURES) + "/text/" + name, std::ios::binary);
	return CString(std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()));
}

int CountOccurrences(const CString& text, const CString& fragment)
{
	int count = 0;
	// The search resumes one character after the last hit, so overlapping hits count: "aa" occurs
	// twice in "aaa".
	for (int pos = text.Find(fragment); pos >= 0; pos = text.Find(fragment, pos + 1))
		++count;
	return count;
}

// Each test that installs a database puts an empty one back afterwards.
class TextDatabaseTest : public ::testing::Test
{
protected:
	void TearDown() override { SetTextDatabase(new CTextDatabase()); }
};
} // namespace

TEST(TextDatabase, LanguageNames)
{
	EXPECT_EQ(GetLanguageName(0), "CODE");
	EXPECT_EQ(GetLanguageName(1), "ENGLISH");
	EXPECT_EQ(GetLanguageName(11), "PORTUGESE");
	// 13 is the last index with a name; an index past it or below 0 gives an empty text.
	EXPECT_EQ(GetLanguageName(13), "FINNISH");
	EXPECT_EQ(GetLanguageName(14), "");
	EXPECT_EQ(GetLanguageName(-1), "");
}

TEST(TextDatabase, GrammarTags)
{
	struct SCase
	{
		const char* tags;
		SGrammar expected;
	};
	// The fields stand in the order language, number, case, gender. FEMININE|PLURAL therefore
	// gives {0, 1, 0, 1}; tags leave the language at 0.
	const SCase cases[] = {
	    {"", {}},
	    {"FEMININE|PLURAL", {0, 1, 0, 1}},
	    {"NEUTER|INDIRECT_OBJECT", {0, 0, 2, 2}},
	    {"DIRECT_OBJECT|MASCULINE|SINGULAR", {0, 0, 1, 0}},
	    {"PLURAL|SINGULAR", {0, 0, 0, 0}},       // a later word overrides
	    {"plural|FEMININE |Gender", {0, 0, 0, 0}}, // compared whole and case-sensitive
	    {"||PLURAL|", {0, 1, 0, 0}},
	};
	for (const SCase& c : cases)
		EXPECT_EQ(ParseGrammarTags(c.tags), c.expected) << c.tags;
}

TEST(TextDatabase, ParsesTextsIntoPieces)
{
	struct SCase
	{
		const char* text;
		const char* pieces;
		bool error;
	};
	// An escaped dollar sign opens no reference and keeps its backslash. A "#" turns a reference
	// into an agreement and drops a format before it, while a colon after the "#" belongs to the
	// argument. Empty references and a word with an empty tag list give no piece. An unknown
	// format gives a fixed literal without a logged error; only an unclosed reference or word logs
	// one, and its remaining text becomes a literal.
	const SCase cases[] = {
	    {"Hello", "L(Hello)", false},
	    {"", "", false},
	    {"Hi $NAME$!", "L(Hi ) A(NAME) L(!)", false},
	    {"cost \\$5", "L(cost \\$5)", false},
	    {"a\\", "L(a\\)", false},
	    {"$N:%d$ men", "F(N,%d) L( men)", false},
	    {"$N:%s$", "F(N,%s)", false},
	    {"$N:abc$", "L(UNKNOWN TEXT FORMAT)", false},
	    {"$N:%d#ARG$", "G(N#ARG)", false},
	    {"$KEY#ARG$", "G(KEY#ARG)", false},
	    {"$KEY#A:B$", "G(KEY#A:B)", false},
	    {"x$$y", "L(x) L(y)", false},
	    {"$KEY#$", "", false},
	    {"x\x80word|PLURAL|FEMININE\x80y", "L(x) W(word|1,0,1) L(y)", false},
	    {"\xBDword\x80", "W(word|0,0,0)", false},
	    {"\x80word|\x80 rest", "L( rest)", false},
	    {"\x80|PLURAL\x80", "W(|1,0,0)", false},
	    {"\x80w$x\x80", "W(w$x|0,0,0)", false},
	    {"before $abc", "L(before ) L(abc)", true},
	    {"open \x80word", "L(open ) L(word)", true},
	    {"$N:%d", "L(%d)", true},
	};
	CTextDatabase database;
	for (const SCase& c : cases)
	{
		// A fresh capture for each case keeps an error logged by one text from counting for the
		// next.
		CLogCapture log;
		CParsedText parsed(database, c.text);
		EXPECT_EQ(Describe(parsed), c.pieces) << c.text;
		EXPECT_EQ(log.Contains("TEXT ERROR: "), c.error) << c.text;
	}
}

TEST(TextDatabase, UnclosedNameLogsTheRest)
{
	CTextDatabase database;
	CLogCapture log;
	CParsedText parsed(database, "before $abc");
	auto records = log.GetRecords();
	// Stops the test here if nothing was logged, because the lines below index the first record.
	ASSERT_EQ(records.size(), 1u);
	EXPECT_EQ(records[0].category, LOG_MORVANDELL_ERROR);
	EXPECT_EQ(records[0].text, "TEXT ERROR: abc");
}

TEST(TextDatabase, CellsSplitIntoVariantsOutsideReferences)
{
	CTextDatabase database;
	CTextEntry& entry = database.FindOrCreateEntry("KEY");
	// A trailing separator opens one more variant, so two words give three variants, the last
	// without pieces. The number passed last becomes the language of each.
	database.AddTexts(entry, "one~two~", 3);
	ASSERT_EQ(entry.GetVariantCount(), 3);
	EXPECT_EQ(Describe(entry.GetVariant(1).text), "L(two)");
	EXPECT_EQ(Describe(entry.GetVariant(2).text), "");
	EXPECT_EQ(entry.GetVariant(2).grammar.Language, 3);

	CTextEntry& enclosed = database.FindOrCreateEntry("ENCLOSED");
	// Separators inside a reference or a marked word belong to its name, so this cell stays one
	// variant.
	database.AddTexts(enclosed, "$a~b$ and \x80x~y\x80", 1);
	ASSERT_EQ(enclosed.GetVariantCount(), 1);
	EXPECT_EQ(Describe(enclosed.GetVariant(0).text), "A(a~b) L( and ) W(x~y|0,0,0)");

	CTextEntry& tagged = database.FindOrCreateEntry("TAGGED");
	// The literal is split after \xBD because F and E are hexadecimal digits and would be read as
	// part of the escape. Outside a reference that byte starts the tags of the variant; inside
	// $x\xBDy$ it is part of the argument name.
	database.AddTexts(tagged, "divisions\xBD" "FEMININE|PLURAL~$x\xBDy$", 2);
	ASSERT_EQ(tagged.GetVariantCount(), 2);
	EXPECT_EQ(Describe(tagged.GetVariant(0).text), "L(divisions)");
	EXPECT_EQ(tagged.GetVariant(0).grammar, (SGrammar{2, 1, 0, 1}));
	EXPECT_EQ(Describe(tagged.GetVariant(1).text), "A(x\xBDy)");
	EXPECT_EQ(tagged.GetVariant(1).grammar, (SGrammar{2, 0, 0, 0}));

	// Without a separator or a tag mark anywhere, the cell is its one variant whole,
	// references and words parsed as in any variant.
	CTextEntry& plain = database.FindOrCreateEntry("PLAIN");
	database.AddTexts(plain, "plain $x$ and \x80w\x80 \xA7Yend", 4);
	ASSERT_EQ(plain.GetVariantCount(), 1);
	EXPECT_EQ(Describe(plain.GetVariant(0).text), "L(plain ) A(x) L( and ) W(w|0,0,0) L( \xA7Yend)");
	EXPECT_EQ(plain.GetVariant(0).grammar, (SGrammar{4, 0, 0, 0}));

	CTextEntry& empty = database.FindOrCreateEntry("EMPTY");
	// Unlike the empty part after a trailing separator, a wholly empty cell adds no variant.
	database.AddTexts(empty, "", 1);
	EXPECT_EQ(empty.GetVariantCount(), 0);
}

TEST(TextDatabase, SelectsTheBestMatchingVariant)
{
	CTextDatabase database;
	CTextEntry& entry = database.FindOrCreateEntry("DIV");
	entry.AddVariant("division", {1, 0, 0, 0});
	entry.AddVariant("divisions", {1, 1, 0, 0});
	entry.AddVariant("divisionem", {1, 0, 1, 0});
	EXPECT_EQ(Render(&entry, {1, 1, 0, 0}), "divisions");
	EXPECT_EQ(Render(&entry, {1, 0, 0, 0}), "division");
	EXPECT_EQ(Render(&entry, {1, 0, 1, 0}), "divisionem");
	// No variant has both number 1 and case 1. "divisions" agrees in number only and "divisionem"
	// in case only, and the first of them is chosen.
	EXPECT_EQ(Render(&entry, {1, 1, 1, 0}), "divisions");
	EXPECT_EQ(Render(&entry, {0, 1, 0, 0}), "divisions"); // "any language" matches every variant

	// Equal scores keep the earlier variant.
	CTextEntry& tied = database.FindOrCreateEntry("TIED");
	tied.AddVariant("feminine", {1, 0, 0, 1});
	tied.AddVariant("neuter", {1, 0, 0, 2});
	EXPECT_EQ(Render(&tied, {1, 0, 0, 0}), "feminine");
	EXPECT_EQ(Render(&tied, {1, 0, 0, 2}), "neuter");

	// A variant of language 0 scores 999 against any wanted language, a foreign one 0.
	CTextEntry& mixed = database.FindOrCreateEntry("MIXED");
	// Both variants agree in number, case and gender, so the language alone decides. The foreign
	// one stands first and would win a tie.
	mixed.AddVariant("foreign", {2, 1, 1, 1});
	mixed.AddVariant("neutral", {0, 1, 1, 1});
	EXPECT_EQ(Render(&mixed, {1, 1, 1, 1}), "neutral");

	// No variant gives the empty default text; one variant needs no match.
	EXPECT_EQ(Render(&database.FindOrCreateEntry("NONE"), {1, 0, 0, 0}), "");
	CTextEntry& single = database.FindOrCreateEntry("SINGLE");
	// This variant differs from the grammar asked for in all four fields and is still the one
	// rendered.
	single.AddVariant("only", {5, 1, 2, 2});
	EXPECT_EQ(Render(&single, {1, 0, 0, 0}), "only");
}

TEST(TextDatabase, KeysAreExactAndTheEmptyKeyIsNeverStored)
{
	CTextDatabase database;
	database.FindOrCreateEntry("Key").AddVariant("v", {});
	EXPECT_TRUE(database.HasKey("Key"));
	EXPECT_FALSE(database.HasKey("KEY"));
	EXPECT_FALSE(database.HasKey("Key "));
	EXPECT_EQ(database.FindEntry("KEY"), nullptr);

	// Asking for the empty key gives the same usable entry each time, but lookups do not find it
	// and the count leaves it out: only "Key" is counted below.
	CTextEntry& emptyKey = database.FindOrCreateEntry("");
	EXPECT_EQ(&database.FindOrCreateEntry(""), &emptyKey);
	EXPECT_EQ(database.FindEntry(""), nullptr);
	EXPECT_FALSE(database.HasKey(""));
	EXPECT_EQ(database.GetEntryCount(), 1);
}

TEST(TextDatabase, ManyKeysShareTheBucketsAndStayFindable)
{
	CTextDatabase database;
	// The addresses are kept while thousands of further entries are added, so entries must not
	// move as the database grows.
	std::vector<CTextEntry*> entries;
	for (int i = 0; i < 5000; ++i)
		entries.push_back(&database.FindOrCreateEntry(CString("KEY_") + CString(i)));
	for (int i = 0; i < 5000; ++i)
		ASSERT_EQ(database.FindEntry(CString("KEY_") + CString(i)), entries[static_cast<size_t>(i)]) << i;
	EXPECT_EQ(database.GetEntryCount(), 5000);
}

TEST(TextDatabase, BuildsFromTheChosenLanguageColumn)
{
	CString csv("KEY;Hello;Bonjour\nOTHER;Bye;Au revoir\n");
	// Column 0 holds the key and column n the text of language n. The table and the database are
	// each given the number and must get the same one, or texts would carry the wrong language.
	CTextDatabase english(CCsvTable(csv, 1), 1);
	CTextDatabase french(CCsvTable(csv, 2), 2);
	EXPECT_EQ(Render(english.FindEntry("KEY")), "Hello");
	EXPECT_EQ(Render(french.FindEntry("KEY")), "Bonjour");
	EXPECT_EQ(french.FindEntry("KEY")->GetVariant(0).grammar.Language, 2);
	EXPECT_EQ(Render(french.FindEntry("OTHER")), "Au revoir");
}

// A text not translated yet shows its English text in the other languages; a row empty
// in every language stays empty; a later row that translates a key (a mod's file) still
// gives its text.
TEST(TextDatabase, AnUntranslatedTextFallsBackToEnglish)
{
	// ONLY has empty cells for languages 2 and 3, while SHORT ends before those columns; both must
	// fall back. The first LATER row has English alone, and that fallback must not block the
	// translation in the second row.
	const CString csv("KEY;Hello;Bonjour;Hallo\nONLY;Only English;;\nSHORT;Short\nNONE;;;\n"
	                  "LATER;English first;;\nLATER;English again;Plus tard;Sp\xE4ter\n");
	for (int language : {2, 3})
	{
		CreateTextDatabase(csv, language);
		const CTextDatabase& database = GetTextDatabase();
		EXPECT_EQ(Render(database.FindEntry("KEY")), language == 2 ? "Bonjour" : "Hallo");
		EXPECT_EQ(Render(database.FindEntry("ONLY")), "Only English") << language;
		EXPECT_EQ(Render(database.FindEntry("SHORT")), "Short") << language;
		// A row without any text still creates its key; the entry just has no variants.
		ASSERT_NE(database.FindEntry("NONE"), nullptr);
		EXPECT_EQ(database.FindEntry("NONE")->GetVariantCount(), 0) << language;
		EXPECT_EQ(Render(database.FindEntry("LATER")), language == 2 ? "Plus tard" : "Sp\xE4ter");
		// The English fallback text is stored under the chosen language, not under English.
		EXPECT_EQ(database.FindEntry("ONLY")->GetVariant(0).grammar.Language, language);
	}
	CreateTextDatabase(csv, LANGUAGE_ENGLISH);
	EXPECT_EQ(Render(GetTextDatabase().FindEntry("KEY")), "Hello");
	// Not part of the fixture class, so the empty database is put back by hand.
	SetTextDatabase(new CTextDatabase());
}

TEST(TextDatabase, RowRules)
{
	// The first DUP row wins, but an empty LATE row does not count as a definition and a later one
	// fills it. In BREAKS the cell holds a backslash and an n, which become a line break; of two
	// backslashes before an n the first stays, and \x is left alone. Spaces around a key are part
	// of it.
	CString csv("# comment;text\n"
	            "#;text\n"
	            "DUP;first\n"
	            "DUP;second\n"
	            "LATE;\n"
	            "LATE;defined later\n"
	            "BREAKS;one\\ntwo\\\\n \\x\n"
	            " SPACED ;padded\n");
	// Declared before the database, whose constructor writes the warnings compared below.
	CLogCapture log;
	CTextDatabase database(CCsvTable(csv, 1), 1);
	EXPECT_FALSE(database.HasKey("# comment"));
	EXPECT_FALSE(database.HasKey("#"));
	EXPECT_EQ(Render(database.FindEntry("DUP")), "first");
	EXPECT_EQ(Render(database.FindEntry("LATE")), "defined later");
	EXPECT_EQ(Render(database.FindEntry("BREAKS")), "one\ntwo\\\n \\x");
	EXPECT_EQ(Render(database.FindEntry(" SPACED ")), "padded");

	CString warnings = log.GetAllText(LOG_TEXT_WARNINGS);
	// The expected log is exact: DUP and LATE give one line each, and the later LATE row is not
	// reported as a duplicate.
	EXPECT_EQ(warnings, CString("Text-log for language: ENGLISH\n\n"
	                            "Duplicate text-key \"DUP\".\n"
	                            "Empty key \"LATE\" found.\n"
	                            "\n\n") +
	                        CString(std::string(59, '*')) + "\n\n\n");
}

TEST(TextDatabase, LongTextsAreKeptWhole)
{
	// The reference comes after the long literal, so finding it as the second piece shows that the
	// end of the text was not cut off.
	std::string longText(100000, 'x');
	longText += "$NAME$";
	CTextDatabase database(CCsvTable(CString("LONG;") + CString(longText), 1), 1);
	const CParsedText& text = database.FindEntry("LONG")->SelectVariant({});
	ASSERT_EQ(text.GetPieceCount(), 2);
	EXPECT_EQ(static_cast<const CLiteralPiece&>(text.GetPiece(0)).GetText().GetLength(), 100000);
}

TEST_F(TextDatabaseTest, CreateInstallsTheDatabaseAndLogsTheSteps)
{
	CTextDatabase* before = &GetTextDatabase();
	EXPECT_EQ(before, &GetTextDatabase());

	CLogCapture log;
	CreateTextDatabase(ReadFixture("sample.csv"), 2);
	CTextDatabase& database = GetTextDatabase();
	// The old address is only compared, not read through. The comparison relies on the new
	// database being created while the old one still exists; otherwise the same address could be
	// used again.
	EXPECT_NE(&database, before);

	std::vector<CString> release;
	// Other categories are logged during the build too, such as the text warnings checked below,
	// so only the release records are compared, in order.
	for (const SLogRecord& record : log.GetRecords())
		if (record.category == LOG_KERNEL_RELEASE)
			release.push_back(record.text);
	EXPECT_EQ(release, (std::vector<CString>{"Create table", "Create text database"}));

	EXPECT_EQ(Render(database.FindEntry("YES")), "Oui");
	EXPECT_EQ(Render(database.FindEntry("CITY_NAME")), "Zurich");
	EXPECT_EQ(Render(database.FindEntry("REPORT")), "Rapport :\nRien \xE0 signaler.");
	EXPECT_EQ(Render(database.FindEntry("COLOURED")), "\xA7GBonne\xA7W nouvelle");
	// Split after \xE7 because the following "a" would be read as another hexadecimal digit.
	EXPECT_EQ(Render(database.FindEntry("EMPTY_IN_ENGLISH")), "Seulement en fran\xE7" "ais");
	EXPECT_EQ(database.FindEntry("DIVISION")->GetVariantCount(), 2);
	EXPECT_EQ(database.FindEntry("DIVISION")->GetVariant(1).grammar, (SGrammar{2, 1, 0, 1}));
	EXPECT_EQ(CountOccurrences(log.GetAllText(LOG_TEXT_WARNINGS), "Duplicate text-key \"YES\""), 1);
}

TEST_F(TextDatabaseTest, LastColumnKeepsTheCarriageReturn)
{
	CreateTextDatabase(ReadFixture("sample.csv"), 13);
	// Rows are split at the line feed alone, so with "\r\n" line ends the carriage return stays in
	// the last cell. Language 1 is followed by a separator and has none.
	EXPECT_EQ(Render(GetTextDatabase().FindEntry("YES")), "Kyll\xE4\r");
	CreateTextDatabase(ReadFixture("sample.csv"), 1);
	EXPECT_EQ(Render(GetTextDatabase().FindEntry("YES")), "Yes");
	EXPECT_EQ(Render(GetTextDatabase().FindEntry("CITY_NAME")), "Z\xFCrich");
}

TEST(TextDatabase, JoinsLocalisationFilesInAFixedOrder)
{
	CScratchWorkingFolder folder;
	CDiscTestSystemInterface system;
	// The files are written out of order and with one capital name, so the joined order a, b, C
	// shows a sort that ignores case.
	folder.Write("game/b.csv", "B;game b\n");
	folder.Write("game/a.csv", "A;game a"); // no final line break
	folder.Write("game/C.csv", "C;game c\r\n");
	folder.Write("game/notes.txt", "NOT;a csv file\n");
	folder.Write("mod/b.csv", "B;mod b\n");
	folder.Write("mod/z.csv", "A;mod a\n");

	// A line break is added after a.csv, which lacks one; without it the first row of b.csv would
	// run into its last row. The "\r\n" of C.csv is kept, and notes.txt is left out.
	EXPECT_EQ(JoinLocalisationFiles("game", "mod", LOCALISATION_GAME_ONLY), "A;game a\nB;game b\nC;game c\r\n");
	EXPECT_EQ(JoinLocalisationFiles("game", "mod", LOCALISATION_MOD_REPLACES), "B;mod b\nA;mod a\n");
	CString extended = JoinLocalisationFiles("game", "mod", LOCALISATION_MOD_EXTENDS);
	// The mod's b.csv takes the place of the game's file of the same name, and the mod's files
	// follow the remaining game files.
	EXPECT_EQ(extended, "A;game a\nC;game c\r\nB;mod b\nA;mod a\n");

	// The game's definition of a key comes first and wins over a differently named mod file.
	CTextDatabase database(CCsvTable(extended, 1), 1);
	EXPECT_EQ(Render(database.FindEntry("A")), "game a");
	// The game's row for B is not in the joined text at all, so the mod's text is the first one
	// the database meets.
	EXPECT_EQ(Render(database.FindEntry("B")), "mod b");
	EXPECT_EQ(JoinLocalisationFiles("missing", "mod", LOCALISATION_GAME_ONLY), "");
}
