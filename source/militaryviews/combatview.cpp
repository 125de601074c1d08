/*
 * Shows one running battle in a window with two side windows, plays its sounds and turns the
 * retreat button into move commands. The constructor picks the windows and lists by the kind of
 * battle and forces a first fill; after that Update is to be called each frame, and false from it
 * means the view is finished. Each side's SSide owns its rows, and the list boxes only point at
 * them, so a box is always emptied before its rows are destroyed. The rows are data as well as
 * display: IsOver counts them to decide whether the battle has ended. Labels and icons remember
 * what they last showed and are written again only on a change.
 */
#include "militaryviews/combatview.h"

#include "combat/combat.h"
#include "combat/combatant.h"
#include "combat/combatmodifier.h"
#include "commands/unitcommands.h"
#include "country/country.h"
#include "defs/playertext.h"
#include "gamestate/currentgamestate.h"
#include "gui/button.h"
#include "gui/gui.h"
#include "gui/icon.h"
#include "gui/kyvgui.h"
#include "gui/listbox.h"
#include "gui/overlappingbox.h"
#include "gui/textbox.h"
#include "gui/window.h"
#include "log/logstream.h"
#include "map/building.h"
#include "map/province.h"
#include "map/provincebuilding.h"
#include "map/terrain.h"
#include "militaryviews/leaderpanel.h"
#include "militaryviews/unitpanelentry.h"
#include "platform/systeminterface.h"
#include "sound/sound.h"
#include "technology/combatevents.h"
#include "technology/subunitdefinitions.h"
#include "text/localisedtext.h"
#include "units/leader.h"
#include "units/order.h"
#include "units/subunit.h"
#include "units/unit.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace
{
// The side windows' lists, each a list box type of its own put into the side window
// under the list's name.
constexpr const char* LIST_NAMES[CCombatView::LIST_COUNT] = {"committed", "reserves", "ships", "planes"};
// Indexed by EList just like LIST_NAMES, so the order of both tables has to follow that enum.
constexpr const char* LIST_TYPES[CCombatView::LIST_COUNT] = {"combat_committed_list", "combat_reserves_list",
                                                             "combat_ships_list", "combat_planes_list"};
constexpr int GOODS_INDICES = 7;

using PlayerText::Localise;
using CombatRows::SetText;

bool IsNamed(const CGuiObject* gadget, const char* name)
{
	return gadget != nullptr && gadget->GetName() == CString(name);
}

// Bombing is ruled out first in all three tests, so a bombing raid is neither land, naval nor air
// here, whatever its combat kind says. Code that handles "the rest" therefore covers both air
// battles and bombing.
bool CombatViewIsLand(const CCombat& combat)
{
	return !combat.IsBombing() && combat.GetCombatKind() == CCombat::LAND;
}
bool IsNaval(const CCombat& combat)
{
	return !combat.IsBombing() && combat.GetCombatKind() == CCombat::NAVAL;
}
bool IsAir(const CCombat& combat)
{
	return !combat.IsBombing() && combat.GetCombatKind() == CCombat::AIR;
}

// The ships or wings of a side, in unit order.
int CountSubUnits(const CCombatant& side)
{
	// UpdateNavalSide and UpdateAirSide compare this sum with their row counts, as they make one
	// row for each ship or wing.
	int count = 0;
	for (const CUnit* unit : side.GetUnits())
		count += unit != nullptr ? unit->GetSubUnitCount() : 0;
	return count;
}

bool IsSideUnit(const CCombatant& side, const CUnit* unit)
{
	// The cast only suits the list's parameter type; the unit is looked up and not changed.
	return unit != nullptr && side.GetUnits().Contains(const_cast<CUnit*>(unit));
}

// A whole number of a fixed-point value, for the texts that show one without decimals.
int WholeRaw(const CFixedPoint& value)
{
	// The raw value is in thousandths and callers divide it by 1000 themselves: a width of 12.5
	// has the raw value 12500 and gives 12.
	return value.GetRaw();
}
}  // namespace

