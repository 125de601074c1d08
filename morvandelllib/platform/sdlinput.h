#pragma once
// The working keyboard and mouse over SDL2, and the translation of SDL events into the
// engine's key and mouse messages. The application's event loop translates each SDL
// event and hands the messages to the devices and the current screen exactly as the
// engine's window messages:
//
//     SKeyMessage keys[MAX_KEY_MESSAGES];
//     for (int i = 0, n = TranslateSdlKeyEvent(event, keys, MAX_KEY_MESSAGES); i < n; ++i)
//         ...keys[i].message, keys[i].code, keys[i].lParam...
//
// Text arrives as UTF-8 and becomes cp1252 character events; characters that cp1252
// cannot hold are dropped. No SDL header is needed by users of this file.

#include "platform/input.h"

struct SDL_Cursor;
struct SDL_Window;
union SDL_Event;

// One key message: its kind, the key code or character byte, and the extra word whose
// bit 29 tells that Alt is held.
struct SKeyMessage
{
	int message = 0;
	int code = 0;
	int lParam = 0;
};

// One mouse message: a button message (513..521: press, release and double click of
// the left, right and middle button) with the position in lParam (x in the low, y in
// the high 16 bits), or the wheel (522) with the signed step in the high word of
// wParam, 120 to a notch.
struct SMouseMessage
{
	int message = 0;
	int wParam = 0;
	int lParam = 0;
};

inline constexpr int MOUSE_MESSAGE_LEFT_DOWN = 513;
inline constexpr int MOUSE_MESSAGE_LEFT_UP = 514;
inline constexpr int MOUSE_MESSAGE_LEFT_DOUBLE = 515;
inline constexpr int MOUSE_MESSAGE_RIGHT_DOWN = 516;
inline constexpr int MOUSE_MESSAGE_RIGHT_UP = 517;
inline constexpr int MOUSE_MESSAGE_RIGHT_DOUBLE = 518;
inline constexpr int MOUSE_MESSAGE_MIDDLE_DOWN = 519;
inline constexpr int MOUSE_MESSAGE_MIDDLE_UP = 520;
inline constexpr int MOUSE_MESSAGE_MIDDLE_DOUBLE = 521;
inline constexpr int MOUSE_MESSAGE_WHEEL = 522;
inline constexpr int WHEEL_NOTCH = 120;

// Bit 29 of a key message's extra word: Alt is held.
inline constexpr int KEY_ALT_HELD_FLAG = 1 << 29;

// The most messages one SDL event becomes.
inline constexpr int MAX_KEY_MESSAGES = 32;

// The engine key code of an SDL key code; 0 for keys the engine has no code for.
int MapSdlKeyToVirtualKey(int sdlKey);

// The engine key code's SDL scan code; 0 (unknown) when there is none.
int MapVirtualKeyToSdlScancode(int code);

// Converts UTF-8 text to cp1252, dropping characters cp1252 cannot hold and any byte
// sequence that is not valid UTF-8.
CString ConvertUtf8ToCp1252(const char* utf8);

// The key messages of one SDL event, in order, into out (at most capacity); answers
// how many. A key press gives a key-down message (with Alt held, a system key-down
// with the Alt flag), followed, for Backspace, Tab, Enter and Escape without Ctrl or
// Alt, by their character message; text input gives one character message per byte.
int TranslateSdlKeyEvent(const SDL_Event& event, SKeyMessage* out, int capacity);

// The mouse message of one SDL event; false for events that are none.
bool TranslateSdlMouseEvent(const SDL_Event& event, SMouseMessage& out);

// Keys held now, read from SDL's keyboard and modifier state.
class CSdlKeyStateSource : public CKeyStateSource
{
public:
	bool IsKeyHeld(int code) const override;
};

// The keyboard: remembers which keys are down and which went down since the last
// update, from the key messages it is given.
class CSdlKeyboard : public CKeyboard
{
public:
	static constexpr int KEY_COUNT = 256;

