// The country's operations on single sub-units and on its forces: moving a sub-unit to
// another unit, division templates, the pride of the fleet, the current model of a type,
// naval superiority, the manpower its units hold back, the screen controller and the
// command that makes a new leader.

#include "../units/unittestkit.h"
#include "countrytesthelpers.h"

#include "../defstesthelpers.h"
#include "../gamestate/samplegame.h"
#include "../../common/tempfolder.h"

#include "commands/leadercommands.h"
#include "defs/defines.h"
#include "diplomacy/diplomacystatus.h"
#include "country/deployment.h"
#include "units/graphicsowner.h"
#include "ingame/kyvidler.h"
#include "map/ownerarea.h"
#include "map/province.h"
#include "map/selectable.h"
#include "technology/technologydatabase.h"
#include "technology/technologystatus.h"
#include "units/leader.h"
#include "units/subunit.h"
#include "technology/subunitdefinitions.h"
#include "units/unit.h"
#include "../diplomacy/statustesthelpers.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace CountryTest;

namespace
{
// A sub-unit type of the kind for these tests only (not in the sub-unit database).
std::unique_ptr<CSubUnitDefinition> MakeType(const char* key, int index, CSubUnitDefinition::EKind kind)
{
	auto type = std::make_unique<CSubUnitDefinition>(CString(key), index);
	type->SetKind(kind);
	// The strength of 3 matches the default in Add, so a sub-unit added without a strength is
	// full, while a raw strength of 1500 (1.500) is exactly half.
	type->SetMaxStrength(CFixedPoint(3));
	return type;
}

// Owns what the tests build. Countries get plain pointers to these units, so a test must take its
// units out again with RemoveUnit before it ends. The three types are declared before the units
// and the loose sub-units, so they are destroyed after them.
class CountryUnitOps : public CountryFixture
{
protected:
	void SetUp() override
	{
		CountryFixture::SetUp();
		// Any defines left from before are dropped first, so the block is read into a fresh
		// instance and no other value carries over.
		CDefines::DestroyInstance();
		DefsTest::ReadFields(*CDefines::GetInstance(), MilitaryBlock());
		m_Brigade = MakeType("ops_brigade", 9101, CSubUnitDefinition::KIND_LAND);
		m_Ship = MakeType("ops_ship", 9102, CSubUnitDefinition::KIND_NAVAL);
		m_Wing = MakeType("ops_wing", 9103, CSubUnitDefinition::KIND_AIR);
	}
	void TearDown() override
	{
		// The units go while the defines and the base fixture's state still stand.
		m_Units.clear();
		CDefines::DestroyInstance();
		CountryFixture::TearDown();
	}

	// The military defines: 5 brigades a division, a pride change costs 12.000.
	static std::string MilitaryBlock()
	{
		std::string values;
		// The block is a plain list of numbers matched by position, so every key of the group
		// needs a value in its place. Leaving one out would shift all the later ones.
		for (int at = 0; at < CDefines::GetGroupSize(CDefines::GROUP_MILITARY); ++at)
		{
			const std::string key = CDefines::GetKeyName(CDefines::GROUP_MILITARY, at);
			values += key == "BRIGADES_IN_DIVISION" ? "5 " : key == "PRIDE_BASE_REDESIGNATION_DISSENT" ? "12 " : "0 ";
		}
		return "military = { " + values + "}";
	}

	// The unit belongs to m_Units, and the returned pointer stays good when the vector grows
	// because only the owning pointers move. Units made without a location all stand in province
	// 1, which the same-province cases rely on.
	CUnit* Make(const char* keyword, int location = 1)
	{
		m_Units.push_back(std::make_unique<CUnit>(GetKeywordId(keyword)));
		CUnit* unit = m_Units.back().get();
		unit->SetLocation(location);
		return unit;
	}
	// A sub-unit of the type added to the unit (the unit owns it).
	static CSubUnit* Add(CUnit& unit, const CSubUnitDefinition& type, const CFixedPoint& strength = CFixedPoint(3))
	{
		// The smart pointer is released because the unit takes the sub-unit over when it is added.
		CSubUnit* subUnit = CSubUnit::CreateFor(type).release();
		subUnit->SetDefinition(type);
		subUnit->SetStrength(strength);
		unit.AddSubUnit(subUnit);
		return subUnit;
	}
	// A sub-unit of no unit yet.
	CSubUnit* Loose(const CSubUnitDefinition& type)
	{
		// The fixture keeps the sub-unit alive, since no unit owns it. The pointer stays valid
		// when more are made.
		m_Loose.push_back(CSubUnit::CreateFor(type));
		m_Loose.back()->SetDefinition(type);
		return m_Loose.back().get();
	}

