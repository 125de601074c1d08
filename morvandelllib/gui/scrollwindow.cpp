/*
 * Builds a scrolling window out of gadgets made by its type, then keeps them placed and clipped.
 * Scroll bars, background and border pieces report back through the glue members, whose handlers
 * change the scroll offsets, the position or the area size. A handler that changes one of these
 * ends with SetPosition, which places the pieces, and then Layout, which works out bars and
 * clipping from the same stored values. The gadgets' recorded content places stay as the
 * constructor took them. Update has to run once a frame, since it re-arms the hold handlers.
 */
#include "gui/scrollwindow.h"

#include "graphics/graphics.h"
#include "gui/button.h"
#include "gui/gui.h"
#include "gui/scrollbar.h"
#include "gui/textbox.h"
#include "gui/textobject.h"
#include "gui/windowtype.h"
#include "objects/object2d.h"
#include "platform/input.h"

#include <algorithm>
#include <climits>

namespace
{
constexpr int BAR_INSET = 50;   // the bars stand this far inside the area's far edges
constexpr int BORDER_OVERLAP = 6;
constexpr int SCREEN_MARGIN = 5;
} // namespace

CScrollWindow::CScrollWindow(CWindowType* type, CGraphics* graphics, CGui* gui)
    : CGuiObject(type, gui),
      m_BackgroundGlue(this, nullptr, nullptr, &CScrollWindow::OnBackgroundRelease, &CScrollWindow::OnBackgroundHold),
      m_BorderGlue(this, nullptr, nullptr, &CScrollWindow::OnBackgroundRelease, &CScrollWindow::OnBorderHold),
      m_HorizontalGlue(this, &CScrollWindow::OnScroll), m_VerticalGlue(this, &CScrollWindow::OnScroll),
      m_pGraphics(graphics)
{
	m_Priority = type->GetPriority();
	m_Moveable = static_cast<int16_t>(type->GetMoveable());
	const std::pair<int, int> screen = Screen();
	m_pContainer = new C2dObject(screen.first, screen.second);
	// 2. The visible area and the four border pieces. The content is drawn over the area
	// and under the border pieces: its container joins the drawing order between them.
	m_pBackground = type->CreateRepeatButton(type->GetBackground());
	if (graphics)
		graphics->AttachToRoot(m_pContainer);
	const CString& horizontalBorder = type->GetHorizontalBorder();
	const CString& verticalBorder = type->GetVerticalBorder();
	for (int i = 0; i < 4; ++i)
	{
		const CString& name = i < 2 ? horizontalBorder : verticalBorder;
		if (!name.IsEmpty())
			m_Borders[static_cast<size_t>(i)] = type->CreateRepeatButton(name);
	}
	// 3.-4. The content: every button but the border pieces, every text box.
	for (const CString& name : type->GetNames(CWindowType::LIST_GUI_BUTTON))
	{
		// Both border names can also stand in the button list; created here, they would appear a
		// second time and scroll with the content.
		if (name == horizontalBorder || name == verticalBorder)
			continue;
		// The position read now is the gadget's unscrolled place, the base for later moves. Width
		// and height stay 0, as Bounds asks the gadget for its current size.
		if (CGuiButton* button = type->CreateGuiButton(name, m_pContainer))
			m_Buttons.push_back({name, button, button->GetPosition().first, button->GetPosition().second, 0, 0});
	}
	for (const CString& name : type->GetNames(CWindowType::LIST_TEXT_BOX))
		if (CTextBox* box = type->CreateTextBox(name, m_pContainer))
		{
			box->Show();
			m_TextBoxes.push_back({name, box, box->GetPosition().first, box->GetPosition().second, 0, 0});
		}
	// 5.
	m_AreaSize = {static_cast<int16_t>(type->GetWidth()), static_cast<int16_t>(type->GetHeight())};
	m_Position = {static_cast<int16_t>(type->GetX()), static_cast<int16_t>(type->GetY())};
	if (m_pBackground)
	{
		m_pBackground->Attach(&m_BackgroundGlue);
		m_pBackground->SetInDialog(true, this);
		m_pBackground->SetFrames(m_AreaSize.first, m_AreaSize.second);
	}
	for (CRepeatButton* handle : {m_Borders[1], m_Borders[3]})
		if (handle)
			handle->Attach(&m_BorderGlue);
	// 6. The two bars range over the area, one pixel a step.
	m_pHorizontalBar = type->CreateScrollbar("Scroll", m_pContainer);
	m_pVerticalBar = type->CreateScrollbar("Scroll2", m_pContainer);
	if (m_pHorizontalBar)
	{
		// The range counts in thousandths of a pixel, so an area 300 wide gives 0 to 300000 in
		// steps of 1000.
		m_pHorizontalBar->SetRange(0, m_AreaSize.first * 1000, 1000);
		m_pHorizontalBar->Attach(&m_HorizontalGlue);
		m_pHorizontalBar->SetValue(0.0f, false);
	}
	if (m_pVerticalBar)
	{
		m_pVerticalBar->SetRange(0, m_AreaSize.second * 1000, 1000);
		m_pVerticalBar->Attach(&m_VerticalGlue);
		m_pVerticalBar->SetValue(0.0f, false);
	}
	// 7.
	SetDepth(DEFAULT_DEPTH);
	SetPosition(m_Position.first, m_Position.second);
	Layout();
}

