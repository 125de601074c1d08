// The counted texts of the combat summaries, the unit offers, the production distribution's
// tooltips and the faction size condition read right for one and
// for more: each noun takes the form agreeing with its count through the localisation's
// "$NOUN#COUNT$", in every language the game has.

#include "log/logsinks.h"
#include "text/localisedtext.h"
#include "text/textdatabase.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace
{
// Joins the localisation files into one text, so that a single database holds the keys both tests
// use. A file that cannot be opened adds nothing but its line break: the read itself reports no
// error, and the lack shows only when a text with one of its keys comes out wrong.
std::string ReadTexts()
{
	std::string joined;
	for (const char* file : {"core.csv", "subunits.csv", "combat.csv", "offers.csv", "economy.csv", "triggers.csv", "orders_airmissions.csv"})
	{
		// Binary mode keeps the bytes as they are stored, so a single-byte letter such as the \xE4
		// in the expected "J\xE4ger" can be compared byte for byte.
		std::ifstream csv(std::filesystem::path(ZORV_DATA) / "localisation" / file, std::ios::binary);
		// The line break keeps the last row of one file from running into the first row of the
		// next when a file does not end in one.
		joined += std::string(std::istreambuf_iterator<char>(csv), {}) + "\n";
	}
	return joined;
}
} // namespace

TEST(CountedTexts, NounsAgreeWithTheirCounts)
{
	const CString csv(ReadTexts().c_str());
	const struct
	{
		// Goes both to the database and to the grammar settings. Going by the expected texts, 2 is
		// French and 3 is German.
		int language;
		const char* key;
		// Passed as integer arguments. Their names also decide which of the fixed texts further
		// down are left out.
		std::vector<std::pair<const char*, int>> counts;
		const char* text;
	} cases[] = {
	    {LANGUAGE_ENGLISH, "UNIT_ATTACK_INFO_ARMY", {{"UNIT", 1}, {"BRIG", 1}}, "1 division with 1 brigade (900 men)"},
	    {LANGUAGE_ENGLISH, "UNIT_ATTACK_INFO_ARMY", {{"UNIT", 2}, {"BRIG", 5}}, "2 divisions with 5 brigades (900 men)"},
	    {3, "UNIT_ATTACK_INFO_ARMY", {{"UNIT", 1}, {"BRIG", 3}}, "1 Division mit 3 Brigaden (900 Mann)"},
	    {LANGUAGE_ENGLISH, "UNIT_ATTACK_INFO_NAVY", {{"CAP", 1}, {"SCR", 2}, {"TRA", 1}, {"SUB", 0}},
	     "1 capital ship, 2 screens, 1 transport, 0 submarines"},
	    {2, "UNIT_ATTACK_INFO_NAVY", {{"CAP", 2}, {"SCR", 1}, {"TRA", 2}, {"SUB", 1}},
	     "2 navires de ligne, 1 escorteur, 2 transports, 1 sous-marin"},
	    {LANGUAGE_ENGLISH, "UNIT_ATTACK_INFO_AIR", {{"FIG", 1}, {"BOM", 2}, {"ROC", 1}},
	     "1 fighter, 2 bombers, 1 rocket"},
	    {3, "UNIT_ATTACK_INFO_AIR", {{"FIG", 2}, {"BOM", 1}, {"ROC", 2}}, "2 J\xE4ger, 1 Bomber, 2 Raketen"},
	    {LANGUAGE_ENGLISH, "ASKEXPEDITIONREQDESC", {{"NUM", 1}},
	     "GER offers us X (1 unit under its command, Y) as an expeditionary force. It stands in Z."},
	    {LANGUAGE_ENGLISH, "ASKEXPEDITIONREQDESC", {{"NUM", 3}},
	     "GER offers us X (3 units under its command, Y) as an expeditionary force. It stands in Z."},
	    {LANGUAGE_ENGLISH, "ASKBUYLICENCEREQDESC", {{"NUM", 1}},
	     "GER wants to buy a licence to build Y: 1 unit for 10 money in all."},
	    {3, "ASKBUYLICENCEREQDESC", {{"NUM", 4}}, "GER moechte eine Lizenz fuer Y kaufen: 4 Einheiten fuer insgesamt 10 Geld."},
	    // The production distribution's tooltips and the faction size condition.
	    {LANGUAGE_ENGLISH, "DCG_TROOPS_GOODS", {{"TROOPS", 1}}, "Of which 5% for 1 brigade"},
	    {3, "DCG_TROOPS_GOODS", {{"TROOPS", 12}}, "Davon 5% fuer 12 Brigaden"},
	    {LANGUAGE_ENGLISH, "DCG_UPGRADE", {{"UNITS", 1}}, "Upgrading 1 unit needs 5 IC"},
	    {2, "DCG_UPGRADE", {{"UNITS", 2}}, "Modernisation de 2 unites : 5 IC"},
	    {LANGUAGE_ENGLISH, "DCG_RESEARCH", {{"COUNT", 1}},
	     "Research points per day: 2.50 over 1 project (80% of full speed)"},
	    {LANGUAGE_ENGLISH, "DCG_RESEARCH", {{"COUNT", 4}},
	     "Research points per day: 2.50 over 4 projects (80% of full speed)"},
	    {3, "DCG_RESEARCH", {{"COUNT", 1}}, "Forschungspunkte pro Tag: 2.50 fuer 1 Projekt (80% der vollen Geschwindigkeit)"},
	    {LANGUAGE_ENGLISH, "IS_NUM_IN_FACTION_TRIGGER", {{"VAL", 1}}, "The faction has at least 1 member\n"},
	    {LANGUAGE_ENGLISH, "IS_BELOW_NUM_IN_FACTION_TRIGGER", {{"VAL", 3}}, "The faction has fewer than 3 members\n"},
	    {2, "IS_NUM_IN_FACTION_TRIGGER", {{"VAL", 2}}, "La faction a au moins 2 membres\n"},
	};
	for (const auto& c : cases)
	{
		// Stands before the database is created, so that it also catches what loading logs, and is
		// new for each case, so that one case's messages cannot fail the next.
		CLogCapture log;
		CreateTextDatabase(csv, c.language);
		// The files are loaded as one text, so a key that stands in two of them would count as a
		// duplicate here too.
		EXPECT_FALSE(log.Contains("Duplicate text-key")) << log.GetAllText();
		CLocalisedText text{CString(c.key)};
		for (const auto& [name, count] : c.counts)
			text.AddIntArgument(CString(name), count);
		// Each case is offered the same fixed texts, whether or not its own text uses them; this
		// keeps the table down to the counts.
		for (const auto& argument : std::vector<std::pair<const char*, const char*>>{
		         {"MEN", "900"}, {"ACTOR", "GER"}, {"UNIT", "X"}, {"TYPE", "Y"}, {"PROV", "Z"}, {"CASH", "10"},
		         {"IC", "5"}, {"SPEED", "2.50"}, {"PERCENT", "80%"}})
		{
			const CString name(argument.first);
			// A name already given as a count must not be given again as a text. UNIT is both: in
			// UNIT_ATTACK_INFO_ARMY it is the number of divisions, so "X" is skipped, while in
			// ASKEXPEDITIONREQDESC only NUM is a count and UNIT becomes "X".
			if (std::none_of(c.counts.begin(), c.counts.end(), [&](const auto& count) { return CString(count.first) == name; }))
				text.AddStringArgument(name, CString(argument.second));
		}
		SGrammar settings;
		settings.Language = c.language;
		EXPECT_EQ(text.Format(settings), CString(c.text)) << c.language << " " << c.key;
		// Asked after Format, so that errors logged while the text is put together are caught as
		// well.
		EXPECT_FALSE(log.Contains("TEXT ERROR")) << log.GetAllText();
	}
	// Puts a default database in place of the last case's, so that tests run later in the same
	// process do not find these texts.
	SetTextDatabase(new CTextDatabase());
}

