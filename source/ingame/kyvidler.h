#pragma once
// CKyvIdler: the base of the game's screen controllers (the front end, the playing
// screen, the screen after a lost country). Beside the engine's idler it keeps what
// every screen shares: the GUI manager, the objects updated every frame (dialogs and
// pop-ups, owned), the dirty flags with the queue of ids whose views need a refresh,
// the multiplayer flag, the tooltip box, the message log, the pause, the autosave
// request and the session; and one interface through which commands, panels, dialogs,
// the game state and the map talk to whichever screen is current. The base's forms do
// nothing, or answer "none"; the screens override what they show. The base is also
// the screen of a run without one (the headless run and the tests), so the accessors
// a real screen must give answer none here instead of being left abstract.
//
// The engine's names are kept for four of its hooks: Activate is the screen's
// "entered" step, HandleInput its input event, and the two OnNotify forms are unused.

#include "app/application.h"
#include "commands/commandscreenhooks.h"
#include "core/string.h"
#include "dialogs/updateable.h"
#include "terrain/terrainscreen.h"

#include <deque>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class C2dObject;
class CBookmark;
class CCameraView;
class CClock;
class CCombat;
class CCommand;
class CCountryTag;
class CTextObject;
class CTopBar;
class CFrontEnd;
class CGraphicalMap;
class CGuiObject;
class CInstantTextBox;
class CKyvApplication;
class CKyvGraphics;
class CKyvGui;
class CMapCamera;
class CMessage;
class COOBBrowser;
class CProvince;
class CReferenceObject;
class CSelectable;
class CSession;
class CUnit;
class CWindow;

// The pause of a game as the in-game screen keeps it: paused and forced flags, the
// player who paused and a countdown of real seconds during which only that player may
// resume. Every machine applies the same requests in the session's order; in a network
// game the countdown a request is judged by is the host's (see CPauseGame).
class CPauseState
{
public:
	static constexpr int COUNTDOWN_SECONDS = PAUSE_COUNTDOWN_SECONDS;

	// One request. countdown is the countdown to judge it by (the host's), or -1 for
	// this machine's own.
	void Request(bool forced, const CString& name, int countdown = -1);
	void Resume();
	// Real time passing: while paused the countdown falls by one each whole second.
	void AddSeconds(double seconds);

	bool IsPaused() const { return m_Paused; }
	void SetPaused(bool paused) { m_Paused = paused; }
	bool IsForced() const { return m_Forced; }
	const CString& GetPauser() const { return m_Pauser; }
	int GetCountdown() const { return m_Countdown; }
	bool WasResumed() const { return m_Resumed; }

private:
	bool m_Paused = false;
	bool m_Forced = false;
	bool m_Resumed = false;
	CString m_Pauser;
	int m_Countdown = 0;
	double m_Seconds = 0.0;
};

// What lives as long as the program, not as long as a screen: the counter of frames
// after a device reset, the frame drawing's timing and notice counters, and where the
// mouse stood and when it last moved for the tooltips of every screen. One object, which
// tests reset.
class CScreenServices
{
public:
	// The measured phases of a frame's drawing, in the order the debug panel lists them.
	enum EFramePhase
	{
		PHASE_OTHER,
		PHASE_MAP_UPDATE,
		PHASE_3D,
		PHASE_2D,
		PHASE_COUNT
	};
	static constexpr int TIMING_HISTORY = 30;

