// Ideology groups, their ideologies and factions as "ideologies.txt" gives them: index
// order across groups, the setup log, the susceptibility modifier type each faction
// registers, the bad keys, and the faction's members, progress and saved form.

#include "../../common/logcapture.h"
#include "../../common/memorysource.h"

#include "defs/modifier.h"
#include "defs/modifierdefinition.h"
#include "files/keywords.h"
#include "files/lexer.h"
#include "files/reader.h"
#include "log/logstream.h"
#include "politics/faction.h"
#include "politics/ideology.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// The ideology database is shared by the whole test program, and these tests replace its contents.
// TearDown reads the sample file again, so tests that run later find the usual ideologies.
class IdeologyLoad : public ::testing::Test
{
protected:
	void SetUp() override
	{
		// Ideology and faction blocks hold modifier keys, so the definitions must exist before the
		// first load. The check on the count keeps a table that an earlier test has filled from
		// being set up twice.
		if (CModifierDefinition::GetCount() == 0)
			CModifierDefinition::InitDefinitions();
	}
	void TearDown() override { LoadFile(std::string(ZORV_DATA) + "/common/ideologies.txt"); }

	// The reader's own error text is fetched while the source is still alive. It is separate from
	// the log, so a test can check that a bad key reached one and not the other.
	static void LoadText(const std::string& text, CCapturedLog* log = nullptr, std::string* readerErrors = nullptr)
	{
		CMemorySource source(text, false, "ideologies.txt");
		CIdeologyDataBase::GetInstance().Load(source.Reader());
		if (readerErrors != nullptr)
			*readerErrors = source.Reader().GetErrorText().GetStdString();
		(void)log;
	}
	static void LoadFile(const std::string& path)
	{
		CReader reader(std::make_unique<CTextLexer>(CString(path.c_str())), CString(path.c_str()));
		CIdeologyDataBase::GetInstance().Load(reader);
	}
	static std::vector<std::string> IdeologyLines(const CCapturedLog& log)
	{
		std::vector<std::string> lines;
		// rfind with position 0 matches only at the start of the line, so other setup lines that
		// merely contain the words are left out.
		for (const std::string& line : log.Lines(LOG_SETUP))
			if (line.rfind("Ideology #", 0) == 0)
				lines.push_back(line);
		return lines;
	}
};

