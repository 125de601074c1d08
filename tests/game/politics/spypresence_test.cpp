// Spy presences: which missions are allowed where, which are hostile, the range checks of
// mission and level, the mission texts, the modifiers of the modifier missions, the
// party missions, and the determinism of a season of espionage between five countries.

#include "../country/countrytesthelpers.h"

#include "core/random.h"
#include "country/countryenvironment.h"
#include "country/countrymessages.h"
#include "defs/defines.h"
#include "defs/modifierkinds.h"
#include "diplomacy/diplomacystatus.h"
#include "messages/messagetype.h"
#include "politics/ideology.h"
#include "politics/spypresence.h"
#include "../diplomacy/statustesthelpers.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using CountryTest::CDefineScope;
using CountryTest::CountryFixture;

namespace
{
// Counts the messages posted, by type name; every message counts as seen.
class CSpyMessages : public CCountryMessages
{
public:
	CSpyMessages() { SetCountryMessages(this); }
	~CSpyMessages() override { SetCountryMessages(nullptr); }
	CSpyMessages(const CSpyMessages&) = delete;
	CSpyMessages& operator=(const CSpyMessages&) = delete;

	CMessageType* GetMessageType(const CString& name) override
	{
		m_Types.push_back(std::make_unique<CMessageType>(name));
		return m_Types.back().get();
	}
	bool IsSeen(const CMessageType&) override { return true; }
	void PostMessage(CMessage message) override { m_Posted.push_back(message.GetType()->GetName().GetStdString()); }

	std::vector<std::string> m_Posted;
	std::vector<std::unique_ptr<CMessageType>> m_Types;
};
}  // namespace

TEST(SpyPresence, MissionsAllowedAtHomeAndAbroad)
{
	const CCountryTag germany("GER", 1), germanyAgain("GER", 1), france("FRA", 2);
	struct SCase
	{
		int mission;
		bool home;
		bool abroad;
	};
	const SCase cases[] = {
	    {SPYMISSION_NONE, false, true},
	    {SPYMISSION_COUNTER_ESPIONAGE, true, true},
	    {SPYMISSION_MILITARY, false, true},
	    {SPYMISSION_TECH, false, true},
	    {SPYMISSION_POLITICAL, false, true},
	    {SPYMISSION_BOOST_RULING_PARTY, true, true},
	    {SPYMISSION_BOOST_OUR_PARTY, false, true},
	    {SPYMISSION_LOWER_NATIONAL_UNITY, false, true},
	    {SPYMISSION_SUPPORT_RESISTANCE, false, true},
	    {SPYMISSION_DISRUPT_RESEARCH, false, true},
	    {SPYMISSION_DISRUPT_PRODUCTION, false, true},
	    {SPYMISSION_LOWER_NEUTRALITY, true, false},
	    {SPYMISSION_INCREASE_THREAT, false, true},
	    {SPYMISSION_RAISE_NATIONAL_UNITY, true, false},
	    // Outside 0 .. 13 no mission is allowed anywhere: it would be stored and do nothing.
	    {SPYMISSION_MAX, false, false},
	    {-1, false, false},
	    {1000, false, false},
	};
	for (const SCase& test : cases)
	{
		EXPECT_EQ(CSpyPresence::MissionAllowed(test.mission, germany, germanyAgain), test.home) << test.mission;
		EXPECT_EQ(CSpyPresence::MissionAllowed(test.mission, germany, france), test.abroad) << test.mission;
		EXPECT_EQ(CSpyPresence::MissionAllowed(test.mission, france, germany), test.abroad) << test.mission;
	}
}

TEST(SpyPresence, MissionTakesOnlyItsRangeAndLevelsStayWithinTen)
{
	CSpyPresence presence(CCountryTag("FRA", 2), CCountryTag("GER", 1));
	presence.Reset();
	EXPECT_EQ(presence.GetLastMissionChangeDate(), CKyvDate());
	const CKyvDate today("1936.3.4");
	EXPECT_TRUE(presence.ChangeMission(SPYMISSION_RAISE_NATIONAL_UNITY, today));
	EXPECT_EQ(presence.GetMission(), SPYMISSION_RAISE_NATIONAL_UNITY);
	EXPECT_EQ(presence.GetLastMissionChangeDate(), today);
	for (int bad : {14, 99, -1})
	{
		EXPECT_FALSE(presence.ChangeMission(bad, CKyvDate("1937.1.1"))) << bad;
		EXPECT_FALSE(presence.SetMission(bad)) << bad;
	}
	EXPECT_EQ(presence.GetMission(), SPYMISSION_RAISE_NATIONAL_UNITY);
	EXPECT_EQ(presence.GetLastMissionChangeDate(), today);

	// Levels stay within 0 .. 10.
	presence.SetLevel(CFixedPoint::FromRaw(1500));
	presence.AddLevel(CFixedPoint(-1));
	EXPECT_EQ(presence.GetLevel(), CFixedPoint::FromRaw(500));
	presence.AddLevel(CFixedPoint(-3));
	EXPECT_EQ(presence.GetLevel(), CFixedPoint());
	presence.AddLevel(CFixedPoint(40));
	EXPECT_EQ(presence.GetLevel(), CFixedPoint(CSpyPresence::MAX_SPY_LEVEL));
}

