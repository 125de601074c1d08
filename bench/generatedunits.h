#pragma once
// What the unit benchmarks on the generated world share: the brigade type their divisions
// are made of, the land a country holds to raise them in, and the country they raise them for.

#include "ai/aistrategy.h"
#include "core/string.h"
#include "country/country.h"
#include "defs/directorysettings.h"
#include "gamestate/currentgamestate.h"
#include "map/province.h"
#include "map/provincetemplate.h"
#include "technology/subunitdefinitions.h"
#include "units/subunit.h"
#include "units/unit.h"

#include <filesystem>
#include <memory>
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

// A unit of the given kind (CArmy, CNavy, CAir) given to the country, with `count` sub-units
// of the type; where it stands and its combined definition are left to the caller.
template <class TUnit>
TUnit* RaiseUnit(CCountry& country, const CSubUnitDefinition& type, int count)
{
	auto* unit = new TUnit();
	unit->AssignNewId();
	country.AddUnit(unit);
	for (int at = 0; at < count; ++at)
	{
		std::unique_ptr<CSubUnit> subUnit = CSubUnit::CreateFor(type);
		subUnit->SetDefinition(type);
		subUnit->AssignNewId();
		unit->AddSubUnit(subUnit.release());
	}
	return unit;
}

// An army unit of the command level at the place, with one sub-unit of the type, unfolded
// in the military views.
inline CArmy* RaiseHeadquarters(CCountry& country, const CSubUnitDefinition& type, int level, CProvince* place)
{
	CArmy* unit = RaiseUnit<CArmy>(country, type, 1);
	unit->SetCommandLevel(level);
	unit->RecalculateCombinedDefinition();
	unit->SetLocation(place);
	unit->SetExpanded(true);
	return unit;
}

// Divisions of two brigades for the player's country, spread over its land in turn;
// answers how many were raised (0 without a player's country, land or brigade type).
inline int RaisePlayerDivisions(int count)
{
	CCountry* country = GetCurrentGameState()->GetPlayerTag().GetCountry();
	const CSubUnitDefinition* brigade = FindBrigadeType();
	if (country == nullptr || brigade == nullptr)
		return 0;
	const std::vector<CProvince*> land = LandProvincesOf(*country);
	if (land.empty())
		return 0;
	for (int division = 0; division < count; ++division)
	{
		CArmy* army = RaiseUnit<CArmy>(*country, *brigade, 2);
		army->SetCommandLevel(CUnit::LEVEL_DIVISION);
		army->RecalculateCombinedDefinition();
		army->SetLocation(land[static_cast<size_t>(division) % land.size()]);
	}
	return count;
}

// Full strength and organisation for every sub-unit of the units; the strength at its best,
// which the shatter test compares with, too.
inline void RestoreSubUnits(const std::vector<CUnit*>& units)
{
	for (CUnit* unit : units)
		for (CSubUnit* subUnit : *unit)
		{
			subUnit->SetStrength(subUnit->GetDefinition().GetMaxStrength());
			subUnit->SetHighest(subUnit->GetDefinition().GetMaxStrength());
			subUnit->SetOrganisation(subUnit->GetDefinition().GetDefaultOrganisation());
		}
}

// The country that controls the most provinces among those whose strategy has a theatre
// (the first of equals); null when none has.
inline CCountry* LargestCountryWithTheatre(const CCurrentGameState& current)
{
	CCountry* largest = nullptr;
	for (CCountry* country : current.GetCountries())
		if (country != nullptr && !country->GetTag().IsNull() && !country->GetTag().IsRebel() &&
		    !country->GetAIStrategy().GetTheatres().IsEmpty() &&
		    (largest == nullptr || country->GetNumberOfControlledProvinces() > largest->GetNumberOfControlledProvinces()))
			largest = country;
	return largest;
}
