// What the map shows of a unit's selection and moves, on the null device: the selected
// unit's highlight and sound, its path arrow from the orders the game carries out (the
// arrow follows the path, goes with the stop and with the deselection), the figure's
// march and rest; the arrow's points across the map's seam and its type; and the fleets'
// pause after a combat, drawn alike with and without a screen.
#include "armourscene.h"

#include "core/random.h"
#include "country/country.h"
#include "defs/maprenderingoptions.h"
#include "defs/settings.h"
#include "gamestate/currentgamestate.h"
#include "graphics/countertype.h"
#include "graphics/nullbackend.h"
#include "map/map.h"
#include "map/province.h"
#include "map/provincetemplate.h"
#include "markers/unitarrow.h"
#include "markers/unitgraphics.h"
#include "markers/zorvavatar.h"
#include "objects/arrowtype.h"
#include "terrain/projection.h"
#include "units/unit.h"

#include "../../common/tempfolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <string>

namespace
{
using SArrowPoint = CGraphicsOwner::SArrowPoint;

class UnitAnimation : public PlayingScreen::ArmourScene
{
protected:
	void SetUp() override
	{
		// The figures, counters and arrows as the game reads them.
		StartScene({"interface/unitavatars.gfx"}, {"army_selected", "army_move", "error"});
		Screen().GetUnitGraphics().RebuildAll();
		ASSERT_NE(m_pArmour->GetAvatar(), nullptr);
	}
	int Highlight(const CUnit& unit) const
	{
		const CZorvAvatar* avatar = unit.GetAvatar();
		return avatar != nullptr && avatar->GetFarCounter() != nullptr ? avatar->GetFarCounter()->GetState() : -1;
	}
	// The arrows standing in the map's arrow group.
	std::vector<CUnitArrow*> ArrowsOnTheMap()
	{
		std::vector<CUnitArrow*> arrows;
		for (CGraphicalObject* object : Screen().GetGraphicalMap()->GetGroup(CUnitGraphics::ARROW_GROUP).GetObjects())
			if (auto* arrow = dynamic_cast<CUnitArrow*>(object))
				arrows.push_back(arrow);
		return arrows;
	}
	static SArrowPoint UnitPoint(int province)
	{
		const SPixel point = CProvince::FindById(province)->GetTemplate()->GetUnitPosition();
		return SArrowPoint{static_cast<float>(point.x), 0.0f, static_cast<float>(point.y)};
	}

};
}  // namespace

// Selected, the unit's counters light up and it answers once; deselected, they go dark.
// A headquarters lights its subordinates' counters too, the way of selected ones only for
// its own.
TEST_F(UnitAnimation, SelectionLightsTheCountersAndPlaysTheUnitsSound)
{
	ASSERT_EQ(Highlight(*m_pArmour), 0);
	SoundsHeard();
	Fixture().Click(*AtProvince(ARMOUR_PROVINCE));
	ASSERT_EQ(Screen().GetSelectedUnit(), m_pArmour);
	EXPECT_EQ(Highlight(*m_pArmour), 1);
	EXPECT_EQ(SoundsHeard(), std::vector<std::string>{"army_selected"});
	// Standing still it has no arrow.
	EXPECT_TRUE(ArrowsOnTheMap().empty());
	Fixture().Key(VKEY_ESCAPE);
	Fixture().RunFrames(1);
	EXPECT_EQ(Screen().GetSelectionCount(), 0);
	EXPECT_EQ(Highlight(*m_pArmour), 0);

	CUnit* headquarters = nullptr;
	for (CUnit* unit : GetCurrentGameState()->GetPlayerTag().GetCountry()->GetUnits())
		if (unit->IsArmy() && unit->GetAvatar() != nullptr && !unit->GetChildren().empty() &&
		    unit->GetChildren().front()->GetAvatar() != nullptr)
			headquarters = unit;
	ASSERT_NE(headquarters, nullptr);
	CUnit& child = *headquarters->GetChildren().front();
	Screen().AddToSelection(headquarters);
	EXPECT_EQ(Highlight(*headquarters), 1);
	EXPECT_EQ(Highlight(child), 3);
	Screen().ClearSelection();
	EXPECT_EQ(Highlight(*headquarters), 0);
	EXPECT_EQ(Highlight(child), 0);
}

