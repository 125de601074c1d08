/*
 * Shows the selected unit as a column of rows in one list and keeps that column in step with the
 * unit. BuildWindow has to run first, then SetUnit, then Show; after that Update is meant to run
 * each frame. Rebuild deletes all rows, makes new ones and stores what it saw of the unit
 * (superiors, battles, computer control), and Update compares those stored values with fresh ones
 * to decide on the next Rebuild. The window is held by a bare pointer that the GUI may outdate, so
 * GetWindow checks it before use.
 */
#include "militaryviews/singleunitpanel.h"

#include "gui/button.h"
#include "gui/kyvgui.h"
#include "gui/listbox.h"
#include "gui/window.h"
#include "militaryviews/automationentry.h"
#include "militaryviews/childunitentry.h"
#include "militaryviews/loadedunitentry.h"
#include "militaryviews/currentordersentry.h"
#include "militaryviews/parentunitentry.h"
#include "militaryviews/stanceentry.h"
#include "militaryviews/subunitentry.h"
#include "militaryviews/unitstatusentry.h"
#include "militaryviews/unitview.h"
#include "units/unit.h"

#include <algorithm>
#include <vector>

CSingleUnitPanel::CSingleUnitPanel(CSingleUnitPanelHost* host) : m_pHost(host)
{
}

CSingleUnitPanel::~CSingleUnitPanel()
{
	// The release asks the host for its GUI, so a host given to the panel must still exist here.
	ReleaseWindow();
}

void CSingleUnitPanel::BuildWindow()
{
	// A second build drops the earlier window first, so the browser glue is not left on an old
	// button.
	ReleaseWindow();
	CKyvGui* gui = m_pHost != nullptr ? m_pHost->GetGui() : nullptr;
	// Without the window type m_pList stays null, and Rebuild and Update then return at once.
	if (gui == nullptr || gui->FindType(CString(WINDOW_TYPE)) == nullptr)
		return;
	m_pWindow = gui->CreateWindow(CString(WINDOW_TYPE));
	auto* window = dynamic_cast<CFixedWindow*>(m_pWindow);
	if (window == nullptr)
		return;
	// The list hangs in the window under its name.
	if (window->GetGadget(CString("list")) == nullptr && gui->FindType(CString(LIST_TYPE)) != nullptr)
		if (CGuiObject* list = gui->CreateListbox(CString(LIST_TYPE)))
			window->AddGadget(CString("list"), list);
	m_pList = dynamic_cast<CGuiListbox*>(window->GetGadget(CString("list")));
	// The entries differ in height: each row goes below the one before by that one's own
	// height, not by the first row's.
	if (m_pList != nullptr)
		m_pList->SetSmoothScroll(true);
	// The list's distance below the window's top edge, which FitListToRows takes off the window's
	// height. A window at y 100 with its list at y 180 gives 80.
	m_ListTop = m_pList != nullptr ? m_pList->GetPosition().second - window->GetPosition().second : 0;
	if (TButton* browser = window->GetButton(CString("oob_button")))
		browser->Attach(&m_BrowserGlue);
	m_pWindow->Hide();
}

// The order matters: the rows go while their list still exists, and the glue leaves the button
// before the window is released. The glue is a member of the panel, so a button still attached to
// it would point into a panel that may be gone.
void CSingleUnitPanel::ReleaseWindow()
{
	DeleteEntries();
	// The upgrade choices go while the screen they post through is there.
	if (CFixedWindow* selection = GetWindow() != nullptr ? GetUpgradeWindow() : nullptr)
		ClearUpgradeSelection(*selection);
	m_pUpgradeEntry = nullptr;
	if (auto* window = GetWindow())
		if (TButton* browser = window->GetButton(CString("oob_button")))
			browser->Detach(&m_BrowserGlue);
	m_pList = nullptr;
	CGui::Release(m_pWindow);
	m_Shown = false;
	m_pUnit = nullptr;
}

