/*
 * Gives the engine its files, folders, processes, thread values, devices and message boxes on top
 * of POSIX and SDL. File names pass through the ResolveExisting and ResolveTarget helpers or a
 * direct case-blind lookup, so a name written in another case still reaches its file. Listings run
 * in stages: ReadFolder gathers entries, filters drop some, a sort fixes the order and ToList
 * keeps the names. Interfaces share one drive information object, guarded by a mutex they share by
 * name, while thread values are kept apart by a serial number. Process objects collect their child
 * once, and the instance lock lives as long as its open descriptor.
 */
#include "platform/posixsysteminterface.h"

#include "files/discfile.h"
#include "log/logstream.h"
#include "platform/mutex.h"
#include "platform/sdlinput.h"
#include "platform/thread.h"
#include "sound/sdlmusic.h"
#include "sound/sdlsound.h"
#include "sound/sound.h"
#include "app/memoryinfo.h"

#include <SDL.h>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <strings.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <system_error>
#include <utility>

extern char** environ;

namespace
{
const char* const SYSTEM_MUTEX_NAME = "MORVANDELL_SYSTEM_MUTEX";

// Interfaces alive: the named-mutex registry is marked created while there is one.
std::atomic<int> g_LiveInterfaces{0};
// Serials are handed out once and not reused, so a new interface cannot pick up values that a
// thread stored for an earlier one, even at the same address.
std::atomic<uint64_t> g_NextSerial{1};

// The drive information, made once for the whole process under the system mutex.
CDriveInfo* g_pDriveInfo = nullptr;

// Each thread's values, per interface (by the interface's serial number).
thread_local std::map<uint64_t, std::map<CString, CString>> t_ThreadValues;

const CString& EmptyThreadValue()
{
	// Callers receive a reference, so the empty answer needs an object that outlives the call.
	static const CString empty;
	return empty;
}

CString ErrorText(int error)
{
	return CString(std::system_category().message(error));
}

// The name as it exists on disc: itself, or the entry that matches it without regard to
// case; the native spelling of the name when there is none.
CString ResolveExisting(const CString& name)
{
	// An empty result means that no entry matched.
	const CString found = CDiscFile::FindPathNoCase(name);
	return found.IsEmpty() ? CFile::MakeNativePath(name) : found;
}

// A name to create or replace: an existing entry of any case keeps its spelling, else
// the name goes into its folder as that folder exists on disc.
CString ResolveTarget(const CString& name)
{
	const CString found = CDiscFile::FindPathNoCase(name);
	if (!found.IsEmpty())
		return found;
	const CString native = CFile::MakeNativePath(name);
	const int slash = native.ReverseFind('/');
	// No slash (-1) or one at the very start (0) leaves no folder part whose spelling could
	// differ.
	if (slash <= 0)
		return native;
	const CString folder = CDiscFile::FindPathNoCase(native.Mid(0, slash));
	if (folder.IsEmpty())
		return native;
	// The second part keeps its slash: for "Save/new.txt" with a folder "save" on disc, "save" and
	// "/new.txt" join to "save/new.txt".
	return folder + native.Mid(slash, native.GetLength());
}

CString LowerCopy(const CString& text)
{
	CString lower(text);
	lower.ToLower();
	return lower;
}

bool EndsWith(const CString& name, const CString& ending)
{
	const std::string& text = name.GetStdString();
	const std::string& tail = ending.GetStdString();
	// The size test comes first, since a tail longer than the text would make the subtraction wrap
	// around.
	return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

CList<CString> ToList(const std::vector<SFolderEntry>& entries)
{
	CList<CString> list;
	for (const SFolderEntry& entry : entries)
		list.AddTail(entry.name);
	return list;
}

bool IsHeadlessDriver(const char* driver)
{
	return driver && (::strcasecmp(driver, "dummy") == 0 || ::strcasecmp(driver, "offscreen") == 0);
}

bool IsSet(const char* variable)
{
	const char* value = std::getenv(variable);
	return value && *value;
}

// The Unicode code points of the bytes 0x80 to 0x9F; bytes that the code page leaves
// free keep their own value, as Windows maps them.
const uint16_t CP1252_HIGH[32] = {
	0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
	0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
	0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
	0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};
} // namespace

// ---------------------------------------------------------------------------------------
// CPosixProcess

CPosixProcess::~CPosixProcess()
{
	Reap(false);
}

// Every question about the child goes through here. m_Ended guards against a second waitpid: once
// a child is collected, the system may give its pid to an unrelated process.
bool CPosixProcess::Reap(bool block)
{
	if (m_Ended)
		return true;
	for (;;)
	{
		int status = 0;
		const pid_t result = ::waitpid(m_Pid, &status, block ? 0 : WNOHANG);
		// Zero comes back only with WNOHANG and means the child still runs.
		if (result == 0)
			return false;
		if (result == m_Pid)
		{
			// A program that returns 3 gives 3; one killed by SIGKILL (9) gives 137.
			if (WIFEXITED(status))
				m_ExitCode = WEXITSTATUS(status);
			else if (WIFSIGNALED(status))
				m_ExitCode = 128 + WTERMSIG(status);
			m_Ended = true;
			return true;
		}
		// A signal handler interrupted the wait, which says nothing about the child. Any other
		// error ends the matter and leaves m_ExitCode at -1.
		if (errno == EINTR)
			continue;
		// Collected elsewhere (or no such child): it no longer runs.
		m_Ended = true;
		return true;
	}
}

void CPosixProcess::Terminate()
{
	// This check also collects a child that has just ended. If it reports running, the child is
	// not yet collected, so its pid still belongs to it when the signal is sent.
	if (!IsRunning())
		return;
	::kill(m_Pid, SIGKILL);
	// SIGKILL cannot be caught, so this wait is for the system to finish the child, and it leaves
	// no zombie behind.
	Reap(true);
}

bool CPosixProcess::IsRunning()
{
	return !Reap(false);
}

void CPosixProcess::Wait()
{
	Reap(true);
}

// ---------------------------------------------------------------------------------------
// CPosixSystemInterface

CPosixSystemInterface::CPosixSystemInterface()
	: m_Serial(g_NextSerial.fetch_add(1))
{
	// fetch_add returns the count before the addition, so 0 marks the first interface. The
	// registry must be marked before the mutex below is made, or its constructor logs the
	// early-creation warning.
	if (g_LiveInterfaces.fetch_add(1) == 0)
		CreateCriticalSectionRegistry();
	m_pSystemMutex = CreateMutex(SYSTEM_MUTEX_NAME);
}

CPosixSystemInterface::~CPosixSystemInterface()
{
	// The reverse of the constructor: the mutex goes while the registry is still marked created.
	delete m_pSystemMutex;
	m_pSystemMutex = nullptr;
	// t_ThreadValues is per thread, so this drops the values of the destroying thread alone.
	t_ThreadValues.erase(m_Serial);
	if (g_LiveInterfaces.fetch_sub(1) == 1)
		ReleaseCriticalSectionRegistry();
}

CClock* CPosixSystemInterface::CreateClock()
{
	CMonotonicClock* clock = new CMonotonicClock;
	// Start may throw, and the clock has no other owner yet.
	try
	{
		clock->Start();
	}
	catch (...)
	{
		delete clock;
		throw;
	}
	return clock;
}

CKeyboard* CPosixSystemInterface::CreateKeyboard()
{
	return new CSdlKeyboard;
}

CMouse* CPosixSystemInterface::CreateMouse(void* window, int fullScreen)
{
	return new CSdlMouse(static_cast<SDL_Window*>(window), fullScreen != 0, 0, 0, 0, 0);
}

CSound* CPosixSystemInterface::CreateSound()
{
	return CreateSdlSoundOrSilent();
}

CMusic* CPosixSystemInterface::CreateMusic()
{
	return CreateSdlMusicOrSilent();
}

CProcess* CPosixSystemInterface::CreateProcess(CString commandLine)
{
	const std::vector<CString> words = SplitCommandLine(commandLine);
	if (words.empty())
	{
		MakeLogStream(__FILE__, __LINE__, LOG_SYSTEM_INTERFACE) << "Failed to start process: empty command line";
		return nullptr;
	}

	const CString& first = words[0];
	const bool hasPath = first.FindChar('/') >= 0 || first.FindChar('\\') >= 0;
	// A program given with a path is matched to its spelling on disc; a bare name stays as written
	// for the PATH search of posix_spawnp.
	const CString program = hasPath ? ResolveExisting(first) : first;

	// The array borrows the characters of program and words, so both must stay unchanged until the
	// spawn call returns. The extra slot holds the null pointer that ends the list.
	std::vector<char*> arguments;
	arguments.reserve(words.size() + 1);
	arguments.push_back(const_cast<char*>(program.GetCharPtr()));
	for (size_t i = 1; i < words.size(); ++i)
		arguments.push_back(const_cast<char*>(words[i].GetCharPtr()));
	arguments.push_back(nullptr);

	// The program inherits no open files of the game beyond the standard streams.
	posix_spawn_file_actions_t actions;
	posix_spawn_file_actions_init(&actions);
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 34))
	// Closes descriptors 3 and up in the child. Where the C library lacks this call, the child
	// still inherits descriptors not marked close-on-exec.
	posix_spawn_file_actions_addclosefrom_np(&actions, 3);
