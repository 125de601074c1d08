#pragma once
// The deployment side menu ("sidebar_deploy", side menu 5): the player's finished units
// and buildings that wait in the country's deployment queue, one row each
// ("deployment_entry") in the list "deployment_queue", under the title
// "title_view_deploy" ("DEPLOY_UNITS").
//
// Choosing a row puts the map into deployment mode for its entry (a click on a province
// places it there). For a unit it also turns the list into the units the new unit may
// join ("deployment_target_entry" rows, titled "DEPLOY_SEL_TARGET"): headquarters first
// (command levels 0 to 7), each level in the country's unit order, and only units
// standing where the entry may be placed and lent to no one:
//  - a lone brigade: land units with fewer sub-units than the country's brigade limit;
//  - a land unit of several brigades: the units it may be attached to;
//  - an air unit: air units, but a carrier air group no carrier group whose carrier is
//    full, and any other air unit no carrier air group;
//  - a fleet: the country's fleets.
// Choosing a target posts "deploy_unit" (the player's country, the entry, the target and
// its province), leaves deployment mode and shows the queue again. An entry or a target
// that is gone is dropped without a word; a target that no longer takes the entry gets
// the target list built again; an empty queue closes every side menu. The menu answers
// the tooltips of its rows (a unit's sub-units, one line each). Main thread only.

#include "gui/listboxitem.h"
#include "gui/observers.h"
#include "militaryviews/sidemenu.h"
#include "units/unitreference.h"

#include "core/id.h"

class CDeployment;
class CGui;
class CGuiListbox;
class CSideMenuDeploy;
class CUnit;
class TButton;

// An entry of the deployment queue named by its id, found again before every use (null
// once it is placed or gone).
class CDeploymentReference
{
public:
	void Set(const CDeployment* deployment);
	CDeployment* Get() const;
	const CID& GetId() const { return m_Id; }
	// The entry's name when it was set.
	const CString& GetName() const { return m_Name; }

private:
	CID m_Id;
	CString m_Name;
};

// What both kinds of row share: the "select" button and the owner screen and menu.
class CDeploymentRow : public CStandardlistboxItem
{
public:
	CDeploymentRow(CSideMenuHost* owner, CSideMenuDeploy* menu, const CString& rowType);
	~CDeploymentRow() override;
	// The row's tooltip text (empty for none).
	virtual CString GetTooltipText() const = 0;

protected:
	void OnSelectClicked() { Select(); }
	// Fills "counter_type" and "counter_size" from the unit.
	void SetCounter(const CUnit& unit);

	CSideMenuHost* m_pOwner;
	CSideMenuDeploy* m_pMenu;

private:
	CGui* m_pGui = nullptr;
	TButton* m_pSelect = nullptr;
	CButtonObserverGlue<CDeploymentRow> m_SelectGlue{this, &CDeploymentRow::OnSelectClicked};
};

// A row of the queue: the entry's name and, for a unit, its counter.
class CDeploymentEntry : public CDeploymentRow
{
public:
	static constexpr const char* ROW_TYPE = "deployment_entry";

	CDeploymentEntry(CSideMenuHost* owner, CSideMenuDeploy* menu, CDeployment* deployment);

	// Deployment mode for the entry; a unit's targets listed next.
	void Select() override;
	// A building's row keeps its counters hidden.
	void Show() override;
	// A land unit's sub-units: "£" + type key + " " + name, a line each.
	CString GetTooltipText() const override;
	CDeployment* GetDeployment() const { return m_Deployment.Get(); }

private:
	void HideCounters();

	CDeploymentReference m_Deployment;
	bool m_HideCounters = false;
};

// A row of the target list: a unit the queued unit may join, with its location.
class CDeploymentTargetEntry : public CDeploymentRow
{
public:
	static constexpr const char* ROW_TYPE = "deployment_target_entry";

	CDeploymentTargetEntry(CSideMenuHost* owner, CSideMenuDeploy* menu, CDeployment* deployment, CUnit* target);

	// Posts the deploy command when both still exist; the queue shows again either way.
	void Select() override;
	// The list's refresh of the row: CheckTarget.
	void Refresh() override { CheckTarget(); }
	// A target whose place no longer takes the entry has the target list built again.
	void CheckTarget();
	// The target's sub-units, as a queue row's.
	CString GetTooltipText() const override;
	CDeployment* GetDeployment() const { return m_Deployment.Get(); }
	CUnit* GetTarget() const { return m_Target.Get(); }

private:
	CDeploymentReference m_Deployment;
	CUnitReference m_Target;
};

class CSideMenuDeploy : public CSideMenu
{
public:
	static constexpr const char* LIST_NAME = "deployment_queue";
	static constexpr const char* TITLE_NAME = "title_view_deploy";

	explicit CSideMenuDeploy(CSideMenuHost* owner);
	~CSideMenuDeploy() override;

	// The base reload, then the queue listed again.
	bool Reload() override;
	// Shown in queue mode with the queue listed.
	void Show() override;
	// Hidden; the map leaves deployment mode. Target mode stays.
	void Hide() override;
	// Whether the gadget lies in one of the list's rows.
	bool OwnsGuiObject(const CGuiObject* gadget) const override;
	// The frame: in queue mode the list follows the queue (an empty one closes every side
	// menu); in target mode the target list is built when it is due.
	void Update() override;
	// The tooltip of the row the gadget lies in (first text), empty for none.
	STooltip GetTooltip(const CGuiObject* gadget) const override;

	// Empties the list and lists the player's queue under "DEPLOY_UNITS".
	void Rebuild();
	// Target mode for the entry (its targets built in the next frame); null: queue mode.
	void SelectDeployment(CDeployment* deployment);
	// The "close" button: every side menu hides.
	void OnCloseClicked();

	bool IsTargetMode() const { return m_TargetMode; }
	const CID& GetChosenDeployment() const { return m_ChosenDeployment; }
	CGuiListbox* GetList() const;

private:
	void UpdateQueue();
	void UpdateTargets();
	// Appends the rows of the units the new unit may join.
	void BuildTargets(CGuiListbox& list, CDeployment& deployment);
	CGuiListbox* ClearList();
	void SetTitle(const char* key);
	void BindClose();
	void UnbindClose();

	CGui* m_pGui;
	CButtonObserverGlue<CSideMenuDeploy> m_CloseGlue{this, &CSideMenuDeploy::OnCloseClicked};
	TButton* m_pClose = nullptr;
	bool m_TargetMode = false;
	CID m_ChosenDeployment;
	bool m_RebuildTargets = false;
	// The list holds target rows (which queue mode replaces whatever their count).
	bool m_ListHoldsTargets = false;
};

// Whether the unit may join the target from the deployment queue (the target list's
// tests, the place and the lender apart).
bool IsDeploymentTarget(const CUnit& unit, const CUnit& target);
