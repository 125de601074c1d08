#include "files/reader.h"
#include "files/readerdecimal.h"

#include "core/fixedpoint.h"
#include "core/id.h"
#include "core/list.h"
#include "files/builtinkey.h"
#include "files/keywords.h"
#include "files/lexer.h"
#include "files/lexerstep.h"
#include "files/persistent.h"

#include <bit>
#include <cstring>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

using reader_decimal::EightDigitsValue;
using reader_decimal::NonDigitBytes;
using reader_decimal::ParseWordDecimal;

namespace
{
// Copies only the bytes in use: a token holds 256 bytes of text, most of them unused.
inline void CopyToken(CToken& target, const CToken& source)
{
	target.CopyFrom(source);
}

inline bool IsBlockEnd(const CToken& token)
{
	return token.Is(TOKEN_CLOSE_BRACE) || token.Is(TOKEN_END_OF_FILE);
}

// Value kinds that hold a number: every number of a text file is 12; binary streams
// also carry floats (13).
inline bool IsNumber(const CToken& token)
{
	return token.Is(TOKEN_INT) || token.Is(TOKEN_FLOAT) || token.Is(TOKEN_UINT);
}

// Whether a token's text holds a newline. A short text is tested 32 bytes at a time
// from its start: a token's bytes have readable padding behind them at least that far
// (the lexer's buffer behind a view, the token's own text otherwise), as the token's
// own copy relies on.
inline bool HoldsNewline(const char* bytes, int length)
{
#if defined(__SSE2__)
	if (length < 32)
	{
		const __m128i newline = _mm_set1_epi8('\n');
		const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
		const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + 16));
		const uint32_t found = static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(low, newline))) |
		                       static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(high, newline))) << 16;
		return (found & ((1u << length) - 1u)) != 0;
	}
#endif
	return std::memchr(bytes, '\n', static_cast<size_t>(length)) != nullptr;
}

// The common decimal forms, read from the token's bytes in one pass: "[-]W" or
// "[-]W.F" filling the whole text, W being "0" or 1 to 9 digits without a leading
// zero and F 1 to 3 digits. For these the general conversion (CToken::ParseFixedPoint)
// gives the same thousandths; any other text answers false and is left to it.
inline bool ParseShortDecimal(const char* text, int length, int32_t& raw)
{
	if constexpr (std::endian::native == std::endian::little)
	{
		// The loop below takes what the word conversion leaves (a whole part of 5 to 7
		// digits before a point).
		if (length >= 1 && length <= 8 && ParseWordDecimal(text, length, raw))
			return true;
	}
	const char* p = text;
	const char* const end = text + length;
	const bool negative = length > 0 && *p == '-';
	p += negative;
	const char* const start = p;
	uint32_t whole = 0;
	for (unsigned digit; p != end && (digit = static_cast<unsigned>(static_cast<unsigned char>(*p)) - '0') <= 9; ++p)
		whole = whole * 10 + digit;   // wraps harmlessly for texts refused below
	const ptrdiff_t wholeDigits = p - start;
	if (wholeDigits == 0 || wholeDigits > 9 || (*start == '0' && wholeDigits > 1))
		return false;
	uint32_t fraction = 0;
	if (p != end)
	{
		if (*p != '.')
			return false;
		++p;
		const ptrdiff_t fractionDigits = end - p;
		if (fractionDigits < 1 || fractionDigits > 3)
			return false;
		for (; p != end; ++p)
		{
			const unsigned digit = static_cast<unsigned>(static_cast<unsigned char>(*p)) - '0';
			if (digit > 9)
				return false;
			fraction = fraction * 10 + digit;
		}
		static constexpr uint32_t SCALE[4] = {1, 100, 10, 1};
		fraction *= SCALE[fractionDigits];
	}
	const uint32_t magnitude = whole * 1000u + fraction;
	raw = static_cast<int32_t>(negative ? 0u - magnitude : magnitude);
	return true;
}

