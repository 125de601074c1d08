// Friends, allies and enemies of a country, and where its units may go.

#include "countrytesthelpers.h"

#include "diplomacy/diplomacystatus.h"
#include "map/province.h"
#include "map/provincetemplate.h"
#include "politics/faction.h"
#include "../diplomacy/statustesthelpers.h"

#include <memory>
#include <string>
#include <vector>

using namespace CountryTest;

namespace
{
// This country's relation block toward the target.
void Relate(CCountry& country, const char* target, const std::string& block)
{
	StatusTest::Replace(*country.GetRelation(CCountryDataBase::GetInstance().FindTag(target).GetIndex()), block);
}

CCountryTag Tag(const char* text)
{
	return CCountryDataBase::GetInstance().FindTag(text);
}

std::vector<std::string> TagTexts(const CList<CCountryTag>& list)
{
	std::vector<std::string> texts;
	for (const CCountryTag& tag : list)
		texts.emplace_back(tag.GetTag());
	return texts;
}

class CountryFriendship : public CountryFixture
{
protected:
	// A province of the given owner and controller ("---" for none), on land or at sea.
	CProvince& Province(const char* owner, const char* controller, bool land = true)
	{
		const int id = static_cast<int>(m_Provinces.size()) + 1;
		m_Templates.push_back(std::make_unique<CProvinceTemplate>(id, id));
		m_Templates.back()->SetLand(land);
		m_Provinces.push_back(std::make_unique<CProvince>(id, m_Templates.back().get()));
		m_Provinces.back()->SetOwner(Tag(owner));
		m_Provinces.back()->SetController(Tag(controller));
		return *m_Provinces.back();
	}

	std::vector<std::unique_ptr<CProvinceTemplate>> m_Templates;
	std::vector<std::unique_ptr<CProvince>> m_Provinces;
};
}  // namespace

TEST_F(CountryFriendship, OwnTagOverlordBlocAndEmptyTag)
{
	CCountry& germany = Country("GER");
	CCountry& italy = Country("ITA");
	CCountry& soviets = Country("SOV");
	EXPECT_TRUE(germany.IsFriend(germany.GetTag(), false));
	EXPECT_TRUE(germany.IsAlliedWith(germany.GetTag()));
	EXPECT_TRUE(germany.IsFriendlyTo(germany.GetTag()));
	// Without an overlord the empty overlord tag matches the empty tag.
	EXPECT_TRUE(germany.IsFriend(CCountryTag(), false));
	EXPECT_FALSE(germany.IsAlliedWith(CCountryTag()));
	EXPECT_FALSE(germany.IsFriendlyTo(CCountryTag()));

	italy.SetOverlord(germany.GetTag());
	soviets.SetOverlord(germany.GetTag());
	EXPECT_TRUE(italy.IsSubject());
	EXPECT_FALSE(germany.IsSubject());
	EXPECT_FALSE(italy.IsFriend(CCountryTag(), false));  // a vassal's overlord is not the empty tag
	// Overlord and vassal, both ways; two vassals of one overlord.
	for (const auto& [a, b] : {std::pair{&germany, &italy}, std::pair{&italy, &germany}, std::pair{&italy, &soviets}})
	{
		EXPECT_TRUE(a->IsFriend(b->GetTag(), false)) << a->GetTag().GetTag() << " " << b->GetTag().GetTag();
		EXPECT_TRUE(a->IsAlliedWith(b->GetTag())) << a->GetTag().GetTag() << " " << b->GetTag().GetTag();
		EXPECT_TRUE(a->IsFriendlyTo(b->GetTag())) << a->GetTag().GetTag() << " " << b->GetTag().GetTag();
	}
	EXPECT_FALSE(germany.IsFriend(Tag("FRA"), false));
	EXPECT_FALSE(germany.IsAlliedWith(Tag("FRA")));
}

