#include "militaryviews/singleunitpanel.h"

void CSingleUnitPanel::Hide()
{
	m_Shown = false;
	m_pUnit = nullptr;
}
