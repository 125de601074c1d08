#include "combat/occupation.h"

#include "country/country.h"
#include "map/province.h"
#include "map/provincetemplate.h"
#include "units/unit.h"

void OccupyProvince(CUnit& unit, CProvince& province)
{
	if (!unit.IsArmy() || unit.HasNoSubUnits())
		return;
	if (province.GetTemplate() != nullptr && !province.GetTemplate()->IsLand())
		return;
	const CCountry* owner = unit.GetOwner().GetCountry();
	if (owner == nullptr || province.GetController().IsNull() || !owner->IsEnemy(province.GetController()))
		return;
	province.Occupy(unit.GetOwner());
}
