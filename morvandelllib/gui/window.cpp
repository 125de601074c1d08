/*
 * Builds a window from its type and passes showing, hiding, closing and other state on to what the
 * window holds. The constructor makes the gadgets and files each kind in a table, which the
 * getters search later; parallel lists hold the same gadgets for calls that go to all of them.
 * Gadgets added afterwards live in a table and list of their own, and child windows are windows of
 * the same class, so many calls recurse. Dragging runs through two observers on the background,
 * which share the last pointer position with SetMouse.
 */
#include "gui/window.h"

#include "gui/overlappingbox.h"

#include "graphics/graphics.h"
#include "gui/button.h"
#include "gui/checkbox.h"
#include "gui/editbox.h"
#include "gui/gui.h"
#include "gui/icon.h"
#include "gui/scrollbar.h"
#include "gui/overlappingbox.h"
#include "gui/textbox.h"
#include "gui/threedgui.h"
#include "gui/windowtype.h"
#include "log/logstream.h"
#include "objects/object2d.h"
#include "sound/sound.h"

#include <algorithm>

CWindowObserver::~CWindowObserver() = default;
TWindow::~TWindow() = default;

namespace
{
std::pair<int, int> ScreenSize(CGraphics* graphics)
{
	// Without graphics a 1024 x 768 screen is assumed, so a window can still be built and placed.
	return graphics ? graphics->GetResolution() : std::pair<int, int>{1024, 768};
}
} // namespace

