// CInGameIdler's windows: the menu bar with the chat list, the game menu, the multi-unit
// panel, the diplomatic message icons, the right-click menu and the minimap, made from
// the interface files when the screen is entered. A window the files lack is missing
// from the screen (the GUI manager logs it); the screen goes on without it.

#include "ingame/ingameidler.h"

#include "defs/settings.h"
#include "text/localisedtext.h"

#include "gui/guiobject.h"
#include "gui/icon.h"
#include "gui/kyvgui.h"
#include "gui/textbox.h"
#include "gui/textobject.h"
#include "gui/window.h"

namespace
{
CGuiObject* MakeWindow(CKyvGui& gui, const char* name, bool shown)
{
	CGuiObject* window = gui.CreateWindow(CString(name));
	if (window == nullptr)
		return nullptr;
	if (shown)
		window->Show();
	else
		window->Hide();
	return window;
}

CGuiObject* MakeIcon(CKyvGui& gui, const char* name, bool shown)
{
	CGuiObject* icon = gui.CreateIcon(CString(name), 0);
	if (icon == nullptr)
		return nullptr;
	if (shown)
		icon->Show();
	else
		icon->Hide();
	return icon;
}

void Release(CGuiObject*& object)
{
	if (object != nullptr && CGui::IsAlive(object->GetGui()) && object->GetGui()->Contains(object))
	{
		object->Hide();
		object->Remove();
	}
	object = nullptr;
}
}  // namespace

void CInGameIdler::BuildInterface()
{
	CKyvGui* gui = GetGui();
	if (gui == nullptr)
		return;
	m_pMenuBar = MakeWindow(*gui, "menubar", true);
	if (auto* bar = dynamic_cast<TWindow*>(m_pMenuBar))
		bar->BringToFront();
	m_pChatList = gui->CreateListbox(CString("chat_list"));
	if (m_pChatList != nullptr)
		m_pChatList->Show();
	m_pGameMenu = MakeWindow(*gui, "menu", false);
	m_pMultiUnitPanel = MakeWindow(*gui, "multi_unitpanel", false);
	m_pDiploMessageIcons = MakeWindow(*gui, "diplomessageicons_window", true);
	m_pRightClickMenu = MakeWindow(*gui, "rightClickMenu", false);
	m_pViewBackground = MakeIcon(*gui, "bg_main_menus", false);
	m_pMinimapBox = MakeIcon(*gui, "minimap_bg", true);
	m_pMinimapPicture = MakeIcon(*gui, "minimap_pic", true);
	m_pMinimapOverlay = MakeIcon(*gui, "minimap_overlay", true);
	ShowOverlayFrame();
	// The pause texts of a network game wait hidden; the second starts empty.
	m_pPauseText = dynamic_cast<CInstantTextBox*>(gui->CreateInstantTextBox(CString("PauseText")));
	m_pPauseText2 = dynamic_cast<CInstantTextBox*>(gui->CreateInstantTextBox(CString("PauseText_2")));
	if (m_pPauseText != nullptr)
		m_pPauseText->Hide();
	if (m_pPauseText2 != nullptr)
	{
		m_pPauseText2->SetText(CString());
		m_pPauseText2->Hide();
	}
}

namespace
{
// Drawn after the windows: the text is attached to its parent again, which puts it last.
void BringTextToFront(CInstantTextBox& box)
{
	CTextObject* text = box.GetTextObject();
	if (text != nullptr)
		box.AttachTo(dynamic_cast<C2dObject*>(text->GetParent()));
}

CString LocalisedText(const char* key)
{
	return CLocalisedText(CString(key)).Format(CSettings::GetTextSettings());
}
} // namespace

void CInGameIdler::UpdatePauseTexts()
{
	if (!m_GameTimeFrozen)
	{
		// A label saying the game is paused has no place on a running game.
		if (m_pPauseText != nullptr && m_pPauseText->IsShown())
			m_pPauseText->Hide();
		if (m_pPauseText2 != nullptr && m_ShownPauseCountdown >= 0)
			m_pPauseText2->Hide();
		m_ShownPauseCountdown = -1;
		return;
	}
	const CPauseState& pause = GetPauseState();
	if (IsMultiplayer() && m_pPauseText2 != nullptr && !pause.GetPauser().IsEmpty() &&
	    pause.GetCountdown() != m_ShownPauseCountdown)
	{
		CLocalisedText name(CString("CORE_MP_PAUSED_NAME"));
		name.AddStringArgument("PLAYER", pause.GetPauser());
		CLocalisedText countdown(CString("CORE_MP_PAUSED"));
		countdown.AddIntArgument("TIME", pause.GetCountdown());
		const SGrammar settings = CSettings::GetTextSettings();
		m_pPauseText2->SetText(name.Format(settings) + "\n" + countdown.Format(settings));
		m_pPauseText2->Show();
		BringTextToFront(*m_pPauseText2);
		m_ShownPauseCountdown = pause.GetCountdown();
	}
	if (m_pPauseText != nullptr && !m_pPauseText->IsShown())
	{
		m_pPauseText->SetText(LocalisedText("PAUSE_RESUME"));
		m_pPauseText->Show();
		BringTextToFront(*m_pPauseText);
	}
}

void CInGameIdler::ReleaseInterface()
{
	for (CInstantTextBox** box : {&m_pPauseText, &m_pPauseText2})
	{
		CGuiObject* object = *box;
		Release(object);
		*box = nullptr;
	}
	for (CGuiObject** object : {&m_pMenuBar, &m_pChatList, &m_pGameMenu, &m_pMultiUnitPanel, &m_pDiploMessageIcons,
	                            &m_pRightClickMenu, &m_pViewBackground, &m_pMinimapBox, &m_pMinimapPicture,
	                            &m_pMinimapOverlay})
		Release(*object);
}

void CInGameIdler::ShowOverlayFrame()
{
	// The overlay's frames count from 1: frame 1 is hour 0.
	if (auto* overlay = dynamic_cast<CIcon*>(m_pMinimapOverlay))
		overlay->SetId(m_OverlayFrame + 1);
}
