// Sizes, borders and coordinates read from data files are kept within what their use
// allows: a value out of range is reported with the key, the value, the range, the file
// and the line, and the value is clamped, so that no damaged file makes the game build
// geometry without end or overflow a sum of its numbers.

#include "core/color.h"
#include "files/rangecheck.h"
#include "files/reader.h"
#include "graphics/bitmapfont.h"
#include "gui/textboxtype.h"
#include "objects/corneredtile.h"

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
} // namespace

TEST(DataLimits, OutOfRangeValuesAreReportedWithTheirLineAndClamped)
{
	const struct
	{
		const char* text;
		std::function<std::string(const std::string&, const char*)> read; // the value as read, and the errors
		const char* value;
		const char* error; // empty: none
	} cases[] = {
	    // The box that took 21 GB: its size is bounded, and so are its borders.
	    {"\nsize = { x = 2147483647 y = 20 }",
	     [](const std::string& text, const char* file) {
		     CCorneredTileSpriteType type;
		     const std::string errors = ReadInto(type, text, file);
		     return std::to_string(type.GetSize().first) + "x" + std::to_string(type.GetSize().second) + "|" + errors;
	     },
	     "8192x20", "Error: out of range: size = 2147483647 (0 to 8192), clamped, file: interface/frontend.gfx line: 2"},
	    {"borderSize = { x = 2147483647 y = -3 }",
	     [](const std::string& text, const char* file) {
		     CCorneredTileSpriteType type;
		     const std::string errors = ReadInto(type, text, file);
		     return std::to_string(type.GetBorderSize().first) + "x" + std::to_string(type.GetBorderSize().second) +
		            "|" + errors;
	     },
	     "4096x0", "Error: out of range: borderSize = 2147483647 (0 to 4096), clamped, file: interface/frontend.gfx line: 1"},
	    {"size = { x = 400 y = 300 } borderSize = { x = 8 y = 8 }",
	     [](const std::string& text, const char* file) {
		     CCorneredTileSpriteType type;
		     const std::string errors = ReadInto(type, text, file);
		     return std::to_string(type.GetSize().first) + "x" + std::to_string(type.GetSize().second) + "|" + errors;
	     },
	     "400x300", ""},
	    // A text box's border: twice it is still a number.
	    {"borderSize = { x = 4 y = 2147483647 }\nmaxWidth = -5",
	     [](const std::string& text, const char* file) {
		     CTextBoxType type;
		     const std::string errors = ReadInto(type, text, file);
		     return std::to_string(type.GetBorder().second) + "," + std::to_string(type.GetMaxWidth()) + "|" + errors;
	     },
	     "4096,0", "Error: out of range: borderSize = 2147483647 (-4096 to 4096), clamped, file: interface/frontend.gfx line: 1"},
	    // A colour component that said nothing before.
	    {"color = { -2147483648 100 300 }",
	     [](const std::string& text, const char* file) {
		     struct SColored : CPersistent
		     {
			     void ReadToken(CReader& reader, int) override { reader.ReadObject(color); }
			     CColor color;
		     } colored;
		     const std::string errors = ReadInto(colored, text, file);
		     return std::to_string(int(colored.color.GetRed() * 255.0f + 0.5f)) + "," +
		            std::to_string(int(colored.color.GetBlue() * 255.0f + 0.5f)) + "|" + errors;
	     },
	     "0,255", "Error: out of range: color component = -2147483648 (0 to 255), clamped, file: interface/frontend.gfx line: 1"},
	};
	for (const auto& c : cases)
	{
		const std::string result = c.read(c.text, "interface/frontend.gfx");
		const size_t bar = result.find('|');
		EXPECT_EQ(result.substr(0, bar), c.value) << c.text;
		const std::string errors = result.substr(bar + 1);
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
	EXPECT_EQ(log.Count(LOG_MORVANDELL_ERROR, "Error: the font file's lineHeight 2147483647 lies outside 0 to 1024 and "
	                                          "is clamped, file: "),
	          1)
	    << log.GetAllText();
	EXPECT_EQ(log.Count(LOG_MORVANDELL_ERROR, "lies outside"), 1);
	EXPECT_EQ(log.Count(LOG_MORVANDELL_ERROR, "zorv_limits.fnt line: 1"), 1);
	// 2047 of the widest advances add up without overflow.
	const int width = font.GetTextWidth(CString(std::string(2047, 'A').c_str()));
	EXPECT_GE(width, 2046 * 1024);
	EXPECT_LE(width, 2047 * 1024 + 16384);
}
