#pragma once
// CSingleUnitPanel: the panel of the one unit whose panel is open. Until its window
// exists it keeps the unit it shows and whether it is shown; hiding it empties its list,
// so that the panel then shows no unit.

class CUnit;

class CSingleUnitPanel
{
public:
	void SetUnit(CUnit* unit) { m_pUnit = unit; }
	CUnit* GetUnit() const { return m_pUnit; }
	void Show() { m_Shown = true; }
	// Hides the window and empties its list "list".
	void Hide();
	bool IsShown() const { return m_Shown; }

private:
	CUnit* m_pUnit = nullptr;
	bool m_Shown = false;
};
