#include "log/logstream.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <locale>
#include <mutex>
#include <utility>

// ---------------------------------------------------------------------------------
// Sinks and the installed sink

CLogSink::~CLogSink() = default;

bool CLogSink::IsWanted(uint32_t) const
{
	return true;
}

void CNullLogSink::Write(uint32_t, const CString&, int32_t, const CString&)
{
}

bool CNullLogSink::IsWanted(uint32_t) const
{
	return false;
}

namespace
{
// Both are constant-initialised, so logging works during static initialisation.
std::atomic<CLogSink*> g_pInstalledLogSink{nullptr};
std::mutex g_LogSinkMutex;
}

CLogSink* GetLogSink()
{
	CLogSink* sink = g_pInstalledLogSink.load(std::memory_order_acquire);
	if (sink)
		return sink;
	std::lock_guard<std::mutex> lock(g_LogSinkMutex);
	sink = g_pInstalledLogSink.load(std::memory_order_relaxed);
	if (!sink)
	{
		sink = new CNullLogSink;
		g_pInstalledLogSink.store(sink, std::memory_order_release);
	}
	return sink;
}

CLogSink* ExchangeLogSink(CLogSink* sink)
{
	std::lock_guard<std::mutex> lock(g_LogSinkMutex);
	return g_pInstalledLogSink.exchange(sink, std::memory_order_acq_rel);
}

void SetLogSink(CLogSink* sink)
{
	CLogSink* previous = ExchangeLogSink(sink);
	if (previous != sink)
		delete previous;
}

// ---------------------------------------------------------------------------------
// Categories

namespace
{
struct SBuiltInLogCategory
{
	uint32_t id;
	const char* name;
};

constexpr SBuiltInLogCategory BUILT_IN_LOG_CATEGORIES[] = {
	{LOG_KERNEL_DEBUG, "Kernel Debug"},
	{LOG_KERNEL_COARSE, "Kernel Coarse"},
	{LOG_KERNEL_FINE, "Kernel Fine"},
	{LOG_KERNEL_RELEASE, "Kernel Release"},
	{LOG_METASERVER, "Metaserver"},
	{LOG_RANDOM, "Random"},
	{LOG_SYSTEM_DEBUG, "System Debug"},
	{LOG_SYSTEM_COARSE, "System Coarse"},
	{LOG_CLOCK_DEBUG, "Clock Debug"},
	{LOG_CLOCK_COARSE, "Clock Coarse"},
	{LOG_CLOCK_FINE, "Clock Fine"},
	{LOG_SYSTEM_INTERFACE, "System Interface"},
	{LOG_MESSAGING_DEBUG, "Messaging debug"},
	{LOG_APPLICATION_DEBUG, "Application debug"},
	{LOG_MORVANDELL_ERROR, "Morvandell Error"},
	{LOG_TEXT_WARNINGS, "Text warnings"},
	{LOG_SETUP, "Setup"},
	{LOG_AI, "AI"},
	{LOG_GAME, "Game"},
	{LOG_COMBAT, "Combat"},
	{LOG_ERROR, "Error"},
	{LOG_MEMORY, "Memory"},
	{LOG_TIMING, "Timing"},
};

// Guards the category chains: categories made at run time (tests, late modules) may
// register while another thread's sink looks a name up.
std::mutex& GetLogCategoryMutex()
{
	static std::mutex* mutex = new std::mutex;
	return *mutex;
}
}

CLogCategory::CLogCategory(uint32_t id, const CString& name) : m_Id(id), m_Name(name)
{
	CLogCategoryRegistry::GetInstance().Register(this);
}

CLogCategory::CLogCategory(uint32_t id, const char* name, SBuiltIn) : m_Id(id), m_Name(name)
{
}

CLogCategory::~CLogCategory()
{
	CLogCategoryRegistry::GetInstance().Unregister(this);
}

CLogCategoryRegistry::CLogCategoryRegistry()
{
	// The built-in categories live as long as the registry: until the process ends.
	for (const SBuiltInLogCategory& builtIn : BUILT_IN_LOG_CATEGORIES)
		Register(new CLogCategory(builtIn.id, builtIn.name, CLogCategory::SBuiltIn{}));
}

CLogCategoryRegistry& CLogCategoryRegistry::GetInstance()
{
	// Never destroyed: categories and sinks may still look names up during exit.
	static CLogCategoryRegistry* registry = new CLogCategoryRegistry;
	return *registry;
}

void CLogCategoryRegistry::Register(CLogCategory* category)
{
	std::lock_guard<std::mutex> lock(GetLogCategoryMutex());
	CLogCategory*& head = m_Buckets[category->m_Id % BUCKET_COUNT];
	category->m_pNextInBucket = head;
	head = category;
}

