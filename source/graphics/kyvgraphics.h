#pragma once
// The game's graphics: the hardware probe behind the start-up's checks, and
// CKyvGraphics, the game's graphics object (the device, its frames, its ".gfx" types
// and resources come from CGraphics). The game's own definition keywords make the
// game's classes ("bitmapfont" the game's bitmap font); the start-up's loading
// screens show a loading picture with the localised loading text.

#include "core/string.h"
#include "graphics/bitmapfont.h"
#include "graphics/flagatlas.h"
#include "graphics/graphics.h"

#include <memory>
#include <utility>
#include <vector>

class CCountryTag;
class CFlagObject;
class CReader;
class CTexture;
struct SDL_Window;

struct SGraphicsHardware
{
	// Local video memory in millions of bytes.
	int m_VideoMemoryMB = 0;
	// Pixel-shader version as major x 256 + minor (2.0 = 512).
	int m_PixelShaderVersion = 0;
	// No graphics device could be made (the player has been told): the game ends.
	bool m_DeviceFailed = false;
};

// What the null back end reports: enough memory and shader model 2.0, so that a start
// without a graphics device passes the checks.
constexpr SGraphicsHardware NULL_GRAPHICS_HARDWARE{134, 0x200};

// Probes the hardware through the graphics settings of the application (or defaults
// when there is none) on the back end the program uses: OpenGL's memory and shader
// model, or the null back end's profile.
SGraphicsHardware QueryGraphicsHardware();
// Makes QueryGraphicsHardware answer these values (null: ask the device again).
void SetGraphicsHardwareOverride(const SGraphicsHardware* hardware);

// The start-up's check of the hardware: too little video memory warns, a shader model
// below 2.0 is an error. False when the game cannot start (also when no device could
// be made).
bool CheckGraphicsHardware(const SGraphicsHardware& hardware);

// --- fonts and text
// The game's bitmap font: the engine's font with the game's small pictures in its
// texts. The text layout calls the hooks at the codes: "@" and a country tag draws the
// country's flag from the flag atlas (23 x 11 pixels), the byte 0xA4 the money icon,
// "{" and two digits a frame of the strength bar, the byte 0xA3 and a symbol name the
// unit-counter symbol of the sprite type "GFX_counter_<name>" (30 x 16 pixels). Each
// icon is one textured quad drawn straight away, between the glyphs before and after.
class CKyvBitmapFont : public CBitmapFont
{
public:
	static constexpr int GAME_ICON_WIDTH = 30;
	// The icon slots: the money icon and the strength bar; slots 1 and 2 stay empty.
	static constexpr int ICON_SLOTS = 4;
	static constexpr int MONEY_ICON = 0;
	static constexpr int STRENGTH_ICON = 3;
	static constexpr const char* MONEY_SPRITE = "GFX_tooltip_money";
	static constexpr const char* STRENGTH_SPRITE = "GFX_tooltip_strength";
	static constexpr const char* COUNTER_SPRITE_PREFIX = "GFX_counter_";

	// One icon slot: the texture (a slot of the texture handler, negative when empty),
	// its frames side by side, the part of the texture the picture fills, a frame's
	// width and the picture's height in pixels.
	struct SIcon
	{
		int texture = -1;
		int frames = 0;
		float uExtent = 0.0f;
		float vExtent = 0.0f;
		int frameWidth = 0;
		int height = 0;
	};

	explicit CKyvBitmapFont(CGraphics& graphics) : CBitmapFont(graphics) {}
	~CKyvBitmapFont() override;
	CKyvBitmapFont(const CKyvBitmapFont&) = delete;
	CKyvBitmapFont& operator=(const CKyvBitmapFont&) = delete;

	// The country's flag, its cell of the atlas of the game's graphics object: x to
	// x + 23, from 3 to 14 pixels below the line's top y (the font's y grows upwards);
	// nothing without an atlas.
	void DrawFlagIcon(const CString& tag, int x, int y) override;
	// A frame of the slot's icon with its top-left corner at (x, y), hanging down from
	// y; the frame's part is cut at the picture's edge. Nothing for an empty slot.
	void DrawIconFrame(int icon, int x, int y, int frame) override;
	// The symbol's picture of the sprite type "GFX_counter_<name>"; nothing when there
	// is no such type.
	void DrawCounterIcon(const CString& name, int x, int y) override;
	int GetIconWidth() const override { return GAME_ICON_WIDTH; }
	// The flag reaches 14 pixels below the line's top, a counter symbol 16, the money
	// icon and the strength bar their pictures' heights (their slots are built first).
	int GetIconHeight(unsigned char code) const override;

