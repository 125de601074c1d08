#include "files/lexer.h"

#include "files/discfile.h"
#include "files/file.h"
#include "files/keywords.h"
#include "files/memoryfile.h"
#include "log/logstream.h"

#include <charconv>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace
{
// What each byte is in the text form, in one table (one register for the token step):
// white space (a newline also marked as one), a delimiter with the token id of what it
// begins (its punctuation, TOKEN_QUOTE for a quoted string, TOKEN_COMMENT for a
// comment), or 0 for a byte of a word.
constexpr uint8_t WHITE = 0x80;      // separates tokens and is dropped
constexpr uint8_t NEWLINE = 0x40;    // with WHITE: ends a line
constexpr int NEWLINE_SHIFT = 6;
constexpr uint8_t DELIMITER = 0x20;  // ends a word and begins the next token
constexpr uint8_t KIND = 0x0f;       // a delimiter's token id

struct SByteClasses
{
	uint8_t m_Class[256] = {};

	constexpr SByteClasses()
	{
		for (unsigned char c : {' ', '\t', '\r', '\n', '\v', '\f'})
			m_Class[c] = WHITE;
		m_Class[static_cast<unsigned char>('\n')] = WHITE | NEWLINE;
		m_Class[static_cast<unsigned char>('=')] = DELIMITER | TOKEN_EQUALS;
		m_Class[static_cast<unsigned char>('"')] = DELIMITER | TOKEN_QUOTE;
		m_Class[static_cast<unsigned char>('{')] = DELIMITER | TOKEN_OPEN_BRACE;
		m_Class[static_cast<unsigned char>('}')] = DELIMITER | TOKEN_CLOSE_BRACE;
		m_Class[static_cast<unsigned char>('(')] = DELIMITER | TOKEN_OPEN_PAREN;
		m_Class[static_cast<unsigned char>(')')] = DELIMITER | TOKEN_CLOSE_PAREN;
		m_Class[static_cast<unsigned char>(',')] = DELIMITER | TOKEN_COMMA;
		for (unsigned char c : {'!', '#', ';'})
			m_Class[c] = DELIMITER | TOKEN_COMMENT;
	}
};

constexpr SByteClasses BYTE_CLASSES;
static_assert(TOKEN_COMMENT <= KIND && TOKEN_COMMA <= KIND, "token ids of delimiters fit the class byte");

inline bool IsWhite(unsigned char c)
{
	return (BYTE_CLASSES.m_Class[c] & WHITE) != 0;
}

inline bool EndsWord(unsigned char c)
{
	return BYTE_CLASSES.m_Class[c] != 0;
}

// Ends every window of the text lexer: no white space, and it ends words and quoted
// strings, so the scanning loops need no bounds test. Every window is followed by at
// least PADDING readable bytes past its sentinel, so that the scans and copies below may
// read whole 16-byte blocks that begin before the sentinel.
constexpr unsigned char SENTINEL = '"';
constexpr size_t PADDING = 64;
constexpr size_t BLOCK = 16;
const unsigned char SENTINEL_ONLY[1 + PADDING] = {SENTINEL};

#if defined(__SSE2__)
// Bytes in [low, low + span] (unsigned), as a byte mask.
inline __m128i InRange(__m128i bytes, char low, char span)
{
	const __m128i offset = _mm_sub_epi8(bytes, _mm_set1_epi8(low));
	return _mm_cmpeq_epi8(_mm_min_epu8(offset, _mm_set1_epi8(span)), offset);
}

// The bytes that surely continue a word: letters, digits, "-", ".", "/" and "_". A
// word ends at the first other byte that is white space or a delimiter.
inline unsigned PlainWordBytes(__m128i bytes)
{
	const __m128i numeric = InRange(bytes, '-', '9' - '-');
	const __m128i letter = InRange(_mm_or_si128(bytes, _mm_set1_epi8(0x20)), 'a', 'z' - 'a');
	const __m128i underscore = _mm_cmpeq_epi8(bytes, _mm_set1_epi8('_'));
	return static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(_mm_or_si128(numeric, letter), underscore)));
}
#endif