// The type must not be null: the initializers already read it. The steps depend on each other: the
// background comes before the gadgets that are measured against it, and every gadget exists before
// the attaching pass looks it up by name.
CFixedWindow::CFixedWindow(CWindowType* type, CGraphics* graphics, CGui* gui, CObjectGroup* group, int parentWidth,
                           int parentHeight, C2dObject* parentObject, bool with3dGuis)
    : CGuiObject(type, gui), m_pGraphics(graphics), m_pType(type),
      m_ClickObserver(this, &CFixedWindow::OnBackgroundClick),
      m_PressObserver(this, nullptr, &CFixedWindow::OnBackgroundPress),
      m_Moveable(static_cast<int16_t>(type->GetMoveable())), m_Orientation(type->GetOrientation()), m_pGroup(group),
      m_Width(type->GetWidth()), m_Height(type->GetHeight()), m_ParentWidth(parentWidth), m_ParentHeight(parentHeight)
{
	const std::pair<int, int> screen = ScreenSize(graphics);
	// 1. The root carries every gadget; it draws nothing itself.
	m_pRoot = new C2dObject(screen.first, screen.second);
	m_pRoot->Hide();
	// While the window is built its gadgets hang under a stand-in, then move under the
	// root in file order.
	auto temporary = std::make_unique<C2dObject>(screen.first, screen.second);
	// 2.
	m_OpenSound = FindGuiSound(type->GetUpSound());
	m_CloseSound = FindGuiSound(type->GetDownSound());
	// 3.-4.
	if (graphics)
		graphics->AttachToRoot(m_pRoot);
	m_X = static_cast<int16_t>(type->GetX());
	m_Y = static_cast<int16_t>(type->GetY());
	// 5.
	if (!type->GetBackground().IsEmpty())
	{
		// Made before the other gadgets because CheckBounds measures against it and does nothing
		// while it is null.
		m_pBackground = type->CreateBackground(type->GetBackground(), temporary.get());
		if (m_pBackground)
		{
			m_pBackground->SetFrame(m_Width, m_Height);
			m_Gadgets.push_back(m_pBackground);
		}
	}
	// 6. Kind by kind.
	const auto make = [&](int list, CTernary<CGuiObject*>& table, auto create, bool bounds) {
		for (const CString& name : type->GetNames(list))
		{
			// One lambda serves every kind through a pointer to the type's create method. A name
			// for which nothing is made is skipped and gets no table entry.
			CGuiObject* gadget = (type->*create)(name, temporary.get());
			if (!gadget)
				continue;
			m_Gadgets.push_back(gadget);
			if (bounds)
				CheckBounds(gadget);
			table.Insert(name, gadget);
		}
	};
	make(CWindowType::LIST_SCROLLBAR, m_Scrollbars, &CWindowType::CreateScrollbar, false);
	make(CWindowType::LIST_ICON, m_Icons, &CWindowType::CreateIcon, true);
	if (with3dGuis)
		make(CWindowType::LIST_3D_GUI, m_Guis3d, &CWindowType::Create3dGui, false);
	// The three button kinds share one table, so GetButton finds any of them by name.
	make(CWindowType::LIST_GUI_BUTTON, m_Buttons, &CWindowType::CreateGuiButton, true);
	make(CWindowType::LIST_MULTI_SPRITE_BUTTON, m_Buttons, &CWindowType::CreateMultiSpriteButton, true);
	make(CWindowType::LIST_3D_BUTTON, m_Buttons, &CWindowType::Create3dButton, false);
	make(CWindowType::LIST_TEXT_BOX, m_TextBoxes, &CWindowType::CreateTextBox, true);
	make(CWindowType::LIST_INSTANT_TEXT_BOX, m_InstantTextBoxes, &CWindowType::CreateInstantTextBox, true);
	make(CWindowType::LIST_EDIT_BOX, m_EditBoxes, &CWindowType::CreateEditBox, true);
	make(CWindowType::LIST_CHECK_BOX, m_CheckBoxes, &CWindowType::CreateCheckBox, false);
	make(CWindowType::LIST_OVERLAPPING_BOX, m_OverlappingBoxes, &CWindowType::CreateOverlappingBox, false);
	// 7. The background drags the window.
	if (m_pBackground)
	{
		// The press observer records where the pointer went down, the click observer moves the
		// window from there.
		m_pBackground->Attach(&m_ClickObserver);
		m_pBackground->Attach(&m_PressObserver);
		m_pBackground->SetInDialog(true, this);
		m_pBackground->SetScreenPosition(0, 0);
	}
	// 8.
	for (const CString& name : type->GetNames(CWindowType::LIST_WINDOW))
		if (CFixedWindow* child = type->CreateChildWindow(name, temporary.get(), group))
			m_ChildWindows.emplace_back(name, child);
	// 9.-10.
	const std::pair<int, int> offset = GetOrientationOffset(m_Orientation, parentWidth, parentHeight);
	// From here m_X and m_Y hold the final position, orientation offset included, no longer the
	// type's raw values. With a type position of 10 and an offset of 512, m_X becomes 522.
	SetPosition(static_cast<int16_t>(m_X + offset.first), static_cast<int16_t>(m_Y + offset.second));
	if (parentObject)
	{
		m_pRoot->Detach();
		m_pRoot->AttachToParent(parentObject);
	}
	// 12.-13. The background first, then the file's order.
	if (m_pBackground)
		m_pBackground->AttachTo(m_pRoot);
	std::vector<CGuiObject*> attached;
	for (const CString& name : type->GetChildrenInOrder())
	{
		// Child windows are found here as well, so they take their place in the file order among
		// the gadgets.
		CGuiObject* gadget = FindInTables(name);
		// A name twice in the file finds one gadget, attached once.
		if (!gadget || std::find(attached.begin(), attached.end(), gadget) != attached.end())
			continue;
		gadget->AttachTo(m_pRoot);
		m_Children.push_back(gadget);
		attached.push_back(gadget);
	}
	// Two gadgets of different kinds with one name: the one the tables do not answer
	// for is attached too, so that nothing stays under the stand-in.
	for (CGuiObject* gadget : m_Gadgets)
		if (gadget != m_pBackground && std::find(attached.begin(), attached.end(), gadget) == attached.end())
		{
			gadget->AttachTo(m_pRoot);
			m_Children.push_back(gadget);
		}
	for (const auto& [name, child] : m_ChildWindows)
		if (std::find(attached.begin(), attached.end(), child) == attached.end())
		{
			// Reached by a child window whose name is missing from the ordered list or is answered
			// by a gadget of the same name.
			child->AttachTo(m_pRoot);
			m_Children.push_back(child);
		}
	// 14.-15.
	m_pRoot->SetSize(static_cast<float>(m_Width), static_cast<float>(m_Height));
	for (CGraphicalObject* child = temporary->GetFirstChild(); child; child = temporary->GetFirstChild())
		child->Detach();
}

// The root is handed to the graphics only while they are still the live instance; the pointers are
// compared first, so graphics that are gone are never called. Otherwise the window deletes the
// root itself.
CFixedWindow::~CFixedWindow()
{
	// The background goes with the window (both are removed together), so its glue is
	// not detached here: the background may be gone already.
	if (m_pGraphics && CGraphics::GetInstance() == m_pGraphics)
		m_pGraphics->RemoveObject(m_pRoot, false);
	else
		delete m_pRoot;
	m_pRoot = nullptr;
}

