/*
 * Keeps a waiting unit until placement moves it into the owner country's units.
 */
#include "economy/deployment.h"

#include "country/country.h"
#include "map/province.h"
#include "units/unit.h"

CDeployment::~CDeployment()
{
	delete m_pUnit;
}

bool CDeployment::CanDeployAt(const CProvince& province) const
{
	return m_pUnit != nullptr && m_pUnit->IsProvinceAccessible(province);
}

void CDeployment::DeployAt(CProvince& province)
{
	CUnit* unit = m_pUnit;
	if (unit == nullptr)
		return;
	// Cleared before the handover, so the destructor cannot delete the placed unit.
	m_pUnit = nullptr;
	unit->SetLocation(province.GetId());
	if (CCountry* owner = m_Owner.GetCountry())
		owner->AddUnit(unit);
}
