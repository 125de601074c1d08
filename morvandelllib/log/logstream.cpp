#include "log/logstream.h"

#include <atomic>
#include <locale>
#include <mutex>
#include <utility>

// ---------------------------------------------------------------------------------
// Sinks and the installed sink

CLogSink::~CLogSink() = default;

void CNullLogSink::Write(uint32_t, const CString&, int32_t, const CString&)
{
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

CLogStream::CLogStream(CLogSink* sink, const CString& fileName, int32_t line, uint32_t category)
	: std::ostream(nullptr), m_pSink(sink), m_FileName(fileName), m_Line(line), m_Category(category)
{
	SetUp();
}

CLogStream::CLogStream(const CLogStream& other)
	: std::basic_ios<char>(), std::ostream(nullptr), m_pSink(other.m_pSink), m_FileName(other.m_FileName), m_Line(other.m_Line),
	  m_Category(other.m_Category)
{
	SetUp();
}

void CLogStream::SetUp()
{
	rdbuf(&m_Buffer);
	imbue(std::locale::classic());
}

CLogStream::~CLogStream()
{
	// Logging never fails visibly: nothing a sink does may escape into the code that
	// logged (a destructor that throws would end the process).
	try
	{
		if (m_pSink)
			m_pSink->Write(m_Category, m_FileName, m_Line, CString(std::move(m_Buffer).str()));
	}
	catch (...)
	{
	}
}

CLogStream MakeLogStream(const CString& fileName, int32_t line, uint32_t category)
{
	return CLogStream(GetLogSink(), fileName, line, category);
}
