#pragma once
// The game's graphics: the hardware probe behind the start-up's checks, and
// CKyvGraphics, the game's graphics object (the device, its frames and resources come
// from CGraphics). Until the object types exist it takes the ".gfx" definition files
// as blocks and keeps only a list of object type names, and it records the loading
// texts instead of drawing them.

#include "core/string.h"
#include "graphics/graphics.h"

#include <vector>

class CReader;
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

class CKyvGraphics : public CGraphics
{
public:
	// Creates the device on the window (see CGraphics; throws when none can be made).
	CKyvGraphics(SDL_Window* window, CGraphicsSettings* settings, CDirect3D* direct3D = nullptr)
	    : CGraphics(window, settings, direct3D), m_pWindow(window)
	{
	}

	// One ".gfx" file: every top-level statement's key is an object type name.
	void ReadDefinitionFile(CReader& reader);
	const std::vector<CString>& GetObjectTypes() const { return m_ObjectTypes; }
	bool HasObjectType(const CString& name) const;

	// Shows a localised loading text and moves to the next loading picture.
	void DrawLoadingScreen(const CString& key);
	const std::vector<CString>& GetLoadingTexts() const { return m_LoadingTexts; }

	SDL_Window* GetWindow() const { return m_pWindow; }

private:
	SDL_Window* m_pWindow;
	std::vector<CString> m_ObjectTypes;
	std::vector<CString> m_LoadingTexts;
};
