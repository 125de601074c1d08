// One scene drawn on both back ends: a clear, a fixed-function quad textured with the
// checker and tinted by the texture factor, a quad of an effect technique with alpha
// blending, and a one-pixel line at x = 10. The null back end always runs it and
// checks its clears and draw log; OpenGL runs it where a GL 3.3 context can be made
// (under xvfb-run in CI, where ZORV_REQUIRE_GL=1 turns a missing context into a
// failure) and compares the front buffer with a golden image.

#include "files/discfile.h"
#include "graphics/bitmap.h"
#include "graphics/d3dxtexture.h"
#include "graphics/dxnames.h"
#include "graphics/effect.h"
#include "graphics/effecthandler.h"
#include "log/logsinks.h"

#include "graphicstesthelpers.h"

#include <SDL.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace
{
struct SScreenVertex
{
	float x, y, z, rhw;
	uint32_t color;
	float u, v;
};
struct SClipVertex
{
	float x, y, z;
	float u, v;
};
constexpr uint32_t SCREEN_FVF = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;
constexpr uint32_t CLIP_FVF = D3DFVF_XYZ | D3DFVF_TEX1;
constexpr uint32_t CLEAR_COLOR = 0xFF203040u;

bool Required()
{
	const char* required = std::getenv("ZORV_REQUIRE_GL");
	return required && *required == '1';
}

// Draws the scene on the graphics object.
void DrawScene(CGraphics& graphics)
{
	CDevice* device = graphics.GetDevice();
	const int checker = graphics.LoadTexture(GraphicsFixture("checker.tga").c_str());
	const int effectId = graphics.GetEffectHandler().LoadEffect(GraphicsFixture("fx/solid.fx").c_str(), "solid", device);
	CEffect* effect = graphics.GetEffectHandler().GetEffect(effectId);
	ASSERT_NE(effect, nullptr);

	graphics.BeginScene(false);
	device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, CLEAR_COLOR, 1.0f, 0);
	graphics.Begin2D();

	// The checker, tinted: texture * white vertices * (1, 0.5, 0.5).
	device->SetTexture(0, graphics.GetTextureHandler().GetTexture(checker));
	graphics.SetColorFactor(0xFFFF8080u, true, true, false);
	device->SetFVF(SCREEN_FVF);
	const SScreenVertex quad[4] = {
	    {99.5f, 99.5f, 0, 1, 0xFFFFFFFFu, 0, 0},
	    {355.5f, 99.5f, 0, 1, 0xFFFFFFFFu, 1, 0},
	    {99.5f, 355.5f, 0, 1, 0xFFFFFFFFu, 0, 1},
	    {355.5f, 355.5f, 0, 1, 0xFFFFFFFFu, 1, 1},
	};
	device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(SScreenVertex));
	graphics.ResetColorFactor();
	device->SetTexture(0, nullptr);

	// Half-transparent red through the effect, over the checker's lower right corner.
	effect->SetTechnique(effect->GetTechniqueByName("solid"));
	effect->SetMatrix(effect->GetParameterByName(0, "WorldViewProjectionMatrix"), CMatrix4x4::Identity());
	effect->SetVector(effect->GetParameterByName(0, "Color"), CVector4{1.0f, 0.0f, 0.0f, 0.5f});
	device->SetFVF(CLIP_FVF);
	// Clip space: x from -0.5 to 0 is pixels 256 to 512; y from 0.5 to 0 is rows 192 to 384.
	const SClipVertex clip[4] = {
	    {-0.5f, 0.5f, 0.5f, 0, 0}, {0.0f, 0.5f, 0.5f, 1, 0}, {-0.5f, 0.0f, 0.5f, 0, 1}, {0.0f, 0.0f, 0.5f, 1, 1}};
	uint32_t passes = 0;
	effect->Begin(&passes, 0);
	for (uint32_t pass = 0; pass < passes; ++pass)
	{
		effect->BeginPass(pass);
		device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, clip, sizeof(SClipVertex));
		effect->EndPass();
	}
	effect->End();

	// A white line down column 10.
	graphics.SetColorFactor(0xFFFFFFFFu, true, false, false);
	device->SetFVF(SCREEN_FVF);
	const SScreenVertex line[2] = {{10.0f, 600.0f, 0, 1, 0xFFFFFFFFu, 0, 0}, {10.0f, 700.0f, 0, 1, 0xFFFFFFFFu, 0, 0}};
	device->DrawPrimitiveUP(D3DPT_LINELIST, 1, line, sizeof(SScreenVertex));
	graphics.ResetColorFactor();
	graphics.EndScene();
	graphics.Present();
}

