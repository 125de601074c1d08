#pragma once
// What the benchmarks of the playing screen's windows on the generated world share: the
// sample data's pictures and interface files in the world's folder, the country that owns
// the most provinces, and a player's production queue filled with building constructions.

#include "commands/productioncommands.h"
#include "country/construction.h"
#include "country/country.h"
#include "country/countrytag.h"
#include "map/building.h"
#include "map/province.h"

#include <filesystem>
#include <system_error>
#include <vector>

// The sample data's pictures and interface files in the world's folder (the working folder),
// so that the screen's windows are the ones of data/.
inline void ProvideSampleInterfaceFiles()
{
	const std::filesystem::path data = std::filesystem::path(ZORV_SOURCE_DIR) / "data";
	std::error_code ignored;
	for (const char* folder : {"gfx", "map/terrain", "interface"})
		std::filesystem::copy(data / folder, std::filesystem::path(folder),
		                      std::filesystem::copy_options::recursive | std::filesystem::copy_options::skip_existing,
		                      ignored);
}

// The tag of the country that owns the most provinces.
inline CString LargestCountryTag()
{
	CString best;
	int most = -1;
	const CCountryDataBase& countries = CCountryDataBase::GetInstance();
	for (int index = 1; index < countries.GetCount(); ++index)
	{
		const CCountry* country = countries.GetCountry(index);
		if (country != nullptr && country->GetNumberOfOwnedProvinces() > most)
		{
			most = country->GetNumberOfOwnedProvinces();
			best = CString(country->GetTag().GetTag());
		}
	}
	return best;
}

// Fills the country's queue with `wanted` building constructions, one level each, spread
// over its land and the building types it may have, then with buildings that wait for their
// place; answers how many were queued.
inline int QueueConstructions(CCountry& country, const std::vector<CProvince*>& land, int wanted)
{
	const CBuildingDataBase& database = CBuildingDataBase::GetInstance();
	int queued = 0;
	for (int round = 0; queued < wanted && round < 50; ++round)
		for (int index = 1; index < database.GetCount() && queued < wanted; ++index)
			for (CProvince* province : land)
			{
				if (queued >= wanted)
					break;
				CConstructBuildingCommand command(country.GetTag(), database.GetBuildingAt(index),
				                                  province->GetProvinceID(), 1);
				if (!command.IsValid())
					continue;
				const int before = country.GetConstructionsConst().GetSize();
				command.Execute();
				if (country.GetConstructionsConst().GetSize() > before)
					++queued;
			}
	// The rest: buildings that wait for their place (one queue entry each).
	for (int index = 1; index < database.GetCount() && queued < wanted; ++index)
		if (const CBuilding* building = database.GetBuildingAt(index);
		    CBuildingConstruction::MayBuildWithoutProvince(*building))
			while (queued < wanted && country.ConstructBuilding(CID(), *building, 0, 1))
				++queued;
	return queued;
}
