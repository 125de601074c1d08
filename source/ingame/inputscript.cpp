/*
 * Turns a text script into mouse, keyboard and wheel input for SDL's event queue. Parse checks the
 * script line by line and stores its steps, so a malformed line is refused before any input is
 * sent. RunSteps then plays them from the caller's frame loop: it works through steps until one
 * needs a frame to pass, and returns how many frames to run before the next call. Strokes that
 * must fall in later frames wait in m_Deferred, whose front batch is played at the start of the
 * next call, ahead of new steps. The helpers at the top build the SDL events and share g_pWindow,
 * which RunSteps sets before it uses them.
 */
#include "ingame/inputscript.h"

#include "gamestate/currentgamestate.h"

#include "gui/button.h"
#include "gui/checkbox.h"
#include "gui/gui.h"
#include "gui/window.h"
#include "objects/object2d.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

namespace
{
struct SKeyName
{
	const char* m_Name;
	SDL_Keycode m_Key;
};
// Parse and RunSteps both look keys up here through FindKey, so a new entry is at once accepted in
// scripts and played.
constexpr SKeyName KEY_NAMES[] = {
    {"ESCAPE", SDLK_ESCAPE}, {"PAUSE", SDLK_PAUSE}, {"HOME", SDLK_HOME},     {"END", SDLK_END},
    {"UP", SDLK_UP},         {"DOWN", SDLK_DOWN},   {"LEFT", SDLK_LEFT},     {"RIGHT", SDLK_RIGHT},
    {"RETURN", SDLK_RETURN}, {"TAB", SDLK_TAB},     {"PAGE_UP", SDLK_PAGEUP}, {"PAGE_DOWN", SDLK_PAGEDOWN},
    {"DELETE", SDLK_DELETE}, {"F1", SDLK_F1},       {"F2", SDLK_F2},         {"F3", SDLK_F3},
    {"F4", SDLK_F4},         {"F5", SDLK_F5},       {"F6", SDLK_F6},         {"F7", SDLK_F7},
    {"F8", SDLK_F8},         {"F9", SDLK_F9},       {"F10", SDLK_F10},       {"F11", SDLK_F11},
    {"F12", SDLK_F12},
};

// SDLK_UNKNOWN means "no such name"; no entry of the table uses it as its key.
SDL_Keycode FindKey(const CString& name)
{
	for (const SKeyName& key : KEY_NAMES)
		if (name == key.m_Name)
			return key.m_Key;
	return SDLK_UNKNOWN;
}

// The window the pointer moves in, for the steps of one call.
SDL_Window* g_pWindow = nullptr;

// The warp makes SDL report a mouse motion, and pumping takes it in now instead of at the caller's
// next poll. Without a window the pointer stays where it is.
void MovePointer(int x, int y)
{
	if (g_pWindow != nullptr)
		SDL_WarpMouseInWindow(g_pWindow, x, y);
	SDL_PumpEvents();
}

void PushButton(Uint32 type, Uint8 button, Uint8 clicks, int x, int y)
{
	SDL_Event event;
	// Fields not set below, such as the window and mouse ids, go out as zero instead of stack
	// garbage.
	std::memset(&event, 0, sizeof(event));
	event.type = type;
	event.button.button = button;
	event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
	event.button.clicks = clicks;
	event.button.x = x;
	event.button.y = y;
	SDL_PushEvent(&event);
}

// A full stroke, down and up in the same frame. SDL_PushEvent copies the event into the queue, so
// the same local can be changed and pushed again for the second half.
void PushKey(SDL_Keycode key)
{
	SDL_Event event;
	std::memset(&event, 0, sizeof(event));
	event.type = SDL_KEYDOWN;
	event.key.state = SDL_PRESSED;
	event.key.keysym.sym = key;
	event.key.keysym.scancode = SDL_GetScancodeFromKey(key);
	SDL_PushEvent(&event);
	event.type = SDL_KEYUP;
	event.key.state = SDL_RELEASED;
	SDL_PushEvent(&event);
}

// The modifier keys a script holds down and lets go ("hold SHIFT" ... "release SHIFT").
constexpr SKeyName MODIFIER_NAMES[] = {{"SHIFT", SDLK_LSHIFT}, {"CTRL", SDLK_LCTRL}, {"ALT", SDLK_LALT}};

// Keys that are no modifier give KMOD_NONE, which makes the change of state in PushKeyHalf a no-op
// for them.
SDL_Keymod GetModifierFlag(SDL_Keycode key)
{
	return key == SDLK_LSHIFT ? KMOD_LSHIFT : key == SDLK_LCTRL ? KMOD_LCTRL : key == SDLK_LALT ? KMOD_LALT : KMOD_NONE;
}

// The comparison is exact, so "shift" in small letters is not found.
SDL_Keycode FindModifier(const std::string& name)
{
	for (const SKeyName& modifier : MODIFIER_NAMES)
		if (name == modifier.m_Name)
			return modifier.m_Key;
	return SDLK_UNKNOWN;
}

// One half of a key stroke: the key goes down, or comes up. The keyboard asks SDL which
// modifiers are held, so the script sets SDL's state of them too.
void PushKeyHalf(SDL_Keycode key, bool down)
{
	const int flag = GetModifierFlag(key);
	const int held = SDL_GetModState();
	// One bit changes and the others stay: "hold SHIFT" while CTRL is down leaves both held, and
	// "release SHIFT" then leaves CTRL.
	SDL_SetModState(static_cast<SDL_Keymod>(down ? held | flag : held & ~flag));
	SDL_Event event;
	std::memset(&event, 0, sizeof(event));
	event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
	event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
	event.key.keysym.sym = key;
	event.key.keysym.scancode = SDL_GetScancodeFromKey(key);
	SDL_PushEvent(&event);
}

void PushText(const std::string& text)
{
	// One event a character, as a keyboard types them.
	for (size_t at = 0; at < text.size();)
	{
		size_t length = 1;
		// Plain char may be signed, and a byte such as 0xC3 would then compare as negative and
		// count as a single-byte character.
		const auto lead = static_cast<unsigned char>(text[at]);
		// The first byte of a UTF-8 character tells its length: 0xC3 starts two bytes, 0xE2 three,
		// 0xF0 four. At a cut-off end substr takes what is left, and the step past the end
		// finishes the loop.
		if (lead >= 0xF0)
			length = 4;
		else if (lead >= 0xE0)
			length = 3;
		else if (lead >= 0xC0)
			length = 2;
		SDL_Event event;
		std::memset(&event, 0, sizeof(event));
		event.type = SDL_TEXTINPUT;
		// At most size - 1 bytes are copied into the zeroed event, so the text stays terminated.
		std::strncpy(event.text.text, text.substr(at, length).c_str(), sizeof(event.text.text) - 1);
		SDL_PushEvent(&event);
		at += length;
	}
}

void PushWheel(int notches)
{
	SDL_Event event;
	std::memset(&event, 0, sizeof(event));
	event.type = SDL_MOUSEWHEEL;
	event.wheel.y = notches;
	event.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
	SDL_PushEvent(&event);
}

CString LineError(int line, const std::string& what)
{
	return CString(("line " + std::to_string(line) + ": " + what).c_str());
}
}  // namespace

