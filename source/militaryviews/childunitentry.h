#pragma once
// The block of the units attached below the single unit panel's unit.
//
// CWindowForChildUnitsEntry ("sup_children") heads the block with the attached units
// counted by echelon ("header"), the summed strength of every army below ("str") and a
// button that adds the whole command of the unit's kind to the selection; its list "list"
// holds one CChildUnitEntry a unit attached directly below, army groups first, then
// armies, corps and divisions, equal levels in attachment order (an air unit based on a
// carrier is left to its fleet). The block refills itself when the number of such units
// changes and otherwise refreshes only the rows in view.
//
// CChildUnitEntry ("childunit_entry") shows one attached unit: counter, name with its
// leader, current order, objective, strength, the organisation and strength bars, and the
// pride star of a fleet led by the pride of the fleet; its "select" makes that unit the
// only selected one in the next frame. It keeps the unit by id: one gone keeps its last
// texts, does nothing and has no tooltip.
//
// CUnitRowEntry is what it shares with the rows of carried units (loadedunitentry.h): the
// counter icons, "select", the unit tooltips of the row's gadgets, the order, objective
// and bars, and the unit kept by id.

#include "gui/observers.h"
#include "militaryviews/unitpanelentry.h"

class CGuiListbox;

class CUnitRowEntry : public CUnitViewBaseEntry
{
public:
	// The row window of the type for the unit, with its counter icons set and "select" bound.
	CUnitRowEntry(CUnitViewHost* host, const char* rowType, CUnit* unit);
	~CUnitRowEntry() override;

	// The unit alone is selected in the next frame.
	void Select() override;
	void GetTooltip(STooltip& tooltip, const CGuiObject* gadget) const override;
	bool OwnsGuiObject(const CGuiObject* gadget) const override { return Contains(gadget); }
	const SUnitReference& GetReference() const { return m_Unit; }
	// The tooltip of a row's gadget for the unit.
	static void FillUnitTooltip(const CUnit& unit, STooltip& tooltip, const CGuiObject* gadget);

protected:
	// The current order, the objective and the organisation and strength bars.
	static void RefreshOrderAndBars(TWindow* row, const CUnit& unit);
	// The left button down on "select" (nothing here).
	virtual void OnSelectPressed() {}

	mutable SUnitReference m_Unit;

private:
	void OnSelectClicked() { Select(); }
	void OnSelectButtonPressed() { OnSelectPressed(); }

	CButtonObserverGlue<CUnitRowEntry> m_SelectGlue{this, &CUnitRowEntry::OnSelectClicked,
	                                                &CUnitRowEntry::OnSelectButtonPressed};
};

class CChildUnitEntry : public CUnitRowEntry
{
public:
	static constexpr const char* ROW_TYPE = "childunit_entry";
	// Names longer than this show cut, with "...".
	static constexpr int NAME_LENGTH = 30;

	CChildUnitEntry(CUnitViewHost* host, CUnit* unit);

	void Refresh() override;

private:
	// The left button down on "select": the unit may be dragged onto the order-of-battle
	// browser.
	void OnSelectPressed() override;

	// The name the row shows (before it is cut to its box).
	CString m_ShownName;
};

class CWindowForChildUnitsEntry : public CUnitViewBaseEntry
{
public:
	static constexpr const char* ROW_TYPE = "sup_children";
	// The list box type that the block puts into its window as "list".
	static constexpr const char* LIST_TYPE = "sup_children_list";

	CWindowForChildUnitsEntry(CUnitViewHost* host, CUnit* unit);
	~CWindowForChildUnitsEntry() override;

	// The rows again from the units attached below, and the header.
	void Fill();
	void Refresh() override;
	// The label's height, and the rows' as far as the window gives room.
	std::pair<int16_t, int16_t> GetSize() const override;
	bool OwnsGuiObject(const CGuiObject* gadget) const override;
	void GetTooltip(STooltip& tooltip, const CGuiObject* gadget) const override;
	void OnSelectAllClicked();

	CGuiListbox* GetList() const { return m_pList; }
	// The units the block lists, in its order.
	static std::vector<CUnit*> ListChildren(const CUnit& unit);

private:
	CUnit* m_pUnit;
	CGuiListbox* m_pList = nullptr;
	CButtonObserverGlue<CWindowForChildUnitsEntry> m_SelectAllGlue{this, &CWindowForChildUnitsEntry::OnSelectAllClicked};
};
