#pragma once
// The text lexer's token and statement steps, inlined where tokens are read in a loop:
// the lexer itself and the reader's statement loop, which then costs no call per
// statement. Only morvandelllib/files/ includes this.

#include "files/keywords.h"
#include "files/lexer.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace text_lexer_step
{
// What each byte is in the text form, in one table (one register for the token step):
// white space (a newline also marked as one), a delimiter with the token id of what it
// begins (its punctuation, TOKEN_QUOTE for a quoted string, TOKEN_COMMENT for a
// comment), or 0 for a byte of a word.
constexpr uint8_t WHITE = 0x80;      // separates tokens and is dropped
// With WHITE: ends a line. The lowest bit, so that counting lines costs one "and" a
// byte; white space has no token id in the low bits.
constexpr uint8_t NEWLINE = 0x01;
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

inline constexpr SByteClasses BYTE_CLASSES;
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
// read whole 16-byte blocks that begin before the sentinel, and the word blocks
// (CTextLexer::m_WordBlocks) the 192 bytes from a place before it.
inline constexpr unsigned char SENTINEL = '"';
inline constexpr size_t PADDING = 192;
inline constexpr size_t BLOCK = 16;

// One bit for each of the 16 bytes at data that equals its byte of wanted (16 bytes,
// aligned): the compare of the key guesses and of the blocks' shapes.
__attribute__((always_inline)) inline unsigned SameBytes(const unsigned char* data, const unsigned char* wanted)
{
#if defined(__SSE2__)
	const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data));
	const __m128i expected = _mm_load_si128(reinterpret_cast<const __m128i*>(wanted));
	return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, expected)));
#else
	unsigned same = 0;
	for (unsigned at = 0; at < 16; ++at)
		same |= unsigned{data[at] == wanted[at]} << at;
	return same;
#endif
}

#if defined(__SSE2__)
// Bytes outside [low, high] (unsigned), as a byte mask: the range moved to the lowest
// signed bytes, where one signed compare tests both its ends.
inline __m128i OutOfRange(__m128i bytes, unsigned char low, unsigned char high)
{
	__m128i moved = _mm_add_epi8(bytes, _mm_set1_epi8(static_cast<char>(0x80 - low)));
	const __m128i limit = _mm_set1_epi8(static_cast<char>(0x80 + (high - low)));
	// moved > limit in moved's own register. Written as the instruction itself: from the
	// intrinsic the compiler makes the compare the other way round and then inverts it,
	// three instructions and a copy more in the word scan, the lexer's hottest loop.
	__asm__("pcmpgtb %1, %0" : "+x"(moved) : "xm"(limit));
	return moved;
}

// The bytes that may end a word, one bit each: all but those that surely continue one,
// "-", ".", "/" and the digits (0x2d to 0x39), and "?" to "z" (0x3f to 0x7a: the
// letters, "_" and a few signs, none of them white space or a delimiter). A word ends at
// the first of them that is white space or a delimiter.
inline unsigned OtherWordBytes(__m128i bytes)
{
	return static_cast<unsigned>(_mm_movemask_epi8(_mm_and_si128(OutOfRange(bytes, '-', '9'), OutOfRange(bytes, '?', 'z'))));
}
#endif

// The place of the lowest bit set in bits, which is not 0. The compiler's count is an int,
// which it sign-extends before adding it to a place: one step more in the chain from one
// token to the next. (rep bsf is tzcnt where the processor has it, else bsf: the same
// answer for bits that are not 0.)
__attribute__((always_inline)) inline size_t LowestBit(uint64_t bits)
{
#if defined(__x86_64__)
	uint64_t place;
	__asm__("rep bsf %1, %0" : "=r"(place) : "r"(bits) : "cc");
	return place;
#else
	return static_cast<size_t>(__builtin_ctzll(bits));
#endif
}

// The 64 bits from bit count on of the 128 of high and low (count below 64): one double
// shift, where the portable form takes two shifts with a count each and an "or", and
// needs a register more (the counts go through one register).
__attribute__((always_inline)) inline uint64_t ShiftedPair(uint64_t low, uint64_t high, size_t count)
{
#if defined(__x86_64__)
	__asm__("shrdq %%cl, %1, %0" : "+r"(low) : "r"(high), "c"(count) : "cc");
	return low;
#else
	return (low >> count) | ((high << 1) << (63 - count));
#endif
}

// The first byte from pos on that ends a word (the window's sentinel at the latest).
__attribute__((always_inline)) inline size_t FindWordEnd(const unsigned char* data, size_t pos)
{
#if defined(__SSE2__)
	for (;;)
	{
		const unsigned others = OtherWordBytes(_mm_loadu_si128(reinterpret_cast<const __m128i*>(data + pos)));
		if (others == 0)
		{
			pos += BLOCK;
			continue;
		}
		pos += LowestBit(others);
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

// The bytes of the 64 from bytes on that may end a word (see OtherWordBytes), one bit a
// byte, the lowest for the first.
__attribute__((always_inline)) inline uint64_t OtherWordBytes64(const unsigned char* bytes)
{
#if defined(__SSE2__)
	const auto block = [bytes](size_t at) {
		return uint64_t{OtherWordBytes(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + at)))};
	};
	return block(0) | (block(16) << 16) | (block(32) << 32) | (block(48) << 48);
#else
	uint64_t bits = 0;
	for (size_t at = 0; at < 64; ++at)
		bits |= uint64_t{EndsWord(bytes[at])} << at;
	return bits;
#endif
}

