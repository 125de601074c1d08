#include "ingame/ingameidler.h"
#include "militaryviews/unitview.h"

#include "graphics/animationsystem.h"

#include "markers/unitgraphics.h"
#include "panels/outliner.h"

#include "commands/clockcommands.h"
#include "commands/controllercommands.h"
#include "commands/playercommands.h"
#include "country/country.h"
#include "defs/defines.h"
#include "defs/settings.h"
#include "gamestate/currentgamestate.h"
#include "ingame/backendidler.h"
#include "gamestate/gamestart.h"
#include "application/kyvapplication.h"
#include "gamestate/mapcamera.h"
#include "ingame/frontend.h"
#include "ingame/multiplayerhandler.h"
#include "graphics/cameraview.h"
#include "map/map.h"
#include "map/province.h"
#include "map/provincetemplate.h"
#include "markers/frontmanager.h"
#include "markers/graphicalmap.h"
#include "markers/linehierarchy.h"
#include "graphics/kyvgraphics.h"
#include "gui/gui.h"
#include "gui/guiobject.h"
#include "gui/kyvgui.h"
#include "log/logstream.h"
#include "ingame/alertmanager.h"
#include "messages/messagehandler.h"
#include "ingame/messagesettingwindow.h"
#include "net/session.h"
#include "platform/systeminterface.h"
#include "objects/object2d.h"
#include "sound/sound.h"
#include "statistics/statisticsledger.h"
#include "text/kyvdate.h"
#include "units/unit.h"

#include <algorithm>
#include <filesystem>
#include <string>

namespace
{
// This machine's number in a game alone, as in the headless run.
constexpr int LOCAL_MACHINE = 1;
// How long a machine of a game over the network waits for its player's record.
constexpr double NETWORK_WAIT_SECONDS = 60.0;
}  // namespace

CInGameIdler::CInGameIdler(CKyvGraphics* graphics, CKyvGui* gui, CKyvApplication* application, bool multiplayer,
                           const SGameLaunch& launch)
    : CKyvIdler(gui), m_pGraphics(graphics), m_pApplication(application)
{
	m_pStageClock.reset(new CMonotonicClock());
	m_pStageClock->Start();
	m_LastTimingPoint = m_pStageClock->GetTime();
	if (m_pGraphics != nullptr)
		m_pGraphics->RegisterLostDeviceInterface(this);
	SetMultiplayer(multiplayer);
	m_pAlertManager = std::make_unique<CAlertManager>(this, gui, graphics);
	// Before the game starts: its units take it as their graphics owner.
	m_pUnitGraphics = std::make_unique<CUnitGraphics>(graphics);
	m_MusicPlaylist = ListMusicFiles(CString("music"));
	StartGame(launch, multiplayer);
	m_pStageClock.reset();
}

std::vector<CString> CInGameIdler::ListMusicFiles(const CString& folder)
{
	std::vector<std::string> names;
	std::error_code error;
	for (std::filesystem::directory_iterator it(folder.GetStdString(), error), end; !error && it != end;
	     it.increment(error))
	{
		if (!it->is_regular_file(error))
			continue;
		const std::string name = it->path().filename().string();
		const std::string extension = it->path().extension().string();
		if (extension != ".mp3" && extension != ".ogg" && extension != ".wav")
			continue;
		if (std::find(std::begin(EXCLUDED_MUSIC), std::end(EXCLUDED_MUSIC), name) != std::end(EXCLUDED_MUSIC))
			continue;
		names.push_back(name);
	}
	std::sort(names.begin(), names.end());
	std::vector<CString> paths;
	paths.reserve(names.size());
	for (const std::string& name : names)
		paths.push_back(CString("music\\") + CString(name.c_str()));
	return paths;
}

CInGameIdler* CInGameIdler::Launch(CKyvApplication& application, const SGameLaunch& launch, double frameTime,
                                   CString& error)
{
	auto screen = std::make_unique<CInGameIdler>(application.GetGraphics(), application.GetGui(), &application,
	                                             launch.m_pNetwork != nullptr, launch);
	if (!screen->IsStarted())
	{
		error = screen->GetStartError();
		return nullptr;
	}
	screen->SetFixedFrameTime(frameTime);
	// On a fixed frame time the figures' animations step by it too, so that a frame shows
	// the same poses on every run.
	if (CAnimationSystem* animation = CAnimationSystem::GetInstance())
		animation->SetFixedStep(frameTime);
	CInGameIdler* made = screen.release();
	application.SwitchIdler(made);
	return made;
}

