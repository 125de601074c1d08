// Sizes, borders and coordinates read from data files are kept within what their use
// allows: a value out of range is reported with the key, the value, the range, the file
// and the line, and the value is clamped, so that no damaged file makes the game build
// geometry without end or overflow a sum of its numbers.

#include "core/color.h"
#include "files/rangecheck.h"
#include "files/reader.h"
#include "graphics/bitmapfont.h"
#include "graphics/textblock.h"
#include "gui/listboxtype.h"
#include "gui/textboxtype.h"
#include "gui/windowtype.h"
#include "objects/corneredtile.h"
#include "objects/spritetype.h"
#include "objects/windowsfont.h"

#include "../common/logcapture.h"
#include "../common/memorysource.h"
#include "graphicstesthelpers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace
{
// Reads the statements into the object from a file of that name; the data errors logged.
std::string ReadInto(CPersistent& object, const std::string& text, const char* file)
{
	CCapturedLog log;
	CMemorySource source(text, false, file);
	source.Reader().ReadStatements(object);
	std::string errors;
	for (const std::string& line : log.Lines(LOG_MORVANDELL_ERROR))
		errors += line;
	return errors;
}

// A reader of one kind of object: what it read, written "a,b", and the data errors.
using FRead = std::function<std::pair<std::string, std::string>(const std::string& text)>;

template <class T>
FRead Reads(std::function<std::string(const T&)> shown)
{
	return [shown](const std::string& text) {
		T object;
		const std::string errors = ReadInto(object, text, "interface/frontend.gfx");
		return std::pair<std::string, std::string>{shown(object), errors};
	};
}

std::string Pair(int a, int b)
{
	return std::to_string(a) + "," + std::to_string(b);
}

struct SColored : CPersistent
{
	void ReadToken(CReader& reader, int) override { reader.ReadObject(color); }
	CColor color;
};
} // namespace

TEST(DataLimits, OutOfRangeValuesAreReportedWithTheirLineAndClamped)
{
	const FRead corneredSize = Reads<CCorneredTileSpriteType>(
	    [](const CCorneredTileSpriteType& type) { return Pair(type.GetSize().first, type.GetSize().second); });
	const FRead corneredBorder = Reads<CCorneredTileSpriteType>(
	    [](const CCorneredTileSpriteType& type) { return Pair(type.GetBorderSize().first, type.GetBorderSize().second); });
	const FRead window = Reads<CWindowType>([](const CWindowType& type) {
		return Pair(type.GetX(), type.GetY()) + "," + Pair(type.GetWidth(), type.GetHeight());
	});
	const FRead listbox = Reads<CGuiListboxType>([](const CGuiListboxType& type) {
		return Pair(type.GetBorderSize().x, type.GetBorderSize().y) + "," + std::to_string(type.GetStep());
	});
	const FRead sprite = Reads<CSpriteType>([](const CSpriteType& type) { return std::to_string(type.GetFrameCount()); });
	const FRead block = Reads<CTextBlock>([](const CTextBlock& type) {
		return Pair(type.GetX(), type.GetY()) + "," + Pair(type.GetWidth(), type.GetHeight());
	});
	const FRead colour = Reads<SColored>([](const SColored& colored) {
		return Pair(int(colored.color.GetRed() * 255.0f + 0.5f), int(colored.color.GetBlue() * 255.0f + 0.5f));
	});
	const FRead textBox = Reads<CTextBoxType>(
	    [](const CTextBoxType& type) { return Pair(type.GetBorder().second, type.GetMaxWidth()); });
	const struct
	{
		const char* text;
		const FRead& read;
		const char* value;
		const char* error; // empty: none
	} cases[] = {
	    // The box that took 21 GB: its size is bounded, and so are its borders.
	    {"\nsize = { x = 2147483647 y = 20 }", corneredSize, "8192,20",
	     "Error: out of range: size = 2147483647 (0 to 8192), clamped, file: interface/frontend.gfx line: 2"},
	    {"borderSize = { x = 2147483647 y = -3 }", corneredBorder, "4096,0",
	     "Error: out of range: borderSize = 2147483647 (0 to 4096), clamped, file: interface/frontend.gfx line: 1"},
	    {"size = { x = 400 y = 300 } borderSize = { x = 8 y = 8 }", corneredSize, "400,300", ""},
	    // A text box's border: twice it is still a number.
	    {"borderSize = { x = 4 y = 2147483647 }\nmaxWidth = -5", textBox, "4096,0",
	     "Error: out of range: borderSize = 2147483647 (-4096 to 4096), clamped, file: interface/frontend.gfx line: 1"},
	    // A colour component that said nothing before.
	    {"color = { -2147483648 100 300 }", colour, "0,255",
	     "Error: out of range: color component = -2147483648 (0 to 255), clamped, file: interface/frontend.gfx line: 1"},
	    // Places and sizes of windows, gadgets and text blocks: within a texture's largest
	    // side, and either way from what places them.
	    {"position = { x = -2147483648 y = 5 }\nsize = { x = 640 y = 2147483647 }", window, "-16384,5,640,16384",
	     "Error: out of range: size = 2147483647 (0 to 16384), clamped, file: interface/frontend.gfx line: 2"},
	    {"position = { x = 10 y = -20 } size = { x = 640 y = 480 }", window, "10,-20,640,480", ""},
	    {"borderSize = { x = 5000 y = 2 }\nspacing = -2147483648", listbox, "4096,2,-16384",
	     "Error: out of range: spacing = -2147483648 (-16384 to 16384), clamped, file: interface/frontend.gfx line: 2"},
	    // A text block's position moves its size with it (the far corner stays): no sum
	    // of the two overflows.
	    {"size = { x = 100 y = 20 }\nposition = { x = -2147483648 y = 0 }", block, "-16384,0,16484,20",
	     "Error: out of range: position = -2147483648 (-16384 to 16384), clamped, file: interface/frontend.gfx line: 2"},
	    // A count of frames divides: at least one.
	    {"noOfFrames = 0", sprite, "1", "Error: out of range: noOfFrames = 0 (1 to 32767), clamped, file: "},
	    {"noOfFrames = 4", sprite, "4", ""},
	};
	for (const auto& c : cases)
	{
		const auto [value, errors] = c.read(c.text);
		EXPECT_EQ(value, c.value) << c.text;
		if (*c.error == '\0')
			EXPECT_EQ(errors, "") << c.text;
		else
			EXPECT_NE(errors.find(c.error), std::string::npos) << c.text << "\n" << errors;
	}
}

