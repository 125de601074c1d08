/*
 * Building types are parsed from short texts into one shared database, and the levels of a
 * province's building are then changed, clamped, written and read back. A province building is
 * made from a loaded type and takes its level limit and modifier from it, so the types must be
 * loaded first. A later load discards the types of the one before, and pointers to them with it.
 * The databases, the modifier definitions and the infrastructure handler outlive a test, which is
 * why the fixture resets them. Levels and values are compared in raw form, where 1000 is one whole
 * unit.
 */
#include "map/building.h"
#include "map/provincebuilding.h"

#include "defs/modifierdefinition.h"
#include "files/keywords.h"
#include "files/reader.h"
#include "log/logstream.h"
#include "map/province.h"
#include "technology/technologydatabase.h"

#include "../../common/logcapture.h"
#include "../defstesthelpers.h"
#include "../modifier_test_helpers.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace
{
class BuildingTest : public ::testing::Test
{
protected:
	// The definitions are reset before a test as well as after it, so that what an earlier test of
	// another suite left behind cannot change how a key such as "ic" is read.
	void SetUp() override { ModifierTest::ResetModifierDefinitions(); }
	void TearDown() override
	{
		// The handler is a static pointer shared by the province buildings of the process. Left
		// set, it would go on recording changes made by later tests.
		CProvinceBuilding::SetInfrastructureHandler(nullptr);
		CBuildingDataBase::DestroyInstance();
		CTechnologyDataBase::DestroyInstance();
		ModifierTest::ResetModifierDefinitions();
	}

	// Returns the one shared instance, so two results of this method in a test are the same object
	// and show what the second text held.
	static CBuildingDataBase& Load(const std::string& text)
	{
		CMemorySource source(text, false, "buildings.txt");
		CBuildingDataBase& database = CBuildingDataBase::GetInstance();
		database.Load(source.Reader());
		return database;
	}

	// Keeps the order of the list, so a comparison checks the order of the entries as well as
	// their names.
	static std::vector<std::string> Names(const CList<CBuilding*>& list)
	{
		std::vector<std::string> names;
		for (const CBuilding* building : list)
			names.push_back(building->GetKey().GetStdString());
		return names;
	}
};

// A province block holding one building under its key, as a save writes it.
class CBuildingHolder : public CPersistent
{
public:
	// Keeps a reference, so the building must outlive the holder. It must also have a type, as the
	// key to wait for is asked from that type.
	explicit CBuildingHolder(CProvinceBuilding& building) : m_Building(building) {}
	void ReadToken(CReader& reader, int key) override
	{
		// The building is known by the keyword id of its type, in text and in binary alike, while
		// "points" is compared by its spelling.
		if (key == m_Building.GetBuilding()->GetKeywordId())
			reader.ReadObject(m_Building);
		else if (reader.GetKey().GetString() == "points")
			reader.ReadInt(m_Points);
		else
			CPersistent::ReadToken(reader, key);
	}
	// Shows where the reader stood after the building's block: it gets its value when the
	// statement behind the block is read as a statement of the holder.
	int m_Points = 0;

private:
	CProvinceBuilding& m_Building;
};

// The handler is a plain function pointer and can carry no state, so the calls are gathered here
// as province id and raw value. A test that uses the list clears it first.
std::vector<std::pair<int, int32_t>> s_HandledInfrastructure;

void RecordInfrastructure(CProvince& province, CFixedPoint value)
{
	s_HandledInfrastructure.emplace_back(province.GetId(), value.GetRaw());
}
}  // namespace

