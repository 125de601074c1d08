// What other parts of the game put into a province of the sample game: timed modifiers by
// name (unknown names refused, removed ones gone, year 1 never expiring), building levels
// (a naval base needs a port sea zone) and the province's worth in peace talks.

#include "../gamestate/samplegame.h"

#include "../../common/logcapture.h"
#include "../../common/memorysource.h"
#include "country/country.h"
#include "defs/modifierdatabase.h"
#include "defs/modifierdefinition.h"
#include "defs/modifierkinds.h"
#include "log/logstream.h"
#include "map/building.h"
#include "map/provincetemplate.h"

#include <gtest/gtest.h>

#include <string>

using namespace SampleGame;

namespace
{
class ProvinceContents : public ::testing::Test
{
protected:
	void SetUp() override
	{
		m_pGame = std::make_unique<CSampleGame>(CopyData(m_Folder));
		ASSERT_TRUE(m_pGame->StartNew());
	}
	void TearDown() override { m_pGame.reset(); }

	CProvince& Province(int id) { return *m_pGame->GetMap().GetProvince(id); }
	// The first land province with or without a port sea zone.
	CProvince& LandProvince(bool port)
	{
		for (int id = 1; id < m_pGame->GetMap().GetProvinceCount(); ++id)
		{
			CProvince& province = Province(id);
			if (province.GetTemplate() && province.GetTemplate()->IsLand() &&
			    province.GetTemplate()->HasPortSeaZone() == port)
				return province;
		}
		ADD_FAILURE() << "no land province " << (port ? "with" : "without") << " a port sea zone";
		return Province(1);
	}
	static int Count(const CProvince& province, const CStaticModifier* modifier)
	{
		int count = 0;
		for (const CTimedModifier* timed : const_cast<CProvince&>(province).GetTimedModifiers())
			count += timed->GetModifier() == modifier ? 1 : 0;
		return count;
	}

	CTempFolder m_Folder{"zorv-province-contents"};
	std::unique_ptr<CSampleGame> m_pGame;
};
}  // namespace

// A modifier added by name enters the province's sum at once; removing it takes every
// entry of that modifier out of the list and out of the next sum.
TEST_F(ProvinceContents, TimedModifiersComeAndGo)
{
	CProvince& province = LandProvince(false);
	const CStaticModifier* activity = CStaticModifierDataBase::GetInstance().GetModifier("partisan_activity");
	ASSERT_NE(activity, nullptr);
	const CFixedPoint before = province.GetLocalModifierValue(MODIFIER_LOCAL_PARTISAN_SUPPORT);
	ASSERT_TRUE(province.AddTimedModifier("partisan_activity", 30));
	ASSERT_TRUE(province.AddTimedModifier("partisan_activity", -1));
	EXPECT_EQ(Count(province, activity), 2);
	EXPECT_EQ(province.GetLocalModifierValue(MODIFIER_LOCAL_PARTISAN_SUPPORT), before + CFixedPoint(10));

	province.RemoveTimedModifier(activity);
	EXPECT_EQ(Count(province, activity), 0);
	EXPECT_EQ(province.GetTimedModifiers().GetSize(), 0);
	province.RecalculateModifiers();
	EXPECT_EQ(province.GetLocalModifierValue(MODIFIER_LOCAL_PARTISAN_SUPPORT), before);
}

// A name the static modifiers lack is refused with an Error line and changes nothing.
TEST_F(ProvinceContents, UnknownModifierNameIsRefused)
{
	CLogCapture log;
	CProvince& province = LandProvince(false);
	const int before = province.GetTimedModifiers().GetSize();
	EXPECT_FALSE(province.AddTimedModifier("no_such_modifier", 10));
	EXPECT_EQ(province.GetTimedModifiers().GetSize(), before);
	const std::string errors = log.GetAllText(LOG_ERROR).GetStdString();
	EXPECT_NE(errors.find("Unknown province modifier 'no_such_modifier'"), std::string::npos) << errors;
}

