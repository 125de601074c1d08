// Units: kinds, the chain of command, sub-units, leaders, merging and the saved block.

#include "../../common/memorysource.h"

#include "files/keywords.h"
#include "files/writer.h"
#include "gamestate/currentgamestate.h"
#include "orders/order.h"
#include "technology/subunitdefinitions.h"
#include "units/leader.h"
#include "units/subunit.h"
#include "units/unit.h"
#include "units/unitreference.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
std::string WriteUnit(const CUnit& unit)
{
	return WrittenText([&](CWriter& writer) { writer.WriteKeyedObject(unit.GetKeyword(), unit); });
}

bool Contains(const std::string& text, const std::string& part)
{
	return text.find(part) != std::string::npos;
}

// Reads the block of a unit (the text stands inside its braces).
void ReadUnit(CUnit& unit, const std::string& block)
{
	CMemorySource source(block + "\n}");
	unit.ReadBlock(source.Reader());
}
}  // namespace

TEST(Unit, KindsAndLevels)
{
	struct SCase
	{
		const char* keyword;
		int level;
		bool army, navy, air;
	};
	const SCase cases[] = {
		{"theatre", 0, true, false, false}, {"armygroup", 1, true, false, false}, {"army", 2, true, false, false},
		{"corps", 3, true, false, false},   {"division", 4, true, false, false}, {"navy", 5, false, true, false},
		{"air", 6, false, false, true},
	};
	for (const SCase& c : cases)
	{
		std::unique_ptr<CUnit> unit(CUnit::CreateForKeyword(GetOrAddKeywordId(c.keyword)));
		EXPECT_EQ(unit->GetCommandLevel(), c.level) << c.keyword;
		EXPECT_EQ(unit->IsArmy(), c.army) << c.keyword;
		EXPECT_EQ(unit->IsNavy(), c.navy) << c.keyword;
		EXPECT_EQ(unit->IsAir(), c.air) << c.keyword;
		EXPECT_EQ(unit->AsArmy() != nullptr, c.army) << c.keyword;
		EXPECT_EQ(unit->GetKeyword(), GetOrAddKeywordId(c.keyword));
		EXPECT_EQ(CUnit::GetCommandLevelText(c.level), std::string(c.keyword));
	}
	EXPECT_EQ(CUnit::CommandLevelFromToken(GetOrAddKeywordId("brigade_of_nothing")), CUnit::LEVEL_NONE);
	EXPECT_EQ(CUnit::GetCommandLevelText(9), std::string("none"));
}

TEST(Unit, NewUnitStartsWithTheInitialValues)
{
	CArmy army;
	EXPECT_FALSE(army.GetLeader()->IsValid());
	ASSERT_NE(army.GetOrder(), nullptr);
	EXPECT_FALSE(army.GetOrder()->IsRealOrder());
	EXPECT_EQ(army.GetSuppliesRatio(), CFixedPoint(1));
	EXPECT_EQ(army.GetFuelRatio(), CFixedPoint(1));
	EXPECT_TRUE(army.CanUpgrade());
	EXPECT_TRUE(army.CanReinforce());
	EXPECT_STREQ(army.GetOwner().GetTag(), "---");
	EXPECT_STREQ(army.GetExpeditionaryOwner().GetTag(), "---");
	ASSERT_NE(army.GetCombinedDefinition(), nullptr);
	EXPECT_EQ(army.GetCombinedDefinition()->GetKey(), CString("---"));
}

// A unit goes only below a headquarters of its own country with a lower level number.
TEST(Unit, AttachToNeedsTheSameOwnerAndAHigherHeadquarters)
{
	CArmy corps;
	corps.SetCommandLevel(CUnit::LEVEL_CORPS);
	CArmy division;
	CArmy otherDivision;
	CArmy foreignCorps;
	foreignCorps.SetCommandLevel(CUnit::LEVEL_CORPS);
	foreignCorps.SetOwner(CCountryTag("ITA", 7));

	division.AttachTo(&otherDivision);
	EXPECT_EQ(division.GetParent(), nullptr);
	division.AttachTo(&foreignCorps);
	EXPECT_EQ(division.GetParent(), nullptr);
	division.AttachTo(&corps);
	EXPECT_EQ(division.GetParent(), &corps);
	ASSERT_EQ(corps.GetChildren().size(), 1u);
	// A headquarters never goes below a unit of its own branch.
	corps.AttachTo(&division);
	EXPECT_EQ(corps.GetParent(), nullptr);
}

