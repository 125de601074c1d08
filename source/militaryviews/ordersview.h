#pragma once
// The orders views: the small windows in which the player picks what the selected units are
// to do at one target province, then accepts or cancels. There is one of each kind (land,
// naval, air); the playing screen opens one at a time for a unit and a province
// (CInGameIdler::OpenOrdersPanel) when a right click on the map asks for the unit's orders,
// runs its Update every frame, hands it the map's province clicks while it is shown, asks
// it for the tooltips of its gadgets, and closes it (CInGameIdler::CloseOrdersPanel) once
// Update answers false. A view in state KEEPS_RESULT hands the screen a result when it
// closes, which the screen gives to the next view in that state (the air view's settings).
//
// COrdersView holds what the views share: the window made by name through the screen's GUI,
// the list "orders_list" of order entries (rows "order_entry", each a check box "checkbox"
// and the order's name in "name"), the entries' check boxes in one radio group so that at
// most one is chosen, and the "accept" and "cancel" buttons. An entry keeps its order (owned
// by the view), its order type and its target beside the name its check box carries, so
// that accept posts what the entry was made for and never reads a type back from a text; an
// entry whose type is no order kind is never posted. Every order applies to all units of the
// map selection of the view's kind, not only to the unit the view was opened for; the view
// changes the game only through the commands it posts, and only on accept.
//
// The land view is landordersview.h, the naval view navalordersview.h, the air view
// airordersview.h.

#include "core/id.h"
#include "core/list.h"
#include "core/string.h"
#include "gui/observers.h"
#include "messages/messagetext.h"

#include <memory>
#include <vector>

class CCheckBox;
class CCommand;
class CFixedWindow;
class CGuiListbox;
class CGuiObject;
class CKyvGui;
class COrder;
class CProvince;
class CRadioButtonGroup;
class CSelectable;
class CStandardlistboxItem;
class CUnit;
struct SAirOrderSettings;

// What the orders views need of the screen that opens them (the playing screen).
class COrdersViewHost
{
public:
	virtual ~COrdersViewHost() = default;
	// Null without an interface: the view then has no window and only its record.
	virtual CKyvGui* GetGui() const = 0;
	// Posts through the screen's session, which owns the command from then on.
	virtual void PostCommand(std::unique_ptr<CCommand> command) = 0;
	// The map selection, in selection order.
	virtual const CList<CSelectable*>& GetSelectionList() const = 0;
};

class COrdersView
{
public:
	// The kinds, numbered as the screen opens them.
	enum EViewType
	{
		NAVAL = 0,
		AIR = 1,
		LAND = 2,
	};
	// The states a view reports to the screen: KEEPS_RESULT gives a result when the view
	// closes and takes the one kept from the last view in that state when it opens.
	enum EState
	{
		PLAIN = 0,
		KEEPS_RESULT = 1,
	};

	// One entry of "orders_list": the order (owned), the row and its check box (the list's),
	// the name the radio group knows the box by, the order type and the target object.
	struct SEntry
	{
		std::unique_ptr<COrder> m_pOrder;
		CStandardlistboxItem* m_pItem = nullptr;
		CCheckBox* m_pBox = nullptr;
		CString m_Name;
		int m_OrderType = 0;
		CID m_Target;
		bool m_Valid = false;
	};

	COrdersView(COrdersViewHost* screen, CUnit* unit, CProvince* province);
	// Deletes the entries' orders, forgets the radio group's boxes and closes the window
	// with its rows.
	virtual ~COrdersView();
	COrdersView(const COrdersView&) = delete;
	COrdersView& operator=(const COrdersView&) = delete;

	virtual EViewType GetViewType() const = 0;
	virtual EState GetState() const { return PLAIN; }
	// The result of a view in state KEEPS_RESULT (nothing for the others).
	virtual void GetResult(SAirOrderSettings& result) const { (void)result; }
	virtual void TakeResult(const SAirOrderSettings& result) { (void)result; }
	// The frame's update; false once the view is done (the screen then closes it).
	virtual bool Update() { return m_Open; }
	// The window is shown while the view is open (never for a view without a window, which
	// takes no map clicks).
	virtual bool IsShown() const;
	// A click on a province of the map while the view is shown (taken, and ignored here).
	virtual void OnProvinceClicked(CProvince* province, bool modifier) { (void)province, (void)modifier; }
	// The gadget belongs to the view's window (its rows and sub-windows included).
	virtual bool OwnsGuiObject(const CGuiObject* object) const;
	virtual STooltip GetTooltip(const CGuiObject* object) const
	{
		(void)object;
		return STooltip();
	}

	// Ends the view as its accept or cancel would: the next Update answers false.
	void Close() { m_Open = false; }
	bool IsOpen() const { return m_Open; }

	COrdersViewHost* GetScreen() const { return m_pScreen; }
	const CID& GetUnitId() const { return m_Unit; }
	// The unit the view was opened for, looked up again by its id (null once it is gone).
	CUnit* FindUnit() const;
	int GetProvinceId() const;
	CProvince* GetProvince() const { return m_pProvince; }
	CFixedWindow* GetWindow() const;