CCombatView::CCombatView(CCombat* combat, CCombatViewHost* host) : m_pCombat(combat), m_pHost(host)
{
	if (m_pCombat != nullptr)
	{
		// The kind's sound names and their sounds, looked up once for the view's life.
		const int count = GetSoundCount(m_pCombat->GetCombatKind(), m_pCombat->IsBombing());
		const CString stem(GetSoundStem(m_pCombat->GetCombatKind(), m_pCombat->IsBombing()));
		for (int number = 1; number <= count; ++number)
		{
			// Numbers start at 1, so a land battle gets "land_combat_1" to "land_combat_6". Both
			// vectors grow together, and a name without a sound keeps its negative index, so that
			// PlayBattleSound can name it in the log.
			m_SoundNames.push_back(stem + CString(std::to_string(number).c_str()));
			m_SoundIndices.push_back(::GetSoundIndex(m_SoundNames.back(), false));
		}
	}
	CKyvGui* gui = m_pHost != nullptr ? m_pHost->GetGui() : nullptr;
	// A missing host, gui or window type leaves the view without a window. It still keeps its rows
	// and plays its sounds, so later code has to test for the window.
	if (gui != nullptr && gui->FindType(CString(WINDOW_TYPE)) != nullptr)
		m_pWindow = gui->CreateWindow(CString(WINDOW_TYPE));
	CFixedWindow* window = GetWindow();
	if (window != nullptr && m_pCombat != nullptr)
	{
		if (CombatViewIsLand(*m_pCombat))
			ShowTerrainPicture();
		const bool naval = IsNaval(*m_pCombat);
		const bool land = CombatViewIsLand(*m_pCombat);
		// Only naval battles have separate types for left and right. An air battle and a bombing
		// raid share the air side window.
		BuildSideWindow(m_Attacker, true, land ? "combat_side" : naval ? "naval_l_combat_side" : "air_combat_side");
		BuildSideWindow(m_Defender, false, land ? "combat_side" : naval ? "naval_r_combat_side" : "air_combat_side");
		window->SetTooltipGroup(CString("combat_view"));
		if (TButton* close = window->GetButton(CString("closebutton")))
			close->Attach(&m_CloseGlue);
		if (TButton* retreat = window->GetButton(CString("retreat_button")))
			retreat->Attach(&m_RetreatGlue);
		m_pModifierBox = window->GetOverlappingBox(CString("combat_modifiers"));
		window->Show();
		window->BringToFront();
	}
	if (m_pCombat != nullptr)
	{
		// Runs after the side windows are built, so that the rows find their list boxes, and also
		// without any window, because IsOver needs the rows.
		UpdateSides(true);
		if (window != nullptr)
		{
			ShowBackgrounds();
			SetText(window, "label_battlename", m_pCombat->GetSelectableName());
			// The side windows stand where the main window marks their places.
			for (const auto& [name, attacker] : {std::pair{"left_pos", true}, std::pair{"right_pos", false}})
				if (const CIcon* place = window->GetIcon(CString(name)); place != nullptr && GetSideWindow(attacker))
					GetSideWindow(attacker)->SetPosition(place->GetPosition().first, place->GetPosition().second);
		}
	}
	m_Random.SeedFromTime();
}

CCombatView::~CCombatView()
{
	// Rows leave their boxes while the windows still exist, then the buttons let go of the glue,
	// and the main window is released last. Releasing it earlier would leave the box pointers used
	// here dangling.
	ClearModifierRows();
	for (SSide* side : {&m_Attacker, &m_Defender})
		for (int list = 0; list < LIST_COUNT; ++list)
			ClearList(*side, static_cast<EList>(list));
	if (CFixedWindow* window = GetWindow())
	{
		if (TButton* close = window->GetButton(CString("closebutton")))
			close->Detach(&m_CloseGlue);
		if (TButton* retreat = window->GetButton(CString("retreat_button")))
			retreat->Detach(&m_RetreatGlue);
		if (window->IsShown())
			window->Hide();
	}
	CGui::Release(m_pWindow);
}

CFixedWindow* CCombatView::GetWindow() const
{
	// Null both when there is no window and when the created one is not a fixed window; in the
	// second case the destructor still releases it through m_pWindow.
	return dynamic_cast<CFixedWindow*>(m_pWindow);
}

TWindow* CCombatView::GetSideWindow(bool attacker) const
{
	return Side(attacker).m_pWindow;
}

bool CCombatView::IsShown() const
{
	return m_pWindow != nullptr && m_pWindow->IsShown();
}

void CCombatView::BuildSideWindow(SSide& side, bool attacker, const char* typeName)
{
	// Host, gui and main window are used without a test. The constructor calls this only when the
	// main window exists, which implies the other two.
	CKyvGui* gui = m_pHost->GetGui();
	CFixedWindow* window = GetWindow();
	if (gui->FindType(CString(typeName)) == nullptr)
		return;
	side.m_pWindow = dynamic_cast<CFixedWindow*>(gui->CreateChildWindow(CString(typeName), m_pWindow));
	if (side.m_pWindow == nullptr)
		return;
	window->AddGadget(CString(attacker ? "attacker" : "defender"), side.m_pWindow);
	// The lists of the kind: a land side's committed and reserve divisions, a naval side's
	// ships, an air or bombing side's wings.
	const bool land = CombatViewIsLand(*m_pCombat);
	const bool naval = IsNaval(*m_pCombat);
	for (int list = 0; list < LIST_COUNT; ++list)
	{
		// Land takes the first two lists, naval the ships, and all else the planes. The slots of
		// unwanted lists are not filled, and ClearList and AddRow accept an empty slot.
		const bool wanted = land ? list == COMMITTED || list == RESERVES : naval ? list == SHIPS : list == PLANES;
		if (!wanted)
			continue;
		const CString name(LIST_NAMES[list]);
		// A reference into the side's array, so the assignments below store the box for good. A
		// list that the window type already has is used first; otherwise one is created and added
		// under the same name.
		CGuiListbox*& box = side.m_Lists[static_cast<size_t>(list)];
		box = dynamic_cast<CGuiListbox*>(side.m_pWindow->GetGadget(name));
		if (box == nullptr && gui->FindType(CString(LIST_TYPES[list])) != nullptr)
			if ((box = dynamic_cast<CGuiListbox*>(gui->CreateListbox(CString(LIST_TYPES[list])))) != nullptr)
				side.m_pWindow->AddGadget(name, box);
	}
	side.m_pWindow->BringToFront();
}

