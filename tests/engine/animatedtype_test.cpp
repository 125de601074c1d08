// The key-frame animated model type: the frame for a time, the buffers of the first
// reference, the draw of the current frame under the "spec" effect lit by the map's
// light, locators, the ray test of the box, and the animations it refuses to draw.

#include "objects/animatedtype.h"

#include "graphics/cameraview.h"
#include "files/lexer.h"
#include "files/reader.h"
#include "graphics/device.h"
#include "graphics/effect.h"
#include "graphics/graphics.h"
#include "log/logstream.h"
#include "objects/animatedmodelobject.h"

#include "../common/currentfolder.h"
#include "../common/logcapture.h"
#include "../common/tempfolder.h"
#include "graphicstesthelpers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace
{
// A frame of the quad of four vertices lifted by y, with a locator "gun" at height y.
std::string Frame(float y, const std::string& extraVertices = "", const std::string& indices = "0 1 2 2 1 3")
{
	// std::to_string writes six decimals, so y = 3 gives "3.000000" for the lower edge and
	// "5.000000" for the upper one. Each vertex is written as nine numbers, while the draw test
	// below finds eight floats for it in the buffer.
	const std::string h = std::to_string(y);
	const std::string top = std::to_string(y + 2.0f);
	return "frame = { noOfTriangles = 2 indices = { " + indices + " } vertices = { -1 " + h + " 0 0 0 0 -1 0 0  1 " + h +
	       " 0 0 0 0 -1 1 0  -1 " + top + " 0 0 0 0 -1 0 1  1 " + top + " 0 0 0 0 -1 1 1 " + extraVertices +
	       "} locatorname = \"gun\" locatormatrix = { 1 0 0 0 0 1 0 0 0 0 1 0 0 " + h + " 0 1 } }\n";
}

// The animation texts go through the real reader and loader, and the null back end lets a test
// look at what was drawn. A test that needs buffers calls AddRef itself, since MakeType returns a
// type that has none yet.
class MapObjectTypesAnimated : public CNullGraphicsTest
{
protected:
	void SetUp() override
	{
		CCurrentFolder data(ZORV_DATA);
		MakeGraphics(MakeProfile());
		// The direction { 0 -3 4 } has length 5, so its normalized form is (0, -0.6, 0.8), which
		// the draw test expects in the effect. A direction of length 1 would not show whether it
		// had been normalized.
		const std::string lights = m_Folder.WriteFile("lights.gfx", "lightTypes = { lightType = { name = \"MapSetLight\""
		                                                            " light = \"DirectionalLight\" direction = { 0 -3 4 }"
		                                                            " diffuse = { 0.9 0.8 0.7 1 } ambient = { 0.1 0.2 0.3 1 } } }\n")
		                               .string();
		m_pGraphics->ReadDefinitionFile(CString(lights.c_str()));
	}
	// A type of the animation text given, loaded in the data folder (where the effect is).
	std::unique_ptr<CAnimatedType> MakeType(const std::string& animation, const char* name = "walker.wuka")
	{
		auto type = std::make_unique<CAnimatedType>(m_pGraphics.get());
		// An empty text skips the definition altogether, so the type is loaded without ever having
		// been given an xFile.
		if (!animation.empty())
		{
			const std::string path = m_Folder.WriteFile(name, animation).string();
			// Overwritten by each call that has a text, so it names the animation made last; the
			// cache test reads it again for its second type.
			m_Folder.WriteFile("type.txt", "name = \"Walker\" xFile = \"" + path + "\"\n");
			CReader reader(std::make_unique<CTextLexer>(CString((m_Folder / "type.txt").c_str())), CString("type"));
			type->ReadBlock(reader);
		}
		CCurrentFolder data(ZORV_DATA);
		type->Load(*m_pGraphics);
		return type;
	}
	std::string EightFrames()
	{
		// Frame i spans y = i to i + 2, so a height read back tells which frame it came from. At
		// speed 10 the eight frames last 0.8 seconds.
		std::string text = "speed = 10 textureFile = \"gfx/walker.tga\"\n";
		for (int i = 0; i < 8; ++i)
			text += Frame(float(i));
		return text;
	}
	CTempFolder m_Folder{"zorv-animated"};
};
} // namespace

