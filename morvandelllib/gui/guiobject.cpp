/*
 * Supplies the defaults gadgets inherit and keeps their hover state, which OnMouseOver sets during
 * the hit test and UpdateAndLatchHover latches once the frame's events have been handled.
 */
#include "gui/guiobject.h"

#include "gui/gui.h"
#include "gui/guitype.h"

namespace
{
int g_LiveGuiObjects = 0;
} // namespace

CGuiObject::CGuiObject(CGuiType* type, CGui* gui) : m_pType(type), m_pGui(gui)
{
	++g_LiveGuiObjects;
}

CGuiObject::~CGuiObject()
{
	// Neither pointer of the GUI may outlive the object it points to.
	if (CGui::IsAlive(m_pGui))
		m_pGui->ForgetObject(this);
	--g_LiveGuiObjects;
}

void CGuiObject::OnMouseOver()
{
	m_PointerOverNow = 1;
	if (CGui::IsAlive(m_pGui))
		m_pGui->SetHoverObject(this);
}

bool CGuiObject::IsCustomWidget(int) const
{
	return false;
}

void CGuiObject::SetProperties(const CGuiProperties&)
{
}

CString CGuiObject::GetTypeName() const
{
	return m_pType ? m_pType->GetName() : CString();
}

void CGuiObject::SetColor(int, float, float, float, float, bool)
{
}

bool CGuiObject::SetModalChild(const CString&)
{
	return false;
}

void CGuiObject::UpdateAndLatchHover(CMouse* mouse)
{
	Update(mouse);
	// Update comes first so that it still sees this frame's mark. The latched copy keeps
	// IsPointerOver true between clearing the mark and the next hit test.
	m_PointerOver = m_PointerOverNow;
	m_PointerOverNow = 0;
}

int CGuiObject::GetLiveCount()
{
	return g_LiveGuiObjects;
}
