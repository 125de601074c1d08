// A unit's state worked out from what it holds: strength sums and ratios and counts from
// its sub-units, moving from its path, the attack delay in whole hours, the base's
// province, the computer agent; and the province lists a unit joins and leaves as its
// location changes.

#include "../../common/logcapture.h"
#include "../../common/memorysource.h"
#include "../map/areatesthelpers.h"
#include "unittestkit.h"

#include "ai/aiagent.h"
#include "ai/kyvai.h"
#include "country/country.h"
#include "gamestate/currentgamestate.h"
#include "log/logstream.h"
#include "map/port.h"
#include "map/province.h"
#include "map/provincetemplate.h"
#include "map/unitbaseprovince.h"
#include "units/subunit.h"
#include "units/unit.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace AreaTest;

namespace
{
std::vector<CUnit*> UnitsIn(const CList<CUnit*>& list)
{
	return std::vector<CUnit*>(list.begin(), list.end());
}
}  // namespace

TEST(UnitState, StrengthSumsAndRatiosComeFromTheSubUnits)
{
	struct SSubUnit
	{
		int strength;  // raw
		int maximum;   // raw
		int highest;   // raw; the strength when lower
	};
	struct SCase
	{
		const char* name;
		std::vector<SSubUnit> subUnits;
		int strength;
		int maxStrength;
		int highest;
		int ratio;       // the mean of the sub-units' ratios
		int entryRatio;  // strength over highest
	};
	const SCase cases[] = {
	    {"no sub-units: sums 0, ratio 0, nothing over a highest of 0", {}, 0, 0, 0, 0, -1},
	    {"two full brigades", {{3000, 3000, 0}, {3000, 3000, 0}}, 6000, 6000, 6000, 1000, 1000},
	    {"one at half strength", {{3000, 3000, 0}, {1500, 3000, 3000}}, 4500, 6000, 6000, 750, 750},
	    // The ratio is a mean of ratios, not the sum over the summed maximum (0.4 here).
	    {"a mean of ratios: 1.0 and 0.25", {{1000, 1000, 0}, {1000, 4000, 0}}, 2000, 5000, 2000, 625, 1000},
	    {"losses below the highest reached", {{2000, 3000, 3000}}, 2000, 3000, 3000, 666, 666},
	    {"strength read above the maximum is clamped", {{5000, 3000, 0}}, 3000, 3000, 3000, 1000, 1000},
	};
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(c.name);
		CArmy army;
		for (const SSubUnit& subUnit : c.subUnits)
			UnitTestKit::AddSubUnit(army, CFixedPoint::FromRaw(subUnit.strength), CFixedPoint::FromRaw(subUnit.maximum), CFixedPoint::FromRaw(subUnit.highest));
		EXPECT_EQ(army.GetStrength().GetRaw(), c.strength);
		EXPECT_EQ(army.GetMaxStrength().GetRaw(), c.maxStrength);
		EXPECT_EQ(army.GetHighestStrength().GetRaw(), c.highest);
		EXPECT_EQ(army.GetStrengthRatio().GetRaw(), c.ratio);
		EXPECT_EQ(army.GetEntryStrengthRatio().GetRaw(), c.entryRatio);
		EXPECT_EQ(army.GetSubUnitCount(), static_cast<int>(c.subUnits.size()));
	}
}