TEST_F(IdeologyLoad, SampleFileLogsTheNullIdeologyFirstAndNumbersAcrossGroups)
{
	// The capture has to begin before the load, because the setup lines are written during it.
	CCapturedLog log;
	LoadFile(std::string(ZORV_DATA) + "/common/ideologies.txt");
	const CIdeologyDataBase& ideologies = CIdeologyDataBase::GetInstance();

	const std::vector<std::string> lines = IdeologyLines(log);
	// The null ideology and ten from the file. The numbering doesn't restart with a new group, so
	// index 4 and index 7 can belong to different groups.
	ASSERT_EQ(lines.size(), 11u);
	EXPECT_EQ(lines[0].rfind("Ideology #0 tag = noIdeology name = ", 0), 0u) << lines[0];
	EXPECT_EQ(lines[4].rfind("Ideology #4 tag = social_conservative name = ", 0), 0u) << lines[4];

	// The country files' ideology keys keep the indices they had.
	const std::vector<std::pair<const char*, int>> expected = {
	    {"national_socialist", 1}, {"paternal_autocrat", 3}, {"social_conservative", 4}, {"social_democrat", 7},
	    {"left_wing_radical", 8},  {"stalinist", 10}};
	for (const auto& [key, index] : expected)
	{
		const CIdeology* ideology = ideologies.Find(CString(key));
		ASSERT_NE(ideology, nullptr) << key;
		EXPECT_EQ(ideology->GetIndex(), index) << key;
		// Compares addresses: the lookups by index and by key must lead to the same object.
		EXPECT_EQ(ideologies.GetIdeology(index), ideology) << key;
	}
	EXPECT_EQ(ideologies.GetCount(), 11);
	// The two lookups differ for the null key: FindIdeology gives the null ideology, Find gives
	// nullptr.
	EXPECT_EQ(ideologies.FindIdeology(CString("noIdeology")), &ideologies.GetNull());
	EXPECT_EQ(ideologies.Find(CString("noIdeology")), nullptr);

	// The null group takes place 0, so three groups in the file make four.
	ASSERT_EQ(ideologies.GetGroups().size(), 4u);
	EXPECT_FALSE(ideologies.GetGroups()[0]->IsValid());
	EXPECT_EQ(ideologies.GetGroups()[0]->GetKey(), "noIdeologygroup");
	EXPECT_EQ(ideologies.GetFascismGroup(), ideologies.FindGroup(CString("fascism")));
	EXPECT_EQ(ideologies.GetDemocracyGroup(), ideologies.FindGroup(CString("democracy")));
	EXPECT_EQ(ideologies.GetCommunismGroup(), ideologies.FindGroup(CString("communism")));
	EXPECT_EQ(&ideologies.Find(CString("fascistic"))->GetGroup(), ideologies.GetFascismGroup());
	EXPECT_TRUE(ideologies.Find(CString("fascistic"))->IsSameGroup(*ideologies.Find(CString("national_socialist"))));
	EXPECT_FALSE(ideologies.Find(CString("fascistic"))->IsSameGroup(*ideologies.Find(CString("leninist"))));
	EXPECT_EQ(ideologies.GetCommunismGroup()->GetPositionX(), CFixedPoint(100));

	// An unknown tag gives the null faction and not nullptr, as the last check shows, so IsValid
	// can be called on the result without a null check.
	CFaction* allies = ideologies.FindFactionByTag(CString("allies"));
	ASSERT_TRUE(allies->IsValid());
	EXPECT_EQ(&allies->GetIdeologyGroup(), ideologies.GetDemocracyGroup());
	EXPECT_EQ(allies->GetDefinedMembers(), (std::vector<CString>{CString("ENG"), CString("FRA")}));
	EXPECT_EQ(allies->GetInfluenceModifierName(), "align_towards_allies");
	// The faction list and the ideology database share one faction object, so progress or members
	// set through one are seen through the other.
	EXPECT_EQ(CFactionList::GetInstance().Find(CString("allies")), allies);
	EXPECT_EQ(ideologies.FindFactionByTag(CString("nobody")), &GetNullFaction());
}

TEST_F(IdeologyLoad, FactionRegistersItsSusceptibilityForLaterModifiers)
{
	// The tag blocA isn't one of the sample file's factions, so its modifier type can only come
	// from this load.
	LoadText("right = { faction = { tag = blocA } r1 = { } }\n");
	const CFaction* faction = CIdeologyDataBase::GetInstance().FindFactionByTag(CString("blocA"));
	ASSERT_TRUE(faction->IsValid());
	const CModifierDefinition* definition = CModifierDefinition::Find(faction->GetSusceptibilityIndex());
	ASSERT_NE(definition, nullptr);
	// The key is the prefix "suseptibility_" plus the tag. Data files must use this exact
	// spelling, or the key counts as unknown.
	EXPECT_EQ(definition->GetKey(), "suseptibility_blocA");
	EXPECT_TRUE(definition->IsPercent());
	// The faction's own modifier has a value for every definition, including the one that the
	// faction itself has just added.
	EXPECT_EQ(faction->GetModifier().GetValueCount(), CModifierDefinition::GetCount());

	// A modifier read after the faction knows the key.
	CCapturedLog log;
	// Created after the load, when the definition count already includes the faction's type.
	CModifier later;
	CMemorySource modifier("{ suseptibility_blocA = 0.25 }");
	// The text begins with the block's opening brace, so one ReadNext comes before ReadBlock.
	modifier.Reader().ReadNext();
	later.ReadBlock(modifier.Reader());
	EXPECT_FALSE(log.Contains("unknown modifier '"));
	// Fixed-point values are held in thousandths: 0.25 is raw 250.
	EXPECT_EQ(later.GetValue(faction->GetSusceptibilityIndex()), CFixedPoint::FromRaw(250));
}

