// The provinces' unit markers on the playing screen's map, on the null back end: the units'
// graphics keep each province's marker stacks as units stand, start moving and change
// province, the shields stand in the map's shield group while their kind holds two units
// or more and go with the figures; a scripted click on a counter of a stack selects the
// unit whose index the stack's hit test answers, and an empty place answers -1.
#include "../ingame/playingscreen.h"

#include "gamestate/currentgamestate.h"
#include "graphics/countertype.h"
#include "graphics/kyvgraphics.h"
#include "map/province.h"
#include "map/provincetemplate.h"
#include "markers/graphicalmap.h"
#include "markers/unitgraphics.h"
#include "markers/unitmarkers.h"
#include "markers/zorvavatar.h"
#include "units/unit.h"

#include "../../common/tempfolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace
{
// The sample game's German corps headquarters and its two divisions stand here, with air
// groups at their base after them; the armoured division stands next door.
constexpr int CORPS_PROVINCE = 14;
constexpr int ARMOUR_PROVINCE = 15;

class UnitMarkerStacks : public ::testing::Test
{
protected:
	void SetUp() override
	{
		m_pFixture = std::make_unique<PlayingScreen::CFixture>(m_Folder, PlayingScreen::LaunchWithoutAI("GER"), true,
		                                                       true);
		ASSERT_TRUE(Screen().IsStarted());
		m_pFixture->Graphics()->LoadAllTypes();
		Screen().GetUnitGraphics().RebuildAll();
		const SPixel at = CProvince::FindById(CORPS_PROVINCE)->GetTemplate()->GetUnitPosition();
		Screen().GetCamera()->CenterOn(static_cast<float>(at.x), static_cast<float>(at.y));
		m_pFixture->RunFrames(2);
		for (CUnit* unit : CProvince::FindById(CORPS_PROVINCE)->GetUnits())
			if (unit->GetAvatar() != nullptr && !unit->IsAtBase())
				m_Armies.push_back(unit);
		ASSERT_EQ(m_Armies.size(), 3u);
	}
	void TearDown() override
	{
		for (CUnit* unit : m_Armies)
			unit->GetPath().RemoveAll();
		m_pFixture.reset();
	}

	PlayingScreen::CRecordingScreen& Screen() { return m_pFixture->Screen(); }
	static const CUnitMarkers& Markers(int province)
	{
		return CProvince::FindById(province)->GetTemplate()->GetUnitMarkers();
	}
	// The units of the province's stack of a kind in their order of arrival, none for a
	// kind without a stack.
	static std::vector<const CUnit*> Stack(int province, int kind)
	{
		const CUnitMarkerStack* stack = Markers(province).GetStack(kind);
		return stack != nullptr ? stack->GetCounters() : std::vector<const CUnit*>();
	}
	static std::vector<const CUnit*> Sorted(std::vector<const CUnit*> units)
	{
		std::sort(units.begin(), units.end());
		return units;
	}
	// The units in the kind's first slots.
	static std::vector<const CUnit*> Slots(int province, int kind, int count)
	{
		std::vector<const CUnit*> units;
		for (int slot = 0; slot < count; ++slot)
			units.push_back(Markers(province).GetSlotUnit(kind, slot));
		return units;
	}
	bool InShieldGroup(const CShield3dObject* shield)
	{
		const std::vector<CGraphicalObject*>& children =
		    Screen().GetGraphicalMap()->GetGroup(CUnitMarkers::SHIELD_GROUP).GetChildren();
		return std::find(children.begin(), children.end(), shield) != children.end();
	}
	// Where the screen's view shows a counter's place, in pixels.
	std::pair<float, float> OnScreen(const CUnit* unit)
	{
		const CMatrix4x4& world = unit->GetAvatar()->GetFarCounter()->GetMatrix();
		const CCamera& camera = Screen().GetCameraView()->GetCamera();
		CMatrix4x4 viewProjection;
		CMatrix4x4::Multiply(camera.GetViewMatrix(), viewProjection, camera.GetProjectionMatrix());
		const CVector3 clip = TransformCoord(CVector3{world.m[3][0], world.m[3][1], world.m[3][2]}, viewProjection);
		return {(clip.x + 1.0f) * 0.5f * PlayingScreen::CFixture::SCREEN_WIDTH,
		        (1.0f - clip.y) * 0.5f * PlayingScreen::CFixture::SCREEN_HEIGHT};
	}

	CTempFolder m_Folder;
	std::unique_ptr<PlayingScreen::CFixture> m_pFixture;
	std::vector<CUnit*> m_Armies;
};
} // namespace

