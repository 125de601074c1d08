#pragma once
// Test support for the graphics device layer: a null device layer with a capability
// profile, settings for a windowed 1024 x 768 game, and a graphics object made from
// both, with files looked up on disc.

#include "files/discfile.h"
#include "graphics/bitmap.h"
#include "graphics/d3dxtexture.h"
#include "graphics/device.h"
#include "graphics/graphics.h"
#include "graphics/graphicssettings.h"
#include "graphics/nullbackend.h"
#include "graphics/texturehandler.h"
#include "objects/objecttype.h"

#include "scriptfolder.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#ifndef ZORV_FIXTURES
#define ZORV_FIXTURES "tests/fixtures"
#endif

// The vertex the text drawing writes for a glyph's corner: position, colour, texture place.
struct SGlyphVertex
{
	float x, y, z;
	uint32_t color;
	float u, v;
};

// A directional light of a direction and two colours, as a light type makes one.
class CTestLight : public CLight
{
public:
	CTestLight(const CVector3& direction, const CColor& diffuse, const CColor& ambient)
	{
		const float diffuseValues[4] = {diffuse.GetRed(), diffuse.GetGreen(), diffuse.GetBlue(), diffuse.GetAlpha()};
		const float ambientValues[4] = {ambient.GetRed(), ambient.GetGreen(), ambient.GetBlue(), ambient.GetAlpha()};
		SetType(SLightRecord::DIRECTIONAL);
		SetDirection(direction);
		SetDiffuse(diffuseValues);
		SetAmbient(ambientValues);
	}
};

// The project's data/ folder, as an absolute path.
inline std::string DataFolder()
{
	return std::filesystem::absolute(std::string(ZORV_FIXTURES) + "/../../data").lexically_normal().string();
}

inline std::string GraphicsFixture(const std::string& name)
{
	return std::string(ZORV_FIXTURES) + "/graphics/" + name;
}