uint32_t Channel(uint32_t color, int shift)
{
	return (color >> shift) & 0xFF;
}

// Counts pixels that differ by more than the tolerance in any channel.
int CountDifferences(const CBitmap& a, const CBitmap& b, int tolerance)
{
	int differences = 0;
	for (int y = 0; y < a.GetHeight(); ++y)
	{
		for (int x = 0; x < a.GetWidth(); ++x)
		{
			const uint32_t first = a.GetPixel(x, y);
			const uint32_t second = b.GetPixel(x, y);
			for (int shift : {0, 8, 16})
				if (std::abs(int(Channel(first, shift)) - int(Channel(second, shift))) > tolerance)
				{
					++differences;
					break;
				}
		}
	}
	return differences;
}
} // namespace

// One script of state calls; every Get answer, in order.
std::vector<uint32_t> RunStateScript(CDevice& device)
{
	std::vector<uint32_t> answers;
	device.SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
	device.SetRenderState(D3DRS_AMBIENT, 0xFF102030u);
	answers.push_back(uint32_t(device.SetRenderState(184, 1)));
	device.SetSamplerState(2, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
	device.SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_ADD);
	device.SetTransform(D3DTS_WORLD, CMatrix4x4::Translation(1, 2, 3));
	device.SetViewport(SViewport{8, 16, 320, 200, 0.25f, 0.75f});
	device.SetScissorRect(SRect{1, 2, 30, 40});
	device.SetFVF(D3DFVF_XYZ | D3DFVF_TEX1);
	answers.push_back(uint32_t(device.SetViewport(SViewport{0, 0, 5000, 1, 0.0f, 1.0f})));
	int count = 0;
	const SRenderStateInfo* table = GetRenderStateTable(count);
	for (int i = 0; i < count; ++i)
	{
		uint32_t value = 0xDEADBEEFu;
		answers.push_back(uint32_t(device.GetRenderState(table[i].id, &value)));
		answers.push_back(value);
	}
	for (uint32_t stage = 0; stage < MAX_TEXTURE_STAGES; ++stage)
	{
		for (uint32_t type = 1; type < SAMPLER_STATE_LIMIT; ++type)
		{
			uint32_t value = 0;
			device.GetSamplerState(stage, type, &value);
			answers.push_back(value);
		}
		for (uint32_t type = 1; type < TEXTURE_STAGE_STATE_LIMIT; ++type)
		{
			uint32_t value = 0;
			device.GetTextureStageState(stage, type, &value);
			answers.push_back(value);
		}
	}
	CMatrix4x4 world;
	device.GetTransform(D3DTS_WORLD, world);
	answers.push_back(__builtin_bit_cast(uint32_t, world.m[3][2]));
	SViewport viewport;
	device.GetViewport(viewport);
	answers.insert(answers.end(), {viewport.x, viewport.y, viewport.width, viewport.height,
	                               __builtin_bit_cast(uint32_t, viewport.maxZ)});
	SRect scissor;
	device.GetScissorRect(scissor);
	answers.push_back(uint32_t(scissor.bottom));
	uint32_t fvf = 0;
	device.GetFVF(&fvf);
	answers.push_back(fvf);
	return answers;
}

class GfxGlSmoke : public CNullGraphicsTest
{
};

