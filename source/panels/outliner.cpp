/*
 * Lists the local player's units, combats and objective requests by category. Update drives it: it
 * takes the wanted categories from the check boxes, gathers candidates from the game state when a
 * snapshot of counters has changed or enough updates have passed, compares them with the rows and
 * rebuilds the list when they differ. The categories own the rows and the list box displays them,
 * so rows leave the list before they are deleted. A category's shown flag says what is wanted, its
 * built flag what the rows stand for; Update brings the two level at its end. The wanted
 * categories and the panel's open state are kept together in one list of numbers in the settings.
 */
#include "panels/outliner.h"

#include "combat/combat.h"
#include "combat/combatmanager.h"
#include "core/exception.h"
#include "country/country.h"
#include "country/countrytag.h"
#include "defs/settings.h"
#include "gamestate/currentgamestate.h"
#include "gui/button.h"
#include "gui/checkbox.h"
#include "gui/gui.h"
#include "gui/kyvgui.h"
#include "gui/listbox.h"
#include "gui/scrollbar.h"
#include "gui/textbox.h"
#include "gui/window.h"
#include "log/logstream.h"
#include "map/map.h"
#include "map/province.h"
#include "text/localisedtext.h"
#include "units/unit.h"
#include "map/unitbaseprovince.h"

#include <algorithm>

namespace
{
// Indexed by category number. Entry 0 is blank, and GetOutLinerCategoryTitle returns an empty
// string for it without reading the table.
constexpr const char* TITLE_KEYS[OUTLINER_OPEN] = {
    "",          "ARMIES",           "NAVIES",          "OL_AIR_UNITS", "OL_ALLIED_OBJECTIVE",
    "OL_COMBATS", "OL_NAVAL_COMBAT", "OL_AIR_COMBAT", "OL_WE_BOMB",   "OL_BOMB_ON_US",
};
// The order in which the change detection looks at the categories.
constexpr int COMPARED_CATEGORIES[] = {1, 2, 3, 5, 6, 7, 8, 9, 4};
// GetMaximumListHeight rounds the room left on the screen down to a multiple of the step, then
// takes off the margin: 700 pixels of room give 43 steps, or 688, and a list of 640.
constexpr int ROW_STEP = 16;
constexpr int LIST_MARGIN = 48;

// This is the live list: a change to it alters the settings in memory at once, and
// OnConfigurationClose is where the panel saves them to disk.
CList<int>& SettingsList()
{
	return CSettings::GetInstance().GetOutlinerList();
}

// Update marks checked categories as shown on each call, so without this test the settings list
// would keep growing.
void AddOnce(CList<int>& list, int number)
{
	if (!list.Contains(number))
		list.AddTail(number);
}

// A combat is reached through each of its units but must give a single row. The first sighting
// fixes its place in the list.
template <class T>
void AppendOnce(std::vector<T*>& list, T* item)
{
	if (std::find(list.begin(), list.end(), item) == list.end())
		list.push_back(item);
}

bool IsBombingKind(int kind)
{
	return kind == CCombat::GROUND_BOMBING || kind == CCombat::LAND_BOMBING || kind == CCombat::NAVAL_BOMBING;
}

// A unit without a parent, or a fleet or air unit attached to an army.
bool IsBranchHead(const CUnit& unit)
{
	const CUnit* parent = unit.GetParent();
	return parent == nullptr || ((unit.IsNavy() || unit.IsAir()) && parent->IsArmy());
}

// A unit whose parent, or a unit above that, is commanded by a computer agent.
bool IsUnderAgentAbove(const CUnit& unit)
{
	return unit.GetParent() != nullptr && unit.GetParent()->IsUnderAIAgent();
}

// Files a combat under its category. The unit through which it was reached matters for bombings
// alone, and a kind that matches none of the cases is dropped.
void SortCombat(SOutLinerCandidates& candidates, CCombat* combat, const CUnit& unit)
{
	switch (combat->GetCombatKind())
	{
	case CCombat::LAND: AppendOnce(candidates.m_LandCombats, combat); break;
	case CCombat::NAVAL: AppendOnce(candidates.m_NavalCombats, combat); break;
	case CCombat::AIR: AppendOnce(candidates.m_AirCombats, combat); break;
	default:
		if (IsBombingKind(combat->GetCombatKind()))
		{
			// The walked units are the player's own: an air unit bombs, anything else is bombed.
			if (unit.IsAir())
				AppendOnce(candidates.m_WeBomb, combat);
			else
				AppendOnce(candidates.m_BombOnUs, combat);
		}
		break;
	}
}

CCountry* LocalCountry()
{
	const CCurrentGameState* state = GetCurrentGameState();
	return state != nullptr ? state->GetPlayerTag().GetCountry() : nullptr;
}

// The list box of that type in the window under its name: the window's own when its type
// has one, else made from the type and put in (hidden).
CGuiListbox* AttachList(CGui& gui, CFixedWindow& window, const char* name)
{
	if (auto* own = dynamic_cast<CGuiListbox*>(window.GetGadget(CString(name))))
		return own;
	// Null here, for a type that is missing or is no list box, means the caller goes on without a
	// list.
	auto* list = dynamic_cast<CGuiListbox*>(gui.CreateListbox(CString(name)));
	if (list == nullptr)
		return nullptr;
	window.AddGadget(CString(name), list);
	list->Hide();
	return list;
}

int UnitProvince(const CUnit& unit)
{
	// Base 0 counts as no base: a unit with base 12 and location 40 gives 12, one with base 0
	// gives 40.
	const int base = unit.GetBase();
	return base != 0 ? base : unit.GetLocation();
}
}  // namespace

