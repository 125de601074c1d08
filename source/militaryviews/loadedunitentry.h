#pragma once
// The block of the units a fleet or an air unit carries, in the single unit panel.
//
// CWindowForLoadedUnitsEntry ("sup_loaded") heads the block with the free and the whole
// load capacity ("header", "LOAD_CAPACITY_LABEL" with "NUM"), a button that selects the
// carried land units ("select_land") and, for a fleet, one that selects the air units on
// its carriers ("select_air"); its list "list" holds one CLoadedUnitEntry a carried unit:
// a fleet's transported armies in their order, then the air units based on each carrier
// ship in the ship's order (they take no load capacity); an air unit's carried armies.
// An air unit's block fills itself again when the number it carries changes; a fleet's
// refreshes the rows it has.
//
// CLoadedUnitEntry ("loadedunit_entry") shows one carried unit: counter, full name,
// current order, objective, the organisation and strength bars; its "select" makes that
// unit the only selected one in the next frame. It keeps the unit by id: one gone keeps
// its last texts, does nothing and has no tooltip.

#include "gui/observers.h"
#include "militaryviews/childunitentry.h"
#include "militaryviews/unitpanelentry.h"

#include <vector>

class CGuiListbox;

class CLoadedUnitEntry : public CUnitRowEntry
{
public:
	static constexpr const char* ROW_TYPE = "loadedunit_entry";

	CLoadedUnitEntry(CUnitViewHost* host, CUnit* unit);

	void Refresh() override;
};

class CWindowForLoadedUnitsEntry : public CUnitViewBaseEntry
{
public:
	static constexpr const char* ROW_TYPE = "sup_loaded";
	// The list box type that the block puts into its window as "list".
	static constexpr const char* LIST_TYPE = "sup_loaded_list";

	CWindowForLoadedUnitsEntry(CUnitViewHost* host, CUnit* unit);
	~CWindowForLoadedUnitsEntry() override;

	// The header and the rows again from what the unit carries.
	void Fill();
	void Refresh() override;
	// The label's height, and the rows' as far as the window gives room.
	std::pair<int16_t, int16_t> GetSize() const override;
	bool OwnsGuiObject(const CGuiObject* gadget) const override;
	void GetTooltip(STooltip& tooltip, const CGuiObject* gadget) const override;
	void OnSelectAirClicked();
	void OnSelectLandClicked();

	CGuiListbox* GetList() const { return m_pList; }
	// The land units the fleet or air unit carries, and the air units on a fleet's
	// carrier ships, in the block's order.
	static std::vector<CUnit*> ListCarried(const CUnit& unit);
	static std::vector<CUnit*> ListCarrierAir(const CUnit& unit);
	// The header's "NUM": the capability when nothing is carried, else the free capacity
	// (negative when overloaded), " (", the capability, ")".
	static CString CapacityText(const CUnit& unit);

private:
	CUnit* m_pUnit;
	CGuiListbox* m_pList = nullptr;
	CButtonObserverGlue<CWindowForLoadedUnitsEntry> m_SelectAirGlue{this, &CWindowForLoadedUnitsEntry::OnSelectAirClicked};
	CButtonObserverGlue<CWindowForLoadedUnitsEntry> m_SelectLandGlue{this,
	                                                                 &CWindowForLoadedUnitsEntry::OnSelectLandClicked};
};
