// The shields over the null back end: the 3D plate's layout on its atlas cell and its
// draws, and the masked shield sprites of the sample interface.

#include "../../common/currentfolder.h"
#include "../graphics/testflagatlas.h"
#include "../terrain/terraintesthelpers.h"

#include "country/countrytag.h"
#include "graphics/cameraview.h"
#include "graphics/device.h"
#include "graphics/nullbackend.h"
#include "graphics/texturehandler.h"
#include "markers/shields.h"

#include <gtest/gtest.h>

#include <memory>

#ifndef ZORV_DATA
#define ZORV_DATA "data"
#endif

namespace
{
class ShieldsTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		RegisterShieldTypes();
		m_Graphics.Make();
		CTextureHandler& textures = m_Graphics.Get()->GetTextureHandler();
		m_AtlasSlot = textures.LoadTexture("gfx/interface/icon_flag.tga", true);
		m_pAtlas = std::make_unique<CTestFlagAtlas>(textures.GetTexture(m_AtlasSlot));
		ASSERT_NE(m_pAtlas->GetTexture(), nullptr);
		m_Graphics.Get()->SetFlagAtlas(m_pAtlas.get());
		Backend().EnableDrawLog(true);
	}
	void TearDown() override
	{
		m_Graphics.Get()->SetFlagAtlas(nullptr);
		m_Graphics.Get()->GetTextureHandler().ReleaseTexture(m_AtlasSlot);
		m_Graphics.Release();
	}
	CNullBackend& Backend() { return m_Graphics.Backend(); }
	CDevice& Device() { return *m_Graphics.Get()->GetDevice(); }
	// The masked shield of the sample interface, loaded.
	CMaskedSpriteType* LoadSampleShield()
	{
		m_Graphics.Get()->ReadDefinitionFile("interface/shields.gfx");
		auto* type = dynamic_cast<CMaskedSpriteType*>(m_Graphics.Get()->GetSpriteType("GFX_country_shield"));
		if (type)
			type->Load(*m_Graphics.Get());
		return type;
	}

	CCurrentFolder m_Folder{ZORV_DATA};
	TerrainTest::CNullGraphics m_Graphics;
	int m_AtlasSlot = -1;
	std::unique_ptr<CTestFlagAtlas> m_pAtlas;
};

TEST_F(ShieldsTest, APlateLiesOnItsCountrysCellInsetByAThousandth)
{
	const CCountryTag germany = CCountryDataBase::GetInstance().FindTag("GER");
	CShield3dObject flat(m_Graphics.Get(), false, 5.0f, 3.0f);
	// Not laid out before it has a country: nothing is drawn.
	Backend().ClearDrawLog();
	Device().BeginScene();
	flat.Render(*m_Graphics.Get(), Device(), CMatrix4x4::Identity(), 0.0f);
	Device().EndScene();
	EXPECT_TRUE(Backend().GetDrawLog().empty());

	flat.SetCountry(germany);
	EXPECT_EQ(m_pAtlas->m_Asked.back(), germany.GetIndex());
	ASSERT_EQ(flat.GetVertexCount(), 4);
	const CShield3dObject::SVertex* v = flat.GetVertices();
	// Flat in the x-z plane, 5 x 3; the cell (0.25, 0.5) of a 4 x 8 grid.
	struct SCorner
	{
		float x, z, u, v;
	};
	const SCorner corners[4] = {{-2.5f, -1.5f, 0.251f, 0.624f},
	                            {-2.5f, 1.5f, 0.251f, 0.501f},
	                            {2.5f, 1.5f, 0.499f, 0.501f},
	                            {2.5f, -1.5f, 0.499f, 0.624f}};
	for (int i = 0; i < 4; ++i)
	{
		EXPECT_FLOAT_EQ(v[i].x, corners[i].x) << i;
		EXPECT_FLOAT_EQ(v[i].y, 0.0f) << i;
		EXPECT_FLOAT_EQ(v[i].z, corners[i].z) << i;
		EXPECT_FLOAT_EQ(v[i].u0, corners[i].u) << i;
		EXPECT_FLOAT_EQ(v[i].v0, corners[i].v) << i;
	}
	Device().BeginScene();
	flat.Render(*m_Graphics.Get(), Device(), CMatrix4x4::Identity(), 0.0f);
	Device().EndScene();
	ASSERT_EQ(Backend().GetDrawLog().size(), 1u);
	const SNullDraw& draw = Backend().GetDrawLog()[0];
	EXPECT_EQ(draw.texture, m_pAtlas->GetTexture());
	EXPECT_EQ(draw.stride, sizeof(CShield3dObject::SVertex));
	EXPECT_EQ(draw.indices, (std::vector<uint32_t>{0, 1, 2, 0, 2, 3}));

	// A framed plate of 1.0 x 0.7 stands upright inside a frame 1.12 times its size.
	CShield3dObject framed(m_Graphics.Get(), true, 1.0f, 0.7f);
	framed.SetCountry(germany);
	ASSERT_EQ(framed.GetVertexCount(), 8);
	EXPECT_FLOAT_EQ(framed.GetVertices()[1].y, 0.35f);
	EXPECT_FLOAT_EQ(framed.GetVertices()[6].x - framed.GetVertices()[4].x, 1.12f);
	EXPECT_FLOAT_EQ(framed.GetVertices()[6].y - framed.GetVertices()[4].y, 0.784f);
	EXPECT_FLOAT_EQ(framed.GetVertices()[4].z, 0.0f);
}

