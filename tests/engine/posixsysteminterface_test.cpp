// The POSIX system interface: file services, sorted folder listings, processes, thread
// values, message boxes and the single-instance lock, on throw-away folders.

#include "log/logsinks.h"
#include "platform/clock.h"
#include "platform/mutex.h"
#include "platform/posixsysteminterface.h"
#include "platform/thread.h"

#include "../common/tempfolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace
{
// Copies the names in list order, so one comparison checks both the content and the sorting.
std::vector<std::string> ToVector(const CList<CString>& list)
{
	std::vector<std::string> names;
	for (const CString& name : list)
		names.push_back(name.GetStdString());
	return names;
}

// Sets an environment variable for the lifetime of the object (unset with null).
class CScopedEnv
{
public:
	// The old value is copied before the variable changes, because the pointer from getenv may no
	// longer hold after setenv.
	CScopedEnv(const char* name, const char* value) : m_Name(name)
	{
		if (const char* old = std::getenv(name))
			m_Old = old;
		if (value)
			::setenv(name, value, 1);
		else
			::unsetenv(name);
	}
	// Puts the old value back, or removes the variable if it was not set before, so later tests
	// see the environment unchanged.
	~CScopedEnv()
	{
		if (m_Old)
			::setenv(m_Name.c_str(), m_Old->c_str(), 1);
		else
			::unsetenv(m_Name.c_str());
	}

private:
	std::string m_Name;
	// Empty when the variable was not set, which is different from a variable set to an empty
	// string.
	std::optional<std::string> m_Old;
};

// The test framework builds a new fixture for each test, so files made by one test are not seen by
// the next.
class PosixSystemInterface : public ::testing::Test
{
protected:
	// Joins without changing anything: backslashes and case reach the interface as the test wrote
	// them, and "" gives the root with a slash at its end.
	std::string PathOf(const std::string& relative) const { return m_Root + "/" + relative; }
	CString Path(const std::string& relative) const { return CString(PathOf(relative)); }

	void Write(const std::string& relative, const std::string& content = "x")
	{
		m_Folder.WriteFile(relative, content);
	}
	void MakeFolder(const std::string& relative) { std::filesystem::create_directories(PathOf(relative)); }
	bool IsFolder(const std::string& relative) const { return std::filesystem::is_directory(PathOf(relative)); }
	bool Exists(const std::string& relative) const { return std::filesystem::exists(PathOf(relative)); }

	// Sets the last-write time; false when the file system cannot hold it.
	bool SetTime(const std::string& relative, int64_t seconds, long nanoseconds = 0)
	{
		// The first entry is the access time and the second the last-write time. Both get the same
		// value.
		timespec times[2];
		times[0].tv_sec = static_cast<time_t>(seconds);
		times[0].tv_nsec = nanoseconds;
		times[1] = times[0];
		if (::utimensat(AT_FDCWD, PathOf(relative).c_str(), times, 0) != 0)
			return false;
		// The time is read back because a file system may accept the call and still round or clamp
		// the value.
		struct stat info;
		return ::stat(PathOf(relative).c_str(), &info) == 0 && info.st_mtim.tv_sec == seconds &&
			info.st_mtim.tv_nsec == nanoseconds;
	}

	CPosixSystemInterface m_System;
	CTempFolder m_Folder{"zorv_posix"};
	// Initialised from m_Folder, so it must stay declared after it.
	const std::string m_Root = m_Folder.GetPath().string();
};

TEST_F(PosixSystemInterface, FileExistsForFilesAndFoldersWithEitherSeparatorAndAnyCase)
{
	Write("Data/Common/Defines.lua");
	EXPECT_TRUE(m_System.FileExists(Path("Data/Common/Defines.lua")));
	EXPECT_TRUE(m_System.FileExists(Path("Data/Common")));
	// Nothing on disk has this spelling: the separators are turned and each name is matched
	// without regard to case.
	EXPECT_TRUE(m_System.FileExists(Path("data\\common\\defines.lua")));
	EXPECT_TRUE(m_System.FileExists(PathOf("DATA/common").c_str()));
	EXPECT_FALSE(m_System.FileExists(Path("Data/Common/missing.lua")));
	EXPECT_FALSE(m_System.FileExists(CString()));
	// The cast passes the null as a C string. Like the empty name above, it answers false.
	EXPECT_FALSE(m_System.FileExists(static_cast<const char*>(nullptr)));
}

TEST_F(PosixSystemInterface, CreateFoldersMakesEveryFolderButTheLastName)
{
	// The last name is taken as a file name by its place alone, not by its extension: below, "d"
	// is not created either.
	m_System.CreateFolders(Path("a/b/c.txt"));
	EXPECT_TRUE(IsFolder("a"));
	EXPECT_TRUE(IsFolder("a/b"));
	EXPECT_FALSE(Exists("a/b/c.txt"));

	// Both separators count, in any mix.
	m_System.CreateFolders(Path("x\\y/z\\d"));
	EXPECT_TRUE(IsFolder("x/y/z"));
	EXPECT_FALSE(Exists("x/y/z/d"));

	// A relative name without a separator creates nothing.
	const std::filesystem::path previous = std::filesystem::current_path();
	// The working directory belongs to the whole process. It moves to the test folder so that a
	// wrongly made "lonely" would land where Exists looks, and is put back before the check.
	std::filesystem::current_path(m_Root);
	m_System.CreateFolders("lonely");
	m_System.CreateFolders("");
	std::filesystem::current_path(previous);
	EXPECT_FALSE(Exists("lonely"));
}

TEST_F(PosixSystemInterface, ListFoldersSortsWithoutRegardToCaseAndSkipsFiles)
{
	// Made out of order, with two names that differ only in case. These are equal when case is
	// ignored, and the upper-case one is expected first.
	for (const char* folder : {"beta", "Alpha", "gamma", "alpha"})
		MakeFolder(folder);
	Write("afile.txt");
	EXPECT_EQ(ToVector(m_System.ListFolders(Path(""))), (std::vector<std::string>{"Alpha", "alpha", "beta", "gamma"}));
	// The folder itself may be named with "\" and in another case.
	MakeFolder("Mods/One");
	EXPECT_EQ(ToVector(m_System.ListFolders(Path("mods"))), (std::vector<std::string>{"One"}));
	EXPECT_TRUE(m_System.ListFolders(Path("no_such_folder")).IsEmpty());
}

TEST_F(PosixSystemInterface, ListFilesFiltersByExactExtensionAndSortsByName)
{
	for (const char* file : {"b.txt", "a.TXT", "C.txt", "a.txt", "notes.csv"})
		Write(file);
	// A folder whose name fits the extension must still be left out of the file list.
	MakeFolder("folder.txt");

	// "C.txt" comes last because case is ignored in sorting; by byte value it would be first. The
	// extension is compared with case, so "a.TXT" is missing.
	EXPECT_EQ(ToVector(m_System.ListFiles(Path(""), ".txt", false)), (std::vector<std::string>{"a.txt", "b.txt", "C.txt"}));
	// An empty extension lets every file through.
	EXPECT_EQ(ToVector(m_System.ListFiles(Path(""), "", false)),
		(std::vector<std::string>{"a.TXT", "a.txt", "b.txt", "C.txt", "notes.csv"}));
	EXPECT_TRUE(m_System.ListFiles(Path("missing"), "", false).IsEmpty());
}

TEST_F(PosixSystemInterface, ListFilesByTimeUsesTheWholeTimeNewestFirst)
{
	Write("old.sav");
	Write("new.sav");
	Write("newer.sav");
	Write("tie_b.sav");
	Write("tie_a.sav");
	// The newest file's time lies beyond 32 bits, where its low bits are smaller than
	// those of the old file; nanoseconds decide between equal seconds.
	const int64_t beyond32 = (int64_t(1) << 32) + 10;
	// beyond32 is 4294967306. Cut to 32 bits it would be 10, and old.sav with 1000 would wrongly
	// come first.
	if (!SetTime("old.sav", 1000) || !SetTime("new.sav", beyond32, 100) || !SetTime("newer.sav", beyond32, 200) ||
		!SetTime("tie_b.sav", 500) || !SetTime("tie_a.sav", 500))
		GTEST_SKIP() << "the file system cannot hold these times";

	// The two tie files have the same time down to the nanosecond, so their names decide, in
	// rising order although the times fall.
	EXPECT_EQ(ToVector(m_System.ListFiles(Path(""), ".sav", true)),
		(std::vector<std::string>{"newer.sav", "new.sav", "old.sav", "tie_a.sav", "tie_b.sav"}));
}

TEST_F(PosixSystemInterface, ListFilesExceptDropsOnlyExactNames)
{
	for (const char* file : {"keep.txt", "Drop.txt", "drop2.txt", "other.csv"})
		Write(file);
	// "Drop.txt" matches a file exactly and removes it. "DROP2.TXT" differs in case from
	// "drop2.txt", so that file stays in the list.
	CList<CString> exclude;
	exclude.AddTail("Drop.txt");
	exclude.AddTail("DROP2.TXT");
	EXPECT_EQ(ToVector(m_System.ListFilesExcept(Path(""), exclude, ".txt")), (std::vector<std::string>{"drop2.txt", "keep.txt"}));
	EXPECT_EQ(ToVector(m_System.ListFilesExcept(Path(""), exclude, "")),
		(std::vector<std::string>{"drop2.txt", "keep.txt", "other.csv"}));
}

TEST_F(PosixSystemInterface, DeleteRenameAndMakeWritable)
{
	Write("gone.txt");
	// Deleting finds the file in another case, as FileExists does.
	m_System.DeleteFile(Path("GONE.TXT"));
	EXPECT_FALSE(Exists("gone.txt"));
	m_System.DeleteFile(Path("never.txt"));  // ignored

	// Renaming over an existing file replaces it, whatever case the caller wrote.
	Write("Settings.txt", "old");
	Write("settings.tmp", "new");
	// The target resolves to the existing "Settings.txt", which keeps its spelling and gets the
	// new content. Without that lookup a second file, "settings.txt", would appear beside it.
	m_System.RenameFile(Path("settings.tmp"), Path("settings.txt"));
	EXPECT_FALSE(Exists("settings.tmp"));
	EXPECT_FALSE(Exists("settings.txt"));
	std::ifstream in(PathOf("Settings.txt"));
	std::string content;
	in >> content;
	EXPECT_EQ(content, "new");

	Write("locked.txt");
	ASSERT_EQ(::chmod(PathOf("locked.txt").c_str(), 0444), 0);
	m_System.MakeFileWritable(Path("locked.txt"));
	struct stat info;
	ASSERT_EQ(::stat(PathOf("locked.txt").c_str(), &info), 0);
	// Only the owner gains write access: 0444 becomes 0644. The mask removes the file type bits
	// that st_mode also holds.
	EXPECT_EQ(info.st_mode & 0777, 0644u);
}

TEST(PosixSystemInterfaceProcess, StartsProgramsAndReportsFailure)
{
	CPosixSystemInterface system;
	{
		// The caller owns the returned process, hence the unique_ptr.
		std::unique_ptr<CProcess> process(system.CreateProcess("/bin/true"));
		ASSERT_NE(process, nullptr);
		auto* posix = dynamic_cast<CPosixProcess*>(process.get());
		ASSERT_NE(posix, nullptr);
		// Without waiting, the program might still be running and its exit code not yet known.
		posix->Wait();
		EXPECT_FALSE(process->IsRunning());
		EXPECT_EQ(posix->GetExitCode(), 0);
	}
	{
		// A bare name is searched on the PATH; quotes group an argument.
		std::unique_ptr<CProcess> process(system.CreateProcess("sh -c \"exit 3\""));
		ASSERT_NE(process, nullptr);
		auto* posix = static_cast<CPosixProcess*>(process.get());
		posix->Wait();
		// The quotes keep "exit 3" together. Split at the space, sh would run a plain "exit" with
		// 3 as its $0, and the code would be 0.
		EXPECT_EQ(posix->GetExitCode(), 3);
	}
	{
		// exec puts sleep in the place of the shell, so Terminate hits sleep itself and no child
		// is left behind. The long sleep keeps it running for the first check.
		std::unique_ptr<CProcess> process(system.CreateProcess("/bin/sh -c \"exec sleep 100\""));
		ASSERT_NE(process, nullptr);
		EXPECT_TRUE(process->IsRunning());
		process->Terminate();
		// Checked without a Wait: once Terminate returns, the process must already count as ended.
		EXPECT_FALSE(process->IsRunning());
	}
	// Must exist before the failing calls, whose messages it collects.
	CLogCapture log;
	EXPECT_EQ(system.CreateProcess("/nonexistent/zorv_player.exe movie.bik"), nullptr);
	EXPECT_EQ(system.CreateProcess("zorv_no_such_program_anywhere"), nullptr);
	// Blanks alone give no words, so there is no program to start.
	EXPECT_EQ(system.CreateProcess("   "), nullptr);
	EXPECT_TRUE(log.Contains("Failed to start process \"/nonexistent/zorv_player.exe movie.bik\""));
	EXPECT_TRUE(log.Contains("Failed to start process \"zorv_no_such_program_anywhere\""));
}

TEST(PosixSystemInterfaceProcess, SplitsCommandLinesAsWindowsDoes)
{
	// A backslash is an ordinary character unless it stands before a quote. There, one backslash
	// makes the quote literal, while two give one backslash and leave the quote to close the word,
	// as in the case with "end". Quotes inside a word join their text to it. A pair of quotes with
	// nothing between is one empty word, but an empty line has no words.
	const struct
	{
		const char* line;
		std::vector<std::string> words;
	} cases[] = {
		{"movies\\player.exe movies\\intro.bik /C /I2", {"movies\\player.exe", "movies\\intro.bik", "/C", "/I2"}},
		{"  a\t b  ", {"a", "b"}},
		{"\"two words\" x", {"two words", "x"}},
		{"a\"b c\"d", {"ab cd"}},
		{"\"\"", {""}},
		{"say \\\"hi\\\"", {"say", "\"hi\""}},
		{"\"end\\\\\" x", {"end\\", "x"}},
		{"", {}},
	};
	for (const auto& test : cases)
	{
		std::vector<std::string> words;
		for (const CString& word : SplitCommandLine(test.line))
			words.push_back(word.GetStdString());
		EXPECT_EQ(words, test.words) << test.line;
	}
}

TEST(PosixSystemInterfaceThreads, ValuesArePerThreadAndPerInterface)
{
	// Two interfaces use the same value name, to show that neither sees what the other stores.
	CPosixSystemInterface system;
	CPosixSystemInterface other;
	EXPECT_TRUE(system.GetThreadValue("name").IsEmpty());
	system.SetThreadValue("name", "main");
	other.SetThreadValue("name", "other interface");

	std::string seenBefore;
	std::string seenAfter;
	// The worker only stores what it saw. The checks run on the main thread after join, when the
	// strings can be read without a race.
	std::thread worker([&] {
		seenBefore = system.GetThreadValue("name").GetStdString();
		system.SetThreadValue("name", "worker");
		seenAfter = system.GetThreadValue("name").GetStdString();
	});
	worker.join();

	EXPECT_EQ(seenBefore, "");
	EXPECT_EQ(seenAfter, "worker");
	EXPECT_EQ(system.GetThreadValue("name"), "main");
	EXPECT_EQ(other.GetThreadValue("name"), "other interface");
	// Value names are case-sensitive, unlike file names.
	EXPECT_TRUE(system.GetThreadValue("Name").IsEmpty());
}

TEST(PosixSystemInterfaceObjects, MakesWorkingPlatformObjects)
{
	// Counted relative to the start, since other users of this critical section may exist in the
	// process. The interface adds one use while it lives and gives it back at the end of the
	// block.
	const int before = GetCriticalSectionUseCount("MORVANDELL_SYSTEM_MUTEX");
	{
		CPosixSystemInterface system;
		EXPECT_EQ(GetCriticalSectionUseCount("MORVANDELL_SYSTEM_MUTEX"), before + 1);

		std::unique_ptr<CClock> clock(system.CreateClock());
		EXPECT_TRUE(clock->IsRunning());

		// Two objects with the same name must stand for one lock.
		std::unique_ptr<CMutex> first(system.CreateMutex("posix_test_lock"));
		std::unique_ptr<CMutex> second(system.CreateMutex("posix_test_lock"));
		EXPECT_EQ(first->GetName(), "posix_test_lock");
		first->Lock();
		bool otherThreadGotIt = true;
		// Tried from another thread, because a lock that its own thread may take again would let
		// the call succeed. The flag starts as true, so the test fails unless TryLock really
		// answers false.
		std::thread([&] { otherThreadGotIt = second->TryLock(); }).join();
		first->Unlock();
		EXPECT_FALSE(otherThreadGotIt);

		std::unique_ptr<CThread> thread(system.CreateThread());
		EXPECT_NE(thread, nullptr);

		// Not put in a unique_ptr like the objects above: a second call gives the same object
		// again, so the caller must not delete it.
		CDriveInfo* drives = system.GetDriveInfo();
		ASSERT_NE(drives, nullptr);
		EXPECT_EQ(system.GetDriveInfo(), drives);
		EXPECT_GT(drives->GetTotalPhysicalMemory(), 0);
	}
	EXPECT_EQ(GetCriticalSectionUseCount("MORVANDELL_SYSTEM_MUTEX"), before);
}

TEST(PosixSystemInterfaceText, ConvertsCp1252ToUtf8)
{
	// Bytes from 0xA0 up keep their value as code point, so 0xA7 becomes the two bytes C2 A7.
	// Between 0x80 and 0x9F the code page has its own table: 0x80 is the euro sign U+20AC, three
	// bytes in UTF-8. 0x81 has no character there and passes through as U+0081.
	const struct
	{
		const char* cp1252;
		const char* utf8;
	} cases[] = {
		{"plain", "plain"},
		{"\xA7Ygold", "\xC2\xA7Ygold"},
		{"\x80", "\xE2\x82\xAC"},
		{"\x9F\xFF", "\xC5\xB8\xC3\xBF"},
		{"\x81", "\xC2\x81"},
	};
	for (const auto& test : cases)
		EXPECT_EQ(ConvertCp1252ToUtf8(test.cp1252), test.utf8) << test.cp1252;
}

TEST(PosixSystemInterfaceText, MessageBoxFallsBackToStderrWithoutDisplay)
{
	// SDL's dummy driver shows no windows, so the message has to go to stderr.
	CScopedEnv driver("SDL_VIDEODRIVER", "dummy");
	EXPECT_FALSE(HasMessageBoxDisplay());
	::testing::internal::CaptureStderr();
	ShowMessageBox("Error", "An instance is already running \x80");
	const std::string printed = ::testing::internal::GetCapturedStderr();
	// The title and text are joined by a colon, and the CP1252 byte 0x80 comes out as the three
	// UTF-8 bytes of the euro sign.
	EXPECT_EQ(printed, "Error: An instance is already running \xE2\x82\xAC\n");
}

TEST(PosixSystemInterfaceInstance, SecondLockOnTheSameFileIsRefused)
{
	const CTempFolder lockFolder("zorv_lock");
	const std::string folder = lockFolder.GetPath().string();
	const CString path(folder + "/Zorv.lock");

	// Both locks live in one process and must still exclude each other. A classic fcntl record
	// lock would not do, since it never conflicts within its own process.
	CInstanceLock first;
	CInstanceLock second;
	EXPECT_TRUE(first.Acquire(path));
	EXPECT_TRUE(first.IsHeld());
	EXPECT_FALSE(second.Acquire(path));
	EXPECT_FALSE(second.IsHeld());
	// Releasing frees the path at once, so the second lock can take it.
	first.Release();
	EXPECT_TRUE(second.Acquire(path));
	second.Release();

	{
		// With an absolute runtime folder the lock file lies directly in it.
		CScopedEnv runtime("XDG_RUNTIME_DIR", folder.c_str());
		EXPECT_EQ(GetInstanceLockPath(), path);
	}
	{
		// With the variable unset, the path falls back to /tmp.
		CScopedEnv runtime("XDG_RUNTIME_DIR", nullptr);
		EXPECT_EQ(GetInstanceLockPath(), "/tmp/Zorv.lock");
	}
	{
		// A relative folder is ignored, as it would name a different place for each working
		// directory and two instances could miss each other.
		CScopedEnv runtime("XDG_RUNTIME_DIR", "relative/dir");
		EXPECT_EQ(GetInstanceLockPath(), "/tmp/Zorv.lock");
	}
}
} // namespace
