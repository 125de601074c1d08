#include "militaryviews/reorganisationpanel.h"

#include "commands/transfercommands.h"
#include "commands/unitcommands.h"
#include "country/historicalmodel.h"
#include "graphics/kyvgraphics.h"
#include "gui/button.h"
#include "gui/icon.h"
#include "gui/kyvgui.h"
#include "gui/listbox.h"
#include "gui/scrollbar.h"
#include "gui/window.h"
#include "sound/sound.h"
#include "technology/subunitdefinitions.h"
#include "units/subunit.h"
#include "units/unit.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>

namespace
{
CString Decimal(int value)
{
	return CString(std::to_string(value).c_str());
}

// The GUI still holds the object (it may have let it go before the panel or a row).
bool IsLive(const CUnitViewHost* host, const CGuiObject* object)
{
	const CGui* gui = host != nullptr ? host->GetGui() : nullptr;
	return object != nullptr && CGui::IsAlive(gui) && gui->IsLiveObject(object);
}

// The icon's frame, counted from 1 as the sprites' frames are.
void SetIconId(TWindow* row, const char* name, int id)
{
	if (CIcon* icon = row != nullptr ? row->GetIcon(CString(name)) : nullptr; icon != nullptr && icon->GetId() != id)
		icon->SetId(id);
}
}  // namespace

// The row -------------------------------------------------------------------------------

CReorgEntry::CReorgEntry(CUnitViewHost* host, CSubUnit* subUnit, CUnit* target, const char* rowType)
    : CStandardlistboxItem(host != nullptr ? host->GetGui() : nullptr, nullptr, CString(rowType)), m_pHost(host),
      m_Target(target)
{
	if (subUnit == nullptr)
		return;
	m_SubUnitId = subUnit->GetId();
	m_SubUnitName = subUnit->GetName();
	Fill(*subUnit);
}

CReorgEntry::~CReorgEntry()
{
	if (!IsLive(m_pHost, GetRow()))
		return;
	if (TButton* button = GetRowWindow() != nullptr ? GetRowWindow()->GetButton(CString("transferbutton")) : nullptr)
		button->Detach(&m_TransferGlue);
}

void CReorgEntry::Fill(const CSubUnit& subUnit)
{
	TWindow* row = GetRowWindow();
	if (row == nullptr)
		return;
	const CSubUnitDefinition& type = subUnit.GetDefinition();
	SetRowText(row, "subunit_name", subUnit.GetName());
	SetRowText(row, "subunit_type", type.GetName());
	SetRowText(row, "subunit_strength", subUnit.GetStrengthText());
	SetRowText(row, "subunit_level", Decimal(GetModelLevel(subUnit)));
	const CString sprite = CString("GFX_counter_") + type.GetKey();
	const CKyvGraphics* graphics = m_pHost != nullptr ? m_pHost->GetGraphics() : nullptr;
	if (CIcon* counter = row->GetIcon(CString("counter_type"));
	    counter != nullptr && graphics != nullptr && graphics->HasSpriteType(sprite))
		counter->SetSpriteType(sprite);
	SetIconId(row, "counter_size", 1);
	SetRowFrame(row, "org_bar", GetBarPercent(subUnit.GetOrganisation(), type.GetDefaultOrganisation()));
	SetRowFrame(row, "str_bar", GetBarPercent(subUnit.GetStrength(), subUnit.GetMaxStrength()));
	if (TButton* button = row->GetButton(CString("transferbutton")))
		button->Attach(&m_TransferGlue);
	// Every row window gets a name of its own: the sub-unit's id.
	SetName(Decimal(m_SubUnitId.GetType()) + "_" + Decimal(m_SubUnitId.GetId()));
}

int CReorgEntry::GetBarPercent(const CFixedPoint& value, const CFixedPoint& maximum)
{
	const int64_t current = value.GetRaw();
	const int64_t top = std::max<int64_t>(current, maximum.GetRaw());
	if (top <= 0)
		return 0;
	return static_cast<int>(current * 100 / top);
}

