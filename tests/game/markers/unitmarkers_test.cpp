// Unit markers of a province: the kind each unit falls under when its marker is added
// and updated, the units that get none, the seven shield slots per kind and the counter
// stacks that keep every unit's counter.

#include "map/unitbaseprovince.h"
#include "map/province.h"
#include "../samplecountries.h"
#include "combat/combat.h"
#include "files/keywords.h"
#include "map/provincetemplate.h"
#include "markers/unitmarkers.h"
#include "units/unit.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
// The keyword decides the unit's type. The owner tag is looked up in the country database, so this
// is called only after SetUp has run UseSampleCountries.
std::unique_ptr<CUnit> MakeUnit(const char* keyword)
{
	auto unit = std::make_unique<CUnit>(GetOrAddKeywordId(keyword));
	unit->SetOwner(CCountryDataBase::GetInstance().FindTag("GER"));
	return unit;
}

// A combat fought elsewhere that a test unit joins on one side.
CCombat& AttackerCombat()
{
	// Static, so the combat outlives each unit that joins it; a unit has to leave it before being
	// destroyed.
	static CCombat combat(CCombat::LAND, 7);
	return combat;
}
CCombat& DefenderCombat()
{
	static CCombat combat(CCombat::LAND, 8);
	return combat;
}
// An air group that flies a test army.
CUnit& CarryingPlane()
{
	static CUnit plane(GetOrAddKeywordId("air"));
	return plane;
}

// gtest builds the fixture anew for each test, so both templates start without stacks and their
// shield counts start at zero.
class UnitMarkers : public ::testing::Test
{
protected:
	void SetUp() override
	{
		UseSampleCountries();
		m_Sea.SetLand(false);
	}
	CProvinceTemplate m_Land{1, 1};
	CProvinceTemplate m_Sea{2, 2};
};
} // namespace

TEST_F(UnitMarkers, TheKindOfAnAddedMarkerFollowsTheTestsInOrder)
{
	auto fleet = MakeUnit("navy");
	struct SCase
	{
		const char* name;
		const char* keyword;
		// A plain function pointer accepts only lambdas without captures, so the cases reach the
		// combats and the carrying plane through the functions above and get the fleet as a
		// parameter.
		void (*prepare)(CUnit& unit, CUnit& fleet);
		bool atSea;
		int kind;
	};
	const SCase cases[] = {
		{"a standing army", "division", [](CUnit&, CUnit&) {}, false, 0},
		{"a moving army", "division", [](CUnit& u, CUnit&) { u.GetPath().AddTail(2); }, false, 1},
		{"the attacker of the local combat", "division",
		 [](CUnit& u, CUnit&) {
			 // The unit both attacks and has a path. Expecting 2 rather than 1 pins down that the
			 // attacker test comes before the moving test.
			 AttackerCombat().AddUnit(&u, true);
			 u.GetPath().AddTail(2);
		 },
		 false, 2},
		{"a defender", "division", [](CUnit& u, CUnit&) { DefenderCombat().AddUnit(&u, false); }, false, 3},
		{"an air unit away from its base", "air", [](CUnit& u, CUnit&) { u.GetPath().AddTail(2); }, false, 4},
		{"an army aboard a standing fleet at sea", "division", [](CUnit& u, CUnit& f) { u.SetCarryingNavy(&f); },
		 true, 0},
		{"an army aboard a moving fleet at sea", "division",
		 [](CUnit& u, CUnit& f) {
			 // The army itself has no path. Only the fleet's path differs from the case before,
			 // and it alone turns kind 0 into kind 1.
			 u.SetCarryingNavy(&f);
			 f.GetPath().AddTail(2);
		 },
		 true, 1},
		{"an army carried by air", "division", [](CUnit& u, CUnit&) { u.SetCarryingAir(&CarryingPlane()); }, false, 4},
	};
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(c.name);
		// One fleet serves all the cases, so its path is emptied first; otherwise a standing-fleet
		// case run after the moving one would give kind 1.
		fleet->GetPath().RemoveAll();
		auto unit = MakeUnit(c.keyword);
		c.prepare(*unit, *fleet);
		CProvinceTemplate& where = c.atSea ? m_Sea : m_Land;
		where.AddUnitMarker(*unit);
		const CUnitMarkers& markers = where.GetUnitMarkers();
		EXPECT_EQ(markers.GetKind(unit.get()), c.kind);
		ASSERT_NE(markers.GetStack(c.kind), nullptr);
		EXPECT_EQ(markers.GetStack(c.kind)->GetCounters().back(), unit.get());
		// Slot 0 is expected each time because every pass removes its unit again, which frees the
		// slot for the next case of the same kind.
		EXPECT_EQ(markers.GetSlotUnit(c.kind, 0), unit.get());
		where.RemoveUnitMarker(*unit);
		// The unit is destroyed at the end of this pass while the combats live on, so it must
		// leave them here.
		unit->LeaveAllCombats();
	}
}