void CInGameIdler::StartGame(const SGameLaunch& launch, bool multiplayer)
{
	// The game state's start, as the headless run makes it: the seed, then the new game
	// (history into the game state) or the save.
	SeedGame(launch.m_Seed);
	const CCountryTag player = StartLocalGame(launch.m_Tag, launch.m_LoadPath, LOCAL_MACHINE, m_StartError, launch.m_Tutorial);
	if (player.IsNull())
	{
		if (m_StartError.IsEmpty())
			m_StartError = "cannot load the save '" + launch.m_LoadPath + "'";
		LOG_STREAM(LOG_ERROR) << m_StartError << "\n";
		return;
	}
	LogTiming("Moving History to Gamestate<");

	// The session of the game; the players join through its commands. Over the network
	// the session connects first: a joining machine takes the host's game state then.
	CSessionParameters local;
	local.m_SessionName = "LocalSession";
	local.m_Mode = SESSION_MODE_LOCAL;
	const CSessionParameters& parameters = launch.m_pNetwork != nullptr ? *launch.m_pNetwork : local;
	const bool joins = parameters.m_Mode == SESSION_MODE_CLIENT;
	CSession* session = new CSession(parameters);
	SetSession(session);
	CCurrentGameState* state = GetCurrentGameState();
	state->SetIdler(this);
	state->ClearControllers();
	if (parameters.m_Mode != SESSION_MODE_LOCAL && (!launch.m_Connect || !launch.m_Connect(*session, parameters)))
	{
		m_StartError = CString("could not ") + (joins ? "join" : "host") + " the game on port " +
		               CString(parameters.m_Port);
		state->SetIdler(nullptr);
		return;
	}
	state = GetCurrentGameState();
	state->SetIdler(this);
	const int machine = session->GetMachineId();
	session->PostCommand(std::make_unique<CAddPlayer>(joins ? "Guest" : "Player", machine, true));
	session->Update();
	// Over the network the player's record comes back through the host.
	const double waitStart = GetClockTime();
	while (state->FindPlayer(machine).GetMachineId() != machine && GetClockTime() - waitStart < NETWORK_WAIT_SECONDS)
		session->Update();
	if (state->FindPlayer(machine).GetMachineId() != machine)
	{
		m_StartError = "the player did not join the game";
		state->SetIdler(nullptr);
		return;
	}
	session->PostCommand(std::make_unique<CSetCountryControllerCommand>(player, CCountryTag(), machine));
	session->Update();
	LogTiming("Knowledge refreshment<");

	// The host plays the computer's countries for every machine.
	if (!launch.m_NoAI && !joins)
		state->StartAI();
	// A loaded game keeps its saved theatres; alone, every computer player runs once now.
	if (!launch.m_LoadPath.IsEmpty() && !joins)
		state->PrepareAIForLoadedGame(multiplayer);
	LogTiming("AI Started<");
	LogTiming("Final idler initialisation<");
	m_Started = true;
}

CInGameIdler::~CInGameIdler()
{
	// The brigade views post through this screen as they go: they go while it is whole.
	for (CUpdateable* updateable : GetUpdateables())
		if (dynamic_cast<CBrigadeView*>(updateable) != nullptr)
			RemoveUpdateable(updateable);
	// So does an open orders view, which gives the map its mode back.
	CloseOrdersPanel();
	m_pMultiplayerHandler.reset();
	if (CCurrentGameState* state = CCurrentGameState::GetInstance(); state && state->GetIdler() == this)
		state->SetIdler(nullptr);
	ForgetMapIdler();
	if (m_pGraphics != nullptr && CGraphics::GetInstance() == m_pGraphics)
		m_pGraphics->UnregisterLostDeviceInterface(this);
	if (CSelectionList::GetCurrent() == &m_Selection)
		CSelectionList::SetCurrent(nullptr);
	DropUnitRows(true);
	m_pFrontManager.reset();
	m_pLineHierarchy.reset();
	if (m_OwnsHierarchyRenderer)
		CLineHierarchyRenderer::Get().Release();
	m_pUnitGraphics->Clear();
}

