// Text blocks: the keys of the block, the order of "size" and "position", unknown keys
// and the union of the boxes of several blocks.

#include "graphics/textblock.h"

#include "../common/logcapture.h"
#include "files/blob.h"
#include "files/lexer.h"
#include "files/memoryfile.h"
#include "files/reader.h"
#include "files/writer.h"
#include "log/logstream.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// Parses the text through a memory file and a lexer. The blob is a local declared before the
// reader, so it outlives the file that points at it.
void ReadTextBlock(CTextBlock& block, const std::string& text)
{
	CBlob blob(text.data(), text.size());
	CReader reader(std::make_unique<CTextLexer>(std::make_unique<CMemoryFile>(&blob, false, CFile::MODE_TEXT)),
	               "block.txt");
	block.ReadBlock(reader);
}

TEST(TextBlock, ReadsItsKeysAndSkipsUnknownOnesWithTheirValueWithoutAReport)
{
	CCapturedLog log;
	CTextBlock block;
	// The value of shadow holds a nested block, so skipping it has to match braces; stopping at
	// the first closing one would leave a stray brace before text.
	ReadTextBlock(block, "font = \"vic_18\" shadow = { x = 1 y = { 2 } } text = \"MAINMENU_TITLE\" "
	                     "color = { 255 0 0 } format = right unknown = 5 size = { x = 30 y = 40 }");
	EXPECT_EQ(block.GetFont(), "vic_18");
	EXPECT_EQ(block.GetText(), "MAINMENU_TITLE");
	EXPECT_EQ(block.GetColor(), 0xFFFF0000u);
	EXPECT_EQ(block.GetFormat(), 1);
	EXPECT_EQ(block.GetWidth(), 30);
	EXPECT_EQ(block.GetHeight(), 40);
	EXPECT_TRUE(block.IsReadWhole());
	EXPECT_TRUE(log.Lines(LOG_MORVANDELL_ERROR).empty());
}

TEST(TextBlock, FormatWordsTable)
{
	// The comparison minds case: centre gives 2, while Centre gives 3, which is also the format
	// the block starts with.
	const struct
	{
		const char* word;
		int format;
	} cases[] = {{"left", 0}, {"right", 1}, {"centre", 2}, {"center", 3}, {"Centre", 3}};
	for (const auto& test : cases)
	{
		CTextBlock block("", 0, 0, 0, 0, "", CColor(), 3);
		ReadTextBlock(block, std::string("format = ") + test.word);
		EXPECT_EQ(block.GetFormat(), test.format) << test.word;
	}
}

TEST(TextBlock, TheUnionBoxHoldsEveryBlockAndTheOrigin)
{
	// Block a spans x 10 to 100 and y 5 to 20, b spans x -20 to -10 and y 30 to 40. With the
	// origin the box runs from -20 to 100 and from 0 to 40.
	const CTextBlock a("f", 10, 5, 90, 15, "a", CColor(), 0);
	const CTextBlock b("f", -20, 30, 10, 10, "b", CColor(), 0);
	const STextBlockBox both = CTextBlock::GetUnionBox({&a, &b});
	EXPECT_EQ(both.x, -20);
	EXPECT_EQ(both.y, 0);
	EXPECT_EQ(both.width, 120);
	EXPECT_EQ(both.height, 40);
	// The origin pulls the left and top edges to 0, so the width is 10 + 90.
	const STextBlockBox one = CTextBlock::GetUnionBox({&a});
	EXPECT_EQ(one.x, 0);
	EXPECT_EQ(one.y, 0);
	EXPECT_EQ(one.width, 100);
	EXPECT_EQ(one.height, 20);
	const STextBlockBox none = CTextBlock::GetUnionBox({});
	EXPECT_EQ(none.width, 0);
	EXPECT_EQ(none.height, 0);
}
} // namespace
