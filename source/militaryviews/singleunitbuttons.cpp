/*
 * Drives the row of buttons and switches belonging to one unit, and the dialog that asks before
 * that unit is disbanded. The constructor looks the gadgets up, binds them to their click handlers
 * and runs Refresh, which works out from the unit's present state what is shown, enabled and
 * checked. A click does not alter the unit here: it posts a command through the host, opens a
 * panel or dialog, or switches theatre editing, and a later Refresh shows what came of it. The
 * searches for a fleet or an air unit serve the refresh, the click and the tooltip alike, so the
 * three follow the same conditions. A new unit spans several refreshes, with m_PendingUnit holding
 * its id from the click until the object exists.
 */
#include "militaryviews/singleunitbuttons.h"

#include "commands/deploycommands.h"
#include "commands/hierarchycommands.h"
#include "commands/transportcommands.h"
#include "commands/unitcommands.h"
#include "commands/upgradecommands.h"
#include "country/country.h"
#include "defs/defines.h"
#include "defs/playertext.h"
#include "gui/button.h"
#include "gui/checkbox.h"
#include "gui/window.h"
#include "map/port.h"
#include "map/province.h"
#include "map/provincebuilding.h"
#include "map/provinceland.h"
#include "map/provincetemplate.h"
#include "map/theatre.h"
#include "militaryviews/unitattachmentpanel.h"
#include "technology/subunitdefinitions.h"
#include "text/localisedtext.h"
#include "units/subunit.h"
#include "units/unit.h"

#include <cstring>

namespace
{
// Ordered from the lowest headquarters to the highest, because Refresh picks an entry by how many
// levels the unit stands above a division.
const char* const LEVEL_BUTTONS[4] = {"create_corps", "create_army", "create_armygroup", "create_theatre"};
// The row's gadgets, looked up once: the refresh runs every frame and finds them here by
// name without making a text.
const char* const BUTTON_NAMES[CSingleUnitButtons::BUTTON_COUNT] = {
    "attach_button",     "detach_button",       "create_corps",  "create_army",   "create_armygroup",
    "create_theatre",    "edit_theatre",        "load_button",   "unload_button", "load_plane_button",
    "unload_plane_button", "disbandbutton",     "newunitbutton"};
// The order must match the BOX_ indices that Refresh passes to SetChecked and the observer list in
// Bind; otherwise a switch would show one flag and toggle another.
const char* const BOX_NAMES[CSingleUnitButtons::BOX_COUNT] = {"prio_checkbox", "reinf_checkbox", "upgrade_checkbox"};

// Judged by the building's maximum, not its current level, so a base whose current level has
// fallen to zero still counts.
bool HasBuilding(const CProvinceBuilding* building)
{
	return building != nullptr && building->GetMax().GetRaw() > 0;
}

// The army is aboard a fleet or flown by an air unit.
bool IsCarried(const CUnit& unit)
{
	return unit.IsArmy() && (unit.IsCarriedByNavy() || unit.IsCarriedByAir());
}

// Starts at the unit itself and climbs through its parents, so an agent on a superior headquarters
// counts for everything below it.
bool IsUnderAgent(const CUnit& unit)
{
	for (const CUnit* at = &unit; at != nullptr; at = at->GetParent())
		if (at->GetAIAgent() != nullptr)
			return true;
	return false;
}

// A sub-unit's organisation over its maximum; -1 for a zero maximum.
CFixedPoint OrganisationRatio(const CSubUnit& sub)
{
	// The zero test keeps the division from running on a zero maximum. The -1 it yields is below a
	// requirement of zero or more, so such a sub-unit counts as short of organisation in the
	// tooltip.
	const CFixedPoint maximum = sub.GetMaxOrganisation();
	return maximum.GetRaw() == 0 ? CFixedPoint(-1) : sub.GetOrganisation() / maximum;
}
}  // namespace