TEST(UnitState, ValuesFollowTheSubUnitsAsTheyChange)
{
	CArmy army;
	CSubUnit* first = UnitTestKit::AddSubUnit(army, CFixedPoint(3), CFixedPoint(3));
	CSubUnit* second = UnitTestKit::AddSubUnitOfKind(army, CSubUnitDefinition::KIND_NAVAL, CFixedPoint(2), CFixedPoint(4));
	EXPECT_EQ(army.GetSubUnitCount(), 2);
	EXPECT_EQ(army.GetLandSubUnitCount(), 1) << "only brigades count as land sub-units";
	EXPECT_EQ(army.GetStrength(), CFixedPoint(5));
	EXPECT_EQ(army.GetFirstSubUnitDefinition(), &first->GetDefinition());

	// Losses and reinforcement show at once, and the highest strength keeps the peak.
	first->SetStrength(CFixedPoint(1));
	EXPECT_EQ(army.GetStrength(), CFixedPoint(3));
	EXPECT_EQ(army.GetHighestStrength(), CFixedPoint(5));

	army.RemoveSubUnit(first);
	delete first;
	EXPECT_EQ(army.GetSubUnitCount(), 1);
	EXPECT_EQ(army.GetLandSubUnitCount(), 0);
	EXPECT_EQ(army.GetMaxStrength(), CFixedPoint(4));
	EXPECT_EQ(army.GetFirstSubUnitDefinition(), &second->GetDefinition());

	// A brigade in the ship's place: the same number of sub-units, one land sub-unit more,
	// and the same again when the list is changed directly.
	army.RemoveSubUnit(second);
	delete second;
	CSubUnit* third = UnitTestKit::AddSubUnit(army, CFixedPoint(3), CFixedPoint(3));
	EXPECT_EQ(army.GetSubUnitCount(), 1);
	EXPECT_EQ(army.GetLandSubUnitCount(), 1);
	army.Remove(third);
	EXPECT_EQ(army.GetLandSubUnitCount(), 0);
	army.AddTail(third);
	EXPECT_EQ(army.GetLandSubUnitCount(), 1);
}

TEST(UnitState, TheAttackDelayCountsEveryPartOfAnHour)
{
	struct SCase
	{
		int hours;  // raw
		int whole;
	};
	const SCase cases[] = {{0, 0}, {-500, 0}, {1, 1}, {1000, 1}, {1001, 2}, {2500, 3}, {12000, 12}};
	CArmy army;
	for (const SCase& c : cases)
	{
		army.SetAttackDelayHours(CFixedPoint::FromRaw(c.hours));
		EXPECT_EQ(army.GetAttackDelay(), c.whole) << c.hours;
	}
}

TEST(UnitState, AComputerAgentCommandsTheUnitAndThoseBelowIt)
{
	CArmy corps;
	corps.SetCommandLevel(CUnit::LEVEL_CORPS);
	CArmy division;
	division.AttachTo(&corps);
	EXPECT_FALSE(corps.HasAIAgent());
	EXPECT_FALSE(division.IsUnderAIAgent());
	CAIAgent agent;
	corps.SetAIAgent(&agent);
	EXPECT_TRUE(corps.HasAIAgent());
	EXPECT_FALSE(division.HasAIAgent());
	EXPECT_TRUE(division.IsUnderAIAgent());
	corps.SetAIAgent(nullptr);
	EXPECT_FALSE(division.IsUnderAIAgent());
	division.DetachFromParent();
}

namespace
{
// Provinces 1 to 4 in a chain, all German; province 4 is sea, province 2 a port on it.
class UnitPlaces : public ::testing::Test
{
protected:
	void SetUp() override
	{
		m_pWorld = std::make_unique<CAreaWorld>(4, std::vector<std::pair<int, int>>{{1, 2}, {2, 3}, {2, 4}});
		m_pWorld->Province(4).GetTemplate()->SetLand(false);
		m_pWorld->Province(2).CreatePort(4);
		m_pWorld->Control("GGGG");
		CAreaWorld::Build();
	}
	void TearDown() override
	{
		m_Units.clear();
		m_pWorld.reset();
	}

	template <class T>
	T* Make()
	{
		T* made = new T();
		made->SetOwner(TagOf('G'));
		m_Units.emplace_back(made);
		return made;
	}

	CProvince& Province(int id) { return m_pWorld->Province(id); }

	std::unique_ptr<CAreaWorld> m_pWorld;
	// Each unit leaves its province before it goes.
	struct SLeaving
	{
		void operator()(CUnit* unit) const
		{
			unit->SetLocation(nullptr);
			delete unit;
		}
	};
	std::vector<std::unique_ptr<CUnit, SLeaving>> m_Units;
};
}  // namespace

