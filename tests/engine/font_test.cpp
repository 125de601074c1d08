// Bitmap fonts: the ".fnt" reader, the measuring tables, the colour codes, the layout of
// DrawText as the null back end's draw log sees it, and the cache of drawn texts.

#include "graphics/bitmapfont.h"
#include "objects/textsprite.h"

#include "../common/logcapture.h"
#include "graphicstesthelpers.h"
#include "files/blob.h"
#include "files/lexer.h"
#include "files/memoryfile.h"
#include "files/reader.h"
#include "log/logstream.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <functional>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
class CFontFolder
{
public:
	CFontFolder() : m_Previous(std::filesystem::current_path())
	{
		std::filesystem::current_path(std::string(ZORV_FIXTURES) + "/fonts");
	}
	~CFontFolder() { std::filesystem::current_path(m_Previous); }

private:
	std::filesystem::path m_Previous;
};

std::vector<SGlyphVertex> VerticesOf(const SNullDraw& draw)
{
	std::vector<SGlyphVertex> vertices(draw.vertices.size() / sizeof(SGlyphVertex));
	if (!vertices.empty())
		std::memcpy(vertices.data(), draw.vertices.data(), vertices.size() * sizeof(SGlyphVertex));
	return vertices;
}

class FontTest : public CNullGraphicsTest
{
protected:
	void SetUp() override
	{
		CColorCodeTable::Clear();
		MakeGraphics(MakeProfile());
		CFontFolder folder;
		m_pGraphics->ReadDefinitionFile("fonts.gfx");
	}
	void TearDown() override
	{
		CNullGraphicsTest::TearDown();
		CColorCodeTable::Clear();
	}

	CBitmapFont& Font(const char* name)
	{
		auto* font = dynamic_cast<CBitmapFont*>(m_pGraphics->GetBitmapFont(name));
		EXPECT_NE(font, nullptr) << name;
		return *font;
	}

	// Draws between Begin and End of a scene with the draw log on; the draws made.
	std::vector<SNullDraw> Draw(CBitmapFont& font, const CString& text, int align, int mode, int x = 100, int y = 50,
	                            int box = 200)
	{
		Backend().EnableDrawLog(true);
		Backend().ClearDrawLog();
		int screen[2] = {};
		m_pGraphics->GetDevice()->BeginScene();
		font.DrawText(text, align, mode, x, y, box, 40, 0, 0, screen);
		m_pGraphics->GetDevice()->EndScene();
		EXPECT_EQ(screen[0], 1024);
		EXPECT_EQ(screen[1], 768);
		return Backend().GetDrawLog();
	}
};

// ---------------------------------------------------------------------------------------
// The font file

TEST_F(FontTest, TheFontFileGivesGlyphsLineHeightBaseAndKerning)
{
	CBitmapFont& font = Font("small");
	EXPECT_EQ(font.GetLineHeight(), 12);
	EXPECT_EQ(font.GetBase(), 9);
	EXPECT_EQ(font.GetAtlasSize().first, 128);
	const SGlyph* a = font.GetGlyphs().GetGlyph('A');
	ASSERT_NE(a, nullptr);
	EXPECT_EQ(a->width, 5);
	EXPECT_EQ(a->height, 7);
	EXPECT_EQ(a->yOffset, 2);
	EXPECT_EQ(a->xAdvance, 6);
	EXPECT_EQ(a->GetKerning('V'), -1);
	const SGlyph* space = font.GetGlyphs().GetGlyph(' ');
	ASSERT_NE(space, nullptr);
	EXPECT_EQ(space->height, 0);
	EXPECT_EQ(space->xAdvance, 3);
	EXPECT_EQ(font.GetGlyphs().GetGlyph(1), nullptr);
}

// The game's own bitmap fonts, at each of their sizes: every glyph lies whole inside its
// line (a text box one line high cuts nothing off), its rectangle holds every texel of
// its shape, and the letters with tails (g, j, p, q, y) reach below the base line while
// the other letters stand on it.
TEST_F(FontTest, EveryGlyphOfTheGamesFontsIsWholeInsideItsLine)
{
	const std::filesystem::path previous = std::filesystem::current_path();
	std::filesystem::current_path(ZORV_DATA);
	m_pGraphics->ReadDefinitionFile("interface/core.gfx");
	std::filesystem::current_path(previous);
	for (const char* name : {"vera_12", "vic_18"})
	{
		CBitmapFont& font = Font(name);
		const CTexture* atlas = m_pGraphics->GetTextureHandler().GetTexture(font.GetTextureSlot());
		ASSERT_NE(atlas, nullptr) << name;
		const int width = static_cast<int>(atlas->GetWidth());
		const int height = static_cast<int>(atlas->GetHeight());
		const std::vector<uint32_t>& texels = atlas->GetLevelPixels(0);
		ASSERT_EQ(texels.size(), size_t(width) * size_t(height)) << name;
		std::vector<bool> covered(texels.size(), false);
		int glyphs = 0;
		for (int code = 0; code < 256; ++code)
		{
			const SGlyph* glyph = font.GetGlyphs().GetGlyph(static_cast<unsigned char>(code));
			if (!glyph || glyph->height == 0)
				continue;
			++glyphs;
			EXPECT_GE(glyph->yOffset, 0) << name << " " << code;
			EXPECT_LE(glyph->yOffset + glyph->height, font.GetLineHeight()) << name << " " << code;
			ASSERT_LE(glyph->x + glyph->width, width) << name << " " << code;
			ASSERT_LE(glyph->y + glyph->height, height) << name << " " << code;
			for (int y = glyph->y; y < glyph->y + glyph->height; ++y)
				for (int x = glyph->x; x < glyph->x + glyph->width; ++x)
					covered[size_t(y) * size_t(width) + size_t(x)] = true;
			if (std::isalpha(code) && code < 128)
			{
				EXPECT_EQ(glyph->yOffset + glyph->height > font.GetBase(), std::strchr("gjpqy", code) != nullptr)
				    << name << " " << static_cast<char>(code);
			}
		}
		EXPECT_GT(glyphs, 80) << name;
		int outside = 0;
		for (size_t i = 0; i < texels.size(); ++i)
			outside += (texels[i] >> 24) != 0 && !covered[i] ? 1 : 0;
		EXPECT_EQ(outside, 0) << name << ": texels of shapes outside every glyph's rectangle";
	}
}

