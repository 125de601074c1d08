/*
 * Shows the player's units as a folding tree in a scrolling list and turns drags of units,
 * sub-units and leaders into commands. The tree has no structure of its own: rows stand in
 * depth-first order with a depth, and folding is read from the depths of neighbouring rows. Rows
 * come from a pool and hold their unit by reference, so a vanished unit shows up as null. Changes
 * reported from outside wait in two queues until the next shown frame. Update applies the queues,
 * advances the drag, then refreshes and marks the rows in view. BuildWindows must come before
 * Show; drops are posted to the owner, never carried out here.
 */
#include "militaryviews/oobbrowser.h"

#include "commands/hierarchycommands.h"
#include "commands/leadercommands.h"
#include "commands/transfercommands.h"
#include "country/country.h"
#include "country/countrytag.h"
#include "defs/playertext.h"
#include "graphics/kyvgraphics.h"
#include "gui/button.h"
#include "gui/gui.h"
#include "gui/icon.h"
#include "gui/kyvgui.h"
#include "gui/listbox.h"
#include "gui/overlappingbox.h"
#include "gui/textbox.h"
#include "gui/textobject.h"
#include "gui/window.h"
#include "map/map.h"
#include "map/province.h"
#include "militaryviews/unitpanelentry.h"
#include "militaryviews/upgradeselection.h"
#include "objects/object2d.h"
#include "platform/input.h"
#include "technology/subunitdefinitions.h"
#include "text/localisedtext.h"
#include "units/leader.h"
#include "units/subunit.h"
#include "units/unit.h"
#include "core/id.h"

#include <algorithm>
#include <cstdlib>

namespace
{
constexpr int SHOWN_SUB_UNITS = 5;
constexpr const char* PORTRAIT_SPRITE = "GFX_empty_position";
// The localised names of the command levels 1 to 7 in the row tooltip (level 0 has none).
constexpr const char* LEVEL_KEYS[8] = {"",         "NUM_GROUPS", "NUM_ARMIES", "NUM_CORPS",
                                       "NUM_DIVISONS", "NUM_SHIPS", "NUM_WINGS",  "NUM_UNKNOWNS"};

// Null without an owner, so callers test one pointer for both an absent owner and an absent GUI.
CKyvGui* GuiOf(const CSideMenuHost* owner)
{
	return owner != nullptr ? owner->GetGui() : nullptr;
}

void OobBrowserSetText(TWindow* window, const char* name, const CString& text)
{
	if (CInstantTextBox* box = window != nullptr ? window->GetInstantTextBox(CString(name)) : nullptr)
		box->SetText(text);
}

// Stands in the shared null leader for a unit without one, so callers can read a name, picture or
// tooltip without a test. Code that must tell the two apart asks the unit itself, as the drop
// rules do with HasLeader.
const CLeader& LeaderOf(const CUnit& unit)
{
	const CLeader* leader = unit.GetLeader();
	return leader != nullptr ? *leader : *GetNullLeader();
}

// The order of the tests matters: the GUI must be alive before it can be asked about the row, and
// the row must be live before its button is touched, because the button pointer may dangle once
// the GUI has deleted the row.
void DetachFrom(CGui* gui, CGuiObject* row, TButton* button, CButtonObserver* observer)
{
	if (button != nullptr && row != nullptr && CGui::IsAlive(gui) && gui->IsLiveObject(row))
		button->Detach(observer);
}

// Every unit below the unit (not the unit), counted by command level.
void CountLevels(const CUnit& unit, int (&levels)[8])
{
	for (const CUnit* child : unit.GetChildren())
	{
		const int level = child->GetCommandLevel();
		if (level >= 0 && level < 8)
			++levels[level];
		// The recursion stands outside the range test, so a child whose level does not fit the
		// table is not counted itself but the units below it still are.
		CountLevels(*child, levels);
	}
}

// The sub-units of the unit and all its descendants, counted by type index.
void CountTypes(const CUnit& unit, std::vector<int>& types)
{
	for (const CSubUnit* subUnit : unit)
	{
		// An index outside the vector is skipped; the caller sizes the vector to the count of the
		// sub-unit database.
		const int index = subUnit->GetDefinition().GetIndex();
		if (index >= 0 && index < static_cast<int>(types.size()))
			++types[static_cast<size_t>(index)];
	}
	for (const CUnit* child : unit.GetChildren())
		CountTypes(*child, types);
}

void AppendInt(CString& text, int value)
{
	text += CString(value);
}
}  // namespace

// Builds the path of a leader's portrait: the picture name "abc" gives the file abc.tga in the
// portraits' folder. An empty result means there is no usable name, and the callers then do not
// set a picture.
CString GetPortraitFile(const CString& picture)
{
	// Leaders can come in a host's save: their picture names must not lead out of the
	// portraits' folder.
	const std::string name = picture.GetStdString();
	if (name.empty() || name.find('/') != std::string::npos || name.find('\\') != std::string::npos ||
	    name.find("..") != std::string::npos)
		return CString();
	CString file("gfx\\pictures\\portraits\\");
	file += picture;
	file += ".tga";
	return file;
}

// Builds the row's line of sub-unit icons, cut by number and by the width of the box. Seven
// sub-units in a wide box give five icons and "..."; exactly five give five icons and no dots,
// since the loop ends before the limit is met. Without a text object there is no width to measure
// and only the number counts.
CString GetSubUnitStrip(const CInstantTextBox* box, const CUnit& unit)
{
	const CTextObject* object = box != nullptr ? box->GetTextObject() : nullptr;
	const CString more("...");
	CString strip;
	int shown = 0;
	const int count = unit.GetSubUnitCount();
	for (const CSubUnit* subUnit : unit)
	{
		CString longer = strip;
		longer += "\xA3";
		longer += subUnit->GetDefinition().GetKey();
		longer += " ";
		// Room for the icon, and for the "..." after it when more are left.
		const bool last = shown + 1 == count;
		// The last icon is measured alone, any earlier one together with the dots that might have
		// to follow it. So whenever the next icon fails the test, the strip kept so far already
		// has room for "...".
		const bool fits = object == nullptr || object->MeasureText(last ? longer : longer + more) <= object->GetBoxWidth();
		if (shown == SHOWN_SUB_UNITS || !fits)
		{
			strip += more;
			break;
		}
		strip = longer;
		++shown;
	}
	return strip;
}

// Fills the entry window that list rows and the unit drag image share. It shows the photo and
// counter icons again, because the same window may have had its photo hidden for a sub-unit.
void FillOOBEntry(CSideMenuHost* owner, TWindow* entry, const CUnit& unit)
{
	if (entry == nullptr)
		return;
	SetFittedRowText(entry, "unit_name", unit.GetName());
	OobBrowserSetText(entry, "unit_info", GetSubUnitStrip(entry->GetInstantTextBox(CString("unit_info")), unit));
	if (CIcon* photo = entry->GetIcon(CString("leader_photo")))
	{
		const CString file = GetPortraitFile(LeaderOf(unit).GetPicture());
		if (!file.IsEmpty())
			photo->SetPicture(file, CString(PORTRAIT_SPRITE));
		photo->Show();
	}
	if (CIcon* counter = entry->GetIcon(CString("counter_type")))
	{
		// The sprite name is put together from the unit's type, so it is looked up first; an
		// unknown one leaves the counter's sprite as it is.
		const CString sprite = CString(CKyvBitmapFont::COUNTER_SPRITE_PREFIX) + unit.GetVisibleTypeName();
		const CKyvGraphics* graphics = owner != nullptr ? owner->GetGraphics() : nullptr;
		if (graphics != nullptr && graphics->HasSpriteType(sprite))
			counter->SetSpriteType(sprite);
		counter->Show();
	}
	if (CIcon* size = entry->GetIcon(CString("counter_size")))
	{
		// One is added to the index: index 0 gives id 1, the id a sub-unit's entry uses too.
		size->SetId(unit.GetEchelonSymbolIndex() + 1);
		size->Show();
	}
}

