#pragma once
// CGuiListbox: the scrolling list box of the interface files ("listBoxType"). A simple
// list box of standard items with a vertical scroll bar and a window over its rows, in
// one of two modes:
//  - whole rows (the default): as many rows as fit one under the other at the border,
//    starting at the row the scroll bar's value names; the bar's range is 0 to the
//    rows that do not fit, step 1, and the wheel moves it by its step;
//  - smooth (SetSmoothScroll): the scroll bar's value (0 .. 1.0, step 0.01) is the
//    fraction of the overflow scrolled past; rows outside the window are hidden and kept
//    in the clipped list, and the wheel moves it by one option's share.
// The scroll bar is made by the GUI from the scroll bar type the list box type names
// (none when the name is empty); it is hidden while everything fits. Changing its value
// lays the list out again. CListboxGadget, what the list box type builds, also hands
// its clickable flag, its name and the modal search down to the rows.

#include "gui/listboxes.h"
#include "gui/observers.h"

class CGuiListboxType;
class CScrollbar;

class CGuiListbox : public CSimpleListbox<CStandardlistboxItem>
{
public:
	using CItem = CStandardlistboxItem;

	struct SLayout
	{
		CString borderSprite;              // the background sprite type, empty for none
		std::pair<int, int> position{0, 0};
		std::pair<int, int> size{0, 0};
		float depth = 0.0f;
		int spacing = 0;
		int border = 0;
		int orientation = 0;
		CString scrollbarType;             // empty: no scroll bar
		std::pair<int, int> scrollbarOffset{0, 0};
		bool vertical = true;
	};

	CGuiListbox(CGraphics* graphics, CGui* gui, const SLayout& layout, CGuiListboxType* type);
	~CGuiListbox() override;

	// Item operations that count the items for scrolling.
	void AddItem(CItem* item, bool relayout) override;
	void AddItemFront(CItem* item, bool relayout) override;
	void InsertItem(CItem* item, CPosition position, bool relayout) override;
	void InsertItemAfter(CItem* item, CPosition position, bool relayout) override;
	void RemoveItem(CItem* item, bool relayout) override;
	void RemoveAllItems() override;
	void DeleteAllItems() override;
	int DeleteItemsFrom(CPosition position) override;
	void ShowAll() override;
	void HideAll() override;
	void Relayout() override;

	// In smooth mode, adding beyond this many items takes the first one out (-1: no limit).
	void SetMaxItems(int count) { m_MaxItems = count; }
	int GetMaxItems() const { return m_MaxItems; }
	// The scroll bar's value to its maximum, told (and so laid out).
	void ScrollToEnd();
	// Every item redraws its row.
	void RefreshItems();
	// Moves the item so that it stands directly in front of the other one, in the items
	// and in the choice's options alike; no relayout. Nothing when both are the same or
	// either is not in the list.
	void MoveItemBefore(CItem* item, CItem* before);
	// Whole-row mode: the first row in view, after skipping as many rows as the scroll
	// position (the first row without a scroll bar; null for an empty list).
	CItem* GetFirstVisibleItem();
	// Whole-row mode: the scroll position in rows (0 without a shown scroll bar), and a new
	// one, held between 0 and the rows that do not fit, laid out at once.
	int GetScrollRow() const;
	void SetScrollRow(int row);
	// Smooth mode: the value goes to 0 and the range to 0 .. 1.0 in steps of 0.01.
	void SetSmoothScroll(bool smooth);
	bool IsSmoothScroll() const { return m_Smooth != 0; }
	// New size for the list, its background, border sprite and scroll bar; the rows are
	// counted and laid out again.
	void SetSize(int width, int height);
	void SetHideScrollbarWhenFits(bool hide) { m_HideScrollbarWhenFits = hide ? 1 : 0; }

	// CGuiObject: the wheel scrolls a list with a scroll bar.
	void HandleInput(CInputEvent& event, CMouse* mouse) override;
	void Update(CMouse*) override {}
	void Remove() override;
	void Activate() override;
	void Deactivate() override;
	void AttachTo(C2dObject* parent) override;

	CScrollbar* GetScrollbar() const { return m_pScrollbar; }
	int GetScrollCount() const { return m_ScrollCount; }
	// Whole-row mode: how many rows the list shows at once.
	int GetRowsPerPage() const { return m_RowsPerPage; }
	// The items the last smooth layout hid because they lie outside the window.
	const CList<CItem*>& GetClipped() const { return m_Clipped; }
	CGuiListboxType* GetListboxType() const { return m_pListboxType; }

protected:
	// Whole-row mode: the rows that fit from the new item's height, and the range.
	void CountRows(const CItem* item);
	// Whole-row mode: 0 .. max(0, counted items - rows per page), step 1.
	void SetWholeRowRange();
	// Smooth mode: takes first items out while more than the maximum are counted.
	void ApplyMaxItems();

private:
	void RelayoutWholeRows();
	void RelayoutSmooth();
	void AttachRowsAndBar();
	bool ScrollbarHasRoom() const;
	bool OwnsScrollbar() const;

	CScrollbar* m_pScrollbar = nullptr;
	CScrollbarObserverGlue<CGuiListbox> m_ScrollObserver;
	CList<CItem*> m_Clipped;
	uint8_t m_HideScrollbarWhenFits = 1;
	uint8_t m_Smooth = 0;
	CGuiListboxType* m_pListboxType;
	int m_ScrollCount = 0;
	int m_RowsPerPage = 0;
	int m_MaxItems = -1;
	// The rows hang under the background in item order since the last change of the items.
	bool m_RowsInOrder = false;
};

class CListboxGadget : public CGuiListbox
{
public:
	CListboxGadget(CGraphics* graphics, CGui* gui, const SLayout& layout, CGuiListboxType* type);

	// The new item's row takes the list's clickable flag first.
	void AddItem(CItem* item, bool relayout) override;
	void InsertItem(CItem* item, CPosition position, bool relayout) override;

	// The name of the list and of every row.
	void SetName(const CString& name) override;
	// The first row whose type name is the name becomes modal, else the first match
	// inside a row.
	bool SetModalChild(const CString& name) override;
	bool Contains(const CGuiObject* object) const override;
	void SetClickable(bool clickable) override;
	bool IsClickable() const { return m_Clickable != 0; }

private:
	uint8_t m_Clickable = 1;
};