// The lookups come first because Bind, SetTheatreFrame and Refresh reach the gadgets through the
// two arrays. A gadget the row lacks leaves a null entry, which Bind skips.
CSingleUnitButtons::CSingleUnitButtons(CSingleUnitButtonsHost* host, CUnit* unit)
    : CUnitViewBaseEntry(host, CString(ROW_TYPE)), m_pUnit(unit), m_pButtonsHost(host)
{
	TWindow* row = GetRowWindow();
	if (row == nullptr)
		return;
	for (int index = 0; index < BUTTON_COUNT; ++index)
		m_Buttons[index] = row->GetButton(CString(BUTTON_NAMES[index]));
	for (int index = 0; index < BOX_COUNT; ++index)
		m_Boxes[index] = row->GetCheckBox(CString(BOX_NAMES[index]));
	Bind(true);
	SetTheatreFrame(FRAME_NOT_EDITING);
	Refresh();
}

CSingleUnitButtons::~CSingleUnitButtons()
{
	// The attachment panel goes first, while the row and its host pointer are still there. The
	// observers are members of this object, so they must be detached before they die if the row
	// window outlives it; with the window already gone there is nothing to detach from.
	m_pAttachmentPanel.reset();
	if (GetLiveRowWindow() != nullptr)
		Bind(false);
}

// Attaches or detaches with the same tables, so each gadget loses exactly the observer it was
// given.
void CSingleUnitButtons::Bind(bool attach)
{
	// Runs parallel to BUTTON_NAMES, position by position; a button added to one list needs its
	// observer at the same place here. The four level buttons share one observer, since the
	// command they post takes just the unit and not a level.
	CButtonObserver* const glues[BUTTON_COUNT] = {&m_AttachGlue,       &m_DetachGlue,       &m_CreateHigherGlue,
	                                              &m_CreateHigherGlue, &m_CreateHigherGlue, &m_CreateHigherGlue,
	                                              &m_EditTheatreGlue,  &m_LoadGlue,         &m_UnloadGlue,
	                                              &m_LoadPlaneGlue,    &m_UnloadPlaneGlue,  &m_DisbandGlue,
	                                              &m_NewUnitGlue};
	for (int index = 0; index < BUTTON_COUNT; ++index)
		if (TButton* button = m_Buttons[index])
		{
			if (attach)
				button->Attach(glues[index]);
			else
				button->Detach(glues[index]);
		}
	CCheckBoxObserver* const boxes[BOX_COUNT] = {&m_PrioritiseGlue, &m_ReinforceGlue, &m_UpgradeGlue};
	for (int index = 0; index < BOX_COUNT; ++index)
		if (CCheckBox* box = m_Boxes[index])
		{
			if (attach)
				box->Attach(boxes[index]);
			else
				box->Detach(boxes[index]);
		}
}

// Compares the text of the names, and answers null both for an unknown name and for a button the
// row does not have.
TButton* CSingleUnitButtons::ButtonNamed(const char* name) const
{
	for (int index = 0; index < BUTTON_COUNT; ++index)
		if (std::strcmp(BUTTON_NAMES[index], name) == 0)
			return m_Buttons[index];
	return nullptr;
}

void CSingleUnitButtons::SetShown(const char* name, bool shown)
{
	SetGadgetShown(ButtonNamed(name), shown);
}

void CSingleUnitButtons::SetEnabled(const char* name, bool enabled)
{
	SetButtonEnabled(ButtonNamed(name), enabled);
}

void CSingleUnitButtons::SetChecked(int box, bool checked)
{
	// The box is touched when it differs from the unit's flag. That no observer hears of it
	// matters: the observers post toggle commands, so a notified refresh would flip the very flag
	// it is displaying.
	CCheckBox* gadget = m_Boxes[box];
	if (gadget == nullptr || gadget->IsChecked() == checked)
		return;
	// Setting and clearing tell no observer.
	if (checked)
		gadget->SetChecked();
	else
		gadget->Uncheck();
}

void CSingleUnitButtons::Show()
{
	CUnitViewBaseEntry::Show();
	Refresh();
}

