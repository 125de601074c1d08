/*
 * Brings the game up, holds its long-lived objects and takes them down again. The constructor
 * makes what needs no graphics: animation system, session, clock and the reload of the defines.
 * AppInit then builds the rest in a fixed order, each stage using what earlier ones left in the
 * members: graphics before GUI, databases before flags and history. The graphical map and its
 * camera come later, on request, through BuildGraphicalMap. The destructor releases things so that
 * users go before what they point to. LogTiming's shared timing point links the stages, each log
 * line covering the time since the last.
 */
#include "application/kyvapplication.h"

#include "country/country.h"
#include "defs/maprenderingoptions.h"
#include "gamestate/mapcamera.h"
#include "markers/graphicalmap.h"
#include "gamestate/datachecksum.h"

#include "app/memoryinfo.h"
#include "app/reloaddispatch.h"
#include "core/array.h"
#include "core/exception.h"
#include "defs/datafilecheck.h"
#include "defs/defines.h"
#include "defs/directorysettings.h"
#include "defs/graphicalculturetype.h"
#include "markers/flagtexturemap.h"
#include "markers/linehierarchy.h"
#include "markers/masked3dflag.h"
#include "markers/shields.h"
#include "terrain/projection.h"
#include "defs/modifierdatabase.h"
#include "defs/modifierdefinition.h"
#include "graphics/animationcatalogue.h"
#include "graphics/animationsystem.h"
#include "gamestate/musicmanager.h"
#include "defs/rule.h"
#include "defs/settings.h"
#include "defs/soundconfiguration.h"
#include "events/eventmanager.h"
#include "files/lexer.h"
#include "files/reader.h"
#include "country/countrysetup.h"
#include "commands/clockcommands.h"
#include "country/countrytag.h"
#include "gamestate/currentgamestate.h"
#include "gamestate/gamestart.h"
#include "gamestate/mapworld.h"
#include "map/building.h"
#include "map/map.h"
#include "graphics/kyvgraphics.h"
#include "gui/kyvgui.h"
#include "history/historymanager.h"
#include "log/logstream.h"
#include "lua/luainterface.h"
#include "messages/messagehandler.h"
#include "net/command.h"
#include "net/session.h"
#include "platform/clock.h"
#include "platform/input.h"
#include "platform/systeminterface.h"
#include "sound/sdlmusic.h"
#include "sound/sound.h"

#include <SDL.h>

#include <algorithm>

// The position in this list is the cursor's slot, so a file inserted in the middle shifts the
// slots after it. With fewer names than CURSOR_FILE_COUNT the rest would be null pointers, which
// InitCursors would pass on as file names; with more the array does not compile.
const char* const CKyvApplication::CURSOR_FILES[CURSOR_FILE_COUNT] = {
    "/cursors/normal.cur",        "/cursors/busy.ani",           "/cursors/cant_move.cur",
    "/cursors/dragselect.ani",    "/cursors/selected.cur",       "/cursors/no_move.ani",
    "/cursors/friendly_move.ani", "/cursors/attack_move.ani",    "/cursors/embark.cur",
    "/cursors/exploration.cur",   "/cursors/deploy_valid.ani",   "/cursors/deploy_not_valid.cur",
    "/cursors/objective.cur"};

void CStartIdler::Update()
{
	// Both pointers are null until SetInputDevices is called, and either may be null afterwards,
	// so each device is checked on its own.
	if (m_pMouse)
		m_pMouse->Update();
	if (m_pKeyboard)
		m_pKeyboard->Update();
}

void CStartIdler::SetInputDevices(CMouse* mouse, CKeyboard* keyboard)
{
	// Plain pointers are kept: this screen does not delete the devices, and they must outlive its
	// updates or be replaced by null here.
	m_pMouse = mouse;
	m_pKeyboard = keyboard;
}

// Nothing to do on entering or leaving, as this screen holds nothing but the two device pointers.
void CStartIdler::Enter()
{
}

void CStartIdler::Leave()
{
}

