// Scrolling sprites, progress bars, polylines and animated sprites on the null back
// end: the scroll position and
// the fill reach the shader as "CurrentState", the technique follows the textures,
// states wrap or clamp, and the hit test follows the rotation.

#include "graphics/device.h"
#include "graphics/effect.h"
#include "graphics/graphics.h"
#include "graphics/nullbackend.h"
#include "objects/animatedsprite.h"
#include "objects/linechart.h"
#include "objects/piechart.h"
#include "objects/polyline.h"
#include "objects/spritetype.h"
#include "objects/tilesprite.h"
#include "objects/progressbar.h"
#include "objects/scrollingsprite.h"

#include "../common/logcapture.h"
#include "graphicstesthelpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>

#ifndef ZORV_DATA
// The fallback is relative, so it resolves against the directory the test binary is started from;
// a build that runs elsewhere has to define the macro itself.
#define ZORV_DATA "data"
#endif

// Fixture for every test below. A test makes an object from the fixture definitions, sets its
// state, draws it once through Draw, then reads the results back from two places: the back end's
// draw log for the geometry, and the effect's parameters and technique, which keep what the last
// draw left in them.
class GfxInterfaceDrawables : public CNullGraphicsTest
{
protected:
	void SetUp() override
	{
		SetSystemInterface(&m_System);
		MakeGraphics(MakeProfile());
		// The working directory belongs to the whole process, so it is saved before the change and
		// put back in TearDown; otherwise later tests would start in the data directory. Relative
		// asset names such as "gfx/interface/button_small.tga" resolve against the new directory,
		// and so does the absolute() call below.
		m_Previous = std::filesystem::current_path();
		std::filesystem::current_path(ZORV_DATA);
		const std::string path =
		    std::filesystem::absolute(std::string(ZORV_FIXTURES) + "/gui/progress.gfx").string();
		m_pGraphics->ReadDefinitionFile(path.c_str());
		m_pGraphics->LoadAllTypes();
	}

	void TearDown() override
	{
		// The base class tears down first, while the system interface is still set and the data
		// directory is still current. Only then is the global interface pointer cleared, so that
		// it does not outlive the fixture member it points to.
		CNullGraphicsTest::TearDown();
		SetSystemInterface(nullptr);
		std::filesystem::current_path(m_Previous);
	}

	// Creates an object by its type name and casts it to the class the test expects. A wrong class
	// is recorded by EXPECT_NE, which does not stop the test, and null is returned; callers
	// therefore assert on the result before using it.
	template <class T>
	T* Make(const char* typeName)
	{
		C2dObject* object = m_pGraphics->CreateSprite(typeName, nullptr, false, CString());
		auto* made = dynamic_cast<T*>(object);
		EXPECT_NE(made, nullptr) << typeName;
		return made;
	}

	// Renders one object inside its own scene with an identity matrix and a time of 0, so that
	// what is drawn depends on the object alone. It does not clear the draw log: a test that
	// counts draws must call ClearDrawLog just before.
	void Draw(CGraphicalObject& object)
	{
		CDevice& device = *m_pGraphics->GetDevice();
		device.BeginScene();
		object.Render(*m_pGraphics, device, CMatrix4x4::Identity(), 0.0f);
		device.EndScene();
	}

	static float State(CEffect* effect)
	{
		// A start value that no test expects: if the parameter is missing and the read leaves the
		// variable alone, the comparison fails instead of matching a real 0.
		float value = -100.0f;
		effect->GetFloat(effect->GetParameterByName(0, "CurrentState"), value);
		return value;
	}

	static bool Uses(CEffect* effect, const char* technique)
	{
		return effect->GetCurrentTechnique() == effect->GetTechniqueByName(technique);
	}

	std::filesystem::path m_Previous;
	CCapturedLog m_Log;
};

