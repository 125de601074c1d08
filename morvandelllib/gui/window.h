#pragma once
// The window: TWindow is its interface, CFixedWindow the implementation built from a
// window type (windowtype.h). A window makes every gadget of its type, keeps each in a
// table by name (without regard to case) so that screens reach them by name, hangs
// their graphics under one root 2D object in the order of the definition file (the
// background first), places itself by its orientation inside its parent's area, and
// shows, hides and removes its gadgets together:
//
//     CFixedWindow* menu = dynamic_cast<CFixedWindow*>(gui.CreateWindow("mainmenu_panel"));
//     menu->Show();
//     static_cast<TButton*>(menu->GetButton("mainmenu_exit"))->Attach(&m_ExitGlue);
//
// A moveable window is dragged by its background and stays on the screen. The window
// and its gadgets belong to the GUI manager, which deletes them (Remove marks them all).
//
// A gadget that stands outside the background is logged (CheckBounds) and kept; a
// child window asked for by a name it does not have is logged (GetWindow).

#include "core/observable.h"
#include "core/string.h"
#include "core/ternary.h"
#include "gui/guiobject.h"
#include "gui/observers.h"

#include <memory>
#include <utility>
#include <vector>

class C2dObject;
class C3dGuiArea;
class COverlappingElementsBox;
class CCheckBox;
class CEditBox;
class CGraphics;
class CGuiButton;
class CIcon;
class CInstantTextBox;
class CObjectGroup;
class CScrollbar;
class CSpriteButton;
class CTextBox;
class CWindowType;
class TButton;

// Told by windows: OnWindowHidden when the window hides.
class CWindowObserver
{
public:
	virtual ~CWindowObserver();
	virtual void OnWindowHidden() = 0;
};
class CWindowClassObservable
{
};
using CWindowObservable = CObservable<CWindowObserver, CWindowClassObservable>;

class TWindow : public CWindowObservable
{
public:
	~TWindow() override;
	virtual bool IsWindow() const { return true; }
	virtual void SetPosition(int x, int y) = 0;
	virtual void SetOrientedPosition(int x, int y) = 0;
	virtual void SetMoveable(bool moveable) = 0;
	virtual void BringToFront() = 0;
	virtual CGuiObject* GetGadget(const CString& name) const = 0;
	virtual TButton* GetButton(const CString& name) const = 0;
	virtual CTextBox* GetTextBox(const CString& name) const = 0;
	virtual CInstantTextBox* GetInstantTextBox(const CString& name) const = 0;
	virtual CEditBox* GetEditBox(const CString& name) const = 0;
	virtual CIcon* GetIcon(const CString& name) const = 0;
	virtual CCheckBox* GetCheckBox(const CString& name) const = 0;
	virtual void RemoveAll() = 0;
	virtual C2dObject* GetRoot() const = 0;
	virtual void AddGadget(const CString& name, CGuiObject* gadget) = 0;
	virtual std::pair<int16_t, int16_t> GetSize() const = 0;
	virtual TWindow* GetWindow(const CString& name) const = 0;
	virtual void HideChildWindows() = 0;
	virtual void SetMouse(CMouse* mouse) = 0;
	virtual void CheckBounds(const CGuiObject* gadget) const = 0;
	virtual CWindowType* GetWindowType() const = 0;
};

class CFixedWindow : public TWindow, public CGuiObject
{
public:
	static constexpr const char* LOG_SOURCE = "fixedwindow";
	static constexpr uint32_t BOUNDS_LOG_CATEGORY = 263;
	static constexpr int BOUNDS_LOG_LINE = 516;
	static constexpr int MISSING_WINDOW_LOG_LINE = 950;

	// Builds every gadget of the type (hidden; the 3D GUI areas only when asked); the
	// window stands in an area of the parent size, its root under the parent object (the
	// graphics' root without one).
	CFixedWindow(CWindowType* type, CGraphics* graphics, CGui* gui, CObjectGroup* group, int parentWidth,
	             int parentHeight, C2dObject* parentObject, bool with3dGuis = true);
	~CFixedWindow() override;

