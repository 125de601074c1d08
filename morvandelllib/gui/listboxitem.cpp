#include "gui/listboxitem.h"

#include "gui/gui.h"
#include "gui/window.h"

CStandardlistboxItem::CStandardlistboxItem(CGui* gui, CGuiObject* parent, const CString& rowTypeName)
    : m_pGui(gui)
{
	if (!gui)
		return;
	CGuiObject* row = gui->CreateChildWindow(rowTypeName, parent);
	if (!row)
		return;
	m_pRowWindow = dynamic_cast<TWindow*>(row);
	if (!m_pRowWindow)
	{
		// A type that makes something other than a window cannot be a row.
		row->Remove();
		return;
	}
	m_pRow = row;
}

CStandardlistboxItem::~CStandardlistboxItem()
{
	ReleaseRow();
}

void CStandardlistboxItem::SetName(const CString& name)
{
	if (m_pRow)
		m_pRow->SetName(name);
}

void CStandardlistboxItem::SetPosition(int x, int y)
{
	if (m_pRowWindow)
		m_pRowWindow->SetPosition(x, y);
}

void CStandardlistboxItem::ReleaseRow()
{
	// The row is the GUI's top-level object: once the GUI has let go of it (or deleted
	// it in a removal pass) it may be gone already.
	if (m_pRow && CGui::IsAlive(m_pGui) && m_pGui->IsLiveObject(m_pRow))
	{
		// Hidden and off the screen at once, marked with its gadgets; the GUI deletes it
		// in its next removal pass.
		m_pRow->Remove();
	}
	m_pRow = nullptr;
	m_pRowWindow = nullptr;
}

std::pair<int16_t, int16_t> CStandardlistboxItem::GetSize() const
{
	return m_pRowWindow ? m_pRowWindow->GetSize() : std::pair<int16_t, int16_t>{0, 0};
}

void CStandardlistboxItem::Show()
{
	m_Shown = 1;
	if (m_pRow)
		m_pRow->Show();
}

void CStandardlistboxItem::Hide()
{
	m_Shown = 0;
	if (m_pRow)
		m_pRow->Hide();
}

std::pair<int16_t, int16_t> CStandardlistboxItem::GetPosition() const
{
	return m_pRow ? m_pRow->GetPosition() : std::pair<int16_t, int16_t>{0, 0};
}

void CStandardlistboxItem::AttachTo(C2dObject* parent)
{
	if (m_pRow)
		m_pRow->AttachTo(parent);
}

C2dObject* CStandardlistboxItem::GetRowRoot() const
{
	return m_pRowWindow ? m_pRowWindow->GetRoot() : nullptr;
}

void CStandardlistboxItem::BringToFront()
{
	if (m_pRowWindow)
		m_pRowWindow->BringToFront();
}

bool CStandardlistboxItem::Contains(const CGuiObject* object) const
{
	return m_pRow && m_pRow->Contains(object);
}
