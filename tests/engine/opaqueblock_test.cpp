// COpaqueBlock: a block carried through a read and a write unchanged, whatever it holds.

#include "files/keywords.h"
#include "files/opaqueblock.h"
#include "tokenformat_helpers.h"

#include <gtest/gtest.h>

#include <string>

using namespace TokenFormatTest;

namespace
{
// Reads "name = { ... }" from the text (or bytes) into an opaque block under a parent
// that also knows "size", so the test sees that reading resumes after the block.
struct SParent : public CPersistent
{
	COpaqueBlock m_Block;
	int m_Size = 0;
	void ReadToken(CReader& reader, int key) override
	{
		if (key == KW_size)
			reader.ReadInt(m_Size);
		else if (key == KW_data)
			reader.ReadObject(m_Block);
		else
			CPersistent::ReadToken(reader, key);
	}
	void Write(CWriter& writer) const override
	{
		writer.WriteKeyedObject(KW_data, m_Block);
		writer.WriteInt(KW_size, m_Size);
	}
};

std::string WriteParent(const SParent& parent, bool binary)
{
	return Written(binary, [&](CWriter& writer) { writer.WriteTopLevel(parent); });
}

SParent ReadParent(const std::string& bytes, bool binary)
{
	CMemorySource source(bytes, binary);
	SParent parent;
	parent.ReadBlock(source.Reader());
	EXPECT_TRUE(source.Reader().IsOk()) << source.Reader().GetErrorText().GetCharPtr();
	return parent;
}
}  // namespace

TEST(OpaqueBlock, RoundTripsEveryShapeOfContent)
{
	// Each input holds a data block followed by size = 7; the second write of what the
	// first write produced must be byte-identical, in text and in binary, and the
	// statement after the block must still be read.
	const char* inputs[] = {
		"data = { } size = 7",
		"data = { id = 12 name = \"Heinz \"\"Fast\"\" Guderian\" } size = 7",
		"data = { traits = { 1 2 3 } skill = 1.500 start = 1936.1.1 } size = 7",
		"data = { GER = { value = -25 } \"two words\" = yes 1234 = { x = 1 } } size = 7",
		"data = { { 1 2 } { a b } plain \"quoted\" } size = 7",
		"data = { deep = { deeper = { deepest = { supplies = 5 } } } } size = 7",
		"data = { empty = { } list = { \"a\" \"b\" } money = 0.25 } size = 7",
	};
	for (const char* input : inputs)
	{
		for (bool binary : {false, true})
		{
			SCOPED_TRACE(std::string(input) + (binary ? " (binary)" : " (text)"));
			const SParent first = ReadParent(input, false);
			EXPECT_EQ(first.m_Size, 7);
			const std::string once = WriteParent(first, binary);
			const SParent second = ReadParent(once, binary);
			EXPECT_EQ(second.m_Size, 7);
			EXPECT_EQ(WriteParent(second, binary), once);
			if (!binary)
			{
				EXPECT_TRUE(first.m_Block == second.m_Block);
			}
		}
	}
}

TEST(OpaqueBlock, KeepsStructureAndStrings)
{
	const SParent parent = ReadParent("data = { name = \"a\"\"b\" tag = GER list = { 1 2 } } size = 1", false);
	const std::string text = WriteParent(parent, false);
	EXPECT_EQ(text, "data=\n{\n\tname=\"a\"\"b\"\n\ttag=\"GER\"\n\tlist=\n\t{\n\t\t1 2 \n\t}\n}\nsize=1\n}\n");

	const COpaqueBlock::SToken* name = parent.m_Block.FindNamedValue("name");
	ASSERT_NE(name, nullptr);
	EXPECT_EQ(name->m_Text.GetStdString(), "a\"b");
	EXPECT_EQ(parent.m_Block.FindValue(KW_list), nullptr);  // a block, not a value
	EXPECT_EQ(parent.m_Block.FindNamedValue("missing"), nullptr);
}

TEST(OpaqueBlock, FindValueLooksOnlyAtTheBlocksOwnLevel)
{
	const SParent parent = ReadParent("data = { inner = { value = 1 } value = 2 } size = 1", false);
	const COpaqueBlock::SToken* value = parent.m_Block.FindValue(KW_value);
	ASSERT_NE(value, nullptr);
	EXPECT_EQ(value->m_Text.GetStdString(), "2");
}

TEST(OpaqueBlock, InputEndingInsideTheBlockIsClosedWhenWritten)
{
	CMemorySource source("a = { b = 1", false);
	COpaqueBlock block;
	block.ReadBlock(source.Reader());
	const std::string text = Written(false, [&](CWriter& writer) { writer.WriteKeyedObject(KW_data, block); });
	EXPECT_EQ(text, "data=\n{\na=\n{\n\tb=1\n}\n}\n");
}

TEST(OpaqueBlock, ReadingAgainReplacesAndAddStatementAppends)
{
	COpaqueBlock block;
	{
		CMemorySource source("x = 1 }", false);
		block.ReadBlock(source.Reader());
	}
	{
		CMemorySource source("y = 2 }", false);
		block.ReadBlock(source.Reader());
	}
	EXPECT_EQ(block.FindValue(KW_x), nullptr);
	CToken value;
	value.SetInt(9);
	block.AddStatement(KW_size, value);
	const std::string text = Written(false, [&](CWriter& writer) { writer.WriteKeyedObject(KW_data, block); });
	EXPECT_EQ(text, "data=\n{\ny=2\nsize=9\n}\n");
	block.Clear();
	EXPECT_TRUE(block.IsEmpty());
}

TEST(OpaqueBlock, SetStatementReplacesTheTopLevelValueOrAppends)
{
	COpaqueBlock block;
	CMemorySource source("size = 1 data = { size = 2 } x = 3 }", false);
	block.ReadBlock(source.Reader());
	CToken value;
	value.SetInt(7);
	block.SetStatement(KW_size, value);
	value.SetInt(8);
	block.SetStatement(KW_y, value);
	const std::string text = Written(false, [&](CWriter& writer) { writer.WriteKeyedObject(KW_data, block); });
	// The nested "size" stays; "y" is new.
	EXPECT_EQ(text, "data=\n{\nsize=7\ndata=\n{\n\tsize=2\n}\nx=3\ny=8\n}\n");
}