CString CCombatView::GetProvincePictureFile(int provinceId)
{
	// Province 1234 gives "gfx\interface\prov_pictures\provimg_1234.dds".
	return CString("gfx\\interface\\prov_pictures\\provimg_") + CString(std::to_string(provinceId).c_str()) + ".dds";
}

void CCombatView::ShowTerrainPicture()
{
	CIcon* icon = GetWindow()->GetIcon(CString("combat_terrain"));
	if (icon == nullptr)
		return;
	const CString file = GetProvincePictureFile(m_pCombat->GetLocation());
	CSystemInterface* system = GetSystemInterface();
	// The province's own picture is tried only if its file exists. If that or the loading fails,
	// the sprite of the battle's terrain type is used, and without a terrain the icon keeps what
	// it had.
	bool shown = system != nullptr && system->FileExists(file) && icon->SetPicture(file, CString("GFX_terrainimg_plains"));
	if (!shown && m_pCombat->GetTerrain() != nullptr)
		icon->SetSpriteType(CString("GFX_terrainimg_") + m_pCombat->GetTerrain()->GetKey());
}

void CCombatView::ShowBackgrounds()
{
	CFixedWindow* window = GetWindow();
	const bool land = CombatViewIsLand(*m_pCombat);
	const bool naval = IsNaval(*m_pCombat);
	SetGadgetShown(window->GetIcon(CString("combat_bg")), land);
	SetGadgetShown(window->GetIcon(CString("combat_terrain")), land);
	SetGadgetShown(window->GetIcon(CString("combat_naval_bg")), naval);
	// Whatever is neither land nor naval gets the air background, which includes bombing.
	SetGadgetShown(window->GetIcon(CString("combat_air_bg")), !land && !naval);
}

const char* CCombatView::GetSoundStem(int kind, bool bombing)
{
	if (bombing)
		return "bomb_";
	switch (kind)
	{
	case CCombat::LAND:
		return "land_combat_";
	case CCombat::NAVAL:
		return "naval_combat_";
	case CCombat::AIR:
		return "air_combat_";
	default:
		return "bomb_";
	}
}

// Has to agree with GetSoundStem: the constructor looks up exactly this many numbered names for
// the stem, and each one without a sound is an error in the log once it is drawn.
int CCombatView::GetSoundCount(int kind, bool bombing)
{
	if (bombing)
		return 3;
	switch (kind)
	{
	case CCombat::LAND:
		return 6;
	case CCombat::AIR:
		return 2;
	default:
		return 3;
	}
}

// Gives a number from 1 to count, and count must not be 0. A draw of -1 with 6 sounds becomes
// 4294967295, whose remainder is 3, so sound 4 is picked.
int CCombatView::PickSoundNumber(int draw, int count)
{
	// Unsigned, so that the lowest draw has a remainder too.
	return static_cast<int>(static_cast<uint32_t>(draw) % static_cast<uint32_t>(count)) + 1;
}

int CCombatView::GetProgressPercent(const CCombat& combat)
{
	// The share is in thousandths: 625 gives 62500 / 1000 = 62 percent, with the fraction dropped.
	// The clamp keeps the progress bar's frame within its range when the share lies outside 0 to
	// 1.
	return std::clamp(combat.GetAttackerShare().GetRaw() * 100 / 1000, 0, 100);
}

// The frame ------------------------------------------------------------------------------------

bool CCombatView::Update()
{
	// False tells the caller to stop updating: there is no battle, it is over, or closing was
	// requested. A closed view is not hidden here; its destructor does that.
	if (m_pCombat == nullptr)
		return false;
	UpdateTexts();
	if (CFixedWindow* window = GetWindow())
	{
		// A naval battle opens the retreat button only from a duration of 4 on; other battles
		// allow it from the start.
		const bool canRetreat = !IsNaval(*m_pCombat) || m_pCombat->GetDuration() > 3;
		SetButtonEnabled(window->GetButton(CString("retreat_button")), canRetreat);
	}
	UpdateModifiers();
	// Asked before UpdateSides, so the rows counted are those of the previous update or of the
	// constructor. A side that has just lost its last row is therefore noticed at the next call.
	if (IsOver())
	{
		if (IsShown())
			m_pWindow->Hide();
		return false;
	}
	UpdateSides(false);
	if (m_CloseRequested)
		return false;
	PlayBattleSound();
	return true;
}

void CCombatView::UpdateTexts()
{
	CFixedWindow* window = GetWindow();
	if (window == nullptr)
		return;
	const int progress = GetProgressPercent(*m_pCombat);
	if (progress != m_Progress)
	{
		m_Progress = progress;
		// Percent 0 to 100 maps to ids 1 to 101, as the ids start at 1.
		if (CIcon* bar = window->GetIcon(CString("combat_progress")))
			bar->SetId(progress + 1);
	}
	const CCombatEvent& event = m_pCombat->GetCombatEvent();
	// Events are compared by address, so text and icon change only when the battle refers to
	// another event object.
	if (&event != m_pEventShown)
	{
		m_pEventShown = &event;
		SetText(window, "combat_event_name", event.GetName());
		if (CIcon* icon = window->GetIcon(CString("combat_battle_events_icon")))
			icon->SetId(event.GetIndex() + 1);
	}
	const CFixedPoint width = m_pCombat->GetCombatWidth();
	// Compares whole widths only: going from 10.2 to 10.4 does not touch the text, while reaching
	// 11 does.
	if (WholeRaw(width) / 1000 != m_WidthShown)
	{
		m_WidthShown = WholeRaw(width) / 1000;
		SetText(window, "combat_width", CString(width, 0));
	}
}