// A move the game carries out shows the selected unit's path as one "moveArrow" from its
// place through each province of the path; the figure marches with its counters' arrow. A
// step added with Shift redraws the arrow along the longer path; the stop takes it away
// and the figure rests; the deselection takes the arrow of a moving unit away.
TEST_F(UnitAnimation, TheSelectedUnitsPathArrowFollowsItsOrders)
{
	const int first = EnterableNeighbour(ARMOUR_PROVINCE);
	ASSERT_GT(first, 0);
	const int second = EnterableNeighbour(first);
	ASSERT_GT(second, 0);
	Fixture().Click(*AtProvince(ARMOUR_PROVINCE));
	ASSERT_EQ(Screen().GetSelectedUnit(), m_pArmour);
	// The null device has no animated models: the march shows on the counters' arrow and
	// the facing.
	const CZorvAvatar& avatar = *m_pArmour->GetAvatar();
	EXPECT_FALSE(avatar.GetFarCounter()->GetShowArrow());

	RightClick(first);
	Fixture().RunFrames(1);
	ASSERT_EQ(m_pArmour->GetPath().GetSize(), 1);
	std::vector<CUnitArrow*> arrows = ArrowsOnTheMap();
	ASSERT_EQ(arrows.size(), 1u);
	EXPECT_EQ(m_pArmour->GetDisplay().GetPathArrows(0), arrows);
	EXPECT_TRUE(m_pArmour->GetDisplay().GetPathArrows(1).empty());
	EXPECT_EQ(arrows[0]->Get3dType()->GetName().GetStdString(), "moveArrow");
	EXPECT_TRUE(arrows[0]->IsVisible());
	EXPECT_FALSE(arrows[0]->GetVertices().empty());
	// Lead point, the unit's place, the province, the point beyond it.
	std::vector<SArrowPoint> points = m_pArmour->GetPathArrowPoints();
	ASSERT_EQ(points.size(), 4u);
	CMapPoint place;
	m_pArmour->GetMapPositionIn(m_pArmour->GetLocationProvince(), place);
	EXPECT_FLOAT_EQ(points[1].x, place.GetX());
	EXPECT_FLOAT_EQ(points[1].z, place.GetY());
	EXPECT_FLOAT_EQ(points[2].x, UnitPoint(first).x);
	EXPECT_FLOAT_EQ(points[2].z, UnitPoint(first).z);
	EXPECT_TRUE(avatar.GetFarCounter()->GetShowArrow());
	EXPECT_FLOAT_EQ(m_pArmour->GetFacing(), m_pArmour->GetFacingTowards(*CProvince::FindById(first)));

	// Drawn on the map with its effect, the travelled share as the game's progress.
	Screen().GetCamera()->SetZoom(80.0f);
	Fixture().RunFrames(1);
	Fixture().Backend().EnableDrawLog(true);
	Fixture().Backend().ClearDrawLog();
	Fixture().RunFrames(1);
	const auto& log = Fixture().Backend().GetDrawLog();
	EXPECT_TRUE(std::any_of(log.begin(), log.end(), [](const SNullDraw& draw) { return draw.technique == "tec0"; }));
	Fixture().Backend().EnableDrawLog(false);
	EXPECT_FLOAT_EQ(arrows[0]->m_CurrentProgress, m_pArmour->GetPathArrowProgress());

	Fixture().Keyboard().m_Held = {VKEY_SHIFT};
	RightClick(second);
	Fixture().Keyboard().m_Held.clear();
	Fixture().RunFrames(1);
	ASSERT_EQ(m_pArmour->GetPath().GetTailData(), second);
	arrows = ArrowsOnTheMap();
	ASSERT_EQ(arrows.size(), 1u);
	points = m_pArmour->GetPathArrowPoints();
	ASSERT_EQ(points.size(), static_cast<size_t>(m_pArmour->GetPath().GetSize()) + 3);
	EXPECT_FLOAT_EQ(points[points.size() - 2].x, UnitPoint(second).x);
	EXPECT_FLOAT_EQ(points[points.size() - 2].z, UnitPoint(second).z);

	// Stopped on its own location: no arrow, the figure rests.
	RightClick(ARMOUR_PROVINCE);
	Fixture().RunFrames(1);
	ASSERT_TRUE(m_pArmour->GetPath().IsEmpty());
	EXPECT_TRUE(ArrowsOnTheMap().empty());
	EXPECT_FALSE(m_pArmour->GetDisplay().HasPathArrows());
	EXPECT_FALSE(avatar.GetFarCounter()->GetShowArrow());
	EXPECT_FLOAT_EQ(m_pArmour->GetFacing(), 0.0f);

	// Moving again, then deselected: the arrow goes, the march goes on.
	RightClick(first);
	Fixture().RunFrames(1);
	ASSERT_EQ(ArrowsOnTheMap().size(), 1u);
	Fixture().Key(VKEY_ESCAPE);
	Fixture().RunFrames(1);
	EXPECT_TRUE(ArrowsOnTheMap().empty());
	EXPECT_FALSE(m_pArmour->GetPath().IsEmpty());
	EXPECT_TRUE(avatar.GetFarCounter()->GetShowArrow());
	// Selected again while it moves, it shows its arrow again.
	Screen().AddToSelection(m_pArmour);
	EXPECT_EQ(ArrowsOnTheMap().size(), 1u);
}