void CInGameIdler::LogTiming(const char* text)
{
	const double now = m_pStageClock ? m_pStageClock->GetTime() : 0.0;
	LOG_STREAM(LOG_TIMING) << text << (now - m_LastTimingPoint) << ">\n";
	m_LastTimingPoint = now;
}

void CInGameIdler::DrawLoadingText(const char* key, bool nextPicture)
{
	(void)nextPicture;
	if (m_pGraphics != nullptr)
		m_pGraphics->DrawLoadingScreen(key);
}

CSession* CInGameIdler::GetSession() const
{
	if (m_pApplication != nullptr)
		return m_pApplication->GetSession();
	return m_pOwnSession.get();
}

void CInGameIdler::SetSession(CSession* session)
{
	// The handler stops listening before the session it listens to goes.
	if (m_pMultiplayerHandler && session != GetSession())
		m_pMultiplayerHandler->DetachSession();
	if (m_pApplication != nullptr)
		m_pApplication->SetSession(session);
	else if (session != m_pOwnSession.get())
		m_pOwnSession.reset(session);
	CKyvIdler::SetSession(session);
}

void CInGameIdler::Enter()
{
	m_pStageClock.reset(new CMonotonicClock());
	m_pStageClock->Start();
	m_LastTimingPoint = m_pStageClock->GetTime();
	// The idler's clock for the whole game.
	m_pClock.reset(m_FixedFrameTime > 0.0 ? new CMonotonicClock(&m_ManualTime) : new CMonotonicClock());
	m_pClock->Start();
	SetPhaseTimeSource(nullptr);
	if (m_FixedFrameTime > 0.0)
		m_pAISliceClock.reset();
	else
		SetAISliceTimeSource(nullptr);
	SetOrderOfBattleBrowser(&m_OOBBrowser);
	m_MapMode = 0;
	CSelectionList::SetCurrent(&m_Selection);

	DrawLoadingText("LOAD_GFX", true);
	if (m_pGraphics != nullptr)
	{
		m_pGraphics->UnloadTypes(LOAD_TYPE_FRONTEND);
		m_pGraphics->LoadTypes(LOAD_TYPE_INGAME);
	}
	GetSound()->SetEnabled(false);
	DrawLoadingText("ADAPTING_HISTORY", false);
	CCurrentGameState* state = GetCurrentGameState();
	LogTiming("Countries initialized<");
	LogTiming("provinces initialised<");
	LogTiming("information caches setup<");
	LogTiming("supply logic defined<");
	m_GameTimeFrozen = true;
	GetSound()->SetEnabled(false);

	// The map's line drawers; the map, centred on the player's capital, and the screen's
	// windows.
	if (!m_pLineHierarchy)
		m_pLineHierarchy = std::make_unique<CLineHierarchy>();
	// The application sets the lines' renderer up at its start; a screen without one
	// (tests) sets it up for its own graphics and lets it go with them.
	if (CLineHierarchyRenderer::Get().GetGraphics() == nullptr && m_pGraphics != nullptr)
	{
		CLineHierarchyRenderer::Get().Init(m_pGraphics);
		m_OwnsHierarchyRenderer = true;
	}
	if (!m_pFrontManager)
	{
		m_pFrontManager = std::make_unique<CFrontManager>();
		m_pFrontManager->Init(m_pGraphics);
	}
	EnterMap();
	SetProjectionClock(m_pClock.get());
	CKyvIdler::Enter();
	BuildInterface();
	// A game over the network answers its session from its first frame.
	if (IsMultiplayer())
		StartMultiplayerGame();
	m_LastClockReading = 0.0;
	LogTiming("graphics objects setup<");
	state->CheckConsistency();
	LogTiming(" intel update<");
	GetSound()->SetEnabled(true);
	GetMessageHandler()->EnablePopups();
	ApplyMessageCategories();
	LogTiming("skin loading<");
	// Everything is to be refreshed on the first frame.
	ClearDirtyFlags();
	InvalidateViews(0xb, -1);
	m_OverlayFrame = (state->GetCurrentDate().GetHourCount() - OVERLAY_HOUR_BASE) % 24;
	if (m_OverlayFrame < 0)
		m_OverlayFrame += 24;
	ShowOverlayFrame();
	m_pStageClock.reset();
	m_EndHour = m_RunDays >= 0 ? state->GetCurrentDate().GetHourCount() + m_RunDays * 24 : -1;
	SetInGameScreenState(true, true);
}

