/*
 * Checks that the command hooks look up the screen through the current game state on each call
 * instead of keeping one. A single screen with its browser is taken through three stages: no link
 * to the game state, set as its idler, and detached again. The browser's two queues show which
 * calls got through, and the pause and screen queries are checked while the screen is attached and
 * after it is detached.
 */
#include "commands/commandscreenhooks.h"
#include "gamestate/currentgamestate.h"
#include "ingame/idlercommandhooks.h"
#include "ingame/kyvidler.h"
#include "militaryviews/oobbrowser.h"

#include <gtest/gtest.h>

// What the commands tell the screen reaches the screen that the running game holds at the
// moment of the call: a screen made but not (or no longer) the game's hears nothing.
TEST(IdlerCommandHooks, ReachTheGameStatesScreenOfTheMoment)
{
	EXPECT_EQ(&GetCommandScreenHooks(), &CIdlerCommandHooks::Get()) << "the playing screen installs its hooks";
	CCommandScreenHooks& hooks = GetCommandScreenHooks();
	// Drops a game state left by an earlier test, which could still hold a screen.
	DestroyCurrentGameState();
	CKyvIdler screen;
	COOBBrowser browser;
	screen.SetOrderOfBattleBrowser(&browser);
	hooks.RefreshUnit(CID(41, 1), CString("Before"));
	EXPECT_TRUE(browser.GetRefreshQueue().empty()) << "no game state yet";

	GetCurrentGameState()->SetIdler(&screen);
	hooks.QueueHierarchyChange(CID(41, 1), CString("One"));
	EXPECT_TRUE(browser.GetRepositionQueue().empty()) << "moves wait for the in-game screen";
	screen.SetInGameScreenState(true, false);
	hooks.QueueHierarchyChange(CID(41, 1), CString("One"));
	hooks.RefreshUnit(CID(41, 2), CString("Two"));
	// One entry, although the same move was sent twice: the call made before the in-game state was
	// dropped, not kept for later.
	ASSERT_EQ(browser.GetRepositionQueue().size(), 1u);
	EXPECT_EQ(browser.GetRepositionQueue()[0].m_Id, CID(41, 1));
	ASSERT_EQ(browser.GetRefreshQueue().size(), 1u);
	EXPECT_EQ(browser.GetRefreshQueue()[0].m_Name, CString("Two"));
	screen.GetPauseState().Request(false, CString("A"));
	EXPECT_TRUE(hooks.IsGameTimeFrozen());
	EXPECT_EQ(hooks.GetPauseCountdown(), PAUSE_COUNTDOWN_SECONDS);
	EXPECT_TRUE(hooks.IsInGameScreenActive());
	EXPECT_FALSE(hooks.IsGameStarted());

	// The screen and its browser live on, and only the link is cut. The queues therefore keep
	// their one entry, and the queries fall back to false and 0.
	GetCurrentGameState()->SetIdler(nullptr);
	hooks.RefreshUnit(CID(41, 3), CString("After"));
	hooks.QueueHierarchyChange(CID(41, 3), CString("After"));
	EXPECT_EQ(browser.GetRefreshQueue().size(), 1u);
	EXPECT_EQ(browser.GetRepositionQueue().size(), 1u);
	EXPECT_FALSE(hooks.IsGameTimeFrozen());
	EXPECT_FALSE(hooks.IsInGameScreenActive());
	EXPECT_EQ(hooks.GetPauseCountdown(), 0);
	DestroyCurrentGameState();
}
