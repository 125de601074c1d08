#pragma once
// Keyboard and mouse input. Key events carry the platform-neutral key codes and
// message kinds of the engine (below), whatever the window system underneath; the
// devices keep key and button state, the mouse position, wheel and cursors, which
// screens poll every frame, and may tell observers. The devices here are the
// interfaces and their do-nothing forms; sdlinput.h has the working forms.

#include "core/array.h"
#include "core/observable.h"
#include "core/string.h"

#include <memory>

class CClock;

// Message kinds of a key event.
inline constexpr int KEY_MESSAGE_DOWN = 256;         // a key went down
inline constexpr int KEY_MESSAGE_CHARACTER = 258;    // a character was typed
inline constexpr int KEY_MESSAGE_SYSTEM_DOWN = 260;  // a key went down with Alt held

// Key codes. Letters and digits use their upper-case character codes.
inline constexpr int VKEY_BACKSPACE = 8;
inline constexpr int VKEY_TAB = 9;
inline constexpr int VKEY_ENTER = 13;
inline constexpr int VKEY_SHIFT = 16;
inline constexpr int VKEY_CONTROL = 17;
inline constexpr int VKEY_ALT = 18;
inline constexpr int VKEY_PAUSE = 19;
inline constexpr int VKEY_ESCAPE = 27;
inline constexpr int VKEY_SPACE = 32;
inline constexpr int VKEY_PAGE_UP = 33;
inline constexpr int VKEY_PAGE_DOWN = 34;
inline constexpr int VKEY_END = 35;
inline constexpr int VKEY_HOME = 36;
inline constexpr int VKEY_LEFT = 37;
inline constexpr int VKEY_UP = 38;
inline constexpr int VKEY_RIGHT = 39;
inline constexpr int VKEY_DOWN = 40;
inline constexpr int VKEY_INSERT = 45;
inline constexpr int VKEY_DELETE = 46;
inline constexpr int VKEY_F1 = 112;
inline constexpr int VKEY_F24 = 135;

// Where the held state of keys comes from ("held now", not from an event). The
// working form reads the window system's keyboard state; tests install their own.
class CKeyStateSource
{
public:
	virtual ~CKeyStateSource();
	virtual bool IsKeyHeld(int code) const = 0;
};

// The installed source (never null: the window system's state when none is set).
const CKeyStateSource& GetKeyStateSource();
// Installs a source, not owned; null puts the window system's state back.
void SetKeyStateSource(const CKeyStateSource* source);

// One key event: a key code (or, for a character event, the character's cp1252 byte)
// and its message kind; (0, 0) is the empty event.
class CKeyEvent
{
public:
	CKeyEvent() = default;
	CKeyEvent(int code, int message) : m_Code(code), m_Message(message) {}

	int GetCode() const { return m_Code; }
	int GetMessage() const { return m_Message; }
	// The one-character text of a character event; empty for any other event.
	CString GetText() const;

	bool IsCharacter() const { return m_Message == KEY_MESSAGE_CHARACTER; }
	bool IsEmpty() const { return m_Code == 0 && m_Message == 0; }
	bool Equals(const CKeyEvent& other) const { return m_Code == other.m_Code && m_Message == other.m_Message; }

	// Key tests. Those that mention Ctrl or Shift read whether it is held now.
	bool IsEscape() const { return m_Code == VKEY_ESCAPE; }
	bool IsTab() const { return m_Code == VKEY_TAB; }
	bool IsFunctionKey() const { return m_Code >= VKEY_F1 && m_Code <= VKEY_F24; }
	bool IsPageUp() const { return m_Code == VKEY_PAGE_UP; }
	bool IsPageDown() const { return m_Code == VKEY_PAGE_DOWN; }
	bool IsBackspace() const { return IsKey(VKEY_BACKSPACE); }
	bool IsShift() const { return IsKey(VKEY_SHIFT); }
	bool IsControl() const { return IsKey(VKEY_CONTROL); }
	bool IsPause() const { return IsKey(VKEY_PAUSE); }
	bool IsEnd() const { return IsKey(VKEY_END); }
	bool IsHome() const { return IsKey(VKEY_HOME); }
	bool IsUpArrow() const { return IsKey(VKEY_UP); }
	bool IsDownArrow() const { return IsKey(VKEY_DOWN); }
	bool IsSpace() const { return m_Code == VKEY_SPACE && IsCharacter(); }
	bool IsLeftArrow() const;
	bool IsRightArrow() const;
	bool IsCtrlLeft() const;
	bool IsCtrlRight() const;
	bool IsShiftLeft() const;
	bool IsShiftRight() const;
	bool IsCopy() const;
	bool IsPaste() const;
	bool IsDelete() const;

	// Keys that move the caret or the view rather than type: the arrows and their Ctrl
	// and Shift forms, copy, paste, delete, home, end, Shift, Ctrl, pause, escape, the
	// function keys and the page keys, for events that are not characters; Tab for
	// every event.
	bool IsNavigationKey() const;

private:
	// The code, as a key (not a character) event.
	bool IsKey(int code) const { return m_Code == code && !IsCharacter(); }

