// The list gadgets on the null back end, one frame each: a list box of 1,000 rows
// scrolled one wheel step every frame (whole rows; and smooth, with rows of 20 and 30
// pixels in turn), then the GUI's input frame and the drawing of the 2D tree; and 10
// pie charts of 8 slices drawn every frame. Main-thread CPU time per frame, averaged
// over 200 frames after 20 warm-up frames, and heap allocations per frame. Targets: at
// most 2 ms of CPU per frame, no allocation after warm-up.
// The linked-slider drag: one slider of a group of three (0 .. 1 in steps of 0.001)
// dragged from one end of its track to the other on every event, the balancer moving
// the other two one thousandth at a time. Target: at most 1 ms per drag event.
// The fixture window: all of these in one frame (the list of 1,000 rows scrolled one
// wheel step, whole rows or smooth with rows of mixed heights; one slider of the linked
// three dragged to a new place on its track; 10 pie charts of 8 slices and 10 line
// charts of 41 values drawn). Target: at most 2 ms of CPU per frame, no allocation after
// warm-up.

#include "benchgraphics.h"
#include "framemeasure.h"
#include "files/blob.h"
#include "files/lexer.h"
#include "files/memoryfile.h"
#include "files/reader.h"
#include "graphics/device.h"
#include "graphics/graphics.h"
#include "graphics/graphicssettings.h"
#include "graphics/nullbackend.h"
#include "gui/gui.h"
#include "gui/guitype.h"
#include "gui/listbox.h"
#include "gui/scrollbar.h"
#include "gui/scrollbargroup.h"
#include "objects/linechart.h"
#include "objects/piechart.h"
#include "platform/posixsysteminterface.h"

#include <benchmark/benchmark.h>

#include <SDL.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr int LISTS_WARM_UP_FRAMES = 20;
constexpr int LISTS_MEASURED_FRAMES = 200;
constexpr int ROWS = 1000;
constexpr int PIES = 10;
constexpr int SLICES = 8;
constexpr int LINES = 10;
constexpr int LINE_VALUES = 41;

class CWheelMouse : public CNullMouse
{
public:
	SScreenPoint GetPosition() override { return {50, 50}; }
	int GetWheelDelta() override { return m_Delta; }
	int m_Delta = -1;
};

// The list's scroll bar: a plain one (scroll bar types are read elsewhere).
class CBenchScrollbarType : public CPlaceholderGuiType
{
public:
	CBenchScrollbarType() : CPlaceholderGuiType("benchScrollbarType") {}
	CGuiObject* CreateGuiObject(const SGuiCreation& creation) override
	{
		return creation.kind == GUI_KIND_SCROLLBAR ? new CScrollbar(this, creation.gui) : nullptr;
	}
};

CGuiType* CreateBenchScrollbarType(const CString&)
{
	return new CBenchScrollbarType();
}

// The benchmarks' list box: ROWS rows of the "row" window type (every second one "tall_row"
// when smooth), with the "bench_bar" scroll bar, shown.
CListboxGadget* AddBenchList(CGraphics& graphics, CGui& gui, bool smooth)
{
	CGuiListbox::SLayout layout;
	layout.position = {10, 10};
	layout.size = {220, 400};
	layout.border = 2;
	layout.spacing = smooth ? 1 : 0;
	layout.scrollbarType = "bench_bar";
	auto* list = new CListboxGadget(&graphics, &gui, layout, nullptr);
	gui.AddObject(list);
	if (smooth)
		list->SetSmoothScroll(true);
	CList<CStandardlistboxItem*> rows;
	for (int i = 0; i < ROWS; ++i)
		rows.AddTail(new CStandardlistboxItem(&gui, nullptr, smooth && i % 2 ? "tall_row" : "row"));
	list->AddItems(rows);
	list->Show();
	return list;
}

// Runs frame() over the measured frames and reports CPU time and allocations per frame.
template <class Frame>
void Measure(benchmark::State& state, Frame&& frame)
{
	MeasureFrames(state, LISTS_WARM_UP_FRAMES, LISTS_MEASURED_FRAMES, frame);
}

