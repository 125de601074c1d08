/*
 * Tests where log lines end up: the router, the file and debugger sinks behind it, and the set of
 * files made at startup. A line given to CLogRouter goes to the sink routed for its category, or
 * else to the default sink; the sink formats it and writes it out. The tests read the result back
 * from a blob, a temporary folder or the captured stderr. Route table and default sink are shared
 * by the whole process, so the fixture clears both after each test. Startup files are read after
 * the router has been deleted, which closes them.
 */
#include "files/blob.h"
#include "files/discfile.h"
#include "files/file.h"
#include "files/memoryfile.h"
#include "log/logoutput.h"

#include "../common/tempfolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace
{
// Reads in binary, so line ends are compared byte for byte. A file that cannot be opened gives an
// empty string just as an empty file does, so a test that cares must check for the file
// separately.
std::string ReadWhole(const fs::path& path)
{
	std::ifstream in(path, std::ios::binary);
	std::ostringstream content;
	content << in.rdbuf();
	return content.str();
}

// The length comes from the blob, so its data needs no closing zero.
std::string TextOf(const CBlob& blob)
{
	return std::string(reinterpret_cast<const char*>(blob.GetData()), blob.GetSize());
}

// Routes and the default sink are process-wide: every test leaves them empty.
class LogOutput : public ::testing::Test
{
protected:
	void TearDown() override
	{
		delete new CLogRouter;  // its destructor frees the route table
		// Destroying a router leaves the default sink in place, so it has to be cleared
		// separately.
		SetDefaultLogSink(nullptr);
	}
};
}  // namespace

TEST_F(LogOutput, RouterSendsEachCategoryToItsLatestRouteAndTheRestToTheDefault)
{
	CLogRouter router;
	auto* fallback = new CCollectingLogSink;
	// Routes only point at these sinks. They stay the test's own, while the default sink is handed
	// over and comes from new.
	CCollectingLogSink first;
	CCollectingLogSink second;
	CCollectingLogSink sameBucket;

	// Without any route table every line goes to the default sink.
	SetDefaultLogSink(fallback);
	router.Write(LOG_GAME, "game.cpp", 1, "before routes");
	ASSERT_EQ(fallback->GetCount(), 1);

	RegisterLogRoute(LOG_GAME, &first);
	RegisterLogRoute(LOG_KERNEL_RELEASE + 511, &sameBucket);  // shares the bucket of 3
	router.Write(LOG_GAME, "c:\\src\\game.cpp", 7, "one");
	// A later route for the same category takes over from here on; "one" stays where it was
	// delivered.
	RegisterLogRoute(LOG_GAME, &second);
	router.Write(LOG_GAME, "game.cpp", 8, "two");
	router.Write(LOG_KERNEL_RELEASE, "k.cpp", 9, "three");
	router.Write(LOG_KERNEL_RELEASE + 511, "k.cpp", 10, "four");

	ASSERT_EQ(first.GetCount(), 1);
	EXPECT_EQ(first.GetRecords()[0].text, "one");
	EXPECT_EQ(first.GetRecords()[0].file, "c:\\src\\game.cpp");  // passed on untouched
	EXPECT_EQ(first.GetRecords()[0].line, 7);
	ASSERT_EQ(second.GetCount(), 1);
	EXPECT_EQ(second.GetRecords()[0].text, "two");
	ASSERT_EQ(sameBucket.GetCount(), 1);
	EXPECT_EQ(sameBucket.GetRecords()[0].text, "four");
	// The default holds "before routes" and "three". Category 3 has no route of its own, and the
	// sink in the same bucket must not get its line.
	ASSERT_EQ(fallback->GetCount(), 2);
	EXPECT_EQ(fallback->GetRecords()[1].text, "three");
	EXPECT_EQ(fallback->GetRecords()[1].category, LOG_KERNEL_RELEASE);
}

TEST_F(LogOutput, RouterDropsUnroutedLinesWithoutADefaultSink)
{
	CLogRouter router;
	EXPECT_NO_THROW(router.Write(LOG_ERROR, "e.cpp", 1, "nowhere"));
	// For an unrouted category the lookup answers with the default sink, and here there is none.
	EXPECT_EQ(FindLogRoute(LOG_ERROR), nullptr);
}