#endif
	pid_t pid = 0;
	// These functions return the error number themselves instead of setting errno, which is why
	// the log below uses result.
	const int result = hasPath
		? ::posix_spawn(&pid, program.GetCharPtr(), &actions, nullptr, arguments.data(), environ)
		: ::posix_spawnp(&pid, program.GetCharPtr(), &actions, nullptr, arguments.data(), environ);
	posix_spawn_file_actions_destroy(&actions);

	if (result != 0)
	{
		MakeLogStream(__FILE__, __LINE__, LOG_SYSTEM_INTERFACE)
			<< "Failed to start process \"" << commandLine << "\": " << ErrorText(result);
		return nullptr;
	}
	return new CPosixProcess(pid);
}

CDriveInfo* CPosixSystemInterface::GetDriveInfo()
{
	// The mutex is named, so two interfaces lock the same section and cannot both create the
	// object.
	CMutexLock lock(m_pSystemMutex);
	if (!g_pDriveInfo)
		g_pDriveInfo = new CPosixDriveInfo;
	return g_pDriveInfo;
}

void CPosixSystemInterface::DeleteFile(const CString& name)
{
	const CString found = CDiscFile::FindPathNoCase(name);
	if (!found.IsEmpty())
		::unlink(found.GetCharPtr());
}