TEST_F(GfxGlSmoke, TheNullBackEndClearsAndLogsTheScene)
{
	MakeGraphics(MakeProfile());
	Backend().EnableDrawLog(true);
	DrawScene(*m_pGraphics);
	const std::vector<uint32_t>& pixels = Backend().GetFramebuffer();
	EXPECT_EQ(pixels.front(), CLEAR_COLOR);
	EXPECT_EQ(pixels.back(), CLEAR_COLOR);
	const std::vector<SNullDraw>& draws = Backend().GetDrawLog();
	ASSERT_EQ(draws.size(), 3u);
	EXPECT_NE(draws[0].texture, nullptr);
	EXPECT_EQ(draws[0].textureFactor, 0xFFFF8080u);
	EXPECT_EQ(draws[0].fvf, SCREEN_FVF);
	EXPECT_EQ(draws[0].vertices.size(), 4 * sizeof(SScreenVertex));
	EXPECT_EQ(draws[1].technique, CString("solid"));
	EXPECT_EQ(draws[1].texture, nullptr);
	EXPECT_EQ(draws[2].primitiveType, D3DPT_LINELIST);
	EXPECT_EQ(m_pGraphics->GetDevice()->GetLastSceneTexturedDraws(), 1u);
}

class GfxGlSmokeOpenGl : public ::testing::Test
{
protected:
	void SetUp() override
	{
		CTextureHandler::ResetSlotHint();
		if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
		{
			Skip("no video driver");
			return;
		}
		m_VideoStarted = true;
		SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
		SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
		SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
		m_pWindow = SDL_CreateWindow("gfx", 0, 0, 1024, 768, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
		if (!m_pWindow)
		{
			Skip("no OpenGL window");
			return;
		}
		m_Settings.SetSize(1024, 768);
		m_Settings.SetFullScreen(false);
		m_pDirect3D = CDirect3D::Create(ERenderer::OpenGl);
		try
		{
			m_pGraphics = std::make_unique<CGraphics>(m_pWindow, &m_Settings, m_pDirect3D);
		}
		catch (const CException&)
		{
			Skip("no OpenGL 3.3 core device");
		}
	}

	void Skip(const char* reason)
	{
		if (Required())
			FAIL() << "ZORV_REQUIRE_GL=1 but " << reason << ": " << SDL_GetError();
		m_Skipped = reason;
	}

	void TearDown() override
	{
		m_pGraphics.reset();
		SafeRelease(m_pDirect3D);
		if (m_pWindow)
			SDL_DestroyWindow(m_pWindow);
		if (m_VideoStarted)
			SDL_QuitSubSystem(SDL_INIT_VIDEO);
	}

	CDiscTestSystemInterface m_System;
	CGraphicsSettings m_Settings;
	SDL_Window* m_pWindow = nullptr;
	CDirect3D* m_pDirect3D = nullptr;
	std::unique_ptr<CGraphics> m_pGraphics;
	bool m_VideoStarted = false;
	const char* m_Skipped = nullptr;
};

TEST_F(GfxGlSmokeOpenGl, TheSceneMatchesTheGoldenImage)
{
	if (m_Skipped)
		GTEST_SKIP() << m_Skipped;
	ASSERT_TRUE(m_pGraphics);
	EXPECT_EQ(m_pGraphics->GetResolution(), std::make_pair(1024, 768));
	DrawScene(*m_pGraphics);
	CSurface* surface = nullptr;
	ASSERT_EQ(m_pGraphics->GetDevice()->CreateOffscreenPlainSurface(1024, 768, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM,
	                                                                &surface),
	          D3D_OK);
	ASSERT_EQ(m_pGraphics->GetDevice()->GetFrontBufferData(0, surface), D3D_OK);
	CScratchWorkingFolder folder;
	ASSERT_EQ(D3DXSaveSurfaceToFile("scene.bmp", D3DXIFF_BMP, surface, nullptr, nullptr), D3D_OK);
	SafeRelease(surface);
	CDiscFile shotFile("scene.bmp", CFile::MODE_BINARY, false);
	CBitmap shot(shotFile);
	if (const char* out = std::getenv("ZORV_WRITE_GOLDEN"))
		std::filesystem::copy_file("scene.bmp", out, std::filesystem::copy_options::overwrite_existing);
	CDiscFile goldenFile(GraphicsFixture("gl_smoke.bmp").c_str(), CFile::MODE_BINARY, false);
	CBitmap golden(goldenFile);
	ASSERT_EQ(shot.GetWidth(), golden.GetWidth());
	ASSERT_EQ(shot.GetHeight(), golden.GetHeight());
	EXPECT_EQ(CountDifferences(shot, golden, 2), 0);
	// The half-pixel rule: the line at x = 10 lands in column 10 only.
	EXPECT_EQ(shot.GetPixel(10, 650), 0xFFFFFFu);
	EXPECT_EQ(shot.GetPixel(9, 650), CLEAR_COLOR & 0xFFFFFFu);
	EXPECT_EQ(shot.GetPixel(11, 650), CLEAR_COLOR & 0xFFFFFFu);
	// The checker's first cell is blue tinted by (1, 0.5, 0.5): 0x000080.
	const uint32_t tinted = shot.GetPixel(100, 100);
	EXPECT_LE(Channel(tinted, 16), 2u);
	EXPECT_NEAR(int(Channel(tinted, 0)), 128, 2);
	EXPECT_EQ(shot.GetPixel(99, 100), CLEAR_COLOR & 0xFFFFFFu);
}

TEST_F(GfxGlSmokeOpenGl, ALostDeviceIsResetAndDrawsTheSameFrame)
{
	if (m_Skipped)
		GTEST_SKIP() << m_Skipped;
	ASSERT_TRUE(m_pGraphics);
	std::vector<int> sleeps;
	CGraphics::SetSleepFunction([&sleeps](int milliseconds) { sleeps.push_back(milliseconds); });
	DrawScene(*m_pGraphics);
	// Lost on the first poll, ready for a reset on the second.
	m_pGraphics->GetDevice()->SimulateDeviceLoss(2);
	EXPECT_FALSE(m_pGraphics->HandleLostDevice());
	EXPECT_FALSE(m_pGraphics->HandleLostDevice());
	EXPECT_TRUE(m_pGraphics->HasResetOccurred());
	EXPECT_TRUE(m_pGraphics->HandleLostDevice());
	CGraphics::SetSleepFunction(nullptr);
	EXPECT_EQ(sleeps, std::vector<int>{1000});
	DrawScene(*m_pGraphics);
	CSurface* backBuffer = nullptr;
	m_pGraphics->GetDevice()->GetBackBuffer(0, 0, 0, &backBuffer);
	CScratchWorkingFolder folder;
	ASSERT_EQ(D3DXSaveSurfaceToFile("again.bmp", D3DXIFF_BMP, backBuffer, nullptr, nullptr), D3D_OK);
	SafeRelease(backBuffer);
	CDiscFile shotFile("again.bmp", CFile::MODE_BINARY, false);
	CBitmap shot(shotFile);
	CDiscFile goldenFile(GraphicsFixture("gl_smoke.bmp").c_str(), CFile::MODE_BINARY, false);
	CBitmap golden(goldenFile);
	ASSERT_EQ(shot.GetWidth(), golden.GetWidth());
	EXPECT_EQ(CountDifferences(shot, golden, 2), 0);
}

TEST_F(GfxGlSmokeOpenGl, OneScriptOfCallsIsAnsweredAlikeByBothBackEnds)
{
	if (m_Skipped)
		GTEST_SKIP() << m_Skipped;
	ASSERT_TRUE(m_pGraphics);
	CDirect3D* null = MakeNullDirect3D(MakeProfile());
	SPresentParameters parameters = m_pGraphics->GetPresentParameters();
	CDevice* nullDevice = nullptr;
	ASSERT_EQ(null->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING, parameters,
	                             &nullDevice),
	          D3D_OK);
	// Both start from the graphics object's presets.
	CDevice* glDevice = m_pGraphics->GetDevice();
	const std::vector<uint32_t> gl = RunStateScript(*glDevice);
	for (uint32_t state : {D3DRS_ALPHABLENDENABLE, D3DRS_ALPHATESTENABLE, D3DRS_CULLMODE, D3DRS_LIGHTING,
	                       D3DRS_DITHERENABLE, D3DRS_ALPHAREF, D3DRS_ALPHAFUNC, D3DRS_SRCBLEND, D3DRS_DESTBLEND,
	                       D3DRS_FILLMODE})
	{
		uint32_t value = 0;
		glDevice->GetRenderState(state, &value);
		nullDevice->SetRenderState(state, value);
	}
	for (uint32_t stage = 0; stage < MAX_TEXTURE_STAGES; ++stage)
		for (uint32_t type = 1; type < TEXTURE_STAGE_STATE_LIMIT; ++type)
		{
			uint32_t value = 0;
			glDevice->GetTextureStageState(stage, type, &value);
			nullDevice->SetTextureStageState(stage, type, value);
		}
	EXPECT_EQ(RunStateScript(*nullDevice), gl);
	SafeRelease(nullDevice);
	SafeRelease(null);
}

