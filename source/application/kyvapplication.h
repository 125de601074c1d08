#pragma once
// The game's application: the engine application with the game's name and version,
// the game session, the start-up script and the game's initialisation (defines,
// cursors, sound, graphics and interface definitions, databases, events, history, the
// front end, bookmarks). The start-up (startup.h) makes one, initialises it and runs
// its main loop.

#include "app/application.h"
#include "core/string.h"
#include "defs/datafiles.h"
#include "gamestate/bookmark.h"

#include <memory>
#include <vector>

class CAnimationSystem;
class CClock;
class CCommand;
class CFlagTextureMap;
class CDefinesReloader;
class CKyvGraphics;
class CKyvGui;
class CGraphicalMap;
class CMap;
class CMapCamera;
class CMapWorld;
class CSession;
class CSettings;

// The screen the game opens with until the front end takes its place: every frame it
// polls the mouse and keyboard, as every screen does.
class CStartIdler : public CIdler
{
public:
	void Update() override;
	void SetInputDevices(CMouse* mouse, CKeyboard* keyboard) override;
	void Enter() override;
	void Leave() override;

private:
	CMouse* m_pMouse = nullptr;
	CKeyboard* m_pKeyboard = nullptr;
};

// What the command line sets for a game the main menu starts (test runs): the fixed frame
// time (0: real time), the seed, whether the computer players stay off, and the days after
// which the program ends (-1: none).
struct SMenuGameOptions
{
	double m_FrameTime = 0.0;
	int m_Seed = 1;
	bool m_NoAI = false;
	int m_Days = -1;
};

class CKyvApplication : public CApplication
{
public:
	static constexpr const char* NAME = "Zorv";
	static constexpr const char* VERSION_TEXT = "Zorv v2.03b";
	// The least version of the data set that the game accepts.
	static constexpr int DATA_MIN_VALUE = 1010;
	// The cursor files of the gfx folder, in cursor slot order.
	static constexpr int CURSOR_FILE_COUNT = 13;
	static const char* const CURSOR_FILES[CURSOR_FILE_COUNT];

	// Creates the window (see CApplication), the initial game session, the clock, runs
	// the start-up script "/autoexec.lua" of the script folder in every Lua state (a
	// script that is missing or fails is reported and the start goes on) and registers
	// the reload of the defines under "defines".
	CKyvApplication(CSystemInterface* system, CSettings* settings);
	~CKyvApplication() override;

	// The initialisation, in order: defines, the engine's own, cursors, sound,
	// graphics and their ".gfx" files, the ".gui" files, the databases, events, sound
	// effects, flags, history, the front end, the data checksum and the bookmarks. A
	// data file opened by name that cannot be opened throws CFileException.
	void AppInit() override;
	// The front end that the initialisation switches to: the screens make it, and their
	// folder installs the maker (ingame/kyvidler.cpp) before the program starts; without
	// one the start screen stays.
	using TFrontEndMaker = CIdler* (*)(CKyvApplication& application);
	static void SetFrontEndMaker(TFrontEndMaker maker) { s_FrontEndMaker = maker; }
	// The databases the game needs before any game starts: modifiers, message types,
	// the countries and the map, which the game state then holds.
	void LoadDatabases();
	// Chains the checksums of the rule files into the data number of the data version
	// record: "common" and "common/countries" of the game unless the mod replaces
	// "common", then those of the mod's "common" when it uses one. Logs "Checksum is "
	// with the record's text and its data number (Setup).
	void CreateChecksum();

	// Builds the graphical map once ("initialise map" and its timings): the 3D map of the
	// loaded map, with the map camera over its middle (or where "debug_map_camera"
	// puts it). False without a loaded map or a graphics device (nothing is built).
	bool BuildGraphicalMap();
	bool HasGraphicalMap() const { return m_pGraphicalMap != nullptr; }
	CGraphicalMap* GetGraphicalMap() const { return m_pGraphicalMap.get(); }
	// The map camera (null before the graphical map is built), and the width and height
	// of the map area it considers (CMapCamera::GetHorizontalViewRange and
	// GetVerticalViewRange; 0 without a camera).
	CMapCamera* GetMapView() const { return m_pMapCamera.get(); }
	int GetMapViewWidth() const;
	int GetMapViewHeight() const;
	// The front end's map mode (the political map with display mode 2), or the one the
	// debug camera names, and its views textures.
	void ApplyMapMode();