// Steps pos over white space, adding the newlines met to line, and gives the class of
// the first byte that is no white space (the window's sentinel at the latest). line is
// counted in a local and stored once, and only when there was white space: the window's
// bytes may alias it, so stores in the loop would be read back after each byte.
__attribute__((always_inline)) inline uint8_t SkipWhiteSpace(const unsigned char* data, size_t& pos, int& line)
{
	uint8_t byteClass = BYTE_CLASSES.m_Class[data[pos]];
	if ((byteClass & WHITE) != 0)
	{
		int lines = line;
		do
		{
			lines += byteClass & NEWLINE;
			byteClass = BYTE_CLASSES.m_Class[data[++pos]];
		} while ((byteClass & WHITE) != 0);
		line = lines;
	}
	return byteClass;
}

// Whether a count found equals the one guessed, tested so that the compiler does not
// know the two are equal afterwards: the code after the test then goes on from the guess,
// which does not wait for the bytes that gave the count found.
__attribute__((always_inline)) inline bool SameCount(size_t found, size_t guess)
{
#if defined(__x86_64__)
	__asm__ goto("cmp %0, %1\n\tjne %l[different]" : : "r"(found), "r"(guess) : "cc" : different);
	return true;
different:
	return false;
#else
	return found == guess;
#endif
}

// The tabs that begin bytes, up to 7 (a loop takes any more): one 8-byte word, where
// the window's padding keeps it readable.
inline size_t LeadingTabs(const unsigned char* bytes)
{
	if constexpr (std::endian::native == std::endian::little)
	{
		uint64_t word;
		std::memcpy(&word, bytes, sizeof(word));
		// The first byte that is no tab, or the highest one marked.
		const uint64_t others = (word ^ 0x0909090909090909ull) | (uint64_t{1} << 63);
		return static_cast<unsigned>(__builtin_ctzll(others)) / 8;
	}
	else
		return 0;
}

// The tabs that begin bytes where guess is their most likely count: the guess where the
// count found agrees (see SameCount), else the count found.
__attribute__((always_inline)) inline size_t GuessedLeadingTabs(const unsigned char* bytes, size_t guess)
{
	const size_t tabs = LeadingTabs(bytes);
	return SameCount(tabs, guess) ? guess : tabs;
}

// The first double quote from pos on (the window's sentinel at the latest), and the
// newlines before it.
__attribute__((always_inline)) inline size_t FindQuote(const unsigned char* data, size_t pos, int& newlines)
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

inline constexpr size_t KEYWORD_CACHE_MAX_LENGTH = 16;

// The masks of the two chunks' bytes (see SKeywordCache::Chunks) that belong to a word
// of each length up to KEYWORD_CACHE_MAX_LENGTH, so that taking them costs no branch on
// the length, which varies from word to word.
struct SKeywordChunkMasks
{
	uint64_t m_Low[KEYWORD_CACHE_MAX_LENGTH + 1] = {};
	uint64_t m_High[KEYWORD_CACHE_MAX_LENGTH + 1] = {};

	// keyword_hash::ChunkMask, at compile time.
	static constexpr uint64_t Mask(size_t count)
	{
		if (count >= 8)
			return ~uint64_t{0};
		if constexpr (std::endian::native == std::endian::little)
			return (uint64_t{1} << (8 * count)) - 1;
		else
			return ~(~uint64_t{0} >> (8 * count));
	}
	constexpr SKeywordChunkMasks()
	{
		for (size_t length = 1; length <= KEYWORD_CACHE_MAX_LENGTH; ++length)
		{
			m_Low[length] = Mask(length);
			m_High[length] = length > 8 ? Mask(length - 8) : 0;
		}
	}
};
inline constexpr SKeywordChunkMasks KEYWORD_CHUNK_MASKS{};

// The words met last on this thread, by their exact bytes, with their answers: a file's
// keys and values repeat, and a hit costs one multiply and two compares instead of the
// table's hash, probe and folded comparison. Built-in ids never change and are kept for
// good; an answer of "no keyword" (0) or a run-time id is kept with the table's change
// count it was taken at and holds only while that count is current, since run-time
// keywords may be added (a word that was none becomes one) or reset (an id means another
// word afterwards).
struct SKeywordCache
{
	static constexpr size_t MAX_LENGTH = KEYWORD_CACHE_MAX_LENGTH;
	// Sets of two entries, the newer answer first: two words of a file that fall into the
	// same set both stay, where one entry a set had them push each other out. A hit leaves
	// both entries where they are, and the lexer looks at both inline: two such words met
	// in turns (a key and its value, a key and the next) then both hit without a call,
	// where moving the one hit to the front had each of them miss the first entry every
	// time.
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