	// The icon slots, built on the first hook (null before).
	const SIcon* GetIcons() const { return m_pIcons.get(); }
	bool AreIconsLoaded() const { return m_IconsLoaded; }

private:
	// Builds the icon slots from their sprite types: a slot whose type is missing, has
	// no frames or whose picture does not load stays empty.
	void LoadInlineIcons();
	// One quad of 20-byte vertices (position, one texture coordinate) as a fan, from
	// (left, top) to (right, bottom) in the font's coordinates (y grows upwards), shifted
	// by half a pixel so that texels meet pixels.
	void DrawIconQuad(CTexture* texture, float left, float top, float right, float bottom, float u0, float v0,
	                  float u1, float v1);
	// The texture slot of a counter symbol's picture, loaded on first use and kept until
	// the font goes; -1 when it does not load.
	int GetCounterTexture(const CString& file);

	std::unique_ptr<SIcon[]> m_pIcons;
	bool m_IconsLoaded = false;
	std::vector<std::pair<CString, int>> m_CounterTextures;
};

// The first loading screen of the start-up: its definition file (under the data
// folder's "gfx", so that the scan of the ".gfx" files of "interface" does not read it
// again) and its progress bar, in units of a 1024 x 768 screen.
struct SFirstLoadingScreen
{
	static constexpr const char* FILE = "/loadingscreens/firstloadingscreen.gfx";
	static constexpr int BAR_LEFT = 112;
	static constexpr int BAR_BOTTOM = 64;
	static constexpr int BAR_HEIGHT = 12;
	static constexpr uint32_t BAR_COLOR = 0xFFD8B040u;
};

class CKyvGraphics : public CGraphics
{
public:
	// The loading pictures: every ".dds" file of the folder, in name order; the band
	// behind the loading text; the font of the loading texts.
	static constexpr const char* LOADING_SCREEN_FOLDER = "gfx/loadingscreens";
	static constexpr const char* LOADING_TEXT_BACKGROUND = "gfx/load_textbg.dds";
	static constexpr const char* LOADING_FONT = "Loading_Font";
	static constexpr uint32_t LOADING_TEXT_COLOR = 0xFFFFFFFFu;

	// Creates the device on the window (see CGraphics; throws when none can be made),
	// then loads the loading pictures.
	CKyvGraphics(SDL_Window* window, CGraphicsSettings* settings, CDirect3D* direct3D = nullptr);
	~CKyvGraphics() override;

	// One ".gfx" file, read as the body of the graphics object.
	void ReadDefinitionFile(CReader& reader);
	using CGraphics::ReadDefinitionFile;
	// The game's keywords first, then the engine's.
	CPersistent* Create(CReader& reader, int key) override;
	// The game's extra layers of the scene: the frame's batch of unit counters, then the
	// queued weather billboards.
	void RenderSceneExtras() override;

	// The loading pictures of the folder, by name (a picture that fails to load keeps
	// its place, empty), and the text background.
	void LoadLoadingScreens();
	// Lets every picture but the first go (a game has started).
	void ReleaseLoadingScreens();
	// Shows the localised text of the key on the next loading picture, and presents.
	void DrawLoadingScreen(const CString& key);
	// Logs "Load text  " and the text (already localised); with draw shows it on the
	// current loading picture (the next one with advance) over the text band, centred
	// near the bottom of the screen, and presents.
	void DrawLoadingScreen(const CString& text, bool draw, bool advance);
	// The text over the text band as a loading screen shows it, without a picture, into
	// the scene being drawn (the playing screen's notices); nothing is logged.
	void DrawLoadingText(const CString& text);
	const std::vector<CString>& GetLoadingTexts() const { return m_LoadingTexts; }
	const std::vector<CString>& GetLoadingScreenNames() const { return m_LoadingScreenNames; }
	int GetCurrentLoadingScreen() const { return m_CurrentLoadingScreen; }

	SDL_Window* GetWindow() const { return m_pWindow; }

	// The flag atlas the game's flags are drawn from (not owned; null until the
	// application has made it, and again once it has gone).
	void SetFlagAtlas(const CFlagAtlas* atlas) { m_pFlagAtlas = atlas; }
	const CFlagAtlas* GetFlagAtlas() const { return m_pFlagAtlas; }
	// A waving flag of the country, of the named "flagType" type, drawn from the flag
	// atlas (the caller owns it); null for a type of another kind or none.
	CFlagObject* CreateFlag(const CCountryTag& tag, const CString& typeName = CString(DEFAULT_FLAG_TYPE));
	static constexpr const char* DEFAULT_FLAG_TYPE = "flag";

private:
	// A quad in screen pixels (y down) showing the picture of the texture slot (nothing
	// while the slot holds no texture).
	void DrawScreenQuad(float left, float top, float right, float bottom, int slot);

	SDL_Window* m_pWindow;
	std::vector<CString> m_LoadingTexts;
	CBitmapFont* m_pLoadingFont = nullptr;
	bool m_LoadingFontLooked = false;
	std::vector<CString> m_LoadingScreenNames;
	std::vector<int> m_LoadingScreens;
	int m_TextBackground = -1;
	int m_CurrentLoadingScreen = 0;
	int m_LoadingScreenCounter = 0;
	float m_HalfWidth = 0.0f;
	const CFlagAtlas* m_pFlagAtlas = nullptr;
};
