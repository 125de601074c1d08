// What a country pays, in IC, days and manpower, for new units and buildings: the base
// values of the type, changed by the country's technology, modifiers and practical
// experience in the type's technology category. All figures are fixed point; a
// product is taken to thousandths with a 64-bit intermediate.

#include "country/country.h"

#include "defs/modifierdefinition.h"
#include "country/construction.h"
#include "map/building.h"
#include "map/province.h"
#include "map/provincebuilding.h"
#include "technology/subunitdefinitions.h"
#include "technology/technologydatabase.h"
#include "technology/technologystatus.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace
{
// 0.010 per level point of the model.
CFixedPoint LevelSurcharge(int levelSum)
{
	return CFixedPoint::FromRaw(levelSum * 10);
}

// The category index of the country's skills for a building's category; 0 for none.
int BuildingCategory(const CBuilding& building)
{
	const CTechnologyCategory* category = building.GetOnCompletionCategory();
	return category != nullptr && category->IsValid() ? category->GetIndex() : 0;
}
}  // namespace

CFixedPoint CCountry::GetPracticalReduction(int category) const
{
	CFixedPoint x = std::max(GetAbility(category), CFixedPoint());
	x -= CFixedPoint(5);
	if (x < CFixedPoint())
		x = x * CFixedPoint::FromRaw(100);
	else
	{
		if (x > CFixedPoint(1))
			x = x.Sqrt();
		x = x * CFixedPoint::FromRaw(50);
	}
	x += m_Modifiers.GetGlobalModifier().GetValue(MODIFIER_INDUSTRIAL_EFFICIENCY) + m_Technology.GetStatus().GetProductionModifiers().production_efficiency;
	return std::min(x, CFixedPoint::FromRaw(990));
}

CFixedPoint CCountry::GetBuildCostIC(const CSubUnitDefinition& type, int levelSum, bool reserve) const
{
	const CFixedPoint factor = CFixedPoint(1) + m_Technology.GetStatus().GetUnitCostModifier(type.GetIndex()) + LevelSurcharge(levelSum) -
	                           GetPracticalReduction(type.GetPracticalCategory());
	CFixedPoint cost = type.GetBuildCostIC() * factor;
	if (reserve)
		cost = cost * (CFixedPoint(1) + m_Modifiers.GetGlobalModifier().GetValue(MODIFIER_RESERVES_PENALTY_SIZE));
	return cost;
}

int CCountry::GetBuildTime(const CSubUnitDefinition& type, int levelSum) const
{
	CFixedPoint factor = CFixedPoint(1) + m_Technology.GetStatus().GetUnitTimeModifier(type.GetIndex()) +
	                     m_Modifiers.GetGlobalModifier().GetValue(MODIFIER_UNIT_RECRUITMENT_TIME) + LevelSurcharge(levelSum) -
	                     GetPracticalReduction(type.GetPracticalCategory());
	factor = std::max(factor, CFixedPoint::FromRaw(50));
	return (type.GetBuildTime() * factor).GetRaw() / 1000;
}

CFixedPoint CCountry::GetBuildCost(const CBuilding& building) const
{
	const int category = BuildingCategory(building);
	if (category == 0)
		return building.GetCost();
	return building.GetCost() * (CFixedPoint(1) - GetPracticalReduction(category));
}

int CCountry::GetBuildingBuildTime(const CBuilding& building) const
{
	CFixedPoint days(building.GetTime());
	const int category = BuildingCategory(building);
	if (category != 0)
		days = days * (CFixedPoint(1) - GetPracticalReduction(category));
	return days.GetRaw() / 1000;
}

CFixedPoint CCountry::GetTemplateManpowerCost(const std::vector<const CSubUnitDefinition*>& types, bool reserve,
                                              float factor) const
{
	CFixedPoint sum;
	// Each type as the country would build it now: its current model.
	CSubUnitDefinition model(CString(), 0);
	for (const CSubUnitDefinition* type : types)
	{
		if (type == nullptr)
			continue;
		BuildCurrentModel(*type, model);
		CFixedPoint multiplier = CFixedPoint(1) + m_Technology.GetStatus().GetUnitManpowerModifier(model.GetIndex());
		if (reserve)
			multiplier += m_Modifiers.GetGlobalModifier().GetValue(MODIFIER_RESERVES_PENALTY_SIZE);
		sum += model.GetBuildCostManpower() * std::max(multiplier, CFixedPoint::FromRaw(50));
	}
	// The factor to thousandths, rounded half up.
	const CFixedPoint scale = CFixedPoint::FromRaw(static_cast<int32_t>(std::floor((factor + 0.0005) * 1000.0)));
	return sum * scale;
}

bool CCountry::IsBuildingAllowed(const CBuilding& building, const CProvince& province) const
{
	if (!m_Technology.GetStatus().IsBuildingAvailable(building.GetIndex()))
		return false;
	if (province.GetController().GetIndex() != GetTag().GetIndex())
		return false;
	// The levels queued for the same building in the same province.
	int queuedLevels = 0;
	for (const CConstruction* construction : m_Production.GetConstructions())
	{
		if (!construction->IsBuilding())
			continue;
		const auto* queued = static_cast<const CBuildingConstruction*>(construction);
		if (queued->GetProvinceId() != province.GetProvinceID() || queued->GetBuilding() != &building)
			continue;
		queuedLevels += queued->GetSize();
	}
	return IsBuildingAllowedWithQueued(building, province, queuedLevels);
}

bool CCountry::IsBuildingAllowedWithQueued(const CBuilding& building, const CProvince& province, int queuedLevels) const
{
	if (!m_Technology.GetStatus().IsBuildingAvailable(building.GetIndex()))
		return false;
	if (province.GetController().GetIndex() != GetTag().GetIndex())
		return false;
	// Built levels plus the levels queued.
	const CProvinceBuilding* built = province.GetBuilding(building);
	const int levels = (built != nullptr ? built->GetMax().GetRaw() / 1000 : 0) + queuedLevels;
	if (levels >= building.GetMaxLevel())
		return false;
	if (building.RequiresPort() && !province.HasPort())
		return false;
	for (const CBuilding* forbidding : building.GetNotIf())
		if (forbidding != nullptr && province.HasBuilding(*forbidding))
			return false;
	for (const CBuilding* needed : building.GetPrerequisites())
		if (needed != nullptr && !province.HasBuilding(*needed))
			return false;
	return true;
}
