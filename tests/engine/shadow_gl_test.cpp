// A textured quad standing on a ground quad under one light, drawn as the map view draws
// its scene: the shadow map pass over the casters, the ground, the ground again in the
// shadow-receiving pass, then the caster. The null back end checks its draw log and the
// targets and states the passes leave; OpenGL (under xvfb-run in CI) reads the frame
// back with shadows and without and compares each with its golden image in
// tests/fixtures/graphics/ (shadows_on_golden.bmp, shadows_off_golden.bmp), at most 2
// apart per channel. ZORV_WRITE_GOLDEN=FOLDER writes the frames read back there.

#include "files/discfile.h"
#include "graphics/bitmap.h"
#include "graphics/camera.h"
#include "graphics/cameraview.h"
#include "graphics/d3dxtexture.h"
#include "graphics/effect.h"
#include "objects/objecttype.h"

#include "../common/currentfolder.h"
#include "graphicstesthelpers.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#ifndef ZORV_DATA
#define ZORV_DATA "data"
#endif

namespace
{
constexpr uint32_t SHADOW_CLEAR = 0xFF304050u;
constexpr uint32_t GROUND = 0xFFB0C090u;

// From the upper left behind the viewer: the shadow falls to the right and back.
class CSun : public CTestLight
{
public:
	CSun() : CTestLight({1.0f, -1.5f, 1.0f}, CColor(1.0f, 1.0f, 1.0f, 1.0f), CColor(0.3f, 0.3f, 0.3f, 1.0f)) {}
};

struct STexturedVertex
{
	float x, y, z;
	float u, v;
};

struct SColoredVertex
{
	float x, y, z;
	uint32_t color;
};

// The caster: a quad 60 wide and 70 high standing on the ground at the shadow focus
// point (0, 0, 30), facing the camera. In the shadow pass (flag set) it draws its
// positions under the map effect; in the scene it is drawn textured.
class CStandingQuad : public CGraphicalObject
{
public:
	void RenderSecondary(CGraphics& graphics, bool pass) override
	{
		CDevice& device = *graphics.GetDevice();
		if (!pass)
			return;
		++m_ShadowDraws;
		device.SetFVF(D3DFVF_XYZ | D3DFVF_TEX1);
		device.DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, QUAD, sizeof(STexturedVertex));
	}
	static constexpr STexturedVertex QUAD[4] = {
	    {-30.0f, 70.0f, 30.0f, 0.0f, 0.0f},
	    {30.0f, 70.0f, 30.0f, 1.0f, 0.0f},
	    {-30.0f, 0.0f, 30.0f, 0.0f, 1.0f},
	    {30.0f, 0.0f, 30.0f, 1.0f, 1.0f},
	};
	int m_ShadowDraws = 0;
};

// The ground: 240 x 240 around the focus point at height 0.
constexpr SColoredVertex GROUND_QUAD[4] = {
    {-120.0f, 0.0f, 150.0f, GROUND},
    {120.0f, 0.0f, 150.0f, GROUND},
    {-120.0f, 0.0f, -90.0f, GROUND},
    {120.0f, 0.0f, -90.0f, GROUND},
};

