// The playing screen's menu bar on the null device with the map of data/: the map-mode
// buttons and what they do to the map's colour texture (MapModes), the zoom, goals, modifiers and
// message log buttons, the game menu's save panel, and the tutorial's interface commands.
#include "playingscreen.h"

#include "country/country.h"
#include "defs/maprenderingoptions.h"
#include "defs/settings.h"
#include "gamestate/currentgamestate.h"
#include "gui/button.h"
#include "graphics/nullbackend.h"
#include "gui/window.h"
#include "map/province.h"
#include "sound/sound.h"
#include "units/unit.h"
#include "terrain/provincegraphics.h"
#include "terrain/provincemanager.h"
#include "terrain/viewstexturemanager.h"

#include "../../common/tempfolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
class MenuBar : public ::testing::Test
{
protected:
	void SetUp() override
	{
		m_pFixture = std::make_unique<PlayingScreen::CFixture>(m_Folder, PlayingScreen::LaunchWithoutAI(), true, true);
		ASSERT_TRUE(m_pFixture->Screen().IsStarted());
		ASSERT_NE(Screen().GetMenuBar(), nullptr);
		m_pFixture->RunFrames(2);
		m_pSound = PlayingScreen::CRecordingSound::Install(m_Click);
	}
	void TearDown() override { ReleaseSound(); }
	CInGameIdler& Screen() { return m_pFixture->Screen(); }
	TWindow* Bar() { return dynamic_cast<TWindow*>(Screen().GetMenuBar()); }
	TButton* BarButton(const std::string& name) { return Bar()->GetButton(CString(name.c_str())); }
	// A click on a menu bar button as the button tells its observers.
	void Press(const std::string& name)
	{
		TButton* button = BarButton(name);
		ASSERT_NE(button, nullptr) << name;
		button->NotifyObservers(&CButtonObserver::OnClick);
		button->NotifyObservers(&CButtonObserver::OnButtonClick, static_cast<void*>(button));
	}
	// Texture1's texel of a province (0 without the texture).
	uint32_t Texel(int province)
	{
		CGraphicalMap* map = Screen().GetGraphicalMap();
		const CTexture* texture =
		    map != nullptr ? map->GetProvinceManager().GetViewsTextureManager()->GetTexture1() : nullptr;
		return texture != nullptr ? texture->GetLevelPixels(0)[static_cast<size_t>(province)] : 0u;
	}

	CTempFolder m_Folder;
	std::unique_ptr<PlayingScreen::CFixture> m_pFixture;
	PlayingScreen::CRecordingSound* m_pSound = nullptr;
	int m_Click = -1;
};
// The map modes the menu bar's buttons and the frame's refresh choose.
class MapModes : public MenuBar
{
};
}  // namespace

TEST_F(MapModes, EachMapModeButtonChoosesItsModeAndStaysDownAlone)
{
	// The map starts in the terrain mode with its button down.
	EXPECT_EQ(Screen().GetMapMode(), 0);
	EXPECT_EQ(Screen().GetMapModeButtonState(1), CButton::STATE_DOWN);
	const int modes[] = {0, 1, 11, 6, 12, 2, 3, 4, 5, 7, 8, 9, 10, 13, 18, 19};
	for (int button = 1; button <= CInGameIdler::MAP_MODE_BUTTON_COUNT; ++button)
	{
		Press("mapmode_" + std::to_string(button));
		m_pFixture->RunFrames(1);
		EXPECT_EQ(Screen().GetMapMode(), modes[button - 1]) << button;
		EXPECT_EQ(Screen().GetGraphicalMap()->GetProvinceManager().GetMap()->GetMapMode(), modes[button - 1]);
		for (int other = 1; other <= CInGameIdler::MAP_MODE_BUTTON_COUNT; ++other)
			EXPECT_EQ(Screen().GetMapModeButtonState(other), other == button ? CButton::STATE_DOWN : CButton::STATE_UP)
			    << button << " " << other;
		EXPECT_EQ(CInGameIdler::GetButtonOfMapMode(modes[button - 1]), button);
		// The terrain button first pressed in the terrain mode changes nothing: no click.
		EXPECT_EQ(m_pSound->plays, std::vector<int>(button == 1 ? 0 : 1, m_Click)) << button;
		// Its button again: the mode applied again, silently.
		m_pSound->plays.clear();
		Press("mapmode_" + std::to_string(button));
		EXPECT_EQ(Screen().GetMapMode(), modes[button - 1]);
		EXPECT_TRUE(m_pSound->plays.empty()) << button;
	}
	// The modes without a button are not chosen by the handler.
	for (int mode : {14, 15, 16, 17, 20})
		EXPECT_EQ(CInGameIdler::GetButtonOfMapMode(mode), 0) << mode;
	EXPECT_EQ(CInGameIdler::GetMapModeOfButton(0), -1);
	EXPECT_EQ(CInGameIdler::GetMapModeOfButton(17), -1);
}

