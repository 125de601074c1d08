#include "triggers/onaction.h"

COnActionTable& GetOnActionTable()
{
	static COnActionTable table;
	return table;
}

void COnActionTable::FireAction(const CString& name, CEventScope&)
{
	++m_Fired[name.GetStdString()];
}

int COnActionTable::GetFiredCount(const CString& name) const
{
	const auto found = m_Fired.find(name.GetStdString());
	return found == m_Fired.end() ? 0 : found->second;
}