	std::unique_ptr<CSubUnitDefinition> m_Brigade;
	std::unique_ptr<CSubUnitDefinition> m_Ship;
	std::unique_ptr<CSubUnitDefinition> m_Wing;
	std::vector<std::unique_ptr<CUnit>> m_Units;
	std::vector<std::unique_ptr<CSubUnit>> m_Loose;
};
}  // namespace

// CanTransferSubUnit is asked on a const country and only answers. Nothing moves, so every row
// sees the same units and the order of the rows does not matter.
TEST_F(CountryUnitOps, TransferringASubUnitFollowsKindPlaceAndCommandRules)
{
	const CCountry& germany = Country("GER");
	// The full division below is built with five brigades by hand, so the limit is checked before
	// anything depends on it.
	ASSERT_EQ(germany.GetMaxBrigadesPerDivision(), 5);

	CUnit* corps = Make("corps");
	// The order of adding matters: the first brigade of a corps is the one it has to keep, while
	// the second may leave. A division has no such rule and may give its first.
	CSubUnit* headquarters = Add(*corps, *m_Brigade);
	CSubUnit* corpsSecond = Add(*corps, *m_Brigade);
	CUnit* division = Make("division");
	CSubUnit* divisionFirst = Add(*division, *m_Brigade);
	Add(*division, *m_Brigade);
	// Province 2, while the other units stand in province 1. This is the only unit whose brigade
	// fails when the same place is asked.
	CUnit* elsewhere = Make("division", 2);
	CSubUnit* faraway = Add(*elsewhere, *m_Brigade);
	CUnit* lent = Make("division");
	// An expeditionary owner is what marks the division as lent. A loose brigade may join it, but
	// its own brigade may not leave.
	lent->SetExpeditionaryOwner(Country("ITA").GetTag());
	CSubUnit* lentBrigade = Add(*lent, *m_Brigade);
	CUnit* full = Make("division");
	for (int i = 0; i < 5; ++i)
		Add(*full, *m_Brigade);
	CUnit* fleet = Make("navy");
	CUnit* wing = Make("air");
	auto fixed = MakeType("ops_fixed_brigade", 9104, CSubUnitDefinition::KIND_LAND);
	fixed->SetBuildable(false);

	struct SCase
	{
		const char* m_What;
		const CSubUnit* m_SubUnit;
		const CUnit* m_Target;
		// Whether the transfer also requires both units to stand in one province. A loose sub-unit
		// stands nowhere and passes even when this is set.
		bool m_SameProvince;
		bool m_Allowed;
	};
	// Most refused rows leave the place rule off, so that the refusal can only come from the rule
	// they name: a brigade is turned away from a fleet by its kind, and from the full division by
	// the limit of 5.
	const SCase cases[] = {
		{"a loose brigade to a division", Loose(*m_Brigade), division, true, true},
		{"a loose brigade to a fleet", Loose(*m_Brigade), fleet, false, false},
		{"a loose ship to a fleet", Loose(*m_Ship), fleet, false, true},
		{"a loose wing to an air group", Loose(*m_Wing), wing, false, true},
		{"a type that is not buildable", Loose(*fixed), division, false, false},
		{"the corps keeps its first brigade", headquarters, division, true, false},
		{"the corps gives its second brigade", corpsSecond, division, true, true},
		{"a division gives its first brigade", divisionFirst, corps, true, true},
		{"from another province, same place asked", faraway, division, true, false},
		{"from another province, anywhere", faraway, division, false, true},
		{"from a lent unit", lentBrigade, division, false, false},
		{"to a lent unit", Loose(*m_Brigade), lent, false, true},
		{"to a full division", Loose(*m_Brigade), full, false, false},
	};
	for (const SCase& test : cases)
		EXPECT_EQ(germany.CanTransferSubUnit(*test.m_SubUnit, *test.m_Target, test.m_SameProvince), test.m_Allowed)
			<< test.m_What;
	// A brigade already in a lent unit may not leave it, nor may one enter from a lent unit.
	EXPECT_FALSE(germany.CanTransferSubUnit(*corpsSecond, *lent, false));
}

