// The chain of command: levels and counter symbols, walks of the tree, where units may
// be attached, which leaders suit which units, radio links and the leader bonuses they
// pass down, the computer agents, the automatic choice of a leader and leaving a parent.

#include "../map/maptesthelpers.h"
#include "../samplecountries.h"
#include "../../common/memorysource.h"
#include "unittestkit.h"

#include "ai/aiagent.h"
#include "ai/kyvai.h"
#include "country/country.h"
#include "country/countrytag.h"
#include "core/id.h"
#include "defs/defines.h"
#include "files/keywords.h"
#include "files/token.h"
#include "gamestate/currentgamestate.h"
#include "lua/luainterface.h"
#include "map/province.h"
#include "map/theatre.h"
#include "orders/order.h"
#include "units/leader.h"
#include "units/subunit.h"
#include "technology/subunitdefinitions.h"
#include "units/subunitlinks.h"
#include "units/traits.h"
#include "units/graphicsowner.h"
#include "units/unit.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <iterator>
#include <utility>

#include <memory>
#include <string>
#include <vector>

namespace
{
const CFixedPoint ONE = CFixedPoint(1);

std::unique_ptr<CSubUnitDefinition> UnitCommandMakeType(const char* key, const std::string& statements)
{
	auto type = std::make_unique<CSubUnitDefinition>(CString(key), 1);
	CMemorySource source(statements, false);
	type->ReadBlock(source.Reader());
	return type;
}

// The military defines given by name (the rest 0), dropped again when the object goes.
class CTestDefines
{
public:
	explicit CTestDefines(const std::string& military)
	{
		GetLuaState(0)->RunString(
		    "defines = { start_date = '1936.1.1.1', end_date = '1948.12.31.23', land_combat = 'land',"
		    " naval_combat = 'naval', air_combat = 'air', bombing = 'bomb', base_militia = 'militia',"
		    " country = {}, economy = {}, diplomacy = {}, alignment = {}, map = {}, weather = {},"
		    " goods_cost = {}, military = { " +
		    military + " } }");
		CDefines::DestroyInstance();
		CDefines::GetInstance()->ReadFromLua();
	}
	~CTestDefines()
	{
		CDefines::DestroyInstance();
		GetLuaState(0)->RunString("defines = nil");
	}
};

// A computer agent that records what it is told.
class CRecordingAgent : public CAIAgent
{
public:
	explicit CRecordingAgent(bool military) : m_Military(military) {}
	bool IsAIUnit() const override { return m_Military; }
	void MarkForRecalculation() override { ++m_Recalculations; }
	void RemoveFromForces(const CUnit* unit) override { m_Removed.push_back(unit); }

	bool m_Military;
	int m_Recalculations = 0;
	std::vector<const CUnit*> m_Removed;
};

// A country AI that records the agents it is asked to let go of.
class CRecordingCountryAI : public CKyvAI
{
public:
	CRecordingCountryAI() : CKyvAI(CCountryTag()) {}
	void ReleaseAgent(CAIAgent* agent) override { m_Released.push_back(agent); }

	std::vector<CAIAgent*> m_Released;
};

class UnitCommand : public ::testing::Test
{
protected:
	void SetUp() override
	{
		if (!IsIdRegistryInitialised())
			InitIdRegistry(0, 1);
		UseSampleCountries();
		m_Brigade = UnitCommandMakeType("cmd_brigade", "type = land max_strength = 3 soft_attack = 2 hard_attack = 1");
		m_Headquarters = UnitCommandMakeType("cmd_hq", "type = land max_strength = 3 radio_strength = 1");
		m_Destroyer = UnitCommandMakeType("cmd_destroyer", "type = naval max_strength = 100 sea_attack = 2");
		m_Submarine = UnitCommandMakeType("cmd_submarine", "type = naval max_strength = 100 is_sub = yes sea_attack = 2");
	}
	void TearDown() override
	{
		// Children go before their parents, each leaving its parent on the way.
		for (auto unit = m_Units.rbegin(); unit != m_Units.rend(); ++unit)
			unit->reset();
	}

	CUnit& Make(const char* level)
	{
		m_Units.push_back(std::unique_ptr<CUnit>(CUnit::CreateForKeyword(GetOrAddKeywordId(level))));
		m_Units.back()->SetOwner(Germany());
		return *m_Units.back();
	}
	CUnit& MakeBelow(const char* level, CUnit& parent)
	{
		CUnit& unit = Make(level);
		unit.AttachTo(&parent);
		return unit;
	}
	static void Add(CUnit& unit, const CSubUnitDefinition& type, int count = 1)
	{
		for (int i = 0; i < count; ++i)
		{
			CSubUnit* subUnit = CSubUnit::CreateFor(type).release();
			subUnit->SetDefinition(type);
			subUnit->SetStrength(type.GetMaxStrength());
			unit.AddSubUnit(subUnit);
		}
	}
	std::unique_ptr<CLeader> MakeLeader(int type, int rank, int skill = 0)
	{
		auto leader = std::make_unique<CLeader>();
		leader->SetType(type);
		leader->SetRank(rank);
		leader->SetSkill(skill);
		leader->SetCountry(Germany());
		return leader;
	}
	static CCountryTag Germany() { return CCountryDataBase::GetInstance().FindTag("GER"); }

	std::unique_ptr<CSubUnitDefinition> m_Brigade;
	std::unique_ptr<CSubUnitDefinition> m_Headquarters;
	std::unique_ptr<CSubUnitDefinition> m_Destroyer;
	std::unique_ptr<CSubUnitDefinition> m_Submarine;
	std::vector<std::unique_ptr<CUnit>> m_Units;
};
}  // namespace

// Levels ---------------------------------------------------------------------------------------