// Finds the first fleet in the province's port able to carry this army, or null. The army must
// stand on land, out of combat, in a province with a naval base and a port. The land check
// precedes the reads through the province pointer, and the army check precedes AsArmy, so their
// order matters.
CUnit* CSingleUnitButtons::FindTransportFleet(const CUnit& unit)
{
	const CProvince* place = unit.GetLocationProvince();
	if (!unit.IsArmy() || !ProvinceLand::HasLandTemplate(place) || unit.IsInCombat() || !HasBuilding(place->GetNavalBase()) ||
	    place->GetPort() == nullptr)
		return nullptr;
	for (CUnit* candidate : place->GetPort()->GetUnits())
		if (candidate != nullptr && candidate->IsNavy() && candidate->CanTransport(unit.AsArmy()))
			return candidate;
	return nullptr;
}

// The air counterpart looks among the units of the province itself rather than in a port, and the
// candidate must be at its base as well as able to drop this army. The first match wins.
CUnit* CSingleUnitButtons::FindCarryingAirUnit(const CUnit& unit)
{
	const CProvince* place = unit.GetLocationProvince();
	if (!unit.IsArmy() || !ProvinceLand::HasLandTemplate(place) || unit.IsInCombat() || !HasBuilding(place->GetAirBase()))
		return nullptr;
	for (CUnit* candidate : place->GetUnits())
		if (candidate != nullptr && candidate->IsAir() && candidate->IsAtBase() && candidate->CanParadrop(unit.AsArmy()))
			return candidate;
	return nullptr;
}

bool CSingleUnitButtons::CanCreateHigher() const
{
	// Level numbers grow downwards, so a new headquarters needs a free level between the unit and
	// its superior. With the superior at 1 and the unit at 2, 1 + 1 >= 2 and there is no room;
	// with the unit at 3, 2 >= 3 fails and level 2 is free. A unit without a superior passes.
	const CUnit* superior = m_pUnit->GetParent();
	if (superior != nullptr && superior->GetCommandLevel() + 1 >= m_pUnit->GetCommandLevel())
		return false;
	const CCountry* owner = m_pUnit->GetOwner().IsNull() ? nullptr : m_pUnit->GetOwner().GetCountry();
	// The new headquarters is paid for in manpower at the price of one "hq_brigade"; having
	// exactly that amount is enough. A missing owner or definition means no.
	const CSubUnitDefinition* hq = CSubUnitDataBase::GetInstance().FindByKey(CString("hq_brigade"));
	return owner != nullptr && hq != nullptr && owner->GetManpower() >= hq->GetBuildCostManpower();
}

bool CSingleUnitButtons::CanDisband() const
{
	if (IsCarried(*m_pUnit))
		return false;
	// A theatre that still holds provinces cannot be disbanded; it has to be emptied of them
	// first.
	if (m_pUnit->GetCommandLevel() == CUnit::LEVEL_THEATRE)
		if (const CTheatre* theatre = m_pUnit->GetTheatre(); theatre != nullptr && !theatre->GetProvinces().IsEmpty())
			return false;
	// Looks at the unit's own agent, whereas CanSplit also asks about the agents of its superiors.
	return m_pUnit->GetAIAgent() == nullptr && m_pUnit->GetExpeditionaryOwner().IsNull() && !m_pUnit->IsInCombat();
}

bool CSingleUnitButtons::CanSplit() const
{
	const CUnit& unit = *m_pUnit;
	// An army with a leader needs one sub-unit more than an army without: with a leader 2 is too
	// few and 3 will do, without one 2 will do. Fleets and air units are held to the plain minimum
	// of two in the last line.
	if (unit.IsArmy() && unit.GetSubUnitCount() <= (unit.HasLeader() ? 2 : 1))
		return false;
	if (unit.IsInCombat() || IsUnderAgent(unit) || !unit.GetExpeditionaryOwner().IsNull())
		return false;
	// Units being carried block the split from both sides: a fleet or air unit must have nothing
	// aboard, and further down an army must not be aboard anything.
	if (unit.IsNavy() && !unit.AsNavy()->GetTransportedUnits().IsEmpty())
		return false;
	if (unit.IsAir() && unit.AsAir()->HasTransportedUnits())
		return false;
	if (IsCarried(unit) || unit.GetAttackDelay() > 0)
		return false;
	// The split works on a single unit, so the button goes dead as soon as the selection holds
	// more than one.
	return GetHost() != nullptr && GetHost()->GetSelectionCount() == 1 && unit.GetSubUnitCount() > 1;
}

