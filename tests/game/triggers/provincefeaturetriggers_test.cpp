// Province features, geography, revolts and units: thresholds, missing provinces, the
// names the databases do not know, the lines shown and the building goal.

#include "triggertesthelpers.h"

#include "ai/aistrategy.h"
#include "defs/modifierdatabase.h"
#include "defs/modifierdefinition.h"
#include "defs/modifierkinds.h"
#include "files/keywords.h"
#include "log/logstream.h"
#include "map/building.h"
#include "map/provincebuilding.h"
#include "map/region.h"
#include "triggers/provincefeaturetriggers.h"
#include "units/unit.h"

#include "../../common/logcapture.h"
#include "../modifier_test_helpers.h"

#include <string>
#include <typeinfo>
#include <vector>

namespace
{
// Builds the trigger world on freshly loaded building types and static modifiers, then asks single
// conditions in one of its provinces. Set-up fills the databases before the provinces exist. The
// helpers parse a block, place a scope and either evaluate the block or print its first statement.
// Tests change the provinces directly before asking, so a case sees whatever was set above its
// table. Tear-down runs the other way round: the units leave the lists, the world ends, the
// provinces go, and only then are the databases dropped.
class CProvinceFeatureTriggers : public CTriggerWorld
{
protected:
	void SetUp() override
	{
		// The definitions and both databases are shared by the whole process, so each test starts
		// by resetting them instead of relying on what an earlier one left.
		ModifierTest::ResetModifierDefinitions();
		// The provinces take their building entries from the database when made; a load
		// replaces the types of an earlier one.
		CMemorySource buildings("industry = { }\nfort = { }\n", false, "buildings.txt");
		CBuildingDataBase::GetInstance().Load(buildings.Reader());
		// Cleared before loading, so no modifier of an earlier test stays known; the test of
		// unknown names needs "gone" to be missing.
		CStaticModifierDataBase::GetInstance().Clear();
		// Two modifiers are enough: "harvest" is given to a province later, while "plague" stays
		// known but is never given.
		CMemorySource modifiers("harvest = { }\nplague = { }\n", false, "static_modifiers.txt");
		CStaticModifierDataBase::GetInstance().Load(modifiers.Reader());
		CTriggerWorld::SetUp();
	}
	void TearDown() override
	{
		// The lists hold plain pointers to units that belong to a test body, so they are emptied
		// while the provinces still exist.
		for (const auto& province : m_Provinces)
			province->GetUnits().RemoveAll();
		CTriggerWorld::TearDown();
		// The provinces' building entries come from the building database, so the provinces must
		// go before DestroyInstance.
		m_Provinces.clear();
		CBuildingDataBase::DestroyInstance();
		CStaticModifierDataBase::GetInstance().Clear();
	}

	// Sets the country and the province only. A test of "from" has to fill in _FromCountry itself.
	static void Place(CEventScope& scope, int province, const char* tag = "GER")
	{
		scope._Country = Tag(tag);
		scope._nProvince = province;
	}
	// Evaluates the whole block, so several statements would have to hold together. Each call
	// parses anew and uses a new scope, so no case affects the next.
	bool Holds(const std::string& block, int province)
	{
		CEventScope scope(0);
		Place(scope, province);
		return Parse(block)->Evaluate(scope);
	}
	// Asks the first statement directly, not the root, so the text has no mark or indent in front
	// and further statements would not show. Negation is passed as an argument; the block needs no
	// "not" around it.
	std::string Line(const std::string& block, int province, bool negated = false)
	{
		CEventScope scope(0);
		Place(scope, province);
		return Parse(block)->GetHeadData()->GetToolTip(scope, negated, 0).GetStdString();
	}
	// The province number is the index into m_Provinces. The result of the name lookup is
	// dereferenced at once, so the building must be one of the two loaded in SetUp.
	CProvinceBuilding& Entry(int province, const char* building)
	{
		return *m_Provinces[static_cast<size_t>(province)]->GetBuilding(*CBuildingDataBase::GetInstance().FindBuilding(building));
	}
};

// The hex escape ends after A7 because Y is no hex digit. A colour letter from A to F would be
// swallowed by the escape and need a split string.
const std::string YELLOW = "\xA7Y";
const std::string WHITE = "\xA7W";
}  // namespace

