// Frames of the graphics object on the null back end and on OpenGL (under xvfb-run with
// Mesa's llvmpipe where there is no display), vsync off: main-thread CPU time per
// frame, averaged over 200 frames after 20 warm-up frames, and heap allocations per
// frame. Targets: at most 2 ms of CPU per frame, and no allocation.
//
//   EmptyFrame   BeginScene, Clear, EndScene, Present.
//   SpriteFrame  a front-end frame: the 3D scene of a camera view without objects, a 2D
//                tree of 1,000 sprites (CSprite, 10 CSpriteTypes, 100 consecutive
//                siblings each, drawn through the button-state effect), a window of 200
//                instant text boxes in the bitmap font (half of them change their text
//                every frame, between two prepared texts: a text box keeps the layout
//                drawn before, so these too are drawn from pictures once warm), the
//                GUI's input frame, the
//                overlay, Present. It also counts the rebuilds of the types' shared
//                quads per frame (quad_rebuilds_per_frame) and the draws the back end
//                hands to the driver per frame (driver_draws_per_frame: consecutive
//                draws of one state and one set of effect values go as one), and the
//                main-thread CPU of Present within the frame (present_cpu_ms_per_frame:
//                on OpenGL the last batch's draw, the copy into the window and the swap,
//                where the thread waits for the rasteriser and the X server; two clock
//                reads per frame more).
//   SpriteFrameNewTexts  the same frame, but the changing texts go round three prepared
//                texts: every change is a text the box did not draw in its last two
//                frames, laid out (or taken from the font's cache) and drawn as glyphs.
//   TextWindow   a window of 500 instant text boxes in the bitmap font, every one changing
//                its text every frame (round three prepared texts, so that no box draws a
//                text it kept from its last two frames), the GUI's input frame, Present.
//   FaceTextWindow  the same window in a "font" type drawn from a font face (DejaVu Sans,
//                12 pixels), half of the boxes changing their text every frame.
//
// Each frame also reports the text drawing of CBitmapFont::DrawText: the texts laid out
// (text_layouts_per_frame), drawn from a cached buffer (text_cache_hits_per_frame), the
// cache buffers filled (text_buffer_fills_per_frame) and the unchanged texts drawn from
// the layout their text box kept (text_kept_draws_per_frame), of which those drawn as one
// quad from the text's picture (text_picture_draws_per_frame), and the pictures composed
// (text_pictures_made_per_frame).

#include "benchgraphics.h"
#include "framemeasure.h"
#include "graphics/cameraview.h"
#include "graphics/device.h"
#include "graphics/graphics.h"
#include "graphics/graphicssettings.h"
#include "graphics/nullbackend.h"
#include "files/blob.h"
#include "files/lexer.h"
#include "files/memoryfile.h"
#include "files/reader.h"
#include "graphics/bitmapfont.h"
#include "gui/gui.h"
#include "gui/textbox.h"
#include "gui/window.h"
#include "objects/object2d.h"
#include "objects/objecttype.h"
#include "objects/spritetype.h"
#include "platform/posixsysteminterface.h"

#include <SDL.h>

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#ifndef ZORV_SOURCE_DIR
#define ZORV_SOURCE_DIR "."
#endif

namespace
{
constexpr int GRAPHICS_WARM_UP_FRAMES = 20;
constexpr int GRAPHICS_MEASURED_FRAMES = 200;

void EmptyFrame(CGraphics& graphics)
{
	graphics.BeginScene(true);
	graphics.EndScene();
	graphics.Present();
}

// The sprite frame's scene: types, sprites, a window of text boxes and an empty 3D view.
class CSpriteFrame
{
public:
	static constexpr int SPRITE_TYPES = 10;
	static constexpr int SPRITES_PER_TYPE = 100;
	static constexpr int TEXT_LINES = 200;

	~CSpriteFrame() { m_pGui.reset(); }