CScrollWindow::~CScrollWindow()
{
	// The glue observers are members and die with the window, so a piece that outlives it must let
	// go of them first. OwnsGadget skips pieces the GUI has already dropped.
	if (OwnsGadget(m_pHorizontalBar))
		m_pHorizontalBar->Detach(&m_HorizontalGlue);
	if (OwnsGadget(m_pVerticalBar))
		m_pVerticalBar->Detach(&m_VerticalGlue);
	if (OwnsGadget(m_pBackground))
		m_pBackground->Detach(&m_BackgroundGlue);
	for (CRepeatButton* handle : {m_Borders[1], m_Borders[3]})
		if (OwnsGadget(handle))
			handle->Detach(&m_BorderGlue);
	if (m_pContainer && m_pGraphics && CGraphics::GetInstance() == m_pGraphics)
		m_pGraphics->RemoveObject(m_pContainer, false);
	m_pContainer = nullptr;
}

// The order matters: a static call checks the GUI pointer before anything is called through it,
// and the object is looked up only in a GUI that is not being torn down.
bool CScrollWindow::OwnsGadget(const CGuiObject* object) const
{
	CGui* gui = GetGui();
	return object && CGui::IsAlive(gui) && !gui->IsTearingDown() && gui->IsLiveObject(object);
}

std::pair<int, int> CScrollWindow::Screen() const
{
	return m_pGraphics ? m_pGraphics->GetResolution() : std::pair<int, int>{1024, 768};
}

// Without a mouse the result is {0, 0}, which the hold handlers read in m_DragStart as no start
// point yet.
std::pair<int, int> CScrollWindow::Pointer() const
{
	if (!m_pMouse)
		return {0, 0};
	const SScreenPoint point = m_pMouse->GetPosition();
	return {point.x, point.y};
}

CGuiButton* CScrollWindow::GetButton(const CString& name) const
{
	for (const SGadget& gadget : m_Buttons)
		if (gadget.name == name)
			return static_cast<CGuiButton*>(gadget.object);
	return nullptr;
}

CTextBox* CScrollWindow::GetTextBox(const CString& name) const
{
	for (const SGadget& gadget : m_TextBoxes)
		if (gadget.name == name)
			return static_cast<CTextBox*>(gadget.object);
	return nullptr;
}

void CScrollWindow::Update(CMouse* mouse)
{
	m_pMouse = mouse;
	m_DragStart = Pointer();
	// Drag and resize share this flag, so repeated hold callbacks move or resize the window one
	// step a frame at most.
	m_SteppedThisFrame = false;
}