bool CInputScript::Load(const CString& path, CString& error)
{
	std::ifstream file(path.GetStdString(), std::ios::binary);
	if (!file)
	{
		error = "cannot read the input script '" + path + "'";
		return false;
	}
	std::stringstream text;
	text << file.rdbuf();
	return Parse(CString(text.str().c_str()), error);
}

// Replaces the steps of an earlier script and starts from the first. It stops at the first bad
// line, with the reason in error. Words after those a step needs are not looked at.
bool CInputScript::Parse(const CString& text, CString& error)
{
	m_Steps.clear();
	m_Next = 0;
	std::istringstream lines(text.GetStdString());
	std::string line;
	// Blank and comment lines count too, so the number in an error matches the line in an editor.
	for (int number = 1; std::getline(lines, line); ++number)
	{
		if (!line.empty() && line.back() == '\r')
			line.pop_back();
		std::istringstream words(line);
		std::string kind;
		// Reading a word skips leading blanks, so an indented "#" also marks a comment.
		if (!(words >> kind) || kind[0] == '#')
			continue;
		SStep step;
		step.m_Line = number;
		step.m_Kind = kind.c_str();
		size_t count = 0;  // numbers the step takes
		if (kind == "move")
			count = 2;
		else if (kind == "drag")
			count = 4;
		else if (kind == "frames")
			count = 1;
		else if (kind == "quit")
			count = 0;
		else if (kind == "players")
		{
			long players = 0;
			long frames = 0;
			// The upper limits also make the casts to int below fit; a number too large even for
			// long fails the read itself.
			if (!(words >> players >> frames) || players <= 0 || players > 100 || frames <= 0 || frames > 100000)
			{
				error = LineError(number, "players takes a number of players and a number of frames, both above 0");
				return false;
			}
			step.m_Numbers = {static_cast<int>(players), static_cast<int>(frames)};
			m_Steps.push_back(step);
			continue;
		}
		else if (kind == "await")
		{
			std::string window;
			long frames = 0;
			if (!(words >> window >> frames) || frames <= 0 || frames > 100000)
			{
				error = LineError(number, "await takes a window and a number of frames above 0");
				return false;
			}
			step.m_Target = window.c_str();
			step.m_Numbers.push_back(static_cast<int>(frames));
			m_Steps.push_back(step);
			continue;
		}
		else if (kind == "click" || kind == "dclick" || kind == "rclick")
		{
			std::string first;
			words >> first;
			// A slash tells a gadget from a pixel: "click MENU/OK" is stored as a target, while
			// "click 10 20" goes on to the number reading below. The gadget is looked up when the
			// step runs, as its window need not exist yet.
			if (first.find('/') != std::string::npos)
			{
				step.m_Target = first.c_str();
				m_Steps.push_back(step);
				continue;
			}
			// The first coordinate has been read as a word, so the line is read again from its
			// start. Reading "click 5" has already set the end-of-input flag, and without clear()
			// the next read would fail. The kind is taken off once more so that the numbers come
			// next.
			words.clear();
			words.str(line);
			words >> kind;
			count = 2;
		}
		else if (kind == "key")
		{
			std::string name;
			// A single character needs no table entry, as RunSteps types it as text. SPACE has a
			// name because a blank would be lost when the line is split into words.
			if (!(words >> name) || (name.size() > 1 && name != "SPACE" && FindKey(name.c_str()) == SDLK_UNKNOWN))
			{
				error = LineError(number, "unknown key '" + name + "'");
				return false;
			}
			step.m_Target = name.c_str();
			m_Steps.push_back(step);
			continue;
		}
		else if (kind == "hold" || kind == "release")
		{
			std::string name;
			if (!(words >> name) || FindModifier(name) == SDLK_UNKNOWN)
			{
				error = LineError(number, kind + " takes SHIFT, CTRL or ALT, not '" + name + "'");
				return false;
			}
			step.m_Target = name.c_str();
			m_Steps.push_back(step);
			continue;
		}
		else if (kind == "wheel")
		{
			long notches = 0;
			if (!(words >> notches) || notches == 0 || notches < -100 || notches > 100)
			{
				error = LineError(number, "wheel takes a whole number of notches, not 0 (above 0: away from the player)");
				return false;
			}
			step.m_Numbers.push_back(static_cast<int>(notches));
			m_Steps.push_back(step);
			continue;
		}
		else if (kind == "text")
		{
			// From the first quote to the last, so quotes inside belong to the text: text "say
			// "hi"" types say "hi". With a single quote both searches find the same place, which
			// is refused.
			const size_t open = line.find('"');
			const size_t close = line.rfind('"');
			if (open == std::string::npos || close == open)
			{
				error = LineError(number, "text takes a quoted text");
				return false;
			}
			step.m_Target = line.substr(open + 1, close - open - 1).c_str();
			m_Steps.push_back(step);
			continue;
		}
		else
		{
			error = LineError(number, "unknown step '" + kind + "'");
			return false;
		}
		for (size_t i = 0; i < count; ++i)
		{
			long value = 0;
			if (!(words >> value) || value < 0 || value > 100000)
			{
				error = LineError(number, kind + " takes " + std::to_string(count) + " whole numbers");
				return false;
			}
			step.m_Numbers.push_back(static_cast<int>(value));
		}
		// RunSteps returns this number, and 0 from it means that all steps have run.
		if (kind == "frames" && step.m_Numbers[0] == 0)
		{
			error = LineError(number, "frames takes a number above 0");
			return false;
		}
		m_Steps.push_back(step);
	}
	return true;
}

