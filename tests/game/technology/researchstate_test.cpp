// A country's research state: the cost of the next level, research gained by the day
// with the efficiency and the ahead-of-time divisor, levels with their carry-over, the
// sums of the levels, and the "technology" block read back as written, bad entries
// passed over.

#include "../../common/logcapture.h"
#include "../../common/memorysource.h"
#include "country/countryenvironment.h"
#include "files/keywords.h"
#include "files/memoryfile.h"
#include "files/writer.h"
#include "log/logstream.h"
#include "map/building.h"
#include "technology/subunitdefinitions.h"
#include "technology/technologydatabase.h"
#include "technology/technologystatus.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
CFixedPoint Raw(int raw)
{
	return CFixedPoint::FromRaw(raw);
}

// The game date research compares the technologies' years with.
class CDateEnvironment : public CCountryEnvironment
{
public:
	CDateEnvironment() { SetCountryEnvironment(this); }
	~CDateEnvironment() override { SetCountryEnvironment(nullptr); }
	CDateEnvironment(const CDateEnvironment&) = delete;
	CDateEnvironment& operator=(const CDateEnvironment&) = delete;
	CKyvDate GetCurrentDate() const override { return m_Date; }
	CKyvDate m_Date{"1936.1.1"};
};

class ResearchState : public ::testing::Test
{
protected:
	void SetUp() override
	{
		GetSubUnitDataBase().Clear();
		CTechnologyDataBase::GetInstance().Clear();
		{
			CMemorySource source("theoretical = { armour_focus }\nfolders = { armour_folder }\n", false, "technology.txt");
			CTechnologyDataBase::GetInstance().LoadCategoriesAndFolders(source.Reader());
		}
		{
			CMemorySource source("infantry_brigade = { type = land }\nsecret_brigade = { type = land active = no }\n", false,
			                     "units.txt");
			GetSubUnitDataBase().LoadFile(source.Reader(), CString("units.txt"));
		}
		{
			CMemorySource source("radar_station = { cost = 0.3 }\nindustry = { cost = 1 }\n", false, "buildings.txt");
			CBuildingDataBase::GetInstance().Load(source.Reader());
		}
		CMemorySource source(
		    // Difficulty 0, no bonus, a level due in 1936: 125 points a level.
		    "rifles = { id = 1 folder = armour_folder on_completion = armour_focus start_year = 1936 first_offset = 1937\n"
		    "  additional_offset = 1 ic_modifier = 0.05 build_cost_ic_modifier = { -0.1 } }\n"
		    // One level only, enabling a unit type and a building.
		    "radar = { id = 2 start_year = 1936 activate_unit = secret_brigade activate_building = radar_station }\n"
		    "heavy = { id = 3 difficulty = 5 start_year = 1936 }\n"
		    "bonus = { id = 4 start_year = 1936 research_bonus_from = { armour_focus = 1 } }\n"
		    "future = { id = 5 start_year = 1938 }\n",
		    false, "t.txt");
		CTechnologyDataBase::GetInstance().LoadTechnologyFile(source.Reader(), CString("t.txt"));
	}
	void TearDown() override
	{
		CTechnologyDataBase::DestroyInstance();
		GetSubUnitDataBase().Clear();
	}
	static const CTechnology& Technology(const char* key)
	{
		const CTechnology* technology = CTechnologyDataBase::GetInstance().FindTechnology(CString(key));
		EXPECT_NE(technology, nullptr) << key;
		return *technology;
	}
	static std::string Write(const CTechnologyStatus& status, bool binary = false)
	{
		CBlob blob;
		{
			CMemoryFile file(&blob, true, binary ? CFile::MODE_BINARY : CFile::MODE_TEXT);
			CWriter writer(&file, false);
			writer.WriteKeyedObject(GetKeywordId(CString("technology")), status);
		}
		return std::string(reinterpret_cast<const char*>(blob.GetData()), blob.GetSize());
	}
	static void Read(CTechnologyStatus& status, const std::string& text, bool binary = false)
	{
		CMemorySource source(text, binary);
		ASSERT_TRUE(source.Reader().ReadNext());
		source.Reader().ReadObject(status);
		status.CompleteLoad();
	}