TEST_F(UnitCommand, LevelsGiveTheirKeywordsAndCounterSymbols)
{
	struct SCase
	{
		const char* keyword;
		int level;
		int symbol;
	};
	const SCase cases[] = {{"theatre", 0, 5}, {"armygroup", 1, 4}, {"army", 2, 3}, {"corps", 3, 2},
	                       {"division", 4, 0}, {"navy", 5, 1},     {"air", 6, 0}};
	for (const SCase& test : cases)
	{
		CUnit& unit = Make(test.keyword);
		EXPECT_EQ(unit.GetCommandLevel(), test.level) << test.keyword;
		EXPECT_STREQ(unit.GetCommandLevelToken(), test.keyword);
		EXPECT_EQ(CUnit::CommandLevelFromToken(GetOrAddKeywordId(test.keyword)), test.level);
		EXPECT_EQ(unit.GetEchelonSymbolIndex(), test.symbol) << test.keyword;
	}
	EXPECT_EQ(CUnit::CommandLevelFromToken(GetOrAddKeywordId("brigade")), CUnit::LEVEL_NONE);
	CUnit& odd = Make("division");
	odd.SetCommandLevel(CUnit::LEVEL_NONE);
	EXPECT_STREQ(odd.GetCommandLevelToken(), "none");
	EXPECT_EQ(odd.GetEchelonSymbolIndex(), 0);

	// A division shows its size symbol from its second brigade on.
	CUnit& division = Make("division");
	Add(division, *m_Brigade);
	EXPECT_EQ(division.GetEchelonSymbolIndex(), 0);
	Add(division, *m_Brigade);
	EXPECT_EQ(division.GetEchelonSymbolIndex(), 1);
}

// Walks ----------------------------------------------------------------------------------------

TEST_F(UnitCommand, TheTheatreIsTheOwnersTheatreCommandedFromTheTopParent)
{
	CCountry* germany = Germany().GetCountry();
	ASSERT_NE(germany, nullptr);
	CUnit& headquarters = Make("theatre");
	headquarters.AssignNewId();
	CUnit& army = MakeBelow("army", headquarters);
	army.AssignNewId();
	CUnit& division = MakeBelow("division", army);
	division.AssignNewId();
	CUnit& loose = Make("division");
	loose.AssignNewId();
	EXPECT_EQ(division.GetTheatre(), nullptr) << "the owner has no theatre yet";

	// A theatre without a headquarters comes first, so the search must look past it.
	auto* unled = new CTheatre(Germany());
	auto* commanded = new CTheatre(Germany());
	commanded->SetUnitId(headquarters.GetId());
	auto* commandedByArmy = new CTheatre(Germany());
	commandedByArmy->SetUnitId(army.GetId());
	germany->GetTheatres().AddTail(unled);
	germany->GetTheatres().AddTail(commanded);
	germany->GetTheatres().AddTail(commandedByArmy);

	EXPECT_EQ(division.GetTheatre(), commanded) << "found through the top parent, not the direct one";
	EXPECT_EQ(headquarters.GetTheatre(), commanded);
	EXPECT_EQ(loose.GetTheatre(), nullptr) << "no theatre is commanded from a loose division";
	division.SetOwner(CCountryDataBase::GetInstance().FindTag("FRA"));
	EXPECT_EQ(division.GetTheatre(), nullptr) << "only the owner's own theatres count";

	germany->GetTheatres().Remove(unled);
	germany->GetTheatres().Remove(commanded);
	germany->GetTheatres().Remove(commandedByArmy);
	delete unled;
	delete commanded;
	delete commandedByArmy;
}

TEST_F(UnitCommand, AFleetSeeksCombatAsItsOrderSays)
{
	// Combat power counts the hull.
	const std::unique_ptr<CSubUnitDefinition> cruiser =
	    UnitCommandMakeType("cmd_cruiser", "type = naval max_strength = 100 sea_attack = 2 hull = 1");
	CUnit& strong = Make("navy");
	Add(strong, *cruiser, 3);
	CUnit& weak = Make("navy");
	Add(weak, *cruiser, 1);
	ASSERT_GT(strong.GetCombatPower(), weak.GetCombatPower());
	auto give = [](CUnit& fleet, const char* type, const char* stance) {
		COrder* order = CreateOrder(&fleet, GetOrAddKeywordId(type), 0);
		ASSERT_NE(order, nullptr) << type;
		if (stance != nullptr)
			order->SetStance(std::atoi(stance));
		fleet.SetOrder(order);
	};
	struct SCase
	{
		const char* type;
		const char* stance;  // null: none given
		bool strongSeeks;
		bool weakSeeks;
	};
	const SCase cases[] = {
	    {"none", nullptr, true, true},         {"naval_strike", nullptr, true, true},
	    {"convoy_raid", nullptr, false, false}, {"transport", nullptr, false, false},
	    // A patrol made without a stance keeps the order's default, defensive.
	    {"patrol", nullptr, true, false},      {"patrol", "0", true, true},
	    {"patrol", "1", true, false},          {"patrol", "2", false, false},
	};
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(std::string(c.type) + " stance " + (c.stance ? c.stance : "-"));
		give(strong, c.type, c.stance);
		give(weak, c.type, c.stance);
		EXPECT_EQ(strong.WillSeekCombatWith(weak), c.strongSeeks);
		EXPECT_EQ(weak.WillSeekCombatWith(strong), c.weakSeeks);
	}
	strong.SetOrder(nullptr);
	weak.SetOrder(nullptr);
}