TEST_F(GfxInterfaceDrawables, AScrollingSpriteWrapsItsStateAndPassesItsScrollPosition)
{
	auto* ticker = Make<CScrollingSpriteObject>("GFX_ticker");
	ASSERT_NE(ticker, nullptr);
	CScrollingSpriteType* type = ticker->GetScrollingType();
	ASSERT_NE(type->GetScrollEffect(), nullptr);
	EXPECT_EQ(type->GetSteps(), 4);
	EXPECT_EQ(ticker->GetSize(), (std::pair<int16_t, int16_t>{40, 20}));
	const struct
	{
		int state;
		int frame;
		// With 4 steps the expected scroll is (frame - 1) / 4. State 6 wraps to frame 2 and
		// scrolls by 0.25, and frame 0 gives -0.25. State -1 must wrap to 3, which the plain %
		// operator would not do, since -1 % 4 is -1 in C++.
		float scroll;
	} cases[] = {{6, 2, 0.25f}, {1, 1, 0.0f}, {4, 0, -0.25f}, {-1, 3, 0.5f}};
	Backend().EnableDrawLog(true);
	for (const auto& test : cases)
	{
		ticker->SetState(test.state);
		EXPECT_EQ(ticker->GetState(), test.frame) << test.state;
		Backend().ClearDrawLog();
		Draw(*ticker);
		EXPECT_EQ(Backend().GetDrawLog().size(), 1u);
		EXPECT_FLOAT_EQ(State(type->GetScrollEffect()), test.scroll) << test.state;
		EXPECT_TRUE(Uses(type->GetScrollEffect(), "ScrollTech"));
	}

	// Without a texture it draws "tec0"; a step of 0 counts as one; vertical turns the
	// texture by a quarter.
	auto* upright = Make<CScrollingSpriteObject>("GFX_ticker_up");
	ASSERT_NE(upright, nullptr);
	EXPECT_EQ(upright->GetScrollingType()->GetSteps(), 1);
	upright->SetState(7);
	EXPECT_EQ(upright->GetState(), 0);
	Draw(*upright);
	EXPECT_TRUE(Uses(upright->GetScrollingType()->GetScrollEffect(), "tec0"));
	// The same size built directly serves as the reference. The horizontal type must equal it
	// entirely, while the vertical one must share its corner positions and differ only in the
	// texture coordinates, so turning the scroll direction does not move the sprite.
	const CScrollQuad across = BuildScrollQuad(40.0f, 20.0f, true, 1.0f, 1.0f);
	const CScrollQuad up = upright->GetScrollingType()->GetQuad();
	EXPECT_EQ(type->GetQuad(), across);
	for (size_t i = 0; i < 4; ++i)
	{
		EXPECT_EQ(up[i].x, across[i].x);
		EXPECT_EQ(up[i].y, across[i].y);
	}
	EXPECT_EQ((std::pair<float, float>{up[1].u, up[1].v}), (std::pair<float, float>{1.0f, 0.0f}));
	EXPECT_EQ((std::pair<float, float>{up[2].u, up[2].v}), (std::pair<float, float>{0.0f, 1.0f}));
}

TEST_F(GfxInterfaceDrawables, HitTestsFollowTheRotation)
{
	auto* ticker = Make<CScrollingSpriteObject>("GFX_ticker");
	ASSERT_NE(ticker, nullptr);
	ticker->SetScreenPosition({100, 100});
	ASSERT_EQ(CornerOf(*ticker), (std::pair<int, int>{100, 100}));
	const struct
	{
		float rotation;
		int x, y;
		// The sprite covers 40 x 20 pixels from (100, 100). The points at x 100 and x 140 both
		// miss, so the left and right edges lie outside the hit area. After the quarter turn (110,
		// 105) misses too: its offset (10, 5) turns to (-5, 10), left of the sprite.
		int hit;
	} cases[] = {
	    {0.0f, 110, 105, 1}, {0.0f, 100, 105, 0}, {0.0f, 140, 105, 0}, {0.0f, 105, 90, 0},
	    // A quarter turn: the point (5, -10) from the corner turns to (10, 5).
	    {float(M_PI / 2), 105, 90, 1}, {float(M_PI / 2), 110, 105, 0},
	};
	for (const auto& test : cases)
	{
		ticker->SetRotation(test.rotation);
		EXPECT_EQ(ticker->HitTest2d(float(test.x), float(test.y)), test.hit)
		    << test.rotation << " " << test.x << ", " << test.y;
	}
	// An always transparent type is never hit.
	ticker->SetRotation(0.0f);
	// The flag sits on the type, not on this sprite, so it is set last. The point tested next is
	// the one that was hit at rotation 0 above, which leaves the flag as the only reason for the
	// miss.
	ticker->GetScrollingType()->SetSkipFlag();
	EXPECT_EQ(ticker->HitTest2d(110.0f, 105.0f), 0);
}

TEST_F(GfxInterfaceDrawables, ProgressClampsAndTheTexturesChooseTheTechnique)
{
	auto* one = Make<CProgressBarObject>("GFX_bar_one");
	auto* two = Make<CProgressBarObject>("GFX_bar_two");
	ASSERT_NE(one, nullptr);
	ASSERT_NE(two, nullptr);
	const struct
	{
		int state;
		// The results match a state cut to its low 16 bits, read as unsigned and then limited to
		// 100: -1 becomes 65535 and so 100, and 65566 becomes 30. A negative state therefore shows
		// a full bar, not an empty one.
		int progress;
	} cases[] = {{50, 50}, {250, 100}, {-1, 100}, {0, 0}, {100, 100}, {65536 + 30, 30}};
	for (const auto& test : cases)
	{
		one->SetState(test.state);
		EXPECT_EQ(one->GetState(), test.progress) << test.state;
	}
	auto* oneType = dynamic_cast<CProgressBarType*>(one->GetType());
	auto* twoType = dynamic_cast<CProgressBarType*>(two->GetType());
	ASSERT_NE(oneType, nullptr);
	ASSERT_NE(twoType, nullptr);
	ASSERT_NE(oneType->GetProgressEffect(), nullptr);
	EXPECT_FALSE(oneType->BlendsTextures());
	EXPECT_TRUE(twoType->BlendsTextures());
	// The second texture is 2 x 14 pixels in a 2 x 16 texture.
	EXPECT_EQ(oneType->GetTextureRange(), (std::pair<float, float>{1.0f, 1.0f}));
	EXPECT_EQ(twoType->GetTextureRange(), (std::pair<float, float>{1.0f, 0.875f}));
	// The far corner of the quad carries the used share of the texture, 14 / 16 = 0.875, so the
	// padding rows below the picture are not stretched into the bar.
	EXPECT_EQ(twoType->GetQuad()[3].v, 0.875f);

	one->SetState(40);
	Draw(*one);
	EXPECT_TRUE(Uses(oneType->GetProgressEffect(), "tec0"));
	// The shader receives progress as a share, state / 100. The effect is read straight after the
	// draw, because it holds only the values of the latest one.
	EXPECT_FLOAT_EQ(State(oneType->GetProgressEffect()), 0.4f);
	two->SetState(75);
	Draw(*two);
	EXPECT_TRUE(Uses(twoType->GetProgressEffect(), "ColorProgress"));
	EXPECT_FLOAT_EQ(State(twoType->GetProgressEffect()), 0.75f);
	EXPECT_EQ(one->GetSize(), (std::pair<int16_t, int16_t>{100, 10}));
	EXPECT_EQ(oneType->GetColor().GetGreen(), 1.0f);
	EXPECT_EQ(oneType->GetColorTwo().GetRed(), 1.0f);
}