// Fills the drag image for a sub-unit. The window may still carry the last dragged unit's data, so
// the info line is emptied and the photo hidden, not just left alone.
void FillOOBSubUnitEntry(CSideMenuHost* owner, TWindow* entry, const CSubUnit& subUnit)
{
	if (entry == nullptr)
		return;
	OobBrowserSetText(entry, "unit_name", subUnit.GetName());
	OobBrowserSetText(entry, "unit_info", CString());
	if (CIcon* counter = entry->GetIcon(CString("counter_type")))
	{
		const CString sprite = CString(CKyvBitmapFont::COUNTER_SPRITE_PREFIX) + subUnit.GetDefinition().GetKey();
		const CKyvGraphics* graphics = owner != nullptr ? owner->GetGraphics() : nullptr;
		if (graphics != nullptr && graphics->HasSpriteType(sprite))
			counter->SetSpriteType(sprite);
		counter->Show();
	}
	if (CIcon* size = entry->GetIcon(CString("counter_size")))
	{
		size->SetId(1);
		size->Show();
	}
	if (CIcon* photo = entry->GetIcon(CString("leader_photo")))
		photo->Hide();
}

void FillOOBLeaderEntry(CSideMenuHost* owner, TWindow* window, const CLeader& leader)
{
	if (window == nullptr)
		return;
	CString name = leader.GetRankTitle();
	name += " ";
	name += leader.GetName();
	OobBrowserSetText(window, "leader_name", name);
	if (CIcon* rank = window->GetIcon(CString("leader_rank")))
		rank->SetId(leader.GetRank() + 1);
	if (CIcon* photo = window->GetIcon(CString("leader_photo")))
	{
		const CString file = GetPortraitFile(leader.GetPicture());
		if (!file.IsEmpty())
			photo->SetPicture(file, CString(PORTRAIT_SPRITE));
		photo->Show();
	}
	CString info = PlayerText::Localise("LEADER_SKILL");
	info += " \xA7Y";
	AppendInt(info, leader.GetSkill());
	// The literal is split because a hexadecimal escape takes in as many hex digits as follow it.
	// Written in one piece, the "b" would become part of the character code. "\xA7Y" needs no
	// split, as Y is no hex digit.
	info += "\xA7" "b ";
	info += PlayerText::Localise("LEADER_XP");
	info += " \xA7Y";
	// The progress is a fraction, shown as a percentage: 0.5 becomes 50.
	info += CString(leader.GetExperienceProgress() * CFixedPoint(100), 2);
	info += "%";
	// The command limit is shown for leaders of fleets and air units alone, green when the
	// leader's rank suffices for the unit and red when it does not. A leader without a unit gets
	// no such line.
	if (const CUnit* unit = leader.GetUnit(); unit != nullptr && (unit->IsNavy() || unit->IsAir()))
	{
		info += "\n\xA7" "b ";
		info += PlayerText::Localise("LEADER_COMMAND_SIZE");
		info += unit->IsLeaderRankSufficient() ? " \xA7G" : " \xA7R";
		AppendInt(info, leader.GetCommandLimit(*unit));
		info += " ";
		info += PlayerText::Localise(unit->IsNavy() ? "SHIPS_LABEL" : "PLANES_LABEL");
	}
	OobBrowserSetText(window, "leader_info", info);
	// The trait entries are the rows of the screen's GUI, which the screen's unit panel
	// host makes.
	if (auto* fixed = dynamic_cast<CFixedWindow*>(window))
		FillTraitBox(fixed->GetOverlappingBox(CString("leader_traits")), dynamic_cast<CUnitViewHost*>(owner), &leader);
}

// Rows --------------------------------------------------------------------------------------

COOBUnitEntry::COOBUnitEntry(CGui* gui, COOBBrowser* browser)
    : CStandardlistboxItem(gui, nullptr, CString(ROW_TYPE)), m_pGui(gui), m_pBrowser(browser)
{
	// Attaches the row's observers to its controls. The layout decides which controls exist, so an
	// absent one is skipped, and without a row or entry window nothing is attached at all.
	TWindow* row = GetRowWindow();
	if (row == nullptr)
		return;
	m_pEntry = row->GetWindow(CString(ENTRY_WINDOW));
	if (m_pEntry == nullptr)
		return;
	m_pExpand = m_pEntry->GetButton(CString("expand_button"));
	if (m_pExpand != nullptr)
		m_pExpand->Attach(&m_ExpandGlue);
	m_pUnitButton = m_pEntry->GetButton(CString("drag_button"));
	if (m_pUnitButton != nullptr)
		m_pUnitButton->Attach(&m_UnitGlue);
	m_pLeaderPhoto = m_pEntry->GetIcon(CString("leader_photo"));
	if (m_pLeaderPhoto != nullptr)
		m_pLeaderPhoto->Attach(&m_LeaderGlue);
}

// The observers are members of this row and die with it, so they must leave the controls first;
// otherwise a control that outlives the row would call into freed memory. Where the GUI or the row
// has gone already, DetachFrom does nothing.
COOBUnitEntry::~COOBUnitEntry()
{
	DetachFrom(m_pGui, GetRow(), m_pExpand, &m_ExpandGlue);
	DetachFrom(m_pGui, GetRow(), m_pUnitButton, &m_UnitGlue);
	DetachFrom(m_pGui, GetRow(), m_pLeaderPhoto, &m_LeaderGlue);
}

// Only notes the unit and depth. The drawing waits until UpdateRowsInView finds the row in view,
// so rows scrolled out of sight cost nothing when they change.
void COOBUnitEntry::SetUnit(CUnit* unit, int depth)
{
	m_Depth = depth;
	m_Unit.Set(unit);
	m_NeedsRefresh = true;
}

// Brings the row's window in line with its unit and depth. The flag is cleared first, so a row
// without a unit is not tried again each frame but waits for the next SetUnit.
void COOBUnitEntry::Refresh()
{
	m_NeedsRefresh = false;
	const CUnit* unit = GetUnit();
	if (unit == nullptr || m_pEntry == nullptr)
		return;
	// The indent grows with the depth but keeps the entry within its row, which ends where
	// the list's scrollbar begins.
	auto* entry = dynamic_cast<CFixedWindow*>(m_pEntry);
	const auto* row = dynamic_cast<const CFixedWindow*>(GetRowWindow());
	if (entry != nullptr)
	{
		// The indent is capped by the space the row leaves: with a row 300 wide and an entry 280
		// wide, a depth that asks for 30 gets 20. An entry wider than its row gets 0, never a
		// negative position.
		int indent = m_Depth * INDENT;
		if (row != nullptr)
			indent = std::max(0, std::min(indent, row->GetSize().first - entry->GetSize().first));
		if (entry->GetPosition().first != indent)
			m_pEntry->SetPosition(static_cast<int16_t>(indent), entry->GetPosition().second);
	}
	for (const char* name : {"counter_type", "counter_size"})
		if (CIcon* icon = m_pEntry->GetIcon(CString(name)))
			icon->SetClickable(false);
	FillOOBEntry(m_pBrowser != nullptr ? m_pBrowser->GetOwner() : nullptr, m_pEntry, *unit);
}