TEST_F(UnitCommand, WalksUpAndDownTheTree)
{
	CUnit& theatre = Make("theatre");
	CUnit& group = MakeBelow("armygroup", theatre);
	CUnit& army = MakeBelow("army", group);
	CUnit& first = MakeBelow("division", army);
	CUnit& second = MakeBelow("division", army);
	CUnit& air = MakeBelow("air", army);
	CUnit& loose = Make("division");

	EXPECT_EQ(second.GetTopParent(), &theatre);
	EXPECT_EQ(loose.GetTopParent(), &loose);
	EXPECT_EQ(first.GetTheatreHQ(), &theatre);
	EXPECT_EQ(theatre.GetTheatreHQ(), &theatre) << "the search starts at the unit itself";
	EXPECT_EQ(group.GetArmyGroup(), &group);
	EXPECT_EQ(first.GetArmyGroup(), &group);
	EXPECT_EQ(theatre.GetArmyGroup(), nullptr);
	EXPECT_EQ(loose.GetTheatreHQ(), nullptr);

	EXPECT_TRUE(theatre.IsHierarchyRoot());
	EXPECT_FALSE(first.IsHierarchyRoot());
	EXPECT_TRUE(air.IsHierarchyRoot()) << "an air group below an army unit heads its own tree";
	EXPECT_TRUE(theatre.IsDescendant(&second));
	EXPECT_TRUE(army.IsDescendant(&air));
	EXPECT_FALSE(second.IsDescendant(&army));
	EXPECT_FALSE(first.IsDescendant(&second));
	EXPECT_FALSE(army.IsDescendant(nullptr));

	// An air group based on a ship's carrier does not count as a child here.
	CNavy fleet;
	CSubUnit* carrier = UnitTestKit::AddSubUnit(fleet, CFixedPoint(1), CFixedPoint(1));
	ASSERT_TRUE(carrier->IsShip());
	air.JoinBase(&static_cast<CShip*>(carrier)->GetCarrierBase());
	EXPECT_EQ(army.GetChildCountWithoutCarrierAir(), 2);
	air.JoinBase(nullptr);
	EXPECT_EQ(army.GetChildCountWithoutCarrierAir(), 3);

	CList<CUnit*> collected;
	group.CollectUnits(collected);
	std::vector<CUnit*> order(collected.begin(), collected.end());
	EXPECT_EQ(order, (std::vector<CUnit*>{&group, &army, &first, &second, &air})) << "each unit before its children";

	Add(army, *m_Headquarters);
	Add(first, *m_Brigade, 2);
	Add(second, *m_Brigade);
	CList<CSubUnit*> subUnits;
	army.CollectSubUnits(subUnits);
	EXPECT_EQ(subUnits.GetSize(), 4);
	EXPECT_EQ(subUnits.GetHeadData()->GetDefinition().GetKey(), m_Headquarters->GetKey());
}

// CountUnits: the unit itself by the flags; everything below it as a plain unit count.
TEST_F(UnitCommand, CountUnitsTakesTheFlagsForTheUnitOnly)
{
	CUnit& army = Make("army");
	MakeBelow("division", army);
	MakeBelow("corps", army);
	MakeBelow("navy", army);
	struct SCase
	{
		bool landOnly;
		bool withHQ;
		int expected;
	};
	// Below the army: division 1, corps (a headquarters, withHQ false below) 0, fleet 1.
	// landOnly leaves the fleet out.
	const SCase cases[] = {{false, false, 2}, {false, true, 3}, {true, true, 2}, {true, false, 1}};
	for (const SCase& test : cases)
		EXPECT_EQ(army.CountUnits(test.landOnly, test.withHQ, nullptr, true), test.expected)
		    << test.landOnly << " " << test.withHQ;
	CUnit& fleet = Make("navy");
	EXPECT_EQ(fleet.CountUnits(true, false, nullptr, true), 0);
	EXPECT_EQ(fleet.CountUnits(false, false, nullptr, true), 1);
}

// Attaching ------------------------------------------------------------------------------------

TEST_F(UnitCommand, ArmyChildrenAreLimitedToFiveExceptBelowATheatre)
{
	CUnit& theatre = Make("theatre");
	CUnit& group = Make("armygroup");
	for (int i = 0; i < 5; ++i)
	{
		CUnit& division = Make("division");
		EXPECT_TRUE(division.CanAttachTo(&group)) << i;
		division.AttachTo(&group);
		MakeBelow("division", theatre);
	}
	CUnit& sixth = Make("division");
	EXPECT_FALSE(sixth.CanAttachTo(&group)) << "a sixth army unit below an army group";
	EXPECT_TRUE(sixth.CanAttachTo(&theatre)) << "a theatre takes any number";
	// Fleets and air groups do not count against the army limit, and go below any
	// headquarters but never below a division or a fleet.
	CUnit& fleet = Make("navy");
	EXPECT_TRUE(fleet.CanAttachTo(&group));
	CUnit& division = Make("division");
	CUnit& air = Make("air");
	EXPECT_FALSE(fleet.CanAttachTo(&division));
	EXPECT_FALSE(air.CanAttachTo(&fleet));
	EXPECT_FALSE(group.CanAttachTo(&division)) << "only below a higher echelon";
	EXPECT_FALSE(group.CanAttachTo(&group));
	EXPECT_FALSE(division.CanAttachTo(nullptr));
}

// Leaders --------------------------------------------------------------------------------------