CMapCamera* CInGameIdler::GetCamera() const
{
	return m_pApplication != nullptr ? m_pApplication->GetMapView() : m_pOwnCamera;
}

void CInGameIdler::ForgetMapIdler()
{
	if (CMap* gameMap = CMap::GetInstance(); gameMap != nullptr && gameMap->GetIdler() == this)
		gameMap->SetIdler(nullptr);
}

void CInGameIdler::EnterMap()
{
	if (m_pGraphics == nullptr)
		return;
	CGraphicalMap* map = m_pOwnMap;
	if (m_pApplication != nullptr)
	{
		if (!m_pApplication->BuildGraphicalMap())
			return;
		map = m_pApplication->GetGraphicalMap();
	}
	CMapCamera* camera = GetCamera();
	if (map == nullptr || camera == nullptr)
		return;
	const int width = m_pGraphics->GetResolution().first;
	const int height = m_pGraphics->GetResolution().second;
	if (!m_pLineDrawer)
		m_pLineDrawer = std::make_unique<CLineDrawer>(m_pGraphics->GetDevice());
	m_pMapView = std::make_unique<CCameraView>(static_cast<uint32_t>(width), static_cast<uint32_t>(height));
	CenterOnCapital();
	m_pMapView->CopyCamera(*camera);
	m_pMapView->UpdateFrustum();
	SetGraphicalMap(map);
	// The provinces tell the screen that shows them of a change of hands (their borders,
	// colours and the country names follow).
	if (CMap* gameMap = CMap::GetInstance())
		gameMap->SetIdler(this);
	// The modes that colour by the viewer (diplomacy, knowledge, relations) view as the player.
	if (const CCurrentGameState* state = CCurrentGameState::GetInstance(); state != nullptr && CMap::GetInstance())
		CMap::GetInstance()->SetMapModeCountry(state->GetPlayerTag());
	map->SetCamera(camera);
	map->SetCameraView(m_pMapView.get());
	map->GetProvinceManager().RefreshAllProvinceMarkers();
	// The units stand on the map with their figures and counters.
	m_pUnitGraphics->SetMap(map);
	m_pUnitGraphics->RebuildAll();
	if (m_pApplication != nullptr)
		m_pApplication->ApplyMapMode();
}

void CInGameIdler::CenterOnCapital()
{
	const CCurrentGameState* state = CCurrentGameState::GetInstance();
	CCountry* country = state != nullptr ? state->GetPlayerTag().GetCountry() : nullptr;
	CProvince* capital = country != nullptr ? country->GetActingCapitalLocation() : nullptr;
	if (capital == nullptr)
		capital = country != nullptr ? country->GetCapitalLocation() : nullptr;
	CenterOnProvince(capital);
}

void CInGameIdler::SetPhaseTimeSource(CClockTimeSource* source)
{
	m_pPhaseClock.reset(new CMonotonicClock(source));
	m_pPhaseClock->Start();
}

void CInGameIdler::SetAISliceTimeSource(CClockTimeSource* source)
{
	m_pAISliceClock.reset(new CMonotonicClock(source));
	m_pAISliceClock->Start();
}

void CInGameIdler::CenterOnProvince(CProvince* province)
{
	CMapCamera* camera = GetCamera();
	if (camera == nullptr || province == nullptr || province->GetTemplate() == nullptr)
		return;
	const SPixel centre = province->GetTemplate()->GetCenter();
	camera->CenterOn(static_cast<float>(centre.x), static_cast<float>(centre.y));
}

void CInGameIdler::Leave()
{
	if (const CCurrentGameState* state = CCurrentGameState::GetInstance();
	    state != nullptr && m_pClock != nullptr && !m_GameReset)
		LOG_STREAM(LOG_GAME) << "The game left the playing screen on " << state->GetCurrentDate().ToString() << "\n";
	CloseOrdersPanel();
	ShowCombatView(nullptr);
	RemoveOrderMarks();
	SetProjectionClock(nullptr);
	if (CGraphicalMap* map = GetGraphicalMap())
		map->SetCameraView(nullptr);
	// The lines' buffers belong to the device, which can go before the screen does (the
	// application lets its graphics go before its screens): Enter makes them again.
	m_pFrontManager.reset();
	m_pLineHierarchy.reset();
	// The figures' parts stand in the map's groups: they go before the map can.
	m_pUnitGraphics->Clear();
	m_pUnitGraphics->SetMap(nullptr);
	ForgetMapIdler();
	SetGraphicalMap(nullptr);
	ReleaseInterface();
	// The handler stops listening while the session is sure to be there: the program's
	// end deletes the session before the screen.
	m_pMultiplayerHandler.reset();
	SetInGameScreenState(false, false);
	m_InputEvents.RemoveAll();
	CKyvIdler::Leave();
}

