// Leaders: reading their blocks, what a save keeps of them, experience and skill, the
// rank titles and tooltips, their own dated history, and the leaders history folder.

#include "unittestkit.h"
#include "core/id.h"
#include "country/country.h"
#include "country/countrytag.h"
#include "defs/defines.h"
#include "defs/settings.h"
#include "history/historymanager.h"
#include "history/leaderhistory.h"
#include "log/logstream.h"
#include "lua/luainterface.h"
#include "text/localisedtext.h"
#include "units/leader.h"
#include "units/traits.h"
#include "units/unit.h"

#include "../../common/logcapture.h"
#include "../../common/memorysource.h"
#include "../../common/tempfolder.h"
#include "../samplecountries.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace
{
std::string Text(const char* key)
{
	return CLocalisedText(key).Format(CSettings::GetTextSettings()).GetStdString();
}

class LeaderTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		if (!IsIdRegistryInitialised())
			InitIdRegistry(0, 1);
		CMemorySource traits("old_guard = { xp_gain = 0.25 }\nsea_wolf = { naval_attack = 0.15 }\n"
		                     "cautious = { disengage_timer = 2 }\n",
		                     false, "traits.txt");
		CTraitDataBase::GetInstance().Load(traits.Reader());
	}
	void TearDown() override { CTraitDataBase::GetInstance().Clear(); }

	// A leader without an id, read from the statements of a block.
	static std::unique_ptr<CLeader> Read(const std::string& statements)
	{
		auto leader = std::make_unique<CLeader>();
		CMemorySource source(statements + "\n}", false, "leaders.txt");
		leader->ReadBlock(source.Reader());
		return leader;
	}
	static std::string Saved(const CLeader& leader)
	{
		return WrittenText([&](CWriter& writer) { leader.Write(writer); });
	}
};
}  // namespace

TEST_F(LeaderTest, ReadsEveryKeyOfTheBlock)
{
	UseSampleCountries();
	const auto leader = Read("name = \"Aldo Brenner\" type = sea country = ENG rank = 2 skill = 3 max_skill = 5 "
	                         "experience = 12.5 loyalty = 0.75 add_trait = sea_wolf add_trait = unknown_trait "
	                         "add_trait = sea_wolf picture = \"brenner\"");
	EXPECT_EQ(leader->GetName(), CString("Aldo Brenner"));
	EXPECT_TRUE(leader->IsSea());
	EXPECT_EQ(leader->GetCountry().GetTag(), std::string("ENG"));
	EXPECT_EQ(leader->GetRank(), 2);
	EXPECT_TRUE(leader->IsActive());
	EXPECT_EQ(leader->GetSkill(), 3);
	EXPECT_EQ(leader->GetMaxSkill(), 5);
	EXPECT_EQ(leader->GetExperience(), CFixedPoint::FromRaw(12500));
	EXPECT_EQ(leader->GetLoyalty(), CFixedPoint::FromRaw(750));
	EXPECT_EQ(leader->GetPicture(), CString("brenner"));
	// The unknown trait is left out; the same trait may be listed twice.
	ASSERT_EQ(leader->GetTraits().GetSize(), 2);
	EXPECT_EQ(leader->GetTraitTotal(TRAIT_NAVAL_ATTACK), CFixedPoint::FromRaw(300));
	EXPECT_EQ(leader->GetTraitTotal(TRAIT_XP_GAIN), CFixedPoint());
}

