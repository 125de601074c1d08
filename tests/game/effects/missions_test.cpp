// Missions: the definitions and their database, the choice of a mission and its
// weights, the active mission's saved form and scopes, and the cancel command.

#include "../../common/logcapture.h"
#include "../../common/memorysource.h"
#include "../country/countrytesthelpers.h"
#include "../diplomacy/actiontesthelpers.h"
#include "../samplecountries.h"
#include "missionhelpers.h"

#include "ai/aistrategy.h"
#include "commands/clockcommands.h"
#include "commands/missioncommands.h"
#include "core/random.h"
#include "country/country.h"
#include "country/countrymessages.h"
#include "effects/activemission.h"
#include "effects/mission.h"
#include "files/writer.h"
#include "gamestate/currentgamestate.h"
#include "map/province.h"
#include "map/provincetemplate.h"
#include "messages/messagetype.h"
#include "net/command.h"
#include "net/session.h"
#include "text/textdatabase.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

using MissionTest::GiveMission;
using MissionTest::LoadMissionText;

namespace
{
CCountryTag Tag(const char* text)
{
	return CCountryDataBase::GetInstance().FindTag(text);
}

// Dereferences what the tag finds, so the sample countries must be in place and the tag must be
// one of them.
CCountry& Country(const char* text)
{
	return *Tag(text).GetCountry();
}

std::string WriteMission(const CActiveMission& mission)
{
	return WrittenText([&](CWriter& writer) { mission.Write(writer); });
}

// The added brace closes a block whose opening brace counts as already read. If the return copies
// the mission, the copy has to link its scopes to itself, as the copy checks further down require.
CActiveMission ReadMission(const std::string& statements)
{
	CActiveMission mission;
	CMemorySource source(statements + "\n}");
	mission.ReadBlock(source.Reader());
	return mission;
}

// A small world, built in code:
//   1 GER  2 GER  3 FRA  4 nobody (land)  5 ITA  6 GER  7 sea  8 sea
//   borders 1-2, 2-3, 6-3, 3-4, 2-4, 1-7, and 1-5 impassable.
//   GER: neighbours FRA, ITA and SOV (which owns nothing); at war with FRA and ENG (which
//   owns nothing); rivals ITA and GER itself; threats FRA.
class MissionWorld : public ::testing::Test
{
protected:
	// Ids 0 to 8. Province 0 fills the first slot so that an id is also an index; in scopes and
	// candidates 0 means no province, and it isn't offered as empty land though nobody owns it.
	static constexpr int PROVINCES = 9;

	void SetUp() override
	{
		UseSampleCountries();
		for (int id = 0; id < PROVINCES; ++id)
		{
			m_Templates.push_back(std::make_unique<CProvinceTemplate>(id, id));
			m_Templates.back()->SetName(("Province" + std::to_string(id)).c_str());
			m_Provinces.push_back(std::make_unique<CProvince>(id, m_Templates.back().get()));
		}
		// Sea 7 borders province 1 and sea 8 borders nothing, which lets the tests show that a sea
		// zone needs no border to be offered.
		m_Templates[7]->SetLand(false);
		m_Templates[8]->SetLand(false);
		Link(1, 2);
		Link(2, 3);
		Link(6, 3);
		Link(3, 4);
		Link(2, 4);
		Link(1, 7);
		Link(1, 5, ADJACENCY_IMPASSABLE);
		std::vector<CProvince*> provinces;
		for (const auto& province : m_Provinces)
			provinces.push_back(province.get());
		// The game state gets plain pointers; the fixture keeps the ownership, and TearDown has to
		// take them back out before the provinces die.
		GetCurrentGameState()->SetProvinces(provinces);
		for (const auto& [province, tag] : std::vector<std::pair<int, const char*>>{
		         {1, "GER"}, {2, "GER"}, {3, "FRA"}, {5, "ITA"}, {6, "GER"}})
			m_Provinces[static_cast<size_t>(province)]->SetOwner(Tag(tag));
		// Neighbours, wars and rivals are written straight into the lists instead of being worked
		// out from the map. SOV and ENG hold no land and GER stands among its own rivals, so that
		// the choice has something to pass over.
		CCountry& germany = Country("GER");
		germany.AccessStanding().GetNeighbours().AddTail(Tag("FRA"));
		germany.AccessStanding().GetNeighbours().AddTail(Tag("ITA"));
		germany.AccessStanding().GetNeighbours().AddTail(Tag("SOV"));
		germany.AccessStanding().GetAtWarWith().AddTail(Tag("FRA"));
		germany.AccessStanding().GetAtWarWith().AddTail(Tag("ENG"));
		germany.GetAIStrategy().AddRival(Tag("ITA"), 100);
		germany.GetAIStrategy().AddRival(Tag("GER"), 100);
		germany.GetAIStrategy().AddThreat(Tag("FRA"), 100);
		m_Environment.m_Date = CKyvDate("1936.2.3");
		// Gives the game's random the same start in each test, so that a choice doesn't depend on
		// which tests ran before.
		SetGameRandomSeed(77);
		SeedGameRandom();
	}