void CInGameIdler::HandleInput(CInputEvent& event)
{
	m_InputEvents.AddTail(event);
}

bool CInGameIdler::OnNewHour()
{
	const CCurrentGameState* state = CCurrentGameState::GetInstance();
	if (state == nullptr)
		return true;
	m_OverlayFrame = (state->GetCurrentDate().GetHourCount() - OVERLAY_HOUR_BASE) % 24;
	if (m_OverlayFrame < 0)
		m_OverlayFrame += 24;
	ShowOverlayFrame();
	return true;
}

void CInGameIdler::Update()
{
	if (m_pClock == nullptr)
		return;
	// 1. The frame's time; the first frame counts none.
	if (m_FixedFrameTime > 0.0)
		m_ManualTime.Advance(m_FixedFrameTime);
	const double now = m_pClock->GetTime();
	m_FrameSeconds = m_LastFrameTime > 0.0 ? now - m_LastFrameTime : 0.0;
	m_LastFrameTime = now;

	// 3. The session's commands, the updateables, the top bar and the outliner; 4. the
	// open windows kept going.
	RefreshInterface();
	UpdateOpenWindows();

	// 9. After a device reset no time counts and no input is taken for a while.
	RecoverFromDeviceLoss();

	// 10. The frame's input: the keys no window may take, then the windows'.
	ProcessInput();
	// The province panel follows the selection the input left.
	UpdateProvinceView();

	// 11. The game clock, unless game time is frozen; the reading of the last frame
	// follows the clock either way, so that unfreezing adds no frozen time.
	CCurrentGameState* state = GetCurrentGameState();
	const double reading = m_pClock->GetTime();
	// A run of so many days ends before the clock would post the next hour: the last
	// hour's computer players have run and the session has carried out what they posted.
	if (m_EndHour >= 0 && state->GetCurrentDate().GetHourCount() >= m_EndHour && state->GetAIQueueLength() == 0)
	{
		m_GameTimeFrozen = true;
		if (m_pApplication != nullptr)
			m_pApplication->PostQuit();
	}
	if (!m_GameTimeFrozen)
		state->UpdateClock(static_cast<float>(reading - m_LastClockReading));
	m_LastClockReading = reading;

	// 12. The computer players' slice of the frame.
	if (IsGameRunning())
		state->RunAIQueue(m_pAISliceClock.get());
	// 13. The single-unit panel stays only beside exactly one open unit panel.
	// It shows the one unit, is given a new one, or goes on with its own.
	CollectOpenUnitPanels(m_PanelUnits);
	const bool oneUnitPanel = m_PanelUnits.size() == 1;
	if (!oneUnitPanel)
	{
		if (m_SingleUnitPanel.IsShown() || m_SingleUnitPanel.GetUnit() != nullptr)
			m_SingleUnitPanel.Hide();
	}
	else if (!m_SingleUnitPanel.IsShown() || m_SingleUnitPanel.GetUnit() != m_PanelUnits.front())
	{
		m_SingleUnitPanel.SetUnit(m_PanelUnits.front());
		m_SingleUnitPanel.Show();
	}
	else
		m_SingleUnitPanel.Update();

	// 14. The pause texts follow the clock; the map takes what the windows left; 18. the
	// camera moves with the frame's input.
	UpdatePanelState();
	UpdatePauseTexts();
	if (m_pTopBar != nullptr)
		m_pTopBar->UpdatePauseButton();
	if (IsInputGateOpen())
		HandleMapInput();
	// 15. The order-of-battle browser likewise, then its frame.
	if (!oneUnitPanel && m_OOBBrowser.IsShown())
		m_OOBBrowser.Close();
	// A new single selected unit while it is shown: the browser goes to it.
	if (m_OOBBrowser.IsShown())
		m_OOBBrowser.OnSingleSelection(m_Selection.GetSize() == 1 ? GetSelectedUnit() : nullptr);
	m_OOBBrowser.Update(GetMouse(), static_cast<float>(m_FrameSeconds));
	PlaceSingleUnitPanel();
	// 16. The hierarchy lines follow the first selected army.
	if (m_pLineHierarchy && CSettings::GetInstance().GetMapRenderingOptions().GetRenderHierarchy())
	{
		CUnit* army = nullptr;
		for (CSelectable* object : m_Selection)
			if (object->GetSelectableType() == SELECTABLE_ARMY)
			{
				army = dynamic_cast<CUnit*>(object);
				break;
			}
		m_pLineHierarchy->Update(army);
	}
	UpdateFrontLines();
	// 17. The cursor tells what a click would do; 18. the camera moves; 19. the tooltip of
	// what lies under the mouse.
	UpdateCursor();
	UpdateCamera();
	UpdateTooltip();
	// 24. The right-click menu's entries; a clicked one closes it.
	UpdateRightClickMenu();
	// The message settings' setting window goes once finished; the oldest chat row goes
	// in its time.
	UpdateMessageSettings();
	// The message log follows its category boxes and lays out the rows added.
	RefreshMessageLog();
	UpdateChatList();
	// A requested autosave shows its notice for a frame, then is written.
	UpdateAutosave();
	// The map's colours follow what changed in the game.
	UpdateMapModeRefresh();

	// 21. The frame's input is gone; 22. the frame is drawn.
	m_InputEvents.RemoveAll();
	RenderFrame();
	m_LogToggleGuard = false;
	CheckLeaveGame();
	CloseRequestedLedger();
}

