/*
 * Shows a message type's four switches as icons in a settings row and writes them back after a
 * click. The constructor sets the icons from the type; a later change reaches OnIconChanged
 * through the glue, and ApplyIcons reads the icons back into the type. Icon and switch are
 * opposites, and an index from 0 to 3 means the same switch in ICONS, TOOLTIP_KEYS and IsSwitchOn.
 */
#include "ingame/messagesettingsitem.h"

#include "defs/settings.h"
#include "gui/button.h"
#include "gui/checkbox.h"
#include "gui/textbox.h"
#include "gui/window.h"
#include "ingame/messagesettingwindow.h"
#include "messages/messagetype.h"
#include "text/localisedtext.h"

namespace
{
constexpr const char* TOOLTIP_KEYS[4] = {"MESSAGE_IS_LOG", "MESSAGE_IS_POPUP", "MESSAGE_IS_ONMAP", "MESSAGE_IS_PAUSE"};
}  // namespace

CMessageSettingsItem::CMessageSettingsItem(CGui* gui, CMessageType* type, CButtonObserver* observer)
    : CStandardlistboxItem(gui, nullptr, CString(ROW_TYPE)), m_pType(type)
{
	TWindow* row = GetRowWindow();
	if (row == nullptr || type == nullptr)
		return;
	if (CInstantTextBox* text = row->GetInstantTextBox(CString("text")))
		text->SetText(CMessageSettingWindow::GetMessageSetupTitle(*type));
	m_pButton = row->GetButton(CString("message"));
	if (m_pButton != nullptr && observer != nullptr)
		m_pButton->Attach(observer);
	for (int index = 0; index < 4; ++index)
		if (CCheckBox* icon = row->GetCheckBox(CString(ICONS[index])))
		{
			icon->Attach(&m_IconGlue);
			// Struck out while the switch is off; set untold.
			if (IsSwitchOn(index))
				icon->Uncheck();
			else
				icon->SetChecked();
		}
	SetName(CString(GROUP_NAME));
}

// The glue is a member and goes with the item, while the base part with the row window is
// destroyed after it; an icon left attached would point to a dead observer.
CMessageSettingsItem::~CMessageSettingsItem()
{
	if (TWindow* row = GetRowWindow())
		for (const char* name : ICONS)
			if (CCheckBox* icon = row->GetCheckBox(CString(name)))
				icon->Detach(&m_IconGlue);
}

// Reads m_pType unchecked, so callers rule out a null type first; index 3 falls to the default.
bool CMessageSettingsItem::IsSwitchOn(int index) const
{
	switch (index)
	{
	case 0:
		return m_pType->IsLog();
	case 1:
		return m_pType->IsPopup();
	case 2:
		return m_pType->IsOnMap();
	default:
		return m_pType->IsPausePopup();
	}
}

void CMessageSettingsItem::OnIconChanged(void* box)
{
	(void)box;
	ApplyIcons();
}

void CMessageSettingsItem::ApplyIcons()
{
	TWindow* row = GetRowWindow();
	if (row == nullptr || m_pType == nullptr)
		return;
	const auto on = [row](const char* name) {
		const CCheckBox* icon = row->GetCheckBox(CString(name));
		// An icon the row lacks counts as on, so its switch is turned on.
		return icon == nullptr || !icon->IsChecked();
	};
	m_pType->SetLog(on(ICONS[0]));
	m_pType->SetPopup(on(ICONS[1]));
	m_pType->SetOnMap(on(ICONS[2]));
	m_pType->SetPausePopup(on(ICONS[3]));
}

bool CMessageSettingsItem::OwnsGuiObject(const CGuiObject* object) const
{
	TWindow* row = GetRowWindow();
	if (row == nullptr || object == nullptr)
		return false;
	// A missing icon gives null, which cannot match because object is not null here.
	for (const char* name : ICONS)
		if (static_cast<const CGuiObject*>(row->GetCheckBox(CString(name))) == object)
			return true;
	return false;
}

void CMessageSettingsItem::GetMessageIconTooltip(STooltip& tooltip, const CGuiObject* hovered) const
{
	TWindow* row = GetRowWindow();
	if (row == nullptr || m_pType == nullptr || hovered == nullptr)
		return;
	for (int index = 0; index < 4; ++index)
		if (static_cast<const CGuiObject*>(row->GetCheckBox(CString(ICONS[index]))) == hovered)
		{
			const SGrammar language = CSettings::GetTextSettings();
			CLocalisedText text{CString(TOOLTIP_KEYS[index])};
			// With pop-ups off, hovering icon 1 puts the text of MESSAGE_SETTING_FALSE into
			// MESSAGE_IS_POPUP as TRUTH.
			text.AddStringArgument(
			    "TRUTH",
			    CLocalisedText(CString(IsSwitchOn(index) ? "MESSAGE_SETTING_TRUE" : "MESSAGE_SETTING_FALSE"))
			        .Format(language));
			tooltip.text = text.Format(language);
			tooltip.key = CString(TOOLTIP_KEYS[index]);
			return;
		}
}
