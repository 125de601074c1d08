// Bases of fleets and air groups: the base a save names, the nearest base of the owner for
// a unit without one, and the move of an air group whose airfield fell to the enemy. (The
// retreat flag's own rules live with movement and the hourly update.)

#include "units/unit.h"

#include "units/unitenvironment.h"
#include "log/logstream.h"
#include "map/province.h"
#include "map/provincebuilding.h"
#include "map/unitbaseprovince.h"

#include <vector>

namespace
{
// Farther than any naval distance of the map.
constexpr CFixedPoint NO_DISTANCE = CFixedPoint::FromRaw(99999000);
constexpr int UNIT_RETREAT_UNIT_ID_TYPE = 41;

// Of the provinces with the given ids, the nearest by the distance given; the first of
// equally near ones; null when none is a province.
template <class TIds, class TDistance>
CProvince* FindNearest(const TIds& ids, TDistance distanceTo)
{
	CProvince* best = nullptr;
	CFixedPoint bestDistance = NO_DISTANCE;
	for (int id : ids)
	{
		CProvince* candidate = CProvince::FindById(id);
		if (candidate == nullptr)
			continue;
		const CFixedPoint distance = distanceTo(*candidate);
		if (distance < bestDistance)
		{
			best = candidate;
			bestDistance = distance;
		}
	}
	return best;
}
}  // namespace

void CUnit::JoinBase(CUnitBase* base)
{
	MarkHourInputsChanged();
	if (m_pBase == base)
		return;
	if (m_pBase != nullptr)
		m_pBase->GetUnits().Remove(this);
	m_pBase = base;
	if (base != nullptr)
		base->GetUnits().AddTail(this);
}

void CUnit::FindNearestBase()
{
	// Armies have no base.
}

void CNavy::FindNearestBase()
{
	CCountry* owner = GetOwner().GetCountry();
	const CProvince* location = GetLocationProvince();
	if (GetUnitBase() != nullptr || owner == nullptr || location == nullptr)
		return;
	const int here = location->GetId();
	if (CProvince* best = FindNearest(GetUnitEnvironment().GetNavalBases(*owner),
	                                  [here](const CProvince& base) { return base.GetNavalDistanceTo(here); }))
		JoinBase(best->GetNavalBaseUnits());
}

void CAir::FindNearestBase()
{
	CCountry* owner = GetOwner().GetCountry();
	const CProvince* location = GetLocationProvince();
	if (GetUnitBase() != nullptr || owner == nullptr || location == nullptr)
		return;
	const int here = location->GetId();
	if (CProvince* best = FindNearest(GetUnitEnvironment().GetAirBases(*owner),
	                                  [here](const CProvince& base) { return CFixedPoint(base.GetDistanceToId(here)); }))
		JoinBase(best->GetAirBaseUnits());
}

void CNavy::ReadBase(int provinceId)
{
	CProvince* province = CProvince::FindById(provinceId);
	const CProvinceBuilding* navalBase = province != nullptr ? province->GetNavalBase() : nullptr;
	if (province == nullptr || navalBase == nullptr || navalBase->GetCurrent() <= CFixedPoint())
	{
		// The fleet finds a base of its own once it is read.
		LOG_STREAM(LOG_ERROR) << "Unit " << GetName() << " can not find NAVAL base at " << provinceId << "\n";
		return;
	}
	JoinBase(province->GetNavalBaseUnits());
}

void CAir::ReadBase(int provinceId)
{
	CProvince* province = CProvince::FindById(provinceId);
	if (province == nullptr)
	{
		LOG_STREAM(LOG_ERROR) << "Unit " << GetName() << " can not find AIR base at " << provinceId << "\n";
		return;
	}
	JoinBase(province->GetAirBaseUnits());
}

void CAir::CheckBase()
{
	CUnitBase* base = GetUnitBase();
	const CProvince* lost = base != nullptr ? base->GetProvince() : nullptr;
	const CCountry* owner = GetOwner().GetCountry();
	if (lost == nullptr || owner == nullptr || lost->GetController().IsNull() || !GetUnitEnvironment().IsEnemy(*owner, lost->GetController()))
		return;
	std::vector<CCountryTag> candidates;
	GetUnitEnvironment().GetBaseSharingCountries(GetOwner(), candidates);
	CProvince* best = nullptr;
	int64_t bestDistance = 0;
	for (const CCountryTag& tag : candidates)
	{
		CCountry* country = tag.GetCountry();
		if (country == nullptr)
			continue;
		for (int id : GetUnitEnvironment().GetAirBases(*country))
		{
			CProvince* candidate = CProvince::FindById(id);
			if (candidate == nullptr)
				continue;
			const int64_t distance = int64_t{lost->GetDistanceTo(*candidate)} * 1000;
			if (best == nullptr || distance < bestDistance)
			{
				best = candidate;
				bestDistance = distance;
			}
		}
	}
	if (best == nullptr)
	{
		GetUnitEnvironment().QueueUnitDeletion(GetId());
		return;
	}
	JoinBase(best->GetAirBaseUnits());
	// The rebase order comes with the air orders; the group keeps its order meanwhile.
}

void CAir::DailyUpdate()
{
	CheckBase();
	CUnit::DailyUpdate();
}