inline std::string ReadWholeText(const std::string& path)
{
	std::ifstream file(path, std::ios::binary);
	return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

inline SNullProfile MakeProfile(uint64_t videoMemory = 134217728)
{
	SNullProfile profile;
	profile.videoMemory = videoMemory;
	profile.modes = {{1024, 768, 60, D3DFMT_X8R8G8B8}, {1024, 768, 75, D3DFMT_X8R8G8B8},
	                 {1280, 960, 60, D3DFMT_X8R8G8B8}, {1280, 800, 60, D3DFMT_X8R8G8B8},
	                 {1920, 1200, 60, D3DFMT_X8R8G8B8}};
	profile.desktop = {1920, 1200, 60, D3DFMT_X8R8G8B8};
	profile.multiSamples = {{2, 1}, {4, 3}, {8, 1}};
	return profile;
}

// A device layer over the null back end (the caller releases it).
inline CDirect3D* MakeNullDirect3D(const SNullProfile& profile)
{
	return new CDirect3D(std::make_unique<CNullAdapterSource>(profile), ERenderer::Null);
}

// A graphics object over the null back end, after the settings were probed.
class CNullGraphicsTest : public ::testing::Test
{
protected:
	void MakeGraphics(const SNullProfile& profile, bool fullScreen = false, int width = 1024, int height = 768)
	{
		CTextureHandler::ResetSlotHint();
		ClearMultiSampleSupport();
		m_Settings.SetSize(width, height);
		m_Settings.SetFullScreen(fullScreen);
		m_pDirect3D = MakeNullDirect3D(profile);
		ASSERT_TRUE(m_Settings.DetectHardware(*m_pDirect3D, nullptr));
		m_pGraphics = std::make_unique<CGraphics>(nullptr, &m_Settings, m_pDirect3D);
	}

	void TearDown() override
	{
		m_pGraphics.reset();
		SafeRelease(m_pDirect3D);
		CGraphics::SetSleepFunction(nullptr);
	}

	CNullBackend& Backend() { return static_cast<CNullBackend&>(m_pGraphics->GetDevice()->GetBackend()); }

	CDiscTestSystemInterface m_System;
	CGraphicsSettings m_Settings;
	CDirect3D* m_pDirect3D = nullptr;
	std::unique_ptr<CGraphics> m_pGraphics;
};

// True under ZORV_REQUIRE_GL=1: a missing OpenGL then fails the test instead of skipping it.
inline bool GlRequired()
{
	const char* required = std::getenv("ZORV_REQUIRE_GL");
	return required && *required == '1';
}

// A video driver and a hidden OpenGL window for the test; skipped (failed under
// ZORV_REQUIRE_GL=1) where there is none.
class CGlWindowTest : public ::testing::Test
{
protected:
	bool OpenWindow(int width, int height)
	{
		if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
			return Skip("no video driver");
		m_VideoStarted = true;
		SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
		SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
		SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
		m_pWindow = SDL_CreateWindow("gfx", 0, 0, width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
		if (!m_pWindow)
			return Skip("no OpenGL window");
		m_pDirect3D = CDirect3D::Create(ERenderer::OpenGl);
		return m_pDirect3D != nullptr || Skip("no OpenGL device layer");
	}
	// A graphics object of the kind (CGraphics or the game's) over the window, the settings
	// sized to it; null, and the test skipped, where no OpenGL 3.3 core device can be made.
	template <typename TGraphics>
	std::unique_ptr<TGraphics> MakeGraphicsOnWindow(CGraphicsSettings& settings, int width, int height)
	{
		settings.SetSize(width, height);
		settings.SetFullScreen(false);
		try
		{
			return std::make_unique<TGraphics>(m_pWindow, &settings, m_pDirect3D);
		}
		catch (const CException&)
		{
			Skip("no OpenGL 3.3 core device");
			return nullptr;
		}
	}
	bool Skip(const char* reason)
	{
		if (GlRequired())
			ADD_FAILURE() << "ZORV_REQUIRE_GL=1 but " << reason << ": " << SDL_GetError();
		m_Skipped = reason;
		return false;
	}
	void CloseWindow()
	{
		SafeRelease(m_pDirect3D);
		if (m_pWindow)
			SDL_DestroyWindow(m_pWindow);
		m_pWindow = nullptr;
		if (m_VideoStarted)
			SDL_QuitSubSystem(SDL_INIT_VIDEO);
		m_VideoStarted = false;
	}

	SDL_Window* m_pWindow = nullptr;
	CDirect3D* m_pDirect3D = nullptr;
	bool m_VideoStarted = false;
	const char* m_Skipped = nullptr;
};

// Present parameters of a windowed size x size back buffer with a depth buffer, presenting
// at once.
inline SPresentParameters WindowedParameters(int size)
{
	SPresentParameters parameters;
	parameters.backBufferWidth = static_cast<uint32_t>(size);
	parameters.backBufferHeight = static_cast<uint32_t>(size);
	parameters.backBufferFormat = D3DFMT_X8R8G8B8;
	parameters.windowed = true;
	parameters.enableAutoDepthStencil = true;
	parameters.autoDepthStencilFormat = D3DFMT_D24S8;
	parameters.presentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
	return parameters;
}

// An OpenGL device (no graphics object) over a hidden size x size window; skipped (failed
// under ZORV_REQUIRE_GL=1) where there is none.
class CGlDeviceTest : public CGlWindowTest
{
protected:
	explicit CGlDeviceTest(int size) : m_Size(size) {}
	void SetUp() override
	{
		if (!OpenWindow(m_Size, m_Size))
			return;
		SPresentParameters parameters = WindowedParameters(m_Size);
		if (m_pDirect3D->CreateDevice(0, D3DDEVTYPE_HAL, m_pWindow, 0, parameters, &m_pDevice) != D3D_OK)
			Skip("no OpenGL 3.3 core device");
	}
	void TearDown() override
	{
		SafeRelease(m_pDevice);
		CloseWindow();
	}
	// Render target 0 as RGB (the alpha byte cleared), rows top first.
	std::vector<uint32_t> Read()
	{
		CSurface* target = nullptr;
		EXPECT_EQ(m_pDevice->GetRenderTarget(0, &target), D3D_OK);
		CSurface* copy = nullptr;
		EXPECT_EQ(m_pDevice->CreateOffscreenPlainSurface(static_cast<uint32_t>(m_Size), static_cast<uint32_t>(m_Size),
		                                                 D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &copy),
		          D3D_OK);
		std::vector<uint32_t> pixels;
		if (target && copy && m_pDevice->GetRenderTargetData(target, copy) == D3D_OK)
			pixels = copy->GetPixels();
		for (uint32_t& pixel : pixels)
			pixel &= 0xFFFFFFu;
		SafeRelease(copy);
		SafeRelease(target);
		return pixels;
	}

	int m_Size;
	CDevice* m_pDevice = nullptr;
};

// A graphics object over OpenGL on a hidden 1024 x 768 window.
class CGlGraphicsTest : public CGlWindowTest
{
protected:
	void SetUp() override
	{
		CTextureHandler::ResetSlotHint();
		if (OpenWindow(1024, 768))
			m_pGraphics = MakeGraphicsOnWindow<CGraphics>(m_Settings, 1024, 768);
	}
	void TearDown() override
	{
		m_pGraphics.reset();
		CloseWindow();
	}
	// The frame presented last, as a bitmap: saved as name in a scratch folder (and into the
	// folder that ZORV_WRITE_GOLDEN names when it is set) and read back from there.
	std::unique_ptr<CBitmap> ReadBack(const char* name)
	{
		CSurface* surface = nullptr;
		EXPECT_EQ(m_pGraphics->GetDevice()->CreateOffscreenPlainSurface(1024, 768, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM,
		                                                                &surface),
		          D3D_OK);
		EXPECT_EQ(m_pGraphics->GetDevice()->GetFrontBufferData(0, surface), D3D_OK);
		CScratchWorkingFolder folder;
		EXPECT_EQ(D3DXSaveSurfaceToFile(name, D3DXIFF_BMP, surface, nullptr, nullptr), D3D_OK);
		SafeRelease(surface);
		if (const char* out = std::getenv("ZORV_WRITE_GOLDEN"))
			std::filesystem::copy_file(name, std::string(out) + "/" + name,
			                           std::filesystem::copy_options::overwrite_existing);
		CDiscFile file(name, CFile::MODE_BINARY, false);
		return std::make_unique<CBitmap>(file);
	}

	CGraphicsSettings m_Settings;
	std::unique_ptr<CGraphics> m_pGraphics;
};

// A 16 x 16 frame picture made in memory: a light edge of 3 pixels around a dark middle
// (the caller releases it; null when it cannot be made).
inline CTexture* MakeFrameTexture(CDevice& device)
{
	CTexture* frame = nullptr;
	device.CreateTexture(16, 16, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &frame);
	SLockedRect locked{};
	if (frame && frame->LockRect(0, locked, nullptr, 0) == D3D_OK)
	{
		for (int y = 0; y < 16; ++y)
			for (int x = 0; x < 16; ++x)
				reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(locked.bits) + y * locked.pitch)[x] =
				    x < 3 || y < 3 || x > 12 || y > 12 ? 0xFFC0B080u : 0xFF302820u;
		frame->UnlockRect(0);
	}
	return frame;
}

// Draws the texture unfiltered on a screen quad of its size with its top-left corner at
// the pixel (left, top), alpha blended; stage 0 modulates again afterwards.
inline void DrawTextureQuad(CDevice& device, CTexture* texture, float left, float top, std::pair<int, int> size)
{
	struct SVertex
	{
		float x, y, z, rhw;
		uint32_t color;
		float u, v;
	};
	left -= 0.5f;
	top -= 0.5f;
	const float right = left + static_cast<float>(size.first);
	const float bottom = top + static_cast<float>(size.second);
	const SVertex quad[4] = {{left, top, 0, 1, 0xFFFFFFFFu, 0, 0},
	                         {right, top, 0, 1, 0xFFFFFFFFu, 1, 0},
	                         {left, bottom, 0, 1, 0xFFFFFFFFu, 0, 1},
	                         {right, bottom, 0, 1, 0xFFFFFFFFu, 1, 1}};
	device.SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
	device.SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
	device.SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
	device.SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
	device.SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
	device.SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
	device.SetTexture(0, texture);
	device.SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1);
	device.DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(SVertex));
	device.SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
	device.SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
}