// Free functions --------------------------------------------------------------------------

CString GetOutLinerCategoryTitle(int number)
{
	if (number < 1 || number >= OUTLINER_OPEN)
		return CString();
	return CLocalisedText(CString(TITLE_KEYS[number])).Format(CSettings::GetTextSettings());
}

// Adds the unit first and its children after it, depth first. A collapsed unit hides its whole
// subtree: with A expanded over B and D, and B collapsed over C, the list gets A, B, D. The unit
// must not be null.
void CollectUnitBranch(std::vector<CUnit*>& list, CUnit* unit)
{
	list.push_back(unit);
	if (unit->IsExpanded())
		for (CUnit* child : unit->GetChildren())
			CollectUnitBranch(list, child);
}

// Finds the combats from the units' side, so a combat with several of the country's units in it
// turns up repeatedly and AppendOnce drops the repeats.
void CollectCountryCombats(std::vector<CCombat*>& list, const CCountry& country, int kind)
{
	for (const CUnit* unit : country.GetUnits())
	{
		if (!unit->IsInCombat())
			continue;
		for (CCombat* combat : unit->GetCombatList())
			if (combat->GetCombatKind() == kind)
				AppendOnce(list, combat);
	}
}

void SortCountryCombats(SOutLinerCandidates& candidates, const CCountry& country)
{
	for (const CUnit* unit : country.GetUnits())
	{
		if (unit->IsInCombat())
			for (CCombat* combat : unit->GetCombatList())
				SortCombat(candidates, combat, *unit);
		// A unit's bombing is kept apart from its combat list, so it is looked at even when the
		// unit is not in combat.
		if (CCombat* bombing = unit->GetBombing())
			SortCombat(candidates, bombing, *unit);
	}
}

// Looks the combat up among those its province holds now. The given pointer is compared and not
// dereferenced here, so the question can be asked about a combat that may have ended; null means
// it is not listed there.
CCombat* FindListedCombat(int province, const CCombat* combat, bool bombing)
{
	const CMap* map = CMap::GetInstance();
	const CProvince* place = map != nullptr ? map->FindProvince(province) : nullptr;
	if (place == nullptr || combat == nullptr)
		return nullptr;
	if (bombing)
		return place->GetBombing() == combat ? place->GetBombing() : nullptr;
	for (CCombat* listed : place->GetCombats())
		if (listed == combat)
			return listed;
	return nullptr;
}

// Rows ------------------------------------------------------------------------------------

COutLinerMember::COutLinerMember(CGui* gui, const CString& rowType) : CStandardlistboxItem(gui, nullptr, rowType)
{
	// Build gives the panel's own check boxes this same name.
	SetName(CString(GROUP_NAME));
}

CConfigMember::CConfigMember(CGui* gui, COutLiner* panel, int number, bool checked)
    : CStandardlistboxItem(gui, nullptr, CString(ROW_TYPE)), m_Number(number), m_pPanel(panel), m_pGui(gui)
{
	TWindow* row = GetRowWindow();
	// Without a row window the entry has neither check box nor text.
	if (row == nullptr)
		return;
	m_pCheckBox = row->GetCheckBox(CString("outliner_checkbox"));
	if (m_pCheckBox != nullptr)
	{
		m_pCheckBox->Attach(&m_Observer);
		if (checked)
			m_pCheckBox->SetChecked();
		else
			m_pCheckBox->Uncheck();
	}
	if (CInstantTextBox* text = row->GetInstantTextBox(CString("outliner_list_text")))
		text->SetText(GetOutLinerCategoryTitle(number));
}

// The liveness of the GUI is tested before the call through m_pGui, as the manager may be gone
// before the entry. The order of the conditions matters.
CConfigMember::~CConfigMember()
{
	// The check box goes with its row: it forgets the entry only while the row stands.
	if (m_pCheckBox != nullptr && GetRow() != nullptr && CGui::IsAlive(m_pGui) && m_pGui->IsLiveObject(GetRow()))
		m_pCheckBox->Detach(&m_Observer);
}