TEST_F(FontTest, HeaderPairsInAnotherOrderReadTheSameGlyphs)
{
	CBitmapFont& small = Font("small");
	CBitmapFont& other = Font("keyorder");
	EXPECT_EQ(other.GetLineHeight(), small.GetLineHeight());
	EXPECT_EQ(other.GetBase(), small.GetBase());
	for (int code = 0; code < 256; ++code)
	{
		const SGlyph* expected = small.GetGlyphs().GetGlyph(static_cast<unsigned char>(code));
		const SGlyph* read = other.GetGlyphs().GetGlyph(static_cast<unsigned char>(code));
		ASSERT_EQ(read == nullptr, expected == nullptr) << code;
		if (expected)
		{
			EXPECT_EQ(read->x * 1000 + read->xAdvance, expected->x * 1000 + expected->xAdvance) << code;
		}
	}
}

TEST(FontFile, EntriesTheFontCannotHoldAreSkippedAndReportedOncePerFile)
{
	struct SCase
	{
		const char* file;
		const char* reported;
	};
	const SCase cases[] = {
	    {"gfx/fonts/badcode.fnt", "2 entries of the font file are skipped"},
	    {"gfx/fonts/manypairs.fnt", "entries of the font file are skipped"},
	    {"gfx/fonts/missingglyph.fnt", "1 entries of the font file are skipped"},
	    {"gfx/fonts/empty.fnt", "the font file yields no glyph"},
	};
	for (const SCase& test : cases)
	{
		CColorCodeTable::Clear();
		SNullProfile profile = MakeProfile();
		CDirect3D* direct3D = MakeNullDirect3D(profile);
		CGraphicsSettings settings;
		settings.SetSize(1024, 768);
		ASSERT_TRUE(settings.DetectHardware(*direct3D, nullptr));
		{
			CGraphics graphics(nullptr, &settings, direct3D);
			CBitmapFont font(graphics);
			CFontFolder folder;
			CCapturedLog log;
			EXPECT_TRUE(font.ReadFontFile(test.file));
			EXPECT_EQ(log.Count(LOG_MORVANDELL_ERROR, test.reported), 1) << test.file;
			EXPECT_EQ(log.Count(LOG_MORVANDELL_ERROR, test.file), 1) << test.file;
			if (std::string(test.file).find("empty") == std::string::npos)
			{
				// The entries that fit are kept.
				ASSERT_NE(font.GetGlyphs().GetGlyph('A'), nullptr) << test.file;
				EXPECT_EQ(font.GetGlyphs().GetGlyph('A')->xAdvance, 6);
			}
			if (std::string(test.file).find("manypairs") != std::string::npos)
			{
				EXPECT_EQ(font.GetGlyphs().GetGlyph('A')->kerningCount, SGlyph::MAX_KERNING);
			}
		}
		SafeRelease(direct3D);
	}
}

TEST_F(FontTest, AMissingFontFileMeasuresNothingAndDrawsNothing)
{
	{
		// The texture handler's line for the atlas and one for the font file.
		CCapturedLog log;
		CFontFolder folder;
		CBitmapFont again(*m_pGraphics);
		const std::string text = "bitmapfont = { name = \"again\" fontName = \"nosuchother\" }";
		CBlob blob(text.data(), text.size());
		CReader reader(std::make_unique<CTextLexer>(std::make_unique<CMemoryFile>(&blob, false, CFile::MODE_TEXT)),
		               "again.gfx");
		ASSERT_TRUE(reader.ReadNext());
		reader.ReadObject(again);
		EXPECT_EQ(log.Count(LOG_MORVANDELL_ERROR, "Couldn't find texture file: gfx/fonts/nosuchother.tga"), 1);
		EXPECT_EQ(log.Count(LOG_MORVANDELL_ERROR, "cannot read the font file \"gfx/fonts/nosuchother.fnt\""), 1);
		EXPECT_EQ(again.GetTextWidth("Hello"), 0);
	}
	CBitmapFont& font = Font("missing");
	EXPECT_EQ(font.GetTextWidth("Hello"), 0);
	EXPECT_EQ(font.GetLineHeight(), 0);
	EXPECT_TRUE(Draw(font, "Hello", 0, 0).empty());
}

// ---------------------------------------------------------------------------------------
// Measuring

TEST_F(FontTest, GetTextWidthTable)
{
	struct SCase
	{
		const char* text;
		int length;
		int width;
	};
	const SCase cases[] = {
	    {"", -1, 0},
	    {"\xA7R\xA7G", -1, 0},        // colour codes only
	    {"@ABC", -1, 24},             // a flag
	    {"H\nHHH", -1, 18},           // a line break restarts the count
	    {"HHH\nH", -1, 18},           // the widest line
	    {"HH", -1, 12},
	    {"AV", -1, 11},               // kerning
	    {"H H", -1, 15},              // the space's advance
	    {"H\xA7RH", -1, 12},
	    {"HHHH", 2, 12},              // the first two bytes
	    {"\xA4", -1, 16},             // the money icon
	    {"{12H", -1, 14},             // a strength icon and a glyph
	    {"\xA3Tank", -1, 0},          // a counter icon: the engine font has none
	    {"\x01\x02", -1, 0},          // characters without glyphs
	};
	CBitmapFont& font = Font("small");
	for (const SCase& test : cases)
		EXPECT_EQ(font.GetTextWidth(test.text, test.length), test.width) << test.text;
	EXPECT_EQ(font.GetLetterWidth(), 6);
}