TEST_F(CountryUnitOps, ADivisionTemplateHoldsTwoToTheDivisionSizeOfAvailableTypes)
{
	CCountry& germany = Country("GER");
	auto fixed = MakeType("ops_fixed_brigade", 9104, CSubUnitDefinition::KIND_LAND);
	fixed->SetBuildable(false);
	auto secret = MakeType("ops_secret_brigade", 9105, CSubUnitDefinition::KIND_LAND);
	// An inactive type is closed until the country's technology status grants it, unlike the plain
	// brigade, which is open without any grant.
	secret->SetInactive(true);
	const CSubUnitDefinition* brigade = m_Brigade.get();
	struct SCase
	{
		const char* m_What;
		std::vector<const CSubUnitDefinition*> m_Types;
		bool m_Valid;
	};
	// The upper bound is the 5 from the military defines, so five brigades pass and six fail. The
	// last two rows have a valid size of two and fail only for their second type.
	const SCase cases[] = {
		{"one brigade", {brigade}, false},
		{"two brigades", {brigade, brigade}, true},
		{"five brigades", {brigade, brigade, brigade, brigade, brigade}, true},
		{"six brigades", {brigade, brigade, brigade, brigade, brigade, brigade}, false},
		{"one not buildable", {brigade, fixed.get()}, false},
		{"one not yet granted", {brigade, secret.get()}, false},
	};
	for (const SCase& test : cases)
		EXPECT_EQ(germany.IsValidDivisionTemplate(test.m_Types), test.m_Valid) << test.m_What;

	// Research grants the inactive type and may withhold an active one.
	germany.GetTechnologyStatus().SetUnitAvailable(secret->GetIndex(), true);
	EXPECT_TRUE(germany.IsValidDivisionTemplate({brigade, secret.get()}));
	// The secret type keeps its grant here, so the refusal comes from the withheld brigade alone:
	// one unavailable type spoils the whole template.
	germany.GetTechnologyStatus().SetUnitAvailable(brigade->GetIndex(), false);
	EXPECT_FALSE(germany.IsValidDivisionTemplate({brigade, secret.get()}));
	germany.GetTechnologyStatus().SetUnitAvailable(brigade->GetIndex(), true);
}

TEST_F(CountryUnitOps, ThePrideShipIsTheFirstFlaggedShipOfTheFirstFleetHoldingOne)
{
	CCountry& germany = Country("GER");
	EXPECT_EQ(germany.GetPrideShip(), nullptr);
	CUnit* army = Make("division");
	CSubUnit* brigade = Add(*army, *m_Brigade);
	brigade->SetPride(true);  // only ships of fleets count
	CUnit* first = Make("navy");
	// This fleet holds a ship but no flagged one, so the search has to go on to the next fleet
	// instead of stopping at the first.
	Add(*first, *m_Ship);
	CUnit* second = Make("navy");
	Add(*second, *m_Ship);
	// Placed between an unflagged and another flagged ship, so neither the fleet's first ship nor
	// its last flagged one would be the right answer.
	CSubUnit* flagged = Add(*second, *m_Ship);
	flagged->SetPride(true);
	CSubUnit* later = Add(*second, *m_Ship);
	later->SetPride(true);
	// The army goes in first, so a search that did not look at the kind of unit would find its
	// flagged brigade before any ship.
	for (CUnit* unit : {army, first, second})
		germany.AddUnit(unit);
	EXPECT_EQ(germany.GetPrideShip(), flagged);
	for (CUnit* unit : {army, first, second})
		germany.RemoveUnit(unit);
}

