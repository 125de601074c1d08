// The reinforcement and upgrade sliders at work on a country's units: a day's refill of
// the sub-units that lack strength, paid from the manpower in stock while the day's share
// lasts (prioritised units first), and the upgrade of the sub-units' technology
// components to the country's levels.

#include "../country/countrytesthelpers.h"
#include "../../common/memorysource.h"

#include "defs/defines.h"
#include "country/distributionsetting.h"
#include "defs/goodspool.h"
#include "files/keywords.h"
#include "technology/subunitdefinitions.h"
#include "technology/technology.h"
#include "technology/technologydatabase.h"
#include "technology/technologystatus.h"
#include "units/subunit.h"
#include "units/unit.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using CountryTest::CountryFixture;

namespace
{
class ReinforcementSlider : public CountryFixture
{
protected:
	void SetUp() override
	{
		CountryFixture::SetUp();
		// Strength 3, a full sub-unit costs 3 manpower and 2 IC.
		m_Brigade = std::make_unique<CSubUnitDefinition>(CString("refill_brigade"), 9201);
		m_Brigade->SetKind(CSubUnitDefinition::KIND_LAND);
		m_Brigade->SetMaxStrength(CFixedPoint(3));
		m_Brigade->SetBuildCostManpower(CFixedPoint(3));
		m_Brigade->SetBuildCostIC(CFixedPoint(2));
		CCountry& germany = Country("GER");
		germany.AccessModifierState().GetGlobalModifier().Clear();
		CGoodsPool& stock = germany.GetPool();
		for (int goods : {CGoodsPool::_METAL_, CGoodsPool::_ENERGY_, CGoodsPool::_RARE_MATERIALS_})
			stock.Set(goods, CFixedPoint(100));
	}
	void TearDown() override
	{
		CCountry& germany = Country("GER");
		for (const std::unique_ptr<CUnit>& unit : m_Units)
			germany.RemoveUnit(unit.get());
		m_Units.clear();
		CountryFixture::TearDown();
	}

	// A division of GER with one brigade at the strength.
	CSubUnit* Division(const CFixedPoint& strength, bool prioritized = false)
	{
		m_Units.push_back(std::make_unique<CUnit>(GetKeywordId("division")));
		CUnit* unit = m_Units.back().get();
		unit->SetLocation(1);
		unit->SetPrioritized(prioritized);
		CSubUnit* subUnit = CSubUnit::CreateFor(*m_Brigade).release();
		subUnit->SetDefinition(*m_Brigade);
		unit->AddSubUnit(subUnit);
		Country("GER").AddUnit(unit);
		subUnit->SetStrength(strength);
		return subUnit;
	}

	CDistributeReinforcement& Slider()
	{
		return dynamic_cast<CDistributeReinforcement&>(
		    *Country("GER").GetEconomy().GetProductionDistribution()[CDistributionSetting::_PRODUCTION_REINFORCEMENT_]);
	}

	std::unique_ptr<CSubUnitDefinition> m_Brigade;
	std::vector<std::unique_ptr<CUnit>> m_Units;
};
}  // namespace

// A brigade at half strength gains 3 / 30 x 0.5 = 0.050 a day for 0.050 manpower (a full
// brigade's 3 men over its strength of 3) and 2 x 0.05 = 0.100 IC. Without manpower
// nothing is refilled and no IC is asked for, while the missing manpower still counts; a
// brigade 0.010 short gains only that and pays a fifth; with no share nothing is refilled
// but the need still counts.
TEST_F(ReinforcementSlider, ADayRefillsFromTheManpowerInStock)
{
	const struct
	{
		const char* name;
		int strength;
		int manpower;
		int percent;
		int strengthAfter;
		int manpowerAfter;
		int icNeed;
		int manpowerNeed;
	} cases[] = {
	    {"half strength", 1500, 100000, 50, 1550, 99950, 100, 1500},
	    {"no manpower", 1500, 0, 50, 1500, 0, 0, 1500},
	    {"almost full", 2990, 100000, 50, 3000, 99990, 20, 9},
	    {"no share", 1500, 100000, 0, 1500, 100000, 100, 1500},
	};
	CCountry& germany = Country("GER");
	for (const auto& test : cases)
	{
		SCOPED_TRACE(test.name);
		CSubUnit* brigade = Division(CFixedPoint::FromRaw(test.strength));
		germany.ChangeManpower(CFixedPoint::FromRaw(test.manpower) - germany.GetManpower());
		CDistributeReinforcement& slider = Slider();
		slider.SetValue(CFixedPoint64::FromRaw(CFixedPoint64::SCALE * test.percent / 100));
		slider.Apply(CFixedPoint64(10));
		EXPECT_EQ(brigade->GetStrength(), CFixedPoint::FromRaw(test.strengthAfter));
		EXPECT_EQ(germany.GetManpower(), CFixedPoint::FromRaw(test.manpowerAfter));
		EXPECT_EQ(slider.GetNeeded(), CFixedPoint64(CFixedPoint::FromRaw(test.icNeed)));
		EXPECT_EQ(slider.GetManpowerNeeded(), CFixedPoint::FromRaw(test.manpowerNeed));
		germany.RemoveUnit(m_Units.back().get());
		m_Units.pop_back();
	}
}

