// The billboard type and its objects on the null back end: the frame width of the
// strip, the quad, the variant switching, the batch pass and its effect values, the
// labels' edge cases and the texel-exact hit test.

#include "gui/collisionobserver.h"
#include "objects/billboardobject.h"
#include "objects/billboardtype.h"

#include "graphics/camera.h"
#include "graphics/cameraview.h"
#include "graphics/effecthandler.h"
#include "graphics/primitivescontainer.h"
#include "graphics/texturehandler.h"

#include "../common/currentfolder.h"
#include "../common/tempfolder.h"
#include "graphicstesthelpers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#ifndef ZORV_DATA
#define ZORV_DATA "data"
#endif

namespace
{
// A type whose objects switch between the number of variants given.
class CVariantBillboardType : public CBillboardType
{
public:
	explicit CVariantBillboardType(int variants) : m_Variants(variants) {}
	int GetVariantCount() const override { return m_Variants; }
	// Records the variant it is asked for and draws nothing, so a test can see which one the
	// object had settled on by the time it drew.
	void DrawBillboard(int variant, CGraphics&, CDevice&, const CMatrix4x4&, float, int, int, int, bool, float,
	                   const CColor&, float) override
	{
		drawn.push_back(variant);
	}
	std::vector<int> drawn;

private:
	int m_Variants;
};

// SetUp makes the texture the types use and puts the default camera 100 units in front of the
// origin. ReadType reads and loads a type, Make gives an object that lives until TearDown, and
// DrawQueued draws what Render has queued and logs it.
class MapObjectTypesBillboards : public CNullGraphicsTest
{
protected:
	void SetUp() override
	{
		m_pFolder = std::make_unique<CCurrentFolder>(ZORV_DATA);
		MakeGraphics(MakeProfile());
		// 200 x 50 texels: four frames of 50; in each frame the left half is opaque.
		CTexture* texture = nullptr;
		ASSERT_EQ(Device()->CreateTexture(200, 50, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture), D3D_OK);
		std::vector<uint32_t>& texels = texture->GetLevelPixels(0);
		// The texture is wider than the 200 texels asked for: the frame widths tested below follow
		// from 256. Rows are therefore stepped by its real width, and everything is cleared first
		// so that the surplus stays transparent.
		const uint32_t width = texture->GetWidth();
		texels.assign(size_t(width) * texture->GetHeight(), 0u);
		for (uint32_t row = 0; row < 50; ++row)
			for (uint32_t column = 0; column < 200; ++column)
				if (column % 50 < 25)
					texels[row * width + column] = 0xFFFFFFFFu;
		m_pGraphics->GetTextureHandler().AddTexture("gfx/t_billboard.tga", texture, {200, 50});
		CCamera& camera = m_pGraphics->GetDefaultCamera().GetCamera();
		camera.SetEyePosition(CVector3{0.0f, 0.0f, -100.0f});
		camera.SetLookAt(CVector3{0.0f, 0.0f, 0.0f});
	}
	void TearDown() override
	{
		m_Objects.clear();
		CNullGraphicsTest::TearDown();
		m_pFolder.reset();
	}
	CBillboardType& ReadType(const std::string& keys)
	{
		const std::string name = "Billboard" + std::to_string(++m_Count);
		const std::string path =
		    m_Temp
		        .WriteFile(name + ".gfx", "objectTypes = { billboardType = { name = \"" + name + "\" " + keys + " } }\n")
		        .string();
		m_pGraphics->ReadDefinitionFile(CString(path.c_str()));
		auto* type = dynamic_cast<CBillboardType*>(m_pGraphics->FindObjectType(name.c_str()));
		EXPECT_NE(type, nullptr);
		type->Load(*m_pGraphics);
		return *type;
	}
	CBillboardObject& Make(CObjectType& type)
	{
		// The vector may move its pointers when it grows, but the objects stay where they are, so
		// references from earlier calls stay valid.
		m_Objects.emplace_back(type.CreateInstance(*m_pGraphics));
		auto* object = dynamic_cast<CBillboardObject*>(m_Objects.back().get());
		EXPECT_NE(object, nullptr);
		return *object;
	}
	void DrawQueued()
	{
		Backend().EnableDrawLog(true);
		Backend().ClearDrawLog();
		m_pGraphics->SetCurrentCameraView(&m_pGraphics->GetDefaultCamera());
		ASSERT_EQ(Device()->BeginScene(), D3D_OK);
		DrawQueuedBillboards(*m_pGraphics);
		Device()->EndScene();
		m_pGraphics->SetCurrentCameraView(nullptr);
	}
	CDevice* Device() { return m_pGraphics->GetDevice(); }
	static float EffectFloat(const SNullDraw& draw, const char* name)
	{
		for (const auto& [parameter, value] : draw.effectFloats)
			if (parameter == name)
				return value;
		// A missing name fails the test and answers -100, which no case expects, so the caller's
		// comparison fails as well.
		ADD_FAILURE() << "no float " << name;
		return -100.0f;
	}