	// The word's bytes as two masked chunks. Its 16 bytes from the start are read
	// whatever its length: the lexer's window and a token's text both have readable
	// bytes that far.
	__attribute__((always_inline)) static void Chunks(const char* text, size_t length, uint64_t& low, uint64_t& high)
	{
		std::memcpy(&low, text, sizeof(low));
		std::memcpy(&high, text + 8, sizeof(high));
		low &= KEYWORD_CHUNK_MASKS.m_Low[length];
		high &= KEYWORD_CHUNK_MASKS.m_High[length];
	}
	__attribute__((always_inline)) static size_t SetOf(uint64_t low, uint64_t high, size_t length)
	{
		return static_cast<size_t>(((low ^ high ^ length) * 0x9e3779b97f4a7c15ull) >> (64 - SET_BITS));
	}
	__attribute__((always_inline)) static bool IsBuiltIn(int id)
	{
		return static_cast<unsigned>(id - 1) < static_cast<unsigned>(FIRST_RUN_TIME_KEYWORD_ID - 1);
	}
	__attribute__((always_inline)) static bool Holds(const SEntry& entry, uint64_t low, uint64_t high, size_t length)
	{
		return entry.m_Length == length && entry.m_Low == low && entry.m_High == high &&
		       (IsBuiltIn(entry.m_Id) || entry.m_Changes == GetKeywordTableChanges());
	}
	// The answer kept for the word in its set's two entries: false when neither holds it.
	__attribute__((always_inline)) static bool Kept(const SSet& set, uint64_t low, uint64_t high, size_t length, int& id)
	{
		id = set.m_Entries[0].m_Id;
		if (Holds(set.m_Entries[0], low, high, length))
			return true;
		id = set.m_Entries[1].m_Id;
		return Holds(set.m_Entries[1], low, high, length);
	}
	// The set's two entries alone: false when neither holds the word (Find's table look
	// then answers). length is 1 to MAX_LENGTH.
	__attribute__((always_inline)) bool FindInSet(const char* text, size_t length, int& id) const
	{
		uint64_t low;
		uint64_t high;
		Chunks(text, length, low, high);
		return Kept(m_Sets[SetOf(low, high, length)], low, high, length, id);
	}
	int Find(const char* text, size_t length)
	{
		uint64_t low;
		uint64_t high;
		Chunks(text, length, low, high);
		SSet& set = m_Sets[SetOf(low, high, length)];
		int id;
		if (Kept(set, low, high, length, id))
			return id;
		return FindInTable(set, text, length, low, high);
	}
	// The table's answer, kept as the set's first entry; the first moves to the second.
	__attribute__((noinline)) static int FindInTable(SSet& set, const char* text, size_t length, uint64_t low, uint64_t high)
	{
		const uint32_t changes = GetKeywordTableChanges();
		const int id = LookupPaddedKeyword(text, length);
		set.m_Entries[1] = set.m_Entries[0];
		set.m_Entries[0] = SEntry{low, high, static_cast<uint32_t>(length), id, changes};
		return id;
	}
};

inline thread_local SKeywordCache t_KeywordCache;

// The words the token step and the statement step's values met last, chosen by their
// first two bytes, with their token ids: a word found here costs one compare of 16 bytes
// and one of its length, where the keyword cache took its length's masks, a hash of both
// its 8-byte chunks and three compares. Answers hold only while the keyword table's change
// count they were taken at is current, as the key guesses' do; a word missed goes to the
// keyword cache and is kept here.
struct SWordPrefixCache
{
	static constexpr int SET_BITS = 8;
	static constexpr size_t MAX_LENGTH = 16;

	struct alignas(16) SEntry
	{
		unsigned char m_Bytes[16] = {};  // the word's bytes and whatever followed it
		uint32_t m_Ignored = 0;          // one bit for each byte past the word
		uint32_t m_Length = 0;           // 0: empty
		int32_t m_Id = 0;
		uint32_t m_Changes = 0;          // the table's change count the answer holds for
	};
	// Two entries a set, the newer first, as the keyword cache keeps them.
	struct alignas(64) SSet
	{
		SEntry m_Entries[2];
	};
	SSet m_Sets[size_t{1} << SET_BITS];

