// One GUI input frame on the null back end: 2,000 top-level GUI objects, 500 of them
// registered on sprites of the 2D tree, 10 mouse events at a point over a stack of
// sprites (press and release, left and right, none taken, so that every event walks
// the whole hit list and ends in the leftover pass), then the update and focus passes.
// Main-thread CPU time per frame, averaged over 200 frames after 20 warm-up frames,
// and heap allocations per frame. Targets: under 1 ms per frame, no allocation.

#include "benchgraphics.h"
#include "framemeasure.h"
#include "graphics/graphics.h"
#include "files/blob.h"
#include "files/lexer.h"
#include "files/memoryfile.h"
#include "files/reader.h"
#include "gui/gui.h"
#include "gui/guiobject.h"
#include "gui/textbox.h"
#include "gui/window.h"
#include "objects/object2d.h"
#include "objects/spritetype.h"

#include <benchmark/benchmark.h>

#include <ctime>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr int GUI_WARM_UP_FRAMES = 20;
constexpr int GUI_MEASURED_FRAMES = 200;
constexpr int OBJECTS = 2000;
constexpr int SPRITES = 500;
constexpr int EVENTS = 10;

class CBenchMouse : public CNullMouse
{
public:
	SScreenPoint GetPosition() override { return {40, 40}; }
};

// Counts what reaches it and takes nothing.
class CBenchGuiObject : public CGuiObject
{
public:
	explicit CBenchGuiObject(CGui* gui) : CGuiObject(nullptr, gui) { SetShown(true); }
	void HandleInput(CInputEvent&, CMouse*) override { ++m_Inputs; }
	void Update(CMouse*) override { ++m_Updates; }
	void Show() override { SetShown(true); }
	void Hide() override { SetShown(false); }
	bool AcceptsTabFocus() const override { return true; }
	uint64_t m_Inputs = 0;
	uint64_t m_Updates = 0;
};

void BM_GuiInputFrameNull(benchmark::State& state)
{
	WithNullGraphics([&](CGraphics& graphics) {
		CBenchMouse mouse;
		CNullKeyboard keyboard;
		auto gui = std::make_unique<CGui>(&graphics);
		std::vector<CBenchGuiObject*> objects;
		for (int i = 0; i < OBJECTS; ++i)
		{
			objects.push_back(new CBenchGuiObject(gui.get()));
			gui->AddObject(objects.back());
		}
		// Sprites of one 32 x 32 sprite type on a grid of 40-pixel cells; every tenth
		// one also covers the pointer.
		CTexture* texture = nullptr;
		graphics.GetDevice()->CreateTexture(32, 32, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture);
		for (uint32_t& pixel : texture->GetLevelPixels(0))
			pixel = 0xFF808080u;
		auto type = std::make_unique<CSpriteType>(&graphics, texture, 1, 32u | (32u << 16));
		std::vector<std::unique_ptr<CSprite>> sprites;
		for (int i = 0; i < SPRITES; ++i)
		{
			sprites.push_back(std::make_unique<CSprite>(type.get(), 1024, 768));
			CSprite* sprite = sprites.back().get();
			if (i % 10 == 0)
				sprite->SetScreenPosition({20, 20});
			else
				sprite->SetScreenPosition({i % 25 * 40, i / 25 * 36});
			graphics.AttachToRoot(sprite);
			sprite->Show();
			graphics.AddCollisionEntry(sprite, objects[static_cast<size_t>(i * 4)]);
		}
		graphics.HitTest(40.0f, 40.0f);
		graphics.Render2d(true);
		// Not taken by anyone, the events stay in the list frame after frame.
		CList<CInputEvent> events;
		for (int i = 0; i < EVENTS; ++i)
			events.AddTail(CInputEvent(&mouse, i % 2 == 0 ? MOUSE_ACTION_PRESS : MOUSE_ACTION_RELEASE,
			                           i % 4 < 2 ? MOUSE_BUTTON_LEFT : MOUSE_BUTTON_RIGHT));
		const int frames = MeasureFrames(state, GUI_WARM_UP_FRAMES, GUI_MEASURED_FRAMES,
		                                 [&] { gui->HandleInput(&mouse, &keyboard, events); });
		state.counters["hits_per_event"] =
		    frames ? static_cast<double>(objects[0]->m_Inputs) / (static_cast<double>(frames + GUI_WARM_UP_FRAMES) * EVENTS)
		           : 0.0;
		gui.reset();
		for (auto& sprite : sprites)
			sprite->Detach();
		sprites.clear();
		type.reset();
		SafeRelease(texture);
	});
}
BENCHMARK(BM_GuiInputFrameNull)->UseManualTime()->Iterations(5)->Unit(benchmark::kMicrosecond);
} // namespace

namespace
{
constexpr int LEDGER_LINES = 500;

// A ledger-like window: 500 instant text boxes in one window, every one changing its
// text every frame; one frame is the GUI's input frame and the drawing of the 2D tree
// on the null back end. The texts alternate between two prepared sets, so the frame
// itself makes no text. Targets: under 2 ms per frame, no allocation after warm-up.
void BM_GuiLedgerWindowNull(benchmark::State& state)
{
	WithNullGraphics([&](CGraphics& graphics) {
		CBenchMouse mouse;
		CNullKeyboard keyboard;
		auto gui = std::make_unique<CGui>(&graphics);
		std::string text = "guiTypes = { windowType = { name = \"ledger\" size = { x = 1000 y = 760 }";
		for (int i = 0; i < LEDGER_LINES; ++i)
			text += " instantTextBoxType = { name = \"line" + std::to_string(i) + "\" position = { x = " +
			        std::to_string(i % 5 * 200) + " y = " + std::to_string(i / 5 * 7) +
			        " } maxWidth = 190 maxHeight = 7 }";
		text += " } }";
		CBlob blob(text.data(), text.size());
		CReader reader(std::make_unique<CTextLexer>(std::make_unique<CMemoryFile>(&blob, false, CFile::MODE_TEXT)),
		               "ledger.gui");
		gui->ReadDefinitionFile(reader);
		gui->ResolveTypes();
		auto* window = dynamic_cast<CFixedWindow*>(gui->CreateWindow("ledger"));
		window->Show();
		std::vector<CInstantTextBox*> lines;
		std::vector<CString> texts[2];
		for (int i = 0; i < LEDGER_LINES; ++i)
		{
			lines.push_back(window->GetInstantTextBox(CString("line") + CString(i)));
			texts[0].push_back(CString("Province ") + CString(i) + CString(": 1,234.5"));
			texts[1].push_back(CString("Province ") + CString(i) + CString(": 9,876.5"));
		}
		CList<CInputEvent> events;
		int frame = 0;
		const auto runFrame = [&] {
			const std::vector<CString>& set = texts[frame++ % 2];
			for (size_t i = 0; i < lines.size(); ++i)
				lines[i]->SetText(set[i]);
			gui->HandleInput(&mouse, &keyboard, events);
			graphics.Render2d(true);
		};
		MeasureFrames(state, GUI_WARM_UP_FRAMES, GUI_MEASURED_FRAMES, runFrame);
		gui.reset();
	});
}
BENCHMARK(BM_GuiLedgerWindowNull)->UseManualTime()->Iterations(5)->Unit(benchmark::kMicrosecond);
} // namespace