TEST(SpyPresence, AnUnknownMissionHasTheTextsOfNoMission)
{
	EXPECT_EQ(GetSpyMissionTitle(99), GetSpyMissionTitle(SPYMISSION_NONE));
	EXPECT_EQ(GetSpyMissionDescription(-3), GetSpyMissionDescription(SPYMISSION_NONE));
	EXPECT_NE(GetSpyMissionTitle(SPYMISSION_TECH), GetSpyMissionTitle(SPYMISSION_NONE));
	CSpyPresence presence(CCountryTag("FRA", 2), CCountryTag("GER", 1));
	presence.SetMission(SPYMISSION_TECH);
	EXPECT_EQ(presence.GetMissionTitle(), GetSpyMissionTitle(SPYMISSION_TECH));
	EXPECT_EQ(presence.GetMissionDescription(), GetSpyMissionDescription(SPYMISSION_TECH));
}

TEST_F(CountryFixture, SpyMissionsHostileByKind)
{
	CCountry& germany = Country("GER");
	CCountry& france = Country("FRA");
	CSpyPresence& abroad = *germany.GetSpyPresence(france.GetTag().GetIndex());
	CSpyPresence& home = *germany.GetSpyPresence(germany.GetTag().GetIndex());
	for (int mission = 0; mission < SPYMISSION_MAX; ++mission)
	{
		abroad.SetMission(mission);
		const bool hostile = (mission >= 2 && mission <= 12 && mission != SPYMISSION_BOOST_RULING_PARTY) ||
		                     (mission == SPYMISSION_COUNTER_ESPIONAGE && !france.IsFriend(germany.GetTag(), false));
		EXPECT_EQ(abroad.IsHostile(), hostile) << mission;
	}
	home.SetMission(SPYMISSION_COUNTER_ESPIONAGE);
	EXPECT_FALSE(home.IsHostile()) << "counter-espionage at home";
}

// Two presences in the same host with the same modifier mission: the host carries the
// static modifier twice, each scaled by its own level, and lists both.
TEST_F(CountryFixture, ModifierMissionsAddTheirStaticModifierScaledByTheLevel)
{
	const CStaticModifier* disrupt = CStaticModifierDataBase::GetInstance().GetModifier("disrupt_production");
	ASSERT_NE(disrupt, nullptr);
	const int globalIC = CModifierDefinition::FindByKeyword(GetKeywordId("global_ic"))->GetIndex();
	CCountry& france = Country("FRA");
	const int host = france.GetTag().GetIndex();
	CSpyPresence& german = *Country("GER").GetSpyPresence(host);
	CSpyPresence& italian = *Country("ITA").GetSpyPresence(host);
	german.SetMission(SPYMISSION_DISRUPT_PRODUCTION);
	german.SetLevel(CFixedPoint(3));
	italian.SetMission(SPYMISSION_DISRUPT_PRODUCTION);
	italian.SetLevel(CFixedPoint::FromRaw(1500));
	CModifier total;
	german.AddModifiers(total);
	italian.AddModifiers(total);
	const int64_t one = disrupt->GetValue(globalIC).GetRaw();
	EXPECT_EQ(total.GetValue(globalIC).GetRaw(), one * 3 + one * 1500 / 1000);
	ASSERT_EQ(total.GetComponents().size(), 2u);
	EXPECT_EQ(total.GetComponents()[0].m_pModifier, disrupt);
	EXPECT_EQ(total.GetComponents()[1].m_Scale, CFixedPoint::FromRaw(1500));

	// Effectiveness: the level's share of the maximum less the host's counter-intelligence.
	france.RecalculateModifiers();
	const CFixedPoint counter = france.GetGlobalModifier().GetValue(MODIFIER_COUNTER_INTELLIGENCE);
	EXPECT_EQ(german.GetEffectiveness(), CFixedPoint::FromRaw(300) - counter);
	EXPECT_EQ(italian.GetEffectiveness(), CFixedPoint::FromRaw(150) - counter);

	// The intelligence and party missions add nothing.
	CModifier none;
	german.SetMission(SPYMISSION_TECH);
	german.AddModifiers(none);
	EXPECT_TRUE(none.GetComponents().empty());
}