int CReorgEntry::GetModelLevel(const CSubUnit& subUnit)
{
	const CSubUnitDefinition* type = CSubUnitDataBase::GetInstance().FindByKey(subUnit.GetDefinition().GetKey());
	const CHistoricalModelList* list = type != nullptr && !subUnit.GetOwner().IsNull()
	                                       ? CHistoricalModelBook::GetInstance().GetList(subUnit.GetOwner(), type->GetIndex())
	                                       : nullptr;
	const CHistoricalModel* model = list != nullptr ? list->FindClosestModel(subUnit) : nullptr;
	return model != nullptr ? model->GetNumber() + 1 : 1;
}

CSubUnit* CReorgEntry::GetSubUnit() const
{
	return m_SubUnitId.IsNull() ? nullptr : dynamic_cast<CSubUnit*>(FindObjectById(m_SubUnitId));
}

CUnit* CReorgEntry::GetTarget() const
{
	return m_Target.Resolve();
}

void CReorgEntry::Transfer()
{
	const CUnit* target = GetTarget();
	const CSubUnit* subUnit = GetSubUnit();
	if (target == nullptr || subUnit == nullptr || m_pHost == nullptr)
		return;
	if (CSound* sound = GetSound())
		if (const int click = GetSoundIndex(CString("click"), false); click >= 0)
			sound->PlayIfIdle(click);
	m_pHost->PostCommand(
	    std::make_unique<CTransferSubUnitCommand>(target->GetId().GetType(), target->GetId().GetId(), subUnit, false));
}

// The panel -----------------------------------------------------------------------------

CReorgPanel::CReorgPanel(CUnitViewHost* host, std::function<void()> closeThroughScreen)
    : m_pHost(host), m_CloseThroughScreen(std::move(closeThroughScreen))
{
}

CReorgPanel::~CReorgPanel()
{
	ReleaseWindow();
}

void CReorgPanel::BuildWindow()
{
	ReleaseWindow();
	CKyvGui* gui = m_pHost != nullptr ? m_pHost->GetGui() : nullptr;
	if (gui == nullptr || gui->FindType(CString(WINDOW_TYPE)) == nullptr)
		return;
	m_pWindow = gui->CreateWindow(CString(WINDOW_TYPE));
	TWindow* window = GetWindow();
	if (window == nullptr)
		return;
	m_pLeftList = FindOrAddList(window, gui, "left_list", LEFT_LIST_TYPE);
	m_pRightList = FindOrAddList(window, gui, "right_list", RIGHT_LIST_TYPE);
	if (TButton* close = window->GetButton(CString("closebutton")))
		close->Attach(&m_CloseGlue);
	m_pWindow->Hide();
	m_Open = false;
	m_Dirty = true;
}

void CReorgPanel::ReleaseWindow()
{
	if (TWindow* window = GetWindow())
	{
		// The rows go with their lists while the window holds them.
		for (CGuiListbox* list : {m_pLeftList, m_pRightList})
			if (list != nullptr)
				list->DeleteAllItems();
		if (TButton* close = window->GetButton(CString("closebutton")))
			close->Detach(&m_CloseGlue);
		CGui::Release(m_pWindow);
	}
	m_pWindow = nullptr;
	m_pLeftList = nullptr;
	m_pRightList = nullptr;
	m_Open = false;
	m_Dirty = true;
}

TWindow* CReorgPanel::GetWindow() const
{
	return IsLive(m_pHost, m_pWindow) ? dynamic_cast<TWindow*>(m_pWindow) : nullptr;
}

void CReorgPanel::SetUnits(CUnit* first, CUnit* second)
{
	m_First = SUnitReference(first);
	m_Second = SUnitReference(second);
	m_Dirty = true;
}

void CReorgPanel::Fill()
{
	TWindow* window = GetWindow();
	if (window == nullptr)
		return;
	CUnit* first = m_First.Resolve();
	CUnit* second = m_Second.Resolve();
	SyncList(m_pLeftList, first, second, CReorgEntry::LEFT_ROW_TYPE);
	SyncList(m_pRightList, second, first, CReorgEntry::RIGHT_ROW_TYPE);
	m_pWindow->Show();
	window->BringToFront();
	m_Open = true;
}

