// Muzzle flash, gun smoke and a movement arrow on OpenGL (under Xvfb), on manual time: a
// flash on the "gun" locator and smoke on the "flag" locator of the walker fixture's
// animated model, drawn as scaled point sprites, and a three-leg multipart arrow half
// grown on the ground before it. The frame's centre matches
// tests/fixtures/particles/particles_golden.bmp at most 2 apart per channel.
// ZORV_WRITE_GOLDEN=<folder> writes the picture there.
#include "files/discfile.h"
#include "files/lexer.h"
#include "files/reader.h"
#include "graphics/bitmap.h"
#include "graphics/cameraview.h"
#include "objects/animatedmodelobject.h"
#include "objects/animatedtype.h"
#include "objects/flaretype.h"
#include "objects/multipartarrow.h"

#include "../common/currentfolder.h"
#include "../common/tempfolder.h"
#include "graphicstesthelpers.h"
#include "guitesthelpers.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace
{
// The size of the compared picture, cut from the middle of the back buffer; the golden image must
// have the same size.
constexpr int WIDTH = 1024;
constexpr int HEIGHT = 768;

// Draws one fixed scene on a real OpenGL device and compares it with a stored picture, so whatever
// could vary from run to run, above all the time, has to be pinned.
class ParticlesOpenGl : public CGlGraphicsTest
{
protected:
	// Builds the scene, draws three frames and returns the middle of the last one. The result is
	// null if one of the three types is missing from the definitions.
	std::unique_ptr<CBitmap> DrawScene()
	{
		// Installed before any emitter exists, so that time moves only where the frame loop
		// advances it.
		SetSystemInterface(&m_Clocks);
		// Made absolute because the current folder is switched below, and a relative path would
		// then point elsewhere.
		const std::string fixtures = std::filesystem::absolute(std::string(ZORV_FIXTURES) + "/particles").string();
		const std::string lights =
		    m_Folder
		        .WriteFile("lights.gfx",
		                   "lightTypes = { lightType = { name = \"MapSetLight\" light = \"DirectionalLight\""
		                   " direction = { 0 0 1 } diffuse = { 1 1 1 1 } ambient = { 0.2 0.2 0.2 1 } } }\n")
		        .string();
		m_pGraphics->ReadDefinitionFile(CString(lights.c_str()));
		{
			// The inner scope limits the folder change to this one read. The folder is entered
			// again for the loads, which look up texture files by relative name.
			CCurrentFolder folder(fixtures);
			m_pGraphics->ReadDefinitionFile("particles.gfx");
		}
		auto* flash = dynamic_cast<CFlareType*>(m_pGraphics->FindObjectType("TestFlash"));
		auto* smoke = dynamic_cast<CFlareType*>(m_pGraphics->FindObjectType("TestSmoke"));
		auto* arrowType = dynamic_cast<CArrowType*>(m_pGraphics->FindObjectType("TestMoveArrow"));
		EXPECT_TRUE(flash && smoke && arrowType);
		// A function that returns a value cannot use the ASSERT macros, so it leaves by hand and
		// the caller's assertion on the picture ends the test.
		if (!flash || !smoke || !arrowType)
			return nullptr;
		{
			CCurrentFolder folder(fixtures);
			flash->Load(*m_pGraphics);
			smoke->Load(*m_pGraphics);
			arrowType->Load(*m_pGraphics);
		}
		EXPECT_NE(arrowType->GetEffect(), nullptr);

		// The walker, its skin white.
		const std::string animation =
		    m_Folder.WriteFile("walker.wuka", ReadWholeText(std::string(ZORV_FIXTURES) + "/models/walker.wuka"))
		        .string();
		// The type is read from a file of its own that names the copied animation by its path in
		// the temporary folder, so the current folder does not matter for it.
		m_Folder.WriteFile("type.txt", "name = \"Walker\" xFile = \"" + animation + "\"\n");
		CAnimatedType type(m_pGraphics.get());
		CReader reader(std::make_unique<CTextLexer>(CString((m_Folder / "type.txt").c_str())), CString("type"));
		type.ReadBlock(reader);
		{
			CCurrentFolder data(ZORV_DATA);
			type.Load(*m_pGraphics);
		}
		// The counter is static and outlives a test; starting at 0 keeps the picture independent
		// of emitters made by earlier tests.
		CParticleEmitter::SetEmitterCount(0);
		std::unique_ptr<CAnimatedModelObject> model(
		    static_cast<CAnimatedModelObject*>(type.CreateInstance(*m_pGraphics)));
		model->SetMatrix(CMatrix4x4::Translation(0.0f, 0.0f, 2.0f));
		// Both emitters are attached to the model below and are not deleted here; these pointers
		// are last used before model.reset().
		auto* flashEmitter = static_cast<CParticleEmitter*>(flash->CreateInstance(*m_pGraphics));
		auto* smokeEmitter = static_cast<CParticleEmitter*>(smoke->CreateInstance(*m_pGraphics));
		model->AttachToFrame("gun", flashEmitter, 0);
		model->AttachToFrame("flag", smokeEmitter, 5);
		// Start 0 and period 1 fix the smoke's cycle. The last frame is drawn at 0.3 s, well
		// inside it.
		smokeEmitter->SetCycle(0.0f, 1.0f);

		// Three legs across the ground in front of the model, half grown.
		m_Runs = {{{-3.0f, 0.0f, 0.0f}, {-2.0f, 0.0f, -0.5f}, {-1.0f, 0.0f, -0.5f}},
		          {{-1.0f, 0.0f, -0.5f}, {0.0f, 0.0f, -1.0f}, {1.0f, 0.0f, -0.5f}},
		          {{1.0f, 0.0f, -0.5f}, {2.0f, 0.0f, 0.0f}, {3.0f, 0.0f, 0.0f}, {3.5f, 0.0f, 0.8f}}};
		// Half grown: the first leg whole, the second half, the third (with the head) not yet.
		m_Origins = {m_Runs[0][0], m_Runs[1][0], m_Runs[2][0]};
		// Declared before the arrow, which gets its address, so that it is destroyed after the
		// arrow.
		CScene scene;
		CMultipartArrow arrow(arrowType, m_pGraphics.get(), &scene, &m_Runs, &m_Origins, 0, false);
		arrow.Show();
		arrow.Advance(150);

		// The angle 0.7853982 is a quarter of pi, 45 degrees. The view has the size and aspect
		// ratio of the compared picture.
		CCameraView* view = m_pGraphics->CreateCameraView({0, 0}, {1024, 768}, CVector3{0.0f, 4.0f, -9.0f},
		                                                  CVector3{0.0f, 2.2f, 1.0f}, CVector3{0, 1, 0}, 0, 0.7853982f,
		                                                  1024.0f / 768.0f, 0.5f, 50.0f, true);
		m_pGraphics->SetCurrentCameraView(view);
		CDevice& device = *m_pGraphics->GetDevice();
		// The objects are rendered one by one instead of through a whole frame of the graphics, so
		// the camera's matrices are set on the device by hand.
		device.SetTransform(D3DTS_VIEW, view->GetCamera().GetViewMatrix());
		device.SetTransform(D3DTS_PROJECTION, view->GetCamera().GetProjectionMatrix());
		device.SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
		device.SetRenderState(D3DRS_LIGHTING, 0);
		// Three frames a tenth of a second apart: the particles fly, the last one is kept.
		for (int frame = 0; frame < 3; ++frame)
		{
			// Time advances before each draw, so the frames show 0.1, 0.2 and 0.3 s.
			m_Clocks.m_Time.Advance(0.1);
			device.BeginScene();
			// Colour and depth are cleared in each frame, so nothing of the first two is left in
			// the picture.
			device.Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF102030u, 1.0f, 0);
			// The model and the arrow come before the sprites, which blend with what already
			// stands in the buffer. Smoke is drawn before the flash; another order would change
			// the blended pixels.
			model->Render(*m_pGraphics, device, model->GetMatrix(), 0.0f);
			for (CMultipartArrowPart* part : arrow.GetParts())
				part->Render(*m_pGraphics, device, part->GetMatrix(), 0.0f);
			for (CParticleEmitter* emitter : {smokeEmitter, flashEmitter})
			{
				// The uploaded points are the particles' own positions, so it is the world matrix
				// that moves them to the emitter's place.
				device.SetTransform(D3DTS_WORLD, emitter->GetMatrix());
				emitter->Render(*m_pGraphics, device, emitter->GetMatrix(), 0.0f);
			}
			device.SetTransform(D3DTS_WORLD, CMatrix4x4::Identity());
			device.EndScene();
		}
		EXPECT_GT(flashEmitter->GetParticles().size(), 0u);
		std::vector<uint32_t> pixels;
		device.GetBackend().ReadBackBuffer(pixels);
		m_pGraphics->SetCurrentCameraView(nullptr);
		// The back buffer may be larger than the picture. With 1280 x 1024 the cut starts at
		// column 640 - 512 = 128 and row 512 - 384 = 128.
		const int width = static_cast<int>(device.GetBackBufferWidth());
		const int height = static_cast<int>(device.GetBackBufferHeight());
		auto picture = std::make_unique<CBitmap>(WIDTH, HEIGHT, 24);
		for (int y = 0; y < HEIGHT; ++y)
			for (int x = 0; x < WIDTH; ++x)
				picture->SetPixel(
				    x, y, pixels[size_t(height / 2 - HEIGHT / 2 + y) * width + size_t(width / 2 - WIDTH / 2 + x)] & 0xFFFFFFu);
		// Written before the comparison, so the new picture is there even when the test then
		// fails.
		if (const char* out = std::getenv("ZORV_WRITE_GOLDEN"))
		{
			CDiscFile file((std::string(out) + "/particles_golden.bmp").c_str(), CFile::MODE_BINARY, true);
			picture->Save(file);
		}
		// The model goes while its type, a local of this function, still exists.
		model.reset();
		return picture;
	}

	// Pixels more than 2 apart in a channel.
	static int CountDifferences(const CBitmap& shot, const CBitmap& golden)
	{
		// The loops run over the golden image's size, so the caller must have checked that the
		// sizes match.
		int differences = 0;
		for (int y = 0; y < golden.GetHeight(); ++y)
			for (int x = 0; x < golden.GetWidth(); ++x)
				for (int shift : {0, 8, 16})
					if (std::abs(int((shot.GetPixel(x, y) >> shift) & 0xFF) -
					             int((golden.GetPixel(x, y) >> shift) & 0xFF)) > 2)
					{
						// The break leaves only the loop over the channels: a pixel that is off in
						// all three still counts once.
						++differences;
						break;
					}
		return differences;
	}

	CFakeClockSystem m_Clocks;
	CTempFolder m_Folder{"zorv-particlesgl"};
	// Members, because the arrow is given their addresses and they must outlive it.
	std::vector<CMultipartArrow::TRun> m_Runs;
	std::vector<CVector3> m_Origins;
};
} // namespace

TEST_F(ParticlesOpenGl, FlashSmokeAndAHalfGrownArrowMatchTheGoldenImage)
{
	// Comes before the assertions, so that a run with a reason to skip is reported as skipped and
	// not as failed.
	if (m_Skipped)
		GTEST_SKIP() << m_Skipped;
	ASSERT_TRUE(m_pGraphics);
	std::unique_ptr<CBitmap> shot = DrawScene();
	ASSERT_TRUE(shot);
	CDiscFile goldenFile((std::string(ZORV_FIXTURES) + "/particles/particles_golden.bmp").c_str(), CFile::MODE_BINARY,
	                     false);
	CBitmap golden(goldenFile);
	ASSERT_EQ(golden.GetWidth(), WIDTH);
	ASSERT_EQ(golden.GetHeight(), HEIGHT);
	// The tolerance is in the channels, not in the count: a single pixel more than 2 off in a
	// channel fails the test.
	EXPECT_EQ(CountDifferences(*shot, golden), 0);
}
