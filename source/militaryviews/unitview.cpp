/*
 * Presents one selected unit as a row and lets the player rename it, pick its leader or narrow the
 * selection to it. The constructor attaches the buttons, keeps pointers to the gadgets that change
 * and calls Update, which compares with what was last shown before setting strength, leader name
 * and portrait. A typed name is posted only when the row is destroyed, so the destructor has
 * effects on the game and on the map selection. The unit is held by plain pointer and is still
 * read there, so it must outlive the row.
 */
#include "militaryviews/unitview.h"

#include "commands/unitcommands.h"
#include "country/country.h"
#include "defs/playertext.h"
#include "gamestate/currentgamestate.h"
#include "gui/button.h"
#include "gui/editbox.h"
#include "gui/icon.h"
#include "gui/textbox.h"
#include "gui/window.h"
#include "map/province.h"
#include "map/provinceland.h"
#include "map/provincetemplate.h"
#include "militaryviews/leaderpanel.h"
#include "militaryviews/oobbrowser.h"
#include "militaryviews/unitstatusentry.h"
#include "technology/subunitdefinitions.h"
#include "text/localisedtext.h"
#include "units/leader.h"
#include "units/subunit.h"
#include "units/unit.h"
#include "units/unitdisplay.h"
#include "units/unittexts.h"

#include <string>

namespace
{
constexpr const char* COLOUR = "\xA7";

// Builds the code that switches the text colour. The tooltips put W after a coloured value so that
// the text behind it is not coloured too.
CString Colour(char letter)
{
	return CString(COLOUR) + CString(std::string(1, letter).c_str());
}

void UnitViewSetFrame(CIcon* icon, int frame)
{
	// The icons count their frames from 1.
	if (icon != nullptr && icon->GetId() != frame + 1)
		icon->SetId(frame + 1);
}

// A unit without a leader yields the null leader, so callers can read name, type and tooltip
// without a test.
const CLeader& LeaderOf(const CUnit& unit)
{
	return unit.GetLeader() != nullptr ? *unit.GetLeader() : *GetNullLeader();
}

// Organisation and its maximum over the sub-units, in thousandths.
std::pair<int64_t, int64_t> Organisation(const CUnit& unit)
{
	// The sums are kept in 64 bits and narrowed by Clamp32 only at the end.
	int64_t current = 0;
	int64_t maximum = 0;
	for (const CSubUnit* sub : unit)
		if (sub != nullptr)
		{
			current += sub->GetOrganisation().GetRaw();
			maximum += sub->GetMaxOrganisation().GetRaw();
		}
	return {current, maximum};
}

// Stops at the ends of the int range, where a plain cast could turn a huge sum negative.
int Clamp32(int64_t value)
{
	return static_cast<int>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}
}  // namespace