void COOBUnitEntry::OnExpandClicked()
{
	if (m_pBrowser != nullptr && GetUnit() != nullptr)
		m_pBrowser->ToggleRow(this);
}

void COOBUnitEntry::OnUnitClicked()
{
	CUnit* unit = GetUnit();
	if (unit == nullptr || m_pBrowser == nullptr || m_Unit.GetId().GetType() == COOBBrowser::NO_UNIT_TYPE ||
	    !unit->IsSelectable())
		return;
	m_pBrowser->SelectFromRow(unit);
}

// A press on the row makes its unit the candidate for a drag. If the unit is gone, the null passed
// on clears any drag instead.
void COOBUnitEntry::OnUnitPressed()
{
	if (m_pBrowser != nullptr)
		m_pBrowser->SetCurrentUnit(GetUnit());
}

// Pressing the photo makes the leader the candidate. The null leader may get this far; ResolveDrag
// refuses it once the mouse has moved.
void COOBUnitEntry::OnLeaderPressed()
{
	if (m_pBrowser == nullptr)
		return;
	if (const CUnit* unit = GetUnit())
		m_pBrowser->SetCurrentLeader(unit->GetLeader());
}

// Widens the base's test with the entry window, so that gadgets inside the entry count as the
// row's own.
bool COOBUnitEntry::Contains(const CGuiObject* object) const
{
	if (CStandardlistboxItem::Contains(object))
		return true;
	const auto* entry = dynamic_cast<const CGuiObject*>(m_pEntry);
	return entry != nullptr && entry->Contains(object);
}

// Answers true when the gadget belongs to this row and has been dealt with, which ends the
// browser's search. The photo of a row whose unit is gone still answers true, with an empty
// tooltip.
bool COOBUnitEntry::GetTooltip(const CGuiObject* gadget, STooltip& tooltip) const
{
	if (gadget == nullptr || !Contains(gadget))
		return false;
	const CUnit* unit = GetUnit();
	if (gadget == m_pLeaderPhoto)
	{
		tooltip = STooltip();
		if (unit != nullptr)
			tooltip.header = LeaderOf(*unit).GetTooltip();
		return true;
	}
	if (unit == nullptr)
		return false;
	CString first("\xA7Y");
	first += LeaderOf(*unit).GetName();
	first += "\xA7W\n";
	first += unit->GetName();
	first += "\n";
	const CProvince* location = unit->GetLocationProvince();
	first += location != nullptr ? location->GetSelectableName() : CString();
	first += "\n";
	const CSubUnitDataBase& database = CSubUnitDataBase::GetInstance();
	// The unit's own sub-units are counted by type first, so that the lines below come out one per
	// type and in the database's order, however the sub-units stand in the unit.
	std::vector<int> own(static_cast<size_t>(database.GetCount()), 0);
	for (const CSubUnit* subUnit : *unit)
	{
		const int index = subUnit->GetDefinition().GetIndex();
		if (index >= 0 && index < database.GetCount())
			++own[static_cast<size_t>(index)];
	}
	for (int index = 0; index < database.GetCount(); ++index)
	{
		if (own[static_cast<size_t>(index)] == 0)
			continue;
		const CSubUnitDefinition& type = database.Get(index);
		AppendInt(first, own[static_cast<size_t>(index)]);
		first += " \xA3";
		first += type.GetKey();
		first += " ";
		for (const CSubUnit* subUnit : *unit)
		{
			if (&subUnit->GetDefinition() != &type || type.GetMaxStrength().GetRaw() <= 0)
				continue;
			// Strength in tenths of the type's maximum, widened to 64 bits so that the
			// multiplication by 10 cannot overflow. Half strength gives 5 and the text "{05", full
			// strength "{10". A type with no positive maximum was skipped above, which also keeps
			// the division from dividing by zero.
			const int tenths = static_cast<int>(static_cast<int64_t>(subUnit->GetStrength().GetRaw()) * 10 /
			                                    type.GetMaxStrength().GetRaw());
			first += "{";
			if (tenths < 10)
				first += "0";
			// The clamp keeps the number at two digits: a value of 12 is written as 10, and a
			// negative one as 00 with the zero added before it.
			AppendInt(first, std::clamp(tenths, 0, 10));
		}
		first += "\n";
	}
	// The second part sums up the whole branch. The level counts leave out the unit itself, while
	// the type counts further down include its own sub-units.
	CString second = PlayerText::Localise("OOB_UNDER_COMMAND");
	int levels[8] = {};
	CountLevels(*unit, levels);
	for (int level = 0; level < 8; ++level)
		if (levels[level] > 0)
		{
			AppendInt(second, levels[level]);
			second += " ";
			if (level > 0)
				second += PlayerText::Localise(LEVEL_KEYS[level]);
			second += "\n";
		}
	second += "\n";
	std::vector<int> all(static_cast<size_t>(database.GetCount()), 0);
	CountTypes(*unit, all);
	for (int index = 0; index < database.GetCount(); ++index)
		if (all[static_cast<size_t>(index)] > 0)
		{
			AppendInt(second, all[static_cast<size_t>(index)]);
			second += " \xA3";
			second += database.Get(index).GetKey();
			second += "  ";
		}
	tooltip = STooltip();
	tooltip.header = first;
	tooltip.text = second;
	return true;
}

// The browser ------------------------------------------------------------------------------------

COOBBrowser::COOBBrowser(COOBBrowserHost* owner) : m_pOwner(owner)
{
}

COOBBrowser::~COOBBrowser()
{
	ReleaseWindows();
}

// Releases the old windows first, so it can be called again to build anew. It leaves the browser
// closed, with an empty list that the next Show fills. Without a GUI or the window's type nothing
// is built, and the other methods cope with null pointers.
void COOBBrowser::BuildWindows()
{
	ReleaseWindows();
	CKyvGui* gui = GuiOf(m_pOwner);
	if (gui == nullptr || gui->FindType(CString(WINDOW_TYPE)) == nullptr)
		return;
	m_pWindow = gui->CreateWindow(CString(WINDOW_TYPE));
	auto* window = dynamic_cast<TWindow*>(m_pWindow);
	if (window != nullptr && gui->FindType(CString(LIST_NAME)) != nullptr)
	{
		// The list may be part of the window's own layout; if not, it is created apart and added
		// to the window, so both cases end with the window holding it.
		m_pList = dynamic_cast<CGuiListbox*>(window->GetGadget(CString(LIST_NAME)));
		if (m_pList == nullptr)
			if (auto* list = dynamic_cast<CGuiListbox*>(gui->CreateListbox(CString(LIST_NAME))))
			{
				window->AddGadget(CString(LIST_NAME), list);
				m_pList = list;
			}
	}
	if (window != nullptr)
	{
		// These two heights are taken before any resizing and stay the basis for SizeWindow.
		// Reading the current heights there instead would add the difference again at each call.
		m_WindowHeight = window->GetSize().second;
		m_ListHeight = m_pList != nullptr ? m_pList->GetSize().second : 0;
		if (TButton* collapse = window->GetButton(CString("collapse_button")))
			collapse->Attach(&m_CollapseGlue);
		if (TButton* focus = window->GetButton(CString("focus_button")))
			focus->Attach(&m_FocusGlue);
	}
	// The drag images follow the mouse and take none of its input.
	for (auto [type, target] : {std::pair{UNIT_DRAG_TYPE, &m_pUnitDragWindow}, std::pair{LEADER_DRAG_TYPE, &m_pLeaderDragWindow}})
		if (gui->FindType(CString(type)) != nullptr)
			if ((*target = gui->CreateWindow(CString(type))) != nullptr)
				(*target)->SetClickable(false);
	Close();
}

