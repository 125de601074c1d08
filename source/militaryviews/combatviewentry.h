#pragma once
// The rows of the combat view's side lists (combatview.h): CUnitOption is one division of a
// land battle's "committed" or "reserves" list, CShipOption one ship of a naval battle's
// "ships" list, CWingOption one wing of an air battle's or a bombing's "planes" list or,
// on the bombed side, one target of the bombing (a building of the province, a goods pool
// or a goods production there).
//
// Each row keeps its unit, ship or wing by id and looks it up again at every use, so that
// a row never points at a destroyed object: a row whose object is gone leaves its gadgets
// as they were and gives an empty tooltip, and the view builds its list again. Update
// refreshes the bars (strength, organisation; a ship's place by its distance in the
// battle); the tooltips tell the figures and the combat modifiers the last round left on
// the unit, ship or wing. Nothing here changes the game.

#include "core/fixedpoint.h"
#include "core/id.h"
#include "core/string.h"
#include "gui/listboxitem.h"
#include "messages/messagetext.h"
#include "militaryviews/unitpanelentry.h"

#include <vector>

class CGui;
class CGuiObject;
class CIcon;
class CProvince;
class CProvinceBuilding;
class CSubUnit;
class CUnit;

class TWindow;

namespace CombatRows
{
// What the combat view's windows and rows share (beside the unit panels' SetGadgetShown): a
// text box of a window (instant or plain) written only when its text changes.
void SetText(TWindow* window, const char* name, const CString& text);
// The whole percentage of a bar: value x 1000 / maximum as a ratio (in 64 bits, so that no
// product overflows; -1 for a zero maximum), then x 100 / 1000 truncated. A value above
// its maximum counts as full (the maximum is raised to it).
int BarPercent(const CFixedPoint& value, const CFixedPoint& maximum);
// The frame of "unit_cw_strip" for a combined combat width: below 2 -> 1, below 4 -> 2,
// below 6 -> 3, below 8 -> 4, else 5.
int WidthStripFrame(const CFixedPoint& width);
// The modifier block of a tooltip: the attack and defence multipliers and one line per
// applied modifier (its name, then one value when its attack and defence parts agree, both
// otherwise; "§G+" above 0, "§R" else), as percentages with 2 decimals.
struct SAppliedModifier
{
	int m_Type = 0;
	CFixedPoint m_Attack;
	CFixedPoint m_Defence;
};
CString ModifierBlock(const CFixedPoint& attack, const CFixedPoint& defence, const std::vector<SAppliedModifier>& applied);
// The block of a division, or of a ship or wing (whose multipliers are the product of its
// modifiers, from 1).
CString UnitModifierBlock(const CUnit& unit);
CString SubUnitModifierBlock(const CSubUnit& subUnit);
// A ship's x in its row: f = distance / 40 km (at most 1), d = f x (row width - icon
// width) truncated; the attacker's icon at x + W - d - w + 19, the defender's at x + d - 19.
int ShipIconX(bool attacker, const CFixedPoint& distance, int rowX, int rowWidth, int iconWidth);
// The icon's frame: the attacker's 2 with a target and 1 without, the defender's the reverse.
inline int ShipIconFrame(bool attacker, bool hasTarget)
{
	return attacker == hasTarget ? 2 : 1;
}
}  // namespace CombatRows

// One division ("division_option", tooltip group "army_option").
class CUnitOption : public CStandardlistboxItem
{
public:
	static constexpr const char* ROW_TYPE = "division_option";
	CUnitOption(CUnit* unit, bool attacker, CGui* gui);

	// The bars and the place; nothing once the unit is gone.
	void Update();
	// The unit looked up again (null once gone).
	CUnit* Resolve() { return m_Unit.Resolve(); }
	const CID& GetUnitId() const { return m_Unit.m_Id; }
	bool IsAttacker() const { return m_Attacker; }
	// The tooltip of a gadget of the row (committed rows), and of a reserve row.
	CString GetTooltip(const CGuiObject* gadget) const;
	CString GetReserveTooltip() const;

private:
	mutable SUnitReference m_Unit;
	bool m_Attacker;
	CIcon* m_pStrength = nullptr;
	CIcon* m_pOrganisation = nullptr;
};

// One ship ("ship_l_option" on the attacker's side, "ship_r_option" on the defender's;
// tooltip group "navy_option").
class CShipOption : public CStandardlistboxItem
{
public:
	CShipOption(CSubUnit* ship, bool attacker, CGui* gui);

	void Update();
	CSubUnit* Resolve() const;
	const CID& GetShipId() const { return m_Ship; }
	CString GetTooltip(const CGuiObject* gadget) const;

private:
	CID m_Ship;
	CString m_Name;
	bool m_Attacker;
	CIcon* m_pStrength = nullptr;
	CIcon* m_pOrganisation = nullptr;
	CIcon* m_pShip = nullptr;
	int m_ShipY = 0;
};

// One wing, or one target of a bombing ("wing_option", tooltip group "wing_option"): a wing
// (its id set), a building target (the province building set), a pool target (pool index
// below 7) or a production target (production index below 7).
class CWingOption : public CStandardlistboxItem
{
public:
	static constexpr int NO_GOODS = 7;
	CWingOption(const CID& wing, CProvince* province, CProvinceBuilding* building, int production, int pool, CGui* gui);

	void Update();
	// A wing row while its wing exists; a target row while its building type is valid.
	bool IsValid() const;
	bool IsWing() const { return !m_Wing.IsNull(); }
	CSubUnit* Resolve() const;
	const CID& GetWingId() const { return m_Wing; }
	CString GetTooltip(const CGuiObject* gadget) const;

private:
	CID m_Wing;
	CProvinceBuilding* m_pBuilding;
	int m_Production;
	int m_Pool;
	CProvince* m_pProvince;
	CIcon* m_pStrength = nullptr;
	CIcon* m_pOrganisation = nullptr;
};