CUnitView::CUnitView(CUnit* unit, CUnitViewHost* host, bool editable)
    : CUnitViewBaseEntry(host, CString(ROW_TYPE)), m_pUnit(unit), m_Editable(editable)
{
	TWindow* row = GetRowWindow();
	if (row == nullptr || unit == nullptr)
		return;
	if (TButton* button = row->GetButton(CString("remove_unit_from_selection_button")))
		button->Attach(&m_DeselectGlue);
	if (TButton* button = row->GetButton(CString("only_unit_from_selection_button")))
		button->Attach(&m_OnlyThisGlue);
	if (TButton* button = row->GetButton(CString("leader_button")))
		button->Attach(&m_LeaderGlue);
	if (CIcon* photo = row->GetIcon(CString("leader_photo")))
		photo->Attach(&m_PortraitGlue);
	// Kept so that Update need not look the gadgets up by name each time. They belong to the row
	// window and may not be used after it.
	m_Gadgets.only = row->GetButton(CString("only_unit_from_selection_button"));
	m_Gadgets.leaderButton = row->GetButton(CString("leader_button"));
	m_Gadgets.activity = row->GetIcon(CString("unit_activity"));
	m_Gadgets.orgBar = row->GetIcon(CString("org_bar"));
	m_Gadgets.strBar = row->GetIcon(CString("str_bar"));
	m_Gadgets.leaderTypes = row->GetIcon(CString("leader_types"));
	m_Gadgets.expForce = row->GetIcon(CString("exp_force"));
	m_Gadgets.strength = row->GetInstantTextBox(CString("unitstrength"));
	m_Gadgets.leader = row->GetInstantTextBox(CString("unitleader"));
	if (CEditBox* name = row->GetEditBox(CString("unitname")))
	{
		// Set before the name goes in, so that no quotation mark can be typed into it.
		name->AddForbiddenCharacter('"');
		name->SetText(unit->GetName());
		name->RefreshText();
		if (!editable)
			name->Lock();
	}
	// The frame is chosen once here; Update only shows or hides the flag.
	if (CIcon* flag = row->GetIcon(CString("exp_force")); flag != nullptr && !unit->GetExpeditionaryOwner().IsNull())
		flag->SetId(unit->GetExpeditionaryOwner().GetIndex() + 1);
	// The counter of the unit's kind where the graphics have one; the interface's otherwise.
	if (CIcon* counter = row->GetIcon(CString("counter_type")))
		counter->SetSpriteType(CString("GFX_counter_") + unit->GetVisibleTypeName());
	// The helper adds 1 of its own, so index 0 is passed as 1 and ends as icon id 2.
	UnitViewSetFrame(row->GetIcon(CString("counter_size")), unit->GetEchelonSymbolIndex() + 1);
	Update();
}

CUnitView::~CUnitView()
{
	// The name and the buttons can be reached only while the GUI still holds the row. The steps
	// after this block do not need the row and run in either case.
	TWindow* row = GetLiveRowWindow();
	if (row != nullptr && m_pUnit != nullptr)
	{
		// A name typed into the panel's row goes to every machine as a command; the unit
		// takes it when the command is carried out.
		if (CEditBox* box = row->GetEditBox(CString("unitname")); box != nullptr && m_Editable)
		{
			// Surrounding blanks do not count as a change, and an empty name is ignored, leaving
			// the unit as it was.
			const CString typed = box->GetText().Trim();
			if (!typed.IsEmpty() && typed != m_pUnit->GetName() && GetHost() != nullptr)
				GetHost()->PostCommand(std::make_unique<CRenameUnitCommand>(m_pUnit, typed));
		}
		if (TButton* button = row->GetButton(CString("remove_unit_from_selection_button")))
			button->Detach(&m_DeselectGlue);
		if (TButton* button = row->GetButton(CString("only_unit_from_selection_button")))
			button->Detach(&m_OnlyThisGlue);
		if (TButton* button = row->GetButton(CString("leader_button")))
			button->Detach(&m_LeaderGlue);
		if (CIcon* photo = row->GetIcon(CString("leader_photo")))
			photo->Detach(&m_PortraitGlue);
	}
	// The panel goes even when the row window is already gone.
	m_pLeaderPanel.reset();
	// An embarked army leaving the selection leaves its fleet selected, unless a map click
	// is about to pick something or an army stays selected.
	CUnitViewHost* host = GetHost();
	if (host != nullptr && m_pUnit != nullptr && m_pUnit->IsArmy() && m_pUnit->IsCarriedByNavy())
	{
		// The IsSelected test keeps the fleet from being added a second time. The fleet joins at
		// once, not in the next frame.
		CUnit* fleet = m_pUnit->GetCarryingNavy();
		if (fleet != nullptr && !host->IsSelected(fleet) && host->GetPendingPick() == nullptr &&
		    !host->IsArmySelected())
			host->AddToSelection(fleet);
	}
}

int CUnitView::GetBarFrame(int current, int maximum)
{
	// A value above its maximum fills the bar instead of running past frame 100. A maximum of zero
	// or less gives 0 and avoids the division. For example, 45 of 60 gives 4500 / 60 = 75.
	if (current > maximum)
		maximum = current;
	if (maximum <= 0)
		return 0;
	return static_cast<int>(static_cast<int64_t>(current) * 100 / maximum);
}