// A font file whose numbers lie beyond any atlas: they are clamped and reported once,
// with the file and the first line, and a text of its widest glyphs measures without
// overflowing.
class DataLimitsFont : public CNullGraphicsTest
{
};

TEST_F(DataLimitsFont, AFontFilesNumbersAreClampedAndReportedOnce)
{
	MakeGraphics(MakeProfile());
	const std::filesystem::path file = std::filesystem::temp_directory_path() / "zorv_limits.fnt";
	{
		std::ofstream out(file);
		out << "common lineHeight=2147483647 base=9\n"
		    << "char id=65 x=2147483647 y=0 width=5 height=7 xoffset=0 yoffset=2 xadvance=2147483647\n"
		    << "char id=66 x=0 y=0 width=-9 height=7 xoffset=-2147483648 yoffset=2 xadvance=6\n";
	}
	CCapturedLog log;
	CBitmapFont font(*m_pGraphics);
	ASSERT_TRUE(font.ReadFontFile(CString(file.string().c_str())));
	std::filesystem::remove(file);
	const SGlyph* a = font.GetGlyphs().GetGlyph('A');
	const SGlyph* b = font.GetGlyphs().GetGlyph('B');
	ASSERT_NE(a, nullptr);
	ASSERT_NE(b, nullptr);
	EXPECT_EQ(a->x, 16384);
	EXPECT_EQ(a->xAdvance, 1024);
	EXPECT_EQ(b->width, 0);
	EXPECT_EQ(b->xOffset, -1024);
	EXPECT_EQ(font.GetLineHeight(), 1024);
	EXPECT_EQ(log.Count(LOG_MORVANDELL_ERROR, "Error: out of range: lineHeight = 2147483647 (0 to 1024), clamped, file: "),
	          1)
	    << log.GetAllText();
	EXPECT_EQ(log.Count(LOG_MORVANDELL_ERROR, "out of range"), 1);
	EXPECT_EQ(log.Count(LOG_MORVANDELL_ERROR, "zorv_limits.fnt line: 1"), 1);
	// 2047 of the widest advances add up without overflow.
	const int width = font.GetTextWidth(CString(std::string(2047, 'A').c_str()));
	EXPECT_GE(width, 2046 * 1024);
	EXPECT_LE(width, 2047 * 1024 + 16384);
}

// A font drawn from a face takes an atlas as tall as its glyphs: a height beyond any
// text is clamped, so that the atlas stays within a texture (2147483647 took every byte
// of memory).
TEST_F(DataLimitsFont, AFontFacesHeightIsClampedBeforeItsAtlasIsDrawn)
{
	MakeGraphics(MakeProfile());
	CCapturedLog log;
	CWindowsFont font(*m_pGraphics);
	CMemorySource source("name = \"Arial12\" fontname = \"Arial\"\nheight = 2147483647", false, "interface/core.gfx");
	source.Reader().ReadStatements(font);
	EXPECT_EQ(font.GetHeight(), static_cast<unsigned>(CWindowsFont::MAX_HEIGHT));
	EXPECT_EQ(log.Count(LOG_MORVANDELL_ERROR, "Error: out of range: height = 2147483647 (1 to 128), clamped, file: "
	                                          "interface/core.gfx line: 2"),
	          1)
	    << log.GetAllText();
	font.FinishRead();
	EXPECT_EQ(log.Count(LOG_MORVANDELL_ERROR, "cannot be drawn"), 0) << log.GetAllText();
}
