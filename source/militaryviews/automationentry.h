#pragma once
// The single unit panel's rows of a headquarters' automation (corps, army, army group or
// theatre): the player hands the headquarters to the country's computer player, which
// then plans for the whole chain below it, and the rows show that plan.
//
// CObjectivesEntry ("sup_objectives"): the check box "automate_checkbox" hands the
// headquarters to the computer or takes it back, "reorg_hq_checkbox" allows the computer
// to reorganise its headquarters, and "objectives" names the plan's objectives. The
// automation lives in the local player's country AI (ai/kyvai.h): ticking the box makes a
// new top agent for the unit there at once, which sets up its plan (CAIUnit::
// InitialisePlan); unticking removes the agent of the highest unit of the chain that has
// one. The agents act on the game only through the commands they post, so every machine
// plays the same game; the box posts nothing itself. The reorganisation box posts an
// "activate_unit_plan_command". Every change of the automation raises the panel's dirty
// flag, so that the panel rebuilds its rows at its next update.
//
// CPowerRatioEntry ("sup_power_ratios"): two bars, our power and the enemy's as the plan
// estimates them, the stronger one full.
//
// CDesiredAssetsEntry ("sup_desired_assets"): the sub-unit types the plan still wants
// ("WE_NEED": "2 infantry, 1 artillery"), from the plan's "min" counts.
//
// A unit is automated when it or a unit above it has an agent (CUnit::GetTopAIAgent).

#include "gui/observers.h"
#include "militaryviews/unitpanelentry.h"

#include <cstdint>
#include <vector>

class CAIAgent;
class CCheckBox;
class CSingleUnitPanelHost;

class CObjectivesEntry : public CUnitViewBaseEntry
{
public:
	static constexpr const char* ROW_TYPE = "sup_objectives";

	// The row for the headquarters, with the address of the panel's dirty flag; the map
	// shows the unit's plan when it is automated and none when it is not.
	CObjectivesEntry(CSingleUnitPanelHost* host, CUnit* unit, bool* dirty);
	~CObjectivesEntry() override;

	void Refresh() override;
	void GetTooltip(STooltip& tooltip, const CGuiObject* gadget) const override;
	bool OwnsGuiObject(const CGuiObject* gadget) const override;

	// The player ticked or unticked "automate_checkbox".
	void OnAutomateToggled();
	// The player ticked or unticked "reorg_hq_checkbox".
	void OnAllowHQReorgToggled();

	// Whether the unit or one above it has an agent.
	static bool IsAutomated(const CUnit& unit);
	// Whether "automate_checkbox" may be used for the unit: a corps, army or army group, or
	// a theatre headquarters with a theatre of the country's strategy, none of whose
	// superiors has an agent of its own.
	static bool CanAutomate(const CUnit& unit);

private:
	CCheckBox* GetBox(const char* name) const;

	CSingleUnitPanelHost* m_pPanelHost;
	CCheckBoxObserverGlue<CObjectivesEntry> m_AutomateGlue{this, nullptr, &CObjectivesEntry::OnAutomateToggled,
	                                                       &CObjectivesEntry::OnAutomateToggled};
	CCheckBoxObserverGlue<CObjectivesEntry> m_ReorgGlue{this, nullptr, &CObjectivesEntry::OnAllowHQReorgToggled,
	                                                    &CObjectivesEntry::OnAllowHQReorgToggled};
	CUnit* m_pUnit;
	bool* m_pDirty;
};

class CPowerRatioEntry : public CUnitViewBaseEntry
{
public:
	static constexpr const char* ROW_TYPE = "sup_power_ratios";

	CPowerRatioEntry(CUnitViewHost* host, CUnit* unit);

	void Refresh() override;
	void GetTooltip(STooltip& tooltip, const CGuiObject* gadget) const override;
	bool OwnsGuiObject(const CGuiObject* gadget) const override;

	// The bars' values of two powers in thousandths: the stronger one 100 and the other
	// in proportion, or the whole parts of both while the stronger is below 0.100.
	static std::pair<int, int> GetBarValues(int64_t our, int64_t their);

private:
	CUnit* m_pUnit;
};

class CDesiredAssetsEntry : public CUnitViewBaseEntry
{
public:
	static constexpr const char* ROW_TYPE = "sup_desired_assets";

	// Its first refresh comes with the panel's refresh of its entries.
	CDesiredAssetsEntry(CUnitViewHost* host, CUnit* unit);

	void Refresh() override;
	void GetTooltip(STooltip& tooltip, const CGuiObject* gadget) const override;
	bool OwnsGuiObject(const CGuiObject* gadget) const override;

	// The wants of a counts vector: "2 \xa7W\xa3infantry\xa7b, 1 \xa7W\xa3artillery\xa7b"
	// (empty when the vector does not hold one count per sub-unit type).
	static CString GetWantsText(const std::vector<int32_t>& counts);

private:
	CUnit* m_pUnit;
};
