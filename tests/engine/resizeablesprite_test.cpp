// The resizeable sprite type: its frames, its tiles over areas of any size, its hit
// rectangle and its draw, on the null back end.

#include "objects/resizeablesprite.h"

#include "files/blob.h"
#include "files/lexer.h"
#include "files/memoryfile.h"
#include "files/reader.h"
#include "graphics/nullbackend.h"

#include "../common/tempfolder.h"
#include "graphicstesthelpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

namespace
{
// Each test gets its own graphics on the null device. Textures are registered by name in memory,
// so a "textureFile" statement finds them without a file on disc.
class ResizeableSprite : public CNullGraphicsTest
{
protected:
	void SetUp() override { MakeGraphics(MakeProfile()); }

	void AddTexture(const char* name, int width, int height)
	{
		CTexture* texture = nullptr;
		// A failed ASSERT leaves only this helper, not the test that called it.
		ASSERT_EQ(m_pGraphics->GetDevice()->CreateTexture(uint32_t(width), uint32_t(height), 1, 0, D3DFMT_A8R8G8B8,
		                                                  D3DPOOL_MANAGED, &texture),
		          D3D_OK);
		// The picture size goes in beside the texture, because the texture itself may be larger:
		// 96 pixels become 128 as a power of two.
		m_pGraphics->GetTextureHandler().AddTexture(name, texture, {width, height});
	}
	// A type read from the statements of its block and loaded.
	std::unique_ptr<CResizeableSpriteType> MakeType(const std::string& statements)
	{
		auto type = std::make_unique<CResizeableSpriteType>(m_pGraphics.get());
		// The memory file keeps a pointer to these bytes, so they are declared outside the block
		// and outlive the reader.
		CBlob bytes(statements.data(), statements.size());
		{
			CReader reader(std::make_unique<CTextLexer>(std::make_unique<CMemoryFile>(&bytes, false, CFile::MODE_TEXT)),
			               "test.gfx");
			type->ReadBlock(reader);
		}
		// Comes after the block is read, since the texture's name is known only then.
		type->Load(*m_pGraphics);
		return type;
	}
};
} // namespace

TEST_F(ResizeableSprite, StatesAndTimePickTheFrame)
{
	AddTexture("strip96", 96, 32);
	auto type = MakeType("textureFile = \"strip96\" noOfFrames = 3");
	struct SCase
	{
		float time;
		int state;
		int frame;
	};
	// With state 0 the fraction of the time picks the frame: 2.4 gives 0.4 * 3 = 1.2, so frame 1,
	// and -0.1 wraps to 0.9 * 3 = 2.7, so frame 2. A state from 1 to 3 picks frame state - 1
	// whatever the time, as 3 gives frame 2 at time 0. State 7 lies past the last frame and gives
	// 0 here.
	const SCase cases[] = {
		{0.5f, 0, 1}, {0.0f, 0, 0}, {0.99f, 0, 2}, {2.4f, 0, 1}, {-0.1f, 0, 2},
		{0.5f, 2, 1}, {0.0f, 3, 2}, {0.0f, 7, 0}, {0.0f, 1, 0},
	};
	for (const SCase& test : cases)
		EXPECT_EQ(type->GetFrame(test.time, test.state), test.frame) << test.time << " " << test.state;
	type->Unload(*m_pGraphics);
}

TEST_F(ResizeableSprite, AnimationTimeKeywordSetsTheFrameCount)
{
	struct SCase
	{
		const char* statements;
		int frames;
	};
	// Both keywords set the frame count, and 0 is raised to 1. The animation time stays 1 even
	// when "defaultAnimationTime" is given.
	const SCase cases[] = {
		{"defaultAnimationTime = 4", 4},
		{"noOfFrames = 2", 2},
		{"noOfFrames = 0", 1},
		{"defaultAnimationTime = 0", 1},
		{"", 1},
	};
	for (const SCase& test : cases)
	{
		auto type = MakeType(test.statements);
		EXPECT_EQ(type->GetFrameCount(), test.frames) << test.statements;
		EXPECT_FLOAT_EQ(type->GetAnimationTime(), 1.0f) << test.statements;
		// With no frame to measure, every time still gives a frame that exists.
		EXPECT_EQ(type->GetFrame(12.75f, 0), test.frames == 1 ? 0 : type->GetFrame(12.75f, 0) % test.frames);
	}
}

