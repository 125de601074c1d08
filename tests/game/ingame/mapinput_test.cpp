// The playing screen's map input on the null device: selection by box, click and
// control group, right-click orders carried out by the game, the map keys and the
// full-screen switch.
#include "playingscreen.h"

#include "commands/deploycommands.h"
#include "commands/playercommands.h"
#include "commands/theatrecommands.h"
#include "commands/unitcommands.h"
#include "defs/settings.h"
#include "ingame/rightclickitems.h"
#include "country/country.h"
#include "country/deployment.h"
#include "files/keywords.h"
#include "gamestate/currentgamestate.h"
#include "graphics/graphicssettings.h"
#include "graphics/kyvgraphics.h"
#include "gui/button.h"
#include "gui/guitype.h"
#include "gui/listbox.h"
#include "gui/window.h"
#include "map/map.h"
#include "map/ownerarea.h"
#include "map/province.h"
#include "map/provincetemplate.h"
#include "map/region.h"
#include "terrain/provincegraphics.h"
#include "terrain/provincemanager.h"
#include "map/theatre.h"
#include "markers/frontmanager.h"
#include "markers/linehierarchy.h"
#include "markers/unitgraphics.h"
#include "markers/zorvavatar.h"
#include "graphics/countertype.h"
#include "graphics/cameraview.h"
#include "ingame/alertmanager.h"
#include "ingame/inputscript.h"
#include "ai/aiagent.h"
#include "graphics/nullbackend.h"
#include "text/localisedtext.h"
#include "platform/sdlinput.h"
#include "units/unit.h"

#include "../../common/tempfolder.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>
#include <string>

namespace
{
// The sample game's German corps (with its two divisions) and its armoured division
// stand in two provinces side by side.
constexpr int CORPS_PROVINCE = 14;
constexpr int ARMOUR_PROVINCE = 15;

class MapInput : public ::testing::Test
{
protected:
	void SetUp() override
	{
		SGameLaunch launch = PlayingScreen::LaunchWithoutAI("GER");
		m_pFixture = std::make_unique<PlayingScreen::CFixture>(m_Folder, launch, m_WithCounters, true);
		ASSERT_TRUE(m_pFixture->Screen().IsStarted());
		ASSERT_NE(Screen().GetCamera(), nullptr);
		if (m_WithCounters)
		{
			// The counter types load their plates; the units make their figures.
			m_pFixture->Graphics()->LoadAllTypes();
			Screen().GetUnitGraphics().RebuildAll();
		}
		// The camera on the two provinces, close enough to tell them apart.
		const SPixel a = Centre(CORPS_PROVINCE);
		const SPixel b = Centre(ARMOUR_PROVINCE);
		Screen().GetCamera()->SetZoom(120.0f);
		Screen().GetCamera()->CenterOn(static_cast<float>(a.x + b.x) / 2.0f, static_cast<float>(a.y + b.y) / 2.0f);
		Fixture().RunFrames(2);
	}
	void TearDown() override { m_pFixture.reset(); }

	PlayingScreen::CFixture& Fixture() { return *m_pFixture; }
	PlayingScreen::CRecordingScreen& Screen() { return m_pFixture->Screen(); }
	static SPixel Centre(int province) { return CProvince::FindById(province)->GetTemplate()->GetCenter(); }
	// The screen point of a map point, which the test needs on the screen.
	std::pair<int, int> At(int mapX, int mapY)
	{
		const std::optional<std::pair<int, int>> point =
		    Fixture().ScreenPointOf(static_cast<float>(mapX), static_cast<float>(mapY));
		EXPECT_TRUE(point.has_value()) << mapX << "," << mapY;
		return point.value_or(std::make_pair(0, 0));
	}
	// A point well inside the province (its middle may lie outside a bent shape): the
	// pixel nearest the middle whose neighbours all belong to it too.
	std::pair<int, int> AtProvince(int province)
	{
		const std::optional<SPixel> pixel = PlayingScreen::CFixture::InteriorPixelOf(province, [](SPixel) { return true; });
		EXPECT_TRUE(pixel.has_value()) << province;
		const SPixel best = pixel.value_or(Centre(province));
		return At(best.x, best.y);
	}
	// The player's units standing in a province.
	static std::set<CSelectable*> UnitsIn(int province, int kind)
	{
		std::set<CSelectable*> units;
		for (CUnit* unit : GetCurrentGameState()->GetPlayerTag().GetCountry()->GetUnits())
			if (unit->GetLocation() == province && unit->GetSelectableType() == kind)
				units.insert(unit);
		return units;
	}
	std::set<CSelectable*> Selected() { return {Screen().GetSelection().begin(), Screen().GetSelection().end()}; }
	// The province becomes the only one of a new theatre of Germany's (the sample's German
	// provinces all lie in one theatre).
	static void GiveOwnTheatre(CProvince* province)
	{
		auto theatre = std::make_unique<CTheatre>(CTheatre::DETACHED);
		theatre->AddProvince(province);
		CAddTheatreCommand(GetCurrentGameState()->GetPlayerTag(), std::move(theatre)).Execute();
	}
	int CountPosted(int type) const
	{
		const std::vector<int>& posted = m_pFixture->Screen().m_Posted;
		return static_cast<int>(std::count(posted.begin(), posted.end(), type));
	}
	// A land neighbour of the corps' province that every moving unit may enter.
	int FindTarget(const std::set<CSelectable*>& moving)
	{
		const CProvinceTemplate* from = CProvince::FindById(CORPS_PROVINCE)->GetTemplate();
		for (const SAdjacency& adjacency : from->GetAdjacencies())
		{
			CProvince* next = CProvince::FindById(adjacency.province);
			if (next == nullptr || next->GetId() == ARMOUR_PROVINCE || !next->GetTemplate()->IsLand())
				continue;
			bool enterable = true;
			for (CSelectable* object : moving)
				enterable = enterable && static_cast<CUnit*>(object)->CanEnterProvince(next);
			if (enterable && Fixture().ScreenPointOf(static_cast<float>(next->GetTemplate()->GetCenter().x),
			                                         static_cast<float>(next->GetTemplate()->GetCenter().y)))
				return next->GetId();
		}
		return 0;
	}

