#pragma once
// CKyvIdler: the game's screen controller as the game state and the messages use it.
// The in-game screen and the front end derive from it; until they exist, this class
// keeps what they would keep: the updateable windows on the screen (dialogs, pop-ups),
// the message log, the session, and whether the game is multiplayer or paused. The
// notifications of a new hour, day, month and year do nothing here.

#include "app/application.h"
#include "core/string.h"

#include <deque>
#include <memory>
#include <string>
#include <vector>

class CBookmark;
class CCommand;
class COOBBrowser;
class CCountryTag;
class CGraphicalMap;
class CMessage;
class CSelectable;
class CSession;
class CUnit;

// A window that the screen updates every frame until it reports that it is done.
class CUpdateable
{
public:
	virtual ~CUpdateable();
	// False once the window is closed; the screen then deletes it.
	virtual bool Update() = 0;
	// The name of the window definition it was built from.
	virtual CString GetWindowName() const { return CString(); }
};

// The pause of a game as the in-game screen keeps it: paused and forced flags, the
// player who paused and a countdown of real seconds during which only that player may
// resume. Every machine applies the same requests in the session's order; in a network
// game the countdown a request is judged by is the host's (see CPauseGame).
class CPauseState
{
public:
	static constexpr int COUNTDOWN_SECONDS = 30;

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

class CKyvIdler : public CIdler
{
public:
	// The message log keeps at most this many messages; the oldest go first.
	static constexpr int MESSAGE_LOG_LIMIT = 200;

	CKyvIdler();
	~CKyvIdler() override;

	// CIdler: runs the pause countdown by the real time since the last frame, updates the
	// updateables and drops the closed ones.
	void Update() override;
	void SetInputDevices(CMouse* mouse, CKeyboard* keyboard) override;
	void Enter() override {}
	void Leave() override {}

	virtual void OnNewHour() {}
	virtual void OnNewDay() {}
	virtual void OnNewMonth() {}
	virtual void OnNewYear() {}

	// Takes ownership.
	virtual void AddUpdateable(CUpdateable* updateable);
	const std::vector<std::unique_ptr<CUpdateable>>& GetUpdateables() const { return m_Updateables; }

	// The events whose window is open (by event number): while one is listed, firing it
	// again opens no second window.
	bool IsEventShown(int eventNumber) const;
	void AddShownEvent(int eventNumber);
	void RemoveShownEvent(int eventNumber);
	const std::vector<int>& GetShownEvents() const { return m_ShownEvents; }

	// A request to the local player (a proposal to accept or decline): takes ownership of
	// the dialog and shows it as an updateable; the kind (1 peace, 2 alliance, 6 call to
	// arms ...) and the asking country are kept in the order the requests came.
	struct SRequest
	{
		int m_Kind;
		int m_From;  // country index
		CUpdateable* m_pDialog;
	};
	virtual void AddRequestDialog(CUpdateable* dialog, int kind, const CCountryTag& from);
	const std::vector<SRequest>& GetRequests() const { return m_Requests; }

	// Takes ownership of the message; keeps the newest MESSAGE_LOG_LIMIT.
	virtual void AddMessageToLog(CMessage* message);
	const std::deque<std::unique_ptr<CMessage>>& GetMessageLog() const { return m_MessageLog; }

	virtual bool IsMultiplayer() const { return m_Multiplayer; }
	void SetMultiplayer(bool multiplayer) { m_Multiplayer = multiplayer; }
	// Whether the in-game screen has the game paused.
	virtual bool IsGamePaused() const { return m_Pause.IsPaused(); }
	void SetGamePaused(bool paused) { m_Pause.SetPaused(paused); }
	// A pause request of the command stream (forced flag, the asking player's name, the
	// countdown to judge it by or -1 for this machine's own).
	virtual void SetPause(bool forced, const CString& name, int countdown = -1) { m_Pause.Request(forced, name, countdown); }
	virtual void Resume() { m_Pause.Resume(); }
	bool IsPaused() const { return IsGamePaused(); }
	CPauseState& GetPauseState() { return m_Pause; }
	const CPauseState& GetPauseState() const { return m_Pause; }

	// The autosave request of the command stream: set, or withdrawn (false also disarms a
	// request the screen has armed).
	virtual void RequestAutosave(bool request)
	{
		m_AutosaveRequested = request;
		if (!request)
			m_AutosaveArmed = false;
	}
	bool IsAutosaveRequested() const { return m_AutosaveRequested; }
	// The screen's per-frame autosave step: arms on the first frame that sees the request,
	// and on a later frame, when this machine writes saves (the host), clears the request
	// and answers true: the caller writes the autosave.
	bool TakeAutosaveStep(bool writesSaves);

