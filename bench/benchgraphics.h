#pragma once
// The graphics object of the frame benchmarks: on the null back end, or on OpenGL on a
// hidden window of the display (under xvfb-run with llvmpipe here), handed to a body
// that draws its frames. Both set the system interface for the body's time.

#include "files/blob.h"
#include "files/lexer.h"
#include "files/memoryfile.h"
#include "files/reader.h"
#include "graphics/device.h"
#include "graphics/glbackend.h"
#include "graphics/graphics.h"
#include "graphics/graphicssettings.h"
#include "graphics/nullbackend.h"
#include "gui/gui.h"
#include "gui/textbox.h"
#include "gui/window.h"
#include "platform/posixsysteminterface.h"

#include <benchmark/benchmark.h>

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

// The graphics of the null back end for the body.
template <class Body>
void WithNullGraphics(Body&& body)
{
	CPosixSystemInterface system;
	SetSystemInterface(&system);
	{
		CGraphicsSettings settings;
		settings.SetSize(1024, 768);
		settings.SetFullScreen(false);
		settings.SetVsync(false);
		CDirect3D* direct3D = new CDirect3D(std::make_unique<CNullAdapterSource>(SNullProfile()), ERenderer::Null);
		settings.DetectHardware(*direct3D, nullptr);
		{
			CGraphics graphics(nullptr, &settings, direct3D);
			body(graphics);
		}
		direct3D->Release();
	}
	SetSystemInterface(nullptr);
}

// The graphics on OpenGL for the body, on a hidden window of the display (under
// xvfb-run with llvmpipe here); the benchmark is skipped with an error without one.
// Graphics is CGraphics or a class built like it (the game's own graphics object).
template <class Graphics = CGraphics, class Body>
void WithOpenGlGraphics(benchmark::State& state, Body&& body)
{
	CPosixSystemInterface system;
	SetSystemInterface(&system);
	// Other benchmarks ask for the dummy driver; this one needs the display.
	const char* asked = std::getenv("SDL_VIDEODRIVER");
	const std::string previousDriver = asked ? asked : "";
	::unsetenv("SDL_VIDEODRIVER");
	SDL_Window* window = nullptr;
	PrepareOpenGlDriver();
	if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0)
	{
		SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
		SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
		SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
		window = SDL_CreateWindow("bench", 0, 0, 1024, 768, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
		CDirect3D* direct3D = window ? CDirect3D::Create(ERenderer::OpenGl) : nullptr;
		if (!direct3D)
			state.SkipWithError("no OpenGL window: run under xvfb-run");
		else
		{
			CGraphicsSettings settings;
			settings.SetSize(1024, 768);
			settings.SetFullScreen(false);
			settings.SetVsync(false);
			try
			{
				Graphics graphics(window, &settings, direct3D);
				body(graphics);
			}
			catch (...)
			{
				state.SkipWithError("no OpenGL 3.3 core device");
			}
			direct3D->Release();
		}
		if (window)
			SDL_DestroyWindow(window);
		SDL_QuitSubSystem(SDL_INIT_VIDEO);
	}
	else
		state.SkipWithError("no video driver: run under xvfb-run");
	if (!previousDriver.empty())
		::setenv("SDL_VIDEODRIVER", previousDriver.c_str(), 1);
	SetSystemInterface(nullptr);
}

// Every ".gui" file of the folder read into the GUI manager in name order, as the windowed
// game reads them, and their types resolved.
inline void ReadGuiFolder(CGui& gui, const std::filesystem::path& folder)
{
	std::vector<std::string> files;
	for (const auto& entry : std::filesystem::directory_iterator(folder))
		if (entry.path().extension() == ".gui")
			files.push_back(entry.path().string());
	std::sort(files.begin(), files.end());
	for (const std::string& file : files)
	{
		CReader reader(std::make_unique<CTextLexer>(CString(file.c_str())), CString(file.c_str()));
		gui.ReadDefinitionFile(reader);
	}
	gui.ResolveTypes();
}

// A screen-sized window of instant text boxes in the font (the bench font unless named),
// named prefix + number, laid out in columns; the window is shown and its boxes come back
// in number order.
inline std::vector<CInstantTextBox*> MakeTextBoxWindow(CGui& gui, const std::string& window,
                                                       const std::string& prefix, int count, int columns,
                                                       int columnWidth, int rowHeight, int maxWidth, int maxHeight,
                                                       const std::string& font = "bench")
{
	std::string text = "guiTypes = { windowType = { name = \"" + window + "\" size = { x = 1024 y = 768 }";
	for (int box = 0; box < count; ++box)
		text += " instantTextBoxType = { name = \"" + prefix + std::to_string(box) + "\" font = \"" + font + "\" " +
		        "position = { x = " + std::to_string(4 + box % columns * columnWidth) + " y = " +
		        std::to_string(box / columns * rowHeight) + " } maxWidth = " + std::to_string(maxWidth) +
		        " maxHeight = " + std::to_string(maxHeight) + " }";
	text += " } }";
	CBlob blob(text.data(), text.size());
	CReader reader(std::make_unique<CTextLexer>(std::make_unique<CMemoryFile>(&blob, false, CFile::MODE_TEXT)),
	               (window + ".gui").c_str());
	gui.ReadDefinitionFile(reader);
	gui.ResolveTypes();
	CGuiObject* created = gui.CreateWindow(window.c_str());
	created->Show();
	auto* fixed = dynamic_cast<CFixedWindow*>(created);
	std::vector<CInstantTextBox*> boxes;
	for (int box = 0; box < count; ++box)
		boxes.push_back(fixed->GetInstantTextBox(CString(prefix.c_str()) + CString(box)));
	return boxes;
}
