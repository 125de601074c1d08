#include "files/writer.h"

#include "core/fixedpoint.h"
#include "core/id.h"
#include "core/list.h"
#include "files/discfile.h"
#include "files/file.h"
#include "files/keywords.h"
#include "files/memoryfile.h"
#include "files/persistent.h"

#include <charconv>
#include <cstdio>
#include <cstring>

namespace
{
// Characters that end a bare word of the text form (besides white space).
bool EndsBareWord(unsigned char c)
{
	switch (c)
	{
	case ' ': case '\t': case '\r': case '\n': case '\v': case '\f':
	case '!': case '#': case '(': case ')': case ',': case ';': case '=': case '{': case '}': case '"':
		return true;
	default:
		return false;
	}
}

// A text that the text lexer reads back as this one word.
bool IsWord(const char* text, size_t length)
{
	if (length == 0 || length > static_cast<size_t>(CToken::MAX_TEXT_LENGTH))
		return false;
	for (size_t i = 0; i < length; ++i)
		if (EndsBareWord(static_cast<unsigned char>(text[i])) || text[i] == '\0')
			return false;
	return true;
}

// A word that comes back with the id a string or a number has (a keyword would come
// back with its keyword id instead).
bool IsBareWord(const char* text, size_t length)
{
	if (!IsWord(text, length))
		return false;
	const bool number = (text[0] >= '0' && text[0] <= '9') || text[0] == '-';
	return number || LookupKeyword(text, length) == 0;
}

size_t CutToToken(size_t length)
{
	return length > static_cast<size_t>(CToken::MAX_TEXT_LENGTH) ? static_cast<size_t>(CToken::MAX_TEXT_LENGTH) : length;
}

// The text form of a raw CFixedPoint64 value: the sign, the whole part, "." and five
// decimals of the fraction, rounded as printf rounds ("%.5f", ties to even). Five
// decimals are closer than half of 1/32768, so the text reads back to the same raw
// value. The magnitude is taken unsigned, so every 64-bit value has its text.
size_t FormatFixedPoint64(int64_t raw, char* out)
{
	char* p = out;
	const uint64_t magnitude = raw < 0 ? 0 - static_cast<uint64_t>(raw) : static_cast<uint64_t>(raw);
	if (raw < 0)
		*p++ = '-';
	p = std::to_chars(p, p + 24, magnitude >> CFixedPoint64::FRACTION_BITS).ptr;
	*p++ = '.';
	const uint64_t scaled = (magnitude & (CFixedPoint64::SCALE - 1)) * 100000;
	uint64_t decimals = scaled >> CFixedPoint64::FRACTION_BITS;
	const uint64_t rest = scaled & (CFixedPoint64::SCALE - 1);
	const uint64_t half = CFixedPoint64::SCALE / 2;
	if (rest > half || (rest == half && (decimals & 1) != 0))
		++decimals;
	for (int i = 4; i >= 0; --i)
	{
		p[i] = static_cast<char>('0' + decimals % 10);
		decimals /= 10;
	}
	return static_cast<size_t>(p + 5 - out);
}

inline void StoreLittleEndian(uint8_t* out, uint64_t value, size_t bytes)
{
	for (size_t i = 0; i < bytes; ++i)
		out[i] = static_cast<uint8_t>(value >> (8 * i));
}

// Keyword ids that cannot travel bare in a binary stream: run-time ids differ between
// machines, and a bare 399 is a 64-bit value.
inline bool NeedsKeywordText(int id)
{
	return id >= FIRST_RUN_TIME_KEYWORD_ID || id == TOKEN_FIXEDPOINT64;
}

// Punctuation and white space: ids below 21 other than the keyword "id".
inline bool IsFixedToken(int id)
{
	return id >= 0 && id < 21 && id != KW_id;
}
}  // namespace

CWriter::CWriter(const CString& fileName, bool wide, bool binary, int depth)
	: m_Depth(depth), m_pFile(nullptr), m_Binary(binary), m_OwnsFile(true)
{
	const int mode = binary ? CFile::MODE_BINARY : wide ? CFile::MODE_WIDE : CFile::MODE_TEXT;
	m_pFile = new CDiscFile(fileName, mode, true);
}

CWriter::CWriter(CFile* file, bool ownsFile)
	: m_Depth(0), m_pFile(file), m_pMemory(CMemoryFile::GetExactly(file)), m_Binary(file->IsBinary()), m_OwnsFile(ownsFile),
	  m_Direct(m_pMemory != nullptr && !m_Binary && !file->IsWide())
{
}