int CUnitView::GetOrganisationBarFrame(const CUnit& unit)
{
	// The sums are compared, not the sub-units' percentages, so large maxima weigh more: 20 of 40
	// and 60 of 60 make 80 of 100, frame 80, where the mean of 50 and 100 percent would be 75.
	const std::pair<int64_t, int64_t> organisation = Organisation(unit);
	return GetBarFrame(Clamp32(organisation.first), Clamp32(organisation.second));
}

CString CUnitView::GetOrganisationTooltip(const CUnit& unit)
{
	const std::pair<int64_t, int64_t> organisation = Organisation(unit);
	// The tooltip gives the mean per sub-unit, unlike the bar: 30.0 and 50.0 show as 40.0. A unit
	// without sub-units divides by 1.
	const int count = unit.GetSubUnitCount() > 0 ? unit.GetSubUnitCount() : 1;
	return PlayerText::Localise("CURR_COMB_ORG") + Colour('Y') +
	       CString(CFixedPoint::FromRaw(Clamp32(organisation.first / count)), 1) + Colour('W') + "\n" +
	       unit.GetOrganisationRegainText();
}

CString CUnitView::GetStrengthTooltip(const CUnit& unit)
{
	const int64_t maximum = unit.GetMaxStrength().GetRaw();
	// The share is in thousandths, and times 100 it becomes a percentage in raw form: 2.500 of
	// 4.000 gives 625, then 62500, shown as 62.5%.
	const int64_t share = maximum > 0 ? static_cast<int64_t>(unit.GetStrength().GetRaw()) * 1000 / maximum : -1;
	return PlayerText::Localise("CURR_COMB_STR") + Colour('Y') + CString(CFixedPoint::FromRaw(Clamp32(share * 100)), 1) + "%" +
	       Colour('W') + "\n";
}

int CUnitView::GetActivityFrame(const CUnit& unit)
{
	// The order sets the priority: a unit both fighting and moving shows its combat. The frames
	// count from 0, and the setter adds 1. The "unit_activity" tooltip tests these states in the
	// same order, so a change here belongs there too.
	if (unit.IsInCombat())
		return unit.IsAttackerInLocalCombat() ? 4 : 3;
	if (unit.IsRetreating())
		return 2;
	if (unit.GetAttackDelay() > 0)
		return 6;
	if (unit.IsMoving())
		return 5;
	const bool carriedByAir = unit.IsArmy() && unit.IsCarriedByAir();
	// Frame 1 is for a unit that has some size and is not an army carried by air. Otherwise it
	// shares frame 6 with the attack delay.
	return unit.GetSize() > 0 && !carriedByAir ? 1 : 6;
}

void CUnitView::Show()
{
	CUnitViewBaseEntry::Show();
	Refresh();
}