void COOBBrowser::ReleaseWindows()
{
	// The rows in the list leave it first (a list deletes its items with itself); where the
	// GUI has deleted the list already, they went with it.
	CGui* gui = GuiOf(m_pOwner);
	// The pool owns the rows through unique pointers, while the list holds plain ones. With a live
	// list the rows are taken out and the pool deletes them below. With a dead list the pool must
	// give up its rows in use without deleting them, or they would be deleted twice. Idle rows
	// were not in the list, so the pool deletes them either way.
	if (m_pList != nullptr && CGui::IsAlive(gui) && gui->IsLiveObject(m_pList))
		m_pList->RemoveAllItems();
	else if (m_pList != nullptr)
		for (int index = 0; index < m_InUse; ++index)
			(void)m_Pool[static_cast<size_t>(index)].release();
	m_InUse = 0;
	m_Pool.clear();
	m_pList = nullptr;
	// The leader image's trait entries are rows of the GUI of their own.
	if (auto* leaderImage = dynamic_cast<CFixedWindow*>(m_pLeaderDragWindow);
	    leaderImage != nullptr && CGui::IsAlive(gui) && gui->IsLiveObject(m_pLeaderDragWindow))
		FillTraitBox(leaderImage->GetOverlappingBox(CString("leader_traits")), nullptr, nullptr);
	CGui::Release(m_pWindow);
	CGui::Release(m_pUnitDragWindow);
	CGui::Release(m_pLeaderDragWindow);
	m_Shown = false;
}

// An empty list is filled with the top-level units. Otherwise the rows kept from last time, with
// their folding, are brought up to date from the queues, which go on collecting while the browser
// is closed.
void COOBBrowser::Show()
{
	m_Shown = true;
	if (m_pList != nullptr && m_pList->GetItemCount() == 0)
		RebuildTopLevel();
	else
		ProcessQueues();
	auto* window = dynamic_cast<TWindow*>(m_pWindow);
	if (window == nullptr)
		return;
	CLocalisedText label(CString("OOB_LABEL"));
	const CCountry* country = m_pOwner != nullptr ? m_pOwner->GetPlayerCountry() : nullptr;
	label.AddStringArgument("COUNTRY_ADJ", country != nullptr ? country->GetTag().GetName() : CString());
	OobBrowserSetText(window, "oob_label", PlayerText::Localise(label));
	SizeWindow();
	m_pWindow->Show();
	if (m_pList != nullptr)
		m_pList->Relayout();
}

void COOBBrowser::SizeWindow()
{
	// The list grows or shrinks by what the screen's height less the margin differs from
	// the window's height.
	const int screen = m_pOwner != nullptr ? m_pOwner->GetScreenHeight() : 0;
	if (m_pList == nullptr || screen <= HEIGHT_MARGIN || m_WindowHeight <= 0)
		return;
	// Worked from the heights stored at building: a list of 400 in a window of 600, on a screen
	// that leaves 900 after the margin, becomes 400 + 900 - 600 = 700 high.
	const int height = std::max(0, m_ListHeight + screen - HEIGHT_MARGIN - m_WindowHeight);
	if (m_pList->GetSize().second != height)
		m_pList->SetSize(m_pList->GetSize().first, height);
}

// Hides the windows and ends any drag but keeps the rows, so the tree is still unfolded as the
// player left it at the next Show.
void COOBBrowser::Close()
{
	for (CGuiObject* window : {m_pWindow, m_pUnitDragWindow, m_pLeaderDragWindow})
		if (window != nullptr)
			window->Hide();
	ClearDrag();
	m_Shown = false;
}

int COOBBrowser::GetWidth() const
{
	const auto* window = dynamic_cast<const TWindow*>(m_pWindow);
	return window != nullptr ? window->GetSize().first : 0;
}

// Queued by id, not by pointer, because the unit may be gone before the queue is worked off;
// ProcessQueues then finds nothing under the id and skips it. The same holds for RepositionUnit.
void COOBBrowser::RefreshUnit(const CID& unit, const CString& name)
{
	m_Refresh.push_back(SQueuedUnit{unit, name});
}

void COOBBrowser::RepositionUnit(const CID& unit, const CString& name)
{
	m_Reposition.push_back(SQueuedUnit{unit, name});
}

// Starts a drag candidate. A null id drops all three candidates, not just this one. The same id
// again changes nothing, so a repeated press report does not restart a drag under way, while a new
// id begins again at DRAG_PRESSED.
void COOBBrowser::SetCurrent(CID& current, const CID* id)
{
	if (id == nullptr)
	{
		ClearDrag();
		return;
	}
	if (*id == current)
		return;
	current = *id;
	m_DragState = DRAG_PRESSED;
}

void COOBBrowser::SetCurrentUnit(CUnit* unit)
{
	const CID id = unit != nullptr ? unit->GetId() : CID();
	SetCurrent(m_CurrentUnit, unit != nullptr ? &id : nullptr);
}

void COOBBrowser::SetCurrentSubUnit(CSubUnit* subUnit)
{
	const CID id = subUnit != nullptr ? subUnit->GetId() : CID();
	SetCurrent(m_CurrentSubUnit, subUnit != nullptr ? &id : nullptr);
}

void COOBBrowser::SetCurrentLeader(CLeader* leader)
{
	// The leader's own id (CLeader::GetId answers its number alone).
	const CID id = leader != nullptr ? leader->CReferenceObject::GetId() : CID();
	SetCurrent(m_CurrentLeader, leader != nullptr ? &id : nullptr);
}

void COOBBrowser::ClearDrag()
{
	m_CurrentUnit = CID();
	m_CurrentSubUnit = CID();
	m_CurrentLeader = CID();
	m_DragState = DRAG_IDLE;
}

// The pool and the list ----------------------------------------------------------------------------

COOBUnitEntry* COOBBrowser::TakeRow()
{
	// The first m_InUse entries of the pool are the rows in use and the rest are idle. With four
	// rows pooled and two in use, the row at index 2 is handed out and three are in use. A reused
	// row still carries its old unit and depth, so the caller must call SetUnit.
	if (m_InUse < static_cast<int>(m_Pool.size()))
		return m_Pool[static_cast<size_t>(m_InUse++)].get();
	m_Pool.push_back(std::make_unique<COOBUnitEntry>(GuiOf(m_pOwner), this));
	++m_InUse;
	return m_Pool.back().get();
}

void COOBBrowser::ReleaseRowToPool(COOBUnitEntry* row)
{
	if (m_pList != nullptr)
		m_pList->RemoveItem(row, false);
	row->Hide();
	for (int index = 0; index < m_InUse; ++index)
		if (m_Pool[static_cast<size_t>(index)].get() == row)
		{
			// Keeps the rows in use at the front: with A, B and C in use, releasing A leaves C, B
			// in use and A idle. The order in the pool therefore says nothing about the order in
			// the list. Swapping the unique pointers moves no row, so pointers to rows stay good.
			std::swap(m_Pool[static_cast<size_t>(index)], m_Pool[static_cast<size_t>(m_InUse - 1)]);
			--m_InUse;
			return;
		}
}

