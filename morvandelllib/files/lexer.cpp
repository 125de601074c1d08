#include "files/lexer.h"

#include "files/discfile.h"
#include "files/file.h"
#include "files/keywords.h"
#include "files/memoryfile.h"
#include "log/logstream.h"

#include <charconv>
#include <cstring>


namespace
{
// Character classes of the text form.
constexpr uint8_t WHITE = 1;      // separates tokens and is dropped
constexpr uint8_t DELIMITER = 2;  // ends a word and begins the next token

struct SCharClasses
{
	uint8_t m_Class[256] = {};

	constexpr SCharClasses()
	{
		for (unsigned char c : {' ', '\t', '\r', '\n', '\v', '\f'})
			m_Class[c] = WHITE;
		for (unsigned char c : {'!', '#', '(', ')', ',', ';', '=', '{', '}', '"'})
			m_Class[c] = DELIMITER;
	}
};

constexpr SCharClasses CHAR_CLASSES;

inline bool IsWhite(unsigned char c)
{
	return CHAR_CLASSES.m_Class[c] == WHITE;
}

inline bool EndsWord(unsigned char c)
{
	return CHAR_CLASSES.m_Class[c] != 0;
}

// Ends every window of the text lexer: no white space, and it ends words and quoted
// strings, so the scanning loops need no bounds test. Every window is followed by at
// least PADDING readable bytes past its sentinel, so that the scans and copies below may
// read whole 16-byte blocks that begin before the sentinel.
constexpr unsigned char SENTINEL = '"';
constexpr size_t PADDING = 64;
// The token loop reads the window through masks of 64 bytes at a time (a block may
// begin at any place up to the sentinel, so PADDING must cover a whole block).
constexpr unsigned BLOCK_BYTES = 64;
static_assert(PADDING >= BLOCK_BYTES);
const unsigned char SENTINEL_ONLY[1 + PADDING] = {SENTINEL};

#if defined(__x86_64__) || defined(__i386__)
#define ZORV_LEXER_X86 1
#include <immintrin.h>
#endif

// The structural masks of a block of 64 bytes, bit i for byte i of the block. They
// depend on each byte alone, so any block of the window can be classified on its own;
// what a byte means in its place (inside a string or a comment) is decided by the
// token loop, which walks the masks in order.
struct SBlockMasks
{
	uint64_t m_White = 0;     // white space
	uint64_t m_Ends = 0;      // white space and delimiters: the bytes that end a word
	uint64_t m_Newline = 0;
	uint64_t m_Quote = 0;
};

// The portable classification, byte by byte from the character table.
void ClassifyBlockPlain(const unsigned char* bytes, SBlockMasks& masks)
{
	uint64_t white = 0;
	uint64_t ends = 0;
	uint64_t newline = 0;
	uint64_t quote = 0;
	for (unsigned i = 0; i < BLOCK_BYTES; ++i)
	{
		const unsigned char c = bytes[i];
		const uint64_t bit = uint64_t{1} << i;
		white |= IsWhite(c) ? bit : 0;
		ends |= EndsWord(c) ? bit : 0;
		newline |= c == '\n' ? bit : 0;
		quote |= c == '"' ? bit : 0;
	}
	masks = SBlockMasks{white, ends, newline, quote};
}

#if defined(ZORV_LEXER_X86)
// The same classes from 16 bytes at a time. White space is ' ' and 9..13; the
// delimiters are '!' '"' '#' (0x21..0x23), '(' ')' (0x28, 0x29), ',' and, with bit 6
// cleared, ';' '=' '{' '}' (0x3b and 0x3d).
struct SSse2Classes
{
	static __m128i Range(__m128i bytes, char low, char span)
	{
		const __m128i offset = _mm_sub_epi8(bytes, _mm_set1_epi8(low));
		return _mm_cmpeq_epi8(_mm_min_epu8(offset, _mm_set1_epi8(span)), offset);
	}
	static void Classify(const unsigned char* bytes, unsigned& white, unsigned& ends, unsigned& newline, unsigned& quote)
	{
		const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
		const __m128i space = _mm_or_si128(_mm_cmpeq_epi8(b, _mm_set1_epi8(' ')), Range(b, '\t', '\r' - '\t'));
		const __m128i folded = _mm_and_si128(b, _mm_set1_epi8(static_cast<char>(0xbf)));
		const __m128i delimiter = _mm_or_si128(
			_mm_or_si128(Range(b, '!', '#' - '!'), Range(b, '(', ')' - '(')),
			_mm_or_si128(_mm_cmpeq_epi8(b, _mm_set1_epi8(',')),
		                 _mm_or_si128(_mm_cmpeq_epi8(folded, _mm_set1_epi8(';')), _mm_cmpeq_epi8(folded, _mm_set1_epi8('=')))));
		white = static_cast<unsigned>(_mm_movemask_epi8(space));
		ends = static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(space, delimiter)));
		newline = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(b, _mm_set1_epi8('\n'))));
		quote = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(b, _mm_set1_epi8('"'))));
	}
};

