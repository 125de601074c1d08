/*
 * Fills the army menu with the tree of top-level land units and their expanded children, and the
 * naval and air menus with each base followed by the units in it. Each frame Update compares the
 * list's row count with CountRows and calls Rebuild when they differ, which is how expanding a
 * unit reaches the screen. Rebuild and CountRows must therefore walk the same forces by the same
 * rules. The expanded state is kept in the unit, so it survives the rows being deleted and made
 * again.
 */
#include "militaryviews/sidemenuforces.h"

#include "country/country.h"
#include "graphics/kyvgraphics.h"
#include "gui/button.h"
#include "gui/gui.h"
#include "gui/icon.h"
#include "gui/kyvgui.h"
#include "gui/listbox.h"
#include "gui/positiontype.h"
#include "gui/scrollbar.h"
#include "gui/textbox.h"
#include "gui/window.h"
#include "map/province.h"
#include "map/provincebuilding.h"
#include "map/unitbaseprovince.h"
#include "militaryviews/unitpanelentry.h"
#include "units/unit.h"

#include <algorithm>
#include <cstdint>

namespace
{
CKyvGui* SideMenuForcesGuiOf(const CSideMenuHost* owner)
{
	return owner != nullptr ? owner->GetGui() : nullptr;
}

void SideMenuForcesSetText(TWindow* row, const char* name, const CString& text)
{
	if (CInstantTextBox* box = row != nullptr ? row->GetInstantTextBox(CString(name)) : nullptr)
		box->SetText(text);
}

CProvinceBuilding* BaseBuilding(const CProvince* province, bool air)
{
	if (province == nullptr)
		return nullptr;
	return air ? province->GetAirBase() : province->GetNavalBase();
}

// The units based in the province's naval or air base (null without one).
const CUnitList* BasedUnits(const CProvince* province, bool air)
{
	if (province == nullptr)
		return nullptr;
	const CUnitBaseProvince* base = air ? province->GetAirBaseUnits() : province->GetNavalBaseUnits();
	return base != nullptr ? &base->GetUnits() : nullptr;
}

// Detaches the observer while the button's row window still stands (the GUI may have
// deleted it with its window already, and the screen may be gone before the GUI deletes
// the list and its rows).
void Detach(CGui* gui, CGuiObject* row, TButton* button, CButtonObserver* observer)
{
	if (button != nullptr && row != nullptr && CGui::IsAlive(gui) && gui->IsLiveObject(row))
		button->Detach(observer);
}
}  // namespace

// Unit rows --------------------------------------------------------------------------------

void CBrowserUnitRow::Build(CSideMenuHost* owner, TWindow* row, CUnit* unit, CButtonObserver* expand,
                            CButtonObserver* select)
{
	// The unit is stored even without a row window, and the buttons are bound even without a unit.
	// The click handlers look the unit up each time and do nothing when it is gone.
	m_Unit.Set(unit);
	m_pGui = SideMenuForcesGuiOf(owner);
	if (row == nullptr)
		return;
	m_pExpand = row->GetButton(CString("expand"));
	if (m_pExpand != nullptr)
		m_pExpand->Attach(expand);
	m_pSelect = row->GetButton(CString("select_frame"));
	if (m_pSelect != nullptr)
		m_pSelect->Attach(select);
	if (unit == nullptr)
		return;
	// A long name or place ends in "..." within the row.
	SetFittedRowText(row, "name", unit->GetName());
	const CProvince* location = unit->GetLocationProvince();
	SetFittedRowText(row, "location", location != nullptr ? location->GetSelectableName() : CString());
	// A counter picture the graphics lack leaves the icon as its type made it.
	const CString sprite = CString(CKyvBitmapFont::COUNTER_SPRITE_PREFIX) + unit->GetVisibleTypeName();
	const CKyvGraphics* graphics = owner != nullptr ? owner->GetGraphics() : nullptr;
	if (CIcon* counter = row->GetIcon(CString("counter_type")); counter != nullptr && graphics != nullptr &&
	                                                             graphics->HasSpriteType(sprite))
		counter->SetSpriteType(sprite);
	if (CIcon* size = row->GetIcon(CString("counter_size")))
		size->SetId(unit->GetEchelonSymbolIndex() + 1);
}