// The screen's end gives every arrow back: the units keep none of them.
TEST_F(UnitAnimation, TheScreensUnitGraphicsTakeTheArrowsBackWhenCleared)
{
	const int first = EnterableNeighbour(ARMOUR_PROVINCE);
	ASSERT_GT(first, 0);
	Fixture().Click(*AtProvince(ARMOUR_PROVINCE));
	RightClick(first);
	Fixture().RunFrames(1);
	ASSERT_EQ(Screen().GetUnitGraphics().GetPathArrowCount(), 1);
	Screen().GetUnitGraphics().Clear();
	EXPECT_EQ(Screen().GetUnitGraphics().GetPathArrowCount(), 0);
	EXPECT_FALSE(m_pArmour->GetDisplay().HasPathArrows());
	EXPECT_TRUE(ArrowsOnTheMap().empty());
}

// The arrow's points: a step over the map's seam runs one map width on instead of across
// the whole map, either way; each end reaches 5 pixels beyond its point. The arrow's kind
// follows the move, and its animation starts where the step or the kept phase says.
TEST_F(UnitAnimation, ArrowPointsCrossTheSeamAndTheTypeFollowsTheMove)
{
	const CMap& map = *CMap::GetInstance();
	const float width = static_cast<float>(map.GetWidth());
	// The land provinces nearest the map's west and east edges.
	int west = 0;
	int east = 0;
	for (int id = 1; id < GetCurrentGameState()->GetProvinceSlotCount(); ++id)
	{
		const CProvince* province = CProvince::FindById(id);
		if (province == nullptr || province->GetTemplate() == nullptr)
			continue;
		const int x = province->GetTemplate()->GetUnitPosition().x;
		if (west == 0 || x < CProvince::FindById(west)->GetTemplate()->GetUnitPosition().x)
			west = id;
		if (east == 0 || x > CProvince::FindById(east)->GetTemplate()->GetUnitPosition().x)
			east = id;
	}
	ASSERT_GT(UnitPoint(east).x - UnitPoint(west).x, width / 2.0f);
	m_pArmour->SetLocation(CProvince::FindById(east));
	m_pArmour->GetPath().RemoveAll();
	m_pArmour->GetPath().AddTail(west);
	std::vector<SArrowPoint> points = m_pArmour->GetPathArrowPoints();
	ASSERT_EQ(points.size(), 4u);
	EXPECT_FLOAT_EQ(points[2].x, UnitPoint(west).x + width);
	// The lead points: 5 pixels out along the first and the last leg.
	const auto distance = [](const SArrowPoint& a, const SArrowPoint& b) {
		return std::hypot(a.x - b.x, a.z - b.z);
	};
	EXPECT_NEAR(distance(points[0], points[1]), 5.0f, 1e-3f);
	EXPECT_NEAR(distance(points[3], points[2]), 5.0f, 1e-3f);
	EXPECT_LT(points[0].x, points[1].x);  // behind the start, away from the east
	EXPECT_GT(points[3].x, points[2].x);  // beyond the end

	m_pArmour->SetLocation(CProvince::FindById(west));
	m_pArmour->GetPath().RemoveAll();
	m_pArmour->GetPath().AddTail(east);
	points = m_pArmour->GetPathArrowPoints();
	ASSERT_EQ(points.size(), 4u);
	EXPECT_FLOAT_EQ(points[2].x, UnitPoint(east).x - width);

	// Its own province at the end: a march; retreating, a retreat.
	EXPECT_STREQ(m_pArmour->GetPathArrowType(), "moveArrow");
	m_pArmour->SetRetreating(true);
	EXPECT_STREQ(m_pArmour->GetPathArrowType(), "retreatArrow");
	m_pArmour->SetRetreating(false);
	m_pArmour->GetPath().RemoveAll();
	EXPECT_TRUE(m_pArmour->GetPathArrowPoints().empty());

	struct SCase
	{
		int step;
		int phase;
		int start;
	};
	for (const SCase& c : {SCase{0, 250, 50}, SCase{0, 99, 99}, SCase{0, 100, 0}, SCase{30, 250, 30}, SCase{0, 0, 0}})
		EXPECT_EQ(GetArrowStartPhase(c.step, c.phase), c.start) << c.step << " " << c.phase;
}

