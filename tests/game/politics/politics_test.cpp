// Factions, occupation policies, rebel factions and on-actions as countries and provinces use them,
// and the sample game's relations, factions and policies.

#include "../../common/logcapture.h"
#include "../../common/memorysource.h"
#include "../country/countrytesthelpers.h"

#include "country/country.h"
#include "country/countrysetup.h"
#include "country/countrytag.h"
#include "defs/modifierdefinition.h"
#include "diplomacy/diplomacy.h"
#include "diplomacy/diplomacystatus.h"
#include "diplomacy/war.h"
#include "files/keywords.h"
#include "files/lexer.h"
#include "files/reader.h"
#include "log/logstream.h"
#include "politics/faction.h"
#include "politics/occupationpolicy.h"
#include "rebels/rebelfaction.h"
#include "triggers/eventscope.h"
#include "triggers/onaction.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
using CountryTest::DataCommon;
using CountryTest::FixtureCommon;

CCountryTag Tag(const char* text)
{
	return CCountryDataBase::GetInstance().FindTag(text);
}

CCountry& Country(const char* text)
{
	CCountry* country = Tag(text).GetCountry();
	EXPECT_NE(country, nullptr) << text;
	return *country;
}

// Loads a common folder's countries (and with them the occupation policies) as the game
// does, with the game's own faction handling.
class PoliticsTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		if (CModifierDefinition::GetCount() == 0)
			CModifierDefinition::InitDefinitions();
	}
};
}  // namespace

TEST(Faction, MembersLeaderAndTheNullFaction)
{
	CFaction faction(CString("allies"));
	EXPECT_TRUE(faction.IsValid());
	EXPECT_TRUE(faction.GetFactionLeader().IsNull());
	const CCountryTag a("AAA", 3), b("BBB", 5), c("CCC", 6);
	faction.AddMember(a);
	faction.AddMember(b);
	faction.AddMember(a);          // once only
	faction.AddMember(CCountryTag());  // never the empty tag
	EXPECT_EQ(faction.GetNumberOfMembers(), 2);
	EXPECT_EQ(faction.GetFactionLeader(), a);
	faction.KeepStartingMembers();
	faction.RemoveMember(a);
	faction.AddMember(c);
	EXPECT_EQ(faction.GetMembers(), (std::vector<CCountryTag>{b, c}));
	EXPECT_EQ(faction.GetFactionLeader(), b);
	faction.RestoreStartingMembers();
	EXPECT_EQ(faction.GetMembers(), (std::vector<CCountryTag>{a, b}));

	CFaction& none = GetNullFaction();
	EXPECT_FALSE(none.IsValid());
	none.AddMember(a);
	EXPECT_EQ(none.GetNumberOfMembers(), 0);
}

TEST(Faction, ListMakesAFactionOnFirstMention)
{
	CFactionList& list = CFactionList::GetInstance();
	list.Clear();
	CFaction* axis = list.FindOrAdd(CString("axis"));
	EXPECT_TRUE(axis->IsValid());
	EXPECT_EQ(list.FindOrAdd(CString("axis")), axis);
	EXPECT_EQ(list.Find(CString("axis")), axis);
	EXPECT_EQ(list.Find(CString("comintern")), &GetNullFaction());
	EXPECT_EQ(list.FindOrAdd(CString()), &GetNullFaction());
	EXPECT_EQ(list.GetCount(), 1);
	list.Clear();
}

