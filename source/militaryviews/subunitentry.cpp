/*
 * Shows the parts of one unit as a block of rows and keeps it in step with the game from frame to
 * frame. The block's constructor fills header and list; each later Refresh compares the unit's
 * count with the list's and either passes the refresh down to the rows or rebuilds them all. A row
 * finds its sub-unit again by id before reading it, so it can outlive the sub-unit. Block and rows
 * share one upgrade panel pointer, through which a row opens and closes its selection. Destructors
 * touch gadgets only while the row window is live, because the GUI may go first.
 */
#include "militaryviews/subunitentry.h"

#include "commands/upgradecommands.h"
#include "country/country.h"
#include "country/historicalmodel.h"
#include "defs/defines.h"
#include "defs/definevalues.h"
#include "defs/playertext.h"
#include "defs/romannumerals.h"
#include "defs/settings.h"
#include "graphics/kyvgraphics.h"
#include "gui/button.h"
#include "gui/icon.h"
#include "gui/kyvgui.h"
#include "gui/listbox.h"
#include "gui/textbox.h"
#include "gui/window.h"
#include "map/unitbaseprovince.h"
#include "militaryviews/brigadeview.h"
#include "militaryviews/oobbrowser.h"
#include "militaryviews/unitview.h"
#include "militaryviews/upgradeselection.h"
#include "technology/subunitdefinitions.h"
#include "text/localisedtext.h"
#include "units/subunit.h"
#include "units/unit.h"
#include "units/unitlist.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace
{
// The icon's frame, counted from 1 as the sprite's frames are.
void SetIconFrame(TWindow* row, const char* name, int frame)
{
	// The frame is written only when it differs, as rows refresh every frame; a null row or a
	// missing icon is passed over.
	if (CIcon* icon = row != nullptr ? row->GetIcon(CString(name)) : nullptr; icon != nullptr && icon->GetId() != frame)
		icon->SetId(frame);
}

const CSubUnitDefinition& DefinitionOf(const CSubUnitDefinition& definition)
{
	// A sub-unit holds a copy of its type: the database's type answers its upgrades.
	const CSubUnitDefinition* type = CSubUnitDataBase::GetInstance().FindByKey(definition.GetKey());
	// A key that the database does not know falls back to the copy passed in, so the caller gets a
	// valid reference either way.
	return type != nullptr ? *type : definition;
}

CString Percent(const CFixedPoint& value, int decimals)
{
	// The value is a fraction, and the percent sign is left to the caller: 0.25 without decimals
	// gives "25".
	return CString(value * CFixedPoint(100), decimals);
}

// The air units embarked on the fleet's carriers.
int CountCarried(const CUnit& fleet)
{
	int carried = 0;
	// Only a ship with a carrier size above zero is asked for its carrier base; a null entry fails
	// the dynamic_cast and is skipped.
	for (const CSubUnit* sub : fleet)
		if (const auto* ship = dynamic_cast<const CShip*>(sub);
		    ship != nullptr && ship->GetDefinition().GetCarrierSize().GetRaw() > 0)
			carried += static_cast<int>(ship->GetCarrierBase().GetUnits().GetSize());
	return carried;
}
}  // namespace

// The row ----------------------------------------------------------------------------

