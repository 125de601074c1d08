// The keyword table: an open-addressing hash map from keyword text (A..Z folded to
// lower case) to keyword record, and an id-to-record index.
//
// Readers never lock. Records never move or die once published, and both the map and
// the index only ever gain entries, published with release stores; a map that grows
// is copied and the copy published, the old one kept until exit for readers still
// walking it. Additions take one mutex.

#include "files/keywords.h"

#include "files/lexerstep.h"
#include "files/token.h"

#include <atomic>
#include <cstddef>
#include <cstring>
#include <new>
#include <memory>
#include <mutex>
#include <vector>

namespace keyword_changes
{
std::atomic<uint32_t> g_Count{0};
}

namespace keyword_views
{
SKeywordView g_BuiltIn[FIRST_RUN_TIME_KEYWORD_ID];
}

namespace
{
void CountChange()
{
	keyword_changes::g_Count.fetch_add(1, std::memory_order_acq_rel);
}

// A keyword: its id and its text, held inline so that a lookup touches one line.
struct SRecord
{
	int32_t m_Id;
	uint32_t m_Length;
	const char* m_Text;  // NUL-terminated, stored right behind the record in the same allocation

	// Rounded up to 8 bytes, so that the text may be read in 8-byte chunks, and with at
	// least KEYWORD_VIEW_PADDING bytes from the text's start (tokens viewing the text
	// copy that many bytes at once).
	static size_t SizeFor(size_t length)
	{
		const size_t text = length + 1 > KEYWORD_VIEW_PADDING ? length + 1 : KEYWORD_VIEW_PADDING;
		return (sizeof(SRecord) + text + 7) & ~size_t{7};
	}
};
static_assert(sizeof(SRecord) % 8 == 0, "the text behind a record starts on an 8-byte boundary");

inline unsigned char FoldCase(unsigned char c)
{
	return FoldKeywordChar(c);
}

uint32_t HashText(const char* text, size_t length)
{
	return HashKeywordText(text, length);
}

bool EqualNoCase(const char* a, const char* b, size_t length)
{
	for (size_t i = 0; i < length; ++i)
	{
		if (a[i] != b[i] && FoldCase(static_cast<unsigned char>(a[i])) != FoldCase(static_cast<unsigned char>(b[i])))
			return false;
	}
	return true;
}

// The same for a record's text and a text that may both be read up to the next multiple
// of 8 bytes past their end: equal chunks are passed 8 bytes at a time, and only a chunk
// that differs is compared without regard to case.
bool EqualPaddedNoCase(const char* record, const char* text, size_t length)
{
	for (size_t i = 0; i < length; i += 8)
	{
		uint64_t a;
		uint64_t b;
		std::memcpy(&a, record + i, sizeof(a));
		std::memcpy(&b, text + i, sizeof(b));
		if (((a ^ b) & keyword_hash::ChunkMask(length - i)) != 0)
			return EqualNoCase(record + i, text + i, length - i);
	}
	return true;
}

// A slot holds the record and, beside it, its hash and id, so that most probes that
// miss never touch the record. The record pointer publishes the slot.
struct SSlot
{
	std::atomic<const SRecord*> m_Record;
	uint32_t m_Hash;
	int32_t m_Id;
};

struct SMap
{
	explicit SMap(uint32_t capacity) : m_Mask(capacity - 1), m_Slots(new SSlot[capacity])
	{
		for (uint32_t i = 0; i < capacity; ++i)
		{
			m_Slots[i].m_Record.store(nullptr, std::memory_order_relaxed);
			m_Slots[i].m_Hash = 0;
			m_Slots[i].m_Id = 0;
		}
	}

	int Find(const char* text, size_t length, uint32_t hash) const
	{
		for (uint32_t i = hash & m_Mask;; i = (i + 1) & m_Mask)
		{
			const SSlot& slot = m_Slots[i];
			const SRecord* record = slot.m_Record.load(std::memory_order_acquire);
			if (record == nullptr)
				return 0;
			if (slot.m_Hash == hash && record->m_Length == length && EqualNoCase(record->m_Text, text, length))
				return slot.m_Id;
		}
	}

