/*
 * Links two callers: the session calls OnSessionEvent, and the window's buttons call OnContinue,
 * OnSave and OnQuit through the glue members. What joins them is m_WaitingCountries, which the
 * event handler fills and OnQuit later empties into commands; m_LostPlayers serves a single event.
 * Changes to the game are posted to the screen as commands, not made here. The session and the
 * window may each be missing, so their pointers are tested before use.
 */
#include "ingame/multiplayerhandler.h"

#include "commands/controllercommands.h"
#include "commands/playercommands.h"
#include "defs/playertext.h"
#include "defs/settings.h"
#include "gui/button.h"
#include "gui/guiobject.h"
#include "gui/kyvgui.h"
#include "gui/textbox.h"
#include "gui/window.h"
#include "ingame/ingameidler.h"
#include "log/logstream.h"
#include "text/localisedtext.h"

#include <algorithm>
#include <memory>

// The buttons and the session are handed pointers to the glue members and to this object, so it
// must stay at one address while they can call it.
CMultiplayerHandler::CMultiplayerHandler(CInGameIdler& screen) : m_Screen(screen)
{
	if (CKyvGui* gui = screen.GetGui())
		m_pWindow = gui->CreateWindow(CString(WINDOW_TYPE));
	if (auto* window = dynamic_cast<TWindow*>(m_pWindow))
	{
		m_pWindow->Hide();
		const std::pair<const char*, CButtonObserverGlue<CMultiplayerHandler>*> buttons[] = {
		    {"continue_button", &m_ContinueGlue}, {"save_button", &m_SaveGlue}, {"quit_button", &m_QuitGlue}};
		for (const auto& [name, glue] : buttons)
			if (TButton* button = window->GetButton(CString(name)))
				button->Attach(glue);
		if (TButton* quit = window->GetButton(CString("quit_button")))
			quit->SetText(PlayerText::Localise("AI"));
	}
	m_pSession = screen.GetSession();
	if (m_pSession != nullptr)
		m_pSession->AddObserver(this);
}

CMultiplayerHandler::~CMultiplayerHandler()
{
	// The session is left first, so that no event arrives while the lists are cleared and the
	// window is let go.
	DetachSession();
	m_WaitingCountries.clear();
	m_LostPlayers.clear();
	ReleaseWindow();
}

void CMultiplayerHandler::DetachSession()
{
	if (m_pSession != nullptr)
		m_pSession->RemoveObserver(this);
	// With the pointer cleared, a second call does nothing, so the screen may detach before the
	// destructor does.
	m_pSession = nullptr;
}

void CMultiplayerHandler::ReleaseWindow()
{
	CGui::Release(m_pWindow);
}

void CMultiplayerHandler::SetText(const char* gadget, const CString& text)
{
	auto* window = dynamic_cast<TWindow*>(m_pWindow);
	if (window == nullptr)
		return;
	if (CInstantTextBox* box = window->GetInstantTextBox(CString(gadget)))
		box->SetText(text);
}