// The 1024 x 768 frame presented last, row by row from the top (empty when it cannot be
// read).
inline std::vector<uint32_t> ReadPresentedFrame(CGraphics& graphics)
{
	std::vector<uint32_t> pixels;
	CSurface* surface = nullptr;
	graphics.GetDevice()->CreateOffscreenPlainSurface(1024, 768, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &surface);
	if (!surface)
		return pixels;
	SLockedRect locked{};
	if (graphics.GetDevice()->GetFrontBufferData(0, surface) == D3D_OK && surface->LockRect(locked, nullptr, 0) == D3D_OK)
	{
		pixels.resize(size_t(1024) * 768);
		for (int y = 0; y < 768; ++y)
			std::memcpy(&pixels[size_t(y) * 1024], static_cast<const uint8_t*>(locked.bits) + y * locked.pitch,
			            1024 * sizeof(uint32_t));
		surface->UnlockRect();
	}
	SafeRelease(surface);
	return pixels;
}

// The frame presented last against a golden image: the pixels more than 2 apart in a
// channel (-1 when the frame cannot be read or the sizes differ) and the pixels other
// than the background.
struct SGoldenComparison
{
	int differences = -1;
	int drawn = 0;
};

// Reads the 1024 x 768 frame presented last and compares it with the golden BMP; the
// frame is saved as shotName in a scratch folder, and also into the folder that
// ZORV_WRITE_GOLDEN names when it is set.
inline SGoldenComparison CompareFrameWithGolden(CGraphics& graphics, const std::string& shotName,
                                                const std::string& golden, uint32_t background)
{
	SGoldenComparison result;
	CSurface* surface = nullptr;
	if (graphics.GetDevice()->CreateOffscreenPlainSurface(1024, 768, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &surface) !=
	        D3D_OK ||
	    graphics.GetDevice()->GetFrontBufferData(0, surface) != D3D_OK)
	{
		SafeRelease(surface);
		return result;
	}
	CScratchWorkingFolder folder;
	const bool saved = D3DXSaveSurfaceToFile(shotName.c_str(), D3DXIFF_BMP, surface, nullptr, nullptr) == D3D_OK;
	SafeRelease(surface);
	if (!saved)
		return result;
	if (const char* out = std::getenv("ZORV_WRITE_GOLDEN"))
		std::filesystem::copy_file(shotName, std::string(out) + "/" + shotName,
		                           std::filesystem::copy_options::overwrite_existing);
	CDiscFile shotFile(shotName.c_str(), CFile::MODE_BINARY, false);
	CBitmap shot(shotFile);
	CDiscFile goldenFile(golden.c_str(), CFile::MODE_BINARY, false);
	CBitmap expected(goldenFile);
	if (shot.GetWidth() != expected.GetWidth() || shot.GetHeight() != expected.GetHeight())
		return result;
	result.differences = 0;
	for (int y = 0; y < expected.GetHeight(); ++y)
		for (int x = 0; x < expected.GetWidth(); ++x)
		{
			for (int shift : {0, 8, 16})
				if (std::abs(int((shot.GetPixel(x, y) >> shift) & 0xFF) - int((expected.GetPixel(x, y) >> shift) & 0xFF)) >
				    2)
				{
					++result.differences;
					break;
				}
			result.drawn += shot.GetPixel(x, y) != (background & 0xFFFFFFu) ? 1 : 0;
		}
	return result;
}