// A rank, skill, experience or loyalty out of its range is reported with its line and
// clamped, in the block and in its history alike.
TEST_F(LeaderTest, ValuesOutOfRangeAreReportedAndClamped)
{
	CCapturedLog log;
	auto leader = Read("rank = 2147483647\nskill = -1 max_skill = 1000000000\nexperience = -2147483648\n"
	                   "loyalty = 2147483647\nhistory = { 1938.3.1 = { rank = -1 loyalty = -0.5 } }");
	EXPECT_EQ(leader->GetRank(), CLeader::MAX_RANK);
	EXPECT_EQ(leader->GetSkill(), 0);
	EXPECT_EQ(leader->GetMaxSkill(), CLeader::MAX_SKILL);
	EXPECT_EQ(leader->GetExperience(), CFixedPoint());
	EXPECT_EQ(leader->GetLoyalty(), CFixedPoint(1));
	leader->GetHistory().ExecuteRange(CKyvDate::GetHistoryStart(), CKyvDate("1938.6.1"));
	EXPECT_EQ(leader->GetRank(), 0);
	EXPECT_EQ(leader->GetLoyalty(), CFixedPoint());
	for (const char* line : {"rank = 2147483647 (0 to 4), clamped, file: leaders.txt line: 1",
	                         "skill = -1 (0 to 1000), clamped, file: leaders.txt line: 2",
	                         "max_skill = 1000000000 (0 to 1000), clamped, file: leaders.txt line: 2",
	                         "experience = -2147483648 (0 to 1000000), clamped, file: leaders.txt line: 3",
	                         "loyalty = 2147483647 (0 to 1), clamped, file: leaders.txt line: 4",
	                         "rank = -1 (0 to 4), clamped, file: leaders.txt line: 5",
	                         "loyalty = -0.5 (0 to 1), clamped, file: leaders.txt line: 5"})
		EXPECT_EQ(log.Count(LOG_MORVANDELL_ERROR, std::string("Error: out of range: ") + line), 1)
		    << line << "\n" << log.GetAllText();
}

TEST_F(LeaderTest, DefaultsOfANewLeaderAndTheNullLeader)
{
	const CLeader leader;
	EXPECT_TRUE(leader.IsValid());
	EXPECT_FALSE(leader.IsActive());
	EXPECT_TRUE(leader.IsLand());
	EXPECT_EQ(leader.GetPicture(), CString("empty_position"));
	EXPECT_EQ(leader.GetDataSkill(), -1);
	EXPECT_LT(leader.GetDataExperience(), CFixedPoint());
	EXPECT_EQ(leader.GetUnit(), nullptr);

	CNullLeader* none = GetNullLeader();
	ASSERT_NE(none, nullptr);
	EXPECT_EQ(GetNullLeader(), none);
	EXPECT_FALSE(none->IsValid());
	EXPECT_FALSE(none->IsRegistered());
	EXPECT_EQ(none->GetName().GetStdString(), Text("NO_LEADER"));
	EXPECT_TRUE(none->GetTraits().IsEmpty());
}

TEST_F(LeaderTest, UnknownTypeIsReportedAndLeavesTheType)
{
	CCapturedLog log;
	const auto leader = Read("type = air type = cavalry");
	EXPECT_TRUE(leader->IsAir());
	EXPECT_TRUE(log.Has(LOG_ERROR, "unknown leader-type 'cavalry' in file leaders.txt"));
}

// A second "skill" is the skill; the first stays the data skill. The same for experience.
TEST_F(LeaderTest, FirstSkillAndExperienceReadAreTheDataValues)
{
	auto leader = Read("skill = 2 skill = 4 experience = 1.5 experience = 3");
	EXPECT_EQ(leader->GetSkill(), 4);
	EXPECT_EQ(leader->GetDataSkill(), 2);
	EXPECT_EQ(leader->GetExperience(), CFixedPoint(3));
	EXPECT_EQ(leader->GetDataExperience(), CFixedPoint::FromRaw(1500));
	leader->SetRank(3);
	leader->ResetToData();
	EXPECT_EQ(leader->GetRank(), 0);
	EXPECT_EQ(leader->GetSkill(), 2);
	EXPECT_EQ(leader->GetExperience(), CFixedPoint::FromRaw(1500));

	// Without data values the skill stays and the experience goes back to 0.
	auto plain = Read("rank = 1");
	plain->SetSkill(3);
	plain->SetExperience(CFixedPoint(7));
	plain->ResetToData();
	EXPECT_EQ(plain->GetSkill(), 3);
	EXPECT_EQ(plain->GetExperience(), CFixedPoint());
	// A negative skill becomes 0.
	plain->SetSkill(-2);
	EXPECT_EQ(plain->GetSkill(), 0);
}