// A window that is hidden or already closed does not count, even while the GUI still lists it.
bool CInputScript::IsWindowShown(CGui* gui, const CString& window)
{
	if (gui == nullptr)
		return false;
	for (int i = 0; i < gui->GetObjectCount(); ++i)
	{
		CGuiObject* object = gui->GetObject(i);
		if (dynamic_cast<TWindow*>(object) != nullptr && object->IsShown() && !object->IsClosed() &&
		    object->GetTypeName() == window)
			return true;
	}
	return false;
}

// Tries the shown windows of that type in turn, going on to the next when one lacks the gadget. x
// and y are written only on success.
bool CInputScript::FindGadgetPoint(CGui* gui, const CString& window, const CString& gadget, int& x, int& y)
{
	if (gui == nullptr)
		return false;
	for (int i = 0; i < gui->GetObjectCount(); ++i)
	{
		CGuiObject* object = gui->GetObject(i);
		auto* shown = dynamic_cast<TWindow*>(object);
		if (shown == nullptr || !object->IsShown() || object->IsClosed() || !(object->GetTypeName() == window))
			continue;
		// A gadget of a child window is named through it: "PANEL/GADGET".
		const std::string path = gadget.GetStdString();
		// Each part before a slash leads one child window deeper. For "PANEL/GADGET" the loop
		// looks up PANEL, begin becomes 6, and GADGET is left as the name. A missing or hidden
		// child, or one that is no window, sets owner to null and ends the search in this window.
		size_t begin = 0;
		TWindow* owner = shown;
		for (size_t slash = path.find('/'); owner != nullptr && slash != std::string::npos;
		     begin = slash + 1, slash = path.find('/', begin))
		{
			CGuiObject* child = owner->GetGadget(CString(path.substr(begin, slash - begin).c_str()));
			owner = child != nullptr && child->IsShown() ? dynamic_cast<TWindow*>(child) : nullptr;
		}
		const CString name(path.substr(begin).c_str());
		CGuiObject* found = owner != nullptr ? owner->GetGadget(name) : nullptr;
		if (found == nullptr && owner != nullptr)
			found = owner->GetCheckBox(name);
		const C2dObject* sprite = nullptr;
		if (auto* button = dynamic_cast<TButton*>(found))
			sprite = button->GetSprite();
		else if (auto* box = dynamic_cast<CCheckBox*>(found))
			sprite = box->GetSprite();
		// Also reached when the gadget exists but is neither a button nor a check box, as there is
		// then no sprite to measure.
		if (sprite == nullptr)
			continue;
		// The top-left corner on the screen (the world matrix's), not the place in the
		// parent window.
		const std::pair<float, float> corner = sprite->GetCenter();
		const std::pair<int16_t, int16_t> size = sprite->GetSize();
		// A corner at (100, 40) with a size of 80 by 24 gives the point (140, 52).
		x = static_cast<int>(corner.first) + size.first / 2;
		y = static_cast<int>(corner.second) + size.second / 2;
		return true;
	}
	return false;
}