TEST_F(FontTest, EnableCodesFalseTurnsTheCodesOff)
{
	CBitmapFont& font = Font("small");
	ASSERT_TRUE(font.AreCodesEnabled());
	font.EnableCodes(false);
	EXPECT_FALSE(font.AreCodesEnabled());
	// The section sign and the letter are glyphs now.
	EXPECT_EQ(font.GetTextWidth("\xA7R"), 12);
	font.EnableCodes(true);
	EXPECT_EQ(font.GetTextWidth("\xA7R"), 0);
	// "effect = no" in the definition.
	EXPECT_FALSE(Font("plain").AreCodesEnabled());
}

TEST_F(FontTest, GetTextBoxSizeTable)
{
	struct SCase
	{
		const char* text;
		int box;
		std::pair<int, int> border;
		int width;
		int height;
	};
	const SCase cases[] = {
	    {"", 100, {3, 4}, 6, 20},               // two borders and one line
	    {"HHHH", 0, {3, 4}, 30, 20},            // box 0 is 320
	    {"HHHH HHHH HHHH", 60, {0, 0}, 60, 24}, // wider than the box: one more line
	    {"HH\nHH", 100, {0, 0}, 12, 24},        // a line break
	    {"@ABC", 100, {0, 0}, 24, 12},
	};
	CBitmapFont& font = Font("small");
	for (const SCase& test : cases)
	{
		std::pair<int16_t, int16_t> size{-1, -1};
		font.GetTextBoxSize(test.text, test.box, 0, test.border, size);
		EXPECT_EQ(size.first, test.width) << test.text;
		EXPECT_EQ(size.second, test.height) << test.text;
	}
}

TEST_F(FontTest, FitTextToBoxTable)
{
	struct SCase
	{
		const char* text;
		int width;
		int height;
		const char* fitted;
	};
	const SCase cases[] = {
	    {"HHH", 100, 100, "HHH"},               // fits: unchanged
	    {"HHHHHHHHHH", 30, 12, "H ..."},        // cut after five characters: the last four become " ..."
	    {"HHHHHHHHHH", 20, 12, "HHH"},          // a cut of four characters or fewer gets no dots
	    {"HH\nHH\nHH", 100, 24, "H ..."},       // the third line does not fit: cut after "HH\nHH"
	};
	CBitmapFont& font = Font("small");
	for (const SCase& test : cases)
	{
		CString fitted;
		font.FitTextToBox(test.text, fitted, test.width, test.height, {0, 0});
		EXPECT_EQ(fitted.GetStdString(), test.fitted) << test.text;
	}
}

TEST_F(FontTest, ColourCodesAreSharedAndTheFirstFontReadDecides)
{
	EXPECT_EQ(CColorCodeTable::GetCount(), 4);
	const SColorCode* red = CColorCodeTable::Find('R');
	ASSERT_NE(red, nullptr);
	EXPECT_EQ(red->GetARGB(), 0xFFFF0000u);
	ASSERT_NE(CColorCodeTable::Find('Y'), nullptr);
	EXPECT_EQ(CColorCodeTable::Find('Y')->GetARGB(), 0xFFFFFF00u);
	EXPECT_EQ(CColorCodeTable::Find('Q'), nullptr);
	EXPECT_EQ(CBitmapFont::StripColorCodes("a\xA7Rb\xA7").GetStdString(), "ab");
}

TEST_F(FontTest, PushAndPopColour)
{
	CBitmapFont& font = Font("second");
	EXPECT_EQ(font.GetPackedColor(), 0xFF808080u);
	font.PushColor(CColor(1.0f, 0.5f, 0.0f, 1.0f));
	EXPECT_EQ(font.GetPackedColor(), 0xFFFF7F00u);
	EXPECT_FLOAT_EQ(font.GetColor().GetRed(), 1.0f);
	font.PopColor();
	EXPECT_EQ(font.GetPackedColor(), 0xFF808080u);
}

// ---------------------------------------------------------------------------------------
// Drawing

TEST_F(FontTest, GlyphVerticesAtEachPositionModeAndAlignment)
{
	// "A", a switch to red, "b", a line break and "c" in a box of 200 at (100, 50) on a
	// 1024 x 768 screen: the origin is the screen's centre and y grows upwards.
	struct SCase
	{
		int mode;
		int align;
		int firstPen;
		int top;
		int secondPen;
	};
	const SCase cases[] = {
	    {0, 0, -412, 334, -412}, {0, 2, -318, 334, -315}, {0, 1, -224, 334, -218},
	    {2, 0, -412, -434, -412}, {2, 2, -218, -434, -215}, {2, 1, -412, -434, -418},
	    {4, 0, 0, -50, 0},        {4, 2, 188, -50, 191},    {4, 1, 0, -50, -6},
	    {1, 0, 0, 0, 0},
	};
	CBitmapFont& font = Font("small");
	for (const SCase& test : cases)
	{
		const std::vector<SNullDraw> draws = Draw(font, "A\xA7Rb\nc", test.align, test.mode);
		ASSERT_EQ(draws.size(), 1u) << test.mode << " " << test.align;
		EXPECT_EQ(draws[0].fvf, static_cast<uint32_t>(D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1));
		const std::vector<SGlyphVertex> vertices = VerticesOf(draws[0]);
		ASSERT_EQ(vertices.size(), 18u);
		// The first corner of each glyph: the pen plus the glyph's offsets, half a pixel
		// towards the top left.
		EXPECT_FLOAT_EQ(vertices[0].x, test.firstPen - 0.5f) << test.mode << " " << test.align;
		EXPECT_FLOAT_EQ(vertices[0].y, test.top - 2 + 0.5f) << test.mode << " " << test.align;
		EXPECT_FLOAT_EQ(vertices[6].x, test.firstPen + 6 - 0.5f) << test.mode << " " << test.align;
		EXPECT_FLOAT_EQ(vertices[12].x, test.secondPen - 0.5f) << test.mode << " " << test.align;
		EXPECT_FLOAT_EQ(vertices[12].y, test.top - 12 - 2 + 0.5f) << test.mode << " " << test.align;
		// The quad's far corner: the glyph's width and height.
		EXPECT_FLOAT_EQ(vertices[4].x - vertices[0].x, 5.0f);
		EXPECT_FLOAT_EQ(vertices[0].y - vertices[4].y, 7.0f);
		// White until the code, red after it, over the line break too.
		EXPECT_EQ(vertices[0].color, 0xFFFFFFFFu);
		EXPECT_EQ(vertices[6].color, 0xFFFF0000u);
		EXPECT_EQ(vertices[12].color, 0xFFFF0000u);
		// The atlas rectangle of "A".
		const SGlyph* a = font.GetGlyphs().GetGlyph('A');
		EXPECT_FLOAT_EQ(vertices[0].u, a->x / 128.0f);
		EXPECT_FLOAT_EQ(vertices[4].u, (a->x + a->width) / 128.0f);
	}
}