TEST_F(ResizeableSprite, TilesCoverTheAreaAndTheLastOnesAreCut)
{
	// Three frames of 32 x 32 on a 96-wide texture (128 as a power of two): a frame spans
	// a quarter of the texture's width.
	AddTexture("strip96", 96, 32);
	auto type = MakeType("textureFile = \"strip96\" noOfFrames = 3 size = { x = 80 y = 40 }");
	EXPECT_EQ(type->GetSize(), (std::pair<int, int>{80, 40}));
	// Frame 1, the middle one, so u starts at 0.25 and a mix-up with frame 0 would show.
	type->BuildGeometry(1);
	// Two and a half columns in two rows, the second 8 pixels high.
	ASSERT_EQ(type->GetVertexCount(), 6 * 6);
	// Edges are in pixels with y counted downwards; the vertices hold y negated.
	struct SQuad
	{
		float left, right, top, bottom;
		float u0, u1, v1;
	};
	// Tiles repeat every 32 pixels, but a whole one is 33 wide and high, so it overlaps its
	// neighbour by a pixel. A cut tile ends exactly at the area's edge, with its texture range cut
	// alike: the last column keeps 16 of 32 pixels, so u ends at 0.25 + 0.25 * 16 / 32 = 0.375,
	// and the second row keeps 8 of 32, so v ends at 0.25.
	const SQuad quads[] = {
		{0, 33, 0, 33, 0.25f, 0.5f, 1.0f},       {32, 65, 0, 33, 0.25f, 0.5f, 1.0f},
		{64, 80, 0, 33, 0.25f, 0.375f, 1.0f},    {0, 33, 32, 40, 0.25f, 0.5f, 0.25f},
		{32, 65, 32, 40, 0.25f, 0.5f, 0.25f},    {64, 80, 32, 40, 0.25f, 0.375f, 0.25f},
	};
	for (size_t q = 0; q < std::size(quads); ++q)
	{
		// Each bound starts beyond the opposite end, so the first vertex replaces it. The top is a
		// maximum and the bottom a minimum because y is negative below the origin.
		float left = 1e9f, right = -1e9f, top = -1e9f, bottom = 1e9f, u0 = 1e9f, u1 = -1e9f, v1 = -1e9f;
		for (size_t i = q * 6; i < q * 6 + 6; ++i)
		{
			const CResizeableSpriteType::SVertex& vertex = type->GetVertices()[i];
			left = std::min(left, vertex.x);
			right = std::max(right, vertex.x);
			top = std::max(top, vertex.y);
			bottom = std::min(bottom, vertex.y);
			u0 = std::min(u0, vertex.u);
			u1 = std::max(u1, vertex.u);
			v1 = std::max(v1, vertex.v);
			EXPECT_FLOAT_EQ(vertex.z, 1.0f);
		}
		EXPECT_FLOAT_EQ(left, quads[q].left) << q;
		EXPECT_FLOAT_EQ(right, quads[q].right) << q;
		EXPECT_FLOAT_EQ(top, -quads[q].top) << q;
		EXPECT_FLOAT_EQ(bottom, -quads[q].bottom) << q;
		EXPECT_FLOAT_EQ(u0, quads[q].u0) << q;
		EXPECT_FLOAT_EQ(u1, quads[q].u1) << q;
		EXPECT_FLOAT_EQ(v1, quads[q].v1) << q;
	}
	type->Unload(*m_pGraphics);
}

TEST_F(ResizeableSprite, HugeAreasAreBoundedAndEmptyOnesDrawNothing)
{
	AddTexture("dot", 1, 1);
	auto type = MakeType("textureFile = \"dot\"");
	struct SCase
	{
		int width, height;
		int tiles;
	};
	// With a 1 x 1 texture each pixel is a tile: 100 x 100 needs 10000, while 1000 x 1000 would
	// need a million and is held at MAX_TILES. A zero or negative side gives no tiles.
	const SCase cases[] = {
		{1000, 1000, CResizeableSpriteType::MAX_TILES},
		{100, 100, 10000},
		{0, 50, 0},
		{-5, 50, 0},
	};
	for (const SCase& test : cases)
	{
		// The same type is used for all cases, so each build has to replace the vertices of the
		// one before.
		type->SetSize(test.width, test.height);
		type->BuildGeometry(0);
		EXPECT_EQ(type->GetVertexCount(), test.tiles * 6) << test.width << "x" << test.height;
	}
	type->Unload(*m_pGraphics);

	// Without a texture there is no tile to repeat.
	auto bare = MakeType("size = { x = 50 y = 50 }");
	bare->BuildGeometry(0);
	EXPECT_EQ(bare->GetVertexCount(), 0);
}

