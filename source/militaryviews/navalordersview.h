#pragma once
// CNavalOrdersView: the window "naval_unit_order" in which the player gives the selected
// fleets a naval order at a target sea zone or port: move, rebase, reserve, patrol,
// intercept, sortie, convoy raid, transport, invasion, or the escort of one of the player's
// convoys whose route runs through the province (one entry per convoy, named with its id);
// with a stance and a priority. The playing screen opens it with kind 0.
//
// An entry is enabled when every selected fleet may take its order: within the fleet's
// range from its base (not asked of "rebase") and valid for its target. The view chooses
// "transport" (a fleet with embarked units) or "rebase" at a friendly port with a naval
// base that the fleet may enter, else "move_order" when that is valid. Accept posts one
// "set_order" per selected fleet with the view's stance; the priority only reaches the
// orders of the view's own entries.

#include "core/ternary.h"
#include "militaryviews/ordersview.h"
#include "text/kyvdate.h"

class CNavalOrdersView : public COrdersView
{
public:
	static constexpr const char* WINDOW_TYPE = "naval_unit_order";
	static constexpr const char* LIST_TYPE = "naval_orders_list";

	CNavalOrdersView(COrdersViewHost* screen, CUnit* unit, CProvince* province);
	~CNavalOrdersView() override;

	EViewType GetViewType() const override { return NAVAL; }
	// Enables "accept" while an entry is selected.
	bool Update() override;
	STooltip GetTooltip(const CGuiObject* object) const override;

	// Adds an order's entry; a valid one goes into the name index under its entry name.
	bool AddOrder(COrder* order);
	// Whether a valid entry of that name is listed.
	bool IsInIndex(const CString& name) const;

	int GetStance() const { return m_Stance; }
	int GetPriority() const { return m_Priority; }
	const CKyvDate& GetCreationDate() const { return m_CreationDate; }

	// The fleet's range (its definition's "range" in map units) and the naval distance from
	// the province to the fleet's base province, as the out-of-range tooltip shows them.
	static CString FormatRange(const CUnit& unit);
	static CString FormatBaseDistance(const CUnit& unit, const CProvince& province);

protected:
	bool NamesTargets() const override { return true; }
	// The range test (skipped for "rebase"), then the order's own.
	bool IsOrderValidFor(COrder& order) const override;
	void OnAccept() override;

private:
	void AddConvoyEscorts(CUnit* unit);
	void SelectDefault(CUnit* unit);
	// Gives every naval order of the entries the stance or priority and shows it.
	void UpdateStanceText() override;
	void UpdatePriorityText() override;

	CKyvDate m_CreationDate;
	CTernary<COrder*> m_NameIndex;

};