	// TWindow
	void SetPosition(int x, int y) override;
	void SetOrientedPosition(int x, int y) override;
	void SetMoveable(bool moveable) override { m_Moveable = moveable ? 1 : 0; }
	void BringToFront() override;
	CGuiObject* GetGadget(const CString& name) const override;
	TButton* GetButton(const CString& name) const override;
	CTextBox* GetTextBox(const CString& name) const override;
	CInstantTextBox* GetInstantTextBox(const CString& name) const override;
	CEditBox* GetEditBox(const CString& name) const override;
	CIcon* GetIcon(const CString& name) const override;
	CCheckBox* GetCheckBox(const CString& name) const override;
	// The marking part of Remove.
	void RemoveAll() override;
	C2dObject* GetRoot() const override { return m_pRoot; }
	void AddGadget(const CString& name, CGuiObject* gadget) override;
	std::pair<int16_t, int16_t> GetSize() const override;
	TWindow* GetWindow(const CString& name) const override;
	void HideChildWindows() override;
	void SetMouse(CMouse* mouse) override;
	void CheckBounds(const CGuiObject* gadget) const override;
	CWindowType* GetWindowType() const override { return m_pType; }

	// CGuiObject
	void HandleInput(CInputEvent& event, CMouse* mouse) override;
	void Update(CMouse* mouse) override { m_pMouse = mouse; }
	bool IsInDialog() const override { return true; }
	// Closes the window: hides it (its observers are told) and takes its root off the
	// screen at once, then marks it and its gadgets; the GUI deletes them at its next
	// frame. While the GUI tears down, only the marks are set.
	void Remove() override;
	void Show() override;
	void Hide() override;
	std::pair<int16_t, int16_t> GetPosition() const override { return {m_X, m_Y}; }
	CString GetTypeName() const override;
	void AttachTo(C2dObject* parent) override;
	void SetName(const CString& name) override { m_OwnName = name; }
	void SetSoundEnabled(bool enabled) override;
	void SetClickable(bool clickable) override;
	bool IsClickable() const { return m_Clickable != 0; }
	bool Contains(const CGuiObject* object) const override;
	// The window's own group, then every gadget's (subwindows pass it on to theirs).
	void SetTooltipGroup(const CString& group) override;

	CSpriteButton* GetBackground() const { return m_pBackground; }
	// The 3D GUI area of that name (without regard to case), or null.
	C3dGuiArea* Get3dGui(const CString& name) const;
	// The overlapping elements box of that name (without regard to case), or null.
	COverlappingElementsBox* GetOverlappingBox(const CString& name) const;
	// The scroll bar of that name, or null.
	CScrollbar* GetScrollbar(const CString& name) const;
	int GetWidth() const { return m_Width; }
	int GetHeight() const { return m_Height; }
	// The gadgets attached under the root, in file order (the background not included).
	const std::vector<CGuiObject*>& GetChildren() const { return m_Children; }
	int GetOpenSound() const { return m_OpenSound; }
	int GetCloseSound() const { return m_CloseSound; }

private:
	void OnBackgroundClick();
	void OnBackgroundPress();
	CGuiObject* FindInTables(const CString& name) const;

	CGraphics* m_pGraphics;
	CWindowType* m_pType;
	uint8_t m_Clickable = 1;
	std::vector<CGuiObject*> m_Children;
	std::vector<CGuiObject*> m_ExtraChildren;
	// Every gadget made, in the order of making (shown, hidden and removed together).
	std::vector<CGuiObject*> m_Gadgets;
	CButtonObserverGlue<CFixedWindow> m_ClickObserver;
	CButtonObserverGlue<CFixedWindow> m_PressObserver;
	CSpriteButton* m_pBackground = nullptr;
	int16_t m_X = 0;
	int16_t m_Y = 0;
	int m_LastPointerX = 0;
	int m_LastPointerY = 0;
	CMouse* m_pMouse = nullptr;
	int16_t m_Moveable;
	CTernary<CGuiObject*> m_Scrollbars;
	CTernary<CGuiObject*> m_Buttons;
	CTernary<CGuiObject*> m_TextBoxes;
	CTernary<CGuiObject*> m_InstantTextBoxes;
	CTernary<CGuiObject*> m_EditBoxes;
	CTernary<CGuiObject*> m_Icons;
	CTernary<CGuiObject*> m_ExtraGadgets;
	CTernary<CGuiObject*> m_CheckBoxes;
	CTernary<CGuiObject*> m_Guis3d;
	CTernary<CGuiObject*> m_OverlappingBoxes;
	std::vector<std::pair<CString, CFixedWindow*>> m_ChildWindows;
	C2dObject* m_pRoot = nullptr;
	int m_Orientation;
	CObjectGroup* m_pGroup;
	int m_Width;
	int m_Height;
	int m_OpenSound = -1;
	int m_CloseSound = -1;
	CString m_OwnName;
	int m_ParentWidth;
	int m_ParentHeight;
};