TEST_F(GfxGlSmokeOpenGl, EveryEffectCompilesAndAGlslErrorReachesTheLog)
{
	if (m_Skipped)
		GTEST_SKIP() << m_Skipped;
	ASSERT_TRUE(m_pGraphics);
	CEffectHandler& effects = m_pGraphics->GetEffectHandler();
	CDevice* device = m_pGraphics->GetDevice();
	CLogCapture log;
	std::vector<std::string> files = {GraphicsFixture("fx/solid.fx")};
	const std::filesystem::path dataEffects = std::filesystem::path(ZORV_FIXTURES) / ".." / ".." / "data" / "gfx" / "FX";
	std::error_code error;
	for (const auto& entry : std::filesystem::directory_iterator(dataEffects, error))
		if (entry.path().extension() == ".fx")
			files.push_back(entry.path().string());
	for (const std::string& file : files)
	{
		const int id = effects.LoadEffect(file.c_str(), file.c_str(), device);
		EXPECT_NE(effects.GetEffect(id), nullptr) << file << ": " << log.GetAllText();
	}
	const int broken = effects.LoadEffect(GraphicsFixture("fx/glslerror.fx").c_str(), "broken", device);
	EXPECT_EQ(effects.GetEffect(broken), nullptr);
	EXPECT_TRUE(log.Contains("glslerror.fx with error: "));
	EXPECT_TRUE(log.Contains("Colour")) << log.GetAllText();
}

