// The map markers drawn on OpenGL, against a golden image: a text with a flag, the money
// icon, a strength frame and a counter symbol; a flat shield, a framed one and a
// retreating one; a masked 3D flag in the player's frame; and a masked shield of the
// interface. Run by the "markers_gl" case on a virtual display (ZORV_REQUIRE_GL=1);
// elsewhere it is skipped where no OpenGL window can be made. ZORV_WRITE_GOLDEN=FOLDER
// writes the frame there as the new golden image.

#include "../../common/currentfolder.h"
#include "../../common/tempfolder.h"
#include "../../engine/graphicstesthelpers.h"

#include "country/countrytag.h"
#include "graphics/cameraview.h"
#include "graphics/kyvgraphics.h"
#include "graphics/shield3d.h"
#include "markers/flagtexturemap.h"
#include "markers/masked3dflag.h"
#include "markers/shields.h"
#include "platform/posixsysteminterface.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#ifndef ZORV_DATA
#define ZORV_DATA "data"
#endif

namespace
{
namespace fs = std::filesystem;

class MarkersGl : public CGlWindowTest
{
protected:
	void SetUp() override
	{
		SetSystemInterface(&m_System);
		RegisterShieldTypes();
		RegisterMasked3dFlagTypes();
		OpenWindow(1024, 768);
	}
	void TearDown() override
	{
		CloseWindow();
		SetSystemInterface(nullptr);
	}

	CPosixSystemInterface m_System;
};

TEST_F(MarkersGl, TheMarkersSceneMatchesItsGoldenImage)
{
	if (m_Skipped)
		GTEST_SKIP() << m_Skipped;
	CCurrentFolder folder(ZORV_DATA);
	CTempFolder scratch;
	CGraphicsSettings settings;
	settings.SetSize(1024, 768);
	settings.SetFullScreen(false);
	std::unique_ptr<CKyvGraphics> graphics;
	try
	{
		graphics = std::make_unique<CKyvGraphics>(m_pWindow, &settings, m_pDirect3D);
	}
	catch (const CException&)
	{
		Skip("no OpenGL 3.3 core device");
		GTEST_SKIP() << m_Skipped;
	}
	for (const char* file : {"interface/core.gfx", "interface/texticons.gfx", "interface/shields.gfx",
	                         "interface/mapflags.gfx"})
		graphics->ReadDefinitionFile(file);
	InitMasked3dFlagEffect(*graphics);
	// The sample flags, composed into an atlas of a scratch folder.
	fs::copy("gfx/flags", scratch.GetPath() / "flags", fs::copy_options::recursive);
	SFlagFolders folders;
	folders.base = folders.cache = (scratch.GetPath() / "flags").string().c_str();
	{
		CFlagTextureMap atlas(93, 64);
		atlas.Load(folders, CCountryDataBase::GetInstance(), graphics.get());
		graphics->SetFlagAtlas(&atlas);
		CCameraView view({0, 0}, {1024, 768}, CVector3{0.0f, 6.0f, -12.0f}, CVector3{0.0f, 0.0f, 0.0f},
		                 CVector3{0.0f, 1.0f, 0.0f}, false, 0.8f, 1024.0f / 768.0f, 1.0f, 1000.0f, false);
		graphics->SetCurrentCameraView(&view);
		auto* flagType = dynamic_cast<CMasked3dFlagType*>(graphics->FindObjectType("masked_3d_flag"));
		auto* shieldType = dynamic_cast<CMaskedSpriteType*>(graphics->GetSpriteType("GFX_country_shield"));
		auto* font = dynamic_cast<CBitmapFont*>(graphics->GetBitmapFont("vic_18"));
		ASSERT_NE(flagType, nullptr);
		ASSERT_NE(shieldType, nullptr);
		ASSERT_NE(font, nullptr);
		flagType->Load(*graphics);
		shieldType->Load(*graphics);
		const CCountryDataBase& countries = CCountryDataBase::GetInstance();
		const CCountryTag germany = countries.FindTag("GER");
		CShield3dObject flat(graphics.get(), false, 3.0f, 2.0f);
		flat.SetCountry(germany);
		CShield3dObject framed(graphics.get(), true, 2.0f, 1.4f);
		framed.SetCountry(countries.FindTag("FRA"));
		CShield3dObject retreating(graphics.get(), true, 2.0f, 1.4f);
		retreating.SetCountry(countries.FindTag("USA"));
		retreating.SetState(CShield3dObject::RETREAT_ID);
		std::unique_ptr<CGraphicalObject> flag(flagType->CreateInstance(*graphics));
		static_cast<CMasked3dFlag*>(flag.get())->SetCountry(germany, germany.GetIndex());
		static_cast<CMasked3dFlag*>(flag.get())->SetFrame(2);
		std::unique_ptr<C2dObject> shield(shieldType->Create2dInstance(*graphics, 1024, 768));
		static_cast<CShieldObject*>(shield.get())->SetCountryIndex(countries.FindTag("ITA").GetIndex());

		CDevice* device = graphics->GetDevice();
		graphics->BeginScene(true);
		device->SetTransform(D3DTS_VIEW, view.GetCamera().GetViewMatrix());
		device->SetTransform(D3DTS_PROJECTION, view.GetCamera().GetProjectionMatrix());
		device->SetRenderState(D3DRS_ZENABLE, 1);
		flat.Render(*graphics, *device, CMatrix4x4::Translation(-4.0f, 0.0f, 0.0f), 0.0f);
		framed.Render(*graphics, *device, CMatrix4x4::Translation(0.0f, 1.0f, 0.0f), 0.0f);
		retreating.Render(*graphics, *device, CMatrix4x4::Translation(3.0f, 1.0f, 0.0f), 0.0f);
		flag->Render(*graphics, *device, CMatrix4x4::Translation(0.0f, 3.5f, 4.0f), 0.0f);
		graphics->Begin2D();
		// The 2D pass's depth lies inside the projection's range.
		shield->Render(*graphics, *device, CMatrix4x4::Translation(-480.0f, 200.0f, -1.5f), 0.0f);
		int screen[2] = {};
		font->DrawText("Berlin ( @GER) \xA4 100 {50 \xA3infantry_brigade 1. Infanterie", 0, 0, 20, 20, 900, 40, 0, 0,
		               screen);
		graphics->EndScene();
		graphics->Present();
		graphics->SetCurrentCameraView(nullptr);
		graphics->SetFlagAtlas(nullptr);

		const SGoldenComparison comparison =
		    CompareFrameWithGolden(*graphics, "markers_gl.bmp",
		                           (fs::path(ZORV_FIXTURES) / "markers/markers_gl.bmp").string(), 0xFF000000u);
		EXPECT_EQ(comparison.differences, 0);
		EXPECT_GT(comparison.drawn, 0);
	}
	ReleaseMasked3dFlagEffect();
	graphics.reset();
}
} // namespace