void CReorgPanel::SyncList(CGuiListbox* list, CUnit* unit, CUnit* target, const char* rowType)
{
	if (list == nullptr)
		return;
	// 1. The scroll position (-1: no scroll bar). A hidden list's bar keeps its value
	// itself: it is read and set again only while shown.
	const CScrollbar* bar = list->GetScrollbar();
	const int scroll = bar != nullptr && bar->IsShown() ? list->GetScrollRow() : -1;
	// 2. The rows walked together with the sub-units: a row of this sub-unit into this
	// target stays; else a later one moves in front of the current row, or a new one goes
	// there. The current row waits for a later sub-unit either way.
	auto matches = [target](const CGuiListbox::CItem* item, const CSubUnit* subUnit) {
		const auto* row = dynamic_cast<const CReorgEntry*>(item);
		return row != nullptr && row->GetSubUnit() == subUnit && row->GetTarget() == target;
	};
	auto* node = list->GetItems().GetHead();
	auto sub = unit != nullptr ? unit->begin() : CList<CSubUnit*>::iterator();
	const auto end = unit != nullptr ? unit->end() : CList<CSubUnit*>::iterator();
	for (; sub != end && node != nullptr; ++sub)
	{
		CSubUnit* subUnit = *sub;
		CGuiListbox::CItem* current = node->GetData();
		if (matches(current, subUnit))
		{
			node = node->GetNext();
			continue;
		}
		CGuiListbox::CItem* later = nullptr;
		for (auto* next = node->GetNext(); next != nullptr && later == nullptr; next = next->GetNext())
			if (matches(next->GetData(), subUnit))
				later = next->GetData();
		if (later != nullptr)
			list->MoveItemBefore(later, current);
		else
			list->InsertItem(new CReorgEntry(m_pHost, subUnit, target, rowType), list->GetOptions().Find(current), false);
		node = list->GetItems().Find(current);
	}
	// 4. Sub-units ran out: the rest of the rows go.
	if (node != nullptr)
		list->DeleteItemsFrom(list->GetOptions().Find(node->GetData()));
	// 3. Rows ran out: new rows for the rest, so many at a time.
	for (int appended = 0; sub != end && appended < MAX_APPENDED; ++sub, ++appended)
		list->AddItem(new CReorgEntry(m_pHost, *sub, target, rowType), false);
	list->Relayout();
	// 5. The scroll position as it was.
	if (scroll >= 0)
		list->SetScrollRow(scroll);
}

bool CReorgPanel::Update()
{
	CUnit* first = m_First.Resolve();
	CUnit* second = m_Second.Resolve();
	// 1. Both units, in one province.
	if (first == nullptr || second == nullptr || first->GetLocation() != second->GetLocation())
		return false;
	TWindow* window = GetWindow();
	if (window == nullptr)
		return true;
	// 2. The names.
	SetRowText(window, "unitname_1", first->GetName());
	SetRowText(window, "unitname_2", second->GetName());
	// 3. and 4. Filled again when the units changed or a list no longer has a row a
	// sub-unit.
	const auto count = [](const CGuiListbox* list) { return list != nullptr ? list->GetItemCount() : 0; };
	const bool refill = m_Dirty || (m_pLeftList != nullptr && count(m_pLeftList) != first->GetSubUnitCount()) ||
	                    (m_pRightList != nullptr && count(m_pRightList) != second->GetSubUnitCount());
	if (refill)
	{
		m_pWindow->Hide();
		Fill();
		m_Dirty = false;
	}
	return true;
}

void CReorgPanel::Close()
{
	if (GetWindow() != nullptr && m_pWindow->IsShown())
		m_pWindow->Hide();
	// A unit emptied here goes; one that is gone already is nobody's to disband.
	for (SUnitReference* reference : {&m_First, &m_Second})
		if (const CUnit* unit = reference->Resolve(); unit != nullptr && unit->GetSubUnitCount() == 0 && m_pHost != nullptr)
			m_pHost->PostCommand(std::make_unique<CDisbandCommand>(unit));
	m_Open = false;
}

void CReorgPanel::OnCloseButton()
{
	if (m_CloseThroughScreen)
		m_CloseThroughScreen();
	else
		Close();
}
