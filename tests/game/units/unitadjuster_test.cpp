// Unit adjusters (reading the four values, their arithmetic and their tooltip text) and
// unit bases (joining and leaving, selecting a base marker, the carrier base of a ship).

#include "../../common/logcapture.h"
#include "../../common/memorysource.h"
#include "log/logstream.h"
#include "country/countrytag.h"
#include "map/selectable.h"
#include "units/subunit.h"
#include "units/unit.h"
#include "technology/unitadjuster.h"
#include "units/unitbase.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
CUnitAdjuster Adjuster(int attack, int defence, int movement, int attrition)
{
	CUnitAdjuster adjuster;
	adjuster.SetAttack(CFixedPoint::FromRaw(attack));
	adjuster.SetDefence(CFixedPoint::FromRaw(defence));
	adjuster.SetMovement(CFixedPoint::FromRaw(movement));
	adjuster.SetAttrition(CFixedPoint::FromRaw(attrition));
	return adjuster;
}
}  // namespace

// Only the values that are not 0, joined by ", "; percentages for attack, defence and
// movement; attrition coloured the other way round.
TEST(UnitAdjuster, TextShowsEachValueThatIsNotZero)
{
	const struct
	{
		CUnitAdjuster adjuster;
		std::string text;
	} cases[] = {
		{Adjuster(0, 0, 0, 0), ""},
		{Adjuster(250, 0, -100, 500),
		 "UA_ATTACK \xA7G+25.0%\xA7W, UA_MOVEMENT \xA7R-10.0%\xA7W, UA_ATTRITION \xA7R+0.5%\xA7W"},
		{Adjuster(0, 1, 0, -250), "UA_DEFENCE \xA7G+0.1%\xA7W, UA_ATTRITION \xA7G-0.2%\xA7W"},
		{Adjuster(-1, 0, 0, 0), "UA_ATTACK \xA7R-0.1%\xA7W"},
	};
	for (const auto& test : cases)
		EXPECT_EQ(test.adjuster.GetText().GetStdString(), test.text);
}

TEST(UnitAdjuster, ModifierLineCutsTheDecimal)
{
	CString text("x");
	AppendModifierLine(text, CFixedPoint::FromRaw(1299), CString("L"), false);
	AppendModifierLine(text, CFixedPoint::FromRaw(0), CString("none"), false);
	AppendModifierLine(text, CFixedPoint::FromRaw(-5), CString("M"), true);
	EXPECT_EQ(text, "x, L \xA7G+1.2%\xA7W, M \xA7G-0.0%\xA7W");
}

// The four keys are read; any other is reported with the file name and skipped, the
// other values kept.
TEST(UnitAdjuster, ReadsItsFourValuesAndReportsOtherKeys)
{
	CCapturedLog log;
	CMemorySource source("night = { attack = 0.25 speed = { a = 1 } defence = -0.5 movement = 0.1 attrition = 2 }\n", false,
	                     "armour.txt");
	source.Reader().ReadNext();
	CUnitAdjuster adjuster;
	source.Reader().ReadObject(adjuster);
	EXPECT_EQ(adjuster.GetAttack(), CFixedPoint::FromRaw(250));
	EXPECT_EQ(adjuster.GetDefence(), CFixedPoint::FromRaw(-500));
	EXPECT_EQ(adjuster.GetMovement(), CFixedPoint::FromRaw(100));
	EXPECT_EQ(adjuster.GetAttrition(), CFixedPoint(2));
	EXPECT_EQ(log.Lines(LOG_ERROR), (std::vector<std::string>{"unknown key 'speed' in file armour.txt\n"}));
}