	void TearDown() override
	{
		GetMissionDataBase().Clear();
		// Withdraws the raw pointers while the provinces still live: the fixture's members are
		// destroyed after TearDown.
		GetCurrentGameState()->SetProvinces({});
		// Goes over the whole country database and not just GER, since FRA and ITA were given
		// provinces too and the countries don't belong to the fixture.
		for (int index = 0; index < CCountryDataBase::GetInstance().GetCount(); ++index)
		{
			CCountry* country = CCountryDataBase::GetInstance().GetCountry(index);
			country->AccessStanding().GetNeighbours().RemoveAll();
			country->AccessStanding().GetAtWarWith().RemoveAll();
			country->GetOwnedProvinces().RemoveAll();
			country->GetAIStrategy().Reset();
		}
	}

	void Link(int a, int b, int type = ADJACENCY_NORMAL)
	{
		SAdjacency there;
		there.province = b;
		there.type = type;
		m_Templates[static_cast<size_t>(a)]->AddAdjacency(there);
		SAdjacency back;
		back.province = a;
		back.type = type;
		m_Templates[static_cast<size_t>(b)]->AddAdjacency(back);
	}

	// The candidates the last choice weighed, as "TAG/province".
	static std::vector<std::string> Candidates()
	{
		std::vector<std::string> found;
		// Reads what PickMission left behind in two parallel lists: entry i of the tags belongs to
		// entry i of the provinces. A country target has province 0, as in "ITA/0", and a province
		// target carries the holder's tag, as in "GER/3".
		const CMissionDataBase& missions = GetMissionDataBase();
		for (size_t i = 0; i < missions.GetCandidateTags().size(); ++i)
			found.push_back(std::string(missions.GetCandidateTags()[i].GetTag()) + "/" +
			                std::to_string(missions.GetCandidateProvinces()[i]));
		return found;
	}

	// A fresh scope for each choice, because PickMission overwrites the scope it is given with the
	// chosen target.
	static CEventScope GermanScope()
	{
		CEventScope scope(0);
		scope._Country = Tag("GER");
		return scope;
	}

	CountryTest::CTestEnvironment m_Environment;
	std::vector<std::unique_ptr<CProvinceTemplate>> m_Templates;
	std::vector<std::unique_ptr<CProvince>> m_Provinces;
};
}  // namespace

// ---------------------------------------------------------------------------------------
// The definitions and the database

TEST(MissionDataBase, ReadsEachTypeKeywordAndDefaultsTheRest)
{
	// "provinces" isn't one of the keywords; it and an empty block both end as the country type.
	const struct
	{
		const char* block;
		int32_t type;
	} cases[] = {
		{"type = country", CMission::TYPE_COUNTRY},
		{"type = our_provinces", CMission::TYPE_OUR_PROVINCES},
		{"type = neighbor_provinces", CMission::TYPE_NEIGHBOR_PROVINCES},
		{"type = empty_provinces", CMission::TYPE_EMPTY_PROVINCES},
		{"type = enemy_provinces", CMission::TYPE_ENEMY_PROVINCES},
		{"type = sea_zones", CMission::TYPE_SEA_ZONES},
		{"type = neighbor_countries", CMission::TYPE_NEIGHBOR_COUNTRIES},
		{"type = rival_countries", CMission::TYPE_RIVAL_COUNTRIES},
		{"type = threat_countries", CMission::TYPE_THREAT_COUNTRIES},
		{"type = war_countries", CMission::TYPE_WAR_COUNTRIES},
		{"type = provinces", CMission::TYPE_COUNTRY},
		{"", CMission::TYPE_COUNTRY},
		// An unknown key's block is passed over whole: its "type" is not the mission's.
		{"type = sea_zones extra = { type = war_countries } ", CMission::TYPE_SEA_ZONES},
	};
	for (const auto& entry : cases)
	{
		// The count leaves out the null mission, so one definition gives 1. LoadMissionText resets
		// the database first, so the "m" of the previous round is gone.
		ASSERT_EQ(LoadMissionText(std::string("m = { ") + entry.block + " }"), 1) << entry.block;
		const CMission* mission = GetMissionDataBase().Find(CString("m"));
		ASSERT_NE(mission, nullptr) << entry.block;
		EXPECT_EQ(mission->GetType(), entry.type) << entry.block;
	}
	GetMissionDataBase().Clear();
}