void ClassifyBlockSse2(const unsigned char* bytes, SBlockMasks& masks)
{
	SBlockMasks result;
	for (unsigned part = 0; part < BLOCK_BYTES / 16; ++part)
	{
		unsigned white;
		unsigned ends;
		unsigned newline;
		unsigned quote;
		SSse2Classes::Classify(bytes + part * 16, white, ends, newline, quote);
		result.m_White |= uint64_t{white} << (part * 16);
		result.m_Ends |= uint64_t{ends} << (part * 16);
		result.m_Newline |= uint64_t{newline} << (part * 16);
		result.m_Quote |= uint64_t{quote} << (part * 16);
	}
	masks = result;
}

// The same classes from 32 bytes at a time, where the processor has AVX2.
__attribute__((target("avx2"))) inline __m256i Range256(__m256i bytes, char low, char span)
{
	const __m256i offset = _mm256_sub_epi8(bytes, _mm256_set1_epi8(low));
	return _mm256_cmpeq_epi8(_mm256_min_epu8(offset, _mm256_set1_epi8(span)), offset);
}

__attribute__((target("avx2"))) void ClassifyBlockAvx2(const unsigned char* bytes, SBlockMasks& masks)
{
	SBlockMasks result;
	for (unsigned part = 0; part < BLOCK_BYTES / 32; ++part)
	{
		const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + part * 32));
		const __m256i space = _mm256_or_si256(_mm256_cmpeq_epi8(b, _mm256_set1_epi8(' ')), Range256(b, '\t', '\r' - '\t'));
		const __m256i folded = _mm256_and_si256(b, _mm256_set1_epi8(static_cast<char>(0xbf)));
		const __m256i delimiter = _mm256_or_si256(
			_mm256_or_si256(Range256(b, '!', '#' - '!'), Range256(b, '(', ')' - '(')),
			_mm256_or_si256(_mm256_cmpeq_epi8(b, _mm256_set1_epi8(',')),
		                    _mm256_or_si256(_mm256_cmpeq_epi8(folded, _mm256_set1_epi8(';')),
		                                    _mm256_cmpeq_epi8(folded, _mm256_set1_epi8('=')))));
		const unsigned shift = part * 32;
		result.m_White |= uint64_t{static_cast<uint32_t>(_mm256_movemask_epi8(space))} << shift;
		result.m_Ends |= uint64_t{static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_or_si256(space, delimiter)))} << shift;
		result.m_Newline |= uint64_t{static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(b, _mm256_set1_epi8('\n'))))} << shift;
		result.m_Quote |= uint64_t{static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(b, _mm256_set1_epi8('"'))))} << shift;
	}
	masks = result;
}
#endif

using ClassifyBlockFunction = void (*)(const unsigned char*, SBlockMasks&);

// The classification this processor runs best; all give the same masks.
ClassifyBlockFunction ChooseClassifyBlock()
{
#if defined(ZORV_LEXER_X86)
	__builtin_cpu_init();
	if (__builtin_cpu_supports("avx2"))
		return ClassifyBlockAvx2;
	return ClassifyBlockSse2;
#else
	return ClassifyBlockPlain;
#endif
}

ClassifyBlockFunction g_ClassifyBlock = ChooseClassifyBlock();

// Bits set, without a library call where the processor's own count is not assumed.
inline int CountBits(uint64_t bits)
{
#if defined(__POPCNT__)
	return __builtin_popcountll(bits);
#else
	bits -= (bits >> 1) & 0x5555555555555555ull;
	bits = (bits & 0x3333333333333333ull) + ((bits >> 2) & 0x3333333333333333ull);
	bits = (bits + (bits >> 4)) & 0x0f0f0f0f0f0f0f0full;
	return static_cast<int>((bits * 0x0101010101010101ull) >> 56);
#endif
}

inline unsigned LowestBit(uint64_t bits)
{
	return static_cast<unsigned>(__builtin_ctzll(bits));
}