TEST_F(LogOutput, RouterWantsACategoryOnlyWhenItsSinkDoes)
{
	CLogRouter router;
	CNullLogSink nowhere;
	CCollectingLogSink game;
	// Without a file this sink has nowhere to write and says so through IsWanted.
	CFileLogSink withoutFile(nullptr);
	RegisterLogRoute(LOG_AI, &nowhere);
	RegisterLogRoute(LOG_GAME, &game);
	RegisterLogRoute(LOG_MEMORY, &withoutFile);

	// Each category is asked twice, before and after a default sink is set. Only the answers for
	// unrouted categories may change.
	const struct
	{
		uint32_t category;
		bool withoutDefault;
		bool withDefault;
	} cases[] = {
		{LOG_GAME, true, true},     // its route takes it
		{LOG_AI, false, false},     // its route drops it, whatever the default
		{LOG_MEMORY, false, false}, // a file sink without a file
		{LOG_SETUP, false, true},   // unrouted: the default sink decides
		{77, false, true},          // unregistered categories too
	};
	for (const auto& entry : cases)
		EXPECT_EQ(router.IsWanted(entry.category), entry.withoutDefault) << entry.category;
	SetDefaultLogSink(new CCollectingLogSink);
	for (const auto& entry : cases)
		EXPECT_EQ(router.IsWanted(entry.category), entry.withDefault) << entry.category;

	// A stream for a category the router does not want formats nothing and hands nothing on.
	SetDefaultLogSink(nullptr);
	// The router lives on the stack, so it is exchanged in and out; SetLogSink would later delete
	// it.
	CLogSink* previous = ExchangeLogSink(&router);
	{
		CLogStream dropped = MakeLogStream("a.cpp", 1, LOG_SETUP);
		EXPECT_FALSE(dropped.IsWanted());
		CLogStream kept = MakeLogStream("a.cpp", 2, LOG_GAME);
		EXPECT_TRUE(kept.IsWanted());
		kept << "kept\n";
	}
	// The streams are gone by now, and the router must leave its place before it is destroyed at
	// the end of the test.
	ExchangeLogSink(previous);
	ASSERT_EQ(game.GetCount(), 1);
	EXPECT_EQ(game.GetRecords()[0].text, "kept\n");
}

TEST_F(LogOutput, StartupSetWantsEveryCategory)
{
	CTempFolder temp("zorv-logoutput");
	CLogRouter* router = CreateStartupLogRouter(CString((temp.GetPath() / "logs").string()));
	// The loop needs one type for all its entries, hence the cast of 77, an id without a
	// registered category.
	for (uint32_t category : {LOG_GAME, LOG_SETUP, LOG_KERNEL_RELEASE, LOG_TIMING, LOG_ERROR, LOG_MORVANDELL_ERROR,
	                          LOG_AI, LOG_RANDOM, uint32_t(77)})
		EXPECT_TRUE(router->IsWanted(category)) << category;
	delete router;
}

TEST_F(LogOutput, FileSinkWritesFormattedLinesAndDropsCallStack)
{
	CBlob blob;
	{
		// The sink takes over the memory file. The blob is declared outside the scope, so the text
		// can still be read after both are gone.
		CFileLogSink sink(new CMemoryFile(&blob, true, CFile::MODE_TEXT));
		sink.Write(LOG_GAME, "c:\\src\\game.cpp", 7, "Hello\n");
		// A text that equals the marker exactly leaves no trace, not even an empty line.
		sink.Write(LOG_GAME, "game.cpp", 8, "CALL_STACK");
		sink.Write(77, "game.cpp", 7, "no newline");
		sink.Write(LOG_SETUP, "plain.cpp", 3, "CALL_STACK\n");  // not exactly the marker
	}
	EXPECT_EQ(TextOf(blob), "Game[game.cpp:7]: Hello\n"
	                        "UNKNOWN CATEGORY: 77  [game.cpp:7]: no newline\n"  // every entry ends its line
	                        "Setup[plain.cpp:3]: CALL_STACK\n");
}

// The sink keeps the string it formats into: a shorter line after a longer one, or after
// one so long that the sink gives the storage back, carries nothing of the one before.
TEST_F(LogOutput, FileSinkLinesCarryNothingOfTheLineBefore)
{
	CBlob blob;
	// 102400 characters, far beyond an ordinary line, to reach the case where the sink gives its
	// storage back.
	const std::string huge(100 * 1024, 'h');
	{
		CFileLogSink sink(new CMemoryFile(&blob, true, CFile::MODE_TEXT));
		sink.Write(LOG_GAME, "g.cpp", 1, "a rather longer line than the next\n");
		sink.Write(LOG_GAME, "g.cpp", 2, "short\n");
		sink.Write(LOG_GAME, "g.cpp", 3, CString(huge));
		sink.Write(LOG_GAME, "g.cpp", 4, "after");
	}
	EXPECT_EQ(TextOf(blob), "Game[g.cpp:1]: a rather longer line than the next\n"
	                        "Game[g.cpp:2]: short\n"
	                        "Game[g.cpp:3]: " + huge + "\n"
	                        "Game[g.cpp:4]: after\n");
}

