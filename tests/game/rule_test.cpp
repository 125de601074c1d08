/*
 * Exercises rule sets, each a row of switches indexed by a registry of four definitions. Switches
 * are set by index, by definition or by reading keyword statements, and are combined entry by
 * entry or by merging whole sets. A merge also records the address of the other set as a source,
 * from which the explanatory lines are later built. Registry and text database are global, so the
 * fixture fills both before each test and resets them afterwards.
 */
#include "defs/rule.h"

#include "defstesthelpers.h"
#include "files/keywords.h"
#include "log/logsinks.h"
#include "text/textdatabase.h"

#include <gtest/gtest.h>

namespace
{
// Localised texts that differ from their keys, so the tests see them come from the
// database.
class Rule : public testing::Test
{
protected:
	void SetUp() override
	{
		// Clearing has to come first, because registering leaves a filled registry untouched.
		ClearRuleDefinitions();
		RegisterRuleDefinitions();
		// RULE_ALLIANCE_GUARANTEE is left out on purpose: the Texts test needs a key without an
		// entry.
		CreateTextDatabase("YES;Ja\nNO;Nein\nRULE_LIMITED_WAR;Limited war\nRULE_FREE_RESOURCE_GIFTS;Free gifts\n",
		                   LANGUAGE_ENGLISH);
	}
	void TearDown() override
	{
		SetTextDatabase(new CTextDatabase());
		ClearRuleDefinitions();
	}

	static void Read(CRule& rule, const std::string& text) { DefsTest::ReadFields(rule, text); }
};

// The hex escape ends at G, which is no hex digit, so the text is the byte A7, G, the localised
// YES, then A7 and W.
const CString GREEN_YES = "\xA7GJa\xA7W";
}  // namespace

TEST_F(Rule, RegistryHoldsFourDefinitionsInOrder)
{
	ASSERT_EQ(GetRuleDefinitionCount(), 4);
	const char* names[] = {"NONE", "RULE_LIMITED_WAR", "RULE_ALLIANCE_GUARANTEE", "RULE_FREE_RESOURCE_GIFTS"};
	// Keywords are separate from names, and reading goes by the keyword. The third must therefore
	// be written "allience_wide_guarantee", exactly as spelled here, in any text that sets it.
	const char* keywords[] = {"none", "limited_war", "allience_wide_guarantee", "free_resource_gifts"};
	for (int i = 0; i < 4; ++i)
	{
		const CRuleDefinition* definition = GetRuleDefinition(i);
		EXPECT_EQ(definition->GetName(), CString(names[i]));
		EXPECT_EQ(GetKeywordText(definition->GetKeyword()), CString(keywords[i]));
		EXPECT_EQ(definition->GetIndex(), i);
		EXPECT_TRUE(definition->IsPositive());
		EXPECT_TRUE(definition->IsValid());
	}
	RegisterRuleDefinitions();  // a filled registry stays as it is
	EXPECT_EQ(GetRuleDefinitionCount(), 4);

	// The null rule shares its name and keyword with entry 0 but is a different object: entry 0 is
	// valid and positive, this one is neither.
	const CRuleDefinition* null = GetNullRule();
	EXPECT_FALSE(null->IsValid());
	EXPECT_EQ(null->GetName(), CString("NONE"));
	EXPECT_EQ(null->GetKeyword(), KW_none);
	EXPECT_FALSE(null->IsPositive());
}

TEST_F(Rule, ReadingSwitchesAndIcon)
{
	CRule rule;
	Read(rule, "limited_war = yes limited_war = no none = yes free_resource_gifts = YES icon = 7");
	EXPECT_FALSE(rule.GetValue(1));  // the last statement wins
	EXPECT_TRUE(rule.GetValue(0));
	EXPECT_FALSE(rule.GetValue(2));
	EXPECT_TRUE(rule.GetValue(3));
	EXPECT_EQ(rule.GetIcon(), 7);
}

TEST_F(Rule, BadValuesAndUnknownKeys)
{
	CLogCapture log;
	CRule rule;
	rule.SetValue(CRule::RULE_LIMITED_WAR, true);
	// The icon keeps the leading digits of "3x", while a switch with an unreadable word falls back
	// to off and overwrites the true set before.
	Read(rule, "limited_war = maybe icon = 3x");
	EXPECT_FALSE(rule.GetValue(1));  // malformed reads as no
	EXPECT_EQ(rule.GetIcon(), 3);
	EXPECT_TRUE(log.Contains("Malformed token: maybe"));

	// An unknown key is reported; its block is skipped whole, so the statements inside it
	// do not set this set's switches and the statement after it still does.
	Read(rule, "total_war = { limited_war = yes } allience_wide_guarantee = yes");
	EXPECT_FALSE(rule.GetValue(1));
	EXPECT_TRUE(rule.GetValue(2));
	bool reported = false;
	for (const SLogRecord& record : log.GetRecords())
		if (record.category == LOG_ERROR && record.text == CString("unknown rule 'total_war' in file test.txt"))
			reported = true;
	EXPECT_TRUE(reported) << log.GetAllText();
}

