// Laws and law groups: indices over groups, the null entries, costs, modifier values, the
// "allow" condition, the setup log, lookups of a key given twice, and the sample file.

#include "../../common/logcapture.h"
#include "../../common/memorysource.h"

#include "country/countrytag.h"
#include "defs/modifierdefinition.h"
#include "files/keywords.h"
#include "log/logstream.h"
#include "politics/laws.h"
#include "triggers/eventscope.h"
#include "triggers/trigger.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Laws live in one shared database that TearDown empties, so each test loads what it needs and
// leaves no laws for later tests.
class LawsTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		// Law blocks hold modifier keys such as industrial_efficiency, which are looked up among
		// these definitions.
		if (CModifierDefinition::GetCount() == 0)
			CModifierDefinition::InitDefinitions();
	}
	void TearDown() override { CLawDataBase::GetInstance().Clear(); }

	static void Load(const std::string& text)
	{
		CMemorySource source(text, false, "laws.txt");
		CLawDataBase::GetInstance().Load(source.Reader());
	}
};

// The three laws cover the three forms of "allow": a has none, b has one with a condition, and c
// has an empty one.
const char* const TWO_GROUPS = "G1 = {\n"
                               "  a = { cost = 2.5 industrial_efficiency = 0.1 }\n"
                               "  b = { allow = { tag = GER } }\n"
                               "}\n"
                               "G2 = { c = { allow = { } dissent = 1 } }\n";
}  // namespace

TEST_F(LawsTest, IndicesRunOverAllGroupsWithTheNullEntriesFirst)
{
	CCapturedLog log;
	Load(TWO_GROUPS);
	const CLawDataBase& laws = CLawDataBase::GetInstance();
	// Three laws and two groups in the text, plus one null entry of each kind at index 0.
	ASSERT_EQ(laws.GetNumberOfLaws(), 4);
	ASSERT_EQ(laws.GetNumberOfLawGroups(), 3);

	struct SExpected
	{
		const char* key;
		int index;
		const char* group;
	};
	// The index runs on from G1 into G2, so c is 3 and not 1.
	const std::vector<SExpected> expected = {{"noLaw", 0, "noLawgroup"}, {"a", 1, "G1"}, {"b", 2, "G1"}, {"c", 3, "G2"}};
	for (const SExpected& law : expected)
	{
		const CLaw* found = laws.GetLaw(law.index);
		ASSERT_NE(found, nullptr) << law.key;
		EXPECT_EQ(found->GetKey().GetStdString(), law.key);
		EXPECT_EQ(found->GetIndex(), law.index);
		EXPECT_EQ(found->GetGroup()->GetKey().GetStdString(), law.group);
		EXPECT_EQ(found->IsValid(), law.index != 0);
		EXPECT_EQ(found->GetKeywordId(), GetKeywordId(CString(law.key)));
		// The null law is found by its key too, unlike the null ideology with
		// CIdeologyDataBase::Find.
		EXPECT_EQ(laws.FindLaw(CString(law.key)), found);
	}
	EXPECT_EQ(laws.GetLaw(0), &CNullLaw::GetInstance());
	EXPECT_EQ(laws.GetLawGroup(0), &GetNullLawGroup());
	EXPECT_FALSE(laws.GetLawGroup(0)->IsValid());
	EXPECT_EQ(laws.GetLawGroup(1), laws.FindLawGroup(CString("G1")));
	EXPECT_EQ(laws.GetLawGroup(2)->GetIndex(), 2);
	// The list compares pointers: a group refers to the same law objects as the database, in file
	// order.
	EXPECT_EQ(laws.GetLawGroup(1)->GetLaws(), (std::list<CLaw*>{laws.GetLaw(1), laws.GetLaw(2)}));
	// Indices run from 0 to 3, so 4 is the first one past the end. Out of range on either side
	// gives nullptr and not the null entry.
	EXPECT_EQ(laws.GetLaw(4), nullptr);
	EXPECT_EQ(laws.GetLawGroup(-1), nullptr);
	EXPECT_EQ(laws.FindLaw(CString("missing")), nullptr);
	EXPECT_EQ(laws.FindLawGroup(CString("missing")), nullptr);

	// One setup line per law, the null law first, with the group's name.
	std::vector<std::string> lines;
	// Only lines that start with "Law #" are kept, so line.back() is never called on an empty
	// string. The trailing line break is cut off for the comparisons below.
	for (const std::string& line : log.Lines(LOG_SETUP))
		if (line.rfind("Law #", 0) == 0)
			lines.push_back(line.back() == '\n' ? line.substr(0, line.size() - 1) : line);
	ASSERT_EQ(lines.size(), 4u);
	// The null law's group is written as blank, although that group does have the key
	// "noLawgroup".
	EXPECT_EQ(lines[0], "Law #0 tag = noLaw name = noLaw group = ");
	EXPECT_EQ(lines[3], "Law #3 tag = c name = c group = G2");
}

