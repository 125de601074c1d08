// The single unit panel on the standard large world (10,000 provinces, bench/generatedgame.h),
// played as its largest country, on the null back end:
//
//   SingleUnitButtonsRefresh   CSingleUnitButtons::Refresh for a theatre headquarters at the
//                              top of its chain with 3,000 more divisions of the player: the
//                              attach test walks every unit of the owner (none takes a
//                              theatre), then the other rules. Target: under 0.1 ms, no heap
//                              allocation.
//   SingleUnitPanelUpdateFleet CSingleUnitPanel::Update with a fleet of 30 destroyers shown.
//   SingleUnitPanelUpdateTheatre  the same with a theatre of 200 units below it (2 armies
//                              of 9 corps of 10 divisions, plus the armies and corps).
//                              Targets: under 0.3 ms a frame, no heap allocation per frame,
//                              no rebuild after the first frame.

#include "framemeasure.h"
#include "generatedgame.h"
#include "generatedunits.h"
#include "playingscreenbench.h"

#include "country/country.h"
#include "gui/listbox.h"
#include "militaryviews/singleunitbuttons.h"
#include "militaryviews/singleunitpanel.h"
#include "technology/subunitdefinitions.h"
#include "units/unit.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
// The unit alone in the selection and the panel shown for it after a frame; null, the
// benchmark skipped, when the panel has no list.
CSingleUnitPanel* ShowAlone(benchmark::State& state, SScreen& screen, CUnit* unit)
{
	screen.screen->ClearSelection();
	screen.screen->AddToSelection(unit);
	screen.screen->Update();
	CSingleUnitPanel& panel = screen.screen->GetSingleUnitPanel();
	if (!panel.IsShown() || panel.GetUnit() != unit || panel.GetList() == nullptr)
	{
		state.SkipWithError("the single unit panel is not shown");
		return nullptr;
	}
	return &panel;
}

void MeasurePanel(benchmark::State& state, SScreen& screen, CUnit* unit)
{
	CSingleUnitPanel* panel = ShowAlone(state, screen, unit);
	if (panel == nullptr)
		return;
	const CGuiListbox::CItem* first = panel->GetList()->GetItems().GetHeadData();
	MeasureFrames(state, 3, 100, [panel] { panel->Update(); });
	state.counters["entries"] = panel->GetList()->GetItemCount();
	state.counters["rebuilt"] = panel->GetList()->GetItems().GetHeadData() != first ? 1 : 0;
}

void BM_SingleUnitButtonsRefresh(benchmark::State& state)
{
	SScreen screen;
	if (!screen.Start(state, false))
		return;
	CCountry* country = GetCurrentGameState()->GetPlayerTag().GetCountry();
	const CSubUnitDefinition* brigade = FindBrigadeType();
	if (country == nullptr || brigade == nullptr || RaisePlayerDivisions(3000) == 0)
	{
		state.SkipWithError("no brigade type or no land");
		return;
	}
	CUnit* theatre = RaiseHeadquarters(*country, *brigade, CUnit::LEVEL_THEATRE, LandProvincesOf(*country).front());
	CSingleUnitPanel* panel = ShowAlone(state, screen, theatre);
	if (panel == nullptr)
		return;
	CSingleUnitButtons* buttons = nullptr;
	for (CGuiListbox::CItem* item : panel->GetList()->GetItems())
		if (auto* found = dynamic_cast<CSingleUnitButtons*>(item))
			buttons = found;
	if (buttons == nullptr)
	{
		state.SkipWithError("the panel has no buttons");
		return;
	}
	MeasureFrames(state, 3, 100, [buttons] { buttons->Refresh(); }, "refresh");
	state.counters["units"] = country->GetUnits().GetSize();
}
BENCHMARK(BM_SingleUnitButtonsRefresh)->UseManualTime()->Iterations(5)->Unit(benchmark::kMicrosecond);

void BM_SingleUnitPanelUpdateFleet(benchmark::State& state)
{
	SScreen screen;
	if (!screen.Start(state, false))
		return;
	CCountry* country = GetCurrentGameState()->GetPlayerTag().GetCountry();
	const CSubUnitDefinition* destroyer = GetSubUnitDataBase().FindByKey(CString("destroyer"));
	if (country == nullptr || destroyer == nullptr || LandProvincesOf(*country).empty())
	{
		state.SkipWithError("no destroyer type or no land");
		return;
	}
	CNavy* fleet = RaiseUnit<CNavy>(*country, *destroyer, 30);
	fleet->SetCommandLevel(CUnit::LEVEL_NAVY);
	fleet->RecalculateCombinedDefinition();
	fleet->SetLocation(LandProvincesOf(*country).front());
	MeasurePanel(state, screen, fleet);
}
BENCHMARK(BM_SingleUnitPanelUpdateFleet)->UseManualTime()->Iterations(5)->Unit(benchmark::kMicrosecond);

void BM_SingleUnitPanelUpdateTheatre(benchmark::State& state)
{
	SScreen screen;
	if (!screen.Start(state, false))
		return;
	CCountry* country = GetCurrentGameState()->GetPlayerTag().GetCountry();
	const CSubUnitDefinition* brigade = FindBrigadeType();
	const std::vector<CProvince*> land = country != nullptr ? LandProvincesOf(*country) : std::vector<CProvince*>();
	if (brigade == nullptr || land.empty())
	{
		state.SkipWithError("no brigade type or no land");
		return;
	}
	CArmy* theatre = RaiseHeadquarters(*country, *brigade, CUnit::LEVEL_THEATRE, land.front());
	int below = 0;
	for (int a = 0; a < 2; ++a)
	{
		CArmy* army = RaiseHeadquarters(*country, *brigade, CUnit::LEVEL_ARMY, land.front());
		army->AttachTo(theatre);
		++below;
		for (int c = 0; c < 9; ++c)
		{
			CArmy* corps = RaiseHeadquarters(*country, *brigade, CUnit::LEVEL_CORPS, land.front());
			corps->AttachTo(army);
			++below;
			for (int d = 0; d < 10; ++d)
			{
				RaiseHeadquarters(*country, *brigade, CUnit::LEVEL_DIVISION, land.front())->AttachTo(corps);
				++below;
			}
		}
	}
	state.counters["descendants"] = below;
	MeasurePanel(state, screen, theatre);
}
BENCHMARK(BM_SingleUnitPanelUpdateTheatre)->UseManualTime()->Iterations(5)->Unit(benchmark::kMicrosecond);
}  // namespace