TEST_F(Rule, GetValueChecksItsIndex)
{
	CRule rule;
	// Index 3 is the last entry; the one after it, a negative one and a huge one all read as off.
	rule.SetValue(3, true);
	EXPECT_TRUE(rule.GetValue(3));
	EXPECT_FALSE(rule.GetValue(4));
	EXPECT_FALSE(rule.GetValue(-1));
	EXPECT_FALSE(rule.GetValue(1 << 30));
}

TEST_F(Rule, EntryOperations)
{
	CRule rule;
	rule.OrValue(1, true);
	rule.OrValue(1, false);
	EXPECT_TRUE(rule.GetValue(1));
	rule.AndValue(1, true);
	EXPECT_TRUE(rule.GetValue(1));
	// True and not true is false, so passing true here switches the entry off.
	rule.AndNotValue(1, true);
	EXPECT_FALSE(rule.GetValue(1));
	rule.OrDefinition(*GetRuleDefinition(2), true);
	rule.OrValue(3, true);
	EXPECT_TRUE(rule.GetValue(2));

	CRule copy;
	copy.CopyValues(rule);
	EXPECT_TRUE(copy.GetValue(2));
	EXPECT_TRUE(copy.GetValue(3));
	copy.AndAll(false);
	for (int i = 0; i < 4; ++i)
		EXPECT_FALSE(copy.GetValue(i)) << i;
}

TEST_F(Rule, MergingRemembersSources)
{
	CRule faction;
	faction.SetValue(1, true);
	CRule country;
	country.MergeOr(faction);
	EXPECT_TRUE(country.GetValue(1));
	ASSERT_EQ(country.GetSources().GetSize(), 1);
	// The list holds the address of the merged set, not a copy, so a source has to live as long as
	// it is listed.
	EXPECT_EQ(country.GetSources().GetHeadData(), &faction);
	// The faction's own line, not the country's.
	EXPECT_EQ(country.FormatSources(1), CString(": ") + GREEN_YES);
	EXPECT_EQ(country.FormatSources(2), CString());

	CRule other;
	other.SetValue(1, true);
	// Both sides have entry 1 on, so it survives the And, and the second source adds its own line
	// after the first.
	country.MergeAnd(other);
	EXPECT_TRUE(country.GetValue(1));
	EXPECT_EQ(country.FormatSources(1), CString(": ") + GREEN_YES + "\n: " + GREEN_YES);

	CRule stranger;
	stranger.SetValue(1, true);
	country.Remove(stranger);  // not a source: values change, sources stay
	EXPECT_FALSE(country.GetValue(1));
	EXPECT_EQ(country.GetSources().GetSize(), 2);

	country.Remove(faction);
	EXPECT_EQ(country.GetSources().GetSize(), 1);
	EXPECT_EQ(country.GetSources().GetHeadData(), &other);

	country.Clear();
	EXPECT_TRUE(country.GetSources().IsEmpty());
}

TEST_F(Rule, RemovingWhileTheSourcesAreWalkedOnlyMarks)
{
	CRule a;
	CRule b;
	CRule country;
	// Both sets are entirely off, since this test is about the source list and not the values.
	country.MergeOr(a);
	country.MergeOr(b);
	country.GetSources().Lock();
	country.Remove(a);
	EXPECT_EQ(country.GetSources().GetSize(), 2);
	// Under the lock the node stays linked and is merely flagged, so a walk standing on it can
	// continue; unlocking then drops it.
	EXPECT_TRUE(country.GetSources().GetHead()->IsRemoved());
	country.GetSources().UnlockAndPurge();
	EXPECT_EQ(country.GetSources().GetSize(), 1);
	EXPECT_EQ(country.GetSources().GetHeadData(), &b);
}

TEST_F(Rule, Texts)
{
	CRule rule;
	EXPECT_EQ(rule.GetDescription(), CString());
	EXPECT_EQ(rule.FormatValue(1), CString(": \xA7RNein\xA7W"));
	EXPECT_EQ(rule.FormatSources(1), CString());  // off and without sources: nothing

	rule.SetValue(1, true);
	rule.SetValue(3, true);
	EXPECT_EQ(rule.GetName(), CString());
	EXPECT_EQ(rule.FormatValue(1), CString(": ") + GREEN_YES);
	EXPECT_EQ(rule.FormatSources(1), CString(": ") + GREEN_YES);
	// Entries that are on appear in registry order, separated by a line break with none at the
	// end.
	EXPECT_EQ(rule.GetDescription(), CString("Limited war: ") + GREEN_YES + "\nFree gifts: " + GREEN_YES);
	// A key without a localisation shows itself.
	rule.SetValue(2, true);
	EXPECT_NE(rule.GetDescription().Find(CString("RULE_ALLIANCE_GUARANTEE: ") + GREEN_YES), -1);
}
