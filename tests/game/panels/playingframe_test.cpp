// The playing screen's frame on the null back end with the frame's windows open (the top
// bar, the province panel, the outliner and an event window over the map, the menu bar and
// the minimap): the draw log holds each window's draws in one run, the windows in the order
// of the 2D tree they stand in, from the back to the front. A window's draws are the ones
// the log loses when only that window is hidden.

#include "../ingame/playingscreen.h"

#include "country/country.h"
#include "country/countrytag.h"
#include "events/event.h"
#include "events/eventmanager.h"
#include "gamestate/currentgamestate.h"
#include "graphics/graphics.h"
#include "graphics/nullbackend.h"
#include "gui/window.h"
#include "ingame/eventwindow.h"
#include "map/province.h"
#include "map/provincetemplate.h"
#include "objects/object2d.h"
#include "panels/outliner.h"
#include "panels/provinceview.h"
#include "panels/topbar.h"
#include "triggers/eventscope.h"

#include "../../common/memorysource.h"
#include "../../common/tempfolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{
const char* const EVENTS = "country_event = { id = 9911 is_triggered_only = yes title = \"T\" desc = \"D\"\n"
                           "  option = { name = \"A\" } option = { name = \"B\" } }\n";

// What tells one draw from another: its kind, picture, vertices and place.
bool SameDraw(const SNullDraw& a, const SNullDraw& b)
{
	return a.primitiveType == b.primitiveType && a.primitiveCount == b.primitiveCount && a.fvf == b.fvf &&
	       a.texture == b.texture && a.technique == b.technique && a.vertices == b.vertices &&
	       a.indices == b.indices && std::memcmp(&a.worldMatrices[0], &b.worldMatrices[0], sizeof(CMatrix4x4)) == 0;
}

// The draws of the whole frame that the frame without one window lacks, by their index
// (by the longest run of draws the two logs share). A draw the other window changes with
// it (the top bar's outliner button, pressed while the outliner shows) is not the
// window's: in a gap between shared draws, the draws that the frame without the window
// draws otherwise stand for as many of the whole frame's.
std::vector<size_t> MissingDraws(const std::vector<SNullDraw>& whole, const std::vector<SNullDraw>& without)
{
	const size_t n = whole.size();
	const size_t m = without.size();
	std::vector<std::vector<int>> common(n + 1, std::vector<int>(m + 1, 0));
	for (size_t i = n; i-- > 0;)
		for (size_t j = m; j-- > 0;)
			common[i][j] = SameDraw(whole[i], without[j]) ? common[i + 1][j + 1] + 1
			                                              : std::max(common[i + 1][j], common[i][j + 1]);
	std::vector<size_t> missing;
	size_t i = 0;
	size_t j = 0;
	while (i < n || j < m)
	{
		// One gap: the draws of each log up to the next shared one.
		std::vector<size_t> lost;
		size_t others = 0;
		while (i < n && (j >= m || !SameDraw(whole[i], without[j]) || common[i][j] != common[i + 1][j + 1] + 1))
		{
			if (j < m && common[i][j + 1] >= common[i + 1][j])
			{
				++others;
				++j;
			}
			else
				lost.push_back(i++);
		}
		while (i >= n && j < m)
		{
			++others;
			++j;
		}
		missing.insert(missing.end(), lost.begin() + static_cast<long>(std::min(others, lost.size())), lost.end());
		if (i < n && j < m)
		{
			++i;
			++j;
		}
	}
	return missing;
}
}  // namespace