	// The game session (owned): setting deletes the previous one first.
	CSession* GetSession() const { return m_pSession.get(); }
	void SetSession(CSession* session);
	// A new offline session as the program starts with ("InitialSession"), not yet given
	// to anybody: what a screen leaving a network game falls back on.
	static CSession* CreateOfflineSession();
	const SMenuGameOptions& GetMenuGameOptions() const { return m_MenuGameOptions; }
	void SetMenuGameOptions(const SMenuGameOptions& options) { m_MenuGameOptions = options; }
	// The lobby session (not owned).
	CSession* GetLobbySession() const { return m_pLobbySession; }
	CSession* SetLobbySession(CSession* session);
	// The lobby login: the user name and the session token the lobby gave at login.
	// The password itself is never kept; ClearLobbyLogin wipes the token at logout.
	const CString& GetLobbyUserName() const { return m_LobbyUserName; }
	void SetLobbyUserName(const CString& name) { m_LobbyUserName = name; }
	const CString& GetLobbyToken() const { return m_LobbyToken; }
	void SetLobbyToken(const CString& token) { m_LobbyToken = token; }
	void ClearLobbyLogin();

	// Hands the command to the game session; without one it is dropped.
	void PostCommand(std::unique_ptr<CCommand> command);
	// The game session's frame, then the lobby session's.
	void UpdateSessions();
	void IncrementDataChecksum();

	// The clock that times the steps of the initialisation.
	CClock* GetClock() const { return m_pClock.get(); }
	CSettings& GetUserSettings() const { return *m_pUserSettings; }
	CKyvGraphics* GetGraphics() const { return m_pGraphics.get(); }
	CKyvGui* GetGui() const { return m_pGui.get(); }
	// Every country's flag in one texture; null before the start has loaded it.
	CFlagTextureMap* GetFlagTextureMap() const { return m_pFlagTextureMap.get(); }

	// The files of a game folder with one extension (defs/datafiles.h).
	static std::vector<CString> CollectDataFiles(int folder, const CString& extension)
	{
		return ::CollectDataFiles(folder, extension);
	}
	// The bookmarks of "common/bookmarks.txt", in file order.
	const std::vector<CBookmark>& GetBookmarks() const { return m_Bookmarks; }

private:
	void InitCursors();
	void InitSound();
	void InitGraphics();
	void InitGui();
	void InitHistory();
	// Makes or loads the flag atlas of the countries read.
	void LoadFlags();
	void ReadBookmarks(const CString& path);
	// The seconds since the previous timing point, logged as "text" + seconds + ">".
	void LogTiming(const char* text);

	// Made first and deleted last: it starts and stops the animation kit.
	std::unique_ptr<CAnimationSystem> m_pAnimationSystem;
	std::unique_ptr<CClock> m_pClock;
	std::vector<CBookmark> m_Bookmarks;
	CSettings* m_pUserSettings;
	std::unique_ptr<CDefinesReloader> m_pDefinesReloader;
	std::unique_ptr<CSession> m_pSession;
	CSession* m_pLobbySession = nullptr;
	CString m_LobbyUserName;
	CString m_LobbyToken;
	std::unique_ptr<CKyvGraphics> m_pGraphics;
	std::unique_ptr<CKyvGui> m_pGui;
	std::unique_ptr<CMap> m_pMap;
	std::unique_ptr<CMapWorld> m_pWorld;
	std::unique_ptr<CMapCamera> m_pMapCamera;
	std::unique_ptr<CGraphicalMap> m_pGraphicalMap;
	std::unique_ptr<CFlagTextureMap> m_pFlagTextureMap;
	double m_LastTimingPoint = 0.0;
	SMenuGameOptions m_MenuGameOptions;
	static inline TFrontEndMaker s_FrontEndMaker = nullptr;
};
