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

#include <bit>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>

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

class GfxGlSmokeOpenGl : public CGlGraphicsTest
{
protected:
	CDiscTestSystemInterface m_System;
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
// ZORV_FILLED_RECTS ("x,y,w,h" rectangles separated by spaces) names rectangles that
// must each hold a pixel other than the clear colour and other than what lies beside
// the rectangle (4 pixels to its left on the same row): a drawn button, not its
// background.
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
		// ZORV_WRITE_GOLDEN=FOLDER writes the screenshot there under the golden image's name.
		if (const char* out = std::getenv("ZORV_WRITE_GOLDEN"))
			std::filesystem::copy_file(shotPath,
			                           std::filesystem::path(out) / std::filesystem::path(goldenPath).filename(),
			                           std::filesystem::copy_options::overwrite_existing);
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
	if (const char* rects = std::getenv("ZORV_FILLED_RECTS"))
	{
		const auto differs = [](uint32_t a, uint32_t b) {
			for (int shift : {0, 8, 16})
				if (std::abs(int(Channel(a, shift)) - int(Channel(b, shift))) > 2)
					return true;
			return false;
		};
		std::istringstream list(rects);
		std::string rect;
		int checked = 0;
		while (list >> rect)
		{
			int left = 0, top = 0, width = 0, height = 0;
			ASSERT_EQ(std::sscanf(rect.c_str(), "%d,%d,%d,%d", &left, &top, &width, &height), 4) << rect;
			ASSERT_GE(left, 4) << rect;
			ASSERT_LE(left + width, shot.GetWidth()) << rect;
			ASSERT_LE(top + height, shot.GetHeight()) << rect;
			int drawn = 0;
			for (int y = top; y < top + height; ++y)
			{
				const uint32_t beside = shot.GetPixel(left - 4, y);
				for (int x = left; x < left + width; ++x)
					if (differs(shot.GetPixel(x, y), beside) && differs(shot.GetPixel(x, y), CLEAR_COLOR & 0xFFFFFFu))
						++drawn;
			}
			EXPECT_GT(drawn, 0) << "nothing drawn in " << rect;
			++checked;
		}
		EXPECT_GT(checked, 0) << "ZORV_FILLED_RECTS names no rectangle";
	}
}

// Render targets, multisampling and the fixed-function fog, texture transforms and
// vertex blending, drawn on a bare device (no graphics object): on the null back end
// always, on OpenGL under the same conditions as the scene above.
namespace
{
struct SColorVertex
{
	float x, y, z;
	uint32_t color;
};
struct SBlendVertex
{
	float x, y, z, weight;
	uint32_t color;
};
struct SSpecularVertex
{
	float x, y, z, rhw;
	uint32_t diffuse, specular;
};
struct STexturedVertex
{
	float x, y, z;
	float u, v;
};
constexpr uint32_t COLOR_FVF = D3DFVF_XYZ | D3DFVF_DIFFUSE;

// A device's render target 0 as ARGB, rows top first.
std::vector<uint32_t> ReadTarget(CDevice& device)
{
	CSurface* target = nullptr;
	EXPECT_EQ(device.GetRenderTarget(0, &target), D3D_OK);
	CSurface* copy = nullptr;
	EXPECT_EQ(device.CreateOffscreenPlainSurface(target->GetDesc().width, target->GetDesc().height,
	                                             D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &copy),
	          D3D_OK);
	EXPECT_EQ(device.GetRenderTargetData(target, copy), D3D_OK);
	std::vector<uint32_t> pixels = copy->GetPixels();
	SafeRelease(copy);
	SafeRelease(target);
	return pixels;
}

// The screen rectangle (x0, y0)-(x1, y1) in one colour, through the fixed-function path.
void DrawRectangle(CDevice& device, float x0, float y0, float x1, float y1, uint32_t color)
{
	const SScreenVertex quad[4] = {{x0, y0, 0, 1, color, 0, 0},
	                               {x1, y0, 0, 1, color, 1, 0},
	                               {x0, y1, 0, 1, color, 0, 1},
	                               {x1, y1, 0, 1, color, 1, 1}};
	device.SetFVF(SCREEN_FVF);
	device.DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(SScreenVertex));
}

void PrepareFlatDrawing(CDevice& device)
{
	device.SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
	device.SetRenderState(D3DRS_LIGHTING, 0);
	device.SetRenderState(D3DRS_ZENABLE, 0);
}

