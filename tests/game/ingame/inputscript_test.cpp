/*
 * Checks the input script in two halves: Parse turns text into steps or a reason for refusing it,
 * and RunSteps carries the steps out a frame at a time. A test parses first and then calls
 * RunSteps once for each frame it stands for. The result is a count of frames, or -1 when the run
 * is over, and the error text then tells a failure from a plain end. The runs here pass null for
 * both pointers, so no window is ever found, and the drag is seen only through SDL's event queue.
 */
#include "ingame/inputscript.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <array>
#include <vector>

TEST(InputScript, StepsAreReadOneALineAndBadLinesNameTheirLine)
{
	CInputScript script;
	CString error;
	ASSERT_TRUE(script.Parse("# a comment\n\nmove 10 20\nclick mainmenu_panel/mainmenu_single\nrclick 5 6\n"
	                         "drag 1 2 30 40\nkey ESCAPE\nkey +\ntext \"Hello there\"\nframes 3\nwheel -2\nhold SHIFT\n"
	                         "release SHIFT\n",
	                         error))
	    << error.GetStdString();
	const auto& steps = script.GetSteps();
	ASSERT_EQ(steps.size(), 11u);
	EXPECT_EQ(steps[0].m_Line, 3);
	EXPECT_EQ(steps[0].m_Numbers, (std::vector<int>{10, 20}));
	EXPECT_EQ(steps[1].m_Target, CString("mainmenu_panel/mainmenu_single"));
	EXPECT_TRUE(steps[1].m_Numbers.empty());
	EXPECT_EQ(steps[3].m_Numbers, (std::vector<int>{1, 2, 30, 40}));
	EXPECT_EQ(steps[5].m_Target, CString("+"));
	EXPECT_EQ(steps[6].m_Target, CString("Hello there"));
	EXPECT_EQ(steps[7].m_Numbers, std::vector<int>{3});
	EXPECT_EQ(steps[8].m_Numbers, std::vector<int>{-2});
	EXPECT_EQ(steps[9].m_Kind, CString("hold"));
	EXPECT_EQ(steps[10].m_Target, CString("SHIFT"));

	struct SCase
	{
		const char* text;
		const char* error;
	};
	const SCase cases[] = {
	    {"move 1\n", "line 1: move takes 2 whole numbers"},
	    {"frames 2\nfly 1 2\n", "line 2: unknown step 'fly'"},
	    {"key NOSUCHKEY\n", "line 1: unknown key 'NOSUCHKEY'"},
	    {"text hello\n", "line 1: text takes a quoted text"},
	    {"\n\nframes 0\n", "line 3: frames takes a number above 0"},
	    {"drag 1 2 3 -4\n", "line 1: drag takes 4 whole numbers"},
	    {"hold ESCAPE\n", "line 1: hold takes SHIFT, CTRL or ALT, not 'ESCAPE'"},
	    {"frames 1\nrelease\n", "line 2: release takes SHIFT, CTRL or ALT, not ''"},
	    {"wheel 0\n", "line 1: wheel takes a whole number of notches, not 0 (above 0: away from the player)"},
	    {"await menu\n", "line 1: await takes a window and a number of frames above 0"},
	    {"await menu 0\n", "line 1: await takes a window and a number of frames above 0"},
	    {"players 2\n", "line 1: players takes a number of players and a number of frames, both above 0"},
	};
	for (const SCase& c : cases)
	{
		CInputScript bad;
		CString reason;
		EXPECT_FALSE(bad.Parse(c.text, reason)) << c.text;
		EXPECT_EQ(reason, CString(c.error)) << c.text;
	}
}

TEST(InputScript, AGadgetNoShownWindowHasFailsWithItsLine)
{
	CInputScript script;
	CString error;
	ASSERT_TRUE(script.Parse("frames 2\n# nothing shown\nclick nowindow/nogadget\n", error));
	// The first call stops at "frames 2" and hands back its 2; the click is tried only by the next
	// call, which fails.
	EXPECT_EQ(script.RunSteps(nullptr, nullptr, error), 2);
	EXPECT_EQ(script.RunSteps(nullptr, nullptr, error), -1);
	EXPECT_EQ(error, CString("line 3: no shown window has the gadget 'nowindow/nogadget'"));
}

TEST(InputScript, AwaitWaitsFrameByFrameForAShownWindowAndQuitEndsTheRunCleanly)
{
	CInputScript script;
	CString error;
	ASSERT_TRUE(script.Parse("await nowindow 3\n", error));
	// The window is looked for once a call: two misses ask for one more frame each, and the third
	// uses up the 3 frames and fails.
	EXPECT_EQ(script.RunSteps(nullptr, nullptr, error), 1);
	EXPECT_EQ(script.RunSteps(nullptr, nullptr, error), 1);
	EXPECT_EQ(script.RunSteps(nullptr, nullptr, error), -1);
	EXPECT_EQ(error, CString("line 1: no window 'nowindow' showed within 3 frames"));

	CInputScript quit;
	error = CString();
	ASSERT_TRUE(quit.Parse("quit\nframes 5\n", error));
	// "quit" also gives -1, but with the error left empty and the script finished, although
	// "frames 5" was never reached.
	EXPECT_EQ(quit.RunSteps(nullptr, nullptr, error), -1);
	EXPECT_TRUE(error.IsEmpty());
	EXPECT_TRUE(quit.IsFinished());
}

TEST(InputScript, ADragPressesWhereItStartsAndReleasesWhereItEndsAFrameApart)
{
	ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
	// Events already waiting in the queue would otherwise be counted with the first frame.
	SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
	CInputScript script;
	CString error;
	ASSERT_TRUE(script.Parse("drag 10 20 300 400\n", error));
	// The button events each frame's call leaves for the screen.
	std::vector<std::vector<std::array<int, 3>>> frames;
	// The cap of 6 keeps a script that never finishes from hanging the test.
	for (int frame = 0; frame < 6 && (frame == 0 || !script.IsFinished()); ++frame)
	{
		EXPECT_GE(script.RunSteps(nullptr, nullptr, error), 0);
		std::vector<std::array<int, 3>> events;
		SDL_Event event;
		// Emptying the queue after each call ties every button event to the call that pushed it.
		while (SDL_PollEvent(&event) != 0)
			if (event.type == SDL_MOUSEBUTTONDOWN || event.type == SDL_MOUSEBUTTONUP)
				events.push_back({static_cast<int>(event.type), event.button.x, event.button.y});
		frames.push_back(events);
	}
	SDL_QuitSubSystem(SDL_INIT_EVENTS);
	EXPECT_TRUE(script.IsFinished());
	EXPECT_TRUE(error.IsEmpty());
	// The step, the press, the move, the release: the button comes up where the drag ends.
	const int down = SDL_MOUSEBUTTONDOWN;
	const int up = SDL_MOUSEBUTTONUP;
	// Must stop the test on a mismatch, as the lines below index frames 0 to 3.
	ASSERT_EQ(frames.size(), 4u);
	EXPECT_TRUE(frames[0].empty());
	EXPECT_EQ(frames[1], (std::vector<std::array<int, 3>>{{down, 10, 20}}));
	EXPECT_TRUE(frames[2].empty());
	EXPECT_EQ(frames[3], (std::vector<std::array<int, 3>>{{up, 300, 400}}));
}
