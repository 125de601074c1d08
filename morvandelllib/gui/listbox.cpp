/*
 * Scrolls a column of rows inside a fixed window, by whole rows or by a fraction of the overflow.
 * Adding or taking out items updates a running count and clears the flag saying the rows hang in
 * order, and the base class then calls the virtual Relayout when asked to. Scroll bar changes
 * reach the same Relayout through the observer member, so both paths end in one of two layouts
 * that place, show or hide the rows. Ranges are set in thousandths: 1000 is one row in whole-row
 * mode and the whole overflow in smooth mode.
 */
#include "gui/listbox.h"

#include "graphics/graphics.h"
#include "gui/gui.h"
#include "gui/listboxtype.h"
#include "gui/scrollbar.h"
#include "gui/window.h"
#include "objects/object2d.h"

#include <algorithm>

namespace
{
constexpr int ONE = 1000;           // one whole unit in thousandths
constexpr int SMOOTH_STEP = 10;     // 0.01
} // namespace

CGuiListbox::CGuiListbox(CGraphics* graphics, CGui* gui, const SLayout& layout, CGuiListboxType* type)
    : CSimpleListbox<CStandardlistboxItem>(graphics, gui, layout.borderSprite, layout.position, layout.size,
                                           layout.depth, layout.spacing, layout.border, layout.orientation, type),
      m_ScrollObserver(this, &CGuiListbox::Relayout), m_pListboxType(type)
{
	SetVertical(layout.vertical);
	if (m_pBackground)
		m_pBackground->SetSize(static_cast<float>(m_Size.first), static_cast<float>(m_Size.second));
	if (gui && !layout.scrollbarType.IsEmpty())
	{
		CGuiObject* made = gui->CreateScrollbar(layout.scrollbarType, 0);
		// A type that builds another kind of object leaves this null, and the list then runs
		// without a bar.
		m_pScrollbar = dynamic_cast<CScrollbar*>(made);
		if (made && !m_pScrollbar)
			made->Remove();  // the type makes something that is no scroll bar
	}
	if (m_pScrollbar)
	{
		m_pScrollbar->Show();
		m_pScrollbar->SetSize(-1, m_Size.second);
		// The bar hangs under the background, so its position counts from the list's corner: a
		// list 200 wide with offset 5 puts it at x = 205.
		m_pScrollbar->SetPosition(layout.scrollbarOffset.first + m_Size.first, layout.scrollbarOffset.second);
		m_pScrollbar->Attach(&m_ScrollObserver);
		m_pScrollbar->Hide();
		m_pScrollbar->AttachTo(m_pBackground);
		m_pScrollbar->SetValue(0.0f, true);
		m_pScrollbar->SetRange(0, 0, ONE);
	}
	// The wheel reaches the list through its background's hit test.
	if (graphics && m_pBackground)
		graphics->AddCollisionEntry(m_pBackground, this);
	SetPosition(m_Position.first, m_Position.second);
}

CGuiListbox::~CGuiListbox()
{
	// The stored graphics pointer is used only while it is still the current instance, as the
	// graphics may go before the list.
	if (m_pGraphics && m_pBackground && CGraphics::GetInstance() == m_pGraphics)
		m_pGraphics->RemoveCollisionEntry(m_pBackground, this);
	// The scroll bar is the GUI's object: it may be gone already while the GUI tears down.
	if (OwnsScrollbar())
	{
		// The observer is a member of this list, so it has to leave the bar before the list's
		// memory goes.
		m_pScrollbar->Detach(&m_ScrollObserver);
		m_pScrollbar->Remove();
	}
	m_pScrollbar = nullptr;
	m_Clipped.RemoveAll();
}

bool CGuiListbox::OwnsScrollbar() const
{
	// The scroll bar is the GUI's object and may be deleted before the list.
	CGui* gui = GetGui();
	return m_pScrollbar && CGui::IsAlive(gui) && gui->IsLiveObject(m_pScrollbar);
}

// The item's height stands for every row, without border or spacing: a list 200 high with rows of
// 30 gives 200 / 30 = 6 rows per page, and 10 counted items then give a range of 0 to 4000.
void CGuiListbox::CountRows(const CItem* item)
{
	// A row of height 0 counts as one pixel high.
	const int height = std::max<int>(1, item->GetSize().second);
	m_RowsPerPage = m_Size.second / height;
	SetWholeRowRange();
}