struct SShadowScene
{
	explicit SShadowScene(CGraphics& graphics) : m_Graphics(graphics)
	{
		m_pView = graphics.CreateCameraView({0, 0}, {1024, 768}, CVector3{-40.0f, 160.0f, -170.0f},
		                                    CVector3{0.0f, 0.0f, 40.0f}, CVector3{0, 1, 0}, 0, 0.7853982f,
		                                    1024.0f / 768.0f, 1.0f, 1000.0f, true);
		m_Scene.AddObject(&m_Caster);
		m_Scene.AddLight(&m_Sun);
		// A checker of 8 x 8 texels, dark red and light yellow.
		graphics.GetDevice()->CreateTexture(8, 8, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &m_pTexture);
		SLockedRect locked{};
		if (m_pTexture && m_pTexture->LockRect(0, locked, nullptr, 0) == D3D_OK)
		{
			for (int y = 0; y < 8; ++y)
				for (int x = 0; x < 8; ++x)
					reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(locked.bits) + y * locked.pitch)[x] =
					    (x + y) % 2 ? 0xFF802020u : 0xFFF0E080u;
			m_pTexture->UnlockRect(0);
		}
	}
	~SShadowScene()
	{
		m_Scene.RemoveObject(&m_Caster);
		SafeRelease(m_pTexture);
	}

	void Draw()
	{
		CDevice& device = *m_Graphics.GetDevice();
		const CCamera& camera = m_pView->GetCamera();
		m_Graphics.RenderShadowMap(*m_pView, m_Scene, 0.0f);

		m_Graphics.BeginScene(false);
		device.Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, SHADOW_CLEAR, 1.0f, 0);
		device.SetTransform(D3DTS_WORLD, CMatrix4x4::Identity());
		device.SetTransform(D3DTS_VIEW, camera.GetViewMatrix());
		device.SetTransform(D3DTS_PROJECTION, camera.GetProjectionMatrix());
		device.SetRenderState(D3DRS_LIGHTING, 0);
		device.SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
		device.SetRenderState(D3DRS_ZENABLE, 1);
		device.SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
		device.SetTexture(0, nullptr);
		device.SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
		device.SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
		device.SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG2);
		device.SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
		device.SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE);
		device.DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, GROUND_QUAD, sizeof(SColoredVertex));

		// The ground receives: its own positions, seen by the camera, darkened by the map.
		// The depth test is off for it: the ground is the only receiver and lies below
		// everything drawn after it.
		if (m_Graphics.BeginShadowReceive(camera, m_Sun))
		{
			if (CEffect* effect = m_Graphics.GetShadowEffect())
			{
				effect->SetMatrix(effect->GetParameterByName(0, "WorldViewMatrix"), camera.GetViewMatrix());
				effect->CommitChanges();
			}
			device.SetRenderState(D3DRS_ZENABLE, 0);
			device.SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE);
			device.DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, GROUND_QUAD, sizeof(SColoredVertex));
			device.SetRenderState(D3DRS_ZENABLE, 1);
			m_Graphics.EndShadowReceive();
			++m_Receives;
		}

		// The caster, textured.
		device.SetTexture(0, m_pTexture);
		device.SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
		device.SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
		device.SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
		device.SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
		device.SetFVF(D3DFVF_XYZ | D3DFVF_TEX1);
		device.DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, CStandingQuad::QUAD, sizeof(STexturedVertex));
		device.SetTexture(0, nullptr);
		device.SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
		device.SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
		m_Graphics.EndScene();
		m_Graphics.Present();
	}

	CGraphics& m_Graphics;
	CScene m_Scene;
	CSun m_Sun;
	CStandingQuad m_Caster;
	CCameraView* m_pView = nullptr;
	CTexture* m_pTexture = nullptr;
	int m_Receives = 0;
};

uint32_t RenderState(CGraphics& graphics, uint32_t state)
{
	uint32_t value = 0;
	graphics.GetDevice()->GetRenderState(state, &value);
	return value;
}

class ShadowGl : public CNullGraphicsTest
{
protected:
	void Make(bool shadows)
	{
		CCurrentFolder folder(ZORV_DATA);
		m_Settings.SetShadows(shadows);
		m_Settings.SetShadowSize(1024);
		MakeGraphics(MakeProfile());
	}
	void CheckScene(bool shadows);
};

// With shadows: the caster is drawn into the map under "RenderShadow", the targets come
// back, the ground is drawn again under "RenderShadowToScene" into the back buffer, and
// the receiving pass leaves blending off, the usual blend factors and depth writes on.
// Without: the map pass draws nothing, the ground is drawn once and the receiving pass
// is skipped; either way the render target and depth surface are those of before.
TEST_F(ShadowGl, TheNullBackEndLogsThePassesOfTheScene)
{
	for (bool shadows : {true, false})
	{
		Make(shadows);
		ASSERT_EQ(m_pGraphics->AreShadowsEnabled(), shadows);
		CheckScene(shadows);
		TearDown();
	}
}

void ShadowGl::CheckScene(bool shadows)
{
	{
		SShadowScene scene(*m_pGraphics);
		CDevice& device = *m_pGraphics->GetDevice();
		CSurface* target = nullptr;
		CSurface* depth = nullptr;
		device.GetRenderTarget(0, &target);
		device.GetDepthStencilSurface(&depth);
		Backend().EnableDrawLog(true);
		scene.Draw();
		const std::vector<SNullDraw>& draws = Backend().GetDrawLog();
		EXPECT_EQ(draws.size(), shadows ? 4u : 2u);
		if (shadows && draws.size() == 4u)
		{
			EXPECT_EQ(draws[0].target, m_pGraphics->GetShadowMap());
			EXPECT_EQ(draws[0].technique, "RenderShadow");
			EXPECT_EQ(draws[1].technique, "");
			EXPECT_EQ(draws[2].technique, "RenderShadowToScene");
			EXPECT_EQ(draws[2].target, nullptr);
			EXPECT_EQ(draws[2].vertices, draws[1].vertices) << "the ground again";
			EXPECT_EQ(draws[3].target, nullptr);
			EXPECT_EQ(scene.m_Caster.m_ShadowDraws, 1);
			EXPECT_EQ(scene.m_Receives, 1);
		}
		else if (!shadows)
		{
			EXPECT_EQ(scene.m_Caster.m_ShadowDraws, 0);
			EXPECT_EQ(scene.m_Receives, 0);
		}
		CSurface* targetAfter = nullptr;
		CSurface* depthAfter = nullptr;
		device.GetRenderTarget(0, &targetAfter);
		device.GetDepthStencilSurface(&depthAfter);
		EXPECT_EQ(targetAfter, target);
		EXPECT_EQ(depthAfter, depth);
		SafeRelease(targetAfter);
		SafeRelease(depthAfter);
		SafeRelease(target);
		SafeRelease(depth);
		EXPECT_EQ(RenderState(*m_pGraphics, D3DRS_ALPHABLENDENABLE), 0u);
		EXPECT_EQ(RenderState(*m_pGraphics, D3DRS_ZWRITEENABLE), 1u);
		if (shadows)
		{
			EXPECT_EQ(RenderState(*m_pGraphics, D3DRS_SRCBLEND), uint32_t(D3DBLEND_SRCALPHA));
			EXPECT_EQ(RenderState(*m_pGraphics, D3DRS_DESTBLEND), uint32_t(D3DBLEND_INVSRCALPHA));
		}
	}
}

