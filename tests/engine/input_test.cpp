// Key events, key names, the keyboard and mouse devices and the translation of SDL
// events into key and mouse messages. No window is needed: the held-key state comes
// from a test source and the mouse position from a test subclass.

#include "log/logsinks.h"
#include "platform/input.h"
#include "platform/sdlinput.h"

#include <gtest/gtest.h>

#include "../common/tempfolder.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>
#include <filesystem>
#include <set>
#include <vector>

namespace
{
// Keys held as the test says.
class CHeldKeys : public CKeyStateSource
{
public:
	// Makes this object the global source of held keys for as long as it lives. A second one alive
	// at the same time would replace it, so a test creates just one.
	CHeldKeys() { SetKeyStateSource(this); }
	~CHeldKeys() override { SetKeyStateSource(nullptr); }

	bool IsKeyHeld(int code) const override { return m_Held.count(code) != 0; }
	void Hold(int code) { m_Held.insert(code); }
	void Release(int code) { m_Held.erase(code); }

private:
	std::set<int> m_Held;
};

// Down and Char build the two kinds of key event the tests tell apart. The same code means
// different things in them: 40 is the down arrow as a key and "(" as a character.
CKeyEvent Down(int code)
{
	return CKeyEvent(code, KEY_MESSAGE_DOWN);
}

CKeyEvent Char(int code)
{
	return CKeyEvent(code, KEY_MESSAGE_CHARACTER);
}
} // namespace

TEST(InputKeyEventTest, KeyNamesFromDataFiles)
{
	struct SCase
	{
		const char* text;
		int code;
		int message;
	};
	// 256 is the key-down message and 258 the character message. SPACE, ENTER and single
	// characters parse as characters, the other names as key-downs. Names must match exactly, in
	// case and length; an unknown one gives code 0 and message 0.
	const SCase cases[] = {
		{"RIGHT", 39, 256}, {"LEFT", 37, 256}, {"UP", 38, 256}, {"DOWN", 40, 256},
		{"ESCAPE", 27, 256}, {"SPACE", 32, 258}, {"ENTER", 13, 258},
		{"PAGE_UP", 33, 256}, {"PAGE_DOWN", 34, 256}, {"F1", 112, 256}, {"F8", 119, 256},
		{"a", 97, 258}, {"Z", 90, 258}, {"\xA7", 0xA7, 258},
		{"F9", 0, 0}, {"ab", 0, 0}, {"right", 0, 0}, {"Enter", 0, 0}, {"", 0, 0}, {"ENTER ", 0, 0},
	};
	CSdlKeyboard keyboard;
	for (const SCase& c : cases)
	{
		const CKeyEvent parsed = ParseKeyName(c.text);
		// The byte 0xA7 has to come out as 167 and not as a negative number where char is signed.
		EXPECT_EQ(parsed.GetCode(), c.code) << c.text;
		EXPECT_EQ(parsed.GetMessage(), c.message) << c.text;
		EXPECT_TRUE(keyboard.ParseKey(c.text).Equals(parsed)) << c.text;
	}
	EXPECT_TRUE(ParseKeyName("nothing").IsEmpty());
}

TEST(InputKeyEventTest, TextOnlyForCharacters)
{
	EXPECT_EQ(Char('x').GetText(), CString("x"));
	EXPECT_EQ(Char(0xE9).GetText(), CString("\xE9"));
	// A key-down has no text, even for a letter key.
	EXPECT_TRUE(Down('X').GetText().IsEmpty());
	EXPECT_TRUE(CKeyEvent().IsEmpty());
	// Code 0 with a character message is still an event; only the pair of zeros is empty.
	EXPECT_FALSE(Char(0).IsEmpty());
	EXPECT_TRUE(Down(37).Equals(CKeyEvent(37, 256)));
	// Equals compares the message as well as the code.
	EXPECT_FALSE(Down(37).Equals(Char(37)));
}

TEST(InputKeyEventTest, ArrowTestsFollowTheHeldModifiers)
{
	// Created first, so that the arrow tests ask this object for Ctrl and Shift and not the real
	// keyboard.
	CHeldKeys held;
	const CKeyEvent left = Down(VKEY_LEFT);
	const CKeyEvent right = Down(VKEY_RIGHT);

	EXPECT_TRUE(left.IsLeftArrow());
	EXPECT_TRUE(right.IsRightArrow());
	EXPECT_FALSE(left.IsCtrlLeft());
	EXPECT_FALSE(left.IsShiftLeft());

	held.Hold(VKEY_CONTROL);
	// The event carries no modifiers: the same object answers differently as the held keys change.
	EXPECT_FALSE(left.IsLeftArrow());
	EXPECT_FALSE(right.IsRightArrow());
	EXPECT_TRUE(left.IsCtrlLeft());
	EXPECT_TRUE(right.IsCtrlRight());
	held.Release(VKEY_CONTROL);

	held.Hold(VKEY_SHIFT);
	EXPECT_FALSE(left.IsLeftArrow());
	EXPECT_FALSE(left.IsCtrlLeft());
	EXPECT_TRUE(left.IsShiftLeft());
	EXPECT_TRUE(right.IsShiftRight());
	// As a character, code 37 is the percent sign, so even a held Shift makes no arrow of it.
	EXPECT_FALSE(Char(VKEY_LEFT).IsShiftLeft());
}

TEST(InputKeyEventTest, EditingKeysFollowTheHeldModifiers)
{
	CHeldKeys held;
	const CKeyEvent insert = Down(VKEY_INSERT);
	const CKeyEvent del = Down(VKEY_DELETE);
	EXPECT_FALSE(insert.IsCopy());
	EXPECT_FALSE(insert.IsPaste());
	EXPECT_TRUE(del.IsDelete());

	// Insert means copy with Ctrl and paste with Shift; Shift also stops Delete from being a plain
	// delete.
	held.Hold(VKEY_CONTROL);
	EXPECT_TRUE(insert.IsCopy());
	EXPECT_FALSE(insert.IsPaste());
	held.Release(VKEY_CONTROL);

	held.Hold(VKEY_SHIFT);
	EXPECT_TRUE(insert.IsPaste());
	EXPECT_FALSE(del.IsDelete());
}

