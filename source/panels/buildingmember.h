#pragma once
// CBuildingMember: one row of the province panel's building lists: a button with the
// building's picture and a keyboard shortcut, and up to ten level pips ("plupp_0" to
// "plupp_9", pip k for level k + 1; frame 1 a working level, 2 a built level that is
// not working, 3 a level under construction). The button is enabled while the player
// may build the building in the shown province; a click orders one level of it in every
// selected province where the player may.
//
// A building may have more levels than the row has pips (one without "max_level" has
// 99): only the pips the row window has are touched, at most ten.

#include "core/string.h"
#include "gui/listboxitem.h"
#include "gui/observers.h"

#include <vector>

class CBuilding;
class CCountry;
class CIcon;
class CProvince;
class CProvinceViewHost;
class TButton;

class CBuildingMember : public CStandardlistboxItem
{
public:
	static constexpr const char* ROW_TYPE = "building_member";
	static constexpr int MAX_PIPS = 10;
	static constexpr int PIP_WORKING = 1;
	static constexpr int PIP_DAMAGED = 2;
	static constexpr int PIP_QUEUED = 3;
	// The player's intelligence level from which every level shows.
	static constexpr int LEVELS_INTEL = 6;

	// The row of the building; its shortcut is the first character of the building's
	// name that no earlier row took (the letters are shared by the rows made in one go).
	CBuildingMember(CProvinceViewHost* screen, CBuilding* building, std::vector<char>& shortcuts);
	~CBuildingMember() override;

	// Enables the button and sets the pips for the row's province.
	void Refresh() override;
	// The same, with the levels of the row's building the player has queued in the
	// province counted already (the panel walks the queue once for all its rows).
	void Refresh(int queuedLevels);
	void OnClick();
	void SetProvince(CProvince* province) { m_pProvince = province; }

	CBuilding* GetBuilding() const { return m_pBuilding; }
	CProvince* GetProvince() const { return m_pProvince; }
	const CString& GetLabel() const { return m_Label; }
	// The shortcut character (0 without one).
	char GetShortcut() const { return m_Shortcut; }
	TButton* GetButton() const { return m_pButton; }
	// The pip of a level, counted from 0 (null when the row window lacks it).
	CIcon* GetPip(int index) const;
	// The pips the row window has, from "plupp_0" on without a gap.
	int GetPipCount() const { return m_PipCount; }

	// The levels of the building queued by the country in the province (the sizes of its
	// building constructions there, summed).
	static int GetQueuedLevels(const CCountry* country, const CProvince& province, const CBuilding& building);

private:
	CProvinceViewHost* m_pScreen;
	CBuilding* m_pBuilding;
	CProvince* m_pProvince = nullptr;
	CString m_Label;
	char m_Shortcut = 0;
	TButton* m_pButton = nullptr;
	CIcon* m_Pips[MAX_PIPS] = {};
	int m_PipCount = 0;
	CButtonObserverGlue<CBuildingMember> m_ClickGlue{this, &CBuildingMember::OnClick};
};