	CTempFolder m_Folder;
	std::unique_ptr<PlayingScreen::CFixture> m_pFixture;
	// With the interface's graphics: the units stand on the map as counters.
	bool m_WithCounters = false;
};

class MapInputWithCounters : public MapInput
{
protected:
	MapInputWithCounters() { m_WithCounters = true; }
	// Where the screen shows the unit's far counter, in pixels.
	std::pair<int, int> CounterOf(const CUnit& unit)
	{
		EXPECT_NE(unit.GetAvatar(), nullptr);
		EXPECT_NE(unit.GetAvatar() ? unit.GetAvatar()->GetFarCounter() : nullptr, nullptr);
		if (unit.GetAvatar() == nullptr || unit.GetAvatar()->GetFarCounter() == nullptr)
			return {0, 0};
		const CMatrix4x4& world = unit.GetAvatar()->GetFarCounter()->GetMatrix();
		const CCamera& camera = Screen().GetCameraView()->GetCamera();
		CMatrix4x4 viewProjection;
		CMatrix4x4::Multiply(camera.GetViewMatrix(), viewProjection, camera.GetProjectionMatrix());
		const CVector3 clip = TransformCoord(CVector3{world.m[3][0], world.m[3][1], world.m[3][2]}, viewProjection);
		return {static_cast<int>((clip.x + 1.0f) * 0.5f * PlayingScreen::CFixture::SCREEN_WIDTH),
		        static_cast<int>((1.0f - clip.y) * 0.5f * PlayingScreen::CFixture::SCREEN_HEIGHT)};
	}
};
}  // namespace

TEST_F(MapInput, ADragSelectsThePlayersArmiesInItsBoxWhateverItsDirection)
{
	const std::set<CSelectable*> armies = [] {
		std::set<CSelectable*> both = UnitsIn(CORPS_PROVINCE, SELECTABLE_ARMY);
		both.merge(UnitsIn(ARMOUR_PROVINCE, SELECTABLE_ARMY));
		return both;
	}();
	ASSERT_GE(armies.size(), 2u);
	const SPixel a = Centre(CORPS_PROVINCE);
	const SPixel b = Centre(ARMOUR_PROVINCE);
	const int left = std::min(a.x, b.x) - 3;
	const int right = std::max(a.x, b.x) + 3;
	const int low = std::min(a.y, b.y) - 3;
	const int high = std::max(a.y, b.y) + 3;

	struct SCase
	{
		const char* name;
		std::pair<int, int> from;
		std::pair<int, int> to;
	};
	const SCase cases[] = {
	    {"left to right, bottom to top", {left, low}, {right, high}},
	    {"right to left, top to bottom", {right, high}, {left, low}},
	    {"right to left, bottom to top", {right, low}, {left, high}},
	};
	for (const SCase& drag : cases)
	{
		SCOPED_TRACE(drag.name);
		Fixture().Drag(At(drag.from.first, drag.from.second), At(drag.to.first, drag.to.second));
		EXPECT_EQ(Selected(), armies);
		EXPECT_FALSE(Screen().IsDragStarted());
		// Escape empties the selection.
		Fixture().Key(VKEY_ESCAPE);
		Fixture().RunFrames(1);
		EXPECT_EQ(Screen().GetSelectionCount(), 0);
	}

	// A box over one province takes only its armies; with Alt held it takes nothing.
	Fixture().Drag(At(a.x - 3, a.y - 3), At(a.x + 3, a.y + 3));
	EXPECT_EQ(Selected(), UnitsIn(CORPS_PROVINCE, SELECTABLE_ARMY));
	Fixture().Keyboard().m_Held = {VKEY_ALT};
	Fixture().Drag(At(b.x - 3, b.y - 3), At(b.x + 3, b.y + 3));
	EXPECT_EQ(Selected(), UnitsIn(CORPS_PROVINCE, SELECTABLE_ARMY));
}

TEST_F(MapInput, ARightClickMovesTheSelectionAndTheArmiesArrive)
{
	const SPixel a = Centre(CORPS_PROVINCE);
	const SPixel b = Centre(ARMOUR_PROVINCE);
	Fixture().Drag(At(std::min(a.x, b.x) - 3, std::min(a.y, b.y) - 3), At(std::max(a.x, b.x) + 3, std::max(a.y, b.y) + 3));
	// A headquarters without troops of its own stays; every other unit moves.
	std::set<CSelectable*> moving;
	for (CSelectable* object : Selected())
		if (static_cast<CUnit*>(object)->GetSubUnitCount() > 0)
			moving.insert(object);
	ASSERT_GE(moving.size(), 2u);
	const int target = FindTarget(moving);
	ASSERT_GT(target, 0);

	// Nothing hovered, no order: a right click off the map posts nothing.
	Fixture().Click({5, 5}, MOUSE_BUTTON_RIGHT);
	EXPECT_EQ(CountPosted(CMoveCommand::GetTypeId()), 0);
	Fixture().Click(AtProvince(target), MOUSE_BUTTON_RIGHT);
	EXPECT_EQ(CountPosted(CMoveCommand::GetTypeId()), static_cast<int>(moving.size()));

	// At the highest speed the hours pass one a frame; a few days bring them there.
	Fixture().Key(VKEY_PAUSE);
	for (int step = 0; step < CCurrentGameState::SPEED_COUNT; ++step)
		Fixture().Key('+', true);
	Fixture().RunFrames(2);
	const int start = Fixture().GameHours();
	for (int frame = 0; frame < 24 * 20 && Fixture().GameHours() < start + 24 * 10; ++frame)
	{
		Fixture().RunFrames(1);
		bool arrived = true;
		for (CSelectable* object : moving)
			arrived = arrived && static_cast<CUnit*>(object)->GetLocation() == target;
		if (arrived)
			break;
	}
	for (CSelectable* object : moving)
		EXPECT_EQ(static_cast<CUnit*>(object)->GetLocation(), target) << object->GetSelectableName().GetCharPtr();
	EXPECT_GT(Fixture().GameHours(), start);
}

TEST_F(MapInput, ClicksSelectAndShiftClicksAddOrTakeAway)
{
	Fixture().Click(AtProvince(ARMOUR_PROVINCE));
	ASSERT_EQ(Screen().GetSelectionCount(), 1);
	CSelectable* armour = Screen().GetSelection().GetHeadData();
	EXPECT_EQ(static_cast<CUnit*>(armour)->GetLocation(), ARMOUR_PROVINCE);

	// Shift adds the corps' unit, Shift again on the armour takes only the armour away.
	Fixture().Keyboard().m_Held = {VKEY_SHIFT};
	Fixture().Click(AtProvince(CORPS_PROVINCE));
	EXPECT_EQ(Screen().GetSelectionCount(), 2);
	// Of two armies none is the selected unit; there is a selected army.
	EXPECT_EQ(Screen().GetSelectedUnit(), nullptr);
	EXPECT_TRUE(Screen().HasSelectedUnit());
	Fixture().Click(AtProvince(ARMOUR_PROVINCE));
	ASSERT_EQ(Screen().GetSelectionCount(), 1);
	EXPECT_EQ(static_cast<CUnit*>(Screen().GetSelection().GetHeadData())->GetLocation(), CORPS_PROVINCE);

	// A plain click on the armour replaces the selection.
	Fixture().Keyboard().m_Held.clear();
	Fixture().Click(AtProvince(ARMOUR_PROVINCE));
	EXPECT_EQ(Selected(), std::set<CSelectable*>{armour});
	EXPECT_EQ(Screen().GetSelectedUnit(), armour);
}