TEST_F(GfxInterfaceDrawables, TheSceneBarDrawsItselfThenABlackFrameAroundIt)
{
	auto* type = dynamic_cast<CProgressBar3dType*>(m_pGraphics->FindObjectType("unit_bar"));
	ASSERT_NE(type, nullptr);
	ASSERT_NE(type->GetProgressEffect(), nullptr);
	// 60 x 6 pixels at 50 a unit; the frame 3 pixels more on every side, just behind.
	const CScrollQuad& bar = type->GetBarQuad();
	const CScrollQuad& frame = type->GetFrameQuad();
	// The quad is centred on the origin, so each corner is half the size away: 60 / 50 / 2 = 0.6
	// and 6 / 50 / 2 = 0.06. The frame adds 3 pixels to each half: 33 / 50 = 0.66 and 6 / 50 =
	// 0.12.
	EXPECT_FLOAT_EQ(bar[3].x, 0.6f);
	EXPECT_FLOAT_EQ(bar[3].y, 0.06f);
	EXPECT_FLOAT_EQ(bar[0].x, -0.6f);
	EXPECT_FLOAT_EQ(frame[3].x, 0.66f);
	EXPECT_FLOAT_EQ(frame[3].y, 0.12f);
	EXPECT_FLOAT_EQ(frame[0].z, 0.01f);

	// The instance from CreateInstance is owned by this test, unlike the objects from Make, which
	// the tests never delete. The pointer frees it at the end of the test body, before TearDown
	// takes the graphics away.
	std::unique_ptr<CGraphicalObject> object(type->CreateInstance(*m_pGraphics));
	ASSERT_NE(dynamic_cast<CProgressBar3dObject*>(object.get()), nullptr);
	object->SetState(250);
	EXPECT_EQ(object->GetState(), 100);
	object->SetState(30);
	Backend().EnableDrawLog(true);
	Backend().ClearDrawLog();
	Draw(*object);
	EXPECT_EQ(Backend().GetDrawLog().size(), 2u);
	EXPECT_FLOAT_EQ(State(type->GetProgressEffect()), 0.3f);
	EXPECT_TRUE(Uses(type->GetProgressEffect(), "tec0"));
}

namespace
{
// Mirrors the byte layout of the vertices in the draw log: four floats and a packed colour, 20
// bytes in all. The order and size of the fields must match what the line drawer writes, because
// VerticesOf copies raw bytes into it.
struct SLineVertex
{
	float x, y, z, rhw;
	uint32_t color;
};

// Copies the bytes out with memcpy, so their alignment does not matter. The division rounds down,
// so a log entry with another vertex size gives a wrong count without an error; the caller checks
// the count.
std::vector<SLineVertex> VerticesOf(const SNullDraw& draw)
{
	std::vector<SLineVertex> vertices(draw.vertices.size() / sizeof(SLineVertex));
	std::memcpy(vertices.data(), draw.vertices.data(), vertices.size() * sizeof(SLineVertex));
	return vertices;
}
} // namespace

