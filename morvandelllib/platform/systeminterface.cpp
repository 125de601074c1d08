/*
 * Keeps the process's one installed system interface and the global clock that belongs to it, and
 * supplies the do-nothing fallback objects. Both pointers are atomics, so they are read without a
 * lock, while installing, replacing and destroying go through one mutex. An interface made on
 * demand gets no global clock: GetClockTime reads 0.0 until SetSystemInterface has run CreateClock
 * on an interface.
 */
#include "platform/systeminterface.h"

#include "platform/input.h"
#include "platform/mutex.h"
#include "platform/thread.h"
#include "sound/sound.h"

#include <atomic>
#include <mutex>

namespace
{
std::atomic<CSystemInterface*> g_pInstalled{nullptr};
// The default interface made on demand, owned here until it is replaced.
CSystemInterface* g_pMadeByDefault = nullptr;
std::atomic<CClock*> g_pGlobalClock{nullptr};
std::mutex g_InstallMutex;

// GetThreadValue answers a reference, so the empty string behind it must outlive the call.
const CString& SharedEmptyString()
{
	static const CString empty;
	return empty;
}
} // namespace

CProcess::~CProcess() = default;
CDriveInfo::~CDriveInfo() = default;

CSystemInterface::~CSystemInterface()
{
	// The mutex is not recursive, so an interface must never be deleted by code that already holds
	// it.
	std::lock_guard<std::mutex> lock(g_InstallMutex);
	// A failed compare-exchange writes the current pointer into its first argument, which
	// therefore has to be a local copy of this.
	CSystemInterface* self = this;
	// Only the installed interface owns the global clock; deleting any other interface
	// leaves the clock in use alone.
	if (g_pInstalled.compare_exchange_strong(self, nullptr))
	{
		delete g_pGlobalClock.exchange(nullptr);
	}
	if (g_pMadeByDefault == this)
		g_pMadeByDefault = nullptr;
}

CMutex* CSystemInterface::CreateMutex(CString)
{
	return new CNullMutex;
}

CClock* CSystemInterface::GetSystemClock()
{
	return g_pGlobalClock;
}

CSystemInterface* GetSystemInterface()
{
	// Acquire pairs with the release stores below: a thread that sees the pointer also sees the
	// finished object behind it.
	CSystemInterface* installed = g_pInstalled.load(std::memory_order_acquire);
	if (installed)
		return installed;
	std::lock_guard<std::mutex> lock(g_InstallMutex);
	// Looked up again under the lock: of two threads that both found null above, the second finds
	// the first one's interface here instead of making another.
	installed = g_pInstalled.load();
	if (!installed)
	{
		installed = new CDefaultSystemInterface;
		g_pMadeByDefault = installed;
		g_pInstalled.store(installed, std::memory_order_release);
	}
	return installed;
}

void SetSystemInterface(CSystemInterface* system)
{
	CSystemInterface* replacedDefault = nullptr;
	CClock* previousClock = nullptr;
	{
		std::lock_guard<std::mutex> lock(g_InstallMutex);
		// Installing the current default again must not delete it, hence the second test.
		if (g_pMadeByDefault && g_pMadeByDefault != system)
		{
			replacedDefault = g_pMadeByDefault;
			g_pMadeByDefault = nullptr;
		}
		previousClock = g_pGlobalClock.exchange(nullptr);
		g_pInstalled.store(system, std::memory_order_release);
	}
	// Deleted after the lock is released, because the destructor takes the same mutex. By now the
	// installed pointer has changed and the old clock has been taken out, so that destructor
	// leaves the global clock alone.
	delete replacedDefault;
	delete previousClock;
	if (!system)
		return;
	// Called without the lock, since this is the interface's own code and may itself call
	// functions here that take it.
	CClock* clock = system->CreateClock();
	{
		std::lock_guard<std::mutex> lock(g_InstallMutex);
		g_pGlobalClock = clock;
	}
	if (clock)
		clock->Start();
}

double GetClockTime()
{
	CClock* clock = g_pGlobalClock.load();
	return clock ? clock->GetTime() : 0.0;
}

CClock* CDefaultSystemInterface::CreateClock()
{
	return new CNullClock;
}

CKeyboard* CDefaultSystemInterface::CreateKeyboard()
{
	return new CNullKeyboard;
}

CMouse* CDefaultSystemInterface::CreateMouse(void*, int)
{
	return new CNullMouse;
}

CSound* CDefaultSystemInterface::CreateSound()
{
	return new CNullSound;
}

CMusic* CDefaultSystemInterface::CreateMusic()
{
	return new CNullMusic;
}

CProcess* CDefaultSystemInterface::CreateProcess(CString)
{
	return new CNullProcess;
}

CDriveInfo* CDefaultSystemInterface::GetDriveInfo()
{
	// One object shared by all callers, so nobody may delete it, unlike the results of the Create
	// functions.
	static CNullDriveInfo driveInfo;
	return &driveInfo;
}

void CDefaultSystemInterface::DeleteFile(const CString&)
{
}

bool CDefaultSystemInterface::FileExists(const CString&)
{
	return false;
}

void CDefaultSystemInterface::RenameFile(const CString&, const CString&)
{
}

void CDefaultSystemInterface::MakeFileWritable(const CString&)
{
}

void CDefaultSystemInterface::CreateFolders(const CString&)
{
}

CThread* CDefaultSystemInterface::CreateThread()
{
	return nullptr;
}

CMutex* CDefaultSystemInterface::CreateMutex(CString)
{
	// Differs from the base class, which answers a CNullMutex.
	return nullptr;
}

CList<CString> CDefaultSystemInterface::ListFolders(const CString&)
{
	return CList<CString>();
}

CList<CString> CDefaultSystemInterface::ListFiles(const CString&, CString, bool)
{
	return CList<CString>();
}

CList<CString> CDefaultSystemInterface::ListFilesExcept(const CString&, const CList<CString>&, CString)
{
	return CList<CString>();
}

const CString& CDefaultSystemInterface::GetThreadValue(const CString&)
{
	return SharedEmptyString();
}

void CDefaultSystemInterface::SetThreadValue(const CString&, const CString&)
{
}

void CNullClock::Start()
{
}

void CNullClock::Reset()
{
}

void CNullClock::Stop()
{
}

void CNullClock::Resume()
{
}

double CNullClock::GetTime()
{
	return 0.0;
}

bool CNullClock::IsRunning()
{
	return false;
}

void CNullProcess::Terminate()
{
}

bool CNullProcess::IsRunning()
{
	return false;
}

CString CNullDriveInfo::GetFixedDriveName(int)
{
	return CString();
}

int CNullDriveInfo::GetFixedDriveCount()
{
	return 0;
}

int64_t CNullDriveInfo::GetFreeDiskSpace(int)
{
	return 0;
}

int64_t CNullDriveInfo::GetDiskSpace(int)
{
	return 0;
}

CString CNullDriveInfo::GetCdDriveName(int)
{
	return CString();
}

int CNullDriveInfo::GetCdDriveCount()
{
	return 0;
}

int CNullDriveInfo::GetAvailablePhysicalMemory()
{
	return 0;
}

int CNullDriveInfo::GetTotalPhysicalMemory()
{
	return 0;
}

int CNullDriveInfo::GetAvailableVirtualMemory()
{
	return 0;
}

int CNullDriveInfo::GetTotalVirtualMemory()
{
	return 0;
}

int CNullDriveInfo::GetMemoryLoad()
{
	return 0;
}