void CConfigMember::OnChecked()
{
	// Changes both the category's flag and the settings list, through SetShown; the rows follow in
	// later Updates.
	m_pPanel->SetCategoryShown(m_Number, true);
}

void CConfigMember::OnUnchecked()
{
	m_pPanel->SetCategoryShown(m_Number, false);
}

// Categories and candidates ---------------------------------------------------------------

void SOutLinerCategory::SetShown(bool shown)
{
	// The flag and the settings list change together, so the next start can restore what was
	// shown.
	m_Shown = shown;
	if (shown)
		AddOnce(SettingsList(), m_Number);
	else
		SettingsList().Remove(m_Number);
}

// Deletes the rows outright, so they must already be out of the list box; Hide and Rebuild call
// ClearList first.
void SOutLinerCategory::DeleteMembers()
{
	for (COutLinerMember* row : m_Members)
		delete row;
	m_Members.clear();
}

// Forgets the pointers without deleting what they point to, as the units and combats belong to the
// game.
void SOutLinerCandidates::Clear()
{
	for (std::vector<CUnit*>* list : {&m_Armies, &m_Navies, &m_Air})
		list->clear();
	for (std::vector<CCombat*>* list : {&m_LandCombats, &m_NavalCombats, &m_AirCombats, &m_WeBomb, &m_BombOnUs})
		list->clear();
}

// Null tells callers that the category does not list units. MakeRows and MustRebuild rely on this
// to choose between units and combats.
const std::vector<CUnit*>* SOutLinerCandidates::GetUnits(int category) const
{
	switch (category)
	{
	case OUTLINER_ARMIES: return &m_Armies;
	case OUTLINER_NAVIES: return &m_Navies;
	case OUTLINER_AIR: return &m_Air;
	default: return nullptr;
	}
}

const std::vector<CCombat*>* SOutLinerCandidates::GetCombats(int category) const
{
	switch (category)
	{
	case OUTLINER_LAND_COMBATS: return &m_LandCombats;
	case OUTLINER_NAVAL_COMBATS: return &m_NavalCombats;
	case OUTLINER_AIR_COMBATS: return &m_AirCombats;
	case OUTLINER_WE_BOMB: return &m_WeBomb;
	case OUTLINER_BOMB_ON_US: return &m_BombOnUs;
	default: return nullptr;
	}
}

// The panel -------------------------------------------------------------------------------

int COutLiner::GetMaximumListHeight(int screenHeight)
{
	// Screens lower than the reserve and the margin leave no room (never a negative size).
	return std::max(0, ((screenHeight - SCREEN_RESERVE) / ROW_STEP) * ROW_STEP - LIST_MARGIN);
}

COutLiner::COutLiner(CKyvGui* gui, int screenHeight, COutLinerRowFactory* rows) : m_pGui(gui), m_pRows(rows)
{
	// Numbers come before Build, because they are what SetShown writes to the settings.
	for (int number = 0; number < OUTLINER_CATEGORY_COUNT; ++number)
		m_Categories[static_cast<size_t>(number)].SetNumber(number);
	Build(screenHeight);
}

// The order counts: the windows and lists come first, then the categories' flags from the
// settings, then the configuration rows and check boxes that mirror them, and last the showing,
// which needs all of these.
void COutLiner::Build(int screenHeight)
{
	CKyvGui* gui = m_pGui;
	// 1, 2: the window, hidden, and the list's room on this screen.
	if (gui != nullptr)
		m_pWindow = gui->CreateWindow(CString(WINDOW_TYPE));
	if (m_pWindow != nullptr)
		m_pWindow->Hide();
	m_MaximumListHeight = GetMaximumListHeight(screenHeight);
	CFixedWindow* window = GetWindow();
	if (window != nullptr)
		m_pList = AttachList(*gui, *window, LIST_NAME);

	// 4, 5: the configuration window and the closing piece under the list.
	if (gui != nullptr)
		m_pConfiguration = gui->CreateWindow(CString(CONFIGURATION_TYPE));
	if (CFixedWindow* configuration = GetConfigurationWindow())
	{
		if (TButton* close = configuration->GetButton(CString("close_button")))
			close->Attach(&m_CloseObserver);
		m_pConfigurationList = AttachList(*gui, *configuration, "outliner_configuration_list");
	}
	// The closing piece is optional: its type is looked up first, and without it the panel simply
	// has none.
	if (window != nullptr && gui != nullptr && gui->FindType(CString(BOTTOM_TYPE)) != nullptr)
	{
		m_pBottom = gui->CreateChildWindow(CString(BOTTOM_TYPE), m_pWindow);
		if (m_pBottom != nullptr)
			window->AddGadget(CString("bottom"), m_pBottom);
	}

	// 6: the settings; numbers outside 1 to 10 mean nothing.
	bool open = false;
	// The panel's open state shares the list with the category numbers, under OUTLINER_OPEN. It is
	// noted here and acted on at the end.
	for (const int number : SettingsList())
	{
		if (number == OUTLINER_OPEN)
			open = true;
		else if (number >= 1 && number < OUTLINER_OPEN)
			m_Categories[static_cast<size_t>(number)].SetState(true);
	}
	// 7: the configuration rows.
	if (m_pConfigurationList != nullptr)
	{
		for (int number = 1; number < OUTLINER_OPEN; ++number)
			m_pConfigurationList->AddItem(new CConfigMember(m_pGui, this, number, SettingsList().Contains(number)),
			                              false);
		// One layout after the loop serves the whole set of rows.
		m_pConfigurationList->Relayout();
	}
	// 8: the panel's own check boxes, set without telling anyone.
	for (int number = 1; number < OUTLINER_OPEN; ++number)
	{
		CCheckBox* box = window != nullptr ? window->GetCheckBox(CString(CHECK_BOXES[number])) : nullptr;
		// The slot is filled even with null, so Update and GetTooltip can test it without looking
		// at the window.
		m_CheckBoxes[static_cast<size_t>(number)] = box;
		if (box == nullptr)
			continue;
		box->SetName(CString(COutLinerMember::GROUP_NAME));
		if (SettingsList().Contains(number))
			box->SetChecked();
		else
			box->Uncheck();
	}
	// 9, 10.
	if (CGuiObject* configuration = m_pConfiguration)
		configuration->Hide();
	// Only now are the list, the flags and the check boxes ready for Show to use.
	if (open)
		Show();
}