TEST_F(FontTest, WordsWrapInTheBox)
{
	CBitmapFont& font = Font("small");
	// Three words of 24 pixels and two spaces in a box of 60: the third word moves to
	// the second line.
	const std::vector<SNullDraw> draws = Draw(font, "HHHH HHHH HHHH", 0, 0, 512, 384, 60);
	ASSERT_EQ(draws.size(), 1u);
	const std::vector<SGlyphVertex> vertices = VerticesOf(draws[0]);
	ASSERT_EQ(vertices.size(), 12u * 6u);
	EXPECT_FLOAT_EQ(vertices[8 * 6].x, -0.5f);
	EXPECT_FLOAT_EQ(vertices[8 * 6].y, vertices[0].y - 12.0f);
	// A word wider than 50 pixels breaks where it reaches the edge.
	const std::vector<SNullDraw> long_ = Draw(font, "HHHHHHHHHHHHHHHHHHHH", 0, 0, 512, 384, 60);
	ASSERT_EQ(long_.size(), 1u);
	const std::vector<SGlyphVertex> split = VerticesOf(long_[0]);
	ASSERT_EQ(split.size(), 20u * 6u);
	EXPECT_FLOAT_EQ(split[10 * 6].x, -0.5f);
	EXPECT_FLOAT_EQ(split[10 * 6].y, split[0].y - 12.0f);
	EXPECT_FLOAT_EQ(split[9 * 6].y, split[0].y);
	// A long word after another moves whole to the next line when it fits there.
	const std::vector<SNullDraw> second = Draw(font, "HHHH HHHHHHHHHH", 0, 0, 512, 384, 70);
	ASSERT_EQ(second.size(), 1u);
	const std::vector<SGlyphVertex> moved = VerticesOf(second[0]);
	ASSERT_EQ(moved.size(), 14u * 6u);
	EXPECT_FLOAT_EQ(moved[4 * 6].y, moved[0].y - 12.0f);
	EXPECT_FLOAT_EQ(moved[13 * 6].y, moved[4 * 6].y);
	// One too wide for the box there too fills the line first and breaks at its edge.
	const std::vector<SNullDraw> wide = Draw(font, "HHHH HHHHHHHHHHHHHH", 0, 0, 512, 384, 70);
	ASSERT_EQ(wide.size(), 1u);
	const std::vector<SGlyphVertex> filled = VerticesOf(wide[0]);
	ASSERT_EQ(filled.size(), 18u * 6u);
	EXPECT_FLOAT_EQ(filled[4 * 6].y, filled[0].y);
	EXPECT_FLOAT_EQ(filled[17 * 6].y, filled[0].y - 12.0f);
}

TEST_F(FontTest, ASecondIdenticalDrawLaysNothingOutAndDrawsOnce)
{
	CBitmapFont& font = Font("small");
	SFontCounters& counters = CBitmapFont::GetCounters();
	const SFontCounters before = counters;
	Draw(font, "Same text", 0, 0);
	EXPECT_EQ(counters.layouts, before.layouts + 1);
	EXPECT_EQ(counters.bufferFills, before.bufferFills + 1);
	EXPECT_EQ(font.FindCachedText("Same text"), 0);
	const std::vector<SNullDraw> again = Draw(font, "Same text", 0, 0);
	EXPECT_EQ(counters.layouts, before.layouts + 1);
	EXPECT_EQ(counters.cacheHits, before.cacheHits + 1);
	ASSERT_EQ(again.size(), 1u);
	EXPECT_EQ(again[0].primitiveCount, 16u); // eight glyphs
	// Another place is another layout.
	Draw(font, "Same text", 0, 0, 101);
	EXPECT_EQ(counters.layouts, before.layouts + 2);
}

TEST_F(FontTest, WithAllEntriesInUseANewTextTakesTheLastEntry)
{
	CBitmapFont& font = Font("small");
	for (int i = 0; i < CBitmapFont::CACHE_SLOTS; ++i)
		Draw(font, CString("Text ") + CString(i), 0, 0);
	for (int i = 0; i < CBitmapFont::CACHE_SLOTS; ++i)
		EXPECT_EQ(font.FindCachedText(CString("Text ") + CString(i)), i);
	Draw(font, "Newcomer", 0, 0);
	EXPECT_EQ(font.FindCachedText("Newcomer"), CBitmapFont::CACHE_SLOTS - 1);
	EXPECT_EQ(font.FindCachedText("Text 39"), -1);
	// A hit moves to the front.
	Draw(font, "Text 7", 0, 0);
	EXPECT_EQ(font.FindCachedText("Text 7"), 0);
	EXPECT_EQ(font.FindCachedText("Text 0"), 7);
}

