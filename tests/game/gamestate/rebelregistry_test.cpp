// The rebel factions of the game state: a rising makes a faction with the next id, a
// per-country type without a country for the province falls back to the database's
// choice, lookups by type follow the owner (the later faction wins), and finished
// factions no longer count. Rebel types come from their file with the file's errors named.

#include "files/lexer.h"
#include "files/reader.h"
#include "gamestatefixture.h"
#include "politics/rebelfaction.h"

#include "../defstesthelpers.h"

namespace
{
// Checks how the game state makes, finds and reports rebel factions, in a world with four empty
// country slots where country 1 owns the provinces at the start. SetUp fills the type database
// with a plain, a per-country and a separate type, the three cases that creation and lookup tell
// apart. Some tests let CreateRebelFaction build a faction from a province and a type; others
// build factions by hand and pass them to AddRebelFaction, which keeps them, then ask by province,
// owner or unit. The database is a singleton that outlives a test, so it is cleared at both ends.
class RebelRegistryTest : public GameStateTest
{
protected:
	void SetUp() override
	{
		GameStateTest::SetUp();
		// Four null slots make tag indexes 1 to 3 valid without a country object behind them, so
		// these tests work with tags alone.
		m_pState->SetCountries(std::vector<CCountry*>(4, nullptr));
		CRebelTypeDataBase& types = CRebelTypeDataBase::GetInstance();
		types.Clear();
		m_pPartisans = types.AddType("partisans");
		m_pNationalists = types.AddType("nationalists");
		m_pNationalists->SetPerCountry(true);
		m_pAnarchists = types.AddType("anarchists");
		m_pAnarchists->SetSeparate(true);
		// Ids start at 1. Lookup by type compares a faction with the province's owner, so each
		// province needs one before a test begins.
		for (int id = 1; id < PROVINCES; ++id)
			Own(id, 1);
	}
	void TearDown() override
	{
		CRebelTypeDataBase::GetInstance().Clear();
		GameStateTest::TearDown();
	}

	// The tag is built from the index, so Own(5, 2) gives the tag "C2" with index 2, the same one
	// the tests write out for their factions.
	void Own(int province, int country)
	{
		const CCountryTag tag(("C" + std::to_string(country)).c_str(), country);
		m_pState->GetProvince(province)->SetOwner(tag, CKyvDate(), false, true);
	}

	CRebelType* m_pPartisans = nullptr;
	CRebelType* m_pNationalists = nullptr;
	CRebelType* m_pAnarchists = nullptr;
};
} // namespace

TEST_F(RebelRegistryTest, ARisingGetsTheNextIdJoinsTheListAndTakesTheProvince)
{
	// The counter is global and holds the id to hand out next: from 5 the two risings get 5 and 6,
	// and 7 is left.
	SetRebelFactionCounter(5);
	CRebelFaction* first = m_pState->CreateRebelFaction(2, m_pPartisans, 10, "First rising");
	CRebelFaction* second = m_pState->CreateRebelFaction(3, m_pAnarchists, 10, "Second rising");
	ASSERT_NE(first, nullptr);
	ASSERT_NE(second, nullptr);
	EXPECT_EQ(first->GetId(), 5);
	EXPECT_EQ(second->GetId(), 6);
	EXPECT_EQ(GetRebelFactionCounter(), 7);
	ASSERT_EQ(m_pState->GetRebelFactions().size(), 2u);
	EXPECT_EQ(m_pState->GetRebelFactions()[0].get(), first);
	EXPECT_EQ(m_pState->FindRebelFactionInProvince(2), first);
	EXPECT_EQ(m_pState->FindRebelFactionInProvince(3), second);
	EXPECT_EQ(m_pState->FindRebelFactionInProvince(4), nullptr);
	// Valid ids end at PROVINCES - 1, so this is the first one past the map. It and the null type
	// give null instead of a faction.
	EXPECT_EQ(m_pState->CreateRebelFaction(PROVINCES, m_pPartisans, 1, "Nowhere"), nullptr);
	EXPECT_EQ(m_pState->CreateRebelFaction(1, nullptr, 1, "No type"), nullptr);
}

TEST_F(RebelRegistryTest, APerCountryTypeWithoutACountryForTheProvinceTakesTheChosenType)
{
	// Province 2 has an owner but no core, so the per-country type finds no nation and the faction
	// comes back with another type than the one asked for.
	CRebelFaction* faction = m_pState->CreateRebelFaction(2, m_pNationalists, 5, "No nation here");
	ASSERT_NE(faction, nullptr);
	EXPECT_EQ(faction->GetType(), m_pPartisans);

	m_pState->GetProvince(3)->AddCore(CCountryTag("C2", 2));
	CRebelFaction* nation = m_pState->CreateRebelFaction(3, m_pNationalists, 5, "A nation");
	ASSERT_NE(nation, nullptr);
	EXPECT_EQ(nation->GetType(), m_pNationalists);
}

