// The province's neighbourhood, passage and military queries, and the unit list sums,
// on small worlds built in code.

#include "map/unitbaseprovince.h"
#include "../units/unittestkit.h"
#include "areatesthelpers.h"

#include "combat/combat.h"
#include "defs/defines.h"
#include "files/keywords.h"
#include "units/unit.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace AreaTest;

namespace
{
// The caller owns the unit. The country is the one letter that TagOf turns into a tag, and the id
// is both what IdsOf prints and what breaks ties in the sort.
std::unique_ptr<CUnit> MakeUnit(const char* keyword, char country, int id)
{
	auto unit = std::make_unique<CUnit>(GetKeywordId(keyword));
	unit->SetOwner(TagOf(country));
	unit->SetId(CID(CUnit::ID_TYPE, id));
	return unit;
}

// An air unit standing at the airfield of the province it is in.
void PlaceAtAirfield(CUnit& unit)
{
	// The field is static and outlives every unit placed on it, so the tests take their units off
	// again with JoinBase(nullptr) and SetLocation(nullptr) before they are destroyed.
	static CProvinceTemplate fieldTemplate(90, 90);
	static CProvince field(90, &fieldTemplate);
	unit.SetLocation(&field);
	unit.JoinBase(field.GetAirBaseUnits());
}

// A space follows each id, the last one too, so expected texts must end in a space: ids 1 and 2
// give "1 2 ".
std::string IdsOf(const std::vector<CUnit*>& units)
{
	std::string text;
	for (const CUnit* unit : units)
		text += std::to_string(unit->GetId().GetId()) + " ";
	return text;
}

// The passages of the defines' "map" table: Suez is province 1, blocked from province 2;
// Panama names province 3 and its blocker a province that does not exist.
void SetPassages()
{
	// The old instance goes first so that the table is read into new defines, not over values an
	// earlier test left behind.
	CDefines::DestroyInstance();
	DefsTest::ReadFields(*CDefines::GetInstance(), "map = { 1 2 3 99 0 0 0 0 0 0 }");
}
} // namespace

TEST(ProvinceQueries, CombatUnitsSortStablyWithTheUnitIdLast)
{
	// For GER with fleets last unless said: own units first, an air unit at its base
	// last, an air unit before an army carried by air, then by command level; units the
	// rules leave unordered follow their ids.
	struct SCase
	{
		const char* name;
		bool fleetsLast;
		// A plain function pointer, so the lambdas cannot capture. They run inside the loop, which
		// means each case's units are built after UseSampleCountries.
		std::vector<std::unique_ptr<CUnit>> (*make)();
		const char* expected;
	};
	const SCase cases[] = {
	    {"equal divisions by id", true,
	     [] {
		     std::vector<std::unique_ptr<CUnit>> units;
		     units.push_back(MakeUnit("division", 'G', 3));
		     units.push_back(MakeUnit("division", 'G', 1));
		     units.push_back(MakeUnit("division", 'G', 2));
		     return units;
	     },
	     "1 2 3 "},
	    {"own units first, then the command level", true,
	     [] {
		     std::vector<std::unique_ptr<CUnit>> units;
		     // The French division has the lowest id and still ends last, so ownership outranks
		     // the id; corps 3 passing division 2 shows the same for the command level.
		     units.push_back(MakeUnit("division", 'F', 1));
		     units.push_back(MakeUnit("division", 'G', 2));
		     units.push_back(MakeUnit("corps", 'G', 3));
		     return units;
	     },
	     "3 2 1 "},
	    {"fleets last", true,
	     [] {
		     std::vector<std::unique_ptr<CUnit>> units;
		     units.push_back(MakeUnit("navy", 'G', 1));
		     units.push_back(MakeUnit("division", 'G', 2));
		     return units;
	     },
	     "2 1 "},
	    {"fleets first", false,
	     [] {
		     // The ids are swapped against the case before: in both, plain id order would give "1
		     // 2 ", so only the fleet rule can produce "2 1 ".
		     std::vector<std::unique_ptr<CUnit>> units;
		     units.push_back(MakeUnit("division", 'G', 1));
		     units.push_back(MakeUnit("navy", 'G', 2));
		     return units;
	     },
	     "2 1 "},
	    {"an air unit at its base last; before an army carried by air", true,
	     [] {
		     std::vector<std::unique_ptr<CUnit>> units;
		     units.push_back(MakeUnit("air", 'G', 1));
		     PlaceAtAirfield(*units.back());
		     units.push_back(MakeUnit("division", 'G', 2));
		     // The raw pointer stays valid through the next push_back: a growing vector moves the
		     // unique_ptrs, not the units they own.
		     units.back()->SetCarryingAir(units.front().get());
		     units.push_back(MakeUnit("air", 'G', 3));
		     return units;
	     },
	     "3 2 1 "},
	};
	UseSampleCountries();
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(c.name);
		// This vector keeps the units alive while the sort rearranges the raw pointers taken from
		// it.
		const std::vector<std::unique_ptr<CUnit>> owned = c.make();
		std::vector<CUnit*> units;
		for (const auto& unit : owned)
			units.push_back(unit.get());
		CProvince::SortCombatUnits(units, TagOf('G'), c.fleetsLast);
		EXPECT_EQ(IdsOf(units), c.expected);
		// Sorting again changes nothing.
		CProvince::SortCombatUnits(units, TagOf('G'), c.fleetsLast);
		EXPECT_EQ(IdsOf(units), c.expected);
		for (const auto& unit : owned)
		{
			unit->JoinBase(nullptr);
			unit->SetLocation(nullptr);
		}
	}
}

