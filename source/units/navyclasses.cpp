// The ship classes of a fleet, and its carriers with room for an air unit.

#include "map/unitbaseprovince.h"
#include "technology/subunitdefinitions.h"
#include "units/subunit.h"
#include "units/unit.h"
#include "units/unitlist.h"

CNavy::SShipClasses CNavy::CountShipClasses() const
{
	SShipClasses classes;
	for (const CSubUnit* ship : *this)
	{
		if (ship == nullptr)
			continue;
		const CSubUnitDefinition& type = ship->GetDefinition();
		if (type.IsCapital())
			++classes.m_Capitals;
		else if (type.IsTransport())
			++classes.m_Transports;
		else if (type.IsSub())
			++classes.m_Submarines;
		else if (type.IsCarrier())
			++classes.m_Carriers;
		else
			++classes.m_Others;
	}
	return classes;
}

CShip* CNavy::FindCarrierShipFor(const CUnit& airUnit) const
{
	for (CSubUnit* subUnit : *this)
	{
		if (subUnit == nullptr || !subUnit->IsShip() || !subUnit->GetDefinition().IsCarrier())
			continue;
		CShip* ship = static_cast<CShip*>(subUnit);
		// "carrier_size" counts whole wings: the wings based on the ship already and the
		// whole air unit must fit.
		const int room = ship->GetDefinition().GetCarrierSize().GetRaw() / 1000;
		if (room >= ship->GetCarrierBase().GetUnits().GetTotalSubUnitCount() + airUnit.GetSubUnitCount())
			return ship;
	}
	return nullptr;
}
