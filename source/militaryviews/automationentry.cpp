/*
 * Shows three rows for one unit: its automation switches and objectives, the strength of both
 * sides, and the sub-units its plan asks for. The rows keep the unit's pointer and no copy of its
 * plan, so Refresh reads the plan anew each time, and does nothing without a row window or a unit.
 * Clicks arrive through observers attached to the two check boxes. The automation click works
 * directly on the local player's AI and raises the caller's dirty flag, while the reorganisation
 * click only posts a command.
 */
#include "militaryviews/automationentry.h"

#include "ai/kyvai.h"
#include "aimilitary/aiunit.h"
#include "commands/plancommands.h"
#include "country/country.h"
#include "defs/playertext.h"
#include "gamestate/currentgamestate.h"
#include "gui/checkbox.h"
#include "gui/icon.h"
#include "gui/textbox.h"
#include "gui/window.h"
#include "militaryviews/singleunitpanel.h"
#include "technology/subunitdefinitions.h"
#include "units/unit.h"
#include "units/unitplan.h"

#include <algorithm>
#include <memory>

namespace
{
// The colour switches and the inline type symbol of the interface's texts.
const char* const WHITE = "\xa7W";
// The literal is split because "b" is a hexadecimal digit: written in one piece, the escape would
// swallow it. "W" is no such digit, so WHITE needs no split.
const char* const DEFAULT_COLOUR = "\xa7" "b";
const char* const TYPE_SYMBOL = "\xa3";

// The local player's country AI, when the country has one.
CKyvAI* LocalPlayerAI()
{
	// Null comes back when there is no game state, no country for the player's tag or no AI for
	// that country, so callers must test the result.
	const CCurrentGameState* state = CCurrentGameState::GetInstance();
	CCountry* country = state != nullptr ? state->GetPlayerTag().GetCountry() : nullptr;
	return country != nullptr && country->HasAI() ? country->GetAI() : nullptr;
}

// A bar icon at a percentage (the icons count their frames from 1).
void SetBar(TWindow* row, const char* name, int percent)
{
	// Percent 0 selects frame 1 and percent 100 frame 101. An icon already at its frame is left
	// alone.
	if (CIcon* icon = row != nullptr ? row->GetIcon(CString(name)) : nullptr; icon != nullptr && icon->GetId() != percent + 1)
		icon->SetId(percent + 1);
}

// Whether the plan's "min" counts hold one entry per sub-unit type (and at least one).
bool IsWantsVector(const std::vector<int32_t>& counts)
{
	// The callers use a position in the counts as the sub-unit type's index, so a vector of
	// another length must not be read entry by entry.
	return !counts.empty() && static_cast<int>(counts.size()) == CSubUnitDataBase::GetInstance().GetCount();
}

CString GadgetName(const CGuiObject* gadget)
{
	return gadget != nullptr ? gadget->GetTypeName() : CString();
}
}  // namespace

// CObjectivesEntry ----------------------------------------------------------------------

CObjectivesEntry::CObjectivesEntry(CSingleUnitPanelHost* host, CUnit* unit, bool* dirty)
    : CUnitViewBaseEntry(host, CString(ROW_TYPE)), m_pPanelHost(host), m_pUnit(unit), m_pDirty(dirty)
{
	// The observers are members of this entry, so the destructor has to detach what is attached
	// here. A missing box is skipped.
	if (CCheckBox* box = GetBox("automate_checkbox"))
		box->Attach(&m_AutomateGlue);
	if (CCheckBox* box = GetBox("reorg_hq_checkbox"))
		box->Attach(&m_ReorgGlue);
	// The host is told in both cases: null for a unit without an agent replaces whatever plan it
	// was given before.
	if (m_pPanelHost != nullptr)
		m_pPanelHost->ShowUnitPlan(m_pUnit != nullptr && IsAutomated(*m_pUnit) ? m_pUnit : nullptr);
	Refresh();
}

