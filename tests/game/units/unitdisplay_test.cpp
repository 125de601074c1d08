// What a unit's counter shows: its number (men of an army, sub-units of a fleet or air
// group), the red mark of an army below its required strength, the label the player's
// view allows ("???" at low intel), and the name fitted to a field; and the brigades'
// strength as men.

#include "unittestkit.h"

#include "defs/maprenderingoptions.h"
#include "defs/settings.h"
#include "units/leader.h"
#include "units/unitdisplay.h"

#include <gtest/gtest.h>

namespace
{
using UnitTestKit::AddSubUnit;

// The map option "show_unit_names" for the test, put back afterwards.
class CShowUnitNames
{
public:
	explicit CShowUnitNames(bool show)
	    : m_Saved(CSettings::GetInstance().GetMapRenderingOptions().GetShowUnitNames())
	{
		CSettings::GetInstance().GetMapRenderingOptions().SetShowUnitNames(show);
	}
	~CShowUnitNames() { CSettings::GetInstance().GetMapRenderingOptions().SetShowUnitNames(m_Saved); }
	CShowUnitNames(const CShowUnitNames&) = delete;
	CShowUnitNames& operator=(const CShowUnitNames&) = delete;

private:
	bool m_Saved;
};
} // namespace

TEST(UnitTexts, AbbreviatedNumbersOfMen)
{
	struct SCase
	{
		int strength;  // raw thousandths
		const char* text;
	};
	const SCase cases[] = {
	    {100000, "10,000"}, {3000, "300"},      {10050, "1,005"},  {1000000, "100K"},
	    {25000000, "2.50M"}, {9990, "999"},     {10000, "1,000"},  {999990, "99,999"},
	    {19999990, "1999K"}, {20000000, "2.00M"}, {25678000, "2.56M"}, {0, "0"},
	};
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(c.strength);
		EXPECT_EQ(FormatAbbreviatedNumber(CFixedPoint::FromRaw(c.strength)).GetStdString(), c.text);
	}
	EXPECT_EQ(FormatGroupedNumber(12050).GetStdString(), "12,050");
	EXPECT_EQ(FormatGroupedNumber(1001).GetStdString(), "1,001");
}

TEST(UnitTexts, StrengthTextsOfBrigadesShipsAndWings)
{
	CArmy army;
	EXPECT_EQ(AddSubUnit(army, CFixedPoint::FromRaw(10050), CFixedPoint(100))->GetStrengthText().GetStdString(), "1,005");
	CNavy fleet;
	// Cut, not rounded.
	EXPECT_EQ(AddSubUnit(fleet, CFixedPoint::FromRaw(85500), CFixedPoint(100))->GetStrengthText().GetStdString(), "85%");
	CAir air;
	EXPECT_EQ(AddSubUnit(air, CFixedPoint::FromRaw(99999), CFixedPoint(100))->GetStrengthText().GetStdString(), "99%");
}

TEST(UnitTexts, AnArmyCountsItsMenAndAFleetItsShips)
{
	struct SCase
	{
		std::vector<int> strengths;  // raw, each brigade of maximum 100.0
		bool worn;                   // the brigades were at full strength once
		const char* text;
	};
	const SCase cases[] = {
	    {{9990}, false, "999"},
	    {{10050}, false, "1,005"},
	    {{100000, 20500}, false, "12,050"},
	    // Each brigade is cut to whole men before the sum: 0.012 x 100 is 1 man twice.
	    {{12, 12}, false, "2"},
	    {{40000, 9990}, true, "\xA7R" "4,999"},
	    {{60000}, true, "6,000"},
	};
	for (const SCase& c : cases)
	{
		CArmy army;
		for (int strength : c.strengths)
			AddSubUnit(army, CFixedPoint::FromRaw(strength), CFixedPoint(100), c.worn ? CFixedPoint(100) : CFixedPoint());
		SCOPED_TRACE(c.text);
		// Below the required ratio (half, with no officers or leader counted) the number
		// turns red.
		EXPECT_EQ(army.GetCounterText().GetStdString(), c.text);
	}
	CNavy fleet;
	for (int i = 0; i < 3; ++i)
		AddSubUnit(fleet, CFixedPoint(1), CFixedPoint(100));
	EXPECT_EQ(fleet.GetCounterText().GetStdString(), "3");
	CAir air;
	EXPECT_EQ(air.GetCounterText().GetStdString(), "0");
}

TEST(UnitTexts, TheCounterLabelFollowsTheIntelLevelAndTheNameOption)
{
	CArmy army;
	army.SetName(CString("1st Panzer"));
	CLeader leader;
	leader.SetName(CString("Guderian"));
	struct SCase
	{
		int level;
		bool names;
		bool withLeader;
		const char* label;
	};
	const SCase cases[] = {
	    {4, true, true, "???"},          {0, false, true, "???"},        {5, true, true, "1st Panzer"},
	    {9, false, true, "Guderian"},     {9, false, false, ""},          {9, true, false, "1st Panzer"},
	};
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(c.label);
		const CShowUnitNames names(c.names);
		army.SetIntelLevel(c.level);
		army.SetLeader(c.withLeader ? &leader : nullptr);
		army.RefreshCounterLabel();
		EXPECT_EQ(army.GetCounterLabel().GetStdString(), c.label);
	}
	army.SetLeader(nullptr);
	// Renaming shows the new name at once while names are shown.
	const CShowUnitNames names(true);
	army.SetIntelLevel(9);
	army.SetName(CString("2nd Panzer"));
	EXPECT_EQ(army.GetCounterLabel().GetStdString(), "2nd Panzer");
}

TEST(UnitTexts, ShortNamesEndInDotsOnlyWhenCut)
{
	CArmy army;
	army.SetName(CString("Armeegruppe"));  // eleven characters
	struct SCase
	{
		int length;
		const char* text;
	};
	const SCase cases[] = {{3, "..."}, {2, "Armeegruppe"}, {8, "Armee..."}, {11, "Armeegruppe"}, {20, "Armeegruppe"}};
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(c.length);
		EXPECT_EQ(army.GetShortName(c.length).GetStdString(), c.text);
	}
}
