// The military planner's air pass: the rules of readiness, splits, joins, crowded bases,
// reach and roles on their own, then the pass on the sample world with the war fixture
// laid over it (Italy at war with France), with the missing air wing kinds and two more
// Italian air bases added to the copy.

#include "../../common/allocationcounter.h"
#include "../gamestate/samplegame.h"
#include "recordingidler.h"

#include "ai/kyvai.h"
#include "aimilitary/aiunit.h"
#include "aimilitary/aiunitairopsrules.h"
#include "commands/ordercommands.h"
#include "commands/transfercommands.h"
#include "country/country.h"
#include "defs/directorysettings.h"
#include "defs/valueholders.h"
#include "files/keywords.h"
#include "map/province.h"
#include "map/provincebuilding.h"
#include "map/weather.h"
#include "technology/subunitdefinitions.h"
#include "units/subunit.h"
#include "units/unit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

using namespace AirOpsRules;

namespace
{
// A kind named twice counts twice: Wings({CAS, CAS}) holds 2 under CAS. Kinds left out must read
// as zero, so the tests lean on a default SWingCounts starting empty.
SWingCounts Wings(std::initializer_list<EWing> kinds)
{
	SWingCounts counts;
	for (EWing kind : kinds)
		++counts[kind];
	return counts;
}
} // namespace

// The limits are shares of full strength or organisation. Halving applies to all three at once:
// defending, 0.85, 0.85 and 0.7 become 0.425, 0.425 and 0.35.
TEST(AIAirOpsRules, ThresholdsFollowTheAirStanceAndHalveForFighterGroups)
{
	struct Case
	{
		bool attack;
		bool halved;
		SAirThresholds expected;
	};
	const Case cases[] = {
	    {true, false, {0.75f, 0.75f, 0.5f}},
	    {false, false, {0.85f, 0.85f, 0.7f}},
	    {true, true, {0.375f, 0.375f, 0.25f}},
	    {false, true, {0.425f, 0.425f, 0.35f}},
	};
	for (const Case& c : cases)
	{
		const SAirThresholds t = ThresholdsFor(c.attack, c.halved);
		EXPECT_FLOAT_EQ(t.weak, c.expected.weak) << c.attack << c.halved;
		EXPECT_FLOAT_EQ(t.lowOrganisation, c.expected.lowOrganisation);
		EXPECT_FLOAT_EQ(t.critical, c.expected.critical);
	}
	// A wing at 80 % strength is weak while defending, not while attacking.
	EXPECT_LT(0.80f, ThresholdsFor(false, false).weak);
	EXPECT_FALSE(0.80f < ThresholdsFor(true, false).weak);
}

// The question is put for one wing at a time, so a mixed pair parts by one side leaving. With a
// tactical bomber and an interceptor the bomber stays (false) and the interceptor goes (true). If
// both answered true, the group would be emptied.
TEST(AIAirOpsRules, WhichWingLeavesAMixedGroup)
{
	struct Case
	{
		const char* name;
		EWing wing;
		// The counts cover the whole group, the wing asked about included.
		SWingCounts counts;
		// True in the rows where the group holds something other than interceptors and
		// multi-roles. An interceptor leaves company of that sort but stays among fighters.
		bool nonFighter;
		// In raw thousandths: 50000 is a strategic attack of exactly 50, which does not split, and
		// 50001 is the smallest value above it, which does.
		int32_t ownStrategicAttack;
		bool split;
	};
	const Case cases[] = {
	    {"four strategic bombers", STRATEGIC_BOMBER, Wings({STRATEGIC_BOMBER, STRATEGIC_BOMBER, STRATEGIC_BOMBER,
	                                                        STRATEGIC_BOMBER}),
	     true, 3000, true},
	    {"three strategic bombers", STRATEGIC_BOMBER,
	     Wings({STRATEGIC_BOMBER, STRATEGIC_BOMBER, STRATEGIC_BOMBER}), true, 3000, false},
	    {"two tactical bombers", TACTICAL_BOMBER, Wings({TACTICAL_BOMBER, TACTICAL_BOMBER}), true, 1000, false},
	    {"three tactical bombers", TACTICAL_BOMBER, Wings({TACTICAL_BOMBER, TACTICAL_BOMBER, TACTICAL_BOMBER}), true,
	     1000, true},
	    {"tactical with cas", TACTICAL_BOMBER, Wings({TACTICAL_BOMBER, CAS}), true, 1000, true},
	    {"tactical with interceptor", TACTICAL_BOMBER, Wings({TACTICAL_BOMBER, INTERCEPTOR}), true, 1000, false},
	    {"naval with tactical", NAVAL_BOMBER, Wings({NAVAL_BOMBER, TACTICAL_BOMBER}), true, 0, true},
	    {"two naval bombers", NAVAL_BOMBER, Wings({NAVAL_BOMBER, NAVAL_BOMBER}), true, 0, false},
	    {"two transport planes", TRANSPORT_PLANE, Wings({TRANSPORT_PLANE, TRANSPORT_PLANE}), true, 0, true},
	    {"transport with interceptor", TRANSPORT_PLANE, Wings({TRANSPORT_PLANE, INTERCEPTOR}), true, 0, false},
	    {"cas with naval", CAS, Wings({CAS, NAVAL_BOMBER}), true, 0, true},
	    {"two cas", CAS, Wings({CAS, CAS}), true, 0, false},
	    {"interceptor among bombers", INTERCEPTOR, Wings({INTERCEPTOR, TACTICAL_BOMBER}), true, 0, true},
	    {"interceptor among fighters", INTERCEPTOR, Wings({INTERCEPTOR, MULTI_ROLE}), false, 0, false},
	    {"multi-role with interceptor", MULTI_ROLE, Wings({MULTI_ROLE, INTERCEPTOR}), false, 0, true},
	    {"two multi-role", MULTI_ROLE, Wings({MULTI_ROLE, MULTI_ROLE}), false, 0, true},
	    {"one multi-role with a tactical", MULTI_ROLE, Wings({MULTI_ROLE, TACTICAL_BOMBER}), true, 0, false},
	    {"a rocket of strategic attack", OTHER, Wings({OTHER, TACTICAL_BOMBER}), true, 50001, true},
	    {"a rocket of strategic attack 50", OTHER, Wings({OTHER, TACTICAL_BOMBER}), true, 50000, false},
	};
	for (const Case& c : cases)
		EXPECT_EQ(ShouldSplitWing(c.wing, c.counts, c.nonFighter, c.ownStrategicAttack), c.split) << c.name;
}