TEST_F(FontTest, TextsWithIconsAndBlankTextsAreNeverStored)
{
	CBitmapFont& font = Font("small");
	SFontCounters& counters = CBitmapFont::GetCounters();
	const SFontCounters before = counters;
	Draw(font, "Flag @ABC here", 0, 0);
	Draw(font, "Flag @ABC here", 0, 0);
	EXPECT_EQ(font.FindCachedText("Flag @ABC here"), -1);
	EXPECT_EQ(counters.layouts, before.layouts + 2);
	EXPECT_EQ(counters.bufferFills, before.bufferFills);
	// One or two spaces: nothing drawn, no entry touched.
	EXPECT_TRUE(Draw(font, " ", 0, 0).empty());
	EXPECT_TRUE(Draw(font, "  ", 0, 0).empty());
	EXPECT_EQ(counters.layouts, before.layouts + 2);
	EXPECT_EQ(font.FindCachedText(" "), -1);
}

TEST_F(FontTest, AWordOf300CharactersIsDrawnInPartsAndNotStored)
{
	CBitmapFont& font = Font("small");
	const std::string word(300, 'H');
	const std::vector<SNullDraw> draws = Draw(font, word.c_str(), 0, 0, 0, 0, 2000);
	// At most 193 glyphs wait for one draw.
	ASSERT_EQ(draws.size(), 2u);
	EXPECT_EQ(draws[0].primitiveCount, 193u * 2u);
	EXPECT_EQ(draws[1].primitiveCount, 107u * 2u);
	EXPECT_EQ(font.FindCachedText(word.c_str()), -1);
	// In a narrow box the word breaks where it reaches the edge: every line but the
	// last is full.
	const std::vector<SNullDraw> narrow = Draw(font, word.c_str(), 0, 0, 0, 0, 120);
	ASSERT_EQ(narrow.size(), 2u);
	const std::vector<SGlyphVertex> first = VerticesOf(narrow[0]);
	EXPECT_FLOAT_EQ(first[20 * 6].y, first[0].y - 12.0f);
	EXPECT_FLOAT_EQ(first[19 * 6].y, first[0].y);
}

TEST_F(FontTest, TwoTextsOfOneHashEachDrawTheirOwnGlyphs)
{
	// 61 x 'B' + '!' = 61 x 'A' + '^': the hashes are equal.
	ASSERT_EQ(CBitmapFont::HashText("B!H", 3, 0, 0, 100, 50, 200, 40, 0, 0),
	          CBitmapFont::HashText("A^H", 3, 0, 0, 100, 50, 200, 40, 0, 0));
	CBitmapFont& font = Font("small");
	const std::vector<SNullDraw> first = Draw(font, "B!H", 0, 0);
	const std::vector<SNullDraw> second = Draw(font, "A^H", 0, 0);
	ASSERT_EQ(first.size(), 1u);
	ASSERT_EQ(second.size(), 1u);
	EXPECT_NE(first[0].vertices, second[0].vertices);
	EXPECT_NE(font.FindCachedText("B!H"), -1);
	EXPECT_NE(font.FindCachedText("A^H"), -1);
}

TEST_F(FontTest, AfterADeviceLossEveryTextIsLaidOutAgain)
{
	CBitmapFont& font = Font("small");
	SFontCounters& counters = CBitmapFont::GetCounters();
	Draw(font, "Lasting", 0, 0);
	const uint32_t layouts = counters.layouts;
	font.OnLostDevice();
	EXPECT_EQ(font.FindCachedText("Lasting"), -1);
	EXPECT_EQ(font.GetCacheBuffer(0), nullptr);
	font.OnResetDevice();
	Draw(font, "Lasting", 0, 0);
	EXPECT_EQ(counters.layouts, layouts + 1);
}

// When the device has no memory for a cache buffer, the text is still drawn once from its
// layout and its entry is kept without a buffer; the next identical call finds that entry,
// logs the buffer error with the text and draws nothing. Other texts are unaffected once
// buffers can be made again.
TEST_F(FontTest, ACachedEntryWithoutABufferLogsTheBufferErrorAndDrawsNothing)
{
	CBitmapFont& font = Font("small");
	SFontCounters& counters = CBitmapFont::GetCounters();
	const SFontCounters before = counters;
	CCapturedLog log;
	Backend().SetFailBufferCreation(true);
	const std::vector<SNullDraw> first = Draw(font, "No buffer", 0, 0);
	ASSERT_EQ(first.size(), 1u) << "the layout is drawn directly";
	EXPECT_EQ(first[0].primitiveCount, 16u);
	EXPECT_EQ(counters.bufferFills, before.bufferFills);
	const int slot = font.FindCachedText("No buffer");
	ASSERT_NE(slot, -1);
	EXPECT_EQ(font.GetCacheBuffer(slot), nullptr);
	EXPECT_TRUE(log.Lines(LOG_MORVANDELL_ERROR).empty());

	EXPECT_TRUE(Draw(font, "No buffer", 0, 0).empty());
	EXPECT_EQ(counters.layouts, before.layouts + 1) << "the entry was found: no second layout";
	EXPECT_EQ(log.Lines(LOG_MORVANDELL_ERROR), (std::vector<std::string>{"bitmapped font buffer error No buffer\n"}));

	Backend().SetFailBufferCreation(false);
	ASSERT_EQ(Draw(font, "Buffered", 0, 0).size(), 1u);
	EXPECT_EQ(counters.bufferFills, before.bufferFills + 1);
	EXPECT_NE(font.GetCacheBuffer(font.FindCachedText("Buffered")), nullptr);
	EXPECT_EQ(Draw(font, "Buffered", 0, 0).size(), 1u);
	EXPECT_EQ(log.Lines(LOG_MORVANDELL_ERROR).size(), 1u);
}