	static CScreenServices& Get();
	void Reset() { *this = CScreenServices(); }
	int m_DeviceResetFrames = 0;
	// The clock reading at which the previous frame's drawing ended (0 before the first).
	double m_LastDrawEnd = 0.0;
	// The latest frame's phase times in seconds.
	double m_PhaseTimes[PHASE_COUNT] = {};
	// Per phase the latest TIMING_HISTORY times in tenths of a millisecond, index 0 the
	// newest; kept while the debug panel is off.
	int m_TimingHistory[PHASE_COUNT][TIMING_HISTORY] = {};
	// The drawn frames the screenshot and map-saved notices still show.
	int m_ScreenshotNoticeFrames = 0;
	int m_MapSavedNoticeFrames = 0;
	// The mouse position of the previous tooltip step and the clock reading, in whole
	// seconds, at which the mouse last moved.
	float m_TooltipMouseX = 0.0f;
	float m_TooltipMouseY = 0.0f;
	int m_TooltipMoveTime = 0;
	// The pause timer line: the clock reading at which the game was last unpaused (0: not
	// measured) and whether this pause has been written.
	double m_UnpausedAt = 0.0;
	bool m_PauseLatch = false;
};

class CKyvIdler : public CIdler, public CTerrainScreen
{
public:
	// The message log keeps at most this many messages; the oldest go first.
	static constexpr int MESSAGE_LOG_LIMIT = 200;
	// The refresh queue holds at most this many ids; one more turns it into {-1}, a
	// refresh of everything, so that no province is left stale.
	static constexpr int REFRESH_QUEUE_LIMIT = 110;
	// The dirty-flag bit of the views of a selected province (its panel and markers).
	static constexpr int REFRESH_PROVINCE_SELECTION = 0x200;

	// The GUI manager is not owned; null for a screen without one.
	explicit CKyvIdler(CKyvGui* gui = nullptr);
	~CKyvIdler() override;

	// CIdler. Update: runs the pause countdown by the real time since the last frame,
	// polls the input devices, updates the updateables and deletes those that finished,
	// then asks the local player the proposals waiting at the player's country.
	void Update() override;
	void SetInputDevices(CMouse* mouse, CKeyboard* keyboard) override;
	// The mouse the screen reads (null before SetInputDevices); the dialogs place what
	// they open where it stands.
	CMouse* GetMouse() const { return m_pMouse; }
	// Looks up the shared tooltip box "ToolTip", empties and hides it.
	void Enter() override;
	// Hides the tooltip box and deletes every updateable.
	void Leave() override;

	// --- Updateables, dirty flags and the refresh queue.
	// Takes ownership; appended at the end.
	virtual void AddUpdateable(CUpdateable* updateable);
	// Deletes the object at once, or, while the list is being walked, marks its entry,
	// which the walk then drops. Unknown objects are ignored.
	void RemoveUpdateable(CUpdateable* updateable);
	// The live updateables, in the order they were added.
	std::vector<CUpdateable*> GetUpdateables() const;
	int GetUpdateableCount() const;
	// ORs the mask into the dirty flags; an id above 0 is queued at the back, -1 goes
	// to the front; other ids only set the mask.
	void InvalidateViews(int mask, int id);
	int GetDirtyFlags() const { return m_DirtyFlags; }
	const std::vector<int>& GetRefreshQueue() const { return m_RefreshQueue; }
	// The map refresh takes both: the flags are cleared and the queue emptied.
	void ClearDirtyFlags()
	{
		m_DirtyFlags = 0;
		m_RefreshQueue.clear();
	}
	// The views of a province need redrawing (the flags say which).
	void RefreshViews(int provinceId, int flags) { InvalidateViews(flags, provinceId); }
	bool IsMultiplayer() const { return m_Multiplayer; }
	void SetMultiplayer(bool multiplayer) { m_Multiplayer = multiplayer; }
	CInstantTextBox* GetTooltipBox() const { return m_pTooltipBox; }
	// The box drawn behind the tooltip's text, of the sprite type TOOLTIP_BACKING ("the
	// text stands on a box of its own, not on the map"): shown, placed and sized with the
	// text; null when the interface has no such type.
	C2dObject* GetTooltipBacking() const { return m_pTooltipBacking; }
	static constexpr const char* TOOLTIP_BACKING = "GFX_tooltip_box";
	// Every frame: shows the tooltip of what lies under the mouse (GetHoverTooltip) in the
	// tooltip box, or hides it. The record's main text shows at once; its first extra text
	// joins it, after a dashed line, once the mouse has stood still for more than a second
	// (counted from the whole second of the clock in which it last moved); its second extra
	// (the shortcut line) always, after a dashed line. A changed text is trimmed and wrapped
	// to the box's width; the box stands at the record's position (its top left there, or
	// above it when the record's below is cleared) and is moved back inside the view.
	void UpdateTooltip();
	static constexpr const char* TOOLTIP_SEPARATOR = "\n--------------";
	static constexpr int TOOLTIP_HEIGHT_LIMIT = 2000;
	// The text the box shows (before trimming and wrapping; empty while hidden).
	const CString& GetShownTooltipText() const { return m_ShownTooltipText; }
	// The text broken into lines of at most width pixels in the box's font, at the last
	// blank that fits (a longer word stands alone on its line); lines beyond heightLimit
	// pixels are left out.
	static CString WrapTooltipText(const CTextObject& box, const CString& text, int width, int heightLimit);