// The built-in keywords met last on this thread, by their exact bytes: a file's keys
// repeat, and a hit costs one multiply and two compares instead of the table's hash,
// probe and folded comparison. Only built-in keywords are kept: their ids never change,
// while run-time ones may be reset and a word that is none may become one.
struct SKeywordCache
{
	static constexpr size_t MAX_LENGTH = 16;
	static constexpr int BITS = 7;

	struct SEntry
	{
		uint64_t m_Low = 0;
		uint64_t m_High = 0;
		uint32_t m_Length = 0;   // 0: empty
		int32_t m_Id = 0;
	};
	SEntry m_Entries[size_t{1} << BITS];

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
	static size_t Slot(uint64_t low, uint64_t high, size_t length)
	{
		return static_cast<size_t>(((low ^ (high * 0xff51afd7ed558ccdull) ^ length) * 0x9e3779b97f4a7c15ull) >> (64 - BITS));
	}
	int Find(const char* text, size_t length)
	{
		uint64_t low;
		uint64_t high;
		Chunks(text, length, low, high);
		SEntry& entry = m_Entries[Slot(low, high, length)];
		if (entry.m_Length == length && entry.m_Low == low && entry.m_High == high)
			return entry.m_Id;
		const int id = LookupPaddedKeyword(text, length);
		if (id != 0 && id < FIRST_RUN_TIME_KEYWORD_ID)
			entry = SEntry{low, high, static_cast<uint32_t>(length), id};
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

unsigned char* CTextLexer::Chunk()
{
	if (m_pChunk == nullptr)
		m_pChunk = new unsigned char[CHUNK_SIZE + 1 + PADDING]();
	return m_pChunk;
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
	unsigned char* chunk = Chunk();
	std::memcpy(chunk, bytes + m_MemoryPos, count);
	chunk[count] = SENTINEL;
	m_MemoryPos += count;
	m_Left -= static_cast<int64_t>(count);
	m_Data = chunk;
	m_End = count;
	return true;
}

bool CTextLexer::Refill()
{
	// Views point into the window about to change.
	MaterializeViews();
	m_Data = SENTINEL_ONLY;
	m_Pos = 0;
	m_End = 0;
	m_BlockPos = NO_BLOCK;
	m_LineFrom = 0;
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
		unsigned char* chunk = Chunk();
		const size_t count = m_Left < static_cast<int64_t>(CHUNK_SIZE) ? static_cast<size_t>(m_Left > 0 ? m_Left : 0) : CHUNK_SIZE;
		if (count == 0 || !m_pFile->ReadData(chunk, static_cast<int>(count)))
		{
			m_Source = ESource::ENDED;
			return false;
		}
		m_Left -= static_cast<int64_t>(count);
		chunk[count] = SENTINEL;
		m_Data = chunk;
		m_End = count;
		return true;
	}
	case ESource::CHARACTERS:
	{
		unsigned char* chunk = Chunk();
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
		chunk[count] = SENTINEL;
		m_Data = chunk;
		m_End = count;
		return true;
	}
	}
	return false;
}

int CTextLexer::NewlinesBefore(size_t pos) const
{
	// The newlines of the current block in [m_LineFrom, pos). Both places are in the
	// block or past its end wherever newlines are still uncounted; out of the block
	// (no block, or everything before pos counted already) the range is empty.
	const size_t from = m_LineFrom - m_BlockPos;
	const size_t to = pos - m_BlockPos;
	if (from >= to || from >= BLOCK_BYTES)
		return 0;
	uint64_t bits = m_NewlineMask >> from;
	const size_t count = (to < BLOCK_BYTES ? to : BLOCK_BYTES) - from;
	if (count < BLOCK_BYTES)
		bits &= (uint64_t{1} << count) - 1;
	return CountBits(bits);
}

void CTextLexer::CountLinesTo(size_t pos)
{
	if (pos <= m_LineFrom)
		return;
	m_Line += NewlinesBefore(pos);
	m_LineFrom = pos;
}

int CTextLexer::GetLineNumber() const
{
	return m_Line + NewlinesBefore(m_Pos) - (m_NewlinePending ? 1 : 0);
}

bool CTextLexer::ReadNextToken()
{
	return ReadTextToken();
}

void CTextLexer::LoadBlock(size_t pos)
{
	SBlockMasks masks;
	g_ClassifyBlock(m_Data + pos, masks);
	m_BlockPos = pos;
	m_WhiteMask = masks.m_White;
	m_EndsMask = masks.m_Ends;
	m_NewlineMask = masks.m_Newline;
	m_QuoteMask = masks.m_Quote;
}

