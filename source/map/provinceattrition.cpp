// The attrition a sub-unit suffers in a province a day. Land troops wear down in poor
// country (the local attrition modifier, bad roads, harsh weather, hard terrain); at home
// and with friends they do not, except at the front, where they suffer a tenth.
#include "map/province.h"

#include "country/country.h"
#include "defs/modifierdefinition.h"
#include "files/keywords.h"
#include "map/mapenvironment.h"
#include "map/terrain.h"
#include "map/weather.h"
#include "units/subunit.h"
#include "units/unit.h"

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

CFixedPoint SAttritionParts::Tenth(const CFixedPoint& value)
{
	return CFixedPoint::FromRaw(static_cast<int32_t>(int64_t{value.GetRaw()} * 1000 / 10000));
}

SAttritionParts CProvince::GetAttritionParts(const CSubUnit& subUnit) const
{
	SAttritionParts parts;
	// Only land troops (regiments) wear down; ships and wings have their own losses.
	if (!subUnit.IsRegiment())
		return parts;
	parts.applies = true;

	// A friend's interior costs nothing: asked first, since most troops stand there and
	// none of the pieces below would count.
	const CCountry* troops = subUnit.GetOwner().GetCountry();
	if (!m_Owner.IsNull() && troops != nullptr && troops->IsFriend(m_Owner, true))
	{
		parts.friendly = true;
		parts.front = IsFrontProvince(false);
		if (!parts.front)
			return parts;
	}

	parts.local = GetLocalModifierValue(MODIFIER_ATTRITION);
	parts.infrastructure = ONE - GetInfrastructure();

	const CWeather& weather = GetWeather();
	parts.weather = weather.GetAttritionFactor();
	if (weather.GetTemperature() < ZERO)
		if (const CUnit* unit = subUnit.GetUnit())
			parts.weather += unit->GetLeaderModifier(LEADER_WINTER_EFFECT);
	if (parts.weather < ZERO)
		parts.weather = ZERO;

	if (const CTerrain* terrain = GetTerrain())
	{
		parts.terrain =
		    terrain->GetAttrition() - GetMapEnvironment().GetTerrainAttrition(subUnit, terrain->GetIndex());
		if (parts.terrain < ZERO)
			parts.terrain = ZERO;
	}

	parts.technology = AttritionTechnology(troops);
	CFixedPoint attrition = parts.local + parts.infrastructure + parts.weather + parts.terrain;
	if (parts.front)
		attrition = SAttritionParts::Tenth(attrition);

	attrition = attrition * (ONE + parts.technology);
	parts.total = attrition < ZERO ? ZERO : attrition;
	return parts;
}

CFixedPoint CProvince::GetAttrition(const CSubUnit& subUnit) const
{
	return GetAttritionParts(subUnit).total;
}
