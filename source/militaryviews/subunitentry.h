#pragma once
// The block of the single unit panel's unit's sub-units: its regiments, ships or wings.
//
// CWindowForSubUnitsEntry ("sup_subunits") heads the block with the sub-units counted by
// kind ("header": brigades; capital ships, escorts and others; fighters and bombers) and,
// for a fleet, its stacking penalty ("positioning"); its list "list" holds one
// CSubUnitEntry a sub-unit, highest "priority" of their types first, equal priorities in
// the unit's order. The block fills itself again when the number of sub-units changes
// (and then asks the panel for a relayout), else it refreshes every row. A fleet that
// carries fewer than three units gets twice the room for its rows.
//
// CSubUnitEntry ("subunit_entry") shows one sub-unit: counter, name, model level (a Roman
// numeral), strength, type, combat width strip (regiments only), experience, the
// organisation and strength bars, the reserve mark, and the pride star. "select" opens
// its brigade view (one a sub-unit); a press on it makes it the order-of-battle browser's
// current sub-unit. "upgrade_button", shown while the sub-unit may be upgraded where it
// stands to a type the player's country may build, opens the upgrade selection of the
// panel on this row. The row keeps its sub-unit by id: one gone keeps its last texts,
// does nothing and has no tooltip.

#include "core/fixedpoint.h"
#include "core/id.h"
#include "core/string.h"
#include "gui/observers.h"
#include "militaryviews/unitpanelentry.h"

#include <vector>

class CGuiListbox;
class CSubUnit;
class CSubUnitDefinition;
class CUpgradeSelectionHost;

class CSubUnitEntry : public CUnitViewBaseEntry
{
public:
	static constexpr const char* ROW_TYPE = "subunit_entry";

	CSubUnitEntry(CUnitViewHost* host, CSubUnit* subUnit, CUpgradeSelectionHost* panel);
	// Closes the upgrade selection first when it is open on this row.
	~CSubUnitEntry() override;

	void Refresh() override;
	// Shows the row, then the gadgets that follow the sub-unit.
	void Show() override;
	// The click on "select": the sub-unit's brigade view, unless one is open for it.
	void Select() override;
	void OnSelectPressed();
	void OnUpgradeClicked();
	// The upgrade button back to its own frames, and the panel's selection closed when it
	// is open on this row.
	void CloseUpgradeSelection();
	void GetTooltip(STooltip& tooltip, const CGuiObject* gadget) const override;
	bool OwnsGuiObject(const CGuiObject* gadget) const override { return Contains(gadget); }

	// The sub-unit looked up again by its id; null once it is gone.
	CSubUnit* GetSubUnit() const;
	const CID& GetSubUnitId() const { return m_Id; }

	// The frames of the strip, the experience and the model level as the row shows them.
	static int GetCombatWidthFrame(const CFixedPoint& width);
	static int GetExperienceFrame(const CSubUnit& subUnit);
	static int GetModelLevel(const CSubUnit& subUnit);
	// Whether the row offers an upgrade: the sub-unit may be upgraded where it stands and
	// the player's country may build one of its type's upgrade targets.
	static bool CanUpgrade(const CSubUnit& subUnit);

private:
	void OnSelectClicked() { Select(); }

	mutable CSubUnit* m_pSubUnit;
	CID m_Id;
	CString m_Name;
	// The whole name that "subunit_name" shows, cut to its box.
	CString m_ShownName;
	CUpgradeSelectionHost* m_pPanel;
	// The type whose name "subunit_type" shows (its name is made anew at each call).
	const CSubUnitDefinition* m_pShownType = nullptr;
	CButtonObserverGlue<CSubUnitEntry> m_SelectGlue{this, &CSubUnitEntry::OnSelectClicked,
	                                                &CSubUnitEntry::OnSelectPressed};
	CButtonObserverGlue<CSubUnitEntry> m_UpgradeGlue{this, &CSubUnitEntry::OnUpgradeClicked};
};

class CWindowForSubUnitsEntry : public CUnitViewBaseEntry
{
public:
	static constexpr const char* ROW_TYPE = "sup_subunits";
	// The list box type that the block puts into its window as "list".
	static constexpr const char* LIST_TYPE = "sup_subunits_list";

	CWindowForSubUnitsEntry(CUnitViewHost* host, CUnit* unit, CUpgradeSelectionHost* panel);
	~CWindowForSubUnitsEntry() override;

	// The header, the stacking penalty and the rows again.
	void Fill();
	void Refresh() override;
	// True after a refresh that filled the rows again.
	bool NeedsRelayout() const override { return m_Changed; }
	// The label's height, and the rows' as far as the window gives room.
	std::pair<int16_t, int16_t> GetSize() const override;
	bool OwnsGuiObject(const CGuiObject* gadget) const override;
	void GetTooltip(STooltip& tooltip, const CGuiObject* gadget) const override;

	CGuiListbox* GetList() const { return m_pList; }
	// The unit's sub-units in the block's order: highest priority first, equal
	// priorities in the unit's order.
	static std::vector<CSubUnit*> OrderSubUnits(const CUnit& unit);
	// The fleet's stacking penalty, as the text "positioning" shows it.
	static CString GetPositioningText(const CUnit& fleet);

private:
	CUnit* m_pUnit;
	CUpgradeSelectionHost* m_pPanel;
	CGuiListbox* m_pList = nullptr;
	bool m_Changed = false;
};