void CUnitView::Update()
{
	TWindow* row = GetRowWindow();
	CUnitViewHost* host = GetHost();
	if (row == nullptr || m_pUnit == nullptr || host == nullptr)
		return;
	const CUnit& unit = *m_pUnit;
	if (TButton* only = m_Gadgets.only)
	{
		// With one unit selected there is nothing to narrow down. The IsShown test keeps Update
		// from showing the button while the list has the row hidden.
		const bool alone = host->GetSelectionCount() == 1;
		SetButtonEnabled(only, !alone);
		SetGadgetShown(only, !alone && IsShown());
	}
	UnitViewSetFrame(m_Gadgets.activity, GetActivityFrame(unit));
	if (m_pLeaderPanel != nullptr)
	{
		// Hiding the panel is enough to close it: the next Update finds it hidden and deletes it.
		if (m_pLeaderPanel->IsWindowShown())
			m_pLeaderPanel->Refresh();
		else
			m_pLeaderPanel.reset();
	}
	if (const int32_t strength = unit.GetStrength().GetRaw(); strength != m_ShownStrength && m_Gadgets.strength)
	{
		// Remembered only when the text box exists, together with the text it shows.
		m_ShownStrength = strength;
		m_Gadgets.strength->SetText(FormatAbbreviatedNumber(unit.GetStrength()));
	}
	const CLeader& leader = LeaderOf(unit);
	// 0 is no leader, 1 a leader of sufficient rank, 2 one whose rank is too low, shown in red.
	// The state is compared besides the pointer because the same leader can change from one to the
	// other.
	const int leaderState = !unit.HasLeader() ? 0 : unit.IsLeaderRankSufficient() ? 1 : 2;
	if ((&leader != m_pShownLeader || leaderState != m_ShownLeaderState) && m_Gadgets.leader)
	{
		m_pShownLeader = &leader;
		m_ShownLeaderState = leaderState;
		m_Gadgets.leader->SetText(leaderState == 0   ? PlayerText::Localise("NO_LEADER")
		                          : leaderState == 1 ? leader.GetName()
		                                             : Colour('R') + leader.GetName());
	}
	if (m_pPortraitLeader != &leader)
		ShowPortrait();
	UnitViewSetFrame(m_Gadgets.orgBar, GetOrganisationBarFrame(unit));
	UnitViewSetFrame(m_Gadgets.strBar, GetBarFrame(unit.GetStrength().GetRaw(), unit.GetMaxStrength().GetRaw()));

	// The leader can change only where the unit is free to take one.
	bool leaderFree = unit.GetExpeditionaryOwner().IsNull() && !unit.IsRetreating() && !unit.IsInCombat();
	const CProvince* location = unit.GetLocationProvince();
	// The tests only ever take the freedom away, and each runs only while it still holds. A fleet
	// needs a province with a land template.
	if (leaderFree && unit.IsNavy())
		leaderFree = ProvinceLand::HasLandTemplate(location);
	// An enemy of the player in control of the province blocks the change. Without a province, a
	// game state or a player country this test is skipped.
	if (leaderFree && location != nullptr)
		if (const CCurrentGameState* state = CCurrentGameState::GetInstance())
			if (const CCountry* player = state->GetPlayerTag().GetCountry())
				leaderFree = location->GetController().IsNull() || !player->IsEnemy(location->GetController());
	if (leaderFree && unit.IsArmy())
		leaderFree = !unit.IsCarriedByNavy() && !unit.IsCarriedByAir();
	SetButtonEnabled(m_Gadgets.leaderButton, leaderFree);
	// As with the counter size, the helper adds another 1, so type 0 ends as icon id 2.
	UnitViewSetFrame(m_Gadgets.leaderTypes, leader.GetType() + 1);
	// The flag shows only for an expeditionary force.
	SetGadgetShown(m_Gadgets.expForce, !unit.GetExpeditionaryOwner().IsNull() && IsShown());
}

void CUnitView::ShowPortrait()
{
	const CLeader& leader = LeaderOf(*m_pUnit);
	// Remembered before the photo is looked for, so a row without one is not tried again at each
	// Update. The unit must not be null here; Update has tested it.
	m_pPortraitLeader = &leader;
	TWindow* row = GetRowWindow();
	CIcon* photo = row != nullptr ? row->GetIcon(CString("leader_photo")) : nullptr;
	if (photo == nullptr)
		return;
	CLeaderAssignmentPanel::ShowPortrait(photo, leader);
	// A row that is hidden keeps its photo hidden; showing it here would put it on screen alone.
	if (IsShown())
		photo->Show();
}

bool CUnitView::OwnsGuiObject(const CGuiObject* gadget) const
{
	if (Contains(gadget))
		return true;
	// The leader panel opened from the row is the row's too.
	const CFixedWindow* panel = m_pLeaderPanel != nullptr ? m_pLeaderPanel->GetWindow() : nullptr;
	// Gadgets of the panel count as the row's, but GetTooltip has answers only for the names it
	// lists.
	return panel != nullptr && panel->Contains(gadget);
}