void CInGameIdler::UpdateFrontLines()
{
	// The fronts of units no longer selected go; a selected unit of the player's country
	// under an AI agent whose plan has an operations area gets its fronts once selected.
	if (!m_pFrontManager)
		return;
	m_pFrontManager->Prune();
	const CCountry* player = GetCurrentGameState() != nullptr ? GetCurrentGameState()->GetPlayerTag().GetCountry()
	                                                         : nullptr;
	if (player == nullptr)
		return;
	for (CSelectable* object : m_Selection)
	{
		CUnit* unit = object->GetSelectableType() == SELECTABLE_ARMY ? dynamic_cast<CUnit*>(object) : nullptr;
		CAIAgent* agent = nullptr;
		if (unit != nullptr && unit->GetOwner().GetCountry() == player && unit->IsSelected() &&
		    unit->GetTopAIAgent(agent) && !unit->GetPlan().GetOpsArea().IsEmpty() && !m_pFrontManager->HasUnit(unit))
			m_pFrontManager->BuildForUnit(unit);
	}
}

void CInGameIdler::CloseRequestedLedger()
{
	// 23. A requested close deletes an open ledger and resumes the game its opening
	// paused; without a ledger the request only goes.
	if (!m_LedgerCloseRequest)
		return;
	m_LedgerCloseRequest = false;
	if (!m_pLedger)
		return;
	m_pLedger.reset();
	// As its opening, the ledger's closing changes nothing of a network game's clock.
	if (!IsMultiplayer() && !m_PausedByMenu && IsGameTimeFrozen())
	{
		TogglePause();
		m_PausedByMenu = true;
	}
}

void CInGameIdler::OpenLedger(int page)
{
	if (page != -1)
		m_LastLedgerPage = page;
	// A second open request closes it.
	if (m_pLedger)
	{
		RequestLedgerClose(m_pLedger->GetPage());
		return;
	}
	m_PausedByMenu = IsGameTimeFrozen();
	if (!IsMultiplayer() && !m_PausedByMenu)
		TogglePause();
	LayoutBackground();
	m_pLedger = std::make_unique<CStatisticsLedger>(GetGui(), m_pGraphics, CString(LEDGER_GUI_FILE), this,
	                                                m_LastLedgerPage, CString("topcolor_statistics"));
	m_pLedger->Build();
}

void CInGameIdler::RequestLedgerClose(int page)
{
	m_LastLedgerPage = page;
	m_LedgerCloseRequest = true;
	if (m_pViewBackground != nullptr)
		m_pViewBackground->Hide();
}

