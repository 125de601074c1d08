#pragma once
// The game's graphics as the start-up uses them until the renderer exists: the device
// query behind the hardware checks, and CKyvGraphics, which takes the ".gfx" definition
// files (read as blocks and kept only as a list of object type names), shows loading
// texts and loads the flags. Nothing is drawn.

#include "core/string.h"

#include <vector>

class CReader;
struct SDL_Window;

struct SGraphicsHardware
{
	// Local video memory in millions of bytes.
	int m_VideoMemoryMB = 0;
	// Pixel-shader version as major x 256 + minor (2.0 = 512).
	int m_PixelShaderVersion = 0;
};

// What the null back end reports: enough memory and shader model 2.0, so that a start
// without a graphics device passes the checks.
constexpr SGraphicsHardware NULL_GRAPHICS_HARDWARE{134, 0x200};

// Asks the graphics device: through OpenGL when the video driver has it (the total
// memory of GL_NVX_gpu_memory_info or the free memory of GL_ATI_meminfo, 134 when
// neither exists; the shader model from the GLSL version), else the null back end.
SGraphicsHardware QueryGraphicsHardware();
// Makes QueryGraphicsHardware answer these values (null: ask the device again).
void SetGraphicsHardwareOverride(const SGraphicsHardware* hardware);

// The start-up's check of the hardware: too little video memory warns, a shader model
// below 2.0 is an error. False when the game cannot start.
bool CheckGraphicsHardware(const SGraphicsHardware& hardware);

class CKyvGraphics
{
public:
	explicit CKyvGraphics(SDL_Window* window) : m_pWindow(window) {}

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