	// variants: how many texts the changing lines go round (2 or 3).
	explicit CSpriteFrame(CGraphics& graphics, int variants = 2) : m_Graphics(graphics), m_Variants(variants)
	{
		static const char* const PICTURES[SPRITE_TYPES] = {
		    "data/gfx/interface/button_small.tga",  "data/gfx/interface/panel_ingame.tga",
		    "data/gfx/interface/panel_backend.tga", "data/gfx/interface/icon_flag.tga",
		    "data/gfx/interface/frontend_background.tga", "data/gfx/loadingscreens/first.tga",
		    "data/gfx/loadingscreens/load_1.tga",   "data/gfx/loadingscreens/load_2.tga",
		    "data/gfx/fonts/pixelfont.tga",         "tests/fixtures/graphics/checker.tga"};
		const std::string file = std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") +
		                         "/zorv_bench_sprites_" + std::to_string(::getpid()) + ".gfx";
		{
			std::ofstream out(file);
			out << "bitmapfonts = { bitmapfont = { name = \"bench\" texture = \"" << ZORV_SOURCE_DIR
			    << "/data/gfx/fonts/pixelfont.tga\" } }\nspriteTypes = {\n";
			for (int type = 0; type < SPRITE_TYPES; ++type)
				out << "spriteType = { name = \"GFX_bench_" << type << "\" textureFile = \"" << ZORV_SOURCE_DIR
				    << "/" << PICTURES[type] << "\" effectFile = \"" << ZORV_SOURCE_DIR
				    << "/data/gfx/FX/buttonstate.fx\" }\n";
			out << "}\n";
		}
		graphics.ReadDefinitionFile(file.c_str());
		std::remove(file.c_str());
		graphics.LoadAllTypes();
		for (int type = 0; type < SPRITE_TYPES; ++type)
			for (int i = 0; i < SPRITES_PER_TYPE; ++i)
			{
				C2dObject* sprite =
				    graphics.CreateSprite(CString("GFX_bench_") + std::to_string(type).c_str(), nullptr, false, "");
				// 32 pixels wide whatever the picture's size.
				const int width = sprite->GetSize().first;
				if (width > 0)
					sprite->SetScale(32.0f / static_cast<float>(width));
				sprite->SetScreenPosition({(i * 37 + type * 11) % 960, (i * 23 + type * 71) % 700});
			}
		// 200 instant text boxes in four columns of a screen-sized window.
		m_pGui = std::make_unique<CGui>(&graphics);
		m_Boxes = MakeTextBoxWindow(*m_pGui, "bench_texts", "line", TEXT_LINES, 4, 256, 15, 250, 15);
		for (int line = 0; line < TEXT_LINES; ++line)
		{
			m_Texts[0].push_back(CString("Line ") + std::to_string(line).c_str() + ": the \xA7Yquick\xA7! brown fox");
			m_Texts[1].push_back(line % 2 == 0 ? m_Texts[0].back()
			                                   : CString("Line ") + std::to_string(line).c_str() +
			                                         ": the \xA7Rslow\xA7! red hen");
			m_Texts[2].push_back(line % 2 == 0 ? m_Texts[0].back()
			                                   : CString("Line ") + std::to_string(line).c_str() +
			                                         ": a \xA7Gsleepy\xA7! grey cat");
			m_Boxes[line]->SetText(m_Texts[0].back());
		}
		m_pView = graphics.CreateCameraView({0, 0}, {1024, 768}, CVector3{0, 0, -5}, CVector3{0, 0, 0},
		                                    CVector3{0, 1, 0}, 0, 0.7853982f, 1.0f, 0.1f, 100.0f, true);
	}

	void Draw()
	{
		if (!m_Graphics.HandleLostDevice())
			return;
		m_Graphics.BeginScene(true);
		m_Graphics.RenderFrame(*m_pView, m_Scene, false);
		// The odd lines change their text every frame.
		const std::vector<CString>& texts = m_Texts[m_Frame++ % m_Variants];
		for (size_t line = 1; line < m_Boxes.size(); line += 2)
			m_Boxes[line]->SetText(texts[line]);
		m_pGui->HandleInput(&m_Mouse, &m_Keyboard, m_Events);
		m_Graphics.Render2d(false);
		m_Graphics.Render2dOverlay(false);
		m_Graphics.EndScene();
		const double presentStart = ThreadCpuSeconds();
		m_Graphics.Present();
		m_PresentSeconds += ThreadCpuSeconds() - presentStart;
	}

	// Main-thread CPU spent in Present since the scene was made.
	const double& GetPresentSeconds() const { return m_PresentSeconds; }

private:
	CGraphics& m_Graphics;
	std::unique_ptr<CGui> m_pGui;
	int m_Variants;
	std::vector<CInstantTextBox*> m_Boxes;
	std::vector<CString> m_Texts[3];
	CList<CInputEvent> m_Events;
	CNullMouse m_Mouse;
	CNullKeyboard m_Keyboard;
	int m_Frame = 0;
	double m_PresentSeconds = 0.0;
	CCameraView* m_pView = nullptr;
	CScene m_Scene;
};

// A window of 500 instant text boxes whose texts all change every frame.
class CTextWindowFrame
{
public:
	static constexpr int TEXT_BOXES = 500;