	__attribute__((always_inline)) static size_t IndexOf(const unsigned char* word)
	{
		uint16_t pair;
		std::memcpy(&pair, word, sizeof(pair));
		return (static_cast<uint32_t>(pair) * 0x9e3779b1u) >> (32 - SET_BITS);
	}
	// Whether the word of length bytes at word (read 16 bytes far) is the entry's, with
	// its answer current.
	__attribute__((always_inline)) static bool Holds(const SEntry& entry, const unsigned char* word, size_t length,
	                                                uint32_t changes)
	{
		return entry.m_Length == static_cast<uint32_t>(length) && (SameBytes(word, entry.m_Bytes) | entry.m_Ignored) == 0xffff &&
		       entry.m_Changes == changes;
	}
	// The answer kept for the word of length bytes at word in its set's two entries: false
	// when neither holds it.
	__attribute__((always_inline)) bool Kept(const unsigned char* word, size_t length, int& id) const
	{
		const SSet& set = m_Sets[IndexOf(word)];
		const uint32_t changes = GetKeywordTableChanges();
		const SEntry* entry = &set.m_Entries[0];
		if (!Holds(*entry, word, length, changes))
		{
			entry = &set.m_Entries[1];
			if (!Holds(*entry, word, length, changes))
				return false;
		}
		id = entry->m_Id;
		return true;
	}
	// The word of length bytes (1 to MAX_LENGTH) at word, read 16 bytes far, with its id,
	// as its set's first entry; the first moves to the second.
	void Keep(const unsigned char* word, size_t length, int id, uint32_t changes)
	{
		SSet& set = m_Sets[IndexOf(word)];
		set.m_Entries[1] = set.m_Entries[0];
		SEntry& entry = set.m_Entries[0];
		std::memcpy(entry.m_Bytes, word, sizeof(entry.m_Bytes));
		entry.m_Ignored = ~static_cast<uint32_t>((uint64_t{1} << length) - 1) & 0xffff;
		entry.m_Length = static_cast<uint32_t>(length);
		entry.m_Id = id;
		entry.m_Changes = changes;
	}
};
static_assert(sizeof(SWordPrefixCache::SEntry) == 32, "two entries a cache line");

inline thread_local SWordPrefixCache t_WordPrefixCache;

// The key that followed each key last time, by the key before it and the blocks open:
// the statements of a block come in the same order in every block of its kind, so that
// the next key is nearly always the one met after the same key at the same depth. A
// guess is taken where the window's bytes are its bytes and the byte that followed it
// then (most often the "="): the key then costs one compare of 16 bytes, and the value's
// place does not wait for a scan of the key.
// Answers are kept and checked as the keyword cache keeps them, by the table's change
// count; an entry whose count is not current misses and is made again.
struct SKeyGuesses
{
	static constexpr int BITS = 9;
	// The key and the byte after it fit the compare.
	static constexpr size_t MAX_LENGTH = 15;

	struct alignas(16) SEntry
	{
		// The key's bytes and the byte that ended it (which ends a word and is no quote);
		// the bytes after them are not compared. Empty: a first byte of white space, which
		// begins no key, and nothing else compared, so that it never holds.
		unsigned char m_Bytes[16] = {' '};
		uint32_t m_Ignored = 0xfffe;  // one bit for each byte not compared
		uint32_t m_Length = 0;
		int32_t m_Id = 0;
		uint32_t m_Changes = 0;       // the table's change count the answer holds for
	};
	SEntry m_Entries[size_t{1} << BITS];

	__attribute__((always_inline)) static size_t IndexOf(int previousKey, int depth)
	{
		return (static_cast<uint32_t>(previousKey * 8 + depth) * 0x9e3779b1u) >> (32 - BITS);
	}
	// Whether the bytes at data are the entry's key and the byte that followed it.
	__attribute__((always_inline)) static bool Holds(const SEntry& entry, const unsigned char* data)
	{
		return (SameBytes(data, entry.m_Bytes) | entry.m_Ignored) == 0xffff;
	}
	// The key of length bytes at data, with the byte after it, as the entry's guess.
	__attribute__((always_inline)) static void Keep(SEntry& entry, const unsigned char* data, size_t length, int id,
	                                                uint32_t changes)
	{
		std::memcpy(entry.m_Bytes, data, sizeof(entry.m_Bytes));
		entry.m_Ignored = ~((2u << length) - 1) & 0xffff;
		entry.m_Length = static_cast<uint32_t>(length);
		entry.m_Id = id;
		entry.m_Changes = changes;
	}
};
static_assert(sizeof(SKeyGuesses::SEntry) == 32, "a guess is half a cache line");

inline thread_local SKeyGuesses t_KeyGuesses;

// A block opened as saves write it, where d blocks are open: the "=" ends its line, the
// "{" stands alone on the next one, d tabs in, and the block's first line begins d + 1
// tabs in; 2d + 4 bytes, for d up to MAX_DEPTH. Taken by one compare of 16 bytes.
struct SBlockOpenings
{
	static constexpr int MAX_DEPTH = 6;

	struct alignas(16) SShape
	{
		unsigned char m_Bytes[16] = {};
		uint32_t m_Mask = 0;  // one bit for each of its bytes
		uint32_t m_Length = 0;
	};
	SShape m_Shapes[MAX_DEPTH + 1];