// Policies get the indexes 1, 2, 3 in file order; the null policy is 0 and never valid;
// each "allow" is its own condition.
TEST_F(PoliticsTest, OccupationPoliciesLoadInFileOrder)
{
	LoadCountryData(CString(FixtureCommon()));
	const COccupationPolicyDataBase& policies = COccupationPolicyDataBase::GetInstance();
	ASSERT_EQ(policies.GetCount(), 4);
	const char* keys[] = {"no_occupation", "collaboration", "civil_war", "total_occupation"};
	for (int index = 0; index < 4; ++index)
	{
		ASSERT_NE(policies.GetPolicy(index), nullptr);
		EXPECT_EQ(policies.GetPolicy(index)->GetKey().GetStdString(), keys[index]);
		EXPECT_EQ(policies.GetPolicy(index)->GetIndex(), index);
		EXPECT_EQ(policies.GetPolicy(index)->IsValid(), index != 0);
		EXPECT_EQ(policies.FindPolicy(CString(keys[index])), policies.GetPolicy(index));
	}
	EXPECT_EQ(policies.GetPolicy(4), nullptr);
	EXPECT_EQ(policies.GetPolicy(-1), nullptr);
	EXPECT_EQ(policies.FindPolicy(CString("no_such_policy")), nullptr);
	EXPECT_EQ(policies.GetPolicy(0), &CNullOccupationPolicy::GetInstance());

	const CModifierDefinition* localIC = CModifierDefinition::FindByKeyword(GetKeywordId("local_ic"));
	ASSERT_NE(localIC, nullptr);
	EXPECT_EQ(policies.GetPolicy(3)->GetValue(localIC->GetIndex()), CFixedPoint::FromRaw(-750));

	// "civil_war" is allowed for the rebels only; "always = no" never holds.
	CEventScope scope(0);
	scope._Country = Tag("REB");
	scope._FromCountry = Tag("GER");
	EXPECT_TRUE(policies.FindPolicy(CString("civil_war"))->IsAllowed(scope));
	EXPECT_TRUE(policies.GetPolicy(1)->IsAllowed(scope));
	EXPECT_FALSE(policies.GetPolicy(3)->IsAllowed(scope));
	scope._Country = Tag("GER");
	EXPECT_FALSE(policies.FindPolicy(CString("civil_war"))->IsAllowed(scope));
}

// The relation keeps the chosen policy in its block, so a save carries it; a second
// choice replaces the first.
TEST_F(PoliticsTest, RelationStoresItsOccupationPolicy)
{
	LoadCountryData(CString(FixtureCommon()));
	const COccupationPolicyDataBase& policies = COccupationPolicyDataBase::GetInstance();
	CDiplomacyStatus status(Tag("FRA"));
	EXPECT_FALSE(status.GetOccupationPolicy()->IsValid());
	status.SetOccupationPolicy(*policies.GetPolicy(2));
	EXPECT_EQ(status.GetOccupationPolicy(), policies.GetPolicy(2));
	status.SetOccupationPolicy(*policies.GetPolicy(1));
	EXPECT_EQ(status.GetOccupationPolicy(), policies.GetPolicy(1));
	const std::string text = WrittenText([&](CWriter& writer) { writer.WriteNamedObject(CString("FRA"), status); });
	EXPECT_EQ(text, "FRA=\n{\nvalue=0.000\nthreat=0.000\noccupation_policy=\"collaboration\"\n}\n");

	CDiplomacyStatus read(Tag("FRA"));
	CMemorySource source("war = yes occupation_policy = total_occupation }");
	read.ReadBlock(source.Reader());
	EXPECT_EQ(read.GetOccupationPolicy(), policies.GetPolicy(3));
	EXPECT_FALSE(read.HasWar()) << "the war is the war list's, not the block's";
	// A key the database does not know leaves the policy as it was.
	CMemorySource unknown("occupation_policy = no_such_policy }");
	read.ReadBlock(unknown.Reader());
	EXPECT_EQ(read.GetOccupationPolicy(), policies.GetPolicy(3));
	EXPECT_FALSE(read.HasWar());
}