TEST_F(GfxInterfaceDrawables, PolylinesDrawOneQuadPerSegmentOfTheirWidth)
{
	auto* line = dynamic_cast<CPolylineObject*>(m_pGraphics->CreateLineObject(nullptr));
	ASSERT_NE(line, nullptr);
	EXPECT_EQ(line->GetLineWidth(), 3.0f);
	EXPECT_EQ(line->GetParent(), m_pGraphics->GetRootObject());
	line->SetLineColor(1.0f, 0.0f, 0.0f, 1.0f, true);
	EXPECT_EQ(line->GetArgb(), 0xFFFF0000u);
	Backend().EnableDrawLog(true);
	// The lambda returns the log by value, so a result kept in "draws" stays valid when the next
	// call clears the log.
	const auto drawn = [&] {
		Backend().ClearDrawLog();
		Draw(*line);
		return Backend().GetDrawLog();
	};
	// No point, one point: nothing drawn.
	EXPECT_TRUE(drawn().empty());
	line->AddPoint(10, 20);
	EXPECT_TRUE(drawn().empty());
	// The drawer must also report no segments, which shows that a single point is dropped before
	// any geometry is built.
	EXPECT_EQ(line->GetLineDrawer().GetLastSegmentCount(), 0);

	// A horizontal segment 4 wide: 2 pixels above and below.
	line->SetLineWidth(4.0f);
	line->AddPoint(50, 20);
	std::vector<SNullDraw> draws = drawn();
	ASSERT_EQ(draws.size(), 1u);
	EXPECT_EQ(draws[0].primitiveType, D3DPT_TRIANGLELIST);
	EXPECT_EQ(draws[0].primitiveCount, 2u);
	std::vector<SLineVertex> vertices = VerticesOf(draws[0]);
	// One segment is a quad of two triangles. As a triangle list it shares no vertices, hence 2 x
	// 3 = 6.
	ASSERT_EQ(vertices.size(), 6u);
	float top = 1000.0f, bottom = -1000.0f;
	for (const SLineVertex& vertex : vertices)
	{
		top = std::min(top, vertex.y);
		bottom = std::max(bottom, vertex.y);
		EXPECT_EQ(vertex.color, 0xFFFF0000u);
	}
	EXPECT_FLOAT_EQ(top, 18.0f);
	EXPECT_FLOAT_EQ(bottom, 22.0f);

	// Cleared, then new points: only they are drawn.
	line->ClearPoints();
	line->AddPoint(0, 0);
	line->AddPoint(0, 100);
	line->AddPoint(100, 100);
	draws = drawn();
	ASSERT_EQ(draws.size(), 1u);
	// Three points make two segments of two triangles each. The old points would raise this count
	// if ClearPoints had left them. The x limit of 102 below is the last point at 100 plus half
	// the width of 4.
	EXPECT_EQ(draws[0].primitiveCount, 4u);
	for (const SLineVertex& vertex : VerticesOf(draws[0]))
		EXPECT_LE(vertex.x, 102.0f);

	// Past 500 points the array grows.
	line->ClearPoints();
	for (int i = 0; i < 600; ++i)
		line->AddPoint(i, i % 2);
	EXPECT_EQ(line->GetPointCount(), 600);
	EXPECT_EQ(line->GetPoint(599).x, 599.0f);
	draws = drawn();
	ASSERT_EQ(draws.size(), 1u);
	// 600 points make 599 segments, and all 1198 triangles must still go out in a single draw
	// after the growth.
	EXPECT_EQ(draws[0].primitiveCount, 2u * 599u);

	// Device loss reaches the drawer, which draws nothing until the reset.
	line->OnLostDevice();
	EXPECT_TRUE(drawn().empty());
	line->OnResetDevice();
	EXPECT_EQ(drawn().size(), 1u);
}

TEST_F(GfxInterfaceDrawables, AnimatedSpritesDrawWithTheirOwnTextureAndKeepTheTypesAlpha)
{
	m_pGraphics->ReadDefinitionFile(
	    std::filesystem::absolute(std::string(ZORV_FIXTURES) + "/gui/sample.gfx").string().c_str());
	m_pGraphics->LoadAllTypes();
	auto* type = dynamic_cast<CSpriteType*>(m_pGraphics->GetSpriteType("GFX_sample_icon"));
	ASSERT_NE(type, nullptr);
	type->AddRef();  // a shown sprite's reference loads the type's picture
	CAnimatedSprite sprite(1024, 768, "gfx/interface/button_small.tga", type, m_pGraphics.get());
	CEffect* effect = type->GetEffect();
	ASSERT_NE(effect, nullptr);
	// Reads the texture the last draw bound to the type's effect. The effect is shared with the
	// type, which has a picture of its own, so this tells whose texture was really used.
	const auto drawnTexture = [effect] {
		CTexture* texture = nullptr;
		effect->GetTexture(effect->GetParameterByName(0, "tex0"), &texture);
		return texture;
	};
	EXPECT_EQ(sprite.GetAnimationName(), "animated");
	EXPECT_EQ(sprite.GetStateName(), "up");
	EXPECT_EQ(sprite.GetSpriteType(), type);
	ASSERT_NE(sprite.GetTexture(), nullptr);
	EXPECT_NE(sprite.GetTexture(), type->GetTexture());

	const struct
	{
		// Only 2, 3 and 4 have names of their own; every other state tried, including 7 and -1,
		// falls back to "up". The name is read after UpdateStateName, which follows each SetState
		// here.
		int state;
		const char* name;
	} states[] = {{0, "up"}, {1, "up"}, {2, "down"}, {3, "over"}, {4, "disable"}, {7, "up"}, {-1, "up"}};
	for (const auto& test : states)
	{
		sprite.SetState(test.state);
		sprite.UpdateStateName();
		EXPECT_EQ(sprite.GetStateName(), test.name) << test.state;
	}

	sprite.SetState(1);
	sprite.SetAlpha(0.5f);
	Backend().EnableDrawLog(true);
	Backend().ClearDrawLog();
	Draw(sprite);
	ASSERT_EQ(Backend().GetDrawLog().size(), 1u);
	EXPECT_EQ(drawnTexture(), sprite.GetTexture());
	// The sprite was drawn at half alpha through a type that other sprites can share, so the type
	// must be back at full alpha afterwards, or their draws would fade too.
	EXPECT_EQ(type->GetTypeAlpha(), 1.0f);
	// The icon is 32 x 32 in one frame.
	EXPECT_EQ(sprite.GetSize(), (std::pair<int16_t, int16_t>{32, 32}));

	// Device loss releases the texture; the reset loads it again from its file.
	sprite.OnLostDevice();
	EXPECT_EQ(sprite.GetTexture(), nullptr);
	sprite.OnResetDevice();
	// The pointer is fetched again after the reset; one kept from before the loss would refer to a
	// released texture.
	ASSERT_NE(sprite.GetTexture(), nullptr);
	Backend().ClearDrawLog();
	Draw(sprite);
	ASSERT_EQ(Backend().GetDrawLog().size(), 1u);
	EXPECT_EQ(drawnTexture(), sprite.GetTexture());
	type->Release();
}