TEST_F(FontTest, TheUnwrappedDrawPlacesTheTopLeftCornerAtThePixel)
{
	CBitmapFont& font = Font("small");
	Backend().EnableDrawLog(true);
	Backend().ClearDrawLog();
	m_pGraphics->GetDevice()->BeginScene();
	font.DrawText("HI there", 10.0f, 20.0f, 0xFF00FF00u);
	m_pGraphics->GetDevice()->EndScene();
	ASSERT_EQ(Backend().GetDrawLog().size(), 1u);
	const std::vector<SGlyphVertex> vertices = VerticesOf(Backend().GetDrawLog()[0]);
	ASSERT_FALSE(vertices.empty());
	EXPECT_FLOAT_EQ(vertices[0].x, 10 - 512 - 0.5f);
	EXPECT_FLOAT_EQ(vertices[0].y, 384 - 20 - 2 + 0.5f);
	EXPECT_EQ(vertices[0].color, 0xFF00FF00u);
	// The font's own colour is back.
	EXPECT_EQ(font.GetPackedColor(), 0xFFFFFFFFu);
}

TEST_F(FontTest, TheSameTextInAnotherColourIsDrawnInThatColour)
{
	CBitmapFont& font = Font("small");
	Backend().EnableDrawLog(true);
	m_pGraphics->GetDevice()->BeginScene();
	for (const uint32_t color : {0xFFFF0000u, 0xFF00FF00u, 0xFFFF0000u})
	{
		Backend().ClearDrawLog();
		font.DrawText("Tinted", 10.0f, 20.0f, color);
		ASSERT_EQ(Backend().GetDrawLog().size(), 1u);
		const std::vector<SGlyphVertex> vertices = VerticesOf(Backend().GetDrawLog()[0]);
		ASSERT_FALSE(vertices.empty());
		EXPECT_EQ(vertices[0].color, color);
		EXPECT_EQ(vertices.back().color, color);
	}
	m_pGraphics->GetDevice()->EndScene();
}

// Draws through a kept layout; the draws made.
std::vector<SNullDraw> DrawKept(CNullBackend& backend, CGraphics& graphics, CBitmapFont& font, const CString& text,
                                float x, uint32_t color, SKeptText& kept)
{
	backend.EnableDrawLog(true);
	backend.ClearDrawLog();
	graphics.GetDevice()->BeginScene();
	font.DrawText(text, x, 20.0f, color, kept);
	graphics.GetDevice()->EndScene();
	return backend.GetDrawLog();
}

TEST_F(FontTest, AKeptLayoutDrawsTheSameGlyphsWithoutLayingOutOrLookingUp)
{
	CBitmapFont& font = Font("small");
	SKeptText kept;
	SFontCounters& counters = CBitmapFont::GetCounters();
	const std::vector<SNullDraw> first = DrawKept(Backend(), *m_pGraphics, font, "Kept text", 10.0f, 0xFF102030u, kept);
	ASSERT_EQ(first.size(), 1u);
	EXPECT_TRUE(kept.valid);
	const SFontCounters before = counters;
	const std::vector<SNullDraw> again = DrawKept(Backend(), *m_pGraphics, font, "Kept text", 10.0f, 0xFF102030u, kept);
	ASSERT_EQ(again.size(), 1u);
	EXPECT_EQ(again[0].vertices, first[0].vertices);
	EXPECT_EQ(again[0].primitiveCount, first[0].primitiveCount);
	EXPECT_EQ(counters.keptDraws, before.keptDraws + 1);
	EXPECT_EQ(counters.layouts, before.layouts);
	EXPECT_EQ(counters.cacheHits, before.cacheHits);
	// The font's own colour is left as it was.
	EXPECT_EQ(font.GetPackedColor(), 0xFFFFFFFFu);
}

TEST_F(FontTest, AKeptLayoutIsDrawnAfreshWhenWhatItDependsOnChanges)
{
	CBitmapFont& font = Font("small");
	SFontCounters& counters = CBitmapFont::GetCounters();
	struct SCase
	{
		const char* name;
		std::function<void()> change;
		const char* text;
		float x;
		uint32_t color;
	};
	const std::vector<SCase> cases = {
	    {"text", [] {}, "Other text", 10.0f, 0xFF102030u},
	    {"place", [] {}, "Kept text", 30.0f, 0xFF102030u},
	    {"colour", [] {}, "Kept text", 10.0f, 0xFF00FF00u},
	    {"codes off", [&] { font.EnableCodes(false); }, "Kept text", 10.0f, 0xFF102030u},
	    {"device lost", [&] { font.OnLostDevice(); font.OnResetDevice(); }, "Kept text", 10.0f,
	     0xFF102030u},
	    {"colour codes", [] { CColorCodeTable::Add('Q', CColor()); }, "Kept text", 10.0f, 0xFF102030u},
	};
	for (const SCase& test : cases)
	{
		font.EnableCodes(true);
		SKeptText kept;
		DrawKept(Backend(), *m_pGraphics, font, "Kept text", 10.0f, 0xFF102030u, kept);
		ASSERT_TRUE(kept.valid) << test.name;
		test.change();
		// What a draw without a kept layout makes is what the kept draw must make.
		SKeptText unused;
		const std::vector<SNullDraw> expected =
		    DrawKept(Backend(), *m_pGraphics, font, test.text, test.x, test.color, unused);
		const uint32_t keptDraws = counters.keptDraws;
		const std::vector<SNullDraw> drawn = DrawKept(Backend(), *m_pGraphics, font, test.text, test.x, test.color, kept);
		EXPECT_EQ(counters.keptDraws, keptDraws) << test.name;
		ASSERT_EQ(drawn.size(), expected.size()) << test.name;
		if (!drawn.empty())
		{
			EXPECT_EQ(drawn[0].vertices, expected[0].vertices) << test.name;
		}
	}
	font.EnableCodes(true);
}

