/*
 * The game's layer over the general graphics: it judges the hardware, turns definition keywords
 * into object types, draws icons inside bitmap text and shows the loading screens. Create makes
 * the types, and CreateFlag later finds one by name to build a flag from it. Fonts load their icon
 * textures at first use and hold them until they are destroyed. Loading pictures are loaded by the
 * constructor, and all but the first can be given up early. Throughout, a texture slot of -1 means
 * that there is no picture.
 */
#include "graphics/kyvgraphics.h"

#include "app/application.h"
#include "country/countrytag.h"
#include "defs/settings.h"
#include "graphics/countertype.h"
#include "graphics/device.h"
#include "graphics/graphicssettings.h"
#include "files/reader.h"
#include "graphics/texturehandler.h"
#include "graphics/flagtype.h"
#include "graphics/weatherbillboardtype.h"
#include "log/logstream.h"
#include "objects/emfxactortype.h"
#include "objects/spritetype.h"
#include "objects/typefactory.h"
#include "platform/posixsysteminterface.h"
#include "graphics/provinceobject.h"
#include "text/localisedtext.h"

#include <algorithm>
#include <iterator>
#include <optional>

namespace
{
// Empty means that the settings are asked; a value here replaces their answer entirely.
std::optional<SGraphicsHardware> g_Override;
} // namespace

SGraphicsHardware QueryGraphicsHardware()
{
	if (g_Override)
		return *g_Override;
	// Stands in when there is no application yet; what it detects is then lost with it on return.
	CGraphicsSettings defaults;
	CGraphicsSettings& settings = GetApplication() ? GetApplication()->GetGraphicsSettings() : defaults;
	SGraphicsHardware hardware;
	if (!settings.DetectHardware())
	{
		// The memory and shader fields keep their defaults here, so a caller has to look at
		// m_DeviceFailed first.
		hardware.m_DeviceFailed = true;
		return hardware;
	}
	hardware.m_VideoMemoryMB = settings.GetVideoMemoryMB();
	hardware.m_PixelShaderVersion = settings.GetPixelShaderVersion();
	return hardware;
}

void SetGraphicsHardwareOverride(const SGraphicsHardware* hardware)
{
	// The values are copied, so the caller's structure may go away afterwards. Null brings back
	// the real query.
	if (hardware)
		g_Override = *hardware;
	else
		g_Override.reset();
}

// Decides whether the game may start. A failed device is refused without a message, little video
// memory only brings a warning, and an old pixel shader is refused with an error.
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
	// The major version is in the high byte: 0x200 is 2.0, and 1.4, as 0x104, is refused.
	if (hardware.m_PixelShaderVersion < 0x200)
	{
		LOG_STREAM(LOG_KERNEL_RELEASE) << "ERROR, this game require PixelShader 2.0 or higher to run.\n";
		ShowMessageBox("Error", "This game require PixelShader 2.0 or higher to run.");
		return false;
	}
	return true;
}

// --- fonts and text

namespace
{
// A vertex of the icons' quads: position and one texture coordinate.
struct SIconVertex
{
	float x, y, z;
	float u, v;
};
// The size is the stride given to DrawPrimitiveUP: 12 bytes of position and 8 of texture
// coordinates, as the format there says.
static_assert(sizeof(SIconVertex) == 20, "the icons' vertices are 20 bytes");

// The flag icon: 23 x 11 pixels, 3 pixels below the top of the line.
constexpr float FLAG_ICON_WIDTH = 23.0f;
constexpr float FLAG_ICON_HEIGHT = 11.0f;
constexpr float FLAG_ICON_DROP = 3.0f;
// The counter symbol: 30 x 16 pixels showing this part of its sprite's picture.
constexpr float COUNTER_ICON_HEIGHT = 16.0f;
constexpr float COUNTER_U0 = 0.26f;
constexpr float COUNTER_V0 = 0.23f;
constexpr float COUNTER_U1 = 0.75f;
constexpr float COUNTER_V1 = 0.55f;
} // namespace

CKyvBitmapFont::~CKyvBitmapFont()
{
	// The textures go back to the graphics' handler, so the graphics must outlive its fonts. The
	// icon array is null when no icon was ever needed, and the counter list also holds -1 for
	// files that failed.
	CTextureHandler& textures = GetFontGraphics().GetTextureHandler();
	if (m_pIcons)
		for (int slot = 0; slot < ICON_SLOTS; ++slot)
			if (m_pIcons[slot].texture >= 0)
				textures.ReleaseTexture(m_pIcons[slot].texture);
	for (const auto& [file, texture] : m_CounterTextures)
		if (texture >= 0)
			textures.ReleaseTexture(texture);
}