void CSingleUnitButtons::Refresh()
{
	if (GetRowWindow() == nullptr || m_pUnit == nullptr)
		return;
	const CUnit& unit = *m_pUnit;
	// 1. The level buttons, hidden until one is picked below.
	for (const char* name : LEVEL_BUTTONS)
		SetShown(name, false);
	SetShown("edit_theatre", false);
	// 2. Attach and detach.
	if (unit.GetParent() != nullptr)
	{
		// A unit with a superior offers detaching and one without offers attaching, never both. A
		// carrier air group that has a parent shows neither.
		SetShown("attach_button", false);
		SetShown("detach_button", !unit.IsCarrierAirGroup());
	}
	else
	{
		SetShown("attach_button", true);
		SetShown("detach_button", false);
		bool accepted = false;
		// Attaching needs at least one other unit of the same owner that would accept this one,
		// and the search stops at the first. A carrier air group skips the search, so its button
		// stays disabled.
		if (!unit.IsCarrierAirGroup())
			if (const CCountry* owner = unit.GetOwner().IsNull() ? nullptr : unit.GetOwner().GetCountry())
				for (const CUnit* candidate : owner->GetUnits())
					if (candidate != nullptr && candidate != &unit && unit.CanAttachTo(candidate))
					{
						accepted = true;
						break;
					}
		SetEnabled("attach_button", accepted);
	}
	// 3. The one level button of the unit's level.
	const int level = unit.GetCommandLevel();
	// The distance from the division level is the index: a division gives 0 and "create_corps",
	// the level above it gives 1 and "create_army". The range check keeps the index inside the
	// four entries; a theatre has nothing above it and gets the edit button instead.
	if (level >= CUnit::LEVEL_ARMYGROUP && level <= CUnit::LEVEL_DIVISION)
		SetShown(LEVEL_BUTTONS[CUnit::LEVEL_DIVISION - level], true);
	else if (level == CUnit::LEVEL_THEATRE)
		SetShown("edit_theatre", true);
	// 4. Creating a higher headquarters.
	const bool higher = CanCreateHigher();
	// The four are enabled alike although at most one is visible, which spares working out the
	// visible one again.
	for (const char* name : LEVEL_BUTTONS)
		SetEnabled(name, higher);
	// 5. The switches, from the unit's flags.
	SetChecked(BOX_PRIORITISE, unit.IsPrioritized());
	SetChecked(BOX_REINFORCE, unit.CanReinforce());
	SetChecked(BOX_UPGRADE, unit.CanUpgrade());
	// 6. Boarding a fleet.
	if (unit.IsArmy() && unit.IsCarriedByNavy())
	{
		// Three cases: aboard a fleet the army can be unloaded, but the button works just where
		// the location is land; a unit that is not an army, or that is in an aircraft, sees
		// neither button; otherwise loading is offered and enabled when a fleet is found.
		SetShown("unload_button", true);
		SetShown("load_button", false);
		SetEnabled("unload_button", ProvinceLand::HasLandTemplate(unit.GetLocationProvince()));
	}
	else if (!unit.IsArmy() || unit.IsCarriedByAir())
	{
		SetShown("unload_button", false);
		SetShown("load_button", false);
	}
	else
	{
		SetShown("unload_button", false);
		SetShown("load_button", true);
		SetEnabled("load_button", FindTransportFleet(unit) != nullptr);
	}
	// 7. Boarding an air unit.
	if (unit.IsArmy() && unit.IsCarriedByAir())
	{
		SetShown("unload_plane_button", true);
		SetShown("load_plane_button", false);
		// Leaving an aircraft this way requires the carrier to be at its base, so the button stays
		// visible but disabled while it is away.
		const CUnit* air = unit.GetCarryingAirUnit();
		SetEnabled("unload_plane_button", air != nullptr && air->IsAtBase());
	}
	else if (!unit.IsArmy() || unit.IsCarriedByNavy())
	{
		SetShown("unload_plane_button", false);
		SetShown("load_plane_button", false);
	}
	else
	{
		SetShown("unload_plane_button", false);
		SetShown("load_plane_button", true);
		SetEnabled("load_plane_button", FindCarryingAirUnit(unit) != nullptr);
	}
	// 8. and 9. Disband and split.
	SetEnabled("disbandbutton", CanDisband());
	SetEnabled("newunitbutton", CanSplit());
	// 10. The unit a new-unit click asked for.
	ResolvePendingUnit();
}