// The first byte from pos on that ends a word (the window's sentinel at the latest).
inline size_t FindWordEnd(const unsigned char* data, size_t pos)
{
#if defined(__SSE2__)
	for (;;)
	{
		const unsigned others = ~PlainWordBytes(_mm_loadu_si128(reinterpret_cast<const __m128i*>(data + pos))) & 0xffffu;
		if (others == 0)
		{
			pos += BLOCK;
			continue;
		}
		pos += static_cast<size_t>(__builtin_ctz(others));
		if (EndsWord(data[pos]))
			return pos;
		++pos;
	}
#else
	while (!EndsWord(data[pos]))
		++pos;
	return pos;
#endif
}

// The first double quote from pos on (the window's sentinel at the latest), and the
// newlines before it.
inline size_t FindQuote(const unsigned char* data, size_t pos, int& newlines)
{
#if defined(__SSE2__)
	for (;;)
	{
		const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + pos));
		const unsigned quotes = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('"'))));
		const unsigned lines = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('\n'))));
		// Strings seldom span lines: the count (a library call where the processor's
		// own count is not assumed) is made only when a block holds a newline.
		if (quotes != 0)
		{
			const unsigned at = static_cast<unsigned>(__builtin_ctz(quotes));
			const unsigned before = lines & ((1u << at) - 1);
			if (before != 0)
				newlines += __builtin_popcount(before);
			return pos + at;
		}
		if (lines != 0)
			newlines += __builtin_popcount(lines);
		pos += BLOCK;
	}
#else
	unsigned char c;
	while ((c = data[pos]) != '"')
	{
		newlines += c == '\n';
		++pos;
	}
	return pos;
#endif
}

// The words met last on this thread, by their exact bytes, with their answers: a file's
// keys and values repeat, and a hit costs one multiply and two compares instead of the
// table's hash, probe and folded comparison. Built-in ids never change and are kept for
// good; an answer of "no keyword" (0) or a run-time id is kept with the table's change
// count it was taken at and holds only while that count is current, since run-time
// keywords may be added (a word that was none becomes one) or reset (an id means another
// word afterwards).
struct SKeywordCache
{
	static constexpr size_t MAX_LENGTH = 16;
	// Sets of two entries, the one met last first: two words of a file that fall into
	// the same set both stay, where one entry a set had them push each other out.
	static constexpr int SET_BITS = 8;

	struct SEntry
	{
		uint64_t m_Low = 0;
		uint64_t m_High = 0;
		uint32_t m_Length = 0;   // 0: empty
		int32_t m_Id = 0;
		uint32_t m_Changes = 0;  // the table's change count the answer was taken at
	};
	struct alignas(64) SSet
	{
		SEntry m_Entries[2];
	};
	SSet m_Sets[size_t{1} << SET_BITS];

	// The word's bytes as two masked chunks; text may be read up to the next multiple
	// of 8 bytes past its end.
	static void Chunks(const char* text, size_t length, uint64_t& low, uint64_t& high)
	{
		std::memcpy(&low, text, sizeof(low));
		high = 0;
		if (length > 8)
		{
			std::memcpy(&high, text + 8, sizeof(high));
			high &= keyword_hash::ChunkMask(length - 8);
		}
		else
			low &= keyword_hash::ChunkMask(length);
	}
	static size_t SetOf(uint64_t low, uint64_t high, size_t length)
	{
		return static_cast<size_t>(((low ^ (high * 0xff51afd7ed558ccdull) ^ length) * 0x9e3779b97f4a7c15ull) >> (64 - SET_BITS));
	}
	static bool IsBuiltIn(int id)
	{
		return static_cast<unsigned>(id - 1) < static_cast<unsigned>(FIRST_RUN_TIME_KEYWORD_ID - 1);
	}
	static bool Holds(const SEntry& entry, uint64_t low, uint64_t high, size_t length)
	{
		return entry.m_Length == length && entry.m_Low == low && entry.m_High == high &&
		       (IsBuiltIn(entry.m_Id) || entry.m_Changes == GetKeywordTableChanges());
	}
	int Find(const char* text, size_t length)
	{
		uint64_t low;
		uint64_t high;
		Chunks(text, length, low, high);
		SSet& set = m_Sets[SetOf(low, high, length)];
		if (Holds(set.m_Entries[0], low, high, length))
			return set.m_Entries[0].m_Id;
		return FindInSecondOrTable(set, text, length, low, high);
	}
	__attribute__((noinline)) static int FindInSecondOrTable(SSet& set, const char* text, size_t length, uint64_t low, uint64_t high)
	{
		const SEntry first = set.m_Entries[0];
		if (Holds(set.m_Entries[1], low, high, length))
		{
			set.m_Entries[0] = set.m_Entries[1];
			set.m_Entries[1] = first;
			return set.m_Entries[0].m_Id;
		}
		const uint32_t changes = GetKeywordTableChanges();
		const int id = LookupPaddedKeyword(text, length);
		set.m_Entries[1] = first;
		set.m_Entries[0] = SEntry{low, high, static_cast<uint32_t>(length), id, changes};
		return id;
	}
};

