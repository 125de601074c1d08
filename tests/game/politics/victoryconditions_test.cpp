// Victory conditions: the catalogue of "faction_aims.txt", the initial choice (primary
// conditions first, every flag of an earlier game cleared), completing a set-up screen's
// list, chosen lists applied from pairs (an odd list, an empty list, a name twice), the
// daily check that announces a victory once, the saved block and the command.

#include "../../common/logcapture.h"
#include "../../common/memorysource.h"

#include "commands/victorycommands.h"
#include "defs/modifierdefinition.h"
#include "files/keywords.h"
#include "files/lexer.h"
#include "files/reader.h"
#include "log/logstream.h"
#include "politics/faction.h"
#include "politics/ideology.h"
#include "politics/victoryconditionmanager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
// With three conditions to choose, axis has too few primaries (A2 and A4) and must draw a third,
// while allies has one too many. A3 and B1 can never hold, A1, A2 and A5 always do, and A4 and B2
// to B4 have no trigger at all.
const char* const AIMS = "axis = {\n"
                         "  A1 = { trigger = { always = yes } }\n"
                         "  A2 = { primary = yes trigger = { always = yes } }\n"
                         "  A3 = { trigger = { always = no } }\n"
                         "  A4 = { primary = yes }\n"
                         "  A5 = { trigger = { always = yes } }\n"
                         "}\n"
                         "allies = {\n"
                         "  B1 = { primary = yes trigger = { always = no } }\n"
                         "  B2 = { primary = yes }\n"
                         "  B3 = { primary = yes }\n"
                         "  B4 = { primary = yes }\n"
                         "}\n";

class VictoryConditions : public ::testing::Test
{
protected:
	void SetUp() override
	{
		// The definitions last for the whole process, so just the first test to get here builds
		// them.
		if (CModifierDefinition::GetCount() == 0)
			CModifierDefinition::InitDefinitions();
		const CString path = CString(ZORV_DATA) + "/common/ideologies.txt";
		CReader reader(std::make_unique<CTextLexer>(path), path);
		CIdeologyDataBase::GetInstance().Load(reader);
		m_Axis = CIdeologyDataBase::GetInstance().FindFactionByTag("axis");
		m_Allies = CIdeologyDataBase::GetInstance().FindFactionByTag("allies");
		ASSERT_TRUE(m_Axis->IsValid() && m_Allies->IsValid());
		// The handler is static and serves every manager in a test, so m_Winners collects the
		// victories of all of them. It captures this fixture, which is why TearDown has to take it
		// away before the fixture is destroyed.
		CVictoryConditionManager::SetVictoryHandler([this](CFaction& winner) { m_Winners.push_back(winner.GetTag().GetStdString()); });
	}
	void TearDown() override { CVictoryConditionManager::SetVictoryHandler(nullptr); }

	static void Load(CVictoryConditionManager& manager, const std::string& text)
	{
		CMemorySource source(text, false, "faction_aims.txt");
		manager.Load(source.Reader());
	}
	// Reads the flags over the whole catalogue, so the names come in file order and each at most
	// once. FindConditions gives the chosen list instead, in its own order and with repeats. The
	// faction must have a block in the loaded text, since the list for any other is null.
	static std::vector<std::string> ChosenNames(const CVictoryConditionManager& manager, const CFaction* faction)
	{
		std::vector<std::string> names;
		for (const CVictoryCondition* condition : *manager.GetAllConditions(faction))
			if (condition->IsChosen())
				names.push_back(condition->GetName().GetStdString());
		return names;
	}
	// Builds the flat form in which chosen lists travel: name, date, name, date.
	static std::vector<CString> Strings(std::initializer_list<const char*> texts)
	{
		std::vector<CString> strings;
		for (const char* text : texts)
			strings.push_back(CString(text));
		return strings;
	}

	// Both factions belong to the ideology database and are not deleted here.
	CFaction* m_Axis = nullptr;
	CFaction* m_Allies = nullptr;
	std::vector<std::string> m_Winners;
};
}  // namespace