TEST_F(UnitMarkers, ShipsInPortTheirCargoAndAirUnitsAtBaseGetNoMarker)
{
	auto fleet = MakeUnit("navy");
	auto cargo = MakeUnit("division");
	cargo->SetCarryingNavy(fleet.get());
	auto plane = MakeUnit("air");
	// The plane stands at the airfield of the province it is in.
	CProvince field(1, &m_Land);
	plane->SetLocation(&field);
	plane->JoinBase(field.GetAirBaseUnits());
	// Guards the premise: a plane away from its base would get a marker of kind 4 and the loop
	// below would test something else.
	ASSERT_TRUE(plane->IsAtBase());
	for (const CUnit* unit : {fleet.get(), cargo.get(), plane.get()})
	{
		m_Land.AddUnitMarker(*unit);
		// Updating a unit that has no marker must not create one, and removing it afterwards must
		// be harmless.
		m_Land.UpdateUnitMarker(*unit);
		EXPECT_EQ(m_Land.GetUnitMarkers().GetKind(unit), -1);
		m_Land.RemoveUnitMarker(*unit);
	}
	// Not even an empty stack may be left behind: a stack is made only when a unit of its kind
	// first needs it.
	for (int kind = 0; kind < CUnitMarkers::KINDS; ++kind)
		EXPECT_EQ(m_Land.GetUnitMarkers().GetStack(kind), nullptr);
	EXPECT_EQ(m_Land.GetUnitMarkers().GetShieldsMade(), 0);
	// The field is declared after the plane and so destroyed before it; the plane drops its base
	// and location while both still exist.
	plane->JoinBase(nullptr);
	plane->SetLocation(nullptr);
}

// Units 0 to 6 take the seven slots of kind 0, so the unit at index 7 has a counter only.
TEST_F(UnitMarkers, AnEighthUnitGetsACounterButNoShield)
{
	std::vector<std::unique_ptr<CUnit>> units;
	for (int index = 0; index < 8; ++index)
	{
		units.push_back(MakeUnit("division"));
		m_Land.AddUnitMarker(*units.back());
	}
	const CUnitMarkers& markers = m_Land.GetUnitMarkers();
	EXPECT_EQ(markers.GetStack(0)->GetCounters().size(), 8u);
	EXPECT_EQ(markers.GetShield(units[7].get()), nullptr);
	EXPECT_NE(markers.GetShield(units[6].get()), nullptr);

	// One of the first seven leaves: its slot is free, the eighth still has no shield.
	m_Land.RemoveUnitMarker(*units[2]);
	EXPECT_EQ(markers.GetSlotUnit(0, 2), nullptr);
	EXPECT_EQ(markers.GetShield(units[7].get()), nullptr);
	EXPECT_EQ(markers.GetShieldsDeleted(), 1);
	EXPECT_EQ(markers.GetStack(0)->GetCounters().size(), 7u);
	// The units are destroyed before the fixture's templates, so the remaining seven are taken out
	// first; index 2 has already gone.
	for (size_t index = 0; index < units.size(); ++index)
		if (index != 2)
			m_Land.RemoveUnitMarker(*units[index]);
}