TEST_F(UnitCommand, LeadersSuitUnitsByKindAndRank)
{
	CUnit& single = Make("division");
	Add(single, *m_Brigade);
	CUnit& division = Make("division");
	Add(division, *m_Brigade, 2);
	CUnit& corps = Make("corps");
	CUnit& army = Make("army");
	CUnit& group = Make("armygroup");
	CUnit& theatre = Make("theatre");
	CUnit& fleet = Make("navy");
	CUnit& air = Make("air");
	struct SCase
	{
		CUnit* unit;
		int type;
		int rank;
		bool suits;
	};
	const SCase cases[] = {
	    {&single, CLeader::TYPE_LAND, 1, false},    // one brigade: no leader at all
	    {&division, CLeader::TYPE_LAND, 1, true},   {&division, CLeader::TYPE_LAND, 2, false},
	    {&division, CLeader::TYPE_SEA, 1, false},   {&division, CLeader::TYPE_LAND, 0, false},
	    {&corps, CLeader::TYPE_LAND, 2, true},      {&corps, CLeader::TYPE_LAND, 3, false},
	    {&army, CLeader::TYPE_LAND, 3, true},       {&group, CLeader::TYPE_LAND, 4, true},
	    {&group, CLeader::TYPE_LAND, 3, false},     {&theatre, CLeader::TYPE_LAND, 4, true},
	    {&fleet, CLeader::TYPE_SEA, 1, true},       {&fleet, CLeader::TYPE_SEA, 4, true},
	    {&fleet, CLeader::TYPE_SEA, 0, false},      {&fleet, CLeader::TYPE_AIR, 2, false},
	    {&air, CLeader::TYPE_AIR, 3, true},         {&air, CLeader::TYPE_LAND, 3, false},
	};
	for (const SCase& test : cases)
	{
		const auto leader = MakeLeader(test.type, test.rank);
		EXPECT_EQ(test.unit->CanBeLedBy(*leader, false), test.suits)
		    << test.unit->GetCommandLevelToken() << " type " << test.type << " rank " << test.rank;
	}

	// With only free leaders, one that commands another unit is out.
	const auto busy = MakeLeader(CLeader::TYPE_LAND, 2);
	CUnit& other = Make("corps");
	other.SetLeader(busy.get());
	EXPECT_TRUE(corps.CanBeLedBy(*busy, false));
	EXPECT_FALSE(corps.CanBeLedBy(*busy, true));
	EXPECT_TRUE(other.CanBeLedBy(*busy, true)) << "its own unit may keep it";
	other.SetLeader(nullptr);
}

TEST_F(UnitCommand, RankSufficiencyByLevel)
{
	const CTestDefines defines("NAVAL_RANK_1 = 10, NAVAL_RANK_2 = 20");
	struct SCase
	{
		const char* level;
		int rank;
		bool enough;
	};
	const SCase cases[] = {{"theatre", 3, true},  {"theatre", 2, false},  {"armygroup", 3, true},
	                       {"armygroup", 2, false}, {"army", 2, true},    {"army", 1, false},
	                       {"corps", 1, true},    {"corps", 0, false},    {"division", 0, true}};
	for (const SCase& test : cases)
	{
		CUnit& unit = Make(test.level);
		const auto leader = MakeLeader(CLeader::TYPE_LAND, test.rank);
		unit.SetLeader(test.rank > 0 ? leader.get() : nullptr);
		EXPECT_EQ(unit.IsLeaderRankSufficient(), test.enough) << test.level << " rank " << test.rank;
		unit.SetLeader(nullptr);
	}
	// A fleet by its leader's command limit: 12 ships need rank 2 here.
	CUnit& fleet = Make("navy");
	Add(fleet, *m_Destroyer, 12);
	const auto admiral = MakeLeader(CLeader::TYPE_SEA, 1);
	fleet.SetLeader(admiral.get());
	EXPECT_FALSE(fleet.IsLeaderRankSufficient());
	admiral->SetRank(2);
	EXPECT_TRUE(fleet.IsLeaderRankSufficient());
	EXPECT_TRUE(Make("division").IsLeaderCommandLimitSufficient(*admiral)) << "armies need no limit";
	fleet.SetLeader(nullptr);
}

// Computer agents ------------------------------------------------------------------------------

TEST_F(UnitCommand, TheHighestAgentAboveWins)
{
	CUnit& army = Make("army");
	CUnit& corps = MakeBelow("corps", army);
	CUnit& division = MakeBelow("division", corps);
	CRecordingAgent own(true);
	CRecordingAgent top(true);
	CAIAgent* found = nullptr;
	EXPECT_FALSE(division.GetTopAIAgent(found));
	EXPECT_EQ(found, nullptr);
	EXPECT_EQ(division.FindAIAgent(), nullptr);

	division.SetAIAgent(&own);
	EXPECT_TRUE(division.GetTopAIAgent(found));
	EXPECT_EQ(found, &own);
	army.SetAIAgent(&top);
	EXPECT_TRUE(division.GetTopAIAgent(found));
	EXPECT_EQ(found, &top) << "the grandparent's agent";
	EXPECT_EQ(division.FindAIAgent(), &own) << "the nearest agent is the unit's own";
	EXPECT_EQ(corps.FindAIAgent(), &top);
	division.SetAIAgent(nullptr);
	army.SetAIAgent(nullptr);
}

TEST_F(UnitCommand, CachedEstimatesAreReportedOnlyWhileValid)
{
	CUnit& unit = Make("division");
	float value = -1.0f;
	EXPECT_FALSE(unit.GetCachedAIEstimate(0, value));
	unit.SetCachedAIEstimate(1, 2.5f);
	EXPECT_FALSE(unit.GetCachedAIEstimate(0, value));
	EXPECT_TRUE(unit.GetCachedAIEstimate(1, value));
	EXPECT_EQ(value, 2.5f);
	unit.InvalidateCachedAIEstimates();
	EXPECT_FALSE(unit.GetCachedAIEstimate(1, value));
	unit.SetCachedAIEstimate(2, 1.0f);
	EXPECT_FALSE(unit.GetCachedAIEstimate(2, value)) << "two slots only";
	EXPECT_FALSE(unit.GetCachedAIEstimate(-1, value));
}