thread_local SKeywordCache t_KeywordCache;

inline bool IsNumberChar(char c)
{
	return (c >= '0' && c <= '9') || c == '.' || c == '-';
}

inline int32_t ReadLittleEndian32(const uint8_t* bytes)
{
	return static_cast<int32_t>(static_cast<uint32_t>(bytes[0]) | (static_cast<uint32_t>(bytes[1]) << 8) |
	                            (static_cast<uint32_t>(bytes[2]) << 16) | (static_cast<uint32_t>(bytes[3]) << 24));
}

const CString& EmptyName()
{
	static const CString empty;
	return empty;
}
} // namespace

// ---------------------------------------------------------------------------------
// CLexer

CLexer::CLexer(CFile* file, bool ownsFile) : m_pFile(file), m_OwnsFile(ownsFile)
{
	Init();
}

CLexer::~CLexer()
{
	if (m_OwnsFile)
		delete m_pFile;
}

bool CLexer::HoldViews(CToken* token)
{
	if (m_ViewHolderCount == MAX_VIEW_HOLDERS)
		return false;
	m_ViewHolders[m_ViewHolderCount++] = token;
	return true;
}

void CLexer::ReleaseViews(CToken* token)
{
	for (int i = 0; i < m_ViewHolderCount; ++i)
		if (m_ViewHolders[i] == token)
		{
			m_ViewHolders[i] = m_ViewHolders[--m_ViewHolderCount];
			return;
		}
}

void CLexer::MaterializeViews()
{
	m_Token.Materialize();
	for (int i = 0; i < m_ViewHolderCount; ++i)
		m_ViewHolders[i]->Materialize();
}

void CLexer::Init()
{
	BuildKeywordTable();
	m_Token.Clear();
}

int CLexer::GetLineNumber() const
{
	return m_pFile != nullptr ? m_pFile->GetLineNumber() : 1;
}

const CString& CLexer::GetFileName() const
{
	return m_pFile != nullptr ? m_pFile->GetName() : EmptyName();
}

// ---------------------------------------------------------------------------------
// CTextLexer

CTextLexer::CTextLexer(const CString& fileName) : CTextLexer(fileName, CFile::MODE_TEXT)
{
}

CTextLexer::CTextLexer(const CString& fileName, int mode) : CLexer(new CBufferedDiscFile(fileName, mode), true)
{
	m_pTextLexer = this;
	ChooseSource(true);
}

CTextLexer::CTextLexer(CFile* file, bool owns) : CLexer(file, owns)
{
	m_pTextLexer = this;
	ChooseSource(false);
}

CTextLexer::~CTextLexer()
{
	MaterializeViews();
	delete m_pWhole;
	delete[] m_pChunk;
}

