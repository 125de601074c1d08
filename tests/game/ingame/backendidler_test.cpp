// The end-of-game screen: the outcome of the factions' standings and its line, and the
// screen itself on the sample game once the player's country has lost its provinces.

#include "playingscreen.h"

#include "country/country.h"
#include "defs/settings.h"
#include "gamestate/currentgamestate.h"
#include "gamestate/mapcamera.h"
#include "graphics/cameraview.h"
#include "graphics/kyvgraphics.h"
#include "objects/objecttype.h"
#include "platform/clock.h"
#include "graphics/nullbackend.h"
#include "gui/icon.h"
#include "gui/kyvgui.h"
#include "gui/listbox.h"
#include "gui/listboxitem.h"
#include "gui/textbox.h"
#include "gui/window.h"
#include "ingame/backendidler.h"
#include "markers/shields.h"
#include "politics/faction.h"
#include "politics/ideology.h"
#include "text/textdatabase.h"
#include "politics/victoryconditionmanager.h"

#include "../../common/tempfolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

namespace
{
using SOutcome = CBackEndIdler::SOutcome;

TEST(BackEndOutcome, TheFactionsStandingsGiveTheLevelAndTheWinner)
{
	// Allies, axis, comintern: reached conditions and progress.
	struct SCase
	{
		const char* what;
		std::array<CBackEndIdler::SStanding, 3> standings;
		int needed;
		int level;
		int winner;
	};
	const SCase cases[] = {
	    {"all conditions, progress over both", {{{5, 60}, {0, 20}, {0, 10}}}, 4, CBackEndIdler::OUTCOME_WORLD_ORDER, 0},
	    {"enough conditions, progress not over both", {{{4, 40}, {3, 35}, {1, 25}}}, 4,
	     CBackEndIdler::OUTCOME_STRATEGIC, 0},
	    {"progress over both, no lead in conditions", {{{0, 20}, {0, 50}, {0, 20}}}, 4,
	     CBackEndIdler::OUTCOME_OPERATIONAL, 1},
	    {"ahead in progress and conditions, too few", {{{2, 35}, {2, 25}, {3, 40}}}, 4,
	     CBackEndIdler::OUTCOME_TACTICAL, 2},
	    {"two lead the progress, nobody the conditions", {{{1, 40}, {1, 40}, {0, 20}}}, 4,
	     CBackEndIdler::OUTCOME_STALEMATE, -1},
	    {"ahead in progress only", {{{1, 40}, {1, 35}, {0, 25}}}, 4, CBackEndIdler::OUTCOME_STALEMATE, -1},
	    // One faction's strategic win beats another's operational one.
	    {"the lowest level wins", {{{4, 30}, {0, 60}, {0, 5}}}, 4, CBackEndIdler::OUTCOME_STRATEGIC, 0},
	    // Conditions tied at the top win nothing.
	    {"tied conditions", {{{4, 30}, {4, 30}, {0, 30}}}, 4, CBackEndIdler::OUTCOME_STALEMATE, -1},
	    // A faction the data lack takes no part, whatever its record holds.
	    {"a missing faction cannot win", {{{1, 10}, {1, 10}, {5, 90, false}}}, 4, CBackEndIdler::OUTCOME_STALEMATE,
	     -1},
	    {"the two present factions decide", {{{3, 0}, {1, 0}, {0, 0, false}}}, 3, CBackEndIdler::OUTCOME_STRATEGIC, 0},
	    {"progress against one other faction", {{{0, 0, false}, {0, 30}, {0, 10}}}, 4,
	     CBackEndIdler::OUTCOME_OPERATIONAL, 1},
	    // Total progress 0 and no conditions: nobody leads.
	    {"nothing reached by anybody", {{{0, 0}, {0, 0}, {0, 0}}}, 0, CBackEndIdler::OUTCOME_STALEMATE, -1},
	};
	for (const SCase& test : cases)
	{
		const SOutcome outcome = CBackEndIdler::ComputeOutcome(test.standings, test.needed);
		EXPECT_EQ(outcome.level, test.level) << test.what;
		EXPECT_EQ(outcome.winner, test.winner) << test.what;
	}
}

class BackEndScreen : public ::testing::Test
{
protected:
	void SetUp() override
	{
		// The shields of the countries, as the application enters their type at start-up.
		RegisterShieldTypes();
		SGameLaunch launch = PlayingScreen::LaunchWithoutAI(PlayerTag());
		m_pFixture = std::make_unique<PlayingScreen::CFixture>(m_Folder, launch, true);
		ASSERT_TRUE(m_pFixture->Screen().IsStarted());
		// The screen's texts and the factions' names.
		std::string texts;
		for (const char* file : {"/localisation/backend.csv", "/localisation/factions.csv"})
		{
			std::ifstream csv(std::string(ZORV_DATA) + file, std::ios::binary);
			texts.append(std::istreambuf_iterator<char>(csv), std::istreambuf_iterator<char>());
		}
		CreateTextDatabase(CString(texts.c_str()), LANGUAGE_ENGLISH);
	}
	void TearDown() override
	{
		if (m_pPlayer != nullptr)
			m_pPlayer->GetOwnedProvinces() = m_Owned;
		m_pFixture.reset();
		SetTextDatabase(new CTextDatabase());
	}

