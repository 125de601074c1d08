#pragma once
// The entries of the unit panels: what every row of the single unit panel's list and
// every row of a selected unit is, and the screen services they call.
//
// CUnitViewHost is the playing screen as the rows see it: its GUI and graphics, the
// session commands go through, the map selection (read, added to at once, or queued to
// change in the screen's next frame: the queued deselections first, then the queued
// selections), the Control key, the camera, the order-of-battle browser, the brigade
// views and the country panels.
//
// CUnitViewBaseEntry is a list box item whose row window is made from a window type of
// the interface files at once. The list that holds an entry owns it and deletes it; the
// row window lives exactly as long as the entry. The list shows and hides the rows
// (Show, Hide), refreshes them (Refresh) and lays them out again once a frame when an
// entry asks for it (NeedsRelayout); the screen asks the entries in list order whether
// they own a gadget (OwnsGuiObject) and the first that does fills its tooltip
// (GetTooltip). An entry that overrides Show shows first and refreshes then, so that a
// row coming into view is current at once.
//
// SUnitReference is how the rows of superiors, attached and carried units keep their
// unit: its id, looked up again at every use, with the pointer of the last lookup and the
// name at the time.

#include "core/id.h"
#include "core/list.h"
#include "core/string.h"
#include "gui/listboxitem.h"
#include "messages/messagetext.h"

#include <memory>

class CCommand;
class CGuiListbox;
class COOBBrowser;
class CKyvGraphics;
class CKyvGui;
class CProvince;
class CSelectable;
class CSubUnit;
class CUnit;

class CUnitViewHost
{
public:
	virtual ~CUnitViewHost() = default;
	virtual CKyvGui* GetGui() const = 0;
	virtual CKyvGraphics* GetGraphics() const = 0;
	// Posts through the screen's session, which owns the command from then on.
	virtual void PostCommand(std::unique_ptr<CCommand> command) = 0;
	// The map selection, in selection order.
	virtual const CList<CSelectable*>& GetSelectionList() const = 0;
	virtual int GetSelectionCount() const = 0;
	virtual bool IsSelected(const CSelectable* object) const = 0;
	// Added to the selection at once.
	virtual void AddToSelection(CSelectable* object) = 0;
	// Queued for the next frame: the object leaves the selection (null: every object
	// selected at the moment of the call), or joins it.
	virtual void QueueDeselect(CSelectable* object) = 0;
	virtual void StoreSelection(CSelectable* object) = 0;
	// Whether the map selection holds an army.
	virtual bool IsArmySelected() const = 0;
	// The object a map click in progress is about to pick (null: none).
	virtual CSelectable* GetPendingPick() const = 0;
	virtual bool IsCtrlKeyDown() const = 0;
	virtual void CenterOnProvince(CProvince* province) = 0;
	virtual COOBBrowser& GetOOBBrowser() = 0;
	// The sub-unit's brigade view, unless one is open for it already; true when it opened.
	virtual bool OpenBrigadeView(CSubUnit* subUnit) = 0;
	// The open country panel shows its figures anew (an upgrade changes the production).
	virtual void RequestCountryViewRefresh() = 0;
};

class CUnitViewBaseEntry : public CStandardlistboxItem
{
public:
	// The row window of the window type, made by the screen's GUI.
	CUnitViewBaseEntry(CUnitViewHost* host, const CString& rowType);
	~CUnitViewBaseEntry() override;

	// COption: the entry is picked; the base marks it and tells the observers.
	void Select() override;
	// True when the list must lay its rows out again (the entry's height changed).
	virtual bool NeedsRelayout() const { return false; }
	// Fills the tooltip for a gadget of the row window.
	virtual void GetTooltip(STooltip& tooltip, const CGuiObject* gadget) const = 0;
	// Whether the gadget belongs to the row window (its subwindows included); entries
	// that hold further windows ask them too.
	virtual bool OwnsGuiObject(const CGuiObject* gadget) const = 0;

	CUnitViewHost* GetHost() const { return m_pHost; }
	// The row window while the GUI still holds it (null once the GUI let it go): what an
	// entry's end may touch.
	TWindow* GetLiveRowWindow() const;

private:
	CUnitViewHost* m_pHost;
};

// What the entries share: the text of a row's instant text box (else its text box) of that
// name, set only when it changes; the frame (counted from 0) of a row's icon of that name,
// set only when it changes; a gadget shown or hidden, only when it is not so already.
void SetRowText(TWindow* row, const char* name, const CString& text);
// The text of a row's instant text box of that name cut to the box's width, ending in "..."
// when cut, so that a long name never runs past its box into the gadgets beside it. It
// measures the text at each call: call it when the text changes.
void SetFittedRowText(TWindow* row, const char* name, const CString& text);
void SetRowFrame(TWindow* row, const char* name, int frame);
void SetGadgetShown(CGuiObject* gadget, bool shown);
// A block's inner list of entries: whether one of them owns the gadget, and the tooltip
// of the first that does (false when none does).
bool ListOwnsGuiObject(CGuiListbox* list, const CGuiObject* gadget);
bool GetListTooltip(CGuiListbox* list, STooltip& tooltip, const CGuiObject* gadget);
// A block's height: its label icon's, then its rows' as far as the block's window (of that
// size) gives room; the width stays the window's.
std::pair<int16_t, int16_t> GetBlockSize(std::pair<int16_t, int16_t> window, TWindow* row, const char* label,
                                         CGuiListbox* list);
// The window's list box of that name; one of the list box type is made and put into the
// window under the name when it has none. Null when neither is there.
CGuiListbox* FindOrAddList(TWindow* window, CKyvGui* gui, const char* name, const char* type);

struct SUnitReference
{
	SUnitReference() = default;
	explicit SUnitReference(CUnit* unit);
	// The unit looked up again by its id (null once it is gone); the pointer kept follows.
	CUnit* Resolve();

	CUnit* m_pUnit = nullptr;
	CID m_Id;
	CString m_Name;
};