CObjectivesEntry::~CObjectivesEntry()
{
	// A box that outlived this entry would otherwise keep pointers to destroyed observers. Without
	// a row there is nothing to detach from.
	if (TWindow* row = GetLiveRowWindow())
	{
		if (CCheckBox* box = row->GetCheckBox(CString("automate_checkbox")))
			box->Detach(&m_AutomateGlue);
		if (CCheckBox* box = row->GetCheckBox(CString("reorg_hq_checkbox")))
			box->Detach(&m_ReorgGlue);
	}
}

CCheckBox* CObjectivesEntry::GetBox(const char* name) const
{
	TWindow* row = GetRowWindow();
	return row != nullptr ? row->GetCheckBox(CString(name)) : nullptr;
}

bool CObjectivesEntry::IsAutomated(const CUnit& unit)
{
	CAIAgent* agent = nullptr;
	return unit.GetTopAIAgent(agent);
}

// The walk starts at the parent, so an agent on the unit itself does not count against it and the
// player can still untick the box. A corps whose army has an agent is refused; so is a division,
// whatever stands above it.
bool CObjectivesEntry::CanAutomate(const CUnit& unit)
{
	const int level = unit.GetCommandLevel();
	const bool headquarters = level == CUnit::LEVEL_ARMYGROUP || level == CUnit::LEVEL_ARMY ||
	                          level == CUnit::LEVEL_CORPS ||
	                          (level == CUnit::LEVEL_THEATRE && unit.GetTheatre() != nullptr);
	if (!headquarters)
		return false;
	for (const CUnit* above = unit.GetParent(); above != nullptr; above = above->GetParent())
		if (above->GetAIAgent() != nullptr)
			return false;
	return true;
}

void CObjectivesEntry::Refresh()
{
	TWindow* row = GetRowWindow();
	if (row == nullptr || m_pUnit == nullptr)
		return;
	CCheckBox* automate = GetBox("automate_checkbox");
	CCheckBox* reorg = GetBox("reorg_hq_checkbox");
	// Both boxes show the state without telling their observers.
	if (IsAutomated(*m_pUnit))
	{
		if (automate != nullptr && !automate->IsChecked())
			automate->SetChecked();
		SetGadgetShown(reorg, true);
		SetGadgetShown(row->GetInstantTextBox(CString("reorg_hq_label")), true);
		// The plan's flag decides, not the last click: a tick that differs from the plan is set
		// back to it here.
		if (reorg != nullptr && reorg->IsChecked() != m_pUnit->GetPlan().IsHQReorgAllowed())
		{
			if (m_pUnit->GetPlan().IsHQReorgAllowed())
				reorg->SetChecked();
			else
				reorg->Uncheck();
		}
	}
	else
	{
		if (automate != nullptr && automate->IsChecked())
			automate->Uncheck();
		SetGadgetShown(reorg, false);
		SetGadgetShown(row->GetInstantTextBox(CString("reorg_hq_label")), false);
	}
	if (automate != nullptr)
	{
		const bool usable = CanAutomate(*m_pUnit);
		if (usable && automate->IsDisabled())
			automate->Enable();
		else if (!usable && !automate->IsDisabled())
			automate->Disable();
	}
	const CString objectives = m_pUnit->GetPlanObjectiveText();
	SetRowText(row, "objectives",
	           objectives.IsEmpty() ? PlayerText::Localise("NO_OBJECTIVES")
	                                : PlayerText::Localise("OBJECTIVES") + CString(": ") + objectives);
}

