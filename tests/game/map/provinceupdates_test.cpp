// The province's clock on the sample game: seasons by latitude and date, the unrest of
// occupied land, control going back to the owner after peace, the monthly decay of
// nationalism and the pool cap of the daily step.

#include "../gamestate/samplegame.h"

#include "../../common/logcapture.h"
#include "../../common/memorysource.h"
#include "core/random.h"
#include "country/country.h"
#include "defs/modifierdefinition.h"
#include "diplomacy/diplomacystatus.h"
#include "log/logstream.h"
#include "map/building.h"
#include "map/provincebuilding.h"
#include "map/provincetemplate.h"
#include "../diplomacy/statustesthelpers.h"

#include <gtest/gtest.h>

#include <string>

using namespace SampleGame;

namespace
{
constexpr int NORTH = 41;   // the sample's northern winter zone, a sea province
constexpr int SOUTH = 43;   // a province of the southern half
constexpr int LAND = 6;     // Paris, where France's first division stands
constexpr int CORSICA = 12; // French land with no unit in or near it

CFixedPoint Raw(int raw)
{
	return CFixedPoint::FromRaw(raw);
}

CCountryTag ProvinceUpdatesTag(const char* text)
{
	return CCountryDataBase::GetInstance().FindTag(text);
}

// Reads statements into a relation of one country towards another, as a save does.
void SetRelation(const char* from, const char* to, const std::string& statements)
{
	StatusTest::Set(ProvinceUpdatesTag(from), ProvinceUpdatesTag(to), statements);
}

class ProvinceUpdates : public ::testing::Test
{
protected:
	void SetUp() override
	{
		m_pGame = std::make_unique<CSampleGame>(CopyData(m_Folder));
		ASSERT_TRUE(m_pGame->StartNew());
	}
	void TearDown() override { m_pGame.reset(); }

	CProvince& Province(int id) { return *m_pGame->GetMap().GetProvince(id); }

	// An occupied province: owner and controller as given, the partisan support as the
	// cap of its unrest.
	CProvince& Occupied(const char* owner, const char* controller, const CFixedPoint& partisans, int id = LAND)
	{
		CProvince& province = Province(id);
		province.SetOwner(ProvinceUpdatesTag(owner));
		province.SetController(ProvinceUpdatesTag(controller));
		province.GetLocalModifier().Clear();
		province.GetLocalModifier().AddValue(partisans, CModifierDefinition::Get(MODIFIER_LOCAL_PARTISAN_SUPPORT));
		return province;
	}

	CTempFolder m_Folder{"zorv-province-updates"};
	std::unique_ptr<CSampleGame> m_pGame;
};
}  // namespace

// At or below latitude 0.250 it is always summer; above, winter lengthens to half a year at
// the pole, centred on the first day of the year in the north; the south has the opposite
// season over the same spans.
TEST_F(ProvinceUpdates, SeasonsFollowLatitudeAndTheDayOfTheYear)
{
	ASSERT_TRUE(Province(NORTH).GetTemplate()->IsInNorthernHalf());
	ASSERT_FALSE(Province(SOUTH).GetTemplate()->IsInNorthernHalf());
	struct SCase
	{
		int province;
		int latitude;
		int dayOfYear;
		int season;
	};
	const SCase cases[] = {
		// Always summer.
		{NORTH, 0, 0, 2}, {NORTH, 250, 0, 2}, {NORTH, 250, 180, 2}, {SOUTH, 0, 300, 2},
		// The pole: 183 days of winter, 91 of spring and autumn, no summer.
		{NORTH, 1000, 0, 4}, {NORTH, 1000, 91, 4}, {NORTH, 1000, 92, 1}, {NORTH, 1000, 182, 1},
		{NORTH, 1000, 183, 3}, {NORTH, 1000, 273, 3}, {NORTH, 1000, 274, 4}, {NORTH, 1000, 364, 4},
		// 0.625: 91 days of winter (half of it, 45, before the year's first day), 92 of summer.
		{NORTH, 625, 45, 4}, {NORTH, 625, 46, 1}, {NORTH, 625, 136, 1}, {NORTH, 625, 137, 2},
		{NORTH, 625, 228, 2}, {NORTH, 625, 229, 3}, {NORTH, 625, 319, 3}, {NORTH, 625, 320, 4},
		// The south over the same spans (at the pole its winter span is empty).
		{SOUTH, 1000, 0, 2}, {SOUTH, 1000, 92, 3}, {SOUTH, 1000, 183, 1}, {SOUTH, 1000, 274, 2},
		{SOUTH, 625, 45, 2}, {SOUTH, 625, 46, 3}, {SOUTH, 625, 137, 4}, {SOUTH, 625, 229, 1}, {SOUTH, 625, 320, 2},
	};
	CCurrentGameState* state = GetCurrentGameState();
	for (const SCase& c : cases)
	{
		CKyvDate date("1937.1.1");
		date.AddDays(c.dayOfYear);
		ASSERT_EQ(date.GetDayOfYear(), c.dayOfYear);
		state->SetCurrentDate(date);
		CProvince& province = Province(c.province);
		province.SetLatitude(Raw(c.latitude));
		province.UpdateSeason();
		EXPECT_EQ(province.GetSeason(), c.season)
		    << "province " << c.province << " latitude " << c.latitude << " day " << c.dayOfYear;
	}
}