TEST_F(LeaderTest, SaveKeepsRankAndWhatDiffersFromTheData)
{
	struct SCase
	{
		const char* block;
		int skill;         // -1: as read
		int experience;    // raw; -1: as read
		std::string expected;
	};
	const SCase cases[] = {
		{"rank = 2 skill = 3 experience = 0", -1, -1, "rank=2\n"},
		{"rank = 2 skill = 3 experience = 0", 4, -1, "rank=2\nskill=4\n"},
		{"rank = 1 skill = 3 experience = 0", -1, 2500, "rank=1\nexperience=2.500\n"},
		// No data values: both are always written.
		{"rank = 0", -1, -1, "rank=0\nskill=0\nexperience=0.000\n"},
	};
	for (const SCase& c : cases)
	{
		auto leader = Read(c.block);
		if (c.skill >= 0)
			leader->SetSkill(c.skill);
		if (c.experience >= 0)
			leader->SetExperience(CFixedPoint::FromRaw(c.experience));
		EXPECT_EQ(Saved(*leader), c.expected) << c.block;
	}
}

// What a save keeps reads back into the leader the data made.
TEST_F(LeaderTest, SavedBlockReadsBackIntoTheLeader)
{
	auto leader = Read("skill = 3 max_skill = 5 experience = 0");
	leader->SetRank(2);
	leader->AddExperience(CFixedPoint(1));
	const std::string saved = Saved(*leader);
	auto again = Read("skill = 3 max_skill = 5 experience = 0");
	CMemorySource source(saved + "}", false, "save.txt");
	again->ReadBlock(source.Reader());
	EXPECT_EQ(again->GetRank(), 2);
	EXPECT_EQ(again->GetExperience(), leader->GetExperience());
	EXPECT_EQ(again->GetDataExperience(), CFixedPoint());
	EXPECT_EQ(Saved(*again), saved);
}

TEST_F(LeaderTest, ExperienceGainBySkillMaxSkillAndRank)
{
	struct SCase
	{
		int maxSkill, skill, rank;
		int gain;      // raw
		int expected;  // raw experience after one gain from 0
	};
	const SCase cases[] = {
		{5, 2, 1, 1000, 2800},   // d = 9: 9 / 5 + 1 = 2.8
		{4, 4, 1, 3000, 999},    // at max skill: a third of 1.0, cut: 0.333 x 3
		{5, 2, 4, 1000, 280},    // rank 4: a tenth of rank 1
		{5, 2, 0, 1000, 2800},   // rank 0 counts as rank 1
		{5, 2, 2, 1000, 1848},   // 2.8 x 0.66
		{5, 2, 3, 1000, 924},    // 2.8 x 0.33
		{3, 5, 1, 1000, 600},    // above max skill: d = 4, (4 / 5 + 1) / 3 = 0.6
		{5, 11, 1, 1000, 0},     // skill 11 or more gains nothing
	};
	for (const SCase& c : cases)
	{
		CLeader leader;
		leader.SetMaxSkill(c.maxSkill);
		leader.SetSkill(c.skill);
		leader.SetRank(c.rank);
		leader.AddExperience(CFixedPoint::FromRaw(c.gain));
		EXPECT_EQ(leader.GetExperience().GetRaw(), c.expected) << c.maxSkill << " " << c.skill << " " << c.rank;
	}
}

TEST_F(LeaderTest, SkillRisesOneLevelPastTheThreshold)
{
	CLeader leader;
	leader.SetMaxSkill(10);
	leader.SetSkill(0);
	leader.SetExperience(CFixedPoint(999));
	// Max 10, skill 0: factor 100 / 5 + 1 = 21; x 100 = 2100 points, past 2000 too, yet
	// one level only.
	leader.AddExperience(CFixedPoint(100));
	EXPECT_EQ(leader.GetExperience(), CFixedPoint(3099));
	EXPECT_EQ(leader.GetSkill(), 1);
	// Exactly the threshold is not past it.
	CLeader exact;
	exact.SetMaxSkill(1);
	exact.SetSkill(1);
	exact.SetExperience(CFixedPoint(1999));
	exact.AddExperience(CFixedPoint(3));  // a third of 1.0 x 3 = 0.999
	EXPECT_EQ(exact.GetExperience(), CFixedPoint::FromRaw(1999999));
	EXPECT_EQ(exact.GetSkill(), 1);
	// Skill 10 gains but does not reach 11.
	CLeader top;
	top.SetMaxSkill(10);
	top.SetSkill(10);
	top.SetExperience(CFixedPoint(60000));
	top.AddExperience(CFixedPoint(1000));
	EXPECT_GT(top.GetExperience(), CFixedPoint(60000));
	EXPECT_EQ(top.GetSkill(), 10);
}