void CTextLexer::ChooseSource(bool atStart)
{
	m_Data = SENTINEL_ONLY;
	if (m_pFile == nullptr)
		m_Source = ESource::ENDED;
	else if (m_pFile->IsWide())
		m_Source = ESource::CHARACTERS;
	else if (const CMemoryFile* memory = dynamic_cast<const CMemoryFile*>(m_pFile))
	{
		m_Source = ESource::MEMORY;
		m_pMemory = memory->GetBuffer();
		const int64_t size = m_pMemory != nullptr ? static_cast<int64_t>(m_pMemory->GetSize()) : 0;
		const int64_t from = memory->GetPosition() < size ? memory->GetPosition() : size;
		m_MemoryPos = static_cast<size_t>(from);
		m_Left = size - from;
		// The window's sentinel must have PADDING bytes of the buffer behind it.
		if (m_Left > static_cast<int64_t>(PADDING))
		{
			const unsigned char* start = m_pMemory->GetData() + m_MemoryPos;
			const void* quote = memrchr(start, SENTINEL, static_cast<size_t>(m_Left) - PADDING);
			if (quote != nullptr)
				m_InPlaceEnd = m_MemoryPos + static_cast<size_t>(static_cast<const unsigned char*>(quote) - start);
		}
	}
	else if (atStart)
	{
		m_Source = ESource::COUNTED;
		m_Left = m_pFile->GetSize();
	}
	else
		m_Source = ESource::WHOLE;
}

unsigned char* CTextLexer::Chunk(size_t count)
{
	// Sized by the first fill: the bytes left only shrink, so later fills fit, and a
	// small file costs no full chunk. Nothing is cleared here: EndChunk defines the
	// bytes the scans read past the filled ones.
	if (m_pChunk == nullptr || count > m_ChunkCapacity)
	{
		delete[] m_pChunk;
		m_pChunk = new unsigned char[count + 1 + PADDING];
		m_ChunkCapacity = count;
	}
	return m_pChunk;
}

void CTextLexer::EndChunk(size_t count)
{
	// The sentinel, and the padding behind it, which the block scans read but whose
	// bytes never decide anything: zeroed so that every byte read is defined.
	m_pChunk[count] = SENTINEL;
	std::memset(m_pChunk + count + 1, 0, PADDING);
	m_Data = m_pChunk;
	m_End = count;
}

bool CTextLexer::RefillFromMemory()
{
	// The buffer belongs to the caller and is never written: the window before the
	// last quote is the buffer itself, and only the bytes after it are copied.
	if (m_Left <= 0)
	{
		m_Source = ESource::ENDED;
		return false;
	}
	const unsigned char* bytes = m_pMemory->GetData();
	if (m_MemoryPos < m_InPlaceEnd)
	{
		m_Data = bytes + m_MemoryPos;
		m_End = m_InPlaceEnd - m_MemoryPos;
		m_Left -= static_cast<int64_t>(m_End);
		m_MemoryPos = m_InPlaceEnd;
		return true;
	}
	const size_t count = m_Left < static_cast<int64_t>(CHUNK_SIZE) ? static_cast<size_t>(m_Left) : CHUNK_SIZE;
	std::memcpy(Chunk(count), bytes + m_MemoryPos, count);
	EndChunk(count);
	m_MemoryPos += count;
	m_Left -= static_cast<int64_t>(count);
	return true;
}

bool CTextLexer::Refill()
{
	// Views point into the window about to change.
	MaterializeViews();
	m_Data = SENTINEL_ONLY;
	m_Pos = 0;
	m_End = 0;
	switch (m_Source)
	{
	case ESource::ENDED:
	case ESource::UNDECIDED:
		return false;
	case ESource::MEMORY:
		return RefillFromMemory();
	case ESource::WHOLE:
		m_Source = ESource::ENDED;
		m_pWhole = new CBlob;
		m_pFile->ReadAll(*m_pWhole);
		if (m_pWhole->IsEmpty())
			return false;
		m_End = m_pWhole->GetSize();
		m_pWhole->AppendByte(SENTINEL);
		m_pWhole->Resize(m_End + 1 + PADDING);
		m_Data = m_pWhole->GetData();
		return true;
	case ESource::COUNTED:
	{
		const size_t count = m_Left < static_cast<int64_t>(CHUNK_SIZE) ? static_cast<size_t>(m_Left > 0 ? m_Left : 0) : CHUNK_SIZE;
		if (count == 0 || !m_pFile->ReadData(Chunk(count), static_cast<int>(count)))
		{
			m_Source = ESource::ENDED;
			return false;
		}
		m_Left -= static_cast<int64_t>(count);
		EndChunk(count);
		return true;
	}
	case ESource::CHARACTERS:
	{
		unsigned char* chunk = Chunk(CHUNK_SIZE);
		size_t count = 0;
		while (count < CHUNK_SIZE)
		{
			const int c = m_pFile->ReadChar();
			if (c < 0)
			{
				m_Source = ESource::ENDED;
				break;
			}
			chunk[count++] = static_cast<unsigned char>(c);
		}
		if (count == 0)
			return false;
		EndChunk(count);
		return true;
	}
	}
	return false;
}