TEST_F(MapModes, TheAirAndNavalModesShowTheirBaseIconsOnlyWhileOnAndTheatreEditingLeavesThem)
{
	CProvinceManager& provinces = Screen().GetGraphicalMap()->GetProvinceManager();
	// The provinces that show an air or a naval base icon.
	auto shown = [&](CProvinceGraphics::EEventIcon icon) {
		int count = 0;
		for (int id = 1; id < 3000; ++id)
			if (const CProvinceGraphics* record = provinces.GetProvinceObject(id))
				count += record->GetEventIcon(icon) != nullptr ? 1 : 0;
		return count;
	};
	const CProvinceGraphics::EEventIcon air = CProvinceGraphics::LARGE_AIR_BASE;
	const CProvinceGraphics::EEventIcon naval = CProvinceGraphics::LARGE_NAVAL_BASE;
	EXPECT_EQ(shown(air) + shown(naval), 0);
	Press("mapmode_15");
	const int airBases = shown(air);
	EXPECT_GT(airBases, 0);
	EXPECT_EQ(shown(naval), 0);
	// 18 to 19 leaves the air mode and enters the naval one; 19 to 18 the other way.
	Press("mapmode_16");
	EXPECT_EQ(shown(air), 0);
	EXPECT_GT(shown(naval), 0);
	Press("mapmode_15");
	EXPECT_EQ(shown(air), airBases);
	EXPECT_EQ(shown(naval), 0);

	// Theatre editing leaves the air mode too, and sets the map's mode and its options;
	// its end brings the air mode back.
	CUnit* unit = nullptr;
	for (CUnit* candidate : GetCurrentGameState()->GetPlayerTag().GetCountry()->GetUnits())
		unit = unit != nullptr ? unit : candidate;
	ASSERT_NE(unit, nullptr);
	Screen().ShowTheatreMapMode(unit);
	EXPECT_EQ(Screen().GetMapMode(), CInGameIdler::THEATRE_EDIT_MAP_MODE);
	EXPECT_EQ(provinces.GetMap()->GetMapMode(), CInGameIdler::THEATRE_EDIT_MAP_MODE);
	const CMapRenderingOptions& options = CSettings::GetInstance().GetMapRenderingOptions();
	EXPECT_EQ(options.GetAllowedLayerMask(), CInGameIdler::THEATRE_EDIT_LAYER_MASK);
	EXPECT_EQ(options.GetDisplayMode(), CInGameIdler::THEATRE_EDIT_DISPLAY_MODE);
	EXPECT_FALSE(options.GetMapModeFlag());
	EXPECT_EQ(shown(air), 0);
	Screen().ShowTheatreMapMode(nullptr);
	EXPECT_EQ(Screen().GetMapMode(), CGraphicalMap::AIR_MAP_MODE);
	EXPECT_EQ(shown(air), airBases);
	// The province-modifier mode alone sets the map-mode flag.
	Press("mapmode_13");
	EXPECT_TRUE(options.GetMapModeFlag());
	Press("mapmode_2");
	EXPECT_FALSE(options.GetMapModeFlag());
}

TEST_F(MapModes, AClickOnThePoliticalButtonRecoloursTheMapAndTheButtonStaysDown)
{
	// A province of the player's own, which the political mode colours.
	const CProvince* berlin = nullptr;
	const CCountryTag player = GetCurrentGameState()->GetPlayerTag();
	for (int id = 1; id < 100 && berlin == nullptr; ++id)
		if (const CProvince* province = CProvince::FindById(id); province != nullptr && province->GetOwner() == player)
			berlin = province;
	ASSERT_NE(berlin, nullptr);
	Press("mapmode_1");
	m_pFixture->RunFrames(1);
	const uint32_t terrain = Texel(berlin->GetProvinceID());
	// The button where the player sees it, clicked by the mouse.
	TButton* button = BarButton("mapmode_2");
	ASSERT_NE(button, nullptr);
	const std::pair<int16_t, int16_t> bar = Screen().GetMenuBar()->GetPosition();
	const std::pair<int16_t, int16_t> at = button->GetPosition();
	m_pFixture->Click({bar.first + at.first + 6, bar.second + at.second + 6});
	m_pFixture->RunFrames(2);
	EXPECT_EQ(Screen().GetMapMode(), 1);
	EXPECT_NE(Texel(berlin->GetProvinceID()), terrain);
	// The mouse gone, the chosen button is still down.
	m_pFixture->Mouse().MoveTo(500, 300);
	m_pFixture->RunFrames(2);
	EXPECT_EQ(Screen().GetMapModeButtonState(2), CButton::STATE_DOWN);
	// Back to the terrain, the first colours come back.
	Press("mapmode_1");
	m_pFixture->RunFrames(1);
	EXPECT_EQ(Texel(berlin->GetProvinceID()), terrain);
}