void CUnitView::GetTooltip(STooltip& tooltip, const CGuiObject* gadget) const
{
	if (gadget == nullptr || m_pUnit == nullptr)
		return;
	const CUnit& unit = *m_pUnit;
	const CString name = gadget->GetTypeName();
	const auto pair = [&tooltip](const char* first, const char* second) {
		tooltip.header = PlayerText::Localise(first);
		tooltip.text = PlayerText::Localise(second);
	};
	if (name == "remove_unit_from_selection_button")
		pair("DESELECT_UNIT", "DESELECT_UNIT_DRO");
	else if (name == "only_unit_from_selection_button")
		pair("OSELECT_UNIT", "OSELECT_UNIT_DRO");
	else if (name == "leader_button")
		pair("UW_LEADER_BUTTON_IRO", "UW_LEADER_BUTTON_DRO");
	else if (name == "leader_types")
		pair("xxx", "xxx");
	else if (name == "unitname")
		pair("UW_UNITNAMES_IRO", "UW_UNITNAMES_DRO");
	else if (name == "exp_force")
	{
		CLocalisedText text(CString("UW_XP_FORCE_IRO"));
		text.AddStringArgument(CString("COUNTRY"), unit.GetExpeditionaryOwner().GetTag());
		tooltip.header = PlayerText::Localise(text);
		tooltip.text = PlayerText::Localise("UW_XP_FORCE_DRO");
	}
	else if (name == "unitleader" || name == "leader_photo")
		tooltip.header = LeaderOf(unit).GetTooltip();
	else if (name == "counter_size")
	{
		// Index 0 is described as a brigade; from there on the command level supplies name and
		// description.
		if (unit.GetEchelonSymbolIndex() == 0)
			pair("UNIT_BRIGADE_NAME", "UNIT_BRIGADE_DESC");
		else
		{
			tooltip.header = GetCommandLevelName(unit.GetCommandLevel());
			tooltip.text = GetCommandLevelDescription(unit.GetCommandLevel());
		}
	}
	else if (name == "counter_type")
	{
		CString lines;
		for (const CSubUnit* sub : unit)
			if (sub != nullptr)
				lines += CString("\xA3") + sub->GetDefinition().GetKey() + " " + sub->GetName() + "\n";
		tooltip.header = lines;
	}
	else if (name == "unitstrength")
	{
		CString lines;
		// An army lists all its sub-units with current and maximum strength. Other units list only
		// the damaged ones.
		if (unit.IsArmy())
		{
			CLocalisedText total(CString("UW_TOTAL_STR_IRO"));
			total.AddStringArgument(CString("VALUE"), FormatAbbreviatedNumber(unit.GetMaxStrength()));
			lines = PlayerText::Localise(total) + "\n";
			for (const CSubUnit* sub : unit)
			{
				if (sub == nullptr)
					continue;
				const int64_t strength = sub->GetStrength().GetRaw();
				const int64_t maximum = sub->GetMaxStrength().GetRaw();
				// The product with 1000 / 2000 is half the maximum. With a maximum of 3.000, raw
				// 1499 is red, 1500 to 2999 yellow and 3000 white.
				const char colour = strength < maximum * 1000 / 2000 ? 'R' : strength < maximum ? 'Y' : 'W';
				lines += CString("\xA3") + sub->GetDefinition().GetKey() + " " + sub->GetName() + " - " +
				         Colour(colour) + sub->GetStrengthText() + Colour('W') + "/" +
				         FormatAbbreviatedNumber(sub->GetMaxStrength()) + "\n";
			}
		}
		else
		{
			CString hurt;
			for (const CSubUnit* sub : unit)
			{
				if (sub == nullptr)
					continue;
				const int64_t maximum = sub->GetMaxStrength().GetRaw();
				// The share is in thousandths: 19 of 20 gives 950, which is green. From 660 to 899
				// it is yellow, below that red. A sub-unit without a maximum gets 0 and is listed
				// in red.
				const int64_t share = maximum > 0 ? static_cast<int64_t>(sub->GetStrength().GetRaw()) * 1000 / maximum : 0;
				if (share >= 1000)
					continue;
				const char colour = share >= 900 ? 'G' : share >= 660 ? 'Y' : 'R';
				hurt += CString("\xA3") + sub->GetDefinition().GetKey() + " " + sub->GetName() + " " + Colour(colour) +
				        sub->GetStrengthText() + Colour('W') + "\n";
			}
			// No damaged sub-unit leaves the list empty, and a single line says so.
			lines = hurt.IsEmpty() ? PlayerText::Localise("UW_ALL_FIT") : PlayerText::Localise("UW_FOLLOWING_HURT") + "\n" + hurt;
		}
		tooltip.header = lines;
	}
	else if (name == "org_bar")
		tooltip.header = GetOrganisationTooltip(unit);
	else if (name == "str_bar")
		tooltip.header = GetStrengthTooltip(unit);
	else if (name == "unit_activity")
	{
		// Kept when none of the tests below applies. The low strength and organisation tests come
		// last, so they explain only a unit that is neither fighting, retreating, delayed nor
		// moving.
		const char* key = "UV_NOT_MOBILE";
		if (unit.IsInCombat())
			key = unit.IsAttackerInLocalCombat() ? "UV_ATTACKING" : "UV_UNDER_ATTACK";
		else if (unit.IsRetreating())
			key = "UV_RETREAT";
		else if (unit.GetAttackDelay() > 0)
			key = "UW_ATTACK_DELAY";
		else if (unit.IsMoving())
			key = "ESTIMATE_ARIVAL";
		else if (unit.GetLowestStrength() < CFixedPoint::FromRaw(100))
			key = "UV_NO_STRENGHT";
		else if (unit.GetLowestOrganisation() < CFixedPoint::FromRaw(1000))
			key = "UV_NO_MORALE";
		CLocalisedText text{CString(key)};
		// Every argument is added whichever key was chosen, so the texts can differ in what they
		// use. NEED is the limit tested above: 1.0 for organisation, 0.1 in all other cases.
		text.AddIntArgument(CString("HOURS"), unit.GetAttackDelay());
		text.AddStringArgument(CString("STR"), CString(unit.GetLowestStrength(), 1));
		text.AddStringArgument(CString("NEED"), CString(CFixedPoint::FromRaw(std::string(key) == "UV_NO_MORALE" ? 1000 : 100), 1));
		text.AddStringArgument(CString("ORG"), CString(unit.GetLowestOrganisation(), 1));
		AddArrivalArguments(text, unit);
		tooltip.header = PlayerText::Localise(text);
	}
}