// A message hands its counts over as texts (key arguments that show themselves): a whole
// number among them agrees as the number, a word as its own grammar.
TEST(CountedTexts, MessageCountsGivenAsTextsAgree)
{
	const CString csv(ReadTexts().c_str());
	const struct
	{
		int language;
		// Kept as text, unlike the integers of the test above: "12" has to be recognised as a
		// number before "wings" can be chosen over "wing".
		const char* count;
		const char* text;
	} cases[] = {
	    {LANGUAGE_ENGLISH, "1", "The Reich reserve R sends wings to T (a reserve of 1 wing)."},
	    {LANGUAGE_ENGLISH, "3", "The Reich reserve R sends wings to T (a reserve of 3 wings)."},
	    {LANGUAGE_ENGLISH, "0", "The Reich reserve R sends wings to T (a reserve of 0 wings)."},
	    {LANGUAGE_ENGLISH, "12", "The Reich reserve R sends wings to T (a reserve of 12 wings)."},
	    {3, "1", "Die Reserve R (Reich) entsendet Staffeln zu T (Reserve von 1 Staffel)."},
	    {3, "2", "Die Reserve R (Reich) entsendet Staffeln zu T (Reserve von 2 Staffeln)."},
	};
	for (const auto& c : cases)
	{
		CLogCapture log;
		CreateTextDatabase(csv, c.language);
		CLocalisedText text{CString("REINFORCE_AIR_LOG")};
		text.AddKeyArgument(CString("MONARCHTITLE"), CString("Reich"));
		text.AddKeyArgument(CString("RESERVE"), CString("R"));
		text.AddKeyArgument(CString("TARGET"), CString("T"));
		// Only this argument differs between the cases of one language, so a wrong noun form
		// points to how the count was read.
		text.AddKeyArgument(CString("NUM"), CString(c.count));
		SGrammar settings;
		settings.Language = c.language;
		EXPECT_EQ(text.Format(settings), CString(c.text)) << c.language << " " << c.count;
		EXPECT_FALSE(log.Contains("TEXT ERROR")) << log.GetAllText();
	}
	// A text that is no whole number ("1x") agrees as the neutral singular, as before; a
	// negative count as a plural.
	CreateTextDatabase(csv, LANGUAGE_ENGLISH);
	// The loop above ends on a German case, which is why the database was created anew in English
	// before these two texts.
	for (const auto& [count, text] :
	     std::vector<std::pair<const char*, const char*>>{{"1x", "1x day left"}, {"-2", "-2 days left"}})
	{
		CLocalisedText left{CString("DAYS_LEFT")};
		left.AddKeyArgument(CString("COUNT"), CString(count));
		SGrammar settings;
		settings.Language = LANGUAGE_ENGLISH;
		EXPECT_EQ(left.Format(settings), CString(text)) << count;
	}
	SetTextDatabase(new CTextDatabase());
}