TEST_F(UnitMarkerStacks, TheStacksFollowTheUnitsAsTheyStandStartMovingAndChangeProvince)
{
	const CUnitMarkers& corps = Markers(CORPS_PROVINCE);
	using Units = std::vector<const CUnit*>;
	const Units armies(m_Armies.begin(), m_Armies.end());
	// Standing: the three armies in stack 0, a shield each in the first slots in the order
	// they came, shown in the map's shield group over the province; the air groups at their
	// base have no marker.
	const Units standing = Stack(CORPS_PROVINCE, 0);
	EXPECT_EQ(Sorted(standing), Sorted(armies));
	EXPECT_EQ(Slots(CORPS_PROVINCE, 0, 4), (Units{standing[0], standing[1], standing[2], nullptr}));
	EXPECT_EQ(corps.GetDisplayMap(), Screen().GetGraphicalMap());
	for (size_t i = 0; i < standing.size(); ++i)
	{
		SCOPED_TRACE(i);
		const CShield3dObject* shield = corps.GetShield(standing[i]);
		ASSERT_NE(shield, nullptr);
		EXPECT_TRUE(InShieldGroup(shield));
		EXPECT_TRUE(shield->IsVisible());
		EXPECT_EQ(shield->GetCountry(), standing[i]->GetOwner());
		// An army's shield stands 5.5 over its anchor, one step lower a slot.
		const CVector3 anchor = corps.GetDisplayAnchor(0);
		EXPECT_NEAR(shield->GetLocalMatrix().m[3][1], anchor.y + 5.5f - 0.1f * static_cast<float>(i), 1e-4f);
	}
	for (const CUnit* unit : CProvince::FindById(CORPS_PROVINCE)->GetUnits())
		if (unit->IsAtBase())
		{
			EXPECT_EQ(corps.GetKind(unit), -1);
		}

	// The second one starts moving: alone in stack 1 its shield hides; the two others
	// stay in stack 0, their shields closing the gap.
	m_Armies[1]->GetPath().AddTail(ARMOUR_PROVINCE);
	m_pFixture->RunFrames(1);
	EXPECT_EQ(Sorted(Stack(CORPS_PROVINCE, 0)), Sorted(Units{armies[0], armies[2]}));
	EXPECT_EQ(Stack(CORPS_PROVINCE, 1), Units{armies[1]});
	const Units left = Slots(CORPS_PROVINCE, 0, 3);
	EXPECT_EQ(Sorted(Units{left[0], left[1]}), Sorted(Units{armies[0], armies[2]}));
	EXPECT_EQ(left[2], nullptr);
	EXPECT_EQ(corps.GetSlotUnit(1, 0), armies[1]);
	EXPECT_FALSE(corps.GetShield(armies[1])->IsVisible());
	EXPECT_TRUE(corps.GetShield(armies[0])->IsVisible());

	// The third one goes next door: the province it left shows the first one's shield no
	// more (one standing unit), the armour's province takes it in its stack 0.
	const size_t before = Stack(ARMOUR_PROVINCE, 0).size();
	const CShield3dObject* leaving = corps.GetShield(armies[2]);
	m_Armies[2]->SetLocation(ARMOUR_PROVINCE);
	m_pFixture->RunFrames(1);
	EXPECT_EQ(Stack(CORPS_PROVINCE, 0), Units{armies[0]});
	EXPECT_EQ(corps.GetKind(armies[2]), -1);
	EXPECT_FALSE(InShieldGroup(leaving));
	EXPECT_FALSE(corps.GetShield(armies[0])->IsVisible());
	const Units next = Stack(ARMOUR_PROVINCE, 0);
	ASSERT_EQ(next.size(), before + 1);
	EXPECT_EQ(next.back(), armies[2]);
	EXPECT_TRUE(InShieldGroup(Markers(ARMOUR_PROVINCE).GetShield(armies[2])));

	// It stops: back in stack 0 after the first; stack 1 is left empty and hidden.
	m_Armies[1]->GetPath().RemoveAll();
	m_pFixture->RunFrames(1);
	EXPECT_EQ(Stack(CORPS_PROVINCE, 0), (Units{armies[0], armies[1]}));
	const Units back = Slots(CORPS_PROVINCE, 0, 3);
	EXPECT_EQ(Sorted(Units{back[0], back[1]}), Sorted(Units{armies[0], armies[1]}));
	EXPECT_EQ(back[2], nullptr);
	ASSERT_NE(corps.GetStack(1), nullptr);
	EXPECT_FALSE(corps.GetStack(1)->IsShown());
	EXPECT_TRUE(corps.GetShield(armies[1])->IsVisible());

	// The figures go: every marker goes with them, the shield group is empty and the
	// markers forget the map.
	Screen().GetUnitGraphics().Clear();
	EXPECT_TRUE(Stack(CORPS_PROVINCE, 0).empty());
	EXPECT_EQ(corps.GetShield(armies[0]), nullptr);
	EXPECT_EQ(corps.GetDisplayMap(), nullptr);
	EXPECT_TRUE(Screen().GetGraphicalMap()->GetGroup(CUnitMarkers::SHIELD_GROUP).GetChildren().empty());
}