// Into a 64 x 32 target: green, with red over its top left quarter. Answers the
// target texture (the caller releases it) after putting the back buffer back.
CTexture* DrawIntoTarget(CDevice& device)
{
	CTexture* texture = nullptr;
	EXPECT_EQ(device.CreateTexture(64, 32, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &texture),
	          D3D_OK);
	CSurface* level = nullptr;
	EXPECT_EQ(texture->GetSurfaceLevel(0, &level), D3D_OK);
	CSurface* previous = nullptr;
	device.GetRenderTarget(0, &previous);
	EXPECT_EQ(device.SetRenderTarget(0, level), D3D_OK);
	EXPECT_EQ(device.SetDepthStencilSurface(nullptr), D3D_OK);
	SafeRelease(level);
	SViewport viewport;
	device.GetViewport(viewport);
	EXPECT_EQ(viewport.width, 64u);
	EXPECT_EQ(viewport.height, 32u);
	PrepareFlatDrawing(device);
	device.BeginScene();
	EXPECT_EQ(device.Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF00FF00u, 1.0f, 0), D3D_OK);
	EXPECT_EQ(device.Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 1.0f, 0), D3DERR_INVALIDCALL);
	DrawRectangle(device, 0, 0, 32, 16, 0xFFFF0000u);
	device.EndScene();
	// What the target holds, read while it is set.
	const std::vector<uint32_t> pixels = ReadTarget(device);
	EXPECT_EQ(pixels.size(), 64u * 32u);
	EXPECT_EQ(device.SetRenderTarget(0, previous), D3D_OK);
	CSurface* depth = nullptr;
	device.GetDepthStencilSurface(&depth);
	EXPECT_EQ(device.SetDepthStencilSurface(depth), D3D_OK);
	SafeRelease(depth);
	SafeRelease(previous);
	return texture;
}
} // namespace

TEST_F(GfxGlSmoke, ATextureTargetIsClearedDrawnIntoAndRestored)
{
	CDirect3D* direct3D = MakeNullDirect3D(MakeProfile());
	SPresentParameters parameters = WindowedParameters(256);
	CDevice* device = nullptr;
	ASSERT_EQ(direct3D->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, 0, parameters, &device), D3D_OK);
	CNullBackend& backend = static_cast<CNullBackend&>(device->GetBackend());
	backend.EnableDrawLog(true);
	device->BeginScene();
	device->Clear(0, nullptr, D3DCLEAR_TARGET, CLEAR_COLOR, 1.0f, 0);
	device->EndScene();
	CTexture* texture = DrawIntoTarget(*device);
	// The null back end keeps the target's clear in the texture and records the draw
	// against it; the back buffer keeps its own clear.
	ASSERT_EQ(backend.GetDrawLog().size(), 1u);
	EXPECT_EQ(backend.GetDrawLog()[0].target, texture);
	EXPECT_EQ(backend.GetDrawLog()[0].targetLevel, 0u);
	EXPECT_EQ(texture->GetLevelPixels(0)[0], 0xFF00FF00u);
	EXPECT_EQ(backend.GetFramebuffer()[0], CLEAR_COLOR);
	SViewport viewport;
	device->GetViewport(viewport);
	EXPECT_EQ(viewport.width, 256u);
	CSurface* target = nullptr;
	device->GetRenderTarget(0, &target);
	EXPECT_EQ(target->GetKind(), CSurface::EKind::BackBuffer);
	SafeRelease(target);
	SafeRelease(texture);
	SafeRelease(device);
	SafeRelease(direct3D);
}

