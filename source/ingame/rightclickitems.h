#pragma once
// The entries of the right-click menu: each is a row "right_click_entry" of the menu's
// list box "options" with one gadget "button". A reload entry ("Reload: " and a file
// name) reads an interface or script file again; a close entry ("CLOSE") only closes
// the menu. A click marks the entry; the screen hides the menu on its next frame when
// an entry was clicked. The clicked mark is never cleared: the entries live until the
// next menu empties the list.

#include "gui/listboxitem.h"
#include "gui/observers.h"

class CGui;
class CKyvIdler;
class TButton;

class CRightClickItemInterface
{
public:
	virtual ~CRightClickItemInterface() = default;
	// Whether the entry can be used now.
	virtual bool IsEnabled() const = 0;
	// Enables or disables the entry's button by IsEnabled.
	virtual void Refresh() = 0;
	// The entry's action.
	virtual void OnClick() = 0;
};

// The part the two entries share: the row, its button, its observer and the mark.
class CRightClickItemBase : public CRightClickItemInterface, public CStandardlistboxItem
{
public:
	CRightClickItemBase(CKyvIdler* idler, const CString& text);
	~CRightClickItemBase() override;
	CRightClickItemBase(const CRightClickItemBase&) = delete;
	CRightClickItemBase& operator=(const CRightClickItemBase&) = delete;

	void Refresh() override;
	void OnClick() override { m_Clicked = true; }
	void Select() override { OnClick(); }
	bool WasClicked() const override { return m_Clicked; }
	void Update() override { Refresh(); }

	// The row's gadget "button" (null when the row type lacks it).
	TButton* GetButton() const { return m_pButton; }
	CKyvIdler* GetIdler() const { return m_pIdler; }

private:
	void OnButtonClick() { OnClick(); }

	CKyvIdler* m_pIdler;
	CGui* m_pGui;
	TButton* m_pButton = nullptr;
	CButtonObserverGlue<CRightClickItemBase> m_Observer;
	bool m_Clicked = false;
};

class CRightClickCloseItem : public CRightClickItemBase
{
public:
	explicit CRightClickCloseItem(CKyvIdler* idler);
	bool IsEnabled() const override { return true; }
};

class CRightClickReloadItem : public CRightClickItemBase
{
public:
	CRightClickReloadItem(CKyvIdler* idler, const CString& fileName);
	bool IsEnabled() const override { return !m_FileName.IsEmpty(); }
	// Marks the entry, then reads the file again (ReloadFile).
	void OnClick() override;
	const CString& GetFileName() const { return m_FileName; }

private:
	CString m_FileName;
};
