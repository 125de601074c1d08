#include "markers/linehierarchy.h"

#include <algorithm>

void CLineHierarchy::Update(CUnit* root)
{
	m_Enabled = root != nullptr;
	if (!IsUnchanged(root))
		Rebuild(root);
}

void CLineHierarchy::Rebuild(CUnit* root)
{
	m_pRoot = root;
	++m_Rebuilds;
}

void CLineHierarchy::Draw(CCameraView& view, float elapsedSeconds)
{
	(void)view;
	if (!m_Enabled)
		return;
	m_Time += std::max(elapsedSeconds, MIN_STEP);
	if (m_Time > TIME_WRAP)
		m_Time -= TIME_WRAP;
}
