// Line and bar charts drawn by their effects on OpenGL: the vertex shaders place the
// bars and the line where the values put them (the frame read back).

#include "graphics/device.h"
#include "graphics/graphics.h"
#include "objects/linechart.h"
#include "objects/object2d.h"

#include "graphicstesthelpers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#ifndef ZORV_DATA
#define ZORV_DATA "data"
#endif

namespace
{
constexpr uint32_t CLEAR_COLOUR = 0xFF000000;
} // namespace

class GfxChartsOpenGl : public CGlGraphicsTest
{
protected:
	void SetUp() override
	{
		CGlGraphicsTest::SetUp();
		m_Previous = std::filesystem::current_path();
		std::filesystem::current_path(ZORV_DATA);
		if (!m_pGraphics)
			return;
		const std::string path = std::filesystem::absolute(std::string(ZORV_FIXTURES) + "/gui/progress.gfx").string();
		m_pGraphics->ReadDefinitionFile(path.c_str());
		m_pGraphics->LoadAllTypes();
	}
	void TearDown() override
	{
		CGlGraphicsTest::TearDown();
		std::filesystem::current_path(m_Previous);
	}

	std::vector<uint32_t> DrawAndReadBack()
	{
		m_pGraphics->BeginScene(false);
		m_pGraphics->GetDevice()->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, CLEAR_COLOUR, 1.0f, 0);
		m_pGraphics->Render2d(false);
		m_pGraphics->EndScene();
		m_pGraphics->Present();
		return ReadPresentedFrame(*m_pGraphics);
	}

	template <class T>
	T* Place(const char* type, float x, float y)
	{
		auto* chart = dynamic_cast<T*>(m_pGraphics->CreateSprite(type, nullptr, false, CString()));
		if (chart)
		{
			chart->SetPosition(x, y);
			m_pGraphics->AttachToRoot(chart);
			chart->Show();
		}
		return chart;
	}

	static uint32_t Rgb(const std::vector<uint32_t>& pixels, int x, int y)
	{
		return pixels[size_t(y) * 1024 + size_t(x)] & 0xFFFFFF;
	}

	std::filesystem::path m_Previous;
};

TEST_F(GfxChartsOpenGl, BarsAndLinesStandWhereTheirValuesPutThem)
{
	if (m_Skipped)
		GTEST_SKIP() << m_Skipped;
	ASSERT_TRUE(m_pGraphics);
	// Two bars over 200 x 100 at (100, 100): a red one of the full height, a green one of
	// half of it.
	auto* bars = Place<CBarChartObject>("GFX_bars", 100.0f, 100.0f);
	ASSERT_NE(bars, nullptr);
	bars->SetValues(std::vector<std::pair<int, CColor>>{{100, CColor(1.0f, 0.0f, 0.0f, 1.0f)},
	                                                     {50, CColor(0.0f, 1.0f, 0.0f, 1.0f)}});
	// A blue line 3 pixels wide at 3/4 of the height of 300 x 120 at (400, 300), then down
	// to 1/4.
	auto* line = Place<CLineChartObject>("GFX_line", 400.0f, 300.0f);
	ASSERT_NE(line, nullptr);
	const CColor blue(0.0f, 0.0f, 1.0f, 1.0f);
	line->SetValues(std::vector<std::pair<int, CColor>>{{75, blue}, {75, blue}, {75, blue}, {25, blue}});
	const std::vector<uint32_t> frame = DrawAndReadBack();
	ASSERT_EQ(frame.size(), size_t(1024) * 768);
	const struct
	{
		int x, y;
		uint32_t rgb;
	} probes[] = {
	    {150, 105, 0xFF0000}, {150, 195, 0xFF0000}, // the red bar from the top to the foot
	    {250, 160, 0x00FF00}, {250, 140, 0x000000}, // the green bar, half as high
	    {95, 150, 0x000000},  {305, 150, 0x000000}, // beside the chart
	    // Points 75 pixels apart: flat at 300 + 120 / 4 to x 550, then down to 390.
	    {450, 330, 0x0000FF}, {520, 330, 0x0000FF}, {588, 360, 0x0000FF},
	    {450, 320, 0x000000}, {450, 340, 0x000000}, {588, 330, 0x000000},
	};
	for (const auto& probe : probes)
		EXPECT_EQ(Rgb(frame, probe.x, probe.y), probe.rgb) << probe.x << "," << probe.y;
}