TEST_F(UnitMarkerStacks, AClickOnACounterOfAStackSelectsTheUnitWhoseIndexTheHitTestAnswers)
{
	// The second army marches: its counter shows beside the top one's, alone in stack 1.
	m_Armies[1]->GetPath().AddTail(ARMOUR_PROVINCE);
	m_pFixture->RunFrames(1);
	const CCameraView& view = *Screen().GetCameraView();
	struct SCase
	{
		const char* name;
		int kind;
		const CUnit* unit;  // whose counter is hit
		bool click;         // clicked too (the moving one's lies partly under the top one)
	};
	const SCase cases[] = {
	    {"the top counter of the standing stack", 0, m_Armies[0], true},
	    {"the moving one's counter", 1, m_Armies[1], false},
	};
	for (const SCase& test : cases)
	{
		SCOPED_TRACE(test.name);
		const CUnitMarkerStack& stack = *Markers(CORPS_PROVINCE).GetStack(test.kind);
		const std::pair<float, float> at = OnScreen(test.unit);
		const int index = stack.HitTest(at.first, at.second, view);
		ASSERT_GE(index, 0);
		EXPECT_EQ(stack.GetCounters()[static_cast<size_t>(index)], test.unit);
		if (!test.click)
			continue;
		Screen().ClearSelection();
		m_pFixture->Click({static_cast<int>(at.first), static_cast<int>(at.second)});
		ASSERT_EQ(Screen().GetSelectionCount(), 1);
		EXPECT_EQ(Screen().GetSelection().GetHeadData(), stack.GetCounters()[static_cast<size_t>(index)]);
	}
	// In a corner of the screen, far from every counter: no index.
	for (int kind : {0, 1})
		EXPECT_EQ(Markers(CORPS_PROVINCE).GetStack(kind)->HitTest(2.0f, 2.0f, view), -1);
}

TEST_F(UnitMarkerStacks, AFigureMadeAnewWhileItWasQueuedForDrawingIsNotDrawnFromTheQueue)
{
	// From afar the figures' far counters are queued in their group (G2) until the next
	// placement; a figure made anew meanwhile (as a unit's change of type does) deletes the
	// old counter, which leaves the queue with it, and a later frame queues the new one.
	const CObjectGroup& counters = Screen().GetGraphicalMap()->GetGroup(2);
	const auto queued = [&counters](const CGraphicalObject* counter) {
		const auto& pending = counters.GetPending();
		return std::find(pending.begin(), pending.end(), counter) != pending.end();
	};
	const CGraphicalObject* old = m_Armies[0]->GetAvatar()->GetFarCounter();
	ASSERT_TRUE(queued(old));
	m_Armies[0]->CreateAvatar();
	EXPECT_FALSE(queued(old));
	m_pFixture->RunFrames(2);
	EXPECT_TRUE(queued(m_Armies[0]->GetAvatar()->GetFarCounter()));
}
