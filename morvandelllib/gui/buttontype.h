#pragma once
// CButtonType: the type of the ".gui" blocks "guiButtonType", "multiSpriteButtonType"
// and "checkboxType". One class serves all three; the list a window type puts the name
// in decides which gadget is built from it (a text button, a multi-sprite button, a
// check box). The GUI manager also makes sprite buttons from it, and a window its
// background.
//
//     guiButtonType = {
//         name = "mainmenu_exit"  parent = "mainmenu_button"
//         position = { x = 40 y = 210 }  quadTextureSprite = "GFX_frontend_button"
//         buttonText = "MAINMENU_EXIT"  buttonFont = "vic_18"  orientation = "UPPER_LEFT"
//         tooltip = "tooltip_box"  tooltipText = "MAINMENU_EXIT_TIP"  delayedTooltipText = "..."
//         shortcut = "x"  clicksound = "click"  format = centre
//     }
//
// "buttonText" is localised as it is read; the tooltip texts when a gadget is made.
// After every file is read, ResolveInheritance takes the sprite and the two tooltip
// texts that the type does not set from the nearest type up its "parent" chain; at the
// end of a chain the tooltip texts still unset become PLEASE_ADD_TEXT and
// PLEASE_ADD_DELAYED_TEXT. A chain that comes back to a type it passed ends there.

#include "core/string.h"
#include "gui/guitype.h"

class C2dObject;
class CCheckBox;
class CGuiButton;
class CMultiSpriteButton;
class CRepeatButton;
class CTooltipButton;
class CSpriteButton;

class CButtonType : public CGuiType
{
public:
	static constexpr const char* PLEASE_ADD_TEXT = "Please add Text";
	static constexpr const char* PLEASE_ADD_DELAYED_TEXT = "Please add Text To the delayTooltip";

	explicit CButtonType(const char* keyword = "guiButtonType") : m_Keyword(keyword) {}
	~CButtonType() override;

	void ReadToken(CReader& reader, int key) override;
	void ResolveInheritance(CGuiTypeTable& types) override;
	CString GetParentName() const override { return m_Parent; }
	CString GetLuaClick() const override { return m_LuaClick; }
	const char* GetKindName() const override { return m_Keyword; }
	// The GUI manager's kinds: buttons, sprite buttons, check boxes.
	CGuiObject* CreateGuiObject(const SGuiCreation& creation) override;

	// The inheritable keys by their keyword ("quadTextureSprite", "tooltipText", ...).
	bool IsSet(const char* key) const;
	CString GetValueText(const char* key) const;
	void SetValueText(const char* key, const CString& text);

	CString GetLocalisedTooltipText() const;
	CString GetLocalisedDelayedTooltipText() const;

	// Gadgets; the window size places them by the type's orientation.
	CSpriteButton* CreateSpriteButton(C2dObject* parent) const;
	CGuiButton* CreateGuiButton(C2dObject* parent, int windowWidth, int windowHeight);
	CMultiSpriteButton* CreateMultiSpriteButton(C2dObject* parent);
	CCheckBox* CreateCheckBox(C2dObject* parent, int windowWidth, int windowHeight);
	// One sprite at the type's position with its tooltip (button.h).
	CTooltipButton* CreateTooltipButton(C2dObject* parent);
	CRepeatButton* CreateRepeatButton(C2dObject* parent);

	const CString& GetSprite() const { return m_Sprite; }
	const CString& GetText() const { return m_Text; }
	const CString& GetFont() const { return m_Font; }
	const CString& GetTooltip() const { return m_Tooltip; }
	const CString& GetTooltipText() const { return m_TooltipText; }
	const CString& GetDelayedTooltipText() const { return m_DelayedTooltipText; }
	const CString& GetClickSound() const { return m_ClickSound; }
	const CString& GetShortcut() const { return m_Shortcut; }
	int GetX() const { return m_X; }
	int GetY() const { return m_Y; }
	int GetWidth() const { return m_Width; }
	int GetHeight() const { return m_Height; }
	int GetFormat() const { return m_Format; }
	int GetOrientation() const { return m_Orientation; }
	float GetRotation() const { return m_Rotation; }

private:
	// The text field a value-text key names; null for a key that names none.
	CString* FindValueField(const char* key);
	const CString* FindValueField(const char* key) const;
	const char* m_Keyword;
	CString m_UpSprite;
	CString m_DownSprite;
	CString m_Font;
	CString m_OverSprite;
	CString m_DisabledSprite;
	CString m_Sprite;
	CString m_Tooltip;
	CString m_Parent;
	CString m_OverSound;
	CString m_ClickSound;
	CString m_DownSound;
	CString m_UpSound;
	CString m_LuaClick;
	CString m_Shortcut;
	CString m_Text;
	CString m_TooltipText;
	CString m_DelayedTooltipText;
	int m_X = 0;
	int m_Y = 0;
	CString m_OrientationName = "UPPER_LEFT";
	int m_Orientation = 0;
	int m_Width = 0;
	int m_Height = 0;
	int m_Format = 2;
	float m_Rotation = 0.0f;
	int m_BorderX = 0;
	int m_BorderY = 0;
};
