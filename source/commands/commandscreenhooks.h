#pragma once
// What the commands tell the playing screen as they change the game, and the little they
// ask of it. A command never includes a panel: it calls these hooks, which the playing
// screen installs (ingame/idlercommandhooks.h) and which reach the screen of the running
// game, if there is one. Until a screen installs them (the tools, the commands' own tests)
// the default ones answer as a program without a screen: nothing is refreshed or shown.

// The real seconds after a player's pause during which only that player may resume.
inline constexpr int PAUSE_COUNTDOWN_SECONDS = 30;

class CBookmark;
struct CID;
class CString;
class CUnit;

class CCommandScreenHooks
{
public:
	virtual ~CCommandScreenHooks() = default;

	// The order-of-battle browser refreshes the unit's entry at its next update.
	virtual void RefreshUnit(const CID& unit, const CString& name)
	{
		(void)unit;
		(void)name;
	}
	// While the in-game screen is active, its browser moves the unit's entry under the
	// unit's current parent at its next update.
	virtual void QueueHierarchyChange(const CID& unit, const CString& name)
	{
		(void)unit;
		(void)name;
	}
	// A new headquarters of the local country stands in the command tree: the screen's
	// open side menu lists its forces again at once.
	virtual void RefreshSideMenus() {}
	// The unit's objectives are shown again when it is the screen's selected unit.
	virtual void RefreshObjectives(const CUnit& unit) { (void)unit; }
	// The screen's selection is cleared.
	virtual void ClearSelection() {}

	// The in-game screen is active; its game has started; the game time stands still.
	virtual bool IsInGameScreenActive() const { return false; }
	virtual bool IsGameStarted() const { return false; }
	virtual bool IsGameTimeFrozen() const { return false; }
	// This machine plays in a networked game (as host or client).
	virtual bool IsMultiplayer() const { return false; }

	// The countdown of the screen's pause (0 without a screen), and the pause text it shows.
	virtual int GetPauseCountdown() const { return 0; }
	virtual void SetPauseText(bool forced, const CString& name, int countdown)
	{
		(void)forced;
		(void)name;
		(void)countdown;
	}
	// The screen saves the game at its next autosave point (or stops asking to).
	virtual void SetAutosaveRequest(bool start) { (void)start; }

	// The setup screen: the set-up game starts, the lobby's game starts, a bookmark is chosen
	// or dropped.
	virtual void StartMultiplayerGame() {}
	virtual void StartLobbyGame() {}
	virtual void SelectBookmark(const CBookmark& bookmark) { (void)bookmark; }
	virtual void ClearBookmark() {}
};

// The hooks in use (the default ones until the screen installs its own; null puts the
// default ones back).
CCommandScreenHooks& GetCommandScreenHooks();
void SetCommandScreenHooks(CCommandScreenHooks* hooks);
