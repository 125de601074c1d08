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
#include "text/localisedtext.h"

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

CKyvGraphics::~CKyvGraphics()
{
	if (m_LoadingPicture >= 0)
		GetTextureHandler().ReleaseTexture(m_LoadingPicture);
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
	// The game's own types, kept by name until their classes exist.
	static const char* const GAME_KEYWORDS[] = {"maskedShieldType", "provinceType",         "flagType",
	                                            "provinceWaterType", "projectionType",      "Masked3dFlag"};
	for (const char* keyword : GAME_KEYWORDS)
		if (reader.IsKey(key, keyword))
			return new CPlaceholderType(keyword);
	return CGraphics::Create(reader, key);
}

void CKyvGraphics::RenderSceneExtras()
{
	DrawQueuedCounters(*this);
}

void CKyvGraphics::DrawLoadingScreen(const CString& key)
{
	const CString text = CLocalisedText(key).Format(CSettings::GetTextSettings());
	m_LoadingTexts.push_back(text);
	// The next picture in turn.
	const int count = static_cast<int>(std::size(LOADING_PICTURES));
	if (m_LoadingPicture >= 0)
		GetTextureHandler().ReleaseTexture(m_LoadingPicture);
	m_LoadingPicture = LoadTexture(LOADING_PICTURES[m_NextLoadingPicture % count]);
	m_NextLoadingPicture = (m_NextLoadingPicture + 1) % count;
	if (!IsDeviceReady())
		return;
	CDevice* device = GetDevice();
	const float width = static_cast<float>(GetResolution().first);
	const float height = static_cast<float>(GetResolution().second);
	BeginScene(true);
	Begin2D();
	if (CTexture* picture = GetTextureHandler().GetTexture(m_LoadingPicture))
	{
		struct SVertex
		{
			float x, y, z, rhw;
			uint32_t color;
			float u, v;
		};
		const SVertex quad[4] = {
		    {-0.5f, -0.5f, 0.0f, 1.0f, 0xFFFFFFFFu, 0.0f, 0.0f},
		    {width - 0.5f, -0.5f, 0.0f, 1.0f, 0xFFFFFFFFu, 1.0f, 0.0f},
		    {-0.5f, height - 0.5f, 0.0f, 1.0f, 0xFFFFFFFFu, 0.0f, 1.0f},
		    {width - 0.5f, height - 0.5f, 0.0f, 1.0f, 0xFFFFFFFFu, 1.0f, 1.0f},
		};
		device->SetTexture(0, picture);
		device->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1);
		device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(SVertex));
	}
	if (CBitmapFont* font = dynamic_cast<CBitmapFont*>(GetBitmapFont(LOADING_FONT)))
	{
		// Centred, a tenth of the screen above its bottom edge.
		device->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
		device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
		device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
		const float x = (width - static_cast<float>(font->GetTextWidth(text))) / 2.0f;
		const float y = height * 0.9f - static_cast<float>(font->GetTextHeight(text));
		font->DrawText(text, static_cast<float>(static_cast<int>(x)), static_cast<float>(static_cast<int>(y)),
		               LOADING_TEXT_COLOR);
		device->SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
	}
	device->SetTexture(0, nullptr);
	EndScene();
	Present();
}
