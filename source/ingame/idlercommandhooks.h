#pragma once
// CIdlerCommandHooks: the commands' screen hooks (commands/commandscreenhooks.h) as the
// playing screen answers them. Each call reaches the screen that the running game holds at
// that moment (the game state's idler) and does nothing when there is none, so a command
// executed before any screen exists or after it is gone changes nothing on screen.

#include "commands/commandscreenhooks.h"

class CIdlerCommandHooks : public CCommandScreenHooks
{
public:
	void RefreshUnit(const CID& unit, const CString& name) override;
	void QueueHierarchyChange(const CID& unit, const CString& name) override;
	void RefreshObjectives(const CUnit& unit) override;
	void RefreshSideMenus() override;
	void ClearSelection() override;
	bool IsInGameScreenActive() const override;
	bool IsGameStarted() const override;
	bool IsGameTimeFrozen() const override;
	bool IsMultiplayer() const override;
	int GetPauseCountdown() const override;
	void SetPauseText(bool forced, const CString& name, int countdown) override;
	void SetAutosaveRequest(bool start) override;
	void StartMultiplayerGame() override;
	void StartLobbyGame() override;
	void SelectBookmark(const CBookmark& bookmark) override;
	void ClearBookmark() override;

	// The one instance, which the playing screen installs.
	static CIdlerCommandHooks& Get();
};
