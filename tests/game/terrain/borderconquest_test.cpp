// A change of hands in the running game recolours the borders: a conquer command posted
// on the playing screen over the map of data/ hands a French border province to
// Germany, and the screen's refresh marks the controller borders of the corner cells
// on both sides of it anew and rewrites the province's block of the border texture.
#include "../ingame/playingscreen.h"
#include "../../common/tempfolder.h"
#include "commands/conquercommand.h"
#include "country/country.h"
#include "gamestate/currentgamestate.h"
#include "map/province.h"
#include "map/provincetemplate.h"
#include "markers/graphicalmap.h"
#include "terrain/bordermanager.h"
#include "terrain/provincemanager.h"
#include "terrain/viewstexturemanager.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace
{
using TCells = std::map<std::pair<int, int>, int>;

// The controller borders of every corner cell of the province.
TCells ControllerBorders(const CProvinceManager& manager, int province)
{
	TCells cells;
	const CBorderManager& borders = *manager.GetBorderManager();
	for (const auto& [x, y] : manager.GetCornerLists()[static_cast<size_t>(province)])
		if (const auto* cell = borders.FindCornerCell(x, y))
			cells[{x, y}] = (*cell)[2];
	return cells;
}

std::vector<uint32_t> Block(const CProvinceManager& manager, int province)
{
	const std::vector<uint32_t> texels = manager.GetViewsTextureManager()->GetBorderTexture()->GetLevelPixels(0);
	const auto first = texels.begin() + 14 * province;
	return std::vector<uint32_t>(first, first + 14);
}
} // namespace

TEST(BorderConquest, APostedConquerCommandMarksTheControllerBordersOnBothSides)
{
	CTempFolder folder{"zorv-border-conquest"};
	PlayingScreen::CFixture fixture(folder, PlayingScreen::LaunchWithoutAI("GER"), false, true);
	ASSERT_TRUE(fixture.Screen().IsStarted());
	fixture.RunFrames(2);
	CGraphicalMap* map = fixture.Screen().GetGraphicalMap();
	ASSERT_NE(map, nullptr);
	CProvinceManager& manager = map->GetProvinceManager();
	ASSERT_NE(manager.GetBorderManager(), nullptr);
	const CCountryTag germany = GetCurrentGameState()->GetPlayerTag();

	// A French land province with corners, beside German land and French land.
	CProvince* taken = nullptr;
	for (int id = 1; id < GetCurrentGameState()->GetProvinceSlotCount() && taken == nullptr; ++id)
	{
		CProvince* province = CProvince::FindById(id);
		if (province == nullptr || !province->GetTemplate()->IsLand() ||
		    std::string(province->GetController().GetTag()) != "FRA" || manager.GetCornerLists()[id].empty())
			continue;
		bool besideGermany = false, besideFrance = false;
		for (const SAdjacency& adjacency : province->GetTemplate()->GetAdjacencies())
			if (const CProvince* next = CProvince::FindById(adjacency.province);
			    next != nullptr && next->GetTemplate()->IsLand())
			{
				besideGermany = besideGermany || next->GetController() == germany;
				besideFrance = besideFrance || next->GetController() == province->GetController();
			}
		if (besideGermany && besideFrance)
			taken = province;
	}
	ASSERT_NE(taken, nullptr);
	const CCountryTag france = taken->GetController();
	// The corner cells of its land neighbours, the other side of its borders.
	auto neighbours = [&]() {
		TCells cells;
		for (const SAdjacency& adjacency : taken->GetTemplate()->GetAdjacencies())
			if (const CProvince* next = CProvince::FindById(adjacency.province);
			    next != nullptr && next->GetTemplate()->IsLand())
				cells.merge(ControllerBorders(manager, adjacency.province));
		return cells;
	};
	const TCells takenBefore = ControllerBorders(manager, taken->GetId());
	const TCells neighboursBefore = neighbours();
	const std::vector<uint32_t> blockBefore = Block(manager, taken->GetId());

	fixture.Screen().PostCommand(std::make_unique<CConquerProvinceCommand>(taken->GetId(), germany));
	for (int frame = 0; frame < 200 && taken->GetController() != germany; ++frame)
		fixture.RunFrames(1);
	ASSERT_EQ(taken->GetController(), germany);
	fixture.RunFrames(2);

	// The province's own corners now border France where they bordered Germany, and its
	// neighbours' corners toward it are marked anew from their side.
	EXPECT_NE(ControllerBorders(manager, taken->GetId()), takenBefore);
	EXPECT_NE(neighbours(), neighboursBefore);
	EXPECT_NE(Block(manager, taken->GetId()), blockBefore);
	// Handed back, the marks are those of the start again.
	fixture.Screen().PostCommand(std::make_unique<CConquerProvinceCommand>(taken->GetId(), france));
	for (int frame = 0; frame < 200 && taken->GetController() == germany; ++frame)
		fixture.RunFrames(1);
	fixture.RunFrames(2);
	EXPECT_EQ(ControllerBorders(manager, taken->GetId()), takenBefore);
	EXPECT_EQ(neighbours(), neighboursBefore);
	EXPECT_EQ(Block(manager, taken->GetId()), blockBefore);
}