void CBrowserUnitRow::Unbind(CGuiObject* row, CButtonObserver* expand, CButtonObserver* select)
{
	// Each button must be given the same observer that Build attached to it. Clearing both
	// pointers afterwards leaves nothing to do for a second call.
	Detach(m_pGui, row, m_pExpand, expand);
	Detach(m_pGui, row, m_pSelect, select);
	m_pExpand = m_pSelect = nullptr;
}

// Returns the unit, or null once it is gone, so that the caller can stop there. The button is
// switched only when its state differs from what the unit's children call for, as this may run
// every frame.
CUnit* CBrowserUnitRow::UpdateExpand() const
{
	CUnit* unit = GetUnit();
	if (unit == nullptr || m_pExpand == nullptr)
		return unit;
	const bool children = !unit->GetChildren().empty();
	if (children && m_pExpand->IsDisabled())
		m_pExpand->Enable();
	else if (!children && !m_pExpand->IsDisabled())
		m_pExpand->Disable();
	return unit;
}

// Flips the flag on the unit and leaves the list alone, so the row whose button was clicked is not
// deleted during the click.
void CBrowserUnitRow::ToggleExpanded() const
{
	// The menu's next frame finds the row count changed and fills the list again.
	if (CUnit* unit = GetUnit())
		unit->SetExpanded(!unit->IsExpanded());
}

void CBrowserUnitRow::Select(CSideMenuHost* owner) const
{
	CUnit* unit = GetUnit();
	if (unit == nullptr || owner == nullptr)
		return;
	// Cleared first, so that the unit replaces the selection instead of joining it.
	owner->ClearSelection();
	owner->AddToSelection(unit);
}

CUnitBrowserEntry::CUnitBrowserEntry(CSideMenuHost* owner, CSideMenuForces* menu, CUnit* unit, int depth)
    : CStandardlistboxItem(SideMenuForcesGuiOf(owner), nullptr, CString(ROW_TYPE)), m_pOwner(owner), m_pMenu(menu), m_Depth(depth)
{
	// The Update that follows reads the menu's offset and row room, so the menu must have called
	// LookUpBrowserOffset before it makes rows.
	m_Row.Build(owner, GetRowWindow(), unit, &m_ExpandGlue, &m_SelectGlue);
	Update();
}

CUnitBrowserEntry::~CUnitBrowserEntry()
{
	m_Row.Unbind(GetRow(), &m_ExpandGlue, &m_SelectGlue);
}

void CUnitBrowserEntry::Select()
{
	m_Row.Select(m_pOwner);
}

void CUnitBrowserEntry::Update()
{
	if (m_Row.UpdateExpand() == nullptr)
		return;
	TWindow* row = GetRowWindow();
	if (row == nullptr || m_pMenu == nullptr)
		return;
	// The indentation grows with the depth but keeps the row within the list's room: rows
	// deeper than it holds stand at the deepest indent that does (they ran past the menu's
	// box). Window positions are 16-bit: so is the indentation.
	const int indent = std::min(m_Depth * m_pMenu->GetBrowserOffsetX(), m_pMenu->GetRowRoom() - GetSize().first);
	// At depth 3 with an offset of 20, a room of 300 and a row 260 wide, the 60 is cut to 40. A
	// row wider than the room gives a negative value, which becomes 0.
	const auto x = static_cast<int16_t>(std::max(0, indent));
	const std::pair<int16_t, int16_t> at = GetPosition();
	// Moved only when the x differs, and the row keeps its y.
	if (at.first != x)
		row->SetPosition(x, at.second);
}

