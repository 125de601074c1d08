/*
 * Turns SDL events into the engine's key and mouse messages, and keeps the keyboard and mouse
 * state that the game polls. Events pass through the translate functions, whose messages go into
 * the devices' HandleMessage; that sets flags and, for the mouse, notifies observers at once.
 * Update then runs once per frame to age those flags against what SDL reports as held or pointed
 * at. A press is therefore visible only between its message and the next Update. Cursors come from
 * BMP files through the engine's own bitmap reader, with one shared system arrow as the fallback.
 */
#include "platform/sdlinput.h"

#include "core/exception.h"
#include "files/discfile.h"
#include "files/file.h"
#include "graphics/bitmap.h"
#include "log/logstream.h"

#include <SDL.h>

#include <cstdint>
#include <filesystem>
#include <vector>

namespace
{
// The largest cursor image taken, in pixels per side.
constexpr int MAX_CURSOR_SIDE = 256;

// Both directions of the key mapping search the table from the top. Several SDL keys may share one
// engine code, and the first such row is the one the reverse mapping finds, so the order of rows
// with equal codes matters.
struct SKeyMapping
{
	SDL_Keycode sdlKey;
	int code;
};

// SDL keys with an engine key code, besides letters and digits.
constexpr SKeyMapping KEY_MAPPINGS[] = {
	{SDLK_BACKSPACE, VKEY_BACKSPACE},
	{SDLK_TAB, VKEY_TAB},
	{SDLK_RETURN, VKEY_ENTER},
	{SDLK_KP_ENTER, VKEY_ENTER},
	{SDLK_LSHIFT, VKEY_SHIFT},
	{SDLK_RSHIFT, VKEY_SHIFT},
	{SDLK_LCTRL, VKEY_CONTROL},
	{SDLK_RCTRL, VKEY_CONTROL},
	{SDLK_LALT, VKEY_ALT},
	{SDLK_RALT, VKEY_ALT},
	{SDLK_PAUSE, VKEY_PAUSE},
	{SDLK_ESCAPE, VKEY_ESCAPE},
	{SDLK_SPACE, VKEY_SPACE},
	{SDLK_PAGEUP, VKEY_PAGE_UP},
	{SDLK_PAGEDOWN, VKEY_PAGE_DOWN},
	{SDLK_END, VKEY_END},
	{SDLK_HOME, VKEY_HOME},
	{SDLK_LEFT, VKEY_LEFT},
	{SDLK_UP, VKEY_UP},
	{SDLK_RIGHT, VKEY_RIGHT},
	{SDLK_DOWN, VKEY_DOWN},
	{SDLK_INSERT, VKEY_INSERT},
	{SDLK_DELETE, VKEY_DELETE},
	{SDLK_F1, VKEY_F1},
	{SDLK_F2, VKEY_F1 + 1},
	{SDLK_F3, VKEY_F1 + 2},
	{SDLK_F4, VKEY_F1 + 3},
	{SDLK_F5, VKEY_F1 + 4},
	{SDLK_F6, VKEY_F1 + 5},
	{SDLK_F7, VKEY_F1 + 6},
	{SDLK_F8, VKEY_F1 + 7},
	{SDLK_F9, VKEY_F1 + 8},
	{SDLK_F10, VKEY_F1 + 9},
	{SDLK_F11, VKEY_F1 + 10},
	{SDLK_F12, VKEY_F1 + 11},
	{SDLK_F13, VKEY_F1 + 12},
	{SDLK_F14, VKEY_F1 + 13},
	{SDLK_F15, VKEY_F1 + 14},
	{SDLK_F16, VKEY_F1 + 15},
	{SDLK_F17, VKEY_F1 + 16},
	{SDLK_F18, VKEY_F1 + 17},
	{SDLK_F19, VKEY_F1 + 18},
	{SDLK_F20, VKEY_F1 + 19},
	{SDLK_F21, VKEY_F1 + 20},
	{SDLK_F22, VKEY_F1 + 21},
	{SDLK_F23, VKEY_F1 + 22},
	{SDLK_F24, VKEY_F24},
};

// The keys whose press also types a control character.
bool TypesControlCharacter(int code)
{
	return code == VKEY_BACKSPACE || code == VKEY_TAB || code == VKEY_ENTER || code == VKEY_ESCAPE;
}

// Decodes one UTF-8 sequence at text; answers its code point, or -1 for an invalid
// sequence, and advances text past what it consumed (at least one byte).
int32_t DecodeUtf8(const unsigned char*& text)
{
	// Example: the bytes E2 82 AC start with codePoint 2 and extra 2; the next bytes make it 0x82
	// and then 0x20AC, the euro sign. A byte that is no continuation is left unread, so C3 41
	// gives -1 and the next call still finds the 'A'.
	const unsigned char lead = *text++;
	if (lead < 0x80)
		return lead;
	int extra;
	int32_t codePoint;
	int32_t minimum;
	if ((lead & 0xE0) == 0xC0)
	{
		extra = 1;
		codePoint = lead & 0x1F;
		minimum = 0x80;
	}
	else if ((lead & 0xF0) == 0xE0)
	{
		extra = 2;
		codePoint = lead & 0x0F;
		minimum = 0x800;
	}
	else if ((lead & 0xF8) == 0xF0)
	{
		extra = 3;
		codePoint = lead & 0x07;
		minimum = 0x10000;
	}
	else
		return -1;
	for (int i = 0; i < extra; ++i)
	{
		if ((*text & 0xC0) != 0x80)
			return -1;  // also stops at the terminating zero
		codePoint = (codePoint << 6) | (*text++ & 0x3F);
	}
	// The minimum refuses overlong forms, such as C0 80 for zero, which would otherwise put a zero
	// character into the text. Surrogates and values past the end of Unicode are refused too.
	if (codePoint < minimum || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
		return -1;
	return codePoint;
}

// The scan code of a key on the standard layout, for when SDL has no keyboard map yet
// (its video part has not been started).
SDL_Scancode GetStandardScancode(SDL_Keycode key)
{
	// SDL builds the key codes of keys without a character from their scan code plus this flag, so
	// clearing the flag gives the scan code back. The character keys need the cases below.
	if (key & SDLK_SCANCODE_MASK)
		return static_cast<SDL_Scancode>(key & ~SDLK_SCANCODE_MASK);
	if (key >= SDLK_a && key <= SDLK_z)
		return static_cast<SDL_Scancode>(SDL_SCANCODE_A + (key - SDLK_a));
	// Zero is handled apart because its key code comes before that of 1, while its scan code comes
	// after that of 9.
	if (key >= SDLK_1 && key <= SDLK_9)
		return static_cast<SDL_Scancode>(SDL_SCANCODE_1 + (key - SDLK_1));
	switch (key)
	{
	case SDLK_0: return SDL_SCANCODE_0;
	case SDLK_BACKSPACE: return SDL_SCANCODE_BACKSPACE;
	case SDLK_TAB: return SDL_SCANCODE_TAB;
	case SDLK_RETURN: return SDL_SCANCODE_RETURN;
	case SDLK_ESCAPE: return SDL_SCANCODE_ESCAPE;
	case SDLK_SPACE: return SDL_SCANCODE_SPACE;
	case SDLK_DELETE: return SDL_SCANCODE_DELETE;
	default: return SDL_SCANCODE_UNKNOWN;
	}
}

int MakeKeyLParam(bool altHeld)
{
	return 1 | (altHeld ? KEY_ALT_HELD_FLAG : 0);
}

int MakePositionLParam(int x, int y)
{
	// Masking each half keeps a negative x from spilling into the bits of y. For example (5, 3)
	// packs to 0x00030005, and x = -1 fills only the low half.
	return static_cast<int>((static_cast<uint32_t>(x) & 0xFFFFu) | ((static_cast<uint32_t>(y) & 0xFFFFu) << 16));
}

bool EndsWithNoCase(const CString& text, const char* ending)
{
	const CString end(ending);
	return text.GetLength() >= end.GetLength() &&
	       text.Mid(text.GetLength() - end.GetLength(), text.GetLength()).EqualsNoCase(end);
}

// The 0xRRGGBB colour of pixel (x, y) of a loaded bitmap of any depth it reads.
uint32_t GetCursorPixelColour(const CBitmap& bitmap, int x, int y)
{
	const std::vector<uint32_t>& palette = bitmap.GetPalette();
	// An index past the end of the palette gives black instead of a read outside the vector.
	auto fromPalette = [&palette](uint32_t index) { return index < palette.size() ? palette[index] : 0u; };
	switch (bitmap.GetBitDepth())
	{
	case 1:
	{
		// Eight pixels share a byte, the leftmost in the highest bit: x = 10 is in byte 1 of the
		// row, at bit 5.
		const uint8_t packed = bitmap.GetPixels()[y * bitmap.GetRowStride() + x / 8];
		return fromPalette((packed >> (7 - x % 8)) & 1u);
	}
	case 8:
		return fromPalette(bitmap.GetPixel(x, y));
	case 16:
	{
		// Five bits per component, red highest.
		const uint32_t value = bitmap.GetPixel(x, y);
		const uint32_t red = (value >> 10) & 31u, green = (value >> 5) & 31u, blue = value & 31u;
		// Scales 0..31 to 0..255 so that full intensity stays full: 31 gives 255, and 16 gives 131
		// after rounding down.
		return (red * 255 / 31) << 16 | (green * 255 / 31) << 8 | (blue * 255 / 31);
	}
	default:
		return bitmap.GetPixel(x, y) & 0xFFFFFFu;
	}
}

// A cursor image from a BMP file, read by the engine's checked reader. Cursor names of
// the Windows formats (".cur", ".ani") are looked up as the BMP of the same name when
// no file of that name exists. Null, with the reason, when the file cannot be used.
SDL_Cursor* LoadCursorFile(const CString& name, CString& reason)
{
	CString path = CFile::MakeNativePath(name);
	std::error_code error;
	// The error argument makes a failed lookup count as a missing file instead of throwing. Both
	// endings are four characters long, so "hand.cur" becomes "hand.bmp".
	if (!std::filesystem::exists(path.GetStdString(), error) &&
	    (EndsWithNoCase(path, ".cur") || EndsWithNoCase(path, ".ani")))
		path = path.Mid(0, path.GetLength() - 4) + ".bmp";
	CBitmap bitmap;
	// A failed Load and an exception both end as a reason text and null, so one bad cursor file
	// does not stop the caller's loop over the slots.
	try
	{
		CDiscFile file(path, false);
		if (!bitmap.Load(file))
		{
			reason = path + ": " + (bitmap.GetLoadError().IsEmpty() ? CString("the image cannot be read") : bitmap.GetLoadError());
			return nullptr;
		}
	}
	catch (const CException& exception)
	{
		reason = exception.GetDescription();
		return nullptr;
	}
	if (bitmap.GetWidth() > MAX_CURSOR_SIDE || bitmap.GetHeight() > MAX_CURSOR_SIDE)
	{
		reason = path + ": " + CString(bitmap.GetWidth()) + " x " + CString(bitmap.GetHeight()) +
		         " pixels is larger than a cursor can be (" + CString(MAX_CURSOR_SIDE) + " x " +
		         CString(MAX_CURSOR_SIDE) + ")";
		return nullptr;
	}
	SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, bitmap.GetWidth(), bitmap.GetHeight(), 32,
	                                                      SDL_PIXELFORMAT_ARGB8888);
	if (!surface)
	{
		reason = path + ": " + SDL_GetError();
		return nullptr;
	}
	for (int y = 0; y < bitmap.GetHeight(); ++y)
	{
		// Rows are stepped by the surface's pitch in bytes, which may be larger than width * 4.
		uint32_t* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(surface->pixels) + y * surface->pitch);
		for (int x = 0; x < bitmap.GetWidth(); ++x)
			row[x] = 0xFF000000u | GetCursorPixelColour(bitmap, x, y);
	}
	// The hot spot is the top left pixel, as a BMP carries none. The surface is needed only for
	// this call and is freed whether or not the cursor was made.
	SDL_Cursor* cursor = SDL_CreateColorCursor(surface, 0, 0);
	SDL_FreeSurface(surface);
	if (!cursor)
		reason = path + ": " + SDL_GetError();
	return cursor;
}