	// --- The screen's interface, in the order every screen has it.
	virtual void SelectProvinceByIndex(int provinceId) { (void)provinceId; }
	virtual void SelectProvince(CProvince* province) { (void)province; }
	virtual void CloseProvinceView() {}
	virtual void RefreshProvinceView() {}
	virtual CKyvGui* GetGui() const { return m_pGui; }
	// The graphical map the screen draws (not owned; null without one).
	virtual CGraphicalMap* GetGraphicalMap() const { return m_pGraphicalMap; }
	void SetGraphicalMap(CGraphicalMap* map) { m_pGraphicalMap = map; }
	// The 2D root object under which screen windows are created.
	virtual C2dObject* GetGuiRoot() const { return nullptr; }
	virtual CKyvGraphics* GetGraphics() const { return nullptr; }
	// The session commands are posted to; not owned; may be null.
	virtual CSession* GetSession() const { return m_pSession; }
	virtual void SetSession(CSession* session) { m_pSession = session; }
	virtual STooltip GetHoverTooltip() const { return STooltip(); }
	virtual CClock* GetClock() const { return nullptr; }
	virtual CCameraView* GetCameraView() const { return nullptr; }
	// The local player's country tag and index ({empty, -1} without a game).
	virtual std::pair<CString, int> GetPlayerTag() const;
	// A message pop-up, or a proposal to accept or decline, for the local player: takes
	// ownership of the object and shows it as an updateable; the kind (1 peace, 2
	// alliance, 6 call to arms ...) and the asking country's index are kept in the
	// order the requests came.
	virtual void QueueMessagePopup(CUpdateable* popup, int kind, int from);
	virtual CMapCamera* GetCamera() const { return nullptr; }
	CMapCamera* GetMapCamera() const { return GetCamera(); }
	virtual void ShowReferenceMapMode(CReferenceObject* object) { (void)object; }
	virtual CReferenceObject* GetReferenceObject() const { return nullptr; }
	// Redraws a unit's objectives and the arrows along its axes (none: hides them).
	virtual void ShowMapObjectives(const CUnit* unit) { (void)unit; }
	// The music player's next song ("" for none).
	virtual CString GetNextSong() { return CString(); }
	virtual void OpenUnitView(CUnit* unit) { (void)unit; }
	virtual void CloseUnitView(CUnit* unit) { (void)unit; }
	// A message of the message handler; false when the screen refused it.
	virtual bool AddMessage(CMessage* message)
	{
		(void)message;
		return true;
	}
	virtual STooltip GetChartTooltip(CGuiObject* gadget, CMessage* message, CWindow* window) const;
	virtual void AddToSelection(CSelectable* object) { (void)object; }
	virtual CProvince* GetSelectedProvince() const { return nullptr; }
	virtual bool IsSelected(const CSelectable* object) const
	{
		(void)object;
		return true;
	}
	// The selected unit: GetSelectedUnit, which the map asks too (CTerrainScreen).
	virtual bool HasSelectedUnit() const { return false; }
	virtual void StoreSelection(CSelectable* object) { (void)object; }
	virtual void StoreId(int id) { (void)id; }
	// Takes an object out of the selection (none: clears it).
	virtual void Deselect(CSelectable* object) { (void)object; }
	virtual void ClearSelection() {}
	virtual void CenterOnProvinceByIndex(int provinceId) { (void)provinceId; }
	virtual void CenterOnProvince(CProvince* province) { (void)province; }
	virtual void RefreshUnitPanel() {}
	virtual void UpdateUnitPanel() {}
	virtual int GetSelectionCount() const { return -1; }
	// The hourly tick's notices, called after its updates.
	virtual bool OnNewHour() { return false; }
	virtual bool OnNewDay() { return false; }
	virtual bool OnNewMonth() { return false; }
	virtual bool OnNewYear() { return false; }
	virtual void RecalculateFogOfWar() {}
	virtual bool IsGameRunning() const { return true; }
	// Shows the view of a combat, or closes it with none.
	virtual void ShowCombatView(CCombat* combat) { (void)combat; }
	virtual void* GetCombatView() const { return nullptr; }
	virtual void RefreshLedger() {}
	virtual bool HasMarkedId(int id) const
	{
		(void)id;
		return false;
	}
	virtual void MarkId(int id) { (void)id; }
	virtual void UnmarkId(int id) { (void)id; }
	virtual CKyvApplication* GetApplication() const { return nullptr; }
	virtual CTopBar* GetTopBar() const { return nullptr; }
	// The game setup steps of the command stream; the front end and the in-game screen
	// give them their meaning, the base counts them.
	virtual void StartMultiplayerGame() { ++m_StartGameRequests; }
	virtual void StartLobbyGame() { ++m_StartLobbyGameRequests; }
	virtual bool IsLobbyReady() const { return false; }
	// A pause request of the command stream (forced flag, the asking player's name, the
	// countdown to judge it by or -1 for this machine's own).
	virtual void SetPauseText(bool forced, const CString& name, int countdown = -1)
	{
		m_Pause.Request(forced, name, countdown);
	}
	virtual void StartGameTime() {}
	virtual bool HasGameTimeStarted() const { return false; }
	virtual void RequestQuit() {}
	virtual void RequestResign() {}
	// Refills the screen's list of message settings (after a type's settings changed).
	virtual void FillMessageSettings() {}
	virtual void OnVictoryConditionsFulfilled() {}
	virtual void SetUnitModelTexture(int first, int second, int third, int fourth)
	{
		(void)first;
		(void)second;
		(void)third;
		(void)fourth;
	}
	virtual bool OnMessageClicked(CMessage* message)
	{
		(void)message;
		return true;
	}
	virtual void ShowAlert(const CString& alert) { (void)alert; }
	// An information dialog ("DefaultInfoDialog") with the title and the description,
	// shown as an updateable of the screen (the notice that the game went out of synch).
	virtual void ShowInfoDialog(const CString& title, const CString& description);
	virtual void OpenView(const CString& command, const CString& first, const CString& second, int number)
	{
		(void)command;
		(void)first;
		(void)second;
		(void)number;
	}
	virtual void* GetProvinceView() const { return nullptr; }
	virtual int GetMapMode() const { return 1; }
	virtual void StartTutorial(bool restart, int chapter)
	{
		(void)restart;
		(void)chapter;
	}
	virtual bool IsTutorialRunning() const { return false; }
	virtual int FindUnitGroup(const CUnit* unit) const
	{
		(void)unit;
		return 0;
	}
	// The autosave request of the command stream: set, or withdrawn (false also disarms a
	// request the screen has armed).
	virtual void SetAutosaveRequest(bool request)
	{
		m_AutosaveRequested = request;
		if (!request)
			m_AutosaveArmed = false;
	}
	virtual void CloseCountryViewAndMenu() {}
	virtual void RefreshCountryView(bool keepShown) { (void)keepShown; }
	// Whether the game clock stands still (the game is paused); message code asks it
	// before it adds a message.
	virtual bool IsGameTimeFrozen() const { return m_Pause.IsPaused(); }
	// The map object the last left click took.
	virtual void* GetClickedObject() const { return nullptr; }
	virtual void* GetConsole() const { return nullptr; }
	virtual void PushMapMode() {}
	virtual void PopMapMode() {}
	virtual void SetMapMode15() {}
	virtual void SelectDiplomacyTarget(const CCountryTag& tag) { (void)tag; }
	virtual void ToggleOrderOfBattle() {}
	// The order-of-battle browser (not owned; null without one).
	virtual COOBBrowser* GetOrderOfBattleBrowser() const { return m_pOOBBrowser; }
	virtual void FocusSelection(bool jump) { (void)jump; }
	virtual void* GetFrontLines() const { return nullptr; }
	// The tooltip text of one gadget.
	virtual STooltip GetTooltip(CGuiObject* gadget) const
	{
		(void)gadget;
		return STooltip();
	}