TEST(Unit, SavedBlockRoundTrips)
{
	CArmy corps;
	corps.SetCommandLevel(CUnit::LEVEL_CORPS);
	ReadUnit(corps, "id = { id = 5001 type = 41 } name = \"II. Corps\" location = 7 path = { 8 9 } "
	                "movement_progress = 0.250 dig_in = 1.500 is_prioritized = yes can_upgrade = no "
	                "supplies = 0.750 fuel = 0.500 start_date = \"1936.5.1\" track = yes "
	                "division = { id = { id = 5002 type = 41 } name = \"7. Division\" location = 7 }");
	EXPECT_EQ(corps.GetName(), CString("II. Corps"));
	EXPECT_EQ(corps.GetLocation(), 7);
	EXPECT_EQ(corps.GetPath().GetSize(), 2);
	EXPECT_EQ(corps.GetDigIn(), CFixedPoint::FromRaw(1500));
	EXPECT_TRUE(corps.IsPrioritized());
	EXPECT_FALSE(corps.CanUpgrade());
	ASSERT_EQ(corps.GetChildren().size(), 1u);
	EXPECT_EQ(corps.GetChildren()[0]->GetName(), CString("7. Division"));

	const std::string first = WriteUnit(corps);
	EXPECT_TRUE(Contains(first, "division=")) << first;
	EXPECT_TRUE(Contains(first, "start_date=\"1936.5.1")) << first;

	CArmy copy;
	copy.SetCommandLevel(CUnit::LEVEL_CORPS);
	const std::string inner = first.substr(first.find('{') + 1, first.rfind('}') - first.find('{') - 1);
	ReadUnit(copy, inner);
	std::unique_ptr<CUnit> child(copy.GetChildren().empty() ? nullptr : copy.GetChildren()[0]);
	std::unique_ptr<CUnit> originalChild(corps.GetChildren()[0]);
	EXPECT_EQ(WriteUnit(copy), first);
}

// The destination a move order found no path to and its date come back from a save (the
// game writes them while they bar orders: UnitCommands' two-day test).
TEST(Unit, AnUnreachableDestinationIsRead)
{
	CArmy division;
	ReadUnit(division, "unreachable_province = 34 unreachable_date = \"1936.5.31.0\"");
	EXPECT_EQ(division.GetUnreachableDestination(), 34);
	CKyvDate date;
	date.Parse(CString("1936.5.31.0"));
	EXPECT_EQ(division.GetUnreachableDate().GetHourCount(), date.GetHourCount());
}

// Default dates are left out; the lending country and its date are always written.
TEST(Unit, DefaultDatesAreLeftOutAndTheLenderIsAlwaysWritten)
{
	CArmy division;
	const std::string text = WriteUnit(division);
	EXPECT_FALSE(Contains(text, "start_date")) << text;
	EXPECT_FALSE(Contains(text, "end_date")) << text;
	EXPECT_TRUE(Contains(text, "expeditionary_owner=\"---\"")) << text;
	EXPECT_TRUE(Contains(text, "expeditionary_date=")) << text;
	EXPECT_TRUE(Contains(text, "movement_progress=")) << text;
	EXPECT_TRUE(Contains(text, "path=")) << text;
	EXPECT_FALSE(Contains(text, "location=")) << text;
}

// A child that has been written as part of another branch is not written again.
TEST(Unit, WrittenChildIsNotWrittenTwice)
{
	CArmy army;
	army.SetCommandLevel(CUnit::LEVEL_ARMY);
	CArmy corps;
	corps.SetCommandLevel(CUnit::LEVEL_CORPS);
	corps.SetName("corps");
	corps.AttachTo(&army);
	WriteUnit(corps);
	EXPECT_FALSE(Contains(WriteUnit(army), "corps")) << WriteUnit(army);
}

// A regiment read without a name takes the count after it joined, ". " and the unit's name.
TEST(Unit, UnnamedRegimentIsNamedAfterTheUnit)
{
	CArmy division;
	ReadUnit(division, "name = \"Div\" regiment = { name = \"a\" } regiment = { name = \"b\" } regiment = { }");
	ASSERT_EQ(division.GetSize(), 3);
	EXPECT_EQ(division.GetTailData()->GetName(), CString("3. Div"));
	for (CSubUnit* subUnit : division)
		EXPECT_EQ(subUnit->GetUnit(), &division);
}

TEST(Unit, ReserveUnitMarksItsSubUnits)
{
	CArmy division;
	ReadUnit(division, "is_reserve = yes regiment = { name = \"a\" }");
	ASSERT_EQ(division.GetSize(), 1);
	EXPECT_TRUE(division.GetHeadData()->IsReserve());
}