	CSdlKeyboard();

	// Key-down, system key-down and character messages mark the code down and pressed
	// (and, with the Alt flag, Alt as well); always true.
	bool HandleMessage(int message, int code, int lParam) override;
	// Forgets keys no longer held (a key pressed since the last update counts as held
	// once more) and every press; true.
	bool Update() override;
	bool WasPressed(int code) override;
	bool HasKeyEvent(int code, bool down) override;
	bool AnyKeyPressed() override;
	bool IsKeyDown(int code) override;
	bool IsShiftDown() override;
	bool IsAltDown() override;
	bool IsCtrlDown() override;
	// Always empty.
	CArray<int> GetPressedKeys() override;
	CKeyEvent ParseKey(const CString& text) override;

private:
	static bool IsValidCode(int code) { return code >= 0 && code < KEY_COUNT; }
	void MarkDown(int code);

	unsigned char m_Down[KEY_COUNT] = {};
	unsigned char m_Pressed[KEY_COUNT] = {};
};

// The mouse: button state and wheel from the mouse messages it is given, position
// polled from SDL (relative to the window), kept within the bounds set by the
// application, and up to 16 cursors.
class CSdlMouse : public CMouse
{
public:
	CSdlMouse(SDL_Window* window, bool fullScreen, int x, int y, int maxX, int maxY);
	~CSdlMouse() override;

	// Nothing when the index is already current and not 0; otherwise makes that
	// cursor current. Indices outside the slots are stored but show nothing new.
	void SetCursor(int index) override;
	// Each named slot loads its file (a BMP; for a ".cur" or ".ani" name the BMP of the
	// same name); a file that cannot be loaded gives the system arrow and logs
	// "Error loading cursor: " + name. Slots without a name get the system arrow.
	void LoadCursors(const CArray<CString>& names) override;
	bool HandleMessage(int message, int wParam, int lParam) override;
	bool Update() override;
	// Keeps 1 to 4 only.
	void SetSpeed(int speed) override;
	void SetWheelScale(int scale) override;
	bool IsRightDown() override { return m_RightDown; }
	bool IsLeftDown() override { return m_LeftDown; }
	bool IsMiddleDown() override { return m_MiddleDown; }
	void SetPosition(int x, int y) override;
	void SetBounds(int maxX, int maxY) override;
	void ClearChanged() override { m_MessageSeen = false; }
	SScreenPoint GetDelta() override { return m_Delta; }
	SScreenPoint GetPosition() override;
	int GetWheelTotal() override { return m_WheelScale * m_WheelTotal; }
	int GetWheelDelta() override { return m_WheelScale * m_WheelDelta; }
	bool HasChanged() override { return m_MessageSeen; }
	void ClampPosition() override;

	int GetSpeed() const { return m_Speed; }
	int GetWheelScale() const { return m_WheelScale; }
	SScreenPoint GetStoredPosition() const { return m_Position; }
	SScreenPoint GetBounds() const { return m_Bounds; }
	// The cursor of a slot (null when none could be made).
	SDL_Cursor* GetCursorHandle(int index) const;

protected:
	// The pointer's position relative to the window.
	virtual SScreenPoint ReadCursorPosition();

private:
	void FreeCursors();

	SScreenPoint m_Delta;
	int m_WheelDelta = 0;
	SScreenPoint m_Position;
	int m_WheelTotal = 0;
	bool m_LeftDown = false;
	bool m_RightDown = false;
	bool m_MiddleDown = false;
	int m_Speed = 5;
	int m_WheelScale = 1;
	SScreenPoint m_Bounds;
	bool m_WheelFresh = false;
	bool m_MessageSeen = false;
	SDL_Window* m_pWindow;
	bool m_FullScreen;
	SDL_Cursor* m_Cursors[CURSOR_COUNT] = {};
	SDL_Cursor* m_pArrow = nullptr;  // shared by every slot that shows the arrow
};