// With the random log on, each season worked out for a latitude above 0.250 leaves its line
// in the "Random" category. Nothing turns the random log off again, so this suite runs in
// the process of the "RandomLog" suites (tests/CMakeLists.txt).
class RandomLogProvinceUpdates : public ProvinceUpdates
{
};

TEST_F(RandomLogProvinceUpdates, SeasonWritesTheRandomLogLine)
{
	CLogCapture log;
	EnableRandomLog();
	CKyvDate date("1937.1.1");
	date.AddDays(10);
	GetCurrentGameState()->SetCurrentDate(date);
	Province(NORTH).SetLatitude(Raw(625));
	Province(NORTH).UpdateSeason();
	Province(SOUTH).SetLatitude(Raw(100));
	Province(SOUTH).UpdateSeason();
	const std::string text = log.GetAllText(LOG_RANDOM).GetStdString();
	EXPECT_NE(text.find("Prov: 41 vWinterLength: " + CString(Raw(91500)).GetStdString() +
	                    " nWinter: 91 nSpring: 91 nSummer: 92 nDayOfYear: -35"),
	          std::string::npos)
	    << text;
	EXPECT_EQ(text.find("Prov: 43 "), std::string::npos) << "always summer: no line";
}

// Occupied land at war gains 0.100 a day up to its partisan support and loses 0.100 above
// it; a garrison takes a tenth of its presence off, at most 0.200; never below 0. Without a
// war nothing grows; the rebels need none.
TEST_F(ProvinceUpdates, OccupationUnrestGrowsAndGarrisonsCalmIt)
{
	SetRelation("FRA", "GER", "war = yes");
	SetRelation("GER", "FRA", "war = yes");
	struct SCase
	{
		const char* owner;
		const char* controller;
		int partisans;
		int presence;
		int before;
		int after;
	};
	const SCase cases[] = {
		{"GER", "FRA", 5000, 0, 0, 100},       {"GER", "FRA", 5000, 0, 500, 600},
		{"GER", "FRA", 5000, 1000, 1000, 1000}, {"GER", "FRA", 5000, 2000, 1000, 900},
		{"GER", "FRA", 5000, 9000, 1000, 900},  {"GER", "FRA", 5000, 3000, 100, 0},
		{"GER", "FRA", 5000, 0, 6000, 5000},    {"GER", "FRA", 300, 0, 250, 300},
		{"GER", "FRA", 0, 0, 0, 0},             {"GER", "REB", 5000, 0, 0, 100},
		{"GER", "ENG", 5000, 0, 0, 0},          {"GER", "GER", 5000, 0, 700, 700},
	};
	for (const SCase& c : cases)
	{
		CProvince& province = Occupied(c.owner, c.controller, Raw(c.partisans));
		province.SetRevoltRisk(Raw(c.before));
		province.SetFriendlyPresence(Raw(c.presence));
		province.UpdateOccupationUnrest();
		EXPECT_EQ(province.GetRevoltRiskValue().GetRaw(), c.after)
		    << c.owner << "/" << c.controller << " cap " << c.partisans << " presence " << c.presence << " from "
		    << c.before;
	}
}

