#pragma once
// CInputScript: input for test runs, read from a file and replayed through the same
// window events a player's mouse and keyboard make, before and between frames. One step
// a line; blank lines and lines starting with "#" are skipped:
//
//     move X Y                      the pointer to the pixel
//     click X Y | click WIN/GADGET  a left click there (a button or check box: its middle; one of a
//                                   child window: WIN/PANEL/GADGET)
//     dclick ... | rclick ...       a double click; a right click
//     drag X1 Y1 X2 Y2              press left at the first point, release at the second
//     wheel N                       N notches of the wheel, one a frame (above 0: away from
//                                   the player, which zooms in)
//
// A click moves the pointer in one frame, presses in the next and releases in the one
// after (the screen takes a button where the pointer stood in the frame before); a drag
// moves, presses, moves and releases in four frames.
//     key NAME                      a key: ESCAPE, PAUSE, HOME, END, UP, DOWN, LEFT, RIGHT,
//                                   RETURN, TAB, SPACE, F1 to F12, or one character
//     text "..."                    typed text
//     frames N                      N frames run before the next step
//     await WINDOW N                the steps wait until a window of that type shows, for
//                                   at most N frames (then the run fails with the line)
//     players N F                   the steps wait until the game has N players, for at most
//                                   F frames (a network game's host waiting for its guests)
//     quit                          the program ends (exit code 0 but for other failures)
//
// A step that names a gadget no shown window has fails the run with the step's line.

#include "core/string.h"

#include <deque>
#include <vector>

class CGui;
struct SDL_Window;

class CInputScript
{
public:
	// Reads the file; false with the reason (and the line) in error.
	bool Load(const CString& path, CString& error);
	// Reads the steps from text (the file's contents).
	bool Parse(const CString& text, CString& error);

	// Pushes the window events of the steps up to the next pause. Answers the frames to
	// run before the next call (at least 1 while steps are left; 0 once all have run);
	// -1 with the reason in error when a step fails. The pointer moves in the window.
	int RunSteps(CGui* gui, SDL_Window* window, CString& error);
	bool IsFinished() const { return m_Next >= m_Steps.size() && m_Deferred.empty(); }

	struct SStep
	{
		int m_Line = 0;
		CString m_Kind;
		std::vector<int> m_Numbers;
		CString m_Target;  // "WINDOW/GADGET", a key name or the text
	};
	const std::vector<SStep>& GetSteps() const { return m_Steps; }

	// Where the middle of the gadget of a shown window lies on the screen; false when no
	// shown window of that name has the gadget. A gadget of a shown child window is named
	// with the child's name before it ("PANEL/GADGET", to any depth).
	// Whether a window of the type is shown.
	static bool IsWindowShown(CGui* gui, const CString& window);
	static bool FindGadgetPoint(CGui* gui, const CString& window, const CString& gadget, int& x, int& y);

private:
	// A pointer move or a button's press or release, at a point.
	struct SAction
	{
		enum EKind
		{
			MOVE,
			PRESS,
			RELEASE,
			WHEEL
		} m_Kind;
		int m_X;
		int m_Y;
		int m_Button;  // SDL's button number; for the wheel its notch (1 or -1)
		int m_Clicks;
	};
	static void Perform(const SAction& action);

	std::vector<SStep> m_Steps;
	size_t m_Next = 0;
	// The frames an "await" step has waited so far.
	int m_Awaited = 0;
	// What clicks and drags do in the frames after their pointer move, one batch a frame:
	// the screen takes a button where the pointer stood in the frame before.
	std::deque<std::vector<SAction>> m_Deferred;
};