// The pointer is compared with the GUI's live objects before the cast, because a dynamic_cast on a
// deleted window would already be undefined.
CFixedWindow* CSingleUnitPanel::GetWindow() const
{
	const CGui* gui = m_pHost != nullptr ? m_pHost->GetGui() : nullptr;
	if (m_pWindow == nullptr || !CGui::IsAlive(gui) || !gui->IsLiveObject(m_pWindow))
		return nullptr;
	return dynamic_cast<CFixedWindow*>(m_pWindow);
}

void CSingleUnitPanel::DeleteEntries()
{
	// The entries go with the list while the window holds it.
	if (m_pList != nullptr && GetWindow() != nullptr)
		m_pList->DeleteAllItems();
}

void CSingleUnitPanel::Show()
{
	// Set before Rebuild, which shows the new rows only while this flag is true.
	m_Shown = true;
	Rebuild();
	if (CFixedWindow* window = GetWindow())
	{
		window->Show();
		window->BringToFront();
	}
	HideUpgradeWindow();
	HideStanceWindow();
	Update();
}

void CSingleUnitPanel::Hide()
{
	m_Shown = false;
	if (CFixedWindow* window = GetWindow())
		window->Hide();
	DeleteEntries();
	// The next Show needs a new SetUnit before it; with no unit Rebuild returns early and the list
	// stays empty.
	m_pUnit = nullptr;
}

// The unit itself is not counted: a unit below a corps that is below an army gives 2, one without
// a parent gives 0.
int CSingleUnitPanel::CountSuperiors(const CUnit& unit)
{
	int count = 0;
	for (const CUnit* superior = unit.GetParent(); superior != nullptr; superior = superior->GetParent())
		++count;
	return count;
}

// Unlike CountSuperiors this starts at the unit itself, and a single agent anywhere up the chain
// is enough.
bool CSingleUnitPanel::IsComputerControlled(const CUnit& unit)
{
	for (const CUnit* at = &unit; at != nullptr; at = at->GetParent())
		if (at->GetAIAgent() != nullptr)
			return true;
	return false;
}

void CSingleUnitPanel::Rebuild()
{
	m_Dirty = false;
	if (m_pList == nullptr || m_pUnit == nullptr)
		return;
	m_pList->DeleteAllItems();
	m_pList->SetScrollRow(0);
	// The superiors, the top-most first and the immediate one last.
	std::vector<CUnit*> superiors;
	for (CUnit* superior = m_pUnit->GetParent(); superior != nullptr; superior = superior->GetParent())
		superiors.push_back(superior);
	m_SuperiorCount = static_cast<int>(superiors.size());
	// The walk upwards met the nearest superior first, so a parent B below A was stored as B, A;
	// reading backwards gives the rows A, B.
	for (auto superior = superiors.rbegin(); superior != superiors.rend(); ++superior)
		m_pList->AddItem(new CParentUnitEntry(m_pHost, *superior), false);
	// The unit's own row, whose name may be edited.
	m_pList->AddItem(new CUnitView(m_pUnit, m_pHost, true), false);
	AddStatusEntries();
	AddObjectivesEntry();
	AddStanceEntries();
	AddPlanFigureEntries();
	AddButtonsEntry();
	// Its sub-units, then the units attached below it.
	m_pList->AddItem(new CWindowForSubUnitsEntry(m_pHost, m_pUnit, this), false);
	if (!CWindowForChildUnitsEntry::ListChildren(*m_pUnit).empty())
		m_pList->AddItem(new CWindowForChildUnitsEntry(m_pHost, m_pUnit), false);
	AddLoadedUnitsEntry();
	AddCombatEntries();
	m_ComputerControlled = IsComputerControlled(*m_pUnit);
	m_pList->Relayout();
	// The row heights are read after a first layout, and the second one places the rows in the
	// list's new height.
	FitListToRows();
	m_pList->Relayout();
	if (m_Shown)
		m_pList->ShowAll();
	HideUpgradeWindow();
}