	// The game setup steps of the command stream; the front end and the in-game screen
	// give them their meaning, other screens count them.
	virtual void StartGame() { ++m_StartGameRequests; }
	virtual void StartLobbyGame() { ++m_StartLobbyGameRequests; }
	virtual void SelectBookmark(const CBookmark& bookmark);
	virtual void ClearBookmark() { m_SelectedBookmark.clear(); }
	int GetStartGameRequests() const { return m_StartGameRequests; }
	int GetStartLobbyGameRequests() const { return m_StartLobbyGameRequests; }
	const std::string& GetSelectedBookmark() const { return m_SelectedBookmark; }

	// The session commands are posted to; not owned; may be null.
	virtual CSession* GetSession() const { return m_pSession; }
	// Posts a command through the session, which owns it from then on (without a session
	// the command is deleted).
	virtual void PostCommand(CCommand* command);
	void SetSession(CSession* session) { m_pSession = session; }

	// Centres the map on a province; shows a text on the map at a province.
	virtual void CenterMapOn(int provinceId) { (void)provinceId; }
	virtual void ShowMapText(int provinceId, const CString& text)
	{
		(void)provinceId;
		(void)text;
	}

	// The map's selection: a clicked land province is selected; a click elsewhere clears
	// the selection. The in-game screen keeps the selection; this controller keeps none.
	virtual void SelectProvince(int provinceId) { (void)provinceId; }
	virtual void ClearSelection() {}
	// Takes an object out of the screen's selection (a unit that changes country).
	virtual void RemoveFromSelection(CSelectable* object) { (void)object; }
	// Redraws what the screen's views show of a province; the flags say which parts
	// (REFRESH_PROVINCE_SELECTION: the selection panels).
	static constexpr int REFRESH_PROVINCE_SELECTION = 512;
	virtual void RefreshViews(int provinceId, int flags)
	{
		(void)provinceId;
		(void)flags;
	}
	// Marks the views of the mask for redrawing and queues the id for a refresh when it is
	// above 0; nothing without an in-game screen.
	virtual void InvalidateViews(int mask, int id)
	{
		(void)mask;
		(void)id;
	}

	// The order-of-battle browser of the in-game screen (not owned; null without one),
	// whether the in-game screen is the active screen, and whether its game has started:
	// the unit commands' notices to the local player ask these.
	virtual COOBBrowser* GetOOBBrowser() const { return m_pOOBBrowser; }
	void SetOOBBrowser(COOBBrowser* browser) { m_pOOBBrowser = browser; }
	virtual bool IsInGameScreenActive() const { return m_InGameScreenActive; }
	virtual bool IsGameStarted() const { return m_GameStarted; }
	void SetInGameScreenState(bool active, bool started)
	{
		m_InGameScreenActive = active;
		m_GameStarted = started;
	}
	// The unit selected on the map, and the redraw of a unit's plan markers (its
	// objectives and the arrows along its axes): no selection and no markers until the
	// map's unit selection is built.
	virtual CUnit* GetSelectedUnit() const { return nullptr; }
	virtual void ShowPlanMarkers(const CUnit& unit) { (void)unit; }

	// What the 3D map asks of the screen that shows it (the playing screen answers with
	// its own state): whether the fog is shown clear (the front end's map), whether the
	// region map mode shows continents, the highlight object's province test (false
	// while no object is highlighted), the provinces of the theatre being edited, and
	// the graphical map the screen draws (not owned).
	virtual bool IsFogShownClear() const { return false; }
	virtual bool GetContinentFlag() const { return false; }
	virtual bool HasHighlightObject() const { return false; }
	virtual bool IsHighlightedProvince(int provinceId) const
	{
		(void)provinceId;
		return false;
	}
	virtual const std::vector<int>& GetTheatreEditList() const;
	virtual CGraphicalMap* GetGraphicalMap() const { return m_pGraphicalMap; }
	void SetGraphicalMap(CGraphicalMap* map) { m_pGraphicalMap = map; }
	// The statistics line of the map: "  Quads rendered:      " and the terrain quads
	// drawn in the current frame.
	virtual CString GetStatisticsText() const;

private:
	CGraphicalMap* m_pGraphicalMap = nullptr;
	COOBBrowser* m_pOOBBrowser = nullptr;
	bool m_InGameScreenActive = false;
	bool m_GameStarted = false;
	std::vector<std::unique_ptr<CUpdateable>> m_Updateables;
	std::vector<SRequest> m_Requests;
	std::vector<int> m_ShownEvents;
	std::deque<std::unique_ptr<CMessage>> m_MessageLog;
	CSession* m_pSession = nullptr;
	bool m_Multiplayer = false;
	CPauseState m_Pause;
	double m_LastFrameTime = -1.0;
	bool m_AutosaveRequested = false;
	bool m_AutosaveArmed = false;
	int m_StartGameRequests = 0;
	int m_StartLobbyGameRequests = 0;
	std::string m_SelectedBookmark;
	CMouse* m_pMouse = nullptr;
	CKeyboard* m_pKeyboard = nullptr;
};