TEST(InputKeyEventTest, PlainKeyTests)
{
	struct SCase
	{
		CKeyEvent event;
		// A pointer to the member function under test, so that one loop can run different tests on
		// different events.
		bool (CKeyEvent::*test)() const;
		bool expected;
	};
	// The rows at 111, 112, 135 and 136 mark both ends of the function keys. Codes 36, 38 and 40
	// are also the characters "$", "&" and "(", so those tests accept only the key-down; Space is
	// the reverse and counts only as a character.
	const SCase cases[] = {
		{Down(27), &CKeyEvent::IsEscape, true},
		{Char(27), &CKeyEvent::IsEscape, true},
		{Char(9), &CKeyEvent::IsTab, true},
		{Down(111), &CKeyEvent::IsFunctionKey, false},
		{Down(112), &CKeyEvent::IsFunctionKey, true},
		{Down(135), &CKeyEvent::IsFunctionKey, true},
		{Down(136), &CKeyEvent::IsFunctionKey, false},
		{Down(33), &CKeyEvent::IsPageUp, true},
		{Down(34), &CKeyEvent::IsPageDown, true},
		{Down(8), &CKeyEvent::IsBackspace, true},
		{Char(8), &CKeyEvent::IsBackspace, false},
		{Down(16), &CKeyEvent::IsShift, true},
		{Down(17), &CKeyEvent::IsControl, true},
		{Down(19), &CKeyEvent::IsPause, true},
		{Down(35), &CKeyEvent::IsEnd, true},
		{Down(36), &CKeyEvent::IsHome, true},
		{Char(36), &CKeyEvent::IsHome, false},
		{Down(38), &CKeyEvent::IsUpArrow, true},
		{Char(38), &CKeyEvent::IsUpArrow, false},
		{Down(40), &CKeyEvent::IsDownArrow, true},
		{Char(40), &CKeyEvent::IsDownArrow, false},
		{Char(32), &CKeyEvent::IsSpace, true},
		{Down(32), &CKeyEvent::IsSpace, false},
		{Char(32), &CKeyEvent::IsCharacter, true},
		{Down(32), &CKeyEvent::IsCharacter, false},
	};
	CHeldKeys held;
	// A failing row is named by code and message, for example 36/258.
	for (const SCase& c : cases)
		EXPECT_EQ((c.event.*c.test)(), c.expected) << c.event.GetCode() << "/" << c.event.GetMessage();
}

TEST(InputKeyEventTest, NavigationKeys)
{
	CHeldKeys held;
	struct SCase
	{
		CKeyEvent event;
		bool navigation;
	};
	// Tab counts both as a key and as a character, Escape only as a key. Enter, Backspace and
	// letters are left out, and so is Insert while no modifier is held.
	const SCase cases[] = {
		{Down(VKEY_TAB), true}, {Char(VKEY_TAB), true}, {Char(40), false}, {Down(40), true},
		{Down(VKEY_ESCAPE), true}, {Char(VKEY_ESCAPE), false}, {Down('A'), false}, {Char('a'), false},
		{Down(VKEY_F1), true}, {Down(VKEY_F24), true}, {Down(VKEY_PAGE_UP), true}, {Down(VKEY_ENTER), false},
		{Down(VKEY_SHIFT), true}, {Down(VKEY_CONTROL), true}, {Down(VKEY_DELETE), true}, {Down(VKEY_HOME), true},
		{Down(VKEY_END), true}, {Down(VKEY_PAUSE), true}, {Down(VKEY_BACKSPACE), false}, {Down(VKEY_INSERT), false},
	};
	for (const SCase& c : cases)
		EXPECT_EQ(c.event.IsNavigationKey(), c.navigation) << c.event.GetCode() << "/" << c.event.GetMessage();

	// Insert is navigation only as copy or paste; Delete stops being one with Shift.
	held.Hold(VKEY_CONTROL);
	EXPECT_TRUE(Down(VKEY_INSERT).IsNavigationKey());
	held.Release(VKEY_CONTROL);
	held.Hold(VKEY_SHIFT);
	EXPECT_TRUE(Down(VKEY_INSERT).IsNavigationKey());
	EXPECT_FALSE(Down(VKEY_DELETE).IsNavigationKey());
	// Shift is still held here: an arrow with Shift stays a navigation key, unlike Delete.
	EXPECT_TRUE(Down(VKEY_LEFT).IsNavigationKey());
}

TEST(InputKeyEventTest, InputEventsOfKeysAndMouse)
{
	const CInputEvent key(Char('q'));
	// IsKeyEvent answers with a number, 1 or 0. A key event has no device, and its action and
	// button are 0.
	EXPECT_EQ(key.IsKeyEvent(), 1);
	EXPECT_TRUE(key.GetKeyEvent().Equals(Char('q')));
	EXPECT_EQ(key.GetDevice(), nullptr);
	EXPECT_EQ(key.GetAction(), 0);
	EXPECT_EQ(key.GetButton(), 0);

	// Needs no window, because the event is only asked to give back the address of its device.
	CSdlMouse mouse(nullptr, false, 0, 0, 0, 0);
	CInputEvent click(&mouse, MOUSE_ACTION_PRESS, MOUSE_BUTTON_RIGHT);
	EXPECT_EQ(click.IsKeyEvent(), 0);
	EXPECT_TRUE(click.GetKeyEvent().IsEmpty());
	EXPECT_EQ(click.GetDevice(), &mouse);
	EXPECT_EQ(click.GetAction(), 3);
	EXPECT_EQ(click.GetButton(), 2);
	EXPECT_FALSE(click.IsHandled());
	click.SetHandled();
	EXPECT_TRUE(click.IsHandled());
}