template <typename Select>
__attribute__((always_inline)) inline size_t CTextLexer::ScanBlocks(size_t pos, Select select)
{
	for (;;)
	{
		size_t offset = pos - m_BlockPos;
		if (offset >= BLOCK_BYTES) [[unlikely]]
		{
			// The lines of the block left behind are counted before its masks go.
			CountLinesTo(pos);
			LoadBlock(pos);
			offset = 0;
		}
		const uint64_t hits = select() & (~uint64_t{0} << offset);
		if (hits != 0) [[likely]]
			return m_BlockPos + LowestBit(hits);
		pos = m_BlockPos + BLOCK_BYTES;
	}
}

namespace
{
// What the token loop does with the first byte of a token: 0 a word, else the id of a
// punctuation token, or one of these.
constexpr uint8_t STARTS_STRING = 0xfe;
constexpr uint8_t STARTS_COMMENT = 0xff;

struct STokenStarts
{
	uint8_t m_Kind[256] = {};

	constexpr STokenStarts()
	{
		m_Kind[static_cast<unsigned char>('=')] = TOKEN_EQUALS;
		m_Kind[static_cast<unsigned char>('{')] = TOKEN_OPEN_BRACE;
		m_Kind[static_cast<unsigned char>('}')] = TOKEN_CLOSE_BRACE;
		m_Kind[static_cast<unsigned char>('(')] = TOKEN_OPEN_PAREN;
		m_Kind[static_cast<unsigned char>(')')] = TOKEN_CLOSE_PAREN;
		m_Kind[static_cast<unsigned char>(',')] = TOKEN_COMMA;
		m_Kind[static_cast<unsigned char>('"')] = STARTS_STRING;
		for (unsigned char c : {'!', '#', ';'})
			m_Kind[c] = STARTS_COMMENT;
	}
};

constexpr STokenStarts TOKEN_STARTS;
}  // namespace

bool CTextLexer::ReadTextToken()
{
	for (;;)
	{
		// White space. Whatever comes next is consumed, so no newline is left pending.
		// The window ends in a sentinel that is no white space.
		m_NewlinePending = false;
		const size_t pos = ScanBlocks(m_Pos, [this] { return ~m_WhiteMask; });
		const unsigned char c = m_Data[pos];
		m_Pos = pos + 1;
		const uint8_t kind = TOKEN_STARTS.m_Kind[c];
		if (kind == 0)
		{
			ReadWord(c);
			return true;
		}
		if (kind < STARTS_STRING)
		{
			if (kind == TOKEN_OPEN_BRACE)
			{
				if (m_OpenBlocks++ == 0)
					m_OuterBlockLine = m_Line + NewlinesBefore(pos);
			}
			else if (kind == TOKEN_CLOSE_BRACE)
				m_OpenBlocks -= m_OpenBlocks > 0;
			m_Token.SetView(kind, reinterpret_cast<const char*>(m_Data + pos), 1);
			return true;
		}
		if (kind == STARTS_STRING)
		{
			if (pos != m_End)
			{
				ReadQuoted();
				return true;
			}
			// The sentinel: the window is used up.
			m_Pos = pos;
			CountLinesTo(pos);
			if (!Refill())
			{
				ReportOpenBlock();
				return false;
			}
			continue;
		}
		SkipComment();
	}
}

__attribute__((noinline)) void CTextLexer::SkipComment()
{
	// Comments are short: the newline is looked for in the block masks first. The
	// masks past the window's end hold whatever bytes follow it, so a newline there
	// does not count, and a comment reaching the end goes on in the next window. The
	// newline found in the block is counted with the block's other newlines.
	{
		const size_t offset = m_Pos - m_BlockPos;
		if (offset < BLOCK_BYTES)
		{
			const uint64_t hits = m_NewlineMask & (~uint64_t{0} << offset);
			if (hits != 0)
			{
				const size_t newline = m_BlockPos + LowestBit(hits);
				if (newline < m_End)
				{
					m_Pos = newline + 1;
					return;
				}
			}
		}
	}
	// A comment holds no newline before its end: the lines up to its start are
	// counted, and the newline ending it here.
	CountLinesTo(m_Pos);
	for (;;)
	{
		const void* newline = std::memchr(m_Data + m_Pos, '\n', m_End - m_Pos);
		if (newline != nullptr)
		{
			m_Pos = static_cast<size_t>(static_cast<const unsigned char*>(newline) - m_Data) + 1;
			++m_Line;
			m_LineFrom = m_Pos;
			return;
		}
		if (!Refill())
			return;
	}
}