CSubUnitEntry::CSubUnitEntry(CUnitViewHost* host, CSubUnit* subUnit, CUpgradeSelectionHost* panel)
    : CUnitViewBaseEntry(host, CString(ROW_TYPE)), m_pSubUnit(subUnit), m_pPanel(panel)
{
	if (subUnit != nullptr)
	{
		// The id must be stored before the Refresh below, which finds the sub-unit through the id
		// and not through the pointer.
		m_Id = subUnit->GetId();
		m_Name = subUnit->GetName();
	}
	TWindow* row = GetRowWindow();
	if (row == nullptr || subUnit == nullptr)
		return;
	Refresh();
	const CString sprite = CString("GFX_counter_") + subUnit->GetDefinition().GetKey();
	const CKyvGraphics* graphics = host != nullptr ? host->GetGraphics() : nullptr;
	// The sprite is set only when the graphics know its name, so a type without a counter of its
	// own keeps the icon's present picture.
	if (CIcon* counter = row->GetIcon(CString("counter_type")); counter != nullptr && graphics != nullptr &&
	                                                             graphics->HasSpriteType(sprite))
		counter->SetSpriteType(sprite);
	SetIconFrame(row, "counter_size", 1);
	if (TButton* select = row->GetButton(CString("select")))
		select->Attach(&m_SelectGlue);
	if (TButton* upgrade = row->GetButton(CString("upgrade_button")))
		upgrade->Attach(&m_UpgradeGlue);
	if (subUnit->IsPride())
		SetIconFrame(row, "unit_pride_star", 3);
}

CSubUnitEntry::~CSubUnitEntry()
{
	// The selection is closed while this row is still whole: the panel was given this row's
	// pointer and must not keep it beyond the destructor.
	CloseUpgradeSelection();
	if (TWindow* row = GetLiveRowWindow())
	{
		if (TButton* select = row->GetButton(CString("select")))
			select->Detach(&m_SelectGlue);
		if (TButton* upgrade = row->GetButton(CString("upgrade_button")))
			upgrade->Detach(&m_UpgradeGlue);
	}
}

CSubUnit* CSubUnitEntry::GetSubUnit() const
{
	// Each call resolves the id anew and overwrites the cached pointer, so the pointer of a
	// deleted sub-unit is never followed. An object of another class gives null through the
	// dynamic_cast.
	m_pSubUnit = m_Id.IsNull() ? nullptr : dynamic_cast<CSubUnit*>(FindObjectById(m_Id));
	return m_pSubUnit;
}

int CSubUnitEntry::GetCombatWidthFrame(const CFixedPoint& width)
{
	// Each frame covers 2000 raw units and a limit belongs to the frame above it: 1999 gives frame
	// 1, 2000 gives 2, and 8000 or more falls through to 5.
	for (int frame = 1; frame <= 4; ++frame)
		if (width.GetRaw() < int64_t{2000} * frame)
			return frame;
	return 5;
}

// Frame 1 is kept for a raw experience below 1000; above that the frame is the rounded tenth plus
// 2, at most 11. Raw 25000 gives a tenth of 2500, a half above the even 2, so it stays 2 and
// yields frame 4. Raw 35000 gives 3500, a half above the odd 3, which rises to 4 and yields frame
// 6.
int CSubUnitEntry::GetExperienceFrame(const CSubUnit& subUnit)
{
	const int64_t experience = subUnit.GetExperience().GetRaw();
	if (experience < 1000)
		return 1;
	// A tenth of the experience in thousandths, rounded to the nearest whole, halves to even.
	const int64_t tenth = experience / 10;
	int64_t whole = tenth / 1000;
	const int64_t rest = tenth % 1000;
	if (rest > 500 || (rest == 500 && whole % 2 != 0))
		++whole;
	return static_cast<int>(std::min<int64_t>(whole + 2, 11));
}

int CSubUnitEntry::GetModelLevel(const CSubUnit& subUnit)
{
	const CHistoricalModelList* list = CBrigadeView::FindModelList(subUnit);
	const CHistoricalModel* model = list != nullptr ? list->FindClosestModel(subUnit) : nullptr;
	// The level shown is one above the model's number, so number 0 reads as I; a sub-unit without
	// a model list or a matching model also gets 1.
	return model != nullptr ? model->GetNumber() + 1 : 1;
}

bool CSubUnitEntry::CanUpgrade(const CSubUnit& subUnit)
{
	// The command's own check comes first, so the targets are gathered only for a sub-unit that
	// passes it.
	return CUpgradeRegimentCommand::CanUpgradeSubUnit(subUnit) && !CSelectUpgradeEntry::GetBuildableTargets(subUnit).empty();
}

