#pragma once
// The system interface: the engine's one doorway to the operating system. Code that
// needs a platform object (a clock, the keyboard or mouse, the sound or music object, a
// thread, a named mutex, an outside process, the drive information) or a file-system
// service asks the installed interface instead of calling the platform.
//
// One interface is installed for the whole process. Until the start-up installs the
// platform's own (SetSystemInterface), GetSystemInterface answers a default interface
// that hands out do-nothing objects, so code that runs earlier keeps working.

#include "core/list.h"
#include "core/string.h"
#include "platform/clock.h"

#include <cstdint>

class CKeyboard;
class CMouse;
class CMusic;
class CMutex;
class CSound;
class CThread;

// An outside process started by the system interface.
class CProcess
{
public:
	virtual ~CProcess();
	// Ends the process when it still runs.
	virtual void Terminate() = 0;
	virtual bool IsRunning() = 0;
};

// Drives and machine memory, for the machine probe. Sizes are in the interface's size
// unit; drive indexes run from 0 to the matching count minus 1.
class CDriveInfo
{
public:
	virtual ~CDriveInfo();
	virtual CString GetFixedDriveName(int index) = 0;
	virtual int GetFixedDriveCount() = 0;
	virtual int64_t GetFreeDiskSpace(int index) = 0;
	virtual int64_t GetDiskSpace(int index) = 0;
	virtual CString GetCdDriveName(int index) = 0;
	virtual int GetCdDriveCount() = 0;
	virtual int GetAvailablePhysicalMemory() = 0;
	virtual int GetTotalPhysicalMemory() = 0;
	virtual int GetAvailableVirtualMemory() = 0;
	virtual int GetTotalVirtualMemory() = 0;
	virtual int GetMemoryLoad() = 0;
};

class CSystemInterface
{
public:
	CSystemInterface() = default;
	// Deletes the global clock when this is the installed interface, and uninstalls it.
	virtual ~CSystemInterface();
	CSystemInterface(const CSystemInterface&) = delete;
	CSystemInterface& operator=(const CSystemInterface&) = delete;

	// Every Create operation answers a new object that the caller owns.
	virtual CClock* CreateClock() = 0;
	virtual CKeyboard* CreateKeyboard() = 0;
	// window: the platform's window handle; both arguments go on to the device.
	virtual CMouse* CreateMouse(void* window, int fullScreen) = 0;
	virtual CSound* CreateSound() = 0;
	virtual CMusic* CreateMusic() = 0;
	virtual CProcess* CreateProcess(CString commandLine) = 0;
	// The process-wide drive information, not owned by the caller.
	virtual CDriveInfo* GetDriveInfo() = 0;
	virtual void DeleteFile(const CString& name) = 0;
	// True for a file or a folder.
	virtual bool FileExists(const CString& name) = 0;
	virtual void RenameFile(const CString& from, const CString& to) = 0;
	// Clears read-only and the other attributes.
	virtual void MakeFileWritable(const CString& name) = 0;
	// Creates every folder along the path; the text after the last separator names a
	// file and is not created.
	virtual void CreateFolders(const CString& path) = 0;
	// A thread object, not yet started.
	virtual CThread* CreateThread() = 0;
	// A named mutex; this base form answers a mutex that locks nothing.
	virtual CMutex* CreateMutex(CString name);
	virtual CList<CString> ListFolders(const CString& folder) = 0;
	// Names of the files in the folder, ending with the extension unless it is empty;
	// by name or, with byTime, newest first.
	virtual CList<CString> ListFiles(const CString& folder, CString extension, bool byTime) = 0;
	virtual CList<CString> ListFilesExcept(const CString& folder, const CList<CString>& exclude, CString extension) = 0;
	// The calling thread's value of that name (empty when it never set one).
	virtual const CString& GetThreadValue(const CString& name) = 0;
	virtual void SetThreadValue(const CString& name, const CString& value) = 0;

	// The global clock made by SetSystemInterface; null before.
	static CClock* GetSystemClock();
};

// What GetSystemInterface makes when nothing is installed: every object it hands out
// is a do-nothing object, every file test fails and every listing is empty.
class CDefaultSystemInterface : public CSystemInterface
{
public:
	CClock* CreateClock() override;
	CKeyboard* CreateKeyboard() override;
	CMouse* CreateMouse(void* window, int fullScreen) override;
	CSound* CreateSound() override;
	CMusic* CreateMusic() override;
	CProcess* CreateProcess(CString commandLine) override;
	CDriveInfo* GetDriveInfo() override;
	void DeleteFile(const CString& name) override;
	bool FileExists(const CString& name) override;
	void RenameFile(const CString& from, const CString& to) override;
	void MakeFileWritable(const CString& name) override;
	void CreateFolders(const CString& path) override;
	// No thread: callers must accept null.
	CThread* CreateThread() override;
	// No mutex: callers must accept null.
	CMutex* CreateMutex(CString name) override;
	CList<CString> ListFolders(const CString& folder) override;
	CList<CString> ListFiles(const CString& folder, CString extension, bool byTime) override;
	CList<CString> ListFilesExcept(const CString& folder, const CList<CString>& exclude, CString extension) override;
	const CString& GetThreadValue(const CString& name) override;
	void SetThreadValue(const CString& name, const CString& value) override;
};

// A clock that never runs: reads 0.0 and is never running.
class CNullClock : public CClock
{
public:
	void Start() override;
	void Reset() override;
	void Stop() override;
	void Resume() override;
	double GetTime() override;
	bool IsRunning() override;
};

// A process that was never started.
class CNullProcess : public CProcess
{
public:
	void Terminate() override;
	bool IsRunning() override;
};

// No drives, no memory: empty names and zeros.
class CNullDriveInfo : public CDriveInfo
{
public:
	CString GetFixedDriveName(int index) override;
	int GetFixedDriveCount() override;
	int64_t GetFreeDiskSpace(int index) override;
	int64_t GetDiskSpace(int index) override;
	CString GetCdDriveName(int index) override;
	int GetCdDriveCount() override;
	int GetAvailablePhysicalMemory() override;
	int GetTotalPhysicalMemory() override;
	int GetAvailableVirtualMemory() override;
	int GetTotalVirtualMemory() override;
	int GetMemoryLoad() override;
};

// The installed interface; when none is installed, makes a CDefaultSystemInterface,
// installs it and answers it.
CSystemInterface* GetSystemInterface();

// Installs the interface (not owned; a default interface made by GetSystemInterface is
// deleted when replaced), then makes the global clock with its CreateClock and starts
// it. The clock of an earlier installation is deleted.
void SetSystemInterface(CSystemInterface* system);

// The global clock's time in seconds; 0.0 while no clock is installed.
double GetClockTime();