namespace
{
// Builds chart input in which only the value varies; the other fields are the same for each entry.
std::vector<CChartObject::SInputEntry> Values(std::initializer_list<int> values)
{
	std::vector<CChartObject::SInputEntry> entries;
	for (int value : values)
		entries.push_back({value, 1.0f, 0.0f, 0.0f, 1.0f, false});
	return entries;
}

std::vector<int> ValuesOf(const CChartObject& chart)
{
	std::vector<int> values;
	for (const CChartObject::SEntry& entry : chart.GetEntries())
		values.push_back(entry.value);
	return values;
}
} // namespace

TEST_F(GfxInterfaceDrawables, PieChartsNormaliseTheirValuesToPercentages)
{
	auto* chart = Make<CChartObject>("GFX_pie");
	ASSERT_NE(chart, nullptr);
	EXPECT_EQ(chart->GetSize(), (std::pair<int16_t, int16_t>{64, 64}));
	const struct
	{
		std::vector<int> values;
		bool normalise;
		// The last slice takes the remainder so that the shares add up to 100: three equal values
		// give 33, 33 and 34. In {2, 2, 200} a share of 2 / 204 is 0.98 percent and counts as 1,
		// not 0. A sum of 0, also from 5 and -5, has no shares to divide by, so those values stay
		// unchanged.
		std::vector<int> result;
	} cases[] = {
	    {{1, 1, 1}, true, {33, 33, 34}},
	    {{1, 2, 1}, true, {25, 50, 25}},
	    {{3, 0, 1}, true, {75, 0, 25}},
	    {{2, 2, 200}, true, {1, 1, 98}},
	    {{10, 20}, false, {10, 20}},
	    {{0, 0}, true, {0, 0}},    // no shares: kept, and nothing drawn
	    {{5, -5}, true, {5, -5}},
	};
	for (const auto& test : cases)
	{
		std::vector<CChartObject::SInputEntry> input;
		for (int value : test.values)
			input.push_back({value, 1.0f, 1.0f, 1.0f, 1.0f, false});
		chart->SetEntries(input, test.normalise);
		EXPECT_EQ(ValuesOf(*chart), test.result);
		for (size_t i = 0; i < chart->GetEntries().size(); ++i)
			EXPECT_EQ(chart->GetEntries()[i].index, static_cast<int>(i));
	}
	Backend().EnableDrawLog(true);
	Backend().ClearDrawLog();
	// The chart still holds {5, -5} from the last case. The slice search beneath uses a point
	// close to the centre, so the miss comes from the values and not from the distance.
	Draw(*chart);  // values summing to 0
	EXPECT_TRUE(Backend().GetDrawLog().empty());
	int index = -1, value = -1;
	EXPECT_FALSE(chart->FindSlice(static_cast<int>(chart->GetPieCenter().first) + 5,
	                              static_cast<int>(chart->GetPieCenter().second) - 5, index, value));
}

TEST_F(GfxInterfaceDrawables, EachSliceIsAFanOfItsPercentPoints)
{
	auto* chart = Make<CChartObject>("GFX_pie");
	ASSERT_NE(chart, nullptr);
	CDevice& device = *m_pGraphics->GetDevice();
	Backend().EnableDrawLog(true);
	const struct
	{
		std::vector<int> values;
		// One triangle stands for one percent point, so the counts are the normalised values
		// themselves and add up to 100. A slice of 0 makes no draw at all, which is why four
		// values can give two fans.
		std::vector<uint32_t> triangles;
	} cases[] = {
	    {{1, 1, 1}, {33, 33, 34}},
	    {{1, 1}, {50, 50}},
	    {{50, 0, 0, 50}, {50, 50}},  // the empty ones draw nothing
	    {{0, 1, 1}, {50, 50}},
	    {{1}, {100}},
	};
	for (const auto& test : cases)
	{
		// Empties the chart first, so each case starts without the slices of the one before. This
		// also runs the normalising on an empty list, whose sum is 0.
		chart->SetEntries(Values(std::initializer_list<int>()), true);
		std::vector<CChartObject::SInputEntry> input;
		for (int v : test.values)
			input.push_back({v, 0.0f, 0.0f, 1.0f, 1.0f, false});
		chart->SetEntries(input, true);
		Backend().ClearDrawLog();
		Draw(*chart);
		std::vector<uint32_t> triangles;
		for (const SNullDraw& draw : Backend().GetDrawLog())
		{
			EXPECT_EQ(draw.primitiveType, D3DPT_TRIANGLEFAN);
			EXPECT_EQ(draw.fvf, D3DFVF_XYZ | D3DFVF_DIFFUSE);
			triangles.push_back(draw.primitiveCount);
		}
		EXPECT_EQ(triangles, test.triangles) << test.values.size();
	}
	// The stage is back to modulating the texture with the colour.
	uint32_t op = 0;
	// The slices are drawn with a colour and no texture coordinates, and texture stage states stay
	// on the device after a draw. A chart that left its own setting behind would change how later
	// fixed-function draws look.
	device.GetTextureStageState(0, D3DTSS_COLOROP, &op);
	EXPECT_EQ(op, uint32_t(D3DTOP_MODULATE));
	device.GetTextureStageState(0, D3DTSS_ALPHAOP, &op);
	EXPECT_EQ(op, uint32_t(D3DTOP_MODULATE));
}