// Relies on the button messages running in threes from the left press on: 518 - 513 = 5, and 5 / 3
// = 1, the right button.
int GetButtonIndex(int message)
{
	return (message - MOUSE_MESSAGE_LEFT_DOWN) / 3;  // 0 left, 1 right, 2 middle
}
} // namespace

// One object, made on the first call, serves every caller; it holds no state of its own, since
// each question is put to SDL anew.
const CKeyStateSource& GetWindowKeyStateSource()
{
	static const CSdlKeyStateSource source;
	return source;
}

int MapSdlKeyToVirtualKey(int sdlKey)
{
	if (sdlKey >= SDLK_a && sdlKey <= SDLK_z)
		return 'A' + (sdlKey - SDLK_a);
	// SDL's digit key codes are the ASCII digits, which are also the engine's codes, so they pass
	// through unchanged.
	if (sdlKey >= SDLK_0 && sdlKey <= SDLK_9)
		return sdlKey;
	for (const SKeyMapping& mapping : KEY_MAPPINGS)
		if (mapping.sdlKey == sdlKey)
			return mapping.code;
	return 0;
}

// Where keys share a code the first row wins: Enter gives the main Return key rather than the
// keypad's, and Shift the left one. IsKeyHeld therefore asks for Shift, Control and Alt by
// modifier state instead.
int MapVirtualKeyToSdlScancode(int code)
{
	SDL_Keycode key = SDLK_UNKNOWN;
	if (code >= 'A' && code <= 'Z')
		key = SDLK_a + (code - 'A');
	else if (code >= '0' && code <= '9')
		key = code;
	else
		for (const SKeyMapping& mapping : KEY_MAPPINGS)
			if (mapping.code == code)
			{
				key = mapping.sdlKey;
				break;
			}
	if (key == SDLK_UNKNOWN)
		return SDL_SCANCODE_UNKNOWN;
	// The current layout's key when SDL knows it, else the standard layout's.
	const SDL_Scancode scancode = SDL_GetScancodeFromKey(key);
	return scancode != SDL_SCANCODE_UNKNOWN ? scancode : GetStandardScancode(key);
}