namespace
{
// Used by both the constructor and CreateOfflineSession, so a session made to fall back on has the
// same parameters as the one the program started with.
CSessionParameters InitialSessionParameters()
{
	CSessionParameters parameters;
	parameters.m_SessionName = "InitialSession";
	parameters.m_AddressText = "NoAdress";
	parameters.m_Mode = 2;
	parameters.m_Port = 666;
	parameters.m_PeerLimit = 32;
	return parameters;
}

// The caller's text ends with an open bracket and this closes it: "Used RAM after sound init ["
// with 250000 KB in use logs "Used RAM after sound init [250000 KB]".
void LogMemory(const char* text)
{
	LOG_STREAM(LOG_MEMORY) << text << static_cast<int>(GetProcessMemoryKB()) << " KB]\n";
}

} // namespace

CKyvApplication::CKyvApplication(CSystemInterface* system, CSettings* settings)
	: CApplication(system, settings, NAME, VERSION_TEXT), m_pUserSettings(settings)
{
	// Made before the graphics exist; InitGraphics connects the two, and the destructor
	// disconnects them again before the graphics go.
	m_pAnimationSystem = std::make_unique<CAnimationSystem>();
	GetDataVersion().SetMinValue(DATA_MIN_VALUE);
	m_pSession = std::make_unique<CSession>(InitialSessionParameters());
	// The system interface hands over a new clock, which this object then owns. It is not started
	// here but in AppInit.
	m_pClock.reset(system->CreateClock());
	RunStartupScript();
	m_pDefinesReloader = std::make_unique<CDefinesReloader>();
	// The registration takes a plain pointer, so the reloader has to stay alive until the
	// destructor has unregistered it under the same name.
	RegisterReloadable("defines", m_pDefinesReloader.get());
	SetLoadingScreenHandler([](CKyvGraphics* graphics, const char* key) { graphics->DrawLoadingScreen(key); });
}

// Also has to work when AppInit has not run or stopped half way: the graphics are tested before
// use, and resetting an empty pointer does nothing. The animation system needs no test, since the
// constructor makes it.
CKyvApplication::~CKyvApplication()
{
	// Taken away first, so that no later step of the release can draw a loading screen on graphics
	// that are being dismantled.
	SetLoadingScreenHandler(nullptr);
	UnregisterReloadable("defines", m_pDefinesReloader.get());
	m_pDefinesReloader.reset();
	// The game state outlives this call and may not exist at all. Its idler is cleared so that it
	// keeps no pointer to a screen.
	if (CCurrentGameState* state = CCurrentGameState::GetInstance())
		state->SetIdler(nullptr);
	// The game session is owned and deleted here; the lobby session is not owned and is left to
	// its owner.
	m_pSession.reset();
	ReleaseMusic();
	ReleaseSound();
	// The map's records point into the provinces: it goes before them.
	m_pGraphicalMap.reset();
	// Its texture goes before the device.
	if (m_pGraphics)
		m_pGraphics->SetFlagAtlas(nullptr);
	m_pFlagTextureMap.reset();
	m_pMapCamera.reset();
	ReleaseGameDatabases();
	m_pWorld.reset();
	m_pMap.reset();
	// The GUI was built with a plain pointer to the graphics, so it goes while they still exist.
	m_pGui.reset();
	// The animation system lives longer than the graphics, so the pointer InitGraphics gave it is
	// cleared before they are deleted.
	m_pAnimationSystem->SetGraphics(nullptr);
	// The markers' declaration goes before the device.
	ReleaseMasked3dFlagEffect();
	CLineHierarchyRenderer::Get().Release();
	m_pGraphics.reset();
	DeleteAnimationCatalogue();
	m_pAnimationSystem.reset();
}

// Each call also moves the timing point, so intervals follow one another without gaps. With the
// last point at 2.0 and the clock at 3.5, "Loading GUI <" logs "Loading GUI <1.5>", and the next
// interval counts from 3.5. An extra call in between therefore shortens what the next line
// reports.
void CKyvApplication::LogTiming(const char* text)
{
	const double now = m_pClock->GetTime();
	LOG_STREAM(LOG_TIMING) << text << (now - m_LastTimingPoint) << ">\n";
	m_LastTimingPoint = now;
}

void CKyvApplication::InitCursors()
{
	LOG_STREAM(LOG_KERNEL_RELEASE) << "Cursors Defines\n";
	CArray<CString> names;
	for (const char* file : CURSOR_FILES)
		names.push_back(ResolveDataFile(FOLDER_GFX, file));
	// Without a mouse the resolved names are simply dropped and the start goes on.
	if (CMouse* mouse = GetInputDevice())
	{
		mouse->LoadCursors(names);
		mouse->SetCursor(1);
	}
	SDL_ShowCursor(SDL_ENABLE);
}

