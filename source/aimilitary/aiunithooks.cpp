// Passes of the AI unit whose owners have not defined them yet: each gives a neutral
// value and changes nothing. One block per family; a block goes when its family's own
// file defines the functions.
#include "aimilitary/aiunit.h"

#include "map/province.h"
#include "units/unit.h"

// ---------------------------------------------------------------------------------------
// naval, air bases and HQs
// ---------------------------------------------------------------------------------------

bool CAIUnit::ProcessNavalUnits(bool full)
{
	(void)full;
	// Cleared on each call, whatever the value of full, so an alert raised earlier does not
	// outlast this pass.
	m_NavalAlert = false;
	return false;
}

bool CAIUnit::OnArmyEmbarked(CArmy* army)
{
	(void)army;
	return false;
}

void CAIUnit::CheckArmyTransport(CArmy* army)
{
	(void)army;
}

void CAIUnit::CheckNavyTransport(CNavy* navy)
{
	(void)navy;
}

bool CAIUnit::IsCommittedToOperation(CUnit* unit)
{
	(void)unit;
	return false;
}

bool CAIUnit::DispatchLoadedNavy(CNavy* navy)
{
	(void)navy;
	return false;
}

bool CAIUnit::TryLoadArmy(CArmy* army)
{
	(void)army;
	return false;
}

bool CAIUnit::GatherTransportFleets()
{
	return false;
}

void CAIUnit::WatchForeignTransport(CNavy* navy)
{
	(void)navy;
}

float CAIUnit::GetInvasionWeight() const
{
	// Hands back the stored weight as it stands; nothing is recalculated here, so it is only as
	// fresh as the last write to the member.
	return m_InvasionWeight;
}

int CAIUnit::GetTransportCapacity() const
{
	return m_TransportCapacity;
}

int CAIUnit::CountWatchedFleetSubUnits() const
{
	return 0;
}

bool CAIUnit::NeedsRepair(CUnit* unit)
{
	(void)unit;
	return false;
}

CProvince* CAIUnit::ChoosePort(COwnerArea* area, CProvince* target)
{
	(void)area;
	(void)target;
	// Null stands for no port found, so a caller has to test the result before using it.
	return nullptr;
}

CProvince* CAIUnit::ChoosePlanPort(COwnerArea* area)
{
	(void)area;
	return nullptr;
}

CProvince* CAIUnit::ChooseEmbarkPort(COwnerArea* area, CProvince* target, const CList<CUnit*>& units)
{
	(void)area;
	(void)target;
	(void)units;
	return nullptr;
}

CProvince* CAIUnit::ChooseNavalBase(COwnerArea* area, CProvince* target)
{
	(void)area;
	(void)target;
	return nullptr;
}

bool CAIUnit::NeedsSeaTransport(CArmy* army, COwnerArea* targetArea)
{
	(void)army;
	(void)targetArea;
	return false;
}

int CAIUnit::CountDivisionsForArea(const COwnerArea* area, float* valueSum, bool anyLevel) const
{
	(void)anyLevel;
	// The sum is optional. When asked for, it is set to zero before the count, so the caller never
	// reads an uninitialised float.
	if (valueSum != nullptr)
		*valueSum = 0.0f;
	// The one-argument call goes to the other overload, so this does not recurse. The count is the
	// same for either value of anyLevel.
	return CountDivisionsForArea(area);
}

CProvince* CAIUnit::GetPlannedProvince(CUnit* unit, bool useTarget)
{
	(void)useTarget;
	// The answer is the province the unit stands in, even when useTarget is true. The null test
	// comes first because the location is read through the pointer.
	return unit != nullptr ? CProvince::FindById(unit->GetLocation()) : nullptr;
}

int CAIUnit::GetProvinceDivisionCap()
{
	return 20;
}

int CAIUnit::GetAreaDivisionCap(COwnerArea* area)
{
	(void)area;
	return 0;
}

float CAIUnit::GetAmphibiousScore(CUnit* unit)
{
	(void)unit;
	return 0.0f;
}

float CAIUnit::GetMeanUnitDistance(CUnit* unit, int provinceId)
{
	(void)unit;
	(void)provinceId;
	// Zero for every unit and province, so comparing two results ranks neither above the other.
	return 0.0f;
}

void CAIUnit::RecalcAirBases()
{
	// Only the flag changes: no base is examined, yet code that tests the flag will find the pass
	// done.
	m_AirBasesComputed = true;
}

float CAIUnit::GetMeanDistance(CProvince* base, const CList<CProvince*>& provinces)
{
	(void)base;
	(void)provinces;
	return 0.0f;
}

bool CAIUnit::UpdateHQ(bool force)
{
	(void)force;
	return false;
}

CProvince* CAIUnit::ChooseHQPosition(int commandLevel)
{
	(void)commandLevel;
	return nullptr;
}

void CAIUnit::CalcOurDivsInProv(CProvince* province, const CList<CUnit*>& units, int* assigned, int* present,
                                bool anyLevel)
{
	(void)province;
	(void)units;
	(void)anyLevel;
	// Each output may be null independently of the other. Those given are overwritten, not added
	// to: counts of 7 and 3 come back as 0 and 0.
	if (assigned != nullptr)
		*assigned = 0;
	if (present != nullptr)
		*present = 0;
}

CProvince* CAIUnit::CalcSubHQPosition(CUnit* hq)
{
	(void)hq;
	return nullptr;
}

bool CAIUnit::ProcessSubHQMovement()
{
	return false;
}

bool CAIUnit::ReassignToHQs(const CList<CUnit*>& units, const CList<CUnit*>& hqs)
{
	(void)units;
	(void)hqs;
	return false;
}

bool CAIUnit::DistributeObjectives()
{
	return false;
}

float CAIUnit::GetDistanceToArea(CUnit* unit, int provinceId)
{
	(void)unit;
	(void)provinceId;
	return 0.0f;
}

void CAIUnit::RecalcPlanAxis()
{
}

void CAIUnit::RecalcTheatreAreas()
{
}

void CAIUnit::OrderBottomUp(CList<CUnit*>& result, const CList<CUnit*>& units)
{
	// Input order is kept, and result is neither cleared nor checked for duplicates: a result of A
	// with units B, A becomes A, B, A.
	for (CUnit* unit : units)
		result.AddTail(unit);
}

CList<CUnit*>& CAIUnit::CollectMobileDivisions(CList<CUnit*>& divisions) const
{
	// Ids are resolved afresh on each call. A null id skips the lookup, and the cast drops an id
	// that finds nothing or an object that is not a CUnit, so fewer units than ids may be added.
	for (const CID& id : m_MobileDivisions)
		if (CUnit* unit = id.IsNull() ? nullptr : dynamic_cast<CUnit*>(FindObjectById(id)))
			divisions.AddTail(unit);
	// This is the caller's own list, with whatever it held before still at the front.
	return divisions;
}