TEST_F(ShieldsTest, ARetreatingFramedPlateDrawsItsOverlayAndLeavesTheAlphaTestAsItWas)
{
	CShield3dObject framed(m_Graphics.Get(), true, 1.0f, 0.7f);
	ASSERT_GE(framed.GetRetreatTexture(), 0);
	framed.SetCountry(CCountryDataBase::GetInstance().FindTag("FRA"));
	framed.SetState(CShield3dObject::RETREAT_ID);
	// A framed plate needs the camera view it faces.
	CCameraView view;
	m_Graphics.Get()->SetCurrentCameraView(&view);
	Device().SetRenderState(D3DRS_ALPHATESTENABLE, 0);
	Backend().ClearDrawLog();
	Device().BeginScene();
	framed.Render(*m_Graphics.Get(), Device(), CMatrix4x4::Translation(3.0f, 1.0f, 2.0f), 0.0f);
	Device().EndScene();
	ASSERT_EQ(Backend().GetDrawLog().size(), 1u);
	// The frame first, then the flag.
	EXPECT_EQ(Backend().GetDrawLog()[0].indices, (std::vector<uint32_t>{4, 5, 6, 4, 6, 7, 0, 1, 2, 0, 2, 3}));
	uint32_t alphaTest = 1;
	Device().GetRenderState(D3DRS_ALPHATESTENABLE, &alphaTest);
	EXPECT_EQ(alphaTest, 0u);
	CTexture* overlay = nullptr;
	Device().GetTexture(1, &overlay);
	EXPECT_EQ(overlay, nullptr);
	m_Graphics.Get()->SetCurrentCameraView(nullptr);
}