class ShadowGlOpenGl : public CGlGraphicsTest
{
protected:
	void SetUp() override {}
	// The graphics object with shadows on or off, made in the data folder (the shadow
	// effect's file name is relative).
	bool Make(bool shadows)
	{
		CCurrentFolder folder(ZORV_DATA);
		m_Settings.SetShadows(shadows);
		m_Settings.SetShadowSize(1024);
		CGlGraphicsTest::SetUp();
		return m_pGraphics != nullptr;
	}
	// Pixels more than 2 apart in a channel from the golden image.
	static int Differences(const CBitmap& shot, const std::string& goldenName)
	{
		CDiscFile goldenFile(GraphicsFixture(goldenName).c_str(), CFile::MODE_BINARY, false);
		CBitmap golden(goldenFile);
		EXPECT_EQ(shot.GetWidth(), golden.GetWidth());
		EXPECT_EQ(shot.GetHeight(), golden.GetHeight());
		if (shot.GetWidth() != golden.GetWidth() || shot.GetHeight() != golden.GetHeight())
			return -1;
		int differences = 0;
		for (int y = 0; y < golden.GetHeight(); ++y)
			for (int x = 0; x < golden.GetWidth(); ++x)
				for (int shift : {0, 8, 16})
					if (std::abs(int((shot.GetPixel(x, y) >> shift) & 0xFF) -
					             int((golden.GetPixel(x, y) >> shift) & 0xFF)) > 2)
					{
						++differences;
						break;
					}
		return differences;
	}
	// Pixels of the ground's own colour.
	static int GroundPixels(const CBitmap& shot)
	{
		int count = 0;
		for (int y = 0; y < shot.GetHeight(); ++y)
			for (int x = 0; x < shot.GetWidth(); ++x)
				count += shot.GetPixel(x, y) == (GROUND & 0xFFFFFFu) ? 1 : 0;
		return count;
	}

	CDiscTestSystemInterface m_System;
};

TEST_F(ShadowGlOpenGl, TheSceneWithoutShadowsMatchesItsGoldenImage)
{
	if (!Make(false))
		GTEST_SKIP() << (m_Skipped ? m_Skipped : "no graphics");
	ASSERT_FALSE(m_pGraphics->AreShadowsEnabled());
	SShadowScene scene(*m_pGraphics);
	scene.Draw();
	const std::unique_ptr<CBitmap> shot = ReadBack("shadows_off.bmp");
	EXPECT_EQ(Differences(*shot, "shadows_off_golden.bmp"), 0);
	EXPECT_GT(GroundPixels(*shot), 50000);
}

// The caster darkens a patch of the ground beside and behind it: fewer pixels keep the
// ground's colour than without shadows, and the rest of the frame is the same.
TEST_F(ShadowGlOpenGl, TheSceneWithShadowsMatchesItsGoldenImage)
{
	if (!Make(true))
		GTEST_SKIP() << (m_Skipped ? m_Skipped : "no graphics");
	ASSERT_TRUE(m_pGraphics->AreShadowsEnabled());
	SShadowScene scene(*m_pGraphics);
	scene.Draw();
	ASSERT_EQ(scene.m_Receives, 1);
	const std::unique_ptr<CBitmap> shot = ReadBack("shadows_on.bmp");
	EXPECT_EQ(Differences(*shot, "shadows_on_golden.bmp"), 0);
	const int shadowed = Differences(*shot, "shadows_off_golden.bmp");
	EXPECT_GT(shadowed, 2000) << "the shadow covers a patch of the ground";
	EXPECT_LT(shadowed, 200000) << "and only a patch";
}
} // namespace
