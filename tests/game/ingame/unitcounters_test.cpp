// The units' counters on the playing screen's map, on the null back end: the units of a
// province stack (only the top counter shows, a moving one beside it), a click on a shown
// counter picks its unit, and a plate is a few tens of pixels high as the game starts,
// shrinking as the camera goes up.
#include "playingscreen.h"

#include "gamestate/currentgamestate.h"
#include "graphics/countertype.h"
#include "graphics/kyvgraphics.h"
#include "graphics/nullbackend.h"
#include "map/province.h"
#include "map/provincetemplate.h"
#include "markers/unitgraphics.h"
#include "markers/zorvavatar.h"
#include "units/unit.h"

#include "../../common/tempfolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
// The sample game's German corps headquarters and its two divisions stand here, first in
// the province's list, with air groups at their base after them; the armoured division
// stands next door.
constexpr int CORPS_PROVINCE = 14;
constexpr int ARMOUR_PROVINCE = 15;
// Farther than the game's start (just above the distance where the figures take over).
constexpr float FAR_ZOOM = 300.0f;

CVector3 Add(const CVector3& a, const CVector3& b)
{
	return CVector3{a.x + b.x, a.y + b.y, a.z + b.z};
}

class MapInputCounters : public ::testing::Test
{
protected:
	void SetUp() override
	{
		m_pFixture = std::make_unique<PlayingScreen::CFixture>(m_Folder, PlayingScreen::LaunchWithoutAI("GER"), true,
		                                                       true);
		ASSERT_TRUE(Screen().IsStarted());
		// The counter types load their plates (their size comes from the plate picture).
		m_pFixture->Graphics()->LoadAllTypes();
		Screen().GetUnitGraphics().RebuildAll();
		// The camera as the game starts, over the corps.
		m_StartZoom = Screen().GetCamera()->GetZoom();
		View(m_StartZoom);
		ASSERT_GE(Figures(CORPS_PROVINCE).size(), 3u);
	}
	void TearDown() override { m_pFixture.reset(); }

	PlayingScreen::CRecordingScreen& Screen() { return m_pFixture->Screen(); }
	void View(float zoom)
	{
		const SPixel at = CProvince::FindById(CORPS_PROVINCE)->GetTemplate()->GetUnitPosition();
		Screen().GetCamera()->SetZoom(zoom);
		Screen().GetCamera()->CenterOn(static_cast<float>(at.x), static_cast<float>(at.y));
		m_pFixture->RunFrames(2);
	}
	// The province's units that have a figure, in the order of its list.
	static std::vector<CUnit*> Figures(int province)
	{
		std::vector<CUnit*> units;
		for (CUnit* unit : CProvince::FindById(province)->GetUnits())
			if (unit->GetAvatar() != nullptr)
				units.push_back(unit);
		return units;
	}
	static bool Shown(const CUnit* unit)
	{
		const CCounterObject* counter = unit->GetAvatar()->GetFarCounter();
		return unit->GetAvatar()->IsVisible() && counter != nullptr && counter->IsVisible();
	}
	// Where the screen's view shows a point of the world, in pixels.
	std::pair<float, float> OnScreen(const CVector3& point)
	{
		const CCamera& camera = Screen().GetCameraView()->GetCamera();
		CMatrix4x4 viewProjection;
		CMatrix4x4::Multiply(camera.GetViewMatrix(), viewProjection, camera.GetProjectionMatrix());
		const CVector3 clip = TransformCoord(point, viewProjection);
		return {(clip.x + 1.0f) * 0.5f * PlayingScreen::CFixture::SCREEN_WIDTH,
		        (1.0f - clip.y) * 0.5f * PlayingScreen::CFixture::SCREEN_HEIGHT};
	}
	static CVector3 CentreOf(const CUnit* unit)
	{
		const CMatrix4x4& world = unit->GetAvatar()->GetFarCounter()->GetMatrix();
		return CVector3{world.m[3][0], world.m[3][1], world.m[3][2]};
	}
	// The unit's far counter on the screen: its height and width in pixels, from its
	// plate's half size and the camera's axes (the camera looks straight down from afar).
	std::pair<float, float> PixelSize(const CUnit* unit)
	{
		const CCounterObject& counter = *unit->GetAvatar()->GetFarCounter();
		const auto [halfWidth, halfHeight] = counter.GetCounterType()->GetHalfSize(counter.GetCounterScale());
		const CCamera& camera = Screen().GetCameraView()->GetCamera();
		const CMatrix4x4 inverse = camera.GetInverseViewMatrix();
		const CVector3 right{inverse.m[0][0], inverse.m[0][1], inverse.m[0][2]};
		const CVector3 up{inverse.m[1][0], inverse.m[1][1], inverse.m[1][2]};
		const CVector3 centre = CentreOf(unit);
		const auto top = OnScreen(Add(centre, halfHeight * up));
		const auto bottom = OnScreen(Add(centre, -halfHeight * up));
		const auto left = OnScreen(Add(centre, -halfWidth * right));
		const auto rightEdge = OnScreen(Add(centre, halfWidth * right));
		return {std::hypot(top.first - bottom.first, top.second - bottom.second),
		        std::hypot(rightEdge.first - left.first, rightEdge.second - left.second)};
	}
	// The counter plates drawn in the last frame.
	int PlatesDrawn()
	{
		int plates = 0;
		for (const SNullDraw& draw : m_pFixture->Backend().GetDrawLog())
			plates += draw.technique == "counter" ? 1 : 0;
		return plates;
	}