	std::unique_ptr<CCurrentFolder> m_pFolder;
	CTempFolder m_Temp;
	int m_Count = 0;
	std::vector<std::unique_ptr<CGraphicalObject>> m_Objects;
};

constexpr const char* KEYS = "textureFile = \"gfx/t_billboard.tga\" noOfFrames = 4 scale = 2.0";

TEST_F(MapObjectTypesBillboards, TwoHundredTexelsInFourFramesGiveAFrameWidthOfPoint1953125)
{
	CBillboardType& type = ReadType(KEYS);
	EXPECT_STREQ(type.GetKindName(), "billboardType");
	EXPECT_EQ(type.GetEffectName(), "Billboard");
	EXPECT_EQ(type.GetEffectFile(), "gfx/FX/billboard.fx");
	ASSERT_NE(type.GetBillboardEffect(), nullptr);
	EXPECT_EQ(m_pGraphics->GetEffectHandler().GetEffectByName("Billboard"), type.GetBillboardEffect());
	// A frame is 50 of 256 texels wide: 200 / 256 / 4 = 0.1953125.
	EXPECT_FLOAT_EQ(type.GetFrameWidth(), 0.1953125f);
	EXPECT_EQ(type.GetFont(), nullptr);
	ASSERT_NE(type.GetQuad(), nullptr);
	EXPECT_EQ(type.GetQuad()->GetVertexCount(), 4);
	EXPECT_EQ(type.GetQuad()->GetPrimitiveCount(), 2);
	// No frames counts as one: the whole used width.
	CBillboardType& noFrames = ReadType("textureFile = \"gfx/t_billboard.tga\" noOfFrames = 0");
	EXPECT_FLOAT_EQ(noFrames.GetFrameWidth(), 200.0f / 256.0f);
}

TEST_F(MapObjectTypesBillboards, TheVariantTableSwitchesOnlyAfterMoreThan15000AndBackAfterMoreThan1000)
{
	struct SCase
	{
		int variants;
		int variant;
		float lastChange;
		float time;
		int expectedVariant;
		float expectedLow, expectedHigh; // the last change after
	};
	// Variant 0 is left once more than 15000 has passed, for int(time) % (variants - 1) + 1: 20000
	// % 2 + 1 = 1. Going back to 0 takes more than 1000: 21001 - 20000 = 1001 is enough, 6000 -
	// 5000 = 1000 is not. On the way back the last change may lie up to 10000 after the current
	// time, so a range is checked. With two variants or none nothing switches, not even away from
	// 1.
	const SCase cases[] = {
	    {3, 0, 0.0f, 20000.0f, 1, 20000.0f, 20000.0f},
	    {3, 1, 20000.0f, 21001.0f, 0, 21001.0f, 31001.0f},
	    {3, 0, 0.0f, 15000.0f, 0, 0.0f, 0.0f},
	    {3, 2, 5000.0f, 6000.0f, 2, 5000.0f, 5000.0f},
	    {4, 0, 100.0f, 20001.0f, 20001 % 3 + 1, 20001.0f, 20001.0f},
	    {2, 0, 0.0f, 90000.0f, 0, 0.0f, 0.0f},
	    {2, 1, 0.0f, 90000.0f, 1, 0.0f, 0.0f},
	    {0, 0, 0.0f, 90000.0f, 0, 0.0f, 0.0f},
	};
	for (const SCase& c : cases)
	{
		CVariantBillboardType type(c.variants);
		// Declared after the type, so it is destroyed first and its type outlives it.
		CBillboardObject object(&type, m_pGraphics.get(), nullptr, &m_pGraphics->GetTextureHandler());
		object.SetVariant(c.variant, c.lastChange);
		// The switch happens inside this call, before the type is asked to draw, so the type
		// already gets the new variant.
		object.DrawBatched(*m_pGraphics, *Device(), object.GetMatrix(), c.time, 0, 0);
		EXPECT_EQ(object.GetVariant(), c.expectedVariant) << c.variants << " " << c.time;
		EXPECT_GE(object.GetLastChange(), c.expectedLow) << c.variants << " " << c.time;
		EXPECT_LE(object.GetLastChange(), c.expectedHigh) << c.variants << " " << c.time;
		ASSERT_EQ(type.drawn.size(), 1u);
		EXPECT_EQ(type.drawn[0], c.expectedVariant);
	}
}

TEST_F(MapObjectTypesBillboards, TheBatchDrawsEveryQueuedBillboardWithItsFrameStateAndSide)
{
	CBillboardType& type = ReadType(KEYS);
	struct SCase
	{
		int frame;
		int state;
		bool flipped;
		float xOffset, multiplier, flip;
	};
	// The id selects the frame: 2 gives an offset of 2 x 0.1953125 = 0.390625, and the negative id
	// gives 0. Of these states only 1 raises the multiplier, to 1.5, and the side flag turns vFlip
	// to -1.
	const SCase cases[] = {
	    {-3, 0, false, 0.0f, 1.0f, 1.0f},
	    {2, 1, false, 2.0f * 0.1953125f, 1.5f, 1.0f},
	    {1, 2, true, 0.1953125f, 1.0f, -1.0f},
	};
	for (const SCase& c : cases)
	{
		CBillboardObject& object = Make(type);
		object.SetId(static_cast<int16_t>(c.frame));
		object.SetState(c.state);
		object.SetSideFlag(c.flipped ? 1 : 0);
		// Render just queues the billboard; drawing waits for the batch pass, which also empties
		// the queue.
		object.Render(*m_pGraphics, *Device(), CMatrix4x4::Identity(), 0.0f);
	}
	EXPECT_EQ(GetQueuedBillboards().size(), std::size(cases));
	DrawQueued();
	EXPECT_TRUE(GetQueuedBillboards().empty());
	const std::vector<SNullDraw>& log = Backend().GetDrawLog();
	ASSERT_EQ(log.size(), std::size(cases));
	for (size_t i = 0; i < log.size(); ++i)
	{
		EXPECT_EQ(log[i].technique, "standard");
		EXPECT_FLOAT_EQ(EffectFloat(log[i], "vXOffset"), cases[i].xOffset) << i;
		EXPECT_FLOAT_EQ(EffectFloat(log[i], "vMultiplier"), cases[i].multiplier) << i;
		EXPECT_FLOAT_EQ(EffectFloat(log[i], "vFlip"), cases[i].flip) << i;
		// The type's scale of 2 is already in the quad's corners, so the effect's scale stays 1.
		EXPECT_FLOAT_EQ(EffectFloat(log[i], "vScale"), 1.0f);
	}
	// The quad: half side 2, u up to the frame width.
	float v[20];
	// Four vertices of x, y, z, u and v make 20 floats. A wrong size has to stop the test here,
	// because the copy would read past the end of a shorter buffer.
	ASSERT_EQ(log[0].vertices.size(), sizeof v);
	std::memcpy(v, log[0].vertices.data(), sizeof v);
	const float expected[20] = {-2, -2, 0, 0, 1, -2, 2, 0, 0, 0, 2, -2, 0, 0.1953125f, 1, 2, 2, 0, 0.1953125f, 0};
	for (int i = 0; i < 20; ++i)
		EXPECT_FLOAT_EQ(v[i], expected[i]) << i;
	// Nothing queued: nothing drawn.
	DrawQueued();
	EXPECT_TRUE(Backend().GetDrawLog().empty());
	// A billboard deleted after queueing leaves the queue.
	{
		// The end of the block deletes the object, which must take itself out of the queue or
		// leave a dangling entry for the next pass.
		std::unique_ptr<CGraphicalObject> gone(type.CreateInstance(*m_pGraphics));
		gone->Render(*m_pGraphics, *Device(), CMatrix4x4::Identity(), 0.0f);
		EXPECT_EQ(GetQueuedBillboards().size(), 1u);
	}
	EXPECT_TRUE(GetQueuedBillboards().empty());
}

TEST_F(MapObjectTypesBillboards, ALabelWithoutTextOrFontLeavesTheDepthStatesAlone)
{
	CBillboardType& type = ReadType(KEYS);
	CBillboardObject& object = Make(type);
	const CMatrix4x4 place = CMatrix4x4::Translation(3.0f, 4.0f, 5.0f);
	m_pGraphics->SetCurrentCameraView(&m_pGraphics->GetDefaultCamera());
	// The two states get different values, so a label that switched both on or both off would be
	// noticed below.
	Device()->SetRenderState(D3DRS_ZENABLE, 0);
	Device()->SetRenderState(D3DRS_ZWRITEENABLE, 1);
	Device()->SetTransform(D3DTS_WORLD, CMatrix4x4::Identity());
	// Tells whether DrawLabel set the world transform: x is 0 under the identity and 3 under
	// place.
	auto worldX = [&] {
		CMatrix4x4 world;
		Device()->GetTransform(D3DTS_WORLD, world);
		return world.m[3][0];
	};
	// An empty label: not even the world transform.
	object.DrawLabel(*m_pGraphics, *Device(), place, 0.0f, 0, 0, 0, 15);
	EXPECT_EQ(worldX(), 0.0f);
	// A label without a font: the world transform only.
	object.SetLabel("Storm");
	object.DrawLabel(*m_pGraphics, *Device(), place, 0.0f, 0, 0, 0, 15);
	EXPECT_EQ(worldX(), 3.0f);
	uint32_t depthTest = 9, depthWrite = 9;
	Device()->GetRenderState(D3DRS_ZENABLE, &depthTest);
	Device()->GetRenderState(D3DRS_ZWRITEENABLE, &depthWrite);
	EXPECT_EQ(depthTest, 0u);
	EXPECT_EQ(depthWrite, 1u);
	m_pGraphics->SetCurrentCameraView(nullptr);
}

TEST_F(MapObjectTypesBillboards, AHitNeedsAVisibleTexelOfTheFrameAndAnswersItsDepthElseMinusOne)
{
	CBillboardType& type = ReadType(KEYS);
	CBillboardObject& object = Make(type);
	const CCameraView& view = m_pGraphics->GetDefaultCamera();
	const CMatrix4x4& projection = view.GetCamera().GetProjectionMatrix();
	// The square's half sizes: 2 x 50 / 50 across, 2 up, seen from 100 units.
	const float unitX = float(view.GetViewport().width) / 2.0f * projection.m[0][0] / 100.0f;
	const float unitY = float(view.GetViewport().height) / 2.0f * projection.m[1][1] / 100.0f;
	const float cx = float(view.GetViewport().width) / 2.0f;
	const float cy = float(view.GetViewport().height) / 2.0f;
	struct SCase
	{
		float dx, dy;
		float result;
	};
	// The square runs from -2 to 2 and shows one frame of 50 texels. x = -1 falls on texel 12.5,
	// in the opaque left half; x = 1 falls on 37.5, which is transparent, so it misses although it
	// lies inside the square. 2.1 units from the centre is outside. Screen y grows downwards, so
	// dy is subtracted.
	const CVector3 ray{0, 0, 1};
	// A hit answers the distance along the pointer ray: the billboard 100 units ahead.
	for (const SCase& c : {SCase{-1.0f, 0.0f, 100.0f}, SCase{-1.9f, 1.9f, 100.0f}, SCase{1.0f, 0.0f, -1.0f},
	                       SCase{-2.1f, 0.0f, -1.0f}, SCase{-1.0f, 2.1f, -1.0f}})
		EXPECT_FLOAT_EQ(object.HitTest(cx + c.dx * unitX, cy - c.dy * unitY, view.GetCamera().GetViewMatrix(), ray,
		                               nullptr, false),
		                c.result)
		    << c.dx << " " << c.dy;

	// So the graphics' hit test, which takes only distances above 1, picks it.
	struct SObserver : TCollisionObserver
	{
		void OnMouseOver() override { ++hits; }
		int hits = 0;
	} observer;
	object.Show();
	const SViewport& port = view.GetViewport();
	// This view repeats the default camera's eye, target and projection values, so the pixel
	// offsets worked out above still hold for it.
	CCameraView* picking = m_pGraphics->CreateCameraView(
	    {0, 0}, {uint16_t(port.width), uint16_t(port.height)}, CVector3{0.0f, 0.0f, -100.0f}, CVector3{0.0f, 0.0f, 0.0f},
	    CVector3{0.0f, 1.0f, 0.0f}, false, view.GetCamera().GetFov(), view.GetCamera().GetAspect(),
	    view.GetCamera().GetNearPlane(), view.GetCamera().GetFarPlane(), true);
	m_pGraphics->AddPickEntry(&object, &observer);
	EXPECT_EQ(m_pGraphics->HitTest(cx - unitX, cy).size(), 1u);
	EXPECT_EQ(observer.hits, 1);
	EXPECT_TRUE(m_pGraphics->HitTest(cx + unitX, cy).empty());
	// The entry refers to the local observer, so it has to go before the test ends.
	m_pGraphics->RemovePickEntry(&observer, &object);
	m_pGraphics->RemoveCameraView(picking);
}

TEST_F(MapObjectTypesBillboards, ObjectsOfOtherTypesAreNotQueued)
{
	// This type is not a billboard type, so Render must leave the queue empty and HitTest must
	// answer -1, the same as for a miss.
	C3dObjectType other;
	CBillboardObject object(&other, m_pGraphics.get(), nullptr, &m_pGraphics->GetTextureHandler());
	object.Render(*m_pGraphics, *Device(), CMatrix4x4::Identity(), 0.0f);
	EXPECT_TRUE(GetQueuedBillboards().empty());
	EXPECT_EQ(object.HitTest(512, 384, CMatrix4x4::Identity(), {0, 0, 1}, nullptr, false), -1.0f);
}
} // namespace