// Returns a copy, so that callers can take rows out of the list while they walk the result. The
// cast relies on this list holding nothing but unit rows.
std::vector<COOBUnitEntry*> COOBBrowser::GetRows() const
{
	std::vector<COOBUnitEntry*> rows;
	if (m_pList != nullptr)
		for (CStandardlistboxItem* item : m_pList->GetItems())
			rows.push_back(static_cast<COOBUnitEntry*>(item));
	return rows;
}

COOBUnitEntry* COOBBrowser::FindRow(const CUnit* unit) const
{
	if (m_pList == nullptr || unit == nullptr)
		return nullptr;
	for (CStandardlistboxItem* item : m_pList->GetItems())
	{
		auto* row = static_cast<COOBUnitEntry*>(item);
		if (row->GetReference().GetId() == unit->GetId())
			return row;
	}
	return nullptr;
}

// There is no stored fold flag: a row is unfolded when the row right after it is deeper. The last
// row, and one whose unit has no children, therefore count as folded. All code that adds or
// removes rows must keep the depth-first order for this to hold.
bool COOBBrowser::IsUnfolded(const COOBUnitEntry* row) const
{
	if (m_pList == nullptr || row == nullptr)
		return false;
	const auto& items = m_pList->GetItems();
	for (auto* node = items.GetHead(); node != nullptr; node = node->GetNext())
		if (node->GetData() == row)
		{
			auto* next = node->GetNext();
			return next != nullptr && static_cast<const COOBUnitEntry*>(next->GetData())->GetDepth() > row->GetDepth();
		}
	return false;
}

// Finds where a row's branch ends. With depths 0 1 2 1 0, the second row gives the fourth and the
// first row gives the fifth. Null means the branch runs to the end of the list, which
// InsertRowBefore takes as "append".
COOBUnitEntry* COOBBrowser::NextNotDeeper(const COOBUnitEntry* row) const
{
	const auto& items = m_pList->GetItems();
	bool after = false;
	for (auto* node = items.GetHead(); node != nullptr; node = node->GetNext())
	{
		auto* item = static_cast<COOBUnitEntry*>(node->GetData());
		if (item == row)
			after = true;
		else if (after && item->GetDepth() <= row->GetDepth())
			return item;
	}
	return nullptr;
}

// A new row goes in at the end and is then moved to its place. Callers lay the list out once,
// after all their changes.
void COOBBrowser::InsertRowBefore(COOBUnitEntry* row, COOBUnitEntry* before)
{
	m_pList->AddItem(row, false);
	if (before != nullptr)
		m_pList->MoveItemBefore(row, before);
}

void COOBBrowser::RemoveAllRows()
{
	for (COOBUnitEntry* row : GetRows())
		ReleaseRowToPool(row);
}

// Removes the run of deeper rows after the row. It stops at the first row that is not deeper,
// since a later deep row belongs to another branch.
void COOBBrowser::RemoveDescendantRows(COOBUnitEntry* row)
{
	std::vector<COOBUnitEntry*> deeper;
	bool after = false;
	for (COOBUnitEntry* item : GetRows())
	{
		if (item == row)
			after = true;
		else if (after)
		{
			if (item->GetDepth() <= row->GetDepth())
				break;
			deeper.push_back(item);
		}
	}
	for (COOBUnitEntry* item : deeper)
		ReleaseRowToPool(item);
}

// Starts over with the units that have no superior, all folded and scrolled to the top. Without a
// player country the list ends up empty.
void COOBBrowser::RebuildTopLevel()
{
	if (m_pList == nullptr)
		return;
	RemoveAllRows();
	if (const CCountry* country = m_pOwner != nullptr ? m_pOwner->GetPlayerCountry() : nullptr)
		for (CUnit* unit : country->GetUnits())
			if (unit->IsTopLevel())
			{
				COOBUnitEntry* row = TakeRow();
				row->SetUnit(unit, 0);
				m_pList->AddItem(row, false);
			}
	m_pList->SetScrollRow(0);
	m_pList->Relayout();
}

void COOBBrowser::CollapseAll()
{
	RebuildTopLevel();
}

// Adds one level of children; their own branches stay folded. The row must be folded when this is
// called, or its children would be listed twice, so both callers ask IsUnfolded first.
void COOBBrowser::AddChildRows(COOBUnitEntry* row)
{
	const CUnit* unit = row->GetUnit();
	if (unit == nullptr)
		return;
	// One lookup serves all children: inserting each before the same row keeps them in their
	// order.
	COOBUnitEntry* before = NextNotDeeper(row);
	for (CUnit* child : unit->GetChildren())
	{
		COOBUnitEntry* childRow = TakeRow();
		childRow->SetUnit(child, row->GetDepth() + 1);
		InsertRowBefore(childRow, before);
	}
}

void COOBBrowser::ToggleRow(COOBUnitEntry* row)
{
	if (m_pList == nullptr || row == nullptr || row->GetUnit() == nullptr)
		return;
	// The scroll position is kept across the change, so the clicked row does not jump away under
	// the mouse.
	const int scroll = m_pList->GetScrollRow();
	if (IsUnfolded(row))
		RemoveDescendantRows(row);
	else
		AddChildRows(row);
	m_pList->Relayout();
	m_pList->SetScrollRow(scroll);
}

// Makes the unit's row exist by unfolding what lies above it. With only an army listed, revealing
// a division first climbs through its corps to the army, then unfolds the army and after it the
// corps on the way back. It needs a list, which FocusUnit checks, and leaves the layout to the
// caller.
void COOBBrowser::Reveal(CUnit* unit)
{
	CUnit* parent = unit->GetParent();
	if (parent == nullptr)
	{
		if (FindRow(unit) == nullptr)
		{
			COOBUnitEntry* row = TakeRow();
			row->SetUnit(unit, 0);
			m_pList->AddItem(row, false);
		}
		return;
	}
	COOBUnitEntry* parentRow = FindRow(parent);
	if (parentRow != nullptr && IsUnfolded(parentRow))
		return;
	Reveal(parent);
	// The parent's row is looked up again because the call above may just have created it.
	if ((parentRow = FindRow(parent)) != nullptr && !IsUnfolded(parentRow))
		AddChildRows(parentRow);
}

// Scrolls to the unit only when the selection has changed, so repeated reports of the same unit do
// not pull the list back from where the player scrolled. A null selection clears the memory, and
// selecting the same unit afterwards focuses it again.
void COOBBrowser::OnSingleSelection(CUnit* unit)
{
	const CID id = unit != nullptr ? unit->GetId() : CID();
	if (unit != nullptr && id != m_FocusedUnit)
		FocusUnit(unit);
	m_FocusedUnit = id;
}

void COOBBrowser::FocusUnit(CUnit* unit)
{
	if (!m_AutoFocus || unit == nullptr || m_pList == nullptr)
		return;
	m_FocusedUnit = unit->GetId();
	Reveal(unit);
	m_pList->Relayout();
	// Here p is the row to scroll to and n the room left on the page. Starting at -n puts the
	// target on the last line: with 10 rows a page and the target at index 20, p is 11.
	int n = m_pList->GetRowsPerPage();
	int p = -n;
	const COOBUnitEntry* target = FindRow(unit);
	bool found = false;
	for (COOBUnitEntry* row : GetRows())
	{
		if (!found)
		{
			++p;
			found = row == target;
			continue;
		}
		// The rows after the target are drawn into view as well, up to and including the first
		// that is not deeper. In the example, three descendants and the next row raise p to 15, so
		// rows 15 to 24 show. The limit of 2 stops a long branch while the target is still the
		// second line of the page.
		if (n <= 2)
			break;
		++p;
		if (row->GetDepth() <= target->GetDepth())
			break;
		--n;
	}
	m_pList->SetScrollRow(std::max(p, 0));
}

