// The country's unit rules and costs: merging and reorganising, the division size, the
// manpower, convoy and escort figures, practical experience, build costs and times, and
// the sub-unit statistics read from the data.

#include "../units/unittestkit.h"
#include "ai/kyvai.h"
#include "countrytesthelpers.h"

#include "../gamestate/samplegame.h"
#include "../../common/tempfolder.h"

#include "../defstesthelpers.h"

#include "defs/defines.h"
#include "country/construction.h"
#include "map/building.h"
#include "map/map.h"
#include "map/province.h"
#include "map/provincebuilding.h"
#include "technology/subunitdefinitions.h"
#include "technology/technologydatabase.h"
#include "technology/technologystatus.h"
#include "units/unit.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace CountryTest;

namespace
{
// One group of the defines with the named values (thousandths) and 0 elsewhere.
void SetDefines(CDefines::EGroup group, const char* key, const std::map<std::string, int>& raw)
{
	std::string values;
	for (int at = 0; at < CDefines::GetGroupSize(group); ++at)
	{
		const auto found = raw.find(CDefines::GetKeyName(group, at));
		const int value = found == raw.end() ? 0 : found->second;
		values += (value < 0 ? "-" : "") + std::to_string(std::abs(value) / 1000) + "." +
		          std::to_string(std::abs(value) % 1000 + 1000).substr(1) + " ";
	}
	DefsTest::ReadFields(*CDefines::GetInstance(), std::string(key) + " = { " + values + "}");
}

class CountryUnits : public CountryFixture
{
protected:
	void SetUp() override
	{
		CountryFixture::SetUp();
		CDefines::DestroyInstance();
		SetDefines(CDefines::GROUP_MILITARY, "military", {{"BRIGADES_IN_DIVISION", 5000}});
		SetDefines(CDefines::GROUP_ECONOMY, "economy",
		           {{"CONVOY_BUILD_COST", 4000}, {"CONVOY_BUILD_TIME", 45000}, {"ESCORT_BUILD_COST", 7000},
		            {"ESCORT_BUILD_TIME", 70000}});
	}
	void TearDown() override
	{
		CDefines::DestroyInstance();
		CountryFixture::TearDown();
	}

	// A unit of the keyword with brigades, at a place.
	CUnit* Make(const char* keyword, int brigades, int location = 1)
	{
		m_Units.push_back(std::make_unique<CUnit>(GetKeywordId(keyword)));
		CUnit* unit = m_Units.back().get();
		unit->SetLocation(location);
		UnitTestKit::AddFullSubUnits(*unit, brigades);
		return unit;
	}
	static CList<CUnit*> ListOf(std::vector<CUnit*> units)
	{
		CList<CUnit*> list;
		for (CUnit* unit : units)
			list.AddTail(unit);
		return list;
	}

	std::vector<std::unique_ptr<CUnit>> m_Units;
};
}  // namespace

TEST_F(CountryUnits, MergeNeedsIdleUnitsOfOneKindWithinTheDivisionSize)
{
	const CCountry& germany = Country("GER");
	ASSERT_EQ(germany.GetMaxBrigadesPerDivision(), 5);
	struct SCase
	{
		const char* m_What;
		std::vector<CUnit*> m_Units;
		bool m_Merge;
	};
	CUnit* moving = Make("division", 1);
	moving->GetPath().AddTail(2);
	CUnit* lent = Make("division", 1);
	lent->SetExpeditionaryOwner(Country("ITA").GetTag());
	CUnit* waiting = Make("division", 1);
	waiting->SetAttackDelayHours(CFixedPoint(3));
	const SCase cases[] = {
		{"one unit", {Make("division", 2)}, false},
		{"3 + 2 brigades, limit 5", {Make("division", 3), Make("division", 2)}, true},
		{"3 + 3 brigades", {Make("division", 3), Make("division", 3)}, false},
		{"two corps", {Make("corps", 1), Make("corps", 1)}, false},
		{"fleets of any size", {Make("navy", 4), Make("navy", 4)}, true},
		{"a fleet and an air group", {Make("navy", 1), Make("air", 1)}, false},
		{"apart", {Make("division", 1), Make("division", 1, 2)}, false},
		{"one moving", {Make("division", 1), moving}, false},
		{"one lent", {Make("division", 1), lent}, false},
		{"one waiting to attack", {Make("division", 1), waiting}, false},
	};
	for (const SCase& test : cases)
		EXPECT_EQ(germany.CanMergeUnits(ListOf(test.m_Units)), test.m_Merge) << test.m_What;
}