void CCombatView::UpdateModifiers()
{
	// The types in force on either side, as the last round left the flags.
	int count = 0;
	for (int type = 0; type < COMBAT_MODIFIER_COUNT; ++type)
		if (m_pCombat->GetAttacker().GetModifierFlag(type) || m_pCombat->GetDefender().GetModifierFlag(type))
			++count;
	if (count == static_cast<int>(m_ModifierTypes.size()))
		return;
	ClearModifierRows();
	CKyvGui* gui = m_pHost != nullptr ? m_pHost->GetGui() : nullptr;
	for (int type = 0; type < COMBAT_MODIFIER_COUNT; ++type)
	{
		if (!m_pCombat->GetAttacker().GetModifierFlag(type) && !m_pCombat->GetDefender().GetModifierFlag(type))
			continue;
		// The type is recorded even when no row can be made. Otherwise the size would stay below
		// the count and the rows would be cleared and built again every frame.
		m_ModifierTypes.push_back(type);
		if (gui == nullptr || m_pModifierBox == nullptr)
			continue;
		auto row = std::make_unique<CStandardlistboxItem>(gui, nullptr, CString(MODIFIER_ROW_TYPE));
		if (TWindow* window = row->GetRowWindow())
		{
			row->GetRow()->SetTooltipGroup(CString(std::to_string(type).c_str()));
			if (CIcon* icon = window->GetIcon(CString("combat_mod_icon")))
				icon->SetSpriteType(CString("CMOD_") + CCombatModifier::GetKeyOf(type));
		}
		// The box gets a bare pointer, and m_ModifierRows takes ownership on the next line.
		m_pModifierBox->AddItem(row.get(), false);
		m_ModifierRows.push_back(std::move(row));
	}
	if (m_pModifierBox != nullptr)
	{
		m_pModifierBox->Relayout();
		m_pModifierBox->Show();
	}
}

void CCombatView::ClearModifierRows()
{
	// The box must forget the rows before they are destroyed. Types and rows are cleared together,
	// because GetTooltip uses one index for both.
	if (m_pModifierBox != nullptr)
		m_pModifierBox->RemoveAllItems();
	m_ModifierRows.clear();
	m_ModifierTypes.clear();
}

bool CCombatView::IsOver() const
{
	const CCombatant& attacker = m_pCombat->GetAttacker();
	const CCombatant& defender = m_pCombat->GetDefender();
	const auto units = [this](bool side) {
		return GetUnitRows(side, COMMITTED).size() + GetUnitRows(side, RESERVES).size();
	};
	// Naval battles are judged by the units alone, without looking at the ship rows.
	if (IsNaval(*m_pCombat))
		return attacker.GetUnits().IsEmpty() || defender.GetUnits().IsEmpty();
	// A raid lasts as long as the attacker has wing rows. The other side's list can hold targets,
	// so it says nothing about the end.
	if (m_pCombat->IsBombing())
		return GetWingRows(true).empty();
	if (IsAir(*m_pCombat))
		return GetWingRows(true).empty() || GetWingRows(false).empty();
	// A land battle also ends when a side still has units but neither committed nor reserve rows.
	return attacker.GetUnits().IsEmpty() || defender.GetUnits().IsEmpty() || units(true) == 0 || units(false) == 0;
}

void CCombatView::UpdateSides(bool forceRebuild)
{
	UpdateSide(m_pCombat->GetAttacker(), true, m_Attacker, forceRebuild);
	UpdateSide(m_pCombat->GetDefender(), false, m_Defender, forceRebuild);
}

void CCombatView::UpdateSide(CCombatant& side, bool attacker, SSide& rows, bool forceRebuild)
{
	if (CombatViewIsLand(*m_pCombat))
		UpdateLandSide(side, attacker, rows, forceRebuild);
	else if (IsNaval(*m_pCombat))
		UpdateNavalSide(side, attacker, rows, forceRebuild);
	else
		UpdateAirSide(side, attacker, rows, forceRebuild);
	// Runs for every kind, and does its own test for a missing side window.
	UpdateCommander(side, rows);
}