TEST_F(GfxGlSmoke, RenderTargetCallsRefuseWhatCannotBeATarget)
{
	CDirect3D* direct3D = MakeNullDirect3D(MakeProfile());
	SPresentParameters parameters = WindowedParameters(256);
	CDevice* device = nullptr;
	ASSERT_EQ(direct3D->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, 0, parameters, &device), D3D_OK);
	CTexture* plainTexture = nullptr;
	ASSERT_EQ(device->CreateTexture(8, 8, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &plainTexture), D3D_OK);
	CTexture* managedTarget = nullptr;
	EXPECT_EQ(device->CreateTexture(8, 8, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &managedTarget),
	          D3DERR_INVALIDCALL);
	CTexture* targetTexture = nullptr;
	ASSERT_EQ(device->CreateTexture(8, 8, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &targetTexture),
	          D3D_OK);
	CSurface* plainLevel = nullptr;
	plainTexture->GetSurfaceLevel(0, &plainLevel);
	CSurface* targetLevel = nullptr;
	targetTexture->GetSurfaceLevel(0, &targetLevel);
	CSurface* offscreen = nullptr;
	device->CreateOffscreenPlainSurface(8, 8, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &offscreen);
	struct SCase
	{
		uint32_t index;
		CSurface* surface;
		HRESULT expected;
	};
	const SCase cases[] = {{0, nullptr, D3DERR_INVALIDCALL}, {0, plainLevel, D3DERR_INVALIDCALL},
	                       {0, offscreen, D3DERR_INVALIDCALL}, {1, targetLevel, D3DERR_INVALIDCALL},
	                       {0, targetLevel, D3D_OK}};
	for (const SCase& item : cases)
		EXPECT_EQ(device->SetRenderTarget(item.index, item.surface), item.expected) << item.index;
	EXPECT_EQ(device->SetDepthStencilSurface(offscreen), D3DERR_INVALIDCALL);
	// A copy must have the target's size.
	CSurface* wrongSize = nullptr;
	device->CreateOffscreenPlainSurface(4, 8, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &wrongSize);
	EXPECT_EQ(device->GetRenderTargetData(targetLevel, wrongSize), D3DERR_INVALIDCALL);
	EXPECT_EQ(device->GetRenderTargetData(targetLevel, offscreen), D3D_OK);
	SafeRelease(wrongSize);
	SafeRelease(offscreen);
	SafeRelease(plainLevel);
	SafeRelease(targetLevel);
	SafeRelease(plainTexture);
	SafeRelease(targetTexture);
	SafeRelease(device);
	SafeRelease(direct3D);
}

// A lost device resets only once the holders have let their default-pool targets go;
// the device's own reference to the target set does not count, and the reset puts the
// back buffer and the depth-stencil surface back.
TEST_F(GfxGlSmoke, AResetWaitsForTheTargetsHoldersAndRestoresTheBackBuffer)
{
	CDirect3D* direct3D = MakeNullDirect3D(MakeProfile());
	SPresentParameters parameters = WindowedParameters(256);
	CDevice* device = nullptr;
	ASSERT_EQ(direct3D->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, 0, parameters, &device), D3D_OK);
	CTexture* texture = nullptr;
	ASSERT_EQ(device->CreateTexture(16, 16, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &texture),
	          D3D_OK);
	CSurface* level = nullptr;
	texture->GetSurfaceLevel(0, &level);
	device->SetRenderTarget(0, level);
	device->SetDepthStencilSurface(nullptr);
	SafeRelease(level);
	device->SimulateDeviceLoss();
	EXPECT_EQ(device->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
	SPresentParameters again = WindowedParameters(256);
	EXPECT_EQ(device->Reset(again), D3DERR_INVALIDCALL);
	SafeRelease(texture);
	EXPECT_EQ(device->GetLiveDefaultPoolResources(), 0u);
	EXPECT_EQ(device->Reset(again), D3D_OK);
	CSurface* target = nullptr;
	device->GetRenderTarget(0, &target);
	EXPECT_EQ(target->GetKind(), CSurface::EKind::BackBuffer);
	SafeRelease(target);
	CSurface* depth = nullptr;
	EXPECT_EQ(device->GetDepthStencilSurface(&depth), D3D_OK);
	SafeRelease(depth);
	SafeRelease(device);
	SafeRelease(direct3D);
}

