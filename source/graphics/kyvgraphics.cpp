#include "graphics/kyvgraphics.h"

#include "defs/settings.h"
#include "files/reader.h"
#include "log/logstream.h"
#include "platform/posixsysteminterface.h"
#include "text/localisedtext.h"

#include <SDL.h>

#include <cstdio>
#include <cstring>
#include <optional>

namespace
{
std::optional<SGraphicsHardware> g_Override;

constexpr unsigned GL_VERSION_ENUM = 0x1F02;
constexpr unsigned GL_EXTENSIONS_ENUM = 0x1F03;
constexpr unsigned GL_SHADING_LANGUAGE_VERSION_ENUM = 0x8B8C;
constexpr unsigned GPU_MEMORY_INFO_TOTAL_AVAILABLE_MEMORY_NVX = 0x9048;
constexpr unsigned TEXTURE_FREE_MEMORY_ATI = 0x87FC;

using GetStringFunction = const unsigned char* (*)(unsigned);
using GetIntegervFunction = void (*)(unsigned, int*);

// The shader model that a GLSL version stands for: 1.10 and later do what shader model
// 2.0 did, 1.30 and later what 3.0 did.
int ShaderModelFromGlsl(const char* version)
{
	int major = 0;
	int minor = 0;
	if (!version || std::sscanf(version, "%d.%d", &major, &minor) < 1)
		return 0x100;
	const int glsl = major * 100 + minor;
	if (glsl >= 130)
		return 0x300;
	if (glsl >= 110)
		return 0x200;
	return 0x100;
}

// Asks OpenGL through a hidden window of its own; empty when there is no GL.
std::optional<SGraphicsHardware> QueryOpenGl()
{
	const char* driver = SDL_GetCurrentVideoDriver();
	if (!driver || std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "offscreen") == 0)
		return std::nullopt;
	SDL_Window* window = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
	if (!window)
		return std::nullopt;
	std::optional<SGraphicsHardware> result;
	if (SDL_GLContext context = SDL_GL_CreateContext(window))
	{
		auto getString = reinterpret_cast<GetStringFunction>(SDL_GL_GetProcAddress("glGetString"));
		auto getIntegerv = reinterpret_cast<GetIntegervFunction>(SDL_GL_GetProcAddress("glGetIntegerv"));
		if (getString && getIntegerv && getString(GL_VERSION_ENUM))
		{
			SGraphicsHardware hardware = NULL_GRAPHICS_HARDWARE;
			hardware.m_PixelShaderVersion =
			    ShaderModelFromGlsl(reinterpret_cast<const char*>(getString(GL_SHADING_LANGUAGE_VERSION_ENUM)));
			int kilobytes[4] = {};
			if (SDL_GL_ExtensionSupported("GL_NVX_gpu_memory_info"))
				getIntegerv(GPU_MEMORY_INFO_TOTAL_AVAILABLE_MEMORY_NVX, kilobytes);
			else if (SDL_GL_ExtensionSupported("GL_ATI_meminfo"))
				getIntegerv(TEXTURE_FREE_MEMORY_ATI, kilobytes);
			if (kilobytes[0] > 0)
				hardware.m_VideoMemoryMB = static_cast<int>(static_cast<long long>(kilobytes[0]) * 1024 / 1000000);
			(void)GL_EXTENSIONS_ENUM;
			result = hardware;
		}
		SDL_GL_DeleteContext(context);
	}
	SDL_DestroyWindow(window);
	return result;
}
} // namespace

SGraphicsHardware QueryGraphicsHardware()
{
	if (g_Override)
		return *g_Override;
	if (const std::optional<SGraphicsHardware> hardware = QueryOpenGl())
		return *hardware;
	return NULL_GRAPHICS_HARDWARE;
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

void CKyvGraphics::ReadDefinitionFile(CReader& reader)
{
	while (reader.ReadNext())
	{
		m_ObjectTypes.push_back(reader.GetKey().GetText());
		reader.SkipBlock();
	}
}

bool CKyvGraphics::HasObjectType(const CString& name) const
{
	for (const CString& type : m_ObjectTypes)
		if (type == name)
			return true;
	return false;
}

void CKyvGraphics::DrawLoadingScreen(const CString& key)
{
	m_LoadingTexts.push_back(CLocalisedText(key).Format(CSettings::GetTextSettings()));
}
