#pragma once
// The stance rows of a headquarters that a computer player commands for the player, in the
// single unit panel: CUnitStanceEntry (land), CUnitAirStanceEntry and CUnitNavalStanceEntry,
// each one button "stance" ("sup_unit_stance") with the name of the plan's stance of its
// kind. A click opens the stance list in the panel's shared subwindow
// "sup_stance_change_window" beside the row: its list box "list" cleared and filled with
// one line a stance value of the kind ("sup_stance_change", a button "stance"; land 0 to 4,
// air and naval 0 to 2), the record of the open list (CStanceChooser) owned by the row
// that opened it. A line's click sets that stance and closes the list:
//   - land: the unit's own agent is told (CAIPlanner::SetStance), which posts the plan
//     change for the unit and passes the stance to the agents below; a unit without an
//     agent of its own changes nothing;
//   - air, naval: a "set_plan_attributes_command" for the unit, active, with the land
//     stance 5 and the other kind's stance 3 (kept) and both powers -1 (kept).
// The button shows the new stance once the command has run. A headquarters below another
// one that has an agent of its own follows that one: its button is disabled.

#include "gui/observers.h"
#include "militaryviews/unitpanelentry.h"

class CFixedWindow;
class CStanceEntry;
class CUnit;

// The open stance list of one row: hides the shared window when it goes.
class CStanceChooser
{
public:
	explicit CStanceChooser(CFixedWindow* window) : m_pWindow(window) {}
	~CStanceChooser();
	CStanceChooser(const CStanceChooser&) = delete;
	CStanceChooser& operator=(const CStanceChooser&) = delete;

private:
	CFixedWindow* m_pWindow;
};

// What the three rows share; the kind decides the names, the number of values and the set.
class CStanceEntry : public CUnitViewBaseEntry
{
public:
	static constexpr const char* ROW_TYPE = "sup_unit_stance";
	enum EKind
	{
		LAND = 0,
		AIR = 1,
		NAVAL = 2,
	};

	CStanceEntry(CUnitViewHost* host, CUnit* unit, CFixedWindow* changeWindow, EKind kind);
	~CStanceEntry() override;

	void Refresh() override;
	void Show() override;
	void GetTooltip(STooltip& tooltip, const CGuiObject* gadget) const override;
	bool OwnsGuiObject(const CGuiObject* gadget) const override;

	EKind GetKind() const { return m_Kind; }
	CUnit* GetUnit() const { return m_pUnit; }
	bool IsListOpen() const { return m_pOpenList != nullptr; }
	// The number of stance values of a kind, and a value's name and description (empty
	// out of the table).
	static int GetValueCount(EKind kind);
	static CString GetValueName(EKind kind, int value);
	static CString GetValueDescription(EKind kind, int value);
	// The plan's stance of the kind.
	static int GetPlanValue(const CUnit& unit, EKind kind);

	void OnStanceClicked();
	// A line's choice: applied by the kind, then the list closes.
	virtual void SetStance(int value) = 0;

protected:
	void CloseList();
	// The unit's air or naval stance through the plan command.
	void PostSeaAirStance(int air, int naval);

private:
	CButtonObserverGlue<CStanceEntry> m_StanceGlue{this, &CStanceEntry::OnStanceClicked};
	CUnit* m_pUnit;
	CFixedWindow* m_pChangeWindow;
	std::unique_ptr<CStanceChooser> m_pOpenList;
	EKind m_Kind;
};

class CUnitStanceEntry : public CStanceEntry
{
public:
	CUnitStanceEntry(CUnitViewHost* host, CUnit* unit, CFixedWindow* changeWindow)
	    : CStanceEntry(host, unit, changeWindow, LAND)
	{
	}
	void SetStance(int value) override;
};

class CUnitAirStanceEntry : public CStanceEntry
{
public:
	CUnitAirStanceEntry(CUnitViewHost* host, CUnit* unit, CFixedWindow* changeWindow)
	    : CStanceEntry(host, unit, changeWindow, AIR)
	{
	}
	void SetStance(int value) override;
};

class CUnitNavalStanceEntry : public CStanceEntry
{
public:
	CUnitNavalStanceEntry(CUnitViewHost* host, CUnit* unit, CFixedWindow* changeWindow)
	    : CStanceEntry(host, unit, changeWindow, NAVAL)
	{
	}
	void SetStance(int value) override;
};

// One line of the stance list: the button carries the value's name; a click hands the value
// to the row that opened the list. CStanceChangeEntry, CAirStanceChangeEntry and
// CNavalStanceChangeEntry are the lines of the three kinds.
class CStanceChangeEntry : public CStandardlistboxItem
{
public:
	static constexpr const char* ROW_TYPE = "sup_stance_change";

	CStanceChangeEntry(CUnitViewHost* host, int value, CStanceEntry* owner);
	~CStanceChangeEntry() override;
	int GetValue() const { return m_Value; }
	const CStanceEntry* GetOwner() const { return m_pOwner; }
	void OnClicked();

private:
	CButtonObserverGlue<CStanceChangeEntry> m_ClickGlue{this, &CStanceChangeEntry::OnClicked};
	CUnitViewHost* m_pHost;
	CStanceEntry* m_pOwner;
	int m_Value;
};
using CAirStanceChangeEntry = CStanceChangeEntry;
using CNavalStanceChangeEntry = CStanceChangeEntry;