	// --- Operations the other screens and the game call beside the interface above.
	// The events whose window is open (by event number): while one is listed, firing it
	// again opens no second window.
	bool IsEventShown(int eventNumber) const;
	void AddShownEvent(int eventNumber);
	void RemoveShownEvent(int eventNumber);
	const std::vector<int>& GetShownEvents() const { return m_ShownEvents; }

	struct SRequest
	{
		int m_Kind;
		int m_From;  // country index
		CUpdateable* m_pDialog;
	};
	const std::vector<SRequest>& GetRequests() const { return m_Requests; }

	// Takes ownership of the message; keeps the newest MESSAGE_LOG_LIMIT.
	virtual void AddMessageToLog(CMessage* message);
	const std::vector<std::unique_ptr<CMessage>>& GetMessageLog() const { return m_MessageLog; }

	void SetGamePaused(bool paused) { m_Pause.SetPaused(paused); }
	virtual void Resume() { m_Pause.Resume(); }
	CPauseState& GetPauseState() { return m_Pause; }
	const CPauseState& GetPauseState() const { return m_Pause; }

	bool IsAutosaveRequested() const { return m_AutosaveRequested; }
	// Armed: the frames until the autosave is written show the "AUTOSAVING" notice.
	bool IsAutosaveArmed() const { return m_AutosaveArmed; }
	// The screen's per-frame autosave step: arms on the first frame that sees the request,
	// and on a later frame, when this machine writes saves (the host), clears the request
	// and answers true: the caller writes the autosave.
	bool TakeAutosaveStep(bool writesSaves);

