// The primitive type and its water surfaces on the null back end: the textures' references,
// the triangle, the water effect's bindings and draw, the short lists and a water effect
// that cannot be loaded.

#include "objects/water.h"

#include "graphics/camera.h"
#include "graphics/effect.h"
#include "graphics/geometrybuffers.h"
#include "graphics/texturehandler.h"
#include "log/logstream.h"

#include "../common/currentfolder.h"
#include "../common/logcapture.h"
#include "../common/tempfolder.h"
#include "graphicstesthelpers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#ifndef ZORV_DATA
#define ZORV_DATA "data"
#endif

namespace
{
// Two numbers in size and three in position, all fractions that are exact in binary, so the tests
// can compare them with EXPECT_EQ.
const char* const SEA = "objectTypes = { primitiveType = { name = \"Sea\" textureFile = \"gfx/striped.tga\" "
                        "size = { 2.0 1.5 } position = { 0.5 -0.25 4.0 } } }\n";

class MapObjectTypesWater : public CNullGraphicsTest
{
protected:
	// Surfaces go first, as they give references back to the texture handler of the graphics
	// object, and the folder goes last. Some tests call this themselves and the framework calls it
	// again afterwards; the resets then find empty pointers and do nothing.
	void TearDown() override
	{
		m_pFirst.reset();
		m_pSecond.reset();
		CNullGraphicsTest::TearDown();
		m_pFolder.reset();
	}
	// The graphics object in the folder given (the data folder unless told otherwise) with
	// the types of the text read.
	CPrimitiveType* Read(const std::string& text, const std::string& folder = ZORV_DATA)
	{
		// The folder is set before the graphics object is made because texture and effect names
		// are relative. The assignment builds the new guard before it destroys an old one, so a
		// test that reads twice calls TearDown in between.
		m_pFolder = std::make_unique<CCurrentFolder>(folder);
		MakeGraphics(MakeProfile());
		const std::string path = m_Temp.WriteFile("water.gfx", text).string();
		m_pGraphics->ReadDefinitionFile(CString(path.c_str()));
		return dynamic_cast<CPrimitiveType*>(m_pGraphics->FindObjectType("Sea"));
	}
	CWaterObject* Make(CPrimitiveType& type, std::unique_ptr<CWaterObject>& slot)
	{
		CGraphicalObject* made = type.CreateInstance(*m_pGraphics);
		slot.reset(dynamic_cast<CWaterObject*>(made));
		// A refused surface gives two nulls and passes. An object of another class gives a null
		// slot beside a non-null pointer and fails here, so a null result without a failure means
		// that none was made.
		EXPECT_EQ(made == nullptr, slot == nullptr);
		return slot.get();
	}
	CTextureHandler& Textures() { return m_pGraphics->GetTextureHandler(); }