TEST_F(CountryUnits, ReorganiseNeedsExactlyTwoUnitsThatAreNotTwoSingleBrigades)
{
	const CCountry& germany = Country("GER");
	m_Environment.m_Player = germany.GetTag();
	CUnit* computers = Make("division", 2);
	computers->SetOwner(Country("FRA").GetTag());
	struct SCase
	{
		const char* m_What;
		std::vector<CUnit*> m_Units;
		bool m_Reorganise;
	};
	const SCase cases[] = {
		{"1 + 1 brigades", {Make("division", 1), Make("division", 1)}, false},
		{"1 + 2 brigades", {Make("division", 1), Make("division", 2)}, true},
		{"three units", {Make("division", 1), Make("division", 2), Make("division", 2)}, false},
		{"one of a computer-played country", {Make("division", 1), computers}, false},
	};
	for (const SCase& test : cases)
		for (CUnit* unit : test.m_Units)
			if (unit->GetOwner().IsNull())
				unit->SetOwner(germany.GetTag());
	for (const SCase& test : cases)
		EXPECT_EQ(germany.CanReorganizeUnits(ListOf(test.m_Units)), test.m_Reorganise) << test.m_What;
}

TEST_F(CountryUnits, ManpowerConvoyAndEscortFiguresHaveTheirFloors)
{
	CCountry& germany = Country("GER");
	CSubUnitDefinition infantry(CString("infantry_test"), 1);
	infantry.SetBuildStatistics(CFixedPoint(2), CFixedPoint(3), CFixedPoint(90));
	EXPECT_EQ(germany.GetBuildCostMP(infantry, false), CFixedPoint(3));
	// A technology bonus of 0.999 brigades adds no whole brigade.
	germany.GetTechnologyStatus().AccessProductionModifiers().extra_brigades = CFixedPoint::FromRaw(999);
	EXPECT_EQ(germany.GetMaxBrigadesPerDivision(), 5);
	// A modifier of -1.000 leaves the floor factor 0.050.
	germany.GetTechnologyStatus().SetUnitModifiers(1, CFixedPoint(), CFixedPoint(), CFixedPoint(-1));
	EXPECT_EQ(germany.GetBuildCostMP(infantry, false).GetRaw(), 150);
	EXPECT_EQ(germany.GetConvoyBuildCost(), CFixedPoint(4));
	EXPECT_EQ(germany.GetEscortBuildTime(), CFixedPoint(70));
	germany.GetTechnologyStatus().AccessProductionModifiers().convoy_time = CFixedPoint(-2);
	EXPECT_EQ(germany.GetConvoyBuildTime().GetRaw(), 10);
	germany.GetTechnologyStatus().AccessProductionModifiers() = {};
	germany.GetTechnologyStatus().SetUnitModifiers(1, CFixedPoint(), CFixedPoint(), CFixedPoint());
}

// Practical experience: 5.000 is even, less is a surcharge, more a root-shaped discount,
// never above 0.990.
TEST_F(CountryUnits, PracticalReductionAndBuildFigures)
{
	CCountry& germany = Country("GER");
	const int category = 1;
	struct SCase
	{
		int m_AbilityRaw;
		int m_ReductionRaw;
	};
	for (const SCase& test : {SCase{5000, 0}, SCase{0, -500}, SCase{-3000, -500}, SCase{9000, 100}, SCase{6000, 50}})
	{
		germany.SetCategorySkill(category, CFixedPoint::FromRaw(test.m_AbilityRaw));
		EXPECT_EQ(germany.GetPracticalReduction(category).GetRaw(), test.m_ReductionRaw) << test.m_AbilityRaw;
	}
	germany.GetTechnologyStatus().AccessProductionModifiers().production_efficiency = CFixedPoint(5);
	EXPECT_EQ(germany.GetPracticalReduction(category).GetRaw(), 990);

	// With the 0.990 reduction: 1 % of the IC, but never below 5 % of the days.
	CSubUnitDefinition armour(CString("armour_test"), 2);
	armour.SetBuildStatistics(CFixedPoint(7), CFixedPoint(2), CFixedPoint(150));
	armour.SetPracticalCategory(category);
	EXPECT_EQ(germany.GetBuildCostIC(armour, 0, false).GetRaw(), 70);
	EXPECT_EQ(germany.GetBuildTime(armour, 0), 7);
	germany.GetTechnologyStatus().AccessProductionModifiers() = {};
	// Even experience: each level point of the model costs 1 % more.
	germany.SetCategorySkill(category, CFixedPoint(5));
	EXPECT_EQ(germany.GetBuildCostIC(armour, 10, false), CFixedPoint::FromRaw(7700));
	EXPECT_EQ(germany.GetBuildTime(armour, 10), 165);
	EXPECT_EQ(germany.GetTemplateManpowerCost({&armour, &armour}, false, 1.5f), CFixedPoint(6));
	germany.SetCategorySkill(category, CFixedPoint());
}