// A day of occupation at war raises the revolt risk by 0.100 in the daily step itself,
// where no unit of the controller's side stands in or near the province. The daily step
// works out the garrison from the units of the sample's orders of battle: in Paris the
// French division calms the unrest.
TEST_F(ProvinceUpdates, DailyStepRaisesOccupiedRevoltRisk)
{
	SetRelation("FRA", "GER", "war = yes");
	SetRelation("GER", "FRA", "war = yes");
	CProvince& corsica = Occupied("GER", "FRA", CFixedPoint(5), CORSICA);
	ASSERT_EQ(corsica.GetFriendlyPresence().GetRaw(), 0) << "the case needs a province without a garrison";
	corsica.SetRevoltRisk(CFixedPoint());
	corsica.DailyUpdate();
	EXPECT_EQ(corsica.GetRevoltRiskValue().GetRaw(), 100);
	EXPECT_EQ(corsica.GetController().GetIndex(), ProvinceUpdatesTag("FRA").GetIndex()) << "still at war: still occupied";

	CProvince& paris = Occupied("GER", "FRA", CFixedPoint(5), LAND);
	ASSERT_GT(paris.GetFriendlyPresence().GetRaw(), 0) << "France's division stands in Paris";
	paris.SetRevoltRisk(CFixedPoint());
	paris.DailyUpdate();
	EXPECT_LT(paris.GetRevoltRiskValue().GetRaw(), 100) << "the garrison takes its share off the day's rise";
}

// Peace gives occupied land back to its owner the next day, unless the owner is a
// government in exile or either side is the rebels; land without owner loses its
// controller.
TEST_F(ProvinceUpdates, ControlReturnsToTheOwnerAfterPeace)
{
	struct SCase
	{
		const char* owner;
		const char* controller;
		bool war;
		bool exile;
		const char* after;
	};
	const SCase cases[] = {
		{"GER", "FRA", false, false, "GER"}, {"GER", "FRA", true, false, "FRA"},
		{"GER", "FRA", false, true, "FRA"},  {"GER", "REB", false, false, "REB"},
		{"---", "FRA", false, false, "---"},
	};
	for (const SCase& c : cases)
	{
		SetRelation("GER", "FRA", c.war ? "war = yes" : "war = no");
		SetRelation("FRA", "GER", c.war ? "war = yes" : "war = no");
		CMemorySource exile(std::string("government_in_exile = ") + (c.exile ? "yes" : "no") + "\n}");
		ProvinceUpdatesTag("GER").GetCountry()->ReadBlock(exile.Reader());
		CProvince& province = Occupied(c.owner, c.controller, CFixedPoint());
		province.DailyUpdate();
		EXPECT_EQ(std::string(province.GetController().GetTag()), c.after)
		    << c.owner << "/" << c.controller << (c.war ? " at war" : " at peace") << (c.exile ? " in exile" : "");
	}
}

// The month takes 0.083 off nationalism, not below 0.
TEST_F(ProvinceUpdates, NationalismDecaysMonthly)
{
	const std::pair<int, int> cases[] = {{1000, 917}, {83, 0}, {50, 0}, {0, 0}, {5000, 4917}};
	for (const auto& [before, after] : cases)
	{
		Province(LAND).SetNationalism(Raw(before));
		Province(LAND).MonthlyUpdate();
		EXPECT_EQ(Province(LAND).GetNationalism().GetRaw(), after) << before;
	}
}

// After the day a land province's pool holds 0 .. 99999.000 of each goods.
TEST_F(ProvinceUpdates, DailyStepCapsTheLandPool)
{
	CProvince& province = Province(LAND);
	ASSERT_TRUE(province.GetTemplate()->IsLand());
	province.GetPool().Set(0, CFixedPoint(123456));
	province.GetPool().Set(1, CFixedPoint(-3));
	province.GetPool().Set(2, CFixedPoint(17));
	province.DailyUpdate();
	EXPECT_EQ(province.GetPool().Get(0).GetRaw(), 99999000);
	EXPECT_EQ(province.GetPool().Get(1).GetRaw(), 0);
	EXPECT_EQ(province.GetPool().Get(2).GetRaw(), 17000);
}