void CInGameIdler::CheckLeaveGame()
{
	if (m_LeftGame)
		return;
	const CCurrentGameState* state = CCurrentGameState::GetInstance();
	const CCountryTag tag = state != nullptr ? state->GetPlayerTag() : CCountryTag();
	if (const CCountry* country = tag.GetCountry();
	    country != nullptr && country->GetOwnedProvinces().IsEmpty() && tag.GetTag() != CString("REB"))
		m_LostRequested = true;
	// The game's last day (the defines' end date) ends it for every player: the end-of-game
	// screen shows the outcome.
	const CDefines* defines = CDefines::GetInstance();
	const int endHour = defines != nullptr ? defines->GetEndDate().GetHourCount() : 0;
	const bool ended = state != nullptr && endHour > CKyvDate::GetNullDate().GetHourCount() &&
	                   state->GetCurrentDate().GetHourCount() >= endHour;
	if (m_LostRequested || m_ResignRequested || ended)
	{
		m_LeftGame = true;
		if (ended && !m_LostRequested && !m_ResignRequested)
			LOG_STREAM(LOG_GAME) << "The game reached its end on " << state->GetCurrentDate().ToString()
			                     << ": the player sees the outcome\n";
		else if (m_LostRequested)
			LOG_STREAM(LOG_GAME) << tag.GetTag() << " owns no province: the player watches on\n";
		else
			LOG_STREAM(LOG_GAME) << tag.GetTag() << " resigned: the player watches on\n";
		if (IsMultiplayer())
			ResetSession();
		m_pAlertManager.reset();
		if (CMusic* music = GetMusic())
			music->Stop();
		CloseAllWindows();
		auto observer = std::make_unique<CBackEndIdler>(GetGui(), m_pGraphics, m_pApplication);
		if (m_pApplication != nullptr)
			m_pApplication->SwitchIdler(observer.release());
		else
			m_pObserverScreen = std::move(observer);
	}
	else if (m_FrontEndRequested)
	{
		m_LeftGame = true;
		if (state != nullptr)
			LOG_STREAM(LOG_GAME) << "The game left the playing screen on " << state->GetCurrentDate().ToString()
			                     << "\n";
		LOG_STREAM(LOG_GAME) << "The player went back to the main menu\n";
		m_pAlertManager.reset();
		// Nothing of the screen may point into the game about to be emptied.
		ClearSelection();
		m_pHoveredSelectable = nullptr;
		m_pHoveredProvince = nullptr;
		m_pClickedObject = nullptr;
		m_pRightClickProvince = nullptr;
		m_pReloadTarget = nullptr;
		m_pFrontEndScreen = ReturnToFrontEnd(m_pApplication);
		m_GameReset = true;
	}
	else if (m_QuitRequested)
	{
		m_LeftGame = true;
		if (IsMultiplayer())
			ResetSession();
		if (CMusic* music = GetMusic())
			music->Stop();
		if (m_pApplication != nullptr)
			m_pApplication->PostQuit();
	}
}

void CInGameIdler::CloseAllWindows()
{
	// The log's rows own their copies of the messages: they go while the list is there.
	ClearMessageLogRows();
	ClearSaveList();
	// So do the rows of the selected units, whose windows are about to close.
	DropUnitRows(true);
	CKyvIdler::CloseAllWindows();
	// The screen's own windows are gone with the others: it keeps no pointer to them.
	ReleaseInterface();
}

void CInGameIdler::RecoverFromDeviceLoss()
{
	int& counter = CScreenServices::Get().m_DeviceResetFrames;
	int value = counter;
	const bool reset = m_ResetReported || (m_pGraphics != nullptr && m_pGraphics->HasResetOccurred());
	if (reset)
	{
		m_ResetReported = false;
		if (m_pGraphics != nullptr)
			m_pGraphics->SetResetOccurred(false);
		m_DeviceUsable = true;
		value = RESET_FRAMES;
	}
	else if (value <= 0 && m_DeviceUsable)
		return;
	m_FrameSeconds = 0.0;
	counter = value - 1;
	m_InputEvents.RemoveAll();
	// The camera moves again once the screen takes input again.
	if (counter == 0)
		if (CMapCamera* camera = GetCamera())
			camera->SetScrollLocked(m_CameraLockSaved);
}

void CInGameIdler::TogglePause()
{
	// In a network game every machine pauses and resumes together: the request goes
	// through the command stream (the top bar's pause button as the Pause key does).
	if (IsMultiplayer() && IsLobbyReady())
	{
		if (const CCurrentGameState* state = GetCurrentGameState())
			PostCommand(std::make_unique<CPauseGame>(state->GetLocalPlayer().GetName(), false, false));
		return;
	}
	if (m_GameTimeFrozen)
		StartGameTime();
	else
		m_GameTimeFrozen = true;
}