	constexpr SBlockOpenings()
	{
		for (int depth = 0; depth <= MAX_DEPTH; ++depth)
		{
			SShape& shape = m_Shapes[depth];
			unsigned length = 0;
			shape.m_Bytes[length++] = '\n';
			for (int tab = 0; tab < depth; ++tab)
				shape.m_Bytes[length++] = '\t';
			shape.m_Bytes[length++] = '{';
			shape.m_Bytes[length++] = '\n';
			for (int tab = 0; tab <= depth; ++tab)
				shape.m_Bytes[length++] = '\t';
			shape.m_Length = length;
			shape.m_Mask = (1u << length) - 1;
		}
	}
};
inline constexpr SBlockOpenings BLOCK_OPENINGS{};
static_assert(2 * SBlockOpenings::MAX_DEPTH + 4 <= 16, "a block's opening fits one compare");

// Whether the bytes at data begin with the shape.
__attribute__((always_inline)) inline bool StartsWithShape(const unsigned char* data, const SBlockOpenings::SShape& shape)
{
	return (SameBytes(data, shape.m_Bytes) & shape.m_Mask) == shape.m_Mask;
}

inline bool IsNumberChar(char c)
{
	return (c >= '0' && c <= '9') || c == '.' || c == '-';
}

inline int NumberOrStringByBytes(const char* text, size_t length)
{
	size_t i = 0;
	while (i < length && IsNumberChar(text[i]))
		++i;
	return i == length ? TOKEN_INT : TOKEN_STRING;
}

// A word that is no keyword: a number when it holds number characters only, else a
// bare string. Most such words (tags, names) are told by their first byte, inline.
__attribute__((always_inline)) inline int NumberOrString(const char* text, size_t length)
{
	if (length != 0 && !IsNumberChar(text[0]))
		return TOKEN_STRING;
	return NumberOrStringByBytes(text, length);
}
} // namespace text_lexer_step

