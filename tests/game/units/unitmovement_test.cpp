// Units moving along their paths on small worlds built in code: step costs, boarding,
// several steps in one hour, blocked crossings, where armies and fleets may stand, and
// the move and cancel commands.

#include "../map/areatesthelpers.h"

#include "commands/unitcommands.h"
#include "core/id.h"
#include "technology/subunitdefinitions.h"
#include "units/subunit.h"
#include "units/unit.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace AreaTest;

namespace
{
// Provinces 1 to 5 in a chain, every step costing 1.000, all German.
class UnitMovement : public ::testing::Test
{
protected:
	void SetUp() override
	{
		// The unit commands find their unit through the id registry, which an earlier
		// test may have shut down.
		if (!IsIdRegistryInitialised())
			InitIdRegistry(0, 1);
		m_pWorld = std::make_unique<CAreaWorld>(5, std::vector<std::pair<int, int>>{{1, 2}, {2, 3}, {3, 4}, {4, 5}});
		for (int id = 1; id <= 5; ++id)
			for (SAdjacency& entry :
			     const_cast<std::vector<SAdjacency>&>(m_pWorld->Province(id).GetTemplate()->GetAdjacencies()))
				entry.cost = 1000;
		m_pWorld->Control("GGGGG");
		CAreaWorld::Build();
	}
	void TearDown() override
	{
		for (int id = 1; id <= 5; ++id)
			m_pWorld->Province(id).GetUnits().RemoveAll();
		m_pWorld.reset();
	}

	// A division of one brigade standing in the province.
	std::unique_ptr<CArmy> MakeDivision(int province)
	{
		auto army = std::make_unique<CArmy>();
		army->SetOwner(TagOf('G'));
		army->AddTail(new CSubUnit);  // the unit owns its sub-units
		army->SetLocation(&m_pWorld->Province(province));
		return army;
	}

	static std::vector<int> PathOf(const CUnit& unit) { return std::vector<int>(unit.GetPath().begin(), unit.GetPath().end()); }

	std::unique_ptr<CAreaWorld> m_pWorld;
};
}  // namespace

TEST_F(UnitMovement, ProgressOfThreeAndAHalfTakesThreeStepsAndKeepsAHalf)
{
	auto army = MakeDivision(1);
	CList<int> path;
	for (int id : {2, 3, 4, 5})
		path.AddTail(id);
	army->AddMovement(path, true);
	army->SetMovementProgress(CFixedPoint::FromRaw(3500));
	// As the hourly update does: once, then again while a further step is possible.
	int steps = 0;
	for (bool more = army->ProgressMovement(false); more; more = army->ProgressMovement(false))
		++steps;
	EXPECT_EQ(army->GetLocationProvince(), &m_pWorld->Province(4));
	EXPECT_EQ(army->GetMovementProgress().GetRaw(), 500);
	EXPECT_EQ(PathOf(*army), std::vector<int>{5});
	EXPECT_EQ(steps, 2) << "the third step leaves too little for a fourth";
	EXPECT_TRUE(m_pWorld->Province(4).GetUnits().Contains(army.get()));
	EXPECT_FALSE(m_pWorld->Province(1).GetUnits().Contains(army.get()));
	army->SetLocation(nullptr);
}

// The hourly step hands the step it looked up from one movement call to the next and
// looks it up again after every arrival: steps of different costs taken in one hour
// each pay their own cost, as the calls one by one do.
TEST_F(UnitMovement, SeveralStepsOfDifferentCostsInOneHourPayEachTheirOwnCost)
{
	const int costs[] = {1000, 2500, 500, 1000};  // 1-2, 2-3, 3-4, 4-5, both ways
	for (int from = 1; from <= 4; ++from)
	{
		for (SAdjacency& entry :
		     const_cast<std::vector<SAdjacency>&>(m_pWorld->Province(from).GetTemplate()->GetAdjacencies()))
			if (entry.province == from + 1)
				entry.cost = costs[from - 1];
		for (SAdjacency& entry :
		     const_cast<std::vector<SAdjacency>&>(m_pWorld->Province(from + 1).GetTemplate()->GetAdjacencies()))
			if (entry.province == from)
				entry.cost = costs[from - 1];
	}
	struct SCase
	{
		const char* name;
		int progress;
		int location;
		int left;
		std::vector<int> path;
	};
	const SCase cases[] = {
		{"three steps (1.0, 2.5, 0.5) and 0.2 left", 4200, 4, 200, {5}},
		{"the dearer second step is not taken", 3400, 2, 2400, {3, 4, 5}},
		{"all four steps", 5000, 5, 0, {}},
	};
	for (const SCase& c : cases)
	{
		auto hourly = MakeDivision(1);
		auto oneByOne = MakeDivision(1);
		for (CArmy* army : {hourly.get(), oneByOne.get()})
		{
			CList<int> path;
			for (int id : {2, 3, 4, 5})
				path.AddTail(id);
			army->AddMovement(path, true);
			army->SetMovementProgress(CFixedPoint::FromRaw(c.progress));
		}
		hourly->HourlyUpdate();
		for (bool more = oneByOne->ProgressMovement(false); more; more = oneByOne->ProgressMovement(false))
		{
		}
		for (CArmy* army : {hourly.get(), oneByOne.get()})
		{
			const char* how = army == hourly.get() ? " (hourly step)" : " (calls one by one)";
			EXPECT_EQ(army->GetLocationProvince(), &m_pWorld->Province(c.location)) << c.name << how;
			EXPECT_EQ(army->GetMovementProgress().GetRaw(), c.left) << c.name << how;
			EXPECT_EQ(PathOf(*army), c.path) << c.name << how;
			army->SetLocation(nullptr);
		}
	}
}

