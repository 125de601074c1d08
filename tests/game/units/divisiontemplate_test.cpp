// Division templates: reading a block, writing and reading it back, copying.

#include "units/divisiontemplate.h"

#include "../../common/memorysource.h"
#include "../defstesthelpers.h"
#include "technology/subunitdefinitions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Three types in the global database, emptied again after the test. "rocket_brigade" is
// no keyword of the token table, so it is written as a quoted text.
class DivisionTemplates : public ::testing::Test
{
protected:
	void SetUp() override
	{
		GetSubUnitDataBase().Clear();
		CMemorySource source("infantry_brigade = { type = land max_strength = 3 }\n"
		                     "artillery_brigade = { type = land max_strength = 3 }\n"
		                     "rocket_brigade = { type = land max_strength = 3 }\n",
		                     false, "units.txt");
		GetSubUnitDataBase().LoadFile(source.Reader(), CString("units.txt"));
	}
	void TearDown() override { GetSubUnitDataBase().Clear(); }

	static std::vector<std::string> Keys(const CDivisionTemplate& divisionTemplate)
	{
		std::vector<std::string> keys;
		for (const CSubUnitDefinition* type : divisionTemplate.GetSubUnits())
			keys.push_back(type->GetKey().GetStdString());
		return keys;
	}
};
}  // namespace

// An unknown key between two known ones is dropped without a word, and so is a nested
// block; the order and the repetitions of the known ones stay.
TEST_F(DivisionTemplates, UnknownKeysAreDroppedAndTheOrderKept)
{
	CDivisionTemplate read;
	DefsTest::ReadFields(read, "infantry_brigade death_ray_brigade artillery_brigade { infantry_brigade } infantry_brigade");
	EXPECT_EQ(Keys(read), (std::vector<std::string>{"infantry_brigade", "artillery_brigade", "infantry_brigade"}));
}

// What a template writes reads back to the same list, in text and in binary, keywords
// and quoted keys alike.
TEST_F(DivisionTemplates, WrittenTemplateReadsBackTheSame)
{
	CDivisionTemplate first(CString("Infanterie-Division"));
	DefsTest::ReadFields(first, "rocket_brigade infantry_brigade infantry_brigade artillery_brigade rocket_brigade");
	ASSERT_EQ(first.GetSubUnits().size(), 5u);
	for (const bool binary : {false, true})
	{
		const std::string written = DefsTest::WrittenFields(first, binary);
		CDivisionTemplate second(CString("Infanterie-Division"));
		DefsTest::ReadFields(second, written, binary);
		EXPECT_EQ(Keys(second), Keys(first)) << binary;
		EXPECT_TRUE(second == first) << binary;
	}
	// An empty template writes nothing.
	EXPECT_EQ(DefsTest::WrittenFields(CDivisionTemplate(CString("Empty"))), std::string());
}

// A copy takes the other's types always, its name only when longer than one character.
TEST_F(DivisionTemplates, CopyKeepsTheNameOfAShortOrEmptySource)
{
	CDivisionTemplate source;
	DefsTest::ReadFields(source, "artillery_brigade artillery_brigade");
	for (const char* name : {"", "X"})
	{
		CDivisionTemplate target(CString("Panzer-Division"));
		DefsTest::ReadFields(target, "infantry_brigade");
		source.SetName(CString(name));
		target.CopyFrom(source);
		EXPECT_EQ(target.GetName(), CString("Panzer-Division")) << name;
		EXPECT_EQ(Keys(target), (std::vector<std::string>{"artillery_brigade", "artillery_brigade"})) << name;
	}
	source.SetName(CString("Artillerie"));
	CDivisionTemplate target(CString("Panzer-Division"));
	target.CopyFrom(source);
	EXPECT_EQ(target.GetName(), CString("Artillerie"));
}