	CDateEnvironment m_Environment;
};
}  // namespace

// The cost of the next level: 125 x (1 + difficulty x 0.1) x (1 - B); without a country
// every ability is 0, whose term is -0.5, so a bonus of weight 1 makes it dearer.
TEST_F(ResearchState, TheCostFollowsDifficultyAndBonuses)
{
	CTechnologyStatus status;
	const struct
	{
		const char* key;
		int cost;
	} cases[] = {{"rifles", 125000}, {"heavy", 187500}, {"bonus", 187500}};
	for (const auto& test : cases)
		EXPECT_EQ(status.GetCost(Technology(test.key)), Raw(test.cost)) << test.key;
}

// Research into a level due in a later year is divided by 1 + the years ahead; a year
// not ahead divides by 1.
TEST_F(ResearchState, ResearchAheadOfTimeIsDividedByTheYearsAhead)
{
	const CTechnology& future = Technology("future");
	EXPECT_EQ(CTechnologyStatus::GetAheadOfTimeFactor(future, 1, 1936), CFixedPoint(3));
	EXPECT_EQ(CTechnologyStatus::GetAheadOfTimeFactor(future, 1, 1937), CFixedPoint(2));
	EXPECT_EQ(CTechnologyStatus::GetAheadOfTimeFactor(future, 1, 1938), CFixedPoint(1));
	EXPECT_EQ(CTechnologyStatus::GetAheadOfTimeFactor(future, 1, 1940), CFixedPoint(1));

	CTechnologyStatus status;
	EXPECT_FALSE(status.AdvanceResearch(future, CFixedPoint(1)));
	EXPECT_EQ(status.GetProgress(future.GetIndex()), Raw(333)) << "two years ahead: a third of the point";
}

// One point a day into a difficulty-0 technology gains its level on day 125 and adds its
// effects at once; the efficiency has a floor of 0.1.
TEST_F(ResearchState, OnePointADayGainsTheLevelOnDay125)
{
	CTechnologyStatus status;
	const CTechnology& rifles = Technology("rifles");
	int day = 0;
	bool gained = false;
	while (!gained && day < 200)
	{
		++day;
		gained = status.AdvanceResearch(rifles, CFixedPoint(1));
	}
	EXPECT_EQ(day, 125);
	EXPECT_EQ(status.GetLevel(rifles), 1);
	EXPECT_EQ(status.GetProgress(rifles.GetIndex()), CFixedPoint());
	EXPECT_EQ(status.GetIcModifier(), Raw(50));
	EXPECT_EQ(status.GetBuildCostICModifier(0), Raw(-100));

	status.AccessStatistics().SetStatistic(TECH_RESEARCH_EFFICIENCY, Raw(-1500));
	EXPECT_EQ(status.GetResearchEfficiency(), Raw(100));
}

// Progress beyond the cost carries into the next level of a technology with more levels;
// a one-level technology keeps none, and only it is no longer researchable.
TEST_F(ResearchState, ProgressCarriesOverOnlyForMoreLevels)
{
	CTechnologyStatus status;
	const CTechnology& rifles = Technology("rifles");
	const CTechnology& radar = Technology("radar");
	status.SetProgress(rifles.GetIndex(), Raw(124000));
	EXPECT_TRUE(status.AdvanceResearch(rifles, CFixedPoint(13)));
	EXPECT_EQ(status.GetProgress(rifles.GetIndex()), CFixedPoint(12));
	EXPECT_TRUE(status.CanResearch(rifles));

	EXPECT_TRUE(status.CanResearch(radar));
	status.SetProgress(radar.GetIndex(), Raw(124000));
	EXPECT_TRUE(status.AdvanceResearch(radar, CFixedPoint(13)));
	EXPECT_EQ(status.GetProgress(radar.GetIndex()), CFixedPoint());
	EXPECT_FALSE(status.CanResearch(radar));
}