void CInputScript::Perform(const SAction& action)
{
	// Wheel actions carry 0, 0 as their point, so they must leave before the pointer is moved, or
	// it would jump to the window's corner.
	if (action.m_Kind == SAction::WHEEL)
	{
		PushWheel(action.m_Button);
		return;
	}
	// Presses and releases set the pointer again too, so a real mouse moved between frames does
	// not carry it off the action's point.
	MovePointer(action.m_X, action.m_Y);
	if (action.m_Kind == SAction::PRESS)
		PushButton(SDL_MOUSEBUTTONDOWN, static_cast<Uint8>(action.m_Button), static_cast<Uint8>(action.m_Clicks),
		           action.m_X, action.m_Y);
	else if (action.m_Kind == SAction::RELEASE)
		PushButton(SDL_MOUSEBUTTONUP, static_cast<Uint8>(action.m_Button), static_cast<Uint8>(action.m_Clicks),
		           action.m_X, action.m_Y);
}

int CInputScript::RunSteps(CGui* gui, SDL_Window* window, CString& error)
{
	g_pWindow = window;
	// One batch a call. After the last one the code falls through, so the step behind a click
	// starts in the same call as the click's release.
	if (!m_Deferred.empty())
	{
		for (const SAction& action : m_Deferred.front())
			Perform(action);
		m_Deferred.pop_front();
		if (!m_Deferred.empty())
			return 1;
	}
	// Steps that need no pause, such as move, key, hold or text, run one after another within a
	// single call.
	while (m_Next < m_Steps.size())
	{
		// m_Next already points past this step; a step that has to wait sets it back by one before
		// it returns.
		const SStep& step = m_Steps[m_Next++];
		const std::string kind = step.m_Kind.GetStdString();
		if (kind == "frames")
			return step.m_Numbers[0];
		if (kind == "quit")
		{
			// Skipping to the end makes IsFinished true. The result is -1 as for a failed step,
			// but error is left untouched.
			m_Next = m_Steps.size();
			return -1;
		}
		if (kind == "players")
		{
			const CCurrentGameState* state = CCurrentGameState::GetInstance();
			// More players than asked for will do as well. While there is no game state, the
			// frames are counted just the same.
			if (state != nullptr && static_cast<int>(state->GetPlayers().size()) >= step.m_Numbers[0])
			{
				// Back to zero, so that the next waiting step has its full number of frames.
				m_Awaited = 0;
				continue;
			}
			if (++m_Awaited >= step.m_Numbers[1])
			{
				error = LineError(step.m_Line, "the game had no " + std::to_string(step.m_Numbers[0]) + " players within " +
				                                   std::to_string(step.m_Numbers[1]) + " frames");
				return -1;
			}
			--m_Next;
			return 1;
		}
		if (kind == "await")
		{
			if (IsWindowShown(gui, step.m_Target))
			{
				m_Awaited = 0;
				continue;
			}
			// The limit counts failed checks: with "await MENU 3" the third call that finds no
			// window fails, and with 1 the first does.
			if (++m_Awaited >= step.m_Numbers[0])
			{
				error = LineError(step.m_Line, "no window '" + step.m_Target.GetStdString() + "' showed within " +
				                                   std::to_string(step.m_Numbers[0]) + " frames");
				return -1;
			}
			// The same step again at the next frame.
			--m_Next;
			return 1;
		}
		if (kind == "move")
			MovePointer(step.m_Numbers[0], step.m_Numbers[1]);
		else if (kind == "click" || kind == "dclick" || kind == "rclick")
		{
			int x = 0;
			int y = 0;
			if (!step.m_Target.IsEmpty())
			{
				const std::string target = step.m_Target.GetStdString();
				// Split at the first slash; the rest may hold more of them, which FindGadgetPoint
				// follows: "WIN/PANEL/GADGET" gives "WIN" and "PANEL/GADGET".
				const size_t slash = target.find('/');
				if (!FindGadgetPoint(gui, CString(target.substr(0, slash).c_str()),
				                     CString(target.substr(slash + 1).c_str()), x, y))
				{
					error = LineError(step.m_Line, "no shown window has the gadget '" + target + "'");
					return -1;
				}
			}
			else
			{
				x = step.m_Numbers[0];
				y = step.m_Numbers[1];
			}
			MovePointer(x, y);
			const int button = kind == "rclick" ? SDL_BUTTON_RIGHT : SDL_BUTTON_LEFT;
			// Press and release in frames of their own, as a hand makes them.
			m_Deferred.push_back({{SAction::PRESS, x, y, button, 1}});
			m_Deferred.push_back({{SAction::RELEASE, x, y, button, 1}});
			if (kind == "dclick")
			{
				// The second pair carries a click count of 2, by which SDL marks a double click.
				// With the move, the step spreads over five calls.
				m_Deferred.push_back({{SAction::PRESS, x, y, button, 2}});
				m_Deferred.push_back({{SAction::RELEASE, x, y, button, 2}});
			}
			return 1;
		}
		else if (kind == "drag")
		{
			const int x1 = step.m_Numbers[0];
			const int y1 = step.m_Numbers[1];
			const int x2 = step.m_Numbers[2];
			const int y2 = step.m_Numbers[3];
			MovePointer(x1, y1);
			m_Deferred.push_back({{SAction::PRESS, x1, y1, SDL_BUTTON_LEFT, 1}});
			// The pointer travels in a frame of its own while the button is down, so the release
			// comes where the pointer already is.
			m_Deferred.push_back({{SAction::MOVE, x2, y2, SDL_BUTTON_LEFT, 1}});
			m_Deferred.push_back({{SAction::RELEASE, x2, y2, SDL_BUTTON_LEFT, 1}});
			return 1;
		}
		else if (kind == "hold" || kind == "release")
			PushKeyHalf(FindModifier(step.m_Target.GetStdString()), kind == "hold");
		else if (kind == "key")
		{
			const CString& name = step.m_Target;
			if (name == "SPACE")
				PushText(" ");
			else if (name.GetLength() == 1)
				PushText(name.GetStdString());
			else
				PushKey(FindKey(name));
		}
		else if (kind == "text")
			PushText(step.m_Target.GetStdString());
		else if (kind == "wheel")
		{
			// One notch a frame, as a hand turns it.
			PushWheel(step.m_Numbers[0] > 0 ? 1 : -1);
			// Starts at 1 because the first notch has just gone out: "wheel -3" sends one now and
			// queues two more of -1.
			for (int notch = 1; notch < std::abs(step.m_Numbers[0]); ++notch)
				m_Deferred.push_back({{SAction::WHEEL, 0, 0, step.m_Numbers[0] > 0 ? 1 : -1, 1}});
			// A single notch queues nothing, so the next step follows without a pause.
			if (!m_Deferred.empty())
				return 1;
		}
	}
	return 0;
}