// The GUI and its windows may be gone before the panel, so each is tested for life before it is
// touched. The rows are deleted in either case, after ClearList, which still calls into them.
COutLiner::~COutLiner()
{
	// The list only shows the rows; they are the categories', deleted with them.
	if (m_pList != nullptr && CGui::IsAlive(m_pGui) && m_pGui->IsLiveObject(m_pWindow))
		ClearList();
	for (SOutLinerCategory& category : m_Categories)
		category.DeleteMembers();
	// Liveness is tested before GetConfigurationWindow, since its dynamic_cast reads the object
	// and must not be given a dead one.
	if (CFixedWindow* configuration = CGui::IsAlive(m_pGui) && m_pGui->IsLiveObject(m_pConfiguration)
	                                      ? GetConfigurationWindow()
	                                      : nullptr)
		if (TButton* close = configuration->GetButton(CString("close_button")))
			close->Detach(&m_CloseObserver);
	CGui::Release(m_pConfiguration);
	// The list and the closing piece are gadgets of this window and are not released separately.
	CGui::Release(m_pWindow);
}

CFixedWindow* COutLiner::GetWindow() const
{
	return dynamic_cast<CFixedWindow*>(m_pWindow);
}

CFixedWindow* COutLiner::GetConfigurationWindow() const
{
	return dynamic_cast<CFixedWindow*>(m_pConfiguration);
}

CCheckBox* COutLiner::GetCheckBox(int number) const
{
	return number >= 1 && number < OUTLINER_OPEN ? m_CheckBoxes[static_cast<size_t>(number)] : nullptr;
}

bool COutLiner::IsShown() const
{
	return m_pWindow != nullptr && m_pWindow->IsShown();
}

// Numbers outside the categories are ignored, so neither 0 nor the panel's open state can be
// switched through here.
void COutLiner::SetCategoryShown(int number, bool shown)
{
	if (number >= 1 && number < OUTLINER_OPEN)
		m_Categories[static_cast<size_t>(number)].SetShown(shown);
}

void COutLiner::ShowConfiguration()
{
	if (m_pConfiguration != nullptr)
		m_pConfiguration->Show();
}

void COutLiner::OnConfigurationClose()
{
	// Hidden before the save, so the window closes even when saving fails.
	if (m_pConfiguration != nullptr)
		m_pConfiguration->Hide();
	try
	{
		CSettings::GetInstance().Save();
	}
	catch (const CException& exception)
	{
		// The choice stays in memory; the old settings file is left as it was.
		LOG_STREAM(LOG_ERROR) << "Could not save the settings: " << exception.GetMessage() << "\n";
	}
}

// Takes the rows out of the list box without deleting them. Clearing the flag makes the next Size
// set the list's size again even if its numbers come out the same.
void COutLiner::ClearList()
{
	if (m_pList == nullptr)
		return;
	for (CStandardlistboxItem* item : m_pList->GetItems())
		item->Hide();
	m_pList->RemoveAllItems();
	m_ListLaidOut = false;
}