__attribute__((always_inline)) inline void CTextLexer::ReadQuoted()
{
	// Up to the closing quote or the end of the input; "" inside stands for one quote.
	// The sentinel is a quote too, so the scans stop at the end of the window.
	//
	// Most strings end inside the window, hold no doubled quote and fit a token: they
	// are found from the block masks and copied whole, their newlines counted with the
	// blocks'. Any other string is read byte by byte, from the same place.
	CountLinesTo(m_Pos);
	const int line = m_Line;
	const size_t end = ScanBlocks(m_Pos, [this] { return m_QuoteMask; });
	const size_t length = end - m_Pos;
	if (end != m_End && m_Data[end + 1] != '"' && length <= static_cast<size_t>(CToken::MAX_TEXT_LENGTH)) [[likely]]
	{
		m_Token.SetView(TOKEN_STRING, reinterpret_cast<const char*>(m_Data + m_Pos), length);
		m_Pos = end + 1;
		return;
	}
	// The scan may have counted lines of the string: they are counted again below.
	m_Line = line;
	m_LineFrom = m_Pos;
	ReadQuotedByByte();
}

__attribute__((noinline)) void CTextLexer::ReadQuotedByByte()
{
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
	m_LineFrom = m_Pos;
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

__attribute__((always_inline)) inline void CTextLexer::ReadWord(unsigned char first)
{
	// Most words end inside the window and fit a token: the end is found from the block
	// masks and the word copied whole. Any other word is read byte by byte, from the
	// same place.
	const size_t start = m_Pos - 1;
	const size_t end = ScanBlocks(m_Pos, [this] { return m_EndsMask; });
	if (end == m_End || end - start > static_cast<size_t>(CToken::MAX_TEXT_LENGTH)) [[unlikely]]
	{
		ReadLongWord(first);
		return;
	}
	const size_t length = end - start;
	m_Token.SetView(TOKEN_NONE, reinterpret_cast<const char*>(m_Data + start), length);
	m_Pos = end;
	// White space ending a word is consumed (a newline counted with the block's); a
	// delimiter begins the next token.
	const unsigned char c = m_Data[end];
	if (IsWhite(c))
	{
		++m_Pos;
		m_NewlinePending = c == '\n';
	}
	ClassifyWord(first, reinterpret_cast<const char*>(m_Data + start));
}

__attribute__((noinline)) void CTextLexer::ReadLongWord(unsigned char first)
{
	// Characters beyond the 255th are consumed and dropped (the copy keeps rewriting the
	// last place, which the terminator then takes). A word holds no newline: the lines
	// before it are counted, and a newline ending it here.
	constexpr size_t MAX = CToken::MAX_TEXT_LENGTH;
	CountLinesTo(m_Pos);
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
	if (m_LineFrom < m_Pos)
		m_LineFrom = m_Pos;
	ClassifyWord(first, m_Token.m_Text);
}

__attribute__((always_inline)) inline void CTextLexer::ClassifyWord(unsigned char first, const char* text)
{
	// A word starting with a digit or "-" is a number; else a keyword; else a word of
	// number characters only is a number too, and anything else a bare string.
	if ((first >= '0' && first <= '9') || first == '-')
	{
		m_Token.m_Id = TOKEN_INT;
		return;
	}
	const size_t length = m_Token.m_Length;
	const int keyword = length <= SKeywordCache::MAX_LENGTH && length > 0 ? t_KeywordCache.Find(text, length)
	                                                                       : LookupPaddedKeyword(text, length);
	if (keyword != 0)
	{
		m_Token.m_Id = keyword;
		return;
	}
	size_t i = 0;
	while (i < length && IsNumberChar(text[i]))
		++i;
	m_Token.m_Id = i == length ? TOKEN_INT : TOKEN_STRING;
}

bool SetTextLexerSimd(ETextLexerSimd kind)
{
	switch (kind)
	{
	case ETextLexerSimd::AUTO:
		g_ClassifyBlock = ChooseClassifyBlock();
		return true;
	case ETextLexerSimd::PLAIN:
		g_ClassifyBlock = ClassifyBlockPlain;
		return true;
	case ETextLexerSimd::SSE2:
#if defined(ZORV_LEXER_X86)
		g_ClassifyBlock = ClassifyBlockSse2;
		return true;
#else
		return false;
#endif
	case ETextLexerSimd::AVX2:
#if defined(ZORV_LEXER_X86)
		__builtin_cpu_init();
		if (!__builtin_cpu_supports("avx2"))
			return false;
		g_ClassifyBlock = ClassifyBlockAvx2;
		return true;
#else
		return false;
#endif
	}
	return false;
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
