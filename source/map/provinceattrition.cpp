// The attrition a sub-unit suffers in a province a day. Land troops wear down in poor
// country (the local attrition modifier, bad roads, harsh weather, hard terrain); at home
// and with friends they do not, except at the front, where they suffer a tenth.
#include "map/province.h"

#include "country/country.h"
#include "defs/modifierdefinition.h"
#include "files/keywords.h"
#include "map/terrain.h"
#include "map/weather.h"
#include "units/subunit.h"
#include "units/subunitdefinitions.h"
#include "units/unit.h"
#include "units/unitadjuster.h"

namespace
{
const CFixedPoint ZERO;
const CFixedPoint ONE(1);
// The leader trait kind that eases the cold.
constexpr int LEADER_WINTER_EFFECT = 6;

// The owner's technology factor on attrition ("maximum_attrition").
CFixedPoint AttritionTechnology(const CCountry* country)
{
	static const int keyword = GetOrAddKeywordId("maximum_attrition");
	return country != nullptr ? country->GetTechStatistic(keyword) : ZERO;
}
}  // namespace

CFixedPoint CProvince::GetAttrition(const CSubUnit& subUnit) const
{
	// Only land troops (regiments) wear down; ships and wings have their own losses.
	if (!subUnit.IsRegiment())
		return ZERO;

	CFixedPoint attrition = GetLocalModifierValue(MODIFIER_ATTRITION);
	attrition += ONE - GetInfrastructure();

	const CWeather& weather = GetWeather();
	CFixedPoint weatherPart = weather.GetAttritionFactor();
	if (weather.GetTemperature() < ZERO)
		if (const CUnit* unit = subUnit.GetUnit())
			weatherPart += unit->GetLeaderModifier(LEADER_WINTER_EFFECT);
	if (weatherPart < ZERO)
		weatherPart = ZERO;
	attrition += weatherPart;

	if (const CTerrain* terrain = GetTerrain())
	{
		const CFixedPoint terrainPart =
		    terrain->GetAttrition() - subUnit.GetDefinition().GetTerrainAdjuster(terrain->GetIndex()).GetAttrition();
		if (terrainPart > ZERO)
			attrition += terrainPart;
	}

	const CCountry* troops = subUnit.GetOwner().GetCountry();
	if (!m_Owner.IsNull() && troops != nullptr && troops->IsFriend(m_Owner, true))
	{
		if (!IsFrontProvince(false))
			return ZERO;
		attrition = CFixedPoint::FromRaw(static_cast<int32_t>(int64_t{attrition.GetRaw()} * 1000 / 10000));
	}

	attrition = attrition * (ONE + AttritionTechnology(troops));
	return attrition < ZERO ? ZERO : attrition;
}