// The sizes allowed here fit the split rules, so a fresh join is not torn apart again by the next
// pass. Three strategic bombers may come together and three do not split; three tactical bombers
// may not, because a group of three would split.
TEST(AIAirOpsRules, WhichGroupsMayJoin)
{
	struct Case
	{
		const char* name;
		SWingCounts first;
		SWingCounts second;
		bool join;
	};
	const Case cases[] = {
	    {"1 + 2 interceptors", Wings({INTERCEPTOR}), Wings({INTERCEPTOR, INTERCEPTOR}), true},
	    {"2 + 2 interceptors", Wings({INTERCEPTOR, INTERCEPTOR}), Wings({INTERCEPTOR, INTERCEPTOR}), false},
	    {"2 tactical + 1 naval", Wings({TACTICAL_BOMBER, TACTICAL_BOMBER}), Wings({NAVAL_BOMBER}), false},
	    {"1 + 1 tactical", Wings({TACTICAL_BOMBER}), Wings({TACTICAL_BOMBER}), true},
	    {"1 tactical + 1 naval", Wings({TACTICAL_BOMBER}), Wings({NAVAL_BOMBER}), false},
	    {"2 + 1 tactical", Wings({TACTICAL_BOMBER, TACTICAL_BOMBER}), Wings({TACTICAL_BOMBER}), false},
	    {"2 + 2 strategic", Wings({STRATEGIC_BOMBER, STRATEGIC_BOMBER}), Wings({STRATEGIC_BOMBER, STRATEGIC_BOMBER}),
	     false},
	    {"2 + 1 strategic", Wings({STRATEGIC_BOMBER, STRATEGIC_BOMBER}), Wings({STRATEGIC_BOMBER}), true},
	    {"strategic + tactical", Wings({STRATEGIC_BOMBER}), Wings({TACTICAL_BOMBER}), false},
	    {"1 + 1 transport", Wings({TRANSPORT_PLANE}), Wings({TRANSPORT_PLANE}), false},
	    {"1 + 1 multi-role", Wings({MULTI_ROLE}), Wings({MULTI_ROLE}), false},
	    {"multi-role + interceptor", Wings({MULTI_ROLE}), Wings({INTERCEPTOR}), false},
	    {"multi-role + cas", Wings({MULTI_ROLE}), Wings({CAS}), false},
	    {"interceptor + tactical", Wings({INTERCEPTOR}), Wings({TACTICAL_BOMBER}), false},
	    {"1 + 1 cas", Wings({CAS}), Wings({CAS}), true},
	    {"2 + 1 cas", Wings({CAS, CAS}), Wings({CAS}), false},
	    {"cas + interceptor", Wings({CAS}), Wings({INTERCEPTOR}), false},
	    {"carrier groups", Wings({CAG}), Wings({CAG}), false},
	};
	for (const Case& c : cases)
	{
		EXPECT_EQ(MayJoin(c.first, c.second), c.join) << c.name;
		// The pass may meet two groups in either order, so the answer has to be the same both ways
		// round.
		EXPECT_EQ(MayJoin(c.second, c.first), c.join) << c.name << " (reversed)";
	}
}

// The load is a number of groups and the level is in raw thousandths, so 2000 is level 2. Over
// capacity the cost is multiplied by load / level: 3 groups on level 2 give 10 * 3 / 2 = 15, and 1
// group on level 0.5 gives 10 / 0.5 = 20. At or under capacity it stays 10.
TEST(AIAirOpsRules, CrowdedBasesCostMoreAndABaseOfLevelZeroTakesNoGroup)
{
	struct Case
	{
		int load;
		int32_t level;
		float cost;
		// Kept apart from the cost because a base of level zero returns the plain cost of 10,
		// which on its own would look attractive.
		bool usable;
	};
	const Case cases[] = {
	    {2, 2000, 10.0f, true},   // exactly full: the cost stands
	    {3, 2000, 15.0f, true},   // 1.5 times over: 1.5 times the cost
	    {1, 500, 20.0f, true},    // half a level left after bombing: twice over
	    {0, 1000, 10.0f, true},
	    {4, 0, 10.0f, false},     // bombed down to nothing: no division by zero
	    {0, 0, 10.0f, false},
	};
	for (const Case& c : cases)
	{
		// Starts as the opposite of the expected answer, so a call that leaves the output
		// parameter unwritten fails the check.
		bool usable = !c.usable;
		const float cost = CrowdedBaseCost(10.0f, c.load, c.level, usable);
		EXPECT_FLOAT_EQ(cost, c.cost) << c.load << " on " << c.level;
		EXPECT_EQ(usable, c.usable) << c.load << " on " << c.level;
		EXPECT_TRUE(std::isfinite(cost));
	}
}

// Ranges are raw thousandths while map distances are whole numbers rounded down. A range of 1500
// therefore covers distance 1, which means squared distances up to 3; a squared distance of 4 has
// root 2, and 2000 exceeds 1500. Comparing the squares without allowing for the floor would lose
// the values between whole roots.
TEST(AIAirOpsRules, TheSquaredReachAgreesWithTheMapDistance)
{
	// The map distance is the floor of the root of the squared distance.
	for (int32_t range : {0, 999, 1000, 1500, 600000})
		for (int64_t squared = 0; squared < 4000; squared += 7)
		{
			const int distance = static_cast<int>(std::floor(std::sqrt(static_cast<double>(squared))));
			EXPECT_EQ(IsInRangeSquared(squared, range), IsInRange(distance, range)) << squared << " " << range;
		}
	// The edge of a long range, which the loop does not reach: its squared distances stay below
	// 4000, so its distances stop at 63. Here 600 * 1000 equals the range and still counts, while
	// 601 * 1000 is beyond it.
	EXPECT_TRUE(IsInRange(600, 600000));
	EXPECT_FALSE(IsInRange(601, 600000));
	// A negative range reaches nothing, not even the spot itself. Integer division of -1 by 1000
	// gives 0 in C++, so a rule that first cut the range to whole units would wrongly accept
	// distance 0.
	EXPECT_FALSE(IsInRangeSquared(0, -1));
}