TEST_F(MenuBar, TheGoalsAndModifiersWindowsShowOneAtATimeAndTheLogButtonTogglesTheLog)
{
	EXPECT_FALSE(Screen().IsGoalsShown());
	Press("menubar_goals_button");
	EXPECT_TRUE(Screen().IsGoalsShown());
	Press("menubar_modifiers_button");
	EXPECT_TRUE(Screen().IsModifiersShown());
	EXPECT_FALSE(Screen().IsGoalsShown());
	Press("menubar_modifiers_button");
	EXPECT_FALSE(Screen().IsModifiersShown());

	EXPECT_FALSE(Screen().IsMessageLogShown());
	Press("OPENbutton");
	EXPECT_TRUE(Screen().IsMessageLogShown());
	// The log's own close button hides it again, in a later frame (the log changes at
	// most once a frame).
	m_pFixture->RunFrames(1);
	auto* log = dynamic_cast<TWindow*>(Screen().GetMessageLogWindow());
	ASSERT_NE(log, nullptr);
	TButton* close = log->GetButton(CString("closebutton"));
	ASSERT_NE(close, nullptr);
	close->NotifyObservers(&CButtonObserver::OnClick);
	EXPECT_FALSE(Screen().IsMessageLogShown());

	const float zoom = Screen().GetCamera()->GetZoom();
	Press("map_zoom_in");
	const float closer = Screen().GetCamera()->GetZoom();
	EXPECT_LT(closer, zoom);
	Press("map_zoom_out");
	EXPECT_GT(Screen().GetCamera()->GetZoom(), closer);
}

TEST_F(MenuBar, TheSavePanelsCancelEndsOnTheMainPanelAndTheMenuClosesAnOpenView)
{
	Screen().ShowCountryView(1);
	ASSERT_TRUE(Screen().IsCountryViewVisible(1));
	Screen().ToggleGameMenu();
	ASSERT_TRUE(Screen().IsGameMenuShown());
	EXPECT_FALSE(Screen().IsCountryViewOpen());
	auto* menu = dynamic_cast<TWindow*>(Screen().GetGameMenu());
	TWindow* panel = menu->GetWindow(CString("menu_panel"));
	TWindow* save = menu->GetWindow(CString("menu_save"));
	ASSERT_NE(panel, nullptr);
	ASSERT_NE(save, nullptr);
	panel->GetButton(CString("menu_save_button"))->NotifyObservers(&CButtonObserver::OnClick);
	EXPECT_TRUE(Screen().IsSavePanelShown());
	EXPECT_FALSE(dynamic_cast<CGuiObject*>(panel)->IsShown());
	save->GetButton(CString("cancel"))->NotifyObservers(&CButtonObserver::OnClick);
	EXPECT_TRUE(Screen().IsGameMenuShown());
	EXPECT_FALSE(Screen().IsSavePanelShown());
	EXPECT_TRUE(dynamic_cast<CGuiObject*>(panel)->IsShown());
	// Still paused by the menu: closing it now resumes the game.
	EXPECT_TRUE(Screen().IsGameTimeFrozen());
}

TEST_F(MenuBar, TheTutorialsInterfaceCommands)
{
	Screen().OpenView(CString("mapmode"), CString("diplomacy"), CString(), 0);
	EXPECT_EQ(Screen().GetMapMode(), 2);
	EXPECT_EQ(Screen().GetMapModeButtonState(6), CButton::STATE_DOWN);
	Screen().OpenView(CString("mapmode"), CString("culture"), CString(), 0);
	EXPECT_EQ(Screen().GetMapMode(), 4);
	// Unknown words and commands change nothing.
	Screen().OpenView(CString("mapmode"), CString("weather"), CString(), 0);
	Screen().OpenView(CString("paint"), CString("terrain"), CString(), 0);
	EXPECT_EQ(Screen().GetMapMode(), 4);

	// A view command leaves an open view open; "close_all" closes it.
	Screen().OpenView(CString("industry"), CString(), CString(), 0);
	EXPECT_TRUE(Screen().IsCountryViewVisible(1));
	Screen().OpenView(CString("industry"), CString(), CString(), 0);
	EXPECT_TRUE(Screen().IsCountryViewVisible(1));
	Screen().OpenView(CString("message_log"), CString(), CString(), 0);
	EXPECT_TRUE(Screen().IsMessageLogShown());
	// The log changes at most once a frame.
	m_pFixture->RunFrames(1);
	Screen().OpenView(CString("close_all"), CString(), CString(), 0);
	EXPECT_FALSE(Screen().IsCountryViewOpen());
	EXPECT_FALSE(Screen().IsMessageLogShown());

	Screen().OpenView(CString("zoom"), CString(), CString(), 900);
	EXPECT_FLOAT_EQ(Screen().GetCamera()->GetZoom(), 900.0f);
	Screen().OpenView(CString("exclusive"), CString("yes"), CString(), 0);
	EXPECT_TRUE(Screen().IsCameraExclusive());
	Screen().OpenView(CString("exclusive"), CString("maybe"), CString(), 0);
	EXPECT_TRUE(Screen().IsCameraExclusive());
	Screen().OpenView(CString("exclusive"), CString("no"), CString(), 0);
	EXPECT_FALSE(Screen().IsCameraExclusive());

	// "province" "open" selects the province; "close" does nothing.
	Screen().OpenView(CString("province"), CString("open"), CString(), 13);
	EXPECT_EQ(Screen().GetSelectionCount(), 1);
	Screen().OpenView(CString("province"), CString("close"), CString(), 13);
	EXPECT_EQ(Screen().GetSelectionCount(), 1);
}

