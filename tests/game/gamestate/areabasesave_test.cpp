// An owner area's base lists are ordered, best base first, when its members change; a base
// bombed or built up later keeps its place. Trade convoys start at the head of the naval
// list and the computer's invasions walk it, so a loaded game must hold the lists in the
// order the saving game held them, not in the order a fresh look at the levels would give.

#include "samplegame.h"

#include "map/building.h"
#include "map/ownerarea.h"
#include "map/province.h"
#include "map/provincebuilding.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace SampleGame;

namespace
{
std::vector<int> AirBaseIds(const COwnerArea& area)
{
	std::vector<int> ids;
	for (const CProvince* base : area.GetAirBases())
		ids.push_back(base->GetId());
	return ids;
}

// The first area of two members or more, each member without an air base given one of
// level 1, and its lists filled again.
COwnerArea* AreaWithTwoAirBases()
{
	const CCurrentGameState* state = GetCurrentGameState();
	const CBuilding* air = CBuildingDataBase::GetInstance().GetAirBase();
	for (int id = 0; air != nullptr && id < state->GetProvinceSlotCount(); ++id)
	{
		const CProvince* province = state->GetProvince(id);
		COwnerArea* area = province != nullptr ? province->GetOwnerArea() : nullptr;
		if (area == nullptr || !area->IsValid() || area->GetProvinceCount() < 2)
			continue;
		for (CProvince* member : area->GetProvinces())
			if (member->GetAirBase() == nullptr || member->GetAirBase()->GetMax().GetRaw() < 1000)
				member->SetBuildingLevel(*air, CFixedPoint(1), true);
		area->RecalcBases();
		return area;
	}
	return nullptr;
}
}  // namespace

// The lists are ordered when the members change; an air base built up later keeps its
// place, and so does a naval base bombed later (the same save entry names both lists).
TEST(AreaBaseSave, ABaseBuiltUpAfterTheListWasMadeKeepsItsPlaceThroughASaveAndALoad)
{
	CTempFolder folder("zorv-area-base-save");
	const std::filesystem::path data = CopyData(folder);
	const std::string path = folder / "bases.sav";
	std::vector<int> played;
	int head = 0;
	{
		CSampleGame game(data);
		ASSERT_TRUE(game.StartNew());
		COwnerArea* area = AreaWithTwoAirBases();
		ASSERT_NE(area, nullptr);
		ASSERT_GE(area->GetAirBases().GetSize(), 2);
		std::vector<int> ids;
		EXPECT_FALSE(area->HasStaleAirBaseOrder(ids)) << "as built";
		// The last base built up above the first: filling the list again would put it first.
		CProvince* last = area->GetAirBases().GetTailData();
		const CProvince* best = area->GetAirBases().GetHeadData();
		head = best->GetId();
		last->SetBuildingLevel(*CBuildingDataBase::GetInstance().GetAirBase(),
		                       best->GetAirBase()->GetMax() + CFixedPoint(1), true);
		played = AirBaseIds(*area);
		ASSERT_TRUE(area->HasStaleAirBaseOrder(ids));
		EXPECT_EQ(ids, played);
		const std::string saved = game.Save(path);
		EXPECT_NE(saved.find("air_bases="), std::string::npos);
	}
	CSampleGame game(data);
	ASSERT_TRUE(game.Load(path));
	const CProvince* first = CProvince::FindById(head);
	ASSERT_NE(first, nullptr);
	const COwnerArea* area = first->GetOwnerArea();
	ASSERT_TRUE(area != nullptr && area->IsValid());
	EXPECT_EQ(AirBaseIds(*area), played);
	std::vector<int> ids;
	EXPECT_TRUE(area->HasStaleAirBaseOrder(ids)) << "the next save names the list again";
}
