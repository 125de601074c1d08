// Kept texts drawn from pictures: a text a caller keeps (a text box) and draws unchanged
// is drawn as one quad from a picture of its glyphs in the font's picture texture, but
// only where that draws exactly the pixels its glyphs draw. The null back end checks
// the draws; OpenGL (under xvfb-run in CI) reads the frames back and compares the frame
// drawn from glyphs with the frames drawn from pictures, byte for byte.

#include "graphics/bitmapfont.h"

#include "graphicstesthelpers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
constexpr uint32_t PICTURE_BACKGROUND = 0xFF283848u;

class CFixtureFonts
{
public:
	explicit CFixtureFonts(CGraphics& graphics) : m_Previous(std::filesystem::current_path())
	{
		CColorCodeTable::Clear();
		std::filesystem::current_path(std::string(ZORV_FIXTURES) + "/fonts");
		graphics.ReadDefinitionFile("fonts.gfx");
		std::filesystem::current_path(m_Previous);
	}
	~CFixtureFonts() { CColorCodeTable::Clear(); }

private:
	std::filesystem::path m_Previous;
};

struct SKeptCase
{
	const char* font;
	const char* text;
	float x, y;
	uint32_t color;
	// Whether the text's glyphs can become a picture that draws the same pixels.
	bool picture;
};

// White, colour codes of pure colours, several lines, and the second font whose texts
// start in grey: a grey glyph's pixels are not its texels, so it stays glyphs.
const SKeptCase KEPT_CASES[] = {
    {"small", "Plain white text AV To", 20, 20, 0xFFFFFFFFu, true},
    {"small", "Codes \xA7Rred\xA7G green\xA7! back", 20, 40, 0xFFFFFFFFu, true},
    {"small", "Yellow start", 300, 40, 0xFFFFFF00u, true},
    {"small", "Two\nlines", 20, 60, 0xFFFFFFFFu, true},
    {"small", "Grey text", 300, 60, 0xFF808080u, false},
    {"second", "Second \xA7Yyellow", 20, 100, 0xFFFFFFFFu, true},
    {"second", "Half red", 300, 100, 0xFF800000u, false},
};

size_t PicturedCount()
{
	size_t count = 0;
	for (const SKeptCase& entry : KEPT_CASES)
		count += entry.picture ? 1 : 0;
	return count;
}

class CKeptTexts
{
public:
	explicit CKeptTexts(CGraphics& graphics) : m_Graphics(graphics), m_Fonts(graphics)
	{
		for (const SKeptCase& entry : KEPT_CASES)
			m_FontOf.push_back(dynamic_cast<CBitmapFont*>(graphics.GetBitmapFont(entry.font)));
		m_Kept.resize(std::size(KEPT_CASES));
	}

	bool FontsRead() const
	{
		for (const CBitmapFont* font : m_FontOf)
			if (!font)
				return false;
		return true;
	}

	void Draw(const char* changed = nullptr)
	{
		CDevice& device = *m_Graphics.GetDevice();
		m_Graphics.BeginScene(false);
		device.Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, PICTURE_BACKGROUND, 1.0f, 0);
		m_Graphics.Begin2D();
		for (size_t i = 0; i < std::size(KEPT_CASES); ++i)
		{
			const SKeptCase& entry = KEPT_CASES[i];
			m_FontOf[i]->DrawText(changed && i == 0 ? changed : entry.text, entry.x, entry.y, entry.color, m_Kept[i]);
		}
		m_Graphics.EndScene();
		m_Graphics.Present();
	}

	CGraphics& m_Graphics;
	CFixtureFonts m_Fonts;
	std::vector<CBitmapFont*> m_FontOf;
	std::vector<SKeptText> m_Kept;
};

class TextPicture : public CNullGraphicsTest
{
};