// Sound effects and music: silent forms when the master volume is negative or there is
// no audio device; the settings' volumes and the title music.
void CKyvApplication::InitSound()
{
	// The volumes come from the user's settings, the time from the clock that AppInit has started
	// by now.
	SetUpSoundAndMusic(m_pUserSettings->GetMasterVolume(), m_pUserSettings->GetMusicVolume(),
	                   m_pUserSettings->GetSoundFxVolume(), static_cast<float>(m_pClock->GetTime()));
	CMusicManager::GetInstance()->LoadFolder();
}

void CKyvApplication::InitGraphics()
{
	LOG_STREAM(LOG_KERNEL_RELEASE) << "Initialise Graphics...\n";
	// The map markers' types are made by the type factory as the ".gfx" files are read.
	RegisterShieldTypes();
	RegisterMasked3dFlagTypes();
	RegisterProjectionTypes();
	m_pGraphics = std::make_unique<CKyvGraphics>(GetWindow(), &GetGraphicsSettings());
	// From here on the animation system holds a plain pointer to graphics owned by this object.
	m_pAnimationSystem->SetGraphics(m_pGraphics.get());
	LOG_STREAM(LOG_KERNEL_RELEASE) << "Graphics Done\n";
}

void CKyvApplication::InitGui()
{
	m_pGraphics->DrawLoadingScreen("LOADING_GUI_DEF");
	// Made after the graphics: the GUI builds its hit lists and gadgets through them.
	m_pGui = std::make_unique<CKyvGui>(m_pGraphics.get(), this);
	const std::vector<CString> guiFiles = CollectDataFiles(FOLDER_INTERFACE, ".gui");
	// An empty list is reported here because the loop below would pass over it without a word.
	if (guiFiles.empty())
		ReportMissingDataFiles(ResolveDataFile(FOLDER_INTERFACE, ""), "interface definition (.gui)");
	for (const CString& path : guiFiles)
	{
		ReportBlankDataFile(path);
		// The reader takes ownership of the lexer, and both end with the loop's turn, so one
		// definition file is closed before the next is opened.
		CReader reader(std::make_unique<CTextLexer>(path), path);
		m_pGui->ReadDefinitionFile(reader);
		LOG_STREAM(LOG_SETUP) << "Loaded GUI Definition File: " << path << "\n";
	}
	// Types name the types they inherit from, which may come from any file.
	m_pGui->ResolveTypes();
	// The message pop-ups are built from this window: without it no pop-up can be shown.
	if (!dynamic_cast<CKyvDialogGuiType*>(m_pGui->FindType("DefaultPopup")))
		LOG_STREAM(LOG_ERROR) << "Error: no interface file defines the window \"DefaultPopup\" "
		                         "(interface/popups.gui): message pop-ups cannot be shown\n";
	LogMemory("Used RAM after GUI loaded [");
	LogTiming("Loading GUI <");
	LogMemory("Used RAM after GUI inited [");
}

void CKyvApplication::LoadDatabases()
{
	// The map and the world are handed over as the owning pointers themselves, so that the call
	// can fill them. The game state then gets a plain pointer to the map, which stays owned here.
	LoadGameDatabases(m_pGraphics.get(), m_pMap, m_pWorld);
	GetCurrentGameState()->Initialize(m_pMap.get());
}

// Puts the game state at the start date and replays the history up to it. It needs the defines for
// that date and the databases that the history changes, so AppInit runs it after both.
void CKyvApplication::InitHistory()
{
	CCurrentGameState* state = GetCurrentGameState();
	state->SetCurrentDate(CDefines::GetInstance()->GetStartDate());
	state->Reset();
	state->SetTutorial(false);
	state->SetTutorialNumber(0);
	CHistoryManager& history = CHistoryManager::GetInstance();
	// Two passes that meet at the end of the undated history: first the undated entries, then the
	// dated ones up to the current date, so that dated changes are applied on top of the basic
	// set-up.
	history.ExecuteHistory(CKyvDate::GetHistoryStart(), CKyvDate::GetUndatedHistoryEnd());
	history.ExecuteHistory(CKyvDate::GetUndatedHistoryEnd(), state->GetCurrentDate());
}

