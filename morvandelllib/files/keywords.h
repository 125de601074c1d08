#pragma once
// The keyword table of the data-file format: every known keyword text has a fixed
// integer id, and readers switch on ids instead of comparing texts. Texts compare
// without regard to the case of A..Z.
//
// The built-in list (files/keywordlist.h, in a fixed order, the same on every machine)
// gives the ids 11 and 21..1877; keyword texts met at run time are added from 1878 up,
// in the order they are first asked for. Run-time ids therefore differ between runs and
// machines: binary streams carry such keywords by text (TOKEN_KEYWORD_TEXT).
//
// The table is built once per process on first use. Lookups take no lock; additions
// are serialised and published so that a lookup on another thread never sees a
// half-made entry.
//
// Code compares token ids with the constants below (KW_ followed by the keyword's
// text), never with literal numbers.

#include "core/string.h"

#include <atomic>
#include <cstddef>
#include <bit>
#include <cstdint>
#include <cstring>

// A record of the built-in keyword list.
struct SKeyword
{
	int32_t m_Id;
	const char* m_Text;
};

enum EKeyword : int
{
#define ZORV_KEYWORD(id, name) KW_##name = id,
#define ZORV_RESERVED(id)
#include "files/keywordlist.h"
#undef ZORV_KEYWORD
#undef ZORV_RESERVED
};

// The first id handed out at run time: one more than the highest built-in id.
constexpr int FIRST_RUN_TIME_KEYWORD_ID = 1878;

// Whether an id is a built-in keyword's (11, 21 up to the run-time ids): its text is
// fixed, plain letters, digits and "_". The ids below 21 but 11 are punctuation and
// value kinds.
constexpr bool IsBuiltInKeywordId(int id)
{
	return id == KW_id || (id >= KW_idtype && id < FIRST_RUN_TIME_KEYWORD_ID);
}
// Bytes readable from the start of every text GetBuiltInKeywordView gives.
constexpr size_t KEYWORD_VIEW_PADDING = 32;

// The built-in list: GetBuiltInKeywordCount records, index 0 upward (no check).
int GetBuiltInKeywordCount();
const SKeyword* GetBuiltInKeyword(int index);

// Builds the table from the built-in list; later calls do nothing.
void BuildKeywordTable();

// The id of a keyword text; a text that is no keyword yet is added with the next free
// id. Texts are cut to 255 characters. An empty text is no keyword and answers 0, and
// so does a new text once the table holds 65536 ids.
int GetOrAddKeywordId(const CString& text);
// The same for a text that is not a CString yet, without making one.
int GetOrAddKeywordId(const char* text);
// The public entry for readers composing keyword texts at run time: GetOrAddKeywordId.
int GetKeywordId(const CString& text);
// Find only: the keyword's id, or 12 (TOKEN_INT) when the text is no keyword. For
// callers that must not grow the table (types sent in commands).
int FindKeywordId(const CString& text);
// The lexers' lookup: the id, or 0 when the text is no keyword. No allocation.
int LookupKeyword(const char* text, size_t length);

inline unsigned char FoldKeywordChar(unsigned char c)
{
	return static_cast<unsigned char>(c | (static_cast<unsigned char>(c - 'A') < 26 ? 0x20 : 0));
}

// The table's hash of a text, taken 8 bytes at a time. Every byte has bit 5 set, which
// folds A..Z onto a..z (and a few other pairs together, which only costs an extra
// comparison now and then). A chunk is the next up to 8 bytes in memory order, the
// bytes past the text counted as 0.
namespace keyword_hash
{
constexpr uint64_t FOLD = 0x2020202020202020ull;
constexpr uint64_t MULTIPLIER = 0x9e3779b97f4a7c15ull;

// The bits of a loaded 8-byte chunk that hold its first count bytes (1..8).
inline uint64_t ChunkMask(size_t count)
{
	if (count >= 8)
		return ~uint64_t{0};
	if constexpr (std::endian::native == std::endian::little)
		return (uint64_t{1} << (8 * count)) - 1;
	else
		return ~(~uint64_t{0} >> (8 * count));
}

// One multiply a chunk and one to finish, so that a short word's hash is ready in a
// few cycles; the high half of the last product is the hash, after the high bits of
// the chunks were folded down once so that every byte reaches it.
inline uint64_t Step(uint64_t hash, uint64_t chunk)
{
	return (hash ^ chunk) * MULTIPLIER;
}

inline uint32_t Finish(uint64_t hash, size_t length)
{
	hash ^= (hash >> 32) ^ static_cast<uint64_t>(length);
	return static_cast<uint32_t>((hash * MULTIPLIER) >> 32);
}
}  // namespace keyword_hash