void CSingleUnitButtons::ResolvePendingUnit()
{
	// Runs at the end of each refresh and does nothing until the object with the awaited id
	// exists, since the posted command creates it later.
	if (m_PendingUnit.IsNull() || GetHost() == nullptr)
		return;
	auto* created = dynamic_cast<CUnit*>(FindObjectById(m_PendingUnit));
	if (created == nullptr)
		return;
	// Cleared before the host is called, so that a refresh reached from those calls does not
	// handle the same unit twice. It also lets OnNewUnit accept clicks again.
	m_PendingUnit = CID();
	GetHost()->AddToSelection(created);
	if (ButtonsHost() != nullptr)
		ButtonsHost()->RefreshUnitPanel();
	// The new unit is made without a superior; a second command puts it under the same one as the
	// unit it was made from.
	if (CUnit* superior = m_pUnit->GetParent(); superior != nullptr && m_pUnit->CanAttachTo(superior))
		Post(std::make_unique<CAttachUnitCommand>(created, superior));
}

// The common way out for the handlers' commands; without a host the command is simply dropped.
void CSingleUnitButtons::Post(std::unique_ptr<CCommand> command)
{
	if (GetHost() != nullptr)
		GetHost()->PostCommand(std::move(command));
}

void CSingleUnitButtons::OnAttach()
{
	// Dropped before the new panel is built: a plain assignment would construct the second panel
	// while the first still stood.
	m_pAttachmentPanel.reset();
	if (m_pUnit != nullptr)
		m_pAttachmentPanel = std::make_unique<CUnitAttachmentPanel>(m_pUnit, GetHost());
}

void CSingleUnitButtons::OnDetach()
{
	Post(std::make_unique<CDetachUnitCommand>(m_pUnit));
}

void CSingleUnitButtons::OnCreateHigher()
{
	Post(std::make_unique<CCreateHigherCommand>(m_pUnit));
}

void CSingleUnitButtons::OnEditTheatre()
{
	if (ButtonsHost() == nullptr)
		return;
	// The frame doubles as the state of the toggle: the not-editing frame means this click starts
	// editing, the other means it ends it, and a null unit tells the host to stop.
	const bool start = m_TheatreFrame == FRAME_NOT_EDITING;
	// The frame first: ending the editing may rebuild the screen's panels.
	SetTheatreFrame(start ? FRAME_EDITING : FRAME_NOT_EDITING);
	ButtonsHost()->SetTheatreEditing(start ? m_pUnit : nullptr);
}

void CSingleUnitButtons::SetTheatreFrame(int frame)
{
	m_TheatreFrame = frame;
	if (TButton* theatre = ButtonNamed("edit_theatre"))
		theatre->SetId(frame);
}

void CSingleUnitButtons::OnLoad()
{
	// Searched again at the click, because the fleet seen by the last refresh may have left or
	// become unable to carry the army; then nothing is posted.
	if (CUnit* fleet = m_pUnit != nullptr ? FindTransportFleet(*m_pUnit) : nullptr)
		Post(std::make_unique<CLoadArmyCommand>(m_pUnit, fleet));
}

void CSingleUnitButtons::OnUnload()
{
	Post(std::make_unique<CUnloadArmyCommand>(m_pUnit));
}