TEST_F(UnitCommand, JoinChangedAndDirtyMarks)
{
	CUnit& unit = Make("division");
	EXPECT_FALSE(unit.IsJoinChanged());
	unit.MarkJoinChanged();
	EXPECT_TRUE(unit.IsJoinChanged());
	unit.ClearJoinChanged();
	EXPECT_FALSE(unit.IsJoinChanged());
	unit.SetDisplayDirty(false);
	unit.SetDirty();
	EXPECT_TRUE(unit.IsDisplayDirty());
}

// Leader assignment ----------------------------------------------------------------------------

TEST_F(UnitCommand, SettingLeadersKeepsBothSidesBound)
{
	CUnit& a = Make("corps");
	CUnit& b = Make("corps");
	const auto general = MakeLeader(CLeader::TYPE_LAND, 2);
	a.SetLeader(general.get());
	a.SetLeader(general.get());
	EXPECT_EQ(a.GetLeader(), general.get()) << "the same leader twice stays";
	EXPECT_EQ(general->GetUnit(), &a);
	EXPECT_TRUE(a.HasLeader());

	b.SetLeader(general.get());
	EXPECT_EQ(b.GetLeader(), general.get());
	EXPECT_EQ(general->GetUnit(), &b);
	EXPECT_FALSE(a.HasLeader()) << "the unit it led is left with the null leader";
	EXPECT_EQ(a.GetLeader(), GetNullLeader());

	const auto second = MakeLeader(CLeader::TYPE_LAND, 2);
	b.SetLeader(second.get());
	EXPECT_EQ(general->GetUnit(), nullptr) << "a replaced leader is released";
	b.SetLeader(nullptr);
	EXPECT_EQ(second->GetUnit(), nullptr);
	EXPECT_EQ(b.GetLeader(), GetNullLeader());
}

// A fleet of 12 ships: of two admirals of skill 3 the one whose limit covers the ships
// scores 4000, the other 40; a submarine trait counts only when the first ship is one.
TEST_F(UnitCommand, AutomaticChoiceScoresCommandLimitAndTraits)
{
	const CTestDefines defines("NAVAL_RANK_1 = 10, NAVAL_RANK_2 = 20");
	CTrait hunter(CString("cmd_hunter"), 1);
	hunter.SetEffect(TRAIT_SUBMARINE_ATTACK, CFixedPoint(0.1));
	CUnit& fleet = Make("navy");
	Add(fleet, *m_Destroyer, 12);
	const auto small = MakeLeader(CLeader::TYPE_SEA, 1, 3);
	const auto large = MakeLeader(CLeader::TYPE_SEA, 2, 3);
	EXPECT_EQ(fleet.ScoreLeader(*large), 4000);
	EXPECT_EQ(fleet.ScoreLeader(*small), 40);
	large->AddTrait(&hunter);
	EXPECT_EQ(fleet.ScoreLeader(*large), 4000) << "no submarine at the front";
	CUnit& wolves = Make("navy");
	Add(wolves, *m_Submarine, 12);
	EXPECT_EQ(wolves.ScoreLeader(*large), 24000);
	large->RemoveTrait(&hunter);

	CCountry& germany = *Germany().GetCountry();
	germany.AddLeader(small.get(), false);
	germany.AddLeader(large.get(), false);
	fleet.AutoAssignLeader();
	EXPECT_EQ(fleet.GetLeader(), large.get());
	// Every free suitable leader is taken now: a second fleet keeps what it has.
	CUnit& other = Make("navy");
	Add(other, *m_Destroyer, 12);
	other.SetLeader(nullptr);
	small->SetRank(0);
	other.AutoAssignLeader();
	EXPECT_EQ(other.GetLeader(), GetNullLeader());
	fleet.SetLeader(nullptr);
	germany.RemoveLeader(small.get());
	germany.RemoveLeader(large.get());
}

// Of equal scores the first of the country's list wins; traits fitting the make-up add.
TEST_F(UnitCommand, AutomaticChoicePrefersTheFirstOfEqualScores)
{
	CUnit& division = Make("division");
	Add(division, *m_Brigade, 2);
	const auto first = MakeLeader(CLeader::TYPE_LAND, 1, 2);
	const auto second = MakeLeader(CLeader::TYPE_LAND, 1, 2);
	const auto tactician = MakeLeader(CLeader::TYPE_LAND, 1, 1);
	CTrait defender(CString("cmd_softness"), 2);
	defender.SetEffect(TRAIT_DEFENDER_SOFTNESS, CFixedPoint(0.1));
	CTrait useless(CString("cmd_naval"), 3);
	useless.SetEffect(TRAIT_NAVAL_ATTACK, CFixedPoint(0.1));
	CCountry& germany = *Germany().GetCountry();
	germany.AddLeader(first.get(), false);
	germany.AddLeader(second.get(), false);
	division.AutoAssignLeader();
	EXPECT_EQ(division.GetLeader(), first.get());
	division.SetLeader(nullptr);

	// Soft attack 2 above hard attack 1: 5000 for the softness trait; sea attack 0 is not
	// above air attack 0, so the naval trait adds nothing.
	tactician->AddTrait(&defender);
	tactician->AddTrait(&useless);
	EXPECT_EQ(division.ScoreLeader(*tactician), 2000 + 5000);
	germany.AddLeader(tactician.get(), false);
	division.AutoAssignLeader();
	EXPECT_EQ(division.GetLeader(), tactician.get());
	division.SetLeader(nullptr);
	for (CLeader* leader : {first.get(), second.get(), tactician.get()})
		germany.RemoveLeader(leader);
}

// Detaching -----------------------------------------------------------------------------------