TEST(MissionDataBase, FindsTheLaterOfTwoNamesAndTheNullMission)
{
	CCapturedLog log;
	// Reset leaves the null mission in the list, which is why the size is 1 and why the list
	// further down starts with it.
	GetMissionDataBase().Reset();
	ASSERT_EQ(GetMissionDataBase().GetMissions().size(), 1u);
	CMemorySource first("twice = { type = sea_zones }\n}\nonce = { }\n", false, "missions/a.txt");
	EXPECT_EQ(GetMissionDataBase().LoadFile(first.Reader()), 2);  // a stray "}" names no mission
	CMemorySource second("twice = { type = war_countries }\n", false, "missions/b.txt");
	EXPECT_EQ(GetMissionDataBase().LoadFile(second.Reader()), 1);

	const std::vector<CMission*>& list = GetMissionDataBase().GetMissions();
	// Null, twice, once, twice: a second file adds to the first, and a repeated name keeps both
	// entries. Find gives the later one, at index 3.
	ASSERT_EQ(list.size(), 4u);
	EXPECT_EQ(list[0], GetNullMission());
	EXPECT_EQ(list[1]->GetName(), "twice");
	EXPECT_EQ(list[3]->GetName(), "twice");
	EXPECT_EQ(GetMissionDataBase().Find(CString("twice")), list[3]);
	EXPECT_EQ(GetMissionDataBase().Find(CString("twice"))->GetType(), CMission::TYPE_WAR_COUNTRIES);
	EXPECT_EQ(GetMissionDataBase().Find(CString("Twice")), nullptr);  // case counts
	EXPECT_EQ(GetMissionDataBase().Find(CString("never")), nullptr);
	const CMission* none = GetMissionDataBase().Find(CString("no_mission"));
	ASSERT_EQ(none, GetNullMission());
	EXPECT_FALSE(none->IsValid());
	EXPECT_TRUE(list[2]->IsValid());
	EXPECT_EQ(list[2]->GetTitleKey(), "once_title");
	EXPECT_EQ(list[2]->GetDescKey(), "once_desc");
	EXPECT_EQ(list[2]->GetHeaderKey(), "once_header");
	// The stray "}" is reported, and nothing else.
	EXPECT_TRUE(log.Contains(CString("Malformed token: }, near line: 3"))) << log.GetAllText().GetStdString();
	EXPECT_FALSE(log.Contains(CString("Unexpected"))) << log.GetAllText().GetStdString();
	GetMissionDataBase().Clear();
}

TEST(MissionDataBase, EmptyBlocksNeverAbortSucceedAtOnceAndWeighOne)
{
	UseSampleCountries();
	LoadMissionText("plain = { }\n"
	                "set = { abort = { always = yes } success = { always = no } chance = { factor = 4 modifier = { factor = 0.5 always = yes } } }\n");
	CEventScope scope(0);
	scope._Country = Tag("GER");
	const CMission& plain = *GetMissionDataBase().Find(CString("plain"));
	// An empty abort reads as not met, while an empty success or allow reads as met.
	EXPECT_FALSE(plain.IsAborted(scope));
	EXPECT_TRUE(plain.IsSuccessful(scope));
	EXPECT_TRUE(plain.IsAllowed(scope));
	// Raw values count thousandths: an empty chance is 1.0, or 1000. For "set", factor 4 times the
	// modifier's 0.5, whose condition holds, is 2.0, or 2000.
	EXPECT_EQ(plain.GetChance(scope).GetRaw(), 1000);
	const CMission& set = *GetMissionDataBase().Find(CString("set"));
	EXPECT_TRUE(set.IsAborted(scope));
	EXPECT_FALSE(set.IsSuccessful(scope));
	EXPECT_EQ(set.GetChance(scope).GetRaw(), 2000);
	GetMissionDataBase().Clear();
}