// Ids read raise the shared unit and sub-unit counter; a unit without one takes the next.
TEST(Unit, IdsShareTheCounter)
{
	SetSubUnitCounter(10);
	CArmy read;
	ReadUnit(read, "id = { id = 40 type = 41 }");
	EXPECT_EQ(read.GetId(), CID(CUnit::ID_TYPE, 40));
	EXPECT_EQ(GetSubUnitCounter(), 41);
	CArmy fresh;
	ReadUnit(fresh, "name = \"new\"");
	EXPECT_EQ(fresh.GetId(), CID(CUnit::ID_TYPE, 41));
	EXPECT_EQ(GetSubUnitCounter(), 42);
}

// A real order is written under its type keyword and read back; the replaced order goes.
TEST(Unit, OrderIsKeptThroughTheSave)
{
	CNavy fleet;
	ReadUnit(fleet, "patrol = { stance = 2 target = 12 } at_sea = 3");
	ASSERT_TRUE(fleet.GetOrder()->IsRealOrder());
	EXPECT_EQ(fleet.GetOrder()->GetOrderType(), GetOrAddKeywordId("patrol"));
	EXPECT_EQ(fleet.GetOrder()->GetStance(), 2);
	EXPECT_EQ(fleet.GetAtSea(), 3);
	const std::string text = WriteUnit(fleet);
	EXPECT_TRUE(Contains(text, "patrol=")) << text;
	EXPECT_TRUE(Contains(text, "at_sea=3")) << text;
	EXPECT_TRUE(fleet.IsOrderOfType(GetOrAddKeywordId("patrol")));
	fleet.SetOrder(nullptr);
	EXPECT_FALSE(fleet.GetOrder()->IsRealOrder());
	EXPECT_FALSE(fleet.IsOrderOfType(GetOrAddKeywordId("patrol"))) << "the replaced order no longer counts";
	EXPECT_FALSE(Contains(WriteUnit(fleet), "patrol")) << WriteUnit(fleet);
}

// Merging keeps the better leader; on equal skill the receiving unit keeps its own.
TEST(Unit, MergeKeepsTheMoreSkilledLeader)
{
	struct SCase
	{
		int mine, theirs;
		bool takesTheirs;
	};
	for (const SCase& c : {SCase{2, 3, true}, SCase{3, 3, false}, SCase{4, 1, false}})
	{
		CLeader own(9101);
		own.SetSkill(c.mine);
		CLeader other(9102);
		other.SetSkill(c.theirs);
		CArmy receiving;
		CArmy absorbed;
		receiving.SetLeader(&own);
		absorbed.SetLeader(&other);
		absorbed.AddSubUnit(new CRegiment());
		receiving.Merge(&absorbed);
		EXPECT_EQ(receiving.GetLeader(), c.takesTheirs ? &other : &own) << c.mine << " " << c.theirs;
		EXPECT_EQ(absorbed.GetLeader()->IsValid(), !c.takesTheirs);
		EXPECT_EQ(receiving.GetSize(), 1);
		EXPECT_EQ(absorbed.GetSize(), 0);
		EXPECT_EQ(receiving.GetHeadData()->GetUnit(), &receiving);
		receiving.SetLeader(nullptr);
		absorbed.SetLeader(nullptr);
	}
}

TEST(Unit, RemoveDestroyedSubUnitsFleetsOnlyLeavesLandUnits)
{
	CArmy division;
	CRegiment* strong = new CRegiment();
	CRegiment* weak = new CRegiment();
	weak->SetStrength(CFixedPoint::FromRaw(99));
	ASSERT_LT(weak->GetStrength(), CFixedPoint::FromRaw(100));
	division.AddSubUnit(weak);
	division.AddSubUnit(strong);
	division.RemoveDestroyedSubUnits(true);
	EXPECT_EQ(division.GetSize(), 2);
	division.RemoveDestroyedSubUnits(false);
	ASSERT_EQ(division.GetSize(), 1);
	EXPECT_EQ(division.GetHeadData(), strong);
}

// A transported army comes back inside its fleet's block.
TEST(Unit, FleetCarriesItsArmyThroughTheSave)
{
	CNavy fleet;
	ReadUnit(fleet, "name = \"Fleet\" location = 3 division = { name = \"Aboard\" location = 3 }");
	ASSERT_EQ(fleet.GetTransportedUnits().GetSize(), 1);
	std::unique_ptr<CUnit> aboard(fleet.GetTransportedUnits().GetHeadData());
	ASSERT_NE(aboard->AsArmy(), nullptr);
	EXPECT_EQ(aboard->AsArmy()->GetCarryingFleet(), &fleet);
	EXPECT_TRUE(Contains(WriteUnit(fleet), "name=\"Aboard\"")) << WriteUnit(fleet);
	// A child block without a location is dropped.
	CNavy empty;
	ReadUnit(empty, "division = { name = \"Nowhere\" }");
	EXPECT_EQ(empty.GetTransportedUnits().GetSize(), 0);
}