void CUnitView::OnDeselectClicked()
{
	// A null here would clear the whole selection, but the constructor attaches the button only
	// for a row with a unit.
	if (GetHost() != nullptr)
		GetHost()->QueueDeselect(m_pUnit);
}

void CUnitView::OnOnlyThisUnitClicked()
{
	CUnitViewHost* host = GetHost();
	if (host == nullptr || m_pUnit == nullptr)
		return;
	// With Control the unit keeps every unit attached below it, depth first.
	std::vector<CUnit*> keep;
	if (host->IsCtrlKeyDown())
	{
		// A stack replaces recursion. Children are pushed in reverse so that the first is taken
		// first: with B and C under the unit A, and D under B, the order kept is A, B, D, C.
		std::vector<CUnit*> pending{m_pUnit};
		while (!pending.empty())
		{
			CUnit* next = pending.back();
			pending.pop_back();
			keep.push_back(next);
			const std::vector<CUnit*>& children = next->GetChildren();
			for (auto child = children.rbegin(); child != children.rend(); ++child)
				pending.push_back(*child);
		}
	}
	// The unit is tested by itself because the list to keep is empty without Control. Deselection
	// is only queued, so the selection list does not change while it is walked.
	for (CSelectable* object : host->GetSelectionList())
		if (object != m_pUnit && std::find(keep.begin(), keep.end(), object) == keep.end())
			host->QueueDeselect(object);
	// Runs after the walk above, since these additions change the selection at once.
	for (CUnit* unit : keep)
		if (!host->IsSelected(unit))
			host->AddToSelection(unit);
}

void CUnitView::OnLeaderPressed()
{
	// Passes null when the unit has no leader, which replaces any leader set there before.
	if (GetHost() != nullptr)
		GetHost()->GetOOBBrowser().SetCurrentLeader(m_pUnit != nullptr ? m_pUnit->GetLeader() : nullptr);
}

void CUnitView::OnLeaderClicked()
{
	// The old panel is destroyed before the new one is built. The assignment alone would build the
	// new one first and have both alive for a moment.
	m_pLeaderPanel.reset();
	m_pLeaderPanel = std::make_unique<CLeaderAssignmentPanel>(m_pUnit, GetHost());
}
