// The arrow type and the arrow paths it makes, on the null back end: the type's keys,
// loads and releases, the path's direction, segments and swelling, its textures, its
// tint and a start over the end.

#include "objects/arrowpath.h"
#include "objects/arrowtype.h"

#include "graphics/effecthandler.h"
#include "graphics/geometrybuffers.h"
#include "graphics/texturehandler.h"

#include "../common/currentfolder.h"
#include "../common/tempfolder.h"
#include "graphicstesthelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#ifndef ZORV_DATA
#define ZORV_DATA "data"
#endif

namespace
{
// ReadType turns a string of keys into a type, MakeArrow makes a path of it and keeps it in
// m_pArrow, and DrawArrow draws the one kept there, so these helpers handle one arrow at a time.
class MapObjectTypesArrows : public CNullGraphicsTest
{
protected:
	void SetUp() override
	{
		m_pFolder = std::make_unique<CCurrentFolder>(ZORV_DATA);
		MakeGraphics(MakeProfile());
	}
	void TearDown() override
	{
		// The arrow holds references in the graphics object's texture handler, so it has to go
		// before the base's tear-down.
		m_pArrow.reset();
		CNullGraphicsTest::TearDown();
		m_pFolder.reset();
	}
	CArrowType& ReadType(const std::string& keys)
	{
		// The counter gives each call its own file and type name, Arrow1, then Arrow2, so a second
		// type in the same test is not mixed up with the first when it is looked up by name.
		const std::string name = "Arrow" + std::to_string(++m_Count);
		const std::string path =
		    m_Temp.WriteFile(name + ".gfx", "objectTypes = { arrowType = { name = \"" + name + "\" " + keys + " } }\n")
		        .string();
		m_pGraphics->ReadDefinitionFile(CString(path.c_str()));
		auto* type = dynamic_cast<CArrowType*>(m_pGraphics->FindObjectType(name.c_str()));
		EXPECT_NE(type, nullptr);
		return *type;
	}
	// An arrow of the type from the start to the end.
	CArrowPathObject& MakeArrow(CArrowType& type, const CVector3& start, const CVector3& end)
	{
		float first[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, start.x, start.y, start.z, 1};
		// Elements 12 to 14 hold the translation. The end matrix stays zero everywhere else, so
		// the tests rely on the path taking no more than a position from it.
		float second[16] = {};
		second[12] = end.x;
		second[13] = end.y;
		second[14] = end.z;
		// The new arrow is made before reset deletes the old one, so a reference from an earlier
		// call dangles from here on.
		m_pArrow.reset(dynamic_cast<CArrowPathObject*>(type.CreateArrow(first, second)));
		EXPECT_NE(m_pArrow, nullptr);
		return *m_pArrow;
	}
	void DrawArrow()
	{
		Backend().EnableDrawLog(true);
		Backend().ClearDrawLog();
		ASSERT_EQ(m_pGraphics->GetDevice()->BeginScene(), D3D_OK);
		m_pArrow->Render(*m_pGraphics, *m_pGraphics->GetDevice(), m_pArrow->GetMatrix(), 0.0f);
		m_pGraphics->GetDevice()->EndScene();
	}
	CTexture* Texture(const char* name) { return m_pGraphics->GetTextureHandler().FindTexture(name); }