void CKyvApplication::LoadFlags()
{
	// The flags and the cached atlas lie in the graphics folder's "flags" folder: the
	// mod's when it replaces the folder, the mod's cache with the game's flags under the
	// mod's own where it extends it.
	SFlagFolders folders;
	folders.base = ResolveDataFile(FOLDER_GFX, "/flags");
	folders.cache = folders.base;
	if (const CDirectorySettings* settings = CDirectorySettings::GetInstance())
	{
		// With the directory settings there are three outcomes. Replace: base and cache are both
		// the mod's folder. Extend: base stays the game's, while mod and cache are the mod's. Any
		// other mode: base and cache are the game's, and the mod folder stays unset.
		folders.base = settings->GetFolder(FOLDER_GFX) + "/flags";
		folders.cache = folders.base;
		const int mode = settings->GetFolderMode(FOLDER_GFX);
		const CString modFolder = settings->GetModFolder(FOLDER_GFX) + "/flags";
		if (mode == FOLDER_MODE_REPLACE)
			folders.base = folders.cache = modFolder;
		else if (mode == FOLDER_MODE_EXTEND)
		{
			folders.mod = modFolder;
			folders.cache = modFolder;
		}
	}
	// The assignment below deletes an atlas loaded earlier, so the graphics must let go of it
	// first. They get the new one after it has been loaded.
	if (m_pGraphics)
		m_pGraphics->SetFlagAtlas(nullptr);
	m_pFlagTextureMap = std::make_unique<CFlagTextureMap>(93, 64);
	m_pFlagTextureMap->Load(folders, CCountryDataBase::GetInstance(), m_pGraphics.get());
	// Texts draw their flags from it.
	if (m_pGraphics)
		m_pGraphics->SetFlagAtlas(m_pFlagTextureMap.get());
}

void CKyvApplication::ReadBookmarks(const CString& path)
{
	// Starts as true and is passed to the reader to report failure. The list is replaced either
	// way, and a failure is logged without stopping the start.
	bool read = true;
	m_Bookmarks = ReadBookmarkFile(path, read);
	if (!read)
		LOG_STREAM(LOG_ERROR) << "Failed to read bookmarkfile.\n";
}