void CCombatView::UpdateLandSide(CCombatant& side, bool attacker, SSide& rows, bool forceRebuild)
{
	// Gives the references below something lasting to refer to when the side is not a land
	// combatant; both lists are then simply empty.
	static const std::vector<CUnit*> none;
	const auto* land = dynamic_cast<const CLandCombatant*>(&side);
	const std::vector<CUnit*>& committed = land != nullptr ? land->GetFront() : none;
	const std::vector<CUnit*>& reserves = land != nullptr ? land->GetReserves() : none;
	if (rows.m_pWindow != nullptr)
	{
		CFixedPoint width;
		for (const CUnit* unit : committed)
			width += unit->GetCombined().GetCombatWidth();
		const int count = static_cast<int>(committed.size());
		// The label is written when the count or the whole part of the summed width changes. Two
		// divisions of width 10.5 each add up to raw 21000 and show as 2 and 21.
		if (count != rows.m_LabelCount || WholeRaw(width) / 1000 != rows.m_LabelWidth)
		{
			rows.m_LabelCount = count;
			rows.m_LabelWidth = WholeRaw(width) / 1000;
			CLocalisedText text(CString("COMMITED_LABEL"));
			text.AddIntArgument(CString("COUNT"), count);
			text.AddStringArgument(CString("WIDTH"), CString(width, 0));
			SetText(rows.m_pWindow, "committed_label", PlayerText::Localise(text));
		}
		if (static_cast<int>(reserves.size()) != rows.m_LabelReserves)
		{
			rows.m_LabelReserves = static_cast<int>(reserves.size());
			CLocalisedText text(CString("RESERVES_LABEL"));
			text.AddIntArgument(CString("COUNT"), rows.m_LabelReserves);
			SetText(rows.m_pWindow, "reserves_label", PlayerText::Localise(text));
		}
	}
	FillUnitList(rows, COMMITTED, attacker, committed, forceRebuild);
	FillUnitList(rows, RESERVES, attacker, reserves, forceRebuild);
}

void CCombatView::FillUnitList(SSide& rows, int which, bool attacker, const std::vector<CUnit*>& units,
                               bool forceRebuild)
{
	// Slot 0 holds the committed rows and slot 1 the reserves, the same slots that ClearList
	// empties.
	std::vector<std::unique_ptr<CUnitOption>>& list = rows.m_UnitRows[which == RESERVES ? 1 : 0];
	bool rebuild = forceRebuild || list.size() != units.size();
	// Rows are kept while their number matches and every unit still exists and is in the list, so
	// a mere change of order does not rebuild them. The loop stops at the first row that fails;
	// rows updated before it are thrown away with the rest.
	for (size_t index = 0; !rebuild && index < list.size(); ++index)
	{
		CUnit* unit = list[index]->Resolve();
		if (unit == nullptr || std::find(units.begin(), units.end(), unit) == units.end())
			rebuild = true;
		else
			list[index]->Update();
	}
	if (!rebuild)
		return;
	++m_Rebuilds;
	const EList kind = which == RESERVES ? RESERVES : COMMITTED;
	// The old rows go first, both from the box and from the vector, since AddRow only appends.
	ClearList(rows, kind);
	CKyvGui* gui = m_pHost != nullptr ? m_pHost->GetGui() : nullptr;
	for (CUnit* unit : units)
		AddRow(rows, kind, list, std::make_unique<CUnitOption>(unit, attacker, gui));
	if (CGuiListbox* box = rows.m_Lists[kind])
	{
		box->Relayout();
		// New rows are shown only when the side window is visible; otherwise they would appear
		// without it. During the constructor's fill this depends on the state in which the window
		// was created.
		if (rows.m_pWindow != nullptr && rows.m_pWindow->IsShown())
			box->ShowAll();
	}
}

void CCombatView::UpdateNavalSide(CCombatant& side, bool attacker, SSide& rows, bool forceRebuild)
{
	const int ships = CountSubUnits(side);
	if (rows.m_pWindow != nullptr)
	{
		// Stays at zero for a side that is not a naval combatant.
		CFixedPoint positioning;
		if (const auto* naval = dynamic_cast<const CNavalCombatant*>(&side))
			positioning = naval->GetPositioning();
		if (positioning.GetRaw() != rows.m_LabelPositioning)
		{
			rows.m_LabelPositioning = positioning.GetRaw();
			// Turns a share into percent with one decimal: 0.75 is raw 750, becomes raw 75000 and
			// is shown as 75.0 followed by the percent sign.
			SetText(rows.m_pWindow, "positioning",
			        CString(CFixedPoint::FromRaw(positioning.GetRaw() * 100), 1) + CString("%"));
		}
		if (ships != rows.m_LabelCount)
		{
			rows.m_LabelCount = ships;
			SetText(rows.m_pWindow, "ships_label",
			        CString("\xA7Y") + CString(std::to_string(ships).c_str()) + "\xA7W " + Localise("SHIPS_LABEL"));
		}
	}
	bool rebuild = forceRebuild || static_cast<int>(rows.m_ShipRows.size()) != ships;
	for (size_t index = 0; !rebuild && index < rows.m_ShipRows.size(); ++index)
	{
		const CSubUnit* ship = rows.m_ShipRows[index]->Resolve();
		// A ship can survive while its unit leaves the battle, so the unit's place on this side is
		// checked as well as the ship itself.
		if (ship == nullptr || !IsSideUnit(side, ship->GetUnit()))
			rebuild = true;
		else
			rows.m_ShipRows[index]->Update();
	}
	if (!rebuild)
		return;
	++m_Rebuilds;
	ClearList(rows, SHIPS);
	CKyvGui* gui = m_pHost != nullptr ? m_pHost->GetGui() : nullptr;
	for (CUnit* unit : side.GetUnits())
		for (CSubUnit* ship : *unit)
			AddRow(rows, SHIPS, rows.m_ShipRows, std::make_unique<CShipOption>(ship, attacker, gui));
	if (CGuiListbox* box = rows.m_Lists[SHIPS])
	{
		box->Relayout();
		if (rows.m_pWindow != nullptr && rows.m_pWindow->IsShown())
			box->ShowAll();
	}
}