	int m_Code = 0;
	int m_Message = 0;
};

// The key event named in data files: "RIGHT", "LEFT", "UP", "DOWN", "ESCAPE",
// "PAGE_UP", "PAGE_DOWN" and "F1" to "F8" are key-down events, "SPACE", "ENTER" and
// any other single character are character events; anything else (compared exactly)
// gives the empty event.
CKeyEvent ParseKeyName(const CString& text);

class CMouse;

// Mouse actions and buttons of an input event.
inline constexpr int MOUSE_ACTION_PRESS = 3;
inline constexpr int MOUSE_ACTION_RELEASE = 4;
inline constexpr int MOUSE_ACTION_DOUBLE_CLICK = 5;
inline constexpr int MOUSE_BUTTON_LEFT = 1;
inline constexpr int MOUSE_BUTTON_RIGHT = 2;
inline constexpr int MOUSE_BUTTON_MIDDLE = 3;
inline constexpr int MOUSE_BUTTON_WHEEL = 4;

// One input event as the window hands it to the current screen: a key event, or a
// mouse action with the mouse device to read the position from.
class CInputEvent
{
public:
	explicit CInputEvent(const CKeyEvent& key) : m_Key(key), m_IsKey(1) {}
	CInputEvent(CMouse* device, int action, int button) : m_pDevice(device), m_Action(action), m_Button(button) {}

	const CKeyEvent& GetKeyEvent() const { return m_Key; }
	int IsKeyEvent() const { return m_IsKey; }
	CMouse* GetDevice() const { return m_pDevice; }
	int GetAction() const { return m_Action; }
	int GetButton() const { return m_Button; }
	bool IsHandled() const { return m_Handled; }
	void SetHandled() { m_Handled = true; }
	// Whether the GUI was in modal mode when it offered the event.
	bool IsModal() const { return m_Modal; }
	void SetModal(bool modal) { m_Modal = modal; }

private:
	CKeyEvent m_Key;
	int m_IsKey = 0;
	CMouse* m_pDevice = nullptr;
	int m_Action = 0;
	int m_Button = 0;
	bool m_Handled = false;
	bool m_Modal = false;
};

// Keyboard observers, each told the key code.
class CKeyDownObserver
{
public:
	virtual ~CKeyDownObserver();
	virtual void OnKeyDown(int code) = 0;
};

class CKeyUpObserver
{
public:
	virtual ~CKeyUpObserver();
	virtual void OnKeyUp(int code) = 0;
};

// Class-wide registries of the observer lists (none is made by the engine itself).
class CKeyDownClassObservable {};
class CKeyUpClassObservable {};

using CKeyDownObservable = CObservable<CKeyDownObserver, CKeyDownClassObservable>;
using CKeyUpObservable = CObservable<CKeyUpObserver, CKeyUpClassObservable>;

// The keyboard device.
class CKeyboard : public CKeyDownObservable, public CKeyUpObservable
{
public:
	CKeyboard() = default;
	~CKeyboard() override;

	using CKeyDownObservable::Attach;
	using CKeyDownObservable::Detach;
	using CKeyUpObservable::Attach;
	using CKeyUpObservable::Detach;

	// A key message from the window (kind, code, and the message's extra word, whose
	// bit 29 tells that Alt is held); false when the device ignores it.
	virtual bool HandleMessage(int message, int code, int lParam) = 0;
	// Once per frame: forget keys that are no longer held and the presses of the frame.
	virtual bool Update() = 0;
	virtual bool WasPressed(int code) = 0;
	virtual bool HasKeyEvent(int code, bool down) = 0;
	virtual bool AnyKeyPressed() = 0;
	virtual bool IsKeyDown(int code) = 0;
	virtual bool IsShiftDown() = 0;
	virtual bool IsAltDown() = 0;
	virtual bool IsCtrlDown() = 0;
	virtual CArray<int> GetPressedKeys() = 0;
	virtual CKeyEvent ParseKey(const CString& text) = 0;
};

// The keyboard of the abstract system interface: nothing is ever down.
class CNullKeyboard : public CKeyboard
{
public:
	bool HandleMessage(int message, int code, int lParam) override;
	bool Update() override;
	bool WasPressed(int code) override;
	bool HasKeyEvent(int code, bool down) override;
	bool AnyKeyPressed() override;
	bool IsKeyDown(int code) override;
	bool IsShiftDown() override;
	bool IsAltDown() override;
	bool IsCtrlDown() override;
	CArray<int> GetPressedKeys() override;
	// Always the empty event.
	CKeyEvent ParseKey(const CString& text) override;
};

// The positions of the three buttons at a button event: the button concerned has the
// cursor position, the other two (-1, -1).
struct SMouseButtonRecord
{
	int leftX = -1, leftY = -1;
	int rightX = -1, rightY = -1;
	int middleX = -1, middleY = -1;
};