// The unit's agent decides the direction, not the tick in the box: with an agent the click removes
// it, without one it creates one.
void CObjectivesEntry::OnAutomateToggled()
{
	CKyvAI* ai = LocalPlayerAI();
	if (ai == nullptr || m_pUnit == nullptr)
		return;
	CAIAgent* agent = nullptr;
	if (m_pUnit->GetTopAIAgent(agent))
	{
		// The player takes the chain back: the agent lets its headquarters go (which
		// switches the plan off through a command) and leaves the AI.
		ai->RemoveAgent(agent);
		if (m_pPanelHost != nullptr)
			m_pPanelHost->ShowUnitPlan(nullptr);
	}
	else if (auto* created = dynamic_cast<CAIUnit*>(ai->CreateAgentForUnit(m_pUnit)))
	{
		// The plan is initialised before the host is asked to show it. When no CAIUnit comes back
		// from the creation, the whole branch is skipped.
		created->InitialisePlan();
		if (m_pPanelHost != nullptr)
			m_pPanelHost->ShowUnitPlan(m_pUnit);
		created->UpdateUnitOpsArea(created->GetTopUnit());
	}
	// Raised even when no agent was created, since the click has already changed the box and it
	// may no longer match the unit.
	if (m_pDirty != nullptr)
		*m_pDirty = true;
}

void CObjectivesEntry::OnAllowHQReorgToggled()
{
	if (m_pUnit == nullptr || GetHost() == nullptr)
		return;
	// The value sent is the opposite of the plan's current flag. The plan itself is not changed
	// here.
	GetHost()->PostCommand(
	    std::make_unique<CActivateUnitPlanCommand>(m_pUnit, true, !m_pUnit->GetPlan().IsHQReorgAllowed()));
}

void CObjectivesEntry::GetTooltip(STooltip& tooltip, const CGuiObject* gadget) const
{
	if (m_pUnit == nullptr)
		return;
	const CString name = GadgetName(gadget);
	if (name == "objectives")
	{
		tooltip.header = m_pUnit->GetPlanProvinceNames();
		tooltip.text = PlayerText::Localise("OBJECTIVES_DESC");
	}
	else if (name == "automate_checkbox")
	{
		const int level = m_pUnit->GetCommandLevel();
		// Automation is tested first, so the level only picks the text for a unit without an
		// agent; levels not named below keep this default.
		const char* key = "PLAYER_CONTROLLED";
		if (IsAutomated(*m_pUnit))
			key = "AUTOMATED";
		else if (level == CUnit::LEVEL_DIVISION)
			key = "CANT_AUTO_DIVISIONS";
		else if (level == CUnit::LEVEL_NAVY || level == CUnit::LEVEL_AIR)
			key = "ONLY_AUTO_ARMIES";
		tooltip.header = PlayerText::Localise(key);
		tooltip.text = PlayerText::Localise("AUTOMATED_DESC");
	}
	else if (name == "reorg_hq_checkbox")
		tooltip.header = PlayerText::Localise("ALLOW_HQ_REORG");
}

bool CObjectivesEntry::OwnsGuiObject(const CGuiObject* gadget) const
{
	return Contains(gadget);
}

// CPowerRatioEntry ----------------------------------------------------------------------

CPowerRatioEntry::CPowerRatioEntry(CUnitViewHost* host, CUnit* unit)
    : CUnitViewBaseEntry(host, CString(ROW_TYPE)), m_pUnit(unit)
{
	Refresh();
}

// Takes raw values in thousandths and returns whole bar values. Raw 50000 against 200000 gives
// scale 2000, then 25000 and 100000, so the bars are 25 and 100. Two zeros give scale 0, which
// also avoids a division by zero.
std::pair<int, int> CPowerRatioEntry::GetBarValues(int64_t our, int64_t their)
{
	// The stronger side becomes 100.000; below 0.100 the scale is 0 and the raw whole
	// parts stand.
	const int64_t scale = std::max(our, their) * 1000 / 100000;
	if (scale > 0)
	{
		our = our * 1000 / scale;
		their = their * 1000 / scale;
	}
	return {static_cast<int>(our / 1000), static_cast<int>(their / 1000)};
}

void CPowerRatioEntry::Refresh()
{
	TWindow* row = GetRowWindow();
	if (row == nullptr || m_pUnit == nullptr)
		return;
	const CUnitPlan& plan = m_pUnit->GetPlan();
	const std::pair<int, int> bars = GetBarValues(plan.GetOurPower().GetRaw(), plan.GetTheirPower().GetRaw());
	// The clamp is needed because the scale is cut to a whole number: a raw power of 199 gives
	// scale 1 and a bar value of 199. It also keeps the icon's frame within 1 to 101.
	SetBar(row, "our_power_value", std::clamp(bars.first, 0, 100));
	SetBar(row, "enemy_power_value", std::clamp(bars.second, 0, 100));
}

