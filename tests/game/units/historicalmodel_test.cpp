// Historical models: the default lists, the model files with every error they can hold,
// matching a sub-unit to its model, and the model's name.

#include "country/historicalmodel.h"

#include "../../common/logcapture.h"
#include "../../common/memorysource.h"
#include "unittestkit.h"
#include "country/country.h"
#include "country/countrysetup.h"
#include "country/countrytag.h"
#include "defs/defines.h"
#include "defs/directorysettings.h"
#include "log/logstream.h"
#include "technology/subunitdefinitions.h"
#include "technology/technology.h"
#include "technology/technologydatabase.h"
#include "units/subunit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// The military define values with HISTORICAL_MODEL_MAX alone set.
UnitTestKit::MilitaryValues ModelCount(const char* value)
{
	return {{CDefines::HISTORICAL_MODEL_MAX, value}};
}

std::vector<std::string> ErrorLines(const CCapturedLog& log)
{
	std::vector<std::string> lines = log.Lines(LOG_ERROR);
	for (std::string& line : lines)
		while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
			line.pop_back();
	return lines;
}

// The levels of a model's entries, in order.
std::vector<int> Levels(const CHistoricalModel& model)
{
	std::vector<int> levels;
	for (const CHistoricalModel::SEntry& entry : model.GetEntries())
		levels.push_back(entry.m_Level);
	return levels;
}

// The sample databases (technologies, types and countries) with the lists rebuilt.
class HistoricalModelFiles : public ::testing::Test
{
protected:
	void SetUp() override { LoadCountryData(CString(ZORV_DATA) + "/common"); }
	void TearDown() override { CHistoricalModelBook::GetInstance().Clear(); }

	static CHistoricalModelList& List(const char* tag, const char* type)
	{
		const CSubUnitDefinition* definition = CSubUnitDataBase::GetInstance().FindByKey(CString(type));
		EXPECT_NE(definition, nullptr) << type;
		CHistoricalModelList* list =
		    CHistoricalModelBook::GetInstance().GetList(FindCountryTag(CString(tag)), definition->GetIndex());
		EXPECT_NE(list, nullptr) << tag << " " << type;
		return *list;
	}
};
}  // namespace

// The sample's model files load without a word; Germany's infantry list grows by one
// past the defines' four and every model holds both of the type's technologies.
TEST_F(HistoricalModelFiles, SampleFilesLoadCleanly)
{
	const UnitTestKit::CMilitaryDefines defines(ModelCount("4"));
	CCapturedLog log;
	CHistoricalModelBook::GetInstance().Build();
	CHistoricalModelBook::GetInstance().LoadFolders(CString(ZORV_DATA) + "/units", CString(), FOLDER_MODE_GAME);
	EXPECT_EQ(ErrorLines(log), std::vector<std::string>());

	const CHistoricalModelList& infantry = List("GER", "infantry_brigade");
	ASSERT_EQ(infantry.GetCount(), 5);
	EXPECT_EQ(Levels(*infantry.GetModel(2)), (std::vector<int>{2, 1}));
	EXPECT_EQ(Levels(*infantry.GetModel(4)), (std::vector<int>{4, 3}));
	EXPECT_EQ(List("ENG", "destroyer").GetCount(), 4);
	// A country without a file keeps the defaults: model i at level i.
	EXPECT_EQ(Levels(*List("USA", "infantry_brigade").GetModel(3)), (std::vector<int>{3, 3}));
	EXPECT_EQ(List("USA", "infantry_brigade").GetModel(4), nullptr);
	EXPECT_EQ(List("USA", "infantry_brigade").GetModel(-1), nullptr);
}

// Each fault of a model file gives its line; a block after a key that cannot be taken is
// skipped whole, so its statements give no lines of their own and the file reads on.
TEST_F(HistoricalModelFiles, FaultyFileLogsEachErrorAndReadsOn)
{
	const UnitTestKit::CMilitaryDefines defines(ModelCount("3"));
	CHistoricalModelBook& book = CHistoricalModelBook::GetInstance();
	book.Build();
	ASSERT_EQ(List("GER", "infantry_brigade").GetCount(), 3);

	CCapturedLog log;
	const CString path = CString(ZORV_FIXTURES) + "/historicalmodels/GER_faulty.txt";
	book.LoadFile(path);
	book.LoadFile(CString(ZORV_FIXTURES) + "/historicalmodels/XYZ_unknown.txt");
	book.CheckComplete();
	const std::string file = path.GetStdString();
	EXPECT_EQ(ErrorLines(log), (std::vector<std::string>{
	                               "broken statement in model file " + file + " : brokenkey",
	                               "broken statement in model file " + file + " : a.b.c",
	                               "unknown unit type in model file " + file + " : flying_saucer",
	                               "Unknown technology type'death_rays' for GER -infantry_brigade",
	                               "tank_engines is not a valid tech for GER -infantry_brigade",
	                               "error in model order in model file " + file + " : infantry_brigade5 != 4",
	                               "Not all technologies for GER #3 - infantry_brigade are defined.",
	                           }));

	const CHistoricalModelList& infantry = List("GER", "infantry_brigade");
	ASSERT_EQ(infantry.GetCount(), 4);
	EXPECT_EQ(Levels(*infantry.GetModel(1)), (std::vector<int>{5, 6}));   // replaced whole
	EXPECT_EQ(Levels(*infantry.GetModel(3)), (std::vector<int>{7}));
	EXPECT_EQ(Levels(*List("GER", "destroyer").GetModel(2)), (std::vector<int>{9}));
	EXPECT_EQ(Levels(*List("GER", "destroyer").GetModel(1)), (std::vector<int>{1}));
}

