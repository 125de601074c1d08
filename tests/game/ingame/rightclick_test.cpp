// Orders by right click on the map, on the null device: the playing screen posts what a
// selected unit makes of the click, the game carries the commands out and the unit's path
// shows it; the marks on the clicked province, the sounds, and the land orders view with
// Ctrl held. A command for the unit from a machine that does not play its country is
// refused where it would be carried out.
#include "armourscene.h"

#include "commands/unitcommands.h"
#include "country/country.h"
#include "defs/maprenderingoptions.h"
#include "defs/settings.h"
#include "graphics/provinceobject.h"
#include "graphics/texturehandler.h"
#include "gamestate/currentgamestate.h"
#include "graphics/nullbackend.h"
#include "map/map.h"
#include "map/province.h"
#include "map/provincetemplate.h"
#include "militaryviews/ordersview.h"
#include "terrain/projection.h"
#include "units/unit.h"

#include "../../common/tempfolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <string>

namespace
{
class RightClickOrders : public PlayingScreen::ArmourScene
{
protected:
	void SetUp() override { StartScene({}, {"army_move", "navy_move", "air_move", "error"}); }
	int CountPosted(int type) const
	{
		const std::vector<int>& posted = m_pFixture->Screen().m_Posted;
		return static_cast<int>(std::count(posted.begin(), posted.end(), type));
	}
	// The marks of orders standing on the map, by type name.
	std::vector<std::string> Marks()
	{
		std::vector<std::string> names;
		for (CGraphicalObject* object : Screen().GetGraphicalMap()->GetGroup(4).GetObjects())
			if (auto* mark = dynamic_cast<CProjectionObject*>(object))
				names.push_back(mark->Get3dType()->GetName().GetStdString());
		return names;
	}
	std::vector<int> Path() const { return {m_pArmour->GetPath().begin(), m_pArmour->GetPath().end()}; }

};
}  // namespace

TEST_F(RightClickOrders, MovesAddStepsCancelsAndRefusesAsTheGameCarriesThemOut)
{
	const int first = EnterableNeighbour(ARMOUR_PROVINCE);
	ASSERT_GT(first, 0);
	const int second = EnterableNeighbour(first);
	ASSERT_GT(second, 0);
	const std::optional<std::pair<int, int>> armour = AtProvince(ARMOUR_PROVINCE);
	ASSERT_TRUE(armour.has_value());
	Fixture().Click(*armour);
	ASSERT_EQ(Screen().GetSelectedUnit(), m_pArmour);
	SoundsHeard();

	// A right click on a neighbour moves it there: the order's mark and sound, and the
	// game gives it the path.
	RightClick(first);
	EXPECT_EQ(CountPosted(CMoveCommand::GetTypeId()), 1);
	EXPECT_EQ(Marks(), std::vector<std::string>{"legal_selection_projection"});
	EXPECT_EQ(SoundsHeard(), std::vector<std::string>{"army_move"});
	Fixture().RunFrames(1);
	ASSERT_FALSE(m_pArmour->GetPath().IsEmpty());
	EXPECT_EQ(Path().back(), first);

	// With Shift the next province is added after the path.
	Fixture().Keyboard().m_Held = {VKEY_SHIFT};
	RightClick(second);
	Fixture().Keyboard().m_Held.clear();
	EXPECT_EQ(CountPosted(CMoveCommand::GetTypeId()), 2);
	Fixture().RunFrames(1);
	const std::vector<int> extended = Path();
	ASSERT_GE(extended.size(), 2u);
	EXPECT_EQ(extended.back(), second);
	EXPECT_NE(std::find(extended.begin(), extended.end(), first), extended.end());

	// A right click on its own location stops it.
	RightClick(ARMOUR_PROVINCE);
	EXPECT_EQ(CountPosted(CCancelMovementCommand::GetTypeId()), 1);
	Fixture().RunFrames(1);
	EXPECT_TRUE(m_pArmour->GetPath().IsEmpty());

	// A province it may not enter: no command, the refusal's mark and sound.
	int refused = 0;
	for (int id = 1; id < GetCurrentGameState()->GetProvinceSlotCount() && refused == 0; ++id)
		if (CProvince* province = CProvince::FindById(id);
		    province != nullptr && province->GetTemplate() != nullptr && !m_pArmour->CanEnterProvince(province) &&
		    AtProvince(id))
			refused = id;
	ASSERT_GT(refused, 0);
	RightClick(refused);
	EXPECT_EQ(CountPosted(CMoveCommand::GetTypeId()), 2);
	EXPECT_EQ(SoundsHeard().back(), "error");
	const std::vector<std::string> marks = Marks();
	EXPECT_EQ(std::count(marks.begin(), marks.end(), "illegal_selection_projection"), 1);
	EXPECT_TRUE(m_pArmour->GetPath().IsEmpty());
}

