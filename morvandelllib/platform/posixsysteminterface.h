#pragma once
// The system interface of this platform: POSIX for files, folders, processes and memory,
// SDL2 for the keyboard, the mouse and message boxes. The start-up installs one with
// SetSystemInterface before any other engine service is used:
//
//     static CPosixSystemInterface system;
//     SetSystemInterface(&system);
//
// File names may use "/" or "\" as separators; a name that does not exist as written is
// looked up without regard to case, as the disc files do, so that a test for a file
// agrees with opening it.
//
// Also here: the process object of CreateProcess, the message box, and the lock that
// keeps a second copy of the game from starting.

#include "platform/systeminterface.h"

#include <sys/types.h>

#include <cstdint>
#include <vector>

class CMutex;

// An outside program started by CreateProcess.
class CPosixProcess : public CProcess
{
public:
	explicit CPosixProcess(pid_t pid) : m_Pid(pid) {}
	// Collects the exit status when the program has ended; a program that still runs is
	// left running.
	~CPosixProcess() override;
	CPosixProcess(const CPosixProcess&) = delete;
	CPosixProcess& operator=(const CPosixProcess&) = delete;

	// Kills the program when it still runs and waits for it to end.
	void Terminate() override;
	bool IsRunning() override;
	// Waits until the program has ended.
	void Wait();
	// The exit status once the program has ended (128 + the signal number when a
	// signal ended it); -1 while it runs.
	int GetExitCode() const { return m_ExitCode; }
	pid_t GetPid() const { return m_Pid; }

private:
	// Collects the exit status; waits for it when block is set. False while running.
	bool Reap(bool block);

	pid_t m_Pid;
	int m_ExitCode = -1;
	bool m_Ended = false;
};

// A directory entry as the listings see it.
struct SFolderEntry
{
	CString name;
	int64_t modifiedSeconds = 0;  // last write time, whole seconds
	int64_t modifiedNanoseconds = 0;
};

class CPosixSystemInterface : public CSystemInterface
{
public:
	// Marks the named-mutex registry created and makes the system mutex
	// ("MORVANDELL_SYSTEM_MUTEX"), which guards the drive information.
	CPosixSystemInterface();
	~CPosixSystemInterface() override;

	// A monotonic clock, already started.
	CClock* CreateClock() override;
	CKeyboard* CreateKeyboard() override;
	// window: the SDL window (SDL_Window*); position and bounds start at 0.
	CMouse* CreateMouse(void* window, int fullScreen) override;
	// Silent forms until the SDL sound and music players exist.
	CSound* CreateSound() override;
	CMusic* CreateMusic() override;
	// Starts the command line: words separated by blanks, double quotes grouping words,
	// as a Windows command line is split. The first word is the program; a word without
	// a "/" or "\" is searched on the PATH. Null when the program could not be started
	// (the reason is logged).
	CProcess* CreateProcess(CString commandLine) override;
	// The process-wide drive information (fixed and CD-ROM file systems from the mount
	// table, memory of the machine); made on first use.
	CDriveInfo* GetDriveInfo() override;
	// Failures of the file services are ignored, as callers expect.
	void DeleteFile(const CString& name) override;
	// True for a file or a folder.
	bool FileExists(const CString& name) override;
	void RenameFile(const CString& from, const CString& to) override;
	// Gives the owner write permission.
	void MakeFileWritable(const CString& name) override;
	// Every folder along the path, outermost first, "/" and "\" alike; the text after
	// the last separator names a file and is not created.
	void CreateFolders(const CString& path) override;
	CThread* CreateThread() override;
	CMutex* CreateMutex(CString name) override;
	// Sub-folder names, without "." and "..", sorted by name without regard to case.
	CList<CString> ListFolders(const CString& folder) override;
	// Names of the files (not folders) that end with the extension exactly (every file
	// when it is empty), sorted by name without regard to case or, with byTime, newest
	// first. Equal keys are ordered by the exact name, so every machine sees the same
	// order.
	CList<CString> ListFiles(const CString& folder, CString extension, bool byTime) override;
	// As ListFiles by name, without the names that equal (exactly) an excluded name.
	CList<CString> ListFilesExcept(const CString& folder, const CList<CString>& exclude, CString extension) override;
	// Values are kept per thread and per interface; a name the calling thread never set
	// answers the shared empty string.
	const CString& GetThreadValue(const CString& name) override;
	void SetThreadValue(const CString& name, const CString& value) override;

	// The file-exists test on a plain character string.
	bool FileExists(const char* name);

	// The entries of a folder that are folders (or, with folders false, that are not),
	// in no particular order; empty when the folder cannot be read.
	static std::vector<SFolderEntry> ReadFolder(const CString& folder, bool folders);
	// Sorts entries by name: lower-cased names ascending, then exact names ascending.
	static void SortByName(std::vector<SFolderEntry>& entries);
	// Sorts entries newest first on the full last-write time, then by name.
	static void SortByTime(std::vector<SFolderEntry>& entries);

private:
	CMutex* m_pSystemMutex = nullptr;
	uint64_t m_Serial;  // tells this interface's thread values from another's
};

// Splits a command line into words: blanks separate words, double quotes group them;
// 2n backslashes before a quote give n backslashes and the quote takes effect, 2n+1
// give n backslashes and a literal quote; other backslashes are literal.
std::vector<CString> SplitCommandLine(const CString& commandLine);

// Windows-1252 text as UTF-8, for the window system and the terminal.
CString ConvertCp1252ToUtf8(const CString& text);

// Shows a message box with an OK button and waits for it. Without a display (no video
// driver, the dummy or offscreen driver, or a message box that fails) the caption and
// the text go to stderr instead, as "caption: text".
void ShowMessageBox(const CString& caption, const CString& text);
// Whether a message box can be shown on a display at all.
bool HasMessageBoxDisplay();

// The lock that keeps a second copy of the game from running: an exclusive flock on a
// file that stays open while the lock is held. A lock held through another open of the
// same file, by this process or another, refuses.
class CInstanceLock
{
public:
	CInstanceLock() = default;
	~CInstanceLock();
	CInstanceLock(const CInstanceLock&) = delete;
	CInstanceLock& operator=(const CInstanceLock&) = delete;

	// False only when another holder has the lock. A lock file that cannot be opened
	// is logged and answers true: the game then runs without the check.
	bool Acquire(const CString& path);
	void Release();
	bool IsHeld() const { return m_Fd >= 0; }

private:
	int m_Fd = -1;
};

// "Zorv.lock" in $XDG_RUNTIME_DIR, else in /tmp.
CString GetInstanceLockPath();

// Takes the process-wide single-instance lock at GetInstanceLockPath and keeps it until
// the process ends. False when another copy of the game holds it.
bool AcquireSingleInstanceLock();