CWriter::~CWriter()
{
	if (m_OwnsFile)
		delete m_pFile;
}

// Output ---------------------------------------------------------------------------------

inline void CWriter::Put(const void* data, size_t length)
{
	if (m_pMemory != nullptr)
		m_pMemory->AppendData(data, length);
	else
		m_pFile->WriteData(data, static_cast<int>(length));
}

// Inline: every piece of the text form passes through here, millions in a late save.
inline void CWriter::Emit(const char* data, size_t length)
{
	if (length == 0)
		return;
	if (!m_Binary && m_pFile->IsWide())
		m_pFile->WriteString(CString(data, static_cast<int>(length)));
	else
		Put(data, length);
}

namespace
{
// Sixteen tabs: a line's indentation up to that depth is one 16-byte copy.
constexpr char TABS[16] = {'\t', '\t', '\t', '\t', '\t', '\t', '\t', '\t',
                           '\t', '\t', '\t', '\t', '\t', '\t', '\t', '\t'};

// The most bytes a quoted text takes: each of its bytes a quote, doubled, and the two
// quotes around.
constexpr size_t QUOTED_MAX = 2 * CToken::MAX_TEXT_LENGTH + 2;

// The text between double quotes at out, a quote inside written twice (the text lexer
// reads "" back as one); the end of what was written. length is cut to a token's. Out
// of line, so that the binary writers that share a function with it save no registers
// for it.
[[gnu::noinline]] char* Quote(const char* text, size_t length, char* out)
{
	*out++ = '"';
	// Most texts hold no quote and are copied whole.
	if (std::memchr(text, '"', length) == nullptr)
	{
		std::memcpy(out, text, length);
		out += length;
	}
	else
		for (size_t i = 0; i < length; ++i)
		{
			*out++ = text[i];
			if (text[i] == '"')
				*out++ = '"';
		}
	*out++ = '"';
	return out;
}
}  // namespace

inline char* CWriter::StartLine(size_t room, bool newlineFirst)
{
	const size_t tabs = m_Depth > 1 ? static_cast<size_t>(m_Depth - 1) : 0;
	// The tabs' copy writes 16 bytes however few are kept.
	char* out = reinterpret_cast<char*>(m_pMemory->ReserveAppend(1 + tabs + sizeof(TABS) + room));
	*out = '\n';
	out += newlineFirst ? 1 : 0;
	if (tabs <= sizeof(TABS))
		std::memcpy(out, TABS, sizeof(TABS));
	else
		std::memset(out, '\t', tabs);
	return out + tabs;
}

inline char* CWriter::StartKeyLine(int key, size_t room)
{
	if (!m_Direct || !IsBuiltInKeywordId(key))
		return nullptr;
	const SKeywordView view = GetBuiltInKeywordView(key);
	if (view.m_Length == 0)
		return nullptr;
	// A text shorter than its readable padding moves as one block of that size.
	char* out = StartLine(view.m_Length + KEYWORD_VIEW_PADDING + 1 + room);
	if (view.m_Length < KEYWORD_VIEW_PADDING)
		std::memcpy(out, view.m_Text, KEYWORD_VIEW_PADDING);
	else
		std::memcpy(out, view.m_Text, view.m_Length);
	out += view.m_Length;
	*out++ = '=';
	return out;
}

inline void CWriter::EndLine(const char* end)
{
	m_pMemory->EndAppend(reinterpret_cast<const uint8_t*>(end));
}

// Out of line, so that the binary records written by the same functions save no
// registers for the text line.
template <class TFill>
[[gnu::noinline]] bool CWriter::WriteLineInPlace(int key, size_t room, const TFill& fill)
{
	char* out = StartKeyLine(key, room + 1);
	if (out == nullptr)
		return false;
	out = fill(out);
	*out++ = '\n';
	EndLine(out);
	return true;
}

inline void CWriter::PutBraceLine(char brace, bool newlineFirst)
{
	char* out = StartLine(2, newlineFirst);
	out[0] = brace;
	out[1] = '\n';
	EndLine(out + 2);
}

inline void CWriter::PutIndentInPlace()
{
	EndLine(StartLine(0));
}

void CWriter::EmitText(const char* text)
{
	Emit(text, std::strlen(text));
}

void CWriter::PutNewline()
{
	if (!m_Binary)
		Emit("\n", 1);
}