// Plain decimal integers, read from the token's bytes: "[-]D" filling the whole text,
// D being "0" or 1 to 9 digits without a leading zero (which "%i" would take as octal).
// The scans give these the same value; any other text answers false and is left to
// them.
inline bool ParseShortInteger(const char* text, int length, int32_t& value)
{
	const char* p = text;
	const char* const end = text + length;
	const bool negative = length > 0 && *p == '-';
	p += negative;
	const ptrdiff_t digits = end - p;
	if (digits < 1 || digits > 9 || (*p == '0' && digits > 1))
		return false;
	int32_t magnitude = 0;
	for (; p != end; ++p)
	{
		const unsigned digit = static_cast<unsigned>(static_cast<unsigned char>(*p)) - '0';
		if (digit > 9)
			return false;
		magnitude = magnitude * 10 + static_cast<int32_t>(digit);
	}
	value = negative ? -magnitude : magnitude;
	return true;
}

const char* const KIND_UNEXPECTED = "Unexpected";
const char* const KIND_MALFORMED = "Malformed";
}  // namespace

CString CReaderError::Format() const
{
	return m_Kind + " token: " + m_Text + ", near line: " + CString(m_Line);
}

CReader::CReader(CLexer& lexer, const CString& fileName)
	: m_pLexer(&lexer), m_pTextLexer(lexer.GetTextLexer()), m_FileName(fileName), m_Binary(lexer.IsBinary())
{
	HoldViews();
}

CReader::CReader(std::unique_ptr<CLexer> lexer, const CString& fileName) : CReader(*lexer, fileName)
{
	m_pOwnedLexer = std::move(lexer);
}

CReader::CReader(std::unique_ptr<CLexer> lexer, const CPairs& pairs, const CString& fileName)
	: CReader(std::move(lexer), fileName)
{
	m_Pairs = pairs;
}

CReader::~CReader()
{
	if (m_SharesViews)
	{
		m_pLexer->ReleaseViews(&m_Key);
		m_pLexer->ReleaseViews(&m_Value);
	}
}

void CReader::HoldViews()
{
	if (!m_pLexer->HoldViews(&m_Key))
		return;
	if (!m_pLexer->HoldViews(&m_Value))
	{
		m_pLexer->ReleaseViews(&m_Key);
		return;
	}
	m_SharesViews = true;
}

bool CReader::IsKey(int key, const char* text) const
{
	// The text's id; a text that is no keyword yet is added.
	return IsKey(key, GetOrAddKeywordId(text), text);
}

bool CReader::IsKey(int key, int id, const char* text) const
{
	if (key == id)
		return true;
	// A key with a built-in keyword id (11, 21 and up) holds that keyword's text, which is
	// plain letters, digits and "_": its text equals a keyword's, with or without regard
	// to case, just where that keyword has its id. (399 is also a 64-bit value, whose
	// text is a number.) Any other key is compared by its text.
	const int keyId = m_Key.GetId();
	if (id != 0 && IsBuiltInKeywordId(keyId) && keyId != TOKEN_FIXEDPOINT64)
		return keyId == id;
	return CString::EqualsNoCase(m_Key.GetView(), text);
}

int GetBuiltInKey(const CReader& reader, int key)
{
	const CToken& statementKey = reader.GetKey();
	const auto builtIn = [](int id) { return IsBuiltInKeywordId(id) && id != TOKEN_FIXEDPOINT64; };
	// As IsKey decides: a key with a built-in id is that keyword, whatever its text; any
	// other key is compared by its text, without regard to case, which is how the table
	// finds built-in keywords by text.
	if (builtIn(key))
		return key;
	if (builtIn(statementKey.GetId()))
		return statementKey.GetId();
	const int id = LookupKeyword(statementKey.GetBytes(), static_cast<size_t>(statementKey.GetLength()));
	return builtIn(id) ? id : 0;
}