TEST_F(BuildingTest, LoadNumbersTypesAndReadsTheirKeys)
{
	CCapturedLog log;
	// The values cover "yes", "no", a word that is neither, a missing key and an unknown key with
	// a block of its own, which has to be passed over whole for the next type to be read.
	CBuildingDataBase& database = Load("industry = { cost = 1.5 time = 360 capital = no ic = 2.0 sparkle = { 1 } }\n"
	                                   "palace = { capital = yes port = maybe onmap = yes visibility = yes\n"
	                                   "           confirm = yes orientation = no max_level = 1 }\n"
	                                   "dock = { port = yes on_completion = shipbuilding completion_size = 0.25 }\n");
	// Three types from the text and the null type, which takes index 0. The types of the text
	// therefore count from 1 in file order, and index 4 is the first beyond the end.
	ASSERT_EQ(database.GetCount(), 4);
	EXPECT_EQ(database.GetBuildingAt(0)->GetKey(), CString("nobuilding"));
	EXPECT_FALSE(database.GetBuildingAt(0)->IsValid());
	EXPECT_EQ(database.GetBuildingAt(4), nullptr);
	EXPECT_EQ(database.GetBuildingAt(-1), nullptr);

	const CBuilding* industry = database.FindBuilding("industry");
	const CBuilding* palace = database.FindBuilding("palace");
	const CBuilding* dock = database.FindBuilding("dock");
	ASSERT_TRUE(industry && palace && dock);
	EXPECT_EQ(industry->GetIndex(), 1);
	EXPECT_EQ(palace->GetIndex(), 2);
	EXPECT_EQ(dock->GetIndex(), 3);
	EXPECT_TRUE(industry->IsValid());
	EXPECT_EQ(database.FindBuilding("Industry"), nullptr); // exact names only

	EXPECT_FALSE(industry->RequiresCapital()); // "no" leaves it unset
	EXPECT_TRUE(palace->RequiresCapital());
	EXPECT_FALSE(dock->RequiresCapital());      // missing key
	EXPECT_FALSE(palace->RequiresPort());       // only "yes" sets it
	EXPECT_TRUE(dock->RequiresPort());
	EXPECT_TRUE(palace->IsOnMap());
	EXPECT_TRUE(palace->IsVisible());
	EXPECT_TRUE(palace->NeedsConfirmation());
	EXPECT_FALSE(palace->HasOrientation());
	EXPECT_EQ(palace->GetMaxLevel(), 1);
	EXPECT_EQ(industry->GetMaxLevel(), CBuilding::DEFAULT_MAX_LEVEL);
	// 1.5 is 1500 in raw form, three decimals being kept.
	EXPECT_EQ(industry->GetCost().GetRaw(), 1500);
	EXPECT_EQ(industry->GetTime(), 360);
	// A key that names a modifier gives the type that modifier and its value; the type holds one
	// such pair.
	EXPECT_EQ(industry->GetModifierType(), MODIFIER_IC);
	EXPECT_EQ(industry->GetModifierValue().GetRaw(), 2000);
	EXPECT_FALSE(palace->HasModifier());
	EXPECT_EQ(dock->GetOnCompletion(), CString("shipbuilding"));
	EXPECT_EQ(dock->GetCompletionSize().GetRaw(), 250);
	EXPECT_EQ(industry->GetKeywordId(), GetKeywordId("industry"));

	EXPECT_TRUE(log.Lines(LOG_ERROR).empty()); // unknown keys are silent
	EXPECT_EQ(log.Lines(LOG_SETUP), (std::vector<std::string>{"Building #0 tag = nobuilding name = nobuilding",
	                                                        "Building #1 tag = industry name = industry",
	                                                        "Building #2 tag = palace name = palace",
	                                                        "Building #3 tag = dock name = dock"}));
}

TEST_F(BuildingTest, CachedBaseTypesAreTheLastOfTheirModifier)
{
	// The text has two types for naval capacity, and the second also names infrastructure first.
	// It can be found as the naval base just because its last modifier key replaced the one
	// before.
	CBuildingDataBase& database = Load("harbour = { naval_capacity = 1 }\n"
	                                   "airfield = { air_capacity = 1 }\n"
	                                   "flak = { local_anti_air = 1 }\n"
	                                   "naval_base = { infrastructure = 0.1 naval_capacity = 2 }\n");
	EXPECT_EQ(database.GetNavalBase(), database.FindBuilding("naval_base")); // later one, later key
	EXPECT_EQ(database.GetAirBase(), database.FindBuilding("airfield"));
	EXPECT_EQ(database.GetAntiAir(), database.FindBuilding("flak"));

	// The second load holds none of the three modifiers, so the cached types must fall back to the
	// null building and not keep pointing at types that are gone.
	CBuildingDataBase& plain = Load("wall = { fort_level = 1 }\n");
	EXPECT_EQ(plain.GetNavalBase(), CNullBuilding::GetInstance());
	EXPECT_EQ(plain.GetAirBase(), CNullBuilding::GetInstance());
	EXPECT_EQ(plain.GetCount(), 2); // the earlier load's types are gone
	EXPECT_EQ(plain.FindBuilding("harbour"), nullptr);
}