void CWriter::PutEquals()
{
	if (m_Binary)
		PutRecord(TOKEN_EQUALS, nullptr, 0);
	else
		Emit("=", 1);
}

void CWriter::PutRecord(int id, const void* payload, size_t length)
{
	uint8_t record[2 + 8];
	StoreLittleEndian(record, static_cast<uint16_t>(id), 2);
	if (length > 0)
		std::memcpy(record + 2, payload, length);
	Put(record, 2 + length);
}

void CWriter::PutCountedRecord(int id, const char* text, size_t length)
{
	length = CutToToken(length);
	uint8_t record[4 + CToken::MAX_TEXT_LENGTH];
	StoreLittleEndian(record, static_cast<uint16_t>(id), 2);
	StoreLittleEndian(record + 2, static_cast<uint16_t>(length), 2);
	std::memcpy(record + 4, text, length);
	Put(record, 4 + length);
}

void CWriter::PutInt32Record(int id, uint32_t value)
{
	uint8_t payload[4];
	StoreLittleEndian(payload, value, 4);
	PutRecord(id, payload, 4);
}

void CWriter::PutFixedPoint64Value(int64_t raw)
{
	if (m_Binary)
	{
		uint8_t payload[8];
		StoreLittleEndian(payload, static_cast<uint64_t>(raw), 8);
		PutRecord(TOKEN_FIXEDPOINT64, payload, 8);
		return;
	}
	char text[48];
	Emit(text, FormatFixedPoint64(raw, text));
}

void CWriter::PutKeyword(int id)
{
	if (!m_Binary)
	{
		// A built-in keyword's text is letters, digits and "_", always a word, and its
		// length is known (a key of nearly every statement of a save). The view is empty
		// for a reserved id and before the table is built, which the general way takes.
		if (IsBuiltInKeywordId(id))
		{
			const SKeywordView view = GetBuiltInKeywordView(id);
			if (view.m_Length != 0)
			{
				Emit(view.m_Text, view.m_Length);
				return;
			}
		}
		// Keywords that arrived by text from another machine may hold any bytes; one
		// that is no word is quoted, so at least the file keeps its structure.
		const char* text = GetKeywordChars(id);
		const size_t length = std::strlen(text);
		if (IsWord(text, length))
			Emit(text, length);
		else
			PutQuoted(text, length);
		return;
	}
	if (NeedsKeywordText(id))
	{
		const char* text = GetKeywordChars(id);
		PutCountedRecord(TOKEN_KEYWORD_TEXT, text, std::strlen(text));
	}
	else
	{
		PutRecord(id, nullptr, 0);
	}
}

void CWriter::PutQuoted(const char* text, size_t length)
{
	length = CutToToken(length);
	if (m_Binary)
	{
		PutCountedRecord(TOKEN_STRING, text, length);
		return;
	}
	char quoted[QUOTED_MAX];
	Emit(quoted, static_cast<size_t>(Quote(text, length, quoted) - quoted));
}

void CWriter::PutName(const CString& text)
{
	const size_t length = static_cast<size_t>(text.GetLength());
	if (!m_Binary && IsBareWord(text.GetCharPtr(), length))
		Emit(text.GetCharPtr(), length);
	else
		PutQuoted(text.GetCharPtr(), length);
}

void CWriter::WriteNamedKey(const CString& key)
{
	WriteIndent();
	PutName(key);
	PutEquals();
}

// Tokens ---------------------------------------------------------------------------------

void CWriter::PutToken(const CToken& token)
{
	if (m_Binary)
		PutBinaryToken(token);
	else
		PutTextToken(token);
}

void CWriter::PutTextToken(const CToken& token)
{
	if (token.Is(TOKEN_FIXEDPOINT64))
		PutFixedPoint64Value(token.GetFixedPoint64Raw());
	else
		Emit(token.GetText(), static_cast<size_t>(token.GetLength()));
}

