// A corps of German infantry on OpenGL (under xvfb-run in CI): the avatar of the sample
// data's types playing "idle" in the country's colours with its gun, helmet and badge,
// and the unit arrow of four points it marches along, read back and compared with
// tests/fixtures/markers/avatars_golden.bmp (at most 2 apart per channel).
// ZORV_WRITE_GOLDEN=FOLDER writes the frame read back there.

#include "markers/unitarrow.h"
#include "markers/zorvavatar.h"

#include "country/country.h"
#include "country/countrytag.h"
#include "files/discfile.h"
#include "graphics/animationkit.h"
#include "graphics/animationsystem.h"
#include "graphics/bitmap.h"
#include "graphics/camera.h"
#include "graphics/cameraview.h"
#include "graphics/kyvgraphics.h"
#include "graphics/texturehandler.h"
#include "gui/objectgroup.h"
#include "objects/arrowtype.h"
#include "objects/emfxactorobject.h"
#include "platform/posixsysteminterface.h"

#include "../../common/currentfolder.h"
#include "../../engine/graphicstesthelpers.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <list>
#include <memory>
#include <string>
#include <unistd.h>

#ifndef ZORV_DATA
#define ZORV_DATA "data"
#endif
#ifndef ZORV_FIXTURES
#define ZORV_FIXTURES "tests/fixtures"
#endif

namespace
{
constexpr uint32_t CLEAR = 0xFF304028u;
constexpr int WIDTH = 1024;
constexpr int HEIGHT = 768;

class UnitAvatarsGl : public CGlWindowTest
{
protected:
	void SetUp() override
	{
		SetSystemInterface(&m_System);
		m_pFolder = std::make_unique<CCurrentFolder>(ZORV_DATA);
		CTextureHandler::ResetSlotHint();
		if (!OpenWindow(WIDTH, HEIGHT))
			return;
		m_pGraphics = MakeGraphicsOnWindow<CKyvGraphics>(m_Settings, WIDTH, HEIGHT);
		if (!m_pGraphics)
			return;
		m_pKit = std::make_unique<CAnimationSystem>(CString(m_KitLog.c_str()));
		m_pGraphics->ReadDefinitionFile(CString("interface/core.gfx"));
		m_pGraphics->ReadDefinitionFile(CString("interface/unitavatars.gfx"));
		m_pGraphics->LoadAllTypes();
		m_pLight = m_pGraphics->CreateLight("MapSetLight", &m_Scene);
		m_pView = m_pGraphics->CreateCameraView({0, 0}, {WIDTH, HEIGHT}, CVector3{0.0f, 14.0f, -16.0f},
		                                        CVector3{0.0f, 3.0f, 2.0f}, CVector3{0, 1, 0}, 0, 0.7853982f,
		                                        float(WIDTH) / float(HEIGHT), 1.0f, 100.0f, true);
	}
	void TearDown() override
	{
		m_pArrow.reset();
		m_pAvatar.reset();
		m_pGraphics.reset();
		m_pKit.reset();
		std::filesystem::remove(m_KitLog);
		CloseWindow();
		m_pFolder.reset();
		SetSystemInterface(nullptr);
	}

	// The corps: an avatar with its equipment in German colours, turned towards the
	// arrow, and the arrow from its feet along a bend, a third of it travelled.
	void MakeScene()
	{
		m_pAvatar = std::make_unique<CZorvAvatar>("GenericInfantry", 2, m_pGraphics.get(), &m_Scene, &m_Counters,
		                                          nullptr, 0.2f);
		m_pAvatar->AttachGun("german_gfx", "Gun1");
		m_pAvatar->AttachHelmet("german_gfx", "Helmet1");
		const CCountryTag tag = CCountryDataBase::GetInstance().FindTag("GER");
		CCountry* country = tag.GetCountry();
		m_Saved[0] = country->GetColor(0);
		m_Saved[1] = country->GetColor(1);
		country->SetColor(0, CColor(0.45f, 0.45f, 0.4f, 1.0f));
		country->SetColor(1, CColor(0.7f, 0.1f, 0.1f, 1.0f));
		m_pAvatar->SetCountry(tag, false);
		country->SetColor(0, m_Saved[0]);
		country->SetColor(1, m_Saved[1]);
		m_pAvatar->SetTranslation(CVector3{-4.0f, 0.0f, 0.0f});
		m_pAvatar->SetRotationB(0.0f);
		m_pAvatar->Show();
		m_Scene.AddObject(m_pAvatar.get());

		auto* type = dynamic_cast<CArrowType*>(m_pGraphics->FindObjectType("MoveArrow"));
		ASSERT_NE(type, nullptr);
		const std::list<CVector3> path = {{-12, 0, -6}, {-6, 0, -2}, {5, 0, 0}, {10, 0, 6}};
		m_pArrow = std::make_unique<CUnitArrow>(type, m_pGraphics.get(), &m_Scene, nullptr, path, false);
		m_pArrow->m_CurrentProgress = 0.35f;
		m_pArrow->Show();
		m_Scene.AddObject(m_pArrow.get());
	}