TEST_F(MapObjectTypesAnimated, TheFrameFollowsSpeedTimesTimeModuloTheFrames)
{
	std::unique_ptr<CAnimatedType> type = MakeType(EightFrames());
	type->AddRef();
	ASSERT_EQ(type->GetFrameCount(), 8);
	// The frame is the whole part of time x speed, modulo 8: 0.35 gives 3.5 and frame 3; 0.95
	// gives 9.5, so 9 and then frame 1. The negative time gives frame 0, where wrapping -20 round
	// the eight frames would give 4.
	const struct
	{
		float time;
		int frame;
	} cases[] = {{0.05f, 0}, {0.35f, 3}, {0.95f, 1}, {-2.0f, 0}, {0.0f, 0}, {0.1f, 1}, {0.79f, 7}};
	for (const auto& test : cases)
	{
		type->SetAnimationTime(test.time);
		EXPECT_EQ(type->GetCurrentFrameIndex(), test.frame) << test.time;
		// Finished means standing on the last frame, not having played once: 0.95 is already in
		// the second round and yet counts as unfinished on frame 1.
		EXPECT_EQ(type->IsAnimationFinished(), test.frame == 7) << test.time;
	}
	EXPECT_EQ(type->GetLastFrameIndex(), 7);
	type->Release();
}

TEST_F(MapObjectTypesAnimated, ATypeWithoutAnAnimationFileLoadsNeitherAnimationNorEffect)
{
	std::unique_ptr<CAnimatedType> type = MakeType("");
	EXPECT_EQ(type->GetAnimation().GetFrameCount(), 0u);
	EXPECT_EQ(type->GetEffect(), nullptr);
	EXPECT_EQ(type->GetAnimationSource(), CVertexAnimation::SOURCE_NONE);
	// Nothing to draw, nothing drawn.
	type->AddRef();
	EXPECT_FALSE(type->HasBuffers());
	// With no frames there is nothing to take the modulo by, so the index has to stay 0 whatever
	// the time.
	type->SetAnimationTime(3.0f);
	EXPECT_EQ(type->GetCurrentFrameIndex(), 0);
	type->Release();
}

// The buffers live from the first reference to the last release; a second type of the
// same file reads the cache and gets the same frames.
TEST_F(MapObjectTypesAnimated, TheBuffersFollowTheReferencesAndASecondLoadReadsTheCache)
{
	std::unique_ptr<CAnimatedType> type = MakeType(EightFrames());
	// The first load of this file parses the text; it also leaves the cache that the second type
	// reads further down.
	EXPECT_EQ(type->GetAnimationSource(), CVertexAnimation::SOURCE_TEXT);
	ASSERT_NE(type->GetEffect(), nullptr);
	EXPECT_FALSE(type->HasBuffers());
	type->AddRef();
	type->AddRef();
	EXPECT_TRUE(type->HasBuffers());
	EXPECT_EQ(type->GetVerticesPerFrame(), 4);
	EXPECT_EQ(type->GetTriangleCount(), 2);
	// The box takes every frame's mirrored positions.
	EXPECT_EQ(type->GetBoundsMin().x, -1.0f);
	// The highest frame is frame 7, and its upper edge is 7 + 2 = 9: the box covers the whole
	// animation, not just the frame being shown.
	EXPECT_EQ(type->GetBoundsMax().y, 9.0f);
	type->Release();
	EXPECT_TRUE(type->HasBuffers());
	type->Release();
	EXPECT_FALSE(type->HasBuffers());
	// One release more than there were references: the count stops at 0 and does not go to -1.
	type->Release();
	EXPECT_EQ(type->GetRefCount(), 0);

	auto second = std::make_unique<CAnimatedType>(m_pGraphics.get());
	CReader reader(std::make_unique<CTextLexer>(CString((m_Folder / "type.txt").c_str())), CString("type"));
	second->ReadBlock(reader);
	{
		CCurrentFolder data(ZORV_DATA);
		second->Load(*m_pGraphics);
	}
	EXPECT_EQ(second->GetAnimationSource(), CVertexAnimation::SOURCE_CACHE);
	ASSERT_EQ(second->GetAnimation().GetFrameCount(), 8u);
	// Frame 5 must come out of the cache exactly as it was parsed. The texture name has to survive
	// the cache too, as it stands in the animation text and not in type.txt.
	EXPECT_EQ(second->GetAnimation().GetFrame(5).GetVertices(), type->GetAnimation().GetFrame(5).GetVertices());
	EXPECT_EQ(second->GetTextureFile(), "gfx/walker.tga");

	// Built again after a reload of a smaller animation, the box is that animation's.
	{
		// The file changes under the same name, so this load must not come back with the old eight
		// frames. The upper edge is now 0 + 2 = 2; a box that only ever grew would still say 9.
		m_Folder.WriteFile("walker.wuka", "speed = 10\n" + Frame(0.0f));
		CCurrentFolder data(ZORV_DATA);
		type->Load(*m_pGraphics);
	}
	type->AddRef();
	EXPECT_EQ(type->GetBoundsMax().y, 2.0f);
	type->Release();
}