	std::unique_ptr<CCurrentFolder> m_pFolder;
	CTempFolder m_Temp;
	std::unique_ptr<CWaterObject> m_pFirst;
	std::unique_ptr<CWaterObject> m_pSecond;
};

TEST_F(MapObjectTypesWater, TheTypeReadsItsKeysAndHoldsItsTextureFromLoadToUnload)
{
	CCapturedLog log;
	CPrimitiveType* type = Read(SEA);
	ASSERT_NE(type, nullptr);
	EXPECT_STREQ(type->GetKindName(), "primitiveType");
	EXPECT_EQ(type->GetTextureFile(), "gfx/striped.tga");
	EXPECT_EQ(type->GetSizes(), (std::vector<float>{2.0f, 1.5f}));
	EXPECT_EQ(type->GetPositions(), (std::vector<float>{0.5f, -0.25f, 4.0f}));
	EXPECT_FALSE(log.Has(LOG_MORVANDELL_ERROR, "Unexpected"));
	EXPECT_EQ(Textures().FindTexture("gfx/striped.tga"), nullptr);
	type->Load(*m_pGraphics);
	// A second Load takes no further reference: the count below stays at 1, and the single Unload
	// at the end is enough to drop the texture.
	type->Load(*m_pGraphics);
	const int striped = Textures().GetTextureIndex("gfx/striped.tga");
	ASSERT_GE(striped, 0);
	EXPECT_EQ(Textures().GetReferenceCount(striped), 1);
	// Water is never hit and has no height.
	EXPECT_EQ(type->IntersectRay({0, 0, -5}, {0, 0, 1}, 0, false), -1.0f);
	EXPECT_EQ(type->GetHeightAt(0.0f, 0.0f), -1.0f);
	EXPECT_EQ(type->GetMaterials(), nullptr);
	type->Unload(*m_pGraphics);
	EXPECT_EQ(Textures().FindTexture("gfx/striped.tga"), nullptr);
}

TEST_F(MapObjectTypesWater, TwoSurfacesShareTheTexturesAndBindThemToTheWaterEffect)
{
	CPrimitiveType* type = Read(SEA);
	ASSERT_NE(type, nullptr);
	type->Load(*m_pGraphics);
	CWaterObject* first = Make(*type, m_pFirst);
	CWaterObject* second = Make(*type, m_pSecond);
	ASSERT_NE(first, nullptr);
	ASSERT_NE(second, nullptr);
	// One reference of the bump texture per surface, none more of the type's texture.
	const int bump = Textures().GetTextureIndex("gfx/oceanBump.tga");
	const int striped = Textures().GetTextureIndex("gfx/striped.tga");
	ASSERT_GE(bump, 0);
	EXPECT_NE(Textures().GetTexture(bump), nullptr);
	EXPECT_EQ(first->GetBumpTextureId(), bump);
	EXPECT_EQ(second->GetBumpTextureId(), bump);
	EXPECT_EQ(Textures().GetReferenceCount(bump), 2);
	// The surfaces take no reference of their own to the type's texture, so the type is unloaded
	// only after they are gone.
	EXPECT_EQ(Textures().GetReferenceCount(striped), 1);
	for (CWaterObject* water : {first, second})
	{
		EXPECT_EQ(water->GetName(), "gfx/striped.tga");
		EXPECT_EQ(water->GetWidth(), 2.0f);
		EXPECT_EQ(water->GetHeight(), 1.5f);
		EXPECT_EQ(water->GetPosition().z, 4.0f);
		EXPECT_EQ(water->HitTest(0, 0, CMatrix4x4::Identity(), CVector3{0, 0, 1}, nullptr, false), -1.0f);
		CEffect* effect = water->GetEffect();
		ASSERT_NE(effect, nullptr);
		CTexture* bound = nullptr;
		ASSERT_EQ(effect->GetTexture(effect->GetParameterByName(0, "tex0"), &bound), D3D_OK);
		EXPECT_EQ(bound, Textures().FindTexture("gfx/striped.tga"));
		ASSERT_EQ(effect->GetTexture(effect->GetParameterByName(0, "tex1"), &bound), D3D_OK);
		EXPECT_EQ(bound, Textures().GetTexture(bump));
	}
	// Unlike the textures, the effect objects are separate, one for each surface.
	EXPECT_NE(first->GetEffect(), second->GetEffect());
	m_pFirst.reset();
	EXPECT_EQ(Textures().GetReferenceCount(bump), 1);
	m_pSecond.reset();
	EXPECT_EQ(Textures().FindTexture("gfx/oceanBump.tga"), nullptr);
	type->Unload(*m_pGraphics);
}

TEST_F(MapObjectTypesWater, TheTriangleLiesAtThePositionsDepthAndIsDrawnThroughTheEffect)
{
	CPrimitiveType* type = Read(SEA);
	ASSERT_NE(type, nullptr);
	type->Load(*m_pGraphics);
	CWaterObject* water = Make(*type, m_pFirst);
	ASSERT_NE(water, nullptr);
	const SMeshBuffer* primitive = water->GetPrimitive();
	ASSERT_NE(primitive, nullptr);
	EXPECT_EQ(primitive->vertexCount, 3u);
	// Eight floats of four bytes: position, normal and one texture pair.
	EXPECT_EQ(primitive->stride, 32);
	EXPECT_EQ(primitive->firstSlot, Textures().GetTextureIndex("gfx/striped.tga"));

	CDevice& device = *m_pGraphics->GetDevice();
	const CMatrix4x4 view = MakeLookAtLH({0, 2, -5}, {0, 0, 0}, {0, 1, 0});
	const CMatrix4x4 projection = CMatrix4x4::PerspectiveFovLH(0.8f, 4.0f / 3.0f, 1.0f, 100.0f);
	device.SetTransform(D3DTS_VIEW, view);
	device.SetTransform(D3DTS_PROJECTION, projection);
	// With a world matrix other than the identity, a product that leaves it out or multiplies in
	// the wrong order shows up in the comparison below.
	const CMatrix4x4 world = CMatrix4x4::Translation(1, 0, 0);
	Backend().EnableDrawLog(true);
	Backend().ClearDrawLog();
	ASSERT_EQ(device.BeginScene(), D3D_OK);
	water->Render(*m_pGraphics, device, world, 0.0f);
	device.EndScene();
	const std::vector<SNullDraw>& log = Backend().GetDrawLog();
	ASSERT_EQ(log.size(), 1u);
	EXPECT_EQ(log[0].primitiveCount, 1u);
	EXPECT_EQ(log[0].technique, "water");
	EXPECT_EQ(log[0].texture, Textures().FindTexture("gfx/striped.tga"));
	// Positions (x, y, z) then the normal and the first texture pair, per vertex.
	ASSERT_EQ(log[0].vertices.size(), 3u * 32u);
	// The depth 4.0 comes straight from the position, while x and y lie evenly about zero although
	// the position gives 0.5 and -0.25. The world matrix, which moves by 1 in x, leaves no trace
	// here: the logged vertices are as stored, before the effect transforms them.
	const float expected[3][8] = {{-0.625f, 0.5f, 4.0f, 0, 1, 0, 0, 0},
	                              {0.625f, 0.5f, 4.0f, 0, 1, 0, 1, 0},
	                              {-0.625f, -0.5f, 4.0f, 0, 1, 0, 0, 0.75f}};
	for (int vertex = 0; vertex < 3; ++vertex)
	{
		float values[8];
		std::memcpy(values, log[0].vertices.data() + vertex * 32, sizeof(values));
		for (int i = 0; i < 8; ++i)
			EXPECT_EQ(values[i], expected[vertex][i]) << vertex << " " << i;
	}
	// The effect's matrix is world x view x projection.
	CMatrix4x4 worldView;
	// Multiply puts its result in the middle argument: here worldView becomes world x view, and
	// the next call multiplies that by projection.
	CMatrix4x4::Multiply(world, worldView, view);
	CMatrix4x4 wanted;
	CMatrix4x4::Multiply(worldView, wanted, projection);
	CMatrix4x4 set;
	ASSERT_EQ(water->GetEffect()->GetMatrix(water->GetEffect()->GetParameterByName(0, "WorldViewProjectionMatrix"), set),
	          D3D_OK);
	for (int row = 0; row < 4; ++row)
		for (int column = 0; column < 4; ++column)
			EXPECT_NEAR(set.m[row][column], wanted.m[row][column], 1e-5f) << row << column;
}

TEST_F(MapObjectTypesWater, ShortSizeOrPositionListsMakeNoSurfaceAndSayWhy)
{
	struct SCase
	{
		const char* lists;
		const char* given;
	};
	// Each case falls short in one way: one size number of two, two position numbers of three, and
	// no size list at all, which counts as 0. The message has to report both counts.
	for (const SCase& c : {SCase{"size = { 2.0 } position = { 0 0 0 }", "(1 and 3 given)"},
	                       SCase{"size = { 2.0 1.0 } position = { 0 0 }", "(2 and 2 given)"},
	                       SCase{"position = { 0 0 0 }", "(0 and 3 given)"}})
	{
		CCapturedLog log;
		CPrimitiveType* type = Read(std::string("objectTypes = { primitiveType = { name = \"Sea\" ") + c.lists + " } }\n");
		ASSERT_NE(type, nullptr) << c.lists;
		type->Load(*m_pGraphics);
		EXPECT_EQ(Make(*type, m_pFirst), nullptr) << c.lists;
		EXPECT_EQ(log.Count(LOG_MORVANDELL_ERROR, std::string("Error: the primitive type \"Sea\" needs two numbers in "
		                                                      "\"size\" and three in \"position\" ") +
		                                              c.given + ": no water surface made"),
		          1)
		    << c.lists;
		// A refused surface must not keep a bump texture reference that nobody would give back.
		EXPECT_EQ(Textures().FindTexture("gfx/oceanBump.tga"), nullptr);
		type->Unload(*m_pGraphics);
		// Read needs a clean start for the next case: the folder guard is dropped, so that a
		// relative ZORV_DATA is again looked up from where the test began.
		TearDown();
	}
}

TEST_F(MapObjectTypesWater, AWaterEffectThatCannotBeLoadedBindsNothingAndDrawsNothing)
{
	// A game folder whose water effect is damaged; its textures are the data folder's.
	const std::filesystem::path data = std::filesystem::absolute(ZORV_DATA);
	CTempFolder game;
	game.WriteFile("gfx/FX/water.fx", "this is no effect\n");
	std::filesystem::copy_file(data / "gfx/striped.tga", game.GetPath() / "gfx/striped.tga");
	std::filesystem::copy_file(data / "gfx/oceanBump.tga", game.GetPath() / "gfx/oceanBump.tga");
	CCapturedLog log;
	CPrimitiveType* type = Read(SEA, game.GetPath().string());
	ASSERT_NE(type, nullptr);
	type->Load(*m_pGraphics);
	CWaterObject* water = Make(*type, m_pFirst);
	ASSERT_NE(water, nullptr);
	EXPECT_EQ(water->GetEffect(), nullptr);
	// The message names the effect as the code asks for it, with doubled slashes and a small fx,
	// not as the file is spelled on disk.
	EXPECT_EQ(log.Count(LOG_MORVANDELL_ERROR, "Error: the water effect gfx//fx//water.fx cannot be loaded"), 1);
	// The triangle exists even so; with no effect there is nothing to draw it through, and the log
	// stays empty.
	ASSERT_NE(water->GetPrimitive(), nullptr);
	CDevice& device = *m_pGraphics->GetDevice();
	Backend().EnableDrawLog(true);
	Backend().ClearDrawLog();
	ASSERT_EQ(device.BeginScene(), D3D_OK);
	water->Render(*m_pGraphics, device, CMatrix4x4::Identity(), 0.0f);
	device.EndScene();
	EXPECT_TRUE(Backend().GetDrawLog().empty());
	// The surface still holds its bump texture and gives it back.
	EXPECT_EQ(Textures().GetReferenceCount(water->GetBumpTextureId()), 1);
	m_pFirst.reset();
	EXPECT_EQ(Textures().FindTexture("gfx/oceanBump.tga"), nullptr);
	type->Unload(*m_pGraphics);
	// Called by hand because game is a local: the folder guard has to go before game's destructor
	// runs at the end of the body, and the framework's own TearDown would come after that.
	TearDown();
}
} // namespace
