// The playing screen's per-frame interface steps, which keep its panels alive: the
// interface refresh (the session's commands, the updateables, the top bar and the
// outliner, the pause timer line), the open windows and the panels' state; and the
// operations that close the country panels with the game menu or open the ledger.
#include "ingame/ingameidler.h"

#include "application/kyvapplication.h"
#include "gamestate/currentgamestate.h"
#include "gui/gui.h"
#include "gui/guiobject.h"
#include "gui/kyvgui.h"
#include "gui/window.h"
#include "ingame/alertmanager.h"
#include "log/logstream.h"
#include "net/session.h"
#include "panels/outliner.h"
#include "text/kyvdate.h"

void CInGameIdler::RefreshInterface()
{
	// The session carries out the commands received; the updateables and the player's
	// proposals follow, then the top bar and the outliner show what the commands changed.
	if (m_pApplication != nullptr)
		m_pApplication->UpdateSessions();
	else if (m_pOwnSession)
		m_pOwnSession->Update();
	CKyvIdler::Update();
	if (m_pTopBar != nullptr)
		m_pTopBar->Update();
	if (m_pOutLiner != nullptr)
		m_pOutLiner->Update();
	WritePauseTimerLine();
}

void CInGameIdler::WritePauseTimerLine()
{
	CScreenServices& services = CScreenServices::Get();
	const double now = m_pClock != nullptr ? m_pClock->GetTime() : 0.0;
	if (!m_GameTimeFrozen)
	{
		services.m_PauseLatch = false;
		if (services.m_UnpausedAt == 0.0)
			services.m_UnpausedAt = now;
		return;
	}
	if (services.m_PauseLatch)
		return;
	services.m_PauseLatch = true;
	const CCurrentGameState* state = CCurrentGameState::GetInstance();
	if (state == nullptr)
		return;
	// The real time the game ran since it was last unpaused, once per pause.
	const double ran = services.m_UnpausedAt > 0.0 ? now - services.m_UnpausedAt : 0.0;
	LOG_STREAM(LOG_TIMING) << "Timer check for " << state->GetCurrentDate().ToString() << " at "
	                       << static_cast<float>(ran) << " seconds.\n";
	services.m_UnpausedAt = 0.0;
}

void CInGameIdler::UpdateOpenWindows()
{
	// The gadget a right click with Shift found is known only for the frame it opened the
	// menu in: the menu's reload entry keeps its file, and the gadget may go with a reload.
	m_pReloadTarget = nullptr;
	// The orders view runs its frame; once done, it closes.
	if (m_pOrdersView != nullptr && !m_pOrdersView->Update())
		CloseOrdersPanel();
	// The combat view follows its battle; once it is over, it closes.
	UpdateCombatView();
}

void CInGameIdler::UpdatePanelState()
{
	if (m_pAlertManager)
		m_pAlertManager->Update();
	for (const std::unique_ptr<CSideMenu>& menu : m_SideMenus)
		if (menu->IsVisible())
			menu->Update();
	// The selection changes queued in the last frame (the deselections first).
	ApplySelectionQueues();
	// The open country panel runs its frame; without one the unit panels follow the
	// selection.
	if (CCountryView* view = GetCountryView(m_CountryViewIndex); view != nullptr && view->IsVisible())
		view->Update();
	else
		UpdateUnitPanels();
}

void CInGameIdler::CloseCountryViewAndMenu()
{
	// The open panel's own button again: it closes and the minimap comes back.
	if (IsCountryViewOpen())
		ShowCountryView(m_CountryViewIndex);
	CloseGameMenu();
}

void CInGameIdler::ShowLedger()
{
	HideProvinceView();
	if (IsCountryViewOpen())
		ShowCountryView(m_CountryViewIndex);
	OpenLedger(-1);
	// The top bar and the pause texts stay drawn above the ledger.
	RaiseTopBar();
	RaisePauseTexts();
}
