// The country's side of owning units: taking a unit in, the rules for merging and
// reorganising units, the division size limit, manpower, convoy and escort costs, the
// hand-over of a formation's subordinate units and the refresh after a change of war.

#include "country/country.h"

#include "country/countryenvironment.h"
#include "country/countrystrategy.h"
#include "defs/defines.h"
#include "defs/definevalues.h"
#include "defs/modifierdefinition.h"
#include "map/province.h"
#include "technology/subunitdefinitions.h"
#include "technology/technologystatus.h"
#include "units/unit.h"
#include "units/unitenvironment.h"

#include <vector>

namespace
{
using DefineValues::MilitaryDefine;
using DefineValues::EconomyDefine;
// define x (1.000 + modifier), never below 0.010.
CFixedPoint ModifiedFigure(CDefines::EEconomy key, const CFixedPoint& modifier)
{
	const CFixedPoint value = EconomyDefine(key) * (CFixedPoint(1) + modifier);
	const CFixedPoint floor = CFixedPoint::FromRaw(10);
	return value < floor ? floor : value;
}

// The tests every unit of a merge or reorganisation passes: idle, in the reference's
// place, not lent, ready to attack, of the reference's carrier kind and base.
bool IsIdleBeside(const CUnit& unit, const CUnit& reference)
{
	if (unit.IsInCombat() || unit.IsRetreating() || unit.IsMoving())
		return false;
	if (unit.GetLocation() != reference.GetLocation())
		return false;
	if (!unit.GetExpeditionaryOwner().IsNull())
		return false;
	if (unit.GetAttackDelay() > 0)
		return false;
	if (unit.IsCarrierAirGroup() != reference.IsCarrierAirGroup())
		return false;
	if (reference.IsAir() && reference.GetBase() != 0 && unit.GetBase() != reference.GetBase())
		return false;
	return true;
}
}  // namespace

void CCountry::AddUnit(CUnit* unit)
{
	if (unit == nullptr)
		return;
	// A unit that changes hands while selected leaves the screen's selection first.
	if (unit->IsSelected())
		GetUnitEnvironment().DeselectOnScreen(*unit);
	m_Military.GetUnits().AddTail(unit);
	// The screen controller of the country draws its units too.
	if (m_Identity.GetIdler() != nullptr)
		unit->SetGraphicsOwner(GetUnitEnvironment().GetScreenGraphics(m_Identity.GetIdler()));
	// The country's own: its owner, and no agent of another country commands it.
	unit->SetOwner(GetTag());
	unit->SetAIAgent(nullptr);
	// The name it brings (from a save or an order of battle) is taken: new units of
	// the country are not given it again.
	if (const CString name = unit->GetName(); !name.IsEmpty())
		AddNameEntry(name);
}

int CCountry::GetMaxBrigadesPerDivision() const
{
	const CFixedPoint total =
		MilitaryDefine(CDefines::BRIGADES_IN_DIVISION) + m_Technology.GetStatus().GetProductionModifiers().extra_brigades;
	return total.GetRaw() / 1000;
}

bool CCountry::CanMergeUnits(const CList<CUnit*>& units) const
{
	if (units.GetSize() < 2)
		return false;
	const CUnit& reference = *units.GetHeadData();
	int brigades = 0;
	for (const CUnit* unit : units)
	{
		if (!IsIdleBeside(*unit, reference))
			return false;
		// Only divisions, fleets and air groups merge, and only with their own kind.
		if (unit->GetCommandLevel() != reference.GetCommandLevel() || unit->GetCommandLevel() < 4)
			return false;
		brigades += unit->GetSubUnitCount();
	}
	return !reference.IsArmy() || brigades <= GetMaxBrigadesPerDivision();
}

bool CCountry::CanReorganizeUnits(const CList<CUnit*>& units) const
{
	if (units.GetSize() != 2)
		return false;
	const CUnit& reference = *units.GetHeadData();
	// The computer's units are its to arrange. It commands them through agents that live
	// on the host alone, so the test asks who plays their country, which every machine
	// knows alike.
	const CCountryEnvironment& environment = GetCountryEnvironment();
	int brigades = 0;
	for (const CUnit* unit : units)
	{
		if (!IsIdleBeside(*unit, reference) || environment.IsAIControlled(unit->GetOwner()))
			return false;
		brigades += unit->GetSubUnitCount();
	}
	// Two single-brigade units have nothing to reorganise.
	return brigades != 2;
}

CFixedPoint CCountry::GetBuildCostMP(const CSubUnitDefinition& type, bool reserve) const
{
	CFixedPoint factor = CFixedPoint(1) + m_Technology.GetStatus().GetUnitManpowerModifier(type.GetIndex());
	if (reserve)
		factor += m_Modifiers.GetGlobalModifier().GetValue(MODIFIER_RESERVES_PENALTY_SIZE);
	const CFixedPoint floor = CFixedPoint::FromRaw(50);
	if (factor < floor)
		factor = floor;
	return type.GetBuildCostManpower() * factor;
}

CFixedPoint CCountry::GetConvoyBuildCost() const
{
	return ModifiedFigure(CDefines::CONVOY_BUILD_COST, m_Technology.GetStatus().GetProductionModifiers().convoy_cost);
}

CFixedPoint CCountry::GetConvoyBuildTime() const
{
	return ModifiedFigure(CDefines::CONVOY_BUILD_TIME, m_Technology.GetStatus().GetProductionModifiers().convoy_time);
}

CFixedPoint CCountry::GetEscortBuildCost() const
{
	return ModifiedFigure(CDefines::ESCORT_BUILD_COST, m_Technology.GetStatus().GetProductionModifiers().escort_cost);
}

CFixedPoint CCountry::GetEscortBuildTime() const
{
	return ModifiedFigure(CDefines::ESCORT_BUILD_TIME, m_Technology.GetStatus().GetProductionModifiers().escort_time);
}

void CCountry::OnWarSituationChanged()
{
	// Units standing where their country may no longer go may walk out through it.
	const int slots = CProvince::GetGameProvinceSlotCount();
	for (CUnit* unit : m_Military.GetUnits())
	{
		const CCountry* owner = unit->GetOwner().GetCountry();
		const int location = unit->GetLocation();
		const CProvince* province = location > 0 && location < slots ? CProvince::FindGameProvince(location) : nullptr;
		if (owner != nullptr && province != nullptr && !owner->CanMoveInto(province))
			unit->SetStranded(true);
	}
	m_StrategyState.GetStrategy().Recalculate(GetCountryEnvironment().GetCurrentDate());
}

void CCountry::TransferChildUnits(CUnit* unit, const CCountryTag& tag)
{
	if (unit == nullptr)
		return;
	CCountry* target = tag.GetCountry();
	if (target == nullptr)
		return;
	// A copy: the children leave and rejoin the unit's list while it is walked.
	const std::vector<CUnit*> children = unit->GetChildren();
	for (CUnit* child : children)
	{
		child->DetachFromParent();
		if (CCountry* owner = child->GetOwner().GetCountry())
		{
			owner->RemoveUnit(child);
			// The old country no longer holds the name (one holder less).
			if (const auto held = owner->m_Military.GetUsedNames().find(child->GetName().GetStdString()); held != owner->m_Military.GetUsedNames().end())
				owner->m_Military.GetUsedNames().erase(held);
		}
		target->AddUnit(child);
		child->SetExpeditionaryOwner(CCountryTag());
		child->AttachAcrossOwners(unit);
		if (child->HasChildren())
			TransferChildUnits(child, tag);
	}
}