TEST_F(IdeologyLoad, GroupsIdeologiesAndLookupsOfAHandWrittenFile)
{
	CCapturedLog log;
	// Group A and ideology a1 each come twice, and "Fascism" has a capital letter, so this one
	// text covers both duplicate rules and the case-sensitive group key.
	LoadText("A = { a1 = { color = { 255 0 0 } } a2 = { } }\n"
	         "B = { position = { x = -100 y = 100 } b1 = { } }\n"
	         "Fascism = { f1 = { } }\n"
	         "A = { a1 = { } }\n");
	const CIdeologyDataBase& ideologies = CIdeologyDataBase::GetInstance();
	// The null ideology and five from the text; the second a1 is counted as an entry of its own.
	ASSERT_EQ(ideologies.GetCount(), 6);
	const std::vector<std::pair<int, const char*>> order = {{0, "noIdeology"}, {1, "a1"}, {2, "a2"}, {3, "b1"}, {4, "f1"}, {5, "a1"}};
	for (const auto& [index, key] : order)
	{
		EXPECT_EQ(ideologies.Get(index).GetKey(), key) << index;
		EXPECT_EQ(ideologies.Get(index).GetIndex(), index);
	}
	// The later of two equal ideology keys is found; the earlier of two equal groups.
	EXPECT_EQ(ideologies.Find(CString("a1"))->GetIndex(), 5);
	// The first A has index 1. Law groups follow the opposite rule: there the later of two equal
	// keys is found.
	EXPECT_EQ(ideologies.FindGroup(CString("A"))->GetIndex(), 1);
	EXPECT_EQ(ideologies.FindGroup(CString("missing")), nullptr);
	// No group is keyed exactly "fascism".
	EXPECT_FALSE(ideologies.GetFascismGroup()->IsValid());
	// A group without a faction block points to the null faction, so GetFaction can be followed
	// without a null check.
	EXPECT_EQ(ideologies.FindGroup(CString("A"))->GetFaction(), &GetNullFaction());
	// The file gives only red, green and blue; the alpha byte comes out as FF. An ideology without
	// a colour, such as a2, is opaque white.
	EXPECT_EQ(ideologies.Get(1).GetColor().GetARGB(), 0xFFFF0000u);
	EXPECT_TRUE(ideologies.Get(2).GetColor().IsOpaqueWhite());
	EXPECT_EQ(ideologies.FindGroup(CString("B"))->GetPositionX(), CFixedPoint(-100));
	EXPECT_EQ(ideologies.FindGroup(CString("B"))->GetPositionY(), CFixedPoint(100));
	EXPECT_EQ(IdeologyLines(log).size(), 6u);
	EXPECT_EQ(&ideologies.GetNull().GetGroup(), &GetNullIdeologyGroup());
}

TEST_F(IdeologyLoad, BadKeysAreReportedAndLoadingGoesOn)
{
	CCapturedLog log;
	std::string errors;
	// Each bad entry has something valid after it: a1 follows the faction with the unknown
	// "colour", and a2 follows the ideology with bogus_key. The count of 3 (null, a1, a2) shows
	// that neither stops the load.
	LoadText("A = { faction = { tag = blocB neutrality = -5 icon = 4 colour = 3 } a1 = { bogus_key = 2 } a2 = { } }\n", &log, &errors);
	const CIdeologyDataBase& ideologies = CIdeologyDataBase::GetInstance();
	// An unknown key inside an ideology is taken for a modifier and logged under LOG_ERROR; one
	// inside a faction is logged under LOG_MORVANDELL_ERROR.
	EXPECT_TRUE(log.Has(LOG_ERROR, "unknown modifier 'bogus_key' in file ideologies.txt")) << log.GetAllText().GetStdString();
	// The faction's unknown key: reported by the block that held it, its value skipped.
	EXPECT_TRUE(log.Has(LOG_MORVANDELL_ERROR, "Unexpected")) << log.GetAllText().GetStdString();
	EXPECT_TRUE(log.Has(LOG_MORVANDELL_ERROR, "colour")) << log.GetAllText().GetStdString();
	EXPECT_TRUE(errors.empty()) << errors;
	EXPECT_EQ(ideologies.GetCount(), 3);
	const CFaction* faction = ideologies.FindFactionByTag(CString("blocB"));
	ASSERT_TRUE(faction->IsValid());
	// The negative neutrality in the text ends as 0, while the icon keeps its value of 4.
	EXPECT_EQ(faction->GetNeutrality(), 0);
	EXPECT_EQ(faction->GetIcon(), 4);
}

