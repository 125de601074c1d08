// Passes of the AI unit whose owners have not defined them yet: each gives a neutral
// value and changes nothing. One block per family; a block goes when its family's own
// file defines the functions.
#include "aimilitary/aiunit.h"

#include "map/province.h"
#include "units/unit.h"

// ---------------------------------------------------------------------------------------
// land attacks, fronts and values
// ---------------------------------------------------------------------------------------

void CAIUnit::RecalcBorderTargets(const CList<CProvince*>& provinces)
{
	(void)provinces;
}

void CAIUnit::BuildFrontPositions(const CList<CProvince*>& provinces)
{
	(void)provinces;
}

void CAIUnit::RecalcOpsAreaWeights()
{
}

float CAIUnit::GetGarrisonScore(CUnit* unit)
{
	(void)unit;
	return 1.0f;
}

float CAIUnit::GetPositionValue(CProvince* province, CUnit* unit, bool attacking)
{
	(void)province;
	(void)unit;
	(void)attacking;
	return 0.0f;
}

int CAIUnit::GetPositionCapacity(CProvince* province)
{
	(void)province;
	return 0;
}

bool CAIUnit::ExceedsAbroadQuota(CProvince* province, CUnit* unit, int allowance)
{
	(void)province;
	(void)unit;
	(void)allowance;
	return false;
}

void CAIUnit::ChargeAbroadQuota(CProvince* province, CUnit* unit, int* allowance)
{
	(void)province;
	(void)unit;
	(void)allowance;
}

void CAIUnit::CountPositionOccupancy(const CList<CUnit*>& units, CList<FrontPosition*>& positions, bool anyLevel,
                                     bool includeAllies)
{
	(void)units;
	(void)positions;
	(void)anyLevel;
	(void)includeAllies;
}

bool CAIUnit::FillPositionFromReserve(CProvince* province, int assigned, int wanted)
{
	(void)province;
	(void)assigned;
	(void)wanted;
	return false;
}

float CAIUnit::GetFrontCoverage()
{
	return m_FrontCoverage;
}

bool CAIUnit::IsArmyAvailable(CArmy* army, const CList<CUnit*>* exclusions, bool holdFront, bool keepDefenders)
{
	(void)exclusions;
	(void)holdFront;
	(void)keepDefenders;
	return army != nullptr;
}

int CAIUnit::CountRemainingDefenders(CArmy* army, const CList<CUnit*>* exclusions)
{
	(void)army;
	(void)exclusions;
	return 0;
}

int CAIUnit::CountAdjacentHostileArmies(CUnit* unit)
{
	(void)unit;
	return 0;
}

void CAIUnit::FindApproachingEnemies(CProvince* province, CList<CUnit*>& result, const CCountryTag& tag,
                                     int countryIndex, bool enemiesOnly)
{
	(void)province;
	(void)result;
	(void)tag;
	(void)countryIndex;
	(void)enemiesOnly;
}

int CAIUnit::CountHostileArmiesIn(const CList<CProvince*>& provinces)
{
	(void)provinces;
	return 0;
}

void CAIUnit::CountTerrainTypes(const CList<CProvince*>& provinces, int* mountain, int* plains)
{
	(void)provinces;
	if (mountain != nullptr)
		*mountain = 0;
	if (plains != nullptr)
		*plains = 0;
}

int CAIUnit::SumOurPower(int* power, bool anyLevel, bool ignoreStrength)
{
	(void)anyLevel;
	(void)ignoreStrength;
	if (power != nullptr)
		*power = 0;
	return 0;
}

void CAIUnit::CalcOuterRing(const CList<CProvince*>& provinces)
{
	(void)provinces;
}

bool CAIUnit::UpdateContactFlags()
{
	return m_BordersEnemy;
}

float CAIUnit::EstimateBattleOdds(const CList<CUnit*>& attackers, SDefenderRecord& defenders, CProvince* target,
                                  CProvince* excluded, bool otherCombats)
{
	(void)attackers;
	(void)defenders;
	(void)target;
	(void)excluded;
	(void)otherCombats;
	return 0.0f;
}

float CAIUnit::EstimateAttackerModifier(CUnit* attacker, CProvince* target, int attackerSubUnits, int attackerProvinces)
{
	(void)attacker;
	(void)target;
	(void)attackerSubUnits;
	(void)attackerProvinces;
	return 0.0f;
}

float CAIUnit::EstimateDefenderModifier(CUnit* defender, int stackingCount, int attackerProvinces)
{
	(void)defender;
	(void)stackingCount;
	(void)attackerProvinces;
	return 0.0f;
}

float CAIUnit::GetProvinceWorth(CProvince* province, bool garrisonUse)
{
	(void)province;
	(void)garrisonUse;
	return 0.0f;
}

float CAIUnit::GetGarrisonValue(CProvince* province)
{
	(void)province;
	return 0.0f;
}

int CAIUnit::GetAreaNeed(const COwnerArea* area, int& power, CList<const COwnerArea*>& visited, bool forTheirPower)
{
	(void)power;
	(void)visited;
	(void)forTheirPower;
	return static_cast<const CAIUnit*>(this)->GetAreaNeed(area);
}

int CAIUnit::CalcTheirPower(int& power)
{
	power = 0;
	return 0;
}

bool CAIUnit::ProcessAttacks(bool fullUpdate)
{
	(void)fullUpdate;
	return false;
}

float CAIUnit::GetLocalOddsLimit(int32_t stance)
{
	(void)stance;
	return 4.0f;
}

float CAIUnit::GetMinAttackOrganisation(int32_t stance)
{
	(void)stance;
	return 0.6f;
}

float CAIUnit::GetMinAttackStrength(int32_t stance)
{
	(void)stance;
	return 0.6f;
}

bool CAIUnit::ProcessMovement(bool fullUpdate)
{
	(void)fullUpdate;
	m_ForceFullUpdate = false;
	return false;
}

void CAIUnit::ProcessGarrToFrontRatios(CList<FrontPosition*>& positions, std::vector<CArmy*>& garrisonArmies,
                                       CList<FrontPosition*>& garrisonList, int& garrisonCount, int& frontCount)
{
	(void)positions;
	(void)garrisonArmies;
	(void)garrisonList;
	(void)garrisonCount;
	(void)frontCount;
}