void CSubUnitEntry::Refresh()
{
	TWindow* row = GetRowWindow();
	const CSubUnit* subUnit = GetSubUnit();
	if (row == nullptr || subUnit == nullptr)
		return;
	const CSubUnitDefinition& definition = subUnit->GetDefinition();
	// A long name ends in "..." before the row's buttons; it is measured only when it changes.
	if (CString name = subUnit->GetName(); name != m_ShownName)
	{
		SetFittedRowText(row, "subunit_name", name);
		m_ShownName = name;
	}
	SetRowText(row, "subunit_level", IntToRoman(GetModelLevel(*subUnit)));
	SetRowText(row, "subunit_amount", subUnit->GetStrengthText());
	if (m_pShownType != &definition)
	{
		m_pShownType = &definition;
		SetFittedRowText(row, "subunit_type", definition.GetName());
	}
	// The strip of a regiment's combat width; ships and wings have none.
	CIcon* strip = row->GetIcon(CString("unit_cw_strip"));
	if (!subUnit->IsRegiment())
		SetGadgetShown(strip, false);
	else
		SetIconFrame(row, "unit_cw_strip", GetCombatWidthFrame(definition.GetCombatWidth()));
	SetIconFrame(row, "unit_experience", GetExperienceFrame(*subUnit));
	// The bar frame is raised by one because the icon counts its frames from 1; the strength bar
	// below does the same.
	SetIconFrame(row, "org_bar",
	             CUnitView::GetBarFrame(subUnit->GetOrganisation().GetRaw(), subUnit->GetMaxOrganisation().GetRaw()) + 1);
	SetIconFrame(row, "str_bar",
	             CUnitView::GetBarFrame(subUnit->GetStrength().GetRaw(), definition.GetMaxStrength().GetRaw()) + 1);
	// The reserve mark shows only on a row in view; it goes as soon as the sub-unit is no
	// reserve.
	static const CString RESERVE("unitstatus_reserve");  // made once: the refresh runs every frame
	CIcon* reserve = row->GetIcon(RESERVE);
	if (!subUnit->IsReserve())
		SetGadgetShown(reserve, false);
	else if (IsShown())
		SetGadgetShown(reserve, true);
	// A row out of view skips the search for upgrade targets and leaves its button alone; Show
	// calls Refresh again, which brings the button up to date.
	if (IsShown())
		SetGadgetShown(row->GetButton(CString("upgrade_button")), CanUpgrade(*subUnit));
}

void CSubUnitEntry::Show()
{
	CUnitViewBaseEntry::Show();
	// Showing the row shows all its gadgets: those that follow the sub-unit again.
	Refresh();
	// Refresh returns early for a sub-unit that is gone, so the upgrade button that the base Show
	// has just brought up must be hidden here.
	if (GetSubUnit() == nullptr)
		if (TWindow* row = GetRowWindow())
			SetGadgetShown(row->GetButton(CString("upgrade_button")), false);
}

void CSubUnitEntry::Select()
{
	CSubUnit* subUnit = GetSubUnit();
	if (subUnit != nullptr && GetHost() != nullptr)
		GetHost()->OpenBrigadeView(subUnit);
}

void CSubUnitEntry::OnSelectPressed()
{
	if (GetHost() != nullptr)
		GetHost()->GetOOBBrowser().SetCurrentSubUnit(GetSubUnit());
}

void CSubUnitEntry::OnUpgradeClicked()
{
	// The button is held on frame 2 from the click until CloseUpgradeSelection sets it back to 0,
	// so the row stays marked while its selection is open.
	if (TWindow* row = GetRowWindow())
		if (auto* button = dynamic_cast<CGuiButton*>(row->GetButton(CString("upgrade_button"))))
			button->SetFixedFrame(2);
	if (m_pPanel != nullptr)
		m_pPanel->OpenUpgradeSelection(this);
}