TEST_F(RebelRegistryTest, FindingByTypeFollowsTheOwnerAndTheTypesFlags)
{
	auto* early = new CRebelFaction(CCountryTag("C1", 1), 1, m_pPartisans, "early");
	auto* late = new CRebelFaction(CCountryTag("C1", 1), 2, m_pPartisans, "late");
	auto* elsewhere = new CRebelFaction(CCountryTag("C2", 2), 3, m_pPartisans, "elsewhere");
	auto* separate = new CRebelFaction(CCountryTag("C1", 1), 4, m_pAnarchists, "separate");
	auto* nation = new CRebelFaction(CCountryTag("C3", 3), 5, m_pNationalists, "nation");
	// The order of this list is the order in the game state, and the expectation on late depends
	// on early being added first.
	for (CRebelFaction* faction : {early, late, elsewhere, separate, nation})
		m_pState->AddRebelFaction(faction);
	// Province 4 still belongs to C1. The per-country lookup must reach the C3 faction through
	// this core, not through the owner.
	m_pState->GetProvince(4)->AddCore(CCountryTag("C3", 3));

	EXPECT_EQ(m_pState->FindRebelFaction(1, m_pPartisans), late) << "two of one owner: the later one";
	Own(5, 2);
	EXPECT_EQ(m_pState->FindRebelFaction(5, m_pPartisans), elsewhere);
	EXPECT_EQ(m_pState->FindRebelFaction(1, m_pAnarchists), nullptr) << "separate risings are never joined";
	EXPECT_EQ(m_pState->FindRebelFaction(4, m_pNationalists), nation);
	EXPECT_EQ(m_pState->FindRebelFaction(1, m_pNationalists), nullptr) << "no core other than the owner";
	EXPECT_EQ(m_pState->FindRebelFaction(PROVINCES + 3, m_pPartisans), nullptr);
}

TEST_F(RebelRegistryTest, UnitsAndRelevanceAreAskedOfTheFactionsInListOrder)
{
	auto* first = new CRebelFaction(CCountryTag("C1", 1), 1, m_pPartisans, "first");
	auto* second = new CRebelFaction(CCountryTag("C2", 2), 2, m_pPartisans, "second");
	auto* finished = new CRebelFaction(CCountryTag("C1", 1), 3, m_pPartisans, "finished");
	first->AddUnitId(40);
	second->AddUnitId(41);
	// Unit 40 is now in two factions. The first in the list is the answer, unlike
	// FindRebelFaction, where the later one wins.
	second->AddUnitId(40);
	finished->SetFinished(true);
	for (CRebelFaction* faction : {first, second, finished})
		m_pState->AddRebelFaction(faction);

	EXPECT_EQ(m_pState->GetRebelFactionOfUnitId(40), first);
	EXPECT_EQ(m_pState->GetRebelFactionOfUnitId(41), second);
	EXPECT_EQ(m_pState->GetRebelFactionOfUnitId(42), nullptr) << "a unit of a country";

	std::vector<CRebelFaction*> found;
	m_pState->FindRebelFactions(10, 1, found);
	EXPECT_EQ(found, (std::vector<CRebelFaction*>{first})) << "the finished faction does not count";
	// The vector still holds first from the call before, and the expected result names it once.
	m_pState->FindRebelFactions(10, 2, found);
	EXPECT_EQ(found, (std::vector<CRebelFaction*>{first, second}));
}

TEST_F(RebelRegistryTest, AFactionReadsBackWhatItWrote)
{
	auto* faction = new CRebelFaction(CCountryTag(), 2, m_pAnarchists, "Black flags");
	faction->SetId(12);
	faction->Rise(2, 5);
	faction->OnSiegeWon(4);
	faction->AddUnitId(77);
	faction->SetFinished(true);
	m_pState->AddRebelFaction(faction);
	// A default faction holds none of these values, so whatever is checked below came from the
	// written fields. Provinces 2 (the rising) and 4 (the siege) make the size of two.
	CRebelFaction read;
	DefsTest::ReadFields(read, DefsTest::WrittenFields(*faction));
	EXPECT_EQ(read.GetId(), 12);
	EXPECT_EQ(read.GetType(), m_pAnarchists);
	EXPECT_EQ(read.GetName(), CString("Black flags"));
	EXPECT_EQ(read.GetProvinces().GetSize(), 2);
	EXPECT_TRUE(read.IsPresentIn(4));
	EXPECT_TRUE(read.OwnsUnit(77));
	EXPECT_TRUE(read.IsFinished());
}

TEST_F(RebelRegistryTest, TheTypesFileNamesItsFaultsAndKeepsTheRest)
{
	const std::string text = "partisans = { resilient = yes }\n"
	                         "partisans = { resilient = no }\n"
	                         "nationalists = { per_country = yes colour = red }\n";
	CMemorySource source(text, false, "rebel_types.txt");
	CRebelTypeDataBase& types = CRebelTypeDataBase::GetInstance();
	types.Load(source.Reader());
	// SetUp made three types and the text names two, so loading also drops the old ones:
	// "anarchists" is gone.
	ASSERT_EQ(types.GetCount(), 2);
	EXPECT_TRUE(types.FindByKey("partisans")->IsResilient());
	EXPECT_TRUE(types.FindByKey("nationalists")->IsPerCountry());
	EXPECT_TRUE(m_Log.Contains("Rebel type 'partisans' defined twice in rebel_types.txt:2"));
	EXPECT_TRUE(m_Log.Contains("colour"));
}