bool CReader::TakeKeylessBlock()
{
	// A block without a key is its own value, so that whoever skips the statement skips
	// the whole block.
	m_Equals.Clear();
	m_Value.ShareFrom(m_Key);
	m_HasValue = true;
	m_BlockPending = true;
	return true;
}

bool CReader::TakeNoValue()
{
	m_Value.Clear();
	RecordMalformed(m_Key);
	return true;
}

void CReader::TakeEquals()
{
	CopyToken(m_Equals, m_pLexer->GetToken());
}

void CReader::SetEquals()
{
	m_Equals.Set(TOKEN_EQUALS, "=", 1);
}

void CReader::ReadStatements(CPersistent& object)
{
	if (m_pTextLexer == nullptr)
	{
		while (ReadNextBeforeBlockEnd())
			object.ReadToken(*this, m_Key.GetId());
		return;
	}
	// Whether the key and the value are views is settled when the reader is made: the
	// loop is made once for each answer, so that a statement asks neither.
	CTextLexer& lexer = *m_pTextLexer;
	const auto readAll = [this, &lexer, &object](auto sharesViews) __attribute__((always_inline)) {
		for (;;)
		{
			// Views: the step writes the value into m_Value itself.
			constexpr bool views = decltype(sharesViews)::value;
			const CTextLexer::EStatement read = lexer.StatementStep(m_Key, views, true, views ? &m_Value : nullptr, true);
			if (read == CTextLexer::EStatement::VALUE || read == CTextLexer::EStatement::BLOCK_VALUE)
			{
				// TakeStatement's common case, here in the loop, which the compiler would
				// otherwise leave as a call per statement.
				if constexpr (!views)
					m_Value.CopyFrom(lexer.m_Token);
				SetValueFlags(read);
			}
			else if (read == CTextLexer::EStatement::END || !TakeStatement(read))
				return;
			object.ReadToken(*this, m_Key.GetId());
		}
	};
	if (m_SharesViews)
		readAll(std::true_type{});
	else
		readAll(std::false_type{});
}

void CReader::SkipBlock()
{
	if (!m_BlockPending)
		return;
	m_BlockPending = false;
	SkipToBlockEnd(1);
}

void CReader::SkipToBlockEnd(int depth)
{
	m_pLexer->SkipToBlockClose(depth);
}

void CReader::ReadObject(CPersistent& object)
{
	if (!EnterBlock())
		return;
	if (m_Nesting >= MAX_NESTING)
	{
		RecordMalformed(m_Value);
		SkipToBlockEnd(1);
		return;
	}
	++m_Nesting;
	object.ReadBlock(*this);
	--m_Nesting;
}

CPersistent* CReader::ReadFactoryObject(CFactory& factory)
{
	if (!ReadNextBeforeBlockEnd())
		return nullptr;
	CPersistent* object = factory.Create(*this, m_Key.GetId());
	if (!object)
	{
		SkipBlock();
		return nullptr;
	}
	ReadObject(*object);
	return object;
}

CString CReader::GetErrorText() const
{
	CString text;
	for (const CReaderError& error : m_Errors)
	{
		text += error.Format();
		text += "\n";
	}
	return text;
}

const CString& CReader::GetFileName() const
{
	const CString& lexerName = m_pLexer->GetFileName();
	return lexerName.IsEmpty() ? m_FileName : lexerName;
}

int CReader::GetLineNumber() const
{
	return m_pLexer->GetLineNumber();
}

CString CReader::GetLocation() const
{
	return " file: " + GetFileName() + " line: " + CString(GetLineNumber());
}

void CReader::ReportUnexpected()
{
	Record(KIND_UNEXPECTED, m_Key.GetString());
	SkipBlock();
}

void CReader::ReportMalformed()
{
	RecordMalformed(m_pLexer->GetToken());
}

bool CReader::Expect(int id)
{
	if (m_pLexer->GetToken().Is(id))
		return true;
	ReportMalformed();
	return false;
}

