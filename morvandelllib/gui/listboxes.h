#pragma once
// List boxes: a choice of list box items made into a GUI object.
//
// TListbox<T> is the interface; a list box is also a choice of its items (its option
// operations are the item operations with a relayout). CListbox<T> keeps the items in
// display order beside its choice and owns them: it deletes them when it is deleted or
// cleared with deletion, never when an item is only removed. CSimpleListbox<T> adds a
// screen position, an optional border sprite, a background 2D object under which the
// rows hang, and the stacking of the rows: top to bottom (or left to right), each row
// preceded by the spacing, the first one included, inside a border on every side.
//
// T is an item class deriving from COption and TListboxItem (CStandardlistboxItem, or a
// game's own entry).

#include "gui/choice.h"
#include "gui/guiobject.h"
#include "gui/listboxitem.h"

#include <utility>

class CGraphics;
class C2dObject;

template <class T>
class TListbox : public TChoice<T>
{
public:
	using typename TChoice<T>::COptionList;
	using typename TChoice<T>::CPosition;

	virtual void AddItem(T* item, bool relayout) = 0;
	virtual void AddItemFront(T* item, bool relayout) = 0;
	// Before the item of the position (a node of the option list).
	virtual void InsertItem(T* item, CPosition position, bool relayout) = 0;
	virtual void InsertItemAfter(T* item, CPosition position, bool relayout) = 0;
	// Takes the item out without deleting it.
	virtual void RemoveItem(T* item, bool relayout) = 0;
	// Takes every item out without deleting them, then lays out.
	virtual void RemoveAllItems() = 0;
	virtual void SetItemsDepth(float depth) = 0;
	virtual void SetPosition(int x, int y) = 0;
	// Puts the middle of the list at the point.
	virtual void CenterOn(int x, int y) = 0;
	virtual void ShowAll() = 0;
	virtual void HideAll() = 0;
	// Appends every item of the list without a layout each, lays out once and empties the
	// list.
	virtual void AddItems(CList<T*>& items) = 0;
	virtual void DeleteAllItems() = 0;
	// Deletes the item of the position (a node of the option list) and every later one;
	// answers how many went, 0 when the position's item is not in the list.
	virtual int DeleteItemsFrom(CPosition position) = 0;
	virtual int GetItemCount() const = 0;
	virtual void SetOwner(void* owner) = 0;
	virtual void Relayout() = 0;
};

template <class T>
class CListbox : public TListbox<T>, public CGuiObject
{
public:
	using typename TChoice<T>::COptionList;
	using typename TChoice<T>::CPosition;

	CListbox(CGuiType* type, CGui* gui) : CGuiObject(type, gui) {}
	// Deletes every item (the choice, destroyed after them, does not touch them).
	~CListbox() override
	{
		m_Choice.RemoveAllOptions();
		for (CNode* node = m_Items.GetHead(); node; node = node->GetNext())
			if (!node->IsRemoved())
				delete node->GetData();
		m_Items.RemoveAll();
	}

	// The observers of the list box are those of its choice.
	void Attach(CChoiceObserver<T>* observer) override { m_Choice.Attach(observer); }
	bool Detach(CChoiceObserver<T>* observer) override { return m_Choice.Detach(observer); }
	CChoiceClassObservable<T>* GetClassObservable() override { return m_Choice.GetClassObservable(); }

	// The option operations of the choice are the item operations, laid out.
	void AddOption(T* option) override { AddItem(option, true); }
	void AddOptionFront(T* option) override { AddItemFront(option, true); }
	void InsertOption(T* option, CPosition position) override { InsertItem(option, position, true); }
	void InsertOptionAfter(T* option, CPosition position) override { InsertItemAfter(option, position, true); }
	void RemoveOption(T* option) override { RemoveItem(option, true); }
	void RemoveAllOptions() override { RemoveAllItems(); }
	int GetCount() const override { return m_Choice.GetCount(); }
	COptionList& GetOptions() override { return m_Choice.GetOptions(); }
	COptionList& GetOptionList() override { return m_Choice.GetOptionList(); }
	const COptionList& GetSelected() override { return m_Choice.GetSelected(); }
	void SetSingleChoice(bool single) override { m_Choice.SetSingleChoice(single); }
	bool IsSingleChoice() const override { return m_Choice.IsSingleChoice(); }