void CSubUnitEntry::CloseUpgradeSelection()
{
	// The destructor calls this too, when the window may already be gone, hence the live row
	// window. The panel is told in either case.
	if (TWindow* row = GetLiveRowWindow())
		if (auto* button = dynamic_cast<CGuiButton*>(row->GetButton(CString("upgrade_button"))))
			button->SetFixedFrame(0);
	if (m_pPanel != nullptr)
		m_pPanel->CloseUpgradeSelection(this);
}

void CSubUnitEntry::GetTooltip(STooltip& tooltip, const CGuiObject* gadget) const
{
	const CSubUnit* subUnit = GetSubUnit();
	if (subUnit == nullptr || gadget == nullptr)
		return;
	const CSubUnitDefinition& definition = subUnit->GetDefinition();
	const CString name = gadget->GetTypeName();
	if (name == "unit_cw_strip")
		tooltip.header = PlayerText::Localise("UNIT_COMBAT_WIDTH") + ": \xA7Y" + CString(definition.GetCombatWidth(), 1) + "\xA7W\n";
	else if (name == "upgrade_button")
	{
		// A type without any upgrade target gets no tooltip. One that has targets, none of them
		// buildable now, gets the heading line alone.
		if (CSubUnitDataBase::GetInstance().GetUpgradeTargets(DefinitionOf(definition).GetIndex()).empty())
			return;
		CString text = PlayerText::Localise("UNIT_CAN_UPGRADE_TO");
		for (const int target : CSelectUpgradeEntry::GetBuildableTargets(*subUnit))
			text += CString("\n") + CSubUnitDataBase::GetInstance().GetDefinitionByIndex(target).GetName();
		tooltip.header = text;
	}
	else if (name == "unitstatus_reserve")
	{
		const CCountry* owner = subUnit->GetOwner().IsNull() ? nullptr : subUnit->GetOwner().GetCountry();
		if (owner != nullptr && owner->IsMobilized())
			tooltip.header = PlayerText::Localise("UW_MOBILIZED_RESERVE_INFO");
		else
		{
			// The modifier's sign is turned for the text: a modifier of -0.25 is shown as 25.
			CLocalisedText text(CString("UW_RESERVE_INFO"));
			const CFixedPoint penalty = owner != nullptr ? owner->GetModifierValue("reserves_penalty_size") : CFixedPoint();
			text.AddStringArgument(CString("VAL"), Percent(-penalty, 0));
			tooltip.header = PlayerText::Localise(text);
		}
	}
	else
		tooltip.header = subUnit->GetTooltip();
}

// The block --------------------------------------------------------------------------

CWindowForSubUnitsEntry::CWindowForSubUnitsEntry(CUnitViewHost* host, CUnit* unit, CUpgradeSelectionHost* panel)
    : CUnitViewBaseEntry(host, CString(ROW_TYPE)), m_pUnit(unit), m_pPanel(panel)
{
	// Without a window or a GUI the list stays null; Refresh and GetSize test for that, so such a
	// block stays empty but usable.
	TWindow* row = GetRowWindow();
	CKyvGui* gui = host != nullptr ? host->GetGui() : nullptr;
	if (row == nullptr || gui == nullptr)
		return;
	m_pList = FindOrAddList(row, gui, "list", LIST_TYPE);
	Fill();
}

CWindowForSubUnitsEntry::~CWindowForSubUnitsEntry()
{
	// The rows go with the list while the window holds it.
	if (m_pList != nullptr && GetLiveRowWindow() != nullptr)
		m_pList->DeleteAllItems();
}

