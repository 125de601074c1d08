/*
 * Runs a pair of windows, a strip and a panel, through its life: both are created from their type
 * names, hidden at construction, shown and hidden together, and replaced on a reload. What the
 * controls show depends on one number in the local player's settings, which BindControls reads
 * afresh and turns into the text and the clickable state. An arrow click goes through
 * ChangeAutomation, which stores the new number, binds the controls, informs the country's AI and
 * has the screen toggle the panel twice. Window pointers may be null, and the methods then do
 * nothing.
 */
#include "panels/countryview.h"

#include "ai/kyvai.h"
#include "country/country.h"
#include "country/countrytag.h"
#include "defs/settings.h"
#include "gamestate/currentgamestate.h"
#include "gui/button.h"
#include "gui/gui.h"
#include "gui/guiobject.h"
#include "gui/guitype.h"
#include "gui/kyvgui.h"
#include "gui/textbox.h"
#include "gui/icon.h"
#include "gui/window.h"
#include "platform/systeminterface.h"
#include "text/localisedtext.h"

namespace
{
// The gadgets that stay usable while the computer runs the panel.
constexpr const char* ALWAYS_ENABLED[] = {"mode_arrow_left", "mode_arrow_right", "close_button"};
constexpr int PLAYER_CONTROL = 0;
constexpr int COMPUTER_CONTROL = 1;

// Without a game state the answer is player control, which leaves the panel clickable.
int GetAutomation(int index)
{
	const CCurrentGameState* state = CCurrentGameState::GetInstance();
	return state != nullptr ? state->GetLocalPlayer().GetSetting(index) : PLAYER_CONTROL;
}

// The interface file that defines the panel's window type, under which the panel is told
// of reloads; the panels' usual file when the type is not known.
CString GetDefiningFile(CCountryViewHost* screen, const CString& windowType)
{
	// This runs while the base class is still being constructed, so it works from its arguments
	// and reads no member of the panel.
	CKyvGui* gui = screen != nullptr ? screen->GetGui() : nullptr;
	if (const CGuiType* type = gui != nullptr ? gui->FindType(windowType) : nullptr)
		if (!type->GetFileName().IsEmpty())
			return type->GetFileName();
	return CString(CCountryView::GUI_FILE);
}
}  // namespace

CCountryView::CCountryView(CCountryViewHost* screen, const CString& panelWindow, const CString& topColorWindow,
                           int automationIndex)
    : CReloadableInterface(GetDefiningFile(screen, panelWindow)), m_AutomationIndex(automationIndex), m_PanelWindowType(panelWindow),
      m_TopColorWindowType(topColorWindow), m_pScreen(screen)
{
	MakeWindows();
	if (m_pPanelWindow != nullptr)
		m_pPanelWindow->Hide();
	if (m_pTopColorWindow != nullptr)
		m_pTopColorWindow->Hide();
	AttachButtons();
	// Within a constructor the virtual call reaches this class's own version; a subclass has to
	// bind its gadgets itself.
	BindControls();
}

CCountryView::~CCountryView()
{
	// The glue objects are members and outlive this body, so the buttons go before their observers
	// do.
	ReleaseWindows();
}

void CCountryView::MakeWindows()
{
	CKyvGui* gui = m_pScreen != nullptr ? m_pScreen->GetGui() : nullptr;
	if (gui == nullptr)
		return;
	m_pPanelWindow = gui->CreateWindow(m_PanelWindowType);
	m_pTopColorWindow = gui->CreateWindow(m_TopColorWindowType);
}

void CCountryView::ReleaseWindows()
{
	CGui::Release(m_pPanelWindow);
	CGui::Release(m_pTopColorWindow);
}

// Has to follow each MakeWindows, since the buttons belong to the window just made. A button the
// window lacks is skipped.
void CCountryView::AttachButtons()
{
	CFixedWindow* window = GetPanelWindow();
	if (window == nullptr)
		return;
	if (TButton* close = window->GetButton(CString("close_button")))
		close->Attach(&m_CloseGlue);
	if (TButton* left = window->GetButton(CString("mode_arrow_left")))
		left->Attach(&m_LeftGlue);
	if (TButton* right = window->GetButton(CString("mode_arrow_right")))
		right->Attach(&m_RightGlue);
}

CFixedWindow* CCountryView::GetPanelWindow() const
{
	// Null for a missing window and also for a type that made some other kind of gadget.
	return dynamic_cast<CFixedWindow*>(m_pPanelWindow);
}

CFixedWindow* CCountryView::GetTopColorWindow() const
{
	return dynamic_cast<CFixedWindow*>(m_pTopColorWindow);
}

bool CCountryView::Reload()
{
	// Hide is virtual, so a subclass can act on the old windows before they are released.
	Hide();
	// The new windows stay as the types make them; the subclasses bind their gadgets next.
	ReleaseWindows();
	MakeWindows();
	AttachButtons();
	// The player's skin goes with the old window: the new one gets it again.
	ApplyCountrySkin();
	return true;
}