// Does nothing when the panel is already shown, which keeps the combat rows below from being added
// twice.
void COutLiner::Show()
{
	if (m_pWindow == nullptr || IsShown())
		return;
	m_pWindow->Show();
	AddOnce(SettingsList(), OUTLINER_OPEN);
	// Titles are made at the first showing that has a factory; the flag keeps later showings from
	// making a second set.
	if (!m_TitlesMade && m_pRows != nullptr)
	{
		for (int number = 0; number < OUTLINER_OPEN; ++number)
			if (COutLinerMember* title = m_pRows->CreateTitleRow(number))
				m_Categories[OUTLINER_TITLES].AddMember(title);
		m_TitlesMade = true;
	}
	// The combats the player fights, whether or not their categories are shown.
	if (const CCountry* country = LocalCountry(); country != nullptr && m_pRows != nullptr)
	{
		for (int kind = CCombat::LAND; kind <= CCombat::AIR; ++kind)
		{
			// The offset from LAND picks the category, so the combat kinds and the three combat
			// categories must run in the same order: land, naval, air.
			const int number = OUTLINER_LAND_COMBATS + kind - CCombat::LAND;
			std::vector<CCombat*> combats;
			CollectCountryCombats(combats, *country, kind);
			for (CCombat* combat : combats)
				if (COutLinerMember* row = m_pRows->CreateCombatRow(number, combat))
					m_Categories[static_cast<size_t>(number)].AddMember(row);
		}
	}
	LayOut();
	// Makes the next Update gather at once, without waiting for the snapshot to change.
	m_GatherWanted = true;
}

// Also drops the open state from the settings, so that a later start leaves the panel closed once
// they are saved.
void COutLiner::Hide()
{
	SettingsList().Remove(OUTLINER_OPEN);
	if (m_pWindow != nullptr)
		m_pWindow->Hide();
	// The list lets go of the rows before the categories delete them.
	ClearList();
	for (int number = 0; number < OUTLINER_OPEN; ++number)
		m_Categories[static_cast<size_t>(number)].DeleteMembers();
	m_GatherWanted = true;
}

// Fills the list from rows that exist already. Categories not yet built, or without rows, get
// neither title nor space.
void COutLiner::LayOut()
{
	if (m_pList == nullptr)
		return;
	ClearList();
	int height = 0;
	for (int number = 0; number <= OUTLINER_OPEN; ++number)
	{
		const SOutLinerCategory& category = m_Categories[static_cast<size_t>(number)];
		if (!category.IsBuilt() || category.GetMembers().empty())
			continue;
		if (COutLinerMember* title = FindTitle(number))
		{
			m_pList->AddItem(title, false);
			height += title->GetHeight();
		}
		for (COutLinerMember* row : category.GetMembers())
		{
			m_pList->AddItem(row, false);
			height += row->GetHeight();
		}
	}
	// The size is set before the layout, so the rows are arranged in the list's new size.
	Size(height);
	m_pList->Relayout();
}

COutLinerMember* COutLiner::FindTitle(int number) const
{
	for (COutLinerMember* title : m_Categories[OUTLINER_TITLES].GetMembers())
		if (title->GetTitleNumber() == number)
			return title;
	return nullptr;
}

// Returns the first row after the category's run, where more of its rows would be inserted. With
// title 1, row 1, title 5, row 5 in the list, category 1 gives title 5 and titleListed true. Null
// means the category is at the end of the list or not in it, and new rows can be appended.
COutLinerMember* COutLiner::FindCategoryEnd(int number, bool& titleListed) const
{
	titleListed = false;
	if (m_pList == nullptr)
		return nullptr;
	bool counting = false;
	for (CStandardlistboxItem* item : m_pList->GetItems())
	{
		// The cast is unchecked and rests on this list being filled with COutLinerMember rows, as
		// LayOut and AddCategoryRows do.
		auto* row = static_cast<COutLinerMember*>(item);
		if (row->GetTitleNumber() == number)
			titleListed = true;
		if (row->GetCategory() == number)
			counting = true;
		else if (counting)
			return row;
	}
	return nullptr;
}

// Puts a category's rows into the list and returns the height they add, with the title if that
// goes in too. No rows means no title and a height of 0.
int COutLiner::AddCategoryRows(int number, const std::vector<COutLinerMember*>& rows)
{
	if (rows.empty() || m_pList == nullptr)
		return 0;
	m_ListLaidOut = false;
	COutLinerMember* title = FindTitle(number);
	// In a list that has rows, the rows go before the next category's, if there is one.
	bool titleListed = false;
	// During a rebuild the category is not in the list yet, so this stays null and the title and
	// rows are appended in category order.
	COutLinerMember* following = m_pList->GetItemCount() != 0 ? FindCategoryEnd(number, titleListed) : nullptr;
	int height = 0;
	if (following == nullptr && title != nullptr && !titleListed)
	{
		m_pList->AddItem(title, false);
		height += title->GetHeight();
	}
	for (COutLinerMember* row : rows)
	{
		// The position is looked up again for each row because the last insertion moved it.
		// Inserting before the same row keeps the order: a and then b before X give a, b, X.
		if (following != nullptr)
			m_pList->InsertItem(row, m_pList->GetOptionList().Find(following), false);
		else
			m_pList->AddItem(row, false);
		height += row->GetHeight();
	}
	return height;
}