void CSingleUnitPanel::AddObjectivesEntry()
{
	// The row receives the address of m_Dirty, so it can ask for a rebuild without knowing the
	// panel. The flag must therefore outlive the row.
	if (m_pUnit->GetCommandLevel() <= CUnit::LEVEL_CORPS)
		m_pList->AddItem(new CObjectivesEntry(m_pHost, m_pUnit, &m_Dirty), false);
}

void CSingleUnitPanel::AddPlanFigureEntries()
{
	// Automation is looked at only while the rows are being built, so switching it on or off shows
	// here after the next Rebuild.
	if (m_pUnit->GetCommandLevel() > CUnit::LEVEL_CORPS || !CObjectivesEntry::IsAutomated(*m_pUnit))
		return;
	m_pList->AddItem(new CPowerRatioEntry(m_pHost, m_pUnit), false);
	m_pList->AddItem(new CDesiredAssetsEntry(m_pHost, m_pUnit), false);
}

void CSingleUnitPanel::AddButtonsEntry()
{
	m_pList->AddItem(new CSingleUnitButtons(m_pHost, m_pUnit), false);
}

void CSingleUnitPanel::AddLoadedUnitsEntry()
{
	if (m_pUnit->IsNavy() || m_pUnit->IsAir())
		m_pList->AddItem(new CWindowForLoadedUnitsEntry(m_pHost, m_pUnit), false);
}

void CSingleUnitPanel::AddStatusEntries()
{
	m_pList->AddItem(new CUnitStatusEntry(m_pHost, m_pUnit), false);
	m_pList->AddItem(new CCurrentOrdersEntry(m_pHost, m_pUnit), false);
}

// Gives the subwindow back even if it was hidden already, so AddStanceEntries can hand it to its
// rows.
CFixedWindow* CSingleUnitPanel::HideStanceWindow()
{
	CFixedWindow* window = GetWindow();
	auto* change = window != nullptr ? dynamic_cast<CFixedWindow*>(window->GetWindow(CString("sup_stance_change_window"))) : nullptr;
	if (change != nullptr && change->IsShown())
		change->Hide();
	return change;
}

void CSingleUnitPanel::AddStanceEntries()
{
	// Hidden before the tests below, so a unit that gets no stance rows does not keep a list
	// opened for an earlier unit. The three rows share this one window.
	CFixedWindow* change = HideStanceWindow();
	CAIAgent* agent = nullptr;
	if (m_pUnit->GetCommandLevel() >= CUnit::LEVEL_DIVISION || !m_pUnit->GetTopAIAgent(agent))
		return;
	m_pList->AddItem(new CUnitStanceEntry(m_pHost, m_pUnit, change), false);
	m_pList->AddItem(new CUnitAirStanceEntry(m_pHost, m_pUnit, change), false);
	m_pList->AddItem(new CUnitNavalStanceEntry(m_pHost, m_pUnit, change), false);
}

void CSingleUnitPanel::AddCombatEntries()
{
	const std::vector<CCombat*> combats = CCombatEntry::ListEngaged(*m_pUnit);
	// Kept for Update, which rebuilds as soon as the number of battles differs.
	m_CombatCount = static_cast<int>(combats.size());
	for (CCombat* combat : combats)
		m_pList->AddItem(new CCombatEntry(m_pHost, m_pUnit, combat), false);
}

void CSingleUnitPanel::FitListToRows()
{
	const CFixedWindow* window = GetWindow();
	if (m_pList == nullptr || window == nullptr)
		return;
	int height = 2;
	for (CGuiListbox::CItem* item : m_pList->GetItems())
		height += item->GetSize().second + m_pList->GetSpacing();
	// Rows of 30 and 50 with a spacing of 4 need 2 + 34 + 54 = 90. A window 600 high with the list
	// 80 below its top leaves 520, so 90 stands; a need of 700 would be cut to 520. The inner
	// maximum keeps the room from going negative.
	height = std::min(height, std::max(0, window->GetSize().second - m_ListTop));
	if (m_pList->GetSize().second != height)
		m_pList->SetSize(m_pList->GetSize().first, height);
}