// The statement step of the reader: the key, its "=" and the value in one step, with
// the token step inlined three times, so that a statement costs at most one call (none
// in the reader's block loop) instead of a call, a peek and a replay per token. Each token is read as a peek followed by a read
// would read it: a read that finds the end of the input leaves id 19 as the current
// token, and a token that is not what the statement needs is left peeked.
__attribute__((always_inline)) inline CTextLexer::EStatement CTextLexer::StatementStep(CToken& key, bool shareKey, bool stopAtBlockEnd, CToken* value, bool guessKey)
{
	using namespace text_lexer_step;
	// The key, unless one is waiting already (block loops peek at it first). A key shared
	// as a view that is a word the word step takes as a view of the window (most keys) is
	// written into key directly, as the word step would write the current token: the value
	// or the token after the key overwrites the current token in every case below, so it
	// need not hold the key first.
	bool keyTaken = false;
	// A guessed key leaves the window and the place after it in these, else they are
	// taken from the lexer below.
	bool guessed = false;
	const unsigned char* data = nullptr;
	size_t pos = 0;
	if (m_Replay)
		m_Replay = false;
	else if (shareKey)
	{
		// The token step's white space, taken here; whatever comes next is consumed (a
		// newline left pending too, by each step below).
		const unsigned char* const window = m_Data;
		size_t start = m_Pos;
		const uint8_t byteClass = SkipWhiteSpace(window, start, m_Line);
		if ((byteClass & KIND) == TOKEN_NONE)
		{
			if (guessKey)
			{
				// The guessed key where the window's bytes are its bytes and the byte that
				// followed it, left before that byte (the "=" or the white space before it,
				// taken below as the word step leaves them); else ReadWord's common case, and
				// the key found becomes the guess. A key followed by a quote is never kept: at
				// the window's end the quote is the sentinel, and the word may go on in the
				// next window.
				SKeyGuesses::SEntry& guess = t_KeyGuesses.m_Entries[SKeyGuesses::IndexOf(key.GetId(), m_OpenBlocks)];
				const uint32_t changes = GetKeywordTableChanges();
				if (SKeyGuesses::Holds(guess, window + start) && guess.m_Changes == changes)
				{
					// The place, the pending newline and the last read's result are set by
					// the "=" or the token after the key.
					const size_t length = guess.m_Length;
					key.SetView(guess.m_Id, reinterpret_cast<const char*>(window + start), length);
					data = window;
					pos = start + length;
					guessed = true;
					keyTaken = true;
				}
				else
				{
					// The entry and the count taken again, from values the compiler cannot
					// carry over from the test: so that the test's path keeps nothing for
					// this one across the word step's calls.
					SKeyGuesses::SEntry* missed = &guess;
					__asm__("" : "+r"(missed));
					const uint32_t missedChanges = GetKeywordTableChanges();
					m_NewlinePending = false;
					keyTaken = TakeWord(window, start, key, false);
					m_LastResult = true;
					const size_t found = static_cast<size_t>(key.GetLength());
					if (keyTaken && found <= SKeyGuesses::MAX_LENGTH && window[start + found] != SENTINEL)
						SKeyGuesses::Keep(*missed, window + start, found, key.GetId(), missedChanges);
				}
			}
			else
			{
				// ReadWord's common case, into key.
				m_NewlinePending = false;
				keyTaken = TakeWord(window, start, key, false);
				m_LastResult = true;
			}
		}
		else if (stopAtBlockEnd && (byteClass & KIND) == TOKEN_CLOSE_BRACE)
		{
			// The block's "}", read as the token step reads it and left waiting: every
			// block ends so.
			m_NewlinePending = false;
			TakeCloseBrace(window, start);
			m_Replay = true;
			return EStatement::END;
		}
		else
		{
			m_Pos = start;
			m_LastResult = ScanToken(false);
			if (!m_LastResult)
				m_Token.SetId(TOKEN_END_OF_FILE);
		}
	}
	else
	{
		m_LastResult = ScanToken(false);
		if (!m_LastResult)
			m_Token.SetId(TOKEN_END_OF_FILE);
	}
	if (!guessed)
	{
		if (!keyTaken)
		{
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
		}
		data = m_Data;
		pos = m_Pos;
	}

	// "=", nearly always the byte right after the key, where the key's word ended: the
	// token step would take it as it stands, with nothing to skip before it. Else the
	// token step reads whatever comes (the window's sentinel is a quote, never "=").
	// The "=" taken here becomes the current token only where the value is read by the
	// token step below: the value's own steps overwrite every part of it. The window and
	// the place are kept in locals (see ScanToken) and the place is stored by each step.
	const unsigned char* equals = nullptr;
	if (data[pos] == '=')
	{
		equals = data + pos;
		++pos;
	}
	else
	{
		m_Pos = pos;
		m_LastResult = ScanToken(false);
		if (!m_LastResult || !m_Token.Is(TOKEN_EQUALS))
		{
			if (!m_LastResult)
			{
				// The end of the input leaves the key as the current token, as reading it
				// into the current token would (its text copied there when the window went).
				if (keyTaken)
					m_Token.CopyFrom(key);
				m_Token.SetId(TOKEN_END_OF_FILE);
			}
			m_Replay = true;
			return EStatement::NO_EQUALS;
		}
		data = m_Data;
		pos = m_Pos;
	}

	// The value, most often a word right after the "=": the token step's word step
	// directly, as the token step would take it. A word is never a "{" (no keyword has
	// its id).
	m_LastResult = true;
	if (BYTE_CLASSES.m_Class[data[pos]] == 0)
	{
		m_NewlinePending = false;
		if (value == nullptr)
			TakeWord(data, pos, m_Token, false, true);
		else if (TakeWord(data, pos, *value, false, true))
			m_Token.SetView(value->m_Id, value->m_pView, value->m_Length);
		else
			value->ShareFrom(m_Token);
		return EStatement::VALUE;
	}
	// Next most often a quoted string right after the "=": its step directly, as the
	// token step would take it (a quote at the window's end is its sentinel).
	if (data[pos] == '"' && pos != m_End)
	{
		m_NewlinePending = false;
		// ReadQuoted's common case here, without its call: a string that ends inside the
		// window, holds no doubled quote and fits a token is a view of the window.
		const size_t start = pos + 1;
		int newlines = 0;
		const size_t end = FindQuote(data, start, newlines);
		if (end != m_End && data[end + 1] != '"' && end - start <= static_cast<size_t>(CToken::MAX_TEXT_LENGTH))
		{
			m_Token.SetView(TOKEN_STRING, reinterpret_cast<const char*>(data + start), end - start);
			if (value != nullptr)
				value->SetView(TOKEN_STRING, reinterpret_cast<const char*>(data + start), end - start);
			m_Line += newlines;
			m_Pos = TakeLineEnd(data, end + 1);
		}
		else
		{
			m_Pos = start;
			ReadQuoted();
			if (value != nullptr)
				value->ShareFrom(m_Token);
		}
		return EStatement::VALUE;
	}
	// Next a block opened as saves write it: the "{" with the newlines and tabs around it,
	// the second newline consumed as a word's is (counted once the next byte is read).
	// No sentinel lies in the shape: it holds no quote.
	if (data[pos] == '\n' && static_cast<unsigned>(m_OpenBlocks) <= SBlockOpenings::MAX_DEPTH)
	{
		const SBlockOpenings::SShape& shape = BLOCK_OPENINGS.m_Shapes[m_OpenBlocks];
		const unsigned char* const at = data + pos;
		if (StartsWithShape(at, shape))
		{
			const char* const brace = reinterpret_cast<const char*>(at + 1 + m_OpenBlocks);
			++m_Line;
			OpenBlock();
			++m_Line;
			m_NewlinePending = true;
			m_Token.SetView(TOKEN_OPEN_BRACE, brace, 1);
			if (value != nullptr)
				value->SetView(TOKEN_OPEN_BRACE, brace, 1);
			m_Pos = pos + shape.m_Length;
			return EStatement::BLOCK_VALUE;
		}
	}
	m_Pos = pos;
	if (equals != nullptr)
	{
		m_NewlinePending = false;
		m_Token.SetView(TOKEN_EQUALS, reinterpret_cast<const char*>(equals), 1);
	}
	// Any other value: "}" and the end of the input are left for the block around.
	m_LastResult = ScanToken(false);
	if (!m_LastResult || m_Token.Is(TOKEN_CLOSE_BRACE))
	{
		if (!m_LastResult)
			m_Token.SetId(TOKEN_END_OF_FILE);
		m_Replay = true;
		return EStatement::NO_VALUE;
	}
	if (value != nullptr)
		value->ShareFrom(m_Token);
	return m_Token.Is(TOKEN_OPEN_BRACE) ? EStatement::BLOCK_VALUE : EStatement::VALUE;
}