TEST_F(GfxInterfaceDrawables, FindSliceMeasuresTheAngleFromEastCounterClockwise)
{
	auto* chart = Make<CChartObject>("GFX_pie");
	ASSERT_NE(chart, nullptr);
	// The numbers fit a centre at (512 + x, 384 - y), with y pointing up in the matrix and down on
	// the screen: 512 - 312 = 200 and 384 - 84 = 300.
	chart->SetMatrix(CMatrix4x4::Translation(-312.0f, 84.0f, -1.0f));  // the centre at (200, 300)
	ASSERT_EQ(chart->GetPieCenter(), (std::pair<float, float>{200.0f, 300.0f}));
	chart->SetEntries(Values({1, 1, 1}), true);
	const struct
	{
		int x, y;
		bool found;
		// The slices end at 33, 66 and 100 percent. The point (210, 299) lies about 5.7 degrees
		// above east, or 1.6 percent, in slice 0; (210, 301) lies at about 98.4 percent, in slice
		// 2. The rim is 64 pixels from the centre, so the type's size of 64 is the radius, not the
		// diameter.
		int index;
	} points[] = {
	    {210, 300, false, 0},  // due east: 100 percent, past every slice
	    {210, 299, true, 0},   // just above east
	    {210, 301, true, 2},   // just below east
	    {200, 290, true, 0},   // north: 25 percent
	    {190, 300, true, 1},   // west: 50 percent
	    {200, 310, true, 2},   // south: 75 percent
	    {264, 300, false, 0},  // on the rim
	    {300, 300, false, 0},
	};
	for (const auto& point : points)
	{
		int index = -1, value = -1;
		EXPECT_EQ(chart->FindSlice(point.x, point.y, index, value), point.found) << point.x << ", " << point.y;
		if (point.found)
		{
			EXPECT_EQ(index, point.index) << point.x << ", " << point.y;
			EXPECT_EQ(value, chart->GetEntries()[size_t(point.index)].value);
		}
	}
	EXPECT_EQ(chart->HitTest2d(250.0f, 300.0f), 1);
	EXPECT_EQ(chart->HitTest2d(264.0f, 300.0f), 0);

	// A slice of 0 is never found; raw values compare as they are.
	chart->SetEntries(Values({50, 0, 50}), true);
	int index = -1, value = -1;
	// One pixel above west is about 48.4 percent and one below is about 51.6, so the two points
	// lie on either side of the empty slice at 50. The search must go from index 0 straight to 2.
	ASSERT_TRUE(chart->FindSlice(190, 299, index, value));  // just under 50 percent
	EXPECT_EQ(index, 0);
	ASSERT_TRUE(chart->FindSlice(190, 301, index, value));
	EXPECT_EQ(index, 2);
	chart->SetEntries(Values({10, 20}), false);
	ASSERT_TRUE(chart->FindSlice(200, 290, index, value));  // 25 percent: in the second's 10 .. 30
	EXPECT_EQ(index, 1);
	// Raw values need not fill the circle: 10 and 20 end at 30 percent, so west, at 50, belongs to
	// no slice.
	EXPECT_FALSE(chart->FindSlice(190, 300, index, value));
}