TEST_F(CProvinceFeatureTriggers, RevoltFiguresHoldStrictlyAboveTheirValue)
{
	// The rebels hold Bonn: its own revolt risk counts as pure risk.
	m_Provinces[2]->SetController(Tag("REB"));
	// Bonn's figures equal the value asked for: 5 against "= 5" must fail, and 5 against "= 4"
	// must hold.
	m_Provinces[2]->SetRevoltRisk(CFixedPoint(5));
	m_Provinces[2]->SetNationalism(CFixedPoint(5));
	// Aachen lies one raw step above 5, as 5001 raw is 5.001. This risk comes from a local
	// modifier, so "revolt_risk = 5" holds while even "pure_revolt_risk = 0" does not.
	m_Provinces[1]->GetLocalModifier().AddValue(CFixedPoint::FromRaw(5001), CModifierDefinition::Get(MODIFIER_MINIMUM_REVOLT_RISK));
	m_Provinces[1]->SetNationalism(CFixedPoint::FromRaw(5001));
	struct SCase
	{
		const char* block;
		int province;
		bool holds;
	};
	// Province 0 stands for a missing province. A figure read as 0 there would lie above -1 and
	// hold, so the false rows with -1 prove that a missing province fails outright.
	const SCase cases[] = {
		{"pure_revolt_risk = 5", 2, false}, {"revolt_risk = 5", 2, false},  {"nationalism = 5", 2, false},
		{"pure_revolt_risk = 4", 2, true},  {"revolt_risk = 5", 1, true},   {"nationalism = 5", 1, true},
		{"pure_revolt_risk = 0", 1, false}, {"revolt_risk = -1", 0, false}, {"nationalism = -1", 0, false},
		{"pure_revolt_risk = -1", 0, false},
	};
	for (const SCase& test : cases)
		EXPECT_EQ(Holds(test.block, test.province), test.holds) << test.block << " in " << test.province;
	// Aachen's risk of 5.001 does not appear: the line prints the value from the condition.
	// Negation selects another key, LOWER_THAN for HIGHER_THAN, and leaves the number alone.
	EXPECT_EQ(Line("revolt_risk = 5", 1), "REVOLT_RISK_HIGHER_THAN" + YELLOW + "5" + WHITE + "\n");
	EXPECT_EQ(Line("pure_revolt_risk = 5", 1, true), "PURE_REVOLT_RISK_LOWER_THAN" + YELLOW + "5" + WHITE + "\n");
	EXPECT_EQ(Line("nationalism = 2", 1, true), "NATIONALISM_LOWER_THAN" + YELLOW + "2" + WHITE + "\n");
}

TEST_F(CProvinceFeatureTriggers, PortsBlockadesFlagsModifiersAndBuildings)
{
	m_Provinces[4]->CreatePort(5);
	m_Provinces[4]->SetBlockaded(true);
	m_Provinces[1]->GetFlags().SetFlag("landed");
	// Set and then cleared, so that a cleared flag is seen to count as absent.
	m_Provinces[2]->GetFlags().SetFlag("landed");
	m_Provinces[2]->GetFlags().ClearFlag("landed");
	m_Provinces[1]->AddTimedModifier("harvest", 30);
	// 2.999 separates the two kinds of building condition: "has_building" holds for a level above
	// 0, while "industry = 3" fails because the level is not rounded up.
	Entry(1, "industry").SetCurrent(CFixedPoint::FromRaw(2999));
	// Exactly 3 meets "industry = 3": building levels compare with at least, unlike the strict
	// revolt figures.
	Entry(2, "industry").SetCurrent(CFixedPoint(3));
	struct SCase
	{
		const char* block;
		int province;
		bool holds;
	};
	// With no province, "port = no" and "is_blockaded = no" fail too, so "no" is not simply the
	// opposite of "yes". Calais at level 0 meets "industry = 0" but not "has_building = industry".
	const SCase cases[] = {
		{"port = yes", 4, true},      {"port = no", 4, false},     {"port = no", 1, true},
		{"port = no", 0, false},      {"is_blockaded = yes", 4, true}, {"is_blockaded = no", 1, true},
		{"is_blockaded = no", 0, false},
		{"has_province_flag = landed", 1, true},  {"has_province_flag = landed", 2, false},
		{"has_province_modifier = harvest", 1, true}, {"has_province_modifier = plague", 1, false},
		{"has_building = industry", 1, true},   {"has_building = industry", 3, false},  // level 0
		{"industry = 3", 1, false},             {"industry = 3", 2, true},              {"industry = 0", 3, true},
		{"fort = 1", 2, false},
	};
	for (const SCase& test : cases)
		EXPECT_EQ(Holds(test.block, test.province), test.holds) << test.block << " in " << test.province;

	struct SLine
	{
		const char* block;
		int province;
		bool negated;
		std::string line;
	};
	// A line tells what is asked, not what is true: "port = no" in Dover prints the text for
	// having no port although Dover has one.
	const SLine lines[] = {
		{"port = yes", 4, false, "HAVE_A_PORT_IN" + YELLOW + "Dover" + WHITE + "\n"},
		{"port = no", 4, false, "HAVE_NOT_A_IN" + YELLOW + "Dover" + WHITE + "\n"},
		{"is_blockaded = yes", 4, true, YELLOW + "Dover" + WHITE + " HAVE_NO_BLOCKADED\n"},
		{"has_province_flag = landed", 1, false, "HAVE_PROVINCE_FLAG'" + YELLOW + "landed" + WHITE + "'\n"},
		{"has_province_modifier = harvest", 1, true, "DONT_HAVE_THE_PROVICEN_MODIFIER" + YELLOW + "harvest" + WHITE + "\n"},
		{"has_building = industry", 1, false, "HAVE_A_X_INY\n"},
		{"industry = 3", 1, false, YELLOW + "industry" + WHITE + "BUILDING_AT_LEAST" + YELLOW + "3" + WHITE + "\n"},
	};
	for (const SLine& test : lines)
		EXPECT_EQ(Line(test.block, test.province, test.negated), test.line) << test.block;
}