void ListboxWheelFrames(benchmark::State& state, bool smooth)
{
	WithNullGraphics([&](CGraphics& graphics) {
		RegisterGuiTypeKeyword("benchScrollbarType", &CreateBenchScrollbarType);
		auto gui = std::make_unique<CGui>(&graphics);
		const std::string text = "guiTypes = { benchScrollbarType = { name = \"bench_bar\" }"
		                         " windowType = { name = \"row\" size = { x = 200 y = 20 } }"
		                         " windowType = { name = \"tall_row\" size = { x = 200 y = 30 } } }";
		CBlob blob(text.data(), text.size());
		CReader reader(std::make_unique<CTextLexer>(std::make_unique<CMemoryFile>(&blob, false, CFile::MODE_TEXT)),
		               "lists.gui");
		gui->ReadDefinitionFile(reader);
		gui->ResolveTypes();
		CListboxGadget* list = AddBenchList(graphics, *gui, smooth);
		CWheelMouse mouse;
		CNullKeyboard keyboard;
		CList<CInputEvent> none;
		const int steps = smooth ? ROWS : ROWS - 20;
		int step = 0;
		Measure(state, [&] {
			// Down to the end, then up again.
			mouse.m_Delta = step++ / steps % 2 == 0 ? -1 : 1;
			CInputEvent wheel(&mouse, MOUSE_ACTION_PRESS, MOUSE_BUTTON_WHEEL);
			list->HandleInput(wheel, &mouse);
			gui->HandleInput(&mouse, &keyboard, none);
			graphics.Render2d(true);
		});
		gui.reset();
	});
}

void BM_ListboxWheelFrameNull(benchmark::State& state)
{
	ListboxWheelFrames(state, false);
}
BENCHMARK(BM_ListboxWheelFrameNull)->UseManualTime()->Iterations(3)->Unit(benchmark::kMicrosecond);

void BM_ListboxSmoothWheelFrameNull(benchmark::State& state)
{
	ListboxWheelFrames(state, true);
}
BENCHMARK(BM_ListboxSmoothWheelFrameNull)->UseManualTime()->Iterations(3)->Unit(benchmark::kMicrosecond);

void BM_PieChartsFrameNull(benchmark::State& state)
{
	WithNullGraphics([&](CGraphics& graphics) {
		CPieChartType type(&graphics);
		std::vector<std::unique_ptr<CChartObject>> pies;
		for (int i = 0; i < PIES; ++i)
		{
			pies.push_back(std::unique_ptr<CChartObject>(
			    static_cast<CChartObject*>(type.Create2dInstance(graphics, 1024, 768))));
			CChartObject& pie = *pies.back();
			pie.SetFrame(40 * 65537);
			pie.SetPosition(static_cast<float>(100 * i), 100.0f);
			std::vector<CChartObject::SInputEntry> entries;
			for (int slice = 0; slice < SLICES; ++slice)
				entries.push_back({slice + 1, 0.1f * slice, 0.5f, 1.0f - 0.1f * slice, 1.0f, false});
			pie.SetEntries(entries, true);
			graphics.AttachToRoot(&pie);
			pie.Show();
		}
		Measure(state, [&] { graphics.Render2d(true); });
		for (auto& pie : pies)
			pie->Detach();
	});
}
BENCHMARK(BM_PieChartsFrameNull)->UseManualTime()->Iterations(3)->Unit(benchmark::kMicrosecond);