TEST_F(LeaderTest, ProgressSkillValueAndPositioning)
{
	CLeader leader;
	leader.SetSkill(2);
	leader.SetExperience(CFixedPoint(1000));
	EXPECT_EQ(leader.GetExperienceProgress(), CFixedPoint::FromRaw(250));  // of 4000
	EXPECT_EQ(leader.GetSkillValue(), CFixedPoint(4));
	EXPECT_EQ(leader.GetPositioning(), CFixedPoint::FromRaw(200));
	leader.SetSkill(11);
	EXPECT_EQ(leader.GetExperienceProgress(), CFixedPoint());
}

TEST_F(LeaderTest, RankTitleKeysByTypeAndRank)
{
	struct SCase
	{
		int type, rank;
		const char* key;
	};
	const SCase cases[] = {
		{CLeader::TYPE_LAND, 0, "INACTIVE"}, {CLeader::TYPE_LAND, 1, "LAND_RANK1"},
		{CLeader::TYPE_LAND, 4, "LAND_RANK4"}, {CLeader::TYPE_SEA, 2, "SEA_RANK2"},
		{CLeader::TYPE_AIR, 3, "AIR_RANK3"},   {CLeader::TYPE_AIR, 0, "INACTIVE"},
		{7, 2, "INACTIVE"},                    {CLeader::TYPE_LAND, 5, "INACTIVE"},
	};
	for (const SCase& c : cases)
	{
		CLeader leader;
		leader.SetType(c.type);
		leader.SetRank(c.rank);
		EXPECT_STREQ(leader.GetRankTitleKey(), c.key) << c.type << " " << c.rank;
		EXPECT_EQ(leader.GetRankTitle().GetStdString(), Text(c.key));
	}
}

// A sea leader without a unit shows positioning but no command size; a land leader never
// shows positioning.
TEST_F(LeaderTest, TooltipLines)
{
	auto admiral = Read("name = \"Ada Kell\" type = sea rank = 1 skill = 3 add_trait = sea_wolf");
	admiral->SetExperience(CFixedPoint(1234));
	const std::string expected = Text("SEA_RANK1") + " \xA7YAda Kell\xA7W\n" + Text("LEADER_POSITIONING") +
	                             " \xA7Y30%\xA7W\n" + Text("LEADER_SKILL") + " \xA7Y3\xA7W\n" + Text("LEADER_XP") +
	                             " \xA7Y15.40%\xA7W\n" + Text("sea_wolf") + "\n";
	EXPECT_EQ(admiral->GetTooltip().GetStdString(), expected);

	auto general = Read("name = \"Bo Lind\" type = land rank = 2 skill = 1");
	const std::string tooltip = general->GetTooltip().GetStdString();
	EXPECT_EQ(tooltip.find(Text("LEADER_POSITIONING")), std::string::npos);
	EXPECT_EQ(tooltip.find(Text("LEADER_COMMAND_SIZE")), std::string::npos);
	EXPECT_EQ(tooltip.rfind(Text("LAND_RANK2") + " \xA7YBo Lind\xA7W\n", 0), 0u);
}

TEST_F(LeaderTest, TraitsAreAddedAndRemovedByEntry)
{
	CLeader leader;
	CTrait* oldGuard = CTraitDataBase::GetInstance().GetTraitByName("old_guard");
	leader.AddTrait(oldGuard);
	leader.AddTrait(oldGuard);
	EXPECT_EQ(leader.GetTraitTotal(TRAIT_XP_GAIN), CFixedPoint::FromRaw(500));
	EXPECT_TRUE(leader.RemoveTrait(oldGuard));
	EXPECT_EQ(leader.GetTraits().GetSize(), 1);
	EXPECT_TRUE(leader.RemoveTrait(oldGuard));
	EXPECT_FALSE(leader.RemoveTrait(oldGuard));
}

