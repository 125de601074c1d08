/*
 * Takes one child, which must be listed, out of the list.
 */
#include "units/unitcommandchain.h"

#include <algorithm>

void CUnitCommandChain::RemoveChild(CUnit* child)
{
	m_Children.erase(std::find(m_Children.begin(), m_Children.end(), child));
}