namespace
{
// A screen that makes no objects and records what the units ask of it.
class CRecordingOwner : public CGraphicsOwner
{
public:
	void PlayAnimation(CZorvAvatar&, const char* name) override { m_Animations.push_back(name); }
	void SetAvatarFacing(CZorvAvatar&, float angle) override { m_Facing = angle; }
	void SetCounterActive(CZorvAvatar&, bool active, bool) override { m_Active = active; }
	std::vector<std::string> m_Animations;
	float m_Facing = 99.0f;
	bool m_Active = true;
};
}  // namespace

// A fleet leaving a combat keeps out of other fleets' way for 8 to 15 hours: one draw of
// the game random, the same on a machine that shows the fleet and on one that does not;
// after a bombing, and for an army, nothing is drawn.
TEST(UnitStopAnimation, TheFleetsPauseIsTheSameDrawWithAndWithoutAScreen)
{
	for (int seed : {3, 17, 29, 101})
	{
		SCOPED_TRACE(seed);
		CRecordingOwner owner;
		CZorvAvatar avatar("GenericInfantry", 0, nullptr, nullptr, nullptr, nullptr, 0.2f);
		CNavy alone;
		SetGameRandomSeed(seed);
		SeedGameRandom();
		alone.StopMoveAnimation(false);
		const int64_t drawsAlone = GetGameRandomCount();

		CNavy shown;
		shown.AccessDisplay().SetGraphicsOwner(&owner);
		shown.AccessDisplay().SetAvatar(&avatar);
		SetGameRandomSeed(seed);
		SeedGameRandom();
		shown.StopMoveAnimation(false);
		EXPECT_EQ(GetGameRandomCount(), drawsAlone);
		EXPECT_EQ(drawsAlone, 1);
		EXPECT_EQ(shown.GetEngagementPause(), alone.GetEngagementPause());
		EXPECT_GE(alone.GetEngagementPause(), 8);
		EXPECT_LE(alone.GetEngagementPause(), 15);
		// The shown one rests, facing a fleet's way.
		EXPECT_EQ(owner.m_Animations, std::vector<std::string>{"idle"});
		EXPECT_FLOAT_EQ(owner.m_Facing, 0.7853982f);
		EXPECT_FALSE(owner.m_Active);

		// After a bombing the fleet neither rests nor draws.
		CNavy bombed;
		bombed.AccessDisplay().SetGraphicsOwner(&owner);
		bombed.AccessDisplay().SetAvatar(&avatar);
		owner.m_Animations.clear();
		SetGameRandomSeed(seed);
		SeedGameRandom();
		bombed.StopMoveAnimation(true);
		EXPECT_EQ(GetGameRandomCount(), 0);
		EXPECT_EQ(bombed.GetEngagementPause(), 0);
		EXPECT_TRUE(owner.m_Animations.empty());
		CArmy army;
		army.StopMoveAnimation(false);
		EXPECT_EQ(GetGameRandomCount(), 0);
		shown.AccessDisplay().SetAvatar(nullptr);
		bombed.AccessDisplay().SetAvatar(nullptr);
	}
}