// The party missions raise a party's organisation in the host: the host's ruling party,
// or the spying country's.
TEST_F(CountryFixture, PartyMissionsRaiseOrganisationInTheHost)
{
	CDefineScope boost(CDefines::GROUP_COUNTRY, CDefines::SPY_PARTY_ORGANIZATION_BOOST, 50);
	CCountry& germany = Country("GER");
	CCountry& france = Country("FRA");
	const CIdeology* french = france.GetRulingIdeology();
	const CIdeology* german = germany.GetRulingIdeology();
	ASSERT_TRUE(french != nullptr && french->IsValid());
	ASSERT_TRUE(german != nullptr && german->IsValid() && german != french);
	CSpyPresence& spies = *germany.GetSpyPresence(france.GetTag().GetIndex());
	spies.SetLevel(CFixedPoint(2));
	CIdeologyData& organisation = france.AccessIdeologyOrganization();

	const CFixedPoint frenchBefore = organisation.GetValue(french->GetIndex());
	spies.SetMission(SPYMISSION_BOOST_RULING_PARTY);
	spies.ExecuteMission(germany, france);
	EXPECT_EQ(organisation.GetValue(french->GetIndex()), frenchBefore + CFixedPoint::FromRaw(100));

	const CFixedPoint germanBefore = organisation.GetValue(german->GetIndex());
	spies.SetMission(SPYMISSION_BOOST_OUR_PARTY);
	spies.ExecuteMission(germany, france);
	EXPECT_EQ(organisation.GetValue(german->GetIndex()), germanBefore + CFixedPoint::FromRaw(100));
	EXPECT_EQ(organisation.GetValue(french->GetIndex()), frenchBefore + CFixedPoint::FromRaw(100));
}

// Five countries spy on each other for 60 days from a fixed seed: the levels, the spies
// caught and the game random's draw count are the same on a second run from the same
// start, as on a second machine in lockstep.
TEST_F(CountryFixture, EspionageDeterminism)
{
	CSpyMessages messages;
	CDefineScope chance(CDefines::GROUP_COUNTRY, CDefines::SPY_DETECTION_CHANCE, 300);
	const char* tags[] = {"GER", "FRA", "ITA", "ENG", "SOV"};
	std::vector<CCountry*> countries;
	for (const char* tag : tags)
	{
		countries.push_back(&Country(tag));
		if (countries.back()->GetOwnedProvinces().IsEmpty())
			countries.back()->GetOwnedProvinces().AddTail(900 + countries.back()->GetTag().GetIndex());
	}
	m_Environment.m_Player = countries[0]->GetTag();

	struct SRun
	{
		std::vector<int32_t> m_Levels;
		std::vector<int> m_Caught;
		int64_t m_Draws = 0;
		std::vector<std::string> m_Messages;
	};
	auto run = [&]() {
		const int missions[] = {SPYMISSION_COUNTER_ESPIONAGE, SPYMISSION_NONE, SPYMISSION_TECH, SPYMISSION_DISRUPT_PRODUCTION,
		                        SPYMISSION_COUNTER_ESPIONAGE};
		for (size_t owner = 0; owner < countries.size(); ++owner)
		{
			countries[owner]->SetSpiesCaught(0);
			for (size_t host = 0; host < countries.size(); ++host)
			{
				CSpyPresence& presence = *countries[owner]->GetSpyPresence(countries[host]->GetTag().GetIndex());
				presence.SetLevel(CFixedPoint(static_cast<int>(3 + (owner + host) % 5)));
				presence.SetMission(owner == host ? missions[owner] : missions[(owner + host) % 5]);
			}
		}
		messages.m_Posted.clear();
		SetGameRandomSeed(1936);
		SeedGameRandom();
		const int64_t before = GetGameRandomCount();
		for (int day = 0; day < 60; ++day)
			for (CCountry* country : countries)
				country->UpdateSpyPresences();
		SRun result;
		result.m_Draws = GetGameRandomCount() - before;
		for (CCountry* owner : countries)
		{
			result.m_Caught.push_back(owner->GetSpiesCaught());
			for (CCountry* host : countries)
				result.m_Levels.push_back(owner->GetSpyPresence(host->GetTag().GetIndex())->GetLevel().GetRaw());
		}
		result.m_Messages = messages.m_Posted;
		return result;
	};
	const SRun first = run();
	const SRun second = run();
	EXPECT_EQ(first.m_Levels, second.m_Levels);
	EXPECT_EQ(first.m_Caught, second.m_Caught);
	EXPECT_EQ(first.m_Draws, second.m_Draws);
	EXPECT_EQ(first.m_Messages, second.m_Messages);
	// Sixty days of sweeps did catch spies and drew from the game random.
	int caught = 0;
	for (int count : first.m_Caught)
		caught += count;
	EXPECT_GT(caught, 0);
	EXPECT_GT(first.m_Draws, 0);
	// The local player's messages only, and only of the two espionage kinds.
	for (const std::string& type : first.m_Messages)
		EXPECT_TRUE(type == "SPIESFOUNDUS" || type == "SPIESFOUNDTHEM") << type;
}