TEST(InputKeyboardTest, MessagesMarkKeysDownAndPressed)
{
	CHeldKeys held;
	CSdlKeyboard keyboard;
	EXPECT_TRUE(keyboard.HandleMessage(KEY_MESSAGE_DOWN, VKEY_LEFT, 1));
	EXPECT_TRUE(keyboard.HandleMessage(KEY_MESSAGE_CHARACTER, 'a', 1));
	// The answer is true even for a message the keyboard ignores, so it does not tell whether a
	// key was marked; IsKeyDown shows that 'B' was not.
	EXPECT_TRUE(keyboard.HandleMessage(257, 'B', 1));  // not a message the keyboard uses
	EXPECT_TRUE(keyboard.IsKeyDown(VKEY_LEFT));
	EXPECT_TRUE(keyboard.WasPressed(VKEY_LEFT));
	EXPECT_TRUE(keyboard.HasKeyEvent('a', false));
	EXPECT_FALSE(keyboard.IsKeyDown('B'));
	EXPECT_TRUE(keyboard.AnyKeyPressed());
	EXPECT_FALSE(keyboard.IsAltDown());

	// A system key-down marks Alt only when its Alt flag is set.
	keyboard.HandleMessage(KEY_MESSAGE_SYSTEM_DOWN, VKEY_F1, 1);
	EXPECT_FALSE(keyboard.IsAltDown());
	EXPECT_TRUE(keyboard.IsKeyDown(VKEY_F1));
	keyboard.HandleMessage(KEY_MESSAGE_SYSTEM_DOWN, VKEY_ENTER, 1 | KEY_ALT_HELD_FLAG);
	EXPECT_TRUE(keyboard.IsAltDown());
	EXPECT_TRUE(keyboard.IsKeyDown(VKEY_ENTER));

	// Codes outside the table are ignored.
	keyboard.HandleMessage(KEY_MESSAGE_DOWN, 300, 1);
	keyboard.HandleMessage(KEY_MESSAGE_DOWN, -1, 1);
	EXPECT_FALSE(keyboard.IsKeyDown(300));
	EXPECT_FALSE(keyboard.WasPressed(-1));
	EXPECT_TRUE(keyboard.GetPressedKeys().empty());
}

TEST(InputKeyboardTest, UpdateForgetsPressesAndReleasedKeysOneFrameLate)
{
	CHeldKeys held;
	CSdlKeyboard keyboard;
	// Shift is held in the key source as well as reported by a message; Control below is only
	// reported, as if it had already been let go.
	held.Hold(VKEY_SHIFT);
	keyboard.HandleMessage(KEY_MESSAGE_DOWN, VKEY_SHIFT, 1);
	// Pressed and released again before the frame ends.
	keyboard.HandleMessage(KEY_MESSAGE_DOWN, VKEY_CONTROL, 1);

	// Press marks go at once, but a key that went down since the last Update stays down through
	// this one even if nobody holds it any more. Without that, a short tap could be missed by code
	// that asks only for keys down.
	EXPECT_TRUE(keyboard.Update());
	EXPECT_FALSE(keyboard.AnyKeyPressed());
	EXPECT_FALSE(keyboard.WasPressed(VKEY_SHIFT));
	EXPECT_TRUE(keyboard.IsShiftDown());
	EXPECT_TRUE(keyboard.IsCtrlDown());

	// Now the source decides: Shift is held and stays down, Control is not and goes.
	keyboard.Update();
	EXPECT_TRUE(keyboard.IsShiftDown());
	EXPECT_FALSE(keyboard.IsCtrlDown());

	// This press is frames old, so the first Update after the release already takes the key up.
	held.Release(VKEY_SHIFT);
	keyboard.Update();
	EXPECT_FALSE(keyboard.IsShiftDown());
}

namespace
{
// A mouse whose pointer is where the test puts it.
class CTestMouse : public CSdlMouse
{
public:
	CTestMouse() : CSdlMouse(nullptr, false, 0, 0, 0, 0) {}
	// Where the next Update will find the pointer; the test writes it directly.
	SScreenPoint m_Pointer;

protected:
	// Replaces the reading of the real cursor, so the results do not depend on a desktop.
	SScreenPoint ReadCursorPosition() override { return m_Pointer; }
};

// Stores each notification in a list for its kind, so a test can check the number, order and
// contents of the calls.
struct CMouseRecorder : CMousePressObserver,
                        CMouseReleaseObserver,
                        CMouseDoubleClickObserver,
                        CMouseMoveObserver,
                        CMouseWheelObserver
{
	void OnMousePress(const SMouseButtonRecord& buttons) override { presses.push_back(buttons); }
	void OnMouseRelease(const SMouseButtonRecord& buttons) override { releases.push_back(buttons); }
	void OnMouseDoubleClick(const SMouseButtonRecord& buttons) override { doubles.push_back(buttons); }
	void OnMouseMove(int x, int y) override { moves.push_back(SScreenPoint{x, y}); }
	void OnMouseWheel(int delta) override { wheels.push_back(delta); }

	void AttachTo(CMouse& mouse)
	{
		// Attach is chosen by the type of observer. The recorder is all five at once, so without
		// the casts the call would be ambiguous.
		mouse.Attach(static_cast<CMousePressObserver*>(this));
		mouse.Attach(static_cast<CMouseReleaseObserver*>(this));
		mouse.Attach(static_cast<CMouseDoubleClickObserver*>(this));
		mouse.Attach(static_cast<CMouseMoveObserver*>(this));
		mouse.Attach(static_cast<CMouseWheelObserver*>(this));
	}

	std::vector<SMouseButtonRecord> presses, releases, doubles;
	std::vector<SScreenPoint> moves;
	std::vector<int> wheels;
};

// Packs a position as the mouse messages carry it, x in the low 16 bits and y above: (10, 20)
// gives 20 * 65536 + 10 = 1310730. Use x from 0 to 65535 only; a negative x would set the bits of
// y as well.
int PositionWord(int x, int y)
{
	return x | (y << 16);
}

// Puts the signed step into the high word. The casts cut it to 16 bits and make it unsigned before
// the shift, so -120 becomes 0xFF88 and then 0xFF880000.
int WheelWord(int step)
{
	return static_cast<int>(static_cast<uint32_t>(static_cast<uint16_t>(static_cast<int16_t>(step))) << 16);
}
} // namespace