void CUnitBrowserEntry::ToggleExpanded()
{
	m_Row.ToggleExpanded();
}

CNavalBrowserEntry::CNavalBrowserEntry(CSideMenuHost* owner, CSideMenuForces* menu, const CString& rowType)
    : CStandardlistboxItem(SideMenuForcesGuiOf(owner), nullptr, rowType), m_pOwner(owner), m_pMenu(menu)
{
}

CAirBrowserEntry::CAirBrowserEntry(CSideMenuHost* owner, CSideMenuForces* menu, const CString& rowType)
    : CStandardlistboxItem(SideMenuForcesGuiOf(owner), nullptr, rowType), m_pOwner(owner), m_pMenu(menu)
{
}

// Uses the army menu's row type but takes no depth. The "this->" is needed because GetRowWindow
// comes from a base class that depends on the template parameter, where plain name lookup does not
// search.
template <class Base>
TBaseUnitBrowserEntry<Base>::TBaseUnitBrowserEntry(CSideMenuHost* owner, CSideMenuForces* menu, CUnit* unit)
    : Base(owner, menu, CString(CUnitBrowserEntry::ROW_TYPE))
{
	m_Row.Build(owner, this->GetRowWindow(), unit, &m_ExpandGlue, &m_SelectGlue);
	Update();
}

template <class Base>
TBaseUnitBrowserEntry<Base>::~TBaseUnitBrowserEntry()
{
	m_Row.Unbind(this->GetRow(), &m_ExpandGlue, &m_SelectGlue);
}

template <class Base>
TBaseBrowserEntry<Base>::TBaseBrowserEntry(CSideMenuHost* owner, CSideMenuForces* menu, CProvince* province, bool air)
    : Base(owner, menu, CString(ROW_TYPE)), m_pProvince(province)
{
	// A null province still makes a valid row, with an empty name and "0.00/0" as its size.
	// CSideMenuBases relies on this when an id finds no province.
	TWindow* row = this->GetRowWindow();
	SetFittedRowText(row, "name", province != nullptr ? province->GetSelectableName() : CString());
	SideMenuForcesSetText(row, "size", FormatBaseSize(province, air));
}

// The template constructors and the destructor are defined in this source file, so code elsewhere
// can link to them only for the types instantiated here. A row on another base class needs its own
// line.
template class TBaseUnitBrowserEntry<CNavalBrowserEntry>;
template class TBaseUnitBrowserEntry<CAirBrowserEntry>;
template class TBaseBrowserEntry<CNavalBrowserEntry>;
template class TBaseBrowserEntry<CAirBrowserEntry>;

CString FormatBaseSize(const CProvince* province, bool air)
{
	const CProvinceBuilding* base = BaseBuilding(province, air);
	if (base == nullptr)
		return CString("0.00/0");
	// Both levels are thousandths: the maximum cut to a whole number.
	CString text(base->GetCurrent(), 2);
	text += "/";
	// A raw maximum of 10000 gives 10, so a base at level 4.5 reads "4.50/10"; a raw 10900 would
	// read 10 as well.
	text += CString(base->GetMax().GetRaw() / 1000);
	return text;
}

// The menus -----------------------------------------------------------------------------------

CSideMenuForces::CSideMenuForces(CSideMenuHost* owner, const CString& windowType) : CSideMenu(owner, windowType)
{
	// The list is attached but not filled: Rebuild belongs to the derived menus, which are not
	// constructed yet at this point.
	AttachList(LIST_NAME);
}

bool CSideMenuForces::Reload()
{
	// A shown menu is already filled by its Show within this call. A hidden one has no list until
	// its next Show, and the Rebuild below then returns at once.
	CSideMenu::Reload();
	Rebuild();
	return true;
}

void CSideMenuForces::Show()
{
	// A reloaded window comes without the list.
	AttachList(LIST_NAME);
	CSideMenu::Show();
	Rebuild();
}