void CWriter::PutBinaryToken(const CToken& token)
{
	const int id = token.GetId();
	switch (id)
	{
	case TOKEN_NEWLINE:
	case TOKEN_TAB:
	case TOKEN_SPACE:
		return;
	case TOKEN_INT:
		PutInt32Record(id, static_cast<uint32_t>(token.GetInt()));
		return;
	case TOKEN_FLOAT:
	{
		// The float of the text itself (not cut to thousandths first).
		float value = 0.0f;
		token.ScanFloat(value);
		uint32_t bits = 0;
		std::memcpy(&bits, &value, sizeof(bits));
		PutInt32Record(id, bits);
		return;
	}
	case TOKEN_BOOL:
	{
		// Always one payload byte, so the stream stays readable whatever the text.
		bool value = false;
		token.GetBool(value);
		const uint8_t byte = value ? 1 : 0;
		PutRecord(id, &byte, 1);
		return;
	}
	case TOKEN_STRING:
		PutCountedRecord(id, token.GetText(), static_cast<size_t>(token.GetLength()));
		return;
	case TOKEN_UINT:
	{
		unsigned value = 0;
		token.ScanUInt(value);
		PutInt32Record(id, value);
		return;
	}
	case TOKEN_FIXEDPOINT64:
		PutFixedPoint64Value(token.GetFixedPoint64Raw());
		return;
	case TOKEN_KEYWORD_TEXT:
		if (token.GetLength() > 0)
			PutCountedRecord(id, token.GetText(), static_cast<size_t>(token.GetLength()));
		return;
	default:
		if (id >= FIRST_RUN_TIME_KEYWORD_ID)
			PutCountedRecord(TOKEN_KEYWORD_TEXT, token.GetText(), static_cast<size_t>(token.GetLength()));
		else
			PutRecord(id, nullptr, 0);
		return;
	}
}

void CWriter::PutTokens(const CToken& token, int count)
{
	for (int i = 0; i < count; ++i)
		PutToken(token);
}

void CWriter::WriteToken(int id)
{
	if (IsFixedToken(id))
	{
		const char* text = GetKeywordChars(id);
		if (m_Binary)
			PutToken(CToken(id, text));
		else
			EmitText(text);
	}
	else
	{
		PutKeyword(id);
	}
}

void CWriter::WriteTokenRepeated(int id, int count)
{
	for (int i = 0; i < count; ++i)
		WriteToken(id);
}

void CWriter::WriteIndent()
{
	if (m_Binary)
		return;
	if (m_Direct)
	{
		PutIndentInPlace();
		return;
	}
	static const char tabs[] = "\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t";
	for (int left = m_Depth - 1; left > 0;)
	{
		const int now = left < 16 ? left : 16;
		Emit(tabs, static_cast<size_t>(now));
		left -= now;
	}
}

// Blocks and keys --------------------------------------------------------------------------

void CWriter::BeginBlock()
{
	if (m_Depth == -1)
	{
		m_Depth = 1;
		return;
	}
	if (m_Binary)
		PutRecord(TOKEN_OPEN_BRACE, nullptr, 0);
	else if (m_Direct)
		PutBraceLine('{', true);
	else
	{
		PutNewline();
		WriteIndent();
		Emit("{", 1);
		PutNewline();
	}
	++m_Depth;
}

void CWriter::EndBlock()
{
	--m_Depth;
	if (m_Depth == -1)
		return;
	if (m_Binary)
		PutRecord(TOKEN_CLOSE_BRACE, nullptr, 0);
	else if (m_Direct)
		PutBraceLine('}', false);
	else
	{
		if (m_Depth != 0)
			WriteIndent();
		Emit("}", 1);
		PutNewline();
	}
}

void CWriter::WriteKey(int key)
{
	if (m_Binary && !NeedsKeywordText(key))
	{
		// The key's bare id and the "=" after it, as PutKeyword and PutEquals write
		// them, in one piece.
		uint8_t records[4];
		StoreLittleEndian(records, static_cast<uint16_t>(key), 2);
		StoreLittleEndian(records + 2, static_cast<uint16_t>(TOKEN_EQUALS), 2);
		Put(records, sizeof(records));
		return;
	}
	if (m_Direct && WriteKeyInPlace(key))
		return;
	WriteIndent();
	PutKeyword(key);
	PutEquals();
}

// Out of line for the same reason: WriteKey writes most binary keys without a call.
[[gnu::noinline]] bool CWriter::WriteKeyInPlace(int key)
{
	char* out = StartKeyLine(key, 0);
	if (out == nullptr)
		return false;
	EndLine(out);
	return true;
}

void CWriter::WriteObject(const CPersistent& object)
{
	object.WriteBlock(*this);
}

void CWriter::WriteKeyedObject(int key, const CPersistent& object)
{
	WriteKey(key);
	object.WriteBlock(*this);
}

void CWriter::WriteNamedObject(const CString& key, const CPersistent& object)
{
	WriteNamedKey(key);
	object.WriteBlock(*this);
}

