/*
 * Wraps a window made from a named window type and follows the player's answer to it. The screen
 * hooks supply the gui, the constructor creates the window and attaches observers to its two
 * buttons, and Update answers false once the dialog is finished or cannot be shown. The gui may go
 * before the dialog, so the destructor touches the window only while both are alive.
 * CStandardPostConfirm adds a command that is posted on agreement.
 */
#include "dialogs/kyvdialog.h"

#include "gamestate/currentgamestate.h"
#include "gamestate/gamescreenhooks.h"
#include "graphics/graphics.h"
#include "gui/button.h"
#include "gui/gui.h"
#include "gui/icon.h"
#include "gui/kyvgui.h"
#include "net/command.h"

CUpdateable::~CUpdateable() = default;

namespace
{
CDialogScreenHooks g_DefaultDialogHooks;
// Never null: setting null hooks returns to the default object.
CDialogScreenHooks* g_pDialogHooks = &g_DefaultDialogHooks;
} // namespace

CKyvGui* CDialogScreenHooks::GetGui(CKyvIdler* screen) const
{
	(void)screen;
	// Null when the current gui is of another type; the dialog then has no window.
	return dynamic_cast<CKyvGui*>(GetCurrentGui());
}

CDialogScreenHooks& GetDialogScreenHooks()
{
	return *g_pDialogHooks;
}

void SetDialogScreenHooks(CDialogScreenHooks* hooks)
{
	// The hooks are not owned, so the caller must keep them alive until they are replaced.
	g_pDialogHooks = hooks ? hooks : &g_DefaultDialogHooks;
}

CKyvDialog::CKyvDialog(CKyvIdler* idler, const CString& windowTypeName) : m_pIdler(idler), m_WindowName(windowTypeName)
{
	CKyvGui* gui = GetDialogScreenHooks().GetGui(idler);
	if (gui)
		m_pWindow = gui->CreateDialogWindow(windowTypeName, &gui->GetRoot());
	if (!m_pWindow)
		return;
	// Set only together with a window, after the early return above.
	m_pGui = gui;
	m_pWindow->Show();
	if (TButton* agree = FindButton("AgreeButton"))
		agree->Attach(&m_AgreeObserver);
	if (TButton* decline = FindButton("DeclineButton"))
		decline->Attach(&m_DeclineObserver);
}

bool CKyvDialog::HasLiveWindow() const
{
	// The order matters: m_pGui may point to a deleted gui, so IsAlive checks the pointer before
	// it is used to ask about the window.
	return m_pWindow && CGui::IsAlive(m_pGui) && m_pGui->IsLiveObject(m_pWindow);
}

CKyvDialog::~CKyvDialog()
{
	if (!HasLiveWindow())
		return;
	// Detached before Close, while the buttons can still be found; the observers die with this
	// object.
	if (TButton* agree = FindButton("AgreeButton"))
		agree->Detach(&m_AgreeObserver);
	if (TButton* decline = FindButton("DeclineButton"))
		decline->Detach(&m_DeclineObserver);
	m_pWindow->Close();
}

TButton* CKyvDialog::FindButton(const char* name) const
{
	return m_pWindow ? m_pWindow->GetButton(CString(name)) : nullptr;
}

bool CKyvDialog::Update()
{
	// A dialog without its window can show nothing and is never answered.
	if (!m_pWindow || !IsValid())
		return false;
	return !m_Finished;
}

bool CKyvDialog::OwnsGuiObject(const CGuiObject* object) const
{
	return m_pWindow && object && m_pWindow->Contains(object);
}

void CKyvDialog::SetPosition(int x, int y)
{
	if (!m_pWindow)
		return;
	CGraphics* graphics = m_pWindow->GetGui() ? m_pWindow->GetGui()->GetGraphics() : nullptr;
	const std::pair<int, int> screen = graphics ? graphics->GetResolution() : std::pair<int, int>(0, 0);
	// The position is an offset from the screen's centre: on 1024 x 768, (-200, 50) gives (312,
	// 434). The casts keep the low 16 bits, so 65436 counts as -100. Without graphics the centre
	// is (0, 0).
	m_pWindow->SetPosition(screen.first / 2 + static_cast<int16_t>(x), screen.second / 2 + static_cast<int16_t>(y));
}

void CKyvDialog::AttachToScreen()
{
	if (m_pWindow)
		m_pWindow->AttachToScreen();
}

void CKyvDialog::BringToFront()
{
	if (m_pWindow)
		m_pWindow->BringToFront();
}

std::pair<int, int> CKyvDialog::GetPosition() const
{
	if (!m_pWindow)
		return {0, 0};
	// This is the window's own position, not the offset from the centre that SetPosition takes, so
	// the two cannot be paired to save and restore a place.
	const std::pair<int16_t, int16_t> position = m_pWindow->GetPosition();
	return {position.first, position.second};
}

void CKyvDialog::Show()
{
	if (m_pWindow)
		m_pWindow->Show();
}

void CKyvDialog::Hide()
{
	if (m_pWindow)
		m_pWindow->Hide();
}

void CKyvDialog::SetTitle(const CString& title)
{
	// Stored even without a window.
	m_Title = title;
	if (m_pWindow)
		m_pWindow->SetTitle(title);
}

void CKyvDialog::SetDescription(const CString& description)
{
	m_Description = description;
	if (m_pWindow)
		m_pWindow->SetDescription(description);
}

void CKyvDialog::SetGroupName(const CString& name)
{
	if (!m_pWindow)
		return;
	if (CGuiObject* background = m_pWindow->GetBackground())
		background->SetName(name);
	for (CGuiObject* gadget : m_pWindow->GetChildren())
		gadget->SetName(name);
	for (const CString& shield : m_pWindow->GetShieldNames())
		if (CIcon* icon = m_pWindow->GetShield(shield))
			icon->SetName(name);
}

void CKyvDialog::SetLeftShield(CCountryTag tag)
{
	if (m_pWindow)
		m_pWindow->SetLeftShield(tag);
}

void CKyvDialog::SetRightShield(CCountryTag tag)
{
	if (m_pWindow)
		m_pWindow->SetRightShield(tag);
}

TButton* CKyvDialog::GetAgreeButton() const
{
	return FindButton("AgreeButton");
}

namespace
{
CKyvIdler* GetCurrentScreen(CKyvIdler* fallback)
{
	CCurrentGameState* state = GetCurrentGameState();
	// The current game's screen is preferred; the fallback serves when there is no game state or
	// it has no screen.
	return state && state->GetIdler() ? state->GetIdler() : fallback;
}
} // namespace

// The dialog opens on the current screen, but the command goes to the poster, which may be another
// one and must still exist when the player agrees.
CStandardPostConfirm::CStandardPostConfirm(CKyvIdler* poster, const CString& windowTypeName, const CString& title,
                                           const CString& description, std::unique_ptr<CCommand> command)
    : CKyvDialog(GetCurrentScreen(poster), windowTypeName), m_pCommand(std::move(command)), m_pPoster(poster)
{
	SetTitle(title);
	SetDescription(description);
}

// Defined here, where CCommand is a complete type, as the unique_ptr needs to delete it.
CStandardPostConfirm::~CStandardPostConfirm() = default;

void CStandardPostConfirm::OnAgree()
{
	if (m_pCommand && m_pPoster)
		GetGameScreenHooks().PostCommand(*m_pPoster, std::move(m_pCommand));
	// Drops the command when there was no poster, and leaves the pointer empty in either case, so
	// agreeing again posts nothing.
	m_pCommand.reset();
	CKyvDialog::OnAgree();
}