TEST_F(UnitCommand, DetachingTellsTheNearestMilitaryAgentAbove)
{
	CUnit& army = Make("army");
	CUnit& division = MakeBelow("division", army);
	CRecordingAgent planner(true);
	army.SetAIAgent(&planner);
	division.DetachFromParent(true);
	EXPECT_EQ(planner.m_Recalculations, 1) << "the division has no agent of its own";
	ASSERT_EQ(planner.m_Removed.size(), 1u);
	EXPECT_EQ(planner.m_Removed[0], &division);
	EXPECT_EQ(division.GetParent(), nullptr);
	EXPECT_FALSE(army.HasChildren());

	// Without tellAI nobody is told; an agent of another kind is never told.
	CUnit& second = MakeBelow("division", army);
	second.DetachFromParent(false);
	EXPECT_EQ(planner.m_Recalculations, 1);
	CRecordingAgent country(false);
	army.SetAIAgent(&country);
	CUnit& third = MakeBelow("division", army);
	third.DetachFromParent(true);
	EXPECT_EQ(country.m_Recalculations, 0);
	army.SetAIAgent(nullptr);
}

TEST_F(UnitCommand, DetachingReleasesTheUnitsOwnMilitaryAgent)
{
	CCountry& germany = *Germany().GetCountry();
	CRecordingCountryAI countryAI;
	CKyvAI* previous = germany.GetAI();
	germany.SetAI(&countryAI);
	CUnit& army = Make("army");
	CUnit& corps = MakeBelow("corps", army);
	CRecordingAgent own(true);
	corps.SetAIAgent(&own);
	corps.DetachFromParent(false);
	EXPECT_EQ(corps.GetAIAgent(), nullptr);
	ASSERT_EQ(countryAI.m_Released.size(), 1u);
	EXPECT_EQ(countryAI.m_Released[0], &own);

	CRecordingAgent other(false);
	corps.SetAIAgent(&other);
	corps.DetachFromParent(false);
	EXPECT_EQ(corps.GetAIAgent(), &other) << "an agent of another kind stays";
	corps.SetAIAgent(nullptr);
	germany.SetAI(previous);
}

// Radio links ----------------------------------------------------------------------------------

namespace
{
// Provinces a, b, c and d in a row, 10 pixels apart: map distances 40 from one to the next.
class UnitLinks : public UnitCommand
{
protected:
	void SetUp() override
	{
		UnitCommand::SetUp();
		MapTest::SMapSpec spec;
		// Row 0 is empty: a centre on the map's edge row or column would be moved to (1, 1).
		// The map is wide enough that no distance is shorter the other way round.
		const std::string empty(80, '.');
		spec.rows = {empty, ".a.........b.........c.........d" + std::string(48, '.')};
		m_Map = MapTest::LoadMap(MapTest::WriteMapFolder(m_Folder, spec));
		ASSERT_TRUE(m_Map->IsLoaded());
	}
	void TearDown() override
	{
		for (const auto& unit : m_Units)
			if (unit != nullptr)
				unit->SetLocation(static_cast<CProvince*>(nullptr));
		UnitCommand::TearDown();
		m_Map.reset();
	}
	CProvince& At(char letter) { return *m_Map->GetProvince(MapTest::IdOf(letter)); }
	CUnit& Place(CUnit& unit, char letter)
	{
		unit.SetLocation(&At(letter));
		return unit;
	}

	CTempFolder m_Folder{"unit-links"};
	std::unique_ptr<CMap> m_Map;
};
}  // namespace

// A corps 10 beyond its radio range at distance 40: -0.25; the bonus passed through that
// link is 0 while the chain's factor keeps -0.25.
TEST_F(UnitLinks, ACorpsBeyondItsRangeGivesANegativeLink)
{
	ASSERT_EQ(At('a').GetDistanceTo(At('b')), 40);
	const CTestDefines defines("RADIO_CORPS_LEADER_DISTANCE = 30, RADIO_ARMY_LEADER_DISTANCE = 80");
	CUnit& corps = Place(Make("corps"), 'a');
	Add(corps, *m_Headquarters);
	ASSERT_EQ(corps.GetRadioStrength(), ONE);
	CUnit& division = Place(MakeBelow("division", corps), 'b');
	EXPECT_EQ(division.GetLinkFactor(corps), CFixedPoint(-0.25));
	EXPECT_EQ(division.GetHQLinkFactor(CUnit::LEVEL_CORPS), CFixedPoint(-0.25));
	EXPECT_EQ(GetUnitHQLinkFactor(division, CUnit::LEVEL_CORPS), CFixedPoint(-0.25));
	EXPECT_TRUE(division.IsOutOfHQRange());

	CTrait veteran(CString("cmd_veteran"), 4);
	veteran.SetEffect(TRAIT_XP_GAIN, CFixedPoint(0.2));
	const auto general = MakeLeader(CLeader::TYPE_LAND, 2);
	general->AddTrait(&veteran);
	corps.SetLeader(general.get());
	EXPECT_EQ(corps.GetLeaderModifier(TRAIT_XP_GAIN), CFixedPoint(0.2));
	EXPECT_EQ(division.GetLeaderModifier(TRAIT_XP_GAIN), CFixedPoint()) << "nothing passes a bad link";

	// Within range: half the bonus passes, and the division's own leader adds to it.
	division.SetLocation(&At('a'));
	EXPECT_EQ(division.GetLinkFactor(corps), ONE);
	EXPECT_FALSE(division.IsOutOfHQRange());
	EXPECT_EQ(division.GetLeaderModifier(TRAIT_XP_GAIN), CFixedPoint(0.1));
	EXPECT_EQ(GetUnitLeaderModifier(division, "xp_gain"), CFixedPoint(0.1));
	EXPECT_EQ(GetUnitLeaderModifier(division, "no_such_effect"), CFixedPoint());
	Add(division, *m_Brigade, 2);
	const auto brigadier = MakeLeader(CLeader::TYPE_LAND, 1);
	brigadier->AddTrait(&veteran);
	division.SetLeader(brigadier.get());
	EXPECT_EQ(division.GetLeaderModifier(TRAIT_XP_GAIN), CFixedPoint(0.3));
	division.SetLeader(nullptr);
	corps.SetLeader(nullptr);
}

