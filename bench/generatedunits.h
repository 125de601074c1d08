#pragma once
// What the unit benchmarks on the generated world share: the brigade type their divisions
// are made of, and the land a country holds to raise them in.

#include "core/string.h"
#include "country/country.h"
#include "defs/directorysettings.h"
#include "map/province.h"
#include "units/subunitdefinitions.h"

#include <filesystem>
#include <vector>

// The generated game folder carries no units folder, so the types come from the units
// folder of data/ when the database has none.
inline const CSubUnitDefinition* FindBrigadeType()
{
	const CString key("infantry_brigade");
	if (const CSubUnitDefinition* type = GetSubUnitDataBase().FindByKey(key))
		return type;
	const std::filesystem::path units = std::filesystem::path(ZORV_SOURCE_DIR) / "data" / "units";
	GetSubUnitDataBase().LoadFolders(CString(units.string().c_str()), CString(), FOLDER_MODE_GAME, nullptr);
	return GetSubUnitDataBase().FindByKey(key);
}

// The land provinces the country controls, in its list order.
inline std::vector<CProvince*> LandProvincesOf(CCountry& country)
{
	std::vector<CProvince*> land;
	for (int id : country.GetControlledProvinces())
		if (CProvince* province = CProvince::FindById(id);
		    province != nullptr && province->GetTemplate() != nullptr && province->GetTemplate()->IsLand())
			land.push_back(province);
	return land;
}
