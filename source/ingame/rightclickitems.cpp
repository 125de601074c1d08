/*
 * Builds the menu rows and carries a click from the row's button through m_Observer and
 * OnButtonClick to the virtual OnClick, where a reload entry adds its own action. In the other
 * direction, Update calls Refresh, which brings the button in line with IsEnabled.
 */
#include "ingame/rightclickitems.h"

#include "app/reloaddispatch.h"
#include "defs/settings.h"
#include "gui/button.h"
#include "gui/kyvgui.h"
#include "gui/window.h"
#include "ingame/kyvidler.h"
#include "text/localisedtext.h"

namespace
{
CGui* GuiOf(CKyvIdler* idler)
{
	return idler != nullptr ? idler->GetGui() : nullptr;
}
}  // namespace

// A null idler gives a null GUI. Refresh cannot be called from here, because IsEnabled is still
// pure while the base is being built; the button gets its enabled state at the first Update.
CRightClickItemBase::CRightClickItemBase(CKyvIdler* idler, const CString& text)
    : CStandardlistboxItem(GuiOf(idler), nullptr, CString("right_click_entry")), m_pIdler(idler), m_pGui(GuiOf(idler)),
      m_Observer(this, &CRightClickItemBase::OnButtonClick)
{
	if (GetRowWindow() == nullptr)
		return;
	m_pButton = dynamic_cast<TButton*>(GetRowWindow()->GetGadget(CString("button")));
	if (m_pButton == nullptr)
		return;
	m_pButton->SetText(text);
	m_pButton->Attach(&m_Observer);
}

CRightClickItemBase::~CRightClickItemBase()
{
	// The button goes with its row: it is told to forget the entry only while the row
	// still stands.
	if (m_pButton != nullptr && GetRow() != nullptr && CGui::IsAlive(m_pGui) && m_pGui->IsLiveObject(GetRow()))
		m_pButton->Detach(&m_Observer);
}

void CRightClickItemBase::Refresh()
{
	if (m_pButton == nullptr)
		return;
	if (IsEnabled())
	{
		// The button is touched only when its state differs from IsEnabled, since Update may come
		// again and again.
		if (m_pButton->IsDisabled())
			m_pButton->Enable();
	}
	else if (!m_pButton->IsDisabled())
		m_pButton->Disable();
}

CRightClickCloseItem::CRightClickCloseItem(CKyvIdler* idler)
    : CRightClickItemBase(idler, CLocalisedText("CLOSE").Format(CSettings::GetTextSettings()))
{
}

CRightClickReloadItem::CRightClickReloadItem(CKyvIdler* idler, const CString& fileName)
    : CRightClickItemBase(idler, CString("Reload: ") + fileName), m_FileName(fileName)
{
}

void CRightClickReloadItem::OnClick()
{
	CRightClickItemBase::OnClick();
	ReloadFile(m_FileName);
}