TEST_F(LeaderTest, IdsFromTheCounterAndFromAnIdBlock)
{
	SetLeaderIdCounter(700);
	CLeader made;
	made.AssignLeaderId();
	EXPECT_EQ(made.GetId(), 700u);
	EXPECT_EQ(made.CReferenceObject::GetId().GetType(), CLeader::ID_TYPE);
	EXPECT_EQ(GetLeaderIdCounter(), 701u);
	EXPECT_EQ(CLeader::Find(700), &made);

	auto read = Read("id = { id = 900 type = 37 } name = \"X\"");
	EXPECT_TRUE(read->IsRegistered());
	EXPECT_EQ(read->GetId(), 900u);
	EXPECT_EQ(CLeader::Find(900), read.get());
	EXPECT_EQ(GetLeaderIdCounter(), 901u);
	// An id below the counter leaves it.
	auto low = Read("id = { id = 5 type = 37 }");
	EXPECT_EQ(GetLeaderIdCounter(), 901u);
	read.reset();
	EXPECT_EQ(CLeader::Find(900), nullptr);
}

// The leader's own history: dated rank, loyalty and trait entries, run forwards and back.
TEST_F(LeaderTest, HistoryRunsForwardsAndBackwards)
{
	auto leader = Read("type = land skill = 2 history = { rank = 1 1938.3.1 = { rank = 3 loyalty = 0.5 "
	                   "add_trait = old_guard add_trait = no_such_trait } 1939.1.1 = { remove_trait = old_guard "
	                   "skill = 4 } 1937.1.1 = { loyalty = 0.9 } }");
	const CLeaderHistory& history = leader->GetHistory();
	EXPECT_EQ(history.GetOwner(), leader.get());
	// The unknown trait makes no entry; entries are in date order.
	ASSERT_EQ(history.GetCount(), 7);
	EXPECT_EQ((*++history.GetEntries().begin())->GetDate(), CKyvDate("1937.1.1"));
	EXPECT_EQ(leader->GetActivationDate(), CKyvDate::GetNullDate());

	leader->GetHistory().ExecuteRange(CKyvDate::GetHistoryStart(), CKyvDate("1938.6.1"));
	EXPECT_EQ(leader->GetRank(), 3);
	EXPECT_EQ(leader->GetLoyalty(), CFixedPoint::FromRaw(500));
	EXPECT_EQ(leader->GetTraits().GetSize(), 1);
	EXPECT_EQ(leader->GetSkill(), 2);  // a skill entry does nothing

	leader->GetHistory().ExecuteRange(CKyvDate("1938.6.1"), CKyvDate("1940.1.1"));
	EXPECT_TRUE(leader->GetTraits().IsEmpty());
	EXPECT_EQ(leader->GetSkill(), 2);

	leader->GetHistory().ExecuteRange(CKyvDate("1940.1.1"), CKyvDate("1937.6.1"));
	EXPECT_EQ(leader->GetRank(), 1);
	EXPECT_EQ(leader->GetLoyalty(), CFixedPoint::FromRaw(900));
	EXPECT_TRUE(leader->GetTraits().IsEmpty());

	auto later = Read("history = { 1936.5.1 = { loyalty = 1 } 1938.2.1 = { rank = 1 } 1939.2.1 = { rank = 2 } }");
	EXPECT_EQ(later->GetActivationDate(), CKyvDate("1938.2.1"));
}