void CReader::Record(const char* kind, const CString& text)
{
	m_Errors.emplace_back(kind, GetLineNumber(), text);
}

void CReader::RecordMalformed(const CToken& token)
{
	Record(KIND_MALFORMED, token.GetString());
}

// Scalar values ------------------------------------------------------------------------

bool CReader::BeginScalar()
{
	if (!m_HasValue)
		return false;
	if (m_BlockPending)
	{
		RecordMalformed(m_Value);
		SkipBlock();
		return false;
	}
	return true;
}

bool CReader::ReadString(CString& target, bool allowNewlines)
{
	// The text goes straight into the target's storage, with no temporary string. A short
	// value without a newline, the common case, is taken here; every other case out of
	// line, so that this one saves no registers for them.
	const int length = m_Value.GetLength();
	const char* const bytes = m_Value.GetBytes();
	if (m_HasValue && !m_BlockPending && length < 32 && (allowNewlines || !HoldsNewline(bytes, length)))
	{
		target.Assign(bytes, length);
		return true;
	}
	const auto readOther = [this, &target, allowNewlines]() __attribute__((noinline)) {
		if (!BeginScalar())
			return false;
		const int otherLength = m_Value.GetLength();
		const char* const otherBytes = m_Value.GetBytes();
		if (!allowNewlines && HoldsNewline(otherBytes, otherLength))
		{
			RecordMalformed(m_Value);
			target = "Unreadable String";
			return false;
		}
		target.Assign(otherBytes, otherLength);
		return true;
	};
	return readOther();
}

// The scalar readers share one shape: convert the value token, else record it.
#define READER_SCALAR(conversion)          \
	if (!BeginScalar())                    \
		return false;                      \
	if (conversion)                        \
		return true;                       \
	RecordMalformed(m_Value);              \
	return false

bool CReader::ReadBoolGeneral(bool& target)
{
	READER_SCALAR(m_Value.GetBool(target));
}

bool CReader::ReadInt(int& target)
{
	int32_t plain = 0;
	if (m_HasValue && ParseShortInteger(m_Value.GetBytes(), m_Value.GetLength(), plain))
	{
		target = plain;   // a plain number is never a block: nothing to skip
		return true;
	}
	READER_SCALAR(m_Value.ScanInt(target));
}

bool CReader::ReadUInt(unsigned& target)
{
	int32_t plain = 0;
	if (m_HasValue && ParseShortInteger(m_Value.GetBytes(), m_Value.GetLength(), plain))
	{
		target = static_cast<unsigned>(plain);   // "%u" takes a minus sign modulo 2^32
		return true;
	}
	READER_SCALAR(m_Value.ScanUInt(target));
}

bool CReader::ReadUShort(uint16_t& target)
{
	int32_t plain = 0;
	if (m_HasValue && ParseShortInteger(m_Value.GetBytes(), m_Value.GetLength(), plain))
	{
		target = static_cast<uint16_t>(plain);
		return true;
	}
	READER_SCALAR(m_Value.ScanUShort(target));
}

bool CReader::ReadHex(unsigned& target)
{
	READER_SCALAR(m_Value.ScanHex(target));
}

bool CReader::ReadDigit(char& target)
{
	READER_SCALAR(m_Value.ScanDigit(target));
}

bool CReader::ReadFloat(float& target)
{
	READER_SCALAR(m_Value.ScanFloat(target));
}

#undef READER_SCALAR

namespace
{
// A fixed-point value in the form of the stream: binary streams carry the raw
// thousandths, text files the decimal value.
bool ConvertFixedPoint(const CToken& token, bool binary, CFixedPoint& target)
{
	if (binary)
	{
		int raw = 0;
		if (!token.ScanInt(raw))
			return false;
		target = CFixedPoint::FromRaw(raw);
		return true;
	}
	return token.ParseFixedPoint(target);
}
}  // namespace