// A file with a rotation size never grows past it: the full file moves to ".1" (the one
// before it is replaced) and the lines go on whole in a fresh file, the latest there.
TEST_F(LogOutput, FileSinkRotatesAFullFileAndKeepsEveryLineWhole)
{
	CTempFolder temp("zorv-logoutput");
	const fs::path path = temp.GetPath() / "debug.log";
	const fs::path rotated = temp.GetPath() / "debug.log.1";
	const std::string line = "Game[g.cpp:1]: line 00\n";  // 23 bytes
	{
		// Room is checked before a line is written: four lines take 92 bytes, and the fifth would
		// make 115, so it opens a new file.
		CFileLogSink sink(new CDiscFile(CString(path.string()), true), 100);
		for (int i = 0; i < 10; ++i)
			sink.Write(LOG_GAME, "g.cpp", 1, CString("line 0") + CString(i) + "\n");
		// 4 lines of 23 bytes fit in 100: lines 0-3, 4-7, then 8-9.
		EXPECT_EQ(ReadWhole(path), "Game[g.cpp:1]: line 08\nGame[g.cpp:1]: line 09\n");
		EXPECT_EQ(ReadWhole(rotated), "Game[g.cpp:1]: line 04\nGame[g.cpp:1]: line 05\n"
		                              "Game[g.cpp:1]: line 06\nGame[g.cpp:1]: line 07\n");
		// A line longer than the size still goes out whole, in a file of its own.
		const std::string huge(300, 'h');
		sink.Write(LOG_GAME, "g.cpp", 1, CString(huge));
		sink.Write(LOG_GAME, "g.cpp", 1, "after\n");
		EXPECT_EQ(ReadWhole(rotated), "Game[g.cpp:1]: " + huge + "\n");
		EXPECT_EQ(ReadWhole(path), "Game[g.cpp:1]: after\n");
		// After several rotations the sink must still hold a usable file.
		EXPECT_TRUE(sink.IsWanted(LOG_GAME));
	}
	// Without a rotation size the file grows on.
	{
		CFileLogSink sink(new CDiscFile(CString(path.string()), true));
		for (int i = 0; i < 10; ++i)
			sink.Write(LOG_GAME, "g.cpp", 1, "line 00\n");
	}
	// Ten lines of 23 bytes, 230 in all. The "after" line from above does not count, because
	// opening the file emptied it.
	EXPECT_EQ(fs::file_size(path), 10 * line.size());
}

TEST_F(LogOutput, StartupSetRotatesItsFilesAndDropsTheRotatedFilesOfTheRunBefore)
{
	CTempFolder temp("zorv-logoutput");
	const fs::path logs = temp.GetPath() / "logs";
	fs::create_directories(logs);
	// The temporary stream closes the file at the semicolon, so it is complete before the router
	// is made.
	std::ofstream(logs / "game.log.1") << "left over\n";
	std::ofstream(logs / "debug.log.1") << "left over\n";
	CLogRouter* router = CreateStartupLogRouter(CString(logs.string()));
	// The old rotated files must go when the set is made, before any line is logged; otherwise
	// they would pass for output of this run.
	EXPECT_FALSE(fs::exists(logs / "game.log.1"));
	EXPECT_FALSE(fs::exists(logs / "debug.log.1"));
	CLogSink* previous = ExchangeLogSink(router);
	const std::string text(1000, 'x');
	// Each line takes 1015 bytes, so this many exceed the rotation size by a little over ten
	// lines. The number is meant to cause one rotation and not a second.
	const int64_t lines = STARTUP_LOG_ROTATION_BYTES / 1000 + 10;
	for (int64_t i = 0; i < lines; ++i)
		MakeLogStream("ai.cpp", 6, LOG_AI) << text << "\n";
	// Closes the files before their sizes are measured.
	delete ExchangeLogSink(previous);
	ASSERT_TRUE(fs::exists(logs / "ai.log.1"));
	EXPECT_LE(static_cast<int64_t>(fs::file_size(logs / "ai.log.1")), STARTUP_LOG_ROTATION_BYTES);
	EXPECT_LE(static_cast<int64_t>(fs::file_size(logs / "ai.log")), STARTUP_LOG_ROTATION_BYTES);
	const int64_t total = static_cast<int64_t>(fs::file_size(logs / "ai.log.1") + fs::file_size(logs / "ai.log"));
	// The sum matches only if no line was lost at the change of files; a second rotation would
	// have thrown away the first part.
	EXPECT_EQ(total, lines * static_cast<int64_t>(std::string("AI[ai.cpp:6]: \n").size() + text.size()));
}