void COOBBrowser::FocusSelected()
{
	if (m_pOwner != nullptr)
		FocusUnit(m_pOwner->GetSelectedUnit());
}

void COOBBrowser::SelectFromRow(CUnit* unit)
{
	if (m_pOwner == nullptr)
		return;
	if (m_pOwner->IsSelected(unit))
		m_pOwner->Deselect(unit);
	// Changing the selection may report back through OnSingleSelection. With the flag off
	// FocusUnit returns at once, so the list stays where the player clicked.
	m_AutoFocus = false;
	m_pOwner->CloseCountryViewsAndMenus();
	m_pOwner->ClearSelection();
	m_pOwner->AddToSelection(unit);
	// The selection's change is this click's: the list does not go to the unit.
	m_FocusedUnit = unit->GetId();
	m_pOwner->CenterOnProvince(unit->GetLocationProvince());
	m_AutoFocus = true;
}

// Moves a unit's row to where its present parent puts it. Its descendants' rows go first, because
// their depths would no longer fit, so a moved unit comes back folded. A top-level unit goes to
// the end of the list.
void COOBBrowser::PlaceUnderParent(CUnit* unit)
{
	const int scroll = m_pList->GetScrollRow();
	COOBUnitEntry* row = FindRow(unit);
	if (row != nullptr)
	{
		RemoveDescendantRows(row);
		m_pList->RemoveItem(row, false);
	}
	else
		row = TakeRow();
	CUnit* parent = unit->GetParent();
	COOBUnitEntry* parentRow = parent != nullptr ? FindRow(parent) : nullptr;
	if (parent == nullptr)
	{
		row->SetUnit(unit, 0);
		m_pList->AddItem(row, false);
	}
	else if (parentRow != nullptr && IsUnfolded(parentRow))
	{
		row->SetUnit(unit, parentRow->GetDepth() + 1);
		InsertRowBefore(row, NextNotDeeper(parentRow));
	}
	else
	{
		// The parent is folded or not listed: the unit is not shown.
		m_pList->AddItem(row, false);
		// The row was put back into the list just before, because ReleaseRowToPool also takes it
		// out of there.
		ReleaseRowToPool(row);
	}
	m_pList->Relayout();
	m_pList->SetScrollRow(scroll);
	// A selected unit stays in view even if its new parent was folded: focusing unfolds the way to
	// it.
	if (m_pOwner != nullptr && m_pOwner->IsSelected(unit))
		FocusUnit(unit);
}

// The steps build on each other: rows of vanished units are cleared out first, then moved units
// are placed, and last the refreshes are marked, by then on rows in their final places.
void COOBBrowser::ProcessQueues()
{
	// Each row's unit looked up again, without a copy of the list (every frame).
	if (m_pList != nullptr)
		for (CStandardlistboxItem* item : m_pList->GetItems())
			if (static_cast<COOBUnitEntry*>(item)->GetUnit() == nullptr)
			{
				// One vanished unit is enough to rebuild the whole list, which also loses the
				// folding. The walk must end here, since the rebuild has replaced the items it was
				// going over.
				RebuildTopLevel();
				break;
			}
	if (m_pList != nullptr)
		for (const SQueuedUnit& queued : m_Reposition)
			if (auto* unit = dynamic_cast<CUnit*>(FindObjectById(queued.m_Id)))
				PlaceUnderParent(unit);
	m_Reposition.clear();
	for (const SQueuedUnit& queued : m_Refresh)
		if (auto* unit = dynamic_cast<CUnit*>(FindObjectById(queued.m_Id)))
			if (COOBUnitEntry* row = FindRow(unit))
				row->SetUnit(unit, row->GetDepth());
	m_Refresh.clear();
}

// The frame ------------------------------------------------------------------------------------------

void COOBBrowser::Update(CMouse* mouse, float frameSeconds)
{
	if (!m_Shown)
		return;
	// The queues come before the drag and the rows, so both work on rows whose units were just
	// checked. They are worked off even without a mouse.
	ProcessQueues();
	if (mouse == nullptr)
		return;
	const SDragged dragged = UpdateDrag(mouse, frameSeconds);
	UpdateRowsInView(dragged, mouse->GetPosition(), frameSeconds);
}

// Looks the candidates up by id afresh, so a unit or leader that vanishes during the drag turns
// into an empty result and not a dangling pointer. At most one field is set, with units before
// sub-units and sub-units before leaders. Before DRAG_DRAGGING the result is empty.
COOBBrowser::SDragged COOBBrowser::ResolveDrag() const
{
	SDragged dragged;
	if (m_DragState != DRAG_DRAGGING)
		return dragged;
	if (!m_CurrentUnit.IsNull())
		dragged.m_pUnit = dynamic_cast<CUnit*>(FindObjectById(m_CurrentUnit));
	if (dragged.m_pUnit == nullptr && !m_CurrentSubUnit.IsNull())
		dragged.m_pSubUnit = dynamic_cast<CSubUnit*>(FindObjectById(m_CurrentSubUnit));
	if (dragged.m_pUnit == nullptr && dragged.m_pSubUnit == nullptr && !m_CurrentLeader.IsNull())
	{
		// The null leader of a unit without one is nobody to drag.
		auto* leader = dynamic_cast<CLeader*>(FindObjectById(m_CurrentLeader));
		if (leader != nullptr && leader != GetNullLeader() && leader->IsValid())
			dragged.m_pLeader = leader;
	}
	return dragged;
}

namespace
{
// Whether the unit the leader commands would take the target's leader in exchange (true
// when the target has none to give).
bool TakesTargetsLeader(const CLeader& leader, const CUnit& target)
{
	if (!target.HasLeader())
		return true;
	// A leader without a unit has no place to offer in exchange, so it can go only to a unit that
	// has no leader.
	const CUnit* from = leader.GetUnit();
	return from != nullptr && from->CanBeLedBy(*target.GetLeader(), false);
}
}  // namespace

// Decides how rows are marked during a drag, and in a unit's drag also which rows count the hover
// time. For units and leaders it applies the same rules as MakeDropCommands; for a sub-unit it
// also asks the target's country, which MakeDropCommands does not.
bool COOBBrowser::AcceptsDrop(const SDragged& dragged, const CUnit& target)
{
	if (dragged.m_pUnit != nullptr)
		return dragged.m_pUnit->CanAttachTo(&target);
	if (const CSubUnit* subUnit = dragged.m_pSubUnit)
	{
		const CCountry* country = target.GetOwner().GetCountry();
		return subUnit->GetUnit() != &target && country != nullptr && country->CanTransferSubUnit(*subUnit, target, true);
	}
	if (const CLeader* leader = dragged.m_pLeader)
		return leader->GetUnit() != &target && target.CanBeLedBy(*leader, false) && TakesTargetsLeader(*leader, target);
	return false;
}