// Whether only one country's units stand in a province is kept between questions: each
// arrival, departure and change of owner must be seen at the next one.
TEST_F(UnitPlaces, TheSoleOwnerOfAProvincesUnitsFollowsArrivalsDeparturesAndNewOwners)
{
	const CCountryTag germany = TagOf('G');
	const CCountryTag france = TagOf('F');
	CProvince& place = Province(1);
	EXPECT_TRUE(place.HoldsOnlyUnitsOf(germany) && place.HoldsOnlyUnitsOf(france)) << "nobody stands there";
	CArmy* first = Make<CArmy>();
	CArmy* second = Make<CArmy>();
	first->SetLocation(1);
	second->SetLocation(1);
	EXPECT_TRUE(place.HoldsOnlyUnitsOf(germany));
	EXPECT_FALSE(place.HoldsOnlyUnitsOf(france));
	second->SetOwner(france);
	EXPECT_FALSE(place.HoldsOnlyUnitsOf(germany)) << "a unit changed hands where it stands";
	EXPECT_FALSE(place.HoldsOnlyUnitsOf(france));
	first->SetLocation(3);
	EXPECT_TRUE(place.HoldsOnlyUnitsOf(france)) << "the German unit left";
	EXPECT_FALSE(place.HoldsOnlyUnitsOf(germany));
	first->SetLocation(1);
	EXPECT_FALSE(place.HoldsOnlyUnitsOf(france)) << "and came back";
	second->SetLocation(nullptr);
	first->SetLocation(nullptr);
	EXPECT_TRUE(place.HoldsOnlyUnitsOf(france));
}

TEST_F(UnitPlaces, ALocationByIdLeavesTheOldProvinceListAndJoinsTheNew)
{
	CArmy* army = Make<CArmy>();
	CArmy* other = Make<CArmy>();
	army->SetLocation(1);
	other->SetLocation(1);
	EXPECT_EQ(UnitsIn(Province(1).GetUnits()), (std::vector<CUnit*>{army, other}));
	EXPECT_EQ(army->GetLocationProvince(), &Province(1));

	// Staying where it is keeps its place in front of the other unit.
	army->SetLocation(1);
	EXPECT_EQ(UnitsIn(Province(1).GetUnits()), (std::vector<CUnit*>{army, other}));

	army->SetLocation(3);
	EXPECT_EQ(UnitsIn(Province(1).GetUnits()), (std::vector<CUnit*>{other}));
	EXPECT_EQ(UnitsIn(Province(3).GetUnits()), (std::vector<CUnit*>{army}));
	EXPECT_EQ(army->GetLocation(), 3);

	// An id that names no province: out of every list, the id kept as given.
	army->SetLocation(77);
	EXPECT_TRUE(Province(3).GetUnits().IsEmpty());
	EXPECT_EQ(army->GetLocationProvince(), nullptr);
	EXPECT_EQ(army->GetLocation(), 77);
	army->SetLocation(0);
	EXPECT_EQ(army->GetLocation(), 0);
	army->SetLocation(-4);
	EXPECT_EQ(army->GetLocation(), 0) << "a negative id is no location";
}

TEST_F(UnitPlaces, AFleetInAPortJoinsThePortListAndLeavesItAgain)
{
	CNavy* fleet = Make<CNavy>();
	CPort* port = Province(2).GetPort();
	ASSERT_NE(port, nullptr);
	fleet->SetLocation(2);
	EXPECT_TRUE(port->GetUnits().Contains(fleet));
	EXPECT_TRUE(Province(2).GetUnits().Contains(fleet));
	fleet->SetLocation(2);
	EXPECT_EQ(port->GetUnits().GetSize(), 1) << "re-entering the same port lists it once";
	fleet->SetLocation(4);
	EXPECT_FALSE(port->GetUnits().Contains(fleet));
	EXPECT_TRUE(Province(4).GetUnits().Contains(fleet));
	// An army in the port province stays out of the port's list.
	CArmy* army = Make<CArmy>();
	army->SetLocation(2);
	EXPECT_TRUE(port->GetUnits().IsEmpty());
}

