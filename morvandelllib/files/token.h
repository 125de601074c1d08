#pragma once
// CToken: one token of the data-file format. A token is a small value record, an id
// that says what it is (punctuation, a kind of value, or a keyword of the keyword
// table) and its text of at most 255 characters. Tokens are copied by value, so
// lexers and readers never allocate per token.
//
// A token fresh from the text lexer is a view: its text stays in the lexer's buffer
// and is copied into the token only when someone asks for it as a terminated string
// (GetText, and the scans that need one). Reading a statement thus copies no text
// for keys, which are looked up by id, nor for values that convert from their bytes
// (GetBytes and GetLength). A copy of a token always holds its own text, so a copy
// stays valid after the lexer has moved on; the lexer and the reader turn the views
// they hold into copies before the buffer under them changes.
//
// Ids below 21 are punctuation and value kinds (ETokenId); 399 is both a 64-bit
// fixed-point value and the keyword "long_float"; every other id is a keyword
// (files/keywords.h): 11 and 21..1877 built in, 1878 and up added at run time.

#include "core/string.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

class CFixedPoint;
class CFixedPoint64;

enum ETokenId : int
{
	TOKEN_NONE = 0,           // no token / unclassified
	TOKEN_EQUALS = 1,         // "="
	TOKEN_QUOTE = 2,          // "\""
	TOKEN_OPEN_BRACE = 3,     // "{"
	TOKEN_CLOSE_BRACE = 4,    // "}"
	TOKEN_OPEN_PAREN = 5,     // "("
	TOKEN_CLOSE_PAREN = 6,    // ")"
	// Binary streams only: a keyword carried by its text ({2-byte length, bytes}),
	// mapped to this machine's id by the binary lexer. Run-time keywords (1878 and up)
	// differ between machines and runs, so they never travel as bare ids; the keyword
	// "long_float" travels this way too, because a bare 399 is a 64-bit value.
	TOKEN_KEYWORD_TEXT = 7,
	TOKEN_COMMA = 8,          // ","
	TOKEN_COMMENT = 9,        // "#"
	TOKEN_INT = 12,           // integer, and every number word of a text file
	TOKEN_FLOAT = 13,         // decimal number
	TOKEN_BOOL = 14,          // "yes" or "no"
	TOKEN_STRING = 15,        // string, without quotes
	TOKEN_NEWLINE = 16,       // text output only
	TOKEN_TAB = 17,           // text output only
	TOKEN_SPACE = 18,         // text output only
	TOKEN_END_OF_FILE = 19,
	TOKEN_UINT = 20,          // unsigned integer
	TOKEN_FIXEDPOINT64 = 399, // raw CFixedPoint64 value; also the keyword "long_float"
};

class CToken
{
public:
	static constexpr int MAX_TEXT_LENGTH = 255;
	// A copy moves a text shorter than this as one block of this many bytes, read from
	// a view's text too: whatever a token views must have them readable.
	static constexpr size_t VIEW_COPY_BLOCK = 32;

	CToken() = default;
	CToken(int id, const char* text) { Set(id, text); }
	CToken(const CToken& source) { CopyFrom(source); }
	CToken& operator=(const CToken& source)
	{
		if (this != &source)
			CopyFrom(source);
		return *this;
	}

	int GetId() const { return m_Id; }
	void SetId(int id) { m_Id = id; }
	bool Is(int id) const { return m_Id == id; }
	// The text, terminated (a view's text is copied into the token first).
	const char* GetText() const
	{
		if (m_pView != nullptr)
			Materialize();
		return m_Text;
	}
	// The text's GetLength() bytes, without a copy and not always terminated.
	const char* GetBytes() const { return m_pView != nullptr ? m_pView : m_Text; }
	// Bytes in the text (a binary string may hold a NUL byte before its end).
	int GetLength() const { return m_Length; }
	CString GetString() const { return CString(GetBytes(), m_Length); }
	// The text's bytes without a copy, valid while the token's text is (a view's until
	// its lexer moves on).
	std::string_view GetView() const { return std::string_view(GetBytes(), static_cast<size_t>(m_Length)); }
	// Whether the text is the given bytes exactly.
	bool TextEquals(const char* text, size_t length) const
	{
		return length == m_Length && std::memcmp(GetBytes(), text, length) == 0;
	}
	// Id 0 and an empty text.
	void Clear()
	{
		m_Id = TOKEN_NONE;
		m_Length = 0;
		m_pView = nullptr;
		m_Text[0] = '\0';
	}