// The expected costs fit 12.000 divided by one plus the levels gained, and again by the growth of
// the hull. Two levels give 12 / 3 = 4.000, hull 2 against 1 gives 12 / 2 = 6.000, and one level
// with the bigger hull gives 12 / (2 x 2) = 3.000. A loss of levels or hull never raises the cost
// above 12.000.
TEST_F(CountryUnitOps, APrideChangeCostsLessForABetterOrBiggerShip)
{
	// Components give the ships their upgrade levels.
	CTechnology guns(CString("ops_guns"), 9201);
	CTechnology armour(CString("ops_armour"), 9202);
	auto big = MakeType("ops_big_ship", 9106, CSubUnitDefinition::KIND_NAVAL);
	big->SetHull(CFixedPoint(2));
	for (CSubUnitDefinition* type : {m_Ship.get(), big.get()})
	{
		// Both technologies must be tied to the types before any ship is made, because the helper
		// below sets its levels on the components the ship already has.
		guns.AddSubUnitChange(*type);
		armour.AddSubUnitChange(*type);
	}
	m_Ship->SetHull(CFixedPoint(1));
	auto ship = [&](const CSubUnitDefinition& type, int gunLevel, int armourLevel) {
		CSubUnit* subUnit = Loose(type);
		// Only two technologies change these types, so a component that is not the guns is taken
		// as the armour.
		for (CSubUnit::SComponent& component : subUnit->GetComponents())
			component.m_Level = component.m_pTechnology == &guns ? gunLevel : armourLevel;
		// The levels were written straight into the components, so the ship's definition has to be
		// brought up to date afterwards.
		subUnit->UpdateDefinition(true);
		return subUnit;
	};
	// Level 1 in both components leaves room for a new ship to be worse (0, 0) as well as better
	// (2, 2).
	const CSubUnit* plain = ship(*m_Ship, 1, 1);
	struct SCase
	{
		const char* m_What;
		const CSubUnit* m_Old;
		const CSubUnit* m_New;
		int m_Dissent;
	};
	const SCase cases[] = {
		{"no old ship", nullptr, plain, 0},
		{"no new ship", plain, nullptr, 0},
		{"an equal ship", plain, ship(*m_Ship, 1, 1), 12000},
		{"a worse ship", plain, ship(*m_Ship, 0, 0), 12000},
		{"two levels better", plain, ship(*m_Ship, 2, 2), 4000},
		{"a bigger hull", plain, ship(*big, 0, 0), 6000},
		{"a smaller hull", ship(*big, 0, 0), ship(*m_Ship, 0, 0), 12000},
		{"one level better and bigger", ship(*m_Ship, 0, 0), ship(*big, 0, 1), 3000},
	};
	for (const SCase& test : cases)
		EXPECT_EQ(CCountry::GetPrideRedesignationDissent(test.m_Old, test.m_New).GetRaw(), test.m_Dissent) << test.m_What;
}

TEST_F(CountryUnitOps, TheCurrentModelTakesTheCountrysTechnologyLevels)
{
	CCountry& germany = Country("GER");
	CTechnology guns(CString("ops_guns"), 9203);
	CSubUnitDefinition& change = guns.AddSubUnitChange(*m_Brigade);
	// The change counts once per level. At level 2 the strength is 3.000 + 2 x 0.500 = 4.000, and
	// the manpower of each brigade rises by 2 x 0.250 = 0.500.
	change.SetMaxStrength(CFixedPoint::FromRaw(500));
	change.SetBuildCostManpower(CFixedPoint::FromRaw(250));
	CSubUnitDefinition model(CString("ops_brigade"), m_Brigade->GetIndex());
	// The technology is still at level 0, so its change adds nothing and the model equals the
	// type.
	germany.BuildCurrentModel(*m_Brigade, model);
	EXPECT_EQ(model.GetMaxStrength().GetRaw(), 3000);
	const CSubUnitDefinition* brigade = m_Brigade.get();
	// Taken before the level rises, so that only the difference is checked later: two brigades at
	// 0.500 more each make 1.000.
	const CFixedPoint manpower = germany.GetTemplateManpowerCost({brigade, brigade}, false, 1.0f);
	germany.GetTechnologyStatus().SetLevel(guns.GetIndex(), 2);
	// The same model object is filled a second time. The result of 4.000 shows that a build starts
	// again from the type instead of adding to what the model held.
	germany.BuildCurrentModel(*m_Brigade, model);
	EXPECT_EQ(model.GetMaxStrength().GetRaw(), 4000);
	// A template's manpower is its brigades' as the country builds them now.
	EXPECT_EQ(germany.GetTemplateManpowerCost({brigade, brigade}, false, 1.0f) - manpower, CFixedPoint(1));
	EXPECT_EQ(model.GetKey(), "ops_brigade");
	// The type itself is unchanged.
	EXPECT_EQ(m_Brigade->GetMaxStrength().GetRaw(), 3000);
	// The level goes back to 0 before the local technology it belongs to is destroyed.
	germany.GetTechnologyStatus().SetLevel(guns.GetIndex(), 0);
}