TEST_F(LogOutput, DebuggerSinkEndsEveryLineOnceAndKeepsCallStack)
{
	CDebuggerLogSink sink;
	testing::internal::CaptureStderr();
	sink.Write(77, "c:\\src\\game.cpp", 7, "Hi\n");
	sink.Write(LOG_ERROR, "/work/source/x.cpp", 2, "CALL_STACK");
	// A text with its own newline gets no second one, and a text without gets one.
	EXPECT_EQ(testing::internal::GetCapturedStderr(), "UNKNOWN CATEGORY: 77  [game.cpp:7]: Hi\n"
	                                                  "Error[x.cpp:2]: CALL_STACK\n");
}

TEST_F(LogOutput, FileSinkThatCannotWriteNeverThrowsAndComplainsOnce)
{
	std::vector<CFile*> files;
	// A memory file without a buffer throws on every write.
	files.push_back(new CMemoryFile(nullptr, true, CFile::MODE_TEXT));
	// A full disc: the writes are buffered and the flush fails.
	if (fs::exists("/dev/full"))
		files.push_back(new CDiscFile("/dev/full", true));

	for (CFile* file : files)
	{
		// The sink takes over the file and is itself deleted below, when the previous sink goes
		// back.
		auto* sink = new CFileLogSink(file);
		CLogSink* previous = ExchangeLogSink(sink);
		testing::internal::CaptureStderr();
		EXPECT_NO_THROW(sink->Write(LOG_GAME, "g.cpp", 1, "lost\n"));
		EXPECT_NO_THROW(sink->Write(LOG_GAME, "g.cpp", 2, "lost too\n"));
		// The third loss goes through the installed sink, which is why the sink was exchanged in
		// before the direct writes.
		EXPECT_NO_THROW(LOG_STREAM(LOG_GAME) << "through a stream\n");
		// Collected before the sink is deleted, so only what the three writes printed is judged.
		const std::string complaints = testing::internal::GetCapturedStderr();
		delete ExchangeLogSink(previous);
		EXPECT_NE(complaints.find("could not be written"), std::string::npos) << complaints;
		// First and last position agree only for a single occurrence. They would agree for none as
		// well, which the check before rules out.
		EXPECT_EQ(complaints.find("could not be written"), complaints.rfind("could not be written")) << complaints;
	}
}

TEST_F(LogOutput, FileSinkKeepsLinesWholeWhenThreadsLogAtOnce)
{
	CBlob blob;
	constexpr int THREADS = 6;
	constexpr int LINES = 400;
	{
		CFileLogSink sink(new CMemoryFile(&blob, true, CFile::MODE_TEXT));
		std::vector<std::thread> threads;
		for (int t = 0; t < THREADS; ++t)
			threads.emplace_back([&sink, t] {
				// Each thread repeats a letter of its own 60 times, "c" for thread 2, so a piece
				// of another thread's line inside would show.
				const std::string body = "thread " + std::to_string(t) + " says " + std::string(60, char('a' + t)) + "\n";
				for (int i = 0; i < LINES; ++i)
					sink.Write(LOG_GAME, "worker.cpp", t, CString(body));
			});
		for (std::thread& thread : threads)
			thread.join();
	}

	std::istringstream lines(TextOf(blob));
	std::string line;
	std::vector<int> counts(THREADS, 0);
	while (std::getline(lines, line))
	{
		int t = -1;
		// The thread number sits in the line-number field. It is read back from there, and the
		// whole expected line is rebuilt from it.
		ASSERT_EQ(std::sscanf(line.c_str(), "Game[worker.cpp:%d]", &t), 1) << line;
		ASSERT_TRUE(t >= 0 && t < THREADS) << line;
		EXPECT_EQ(line, "Game[worker.cpp:" + std::to_string(t) + "]: thread " + std::to_string(t) + " says " +
		                    std::string(60, char('a' + t)));
		++counts[t];
	}
	// Whole lines alone would not show a lost one, so each thread must also reach its 400.
	for (int t = 0; t < THREADS; ++t)
		EXPECT_EQ(counts[t], LINES) << "thread " << t;
}

