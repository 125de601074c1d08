// A multi-line edit box in the window of tests/fixtures/gui/editbox.gui: a scripted text
// that wraps, with one newline (Enter inserts it in this box), typed key by key. The null
// back end checks the draw log: one text draw per wrapped line, each a line height below
// the one before, and the caret at the cursor's line and column. OpenGL (under xvfb-run,
// label gl) matches the frame with tests/fixtures/gui/editbox_golden.tga at most 2 apart
// per channel; to write the golden image again after an intended change:
//     ZORV_WRITE_GOLDEN=1 xvfb-run -a build/tests/engine_tests --gtest_filter='GuiEditBoxWindowOpenGl.*'

#include "files/lexer.h"
#include "files/reader.h"
#include "gui/editbox.h"
#include "gui/gui.h"
#include "gui/textobject.h"
#include "gui/window.h"

#include "graphicstesthelpers.h"
#include "guitesthelpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#ifndef ZORV_DATA
#define ZORV_DATA "data"
#endif

namespace
{
constexpr int WIDTH = 1024;
constexpr int HEIGHT = 768;
constexpr uint32_t EDITBOX_CLEAR = 0xFF203040u;
// The golden image holds the screen's corner with the window; the rest stays clear.
constexpr int GOLDEN_WIDTH = 420;
constexpr int GOLDEN_HEIGHT = 260;
const char* const SCRIPT = "one two three four\nfive six seven";

// The window with the box, built the same way on both back ends, and the typing.
class CEditScreen
{
public:
	explicit CEditScreen(CGraphics& graphics) : m_Graphics(graphics)
	{
		m_Previous = std::filesystem::current_path();
		std::filesystem::current_path(ZORV_DATA);
		graphics.ReadDefinitionFile("interface/core.gfx");
		graphics.ReadDefinitionFile(GuiFixture("sample.gfx").c_str());
		graphics.LoadAllTypes();
		m_pGui = std::make_unique<CGui>(&graphics);
		const std::string path = GuiFixture("editbox.gui");
		CReader reader(std::make_unique<CTextLexer>(path.c_str()), path.c_str());
		m_pGui->ReadDefinitionFile(reader);
		m_pGui->ResolveTypes();
		Frame({});
		m_pWindow = dynamic_cast<CFixedWindow*>(m_pGui->CreateWindow("fx_edit_window"));
		if (!m_pWindow)
			return;
		m_pWindow->Show();
		m_pBox = m_pWindow->GetEditBox("fx_multi_edit");
		if (!m_pBox)
			return;
		m_pBox->SetEnterInsertsNewline(true);
		m_pGui->SetFocus(m_pBox);
		Frame({});
	}
	~CEditScreen()
	{
		m_pGui.reset();
		std::filesystem::current_path(m_Previous);
	}

	void Frame(std::initializer_list<CInputEvent> events)
	{
		CList<CInputEvent> list;
		for (const CInputEvent& event : events)
			list.AddTail(event);
		m_pGui->HandleInput(&m_Mouse, &m_Keyboard, list);
	}

	void TypeTheScript()
	{
		for (const char* c = SCRIPT; *c; ++c)
			Frame({CInputEvent(CKeyEvent(*c == '\n' ? VKEY_ENTER : static_cast<unsigned char>(*c), KEY_MESSAGE_CHARACTER))});
		// The caret shows again once the typing is over.
		m_pGui->SetFocus(nullptr);
		m_pGui->SetFocus(m_pBox);
		Frame({});
	}

	CGraphics& m_Graphics;
	std::filesystem::path m_Previous;
	std::unique_ptr<CGui> m_pGui;
	CFixedWindow* m_pWindow = nullptr;
	CEditBox* m_pBox = nullptr;
	CScriptedMouse m_Mouse;
	CNullKeyboard m_Keyboard;
};

class GuiEditBoxWindow : public CNullGraphicsTest
{
protected:
	void SetUp() override
	{
		SetSystemInterface(&m_Clocks);
		MakeGraphics(MakeProfile());
	}
	void TearDown() override
	{
		CNullGraphicsTest::TearDown();
		SetSystemInterface(nullptr);
	}
	CFakeClockSystem m_Clocks;
};
} // namespace