TEST_F(CProvinceFeatureTriggers, UnknownNamesNeverHoldAndShowTheNameAsWritten)
{
	// Must exist before Parse, since unknown names are reported while the block is read.
	CCapturedLog log;
	const auto root = Parse("has_province_modifier = gone\nhas_building = castle\ncontinent = atlantis\nregion = nowhere\n");
	// The whole error text is compared, so this also shows that the unknown continent and region
	// are read without a report.
	EXPECT_EQ(log.GetAllText(LOG_ERROR), "Unknown modifier 'gone' referred to in has_province_modifier trigger.\n"
	                                     "Unknown building 'castle' referred to in has_building trigger.\n");
	CEventScope scope(0);
	Place(scope, 1);
	std::vector<std::string> lines;
	for (const CTrigger* child : *root)
	{
		EXPECT_FALSE(child->Evaluate(scope));
		lines.push_back(child->GetToolTip(scope, false, 0).GetStdString());
	}
	// Unknown names still leave a node in the tree. Stopping here on any other count keeps the
	// indexes below in range.
	ASSERT_EQ(lines.size(), 4u);
	const auto line = [&](size_t index) { return lines[index]; };
	EXPECT_EQ(line(0), "HAVE_THE_PROVINCE_MODIFIER" + YELLOW + "gone" + WHITE + "\n");
	EXPECT_EQ(line(2), YELLOW + "Aachen" + WHITE + "IS_ON_THE_CONTINET" + YELLOW + "atlantis" + WHITE + "\n");
	EXPECT_EQ(line(3), YELLOW + "Aachen" + WHITE + "IS_IN_REGION" + YELLOW + "nowhere" + WHITE + "\n");
	CAIStrategy strategy;
	strategy.SetTag(Tag("GER"));
	// The condition does not hold, yet a name without a building type must not turn into a
	// building wish.
	root->AddAIGoalsIn(strategy, scope, 50);
	EXPECT_EQ(strategy.GetBuildingValue("castle", 1), 0);
}