void CKyvBitmapFont::LoadInlineIcons()
{
	// Set before anything can fail, so a font tries this once; a sprite type defined afterwards is
	// not picked up.
	m_IconsLoaded = true;
	m_pIcons = std::make_unique<SIcon[]>(ICON_SLOTS);
	CGraphics& graphics = GetFontGraphics();
	CTextureHandler& textures = graphics.GetTextureHandler();
	const std::pair<int, const char*> sprites[] = {{MONEY_ICON, MONEY_SPRITE}, {STRENGTH_ICON, STRENGTH_SPRITE}};
	for (const auto& [slot, name] : sprites)
	{
		// A missing type, one without frames or a picture that does not load leaves the
		// slot empty: its codes draw nothing.
		const auto* type = dynamic_cast<const CSpriteType*>(graphics.GetSpriteType(name));
		if (type == nullptr || type->GetFrameCount() <= 0 || type->GetTextureFile().IsEmpty())
			continue;
		const int texture = textures.LoadTexture(type->GetTextureFile(), true);
		CTexture* loaded = textures.GetTexture(texture);
		const std::pair<int, int> size = textures.GetTextureSize(texture);
		// The level count is checked because the divisions below need the size of level 0. A slot
		// may have been handed out even for an unusable picture, so it is given back.
		if (loaded == nullptr || loaded->GetLevelCount() == 0 || size.first <= 0 || size.second <= 0)
		{
			if (texture >= 0)
				textures.ReleaseTexture(texture);
			continue;
		}
		// A picture whose sides are not powers of two fills the top-left corner of its
		// texture.
		SIcon& icon = m_pIcons[slot];
		// A 48 x 16 picture in a 64 x 16 texture has uExtent 0.75 and vExtent 1; with 4 frames
		// each is 12 pixels wide.
		icon.texture = texture;
		icon.frames = type->GetFrameCount();
		icon.uExtent = static_cast<float>(size.first) / static_cast<float>(loaded->GetLevelWidth(0));
		icon.vExtent = static_cast<float>(size.second) / static_cast<float>(loaded->GetLevelHeight(0));
		icon.frameWidth = size.first / icon.frames;
		icon.height = size.second;
	}
}

// Here y grows upwards, so callers pass a bottom smaller than the top, and v0 belongs to the top
// edge. The icon's texture and vertex format stay set on the device, so glyphs drawn afterwards
// need their own set again.
void CKyvBitmapFont::DrawIconQuad(CTexture* texture, float left, float top, float right, float bottom, float u0,
                                  float v0, float u1, float v1)
{
	CDevice* device = GetFontGraphics().GetDevice();
	if (device == nullptr)
		return;
	// The glyphs' half-pixel shift: the quad's edges on the pixels' edges.
	left -= 0.5f;
	right -= 0.5f;
	top += 0.5f;
	bottom += 0.5f;
	const SIconVertex vertices[4] = {
	    {left, top, 0.0f, u0, v0},
	    {right, top, 0.0f, u1, v0},
	    {right, bottom, 0.0f, u1, v1},
	    {left, bottom, 0.0f, u0, v1},
	};
	device->SetTexture(0, texture);
	device->SetFVF(D3DFVF_XYZ | D3DFVF_TEX1);
	device->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, vertices, sizeof(SIconVertex));
}