void CKyvApplication::AppInit()
{
	const CString cultureFile = ResolveDataFile(FOLDER_COMMON, "/graphicalculturetype.txt");
	const CString bookmarksFile = ResolveDataFile(FOLDER_COMMON, "/bookmarks.txt");

	LOG_STREAM(LOG_KERNEL_RELEASE) << "Initialise Defines\n";
	// The defines come first because later stages read them, such as InitHistory for the start
	// date.
	CDefines::GetInstance()->ReadFromLua();
	// The steps of the initialisation are timed from here.
	m_pClock->Reset();
	m_pClock->Start();
	// The first LogTiming below counts from this point, so its music and sound line also includes
	// the engine's own initialisation and the cursors.
	m_LastTimingPoint = m_pClock->GetTime();
	LOG_STREAM(LOG_KERNEL_RELEASE) << "App Init\n";
	CApplication::AppInit();
	InitCursors();

	LogMemory("Used RAM before sound&music [");
	LOG_STREAM(LOG_KERNEL_RELEASE) << "Sound...\n";
	InitSound();
	LogTiming("Initiliasing Music & Sound<");
	LogMemory("Used RAM after sound init [");

	InitGraphics();
	CGraphicalCultureTypeDatabase::GetInstance().LoadFile(cultureFile);
	LogMemory("Used RAM CKyvGraphics construction [");
	const std::vector<CString> gfxFiles = CollectDataFiles(FOLDER_INTERFACE, ".gfx");
	if (gfxFiles.empty())
		ReportMissingDataFiles(ResolveDataFile(FOLDER_INTERFACE, ""), "graphics definition (.gfx)");
	// All definition files are read before the effects are made and the types loaded, so it does
	// not matter which file defines a type.
	for (const CString& path : gfxFiles)
	{
		ReportBlankDataFile(path);
		CReader reader(std::make_unique<CTextLexer>(path), path);
		m_pGraphics->ReadDefinitionFile(reader);
	}
	// The markers' shared effects, now that the types are known.
	InitMasked3dFlagEffect(*m_pGraphics);
	CLineHierarchyRenderer::Get().Init(m_pGraphics.get());
	// Messages on the map are drawn with this object type.
	if (!m_pGraphics->FindObjectType("MessageMapText"))
		LOG_STREAM(LOG_ERROR) << "Error: no graphics file defines the object type \"MessageMapText\" "
		                         "(interface/messages.gfx): messages cannot be shown on the map\n";
	LogTiming("Loading .gfx files <");
	LogMemory("Used RAM after .gfx files [");
	// The types needed on every screen load behind the first loading screen's bar.
	m_pGraphics->ShowFirstLoadingScreen(ResolveDataFile(FOLDER_GFX, SFirstLoadingScreen::FILE),
	                                    SFirstLoadingScreen::BAR_LEFT, SFirstLoadingScreen::BAR_BOTTOM,
	                                    SFirstLoadingScreen::BAR_HEIGHT, SFirstLoadingScreen::BAR_COLOR);
	m_pGraphics->LoadAllTypes();
	m_pGraphics->DrawLoadingScreen("LOADING_MAP_SPRITES");
	LogTiming("Initialise Graphics<");
	LogMemory("Used RAM after InitGraphics [");

	InitGui();

	LoadDatabases();
	// InitGui ended with a timing of its own, so this interval covers LoadDatabases alone.
	LogTiming("****> databases was total of <");

	m_pGraphics->DrawLoadingScreen("LOAD_EVENTS");
	CEventManager::GetInstance().Load();
	LogTiming("Loading Events <");

	m_pGraphics->DrawLoadingScreen("LOADING_SOUNDS");
	LoadSoundDefinitions();
	LogTiming("Loading Soundeffects <");

	// The atlas is made from the country database, so this cannot move ahead of LoadDatabases.
	LoadFlags();
	LogTiming("Loading Flags <");

	InitHistory();
	LogTiming("history execute <");

	// Switched to after databases, events, flags and history are in place, so the front end opens
	// on a complete game state. The checksum and the bookmarks are still to come: a front end must
	// not read the bookmarks while it is being made.
	if (s_FrontEndMaker)
		SwitchIdler(s_FrontEndMaker(*this));
	LogTiming("Idler Initialised <");

	CreateChecksum();
	ReadBookmarks(bookmarksFile);
}

bool CKyvApplication::BuildGraphicalMap()
{
	LOG_STREAM(LOG_KERNEL_RELEASE) << "initialise map\n";
	// A repeated call keeps the existing map and camera, with the camera where the player left it,
	// and still reports success.
	if (m_pGraphicalMap)
		return true;
	if (!m_pGraphics || !m_pGraphics->GetDevice() || !m_pMap || !m_pMap->IsLoaded())
		return false;
	// Timed with the application's own clock time rather than LogTiming, which leaves the timing
	// point of the initialisation alone.
	double start = GetClockTime();
	m_pGraphicalMap = std::make_unique<CGraphicalMap>(m_pGraphics.get());
	LOG_STREAM(LOG_TIMING) << "Initialising Graphical Map <" << (GetClockTime() - start) << ">\n";
	start = GetClockTime();
	m_pMapCamera = std::make_unique<CMapCamera>(m_pGraphics->GetResolution().first, m_pGraphics->GetResolution().second,
	                                            m_pMap->GetWidth(), m_pMap->GetHeight());
	const CDebugMapCamera& debug = m_pUserSettings->GetDebugMapCamera();
	// The debug camera sets zoom and position and turns off the fading of labels; otherwise the
	// camera keeps its initial zoom and is placed over the middle.
	if (debug.IsSet())
	{
		m_pGraphicalMap->GetProvinceManager().SetNoLabelFade(true);
		m_pMapCamera->SetZoom(debug.GetZoom());
		m_pMapCamera->SetPosition(debug.GetX(), debug.GetY());
	}
	else
		m_pMapCamera->SetPosition(static_cast<float>(m_pMap->GetWidth() / 2), static_cast<float>(m_pMap->GetHeight() / 2));
	LOG_STREAM(LOG_TIMING) << "Cleaning up after Graphical Map <" << (GetClockTime() - start) << ">\n";
	return true;
}