// The leaders folder: one leader per block keyed by its id, on its country's list.
TEST_F(LeaderTest, LeadersFolderMakesLeadersOnTheirCountriesLists)
{
	UseSampleCountries();
	CTempFolder folder;
	const std::filesystem::path leaders = std::filesystem::path(folder.GetPath()) / "leaders";
	std::filesystem::create_directories(leaders);
	std::ofstream(leaders / "ger.txt") << "31001 = { name = \"A\" type = land country = GER skill = 2 }\n"
	                                      "31005 = { name = \"B\" type = sea country = GER }\n";
	std::ofstream(leaders / "eng.txt") << "31003 = { name = \"C\" type = air country = ENG }\n"
	                                      "nonumber = { name = \"D\" country = ENG }\n";
	CHistoryManager::SFolders folders;
	folders.base = CString(folder.GetPath().c_str());

	CCapturedLog log;
	SetLeaderIdCounter(1);
	EXPECT_EQ(LoadLeaderFiles(folders), 3);
	EXPECT_EQ(GetLeaderIdCounter(), 31006u);
	EXPECT_TRUE(log.Has(LOG_SETUP, "History loaded for #" + (leaders / "eng.txt").string() + " leaders = 1"));
	EXPECT_TRUE(log.Has(LOG_SETUP, "History loaded for #" + (leaders / "ger.txt").string() + " leaders = 2"));
	EXPECT_TRUE(log.Has(LOG_ERROR, "nonumber"));

	CCountry* germany = CCountryDataBase::GetInstance().FindTag("GER").GetCountry();
	ASSERT_NE(germany, nullptr);
	ASSERT_EQ(germany->GetAllLeaders().GetSize(), 2);
	EXPECT_EQ(germany->GetAllLeaders().GetHeadData()->GetId(), 31001u);
	EXPECT_EQ(CLeader::Find(31005)->GetName(), CString("B"));
	EXPECT_TRUE(CLeader::Find(31003)->IsAir());

	// Loading again replaces the leaders: the lists hold the new ones only.
	germany->AccessMilitary().GetActiveLeaders().AddTail(CLeader::Find(31001));
	std::filesystem::remove(leaders / "eng.txt");
	EXPECT_EQ(LoadLeaderFiles(folders), 2);
	EXPECT_EQ(germany->GetAllLeaders().GetSize(), 2);
	EXPECT_TRUE(germany->GetLeaders().IsEmpty());
	EXPECT_EQ(CLeader::Find(31003), nullptr);
	CCountry* england = CCountryDataBase::GetInstance().FindTag("ENG").GetCountry();
	EXPECT_TRUE(england->GetAllLeaders().IsEmpty());
	EXPECT_EQ(GetLeaderIdCounter(), 31006u);
}

// Running the history makes leaders active by rank, in the order of skill; the daily step
// activates an inactive leader on the day of its first rank entry.
TEST_F(LeaderTest, HistoryAndTheDailyStepMakeLeadersActive)
{
	UseSampleCountries();
	CTempFolder folder;
	const std::filesystem::path leaders = std::filesystem::path(folder.GetPath()) / "leaders";
	std::filesystem::create_directories(leaders);
	std::ofstream(leaders / "ger.txt")
		<< "32001 = { country = GER skill = 1 history = { 1936.1.1 = { rank = 1 } } }\n"
		   "32002 = { country = GER skill = 4 history = { 1936.1.1 = { rank = 2 } 1937.1.1 = { rank = 0 } } }\n"
		   "32003 = { country = GER skill = 2 history = { 1940.5.10 = { rank = 1 } } }\n";
	CHistoryManager::SFolders folders;
	folders.base = CString(folder.GetPath().c_str());
	ASSERT_EQ(LoadLeaderFiles(folders), 3);
	CCountry* germany = CCountryDataBase::GetInstance().FindTag("GER").GetCountry();
	germany->AccessMilitary().GetActiveLeaders().RemoveAll();

	ExecuteLeaderHistories(CKyvDate::GetHistoryStart(), CKyvDate("1936.6.1"));
	std::vector<unsigned> active;
	for (const CLeader* leader : germany->GetLeaders())
		active.push_back(leader->GetId());
	EXPECT_EQ(active, (std::vector<unsigned>{32002, 32001}));

	ExecuteLeaderHistories(CKyvDate("1936.6.1"), CKyvDate("1938.1.1"));
	ASSERT_EQ(germany->GetLeaders().GetSize(), 1);
	EXPECT_EQ(germany->GetLeaders().GetHeadData()->GetId(), 32001u);

	CLeader* late = CLeader::Find(32003);
	ActivateLeadersDueOn(*germany, CKyvDate("1940.5.9"));
	EXPECT_FALSE(late->IsActive());
	ActivateLeadersDueOn(*germany, CKyvDate("1940.5.10"));
	EXPECT_EQ(late->GetRank(), 1);
	EXPECT_TRUE(germany->GetLeaders().Contains(late));
	EXPECT_EQ(germany->GetLeaders().GetSize(), 2);
	// Already active: nothing happens again.
	ActivateLeadersDueOn(*germany, CKyvDate("1940.5.10"));
	EXPECT_EQ(germany->GetLeaders().GetSize(), 2);
	germany->AccessMilitary().GetActiveLeaders().RemoveAll();
}