	// Adds an entry for the order (made for the view's unit and target province; the view
	// takes it): a row in "orders_list" named after the order, its check box in the radio
	// group, enabled when the order is valid for every selected unit of the view's kind
	// (disabled otherwise, though the view's default choice may still pick it). True when
	// valid.
	bool AddOrder(COrder* order);
	const std::vector<SEntry>& GetEntries() const { return m_Entries; }
	// The entry whose check box the radio group has selected; null for none.
	const SEntry* GetSelectedEntry() const;
	// Selects the entry of that name silently (no observer hears it); an unknown name
	// leaves nothing selected.
	void SelectEntry(const CString& name);
	CRadioButtonGroup* GetRadioGroup() const { return m_pGroup.get(); }

	// An entry's name: the type keyword's text, with "*", the target's first number, "*"
	// and its second number when the view names targets and the target is not the null id.
	static CString MakeEntryName(int orderType, const CID& target, bool withTarget);
	// The order type and target of an entry name: the text up to the first "*" looked up
	// without regard to case and without adding a keyword (12 for a text that is no
	// keyword); the target {first, second} when both numbers after the stars are above 0,
	// else the null id.
	static int ParseOrderName(const CString& name, CID& target);
	// Whether the unit is of the view's kind (land: an army; naval: a fleet; air: an air
	// unit): only those take the view's order.
	bool IsOfViewKind(const CUnit& unit) const;
	// The selected units of the view's kind, in selection order.
	std::vector<CUnit*> GetSelectedUnitsOfKind() const;
	// Every selected unit, whatever its kind, in selection order.
	std::vector<CUnit*> GetSelectedUnits() const;
	// Whether a selected object is a unit (an army, a fleet or an air unit).
	static bool IsUnitSelectable(const CSelectable& object);

protected:
	// Makes the window of that type through the screen's GUI (hidden) and binds "accept"
	// and "cancel"; false without a GUI or the type. The order list is made from the list
	// type given (when the window has no "orders_list" of its own) and put in under that
	// name.
	bool MakeWindow(const char* typeName, const char* listType = "orders_list");
	// Forgets the radio group's boxes, deletes the rows of "orders_list" and the entries
	// with their orders.
	void ClearEntries();
	// Shows the window in front and sets the open flag (the last step of construction).
	void Open();
	// Whether the entries' names carry their targets (naval and air).
	virtual bool NamesTargets() const { return false; }
	// Whether the order is valid for one unit of the selection (the land rule: the
	// order's own test alone).
	virtual bool IsOrderValidFor(COrder& order) const;
	// The click handlers of "accept" and "cancel"; both end the view.
	virtual void OnAccept() { m_Open = false; }
	virtual void OnCancel() { m_Open = false; }
	CGuiListbox* GetOrdersList() const;
	// Whether the gadget is the window's gadget of that name (a button, a text, any other).
	bool IsWindowGadget(const CGuiObject* object, const char* name) const;
	// The stance's label, value and two steppers; the priority's.
	bool IsStanceGadget(const CGuiObject* object) const;
	bool IsPriorityGadget(const CGuiObject* object) const;
	// Whether the target province's controller is at war with the unit's country.
	bool IsTargetControllerAtWar(const CUnit& unit) const;
	// A new target province (the air view's plain map click).
	void SetProvince(CProvince* province) { m_pProvince = province; }
	// The stance (0 to 2) and priority (0 to 4) steppers of the naval and air views: binds
	// the window's "decrease_stance_button", "increase_stance_button",
	// "decrease_priority_button" and "increase_priority_button". A click steps its value by
	// one, wrapping round, and has the view show it.
	void BindSteppers();
	virtual void UpdateStanceText() {}
	virtual void UpdatePriorityText() {}
	bool m_Open = false;
	int m_Priority = 0;
	int m_Stance = 0;

private:
	void OnAcceptClicked() { OnAccept(); }
	void OnCancelClicked() { OnCancel(); }
	// One step of a stepper's value that wraps round within 0 to last.
	static int StepWrapped(int value, int delta, int last);
	void OnStanceDown();
	void OnStanceUp();
	void OnPriorityDown();
	void OnPriorityUp();

	COrdersViewHost* m_pScreen;
	CID m_Unit;
	CProvince* m_pProvince;
	CGuiObject* m_pWindow = nullptr;
	std::unique_ptr<CRadioButtonGroup> m_pGroup;
	std::vector<SEntry> m_Entries;
	CButtonObserverGlue<COrdersView> m_AcceptObserver{this, &COrdersView::OnAcceptClicked};
	CButtonObserverGlue<COrdersView> m_CancelObserver{this, &COrdersView::OnCancelClicked};
	CButtonObserverGlue<COrdersView> m_StanceDownObserver{this, &COrdersView::OnStanceDown};
	CButtonObserverGlue<COrdersView> m_StanceUpObserver{this, &COrdersView::OnStanceUp};
	CButtonObserverGlue<COrdersView> m_PriorityDownObserver{this, &COrdersView::OnPriorityDown};
	CButtonObserverGlue<COrdersView> m_PriorityUpObserver{this, &COrdersView::OnPriorityUp};
};