// An OpenGL device of its own on a hidden window, for the device-level cases.
class GfxGlSmokeDevice : public ::testing::Test
{
protected:
	void SetUp() override
	{
		if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
		{
			Skip("no video driver");
			return;
		}
		m_VideoStarted = true;
		m_pWindow = SDL_CreateWindow("gfx", 0, 0, 256, 256, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
		if (!m_pWindow)
		{
			Skip("no OpenGL window");
			return;
		}
		m_pDirect3D = CDirect3D::Create(ERenderer::OpenGl);
		if (!MakeDevice(WindowedParameters(256)))
			Skip("no OpenGL 3.3 core device");
	}

	bool MakeDevice(SPresentParameters parameters)
	{
		SafeRelease(m_pDevice);
		return m_pDirect3D &&
		       m_pDirect3D->CreateDevice(0, D3DDEVTYPE_HAL, m_pWindow, 0, parameters, &m_pDevice) == D3D_OK;
	}

	void Skip(const char* reason)
	{
		if (GlRequired())
			FAIL() << "ZORV_REQUIRE_GL=1 but " << reason << ": " << SDL_GetError();
		m_Skipped = reason;
	}

	void TearDown() override
	{
		SafeRelease(m_pDevice);
		SafeRelease(m_pDirect3D);
		if (m_pWindow)
			SDL_DestroyWindow(m_pWindow);
		if (m_VideoStarted)
			SDL_QuitSubSystem(SDL_INIT_VIDEO);
	}

	// A quad over the whole clip space at depth z in one colour.
	void DrawFullQuad(float z, uint32_t color)
	{
		const SColorVertex quad[4] = {
		    {-1, 1, z, color}, {1, 1, z, color}, {-1, -1, z, color}, {1, -1, z, color}};
		m_pDevice->SetFVF(COLOR_FVF);
		m_pDevice->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(SColorVertex));
	}

	SDL_Window* m_pWindow = nullptr;
	CDirect3D* m_pDirect3D = nullptr;
	CDevice* m_pDevice = nullptr;
	bool m_VideoStarted = false;
	const char* m_Skipped = nullptr;
};

TEST_F(GfxGlSmokeDevice, ATextureTargetIsDrawnTopFirstAndSampledLikeAnyTexture)
{
	if (m_Skipped)
		GTEST_SKIP() << m_Skipped;
	CDevice& device = *m_pDevice;
	CTexture* texture = DrawIntoTarget(device);
	CSurface* level = nullptr;
	texture->GetSurfaceLevel(0, &level);
	CSurface* copy = nullptr;
	device.CreateOffscreenPlainSurface(64, 32, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &copy);
	ASSERT_EQ(device.GetRenderTargetData(level, copy), D3D_OK);
	const std::vector<uint32_t>& target = copy->GetPixels();
	EXPECT_EQ(target[5 * 64 + 5], 0xFFFF0000u);
	EXPECT_EQ(target[5 * 64 + 31], 0xFFFF0000u);
	EXPECT_EQ(target[5 * 64 + 32], 0xFF00FF00u);
	EXPECT_EQ(target[15 * 64 + 5], 0xFFFF0000u);
	EXPECT_EQ(target[16 * 64 + 5], 0xFF00FF00u);
	SafeRelease(copy);
	SafeRelease(level);
	// The target as a texture on the back buffer, one texel per pixel, keeps its top up.
	device.BeginScene();
	device.Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0);
	device.SetTexture(0, texture);
	device.SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
	DrawRectangle(device, 0, 0, 64, 32, 0xFFFFFFFFu);
	device.SetTexture(0, nullptr);
	device.EndScene();
	const std::vector<uint32_t> screen = ReadTarget(device);
	EXPECT_EQ(screen[5 * 256 + 5] & 0xFFFFFFu, 0xFF0000u);
	EXPECT_EQ(screen[25 * 256 + 5] & 0xFFFFFFu, 0x00FF00u);
	EXPECT_EQ(screen[5 * 256 + 50] & 0xFFFFFFu, 0x00FF00u);
	EXPECT_EQ(screen[5 * 256 + 70] & 0xFFFFFFu, 0u);
	SafeRelease(texture);
	// The target went with its last holder: a lost device resets.
	device.SimulateDeviceLoss();
	SPresentParameters parameters = WindowedParameters(256);
	EXPECT_EQ(device.Reset(parameters), D3D_OK);
}