TEST_F(MapInput, ControlGroupsStoreRecallAndCentre)
{
	const SPixel a = Centre(CORPS_PROVINCE);
	Fixture().Drag(At(a.x - 3, a.y - 3), At(a.x + 3, a.y + 3));
	const std::set<CSelectable*> corps = Selected();
	ASSERT_FALSE(corps.empty());

	// Ctrl+3 stores the selection (Ctrl types no character: a key-down of the digit).
	Fixture().Keyboard().m_Held = {VKEY_CONTROL};
	Fixture().Key('3');
	Fixture().RunFrames(1);
	Fixture().Keyboard().m_Held.clear();
	EXPECT_EQ(Screen().GetControlGroup(3).size(), corps.size());
	Fixture().Key(VKEY_ESCAPE);
	Fixture().RunFrames(1);
	ASSERT_EQ(Screen().GetSelectionCount(), 0);

	// "3" selects the group; the camera stays until "3" comes again.
	Screen().GetCamera()->SetPosition(100.0f, 100.0f);
	Fixture().Key('3', true);
	Fixture().RunFrames(1);
	EXPECT_EQ(Selected(), corps);
	EXPECT_EQ(Screen().GetLastControlGroup(), 3);
	EXPECT_EQ(Screen().GetCamera()->GetPosition(), std::make_pair(100.0f, 100.0f));
	Fixture().Key('3', true);
	Fixture().RunFrames(1);
	const std::pair<float, float> centred = Screen().GetCamera()->GetPosition();
	EXPECT_FLOAT_EQ(centred.first, static_cast<float>(a.x));
	EXPECT_NE(centred, std::make_pair(100.0f, 100.0f));

	// An empty group empties the selection; a box resets the recalled group.
	Fixture().Key('7', true);
	Fixture().RunFrames(1);
	EXPECT_EQ(Screen().GetSelectionCount(), 0);
	Fixture().Drag(At(a.x - 3, a.y - 3), At(a.x + 3, a.y + 3));
	EXPECT_EQ(Screen().GetLastControlGroup(), -1);
}

TEST_F(MapInput, TheWheelZoomsTheArrowsScrollAndHomeCentresOnTheCapital)
{
	CMapCamera& camera = *Screen().GetCamera();
	const float zoom = camera.GetZoom();
	Fixture().Mouse().m_Wheel = 1;
	Fixture().Button(MOUSE_ACTION_PRESS, MOUSE_BUTTON_WHEEL);
	Fixture().RunFrames(1);
	EXPECT_LT(camera.GetZoom(), zoom);
	Fixture().Mouse().m_Wheel = -1;
	Fixture().Button(MOUSE_ACTION_PRESS, MOUSE_BUTTON_WHEEL);
	Fixture().RunFrames(1);
	Fixture().Mouse().m_Wheel = 0;
	EXPECT_NEAR(camera.GetZoom(), zoom, zoom * 0.1f);

	// An arrow held scrolls every frame.
	const std::pair<float, float> before = camera.GetPosition();
	Fixture().Keyboard().m_Held = {VKEY_DOWN};
	Fixture().RunFrames(3);
	EXPECT_LT(camera.GetPosition().second, before.second);
	EXPECT_EQ(camera.GetPosition().first, before.first);
	Fixture().Keyboard().m_Held = {VKEY_RIGHT};
	Fixture().RunFrames(3);
	Fixture().Keyboard().m_Held.clear();
	EXPECT_GT(camera.GetPosition().first, before.first);

	Fixture().Key(VKEY_HOME);
	Fixture().RunFrames(1);
	const CProvince* capital = GetCurrentGameState()->GetPlayerTag().GetCountry()->GetCapitalLocation();
	ASSERT_NE(capital, nullptr);
	EXPECT_FLOAT_EQ(camera.GetPosition().first, static_cast<float>(capital->GetTemplate()->GetCenter().x));
}

TEST_F(MapInput, AltEnterSwitchesFullScreenAtTheSameResolution)
{
	CGraphicsSettings& settings = *Fixture().Graphics()->GetSettings();
	const std::pair<int, int> resolution = Fixture().Graphics()->GetResolution();
	ASSERT_FALSE(settings.IsFullScreen());
	// The window hands Alt+Enter over as a key pressed with Alt.
	CInputEvent altEnter(CKeyEvent(VKEY_ENTER, KEY_MESSAGE_SYSTEM_DOWN));
	Screen().HandleInput(altEnter);
	Fixture().RunFrames(1);
	EXPECT_TRUE(settings.IsFullScreen());
	EXPECT_EQ(Fixture().Graphics()->GetResolution(), resolution);
	// The switch resets the device: the frames after it take no input.
	Screen().HandleInput(altEnter);
	Fixture().RunFrames(1);
	EXPECT_TRUE(settings.IsFullScreen());
	Fixture().RunFrames(CInGameIdler::RESET_FRAMES);
	Screen().HandleInput(altEnter);
	Fixture().RunFrames(1);
	EXPECT_FALSE(settings.IsFullScreen());
	// Enter alone switches nothing.
	Fixture().RunFrames(CInGameIdler::RESET_FRAMES);
	Fixture().Key(VKEY_ENTER);
	Fixture().RunFrames(1);
	EXPECT_FALSE(settings.IsFullScreen());
}