std::vector<std::unique_ptr<CCommand>> COOBBrowser::MakeDropCommands(const SDragged& dragged, const CUnit& target)
{
	std::vector<std::unique_ptr<CCommand>> commands;
	if (const CUnit* unit = dragged.m_pUnit)
	{
		if (unit->GetId() != target.GetId() && unit->CanAttachTo(&target))
			commands.push_back(std::make_unique<CAttachUnitCommand>(unit, &target));
	}
	else if (const CSubUnit* subUnit = dragged.m_pSubUnit)
	{
		// Whether the move is allowed is the command's to judge when it runs.
		const CUnit* holder = subUnit->GetUnit();
		if (holder == nullptr || holder->GetId() != target.GetId())
			commands.push_back(std::make_unique<CTransferSubUnitCommand>(target.GetId().GetType(), target.GetId().GetId(),
			                                                             subUnit, false));
	}
	else if (const CLeader* leader = dragged.m_pLeader)
	{
		// A leader dropped on the unit it commands already changes nothing. Otherwise the
		// two leaders change places: both commands are made before either runs, and each
		// checks itself again when it does, so half an exchange is still a legal state.
		const CUnit* from = leader->GetUnit();
		if (from == &target || !target.CanBeLedBy(*leader, false) || !TakesTargetsLeader(*leader, target))
			return commands;
		// If the target has a leader, TakesTargetsLeader has already made sure that the dragged
		// leader commands a unit, so "from" is not null where the second command uses it. Leader A
		// of unit 1 dropped on unit 2 under B gives two commands: A to unit 2 and B to unit 1.
		const CLeader* old = target.HasLeader() ? target.GetLeader() : nullptr;
		commands.push_back(std::make_unique<CAssignLeaderCommand>(&target, leader, false));
		if (old != nullptr)
			commands.push_back(std::make_unique<CAssignLeaderCommand>(from, old, false));
	}
	return commands;
}

bool COOBBrowser::RowContains(const COOBUnitEntry& row, SScreenPoint point)
{
	const TWindow* window = row.GetRowWindow();
	const C2dObject* root = window != nullptr ? window->GetRoot() : nullptr;
	if (root == nullptr)
		return false;
	const std::pair<float, float> corner = root->GetScreenCorner();
	const std::pair<int16_t, int16_t> size = window->GetSize();
	const float x = static_cast<float>(point.x);
	const float y = static_cast<float>(point.y);
	// The borders are left out, so a point exactly on the line between two adjoining rows belongs
	// to neither and a drop there hits nothing.
	return x > corner.first && x < corner.first + size.first && y > corner.second && y < corner.second + size.second;
}

// Takes the drag one step per frame: the first frame after a press notes the mouse position, and a
// later one starts the drag once the mouse has moved more than the threshold along either axis. A
// plain click thus never drops anything.
COOBBrowser::SDragged COOBBrowser::UpdateDrag(CMouse* mouse, float frameSeconds)
{
	const SScreenPoint at = mouse->GetPosition();
	if (m_DragState == DRAG_PRESSED)
	{
		m_DragStartX = at.x;
		m_DragStartY = at.y;
		m_DragState = DRAG_ARMED;
	}
	else if (m_DragState == DRAG_ARMED &&
	         (std::abs(at.x - m_DragStartX) > DRAG_THRESHOLD || std::abs(at.y - m_DragStartY) > DRAG_THRESHOLD))
		m_DragState = DRAG_DRAGGING;
	const bool held = mouse->IsLeftDown();
	// Resolved before the button is looked at, because ClearDrag resets the state ResolveDrag
	// depends on. On the frame of the release the result still names what was dropped, so the
	// image and the row marks go one frame later.
	const SDragged dragged = ResolveDrag();
	// A press that never became a drag, or a drag, ends with the button up.
	if (!held)
	{
		if (!dragged.IsEmpty())
		{
			Drop(dragged, at);
			m_AutoScroll = 0.0f;
		}
		ClearDrag();
	}
	if (!dragged.IsEmpty() && held)
		AutoScroll(at, frameSeconds);
	ShowDragImages(dragged, at);
	return dragged;
}

void COOBBrowser::Drop(const SDragged& dragged, SScreenPoint mouse)
{
	if (m_pList == nullptr || m_pOwner == nullptr)
		return;
	// The rows under the mouse first, then their commands: posting runs nothing that
	// changes the list, but the list is not walked while anything is posted.
	std::vector<std::unique_ptr<CCommand>> commands;
	// Just the rows of the page in view can take the drop, walked from the first visible one.
	const CStandardlistboxItem* first = m_pList->GetFirstVisibleItem();
	const int rows = m_pList->GetRowsPerPage();
	auto* node = m_pList->GetItems().GetHead();
	while (node != nullptr && node->GetData() != first)
		node = node->GetNext();
	for (int count = 0; node != nullptr && count < rows; node = node->GetNext(), ++count)
	{
		const auto* row = static_cast<const COOBUnitEntry*>(node->GetData());
		const CUnit* target = row->GetUnit();
		if (target == nullptr || !RowContains(*row, mouse))
			continue;
		for (std::unique_ptr<CCommand>& command : MakeDropCommands(dragged, *target))
			commands.push_back(std::move(command));
	}
	for (std::unique_ptr<CCommand>& command : commands)
		m_pOwner->PostCommand(std::move(command));
}

// Scrolls the list while something is held above or below it. m_AutoScroll gathers a signed share
// of a row: 100 pixels above the top adds -10 per second, so at 0.02 seconds a frame it takes
// about five frames to move up one row.
void COOBBrowser::AutoScroll(SScreenPoint mouse, float frameSeconds)
{
	const auto* window = dynamic_cast<const TWindow*>(m_pWindow);
	const C2dObject* root = window != nullptr ? window->GetRoot() : nullptr;
	if (m_pList == nullptr || root == nullptr)
		return;
	const std::pair<float, float> corner = root->GetScreenCorner();
	const int left = static_cast<int>(corner.first) + m_pList->GetPosition().first;
	const int top = static_cast<int>(corner.second) + m_pList->GetPosition().second;
	const int width = m_pList->GetSize().first;
	const int height = m_pList->GetSize().second;
	// Beside the list, as within its height, the gathered share is dropped, so scrolling starts
	// from nothing when the mouse leaves again at the top or bottom.
	if (mouse.x <= left || mouse.x >= left + width)
	{
		m_AutoScroll = 0.0f;
		return;
	}
	// Faster the farther away, by the square root of the distance in pixels.
	if (mouse.y < top)
		m_AutoScroll -= static_cast<float>(IntegerSquareRoot(top - mouse.y)) * frameSeconds;
	else if (mouse.y > top + height)
		m_AutoScroll += static_cast<float>(IntegerSquareRoot(mouse.y - top - height)) * frameSeconds;
	else
		m_AutoScroll = 0.0f;
	if (m_AutoScroll > 1.0f || m_AutoScroll < -1.0f)
	{
		// One row a frame at most; what goes beyond a whole row is thrown away.
		m_pList->SetScrollRow(m_pList->GetScrollRow() + (m_AutoScroll > 0.0f ? 1 : -1));
		m_AutoScroll = 0.0f;
	}
}