// A white triangle with a slanted edge: without multisampling every pixel is black or
// white; with four samples the edge has pixels in between, in the presented frame and
// in what is read back.
TEST_F(GfxGlSmokeDevice, MultisamplingSmoothsEdges)
{
	if (m_Skipped)
		GTEST_SKIP() << m_Skipped;
	for (uint32_t samples : {0u, 4u})
	{
		uint32_t levels = 0;
		if (samples && m_pDirect3D->CheckDeviceMultiSampleType(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, true, samples,
		                                                       &levels) != D3D_OK)
		{
			ADD_FAILURE() << "the GL driver offers no " << samples << " samples";
			continue;
		}
		SPresentParameters parameters = WindowedParameters(256);
		parameters.multiSampleType = samples;
		ASSERT_TRUE(MakeDevice(parameters));
		PrepareFlatDrawing(*m_pDevice);
		m_pDevice->BeginScene();
		m_pDevice->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0);
		const SScreenVertex triangle[3] = {{20, 20, 0, 1, 0xFFFFFFFFu, 0, 0},
		                                   {230, 60, 0, 1, 0xFFFFFFFFu, 0, 0},
		                                   {40, 230, 0, 1, 0xFFFFFFFFu, 0, 0}};
		m_pDevice->SetFVF(SCREEN_FVF);
		m_pDevice->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, triangle, sizeof(SScreenVertex));
		m_pDevice->EndScene();
		EXPECT_EQ(m_pDevice->Present(), D3D_OK);
		const std::vector<uint32_t> pixels = ReadTarget(*m_pDevice);
		int between = 0;
		int white = 0;
		for (uint32_t pixel : pixels)
		{
			const uint32_t red = (pixel >> 16) & 0xFF;
			between += red > 0 && red < 255 ? 1 : 0;
			white += red == 255 ? 1 : 0;
		}
		EXPECT_GT(white, 10000) << samples;
		if (samples)
			EXPECT_GT(between, 100) << samples;
		else
			EXPECT_EQ(between, 0) << samples;
		// A pixel written through a lock of the back buffer reaches every sample.
		CSurface* backBuffer = nullptr;
		m_pDevice->GetBackBuffer(0, 0, 0, &backBuffer);
		SLockedRect locked;
		ASSERT_EQ(backBuffer->LockRect(locked, nullptr, 0), D3D_OK);
		static_cast<uint32_t*>(locked.bits)[250 * 256 + 250] = 0xFF123456u;
		backBuffer->UnlockRect();
		SafeRelease(backBuffer);
		EXPECT_EQ(ReadTarget(*m_pDevice)[250 * 256 + 250] & 0xFFFFFFu, 0x123456u) << samples;
	}
}

// Fog towards black over a white quad at eye depth z: the pixel is 255 x the factor.
TEST_F(GfxGlSmokeDevice, FogFadesTowardsTheFogColourByItsMode)
{
	if (m_Skipped)
		GTEST_SKIP() << m_Skipped;
	struct SCase
	{
		const char* name;
		uint32_t tableMode;
		uint32_t vertexMode;
		bool range;
		float start, end, density, z;
		float factor;
	};
	const SCase cases[] = {
	    {"vertex linear", D3DFOG_NONE, D3DFOG_LINEAR, false, 0.0f, 1.0f, 0.0f, 0.25f, 0.75f},
	    {"vertex exp", D3DFOG_NONE, D3DFOG_EXP, false, 0.0f, 0.0f, 2.0f, 0.5f, 0.36788f},
	    {"vertex exp2", D3DFOG_NONE, D3DFOG_EXP2, false, 0.0f, 0.0f, 2.0f, 0.5f, 0.36788f},
	    {"table linear", D3DFOG_LINEAR, D3DFOG_NONE, false, 0.0f, 2.0f, 0.0f, 0.5f, 0.75f},
	    // Corners at (+-1, +-1, 0.5): 1.5 from the eye.
	    {"vertex linear range", D3DFOG_NONE, D3DFOG_LINEAR, true, 0.0f, 3.0f, 0.0f, 0.5f, 0.5f},
	    {"beyond the end", D3DFOG_NONE, D3DFOG_LINEAR, false, 0.0f, 0.25f, 0.0f, 0.5f, 0.0f},
	};
	CDevice& device = *m_pDevice;
	PrepareFlatDrawing(device);
	for (const SCase& item : cases)
	{
		device.SetRenderState(D3DRS_FOGENABLE, 1);
		device.SetRenderState(D3DRS_FOGCOLOR, 0xFF000000u);
		device.SetRenderState(D3DRS_FOGTABLEMODE, item.tableMode);
		device.SetRenderState(D3DRS_FOGVERTEXMODE, item.vertexMode);
		device.SetRenderState(D3DRS_RANGEFOGENABLE, item.range ? 1 : 0);
		device.SetRenderState(D3DRS_FOGSTART, std::bit_cast<uint32_t>(item.start));
		device.SetRenderState(D3DRS_FOGEND, std::bit_cast<uint32_t>(item.end));
		device.SetRenderState(D3DRS_FOGDENSITY, std::bit_cast<uint32_t>(item.density));
		device.BeginScene();
		device.Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF0000FFu, 1.0f, 0);
		DrawFullQuad(item.z, 0xFFFFFFFFu);
		device.EndScene();
		const uint32_t pixel = ReadTarget(device)[128 * 256 + 128];
		EXPECT_NEAR(int((pixel >> 8) & 0xFF), int(255.0f * item.factor + 0.5f), 2) << item.name;
	}
	// Transformed vertices bring their factor in the specular alpha; fog off leaves them.
	for (const bool fog : {true, false})
	{
		device.SetRenderState(D3DRS_FOGENABLE, fog ? 1 : 0);
		device.BeginScene();
		const SSpecularVertex quad[4] = {{0, 0, 0, 1, 0xFFFFFFFFu, 0x40000000u},
		                                 {256, 0, 0, 1, 0xFFFFFFFFu, 0x40000000u},
		                                 {0, 256, 0, 1, 0xFFFFFFFFu, 0x40000000u},
		                                 {256, 256, 0, 1, 0xFFFFFFFFu, 0x40000000u}};
		device.SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_SPECULAR);
		device.DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(SSpecularVertex));
		device.EndScene();
		const uint32_t pixel = ReadTarget(device)[128 * 256 + 128];
		EXPECT_NEAR(int((pixel >> 8) & 0xFF), fog ? 0x40 : 0xFF, 2) << fog;
	}
}

