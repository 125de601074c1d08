#include "militaryviews/unitpanelentry.h"

#include "core/id.h"
#include "gui/kyvgui.h"
#include "gui/window.h"
#include "units/unit.h"

CUnitViewBaseEntry::CUnitViewBaseEntry(CUnitViewHost* host, const CString& rowType)
    : CStandardlistboxItem(host != nullptr ? host->GetGui() : nullptr, nullptr, rowType), m_pHost(host)
{
}

CUnitViewBaseEntry::~CUnitViewBaseEntry() = default;

TWindow* CUnitViewBaseEntry::GetLiveRowWindow() const
{
	const CGui* gui = m_pHost != nullptr ? m_pHost->GetGui() : nullptr;
	if (GetRow() == nullptr || !CGui::IsAlive(gui) || !gui->IsLiveObject(GetRow()))
		return nullptr;
	return GetRowWindow();
}

void CUnitViewBaseEntry::Select()
{
	COption::Select();
}

SUnitReference::SUnitReference(CUnit* unit) : m_pUnit(unit)
{
	if (unit != nullptr)
	{
		m_Id = unit->GetId();
		m_Name = unit->GetName();
	}
}

CUnit* SUnitReference::Resolve()
{
	m_pUnit = m_Id.IsNull() ? nullptr : dynamic_cast<CUnit*>(FindObjectById(m_Id));
	return m_pUnit;
}