TEST_F(GuiEditBoxWindow, EveryWrappedLineIsOneTextDrawAndTheCaretFollowsTheCursor)
{
	CEditScreen screen(*m_pGraphics);
	ASSERT_NE(screen.m_pBox, nullptr);
	CEditBox& box = *screen.m_pBox;
	ASSERT_FALSE(box.IsSingleLine());
	screen.TypeTheScript();
	EXPECT_EQ(box.GetText(), SCRIPT);
	// The box wraps at its width: more lines than the one newline makes.
	const std::vector<CTextLine>& lines = box.GetLines();
	ASSERT_GT(lines.size(), 2u);
	const int lineHeight = box.GetLineHeight();
	ASSERT_GT(lineHeight, 0);
	int shownLines = 0;
	for (int row = 0; row < box.GetShownRowCount(); ++row)
	{
		const size_t index = static_cast<size_t>(box.GetFirstShownLine() + row);
		if (index >= lines.size())
			break;
		const CTextLine& line = lines[index];
		EXPECT_EQ(box.GetRow(row)->GetDrawnText(), CString(line.text.GetCharPtr(), line.GetVisibleLength())) << row;
		EXPECT_EQ(box.GetRow(row)->GetY() - box.GetRow(0)->GetY(), static_cast<float>(row * lineHeight)) << row;
		shownLines += line.GetVisibleLength() > 0 ? 1 : 0;
	}
	EXPECT_EQ(shownLines, static_cast<int>(lines.size()));

	// The draws: one of glyphs (drawn without an effect, unlike the caret's sprite) per
	// line, at that line's height.
	CBitmapFont* font = box.GetRow(0)->GetFont();
	ASSERT_NE(font, nullptr);
	Backend().EnableDrawLog(true);
	Backend().ClearDrawLog();
	m_pGraphics->Render2d(true);
	Backend().EnableDrawLog(false);
	std::vector<float> tops;
	for (const SNullDraw& draw : Backend().GetDrawLog())
	{
		if (!draw.technique.IsEmpty() || draw.stride < 8 || draw.vertices.size() < draw.stride)
			continue;
		float top = 1e9f;
		for (size_t at = 0; at + draw.stride <= draw.vertices.size(); at += draw.stride)
		{
			float y = 0.0f;
			std::memcpy(&y, &draw.vertices[at + 4], sizeof y);
			top = std::min(top, y);
		}
		tops.push_back(top);
	}
	ASSERT_EQ(tops.size(), lines.size());
	std::sort(tops.begin(), tops.end());
	for (size_t i = 1; i < tops.size(); ++i)
		EXPECT_NEAR(tops[i] - tops[i - 1], static_cast<float>(lineHeight), 3.0f) << i;

	// The caret stands after the cursor's column on the cursor's line.
	ASSERT_NE(box.GetCaret(), nullptr);
	EXPECT_TRUE(box.IsCaretShown());
	const int line = box.GetCursorLine();
	EXPECT_EQ(line, static_cast<int>(lines.size()) - 1);
	const CString& cursorLine = lines[static_cast<size_t>(line)].text;
	const int column = box.GetCursorColumn();
	EXPECT_EQ(column, cursorLine.GetLength());
	const float x = box.GetRow(0)->GetX() + static_cast<float>(font->GetTextWidth(cursorLine, column));
	EXPECT_EQ(box.GetCaret()->GetX(), x);
	EXPECT_EQ(box.GetCaret()->GetY(), box.GetRow(line - box.GetFirstShownLine())->GetY());
}