CString ConvertUtf8ToCp1252(const char* utf8)
{
	CString result;
	if (!utf8)
		return result;
	const unsigned char* text = reinterpret_cast<const unsigned char*>(utf8);
	while (*text)
	{
		// Each call consumes at least one byte, so the loop ends on bad input as well; the rest of
		// the text after an invalid sequence is still converted.
		const int32_t codePoint = DecodeUtf8(text);
		if (codePoint < 0)
			continue;
		const uint8_t byte = CFile::WideToCodePage(static_cast<uint32_t>(codePoint));
		// The code page's answer for a character it cannot hold is '?'.
		if (byte == '?' && codePoint != '?')
			continue;
		// C1 control characters are not typed text.
		if (codePoint >= 0x80 && codePoint < 0xA0)
			continue;
		result += static_cast<char>(byte);
	}
	return result;
}

int TranslateSdlKeyEvent(const SDL_Event& event, SKeyMessage* out, int capacity)
{
	int count = 0;
	auto add = [&](int message, int code, int lParam) {
		// Messages beyond the capacity are dropped, so the returned count never passes the end of
		// out.
		if (count < capacity)
			out[count++] = SKeyMessage{message, code, lParam};
	};
	if (event.type == SDL_KEYDOWN)
	{
		const int code = MapSdlKeyToVirtualKey(event.key.keysym.sym);
		if (code == 0)
			return 0;
		const bool alt = (event.key.keysym.mod & KMOD_ALT) != 0;
		const bool ctrl = (event.key.keysym.mod & KMOD_CTRL) != 0;
		add(alt ? KEY_MESSAGE_SYSTEM_DOWN : KEY_MESSAGE_DOWN, code, MakeKeyLParam(alt));
		// SDL sends no text input for these keys, so their character message is made here, with
		// the key code itself as the character. Printable characters come only from SDL_TEXTINPUT,
		// which keeps them from arriving twice.
		if (!alt && !ctrl && TypesControlCharacter(code))
			add(KEY_MESSAGE_CHARACTER, code, MakeKeyLParam(false));
	}
	else if (event.type == SDL_TEXTINPUT)
	{
		const CString text = ConvertUtf8ToCp1252(event.text.text);
		// The unsigned cast keeps bytes from 0x80 up positive: 0xE9 becomes 233, not -23, which
		// MarkDown would refuse as out of range.
		for (int i = 0; i < text.GetLength(); ++i)
			add(KEY_MESSAGE_CHARACTER, static_cast<unsigned char>(text.GetAt(i)), MakeKeyLParam(false));
	}
	return count;
}