// ---------------------------------------------------------------------------------------
// The choice

TEST_F(MissionWorld, EachTypeOffersItsTargets)
{
	const struct
	{
		const char* type;
		std::vector<std::string> targets;
	} cases[] = {
		{"country", {"GER/0"}},
		{"our_provinces", {"GER/1", "GER/2", "GER/6"}},
		// 3 is reached from 2 and from 6 but offered once; 4 has no owner, 5 lies over an
		// impassable border, 7 is sea.
		{"neighbor_provinces", {"GER/3"}},
		{"empty_provinces", {"GER/4"}},
		{"enemy_provinces", {"GER/3"}},
		{"sea_zones", {"GER/7", "GER/8"}},
		// Countries without land and the holder itself are never offered.
		{"neighbor_countries", {"FRA/0", "ITA/0"}},
		{"rival_countries", {"ITA/0"}},
		{"threat_countries", {"FRA/0"}},
		{"war_countries", {"FRA/0"}},
	};
	for (const auto& entry : cases)
	{
		LoadMissionText(std::string("aim = { type = ") + entry.type + " }");
		CEventScope scope = GermanScope();
		// The second argument names a mission to leave out; an empty one leaves out none. With a
		// single mission loaded the answer is the same whichever target wins, so no particular
		// draw is needed.
		const CMission* chosen = GetMissionDataBase().PickMission(scope, CString());
		EXPECT_EQ(Candidates(), entry.targets) << entry.type;
		ASSERT_EQ(chosen, GetMissionDataBase().Find(CString("aim"))) << entry.type;
	}
	// The allow condition is asked in each target's scope.
	LoadMissionText("aim = { type = neighbor_countries allow = { tag = ITA } }");
	CEventScope scope = GermanScope();
	GetMissionDataBase().PickMission(scope, CString());
	EXPECT_EQ(Candidates(), std::vector<std::string>{"ITA/0"});
	EXPECT_EQ(scope._Country, Tag("ITA"));
	EXPECT_EQ(scope._nProvince, 0);
}

TEST_F(MissionWorld, WeightsOneAndThreeSplitTheDrawAtAQuarter)
{
	// Without a type both missions aim at the holder, so there is one candidate for each: weights
	// 1 and 3, counted in tenths as 10 and 30. The light one takes remainders 0 to 9, the heavy
	// one 10 to 39.
	LoadMissionText("light = { }\nheavy = { chance = { factor = 3 } }\n");
	// 4 whole weights: the draw's remainder by 40 picks the light mission below 10.
	const struct
	{
		int remainder;
		const char* chosen;
	} cases[] = {{0, "light"}, {9, "light"}, {10, "heavy"}, {39, "heavy"}};
	for (const auto& entry : cases)
	{
		// Looks for the smallest seed whose first number gives the wanted remainder. A generator
		// of its own does the probing, so that the game's isn't advanced.
		int seed = 1;
		for (;; ++seed)
		{
			CSimpleRandom probe;
			probe.Seed(seed);
			// The mask drops the sign bit; a negative number could give a negative remainder,
			// which the table doesn't have.
			if ((probe.GetInteger() & 0x7fffffff) % 40 == entry.remainder)
				break;
		}
		SetGameRandomSeed(seed);
		SeedGameRandom();
		// Counted after the seeding, so the difference is the draws of the choice alone.
		const int64_t draws = GetGameRandomCount();
		CEventScope scope = GermanScope();
		const CMission* chosen = GetMissionDataBase().PickMission(scope, CString());
		EXPECT_EQ(chosen->GetName(), entry.chosen) << entry.remainder;
		EXPECT_EQ(GetGameRandomCount(), draws + 1);
	}
}

