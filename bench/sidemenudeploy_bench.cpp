// The deployment side menu on the standard large world (10,000 provinces,
// bench/generatedgame.h), played as its largest country, on the null back end, with 3,000
// divisions of two brigades raised on the country's land and a lone brigade waiting in
// its deployment queue:
//
//   SideMenuDeployTargetList   the target list of the lone brigade built afresh: the
//                              country's units walked once for each of the 8 command
//                              levels, each one's place tested against the entry, a row
//                              made for every land unit with room. Recorded once; a
//                              list made on a click, not a frame.
//   SideMenuDeployTargetFrame  CSideMenuDeploy::Update with that list shown: the entry
//                              looked up again and every row's target checked against
//                              the entry's places. Target: under 0.5 ms a frame, no heap
//                              allocation per frame.

#include "framemeasure.h"
#include "generatedgame.h"
#include "generatedunits.h"
#include "playingscreenbench.h"

#include "country/country.h"
#include "country/deployment.h"
#include "gui/listbox.h"
#include "militaryviews/sidemenudeploy.h"
#include "units/unit.h"

#include <benchmark/benchmark.h>

namespace
{
constexpr int DIVISIONS = 3000;

// The menu open in target mode for a lone brigade waiting in the player's queue, its list
// built; null (the run skipped) when the world lacks what it needs.
CSideMenuDeploy* OpenTargets(benchmark::State& state, SScreen& screen, CDeployment*& deployment)
{
	if (!screen.Start(state, false))
		return nullptr;
	CCountry* country = GetCurrentGameState()->GetPlayerTag().GetCountry();
	const CSubUnitDefinition* brigade = FindBrigadeType();
	if (country == nullptr || brigade == nullptr || RaisePlayerDivisions(DIVISIONS) == 0)
	{
		state.SkipWithError("no player's country, brigade type or land");
		return nullptr;
	}
	auto* waiting = new CUnitDeployment(country->GetTag());
	waiting->AssignNewId();
	auto* unit = new CArmy();
	unit->AssignNewId();
	unit->SetOwner(country->GetTag());
	unit->SetCommandLevel(CUnit::LEVEL_DIVISION);
	std::unique_ptr<CSubUnit> subUnit = CSubUnit::CreateFor(*brigade);
	subUnit->SetDefinition(*brigade);
	subUnit->AssignNewId();
	unit->AddSubUnit(subUnit.release());
	unit->RecalculateCombinedDefinition();
	waiting->SetUnit(unit);
	country->AddDeployment(waiting);
	deployment = waiting;

	screen.screen->ToggleSideMenu(5);
	auto* menu = dynamic_cast<CSideMenuDeploy*>(screen.screen->GetSideMenu(5));
	if (menu == nullptr || menu->GetList() == nullptr || !menu->IsVisible())
	{
		state.SkipWithError("the deployment menu has no list");
		return nullptr;
	}
	menu->Update();
	menu->SelectDeployment(deployment);
	menu->Update();
	if (!menu->IsTargetMode() || menu->GetList()->GetItemCount() == 0)
	{
		state.SkipWithError("the lone brigade has no targets");
		return nullptr;
	}
	return menu;
}

void BM_SideMenuDeployTargetList(benchmark::State& state)
{
	SScreen screen;
	CDeployment* deployment = nullptr;
	CSideMenuDeploy* menu = OpenTargets(state, screen, deployment);
	if (menu == nullptr)
		return;
	MeasureFrames(
	    state, 1, 1,
	    [menu, deployment] {
		    menu->SelectDeployment(deployment);
		    menu->Update();
	    },
	    "build");
	state.counters["rows"] = menu->GetList()->GetItemCount();
}
BENCHMARK(BM_SideMenuDeployTargetList)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_SideMenuDeployTargetFrame(benchmark::State& state)
{
	SScreen screen;
	CDeployment* deployment = nullptr;
	CSideMenuDeploy* menu = OpenTargets(state, screen, deployment);
	if (menu == nullptr)
		return;
	CGuiListbox* list = menu->GetList();
	const CStandardlistboxItem* first = list->GetItems().GetHeadData();
	MeasureFrames(state, 3, 100, [menu] { menu->Update(); });
	state.counters["rows"] = list->GetItemCount();
	state.counters["rebuilt"] = list->GetItems().GetHeadData() != first ? 1 : 0;
	state.counters["target_mode"] = menu->IsTargetMode() ? 1 : 0;
}
BENCHMARK(BM_SideMenuDeployTargetFrame)->UseManualTime()->Iterations(5)->Unit(benchmark::kMicrosecond);
}  // namespace
