#include "politics/government.h"

CGovernmentDataBase& CGovernmentDataBase::GetInstance()
{
	static CGovernmentDataBase instance;
	return instance;
}

void CGovernmentDataBase::Load(CReader& reader)
{
	m_Registry.ReadNames(reader, [](CGovernment&, CReader&) {});
}
