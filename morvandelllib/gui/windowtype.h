#pragma once
// CWindowType: the ".gui" block "windowType", the template windows are built from. It
// keeps the window's own values (name, parent, background, position, size, orientation,
// moveable, sounds, ...) and one gadget type per nested block, in a table by name and
// in a name list per kind, and the names of all in file order:
//
//     windowType = {
//         name = "mainmenu_panel"  background = "mainmenu_bg"
//         position = { x = -180 y = -170 }  size = { x = 360 y = 340 }
//         orientation = "CENTER"  moveable = 1  upsound = "window_up"  downsound = "window_down"
//         guiButtonType = { name = "mainmenu_bg" quadTextureSprite = "GFX_frontend_box" }
//         guiButtonType = { name = "mainmenu_exit" ... }
//         windowType = { name = "mainmenu_news" parent = "..." orientation = "CENTER" ... }
//     }
//
// The button type named like the background is in the table but in no list (the window
// makes its background from it), unless "background" comes after it in the block.
// "scrollbarType" blocks are scroll bar types (scrollbartype.h), "3dButtonType" blocks
// 3D button types (threedbutton.h). Kinds the game does not build yet ("listBoxType",
// "OverlappingElementsBoxType") keep their names in the lists and build nothing; "threeDguiType" blocks are 3D GUI area types (threedgui.h). A block of any other keyword is reported "Unexpected"
// and skipped whole.
//
// ResolveInheritance resolves the child types with this type's own table, then takes
// "size", "position", "background", "verticalBorder" and "horizontalBorder" that are
// unset (a position or size with a 0 is unset) from the parent chain; a chain that
// comes back to a type it passed ends there. "fullScreen = yes" makes the size the
// screen's.

#include "core/string.h"
#include "files/persistent.h"
#include "gui/guitype.h"

#include <memory>
#include <vector>

class CRepeatButton;
class CScrollbar;
class CTooltipButton;
class C2dObject;
class C3dGuiArea;
class CButtonType;
class CCheckBox;
class CEditBox;
class CFixedWindow;
class CGuiButton;
class CIcon;
class CInstantTextBox;
class CMultiSpriteButton;
class CObjectGroup;
class CSpriteButton;
class CTextBox;

class CWindowType : public CGuiType, public CFactory
{
public:
	// The name lists, one per gadget kind.
	enum EList : int
	{
		LIST_GUI_BUTTON,
		LIST_MULTI_SPRITE_BUTTON,
		LIST_3D_BUTTON,
		LIST_TEXT_BOX,
		LIST_INSTANT_TEXT_BOX,
		LIST_SCROLLBAR,
		LIST_EDIT_BOX,
		LIST_ICON,
		LIST_CHECK_BOX,
		LIST_WINDOW,
		LIST_LISTBOX,
		LIST_3D_GUI,
		LIST_OVERLAPPING_BOX,
		LIST_COUNT,
	};

	CWindowType();
	~CWindowType() override;

	void ReadToken(CReader& reader, int key) override;
	void ResolveInheritance(CGuiTypeTable& types) override;
	CString GetParentName() const override { return m_Parent; }
	const char* GetKindName() const override { return "windowType"; }
	// Windows for the GUI manager's CreateWindow and CreateChildWindow.
	CGuiObject* CreateGuiObject(const SGuiCreation& creation) override;
	// "guiButtonType" makes an empty button type; other keywords the factory default.
	CPersistent* Create(CReader& reader, int key) override;

	// The inheritable keys ("size", "position", "background", "verticalBorder",
	// "horizontalBorder").
	bool IsKeySet(const char* key) const;
	bool HasUnsetKey() const;
	void CopyKey(const char* key, const CWindowType& source);

	// A new hidden window, placed by the orientation in the parent area; its root goes
	// under the parent object (the graphics' root without one).
	CFixedWindow* CreateWindow(CObjectGroup* group, int parentWidth, int parentHeight, C2dObject* parentObject);

	// The per-kind creators: the named child of this type (or of its parent type);
	// null when neither has it. Every gadget made is appended to the GUI manager.
	CSpriteButton* CreateBackground(const CString& name, C2dObject* parent);
	CGuiButton* CreateGuiButton(const CString& name, C2dObject* parent);
	CMultiSpriteButton* CreateMultiSpriteButton(const CString& name, C2dObject* parent);
	CCheckBox* CreateCheckBox(const CString& name, C2dObject* parent);
	CTextBox* CreateTextBox(const CString& name, C2dObject* parent);
	CInstantTextBox* CreateInstantTextBox(const CString& name, C2dObject* parent);
	CEditBox* CreateEditBox(const CString& name, C2dObject* parent);
	CIcon* CreateIcon(const CString& name, C2dObject* parent);
	// The 3D GUI area of the named child type of this type's own table.
	C3dGuiArea* Create3dGui(const CString& name, C2dObject* parent);
	// The overlapping elements box of that child type, in the window's size, attached
	// under the parent.
	CGuiObject* CreateOverlappingBox(const CString& name, C2dObject* parent);
	CGuiObject* Create3dButton(const CString& name, C2dObject* parent);
	// The scroll bar of that child type, under the parent.
	CScrollbar* CreateScrollbar(const CString& name, C2dObject* parent);
	// Buttons of that child type without a parent (the scrolling window's pieces).
	CTooltipButton* CreateTooltipButton(const CString& name);
	CRepeatButton* CreateRepeatButton(const CString& name);
	CFixedWindow* CreateChildWindow(const CString& name, C2dObject* parent, CObjectGroup* group);

	// The child type of that name (this type's table, then the parent type's unless
	// ownOnly); null when none.
	CGuiType* FindChildType(const CString& name, bool ownOnly = false) const;
	CGuiTypeTable& GetChildTypes() { return *m_pChildTypes; }
	const std::vector<CString>& GetNames(int list) const { return m_Lists[list]; }
	const std::vector<CString>& GetChildrenInOrder() const { return m_ChildrenInOrder; }

	const CString& GetBackground() const { return m_Background; }
	int GetX() const { return m_X; }
	int GetY() const { return m_Y; }
	int GetWidth() const { return m_Width; }
	int GetHeight() const { return m_Height; }
	int GetMoveable() const { return m_Moveable; }
	int GetOrientation() const { return m_Orientation; }
	bool IsFullScreen() const { return m_FullScreen; }
	float GetPriority() const { return m_Priority; }
	const CString& GetUpSound() const { return m_UpSound; }
	const CString& GetDownSound() const { return m_DownSound; }
	const CString& GetVerticalBorder() const { return m_VerticalBorder; }
	const CString& GetHorizontalBorder() const { return m_HorizontalBorder; }

protected:
	// Takes the child type into the table under its name (owned from now on).
	void AdoptChild(CGuiType* child);

private:
	CString m_Parent;
	CString m_Background;
	int m_X = 0;
	int m_Y = 0;
	int m_Width = 0;
	int m_Height = 0;
	CString m_VerticalScrollbar;
	CString m_HorizontalScrollbar;
	CString m_HorizontalBorder;
	CString m_VerticalBorder;
	float m_Priority = 0.0f;
	int m_Moveable = 1;
	std::unique_ptr<CGuiTypeTable> m_pChildTypes;
	std::vector<std::unique_ptr<CGuiType>> m_OwnedChildren;
	std::vector<CString> m_Lists[LIST_COUNT];
	bool m_FullScreen = false;
	int m_Orientation = 0;
	std::vector<CString> m_ChildrenInOrder;
	CString m_UpSound;
	CString m_DownSound;
};