	std::unique_ptr<CBitmap> Frame()
	{
		CDevice& device = *m_pGraphics->GetDevice();
		device.SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
		device.BeginScene();
		device.Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, CLEAR, 1.0f, 0);
		// The figure's parts follow the avatar, as every frame of the map.
		m_Scene.UpdateWorldTransforms();
		m_pGraphics->RenderScene(*m_pView, m_Scene);
		GetKitManager()->GetActorManager().UpdateActorInstances(0.0);
		device.EndScene();
		std::vector<uint32_t> pixels;
		device.GetBackend().ReadBackBuffer(pixels);
		auto picture = std::make_unique<CBitmap>(WIDTH, HEIGHT, 24);
		if (pixels.size() < size_t(WIDTH) * HEIGHT)
			return picture;
		for (int y = 0; y < HEIGHT; ++y)
			for (int x = 0; x < WIDTH; ++x)
				picture->SetPixel(x, y, pixels[size_t(y) * WIDTH + size_t(x)] & 0xFFFFFFu);
		if (const char* out = std::getenv("ZORV_WRITE_GOLDEN"))
		{
			CDiscFile file((std::string(out) + "/avatars_golden.bmp").c_str(), CFile::MODE_BINARY, true);
			picture->Save(file);
		}
		return picture;
	}

	// Files are found on disc as the game finds them (the models' textures are named
	// with backslashes).
	CPosixSystemInterface m_System;
	std::unique_ptr<CCurrentFolder> m_pFolder;
	std::string m_KitLog = "/tmp/zorv_avatarsgl_" + std::to_string(getpid()) + "_EMFXLog.log";
	CGraphicsSettings m_Settings;
	std::unique_ptr<CAnimationSystem> m_pKit;
	std::unique_ptr<CKyvGraphics> m_pGraphics;
	CScene m_Scene;
	CScene m_Counters;
	CLight* m_pLight = nullptr;
	CCameraView* m_pView = nullptr;
	CColor m_Saved[2];
	std::unique_ptr<CZorvAvatar> m_pAvatar;
	std::unique_ptr<CUnitArrow> m_pArrow;
};

TEST_F(UnitAvatarsGl, TheCorpsAndItsArrowMatchTheirGoldenImage)
{
	if (m_Skipped)
		GTEST_SKIP() << m_Skipped;
	MakeScene();
	const std::unique_ptr<CBitmap> shot = Frame();
	CDiscFile goldenFile((std::string(ZORV_FIXTURES) + "/markers/avatars_golden.bmp").c_str(), CFile::MODE_BINARY,
	                     false);
	CBitmap golden(goldenFile);
	ASSERT_EQ(golden.GetWidth(), WIDTH);
	ASSERT_EQ(golden.GetHeight(), HEIGHT);
	int differences = 0;
	int drawn = 0;
	for (int y = 0; y < HEIGHT; ++y)
		for (int x = 0; x < WIDTH; ++x)
		{
			const uint32_t pixel = shot->GetPixel(x, y);
			drawn += pixel != (CLEAR & 0xFFFFFFu);
			for (int shift : {0, 8, 16})
				if (std::abs(int((pixel >> shift) & 0xFF) - int((golden.GetPixel(x, y) >> shift) & 0xFF)) > 2)
				{
					++differences;
					break;
				}
		}
	EXPECT_EQ(differences, 0);
	// The figure and the ribbon cover a good part of the frame.
	EXPECT_GT(drawn, WIDTH * HEIGHT / 50);
}
}  // namespace