bool CPosixSystemInterface::FileExists(const CString& name)
{
	return FileExists(name.GetCharPtr());
}

bool CPosixSystemInterface::FileExists(const char* name)
{
	if (!name || !*name)
		return false;
	// The exact spelling is tried first and spares the folder search in the common case.
	struct stat info;
	if (::stat(name, &info) == 0)
		return true;
	return !CDiscFile::FindPathNoCase(CString(name)).IsEmpty();
}

void CPosixSystemInterface::RenameFile(const CString& from, const CString& to)
{
	const CString source = ResolveExisting(from);
	// If "save.txt" exists, renaming to "SAVE.TXT" replaces that file instead of putting a second
	// one beside it.
	const CString target = ResolveTarget(to);
	::rename(source.GetCharPtr(), target.GetCharPtr());
}

void CPosixSystemInterface::MakeFileWritable(const CString& name)
{
	const CString found = CDiscFile::FindPathNoCase(name);
	struct stat info;
	// The mask below drops the file type bits and keeps the permissions: 0444 becomes 0644.
	if (found.IsEmpty() || ::stat(found.GetCharPtr(), &info) != 0)
		return;
	::chmod(found.GetCharPtr(), (info.st_mode & 07777) | S_IWUSR);
}

void CPosixSystemInterface::CreateFolders(const CString& path)
{
	CDiscFile::CreateFolders(path);
}

CThread* CPosixSystemInterface::CreateThread()
{
	return new CPosixThread;
}

CMutex* CPosixSystemInterface::CreateMutex(CString name)
{
	return new CPosixCriticalSection(name);
}

std::vector<SFolderEntry> CPosixSystemInterface::ReadFolder(const CString& folder, bool folders)
{
	std::vector<SFolderEntry> entries;
	CString path = CFile::MakeNativePath(folder);
	// An empty name means the current folder, which opendir would refuse as "".
	if (path.IsEmpty())
		path = ".";
	DIR* dir = ::opendir(path.GetCharPtr());
	if (!dir)
	{
		// The name as written did not open, so the case-blind match gets one try.
		const CString found = CDiscFile::FindPathNoCase(folder);
		if (found.IsEmpty() || !(dir = ::opendir(found.GetCharPtr())))
			return entries;
	}
	const int fd = ::dirfd(dir);
	while (const dirent* entry = ::readdir(dir))
	{
		const char* name = entry->d_name;
		// Skips just "." and ".."; other names that begin with a dot are listed.
		if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0')))
			continue;
		// The entry is looked up relative to the open folder, so no path has to be built. Links
		// are followed: a link to a folder counts as a folder, and a link to nothing fails here
		// and is skipped.
		struct stat info;
		if (::fstatat(fd, name, &info, 0) != 0)
			continue;
		if (S_ISDIR(info.st_mode) != folders)
			continue;
		SFolderEntry kept;
		kept.name = name;
		kept.modifiedSeconds = static_cast<int64_t>(info.st_mtim.tv_sec);
		kept.modifiedNanoseconds = static_cast<int64_t>(info.st_mtim.tv_nsec);
		entries.push_back(std::move(kept));
	}
	::closedir(dir);
	return entries;
}

