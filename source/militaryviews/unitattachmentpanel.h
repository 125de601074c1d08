#pragma once
// The attachment panel ("attachment_selection_panel"): every unit of the owner under which
// a unit without a superior may be placed, one row ("unit_assignment_entry") each with
// its name, its location and distance, and its counter; the row's "assign" posts
// "attach_unit" for the unit below that candidate. The list is built once, when the
// panel opens; "back_button" and "assign" hide the panel, and its owner (the single
// unit buttons' attach button) deletes it on its next click or with itself.
//
// The candidates' order: for an army, lower command levels first and, within a level,
// the farthest first; for a fleet or an air unit, higher levels first, then the farthest.
// Each candidate goes in front of the first listed one it does not come after, so equal
// candidates keep the country's order.

#include "core/id.h"
#include "core/string.h"
#include "gui/listboxitem.h"
#include "gui/observers.h"

#include <vector>

class CGuiListbox;
class CGuiObject;
class CUnit;
class CUnitViewHost;

class CUnitAttachmentPanel;

class CUnitAttachmentEntry : public CStandardlistboxItem
{
public:
	static constexpr const char* ROW_TYPE = "unit_assignment_entry";

	CUnitAttachmentEntry(CUnitAttachmentPanel* panel, CUnitViewHost* host, CUnit* candidate, CUnit* unit);
	~CUnitAttachmentEntry() override;

	// Posts "attach_unit" (unit, candidate) when both still exist; hides the panel.
	void OnAssign();
	// The "location" text: the province's name, " (", the distance, "km)".
	static CString LocationText(const CUnit& candidate, const CUnit& unit);
	const CID& GetCandidateId() const { return m_Candidate; }

private:
	CUnitAttachmentPanel* m_pPanel;
	CUnitViewHost* m_pHost;
	CID m_Candidate;
	CString m_CandidateName;
	CID m_Unit;
	CString m_UnitName;
	CButtonObserverGlue<CUnitAttachmentEntry> m_AssignGlue{this, &CUnitAttachmentEntry::OnAssign};
};

class CUnitAttachmentPanel
{
public:
	static constexpr const char* WINDOW_TYPE = "attachment_selection_panel";
	// The list box type that the panel puts into its window as "list".
	static constexpr const char* LIST_TYPE = "attachment_selection_list";

	// Builds, fills and shows the panel for the unit.
	CUnitAttachmentPanel(CUnit* unit, CUnitViewHost* host);
	// Closes the window.
	~CUnitAttachmentPanel();
	CUnitAttachmentPanel(const CUnitAttachmentPanel&) = delete;
	CUnitAttachmentPanel& operator=(const CUnitAttachmentPanel&) = delete;

	void Hide();
	bool IsShown() const;
	CGuiObject* GetWindow() const;
	CGuiListbox* GetList() const { return m_pList; }
	bool OwnsGuiObject(const CGuiObject* gadget) const;

	// The units of the owner that take the unit, in the panel's order.
	static std::vector<CUnit*> CollectCandidates(const CUnit& unit);

private:
	bool IsWindowLive() const;

	CUnitViewHost* m_pHost;
	CGuiObject* m_pWindow = nullptr;
	CGuiListbox* m_pList = nullptr;
	CButtonObserverGlue<CUnitAttachmentPanel> m_BackGlue{this, &CUnitAttachmentPanel::Hide};
};
