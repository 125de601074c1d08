#include "markers/frontmanager.h"

#include "units/unit.h"

#include <algorithm>

void CFrontManager::Init(CKyvGraphics* graphics)
{
	m_pGraphics = graphics;
}

void CFrontManager::BuildForUnit(CUnit* unit)
{
	if (unit != nullptr && std::find(m_Units.begin(), m_Units.end(), unit) == m_Units.end())
		m_Units.push_back(unit);
}

void CFrontManager::RemoveUnit(CUnit* unit)
{
	const auto found = std::find(m_Units.begin(), m_Units.end(), unit);
	if (found == m_Units.end())
		return;
	// The last entry takes the freed place.
	*found = m_Units.back();
	m_Units.pop_back();
}

void CFrontManager::Prune()
{
	for (size_t index = 0; index < m_Units.size();)
	{
		if (!m_Units[index]->IsSelected())
			RemoveUnit(m_Units[index]);
		else
			++index;
	}
}

void CFrontManager::Draw(CCameraView& view)
{
	(void)view;
	++m_DrawCount;
}