void CGuiListbox::SetWholeRowRange()
{
	if (m_pScrollbar)
		m_pScrollbar->SetRange(0, std::max(0, m_ScrollCount - m_RowsPerPage) * ONE, ONE);
}

void CGuiListbox::ApplyMaxItems()
{
	// Runs after the new item is counted but before it is stored, so the newcomer is never the one
	// taken out. With a maximum of 3 and three rows held, a fourth makes the count 4 and the first
	// row leaves. RemoveItem lowers the count, which ends the loop. The items taken out are not
	// deleted.
	while (m_MaxItems != -1 && m_MaxItems < m_ScrollCount && !m_Items.IsEmpty())
	{
		CItem* first = nullptr;
		for (CItem* item : m_Items)
		{
			first = item;
			break;
		}
		if (!first)
			break;
		RemoveItem(first, true);
	}
}

void CGuiListbox::AddItem(CItem* item, bool relayout)
{
	m_RowsInOrder = false;
	// Count and page size come before the base call, because the base may lay out at once and the
	// range is worked out from both.
	++m_ScrollCount;
	if (m_Smooth)
		ApplyMaxItems();
	else
		CountRows(item);
	CSimpleListbox::AddItem(item, relayout);
}

void CGuiListbox::InsertItemAfter(CItem* item, CPosition position, bool relayout)
{
	m_RowsInOrder = false;
	++m_ScrollCount;
	if (m_Smooth)
		ApplyMaxItems();
	else
		CountRows(item);
	CSimpleListbox::InsertItemAfter(item, position, relayout);
}

// The page size stays as last counted; in whole-row mode the next layout brings the range up to
// date.
void CGuiListbox::AddItemFront(CItem* item, bool relayout)
{
	m_RowsInOrder = false;
	++m_ScrollCount;
	CSimpleListbox::AddItemFront(item, relayout);
}

void CGuiListbox::InsertItem(CItem* item, CPosition position, bool relayout)
{
	m_RowsInOrder = false;
	++m_ScrollCount;
	CSimpleListbox::InsertItem(item, position, relayout);
}

void CGuiListbox::RemoveItem(CItem* item, bool relayout)
{
	m_RowsInOrder = false;
	m_Clipped.Remove(item);
	// The count drops without a look at whether the item was found, so callers must pass an item
	// that is in the list. It drops before the base call so that the layout there sees the new
	// number.
	--m_ScrollCount;
	CSimpleListbox::RemoveItem(item, relayout);
}

void CGuiListbox::RemoveAllItems()
{
	m_RowsInOrder = false;
	m_ScrollCount = 0;
	m_Clipped.RemoveAll();
	CSimpleListbox::RemoveAllItems();
}

void CGuiListbox::DeleteAllItems()
{
	m_RowsInOrder = false;
	// Zeroed first because the base class ends with a layout, which must not work from the old
	// count; the clipped list is emptied because it points at items about to be deleted.
	m_ScrollCount = 0;
	m_Clipped.RemoveAll();
	CSimpleListbox::DeleteAllItems();
}

int CGuiListbox::DeleteItemsFrom(CPosition position)
{
	m_RowsInOrder = false;
	// The clipped list must not keep items about to be deleted.
	m_Clipped.RemoveAll();
	const int removed = CSimpleListbox::DeleteItemsFrom(position);
	// The base class has already laid out by now, with the old count. With 4 rows per page,
	// deleting 5 of 10 rows leaves that layout's range at 6000, and setting it again below makes
	// it 1000.
	m_ScrollCount -= removed;
	if (!m_Smooth)
		SetWholeRowRange();
	return removed;
}

bool CGuiListbox::ScrollbarHasRoom() const
{
	// Less than one whole row of range means there is nothing to scroll to.
	return m_pScrollbar && m_pScrollbar->GetMaxThousandths() >= ONE;
}