TEST_F(CProvinceFeatureTriggers, ContinentsRegionsAndTheBuildingGoal)
{
	CContinent europe("europe");
	CContinent asia("asia");
	CRegion rhine("rhine");
	m_Provinces[1]->SetContinent(&europe);
	m_Provinces[2]->SetContinent(&europe);
	m_Provinces[3]->SetContinent(&asia);
	m_Provinces[2]->AddRegion(&rhine);
	// The capitals decide what "this" and "from" mean for a continent: Bonn puts GER in europe,
	// and Calais puts FRA in asia.
	Country("GER").SetCapital(2);
	Country("FRA").SetCapital(3);

	// Filled in by hand instead of parsed, so the target is exactly the object above and no lookup
	// by name takes part.
	CContinentTrigger named;
	named._pContinent = &europe;
	CContinentTrigger self;
	self._bThis = true;
	CContinentTrigger from;
	from._bFrom = true;
	CRegionTrigger region;
	region._pRegion = &rhine;
	CEventScope scope(0);
	Place(scope, 1);
	scope._FromCountry = Tag("FRA");
	EXPECT_TRUE(named.Evaluate(scope));
	EXPECT_TRUE(self.Evaluate(scope));
	// Aachen is in europe and FRA's capital in asia, so "from" fails here and holds once the scope
	// moves to Calais.
	EXPECT_FALSE(from.Evaluate(scope));
	EXPECT_FALSE(region.Evaluate(scope));
	scope._nProvince = 2;
	EXPECT_TRUE(region.Evaluate(scope));
	scope._nProvince = 3;
	EXPECT_TRUE(from.Evaluate(scope));
	// "this" takes the root scope's stored country, even the empty tag with a province.
	CEventScope empty(0);
	Place(empty, 1, "---");
	EXPECT_FALSE(self.Evaluate(empty));

	CAIStrategy strategy;
	strategy.SetTag(Tag("GER"));
	// One wish for a building and one against it, asked in Fulda, where neither stands yet.
	const auto wish = Parse("has_building = industry not = { has_building = fort }");
	CEventScope fulda(0);
	Place(fulda, 6);
	wish->AddAIGoalsIn(strategy, fulda, 40);
	EXPECT_EQ(strategy.GetBuildingValue("industry", 6), 40);
	// Under "not" the condition adds no value for the building.
	EXPECT_EQ(strategy.GetBuildingValue("fort", 6), 0);
	// Once industry stands in Fulda the condition is met, so the second request leaves the value
	// at 40.
	Entry(6, "industry").SetCurrent(CFixedPoint(1));
	wish->AddAIGoalsIn(strategy, fulda, 40);
	EXPECT_EQ(strategy.GetBuildingValue("industry", 6), 40);
}

TEST_F(CProvinceFeatureTriggers, UnitsCountByNumberOrByCountry)
{
	CUnit first(GetOrAddKeywordId(CString("division")));
	first.SetOwner(Tag("GER"));
	CUnit second(GetOrAddKeywordId(CString("division")));
	second.SetOwner(Tag("FRA"));
	// Two units with different owners: both count for the number form, and one is enough for a
	// country form.
	m_Provinces[3]->GetUnits().AddTail(&first);
	m_Provinces[3]->GetUnits().AddTail(&second);
	struct SCase
	{
		const char* block;
		int province;
		bool holds;
	};
	// The number is a minimum: two units meet 2 but not 3, and an empty province meets 0.
	const SCase cases[] = {
		{"units_in_province = 0", 4, true},  {"units_in_province = 2", 3, true},
		{"units_in_province = 3", 3, false}, {"units_in_province = this", 3, true},
		{"units_in_province = this", 4, false}, {"country_units_in_province = FRA", 3, true},
		{"country_units_in_province = ITA", 3, false},
	};
	for (const SCase& test : cases)
		EXPECT_EQ(Holds(test.block, test.province), test.holds) << test.block;

	// Inside a context "from" differs: the entered scope's own from country for
	// "units_in_province", the root scope's for "country_units_in_province".
	CEventScope root(0);
	// ITA has no unit in Calais, so a result below cannot come from the acting country by mistake.
	Place(root, 3, "ITA");
	root._FromCountry = Tag("SOV");
	CEventScope inner(root);
	// The inner scope points back at root, so root has to outlive it. The two from countries
	// differ on purpose: FRA has a unit here and SOV has none, so each result tells which scope
	// was read.
	inner._pThis = &root;
	inner._FromCountry = Tag("FRA");
	EXPECT_TRUE(Parse("units_in_province = from")->Evaluate(inner));
	EXPECT_FALSE(Parse("country_units_in_province = from")->Evaluate(inner));

	CEventScope scope(0);
	Place(scope, 3);
	// This line is the bare key, without country, colour or line end.
	EXPECT_EQ(Parse("country_units_in_province = FRA")->GetHeadData()->GetToolTip(scope, false, 0).GetStdString(),
	          "COUNTRY_HAS_UNITS_IN_PROVINCE_TRIGGER");
	EXPECT_EQ(Line("units_in_province = 2", 3, true), "HAVE_LESS_UNITS_IN_THAN" + YELLOW + "2" + WHITE + "\n");
	EXPECT_EQ(Line("units_in_province = this", 3), "HAVE_UNITS_IN" + WHITE + "\n");
	CAIStrategy strategy;
	// Nine units are not there, but a missing unit count is no reason to ask for the province.
	Parse("units_in_province = 9")->AddAIGoalsIn(strategy, scope, 10);
	EXPECT_TRUE(strategy.GetProvinceGoals().IsEmpty());
	// The units are locals and end with this body, before TearDown runs, so they leave the list
	// while the pointers are still valid.
	m_Provinces[3]->GetUnits().RemoveAll();
}