TEST_F(MapInput, AltOverATheatreHeadquartersEditsItsTheatreWithTheBox)
{
	CUnit* headquarters = nullptr;
	for (CUnit* unit : GetCurrentGameState()->GetPlayerTag().GetCountry()->GetUnits())
		if (unit->GetCommandLevel() == CUnit::LEVEL_THEATRE && unit->GetTheatre() != nullptr)
			headquarters = unit;
	ASSERT_NE(headquarters, nullptr);
	// A German province on the screen that the theatre lacks.
	const CCurrentGameState* state = GetCurrentGameState();
	CProvince* added = nullptr;
	for (int id = 1; id < state->GetProvinceSlotCount() && added == nullptr; ++id)
		if (CProvince* province = state->GetProvince(id); province != nullptr && province->GetTemplate() != nullptr &&
		                                                   province->GetOwner() == state->GetPlayerTag() &&
		                                                   !headquarters->GetTheatre()->GetProvinces().Contains(province))
		{
			const SPixel centre = province->GetTemplate()->GetCenter();
			if (Fixture().ScreenPointOf(static_cast<float>(centre.x - 2), static_cast<float>(centre.y - 2)) &&
			    Fixture().ScreenPointOf(static_cast<float>(centre.x + 2), static_cast<float>(centre.y + 2)))
				added = province;
		}
	ASSERT_NE(added, nullptr);
	GiveOwnTheatre(added);

	// Alt with another unit selected starts nothing.
	Fixture().Click(AtProvince(ARMOUR_PROVINCE));
	Fixture().Keyboard().m_Held = {VKEY_ALT};
	Fixture().RunFrames(1);
	EXPECT_EQ(Screen().GetMapMode(), 0);
	Fixture().Keyboard().m_Held.clear();
	Screen().ClearSelection();
	Screen().AddToSelection(headquarters);
	Fixture().Keyboard().m_Held = {VKEY_ALT};
	Fixture().RunFrames(1);
	ASSERT_EQ(Screen().GetMapMode(), CInGameIdler::THEATRE_EDIT_MAP_MODE);
	EXPECT_TRUE(Screen().IsTheatreEditInProgress());

	// The box picks the player's provinces in it, posts the theatre's change and selects
	// nothing; the command adds them to the theatre.
	const SPixel a = added->GetTemplate()->GetCenter();
	Fixture().Drag(At(a.x - 2, a.y - 2), At(a.x + 2, a.y + 2));
	EXPECT_EQ(CountPosted(CAlterTheatreCommand::GetTypeId()), 1);
	EXPECT_TRUE(Screen().GetTheatreEditList().empty());
	EXPECT_EQ(Selected(), std::set<CSelectable*>{headquarters});
	Fixture().RunFrames(2);
	EXPECT_TRUE(headquarters->GetTheatre()->GetProvinces().Contains(added));

	// Alt released: the edit ends and the map mode before it comes back.
	Fixture().Keyboard().m_Held.clear();
	Fixture().RunFrames(1);
	EXPECT_EQ(Screen().GetMapMode(), 0);
	EXPECT_FALSE(Screen().IsTheatreEditInProgress());
	EXPECT_EQ(CountPosted(CAlterTheatreCommand::GetTypeId()), 1);
}

