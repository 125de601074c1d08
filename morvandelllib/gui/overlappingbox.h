#pragma once
// Overlapping elements boxes: list entries side by side along a fixed width. While
// they fit they stand one after the other with the spacing between them; when there
// are too many they overlap at equal steps, and the entry under the pointer is drawn
// above its neighbours. The box holds its entries in a single choice: selecting one
// deselects the others.
//
// COverlappingBox keeps the entries and the choice; COverlappingElementsBox adds the
// background under which the rows hang, the position and the layout. The box deletes
// its entries only when asked (DeleteAllItems); removing it gives their rows back.

#include "gui/choice.h"
#include "gui/guiobject.h"
#include "gui/listboxitem.h"

class CGraphics;

class COverlappingBox : public CGuiObject
{
public:
	using CItem = CStandardlistboxItem;
	using CPosition = CChoice<CItem>::CPosition;

	COverlappingBox(CGuiType* type, CGui* gui);

	// Adds every entry of the list, lays out once and empties the list.
	virtual void AddItems(CList<CItem*>& items);
	virtual void AddItem(CItem* item, bool relayout);
	virtual void AddItemFront(CItem* item, bool relayout);
	// Takes the entry out without deleting it.
	virtual void RemoveItem(CItem* item, bool relayout);
	virtual void DeleteAllItems();
	virtual void RemoveAllItems();
	int GetCount() const { return m_Choice.GetCount(); }
	const CList<CItem*>& GetSelected() { return m_Choice.GetSelected(); }
	void SetSingleChoice(bool single) { m_Choice.SetSingleChoice(single); }
	bool IsSingleChoice() const { return m_Choice.IsSingleChoice(); }
	void Attach(CChoiceObserver<CItem>* observer) { m_Choice.Attach(observer); }
	bool Detach(CChoiceObserver<CItem>* observer) { return m_Choice.Detach(observer); }
	virtual void Relayout() = 0;
	virtual void SetPosition(int x, int y)
	{
		m_X = x;
		m_Y = y;
	}

	// CGuiObject
	void HandleInput(CInputEvent&, CMouse*) override {}
	void Update(CMouse*) override {}
	// Unless closed already: the rows go back to the GUI and the entries out of the box.
	void Remove() override;
	void SetName(const CString& name) override;

	CChoice<CItem>& GetChoice() { return m_Choice; }
	CList<CItem*>& GetItems() { return m_Choice.GetOptions(); }

protected:
	// Adds the entry at the end (or the front); shown at once when the box is.
	void AddShown(CItem* item, bool front);

	int m_X = 0;
	int m_Y = 0;
	int m_Width = 0;
	int m_AlignmentValue = 0;
	int m_Orientation = 0;
	int m_WindowWidth = 0;
	int m_WindowHeight = 0;
	CChoice<CItem> m_Choice;
};

class COverlappingElementsBox : public COverlappingBox
{
public:
	// Where the run of entries stands in the box (the type's "format").
	enum EAlignment : int
	{
		ALIGN_CENTRE = 0,  // around the middle
		ALIGN_RIGHT = 1,   // anchored at the right end, laid out from the last entry
		ALIGN_LEFT = 2,    // from the left end
	};

	struct SLayout
	{
		std::pair<int, int> position{0, 0};
		int width = 0;
		int alignment = ALIGN_LEFT;
		int orientation = 0;
		int spacing = 1;
		std::pair<int, int> windowSize{0, 0};
	};

	COverlappingElementsBox(CGraphics* graphics, CGui* gui, CGuiType* type, const SLayout& layout);
	~COverlappingElementsBox() override;

	void Relayout() override;
	// The background stands at the position (pixels from its parent's top-left corner).
	void SetPosition(int x, int y) override;
	// The pixels between one entry's start and the next's: the room they share, or their
	// width and the spacing when they fit.
	float GetStep() const;
	// The window's size decides the start when set (useOrientation).
	void SetUseOrientation(bool use) { m_UseOrientation = use ? 1 : 0; }

	// CGuiObject
	// The rows hang under the background in entry order, the one under the pointer last.
	void Update(CMouse* mouse) override;
	void Show() override;
	void Hide() override;
	std::pair<int16_t, int16_t> GetPosition() const override
	{
		return {static_cast<int16_t>(m_X), static_cast<int16_t>(m_Y)};
	}
	void AttachTo(C2dObject* parent) override;
	bool Contains(const CGuiObject* object) const override;

	C2dObject* GetBackground() const { return m_pBackground; }
	int GetAlignment() const { return m_Centered; }
	int GetSpacing() const { return m_Spacing; }
	int GetWidth() const { return m_Width; }

private:
	void AttachRows(const CItem* last);

	CGraphics* m_pGraphics;
	int m_Centered;
	int m_Spacing;
	uint8_t m_UseOrientation = 0;
	int m_ScreenWidth = 0;
	int m_ScreenHeight = 0;
	C2dObject* m_pBackground = nullptr;
};