bool TranslateSdlMouseEvent(const SDL_Event& event, SMouseMessage& out)
{
	if (event.type == SDL_MOUSEBUTTONDOWN || event.type == SDL_MOUSEBUTTONUP)
	{
		int first;
		switch (event.button.button)
		{
		case SDL_BUTTON_LEFT: first = MOUSE_MESSAGE_LEFT_DOWN; break;
		case SDL_BUTTON_RIGHT: first = MOUSE_MESSAGE_RIGHT_DOWN; break;
		case SDL_BUTTON_MIDDLE: first = MOUSE_MESSAGE_MIDDLE_DOWN; break;
		default: return false;
		}
		// The offsets follow the order of the message constants: press 0, release 1, double click
		// 2. SDL goes on counting quick clicks, so the even ones are doubles: clicks 1 to 4 give
		// press, double, press, double.
		int offset = 1;  // release
		if (event.type == SDL_MOUSEBUTTONDOWN)
			offset = event.button.clicks >= 2 && event.button.clicks % 2 == 0 ? 2 : 0;
		out = SMouseMessage{first + offset, 0, MakePositionLParam(event.button.x, event.button.y)};
		return true;
	}
	if (event.type == SDL_MOUSEWHEEL)
	{
		int steps = event.wheel.y;
		if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED)
			steps = -steps;
		// A purely sideways scroll has no vertical step and gives no message.
		if (steps == 0)
			return false;
		const int16_t delta = static_cast<int16_t>(steps * WHEEL_NOTCH);
		// The step goes through uint16_t so that its sign stays within the high word: one notch
		// down is -120, or 0xFF88, and gives wParam 0xFF880000.
		out = SMouseMessage{MOUSE_MESSAGE_WHEEL, static_cast<int>(static_cast<uint32_t>(static_cast<uint16_t>(delta)) << 16), 0};
		return true;
	}
	return false;
}