	virtual void SelectBookmark(const CBookmark& bookmark);
	virtual void ClearBookmark() { m_SelectedBookmark.clear(); }
	int GetStartGameRequests() const { return m_StartGameRequests; }
	int GetStartLobbyGameRequests() const { return m_StartLobbyGameRequests; }
	const std::string& GetSelectedBookmark() const { return m_SelectedBookmark; }

	// Posts a command through the session (without a session the command is dropped).
	virtual void PostCommand(std::unique_ptr<CCommand> command);

	// Shows a text rising over a province of the map ("MessageMapText", after the texts
	// queued there before it); nothing without a map, a record of the province or the type.
	virtual void ShowMapText(int provinceId, const CString& text);
	static constexpr const char* MESSAGE_MAP_TEXT = "MessageMapText";

	// Whether the in-game screen is the active screen, and whether its game has started:
	// the unit commands' notices to the local player ask these.
	virtual bool IsInGameScreenActive() const { return m_InGameScreenActive; }
	virtual bool IsGameStarted() const { return m_GameStarted; }
	void SetInGameScreenState(bool active, bool started)
	{
		m_InGameScreenActive = active;
		m_GameStarted = started;
	}
	void SetOrderOfBattleBrowser(COOBBrowser* browser) { m_pOOBBrowser = browser; }

