#pragma once
// CUnitStatusEntry: the single unit panel's row of the unit's logistic and movement state
// ("sup_unit_status"): its province and the attrition there, where its supplies come from
// (an army's supply source, a fleet's or air unit's base and range), its supplies and fuel
// bars, its speed, an army's combat width band and transport weight, and the status icons
// (headquarters range, moving, combined arms, nuclear order, dug in, attack delay). Every
// gadget explains itself in its tooltip, worked out afresh from the unit when asked. The
// location button centres the map on the unit; the row posts nothing.
//
// The row is made for the panel's unit, refreshed whenever the list refreshes or shows it
// (showing a row shows all its gadgets, so the hidden icons are hidden again at once).

#include "gui/observers.h"
#include "militaryviews/unitpanelentry.h"

class CLocalisedText;
class CUnit;

// The arguments of "ESTIMATE_ARIVAL" for a moving unit: DATE, the display text of its
// arrival, and PROV, the name of the next province of its path (both empty when it stands).
void AddArrivalArguments(CLocalisedText& text, const CUnit& unit);

class CUnitStatusEntry : public CUnitViewBaseEntry
{
public:
	static constexpr const char* ROW_TYPE = "sup_unit_status";

	CUnitStatusEntry(CUnitViewHost* host, CUnit* unit);
	~CUnitStatusEntry() override;

	void Refresh() override;
	void Show() override;
	void GetTooltip(STooltip& tooltip, const CGuiObject* gadget) const override;
	bool OwnsGuiObject(const CGuiObject* gadget) const override;
	void OnLocationClicked();

	CUnit* GetUnit() const { return m_pUnit; }

	// The frame of the combat width band: 1 up to 1.999, 2 up to 3.999, 3 up to 5.999, 4 up
	// to 7.999, 5 from 8.000.
	static int GetCombatWidthFrame(const CFixedPoint& width);
	// A fraction (1.000 = full) in whole percent, cut.
	static int GetPercent(const CFixedPoint& fraction);
	// Softness from 0.330 to 0.670 counts as combined arms.
	static bool IsCombinedArms(const CFixedPoint& softness);
	// The "unitbase" text: the supply source of an army (through its carrier when carried),
	// the base and range of a fleet or an air unit; " ???" after the key when the source is
	// not a friend's or there is no base.
	static CString GetSupplySourceText(const CUnit& unit);

private:
	CString GetDistanceTooltip(const CUnit& unit) const;
	CString GetSpeedTooltip(const CUnit& unit) const;

	CButtonObserverGlue<CUnitStatusEntry> m_LocationGlue{this, &CUnitStatusEntry::OnLocationClicked};
	CUnit* m_pUnit;
};