	~CTextWindowFrame() { m_pGui.reset(); }

	// face: the boxes' font is a "font" type drawn from the DejaVu Sans face, and only
	// every second box changes its text (plain texts: such a font reads no colour codes).
	explicit CTextWindowFrame(CGraphics& graphics, bool face = false)
	    : m_Graphics(graphics), m_ChangeEvery(face ? 2 : 1)
	{
		const std::string file = std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") +
		                         "/zorv_bench_texts_" + std::to_string(::getpid()) + ".gfx";
		{
			std::ofstream out(file);
			if (face)
				out << "fonts = { font = { name = \"bench\" fontName = \"DejaVu Sans\" height = 12 } }\n";
			else
				out << "bitmapfonts = { bitmapfont = { name = \"bench\" texture = \"" << ZORV_SOURCE_DIR
				    << "/data/gfx/fonts/pixelfont.tga\" } }\n";
		}
		graphics.ReadDefinitionFile(file.c_str());
		std::remove(file.c_str());
		m_pGui = std::make_unique<CGui>(&graphics);
		m_Boxes = MakeTextBoxWindow(*m_pGui, "bench_boxes", "box", TEXT_BOXES, 5, 204, 7, 200, 8);
		for (int box = 0; box < TEXT_BOXES; ++box)
		{
			const CString name = CString("Box ") + std::to_string(box).c_str();
			m_Texts[0].push_back(name + (face ? ": 1,204 men" : ": \xA7Y1,204\xA7! men"));
			m_Texts[1].push_back(name + (face ? ": 987 horses" : ": \xA7R987\xA7! horses"));
			m_Texts[2].push_back(name + (face ? ": 55 guns" : ": \xA7G55\xA7! guns"));
			m_Boxes[box]->SetText(m_Texts[0].back());
		}
	}

