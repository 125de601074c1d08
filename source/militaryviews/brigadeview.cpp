/*
 * Builds and runs three pieces of interface around one sub-unit: its detail window, the window of
 * ships it sank, and the question whether it becomes the pride of the fleet. The constructors fill
 * the windows from the sub-unit they are given, and from then on only its id is kept, so each
 * later use looks the object up again and copes with it being gone. The two windows delete their
 * list items and release the window in their destructors, while the observers attached to the
 * buttons still exist. Changes to the game leave here as commands posted through the screen, from
 * the detail view's destructor for a rename and from the dialog's agreement for the pride.
 */
#include "militaryviews/brigadeview.h"

#include "commands/unitcommands.h"
#include "commands/upgradecommands.h"
#include "defs/defines.h"
#include "country/country.h"
#include "country/historicalmodel.h"
#include "defs/playertext.h"
#include "defs/settings.h"
#include "gamestate/currentgamestate.h"
#include "gui/button.h"
#include "gui/editbox.h"
#include "gui/gui.h"
#include "gui/icon.h"
#include "gui/kyvgui.h"
#include "gui/listbox.h"
#include "gui/textbox.h"
#include "gui/window.h"
#include "map/map.h"
#include "map/terrain.h"
#include "technology/subunitdefinitions.h"
#include "technology/technology.h"
#include "technology/unitadjuster.h"
#include "text/localisedtext.h"
#include "units/subunit.h"
#include "units/unitdisplay.h"

#include <algorithm>
#include <cstdint>