TEST_F(VictoryConditions, CatalogueInFileOrderWithAnUnknownFactionUnderTheNullFaction)
{
	CCapturedLog log;
	CVictoryConditionManager manager(3, 2);
	// No faction has the tag "nobody", so its block is kept under the null faction, third in file
	// order, rather than lost.
	CMemorySource source(std::string(AIMS) + "nobody = { N1 = { primary = yes bogus = 3 } }\n", false, "faction_aims.txt");
	manager.Load(source.Reader());
	ASSERT_EQ(manager.GetFactions().size(), 3u);
	EXPECT_EQ(manager.GetFactionIndex(m_Allies), 1);
	EXPECT_EQ(manager.GetFactions()[2], &GetNullFaction());
	ASSERT_EQ(manager.GetAllConditions(m_Axis)->size(), 5u);
	EXPECT_EQ((*manager.GetAllConditions(m_Axis))[3]->GetName().GetStdString(), "A4");
	EXPECT_TRUE((*manager.GetAllConditions(m_Axis))[3]->IsPrimary());
	EXPECT_FALSE((*manager.GetAllConditions(m_Axis))[0]->IsPrimary());
	EXPECT_EQ((*manager.GetAllConditions(m_Axis))[0]->GetDate(), CKyvDate());
	// The unknown key of a condition is reported and skipped; the rest of it is read.
	EXPECT_EQ(log.Count(LOG_MORVANDELL_ERROR, "Unexpected token: bogus"), 1);
	EXPECT_TRUE(manager.GetAllConditions(&GetNullFaction())->front()->IsPrimary());

	// The loaded text has no block for this faction. Both list lookups then give null, not an
	// empty list, so a caller must test the pointer; the counts give 0 and the index -1.
	CFaction* comintern = CIdeologyDataBase::GetInstance().FindFactionByTag("comintern");
	EXPECT_EQ(manager.FindConditions(comintern), nullptr);
	EXPECT_EQ(manager.GetAllConditions(comintern), nullptr);
	EXPECT_EQ(manager.GetNumberOfConditions(comintern), 0);
	EXPECT_EQ(manager.CountFulfilled(comintern), 0);
	EXPECT_EQ(manager.GetFactionIndex(comintern), -1);
}

TEST_F(VictoryConditions, InitialChoiceTakesThePrimariesFirstAndClearsAnEarlierGamesFlags)
{
	CVictoryConditionManager manager(3, 2);
	Load(manager, AIMS);
	for (int seed : {1, 2, 3, 17, 1936})
	{
		// An earlier game chose everything.
		for (const CFaction* faction : {m_Axis, m_Allies})
			for (CVictoryCondition* condition : *manager.GetAllConditions(faction))
				condition->SetChosen(true);
		// Several seeds are tried because the third axis condition is drawn: whatever the draw,
		// the primaries must be in.
		manager.SeedLocalRandom(seed);
		manager.SelectInitialConditions();
		const std::vector<std::string> axis = ChosenNames(manager, m_Axis);
		// A2 and A4 plus one of A1, A3 and A5. A flag left over from the earlier game would make
		// the count larger than 3.
		ASSERT_EQ(axis.size(), 3u) << seed;
		EXPECT_NE(std::find(axis.begin(), axis.end(), "A2"), axis.end()) << seed;
		EXPECT_NE(std::find(axis.begin(), axis.end(), "A4"), axis.end()) << seed;
		// More primaries than the number to choose: the first ones in file order.
		EXPECT_EQ(ChosenNames(manager, m_Allies), (std::vector<std::string>{"B1", "B2", "B3"})) << seed;
	}
	// The draw is the local generator's: the same seed, the same choice.
	manager.SeedLocalRandom(5);
	manager.SelectInitialConditions();
	const std::vector<std::string> once = ChosenNames(manager, m_Axis);
	// Each choice moves the generator on, so it has to be seeded again for the second choice to
	// match.
	manager.SeedLocalRandom(5);
	manager.SelectInitialConditions();
	EXPECT_EQ(ChosenNames(manager, m_Axis), once);
}