TEST_F(MissionWorld, SmallWeightsDrawNothingAndZeroWeightsFallToTheFirst)
{
	// The tiny weight is 1 * 0.05 = 0.05, less than one tenth, so there is nothing to draw from. A
	// lone mission of weight 1 still costs a draw, though its result can't change the outcome.
	const struct
	{
		const char* missions;
		const char* excluded;
		const char* chosen;
		int draws;
	} cases[] = {
		// Below 0.1 of weight in total: no draw, the first candidate.
		{"tiny = { chance = { modifier = { factor = 0.05 always = yes } } }", "", "tiny", 0},
		{"one = { }", "", "one", 1},
		// A later candidate of weight 0 is never chosen; nothing else chosen gives the first.
		{"first = { chance = { factor = 0 } }\nsecond = { chance = { factor = 0 } }\nthird = { }", "", "third", 1},
		{"first = { chance = { factor = 0 } }\nsecond = { chance = { factor = 0 } }", "", "first", 0},
		// The excluded mission is skipped even when it alone fits.
		{"only = { }", "only", "no_mission", 0},
		{"", "", "no_mission", 0},
		{"nobody = { allow = { always = no } }", "", "no_mission", 0},
	};
	for (const auto& entry : cases)
	{
		LoadMissionText(entry.missions);
		const int64_t draws = GetGameRandomCount();
		CEventScope scope = GermanScope();
		// Set beforehand to a province a fresh scope wouldn't have, so that the check at the end
		// can tell an untouched scope from one that was reset.
		scope._nProvince = 5;
		const CMission* chosen = GetMissionDataBase().PickMission(scope, CString(entry.excluded));
		EXPECT_EQ(chosen->GetName(), entry.chosen) << entry.missions;
		EXPECT_EQ(GetGameRandomCount() - draws, entry.draws) << entry.missions;
		if (!chosen->IsValid())
		{
			EXPECT_EQ(scope._Country, Tag("GER"));  // unchanged
			EXPECT_EQ(scope._nProvince, 5);
		}
	}
}

// ---------------------------------------------------------------------------------------
// The active mission

TEST_F(MissionWorld, AStartedProvinceMissionAimsAtTheProvinceAndKeepsItsOwner)
{
	LoadMissionText("take_calais = { type = enemy_provinces }");
	CActiveMission mission;
	EXPECT_FALSE(mission.IsActive());
	EXPECT_EQ(mission.GetScope()._pThis, &mission.GetScope());  // fresh: each scope its own THIS
	const int64_t draws = GetGameRandomCount();
	mission.Start(Tag("GER"), CString());
	EXPECT_EQ(GetGameRandomCount() - draws, 3);  // two seeds, one choice
	ASSERT_TRUE(mission.IsActive());
	EXPECT_EQ(mission.GetName(), "take_calais");
	EXPECT_EQ(mission.GetScope()._Country, Tag("GER"));
	EXPECT_EQ(mission.GetScope()._nProvince, 3);
	// Province 3 is FRA's, and the mission keeps that tag beside the scope, whose country stays
	// the holder.
	EXPECT_EQ(mission.GetOwner(), Tag("FRA"));
	EXPECT_EQ(mission.GetStartDate(), CKyvDate("1936.2.3"));
	EXPECT_EQ(mission.GetParentScope()._Country, Tag("GER"));
	// THIS of the target scope is the parent scope inside the same object, so a mission that is
	// copied has to renew these pointers.
	EXPECT_EQ(mission.GetScope()._pThis, &mission.GetParentScope());
	EXPECT_EQ(mission.GetParentScope()._pThis, &mission.GetParentScope());
	EXPECT_NE(mission.GetScope()._nSeed, mission.GetParentScope()._nSeed);

	// A country-type mission aimed at a country: the target is the scope's country.
	LoadMissionText("humble = { type = rival_countries }");
	CActiveMission rival;
	rival.Start(Tag("GER"), CString());
	EXPECT_EQ(rival.GetScope()._Country, Tag("ITA"));
	EXPECT_EQ(rival.GetScope()._nProvince, 0);
	EXPECT_EQ(rival.GetOwner(), CCountryTag());
	EXPECT_EQ(rival.GetScope().GetThisCountry(), Tag("GER"));  // "this" is the holder
}