	std::unique_ptr<CCurrentFolder> m_pFolder;
	CTempFolder m_Temp;
	int m_Count = 0;
	std::unique_ptr<CArrowPathObject> m_pArrow;
};

// The two textures differ, so a draw shows which one it used, and heading 0.1 differs from the
// default 0.2.
constexpr const char* ARROW_KEYS = "textureFile = \"gfx/white.tga\" bodytexture = \"gfx/striped.tga\" "
                                   "size = 0.05 height = 0.2 type = 1 heading = 0.1 endAt = 1.0 "
                                   "color = { 1 0 0 1 } colortwo = { 0 0 1 1 }";

TEST_F(MapObjectTypesArrows, TheTypeReadsItsKeysAndDefaultsTheUnsetOnesToZero)
{
	// Without keys, size, height and style are 0, but endAt is 1 and heading 0.2.
	CArrowType& bare = ReadType("");
	EXPECT_STREQ(bare.GetKindName(), "arrowType");
	EXPECT_EQ(bare.GetSize(), 0.0f);
	EXPECT_EQ(bare.GetHeight(), 0.0f);
	EXPECT_EQ(bare.GetArrowStyle(), 0);
	EXPECT_EQ(bare.GetEndAt(), 1.0f);
	EXPECT_FLOAT_EQ(bare.GetHeading(), 0.2f);
	CArrowType& full = ReadType(ARROW_KEYS);
	EXPECT_FLOAT_EQ(full.GetSize(), 0.05f);
	EXPECT_FLOAT_EQ(full.GetHeight(), 0.2f);
	EXPECT_EQ(full.GetArrowStyle(), 1);
	EXPECT_FLOAT_EQ(full.GetHeading(), 0.1f);
	EXPECT_EQ(full.GetColor().GetRed(), 1.0f);
	EXPECT_EQ(full.GetColorTwo().GetBlue(), 1.0f);
	EXPECT_EQ(full.GetColorTwo().GetRed(), 0.0f);
	EXPECT_EQ(full.GetBodyTextureName(), "gfx/striped.tga");
	EXPECT_EQ(full.IntersectRay({}, {0, 0, 1}, 0, false), -1.0f);
	EXPECT_EQ(full.GetHeightAt(0, 0), -1.0f);
}

TEST_F(MapObjectTypesArrows, WithoutAnEffectTheTexturesLoadAndEachReleaseGivesThemBack)
{
	CArrowType& type = ReadType(ARROW_KEYS);
	CTextureHandler& textures = m_pGraphics->GetTextureHandler();
	// The second round shows that a type can load again after Unload and that its counts start
	// from 1 again instead of adding up.
	for (int round = 0; round < 2; ++round)
	{
		type.Load(*m_pGraphics);
		EXPECT_EQ(type.GetEffect(), nullptr);
		ASSERT_GE(type.GetTextureId(), 0);
		ASSERT_GE(type.GetBodyTextureId(), 0);
		EXPECT_EQ(textures.GetReferenceCount(type.GetTextureId()), 1);
		EXPECT_EQ(textures.GetReferenceCount(type.GetBodyTextureId()), 1);
		type.Unload(*m_pGraphics);
		EXPECT_EQ(type.GetTextureId(), -1);
		EXPECT_EQ(type.GetBodyTextureId(), -1);
		EXPECT_EQ(textures.FindTexture("gfx/white.tga"), nullptr);
	}
	// With an effect, it is shared under the arrows' key.
	CArrowType& lit = ReadType(std::string(ARROW_KEYS) + " effect = \"" + ZORV_FIXTURES + "/models/arrow.fx\"");
	lit.Load(*m_pGraphics);
	ASSERT_NE(lit.GetEffect(), nullptr);
	EXPECT_EQ(m_pGraphics->GetEffectHandler().GetEffectByName(CArrowType::EFFECT_KEY), lit.GetEffect());
}

TEST_F(MapObjectTypesArrows, HalfAUnitGivesFiftySegmentsAndTheDirectionFollowsTheEnd)
{
	CArrowType& type = ReadType(ARROW_KEYS);
	type.Load(*m_pGraphics);
	struct SCase
	{
		CVector3 start, end;
		int segments;
		float direction;
	};
	// The segment count is the horizontal length times 100: 0.6 across and 0.8 deep make length 1
	// and 100 segments. The direction is atan(dz / dx), plus 3.141516 when dx is negative, so the
	// fourth case gives -0.9273 + 3.1415 = 2.2142. That constant differs from pi by about 0.00008,
	// which the 1e-6 tolerance below would notice.
	const SCase cases[] = {
	    {{0, 0, 0}, {0.5f, 0, 0}, 50, 0.0f},
	    {{0, 0, 0}, {-0.5f, 0, 0}, 50, 3.141516f},
	    {{0, 0, 0}, {0.6f, 0, 0.8f}, 100, std::atan(0.8f / 0.6f)},
	    {{0, 0, 0}, {-0.6f, 0, 0.8f}, 100, std::atan(0.8f / -0.6f) + 3.141516f},
	    // The same x: direction 0, the ratio is not taken.
	    {{2, 0, 0}, {2, 0, 0.3f}, 30, 0.0f},
	};
	for (const SCase& c : cases)
	{
		CArrowPathObject& arrow = MakeArrow(type, c.start, c.end);
		EXPECT_EQ(arrow.GetSegmentCount(), c.segments) << c.end.x;
		EXPECT_NEAR(arrow.GetDirection(), c.direction, 1e-6f) << c.end.x;
		ASSERT_NE(arrow.GetStrip(), nullptr);
		// Two vertices at the start and one at h(1), then one per segment after the first.
		EXPECT_EQ(arrow.GetStrip()->vertexCount, c.segments + 2);
		ASSERT_NE(arrow.GetHead(), nullptr);
		EXPECT_EQ(arrow.GetHead()->vertexCount, 6u);
		// The turned placement carries the ribbon's x axis along the start-to-end direction
		// (when the ends differ in x).
		const CMatrix4x4& local = arrow.GetLocalMatrix();
		const float length = std::hypot(c.end.x - c.start.x, c.end.z - c.start.z);
		// With equal x the direction is fixed at 0 and the ribbon keeps pointing along x, so the
		// last case would not match the expected (0, 1).
		if (c.end.x != c.start.x)
		{
			EXPECT_NEAR(local.m[0][0], (c.end.x - c.start.x) / length, 1e-4f);
			EXPECT_NEAR(local.m[0][2], (c.end.z - c.start.z) / length, 1e-4f);
		}
		EXPECT_FLOAT_EQ(local.m[3][0], c.start.x);
	}
}

TEST_F(MapObjectTypesArrows, TheRibbonAlternatesItsEdgesArcsAndSwellsInTheMiddle)
{
	CArrowType& type = ReadType(ARROW_KEYS);
	type.Load(*m_pGraphics);
	// Style 1 widens the 18 segments around the middle by 0.03.
	CArrowPathObject& arrow = MakeArrow(type, {0, 0, 0}, {0.5f, 0, 0});
	const std::vector<CVector3>& ribbon = arrow.GetRibbonPositions();
	ASSERT_EQ(ribbon.size(), 52u);
	for (int x = 1; x < 50; ++x)
	{
		// Segments 1 to 49 follow the three opening vertices, so segment x sits at index x + 2,
		// the last one at 51.
		const CVector3& v = ribbon[size_t(x) + 2];
		const bool window = x >= 16 && x < 34;
		// Half the width is the size, plus 0.03 inside the window: x = 17 is odd and lies at z =
		// -0.08, x = 34 is just past the window and lies at +0.05.
		const float half = 0.05f + (window ? 0.03f : 0.0f);
		EXPECT_NEAR(v.z, x % 2 ? -half : half, 1e-6f) << x;
		if (x > 1)
		{
			EXPECT_GT(v.x, ribbon[size_t(x) + 1].x);
		}
	}
	// The arc: highest in the middle, 0.2 high at most.
	EXPECT_GT(ribbon[27].y, ribbon[5].y);
	EXPECT_GT(ribbon[27].y, ribbon[50].y);
	EXPECT_LE(ribbon[27].y, 0.2f);
}

TEST_F(MapObjectTypesArrows, AStartOverTheEndMakesNoRibbonAndDrawsNothing)
{
	CArrowType& type = ReadType(ARROW_KEYS);
	type.Load(*m_pGraphics);
	// The ends differ in height alone. Segments count horizontal length, which is 0 here, so
	// neither buffer is made, and Render has to cope with both being null.
	CArrowPathObject& arrow = MakeArrow(type, {3, 1, 3}, {3, 5, 3});
	EXPECT_EQ(arrow.GetSegmentCount(), 0);
	EXPECT_EQ(arrow.GetStrip(), nullptr);
	EXPECT_EQ(arrow.GetHead(), nullptr);
	DrawArrow();
	EXPECT_TRUE(Backend().GetDrawLog().empty());
}

TEST_F(MapObjectTypesArrows, Tex0SwitchesTheRibbonAndOnlyAColouredArrowIsTinted)
{
	CArrowType& type = ReadType(ARROW_KEYS);
	type.Load(*m_pGraphics);
	CArrowPathObject& arrow = MakeArrow(type, {0, 0, 0}, {0.5f, 0, 0});
	EXPECT_EQ(arrow.GetTextureName(), "gfx/white.tga");
	uint32_t untinted = 0;
	// Read before the first draw, since an arrow without a colour must draw with whatever factor
	// is already set.
	m_pGraphics->GetDevice()->GetRenderState(D3DRS_TEXTUREFACTOR, &untinted);
	DrawArrow();
	ASSERT_EQ(Backend().GetDrawLog().size(), 2u);
	EXPECT_EQ(Backend().GetDrawLog()[0].texture, Texture("gfx/white.tga"));
	// A strip of 52 vertices makes 50 triangles. The ribbon is drawn first, the head second.
	EXPECT_EQ(Backend().GetDrawLog()[0].primitiveCount, 50u);
	EXPECT_EQ(Backend().GetDrawLog()[0].textureFactor, untinted);
	EXPECT_EQ(Backend().GetDrawLog()[1].primitiveCount, 2u);

	arrow.ApplyParameters({{"tex0", CString("gfx/striped.tga")}, {"transparent", true}, {"other", 3}});
	EXPECT_TRUE(arrow.IsAlphaBlended());
	arrow.SetColor(CColor(1.0f, 0.0f, 0.0f, 1.0f), true);
	DrawArrow();
	ASSERT_EQ(Backend().GetDrawLog().size(), 2u);
	EXPECT_EQ(Backend().GetDrawLog()[0].texture, Texture("gfx/striped.tga"));
	EXPECT_EQ(Backend().GetDrawLog()[0].textureFactor, 0xFFFF0000u);
	// After the tinted draw the factor must be back at opaque white, or the colour would carry
	// over to later draws that use it.
	uint32_t factor = 0;
	m_pGraphics->GetDevice()->GetRenderState(D3DRS_TEXTUREFACTOR, &factor);
	EXPECT_EQ(factor, 0xFFFFFFFFu);
	// The arrow holds the two ribbon textures for its life.
	const int striped = m_pGraphics->GetTextureHandler().GetTextureIndex("gfx/striped.tga");
	// The type's body texture is the same file and holds a reference of its own, so the count is
	// compared with its earlier value instead of with 0.
	const int before = m_pGraphics->GetTextureHandler().GetReferenceCount(striped);
	m_pArrow.reset();
	EXPECT_EQ(m_pGraphics->GetTextureHandler().GetReferenceCount(striped), before - 1);
	EXPECT_EQ(m_pGraphics->GetTextureHandler().FindTexture("gfx/white.tga"), Texture("gfx/white.tga"));
}

TEST_F(MapObjectTypesArrows, TheGraphicsObjectMakesArrowsOfTheNamedType)
{
	CArrowType& type = ReadType(ARROW_KEYS);
	type.Load(*m_pGraphics);
	int32_t values[32] = {};
	const float first[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 0, 1, 1};
	float second[16] = {};
	second[12] = 1.2f;
	second[14] = 1.0f;
	// CreateObjectFor takes both matrices in one array of 32 integers, the start in the first 16
	// and the end in the last 16. The floats' bits are copied unchanged, not converted to whole
	// numbers.
	std::memcpy(values, first, sizeof first);
	std::memcpy(values + 16, second, sizeof second);
	std::unique_ptr<CGraphicalObject> object(m_pGraphics->CreateObjectFor(type.GetName(), nullptr, values));
	auto* arrow = dynamic_cast<CArrowPathObject*>(object.get());
	ASSERT_NE(arrow, nullptr);
	// From (1, 0, 1) to (1.2, 0, 1) is 0.2 units, which makes 20 segments.
	EXPECT_EQ(arrow->GetSegmentCount(), 20);
}
} // namespace
