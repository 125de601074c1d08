#pragma once
// CMultiplayerHandler: how the playing screen of a network game answers its session. When
// the host is lost (event 3) the game stops for good: "player_lost_window" says so, and
// its "continue_button" is hidden, so that the player can only save or leave through the
// game menu. When players leave (event 5) the window names them; on the host alone (every
// machine hears the event, and the host's commands reach them all) each of them leaves
// the game and its country waits for the computer, the game is paused when it runs, and a
// chat line to everybody tells the description. Its buttons: "continue_button" resumes a
// paused game and hides the window, "save_button" opens the game menu's save page (the
// window stays), "quit_button" (labelled "AI") hands the waiting countries to the computer
// and hides the window. A machine id that no player has is skipped.

#include "country/countrytag.h"
#include "gamestate/currentgamestate.h"
#include "gui/observers.h"
#include "net/session.h"
#include "net/sessionconfig.h"

#include <vector>

class CGuiObject;
class CInGameIdler;

class CMultiplayerHandler : public CSessionInfoObserver
{
public:
	static constexpr const char* WINDOW_TYPE = "player_lost_window";

	// Makes the window (hidden) and listens to the screen's session.
	explicit CMultiplayerHandler(CInGameIdler& screen);
	~CMultiplayerHandler() override;
	CMultiplayerHandler(const CMultiplayerHandler&) = delete;
	CMultiplayerHandler& operator=(const CMultiplayerHandler&) = delete;

	void OnSessionEvent(int event) override;
	void OnContinue();
	void OnSave();
	void OnQuit();

	// Stops listening to the session (before the screen replaces it).
	void DetachSession();
	// The window went with the screen's windows: it is forgotten.
	void ReleaseWindow();
	CGuiObject* GetWindow() const { return m_pWindow; }
	// The countries "quit_button" hands to the computer.
	const std::vector<CCountryTag>& GetWaitingCountries() const { return m_WaitingCountries; }

private:
	void SetText(const char* gadget, const CString& text);

	CInGameIdler& m_Screen;
	CSession* m_pSession = nullptr;
	CGuiObject* m_pWindow = nullptr;
	CButtonObserverGlue<CMultiplayerHandler> m_ContinueGlue{this, &CMultiplayerHandler::OnContinue};
	CButtonObserverGlue<CMultiplayerHandler> m_SaveGlue{this, &CMultiplayerHandler::OnSave};
	CButtonObserverGlue<CMultiplayerHandler> m_QuitGlue{this, &CMultiplayerHandler::OnQuit};
	std::vector<CHuman> m_LostPlayers;
	std::vector<CCountryTag> m_WaitingCountries;
};

// What the front end starts a network game of this machine with: the local player's name
// (the localised "FE_PLAYER" until the player gives another) and the session's
// configuration in its default state.
struct SLocalPlayerSetup
{
	SLocalPlayerSetup();

	CString m_Name;
	CSessionConfiguration m_Configuration;
};