int CTextLexer::GetLineNumber() const
{
	return m_Line - (m_NewlinePending ? 1 : 0);
}

bool CTextLexer::ReadNextToken()
{
	return ReadTextToken();
}

bool CTextLexer::ReadTextToken()
{
	return ScanToken();
}

// The statement step of the reader: the key, its "=" and the value in one call, with
// the token step inlined three times, so that a statement costs one call instead of a
// call, a peek and a replay per token. Each token is read as a peek followed by a read
// would read it: a read that finds the end of the input leaves id 19 as the current
// token, and a token that is not what the statement needs is left peeked.
CTextLexer::EStatement CTextLexer::ReadStatement(CToken& key, bool shareKey, bool stopAtBlockEnd)
{
	// The key, unless one is waiting already (block loops peek at it first).
	if (m_Replay)
		m_Replay = false;
	else
	{
		m_LastResult = ScanToken();
		if (!m_LastResult)
			m_Token.SetId(TOKEN_END_OF_FILE);
	}
	if (!m_LastResult)
	{
		m_Replay = stopAtBlockEnd;
		return EStatement::END;
	}
	if (stopAtBlockEnd && m_Token.Is(TOKEN_CLOSE_BRACE))
	{
		m_Replay = true;
		return EStatement::END;
	}
	if (shareKey)
		key.ShareFrom(m_Token);
	else
		key.CopyFrom(m_Token);
	if (key.Is(TOKEN_OPEN_BRACE))
		return EStatement::KEYLESS_BLOCK;

	// "=", nearly always the byte right after the key, where the key's word ended: the
	// token step would take it as it stands, with nothing to skip before it. Else the
	// token step reads whatever comes (the window's sentinel is a quote, never "=").
	if (m_Data[m_Pos] == '=')
	{
		m_NewlinePending = false;
		m_Token.SetView(TOKEN_EQUALS, reinterpret_cast<const char*>(m_Data + m_Pos), 1);
		++m_Pos;
		m_LastResult = true;
	}
	else
		m_LastResult = ScanToken();
	if (!m_LastResult || !m_Token.Is(TOKEN_EQUALS))
	{
		if (!m_LastResult)
			m_Token.SetId(TOKEN_END_OF_FILE);
		m_Replay = true;
		return EStatement::NO_EQUALS;
	}

	// The value, most often a word right after the "=": the token step's word step
	// directly, as the token step would take it.
	if (BYTE_CLASSES.m_Class[m_Data[m_Pos]] == 0)
	{
		m_NewlinePending = false;
		ReadWord(m_Data, m_Pos);
		m_LastResult = true;
		return EStatement::VALUE;
	}
	// Any other value: "}" and the end of the input are left for the block around.
	m_LastResult = ScanToken();
	if (!m_LastResult || m_Token.Is(TOKEN_CLOSE_BRACE))
	{
		if (!m_LastResult)
			m_Token.SetId(TOKEN_END_OF_FILE);
		m_Replay = true;
		return EStatement::NO_VALUE;
	}
	return EStatement::VALUE;
}