// A 2 x 1 texture, red then blue, over the whole target through a texture transform.
TEST_F(GfxGlSmokeDevice, TextureTransformsMoveTheCoordinates)
{
	if (m_Skipped)
		GTEST_SKIP() << m_Skipped;
	CDevice& device = *m_pDevice;
	CTexture* texture = nullptr;
	ASSERT_EQ(device.CreateTexture(2, 1, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture), D3D_OK);
	SLockedRect locked;
	ASSERT_EQ(texture->LockRect(0, locked, nullptr, 0), D3D_OK);
	static_cast<uint32_t*>(locked.bits)[0] = 0xFFFF0000u;
	static_cast<uint32_t*>(locked.bits)[1] = 0xFF0000FFu;
	texture->UnlockRect(0);
	struct SCase
	{
		const char* name;
		uint32_t flags;
		CMatrix4x4 matrix;
		uint32_t left, right;
	};
	CMatrix4x4 offset = CMatrix4x4::Identity();
	offset.m[2][0] = 0.5f; // (u, v, 1, 0): the third row moves 2D coordinates
	CMatrix4x4 half = CMatrix4x4::Identity();
	half.m[0][0] = 0.5f;
	CMatrix4x4 projected = CMatrix4x4::Identity();
	projected.m[2][2] = 2.0f;
	const SCase cases[] = {
	    {"off", D3DTTFF_DISABLE, offset, 0xFF0000u, 0x0000FFu},
	    {"identity", D3DTTFF_COUNT2, CMatrix4x4::Identity(), 0xFF0000u, 0x0000FFu},
	    {"offset", D3DTTFF_COUNT2, offset, 0x0000FFu, 0xFF0000u},
	    {"half", D3DTTFF_COUNT2, half, 0xFF0000u, 0xFF0000u},
	    {"projected", D3DTTFF_COUNT3 | D3DTTFF_PROJECTED, projected, 0xFF0000u, 0xFF0000u},
	};
	PrepareFlatDrawing(device);
	device.SetTexture(0, texture);
	device.SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
	for (const SCase& item : cases)
	{
		device.SetTransform(D3DTS_TEXTURE0, item.matrix);
		device.SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, item.flags);
		device.BeginScene();
		const STexturedVertex quad[4] = {
		    {-1, 1, 0.5f, 0, 0}, {1, 1, 0.5f, 1, 0}, {-1, -1, 0.5f, 0, 1}, {1, -1, 0.5f, 1, 1}};
		device.SetFVF(D3DFVF_XYZ | D3DFVF_TEX1);
		device.DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(STexturedVertex));
		device.EndScene();
		const std::vector<uint32_t> pixels = ReadTarget(device);
		EXPECT_EQ(pixels[128 * 256 + 10] & 0xFFFFFFu, item.left) << item.name;
		EXPECT_EQ(pixels[128 * 256 + 245] & 0xFFFFFFu, item.right) << item.name;
	}
	device.SetTexture(0, nullptr);
	SafeRelease(texture);
}

