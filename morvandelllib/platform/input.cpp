/*
 * Classifies key events, turns key names into events, and supplies the shared mouse set-up and the
 * devices that do nothing. An event holds just a code and a message kind, so tests involving Ctrl
 * or Shift ask the installed key-state source at the moment of the call; the same event can
 * therefore answer differently later. The null devices ignore messages and report no keys, buttons
 * or movement.
 */
#include "platform/input.h"

#include "platform/clock.h"
#include "platform/systeminterface.h"

#include <cstring>

// The window system's key state; defined with the working devices.
const CKeyStateSource& GetWindowKeyStateSource();

namespace
{
const CKeyStateSource* g_pKeyStateSource = nullptr;

bool IsHeld(int code)
{
	return GetKeyStateSource().IsKeyHeld(code);
}
} // namespace

CKeyStateSource::~CKeyStateSource() = default;

const CKeyStateSource& GetKeyStateSource()
{
	// Looked up on every call, so a newly installed source counts from the next key test. The
	// installed object must stay alive until it is replaced.
	return g_pKeyStateSource ? *g_pKeyStateSource : GetWindowKeyStateSource();
}

void SetKeyStateSource(const CKeyStateSource* source)
{
	g_pKeyStateSource = source;
}

CString CKeyEvent::GetText() const
{
	if (!IsCharacter())
		return CString();
	// Narrows the code back to its byte: 233 becomes the character 0xE9.
	return CString(static_cast<char>(m_Code));
}

bool CKeyEvent::IsLeftArrow() const
{
	return m_Code == VKEY_LEFT && !IsHeld(VKEY_CONTROL) && !IsHeld(VKEY_SHIFT);
}

bool CKeyEvent::IsRightArrow() const
{
	return m_Code == VKEY_RIGHT && !IsHeld(VKEY_CONTROL) && !IsHeld(VKEY_SHIFT);
}

bool CKeyEvent::IsCtrlLeft() const
{
	// Shift is not looked at, so with both modifiers held a Left key-down passes this test and
	// IsShiftLeft, but not IsLeftArrow.
	return m_Code == VKEY_LEFT && IsHeld(VKEY_CONTROL);
}

bool CKeyEvent::IsCtrlRight() const
{
	return m_Code == VKEY_RIGHT && IsHeld(VKEY_CONTROL);
}

bool CKeyEvent::IsShiftLeft() const
{
	return IsKey(VKEY_LEFT) && IsHeld(VKEY_SHIFT);
}

bool CKeyEvent::IsShiftRight() const
{
	return IsKey(VKEY_RIGHT) && IsHeld(VKEY_SHIFT);
}

bool CKeyEvent::IsCopy() const
{
	return m_Code == VKEY_INSERT && IsHeld(VKEY_CONTROL);
}

bool CKeyEvent::IsPaste() const
{
	return m_Code == VKEY_INSERT && IsHeld(VKEY_SHIFT);
}

bool CKeyEvent::IsDelete() const
{
	// Shift rules the delete out, while Ctrl makes no difference.
	return m_Code == VKEY_DELETE && !IsHeld(VKEY_SHIFT);
}

bool CKeyEvent::IsNavigationKey() const
{
	// Tab has to come before the character test, or a typed Tab would be turned away.
	if (IsTab())
		return true;
	// Character and key codes overlap: a typed '%' is 37 like VKEY_LEFT, and 'p' is 112 like
	// VKEY_F1. Several tests below compare the code alone, so characters must be gone by this
	// point.
	if (IsCharacter())
		return false;
	return IsDownArrow() || IsUpArrow() || IsLeftArrow() || IsRightArrow() || IsCopy() || IsDelete() || IsHome() ||
	       IsCtrlLeft() || IsShiftLeft() || IsShiftRight() || IsShift() || IsControl() || IsPaste() || IsPause() ||
	       IsCtrlRight() || IsEnd() || IsEscape() || IsFunctionKey() || IsPageDown() || IsPageUp();
}