__attribute__((always_inline)) inline bool CTextLexer::ScanToken()
{
	// The window, its place and the line are kept in locals: the window's bytes may
	// alias any member, so stores to members in the loops would make the compiler read
	// them back after each byte.
	for (;;)
	{
		// White space, counting lines. Whatever comes next is consumed, so no newline
		// is left pending. The window ends in a sentinel that is no white space.
		m_NewlinePending = false;
		const unsigned char* const data = m_Data;
		size_t pos = m_Pos;
		uint8_t byteClass = BYTE_CLASSES.m_Class[data[pos]];
		if ((byteClass & WHITE) != 0)
		{
			int line = m_Line;
			do
			{
				line += (byteClass >> NEWLINE_SHIFT) & 1;
				byteClass = BYTE_CLASSES.m_Class[data[++pos]];
			} while ((byteClass & WHITE) != 0);
			m_Line = line;
		}

		// The same table says what the first byte begins: a word, or the token id of
		// its punctuation, a quoted string or a comment.
		const uint8_t kind = byteClass & KIND;
		if (kind == TOKEN_NONE)
		{
			ReadWord(data, pos);
			return true;
		}
		if (kind == TOKEN_QUOTE)
		{
			// The window's sentinel is a quote too.
			if (pos == m_End)
			{
				m_Pos = pos;
				if (!Refill())
				{
					ReportOpenBlock();
					return false;
				}
				continue;
			}
			m_Pos = pos + 1;
			ReadQuoted();
			return true;
		}
		m_Pos = pos + 1;
		if (kind == TOKEN_COMMENT)
		{
			SkipComment();
			continue;
		}
		if (kind == TOKEN_OPEN_BRACE)
		{
			if (m_OpenBlocks++ == 0)
				m_OuterBlockLine = m_Line;
		}
		else if (kind == TOKEN_CLOSE_BRACE)
			m_OpenBlocks -= m_OpenBlocks > 0;
		m_Token.SetView(kind, reinterpret_cast<const char*>(data + pos), 1);
		return true;
	}
}

// The steps of the common tokens (ReadWord, ClassifyWord) are inlined into the token
// step: calls there cost more than the steps themselves.

void CTextLexer::SkipComment()
{
	for (;;)
	{
		const void* newline = std::memchr(m_Data + m_Pos, '\n', m_End - m_Pos);
		if (newline != nullptr)
		{
			m_Pos = static_cast<size_t>(static_cast<const unsigned char*>(newline) - m_Data) + 1;
			++m_Line;
			return;
		}
		if (!Refill())
			return;
	}
}

void CTextLexer::ReadQuoted()
{
	// Up to the closing quote or the end of the input; "" inside stands for one quote.
	// The sentinel is a quote too, so the loop stops at the end of the window.
	//
	// Most strings end inside the window, hold no doubled quote and fit a token: they
	// are found 16 bytes at a time and copied whole. Any other string is read byte by
	// byte below, from the same place.
	{
		int newlines = 0;
		const size_t end = FindQuote(m_Data, m_Pos, newlines);
		const size_t length = end - m_Pos;
		if (end != m_End && m_Data[end + 1] != '"' && length <= static_cast<size_t>(CToken::MAX_TEXT_LENGTH))
		{
			m_Token.SetView(TOKEN_STRING, reinterpret_cast<const char*>(m_Data + m_Pos), length);
			m_Line += newlines;
			m_Pos = end + 1;
			return;
		}
	}
	m_Token.m_pView = nullptr;
	char* text = m_Token.m_Text;
	size_t length = 0;
	const int firstLine = m_Line;
	for (;;)
	{
		const unsigned char* data = m_Data;
		size_t pos = m_Pos;
		unsigned char c;
		while ((c = data[pos]) != '"')
		{
			m_Line += c == '\n';
			text[length] = static_cast<char>(c);
			length += length < static_cast<size_t>(CToken::MAX_TEXT_LENGTH);
			++pos;
		}
		m_Pos = pos;
		if (pos == m_End)
		{
			if (!Refill())
			{
				LOG_STREAM(LOG_MORVANDELL_ERROR) << "Error: \"Quoted string opened near line: " << firstLine
				                                 << " is not closed at the end of the file\" in file: \""
				                                 << GetFileName() << "\"." << "\n";
				break;
			}
			continue;
		}
		// A quote: doubled it is one quote of the text, else the string's end.
		++m_Pos;
		if (m_Pos == m_End && !Refill())
			break;
		if (m_Data[m_Pos] != '"')
			break;
		++m_Pos;
		text[length] = '"';
		length += length < static_cast<size_t>(CToken::MAX_TEXT_LENGTH);
	}
	text[length] = '\0';
	m_Token.m_Length = static_cast<uint8_t>(length);
	m_Token.m_Id = TOKEN_STRING;
}