void CSingleUnitButtons::OnLoadPlane()
{
	if (CUnit* air = m_pUnit != nullptr ? FindCarryingAirUnit(*m_pUnit) : nullptr)
		Post(std::make_unique<CLoadOnPlaneCommand>(m_pUnit, air));
}

void CSingleUnitButtons::OnUnloadPlane()
{
	Post(std::make_unique<CUnloadFromPlaneCommand>(m_pUnit));
}

void CSingleUnitButtons::OnDisband()
{
	if (ButtonsHost() != nullptr && m_pUnit != nullptr)
		ButtonsHost()->AddUpdateable(new CConfirmDisband(ButtonsHost(), m_pUnit));
}

void CSingleUnitButtons::OnNewUnit()
{
	// One request at a time: while an id is awaited, further clicks are ignored.
	if (!m_PendingUnit.IsNull() || m_pUnit == nullptr || m_pUnit->GetOwner().IsNull())
		return;
	// The id is chosen here and sent with the command, which is how ResolvePendingUnit can
	// recognise the unit once it has been created.
	m_PendingUnit = MakeNewId();
	const int kind = m_pUnit->IsNavy() ? CCreateUnitCommand::NAVY
	                 : m_pUnit->IsAir() ? CCreateUnitCommand::AIR
	                                    : CCreateUnitCommand::ARMY;
	// A base that is not a positive number is passed as -1: 0 becomes -1, while 12 stays 12.
	const int base = m_pUnit->GetBase();
	Post(std::make_unique<CCreateUnitCommand>(m_pUnit->GetOwner(), m_PendingUnit, m_pUnit->GetLocation(), kind, false,
	                                          base > 0 ? base : -1));
}

void CSingleUnitButtons::OnPrioritise()
{
	Post(std::make_unique<CTogglePrioritizeCommand>(m_pUnit));
}

void CSingleUnitButtons::OnReinforce()
{
	Post(std::make_unique<CToggleReinforceCommand>(m_pUnit));
}

void CSingleUnitButtons::OnUpgrade()
{
	Post(std::make_unique<CToggleUpgradeCommand>(m_pUnit));
}

