// The number lists that commands carry: ints into a vector of fixed size, and 64-bit
// fractions appended to a list, in text and binary, written and read back alike.

#include "core/fixedpoint.h"
#include "files/keywords.h"

#include "../common/memorysource.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// The reader placed on the value of the first statement ("key = { ... }").
void EnterFirstStatement(CReader& reader)
{
	ASSERT_TRUE(reader.ReadNext());
}

TEST(ReaderLists, IntsFillTheVectorInOrderAndDropOrKeepTheRest)
{
	struct SCase
	{
		const char* m_Text;
		std::vector<int> m_Expected;
	};
	const SCase cases[] = {
	    {"status = { 1 0 1 }", {1, 0, 1, 9, 9, 9, 9}},
	    {"status = { 1 1 1 1 1 1 1 5 6 }", {1, 1, 1, 1, 1, 1, 1}},
	    {"status = { }", {9, 9, 9, 9, 9, 9, 9}},
	    {"status = { 1 x 0 }", {1, 9, 0, 9, 9, 9, 9}},
	};
	for (const SCase& entry : cases)
	{
		SCOPED_TRACE(entry.m_Text);
		CMemorySource source(std::string(entry.m_Text) + " after = 3");
		EnterFirstStatement(source.Reader());
		std::vector<int> values(7, 9);
		source.Reader().ReadIntsIntoVector(values);
		EXPECT_EQ(values, entry.m_Expected);
		// The list's "}" is consumed: the next statement is the one after it.
		ASSERT_TRUE(source.Reader().ReadNext());
		EXPECT_TRUE(source.Reader().IsKey(source.Reader().GetKey().GetId(), "after"));
	}
}

TEST(ReaderLists, FixedPoint64ListsRoundTripInTextAndBinary)
{
	const std::vector<CFixedPoint64> values = {CFixedPoint64::FromRaw(24576), CFixedPoint64::FromRaw(8192),
	                                           CFixedPoint64(), CFixedPoint64::FromRaw(1), CFixedPoint64::FromRaw(-32769)};
	const int key = GetOrAddKeywordId("data");
	for (const bool binary : {false, true})
	{
		SCOPED_TRACE(binary ? "binary" : "text");
		const std::string bytes = Written(binary, [&](CWriter& writer) { writer.WriteFixedPoint64List(key, values); });
		if (!binary)
		{
			EXPECT_NE(bytes.find("0.75000 0.25000 0.00000"), std::string::npos) << bytes;
		}
		CMemorySource source(bytes, binary);
		EnterFirstStatement(source.Reader());
		std::vector<CFixedPoint64> read = {CFixedPoint64(3)};
		source.Reader().ReadFixedPoint64List(read);
		ASSERT_EQ(read.size(), values.size() + 1) << "appended behind what the list held";
		for (size_t i = 0; i < values.size(); ++i)
			EXPECT_EQ(read[i + 1].GetRaw(), values[i].GetRaw()) << i;
		EXPECT_TRUE(source.Reader().GetErrors().empty());
	}
	// An empty list writes nothing, not even its key.
	EXPECT_EQ(Written(false, [&](CWriter& writer) { writer.WriteFixedPoint64List(key, {}); }), "");
}

TEST(ReaderLists, FixedPoint64ListSkipsWordsAndStopsAtTheEnd)
{
	CMemorySource source("data = { 0.5 word 1 ");
	EnterFirstStatement(source.Reader());
	std::vector<CFixedPoint64> read;
	source.Reader().ReadFixedPoint64List(read);
	ASSERT_EQ(read.size(), 2u);
	EXPECT_EQ(read[0].GetRaw(), 16384);
	EXPECT_EQ(read[1].GetRaw(), 32768);
	EXPECT_EQ(source.Reader().GetErrors().size(), 1u);
}
}  // namespace