__attribute__((always_inline)) inline bool CTextLexer::ScanToken(bool byBlocks)
{
	using namespace text_lexer_step;
	// The window, its place and the line are kept in locals: the window's bytes may
	// alias any member, so stores to members in the loops would make the compiler read
	// them back after each byte. The rare turns (the window's end, a comment) go out of
	// line, so that nothing is kept across a call on the common paths.
	//
	// White space, counting lines. Whatever comes next is consumed, so no newline is
	// left pending. The window ends in a sentinel that is no white space.
	m_NewlinePending = false;
	const unsigned char* const data = m_Data;
	size_t pos = m_Pos;
	const uint8_t byteClass = SkipWhiteSpace(data, pos, m_Line);

	// The same table says what the first byte begins: a word, or the token id of its
	// punctuation, a quoted string or a comment.
	const uint8_t kind = byteClass & KIND;
	if (kind == TOKEN_NONE)
		return ReadWord(data, pos, byBlocks);
	if (kind == TOKEN_QUOTE)
	{
		// The window's sentinel is a quote too.
		if (pos == m_End)
		{
			m_Pos = pos;
			return RefillAndRead();
		}
		m_Pos = pos + 1;
		ReadQuoted();
		return true;
	}
	m_Pos = pos + 1;
	if (kind == TOKEN_COMMENT)
		return SkipCommentAndRead();
	if (kind == TOKEN_OPEN_BRACE)
		OpenBlock();
	else if (kind == TOKEN_CLOSE_BRACE)
		CloseBlock();
	m_Token.SetView(kind, reinterpret_cast<const char*>(data + pos), 1);
	return true;
}

__attribute__((always_inline)) inline void CTextLexer::OpenBlock()
{
	if (m_OpenBlocks++ == 0)
		m_OuterBlockLine = m_Line;
}

__attribute__((always_inline)) inline void CTextLexer::CloseBlock()
{
	// A "}" with no block open counts none.
	m_OpenBlocks -= m_OpenBlocks > 0;
}

__attribute__((always_inline)) inline void CTextLexer::TakeCloseBrace(const unsigned char* data, size_t pos)
{
	CloseBlock();
	m_Token.SetView(TOKEN_CLOSE_BRACE, reinterpret_cast<const char*>(data + pos), 1);
	m_Pos = pos + 1;
	m_LastResult = true;
}

__attribute__((always_inline)) inline size_t CTextLexer::TakeLineEnd(const unsigned char* data, size_t next)
{
	using namespace text_lexer_step;
	if (data[next] == '\n')
	{
		++next;
		++m_Line;
		m_NewlinePending = true;
		next += GuessedTabs(data + next);
	}
	return next;
}

__attribute__((always_inline)) inline size_t CTextLexer::GuessedTabs(const unsigned char* bytes) const
{
	using namespace text_lexer_step;
	// Nearly always as many tabs as blocks are open: the guess is taken where it holds,
	// so that the next token's place does not wait for the count of the tabs.
	return GuessedLeadingTabs(bytes, static_cast<size_t>(m_OpenBlocks));
}