// The sample sub-units carry their build statistics.
TEST(SubUnitData, SampleTypesHaveBuildStatistics)
{
	LoadCountryData(CString(DataCommon()));
	const CSubUnitDefinition* armour = CSubUnitDataBase::GetInstance().Find("armor_brigade");
	ASSERT_NE(armour, nullptr);
	EXPECT_EQ(armour->GetBuildCostIC(), CFixedPoint(7));
	EXPECT_EQ(armour->GetBuildCostManpower(), CFixedPoint(2));
	EXPECT_EQ(armour->GetBuildTime(), CFixedPoint(150));
	EXPECT_EQ(armour->GetOfficers(), CFixedPoint(120));
	EXPECT_TRUE(armour->IsRegiment());
	EXPECT_EQ(CTechnologyDataBase::GetInstance().GetCategoryByIndex(armour->GetPracticalCategory()).GetKey(), "armour_practical");
	EXPECT_TRUE(CSubUnitDataBase::GetInstance().Find("destroyer")->IsShip());
	EXPECT_TRUE(CSubUnitDataBase::GetInstance().Find("interceptor")->IsWing());
}

// An unknown category is reported with the file and the line.
TEST(SubUnitData, UnknownCategoryIsReported)
{
	CLogCapture log;
	CMemorySource source("tank = { type = land\non_completion = no_such_field build_time = 5 }\n", false, "armour.txt");
	CSubUnitDataBase::GetInstance().Clear();
	CSubUnitDataBase::GetInstance().LoadFile(source.Reader(), CString("armour.txt"));
	const CSubUnitDefinition* tank = CSubUnitDataBase::GetInstance().Find("tank");
	ASSERT_NE(tank, nullptr);
	EXPECT_EQ(tank->GetPracticalCategory(), 0);
	EXPECT_EQ(tank->GetBuildTime(), CFixedPoint(5));
	EXPECT_EQ(log.GetAllText(LOG_ERROR).GetStdString(),
	          "Unknown on_completion 'no_such_field' in armour.txt:2\n");
	CSubUnitDataBase::GetInstance().Clear();
}

namespace
{
// The sample game started as a new game: the countries have read their orders of battle.
class SampleCountryUnits : public ::testing::Test
{
protected:
	void SetUp() override
	{
		m_pGame = std::make_unique<SampleGame::CSampleGame>(SampleGame::CopyData(m_Folder));
		ASSERT_TRUE(m_pGame->StartNew());
	}
	void TearDown() override { m_pGame.reset(); }

	static CCountry& Country(const char* tag) { return *CCountryDataBase::GetInstance().FindTag(tag).GetCountry(); }
	// The units of the order of battle: the theatre headquarters that the country's
	// theatres find or make at the start are left out.
	static std::vector<std::string> Units(CCountry& country)
	{
		std::vector<std::string> units;
		for (const CUnit* unit : country.GetUnits())
			if (unit->GetCommandLevel() != CUnit::LEVEL_THEATRE)
				units.push_back(unit->GetName().GetStdString() + "@" + std::to_string(unit->GetLocation()));
		return units;
	}

	CTempFolder m_Folder{"zorv-country-units"};
	std::unique_ptr<SampleGame::CSampleGame> m_pGame;
};
}  // namespace