// Sorts the country's units into armies, navies and air, and its combats by kind. The order of the
// units becomes the order of the rows, which MustRebuild compares place by place.
void COutLiner::Gather()
{
	// Emptied before the country is looked up, so that without a country no old candidates remain.
	m_Candidates.Clear();
	const CCountry* country = LocalCountry();
	if (country == nullptr)
		return;
	for (CUnit* unit : country->GetUnits())
	{
		// Branches are entered at their heads, because CollectUnitBranch reaches the units below
		// by itself.
		if (!IsBranchHead(*unit))
			continue;
		if (unit->IsAir())
		{
			if (IsUnderAgentAbove(*unit))
				continue;
			const CUnitBase* base = unit->GetUnitBase();
			// An air group based on a carrier gets no row among the air units.
			if (unit->IsCarrierAirGroup() && base != nullptr && base->IsCarrier())
				continue;
			CollectUnitBranch(m_Candidates.m_Air, unit);
		}
		else if (unit->IsNavy())
		{
			if (!IsUnderAgentAbove(*unit))
				CollectUnitBranch(m_Candidates.m_Navies, unit);
		}
		else if (unit->IsTopLevel() && unit->IsArmy())
			CollectUnitBranch(m_Candidates.m_Armies, unit);
	}
	SortCountryCombats(m_Candidates, *country);
}

// Takes a cheap snapshot of what the candidates depend on. Update compares it with the one from
// the last gathering and skips walking the units while they are equal.
COutLiner::SGatherWatch COutLiner::Watch() const
{
	SGatherWatch watch;
	watch.built = 0;
	// One bit for each built category: with 1 and 5 built the value is 2 + 32 = 34. A category
	// built or dropped thus calls for a gathering.
	for (int number = 0; number < OUTLINER_OPEN; ++number)
		if (m_Categories[static_cast<size_t>(number)].IsBuilt())
			watch.built |= 1 << number;
	const CCurrentGameState* state = GetCurrentGameState();
	watch.country = LocalCountry();
	if (state == nullptr)
		return watch;
	// A list's link changes wrap at 16 bits: its size beside them tells a join from a leave
	// even then.
	if (watch.country != nullptr)
		watch.units = (static_cast<uint64_t>(watch.country->GetUnits().GetSize()) << 16) |
		              watch.country->GetUnits().GetLinkChanges();
	const CList<CCombat*>& combats = state->GetCombatManager().GetCombats();
	// Size above, link changes in the low 16 bits: 3 combats after 7 changes give 3 * 65536 + 7 =
	// 196615.
	watch.combats = (static_cast<uint64_t>(combats.GetSize()) << 16) | combats.GetLinkChanges();
	// Each new game hour brings a gathering, even when no counter has moved.
	watch.hour = state->GetCurrentDate().GetHourCount();
	watch.objectives = CountObjectiveRequests();
	return watch;
}

int COutLiner::CountObjectiveRequests() const
{
	const CCurrentGameState* state = GetCurrentGameState();
	if (state == nullptr)
		return 0;
	const int player = state->GetPlayerTag().GetIndex();
	// Adds up the same two lists from which MakeRows makes the objective rows, so the count can be
	// compared with the rows.
	return static_cast<int>(state->GetObjectivesAskedOf(player).size() + state->GetIndexedEntry(player).size());
}

// Tells whether the rows differ from the candidates last gathered. It goes by the built flags, not
// the shown ones: a category just checked is marked built at the end of Update, which changes the
// snapshot, so the next Update gathers, finds its rows missing and rebuilds.
bool COutLiner::MustRebuild() const
{
	for (const int number : COMPARED_CATEGORIES)
	{
		const SOutLinerCategory& category = m_Categories[static_cast<size_t>(number)];
		const std::vector<COutLinerMember*>& members = category.GetMembers();
		if (!category.IsBuilt())
		{
			// Rows in a category that is not built come from Show, or from a category unchecked
			// since, and have to be sorted out by a rebuild.
			if (!members.empty())
				return true;
			continue;
		}
		if (number == OUTLINER_OBJECTIVES)
		{
			// Compared by count only.
			if (static_cast<int>(members.size()) != CountObjectiveRequests())
				return true;
			continue;
		}
		const std::vector<CUnit*>* units = m_Candidates.GetUnits(number);
		const std::vector<CCombat*>* combats = m_Candidates.GetCombats(number);
		// With no unit list the combat list is used untested, so a category added to
		// COMPARED_CATEGORIES needs one of the two, or a case of its own like the objectives.
		const size_t count = units != nullptr ? units->size() : combats->size();
		if (count != members.size())
			return true;
		for (size_t index = 0; index < count; ++index)
		{
			const void* candidate = units != nullptr ? static_cast<const void*>((*units)[index])
			                                         : static_cast<const void*>((*combats)[index]);
			// Objects are compared by address and place: the same units in another order also
			// count as a change.
			if (members[index]->GetListedObject() != candidate)
				return true;
		}
	}
	return false;
}