TEST_F(MapObjectTypesAnimated, LocatorsComeFromTheCurrentFrameOrAreTheIdentity)
{
	std::unique_ptr<CAnimatedType> type = MakeType(EightFrames());
	// No reference is taken in this test: locators are read from the loaded frames and need no
	// buffers.
	type->SetAnimationTime(0.35f);
	ASSERT_TRUE(type->HasFrame("gun"));
	// The matrix is written row by row, so the height is the second number of the last row,
	// m[3][1]. Time 0.35 selects frame 3, hence 3; GetLocatorOfFrame reads frame 6 whatever the
	// current time is.
	EXPECT_EQ(type->GetLocator("gun").m[3][1], 3.0f);
	EXPECT_EQ(type->GetLocatorOfFrame("gun", 6).m[3][1], 6.0f);
	EXPECT_FALSE(type->HasFrame("flag"));
	EXPECT_EQ(type->GetFrameMatrix("flag"), nullptr);
	EXPECT_EQ(type->GetLocator("flag"), CMatrix4x4::Identity());
	// Valid frames are 0 to 7. One past the end and -1 both yield the identity, just as an unknown
	// name does, so the result alone does not tell a caller that the frame was out of range.
	EXPECT_EQ(type->GetLocatorOfFrame("gun", 8), CMatrix4x4::Identity());
	EXPECT_EQ(type->GetLocatorOfFrame("gun", -1), CMatrix4x4::Identity());
}

// The current frame is drawn from its place in the one vertex buffer, under "spec" with
// the map light's values, mirrored in x with v flipped.
TEST_F(MapObjectTypesAnimated, TheCurrentFrameIsDrawnUnderTheSpecularEffect)
{
	std::unique_ptr<CAnimatedType> type = MakeType(EightFrames());
	type->AddRef();
	CCameraView* view = m_pGraphics->CreateCameraView({0, 0}, {1024, 768}, CVector3{0, 0, -10}, CVector3{0, 0, 0},
	                                                  CVector3{0, 1, 0}, 0, 0.7853982f, 1.0f, 0.1f, 100.0f, true);
	ASSERT_NE(view, nullptr);
	m_pGraphics->SetCurrentCameraView(view);
	type->SetAnimationTime(0.35f);
	// Has to be on before the two draws, as the checks below read one log entry for each.
	Backend().EnableDrawLog(true);
	m_pGraphics->GetDevice()->BeginScene();
	// Each colour is full in a different channel, so that a wrong order would show: the second is
	// green, and Color2 must therefore have y = 1.
	const CColor colours[3] = {CColor(1, 0, 0, 1), CColor(0, 1, 0, 1), CColor(0, 0, 1, 1)};
	type->DrawWithTexture(*m_pGraphics, nullptr);
	type->DrawWithColours(*m_pGraphics, colours, nullptr, nullptr);
	m_pGraphics->GetDevice()->EndScene();
	const auto& log = Backend().GetDrawLog();
	ASSERT_EQ(log.size(), 2u);
	EXPECT_EQ(log[0].technique, "spec");
	EXPECT_EQ(log[1].technique, "spec_color");
	for (const SNullDraw& draw : log)
	{
		EXPECT_EQ(draw.primitiveType, D3DPT_TRIANGLELIST);
		EXPECT_EQ(draw.primitiveCount, 2u);
		EXPECT_EQ(draw.stride, 32u);
		ASSERT_GE(draw.vertices.size(), 32u);
		// The stride of 32 bytes is eight floats: position in 0 to 2, normal in 3 to 5, texture
		// coordinates in 6 and 7. The first vertex is written with x = -1 and v = 0 and arrives
		// with x = 1 and v = 1.
		float first[8];
		std::memcpy(first, draw.vertices.data(), sizeof(first));
		EXPECT_EQ(first[0], 1.0f);  // x mirrored
		EXPECT_EQ(first[1], 3.0f);  // frame 3
		EXPECT_EQ(first[5], -1.0f); // the normal's z
		EXPECT_EQ(first[7], 1.0f);  // v flipped
		// Indices count from the frame's own first vertex: with four vertices a frame, frame 3
		// begins at vertex 12, yet the indices still begin at 0.
		EXPECT_EQ(draw.indices, (std::vector<uint32_t>{0, 1, 2, 2, 1, 3}));
	}
	// The effect keeps its parameter values after the draws, so they can be read once the scene
	// has ended.
	CEffect& effect = *type->GetEffect();
	CVector4 value;
	effect.GetVector(effect.GetParameterByName(0, "LightDirection"), value);
	EXPECT_FLOAT_EQ(value.y, -0.6f);
	EXPECT_FLOAT_EQ(value.z, 0.8f);
	effect.GetVector(effect.GetParameterByName(0, "LightColor"), value);
	EXPECT_FLOAT_EQ(value.x, 0.9f);
	effect.GetVector(effect.GetParameterByName(0, "LightAmbient"), value);
	EXPECT_FLOAT_EQ(value.z, 0.3f);
	effect.GetVector(effect.GetParameterByName(0, "Color2"), value);
	EXPECT_EQ(value.y, 1.0f);
	effect.GetVector(effect.GetParameterByName(0, "CameraPosition"), value);
	EXPECT_EQ(value.z, -10.0f);
	type->Release();
}