// The sort reads each unit's kind once; the order is the one the plain insertion by
// IsCombatUnitBefore gives, for every mix of owners, kinds, bases and air transport.
TEST(ProvinceQueries, CombatUnitsSortAsTheInsertionByTheRulesDoes)
{
	UseSampleCountries();
	// The list is taken by value, so the caller's order survives. Three equal divisions 3, 1, 2 go
	// to 1, 3, 2 when 1 passes 3, then to 1, 2, 3 when 2 passes 3 and stops at 1.
	auto reference = [](std::vector<CUnit*> units, bool fleetsLast) {
		for (size_t i = 1; i < units.size(); ++i)
		{
			CUnit* unit = units[i];
			size_t j = i;
			while (j > 0)
			{
				const CUnit* before = units[j - 1];
				bool earlier = CProvince::IsCombatUnitBefore(*unit, *before, TagOf('G'), fleetsLast);
				// The id decides only when the rules put neither unit first. If they put the other
				// one first, earlier stays false and the walk stops there.
				if (!earlier && !CProvince::IsCombatUnitBefore(*before, *unit, TagOf('G'), fleetsLast))
					earlier = unit->GetId() < before->GetId();
				if (!earlier)
					break;
				units[j] = units[j - 1];
				--j;
			}
			units[j] = unit;
		}
		return IdsOf(units);
	};
	const char* kinds[] = {"division", "corps", "army", "navy", "air"};
	// The fixed seed repeats the same rounds on every run of a build, so a failure can be found
	// again by the round number in the trace.
	uint32_t seed = 12345;
	auto next = [&seed](uint32_t range) {
		seed = seed * 1103515245u + 12345u;
		// The upper bits are used because the low bits of such a generator repeat after a few
		// steps. The range must not be 0.
		return (seed >> 16) % range;
	};
	for (int round = 0; round < 200; ++round)
	{
		SCOPED_TRACE("round " + std::to_string(round));
		std::vector<std::unique_ptr<CUnit>> owned;
		const uint32_t count = 2 + next(10);
		for (uint32_t at = 0; at < count; ++at)
		{
			// Ids run from 1 to 6 while a round has 2 to 11 units, so ids can repeat. Units with
			// equal ids that the rules leave unordered keep their places in the reference.
			owned.push_back(MakeUnit(kinds[next(5)], next(2) == 0 ? 'G' : 'F', static_cast<int>(next(6) + 1)));
			CUnit& unit = *owned.back();
			if (unit.IsAir() && next(2) == 0)
				PlaceAtAirfield(unit);
		}
		// Transport is given out after all units exist, so an army can be carried by an air unit
		// created later than itself.
		for (const auto& unit : owned)
			if (unit->IsArmy() && next(3) == 0)
				for (const auto& air : owned)
					if (air->IsAir())
					{
						unit->SetCarryingAir(air.get());
						break;
					}
		std::vector<CUnit*> units;
		for (const auto& unit : owned)
			units.push_back(unit.get());
		for (const bool fleetsLast : {true, false})
		{
			// Each setting of fleetsLast sorts a new copy, so the second result does not depend on
			// the first.
			std::vector<CUnit*> sorted = units;
			CProvince::SortCombatUnits(sorted, TagOf('G'), fleetsLast);
			EXPECT_EQ(IdsOf(sorted), reference(units, fleetsLast));
		}
		for (const auto& unit : owned)
		{
			// Links between units, and to the static field, are cut while all units still live;
			// the vector destroys them at the end of the round.
			unit->SetCarryingAir(nullptr);
			unit->JoinBase(nullptr);
			unit->SetLocation(nullptr);
		}
	}
}