void CPosixSystemInterface::SortByName(std::vector<SFolderEntry>& entries)
{
	// The lower-cased key is made once per entry instead of at each comparison.
	std::vector<std::pair<CString, SFolderEntry>> keyed;
	keyed.reserve(entries.size());
	for (SFolderEntry& entry : entries)
		keyed.emplace_back(LowerCopy(entry.name), std::move(entry));
	// Names that differ only in case fall back to byte order: "b", "a", "A" sorts to "A", "a",
	// "b".
	std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
		if (a.first != b.first)
			return a.first.GetStdString() < b.first.GetStdString();
		return a.second.name.GetStdString() < b.second.name.GetStdString();
	});
	for (size_t i = 0; i < keyed.size(); ++i)
		entries[i] = std::move(keyed[i].second);
}

void CPosixSystemInterface::SortByTime(std::vector<SFolderEntry>& entries)
{
	SortByName(entries);
	// The sort must be stable: entries with equal times keep the name order made just above.
	std::stable_sort(entries.begin(), entries.end(), [](const SFolderEntry& a, const SFolderEntry& b) {
		if (a.modifiedSeconds != b.modifiedSeconds)
			return a.modifiedSeconds > b.modifiedSeconds;
		return a.modifiedNanoseconds > b.modifiedNanoseconds;
	});
}

CList<CString> CPosixSystemInterface::ListFolders(const CString& folder)
{
	std::vector<SFolderEntry> entries = ReadFolder(folder, true);
	SortByName(entries);
	return ToList(entries);
}

CList<CString> CPosixSystemInterface::ListFiles(const CString& folder, CString extension, bool byTime)
{
	std::vector<SFolderEntry> entries = ReadFolder(folder, false);
	if (!extension.IsEmpty())
	{
		std::erase_if(entries, [&](const SFolderEntry& entry) { return !EndsWith(entry.name, extension); });
	}
	if (byTime)
		SortByTime(entries);
	else
		SortByName(entries);
	return ToList(entries);
}

CList<CString> CPosixSystemInterface::ListFilesExcept(const CString& folder, const CList<CString>& exclude, CString extension)
{
	std::vector<SFolderEntry> entries = ReadFolder(folder, false);
	std::erase_if(entries, [&](const SFolderEntry& entry) {
		return (!extension.IsEmpty() && !EndsWith(entry.name, extension)) || exclude.Contains(entry.name);
	});
	SortByName(entries);
	return ToList(entries);
}

const CString& CPosixSystemInterface::GetThreadValue(const CString& name)
{
	// Looks up with find, so that asking for an unknown name adds no entry. The returned reference
	// shows a later SetThreadValue of the same name and ends with the interface's values.
	const auto values = t_ThreadValues.find(m_Serial);
	if (values == t_ThreadValues.end())
		return EmptyThreadValue();
	const auto value = values->second.find(name);
	return value == values->second.end() ? EmptyThreadValue() : value->second;
}

void CPosixSystemInterface::SetThreadValue(const CString& name, const CString& value)
{
	t_ThreadValues[m_Serial][name] = value;
}

// ---------------------------------------------------------------------------------------
// Command lines, text and message boxes

std::vector<CString> SplitCommandLine(const CString& commandLine)
{
	std::vector<CString> words;
	const std::string& text = commandLine.GetStdString();
	std::string word;
	// Kept apart from the word's text, so that a pair of quotes with nothing between them still
	// gives an empty word.
	bool inWord = false;
	bool quoted = false;
	size_t i = 0;
	while (i < text.size())
	{
		const char c = text[i];
		if (!quoted && (c == ' ' || c == '\t' || c == '\n' || c == '\r'))
		{
			if (inWord)
				words.emplace_back(word);
			word.clear();
			inWord = false;
			++i;
			continue;
		}
		inWord = true;
		if (c == '\\')
		{
			// The run is counted whole, because its meaning depends on what follows it. Three
			// backslashes and a quote give one backslash and a literal quote; in C:\dir the single
			// backslash stays.
			size_t count = 0;
			while (i < text.size() && text[i] == '\\')
			{
				++count;
				++i;
			}
			if (i < text.size() && text[i] == '"')
			{
				word.append(count / 2, '\\');
				if (count % 2 == 1)
				{
					word += '"';
					++i;
				}
			}
			else
			{
				word.append(count, '\\');
			}
			// After an even count the quote has not been consumed; the next round meets it and
			// switches quoting.
			continue;
		}
		if (c == '"')
			quoted = !quoted;
		else
			word += c;
		++i;
	}
	// The last word has no blank after it; a quote left open also ends here.
	if (inWord)
		words.emplace_back(word);
	return words;
}