// Every key built here makes its own class, and a building's key a level condition,
// without an unknown-key line.
TEST_F(CProvinceFeatureTriggers, EveryBuiltKeyMakesItsClass)
{
	const struct
	{
		const char* statement;
		const char* type;
	} cases[] = {
		{"war_exhaustion = 1", "CWarexhaustionTrigger"}, {"blockade = 0.5", "CBlockadeTrigger"},
		{"max_manpower = 1", "CMaxManpowerTrigger"}, {"manpower = 1", "CManpowerTrigger"},
		{"manpower_percentage = 0.5", "CManpowerPercentTrigger"},
		{"max_manpower_greater_than = 1", "CMaxManpowerGreaterThanTrigger"},
		{"num_of_revolts = 1", "CNumOfRevoltsTrigger"}, {"revolt_percentage = 0.1", "CNumOfRevoltsFractionTrigger"},
		{"num_of_cities = this", "CNumOfCitiesTrigger"}, {"num_of_ports = 1", "CNumOfPortsTrigger"},
		{"total_num_of_ports = 1", "CTotalNumOfPortsTrigger"}, {"money = 1", "CMoneyTrigger"},
		{"energy = 1", "CEnergyTrigger"}, {"crude_oil = 1", "CCrudeOilTrigger"},
		{"rare_materials = 1", "CRareMaterialsTrigger"}, {"metal = 1", "CMetalTrigger"},
		{"supplies = 1", "CSuppliesTrigger"}, {"national_unity = 1", "CNationalUnityTrigger"},
		{"lost_national = 0.5", "CNationalProvinceTigger"}, {"lost_IC = 0.5", "CLostICTrigger"},
		{"dissent = 1", "CDissentTrigger"}, {"neutrality = 1", "CNeutralityTrigger"},
		{"total_ic = 1", "CTotalICTrigger"}, {"owns = 1", "COwnsTrigger"}, {"controls = 1", "CControlsTrigger"},
		{"owned_by = GER", "COwnedByTrigger"}, {"controlled_by = owner", "CControlledByTrigger"},
		{"is_core = REB", "CIsCoreTrigger"}, {"empty = yes", "CEmptyTrigger"},
		{"has_empty_adjacent_province = yes", "CHasEmptyAdjacentProvinceTrigger"}, {"capital = 1", "CCapitalTrigger"},
		{"is_capital = yes", "CIsCapitalTrigger"}, {"port = yes", "CPortTrigger"},
		{"is_blockaded = yes", "CIsBlockadedTrigger"}, {"has_province_flag = x", "CHasProvinceFlagTrigger"},
		{"has_province_modifier = harvest", "CHasProvinceModifierTrigger"},
		{"has_building = fort", "CHasBuildingTrigger"}, {"fort = 2", "CBuildingTrigger"},
		{"continent = this", "CContinentTrigger"}, {"region = rhine", "CRegionTrigger"},
		{"pure_revolt_risk = 1", "CPureRevoltRiskTrigger"}, {"revolt_risk = 1", "CRevoltRiskTrigger"},
		{"nationalism = 1", "CNationalismTrigger"}, {"units_in_province = 1", "CUnitsInProvinceTrigger"},
		{"country_units_in_province = GER", "CCountryUnitsInProvinceTrigger"},
	};
	// Captures across the whole loop, so the count at the end covers every statement of the table.
	CCapturedLog log;
	for (const auto& test : cases)
	{
		const auto root = Parse(test.statement);
		ASSERT_EQ(root->GetSize(), 1) << test.statement;
		const CTrigger& child = *root->GetHeadData();
		// The text of typeid names is up to the compiler and may carry extra characters, hence the
		// search for a part. The leading C keeps CBuildingTrigger from matching
		// CHasBuildingTrigger.
		EXPECT_NE(std::string(typeid(child).name()).find(test.type), std::string::npos) << test.statement;
		EXPECT_TRUE(child.IsEmpty());
	}
	// Only this message fails the test; other errors that a value might cause are not counted.
	EXPECT_EQ(log.Count(LOG_ERROR, "Unknown trigger-type"), 0);
}