TEST_F(UnitPlaces, AFleetInALandProvinceWithoutAPortIsLoggedAndListedAllTheSame)
{
	CCapturedLog log;
	CNavy* fleet = Make<CNavy>();
	fleet->SetName("Home Fleet");
	fleet->SetLocation(3);
	EXPECT_TRUE(Province(3).GetUnits().Contains(fleet));
	const std::vector<std::string> errors = log.Lines(LOG_ERROR);
	ASSERT_EQ(errors.size(), 1u);
	const std::string expected = "NavalunitHome Fleet (" + std::string(TagOf('G').GetTag()) +
	                             ") placed in non port " + Province(3).GetSelectableName().GetStdString() +
	                             " as 3 is not a port.";
	EXPECT_EQ(errors[0].substr(0, expected.size()), expected);
	// At sea nothing is logged.
	log.Clear();
	fleet->SetLocation(4);
	EXPECT_TRUE(log.Lines(LOG_ERROR).empty());
}

TEST_F(UnitPlaces, TheBaseIsTheProvinceOfTheBaseTheUnitBelongsTo)
{
	CAir* air = Make<CAir>();
	EXPECT_EQ(air->GetBase(), 0);
	air->JoinBase(Province(3).GetAirBaseUnits());
	EXPECT_EQ(air->GetBase(), 3);
	EXPECT_TRUE(Province(3).GetAirBaseUnits()->GetUnits().Contains(air));
	air->JoinBase(nullptr);
	EXPECT_EQ(air->GetBase(), 0);
	EXPECT_TRUE(Province(3).GetAirBaseUnits()->GetUnits().IsEmpty());
}

// A unit of a save that joins its base or its lender's list of lent units before its
// location turns out bad is dropped, and those lists let it go with it (a damaged save
// left the freed unit there for the daily supply count and the reinforcement to read);
// one with a location stays in both. A second lender replaces the first in its list.
TEST_F(UnitPlaces, AUnitReadWithoutALocationLeavesTheBaseAndTheLenderItJoined)
{
	CCountry& france = CountryOf('F');
	CCountry& england = CountryOf('E');
	struct SCase
	{
		const char* fields;
		bool kept;
	};
	const SCase cases[] = {
		{"", false},
		{"location = 4294967295 ", false},
		{"location = -2147483648 ", false},
		{"location = 3 ", true},
	};
	for (const SCase& c : cases)
	{
		CNavy* fleet = Make<CNavy>();
		CMemorySource source(std::string("location = 4 air = { name = \"Wing\" base = 3 expeditionary_owner = \"ENG\" "
		                                 "expeditionary_owner = \"FRA\" ") + c.fields + "}\n}");
		fleet->ReadBlock(source.Reader());
		ASSERT_EQ(fleet->GetChildren().size(), c.kept ? 1u : 0u) << c.fields;
		EXPECT_EQ(Province(3).GetAirBaseUnits()->GetUnits().GetSize(), c.kept ? 1 : 0) << c.fields;
		EXPECT_EQ(france.GetLentUnits().GetSize(), c.kept ? 1 : 0) << c.fields;
		EXPECT_TRUE(england.GetLentUnits().IsEmpty()) << c.fields;
		// The kept group is its country's, which deletes it; it leaves the map first.
		if (c.kept)
		{
			CUnit* air = fleet->GetChildren().front();
			air->JoinBase(nullptr);
			air->SetLocation(nullptr);
			france.RemoveFromSecondUnitList(air);
		}
	}
}

// Every save writes "---" for a unit nobody lent: it names no lender, and the units read
// join no country's list of lent units (the empty tag's placeholder country took them all,
// and each unit read searched that ever longer list).
TEST_F(UnitPlaces, AUnitSavedAsLentByNobodyJoinsNoListOfLentUnits)
{
	CCountry* nobody = CCountryTag().GetCountry();
	ASSERT_NE(nobody, nullptr);
	CNavy* fleet = Make<CNavy>();
	CMemorySource source("location = 4 expeditionary_owner = \"---\" air = { name = \"Wing\" location = 3 "
	                     "expeditionary_owner = \"---\" }\n}");
	fleet->ReadBlock(source.Reader());
	ASSERT_EQ(fleet->GetChildren().size(), 1u);
	EXPECT_TRUE(fleet->GetExpeditionaryOwner().IsNull());
	EXPECT_TRUE(nobody->GetLentUnits().IsEmpty());
	EXPECT_TRUE(CountryOf('F').GetLentUnits().IsEmpty());
	fleet->GetChildren().front()->SetLocation(nullptr);
}