	// The same for a text that may be read up to the next multiple of 8 bytes past its
	// end. Records' texts may be read so: their storage is rounded up to 8 bytes.
	int FindPadded(const char* text, size_t length, uint32_t hash) const
	{
		for (uint32_t i = hash & m_Mask;; i = (i + 1) & m_Mask)
		{
			const SSlot& slot = m_Slots[i];
			const SRecord* record = slot.m_Record.load(std::memory_order_acquire);
			if (record == nullptr)
				return 0;
			if (slot.m_Hash == hash && record->m_Length == length && EqualPaddedNoCase(record->m_Text, text, length))
				return slot.m_Id;
		}
	}

	// Under the table's mutex only.
	void Insert(const SRecord* record, uint32_t hash)
	{
		uint32_t i = hash & m_Mask;
		while (m_Slots[i].m_Record.load(std::memory_order_relaxed) != nullptr)
			i = (i + 1) & m_Mask;
		m_Slots[i].m_Hash = hash;
		m_Slots[i].m_Id = record->m_Id;
		m_Slots[i].m_Record.store(record, std::memory_order_release);
		++m_Count;
	}

	uint32_t GetCapacity() const { return m_Mask + 1; }

	uint32_t m_Mask;
	uint32_t m_Count = 0;
	std::unique_ptr<SSlot[]> m_Slots;
};

// Ids are indexed in blocks, allocated as ids are handed out.
constexpr int BLOCK_BITS = 12;
constexpr int BLOCK_SIZE = 1 << BLOCK_BITS;
constexpr int BLOCK_COUNT = 16;
// Run-time additions stop here. Peers can make this machine add keywords (binary
// streams carry them as text), so the table must not grow without bound; a game
// meets a few thousand at most.
constexpr int MAX_ID = BLOCK_SIZE * BLOCK_COUNT;

struct SIdBlock
{
	std::atomic<const SRecord*> m_Records[BLOCK_SIZE];
};

static_assert(KEYWORD_VIEW_PADDING >= CToken::VIEW_COPY_BLOCK, "a token may copy a viewed keyword's text as one block");

// Texts of the punctuation and white-space ids, each in a block of its own that a
// token viewing it may copy whole.
struct SPunctuationText
{
	char m_Text[KEYWORD_VIEW_PADDING];
};
constexpr SPunctuationText PUNCTUATION_TEXTS[TOKEN_UINT + 1] = {
	{""}, {"="}, {"\""}, {"{"}, {"}"}, {"("}, {")"}, {""}, {","}, {"#"}, {""},
	{""}, {""}, {""}, {""}, {""}, {"\n"}, {"\t"}, {" "}, {""}, {""},
};

SKeywordView PunctuationText(int id)
{
	const char* text = PUNCTUATION_TEXTS[id].m_Text;
	return {text, text[0] != '\0' ? 1u : 0u};  // none is longer than one character
}

class CKeywordTable
{
public:
	void Build()
	{
		const int count = GetBuiltInKeywordCount();
		int highest = 0;
		for (int i = 0; i < count; ++i)
		{
			const SKeyword* keyword = GetBuiltInKeyword(i);
			m_BuiltIn.push_back(MakeRecord(keyword->m_Id, keyword->m_Text, std::strlen(keyword->m_Text)));
			if (keyword->m_Id > highest)
				highest = keyword->m_Id;
		}
		m_FirstRunTimeId = highest + 1;
		for (const SRecord* record : m_BuiltIn)
			SetRecordOfId(record);
		Publish(MakeBuiltInMap());
		m_NextFreeId.store(m_FirstRunTimeId, std::memory_order_release);
		for (int id = 0; id < FIRST_RUN_TIME_KEYWORD_ID; ++id)
			keyword_views::g_BuiltIn[id] = GetView(id);
	}

	int Lookup(const char* text, size_t length, uint32_t hash) const
	{
		if (length == 0)
			return 0;
		return m_pMap.load(std::memory_order_acquire)->Find(text, length, hash);
	}

	int LookupPadded(const char* text, size_t length) const
	{
		if (length == 0)
			return 0;
		return m_pMap.load(std::memory_order_acquire)->FindPadded(text, length, HashPaddedKeywordText(text, length));
	}