// Units declared inactive and buildings that a technology activates wait for it; a
// building no technology activates is there from the start.
TEST_F(ResearchState, ActivatedTypesWaitForTheirTechnology)
{
	const int secret = GetSubUnitDataBase().Find(CString("secret_brigade"))->GetIndex();
	const int radarStation = CBuildingDataBase::GetInstance().FindBuilding(CString("radar_station"))->GetIndex();
	const int industry = CBuildingDataBase::GetInstance().FindBuilding(CString("industry"))->GetIndex();
	CTechnologyStatus status;
	status.Recalculate();
	EXPECT_FALSE(status.IsSubUnitAvailable(secret));
	EXPECT_FALSE(status.IsBuildingAvailable(radarStation));
	EXPECT_TRUE(status.IsBuildingAvailable(industry));
	status.SetLevel(Technology("radar").GetIndex(), 1);
	EXPECT_FALSE(status.IsBuildingAvailable(radarStation)) << "a level set takes effect through Recalculate";
	status.Recalculate();
	EXPECT_TRUE(status.IsSubUnitAvailable(secret));
	EXPECT_TRUE(status.IsBuildingAvailable(radarStation));
}

// The block lists every technology, the null one first, and reads back to the same
// bytes, with the sums rebuilt from the levels.
TEST_F(ResearchState, TheBlockReadsBackAsWritten)
{
	CTechnologyStatus status;
	status.SetLevel(Technology("rifles").GetIndex(), 3);
	status.SetProgress(Technology("rifles").GetIndex(), Raw(12500));
	status.SetProgress(Technology("heavy").GetIndex(), Raw(7));
	const std::string text = Write(status);
	EXPECT_NE(text.find("notech={0 0.000}\n"), std::string::npos) << text;
	EXPECT_LT(text.find("notech="), text.find("rifles="));
	EXPECT_NE(text.find("rifles={3 12.500}\n"), std::string::npos) << text;

	CTechnologyStatus read;
	Read(read, text);
	EXPECT_EQ(Write(read), text);
	EXPECT_EQ(read.GetIcModifier(), Raw(150));

	// The binary form carries the same levels and progress.
	const std::string bytes = Write(status, true);
	CTechnologyStatus fromBinary;
	Read(fromBinary, bytes, true);
	EXPECT_EQ(Write(fromBinary, true), bytes);
	EXPECT_EQ(fromBinary.GetLevel(Technology("rifles")), 3);
	EXPECT_EQ(fromBinary.GetProgress(Technology("rifles").GetIndex()), Raw(12500));
	EXPECT_EQ(fromBinary.GetProgress(Technology("heavy").GetIndex()), Raw(7));
}

// A key naming no technology passes its entry over; malformed entries leave the level
// alone and are reported with file and line; a level too big for level x 1000 is held.
TEST_F(ResearchState, BadEntriesArePassedOverAndHugeLevelsHeld)
{
	CCapturedLog log;
	CTechnologyStatus status;
	Read(status, "technology = {\n"
	             "  gone = { 4 1.000 }\n"
	             "  rifles = { 2 0.500 }\n"
	             "  heavy = { many 1.000 }\n"
	             "  bonus = { 1 2 3 }\n"
	             "  future = { 99999999999 0.000 }\n"
	             "}\n");
	EXPECT_EQ(status.GetLevel(Technology("rifles")), 2);
	EXPECT_EQ(status.GetProgress(Technology("rifles").GetIndex()), Raw(500));
	EXPECT_EQ(status.GetLevel(Technology("heavy")), 0);
	EXPECT_EQ(status.GetLevel(Technology("bonus")), 0);
	EXPECT_EQ(status.GetLevel(Technology("future")), CTechnologyStatus::MAXIMUM_LEVEL);
	const std::vector<std::string> errors = log.Lines(LOG_ERROR);
	ASSERT_EQ(errors.size(), 3u);
	EXPECT_NE(errors[0].find("Unknown technology 'gone'"), std::string::npos) << errors[0];
	EXPECT_NE(errors[1].find("'heavy'"), std::string::npos) << errors[1];
	EXPECT_NE(errors[2].find("'bonus'"), std::string::npos) << errors[2];
}
