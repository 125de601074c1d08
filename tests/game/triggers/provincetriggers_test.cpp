// Who owns, controls and has cores on a province, empty provinces and capitals; the
// lines they show and the provinces they ask the computer player to take. The world of
// CTriggerWorld: GER owns 1, 2 and 6, FRA 3 (cores FRA and GER), ITA 5, 4 is empty.

#include "triggertesthelpers.h"

#include "ai/aistrategy.h"
#include "log/logstream.h"

#include "../../common/logcapture.h"

#include <string>

namespace
{
class CProvinceTriggers : public CTriggerWorld
{
protected:
	bool Holds(const std::string& block, int province, const char* tag = "GER")
	{
		CEventScope scope(0);
		scope._Country = Tag(tag);
		scope._nProvince = province;
		return Parse(block)->Evaluate(scope);
	}
	std::string Line(const std::string& block, int province, bool negated = false)
	{
		CEventScope scope(0);
		scope._Country = Tag("GER");
		scope._nProvince = province;
		return Parse(block)->GetHeadData()->GetToolTip(scope, negated, 0).GetStdString();
	}
};

const std::string PROVINCE_TRIGGERS_YELLOW = "\xA7Y";
const std::string PROVINCE_TRIGGERS_WHITE = "\xA7W";
}  // namespace

TEST_F(CProvinceTriggers, OwnershipControlAndCoresHoldAsTheMapSays)
{
	m_Provinces[2]->SetController(Tag("FRA"));
	Country("GER").SetCapital(2);
	struct SCase
	{
		const char* block;
		int province;
		const char* country;
		bool holds;
	};
	const SCase cases[] = {
		{"owns = 2", 0, "GER", true},
		{"owns = 3", 0, "GER", false},
		{"owns = 4", 0, "---", true},  // the empty tag owns the unowned province
		{"controls = 2", 0, "GER", false},
		{"controls = 2", 0, "FRA", true},
		{"owned_by = FRA", 3, "GER", true},
		{"owned_by = XYZ", 4, "GER", true},  // an unknown tag is the empty tag
		{"owned_by = this", 1, "GER", true},
		{"owned_by = GER", 0, "GER", false},
		{"controlled_by = FRA", 2, "GER", true},
		{"controlled_by = owner", 1, "GER", true},
		{"controlled_by = owner", 2, "GER", false},
		{"controlled_by = owner", 4, "GER", true},
		{"controlled_by = owner", 0, "GER", false},
		{"is_core = 3", 0, "GER", true},
		{"is_core = 3", 0, "ITA", false},
		{"is_core = FRA", 3, "GER", true},
		{"is_core = 0", 3, "GER", true},    // the scope province and the scope country
		{"is_core = XYZ", 3, "ITA", false},
		{"is_core = this", 3, "GER", true},
		{"is_core = REB", 3, "GER", false},  // no rebel faction in the scope
		{"empty = yes", 4, "GER", true},
		{"empty = yes", 1, "GER", false},
		{"empty = no", 1, "GER", true},
		{"empty = yes", 0, "GER", false},
		{"empty = no", 0, "GER", false},
		{"has_empty_adjacent_province = yes", 3, "GER", true},
		{"has_empty_adjacent_province = no", 3, "GER", true},  // the value is not looked at
		{"has_empty_adjacent_province = yes", 1, "GER", false},
		{"has_empty_adjacent_province = yes", 0, "GER", false},
		{"capital = 2", 0, "GER", true},  // the capital, not the acting capital 1
		{"capital = 1", 0, "GER", false},
		{"is_capital = yes", 2, "GER", true},
		{"is_capital = yes", 1, "GER", false},
		{"is_capital = no", 4, "GER", true},
		{"is_capital = yes", 4, "GER", false},
	};
	for (const SCase& test : cases)
		EXPECT_EQ(Holds(test.block, test.province, test.country), test.holds)
		    << test.block << " in " << test.province << " for " << test.country;

	// "from" is the from country of the scope the condition is asked in.
	CEventScope scope(0);
	scope._nProvince = 5;
	scope._FromCountry = Tag("ITA");
	EXPECT_TRUE(Parse("owned_by = from controlled_by = from")->Evaluate(scope));
}