// Checks a screenshot the game wrote (the end-to-end cases set the variables): its
// size, and either a golden image (at most 2 apart per channel) or one clear colour.
TEST(GfxScreenshotFile, MatchesWhatTheRunExpects)
{
	const char* shotPath = std::getenv("ZORV_SCREENSHOT");
	if (!shotPath)
		GTEST_SKIP() << "ZORV_SCREENSHOT names no screenshot";
	CDiscTestSystemInterface system;
	CDiscFile shotFile(shotPath, CFile::MODE_BINARY, false);
	CBitmap shot(shotFile);
	EXPECT_EQ(shot.GetWidth(), 1024);
	EXPECT_EQ(shot.GetHeight(), 768);
	if (const char* goldenPath = std::getenv("ZORV_GOLDEN"))
	{
		CDiscFile goldenFile(goldenPath, CFile::MODE_BINARY, false);
		CBitmap golden(goldenFile);
		ASSERT_EQ(golden.GetWidth(), shot.GetWidth());
		ASSERT_EQ(golden.GetHeight(), shot.GetHeight());
		EXPECT_EQ(CountDifferences(shot, golden, 2), 0);
	}
	if (const char* clear = std::getenv("ZORV_CLEAR_COLOR"))
	{
		const uint32_t color = static_cast<uint32_t>(std::strtoul(clear, nullptr, 16));
		for (int y = 0; y < shot.GetHeight(); y += 37)
			for (int x = 0; x < shot.GetWidth(); x += 41)
				ASSERT_EQ(shot.GetPixel(x, y), color) << x << "," << y;
	}
}
