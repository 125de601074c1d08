#include "graphics/kyvgraphics.h"

#include "app/application.h"
#include "defs/settings.h"
#include "graphics/countertype.h"
#include "graphics/graphicssettings.h"
#include "files/reader.h"
#include "graphics/texturehandler.h"
#include "graphics/weatherbillboardtype.h"
#include "log/logstream.h"
#include "objects/emfxactortype.h"
#include "objects/spritetype.h"
#include "platform/posixsysteminterface.h"
#include "graphics/provinceobject.h"
#include "text/localisedtext.h"

#include <algorithm>
#include <iterator>
#include <optional>

namespace
{
std::optional<SGraphicsHardware> g_Override;
} // namespace

SGraphicsHardware QueryGraphicsHardware()
{
	if (g_Override)
		return *g_Override;
	CGraphicsSettings defaults;
	CGraphicsSettings& settings = GetApplication() ? GetApplication()->GetGraphicsSettings() : defaults;
	SGraphicsHardware hardware;
	if (!settings.DetectHardware())
	{
		hardware.m_DeviceFailed = true;
		return hardware;
	}
	hardware.m_VideoMemoryMB = settings.GetVideoMemoryMB();
	hardware.m_PixelShaderVersion = settings.GetPixelShaderVersion();
	return hardware;
}

void SetGraphicsHardwareOverride(const SGraphicsHardware* hardware)
{
	if (hardware)
		g_Override = *hardware;
	else
		g_Override.reset();
}

bool CheckGraphicsHardware(const SGraphicsHardware& hardware)
{
	if (hardware.m_DeviceFailed)
		return false;
	if (hardware.m_VideoMemoryMB < 50)
	{
		LOG_STREAM(LOG_KERNEL_RELEASE) << "ERROR, 128MB of video memory is required, you have "
		                               << hardware.m_VideoMemoryMB << ".\n";
		ShowMessageBox("Warning", "128MB of video memory is required to run this game!\n However the game will start "
		                          "but this may cause instability and reduced graphics preformance.");
	}
	if (hardware.m_PixelShaderVersion < 0x200)
	{
		LOG_STREAM(LOG_KERNEL_RELEASE) << "ERROR, this game require PixelShader 2.0 or higher to run.\n";
		ShowMessageBox("Error", "This game require PixelShader 2.0 or higher to run.");
		return false;
	}
	return true;
}

// --- fonts and text

CKyvBitmapFont::~CKyvBitmapFont() = default;

void CKyvBitmapFont::DrawFlagIcon(const CString&, int, int)
{
}

void CKyvBitmapFont::DrawIconFrame(int, int, int, int)
{
}

void CKyvBitmapFont::DrawCounterIcon(const CString&, int, int)
{
}

CKyvGraphics::CKyvGraphics(SDL_Window* window, CGraphicsSettings* settings, CDirect3D* direct3D)
    : CGraphics(window, settings, direct3D), m_pWindow(window)
{
	LoadLoadingScreens();
}

CKyvGraphics::~CKyvGraphics()
{
	for (int slot : m_LoadingScreens)
		if (slot >= 0)
			GetTextureHandler().ReleaseTexture(slot);
	if (m_TextBackground >= 0)
		GetTextureHandler().ReleaseTexture(m_TextBackground);
}

void CKyvGraphics::ReadDefinitionFile(CReader& reader)
{
	ReadBlock(reader);
}

CPersistent* CKyvGraphics::Create(CReader& reader, int key)
{
	if (reader.IsKey(key, "bitmapfont"))
		return new CKyvBitmapFont(*this);
	if (reader.IsKey(key, "EMFXActorType"))
		return new CEmfxActorType(this);
	if (reader.IsKey(key, "weatherBillboardType"))
		return new CWeatherBillboardType();
	if (reader.IsKey(key, "CounterType"))
		return new CCounterType(this);
	if (reader.IsKey(key, "provinceType"))
		return new CProvinceType(this);
	if (reader.IsKey(key, "provinceWaterType"))
		return new CProvinceWaterType(this);
	// The game's own types, kept by name until their classes exist.
	static const char* const GAME_KEYWORDS[] = {"maskedShieldType", "flagType", "projectionType", "Masked3dFlag"};
	for (const char* keyword : GAME_KEYWORDS)
		if (reader.IsKey(key, keyword))
			return new CPlaceholderType(keyword);
	return CGraphics::Create(reader, key);
}

void CKyvGraphics::RenderSceneExtras()
{
	DrawQueuedCounters(*this);
}

void CKyvGraphics::LoadLoadingScreens()
{
	m_LoadingScreenNames.clear();
	for (const CString& name : GetSystemInterface()->ListFiles(LOADING_SCREEN_FOLDER, "dds", false))
		m_LoadingScreenNames.push_back(name);
	m_LoadingScreens.assign(m_LoadingScreenNames.size(), -1);
	for (size_t index = 0; index < m_LoadingScreenNames.size(); ++index)
	{
		const int slot = GetTextureHandler().LoadTexture(CString(LOADING_SCREEN_FOLDER) + "/" + m_LoadingScreenNames[index],
		                                                 true);
		// A picture that did not load keeps its place empty.
		if (slot >= 0 && GetTextureHandler().GetTexture(slot))
			m_LoadingScreens[index] = slot;
		else if (slot >= 0)
			GetTextureHandler().ReleaseTexture(slot);
	}
	m_TextBackground = GetTextureHandler().LoadTexture(LOADING_TEXT_BACKGROUND, true);
}