	void AddItem(T* item, bool relayout) override
	{
		m_Items.AddTail(item);
		m_Choice.AddOption(item);
		if (relayout)
			this->Relayout();
	}

	void AddItemFront(T* item, bool relayout) override
	{
		m_Items.AddHead(item);
		m_Choice.AddOptionFront(item);
		if (relayout)
			this->Relayout();
	}

	void InsertItem(T* item, CPosition position, bool relayout) override
	{
		m_Choice.InsertOption(item, position);
		CNode* before = position ? m_Items.Find(position->GetData()) : m_Items.GetHead();
		m_Items.InsertAfter(before ? before->GetPrev() : m_Items.GetTail(), item);
		if (relayout)
			this->Relayout();
	}

	void InsertItemAfter(T* item, CPosition position, bool relayout) override
	{
		m_Choice.InsertOptionAfter(item, position);
		CNode* after = position ? m_Items.Find(position->GetData()) : nullptr;
		if (after)
			m_Items.InsertAfter(after, item);
		else
			m_Items.AddTail(item);
		if (relayout)
			this->Relayout();
	}

	void RemoveItem(T* item, bool relayout) override
	{
		m_Choice.RemoveOption(item);
		m_Items.Remove(item);
		if (relayout)
			this->Relayout();
	}

	void RemoveAllItems() override
	{
		m_Choice.RemoveAllOptions();
		m_Items.RemoveAll();
		this->Relayout();
	}

	void SetItemsDepth(float depth) override { (void)depth; }
	void CenterOn(int x, int y) override
	{
		(void)x;
		(void)y;
	}

	void AddItems(CList<T*>& items) override
	{
		for (T* item : items)
			AddItem(item, false);
		this->Relayout();
		items.RemoveAll();
	}

	void DeleteAllItems() override
	{
		m_Choice.RemoveAllOptions();
		for (CNode* node = m_Items.GetHead(); node; node = node->GetNext())
			if (!node->IsRemoved())
				delete node->GetData();
		m_Items.RemoveAll();
		this->Relayout();
	}

	int DeleteItemsFrom(CPosition position) override
	{
		// A node of another list would be unlinked from the wrong one.
		if (!position || position->IsRemoved() || !m_Choice.HoldsNode(position))
			return 0;
		T* first = position->GetData();
		m_Choice.RemoveOptionsFrom(position);
		CNode* node = m_Items.Find(first);
		if (!node)
			return 0;
		int count = 0;
		while (node)
		{
			CNode* next = node->GetNext();
			if (!node->IsRemoved())
			{
				delete node->GetData();
				++count;
			}
			m_Items.RemoveNode(node);
			node = next;
		}
		this->Relayout();
		return count;
	}

	int GetItemCount() const override { return m_Items.GetSize(); }
	void Relayout() override {}

	CChoice<T>& GetChoice() { return m_Choice; }
	CList<T*>& GetItems() { return m_Items; }

protected:
	using CNode = typename CList<T*>::CNode;

	CList<T*> m_Items;
	CChoice<T> m_Choice;
};

template <class T>
class CSimpleListbox : public CListbox<T>
{
public:
	static constexpr float DEFAULT_ITEM_DEPTH = 94.0f;

	// orientation: the seven placements of the GUI types (0 upper left .. 6 centre down).
	CSimpleListbox(CGraphics* graphics, CGui* gui, const CString& borderSpriteType, std::pair<int, int> position,
	               std::pair<int, int> size, float depth, int spacing, int border, int orientation, CGuiType* type);
	// Deletes the border sprite and the background, then the items.
	~CSimpleListbox() override;

	void SetItemsDepth(float depth) override;
	void SetPosition(int x, int y) override;
	void CenterOn(int x, int y) override;
	void ShowAll() override;
	void HideAll() override;
	void SetOwner(void* owner) override { m_pOwner = owner; }
	void Relayout() override;
	void ShowBorder();

	// CGuiObject
	void HandleInput(CInputEvent&, CMouse*) override {}
	void Update(CMouse*) override {}
	void SetDepth(float depth) override { SetItemsDepth(depth); }
	void Remove() override;
	void Show() override { ShowAll(); }
	void Hide() override { HideAll(); }
	std::pair<int16_t, int16_t> GetPosition() const override
	{
		return {static_cast<int16_t>(m_Position.first), static_cast<int16_t>(m_Position.second)};
	}
	void AttachTo(C2dObject* parent) override;
	void Activate() override;
	void Deactivate() override;

