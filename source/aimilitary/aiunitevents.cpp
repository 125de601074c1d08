// The AI unit's unit events and its unit bookkeeping.
#include "aimilitary/aiunit.h"

#include "commands/plancommands.h"
#include "map/province.h"
#include "units/unit.h"

void CAIUnit::OnArmyCreated(CUnit& army)
{
	(void)army;
}

void CAIUnit::OnNavyCreated(CUnit& navy)
{
	(void)navy;
}

void CAIUnit::OnAirCreated(CUnit& air)
{
	(void)air;
}

void CAIUnit::OnArmyDeleted(CUnit& army)
{
	ForgetUnit(&army);
}

void CAIUnit::OnNavyDeleted(CUnit& navy)
{
	ForgetUnit(&navy);
}

void CAIUnit::OnAirDeleted(CUnit& air)
{
	ForgetUnit(&air);
}

void CAIUnit::OnProvinceControllerChanged(const CCountryTag& previous, CProvince& province)
{
	(void)previous;
	(void)province;
}

void CAIUnit::OnControllerChanged(CCountry* previous, CProvince* province)
{
	(void)previous;
	(void)province;
}

void CAIUnit::Deactivate()
{
	CAIAgent::Deactivate();
}

void CAIUnit::DetachUnit(CUnit* unit)
{
	if (unit == nullptr || !(unit->GetId() == m_UnitId))
		return;
	m_UnitId = CID();
	m_pUnit = nullptr;
}

void CAIUnit::RequestUnit(const CID& id, int provinceId, int kind, int baseProvinceId)
{
	(void)provinceId;
	(void)kind;
	(void)baseProvinceId;
	m_PendingUnitRequests.AddTail(id);
}

void CAIUnit::ForgetUnit(CUnit* unit)
{
	if (unit == nullptr)
		return;
	if (unit->IsArmy())
	{
		CArmy* army = static_cast<CArmy*>(unit);
		m_Armies.Remove(army);
		m_FrontDivisions.Remove(army);
		m_Divisions.Remove(army);
		m_HQArmies.Remove(army);
		m_ReserveDivisions.Remove(army);
		m_AirborneArmies.Remove(army);
	}
	else if (unit->IsNavy())
	{
		CNavy* navy = static_cast<CNavy*>(unit);
		m_Navies.erase(std::remove(m_Navies.begin(), m_Navies.end(), navy), m_Navies.end());
		m_TransportFleets.Remove(navy);
	}
	else if (unit->IsAir())
	{
		CAir* air = static_cast<CAir*>(unit);
		m_AirUnits.Remove(air);
		m_AirTransports.Remove(air);
	}
}

void CAIUnit::AddThreatenedProvince(CProvince* province)
{
	if (province != nullptr && !m_ThreatenedProvinces.Contains(province))
		m_ThreatenedProvinces.AddTail(province);
}

void CAIUnit::UpdateThreatenedProvinces()
{
}