// The world's hooks run each province's own update: the hour moves its weather and sets
// its night, the day its season.
TEST_F(ProvinceUpdates, WorldHooksRunTheProvinceUpdates)
{
	CProvince& province = Province(NORTH);
	province.SetSeason(0);
	const CFixedPoint humidity = province.GetWeather().GetHumidity();
	const CFixedPoint temperature = province.GetWeather().GetTemperature();
	m_pGame->PlayDays(1);
	EXPECT_NE(province.GetSeason(), 0);
	EXPECT_TRUE(province.GetWeather().GetHumidity() != humidity || province.GetWeather().GetTemperature() != temperature);
	EXPECT_EQ(province.IsNightNow(), province.IsNight());
}

// Buildings below their maximum, damaged in play or read so from a save, are repaired a
// little every day up to their maximum and no further; the others stay as they are. The
// effective infrastructure follows a change of the infrastructure level.
TEST_F(ProvinceUpdates, DamagedBuildingsAreRepairedDailyUpToTheirMaximum)
{
	constexpr int HAMBURG = 13;   // coastal (+5% infrastructure), naval base 3, infrastructure 0.700, no air base
	CProvince& hamburg = Province(HAMBURG);
	const CBuildingDataBase& buildings = CBuildingDataBase::GetInstance();
	CProvinceBuilding& naval = *hamburg.GetBuilding(*buildings.GetNavalBase());
	CProvinceBuilding& infrastructure = *hamburg.GetBuilding(*buildings.FindBuilding("infrastructure"));
	ASSERT_EQ(naval.GetMax().GetRaw(), 3000);
	ASSERT_EQ(infrastructure.GetMax().GetRaw(), 7000);
	EXPECT_EQ(hamburg.GetInfrastructure().GetRaw(), 735);

	naval.SetCurrent(CFixedPoint(1));
	{
		CMemorySource source(" 2.000 7.000 }");
		infrastructure.ReadBlock(source.Reader());
	}
	ASSERT_EQ(infrastructure.GetCurrent().GetRaw(), 2000);
	hamburg.RecalculateModifiers();
	EXPECT_EQ(hamburg.GetInfrastructure().GetRaw(), 210);

	int previousNaval = naval.GetCurrent().GetRaw();
	int previousInfrastructure = infrastructure.GetCurrent().GetRaw();
	int days = 0;
	while ((naval.GetCurrent() < naval.GetMax() || infrastructure.GetCurrent() < infrastructure.GetMax()) && days < 5000)
	{
		hamburg.DailyUpdate();
		++days;
		EXPECT_GE(naval.GetCurrent().GetRaw(), previousNaval);
		EXPECT_GE(infrastructure.GetCurrent().GetRaw(), previousInfrastructure);
		if (naval.GetCurrent() < naval.GetMax())
		{
			EXPECT_GT(naval.GetCurrent().GetRaw(), previousNaval) << "day " << days;
		}
		previousNaval = naval.GetCurrent().GetRaw();
		previousInfrastructure = infrastructure.GetCurrent().GetRaw();
	}
	EXPECT_GT(days, 1);
	EXPECT_LT(days, 5000);
	EXPECT_EQ(naval.GetCurrent().GetRaw(), 3000);
	EXPECT_EQ(infrastructure.GetCurrent().GetRaw(), 7000);
	EXPECT_EQ(hamburg.GetInfrastructure().GetRaw(), 735);
	// Repaired: more days leave every building where it is.
	for (int day = 0; day < 3; ++day)
		hamburg.DailyUpdate();
	EXPECT_EQ(naval.GetCurrent().GetRaw(), 3000);
	EXPECT_EQ(hamburg.GetAirBase()->GetCurrent().GetRaw(), 0);

	// A new level of infrastructure shows in the effective value after the recalculation.
	hamburg.SetBuildingLevel(*buildings.FindBuilding("infrastructure"), CFixedPoint(3), true);
	EXPECT_EQ(hamburg.GetInfrastructure().GetRaw(), 315);
}