void BM_LinkedSliderDragNull(benchmark::State& state)
{
	WithNullGraphics([&](CGraphics& graphics) {
		auto gui = std::make_unique<CGui>(&graphics);
		std::string text = "guiTypes = { scrollbargroupType = { name = \"links\"";
		for (const char* name : {"a", "b", "c"})
			text += std::string(" radioScrollbar = \"") + name + "\" scrollbarType = { name = \"" + name +
			        "\" horizontal = 1 size = { x = 400 y = 20 } maxValue = 1 stepSize = 0.001 }";
		text += " } }";
		CBlob blob(text.data(), text.size());
		CReader reader(std::make_unique<CTextLexer>(std::make_unique<CMemoryFile>(&blob, false, CFile::MODE_TEXT)),
		               "links.gui");
		gui->ReadDefinitionFile(reader);
		gui->ResolveTypes();
		auto* group = dynamic_cast<CScrollbarGroup*>(gui->CreateScrollbarGroup("links"));
		if (!group || group->GetScrollbars().size() != 3)
		{
			state.SkipWithError("the group of three sliders was not made");
			return;
		}
		group->Show();
		CScrollbar* dragged = group->GetScrollbars().front();
		const float length = static_cast<float>(dragged->GetHorizontalTrackLength());
		int event = 0;
		// Each event drags across the whole track, alternately up and down.
		Measure(state, [&] { dragged->SetValueFromOffset(event++ % 2 == 0 ? length : 0.0f); });
		gui.reset();
	});
}
BENCHMARK(BM_LinkedSliderDragNull)->UseManualTime()->Iterations(3)->Unit(benchmark::kMicrosecond);

// The texts of the fixture window's list and sliders.
const char* const FIXTURE_WINDOW_GUI =
    "guiTypes = { benchScrollbarType = { name = \"bench_bar\" }"
    " windowType = { name = \"row\" size = { x = 200 y = 20 } }"
    " windowType = { name = \"tall_row\" size = { x = 200 y = 30 } }"
    " scrollbargroupType = { name = \"links\""
    " radioScrollbar = \"a\" scrollbarType = { name = \"a\" horizontal = 1 size = { x = 400 y = 20 }"
    " position = { x = 300 y = 10 } maxValue = 1 stepSize = 0.001 }"
    " radioScrollbar = \"b\" scrollbarType = { name = \"b\" horizontal = 1 size = { x = 400 y = 20 }"
    " position = { x = 300 y = 40 } maxValue = 1 stepSize = 0.001 }"
    " radioScrollbar = \"c\" scrollbarType = { name = \"c\" horizontal = 1 size = { x = 400 y = 20 }"
    " position = { x = 300 y = 70 } maxValue = 1 stepSize = 0.001 } } }";