TEST(PlayingFrame, TheWindowsOfTheFrameAreDrawnInTheirTreeOrder)
{
	CTempFolder folder;
	SGameLaunch launch = PlayingScreen::LaunchWithoutAI("GER");
	PlayingScreen::CFixture fixture(folder, launch, true, true);
	ASSERT_TRUE(fixture.Screen().IsStarted());
	fixture.RunFrames(2);
	CInGameIdler& screen = fixture.Screen();

	// The province panel for a German land province, the outliner, an event window.
	CProvince* province = nullptr;
	for (const int id : GetCurrentGameState()->GetPlayerTag().GetCountry()->GetControlledProvinces())
		if (CProvince* candidate = CProvince::FindById(id);
		    province == nullptr && candidate != nullptr && candidate->GetTemplate() != nullptr &&
		    candidate->GetTemplate()->IsLand() && candidate->GetUnits().IsEmpty())
			province = candidate;
	ASSERT_NE(province, nullptr);
	screen.ClearSelection();
	screen.AddToSelection(province);
	if (!screen.IsOutLinerShown())
		screen.ToggleOutLiner();
	CMemorySource source(EVENTS, false, "events/frametest.txt");
	GetEventManager().LoadFile(source.Reader(), CString("events/frametest.txt"));
	CEventScope scope(5);
	scope._Country = GetCurrentGameState()->GetPlayerTag();
	GetEventManager().FireEvent(*CEvent::Find(9911), scope);
	fixture.RunFrames(3);
	CEventWindow* event = nullptr;
	for (CUpdateable* updateable : screen.GetUpdateables())
		if (auto* window = dynamic_cast<CEventWindow*>(updateable))
			event = window;
	ASSERT_NE(event, nullptr);
	const std::vector<CFixedWindow*> windows = {screen.GetTopBar()->GetWindow(),
	                                                  screen.GetProvincePanel()->GetWindow(),
	                                                  screen.GetOutLiner()->GetWindow(), event->GetWindow()};

	// Where each window stands among the top-level objects of the 2D tree, back to front.
	std::vector<const CGraphicalObject*> tree;
	for (const CGraphicalObject* child = fixture.Graphics()->GetRootObject()->GetFirstChild(); child != nullptr;
	     child = child->GetNext())
		tree.push_back(child);
	std::vector<long> places;
	for (const CFixedWindow* window : windows)
	{
		ASSERT_NE(window, nullptr);
		ASSERT_TRUE(window->IsShown()) << window->GetTypeName();
		places.push_back(std::find(tree.begin(), tree.end(), window->GetRoot()) - tree.begin());
		ASSERT_LT(places.back(), static_cast<long>(tree.size())) << window->GetTypeName();
	}
	// The event window, made last, stands in front of the panels.
	EXPECT_GT(places[3], places[1]);
	EXPECT_GT(places[3], places[2]);

	CNullBackend& backend = fixture.Backend();
	backend.EnableDrawLog(true);
	const auto frame = [&fixture, &backend] {
		backend.ClearDrawLog();
		fixture.RunFrames(1);
		return backend.GetDrawLog();
	};
	const std::vector<SNullDraw> whole = frame();
	// The paused frame draws the same again.
	const std::vector<SNullDraw> again = frame();
	ASSERT_EQ(again.size(), whole.size());
	ASSERT_TRUE(MissingDraws(whole, again).empty());

	// Each window's draws, one run of them, the runs in the windows' tree order.
	std::vector<std::pair<long, std::vector<size_t>>> runs;
	for (size_t index = 0; index < windows.size(); ++index)
	{
		windows[index]->Hide();
		const std::vector<SNullDraw> without = frame();
		windows[index]->Show();
		std::vector<size_t> draws = MissingDraws(whole, without);
		// Its background, texts and buttons at least.
		EXPECT_GE(draws.size(), 3u) << windows[index]->GetTypeName();
		if (draws.empty())
			continue;
		EXPECT_EQ(draws.back() - draws.front() + 1, draws.size()) << windows[index]->GetTypeName() << " in one run";
		runs.emplace_back(places[index], std::move(draws));
	}
	backend.EnableDrawLog(false);
	std::sort(runs.begin(), runs.end());
	for (size_t at = 1; at < runs.size(); ++at)
		EXPECT_LT(runs[at - 1].second.back(), runs[at].second.front())
		    << "the window at " << runs[at - 1].first << " drawn after the one at " << runs[at].first;
}
