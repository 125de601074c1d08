// The combat view over a bombing on the small air-war world built in code, with no
// interface (the view keeps its rows without windows): the bombed side lists what the
// bombers' mission strikes in the province (its buildings in the database's order, then the
// goods it produces), the bombers' side its wings; the view closes once the bombers have
// gone, whatever targets are left; a bombing sound the data lacks is logged by name.
#include "../combat/airwarworld.h"

#include "../../common/logcapture.h"

#include "combat/combat.h"
#include "defs/goodspool.h"
#include "log/logstream.h"
#include "map/building.h"
#include "map/province.h"
#include "map/provincebuilding.h"
#include "militaryviews/combatview.h"
#include "net/command.h"
#include "orders/airmissions.h"
#include "units/unit.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
const char* const TYPES = "bomber = { type = air is_bomber = yes max_strength = 100 default_organisation = 50 range = 1000 "
                          "air_attack = 0 strategic_attack = 2 }\n";
const char* const BUILDINGS = "industry = { ic = 1.0 max_level = 10 }\n"
                              "anti_air = { local_anti_air = 1.0 max_level = 10 }\n"
                              "radar_station = { radar_level = 1.0 max_level = 10 }\n";

// The screen without an interface: it keeps what is posted.
class CBareHost : public CCombatViewHost
{
public:
	CKyvGui* GetGui() const override { return nullptr; }
	void PostCommand(std::unique_ptr<CCommand> command) override { m_Posted.push_back(std::move(command)); }
	std::vector<std::unique_ptr<CCommand>> m_Posted;
};

class CombatViewBombing : public AirWarWorld::CWorld
{
protected:
	void SetUp() override { Build(TYPES, BUILDINGS); }
	CProvinceBuilding& Building(const char* name)
	{
		return *Province('c').GetBuilding(*CBuildingDataBase::GetInstance().FindBuilding(CString(name)));
	}
};
}  // namespace

TEST_F(CombatViewBombing, TheBombedSideListsTheMissionsTargetsAndTheViewClosesWhenTheBombersHaveGone)
{
	CProvince& target = Province('c');
	int level = 4;
	for (const char* name : {"industry", "anti_air", "radar_station"})
	{
		Building(name).SetMax(CFixedPoint(level));
		Building(name).SetCurrent(CFixedPoint(2));
		++level;
	}
	target.GetMaxProducing().Set(CGoodsPool::_CRUDE_OIL_, CFixedPoint(4));
	target.GetCurrentProducing().Set(CGoodsPool::_CRUDE_OIL_, CFixedPoint(3));
	target.GetMaxProducing().Set(CGoodsPool::_METAL_, CFixedPoint());
	CUnit& bombers = Unit({"bomber", "bomber"}, 'c', 'G');
	CAirOrder* order = CreateAirMission(EAirMission::STRATEGIC_BOMB, &bombers, &target);
	order->AddTargetProvince(&target);
	bombers.SetOrder(order);
	std::unique_ptr<CCombat> combat(CCombat::CreateOfKind(CCombat::GROUND_BOMBING));
	combat->CreateCombatants();
	combat->SetLocation(target.GetId());
	combat->AddAttacker(&bombers);
	ASSERT_TRUE(combat->IsBombing());

	CCapturedLog log;
	CBareHost host;
	auto view = std::make_unique<CCombatView>(combat.get(), &host);
	// The strategic mission strikes industry and, as every bombing, the anti-air (not the
	// radar), then the production of the goods the province makes (crude oil, not metal).
	const auto& targets = view->GetWingRows(false);
	ASSERT_EQ(targets.size(), 3u);
	EXPECT_FALSE(targets[0]->IsWing());
	EXPECT_EQ(targets[0]->GetTooltip(nullptr).GetStdString(), "2.00/4");
	EXPECT_EQ(targets[1]->GetTooltip(nullptr).GetStdString(), "2.00/5");
	EXPECT_EQ(targets[2]->GetTooltip(nullptr).GetStdString(), "3.00/4.00");
	// The bombers' side: one row a wing.
	ASSERT_EQ(view->GetWingRows(true).size(), 2u);
	EXPECT_TRUE(view->GetWingRows(true)[0]->IsWing());
	EXPECT_EQ(view->GetWingRows(true)[0]->Resolve(), *bombers.begin());
	EXPECT_TRUE(view->Update());
	EXPECT_EQ(view->GetRebuildCount(), 2) << "the frame keeps both lists";
	EXPECT_GE(log.Count(LOG_ERROR, "Attempting bad sound bomb_"), 1);
	EXPECT_EQ(view->GetSoundIndex(), -1);

	// The bombers leave: the next frame's sides drop every row (the targets with them), the
	// one after closes the view; nothing was posted.
	combat->ForgetUnit(&bombers);
	bombers.RemoveCombat(combat.get());
	EXPECT_TRUE(view->Update());
	EXPECT_TRUE(view->GetWingRows(true).empty());
	EXPECT_TRUE(view->GetWingRows(false).empty());
	EXPECT_FALSE(view->Update());
	EXPECT_TRUE(host.m_Posted.empty());
	view.reset();
}