void CKyvBitmapFont::DrawFlagIcon(const CString& tag, int x, int y)
{
	if (!m_IconsLoaded)
		LoadInlineIcons();
	// Only the game's graphics has an atlas: a font of any other graphics draws no flag, and
	// neither does one whose atlas has no texture.
	const auto* graphics = dynamic_cast<const CKyvGraphics*>(&GetFontGraphics());
	const CFlagAtlas* atlas = graphics ? graphics->GetFlagAtlas() : nullptr;
	if (atlas == nullptr || atlas->GetTexture() == nullptr)
		return;
	// A tag the database does not know is the empty tag, whose cell is the first.
	const int index = CCountryDataBase::GetInstance().FindTag(tag).GetIndex();
	const auto [u, v] = atlas->GetCellOrigin(index);
	const auto [columns, rows] = atlas->GetGridSize();
	// The font's y grows upwards: the flag hangs 3 pixels below the line's top.
	const float left = static_cast<float>(x);
	// With y = 100 the flag reaches from 97 down to 86.
	const float top = static_cast<float>(y) - FLAG_ICON_DROP;
	// In a grid of 8 columns and 4 rows a cell is 0.125 x 0.25, so the origin (0.25, 0.5) ends at
	// (0.375, 0.75). The lower bound of 1 keeps an empty grid from dividing by zero.
	DrawIconQuad(atlas->GetTexture(), left, top, left + FLAG_ICON_WIDTH, top - FLAG_ICON_HEIGHT, u, v,
	             u + 1.0f / static_cast<float>(std::max(columns, 1)), v + 1.0f / static_cast<float>(std::max(rows, 1)));
}
// The height an icon code takes below the top of its line, 0 for a code that is no icon. The code
// is unsigned so that 0xA3 and 0xA4 can match; a signed char would hold them as negative numbers.
int CKyvBitmapFont::GetIconHeight(unsigned char code) const
{
	switch (code)
	{
	// 3 + 11 = 14, the distance from the line's top to the bottom edge that DrawFlagIcon uses.
	case '@': return static_cast<int>(FLAG_ICON_DROP + FLAG_ICON_HEIGHT);
	case 0xA3: return static_cast<int>(COUNTER_ICON_HEIGHT);  // a counter symbol
	case 0xA4:                                                // the money icon
	case '{':                                                 // a strength frame
	{
		// The slots are built as the first icon's draw builds them.
		if (!m_IconsLoaded)
			const_cast<CKyvBitmapFont*>(this)->LoadInlineIcons();
		// Measuring a text can come before drawing one, so the slots must exist by here. An empty
		// slot counts as no height.
		const SIcon& slot = m_pIcons[code == '{' ? STRENGTH_ICON : MONEY_ICON];
		return slot.texture >= 0 ? slot.height : 0;
	}
	default: return 0;
	}
}

void CKyvBitmapFont::DrawIconFrame(int icon, int x, int y, int frame)
{
	if (!m_IconsLoaded)
		LoadInlineIcons();
	if (icon < 0 || icon >= ICON_SLOTS)
		return;
	const SIcon& entry = m_pIcons[icon];
	CTexture* texture = GetFontGraphics().GetTextureHandler().GetTexture(entry.texture);
	if (entry.texture < 0 || texture == nullptr || entry.frames <= 0)
		return;
	// A frame beyond the picture's frames is cut at its edge.
	const float step = entry.uExtent / static_cast<float>(entry.frames);
	// With uExtent 0.75 and 4 frames a step is 0.1875: frame 1 shows 0.1875 to 0.375, while frame
	// 4 has both edges at 0.75.
	const float u0 = std::min(static_cast<float>(frame) * step, entry.uExtent);
	const float u1 = std::min(static_cast<float>(frame + 1) * step, entry.uExtent);
	const float left = static_cast<float>(x);
	const float top = static_cast<float>(y);
	DrawIconQuad(texture, left, top, left + static_cast<float>(entry.frameWidth), top - static_cast<float>(entry.height),
	             u0, 0.0f, u1, entry.vExtent);
}

// Looks the file up in the font's own list and loads it only the first time, so the font holds one
// reference per file for its destructor to release.
int CKyvBitmapFont::GetCounterTexture(const CString& file)
{
	for (const auto& [name, texture] : m_CounterTextures)
		if (name == file)
			return texture;
	CTextureHandler& textures = GetFontGraphics().GetTextureHandler();
	int texture = textures.LoadTexture(file, true);
	if (texture >= 0 && textures.GetTexture(texture) == nullptr)
	{
		textures.ReleaseTexture(texture);
		texture = -1;
	}
	// A failure is remembered as -1 too, so a missing file is not tried again at every draw.
	m_CounterTextures.emplace_back(file, texture);
	return texture;
}

void CKyvBitmapFont::DrawCounterIcon(const CString& name, int x, int y)
{
	if (!m_IconsLoaded)
		LoadInlineIcons();
	CGraphics& graphics = GetFontGraphics();
	const auto* type = dynamic_cast<const CSpriteType*>(graphics.GetSpriteType(CString(COUNTER_SPRITE_PREFIX) + name));
	if (type == nullptr || type->GetTextureFile().IsEmpty())
		return;
	CTexture* texture = graphics.GetTextureHandler().GetTexture(GetCounterTexture(type->GetTextureFile()));
	CDevice* device = graphics.GetDevice();
	if (texture == nullptr || device == nullptr)
		return;
	// The symbol is drawn smaller than its picture: linear minification while it draws.
	uint32_t filter = D3DTEXF_POINT;
	// The filter in use is read so that it can be put back below. Every early return comes before
	// this point, so none can leave the linear filter behind.
	device->GetSamplerState(0, D3DSAMP_MINFILTER, &filter);
	device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
	const float left = static_cast<float>(x);
	const float top = static_cast<float>(y);
	DrawIconQuad(texture, left, top, left + static_cast<float>(GAME_ICON_WIDTH), top - COUNTER_ICON_HEIGHT, COUNTER_U0,
	             COUNTER_V0, COUNTER_U1, COUNTER_V1);
	device->SetSamplerState(0, D3DSAMP_MINFILTER, filter);
}