	// The country the player plays.
	virtual const char* PlayerTag() const { return "GER"; }
	static const CFaction* Faction(const char* tag)
	{
		return CIdeologyDataBase::GetInstance().FindFactionByTag(CString(tag));
	}
	// The player's country loses its provinces (given back at the end): the playing
	// screen gives way to the end-of-game screen, entered here; null when it did not.
	CBackEndIdler* LoseAndEnterEndScreen()
	{
		m_pFixture->RunFrames(1);
		m_pPlayer = GetCurrentGameState()->GetPlayerTag().GetCountry();
		if (m_pPlayer == nullptr)
			return nullptr;
		m_Owned = m_pPlayer->GetOwnedProvinces();
		m_pPlayer->GetOwnedProvinces().RemoveAll();
		m_pFixture->RunFrames(1);
		CBackEndIdler* screen = m_pFixture->Screen().GetObserverScreen();
		if (screen != nullptr)
			screen->Enter();
		return screen;
	}
	// A gadget of the window by name, an icon among them.
	static CGuiObject* Gadget(CFixedWindow* window, const char* name)
	{
		if (CGuiObject* gadget = window->GetGadget(CString(name)))
			return gadget;
		if (CIcon* icon = window->GetIcon(CString(name)))
			return icon;
		return window->GetInstantTextBox(CString(name));
	}
	static CString Text(TWindow* window, const char* name)
	{
		const CInstantTextBox* box = window != nullptr ? window->GetInstantTextBox(CString(name)) : nullptr;
		return box != nullptr ? box->GetText() : CString("<none>");
	}