// The sample game: countries and policies load without an error line, with the war, the
// alliance, the vassal, the military access and the two-member faction of the files, and
// a new game starts from them again.
TEST_F(PoliticsTest, SampleRelationsFactionAndPoliciesLoad)
{
	CCapturedLog log;
	LoadCountryData(CString(DataCommon()));
	for (const std::string& line : log.Lines(LOG_ERROR))
		ADD_FAILURE() << line;

	const COccupationPolicyDataBase& policies = COccupationPolicyDataBase::GetInstance();
	ASSERT_NE(policies.FindPolicy(CString("civil_war")), nullptr);
	EXPECT_TRUE(policies.FindPolicy(CString("civil_war"))->IsValid());
	ASSERT_NE(policies.GetPolicy(1), nullptr);
	EXPECT_TRUE(policies.GetPolicy(1)->IsValid());

	// A new game: every country reset, the files' agreements made relations and wars.
	CDiplomacy diplomacy;
	CDiplomacy* previous = CDiplomacy::GetActive();
	CDiplomacy::SetActive(&diplomacy);
	auto start = [] {
		const CCountryDataBase& database = CCountryDataBase::GetInstance();
		std::vector<CCountry*> countries;
		for (int index = 0; index < database.GetCount(); ++index)
			countries.push_back(database.GetCountry(index));
		for (CCountry* country : countries)
			country->Reset();
		CWarList::GetInstance().Clear();
		for (CCountry* country : countries)
			country->ApplyStartingAgreements(CKyvDate("1936.1.1"));
		CCountry::LinkReadWars(countries, CKyvDate("1936.1.1"));
	};
	start();
	auto check = [&]() {
		EXPECT_TRUE(Country("GER").IsEnemy(Tag("SOV")));
		EXPECT_TRUE(Country("SOV").IsEnemy(Tag("GER")));
		EXPECT_FALSE(Country("GER").IsEnemy(Tag("FRA")));
		EXPECT_TRUE(Country("ENG").IsFriend(Tag("USA"), false));
		EXPECT_TRUE(Country("USA").IsFriend(Tag("ENG"), false));
		EXPECT_TRUE(Country("ITA").IsSubject());
		EXPECT_EQ(Country("ITA").GetOverlord(), Tag("GER"));
		EXPECT_TRUE(Country("GER").IsAlliedWith(Tag("ITA")));
		EXPECT_FALSE(Country("USA").IsFriend(Tag("FRA"), false));
		EXPECT_TRUE(Country("USA").IsFriend(Tag("FRA"), true));
		EXPECT_TRUE(Country("ENG").HasFaction());
		EXPECT_TRUE(Country("ENG").IsFactionLeader());
		EXPECT_TRUE(Country("FRA").HasFaction());
		EXPECT_EQ(Country("ENG").GetFaction(), Country("FRA").GetFaction());
		EXPECT_EQ(Country("ENG").GetFaction()->GetMembers(), (std::vector<CCountryTag>{Tag("ENG"), Tag("FRA")}));
		EXPECT_FALSE(Country("GER").HasFaction());
	};
	check();

	// Play changes things; a new game (every country reset) starts from the files again.
	Country("ENG").LeaveFaction(false);
	CWarList::GetInstance().Clear();
	Country("ITA").SetOverlord(CCountryTag());
	EXPECT_FALSE(Country("GER").IsEnemy(Tag("SOV")));
	EXPECT_EQ(Country("FRA").GetFaction()->GetFactionLeader(), Tag("FRA"));
	start();
	check();
	EXPECT_EQ(diplomacy.GetRelations().GetSize(), 3) << "the vassalage, the alliance and the trade route, once each";
	for (int index = 0; index < CCountryDataBase::GetInstance().GetCount(); ++index)
		CCountryDataBase::GetInstance().GetCountry(index)->Reset();
	CWarList::GetInstance().Clear();
	CDiplomacy::SetActive(previous);
}

// No on-action holds an event yet: firing one starts nothing and is counted by name.
TEST(OnActionTable, FiringIsCountedByName)
{
	COnActionTable& table = GetOnActionTable();
	table.Clear();
	CEventScope scope(7);
	scope._nProvince = 12;
	table.FireAction(CString("on_encirclement"), scope);
	table.FireAction(CString("on_encirclement"), scope);
	table.FireAction(CString("on_surrender"), scope);
	EXPECT_EQ(table.GetFiredCount(CString("on_encirclement")), 2);
	EXPECT_EQ(table.GetFiredCount(CString("on_surrender")), 1);
	EXPECT_EQ(table.GetFiredCount(CString("on_startup")), 0);
	table.Clear();
	EXPECT_EQ(table.GetFiredCount(CString("on_encirclement")), 0);
}

// A save carries the faction where it differs from none: the key, or "" for a country
// that left the faction its file gave it; reading it back joins or leaves.
TEST_F(PoliticsTest, SavedFactionJoinsAndLeaves)
{
	LoadCountryData(CString(DataCommon()));
	CCountry& england = Country("ENG");
	auto written = [](const CCountry& country) {
		const std::string text = WrittenText([&](CWriter& writer) { country.Write(writer); });
		const size_t at = text.find("faction=");
		return at == std::string::npos ? std::string() : text.substr(at, text.find('\n', at) - at);
	};
	EXPECT_EQ(written(england), "faction=\"allies\"");
	EXPECT_EQ(written(Country("GER")), "");

	england.LeaveFaction(false);
	EXPECT_EQ(written(england), "faction=\"\"");
	england.Reset();
	EXPECT_TRUE(england.HasFaction());

	CMemorySource leave("faction = \"\" }");
	england.ReadBlock(leave.Reader());
	EXPECT_FALSE(england.HasFaction());
	EXPECT_EQ(Country("FRA").GetFaction()->GetMembers(), (std::vector<CCountryTag>{Tag("FRA")}));
	CMemorySource join("faction = \"allies\" }");
	england.ReadBlock(join.Reader());
	EXPECT_TRUE(england.HasFaction());
	EXPECT_EQ(Country("FRA").GetFaction()->GetMembers(), (std::vector<CCountryTag>{Tag("FRA"), Tag("ENG")}));
}