void CGuiListbox::ShowAll()
{
	// Must come before Relayout, since the whole-row layout shows rows only while the list is
	// shown. Unlike the base class, rows are not all shown here; the layout picks those in view.
	SetShown(true);
	ListboxGraphics::Show(m_pBorderSprite, true);
	for (CItem* item : m_Clipped)
		item->Hide();
	if (m_pScrollbar)
	{
		// In smooth mode this covers only the bar kept on show for a list that fits; when rows
		// overflow, the layout shows it.
		const bool show = m_Smooth ? m_Clipped.IsEmpty() && !m_HideScrollbarWhenFits : ScrollbarHasRoom();
		if (show)
			m_pScrollbar->Show();
	}
	ListboxGraphics::Show(m_pBackground, true);
	Relayout();
}

void CGuiListbox::HideAll()
{
	CSimpleListbox::HideAll();
	if (m_pScrollbar)
		m_pScrollbar->Hide();
}

void CGuiListbox::Relayout()
{
	if (m_Smooth)
		RelayoutSmooth();
	else
		RelayoutWholeRows();
}

void CGuiListbox::AttachRowsAndBar()
{
	// Attaching appends after the last child, which walks the children: the rows are
	// attached again only when the items changed since (or a row was moved away), so a
	// scroll costs no walk of a thousand rows per row.
	bool attached = m_RowsInOrder && m_pBackground;
	if (attached)
		for (const CItem* item : m_Items)
		{
			const C2dObject* root = item->GetRowRoot();
			if (root && root->GetParent() != m_pBackground)
			{
				attached = false;
				break;
			}
		}
	if (!attached)
		for (CItem* item : m_Items)
			item->AttachTo(m_pBackground);
	// Without a background the flag stays false, so the next layout attaches again.
	m_RowsInOrder = m_pBackground != nullptr;
	if (m_pScrollbar)
		m_pScrollbar->AttachTo(m_pBackground);
}

void CGuiListbox::RelayoutWholeRows()
{
	// The range first, so that a list that has just lost rows neither keeps a scroll bar
	// it no longer needs nor starts past its end.
	SetWholeRowRange();
	if (m_Items.IsEmpty())
	{
		if (m_pScrollbar)
			m_pScrollbar->Hide();
		return;
	}
	if (m_pScrollbar)
	{
		m_pScrollbar->AttachTo(m_pBackground);
		if (!ScrollbarHasRoom())
			m_pScrollbar->Hide();
		else if (IsShown())
			m_pScrollbar->Show();
	}
	// A hidden bar counts as position 0, so a value left from a longer list skips no rows. A value
	// of 3000 starts at the row with index 3.
	const int first = m_pScrollbar && m_pScrollbar->IsShown() ? m_pScrollbar->GetStoredValue() / ONE : 0;
	int rowHeight = 0;
	for (CItem* item : m_Items)
	{
		// The first row's height is the step for all rows, so whole-row mode relies on equal
		// heights. With border 4, height 30, first row 2 and 3 rows per page, rows 2, 3 and 4
		// stand at y = 4, 34 and 64.
		rowHeight = item->GetSize().second;
		break;
	}
	if (IsShown())
	{
		int index = 0;
		int y = m_Border;
		for (CItem* item : m_Items)
		{
			if (index >= first && index < first + m_RowsPerPage)
			{
				item->SetPosition(m_Border, y);
				y += rowHeight;
				item->Show();
			}
			else
				item->Hide();
			++index;
		}
	}
	AttachRowsAndBar();
	SetWholeRowRange();
}