TEST(ProvinceQueries, EnemyNavalStrengthCountsEnemyFleetsInWholeThousands)
{
	CAreaWorld world(1, {});
	CAreaWorld::Relate('G', 'F', "war");
	const auto french = MakeUnit("navy", 'F', 1);
	UnitTestKit::AddSubUnit(*french, CFixedPoint::FromRaw(150999), CFixedPoint::FromRaw(200000));
	const auto frenchArmy = MakeUnit("division", 'F', 2);
	UnitTestKit::AddSubUnit(*frenchArmy, CFixedPoint(100), CFixedPoint(100));
	const auto frenchAir = MakeUnit("air", 'F', 3);
	UnitTestKit::AddSubUnit(*frenchAir, CFixedPoint(100), CFixedPoint(100));
	const auto english = MakeUnit("navy", 'E', 4);
	UnitTestKit::AddSubUnit(*english, CFixedPoint(100), CFixedPoint(100));
	const auto french2 = MakeUnit("navy", 'F', 5);
	// The strengths are added before the fraction is cut: 150.999 + 2.5 = 153.499 gives 153, while
	// cutting each fleet alone would give 150 + 2 = 152.
	UnitTestKit::AddSubUnit(*french2, CFixedPoint::FromRaw(2500), CFixedPoint(100));
	CUnitList& units = world.Province(1).GetUnits();
	for (CUnit* unit : {french.get(), frenchArmy.get(), frenchAir.get(), english.get(), french2.get()})
		units.AddTail(unit);
	EXPECT_EQ(units.GetEnemyNavyStrength(TagOf('G')), 153);
	EXPECT_EQ(units.GetEnemyNavyStrength(TagOf('E')), 0);
	// Of the five units only the division is an army.
	EXPECT_EQ(units.GetTotalAmountOfArmies(), 1);
	// The list holds plain pointers and the units are destroyed before the world, so it is emptied
	// first.
	units.RemoveAll();
}

TEST(ProvinceQueries, PassagesCloseOnlyToTheBlockersEnemies)
{
	SetPassages();
	CAreaWorld world(4, {{1, 2}, {2, 3}});
	CAreaWorld::Relate('G', 'F', "war");
	// The letter at position n names the controller of province n: G holds 1, F holds 2 to 4.
	world.Control("GFFF");
	EXPECT_TRUE(world.Province(1).IsPassageBlockedFor(TagOf('G')));
	EXPECT_FALSE(world.Province(1).IsPassageBlockedFor(TagOf('F'))) << "the blocker's own controller";
	EXPECT_FALSE(world.Province(1).IsPassageBlockedFor(TagOf('E'))) << "not at war";
	EXPECT_FALSE(world.Province(2).IsPassageBlockedFor(TagOf('G'))) << "no passage";
	EXPECT_FALSE(world.Province(3).IsPassageBlockedFor(TagOf('G'))) << "a blocker that names no province";
	// Drops the passages so that later tests do not see them.
	CDefines::DestroyInstance();
}

TEST(ProvinceQueries, BorderExposureCountsForeignLandNeighbours)
{
	CAreaWorld world(5, {{1, 2}, {1, 3}, {4, 5}});
	world.Control("GFGGG");
	// With 5 turned into sea, 4 has no land neighbour left and counts as an island.
	world.Province(5).GetTemplate()->SetLand(false);
	EXPECT_EQ(world.Province(1).GetBorderExposure(), 2) << "one foreign neighbour";
	EXPECT_EQ(world.Province(4).GetBorderExposure(), 2) << "an island: 1 + 1";
	CountryOf('G').SetCapital(4);
	EXPECT_EQ(world.Province(4).GetBorderExposure(), 7) << "an island capital: 6 + 1";
	CountryOf('G').SetCapital(1);
	// A capital starts from 6 instead of 1, and the foreign province 2 adds 1; province 3 is G's
	// own and adds nothing.
	EXPECT_EQ(world.Province(1).GetBorderExposure(), 7);
}