namespace
{
using PlayerText::Localise;
// The stored number times 100: a fraction as a percentage.
CFixedPoint TimesHundred(const CFixedPoint& value)
{
	// Raw values count thousandths, so the product is widened to 64 bits before the division by
	// 1000 brings it back to scale. A raw 250 (0.250) becomes 25000, which is 25.000.
	return CFixedPoint::FromRaw(static_cast<int32_t>(int64_t{value.GetRaw()} * 100000 / 1000));
}

// The sections of the statistics rows.
enum ESection
{
	ALL,
	LAND,
	NAVAL,
	AIR,
};

// How a statistic's value is written.
enum EFormat
{
	PLAIN,          // the number with its decimals
	ABBREVIATED,    // FormatAbbreviatedNumber
	PERCENT,        // times 100, the decimals, then "%"
	SPEED,          // the decimals, then "KPH"
	DISTANCE,       // the decimals, then "KM"
};

// One line of the table below: which sub-units show it, what it reads and how the value is
// written.
struct SStatisticRow
{
	// The text key of the row's label. The same key may stand in several sections, as
	// "AIR_DEFENCE" does, because the section test decides which of them are shown.
	const char* m_Key;
	ESection m_Section;
	ESubUnitStatistic m_Statistic;
	// Digits after the point; FormatStatistic does not use it for ABBREVIATED.
	int m_Decimals;
	EFormat m_Format;
};

// The rows read from the definition, in row order (the sub-unit's own rows stand before,
// between and after them; see AddStatisticRows).
constexpr SStatisticRow LAND_ROWS[] = {
    {"TRANSPORT_WEIGHT", LAND, STAT_TRANSPORT_WEIGHT, 2, PLAIN},
    {"DEFENSIVENESS", LAND, STAT_DEFENSIVENESS, 2, PLAIN},
    {"TOUGHNESS", LAND, STAT_TOUGHNESS, 2, PLAIN},
    {"SOFTNESS", LAND, STAT_SOFTNESS, 0, PERCENT},
    {"AIR_DEFENCE", LAND, STAT_AIR_DEFENCE, 2, PLAIN},
    {"SUPPRESSION", LAND, STAT_SUPPRESSION, 2, PLAIN},
    {"SOFT_ATTACK", LAND, STAT_SOFT_ATTACK, 2, PLAIN},
    {"HARD_ATTACK", LAND, STAT_HARD_ATTACK, 2, PLAIN},
    {"AIR_ATTACK", LAND, STAT_AIR_ATTACK, 2, PLAIN},
    {"COMBAT_WIDTH", LAND, STAT_COMBAT_WIDTH, 2, PLAIN},
    {"RANGE", NAVAL, STAT_RANGE, 0, DISTANCE},
    {"DISTANCE", NAVAL, STAT_DISTANCE, 1, DISTANCE},
    {"SURFACE_DETECTION", NAVAL, STAT_SURFACE_DETECTION, 2, PLAIN},
    {"AIR_DETECTION", NAVAL, STAT_AIR_DETECTION, 2, PLAIN},
    {"SUB_DETECTION", NAVAL, STAT_SUB_DETECTION, 2, PLAIN},
    {"VISIBILITY", NAVAL, STAT_VISIBILITY, 2, PLAIN},
    {"SEA_DEFENCE", NAVAL, STAT_SEA_DEFENCE, 2, PLAIN},
    {"AIR_DEFENCE", NAVAL, STAT_AIR_DEFENCE, 2, PLAIN},
    {"AIR_ATTACK", NAVAL, STAT_AIR_ATTACK, 2, PLAIN},
    {"CONVOY_ATTACK", NAVAL, STAT_CONVOY_ATTACK, 2, PLAIN},
    {"SEA_ATTACK", NAVAL, STAT_SEA_ATTACK, 2, PLAIN},
    {"SUB_ATTACK", NAVAL, STAT_SUB_ATTACK, 2, PLAIN},
    {"SHORE_BOMBARDMENT", NAVAL, STAT_SHORE_BOMBARDMENT, 2, PLAIN},
    {"HULL", NAVAL, STAT_HULL, 2, PLAIN},
    {"POSITIONING", NAVAL, STAT_POSITIONING, 2, PLAIN},
    {"TRANSPORT_CAPABILITY", NAVAL, STAT_TRANSPORT_CAPABILITY, 2, PLAIN},
    {"CARRIER_CAPACITY", NAVAL, STAT_CARRIER_SIZE, 2, PLAIN},
    {"SURFACE_DEFENCE", AIR, STAT_SURFACE_DEFENCE, 2, PLAIN},
    {"AIR_DEFENCE", AIR, STAT_AIR_DEFENCE, 2, PLAIN},
    {"STRATEGIC_ATTACK", AIR, STAT_STRATEGIC_ATTACK, 2, PLAIN},
    {"SOFT_ATTACK", AIR, STAT_SOFT_ATTACK, 2, PLAIN},
    {"HARD_ATTACK", AIR, STAT_HARD_ATTACK, 2, PLAIN},
    {"TRANSPORT_CAPABILITY", AIR, STAT_TRANSPORT_CAPABILITY, 2, PLAIN},
    {"AIR_ATTACK", AIR, STAT_AIR_ATTACK, 2, PLAIN},
    {"SEA_ATTACK", AIR, STAT_SEA_ATTACK, 2, PLAIN},
};

// The definition itself says what it is, so the table needs no list of types. A value outside the
// enumeration belongs to no section.
bool InSection(const CSubUnitDefinition& definition, ESection section)
{
	switch (section)
	{
	case ALL:
		return true;
	case LAND:
		return definition.IsLand();
	case NAVAL:
		return definition.IsNaval();
	case AIR:
		return definition.IsAir();
	}
	return false;
}

// Turns a raw statistic into the text of its row. With PERCENT and 0 decimals a stored 0.800 is
// first scaled to 80.000 and gives "80%"; the units of SPEED and DISTANCE come from the localised
// texts and follow the number directly, without a space of their own.
CString FormatStatistic(const CFixedPoint& value, int decimals, EFormat format)
{
	switch (format)
	{
	case PLAIN:
		return CString(value, decimals);
	case ABBREVIATED:
		return FormatAbbreviatedNumber(value);
	case PERCENT:
		return CString(TimesHundred(value), decimals) + CString("%");
	case SPEED:
		return CString(value, decimals) + Localise("KPH");
	case DISTANCE:
		return CString(value, decimals) + Localise("KM");
	}
	return CString();
}

}  // namespace

