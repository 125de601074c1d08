#pragma once
// CMessageSettingsItem: one message type's row in the game menu's message settings (the
// row window "message_entry"): the type's settings title in "text", its four switches as
// icon check boxes (struck out, that is checked, while the switch is off) and the button
// "message" that opens the type's setting window. A click on an icon sets the type's
// switches from the four icons at once, so the next message of the type follows them.

#include "core/string.h"
#include "gui/listboxitem.h"
#include "gui/observers.h"
#include "messages/messagetext.h"

class CGui;
class CGuiObject;
class CMessageType;
class TButton;

class CMessageSettingsItem : public CStandardlistboxItem
{
public:
	static constexpr const char* ROW_TYPE = "message_entry";
	static constexpr const char* GROUP_NAME = "message_setting_item";
	// The icons in the order log, pop-up, map, pause.
	static constexpr const char* ICONS[4] = {"messageicon_log", "messageicon_dialog", "messageicon_map",
	                                         "messageicon_pause"};

	// The type is the message handler's, not owned; observer goes on the "message" button.
	CMessageSettingsItem(CGui* gui, CMessageType* type, CButtonObserver* observer);
	~CMessageSettingsItem() override;
	// The type's switches from the icons: a switch is on while its icon is unchecked.
	void ApplyIcons();
	// One of the four icons.
	bool OwnsGuiObject(const CGuiObject* object) const;
	CMessageType* GetType() const { return m_pType; }
	TButton* GetButton() const { return m_pButton; }
	// The tooltip of a hovered icon: its switch's key ("MESSAGE_IS_LOG" ...) with TRUTH the
	// text of "MESSAGE_SETTING_TRUE" or "MESSAGE_SETTING_FALSE"; untouched for another object.
	void GetMessageIconTooltip(STooltip& tooltip, const CGuiObject* hovered) const;

private:
	// Whether the type's switch of icon index is on.
	bool IsSwitchOn(int index) const;
	void OnIconChanged(void* box);

	CMessageType* m_pType;
	TButton* m_pButton = nullptr;
	CCheckBoxObserverGlue<CMessageSettingsItem> m_IconGlue{
	    this, nullptr, nullptr, nullptr, nullptr, nullptr, &CMessageSettingsItem::OnIconChanged};
};