TEST(InputMouseTest, ButtonMessagesSetStateAndTellObservers)
{
	CTestMouse mouse;
	CMouseRecorder recorder;
	recorder.AttachTo(mouse);

	EXPECT_TRUE(mouse.HandleMessage(MOUSE_MESSAGE_LEFT_DOWN, 0, PositionWord(10, 20)));
	EXPECT_TRUE(mouse.IsLeftDown());
	EXPECT_TRUE(mouse.HasChanged());
	ASSERT_EQ(recorder.presses.size(), 1u);
	EXPECT_EQ(recorder.presses[0].leftX, 10);
	EXPECT_EQ(recorder.presses[0].leftY, 20);
	// Only the button the message is about has a position in the record; the others stay at -1.
	EXPECT_EQ(recorder.presses[0].rightX, -1);
	EXPECT_EQ(recorder.presses[0].middleY, -1);

	mouse.HandleMessage(MOUSE_MESSAGE_RIGHT_DOWN, 0, PositionWord(3, 4));
	EXPECT_TRUE(mouse.IsRightDown());
	mouse.HandleMessage(MOUSE_MESSAGE_LEFT_UP, 0, PositionWord(11, 21));
	EXPECT_FALSE(mouse.IsLeftDown());
	ASSERT_EQ(recorder.releases.size(), 1u);
	EXPECT_EQ(recorder.releases[0].leftX, 11);

	// A double click tells its own observers but does not mark the button as down; that takes the
	// plain down message that follows.
	mouse.HandleMessage(MOUSE_MESSAGE_MIDDLE_DOUBLE, 0, PositionWord(7, 8));
	ASSERT_EQ(recorder.doubles.size(), 1u);
	EXPECT_EQ(recorder.doubles[0].middleX, 7);
	EXPECT_EQ(recorder.doubles[0].leftX, -1);
	EXPECT_FALSE(mouse.IsMiddleDown());
	mouse.HandleMessage(MOUSE_MESSAGE_MIDDLE_DOWN, 0, PositionWord(7, 8));
	EXPECT_TRUE(mouse.IsMiddleDown());

	mouse.ClearChanged();
	EXPECT_FALSE(mouse.HasChanged());
	// 512 is the Windows mouse-move message. It is refused and changes nothing, since movement is
	// found by Update.
	EXPECT_FALSE(mouse.HandleMessage(512, 0, 0));
	EXPECT_FALSE(mouse.HasChanged());
}

TEST(InputMouseTest, WheelStepStaysVisibleThroughOneUpdate)
{
	CTestMouse mouse;
	CMouseRecorder recorder;
	recorder.AttachTo(mouse);

	// The step is divided by 100 and cut to a whole number: 120 gives 1, and 240 below gives 2.
	mouse.HandleMessage(MOUSE_MESSAGE_WHEEL, WheelWord(120), 0);
	EXPECT_EQ(mouse.GetWheelDelta(), 1);
	// The step stays readable after this call, so code that looks at the mouse after the frame's
	// Update still sees it; the next Update sets it to 0.
	mouse.Update();
	EXPECT_EQ(mouse.GetWheelDelta(), 1);
	mouse.Update();
	EXPECT_EQ(mouse.GetWheelDelta(), 0);

	mouse.HandleMessage(MOUSE_MESSAGE_WHEEL, WheelWord(240), 0);
	mouse.HandleMessage(MOUSE_MESSAGE_WHEEL, WheelWord(-120), 0);
	// The delta holds the latest step only, while the total adds them up: 1 + 2 - 1 = 2.
	EXPECT_EQ(mouse.GetWheelDelta(), -1);
	EXPECT_EQ(mouse.GetWheelTotal(), 2);
	// A step below 100 counts as nothing; the division truncates toward zero.
	mouse.HandleMessage(MOUSE_MESSAGE_WHEEL, WheelWord(-90), 0);
	EXPECT_EQ(mouse.GetWheelDelta(), 0);
	// Observers are told of the step that came out as 0 too.
	EXPECT_EQ(recorder.wheels, (std::vector<int>{1, 2, -1, 0}));

	// The scale also applies to what was counted before it was set: 2 * 3 = 6.
	mouse.SetWheelScale(3);
	EXPECT_EQ(mouse.GetWheelTotal(), 6);
}

