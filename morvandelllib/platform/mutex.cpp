#include "platform/mutex.h"

#include "log/logstream.h"

#include <map>
#include <memory>
#include <mutex>

struct SNamedSection
{
	std::recursive_mutex mutex;
	int useCount = 0;
};

namespace
{
// The name registry. Every change is made under its own lock, so named sections may be
// created and destroyed on any thread. It is never destroyed, so sections in static
// objects stay usable during static destruction.
struct SSectionRegistry
{
	std::mutex lock;
	bool created = false;
	std::map<CString, std::unique_ptr<SNamedSection>> sections;
};

SSectionRegistry& GetRegistry()
{
	static SSectionRegistry* registry = new SSectionRegistry;
	return *registry;
}
} // namespace

CMutex::~CMutex() = default;

void CMutex::Initialize()
{
}

bool CNullMutex::TryLock()
{
	return true;
}

void CNullMutex::Lock()
{
}

void CNullMutex::Unlock()
{
}

const CString& CNullMutex::GetName() const
{
	static const CString empty;
	return empty;
}

CPosixCriticalSection::CPosixCriticalSection(const CString& name)
	: m_Name(name), m_pSection(nullptr)
{
	bool early = false;
	{
		SSectionRegistry& registry = GetRegistry();
		std::lock_guard<std::mutex> guard(registry.lock);
		if (!registry.created)
		{
			early = true;
			registry.created = true;
		}
		std::unique_ptr<SNamedSection>& section = registry.sections[m_Name];
		if (!section)
			section = std::make_unique<SNamedSection>();
		++section->useCount;
		m_pSection = section.get();
	}
	// Logged outside the registry lock: a log sink may itself use a named section.
	if (early)
		MakeLogStream(__FILE__, __LINE__, LOG_KERNEL_DEBUG)
			<< "Warning: Critical section created before system initialized. Memory may leak. ";
}

CPosixCriticalSection::~CPosixCriticalSection()
{
	SSectionRegistry& registry = GetRegistry();
	std::lock_guard<std::mutex> guard(registry.lock);
	if (--m_pSection->useCount == 0)
		registry.sections.erase(m_Name);
}

bool CPosixCriticalSection::TryLock()
{
	return m_pSection->mutex.try_lock();
}

void CPosixCriticalSection::Lock()
{
	m_pSection->mutex.lock();
}

void CPosixCriticalSection::Unlock()
{
	m_pSection->mutex.unlock();
}

CMutexLock::CMutexLock(CMutex* mutex)
	: m_pMutex(mutex)
{
	if (m_pMutex)
		m_pMutex->Lock();
}

CMutexLock::~CMutexLock()
{
	if (m_pMutex)
		m_pMutex->Unlock();
}

void CreateCriticalSectionRegistry()
{
	SSectionRegistry& registry = GetRegistry();
	std::lock_guard<std::mutex> guard(registry.lock);
	registry.created = true;
}

void ReleaseCriticalSectionRegistry()
{
	SSectionRegistry& registry = GetRegistry();
	std::lock_guard<std::mutex> guard(registry.lock);
	registry.created = false;
}

int GetCriticalSectionUseCount(const CString& name)
{
	SSectionRegistry& registry = GetRegistry();
	std::lock_guard<std::mutex> guard(registry.lock);
	const auto found = registry.sections.find(name);
	return found == registry.sections.end() ? 0 : found->second->useCount;
}