TEST_F(CountryUnitOps, NavalSuperiorityComparesTheEnemiesWarShipsWithTheOwn)
{
	CCountry& germany = Country("GER");
	CCountry& france = Country("FRA");
	EXPECT_TRUE(germany.HasNavalSuperiority());  // no enemies
	StatusTest::Replace(*germany.GetRelation(france.GetTag().GetIndex()), "war = yes");
	// Editing the relation is not enough by itself: the list of current enemies is refreshed here,
	// and the check below makes sure that France is on it.
	germany.UpdateWarStatus(true);
	ASSERT_EQ(germany.GetCurrentAtWarWith().GetSize(), 1);

	auto fleetOf = [&](CCountry& country, int ships) {
		// With a count of 0 the fleet is still made and added, only empty.
		CUnit* fleet = Make("navy");
		for (int i = 0; i < ships; ++i)
			Add(*fleet, *m_Ship);
		country.AddUnit(fleet);
		return fleet;
	};
	struct SCase
	{
		int m_Own;
		int m_Enemy;
		bool m_Superior;
	};
	// Equal fleets are not enough, nor are 10 ships against 9, while 10 against 8 are. A country
	// without ships still counts as superior to 2 enemy ships, but not to 5.
	const SCase cases[] = {
		{0, 2, true}, {0, 5, false}, {10, 8, true}, {10, 9, false}, {5, 5, false}, {4, 3, true},
	};
	for (const SCase& test : cases)
	{
		// Both fleets exist for one row only. Left in place, their ships would add to the numbers
		// of the next row.
		CUnit* own = fleetOf(germany, test.m_Own);
		CUnit* enemy = fleetOf(france, test.m_Enemy);
		EXPECT_EQ(germany.HasNavalSuperiority(), test.m_Superior) << test.m_Own << " against " << test.m_Enemy;
		germany.RemoveUnit(own);
		france.RemoveUnit(enemy);
	}
	StatusTest::Replace(*germany.GetRelation(france.GetTag().GetIndex()), "war = no");
	germany.UpdateWarStatus(true);
}

TEST_F(CountryUnitOps, UnitsHoldBackTheManpowerTheyStillNeed)
{
	CCountry& germany = Country("GER");
	m_Brigade->SetBuildCostManpower(CFixedPoint(2));
	CUnit* division = Make("division");
	Add(*division, *m_Brigade);                            // full: 2 x 0.25
	Add(*division, *m_Brigade, CFixedPoint::FromRaw(1500));  // half: 2 x 0.75
	CUnit* resting = Make("division");
	// This keeps the whole division out of the manpower held back. If it counted, its brigade at a
	// third of its strength would push the sum above the expected 2.000.
	resting->SetCanReinforce(false);
	CSubUnit* reserve = Add(*resting, *m_Brigade, CFixedPoint(1));  // not counted
	// The flag puts the brigade into the separate reserve sum, even though its unit may not
	// reinforce. The missing share is cut to 0.666, not rounded to 0.667, which is why the result
	// is 1.332 and not 1.334.
	reserve->SetReserve(true);

	// Brought up to date before the first reading, so the difference between the two readings
	// comes from the added units alone.
	germany.UpdateAvailableManpower();
	const CFixedPoint before = germany.GetAvailableManpower();
	germany.AddUnit(division);
	germany.AddUnit(resting);
	// The full brigade gives 0.500 and the half one 1.500. A quarter of the build cost is held
	// back even at full strength, and the missing share comes on top of it.
	EXPECT_EQ(germany.GetUnitManpowerNeeds().GetRaw(), 2000);
	germany.UpdateAvailableManpower();
	EXPECT_EQ((before - germany.GetAvailableManpower()).GetRaw(), 2000);
	// The reserve brigade misses two thirds of 3.000 (0.666): 2 x 0.666.
	EXPECT_EQ(germany.GetReserveReinforcementNeed().GetRaw(), 1332);
	germany.RemoveUnit(division);
	germany.RemoveUnit(resting);
}