// The rows show which condition outranks which. For a tactical bomber a naval quota comes first if
// it has sea attack, then an ops area sends it to ground attack, and war without an ops area makes
// it strategic if its strategic attack reaches 1.
TEST(AIAirOpsRules, RolesByWingKind)
{
	struct Case
	{
		const char* name;
		SWingCounts counts;
		int32_t seaAttack;
		// Raw thousandths, as is the sea attack: 1000 is enough for a tactical bomber to go
		// strategic, 999 is not.
		int32_t strategicAttack;
		bool opsArea;
		bool atWar;
		// How many more groups may be turned to naval duty. A tactical bomber or carrier group
		// that takes the naval role uses up one, so 8 becomes 7. A naval bomber has the role even
		// at quota 0, and strategic bombers and interceptors leave the number alone.
		int quota;
		ERole role;
		int quotaLeft;
	};
	const Case cases[] = {
	    {"tactical_bomber with an ops area", Wings({TACTICAL_BOMBER}), 1000, 1000, true, true, 0, ROLE_GROUND, 0},
	    {"tactical_bomber, threatened coast", Wings({TACTICAL_BOMBER}), 1000, 1000, true, true, 8, ROLE_NAVAL, 7},
	    {"tactical_bomber without sea attack", Wings({TACTICAL_BOMBER}), 0, 1000, true, true, 8, ROLE_GROUND, 8},
	    {"tactical_bomber at war, no ops area", Wings({TACTICAL_BOMBER}), 1000, 1000, false, true, 0, ROLE_STRATEGIC,
	     0},
	    {"tactical_bomber at peace", Wings({TACTICAL_BOMBER}), 1000, 1000, false, false, 0, ROLE_GROUND, 0},
	    {"tactical_bomber below strategic 1", Wings({TACTICAL_BOMBER}), 0, 999, false, true, 0, ROLE_GROUND, 0},
	    {"cas", Wings({CAS}), 0, 0, true, true, 0, ROLE_GROUND, 0},
	    {"cag at war, no ops area", Wings({CAG}), 3000, 1000, false, true, 0, ROLE_GROUND, 0},
	    {"cag on a threatened coast", Wings({CAG}), 3000, 0, false, true, 1, ROLE_NAVAL, 0},
	    {"strategic_bomber", Wings({STRATEGIC_BOMBER}), 500, 3000, true, true, 8, ROLE_STRATEGIC, 8},
	    {"a heavy rocket", Wings({OTHER}), 0, 60000, true, true, 0, ROLE_STRATEGIC, 0},
	    {"naval_bomber", Wings({NAVAL_BOMBER}), 3000, 0, true, true, 0, ROLE_NAVAL, 0},
	    {"interceptor", Wings({INTERCEPTOR}), 0, 0, true, true, 4, ROLE_INTERCEPTION, 4},
	    {"multi_role", Wings({MULTI_ROLE}), 0, 0, true, true, 0, ROLE_NONE, 0},
	    {"transport_plane", Wings({TRANSPORT_PLANE}), 0, 0, true, true, 0, ROLE_NONE, 0},
	};
	for (const Case& c : cases)
	{
		// A copy, because ChooseRole writes the remaining quota back and the table row is const.
		int quota = c.quota;
		EXPECT_EQ(ChooseRole(c.counts, c.seaAttack, c.strategicAttack, c.opsArea, c.atWar, quota), c.role) << c.name;
		EXPECT_EQ(quota, c.quotaLeft) << c.name;
	}
}