namespace
{
// Two technologies that change a land type of the test's own.
class HistoricalModelMatching : public ::testing::Test
{
protected:
	HistoricalModelMatching() : m_Guns(CString("test_guns"), 1), m_Armour(CString("test_armour"), 2)
	{
		m_Type = std::make_unique<CSubUnitDefinition>(CString("test_brigade"), 1);
		CMemorySource source("type = land max_strength = 3", false);
		m_Type->ReadBlock(source.Reader());
		m_Type->AddComponent(&m_Guns);
		m_Type->AddComponent(&m_Armour);
	}

	// A regiment of the type at the levels given.
	std::unique_ptr<CSubUnit> SubUnit(int guns, int armour) const
	{
		auto subUnit = std::make_unique<CRegiment>();
		subUnit->SetDefinition(*m_Type);
		subUnit->GetComponents()[0].m_Level = guns;
		subUnit->GetComponents()[1].m_Level = armour;
		return subUnit;
	}
	static void Add(CHistoricalModelList& list, const CTechnology& a, int levelA, const CTechnology& b, int levelB)
	{
		CHistoricalModel& model = list.AppendModel();
		model.AddEntry(&a, levelA);
		model.AddEntry(&b, levelB);
	}

	CTechnology m_Guns;
	CTechnology m_Armour;
	std::unique_ptr<CSubUnitDefinition> m_Type;
};
}  // namespace

TEST_F(HistoricalModelMatching, DefaultModelsHoldTheirNumberAsLevel)
{
	const UnitTestKit::CMilitaryDefines defines(ModelCount("3"));
	const CHistoricalModelList list(CCountryTag(), *m_Type);
	ASSERT_EQ(list.GetCount(), 3);
	for (int number = 0; number < 3; ++number)
	{
		EXPECT_EQ(list.GetModel(number)->GetNumber(), number);
		EXPECT_EQ(Levels(*list.GetModel(number)), (std::vector<int>{number, number}));
	}
	EXPECT_EQ(list.GetModel(3), nullptr);
}

TEST_F(HistoricalModelMatching, ExactAndClosestModels)
{
	const UnitTestKit::CMilitaryDefines defines(ModelCount("0"));
	CHistoricalModelList list(CCountryTag(), *m_Type);
	EXPECT_EQ(list.FindMatchingModel(*SubUnit(1, 1)), nullptr);   // empty list
	EXPECT_EQ(list.FindClosestModel(*SubUnit(1, 1)), nullptr);

	Add(list, m_Guns, 2, m_Armour, 2);
	Add(list, m_Guns, 3, m_Armour, 3);
	Add(list, m_Guns, 4, m_Armour, 1);
	Add(list, m_Guns, 4, m_Armour, 1);
	struct SCase
	{
		int guns, armour;
		int matching;   // -1 for none
		int closest;
	};
	const SCase cases[] = {
	    {2, 3, -1, 0},   // 1 from both of the first two: the lower number
	    {3, 3, 1, 1},
	    {4, 1, 2, 2},    // two exact matches: the lower number
	    {9, 9, -1, 1},
	};
	for (const SCase& c : cases)
	{
		const std::unique_ptr<CSubUnit> subUnit = SubUnit(c.guns, c.armour);
		const CHistoricalModel* matching = list.FindMatchingModel(*subUnit);
		EXPECT_EQ(matching == nullptr ? -1 : matching->GetNumber(), c.matching) << c.guns << " " << c.armour;
		ASSERT_NE(list.FindClosestModel(*subUnit), nullptr);
		EXPECT_EQ(list.FindClosestModel(*subUnit)->GetNumber(), c.closest) << c.guns << " " << c.armour;
	}

	// A sub-unit with a component that no entry covers never matches exactly.
	const CTechnology radios(CString("test_radios"), 3);
	CSubUnitDefinition wider(CString("test_brigade"), 1);
	wider.AddComponent(&m_Guns);
	wider.AddComponent(&m_Armour);
	wider.AddComponent(&radios);
	CRegiment regiment;
	regiment.SetDefinition(wider);
	regiment.GetComponents()[0].m_Level = 3;
	regiment.GetComponents()[1].m_Level = 3;
	EXPECT_EQ(list.FindMatchingModel(regiment), nullptr);
	EXPECT_EQ(list.FindClosestModel(regiment)->GetNumber(), 1);
}

TEST_F(HistoricalModelMatching, ApplyingSetsOnlyTheEntriesLevels)
{
	const UnitTestKit::CMilitaryDefines defines(ModelCount("0"));
	CHistoricalModel model(CCountryTag(), 0);
	model.SetDefinition(*m_Type);
	model.AddEntry(&m_Armour, 5);
	const std::unique_ptr<CSubUnit> subUnit = SubUnit(2, 1);
	subUnit->GetComponents()[1].m_Progress = CFixedPoint(0.5);
	model.ApplyTo(*subUnit);
	EXPECT_EQ(subUnit->GetComponents()[0].m_Level, 2);
	EXPECT_EQ(subUnit->GetComponents()[1].m_Level, 5);
	EXPECT_EQ(subUnit->GetComponents()[1].m_Progress, CFixedPoint(0.5));
}

// Without a localised name the model is its type's name and its number plus one in
// Roman numerals.
TEST_F(HistoricalModelMatching, NameFallsBackToTheTypeAndARomanNumeral)
{
	const UnitTestKit::CMilitaryDefines defines(ModelCount("0"));
	CHistoricalModel first(CCountryTag(), 0);
	first.SetDefinition(*m_Type);
	CHistoricalModel fourth(CCountryTag(), 3);
	fourth.SetDefinition(*m_Type);
	EXPECT_EQ(first.GetDisplayName(), m_Type->GetName() + " (I)");
	EXPECT_EQ(fourth.GetDisplayName(), m_Type->GetName() + " (IV)");
}