CGuiListbox* CSideMenuForces::GetList() const
{
	// Looked up every frame: the name is made once.
	static const CString name(LIST_NAME);
	return FindList(name);
}

CGuiListbox* CSideMenuForces::ClearList()
{
	CGuiListbox* list = GetList();
	if (list != nullptr)
		list->DeleteAllItems();
	return list;
}

void CSideMenuForces::LookUpBrowserOffset()
{
	const CKyvGui* gui = GetOwner() != nullptr ? GetOwner()->GetGui() : nullptr;
	const auto* offset = gui != nullptr ? dynamic_cast<const CPositionType*>(gui->FindType(CString(OFFSET_TYPE)))
	                                    : nullptr;
	// Without the position type the offset is 0, and children stand at the same x as their
	// parents.
	m_BrowserOffsetX = offset != nullptr ? offset->GetX() : 0;
	// In a list 300 wide, a scroll bar at x 284 leaves a room of 284. A bar at 0 or beyond the
	// width is ignored and the full 300 stays; without a list the room is 0, which puts every row
	// at x 0.
	const CGuiListbox* list = GetList();
	m_RowRoom = list != nullptr ? list->GetSize().first : 0;
	// The scroll bar stands inside the list's right edge: the rows end where it begins,
	// shown or not, so that they do not move when it comes and goes.
	if (const CScrollbar* bar = list != nullptr ? list->GetScrollbar() : nullptr)
		if (const int x = bar->GetPosition().first; x > 0 && x < m_RowRoom)
			m_RowRoom = x;
}

void CSideMenuForces::Update()
{
	CGuiListbox* list = GetList();
	if (list == nullptr)
		return;
	// CountRows makes no rows, it only counts what Rebuild would add. If the two disagreed on any
	// case, the list would be deleted and filled again every frame.
	if (list->GetItemCount() != CountRows())
	{
		Rebuild();
		return;
	}
	// The offset once a frame for every row.
	LookUpBrowserOffset();
	for (CStandardlistboxItem* row : list->GetItems())
		row->Update();
}

template <class List>
void CSideMenuForces::AddUnitRows(CGuiListbox& list, const List& units, int depth, bool landOnly)
{
	// The filter applies at depth 0 alone: a subordinate unit is skipped there, because it appears
	// below its parent once that is expanded. Children pass without a test, and each expanded unit
	// is followed directly by its own subtree, which gives the rows their tree order.
	for (CUnit* unit : units)
	{
		if (depth == 0 && (!unit->IsTopLevel() || (landOnly && !unit->IsArmy())))
			continue;
		list.AddItem(MakeUnitRow(unit, depth), false);
		if (unit->IsExpanded())
			AddUnitRows(list, unit->GetChildren(), depth + 1, landOnly);
	}
}

// Must keep the same skip test and the same descent as AddUnitRows. An expanded unit with two
// collapsed children counts 3 rows; collapsed, it counts 1.
template <class List>
int CSideMenuForces::CountUnitRows(const List& units, int depth, bool landOnly)
{
	int rows = 0;
	for (const CUnit* unit : units)
	{
		if (depth == 0 && (!unit->IsTopLevel() || (landOnly && !unit->IsArmy())))
			continue;
		++rows;
		if (unit->IsExpanded())
			rows += CountUnitRows(unit->GetChildren(), depth + 1, landOnly);
	}
	return rows;
}

// The army menu ------------------------------------------------------------------------------

CSideMenuArmy::CSideMenuArmy(CSideMenuHost* owner) : CSideMenuForces(owner, CString(WINDOW_TYPES[1]))
{
}

void CSideMenuArmy::Rebuild()
{
	CGuiListbox* list = ClearList();
	if (list == nullptr)
		return;
	// Comes before the rows are made, since each new row reads the offset and the room in its
	// constructor.
	LookUpBrowserOffset();
	if (const CCountry* country = GetOwner() != nullptr ? GetOwner()->GetPlayerCountry() : nullptr)
		AddUnitRows(*list, country->GetUnits(), 0, true);
	list->Relayout();
	// The layout placed every row at the border: the indentation goes on again.
	for (CStandardlistboxItem* row : list->GetItems())
		row->Update();
}