TEST(Faction, MembershipMarksAndProgress)
{
	CFaction faction(CString("bloc"));
	EXPECT_FALSE(faction.CheckMembersChanged());
	const CCountryTag a("AAA", 3), b("BBB", 4);
	faction.AddMember(a);
	// The second argument puts the new member in front. The leader is simply the first member, so
	// b leads although a joined earlier.
	faction.AddMember(b, true);
	// Asking also clears the mark: the same call gives false further down, after an AddMember that
	// changed nothing.
	EXPECT_TRUE(faction.CheckMembersChanged());
	EXPECT_EQ(faction.GetFactionLeader(), b);
	// A member again: neither moved nor marked.
	faction.AddMember(a, true);
	EXPECT_FALSE(faction.CheckMembersChanged());
	EXPECT_EQ(faction.GetMembers(), (std::vector<CCountryTag>{b, a}));
	// A non-member removed: marked, nothing else.
	faction.RemoveMember(CCountryTag("ZZZ", 9));
	EXPECT_TRUE(faction.CheckMembersChanged());
	EXPECT_EQ(faction.GetNumberOfMembers(), 2);
	// When the leader leaves, the next member in order takes the lead.
	faction.RemoveMember(b);
	EXPECT_EQ(faction.GetFactionLeader(), a);
	faction.SetProgress(CFixedPoint(12));
	// Members and progress go, but the tag stays, so the modifier name can still be built from it.
	faction.Reset();
	EXPECT_EQ(faction.GetNumberOfMembers(), 0);
	EXPECT_EQ(faction.GetProgress(), CFixedPoint());
	EXPECT_EQ(faction.GetAlignModifierName(), "align_towards_bloc");
}

TEST(Faction, NormalizedProgressAgainstTheLeadingFaction)
{
	CFactionList& list = CFactionList::GetInstance();
	// Progress is measured against the leading faction of the whole list, so factions left by
	// other tests must go first.
	list.Clear();
	CFaction* first = list.FindOrAdd(CString("first_bloc"));
	CFaction* second = list.FindOrAdd(CString("second_bloc"));
	struct SCase
	{
		int first;
		int second;
		int firstNormalized;
		int secondNormalized;
	};
	// Raw values: 1.000 is 1000.
	for (const SCase& row : std::vector<SCase>{{40000, 10000, 1000, 250}, {9, 5, 0, 0}, {0, 0, 0, 0}, {3000, 0, 1000, 0}})
	{
		first->SetProgress(CFixedPoint::FromRaw(row.first));
		second->SetProgress(CFixedPoint::FromRaw(row.second));
		EXPECT_EQ(first->GetNormalizedProgress().GetRaw(), row.firstNormalized) << row.first << " " << row.second;
		EXPECT_EQ(second->GetNormalizedProgress().GetRaw(), row.secondNormalized) << row.first << " " << row.second;
	}
	list.Clear();
}

TEST(Faction, SaveFormWritesProgressThenMembersInOrder)
{
	CFaction faction(CString("bloc"));
	// Added against both the alphabet and the tag numbers, so a writer that sorted members either
	// way would fail. The order matters because the first member is the leader.
	faction.AddMember(CCountryTag("BBB", 4));
	faction.AddMember(CCountryTag("AAA", 3));
	faction.SetProgress(CFixedPoint::FromRaw(1500));
	const std::string text = WrittenText([&](CWriter& writer) { faction.Write(writer); });
	const size_t progress = text.find("progress=1.500");
	const size_t first = text.find("BBB");
	const size_t second = text.find("AAA");
	ASSERT_NE(progress, std::string::npos) << text;
	ASSERT_NE(second, std::string::npos) << text;
	// If BBB were missing, first would be npos, the largest size_t, and the second comparison
	// would fail; it needs no check of its own.
	EXPECT_LT(progress, first) << text;
	EXPECT_LT(first, second) << text;
}
}  // namespace