TEST_F(TextPicture, AnUnchangedKeptTextIsDrawnAsOneQuadOnlyWhereThatIsExact)
{
	MakeGraphics(MakeProfile());
	CKeptTexts texts(*m_pGraphics);
	ASSERT_TRUE(texts.FontsRead());
	Backend().EnableDrawLog(true);
	texts.Draw();
	const std::vector<SNullDraw> glyphs = Backend().GetDrawLog();
	ASSERT_EQ(glyphs.size(), std::size(KEPT_CASES));
	const uint32_t made = CBitmapFont::GetCounters().picturesMade;
	// The second frame makes the pictures (each reaches the device before the draws
	// that follow it).
	texts.Draw();
	EXPECT_EQ(CBitmapFont::GetCounters().picturesMade - made, PicturedCount());
	// From the third frame on the texts that can be pictures are one quad each, from
	// their font's picture texture; the others draw their glyphs as before.
	for (int frame = 0; frame < 2; ++frame)
	{
		Backend().ClearDrawLog();
		texts.Draw();
		const std::vector<SNullDraw>& draws = Backend().GetDrawLog();
		ASSERT_EQ(draws.size(), std::size(KEPT_CASES));
		for (size_t i = 0; i < std::size(KEPT_CASES); ++i)
		{
			CTexture* pictures = texts.m_FontOf[i]->GetPictureTexture();
			ASSERT_NE(pictures, nullptr);
			// Glyphs too are drawn from the picture texture, so that all go in one state.
			EXPECT_EQ(draws[i].texture, pictures) << i;
			EXPECT_EQ(draws[i].primitiveCount, KEPT_CASES[i].picture ? 2u : glyphs[i].primitiveCount)
			    << KEPT_CASES[i].text;
		}
	}
	EXPECT_EQ(CBitmapFont::GetCounters().picturesMade - made, PicturedCount());
	// A changed text goes back to its glyphs and becomes a picture again once drawn
	// unchanged. Texts changing over and over give their regions back: the picture
	// texture never fills.
	Backend().ClearDrawLog();
	texts.Draw("Changed text");
	EXPECT_GT(Backend().GetDrawLog()[0].primitiveCount, 2u);
	for (int change = 0; change < 1000; ++change)
	{
		const char* text = change % 2 ? "Changed text" : "Changed again, longer";
		texts.Draw(text);
		Backend().ClearDrawLog();
		texts.Draw(text);
		ASSERT_EQ(Backend().GetDrawLog()[0].primitiveCount, 2u) << change;
	}
}

TEST_F(TextPicture, ThePictureHoldsTheGlyphTexelsInTheTextsColours)
{
	MakeGraphics(MakeProfile());
	CKeptTexts texts(*m_pGraphics);
	ASSERT_TRUE(texts.FontsRead());
	CBitmapFont& font = *texts.m_FontOf[0];
	SKeptText kept;
	// "I" in pure red: every pixel of the picture is an atlas texel with green and
	// blue cleared, at the glyph's place.
	for (int frame = 0; frame < 2; ++frame)
	{
		m_pGraphics->BeginScene(false);
		m_pGraphics->Begin2D();
		font.DrawText("I", 10.0f, 10.0f, 0xFFFF0000u, kept);
		m_pGraphics->EndScene();
		m_pGraphics->Present();
	}
	ASSERT_GE(kept.pictureRegion, 0);
	const SGlyph* glyph = font.GetGlyphs().GetGlyph('I');
	ASSERT_NE(glyph, nullptr);
	const CTexture* pictures = font.GetPictureTexture();
	ASSERT_NE(pictures, nullptr);
	// The quad's first vertex: x, y, z, colour, u, v.
	float u = 0.0f, v = 0.0f;
	std::memcpy(&u, kept.pictureQuad + 16, sizeof(float));
	std::memcpy(&v, kept.pictureQuad + 20, sizeof(float));
	const int originX = static_cast<int>(u * CBitmapFont::PICTURE_TEXTURE_WIDTH + 0.5f);
	const int originY = static_cast<int>(v * CBitmapFont::PICTURE_TEXTURE_HEIGHT + 0.5f);
	const std::vector<uint32_t>& pixels = pictures->GetLevelPixels(0);
	int texels = 0;
	for (int row = 0; row < glyph->height; ++row)
		for (int column = 0; column < glyph->width; ++column)
		{
			// The atlas copy in the corner keeps the glyph's texels.
			const uint32_t texel = pixels[static_cast<size_t>((glyph->y + row) * CBitmapFont::PICTURE_TEXTURE_WIDTH +
			                                                  glyph->x + column)];
			const uint32_t expected = (texel >> 24) == 0 ? 0u : texel & 0xFFFF0000u;
			EXPECT_EQ(pixels[static_cast<size_t>((originY + row) * CBitmapFont::PICTURE_TEXTURE_WIDTH + originX +
			                                     column)],
			          expected)
			    << row << "," << column;
			texels += (texel >> 24) != 0 ? 1 : 0;
		}
	EXPECT_GT(texels, 0);
}