	CTempFolder m_Folder;
	std::unique_ptr<PlayingScreen::CFixture> m_pFixture;
	CCountry* m_pPlayer = nullptr;
	CList<int> m_Owned;
};

TEST_F(BackEndScreen, TheResultLineSaysWhoWonAsThePlayerSeesIt)
{
	const std::array<const CFaction*, 3> factions = {Faction("allies"), Faction("axis"), Faction("comintern")};
	for (const CFaction* faction : factions)
		ASSERT_NE(faction, nullptr);
	const SOutcome alliesStrategic{CBackEndIdler::OUTCOME_STRATEGIC, 0};
	EXPECT_EQ(CBackEndIdler::ComposeResult(alliesStrategic, factions, factions[0]), CString("Strategic victory"));
	EXPECT_EQ(CBackEndIdler::ComposeResult(alliesStrategic, factions, factions[1]), CString("Strategic defeat"));
	EXPECT_EQ(CBackEndIdler::ComposeResult(alliesStrategic, factions, nullptr), CString("Allies Strategic victory"));
	const SOutcome axisTactical{CBackEndIdler::OUTCOME_TACTICAL, 1};
	EXPECT_EQ(CBackEndIdler::ComposeResult(axisTactical, factions, factions[2]), CString("Tactical defeat"));
	const SOutcome worldOrder{CBackEndIdler::OUTCOME_WORLD_ORDER, 0};
	EXPECT_EQ(CBackEndIdler::ComposeResult(worldOrder, factions, factions[1]),
	          factions[0]->GetIdeologyGroup().GetName() + " world order");
	EXPECT_EQ(CBackEndIdler::ComposeResult(SOutcome{}, factions, factions[1]), CString("Stalemate"));
}

TEST_F(BackEndScreen, ALostCountrysPlayerSeesTheFactionsTheirConditionsAndTheOutcomeUntilExit)
{
	CCurrentGameState* state = GetCurrentGameState();
	CVictoryConditionManager& victory = state->GetVictoryConditionManager();
	const CVictoryConditionManager::ConditionList* allied = victory.FindConditions(Faction("allies"));
	ASSERT_NE(allied, nullptr);
	ASSERT_FALSE(allied->empty());
	// An allied condition not reached at the start is reached on a known day; another
	// stays open.
	CVictoryCondition* reached = nullptr;
	CVictoryCondition* open = nullptr;
	for (CVictoryCondition* condition : *allied)
		if (!condition->IsFulfilled())
			(reached == nullptr ? reached : open) = condition;
	ASSERT_NE(reached, nullptr);
	reached->SetFulfilled(true);
	reached->SetDate(CKyvDate("1937.3.5"));
	CSettings::GetInstance().SetMasterVolume(50.0f);

	CBackEndIdler* screen = LoseAndEnterEndScreen();
	ASSERT_NE(screen, nullptr);
	EXPECT_EQ(state->GetIdler(), screen);
	CFixedWindow* window = screen->GetWindow();
	ASSERT_NE(window, nullptr);
	EXPECT_TRUE(window->IsShown());
	// The country's name as the database holds it (the tag while no text named it).
	EXPECT_EQ(Text(window, "country_value"), m_pPlayer->GetTag().GetName());
	const int alliedReached = static_cast<int>(
	    std::count_if(allied->begin(), allied->end(), [](const CVictoryCondition* c) { return c->IsFulfilled(); }));
	EXPECT_EQ(Text(window, "allies_vc"), CString("Victory conditions: ") + CString(alliedReached) + " of " +
	                                         CString(static_cast<int>(allied->size())));
	const int alliedPoints = Faction("allies")->GetProgress().GetRaw() / CFixedPoint::SCALE;
	EXPECT_EQ(Text(window, "allies_vp"), CString("Victory points: ") + CString(alliedPoints));
	EXPECT_EQ(Text(window, "result"), screen->GetResultText());
	EXPECT_FALSE(screen->GetResultText().IsEmpty());
	EXPECT_EQ(window->GetIcon(CString("axis_icon"))->GetId(), Faction("axis")->GetIcon());
	// No province of the sample holds points in 1936: with no progress at all every bar
	// shows 0 percent, its first frame.
	int total = 0;
	for (const char* tag : CBackEndIdler::FACTIONS)
		total += Faction(tag)->GetProgress().GetRaw();
	ASSERT_EQ(total, 0);
	for (const char* tag : CBackEndIdler::FACTIONS)
		EXPECT_EQ(window->GetIcon(CString(tag) + "_progress")->GetId(), 1) << tag;

	// The lists: a row a member, a row a chosen condition; the reached one with its date
	// on its second background frame.
	auto* members = dynamic_cast<CGuiListbox*>(window->GetGadget(CString("axis_members")));
	ASSERT_NE(members, nullptr);
	EXPECT_EQ(members->GetItemCount(), Faction("axis")->GetNumberOfMembers());
	// Each row's shield and the player's show their country's flag.
	const auto shieldOf = [](CIcon* icon) {
		auto* shield = icon != nullptr ? dynamic_cast<CShieldObject*>(icon->GetSprite()) : nullptr;
		return shield != nullptr ? shield->GetCountry() : CCountryTag();
	};
	EXPECT_EQ(shieldOf(window->GetIcon(CString("player_shield"))), m_pPlayer->GetTag());
	std::vector<CCountryTag> flags;
	for (CStandardlistboxItem* item : members->GetItems())
		flags.push_back(shieldOf(item->GetRowWindow()->GetIcon(CString("flag"))));
	EXPECT_EQ(flags, Faction("axis")->GetMembers());
	auto* goals = dynamic_cast<CGuiListbox*>(window->GetGadget(CString("allies_goals")));
	ASSERT_NE(goals, nullptr);
	ASSERT_EQ(goals->GetItemCount(), static_cast<int>(allied->size()));
	// The rows in the list's order: the reached one dated on its second background
	// frame, the open one undated on its first.
	int row = 0;
	for (CStandardlistboxItem* item : goals->GetItems())
	{
		const CVictoryCondition* condition = (*allied)[static_cast<size_t>(row++)];
		TWindow* entry = item->GetRowWindow();
		if (condition == reached)
		{
			EXPECT_EQ(Text(entry, "date"), CString("1937 March 5"));
			EXPECT_EQ(entry->GetIcon(CString("background"))->GetId(), 2);
		}
		else if (condition == open)
		{
			EXPECT_EQ(Text(entry, "date"), CString());
			EXPECT_EQ(entry->GetIcon(CString("background"))->GetId(), 1);
		}
	}
	// Germany is of the axis: any other winner plays the defeat tune.
	const int winner = screen->GetOutcome().winner;
	const bool axisWon = winner >= 0 && CString(CBackEndIdler::FACTIONS[static_cast<size_t>(winner)]) == "axis";
	EXPECT_EQ(screen->GetTune(), CString(axisWon ? CBackEndIdler::VICTORY_TUNE : CBackEndIdler::DEFEAT_TUNE));
	screen->Update();
	EXPECT_EQ(screen->GetDrawnFrames(), 1);

	// Exit: after the frame's input the game is left as the playing screen leaves it
	// for the main menu: the game left, the window forgotten and deleted by the GUI's
	// next input pass.
	CKyvGui* gui = screen->GetGui();
	ASSERT_NE(gui, nullptr);
	screen->OnExit();
	EXPECT_TRUE(screen->IsExitRequested());
	EXPECT_TRUE(window->IsShown());
	screen->Update();
	EXPECT_FALSE(screen->IsExitRequested());
	EXPECT_FALSE(state->IsInGame());
	EXPECT_EQ(screen->GetWindow(), nullptr);
	CList<CInputEvent> none;
	gui->HandleInput(nullptr, nullptr, none);
	EXPECT_FALSE(gui->IsLiveObject(window));
}

// Data without one of the three factions: its column is hidden and the outcome is that of
// the other two; the frame on the null back end draws the window over the grey.
TEST_F(BackEndScreen, AMissingFactionIsSkippedAndTheNullBackEndDrawsTheWindow)
{
	CCurrentGameState* state = GetCurrentGameState();
	CBackEndIdler* screen = LoseAndEnterEndScreen();
	ASSERT_NE(screen, nullptr);
	CFixedWindow* window = screen->GetWindow();
	ASSERT_NE(window, nullptr);
	const std::array<const CFaction*, 3> all = CBackEndIdler::FindFactions();
	for (const CFaction* faction : all)
		ASSERT_NE(faction, nullptr);

	// The comintern missing: its column hidden, the others shown and filled.
	screen->ShowStandings({all[0], all[1], nullptr});
	for (const char* name : {"comintern_icon", "comintern_label", "comintern_vc", "comintern_vp", "comintern_progress",
	                         "comintern_members", "comintern_goals", "comintern_won"})
	{
		CGuiObject* gadget = Gadget(window, name);
		ASSERT_NE(gadget, nullptr) << name;
		EXPECT_FALSE(gadget->IsShown()) << name;
	}
	for (const char* name : {"allies_icon", "axis_label", "axis_vc", "allies_members", "axis_goals"})
		EXPECT_TRUE(Gadget(window, name)->IsShown()) << name;
	EXPECT_EQ(Text(window, "axis_label"), all[1]->GetLocalisedName());
	EXPECT_EQ(Text(window, "result"), screen->GetResultText());
	// The outcome is that of the two present factions' standings.
	CVictoryConditionManager& victory = state->GetVictoryConditionManager();
	std::array<CBackEndIdler::SStanding, 3> standings;
	for (size_t index = 0; index < 2; ++index)
		standings[index] = {victory.CountFulfilled(all[index]),
		                    all[index]->GetProgress().GetRaw() / CFixedPoint::SCALE};
	standings[2].present = false;
	const SOutcome expected = CBackEndIdler::ComputeOutcome(standings, victory.GetNumberToWin());
	EXPECT_EQ(screen->GetOutcome().level, expected.level);
	EXPECT_EQ(screen->GetOutcome().winner, expected.winner);
	EXPECT_NE(screen->GetOutcome().winner, 2);

	// All three again: the column comes back.
	screen->ShowStandings(all);
	EXPECT_TRUE(Gadget(window, "comintern_label")->IsShown());
	EXPECT_TRUE(Gadget(window, "comintern_icon")->IsShown());
	EXPECT_TRUE(Gadget(window, "comintern_goals")->IsShown());

	// The null back end's form of the golden frame: cleared to the screen's grey, then
	// the window's pictures and texts (the 2D pictures are batched, so the draws are
	// counted): the same again on the next frame, fewer without one faction's column,
	// none of the window's once it is hidden.
	CNullBackend& backend = m_pFixture->Backend();
	backend.EnableDrawLog(true);
	const auto draws = [&backend, screen] {
		backend.ClearDrawLog();
		screen->Update();
		return backend.GetDrawLog().size();
	};
	const size_t full = draws();
	ASSERT_FALSE(backend.GetClearLog().empty());
	EXPECT_EQ(backend.GetClearLog().front().color, CBackEndIdler::FRAME_CLEAR_COLOR);
	EXPECT_EQ(draws(), full) << "the screen draws the same frame again";
	screen->ShowStandings({all[0], all[1], nullptr});
	const size_t twoFactions = draws();
	EXPECT_LT(twoFactions + 3, full);
	window->Hide();
	EXPECT_EQ(draws(), 0u);
	window->Show();
	backend.EnableDrawLog(false);
}
// An object of the end screen's 3D scene: it draws one triangle and notes the view and
// the projection it was drawn with.
class CSceneProbe : public CGraphicalObject
{
public:
	void Render(CGraphics& graphics, CDevice& device, const CMatrix4x4&, float) override
	{
		++draws;
		view = graphics.GetCurrentCameraView();
		device.GetTransform(D3DTS_PROJECTION, projection);
		struct SVertex
		{
			float x, y, z;
			uint32_t color;
		};
		const SVertex triangle[3] = {{-1, 0, 0, 0xFFFFFFFFu}, {1, 0, 0, 0xFFFFFFFFu}, {0, 0, 1, 0xFFFFFFFFu}};
		device.SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE);
		device.DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, triangle, sizeof(SVertex));
	}
	int draws = 0;
	const CCameraView* view = nullptr;
	CMatrix4x4 projection;
};

