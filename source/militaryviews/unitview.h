#pragma once
// CUnitView: the summary row of one unit ("unitpanel"): its counter and command level,
// its name, its leader with portrait and type, the strength and organisation bars, the
// strength and leader texts, the activity icon, the flag of an expeditionary owner, and
// three buttons: drop the unit from the selection, keep only this unit selected, and open
// the leader panel (the portrait opens it too). Dragging the leader off the row to
// another unit comes with the order-of-battle browser's drag and drop.
//
// The screen makes one row a selected unit while several are selected (not editable)
// and places them; the single unit panel holds the row of its unit (editable). The row
// reads the unit every frame (Update) and changes the game only through commands: a name
// typed into an editable row is posted as the unit's rename when the row goes, and the
// box goes on showing the typed text until that command has been carried out (the unit
// is never renamed here first, so that every machine renames it at the same point of the
// command stream). The selection changes only through the screen.
//
// The row keeps its unit as a plain pointer: the screen deletes the row before the unit
// is destroyed (a unit leaves the selection, and so its row, before it is deleted).

#include "gui/observers.h"
#include "militaryviews/unitpanelentry.h"

#include <cstdint>
#include <memory>

class CIcon;
class CInstantTextBox;
class CLeader;
class CLeaderAssignmentPanel;
class TButton;

class CUnitView : public CUnitViewBaseEntry
{
public:
	static constexpr const char* ROW_TYPE = "unitpanel";

	CUnitView(CUnit* unit, CUnitViewHost* host, bool editable);
	~CUnitView() override;

	// Every gadget from the unit and the game as they stand.
	void Update() override;
	void Refresh() override { Update(); }
	// Shown as the base shows it, then brought up to date.
	void Show() override;
	bool OwnsGuiObject(const CGuiObject* gadget) const override;
	void GetTooltip(STooltip& tooltip, const CGuiObject* gadget) const override;

	CUnit* GetUnit() const { return m_pUnit; }
	// The row lets go of its unit (which may be gone already): its end then neither
	// renames nor selects anything.
	void ForgetUnit() { m_pUnit = nullptr; }
	bool IsEditable() const { return m_Editable; }
	CLeaderAssignmentPanel* GetLeaderPanel() const { return m_pLeaderPanel.get(); }

	void OnDeselectClicked();
	void OnOnlyThisUnitClicked();
	void OnLeaderClicked();
	// The left button down on the portrait: the leader may be dragged onto the
	// order-of-battle browser.
	void OnLeaderPressed();

	// The frame of a bar for current over maximum (the maximum raised to the current):
	// 0 to 100, truncated; 0 for 0 over 0.
	static int GetBarFrame(int current, int maximum);
	// The "org_bar" frame of a unit's row and the tooltips of its two bars, alike for
	// every row that shows a unit's bars: organisation summed over the sub-units, its
	// average over them, and the strength's share of its maximum (-1 before the x100 when
	// the maximum is 0).
	static int GetOrganisationBarFrame(const CUnit& unit);
	static CString GetOrganisationTooltip(const CUnit& unit);
	static CString GetStrengthTooltip(const CUnit& unit);
	// The frame of the activity icon, 1 to 6.
	static int GetActivityFrame(const CUnit& unit);

private:
	void ShowPortrait();

	// The gadgets the frame sets, found once; what the texts were last made from, so that
	// a frame makes a text only when it changed.
	struct SGadgets
	{
		TButton* only = nullptr;
		TButton* leaderButton = nullptr;
		CIcon* activity = nullptr;
		CIcon* orgBar = nullptr;
		CIcon* strBar = nullptr;
		CIcon* leaderTypes = nullptr;
		CIcon* expForce = nullptr;
		CInstantTextBox* strength = nullptr;
		CInstantTextBox* leader = nullptr;
	};
	SGadgets m_Gadgets;
	int32_t m_ShownStrength = INT32_MIN;
	const CLeader* m_pShownLeader = nullptr;
	int m_ShownLeaderState = -1;

	CUnit* m_pUnit;
	bool m_Editable;
	std::unique_ptr<CLeaderAssignmentPanel> m_pLeaderPanel;
	const CLeader* m_pPortraitLeader = nullptr;
	CButtonObserverGlue<CUnitView> m_DeselectGlue{this, &CUnitView::OnDeselectClicked};
	CButtonObserverGlue<CUnitView> m_OnlyThisGlue{this, &CUnitView::OnOnlyThisUnitClicked};
	CButtonObserverGlue<CUnitView> m_LeaderGlue{this, &CUnitView::OnLeaderClicked};
	CButtonObserverGlue<CUnitView> m_PortraitGlue{this, &CUnitView::OnLeaderClicked, &CUnitView::OnLeaderPressed};
};