namespace
{
// The rule of a sweep by the spies of owner in host, asked candidate by candidate: every
// other country that exists with spies of level 1 or more there is a candidate; a friend
// of the owner (military access counted) only at home and only when its spies are
// hostile, and then easier to find; two draws for each, a caught presence loses a level.
// The messages it would post are listed by type.
void PlainSweep(CCountry& owner, CCountry& host, const CSpyPresence& sweeper, std::vector<std::string>& posted)
{
	const CDefines* defines = CDefines::GetInstance();
	const bool home = &owner == &host;
	CFixedPoint strength = defines->GetCountryValue(CDefines::SPY_DETECTION_CHANCE);
	if (home)
		strength += owner.GetGlobalModifier().GetValue(MODIFIER_COUNTER_ESPIONAGE);
	CFixedPoint sweep = sweeper.GetLevel() * strength;
	if (home && sweeper.GetMission() != SPYMISSION_COUNTER_ESPIONAGE)
		sweep = CFixedPoint::FromRaw(sweep.GetRaw() / 5);
	const int64_t bonus = host.GetGlobalModifier().GetValue(MODIFIER_ESPIONAGE_BONUS).GetRaw();
	const CCountryDataBase& countries = CCountryDataBase::GetInstance();
	const CCountryTag player = GetCountryEnvironment().GetLocalPlayerTag();
	for (int index = 0; index < countries.GetCount(); ++index)
	{
		CCountry* other = countries.GetCountry(index);
		if (other == nullptr || other == &owner || !other->Exists())
			continue;
		CSpyPresence* spies = other->GetSpyPresence(host.GetTag().GetIndex());
		if (spies == nullptr || spies->GetLevel() < CFixedPoint(1))
			continue;
		int64_t value = sweep.GetRaw();
		if (owner.IsFriend(other->GetTag(), true))
		{
			if (!home || !spies->IsHostile())
				continue;
			value += 1000;
		}
		int64_t chance = value * (1000 - bonus) / 1000;
		if (spies->GetMission() == SPYMISSION_NONE)
			chance = chance * defines->GetCountryValue(CDefines::NO_MISSION_SPY_DETECTION_MULTIPLIER).GetRaw() / 1000;
		int32_t draw = GetRandomFixedPoint(0, index).GetRaw();
		if (draw < 0)
			draw += 1000;
		if (draw >= chance || (GetRandomInteger(0, index) & 0x7fffffff) % 100 >= 10)
			continue;
		spies->SetLevel(spies->GetLevel() - CFixedPoint(1));
		if (home)
			owner.SetSpiesCaught(owner.GetSpiesCaught() + 1);
		if (!player.IsNull() && player == owner.GetTag())
			posted.push_back("SPIESFOUNDUS");
		else if (!player.IsNull() && player == other->GetTag())
			posted.push_back("SPIESFOUNDTHEM");
	}
}
}  // namespace