// The screen's camera view, made at the first entry over the whole screen, draws its
// object group on every frame after the clear and before the window; a second entry
// keeps it, and the screen takes it away when it goes.
TEST_F(BackEndScreen, ItsCameraViewDrawsTheScenesObjectsBeforeTheWindow)
{
	CBackEndIdler* screen = LoseAndEnterEndScreen();
	ASSERT_NE(screen, nullptr);
	CKyvGraphics* graphics = screen->GetGraphics();
	ASSERT_NE(graphics, nullptr);
	CCameraView* view = screen->GetCameraView();
	ASSERT_NE(view, nullptr);
	// The screen's own view, not one of the graphics' list that the graphics would draw
	// on their own.
	const std::vector<CCameraView*>& listed = graphics->GetCameraViews();
	EXPECT_EQ(std::find(listed.begin(), listed.end(), view), listed.end());
	const std::pair<int, int> size = graphics->GetResolution();
	EXPECT_EQ(view->GetViewportX(), 0);
	EXPECT_EQ(view->GetViewportY(), 0);
	EXPECT_EQ(view->GetViewportWidth(), size.first);
	EXPECT_EQ(view->GetViewportHeight(), size.second);
	EXPECT_FALSE(view->IsOrthographic());
	const CCamera& camera = view->GetCamera();
	EXPECT_FLOAT_EQ(camera.GetFov(), 0.785f);
	EXPECT_FLOAT_EQ(camera.GetAspect(), static_cast<float>(size.first) / static_cast<float>(size.second));
	EXPECT_FLOAT_EQ(camera.GetNearPlane(), 8.0f);
	EXPECT_FLOAT_EQ(camera.GetFarPlane(), 250.0f);
	EXPECT_FLOAT_EQ(camera.GetEye().z, -3.0f);
	EXPECT_FLOAT_EQ(camera.GetLookAt().z, 0.0f);
	EXPECT_FLOAT_EQ(camera.GetUp().z, 1.0f);
	EXPECT_TRUE(camera.IsVisible());
	ASSERT_EQ(view->GetScenes().size(), 1u);
	EXPECT_EQ(view->GetScenes()[0], &screen->GetObjectGroup());
	// Its own map camera and a running clock, as every screen that shows the map has.
	ASSERT_NE(screen->GetMapCamera(), nullptr);
	ASSERT_NE(screen->GetClock(), nullptr);
	EXPECT_GE(screen->GetClock()->GetTime(), 0.0);

	// On the null back end: the clear, the scene's triangle drawn through the view, then
	// the window's pictures.
	CSceneProbe probe;
	probe.Show();
	screen->GetObjectGroup().AddObject(&probe);
	CNullBackend& backend = m_pFixture->Backend();
	backend.EnableDrawLog(true);
	backend.ClearDrawLog();
	screen->Update();
	EXPECT_EQ(probe.draws, 1);
	EXPECT_EQ(probe.view, view);
	EXPECT_NE(graphics->GetCurrentCameraView(), view) << "the graphics' current view is put back";
	EXPECT_EQ(std::memcmp(&probe.projection, &camera.GetProjectionMatrix(), sizeof(CMatrix4x4)), 0);
	const std::vector<SNullDraw>& draws = backend.GetDrawLog();
	const auto triangle = std::find_if(draws.begin(), draws.end(), [](const SNullDraw& draw) {
		return draw.fvf == static_cast<uint32_t>(D3DFVF_XYZ | D3DFVF_DIFFUSE) && draw.primitiveType == D3DPT_TRIANGLELIST &&
		       draw.primitiveCount == 1;
	});
	ASSERT_NE(triangle, draws.end());
	ASSERT_FALSE(backend.GetClearLog().empty());
	EXPECT_LE(backend.GetClearLog().front().drawsBefore, static_cast<size_t>(triangle - draws.begin()));
	EXPECT_GT(draws.end() - triangle, 1) << "the window is drawn after the scene";
	// Nothing in the scene: no 3D draw, the window alone.
	screen->GetObjectGroup().RemoveObject(&probe);
	backend.ClearDrawLog();
	screen->Update();
	EXPECT_EQ(probe.draws, 1);
	EXPECT_FALSE(backend.GetDrawLog().empty());
	backend.EnableDrawLog(false);

	// A second entry keeps the view.
	screen->Enter();
	EXPECT_EQ(screen->GetCameraView(), view);
}