TEST(InputMouseTest, UpdateFollowsThePointerWithinTheBounds)
{
	CTestMouse mouse;
	CMouseRecorder recorder;
	recorder.AttachTo(mouse);
	mouse.SetBounds(800, 600);

	mouse.m_Pointer = SScreenPoint{100, 50};
	// True means that the pointer has moved since the last Update; the second call finds it at
	// rest, answers false and resets the delta.
	EXPECT_TRUE(mouse.Update());
	EXPECT_EQ(mouse.GetDelta(), (SScreenPoint{100, 50}));
	EXPECT_EQ(mouse.GetStoredPosition(), (SScreenPoint{100, 50}));
	EXPECT_EQ(mouse.GetPosition(), (SScreenPoint{100, 50}));
	EXPECT_FALSE(mouse.Update());
	EXPECT_EQ(mouse.GetDelta(), SScreenPoint());

	mouse.m_Pointer = SScreenPoint{900, -5};
	EXPECT_TRUE(mouse.Update());
	// The stored position is held within the bounds, and the upper bound itself, 800, is allowed.
	EXPECT_EQ(mouse.GetStoredPosition(), (SScreenPoint{800, 0}));
	// Three updates but two moves: the one without movement told nobody. Observers get the
	// position as it was read, not the bounded one.
	ASSERT_EQ(recorder.moves.size(), 2u);
	EXPECT_EQ(recorder.moves[1], (SScreenPoint{900, -5}));

	mouse.SetPosition(900, -5);
	EXPECT_EQ(mouse.GetStoredPosition(), (SScreenPoint{800, 0}));
	mouse.SetPosition(-3, 700);
	EXPECT_EQ(mouse.GetStoredPosition(), (SScreenPoint{0, 600}));

	mouse.HandleMessage(MOUSE_MESSAGE_LEFT_DOWN, 0, 0);
	// Update also clears the mark that the press has just set.
	mouse.Update();
	EXPECT_FALSE(mouse.HasChanged());
}

TEST(InputMouseTest, SpeedKeepsOneToFourAndCursorIndexIsStored)
{
	CTestMouse mouse;
	// The starting speed lies outside the 1 to 4 that SetSpeed accepts. Setting 5 or 0 is ignored,
	// so the 3 stays.
	EXPECT_EQ(mouse.GetSpeed(), 5);
	mouse.SetSpeed(3);
	mouse.SetSpeed(5);
	mouse.SetSpeed(0);
	EXPECT_EQ(mouse.GetSpeed(), 3);
	mouse.SetSpeed(1);
	EXPECT_EQ(mouse.GetSpeed(), 1);

	EXPECT_EQ(mouse.GetCursor(), 0);
	mouse.SetCursor(2);
	EXPECT_EQ(mouse.GetCursor(), 2);
	// The index is stored as given, without a check against the number of slots; asking for the
	// handle of such a slot gives null.
	mouse.SetCursor(99);
	EXPECT_EQ(mouse.GetCursor(), 99);
	EXPECT_EQ(mouse.GetCursorHandle(99), nullptr);
}

namespace
{
// A 24-bit BMP file whose header announces the given size, followed by the pixel data
// of at most dataRows rows.
std::string MakeBmpFile(int32_t width, int32_t height, int dataRows)
{
	// BMP rows are padded to a multiple of four bytes: 16 pixels need 48 and stay as they are,
	// while 5 pixels would need 15 and take 16.
	const uint32_t rowBytes = (static_cast<uint32_t>(width) * 3 + 3) & ~3u;
	// Depends on dataRows and not on the height in the header, so a file can announce 100000000
	// rows and still be only 54 + 48 * 16 = 822 bytes long.
	const uint32_t dataBytes = rowBytes * static_cast<uint32_t>(dataRows);
	std::string bytes(54 + dataBytes, '\0');
	// Writes the low byte first, as the format wants, whatever the byte order of the machine.
	auto put32 = [&bytes](size_t at, uint32_t value) {
		for (int i = 0; i < 4; ++i)
			bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
	};
	bytes[0] = 'B';
	bytes[1] = 'M';
	put32(2, static_cast<uint32_t>(bytes.size()));
	// The pixel data starts after the 14-byte file header and the 40-byte info header.
	put32(10, 54);
	put32(14, 40);
	put32(18, static_cast<uint32_t>(width));
	// A negative height is stored as its two's complement and means that the rows run from top to
	// bottom.
	put32(22, static_cast<uint32_t>(height));
	// One colour plane, and 24 bits per pixel below; the high bytes of both fields stay zero.
	bytes[26] = 1;
	bytes[28] = 24;
	for (uint32_t i = 54; i < bytes.size(); ++i)
		bytes[i] = static_cast<char>(i * 7);
	return bytes;
}
} // namespace

TEST(InputMouseTest, CursorsThatCannotBeLoadedFallBackAndAreLoggedWithFileAndReason)
{
	CTempFolder folder("zorv-cursors");
	const std::string huge = folder.WriteFile("huge.bmp", MakeBmpFile(16, 100000000, 16)).string();
	const std::string wide = folder.WriteFile("wide.bmp", MakeBmpFile(300, 2, 2)).string();
	const std::string shortData = folder.WriteFile("short.bmp", MakeBmpFile(16, 16, 3)).string();
	const std::string text = folder.WriteFile("text.bmp", "not a picture").string();
	// The order of the rows is the order in which the lines are expected. A name ending in .cur is
	// looked for as .bmp, so the first line names a different file from the list.
	const struct
	{
		std::string name;
		std::string line;
	} cases[] = {
		{"no/such/cursor.cur", "Error loading cursor: Could not open file: no/such/cursor.bmp"},
		{"no/such/busy.bmp", "Error loading cursor: Could not open file: no/such/busy.bmp"},
		{huge, "Error loading cursor: " + huge + ": the size is out of range"},
		{shortData, "Error loading cursor: " + shortData + ": the pixel data is short"},
		{text, "Error loading cursor: " + text + ": the file is no BMP image"},
		{wide, "Error loading cursor: " + wide + ": 300 x 2 pixels is larger than a cursor can be (256 x 256)"},
	};
	CLogCapture log;
	CTestMouse mouse;
	CArray<CString> names;
	names.push_back(CString(cases[0].name.c_str()));
	// Makes seven names for six cases; the count of records checked below shows that this one adds
	// no line.
	names.push_back("");
	for (size_t i = 1; i < std::size(cases); ++i)
		names.push_back(CString(cases[i].name.c_str()));
	mouse.LoadCursors(names);

	// The reader's own diagnostics go to another category.
	std::vector<SLogRecord> records;
	for (const SLogRecord& record : log.GetRecords())
		if (record.category == 3u)
			records.push_back(record);
	// Has to stop the test on a mismatch, because the loop below indexes the records by case.
	ASSERT_EQ(records.size(), std::size(cases));
	for (size_t i = 0; i < std::size(cases); ++i)
	{
		EXPECT_EQ(records[i].text.GetStdString(), cases[i].line);
	}
	// Every slot shows the same arrow (null where the system has no cursors).
	for (int slot = 1; slot < CMouse::CURSOR_COUNT; ++slot)
		EXPECT_EQ(mouse.GetCursorHandle(slot), mouse.GetCursorHandle(0));
	// A slot that fell back to the arrow can still be chosen.
	mouse.SetCursor(1);
	EXPECT_EQ(mouse.GetCursor(), 1);
}