void CScrollWindow::Show()
{
	SetShown(true);
	if (m_pBackground)
		m_pBackground->Show();
	for (const auto* list : {&m_Buttons, &m_TextBoxes})
		for (const SGadget& gadget : *list)
			gadget.object->Show();
	for (CRepeatButton* border : m_Borders)
		if (border)
			border->Show();
	Layout();
}

void CScrollWindow::Hide()
{
	SetShown(false);
	if (m_pBackground)
		m_pBackground->Hide();
	for (const auto* list : {&m_Buttons, &m_TextBoxes})
		for (const SGadget& gadget : *list)
			gadget.object->Hide();
	for (CRepeatButton* border : m_Borders)
		if (border)
			border->Hide();
	for (CScrollbar* bar : {m_pHorizontalBar, m_pVerticalBar})
		if (bar)
			bar->Hide();
}

void CScrollWindow::Remove()
{
	Hide();
	std::vector<CGuiObject*> parts{m_pBackground, m_pHorizontalBar, m_pVerticalBar};
	parts.insert(parts.end(), m_Borders.begin(), m_Borders.end());
	for (const auto* list : {&m_Buttons, &m_TextBoxes})
		for (const SGadget& gadget : *list)
			parts.push_back(gadget.object);
	// Liveness is tested right before each removal, which also drops null entries and parts that
	// vanished with an earlier one.
	for (CGuiObject* part : parts)
		if (OwnsGadget(part))
			part->Remove();
	CGuiObject::Remove();
}

// Four separate layers: with a depth of 94 the background gets 94, the borders 94.01, the gadgets
// 94.1 and the bars 94.2.
void CScrollWindow::SetDepth(float depth)
{
	CGuiObject::SetDepth(depth);
	for (const auto* list : {&m_Buttons, &m_TextBoxes})
		for (const SGadget& gadget : *list)
			gadget.object->SetDepth(depth + 0.1f);
	for (CScrollbar* bar : {m_pHorizontalBar, m_pVerticalBar})
		if (bar)
			bar->SetDepth(depth + 0.2f);
	if (m_pBackground)
		m_pBackground->SetDepth(depth);
	for (CRepeatButton* border : m_Borders)
		if (border)
			border->SetDepth(depth + 0.01f);
}

void CScrollWindow::SetPosition(int x, int y)
{
	m_Position = {static_cast<int16_t>(x), static_cast<int16_t>(y)};
	// Gadgets shift by position less scroll: with the window at 200 and a scroll of 30, a gadget
	// at content x 50 lands on 220. Starting from the stored place each time keeps repeated calls
	// from adding up.
	const int dx = x - m_ScrollX;
	const int dy = y - m_ScrollY;
	for (const SGadget& gadget : m_Buttons)
		static_cast<CGuiButton*>(gadget.object)->SetScreenPosition(gadget.x + dx, gadget.y + dy);
	for (const SGadget& gadget : m_TextBoxes)
		static_cast<CTextBox*>(gadget.object)->SetScreenPosition(gadget.x + dx, gadget.y + dy);
	if (m_pHorizontalBar)
		m_pHorizontalBar->SetPosition(x, y + m_AreaSize.second - BAR_INSET);
	if (m_pVerticalBar)
		m_pVerticalBar->SetPosition(x + m_AreaSize.first - BAR_INSET, y);
	if (m_pBackground)
		m_pBackground->SetScreenPosition(x, y);
	const std::pair<int, int> places[4] = {{x - BORDER_OVERLAP, y - BORDER_OVERLAP},
	                                       {x - BORDER_OVERLAP, y + m_AreaSize.second},
	                                       {x - BORDER_OVERLAP, y - BORDER_OVERLAP},
	                                       {x + m_AreaSize.first, y - BORDER_OVERLAP}};
	for (size_t i = 0; i < m_Borders.size(); ++i)
		if (m_Borders[i])
			m_Borders[i]->SetScreenPosition(places[i].first, places[i].second);
}