void CCombatView::UpdateAirSide(CCombatant& side, bool attacker, SSide& rows, bool forceRebuild)
{
	const int wings = CountSubUnits(side);
	const bool bombing = m_pCombat->IsBombing();
	if (rows.m_pWindow != nullptr)
	{
		// The bombed side shows no wing count. The value -2 marks that state, and no real count
		// can equal it, so the blank text is written once and then left alone.
		const int shown = bombing && !attacker ? -2 : wings;
		if (shown != rows.m_LabelCount)
		{
			rows.m_LabelCount = shown;
			SetText(rows.m_pWindow, "planes_label",
			        shown == -2 ? CString()
			                    : CString("\xA7Y") + CString(std::to_string(wings).c_str()) + "\xA7W " +
			                          Localise("PLANES_LABEL"));
		}
	}
	// The bombed side lists the targets of the attacker's first unit's mission.
	CProvince* province = m_pCombat->GetLocationProvince();
	// Only the first attacking unit's order decides the targets. Without such a unit, an order or
	// a province there are none, and the bombed side lists just its own wings.
	const CUnit* bomber = !m_pCombat->GetAttacker().GetUnits().IsEmpty() ? m_pCombat->GetAttacker().GetUnits().GetHeadData()
	                                                                      : nullptr;
	const COrder* order = bomber != nullptr ? bomber->GetOrder() : nullptr;
	const bool targets = bombing && !attacker && order != nullptr && province != nullptr;
	// Counts the rows that the rebuild below would make. Both places must use the same conditions,
	// or the number would never match and the list would be rebuilt every frame. With 2 wings, 3
	// buildings, 1 stock and 1 production as targets, 7 rows are expected.
	int expected = wings;
	const CBuildingDataBase& buildings = CBuildingDataBase::GetInstance();
	if (targets)
	{
		for (int index = 0; index < buildings.GetCount(); ++index)
		{
			const CBuilding* building = buildings.GetBuildingAt(index);
			const CProvinceBuilding* held = building != nullptr ? province->GetBuilding(*building) : nullptr;
			// A building type counts only if the order aims at it and the province can hold some
			// of it, so a maximum of zero gives no row.
			if (building != nullptr && building->IsValid() && order->TargetsBuilding(building->GetIndex()) &&
			    held != nullptr && held->GetMax() > CFixedPoint())
				++expected;
		}
		for (int goods = 0; goods < GOODS_INDICES; ++goods)
		{
			expected += order->TargetsGoodsStock(goods) ? 1 : 0;
			// Production counts only where the province can produce that good; a targeted stock
			// counts whatever the province holds.
			expected += order->TargetsResourceProduction(goods) && province->GetMaxProducing().Get(goods) > CFixedPoint() ? 1 : 0;
		}
	}
	bool rebuild = forceRebuild || static_cast<int>(rows.m_WingRows.size()) != expected;
	for (size_t index = 0; !rebuild && index < rows.m_WingRows.size(); ++index)
	{
		CWingOption& row = *rows.m_WingRows[index];
		// Target rows have no subunit, so IsWing is tested before Resolve is used; for them
		// IsValid alone decides. As only the number and the validity are compared, a target row
		// lasts until one of these changes.
		if (!row.IsValid() || (row.IsWing() && !IsSideUnit(side, row.Resolve()->GetUnit())))
			rebuild = true;
		else
			row.Update();
	}
	if (!rebuild)
		return;
	++m_Rebuilds;
	ClearList(rows, PLANES);
	CKyvGui* gui = m_pHost != nullptr ? m_pHost->GetGui() : nullptr;
	if (targets)
	{
		// Targets come before the wings: buildings in database order, then for each good its stock
		// and its production.
		for (int index = 0; index < buildings.GetCount(); ++index)
		{
			const CBuilding* building = buildings.GetBuildingAt(index);
			CProvinceBuilding* held = building != nullptr ? province->GetBuilding(*building) : nullptr;
			if (building != nullptr && building->IsValid() && order->TargetsBuilding(building->GetIndex()) &&
			    held != nullptr && held->GetMax() > CFixedPoint())
				AddRow(rows, PLANES, rows.m_WingRows,
				       std::make_unique<CWingOption>(CID(), province, held, CWingOption::NO_GOODS, CWingOption::NO_GOODS, gui));
		}
		for (int goods = 0; goods < GOODS_INDICES; ++goods)
		{
			// The two goods arguments tell the rows apart: a stock passes its good as the last
			// one, a production as the one before, and NO_GOODS fills the other. A building row
			// has NO_GOODS in both.
			if (order->TargetsGoodsStock(goods))
				AddRow(rows, PLANES, rows.m_WingRows,
				       std::make_unique<CWingOption>(CID(), province, nullptr, CWingOption::NO_GOODS, goods, gui));
			if (order->TargetsResourceProduction(goods) && province->GetMaxProducing().Get(goods) > CFixedPoint())
				AddRow(rows, PLANES, rows.m_WingRows,
				       std::make_unique<CWingOption>(CID(), province, nullptr, goods, CWingOption::NO_GOODS, gui));
		}
	}
	// Wings are handed over by id, so a row can notice later that its wing is gone. Each one gets
	// the location of its own unit and not that of the battle.
	for (CUnit* unit : side.GetUnits())
		for (CSubUnit* wing : *unit)
			AddRow(rows, PLANES, rows.m_WingRows,
			       std::make_unique<CWingOption>(wing->GetId(), unit->GetLocationProvince(), nullptr, CWingOption::NO_GOODS,
			                                     CWingOption::NO_GOODS, gui));
	if (CGuiListbox* box = rows.m_Lists[PLANES])
	{
		box->Relayout();
		if (rows.m_pWindow != nullptr && rows.m_pWindow->IsShown())
			box->ShowAll();
	}
}