TEST_F(CProvinceTriggers, LinesNameTheProvinceOrCountry)
{
	struct SCase
	{
		const char* block;
		int province;
		bool negated;
		std::string line;
	};
	const SCase cases[] = {
		{"owns = 3", 0, false, "OWNS" + PROVINCE_TRIGGERS_YELLOW + "Calais" + PROVINCE_TRIGGERS_WHITE + "\n"},
		{"owns = 3", 0, true, "DO_NOT_OWN" + PROVINCE_TRIGGERS_YELLOW + "Calais" + PROVINCE_TRIGGERS_WHITE + "\n"},
		{"controls = 2", 0, true, "HAVENT_CONTROL_OVER" + PROVINCE_TRIGGERS_YELLOW + "Bonn" + PROVINCE_TRIGGERS_WHITE + "\n"},
		{"owned_by = FRA", 3, false, "OWNED_BY" + PROVINCE_TRIGGERS_YELLOW + "FRA" + PROVINCE_TRIGGERS_WHITE + "\n"},
		{"controlled_by = owner", 3, true, "NOT_CONTROLLED_BY" + PROVINCE_TRIGGERS_YELLOW + "ITS_OWNER" + PROVINCE_TRIGGERS_WHITE + "\n"},
		{"is_core = 3", 0, false, "HAVE_CORE_IN" + PROVINCE_TRIGGERS_YELLOW + "Calais" + PROVINCE_TRIGGERS_WHITE + "\n"},
		{"is_core = 3", 0, true, "HAVENT_CORE" + PROVINCE_TRIGGERS_YELLOW + "Calais" + PROVINCE_TRIGGERS_WHITE + "\n"},
		{"is_core = FRA", 3, false, "IS_COUNTRY_CORE\n"},
		{"empty = yes", 4, false, PROVINCE_TRIGGERS_YELLOW + "Dover" + PROVINCE_TRIGGERS_WHITE + "IS_EMPTY" + PROVINCE_TRIGGERS_WHITE + "\n"},
		{"empty = yes", 4, true, PROVINCE_TRIGGERS_YELLOW + "Dover" + PROVINCE_TRIGGERS_WHITE + "IS_NOT_EMPTY\n"},
		{"empty = no", 4, true, PROVINCE_TRIGGERS_YELLOW + "Dover" + PROVINCE_TRIGGERS_WHITE + "IS_EMPTY" + PROVINCE_TRIGGERS_WHITE + "\n"},
		{"has_empty_adjacent_province = no", 3, false, "HAVE_EMPTY_ADJACENT_PROVINCE\n"},
		{"capital = 1", 0, true, "THE_CAPITAL_IS_NOT" + PROVINCE_TRIGGERS_YELLOW + "Aachen" + PROVINCE_TRIGGERS_WHITE + "\n"},
		{"is_capital = no", 1, false, PROVINCE_TRIGGERS_YELLOW + "Aachen" + PROVINCE_TRIGGERS_WHITE + "IS_NOT_CAPITAL\n"},
	};
	for (const SCase& test : cases)
		EXPECT_EQ(Line(test.block, test.province, test.negated), test.line) << test.block;

	// The country form for a country that resolves to the empty tag shows no line.
	CEventScope scope(0);
	scope._nProvince = 3;
	EXPECT_EQ(Parse("is_core = XYZ")->GetChildrenToolTip(scope, false, 0).GetStdString(), "");
}

TEST_F(CProvinceTriggers, GoalsAskForTheProvincesTheStrategysCountryLacks)
{
	CAIStrategy strategy;
	strategy.SetTag(Tag("GER"));
	CEventScope scope(0);
	scope._Country = Tag("GER");
	Parse("owns = 3 owns = 2 controls = 5")->AddAIGoalsIn(strategy, scope, 100);
	EXPECT_EQ(strategy.GetProvinceGoal(3), 100);
	EXPECT_EQ(strategy.GetProvinceGoal(5), 100);
	EXPECT_EQ(strategy.GetProvinceGoals().GetSize(), 2);

	// Under "not": nothing for "owns"; "owned_by" another country only while it owns it.
	CAIStrategy negated;
	negated.SetTag(Tag("GER"));
	Parse("not = { owns = 4 }")->AddAIGoalsIn(negated, scope, 100);
	EXPECT_TRUE(negated.GetProvinceGoals().IsEmpty());
	scope._nProvince = 5;
	Parse("not = { owned_by = ITA }")->AddAIGoalsIn(negated, scope, 70);
	EXPECT_EQ(negated.GetProvinceGoal(5), 70);
	scope._nProvince = 3;
	Parse("not = { owned_by = ITA }")->AddAIGoalsIn(negated, scope, 70);
	EXPECT_EQ(negated.GetProvinceGoal(3), 0);
	// Not negated: the scope province, when the value is the strategy's own country.
	Parse("owned_by = GER owned_by = FRA")->AddAIGoalsIn(negated, scope, 30);
	EXPECT_EQ(negated.GetProvinceGoal(3), 30);
}

TEST_F(CProvinceTriggers, ProvinceNumbersAreCheckedWhenRead)
{
	CCapturedLog log;
	Parse("owns = 99\ncontrols = 2\nis_core = -4\ncapital = this\nis_core = GER\n", "events/p.txt");
	EXPECT_EQ(log.Count(LOG_ERROR, "province id 99 names no province in events/p.txt - line 1"), 1);
	EXPECT_EQ(log.Count(LOG_ERROR, "province id -4 names no province in events/p.txt - line 3"), 1);
	EXPECT_EQ(log.Count(LOG_ERROR, "names no province"), 2);
	EXPECT_EQ(log.Count(LOG_ERROR, "Unknown trigger-type"), 0);
}