TEST_F(LogOutput, StartupSetEmptiesElevenFilesAndRoutesFiveCategories)
{
	CTempFolder temp("zorv-logoutput");
	const fs::path logs = temp.GetPath() / "logs";
	fs::create_directories(logs);
	// Old content in two of the files, which creating the router must remove.
	std::ofstream(logs / "game.log") << "left over from the previous run\n";
	std::ofstream(logs / "ai.log") << "old\n";

	CLogRouter* router = CreateStartupLogRouter(CString(logs.string()));
	// Checked before anything is logged, so each file must already exist and be empty from the
	// creation alone.
	for (const char* name : STARTUP_LOG_FILES)
	{
		ASSERT_TRUE(fs::exists(logs / name)) << name;
		EXPECT_EQ(fs::file_size(logs / name), 0u) << name;
	}

	CLogSink* previous = ExchangeLogSink(router);
	// Error lines also go to the terminal, so the capture has to start before the first line is
	// logged.
	testing::internal::CaptureStderr();
	MakeLogStream(".\\systemsettings.cpp", 120, LOG_KERNEL_RELEASE) << "System memory:   " << 1008 << "MB\n";
	MakeLogStream("c:\\src\\game.cpp", 7, LOG_GAME) << "Hello\n";
	MakeLogStream("setup.cpp", 1, LOG_SETUP) << "Static Modifiers Initialized\n";
	MakeLogStream("time.cpp", 2, LOG_TIMING) << "took 3 ms\n";
	// The file sink drops this text, so game.log ends up with the single line from above.
	MakeLogStream("game.cpp", 9, LOG_GAME) << "CALL_STACK";
	MakeLogStream("err.cpp", 5, LOG_ERROR) << "to the debugger\n";
	MakeLogStream("ai.cpp", 6, LOG_AI) << "posts\n";
	MakeLogStream("gfx.cpp", 8, LOG_MEMORY) << "also to the debugger\n";
	const std::string debugger = testing::internal::GetCapturedStderr();
	delete ExchangeLogSink(previous);  // the router closes its files

	EXPECT_EQ(ReadWhole(logs / "system.log"), "Kernel Release[systemsettings.cpp:120]: System memory:   1008MB\n");
	EXPECT_EQ(ReadWhole(logs / "game.log"), "Game[game.cpp:7]: Hello\n");
	EXPECT_EQ(ReadWhole(logs / "setup.log"), "Setup[setup.cpp:1]: Static Modifiers Initialized\n");
	EXPECT_EQ(ReadWhole(logs / "time.log"), "Timing[time.cpp:2]: took 3 ms\n");
	EXPECT_EQ(ReadWhole(logs / "ai.log"), "AI[ai.cpp:6]: posts\n");
	// memory.log stays empty although a LOG_MEMORY line was written: that category has no route
	// and lands in debug.log.
	for (const char* name : {"memory.log", "message.log", "text.log", "random.log", "system_error.log"})
		EXPECT_EQ(fs::file_size(logs / name), 0u) << name;
	// The error categories reach the player twice: error.log and the terminal. Every
	// other unrouted category goes to debug.log only.
	EXPECT_EQ(ReadWhole(logs / "error.log"), "Error[err.cpp:5]: to the debugger\n");
	EXPECT_EQ(debugger, "Error[err.cpp:5]: to the debugger\n");
	EXPECT_EQ(ReadWhole(logs / "debug.log"), "Memory[gfx.cpp:8]: also to the debugger\n");
}