TEST_F(MapObjectTypesAnimated, TheRayTestMeetsTheBoxOrMissesIt)
{
	std::unique_ptr<CAnimatedType> type = MakeType(EightFrames());
	type->AddRef();
	// A hit returns 1, not the distance, which would be 5 here. The box spans x from -1 to 1 in
	// the plane z = 0, so a start at x = 5 passes beside it, and with the direction turned round
	// the box lies behind the start.
	EXPECT_EQ(type->IntersectRay({0, 1, -5}, {0, 0, 1}, 0, false), 1.0f);
	EXPECT_EQ(type->IntersectRay({5, 1, -5}, {0, 0, 1}, 0, false), -1.0f);
	EXPECT_EQ(type->IntersectRay({0, 1, -5}, {0, 0, -1}, 0, false), -1.0f);
	type->Release();
}

// Animations that cannot be drawn are refused whole, with one line each.
TEST_F(MapObjectTypesAnimated, DamagedAnimationsAreReportedAndNotDrawn)
{
	// The numbers behind the cases: the later frame has 5 vertices against 4; index 4 is one past
	// the vertices 0 to 3; two triangles need 6 indices and get 3.
	const struct
	{
		const char* what;
		std::string text;
		const char* message;
	} cases[] = {
	    {"no frames", "speed = 10\n", "has no frames"},
	    {"a later frame longer than the first", Frame(0) + Frame(1, "5 5 5 0 0 0 -1 0 0 "),
	     "has a frame with another number of vertices than the first (frame 1)"},
	    {"an index past the vertices", Frame(0, "", "0 1 2 2 1 4"), "has an index past its vertices"},
	    {"fewer indices than triangles", Frame(0, "", "0 1 2"), "has fewer indices than its triangles need"},
	};
	int index = 0;
	for (const auto& test : cases)
	{
		CCapturedLog log;
		// A file name of its own for each case, so that none can load what an earlier one left
		// behind.
		std::unique_ptr<CAnimatedType> type = MakeType(test.text, ("damaged" + std::to_string(index++) + ".wuka").c_str());
		// Refused whole: in the second case frame 0 would do by itself, but it is dropped along
		// with the longer frame.
		EXPECT_EQ(type->GetAnimation().GetFrameCount(), 0u) << test.what;
		EXPECT_TRUE(log.Has(LOG_MORVANDELL_ERROR, test.message)) << test.what;
		type->AddRef();
		EXPECT_FALSE(type->HasBuffers()) << test.what;
		type->SetAnimationTime(1.0f);
		EXPECT_EQ(type->GetCurrentFrameIndex(), 0);
		// Time, draw and release all have to cope with a type that has neither frames nor buffers.
		type->DrawSecondary(0, 0);
		type->Release();
	}
}

// Models of a type start at different points of the animation, the same ones in every run.
TEST_F(MapObjectTypesAnimated, ModelsTakeTheirPhasesFromTheTypesOwnGenerator)
{
	std::unique_ptr<CAnimatedType> first = MakeType(EightFrames());
	std::unique_ptr<CAnimatedType> second = MakeType(EightFrames(), "walker2.wuka");
	std::unique_ptr<CGraphicalObject> a(first->CreateInstance(*m_pGraphics));
	std::unique_ptr<CGraphicalObject> b(first->CreateInstance(*m_pGraphics));
	std::unique_ptr<CGraphicalObject> c(second->CreateInstance(*m_pGraphics));
	const float offsetA = static_cast<CAnimatedModelObject*>(a.get())->GetTimeOffset();
	const float offsetB = static_cast<CAnimatedModelObject*>(b.get())->GetTimeOffset();
	const float offsetC = static_cast<CAnimatedModelObject*>(c.get())->GetTimeOffset();
	// a and b are successive values of one type's generator and differ; c is the first value of
	// the other type and equals a. With a single generator shared by both types, c would be the
	// third value instead.
	EXPECT_NE(offsetA, offsetB);
	EXPECT_EQ(offsetA, offsetC);
	EXPECT_GE(offsetA, 0.0f);
	EXPECT_LE(offsetA, 5.0f);
}