bool CReader::ReadFixedPointGeneral(CFixedPoint& target)
{
	if (!BeginScalar())
		return false;
	int32_t raw = 0;
	if (!m_Binary && ParseShortDecimal(m_Value.GetBytes(), m_Value.GetLength(), raw))
	{
		target = CFixedPoint::FromRaw(raw);
		return true;
	}
	if (ConvertFixedPoint(m_Value, IsBinary(), target))
		return true;
	RecordMalformed(m_Value);
	return false;
}

bool CReader::ReadFixedPoint64(CFixedPoint64& target)
{
	if (!BeginScalar())
		return false;
	if (m_Value.Is(TOKEN_FIXEDPOINT64) || IsBinary())
	{
		int64_t raw = 0;
		if (!m_Value.ScanInt64(raw))
		{
			RecordMalformed(m_Value);
			return false;
		}
		target = CFixedPoint64::FromRaw(raw);
		return true;
	}
	if (m_Value.GetFixedPoint64(target))
		return true;
	RecordMalformed(m_Value);
	return false;
}

// Block values -------------------------------------------------------------------------

bool CReader::EnterBlock()
{
	if (!m_HasValue)
		return false;
	if (!m_BlockPending)
	{
		RecordMalformed(m_Value);
		return false;
	}
	m_BlockPending = false;
	return true;
}

bool CReader::ReadNextInBlock()
{
	if (ReadNextBeforeBlockEnd())
		return true;
	// A "}" is consumed; the end of the input stays.
	if (PeekToken().Is(TOKEN_CLOSE_BRACE))
		m_pLexer->ReadToken();
	return false;
}

bool CReader::NextInBlock(bool& closed)
{
	while (!closed)
	{
		if (!m_pLexer->ReadToken())
		{
			closed = true;  // the input ends inside the block: it ends there
			return false;
		}
		const CToken& token = m_pLexer->GetToken();
		if (token.Is(TOKEN_CLOSE_BRACE))
		{
			closed = true;
			return false;
		}
		if (!token.Is(TOKEN_OPEN_BRACE))
			return true;
		// No block reader expects a nested block: drop it whole.
		RecordMalformed(token);
		SkipToBlockEnd(1);
	}
	return false;
}

void CReader::EndBlockValue(bool closed)
{
	bool reported = false;
	while (NextInBlock(closed))
	{
		if (!reported)
			ReportMalformed();
		reported = true;
	}
}

bool CReader::RequireInBlock(bool& closed)
{
	if (closed)
		return false;
	if (NextInBlock(closed))
		return true;
	ReportMalformed();  // the block ends before what it must hold
	return false;
}

bool CReader::NumberInBlock(bool& closed)
{
	if (!RequireInBlock(closed))
		return false;
	if (IsNumber(m_pLexer->GetToken()))
		return true;
	ReportMalformed();
	return false;
}

bool CReader::ReadPointEntry(int keyword, bool& closed)
{
	if (!RequireInBlock(closed))
		return false;
	Expect(keyword);
	if (!RequireInBlock(closed))
		return false;
	Expect(TOKEN_EQUALS);
	return NumberInBlock(closed);
}

bool CReader::ReadVector3(float values[3])
{
	if (!EnterBlock())
		return false;
	const size_t before = m_Errors.size();
	bool closed = false;
	for (int i = 0; i < 3 && !closed; ++i)
		if (NumberInBlock(closed) && !m_pLexer->GetToken().ScanFloat(values[i]))
			ReportMalformed();
	EndBlockValue(closed);
	return m_Errors.size() == before;
}

bool CReader::ReadVector4(float values[4])
{
	if (!EnterBlock())
		return false;
	const size_t before = m_Errors.size();
	bool closed = false;
	for (int i = 0; i < 4 && !closed; ++i)
		if (NumberInBlock(closed) && !m_pLexer->GetToken().ScanFloat(values[i]))
			ReportMalformed();
	EndBlockValue(closed);
	return m_Errors.size() == before;
}

