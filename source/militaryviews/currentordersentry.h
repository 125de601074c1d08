#pragma once
// The single unit panel's rows of what the unit is doing.
//
// CCurrentOrdersEntry ("sup_current_orders"): the unit's order or activity in one line
// ("orders") and "cancel_order_button", which posts the end of a real order (a "set_order"
// of the empty order, starting and ending now) or, for an army marching without one, a
// "cancel_movement"; a retreating army and a unit doing nothing post nothing. The row
// shows the outcome once the command has run.
//
// CCombatEntry ("combat_entry"): one battle or bombing the unit takes part in, with the
// battle's name, the attacker's share of the fighting as a bar and the two sides' flags
// (a defending side without countries shows the flag of the province's controller). A
// click selects the battle on the map from the screen's next frame, which opens its
// combat view, and centres the map on it; with Control an army also takes every army
// below it into the selection at once. Combats carry no id and a freed combat's address
// may come back for another, so the row keeps the battle's province, kind and bombing
// flag and finds it again among the unit's combats (or as its bombing) before every use;
// a battle that no longer concerns the unit, or is no longer fought, is neither redrawn
// nor selectable.

#include "gui/observers.h"
#include "militaryviews/unitpanelentry.h"

class CCombat;
class CSingleUnitPanelHost;
class CUnit;

class CCurrentOrdersEntry : public CUnitViewBaseEntry
{
public:
	static constexpr const char* ROW_TYPE = "sup_current_orders";

	CCurrentOrdersEntry(CUnitViewHost* host, CUnit* unit);
	~CCurrentOrdersEntry() override;

	void Refresh() override;
	void Show() override;
	void GetTooltip(STooltip& tooltip, const CGuiObject* gadget) const override;
	bool OwnsGuiObject(const CGuiObject* gadget) const override;
	// The command a cancel posts for the unit now (null: none).
	static std::unique_ptr<CCommand> MakeCancelCommand(const CUnit& unit);
	void OnCancelClicked();

private:
	CButtonObserverGlue<CCurrentOrdersEntry> m_CancelGlue{this, &CCurrentOrdersEntry::OnCancelClicked};
	CUnit* m_pUnit;
};

class CCombatEntry : public CUnitViewBaseEntry
{
public:
	static constexpr const char* ROW_TYPE = "combat_entry";

	CCombatEntry(CSingleUnitPanelHost* host, CUnit* unit, CCombat* combat);
	~CCombatEntry() override;

	void Select() override;
	void Refresh() override;
	void GetTooltip(STooltip& tooltip, const CGuiObject* gadget) const override;
	bool OwnsGuiObject(const CGuiObject* gadget) const override;

	// The battle of the row when it still concerns the unit and is still fought; null else.
	CCombat* FindCombat() const;
	// The combat exists, has not ended and its sides are still enemies.
	static bool IsEngaged(const CCombat* combat);
	// The unit's engaged combats in list order, then its bombing when it is engaged.
	static std::vector<CCombat*> ListEngaged(const CUnit& unit);

private:
	void OnSelectClicked() { Select(); }

	CButtonObserverGlue<CCombatEntry> m_SelectGlue{this, &CCombatEntry::OnSelectClicked};
	CSingleUnitPanelHost* m_pPanelHost;
	CUnit* m_pUnit;
	int m_Location;
	int m_Kind;
	bool m_Bombing;
};
