// The units' counters on the playing screen's map, on the null back end: the units of a
// province stack (only the top counter shows, a moving one beside it), a click on a shown
// counter picks its unit, the selected unit lies on top of its stack until it is
// deselected, every frame each counter takes the map's counter mode and the unit's intel
// level, and a plate is a few tens of pixels high as the game starts, shrinking as the
// camera goes up. Near the ground with the counters always shown, the province's counter
// stack of close counters shows as many plates as units stand there (up to six), and only
// the top unit picks. The map's pick answers a counter, the next unit of the stack for the
// selected unit's counter, a base, a battle, a neighbour's battle over the border, or the
// province itself (on land and on the sea). A battle the player fights in gets its two
// status markers on its province, which a click selects, until it ends or is deleted.
#include "playingscreen.h"

#include "country/country.h"
#include "defs/maprenderingoptions.h"
#include "defs/settings.h"
#include "gamestate/currentgamestate.h"
#include "graphics/countertype.h"
#include "graphics/kyvgraphics.h"
#include "graphics/nullbackend.h"
#include "graphics/provinceobject.h"
#include "map/province.h"
#include "map/provincetemplate.h"
#include "markers/combatmarkers.h"
#include "markers/graphicalmap.h"
#include "markers/unitgraphics.h"
#include "terrain/provincegraphics.h"
#include "markers/zorvavatar.h"
#include "combat/combat.h"
#include "map/selectable.h"
#include "map/unitbaseprovince.h"
#include "objects/billboardobject.h"
#include "objects/object3d.h"
#include "units/unit.h"
#include "units/unitenvironment.h"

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
// Near the ground: below the counter distance.
constexpr float NEAR_ZOOM = 60.0f;