void CTextLexer::ReportOpenBlock()
{
	if (m_EndChecked)
		return;
	m_EndChecked = true;
	if (m_OpenBlocks == 0)
		return;
	LOG_STREAM(LOG_MORVANDELL_ERROR) << "Error: \"Block opened near line: " << m_OuterBlockLine
	                                 << " is not closed at the end of the file\" in file: \"" << GetFileName()
	                                 << "\"." << "\n";
}

__attribute__((always_inline)) inline void CTextLexer::ReadWord(const unsigned char* data, size_t start)
{
	// Most words end inside the window and fit a token: the end is found 16 bytes at a
	// time and the token is a view of the window. Any other word is read byte by byte,
	// from the same place.
	const unsigned char first = data[start];
	const size_t end = FindWordEnd(data, start + 1);
	const size_t length = end - start;
	if (end == m_End || length > static_cast<size_t>(CToken::MAX_TEXT_LENGTH))
	{
		m_Pos = start + 1;
		ReadLongWord(first);
		return;
	}
	// White space ending a word is consumed; a delimiter begins the next token.
	const unsigned char c = data[end];
	size_t next = end;
	if (IsWhite(c))
	{
		++next;
		if (c == '\n')
		{
			++m_Line;
			m_NewlinePending = true;
		}
	}
	m_Pos = next;
	const char* text = reinterpret_cast<const char*>(data + start);
	m_Token.SetView(ClassifyWord(first, text, length), text, length);
}

void CTextLexer::ReadLongWord(unsigned char first)
{
	// Characters beyond the 255th are consumed and dropped (the copy keeps rewriting the
	// last place, which the terminator then takes).
	constexpr size_t MAX = CToken::MAX_TEXT_LENGTH;
	m_Token.m_pView = nullptr;
	char* text = m_Token.m_Text;
	text[0] = static_cast<char>(first);
	size_t length = 1;
	for (;;)
	{
		const unsigned char* data = m_Data;
		size_t pos = m_Pos;
		unsigned char c;
		while (!EndsWord(c = data[pos]))
		{
			text[length] = static_cast<char>(c);
			length += length < MAX;
			++pos;
		}
		m_Pos = pos;
		if (pos == m_End)
		{
			if (!Refill())
				break;
			continue;
		}
		if (IsWhite(c))
		{
			++m_Pos;
			if (c == '\n')
			{
				++m_Line;
				m_NewlinePending = true;
			}
		}
		break;
	}
	text[length] = '\0';
	m_Token.m_Length = static_cast<uint8_t>(length);
	m_Token.m_Id = ClassifyWord(first, m_Token.m_Text, length);
}

__attribute__((always_inline)) inline int CTextLexer::ClassifyWord(unsigned char first, const char* text, size_t length)
{
	// A word starting with a digit or "-" is a number; else a keyword; else a word of
	// number characters only is a number too, and anything else a bare string.
	if ((first >= '0' && first <= '9') || first == '-')
		return TOKEN_INT;
	const int keyword = length <= SKeywordCache::MAX_LENGTH && length > 0 ? t_KeywordCache.Find(text, length)
	                                                                       : LookupPaddedKeyword(text, length);
	if (keyword != 0)
		return keyword;
	size_t i = 0;
	while (i < length && IsNumberChar(text[i]))
		++i;
	return i == length ? TOKEN_INT : TOKEN_STRING;
}

// ---------------------------------------------------------------------------------
// CBinaryLexer

CBinaryLexer::CBinaryLexer(CFile* file, bool owns) : CLexer(file, owns)
{
}

