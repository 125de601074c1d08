/*
 * Keeps list entries in a choice and lays them out side by side, letting them overlap when the
 * width is short. The base class changes the choice first and then calls the derived Relayout,
 * unless the caller asks to wait. Positions are worked out just while the box is shown, so Show
 * lays out again to catch up on changes made while hidden. Update rehangs the rows under the
 * background so that the hovered one comes last. The elements box creates that background in its
 * constructor and deletes it in its destructor.
 */
#include "gui/overlappingbox.h"

#include "gui/gui.h"
#include "gui/listboxes.h"

#include <algorithm>
#include <cmath>

COverlappingBox::COverlappingBox(CGuiType* type, CGui* gui) : CGuiObject(type, gui)
{
	m_Choice.SetSingleChoice(true);
}

void COverlappingBox::AddItems(CList<CItem*>& items)
{
	for (CItem* item : items)
		AddShown(item, false);
	Relayout();
	items.RemoveAll();
}

// An entry added to a box on the screen is shown with the others (Show shows only the
// entries the box holds at that moment).
void COverlappingBox::AddShown(CItem* item, bool front)
{
	if (front)
		m_Choice.AddOptionFront(item);
	else
		m_Choice.AddOption(item);
	if (IsShown() && item)
		item->Show();
}

void COverlappingBox::AddItem(CItem* item, bool relayout)
{
	AddShown(item, false);
	// Passing false lets a caller add several entries and lay out once at the end; until then the
	// box gives the new entry no position.
	if (relayout)
		Relayout();
}

void COverlappingBox::AddItemFront(CItem* item, bool relayout)
{
	AddShown(item, true);
	if (relayout)
		Relayout();
}

void COverlappingBox::RemoveItem(CItem* item, bool relayout)
{
	m_Choice.RemoveOption(item);
	if (relayout)
		Relayout();
}

void COverlappingBox::DeleteAllItems()
{
	// Works on a copy because RemoveAllOptions empties the list being walked. The choice lets go
	// of the entries before they are deleted, so it never holds pointers to dead ones.
	CList<CItem*> items;
	for (CItem* item : m_Choice.GetOptions())
		items.AddTail(item);
	m_Choice.RemoveAllOptions();
	for (CItem* item : items)
		delete item;
	Relayout();
}

void COverlappingBox::RemoveAllItems()
{
	m_Choice.RemoveAllOptions();
	Relayout();
}

void COverlappingBox::Remove()
{
	if (IsClosed())
		return;
	// Has to run before RemoveAllItems, which leaves no entries to walk.
	for (CItem* item : m_Choice.GetOptions())
		item->ReleaseRow();
	RemoveAllItems();
	CGuiObject::Remove();
}

void COverlappingBox::SetName(const CString& name)
{
	CGuiObject::SetName(name);
	for (CItem* item : m_Choice.GetOptions())
		item->SetName(name);
}

COverlappingElementsBox::COverlappingElementsBox(CGraphics* graphics, CGui* gui, CGuiType* type,
                                                 const SLayout& layout)
    : COverlappingBox(type, gui), m_pGraphics(graphics), m_Centered(layout.alignment), m_Spacing(layout.spacing)
{
	m_Width = layout.width;
	m_Orientation = layout.orientation;
	m_WindowWidth = layout.windowSize.first;
	m_WindowHeight = layout.windowSize.second;
	const std::pair<int, int> screen = ListboxGraphics::GetScreenSize(graphics);
	m_ScreenWidth = screen.first;
	m_ScreenHeight = screen.second;
	m_pBackground = ListboxGraphics::CreateBackground(graphics, m_ScreenWidth, m_ScreenHeight);
	// Comes after CreateBackground because the override passes the position on to the background.
	SetPosition(layout.position.first, layout.position.second);
}

COverlappingElementsBox::~COverlappingElementsBox()
{
	ListboxGraphics::Delete(m_pGraphics, m_pBackground);
	m_pBackground = nullptr;
}

void COverlappingElementsBox::SetPosition(int x, int y)
{
	COverlappingBox::SetPosition(x, y);
	ListboxGraphics::SetPosition(m_pBackground, x, y);
}