bool CReader::ReadIntPoint(int& x, int& y)
{
	if (!EnterBlock())
		return false;
	const size_t before = m_Errors.size();
	bool closed = false;
	if (ReadPointEntry(KW_x, closed) && !m_pLexer->GetToken().ScanInt(x))
		ReportMalformed();
	if (ReadPointEntry(KW_y, closed) && !m_pLexer->GetToken().ScanInt(y))
		ReportMalformed();
	EndBlockValue(closed);
	return m_Errors.size() == before;
}

bool CReader::ReadFloatPoint(float& x, float& y)
{
	if (!EnterBlock())
		return false;
	const size_t before = m_Errors.size();
	bool closed = false;
	if (ReadPointEntry(KW_x, closed) && !m_pLexer->GetToken().ScanFloat(x))
		ReportMalformed();
	if (ReadPointEntry(KW_y, closed) && !m_pLexer->GetToken().ScanFloat(y))
		ReportMalformed();
	EndBlockValue(closed);
	return m_Errors.size() == before;
}

bool CReader::ReadFixedPointPoint(CFixedPoint& x, CFixedPoint& y)
{
	if (!EnterBlock())
		return false;
	const size_t before = m_Errors.size();
	const bool binary = IsBinary();
	bool closed = false;
	if (ReadPointEntry(KW_x, closed) && !ConvertFixedPoint(m_pLexer->GetToken(), binary, x))
		ReportMalformed();
	if (ReadPointEntry(KW_y, closed) && !ConvertFixedPoint(m_pLexer->GetToken(), binary, y))
		ReportMalformed();
	EndBlockValue(closed);
	return m_Errors.size() == before;
}

namespace
{
// An id block read in one step (see CReader::ReadId): the lexer's window, the place
// reached and the newlines passed, the blocks open, the values read, and the last
// statement's key and digits, for the key and the value it leaves. Nothing of it is
// stored in the lexer or the reader before the whole shape has matched.
struct SIdShape
{
	const unsigned char* data;
	size_t pos;
	size_t depth;
	int newlines = 0;
	uint32_t id = 0;
	uint32_t type = 0;
	int key = 0;
	size_t keyAt = 0;
	size_t keyLength = 0;
	size_t digitsAt = 0;
	size_t digitCount = 0;

	// White space; a newline first takes the tabs that begin the next line, up to 7 of
	// them from one 8-byte word. Their count is guessed from the blocks open (a
	// statement's line is indented once more than the "}"'s), as the word step guesses it.
	__attribute__((always_inline)) void SkipWhite(size_t guess)
	{
		using namespace text_lexer_step;
		if (data[pos] == '\n')
		{
			++newlines;
			++pos;
			pos += GuessedLeadingTabs(data + pos, guess);
		}
		SkipWhiteSpace(data, pos, newlines);
	}