// Needs a video driver that makes cursors: the headless dummy driver of the other tests
// does not, so there it skips. The run under Xvfb (tests/e2e/cursor_under_xvfb.sh) sets
// ZORV_REQUIRE_CURSORS, which turns a skip into a failure.
TEST(InputMouseTest, ACursorBitmapIsLoadedUnderItsWindowsName)
{
	// Only the presence of the variable counts, not its value.
	const bool required = std::getenv("ZORV_REQUIRE_CURSORS") != nullptr;
	if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
	{
		if (required)
			FAIL() << "no video: " << SDL_GetError();
		GTEST_SKIP() << "no video: " << SDL_GetError();
	}
	// Gives the subsystem back on every way out, including the skips and failed assertions below.
	// It is created only after the start has succeeded, so each start is matched by one quit.
	struct SVideo
	{
		~SVideo() { SDL_QuitSubSystem(SDL_INIT_VIDEO); }
	} video;
	SDL_Surface* probeImage = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_ARGB8888);
	ASSERT_NE(probeImage, nullptr);
	// A driver may start and still be unable to make cursors, so one is made on trial before
	// anything is checked.
	SDL_Cursor* probe = SDL_CreateColorCursor(probeImage, 0, 0);
	// Freed before the result is looked at, so the paths that leave early do not keep the image.
	SDL_FreeSurface(probeImage);
	if (!probe)
	{
		if (required)
			FAIL() << "no cursor support: " << SDL_GetError();
		GTEST_SKIP() << "no cursor support: " << SDL_GetError();
	}
	SDL_FreeCursor(probe);

	CTempFolder folder("zorv-cursors");
	folder.WriteFile("pointer.bmp", MakeBmpFile(16, 16, 16));
	// The negative height makes a picture stored from the top row down, which must load as well.
	folder.WriteFile("upside.bmp", MakeBmpFile(8, -8, 8));
	CLogCapture log;
	// Declared after video, so the mouse is destroyed before the video subsystem is shut down.
	CTestMouse mouse;
	CArray<CString> names;
	// The file on disk is pointer.bmp; the loader has to find it under the .cur name.
	names.push_back(CString(folder / "pointer.cur"));
	names.push_back(CString(folder / "upside.bmp"));
	mouse.LoadCursors(names);
	EXPECT_FALSE(log.Contains("Error loading cursor")) << log.GetAllText().GetCharPtr();
	EXPECT_NE(mouse.GetCursorHandle(0), nullptr);
	EXPECT_NE(mouse.GetCursorHandle(1), nullptr);
	EXPECT_NE(mouse.GetCursorHandle(0), mouse.GetCursorHandle(1));
	// Slot 2 was given no name and shows the fallback, so a difference proves that slot 0 holds
	// its own picture.
	EXPECT_NE(mouse.GetCursorHandle(0), mouse.GetCursorHandle(2));
	mouse.SetCursor(0);
}

TEST(InputSdlTest, KeyCodes)
{
	struct SCase
	{
		SDL_Keycode key;
		int code;
	};
	// Left and right Shift, Ctrl and Alt share one code each, as do the two Enter keys. A key
	// without a counterpart gives 0.
	const SCase cases[] = {
		{SDLK_a, 'A'}, {SDLK_z, 'Z'}, {SDLK_0, '0'}, {SDLK_9, '9'},
		{SDLK_BACKSPACE, 8}, {SDLK_TAB, 9}, {SDLK_RETURN, 13}, {SDLK_KP_ENTER, 13},
		{SDLK_LSHIFT, 16}, {SDLK_RSHIFT, 16}, {SDLK_LCTRL, 17}, {SDLK_RCTRL, 17}, {SDLK_LALT, 18}, {SDLK_RALT, 18},
		{SDLK_PAUSE, 19}, {SDLK_ESCAPE, 27}, {SDLK_SPACE, 32}, {SDLK_PAGEUP, 33}, {SDLK_PAGEDOWN, 34},
		{SDLK_END, 35}, {SDLK_HOME, 36}, {SDLK_LEFT, 37}, {SDLK_UP, 38}, {SDLK_RIGHT, 39}, {SDLK_DOWN, 40},
		{SDLK_INSERT, 45}, {SDLK_DELETE, 46}, {SDLK_F1, 112}, {SDLK_F8, 119}, {SDLK_F12, 123}, {SDLK_F24, 135},
		{SDLK_CAPSLOCK, 0}, {SDLK_KP_5, 0}, {SDLK_UNKNOWN, 0},
	};
	for (const SCase& c : cases)
	{
		EXPECT_EQ(MapSdlKeyToVirtualKey(c.key), c.code) << SDL_GetKeyName(c.key);
		// The way back needs only some scancode, not the same key: code 16, for example, stands
		// for both Shift keys.
		if (c.code != 0)
		{
			EXPECT_NE(MapVirtualKeyToSdlScancode(c.code), SDL_SCANCODE_UNKNOWN) << c.code;
		}
	}
	EXPECT_EQ(MapVirtualKeyToSdlScancode('A'), SDL_SCANCODE_A);
	EXPECT_EQ(MapVirtualKeyToSdlScancode(VKEY_LEFT), SDL_SCANCODE_LEFT);
	EXPECT_EQ(MapVirtualKeyToSdlScancode(200), SDL_SCANCODE_UNKNOWN);
}