// The first entry's width stands for all. With width 200, a first entry of 50 and spacing 5, two
// entries give min(75, 55) = 55 and stand apart; six give min(25, 55) = 25 and overlap by half.
float COverlappingElementsBox::GetStep() const
{
	const CList<CItem*>& items = const_cast<COverlappingElementsBox*>(this)->GetItems();
	int count = 0;
	int first = 0;
	for (const CItem* item : items)
	{
		if (count == 0)
			first = item->GetSize().first;
		++count;
	}
	if (count == 0)
		return 0.0f;
	return std::min(static_cast<float>(m_Width - first) / static_cast<float>(count),
	                static_cast<float>(first + m_Spacing));
}

void COverlappingElementsBox::Relayout()
{
	CList<CItem*>& items = GetItems();
	if (!IsShown() || items.IsEmpty())
		return;
	int count = 0;
	int first = 0;
	for (const CItem* item : items)
	{
		if (count == 0)
			first = item->GetSize().first;
		++count;
	}
	const float step = GetStep();
	// The start inside the background.
	int startX = 0;
	int startY = 0;
	if (m_UseOrientation)
	{
		switch (m_Orientation)
		{
		case 1: startX = m_WindowWidth; break;
		case 2: startY = m_WindowHeight; break;
		case 3:
			startX = m_WindowWidth;
			startY = m_WindowHeight;
			break;
		case 4:
			startX = m_WindowWidth / 2;
			startY = m_WindowHeight / 2;
			break;
		default: break;
		}
	}
	int x0 = startX;
	// Centres the run: width 200 with two entries at step 55 gives 100 - 110.5 / 2 = 44.75, cut to
	// 44, so the entries start at 44 and 99.
	if (m_Centered == ALIGN_CENTRE)
		x0 += static_cast<int>(static_cast<float>(m_Width) / 2.0f - (static_cast<float>(count) * step + 0.5f) / 2.0f);
	else if (m_Centered == ALIGN_RIGHT)
		x0 += m_Spacing + (m_Width - first);
	if (m_Centered == ALIGN_RIGHT)
	{
		// From the last entry back towards the left.
		int i = 0;
		// Removed nodes can still be linked, so they are skipped and take up no place in the
		// count.
		for (CList<CItem*>::CNode* node = items.GetTail(); node; node = node->GetPrev())
			if (!node->IsRemoved())
			{
				node->GetData()->SetPosition(x0 - static_cast<int>(static_cast<float>(i) * step + 0.5f), startY);
				++i;
			}
	}
	else
	{
		int i = 0;
		for (CItem* item : items)
		{
			// Rounds the whole offset, not the step, so errors don't add up: a step of 33.33 gives
			// 0, 33, 67, 100.
			item->SetPosition(x0 + static_cast<int>(static_cast<float>(i) * step + 0.5f), startY);
			++i;
		}
	}
	AttachRows(nullptr);
}

void COverlappingElementsBox::AttachRows(const CItem* last)
{
	for (CItem* item : GetItems())
		if (item != last)
			item->AttachTo(m_pBackground);
	if (last)
		const_cast<CItem*>(last)->AttachTo(m_pBackground);
}

void COverlappingElementsBox::Update(CMouse*)
{
	CGui* gui = GetGui();
	// The GUI is asked for its hover object only once it is known to be alive; with nothing
	// hovered the rows go back to entry order.
	const CGuiObject* hover = CGui::IsAlive(gui) ? gui->GetHoverObject() : nullptr;
	const CItem* hovered = nullptr;
	if (hover)
		for (const CItem* item : GetItems())
			if (item->Contains(hover))
			{
				hovered = item;
				break;
			}
	AttachRows(hovered);
}

void COverlappingElementsBox::Show()
{
	// Must precede Relayout, which returns at once for a box that isn't shown.
	SetShown(true);
	for (CItem* item : GetItems())
		item->Show();
	ListboxGraphics::Show(m_pBackground, true);
	Relayout();
}

void COverlappingElementsBox::Hide()
{
	SetShown(false);
	for (CItem* item : GetItems())
		item->Hide();
	ListboxGraphics::Show(m_pBackground, false);
}

void COverlappingElementsBox::AttachTo(C2dObject* parent)
{
	// The background leaves its old parent first; the rows hang under it and need no attaching of
	// their own.
	ListboxGraphics::Detach(m_pBackground);
	ListboxGraphics::Attach(m_pBackground, parent);
}

bool COverlappingElementsBox::Contains(const CGuiObject* object) const
{
	if (object == this)
		return true;
	for (const CItem* item : const_cast<COverlappingElementsBox*>(this)->GetItems())
		if (item->Contains(object))
			return true;
	return false;
}