	C2dObject* GetBackground() const { return m_pBackground; }
	C2dObject* GetBorderSprite() const { return m_pBorderSprite; }
	std::pair<int, int> GetSize() const { return m_Size; }
	int GetSpacing() const { return m_Spacing; }
	int GetBorder() const { return m_Border; }
	int GetOrientation() const { return m_Orientation; }
	float GetItemsDepth() const { return m_ItemDepth; }
	bool IsVertical() const { return m_Vertical != 0; }
	void SetVertical(bool vertical) { m_Vertical = vertical ? 1 : 0; }
	void* GetOwner() const { return m_pOwner; }

protected:
	// Where the first row's spacing starts: the position moved by the orientation, then
	// in by the border.
	std::pair<int, int> GetLayoutStart() const;

	float m_ItemDepth = DEFAULT_ITEM_DEPTH;
	CGui* m_pListGui;
	CGraphics* m_pGraphics;
	C2dObject* m_pBackground = nullptr;
	C2dObject* m_pBorderSprite = nullptr;
	std::pair<int, int> m_Position;
	std::pair<int, int> m_Size;
	int m_Spacing;
	int m_Border;
	int m_Orientation;
	int m_ScreenWidth = 0;
	int m_ScreenHeight = 0;
	uint8_t m_Vertical = 1;
	void* m_pOwner = nullptr;
};

// The graphics calls of the simple list box, kept out of this header.
namespace ListboxGraphics
{
std::pair<int, int> GetScreenSize(CGraphics* graphics);
C2dObject* CreateBackground(CGraphics* graphics, int screenWidth, int screenHeight);
// The border sprite of that type under the background, at (0, 0) in state 1, drawn at
// the size; null (logged by the graphics) for an unknown type.
C2dObject* CreateBorder(CGraphics* graphics, const CString& typeName, C2dObject* background, std::pair<int, int> size);
void Delete(CGraphics* graphics, C2dObject* object);
void SetPosition(C2dObject* object, int x, int y);
void Show(C2dObject* object, bool shown);
void Attach(C2dObject* object, C2dObject* parent);
void Detach(C2dObject* object);
std::pair<int, int> GetSize(const C2dObject* object);
void Register(CGui* gui, CGuiObject* object, bool registered);
} // namespace ListboxGraphics

template <class T>
CSimpleListbox<T>::CSimpleListbox(CGraphics* graphics, CGui* gui, const CString& borderSpriteType,
                                  std::pair<int, int> position, std::pair<int, int> size, float depth, int spacing,
                                  int border, int orientation, CGuiType* type)
    : CListbox<T>(type, gui), m_pListGui(gui), m_pGraphics(graphics), m_Position(position), m_Size(size),
      m_Spacing(spacing), m_Border(border), m_Orientation(orientation)
{
	// The list's own depth among the GUI's objects; the rows take the default.
	CGuiObject::SetDepth(depth);
	const std::pair<int, int> screen = ListboxGraphics::GetScreenSize(graphics);
	m_ScreenWidth = screen.first;
	m_ScreenHeight = screen.second;
	m_pBackground = ListboxGraphics::CreateBackground(graphics, m_ScreenWidth, m_ScreenHeight);
	if (!borderSpriteType.IsEmpty())
		m_pBorderSprite = ListboxGraphics::CreateBorder(graphics, borderSpriteType, m_pBackground, m_Size);
	SetItemsDepth(DEFAULT_ITEM_DEPTH);
	SetPosition(m_Position.first, m_Position.second);
}

template <class T>
CSimpleListbox<T>::~CSimpleListbox()
{
	ListboxGraphics::Delete(m_pGraphics, m_pBorderSprite);
	m_pBorderSprite = nullptr;
	ListboxGraphics::Delete(m_pGraphics, m_pBackground);
	m_pBackground = nullptr;
}

template <class T>
void CSimpleListbox<T>::SetItemsDepth(float depth)
{
	m_ItemDepth = depth;
	for (T* item : this->m_Items)
		item->SetDepth(depth + 0.1f);
}

