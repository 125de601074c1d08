#include "units/subunitdefinitions.h"

CSubUnitDataBase& CSubUnitDataBase::GetInstance()
{
	static CSubUnitDataBase instance;
	return instance;
}

void CSubUnitDataBase::Load(CReader& reader)
{
	m_Registry.ReadNames(reader, [](CSubUnitDefinition&, CReader&) {});
}