// A map object that a click within a few pixels of its screen point hits with a fixed
// score: it stands for a battle's marker at a chosen place.
class CHitBox : public C3dObject
{
public:
	CHitBox(std::pair<float, float> at, float score) : m_At(at), m_Score(score) {}
	float HitTest(float x, float y, const CMatrix4x4&, const CVector3&, CVector3*, bool) override
	{
		return std::abs(x - m_At.first) < 4.0f && std::abs(y - m_At.second) < 4.0f ? m_Score : -1.0f;
	}

private:
	std::pair<float, float> m_At;
	float m_Score;
};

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
	// Switching the option zooms the camera out once: it comes back down after it.
	void SetAlwaysCounters(bool always, float zoom)
	{
		CSettings::GetInstance().GetMapRenderingOptions().SetAlwaysCounters(always);
		m_pFixture->RunFrames(1);
		View(zoom);
		ASSERT_EQ(Screen().GetCamera()->GetZoom(), zoom);
	}
	void TearDown() override
	{
		m_pFixture.reset();
		CSettings::GetInstance().GetMapRenderingOptions().SetAlwaysCounters(false);
	}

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
	// The unit a click at the point selects with nothing selected (the map's pick), or null.
	CUnit* PickAt(float x, float y)
	{
		const CSelectionList nothing;
		int province = 0;
		return dynamic_cast<CUnit*>(Screen().GetGraphicalMap()->PickSelectable(x, y, nothing, province));
	}
	// The point on the screen of an object's world place.
	std::pair<float, float> OnScreen(const CGraphicalObject& object)
	{
		const CMatrix4x4& world = object.GetMatrix();
		return OnScreen(CVector3{world.m[3][0], world.m[3][1], world.m[3][2]});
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

	// The plates the provinces' counter stacks in sight lay out: all their counters up to
	// six, or the top one alone.
	int PlatesOfStacksInSight()
	{
		int plates = 0;
		const CGraphicalMap& map = *Screen().GetUnitGraphics().GetMap();
		for (int id = 1; id < GetCurrentGameState()->GetProvinceSlotCount(); ++id)
			if (const CProvinceGraphics* record = map.GetProvinceObject(id))
				if (const CCounterStack* stack = record->FindCounterStack(); stack != nullptr && stack->IsShownAndActive())
					plates += stack->IsExpanded() ? std::min(stack->GetCount(), CCounterStack::MAX_EXPANDED)
					                              : std::min(stack->GetCount(), 1);
		return plates;
	}
	CCounterStack* StackOf(int province)
	{
		return Screen().GetUnitGraphics().GetMap()->GetProvinceObject(province)->FindCounterStack();
	}
	// The German land province farthest from the corps.
	static int FarProvince()
	{
		const SPixel corps = CProvince::FindById(CORPS_PROVINCE)->GetTemplate()->GetUnitPosition();
		const CCountry* germany = CProvince::FindById(CORPS_PROVINCE)->GetOwner().GetCountry();
		int farthest = 0;
		double best = 0.0;
		for (const int id : germany->GetOwnedProvinces())
		{
			const CProvince* province = CProvince::FindById(id);
			const SPixel at = province->GetTemplate()->GetUnitPosition();
			const double distance = std::hypot(at.x - corps.x, at.y - corps.y);
			if (province->GetTemplate()->IsLand() && distance > best)
			{
				best = distance;
				farthest = province->GetId();
			}
		}
		return farthest;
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
	const auto centre = OnScreen(CentreOf(units[0]));
	const auto [height, width] = PixelSize(units[0]);
	struct SCase
	{
		const char* name;
		float dx, dy;  // from the top counter's centre, in its widths and heights
		const CUnit* picked;
	};
	const SCase cases[] = {
	    {"on the top counter", 0.0f, 0.0f, units[0]},
	    {"on its left part", -0.4f, 0.0f, units[0]},
	    {"beside it", 0.0f, 1.5f, nullptr},
	};
	for (const SCase& test : cases)
	{
		SCOPED_TRACE(test.name);
		EXPECT_EQ(PickAt(centre.first + test.dx * width, centre.second + test.dy * height), test.picked);
	}
	// The hidden counters of the stack are never picked, even right under the shown one.
	for (const CUnit* unit : {units[1], units[2]})
	{
		const auto at = OnScreen(CentreOf(unit));
		EXPECT_NE(PickAt(at.first, at.second), unit);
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

TEST_F(MapInputCounters, NearTheGroundTheStackOfCloseCountersShowsOnePlateAUnitWithTheTopOnesTexts)
{
	const std::vector<CUnit*> units = Figures(CORPS_PROVINCE);
	const int away = FarProvince();
	ASSERT_NE(away, 0);
	SetAlwaysCounters(true, NEAR_ZOOM);
	m_pFixture->Backend().EnableDrawLog(true);
	struct SCase
	{
		int moved;  // the armies of the corps sent away (to another stack), from the last one up
		int stacked;
		bool expanded;
	};
	for (const SCase& test : {SCase{3, 0, false}, SCase{2, 1, false}, SCase{1, 2, true}, SCase{0, 3, true}})
	{
		SCOPED_TRACE(test.moved);
		for (int i = 0; i < 3; ++i)
			units[static_cast<size_t>(i)]->SetLocation(i >= 3 - test.moved ? away : CORPS_PROVINCE);
		m_pFixture->RunFrames(1);
		m_pFixture->Backend().ClearDrawLog();
		m_pFixture->RunFrames(1);
		const CCounterStack* stack = StackOf(CORPS_PROVINCE);
		ASSERT_NE(stack, nullptr);
		// The armies lie in the stack, the air groups at their base do not.
		EXPECT_EQ(stack->GetCount(), test.stacked);
		EXPECT_EQ(stack->IsExpanded(), test.expanded);
		EXPECT_EQ(stack->IsVisible(), test.stacked > 0);
		// One plate a counter of every stack in sight, up to six: the depth shows how many
		// stand there.
		EXPECT_EQ(PlatesDrawn(), PlatesOfStacksInSight());
		if (test.stacked == 0)
			continue;
		// The top unit (the first of the province's list) lies last, with its texts, over
		// the others fanned out under it, each a step aside.
		const std::vector<CCounterObject*>& counters = stack->GetCounters();
		EXPECT_EQ(counters.back(), units[0]->GetAvatar()->GetCloseCounter());
		const CMatrix4x4& stackWorld = stack->GetMatrix();
		for (size_t i = 0; i < counters.size(); ++i)
		{
			EXPECT_EQ(counters[i]->GetShowTexts(), i + 1 == counters.size());
			const CMatrix4x4& world = counters[i]->GetMatrix();
			const float step = static_cast<float>(i);
			EXPECT_NEAR(world.m[3][0], stackWorld.m[3][0] - 0.3f * step, 1e-3f);
			EXPECT_NEAR(world.m[3][1], stackWorld.m[3][1] + 2.0f, 1e-3f);
			EXPECT_NEAR(world.m[3][2], stackWorld.m[3][2] + 0.3f * step, 1e-3f);
		}
	}
	// Near the ground without the option the figures stand in place of the counters: no
	// plate draws.
	SetAlwaysCounters(false, NEAR_ZOOM);
	m_pFixture->Backend().ClearDrawLog();
	m_pFixture->RunFrames(1);
	EXPECT_EQ(PlatesDrawn(), 0);
	m_pFixture->Backend().EnableDrawLog(false);
}

TEST_F(MapInputCounters, NearTheGroundOnlyTheTopUnitOfAStackPicks)
{
	const std::vector<CUnit*> units = Figures(CORPS_PROVINCE);
	// The one under the top one moves: from afar its counter stands beside the top one
	// and picks it.
	units[1]->GetPath().AddTail(ARMOUR_PROVINCE);
	// A point of the moving one's plate off the top one's: the plates lie a few pixels
	// apart, the lower one's edge reaches out under the top one's.
	const auto besideTop = [&] {
		const auto top = OnScreen(CentreOf(units[0]));
		const auto under = OnScreen(CentreOf(units[1]));
		const float reach = 0.4f * PixelSize(units[1]).first;
		return std::pair<float, float>{under.first, under.second + (under.second > top.second ? reach : -reach)};
	};
	View(m_StartZoom);
	auto beside = besideTop();
	EXPECT_EQ(PickAt(beside.first, beside.second), units[1]);
	// Near the ground the top unit stands for the stack: the moving one's place picks
	// nothing of it, the top one's picks the top one.
	View(NEAR_ZOOM);
	beside = besideTop();
	EXPECT_NE(PickAt(beside.first, beside.second), units[1]);
	const auto top = OnScreen(CentreOf(units[0]));
	EXPECT_EQ(PickAt(top.first, top.second), units[0]);
	// With the counters always shown, a click on the stack's top plate selects the top
	// unit.
	SetAlwaysCounters(true, NEAR_ZOOM);
	const CMatrix4x4& plate = units[0]->GetAvatar()->GetCloseCounter()->GetMatrix();
	const auto at = OnScreen(CVector3{plate.m[3][0], plate.m[3][1], plate.m[3][2]});
	m_pFixture->Click({static_cast<int>(at.first), static_cast<int>(at.second)});
	m_pFixture->RunFrames(1);
	ASSERT_EQ(Screen().GetSelectionCount(), 1);
	EXPECT_EQ(Screen().GetSelection().GetHeadData(), units[0]);
	units[1]->GetPath().RemoveAll();
}
TEST_F(MapInputCounters, TheSelectedUnitLiesOnTopOfItsStackAndTheFirstComesBackWhenItIsDeselected)
{
	const std::vector<CUnit*> units = Figures(CORPS_PROVINCE);
	CProvince* province = CProvince::FindById(CORPS_PROVINCE);
	const auto centre = OnScreen(CentreOf(units[0]));
	const float height = PixelSize(units[0]).first;
	const std::pair<int, int> onTop{static_cast<int>(centre.first), static_cast<int>(centre.second)};
	// Well below the counters, on the province itself: a click there selects the province.
	const std::pair<int, int> beside{static_cast<int>(centre.first), static_cast<int>(centre.second + 3.0f * height)};
	struct SStep
	{
		const char* name;
		std::pair<int, int> click;
		const CUnit* shown;  // the province's shown unit after the click
		const CUnit* top;    // the unit whose counter shows alone
	};
	const SStep steps[] = {
	    {"the top counter selects its unit", onTop, units[0], units[0]},
	    {"a second click brings the next one up", onTop, units[1], units[1]},
	    {"and the next", onTop, units[2], units[2]},
	    {"a click beside the counters deselects it", beside, nullptr, units[0]},
	};
	EXPECT_EQ(province->GetShownUnit(), nullptr);
	for (const SStep& step : steps)
	{
		SCOPED_TRACE(step.name);
		m_pFixture->Click(step.click);
		m_pFixture->RunFrames(1);
		EXPECT_EQ(province->GetShownUnit(), step.shown);
		for (size_t i = 0; i < 3; ++i)
			EXPECT_EQ(Shown(units[i]), units[i] == step.top) << units[i]->GetName().GetCharPtr();
	}
	for (const CUnit* unit : units)
		EXPECT_FALSE(unit->IsSelected());
	// A shown unit that leaves the province's list stops being shown there.
	province->SetShownUnit(units[1]);
	province->RemoveUnit(units[1], false);
	EXPECT_EQ(province->GetShownUnit(), nullptr);
	province->AddUnit(units[1], false);
}

TEST_F(MapInputCounters, EachFrameTheCounterTakesTheMapsModeAndTheUnitsIntelLevel)
{
	CUnit* own = Figures(CORPS_PROVINCE)[0];
	// Above the counter distance the far counters stand in for the figures.
	struct SZoom
	{
		float zoom;
		bool counterMode;
	};
	for (const SZoom& test : {SZoom{60.0f, false}, SZoom{FAR_ZOOM, true}, SZoom{60.0f, false}})
	{
		SCOPED_TRACE(test.zoom);
		View(test.zoom);
		EXPECT_EQ(own->GetAvatar()->GetCounterMode(), test.counterMode);
	}
	// A unit of a country that shares no intel with the player, whose figure is on the map.
	const CCountryTag player = GetCurrentGameState()->GetPlayerTag();
	CUnit* foreign = nullptr;
	for (CCountry* country : GetCurrentGameState()->GetCountries())
		if (country != nullptr && foreign == nullptr && !GetUnitEnvironment().SharesIntel(country->GetTag(), player))
			for (CUnit* unit : country->GetUnits())
				if (unit->GetAvatar() != nullptr && unit->GetAvatar()->GetFarCounter() != nullptr &&
				    unit->GetLocationProvince() != nullptr)
				{
					foreign = unit;
					break;
				}
	ASSERT_NE(foreign, nullptr);
	CProvince& location = *foreign->GetLocationProvince();
	struct SLevel
	{
		int level;
		bool hidden;  // the label is "???"
	};
	// The level changes between the hourly walks (the game is paused): the next frame shows it.
	for (const SLevel& test : {SLevel{9, false}, SLevel{4, true}, SLevel{5, false}, SLevel{0, true}})
	{
		SCOPED_TRACE(test.level);
		location.SetIntelLevel(player.GetIndex(), test.level);
		m_pFixture->RunFrames(1);
		EXPECT_EQ(foreign->GetVisibilityLevel(), test.level);
		EXPECT_EQ(foreign->GetCounterLabel() == "???", test.hidden);
		EXPECT_EQ(foreign->GetAvatar()->GetFarCounter()->GetText2() == "???", test.hidden);
	}
	// The player's own units are seen whole whatever the province's level.
	own->GetLocationProvince()->SetIntelLevel(player.GetIndex(), 0);
	m_pFixture->RunFrames(1);
	EXPECT_EQ(own->GetVisibilityLevel(), 9);
	EXPECT_NE(own->GetCounterLabel(), "???");
}

// While the camera stays the frame walks only the figures in view (on the sample world
// every province is). A unit that moves to another province in view is drawn there at
// once and the one under it comes up; a figure made again while the game is paused shows
// on top of its province.
TEST_F(MapInputCounters, WhileTheViewStaysAMovedUnitAndAFigureMadeWhilePausedShowWhereTheyStand)
{
	const CGraphicalMap& map = *Screen().GetUnitGraphics().GetMap();
	// Where the figure's far counter stands against its province's unit point (x, z).
	const auto offsetOf = [&](const CUnit* unit, int province) {
		const CProvinceCollisionObject* object = map.GetProvinceObject(province)->GetMapObject();
		const std::pair<int, int> origin = object->GetMapPosition();
		const SPixel point = CProvince::FindById(province)->GetTemplate()->GetUnitPosition();
		const CVector3 centre = CentreOf(unit);
		return std::pair<float, float>{
		    centre.x - (object->GetMatrix().m[3][0] + static_cast<float>(point.x - origin.first)),
		    centre.z - (object->GetMatrix().m[3][2] + static_cast<float>(point.y - origin.second))};
	};
	const std::vector<CUnit*> units = Figures(CORPS_PROVINCE);
	CUnit* mover = units[0];
	ASSERT_TRUE(Shown(mover));
	const std::pair<float, float> standing = offsetOf(mover, CORPS_PROVINCE);
	// An empty land neighbour in view.
	const CProvinceTemplate& corps = *CProvince::FindById(CORPS_PROVINCE)->GetTemplate();
	int empty = 0;
	for (int i = 0; i < corps.GetAdjacencyCount() && empty == 0; ++i)
	{
		const int id = corps.GetAdjacency(i).province;
		const CProvince* next = CProvince::FindById(id);
		if (next != nullptr && next->GetTemplate()->IsLand() && next->GetUnits().IsEmpty() &&
		    map.GetProvinceObject(id)->GetMapObject()->IsShownAndActive())
			empty = id;
	}
	ASSERT_NE(empty, 0);
	mover->SetLocation(CProvince::FindById(empty));
	m_pFixture->RunFrames(1);
	EXPECT_TRUE(Shown(mover));
	const std::pair<float, float> moved = offsetOf(mover, empty);
	EXPECT_NEAR(moved.first, standing.first, 0.01f);
	EXPECT_NEAR(moved.second, standing.second, 0.01f);
	EXPECT_TRUE(Shown(units[1]));
	mover->SetLocation(CProvince::FindById(CORPS_PROVINCE));
	m_pFixture->RunFrames(1);

	// Given back and made again, paused: it stands on top of its province again.
	CUnit* top = Figures(CORPS_PROVINCE)[0];
	top->DeleteAvatar();
	m_pFixture->RunFrames(1);
	top->CreateAvatar();
	ASSERT_NE(top->GetAvatar(), nullptr);
	m_pFixture->RunFrames(1);
	EXPECT_TRUE(Shown(top));
	const std::pair<float, float> made = offsetOf(top, CORPS_PROVINCE);
	EXPECT_NEAR(made.first, standing.first, 0.01f);
	EXPECT_NEAR(made.second, standing.second, 0.01f);
}

// A figure given back out of the middle of the made ones: every other figure still takes
// each frame's counter mode, and the one given back is no longer walked.
TEST_F(MapInputCounters, AfterAFigureIsGivenBackEveryOtherFigureStillTakesTheFrame)
{
	CUnit* gone = Figures(CORPS_PROVINCE)[1];
	const int before = Screen().GetUnitGraphics().GetAvatarCount();
	gone->DeleteAvatar();
	ASSERT_EQ(gone->GetAvatar(), nullptr);
	ASSERT_EQ(Screen().GetUnitGraphics().GetAvatarCount(), before - 1);
	for (const bool far : {true, false})
	{
		SCOPED_TRACE(far);
		View(far ? FAR_ZOOM : 60.0f);
		int figures = 0;
		for (CCountry* country : GetCurrentGameState()->GetCountries())
			if (country != nullptr)
				for (CUnit* unit : country->GetUnits())
					if (unit->GetAvatar() != nullptr)
					{
						++figures;
						EXPECT_EQ(unit->GetAvatar()->GetCounterMode(), far) << unit->GetName().GetCharPtr();
					}
		EXPECT_EQ(figures, before - 1);
	}
}

} // namespace

TEST_F(MapInputCounters, ThePickAnswersACounterTheNextOfTheStackABaseABattleANeighbourOrTheProvince)
{
	const std::vector<CUnit*> units = Figures(CORPS_PROVINCE);
	CGraphicalMap& map = *Screen().GetGraphicalMap();
	CProvince* corps = CProvince::FindById(CORPS_PROVINCE);
	CProvinceGraphics& record = *map.GetProvinceObject(CORPS_PROVINCE);
	const int neighbour = corps->GetTemplate()->GetAdjacency(0).province;
	CProvince* next = CProvince::FindById(neighbour);
	const auto top = OnScreen(CentreOf(units[0]));
	const float height = PixelSize(units[0]).first;
	// Below the counters, still in the corps' province.
	const std::pair<float, float> beside{top.first, top.second + 1.5f * height};
	ASSERT_EQ(map.PickProvince(beside.first, beside.second, *Screen().GetCameraView()), &record);
	// A battle in the corps' province and one next door, whose markers both lie beside the
	// counters: the province under the point answers before its neighbour.
	CCombat here(CCombat::LAND, CORPS_PROVINCE);
	CCombat there(CCombat::LAND, neighbour);
	CHitBox hereMarker(beside, 50.0f);
	CHitBox thereMarker(beside, 90.0f);
	const CSelectionList nothing;
	CSelectionList one;
	struct SCase
	{
		const char* name;
		std::pair<float, float> at;
		bool selected;   // units[0] selected
		bool battles;    // with the battles here and there, else only there
		const CSelectable* picked;
		int province;
	};
	const SCase cases[] = {
	    {"the top counter", top, false, false, units[0], CORPS_PROVINCE},
	    {"the selected unit's counter again: the next of the stack", top, true, false, units[1], CORPS_PROVINCE},
	    {"the battle of the province", beside, false, true, &here, CORPS_PROVINCE},
	    {"the neighbour's battle reaching over the border", beside, false, false, &there, neighbour},
	    {"a selected unit elsewhere leaves the pick as it is", beside, true, false, &there, neighbour},
	};
	for (const SCase& test : cases)
	{
		SCOPED_TRACE(test.name);
		corps->GetCombats().RemoveAll();
		next->GetCombats().RemoveAll();
		if (test.battles)
		{
			corps->GetCombats().AddTail(&here);
			here.SetMapObject(1, &hereMarker);
			hereMarker.AttachToParent(record.GetMapObject());
			hereMarker.Show();
		}
		next->GetCombats().AddTail(&there);
		there.SetMapObject(0, &thereMarker);
		thereMarker.AttachToParent(map.GetProvinceObject(neighbour)->GetMapObject());
		thereMarker.Show();
		if (test.selected)
			one.Add(units[0]);
		int province = 0;
		EXPECT_EQ(map.PickSelectable(test.at.first, test.at.second, test.selected ? one : nothing, province), test.picked);
		EXPECT_EQ(province, test.province);
		one.Clear();
		hereMarker.Detach();
		thereMarker.Detach();
		here.SetMapObject(1, nullptr);
		there.SetMapObject(0, nullptr);
	}
	corps->GetCombats().RemoveAll();
	next->GetCombats().RemoveAll();
	// Nothing hit: the province itself, on land and on an empty sea.
	int province = 0;
	EXPECT_EQ(map.PickSelectable(beside.first, beside.second, nothing, province), corps);
	const CProvinceGraphics* sea = nullptr;
	std::pair<float, float> onSea;
	for (int y = 10; y < PlayingScreen::CFixture::SCREEN_HEIGHT && !sea; y += 20)
		for (int x = 10; x < PlayingScreen::CFixture::SCREEN_WIDTH && !sea; x += 20)
		{
			const CProvinceGraphics* at =
			    map.PickProvince(static_cast<float>(x), static_cast<float>(y), *Screen().GetCameraView());
			if (at != nullptr && !at->GetTemplate()->IsLand() && at->GetProvince()->GetUnits().IsEmpty())
			{
				sea = at;
				onSea = {static_cast<float>(x), static_cast<float>(y)};
			}
		}
	ASSERT_NE(sea, nullptr);
	EXPECT_EQ(map.PickSelectable(onSea.first, onSea.second, nothing, province), sea->GetProvince());
	EXPECT_EQ(province, sea->GetTemplate()->GetId());
	// The large air base marker stands under the counters, which answer first; without
	// the counters' layer the base answers, without the marker the air base's building
	// marker does the same, and without the objects' layer the province.
	record.SetAirBaseMarker(1, map);
	ASSERT_NE(record.GetEventIcon(CProvinceGraphics::LARGE_AIR_BASE), nullptr);
	ASSERT_NE(corps->GetAirBaseUnits(), nullptr);
	m_pFixture->RunFrames(1);
	const auto base = OnScreen(*record.GetEventIcon(CProvinceGraphics::LARGE_AIR_BASE));
	EXPECT_EQ(map.PickSelectable(base.first, base.second, nothing, province), units[0]);
	CMapRenderingOptions& options = CSettings::GetInstance().GetMapRenderingOptions();
	const uint32_t layers = options.GetLayerMask();
	options.SetLayerMask(layers & ~0x800u);
	EXPECT_EQ(map.PickSelectable(base.first, base.second, nothing, province), corps->GetAirBaseUnits());
	record.SetAirBaseMarker(0, map);
	EXPECT_EQ(map.PickSelectable(base.first, base.second, nothing, province), corps->GetAirBaseUnits());
	options.SetLayerMask(layers & ~0x820u);
	EXPECT_EQ(map.PickSelectable(base.first, base.second, nothing, province), corps);
	options.SetLayerMask(layers);
}

TEST_F(MapInputCounters, ABattleGetsItsTwoStatusMarkersOnItsProvinceAClickOnOneSelectsItAndTheyGoAtItsEnd)
{
	CGraphicalMap& map = *Screen().GetGraphicalMap();
	CProvince* corps = CProvince::FindById(CORPS_PROVINCE);
	CProvinceGraphics& record = *map.GetProvinceObject(CORPS_PROVINCE);
	CObjectGroup& far = map.GetGroup(CCombatMarkers::FAR_GROUP);
	CObjectGroup& close = map.GetGroup(CCombatMarkers::CLOSE_GROUP);
	const size_t farBefore = far.GetChildren().size();
	const size_t closeBefore = close.GetChildren().size();
	auto* here = new CCombat(CCombat::LAND, CORPS_PROVINCE);
	corps->GetCombats().AddTail(here);
	// The round's status display through the map's hooks: an even battle (no units on
	// either side: a share of one half).
	here->UpdateStatusDisplay();
	C3dObject* markers[] = {here->GetMapObject(0), here->GetMapObject(1)};
	ASSERT_NE(markers[0], nullptr);
	ASSERT_NE(markers[1], nullptr);
	EXPECT_EQ(far.GetChildren().size(), farBefore + 1);
	EXPECT_EQ(close.GetChildren().size(), closeBefore + 1);
	for (C3dObject* marker : markers)
	{
		EXPECT_EQ(marker->GetParent(), record.GetMapObject());
		EXPECT_TRUE(marker->IsVisible());
		EXPECT_EQ(marker->GetId(), 1);
		auto* billboard = dynamic_cast<CBillboardObject*>(marker);
		ASSERT_NE(billboard, nullptr);
		EXPECT_EQ(billboard->GetLabel(), "50");
	}
	ASSERT_EQ(map.GetCombatMarkers().GetCombats().size(), 1u);
	// A second round makes no more markers.
	here->UpdateStatusDisplay();
	EXPECT_EQ(here->GetMapObject(0), markers[0]);
	EXPECT_EQ(far.GetChildren().size(), farBefore + 1);
	// Without the counters in the way (their layer off), a click on the marker selects
	// the battle.
	CMapRenderingOptions& options = CSettings::GetInstance().GetMapRenderingOptions();
	const uint32_t layers = options.GetLayerMask();
	options.SetLayerMask(layers & ~0x800u);
	m_pFixture->RunFrames(1);
	const auto at = OnScreen(*markers[0]);
	int province = 0;
	EXPECT_EQ(map.PickSelectable(at.first, at.second, CSelectionList(), province), here);
	EXPECT_EQ(province, CORPS_PROVINCE);
	options.SetLayerMask(layers);
	// The battle ends: its markers leave the groups and the combat holds none.
	here->Dissolve();
	EXPECT_EQ(here->GetMapObject(0), nullptr);
	EXPECT_EQ(here->GetMapObject(1), nullptr);
	EXPECT_EQ(far.GetChildren().size(), farBefore);
	EXPECT_EQ(close.GetChildren().size(), closeBefore);
	EXPECT_TRUE(map.GetCombatMarkers().GetCombats().empty());
	// A battle deleted with its markers takes them along.
	here->UpdateStatusDisplay();
	ASSERT_NE(here->GetMapObject(0), nullptr);
	corps->GetCombats().RemoveAll();
	delete here;
	EXPECT_EQ(far.GetChildren().size(), farBefore);
	EXPECT_EQ(close.GetChildren().size(), closeBefore);
	EXPECT_TRUE(map.GetCombatMarkers().GetCombats().empty());
}