bool CSdlKeyStateSource::IsKeyHeld(int code) const
{
	switch (code)
	{
	case VKEY_SHIFT: return (SDL_GetModState() & KMOD_SHIFT) != 0;
	case VKEY_CONTROL: return (SDL_GetModState() & KMOD_CTRL) != 0;
	case VKEY_ALT: return (SDL_GetModState() & KMOD_ALT) != 0;
	default: break;
	}
	const int scancode = MapVirtualKeyToSdlScancode(code);
	if (scancode == SDL_SCANCODE_UNKNOWN)
		return false;
	int keyCount = 0;
	const Uint8* state = SDL_GetKeyboardState(&keyCount);
	// The array belongs to SDL and is only read here; the count check keeps the index inside it.
	return state && scancode < keyCount && state[scancode] != 0;
}

CSdlKeyboard::CSdlKeyboard() = default;

bool CSdlKeyboard::HandleMessage(int message, int code, int lParam)
{
	// Characters are marked by their own value, so typing a small 'a' marks 65 for the key press
	// and 97 for the character.
	if (message == KEY_MESSAGE_DOWN || message == KEY_MESSAGE_CHARACTER)
		MarkDown(code);
	else if (message == KEY_MESSAGE_SYSTEM_DOWN)
	{
		if (lParam & KEY_ALT_HELD_FLAG)
			MarkDown(VKEY_ALT);
		MarkDown(code);
	}
	return true;
}

// Example: a key tapped between two frames is marked down and pressed. The first Update clears
// only the press, and the second, finding it neither pressed nor held, clears the down mark.
// Update only ever clears marks; a key that is held but sent no message is not picked up.
bool CSdlKeyboard::Update()
{
	const CKeyStateSource& held = GetKeyStateSource();
	for (int code = 0; code < KEY_COUNT; ++code)
	{
		// A key that went down since the last update counts as held once more, so a
		// press and release between two frames is seen for one frame.
		if (m_Down[code] && !m_Pressed[code] && !held.IsKeyHeld(code))
			m_Down[code] = 0;
		m_Pressed[code] = 0;
	}
	return true;
}