void CWriter::WriteTopLevel(const CPersistent& object)
{
	m_Depth = -1;
	object.WriteBlock(*this);
}

// Keyed values -----------------------------------------------------------------------------

void CWriter::WriteInt(int key, int value)
{
	// Binary first: commands, written by the thousand a game day, take no text test.
	if (m_Binary)
	{
		WriteKey(key);
		PutInt32Record(TOKEN_INT, static_cast<uint32_t>(value));
		return;
	}
	// An int's text has at most 11 characters.
	if (m_Direct && WriteLineInPlace(key, 15, [value](char* out) { return std::to_chars(out, out + 15, value).ptr; }))
		return;
	WriteKey(key);
	char text[16];
	Emit(text, static_cast<size_t>(std::to_chars(text, text + sizeof(text), value).ptr - text));
	PutNewline();
}

void CWriter::WriteUInt(int key, unsigned value)
{
	if (m_Binary)
	{
		WriteKey(key);
		PutInt32Record(TOKEN_UINT, value);
		return;
	}
	// An int's text has at most 11 characters.
	if (m_Direct && WriteLineInPlace(key, 15, [value](char* out) { return std::to_chars(out, out + 15, value).ptr; }))
		return;
	WriteKey(key);
	char text[16];
	Emit(text, static_cast<size_t>(std::to_chars(text, text + sizeof(text), value).ptr - text));
	PutNewline();
}

void CWriter::WriteBool(int key, bool value)
{
	if (m_Binary)
	{
		WriteKey(key);
		const uint8_t byte = value ? 1 : 0;
		PutRecord(TOKEN_BOOL, &byte, 1);
		return;
	}
	if (m_Direct && WriteLineInPlace(key, 3, [value](char* out) {
		    std::memcpy(out, value ? "yes" : "no\0", 3);
		    return out + (value ? 3 : 2);
	    }))
		return;
	WriteKey(key);
	EmitText(value ? "yes" : "no");
	PutNewline();
}

void CWriter::WriteFloat(int key, float value)
{
	WriteKey(key);
	if (m_Binary)
	{
		uint32_t bits = 0;
		std::memcpy(&bits, &value, sizeof(bits));
		PutInt32Record(TOKEN_FLOAT, bits);
		return;
	}
	CToken token;
	token.SetFloat(value);
	PutTextToken(token);
	PutNewline();
}

void CWriter::WriteFixedPoint(int key, const CFixedPoint& value)
{
	if (m_Binary)
	{
		WriteKey(key);
		PutInt32Record(TOKEN_INT, static_cast<uint32_t>(value.GetRaw()));
		return;
	}
	const int32_t raw = value.GetRaw();
	if (m_Direct && WriteLineInPlace(key, CToken::FIXED_POINT_TEXT_MAX,
	                                 [raw](char* out) { return CToken::FormatFixedPointRaw(raw, out); }))
		return;
	WriteKey(key);
	CToken token;
	token.SetFixedPoint(value);
	PutTextToken(token);
	PutNewline();
}

void CWriter::WriteFixedPoint64(int key, const CFixedPoint64& value)
{
	WriteKey(key);
	PutFixedPoint64Value(value.GetRaw());
	PutNewline();
}

void CWriter::WriteKeyword(int key, int keyword)
{
	WriteKey(key);
	PutKeyword(keyword);
	PutNewline();
}

void CWriter::WriteString(int key, const CString& value)
{
	if (m_Direct && WriteLineInPlace(key, QUOTED_MAX, [&value](char* out) {
		    return Quote(value.GetCharPtr(), CutToToken(static_cast<size_t>(value.GetLength())), out);
	    }))
		return;
	WriteKey(key);
	WriteQuotedString(value);
}

void CWriter::WriteQuotedString(const CString& text)
{
	PutQuoted(text.GetCharPtr(), static_cast<size_t>(text.GetLength()));
	PutNewline();
}

void CWriter::WriteStringPair(const CString& first, const CString& second)
{
	PutQuoted(first.GetCharPtr(), static_cast<size_t>(first.GetLength()));
	PutEquals();
	PutQuoted(second.GetCharPtr(), static_cast<size_t>(second.GetLength()));
	PutNewline();
}

void CWriter::WriteNamedFixedPoint(const CString& key, const CFixedPoint& value)
{
	WriteNamedKey(key);
	if (m_Binary)
	{
		PutInt32Record(TOKEN_INT, static_cast<uint32_t>(value.GetRaw()));
		return;
	}
	CToken token;
	token.SetFixedPoint(value);
	PutTextToken(token);
	PutNewline();
}

