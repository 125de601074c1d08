// Orders by right click on the map, on the null device: the playing screen posts what a
// selected unit makes of the click, the game carries the commands out and the unit's path
// shows it; the marks on the clicked province, the sounds, and the land orders view with
// Ctrl held. A command for the unit from a machine that does not play its country is
// refused where it would be carried out.
#include "playingscreen.h"

#include "commands/unitcommands.h"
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
// The sample game's German armoured division stands here.
constexpr int ARMOUR_PROVINCE = 15;

class RightClickOrders : public ::testing::Test
{
protected:
	void SetUp() override
	{
		RegisterProjectionTypes();
		m_pFixture = std::make_unique<PlayingScreen::CFixture>(m_Folder, PlayingScreen::LaunchWithoutAI("GER"), false,
		                                                       true);
		ASSERT_TRUE(Screen().IsStarted());
		// The marks' types, following the screen's clock as in the game.
		Fixture().Graphics()->ReadDefinitionFile("interface/projections.gfx");
		Screen().SetProjectionClock(Screen().GetClock());
		// Every order sound heard, by name.
		m_pSound = new PlayingScreen::CRecordingSound;
		SetSound(m_pSound);
		for (const char* name : {"army_move", "navy_move", "air_move", "error"})
		{
			int index = GetSoundIndex(CString(name), false);
			if (index < 0)
				RegisterSoundName(CString(name), index = 910 + static_cast<int>(m_SoundNames.size()));
			m_SoundNames[index] = name;
		}
		const SPixel at = Centre(ARMOUR_PROVINCE);
		Screen().GetCamera()->SetZoom(120.0f);
		Screen().GetCamera()->CenterOn(static_cast<float>(at.x), static_cast<float>(at.y));
		Fixture().RunFrames(2);
		for (CUnit* unit : GetCurrentGameState()->GetPlayerTag().GetCountry()->GetUnits())
			if (unit->GetLocation() == ARMOUR_PROVINCE && unit->IsArmy() && unit->GetSubUnitCount() > 0)
				m_pArmour = unit;
		ASSERT_NE(m_pArmour, nullptr);
	}
	void TearDown() override
	{
		m_pFixture.reset();
		ReleaseSound();
	}

	PlayingScreen::CFixture& Fixture() { return *m_pFixture; }
	PlayingScreen::CRecordingScreen& Screen() { return m_pFixture->Screen(); }
	static SPixel Centre(int province) { return CProvince::FindById(province)->GetTemplate()->GetCenter(); }
	// A screen point well inside the province (its neighbours' pixels all its own); none
	// when the province is off the screen.
	std::optional<std::pair<int, int>> AtProvince(int province)
	{
		const auto onScreen = [this](SPixel pixel) {
			return Fixture().ScreenPointOf(static_cast<float>(pixel.x), static_cast<float>(pixel.y)).has_value();
		};
		const std::optional<SPixel> pixel = PlayingScreen::CFixture::InteriorPixelOf(province, onScreen);
		if (!pixel)
			return std::nullopt;
		return Fixture().ScreenPointOf(static_cast<float>(pixel->x), static_cast<float>(pixel->y));
	}
	// A land neighbour of the province that the armour may enter and the screen shows.
	int EnterableNeighbour(int province, int other = 0)
	{
		for (const SAdjacency& adjacency : CProvince::FindById(province)->GetTemplate()->GetAdjacencies())
		{
			CProvince* next = CProvince::FindById(adjacency.province);
			if (next != nullptr && next->GetId() != other && next->GetId() != ARMOUR_PROVINCE &&
			    next->GetTemplate()->IsLand() && m_pArmour->CanEnterProvince(next) && AtProvince(next->GetId()))
				return next->GetId();
		}
		return 0;
	}
	void RightClick(int province)
	{
		const std::optional<std::pair<int, int>> at = AtProvince(province);
		ASSERT_TRUE(at.has_value()) << province;
		Fixture().Click(*at, MOUSE_BUTTON_RIGHT);
	}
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
	std::vector<std::string> SoundsHeard()
	{
		std::vector<std::string> names;
		for (int index : m_pSound->plays)
			if (m_SoundNames.count(index) != 0)
				names.push_back(m_SoundNames[index]);
		m_pSound->plays.clear();
		return names;
	}
	std::vector<int> Path() const { return {m_pArmour->GetPath().begin(), m_pArmour->GetPath().end()}; }

	CTempFolder m_Folder;
	std::unique_ptr<PlayingScreen::CFixture> m_pFixture;
	PlayingScreen::CRecordingSound* m_pSound = nullptr;
	std::map<int, std::string> m_SoundNames;
	CUnit* m_pArmour = nullptr;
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
	Screen().OpenOrdersView(m_pArmour, CProvince::FindById(ARMOUR_PROVINCE), COrdersView::LAND);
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

// A selected unit has the selection's mark under it, on its location, for as long as it
// stays selected; none while the counters are always shown.
TEST_F(RightClickOrders, TheSelectedUnitStandsOnItsMarkUntilDeselected)
{
	Fixture().Click(*AtProvince(ARMOUR_PROVINCE));
	ASSERT_EQ(Screen().GetSelectedUnit(), m_pArmour);
	CProjectionObject* mark = Screen().GetSelectionMark(*m_pArmour);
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
	EXPECT_EQ(Screen().GetSelectionMark(*m_pArmour), mark);
	EXPECT_EQ(Screen().GetGraphicalMap()->GetGroup(5).GetObjects().size(), 1u);

	Fixture().Key(VKEY_ESCAPE);
	Fixture().RunFrames(1);
	EXPECT_EQ(Screen().GetSelectionCount(), 0);
	EXPECT_EQ(Screen().GetSelectionMark(*m_pArmour), nullptr);
	EXPECT_TRUE(Screen().GetGraphicalMap()->GetGroup(5).GetObjects().empty());

	CMapRenderingOptions& options = CSettings::GetInstance().GetMapRenderingOptions();
	options.SetAlwaysCounters(true);
	Fixture().RunFrames(2);  // the camera zooms out once and looks straight down
	Fixture().Click(*AtProvince(ARMOUR_PROVINCE));
	EXPECT_EQ(Screen().GetSelectedUnit(), m_pArmour);
	EXPECT_EQ(Screen().GetSelectionMark(*m_pArmour), nullptr);
	options.SetAlwaysCounters(false);
}