bool CSdlKeyboard::WasPressed(int code)
{
	return IsValidCode(code) && m_Pressed[code] != 0;
}

bool CSdlKeyboard::HasKeyEvent(int code, bool)
{
	return WasPressed(code);
}

bool CSdlKeyboard::AnyKeyPressed()
{
	for (unsigned char pressed : m_Pressed)
		if (pressed)
			return true;
	return false;
}

bool CSdlKeyboard::IsKeyDown(int code)
{
	return IsValidCode(code) && m_Down[code] != 0;
}

bool CSdlKeyboard::IsShiftDown()
{
	return IsKeyDown(VKEY_SHIFT);
}

bool CSdlKeyboard::IsAltDown()
{
	return IsKeyDown(VKEY_ALT);
}

bool CSdlKeyboard::IsCtrlDown()
{
	return IsKeyDown(VKEY_CONTROL);
}

CArray<int> CSdlKeyboard::GetPressedKeys()
{
	return CArray<int>();
}

CKeyEvent CSdlKeyboard::ParseKey(const CString& text)
{
	return ParseKeyName(text);
}

// The one place that sets the marks. Codes outside the arrays are ignored, so callers may pass on
// any message code unchecked.
void CSdlKeyboard::MarkDown(int code)
{
	if (!IsValidCode(code))
		return;
	m_Down[code] = 1;
	m_Pressed[code] = 1;
}

CSdlMouse::CSdlMouse(SDL_Window* window, bool fullScreen, int x, int y, int maxX, int maxY)
	: m_Position{x, y}, m_Bounds{maxX, maxY}, m_pWindow(window), m_FullScreen(fullScreen)
{
}

CSdlMouse::~CSdlMouse()
{
	FreeCursors();
}

void CSdlMouse::SetCursor(int index)
{
	// Index 0 is applied on every call, even when it is already current.
	if (index == m_Cursor && index != 0)
		return;
	m_Cursor = index;
	if (SDL_Cursor* cursor = GetCursorHandle(index))
		SDL_SetCursor(cursor);
}

void CSdlMouse::LoadCursors(const CArray<CString>& names)
{
	// Freeing first lets the cursors be loaded again without leaking the earlier set. The arrow
	// must exist before the loop, as slots fall back to it.
	FreeCursors();
	m_pArrow = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
	for (int slot = 0; slot < CURSOR_COUNT; ++slot)
	{
		const CString name = slot < names.GetSize() ? names.GetAt(slot) : CString();
		SDL_Cursor* cursor = nullptr;
		if (!name.IsEmpty())
		{
			CString reason;
			cursor = LoadCursorFile(name, reason);
			if (!cursor)
				MakeLogStream(__FILE__, __LINE__, LOG_KERNEL_RELEASE) << "Error loading cursor: " << reason;
		}
		m_Cursors[slot] = cursor ? cursor : m_pArrow;
	}
}

bool CSdlMouse::HandleMessage(int message, int wParam, int lParam)
{
	if (message >= MOUSE_MESSAGE_LEFT_DOWN && message <= MOUSE_MESSAGE_MIDDLE_DOUBLE)
	{
		const int x = lParam & 0xFFFF;
		const int y = (lParam >> 16) & 0xFFFF;
		// Only the coordinates of the message's own button are filled in; the button index and the
		// kind of message are the quotient and remainder of the same offset by 3. For 521 the
		// offset is 8: index 2, middle, and remainder 2, double click.
		SMouseButtonRecord record;
		const int button = GetButtonIndex(message);
		bool* down = nullptr;
		switch (button)
		{
		case 0: record.leftX = x; record.leftY = y; down = &m_LeftDown; break;
		case 1: record.rightX = x; record.rightY = y; down = &m_RightDown; break;
		default: record.middleX = x; record.middleY = y; down = &m_MiddleDown; break;
		}
		switch ((message - MOUSE_MESSAGE_LEFT_DOWN) % 3)
		{
		case 0:
			*down = true;
			// The button flag is set before observers run, so an observer asking the mouse sees
			// the new state.
			CMousePressObservable::NotifyObservers(&CMousePressObserver::OnMousePress, record);
			break;
		case 1:
			*down = false;
			CMouseReleaseObservable::NotifyObservers(&CMouseReleaseObserver::OnMouseRelease, record);
			break;
		default:
			CMouseDoubleClickObservable::NotifyObservers(&CMouseDoubleClickObserver::OnMouseDoubleClick, record);
			break;
		}
	}
	else if (message == MOUSE_MESSAGE_WHEEL)
	{
		// The cast to int16_t brings the sign back: 0xFF880000 gives -120, and -120 / 100
		// truncates to -1, one step per notch. Observers run before the step is added to the
		// total, so they still see the old total.
		const int16_t step = static_cast<int16_t>(static_cast<uint32_t>(wParam) >> 16);
		m_WheelDelta = step / 100;
		CMouseWheelObservable::NotifyObservers(&CMouseWheelObserver::OnMouseWheel, m_WheelDelta);
		m_WheelTotal += m_WheelDelta;
		m_WheelFresh = true;
	}
	else
		return false;
	m_MessageSeen = true;
	return true;
}

