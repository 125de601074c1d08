#pragma once
// CScrollWindow: a window whose buttons and text boxes lie in a content area larger
// than its visible area (its background, a repeat button of the type's size). A
// horizontal scroll bar named "Scroll" and a vertical one named "Scroll2" (scroll bar
// types of the window type) show only while some gadget sticks out of the area; the
// gadgets move by the scroll offsets, and the parts that stick out are given to the
// sprites as clipping borders. A moveable window is dragged by its background and stays
// on the screen; the right and bottom border pieces ("verticalBorder" and
// "horizontalBorder" buttons of the type) resize it, never below MINIMUM_SIZE pixels
// either way nor past the screen. The GUI manager makes it with CreateScrollWindow.

#include "core/string.h"
#include "gui/guiobject.h"
#include "gui/observers.h"

#include <array>
#include <utility>
#include <vector>

class C2dObject;
class CGraphics;
class CGuiButton;
class CRepeatButton;
class CScrollbar;
class CTextBox;
class CWindowType;

class CScrollWindow : public CGuiObject
{
public:
	static constexpr int MINIMUM_SIZE = 140;
	static constexpr float DEFAULT_DEPTH = 94.0f;

	CScrollWindow(CWindowType* type, CGraphics* graphics, CGui* gui);
	~CScrollWindow() override;

	void HandleInput(CInputEvent&, CMouse*) override {}
	// Keeps the mouse and takes the pointer as the start of this frame's drag step.
	void Update(CMouse* mouse) override;
	void Show() override;
	void Hide() override;
	void Remove() override;
	void SetDepth(float depth) override;
	std::pair<int16_t, int16_t> GetPosition() const override { return m_Position; }
	bool IsInDialog() const override { return true; }

	// Moves the window; every gadget follows at its own place less the scroll offsets.
	void SetPosition(int x, int y);
	// Shows the scroll bars the content needs and gives the gadgets their clipping.
	void Layout();
	bool NeedsHorizontalScroll() const;
	bool NeedsVerticalScroll() const;
	int ContentWidth() const;
	int ContentHeight() const;

	std::pair<int16_t, int16_t> GetAreaSize() const { return m_AreaSize; }
	std::pair<int16_t, int16_t> GetScroll() const { return {m_ScrollX, m_ScrollY}; }
	CScrollbar* GetHorizontalBar() const { return m_pHorizontalBar; }
	CScrollbar* GetVerticalBar() const { return m_pVerticalBar; }
	CRepeatButton* GetBackground() const { return m_pBackground; }
	// 0 top, 1 bottom (horizontal border name), 2 left, 3 right (vertical border name).
	CRepeatButton* GetBorder(int index) const { return m_Borders[static_cast<size_t>(index)]; }
	CGuiButton* GetButton(const CString& name) const;
	CTextBox* GetTextBox(const CString& name) const;
	int GetButtonCount() const { return static_cast<int>(m_Buttons.size()); }

	// What the pieces' observers run (public for the tests that drive them directly).
	void OnBackgroundHold();
	void OnBackgroundRelease();
	void OnBorderHold();
	void OnScroll();

private:
	struct SGadget
	{
		CString name;
		CGuiObject* object;
		int x, y;            // its own place in the content
		int width, height;
	};
	// The gadget's rectangle on the screen now.
	std::array<int, 4> Bounds(const SGadget& gadget) const;
	std::pair<int, int> Screen() const;
	std::pair<int, int> Pointer() const;
	bool OwnsGadget(const CGuiObject* object) const;
	void SetBarRange(CScrollbar* bar, int content, int area);

	CButtonObserverGlue<CScrollWindow> m_BackgroundGlue;
	CButtonObserverGlue<CScrollWindow> m_BorderGlue;
	CScrollbarObserverGlue<CScrollWindow> m_HorizontalGlue;
	CScrollbarObserverGlue<CScrollWindow> m_VerticalGlue;
	CGraphics* m_pGraphics;
	CRepeatButton* m_pBackground = nullptr;
	std::pair<int16_t, int16_t> m_AreaSize{0, 0};
	std::pair<int16_t, int16_t> m_Position{0, 0};
	std::pair<int, int> m_DragStart{0, 0};
	CMouse* m_pMouse = nullptr;
	float m_Priority = 0.0f;
	int16_t m_Moveable = 0;
	std::vector<SGadget> m_Buttons;
	std::vector<SGadget> m_TextBoxes;
	int16_t m_ScrollX = 0;
	int16_t m_ScrollY = 0;
	CScrollbar* m_pHorizontalBar = nullptr;
	CScrollbar* m_pVerticalBar = nullptr;
	bool m_Resizing = false;
	bool m_SteppedThisFrame = false;
	std::array<CRepeatButton*, 4> m_Borders{};
	C2dObject* m_pContainer = nullptr;
};