// The list is borrowed from the model book and is not to be deleted. Both the detail window and
// the sunken ships' rows come through here, so they choose models by the same rule.
const CHistoricalModelList* CBrigadeView::FindModelList(const CSubUnit& subUnit)
{
	const CCountryTag& builder = subUnit.GetBuilderOrOwner();
	// The book is asked by the type's index in the database, found through the definition's key
	// rather than taken from the sub-unit's own definition.
	const CSubUnitDefinition* type = CSubUnitDataBase::GetInstance().FindByKey(subUnit.GetDefinition().GetKey());
	if (builder.IsNull() || type == nullptr)
		return nullptr;
	return CHistoricalModelBook::GetInstance().GetList(builder, type->GetIndex());
}

// CBrigadeStatsEntry -------------------------------------------------------------------------------

CBrigadeStatsEntry::CBrigadeStatsEntry(CKyvGui* gui, const CString& label, const CString& value)
    : CStandardlistboxItem(gui, nullptr, CString(ROW_TYPE)), m_Label(label), m_Value(value)
{
	// The texts are kept in the members whatever the row window holds, so GetLabel and GetValue
	// work even without a window. Each gadget is tried as an instant text box first and as a plain
	// text box second, so the interface may define either.
	if (TWindow* row = GetRowWindow())
		for (const auto& [name, text] : {std::pair<const char*, const CString*>{"label", &m_Label}, {"value", &m_Value}})
		{
			if (CInstantTextBox* box = row->GetInstantTextBox(CString(name)))
				box->SetText(*text);
			else if (CTextBox* plain = row->GetTextBox(CString(name)))
				plain->SetText(*text);
		}
}

// CBrigadeView -------------------------------------------------------------------------------------

CBrigadeView::CBrigadeView(CSubUnit* subUnit, CBrigadeViewHost* screen) : m_pScreen(screen)
{
	// Without a sub-unit the id stays null, FindSubUnit finds nothing and the first Update ends
	// the view.
	if (subUnit != nullptr)
	{
		m_SubUnit = subUnit->GetId();
		m_Name = subUnit->GetName();
	}
	// The window is created only when the interface knows its type; otherwise m_pWindow stays
	// null, and the later methods check for that. A window also proves that gui is not null, which
	// the code after the early return relies on.
	CKyvGui* gui = screen != nullptr ? screen->GetGui() : nullptr;
	if (gui != nullptr && gui->FindType(CString(WINDOW_TYPE)) != nullptr)
		m_pWindow = gui->CreateWindow(CString(WINDOW_TYPE));
	CFixedWindow* window = GetWindow();
	if (window == nullptr || subUnit == nullptr)
		return;
	// The list is a type of its own, put into the window as "list".
	m_pList = dynamic_cast<CGuiListbox*>(window->GetGadget(CString("list")));
	// A list already in the window is used as it is; only when there is none is one created from
	// its own type and added. If neither works, m_pList stays null and AddRow does nothing.
	if (m_pList == nullptr && gui->FindType(CString(LIST_TYPE)) != nullptr)
		if ((m_pList = dynamic_cast<CGuiListbox*>(gui->CreateListbox(CString(LIST_TYPE)))) != nullptr)
			window->AddGadget(CString("list"), m_pList);
	// The picture is the sample interface's own until unit pictures exist.
	if (CInstantTextBox* label = window->GetInstantTextBox(CString("label")))
		label->SetText(GetModelLine(*subUnit));
	// The observers are members of this view. They outlive their use because the destructor's body
	// releases the window before the members are destroyed.
	if (TButton* close = window->GetButton(CString("close")))
		close->Attach(&m_CloseObserver);
	if (TButton* sunk = window->GetButton(CString("sunk")))
		sunk->Attach(&m_SunkObserver);
	if (TButton* pride = window->GetButton(CString("make_pride")))
		pride->Attach(&m_PrideObserver);
	window->Show();
	window->BringToFront();
	if (CEditBox* name = window->GetEditBox(CString("subunit_name")))
	{
		// The destructor compares this box with the sub-unit's name, so it must start from the
		// current one: any other non-empty text would go out as a rename even if the player typed
		// nothing.
		name->SetText(subUnit->GetName());
		name->AddForbiddenCharacter('"');
		name->RefreshText();
	}
	// From here on the order of the calls is the order of the rows in the list: statistics, a
	// spacer, adjusters, another spacer, then the models under their heading.
	AddStatisticRows(*subUnit);
	AddRow(CString(), CString());
	const CSubUnitDefinition& definition = subUnit->GetDefinition();
	AddAdjusterRows(Localise("NIGHT_ADJUSTER"), definition.GetNightAdjuster());
	AddAdjusterRows(Localise("FORT_ADJUSTER"), definition.GetFortAdjuster());
	AddAdjusterRows(Localise("RIVER_ADJUSTER"), definition.GetRiverAdjuster());
	AddAdjusterRows(Localise("AMPH_ADJUSTER"), definition.GetAmphibiousAdjuster());
	// Without a map there are no terrain rows. The terrain's index selects the adjuster in the
	// definition, so a terrain whose index is negative or not below the definition's count is
	// passed over instead of being read out of range.
	if (const CMap* map = CMap::GetInstance())
		for (const CTerrain* terrain : map->GetTerrains())
			if (terrain != nullptr && terrain->GetIndex() >= 0 && terrain->GetIndex() < definition.GetTerrainAdjusterCount())
				AddAdjusterRows(terrain->GetName(), definition.GetTerrainAdjuster(terrain->GetIndex()));
	AddRow(CString(), CString());
	AddRow(Localise("UNIT_MODELS"), CString());
	AddModelRows(*subUnit);
	if (m_pList != nullptr)
	{
		// Done after the last row has been added, so that the layout covers them all.
		m_pList->Relayout();
		m_pList->ShowAll();
	}
}