TEST_F(GfxInterfaceDrawables, TilesRepeatTheTextureOverTheirSizeOnceItIsKnown)
{
	auto* type = dynamic_cast<CTileSpriteType*>(m_pGraphics->GetSpriteType("GFX_tiles"));
	ASSERT_NE(type, nullptr);
	EXPECT_EQ(type->GetTileSize(), (std::pair<int, int>{256, 128}));
	// Before the texture loads its size is 0: nothing is laid out.
	EXPECT_EQ(type->GetRepeats(), (std::pair<int, int>{0, 0}));
	// Building with an unknown texture size must give an empty quad, because the repeats come from
	// dividing the tile size by it.
	type->BuildQuad();
	EXPECT_EQ(type->GetQuad().GetVertexCount(), 0u);

	auto* sprite = Make<C2dVisibleObject>("GFX_tiles");  // showing it loads the texture
	ASSERT_NE(sprite, nullptr);
	// 256 / 64 = 4 across and 128 / 64 = 2 down. These repeats become the largest texture
	// coordinates of the single quad drawn below, so the tiling costs no extra geometry.
	EXPECT_EQ(type->GetRepeats(), (std::pair<int, int>{4, 2}));  // a 64 x 64 texture
	Backend().EnableDrawLog(true);
	Backend().ClearDrawLog();
	Draw(*sprite);
	ASSERT_EQ(Backend().GetDrawLog().size(), 1u);
	const SNullDraw& draw = Backend().GetDrawLog()[0];
	// The stride is checked before the raw copy, since the bytes make sense as SQuadVertex only
	// when both sizes agree.
	ASSERT_EQ(draw.stride, sizeof(CSpriteType::SQuadVertex));
	std::vector<CSpriteType::SQuadVertex> corners(draw.vertices.size() / sizeof(CSpriteType::SQuadVertex));
	std::memcpy(corners.data(), draw.vertices.data(), corners.size() * sizeof(CSpriteType::SQuadVertex));
	ASSERT_EQ(corners.size(), 4u);
	float left = 1e9f, right = -1e9f, maxU = 0.0f, maxV = 0.0f;
	for (const auto& corner : corners)
	{
		left = std::min(left, corner.x);
		right = std::max(right, corner.x);
		maxU = std::max(maxU, corner.u);
		maxV = std::max(maxV, corner.v);
	}
	EXPECT_FLOAT_EQ(right - left, 256.0f);
	EXPECT_EQ(maxU, 4.0f);
	EXPECT_EQ(maxV, 2.0f);
	// The sprite is placed by the tile size, not the texture's, and its default effect
	// wraps the texture coordinates beyond 1 (the sprites' own effect clamps them).
	EXPECT_EQ(sprite->GetSize(), (std::pair<int16_t, int16_t>{256, 128}));
	EXPECT_EQ(type->GetEffectFile(), CString(CTileSpriteType::DEFAULT_EFFECT_FILE));
}

// ---------------------------------------------------------------------------------------
// Line and bar charts

namespace
{
// The values count up from the first one, so each point or bar has a height of its own:
// ChartValues(5, 10) gives 10 to 14. The colour is the same throughout, with green at 0.5 for the
// check on the y component.
std::vector<std::pair<int, CColor>> ChartValues(int count, int value)
{
	std::vector<std::pair<int, CColor>> values;
	for (int i = 0; i < count; ++i)
		values.emplace_back(value + i, CColor(0.25f, 0.5f, 0.75f, 1.0f));
	return values;
}
} // namespace

TEST_F(GfxInterfaceDrawables, LineChartsDrawTwoTrianglesASegmentOnTheirEffect)
{
	auto* chart = Make<CLineChartObject>("GFX_line");
	ASSERT_NE(chart, nullptr);
	// The type's size is the chart's frame; "linewidth" 3 is a half width of 1.5.
	EXPECT_EQ(chart->GetSize(), (std::pair<int16_t, int16_t>{300, 120}));
	EXPECT_FLOAT_EQ(static_cast<CLineChartType*>(chart->GetType())->GetHalfLineWidth(), 1.5f);
	// The frame is packed into one integer, height in the upper 16 bits and width in the lower. It
	// repeats the type's size, so the size must come back unchanged.
	chart->SetFrame((120 << 16) | 300);
	EXPECT_EQ(chart->GetSize(), (std::pair<int16_t, int16_t>{300, 120}));
	Backend().EnableDrawLog(true);
	const struct
	{
		int count;
		size_t draws;
		// A line of n points has n - 1 segments of two triangles: 41 points give 80. With 60
		// values the count stops at MAX_POINTS and the draw is the same as for 41. One point has
		// no segment and draws nothing.
		uint32_t triangles;
	} cases[] = {{1, 0, 0}, {2, 1, 2}, {41, 1, 80}, {60, 1, 80}};
	for (const auto& test : cases)
	{
		chart->SetValues(ChartValues(test.count, 10));
		EXPECT_EQ(chart->GetValueCount(), std::min(test.count, CLineChartObject::MAX_POINTS)) << test.count;
		Backend().ClearDrawLog();
		Draw(*chart);
		ASSERT_EQ(Backend().GetDrawLog().size(), test.draws) << test.count;
		if (test.draws)
		{
			EXPECT_EQ(Backend().GetDrawLog()[0].primitiveCount, test.triangles) << test.count;
			EXPECT_EQ(Backend().GetDrawLog()[0].technique, "linechart") << test.count;
		}
	}
	// The values reach the effect as (r, g, b, height) with the height a share of 100.
	CEffect* effect = static_cast<CLineChartType*>(chart->GetType())->GetEffect();
	ASSERT_NE(effect, nullptr);
	CVector4 rectangle;
	effect->GetVector(effect->GetParameterByName(0, "vScreenPosWidthHeight"), rectangle);
	EXPECT_FLOAT_EQ(rectangle.z, 300.0f);
	EXPECT_FLOAT_EQ(rectangle.w, 120.0f);
	CVector4 line;
	effect->GetVector(effect->GetParameterByName(0, "vHalfLineWidthScale"), line);
	EXPECT_FLOAT_EQ(line.x, 1.5f);
	// The horizontal step is the width divided by 41, the full number of points, and not by the 40
	// segments between them.
	EXPECT_FLOAT_EQ(line.y, 300.0f / 41.0f);
	EXPECT_FLOAT_EQ(chart->GetValue(0).w, 0.1f);
	EXPECT_FLOAT_EQ(chart->GetValue(0).y, 0.5f);
	EXPECT_EQ(chart->HitTest2d(10.0f, 10.0f), 0) << "a line chart is never hit";
}