TEST_F(LogOutput, StartupSetSendsEveryErrorCategoryToErrorLogAndStderr)
{
	CTempFolder temp("zorv-logoutput");
	const fs::path logs = temp.GetPath() / "logs";
	CLogRouter* router = CreateStartupLogRouter(CString(logs.string()));
	const struct
	{
		uint32_t category;
		const char* text;
		// Tells whether the line belongs in error.log and on the terminal, or in debug.log alone.
		bool error;
	} cases[] = {
		{LOG_ERROR, "Error[a.cpp:1]: one\n", true},
		{LOG_MORVANDELL_ERROR, "Morvandell Error[a.cpp:1]: one\n", true},
		{LOG_MEMORY, "Memory[a.cpp:1]: one\n", false},
		{LOG_RANDOM, "Random[a.cpp:1]: one\n", false},
	};
	// Both strings grow in the order of writing, so the comparison at the end also checks the
	// order within each file.
	std::string errors;
	std::string debug;
	for (const auto& entry : cases)
	{
		// One capture for each entry, so that the terminal output of every category is judged
		// alone.
		testing::internal::CaptureStderr();
		router->Write(entry.category, "a.cpp", 1, "one\n");
		const std::string terminal = testing::internal::GetCapturedStderr();
		EXPECT_EQ(terminal, entry.error ? entry.text : "") << entry.text;
		(entry.error ? errors : debug) += entry.text;
	}
	delete router;
	EXPECT_EQ(ReadWhole(logs / "error.log"), errors);
	EXPECT_EQ(ReadWhole(logs / "debug.log"), debug);
	EXPECT_EQ(fs::file_size(logs / "system.log"), 0u);
}

TEST_F(LogOutput, StartupSetCreatesTheMissingFolderAndSurvivesAFileItCannotOpen)
{
	CTempFolder temp("zorv-logoutput");
	const fs::path logs = temp.GetPath() / "deeper" / "logs";
	// A folder where a log file should be: that one file cannot be opened.
	fs::create_directories(logs / "system.log");

	// The complaint comes while the router is being made, so the capture must already run.
	testing::internal::CaptureStderr();
	CLogRouter* router = CreateStartupLogRouter(CString(logs.string()));
	const std::string complaints = testing::internal::GetCapturedStderr();
	EXPECT_NE(complaints.find("system.log"), std::string::npos) << complaints;
	// One file that cannot be opened must not keep the others from being made.
	EXPECT_TRUE(fs::is_regular_file(logs / "game.log"));

	// Its category falls back to the default output, debug.log.
	testing::internal::CaptureStderr();
	router->Write(LOG_KERNEL_RELEASE, "s.cpp", 1, "machine\n");
	// This category is not an error, so the fallback prints nothing on the terminal.
	EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
	delete router;
	EXPECT_EQ(ReadWhole(logs / "debug.log"), "Kernel Release[s.cpp:1]: machine\n");
}

namespace
{
// Adds nothing to LogOutput. It gives the test below a suite name of its own and keeps the cleanup
// in TearDown.
class PeripheryLogRouter : public LogOutput
{
};
} // namespace

// Categories 3 and 514 share bucket 3 and each finds its own sink; once the router is
// gone its table is too, and the next registration starts a fresh one.
TEST_F(PeripheryLogRouter, OneBucketKeepsItsCategoriesApartAndANewTableFollowsTheRouter)
{
	CCollectingLogSink three;
	CCollectingLogSink fiveHundredFourteen;
	auto* fallback = new CCollectingLogSink;
	SetDefaultLogSink(fallback);
	// The same default again is kept, not deleted.
	SetDefaultLogSink(fallback);
	{
		// The router gets a scope of its own, so that its destruction and the loss of the table
		// fall in the middle of the test.
		CLogRouter router;
		RegisterLogRoute(3, &three);
		RegisterLogRoute(514, &fiveHundredFourteen);
		EXPECT_EQ(FindLogRoute(3), &three);
		EXPECT_EQ(FindLogRoute(514), &fiveHundredFourteen);
		router.Write(514, "a.cpp", 1, "514");
		router.Write(3, "a.cpp", 2, "3");
		// 1027 has no route, so this line is the one that reaches the default sink.
		router.Write(1027, "a.cpp", 3, "1027");
		ASSERT_EQ(three.GetCount(), 1);
		EXPECT_EQ(three.GetRecords()[0].text, "3");
		ASSERT_EQ(fiveHundredFourteen.GetCount(), 1);
		EXPECT_EQ(fiveHundredFourteen.GetRecords()[0].text, "514");
		ASSERT_EQ(fallback->GetCount(), 1);
		EXPECT_EQ(fallback->GetRecords()[0].category, 1027u);
	}
	// The default sink has outlived the router, and with the table gone it answers for category 3
	// again.
	EXPECT_EQ(FindLogRoute(3), fallback);
	CCollectingLogSink fresh;
	// Registering needs no living router. The throwaway router in TearDown frees this new table.
	RegisterLogRoute(514, &fresh);
	EXPECT_EQ(FindLogRoute(514), &fresh);
	// The new table starts empty, so the old route of 3 has not come back with it.
	EXPECT_EQ(FindLogRoute(3), fallback);
}