TEST_F(VictoryConditions, ChosenListsFromPairs)
{
	CCapturedLog log;
	CVictoryConditionManager manager(3, 2);
	Load(manager, AIMS);
	struct SCase
	{
		const char* what;
		std::vector<CString> list;
		bool accepted;
		std::vector<std::string> chosen;  // names of the chosen list, in order
		int fulfilled;
	};
	// The date alone decides what counts as fulfilled here, as no daily update runs: A1 in 1936
	// counts, but A1 in year 1 does not, although its trigger holds. With A5 listed twice, both
	// entries are the same condition, so the later year 1 replaces 1940 and the count is 0. In the
	// odd list A4 has no date and is dropped; of the unknown name the whole pair is skipped.
	const std::vector<SCase> cases = {
	    {"pairs", Strings({"A1", "1936.5.1.0", "A3", "1.1.1.0"}), true, {"A1", "A3"}, 1},
	    {"a name twice", Strings({"A5", "1940.1.1.0", "A5", "1.1.1.0"}), true, {"A5", "A5"}, 0},
	    {"an odd list", Strings({"A2", "1936.1.1.0", "A4"}), true, {"A2"}, 1},
	    {"an unknown name", Strings({"A9", "1936.1.1.0", "A1", "1.1.1.0"}), true, {"A1"}, 0},
	};
	// All rows run on one manager, so each also shows that a new list replaces the one before it
	// entirely.
	for (const SCase& test : cases)
	{
		EXPECT_EQ(manager.ApplyChosenConditions(m_Axis, test.list), test.accepted) << test.what;
		std::vector<std::string> names;
		for (const CVictoryCondition* condition : *manager.FindConditions(m_Axis))
			names.push_back(condition->GetName().GetStdString());
		EXPECT_EQ(names, test.chosen) << test.what;
		EXPECT_EQ(manager.CountFulfilled(m_Axis), test.fulfilled) << test.what;
	}
	// A dated condition is fulfilled after loading; one in year 1 is not.
	manager.ApplyChosenConditions(m_Axis, Strings({"A1", "1936.5.1.0", "A3", "1.1.1.0"}));
	EXPECT_TRUE((*manager.FindConditions(m_Axis))[0]->IsFulfilled());
	EXPECT_EQ((*manager.FindConditions(m_Axis))[0]->GetDate(), CKyvDate("1936.5.1"));
	EXPECT_FALSE((*manager.FindConditions(m_Axis))[1]->IsFulfilled());

	// An empty list is refused with a log line, and the chosen conditions stay.
	EXPECT_FALSE(manager.ApplyChosenConditions(m_Axis, {}));
	// A lone name makes no pair, so after dropping it the list is empty and is refused like the
	// one above; hence two log lines.
	EXPECT_FALSE(manager.ApplyChosenConditions(m_Axis, Strings({"A1"})));
	// Still A1 and A3 from the last accepted list.
	EXPECT_EQ(manager.GetNumberOfConditions(m_Axis), 2);
	EXPECT_EQ(log.Count(LOG_ERROR, "an empty list is refused"), 2);
	// A faction that is not in the manager.
	EXPECT_FALSE(manager.ApplyChosenConditions(CIdeologyDataBase::GetInstance().FindFactionByTag("comintern"),
	                                           Strings({"A1", "1.1.1.0"})));
}

TEST_F(VictoryConditions, CompleteSelectionBringsAListToTheNumberToChoose)
{
	CVictoryConditionManager manager(3, 2);
	Load(manager, AIMS);
	manager.SeedLocalRandom(7);
	// The dates are mere marks here: each carries the number of its condition, so a pair torn
	// apart by the selection would show.
	std::vector<CString> tooMany = Strings({"A1", "d1", "A2", "d2", "A3", "d3", "A4", "d4", "A5", "d5"});
	manager.CompleteSelection(m_Axis, tooMany);
	// Three pairs of two strings; two of the five pairs were taken out.
	ASSERT_EQ(tooMany.size(), 6u);
	for (size_t p = 0; p < tooMany.size(); p += 2)
		EXPECT_EQ(tooMany[p + 1].GetStdString(), "d" + tooMany[p].GetStdString().substr(1)) << "pairs stay whole";

	// One whole pair is kept and two conditions are drawn to reach three. The dropped "A1" may
	// come back as one of those drawn, this time with a date.
	std::vector<CString> tooFew = Strings({"A3", "1.1.1.0", "A1"});  // the unpaired "A1" is no pair
	manager.CompleteSelection(m_Axis, tooFew);
	ASSERT_EQ(tooFew.size(), 6u);
	EXPECT_EQ(tooFew[0].GetStdString(), "A3");
	std::vector<std::string> names = {tooFew[0].GetStdString(), tooFew[2].GetStdString(), tooFew[4].GetStdString()};
	// std::unique compares neighbours only, so the names are sorted first to bring equal ones
	// together.
	std::sort(names.begin(), names.end());
	EXPECT_EQ(std::unique(names.begin(), names.end()), names.end()) << "each added condition is a new one";
	// A condition added by the manager starts with the date in year 1, which means not yet
	// fulfilled.
	EXPECT_EQ(tooFew[3].GetStdString(), "1.1.1.0");
}