void CPowerRatioEntry::GetTooltip(STooltip& tooltip, const CGuiObject* gadget) const
{
	if (m_pUnit == nullptr)
		return;
	const CString name = GadgetName(gadget);
	if (name == "our_power_value")
		tooltip.header = PlayerText::Localise("OUR_POWER") + CString(": ") + CString(m_pUnit->GetPlan().GetOurPower(), 1);
	else if (name == "enemy_power_value")
		tooltip.header = PlayerText::Localise("THEIR_POWER") + CString(": ") + CString(m_pUnit->GetPlan().GetTheirPower(), 1);
}

bool CPowerRatioEntry::OwnsGuiObject(const CGuiObject* gadget) const
{
	return Contains(gadget);
}

// CDesiredAssetsEntry -------------------------------------------------------------------

CDesiredAssetsEntry::CDesiredAssetsEntry(CUnitViewHost* host, CUnit* unit)
    : CUnitViewBaseEntry(host, CString(ROW_TYPE)), m_pUnit(unit)
{
}

// Returns an empty text both for a vector of the wrong length and when no count is above zero;
// Refresh turns either into the "nothing" wording. Counts 2, 0, 1 list the first and third types,
// separated by one comma.
CString CDesiredAssetsEntry::GetWantsText(const std::vector<int32_t>& counts)
{
	CString wants;
	if (!IsWantsVector(counts))
		return wants;
	const CSubUnitDataBase& types = CSubUnitDataBase::GetInstance();
	for (size_t index = 0; index < counts.size(); ++index)
	{
		if (counts[index] <= 0)
			continue;
		// Testing the text rather than the index keeps a skipped first type from leaving a leading
		// comma.
		if (!wants.IsEmpty())
			wants += ", ";
		// The colour is switched back after each key, so the comma and the next count are not
		// drawn in white.
		wants += CString(counts[index]) + CString(" ") + CString(WHITE) + CString(TYPE_SYMBOL) +
		         types.Get(static_cast<int>(index)).GetKey() + CString(DEFAULT_COLOUR);
	}
	return wants;
}

void CDesiredAssetsEntry::Refresh()
{
	TWindow* row = GetRowWindow();
	if (row == nullptr || m_pUnit == nullptr)
		return;
	const CString wants = GetWantsText(m_pUnit->GetPlan().GetMin());
	SetRowText(row, "desired",
	           wants.IsEmpty() ? PlayerText::Localise("WE_NEED") + CString(" ") + PlayerText::Localise("TRADE_NOTHING")
	                           : PlayerText::Localise("WE_NEED") + CString(": ") + wants);
}

void CDesiredAssetsEntry::GetTooltip(STooltip& tooltip, const CGuiObject* gadget) const
{
	if (m_pUnit == nullptr || GadgetName(gadget) != "desired")
		return;
	// Unlike the row, the tooltip uses the types' names instead of their keys, one per line. With
	// nothing wanted only this heading remains.
	CString header = PlayerText::Localise("AGENT_NEED_DESC") + CString(":\n");
	const std::vector<int32_t>& counts = m_pUnit->GetPlan().GetMin();
	if (IsWantsVector(counts))
	{
		const CSubUnitDataBase& types = CSubUnitDataBase::GetInstance();
		for (size_t index = 0; index < counts.size(); ++index)
			if (counts[index] > 0)
				header += CString(counts[index]) + CString(" ") + types.Get(static_cast<int>(index)).GetName() +
				          CString("\n");
	}
	tooltip.header = header;
}

bool CDesiredAssetsEntry::OwnsGuiObject(const CGuiObject* gadget) const
{
	return Contains(gadget);
}