TEST_F(CountryFriendship, FactionAllianceWarTogetherAndAccess)
{
	CCountry& england = Country("ENG");
	CCountry& france = Country("FRA");
	CCountry& usa = Country("USA");
	CFaction* allies = m_Environment.AddFaction(std::vector<CCountryTag>{england.GetTag(), france.GetTag()});
	england.SetFaction(allies);
	france.SetFaction(allies);
	// One faction: friends, but neither allied nor friendly.
	EXPECT_TRUE(england.IsFriend(france.GetTag(), false));
	EXPECT_FALSE(england.IsAlliedWith(france.GetTag()));
	EXPECT_FALSE(england.IsFriendlyTo(france.GetTag()));
	EXPECT_TRUE(england.HasFaction());
	EXPECT_TRUE(england.IsFactionLeader());
	EXPECT_FALSE(france.IsFactionLeader());
	EXPECT_FALSE(usa.HasFaction());
	EXPECT_FALSE(usa.IsFactionLeader());

	// An alliance makes friends both ways; alone it is not friendly.
	Relate(usa, "ENG", "alliance = yes");
	EXPECT_TRUE(england.IsFriend(usa.GetTag(), false));
	EXPECT_TRUE(usa.IsFriend(england.GetTag(), false));
	EXPECT_FALSE(england.IsFriendlyTo(usa.GetTag()));
	// A war fought together makes friendly as well.
	Relate(england, "USA", "war_together = yes");
	EXPECT_TRUE(england.IsFriendlyTo(usa.GetTag()));
	EXPECT_TRUE(usa.IsFriend(england.GetTag(), false));

	// Military access counts only when asked for, and only this country's access through the other.
	Relate(usa, "FRA", "military_access = yes");
	EXPECT_FALSE(usa.IsFriend(france.GetTag(), false));
	EXPECT_TRUE(usa.IsFriend(france.GetTag(), true));
	EXPECT_FALSE(france.IsFriend(usa.GetTag(), true));
}

TEST_F(CountryFriendship, EmptyTagAndRebelsAreNeverAlliedOrFriendly)
{
	CCountry& germany = Country("GER");
	CCountry& rebels = Country("REB");
	for (const CCountryTag& tag : {CCountryTag(), rebels.GetTag()})
	{
		EXPECT_FALSE(germany.IsAlliedWith(tag)) << tag.GetTag();
		EXPECT_FALSE(germany.IsFriendlyTo(tag)) << tag.GetTag();
	}
	Relate(germany, "REB", "war_together = yes");
	EXPECT_FALSE(germany.IsFriendlyTo(rebels.GetTag()));

	Country("ITA").SetOverlord(germany.GetTag());
	Relate(germany, "USA", "war_together = yes");
	std::unique_ptr<CList<CCountryTag>> friendly(germany.GetFriendlyCountries());
	EXPECT_EQ(TagTexts(*friendly), (std::vector<std::string>{"GER", "ITA", "USA"}));
	std::unique_ptr<CList<CCountryTag>> alone(Country("FRA").GetFriendlyCountries());
	EXPECT_EQ(TagTexts(*alone), (std::vector<std::string>{"FRA"}));
}

TEST_F(CountryFriendship, EnemiesAreAtWarOrRebels)
{
	CCountry& germany = Country("GER");
	Relate(germany, "SOV", "war = yes");
	struct SCase
	{
		const char* m_Country;
		const char* m_Other;
		bool m_Enemy;
	};
	const SCase cases[] = {
		{"GER", "SOV", true},   // at war by GER's relation
		{"GER", "FRA", false},  // at peace
		{"GER", "GER", false},  // never its own enemy
		{"GER", "REB", true},   // the rebels are everybody's enemy
		{"REB", "GER", true},
		{"REB", "REB", false},
		{"GER", "---", false},  // no country
	};
	for (const SCase& entry : cases)
		EXPECT_EQ(Country(entry.m_Country).IsEnemy(Tag(entry.m_Other)), entry.m_Enemy)
		    << entry.m_Country << " -> " << entry.m_Other;

	// Peace ends the enmity, and so does a status made new; the war's land is closed again.
	const CProvince& front = Province("SOV", "SOV");
	StatusTest::Set(germany, "SOV", "war = no");
	EXPECT_FALSE(germany.IsEnemy(Tag("SOV")));
	EXPECT_FALSE(germany.CanMoveInto(&front));
	Relate(germany, "SOV", "war = yes");
	EXPECT_TRUE(germany.IsEnemy(Tag("SOV")));
	EXPECT_TRUE(germany.CanMoveInto(&front));
	germany.GetRelation(Tag("SOV").GetIndex())->Reset();
	EXPECT_FALSE(germany.IsEnemy(Tag("SOV")));
	EXPECT_FALSE(germany.CanMoveInto(&front));
}