CGuiObject* CFixedWindow::FindInTables(const CString& name) const
{
	// The order of the tables decides which gadget answers for a shared name. If a scroll bar and
	// an icon are both called "a", the scroll bar is returned, and the constructor attaches the
	// icon in its later pass.
	for (const CTernary<CGuiObject*>* table :
	     {&m_Scrollbars, &m_Buttons, &m_TextBoxes, &m_InstantTextBoxes, &m_EditBoxes, &m_Icons, &m_ExtraGadgets, &m_CheckBoxes})
		if (CGuiObject* gadget = table->Find(name))
			return gadget;
	for (const auto& [childName, child] : m_ChildWindows)
		if (childName == name)
			return child;
	if (CGuiObject* area = m_Guis3d.Find(name))
		return area;
	return m_OverlappingBoxes.Find(name);
}

void CFixedWindow::SetPosition(int x, int y)
{
	// Coordinates are kept in 16 bits, as GetPosition returns them.
	m_X = static_cast<int16_t>(x);
	m_Y = static_cast<int16_t>(y);
	m_pRoot->SetPosition(static_cast<float>(m_X), static_cast<float>(m_Y));
}

void CFixedWindow::SetOrientedPosition(int x, int y)
{
	// The offset is added to the given coordinates, not to the current position, so repeated calls
	// do not add it up.
	const std::pair<int, int> offset = GetOrientationOffset(m_Orientation, m_ParentWidth, m_ParentHeight);
	SetPosition(static_cast<int16_t>(x + offset.first), static_cast<int16_t>(y + offset.second));
}

void CFixedWindow::BringToFront()
{
	// The parent has to be read before Detach, which ends the link to it.
	CGraphicalObject* parent = m_pRoot->GetParent();
	m_pRoot->Detach();
	if (parent)
		m_pRoot->AttachToParent(parent);
	else if (m_pGraphics)
		m_pGraphics->AttachToRoot(m_pRoot);
}

// Answers only for buttons, text boxes, edit boxes, child windows and added gadgets, in that
// order. Icons, check boxes, scroll bars and the other kinds are reached through their own
// getters.
CGuiObject* CFixedWindow::GetGadget(const CString& name) const
{
	for (const CTernary<CGuiObject*>* table : {&m_Buttons, &m_TextBoxes, &m_EditBoxes})
		if (CGuiObject* gadget = table->Find(name))
			return gadget;
	for (const auto& [childName, child] : m_ChildWindows)
		if (childName == name)
			return child;
	return m_ExtraGadgets.Find(name);
}

TButton* CFixedWindow::GetButton(const CString& name) const
{
	// The cast gives null both for an unknown name and for a gadget of another class; the getters
	// below work the same way.
	return dynamic_cast<TButton*>(m_Buttons.Find(name));
}

CTextBox* CFixedWindow::GetTextBox(const CString& name) const
{
	return dynamic_cast<CTextBox*>(m_TextBoxes.Find(name));
}

CInstantTextBox* CFixedWindow::GetInstantTextBox(const CString& name) const
{
	return dynamic_cast<CInstantTextBox*>(m_InstantTextBoxes.Find(name));
}

CEditBox* CFixedWindow::GetEditBox(const CString& name) const
{
	return dynamic_cast<CEditBox*>(m_EditBoxes.Find(name));
}

CIcon* CFixedWindow::GetIcon(const CString& name) const
{
	return dynamic_cast<CIcon*>(m_Icons.Find(name));
}

CCheckBox* CFixedWindow::GetCheckBox(const CString& name) const
{
	return dynamic_cast<CCheckBox*>(m_CheckBoxes.Find(name));
}

C3dGuiArea* CFixedWindow::Get3dGui(const CString& name) const
{
	return dynamic_cast<C3dGuiArea*>(m_Guis3d.Find(name));
}

CScrollbar* CFixedWindow::GetScrollbar(const CString& name) const
{
	return dynamic_cast<CScrollbar*>(m_Scrollbars.Find(name));
}

COverlappingElementsBox* CFixedWindow::GetOverlappingBox(const CString& name) const
{
	return dynamic_cast<COverlappingElementsBox*>(m_OverlappingBoxes.Find(name));
}

TWindow* CFixedWindow::GetWindow(const CString& name) const
{
	// The names are compared as plain strings here, not through the comparison of CString.
	for (const auto& [childName, child] : m_ChildWindows)
		if (childName.GetStdString() == name.GetStdString())
			return child;
	MakeLogStream(LOG_SOURCE, MISSING_WINDOW_LOG_LINE, 0)
	    << "Warning: Atempt to access nonexistant subwindow " << name << " in window 2 " << m_pType->GetName() << "\n";
	return nullptr;
}