std::vector<CSubUnit*> CWindowForSubUnitsEntry::OrderSubUnits(const CUnit& unit)
{
	// Each goes after the last one whose priority is not below its own.
	std::vector<CSubUnit*> ordered;
	// The scan runs from the back and stops at an equal priority, which keeps equals in the unit's
	// order. Priorities 3, 5, 3 for A, B, C: B moves in front of A, then C stops behind A, giving
	// B, A, C.
	for (CSubUnit* sub : unit)
	{
		if (sub == nullptr)
			continue;
		const int priority = sub->GetDefinition().GetPriority();
		auto at = ordered.end();
		while (at != ordered.begin() && (*(at - 1))->GetDefinition().GetPriority() < priority)
			--at;
		ordered.insert(at, sub);
	}
	return ordered;
}

CString CWindowForSubUnitsEntry::GetPositioningText(const CUnit& fleet)
{
	// The penalty is a method of a unit list, so the fleet is put alone into a temporary one; the
	// const_cast is there only because the list takes non-const pointers.
	CUnitList alone;
	alone.AddTail(const_cast<CUnit*>(&fleet));
	const CFixedPoint penalty = alone.GetNavalStackingPenalty();
	// Only a penalty above zero prints its number; zero or less gives the fixed text 0% with the
	// other colour code.
	if (penalty.GetRaw() > 0)
		return CString("\xA7r") + Percent(penalty, 0) + "%\xA7W";
	return CString("\xA7G") + "0%\xA7W";
}

void CWindowForSubUnitsEntry::Fill()
{
	TWindow* row = GetRowWindow();
	if (row == nullptr || m_pUnit == nullptr)
		return;
	const SGrammar settings = CSettings::GetTextSettings();
	if (m_pUnit->IsArmy())
	{
		CLocalisedText header(CString("LAND_COUNT"));
		header.AddIntArgument(CString("NUM"), m_pUnit->GetSubUnitCount());
		SetRowText(row, "header", header.Format(settings));
		SetRowText(row, "positioning", CString());
	}
	else if (m_pUnit->IsNavy())
	{
		int capital = 0;
		int escorts = 0;
		int other = 0;
		for (const CSubUnit* ship : *m_pUnit)
		{
			if (ship == nullptr)
				continue;
			const CSubUnitDefinition& type = ship->GetDefinition();
			// The order of the tests decides: a ship flagged as capital counts there whatever else
			// it is, transports and submarines come next, and the remainder are escorts.
			if (type.IsCapital())
				++capital;
			else if (type.IsTransport() || type.IsSub())
				++other;
			else
				++escorts;
		}
		CLocalisedText header(CString("NAVAL_COUNT"));
		header.AddIntArgument(CString("CAPITAL"), capital);
		header.AddIntArgument(CString("ESCORTS"), escorts);
		header.AddIntArgument(CString("OTHER"), other);
		SetRowText(row, "header", header.Format(settings));
		SetRowText(row, "positioning", GetPositioningText(*m_pUnit));
	}
	else
	{
		// Any unit that is neither army nor navy lands here, and each wing that is not a bomber
		// counts as a fighter.
		int bombers = 0;
		int fighters = 0;
		for (const CSubUnit* wing : *m_pUnit)
			if (wing != nullptr)
				++(wing->GetDefinition().IsBomber() ? bombers : fighters);
		CLocalisedText header(CString("AIR_COUNT"));
		header.AddIntArgument(CString("FIGHTER"), fighters);
		header.AddIntArgument(CString("BOMBER"), bombers);
		SetRowText(row, "header", header.Format(settings));
		SetRowText(row, "positioning", CString());
	}
	if (m_pList == nullptr)
		return;
	// The old rows are deleted before new ones are made, so row pointers taken from the list do
	// not survive a Fill. One Relayout after the last row places them all.
	m_pList->DeleteAllItems();
	for (CSubUnit* sub : OrderSubUnits(*m_pUnit))
		m_pList->AddItem(new CSubUnitEntry(GetHost(), sub, m_pPanel), false);
	m_pList->Relayout();
}