// A new game starts every country with the units of its order-of-battle file, their
// names taken.
TEST_F(SampleCountryUnits, NewGameLoadsTheOrdersOfBattle)
{
	// The divisions of the corps block join the list as they are read, before their corps,
	// and stand below it.
	EXPECT_EQ(Units(Country("GER")),
	          (std::vector<std::string>{"1. Infanterie-Division@14", "2. Infanterie-Division@14", "I. Armeekorps@14",
	                                    "1. Panzer-Division@15", "Flottenverband Nordsee@13", "1. Jagdgeschwader@14",
	                                    "Transportflottille Ostsee@13", "U-Flottille Weddigen@13", "Kampfgeschwader 26@14",
	                                    "11. Infanterie-Division@27", "12. Infanterie-Division@18",
	                                    "1. Kavallerie-Division@27", "XX. Armeekorps@18", "8. Armee@18",
	                                    "Stukageschwader 2@14", "Zerstoerergeschwader 76@14"}));
	const CUnit* firstDivision = Country("GER").GetUnits().GetHeadData();
	ASSERT_NE(firstDivision->GetParent(), nullptr);
	EXPECT_EQ(firstDivision->GetParent()->GetName(), CString("I. Armeekorps"));
	EXPECT_EQ(Units(Country("ENG")),
	          (std::vector<std::string>{"1st Infantry Division@3", "Home Fleet@3", "No. 1 Group@3",
	                                    "No. 4 Group@3", "No. 18 Group@3"}));
	for (const char* tag : {"GER", "ENG", "FRA", "ITA", "SOV", "USA"})
	{
		EXPECT_FALSE(Country(tag).GetOOBFile().IsEmpty()) << tag;
		EXPECT_FALSE(Country(tag).GetUnits().IsEmpty()) << tag;
	}
	const CSubUnitDefinition* armour = CSubUnitDataBase::GetInstance().Find("armor_brigade");
	ASSERT_NE(armour, nullptr);
	EXPECT_EQ(Country("GER").GenerateUnitName(*armour, 4, nullptr), "2. Panzer-Division");
}

// Building: only where the country controls, below the highest level with the queue
// counted, with a port where needed, without what forbids it.
TEST_F(SampleCountryUnits, BuildingsAllowed)
{
	CCountry& germany = Country("GER");
	const CBuildingDataBase& buildings = CBuildingDataBase::GetInstance();
	CBuilding& industry = *buildings.FindBuilding("industry");
	CBuilding& naval = *buildings.FindBuilding("naval_base");
	CBuilding& coastalFort = *buildings.FindBuilding("coastal_fort");
	CBuilding& landFort = *buildings.FindBuilding("land_fort");
	CProvince& berlin = *m_pGame->GetMap().GetProvince(14);
	CProvince& london = *m_pGame->GetMap().GetProvince(3);
	EXPECT_TRUE(germany.IsBuildingAllowed(industry, berlin));
	EXPECT_FALSE(germany.IsBuildingAllowed(industry, london)) << "not controlled";
	EXPECT_EQ(germany.IsBuildingAllowed(naval, berlin), berlin.HasPort());
	germany.GetTechnologyStatus().SetBuildingAvailable(industry.GetIndex(), false);
	EXPECT_FALSE(germany.IsBuildingAllowed(industry, berlin)) << "not researched";
	germany.GetTechnologyStatus().SetBuildingAvailable(industry.GetIndex(), true);
	// Queued levels count toward the highest level.
	const int room = industry.GetMaxLevel() - berlin.GetBuilding(industry)->GetMax().GetRaw() / 1000;
	CMemorySource block("building = industry size = " + std::to_string(room) + "\n}");
	CConstruction* queued = CConstruction::Create(GetKeywordId("building_construction"));
	queued->ReadBlock(block.Reader());
	germany.AddConstruction(queued);
	queued->SetProvince(14);  // queueing clears the province; the build command sets it after
	EXPECT_FALSE(germany.IsBuildingAllowed(industry, berlin)) << "the queue reaches the highest level";
	// A coastal fort forbids a land fort.
	CProvince& hamburg = *m_pGame->GetMap().GetProvince(13);
	if (hamburg.HasPort())
	{
		EXPECT_TRUE(germany.IsBuildingAllowed(landFort, hamburg));
		hamburg.SetBuildingLevel(coastalFort, CFixedPoint(1), true);
		EXPECT_FALSE(germany.IsBuildingAllowed(landFort, hamburg));
	}
	// Without a category a building costs its base cost and time.
	EXPECT_EQ(germany.GetBuildCost(industry), industry.GetCost());
	EXPECT_EQ(germany.GetBuildingBuildTime(industry), industry.GetTime());
}