CBinaryLexer::~CBinaryLexer() = default;

bool CBinaryLexer::ReadNextToken()
{
	return ReadRecord();
}

bool CBinaryLexer::ReadRecord()
{
	if (m_pFile == nullptr)
		return false;
	uint8_t bytes[8];
	if (!m_pFile->ReadData(bytes, 2))
		return false;
	const int id = bytes[0] | (bytes[1] << 8);
	switch (id)
	{
	case TOKEN_INT:
		if (!m_pFile->ReadData(bytes, 4))
			return false;
		m_Token.SetInt(ReadLittleEndian32(bytes));
		return true;
	case TOKEN_FLOAT:
	{
		if (!m_pFile->ReadData(bytes, 4))
			return false;
		float value;
		const uint32_t raw = static_cast<uint32_t>(ReadLittleEndian32(bytes));
		static_assert(sizeof(value) == sizeof(raw));
		std::memcpy(&value, &raw, sizeof(value));
		char text[64];
		const auto written = std::to_chars(text, text + sizeof(text), static_cast<double>(value), std::chars_format::fixed, 3);
		m_Token.Set(TOKEN_FLOAT, text, written.ec == std::errc() ? static_cast<size_t>(written.ptr - text) : 0);
		return true;
	}
	case TOKEN_BOOL:
		if (!m_pFile->ReadData(bytes, 1))
			return false;
		m_Token.SetBool(bytes[0] != 0);
		return true;
	case TOKEN_STRING:
	case TOKEN_KEYWORD_TEXT:
		return ReadCountedText(id);
	case TOKEN_UINT:
		if (!m_pFile->ReadData(bytes, 4))
			return false;
		m_Token.SetUInt(static_cast<uint32_t>(ReadLittleEndian32(bytes)));
		m_Token.SetId(TOKEN_INT);
		return true;
	case TOKEN_FIXEDPOINT64:
	{
		if (!m_pFile->ReadData(bytes, 8))
			return false;
		uint64_t raw = 0;
		for (int i = 7; i >= 0; --i)
			raw = (raw << 8) | bytes[i];
		m_Token.SetFixedPoint64Raw(static_cast<int64_t>(raw));
		return true;
	}
	default:
		// A bare run-time id means nothing on this machine.
		if (id >= FIRST_RUN_TIME_KEYWORD_ID)
			return false;
		m_Token.Set(id, GetKeywordChars(id));
		return true;
	}
}

bool CBinaryLexer::ReadCountedText(int id)
{
	uint8_t lengthBytes[2];
	if (!m_pFile->ReadData(lengthBytes, 2))
		return false;
	const uint32_t length = lengthBytes[0] | (lengthBytes[1] << 8);
	const uint32_t kept = length < static_cast<uint32_t>(CToken::MAX_TEXT_LENGTH) ? length : CToken::MAX_TEXT_LENGTH;
	char text[CToken::MAX_TEXT_LENGTH];
	if (kept > 0 && !m_pFile->ReadData(text, static_cast<int>(kept)))
		return false;
	if (!Skip(length - kept))
		return false;
	if (id == TOKEN_STRING)
	{
		m_Token.Set(TOKEN_STRING, text, kept);
		return true;
	}
	if (kept == 0)
		return false;
	int keyword = LookupKeyword(text, kept);
	if (keyword == 0 && !MayAddKeywords())
	{
		// Another machine's text that is no keyword here: a string, which no object
		// takes for one of its keys.
		m_Token.Set(TOKEN_STRING, text, kept);
		return true;
	}
	if (keyword == 0)
		keyword = GetOrAddKeywordId(CString(text, static_cast<int>(kept)));
	if (keyword == 0)
		return false;
	m_Token.Set(keyword, text, kept);
	return true;
}

bool CBinaryLexer::Skip(uint32_t count)
{
	char scratch[256];
	while (count > 0)
	{
		const uint32_t step = count < sizeof(scratch) ? count : static_cast<uint32_t>(sizeof(scratch));
		if (!m_pFile->ReadData(scratch, static_cast<int>(step)))
			return false;
		count -= step;
	}
	return true;
}