TEST_F(VictoryConditions, DailyUpdateAnnouncesAVictoryOnceOnly)
{
	// Three conditions are chosen for a faction, and two fulfilled ones are enough to win.
	CVictoryConditionManager manager(3, 2);
	Load(manager, AIMS);
	// A1 and A5 hold; A3 does not.
	manager.ApplyChosenConditions(m_Axis, Strings({"A1", "1.1.1.0", "A3", "1.1.1.0", "A5", "1.1.1.0"}));
	manager.ApplyChosenConditions(m_Allies, Strings({"B1", "1.1.1.0"}));
	const CKyvDate first("1936.1.2"), second("1936.1.3");
	manager.DailyUpdate(first);
	EXPECT_TRUE(manager.IsWon());
	EXPECT_EQ(m_Winners, std::vector<std::string>{"axis"});
	EXPECT_EQ(manager.CountFulfilled(m_Axis), 2);
	EXPECT_EQ(manager.CountFulfilled(m_Allies), 0);
	// Axis still has its two fulfilled conditions on the second day, so only the memory of the
	// first victory keeps it from being announced again.
	manager.DailyUpdate(second);
	EXPECT_EQ(m_Winners.size(), 1u) << "no second victory";
	// The date is the day a condition became fulfilled, kept while it holds.
	EXPECT_EQ((*manager.FindConditions(m_Axis))[0]->GetDate(), first);
	EXPECT_FALSE((*manager.FindConditions(m_Axis))[1]->IsFulfilled());

	// A game loaded as finished announces nothing either.
	CVictoryConditionManager loaded(3, 2);
	// A saved block holds only names and dates, so the catalogue must be loaded before the block
	// is read.
	Load(loaded, AIMS);
	// The text starts inside the block, at its first field. The faction tag comes last in the
	// list, after the pairs: five strings are two pairs and a tag.
	CMemorySource source("faction = { \"A1\" \"1.1.1.0\" \"A5\" \"1.1.1.0\" \"axis\" } game_finished = yes }");
	loaded.ReadBlock(source.Reader());
	EXPECT_TRUE(loaded.IsFinished());
	loaded.DailyUpdate(first);
	// The single entry is the first manager's victory. The finished game still refreshed its
	// conditions, which is why the year 1 dates of A1 and A5 now count as two fulfilled.
	EXPECT_EQ(m_Winners.size(), 1u);
	EXPECT_EQ(loaded.CountFulfilled(m_Axis), 2);
}

// Save -> load -> save of the block is byte-identical; unknown keys are reported and
// skipped, and a list without its faction tag is refused.
TEST_F(VictoryConditions, SavedBlockRoundTrip)
{
	CVictoryConditionManager manager(3, 2);
	Load(manager, AIMS);
	// A1 stands twice in the list and counts twice. A3 never holds, so the two fulfilled
	// conditions needed to win come from A1 alone; a save that dropped repeats would change the
	// outcome.
	manager.ApplyChosenConditions(m_Axis, Strings({"A1", "1936.5.1.12", "A3", "1.1.1.0", "A1", "1.1.1.0"}));
	manager.ApplyChosenConditions(m_Allies, Strings({"B4", "1939.9.1.0"}));
	manager.DailyUpdate(CKyvDate("1936.6.1"));
	ASSERT_TRUE(manager.IsWon());
	const std::string saved = WrittenText([&](CWriter& writer) { writer.WriteKeyedObject(GetOrAddKeywordId("victory_conditions"), manager); });
	EXPECT_NE(saved.find("\"A1\""), std::string::npos);
	EXPECT_NE(saved.find("\"axis\""), std::string::npos);
	EXPECT_NE(saved.find("game_finished=yes"), std::string::npos);

	CCapturedLog log;
	CVictoryConditionManager read(3, 2);
	Load(read, AIMS);
	CMemorySource source(saved);
	// Takes the key in front of the block, as ReadBlock expects to start with the fields inside.
	// The hand-written texts have no key and skip this step.
	ASSERT_TRUE(source.Reader().ReadNext());
	read.ReadBlock(source.Reader());
	const std::string again = WrittenText([&](CWriter& writer) { writer.WriteKeyedObject(GetOrAddKeywordId("victory_conditions"), read); });
	EXPECT_EQ(again, saved);

	// Read into the manager that already holds the saved lists: the refused empty list must leave
	// the three axis entries, the repeated A1 among them, as they are.
	CMemorySource bad("mystery = { 1 2 } faction = { } game_finished = no }");
	read.ReadBlock(bad.Reader());
	EXPECT_EQ(log.Count(LOG_MORVANDELL_ERROR, "Unexpected token: mystery"), 1);
	EXPECT_EQ(log.Count(LOG_ERROR, "without a faction tag"), 1);
	EXPECT_EQ(read.GetNumberOfConditions(m_Axis), 3) << "nothing lost";
}