void CCombatView::UpdateCommander(CCombatant& side, SSide& rows)
{
	if (rows.m_pWindow == nullptr)
		return;
	const CLeader* leader = side.GetBestLeader();
	CCountryTag tag;
	// The flag comes from the leader's unit, so a leader without a unit is treated as no commander
	// and the next branch is tried.
	if (leader != nullptr && leader->GetUnit() != nullptr)
	{
		tag = leader->GetUnit()->GetOwner();
		if (leader != rows.m_pLeaderShown)
		{
			rows.m_pLeaderShown = leader;
			rows.m_Commanded = true;
			SetText(rows.m_pWindow, "leader_name", leader->GetName());
			if (CIcon* photo = rows.m_pWindow->GetIcon(CString("leader_photo")))
			{
				// Name and portrait are set only when the leader changes, and the photo follows
				// the visibility of the side window.
				CLeaderAssignmentPanel::ShowPortrait(photo, *leader);
				SetGadgetShown(photo, rows.m_pWindow->IsShown());
			}
		}
	}
	else if (side.GetCountryCount() > 0)
	{
		tag = side.GetFirstCountry();
		// Written when a commander has just been lost, or when no flag frame has been set yet,
		// instead of at every update.
		if (rows.m_Commanded || rows.m_FlagFrame < 0)
			SetText(rows.m_pWindow, "leader_name", Localise("NO_COMMANDER"));
		rows.m_Commanded = false;
	}
	else if (const CProvince* province = m_pCombat->GetLocationProvince())
		tag = province->GetController();
	// Country index 0 uses frame 1, and frame 0 means no country. Frame 0 is remembered but not
	// set, so the shield then keeps its last flag.
	const int frame = tag.IsNull() ? 0 : tag.GetIndex() + 1;
	if (frame != rows.m_FlagFrame)
	{
		rows.m_FlagFrame = frame;
		if (CIcon* shield = rows.m_pWindow->GetIcon(CString("shield")); shield != nullptr && frame > 0)
			shield->SetId(frame);
	}
}

void CCombatView::ClearList(SSide& side, EList list)
{
	// The box lets go of its pointers before the switch destroys the rows they refer to.
	if (CGuiListbox* box = side.m_Lists[list])
		box->RemoveAllItems();
	switch (list)
	{
	case COMMITTED:
		side.m_UnitRows[0].clear();
		break;
	case RESERVES:
		side.m_UnitRows[1].clear();
		break;
	case SHIPS:
		side.m_ShipRows.clear();
		break;
	case PLANES:
		side.m_WingRows.clear();
		break;
	default:
		break;
	}
}

// The box takes a bare pointer and the vector the ownership. Moving the unique_ptr, or the vector
// growing later, does not move the row itself, so the box's pointer stays good until ClearList.
// Without a box the row is still kept, as IsOver counts it.
template <typename TRow>
void CCombatView::AddRow(SSide& side, EList list, std::vector<std::unique_ptr<TRow>>& rows, std::unique_ptr<TRow> row)
{
	if (CGuiListbox* box = side.m_Lists[list])
		box->AddItem(row.get(), false);
	rows.push_back(std::move(row));
}

void CCombatView::PlayBattleSound()
{
	CSound* sound = GetSound();
	if (sound == nullptr || m_SoundIndices.empty())
		return;
	// One battle sound at a time: a new one is drawn only after the last has ended.
	if (m_SoundIndex >= 0 && sound->IsPlaying(m_SoundIndex))
		return;
	const int number = PickSoundNumber(m_Random.GetInteger(), static_cast<int>(m_SoundIndices.size()));
	// Numbers start at 1 and the vector at 0: with 3 sounds a draw of 7 gives 7 % 3 + 1 = 2, which
	// is the entry at index 1.
	m_SoundIndex = m_SoundIndices[static_cast<size_t>(number - 1)];
	// A name whose sound was not found is logged and nothing plays. The negative index also passes
	// the test for a playing sound, so the next frame draws again.
	if (m_SoundIndex < 0)
	{
		LOG_STREAM(LOG_ERROR) << "Attempting bad sound " << m_SoundNames[static_cast<size_t>(number - 1)] << "\n";
		return;
	}
	sound->Play(m_SoundIndex);
}

void CCombatView::OnRetreatButton()
{
	const CCurrentGameState* state = CCurrentGameState::GetInstance();
	if (state == nullptr || m_pCombat == nullptr || m_pHost == nullptr)
		return;
	const CCountryTag player = state->GetPlayerTag();
	// The commands are made first: posting may carry one out at once on a machine alone.
	std::vector<std::unique_ptr<CCommand>> moves;
	// Both sides are searched, so the player need not be known as attacker or defender. Units of
	// allies are left alone, and a null player tag orders nothing.
	for (const CCombatant* side : {&m_pCombat->GetAttacker(), &m_pCombat->GetDefender()})
		for (const CUnit* unit : side->GetUnits())
			if (unit != nullptr && unit->GetOwner().GetIndex() == player.GetIndex() && !player.IsNull())
				moves.push_back(std::make_unique<CMoveCommand>(unit, -1, true));
	for (std::unique_ptr<CCommand>& move : moves)
		m_pHost->PostCommand(std::move(move));
}