// The mark is drawn onto the province's own terrain triangles, then fades out and leaves
// the map by itself.
TEST_F(RightClickOrders, TheMarkOfAnOrderIsProjectedOntoTheProvinceAndFades)
{
	const int first = EnterableNeighbour(ARMOUR_PROVINCE);
	ASSERT_GT(first, 0);
	Fixture().Click(*AtProvince(ARMOUR_PROVINCE));
	Fixture().Backend().EnableDrawLog(true);
	RightClick(first);
	ASSERT_EQ(Marks().size(), 1u);
	Fixture().Backend().ClearDrawLog();
	Fixture().RunFrames(1);
	int projected = 0;
	for (const SNullDraw& draw : Fixture().Backend().GetDrawLog())
		if (draw.technique == "projection")
		{
			++projected;
			EXPECT_FALSE(draw.indices.empty());  // the province's own triangles
		}
	EXPECT_GT(projected, 0);
	auto* type = dynamic_cast<CProjectionType*>(
	    Fixture().Graphics()->FindObjectType(CString("legal_selection_projection")));
	ASSERT_NE(type, nullptr);
	const int frames =
	    static_cast<int>((type->GetDuration() + type->GetFadeOut()) / PlayingScreen::CFixture::FRAME_SECONDS) + 2;
	Fixture().RunFrames(frames);
	EXPECT_TRUE(Marks().empty());
}

TEST_F(RightClickOrders, CtrlOpensTheLandOrdersViewAndPostsNothing)
{
	const int first = EnterableNeighbour(ARMOUR_PROVINCE);
	ASSERT_GT(first, 0);
	Fixture().Click(*AtProvince(ARMOUR_PROVINCE));
	Fixture().Keyboard().m_Held = {VKEY_CONTROL};
	RightClick(first);
	Fixture().Keyboard().m_Held.clear();
	const COrdersView* view = Screen().GetOrdersView();
	ASSERT_NE(view, nullptr);
	EXPECT_EQ(view->GetViewType(), COrdersView::LAND);
	EXPECT_EQ(view->GetUnitId(), m_pArmour->GetId());
	EXPECT_EQ(view->GetProvinceId(), first);
	EXPECT_EQ(CountPosted(CMoveCommand::GetTypeId()), 0);
	EXPECT_EQ(CountPosted(CCancelMovementCommand::GetTypeId()), 0);
	// A second one of the same kind keeps the open view; the view closes once it is done.
	Screen().OpenOrdersPanel(m_pArmour, CProvince::FindById(ARMOUR_PROVINCE), COrdersView::LAND);
	EXPECT_EQ(Screen().GetOrdersView(), view);
	Screen().GetOrdersView()->Close();
	Fixture().RunFrames(1);
	EXPECT_EQ(Screen().GetOrdersView(), nullptr);
}

// The order of a machine that does not play Germany is refused for the German unit; the
// local player's own goes through.
TEST_F(RightClickOrders, AMoveFromAMachineThatDoesNotPlayTheCountryIsRefused)
{
	const int first = EnterableNeighbour(ARMOUR_PROVINCE);
	ASSERT_GT(first, 0);
	CMoveCommand own(m_pArmour, first, true);
	EXPECT_TRUE(own.IsValid());
	CMoveCommand foreign(m_pArmour, first, true);
	foreign.SetSenderMachine(7);
	EXPECT_FALSE(foreign.IsValid());
	CCancelMovementCommand cancel(m_pArmour);
	cancel.SetSenderMachine(7);
	EXPECT_FALSE(cancel.IsValid());
}