void CKyvGraphics::ReleaseLoadingScreens()
{
	for (size_t index = 1; index < m_LoadingScreens.size(); ++index)
		if (m_LoadingScreens[index] >= 0)
		{
			GetTextureHandler().ReleaseTexture(m_LoadingScreens[index]);
			m_LoadingScreens[index] = -1;
		}
}

void CKyvGraphics::DrawScreenQuad(float left, float top, float right, float bottom, int slot)
{
	CTexture* texture = GetTextureHandler().GetTexture(slot);
	if (!texture || texture->GetLevelCount() == 0)
		return;
	struct SVertex
	{
		float x, y, z, rhw;
		uint32_t color;
		float u, v;
	};
	// A picture whose sides are not powers of two fills only the top-left corner of its
	// texture: the quad shows that corner alone.
	const std::pair<int, int> picture = GetTextureHandler().GetTextureSize(slot);
	const float u = std::min(1.0f, static_cast<float>(picture.first) / static_cast<float>(texture->GetLevelWidth(0)));
	const float v =
	    std::min(1.0f, static_cast<float>(picture.second) / static_cast<float>(texture->GetLevelHeight(0)));
	// A quad in screen pixels (y down).
	const SVertex vertices[4] = {
	    {left - 0.5f, top - 0.5f, 0.5f, 1.0f, 0xFFFFFFFFu, 0.0f, 0.0f},
	    {right - 0.5f, top - 0.5f, 0.5f, 1.0f, 0xFFFFFFFFu, u, 0.0f},
	    {left - 0.5f, bottom - 0.5f, 0.5f, 1.0f, 0xFFFFFFFFu, 0.0f, v},
	    {right - 0.5f, bottom - 0.5f, 0.5f, 1.0f, 0xFFFFFFFFu, u, v},
	};
	CDevice* device = GetDevice();
	device->SetTexture(0, texture);
	device->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1);
	device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, vertices, sizeof(SVertex));
}

void CKyvGraphics::DrawLoadingText(const CString& text)
{
	CDevice* device = GetDevice();
	if (!IsDeviceReady() || device == nullptr)
		return;
	if (!m_LoadingFontLooked)
	{
		m_pLoadingFont = dynamic_cast<CBitmapFont*>(GetBitmapFont(LOADING_FONT));
		m_LoadingFontLooked = true;
	}
	const float width = static_cast<float>(GetResolution().first);
	const float height = static_cast<float>(GetResolution().second);
	device->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
	device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
	device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
	device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
	device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
	DrawScreenQuad(width / 2.0f - 300.0f, height - 108.0f, width / 2.0f + 300.0f, height - 4.0f, m_TextBackground);
	if (m_pLoadingFont)
	{
		// Centred in the band 8 to 108 pixels above the bottom edge.
		const float x = (width - static_cast<float>(m_pLoadingFont->GetTextWidth(text))) / 2.0f;
		const float y = height - 58.0f - static_cast<float>(m_pLoadingFont->GetTextHeight(text)) / 2.0f;
		m_pLoadingFont->DrawText(text, static_cast<float>(static_cast<int>(x)), static_cast<float>(static_cast<int>(y)),
		                         LOADING_TEXT_COLOR);
	}
	device->SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
	device->SetTexture(0, nullptr);
}

void CKyvGraphics::DrawLoadingScreen(const CString& key)
{
	DrawLoadingScreen(CLocalisedText(key).Format(CSettings::GetTextSettings()), true, true);
}

void CKyvGraphics::DrawLoadingScreen(const CString& text, bool draw, bool advance)
{
	LOG_STREAM(LOG_GAME) << "Load text  " << text << "\n";
	m_LoadingTexts.push_back(text);
	if (!m_LoadingFontLooked)
	{
		m_pLoadingFont = dynamic_cast<CBitmapFont*>(GetBitmapFont(LOADING_FONT));
		m_LoadingFontLooked = true;
	}
	if (!draw)
		return;
	const int count = static_cast<int>(m_LoadingScreens.size());
	if (advance && count > 0)
	{
		m_CurrentLoadingScreen = std::min(m_CurrentLoadingScreen + 1, count - 1);
		m_LoadingScreenCounter = 0;
	}
	if (!IsDeviceReady())
		return;
	CDevice* device = GetDevice();
	const float width = static_cast<float>(GetResolution().first);
	const float height = static_cast<float>(GetResolution().second);
	if (m_HalfWidth == 0.0f)
		m_HalfWidth = width / 2.0f;
	// The first picture from the current one on that is still there.
	int picture = -1;
	for (int tried = 0; tried < count && picture < 0; ++tried)
	{
		const int index = (m_CurrentLoadingScreen + tried) % count;
		if (m_LoadingScreens[static_cast<size_t>(index)] >= 0 &&
		    GetTextureHandler().GetTexture(m_LoadingScreens[static_cast<size_t>(index)]))
		{
			picture = m_LoadingScreens[static_cast<size_t>(index)];
			m_CurrentLoadingScreen = index;
		}
	}
	BeginScene(true);
	Begin2D();
	device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
	// A square as wide as the screen (its first width), centred.
	if (picture >= 0)
		DrawScreenQuad(width / 2.0f - m_HalfWidth, height / 2.0f - m_HalfWidth, width / 2.0f + m_HalfWidth,
		               height / 2.0f + m_HalfWidth, picture);
	DrawLoadingText(text);
	EndScene();
	Present();
}