	// One statement "key=digits" after white space: false where the bytes have another
	// shape.
	__attribute__((always_inline)) bool ReadStatement()
	{
		using namespace text_lexer_step;
		SkipWhite(depth);
		uint64_t keyBytes;
		std::memcpy(&keyBytes, data + pos, sizeof(keyBytes));
		// "id=", "type=" and "idtype=" as the low bytes of a word.
		constexpr uint64_t ID_EQUALS = 0x3d6469ull;
		constexpr uint64_t TYPE_EQUALS = 0x3d65707974ull;
		constexpr uint64_t IDTYPE_EQUALS = 0x3d657079746469ull;
		if ((keyBytes & 0xffffffull) == ID_EQUALS)
		{
			key = KW_id;
			keyLength = 2;
		}
		else if ((keyBytes & 0xffffffffffull) == TYPE_EQUALS)
		{
			key = KW_type;
			keyLength = 4;
		}
		else if ((keyBytes & 0xffffffffffffffull) == IDTYPE_EQUALS)
		{
			key = KW_idtype;
			keyLength = 6;
		}
		else
			return false;
		keyAt = pos;
		const size_t start = pos + keyLength + 1;
		// The digits up to the first byte that is no digit, from one 8-byte word: a run of
		// 8 or more is left to the statements.
		uint64_t word;
		std::memcpy(&word, data + start, sizeof(word));
		const uint64_t digits = word ^ 0x3030303030303030ull;
		const uint64_t others = NonDigitBytes(digits);
		const unsigned count = others != 0 ? static_cast<unsigned>(__builtin_ctzll(others)) / 8 : 0;
		if (count == 0)
			return false;
		// The number's word must end here. (Leading zeros change nothing: the statements
		// read both parts as unsigned decimals. Where the window's sentinel ends the
		// number, the next key or the "}" is missing.)
		const size_t end = start + count;
		const uint8_t endClass = BYTE_CLASSES.m_Class[data[end]];
		if (endClass == 0)
			return false;
		const uint32_t number = EightDigitsValue(digits << (8 * (8 - count)));
		if (key == KW_id)
			id = number;
		else
			type = number;
		digitsAt = start;
		digitCount = count;
		// The white space after it is the next statement's, or the "}"'s.
		pos = end;
		return true;
	}
};
} // namespace

bool CReader::ReadId(CID& target)
{
	if (!EnterBlock())
		return false;
	// The id block as saves write it, after its "{": two statements "key=digits", each key
	// "id", "type" or "idtype" in lower case with its "=" right after it, the digits a
	// plain decimal of 1 to 7 digits ended by white space or a delimiter, then the block's
	// "}", all inside the lexer's window with nothing but white space between. When the
	// bytes have that shape, they are read in one step: the "}" is consumed, and the
	// lexer, the key, the value and the flags are left as reading each statement in turn
	// would leave them. Anything else is read statement by statement, from the "{" on.
	// Little-endian machines only (the keys and the digits are taken as 8-byte words).
	if constexpr (std::endian::native == std::endian::little)
	{
		if (m_pTextLexer != nullptr && !m_pTextLexer->m_Replay && ReadIdInOneStep(target))
			return true;
	}
	return ReadIdStatements(target);
}

__attribute__((always_inline)) inline bool CReader::ReadIdInOneStep(CID& target)
{
	CTextLexer& lexer = *m_pTextLexer;
	// Every test fails on the window's sentinel (a quote), and the padding behind it
	// keeps the 8-byte reads inside readable memory.
	SIdShape shape{lexer.m_Data, lexer.m_Pos, static_cast<size_t>(lexer.m_OpenBlocks)};
	if (!shape.ReadStatement() || !shape.ReadStatement())
		return false;
	shape.SkipWhite(shape.depth - 1);
	if (shape.data[shape.pos] != '}')
		return false;
	lexer.m_Line += shape.newlines;
	lexer.m_NewlinePending = false;
	lexer.TakeCloseBrace(shape.data, shape.pos);
	const char* const keyText = reinterpret_cast<const char*>(shape.data + shape.keyAt);
	const char* const digitText = reinterpret_cast<const char*>(shape.data + shape.digitsAt);
	if (m_SharesViews)
	{
		m_Key.SetView(shape.key, keyText, shape.keyLength);
		m_Value.SetView(TOKEN_INT, digitText, shape.digitCount);
	}
	else
	{
		m_Key.Set(shape.key, keyText, shape.keyLength);
		m_Value.Set(TOKEN_INT, digitText, shape.digitCount);
	}
	m_HasValue = true;
	m_BlockPending = false;
	if (!m_Equals.Is(TOKEN_EQUALS))
		SetEquals();
	target = CID(static_cast<int32_t>(static_cast<uint16_t>(shape.type)), static_cast<int32_t>(shape.id));
	return true;
}