void CWriter::WriteNamedFixedPoint64(const CString& key, const CFixedPoint64& value)
{
	WriteNamedKey(key);
	PutFixedPoint64Value(value.GetRaw());
	PutNewline();
}

void CWriter::WriteNamedKeyword(const CString& key, int keyword)
{
	WriteNamedKey(key);
	PutKeyword(keyword);
	PutNewline();
}

void CWriter::WriteIntPoint(int key, int x, int y)
{
	WriteKey(key);
	BeginBlock();
	WriteInt(KW_x, x);
	WriteInt(KW_y, y);
	EndBlock();
	PutNewline();
}

void CWriter::WriteFloatPoint(int key, float x, float y)
{
	WriteKey(key);
	BeginBlock();
	WriteFloat(KW_x, x);
	WriteFloat(KW_y, y);
	EndBlock();
	PutNewline();
}

void CWriter::WriteFixedPointPoint(int key, const CFixedPoint& x, const CFixedPoint& y)
{
	WriteKey(key);
	BeginBlock();
	WriteFixedPoint(KW_x, x);
	WriteFixedPoint(KW_y, y);
	EndBlock();
	PutNewline();
}

void CWriter::WriteIdBlock(const CID& id)
{
	BeginBlock();
	WriteUInt(KW_id, static_cast<unsigned>(id.id));
	WriteUInt(KW_type, static_cast<unsigned>(id.type));
	EndBlock();
}

void CWriter::WriteId(int key, const CID& id)
{
	WriteKey(key);
	WriteIdBlock(id);
}

void CWriter::WriteLongString(int key, const CString& text)
{
	WriteKey(key);
	BeginBlock();
	const char* data = text.GetCharPtr();
	const size_t length = static_cast<size_t>(text.GetLength());
	for (size_t start = 0; start < length; start += LONG_STRING_CHUNK)
	{
		const size_t chunk = length - start < static_cast<size_t>(LONG_STRING_CHUNK) ? length - start : LONG_STRING_CHUNK;
		WriteIndent();
		PutQuoted(data + start, chunk);
		PutNewline();
	}
	EndBlock();
}

// Integer lists ----------------------------------------------------------------------------

namespace
{
// A value of an integer list in text: the number and a blank.
size_t FormatListValue(int value, char (&out)[16])
{
	char* end = std::to_chars(out, out + sizeof(out) - 1, value).ptr;
	*end++ = ' ';
	return static_cast<size_t>(end - out);
}
}  // namespace

void CWriter::WriteIntVector(int key, const std::vector<int>& values)
{
	if (values.empty())
		return;
	WriteKey(key);
	BeginBlock();
	WriteIntValues(values);
	EndBlock();
}

void CWriter::WriteIntList(int key, const CList<int>& values)
{
	if (values.IsEmpty())
		return;
	WriteKey(key);
	BeginBlock();
	WriteIndent();
	WriteIntValues(values);
	EndBlock();
}

void CWriter::WriteFloatVector(int key, const std::vector<float>& values)
{
	if (values.empty())
		return;
	WriteKey(key);
	BeginBlock();
	WriteIndent();
	for (const float value : values)
	{
		if (m_Binary)
		{
			uint32_t bits = 0;
			std::memcpy(&bits, &value, sizeof(bits));
			PutInt32Record(TOKEN_FLOAT, bits);
			continue;
		}
		char text[32];
		const int length = std::snprintf(text, sizeof(text), "%.9g ", static_cast<double>(value));
		Emit(text, static_cast<size_t>(length));
	}
	EndBlock();
}

void CWriter::WriteFixedPoint64List(int key, const std::vector<CFixedPoint64>& values)
{
	if (values.empty())
		return;
	WriteKey(key);
	BeginBlock();
	WriteIndent();
	for (const CFixedPoint64& value : values)
	{
		PutFixedPoint64Value(value.GetRaw());
		if (!m_Binary)
			Emit(" ", 1);
	}
	EndBlock();
}

template <class TRange>
void CWriter::WriteIntValues(const TRange& values)
{
	for (const int value : values)
	{
		if (m_Binary)
		{
			PutInt32Record(TOKEN_INT, static_cast<uint32_t>(value));
			continue;
		}
		char text[16];
		Emit(text, FormatListValue(value, text));
	}
}