	CTempFolder m_Folder;
	std::unique_ptr<PlayingScreen::CFixture> m_pFixture;
	float m_StartZoom = 0.0f;
};

TEST_F(MapInputCounters, AProvincesStackShowsItsTopCounterAndTheMovingOnesBesideIt)
{
	const std::vector<CUnit*> units = Figures(CORPS_PROVINCE);
	struct SCase
	{
		const char* name;
		int moving;  // the index of the unit given a path, -1 for none
		bool shown[3];
	};
	const SCase cases[] = {
	    {"standing", -1, {true, false, false}},
	    {"the top one moving", 0, {true, true, false}},
	    {"one under it moving", 1, {true, true, false}},
	    {"the last one moving", 2, {true, false, true}},
	};
	for (const SCase& test : cases)
	{
		SCOPED_TRACE(test.name);
		for (CUnit* unit : units)
			unit->GetPath().RemoveAll();
		if (test.moving >= 0)
			units[static_cast<size_t>(test.moving)]->GetPath().AddTail(ARMOUR_PROVINCE);
		m_pFixture->RunFrames(1);
		for (size_t i = 0; i < units.size(); ++i)
		{
			// The air groups at their base show no counter.
			const bool expected = i < 3 ? test.shown[i] : false;
			EXPECT_EQ(Shown(units[i]), expected) << units[i]->GetName().GetCharPtr();
		}
	}
	for (CUnit* unit : units)
		unit->GetPath().RemoveAll();
	m_pFixture->RunFrames(1);
	// Shown counters of one stack do not lie on one another: the one under the top one
	// stands beside it.
	units[1]->GetPath().AddTail(ARMOUR_PROVINCE);
	m_pFixture->RunFrames(1);
	const auto top = OnScreen(CentreOf(units[0]));
	const auto under = OnScreen(CentreOf(units[1]));
	EXPECT_GT(std::hypot(top.first - under.first, top.second - under.second), 2.0f);
	units[1]->GetPath().RemoveAll();
}