TEST_F(FontTest, ATextWithIconsIsNeverKept)
{
	CBitmapFont& font = Font("small");
	SKeptText kept;
	DrawKept(Backend(), *m_pGraphics, font, "Flag @ABC here", 10.0f, 0xFFFFFFFFu, kept);
	EXPECT_FALSE(kept.valid);
	const uint32_t layouts = CBitmapFont::GetCounters().layouts;
	DrawKept(Backend(), *m_pGraphics, font, "Flag @ABC here", 10.0f, 0xFFFFFFFFu, kept);
	EXPECT_EQ(CBitmapFont::GetCounters().layouts, layouts + 1);
}
} // namespace

// ---------------------------------------------------------------------------------------
// Text sprites

namespace
{
class CDataFolder
{
public:
	CDataFolder() : m_Previous(std::filesystem::current_path()) { std::filesystem::current_path(ZORV_DATA); }
	~CDataFolder() { std::filesystem::current_path(m_Previous); }

private:
	std::filesystem::path m_Previous;
};

TEST_F(FontTest, TextSpriteTypesShareTheFirstEffectLoaded)
{
	{
		CDataFolder folder;
		m_pGraphics->ReadDefinitionFile((std::string(ZORV_FIXTURES) + "/fonts/textsprites.gfx").c_str());
		m_pGraphics->LoadAllTypes();
	}
	auto* a = dynamic_cast<CTextSpriteType*>(m_pGraphics->GetSpriteType("GFX_label_a"));
	auto* b = dynamic_cast<CTextSpriteType*>(m_pGraphics->GetSpriteType("GFX_label_b"));
	ASSERT_NE(a, nullptr);
	ASSERT_NE(b, nullptr);
	EXPECT_EQ(a->GetFrameCount(), 2);
	EXPECT_FLOAT_EQ(a->GetDefaultAnimationTime(), 0.5f);
	EXPECT_EQ(a->GetClickSound(), "click");
	EXPECT_EQ(b->GetEffectFile(), "gfx/FX/other.fx");
	EXPECT_NE(a->GetEffectId(), 0);
	EXPECT_EQ(b->GetEffectId(), a->GetEffectId());
	EXPECT_EQ(a->GetBox(), std::make_pair(0, 0));
}

TEST_F(FontTest, CreateTextSpriteMakesATextSpriteTypeThatDrawsWithTheFont)
{
	C2dObject* object = m_pGraphics->CreateTextSprite("LabelType", "Label", "small", "", 0, 0, 0, 0, nullptr, 2, 1);
	ASSERT_NE(object, nullptr);
	auto* type = dynamic_cast<CTextSpriteType*>(m_pGraphics->GetSpriteType("LabelType"));
	ASSERT_NE(type, nullptr);
	EXPECT_EQ(type->GetBox(), std::make_pair(120, 200));
	auto* sprite = dynamic_cast<CTextSprite*>(object);
	ASSERT_NE(sprite, nullptr);
	EXPECT_EQ(sprite->GetType(), type);
	sprite->SetTextColor(0xFF102030u);
	Backend().EnableDrawLog(true);
	Backend().ClearDrawLog();
	CMatrix4x4 world = CMatrix4x4::Identity();
	world.m[3][0] = 40.0f;
	world.m[3][1] = 30.0f;
	m_pGraphics->GetDevice()->BeginScene();
	sprite->Render(*m_pGraphics, *m_pGraphics->GetDevice(), world, 0.0f);
	m_pGraphics->GetDevice()->EndScene();
	ASSERT_EQ(Backend().GetDrawLog().size(), 1u);
	const std::vector<SGlyphVertex> vertices = VerticesOf(Backend().GetDrawLog()[0]);
	ASSERT_EQ(vertices.size(), 5u * 6u);
	EXPECT_FLOAT_EQ(vertices[0].x, 40 - 512 - 0.5f);
	EXPECT_FLOAT_EQ(vertices[0].y, 384 - 30 - 2 + 0.5f);
	EXPECT_EQ(vertices[0].color, 0xFF102030u);
	// A second text sprite of the name takes the same type.
	const int types = m_pGraphics->GetSpriteTypeCount();
	m_pGraphics->CreateTextSprite("LabelType", "Other", "small", "", 0, 0, 0, 0, nullptr, 2, 1);
	EXPECT_EQ(m_pGraphics->GetSpriteTypeCount(), types);
}
} // namespace

// ---------------------------------------------------------------------------------------
// Text in textures and in 3D

