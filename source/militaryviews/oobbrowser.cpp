#include "militaryviews/oobbrowser.h"

void COOBBrowser::RefreshUnit(const CID& unit, const CString& name)
{
	m_Refresh.push_back(SQueuedUnit{unit, name});
}

void COOBBrowser::QueueHierarchyChange(const CID& unit, const CString& name)
{
	m_Hierarchy.push_back(SQueuedUnit{unit, name});
}

void COOBBrowser::Update(CMouse* mouse, float frameSeconds)
{
	(void)mouse;
	(void)frameSeconds;
	m_Refresh.clear();
	m_Hierarchy.clear();
}