TEST_F(GfxInterfaceDrawables, ChartHeightsAreSharesOfTheMaximum)
{
	auto* chart = Make<CBarChartObject>("GFX_bars");
	ASSERT_NE(chart, nullptr);
	const CColor red(1.0f, 0.0f, 0.0f, 1.0f);
	// The three overloads, for fixed point, float and int, must apply the same rule, value /
	// maximum. The maximum starts at 100, so 50 gives 0.5; at 200 the same 50 gives 0.25. Each
	// maximum is set before the values it applies to.
	chart->SetValues(std::vector<std::pair<CFixedPoint, CColor>>{{CFixedPoint(50), red}});
	EXPECT_FLOAT_EQ(chart->GetValue(0).w, 0.5f);
	chart->SetValues(std::vector<std::pair<float, CColor>>{{25.0f, red}});
	EXPECT_FLOAT_EQ(chart->GetValue(0).w, 0.25f);
	chart->SetMaximum(200.0f);
	chart->SetValues(std::vector<std::pair<int, CColor>>{{50, red}});
	EXPECT_FLOAT_EQ(chart->GetValue(0).w, 0.25f);
	// A maximum of 0 gives every value no height, whatever its kind.
	chart->SetMaximum(0.0f);
	chart->SetValues(std::vector<std::pair<int, CColor>>{{50, red}});
	EXPECT_FLOAT_EQ(chart->GetValue(0).w, 0.0f);
	chart->SetValues(std::vector<std::pair<float, CColor>>{{50.0f, red}});
	EXPECT_FLOAT_EQ(chart->GetValue(0).w, 0.0f);
	chart->SetValues(std::vector<std::pair<CFixedPoint, CColor>>{{CFixedPoint(50), red}});
	EXPECT_FLOAT_EQ(chart->GetValue(0).w, 0.0f);
}

TEST_F(GfxInterfaceDrawables, BarChartsStretchTheirBarsAcrossTheWidth)
{
	auto* chart = Make<CBarChartObject>("GFX_bars");
	ASSERT_NE(chart, nullptr);
	chart->SetPosition(10.0f, 20.0f);
	m_pGraphics->AttachToRoot(chart);
	chart->Show();
	m_pGraphics->Render2d(true);
	// Five bars of heights 0.1 .. 0.5 of the 100 pixels.
	chart->SetValues(ChartValues(5, 10));
	Backend().EnableDrawLog(true);
	Backend().ClearDrawLog();
	Draw(*chart);
	ASSERT_EQ(Backend().GetDrawLog().size(), 1u);
	EXPECT_EQ(Backend().GetDrawLog()[0].primitiveCount, 10u);
	CEffect* effect = static_cast<CBarChartType*>(chart->GetType())->GetEffect();
	CVector4 rectangle;
	effect->GetVector(effect->GetParameterByName(0, "vScreenPosWidthHeight"), rectangle);
	EXPECT_FLOAT_EQ(rectangle.x, 10.0f);
	EXPECT_FLOAT_EQ(rectangle.y, 20.0f);
	// The geometry has room for 20 bars, so the width sent is scaled by 20 / 5 = 4. Each bar is
	// then 800 / 20 = 40 pixels wide, and the five used ones cover exactly the 200 of the chart.
	EXPECT_FLOAT_EQ(rectangle.z, 4.0f * 200.0f) << "20 unit bars, 5 of them fill the width";
	// Each bar is 40 pixels wide; bar 2 (height 0.12) reaches from y 108 to the foot 120.
	const struct
	{
		int x, y;
		bool on;
		// The index is (x - 10) / 40 rounded towards zero: 85 / 40 gives 2 and 195 / 40 gives 4.
		// It is written on a miss as well, as 0 left of the chart and 5 right of it, so a caller
		// must check the result before using the index.
		int index;
	} points[] = {{95, 115, true, 2}, {95, 108, true, 2}, {95, 107, false, 2}, {95, 120, true, 2},
	              {205, 119, true, 4}, {5, 119, false, 0}, {211, 119, false, 5}};
	for (const auto& test : points)
	{
		int index = -1;
		EXPECT_EQ(chart->GetBarAt(test.x, test.y, index), test.on) << test.x << "," << test.y;
		EXPECT_EQ(index, test.index) << test.x << "," << test.y;
	}
	EXPECT_EQ(chart->HitTest2d(10.0f, 20.0f), 1);
	// The far corner counts as a hit here, whereas the scrolling sprite above excludes its edges.
	EXPECT_EQ(chart->HitTest2d(210.0f, 120.0f), 1);
	EXPECT_EQ(chart->HitTest2d(211.0f, 120.0f), 0);
	// More than 20 values draw the first 20.
	chart->SetValues(ChartValues(25, 1));
	Backend().ClearDrawLog();
	Draw(*chart);
	// Twenty bars of two triangles each; the five values beyond the limit are ignored and do not
	// overrun the geometry.
	EXPECT_EQ(Backend().GetDrawLog()[0].primitiveCount, 40u);
}