// The size is asked for on each call, because a new text or picture can change it; the stored 0 by
// 0 remains for an object that is neither a button nor a text box with a text object.
std::array<int, 4> CScrollWindow::Bounds(const SGadget& gadget) const
{
	std::pair<int, int> size{gadget.width, gadget.height};
	if (auto* button = dynamic_cast<CGuiButton*>(gadget.object))
		size = {button->GetGraphicSize().first, button->GetGraphicSize().second};
	else if (auto* box = dynamic_cast<CTextBox*>(gadget.object); box && box->GetTextObject())
		size = {box->GetTextObject()->GetSize().first, box->GetTextObject()->GetSize().second};
	const int left = gadget.x + m_Position.first - m_ScrollX;
	const int top = gadget.y + m_Position.second - m_ScrollY;
	return {left, top, left + size.first, top + size.second};
}

bool CScrollWindow::NeedsHorizontalScroll() const
{
	for (const auto* list : {&m_Buttons, &m_TextBoxes})
		for (const SGadget& gadget : *list)
		{
			const std::array<int, 4> bounds = Bounds(gadget);
			// Scrolling is already in the bounds, so a gadget pushed out on the left also keeps
			// the bar visible. One ending exactly on the edge does not count.
			if (bounds[0] < m_Position.first || bounds[2] > m_Position.first + m_AreaSize.first)
				return true;
		}
	return false;
}

bool CScrollWindow::NeedsVerticalScroll() const
{
	for (const auto* list : {&m_Buttons, &m_TextBoxes})
		for (const SGadget& gadget : *list)
		{
			const std::array<int, 4> bounds = Bounds(gadget);
			if (bounds[1] < m_Position.second || bounds[3] > m_Position.second + m_AreaSize.second)
				return true;
		}
	return false;
}

// Distance between the outermost gadget edges; the scroll offset shifts both and cancels out.
// Gadgets at 10 to 110 and 200 to 420 give 410.
int CScrollWindow::ContentWidth() const
{
	int low = INT_MAX;
	int high = INT_MIN;
	for (const auto* list : {&m_Buttons, &m_TextBoxes})
		for (const SGadget& gadget : *list)
		{
			const std::array<int, 4> bounds = Bounds(gadget);
			low = std::min(low, bounds[0]);
			high = std::max(high, bounds[2]);
		}
	// With no gadgets low is still INT_MAX and high INT_MIN; the test returns 0 and avoids an
	// overflowing subtraction.
	return high >= low ? high - low : 0;
}

int CScrollWindow::ContentHeight() const
{
	int low = INT_MAX;
	int high = INT_MIN;
	for (const auto* list : {&m_Buttons, &m_TextBoxes})
		for (const SGadget& gadget : *list)
		{
			const std::array<int, 4> bounds = Bounds(gadget);
			low = std::min(low, bounds[1]);
			high = std::max(high, bounds[3]);
		}
	return high >= low ? high - low : 0;
}

void CScrollWindow::Layout()
{
	if (m_pHorizontalBar)
	{
		if (NeedsHorizontalScroll() && IsShown())
			m_pHorizontalBar->Show();
		else
			m_pHorizontalBar->Hide();
	}
	if (m_pVerticalBar)
	{
		if (NeedsVerticalScroll() && IsShown())
			m_pVerticalBar->Show();
		else
			m_pVerticalBar->Hide();
	}
	// What sticks out of the area on each side is clipped off the button's picture and
	// off the text box's text.
	auto clipping = [this](const SGadget& gadget) {
		const std::array<int, 4> bounds = Bounds(gadget);
		// With the area from 100 to 400, a gadget from 380 to 450 loses 50 on the right and
		// nothing on the left.
		return std::array<int, 4>{std::max(0, m_Position.first - bounds[0]), std::max(0, m_Position.second - bounds[1]),
		                          std::max(0, bounds[2] - (m_Position.first + m_AreaSize.first)),
		                          std::max(0, bounds[3] - (m_Position.second + m_AreaSize.second))};
	};
	for (const SGadget& gadget : m_Buttons)
		if (C2dObject* sprite = static_cast<CGuiButton*>(gadget.object)->GetSprite())
		{
			const std::array<int, 4> borders = clipping(gadget);
			sprite->SetBorderStart(borders[0], borders[1]);
			sprite->SetBorderEnd(borders[2], borders[3]);
		}
	for (const SGadget& gadget : m_TextBoxes)
	{
		const std::array<int, 4> borders = clipping(gadget);
		static_cast<CTextBox*>(gadget.object)->SetBorders(borders[0], borders[1], borders[2], borders[3]);
	}
}