void CMultiplayerHandler::OnSessionEvent(int event)
{
	// This case stands before the session test because it needs neither m_pSession nor the game
	// state.
	if (event == SESSION_EVENT_HOST_LOST)
	{
		// The game cannot go on: it stops until the player leaves it.
		m_Screen.SetPauseText(true, CString());
		SetText("Title", PlayerText::Localise("SERVER_LOST_TITLE"));
		SetText("Description", PlayerText::Localise("SERVER_LOST_DESC"));
		if (m_pWindow != nullptr)
			m_pWindow->Show();
		if (auto* window = dynamic_cast<TWindow*>(m_pWindow))
			if (TButton* button = window->GetButton(CString("continue_button")))
				dynamic_cast<CGuiObject*>(button)->Hide();
		LOG_STREAM(LOG_GAME) << "The host of the game was lost\n";
		return;
	}
	if (event != SESSION_EVENT_MACHINES_LEFT || m_pSession == nullptr)
		return;
	const CCurrentGameState* state = CCurrentGameState::GetInstance();
	if (state == nullptr)
		return;
	SetText("Title", PlayerText::Localise("PLAYER_LOST_TITLE"));
	// The players of the machines that left; an id that no player has is skipped.
	CList<int> departed;
	m_pSession->FetchDepartedMachines(departed);
	CString names;
	// A machine may carry several players; all of them are taken, as copies. The list is empty
	// before this loop, so if it is still empty afterwards no id matched and the window is not
	// shown.
	for (int machine : departed)
		for (const CHuman& player : state->GetPlayers())
			if (player.GetMachineId() == machine)
			{
				m_LostPlayers.push_back(player);
				names += player.GetName();
			}
	if (m_LostPlayers.empty())
		return;
	CLocalisedText description(CString("PLAYER_LOST_DESC"));
	description.AddStringArgument("playername", names);
	const CString text = description.Format(CSettings::GetTextSettings());
	SetText("Description", text);
	for (const CHuman& player : m_LostPlayers)
		LOG_STREAM(LOG_GAME) << "Player lost: " << player.GetName() << "\n";
	// The commands go from the host alone: every machine would post them otherwise.
	const bool host = m_pSession->IsAuthority();
	if (host)
		for (const CHuman& player : m_LostPlayers)
		{
			m_Screen.PostCommand(std::make_unique<CAddPlayer>(player.GetName(), player.GetMachineId(), false));
			m_Screen.PostCommand(
			    std::make_unique<CSetCountryControllerCommand>(CCountryTag("---", 0), player.GetTag(), player.GetMachineId()));
			// A player without a country adds nothing. The search keeps a country from being
			// listed twice, also across events, so that OnQuit posts one CStartAICommand for it.
			if (!player.GetTag().IsNull() && std::find(m_WaitingCountries.begin(), m_WaitingCountries.end(),
			                                           player.GetTag()) == m_WaitingCountries.end())
				m_WaitingCountries.push_back(player.GetTag());
		}
	if (m_pWindow != nullptr)
		m_pWindow->Show();
	if (auto* window = dynamic_cast<TWindow*>(m_pWindow))
		window->BringToFront();
	m_LostPlayers.clear();
	if (!host)
		return;
	// Pausing here and resuming in OnContinue post the same command with the same arguments, so
	// the test of the frozen clock decides the effect: posted to a paused game, it would set the
	// game running.
	if (!m_Screen.IsGameTimeFrozen())
		m_Screen.PostCommand(std::make_unique<CPauseGame>(state->GetLocalPlayer().GetName(), false, false));
	m_Screen.PostChatLineToAll(text);
}

void CMultiplayerHandler::OnContinue()
{
	const CCurrentGameState* state = CCurrentGameState::GetInstance();
	if (m_Screen.IsGameTimeFrozen() && state != nullptr)
		m_Screen.PostCommand(std::make_unique<CPauseGame>(state->GetLocalPlayer().GetName(), false, false));
	if (m_pWindow != nullptr)
		m_pWindow->Hide();
}

void CMultiplayerHandler::OnSave()
{
	// Toggling would close a menu that is already open, hence the test.
	if (!m_Screen.IsGameMenuShown())
		m_Screen.ToggleGameMenu();
	m_Screen.OpenSavePanel();
}

void CMultiplayerHandler::OnQuit()
{
	// Only the authority fills this list, so on other machines the button just hides the window.
	for (const CCountryTag& country : m_WaitingCountries)
	{
		LOG_STREAM(LOG_GAME) << "The computer takes over " << country.GetTag() << "\n";
		m_Screen.PostCommand(std::make_unique<CStartAICommand>(country));
	}
	m_WaitingCountries.clear();
	if (m_pWindow != nullptr)
		m_pWindow->Hide();
}

SLocalPlayerSetup::SLocalPlayerSetup() : m_Name(PlayerText::Localise("FE_PLAYER"))
{
}