// The share is tested before each sub-unit: a share of 0.050 IC pays the first brigade in
// the order (overdrawn to -0.050) and none behind it. A prioritised unit comes first
// wherever it stands in the country's list.
TEST_F(ReinforcementSlider, PrioritisedUnitsComeFirstAndTheShareRunsOut)
{
	CCountry& germany = Country("GER");
	germany.ChangeManpower(CFixedPoint(100) - germany.GetManpower());
	CSubUnit* first = Division(CFixedPoint(1));
	CSubUnit* prioritised = Division(CFixedPoint(1), true);
	CDistributeReinforcement& slider = Slider();
	slider.SetValue(CFixedPoint64::FromRaw(CFixedPoint64::SCALE / 20));
	slider.Apply(CFixedPoint64(1));
	EXPECT_EQ(prioritised->GetStrength(), CFixedPoint::FromRaw(1050));
	EXPECT_EQ(first->GetStrength(), CFixedPoint(1));
	EXPECT_EQ(slider.GetNeeded(), CFixedPoint64(CFixedPoint::FromRaw(200))) << "both count in the need";
	EXPECT_EQ(slider.GetManpowerUsed(), CFixedPoint::FromRaw(50));
	// The IC the slider leaves free: its share of the available IC less that need.
	germany.AccessEconomy().SetAvailableIC(10);
	slider.SetValue(CFixedPoint64::FromRaw(CFixedPoint64::SCALE / 8));
	EXPECT_EQ(germany.GetFreeSliderIC(CDistributionSetting::_PRODUCTION_REINFORCEMENT_), CFixedPoint::FromRaw(1050)) << "1.250 - 0.200";
}

namespace
{
class UpgradeSlider : public ReinforcementSlider
{
protected:
	void SetUp() override
	{
		ReinforcementSlider::SetUp();
		CTechnologyDataBase& technologies = CTechnologyDataBase::GetInstance();
		technologies.Clear();
		{
			CMemorySource source("theoretical = { infantry_focus }\nfolders = { infantry_folder }\n", false, "technology.txt");
			technologies.LoadCategoriesAndFolders(source.Reader());
		}
		CMemorySource source("paid = { id = 1 start_year = 1900 first_offset = 1901 additional_offset = 1 }\n"
		                     "free = { id = 2 start_year = 1900 first_offset = 1901 additional_offset = 1 change = no }\n"
		                     "kept = { id = 3 start_year = 1900 first_offset = 1901 additional_offset = 1 can_upgrade = no }\n",
		                     false, "t.txt");
		technologies.LoadTechnologyFile(source.Reader(), CString("t.txt"));
		m_Brigade->SetBuildTime(CFixedPoint(10));
		for (const char* key : {"paid", "free", "kept"})
			m_Brigade->AddComponent(technologies.FindTechnology(CString(key)));
		CCountry& germany = Country("GER");
		germany.GetTechnologyStatus().SetLevel(Index("paid"), 2);
		germany.GetTechnologyStatus().SetLevel(Index("free"), 1);
		germany.GetTechnologyStatus().SetLevel(Index("kept"), 1);
	}
	void TearDown() override
	{
		ReinforcementSlider::TearDown();
		CTechnologyDataBase::DestroyInstance();
	}
	static int Index(const char* key) { return CTechnologyDataBase::GetInstance().FindTechnology(CString(key))->GetIndex(); }

	CDistributeUpgrade& Upgrade()
	{
		return dynamic_cast<CDistributeUpgrade&>(*Country("GER").GetEconomy().GetProductionDistribution()[CDistributionSetting::_PRODUCTION_UPGRADE_]);
	}
};
}  // namespace

// A component two levels behind the country costs the type's IC / 3 components x 0.5 / 2
// a step and advances 2 / the build time a day; a technology that changes nothing
// advances a level a day for free; one that may not upgrade is left alone. A share
// smaller than a step's cost is spent whole and advances the step at rate x 2 x share.
TEST_F(UpgradeSlider, ComponentsClimbToTheCountrysLevels)
{
	CCountry& germany = Country("GER");
	CSubUnit* brigade = Division(CFixedPoint(3));
	ASSERT_EQ(brigade->GetComponents().size(), 3u);
	const CFixedPoint cost = germany.GetBuildCostIC(*m_Brigade, 0, false) / CFixedPoint(3) * CFixedPoint::FromRaw(500) / CFixedPoint(2);
	const CFixedPoint rate = CFixedPoint(2) / CFixedPoint(germany.GetBuildTime(*m_Brigade, 0));
	ASSERT_GT(cost, CFixedPoint::FromRaw(100));
	CDistributeUpgrade& upgrade = Upgrade();
	upgrade.SetValue(CFixedPoint64(1));
	const CFixedPoint metal = germany.GetPool().Get(CGoodsPool::_METAL_);
	upgrade.Apply(CFixedPoint64(10));
	const std::vector<CSubUnit::SComponent>& components = brigade->GetComponents();
	EXPECT_EQ(components[0].m_Level, 0);
	EXPECT_EQ(components[0].m_Progress, rate);
	EXPECT_EQ(components[1].m_Level, 1) << "no change: a level a day for nothing";
	EXPECT_EQ(components[2].m_Level, 0) << "a technology that may not upgrade";
	EXPECT_EQ(upgrade.GetNeeded(), CFixedPoint64(cost));
	EXPECT_EQ(upgrade.GetPendingSubUnits(), 1);
	EXPECT_EQ(germany.GetPool().Get(CGoodsPool::_METAL_), metal - cost) << "1 metal per IC used";

	// A share of 0.1 IC: all of it goes, and the step advances by rate x 2 x 0.1.
	upgrade.SetValue(CFixedPoint64::FromRaw(CFixedPoint64::SCALE / 100));
	const CFixedPoint before = components[0].m_Progress;
	upgrade.Apply(CFixedPoint64(10));
	EXPECT_EQ(components[0].m_Progress, before + rate * CFixedPoint(2) * CFixedPoint::FromRaw(100));
	EXPECT_EQ(upgrade.GetPendingSubUnits(), 1);
}
