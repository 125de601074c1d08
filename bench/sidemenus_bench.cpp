// The army side menu on the standard large world (10,000 provinces, bench/generatedgame.h),
// played as its largest country, on the null back end:
//
//   SideMenuArmyUnfolded   CSideMenuArmy::Update with the player's 3,000 units in one tree
//                          (30 armies of 9 corps of 10 divisions), every unit unfolded and
//                          listed: the row count walked against the list and every row's
//                          frame (its expand button and indentation), no rebuild after the
//                          warm-up. Target: under 0.5 ms a frame, no heap allocation per
//                          frame.
//   OOBBrowserUnfolded     COOBBrowser::Update with 1,000 of those units' rows unfolded in
//                          the browser (10 armies): every row's unit looked up again, then
//                          the rows in view brought up to date. Target: under 0.5 ms a
//                          frame, no heap allocation per frame.
//   OOBBrowserDrag         the same browser while a division is dragged over its list
//                          with the button held: the division looked up again, every
//                          row in view tested for the drop and marked, the drag image
//                          moved. Target: under 0.5 ms a frame, no heap allocation per
//                          frame.

#include "framemeasure.h"
#include "generatedgame.h"
#include "generatedunits.h"
#include "playingscreenbench.h"

#include "country/country.h"
#include "gui/listbox.h"
#include "gui/window.h"
#include "objects/object2d.h"
#include "militaryviews/oobbrowser.h"
#include "militaryviews/sidemenuforces.h"
#include "platform/input.h"
#include "units/unit.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
constexpr int ARMIES = 30;
constexpr int CORPS_PER_ARMY = 9;
constexpr int DIVISIONS_PER_CORPS = 10;
constexpr int OOB_ARMIES = 10;

// The player's tree of `armies` armies of 9 corps of 10 divisions, every unit unfolded;
// answers the units raised (0 without a brigade type or land).
int RaiseTree(int armies, std::vector<CUnit*>* heads = nullptr)
{
	CCountry* country = GetCurrentGameState()->GetPlayerTag().GetCountry();
	const CSubUnitDefinition* brigade = FindBrigadeType();
	const std::vector<CProvince*> land = country != nullptr ? LandProvincesOf(*country) : std::vector<CProvince*>();
	if (brigade == nullptr || land.empty())
		return 0;
	int raised = 0;
	for (int a = 0; a < armies; ++a)
	{
		CProvince* place = land[static_cast<size_t>(a) % land.size()];
		CArmy* army = RaiseHeadquarters(*country, *brigade, CUnit::LEVEL_ARMY, place);
		if (heads != nullptr)
			heads->push_back(army);
		++raised;
		for (int c = 0; c < CORPS_PER_ARMY; ++c)
		{
			CArmy* corps = RaiseHeadquarters(*country, *brigade, CUnit::LEVEL_CORPS, place);
			corps->AttachTo(army);
			++raised;
			for (int d = 0; d < DIVISIONS_PER_CORPS; ++d)
			{
				CArmy* division = RaiseHeadquarters(*country, *brigade, CUnit::LEVEL_DIVISION, place);
				division->AttachTo(corps);
				++raised;
			}
		}
	}
	return raised;
}

void BM_SideMenuArmyUnfolded(benchmark::State& state)
{
	SScreen screen;
	if (!screen.Start(state, false))
		return;
	// The country's own units stay folded at the top; the raised tree unfolds throughout.
	const int raised = RaiseTree(ARMIES);
	if (raised == 0)
	{
		state.SkipWithError("no brigade type or no land");
		return;
	}
	screen.screen->ToggleSideMenu(1);
	auto* menu = dynamic_cast<CSideMenuArmy*>(screen.screen->GetSideMenu(1));
	CGuiListbox* list = menu != nullptr ? menu->GetList() : nullptr;
	if (list == nullptr || !menu->IsVisible())
	{
		state.SkipWithError("the army menu has no list");
		return;
	}
	const CStandardlistboxItem* first = list->GetItems().GetHeadData();
	MeasureFrames(state, 3, 100, [menu] { menu->Update(); });
	state.counters["raised"] = raised;
	state.counters["rows"] = list->GetItemCount();
	state.counters["rebuilt"] = list->GetItems().GetHeadData() != first ? 1 : 0;
}
BENCHMARK(BM_SideMenuArmyUnfolded)->UseManualTime()->Iterations(5)->Unit(benchmark::kMicrosecond);

void BM_OOBBrowserUnfolded(benchmark::State& state)
{
	SScreen screen;
	if (!screen.Start(state, false))
		return;
	std::vector<CUnit*> armies;
	if (RaiseTree(OOB_ARMIES, &armies) == 0)
	{
		state.SkipWithError("no brigade type or no land");
		return;
	}
	COOBBrowser& browser = screen.screen->GetOOBBrowser();
	browser.Show();
	if (browser.GetList() == nullptr)
	{
		state.SkipWithError("the browser has no list");
		return;
	}
	// Every raised army unfolded down to its divisions.
	for (CUnit* army : armies)
		for (CUnit* corps : army->GetChildren())
			browser.FocusUnit(corps->GetChildren().back());
	CNullMouse mouse;
	MeasureFrames(state, 3, 100, [&browser, &mouse] { browser.Update(&mouse, 0.05f); });
	state.counters["rows"] = browser.GetList()->GetItemCount();
	state.counters["pool"] = browser.GetPoolSize();
}
BENCHMARK(BM_OOBBrowserUnfolded)->UseManualTime()->Iterations(5)->Unit(benchmark::kMicrosecond);

// A mouse that stands where it is put with the left button held.
class CHeldMouse : public CNullMouse
{
public:
	SScreenPoint GetPosition() override { return m_Position; }
	bool IsLeftDown() override { return true; }
	SScreenPoint m_Position{0, 0};
};

void BM_OOBBrowserDrag(benchmark::State& state)
{
	SScreen screen;
	if (!screen.Start(state, false))
		return;
	std::vector<CUnit*> armies;
	if (RaiseTree(OOB_ARMIES, &armies) == 0)
	{
		state.SkipWithError("no brigade type or no land");
		return;
	}
	COOBBrowser& browser = screen.screen->GetOOBBrowser();
	browser.Show();
	const auto* window = dynamic_cast<const TWindow*>(browser.GetWindow());
	if (browser.GetList() == nullptr || window == nullptr || window->GetRoot() == nullptr)
	{
		state.SkipWithError("the browser has no list");
		return;
	}
	for (CUnit* army : armies)
		for (CUnit* corps : army->GetChildren())
			browser.FocusUnit(corps->GetChildren().back());
	CHeldMouse mouse;
	browser.Update(&mouse, 0.05f);
	// Inside the list, then 5 pixels on: the drag has started.
	const std::pair<float, float> corner = window->GetRoot()->GetScreenCorner();
	mouse.m_Position = {static_cast<int>(corner.first) + browser.GetList()->GetPosition().first + 60,
	                    static_cast<int>(corner.second) + browser.GetList()->GetPosition().second + 60};
	browser.SetCurrentUnit(armies.back()->GetChildren().front()->GetChildren().front());
	browser.Update(&mouse, 0.05f);
	mouse.m_Position.y += 5;
	MeasureFrames(state, 3, 100, [&browser, &mouse] { browser.Update(&mouse, 0.05f); });
	state.counters["dragging"] = browser.GetDragState() == COOBBrowser::DRAG_DRAGGING ? 1 : 0;
}
BENCHMARK(BM_OOBBrowserDrag)->UseManualTime()->Iterations(5)->Unit(benchmark::kMicrosecond);
}  // namespace