	// Setters: each sets the id and the text; texts are cut to 255 characters.
	void Set(int id, const CString& text) { Set(id, text.GetCharPtr(), static_cast<size_t>(text.GetLength())); }
	void Set(int id, const char* text);
	void Set(int id, const char* text, size_t length);
	void SetInt(int value);                  // 12, "%d"
	void SetInt64(int64_t value);            // 12, "%lld"
	void SetUInt(unsigned value);            // 20, "%u"
	void SetFloat(float value);              // 13, "%f"
	void SetBool(bool value);                // 14, "yes" / "no"
	void SetString(const CString& text) { Set(TOKEN_STRING, text); }
	void SetText(const char* text) { Set(TOKEN_STRING, text); }
	void SetFixedPoint(const CFixedPoint& value);      // 13, "%d.%03d" of whole part and thousandths
	void SetFixedPoint64(const CFixedPoint64& value);  // 399, "%lld" of the raw value
	// The same as Set(source's id, source's text, source's length). Short texts, the
	// common case, move as one fixed-size block, which compiles to a few register
	// moves instead of a library call; the bytes past the terminator are never read.
	// A view is read from the lexer's buffer, which has readable padding behind every
	// text, so the block never reads past memory of its own.
	void CopyFrom(const CToken& source)
	{
		constexpr size_t BLOCK = VIEW_COPY_BLOCK;
		const size_t length = source.m_Length;
		const char* text = source.GetBytes();
		if (length < BLOCK)
		{
			char block[BLOCK];
			std::memcpy(block, text, BLOCK);
			std::memcpy(m_Text, block, BLOCK);
		}
		else
			std::memmove(m_Text, text, length);
		m_Text[length] = '\0';
		m_Length = source.m_Length;
		m_Id = source.m_Id;
		m_pView = nullptr;
	}
	// Whether the text is still in the lexer's buffer.
	bool IsView() const { return m_pView != nullptr; }
	// Copies a view's text into the token; nothing for a token that holds its own.
	void Materialize() const
	{
		if (m_pView == nullptr)
			return;
		std::memcpy(m_Text, m_pView, m_Length);
		m_Text[m_Length] = '\0';
		m_pView = nullptr;
	}

	// Getters. The scans follow the scanf conversions named and answer false when
	// nothing converts (the target is then left alone, except by ScanUShort).
	int GetInt() const;                      // leading decimal integer, 0 when none
	bool ScanInt(int& value) const;          // "%i": "0x" hexadecimal, leading "0" octal
	bool ScanUInt(unsigned& value) const;    // "%u"
	bool ScanUShort(uint16_t& value) const;  // "%u", low 16 bits; 0 on failure
	bool ScanHex(unsigned& value) const;     // "%x"
	bool ScanInt64(int64_t& value) const;    // "%lld"
	bool ScanFloat(float& value) const;      // "%f"
	bool ScanDigit(char& value) const;       // first character minus '0'; false for a non-digit
	// "yes" true, "no" false, without regard to case; otherwise false, nothing stored.
	bool GetBool(bool& value) const;
	// Decimal text to thousandths: up to three fraction digits, further ones dropped.
	CFixedPoint GetFixedPoint() const;
	// The same conversion, false when the text has no leading integer ("%i").
	bool ParseFixedPoint(CFixedPoint& value) const;
	// Id 399: the text is the raw value. Any other id: decimal text to 15 fraction bits.
	bool GetFixedPoint64(CFixedPoint64& value) const;

	// The raw values behind the fixed-point conversions above.
	int32_t GetFixedPointRaw() const;
	bool ParseFixedPointRaw(int32_t& raw) const;
	int64_t GetFixedPoint64Raw() const;
	void SetFixedPointRaw(int32_t thousandths);
	// The text SetFixedPointRaw gives, written at out (at most FIXED_POINT_TEXT_MAX
	// bytes, no terminator); the end of the text.
	static constexpr size_t FIXED_POINT_TEXT_MAX = 12;
	static char* FormatFixedPointRaw(int32_t thousandths, char* out);
	void SetFixedPoint64Raw(int64_t raw);

private:
	// The lexers build the text in place or point into their buffer.
	friend class CTextLexer;
	friend class CBinaryLexer;
	// The reader keeps the key and the value of a statement as views of the lexer's.
	friend class CReader;

	// The same token, a view where the source is one (the reader's statement tokens).
	void ShareFrom(const CToken& source)
	{
		if (source.m_pView == nullptr)
		{
			CopyFrom(source);
			return;
		}
		m_pView = source.m_pView;
		m_Length = source.m_Length;
		m_Id = source.m_Id;
	}
	void SetView(int id, const char* bytes, size_t length)
	{
		m_Id = id;
		m_Length = static_cast<uint8_t>(length);
		m_pView = bytes;
	}

	int32_t m_Id = TOKEN_NONE;
	uint8_t m_Length = 0;
	// The text in the lexer's buffer, or null when the token holds it in m_Text. Both
	// change when a const token is asked for its terminated text.
	mutable const char* m_pView = nullptr;
	mutable char m_Text[MAX_TEXT_LENGTH + 1] = {};
};