TEST_F(ResizeableSprite, TheHitRectangleExcludesItsEdges)
{
	auto type = MakeType("size = { x = 100 y = 40 }");
	struct SCase
	{
		int x, y;
		bool hit;
	};
	// The rectangle starts at 10,10 and is 100 x 40, so its edges lie at x 10 and 110 and y 10 and
	// 50. A point on an edge misses; 109,49 is the last one inside.
	const SCase cases[] = {
		{11, 11, true}, {109, 49, true}, {10, 20, false}, {110, 20, false}, {50, 10, false}, {50, 50, false},
	};
	for (const SCase& test : cases)
		EXPECT_EQ(type->HitTestFrame(test.x, test.y, 10, 10, 3.0f), test.hit) << test.x << "," << test.y;
	// Holds without a texture too: this type has none.
	EXPECT_FALSE(type->IsTransparentAt(0, 0, 0));
}

TEST_F(ResizeableSprite, DrawsOneBlendedTriangleListAndTheFactoryMakesIt)
{
	AddTexture("strip96", 96, 32);
	CTempFolder folder("zorv-resizeable");
	const std::string path = folder.WriteFile("fill.gfx",
	                                          "objectTypes = {\n resizeableSpriteType = { name = \"GFX_fill\" "
	                                          "textureFile = \"strip96\" noOfFrames = 3 size = { x = 64 y = 32 } }\n}\n")
	                             .string();
	m_pGraphics->ReadDefinitionFile(CString(path));
	// The cast shows that the "resizeableSpriteType" keyword produced this class and not another
	// object type.
	auto* type = dynamic_cast<CResizeableSpriteType*>(m_pGraphics->FindObjectType("GFX_fill"));
	ASSERT_NE(type, nullptr);
	type->Load(*m_pGraphics);
	ASSERT_EQ(type->GetTextureSize(), (std::pair<int, int>{96, 32}));

	std::unique_ptr<C2dObject> object(type->Create2dInstance(*m_pGraphics, 1024, 768));
	ASSERT_NE(object, nullptr);
	auto* area = static_cast<CResizeableSpriteObject*>(object.get());
	// Replaces the 64 x 32 of the definition: 40 pixels are one whole tile of 32 and one cut to 8,
	// two triangles each.
	area->SetAreaSize(40, 32);
	EXPECT_EQ(area->GetSize(), (std::pair<int16_t, int16_t>{40, 32}));

	// Switched on just before the scene, so the log holds only this draw.
	Backend().EnableDrawLog(true);
	m_pGraphics->BeginScene(false);
	area->Render(*m_pGraphics, *m_pGraphics->GetDevice(), CMatrix4x4::Identity(), 0.0f);
	m_pGraphics->EndScene();
	ASSERT_EQ(Backend().GetDrawLog().size(), 1u);
	const SNullDraw& draw = Backend().GetDrawLog()[0];
	EXPECT_EQ(draw.primitiveType, D3DPT_TRIANGLELIST);
	EXPECT_EQ(draw.primitiveCount, 4u) << "a whole column and a cut one";
	EXPECT_EQ(draw.stride, sizeof(CResizeableSpriteType::SVertex));
	EXPECT_NE(draw.texture, nullptr);
	// The size is written into the shared type during Render, so after a draw the type holds the
	// size of the object drawn last.
	EXPECT_EQ(type->GetSize(), (std::pair<int, int>{40, 32})) << "the object hands its size to the type";
	// Starts at 1, so the 0 below must come from the device: blending is off again after the draw.
	uint32_t blending = 1;
	ASSERT_EQ(m_pGraphics->GetDevice()->GetRenderState(D3DRS_ALPHABLENDENABLE, &blending), D3D_OK);
	EXPECT_EQ(blending, 0u);
	// Released while its type and the graphics still exist.
	object.reset();
}