struct SScreenPoint
{
	int x = 0;
	int y = 0;
	bool operator==(const SScreenPoint&) const = default;
};

// Mouse observers, each with its one notification.
class CMousePressObserver
{
public:
	virtual ~CMousePressObserver();
	virtual void OnMousePress(const SMouseButtonRecord& buttons) = 0;
};

class CMouseReleaseObserver
{
public:
	virtual ~CMouseReleaseObserver();
	virtual void OnMouseRelease(const SMouseButtonRecord& buttons) = 0;
};

class CMouseDoubleClickObserver
{
public:
	virtual ~CMouseDoubleClickObserver();
	virtual void OnMouseDoubleClick(const SMouseButtonRecord& buttons) = 0;
};

class CMouseMoveObserver
{
public:
	virtual ~CMouseMoveObserver();
	virtual void OnMouseMove(int x, int y) = 0;
};

class CMouseWheelObserver
{
public:
	virtual ~CMouseWheelObserver();
	virtual void OnMouseWheel(int delta) = 0;
};

class CMousePressClassObservable {};
class CMouseReleaseClassObservable {};
class CMouseDoubleClickClassObservable {};
class CMouseMoveClassObservable {};
class CMouseWheelClassObservable {};

using CMousePressObservable = CObservable<CMousePressObserver, CMousePressClassObservable>;
using CMouseReleaseObservable = CObservable<CMouseReleaseObserver, CMouseReleaseClassObservable>;
using CMouseDoubleClickObservable = CObservable<CMouseDoubleClickObserver, CMouseDoubleClickClassObservable>;
using CMouseMoveObservable = CObservable<CMouseMoveObserver, CMouseMoveClassObservable>;
using CMouseWheelObservable = CObservable<CMouseWheelObserver, CMouseWheelClassObservable>;

// The mouse device. Every device times double clicks with one clock per button, made by
// the system interface installed when the device is built.
class CMouse : public CMousePressObservable,
               public CMouseReleaseObservable,
               public CMouseDoubleClickObservable,
               public CMouseMoveObservable,
               public CMouseWheelObservable
{
public:
	CMouse();
	~CMouse() override;

	using CMousePressObservable::Attach;
	using CMousePressObservable::Detach;
	using CMouseReleaseObservable::Attach;
	using CMouseReleaseObservable::Detach;
	using CMouseDoubleClickObservable::Attach;
	using CMouseDoubleClickObservable::Detach;
	using CMouseMoveObservable::Attach;
	using CMouseMoveObservable::Detach;
	using CMouseWheelObservable::Attach;
	using CMouseWheelObservable::Detach;

	static constexpr int CURSOR_COUNT = 16;

	virtual void SetCursor(int index) = 0;
	virtual int GetCursor() { return m_Cursor; }
	// One cursor file name per cursor slot, in slot order; a slot without a name gets
	// the system arrow.
	virtual void LoadCursors(const CArray<CString>& names) = 0;
	// A mouse message from the window (kind and its two words); false when ignored.
	virtual bool HandleMessage(int message, int wParam, int lParam) = 0;
	// Polls the device; true when the cursor moved.
	virtual bool Update() = 0;
	virtual void SetSpeed(int speed) = 0;
	virtual void SetWheelScale(int scale) = 0;
	virtual bool IsRightDown() = 0;
	virtual bool IsLeftDown() = 0;
	virtual bool IsMiddleDown() = 0;
	virtual void SetPosition(int x, int y) = 0;
	virtual void SetBounds(int maxX, int maxY) = 0;
	virtual void ClearChanged() = 0;
	virtual SScreenPoint GetDelta() = 0;
	// The cursor position relative to the window.
	virtual SScreenPoint GetPosition() = 0;
	virtual int GetWheelTotal() = 0;
	virtual int GetWheelDelta() = 0;
	virtual bool HasChanged() = 0;
	virtual void ClampPosition() = 0;

	CClock* GetButtonClock(int button) const;
	double GetDoubleClickInterval() const { return m_DoubleClickInterval; }

protected:
	int m_Cursor = 0;

private:
	std::unique_ptr<CClock> m_pButtonClocks[3];
	double m_DoubleClickInterval = 0.2;
};

// The mouse of the abstract system interface: never moves, never pressed.
class CNullMouse : public CMouse
{
public:
	void SetCursor(int index) override;
	void LoadCursors(const CArray<CString>& names) override;
	bool HandleMessage(int message, int wParam, int lParam) override;
	bool Update() override;
	void SetSpeed(int speed) override;
	void SetWheelScale(int scale) override;
	bool IsRightDown() override;
	bool IsLeftDown() override;
	bool IsMiddleDown() override;
	void SetPosition(int x, int y) override;
	void SetBounds(int maxX, int maxY) override;
	void ClearChanged() override;
	SScreenPoint GetDelta() override;
	SScreenPoint GetPosition() override;
	int GetWheelTotal() override;
	int GetWheelDelta() override;
	bool HasChanged() override;
	void ClampPosition() override;
};