// The same on OpenGL: the frame read back against the golden image.
class GuiEditBoxWindowOpenGl : public CGlGraphicsTest
{
protected:
	std::vector<uint32_t> DrawAndReadBack()
	{
		m_pGraphics->BeginScene(false);
		m_pGraphics->GetDevice()->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, EDITBOX_CLEAR, 1.0f,
		                                0);
		m_pGraphics->Render2d(false);
		m_pGraphics->EndScene();
		m_pGraphics->Present();
		std::vector<uint32_t> pixels = ReadPresentedFrame(*m_pGraphics);
		EXPECT_FALSE(pixels.empty());
		for (uint32_t& pixel : pixels)
			pixel |= 0xFF000000u;
		return pixels;
	}

	// The corner of the screen that holds the window, as a run-length coded 24-bit TGA
	// (type 10, rows from the top; a packet is a run of one colour or one pixel).
	static void WriteTga(const std::string& path, const std::vector<uint32_t>& pixels)
	{
		std::vector<uint8_t> out(18, 0);
		out[2] = 10;
		out[12] = GOLDEN_WIDTH & 0xFF;
		out[13] = GOLDEN_WIDTH >> 8;
		out[14] = GOLDEN_HEIGHT & 0xFF;
		out[15] = GOLDEN_HEIGHT >> 8;
		out[16] = 24;
		out[17] = 0x20;
		for (int y = 0; y < GOLDEN_HEIGHT; ++y)
			for (int x = 0; x < GOLDEN_WIDTH;)
			{
				const uint32_t* row = &pixels[size_t(y) * WIDTH];
				int run = 1;
				while (x + run < GOLDEN_WIDTH && run < 128 && row[x + run] == row[x])
					++run;
				out.push_back(static_cast<uint8_t>(run > 1 ? 0x80 | (run - 1) : 0));
				for (int shift : {0, 8, 16})
					out.push_back(static_cast<uint8_t>(row[x] >> shift));
				x += run;
			}
		std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(out.data()), std::streamsize(out.size()));
	}

	static std::vector<uint32_t> ReadTga(const std::string& path)
	{
		const std::string data = ReadWholeText(path);
		std::vector<uint32_t> pixels;
		if (data.size() < 18 || data[2] != 10 || uint8_t(data[16]) != 24 ||
		    (uint8_t(data[12]) | uint8_t(data[13]) << 8) != GOLDEN_WIDTH ||
		    (uint8_t(data[14]) | uint8_t(data[15]) << 8) != GOLDEN_HEIGHT)
			return pixels;
		const auto byte = [&](size_t i) { return i < data.size() ? uint32_t(uint8_t(data[i])) : 0u; };
		const size_t count = size_t(GOLDEN_WIDTH) * GOLDEN_HEIGHT;
		size_t at = 18 + uint8_t(data[0]);
		while (pixels.size() < count && at < data.size())
		{
			const uint32_t header = byte(at++);
			const size_t run = (header & 0x7F) + 1;
			if (header & 0x80)
			{
				pixels.insert(pixels.end(), std::min(run, count - pixels.size()),
				              0xFF000000u | byte(at) | byte(at + 1) << 8 | byte(at + 2) << 16);
				at += 3;
			}
			else
				for (size_t i = 0; i < run && pixels.size() < count; ++i, at += 3)
					pixels.push_back(0xFF000000u | byte(at) | byte(at + 1) << 8 | byte(at + 2) << 16);
		}
		if (pixels.size() != count)
			pixels.clear();
		return pixels;
	}

	CFakeClockSystem m_Clocks;
};

TEST_F(GuiEditBoxWindowOpenGl, TheTypedTextWrapsAsTheGoldenImageShows)
{
	if (m_Skipped)
		GTEST_SKIP() << m_Skipped;
	ASSERT_TRUE(m_pGraphics);
	SetSystemInterface(&m_Clocks);
	{
		CEditScreen screen(*m_pGraphics);
		ASSERT_NE(screen.m_pBox, nullptr);
		const std::vector<uint32_t> empty = DrawAndReadBack();
		screen.TypeTheScript();
		const std::vector<uint32_t> frame = DrawAndReadBack();
		ASSERT_EQ(frame.size(), size_t(WIDTH) * HEIGHT);
		const std::string goldenPath = GuiFixture("editbox_golden.tga");
		if (std::getenv("ZORV_WRITE_GOLDEN"))
		{
			WriteTga(goldenPath, frame);
			ADD_FAILURE() << "wrote " << goldenPath << ": look at it, then run again without ZORV_WRITE_GOLDEN";
		}
		const std::vector<uint32_t> golden = ReadTga(goldenPath);
		ASSERT_EQ(golden.size(), size_t(GOLDEN_WIDTH) * GOLDEN_HEIGHT) << goldenPath;
		int differences = 0;
		int typed = 0;
		for (int y = 0; y < HEIGHT; ++y)
			for (int x = 0; x < WIDTH; ++x)
			{
				const size_t i = size_t(y) * WIDTH + size_t(x);
				const bool inGolden = x < GOLDEN_WIDTH && y < GOLDEN_HEIGHT;
				const uint32_t expected = inGolden ? golden[size_t(y) * GOLDEN_WIDTH + size_t(x)] : EDITBOX_CLEAR;
				for (int shift : {0, 8, 16})
					if (std::abs(int((expected >> shift) & 0xFF) - int((frame[i] >> shift) & 0xFF)) > 2)
					{
						++differences;
						break;
					}
				typed += frame[i] != empty[i] ? 1 : 0;
			}
		EXPECT_EQ(differences, 0);
		// The typed text shows: the frame differs from the empty box's.
		EXPECT_GT(typed, 200);
	}
	SetSystemInterface(nullptr);
}
