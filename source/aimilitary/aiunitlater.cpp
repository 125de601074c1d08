// Steps of the AI unit's driver whose passes are not built yet: the driver calls them
// at their hours and they do nothing (those with a result give false).
#include "aimilitary/aiunit.h"

#include "units/unit.h"

void CAIUnit::RecalcGarrisonProvs()
{
}

bool CAIUnit::ProcessTransportation(bool full)
{
	(void)full;
	return false;
}

void CAIUnit::CalcAirForceRequirements()
{
}

void CAIUnit::CalcTheatreForceRequirements()
{
}

bool CAIUnit::ProcessAirborneOperations()
{
	return false;
}

bool CAIUnit::ProcessFrontMovement(CList<FrontPosition*>& positions, int positionIndex, int frontCount,
                                   int& abroadAllowance)
{
	(void)positions;
	(void)positionIndex;
	(void)frontCount;
	(void)abroadAllowance;
	return false;
}

bool CAIUnit::ProcessGarrisonMovement(std::vector<CArmy*>& garrisonArmies, CList<FrontPosition*>& garrisonList,
                                      int garrisonCount)
{
	(void)garrisonArmies;
	(void)garrisonList;
	(void)garrisonCount;
	return false;
}

bool CAIUnit::ProcessReserveMovement()
{
	return false;
}