bool CSdlMouse::Update()
{
	m_MessageSeen = false;
	const SScreenPoint now = ReadCursorPosition();
	// The movement is measured from the stored position, not from the last polled one. Observers
	// receive the polled point before clamping, at a time when m_Delta is new but m_Position still
	// old.
	m_Delta = SScreenPoint{now.x - m_Position.x, now.y - m_Position.y};
	const bool moved = m_Delta.x != 0 || m_Delta.y != 0;
	if (moved)
		CMouseMoveObservable::NotifyObservers(&CMouseMoveObserver::OnMouseMove, now.x, now.y);
	m_Position.x += m_Delta.x;
	m_Position.y += m_Delta.y;
	ClampPosition();
	// A wheel step stays visible through the first update after its message.
	if (m_WheelFresh)
		m_WheelFresh = false;
	else
		m_WheelDelta = 0;
	return moved;
}

void CSdlMouse::SetSpeed(int speed)
{
	// Any other value leaves the current speed, which is 5 until a valid one is set.
	if (speed >= 1 && speed <= 4)
		m_Speed = speed;
}

void CSdlMouse::SetWheelScale(int scale)
{
	m_WheelScale = scale;
}

void CSdlMouse::SetPosition(int x, int y)
{
	// Only the stored position changes; SDL's pointer is not moved, so the next Update measures
	// its movement from this point.
	m_Position = SScreenPoint{x, y};
	ClampPosition();
}

void CSdlMouse::SetBounds(int maxX, int maxY)
{
	// The stored position is not clamped here but at the next Update or SetPosition.
	m_Bounds = SScreenPoint{maxX, maxY};
}

SScreenPoint CSdlMouse::GetPosition()
{
	// Polls SDL afresh without clamping, so the answer can differ from GetStoredPosition between
	// updates or outside the bounds.
	return ReadCursorPosition();
}

void CSdlMouse::ClampPosition()
{
	// Both bounds are inclusive: with a maximum of 799, x may be 0 to 799.
	if (m_Position.x < 0)
		m_Position.x = 0;
	if (m_Position.x > m_Bounds.x)
		m_Position.x = m_Bounds.x;
	if (m_Position.y < 0)
		m_Position.y = 0;
	if (m_Position.y > m_Bounds.y)
		m_Position.y = m_Bounds.y;
}

SDL_Cursor* CSdlMouse::GetCursorHandle(int index) const
{
	return index >= 0 && index < CURSOR_COUNT ? m_Cursors[index] : nullptr;
}

SScreenPoint CSdlMouse::ReadCursorPosition()
{
	int x = 0;
	int y = 0;
	// SDL answers from the state its event handling last stored, so the position advances as
	// events are pumped.
	SDL_GetMouseState(&x, &y);
	return SScreenPoint{x, y};
}

void CSdlMouse::FreeCursors()
{
	for (SDL_Cursor*& cursor : m_Cursors)
	{
		// Many slots may hold the same arrow, so it is skipped here and freed once after the loop.
		// Everything is null afterwards, which makes a second call, such as the destructor's, do
		// nothing.
		if (cursor && cursor != m_pArrow)
			SDL_FreeCursor(cursor);
		cursor = nullptr;
	}
	if (m_pArrow)
		SDL_FreeCursor(m_pArrow);
	m_pArrow = nullptr;
}
