// Steps of the AI unit's driver whose passes are not built yet: the driver calls them
// at their hours and they do nothing (those with a result give false).
#include "aimilitary/aiunit.h"

#include "units/unit.h"

void CAIUnit::AdoptPlayerPlan()
{
}

void CAIUnit::ProcessExpeditionaryForces()
{
}

void CAIUnit::RecalcGarrisonProvs()
{
}

bool CAIUnit::UpdateHierarchy()
{
	return false;
}

bool CAIUnit::WithdrawFromLosingBattles()
{
	return false;
}

bool CAIUnit::CheckArmyMovements()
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

// Until the selection for operations is built, the AI unit hands over the divisions the
// country AI marked as its to give, in order, at most count.
void CAIUnit::SelectDivisionsForOperation(int count, int largest, bool strip, CTheatre* receiver,
                                          const CFixedPoint& keepShare, CList<CUnit*>& divisions) const
{
	(void)largest;
	(void)strip;
	(void)receiver;
	(void)keepShare;
	int taken = 0;
	for (const CID& id : m_DivisionsToGive)
	{
		if (taken >= count)
			break;
		if (CUnit* unit = id.IsNull() ? nullptr : dynamic_cast<CUnit*>(FindObjectById(id)))
		{
			divisions.AddTail(unit);
			++taken;
		}
	}
}