TEST_F(MapModes, TheFramesRefreshAppliesTheModeAgainOnlyForTheChangesThatConcernIt)
{
	// The terrain: visibility alone leaves it, a border or colour change applies it again.
	Press("mapmode_1");
	m_pFixture->RunFrames(1);
	int switches = Screen().GetMapModeSwitchCount();
	Screen().InvalidateViews(0x2, 13);
	m_pFixture->RunFrames(1);
	EXPECT_EQ(Screen().GetMapModeSwitchCount(), switches);
	Screen().InvalidateViews(0x1, 13);
	m_pFixture->RunFrames(1);
	EXPECT_EQ(Screen().GetMapModeSwitchCount(), switches + 1);
	EXPECT_EQ(Screen().GetDirtyFlags(), 0);
	EXPECT_TRUE(Screen().GetRefreshQueue().empty());

	// Country data: the political mode follows it, and a request does the same; the
	// resource mode (3) ignores a request.
	Press("mapmode_2");
	switches = Screen().GetMapModeSwitchCount();
	Screen().InvalidateViews(0x100, -1);
	m_pFixture->RunFrames(1);
	EXPECT_EQ(Screen().GetMapModeSwitchCount(), switches + 1);
	Screen().RequestMapModeRefresh(1);
	m_pFixture->RunFrames(1);
	EXPECT_EQ(Screen().GetMapModeSwitchCount(), switches + 2);
	Press("mapmode_3");
	switches = Screen().GetMapModeSwitchCount();
	Screen().RequestMapModeRefresh(11);
	m_pFixture->RunFrames(1);
	EXPECT_EQ(Screen().GetMapModeSwitchCount(), switches);

	// The stack: the kept mode comes back; an empty stack changes nothing; a kept mode
	// without a button of its own gives way to the terrain.
	Screen().PushMapMode();
	Press("mapmode_6");
	Screen().PopMapMode();
	EXPECT_EQ(Screen().GetMapMode(), 11);
	EXPECT_EQ(Screen().GetMapModeButtonState(3), CButton::STATE_DOWN);
	Screen().PopMapMode();
	EXPECT_EQ(Screen().GetMapMode(), 11);
	EXPECT_EQ(Screen().GetMapModeStackSize(), 0);
}

// The null back end's form of the two golden images: the frame in the diplomacy mode with
// the message log open, and with the game menu open, draws each window (its background,
// buttons and texts: the draws the frame loses when the window alone is hidden).
TEST_F(MapModes, TheGoldenFramesDrawTheLogAndTheGameMenuOnTheNullBackEnd)
{
	CNullBackend& backend = m_pFixture->Backend();
	backend.EnableDrawLog(true);
	const auto draws = [this, &backend] {
		backend.ClearDrawLog();
		m_pFixture->RunFrames(1);
		return backend.GetDrawLog().size();
	};
	Press("mapmode_6");
	Press("OPENbutton");
	m_pFixture->RunFrames(2);
	ASSERT_EQ(Screen().GetMapMode(), 2);
	ASSERT_TRUE(Screen().IsMessageLogShown());
	const size_t withLog = draws();
	EXPECT_EQ(draws(), withLog) << "a paused frame draws the same again";
	Screen().GetMessageLogWindow()->Hide();
	EXPECT_GE(withLog, draws() + 3);
	Screen().GetMessageLogWindow()->Show();

	Screen().ToggleGameMenu();
	ASSERT_TRUE(Screen().IsGameMenuShown());
	const size_t withMenu = draws();
	Screen().GetGameMenu()->Hide();
	EXPECT_GE(withMenu, draws() + 3);
	backend.EnableDrawLog(false);
}
