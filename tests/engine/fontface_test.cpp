// Fonts drawn from font faces ("font" types) and map texts on the null back end: faces by
// name and by substitute, the code pages, measuring, cutting, the alignments in the draw
// log, rendering into textures (sizes, reuse, frames, the debug save), and map texts that
// share the texture of their text.

#include "app/systemsettings.h"
#include "graphics/fontface.h"
#include "graphics/geometrybuffers.h"
#include "objects/maptext.h"
#include "objects/windowsfont.h"

#include "../common/currentfolder.h"
#include "../common/logcapture.h"
#include "graphicstesthelpers.h"
#include "log/logstream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace
{
class CObjectList : public CGraphics::IObjectReceiver
{
public:
	void AddObject(CGraphicalObject* object) override { m_Objects.emplace_back(object); }
	std::vector<std::unique_ptr<CGraphicalObject>> m_Objects;
};

float FirstX(const SNullDraw& draw)
{
	SGlyphVertex vertex{};
	if (draw.vertices.size() >= sizeof(vertex))
		std::memcpy(&vertex, draw.vertices.data(), sizeof(vertex));
	return vertex.x;
}

class PeripheryFontFace : public CNullGraphicsTest
{
protected:
	void SetUp() override
	{
		MakeGraphics(MakeProfile());
		CCurrentFolder folder(std::string(ZORV_FIXTURES) + "/fonts");
		m_pGraphics->ReadDefinitionFile("faces.gfx");
	}
	void TearDown() override
	{
		CWindowsFont::SetLanguageSettings(nullptr);
		CNullGraphicsTest::TearDown();
	}
	CWindowsFont& Font(const char* name)
	{
		auto* font = dynamic_cast<CWindowsFont*>(m_pGraphics->GetFont(name));
		EXPECT_NE(font, nullptr) << name;
		return *font;
	}
	// The advances and kerning of the glyphs, added up as a reader of the table would.
	static int SumOfAdvances(const CWindowsFont& font, const std::string& text)
	{
		int width = 0;
		for (size_t i = 0; i < text.size(); ++i)
		{
			const SGlyph* glyph = font.GetGlyphs().GetGlyph(static_cast<unsigned char>(text[i]));
			if (!glyph)
				continue;
			width += glyph->xAdvance;
			if (i + 1 < text.size())
				width += glyph->GetKerning(static_cast<unsigned char>(text[i + 1]));
		}
		return width;
	}
};

TEST_F(PeripheryFontFace, FacesAreFoundByNameAndAMissingOneIsDrawnWithTheSubstitute)
{
	CWindowsFont& sans = Font("face_sans");
	EXPECT_STREQ(sans.GetKindName(), "font");
	EXPECT_EQ(sans.GetFaceFamily(), "DejaVu Sans");
	EXPECT_FALSE(sans.IsSubstituteFace());
	EXPECT_EQ(sans.GetHeight(), 16u);
	EXPECT_EQ(sans.GetLineHeight(), 16);
	EXPECT_EQ(sans.GetCharSetName(), "ANSI");
	EXPECT_EQ(sans.GetPackedColor(), 0xFFFFFFFFu);
	EXPECT_GE(sans.GetTextureSlot(), 0);
	EXPECT_EQ(sans.GetAtlasSize().first, CWindowsFont::ATLAS_WIDTH);
	ASSERT_NE(sans.GetGlyphs().GetGlyph('A'), nullptr);
	EXPECT_GT(sans.GetGlyphs().GetGlyph('A')->width, 0);
	// The space breaks words: no image, an advance.
	ASSERT_NE(sans.GetGlyphs().GetGlyph(' '), nullptr);
	EXPECT_EQ(sans.GetGlyphs().GetGlyph(' ')->height, 0);
	EXPECT_GT(sans.GetGlyphs().GetGlyph(' ')->xAdvance, 0);
	// Bytes Windows-1252 leaves undefined have no glyph.
	EXPECT_EQ(sans.GetGlyphs().GetGlyph(0x81), nullptr);
	// The interface finds it as it finds any font.
	EXPECT_NE(dynamic_cast<CBitmapFont*>(m_pGraphics->GetFont("face_sans")), nullptr);

	CWindowsFont& missing = Font("face_missing");
	EXPECT_TRUE(missing.IsSubstituteFace());
	EXPECT_EQ(missing.GetFaceFamily(), "DejaVu Sans");
	EXPECT_EQ(missing.GetPackedColor(), 0xFF00FF00u);
	EXPECT_NE(missing.GetGlyphs().GetGlyph('A'), nullptr);

	CCapturedLog log;
	const std::unique_ptr<CFontFace> face = CFontFace::Open("No Such Face Anywhere");
	ASSERT_NE(face, nullptr);
	EXPECT_TRUE(face->IsSubstitute());
	EXPECT_TRUE(log.Has(LOG_SETUP, "The font face \"No Such Face Anywhere\" is not installed: \"DejaVu Sans\""));
}

TEST_F(PeripheryFontFace, TheCodePageFollowsTheLanguage)
{
	struct SCase
	{
		unsigned char byte;
		int codePage;
		uint32_t codePoint;
	};
	const SCase cases[] = {
	    {'A', 1252, 'A'},      {0x80, 1252, 0x20AC}, {0x81, 1252, 0},      {0xB3, 1252, 0xB3}, {0xA3, 1252, 0xA3},
	    {0xB3, 1250, 0x0142},  {0xA3, 1250, 0x0141}, {0x8C, 1250, 0x015A}, {0x81, 1250, 0},    {0x1F, 1250, 0},
	    {0xFF, 1250, 0x02D9},  {0xFF, 1252, 0xFF},
	};
	for (const SCase& item : cases)
		EXPECT_EQ(CodePageToUnicode(item.byte, item.codePage), item.codePoint)
		    << int(item.byte) << " " << item.codePage;

	const SGlyph english = *Font("face_sans").GetGlyphs().GetGlyph(0xB3);
	EXPECT_EQ(Font("face_sans").GetCodePage(), 1252);
	CGuiSettings polish;
	polish.SetLanguage(CGuiSettings::FindLanguage("l_polish"));
	ASSERT_EQ(polish.GetLanguage(), CWindowsFont::POLISH_LANGUAGE);
	CWindowsFont::SetLanguageSettings(&polish);
	CWindowsFont font(*m_pGraphics);
	font.SetName("polish");
	font.SetFace("DejaVu Sans", 16);
	font.FinishRead();
	EXPECT_EQ(font.GetCodePage(), 1250);
	// 0xB3 is a small raised "3" in Windows-1252 and a tall "l" with a stroke in 1250.
	const SGlyph* stroked = font.GetGlyphs().GetGlyph(0xB3);
	ASSERT_NE(stroked, nullptr);
	EXPECT_GT(stroked->height, english.height + 3);
	EXPECT_EQ(CWindowsFont::GetCodePageForLanguage(1), 1252);
}

TEST_F(PeripheryFontFace, WidthsAddUpAdvancesAndKerningAtAnyLength)
{
	const CWindowsFont& font = Font("face_sans");
	for (const char* text : {"AV", "To", "Hello, world", "W.A.V.E."})
		EXPECT_EQ(font.GetTextWidth(text), SumOfAdvances(font, text)) << text;
	// Trailing spaces count.
	EXPECT_GT(font.GetTextWidth("Hello  "), font.GetTextWidth("Hello"));
	// A length takes the first characters.
	EXPECT_EQ(font.GetTextWidth("Hello  ", 5), font.GetTextWidth("Hello"));
	EXPECT_EQ(font.GetTextWidth("Hello", 0), 0);
	// Far beyond any fixed buffer.
	const std::string longText(10000, 'm');
	EXPECT_EQ(font.GetTextWidth(CString(longText)), SumOfAdvances(font, longText));
	EXPECT_GT(font.GetTextWidth(CString(longText)), 10000);
}

TEST_F(PeripheryFontFace, TextsCutToTheBoxEndInDotsAndColoursComeBack)
{
	CWindowsFont& font = Font("face_sans");
	CString fitted = "untouched";
	font.FitTextToBox("Short", fitted, 200, 20, {2, 2});
	EXPECT_EQ(fitted, "Short");
	const CString text = "A sentence much too long to fit on the single line of its small box";
	font.FitTextToBox(text, fitted, 150, 20, {2, 2});
	const std::string cut = fitted.GetStdString();
	ASSERT_GT(cut.size(), 5u);
	EXPECT_EQ(cut.substr(cut.size() - 3), "...");
	EXPECT_EQ(text.GetStdString().substr(0, cut.size() - 3), cut.substr(0, cut.size() - 3));
	EXPECT_LE(font.GetTextWidth(fitted), 150 - 3 * 2);
	// Nothing fits a box lower than a line.
	font.FitTextToBox(text, fitted, 150, 6, {2, 2});
	EXPECT_TRUE(fitted.IsEmpty());

	font.PushColor(0xFF102030u);
	EXPECT_EQ(font.GetPackedColor(), 0xFF102030u);
	font.PopColor();
	EXPECT_EQ(font.GetPackedColor(), 0xFFFFFFFFu);
}

TEST_F(PeripheryFontFace, TheThreeAlignmentsDrawFromTheAtlas)
{
	CWindowsFont& font = Font("face_sans");
	Backend().EnableDrawLog(true);
	m_pGraphics->BeginScene(true);
	m_pGraphics->Begin2D();
	int screen[2] = {};
	const int aligns[3] = {CBitmapFont::ALIGN_LEFT, CBitmapFont::ALIGN_CENTRE, CBitmapFont::ALIGN_RIGHT};
	for (int align : aligns)
		font.DrawText("Aligned", align, 0, 100, 50, 300, 20, 0, 0, screen);
	m_pGraphics->EndScene();
	const std::vector<SNullDraw>& draws = Backend().GetDrawLog();
	ASSERT_EQ(draws.size(), 3u);
	CTexture* atlas = m_pGraphics->GetTextureHandler().GetTexture(font.GetTextureSlot());
	const float left = FirstX(draws[0]);
	const float centre = FirstX(draws[1]);
	const float right = FirstX(draws[2]);
	const int width = font.GetTextWidth("Aligned");
	for (const SNullDraw& draw : draws)
	{
		EXPECT_EQ(draw.texture, atlas);
		EXPECT_EQ(draw.primitiveCount, 14u);
	}
	// The pen starts at the box's left edge, its middle less half the text, its right edge
	// less the text (the first glyph's own offset aside).
	EXPECT_NEAR(centre - left, 150 - width / 2, 1.0f);
	EXPECT_NEAR(right - left, 300 - width, 1.0f);
}

TEST_F(PeripheryFontFace, RenderedTextsTakePowerOfTwoTexturesAndReuseThem)
{
	CWindowsFont& font = Font("face_sans");
	Backend().EnableDrawLog(true);
	std::pair<int, int> textureSize;
	std::pair<int, int> extent;
	// An extent of 100 x 20, border included.
	CTexture* texture = font.RenderToTexture(nullptr, textureSize, extent, "Hundred", nullptr, 100, 20, {2, 2},
	                                         CBitmapFont::ALIGN_CENTRE, true);
	ASSERT_NE(texture, nullptr);
	EXPECT_EQ(extent, (std::pair<int, int>{100, 20}));
	EXPECT_EQ(textureSize, (std::pair<int, int>{128, 32}));
	EXPECT_EQ(texture->GetWidth(), 128u);
	EXPECT_EQ(texture->GetHeight(), 32u);
	ASSERT_EQ(Backend().GetDrawLog().size(), 1u);
	EXPECT_EQ(Backend().GetDrawLog()[0].target, texture);
	// Without a background the target is cleared to transparent light yellow.
	ASSERT_FALSE(Backend().GetClearLog().empty());
	EXPECT_EQ(Backend().GetClearLog().back().color, 0x00FFFF99u);
	EXPECT_EQ(Backend().GetClearLog().back().target, texture);
	// A second text of that texture size draws into the same texture.
	CTexture* again = font.RenderToTexture(texture, textureSize, extent, "Other", nullptr, 100, 20, {2, 2},
	                                       CBitmapFont::ALIGN_LEFT, true);
	EXPECT_EQ(again, texture);
	// Measured: the text's width and a line, plus the border on each side.
	CTexture* measured = font.RenderToTexture(again, textureSize, extent, "Hundred", nullptr, 0, 0, {3, 1},
	                                          CBitmapFont::ALIGN_LEFT, false);
	EXPECT_EQ(extent, (std::pair<int, int>{font.GetTextWidth("Hundred") + 6, 16 + 2}));
	EXPECT_EQ(textureSize.second, 32);
	// An empty text without a background gives nothing.
	EXPECT_EQ(font.RenderToTexture(measured, textureSize, extent, "", nullptr, 100, 20, {2, 2}, 0, true), nullptr);
}

TEST_F(PeripheryFontFace, ABackgroundOfFramesHoldsTheTextOncePerFrameAndCanBeSaved)
{
	CWindowsFont& font = Font("face_sans");
	CTexture* frame = nullptr;
	ASSERT_EQ(m_pGraphics->GetDevice()->CreateTexture(16, 16, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &frame), D3D_OK);
	Backend().EnableDrawLog(true);
	CScratchWorkingFolder folder;
	CWindowsFont::RequestTextSave();
	std::pair<int, int> textureSize;
	std::pair<int, int> extent;
	CTexture* texture = font.RenderToTexture(nullptr, textureSize, extent, "Go", frame, 60, 24, {4, 4},
	                                         CBitmapFont::ALIGN_CENTRE, true, 3, true, true);
	ASSERT_NE(texture, nullptr);
	EXPECT_EQ(extent, (std::pair<int, int>{60, 24}));
	EXPECT_EQ(textureSize, (std::pair<int, int>{256, 32}));
	const std::vector<SNullDraw>& draws = Backend().GetDrawLog();
	// The nine-part frame, then the text in each of the three frames.
	ASSERT_EQ(draws.size(), 4u);
	EXPECT_EQ(draws[0].primitiveCount, 18u);
	EXPECT_EQ(draws[0].texture, frame);
	EXPECT_EQ(Backend().GetClearLog().back().color, 0u);
	const float firstX = FirstX(draws[1]);
	EXPECT_FLOAT_EQ(FirstX(draws[2]) - firstX, 60.0f);
	EXPECT_FLOAT_EQ(FirstX(draws[3]) - firstX, 120.0f);
	// The one-shot save wrote the texture once.
	EXPECT_TRUE(std::filesystem::exists("text.tga"));
	std::filesystem::remove("text.tga");
	texture = font.RenderToTexture(texture, textureSize, extent, "Go", frame, 60, 24, {4, 4}, 0, true, 3, true);
	EXPECT_FALSE(std::filesystem::exists("text.tga"));
	SafeRelease(texture);
	SafeRelease(frame);
}

class PeripheryMapText : public PeripheryFontFace
{
protected:
	CGraphicalObject* Make(const CString& text, uint32_t color, CObjectList* list = nullptr)
	{
		return m_pGraphics->CreateMapText("PlaceName", list ? list : &m_Objects, CMatrix4x4::Identity(), text, color,
		                                  10.0f);
	}
	// The map texts hold buffers of the device: they go before the graphics.
	void TearDown() override
	{
		m_Objects.m_Objects.clear();
		PeripheryFontFace::TearDown();
	}
	CObjectList m_Objects;
};

TEST_F(PeripheryMapText, TwoMapTextsOfOneTextShareOneTexture)
{
	Backend().EnableDrawLog(true);
	auto* first = dynamic_cast<CMapTextObject*>(Make("Berlin", 0xFFFF0000u));
	auto* second = dynamic_cast<CMapTextObject*>(Make("Berlin", 0xFF0000FFu));
	auto* other = dynamic_cast<CMapTextObject*>(Make("Paris", 0xFFFFFFFFu));
	ASSERT_NE(first, nullptr);
	ASSERT_NE(second, nullptr);
	ASSERT_NE(other, nullptr);
	EXPECT_EQ(m_Objects.m_Objects.size(), 3u);
	EXPECT_EQ(first->GetTextureName(), "Berlin_MapText");
	EXPECT_EQ(first->GetTextureSlot(), second->GetTextureSlot());
	EXPECT_NE(first->GetTextureSlot(), other->GetTextureSlot());
	EXPECT_TRUE(first->HasDrawnTexture());
	EXPECT_FALSE(second->HasDrawnTexture());
	EXPECT_EQ(m_pGraphics->GetTextureHandler().GetTextureSize(first->GetTextureSlot()),
	          (std::pair<int, int>{128, 64}));
	// The text was drawn twice: once per distinct text, Berlin in the first one's colour.
	std::vector<uint32_t> colors;
	for (const SNullDraw& draw : Backend().GetDrawLog())
		if (draw.target)
			colors.push_back(draw.textureFactor);
	EXPECT_EQ(colors, (std::vector<uint32_t>{0xFFFF0000u, 0xFFFFFFFFu}));
	// Into a managed texture, through a render target that is gone again: the device can
	// still be reset.
	CTexture* berlin = m_pGraphics->GetTextureHandler().GetTexture(first->GetTextureSlot());
	ASSERT_NE(berlin, nullptr);
	EXPECT_EQ(berlin->GetPool(), D3DPOOL_MANAGED);
	{
		CCapturedLog log;
		m_pGraphics->Reset({1024, 768}, 60, false);
		EXPECT_FALSE(log.Has(LOG_SYSTEM_DEBUG, "Reset refused"));
		EXPECT_TRUE(log.Contains("Reset occurred."));
	}
	// The quad: six vertices of 1.2 x 0.6 times the size in the map plane.
	ASSERT_NE(first->GetPrimitive(), nullptr);
	EXPECT_EQ(first->GetPrimitive()->vertexCount, 6u);
	const uint8_t* bytes = first->GetPrimitive()->buffer->GetData();
	float corner[3] = {};
	std::memcpy(corner, bytes, sizeof(corner));
	EXPECT_FLOAT_EQ(corner[0], -6.0f);
	EXPECT_FLOAT_EQ(corner[1], 0.0f);
	EXPECT_FLOAT_EQ(corner[2], -3.0f);
	// The texture goes with the last map text of its text.
	m_Objects.m_Objects.erase(m_Objects.m_Objects.begin());
	EXPECT_NE(m_pGraphics->GetTextureHandler().FindTexture("Berlin_MapText"), nullptr);
	m_Objects.m_Objects.erase(m_Objects.m_Objects.begin());
	EXPECT_EQ(m_pGraphics->GetTextureHandler().FindTexture("Berlin_MapText"), nullptr);
}

TEST_F(PeripheryMapText, TheLabelIgnoresDepthAndLeavesItAsItWas)
{
	auto* text = dynamic_cast<CMapTextObject*>(Make("Rome", 0xFFFFFFFFu));
	ASSERT_NE(text, nullptr);
	CDevice& device = *m_pGraphics->GetDevice();
	device.SetRenderState(D3DRS_ZENABLE, 1);
	device.SetRenderState(D3DRS_ZWRITEENABLE, 1);
	Backend().EnableDrawLog(true);
	m_pGraphics->BeginScene(true);
	text->Render(*m_pGraphics, device, CMatrix4x4::Identity(), 0.0f);
	m_pGraphics->EndScene();
	ASSERT_EQ(Backend().GetDrawLog().size(), 1u);
	const SNullDraw& draw = Backend().GetDrawLog()[0];
	EXPECT_EQ(draw.primitiveCount, 2u);
	EXPECT_EQ(draw.texture, m_pGraphics->GetTextureHandler().GetTexture(text->GetTextureSlot()));
	uint32_t depthTest = 0;
	uint32_t depthWrite = 0;
	device.GetRenderState(D3DRS_ZENABLE, &depthTest);
	device.GetRenderState(D3DRS_ZWRITEENABLE, &depthWrite);
	EXPECT_EQ(depthTest, 1u);
	EXPECT_EQ(depthWrite, 1u);
}

TEST_F(PeripheryMapText, LongWordsShrinkTheFontAndUnknownTypesMakeNothing)
{
	struct SCase
	{
		const char* text;
		int height;
	};
	const SCase cases[] = {
	    {"Berlin", 25},
	    {"Twelve chars", 25},
	    {"A text of many short words", 25},
	    {"Extraordinarily Incomprehensible", 23},
	    {"Extraordinarily long", 24},
	};
	for (const SCase& item : cases)
		EXPECT_EQ(CMapTextType::GetFontHeight(item.text, 128), item.height) << item.text;

	auto* type = dynamic_cast<CMapTextType*>(m_pGraphics->FindObjectType("PlaceName"));
	ASSERT_NE(type, nullptr);
	CWindowsFont* serif = type->GetFont(25);
	ASSERT_NE(serif, nullptr);
	EXPECT_EQ(serif->GetFaceName(), CMapTextType::FACE_NAME);
	EXPECT_EQ(type->GetFont(25), serif);

	CCapturedLog log;
	EXPECT_EQ(m_pGraphics->CreateMapText("Nowhere", &m_Objects, CMatrix4x4::Identity(), "x", 0, 1.0f), nullptr);
	EXPECT_EQ(m_pGraphics->CreateMapText("face_sans", &m_Objects, CMatrix4x4::Identity(), "x", 0, 1.0f), nullptr);
	EXPECT_TRUE(log.Has(LOG_MORVANDELL_ERROR, "no object type \"Nowhere\" to make the map text from"));
	EXPECT_TRUE(m_Objects.m_Objects.empty());
}
} // namespace