	void Draw()
	{
		if (!m_Graphics.HandleLostDevice())
			return;
		m_Graphics.BeginScene(true);
		const std::vector<CString>& texts = m_Texts[m_Frame++ % 3];
		for (size_t box = 0; box < m_Boxes.size(); box += m_ChangeEvery)
			m_Boxes[box]->SetText(texts[box]);
		m_pGui->HandleInput(&m_Mouse, &m_Keyboard, m_Events);
		m_Graphics.Render2d(false);
		m_Graphics.EndScene();
		m_Graphics.Present();
	}

private:
	CGraphics& m_Graphics;
	std::unique_ptr<CGui> m_pGui;
	std::vector<CInstantTextBox*> m_Boxes;
	std::vector<CString> m_Texts[3];
	CList<CInputEvent> m_Events;
	CNullMouse m_Mouse;
	CNullKeyboard m_Keyboard;
	int m_Frame = 0;
	size_t m_ChangeEvery = 1;
};

// presentSeconds, when given, counts up the main-thread CPU of the frames' presents
// (on OpenGL: the last batch's draw, the copy to the window and the swap).
void GraphicsMeasureFrames(benchmark::State& state, CGraphics& graphics, const std::function<void(CGraphics&)>& frame,
                   const double* presentSeconds = nullptr)
{
	for (int i = 0; i < GRAPHICS_WARM_UP_FRAMES; ++i)
		frame(graphics);
	double seconds = 0.0;
	uint64_t allocations = 0;
	int frames = 0;
	const int quadBuilds = CSpriteType::GetQuadBuildCount();
	const SFontCounters textBefore = CBitmapFont::GetCounters();
	const IDeviceBackend& backend = graphics.GetDevice()->GetBackend();
	const uint64_t driverDraws = backend.GetDriverDrawCount();
	const double presentBefore = presentSeconds ? *presentSeconds : 0.0;
	for (auto _ : state)
	{
		const uint64_t allocationsBefore = GetThreadAllocationCount();
		const double start = ThreadCpuSeconds();
		for (int i = 0; i < GRAPHICS_MEASURED_FRAMES; ++i)
			frame(graphics);
		const double spent = ThreadCpuSeconds() - start;
		allocations += GetThreadAllocationCount() - allocationsBefore;
		seconds += spent;
		frames += GRAPHICS_MEASURED_FRAMES;
		state.SetIterationTime(spent / GRAPHICS_MEASURED_FRAMES);
	}
	state.counters["cpu_ms_per_frame"] = frames ? seconds * 1000.0 / frames : 0.0;
	state.counters["allocations_per_frame"] = frames ? static_cast<double>(allocations) / frames : 0.0;
	if (presentSeconds)
		state.counters["present_cpu_ms_per_frame"] = frames ? (*presentSeconds - presentBefore) * 1000.0 / frames : 0.0;
	state.counters["driver_draws_per_frame"] =
	    frames ? static_cast<double>(backend.GetDriverDrawCount() - driverDraws) / frames : 0.0;
	state.counters["quad_rebuilds_per_frame"] =
	    frames ? static_cast<double>(CSpriteType::GetQuadBuildCount() - quadBuilds) / frames : 0.0;
	const SFontCounters& text = CBitmapFont::GetCounters();
	state.counters["text_layouts_per_frame"] =
	    frames ? static_cast<double>(text.layouts - textBefore.layouts) / frames : 0.0;
	state.counters["text_cache_hits_per_frame"] =
	    frames ? static_cast<double>(text.cacheHits - textBefore.cacheHits) / frames : 0.0;
	state.counters["text_buffer_fills_per_frame"] =
	    frames ? static_cast<double>(text.bufferFills - textBefore.bufferFills) / frames : 0.0;
	state.counters["text_kept_draws_per_frame"] =
	    frames ? static_cast<double>(text.keptDraws - textBefore.keptDraws) / frames : 0.0;
	state.counters["text_picture_draws_per_frame"] =
	    frames ? static_cast<double>(text.pictureDraws - textBefore.pictureDraws) / frames : 0.0;
	state.counters["text_pictures_made_per_frame"] =
	    frames ? static_cast<double>(text.picturesMade - textBefore.picturesMade) / frames : 0.0;
}

void RunNull(benchmark::State& state, bool sprites, int variants = 2)
{
	WithNullGraphics([&](CGraphics& graphics) {
		if (sprites)
		{
			CSpriteFrame scene(graphics, variants);
			GraphicsMeasureFrames(state, graphics, [&scene](CGraphics&) { scene.Draw(); }, &scene.GetPresentSeconds());
		}
		else
			GraphicsMeasureFrames(state, graphics, EmptyFrame);
	});
}

void BM_EmptyFrameNull(benchmark::State& state)
{
	RunNull(state, false);
}
BENCHMARK(BM_EmptyFrameNull)->UseManualTime()->Iterations(5)->Unit(benchmark::kMicrosecond);

void BM_TextWindowNull(benchmark::State& state)
{
	WithNullGraphics([&](CGraphics& graphics) {
		CTextWindowFrame scene(graphics);
		GraphicsMeasureFrames(state, graphics, [&scene](CGraphics&) { scene.Draw(); });
	});
}
BENCHMARK(BM_TextWindowNull)->UseManualTime()->Iterations(5)->Unit(benchmark::kMicrosecond);

void BM_FaceTextWindowNull(benchmark::State& state)
{
	WithNullGraphics([&](CGraphics& graphics) {
		CTextWindowFrame scene(graphics, true);
		GraphicsMeasureFrames(state, graphics, [&scene](CGraphics&) { scene.Draw(); });
	});
}
BENCHMARK(BM_FaceTextWindowNull)->UseManualTime()->Iterations(5)->Unit(benchmark::kMicrosecond);

// A scene of 1,000 mesh objects, two parts each over 16 texture slots, one in ten
// alpha-blended and one in twenty drawn without depth, through RenderObjects on the
// null back end: CPU time per call, and heap allocations per call after a warm-up
// call (target: none).
class CBenchPart : public CMeshMaterial
{
public:
	CBenchPart(int index, int slot) : m_Index(index), m_Slot(slot) {}
	int GetIndex() const override { return m_Index; }
	int GetTextureSlot() const override { return m_Slot; }
	int GetEffectId() const override { return -1; }
	void DrawSubset() override { ++m_Draws; }
	uint64_t m_Draws = 0;

private:
	int m_Index;
	int m_Slot;
};

class CBenchObject : public CGraphicalObject
{
public:
	const std::vector<CMeshMaterial*>* GetMeshParts() const override { return &m_Parts; }
	bool IsAlphaBlended() const override { return m_Alpha; }
	std::vector<CMeshMaterial*> m_Parts;
	bool m_Alpha = false;
};

void BM_RenderObjectsNull(benchmark::State& state)
{
	constexpr int OBJECTS = 1000;
	constexpr int CALLS = 200;
	WithNullGraphics([&](CGraphics& graphics) {
		std::vector<std::unique_ptr<CBenchPart>> parts;
		std::vector<std::unique_ptr<CBenchObject>> objects;
		CScene scene;
		for (int i = 0; i < OBJECTS; ++i)
		{
			auto object = std::make_unique<CBenchObject>();
			for (int part = 0; part < 2; ++part)
			{
				parts.push_back(std::make_unique<CBenchPart>(int(parts.size()), (i * 7 + part * 3) % 17 - 1));
				graphics.GetMeshShaders().push_back(parts.back().get());
				object->m_Parts.push_back(parts.back().get());
			}
			object->m_Alpha = i % 10 == 0;
			object->SetSecondFlag(i % 20 == 5);
			scene.GetObjects().push_back(object.get());
			objects.push_back(std::move(object));
		}
		const CMatrix4x4 view = CMatrix4x4::Identity();
		const CMatrix4x4 projection = CMatrix4x4::Identity();
		graphics.BeginScene(true);
		graphics.RenderObjects(scene, view, projection, nullptr, false);
		double seconds = 0.0;
		uint64_t allocations = 0;
		int calls = 0;
		for (auto _ : state)
		{
			const uint64_t allocationsBefore = GetThreadAllocationCount();
			const double start = ThreadCpuSeconds();
			for (int i = 0; i < CALLS; ++i)
				graphics.RenderObjects(scene, view, projection, nullptr, false);
			const double spent = ThreadCpuSeconds() - start;
			allocations += GetThreadAllocationCount() - allocationsBefore;
			seconds += spent;
			calls += CALLS;
			state.SetIterationTime(spent / CALLS);
		}
		graphics.EndScene();
		graphics.GetMeshShaders().clear();
		state.counters["cpu_us_per_call"] = calls ? seconds * 1e6 / calls : 0.0;
		state.counters["allocations_per_call"] = calls ? static_cast<double>(allocations) / calls : 0.0;
	});
}
BENCHMARK(BM_RenderObjectsNull)->UseManualTime()->Iterations(5)->Unit(benchmark::kMicrosecond);

void BM_SpriteFrameNull(benchmark::State& state)
{
	RunNull(state, true);
}
BENCHMARK(BM_SpriteFrameNull)->UseManualTime()->Iterations(5)->Unit(benchmark::kMicrosecond);

void BM_SpriteFrameNewTextsNull(benchmark::State& state)
{
	RunNull(state, true, 3);
}
BENCHMARK(BM_SpriteFrameNewTextsNull)->UseManualTime()->Iterations(5)->Unit(benchmark::kMicrosecond);

void RunOpenGl(benchmark::State& state, bool sprites, int variants = 2)
{
	WithOpenGlGraphics(state, [&](CGraphics& graphics) {
		if (sprites)
		{
			CSpriteFrame scene(graphics, variants);
			GraphicsMeasureFrames(state, graphics, [&scene](CGraphics&) { scene.Draw(); }, &scene.GetPresentSeconds());
		}
		else
			GraphicsMeasureFrames(state, graphics, EmptyFrame);
	});
}

void BM_EmptyFrameOpenGl(benchmark::State& state)
{
	RunOpenGl(state, false);
}
BENCHMARK(BM_EmptyFrameOpenGl)->UseManualTime()->Iterations(5)->Unit(benchmark::kMicrosecond);

void BM_SpriteFrameOpenGl(benchmark::State& state)
{
	RunOpenGl(state, true);
}
BENCHMARK(BM_SpriteFrameOpenGl)->UseManualTime()->Iterations(5)->Unit(benchmark::kMicrosecond);

void BM_SpriteFrameNewTextsOpenGl(benchmark::State& state)
{
	RunOpenGl(state, true, 3);
}
BENCHMARK(BM_SpriteFrameNewTextsOpenGl)->UseManualTime()->Iterations(5)->Unit(benchmark::kMicrosecond);

void BM_FaceTextWindowOpenGl(benchmark::State& state)
{
	WithOpenGlGraphics(state, [&](CGraphics& graphics) {
		CTextWindowFrame scene(graphics, true);
		GraphicsMeasureFrames(state, graphics, [&scene](CGraphics&) { scene.Draw(); });
	});
}
BENCHMARK(BM_FaceTextWindowOpenGl)->UseManualTime()->Iterations(5)->Unit(benchmark::kMicrosecond);
} // namespace