CKyvGraphics::CKyvGraphics(SDL_Window* window, CGraphicsSettings* settings, CDirect3D* direct3D)
    : CGraphics(window, settings, direct3D), m_pWindow(window)
{
	// The base class is complete by now, so its texture handler can be used.
	LoadLoadingScreens();
}

CKyvGraphics::~CKyvGraphics()
{
	// The handler belongs to the base class, which is destroyed after this body. Slots released
	// earlier are -1 and are not released twice.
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

// The keywords of this layer are tried first, and anything unmatched goes on to CGraphics::Create.
CPersistent* CKyvGraphics::Create(CReader& reader, int key)
{
	if (reader.IsKey(key, "bitmapfont"))
		return new CKyvBitmapFont(*this);
	if (reader.IsKey(key, "EMFXActorType"))
		return new CEmfxActorType(this);
	if (reader.IsKey(key, "weatherBillboardType"))
		return new CWeatherBillboardType(this);
	if (reader.IsKey(key, "CounterType"))
		return new CCounterType(this);
	if (reader.IsKey(key, "provinceType"))
		return new CProvinceType(this);
	if (reader.IsKey(key, "provinceWaterType"))
		return new CProvinceWaterType(this);
	if (reader.IsKey(key, "flagType"))
		return new CFlagType(this);
	// The game's own types, kept by name until their classes are entered in the type
	// factory (the map markers enter theirs at start-up).
	static const char* const GAME_KEYWORDS[] = {"maskedShieldType", "projectionType", "Masked3dFlag"};
	// A keyword with a registered class skips the placeholder. The class has to be registered
	// before the definition is read, or that definition stays a placeholder.
	for (const char* keyword : GAME_KEYWORDS)
		if (reader.IsKey(key, keyword) && !CGraphicsTypeFactory::GetInstance().IsRegistered(keyword))
			return new CPlaceholderType(keyword);
	return CGraphics::Create(reader, key);
}

// Gives null when the name is unknown or belongs to another kind of type. The flag takes the atlas
// that is set at this moment and keeps it, so the atlas must be set before flags are made.
CFlagObject* CKyvGraphics::CreateFlag(const CCountryTag& tag, const CString& typeName)
{
	auto* type = dynamic_cast<CFlagType*>(FindObjectType(typeName));
	if (!type)
		return nullptr;
	return new CFlagObject(this, tag, type, m_pFlagAtlas);
}

void CKyvGraphics::RenderSceneExtras()
{
	DrawQueuedCounters(*this);
	FlushWeatherBillboards(*this);
}

void CKyvGraphics::LoadLoadingScreens()
{
	m_LoadingScreenNames.clear();
	for (const CString& name : GetSystemInterface()->ListFiles(LOADING_SCREEN_FOLDER, "dds", false))
		m_LoadingScreenNames.push_back(name);
	// Runs parallel to the names: both use the same index, and the order of the file list is the
	// order of showing.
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
	// Starts at 1 to keep the first picture for later loading screens. The entries become -1
	// rather than being erased, so the current index stays valid.
	for (size_t index = 1; index < m_LoadingScreens.size(); ++index)
		if (m_LoadingScreens[index] >= 0)
		{
			GetTextureHandler().ReleaseTexture(m_LoadingScreens[index]);
			m_LoadingScreens[index] = -1;
		}
}

// Draws a texture slot over a rectangle in pixels; an unusable texture draws nothing. The device
// is not checked here, so callers make sure that it is ready.
void CKyvGraphics::DrawScreenQuad(float left, float top, float right, float bottom, int slot)
{
	CTexture* texture = GetTextureHandler().GetTexture(slot);
	if (!texture || texture->GetLevelCount() == 0)
		return;
	// The positions are already in screen pixels (rhw 1), so no matrix applies to them. The
	// members must follow the order of the format set below. Half a pixel is taken from both x and
	// y, as Direct3D 9 puts pixel centres on whole numbers.
	struct SVertex
	{
		float x, y, z, rhw;
		uint32_t color;
		float u, v;
	};
	// A picture whose sides are not powers of two fills only the top-left corner of its
	// texture: the quad shows that corner alone.
	const std::pair<int, int> picture = GetTextureHandler().GetTextureSize(slot);
	// An 800 x 600 picture in a 1024 x 1024 texture gives u = 0.78 and v = 0.59.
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

// Draws the text and the plate behind it, so it has to run inside a scene, after the picture it
// covers.
void CKyvGraphics::DrawLoadingText(const CString& text)
{
	CDevice* device = GetDevice();
	if (!IsDeviceReady() || device == nullptr)
		return;
	// The flag is kept apart from the pointer so that a missing font is looked for only once.
	// DrawLoadingScreen shares both.
	if (!m_LoadingFontLooked)
	{
		m_pLoadingFont = dynamic_cast<CBitmapFont*>(GetBitmapFont(LOADING_FONT));
		m_LoadingFontLooked = true;
	}
	const float width = static_cast<float>(GetResolution().first);
	const float height = static_cast<float>(GetResolution().second);
	// The plate is blended over the picture by its alpha; blending is turned off again at the end.
	device->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
	device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
	device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
	device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
	device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
	// At 1024 x 768 the plate spans 212 to 812 across and 660 to 764 down.
	DrawScreenQuad(width / 2.0f - 300.0f, height - 108.0f, width / 2.0f + 300.0f, height - 4.0f, m_TextBackground);
	if (m_pLoadingFont)
	{
		// Centred in the band 8 to 108 pixels above the bottom edge.
		const float x = (width - static_cast<float>(m_pLoadingFont->GetTextWidth(text))) / 2.0f;
		// At height 768 a text 20 pixels high starts at 768 - 58 - 10 = 700. The fractions are cut
		// off in the call, so that the glyphs fall on whole pixels: an x of 461.5 becomes 461.
		const float y = height - 58.0f - static_cast<float>(m_pLoadingFont->GetTextHeight(text)) / 2.0f;
		m_pLoadingFont->DrawText(text, static_cast<float>(static_cast<int>(x)), static_cast<float>(static_cast<int>(y)),
		                         LOADING_TEXT_COLOR);
	}
	device->SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
	device->SetTexture(0, nullptr);
}

// Takes a localisation key, while the overload with three arguments takes a finished text.
void CKyvGraphics::DrawLoadingScreen(const CString& key)
{
	DrawLoadingScreen(CLocalisedText(key).Format(CSettings::GetTextSettings()), true, true);
}

// The text is logged and stored and the font looked up even when nothing is drawn. The picture
// also advances while the device is not ready.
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
		// Stops at the last picture instead of starting over: with 3 pictures the index goes from
		// 0 to 1, to 2, and then stays.
		m_CurrentLoadingScreen = std::min(m_CurrentLoadingScreen + 1, count - 1);
		m_LoadingScreenCounter = 0;
	}
	if (!IsDeviceReady())
		return;
	CDevice* device = GetDevice();
	const float width = static_cast<float>(GetResolution().first);
	const float height = static_cast<float>(GetResolution().second);
	// Zero means not set yet. At 1024 x 768 the half is 512, so the square reaches from -128 to
	// 896 down the screen and loses 128 pixels at the top and at the bottom.
	if (m_HalfWidth == 0.0f)
		m_HalfWidth = width / 2.0f;
	// The first picture from the current one on that is still there.
	int picture = -1;
	// The search wraps round, so after ReleaseLoadingScreens it still finds picture 0: from index
	// 2 of 3 it tries 2, then 0. Without pictures the loop does not run and only the text is
	// drawn.
	for (int tried = 0; tried < count && picture < 0; ++tried)
	{
		const int index = (m_CurrentLoadingScreen + tried) % count;
		if (m_LoadingScreens[static_cast<size_t>(index)] >= 0 &&
		    GetTextureHandler().GetTexture(m_LoadingScreens[static_cast<size_t>(index)]))
		{
			picture = m_LoadingScreens[static_cast<size_t>(index)];
			// The next advance then counts from the picture really shown.
			m_CurrentLoadingScreen = index;
		}
	}
	BeginScene(true);
	Begin2D();
	// The picture is usually stretched to the width of the screen, and linear filtering smooths
	// it.
	device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
	// A square as wide as the screen (its first width), centred.
	if (picture >= 0)
		DrawScreenQuad(width / 2.0f - m_HalfWidth, height / 2.0f - m_HalfWidth, width / 2.0f + m_HalfWidth,
		               height / 2.0f + m_HalfWidth, picture);
	DrawLoadingText(text);
	EndScene();
	// Shown at once, as each call is a whole frame of its own.
	Present();
}