TEST_F(UnitMarkers, AnUpdateIntoANewKindKeepsTheCounter)
{
	// An air unit added away from its base is kind 4; standing still at its first
	// update it becomes kind 0, whose stack is made for it and holds its counter.
	auto plane = MakeUnit("air");
	m_Land.AddUnitMarker(*plane);
	const CUnitMarkers& markers = m_Land.GetUnitMarkers();
	ASSERT_EQ(markers.GetKind(plane.get()), 4);
	m_Land.UpdateUnitMarker(*plane);
	EXPECT_EQ(markers.GetKind(plane.get()), 0);
	ASSERT_NE(markers.GetStack(0), nullptr);
	EXPECT_EQ(markers.GetStack(0)->GetCounters(), std::vector<const CUnit*>{plane.get()});
	// One add shows that the counter entered the new stack once, not a second time when the stack
	// was made.
	EXPECT_EQ(markers.GetStack(0)->GetAdds(), 1);
	EXPECT_TRUE(markers.GetStack(4)->IsEmpty());
	EXPECT_FALSE(markers.GetStack(4)->IsShown());
	EXPECT_EQ(markers.GetSlotUnit(0, 0), plane.get()) << "the shield moves along";
	EXPECT_EQ(markers.GetSlotUnit(4, 0), nullptr);
	EXPECT_FALSE(markers.IsDisplayDirty()) << "the display was refreshed";

	// A retreating unit's shield shows it.
	plane->SetRetreating(true);
	// The kind stays 0 here, so this update has to refresh the existing shield, not just move
	// markers between kinds.
	m_Land.UpdateUnitMarker(*plane);
	EXPECT_EQ(markers.GetShield(plane.get())->GetState(), 2);
	m_Land.RemoveUnitMarker(*plane);
}

TEST_F(UnitMarkers, TheLastUnitOfAKindHidesItsStackWhichComesBackWithTheNext)
{
	auto first = MakeUnit("division");
	auto second = MakeUnit("division");
	m_Land.AddUnitMarker(*first);
	const CUnitMarkerStack* stack = m_Land.GetUnitMarkers().GetStack(0);
	m_Land.RemoveUnitMarker(*first);
	EXPECT_EQ(m_Land.GetUnitMarkers().GetStack(0), stack) << "kept for the next unit";
	EXPECT_FALSE(stack->IsShown());
	EXPECT_EQ(stack->GetHides(), 1);
	EXPECT_EQ(stack->GetRemoves(), 1);
	m_Land.AddUnitMarker(*second);
	EXPECT_TRUE(stack->IsShown());
	// Only the return counts as a show: the stack's first appearance, when it was made, is not in
	// this number.
	EXPECT_EQ(stack->GetShows(), 1);
	EXPECT_EQ(stack->GetAdds(), 2);
	m_Land.RemoveUnitMarker(*second);
	// Unlike the stack, shields are not reused: each of the two units had its own made and
	// deleted.
	EXPECT_EQ(m_Land.GetUnitMarkers().GetShieldsMade(), 2);
	EXPECT_EQ(m_Land.GetUnitMarkers().GetShieldsDeleted(), 2);
}

TEST_F(UnitMarkers, AnUpdateIntoAFullKindCostsTheShieldButNotTheCounter)
{
	std::vector<std::unique_ptr<CUnit>> moving;
	for (int index = 0; index < 7; ++index)
	{
		// These seven fill every shield slot of kind 1 before the unit under test arrives there.
		moving.push_back(MakeUnit("division"));
		moving.back()->GetPath().AddTail(2);
		m_Land.AddUnitMarker(*moving.back());
	}
	auto unit = MakeUnit("division");
	m_Land.AddUnitMarker(*unit);
	unit->GetPath().AddTail(2);
	m_Land.UpdateUnitMarker(*unit);
	const CUnitMarkers& markers = m_Land.GetUnitMarkers();
	EXPECT_EQ(markers.GetKind(unit.get()), 1);
	EXPECT_EQ(markers.GetShield(unit.get()), nullptr);
	EXPECT_EQ(markers.GetStack(1)->GetCounters().size(), 8u);
	// The old slot is given up even though the new kind has none free, so the unit ends with no
	// shield in either kind.
	EXPECT_EQ(markers.GetSlotUnit(0, 0), nullptr);
	m_Land.RemoveUnitMarker(*unit);
	for (const auto& other : moving)
		m_Land.RemoveUnitMarker(*other);
}