// Selecting a unit makes its mark: a fleet in port gets it hidden (its port's marker shows
// it); the mark follows the unit into another province and goes with the selection.
TEST_F(RightClickOrders, SelectingMakesTheMarkWhichFollowsTheUnit)
{
	CNavy* docked = nullptr;
	for (CUnit* unit : m_pArmour->GetOwner().GetCountry()->GetUnits())
		if (CNavy* fleet = unit->AsNavy(); fleet != nullptr && docked == nullptr && fleet->GetLocationProvince() != nullptr &&
		                                   fleet->GetLocationProvince()->GetTemplate()->IsLand())
			docked = fleet;
	ASSERT_NE(docked, nullptr);
	Screen().AddToSelection(docked);
	ASSERT_NE(docked->GetSelectionMark(), nullptr);
	EXPECT_FALSE(docked->GetSelectionMark()->IsVisible());
	Screen().ClearSelection();
	EXPECT_EQ(docked->GetSelectionMark(), nullptr);

	Screen().AddToSelection(m_pArmour);
	CProjectionObject* mark = m_pArmour->GetSelectionMark();
	ASSERT_NE(mark, nullptr);
	EXPECT_TRUE(mark->IsVisible());
	const int next = EnterableNeighbour(ARMOUR_PROVINCE);
	m_pArmour->SetLocation(CProvince::FindById(next));
	Fixture().RunFrames(1);
	EXPECT_EQ(m_pArmour->GetSelectionMark(), mark);
	ASSERT_NE(mark->GetProvinceObject(), nullptr);
	EXPECT_EQ(mark->GetProvinceObject()->GetProvinceIndex(), next);
	Screen().ClearSelection();
	EXPECT_EQ(m_pArmour->GetSelectionMark(), nullptr);
	EXPECT_TRUE(Screen().GetGraphicalMap()->GetGroup(5).GetObjects().empty());
}

// A selected unit has the selection's mark under it, on its location, for as long as it
// stays selected; none while the counters are always shown.
TEST_F(RightClickOrders, TheSelectedUnitStandsOnItsMarkUntilDeselected)
{
	Fixture().Click(*AtProvince(ARMOUR_PROVINCE));
	ASSERT_EQ(Screen().GetSelectedUnit(), m_pArmour);
	CProjectionObject* mark = m_pArmour->GetSelectionMark();
	ASSERT_NE(mark, nullptr);
	EXPECT_EQ(mark->GetUserValue(), &Screen().GetGraphicalMap()->GetGroup(5));
	ASSERT_NE(mark->GetProvinceObject(), nullptr);
	EXPECT_EQ(mark->GetProvinceObject()->GetProvinceIndex(), ARMOUR_PROVINCE);
	EXPECT_TRUE(mark->IsVisible());
	// Drawn every frame on the province's own triangles, with the selection's picture,
	// once the camera is nearer than the counter distance.
	Screen().GetCamera()->SetZoom(80.0f);
	Fixture().RunFrames(1);
	Fixture().Backend().EnableDrawLog(true);
	Fixture().Backend().ClearDrawLog();
	Fixture().RunFrames(2);
	auto* type = dynamic_cast<CProjectionType*>(mark->Get3dType());
	ASSERT_NE(type, nullptr);
	CTexture* picture = Fixture().Graphics()->GetTextureHandler().GetTexture(type->GetTexture());
	ASSERT_NE(picture, nullptr);
	int drawn = 0;
	for (const SNullDraw& draw : Fixture().Backend().GetDrawLog())
		if (draw.technique == "projection" && !draw.effectTextures.empty() && draw.effectTextures[0].second == picture)
		{
			++drawn;
			EXPECT_FALSE(draw.indices.empty());
		}
	EXPECT_EQ(drawn, 2);
	EXPECT_EQ(m_pArmour->GetSelectionMark(), mark);
	EXPECT_EQ(Screen().GetGraphicalMap()->GetGroup(5).GetObjects().size(), 1u);

	Fixture().Key(VKEY_ESCAPE);
	Fixture().RunFrames(1);
	EXPECT_EQ(Screen().GetSelectionCount(), 0);
	EXPECT_EQ(m_pArmour->GetSelectionMark(), nullptr);
	EXPECT_TRUE(Screen().GetGraphicalMap()->GetGroup(5).GetObjects().empty());

	CMapRenderingOptions& options = CSettings::GetInstance().GetMapRenderingOptions();
	options.SetAlwaysCounters(true);
	Fixture().RunFrames(2);  // the camera zooms out once and looks straight down
	Fixture().Click(*AtProvince(ARMOUR_PROVINCE));
	EXPECT_EQ(Screen().GetSelectedUnit(), m_pArmour);
	EXPECT_EQ(m_pArmour->GetSelectionMark(), nullptr);
	options.SetAlwaysCounters(false);
}
