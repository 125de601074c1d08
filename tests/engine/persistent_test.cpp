// Persistent objects: the block loop, FinishRead only for blocks read cleanly, the one
// error line per block in "Morvandell Error", and the default factory.

#include "files/keywords.h"
#include "files/persistent.h"
#include "tokenformat_helpers.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace TokenFormatTest;

namespace
{
// Knows "size" and "value"; "data" is a child of the same kind.
class CNode : public CPersistent
{
public:
	int m_Size = 0;
	int m_Value = 0;
	std::unique_ptr<CNode> m_pData;
	int m_FinishCount = 0;

	// Gets the keys of a block one at a time, each case reading that key's value. A key without a
	// case goes on to the base class.
	void ReadToken(CReader& reader, int key) override
	{
		switch (key)
		{
		case KW_size: reader.ReadInt(m_Size); break;
		case KW_value: reader.ReadInt(m_Value); break;
		case KW_data:
			// The child must exist before the reader can fill it. A second "data" in the same
			// block would replace the first child with a fresh one.
			m_pData = std::make_unique<CNode>();
			reader.ReadObject(*m_pData);
			break;
		// The base records the error and skips the value, whole blocks included.
		default: CPersistent::ReadToken(reader, key);
		}
	}
	// Counts instead of setting a flag, so a block finished twice would show up as 2.
	void FinishRead() override { ++m_FinishCount; }
};
}  // namespace

TEST(PersistentRead, UnknownKeyIsRecordedSkippedAndLoggedOnce)
{
	// The unknown key holds a block, so the skip must take its "}" too. Otherwise that brace would
	// end the child early and "value = 2" would go to the parent.
	CMemorySource source("data = { size = 1 unknown = { x = 2 } value = 2 } size = 5", false, "units.txt");
	CCapturedLog log;
	CNode node;
	node.ReadBlock(source.Reader());

	ASSERT_TRUE(node.m_pData);
	EXPECT_EQ(node.m_pData->m_Size, 1);
	EXPECT_EQ(node.m_pData->m_Value, 2);
	EXPECT_EQ(node.m_pData->m_FinishCount, 0);   // only the child with the error
	EXPECT_EQ(node.m_Size, 5);
	EXPECT_EQ(node.m_FinishCount, 1);
	ASSERT_EQ(log.Lines().size(), 1u);
	EXPECT_EQ(log.Lines()[0].m_Category, LOG_MORVANDELL_ERROR);
	EXPECT_EQ(log.Lines()[0].m_Text,
	          "Error: \"Unexpected token: unknown, near line: 1\n\" in file: \"units.txt\".\n");
	// An unexpected token is logged but does not put the reader in a failed state.
	EXPECT_TRUE(source.Reader().IsOk());
}

TEST(PersistentRead, AllErrorsOfABlockGoInItsOneLine)
{
	// Two values that are not integers and one key without a case, each on its own line, so that
	// the line numbers can be told apart.
	CMemorySource source("size = a\nvalue = b\nlist = 3\n", false);
	CCapturedLog log;
	CNode node;
	node.ReadBlock(source.Reader());
	ASSERT_EQ(log.Lines().size(), 1u);
	EXPECT_EQ(log.Lines()[0].m_Text,
	          "Error: \"Malformed token: a, near line: 1\nMalformed token: b, near line: 2\n"
	          "Unexpected token: list, near line: 3\n\" in file: \"test.txt\".\n");
	EXPECT_EQ(node.m_FinishCount, 0);
}

TEST(PersistentRead, BlockEnds)
{
	struct SCase
	{
		const char* m_Text;
		int m_Size;
		int m_Value;
	};
	const SCase cases[] = {
		{"", 0, 0},                              // empty input: finished, nothing read
		{"size = 1 value = 2", 1, 2},            // ends at the end of the input
		{"size = 1 } value = 2", 1, 0},          // ends at its "}"
	};
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(c.m_Text);
		CMemorySource source(c.m_Text, false);
		// A new node for each case, so the count of 1 belongs to this input alone.
		CNode node;
		node.ReadBlock(source.Reader());
		EXPECT_EQ(node.m_Size, c.m_Size);
		EXPECT_EQ(node.m_Value, c.m_Value);
		EXPECT_EQ(node.m_FinishCount, 1);
	}

	// The "}" closes only the child, which counts as finished although it read nothing. "size = 3"
	// then reaches the parent.
	CMemorySource empty("data = { } size = 3", false);
	CNode node;
	node.ReadBlock(empty.Reader());
	ASSERT_TRUE(node.m_pData);
	EXPECT_EQ(node.m_pData->m_FinishCount, 1);
	EXPECT_EQ(node.m_Size, 3);
}

TEST(PersistentFactory, DefaultRecordsUnexpectedAndAnswersNull)
{
	class CPlainFactory : public CFactory
	{
	};
	CPlainFactory factory;
	CMemorySource source("list = { size = 1 } size = 2", false);
	CReader& reader = source.Reader();
	// Create works on the current key, so the reader has to stand on "list" first.
	ASSERT_TRUE(reader.ReadNext());
	EXPECT_EQ(factory.Create(reader, reader.GetKey().GetId()), nullptr);
	ASSERT_EQ(reader.GetErrors().size(), 1u);
	EXPECT_EQ(reader.GetErrors()[0].Format(), "Unexpected token: list, near line: 1");
	// The value was skipped with it.
	ASSERT_TRUE(reader.ReadNext());
	EXPECT_EQ(reader.GetKey().GetId(), KW_size);
	// CreateFor fails the same way as Create and adds its own error, which makes two in the
	// reader.
	EXPECT_EQ(factory.CreateFor(reader, KW_size, nullptr), nullptr);
	EXPECT_EQ(reader.GetErrors().size(), 2u);
}