// Tooltips --------------------------------------------------------------------------------------

bool CCombatView::OwnsGuiObject(const CGuiObject* gadget) const
{
	// Without a main window nothing is owned, even though rows may exist.
	const CFixedWindow* window = GetWindow();
	if (gadget == nullptr || window == nullptr)
		return false;
	if (window->Contains(gadget))
		return true;
	// The rows are asked one by one as well, since they are windows of their own that the lists
	// merely point at.
	for (const std::unique_ptr<CStandardlistboxItem>& row : m_ModifierRows)
		if (row->Contains(gadget))
			return true;
	for (const bool attacker : {true, false})
	{
		const SSide& side = Side(attacker);
		if (side.m_pWindow != nullptr && side.m_pWindow->Contains(gadget))
			return true;
		for (const auto& list : side.m_UnitRows)
			for (const auto& row : list)
				if (row->Contains(gadget))
					return true;
		for (const auto& row : side.m_ShipRows)
			if (row->Contains(gadget))
				return true;
		for (const auto& row : side.m_WingRows)
			if (row->Contains(gadget))
				return true;
	}
	return false;
}

STooltip CCombatView::GetTooltip(const CGuiObject* gadget) const
{
	STooltip tooltip;
	if (gadget == nullptr || m_pCombat == nullptr)
		return tooltip;
	if (IsNamed(gadget, "combat_battle_events_icon") || IsNamed(gadget, "combat_event_name"))
		tooltip.header = m_pCombat->GetCombatEvent().GetTooltip();
	else if (IsNamed(gadget, "combat_terrain"))
		tooltip.header = m_pCombat->GetTerrain() != nullptr ? m_pCombat->GetTerrain()->GetName() : CString();
	else if (IsNamed(gadget, "combat_width"))
		tooltip.header = Localise("COMBAT_WIDTH");
	else if (IsNamed(gadget, "positioning"))
		tooltip.header = Localise("FLEET_POSITIONING");
	else if (IsNamed(gadget, "retreat_button"))
		tooltip.header = Localise("COMBAT_RETREAT");
	// A named gadget with an empty text, such as the terrain picture of a battle without terrain,
	// goes on to the searches below.
	if (!tooltip.IsEmpty())
		return tooltip;
	// The rows, the attacker's first.
	for (const bool attacker : {true, false})
	{
		const SSide& side = Side(attacker);
		for (const auto& row : side.m_ShipRows)
			if (row->Contains(gadget))
			{
				tooltip.header = row->GetTooltip(gadget);
				return tooltip;
			}
		for (const auto& row : side.m_WingRows)
			if (row->Contains(gadget))
			{
				tooltip.header = row->GetTooltip(gadget);
				return tooltip;
			}
		for (const auto& row : side.m_UnitRows[0])
			if (row->Contains(gadget))
			{
				tooltip.header = row->GetTooltip(gadget);
				return tooltip;
			}
		// Reserve rows have a single tooltip for the whole row, so the gadget under the pointer
		// does not matter once the row is found.
		for (const auto& row : side.m_UnitRows[1])
			if (row->Contains(gadget))
			{
				tooltip.header = row->GetReserveTooltip();
				return tooltip;
			}
	}
	// A modifier row: its type is the row's tooltip group.
	for (size_t index = 0; index < m_ModifierRows.size(); ++index)
		if (m_ModifierRows[index]->Contains(gadget))
		{
			// Built only to read the name and description of the type, so its two values stay
			// zero. The type is taken from m_ModifierTypes at the row's index, which relies on
			// both vectors being filled in step.
			const CCombatModifier modifier(m_ModifierTypes[index], CFixedPoint(), CFixedPoint());
			tooltip.header = modifier.GetName();
			tooltip.text = modifier.GetDescription();
			return tooltip;
		}
	// The commanders.
	for (const bool attacker : {true, false})
	{
		const SSide& side = Side(attacker);
		// The name can be an instant text box or an ordinary one, so both lookups are compared
		// with the gadget. Comparing within each side window tells the two commanders apart, as
		// their gadgets share the same names.
		if (side.m_pWindow == nullptr || !(side.m_pWindow->GetInstantTextBox(CString("leader_name")) == gadget ||
		                                   side.m_pWindow->GetTextBox(CString("leader_name")) == gadget ||
		                                   side.m_pWindow->GetIcon(CString("leader_photo")) == gadget))
			continue;
		const CCombatant& combatant = attacker ? m_pCombat->GetAttacker() : m_pCombat->GetDefender();
		// The leader is asked from the battle again instead of using m_pLeaderShown, so the
		// tooltip follows the current commander. A side without one gives an empty tooltip.
		if (const CLeader* leader = combatant.GetBestLeader())
			tooltip.header = leader->GetTooltip();
		return tooltip;
	}
	return tooltip;
}