void CCountryView::Show()
{
	if (m_pTopColorWindow != nullptr)
		m_pTopColorWindow->Show();
	if (m_pPanelWindow != nullptr)
		m_pPanelWindow->Show();
	// The setting may have changed while the panel was hidden, so the controls are bound at each
	// showing.
	BindControls();
}

void CCountryView::Hide()
{
	if (m_pPanelWindow != nullptr)
		m_pPanelWindow->Hide();
	if (m_pTopColorWindow != nullptr)
		m_pTopColorWindow->Hide();
}

bool CCountryView::IsVisible() const
{
	return m_pPanelWindow != nullptr && m_pPanelWindow->IsShown();
}

void CCountryView::BringToFront()
{
	if (CFixedWindow* strip = GetTopColorWindow())
		strip->BringToFront();
	if (CFixedWindow* window = GetPanelWindow())
		window->BringToFront();
}

void CCountryView::ApplyCountrySkin()
{
	CFixedWindow* window = GetPanelWindow();
	const CCurrentGameState* state = CCurrentGameState::GetInstance();
	if (window == nullptr || state == nullptr || state->GetPlayerTag().IsNull())
		return;
	const CString file = CString("gfx\\interface\\skins\\country_bg_") + state->GetPlayerTag().GetTag() + ".dds";
	CSystemInterface* system = GetSystemInterface();
	if (system == nullptr || !system->FileExists(file))
		return;
	CIcon* icon = window->GetIcon(CString("bg_countryskin"));
	// In a hidden window the picture is set but the icon is not shown here.
	if (icon != nullptr && icon->SetPicture(file, CString("GFX_country_bg")) && window->IsShown())
		icon->Show();
}

void CCountryView::GetTooltip(STooltip& tooltip, CGuiObject* gadget) const
{
	(void)gadget;
	tooltip = STooltip();
}

void CCountryView::BindControls()
{
	CFixedWindow* window = GetPanelWindow();
	CInstantTextBox* text = window != nullptr ? window->GetInstantTextBox(CString("automation_setting")) : nullptr;
	// Without the text box the method stops here, and the clickable state stays as it was.
	if (text == nullptr)
		return;
	const int setting = GetAutomation(m_AutomationIndex);
	if (setting == PLAYER_CONTROL)
		text->SetText(CLocalisedText(CString("OPT_NORMAL")).Format(CSettings::GetTextSettings()));
	else if (setting == COMPUTER_CONTROL)
		text->SetText(CLocalisedText(CString("OPT_AICONTROL")).Format(CSettings::GetTextSettings()));
	else
		text->SetText(CString());
	// The window goes first and the three gadgets after it, so they end up clickable even when the
	// window has just been disabled.
	UpdateAutomationCheckbox();
	for (const char* name : ALWAYS_ENABLED)
		if (CGuiObject* gadget = window->GetGadget(CString(name)))
			gadget->SetClickable(true);
}

void CCountryView::UpdateAutomationCheckbox()
{
	if (CFixedWindow* window = GetPanelWindow())
		window->SetClickable(GetAutomation(m_AutomationIndex) != COMPUTER_CONTROL);
}

void CCountryView::NextAutomationMode()
{
	const int value = GetAutomation(m_AutomationIndex) + 1;
	// Wraps after the second value: 0 becomes 1, and 1 gives 2, which becomes 0.
	ChangeAutomation(value >= 2 ? 0 : value);
}

void CCountryView::PreviousAutomationMode()
{
	const int value = GetAutomation(m_AutomationIndex) - 1;
	// Wraps the other way: 1 becomes 0, and 0 gives -1, which becomes 1.
	ChangeAutomation(value < 0 ? 1 : value);
}

void CCountryView::ChangeAutomation(int value)
{
	CCurrentGameState* state = CCurrentGameState::GetInstance();
	if (state == nullptr)
		return;
	// The local player's own choice: written straight into the player record, no command.
	state->GetLocalPlayerSettings().SetSetting(m_AutomationIndex, value);
	// Comes after the store, because the binding reads the setting back from the player record.
	BindControls();
	if (CCountry* country = state->GetPlayerTag().GetCountry())
		if (CKyvAI* ai = country->GetAI())
			ai->ApplyAutomationSettings();
	// Closed and opened again, the panel rebuilds its content under the new setting.
	if (m_pScreen != nullptr)
	{
		// ShowCountryView toggles: the first call closes the open panel, the second opens it.
		m_pScreen->ShowCountryView(m_pScreen->GetCountryViewIndex());
		m_pScreen->ShowCountryView(m_pScreen->GetCountryViewIndex());
	}
}

void CCountryView::OnClose()
{
	// The same toggle would open a closed panel, hence the test that one is open.
	if (m_pScreen != nullptr && m_pScreen->IsCountryViewOpen())
		m_pScreen->ShowCountryView(m_pScreen->GetCountryViewIndex());
}