void CWindowForSubUnitsEntry::Refresh()
{
	if (m_pUnit == nullptr || m_pList == nullptr)
		return;
	// Equal counts mean the rows are kept and refreshed in place. The flag drops back to false
	// here, so the relayout is asked for by one refresh only.
	if (m_pUnit->GetSubUnitCount() == m_pList->GetItemCount())
	{
		m_pList->RefreshItems();
		m_Changed = false;
		return;
	}
	// The list is hidden while its rows are exchanged and shown again only if the block itself is
	// in view; showing it afterwards covers the new rows too.
	m_pList->Hide();
	Fill();
	if (IsShown())
		m_pList->Show();
	m_Changed = true;
}

std::pair<int16_t, int16_t> CWindowForSubUnitsEntry::GetSize() const
{
	const std::pair<int16_t, int16_t> window = CUnitViewBaseEntry::GetSize();
	TWindow* row = GetRowWindow();
	const CIcon* label = row != nullptr ? row->GetIcon(CString("bg_label_brigade")) : nullptr;
	const int labelHeight = label != nullptr ? label->GetGraphicSize().second : 0;
	int height = labelHeight;
	if (m_pList != nullptr && m_pList->GetItemCount() > 0 && m_pUnit != nullptr)
	{
		// The rows get what the window leaves below the label. With a window of 300, a label of 30
		// and ten rows of 40, the room of 270 cuts the 400 needed; a fleet with the doubled room
		// of 540 gets all 400, and the block reports 430.
		int room = window.second - labelHeight;
		if (const CNavy* fleet = m_pUnit->AsNavy();
		    fleet != nullptr && static_cast<int>(fleet->GetTransportedUnits().GetSize()) + CountCarried(*fleet) < 3)
			room *= 2;
		// The first row's height stands for every row; the item count tested above guarantees that
		// there is a first row.
		const int rowHeight = m_pList->GetItems().GetHeadData()->GetSize().second;
		const int rows = std::min(m_pList->GetItemCount() * rowHeight, room);
		// Although const, this method resizes the list. The comparison keeps repeated size queries
		// from laying out the rows each time.
		if (m_pList->GetSize().second != rows)
		{
			m_pList->SetSize(m_pList->GetSize().first, rows);
			m_pList->Relayout();
		}
		height += rows;
	}
	return {window.first, static_cast<int16_t>(height)};
}

bool CWindowForSubUnitsEntry::OwnsGuiObject(const CGuiObject* gadget) const
{
	return ListOwnsGuiObject(m_pList, gadget) || Contains(gadget);
}

void CWindowForSubUnitsEntry::GetTooltip(STooltip& tooltip, const CGuiObject* gadget) const
{
	if (gadget == nullptr)
		return;
	// Contains limits this to the block's own gadget, as the type name alone could match one
	// elsewhere. The total is given with one decimal here, while the header text shows none.
	if (m_pUnit != nullptr && m_pUnit->IsNavy() && gadget->GetTypeName() == "positioning" && Contains(gadget))
	{
		const CFixedPoint limit = DefineValues::MilitaryDefine(CDefines::NAVAL_STACK_POS_HULL_LIMIT);
		const CFixedPoint each = DefineValues::MilitaryDefine(CDefines::NAVAL_STACK_POS_PENALTY_HULL_MULT);
		CUnitList alone;
		alone.AddTail(m_pUnit);
		CLocalisedText text(CString("POS_STACK_PENALTY"));
		text.AddStringArgument(CString("MAX"), CString(limit, 0));
		text.AddStringArgument(CString("EACH"), Percent(each, 0));
		text.AddStringArgument(CString("TOTAL"), Percent(alone.GetNavalStackingPenalty(), 1));
		tooltip.header = PlayerText::Localise(text);
		return;
	}
	// Whatever is not the penalty text is handed to the list, including gadgets of an army or air
	// block.
	GetListTooltip(m_pList, tooltip, gadget);
}