	int GetOrAdd(const char* text, size_t length)
	{
		if (length > static_cast<size_t>(CToken::MAX_TEXT_LENGTH))
			length = CToken::MAX_TEXT_LENGTH;
		if (length == 0)
			return 0;
		const uint32_t hash = HashText(text, length);
		if (const int id = m_pMap.load(std::memory_order_acquire)->Find(text, length, hash))
			return id;

		std::lock_guard<std::mutex> lock(m_Mutex);
		SMap* map = m_pMap.load(std::memory_order_relaxed);
		if (const int id = map->Find(text, length, hash))
			return id;  // added by another thread meanwhile
		const int id = m_NextFreeId.load(std::memory_order_relaxed);
		if (id >= MAX_ID)
			return 0;
		const SRecord* record = MakeRecord(id, text, length);
		if ((map->m_Count + 1) * 2 > map->GetCapacity())
			map = Grow(map);
		SetRecordOfId(record);
		map->Insert(record, hash);
		m_NextFreeId.store(id + 1, std::memory_order_release);
		CountChange();
		return id;
	}

	SKeywordView GetView(int id) const
	{
		if (id < 21 && id != 11)
			return PunctuationText(id >= 0 ? id : 0);
		if (id >= m_NextFreeId.load(std::memory_order_acquire))
			return PunctuationText(0);
		const SIdBlock* block = m_Blocks[id >> BLOCK_BITS].load(std::memory_order_acquire);
		if (block == nullptr)
			return PunctuationText(0);
		const SRecord* record = block->m_Records[id & (BLOCK_SIZE - 1)].load(std::memory_order_acquire);
		return record != nullptr ? SKeywordView{record->m_Text, record->m_Length} : PunctuationText(0);
	}

	int GetNextFreeId() const { return m_NextFreeId.load(std::memory_order_acquire); }

	void ResetRunTime()
	{
		std::lock_guard<std::mutex> lock(m_Mutex);
		const int next = m_NextFreeId.load(std::memory_order_relaxed);
		// No run-time keyword: the table is as a reset leaves it, and a new map, which is
		// kept until exit like every map published, would only cost memory.
		if (next == m_FirstRunTimeId)
			return;
		for (int id = m_FirstRunTimeId; id < next; ++id)
		{
			SIdBlock* block = m_Blocks[id >> BLOCK_BITS].load(std::memory_order_relaxed);
			block->m_Records[id & (BLOCK_SIZE - 1)].store(nullptr, std::memory_order_release);
		}
		Publish(MakeBuiltInMap());
		m_NextFreeId.store(m_FirstRunTimeId, std::memory_order_release);
		CountChange();
	}

private:
	const SRecord* MakeRecord(int id, const char* text, size_t length)
	{
		m_Storage.push_back(std::make_unique<uint64_t[]>(SRecord::SizeFor(length) / sizeof(uint64_t)));
		auto* record = new (m_Storage.back().get()) SRecord;
		char* storedText = reinterpret_cast<char*>(m_Storage.back().get()) + sizeof(SRecord);
		std::memcpy(storedText, text, length);
		storedText[length] = '\0';
		record->m_Id = id;
		record->m_Length = static_cast<uint32_t>(length);
		record->m_Text = storedText;
		return record;
	}

	SMap* MakeBuiltInMap()
	{
		uint32_t capacity = 1024;
		while (capacity < m_BuiltIn.size() * 4)
			capacity *= 2;
		SMap* map = MakeMap(capacity);
		for (const SRecord* record : m_BuiltIn)
			map->Insert(record, HashText(record->m_Text, record->m_Length));
		return map;
	}

	SMap* MakeMap(uint32_t capacity)
	{
		m_Maps.push_back(std::make_unique<SMap>(capacity));
		return m_Maps.back().get();
	}

	void Publish(SMap* map) { m_pMap.store(map, std::memory_order_release); }

	SMap* Grow(SMap* old)
	{
		SMap* map = MakeMap(old->GetCapacity() * 2);
		for (uint32_t i = 0; i < old->GetCapacity(); ++i)
		{
			if (const SRecord* record = old->m_Slots[i].m_Record.load(std::memory_order_relaxed))
				map->Insert(record, old->m_Slots[i].m_Hash);
		}
		Publish(map);
		return map;
	}