TEST_F(BuildingTest, PrerequisiteAndNotIfListsResolveAndReportBadNames)
{
	CCapturedLog log;
	// Names are resolved after the whole text is read: depot is named in its own lists, and ghost
	// and phantom nowhere else. A bad name is reported and left out, and the good names beside it
	// stay in the order written.
	CBuildingDataBase& database = Load("road = { }\n"
	                                   "depot = { prerequisites = { road depot ghost } not_if_x_exists = { depot road } }\n"
	                                   "tower = { not_if_x_exists = { phantom } prerequisites = { depot road } }\n");
	const CBuilding* depot = database.FindBuilding("depot");
	const CBuilding* tower = database.FindBuilding("tower");
	EXPECT_EQ(Names(depot->GetPrerequisites()), std::vector<std::string>{"road"});
	EXPECT_EQ(Names(depot->GetNotIf()), std::vector<std::string>{"road"});
	EXPECT_EQ(Names(tower->GetPrerequisites()), (std::vector<std::string>{"depot", "road"}));
	EXPECT_TRUE(tower->GetNotIf().IsEmpty());
	// The name lists are emptied once they are turned into pointers.
	EXPECT_TRUE(depot->GetPrerequisiteNames().IsEmpty());
	EXPECT_TRUE(tower->GetNotIfNames().IsEmpty());
	EXPECT_EQ(log.Lines(LOG_ERROR), (std::vector<std::string>{
	                                 "Building 'depot' defined as its own prerequisit.",
	                                 "Unknown building 'ghost' referred to in prerequisited list.",
	                                 "Building 'depot' defined as its own not-if.",
	                                 "Unknown building 'phantom' referred to in not-if list.",
	                             }));
}

TEST_F(BuildingTest, ABuildingTimeOutsideACenturyIsReportedAndClamped)
{
	CCapturedLog log;
	CBuildingDataBase& database = Load("fort = { time = -2147483648 }\nbunker = { time = 99999999 }\n"
	                                   "depot = { time = 30 }\n");
	// A century is 100 times 365.25 days, so 36525 is the upper limit. The lowest int ends at 0
	// and 99999999 at the limit, while 30 passes without a message.
	EXPECT_EQ(database.GetBuilding("fort")->GetTime(), 0);
	EXPECT_EQ(database.GetBuilding("bunker")->GetTime(), 36525);
	EXPECT_EQ(database.GetBuilding("depot")->GetTime(), 30);
	EXPECT_EQ(log.Count(LOG_MORVANDELL_ERROR, "Error: out of range: time = -2147483648 (0 to 36525), clamped, file: "), 1)
	    << log.GetAllText();
	EXPECT_EQ(log.Count(LOG_MORVANDELL_ERROR, "out of range: time = 99999999 (0 to 36525), clamped, file: "), 1);
	EXPECT_EQ(log.Count(LOG_MORVANDELL_ERROR, "out of range"), 2);
}

TEST_F(BuildingTest, DuplicateNamesFindTheLaterType)
{
	CBuildingDataBase& database = Load("fort = { max_level = 3 }\nfort = { max_level = 7 }\n");
	// Both types are kept, at index 1 and 2 behind the null type. A lookup by name gives the
	// second, with its own max_level of 7.
	EXPECT_EQ(database.GetCount(), 3);
	EXPECT_EQ(database.FindBuilding("fort")->GetIndex(), 2);
	EXPECT_EQ(database.GetBuilding("fort")->GetMaxLevel(), 7);
}