// A small quad with one blend weight between world matrix 0 (moved left) and world
// matrix 1 (moved right) lands where the weight puts it.
TEST_F(GfxGlSmokeDevice, VertexBlendingWeighsTheWorldMatrices)
{
	if (m_Skipped)
		GTEST_SKIP() << m_Skipped;
	struct SCase
	{
		uint32_t blend;
		float weight;
		int column;
	};
	// Clip x -0.5, 0 and 0.5 are columns 64, 128 and 192.
	const SCase cases[] = {{D3DVBF_1WEIGHTS, 1.0f, 64}, {D3DVBF_1WEIGHTS, 0.0f, 192},
	                       {D3DVBF_1WEIGHTS, 0.5f, 128}, {D3DVBF_DISABLE, 0.0f, 64}};
	CDevice& device = *m_pDevice;
	PrepareFlatDrawing(device);
	device.SetTransform(D3DTS_WORLDMATRIX(0), CMatrix4x4::Translation(-0.5f, 0.0f, 0.0f));
	device.SetTransform(D3DTS_WORLDMATRIX(1), CMatrix4x4::Translation(0.5f, 0.0f, 0.0f));
	for (const SCase& item : cases)
	{
		device.SetRenderState(D3DRS_VERTEXBLEND, item.blend);
		device.BeginScene();
		device.Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0);
		const float w = item.weight;
		const SBlendVertex quad[4] = {{-0.05f, 0.05f, 0.5f, w, 0xFFFFFFFFu},
		                              {0.05f, 0.05f, 0.5f, w, 0xFFFFFFFFu},
		                              {-0.05f, -0.05f, 0.5f, w, 0xFFFFFFFFu},
		                              {0.05f, -0.05f, 0.5f, w, 0xFFFFFFFFu}};
		device.SetFVF(D3DFVF_XYZB1 | D3DFVF_DIFFUSE);
		EXPECT_EQ(GetFVFVertexSize(D3DFVF_XYZB1 | D3DFVF_DIFFUSE), sizeof(SBlendVertex));
		device.DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(SBlendVertex));
		device.EndScene();
		const std::vector<uint32_t> pixels = ReadTarget(device);
		for (const int column : {64, 128, 192})
			EXPECT_EQ(pixels[128 * 256 + column] & 0xFFFFFFu, column == item.column ? 0xFFFFFFu : 0u)
			    << item.blend << " " << item.weight << " at " << column;
	}
	device.SetRenderState(D3DRS_VERTEXBLEND, D3DVBF_DISABLE);
}

TEST_F(GfxGlSmokeDevice, ADrawWithoutColoursIsWhiteAfterOneWithColoursAndStatesHoldAcrossReads)
{
	if (m_Skipped)
		GTEST_SKIP() << m_Skipped;
	CDevice& device = *m_pDevice;
	struct SPlainVertex
	{
		float x, y, z;
	};
	// Left half red from the vertices' colours, right half without colours (white), in
	// turn twice, with the back buffer read between: what one draw sent must not leak
	// into the next, and a read must not leave stale state behind.
	for (int round = 0; round < 2; ++round)
	{
		device.BeginScene();
		device.Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0);
		device.SetRenderState(D3DRS_LIGHTING, 0);
		const SColorVertex left[4] = {{-1, 1, 0.5f, 0xFFFF0000u},
		                              {0, 1, 0.5f, 0xFFFF0000u},
		                              {-1, -1, 0.5f, 0xFFFF0000u},
		                              {0, -1, 0.5f, 0xFFFF0000u}};
		device.SetFVF(COLOR_FVF);
		device.DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, left, sizeof(SColorVertex));
		const SPlainVertex right[4] = {{0, 1, 0.5f}, {1, 1, 0.5f}, {0, -1, 0.5f}, {1, -1, 0.5f}};
		device.SetFVF(D3DFVF_XYZ);
		device.DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, right, sizeof(SPlainVertex));
		device.EndScene();
		const std::vector<uint32_t> screen = ReadTarget(device);
		EXPECT_EQ(screen[128 * 256 + 64] & 0xFFFFFFu, 0xFF0000u) << "round " << round;
		EXPECT_EQ(screen[128 * 256 + 192] & 0xFFFFFFu, 0xFFFFFFu) << "round " << round;
	}
}
