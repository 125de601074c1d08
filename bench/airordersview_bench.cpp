// The air orders view on the playing screen of the standard large world (null back end,
// with the map): 30 air groups of the player at its capital selected. Measured: building
// the view for them over a neighbouring province and closing it again (target: under
// 20 ms), one recompute of a circle or a cone area as a slider moves (under 5 ms), and the
// view's steady frame (no heap allocation once warm).
#include "framemeasure.h"
#include "generatedunits.h"
#include "playingscreenbench.h"

#include "militaryviews/airordersview.h"
#include "orders/airorder.h"
#include "technology/subunitdefinitions.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
constexpr int GROUPS = 30;

const CSubUnitDefinition* FindAirType()
{
	const CSubUnitDataBase& database = GetSubUnitDataBase();
	for (const char* key : {"interceptor", "tactical_bomber"})
		if (const CSubUnitDefinition* type = database.FindByKey(CString(key)))
			return type;
	for (int index = 0; index < database.GetCount(); ++index)
		if (const CSubUnitDefinition& type = database.GetDefinitionByIndex(index); type.IsValid() && type.IsAir())
			return &type;
	return nullptr;
}

// The player's 30 air groups at its capital, selected; the province the view is opened on:
// the capital's first land neighbour (the capital itself without one).
CProvince* SelectGroups(benchmark::State& state, CInGameIdler& screen, std::vector<CUnit*>& groups)
{
	CCountry* player = GetCurrentGameState()->GetPlayerTag().GetCountry();
	const CSubUnitDefinition* type = FindAirType();
	CProvince* capital = player != nullptr ? CProvince::FindById(player->GetCapital()) : nullptr;
	if (type == nullptr || capital == nullptr)
	{
		state.SkipWithError("the world has no air wing type or the player no capital");
		return nullptr;
	}
	for (int at = 0; at < GROUPS; ++at)
	{
		CAir* group = RaiseUnit<CAir>(*player, *type, 2);
		group->RecalculateCombinedDefinition();
		group->SetLocation(capital);
		group->ReadBase(capital->GetId());
		groups.push_back(group);
	}
	screen.ClearSelection();
	for (CUnit* group : groups)
		screen.GetSelection().Add(group);
	CProvince* target = capital;
	if (const CProvinceTemplate* shape = capital->GetTemplate())
		for (const SAdjacency& adjacency : shape->GetAdjacencies())
			if (CProvince* next = CProvince::FindById(adjacency.province);
			    next != nullptr && next->GetTemplate() != nullptr && next->GetTemplate()->IsLand())
			{
				target = next;
				break;
			}
	return target;
}

// The screen with the map and the groups selected; null (the run skipped) when it fails.
CProvince* Prepare(benchmark::State& state, SScreen& screen, std::vector<CUnit*>& groups)
{
	return screen.Start(state, true) ? SelectGroups(state, *screen.screen, groups) : nullptr;
}

// The view opened over the target; null (the run skipped) without one.
CAirOrdersView* OpenView(benchmark::State& state, SScreen& screen, CUnit* unit, CProvince* target)
{
	screen.screen->OpenOrdersPanel(unit, target, COrdersView::AIR);
	auto* view = dynamic_cast<CAirOrdersView*>(screen.screen->GetOrdersView());
	if (view == nullptr)
		state.SkipWithError("no air orders view");
	return view;
}

void BM_AirOrdersViewBuild(benchmark::State& state)
{
	SScreen screen;
	std::vector<CUnit*> groups;
	CProvince* target = Prepare(state, screen, groups);
	if (target == nullptr)
		return;
	MeasureFrames(
	    state, 2, 5,
	    [&] {
		    screen.screen->OpenOrdersPanel(groups.front(), target, COrdersView::AIR);
		    screen.screen->CloseOrdersPanel();
	    },
	    "view");
}
BENCHMARK(BM_AirOrdersViewBuild)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

// The circle (range 0) and the cone (range, angle and width) areas, each recomputed for a
// new range in turn, as a slider moves them.
void BM_AirOrdersViewAreaRecompute(benchmark::State& state)
{
	SScreen screen;
	std::vector<CUnit*> groups;
	CProvince* target = Prepare(state, screen, groups);
	CAirOrdersView* view = target != nullptr ? OpenView(state, screen, groups.front(), target) : nullptr;
	if (view == nullptr)
		return;
	view->ApplyTool(static_cast<int>(state.range(0)));
	CAirOrder* mission = view->GetPreviewMission();
	if (mission == nullptr)
	{
		state.SkipWithError("the view chose no mission");
		return;
	}
	mission->SetAreaDirection(0.5f);
	mission->SetAreaWidth(1.5f);
	const float range = static_cast<float>(groups.front()->GetCombinedDefinition()->GetRange().GetRaw()) / 1000.0f;
	int step = 0;
	MeasureFrames(
	    state, 2, 10,
	    [&] {
		    mission->SetAreaRadius(range * (0.5f + 0.05f * static_cast<float>(step++ % 10)));
		    benchmark::DoNotOptimize(mission->GetTargetProvinces().GetSize());
	    },
	    "recompute");
	state.counters["area_provinces"] = static_cast<double>(mission->GetTargetProvinces().GetSize());
}
BENCHMARK(BM_AirOrdersViewAreaRecompute)
    ->Arg(CAirOrdersView::AREA_CIRCLE)
    ->Arg(CAirOrdersView::AREA_CONE)
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMicrosecond);

void BM_AirOrdersViewFrame(benchmark::State& state)
{
	SScreen screen;
	std::vector<CUnit*> groups;
	CProvince* target = Prepare(state, screen, groups);
	CAirOrdersView* view = target != nullptr ? OpenView(state, screen, groups.front(), target) : nullptr;
	if (view == nullptr)
		return;
	MeasureFrames(state, 3, 50, [view] { view->Update(); });
}
BENCHMARK(BM_AirOrdersViewFrame)->UseManualTime()->Iterations(5)->Unit(benchmark::kMicrosecond);
}  // namespace
