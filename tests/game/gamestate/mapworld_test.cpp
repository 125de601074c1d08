#include "gamestate/mapworld.h"

#include "country/countrysetup.h"
#include "country/countrytag.h"
#include "gamestate/currentgamestate.h"
#include "map/map.h"
#include "supply/supplynetwork.h"

#include "../../common/tempfolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>

// The sample map and countries seen through the world adapter: neighbours both ways,
// the country list, and supply distances spreading over the map's adjacencies.
TEST(MapWorld, SampleDataFeedsTheGameState)
{
	LoadCountryData(CString(ZORV_DATA) + "/common");
	// A copy of the map: loading writes its caches beside the map files.
	CTempFolder folder("zorv-mapworld");
	std::filesystem::copy(std::filesystem::path(ZORV_DATA) / "map", folder.GetPath() / "map",
	                      std::filesystem::copy_options::recursive);
	std::unique_ptr<CMap> map(CMap::CreateFromFolder((folder / "map").c_str(), nullptr));
	ASSERT_GT(map->GetProvinceCount(), 1);
	CMapWorld world(*map);
	EXPECT_EQ(world.GetProvinceSlotCount(), map->GetProvinceCount());

	int links = 0;
	for (int id = 1; id < world.GetProvinceSlotCount(); ++id)
		for (int neighbour : world.GetAdjacencies(id))
		{
			const std::span<const int> back = world.GetAdjacencies(neighbour);
			EXPECT_NE(std::find(back.begin(), back.end(), id), back.end()) << id << " " << neighbour;
			++links;
		}
	EXPECT_GT(links, 0);
	EXPECT_TRUE(world.GetAdjacencies(-1).empty());
	EXPECT_TRUE(world.GetAdjacencies(world.GetProvinceSlotCount()).empty());

	DestroyCurrentGameState();
	CCurrentGameState* state = GetCurrentGameState();
	state->SetCountries(CMapWorld::GetCountries());
	state->SetProvinces(world.GetProvinces());
	state->SetWorld(&world);
	EXPECT_EQ(state->GetCountryCount(), CCountryDataBase::GetInstance().GetCount());

	// One network over the whole map from the first province with neighbours: the
	// distances spread along the map's adjacencies (no history is run here, so the
	// provinces have no controllers to take roots from).
	int root = 1;
	while (root < world.GetProvinceSlotCount() && world.GetAdjacencies(root).empty())
		++root;
	ASSERT_LT(root, world.GetProvinceSlotCount());
	for (int id = 1; id < world.GetProvinceSlotCount(); ++id)
		state->GetSupplyNetwork().GetProvince(id).m_Root = root;
	state->RecalculateSupplyDistances();
	int reached = 0;
	for (int id = 1; id < world.GetProvinceSlotCount(); ++id)
	{
		const SProvinceSupply& supply = state->GetSupplyNetwork().GetProvince(id);
		if (id != root && supply.m_Distance < CSupplyNetwork::UNREACHED)
		{
			++reached;
			EXPECT_GT(supply.m_Hops, 0) << id;
		}
	}
	EXPECT_GE(reached, static_cast<int>(world.GetAdjacencies(root).size()));
	state->SetWorld(nullptr);
	DestroyCurrentGameState();
}