// The fleet or air group that carries an army is kept once: the army's own view of its
// carrier and the view every unit offers are the same field, whichever way it is set.
TEST(Unit, AnArmysCarrierIsKeptOnce)
{
	CNavy fleet;
	CAir air;
	CArmy army;
	CUnit& asUnit = army;
	fleet.LoadUnit(&army);
	EXPECT_EQ(army.GetCarryingFleet(), &fleet);
	EXPECT_EQ(asUnit.GetCarryingNavy(), &fleet);
	EXPECT_TRUE(army.IsCarriedByFleet());
	asUnit.SetCarryingNavy(nullptr);
	EXPECT_EQ(army.GetCarryingFleet(), nullptr) << "cleared through the unit, gone for the army too";
	EXPECT_FALSE(army.IsCarriedByFleet());
	fleet.GetTransportedUnits().Remove(&army);

	air.LoadUnit(&army);
	EXPECT_EQ(army.GetCarryingAir(), &air);
	EXPECT_TRUE(asUnit.IsCarriedByAir());
	air.UnloadUnit(&army, false);
	EXPECT_EQ(army.GetCarryingAir(), nullptr);
	EXPECT_FALSE(asUnit.IsCarriedByAir());

	// A carrier of the wrong kind is no fleet and no air group of the army.
	asUnit.SetCarryingNavy(&air);
	EXPECT_EQ(army.GetCarryingFleet(), nullptr);
	EXPECT_TRUE(asUnit.IsCarriedByNavy());
	asUnit.SetCarryingNavy(nullptr);
}

// A reference finds its unit through the id, and nothing once the unit is gone or when
// the id names another kind of object.
TEST(UnitReference, FindsTheUnitWhileItExists)
{
	if (!IsIdRegistryInitialised())
		InitIdRegistry(0, 1);
	CUnitReference reference;
	{
		CArmy division;
		division.SetName("Ref");
		division.SetId(CID(CUnit::ID_TYPE, 7001));
		reference.Set(&division);
		EXPECT_EQ(reference.Get(), &division);
		EXPECT_EQ(reference.GetName(), CString("Ref"));

		const std::string text =
			WrittenText([&](CWriter& writer) { writer.WriteKeyedObject(GetOrAddKeywordId("unit"), reference); });
		CMemorySource source(text);
		ASSERT_TRUE(source.Reader().ReadNext());
		CUnitReference read;
		ASSERT_TRUE(ReadUnitReference(source.Reader(), read));
		EXPECT_EQ(read.GetId(), CID(CUnit::ID_TYPE, 7001));
		EXPECT_EQ(read.Get(), &division);
		EXPECT_EQ(read.GetName(), CString("Ref"));
	}
	EXPECT_EQ(reference.Get(), nullptr);
	EXPECT_EQ(reference.GetName(), CString("Ref"));

	CRegiment regiment;
	regiment.SetId(CID(CUnit::ID_TYPE, 7002));
	reference.SetId(CID(CUnit::ID_TYPE, 7002));
	EXPECT_EQ(reference.Get(), nullptr);
}

// A key looked up once matches a type by keyword id and exact text, built-in keyword or not.
TEST(Unit, SubUnitKeyMatchesTheTypeOfThatExactKey)
{
	CSubUnitDefinition garrison(CString("garrison_brigade"), 1);
	CSubUnitDefinition custom(CString("kit_key_test_brigade"), 2);
	ASSERT_EQ(garrison.GetKeywordId(), KW_garrison_brigade);
	CArmy division;
	for (const CSubUnitDefinition* type : {&garrison, &custom})
	{
		CRegiment* regiment = new CRegiment();
		regiment->SetDefinition(*type);
		division.AddSubUnit(regiment);
	}
	CArmy empty;
	struct SCase
	{
		const char* key;
		bool held;
	};
	const SCase cases[] = {
	    {"garrison_brigade", true},        // a built-in keyword: id and text agree
	    {"militia_brigade", false},        // built-in, no sub-unit of that type
	    {"Garrison_Brigade", false},       // the same keyword by its folded case, another key
	    {"kit_key_test_brigade", true},    // no built-in keyword: compared by text
	    {"kit_key_test_brigade_x", false}, // longer text, not held
	    {"", false},
	};
	for (const SCase& test : cases)
	{
		const CSubUnitKey key(test.key);
		EXPECT_EQ(division.HasSubUnitOfKey(key), test.held) << test.key;
		EXPECT_FALSE(empty.HasSubUnitOfKey(key)) << test.key;
	}
}