// May the units of a country enter a province of the owner and controller?
TEST_F(CountryFriendship, CanMoveIntoTable)
{
	Relate(Country("GER"), "SOV", "war = yes");
	Relate(Country("GER"), "ENG", "military_access = yes");
	Relate(Country("FRA"), "GER", "alliance = yes");
	Relate(Country("ITA"), "ENG", "war = yes");
	struct SCase
	{
		const char* m_Mover;
		const char* m_Owner;
		const char* m_Controller;
		bool m_Land;
		bool m_Allowed;
		const char* m_What;
	};
	const SCase cases[] = {
		{"GER", "SOV", "USA", true, true, "owner at war, neutral controller"},
		{"GER", "USA", "SOV", true, true, "controller at war, neutral owner"},
		{"GER", "USA", "USA", true, false, "neutral owner, no access"},
		{"GER", "USA", "USA", false, true, "a sea province"},
		{"GER", "ENG", "ENG", true, true, "military access through the owner"},
		{"ENG", "GER", "GER", true, false, "access counts one way only"},
		{"GER", "FRA", "FRA", true, true, "FRA's alliance toward GER"},
		{"GER", "GER", "GER", true, true, "its own land"},
		{"GER", "USA", "ENG", true, true, "access through the controller"},
		{"GER", "---", "---", true, true, "unowned land"},
		{"REB", "USA", "USA", true, true, "the rebels go anywhere"},
		{"ITA", "ENG", "ENG", true, true, "war declared by the mover"},
	};
	for (const SCase& entry : cases)
	{
		const CProvince& province = Province(entry.m_Owner, entry.m_Controller, entry.m_Land);
		EXPECT_EQ(Country(entry.m_Mover).CanMoveInto(&province), entry.m_Allowed) << entry.m_What;
	}
	EXPECT_FALSE(Country("GER").CanMoveInto(nullptr));
}

TEST_F(CountryFriendship, NeighboursInAndAtWarWithAFaction)
{
	CCountry& germany = Country("GER");
	CCountry& france = Country("FRA");
	CCountry& italy = Country("ITA");
	CFaction* allies = m_Environment.AddFaction(std::vector<CCountryTag>{Tag("ENG"), france.GetTag()});
	CFaction* axis = m_Environment.AddFaction(std::vector<CCountryTag>{italy.GetTag()});
	CFaction* empty = m_Environment.AddFaction(std::vector<CCountryTag>{});
	france.SetFaction(allies);
	italy.SetFaction(axis);
	germany.AccessStanding().GetNeighbours().AddTail(france.GetTag());
	germany.AccessStanding().GetNeighbours().AddTail(italy.GetTag());

	EXPECT_TRUE(germany.HasNeighborInFaction(allies));
	EXPECT_TRUE(germany.HasNeighborInFaction(axis));
	EXPECT_FALSE(germany.HasNeighborInFaction(empty));
	EXPECT_FALSE(germany.HasNeighborInFaction(&GetNullFaction()));
	EXPECT_FALSE(Country("USA").HasNeighborInFaction(allies));

	// ITA (in a faction) is at war with ENG, the allies' leader.
	EXPECT_FALSE(germany.IsNeighbourToFactionHostile(allies, false));
	Relate(italy, "ENG", "war = yes");
	EXPECT_TRUE(germany.IsNeighbourToFactionHostile(allies, false));
	EXPECT_FALSE(germany.IsNeighbourToFactionHostile(allies, true));
	Relate(italy, "ENG", "war = yes limited_war = yes");
	EXPECT_TRUE(germany.IsNeighbourToFactionHostile(allies, true));
	// A neighbour outside every faction does not count.
	italy.SetFaction(&GetNullFaction());
	EXPECT_FALSE(germany.IsNeighbourToFactionHostile(allies, false));
	EXPECT_FALSE(germany.IsNeighbourToFactionHostile(empty, false));
}