void CGuiListbox::RelayoutSmooth()
{
	if (m_pScrollbar)
		m_pScrollbar->AttachTo(m_pBackground);
	m_Clipped.RemoveAll();
	if (m_Items.IsEmpty())
		return;
	const int height = m_Size.second;
	int content = 0;
	int count = 0;
	for (CItem* item : m_Items)
	{
		content += item->GetSize().second;
		++count;
	}
	if (m_Spacing > 0)
		content += (m_Spacing - 1) * count;
	if (content > height - m_Border)
	{
		if (m_pScrollbar)
			m_pScrollbar->Show();
		// Ten rows of 30 in a height of 200, without border or spacing, overflow by 100. At
		// fraction 0.5 the window runs from 50 to 250: the tops 0, 30 and 270 are clipped, and 60
		// is the first row placed.
		const int overflow = content + 2 * m_Border - height;
		const float fraction = m_pScrollbar ? m_pScrollbar->GetValue() : 0.0f;
		const float offset = static_cast<float>(overflow) * fraction;
		const float window = offset + static_cast<float>(height - 2 * m_Border);
		int top = 0;
		int y = m_Border;
		int placed = 0;
		for (CItem* item : m_Items)
		{
			const int itemHeight = item->GetSize().second;
			// Here top is the row's place in the whole content, while y is its place on screen. A
			// row cut by the upper edge is hidden entirely and the next one moves up to the
			// border.
			if (static_cast<float>(top) < offset || static_cast<float>(top) >= window)
			{
				item->Hide();
				m_Clipped.AddTail(item);
			}
			else
			{
				y += m_Spacing;
				item->SetPosition(m_Border, y);
				item->Show();
				y += itemHeight;
				placed += itemHeight + m_Spacing;
				// Hides a row that would stick out below. In the example above the row with top
				// 240 brings the sum to 210, over 200, so it is hidden without joining the clipped
				// list.
				if (placed > height - 2 * m_Border)
					item->Hide();
			}
			top += itemHeight + m_Spacing;
		}
	}
	else
	{
		if (m_pScrollbar && m_HideScrollbarWhenFits)
			m_pScrollbar->Hide();
		int y = m_Border;
		for (CItem* item : m_Items)
		{
			y += m_Spacing;
			item->SetPosition(m_Border, y);
			y += item->GetSize().second;
			item->Show();
		}
	}
	AttachRowsAndBar();
}

void CGuiListbox::ScrollToEnd()
{
	if (m_pScrollbar)
		m_pScrollbar->SetValue(m_pScrollbar->GetMaxValue(), true);
}

void CGuiListbox::RefreshItems()
{
	for (CItem* item : m_Items)
		item->Refresh();
}

void CGuiListbox::MoveItemBefore(CItem* item, CItem* before)
{
	if (item == nullptr || before == nullptr || item == before || !m_Items.Contains(item) || !m_Items.Contains(before))
		return;
	const auto move = [item, before](CList<CItem*>& list) {
		// Taking the item out first matters when it already stands directly before the target, as
		// it would otherwise be its own predecessor. Moving D before B in A B C D leaves A B C,
		// finds A before B and gives A D B C.
		list.Remove(item);
		CList<CItem*>::CNode* next = list.Find(before);
		list.InsertAfter(next != nullptr ? next->GetPrev() : list.GetTail(), item);
	};
	move(m_Items);
	move(m_Choice.GetOptions());
	// The rows still hang in the old order, so the next layout has to attach them again.
	m_RowsInOrder = false;
}

CGuiListbox::CItem* CGuiListbox::GetFirstVisibleItem()
{
	int skip = GetScrollRow();
	// Counts down the rows to skip: with scroll row 2, two items pass and the third is returned.
	for (CItem* item : m_Items)
		if (skip-- <= 0)
			return item;
	return nullptr;
}

int CGuiListbox::GetScrollRow() const
{
	if (m_Smooth || m_pScrollbar == nullptr || !m_pScrollbar->IsShown())
		return 0;
	return m_pScrollbar->GetStoredValue() / ONE;
}

void CGuiListbox::SetScrollRow(int row)
{
	if (m_Smooth || m_pScrollbar == nullptr)
		return;
	// Held at 0 or more because std::clamp needs its upper bound not to be below its lower one.
	// With 10 items and 4 rows per page, row 9 becomes 6, stored as 6000.
	const int last = std::max(0, m_ScrollCount - m_RowsPerPage);
	m_pScrollbar->SetThousandths(std::clamp(row, 0, last) * ONE, true);
	Relayout();
}

void CGuiListbox::SetSmoothScroll(bool smooth)
{
	// Set before the bar changes, since the layout its value triggers picks the mode from this
	// flag. When smooth mode is turned off, the next whole-row layout puts the row range back.
	m_Smooth = smooth ? 1 : 0;
	if (!m_pScrollbar)
		return;
	m_pScrollbar->SetRange(0, ONE, SMOOTH_STEP);
	m_pScrollbar->SetValue(0.0f, true);
}