TEST(UnitAdjuster, ArithmeticActsOnAllFourValues)
{
	CUnitAdjuster sum = Adjuster(100, 200, 300, 400);
	sum.Add(Adjuster(100, -200, 300, 0));
	EXPECT_EQ(sum.GetText(), Adjuster(200, 0, 600, 400).GetText());
	sum.Scale(CFixedPoint::FromRaw(500));
	EXPECT_EQ(sum.GetAttack(), CFixedPoint::FromRaw(100));
	EXPECT_EQ(sum.GetMovement(), CFixedPoint::FromRaw(300));
	EXPECT_EQ(sum.GetAttrition(), CFixedPoint::FromRaw(200));
	sum.Divide(CFixedPoint(4));
	EXPECT_EQ(sum.GetAttack(), CFixedPoint::FromRaw(25));
	EXPECT_EQ(sum.GetMovement(), CFixedPoint::FromRaw(75));
	EXPECT_EQ(sum.GetAttrition(), CFixedPoint::FromRaw(50));
	EXPECT_TRUE(Adjuster(0, 0, 0, 0).IsZero());
	CUnitAdjuster copy;
	copy.CopyFrom(sum);
	EXPECT_EQ(copy.GetAttrition(), CFixedPoint::FromRaw(50));
	// A quotient by 0 is -0.001, as every fixed-point quotient by 0.
	copy.Divide(CFixedPoint());
	EXPECT_EQ(copy.GetAttack(), CFixedPoint::FromRaw(-1));
}

// A base lists its units in joining order and lets the first entry of a unit leave.
TEST(UnitBase, UnitsJoinAtTheEndAndLeaveFromTheFront)
{
	CNavy first;
	CNavy second;
	CUnitBaseProvince base(nullptr);
	base.AddUnit(&first);
	base.AddUnit(&second);
	base.AddUnit(&first);
	base.RemoveUnit(&first);
	EXPECT_EQ(base.GetUnits().GetSize(), 2);
	EXPECT_EQ(base.GetUnits().GetHeadData(), &second);
	base.RemoveUnit(&first);
	base.RemoveUnit(&first);
	EXPECT_EQ(base.GetUnits().GetSize(), 1);
	EXPECT_FALSE(base.IsCarrier());
}

// Selecting a base with fleets of three countries selects only the local player's fleets,
// in turn; a base holding one foreign fleet selects nothing; the marker leaves the
// selection.
TEST(UnitBase, SelectingTheMarkerCyclesThroughThePlayersUnits)
{
	const CCountryTag germany("GER", 1);
	const CCountryTag england("ENG", 2);
	const CCountryTag france("FRA", 3);
	CNavy a;
	CNavy b;
	CNavy c;
	CNavy d;
	a.SetOwner(germany);
	b.SetOwner(england);
	c.SetOwner(germany);
	d.SetOwner(france);
	CUnitBaseProvince base(nullptr);
	for (CNavy* fleet : {&a, &b, &c, &d})
		base.AddUnit(fleet);
	const CSelectable* expected[] = {&c, &a, &c, &a};
	for (const CSelectable* next : expected)
	{
		// The marker stands in the selection as the map put it there.
		CSelectionList list;
		list.AddTail(&base);
		base.SetSelected(true);
		SelectBasedUnit(base, base, list, germany);
		ASSERT_EQ(list.GetSize(), 1);
		EXPECT_EQ(list.GetHeadData(), next);
		EXPECT_FALSE(base.IsSelected());
		list.Clear();
	}
	// The foreign fleets stay behind the player's, in their order.
	std::vector<const CUnit*> order;
	for (const CUnit* unit : base.GetUnits())
		order.push_back(unit);
	EXPECT_EQ(order, (std::vector<const CUnit*>{&a, &c, &b, &d}));

	CUnitBaseProvince foreign(nullptr);
	foreign.AddUnit(&b);
	CSelectionList none;
	SelectBasedUnit(foreign, foreign, none, germany);
	EXPECT_TRUE(none.IsEmpty());
	CUnitBaseProvince own(nullptr);
	own.AddUnit(&a);
	CSelectionList one;
	SelectBasedUnit(own, own, one, germany);
	ASSERT_EQ(one.GetSize(), 1);
	EXPECT_EQ(one.GetHeadData(), &a);
	one.Clear();
}

TEST(UnitBase, CarrierBaseBelongsToItsShip)
{
	CShip ship;
	CUnitBaseCarrier carrier(ship);
	EXPECT_TRUE(carrier.IsCarrier());
	EXPECT_EQ(&carrier.GetShip(), &ship);
}