TEST_F(MapInputCounters, AClickOnAShownCounterPicksItsUnitBesideItNothingAndAgainTheNextOfTheStack)
{
	const std::vector<CUnit*> units = Figures(CORPS_PROVINCE);
	const int neighbour = CProvince::FindById(CORPS_PROVINCE)->GetTemplate()->GetAdjacency(0).province;
	const auto centre = OnScreen(CentreOf(units[0]));
	const auto [height, width] = PixelSize(units[0]);
	struct SCase
	{
		const char* name;
		float dx, dy;  // from the top counter's centre, in its widths and heights
		int province;  // the province the point is asked for
		const CUnit* picked;
	};
	const SCase cases[] = {
	    {"on the top counter", 0.0f, 0.0f, CORPS_PROVINCE, units[0]},
	    {"on its left part", -0.4f, 0.0f, CORPS_PROVINCE, units[0]},
	    // A counter reaching over the border is found from the neighbour's side too.
	    {"asked from the neighbour", 0.0f, 0.0f, neighbour, units[0]},
	    {"beside it", 0.0f, 1.5f, CORPS_PROVINCE, nullptr},
	};
	CUnitGraphics& graphics = Screen().GetUnitGraphics();
	for (const SCase& test : cases)
	{
		SCOPED_TRACE(test.name);
		EXPECT_EQ(graphics.PickUnit(centre.first + test.dx * width, centre.second + test.dy * height,
		                            *Screen().GetCameraView(), test.province),
		          test.picked);
	}
	// The hidden counters of the stack are never picked, even right under the shown one.
	for (const CUnit* unit : {units[1], units[2]})
	{
		const auto at = OnScreen(CentreOf(unit));
		EXPECT_NE(graphics.PickUnit(at.first, at.second, *Screen().GetCameraView(), CORPS_PROVINCE), unit);
	}
	// A click on the screen selects the counter's unit; more clicks on the same place walk
	// through the stack's armies, each coming to the top, past the air groups at their base
	// and back to the first.
	const std::pair<int, int> at{static_cast<int>(centre.first), static_cast<int>(centre.second)};
	for (const CUnit* expected : {units[0], units[1], units[2], units[0]})
	{
		m_pFixture->Click(at);
		m_pFixture->RunFrames(1);
		ASSERT_EQ(Screen().GetSelectionCount(), 1);
		EXPECT_EQ(Screen().GetSelection().GetHeadData(), expected) << expected->GetName().GetCharPtr();
		EXPECT_TRUE(Shown(expected));
	}
	// Shift on the selected unit still takes it away.
	m_pFixture->Keyboard().m_Held = {VKEY_SHIFT};
	m_pFixture->Click(at);
	EXPECT_EQ(Screen().GetSelectionCount(), 0);
	m_pFixture->Keyboard().m_Held.clear();
}

TEST_F(MapInputCounters, APlateIsAFewTensOfPixelsHighAtTheStartAndShrinksFartherAway)
{
	const CUnit* top = Figures(CORPS_PROVINCE)[0];
	m_pFixture->Backend().EnableDrawLog(true);
	m_pFixture->Backend().ClearDrawLog();
	m_pFixture->RunFrames(1);
	// One plate a shown counter at most (those on the screen): a stack draws one.
	int shown = 0;
	for (CCountry* country : GetCurrentGameState()->GetCountries())
		if (country != nullptr)
			for (const CUnit* unit : country->GetUnits())
				shown += unit->GetAvatar() != nullptr && Shown(unit) ? 1 : 0;
	EXPECT_GT(PlatesDrawn(), 0);
	EXPECT_LE(PlatesDrawn(), shown);
	// A plate twice as wide as high, far smaller than a province.
	const auto [startHeight, startWidth] = PixelSize(top);
	EXPECT_GE(startHeight, 14.0f);
	EXPECT_LE(startHeight, 40.0f);
	EXPECT_NEAR(startWidth / startHeight, 2.0f, 0.1f);

	View(FAR_ZOOM);
	m_pFixture->Backend().ClearDrawLog();
	m_pFixture->RunFrames(1);
	EXPECT_GT(PlatesDrawn(), 0);
	const auto [farHeight, farWidth] = PixelSize(top);
	EXPECT_NEAR(farHeight / startHeight, m_StartZoom / FAR_ZOOM, 0.1f);
	EXPECT_GE(farHeight, 5.0f);
	m_pFixture->Backend().EnableDrawLog(false);
}
} // namespace