// A modifier added for -1 days stays whatever the date; one whose day has passed leaves
// at the next recalculation.
TEST_F(ProvinceContents, PermanentModifierNeverExpiresAndExpiredOnesLeave)
{
	CProvince& province = LandProvince(false);
	const CStaticModifier* activity = CStaticModifierDataBase::GetInstance().GetModifier("partisan_activity");
	const CStaticModifier* strike = CStaticModifierDataBase::GetInstance().GetModifier("general_strike");
	ASSERT_NE(strike, nullptr);
	ASSERT_TRUE(province.AddTimedModifier("partisan_activity", -1));
	ASSERT_TRUE(province.AddTimedModifier("general_strike", 3));
	CKyvDate later = GetCurrentGameState()->GetCurrentDate();
	later.AddDays(10 * 365);
	GetCurrentGameState()->SetCurrentDate(later);
	// Until the recalculation the expired one waits in the list, but a save leaves it out:
	// the start of the save's game deletes it at once.
	EXPECT_EQ(Count(province, strike), 1);
	const std::string text = WrittenText([&](CWriter& writer) { province.Write(writer); });
	EXPECT_EQ(text.find("general_strike"), std::string::npos) << text;
	EXPECT_NE(text.find("partisan_activity"), std::string::npos) << text;
	province.RecalculateModifiers();
	EXPECT_EQ(Count(province, activity), 1);
	EXPECT_EQ(Count(province, strike), 0);
}

// A naval base needs a port sea zone: elsewhere it is refused with its Error line and the
// province is left as it was; an air base there is built.
TEST_F(ProvinceContents, NavalBaseNeedsAPortSeaZone)
{
	const CBuildingDataBase& buildings = CBuildingDataBase::GetInstance();
	ASSERT_NE(buildings.GetNavalBase(), nullptr);
	ASSERT_NE(buildings.GetAirBase(), nullptr);
	CProvince& inland = LandProvince(false);
	CLogCapture log;
	const CFixedPoint navalBefore = inland.GetBuilding(*buildings.GetNavalBase())->GetMax();
	inland.SetBuildingLevel(*buildings.GetNavalBase(), CFixedPoint(2), true);
	EXPECT_EQ(inland.GetBuilding(*buildings.GetNavalBase())->GetMax(), navalBefore);
	const std::string expected =
	    "Attempt to build naval base in " + std::to_string(inland.GetId()) + ". The province has no port!";
	EXPECT_NE(log.GetAllText(LOG_ERROR).GetStdString().find(expected), std::string::npos);

	inland.SetBuildingLevel(*buildings.GetAirBase(), CFixedPoint(2), true);
	EXPECT_EQ(inland.GetBuilding(*buildings.GetAirBase())->GetMax(), CFixedPoint(2));
	EXPECT_EQ(inland.GetBuilding(*buildings.GetAirBase())->GetCurrent(), CFixedPoint(2));

	CProvince& coast = LandProvince(true);
	coast.SetBuildingLevel(*buildings.GetNavalBase(), CFixedPoint(2), true);
	EXPECT_EQ(coast.GetBuilding(*buildings.GetNavalBase())->GetMax(), CFixedPoint(2));
}

// An unowned province is worth 1; an owned one its manpower + 1, a fifth of that away
// from the owner's capital area and continent, never below 1.
TEST_F(ProvinceContents, ValueFollowsManpowerAndTheCapital)
{
	const CCountryTag france = CCountryDataBase::GetInstance().FindTag("FRA");
	CProvince& paris = Province(6);     // France's capital, in Europe
	CProvince& texas = Province(36);    // North America
	ASSERT_EQ(paris.GetOwner().GetIndex(), france.GetIndex());
	ASSERT_EQ(france.GetCountry()->GetCapital(), 6);
	paris.SetManpower(CFixedPoint::FromRaw(4500));
	EXPECT_EQ(paris.GetValue(), 5 + paris.GetFortLevel());
	texas.SetOwner(france);
	texas.SetManpower(CFixedPoint::FromRaw(4500));
	EXPECT_EQ(texas.GetValue(), 1) << "(4 + 1) / 5 away from the capital's area and continent";
	texas.SetManpower(CFixedPoint(12));
	EXPECT_EQ(texas.GetValue(), 2) << "(12 + 1) / 5";
	texas.SetOwner(CCountryTag());
	EXPECT_EQ(texas.GetValue(), 1) << "unowned";

	EXPECT_EQ(texas.GetValueShare(0), CFixedPoint(1));
	EXPECT_EQ(texas.GetValueShare(1).GetRaw(), 100000) << "1 of 1 is 100 %";
	EXPECT_EQ(texas.GetValueShare(4).GetRaw(), 25000);
}