TEST(InputSdlTest, TextBecomesCodePageBytes)
{
	struct SCase
	{
		const char* utf8;
		const char* cp1252;
	};
	// The euro sign is U+20AC, three bytes in UTF-8, and sits at 0x80 in the code page. What has
	// no place there is dropped and not replaced, so the "?" of the first row is a real one.
	const SCase cases[] = {
		{"abc ?", "abc ?"},
		{"\xC3\xA9", "\xE9"},           // é
		{"\xE2\x82\xAC", "\x80"},       // €
		{"\xC2\xA7", "\xA7"},           // §
		{"\xC5\xB8", "\x9F"},           // Ÿ
		{"\xE2\x80\x94", "\x97"},       // em dash
		{"\xE6\x97\xA5x", "x"},         // a character the code page lacks
		{"\xC2\x85", ""},               // a C1 control
		{"a\xC3", "a"},                 // cut off
		{"\xC0\xAF", ""},               // over-long
		{"\xED\xA0\x80", ""},           // a surrogate
		{"\xF0\x9F\x98\x80!", "!"},     // outside the basic plane
		{"\xFF", ""},
	};
	// Bad or unknown sequences must not take their neighbours along: the sixth row keeps its "x"
	// and the cut-off one its "a".
	for (const SCase& c : cases)
		EXPECT_EQ(ConvertUtf8ToCp1252(c.utf8), CString(c.cp1252)) << c.utf8;
	EXPECT_TRUE(ConvertUtf8ToCp1252(nullptr).IsEmpty());
}

namespace
{
// The modifiers travel inside the event, so a test of the translation alone needs no held keys.
SDL_Event KeyDown(SDL_Keycode key, Uint16 mod = KMOD_NONE)
{
	SDL_Event event{};
	event.type = SDL_KEYDOWN;
	event.key.keysym.sym = key;
	event.key.keysym.scancode = SDL_GetScancodeFromKey(key);
	event.key.keysym.mod = mod;
	return event;
}

SDL_Event TextInput(const char* utf8)
{
	SDL_Event event{};
	event.type = SDL_TEXTINPUT;
	// Cuts text that is longer than the fixed buffer of the event and always ends it with a zero.
	std::snprintf(event.text.text, sizeof(event.text.text), "%s", utf8);
	return event;
}

std::vector<SKeyMessage> Translate(const SDL_Event& event, int capacity = MAX_KEY_MESSAGES)
{
	std::vector<SKeyMessage> messages(static_cast<size_t>(capacity));
	// Shrinks the list to the number of messages reported, so its size can be compared directly;
	// capacity is the most the translation may write.
	messages.resize(static_cast<size_t>(TranslateSdlKeyEvent(event, messages.data(), capacity)));
	return messages;
}

// Leaves out lParam so that messages compare as plain pairs of message and code; the Alt checks
// read lParam from Translate itself.
std::vector<std::pair<int, int>> Codes(const std::vector<SKeyMessage>& messages)
{
	std::vector<std::pair<int, int>> codes;
	for (const SKeyMessage& message : messages)
		codes.emplace_back(message.message, message.code);
	return codes;
}

using TCodes = std::vector<std::pair<int, int>>;
} // namespace

TEST(InputSdlTest, KeyEventsBecomeKeyMessages)
{
	// SDL sends no text event for Enter, Escape, Backspace and Tab, so the translation adds their
	// character message to the key-down.
	EXPECT_EQ(Codes(Translate(KeyDown(SDLK_RETURN))), (TCodes{{256, 13}, {258, 13}}));
	EXPECT_EQ(Codes(Translate(KeyDown(SDLK_ESCAPE))), (TCodes{{256, 27}, {258, 27}}));
	EXPECT_EQ(Codes(Translate(KeyDown(SDLK_BACKSPACE, KMOD_LSHIFT))), (TCodes{{256, 8}, {258, 8}}));
	EXPECT_EQ(Codes(Translate(KeyDown(SDLK_TAB))), (TCodes{{256, 9}, {258, 9}}));
	// With Ctrl held, the character message is left out.
	EXPECT_EQ(Codes(Translate(KeyDown(SDLK_RETURN, KMOD_LCTRL))), (TCodes{{256, 13}}));
	EXPECT_EQ(Codes(Translate(KeyDown(SDLK_LEFT))), (TCodes{{256, 37}}));
	// A letter gives only the key-down, with the code of the capital; its character arrives in a
	// separate text event, so adding one here would type it twice.
	EXPECT_EQ(Codes(Translate(KeyDown(SDLK_c, KMOD_RCTRL))), (TCodes{{256, 'C'}}));
	EXPECT_TRUE(Translate(KeyDown(SDLK_CAPSLOCK)).empty());

	const auto altEnter = Translate(KeyDown(SDLK_RETURN, KMOD_LALT));
	ASSERT_EQ(altEnter.size(), 1u);
	// 260 is the system key-down. It comes alone, without a character, and its lParam carries the
	// Alt flag.
	EXPECT_EQ(altEnter[0].message, 260);
	EXPECT_EQ(altEnter[0].code, 13);
	EXPECT_NE(altEnter[0].lParam & KEY_ALT_HELD_FLAG, 0);
	EXPECT_EQ(Translate(KeyDown(SDLK_LEFT))[0].lParam & KEY_ALT_HELD_FLAG, 0);

	SDL_Event up = KeyDown(SDLK_a);
	up.type = SDL_KEYUP;
	// Releases make no message; the keyboard notices them in Update by asking the key source.
	EXPECT_TRUE(Translate(up).empty());

	// One character message for each byte of the code page: é takes two bytes in UTF-8 and the
	// euro sign three, yet each gives a single message.
	EXPECT_EQ(Codes(Translate(TextInput("a \xC3\xA9\xE2\x82\xAC"))), (TCodes{{258, 'a'}, {258, 32}, {258, 0xE9}, {258, 0x80}}));
	EXPECT_TRUE(Translate(TextInput("\xE6\x97\xA5")).empty());
	// Six characters with room for two: the rest is dropped, and the array is not overrun.
	EXPECT_EQ(Translate(TextInput("abcdef"), 2).size(), 2u);
}

