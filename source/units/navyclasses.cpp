// The ship classes of a fleet.

#include "units/subunit.h"
#include "units/subunitdefinitions.h"
#include "units/unit.h"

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