// The order matters: the typed name is read while the edit box still exists, the items go while
// the list still exists, and the window is released last.
CBrigadeView::~CBrigadeView()
{
	CFixedWindow* window = GetWindow();
	const CSubUnit* subUnit = FindSubUnit();
	// A new name goes out as a command; the sub-unit takes it when the command runs.
	if (window != nullptr && subUnit != nullptr && m_pScreen != nullptr)
		if (const CEditBox* box = window->GetEditBox(CString("subunit_name")))
		{
			// Trimming comes before both tests, so a name of blanks counts as empty and blanks
			// added around the old name count as no change. Neither posts a command.
			const CString name = box->GetText().Trim();
			if (!name.IsEmpty() && !(name == subUnit->GetName()))
				m_pScreen->PostCommand(std::make_unique<CRenameSubUnitCommand>(subUnit, name));
		}
	if (m_pList != nullptr)
		m_pList->DeleteAllItems();
	// These pointers are borrowed from the list, whose items have just been deleted.
	m_Rows.clear();
	CGui::Release(m_pWindow);
}

// Gives null both when no window was created and when the created object is of another kind.
CFixedWindow* CBrigadeView::GetWindow() const
{
	return dynamic_cast<CFixedWindow*>(m_pWindow);
}

// The cast makes an id that belongs to some other kind of object count as gone too.
CSubUnit* CBrigadeView::FindSubUnit() const
{
	return m_SubUnit.IsNull() ? nullptr : dynamic_cast<CSubUnit*>(FindObjectById(m_SubUnit));
}