TEST_F(ShieldsTest, AMaskedShieldCutsTheFlagToItsMaskInsideItsFrame)
{
	CMaskedSpriteType* type = LoadSampleShield();
	ASSERT_NE(type, nullptr);
	// A 48 x 40 mask in a 64 x 64 frame.
	EXPECT_EQ(type->GetMaskSize(), (std::pair<int, int>{48, 40}));
	EXPECT_EQ(type->GetFrameSize(), (std::pair<int, int>{64, 64}));
	EXPECT_EQ(type->GetFrame(), -1);

	std::unique_ptr<C2dObject> made(type->Create2dInstance(*m_Graphics.Get(), 1024, 768));
	auto* shield = dynamic_cast<CShieldObject*>(made.get());
	ASSERT_NE(shield, nullptr);
	EXPECT_EQ(shield->GetCountry(), CCountryDataBase::GetInstance().FindTag(CShieldObject::DEFAULT_TAG));
	shield->SetCountryIndex(CCountryDataBase::GetInstance().FindTag("ITA").GetIndex());
	EXPECT_EQ(shield->GetCountry(), CCountryDataBase::GetInstance().FindTag("ITA"));
	struct SCase
	{
		int state;
		const char* technique;
	};
	for (const SCase& c : {SCase{1, "tec0"}, SCase{3, "over"}, SCase{2, "down"}, SCase{4, "disable"}})
	{
		shield->SetState(c.state);
		Backend().ClearDrawLog();
		Device().BeginScene();
		shield->Render(*m_Graphics.Get(), Device(), CMatrix4x4::Translation(100.0f, 200.0f, 0.0f), 0.0f);
		Device().EndScene();
		// The flag through the mask in the state's technique, then the frame picture.
		ASSERT_EQ(Backend().GetDrawLog().size(), 2u) << c.state;
		EXPECT_EQ(Backend().GetDrawLog()[0].technique, CString(c.technique)) << c.state;
		EXPECT_EQ(Backend().GetDrawLog()[1].texture,
		          m_Graphics.Get()->GetTextureHandler().GetTexture(type->GetFrameTexture()));
	}
	EXPECT_EQ(m_pAtlas->m_Asked.back(), CCountryDataBase::GetInstance().FindTag("ITA").GetIndex());
	// The mask sits centred: offset (8, 12); its coordinates end at its share of its
	// power-of-two texture.
	EXPECT_EQ(type->GetMaskOffset(), (std::pair<int, int>{8, 12}));
	EXPECT_FLOAT_EQ(type->GetQuad()[2].u1, 0.75f);
	EXPECT_FLOAT_EQ(type->GetQuad()[2].v1, 0.0f);
	EXPECT_FLOAT_EQ(type->GetQuad()[0].v1, 0.625f);
	// Turned by a quarter: the first corner, (-16, -8) from the mask's middle, goes to
	// (8, -16), moved by half the mask (24, 20).
	EXPECT_FLOAT_EQ(type->GetQuad()[0].x, 8.0f);
	EXPECT_FLOAT_EQ(type->GetQuad()[0].y, 12.0f);
	type->SetRotation(1.5707964f);
	EXPECT_NEAR(type->GetQuad()[0].x, 32.0f, 1e-4f);
	EXPECT_NEAR(type->GetQuad()[0].y, 4.0f, 1e-4f);
}

TEST_F(ShieldsTest, AMaskedShieldHitsWhereItsMaskOrFrameIsOpaque)
{
	CMaskedSpriteType* type = LoadSampleShield();
	ASSERT_NE(type, nullptr);
	std::unique_ptr<C2dObject> shield(type->Create2dInstance(*m_Graphics.Get(), 1024, 768));
	Device().BeginScene();
	shield->Render(*m_Graphics.Get(), Device(), CMatrix4x4::Identity(), 0.0f);
	Device().EndScene();
	// Inside the frame, strictly.
	EXPECT_TRUE(type->HitTestFrame(1, 1, 0, 0, 1.0f));
	EXPECT_FALSE(type->HitTestFrame(0, 10, 0, 0, 1.0f));
	EXPECT_FALSE(type->HitTestFrame(64, 10, 0, 0, 1.0f));
	// The middle of the mask is opaque; right of the mask and below it is clear.
	EXPECT_FALSE(type->IsTransparentAt(32, 30, 0));
	EXPECT_TRUE(type->IsTransparentAt(63, 63, 0));
	EXPECT_TRUE(type->IsTransparentAt(32, 60, 0));
	// Counted references never fall below 0.
	const int references = type->GetRefCount();
	type->AddRef();
	EXPECT_EQ(type->GetRefCount(), references + 1);
	for (int i = 0; i < references + 3; ++i)
		type->Release();
	EXPECT_EQ(type->GetRefCount(), 0);
}
} // namespace