CKeyEvent ParseKeyName(const CString& text)
{
	struct SNamedKey
	{
		const char* name;
		int code;
		int message;
	};
	// The function keys have consecutive codes, so F4 is 112 + 3 = 115. SPACE is a character event
	// because IsSpace accepts nothing else.
	static const SNamedKey namedKeys[] = {
		{"RIGHT", VKEY_RIGHT, KEY_MESSAGE_DOWN},
		{"LEFT", VKEY_LEFT, KEY_MESSAGE_DOWN},
		{"UP", VKEY_UP, KEY_MESSAGE_DOWN},
		{"DOWN", VKEY_DOWN, KEY_MESSAGE_DOWN},
		{"ESCAPE", VKEY_ESCAPE, KEY_MESSAGE_DOWN},
		{"SPACE", VKEY_SPACE, KEY_MESSAGE_CHARACTER},
		{"ENTER", VKEY_ENTER, KEY_MESSAGE_CHARACTER},
		{"PAGE_UP", VKEY_PAGE_UP, KEY_MESSAGE_DOWN},
		{"PAGE_DOWN", VKEY_PAGE_DOWN, KEY_MESSAGE_DOWN},
		{"F1", VKEY_F1, KEY_MESSAGE_DOWN},
		{"F2", VKEY_F1 + 1, KEY_MESSAGE_DOWN},
		{"F3", VKEY_F1 + 2, KEY_MESSAGE_DOWN},
		{"F4", VKEY_F1 + 3, KEY_MESSAGE_DOWN},
		{"F5", VKEY_F1 + 4, KEY_MESSAGE_DOWN},
		{"F6", VKEY_F1 + 5, KEY_MESSAGE_DOWN},
		{"F7", VKEY_F1 + 6, KEY_MESSAGE_DOWN},
		{"F8", VKEY_F1 + 7, KEY_MESSAGE_DOWN},
	};
	for (const SNamedKey& key : namedKeys)
		if (text == key.name)
			return CKeyEvent(key.code, key.message);
	// Text that matched no name may still be one character: "A" gives code 65. Going through
	// unsigned char keeps bytes above 127 positive, so 0xE9 becomes 233 and not -23.
	if (text.GetLength() == 1)
		return CKeyEvent(static_cast<unsigned char>(text.GetAt(0)), KEY_MESSAGE_CHARACTER);
	return CKeyEvent();
}

CKeyDownObserver::~CKeyDownObserver() = default;
CKeyUpObserver::~CKeyUpObserver() = default;
CKeyboard::~CKeyboard() = default;

bool CNullKeyboard::HandleMessage(int, int, int)
{
	return false;
}

bool CNullKeyboard::Update()
{
	return false;
}

bool CNullKeyboard::WasPressed(int)
{
	return false;
}

bool CNullKeyboard::HasKeyEvent(int, bool)
{
	return false;
}

bool CNullKeyboard::AnyKeyPressed()
{
	return false;
}

bool CNullKeyboard::IsKeyDown(int)
{
	return false;
}

bool CNullKeyboard::IsShiftDown()
{
	return false;
}

bool CNullKeyboard::IsAltDown()
{
	return false;
}

bool CNullKeyboard::IsCtrlDown()
{
	return false;
}

CArray<int> CNullKeyboard::GetPressedKeys()
{
	return CArray<int>();
}

CKeyEvent CNullKeyboard::ParseKey(const CString&)
{
	return CKeyEvent();
}

CMousePressObserver::~CMousePressObserver() = default;
CMouseReleaseObserver::~CMouseReleaseObserver() = default;
CMouseDoubleClickObserver::~CMouseDoubleClickObserver() = default;
CMouseMoveObserver::~CMouseMoveObserver() = default;
CMouseWheelObserver::~CMouseWheelObserver() = default;

CMouse::CMouse()
{
	// If a clock cannot be made, the clocks and lists built so far are torn down and
	// the exception passes on.
	CSystemInterface* system = GetSystemInterface();
	// Without a system interface the clocks stay null, and GetButtonClock then answers null even
	// for a valid index.
	for (std::unique_ptr<CClock>& clock : m_pButtonClocks)
		clock.reset(system ? system->CreateClock() : nullptr);
}

// Defined here, where clock.h is included: the header just declares CClock, and deleting the
// button clocks needs the complete type.
CMouse::~CMouse() = default;

CClock* CMouse::GetButtonClock(int button) const
{
	// The index runs from 0 to 2; anything else, such as -1 or 3, gives null. The mouse keeps
	// ownership of the clock.
	return button >= 0 && button < 3 ? m_pButtonClocks[button].get() : nullptr;
}

void CNullMouse::SetCursor(int)
{
}

void CNullMouse::LoadCursors(const CArray<CString>&)
{
}

bool CNullMouse::HandleMessage(int, int, int)
{
	return false;
}

bool CNullMouse::Update()
{
	return false;
}

void CNullMouse::SetSpeed(int)
{
}

void CNullMouse::SetWheelScale(int)
{
}

bool CNullMouse::IsRightDown()
{
	return false;
}

bool CNullMouse::IsLeftDown()
{
	return false;
}

bool CNullMouse::IsMiddleDown()
{
	return false;
}

void CNullMouse::SetPosition(int, int)
{
}

void CNullMouse::SetBounds(int, int)
{
}

void CNullMouse::ClearChanged()
{
}

SScreenPoint CNullMouse::GetDelta()
{
	// A default point is (0, 0), which here means no movement.
	return SScreenPoint();
}

SScreenPoint CNullMouse::GetPosition()
{
	return SScreenPoint();
}

int CNullMouse::GetWheelTotal()
{
	return 0;
}

int CNullMouse::GetWheelDelta()
{
	return 0;
}

bool CNullMouse::HasChanged()
{
	return false;
}

void CNullMouse::ClampPosition()
{
}