namespace
{
// A screen that draws the map, and so owns the units' graphics.
class CMapScreen : public CKyvIdler, public CGraphicsOwner
{
};
}  // namespace

TEST_F(CountryUnitOps, TheScreenControllerReachesEveryUnitOfTheCountry)
{
	CCountry& germany = Country("GER");
	CUnit* before = Make("division");
	germany.AddUnit(before);
	// A plain allocation, since the country does not free a deployment when it is removed. The
	// test takes it out and deletes it itself at the end.
	auto* waiting = new CUnitDeployment(germany.GetTag());
	germany.AddDeployment(waiting);
	CMapScreen screen;
	germany.SetIdler(&screen);
	EXPECT_EQ(germany.GetIdler(), &screen);
	EXPECT_EQ(waiting->GetIdler(), &screen);
	CUnit* after = Make("division");
	// Added after the screen was set, so this unit gets its graphics owner from joining the
	// country, while the first one got it from SetIdler.
	germany.AddUnit(after);
	// The screen has two base classes, so the cast picks the graphics part of it, which is what
	// the units point to.
	EXPECT_EQ(before->GetGraphicsOwner(), static_cast<CGraphicsOwner*>(&screen));
	EXPECT_EQ(after->GetGraphicsOwner(), static_cast<CGraphicsOwner*>(&screen));
	// A screen that does not draw the map takes the graphics from the units.
	CKyvIdler menu;
	// Units and deployments differ here: the units lose their graphics owner, but the waiting
	// deployment simply takes the new controller.
	germany.SetIdler(&menu);
	EXPECT_EQ(before->GetGraphicsOwner(), nullptr);
	EXPECT_EQ(waiting->GetIdler(), &menu);
	// Both screens are locals, so the country and its deployment must let go of them before the
	// test ends.
	germany.SetIdler(nullptr);
	EXPECT_EQ(waiting->GetIdler(), nullptr);
	germany.RemoveDeployment(waiting);
	delete waiting;
	germany.RemoveUnit(before);
	germany.RemoveUnit(after);
}