template <class T>
void CSimpleListbox<T>::SetPosition(int x, int y)
{
	m_Position = {x, y};
	// 2D objects are placed in pixels from their parent's top-left corner: the
	// background (and the border sprite at its origin) stands at the list's position.
	ListboxGraphics::SetPosition(m_pBackground, x, y);
}

template <class T>
void CSimpleListbox<T>::CenterOn(int x, int y)
{
	if (m_pBorderSprite)
	{
		const std::pair<int, int> size = ListboxGraphics::GetSize(m_pBorderSprite);
		x -= size.first / 2;
		y -= size.second / 2;
	}
	else if (!this->m_Items.IsEmpty())
	{
		// Without items there is no width or height to take off.
		T* first = nullptr;
		int extent = 0;
		for (T* item : this->m_Items)
		{
			if (!first)
				first = item;
			const std::pair<int16_t, int16_t> size = item->GetSize();
			extent += m_Spacing + (m_Vertical ? size.second : size.first);
		}
		if (first)
			x -= first->GetSize().first / 2;
		if (m_Vertical)
			y -= extent / 2;
		else
			x -= extent / 2;
	}
	SetPosition(x, y);
}

template <class T>
void CSimpleListbox<T>::ShowAll()
{
	this->SetShown(true);
	ListboxGraphics::Show(m_pBorderSprite, true);
	for (T* item : this->m_Items)
		item->Show();
	ListboxGraphics::Show(m_pBackground, true);
}

template <class T>
void CSimpleListbox<T>::HideAll()
{
	this->SetShown(false);
	for (T* item : this->m_Items)
		item->Hide();
	ListboxGraphics::Show(m_pBorderSprite, false);
	ListboxGraphics::Show(m_pBackground, false);
}

template <class T>
std::pair<int, int> CSimpleListbox<T>::GetLayoutStart() const
{
	int x = m_Position.first;
	int y = m_Position.second;
	switch (m_Orientation)
	{
	case 1:
		x += m_ScreenWidth;
		break;
	case 2:
		y += m_ScreenHeight;
		break;
	case 3:
		x += m_ScreenWidth;
		y += m_ScreenHeight;
		break;
	case 4:
		x += m_ScreenWidth / 2;
		y += m_ScreenHeight / 2;
		break;
	default:
		break;
	}
	return {x + m_Border, y + m_Border};
}

template <class T>
void CSimpleListbox<T>::Relayout()
{
	const std::pair<int, int> start = GetLayoutStart();
	if (m_pBackground)
	{
		for (T* item : this->m_Items)
			item->BeforeRelayout();
		ListboxGraphics::Detach(m_pBorderSprite);
		for (T* item : this->m_Items)
			item->AttachTo(m_pBackground);
		ListboxGraphics::Attach(m_pBorderSprite, m_pBackground);
	}
	int x = start.first;
	int y = start.second;
	for (T* item : this->m_Items)
	{
		const std::pair<int16_t, int16_t> size = item->GetSize();
		if (m_Vertical)
		{
			item->SetPosition(start.first, y + m_Spacing);
			y += m_Spacing + size.second;
		}
		else
		{
			item->SetPosition(x + m_Spacing, start.second);
			x += m_Spacing + size.first;
		}
	}
}

template <class T>
void CSimpleListbox<T>::ShowBorder()
{
	ListboxGraphics::Show(m_pBorderSprite, true);
}

template <class T>
void CSimpleListbox<T>::Remove()
{
	ListboxGraphics::Show(m_pBorderSprite, false);
	ListboxGraphics::Detach(m_pBorderSprite);
	CGuiObject::Remove();
	for (T* item : this->m_Items)
		item->ReleaseRow();
}

template <class T>
void CSimpleListbox<T>::AttachTo(C2dObject* parent)
{
	ListboxGraphics::Detach(m_pBackground);
	ListboxGraphics::Attach(m_pBackground, parent);
}

template <class T>
void CSimpleListbox<T>::Activate()
{
	ListboxGraphics::Attach(m_pBorderSprite, m_pBackground);
	ListboxGraphics::Register(m_pListGui, this, true);
	for (T* item : this->m_Items)
		item->BringToFront();
	Relayout();
}

template <class T>
void CSimpleListbox<T>::Deactivate()
{
	ListboxGraphics::Detach(m_pBorderSprite);
	for (T* item : this->m_Items)
		item->OnListDeactivated();
	ListboxGraphics::Register(m_pListGui, this, false);
}
