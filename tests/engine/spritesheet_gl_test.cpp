// A sprite sheet whose sides are not powers of two (three frames of 24 x 24, red, green
// and blue, in a picture of 72 x 24 that loads into a texture of 128 x 32): each frame
// shows its own colour alone. The null back end checks the texels the logged quad's
// texture coordinates cover; OpenGL (where a GL 3.3 context can be made) checks the
// pixels drawn.

#include "graphics/d3dxtexture.h"
#include "graphics/texturehandler.h"
#include "objects/object2d.h"
#include "objects/spritetype.h"

#include "../common/currentfolder.h"
#include "graphicstesthelpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace
{
constexpr uint32_t SPRITESHEET_CLEAR = 0xFF000000u;
constexpr uint32_t FRAME_COLOURS[3] = {0xFFE03020u, 0xFF20C040u, 0xFF3050E0u};

// The strip's sprite, placed at (x, y); SetFrame(1 to 3) picks the frame drawn.
C2dObject* MakeStrip(CGraphics& graphics, int x, int y)
{
	CCurrentFolder folder(ZORV_FIXTURES);
	graphics.ReadDefinitionFile("interface/strip.gfx");
	graphics.LoadAllTypes();
	C2dObject* sprite = graphics.CreateSprite("GFX_strip3", nullptr, false, "");
	if (sprite)
		sprite->SetScreenPosition({x, y});
	return sprite;
}

void DrawFrame(CGraphics& graphics)
{
	graphics.BeginScene(false);
	graphics.GetDevice()->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, SPRITESHEET_CLEAR, 1.0f, 0);
	graphics.Render2d(false);
	graphics.EndScene();
	graphics.Present();
}

class SpriteSheetNull : public CNullGraphicsTest
{
protected:
	void SetUp() override { MakeGraphics(MakeProfile()); }
};

// The loaded texture keeps the picture texel for texel in its top-left corner: the
// frames' texture coordinates are measured against the padded width.
TEST_F(SpriteSheetNull, APaddedPictureKeepsItsTexelsInTheTopLeftCorner)
{
	CTextureHandler& textures = m_pGraphics->GetTextureHandler();
	const int slot = textures.LoadTexture(GraphicsFixture("strip3.tga").c_str(), true);
	CTexture* texture = textures.GetTexture(slot);
	ASSERT_NE(texture, nullptr);
	EXPECT_EQ(textures.GetTextureSize(slot), std::make_pair(72, 24));
	ASSERT_EQ(texture->GetLevelWidth(0), 128u);
	ASSERT_EQ(texture->GetLevelHeight(0), 32u);
	const std::vector<uint32_t>& texels = texture->GetLevelPixels(0);
	for (uint32_t y = 0; y < 32; ++y)
		for (uint32_t x = 0; x < 128; ++x)
		{
			const uint32_t expected = x < 72 && y < 24 ? FRAME_COLOURS[x / 24] : 0u;
			ASSERT_EQ(texels[y * 128 + x], expected) << x << " " << y;
		}
	textures.ReleaseTexture(slot);
}

// Each frame's quad, with the effect's frame offset added, covers exactly the columns
// of that frame: every texel it samples is the frame's colour.
TEST_F(SpriteSheetNull, EachFrameSamplesItsOwnTexelsOnly)
{
	C2dObject* sprite = MakeStrip(*m_pGraphics, 100, 100);
	ASSERT_NE(sprite, nullptr);
	Backend().EnableDrawLog(true);
	for (int frame = 1; frame <= 3; ++frame)
	{
		sprite->SetFrame(frame);
		Backend().ClearDrawLog();
		DrawFrame(*m_pGraphics);
		const std::vector<SNullDraw>& draws = Backend().GetDrawLog();
		ASSERT_EQ(draws.size(), 1u) << frame;
		const SNullDraw& draw = draws[0];
		// The effect samples the sheet's texture (the device's stage 0 is not used).
		CTextureHandler& textures = m_pGraphics->GetTextureHandler();
		const CTexture* texture = textures.GetTexture(textures.GetTextureIndex("graphics/strip3.tga"));
		ASSERT_NE(texture, nullptr);
		const uint32_t width = texture->GetLevelWidth(0);
		const uint32_t height = texture->GetLevelHeight(0);
		float offset = 0.0f;
		for (const auto& [name, value] : draw.effectFloats)
			if (name == "vXOffset")
				offset = value;
		ASSERT_EQ(draw.vertices.size(), 4 * sizeof(CSpriteType::SQuadVertex));
		float u0 = 1e9f, u1 = -1e9f, v0 = 1e9f, v1 = -1e9f;
		for (int i = 0; i < 4; ++i)
		{
			CSpriteType::SQuadVertex corner;
			std::memcpy(&corner, draw.vertices.data() + i * sizeof(corner), sizeof(corner));
			u0 = std::min(u0, corner.u + offset), u1 = std::max(u1, corner.u + offset);
			v0 = std::min(v0, corner.v), v1 = std::max(v1, corner.v);
		}
		// The texel columns and rows the quad spans, 24 x 24 at the frame's place.
		const float left = u0 * float(width), right = u1 * float(width);
		const float top = v0 * float(height), bottom = v1 * float(height);
		EXPECT_NEAR(left, 24.0f * float(frame - 1), 1e-3f) << frame;
		EXPECT_NEAR(right - left, 24.0f, 1e-3f) << frame;
		EXPECT_NEAR(top, 0.0f, 1e-3f) << frame;
		EXPECT_NEAR(bottom, 24.0f, 1e-3f) << frame;
		const std::vector<uint32_t>& texels = texture->GetLevelPixels(0);
		for (int y = int(std::lround(top)); y < int(std::lround(bottom)); ++y)
			for (int x = int(std::lround(left)); x < int(std::lround(right)); ++x)
				ASSERT_EQ(texels[size_t(y) * width + size_t(x)], FRAME_COLOURS[frame - 1]) << frame << " " << x;
	}
}

class SpriteSheetOpenGl : public CGlGraphicsTest
{
protected:
	CDiscTestSystemInterface m_System;
};

// Drawn frame by frame, the sprite covers 24 x 24 pixels of the frame's colour and no
// pixel of another colour, at scale 1 and at scale 2.
TEST_F(SpriteSheetOpenGl, EachFrameDrawsItsOwnColourAlone)
{
	if (m_Skipped)
		GTEST_SKIP() << m_Skipped;
	ASSERT_TRUE(m_pGraphics);
	C2dObject* sprite = MakeStrip(*m_pGraphics, 300, 200);
	ASSERT_NE(sprite, nullptr);
	for (float scale : {1.0f, 2.0f})
	{
		sprite->SetScale(scale);
		for (int frame = 1; frame <= 3; ++frame)
		{
			sprite->SetFrame(frame);
			DrawFrame(*m_pGraphics);
			const std::vector<uint32_t> pixels = ReadPresentedFrame(*m_pGraphics);
			ASSERT_EQ(pixels.size(), size_t(1024) * 768);
			int own = 0;
			int other = 0;
			for (uint32_t pixel : pixels)
			{
				const uint32_t colour = pixel | 0xFF000000u;
				if (colour == FRAME_COLOURS[frame - 1])
					++own;
				else if (colour != SPRITESHEET_CLEAR)
					++other;
			}
			const int side = int(24 * scale);
			EXPECT_EQ(own, side * side) << "frame " << frame << " scale " << scale;
			EXPECT_EQ(other, 0) << "frame " << frame << " scale " << scale;
		}
	}
}
} // namespace