void CFixedWindow::HideChildWindows()
{
	for (const auto& [name, child] : m_ChildWindows)
		child->Hide();
}

void CFixedWindow::Remove()
{
	CGui* gui = GetGui();
	// IsAlive is asked first, so a GUI that is already gone is not called.
	const bool tearingDown = CGui::IsAlive(gui) && gui->IsTearingDown();
	if (!IsClosed() && !tearingDown)
	{
		// Hide comes before the marking, so observers are told while the window is not yet closed.
		// A window already closed skips this part and is not hidden twice.
		Hide();
		m_pRoot->Detach();
	}
	RemoveAll();
}

void CFixedWindow::RemoveAll()
{
	CGuiObject::Remove();
	for (CGuiObject* gadget : m_Gadgets)
		if (gadget != m_pBackground)
			gadget->Remove();
	// Child windows get RemoveAll and not Remove: Hide has already reached them, and their roots
	// hang under this one.
	for (const auto& [name, child] : m_ChildWindows)
		child->RemoveAll();
	for (CGuiObject* gadget : m_ExtraChildren)
		gadget->Remove();
	// The background is also in m_Gadgets; the loop above leaves it out so that it is removed
	// last, and once.
	if (m_pBackground)
		m_pBackground->Remove();
}

void CFixedWindow::AddGadget(const CString& name, CGuiObject* gadget)
{
	if (!gadget)
		return;
	m_ExtraGadgets.Insert(name, gadget);
	m_ExtraChildren.push_back(gadget);
	// A late gadget takes over the window's current clickable state, which SetClickable keeps for
	// this purpose.
	gadget->SetClickable(m_Clickable != 0);
	gadget->AttachTo(m_pRoot);
}

std::pair<int16_t, int16_t> CFixedWindow::GetSize() const
{
	if (m_pBackground)
		return m_pBackground->GetGraphicSize();
	return {static_cast<int16_t>(m_Width), static_cast<int16_t>(m_Height)};
}

void CFixedWindow::SetMouse(CMouse* mouse)
{
	m_pMouse = mouse;
	if (mouse)
	{
		// Moves the drag reference to the current pointer, so the next drag is measured from here.
		const SScreenPoint point = mouse->GetPosition();
		m_LastPointerX = point.x;
		m_LastPointerY = point.y;
	}
}

void CFixedWindow::CheckBounds(const CGuiObject* gadget) const
{
	if (!m_pBackground || !gadget)
		return;
	const std::pair<int16_t, int16_t> position = gadget->GetPosition();
	const std::pair<int16_t, int16_t> size = m_pBackground->GetGraphicSize();
	// Only the gadget's position counts, not its size, and only against the right and bottom
	// edges. In a 200 x 150 background a gadget at (200, 150) passes and one at (201, 0) is
	// logged.
	if (position.first <= size.first && position.second <= size.second)
		return;
	// Negative values are logged as unsigned 32-bit numbers: -5 appears as 4294967291.
	const auto unsignedValue = [](int16_t value) { return static_cast<uint32_t>(static_cast<int32_t>(value)); };
	MakeLogStream(LOG_SOURCE, BOUNDS_LOG_LINE, BOUNDS_LOG_CATEGORY)
	    << " Illegal object boundaries with x: " << unsignedValue(position.first)
	    << " and y: " << unsignedValue(position.second) << " in a window with size x: " << unsignedValue(size.first)
	    << " and y: " << unsignedValue(size.second) << "\n";
}

void CFixedWindow::HandleInput(CInputEvent& event, CMouse* mouse)
{
	// The mouse is kept because the background's observers are called without one. A shown modal
	// window then marks the event as handled.
	m_pMouse = mouse;
	if (IsShown() && IsModal())
		event.SetHandled();
}

void CFixedWindow::Show()
{
	SetShown(true);
	for (CGuiObject* gadget : m_Gadgets)
		gadget->Show();
	for (const auto& [name, child] : m_ChildWindows)
		child->Show();
	for (CGuiObject* gadget : m_ExtraChildren)
		gadget->Show();
	PlayGuiSound(m_OpenSound, IsSoundEnabled());
}

void CFixedWindow::Hide()
{
	// Read before the state changes, since the closing sound plays only for a window that was
	// shown. Observers are told on every call, even when the window was hidden already.
	const bool wasShown = IsShown();
	SetShown(false);
	NotifyObservers(&CWindowObserver::OnWindowHidden);
	for (CGuiObject* gadget : m_Gadgets)
		gadget->Hide();
	for (const auto& [name, child] : m_ChildWindows)
		child->Hide();
	for (CGuiObject* gadget : m_ExtraChildren)
		gadget->Hide();
	if (wasShown)
		PlayGuiSound(m_CloseSound, IsSoundEnabled());
}