void CInGameIdler::IncreaseSpeed()
{
	const CCurrentGameState* state = CCurrentGameState::GetInstance();
	if (!MayChangeSpeed())
		return;
	if (state != nullptr && state->GetGameSpeed() + 1 < CCurrentGameState::SPEED_COUNT)
		PostCommand(std::make_unique<CIncreaseGameSpeedCommand>());
	PlayClickOnce();
}

void CInGameIdler::PlayClickOnce()
{
	if (CSound* sound = GetSound())
		if (const int click = GetSoundIndex(CString("click"), false); click >= 0)
			sound->PlayIfIdle(click);
}

bool CInGameIdler::MayChangeSpeed() const
{
	const CCurrentGameState* state = CCurrentGameState::GetInstance();
	return !IsMultiplayer() || (state != nullptr && state->IsHost());
}

void CInGameIdler::DecreaseSpeed()
{
	const CCurrentGameState* state = CCurrentGameState::GetInstance();
	if (!MayChangeSpeed())
		return;
	if (state != nullptr && state->GetGameSpeed() > 0)
		PostCommand(std::make_unique<CDecreaseGameSpeedCommand>());
	PlayClickOnce();
}

void CInGameIdler::SetPauseText(bool forced, const CString& name, int countdown)
{
	// The request is judged by whether game time stands still now: the pause key of a game
	// alone, the game menu and the ledger freeze and start it without a request, so the
	// pause record is told first (else a message's pause after the player resumed by key
	// would be taken for a resume).
	CPauseState& pause = GetPauseState();
	pause.SetPaused(m_GameTimeFrozen);
	CKyvIdler::SetPauseText(forced, name, countdown);
	if (pause.IsPaused())
		m_GameTimeFrozen = true;
	else if (m_GameTimeFrozen)
		StartGameTime();
}

void CInGameIdler::AddToSelection(CSelectable* object)
{
	if (object != nullptr && m_Selection.CanAdd(object))
	{
		m_Selection.Add(object);
		// The open orders view was for the units selected before.
		CloseOrdersPanel();
	}
}

void CInGameIdler::Deselect(CSelectable* object)
{
	if (object == nullptr)
		ClearSelection();
	else if (m_Selection.Contains(object))
	{
		m_Selection.Remove(object);
		DropUnitRow(dynamic_cast<const CUnit*>(object));
		CloseOrdersPanel();
		// The panel never shows a unit that left the selection (which may be about to go).
		if (m_SingleUnitPanel.GetUnit() == object)
			m_SingleUnitPanel.Hide();
	}
}

void CInGameIdler::ClearSelection()
{
	m_Selection.Clear();
	DropUnitRows(false);
	CloseOrdersPanel();
	if (m_SingleUnitPanel.GetUnit() != nullptr)
		m_SingleUnitPanel.Hide();
}

bool CInGameIdler::IsSelected(const CSelectable* object) const
{
	return m_Selection.Contains(const_cast<CSelectable*>(object));
}

CUnit* CInGameIdler::GetSelectedUnit() const
{
	if (m_Selection.IsEmpty())
		return nullptr;
	CSelectable* first = m_Selection.GetHeadData();
	const int type = first->GetSelectableType();
	if ((m_Selection.GetSize() == 1 && type == SELECTABLE_ARMY) || type == 1 || type == 2)
		return dynamic_cast<CUnit*>(first);
	return nullptr;
}

bool CInGameIdler::HasSelectedUnit() const
{
	for (CSelectable* object : m_Selection)
		if (object->GetSelectableType() == SELECTABLE_ARMY)
			return true;
	return false;
}

void CInGameIdler::OnLostDevice()
{
	m_DeviceUsable = false;
	if (m_pLineDrawer)
		m_pLineDrawer->OnLostDevice();
}

void CInGameIdler::OnResetDevice()
{
	if (m_pLineDrawer)
		m_pLineDrawer->OnResetDevice();
	m_ResetReported = true;
	GetSound()->SetEnabled(true);
}

void CInGameIdler::StartMultiplayerGame()
{
	CKyvIdler::StartMultiplayerGame();
	if (!m_pMultiplayerHandler)
		m_pMultiplayerHandler = std::make_unique<CMultiplayerHandler>(*this);
}
