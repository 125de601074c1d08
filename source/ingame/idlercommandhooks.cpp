/*
 * Looks the playing screen up anew for each call and keeps no pointer to it between calls. Without
 * a screen the actions end silently, while the queries answer false or 0. Two file-local lookups
 * carry this: one goes from the game state to its idler, the other from that idler to its
 * order-of-battle browser. Some calls also ask that the in-game screen be active, or that a given
 * unit be the selected one.
 */
#include "ingame/idlercommandhooks.h"

#include "gamestate/currentgamestate.h"
#include "ingame/ingameidler.h"
#include "ingame/kyvidler.h"
#include "militaryviews/oobbrowser.h"

namespace
{
// Null has two causes that callers need not tell apart: no game state exists, or the state holds
// no idler.
CKyvIdler* GameScreen()
{
	const CCurrentGameState* state = CCurrentGameState::GetInstance();
	return state != nullptr ? state->GetIdler() : nullptr;
}

// Folds a missing screen and a screen without a browser into one null, so a caller tests a single
// pointer.
COOBBrowser* Browser()
{
	const CKyvIdler* screen = GameScreen();
	return screen != nullptr ? screen->GetOrderOfBattleBrowser() : nullptr;
}
}  // namespace

void CIdlerCommandHooks::RefreshUnit(const CID& unit, const CString& name)
{
	if (COOBBrowser* browser = Browser())
		browser->RefreshUnit(unit, name);
}

void CIdlerCommandHooks::QueueHierarchyChange(const CID& unit, const CString& name)
{
	const CKyvIdler* screen = GameScreen();
	// A hierarchy change that arrives while the in-game screen is not active is dropped here, not
	// kept for later.
	if (screen == nullptr || !screen->IsInGameScreenActive())
		return;
	if (COOBBrowser* browser = screen->GetOrderOfBattleBrowser())
		browser->RepositionUnit(unit, name);
}

void CIdlerCommandHooks::RefreshSideMenus()
{
	// The cast gives null both for a null screen and for a screen of another type, so the one test
	// covers the two.
	if (auto* screen = dynamic_cast<CInGameIdler*>(GameScreen()); screen != nullptr && screen->IsInGameScreenActive())
		screen->RefreshSideMenus();
}

void CIdlerCommandHooks::RefreshObjectives(const CUnit& unit)
{
	CKyvIdler* screen = GameScreen();
	// Compares addresses, so just the selected object itself counts; with no selected unit the
	// getter gives null, which matches no unit, and the map is left as it is.
	if (screen != nullptr && screen->GetSelectedUnit() == &unit)
		screen->ShowMapObjectives(&unit);
}

void CIdlerCommandHooks::ClearSelection()
{
	if (CKyvIdler* screen = GameScreen())
		screen->ClearSelection();
}

bool CIdlerCommandHooks::IsInGameScreenActive() const
{
	const CKyvIdler* screen = GameScreen();
	return screen != nullptr && screen->IsInGameScreenActive();
}

bool CIdlerCommandHooks::IsGameStarted() const
{
	const CKyvIdler* screen = GameScreen();
	return screen != nullptr && screen->IsGameStarted();
}

bool CIdlerCommandHooks::IsGameTimeFrozen() const
{
	const CKyvIdler* screen = GameScreen();
	return screen != nullptr && screen->IsGameTimeFrozen();
}

bool CIdlerCommandHooks::IsMultiplayer() const
{
	const CKyvIdler* screen = GameScreen();
	return screen != nullptr && screen->IsMultiplayer();
}

int CIdlerCommandHooks::GetPauseCountdown() const
{
	const CKyvIdler* screen = GameScreen();
	// A caller cannot tell a missing screen from a countdown of 0.
	return screen != nullptr ? screen->GetPauseState().GetCountdown() : 0;
}

// This reaches further than the text: CInGameIdler first sets its pause record to whether game
// time is frozen now, lets the request act on that record, then freezes or starts game time to
// match the result.
void CIdlerCommandHooks::SetPauseText(bool forced, const CString& name, int countdown)
{
	if (CKyvIdler* screen = GameScreen())
		screen->SetPauseText(forced, name, countdown);
}

void CIdlerCommandHooks::SetAutosaveRequest(bool start)
{
	if (CKyvIdler* screen = GameScreen())
		screen->SetAutosaveRequest(start);
}

// CInGameIdler makes its multiplayer handler here if it has none, so a repeated call keeps the
// handler that is already listening.
void CIdlerCommandHooks::StartMultiplayerGame()
{
	if (CKyvIdler* screen = GameScreen())
		screen->StartMultiplayerGame();
}

void CIdlerCommandHooks::StartLobbyGame()
{
	if (CKyvIdler* screen = GameScreen())
		screen->StartLobbyGame();
}

void CIdlerCommandHooks::SelectBookmark(const CBookmark& bookmark)
{
	if (CKyvIdler* screen = GameScreen())
		screen->SelectBookmark(bookmark);
}

void CIdlerCommandHooks::ClearBookmark()
{
	if (CKyvIdler* screen = GameScreen())
		screen->ClearBookmark();
}

CIdlerCommandHooks& CIdlerCommandHooks::Get()
{
	// Never destroyed: a command may still run while the program's statics go at exit.
	static CIdlerCommandHooks* hooks = new CIdlerCommandHooks;
	return *hooks;
}