// Keeps the ship buttons in step with the game and tells the screen whether to keep the view. The
// sub-unit is tested first, since everything below reads it; missing buttons are simply passed
// over.
bool CBrigadeView::Update()
{
	const CSubUnit* subUnit = FindSubUnit();
	if (subUnit == nullptr)
		return false;
	CFixedWindow* window = GetWindow();
	TButton* sunk = window != nullptr ? window->GetButton(CString("sunk")) : nullptr;
	TButton* pride = window != nullptr ? window->GetButton(CString("make_pride")) : nullptr;
	if (subUnit->IsShip())
	{
		if (sunk != nullptr)
		{
			// The button is usable once at least one sunk ship names this one as its sinker. The
			// sunk ships are searched anew at each update, so the button wakes up while the window
			// is open.
			bool any = false;
			if (const CCurrentGameState* state = CCurrentGameState::GetInstance())
				any = std::any_of(state->GetSunkShips().begin(), state->GetSunkShips().end(),
				                  [this](const std::unique_ptr<CSubUnit>& ship) { return ship->GetSunkById() == m_SubUnit; });
			if (any)
				sunk->Enable();
			else
				sunk->Disable();
		}
		if (pride != nullptr)
		{
			// Three cases: a type that cannot be the pride has no button, the present pride shows
			// it greyed out, and any other ship may press it.
			if (!subUnit->GetDefinition().CanBePride())
				pride->Hide();
			else if (subUnit->IsPride())
				pride->Disable();
			else
				pride->Enable();
		}
	}
	else
	{
		if (sunk != nullptr)
			sunk->Hide();
		if (pride != nullptr)
			pride->Hide();
	}
	// The close button only sets the flag. The view is not deleted inside its own button's
	// callback but ends through this result.
	return !m_Closed;
}

// Appends to the list and to m_Rows together, which keeps the two in the same order. Without an
// interface or a list it adds nothing, so the callers need not check.
void CBrigadeView::AddRow(const CString& label, const CString& value)
{
	CKyvGui* gui = m_pScreen != nullptr ? m_pScreen->GetGui() : nullptr;
	if (gui == nullptr || m_pList == nullptr)
		return;
	auto* row = new CBrigadeStatsEntry(gui, label, value);
	m_Rows.push_back(row);
	m_pList->AddItem(row, true);
}

void CBrigadeView::AddStatisticRows(const CSubUnit& subUnit)
{
	const CSubUnitDefinition& definition = subUnit.GetDefinition();
	// Pairs a localised label with a value from the definition. Rows that depend on this
	// particular sub-unit, such as its strength, experience and consumption, are added directly
	// with AddRow instead.
	const auto statistic = [&](const char* key, ESubUnitStatistic which, int decimals, EFormat format) {
		AddRow(Localise(key), FormatStatistic(definition.GetStatistic(which), decimals, format));
	};
	AddRow(Localise("UNIT_STATS"), CString());
	AddRow(Localise("BV_STRENGTH"), subUnit.GetStrengthText());
	AddRow(Localise("BV_EXPERIENCE"), CString(subUnit.GetExperience(), 1));
	if (definition.IsLand())
		statistic("MAX_STRENGTH", STAT_MAX_STRENGTH, 0, ABBREVIATED);
	statistic("DEFAULT_ORG", STAT_DEFAULT_ORGANISATION, 1, PLAIN);
	statistic("DEFAULT_MORALE", STAT_DEFAULT_MORALE, 1, PERCENT);
	statistic("RADIO_STRENGTH", STAT_RADIO_STRENGTH, 2, PLAIN);
	statistic("MAXIMUM_SPEED", STAT_MAXIMUM_SPEED, 2, SPEED);
	AddRow(Localise("SUPPLY_CONSUMPTION"), CString(subUnit.GetSupplyConsumption(false), 2));
	AddRow(Localise("FUEL_CONSUMPTION"), CString(subUnit.GetFuelConsumption(false), 2));
	// The table holds the land, naval and air rows together whatever its name says, so the section
	// test is what keeps a ship from showing softness or a regiment from showing its hull.
	for (const SStatisticRow& row : LAND_ROWS)
		if (InSection(definition, row.m_Section))
			statistic(row.m_Key, row.m_Statistic, row.m_Decimals, row.m_Format);
}

// Only a plus sign is added here; a negative number brings its own minus. A stored 0.150 with
// timesHundred gives "+15.00%", while a stored 2.500 without it gives "+2.50%".
CString CBrigadeView::FormatAdjusterValue(const CFixedPoint& value, bool timesHundred)
{
	const CString number(timesHundred ? TimesHundred(value) : value, 2);
	return (value.GetRaw() > 0 ? CString("+") : CString()) + number + CString("%");
}