TEST(InputSdlTest, TranslatedKeysDriveTheKeyboard)
{
	CHeldKeys held;
	CSdlKeyboard keyboard;
	for (const SKeyMessage& message : Translate(KeyDown(SDLK_RETURN, KMOD_LALT)))
		keyboard.HandleMessage(message.message, message.code, message.lParam);
	// Nothing is held in the key source, so Alt can only come from the flag in lParam.
	EXPECT_TRUE(keyboard.IsAltDown());
	EXPECT_TRUE(keyboard.WasPressed(VKEY_ENTER));
}

namespace
{
SDL_Event Button(Uint32 type, Uint8 button, Uint8 clicks, int x, int y)
{
	SDL_Event event{};
	event.type = type;
	event.button.button = button;
	event.button.clicks = clicks;
	event.button.x = x;
	event.button.y = y;
	return event;
}

// With the flipped direction, the sign of y is the reverse of the normal one.
SDL_Event Wheel(int y, Uint32 direction = SDL_MOUSEWHEEL_NORMAL)
{
	SDL_Event event{};
	event.type = SDL_MOUSEWHEEL;
	event.wheel.y = y;
	event.wheel.direction = direction;
	return event;
}
} // namespace

TEST(InputSdlTest, MouseEventsBecomeMouseMessages)
{
	struct SCase
	{
		SDL_Event event;
		int message;  // 0: no message
		int wParam;
		int lParam;
	};
	// Each button has three messages in a row: down, up and double click. A click count of 2 makes
	// a press a double click, a count of 3 makes it a plain press again, and a release ignores the
	// count. The extra button and a wheel step of 0 give no message.
	const SCase cases[] = {
		{Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 1, 10, 20), 513, 0, PositionWord(10, 20)},
		{Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 1, 10, 20), 514, 0, PositionWord(10, 20)},
		{Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 2, 10, 20), 515, 0, PositionWord(10, 20)},
		{Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 3, 10, 20), 513, 0, PositionWord(10, 20)},
		{Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 1, 1, 2), 516, 0, PositionWord(1, 2)},
		{Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 2, 1, 2), 517, 0, PositionWord(1, 2)},
		{Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 2, 1, 2), 518, 0, PositionWord(1, 2)},
		{Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE, 1, 1024, 768), 519, 0, PositionWord(1024, 768)},
		{Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_MIDDLE, 1, 0, 0), 520, 0, 0},
		{Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE, 2, 0, 0), 521, 0, 0},
		{Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_X1, 1, 0, 0), 0, 0, 0},
		{Wheel(1), 522, WheelWord(120), 0},
		{Wheel(-2), 522, WheelWord(-240), 0},
		{Wheel(1, SDL_MOUSEWHEEL_FLIPPED), 522, WheelWord(-120), 0},
		{Wheel(0), 0, 0, 0},
	};
	for (const SCase& c : cases)
	{
		// Looked at only when the translation reports a message; the rows with message 0 skip the
		// comparisons.
		SMouseMessage message;
		const bool made = TranslateSdlMouseEvent(c.event, message);
		EXPECT_EQ(made, c.message != 0) << c.message;
		if (!made)
			continue;
		EXPECT_EQ(message.message, c.message);
		EXPECT_EQ(message.wParam, c.wParam) << c.message;
		EXPECT_EQ(message.lParam, c.lParam) << c.message;
	}
	SDL_Event motion{};
	motion.type = SDL_MOUSEMOTION;
	SMouseMessage unused;
	// Motion gives no message, since the mouse reads the pointer itself in Update.
	EXPECT_FALSE(TranslateSdlMouseEvent(motion, unused));
}

TEST(InputSdlTest, TranslatedMouseEventsDriveTheMouse)
{
	CTestMouse mouse;
	SMouseMessage message;
	// The test must end here if no message was made, because the next line passes its fields on.
	ASSERT_TRUE(TranslateSdlMouseEvent(Wheel(-1), message));
	mouse.HandleMessage(message.message, message.wParam, message.lParam);
	EXPECT_EQ(mouse.GetWheelDelta(), -1);
	ASSERT_TRUE(TranslateSdlMouseEvent(Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 1, 5, 6), message));
	mouse.HandleMessage(message.message, message.wParam, message.lParam);
	EXPECT_TRUE(mouse.IsRightDown());
}

TEST(InputSdlTest, HeldKeysComeFromTheWindowSystemByDefault)
{
	// Nothing has been pressed in this process, so SDL reports nothing held.
	const CKeyStateSource& source = GetKeyStateSource();
	// The pointer form of the cast gives null for any other class. The check therefore also needs
	// every CHeldKeys of the earlier tests to have taken itself out.
	EXPECT_NE(dynamic_cast<const CSdlKeyStateSource*>(&source), nullptr);
	EXPECT_FALSE(source.IsKeyHeld(VKEY_CONTROL));
	EXPECT_FALSE(source.IsKeyHeld('A'));
	EXPECT_FALSE(source.IsKeyHeld(250));
	// Without Ctrl or Shift held, the default source leaves the arrow a plain one.
	EXPECT_TRUE(Down(VKEY_LEFT).IsLeftArrow());
}