TEST_F(MapInput, InTheatreEditingTheDraggedBoxPaintsTheProvincesItCoversInTheTheatresColour)
{
	CCurrentGameState* state = GetCurrentGameState();
	CCountry* germany = state->GetPlayerTag().GetCountry();
	CUnit* headquarters = nullptr;
	for (CUnit* unit : germany->GetUnits())
		if (unit->GetCommandLevel() == CUnit::LEVEL_THEATRE && unit->GetTheatre() != nullptr)
			headquarters = unit;
	ASSERT_NE(headquarters, nullptr);
	const CID edited = headquarters->GetTheatre()->GetId();
	// The screen point inside a map pixel (the picks are whole pixels).
	auto atPixel = [&](int x, int y) {
		return Fixture().ScreenPointOf(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
	};
	// A German province of another theatre, with room on the screen to its right.
	CProvince* target = nullptr;
	for (const int id : germany->GetControlledProvinces())
		if (CProvince* province = CProvince::FindById(id); target == nullptr && province != nullptr &&
		                                                    province->GetTemplate() != nullptr &&
		                                                    !headquarters->GetTheatre()->GetProvinces().Contains(province))
		{
			const SPixel unit = province->GetTemplate()->GetUnitPosition();
			if (atPixel(unit.x, unit.y) && atPixel(unit.x + 8, unit.y))
				target = province;
		}
	ASSERT_NE(target, nullptr);
	GiveOwnTheatre(target);
	ASSERT_FALSE(target->GetTheatre() == edited);
	const SPixel unitAt = target->GetTemplate()->GetUnitPosition();
	const CProvinceGraphics* record = Fixture().Screen().GetGraphicalMap()->GetProvinceManager().GetProvinceObject(
	    target->GetProvinceID());
	ASSERT_NE(record, nullptr);
	// The map's theatre colours as the interface's colour list gives them.
	const std::vector<CRegion*>& regions = CMap::GetInstance()->GetRegions();
	ASSERT_GE(regions.size(), 2u);
	regions[0]->SetColor(CColor(0.2f, 0.4f, 1.0f, 1.0f));
	regions[1]->SetColor(CColor(0.9f, 0.6f, 0.1f, 1.0f));
	// The map's colour of a theatre by its place in Germany's list; the fallback beyond it.
	auto theatreColour = [&](const CID& theatre, const CColor& fallback) {
		size_t index = 0;
		for (const CTheatre* entry : germany->GetTheatres())
		{
			if (entry->GetId() == theatre)
				break;
			++index;
		}
		const std::vector<CRegion*>& colours = CMap::GetInstance()->GetRegions();
		return index < colours.size() ? colours[index]->GetColor() : fallback;
	};
	const CColor brush = theatreColour(edited, CColor(0.8f, 0.0f, 0.0f, 1.0f));
	const uint32_t own = theatreColour(target->GetTheatre(), CColor(0.5f, 0.5f, 0.5f, 1.0f)).GetARGB();
	ASSERT_NE(brush.GetARGB(), own);
	// The line is drawn brighter by a tenth.
	auto brightened = [](float channel) {
		return static_cast<uint32_t>(std::min(channel * 1.1f, 1.0f) * 255.0f + 0.5f);
	};
	const uint32_t lineColour = 0xFF000000u | brightened(brush.GetRed()) << 16 | brightened(brush.GetGreen()) << 8 |
	                            brightened(brush.GetBlue());
	auto moveTo = [&](int dx) {
		const std::pair<int, int> point = atPixel(unitAt.x + dx, unitAt.y).value();
		Fixture().Mouse().MoveTo(point.first, point.second);
		Fixture().RunFrames(1);
	};
	auto picked = [&]() {
		const std::vector<int>& list = Screen().GetTheatreEditList();
		return std::find(list.begin(), list.end(), target->GetProvinceID()) != list.end();
	};

	// Outside theatre editing the box is white and picks nothing.
	moveTo(8);
	Fixture().Button(MOUSE_ACTION_PRESS, MOUSE_BUTTON_LEFT);
	moveTo(0);
	EXPECT_EQ(Screen().GetDrawnDragBoxColor(), 0xFFFFFFFFu);
	EXPECT_TRUE(Screen().GetTheatreEditList().empty());
	Fixture().Button(MOUSE_ACTION_RELEASE, MOUSE_BUTTON_LEFT);
	Fixture().RunFrames(1);

	Screen().ClearSelection();
	Screen().AddToSelection(headquarters);
	Fixture().Keyboard().m_Held = {VKEY_ALT};
	Fixture().RunFrames(1);
	ASSERT_EQ(Screen().GetMapMode(), CInGameIdler::THEATRE_EDIT_MAP_MODE);
	// The box starts 8 units right of the province's unit position; 2 units short of it
	// the province counts as inside and shows the theatre's colour at once.
	moveTo(8);
	Fixture().Button(MOUSE_ACTION_PRESS, MOUSE_BUTTON_LEFT);
	Fixture().RunFrames(1);
	EXPECT_FALSE(picked());
	moveTo(2);
	EXPECT_TRUE(picked());
	EXPECT_EQ(std::make_pair(record->GetColor1(), record->GetColor2()), std::make_pair(brush.GetARGB(), brush.GetARGB()));
	EXPECT_EQ(Screen().GetDrawnDragBoxColor(), lineColour);
	// One unit back out is within the brush's threshold: nothing changes.
	moveTo(3);
	EXPECT_TRUE(picked());
	// Far enough: the province leaves the list and gets its own theatre's colour back.
	moveTo(5);
	EXPECT_FALSE(picked());
	EXPECT_EQ(std::make_pair(record->GetColor1(), record->GetColor2()), std::make_pair(own, own));
	// Only German provinces of other theatres with a real controller area are picked.
	for (const int id : Screen().GetTheatreEditList())
	{
		const CProvince* province = CProvince::FindById(id);
		EXPECT_TRUE(province->GetOwnerArea() != nullptr && province->GetOwnerArea()->IsValid()) << id;
		EXPECT_FALSE(province->GetTheatre() == edited) << id;
		EXPECT_EQ(province->GetController(), germany->GetTag()) << id;
	}
	// Over it again, then the release sends what the box painted.
	moveTo(1);
	EXPECT_TRUE(picked());
	Fixture().Button(MOUSE_ACTION_RELEASE, MOUSE_BUTTON_LEFT);
	Fixture().RunFrames(1);
	EXPECT_EQ(CountPosted(CAlterTheatreCommand::GetTypeId()), 1);
	EXPECT_TRUE(Screen().GetTheatreEditList().empty());
	Fixture().RunFrames(2);
	EXPECT_TRUE(headquarters->GetTheatre()->GetProvinces().Contains(target));

	// Now of the edited theatre, a new box over it leaves it alone.
	moveTo(8);
	Fixture().Button(MOUSE_ACTION_PRESS, MOUSE_BUTTON_LEFT);
	Fixture().RunFrames(1);
	moveTo(0);
	EXPECT_FALSE(picked());
	Fixture().Button(MOUSE_ACTION_RELEASE, MOUSE_BUTTON_LEFT);
	Fixture().RunFrames(1);
	Fixture().Keyboard().m_Held.clear();
	Fixture().RunFrames(1);
}

// With the interface files read: the windows take their clicks, Escape opens the game menu.
class MapInputWindows : public MapInput
{
protected:
	void SetUp() override
	{
		SGameLaunch launch = PlayingScreen::LaunchWithoutAI("GER");
		m_pFixture = std::make_unique<PlayingScreen::CFixture>(m_Folder, launch, true, true);
		ASSERT_TRUE(m_pFixture->Screen().IsStarted());
		ASSERT_NE(Screen().GetGameMenu(), nullptr);
		Fixture().RunFrames(2);
	}
};

TEST_F(MapInputWindows, EscapeWithNothingSelectedOpensTheGameMenuWhichPausesUntilItCloses)
{
	Fixture().Key(VKEY_PAUSE);
	Fixture().RunFrames(1);
	ASSERT_FALSE(Screen().IsGameTimeFrozen());
	Fixture().Key(VKEY_ESCAPE);
	Fixture().RunFrames(1);
	EXPECT_TRUE(Screen().IsGameMenuShown());
	EXPECT_TRUE(Screen().IsGameTimeFrozen());
	Fixture().Key(VKEY_ESCAPE);
	Fixture().RunFrames(1);
	EXPECT_FALSE(Screen().IsGameMenuShown());
	EXPECT_FALSE(Screen().IsGameTimeFrozen());

	// Paused before it opened, the game stays paused after.
	Fixture().Key(VKEY_PAUSE);
	Fixture().Key(VKEY_ESCAPE);
	Fixture().RunFrames(1);
	Fixture().Key(VKEY_ESCAPE);
	Fixture().RunFrames(1);
	EXPECT_FALSE(Screen().IsGameMenuShown());
	EXPECT_TRUE(Screen().IsGameTimeFrozen());

	// A game alone pauses itself and asks nobody.
	EXPECT_EQ(CountPosted(CPauseGame::GetTypeId()), 0);

	// With a selection Escape only clears it.
	Fixture().Click(AtProvince(ARMOUR_PROVINCE));
	ASSERT_EQ(Screen().GetSelectionCount(), 1);
	Fixture().Key(VKEY_ESCAPE);
	Fixture().RunFrames(1);
	EXPECT_EQ(Screen().GetSelectionCount(), 0);
	EXPECT_FALSE(Screen().IsGameMenuShown());
}

// In a network game without an in-game lobby nobody is waited for: the Pause key asks
// every machine through a command, and space asks nothing.
TEST_F(MapInputWindows, TheNetworkGamesPauseKeyAsksThroughACommand)
{
	Screen().SetMultiplayer(true);
	Fixture().Key(VKEY_PAUSE);
	Fixture().RunFrames(1);
	EXPECT_EQ(CountPosted(CPauseGame::GetTypeId()), 1);
	Fixture().Key(VKEY_SPACE);
	Fixture().RunFrames(1);
	EXPECT_EQ(CountPosted(CPauseGame::GetTypeId()), 1);
}

// Shift and the right button over a gadget open the menu that reloads the gadget's file;
// its close entry shuts it at the next frame; a province offers nothing to raise, so a
// right click on the map with nothing selected leaves the menu shut, and with a
// selection it only gives the order.
TEST_F(MapInputWindows, TheRightClickMenuOffersTheGadgetsFileAndCloses)
{
	auto* menu = dynamic_cast<TWindow*>(Screen().GetRightClickMenu());
	ASSERT_NE(menu, nullptr);
	auto* options = dynamic_cast<CGuiListbox*>(menu->GetGadget(CString("options")));
	ASSERT_NE(options, nullptr);
	const auto entries = [&] {
		std::vector<CRightClickItemBase*> found;
		for (CStandardlistboxItem* item : options->GetItems())
			if (auto* entry = dynamic_cast<CRightClickItemBase*>(item))
				found.push_back(entry);
		return found;
	};
	const auto openOverGadget = [&](std::pair<int, int> at) {
		Fixture().Mouse().MoveTo(at.first, at.second);
		Fixture().RunFrames(2);
		Fixture().Keyboard().m_Held = {VKEY_SHIFT};
		Fixture().Button(MOUSE_ACTION_PRESS, MOUSE_BUTTON_RIGHT);
		Fixture().RunFrames(1);
		Fixture().Keyboard().m_Held.clear();
		Fixture().Button(MOUSE_ACTION_RELEASE, MOUSE_BUTTON_RIGHT);
	};

	// Over the menu bar's first button, near the lower left corner.
	const std::pair<int, int> gadgetPoint{16, PlayingScreen::CFixture::SCREEN_HEIGHT - 28};
	// The hit test of a frame uses what the frame before drew.
	Fixture().Mouse().MoveTo(gadgetPoint.first, gadgetPoint.second);
	Fixture().RunFrames(2);
	CGuiObject* const hovered = Fixture().Gui()->GetHoverObject();
	ASSERT_NE(hovered, nullptr);
	ASSERT_NE(hovered->GetType(), nullptr);
	const CString file = hovered->GetType()->GetFileName();
	ASSERT_FALSE(file.IsEmpty());
	// Without Shift the right button over a gadget opens nothing.
	Fixture().Click(gadgetPoint, MOUSE_BUTTON_RIGHT);
	EXPECT_FALSE(Screen().IsRightClickMenuShown());

	openOverGadget(gadgetPoint);
	ASSERT_TRUE(Screen().IsRightClickMenuShown());
	// The spacer, the reload entry and the close entry, the menu at the mouse above it
	// (it would leave the screen below).
	EXPECT_EQ(options->GetItemCount(), 3);
	std::vector<CRightClickItemBase*> shown = entries();
	ASSERT_EQ(shown.size(), 2u);
	auto* reload = dynamic_cast<CRightClickReloadItem*>(shown[0]);
	ASSERT_NE(reload, nullptr);
	EXPECT_EQ(reload->GetFileName(), file);
	ASSERT_NE(reload->GetButton(), nullptr);
	EXPECT_EQ(reload->GetButton()->GetText(), CString("Reload: ") + file);
	EXPECT_FALSE(reload->GetButton()->IsDisabled());
	ASSERT_NE(dynamic_cast<CRightClickCloseItem*>(shown[1]), nullptr);
	EXPECT_EQ(shown[1]->GetButton()->GetText(), CLocalisedText("CLOSE").Format(CSettings::GetTextSettings()));
	EXPECT_EQ(Screen().GetRightClickMenu()->GetPosition().first, gadgetPoint.first);
	EXPECT_LT(Screen().GetRightClickMenu()->GetPosition().second, gadgetPoint.second);
	// The whole window, its background taller than its rows, ends 10 pixels above the mouse.
	EXPECT_EQ(Screen().GetRightClickMenu()->GetPosition().second + menu->GetSize().second, gadgetPoint.second - 10);

	// The close entry clicked: the menu stays for the frame and goes at the next one.
	Fixture().RunFrames(1);
	ASSERT_TRUE(Screen().IsRightClickMenuShown());
	shown[1]->Select();
	Fixture().RunFrames(1);
	EXPECT_FALSE(Screen().IsRightClickMenuShown());

	// A province has nothing to offer: the open menu shuts and stays shut.
	openOverGadget(gadgetPoint);
	ASSERT_TRUE(Screen().IsRightClickMenuShown());
	Fixture().Click(AtProvince(ARMOUR_PROVINCE), MOUSE_BUTTON_RIGHT);
	EXPECT_FALSE(Screen().IsRightClickMenuShown());
	EXPECT_EQ(options->GetItemCount(), 1);

	// A left drag over the map shuts it too; with a selection the right click orders.
	openOverGadget(gadgetPoint);
	ASSERT_TRUE(Screen().IsRightClickMenuShown());
	Fixture().Drag(AtProvince(ARMOUR_PROVINCE), AtProvince(CORPS_PROVINCE));
	EXPECT_FALSE(Screen().IsRightClickMenuShown());
	Fixture().Click(AtProvince(ARMOUR_PROVINCE));
	ASSERT_EQ(Screen().GetSelectionCount(), 1);
	Fixture().Click(AtProvince(CORPS_PROVINCE), MOUSE_BUTTON_RIGHT);
	EXPECT_FALSE(Screen().IsRightClickMenuShown());
	EXPECT_EQ(CountPosted(CMoveCommand::GetTypeId()), 1);

	// A reload entry without a file is disabled and says so.
	CRightClickReloadItem empty(&Screen(), CString());
	empty.Update();
	ASSERT_NE(empty.GetButton(), nullptr);
	EXPECT_EQ(empty.GetButton()->GetText(), CString("Reload: "));
	EXPECT_TRUE(empty.GetButton()->IsDisabled());
}

TEST_F(MapInput, AClickPlacesTheDeploymentWaitingForItsProvince)
{
	CCountry& germany = *GetCurrentGameState()->GetPlayerTag().GetCountry();
	auto* entry = new CUnitDeployment(germany.GetTag());
	CUnit* unit = CUnit::CreateForKeyword(GetOrAddKeywordId("division"));
	unit->AssignNewId();
	entry->SetUnit(unit);
	entry->AssignNewId();
	germany.AddDeployment(entry);
	CProvince* berlin = CProvince::FindById(CORPS_PROVINCE);
	ASSERT_TRUE(entry->CanDeployIn(*berlin));

	Screen().SetDeploymentMapMode(entry);
	ASSERT_TRUE(Screen().IsInDeploymentMode());
	Fixture().Click(AtProvince(CORPS_PROVINCE));
	EXPECT_EQ(CountPosted(CDeployUnitCommand::GetTypeId()), 1);
	EXPECT_FALSE(Screen().IsInDeploymentMode());
	// The click placed, it did not select.
	EXPECT_EQ(Screen().GetSelectionCount(), 0);
	Fixture().RunFrames(2);
	EXPECT_FALSE(germany.GetDeploymentQueue().Contains(static_cast<CDeployment*>(entry)));
	EXPECT_EQ(unit->GetLocation(), CORPS_PROVINCE);
	// Without the mode the same click selects.
	Fixture().Click(AtProvince(CORPS_PROVINCE));
	EXPECT_GT(Screen().GetSelectionCount(), 0);
}

TEST_F(MapInput, TheCameraStandsStillFromADeviceLossUntilTheInputComesBack)
{
	CGraphics::SetSleepFunction([](int) {});
	CMapCamera& camera = *Screen().GetCamera();
	ASSERT_FALSE(camera.IsScrollLocked());
	Fixture().Graphics()->GetDevice()->SimulateDeviceLoss(1);
	Fixture().RunFrames(1);
	EXPECT_TRUE(camera.IsScrollLocked());
	int frames = 0;
	for (; frames < 60 && !(Screen().IsDeviceUsable() && Screen().IsInputGateOpen()); ++frames)
	{
		EXPECT_TRUE(camera.IsScrollLocked()) << "frame " << frames;
		Fixture().RunFrames(1);
	}
	EXPECT_GE(frames, CInGameIdler::RESET_FRAMES);
	EXPECT_LT(frames, 60);
	EXPECT_FALSE(camera.IsScrollLocked());
	CGraphics::SetSleepFunction(nullptr);
}

TEST_F(MapInput, ADragDrawsItsBoxFromWhereTheButtonWentDownToTheMouseUntilTheRelease)
{
	const SPixel a = Centre(CORPS_PROVINCE);
	const SPixel b = Centre(ARMOUR_PROVINCE);
	const std::pair<int, int> from = At(a.x, a.y);
	const std::pair<int, int> to = At(b.x, b.y);
	ASSERT_GT(std::abs(from.first - to.first) + std::abs(from.second - to.second), 20);
	const CLineDrawer::SPoint* corners = nullptr;
	Fixture().Mouse().MoveTo(from.first, from.second);
	Fixture().RunFrames(1);
	EXPECT_EQ(Screen().GetDrawnDragBoxCorners(corners), 0);
	Fixture().Button(MOUSE_ACTION_PRESS, MOUSE_BUTTON_LEFT);
	Fixture().RunFrames(1);
	Fixture().Mouse().MoveTo(to.first, to.second);
	Fixture().RunFrames(1);
	ASSERT_EQ(Screen().GetDrawnDragBoxCorners(corners), 5);
	// Within a map pixel of the two points (the picks are whole map pixels), closed, its
	// sides along the screen's axes as the camera looks straight down.
	const float near = 9.0f;
	EXPECT_NEAR(corners[0].x, static_cast<float>(from.first), near);
	EXPECT_NEAR(corners[0].y, static_cast<float>(from.second), near);
	EXPECT_NEAR(corners[2].x, static_cast<float>(to.first), near);
	EXPECT_NEAR(corners[2].y, static_cast<float>(to.second), near);
	EXPECT_FLOAT_EQ(corners[4].x, corners[0].x);
	EXPECT_FLOAT_EQ(corners[4].y, corners[0].y);
	EXPECT_NEAR(corners[1].x, corners[2].x, 0.5f);
	EXPECT_NEAR(corners[1].y, corners[0].y, 0.5f);
	EXPECT_NEAR(corners[3].x, corners[0].x, 0.5f);
	EXPECT_NEAR(corners[3].y, corners[2].y, 0.5f);
	Fixture().Button(MOUSE_ACTION_RELEASE, MOUSE_BUTTON_LEFT);
	Fixture().RunFrames(1);
	EXPECT_EQ(Screen().GetDrawnDragBoxCorners(corners), 0);
}

TEST_F(MapInput, TheLineDrawersAreMadeOnEnteringAndFollowTheSelectionAndTheCameraHeight)
{
	CFrontManager* fronts = Screen().GetFrontManager();
	CLineHierarchy* lines = Screen().GetLineHierarchy();
	ASSERT_NE(fronts, nullptr);
	ASSERT_NE(lines, nullptr);
	EXPECT_NE(fronts->GetGraphics(), nullptr);
	EXPECT_EQ(Screen().GetFrontLines(), fronts);
	ASSERT_NE(Screen().GetAlertManager(), nullptr);
	const int fronts0 = fronts->GetDrawCount();
	const int alerts0 = Screen().GetAlertManager()->GetUpdateCount();
	Fixture().RunFrames(2);
	EXPECT_EQ(fronts->GetDrawCount(), fronts0 + 2);
	EXPECT_EQ(Screen().GetAlertManager()->GetUpdateCount(), alerts0 + 2);
	EXPECT_FALSE(lines->IsEnabled());

	CMapRenderingOptions& options = CSettings::GetInstance().GetMapRenderingOptions();
	ASSERT_TRUE(options.GetRenderHierarchy());
	ASSERT_GT(Screen().GetCamera()->GetZoom(), options.GetCounterDistance());
	// An army whose parent stands in another province: its own line is drawn.
	// (the eastern front's divisions in East Prussia under their corps at 18).
	std::set<CSelectable*> armies = UnitsIn(27, SELECTABLE_ARMY);
	CSelectable* army = nullptr;
	for (CSelectable* candidate : armies)
		if (const CUnit* unit = dynamic_cast<CUnit*>(candidate);
		    unit != nullptr && unit->GetParent() != nullptr && unit->GetParent()->GetLocation() != unit->GetLocation())
			army = candidate;
	ASSERT_NE(army, nullptr);
	const int rebuilds = lines->GetRebuildCount();
	Screen().AddToSelection(army);
	Fixture().RunFrames(1);
	EXPECT_TRUE(lines->IsEnabled());
	EXPECT_EQ(lines->GetRebuildCount(), rebuilds + 1);
	EXPECT_GE(lines->GetLineCount(), 1);
	// Nothing changed: no rebuild.
	Fixture().RunFrames(1);
	EXPECT_EQ(lines->GetRebuildCount(), rebuilds + 1);
	// Above the counter distance and below the top height the lines run (at least 0.2 s a
	// frame); from the top height they stand.
	float time = lines->GetTime();
	Fixture().RunFrames(1);
	EXPECT_GE(lines->GetTime(), time + CLineHierarchy::MIN_STEP);
	Screen().GetCamera()->SetZoom(CInGameIdler::HIERARCHY_ZOOM);
	time = lines->GetTime();
	Fixture().RunFrames(1);
	EXPECT_FLOAT_EQ(lines->GetTime(), time);
	// With the switch off the lines keep what they had; on again they follow the selection.
	options.SetRenderHierarchy(false);
	Screen().ClearSelection();
	Fixture().RunFrames(1);
	EXPECT_TRUE(lines->IsEnabled());
	options.SetRenderHierarchy(true);
	Fixture().RunFrames(1);
	EXPECT_FALSE(lines->IsEnabled());
}

namespace
{
// An agent the fronts see above a unit (the sample game runs without the computer).
class CStandingAgent : public CAIAgent
{
};

// The draws of the null back end with the technique, in the last frame's log.
int DrawsOf(const CNullBackend& backend, const char* technique)
{
	int count = 0;
	for (const SNullDraw& draw : backend.GetDrawLog())
		count += draw.technique == CString(technique) ? 1 : 0;
	return count;
}

// A left click as the input script makes it under a window: the SDL button events it
// pushes, turned into mouse messages as the window hands them over, move the mouse and
// press and release its button, a frame for each step of the script.
void ScriptedClick(PlayingScreen::CFixture& fixture, std::pair<int, int> at)
{
	CInputScript script;
	CString error;
	ASSERT_TRUE(script.Parse(CString(("click " + std::to_string(at.first) + " " + std::to_string(at.second)).c_str()),
	                         error))
	    << error.GetStdString();
	while (!script.IsFinished())
	{
		ASSERT_GE(script.RunSteps(nullptr, nullptr, error), 0) << error.GetStdString();
		SDL_Event event;
		while (SDL_PollEvent(&event))
		{
			SMouseMessage message;
			if (!TranslateSdlMouseEvent(event, message) || message.message == MOUSE_MESSAGE_WHEEL)
				continue;
			const int x = message.lParam & 0xFFFF;
			const int y = (message.lParam >> 16) & 0xFFFF;
			if (fixture.Mouse().GetPosition().x != x || fixture.Mouse().GetPosition().y != y)
			{
				fixture.Mouse().MoveTo(x, y);
				fixture.RunFrames(1);
			}
			if (message.message == MOUSE_MESSAGE_LEFT_DOWN)
				fixture.Button(MOUSE_ACTION_PRESS, MOUSE_BUTTON_LEFT);
			else if (message.message == MOUSE_MESSAGE_LEFT_UP)
				fixture.Button(MOUSE_ACTION_RELEASE, MOUSE_BUTTON_LEFT);
		}
		fixture.RunFrames(1);
	}
}
} // namespace

TEST_F(MapInputWithCounters, ClicksOnTheSampleArmyShowItsFrontsAndHierarchyAndAClickOnEmptyGroundTakesThemAway)
{
	// The sample game's 8. Armee in East Prussia under its theatre command, whose history
	// plan covers the German-held line facing the Soviet Union; its corps' divisions stand
	// in Minsk. The theatre takes an agent, as the computer's agent of the automated army
	// stands above it (the screen here runs without the computer).
	ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
	CUnit* army = nullptr;
	for (CUnit* unit : GetCurrentGameState()->GetPlayerTag().GetCountry()->GetUnits())
		if (unit->GetName() == CString("8. Armee"))
			army = unit;
	ASSERT_NE(army, nullptr);
	ASSERT_FALSE(army->GetPlan().GetOpsArea().IsEmpty());
	const int province = army->GetLocation();
	CUnit* top = army;
	while (top->GetParent() != nullptr)
		top = top->GetParent();
	CStandingAgent agent;
	top->SetAIAgent(&agent);

	const SPixel centre = Centre(province);
	Screen().GetCamera()->CenterOn(static_cast<float>(centre.x), static_cast<float>(centre.y));
	Fixture().RunFrames(2);
	Fixture().Backend().EnableDrawLog(true);
	Fixture().Backend().ClearDrawLog();
	Fixture().RunFrames(1);
	EXPECT_EQ(DrawsOf(Fixture().Backend(), "Front"), 0);
	EXPECT_EQ(DrawsOf(Fixture().Backend(), "Hierarchy"), 0);

	// A click on the stack's counter selects its top unit, the theatre command, which has no
	// front; a second one the next unit of the stack, the army, which shows its fronts.
	CFrontManager& fronts = *Screen().GetFrontManager();
	const std::pair<int, int> counter = CounterOf(*CProvince::FindById(province)->GetUnits().GetHeadData());
	ScriptedClick(Fixture(), counter);
	ASSERT_EQ(Screen().GetSelectionCount(), 1);
	EXPECT_EQ(Screen().GetSelection().GetHeadData(), top);
	EXPECT_EQ(fronts.GetStripCount(), 0);
	// Half a second later: no double click.
	Fixture().RunFrames(10);
	ScriptedClick(Fixture(), counter);
	ASSERT_EQ(Screen().GetSelectionCount(), 1);
	ASSERT_TRUE(army->IsSelected());
	EXPECT_GE(fronts.GetStripCount(), 1);
	EXPECT_TRUE(fronts.HasUnit(army));
	EXPECT_TRUE(Screen().GetLineHierarchy()->IsEnabled());
	Fixture().Backend().ClearDrawLog();
	Fixture().RunFrames(1);
	EXPECT_EQ(DrawsOf(Fixture().Backend(), "Front"), fronts.GetStripCount());
	// The lines of the divisions in Minsk to their corps in East Prussia: one draw where
	// they lie and one a map width away.
	EXPECT_EQ(DrawsOf(Fixture().Backend(), "Hierarchy"), 2);
	for (const SNullDraw& draw : Fixture().Backend().GetDrawLog())
		if (draw.technique == CString("Front"))
			for (size_t offset = 0; offset + sizeof(float) <= draw.vertices.size(); offset += sizeof(float))
			{
				float value = 0.0f;
				std::memcpy(&value, draw.vertices.data() + offset, sizeof(float));
				EXPECT_TRUE(std::isfinite(value));
			}

	// A click on empty ground (a land neighbour without units on the screen): the
	// selection and the lines go.
	int empty = 0;
	for (const SAdjacency& adjacency : CProvince::FindById(province)->GetTemplate()->GetAdjacencies())
	{
		const CProvince* next = CProvince::FindById(adjacency.province);
		if (empty == 0 && next != nullptr && next->GetTemplate()->IsLand() && next->GetUnits().IsEmpty() &&
		    PlayingScreen::CFixture::InteriorPixelOf(next->GetId(), [](SPixel) { return true; }).has_value())
			empty = next->GetId();
	}
	ASSERT_NE(empty, 0);
	ScriptedClick(Fixture(), AtProvince(empty));
	EXPECT_FALSE(army->IsSelected());
	EXPECT_EQ(fronts.GetStripCount(), 0);
	EXPECT_FALSE(Screen().GetLineHierarchy()->IsEnabled());
	Fixture().Backend().ClearDrawLog();
	Fixture().RunFrames(1);
	EXPECT_EQ(DrawsOf(Fixture().Backend(), "Front"), 0);
	EXPECT_EQ(DrawsOf(Fixture().Backend(), "Hierarchy"), 0);
	top->SetAIAgent(nullptr);
	SDL_QuitSubSystem(SDL_INIT_EVENTS);
}