// Adds to the rows the category has, so Rebuild deletes the old ones first. Rows should match the
// candidates one for one: an object for which the factory returns null leaves the category short,
// and MustRebuild then asks again at the next gathering.
void COutLiner::MakeRows(int number)
{
	SOutLinerCategory& category = m_Categories[static_cast<size_t>(number)];
	if (m_pRows == nullptr)
		return;
	if (const std::vector<CUnit*>* units = m_Candidates.GetUnits(number))
	{
		// An army is placed by its location, a fleet or air unit by its base if it has one.
		for (CUnit* unit : *units)
			if (COutLinerMember* row =
			        m_pRows->CreateUnitRow(number, unit, number == OUTLINER_ARMIES ? unit->GetLocation() : UnitProvince(*unit)))
				category.AddMember(row);
	}
	else if (const std::vector<CCombat*>* combats = m_Candidates.GetCombats(number))
	{
		for (CCombat* combat : *combats)
			if (COutLinerMember* row = m_pRows->CreateCombatRow(number, combat))
				category.AddMember(row);
	}
	else if (number == OUTLINER_OBJECTIVES)
	{
		const CCurrentGameState* state = GetCurrentGameState();
		if (state == nullptr)
			return;
		const int player = state->GetPlayerTag().GetIndex();
		// Both kinds of request share the category; the flag handed to the factory tells them
		// apart.
		for (const SObjectiveRecord& record : state->GetObjectivesAskedOf(player))
			if (COutLinerMember* row = m_pRows->CreateObjectiveRow(record.m_Province, true))
				category.AddMember(row);
		for (const SObjectiveRecord& record : state->GetIndexedEntry(player))
			if (COutLinerMember* row = m_pRows->CreateObjectiveRow(record.m_Province, false))
				category.AddMember(row);
	}
}

// Makes the list anew from the candidates and returns its height. The caller must have a list box,
// as it is used untested, and must have gathered just before.
int COutLiner::Rebuild()
{
	++m_Rebuilds;
	// Hidden while it is being refilled; Update shows it again once it has been sized.
	m_pList->Hide();
	ClearList();
	// Rows of categories no longer wanted go as well, since the loop below makes rows for the
	// shown ones alone.
	for (int number = 0; number < OUTLINER_OPEN; ++number)
		m_Categories[static_cast<size_t>(number)].DeleteMembers();
	int height = 0;
	for (int number = 0; number < OUTLINER_OPEN; ++number)
	{
		if (!m_Categories[static_cast<size_t>(number)].IsShown())
			continue;
		MakeRows(number);
		height += AddCategoryRows(number, m_Categories[static_cast<size_t>(number)].GetMembers());
	}
	return height;
}

// Gives Update the height when nothing was rebuilt, as a refreshed row may have changed its own.
int COutLiner::ContentHeight() const
{
	int height = 0;
	if (m_pList != nullptr)
		for (CStandardlistboxItem* item : m_pList->GetItems())
			height += static_cast<const COutLinerMember*>(item)->GetHeight();
	return height;
}

// Fits the list to its content, up to the screen's limit, and moves the closing piece below it.
void COutLiner::Size(int height)
{
	if (m_pList == nullptr)
		return;
	// Content of 900 under a limit of 640 gives a list of 640, and the rest is reached by
	// scrolling; content of 300 gives 300.
	const int shown = std::min(height, m_MaximumListHeight);
	int width = 0;
	// The first row sets the width for the whole list; an empty list gets width 0.
	if (CStandardlistboxItem* first = m_pList->GetItems().IsEmpty() ? nullptr : m_pList->GetItems().GetHead()->GetData())
		width = first->GetSize().first;
	// FNV-1a over each row's address and height, in list order.
	uint64_t rows = 14695981039346656037ull;
	// Folds the rows into one number, so a swapped row or a changed height shows even when the
	// total height stays the same.
	const auto mix = [&rows](uint64_t value) { rows = (rows ^ value) * 1099511628211ull; };
	for (CStandardlistboxItem* item : m_pList->GetItems())
	{
		mix(reinterpret_cast<uintptr_t>(item));
		// The step through uint32_t keeps a negative height from being sign-extended over the
		// upper half of the value.
		mix(static_cast<uint64_t>(static_cast<uint32_t>(item->GetSize().second)));
	}
	// Update comes here each frame, so the size is set again only when the width, the height or
	// the rows have changed.
	if (!m_ListLaidOut || width != m_LaidOutWidth || shown != m_LaidOutHeight || rows != m_LaidOutRows)
	{
		m_pList->SetSize(width, shown);
		m_LaidOutWidth = width;
		m_LaidOutHeight = shown;
		m_LaidOutRows = rows;
		m_ListLaidOut = true;
	}
	if (auto* bottom = dynamic_cast<CFixedWindow*>(m_pBottom))
		bottom->SetPosition(0, m_pList->GetPosition().second + shown);
}