// A unit that enters a combat attacks; a fleet faces its side's way.
TEST(UnitCombatAnimation, TheFigureAttacksAndAFleetFacesItsSide)
{
	CRecordingOwner owner;
	CZorvAvatar avatar("GenericInfantry", 0, nullptr, nullptr, nullptr, nullptr, 0.2f);
	CNavy fleet;
	fleet.AccessDisplay().SetGraphicsOwner(&owner);
	fleet.AccessDisplay().SetAvatar(&avatar);
	fleet.UpdateCombatAnimation(true);
	EXPECT_EQ(owner.m_Animations, std::vector<std::string>{"attack"});
	EXPECT_FLOAT_EQ(fleet.GetFacing(), 1.8849556f);
	EXPECT_FLOAT_EQ(owner.m_Facing, 1.8849556f);
	// Not supporting an attack of the player's: the counter's march mark is off.
	EXPECT_FALSE(owner.m_Active);
	fleet.UpdateCombatAnimation(false);
	EXPECT_FLOAT_EQ(fleet.GetTargetFacing(), -1.2566371f);
	// An attacking army keeps its facing.
	CArmy army;
	army.AccessDisplay().SetGraphicsOwner(&owner);
	army.AccessDisplay().SetAvatar(&avatar);
	army.SetFacing(0.5f);
	army.UpdateCombatAnimation(true);
	EXPECT_FLOAT_EQ(army.GetFacing(), 0.5f);
	// Without a screen nothing is shown.
	CNavy hidden;
	owner.m_Animations.clear();
	hidden.UpdateCombatAnimation(true);
	EXPECT_TRUE(owner.m_Animations.empty());
	EXPECT_FLOAT_EQ(hidden.GetFacing(), 0.0f);
	fleet.AccessDisplay().SetAvatar(nullptr);
	army.AccessDisplay().SetAvatar(nullptr);
}

// The selection's frame on the null device, the draw-log form of the selection golden
// image: near the ground the selection's mark projected under the unit and its path
// arrow (the ribbon, and again one map width away), whose travelled share the arrow
// effect is given.
TEST_F(UnitAnimation, TheSelectionsFrameDrawsTheMarkAndTheArrow)
{
	const int first = EnterableNeighbour(ARMOUR_PROVINCE);
	ASSERT_GT(first, 0);
	Fixture().Click(*AtProvince(ARMOUR_PROVINCE));
	ASSERT_EQ(Screen().GetSelectedUnit(), m_pArmour);
	RightClick(first);
	Fixture().RunFrames(1);
	ASSERT_EQ(ArrowsOnTheMap().size(), 1u);
	Screen().GetCamera()->SetZoom(80.0f);
	Fixture().RunFrames(2);
	Fixture().Backend().EnableDrawLog(true);
	Fixture().Backend().ClearDrawLog();
	Fixture().RunFrames(1);
	const std::vector<SNullDraw> log = Fixture().Backend().GetDrawLog();
	Fixture().Backend().EnableDrawLog(false);
	int marks = 0;
	int arrows = 0;
	for (const SNullDraw& draw : log)
	{
		marks += draw.technique == "projection" ? 1 : 0;
		if (draw.technique != "tec0")
			continue;
		++arrows;
		EXPECT_EQ(draw.primitiveCount, ArrowsOnTheMap()[0]->GetIndices().size() - 2);
		for (const auto& [name, value] : draw.effectFloats)
		{
			if (name == "CurrentProgress")
			{
				EXPECT_FLOAT_EQ(value, m_pArmour->GetPathArrowProgress());
			}
		}
	}
	EXPECT_GT(marks, 0);
	EXPECT_EQ(arrows, 2);
}