// A fleet dropped for want of a location takes the armies read aboard it with it, each
// with its divisions: they were listed with the owner and placed at sea, and had kept the
// freed fleet as their carrier.
TEST_F(UnitPlaces, AFleetReadWithoutALocationDropsTheArmiesAboard)
{
	CCountry& germany = CountryOf('G');
	const int before = germany.GetUnits().GetSize();
	CNavy* fleet = Make<CNavy>();
	CMemorySource source("location = 4 navy = { name = \"Lost Fleet\" corps = { name = \"Aboard\" location = 4 "
	                     "division = { name = \"Below\" location = 4 } } }\n}");
	fleet->ReadBlock(source.Reader());
	EXPECT_TRUE(fleet->GetChildren().empty());
	EXPECT_EQ(germany.GetUnits().GetSize(), before);
	ASSERT_EQ(Province(4).GetUnits().GetSize(), 1) << "only the fleet that stays";
	EXPECT_TRUE(Province(4).GetUnits().Contains(fleet));
}

TEST_F(UnitPlaces, AUnitMovesWhileAPathLiesAheadAndStopsWithIt)
{
	CArmy* army = Make<CArmy>();
	UnitTestKit::AddFullSubUnits(*army, 1);
	army->SetLocation(1);
	EXPECT_FALSE(army->IsMoving());
	CList<int> path;
	path.AddTail(2);
	path.AddTail(3);
	army->AddMovement(path, true);
	EXPECT_TRUE(army->IsMoving());
	army->CancelMovement(true);
	EXPECT_FALSE(army->IsMoving());
	army->AddMovement(path, true);
	army->SetMovementProgress(CFixedPoint(1));
	army->Stop();
	EXPECT_FALSE(army->IsMoving());
	EXPECT_EQ(army->GetMovementProgress(), CFixedPoint());
	EXPECT_EQ(army->GetLocation(), 1) << "stopping moves nobody";
}

TEST_F(UnitPlaces, ADeletedFleetLeavesTheProvinceAndThePort)
{
	CNavy* fleet = new CNavy();
	fleet->SetOwner(TagOf('G'));
	CountryOf('G').AddUnit(fleet);
	fleet->SetLocation(2);
	ASSERT_TRUE(Province(2).GetPort()->GetUnits().Contains(fleet));
	GetCurrentGameState()->DeleteUnitChecked(fleet, true);
	EXPECT_FALSE(Province(2).GetUnits().Contains(fleet));
	EXPECT_TRUE(Province(2).GetPort()->GetUnits().IsEmpty());
}

TEST_F(UnitPlaces, AUnitIsAtItsBaseOnlyInTheBaseProvince)
{
	CAir* air = Make<CAir>();
	air->SetLocation(3);
	EXPECT_FALSE(air->IsAtBase()) << "no base";
	air->JoinBase(Province(3).GetAirBaseUnits());
	EXPECT_TRUE(air->IsAtBase());
	air->SetLocation(1);
	EXPECT_FALSE(air->IsAtBase()) << "away from the airfield";

	// On a carrier: where the carrier's fleet is.
	CNavy* fleet = Make<CNavy>();
	CSubUnit* carrier = UnitTestKit::AddSubUnit(*fleet, CFixedPoint(1), CFixedPoint(1));
	ASSERT_TRUE(carrier->IsShip());
	fleet->SetLocation(4);
	air->JoinBase(&static_cast<CShip*>(carrier)->GetCarrierBase());
	EXPECT_FALSE(air->IsAtBase()) << "the carrier is at sea elsewhere";
	air->SetLocation(4);
	EXPECT_TRUE(air->IsAtBase());
	air->JoinBase(nullptr);
}