namespace
{
// The rank defines of fleets and air units, read as the game reads its defines.
class LeaderCommandTest : public LeaderTest
{
protected:
	void SetUp() override
	{
		LeaderTest::SetUp();
		ASSERT_EQ(GetLuaState(0)->RunString(
					  "defines = { start_date = '1936.1.1.1', end_date = '1948.12.31.23', land_combat = 'land',"
					  " naval_combat = 'naval', air_combat = 'air', bombing = 'bomb', base_militia = 'militia',"
					  " country = {}, economy = {}, diplomacy = {}, alignment = {}, map = {}, weather = {},"
					  " goods_cost = {}, military = { NAVAL_RANK_1 = 10, NAVAL_RANK_2 = 20.9, NAVAL_RANK_3 = 30,"
					  " NAVAL_RANK_4 = 40, AIR_RANK_1 = 11, AIR_RANK_2 = 22, AIR_RANK_3 = 33, AIR_RANK_4 = 44 } }"),
		          0);
		CDefines::DestroyInstance();
		CDefines::GetInstance()->ReadFromLua();
	}
	void TearDown() override
	{
		CDefines::DestroyInstance();
		GetLuaState(0)->RunString("defines = nil");
		LeaderTest::TearDown();
	}
};
}  // namespace

// Fleets and air units take their limit from the rank defines (whole part); ranks other
// than 2..4 use rank 1's; armies have none.
TEST_F(LeaderCommandTest, CommandLimitByUnitKindAndRank)
{
	CNavy navy;
	CAir air;
	CArmy army;
	const int navyLimits[] = {10, 10, 20, 30, 40, 10};
	const int airLimits[] = {11, 11, 22, 33, 44, 11};
	for (int rank = 0; rank <= 5; ++rank)
	{
		CLeader leader;
		leader.SetRank(rank);
		EXPECT_EQ(leader.GetCommandLimit(navy), navyLimits[rank]) << rank;
		EXPECT_EQ(leader.GetCommandLimit(air), airLimits[rank]) << rank;
		EXPECT_EQ(leader.GetCommandLimit(army), 0) << rank;
	}
}