namespace
{
// Province ids of the sample world. The expected order strings use them as plain numbers:
// "rebase_air 20" is a move to Venice.
constexpr int PIEDMONT = 19;
constexpr int VENICE = 20;
constexpr int ROME = 21;
constexpr int CALABRIA = 22;
constexpr int CORSICA = 12;
constexpr int PROVENCE = 10;

// Binary mode keeps the line ends as written on every platform. The stream closes when the
// function returns, so the file is complete before the game reads it.
void WriteFile(const std::filesystem::path& path, const std::string& text)
{
	std::ofstream out(path, std::ios::binary);
	out << text;
}

// Each test gets a freshly loaded game and an Italian planner. A test fills the planner's lists by
// hand, calls ProcessAirUnits and reads the commands that m_Screen recorded, so the lists it
// leaves empty matter as much as those it fills.
class AIAirOpsGame : public ::testing::Test
{
protected:
	// The order counts: the data folder is copied, the war history laid over it and the extra
	// files written before the game is loaded, since later changes on disk would not reach the
	// loaded world. A failed ASSERT here skips the test body, but TearDown still runs.
	void SetUp() override
	{
		CDirectorySettings::Create();
		const std::filesystem::path game = SampleGame::CopyData(m_Folder);
		std::filesystem::copy(std::filesystem::path(ZORV_FIXTURES) / "aiwar" / "history", game / "history",
		                      std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
		// The wing kinds the sample world may lack, and two more Italian air bases.
		WriteFile(game / "units" / "zz_airwings_test.txt",
		          "cas = { type = air max_strength = 1 default_organisation = 30 range = 500 soft_attack = 3 }\n"
		          "naval_bomber = { type = air max_strength = 1 default_organisation = 30 range = 1200 "
		          "sea_attack = 3 }\n"
		          "multi_role = { type = air max_strength = 1 default_organisation = 30 range = 800 air_attack = 4 }\n");
		// Writing replaces a whole province file, so both provinces hold exactly these settings.
		// Venice gets the larger base, level 2 against 1.
		for (const auto& [name, level] : {std::pair<const char*, int>{"20 - Venice.txt", 2}, {"22 - Calabria.txt", 1}})
			WriteFile(game / "history" / "provinces" / name,
			          "owner = ITA\ncontroller = ITA\nadd_core = ITA\ninfrastructure = 5\nair_base = " +
			              std::to_string(level) + "\n");
		m_pGame = std::make_unique<SampleGame::CSampleGame>(game);
		ASSERT_TRUE(m_pGame->IsLoaded());
		// The game is started as Germany, so the Italy under test is not the country chosen for
		// the player.
		ASSERT_EQ(StartNewGame(CString("GER"), SampleGame::MACHINE), Tag("GER"));
		ASSERT_TRUE(Tag("ITA").GetCountry()->IsEnemy(Tag("FRA")));
		m_pAI = std::make_unique<CKyvAI>(Tag("ITA"));
		// From here on the commands the planner posts end up in m_Screen, where the tests read
		// them.
		GetCurrentGameState()->SetIdler(&m_Screen);
		m_pPlanner = std::make_unique<CAIUnit>(Tag("ITA"), m_pAI.get());
		m_pPlanner->SetTheatreId(Province(ROME).GetTheatre());
	}
	void TearDown() override
	{
		// Taken down in reverse order of building. The planner was given the AI's pointer, so it
		// goes first, and the idler is unhooked while there is still a game state to unhook it
		// from.
		m_pPlanner.reset();
		GetCurrentGameState()->SetIdler(nullptr);
		m_pAI.reset();
		m_pGame.reset();
		CDirectorySettings::DestroyInstance();
	}

	static CCountryTag Tag(const char* text) { return CCountryDataBase::GetInstance().FindTag(CString(text)); }
	// Dereferences without a check, so the id must exist. Loops that look for the end of the map
	// therefore test CProvince::FindById itself.
	static CProvince& Province(int id) { return *CProvince::FindById(id); }

	// An air group of the country at the province, based there, one wing per type; every
	// wing at the strength share given.
	CAir& Group(int where, const std::vector<const char*>& types, float strengthShare = 1.0f, const char* owner = "ITA")
	{
		// The helper never deletes the group. It is entered with the country as well as with the
		// planner, so a test that clears the planner's list still leaves the group standing in the
		// world.
		CAir* group = new CAir();
		group->SetOwner(Tag(owner));
		group->AssignNewId();
		Tag(owner).GetCountry()->AddUnit(group);
		for (const char* type : types)
		{
			const CSubUnitDefinition* definition = CSubUnitDataBase::GetInstance().FindByKey(CString(type));
			EXPECT_NE(definition, nullptr) << type;
			std::unique_ptr<CSubUnit> wing = CSubUnit::CreateFor(*definition);
			wing->SetDefinition(*definition);
			wing->AssignNewId();
			// Works on the raw value: a maximum of 1000 at a share of 0.45 gives 450. Rounding
			// rather than truncating keeps the float product from landing one step too low.
			wing->SetStrength(
			    CFixedPoint::FromRaw(static_cast<int32_t>(std::lround(wing->GetMaxStrength().GetRaw() * strengthShare))));
			// Organisation is left full, so in these tests strength alone decides whether a group
			// counts as weak.
			wing->SetOrganisation(wing->GetMaxOrganisation());
			group->AddSubUnit(wing.release());
		}
		// Has to follow the last AddSubUnit, because values such as the combined range are read
		// from this summary of the wings.
		group->RecalculateCombinedDefinition();
		// Position and home base are set separately. Giving both the same province makes the group
		// idle at home, ready for orders.
		group->SetLocation(&Province(where));
		group->ReadBase(where);
		// Groups of other countries join their own country but not the Italian planner's list.
		if (std::string(owner) == "ITA")
			m_pPlanner->GetAirUnits().AddTail(group);
		return *group;
	}

	// The HQ of the planner, with the air stance given.
	void CommandFromCorps(int32_t airStance)
	{
		CUnit* corps = nullptr;
		for (CUnit* unit : Tag("ITA").GetCountry()->GetUnits())
			if (unit != nullptr && unit->GetName() == CString("II Corpo d'Armata"))
				corps = unit;
		// A fatal assertion in a helper leaves just the helper, not the calling test; the test is
		// still marked as failed.
		ASSERT_NE(corps, nullptr);
		ASSERT_TRUE(m_pPlanner->AttachUnit(corps));
		corps->GetPlan().SetAirStance(airStance);
		// Emptied after attaching, so the pass sees just the groups the test adds itself. For that
		// reason this helper has to be called before Group.
		m_pPlanner->GetAirUnits().RemoveAll();
		m_Screen.Clear();
	}

	// No wind, rain or cloud anywhere and a mild temperature: no air penalty.
	static void ClearSkies()
	{
		// Walks the ids from 1 up to the first that has no province, which relies on the ids
		// having no gaps.
		for (int id = 1; CProvince::FindById(id) != nullptr; ++id)
		{
			CWeather& weather = CProvince::FindById(id)->GetWeather();
			weather.SetWindSpeed(CFixedPoint());
			weather.SetPrecipitation(CFixedPoint());
			weather.SetCloudCoverage(CFixedPoint());
			weather.SetTemperature(CFixedPoint(15));
		}
	}

	void AddBaseCandidate(int use, int province, float cost)
	{
		// The candidate stays listed from pass to pass, so a test may run several passes on one
		// set of bases. Removing it for good takes RemoveAndDeleteAll, since it is created with
		// new here.
		m_pPlanner->GetAirBaseCandidates(use).AddTail(new CProvinceFloat(province, cost));
	}

	// A French infantry division in the province.
	static void FrenchDivisionAt(int where)
	{
		CArmy* french = new CArmy();
		french->SetOwner(Tag("FRA"));
		french->AssignNewId();
		Tag("FRA").GetCountry()->AddUnit(french);
		const CSubUnitDefinition* infantry = CSubUnitDataBase::GetInstance().FindByKey(CString("infantry_brigade"));
		ASSERT_NE(infantry, nullptr);
		std::unique_ptr<CSubUnit> regiment = CSubUnit::CreateFor(*infantry);
		regiment->SetDefinition(*infantry);
		regiment->AssignNewId();
		french->AddSubUnit(regiment.release());
		// Placing the army also enters it in the province's unit list, which is where tests look
		// it up, as this helper returns nothing.
		french->SetLocation(&Province(where));
	}

	// The orders posted, as "keyword province" each.
	std::vector<std::string> Orders() const
	{
		// The cast passes over other commands such as wing transfers. The strings keep the order
		// of posting, so comparing whole vectors checks both sequence and number.
		std::vector<std::string> orders;
		for (const std::unique_ptr<CCommand>& command : m_Screen.Posted())
			if (const auto* order = dynamic_cast<const CSetOrderCommand*>(command.get()))
				orders.push_back(std::string(GetKeywordChars(order->GetOrderType())) + " " +
				                 std::to_string(order->GetProvince()));
		return orders;
	}
	std::vector<const CTransferSubUnitCommand*> Transfers() const
	{
		// The pointers still belong to m_Screen and must not be used after it is cleared.
		std::vector<const CTransferSubUnitCommand*> transfers;
		for (const std::unique_ptr<CCommand>& command : m_Screen.Posted())
			if (const auto* transfer = dynamic_cast<const CTransferSubUnitCommand*>(command.get()))
				transfers.push_back(transfer);
		return transfers;
	}
	const CSetOrderCommand* LastOrder() const
	{
		// Searched from the back, so the newest order is found first; null means that none was
		// posted.
		for (auto it = m_Screen.Posted().rbegin(); it != m_Screen.Posted().rend(); ++it)
			if (const auto* order = dynamic_cast<const CSetOrderCommand*>(it->get()))
				return order;
		return nullptr;
	}

	// Declared first and so destroyed last, which keeps the copied data on disk until the other
	// members are gone.
	CTempFolder m_Folder{"zorv-aiairops"};
	std::unique_ptr<SampleGame::CSampleGame> m_pGame;
	std::unique_ptr<CKyvAI> m_pAI;
	AITest::CRecordingIdler m_Screen;
	std::unique_ptr<CAIUnit> m_pPlanner;
};
} // namespace

TEST_F(AIAirOpsGame, WithoutAirGroupsThePassDoesNothing)
{
	EXPECT_FALSE(m_pPlanner->ProcessAirUnits(true));
	EXPECT_TRUE(m_Screen.Posted().empty());
}

TEST_F(AIAirOpsGame, IdleGroupsRebaseToTheFirstOfEquallyGoodBasesAndNeverToABaseOfLevelZero)
{
	// Two candidates of equal cost: the earlier is taken.
	Group(ROME, {"tactical_bomber"});
	// Tactical bombers choose from the fighter list of bases, the same one interceptors use in the
	// test of weak groups.
	AddBaseCandidate(CAIUnit::AIRBASE_FIGHTER, VENICE, 50.0f);
	AddBaseCandidate(CAIUnit::AIRBASE_FIGHTER, CALABRIA, 50.0f);
	m_pPlanner->ProcessAirUnits(true);
	EXPECT_EQ(Orders(), std::vector<std::string>{"rebase_air 20"});

	// Calabria's base bombed down to level 0 is passed over, cheaper as it is.
	m_Screen.Clear();
	m_pPlanner->GetAirUnits().RemoveAll();
	// Deletes as well as unlinks, because AddBaseCandidate creates its entries with new.
	m_pPlanner->GetAirBaseCandidates(CAIUnit::AIRBASE_FIGHTER).RemoveAndDeleteAll();
	ASSERT_NE(Province(CALABRIA).GetAirBase(), nullptr);
	// Sets the current level to zero, as bombing would.
	Province(CALABRIA).GetAirBase()->SetCurrent(CFixedPoint());
	Group(ROME, {"tactical_bomber"});
	// Calabria is both cheaper and listed first, so neither cost nor order can explain the choice
	// of Venice; the level alone does.
	AddBaseCandidate(CAIUnit::AIRBASE_FIGHTER, CALABRIA, 10.0f);
	AddBaseCandidate(CAIUnit::AIRBASE_FIGHTER, VENICE, 50.0f);
	m_pPlanner->ProcessAirUnits(true);
	EXPECT_EQ(Orders(), std::vector<std::string>{"rebase_air 20"});

	// Outside a full pass nobody rebases.
	m_Screen.Clear();
	m_pPlanner->ProcessAirUnits(false);
	EXPECT_TRUE(Orders().empty());
}

// A base that an enemy army steps towards takes no group, however cheap; the answer
// holds for every group of the pass, and the next pass asks again.
TEST_F(AIAirOpsGame, GroupsRebaseAwayFromABaseAnEnemyStepsTowardsWhileItDoes)
{
	FrenchDivisionAt(PIEDMONT);
	CUnit* french = nullptr;
	for (CUnit* unit : Province(PIEDMONT).GetUnits())
		if (unit != nullptr && unit->GetOwner() == Tag("FRA"))
			french = unit;
	ASSERT_NE(french, nullptr);
	// A single step in the path is enough to make the army count as heading for Venice.
	french->GetPath().AddTail(VENICE);
	// Two groups, so that the second one also has to steer clear of Venice within the same pass.
	Group(ROME, {"tactical_bomber"});
	Group(ROME, {"tactical_bomber"});
	AddBaseCandidate(CAIUnit::AIRBASE_FIGHTER, VENICE, 10.0f);
	AddBaseCandidate(CAIUnit::AIRBASE_FIGHTER, CALABRIA, 50.0f);
	m_pPlanner->ProcessAirUnits(true);
	// The extra parentheses are needed because the preprocessor would take the comma inside the
	// braces as a separator between macro arguments.
	EXPECT_EQ(Orders(), (std::vector<std::string>{"rebase_air 22", "rebase_air 22"}));

	// The army stops: Venice is the cheaper base again.
	french->GetPath().RemoveAll();
	m_Screen.Clear();
	m_pPlanner->GetAirUnits().RemoveAll();
	Group(ROME, {"tactical_bomber"});
	// Both base candidates from the first half are still listed, so with the threat gone 10 beats
	// 50.
	m_pPlanner->ProcessAirUnits(true);
	EXPECT_EQ(Orders(), std::vector<std::string>{"rebase_air 20"});
}

// The pass keeps its groups from hour to hour: groups added and forgotten between two
// passes are taken in and left out by the next (a group once ordered is not ordered
// again while its order stands).
TEST_F(AIAirOpsGame, APassWalksTheGroupsAsTheyStandAfterGroupsAreAddedAndForgotten)
{
	Group(ROME, {"tactical_bomber"});
	AddBaseCandidate(CAIUnit::AIRBASE_FIGHTER, VENICE, 50.0f);
	m_pPlanner->ProcessAirUnits(true);
	EXPECT_EQ(Orders(), std::vector<std::string>{"rebase_air 20"});

	m_Screen.Clear();
	// The first group is still in the planner's list but already has its order. Of the two added
	// now one is forgotten, so a single new order is left to expect.
	CAir& forgotten = Group(ROME, {"tactical_bomber"});
	Group(ROME, {"tactical_bomber"});
	m_pPlanner->ForgetUnit(&forgotten);
	m_pPlanner->ProcessAirUnits(true);
	EXPECT_EQ(Orders(), std::vector<std::string>{"rebase_air 20"});
}

TEST_F(AIAirOpsGame, TransportPlanesStayWithTheParatroopers)
{
	Group(ROME, {"transport_plane"});
	AddBaseCandidate(CAIUnit::AIRBASE_TRANSPORT, VENICE, 1.0f);
	// Lives on the stack, so the planner's list must let go of it without deleting it; RemoveAll
	// below does that before the army goes out of scope.
	CArmy paratroopers;
	m_pPlanner->GetAirborneArmies().AddTail(&paratroopers);
	m_pPlanner->ProcessAirUnits(true);
	EXPECT_TRUE(Orders().empty());
	m_pPlanner->GetAirborneArmies().RemoveAll();
	m_pPlanner->ProcessAirUnits(true);
	EXPECT_EQ(Orders(), std::vector<std::string>{"rebase_air 20"});
}

TEST_F(AIAirOpsGame, AWeakGroupRestsWhileDefendingAndFliesWhileAttacking)
{
	CommandFromCorps(CUnitPlan::SEA_AIR_DEFEND);
	AddBaseCandidate(CAIUnit::AIRBASE_FIGHTER, VENICE, 1.0f);
	// A strength of 0.8 lies between the two limits: below 0.85 for defending, above 0.75 for
	// attacking. Changing the stance is therefore enough to change the answer for the same group.
	Group(ROME, {"tactical_bomber"}, 0.8f);
	m_pPlanner->ProcessAirUnits(true);
	EXPECT_TRUE(Orders().empty());

	m_pPlanner->GetUnit()->GetPlan().SetAirStance(CUnitPlan::SEA_AIR_ATTACK);
	m_pPlanner->ProcessAirUnits(true);
	EXPECT_EQ(Orders(), std::vector<std::string>{"rebase_air 20"});

	// An interceptor's limits are halved: at 45 % it still flies while defending.
	m_Screen.Clear();
	m_pPlanner->GetAirUnits().RemoveAll();
	m_pPlanner->GetUnit()->GetPlan().SetAirStance(CUnitPlan::SEA_AIR_DEFEND);
	// Halved, the defending limit is 0.425, so 0.45 passes. Against the full 0.85 the group would
	// rest.
	Group(ROME, {"interceptor"}, 0.45f);
	m_pPlanner->ProcessAirUnits(true);
	// Guards the call to front() below, which is undefined on an empty vector. Just the first
	// order is compared, leaving room for further ones.
	ASSERT_FALSE(Orders().empty());
	EXPECT_EQ(Orders().front(), "rebase_air 20");
}

TEST_F(AIAirOpsGame, MixedGroupsSplitAndSmallOnesJoin)
{
	// Four strategic bombers: one leaves.
	CAir& bombers = Group(ROME, {"strategic_bomber", "strategic_bomber", "strategic_bomber", "strategic_bomber"});
	EXPECT_TRUE(m_pPlanner->ProcessAirUnits(false));
	ASSERT_EQ(Transfers().size(), 1u);
	// The first wing in the group is the one to go. After it the count is down to three, which may
	// stay together, so there is one transfer and not four.
	EXPECT_EQ(Transfers()[0]->GetSubUnitNumber(), bombers.GetHeadData()->GetId().GetId());
	EXPECT_EQ(m_pPlanner->GetPendingUnitRequests().GetSize(), 1);

	// Three interceptors and a tactical bomber: the interceptors leave, each for a new
	// group of its own, and the bomber stays.
	m_Screen.Clear();
	m_pPlanner->GetAirUnits().RemoveAll();
	// The request left over from the first split is dropped too, so this part starts without
	// groups still awaited.
	m_pPlanner->GetPendingUnitRequests().RemoveAll();
	CAir& mixed = Group(ROME, {"interceptor", "tactical_bomber", "interceptor", "interceptor"});
	EXPECT_TRUE(m_pPlanner->ProcessAirUnits(false));
	std::vector<int> moved;
	std::vector<int> targets;
	for (const CTransferSubUnitCommand* transfer : Transfers())
	{
		moved.push_back(transfer->GetSubUnitNumber());
		targets.push_back(transfer->GetTargetId().GetId());
	}
	std::vector<int> interceptors;
	// The transfers are recorded and not carried out, so the group still holds all its wings after
	// the pass. Collecting the ids in group order also fixes the order in which the wings must
	// leave.
	for (const CSubUnit* wing : mixed)
		if (wing->GetDefinition().GetKey() == CString("interceptor"))
			interceptors.push_back(wing->GetId().GetId());
	EXPECT_EQ(moved, interceptors);
	ASSERT_EQ(targets.size(), 3u);
	EXPECT_NE(targets[0], targets[1]);
	EXPECT_NE(targets[1], targets[2]);

	// One interceptor and two join into three; while groups regroup no mission is given.
	m_Screen.Clear();
	m_pPlanner->GetAirUnits().RemoveAll();
	CAir& single = Group(ROME, {"interceptor"});
	CAir& pair = Group(ROME, {"interceptor", "interceptor"});
	EXPECT_TRUE(m_pPlanner->ProcessAirUnits(false));
	// Exactly one order means that the pair received neither a join of its own nor a mission.
	ASSERT_EQ(Orders().size(), 1u);
	const CSetOrderCommand* join = LastOrder();
	EXPECT_EQ(GetKeywordChars(join->GetOrderType()), std::string("join_air"));
	EXPECT_EQ(join->GetUnitNumber(), single.GetId().GetId());
	(void)pair;

	// Two and two interceptors would be four: no join, and the pass goes on to missions.
	m_Screen.Clear();
	m_pPlanner->GetAirUnits().RemoveAll();
	Group(ROME, {"interceptor", "interceptor"});
	Group(ROME, {"interceptor", "interceptor"});
	m_pPlanner->ProcessAirUnits(false);
	// rfind with position 0 looks just at the start of the string and so works as a "starts with"
	// test; any other result means the order is not a join.
	for (const std::string& order : Orders())
		EXPECT_NE(order.rfind("join_air", 0), 0u) << order;
	// Two tactical bombers and a naval bomber do not mix either.
	m_Screen.Clear();
	m_pPlanner->GetAirUnits().RemoveAll();
	Group(ROME, {"tactical_bomber", "tactical_bomber"});
	Group(ROME, {"naval_bomber"});
	m_pPlanner->ProcessAirUnits(true);
	for (const std::string& order : Orders())
		EXPECT_NE(order.rfind("join_air", 0), 0u) << order;
}

TEST_F(AIAirOpsGame, AtWarInterceptorsGuardOurAirspaceAndBombersHitTheInvasionTarget)
{
	// Interception: every region is a province Italy may enter and knows, within reach.
	// Italy sees the provinces of even id well, the others not at all.
	const int italyIndex = Tag("ITA").GetIndex();
	// Level 2 is the least knowledge that makes a province worth guarding, so odd ids at level 1
	// fall just short.
	for (int id = 1; CProvince::FindById(id) != nullptr; ++id)
		Province(id).SetIntelLevel(italyIndex, id % 2 == 0 ? 2 : 1);
	CAir& fighters = Group(ROME, {"interceptor"});
	m_pPlanner->ProcessAirUnits(false);
	const CSetOrderCommand* intercept = LastOrder();
	ASSERT_NE(intercept, nullptr);
	ASSERT_EQ(GetKeywordChars(intercept->GetOrderType()), std::string("air_intercept"));
	ASSERT_FALSE(intercept->GetObjectives().empty());
	// The first region doubles as the province of the order itself.
	EXPECT_EQ(intercept->GetProvince(), intercept->GetObjectives().front());
	const CCountry* italy = Tag("ITA").GetCountry();
	const int32_t range = fighters.GetCombined().GetRange().GetRaw();
	std::vector<int> expected;
	// Builds the expected regions in rising id order, which the comparison below depends on. The
	// air base test reads the maximum level, so an enemy base would stay excluded even when bombed
	// down.
	for (int id = 1; CProvince::FindById(id) != nullptr; ++id)
		if (id % 2 == 0 && Tag("ITA").GetCountry()->CanMoveInto(&Province(id)) &&
		    !(Province(id).GetAirBase() != nullptr && Province(id).GetAirBase()->GetMax().GetRaw() >= 1000 &&
		      Tag("ITA").GetCountry()->IsEnemy(Province(id).GetController())))
			expected.push_back(id);
	// Paris and Corsica are French: Paris's air base is no region, Corsica's open sky is.
	EXPECT_EQ(std::count(expected.begin(), expected.end(), 6), 0);
	EXPECT_EQ(std::count(expected.begin(), expected.end(), CORSICA), 1);
	EXPECT_EQ(intercept->GetObjectives(), expected);
	for (int id : intercept->GetObjectives())
	{
		EXPECT_TRUE(italy->CanMoveInto(&Province(id))) << id;
		EXPECT_GE(Province(id).GetIntelLevel(italy->GetTag().GetIndex()), 2) << id;
		// Distance is in whole units and range in raw thousandths, hence the factor. The 64-bit
		// cast keeps the product from overflowing.
		EXPECT_LE(static_cast<int64_t>(Province(ROME).GetDistanceToId(id)) * 1000, range) << id;
	}
	// The patrol runs for 120 hours, five days.
	EXPECT_EQ(intercept->GetOrderEnd().GetHourCount(), GetCurrentGameState()->GetCurrentDate().GetHourCount() + 120);

	// Ground attack: a tactical group flies against the invasion target that holds
	// French troops, until dusk at its base.
	m_Screen.Clear();
	m_pPlanner->GetAirUnits().RemoveAll();
	FrenchDivisionAt(CORSICA);
	ASSERT_GE(Province(CORSICA).GetUnits().GetTotalRegimentsWhere(Tag("ITA")), 1);
	m_pPlanner->GetInvasionTargets().AddTail(&Province(CORSICA));
	// The content of the ops area matters less than its not being empty: at war without one, a
	// tactical bomber may take the strategic role instead of ground attack.
	m_pPlanner->GetOpsAreaProvinces().AddTail(&Province(PIEDMONT));
	CAir& bombers = Group(ROME, {"tactical_bomber"});
	const int hour = CAIUnit::GetHourOfDay(GetCurrentGameState()->GetCurrentDate().GetHourCount());
	// Hours left until sunset at the group's base, not at the target. The order ends after exactly
	// this many hours, so at 14 o'clock with sunset at 17 it would run for 3.
	const int daylight = Province(ROME).GetSunsetHour() - hour;
	ASSERT_GE(daylight, 3);
	ClearSkies();
	m_pPlanner->ProcessAirUnits(false);
	const CSetOrderCommand* attack = LastOrder();
	ASSERT_NE(attack, nullptr);
	EXPECT_EQ(GetKeywordChars(attack->GetOrderType()), std::string("ground_attack"));
	EXPECT_EQ(attack->GetProvince(), CORSICA);
	EXPECT_EQ(attack->GetObjectives(), std::vector<int>{CORSICA});
	EXPECT_EQ(attack->GetOrderEnd().GetHourCount(), GetCurrentGameState()->GetCurrentDate().GetHourCount() + daylight);

	// Storm over Corsica (a penalty above 0.40): no ground attack.
	m_Screen.Clear();
	// Clears the target of the earlier attack. Otherwise the group could stay silent because it
	// already has a target, and the weather would prove nothing.
	bombers.SetAITargetProvince(0);
	Province(CORSICA).GetWeather().SetCloudCoverage(CFixedPoint(100));
	// The raw value 400 is the limit of 0.40; this makes sure full cloud really exceeds it before
	// the refusal is checked.
	ASSERT_GT(Province(CORSICA).GetWeather().GetAirModifier().GetRaw(), 400);
	m_pPlanner->ProcessAirUnits(false);
	EXPECT_TRUE(Orders().empty());
}

TEST_F(AIAirOpsGame, PreparingGivesNoMissionAndAttackingBombsStrategically)
{
	CommandFromCorps(CUnitPlan::SEA_AIR_PREPARE);
	Group(ROME, {"interceptor"});
	CAir& bombers = Group(ROME, {"strategic_bomber"});
	// A target is at hand, so the silence that follows is due to the stance and not to a lack of
	// targets.
	m_pPlanner->GetStrategicTargets().AddTail(&Province(CORSICA));
	m_pPlanner->ProcessAirUnits(true);
	EXPECT_TRUE(Orders().empty());

	// Attacking while weaker: without strategic targets the bombers strike the supply
	// lines behind Provence.
	ClearSkies();
	m_pPlanner->GetUnit()->GetPlan().SetAirStance(CUnitPlan::SEA_AIR_ATTACK);
	// A power of 1 against 4 makes Italy the weaker side, the condition for striking supply lines.
	m_pPlanner->GetUnit()->GetPlan().SetOurPower(CFixedPoint(1));
	m_pPlanner->GetUnit()->GetPlan().SetTheirPower(CFixedPoint(4));
	m_pPlanner->GetBorderProvinces().AddTail(&Province(PROVENCE));
	m_pPlanner->GetStrategicTargets().RemoveAll();
	// Looks at the bombers' orders alone, because the interceptors in the same pass may be given
	// orders of their own. It reads m_Screen anew on each call.
	const auto bomberOrders = [&]() {
		std::vector<std::string> orders;
		for (const std::unique_ptr<CCommand>& command : m_Screen.Posted())
			if (const auto* order = dynamic_cast<const CSetOrderCommand*>(command.get());
			    order != nullptr && order->GetUnitNumber() == bombers.GetId().GetId())
				orders.emplace_back(GetKeywordChars(order->GetOrderType()));
		return orders;
	};
	m_Screen.Clear();
	m_pPlanner->ProcessAirUnits(true);
	EXPECT_EQ(bomberOrders(), std::vector<std::string>{"logistical_strike"});

	// With a strategic target in reach the same group gets the bombing order alone.
	bombers.SetAITargetProvince(0);
	m_pPlanner->GetStrategicTargets().AddTail(&Province(CORSICA));
	m_Screen.Clear();
	m_pPlanner->ProcessAirUnits(true);
	// Comparing the whole vector also shows that the supply strike was not posted beside the
	// bombing.
	EXPECT_EQ(bomberOrders(), std::vector<std::string>{"strategic_bomb"});
	const CSetOrderCommand* bombing = nullptr;
	for (const std::unique_ptr<CCommand>& command : m_Screen.Posted())
		if (const auto* order = dynamic_cast<const CSetOrderCommand*>(command.get());
		    order != nullptr && order->GetUnitNumber() == bombers.GetId().GetId())
			bombing = order;
	ASSERT_NE(bombing, nullptr);
	EXPECT_EQ(bombing->GetObjectives(), std::vector<int>{CORSICA});
	EXPECT_EQ(bombing->GetOrderEnd().GetHourCount(), GetCurrentGameState()->GetCurrentDate().GetHourCount() + 24);

	// Holding a nuke, the group flies a nuclear strike against the French core.
	bombers.SetAITargetProvince(0);
	// The nuclear strike is aimed at a core province of the enemy, so Corsica has to be one. The
	// strategic target from the previous step is still listed, which shows that the nuke takes
	// precedence over ordinary bombing.
	ASSERT_TRUE(Province(CORSICA).IsCore(Tag("FRA")));
	Tag("ITA").GetCountry()->AddNukes(CFixedPoint(2));
	m_Screen.Clear();
	m_pPlanner->ProcessAirUnits(true);
	EXPECT_EQ(bomberOrders(), std::vector<std::string>{"nuke_mission"});
}

TEST_F(AIAirOpsGame, APassThatOrdersNothingAllocatesNothingOnceWarmed)
{
	// Interceptors and bombers at war with nothing to do: Italy knows no province well
	// enough to guard it, so the pass walks the map for nothing.
	const int italy = Tag("ITA").GetIndex();
	for (int id = 1; CProvince::FindById(id) != nullptr; ++id)
		CProvince::FindById(id)->SetIntelLevel(italy, 0);
	// Two pairs would make four, which may not join, and a pair of interceptors does not split, so
	// no regrouping is posted.
	Group(ROME, {"interceptor", "interceptor"});
	Group(ROME, {"interceptor", "interceptor"});
	// Half strength is below the weak limit under either stance, so the bomber rests.
	Group(ROME, {"tactical_bomber"}, 0.5f);
	// The first passes may allocate while working buffers grow to the size they need; a later pass
	// can then reuse them.
	m_pPlanner->ProcessAirUnits(false);
	m_pPlanner->ProcessAirUnits(false);
	// Checked before counting, since posting a command would itself allocate.
	ASSERT_TRUE(m_Screen.Posted().empty());
	// Counts the allocations of this thread, so work on other threads does not disturb the
	// difference.
	const uint64_t before = GetThreadAllocationCount();
	EXPECT_FALSE(m_pPlanner->ProcessAirUnits(false));
	EXPECT_EQ(GetThreadAllocationCount() - before, 0u);
	EXPECT_TRUE(m_Screen.Posted().empty());
}

TEST_F(AIAirOpsGame, GroundAttacksNeedThreeHoursOfDaylightAtTheBase)
{
	ClearSkies();
	FrenchDivisionAt(CORSICA);
	m_pPlanner->GetInvasionTargets().AddTail(&Province(CORSICA));
	m_pPlanner->GetOpsAreaProvinces().AddTail(&Province(PIEDMONT));
	CAir& bombers = Group(ROME, {"tactical_bomber"});
	// 14 o'clock in December (in Rome's half of the world).
	const int64_t start = GetCurrentGameState()->GetCurrentDate().GetHourCount();
	// Goes back to the start of the current day and adds 14 hours: a start at 9 o'clock would move
	// forward by 5.
	const int64_t at14 = start - CAIUnit::GetHourOfDay(start) + 14;
	GetCurrentGameState()->SetCurrentDate(CKyvDate(static_cast<int32_t>(at14)));
	// The clock in CProvince is static and outlives this test's game, so the old values are kept
	// and put back at the end.
	const int hour = CProvince::GetCurrentHour();
	const int month = CProvince::GetCurrentMonth();
	// Months count from 0, so 11 is December and 5 is June, winter in the southern half. The
	// province clock is set apart from the game date, and both have to say 14 o'clock for the
	// remaining daylight to come out right.
	CProvince::SetCurrentTime(14, Province(ROME).IsInNorthernHalf() ? 11 : 5);
	struct Case
	{
		int32_t latitude;
		int dusk;
		bool ordered;
	};
	// Latitude alone moves the dusk: 17 - 14 leaves 3 hours and the attack is ordered, 16 - 14
	// leaves 2 and it is not.
	for (const Case& c : {Case{83, 17, true}, Case{250, 16, false}})
	{
		Province(ROME).SetLatitude(CFixedPoint::FromRaw(c.latitude));
		ASSERT_EQ(Province(ROME).GetSunsetHour(), c.dusk);
		m_Screen.Clear();
		// Forgets the target of the case before, so the second refusal comes from the short
		// daylight and not from an order already given.
		bombers.SetAITargetProvince(0);
		m_pPlanner->ProcessAirUnits(false);
		const CSetOrderCommand* attack = LastOrder();
		EXPECT_EQ(attack != nullptr, c.ordered) << "dusk at " << c.dusk;
		if (attack != nullptr)
		{
			EXPECT_EQ(GetKeywordChars(attack->GetOrderType()), std::string("ground_attack"));
			EXPECT_EQ(attack->GetOrderEnd().GetHourCount(), at14 + 3);
		}
	}
	CProvince::SetCurrentTime(hour, month);
}