// The fixture window's frames on the graphics given.
void FixtureWindowFramesOn(benchmark::State& state, CGraphics& graphics, bool smooth, bool present)
{
	{
		const std::string charts = std::string(ZORV_SOURCE_DIR) + "/tests/fixtures/gui/progress.gfx";
		graphics.ReadDefinitionFile(charts.c_str());
		graphics.LoadAllTypes();
		RegisterGuiTypeKeyword("benchScrollbarType", &CreateBenchScrollbarType);
		auto gui = std::make_unique<CGui>(&graphics);
		const std::string text = FIXTURE_WINDOW_GUI;
		CBlob blob(text.data(), text.size());
		CReader reader(std::make_unique<CTextLexer>(std::make_unique<CMemoryFile>(&blob, false, CFile::MODE_TEXT)),
		               "fixture.gui");
		gui->ReadDefinitionFile(reader);
		gui->ResolveTypes();

		CListboxGadget* list = AddBenchList(graphics, *gui, smooth);

		auto* group = dynamic_cast<CScrollbarGroup*>(gui->CreateScrollbarGroup("links"));
		if (!group || group->GetScrollbars().size() != 3)
		{
			state.SkipWithError("the group of three sliders was not made");
			return;
		}
		group->Show();
		CScrollbar* dragged = group->GetScrollbars().front();
		const float length = static_cast<float>(dragged->GetHorizontalTrackLength());

		CPieChartType pieType(&graphics);
		std::vector<std::unique_ptr<C2dObject>> pies;
		for (int i = 0; i < PIES; ++i)
		{
			auto* pie = static_cast<CChartObject*>(pieType.Create2dInstance(graphics, 1024, 768));
			pies.emplace_back(pie);
			pie->SetFrame(40 * 65537);
			pie->SetPosition(static_cast<float>(250 + 70 * i), 120.0f);
			std::vector<CChartObject::SInputEntry> entries;
			for (int slice = 0; slice < SLICES; ++slice)
				entries.push_back({slice + 1, 0.1f * slice, 0.5f, 1.0f - 0.1f * slice, 1.0f, false});
			pie->SetEntries(entries, true);
			graphics.AttachToRoot(pie);
			pie->Show();
		}
		for (int i = 0; i < LINES; ++i)
		{
			auto* line = dynamic_cast<CLineChartObject*>(graphics.CreateSprite("GFX_line", nullptr, false, CString()));
			if (!line)
			{
				state.SkipWithError("no line chart type GFX_line");
				return;
			}
			// The graphics own the sprites they create and have attached it to the root.
			std::vector<std::pair<int, CColor>> values;
			for (int v = 0; v < LINE_VALUES; ++v)
				values.emplace_back((v * 37 + i * 11) % 100, CColor(0.2f, 0.4f, 1.0f, 1.0f));
			line->SetValues(values);
			line->SetPosition(static_cast<float>(250 + (i % 2) * 320), static_cast<float>(200 + (i / 2) * 110));
		}

		CWheelMouse mouse;
		CNullKeyboard keyboard;
		CList<CInputEvent> none;
		const int steps = smooth ? ROWS : ROWS - 20;
		int step = 0;
		Measure(state, [&] {
			// The list down to the end, then up again; the slider to a new place on its
			// track every frame (the other two follow).
			mouse.m_Delta = step / steps % 2 == 0 ? -1 : 1;
			CInputEvent wheel(&mouse, MOUSE_ACTION_PRESS, MOUSE_BUTTON_WHEEL);
			list->HandleInput(wheel, &mouse);
			dragged->SetValueFromOffset(length * static_cast<float>(step * 37 % 101) / 100.0f);
			++step;
			gui->HandleInput(&mouse, &keyboard, none);
			if (!present)
			{
				graphics.Render2d(true);
				return;
			}
			// The whole frame as the game draws it: cleared, drawn and shown.
			graphics.BeginScene(false);
			graphics.GetDevice()->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF203040u, 1.0f, 0);
			graphics.Render2d(false);
			graphics.EndScene();
			graphics.Present();
		});
		for (auto& pie : pies)
			pie->Detach();
		gui.reset();
	}
}

void FixtureWindowFrames(benchmark::State& state, bool smooth, bool openGl = false)
{
	// The chart types and their effects load from the game folder.
	const std::filesystem::path previous = std::filesystem::current_path();
	std::filesystem::current_path(std::string(ZORV_SOURCE_DIR) + "/data");
	if (openGl)
		WithOpenGlGraphics(state, [&](CGraphics& graphics) { FixtureWindowFramesOn(state, graphics, smooth, true); });
	else
		WithNullGraphics([&](CGraphics& graphics) { FixtureWindowFramesOn(state, graphics, smooth, false); });
	std::filesystem::current_path(previous);
}

void BM_FixtureWindowFrameNull(benchmark::State& state)
{
	FixtureWindowFrames(state, false);
}
BENCHMARK(BM_FixtureWindowFrameNull)->UseManualTime()->Iterations(3)->Unit(benchmark::kMicrosecond);

void BM_FixtureWindowSmoothFrameNull(benchmark::State& state)
{
	FixtureWindowFrames(state, true);
}
BENCHMARK(BM_FixtureWindowSmoothFrameNull)->UseManualTime()->Iterations(3)->Unit(benchmark::kMicrosecond);

// The same frames on OpenGL, cleared, drawn and presented (run under xvfb-run).
void BM_FixtureWindowFrameOpenGl(benchmark::State& state)
{
	FixtureWindowFrames(state, false, true);
}
BENCHMARK(BM_FixtureWindowFrameOpenGl)->UseManualTime()->Iterations(3)->Unit(benchmark::kMicrosecond);

void BM_FixtureWindowSmoothFrameOpenGl(benchmark::State& state)
{
	FixtureWindowFrames(state, true, true);
}
BENCHMARK(BM_FixtureWindowSmoothFrameOpenGl)->UseManualTime()->Iterations(3)->Unit(benchmark::kMicrosecond);
} // namespace