// Picks the texts by the gadget's type name. A name without a branch leaves both keys null and the
// tooltip as it came in.
void CSingleUnitButtons::GetTooltip(STooltip& tooltip, const CGuiObject* gadget) const
{
	if (gadget == nullptr || m_pUnit == nullptr)
		return;
	const CUnit& unit = *m_pUnit;
	const CString name = gadget->GetTypeName();
	const char* first = nullptr;
	const char* second = nullptr;
	if (name == "attach_button")
	{
		// Reads the button's state instead of searching the country's units again, so the text
		// agrees with what the last refresh decided.
		const auto* button = dynamic_cast<const TButton*>(gadget);
		first = button != nullptr && button->IsDisabled() ? "UW_NOT_POSSIBLE_TO_ATTACH" : "UW_ATTACH";
	}
	else if (name == "detach_button")
		first = "UW_DETACH";
	else if (name == "oob_button")
		first = "UW_OPEN_OOB_BROWSER";
	else if (name == "disbandbutton")
	{
		first = "DISBAND_UNIT";
		second = "DISBAND_UNIT_DRO";
	}
	else if (name == "newunitbutton")
	{
		first = "NEW_UNIT";
		second = "NEW_UNIT_DRO";
	}
	else if (name == "prio_checkbox")
		first = unit.IsPrioritized() ? "UW_TURN_OFF_PRIO" : "UW_TURN_ON_PRIO";
	else if (name == "reinf_checkbox")
		first = unit.CanReinforce() ? "UW_TURN_OFF_REINF" : "UW_TURN_ON_REINF";
	else if (name == "upgrade_checkbox")
		first = unit.CanUpgrade() ? "UW_TURN_OFF_UPGRADE" : "UW_TURN_ON_UPGRADE";
	else if (name == "create_corps" || name == "create_army" || name == "create_armygroup" || name == "create_theatre")
	{
		first = name == "create_corps"       ? "UW_CREATE_CORPS"
		        : name == "create_army"      ? "UW_CREATE_ARMY"
		        : name == "create_armygroup" ? "UW_CREATE_ARMYGROUP"
		                                     : "UW_CREATE_THEATHRE";
		second = "UW_CREATE_ABOVE_DRO";
	}
	else if (name == "edit_theatre")
	{
		first = "UW_EDIT_THEATRE";
		second = "UW_EDIT_THEATRE_DRO";
	}
	else if (name == "unload_button")
		first = ProvinceLand::HasLandTemplate(unit.GetLocationProvince()) ? "UW_UNLOAD_VALID" : "UW_UNLOAD_NOT_VALID";
	else if (name == "load_button")
		first = FindTransportFleet(unit) != nullptr ? "UW_LOAD_IS_VALID" : "UW_LOAD_NO_FLEET_FOUND";
	else if (name == "unload_plane_button")
	{
		const CUnit* air = unit.GetCarryingAirUnit();
		first = air != nullptr && air->IsAtBase() ? "UW_UNLOAD_PLANE_BASE_OK" : "UW_UNLOAD_PLANE_BASE_ONLY";
	}
	else if (name == "load_plane_button")
	{
		// Starts from the general refusal and refines it: a carrier found gives the positive text,
		// otherwise the first sub-unit below the required organisation gives the more exact
		// reason. With a requirement of 0.5, a sub-unit at 20 of 50 has 0.4 and triggers it.
		first = "UW_LOAD_PLANE_FAIL";
		if (FindCarryingAirUnit(unit) != nullptr)
			first = "UW_LOAD_PLANE";
		else if (const CDefines* defines = CDefines::GetInstance())
		{
			const CFixedPoint required = defines->GetMilitaryValue(CDefines::PARATROOP_MISSION_ORG_REQ);
			for (const CSubUnit* sub : unit)
				if (sub != nullptr && OrganisationRatio(*sub) < required)
				{
					first = "UW_LOAD_PLANE_FAIL_LOW_ORG";
					break;
				}
		}
	}
	if (first != nullptr)
		tooltip.header = PlayerText::Localise(first);
	if (second != nullptr)
		tooltip.text = PlayerText::Localise(second);
}

// The disband question ------------------------------------------------------------------

CConfirmDisband::CConfirmDisband(CSingleUnitButtonsHost* host, CUnit* unit)
    : CKyvDialog(host != nullptr ? host->GetDialogScreen() : nullptr, CString(DIALOG_TYPE)), m_pHost(host)
{
	if (unit == nullptr)
		return;
	// The dialog keeps the id rather than the pointer, as the unit may vanish while the question
	// is open. Without a unit the id stays unset and IsValid answers false.
	m_Unit = unit->GetId();
	m_Name = unit->GetName();
	SetTitle(PlayerText::Localise("CONFIRM_DISBAND_TITLE"));
	CLocalisedText description(CString("CONFIRM_DISBAND_DESC"));
	description.AddStringArgument(CString("NAME"), m_Name);
	SetDescription(PlayerText::Localise(description));
}

// Looks the unit up afresh at each call, so the question stops being valid once the unit no longer
// exists.
bool CConfirmDisband::IsValid() const
{
	return !m_Unit.IsNull() && dynamic_cast<CUnit*>(FindObjectById(m_Unit)) != nullptr;
}

void CConfirmDisband::OnAgree()
{
	// Looked up once more at the moment of agreeing; if the unit has gone, no command is posted
	// but the dialog still finishes and the country view is still refreshed.
	if (const auto* unit = m_Unit.IsNull() ? nullptr : dynamic_cast<CUnit*>(FindObjectById(m_Unit));
	    unit != nullptr && m_pHost != nullptr)
		m_pHost->PostCommand(std::make_unique<CDisbandCommand>(unit));
	CKyvDialog::OnAgree();
	if (m_pHost != nullptr)
		m_pHost->RequestCountryViewRefresh();
}

void CConfirmDisband::OnDecline()
{
	CKyvDialog::OnDecline();
}