TEST_F(MissionWorld, SavedAndReadBackWritesTheSameTextAndLinksThisToTheParent)
{
	LoadMissionText("take_calais = { type = enemy_provinces }");
	CActiveMission started;
	started.Start(Tag("GER"), CString());
	const std::string text = WriteMission(started);
	EXPECT_NE(text.find("type=\"take_calais\""), std::string::npos) << text;
	EXPECT_NE(text.find("parent_scope"), std::string::npos) << text;
	EXPECT_NE(text.find("owner=\"FRA\""), std::string::npos) << text;

	const CActiveMission read = ReadMission(text);
	// Comparing the text shows a written value that is lost in reading. The links between the
	// scopes are pointers and are checked apart below.
	EXPECT_EQ(WriteMission(read), text);
	EXPECT_TRUE(read.IsActive());
	EXPECT_EQ(read.GetMission(), started.GetMission());
	EXPECT_EQ(read.GetScope()._nSeed, started.GetScope()._nSeed);
	EXPECT_EQ(read.GetParentScope()._nSeed, started.GetParentScope()._nSeed);
	EXPECT_EQ(read.GetStartDate(), started.GetStartDate());
	EXPECT_EQ(read.GetOwner(), Tag("FRA"));
	EXPECT_EQ(read.GetScope()._pThis, &read.GetParentScope());
	EXPECT_EQ(read.GetParentScope()._pThis, &read.GetParentScope());

	// Copies and assignments name their own parent scope, never the source's.
	auto copy = std::make_unique<CActiveMission>(read);
	EXPECT_EQ(copy->GetScope()._pThis, &copy->GetParentScope());
	CActiveMission assigned;
	assigned = *copy;
	// The source is destroyed first, so the lines that follow work on a mission whose source no
	// longer exists and can't lean on its parent scope.
	copy.reset();
	EXPECT_EQ(assigned.GetScope()._pThis, &assigned.GetParentScope());
	EXPECT_EQ(assigned.GetScope().GetThisCountry(), Tag("GER"));
	EXPECT_EQ(WriteMission(assigned), text);
	const CActiveMission fresh;
	const CActiveMission freshCopy(fresh);
	// A mission that was never started keeps the other form when copied: its scope is its own
	// THIS, not the parent.
	EXPECT_EQ(freshCopy.GetScope()._pThis, &freshCopy.GetScope());
}

TEST_F(MissionWorld, UnknownNamesOwnersAndKeysReadAsNothing)
{
	LoadMissionText("take_calais = { type = enemy_provinces }");
	// The saved name finds no definition, so the null mission takes its place; the mission is then
	// inactive and its name is empty, not "no_mission".
	const CActiveMission gone = ReadMission("type = \"retired_mission\" scope = { country = \"GER\" seed = 3 }");
	EXPECT_FALSE(gone.IsActive());
	EXPECT_EQ(gone.GetMission(), GetNullMission());
	EXPECT_EQ(gone.GetName(), CString());

	// The type inside "bogus" doesn't disturb the real one after it. An owner tag that no country
	// has becomes the empty tag, and the start date keeps its fourth part.
	const CActiveMission odd = ReadMission("bogus = { type = \"retired_mission\" } type = \"take_calais\" owner = \"XYZ\" "
	                                       "start_date = \"1937.4.5.6\" scope = { country = \"GER\" province = 3 seed = 9 }");
	EXPECT_TRUE(odd.IsActive());
	EXPECT_EQ(odd.GetName(), "take_calais");
	EXPECT_EQ(odd.GetOwner(), CCountryTag());
	EXPECT_EQ(odd.GetStartDate(), CKyvDate("1937.4.5.6"));
	EXPECT_EQ(odd.GetScope()._nProvince, 3);

	// A country whose saved mission is gone has a new one the next day.
	CCountry& germany = Country("GER");
	CMemorySource block("type = \"retired_mission\" scope = { country = \"GER\" seed = 3 }\n}");
	// Read into GER's own mission and not a local one, so that UpdateMission finds the country
	// without an active mission and chooses again.
	germany.GetActiveMission().ReadBlock(block.Reader());
	EXPECT_FALSE(germany.GetActiveMission().IsActive());
	germany.UpdateMission();
	EXPECT_EQ(germany.GetActiveMission().GetName(), "take_calais");
}

TEST_F(MissionWorld, AbortAndSuccessAreAskedInTheMissionScope)
{
	// The allow condition narrows GER's three provinces to number 2, which makes the target
	// certain whatever is drawn.
	LoadMissionText("hold = { type = our_provinces allow = { province_id = 2 } abort = { controlled_by = FRA } "
	                "success = { owned_by = ITA } }");
	CActiveMission mission;
	mission.Start(Tag("GER"), CString());
	ASSERT_EQ(mission.GetScope()._nProvince, 2);
	EXPECT_FALSE(mission.IsAborted());
	EXPECT_FALSE(mission.IsSuccessful());
	// Control changes and ownership doesn't. The conditions are asked against the state of the
	// moment, so the running mission sees the change without being started again.
	m_Provinces[2]->SetController(Tag("FRA"));
	EXPECT_TRUE(mission.IsAborted());
	m_Provinces[2]->SetOwner(Tag("ITA"));
	EXPECT_TRUE(mission.IsSuccessful());

	// A scope country without land aborts whatever the abort block says.
	LoadMissionText("befriend = { type = neighbor_countries allow = { tag = ITA } }");
	CActiveMission friendship;
	friendship.Start(Tag("GER"), CString());
	ASSERT_EQ(friendship.GetScope()._Country, Tag("ITA"));
	EXPECT_FALSE(friendship.IsAborted());
	m_Provinces[5]->SetOwner(CCountryTag());
	Country("ITA").GetOwnedProvinces().RemoveAll();
	EXPECT_TRUE(friendship.IsAborted());
}

