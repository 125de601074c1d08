#pragma once
// CParentUnitEntry: the row of one superior of the single unit panel's unit, a button
// with the superior's name (green while a computer player commands the superior itself).
// A click makes that superior the only selected unit in the screen's next frame and
// moves the camera to it; with Control held an army also takes every army attached below
// it at once, at any depth, skipping a unit of another kind with all below it. The text
// is set once; a superior that is gone does nothing and has no tooltip.
//
// SelectUnitAlone is that click, shared by the rows of attached and carried units.

#include "gui/observers.h"
#include "militaryviews/unitpanelentry.h"

class CParentUnitEntry : public CUnitViewBaseEntry
{
public:
	static constexpr const char* ROW_TYPE = "sup_parent_unit_entry";

	CParentUnitEntry(CUnitViewHost* host, CUnit* superior);
	~CParentUnitEntry() override;

	void Select() override;
	void GetTooltip(STooltip& tooltip, const CGuiObject* gadget) const override;
	bool OwnsGuiObject(const CGuiObject* gadget) const override;

	const SUnitReference& GetReference() const { return m_Unit; }

private:
	mutable SUnitReference m_Unit;
	CButtonObserverGlue<CParentUnitEntry> m_ClickGlue{this, &CParentUnitEntry::OnClicked};
	void OnClicked() { Select(); }
};

// The reference's unit alone in the selection from the screen's next frame, the camera
// on it; Control with an army adds its armies below at once. Nothing once it is gone.
void SelectUnitAlone(CUnitViewHost& host, SUnitReference& reference);
// Every unit attached below the unit, at any depth, of the unit's kind (army or not)
// joins the selection at once unless selected; a unit of the other kind is passed over
// with everything below it.
void SelectSubordinates(CUnitViewHost& host, const CUnit& unit);