TEST_F(VictoryConditions, ChooseCommandRoundTrip)
{
	CVictoryConditionManager manager(3, 2);
	Load(manager, AIMS);
	manager.SeedLocalRandom(11);
	manager.SelectInitialConditions();
	std::vector<CCommand*> posted;
	// One command is posted for each faction of the catalogue, in file order, so axis comes first.
	// The receiver owns the commands, and this test deletes them at its end.
	PostChosenConditions(manager, [&](CCommand* command) { posted.push_back(command); });
	ASSERT_EQ(posted.size(), 2u);
	auto* axis = dynamic_cast<CChooseVictoryConditionsCommand*>(posted[0]);
	ASSERT_NE(axis, nullptr);
	EXPECT_EQ(axis->GetFaction(), m_Axis);
	// Three chosen conditions, each as a name and a date.
	EXPECT_EQ(axis->GetList().size(), 6u);
	EXPECT_TRUE(axis->IsValid());

	// The command's type serves as the key of its block, which is read off again before ReadBlock.
	const std::string text = WrittenText([&](CWriter& writer) { writer.WriteKeyedObject(axis->GetType(), *axis); });
	CMemorySource source(text);
	ASSERT_TRUE(source.Reader().ReadNext());
	CChooseVictoryConditionsCommand read;
	read.ReadBlock(source.Reader());
	EXPECT_EQ(read.GetFaction(), axis->GetFaction());
	EXPECT_EQ(read.GetList(), axis->GetList());
	// What Execute does on every machine.
	manager.ChooseConditions(read.GetFaction(), read.GetList());
	EXPECT_EQ(manager.GetNumberOfConditions(m_Axis), 3);

	// No faction, or the null faction, is refused; an empty list is a valid choice of nothing.
	EXPECT_FALSE(CChooseVictoryConditionsCommand(nullptr, axis->GetList()).IsValid());
	EXPECT_FALSE(CChooseVictoryConditionsCommand(CIdeologyDataBase::GetInstance().FindFactionByTag("nobody"),
	                                             axis->GetList()).IsValid());
	EXPECT_TRUE(CChooseVictoryConditionsCommand(m_Axis, {}).IsValid());
	// Deleted last, because axis points at the first command and its list is still used in the
	// checks above.
	for (CCommand* command : posted)
		delete command;
}

// The game's own file: every faction has four conditions, two of them primary.
TEST_F(VictoryConditions, SampleFileLoads)
{
	CCapturedLog log;
	// Four to choose from four in the file: the choice for each faction can take in its whole
	// list.
	CVictoryConditionManager manager(4, 3);
	const CString path = CString(ZORV_DATA) + "/common/faction_aims.txt";
	CReader reader(std::make_unique<CTextLexer>(path), path);
	manager.Load(reader);
	ASSERT_EQ(manager.GetFactions().size(), 3u);
	for (const CFaction* faction : manager.GetFactions())
	{
		// A misspelt tag in the file would land under the null faction and fail here, even though
		// the number of factions could still be three.
		EXPECT_TRUE(faction->IsValid());
		ASSERT_EQ(manager.GetAllConditions(faction)->size(), 4u);
		int primaries = 0;
		for (const CVictoryCondition* condition : *manager.GetAllConditions(faction))
			primaries += condition->IsPrimary() ? 1 : 0;
		EXPECT_EQ(primaries, 2);
	}
}