bool CReader::ReadIdStatements(CID& target)
{
	const size_t before = m_Errors.size();
	unsigned id = 0;
	uint16_t type = 0;
	// ReadNextBeforeBlockEnd, with the text lexer's statement step inlined.
	const auto nextStatement = [this] {
		if (m_pTextLexer == nullptr)
			return ReadNextBeforeBlockEnd();
		const CTextLexer::EStatement read = m_pTextLexer->StatementStep(m_Key, m_SharesViews, true);
		return read != CTextLexer::EStatement::END && TakeStatement(read);
	};
	for (int statements = 0;; ++statements)
	{
		if (statements < 2)
		{
			if (!nextStatement())
			{
				m_pLexer->ReadToken();   // the "}" or the end
				break;
			}
		}
		else
		{
			if (IsBlockEnd(PeekToken()))
			{
				m_pLexer->ReadToken();
				break;
			}
			// More than an id and a type: the rest of the block is not ours to read as
			// statements of the level around it.
			ReportMalformed();
			SkipToBlockEnd(1);
			break;
		}
		switch (m_Key.GetId())
		{
		case KW_id:
			ReadUInt(id);
			break;
		case KW_idtype:
		case KW_type:
			ReadUShort(type);
			break;
		case KW_machineid:
		{
			uint16_t machine = 0;
			ReadUShort(machine);
			break;
		}
		default:
			RecordMalformed(m_Key);
			SkipBlock();
			break;
		}
	}
	target = CID(static_cast<int32_t>(type), static_cast<int32_t>(id));
	return m_Errors.size() == before;
}

bool CReader::ReadConcatenatedStrings(CString& target)
{
	if (!EnterBlock())
		return false;
	const size_t before = m_Errors.size();
	CString joined;
	bool closed = false;
	while (NextInBlock(closed))
	{
		CopyToken(m_Value, m_pLexer->GetToken());
		const size_t length = static_cast<size_t>(m_Value.GetLength());
		if (std::memchr(m_Value.GetText(), '\n', length))
		{
			RecordMalformed(m_Value);
			joined += "Unreadable String";
		}
		else
		{
			joined += CString(m_Value.GetText(), static_cast<int>(length));
		}
	}
	target = std::move(joined);
	return m_Errors.size() == before;
}

template <class TValue, class TKeep>
bool CReader::ReadNumberList(bool (CToken::*scan)(TValue&) const, TKeep keep)
{
	if (!EnterBlock())
		return false;
	const size_t before = m_Errors.size();
	bool closed = false;
	while (NextInBlock(closed))
	{
		const CToken& token = m_pLexer->GetToken();
		TValue value{};
		if (IsNumber(token) && (token.*scan)(value))
			keep(value);
		else
			ReportMalformed();
	}
	return m_Errors.size() == before;
}

bool CReader::ReadIntList(CList<int>& target)
{
	return ReadNumberList(&CToken::ScanInt, [&target](int value) { target.AddTail(value); });
}

bool CReader::ReadFloatList(std::vector<float>& target)
{
	target.clear();
	return ReadNumberList(&CToken::ScanFloat, [&target](float value) { target.push_back(value); });
}

bool CReader::ReadUShortList(std::vector<uint16_t>& target)
{
	target.clear();
	return ReadNumberList(&CToken::ScanUShort, [&target](uint16_t value) { target.push_back(value); });
}

bool CReader::ReadTopLevelTokens(std::vector<CToken>& target)
{
	target.clear();
	if (!EnterBlock())
		return false;
	int depth = 0;
	while (m_pLexer->ReadToken())
	{
		const CToken& token = m_pLexer->GetToken();
		if (token.Is(TOKEN_OPEN_BRACE))
			++depth;
		else if (token.Is(TOKEN_CLOSE_BRACE))
		{
			if (depth == 0)
				break;
			--depth;
		}
		else if (depth == 0)
			target.push_back(token);
	}
	return true;
}