// A season of espionage between the test world's countries, some of them allied or with
// military access, every mission kind among the presences and the levels put back every
// few days: the countries' days give the levels, spies caught, messages and random draws
// that the sweep rule asked candidate by candidate gives.
TEST_F(CountryFixture, TheDaysSweepsGiveWhatThePlainRuleGives)
{
	CSpyMessages messages;
	CDefineScope chance(CDefines::GROUP_COUNTRY, CDefines::SPY_DETECTION_CHANCE, 700);
	std::vector<CCountry*> countries;
	for (const char* tag : {"GER", "ENG", "FRA", "ITA", "SOV", "USA"})
	{
		countries.push_back(&Country(tag));
		if (countries.back()->GetOwnedProvinces().IsEmpty())
			countries.back()->GetOwnedProvinces().AddTail(900 + countries.back()->GetTag().GetIndex());
	}
	m_Environment.m_Player = countries[0]->GetTag();
	// GER and ENG allied; ITA with military access through FRA; SOV with spies of its own
	// in GER on counter-espionage, hostile to the ally's sweep at home.
	auto relation = [](CCountry& from, CCountry& to) { return from.GetRelation(to.GetTag().GetIndex()); };
	StatusTest::SetOn(*relation(*countries[0], *countries[1]), "alliance = yes");
	StatusTest::SetOn(*relation(*countries[1], *countries[0]), "alliance = yes");
	StatusTest::SetOn(*relation(*countries[3], *countries[2]), "military_access = yes");

	struct SRun
	{
		std::vector<int32_t> m_Levels;
		std::vector<int> m_Caught;
		int64_t m_Draws = 0;
		int m_NextDraw = 0;
		std::vector<std::string> m_Messages;
	};
	auto run = [&](bool plain) {
		auto refill = [&]() {
			for (size_t owner = 0; owner < countries.size(); ++owner)
				for (size_t host = 0; host < countries.size(); ++host)
				{
					CSpyPresence& presence = *countries[owner]->GetSpyPresence(countries[host]->GetTag().GetIndex());
					presence.SetLevel(CFixedPoint(static_cast<int>(1 + (owner * 3 + host) % 6)));
					const int mission = static_cast<int>((owner * 5 + host * 3) % SPYMISSION_MAX);
					if (!presence.SetMission(CSpyPresence::MissionAllowed(mission, countries[owner]->GetTag(),
					                                                      countries[host]->GetTag())
					                             ? mission
					                             : SPYMISSION_COUNTER_ESPIONAGE))
						ADD_FAILURE();
				}
		};
		messages.m_Posted.clear();
		std::vector<std::string> posted;
		for (CCountry* country : countries)
			country->SetSpiesCaught(0);
		SetGameRandomSeed(1941);
		SeedGameRandom();
		const int64_t before = GetGameRandomCount();
		for (int day = 0; day < 40; ++day)
		{
			if (day % 8 == 0)
				refill();
			for (CCountry* owner : countries)
			{
				if (!plain)
				{
					owner->UpdateSpyPresences();
					continue;
				}
				const CCountryDataBase& database = CCountryDataBase::GetInstance();
				for (int index = 0; index < database.GetCount(); ++index)
				{
					CSpyPresence* spies = owner->GetSpyPresence(index);
					CCountry* host = database.GetCountry(index);
					if (spies == nullptr || host == nullptr || spies->GetLevel().GetRaw() <= 0 || !host->Exists())
						continue;
					if (spies->GetMission() == SPYMISSION_COUNTER_ESPIONAGE)
						PlainSweep(*owner, *host, *spies, posted);
					else
						spies->ExecuteMission(*owner, *host);
				}
				CSpyPresence* home = owner->GetSpyPresence(owner->GetTag().GetIndex());
				if (home->GetMission() != SPYMISSION_COUNTER_ESPIONAGE)
					PlainSweep(*owner, *owner, *home, posted);
			}
		}
		SRun result;
		result.m_Draws = GetGameRandomCount() - before;
		result.m_NextDraw = GetRandomInteger(0, 0);
		for (CCountry* owner : countries)
		{
			result.m_Caught.push_back(owner->GetSpiesCaught());
			for (CCountry* host : countries)
				result.m_Levels.push_back(owner->GetSpyPresence(host->GetTag().GetIndex())->GetLevel().GetRaw());
		}
		result.m_Messages = plain ? posted : messages.m_Posted;
		return result;
	};
	const SRun days = run(false);
	const SRun plain = run(true);
	EXPECT_EQ(days.m_Levels, plain.m_Levels);
	EXPECT_EQ(days.m_Caught, plain.m_Caught);
	EXPECT_EQ(days.m_Draws, plain.m_Draws);
	EXPECT_EQ(days.m_NextDraw, plain.m_NextDraw);
	EXPECT_EQ(days.m_Messages, plain.m_Messages);
	// The season caught spies at home and abroad, and the player heard of it.
	int caught = 0;
	for (int count : days.m_Caught)
		caught += count;
	EXPECT_GT(caught, 0);
	EXPECT_GT(days.m_Draws, 1000);
	EXPECT_FALSE(days.m_Messages.empty());
}