// The United States belong to no faction in the sample: at a stalemate their player
// hears the victory tune.
class BackEndScreenOfNoFaction : public BackEndScreen
{
protected:
	const char* PlayerTag() const override { return "USA"; }
};

TEST_F(BackEndScreenOfNoFaction, AtAStalemateAPlayerOfNoFactionHearsTheVictoryTune)
{
	const float volume = CSettings::GetInstance().GetMasterVolume();
	CSettings::GetInstance().SetMasterVolume(50.0f);
	CBackEndIdler* screen = LoseAndEnterEndScreen();
	ASSERT_NE(screen, nullptr);
	ASSERT_TRUE(m_pPlayer->GetFaction() == nullptr || !m_pPlayer->GetFaction()->IsValid());
	ASSERT_EQ(screen->GetOutcome().level, CBackEndIdler::OUTCOME_STALEMATE);
	EXPECT_EQ(screen->GetResultText(), CString("Stalemate"));
	EXPECT_EQ(screen->GetTune(), CString(CBackEndIdler::VICTORY_TUNE));
	// With the master volume off no tune is chosen.
	CSettings::GetInstance().SetMasterVolume(0.0f);
	screen->ShowStandings(CBackEndIdler::FindFactions());
	EXPECT_TRUE(screen->GetTune().IsEmpty());
	CSettings::GetInstance().SetMasterVolume(volume);
}
}  // namespace