TEST_F(BuildingTest, CompletionCategoriesResolveThroughTheTechnologyDatabase)
{
	CBuildingDataBase& database = Load("a = { on_completion = industry }\nb = { on_completion = mystery }\nc = { }\n");
	// The category is added after the buildings are loaded, so the names can be bound no earlier
	// than the call below.
	CTechnologyCategory* industry = &CTechnologyDataBase::GetInstance().AddCategory("industry");
	database.ResolveCompletionCategories();
	EXPECT_EQ(database.FindBuilding("a")->GetOnCompletionCategory(), industry);
	EXPECT_FALSE(database.FindBuilding("b")->GetOnCompletionCategory()->IsValid()); // unknown: unchanged
	EXPECT_FALSE(database.FindBuilding("c")->GetOnCompletionCategory()->IsValid());
	EXPECT_EQ(database.FindBuilding("c")->GetOnCompletionCategory(), &CNullTechnologyCategory::GetInstance());
	// Resolving an unknown name looks it up and does not create a category for it.
	EXPECT_EQ(CTechnologyDataBase::GetInstance().FindCategory("mystery"), nullptr);
	EXPECT_EQ(CTechnologyDataBase::GetInstance().FindCategory("nocategory"), &CNullTechnologyCategory::GetInstance());
}

TEST_F(BuildingTest, ChangeMaxClampsToTheTypesLevels)
{
	CBuildingDataBase& database = Load("bunker = { max_level = 2 fort_level = 1 }\n");
	CProvince province(7, "Testland");
	CProvinceBuilding building(database.FindBuilding("bunker"), &province);
	EXPECT_EQ(building.GetModifierType(), MODIFIER_FORT_LEVEL);
	EXPECT_EQ(building.GetModifierValue().GetRaw(), 0);

	struct SStep
	{
		int32_t m_DeltaRaw;
		int32_t m_ExpectedRaw;
	};
	// Each step starts from the result of the one before: 0 + 3000 is cut to 2000, then 2000 -
	// 5000 to 0, then 1500, then 1000. Adding INT32_MAX to 1000 would pass the 32-bit range, so
	// the sum must be limited without wrapping to a negative level.
	const SStep steps[] = {{3000, 2000}, {-5000, 0}, {1500, 1500}, {-500, 1000}, {INT32_MAX, 2000}, {INT32_MIN, 0}};
	for (const SStep& step : steps)
	{
		building.ChangeMax(CFixedPoint::FromRaw(step.m_DeltaRaw));
		EXPECT_EQ(building.GetMax().GetRaw(), step.m_ExpectedRaw) << step.m_DeltaRaw;
	}
	building.SetCurrent(CFixedPoint(9));
	// The maximum stands at 0 after the last step, yet the current level reaches 2000: it is
	// limited by the type's max_level and not by the building's own maximum.
	EXPECT_EQ(building.GetCurrent().GetRaw(), 2000);
	building.SetMax(CFixedPoint(-1));
	EXPECT_EQ(building.GetMax().GetRaw(), 0);
}

TEST_F(BuildingTest, InfrastructureIsScaledTheSameWayOnCompletion)
{
	CBuildingDataBase& database = Load("infrastructure = { infrastructure = 0.1 max_level = 10 }\n"
	                                   "factory = { ic = 1 }\n");
	CProvince province(12, "Roadland");
	CProvinceBuilding roads(database.FindBuilding("infrastructure"), &province);
	CProvinceBuilding works(database.FindBuilding("factory"), &province);
	s_HandledInfrastructure.clear();
	CProvinceBuilding::SetInfrastructureHandler(&RecordInfrastructure);

	roads.ChangeMax(CFixedPoint(3));
	works.ChangeMax(CFixedPoint(3));
	roads.ChangeMax(CFixedPoint(20));
	// The handler gets the new total scaled by the modifier, not the change: 3 levels times 0.1 is
	// 300 raw, and 3 + 20 is cut to 10 levels, which gives 1000. The factory causes no call,
	// having another modifier.
	EXPECT_EQ(s_HandledInfrastructure, (std::vector<std::pair<int, int32_t>>{{12, 300}, {12, 1000}}));
	EXPECT_EQ(CProvinceBuilding::ScaleInfrastructure(*database.FindBuilding("infrastructure"), CFixedPoint(5)).GetRaw(),
	          500);

	struct SCase
	{
		int32_t m_From, m_To;
		bool m_Opens;
	};
	// The cases sit at two raw bounds, a start below 200 and an end above 100. So 199 to 101
	// counts although it falls, while 200 to 500 and 0 to 100 each miss one bound by a single
	// unit.
	const SCase cases[] = {{50, 150, true}, {250, 300, false}, {50, 80, false}, {199, 101, true}, {200, 500, false},
	                       {0, 100, false}};
	for (const SCase& c : cases)
		EXPECT_EQ(CProvinceBuilding::OpensOwnerAreas(CFixedPoint::FromRaw(c.m_From), CFixedPoint::FromRaw(c.m_To)),
		          c.m_Opens)
			<< c.m_From << " -> " << c.m_To;
}

