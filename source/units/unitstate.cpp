// The unit's state as its sub-units, path, base and agent make it: strength sums and
// ratios, sub-unit counts, the attack delay in whole hours, the base's province, and the
// unit's place in the province lists. Nothing here is stored twice: every value is
// worked out from the fields it depends on, so it cannot drift from them.
#include "units/unit.h"

#include "units/unitenvironment.h"
#include "map/province.h"
#include "map/unitbaseprovince.h"
#include "technology/subunitdefinitions.h"
#include "units/subunit.h"
#include "units/unitbase.h"

#include <algorithm>
#include <cstdint>

namespace
{
CProvince* ProvinceWithId(int id)
{
	return id > 0 ? GetUnitEnvironment().GetProvince(id) : nullptr;
}
}  // namespace

// Sub-unit counts and strength sums ----------------------------------------------------------

int CUnit::GetLandSubUnitCount() const
{
	const CList<CSubUnit*>& subUnits = *this;
	const int kept = m_SubUnitCache.GetLandCount(subUnits.GetLinkChanges(), subUnits.GetSize());
	return kept >= 0 ? kept : CountSubUnits();
}

CFixedPoint CUnit::GetOfficersNeeded() const
{
	const CList<CSubUnit*>& subUnits = *this;
	if (m_SubUnitCache.GetLandCount(subUnits.GetLinkChanges(), subUnits.GetSize()) < 0)
		CountSubUnits();
	return CFixedPoint::FromRaw(m_SubUnitCache.GetOfficersNeededRaw());
}

int CUnit::CountSubUnits() const
{
	const CList<CSubUnit*>& subUnits = *this;
	int count = 0;
	int64_t officers = 0;
	for (const CSubUnit* subUnit : subUnits)
	{
		if (subUnit == nullptr)
			continue;
		if (subUnit->IsRegiment())
			++count;
		officers += std::max<int64_t>(subUnit->GetDefinition().GetOfficers().GetRaw(), 0);
	}
	const int32_t officersRaw = static_cast<int32_t>(std::min<int64_t>(officers, INT32_MAX));
	m_SubUnitCache.KeepLandCount(count, officersRaw, subUnits.GetLinkChanges(), subUnits.GetSize());
	return count;
}

CFixedPoint CUnit::GetStrength() const
{
	CFixedPoint sum;
	for (const CSubUnit* subUnit : *this)
		if (subUnit != nullptr)
			sum += subUnit->GetStrength();
	return sum;
}

CFixedPoint CUnit::GetMaxStrength() const
{
	CFixedPoint sum;
	for (const CSubUnit* subUnit : *this)
		if (subUnit != nullptr)
			sum += subUnit->GetDefinition().GetMaxStrength();
	return sum;
}

CFixedPoint CUnit::GetHighestStrength() const
{
	CFixedPoint sum;
	for (const CSubUnit* subUnit : *this)
		if (subUnit != nullptr)
			sum += subUnit->GetHighest();
	return sum;
}

CFixedPoint CUnit::GetStrengthRatio() const
{
	if (!HasSubUnits())
		return CFixedPoint();
	CFixedPoint sum;
	int count = 0;
	for (const CSubUnit* subUnit : *this)
	{
		if (subUnit == nullptr)
			continue;
		// The fixed-point quotient answers raw -1 for a zero maximum.
		sum += subUnit->GetStrength() / subUnit->GetMaxStrength();
		++count;
	}
	return count == 0 ? CFixedPoint() : sum / CFixedPoint(count);
}

CFixedPoint CUnit::GetEntryStrengthRatio() const
{
	return GetStrength() / GetHighestStrength();
}

CFixedPoint CUnit::GetRequiredStrengthRatio() const
{
	return CalculateRequiredStrengthRatio();
}

// Attack delay, base, stopping ---------------------------------------------------------------

int CUnit::GetAttackDelay() const
{
	const int64_t raw = m_AttackDelayHours.GetRaw();
	if (raw <= 0)
		return 0;
	return static_cast<int>((raw + 999) / 1000);
}

int CUnit::GetBase() const
{
	const CProvince* province = m_pBase != nullptr ? m_pBase->GetProvince() : nullptr;
	return province != nullptr ? province->GetId() : 0;
}

bool CUnit::IsBasedOnCarrier() const
{
	return m_pBase != nullptr && m_pBase->IsCarrier();
}

bool CUnit::IsAtBase() const
{
	if (m_pBase == nullptr || m_pLocation == nullptr || m_pBase->GetProvince() != m_pLocation)
		return false;
	if (!m_pBase->IsCarrier())
		return true;
	const CUnit* fleet = static_cast<const CUnitBaseCarrier*>(m_pBase)->GetShip().GetUnit();
	return fleet == nullptr || (!fleet->IsInCombat() && fleet->GetBombing() == nullptr);
}

void CUnit::Stop()
{
	m_Path.RemoveAll();
	NoteTargetInputChanged();
	m_Movement.SetProgress(CFixedPoint());
	m_Display.SetProgressPercent(0);
	SetOrder(nullptr);
}

// Location by province id ---------------------------------------------------------------------

void CUnit::SetLocation(int province)
{
	// The province object does the list work; an id that names no province leaves the
	// old province's lists and is kept as the id the unit was given.
	SetLocation(ProvinceWithId(province));
	m_LocationId = province > 0 ? province : 0;
}