TEST_F(MissionWorld, CountriesThatSwapTagsKeepTheirMissions)
{
	LoadMissionText("befriend = { type = neighbor_countries allow = { tag = ITA } }");
	CActiveMission mission;
	mission.Start(Tag("GER"), CString());
	// ITA stands in the target scope and GER in the parent scope, so each call changes one of the
	// two and leaves the other as it was.
	mission.ReplaceCountry(Tag("ITA"), Tag("SOV"));
	EXPECT_EQ(mission.GetScope()._Country, Tag("SOV"));
	EXPECT_EQ(mission.GetParentScope()._Country, Tag("GER"));
	mission.ReplaceCountry(Tag("GER"), Tag("ENG"));
	EXPECT_EQ(mission.GetParentScope()._Country, Tag("ENG"));
}

TEST_F(MissionWorld, TheHeaderFallsBackToTheHoldersDefault)
{
	// "*" marks a header that gives way to the default. The default's key ends in the holder's
	// tag, so GER's missions fall back to default_mission_header_GER; the texts under "GER" and
	// "FRA" supply the country names for the placeholders.
	CreateTextDatabase(CString("starred_header;*;\nnamed_header;Onwards, $THISCOUNTRY$!;\n"
	                           "default_mission_header_GER;A task for the Reich;\nGER;Germany;\n"
	                           "starred_title;Take $PROVINCENAME$ from $OWNERNAME$;\nFRA;France;\n"),
	                   LANGUAGE_ENGLISH);
	const struct
	{
		const char* mission;
		const char* header;
	} cases[] = {
		{"starred", "A task for the Reich"},
		{"named", "Onwards, Germany!"},
		{"unnamed", "A task for the Reich"},  // no text: the key itself comes back
	};
	for (const auto& entry : cases)
	{
		LoadMissionText(std::string(entry.mission) + " = { type = enemy_provinces }");
		CActiveMission mission;
		mission.Start(Tag("GER"), CString());
		EXPECT_EQ(mission.GetHeader().GetStdString(), entry.header) << entry.mission;
	}
	LoadMissionText("starred = { type = enemy_provinces }");
	CActiveMission mission;
	mission.Start(Tag("GER"), CString());
	// The province's name comes from its template, named in SetUp, and the owner's from the text
	// under its tag: province 3 belongs to FRA.
	EXPECT_EQ(mission.GetTitle().GetStdString(), "Take Province3 from France");
	SetTextDatabase(new CTextDatabase());
}

// ---------------------------------------------------------------------------------------
// The cancel command

namespace
{
// The values of the "MISSION" argument of every message posted, in order.
std::vector<std::string> MissionArguments(const ActionTest::CRecordedMessages& messages)
{
	std::vector<std::string> missions;
	for (const CMessage& message : messages.m_Messages)
		for (const auto& value : message.GetValues())
			if (value.m_Key == "MISSION")
				missions.push_back(value.m_Value.GetStdString());
	return missions;
}

// The command written as text, made again by the factory from its type keyword and read,
// as a command from another machine is.
std::unique_ptr<CCommand> ThroughTheStream(const CCommand& command)
{
	// The type keyword is written in front because the factory makes the command from it; the
	// prototypes have to be registered before this runs.
	const std::string text = WrittenText([&](CWriter& writer) { writer.WriteKeyedObject(command.GetType(), command); });
	CMemorySource source(text);
	CCommandFactory factory;
	CList<CCommand*> commands;
	ReadCommandList(source.Reader(), factory, commands);
	EXPECT_EQ(commands.GetSize(), 1) << text;
	// The list holds plain pointers, so the command is taken over here and deleted by the caller's
	// pointer; an empty list gives null.
	return std::unique_ptr<CCommand>(commands.IsEmpty() ? nullptr : commands.GetHeadData());
}
}  // namespace