void CGuiListbox::SetSize(int width, int height)
{
	m_Size = {width, height};
	if (auto* sized = dynamic_cast<C2dSizedObject*>(m_pBorderSprite))
		sized->SetDrawnSize(width, height);
	if (m_pBorderSprite)
		m_pBorderSprite->SetSize(static_cast<float>(width), static_cast<float>(height));
	if (m_pBackground)
		m_pBackground->SetSize(static_cast<float>(width), static_cast<float>(height));
	if (m_pScrollbar)
		m_pScrollbar->SetSize(-1, height);
	// Takes the count afresh from the choice, then works out the page size from the first item and
	// the new height.
	m_ScrollCount = GetCount();
	if (m_ScrollCount > 0)
	{
		if (m_Smooth)
			ApplyMaxItems();
		else
			for (CItem* item : m_Items)
			{
				CountRows(item);
				break;
			}
	}
	// The scroll bar stays as the layout leaves it: shown when the rows overflow.
	Relayout();
}

void CGuiListbox::HandleInput(CInputEvent& event, CMouse* mouse)
{
	(void)mouse;
	if (event.IsKeyEvent() || event.GetButton() != MOUSE_BUTTON_WHEEL || !m_pScrollbar)
		return;
	// Marked handled before the checks below, so a list with a bar takes the wheel even when it is
	// empty.
	event.SetHandled();
	CMouse* device = event.GetDevice();
	// The empty check also keeps the division by the item count below from dividing by zero.
	if (GetCount() == 0 || !device)
		return;
	const int delta = device->GetWheelDelta();
	const float low = m_pScrollbar->GetMinValue();
	const float high = m_pScrollbar->GetMaxValue();
	float value = m_pScrollbar->GetValue();
	if (m_Smooth)
	{
		// A share of the range per option.
		value -= static_cast<float>(delta) / static_cast<float>(GetCount());
	}
	else
	{
		if (high <= 0.0f)
			return;
		value -= static_cast<float>(delta) * m_pScrollbar->GetStep();
	}
	m_pScrollbar->SetValue(std::clamp(value, low, high), true);
}

void CGuiListbox::Remove()
{
	CSimpleListbox::Remove();
	// The pointer stays set, which is why the destructor asks the GUI whether the bar is still
	// live.
	if (m_pScrollbar)
		m_pScrollbar->Remove();
}

void CGuiListbox::AttachTo(C2dObject* parent)
{
	CSimpleListbox::AttachTo(parent);
	m_RowsInOrder = false;
}

void CGuiListbox::Activate()
{
	CSimpleListbox::Activate();
	if (m_pScrollbar)
		m_pScrollbar->Activate();
}

void CGuiListbox::Deactivate()
{
	CSimpleListbox::Deactivate();
	if (m_pScrollbar)
		m_pScrollbar->Deactivate();
}

CListboxGadget::CListboxGadget(CGraphics* graphics, CGui* gui, const SLayout& layout, CGuiListboxType* type)
    : CGuiListbox(graphics, gui, layout, type)
{
}

void CListboxGadget::AddItem(CItem* item, bool relayout)
{
	// Not every item has a row object, so the flag is passed on only where there is one.
	if (item->GetRow())
		item->GetRow()->SetClickable(m_Clickable != 0);
	CGuiListbox::AddItem(item, relayout);
}

void CListboxGadget::InsertItem(CItem* item, CPosition position, bool relayout)
{
	if (item->GetRow())
		item->GetRow()->SetClickable(m_Clickable != 0);
	CGuiListbox::InsertItem(item, position, relayout);
}

void CListboxGadget::SetName(const CString& name)
{
	CGuiObject::SetName(name);
	for (CItem* item : m_Items)
		item->SetName(name);
}

bool CListboxGadget::SetModalChild(const CString& name)
{
	// Goes row by row, trying the row itself and then its inside, so a match within an earlier row
	// wins over a later row of that name.
	for (CItem* item : m_Items)
	{
		CGuiObject* row = item->GetRow();
		if (!row)
			continue;
		if (row->GetTypeName() == name)
		{
			row->SetModal(true);
			return true;
		}
		if (row->SetModalChild(name))
			return true;
	}
	return false;
}

bool CListboxGadget::Contains(const CGuiObject* object) const
{
	if (object == this)
		return true;
	for (const CItem* item : m_Items)
		if (item->Contains(object))
			return true;
	return false;
}

void CListboxGadget::SetClickable(bool clickable)
{
	// Kept as well as passed on, because AddItem and InsertItem give it to rows that come later.
	m_Clickable = clickable ? 1 : 0;
	for (CItem* item : m_Items)
		if (item->GetRow())
			item->GetRow()->SetClickable(clickable);
}