TEST_F(CountryUnitOps, ACreatedLeaderJoinsTheCountryAtTheFirstRank)
{
	CCountry& italy = Country("ITA");
	// The country may already have leaders, so the test compares with this count and does not
	// expect a fixed number.
	const int leaders = italy.GetLeaders().GetSize();
	CCreateLeaderCommand admiral(italy.GetTag(), 1);
	ASSERT_TRUE(admiral.IsValid());
	admiral.Execute();
	ASSERT_EQ(italy.GetLeaders().GetSize(), leaders + 1);
	const CLeader* made = nullptr;
	// The command hands back no pointer, so the new leader is found by the name it is given.
	for (const CLeader* leader : italy.GetLeaders())
		if (leader->GetName() == CString("Mr Generic"))
			made = leader;
	ASSERT_NE(made, nullptr);
	EXPECT_EQ(made->GetType(), 1);
	EXPECT_EQ(made->GetRank(), 1);
	EXPECT_EQ(made->GetSkill(), 1);
	EXPECT_EQ(made->GetMaxSkill(), 5);
	EXPECT_EQ(made->GetCountry().GetIndex(), italy.GetTag().GetIndex());
	// The cast is only there because the list holds non-const pointers; the leader is not changed.
	EXPECT_TRUE(italy.GetAllLeaders().Contains(const_cast<CLeader*>(made)));

	// A type outside land, sea and air, or a tag of no country, makes nothing.
	CCreateLeaderCommand badTypes[] = {CCreateLeaderCommand(italy.GetTag(), 3), CCreateLeaderCommand(italy.GetTag(), -1),
	                                   CCreateLeaderCommand(CCountryTag(), 0)};
	for (CCreateLeaderCommand& bad : badTypes)
	{
		EXPECT_FALSE(bad.IsValid());
		// Run although the command is not valid: Execute has to refuse by itself, and the
		// unchanged leader count below proves that it did.
		bad.Execute();
	}
	EXPECT_EQ(italy.GetLeaders().GetSize(), leaders + 1);
	// A peer that plays no country may not ask for one.
	CCreateLeaderCommand stamped(italy.GetTag(), 0);
	// Land type and an existing country, so only the sender can make this command invalid.
	stamped.SetSenderMachine(77);
	EXPECT_FALSE(stamped.IsValid());

	// It travels through the session's stream unchanged.
	const std::string written = WrittenText([&](CWriter& writer) { admiral.Write(writer); });
	// The closing brace is added by hand because the reader expects the end of a block, which the
	// written text does not contain.
	CMemorySource source(written + "\n}");
	CCreateLeaderCommand read;
	read.ReadBlock(source.Reader());
	EXPECT_EQ(read.GetCountry(), CString("ITA"));
	EXPECT_EQ(read.GetLeaderType(), 1);
}

namespace
{
// The sample game started, for the operations that need the map's owner areas.
class CountryLanding : public ::testing::Test
{
protected:
	void SetUp() override
	{
		// The game runs on a copy of the sample data in the test's own folder. The folder is
		// declared before the game, so it outlives it.
		m_pGame = std::make_unique<SampleGame::CSampleGame>(SampleGame::CopyData(m_Folder));
		ASSERT_TRUE(m_pGame->StartNew());
	}
	void TearDown() override
	{
		// The units stand in the game's provinces, so they are freed before the game itself.
		m_Units.clear();
		m_pGame.reset();
	}

	static CCountry& Country(const char* tag) { return *CCountryDataBase::GetInstance().FindTag(tag).GetCountry(); }

	// An army of the owner with brigades, standing in the province.
	CUnit* Army(const char* owner, int brigades, int province)
	{
		m_Units.emplace_back(CUnit::CreateForKeyword(GetKeywordId("division")));
		CUnit* unit = m_Units.back().get();
		unit->SetOwner(Country(owner).GetTag());
		UnitTestKit::AddFullSubUnitsOfKind(*unit, brigades, CSubUnitDefinition::KIND_LAND);
		// Setting the location also enters the army in the province's units, where the count below
		// finds it. It is not in the owner's own list of units until a test calls AddUnit.
		unit->SetLocation(province);
		return unit;
	}
	// Every army sub-unit standing in the area and in its neighbours with a controller.
	static int LandSubUnitsAround(const COwnerArea& area, const CCountryTag& owner)
	{
		int count = 0;
		auto add = [&](const COwnerArea& where) {
			for (const CProvince* province : where.GetProvinces())
				for (const CUnit* unit : province->GetUnits())
					if (unit->IsArmy() && unit->GetOwner().GetIndex() == owner.GetIndex())
						count += unit->GetSubUnitCount();
		};
		add(area);
		// Neighbours that nobody controls are skipped, and the count is of brigades, not of units.
		for (const SAreaNeighbour* neighbour : area.GetNeighbours())
			if (!neighbour->area->GetControllerTag().IsNull())
				add(*neighbour->area);
		return count;
	}

	CTempFolder m_Folder{"zorv-country-landing"};
	std::unique_ptr<SampleGame::CSampleGame> m_pGame;
	std::vector<std::unique_ptr<CUnit>> m_Units;
};
}  // namespace