TEST_F(LawsTest, CostModifiersAndAllow)
{
	Load(TWO_GROUPS);
	const CLawDataBase& laws = CLawDataBase::GetInstance();
	const CLaw& a = *laws.FindLaw(CString("a"));
	const CLaw& b = *laws.FindLaw(CString("b"));
	const CLaw& c = *laws.FindLaw(CString("c"));
	// 2.5 is held in thousandths, as raw 2500; in the same way the efficiency of 0.1 is raw 100
	// below.
	EXPECT_EQ(a.GetCost(), CFixedPoint::FromRaw(2500));
	EXPECT_EQ(b.GetCost(), CFixedPoint());  // no "cost": 0
	// A law's modifier values are addressed by definition index, so the keyword has to be turned
	// into its definition first.
	const CModifierDefinition* efficiency = CModifierDefinition::FindByKeyword(GetKeywordId("industrial_efficiency"));
	ASSERT_NE(efficiency, nullptr);
	EXPECT_EQ(a.GetValue(efficiency->GetIndex()), CFixedPoint::FromRaw(100));
	EXPECT_EQ(b.GetValue(efficiency->GetIndex()), CFixedPoint());

	const CCountryTag germany("GER", 1), france("FRA", 2);
	EXPECT_TRUE(a.ValidFor(france));  // no "allow": every country
	EXPECT_TRUE(c.ValidFor(france));  // an empty "allow" holds
	EXPECT_TRUE(b.ValidFor(germany));
	EXPECT_FALSE(b.ValidFor(france));
}

TEST_F(LawsTest, AKeyGivenTwiceFindsTheLaterDefinition)
{
	CCapturedLog log;
	// The laws are numbered noLaw 0, a 1, x 2, x 3, y 4, and the groups null 0, G1 1, G2 2, G1 3.
	// Nothing is merged: y belongs to the second G1 only.
	Load("G1 = { a = { } x = { cost = 1 } }\nG2 = { x = { cost = 2 } }\nG1 = { y = { } }\n");
	const CLawDataBase& laws = CLawDataBase::GetInstance();
	ASSERT_EQ(laws.GetNumberOfLaws(), 5);
	ASSERT_EQ(laws.GetNumberOfLawGroups(), 4);
	EXPECT_EQ(laws.FindLaw(CString("x")), laws.GetLaw(3));
	EXPECT_EQ(laws.FindLaw(CString("x"))->GetCost(), CFixedPoint(2));
	// The earlier x is hidden from the lookup by key but still held, with its own cost, under
	// index 2.
	EXPECT_EQ(laws.GetLaw(2)->GetCost(), CFixedPoint(1));
	EXPECT_EQ(laws.FindLawGroup(CString("G1")), laws.GetLawGroup(3));
	EXPECT_EQ(laws.FindLaw(CString("y"))->GetGroup(), laws.GetLawGroup(3));
	// A repeated key is accepted silently, so the log gives no hint that a definition is hidden.
	EXPECT_TRUE(log.Lines(LOG_ERROR).empty());
}

TEST_F(LawsTest, AnUnknownKeyIsReportedAndLoadingGoesOn)
{
	CCapturedLog log;
	// The cost stands after the unknown key, so reading it as 1 shows that only the bad key and
	// its value were skipped.
	Load("G1 = { a = { no_such_modifier = 3 cost = 1 } b = { } }\n");
	const CLawDataBase& laws = CLawDataBase::GetInstance();
	EXPECT_EQ(laws.GetNumberOfLaws(), 3);
	EXPECT_EQ(laws.FindLaw(CString("a"))->GetCost(), CFixedPoint(1));
	EXPECT_EQ(log.Count(LOG_ERROR, "unknown modifier 'no_such_modifier' in file laws.txt"), 1);
}

TEST_F(LawsTest, CountryNameFallsBackToTheDisplayName)
{
	Load(TWO_GROUPS);
	const CLaw& a = *CLawDataBase::GetInstance().FindLaw(CString("a"));
	// No text is loaded for this law and GER, so the name for the country is the same as the
	// general one.
	EXPECT_EQ(a.GetCountryName(CString("GER")), a.GetDisplayName());
	EXPECT_EQ(a.GetName(), a.GetDisplayName());
}

// The game's own file: three groups, every law reads without an error, and the laws the
// country histories name exist.
TEST_F(LawsTest, SampleFileLoads)
{
	// Starts before the load, so that each error line in the log becomes a failure of its own that
	// shows its text.
	CCapturedLog log;
	const CString path = CString(ZORV_DATA) + "/common/laws.txt";
	CReader reader(std::make_unique<CTextLexer>(path), path);
	CLawDataBase::GetInstance().Load(reader);
	for (const std::string& line : log.Lines(LOG_ERROR))
		ADD_FAILURE() << line;
	const CLawDataBase& laws = CLawDataBase::GetInstance();
	// The file's three groups and the null group.
	EXPECT_EQ(laws.GetNumberOfLawGroups(), 4);
	for (const char* key : {"war_economy", "basic_mobilisation", "two_year_draft", "propaganda_press", "free_press"})
		EXPECT_NE(laws.FindLaw(CString(key)), nullptr) << key;
	int allowed = 0;
	for (const CLaw* law : laws.GetLawList())
	{
		int count = 0, total = 0;
		// Only total is used: what matters is whether a law has conditions, not whether they hold
		// in this scope. Without conditions total stays 0 and the law isn't counted.
		law->GetAllow().CountTrueIn(CEventScope(0), count, total);
		allowed += total > 0 ? 1 : 0;
	}
	// Guards against a reader that drops the "allow" blocks, which would let every law pass for
	// every country without an error.
	EXPECT_GE(allowed, 1);
}