// The hash of a text that may be read up to the next multiple of 8 bytes past its end
// (a token's text, whose buffer holds 256 bytes). Only the text's own bytes count.
inline uint32_t HashPaddedKeywordText(const char* text, size_t length)
{
	uint64_t hash = 0;
	for (size_t i = 0; i < length; i += 8)
	{
		uint64_t chunk;
		std::memcpy(&chunk, text + i, sizeof(chunk));
		hash = keyword_hash::Step(hash, (chunk | keyword_hash::FOLD) & keyword_hash::ChunkMask(length - i));
	}
	return keyword_hash::Finish(hash, length);
}

// The same hash of any text, reading only its own bytes.
inline uint32_t HashKeywordText(const char* text, size_t length)
{
	uint64_t hash = 0;
	for (size_t i = 0; i < length; i += 8)
	{
		uint64_t chunk = 0;
		std::memcpy(&chunk, text + i, length - i < 8 ? length - i : 8);
		hash = keyword_hash::Step(hash, (chunk | keyword_hash::FOLD) & keyword_hash::ChunkMask(length - i));
	}
	return keyword_hash::Finish(hash, length);
}

// The table's change count: it grows on every run-time addition and every reset of the
// run-time keywords, so that a lexer's cached answer for a word that is no keyword or a
// run-time keyword stays right only while the count it was taken at is current. Built-in
// ids never change. Read the count before the lookup whose answer is cached.
namespace keyword_changes
{
extern std::atomic<uint32_t> g_Count;
}
__attribute__((always_inline)) inline uint32_t GetKeywordTableChanges()
{
	return keyword_changes::g_Count.load(std::memory_order_acquire);
}

// LookupKeyword for a text that may be read up to the next multiple of 8 bytes past
// its end (see HashPaddedKeywordText); the text is at most 255 characters.
int LookupPaddedKeyword(const char* text, size_t length);

// The text of an id: "=" for 1, "\"" 2, "{" 3, "}" 4, "(" 5, ")" 6, "," 8, "#" 9,
// "\n" 16, "\t" 17, " " 18, the keyword's text for a keyword; empty for any other id,
// including ids not handed out yet.
CString GetKeywordText(int id);
// The same text without a copy; the pointer stays valid until the process ends.
const char* GetKeywordChars(int id);
// The text of an id below FIRST_RUN_TIME_KEYWORD_ID (punctuation and built-in keywords,
// which never change) with its length, for tokens that view it in place of a copy: at
// least KEYWORD_VIEW_PADDING bytes may be read from its start. Read from a table without
// a call, and only once the table is built (BuildKeywordTable; every lexer builds it when
// it is made).
struct SKeywordView
{
	const char* m_Text;
	uint32_t m_Length;
};
namespace keyword_views
{
extern SKeywordView g_BuiltIn[FIRST_RUN_TIME_KEYWORD_ID];
}
inline SKeywordView GetBuiltInKeywordView(int id)
{
	return keyword_views::g_BuiltIn[id];
}
// Kept for the interface's shape: the id-to-text table is kept up to date as keywords
// are added, so there is nothing to rebuild.
void BuildKeywordTextTable();
// One more than the highest id in use.
int GetNextFreeKeywordId();

// Tests only: forgets every keyword added at run time, so the next one is 1878 again.
// No other thread may use the table meanwhile.
void ResetRunTimeKeywords();