TEST_F(BuildingTest, SaveBlockRoundTripsAndClampsLevelsFromASave)
{
	CBuildingDataBase& database = Load("infrastructure = { infrastructure = 0.1 max_level = 10 }\n");
	CBuilding* type = database.FindBuilding("infrastructure");
	CProvinceBuilding original(type, nullptr);
	original.SetCurrent(CFixedPoint::FromRaw(500));
	original.SetMax(CFixedPoint::FromRaw(800));
	const std::string written = DefsTest::WrittenFields(original);
	// The block holds two bare numbers, current and then maximum, so their order alone tells them
	// apart.
	EXPECT_EQ(written, " 0.500 0.800 ");

	for (bool binary : {false, true})
	{
		SCOPED_TRACE(binary ? "binary" : "text");
		CProvinceBuilding copy(type, nullptr);
		CBuildingHolder holder(copy);
		const std::string block = Written(binary, [&](CWriter& writer) {
			writer.WriteKeyedObject(type->GetKeywordId(), original);
		});
		// The added brace closes the holder's block, which WriteKeyedObject does not write.
		DefsTest::ReadFields(holder, block + "}", binary);
		EXPECT_EQ(copy.GetCurrent().GetRaw(), 500);
		EXPECT_EQ(copy.GetMax().GetRaw(), 800);
	}

	struct SCase
	{
		const char* m_Text;
		int32_t m_Current, m_Max;
	};
	// With max_level 10, 120 is cut to 10000 raw and -1 is raised to 0. In the last case the
	// values behind the second, a nested block among them, must be skipped up to the matching
	// brace.
	const SCase cases[] = {{"infrastructure = { 4 120 } points = 5 }", 4000, 10000},
	                       {"infrastructure = { -1 0.5 } points = 5 }", 0, 500},
	                       {"infrastructure = { 1 2 3 { 4 } } points = 5 }", 1000, 2000}};
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(c.m_Text);
		CProvinceBuilding building(type, nullptr);
		CBuildingHolder holder(building);
		DefsTest::ReadFields(holder, c.m_Text);
		EXPECT_EQ(building.GetCurrent().GetRaw(), c.m_Current);
		EXPECT_EQ(building.GetMax().GetRaw(), c.m_Max);
		EXPECT_EQ(holder.m_Points, 5); // the statement after the block is read as such
	}
}

TEST_F(BuildingTest, NullBuildingHasNoModifierAndNoLevels)
{
	CProvinceBuilding none(nullptr, nullptr);
	EXPECT_EQ(none.GetBuilding(), CNullBuilding::GetInstance());
	EXPECT_FALSE(none.HasModifier());
	// There is no province here, so a change of level has to work without one.
	none.ChangeMax(CFixedPoint(5));
	EXPECT_EQ(none.GetMax().GetRaw(), 5000); // the null type keeps the default limit
	EXPECT_EQ(none.GetSelectableType(), SELECTABLE_BUILDING);
	EXPECT_EQ(none.GetSelectableName(), CString("nobuilding"));
}

// A stray brace at the outer level names no building type: the block it opens is
// reported with its line and skipped whole, and the types before it load as usual.
TEST_F(BuildingTest, AStrayBraceIsNoBuildingType)
{
	CCapturedLog log;
	// The stray brace is not closed before the text ends, so its block swallows industry as well;
	// fort, complete before it, stays.
	CBuildingDataBase& database = Load("fort = { cost = 2 }\n{\nindustry = { cost = 3 }\n");
	std::vector<std::string> names;
	for (int index = 0; index < database.GetCount(); ++index)
		names.push_back(database.GetBuildingAt(index)->GetKey().GetStdString());
	EXPECT_EQ(names, (std::vector<std::string>{"nobuilding", "fort"}));
	EXPECT_EQ(database.FindBuilding("{"), nullptr);
	EXPECT_EQ(log.Count(LOG_MORVANDELL_ERROR, "Block opened near line: 2 is not closed"), 1);
}