void COOBBrowser::ShowDragImages(const SDragged& dragged, SScreenPoint mouse)
{
	auto* unitImage = dynamic_cast<TWindow*>(m_pUnitDragWindow);
	auto* leaderImage = dynamic_cast<TWindow*>(m_pLeaderDragWindow);
	const bool unitKind = dragged.m_pUnit != nullptr || dragged.m_pSubUnit != nullptr;
	if (unitImage != nullptr && unitKind)
	{
		// Filled once, when the image appears, and only moved after that. This is enough because a
		// new drag passes through at least one frame with nothing dragged, in which the image is
		// hidden again.
		if (!m_pUnitDragWindow->IsShown())
		{
			m_pUnitDragWindow->Show();
			TWindow* entry = unitImage->GetWindow(CString(COOBUnitEntry::ENTRY_WINDOW));
			if (dragged.m_pUnit != nullptr)
				FillOOBEntry(m_pOwner, entry, *dragged.m_pUnit);
			else
				FillOOBSubUnitEntry(m_pOwner, entry, *dragged.m_pSubUnit);
			if (TButton* expand = entry != nullptr ? entry->GetButton(CString("expand_button")) : nullptr)
				expand->Hide();
			if (TButton* button = entry != nullptr ? entry->GetButton(CString("drag_button")) : nullptr)
				button->Disable();
			unitImage->BringToFront();
		}
		unitImage->SetPosition(mouse.x, mouse.y);
	}
	if (leaderImage != nullptr && dragged.m_pLeader != nullptr)
	{
		if (!m_pLeaderDragWindow->IsShown())
		{
			m_pLeaderDragWindow->Show();
			FillOOBLeaderEntry(m_pOwner, leaderImage, *dragged.m_pLeader);
			leaderImage->BringToFront();
		}
		leaderImage->SetPosition(mouse.x + LEADER_IMAGE_OFFSET, mouse.y);
		if (TButton* button = leaderImage->GetButton(CString("drag_button")))
			button->Disable();
	}
	// Hides the image of a kind that is not being dragged, which covers both the end of a drag and
	// a change from one kind to the other.
	if (m_pUnitDragWindow != nullptr && !unitKind && m_pUnitDragWindow->IsShown())
		m_pUnitDragWindow->Hide();
	if (m_pLeaderDragWindow != nullptr && dragged.m_pLeader == nullptr && m_pLeaderDragWindow->IsShown())
		m_pLeaderDragWindow->Hide();
}

// During a drag a disabled button marks a row that would refuse the drop, and frame 2 the
// accepting row under the mouse. Frames and states are set only where they differ from what is
// shown.
void COOBBrowser::MarkDropTarget(COOBUnitEntry& row, bool accepts, bool unitDrag, bool underMouse)
{
	auto* button = dynamic_cast<CGuiButton*>(row.GetUnitButton());
	if (button == nullptr)
		return;
	const int frame = accepts && underMouse ? 2 : 1;
	if (button->GetDrawnFrame() != frame)
		button->SetFixedFrame(frame);
	if (!accepts && !button->IsDisabled())
		button->Disable();
	// Only a unit's drag gives an accepting row its button back, and not under the mouse.
	else if (accepts && unitDrag && !underMouse && button->IsDisabled())
		button->Enable();
}

void COOBBrowser::MarkSelected(COOBUnitEntry& row, const CUnit* selected)
{
	auto* button = dynamic_cast<CGuiButton*>(row.GetUnitButton());
	if (button == nullptr)
		return;
	// Undoes what a drag left behind: MarkDropTarget may have disabled the button, and this runs
	// on the rows in view once nothing is dragged.
	if (button->IsDisabled())
		button->Enable();
	const int frame = selected != nullptr && row.GetUnit() == selected ? 2 : 1;
	if (button->GetDrawnFrame() != frame)
		button->SetFixedFrame(frame);
}

// Updates one page of rows: shows and refreshes them, then marks either the selection or the drop
// targets, and sets the expand buttons. Rows from the pool were hidden when released, so the Show
// here is what brings a reused one back.
void COOBBrowser::UpdateRowsInView(const SDragged& dragged, SScreenPoint mouse, float frameSeconds)
{
	if (m_pList == nullptr)
		return;
	const CUnit* selected = m_pOwner != nullptr ? m_pOwner->GetSelectedUnit() : nullptr;
	const bool dragging = !dragged.IsEmpty();
	const CStandardlistboxItem* first = m_pList->GetFirstVisibleItem();
	const int rows = m_pList->GetRowsPerPage();
	const auto& items = m_pList->GetItems();
	auto* node = items.GetHead();
	while (node != nullptr && node->GetData() != first)
		node = node->GetNext();
	// A folded row rested on long enough unfolds after the walk, which it would disturb.
	COOBUnitEntry* unfold = nullptr;
	for (int count = 0; node != nullptr && count < rows; node = node->GetNext(), ++count)
	{
		auto* row = static_cast<COOBUnitEntry*>(node->GetData());
		row->Show();
		if (row->NeedsRefresh())
			row->Refresh();
		const CUnit* unit = row->GetUnit();
		TButton* expand = row->GetExpandButton();
		// The same rule as in IsUnfolded, read from the node at hand to spare a walk through the
		// list for each row.
		const bool unfolded = node->GetNext() != nullptr &&
		                      static_cast<const COOBUnitEntry*>(node->GetNext()->GetData())->GetDepth() > row->GetDepth();
		if (!dragging)
		{
			MarkSelected(*row, selected);
			row->SetHoverTime(0.0f);
		}
		else if (unit != nullptr)
		{
			const bool underMouse = RowContains(*row, mouse);
			const bool accepts = AcceptsDrop(dragged, *unit);
			MarkDropTarget(*row, accepts, dragged.m_pUnit != nullptr, underMouse);
			// In a unit's drag only the rows that would take it count the time.
			const bool counts = dragged.m_pUnit == nullptr || accepts;
			if (counts && !underMouse)
				row->SetHoverTime(0.0f);
			else if (counts)
			{
				// Time gathers only while the mouse rests on the row and starts at zero again
				// after leaving it. Once the limit is passed it also returns to zero, whether or
				// not the row can be unfolded.
				float hover = row->GetHoverTime() + frameSeconds;
				if (hover > UNFOLD_SECONDS)
				{
					if (!unfolded && expand != nullptr && expand->IsShown())
						unfold = row;
					hover = 0.0f;
				}
				row->SetHoverTime(hover);
			}
		}
		if (unit == nullptr || expand == nullptr)
			continue;
		const int frame = unfolded ? 2 : 1;
		if (auto* drawn = dynamic_cast<CGuiButton*>(expand); drawn != nullptr && drawn->GetDrawnFrame() != frame)
			drawn->SetFixedFrame(frame);
		// Children may come and go while the row is listed, so the expand button is checked
		// against the unit each frame.
		const bool children = !unit->GetChildren().empty();
		if (children && !expand->IsShown())
			expand->Show();
		else if (!children && expand->IsShown())
			expand->Hide();
	}
	if (unfold != nullptr)
		ToggleRow(unfold);
}

// Asks the rows of the visible page in turn until one claims the gadget. Rows before the first
// visible one are passed over without counting, and the search ends after a page's worth.
bool COOBBrowser::GetTooltip(const CGuiObject* gadget, STooltip& tooltip) const
{
	if (!m_Shown || m_pList == nullptr)
		return false;
	const CStandardlistboxItem* first = m_pList->GetFirstVisibleItem();
	const int rows = m_pList->GetRowsPerPage();
	bool inView = false;
	int count = 0;
	for (CStandardlistboxItem* item : m_pList->GetItems())
	{
		inView = inView || item == first;
		if (!inView)
			continue;
		if (count++ >= rows)
			break;
		if (static_cast<const COOBUnitEntry*>(item)->GetTooltip(gadget, tooltip))
			return true;
	}
	return false;
}
