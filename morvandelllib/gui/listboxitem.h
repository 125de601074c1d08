#pragma once
// List box items: options that also place, show and hide a row of the interface.
//
// TListboxItem is what a list box uses to lay its entries out. CStandardlistboxItem is
// the usual entry: its row is a window made by the GUI from a window type by name and
// attached under the list's parent; the screen that fills the list fills the row's
// gadgets and calls Select or Deselect when they are clicked (the list box itself does
// not react to clicks on rows). Every forwarding does nothing when the item has no row
// (an unknown row type, or a row released with ReleaseRow).

#include "gui/choice.h"

#include <cstdint>
#include <utility>

class C2dObject;
class CGui;
class CGuiObject;
class TWindow;

class TListboxItem
{
public:
	virtual ~TListboxItem() = default;
	virtual void SetPosition(int x, int y) = 0;
	virtual void SetDepth(float depth) = 0;
	// Gives the row back to the GUI (hidden, marked removed with its gadgets, deleted by
	// the GUI's next removal pass) and forgets it.
	virtual void ReleaseRow() = 0;
	virtual std::pair<int16_t, int16_t> GetSize() const = 0;
	virtual void Show() = 0;
	virtual void Hide() = 0;
	virtual std::pair<int16_t, int16_t> GetPosition() const = 0;
	virtual std::pair<int16_t, int16_t> GetRowPosition() const = 0;
	virtual void AttachTo(C2dObject* parent) { (void)parent; }
	// The 2D object the row hangs by (null without a row).
	virtual C2dObject* GetRowRoot() const { return nullptr; }
	// Called by the list box before it attaches the rows again in a relayout.
	virtual void BeforeRelayout() {}
	virtual void BringToFront() {}
	// Called by the list box when it leaves the screen.
	virtual void OnListDeactivated() {}
	virtual bool Contains(const CGuiObject* object) const
	{
		(void)object;
		return false;
	}
};

class CStandardlistboxItem : public COption, public TListboxItem
{
public:
	// The row is the GUI's child window of that type under the parent (null, reported
	// by the GUI, for an unknown type).
	CStandardlistboxItem(CGui* gui, CGuiObject* parent, const CString& rowTypeName);
	// Gives the row back as ReleaseRow does.
	~CStandardlistboxItem() override;
	CStandardlistboxItem(const CStandardlistboxItem&) = delete;
	CStandardlistboxItem& operator=(const CStandardlistboxItem&) = delete;

	// COption additions
	// The name of the row (and so of the gadgets found through it).
	virtual void SetName(const CString& name);
	// Entries of the right-click menu answer a flag of their own.
	virtual bool IsSpecial() const { return false; }

	// TListboxItem
	void SetPosition(int x, int y) override;
	void SetDepth(float depth) override { (void)depth; }
	void ReleaseRow() override;
	std::pair<int16_t, int16_t> GetSize() const override;
	void Show() override;
	void Hide() override;
	std::pair<int16_t, int16_t> GetPosition() const override;
	std::pair<int16_t, int16_t> GetRowPosition() const override { return GetPosition(); }
	void AttachTo(C2dObject* parent) override;
	C2dObject* GetRowRoot() const override;
	void BringToFront() override;
	bool Contains(const CGuiObject* object) const override;

	CGuiObject* GetRow() const { return m_pRow; }
	TWindow* GetRowWindow() const { return m_pRowWindow; }
	bool IsShown() const { return m_Shown != 0; }

private:
	CGui* m_pGui;
	CGuiObject* m_pRow = nullptr;
	TWindow* m_pRowWindow = nullptr;
	uint8_t m_Shown = 0;
};