	void SetRecordOfId(const SRecord* record)
	{
		std::atomic<SIdBlock*>& slot = m_Blocks[record->m_Id >> BLOCK_BITS];
		SIdBlock* block = slot.load(std::memory_order_relaxed);
		if (block == nullptr)
		{
			m_IdBlocks.push_back(std::make_unique<SIdBlock>());
			block = m_IdBlocks.back().get();
			for (auto& entry : block->m_Records)
				entry.store(nullptr, std::memory_order_relaxed);
			slot.store(block, std::memory_order_release);
		}
		block->m_Records[record->m_Id & (BLOCK_SIZE - 1)].store(record, std::memory_order_release);
	}

	std::mutex m_Mutex;
	std::atomic<SMap*> m_pMap{nullptr};
	std::atomic<int> m_NextFreeId{0};
	int m_FirstRunTimeId = 0;
	std::atomic<SIdBlock*> m_Blocks[BLOCK_COUNT] = {};
	std::vector<const SRecord*> m_BuiltIn;
	std::vector<std::unique_ptr<uint64_t[]>> m_Storage;  // every record, never moved
	std::vector<std::unique_ptr<SMap>> m_Maps;
	std::vector<std::unique_ptr<SIdBlock>> m_IdBlocks;
};

// Lives until exit: lexers and readers may run in static destructors of other files.
// Published once built.
std::atomic<CKeywordTable*> g_pTable{nullptr};
std::once_flag g_BuiltOnce;

CKeywordTable& BuiltTable()
{
	CKeywordTable* table = g_pTable.load(std::memory_order_acquire);
	if (table == nullptr)
	{
		BuildKeywordTable();
		table = g_pTable.load(std::memory_order_acquire);
	}
	return *table;
}
} // namespace

void BuildKeywordTable()
{
	std::call_once(g_BuiltOnce, [] {
		auto* table = new CKeywordTable;
		table->Build();
		g_pTable.store(table, std::memory_order_release);
	});
}

namespace
{
// Loaders and writers ask for the ids of the same few key texts again and again (about a
// million a load and save of a late game). The lexer's cache of words met last answers a
// short text without the table's hash, probe and folded comparison; a longer text, and
// one that is no keyword yet (which the table then adds), goes to the table, out of
// line, so that a hit saves no registers.
__attribute__((noinline)) int GetOrAddInTable(const char* text, size_t length)
{
	return BuiltTable().GetOrAdd(text, length);
}

int GetOrAddCachedKeyword(const char* text, size_t length)
{
	using text_lexer_step::SKeywordCache;
	if (length > 0 && length <= SKeywordCache::MAX_LENGTH)
	{
		char padded[2 * sizeof(uint64_t)] = {};   // the cache reads 16 bytes
		std::memcpy(padded, text, length);
		if (const int id = text_lexer_step::t_KeywordCache.Find(padded, length))
			return id;
	}
	return GetOrAddInTable(text, length);
}
}  // namespace

int GetOrAddKeywordId(const CString& text)
{
	return GetOrAddCachedKeyword(text.GetCharPtr(), static_cast<size_t>(text.GetLength()));
}

int GetOrAddKeywordId(const char* text)
{
	return GetOrAddCachedKeyword(text, std::strlen(text));
}

int GetKeywordId(const CString& text)
{
	return GetOrAddKeywordId(text);
}

int FindKeywordId(const CString& text)
{
	const int id = LookupKeyword(text.GetCharPtr(), static_cast<size_t>(text.GetLength()));
	return id != 0 ? id : TOKEN_INT;
}

int LookupKeyword(const char* text, size_t length)
{
	if (length > static_cast<size_t>(CToken::MAX_TEXT_LENGTH))
		length = CToken::MAX_TEXT_LENGTH;
	return BuiltTable().Lookup(text, length, HashText(text, length));
}

int LookupPaddedKeyword(const char* text, size_t length)
{
	return BuiltTable().LookupPadded(text, length);
}

CString GetKeywordText(int id)
{
	return CString(GetKeywordChars(id));
}

const char* GetKeywordChars(int id)
{
	return BuiltTable().GetView(id).m_Text;
}

void BuildKeywordTextTable()
{
	BuildKeywordTable();
}

int GetNextFreeKeywordId()
{
	return BuiltTable().GetNextFreeId();
}

void ResetRunTimeKeywords()
{
	BuiltTable().ResetRunTime();
}