// A text box whose text goes back and forth between two texts keeps both layouts: each
// is drawn from its picture from its second draw on, and nothing is laid out, looked up
// or composed any more. A third text is laid out again, and the oldest layout is given
// up.
TEST_F(TextPicture, ATextGoingBackAndForthBetweenTwoTextsIsDrawnFromItsTwoPictures)
{
	MakeGraphics(MakeProfile());
	CKeptTexts texts(*m_pGraphics);
	ASSERT_TRUE(texts.FontsRead());
	CBitmapFont& font = *texts.m_FontOf[0];
	SKeptText kept;
	Backend().EnableDrawLog(true);
	// The primitives of the frame's one draw.
	auto drawFrame = [&](const char* text, uint32_t color = 0xFFFFFFFFu) {
		Backend().ClearDrawLog();
		m_pGraphics->BeginScene(false);
		m_pGraphics->Begin2D();
		font.DrawText(text, 10.0f, 10.0f, color, kept);
		m_pGraphics->EndScene();
		m_pGraphics->Present();
		const std::vector<SNullDraw>& draws = Backend().GetDrawLog();
		return draws.size() == 1 ? draws[0].primitiveCount : 0u;
	};
	const char* const first = "Pause the game";
	const char* const second = "Resume the game";
	// Texts laid out or taken from the font's cache.
	auto lookedUp = [] { return CBitmapFont::GetCounters().layouts + CBitmapFont::GetCounters().cacheHits; };
	EXPECT_GT(drawFrame(first), 2u);
	EXPECT_GT(drawFrame(second), 2u);
	const uint32_t made = CBitmapFont::GetCounters().picturesMade;
	EXPECT_EQ(drawFrame(first), 2u);
	EXPECT_EQ(drawFrame(second), 2u);
	EXPECT_EQ(CBitmapFont::GetCounters().picturesMade - made, 2u);
	const SFontCounters before = CBitmapFont::GetCounters();
	const uint32_t lookedUpBefore = lookedUp();
	for (int frame = 0; frame < 20; ++frame)
		EXPECT_EQ(drawFrame(frame % 2 ? second : first), 2u) << frame;
	EXPECT_EQ(lookedUp(), lookedUpBefore);
	EXPECT_EQ(CBitmapFont::GetCounters().picturesMade, before.picturesMade);
	EXPECT_EQ(CBitmapFont::GetCounters().pictureDraws - before.pictureDraws, 20u);
	// A colour is part of what is kept: the same text in red is another layout.
	EXPECT_GT(drawFrame(first, 0xFFFF0000u), 2u);
	EXPECT_EQ(lookedUp(), lookedUpBefore + 1);
	// The layout before it (the second text) is still kept; the first is not.
	EXPECT_EQ(drawFrame(second), 2u);
	EXPECT_EQ(lookedUp(), lookedUpBefore + 1);
	EXPECT_GT(drawFrame(first), 2u);
	EXPECT_EQ(lookedUp(), lookedUpBefore + 2);
}

class TextPictureOpenGl : public CGlGraphicsTest
{
protected:
	std::vector<uint32_t> ReadFrame()
	{
		std::vector<uint32_t> pixels;
		CSurface* surface = nullptr;
		if (m_pGraphics->GetDevice()->CreateOffscreenPlainSurface(1024, 768, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM,
		                                                          &surface) != D3D_OK)
			return pixels;
		if (m_pGraphics->GetDevice()->GetFrontBufferData(0, surface) == D3D_OK)
			pixels = surface->GetPixels();
		SafeRelease(surface);
		return pixels;
	}
	CDiscTestSystemInterface m_System;
};

TEST_F(TextPictureOpenGl, FramesDrawnFromPicturesEqualTheFrameDrawnFromGlyphs)
{
	if (m_Skipped)
		GTEST_SKIP() << m_Skipped;
	ASSERT_TRUE(m_pGraphics);
	CKeptTexts texts(*m_pGraphics);
	ASSERT_TRUE(texts.FontsRead());
	texts.Draw();
	const std::vector<uint32_t> fromGlyphs = ReadFrame();
	ASSERT_EQ(fromGlyphs.size(), 1024u * 768u);
	int drawn = 0;
	for (uint32_t pixel : fromGlyphs)
		drawn += (pixel & 0xFFFFFFu) != (PICTURE_BACKGROUND & 0xFFFFFFu) ? 1 : 0;
	EXPECT_GT(drawn, 500);
	uint32_t pictureDraws = 0;
	for (int frame = 2; frame <= 4; ++frame)
	{
		// The third frame draws every picture (see the null back end's test).
		if (frame == 3)
			pictureDraws = CBitmapFont::GetCounters().pictureDraws;
		texts.Draw();
		const std::vector<uint32_t> fromPictures = ReadFrame();
		ASSERT_EQ(fromPictures.size(), fromGlyphs.size());
		size_t differences = 0;
		for (size_t i = 0; i < fromGlyphs.size(); ++i)
			differences += (fromPictures[i] & 0xFFFFFFu) != (fromGlyphs[i] & 0xFFFFFFu) ? 1 : 0;
		EXPECT_EQ(differences, 0u) << "frame " << frame;
	}
	EXPECT_EQ(CBitmapFont::GetCounters().pictureDraws - pictureDraws, 2 * PicturedCount());
}
} // namespace