TEST(ProvinceQueries, AnImpassableNeighbourBordersButIsNoFront)
{
	CAreaWorld world(2, {{1, 2}});
	CAreaWorld::Relate('G', 'F', "war");
	world.Control("GF");
	CAreaWorld::Build();
	EXPECT_TRUE(world.Province(1).IsFrontProvince(false));
	EXPECT_FALSE(world.Province(1).IsFrontProvince(true)) << "no army next door";
	const auto army = MakeUnit("division", 'F', 1);
	world.Province(2).GetUnits().AddTail(army.get());
	EXPECT_TRUE(world.Province(1).IsFrontProvince(true));
	// With the army gone, the neighbour queries below can rest only on who controls province 2.
	world.Province(2).GetUnits().RemoveAll();
	EXPECT_TRUE(world.Province(1).HasAdjacentEnemyOrCB(TagOf('G')));
	EXPECT_TRUE(world.Province(1).HasAdjacentControlledBy(TagOf('F')));

	// Index 0 is province 1's only adjacency, the one to province 2.
	world.Province(1).GetTemplate()->SetAdjacencyType(0, ADJACENCY_IMPASSABLE, -1);
	EXPECT_FALSE(world.Province(1).IsFrontProvince(false));
	EXPECT_FALSE(world.Province(1).HasAdjacentEnemyOrCB(TagOf('G')));
	EXPECT_TRUE(world.Province(1).IsBorderProvince());
}

TEST(ProvinceQueries, CombatsAreFoundByKind)
{
	CAreaWorld world(1, {});
	CCombat land(CCombat::LAND);
	CCombat air(CCombat::AIR);
	EXPECT_FALSE(world.Province(1).HasCombatOfType(CCombat::LAND));
	world.Province(1).GetCombats().AddTail(&air);
	EXPECT_FALSE(world.Province(1).HasCombatOfType(CCombat::LAND));
	world.Province(1).GetCombats().AddTail(&land);
	EXPECT_TRUE(world.Province(1).HasCombatOfType(CCombat::LAND));
	EXPECT_TRUE(world.Province(1).HasCombatOfType(CCombat::AIR));
	// The combats are locals added by address and end before the world does, so the list must let
	// go of them here.
	world.Province(1).GetCombats().RemoveAll();
}

TEST(ProvinceQueries, UnitsCompareStrengthWithMaximumAndHighest)
{
	UseSampleCountries();
	const auto unit = MakeUnit("division", 'G', 1);
	// Strength 60, maximum 100 and highest 80 give 60 / 100 = 0.600 and 60 / 80 = 0.750, raw 600
	// and 750.
	UnitTestKit::AddSubUnit(*unit, CFixedPoint(60), CFixedPoint(100), CFixedPoint(80));
	EXPECT_EQ(unit->GetStrengthRatio().GetRaw(), 600);
	EXPECT_EQ(unit->GetEntryStrengthRatio().GetRaw(), 750);
	// Without sub-units the ratio is 0 and nothing stands over a highest strength of 0.
	const auto empty = MakeUnit("division", 'G', 2);
	EXPECT_EQ(empty->GetStrengthRatio().GetRaw(), 0);
	// Raw -1 is -0.001, which keeps a missing highest strength apart from a true ratio of 0.
	EXPECT_EQ(empty->GetEntryStrengthRatio().GetRaw(), -1);
}

TEST(ProvinceQueries, UnitsStandWhereTheirKindMay)
{
	// Province 1 is German land in an area, 2 land outside every area, 3 open sea.
	CAreaWorld world(3, {{1, 2}, {2, 3}});
	world.Control("G");
	world.Province(2).SetMaxInfrastructure(CFixedPoint());
	world.Province(3).GetTemplate()->SetLand(false);
	// The areas are built after control, infrastructure and sea are set; province 2 stays outside
	// them for its lack of infrastructure.
	CAreaWorld::Build();
	struct SCase
	{
		const char* keyword;
		bool expected[3];
	};
	const SCase cases[] = {
	    {"division", {true, false, false}},
	    {"navy", {false, false, true}},  // land needs a port with a naval base
	    {"air", {true, true, true}},
	};
	for (const SCase& c : cases)
	{
		// The kind decides: armies, fleets and air groups each have their own rule.
		std::unique_ptr<CUnit> unit;
		// MakeUnit would build a plain CUnit, so the derived classes are created here. Any keyword
		// but these two ends up as an air unit, so a new kind needs its own branch.
		if (std::string(c.keyword) == "division")
			unit = std::make_unique<CArmy>();
		else if (std::string(c.keyword) == "navy")
			unit = std::make_unique<CNavy>();
		else
			unit = std::make_unique<CAir>();
		unit->SetOwner(TagOf('G'));
		for (int id = 1; id <= 3; ++id)
			EXPECT_EQ(unit->IsProvinceAccessible(world.Province(id)), c.expected[id - 1]) << c.keyword << " in " << id;
	}
}