void CSingleUnitPanel::Update()
{
	if (!m_Shown || m_pUnit == nullptr || m_pList == nullptr)
		return;
	// Refreshing comes before the test of m_Dirty, so a request a row makes while refreshing is
	// met in the same call.
	m_pList->RefreshItems();
	for (CGuiListbox::CItem* item : m_pList->GetItems())
		if (const auto* entry = dynamic_cast<const CUnitViewBaseEntry*>(item); entry != nullptr && entry->NeedsRelayout())
		{
			// One layout places all the rows, so the search ends at the first row that asks.
			m_pList->Relayout();
			break;
		}
	// Rebuild deletes the rows, so it has to stay outside the loop over them, and no row pointer
	// from above may be used after it.
	if (m_Dirty || CountSuperiors(*m_pUnit) != m_SuperiorCount ||
	    static_cast<int>(CCombatEntry::ListEngaged(*m_pUnit).size()) != m_CombatCount ||
	    IsComputerControlled(*m_pUnit) != m_ComputerControlled)
		Rebuild();
	m_Dirty = false;
}

void CSingleUnitPanel::SetLeft(int x)
{
	CFixedWindow* window = GetWindow();
	// An unchanged edge ends the call here, which spares a layout when the same value is set
	// again.
	if (window == nullptr || window->GetPosition().first == x)
		return;
	window->SetPosition(x, window->GetPosition().second);
	if (m_pList != nullptr)
		m_pList->Relayout();
}

bool CSingleUnitPanel::OwnsGuiObject(const CGuiObject* gadget) const
{
	const CFixedWindow* window = GetWindow();
	return gadget != nullptr && window != nullptr && (gadget == window || window->Contains(gadget));
}

void CSingleUnitPanel::GetTooltip(STooltip& tooltip, const CGuiObject* gadget) const
{
	// m_pList is cleared only by ReleaseWindow, so the window is checked too before the rows are
	// read.
	if (m_pList == nullptr || GetWindow() == nullptr)
		return;
	for (CGuiListbox::CItem* item : m_pList->GetItems())
		if (const auto* entry = dynamic_cast<const CUnitViewBaseEntry*>(item); entry != nullptr && entry->OwnsGuiObject(gadget))
		{
			entry->GetTooltip(tooltip, gadget);
			return;
		}
}

void CSingleUnitPanel::OnOOBClicked()
{
	if (m_pHost != nullptr)
		m_pHost->ToggleOrderOfBattle();
}

CFixedWindow* CSingleUnitPanel::GetUpgradeWindow() const
{
	CFixedWindow* window = GetWindow();
	return window != nullptr ? dynamic_cast<CFixedWindow*>(window->GetWindow(CString("select_upgrade_window"))) : nullptr;
}

void CSingleUnitPanel::HideUpgradeWindow()
{
	if (CFixedWindow* selection = GetUpgradeWindow(); selection != nullptr && selection->IsShown())
		selection->Hide();
}

void CSingleUnitPanel::OpenUpgradeSelection(CSubUnitEntry* row)
{
	// The earlier row is closed while m_pUpgradeEntry still names it, so a CloseUpgradeSelection
	// call for that row would still be accepted. A null row only closes the earlier one; the same
	// row again just refills the window.
	if (m_pUpgradeEntry != nullptr && m_pUpgradeEntry != row)
		m_pUpgradeEntry->CloseUpgradeSelection();
	m_pUpgradeEntry = row;
	CFixedWindow* window = GetWindow();
	CFixedWindow* selection = GetUpgradeWindow();
	if (row != nullptr && window != nullptr && selection != nullptr)
		FillUpgradeSelection(*selection, *window, *row, m_pHost);
}

void CSingleUnitPanel::CloseUpgradeSelection(CSubUnitEntry* row)
{
	// A row that is not the open one is ignored, so it cannot close the selection of another row.
	if (row == nullptr || row != m_pUpgradeEntry)
		return;
	m_pUpgradeEntry = nullptr;
	HideUpgradeWindow();
}