void CKyvApplication::ApplyMapMode()
{
	// This test also covers the map used below, since BuildGraphicalMap makes a graphical map only
	// from a loaded one.
	if (!m_pGraphicalMap)
		return;
	const CDebugMapCamera& debug = m_pUserSettings->GetDebugMapCamera();
	if (debug.IsSet() && debug.GetMapMode() >= 0)
	{
		// A viewing country also shows the province names (near the ground).
		if (!debug.GetViewer().IsEmpty())
		{
			m_pMap->SetMapModeCountry(CCountryDataBase::GetInstance().FindTag(debug.GetViewer()));
			m_pGraphicalMap->RefreshChangedProvinces(2, {-1});
		}
		// An index that is refused falls through to the default map mode below, so the map never
		// stays without one; the viewing country set above remains in force.
		if (m_pGraphicalMap->SetMapModeByIndex(debug.GetMapMode()))
		{
			m_pGraphicalMap->RefreshViewsTextures(true);
			return;
		}
	}
	// A reference into the user's settings: the three changes are made in the settings themselves,
	// not in a copy.
	CMapRenderingOptions& options = m_pUserSettings->GetMapRenderingOptions();
	options.SetAllowedLayerMask(0xff9a);
	options.SetMapModeFlag(false);
	options.SetDisplayMode(2);
	m_pGraphicalMap->SetDefaultMapMode();
	m_pGraphicalMap->RefreshViewsTextures(true);
}

int CKyvApplication::GetMapViewWidth() const
{
	return m_pMapCamera ? m_pMapCamera->GetHorizontalViewRange() : 0;
}

int CKyvApplication::GetMapViewHeight() const
{
	return m_pMapCamera ? m_pMapCamera->GetVerticalViewRange() : 0;
}

CSession* CKyvApplication::CreateOfflineSession()
{
	// The caller owns the result until it passes it to SetSession, which takes it over.
	return new CSession(InitialSessionParameters());
}

void CKyvApplication::SetSession(CSession* session)
{
	// Setting the current session again must do nothing: the reset below would delete it and then
	// store a pointer to the deleted object.
	if (session == m_pSession.get())
		return;
	// Emptied in a step of its own so that GetSession gives null while the old session is being
	// destroyed, not the new one.
	m_pSession.reset();
	m_pSession.reset(session);
}

CSession* CKyvApplication::SetLobbySession(CSession* session)
{
	// The earlier lobby session is not deleted, and whoever deletes one must set null here first,
	// or UpdateSessions would call into it. The argument is returned so that a caller can create
	// and register a session in one expression.
	m_pLobbySession = session;
	return session;
}

void CKyvApplication::ClearLobbyLogin()
{
	// Overwritten before it is let go, so that no copy of the token stays in memory.
	std::string& token = const_cast<std::string&>(m_LobbyToken.GetStdString());
	std::fill(token.begin(), token.end(), '\0');
	m_LobbyToken = CString();
	m_LobbyUserName = CString();
}

void CKyvApplication::PostCommand(std::unique_ptr<CCommand> command)
{
	// The command belongs to the parameter, so without a session it is destroyed when the call
	// returns.
	if (m_pSession)
		m_pSession->PostCommand(std::move(command));
}

void CKyvApplication::UpdateSessions()
{
	if (m_pSession)
		m_pSession->Update();
	// Tested after the game session's update, so a lobby session cleared during that update is not
	// touched. One session held in both places would be updated twice a frame.
	if (m_pLobbySession)
		m_pLobbySession->Update();
}

void CKyvApplication::CreateChecksum()
{
	if (m_pGraphics)
		m_pGraphics->DrawLoadingScreen("CREATING_CHKSUM");
	const double start = GetClockTime();
	// A reference to the application's own version record: the checksums go straight into it, and
	// it is logged once they are in.
	CVersion& version = GetDataVersion();
	AddGameDataChecksums(version, CDirectorySettings::GetInstance());
	LOG_STREAM(LOG_TIMING) << "Creating checksum for all files took " << (GetClockTime() - start) << " seconds.\n";
	LogDataChecksum(version);
	LOG_STREAM(LOG_SETUP) << "Testversion 4(settings)\n";
}

void CKyvApplication::IncrementDataChecksum()
{
	// Changes the same record that CreateChecksum fills, so afterwards the data number no longer
	// equals the one computed from the files.
	GetDataVersion().SetData(GetDataVersion().GetData() + 1);
}
