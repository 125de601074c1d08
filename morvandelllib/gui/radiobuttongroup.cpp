/*
 * Makes a set of check boxes act as one choice. AddBox unchecks and locks a box and attaches the
 * group's observer, which hands clicks and refreshes to the group. A click moves the check and
 * tells the group's observers; Select moves it by name without telling them. The group doesn't own
 * the boxes.
 */
#include "gui/radiobuttongroup.h"

#include "gui/checkbox.h"
#include "gui/gui.h"
#include "gui/window.h"
#include "platform/clock.h"
#include "platform/systeminterface.h"

#include <algorithm>

namespace
{
std::unique_ptr<CClock> MakeTimer()
{
	CSystemInterface* system = GetSystemInterface();
	return std::unique_ptr<CClock>(system ? system->CreateClock() : nullptr);
}
} // namespace

CRadioButtonGroup::CRadioButtonGroup(CGuiType* type, CGraphics* graphics, CGui* gui, TWindow* window, uint16_t depth,
                                     const std::vector<CString>& boxNames)
    : CGuiObject(type, gui), m_pGraphics(graphics), m_pWindow(window)
{
	if (window)
		for (const CString& name : boxNames)
			AddBox(name, window->GetCheckBox(name));
	m_pTooltipTimer = MakeTimer();
	SetDepth(static_cast<float>(depth));
}

CRadioButtonGroup::CRadioButtonGroup(CGuiType* type, CGraphics* graphics, CGui* gui)
    : CGuiObject(type, gui), m_pGraphics(graphics)
{
	m_pTooltipTimer = MakeTimer();
}

CRadioButtonGroup::~CRadioButtonGroup()
{
	// Boxes that outlive the group must not tell it anything more.
	CGui* gui = GetGui();
	if (!CGui::IsAlive(gui))
		return;
	// A box may have been deleted before the group, so the GUI is asked whether it still lives
	// before the pointer is used.
	for (const auto& [name, box] : m_BoxList)
		if (gui->IsLiveObject(box))
			box->Detach(&m_BoxObserver);
}

void CRadioButtonGroup::AddBox(const CString& name, CCheckBox* box)
{
	if (!box)
		return;
	box->ForceUncheck();
	box->SetLocked(true);
	box->Attach(&m_BoxObserver);
	m_Boxes.Insert(name, box);
	// Matches names without regard to case; a later box of the same name takes over the entry, so
	// the list holds one box per name.
	const auto same = std::find_if(m_BoxList.begin(), m_BoxList.end(),
	                               [&](const auto& entry) { return entry.first.EqualsNoCase(name); });
	if (same != m_BoxList.end())
		same->second = box;
	else
		m_BoxList.emplace_back(name, box);
}

void CRadioButtonGroup::Clear()
{
	m_Boxes.RemoveAll();
	m_BoxList.clear();
	m_pSelected = nullptr;
}

void CRadioButtonGroup::UncheckAllSilently()
{
	for (const auto& [name, box] : m_BoxList)
		box->Uncheck();
}

void CRadioButtonGroup::Select(const CString& name)
{
	UncheckAllSilently();
	// An unknown name leaves every listed box unchecked and nothing selected.
	m_pSelected = m_Boxes.Find(name);
	if (m_pSelected)
		m_pSelected->SetChecked();
}

void CRadioButtonGroup::OnBoxClicked(CCheckBox* box)
{
	m_pSelected = box;
	// This clears the clicked box too, so Check must follow. Observers are told last and find the
	// new selection in place.
	UncheckAllSilently();
	box->Check();
	NotifyObservers(&CRadioButtonGroupObserver::OnSelectionChanged);
}

void CRadioButtonGroup::OnRefresh()
{
	for (const auto& [name, box] : m_BoxList)
		if (!box->TakeCheckedWhileLocked())
			box->ForceUncheck();
}

void CRadioButtonGroup::CBoxObserver::OnCheckClick(void* box)
{
	m_Group.OnBoxClicked(static_cast<CCheckBox*>(box));
}

void CRadioButtonGroup::CBoxObserver::OnRefresh()
{
	m_Group.OnRefresh();
}