// Writes up to four rows, each labelled with the prefix, a space and the name of the value. Zero
// values are left out, so an adjuster without effect leaves no trace in the list.
void CBrigadeView::AddAdjusterRows(const CString& prefix, const CUnitAdjuster& adjuster)
{
	const struct
	{
		const char* key;
		CFixedPoint value;
		// Attrition is the one value not scaled; setting this wrongly would show it a hundred
		// times too large.
		bool timesHundred;
	} values[] = {{"UA_ATTACK", adjuster.GetAttack(), true},
	              {"UA_DEFENCE", adjuster.GetDefence(), true},
	              {"UA_MOVEMENT", adjuster.GetMovement(), true},
	              {"UA_ATTRITION", adjuster.GetAttrition(), false}};
	for (const auto& entry : values)
		if (entry.value.GetRaw() != 0)
			AddRow(prefix + CString(" ") + Localise(entry.key), FormatAdjusterValue(entry.value, entry.timesHundred));
}

void CBrigadeView::AddModelRows(const CSubUnit& subUnit)
{
	// Null when the tag is null or gives no country; models are then left unnamed, but the rows
	// are still added.
	const CCountry* builder = subUnit.GetBuilderOrOwner().IsNull() ? nullptr : subUnit.GetBuilderOrOwner().GetCountry();
	for (const CSubUnit::SComponent& component : subUnit.GetComponents())
	{
		const CTechnology* technology = component.m_pTechnology;
		// Components without a technology have neither a name nor a model to show.
		if (technology == nullptr)
			continue;
		CString value;
		if (technology->CanUpgrade())
			value = CString("\xA7Y");
		// A technology with a single level has no model names to choose from, so it reads yes or
		// no: level 0 is no, and anything above is yes.
		if (technology->IsOneLevelOnly())
			value = value + Localise(component.m_Level > 0 ? "YES" : "NO");
		else if (builder != nullptr)
			value = value + builder->GetModelName(*technology, component.m_Level);
		// Progress towards the next level follows the value, so a stored 0.250 adds "(+25.00%)".
		// It is left out at zero.
		if (component.m_Progress.GetRaw() > 0)
			value = value + CString(" \xA7W(+") + CString(TimesHundred(component.m_Progress), 2) + CString("%)");
		AddRow(technology->GetName(), value);
	}
}

CString CBrigadeView::GetModelLine(const CSubUnit& subUnit)
{
	const CHistoricalModelList* list = FindModelList(subUnit);
	const CHistoricalModel* closest = list != nullptr ? list->FindClosestModel(subUnit) : nullptr;
	if (closest == nullptr)
		return subUnit.GetDefinition().GetName();
	// A closest model implies that the list exists, so it is not tested again. The two searches
	// are compared by pointer: if the matching one gives anything other than the closest, null
	// included, the "+*" is added.
	const CHistoricalModel* exact = list->FindMatchingModel(subUnit);
	return CString("(\xA7Y") + closest->GetDisplayName() + (closest != exact ? CString("+*") : CString()) +
	       CString("\xA7W)\n");
}

// The new view stores the ship's id and the screen owns it, so it does not depend on this window
// staying open.
void CBrigadeView::OnShowSunkShips()
{
	if (CSubUnit* ship = FindSubUnit(); ship != nullptr && m_pScreen != nullptr)
		m_pScreen->AddUpdateable(new CSunkenShipsView(ship, m_pScreen));
}

// Nothing is changed yet: the command is posted only if the player agrees in the dialog.
void CBrigadeView::OnMakePride()
{
	if (CSubUnit* ship = FindSubUnit(); ship != nullptr && m_pScreen != nullptr)
		m_pScreen->AddUpdateable(new CConfirmMakePride(m_pScreen, ship));
}

// CSunkenShipEntry ---------------------------------------------------------------------------------

