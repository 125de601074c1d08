/*
 * Checks how the culture type database turns text into indexed types and finds them again by name.
 * The tests share one database instance, so what one loads is still there until the next load
 * replaces it. Most feed text from memory through the fixture's Load; the last one writes a real
 * file, because reuse of an unchanged file belongs to LoadFile. After each test the fixture loads
 * the game's own file again.
 */
#include "../../common/memorysource.h"

#include "defs/graphicalculturetype.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace
{
class GraphicalCultureTypeTest : public ::testing::Test
{
protected:
	CGraphicalCultureTypeDatabase& Database() { return CGraphicalCultureTypeDatabase::GetInstance(); }
	void Load(const std::string& text)
	{
		// The source is a local, so the database has to be done with its reader when Load returns.
		CMemorySource source(text);
		Database().Load(source.Reader());
	}
	// Other tests of this program read countries, which look their culture up here.
	void TearDown() override { Database().LoadFile(ZORV_DATA "/common/graphicalculturetype.txt"); }
};

TEST_F(GraphicalCultureTypeTest, NamesGetIndicesInFileOrderAfterTheNullType)
{
	Load("Generic Soviet");
	// Two names plus the null type at index 0, so valid indices run from 0 to 2 and GetType(3)
	// below is the first one past the end.
	ASSERT_EQ(Database().GetCount(), 3);
	EXPECT_EQ(Database().GetType(0)->GetName(), "noCultureType");
	// The cast is unchecked and relies on slot 0 holding the null type.
	EXPECT_FALSE(static_cast<CNullGraphicalCultureType*>(Database().GetType(0))->IsValid());
	ASSERT_NE(Database().Find("Generic"), nullptr);
	EXPECT_EQ(Database().Find("Generic")->GetIndex(), 1);
	EXPECT_EQ(Database().Find("Soviet")->GetIndex(), 2);
	EXPECT_EQ(Database().Find("noCultureType"), Database().GetType(0));
	// Exact names only.
	EXPECT_EQ(Database().Find("generic"), nullptr);
	EXPECT_EQ(Database().Find("Generi"), nullptr);
	EXPECT_EQ(Database().Find("Unknown"), nullptr);
	EXPECT_EQ(Database().GetType(3), nullptr);
	EXPECT_EQ(Database().GetType(-1), nullptr);
}

TEST_F(GraphicalCultureTypeTest, ReadsTheStatementFormAndSkipsItsValues)
{
	Load("# looks\nGeneric = { }\ngerman_gfx = { model = { a b } }\nwestern_gfx = x\nsoviet_gfx\n");
	// The null type and four names: the # line, the braces' content and the x after = add nothing.
	ASSERT_EQ(Database().GetCount(), 5);
	EXPECT_EQ(Database().GetType(2)->GetName(), "german_gfx");
	EXPECT_EQ(Database().GetType(3)->GetName(), "western_gfx");
	EXPECT_EQ(Database().GetType(4)->GetName(), "soviet_gfx");
	EXPECT_EQ(Database().Find("model"), nullptr);
	EXPECT_EQ(Database().Find("x"), nullptr);
}

TEST_F(GraphicalCultureTypeTest, EmptyFileGivesTheNullTypeOnlyAndALoadReplacesTheLast)
{
	Load("Generic Soviet");
	Load("");
	EXPECT_EQ(Database().GetCount(), 1);
	EXPECT_EQ(Database().Find("Generic"), nullptr);
	EXPECT_NE(Database().Find("noCultureType"), nullptr);
}

TEST_F(GraphicalCultureTypeTest, ADuplicateIsEnteredTwiceAndFoundAsTheLastOne)
{
	Load("Generic Soviet Generic");
	// Generic takes indices 1 and 3, Soviet 2; the lookup gives 3.
	ASSERT_EQ(Database().GetCount(), 4);
	EXPECT_EQ(Database().Find("Generic"), Database().GetType(3));
}

TEST_F(GraphicalCultureTypeTest, HashAndBuckets)
{
	// One character: 65 * 61 = 3965, and 3965 modulo 511 is 388, the bucket below.
	EXPECT_EQ(CGraphicalCultureTypeDatabase::Hash("A"), 3965u);
	EXPECT_EQ(CGraphicalCultureTypeDatabase::GetBucket("A"), 388);
	EXPECT_EQ(CGraphicalCultureTypeDatabase::Hash(""), 0u);
	// Characters count as signed bytes: 0xE9 is -23.
	EXPECT_EQ(CGraphicalCultureTypeDatabase::Hash("\xE9"), static_cast<uint32_t>(-23 * 61));
	// Names of one bucket chain still find each their own type. "A" and the name whose
	// hash is 511 more than "A"'s share bucket 388.
	Load("A Ab Ba");
	for (const char* name : {"A", "Ab", "Ba"})
	{
		ASSERT_NE(Database().Find(name), nullptr) << name;
		EXPECT_EQ(Database().Find(name)->GetName(), name);
	}
}

TEST_F(GraphicalCultureTypeTest, AFileIsReadOnceUntilItChanges)
{
	const std::filesystem::path path = std::filesystem::temp_directory_path() / "zorv_culture_test.txt";
	{
		// The unnamed stream closes at the end of this statement, so the text is on disc before
		// LoadFile reads it.
		std::ofstream(path) << "Generic Soviet";
	}
	Database().LoadFile(path.string().c_str());
	CGraphicalCultureType* soviet = Database().Find("Soviet");
	ASSERT_NE(soviet, nullptr);
	// Asked again for the same file: the types stay the same objects.
	Database().LoadFile(path.string().c_str());
	// Compares addresses, not names: a second read that built new objects with equal names could
	// fail here.
	EXPECT_EQ(Database().Find("Soviet"), soviet);
	{
		std::ofstream(path) << "Generic Soviet Italian";
	}
	Database().LoadFile(path.string().c_str());
	EXPECT_NE(Database().Find("Italian"), nullptr);
	std::filesystem::remove(path);
}
}  // namespace