int CSideMenuArmy::CountRows() const
{
	const CCountry* country = GetOwner() != nullptr ? GetOwner()->GetPlayerCountry() : nullptr;
	// The 0 without a country matches the empty list that Rebuild leaves, so Update does not fill
	// it again.
	return country != nullptr ? CountUnitRows(country->GetUnits(), 0, true) : 0;
}

CStandardlistboxItem* CSideMenuArmy::MakeUnitRow(CUnit* unit, int depth)
{
	return new CUnitBrowserEntry(GetOwner(), this, unit, depth);
}

// The naval and air menus ----------------------------------------------------------------------

CSideMenuBases::CSideMenuBases(CSideMenuHost* owner, const CString& windowType, bool air)
    : CSideMenuForces(owner, windowType), m_Air(air)
{
}

void CSideMenuBases::Rebuild()
{
	CGuiListbox* list = ClearList();
	if (list == nullptr)
		return;
	CCountry* country = GetOwner() != nullptr ? GetOwner()->GetPlayerCountry() : nullptr;
	if (country != nullptr)
		for (const int id : m_Air ? country->GetAirBases() : country->GetNavalBases())
		{
			CProvince* province = CProvince::FindById(id);
			// The base row is added even when the id finds no province, and CountRows counts it
			// too. Skipping it in one of the two would keep the counts apart.
			list->AddItem(MakeBaseRow(province), false);
			// Starting at depth 1 passes by the top-level filter in AddUnitRows, so a unit that is
			// subordinate to another is still listed at its base.
			if (const CUnitList* units = BasedUnits(province, m_Air))
				AddUnitRows(*list, *units, 1, false);
		}
	list->Relayout();
}

int CSideMenuBases::CountRows() const
{
	CCountry* country = GetOwner() != nullptr ? GetOwner()->GetPlayerCountry() : nullptr;
	if (country == nullptr)
		return 0;
	// Two bases, the first with three collapsed units and the second empty, give 2 + 3 = 5 rows.
	int rows = 0;
	for (const int id : m_Air ? country->GetAirBases() : country->GetNavalBases())
	{
		++rows;
		if (const CUnitList* units = BasedUnits(CProvince::FindById(id), m_Air))
			rows += CountUnitRows(*units, 1, false);
	}
	return rows;
}

// The false makes the shared Rebuild and CountRows walk the country's naval bases; the air menu
// passes true for its air bases.
CSideMenuNaval::CSideMenuNaval(CSideMenuHost* owner) : CSideMenuBases(owner, CString(WINDOW_TYPES[2]), false)
{
}

// AddUnitRows passes a depth for the army menu's indentation; a naval row has no use for it, and
// neither has an air row.
CStandardlistboxItem* CSideMenuNaval::MakeUnitRow(CUnit* unit, int depth)
{
	(void)depth;
	return new CNavalUnitBrowserEntry(GetOwner(), this, unit);
}

CStandardlistboxItem* CSideMenuNaval::MakeBaseRow(CProvince* province)
{
	return new CNavalBaseBrowserEntry(GetOwner(), this, province);
}

CSideMenuAir::CSideMenuAir(CSideMenuHost* owner) : CSideMenuBases(owner, CString(WINDOW_TYPES[3]), true)
{
}

CStandardlistboxItem* CSideMenuAir::MakeUnitRow(CUnit* unit, int depth)
{
	(void)depth;
	return new CAirUnitBrowserEntry(GetOwner(), this, unit);
}

// Called by Rebuild once for each air base id, possibly with a null province, which the row
// accepts.
CStandardlistboxItem* CSideMenuAir::MakeBaseRow(CProvince* province)
{
	return new CAirBaseBrowserEntry(GetOwner(), this, province);
}