// Both bars call this, and it reads both, so it need not know which one moved. An offset without a
// bar stays 0, and fractions of a pixel are cut off.
void CScrollWindow::OnScroll()
{
	if (m_pHorizontalBar)
		m_ScrollX = static_cast<int16_t>(m_pHorizontalBar->GetValue());
	if (m_pVerticalBar)
		m_ScrollY = static_cast<int16_t>(m_pVerticalBar->GetValue());
	SetPosition(m_Position.first, m_Position.second);
	Layout();
}

void CScrollWindow::OnBackgroundHold()
{
	if (m_Resizing || m_SteppedThisFrame)
		return;
	m_SteppedThisFrame = true;
	if (m_Moveable == 0)
		return;
	const std::pair<int, int> pointer = Pointer();
	// No start was taken in Update; starting from the current pointer makes this step zero instead
	// of a jump.
	if (m_DragStart == std::pair<int, int>{0, 0})
		m_DragStart = pointer;
	const std::pair<int, int> screen = Screen();
	// Only the top left corner is held on the screen. At x 900, a pull of 200 on a 1024 wide
	// screen gives 1100 and is cut to 1019. std::clamp needs the screen to be at least
	// SCREEN_MARGIN in size.
	const int x = std::clamp(m_Position.first + pointer.first - m_DragStart.first, 0, screen.first - SCREEN_MARGIN);
	const int y = std::clamp(m_Position.second + pointer.second - m_DragStart.second, 0, screen.second - SCREEN_MARGIN);
	m_DragStart = pointer;
	SetPosition(x, y);
	Layout();
}

void CScrollWindow::OnBackgroundRelease()
{
	m_Resizing = false;
}

// Content of 500 in an area of 300 gives a travel of 200 pixels; content that fits falls back to
// the area size, as in the constructor.
void CScrollWindow::SetBarRange(CScrollbar* bar, int content, int area)
{
	if (bar)
		bar->SetRange(0, (content > area ? content - area : area) * 1000, 1000);
}

void CScrollWindow::OnBorderHold()
{
	// Set before the step test, so that if the background took this frame's step, the border still
	// wins from the next one.
	m_Resizing = true;
	if (m_SteppedThisFrame)
		return;
	m_SteppedThisFrame = true;
	const std::pair<int, int> pointer = Pointer();
	if (m_DragStart == std::pair<int, int>{0, 0})
		m_DragStart = pointer;
	const int width = m_AreaSize.first + pointer.first - m_DragStart.first;
	const int height = m_AreaSize.second + pointer.second - m_DragStart.second;
	m_DragStart = pointer;
	const std::pair<int, int> screen = Screen();
	// Width and height are accepted together or not at all. The size comparisons are strict, so
	// 141 is the smallest size a pull can reach.
	if (width > MINIMUM_SIZE && height > MINIMUM_SIZE && m_Position.first + width < screen.first - SCREEN_MARGIN &&
	    m_Position.second + height < screen.second - SCREEN_MARGIN)
	{
		m_AreaSize = {static_cast<int16_t>(width), static_cast<int16_t>(height)};
		if (m_pBackground)
			m_pBackground->SetFrames(width, height);
		SetBarRange(m_pVerticalBar, ContentHeight(), height);
		SetBarRange(m_pHorizontalBar, ContentWidth(), width);
	}
	SetPosition(m_Position.first, m_Position.second);
	Layout();
}
