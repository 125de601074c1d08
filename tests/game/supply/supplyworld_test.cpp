// The supply network's view of the sample map: the world hands on each province's own
// throughput and needs, and its supply root hook makes the province look for its source.

#include "country/countrysetup.h"
#include "files/keywords.h"
#include "gamestate/currentgamestate.h"
#include "gamestate/mapworld.h"
#include "map/map.h"
#include "map/province.h"
#include "map/provincetemplate.h"
#include "units/unit.h"

#include "../../common/tempfolder.h"
#include "../units/unitneeds.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

TEST(SupplyWorld, TheMapWorldAsksTheProvinces)
{
	LoadCountryData(CString(ZORV_DATA) + "/common");
	CTempFolder folder("zorv-supplyworld");
	std::filesystem::copy(std::filesystem::path(ZORV_DATA) / "map", folder.GetPath() / "map",
	                      std::filesystem::copy_options::recursive);
	std::unique_ptr<CMap> map(CMap::CreateFromFolder((folder / "map").c_str(), nullptr));
	ASSERT_GT(map->GetProvinceCount(), 1);
	CMapWorld world(*map);
	DestroyCurrentGameState();
	CCurrentGameState* state = GetCurrentGameState();
	state->SetCountries(CMapWorld::GetCountries());
	state->SetProvinces(world.GetProvinces());
	state->SetWorld(&world);

	int id = 1;
	while (id < map->GetProvinceCount() && !map->GetProvince(id)->GetTemplate()->IsLand())
		++id;
	ASSERT_LT(id, map->GetProvinceCount());
	CProvince& province = *map->GetProvince(id);

	province.SetCapital(true);
	EXPECT_EQ(world.GetSupplyThroughput(id).GetRaw(), 99999000);
	province.SetCapital(false);
	EXPECT_EQ(world.GetSupplyThroughput(id), province.GetSupplyThroughput());

	// An army of the controller (both without a country here) asks for its consumption.
	CUnit army(GetKeywordId("division"));
	UnitNeeds::AddNeedingSubUnit(army, "2", "0.5");
	province.GetUnits().AddTail(&army);
	CFixedPoint supplies;
	CFixedPoint fuel;
	world.GetSupplyNeeds(id, supplies, fuel);
	EXPECT_EQ(supplies.GetRaw(), 2000);
	EXPECT_EQ(fuel.GetRaw(), 500);
	province.GetUnits().RemoveAll();

	// Without an owner the stored source stays, and a day without one is counted.
	province.SetSupplySource(0);
	const int days = province.GetOutOfSupplyDays();
	world.FindSupplyRoot(id);
	EXPECT_EQ(province.GetSupplySourceId(), 0);
	EXPECT_EQ(province.GetOutOfSupplyDays(), days + 1);
	EXPECT_TRUE(state->AreSupplyDistancesDirty());

	state->SetWorld(nullptr);
	DestroyCurrentGameState();
}
