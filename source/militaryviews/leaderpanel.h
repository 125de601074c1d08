#pragma once
// CLeaderAssignmentPanel: the window "leader_selection_panel" in which the player picks
// the leader of one unit. It shows the unit's leader as the panel was built (name, skill,
// portrait, rank), buttons that promote and demote him, a list "leaderlist" of the
// owner's leaders that may command a unit of this kind, sortable by name, skill, number of
// traits or rank, a button that leaves the unit without a leader, a back button and the
// country's switch for assigning leaders automatically. Every change is a command posted
// to the session; the back, no-leader and assign buttons hide the window, and the row
// that opened the panel deletes it at its next refresh.
//
// The list holds the owner's leaders of a rank above 0 that suit the unit and command no
// other unit, sorted stably with the leader's id as the last tie-break, so that the same
// game always lists them in the same order; its rows are reused as the order changes.
// The sort key and direction are shared by every panel for the whole run: the current
// key's button again turns the direction around, another key's starts it afresh.
//
// CLeaderAssignmentEntry is one row ("leader_entry"): the leader's name, skill, rank and
// portrait, "leader_button" (assign him; disabled while he may not lead the unit), and
// "promote" and "demote". It keeps the leader and the unit by id and posts the assignment
// only while both exist; the window hides in any case.

#include "core/id.h"
#include "core/string.h"
#include "gui/observers.h"
#include "militaryviews/unitpanelentry.h"

#include <vector>

class CFixedWindow;
class CGuiListbox;
class CIcon;
class CLeader;
class CUnit;

class CLeaderAssignmentPanel;

class CLeaderAssignmentEntry : public CStandardlistboxItem
{
public:
	static constexpr const char* ROW_TYPE = "leader_entry";

	CLeaderAssignmentEntry(CLeaderAssignmentPanel* panel, CUnitViewHost* host, CLeader* leader, CUnit* unit);
	~CLeaderAssignmentEntry() override;

	// The rank frame follows the leader; "leader_button" is enabled while he may lead the
	// unit.
	void Refresh() override;
	// The leader looked up again (null once he is gone).
	CLeader* GetLeader() const;
	const CID& GetLeaderId() const { return m_LeaderId; }

private:
	void OnAssign();
	void OnPromote();
	void OnDemote();

	CLeaderAssignmentPanel* m_pPanel;
	CUnitViewHost* m_pHost;
	CID m_LeaderId;
	CString m_LeaderName;
	SUnitReference m_Unit;
	int m_ShownRank = -1;
	CButtonObserverGlue<CLeaderAssignmentEntry> m_AssignGlue{this, &CLeaderAssignmentEntry::OnAssign};
	CButtonObserverGlue<CLeaderAssignmentEntry> m_PromoteGlue{this, &CLeaderAssignmentEntry::OnPromote};
	CButtonObserverGlue<CLeaderAssignmentEntry> m_DemoteGlue{this, &CLeaderAssignmentEntry::OnDemote};
};

class CLeaderAssignmentPanel
{
public:
	static constexpr const char* WINDOW_TYPE = "leader_selection_panel";
	enum ESortKey
	{
		SORT_NAME = 0,
		SORT_SKILL = 1,
		SORT_TRAITS = 2,
		SORT_RANK = 3
	};

	// Builds the window for the unit and shows it.
	CLeaderAssignmentPanel(CUnit* unit, CUnitViewHost* host);
	// Closes the window.
	~CLeaderAssignmentPanel();
	CLeaderAssignmentPanel(const CLeaderAssignmentPanel&) = delete;
	CLeaderAssignmentPanel& operator=(const CLeaderAssignmentPanel&) = delete;

	// Every frame while the panel exists: the selected leader's rank, then every row.
	void Refresh();
	// Filters, sorts and lays the list out again, reusing its rows.
	void FillLeaderList();
	// The leaders the list shows for the unit, in the current order.
	std::vector<CLeader*> CollectLeaders() const;

	void Hide();
	bool IsWindowShown() const;
	CFixedWindow* GetWindow() const { return m_pWindow; }
	CGuiListbox* GetLeaderList() const { return m_pList; }
	CUnit* GetUnit() { return m_Unit.Resolve(); }

	static int GetSortKey() { return s_SortKey; }
	static bool IsSortReversed() { return s_Reversed; }
	// The sort key's button: the current one turns the direction around, another one
	// becomes current in the normal direction; then the list is filled again.
	void SortBy(int key);

	// The portrait of the leader's picture into the icon ("empty_position" for a name that
	// could leave the portraits folder).
	static void ShowPortrait(CIcon* icon, const CLeader& leader);

private:
	void OnBack() { Hide(); }
	void OnNoLeader();
	void OnPromote();
	void OnDemote();
	void OnSortName() { SortBy(SORT_NAME); }
	void OnSortSkill() { SortBy(SORT_SKILL); }
	void OnSortTraits() { SortBy(SORT_TRAITS); }
	void OnSortRank() { SortBy(SORT_RANK); }
	void OnAutoAssign();

	CUnitViewHost* m_pHost;
	CFixedWindow* m_pWindow = nullptr;
	CGuiListbox* m_pList = nullptr;
	SUnitReference m_Unit;
	CID m_SelectedLeader;
	bool m_SelectedIsReal = false;
	using CGlue = CButtonObserverGlue<CLeaderAssignmentPanel>;
	CGlue m_BackGlue{this, &CLeaderAssignmentPanel::OnBack};
	CGlue m_NoLeaderGlue{this, &CLeaderAssignmentPanel::OnNoLeader};
	CGlue m_PromoteGlue{this, &CLeaderAssignmentPanel::OnPromote};
	CGlue m_DemoteGlue{this, &CLeaderAssignmentPanel::OnDemote};
	CGlue m_SortNameGlue{this, &CLeaderAssignmentPanel::OnSortName};
	CGlue m_SortSkillGlue{this, &CLeaderAssignmentPanel::OnSortSkill};
	CGlue m_SortTraitsGlue{this, &CLeaderAssignmentPanel::OnSortTraits};
	CGlue m_SortRankGlue{this, &CLeaderAssignmentPanel::OnSortRank};
	CCheckBoxObserverGlue<CLeaderAssignmentPanel> m_AutoAssignGlue{this, nullptr, &CLeaderAssignmentPanel::OnAutoAssign,
	                                                               &CLeaderAssignmentPanel::OnAutoAssign};

	static int s_SortKey;
	static bool s_Reversed;
};