TEST_F(UnitMovement, StepCostsAndBoardingSpeed)
{
	m_pWorld->Province(3).GetTemplate()->SetLand(false);
	auto army = MakeDivision(2);
	struct SCase
	{
		const char* name;
		int next;
		int cost;
	};
	const SCase cases[] = {
		{"a listed land step costs its entry", 1, 1000},
		{"boarding from land to sea costs twelve hours", 3, 12000},
		{"a step without an entry costs 1.000", 5, 1000},
	};
	for (const SCase& c : cases)
	{
		CList<int> path;
		path.AddTail(c.next);
		army->AddMovement(path, true);
		CFixedPoint cost;
		army->GetNextStepCost(cost);
		EXPECT_EQ(cost.GetRaw(), c.cost) << c.name;
	}
	CList<int> boarding;
	boarding.AddTail(3);
	army->AddMovement(boarding, true);
	CFixedPoint speed;
	army->GetSpeed(speed);
	EXPECT_EQ(speed.GetRaw(), 1000) << "an army boarding moves 1.000 an hour";
	army->CancelMovement(true);
	CFixedPoint none;
	army->GetNextStepCost(none);
	EXPECT_EQ(none.GetRaw(), 0) << "no path, no cost";
	EXPECT_FALSE(army->IsMoving());
	army->SetLocation(nullptr);
}

TEST_F(UnitMovement, AReplacedPathKeepsProgressOnlyForTheSameFirstStep)
{
	auto army = MakeDivision(1);
	CList<int> toTwo;
	toTwo.AddTail(2);
	army->AddMovement(toTwo, true);
	army->SetMovementProgress(CFixedPoint::FromRaw(400));
	CList<int> again;
	again.AddTail(2);
	again.AddTail(3);
	army->AddMovement(again, true);
	EXPECT_EQ(army->GetMovementProgress().GetRaw(), 400);
	EXPECT_EQ(PathOf(*army), (std::vector<int>{2, 3}));
	army->AddMovement(toTwo, false);
	EXPECT_EQ(PathOf(*army), (std::vector<int>{2, 3, 2})) << "without replace the path is appended";
	CList<int> elsewhere;
	elsewhere.AddTail(3);
	army->AddMovement(elsewhere, true);
	EXPECT_EQ(army->GetMovementProgress().GetRaw(), 0);
	army->SetLocation(nullptr);
}

TEST_F(UnitMovement, AStepToAProvinceThatIsNoNeighbourCancelsTheMove)
{
	auto army = MakeDivision(1);
	CList<int> path;
	path.AddTail(4);
	army->AddMovement(path, true);
	army->SetMovementProgress(CFixedPoint(2));
	EXPECT_FALSE(army->ProgressMovement(false));
	EXPECT_TRUE(army->GetPath().IsEmpty());
	EXPECT_EQ(army->GetMovementProgress().GetRaw(), 0);
	EXPECT_EQ(army->GetLocationProvince(), &m_pWorld->Province(1));
	army->SetLocation(nullptr);
}

TEST_F(UnitMovement, ArmiesNeedAFleetWithRoomAtSea)
{
	m_pWorld->Province(3).GetTemplate()->SetLand(false);
	auto army = MakeDivision(2);
	EXPECT_FALSE(army->IsProvinceAccessible(m_pWorld->Province(3))) << "no fleet";
	EXPECT_TRUE(army->IsProvinceAccessible(m_pWorld->Province(1)));
	army->SetLocation(nullptr);
}

TEST_F(UnitMovement, UnitCommandsFindTheirUnitByNumberAndDoNothingOnceItIsGone)
{
	auto army = MakeDivision(1);
	army->SetId(CID(41, 4711));
	CountryOf('G').GetUnits().AddTail(army.get());
	CList<int> path;
	path.AddTail(2);
	army->AddMovement(path, true);
	CCancelMovementCommand cancel(army.get());
	ASSERT_TRUE(cancel.IsValid());
	cancel.Execute();
	EXPECT_TRUE(army->GetPath().IsEmpty());
	EXPECT_TRUE(CMoveCommand(army.get(), 3, true).IsValid());
	EXPECT_FALSE(CMoveCommand(army.get(), 99, true).IsValid()) << "a province outside the game";
	EXPECT_FALSE(CMoveCommand(army.get(), 0, true).IsValid());

	// Gone from the id registry (as a deleted unit is): the same commands do nothing.
	CountryOf('G').GetUnits().Remove(army.get());
	army->Unregister();
	army->AddMovement(path, true);
	EXPECT_FALSE(cancel.IsValid());
	cancel.Execute();
	EXPECT_EQ(PathOf(*army), std::vector<int>{2});
	EXPECT_FALSE(CMoveCommand(army.get(), 3, true).IsValid());
	army->SetLocation(nullptr);
}
