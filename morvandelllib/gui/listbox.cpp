#include "gui/listbox.h"

#include "gui/listboxtype.h"

CGuiListbox::CGuiListbox(CGuiListboxType* type, CGui* gui, CGuiObject* parent, const CString& name,
                         const CString& scrollbarType, int borderX, int borderY, int offsetX, int offsetY,
                         int orientation, int x, int y, int width, int height)
    : CGuiObject(type, gui), m_pParent(parent), m_ScrollbarType(scrollbarType), m_BorderX(borderX),
      m_BorderY(borderY), m_OffsetX(offsetX), m_OffsetY(offsetY), m_Orientation(orientation), m_X(x), m_Y(y),
      m_Width(width), m_Height(height)
{
	SetName(name);
}