// A fleet's leader shows the command size, green while it covers the ships.
TEST_F(LeaderCommandTest, TooltipShowsTheCommandSizeOfAFleet)
{
	CNavy navy;
	UnitTestKit::AddFullSubUnits(navy, 12);
	auto admiral = Read("name = \"Ada Kell\" type = sea rank = 1 skill = 3");
	admiral->SetUnit(&navy);
	const std::string line = Text("LEADER_COMMAND_SIZE") + " \xA7R" + "10 " + Text("SHIPS_LABEL") + "\xA7W\n";
	EXPECT_NE(admiral->GetTooltip().GetStdString().find(line), std::string::npos) << admiral->GetTooltip();
	admiral->SetRank(2);
	const std::string enough = Text("LEADER_COMMAND_SIZE") + " \xA7G" + "20 " + Text("SHIPS_LABEL") + "\xA7W\n";
	EXPECT_NE(admiral->GetTooltip().GetStdString().find(enough), std::string::npos) << admiral->GetTooltip();
	admiral->SetUnit(nullptr);
}
// The sample leaders: land, sea and air leaders of every sample country, read without an
// error line; at the start date Germany's reserve general is not active yet.
TEST_F(LeaderTest, SampleLeadersLoadCleanly)
{
	UseSampleCountries();
	CReader traits(std::make_unique<CTextLexer>(CString(ZORV_DATA "/common/traits.txt")), "traits.txt");
	CTraitDataBase::GetInstance().Load(traits);
	CHistoryManager::SFolders folders;
	folders.base = ZORV_DATA "/history";
	CCapturedLog log;
	EXPECT_EQ(LoadLeaderFiles(folders), 15);
	EXPECT_TRUE(log.Lines(LOG_ERROR).empty());
	EXPECT_EQ(GetLeaderIdCounter(), 6002u);

	CCountry* germany = CCountryDataBase::GetInstance().FindTag("GER").GetCountry();
	germany->AccessMilitary().GetActiveLeaders().RemoveAll();
	ExecuteLeaderHistories(CKyvDate::GetHistoryStart(), CKyvDate::GetUndatedHistoryEnd());
	ExecuteLeaderHistories(CKyvDate::GetUndatedHistoryEnd(), CKyvDate("1936.1.1"));
	int types[3] = {};
	for (const CLeader* leader : germany->GetAllLeaders())
	{
		++types[leader->GetType()];
		EXPECT_FALSE(leader->GetTraits().IsEmpty()) << leader->GetId();
	}
	EXPECT_EQ(types[CLeader::TYPE_LAND], 5);
	EXPECT_EQ(types[CLeader::TYPE_SEA], 1);
	EXPECT_EQ(types[CLeader::TYPE_AIR], 2);
	EXPECT_EQ(germany->GetLeaders().GetSize(), 7);
	EXPECT_FALSE(CLeader::Find(1004)->IsActive());
	EXPECT_EQ(CLeader::Find(1004)->GetActivationDate(), CKyvDate("1937.3.1"));
	EXPECT_EQ(CLeader::Find(1001)->GetRank(), 2);
	germany->AccessMilitary().GetActiveLeaders().RemoveAll();
	// Nothing of the sample stays behind for other tests.
	UseSampleCountries();
}

// A leader history written and read back writes the same text (the undated entries
// bare, a skill as its whole part); a trait he has already is gained a second time and
// undone once; a rank entry takes a land leader from his command, not an admiral.
TEST_F(LeaderCommandTest, HistoryWritesBackAndRankEntriesEndALandCommand)
{
	auto general = Read("type = land rank = 1 add_trait = old_guard history = { skill = 2.5 rank = 1 "
	                    "1938.3.1 = { rank = 3 loyalty = 0.5 add_trait = old_guard } 1939.1.1 = { remove_trait = old_guard } }");
	const std::string text = WrittenText([&](CWriter& writer) { general->GetHistory().Write(writer); });
	EXPECT_EQ(text.rfind("skill=2\nrank=1\n1938.3.1.0=\n{\nrank=3\n}\n", 0), 0u) << text;
	CLeaderHistory again(general.get());
	CMemorySource source(text);
	again.ReadBlock(source.Reader());
	EXPECT_EQ(WrittenText([&](CWriter& writer) { again.Write(writer); }), text);

	CArmy army;
	general->SetUnit(&army);
	const CFixedPoint loyalty = general->GetLoyalty();
	general->GetHistory().ExecuteRange(CKyvDate("1937.1.1"), CKyvDate("1938.6.1"));
	EXPECT_EQ(general->GetTraits().GetSize(), 2);
	EXPECT_EQ(general->GetUnit(), nullptr);
	general->GetHistory().ExecuteRange(CKyvDate("1938.6.1"), CKyvDate("1940.1.1"));
	EXPECT_EQ(general->GetTraits().GetSize(), 1);
	general->GetHistory().ExecuteRange(CKyvDate("1940.1.1"), CKyvDate("1937.1.1"));
	EXPECT_EQ(general->GetTraits().GetSize(), 1);
	EXPECT_EQ(general->GetRank(), 1);
	EXPECT_EQ(general->GetLoyalty(), loyalty);

	CNavy navy;
	auto admiral = Read("type = sea rank = 1 history = { 1938.3.1 = { rank = 2 } }");
	admiral->SetUnit(&navy);
	admiral->GetHistory().ExecuteRange(CKyvDate("1937.1.1"), CKyvDate("1938.6.1"));
	EXPECT_EQ(admiral->GetRank(), 2);
	EXPECT_EQ(admiral->GetUnit(), &navy);
	admiral->SetUnit(nullptr);
}