namespace
{
TEST_F(FontTest, RenderToTextureMakesAPowerOfTwoTargetAndReusesIt)
{
	CBitmapFont& font = Font("small");
	Backend().EnableDrawLog(true);
	Backend().ClearDrawLog();
	std::pair<int, int> textureSize{0, 0};
	std::pair<int, int> size{0, 0};
	CTexture* texture = font.RenderToTexture(nullptr, textureSize, size, "Framed", nullptr, 300, 40, {4, 2},
	                                         CBitmapFont::ALIGN_CENTRE, false);
	ASSERT_NE(texture, nullptr);
	EXPECT_EQ(texture->GetWidth(), 512u);
	EXPECT_EQ(texture->GetHeight(), 64u);
	EXPECT_TRUE(texture->IsRenderTarget());
	EXPECT_EQ(textureSize, std::make_pair(512, 64));
	EXPECT_EQ(size, std::make_pair(296, 38));
	// The glyphs went into the texture, and the back buffer is the target again.
	const std::vector<SNullDraw> draws = Backend().GetDrawLog();
	ASSERT_FALSE(draws.empty());
	EXPECT_EQ(draws.back().target, texture);
	EXPECT_EQ(draws.back().primitiveCount, 12u);
	CSurface* target = nullptr;
	m_pGraphics->GetDevice()->GetRenderTarget(0, &target);
	ASSERT_NE(target, nullptr);
	EXPECT_EQ(target->GetOwner(), nullptr);
	target->Release();
	// The same size: the same texture.
	CTexture* again = font.RenderToTexture(texture, textureSize, size, "Framed too", nullptr, 300, 40, {4, 2},
	                                       CBitmapFont::ALIGN_LEFT, false);
	EXPECT_EQ(again, texture);
	// Another size: a new texture.
	CTexture* wider = font.RenderToTexture(again, textureSize, size, "Wide", nullptr, 600, 40, {0, 0},
	                                       CBitmapFont::ALIGN_LEFT, false);
	ASSERT_NE(wider, nullptr);
	EXPECT_EQ(wider->GetWidth(), 1024u);
	SafeRelease(wider);
}

TEST_F(FontTest, RenderToTextureOfAnEmptyTextWithoutAFrameReleasesTheTexture)
{
	CBitmapFont& font = Font("small");
	std::pair<int, int> textureSize{0, 0};
	std::pair<int, int> size{0, 0};
	CTexture* texture = font.RenderToTexture(nullptr, textureSize, size, "Text", nullptr, 100, 20, {0, 0},
	                                         CBitmapFont::ALIGN_LEFT, false);
	ASSERT_NE(texture, nullptr);
	texture->AddRef();
	EXPECT_EQ(font.RenderToTexture(texture, textureSize, size, "", nullptr, 100, 20, {0, 0}, CBitmapFont::ALIGN_LEFT,
	                               false),
	          nullptr);
	// The call dropped its reference: ours is the last.
	EXPECT_EQ(texture->Release(), 0u);
}

TEST_F(FontTest, AFramedBoxDrawsNineQuadsUnderTheText)
{
	CBitmapFont& font = Font("small");
	CTexture* frame = nullptr;
	ASSERT_EQ(m_pGraphics->GetDevice()->CreateTexture(32, 32, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &frame), D3D_OK);
	Backend().EnableDrawLog(true);
	Backend().ClearDrawLog();
	std::pair<int, int> textureSize{0, 0};
	std::pair<int, int> size{32, 32};
	CTexture* texture = font.RenderToTexture(nullptr, textureSize, size, "Box", frame, 0, 0, {6, 6},
	                                         CBitmapFont::ALIGN_LEFT, false);
	ASSERT_NE(texture, nullptr);
	const std::vector<SNullDraw> draws = Backend().GetDrawLog();
	ASSERT_EQ(draws.size(), 2u);
	EXPECT_EQ(draws[0].texture, frame);
	EXPECT_EQ(draws[0].primitiveCount, 18u);
	EXPECT_EQ(draws[1].primitiveCount, 6u);
	SafeRelease(texture);
	SafeRelease(frame);
}

TEST_F(FontTest, AThreeDimensionalTextOfTwoLinesDrawsTheSecondOneLineLower)
{
	CBitmapFont& font = Font("small");
	Backend().EnableDrawLog(true);
	Backend().ClearDrawLog();
	m_pGraphics->GetDevice()->BeginScene();
	font.DrawText3d("AB\nC", CBitmapFont::ALIGN_LEFT, 0, CVector3{10, 0, 5}, CVector3{0, 0, 1}, CVector3{1, 0, 0},
	                2.0f, 0.5f, 0, 9);
	m_pGraphics->GetDevice()->EndScene();
	ASSERT_EQ(Backend().GetDrawLog().size(), 1u);
	const std::vector<SGlyphVertex> vertices = VerticesOf(Backend().GetDrawLog()[0]);
	ASSERT_EQ(vertices.size(), 18u);
	// 0.05 x scale 2 = 0.1 units a pixel; the base line 9 minus the glyph's offset 2.
	EXPECT_FLOAT_EQ(vertices[0].x, 10.0f);
	EXPECT_FLOAT_EQ(vertices[0].z, 5.0f + 0.7f);
	EXPECT_FLOAT_EQ(vertices[6].x, 10.6f);
	EXPECT_FLOAT_EQ(vertices[12].x, 10.0f);
	EXPECT_FLOAT_EQ(vertices[12].z, 5.0f + 0.7f - 1.2f);
	EXPECT_EQ(vertices[0].color >> 24, 127u);
	// More than 99 characters are cut to 99.
	Backend().ClearDrawLog();
	m_pGraphics->GetDevice()->BeginScene();
	font.DrawText3d(std::string(120, 'H'), CBitmapFont::ALIGN_LEFT, 1000, CVector3{}, CVector3{0, 1, 0},
	                CVector3{1, 0, 0}, 1.0f, 1.0f, 0, 0);
	m_pGraphics->GetDevice()->EndScene();
	ASSERT_EQ(Backend().GetDrawLog().size(), 1u);
	EXPECT_EQ(Backend().GetDrawLog()[0].primitiveCount, 99u * 2u);
}

TEST_F(FontTest, TheQuadsOfA3dTextCentreEveryLineAndStayInTheArray)
{
	CBitmapFont& font = Font("small");
	float vertices[5 * 12] = {};
	// "HH" and "H": 12 and 6 pixels wide, each centred on the origin.
	const int written = CBitmapFont::DrawText3dEx(font, vertices, 12, "HH\nH", CVector3{}, CVector3{0, 1, 0},
	                                              CVector3{1, 0, 0}, 20.0f, 0);
	EXPECT_EQ(written, 12); // the third glyph does not fit
	EXPECT_FLOAT_EQ(vertices[0], -6.0f);
	EXPECT_FLOAT_EQ(vertices[1], static_cast<float>(3 * 12 - 2));
	EXPECT_FLOAT_EQ(vertices[6 * 5], 0.0f);
}
} // namespace