	// What the 3D map asks of the screen that shows it (the fog shown clear, the region
	// mode's continents, the highlight, the theatre being edited, the selected unit) is
	// the terrain screen's (terrain/terrainscreen.h).
	// The statistics line of the map: "  Quads rendered:      " and the terrain quads
	// drawn in the current frame.
	virtual CString GetStatisticsText() const;

	// The session's end: disconnected (waiting up to SESSION_CLOSE_WAIT ms), updated a
	// last time, and replaced by a new offline session.
	void ResetSession();
	static constexpr int SESSION_CLOSE_WAIT = 3000;

protected:
	// The tooltip box went with every window of the GUI manager.
	void ForgetTooltipBox()
	{
		m_pTooltipBox = nullptr;
		RemoveTooltipBacking();
	}
	// The view the tooltip box is kept inside (0: no limit): the camera view's viewport.
	virtual void GetTooltipViewSize(int& width, int& height) const;
	// Every window of the GUI manager is deleted (CKyvGui::CloseAllWindows) and every
	// pointer into them forgotten; a screen keeping its own adds them.
	virtual void CloseAllWindows();
	// The one way from a game back to the main menu, from the playing screen and the
	// end-of-game screen alike: the session replaced by an offline one, the music
	// stopped, the game left and the game state made ready for a new game (the busy
	// cursor meanwhile), every window closed, and the front end made. With an
	// application it takes the front end over and nothing is answered; without one the
	// front end is answered to the caller.
	std::unique_ptr<CFrontEnd> ReturnToFrontEnd(CKyvApplication* application);
	CKeyboard* GetKeyboard() const { return m_pKeyboard; }
	// While set, RemoveUpdateable only marks the entries.
	void SetUpdating(bool updating) { m_Updating = updating; }

private:
	struct SUpdateableNode
	{
		std::unique_ptr<CUpdateable> object;
		bool removed = false;
	};
	void UnlinkRemoved();
	// The tooltip's backing box goes back to the graphics.
	void RemoveTooltipBacking();
	// The backing follows the box: shown behind it at its place and size, or hidden.
	void PlaceTooltipBacking();

	CKyvGui* m_pGui;
	CGraphicalMap* m_pGraphicalMap = nullptr;
	CInstantTextBox* m_pTooltipBox = nullptr;
	C2dObject* m_pTooltipBacking = nullptr;
	CString m_ShownTooltipText;
	int m_TooltipMaxWidth = 0;
	int m_DirtyFlags = 0;
	// Lists in room taken once, oldest first (a deque took and freed blocks as entries came
	// and went, in the middle of a game): the ids to refresh and the message history.
	std::vector<int> m_RefreshQueue;
	std::vector<SUpdateableNode> m_Updateables;
	bool m_Updating = false;
	COOBBrowser* m_pOOBBrowser = nullptr;
	bool m_InGameScreenActive = false;
	bool m_GameStarted = false;
	std::vector<SRequest> m_Requests;
	std::vector<int> m_ShownEvents;
	std::vector<std::unique_ptr<CMessage>> m_MessageLog;
	CSession* m_pSession = nullptr;
	bool m_Multiplayer = false;
	CPauseState m_Pause;
	double m_LastFrameTime = -1.0;
	bool m_LastFrameFromClock = false;
	bool m_AutosaveRequested = false;
	bool m_AutosaveArmed = false;
	int m_StartGameRequests = 0;
	int m_StartLobbyGameRequests = 0;
	std::string m_SelectedBookmark;
	CMouse* m_pMouse = nullptr;
	CKeyboard* m_pKeyboard = nullptr;
};