CString ConvertCp1252ToUtf8(const CString& text)
{
	std::string utf8;
	utf8.reserve(static_cast<size_t>(text.GetLength()) * 2);
	for (const char c : text.GetStdString())
	{
		// Where char is signed, bytes from 0x80 up are negative and would spoil the range test and
		// the index.
		const unsigned char byte = static_cast<unsigned char>(c);
		const unsigned code = (byte >= 0x80 && byte < 0xA0) ? CP1252_HIGH[byte - 0x80] : byte;
		if (code < 0x80)
		{
			utf8 += static_cast<char>(code);
		}
		else if (code < 0x800)
		{
			// Two bytes, the upper bits first: 0xE9 becomes C3 A9.
			utf8 += static_cast<char>(0xC0 | (code >> 6));
			utf8 += static_cast<char>(0x80 | (code & 0x3F));
		}
		else
		{
			// Three bytes of 4, 6 and 6 bits: 0x20AC becomes E2 82 AC.
			utf8 += static_cast<char>(0xE0 | (code >> 12));
			utf8 += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
			utf8 += static_cast<char>(0x80 | (code & 0x3F));
		}
	}
	return CString(std::move(utf8));
}

bool HasMessageBoxDisplay()
{
	// The variable is checked first, so a requested headless driver counts even before SDL video
	// has started.
	if (IsHeadlessDriver(std::getenv("SDL_VIDEODRIVER")))
		return false;
	// Once video runs, the driver in use decides; before that, the display variables are the best
	// sign.
	if (SDL_WasInit(SDL_INIT_VIDEO))
		return !IsHeadlessDriver(SDL_GetCurrentVideoDriver());
	return IsSet("DISPLAY") || IsSet("WAYLAND_DISPLAY");
}

void ShowMessageBox(const CString& caption, const CString& text)
{
	const CString utf8Caption = ConvertCp1252ToUtf8(caption);
	const CString utf8Text = ConvertCp1252ToUtf8(text);
	// The box blocks until it is dismissed and returns 0 on success; any other result falls
	// through to stderr.
	if (HasMessageBoxDisplay() &&
		SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, utf8Caption.GetCharPtr(), utf8Text.GetCharPtr(), nullptr) == 0)
		return;
	const CString line = (caption.IsEmpty() ? utf8Text : utf8Caption + ": " + utf8Text) + "\n";
	std::fputs(line.GetCharPtr(), stderr);
	std::fflush(stderr);
}

// ---------------------------------------------------------------------------------------
// Single instance

CInstanceLock::~CInstanceLock()
{
	Release();
}

bool CInstanceLock::Acquire(const CString& path)
{
	// A flock belongs to one open of the file, so a lock still held by this object would make its
	// own new attempt fail.
	Release();
	// Close-on-exec matters here: a started program that inherited the descriptor would keep the
	// lock after the game had ended. A symbolic link at the path makes the open fail.
	const int fd = ::open(path.GetCharPtr(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
	if (fd < 0)
	{
		MakeLogStream(__FILE__, __LINE__, LOG_SYSTEM_INTERFACE)
			<< "Could not open the instance lock " << path << ": " << ErrorText(errno);
		return true;
	}
	if (::flock(fd, LOCK_EX | LOCK_NB) != 0)
	{
		// Saved at once, because close may overwrite errno.
		const int error = errno;
		::close(fd);
		if (error == EWOULDBLOCK)
			return false;
		MakeLogStream(__FILE__, __LINE__, LOG_SYSTEM_INTERFACE)
			<< "Could not lock the instance lock " << path << ": " << ErrorText(error);
		return true;
	}
	m_Fd = fd;
	return true;
}

void CInstanceLock::Release()
{
	if (m_Fd < 0)
		return;
	::close(m_Fd);
	// Closing gave up the lock, but the file stays on disc, so its presence alone does not mean
	// that a copy is running.
	m_Fd = -1;
}

CString GetInstanceLockPath()
{
	const char* folder = std::getenv("XDG_RUNTIME_DIR");
	// The variable must name an absolute folder to count.
	const CString base = (folder && folder[0] == '/') ? CString(folder) : CString("/tmp");
	return base + "/Zorv.lock";
}

bool AcquireSingleInstanceLock()
{
	static CInstanceLock lock;
	// Acquire releases first, so calling it again while the lock is held would open a moment in
	// which another copy could take it.
	if (lock.IsHeld())
		return true;
	return lock.Acquire(GetInstanceLockPath());
}