TEST_F(CountryFriendship, VassalRelationMakesTheOverlordAndTheResetKeepsTheStart)
{
	// The file's agreements are no part of the status: a new game makes them relations
	// of the register, once for the pair, and its values come back with every reset.
	CDiplomacy diplomacy;
	CDiplomacy* previous = CDiplomacy::GetActive();
	CDiplomacy::SetActive(&diplomacy);
	ReadCountries("ITA = { GER = { value = 10 vassal = yes } SOV = { war = yes } }");
	CCountry& italy = Country("ITA");
	CDiplomacyStatus& toGermany = *italy.GetRelation(Tag("GER").GetIndex());
	EXPECT_FALSE(italy.IsSubject()) << "not before the game starts";
	EXPECT_EQ(toGermany.GetValue(), CFixedPoint(10));
	italy.KeepAsStart();
	toGermany.SetValue(CFixedPoint(-20));
	for (int game = 0; game < 2; ++game)
	{
		italy.Reset();
		EXPECT_EQ(toGermany.GetValue(), CFixedPoint(10)) << "game " << game;
		italy.ApplyStartingAgreements(CKyvDate("1936.1.1"));
		Country("GER").ApplyStartingAgreements(CKyvDate("1936.1.1"));
		EXPECT_TRUE(italy.IsSubject()) << "game " << game;
		EXPECT_STREQ(italy.GetOverlord().GetTag(), "GER");
		EXPECT_TRUE(Country("GER").GetRelation(Tag("ITA").GetIndex())->IsOverlord());
		EXPECT_EQ(diplomacy.GetRelations().GetSize(), 1) << "the reset ended the last game's vassalage";
		// The war is the war list's to start (see the game start).
		ASSERT_EQ(italy.GetReadAgreements().size(), 2u);
		EXPECT_EQ(italy.GetReadAgreements()[1].m_Key, CString("war"));
	}
	italy.Reset();
	CDiplomacy::SetActive(previous);
}

TEST_F(CountryFriendship, APactOfTheCountryFileIsOnePactOfBothWhoseBalanceIsCounted)
{
	// A "nap = yes" of the file is the pair's pact object in the register once the game
	// starts, named in the file of one side only, so that the force balance along the
	// border is counted for it (-1 until then).
	CDiplomacy diplomacy;
	CDiplomacy* previous = CDiplomacy::GetActive();
	CDiplomacy::SetActive(&diplomacy);
	ReadCountries("GER = { FRA = { nap = yes } }");
	CCountry& germany = Country("GER");
	CCountry& france = Country("FRA");
	CDiplomacyStatus& toFrance = *germany.GetRelation(Tag("FRA").GetIndex());
	EXPECT_FALSE(toFrance.HasNap()) << "not before the game starts";
	germany.KeepAsStart();
	france.KeepAsStart();
	germany.ApplyStartingAgreements(CKyvDate("1936.1.1"));
	france.ApplyStartingAgreements(CKyvDate("1936.1.1"));
	ASSERT_TRUE(toFrance.HasNap());
	EXPECT_TRUE(france.GetRelation(Tag("GER").GetIndex())->HasNap());
	EXPECT_EQ(toFrance.GetNap(), france.GetRelation(Tag("GER").GetIndex())->GetNap());
	EXPECT_EQ(diplomacy.GetRelations().GetSize(), 1);
	EXPECT_EQ(toFrance.GetNapStartDate(), CKyvDate("1936.1.1"));
	EXPECT_LT(toFrance.GetPactBalance(), CFixedPoint());
	toFrance.RecalculatePactBalance();
	EXPECT_GE(toFrance.GetPactBalance(), CFixedPoint());
	germany.Reset();
	france.Reset();
	CDiplomacy::SetActive(previous);
}