CString CFixedWindow::GetTypeName() const
{
	return m_OwnName.IsEmpty() ? m_pType->GetName() : m_OwnName;
}

void CFixedWindow::AttachTo(C2dObject* parent)
{
	// A null parent is ignored and the root stays where it hangs.
	if (!parent)
		return;
	m_pRoot->Detach();
	m_pRoot->AttachToParent(parent);
}

void CFixedWindow::SetSoundEnabled(bool enabled)
{
	CGuiObject::SetSoundEnabled(enabled);
	for (CGuiObject* gadget : m_Gadgets)
		gadget->SetSoundEnabled(enabled);
	for (const auto& [name, child] : m_ChildWindows)
		child->SetSoundEnabled(enabled);
}

void CFixedWindow::SetClickable(bool clickable)
{
	m_Clickable = clickable ? 1 : 0;
	for (CGuiObject* gadget : m_ExtraChildren)
		gadget->SetClickable(clickable);
	// m_Children does not contain the background, so its own clickable state is left alone. Child
	// windows are in it and pass the value on.
	for (CGuiObject* gadget : m_Children)
		gadget->SetClickable(clickable);
}

void CFixedWindow::SetTooltipGroup(const CString& group)
{
	CGuiObject::SetTooltipGroup(group);
	if (m_pBackground)
		m_pBackground->SetTooltipGroup(group);
	for (CGuiObject* gadget : m_Gadgets)
		gadget->SetTooltipGroup(group);
	for (const auto& [name, child] : m_ChildWindows)
		child->SetTooltipGroup(group);
	for (CGuiObject* gadget : m_ExtraChildren)
		gadget->SetTooltipGroup(group);
}

bool CFixedWindow::Contains(const CGuiObject* object) const
{
	if (!object)
		return false;
	if (object == this || object == m_pBackground)
		return true;
	for (CGuiObject* gadget : m_Gadgets)
		if (gadget == object)
			return true;
	// An overlapping box also answers for its rows.
	for (const CString& name : m_pType->GetNames(CWindowType::LIST_OVERLAPPING_BOX))
		if (const CGuiObject* box = m_OverlappingBoxes.Find(name); box && box->Contains(object))
			return true;
	// Recurses, so a gadget at any depth of child windows counts as part of this window.
	for (const auto& [name, child] : m_ChildWindows)
		if (child->Contains(object))
			return true;
	return std::find(m_ExtraChildren.begin(), m_ExtraChildren.end(), object) != m_ExtraChildren.end();
}

void CFixedWindow::OnBackgroundPress()
{
	if (!m_pMouse)
		return;
	const SScreenPoint point = m_pMouse->GetPosition();
	m_LastPointerX = point.x;
	m_LastPointerY = point.y;
}

void CFixedWindow::OnBackgroundClick()
{
	if (!m_Moveable || !m_pMouse)
		return;
	const SScreenPoint point = m_pMouse->GetPosition();
	// A reference of (0, 0) counts as not set: the current point is taken, and the window does not
	// jump on the first move.
	if (m_LastPointerX == 0 && m_LastPointerY == 0)
	{
		m_LastPointerX = point.x;
		m_LastPointerY = point.y;
	}
	// The window moves by the pointer's way since the last call: at x = 100, with the pointer
	// going from 300 to 320, it lands at 120.
	int x = static_cast<int16_t>(m_X + point.x - m_LastPointerX);
	int y = static_cast<int16_t>(m_Y + point.y - m_LastPointerY);
	x = std::max(x, 0);
	y = std::max(y, 0);
	const std::pair<int, int> screen = ScreenSize(m_pGraphics);
	const std::pair<int16_t, int16_t> size = GetSize();
	// On a 1024 wide screen a window 300 wide stops at x = 724. This runs after the limit at 0, so
	// a window wider than the screen keeps its right edge on the screen's and gets a negative x.
	if (x + size.first >= screen.first)
		x = screen.first - size.first;
	if (y + size.second >= screen.second)
		y = screen.second - size.second;
	// Updated even when the window was stopped at an edge, so it follows again as soon as the
	// pointer turns back.
	m_LastPointerX = point.x;
	m_LastPointerY = point.y;
	SetPosition(x, y);
}