CSunkenShipEntry::CSunkenShipEntry(CKyvGui* gui, const CSubUnit& ship) : CStandardlistboxItem(gui, nullptr, CString(ROW_TYPE))
{
	// Each gadget is looked up on its own, so a row layout that lacks one still shows the others.
	// The ship is only read here and no reference to it is kept.
	TWindow* row = GetRowWindow();
	if (row == nullptr)
		return;
	// The type's counter where the graphics have one (else the interface's picture stays),
	// and the owner's flag.
	if (CIcon* counter = row->GetIcon(CString("counter_type")))
		counter->SetSpriteType(CString("GFX_counter_") + ship.GetDefinition().GetKey());
	// The flag's id is the owner's index plus one, so index 0 uses id 1. A ship without an owner
	// keeps the interface's picture.
	if (CIcon* flag = row->GetIcon(CString("country")); flag != nullptr && !ship.GetOwner().IsNull())
		flag->SetId(ship.GetOwner().GetIndex() + 1);
	if (CInstantTextBox* name = row->GetInstantTextBox(CString("name")))
		name->SetText(ship.GetName());
	const CHistoricalModelList* list = CBrigadeView::FindModelList(ship);
	const CHistoricalModel* closest = list != nullptr ? list->FindClosestModel(ship) : nullptr;
	// Starts from the type's name, which stays when there is no closest model. Otherwise the rule
	// is that of GetModelLine, without its colour marks, brackets and line feed.
	CString model = ship.GetDefinition().GetName();
	if (closest != nullptr)
		model = closest->GetDisplayName() + (closest != list->FindMatchingModel(ship) ? CString("+*") : CString());
	if (CInstantTextBox* text = row->GetInstantTextBox(CString("model")))
		text->SetText(model);
}

// CSunkenShipsView ---------------------------------------------------------------------------------

CSunkenShipsView::CSunkenShipsView(CSubUnit* ship, CBrigadeViewHost* screen)
{
	// A null ship leaves the id null, which makes the first Update return false.
	if (ship != nullptr)
		m_Ship = ship->GetId();
	CKyvGui* gui = screen != nullptr ? screen->GetGui() : nullptr;
	if (gui != nullptr && gui->FindType(CString(WINDOW_TYPE)) != nullptr)
		m_pWindow = gui->CreateWindow(CString(WINDOW_TYPE));
	CFixedWindow* window = GetWindow();
	if (window == nullptr || ship == nullptr)
		return;
	if (gui->FindType(CString(LIST_TYPE)) != nullptr)
		if ((m_pList = dynamic_cast<CGuiListbox*>(gui->CreateListbox(CString(LIST_TYPE)))) != nullptr)
			window->AddGadget(CString("list"), m_pList);
	if (TButton* close = window->GetButton(CString("close")))
		close->Attach(&m_CloseObserver);
	if (const CCurrentGameState* state = CCurrentGameState::GetInstance())
		for (const std::unique_ptr<CSubUnit>& sunk : state->GetSunkShips())
			if (sunk->GetSunkById() == m_Ship)
			{
				// The id is recorded before the list is checked, so GetListed is complete even
				// when the interface has no list to show.
				m_Listed.push_back(sunk->GetId());
				if (m_pList != nullptr)
					m_pList->AddItem(new CSunkenShipEntry(gui, *sunk), true);
			}
	if (CInstantTextBox* label = window->GetInstantTextBox(CString("label")))
	{
		CLocalisedText text(CString("SUNK_SHIP_LABEL"));
		text.AddStringArgument(CString("NAME"), ship->GetName());
		label->SetText(text.Format(CSettings::GetTextSettings()));
	}
	window->Show();
	window->BringToFront();
	if (m_pList != nullptr)
	{
		m_pList->Relayout();
		m_pList->ShowAll();
	}
}

// The items are deleted before the window that holds their list is released.
CSunkenShipsView::~CSunkenShipsView()
{
	if (m_pList != nullptr)
		m_pList->DeleteAllItems();
	CGui::Release(m_pWindow);
}