TEST_F(UnitLinks, LinkFactorEdgeCases)
{
	const CTestDefines defines("RADIO_CORPS_LEADER_DISTANCE = 30, RADIO_ARMY_LEADER_DISTANCE = -1");
	CUnit& corps = Make("corps");
	Add(corps, *m_Headquarters);
	CUnit& division = Make("division");
	EXPECT_EQ(division.GetLinkFactor(corps), ONE) << "a headquarters nowhere";
	Place(corps, 'a');
	EXPECT_EQ(division.GetLinkFactor(corps), CFixedPoint()) << "a unit nowhere";
	Place(division, 'd');
	// Distance 120, range 30: -(90 / 120).
	EXPECT_EQ(division.GetLinkFactor(corps), CFixedPoint(-0.75));
	CUnit& army = Place(Make("army"), 'a');
	Add(army, *m_Headquarters);
	EXPECT_EQ(division.GetLinkFactor(army), CFixedPoint()) << "a negative range";
	CUnit& fleet = Place(Make("navy"), 'a');
	EXPECT_EQ(division.GetLinkFactor(fleet), ONE) << "no radio limit below a headquarters level";
}

// A division under a corps under an army: the chain's factor to the army multiplies both
// links; one bad link gives a penalty, and two bad links stay one.
TEST_F(UnitLinks, TheChainMultipliesTheLinksUpToTheLevel)
{
	const CTestDefines defines(
	    "RADIO_CORPS_LEADER_DISTANCE = 60, RADIO_ARMY_LEADER_DISTANCE = 60, RADIO_ARMYGROUP_LEADER_DISTANCE = 1");
	CUnit& group = Place(Make("armygroup"), 'a');
	Add(group, *m_Headquarters);
	CUnit& army = Place(MakeBelow("army", group), 'a');
	Add(army, *m_Headquarters);
	CUnit& corps = Place(MakeBelow("corps", army), 'b');
	Add(corps, *m_Headquarters);
	CUnit& division = Place(MakeBelow("division", corps), 'c');
	struct SCase
	{
		char corpsAt;
		char divisionAt;
		double expected;
	};
	// Range 60 for both links; distances 40, 80 or 120.
	const SCase cases[] = {
	    {'b', 'c', 1.0},     // 40 and 40: both in range
	    {'c', 'd', -0.25},   // corps 80 from the army (-0.25), division 40 from the corps
	    {'b', 'd', -0.25},   // corps in range, division 80 from it
	    {'c', 'a', -0.0625}, // both 80 away: 0.25 x 0.25, kept a penalty
	};
	for (const SCase& test : cases)
	{
		corps.SetLocation(&At(test.corpsAt));
		division.SetLocation(&At(test.divisionAt));
		EXPECT_EQ(division.GetHQLinkFactor(CUnit::LEVEL_ARMY), CFixedPoint(test.expected))
		    << test.corpsAt << test.divisionAt;
	}
	// The chain stops at the army: the army group's link (range 1, distance 120) counts
	// only up to the army group's level.
	group.SetLocation(&At('d'));
	corps.SetLocation(&At('b'));
	division.SetLocation(&At('c'));
	EXPECT_EQ(division.GetHQLinkFactor(CUnit::LEVEL_ARMY), ONE);
	EXPECT_LT(division.GetHQLinkFactor(CUnit::LEVEL_ARMYGROUP), CFixedPoint());
	EXPECT_EQ(army.GetHQLinkFactor(CUnit::LEVEL_ARMY), ONE) << "at the level itself";
}

// Selecting a headquarters' subordinates: units of its kind, through units of its kind.
TEST_F(UnitCommand, SelectingSubordinatesTakesTheSameKindOnly)
{
	CUnit& army = Make("army");
	CUnit& corps = MakeBelow("corps", army);
	CUnit& division = MakeBelow("division", corps);
	CUnit& fleet = MakeBelow("navy", army);
	CUnit& picked = MakeBelow("division", army);
	CSelectionList selection;
	CSelectionList::SetCurrent(&selection);
	selection.Add(&picked);
	army.SelectSameKindDescendants();
	std::vector<CSelectable*> selected(selection.begin(), selection.end());
	EXPECT_EQ(selected, (std::vector<CSelectable*>{&picked, &corps, &division})) << "no fleet, none twice";
	EXPECT_FALSE(fleet.IsSelected());
	selection.RemoveAll();
	for (CUnit* unit : {&corps, &division, &picked})
		unit->SetSelected(false);
	CSelectionList::SetCurrent(nullptr);
	// Without a map selection nothing is selected.
	army.SelectSameKindDescendants();
	EXPECT_FALSE(corps.IsSelected());
}

// The viewer's own units: a screen owns their graphics and the local player owns them.
TEST_F(UnitCommand, ViewerUnitsNeedAScreenAndTheLocalPlayersCountry)
{
	CCurrentGameState* state = GetCurrentGameState();
	state->SetPlayerTag(Germany());
	CUnit& unit = Make("division");
	EXPECT_FALSE(unit.IsViewerUnit()) << "no screen";
	CGraphicsOwner screen;
	unit.SetGraphicsOwner(&screen);
	EXPECT_TRUE(unit.IsViewerUnit());
	state->SetPlayerTag(CCountryDataBase::GetInstance().FindTag("ENG"));
	EXPECT_FALSE(unit.IsViewerUnit()) << "another country's unit";
	unit.SetGraphicsOwner(nullptr);
	DestroyCurrentGameState();
}