void CLogCategoryRegistry::Unregister(CLogCategory* category)
{
	std::lock_guard<std::mutex> lock(GetLogCategoryMutex());
	CLogCategory** link = &m_Buckets[category->m_Id % BUCKET_COUNT];
	while (*link && *link != category)
		link = &(*link)->m_pNextInBucket;
	if (*link)
		*link = category->m_pNextInBucket;
	category->m_pNextInBucket = nullptr;
}

const CLogCategory* CLogCategoryRegistry::Find(uint32_t id) const
{
	std::lock_guard<std::mutex> lock(GetLogCategoryMutex());
	for (const CLogCategory* entry = m_Buckets[id % BUCKET_COUNT]; entry; entry = entry->m_pNextInBucket)
		if (entry->m_Id == id)
			return entry;
	return nullptr;
}

const CLogCategory* FindLogCategory(uint32_t id)
{
	return CLogCategoryRegistry::GetInstance().Find(id);
}

// ---------------------------------------------------------------------------------
// Streams

CLogStreamBuffer::CLogStreamBuffer()
{
	setp(m_Inline, m_Inline + INLINE_SIZE);
}

CLogStreamBuffer::int_type CLogStreamBuffer::overflow(int_type character)
{
	if (traits_type::eq_int_type(character, traits_type::eof()))
		return traits_type::not_eof(character);
	const size_t used = static_cast<size_t>(pptr() - pbase());
	std::vector<char> grown(std::max(used * 2, INLINE_SIZE * 2));
	std::memcpy(grown.data(), pbase(), used);
	m_Heap.swap(grown);
	setp(m_Heap.data(), m_Heap.data() + m_Heap.size());
	pbump(static_cast<int>(used));
	*pptr() = traits_type::to_char_type(character);
	pbump(1);
	return character;
}

namespace
{
// The strings a finished stream hands to its sink, kept per thread and reused, so
// that a line of a size seen before allocates nothing. A sink that logs from inside
// Write finds them busy and gets strings of its own.
struct SLogHandOff;
thread_local bool t_LogHandOffGone = false;

struct SLogHandOff
{
	CString file;
	CString text;
	bool busy = false;
	~SLogHandOff() { t_LogHandOffGone = true; }
};

SLogHandOff* GetLogHandOff()
{
	// Lines logged while the thread's own objects are being destroyed take the
	// allocating path.
	if (t_LogHandOffGone)
		return nullptr;
	thread_local SLogHandOff handOff;
	return handOff.busy ? nullptr : &handOff;
}

class CHandOffUse
{
public:
	explicit CHandOffUse(SLogHandOff& handOff) : m_HandOff(handOff) { m_HandOff.busy = true; }
	~CHandOffUse() { m_HandOff.busy = false; }
	CHandOffUse(const CHandOffUse&) = delete;
	CHandOffUse& operator=(const CHandOffUse&) = delete;

private:
	SLogHandOff& m_HandOff;
};
}  // namespace

CLogStream::CLogStream(CLogSink* sink, const char* fileName, int32_t line, uint32_t category)
	: std::ostream(nullptr), m_pSink(sink && sink->IsWanted(category) ? sink : nullptr),
	  m_pFileName(fileName ? fileName : ""), m_Line(line), m_Category(category)
{
	SetUp();
}

CLogStream::CLogStream(const CLogStream& other)
	: std::basic_ios<char>(), std::ostream(nullptr), m_pSink(other.m_pSink), m_pFileName(other.m_pFileName),
	  m_Line(other.m_Line), m_Category(other.m_Category)
{
	SetUp();
}

// Without a buffer the stream stays failed, and insertions format nothing.
void CLogStream::SetUp()
{
	if (!m_pSink)
		return;
	rdbuf(&m_Buffer);
	// Numbers are written the same whatever the global locale. The stream starts with
	// the global one, which is the classic one unless something changed it: imbuing
	// it again would only look the stream's facets up a second time.
	if (getloc() != std::locale::classic())
		imbue(std::locale::classic());
}

CLogStream::~CLogStream()
{
	if (!m_pSink)
		return;
	// Logging never fails visibly: nothing a sink does may escape into the code that
	// logged (a destructor that throws would end the process).
	try
	{
		if (SLogHandOff* handOff = GetLogHandOff())
		{
			const CHandOffUse use(*handOff);
			handOff->file.Assign(m_pFileName, static_cast<int>(std::strlen(m_pFileName)));
			handOff->text.Assign(m_Buffer.GetText(), m_Buffer.GetLength());
			m_pSink->Write(m_Category, handOff->file, m_Line, handOff->text);
		}
		else
			m_pSink->Write(m_Category, CString(m_pFileName),
			               m_Line, CString(std::string(m_Buffer.GetText(), static_cast<size_t>(m_Buffer.GetLength()))));
	}
	catch (...)
	{
	}
}

CLogStream MakeLogStream(const char* fileName, int32_t line, uint32_t category)
{
	return CLogStream(GetLogSink(), fileName, line, category);
}