TEST_F(CountryLanding, ALandingNeedsFewDefendersForTheForceAndTransportsToCarryIt)
{
	CCountry& germany = Country("GER");
	CCountry& france = Country("FRA");
	// A French area with a usable port.
	const COwnerArea* area = nullptr;
	// Stops at the first province whose area is valid, has a naval base and is controlled by
	// France, whatever its id, so the test does not depend on a fixed place on the map.
	for (int id = 1; id < GetCurrentGameState()->GetProvinceSlotCount() && area == nullptr; ++id)
		if (const CProvince* province = GetCurrentGameState()->GetProvince(id))
			if (const COwnerArea* own = province->GetOwnerArea(); own != nullptr && own->IsValid() &&
			    !own->LacksNavalBase() && own->GetControllerTag().GetIndex() == france.GetTag().GetIndex())
				area = own;
	ASSERT_NE(area, nullptr);
	// Any province of the area would do, since the forces are counted over the area as a whole.
	const int port = area->GetProvinces().GetHeadData()->GetId();

	EXPECT_FALSE(germany.CanInvadeArea(nullptr, 100));
	EXPECT_TRUE(france.CanInvadeArea(area, 0)) << "its own area";

	// German armies around the area count as already ashore; the French outnumber them.
	const int around = LandSubUnitsAround(*area, germany.GetTag());
	// Four more than the Germans, so the German army made below is never empty and a quarter of
	// the defenders is at least one brigade.
	Army("FRA", around + 4, port);
	const int defenders = LandSubUnitsAround(*area, france.GetTag());
	ASSERT_GE(defenders, around + 4);

	// As many German brigades ashore as defenders: no transport is needed for the rest, and
	// the defenders must be below 0.750 of everything the landing brings.
	CUnit* ashore = Army("GER", defenders - around, port);
	germany.AddUnit(ashore);
	struct SCase
	{
		const char* m_What;
		int m_Force;
		bool m_Landing;
	};
	// The share is defenders / (defenders + force). With 8 defenders, a force of 2 gives 8 / 10 =
	// 0.8, which is too much, and 8 more give 8 / 16 = 0.5. Integer division can only make the
	// quarter smaller, so that row stays at 0.8 or above.
	const SCase cases[] = {
		{"only the brigades ashore (1 : 1)", 0, false},
		{"a quarter more (0.8 : 1)", defenders / 4, false},
		{"as many again (0.5 : 1)", defenders, true},
	};
	for (const SCase& test : cases)
		EXPECT_EQ(germany.CanInvadeArea(area, test.m_Force), test.m_Landing) << test.m_What;
	// Below 0: every German army brigade not ashore yet.
	int armies = 0;
	for (const CUnit* unit : germany.GetUnits())
		if (unit->IsArmy())
			armies += unit->GetSubUnitCount();
	// The defenders' number stands for the German brigades ashore, which equals it here, so the
	// difference is what is still to be carried.
	EXPECT_EQ(germany.CanInvadeArea(area, -1), germany.CanInvadeArea(area, armies - defenders));
	germany.RemoveUnit(ashore);
}

namespace
{
// A screen that records which objects it was told to take out of its selection.
class CSelectionScreen : public CKyvIdler
{
public:
	// Only records the call and leaves the selection alone, so the test can compare the exact
	// objects and how often they were named.
	void Deselect(CSelectable* object) override { removed.push_back(object); }
	std::vector<CSelectable*> removed;
};
}  // namespace

TEST_F(CountryLanding, AUnitChangingHandsWhileSelectedLeavesTheScreensSelection)
{
	CUnit* selected = Army("GER", 1, 1);
	CUnit* other = Army("GER", 1, 1);
	CSelectionScreen screen;
	// Set on the game state and not on a country, because the change of hands looks for the
	// current screen there.
	GetCurrentGameState()->SetIdler(&screen);
	CSelectionList selection;
	selection.Add(selected);
	CCountry& italy = Country("ITA");
	italy.AddUnit(selected);
	italy.AddUnit(other);
	// Both units changed hands, but only the selected one was reported, and only once.
	EXPECT_EQ(screen.removed, std::vector<CSelectable*>{selected});
	italy.RemoveUnit(selected);
	italy.RemoveUnit(other);
	// The screen above did not really remove the unit, so the test takes it out of the list before
	// the unit is freed.
	selection.Remove(selected);
	// The screen is a local, so the game state must not keep pointing to it after the test.
	GetCurrentGameState()->SetIdler(nullptr);
}