// The per-frame step. A hidden panel does nothing, and Show has already asked for a gathering when
// it is opened.
void COutLiner::Update()
{
	if (!IsShown())
		return;
	// 1. The panel's check boxes say, every frame, which categories are wanted.
	for (int number = 1; number < OUTLINER_OPEN; ++number)
	{
		const CCheckBox* box = m_CheckBoxes[static_cast<size_t>(number)];
		// An unchecked box withdraws a category only once it has been built.
		if (box != nullptr && box->IsChecked())
			SetCategoryShown(number, true);
		else if (m_Categories[static_cast<size_t>(number)].IsBuilt())
			SetCategoryShown(number, false);
	}
	if (m_pList == nullptr)
	{
		for (int number = 0; number < OUTLINER_OPEN; ++number)
			m_Categories[static_cast<size_t>(number)].SetBuilt(m_Categories[static_cast<size_t>(number)].IsShown());
		return;
	}
	// 2 to 4. Without a row factory there is nothing to list. Between gatherings the
	// candidates and the rows stand as they were compared last, so there is nothing to
	// compare.
	int height = -1;
	// For both values -1 means no rebuild took place; the scroll value also stays -1 when the list
	// has no scrollbar.
	int scroll = -1;
	if (m_pRows != nullptr)
	{
		const SGatherWatch watch = Watch();
		// The counter is last in the chain, so it advances only when nothing else calls for a
		// gathering; it bounds how long changes the snapshot misses can go unseen.
		const bool gather = m_GatherWanted || !(watch == m_Gathered) || ++m_UpdatesSinceGather >= GATHER_INTERVAL;
		if (gather)
		{
			Gather();
			++m_Gathers;
			m_Gathered = watch;
			m_UpdatesSinceGather = 0;
			m_GatherWanted = false;
		}
		// Rows are refreshed only after this test, so when a unit or combat has left its list the
		// rows are compared and replaced first.
		if (gather && MustRebuild())
		{
			// Read before Rebuild, which empties the list.
			const CScrollbar* bar = m_pList->GetScrollbar();
			scroll = bar != nullptr ? bar->GetStoredValue() : -1;
			height = Rebuild();
		}
		else
			for (int number = 0; number < OUTLINER_OPEN; ++number)
				if (m_Categories[static_cast<size_t>(number)].IsBuilt())
					for (COutLinerMember* row : m_Categories[static_cast<size_t>(number)].GetMembers())
						row->Refresh();
	}
	// 5.
	for (int number = 0; number < OUTLINER_OPEN; ++number)
		m_Categories[static_cast<size_t>(number)].SetBuilt(m_Categories[static_cast<size_t>(number)].IsShown());
	// 6, 7, and the scroll position the rebuild remembered.
	Size(height >= 0 ? height : ContentHeight());
	if (!m_pList->IsShown())
		m_pList->Show();
	// The stored value is in thousandths, so 2500 goes back as 2.5. It is set last, when the new
	// rows and the list's size are in place.
	if (CScrollbar* bar = m_pList->GetScrollbar(); bar != nullptr && scroll >= 0)
		bar->SetValue(static_cast<float>(scroll) / 1000.0f, true);
}

// Fills the caller's tooltip and returns that same object. It is emptied first, so a gadget that
// is null or belongs to nothing here leaves it blank.
STooltip& COutLiner::GetTooltip(STooltip& tooltip, const CGuiObject* gadget) const
{
	tooltip = STooltip();
	for (int number = 1; number < OUTLINER_OPEN; ++number)
		if (gadget != nullptr && gadget == m_CheckBoxes[static_cast<size_t>(number)])
		{
			tooltip.text = GetOutLinerCategoryTitle(number);
			return tooltip;
		}
	if (m_pList == nullptr || gadget == nullptr)
		return tooltip;
	for (CStandardlistboxItem* item : m_pList->GetItems())
	{
		const auto* row = static_cast<const COutLinerMember*>(item);
		// The first row that owns the gadget answers, and the search ends there.
		if (row->OwnsGuiObject(gadget))
		{
			tooltip = row->GetTooltip(gadget);
			return tooltip;
		}
	}
	return tooltip;
}