// A leader that goes while in command leaves its unit with the null leader.
TEST_F(UnitCommand, AFreedLeaderLeavesItsUnitWithTheNullLeader)
{
	CUnit& corps = Make("corps");
	auto general = MakeLeader(CLeader::TYPE_LAND, 2);
	corps.SetLeader(general.get());
	general.reset();
	EXPECT_EQ(corps.GetLeader(), GetNullLeader());
	EXPECT_FALSE(corps.HasLeader());
}

// The maximum organisation from the unit's terms read once equals each sub-unit's own,
// whatever the links to the army above; a sub-unit of another unit reads its own. The
// ratios, which sum over the sub-units through the terms, follow.
TEST_F(UnitLinks, OrganisationTermsReadOnceGiveEachSubUnitsOwnMaximum)
{
	const CTestDefines defines("RADIO_CORPS_LEADER_DISTANCE = 60, RADIO_ARMY_LEADER_DISTANCE = 60");
	const auto brigade = UnitCommandMakeType("cmd_org_brigade", "type = land max_strength = 3 default_organisation = 30");
	CUnit& army = Place(Make("army"), 'a');
	Add(army, *m_Headquarters);
	const auto general = MakeLeader(CLeader::TYPE_LAND, 3, 4);
	army.SetLeader(general.get());
	CUnit& corps = Place(MakeBelow("corps", army), 'b');
	Add(corps, *m_Headquarters);
	CUnit& division = Place(MakeBelow("division", corps), 'c');
	Add(division, *brigade, 3);
	division.GetHeadData()->SetReserve(true);
	for (CSubUnit* subUnit : division)
		subUnit->SetOrganisation(CFixedPoint(12));
	const char placements[][2] = {{'b', 'c'}, {'c', 'd'}, {'b', 'd'}, {'c', 'a'}};
	for (const auto& at : placements)
	{
		corps.SetLocation(&At(at[0]));
		division.SetLocation(&At(at[1]));
		SUnitOrganisationTerms terms;
		CSubUnit::ReadOrganisationTerms(division, terms);
		CFixedPoint sum;
		for (const CSubUnit* subUnit : division)
		{
			EXPECT_EQ(subUnit->GetMaxOrganisation(terms), subUnit->GetMaxOrganisation()) << at[0] << at[1];
			sum += subUnit->GetOrganisation() / subUnit->GetMaxOrganisation();
		}
		EXPECT_EQ(division.GetOrganisationRatio(), sum / CFixedPoint(3)) << at[0] << at[1];
		const CSubUnit* other = corps.GetHeadData();
		EXPECT_EQ(other->GetMaxOrganisation(terms), other->GetMaxOrganisation()) << "the corps' own";
	}
	EXPECT_NE(division.GetHeadData()->GetMaxOrganisation(), CFixedPoint(30)) << "the army's leader adds to it";
	army.SetLeader(nullptr);
}

// The army part of the maximum organisation is kept from one reading to the next. Every
// change of the chain of command above a division (a headquarters' place, leader, skill,
// command level, the links themselves, the division's own place) makes it be worked out
// again: the kept part equals a fresh one after each step.
TEST_F(UnitLinks, KeptArmyTermFollowsTheChainOfCommand)
{
	const CTestDefines defines("RADIO_CORPS_LEADER_DISTANCE = 60, RADIO_ARMY_LEADER_DISTANCE = 60");
	CUnit& army = Place(Make("army"), 'a');
	Add(army, *m_Headquarters);
	const auto general = MakeLeader(CLeader::TYPE_LAND, 3, 4);
	const auto second = MakeLeader(CLeader::TYPE_LAND, 3, 2);
	army.SetLeader(general.get());
	CUnit& corps = Place(MakeBelow("corps", army), 'b');
	Add(corps, *m_Headquarters);
	CUnit& division = Place(MakeBelow("division", corps), 'c');
	CUnit& other = Place(Make("army"), 'd');
	Add(other, *m_Headquarters);
	auto kept = [&division] {
		CFixedPoint term;
		const bool hasArmy = division.GetArmyOrganisationTerm(term);
		return std::make_pair(hasArmy, term);
	};
	auto fresh = [&] {
		division.ForgetArmyTermBelow();
		return kept();
	};
	// The chain in range: the general's skill of 4, whole.
	ASSERT_EQ(kept(), std::make_pair(true, CFixedPoint(4)));
	const struct
	{
		const char* change;
		std::function<void()> make;
	} steps[] = {
	    {"the army moves out of range", [&] { army.SetLocation(&At('d')); }},
	    {"the corps moves", [&] { corps.SetLocation(&At('a')); }},
	    {"the general gains skill", [&] { general->SetSkill(6); }},
	    {"another general", [&] { army.SetLeader(second.get()); }},
	    {"the general leaves for another army", [&] { other.SetLeader(second.get()); }},
	    {"the army becomes an army group", [&] { army.SetCommandLevel(CUnit::LEVEL_ARMYGROUP); }},
	    {"an army again", [&] { army.SetCommandLevel(CUnit::LEVEL_ARMY); }},
	    {"the first general back", [&] { army.SetLeader(general.get()); }},
	    {"the corps leaves the army", [&] { corps.DetachFromParent(); }},
	    {"the corps joins the other army", [&] { corps.AttachTo(&other); }},
	    {"the division moves", [&] { division.SetLocation(&At('a')); }},
	};
	int changed = 0;
	for (const auto& step : steps)
	{
		const auto before = kept();
		step.make();
		const auto after = kept();
		EXPECT_EQ(after, fresh()) << step.change;
		changed += after != before ? 1 : 0;
	}
	EXPECT_EQ(changed, static_cast<int>(std::size(steps))) << "every step changes the term";
	army.SetLeader(nullptr);
	other.SetLeader(nullptr);
}
