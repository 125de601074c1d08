#pragma once
// The upgrade selection of a sub-unit row, and the trait icons of a leader.
//
// CUpgradeSelectionHost is the single unit panel as its sub-unit rows see it: it opens
// the upgrade selection (its subwindow "select_upgrade_window") on one row at a time and
// closes it for that row. FillUpgradeSelection does the opening's work in the subwindow:
// its list "list" gets one CSelectUpgradeEntry a type the sub-unit may be upgraded to and
// the player's country may build, in the order of the upgrade table, and a cancel row
// last; the subwindow's corner goes onto the row's "upgrade_button".
//
// CSelectUpgradeEntry ("select_upgrade_entry") is one choice: its button "target" reads
// the type's name ("UPGRADE_CANCEL" for the cancel row). A click checks the choice again
// and posts "upgrade_regiment" for the sub-unit (nothing when the sub-unit is gone or its
// country may no longer build the type), then the row closes the selection, for the
// cancel row too.
//
// CTraitEntry ("trait_entry") shows one trait of a leader as the icon "trait_icon" of the
// sprite type "icon_" + the trait's key where the graphics have one (else the icon of the
// interface file stays), at the icon's scale; the row window takes the trait's key as
// its name.

#include "gui/listboxitem.h"
#include "gui/observers.h"

#include <vector>

class CGui;
class CGuiListbox;
class CLeader;
class COverlappingElementsBox;
class CSubUnit;
class CSubUnitEntry;
class CTrait;
class CUnitViewHost;
class CFixedWindow;

class CUpgradeSelectionHost
{
public:
	virtual ~CUpgradeSelectionHost() = default;
	// Closes the selection open on another row, then opens it on this one.
	virtual void OpenUpgradeSelection(CSubUnitEntry* row) = 0;
	// Closes the selection when it is open on this row; nothing otherwise.
	virtual void CloseUpgradeSelection(CSubUnitEntry* row) = 0;
};

class CSelectUpgradeEntry : public CStandardlistboxItem
{
public:
	static constexpr const char* ROW_TYPE = "select_upgrade_entry";
	// The cancel row's target type.
	static constexpr int CANCEL = -1;

	CSelectUpgradeEntry(CUnitViewHost* host, int targetType, CSubUnitEntry* row);
	~CSelectUpgradeEntry() override;

	// The choice: the upgrade posted when it still holds, and the selection closed.
	void Select() override;
	int GetTargetType() const { return m_TargetType; }

	// The database indices of the types the sub-unit may be upgraded to that the player's
	// country may build, in the order of the upgrade table.
	static std::vector<int> GetBuildableTargets(const CSubUnit& subUnit);

private:
	void OnTargetClicked() { Select(); }

	CUnitViewHost* m_pHost;
	// The GUI that made the row, kept apart from the screen: the GUI can delete the row
	// after the screen is gone.
	CGui* m_pGui;
	CSubUnitEntry* m_pRow;
	int m_TargetType;
	CButtonObserverGlue<CSelectUpgradeEntry> m_TargetGlue{this, &CSelectUpgradeEntry::OnTargetClicked};
};

// Fills the subwindow's list for the row's sub-unit and puts its corner onto the row's
// "upgrade_button" (panel: the window the subwindow stands in); then shows it. Nothing,
// the subwindow left as it is, when the row's sub-unit is gone.
void FillUpgradeSelection(CFixedWindow& selection, const CFixedWindow& panel, CSubUnitEntry& row, CUnitViewHost* host);
// The subwindow's choices deleted (the panel lets its window go).
void ClearUpgradeSelection(CFixedWindow& selection);

class CTraitEntry : public CStandardlistboxItem
{
public:
	static constexpr const char* ROW_TYPE = "trait_entry";

	CTraitEntry(CUnitViewHost* host, const CTrait& trait);
	const CTrait& GetTrait() const { return m_Trait; }

private:
	const CTrait& m_Trait;
};

// The box emptied (its entries deleted), then one CTraitEntry a trait of the leader, in
// the leader's order; null leaves the box empty.
void FillTraitBox(COverlappingElementsBox* box, CUnitViewHost* host, const CLeader* leader);