CFixedWindow* CSunkenShipsView::GetWindow() const
{
	return dynamic_cast<CFixedWindow*>(m_pWindow);
}

// The ship is looked up by id at each update, because the game may remove it while the window is
// open.
bool CSunkenShipsView::Update()
{
	return !m_Closed && !m_Ship.IsNull() && FindObjectById(m_Ship) != nullptr;
}

// CConfirmMakePride --------------------------------------------------------------------------------

CConfirmMakePride::CConfirmMakePride(CBrigadeViewHost* screen, CSubUnit* ship)
    : CKyvDialog(screen != nullptr ? screen->GetDialogScreen() : nullptr, CString("DefaultConfirm")), m_pScreen(screen)
{
	// Returning here leaves m_Ship null, so IsValid reports false and the dialog has no ship to
	// act on.
	if (ship == nullptr)
		return;
	m_Ship = ship->GetId();
	SetTitle(Localise("CONFIRM_MAKE_PRIDE_TITLE"));
	CLocalisedText description(CString("CONFIRM_MAKE_PRIDE_DESC"));
	description.AddStringArgument(CString("EFFECTS"), GetEffectsText(*ship));
	SetDescription(description.Format(CSettings::GetTextSettings()));
}

// Puts the question's text together from the present state of the game without changing it. The
// experience and sunk-ship lines are always there; the line on the old pride needs a previous
// ship, and the dissent line needs a cost above zero as well.
CString CConfirmMakePride::GetEffectsText(const CSubUnit& ship)
{
	const SGrammar settings = CSettings::GetTextSettings();
	CLocalisedText experience(CString("MAKE_PRIDE_EXP_EFFECT"));
	experience.AddStringArgument(CString("NAME"), ship.GetName());
	experience.AddStringArgument(
	    CString("EXP"), CString(CDefines::GetInstance()->GetMilitaryValue(CDefines::PRIDE_BONUS_EXP), 0));
	CLocalisedText sunk(CString("MAKE_PRIDE_SUNK_EFFECT"));
	sunk.AddStringArgument(CString("NAME"), ship.GetName());
	CString text = experience.Format(settings) + sunk.Format(settings);
	const CCountry* owner = ship.GetOwner().IsNull() ? nullptr : ship.GetOwner().GetCountry();
	const CSubUnit* previous = owner != nullptr ? owner->GetPrideShip() : nullptr;
	// A ship that already is the pride replaces nobody, so comparing the pointers keeps it from
	// being named as its own predecessor.
	if (previous != nullptr && previous != &ship)
	{
		CLocalisedText old(CString("MAKE_PRIDE_PREVIOUS_EFFECT"));
		old.AddStringArgument(CString("OLD_NAME"), previous->GetName());
		text = text + old.Format(settings);
		if (const CFixedPoint dissent = CCountry::GetPrideRedesignationDissent(previous, &ship); dissent.GetRaw() > 0)
		{
			CLocalisedText line(CString("MAKE_PRIDE_DISSENT_EFFECT"));
			line.AddStringArgument(CString("DISSENT"), CString(dissent, 2));
			text = text + line.Format(settings);
		}
	}
	return text;
}

// A ship that disappears while the question is open makes the dialog invalid, as does an id that
// no longer belongs to a sub-unit.
bool CConfirmMakePride::IsValid() const
{
	return !m_Ship.IsNull() && dynamic_cast<CSubUnit*>(FindObjectById(m_Ship)) != nullptr;
}

void CConfirmMakePride::OnAgree()
{
	// Looked up again at the moment of agreeing, since the ship may have gone since the dialog
	// opened.
	if (const auto* ship = dynamic_cast<CSubUnit*>(FindObjectById(m_Ship)); ship != nullptr && m_pScreen != nullptr)
		m_pScreen->PostCommand(std::make_unique<CMakePrideCommand>(ship));
	// Runs whether or not a command was posted, so the base dialog handles the agreement in either
	// case.
	CKyvDialog::OnAgree();
}