TEST_F(MissionWorld, CancellingTellsOnlyThePlayerAndExcludesTheMission)
{
	DeleteCommandPrototypes();
	RegisterCommandPrototypes();
	ActionTest::CRecordedMessages messages;
	// With weight 0, "hold" loses to take_calais as long as both are open, so its choice at the
	// end proves that the cancelled mission was left out.
	LoadMissionText("take_calais = { type = enemy_provinces }\nhold = { type = our_provinces chance = { factor = 0 } }");
	CSessionParameters parameters;
	parameters.m_SessionName = "MissionTest";
	CSession session(parameters);
	// GER is the local player, which is why GER's cancel posts a message and ITA's none.
	m_Environment.m_Player = Tag("GER");
	const struct
	{
		const char* tag;
		std::vector<std::string> posted;
	} cases[] = {{"GER", {"MISSIONCANCELUS"}}, {"ITA", {}}};
	for (const auto& entry : cases)
	{
		CCountry& country = Country(entry.tag);
		// Both countries get the same mission from a saved block, without a draw, so the two
		// rounds differ in nothing but the country.
		GiveMission(country, "take_calais");
		// Empties the posted names but not m_Messages, so the arguments checked after the loop
		// cover both rounds and show a single "MISSION".
		messages.m_Posted.clear();
		std::unique_ptr<CCommand> command = ThroughTheStream(CCancelMissionCommand(Tag(entry.tag)));
		ASSERT_NE(command, nullptr);
		ASSERT_TRUE(command->IsValid()) << entry.tag;
		session.PostCommand(std::move(command));
		session.Update();
		EXPECT_FALSE(country.GetActiveMission().IsActive()) << entry.tag;
		EXPECT_EQ(messages.m_Posted, entry.posted) << entry.tag;
		EXPECT_EQ(country.GetLastMissionName(), "take_calais");
		EXPECT_EQ(country.GetLastMissionCancel(), m_Environment.m_Date);
		// Nothing left to cancel: the command is refused.
		EXPECT_FALSE(CCancelMissionCommand(Tag(entry.tag)).IsValid());
	}
	EXPECT_EQ(MissionArguments(messages), std::vector<std::string>{"take_calais_title"});
	// The cancelled mission is not chosen again for five years.
	Country("GER").UpdateMission();
	EXPECT_EQ(Country("GER").GetActiveMission().GetName(), "hold");

	// A stamped command from a machine that does not play the country is refused.
	CCancelMissionCommand foreign(Tag("GER"));
	// GER has "hold" by now, so the refusal comes from the sending machine and not from the lack
	// of a mission to cancel.
	foreign.SetSenderMachine(5);
	EXPECT_FALSE(foreign.IsValid());
	EXPECT_FALSE(CCancelMissionCommand(CCountryTag()).IsValid());
	DeleteCommandPrototypes();
}

// With the random log on, the choice writes its lines: each country weighed for a
// mission aimed at countries, the sum of the weights and every candidate visited by the
// draw. Nothing turns the random log off again, so the "RandomLog" suites run in a
// process of their own (tests/CMakeLists.txt).
class RandomLogMissionWorld : public MissionWorld
{
};

TEST_F(RandomLogMissionWorld, TheChoiceWritesItsWeighing)
{
	// The capture starts before the log is switched on, and the choice comes after both, so none
	// of its lines is missed.
	CCapturedLog log;
	EnableRandomLog();
	// FRA fails the allow condition and ITA passes, which gives one line of each outcome. SOV, the
	// third neighbour, has no land and gets no line. Factor 2 counts as 20 in tenths, both in the
	// sum and for the one candidate.
	LoadMissionText("aim = { type = neighbor_countries allow = { tag = ITA } chance = { factor = 2 } }");
	CEventScope scope = GermanScope();
	GetMissionDataBase().PickMission(scope, CString());
	std::vector<std::string> lines;
	for (const std::string& line : log.Lines(LOG_RANDOM))
		if (line.find(':') != 0)  // the game random's own draw lines
			lines.push_back(line);
	EXPECT_EQ(lines, (std::vector<std::string>{"evaluatin aim with FRA\n", " skipped..\n", "evaluatin aim with ITA\n",
	                                            "   woot all fine!\n", "GER is looking at missions - #20 weight & 1 missions. \n",
	                                            "aim with ITA # 20.000\n"}));
}