__attribute__((always_inline)) inline bool CTextLexer::TakeWord(const unsigned char* data, size_t start, CToken& target, bool byBlocks,
                                                               bool byPrefix)
{
	using namespace text_lexer_step;
	// Most words end inside the window and fit a token: the end is found 16 bytes at a
	// time (or from the word blocks) and the token is a view of the window. Any other
	// word is read byte by byte, from the same place.
	const unsigned char first = data[start];
	size_t end;
	if (!byBlocks)
		end = FindWordEnd(data, start + 1);
	else if (!FindWordEndByBlocks(data, start + 1, end)) [[unlikely]]
	{
		// A word of more than 64 bytes.
		m_Pos = start + 1;
		ReadLongWord(first);
		return false;
	}
	const size_t length = end - start;
	// The byte that ended the word is the window's sentinel only where it is a quote. The
	// token step tells the byte by its class alone, the one load its word's end was tested
	// by already, which saves it a register; the statement step, where the class is no
	// load its scan made and which measured slower so, by the byte.
	const unsigned char c = data[end];
	const uint8_t endClass = BYTE_CLASSES.m_Class[c];
	static_assert(BYTE_CLASSES.m_Class[SENTINEL] == (DELIMITER | TOKEN_QUOTE), "the sentinel is a quote");
	const bool quote = byBlocks ? endClass == (DELIMITER | TOKEN_QUOTE) : c == SENTINEL;
	const bool white = byBlocks ? (endClass & WHITE) != 0 : IsWhite(c);
	const bool newline = byBlocks ? (endClass & NEWLINE) != 0 : c == '\n';
	// A word found from the blocks is at most 64 bytes long.
	if ((!byBlocks && length > static_cast<size_t>(CToken::MAX_TEXT_LENGTH)) || (quote && end == m_End))
	{
		m_Pos = start + 1;
		ReadLongWord(first);
		return false;
	}
	// White space ending a word is consumed; a delimiter begins the next token.
	size_t next = end;
	if (white)
	{
		++next;
		if (newline)
		{
			++m_Line;
			m_NewlinePending = true;
			// The indentation of the next line, consumed here: the next token's white-space
			// loop would skip it a byte at a time, and tabs count no line.
			next += GuessedTabs(data + next);
		}
	}
	m_Pos = next;
	const char* text = reinterpret_cast<const char*>(data + start);
	// ClassifyWord: from the word prefix cache where byPrefix, else with only the keyword
	// cache's set inline.
	int id = TOKEN_INT;
	if (!((first >= '0' && first <= '9') || first == '-'))
	{
		if (byPrefix)
		{
			// A word met before: its entry where the window's bytes begin with it and the
			// word found is as long.
			int kept;
			if (!t_WordPrefixCache.Kept(data + start, length, kept))
			{
				ClassifyAndKeepWord(text, length);
				return false;
			}
			target.SetView(kept, text, length);
			return true;
		}
		if (length > SKeywordCache::MAX_LENGTH)
		{
			SetWordFromTable(first, text, length);
			return false;
		}
		int keyword;
		if (!t_KeywordCache.FindInSet(text, length, keyword))
		{
			SetWordFromTable(first, text, length);
			return false;
		}
		id = keyword != 0 ? keyword : NumberOrString(text, length);
	}
	target.SetView(id, text, length);
	return true;
}

__attribute__((always_inline)) inline bool CTextLexer::FindWordEndByBlocks(const unsigned char* data, size_t from, size_t& end)
{
	using namespace text_lexer_step;
	size_t rel = from - m_WordBlocksAt;
	if (rel >= 64) [[unlikely]]
		rel = MoveWordBlocks(data, from, rel);
	// The candidates of the 64 bytes from from on: the first block's from rel on, then
	// the second's.
	uint64_t candidates = ShiftedPair(m_WordBlocks[0], m_WordBlocks[1], rel);
	for (;;)
	{
		if (candidates == 0) [[unlikely]]
			return false;
		end = from + LowestBit(candidates);
		if (EndsWord(data[end])) [[likely]]
			return true;
		candidates &= candidates - 1;
	}
}

__attribute__((always_inline)) inline size_t CTextLexer::MoveWordBlocks(const unsigned char* data, size_t from, size_t rel)
{
	using namespace text_lexer_step;
	if (rel < 128)
	{
		m_WordBlocksAt += 64;
		m_WordBlocks[0] = m_WordBlocks[1];
		m_WordBlocks[1] = m_WordBlocks[2];
		m_WordBlocks[2] = OtherWordBytes64(data + m_WordBlocksAt + 128);
		return rel - 64;
	}
	// The blocks begin on a cache line where the window allows it: blocks that cross
	// lines made the token step up to 5% slower, by where the window happened to lie.
	const size_t offset = static_cast<size_t>(reinterpret_cast<uintptr_t>(data + from) & 63);
	const size_t at = offset <= from ? from - offset : from;
	m_WordBlocksAt = at;
	m_WordBlocks[0] = OtherWordBytes64(data + at);
	m_WordBlocks[1] = OtherWordBytes64(data + at + 64);
	m_WordBlocks[2] = OtherWordBytes64(data + at + 128);
	return from - at;
}

__attribute__((always_inline)) inline bool CTextLexer::ReadWord(const unsigned char* data, size_t start, bool byBlocks)
{
	TakeWord(data, start, m_Token, byBlocks, byBlocks);
	return true;
}

__attribute__((always_inline)) inline int CTextLexer::ClassifyWord(unsigned char first, const char* text, size_t length)
{
	using namespace text_lexer_step;
	// A word starting with a digit or "-" is a number; else a keyword; else a word of
	// number characters only is a number too, and anything else a bare string.
	if ((first >= '0' && first <= '9') || first == '-')
		return TOKEN_INT;
	const int keyword = length <= SKeywordCache::MAX_LENGTH && length > 0 ? t_KeywordCache.Find(text, length)
	                                                                       : LookupPaddedKeyword(text, length);
	return keyword != 0 ? keyword : NumberOrString(text, length);
}
