/*
 * Tests the log streams, the one sink installed for the whole process, the category table and the
 * line formatter. Most tests install a sink, through CLogCapture or SetLogSink, build a stream
 * with MakeLogStream and then inspect what the sink's Write received. A stream hands its text over
 * when it is destroyed, so a test that names a stream closes its scope before checking the result.
 * Ownership is the thread through the sink tests: SetLogSink deletes the sink it replaces, while
 * ExchangeLogSink gives it back to the caller.
 */
#include "log/logsinks.h"
#include "log/logstream.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <locale>
#include <stdexcept>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{
// Counts its own destruction so that tests can see who deletes a sink.
class CTrackedLogSink : public CLogSink
{
public:
	explicit CTrackedLogSink(int& destroyed) : m_Destroyed(destroyed) {}
	~CTrackedLogSink() override { ++m_Destroyed; }
	// Takes no lock, so this sink suits only tests that log from one thread.
	void Write(uint32_t, const CString&, int32_t, const CString& text) override { m_Texts.push_back(text); }

	std::vector<CString> m_Texts;

private:
	// Refers to a variable of the test, which must outlive the sink because the destructor still
	// writes to it.
	int& m_Destroyed;
};

class CThrowingLogSink : public CLogSink
{
public:
	void Write(uint32_t, const CString&, int32_t, const CString&) override { throw std::runtime_error("disc full"); }
};

// Restores whatever sink was installed before the test.
class LogSinkTest : public ::testing::Test
{
protected:
	// Exchanging returns the old sink alive, where SetLogSink would delete it. The test then
	// starts with no sink installed.
	void SetUp() override { m_pSaved = ExchangeLogSink(nullptr); }
	// Deletes whatever the test left installed, so that sink must come from new and must not be
	// deleted by the test as well.
	void TearDown() override { delete ExchangeLogSink(m_pSaved); }

private:
	CLogSink* m_pSaved = nullptr;
};

// A numeric punctuation that a careless stream would pick up from the global locale.
class CGroupingPunct : public std::numpunct<char>
{
protected:
	char do_decimal_point() const override { return ','; }
	char do_thousands_sep() const override { return '.'; }
	// The character with value 3 asks for groups of three digits: a stream using this facet prints
	// 1234567 as 1.234.567 and 2.5 as 2,5.
	std::string do_grouping() const override { return "\3"; }
};
}

TEST(LogStream, HandsTextCategoryFileAndLineToTheSinkAtTheEndOfTheStatement)
{
	CLogCapture capture;
	// The temporary stream dies at the semicolon, and only then do the five pieces reach the sink
	// as one record.
	MakeLogStream("c:\\src\\game.cpp", 7, LOG_GAME) << "Hello " << 42 << ' ' << CString("world") << '\n';
	// Fatal on purpose, since the next line indexes the first record.
	ASSERT_EQ(capture.GetRecords().size(), 1u);
	const SLogRecord record = capture.GetRecords()[0];
	EXPECT_EQ(record.category, LOG_GAME);
	EXPECT_EQ(record.file, "c:\\src\\game.cpp");
	EXPECT_EQ(record.line, 7);
	EXPECT_EQ(record.text, "Hello 42 world\n");
}

TEST(LogStream, StreamWithoutTextStillWritesAnEmptyText)
{
	CLogCapture capture;
	{
		CLogStream stream = MakeLogStream("a.cpp", 1, LOG_ERROR);
		// While the stream lives nothing has been handed on; the record comes from its destructor
		// when the scope closes, even with no insertion made.
		EXPECT_EQ(capture.GetSink().GetCount(), 0);
	}
	ASSERT_EQ(capture.GetRecords().size(), 1u);
	EXPECT_EQ(capture.GetRecords()[0].text, "");
}

TEST(LogStream, MacroPassesThisSourcePosition)
{
	CLogCapture capture;
	// Names the line of the macro below, so the two statements must stay directly one after the
	// other.
	const int line = __LINE__ + 1;
	LOG_STREAM(LOG_SETUP) << "x";
	// With no record, at() throws and the test fails instead of reading past the end.
	const SLogRecord record = capture.GetRecords().at(0);
	EXPECT_EQ(record.line, line);
	// The compiler may put a folder in front of the file name, so only the name itself is searched
	// for.
	EXPECT_NE(record.file.Find("log_test.cpp"), -1);
	EXPECT_EQ(record.category, LOG_SETUP);
}

TEST(LogStream, FormatsNumbersInTheCLocaleWhateverTheGlobalLocale)
{
	CLogCapture capture;
	// The facet belongs to the locale, which deletes it with its last user. The global locale has
	// to change before the stream is made, because a standard stream picks it up on construction.
	const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new CGroupingPunct));
	MakeLogStream("a.cpp", 1, LOG_GAME) << 1234567 << ' ' << 2.5 << ' ' << -12;
	// The global locale is shared by the whole process, so it goes back before anything else
	// formats a number.
	std::locale::global(previous);
	EXPECT_EQ(capture.GetAllText(), "1234567 2.5 -12");
}

TEST(LogStream, CopyKeepsSinkAndPositionButNotTheText)
{
	CLogCapture capture;
	{
		CLogStream original = MakeLogStream("a.cpp", 3, LOG_AI);
		original << "first";
		CLogStream copy(original);
		EXPECT_EQ(copy.GetCategory(), LOG_AI);
		EXPECT_EQ(copy.GetLine(), 3);
		EXPECT_STREQ(copy.GetFileName(), "a.cpp");
		copy << "second";
	}
	const std::vector<SLogRecord> records = capture.GetRecords();
	ASSERT_EQ(records.size(), 2u);
	// Locals are destroyed in reverse order: the copy, made last, delivers "second" before the
	// original delivers "first".
	EXPECT_EQ(records[0].text, "second");
	EXPECT_EQ(records[0].line, 3);
	EXPECT_EQ(records[1].text, "first");
}

// A sink that wants one category: streams of every other category never reach it and
// stay failed from the start, so that no insertion formats anything.
TEST_F(LogSinkTest, StreamsOfACategoryTheSinkDoesNotWantFormatNothing)
{
	class COneCategorySink : public CLogSink
	{
	public:
		void Write(uint32_t category, const CString&, int32_t, const CString& text) override
		{
			// Category and text go into one string, so a single comparison checks both.
			m_Texts.push_back(std::to_string(category) + ":" + text.GetStdString());
		}
		// Write does not filter by itself. If a stream ignored this answer, its text would show up
		// in m_Texts.
		bool IsWanted(uint32_t category) const override { return category == LOG_ERROR; }
		std::vector<std::string> m_Texts;
	};
	auto* sink = new COneCategorySink;
	SetLogSink(sink);
	{
		CLogStream unwanted = MakeLogStream("a.cpp", 1, LOG_RANDOM);
		EXPECT_FALSE(unwanted.IsWanted());
		unwanted << 12 << " skipped " << 3.5;
		// A standard stream skips formatted output while its fail state is set, which is what
		// makes the insertions above cost nothing.
		EXPECT_TRUE(unwanted.fail());
	}
	{
		CLogStream wanted = MakeLogStream("a.cpp", 2, LOG_ERROR);
		EXPECT_TRUE(wanted.IsWanted());
		wanted << 12 << " kept";
	}
	ASSERT_EQ(sink->m_Texts.size(), 1u);
	EXPECT_EQ(sink->m_Texts[0], std::to_string(LOG_ERROR) + ":12 kept");
}

// The text lives in the stream until it outgrows its buffer; a longer one arrives whole.
TEST(LogStream, TextsLongerThanTheStreamsBufferArriveWhole)
{
	CLogCapture capture;
	std::string expected;
	{
		CLogStream stream = MakeLogStream("a.cpp", 1, LOG_GAME);
		// Small steps first: the numbers 0 to 299 give 10 + 180 + 600 digits and 300 commas, 1090
		// characters. The 5000 that follow come in one insertion.
		for (int i = 0; i < 300; ++i)
		{
			stream << i << ',';
			expected += std::to_string(i) + ',';
		}
		stream << std::string(5000, 'y');
		expected += std::string(5000, 'y');
	}
	// Guards the test itself. The text has 6090 characters, so this fails once INLINE_SIZE passes
	// 1522 and the text no longer clearly outgrows the buffer.
	ASSERT_GT(expected.size(), CLogStreamBuffer::INLINE_SIZE * 4);
	ASSERT_EQ(capture.GetRecords().size(), 1u);
	EXPECT_EQ(capture.GetRecords()[0].text.GetStdString(), expected);
}

// A sink that logs from inside its Write gets its own line through, and the outer line
// is not disturbed by it.
TEST_F(LogSinkTest, ASinkThatLogsWhileWritingKeepsBothLines)
{
	class CEchoingSink : public CLogSink
	{
	public:
		void Write(uint32_t category, const CString& file, int32_t, const CString& text) override
		{
			m_Lines.push_back(std::string(file.GetCharPtr()) + ":" + text.GetStdString());
			// Only LOG_GAME is echoed, and the echo is logged as LOG_AI. Without this condition
			// every echo would cause another one, without end.
			if (category == LOG_GAME)
				MakeLogStream("echo.cpp", 2, LOG_AI) << "echo of " << text;
			// Reads the text again after the nested stream has come and gone, so a buffer shared
			// between the two lines would show here.
			m_Lines.push_back("after:" + text.GetStdString());
		}
		std::vector<std::string> m_Lines;
	};
	auto* sink = new CEchoingSink;
	SetLogSink(sink);
	MakeLogStream("game.cpp", 1, LOG_GAME) << "outer";
	EXPECT_EQ(sink->m_Lines,
	          (std::vector<std::string>{"game.cpp:outer", "echo.cpp:echo of outer", "after:echo of outer", "after:outer"}));
}

TEST(LogStream, SinkThatThrowsNeverReachesTheCodeThatLogged)
{
	CLogCapture capture;
	SetLogSink(new CThrowingLogSink);
	EXPECT_NO_THROW(MakeLogStream("a.cpp", 1, LOG_ERROR) << "lost");
}

TEST_F(LogSinkTest, WithoutAnInstalledSinkTextIsDroppedByANullSink)
{
	CLogSink* sink = GetLogSink();
	// A cast of a null pointer gives null too, so this also proves that GetLogSink returned an
	// object.
	EXPECT_NE(dynamic_cast<CNullLogSink*>(sink), nullptr);
	EXPECT_EQ(GetLogSink(), sink);
	EXPECT_NO_THROW(MakeLogStream("a.cpp", 1, LOG_ERROR) << "nowhere\n");
}

TEST_F(LogSinkTest, InstallingTheSameSinkKeepsItAndADifferentOneDeletesIt)
{
	// One counter for each sink, so that a wrong deletion shows which of the two was hit.
	int firstDestroyed = 0;
	int secondDestroyed = 0;
	auto* first = new CTrackedLogSink(firstDestroyed);
	SetLogSink(first);
	// Deleting the old sink without comparing the pointers would leave a destroyed sink installed
	// here.
	SetLogSink(first);
	EXPECT_EQ(firstDestroyed, 0);
	EXPECT_EQ(GetLogSink(), first);

	SetLogSink(new CTrackedLogSink(secondDestroyed));
	EXPECT_EQ(firstDestroyed, 1);
	EXPECT_EQ(secondDestroyed, 0);
}

TEST_F(LogSinkTest, StreamKeepsTheSinkItWasMadeWith)
{
	int destroyed = 0;
	auto* first = new CTrackedLogSink(destroyed);
	auto* second = new CTrackedLogSink(destroyed);
	SetLogSink(first);
	{
		CLogStream early = MakeLogStream("a.cpp", 1, LOG_GAME);
		early << "early";
		// The first sink must stay alive, because the early stream still writes to it when the
		// scope closes. That rules out SetLogSink here and is why the test deletes the first sink
		// itself.
		ExchangeLogSink(second);
		MakeLogStream("a.cpp", 2, LOG_GAME) << "late";
	}
	ASSERT_EQ(first->m_Texts.size(), 1u);
	EXPECT_EQ(first->m_Texts[0], "early");
	ASSERT_EQ(second->m_Texts.size(), 1u);
	EXPECT_EQ(second->m_Texts[0], "late");
	delete first;
}

TEST(LogCategory, BuiltInCategoriesHaveTheirNames)
{
	const struct
	{
		uint32_t id;
		const char* name;
	} cases[] = {
		{0, "Kernel Debug"}, {1, "Kernel Coarse"}, {2, "Kernel Fine"}, {3, "Kernel Release"},
		{4, "Metaserver"}, {5, "Random"}, {0x101, "System Debug"}, {0x102, "System Coarse"},
		{0x104, "Clock Debug"}, {0x105, "Clock Coarse"}, {0x106, "Clock Fine"}, {0x107, "System Interface"},
		{0x301, "Messaging debug"}, {0x302, "Application debug"}, {0x1000, "Morvandell Error"},
		{0xF00D, "Text warnings"}, {0x10000, "Setup"}, {0x10001, "AI"}, {0x10002, "Game"},
		{0x10003, "Combat"}, {0x10004, "Error"}, {0x10005, "Memory"}, {0x10006, "Timing"},
	};
	for (const auto& c : cases)
	{
		const CLogCategory* category = FindLogCategory(c.id);
		// Fatal, because the checks below read through the pointer.
		ASSERT_NE(category, nullptr) << c.id;
		EXPECT_EQ(category->GetId(), c.id);
		EXPECT_EQ(category->GetName(), c.name) << c.id;
	}
	EXPECT_EQ(FindLogCategory(77), nullptr);
	// An id in the gap between the registered 0x102 and 0x104: near neighbours are no match.
	EXPECT_EQ(FindLogCategory(0x103), nullptr);
}

TEST(LogCategory, CategoriesSharingABucketAreFoundByTheirOwnId)
{
	// 3 + 511 lands in the bucket of "Kernel Release"; 0x10004 and 0x1000 must not mix.
	CLogCategory neighbour(3 + 511, "Neighbour");
	// Sharing a bucket is not enough for a match; the lookup has to compare the whole id, so 3 and
	// 514 each give their own name.
	EXPECT_EQ(FindLogCategory(3)->GetName(), "Kernel Release");
	EXPECT_EQ(FindLogCategory(3 + 511)->GetName(), "Neighbour");
	EXPECT_NE(FindLogCategory(0x1000), FindLogCategory(0x10004));
}

TEST(LogCategory, LaterCategoryHidesAnEarlierOneUntilItIsDestroyed)
{
	{
		CLogCategory shadow(LOG_GAME, "Shadow");
		// Compares addresses, because both categories carry the same id.
		EXPECT_EQ(FindLogCategory(LOG_GAME), &shadow);
	}
	ASSERT_NE(FindLogCategory(LOG_GAME), nullptr);
	EXPECT_EQ(FindLogCategory(LOG_GAME)->GetName(), "Game");
	// 9999 has to be free beforehand, or the check after the scope would prove nothing.
	EXPECT_EQ(FindLogCategory(9999), nullptr);
	{
		CLogCategory temporary(9999, "Temporary");
		EXPECT_EQ(FindLogCategory(9999), &temporary);
	}
	EXPECT_EQ(FindLogCategory(9999), nullptr);
}

TEST(LogFormat, LinesCarryCategoryShortFileNameAndLine)
{
	// The short name starts after the last separator of either kind: "mixed/dir\\file.cpp" gives
	// file.cpp, and "folder\\" gives an empty name. Category ids print unsigned, so 0xFFFFFFFF
	// becomes 4294967295, while the line number is signed and keeps -1.
	const struct
	{
		uint32_t category;
		const char* file;
		int32_t line;
		const char* text;
		// The formatter adds no line end: "Hello\n" keeps its own and "x" gets none.
		const char* expected;
	} cases[] = {
		{LOG_GAME, "c:\\src\\game.cpp", 7, "Hello\n", "Game[game.cpp:7]: Hello\n"},
		{LOG_KERNEL_RELEASE, ".\\systemsettings.cpp", 120, "System memory:   512MB\n",
		 "Kernel Release[systemsettings.cpp:120]: System memory:   512MB\n"},
		{LOG_ERROR, "/work/source/country.cpp", 3, "x", "Error[country.cpp:3]: x"},
		{LOG_ERROR, "mixed/dir\\file.cpp", 3, "x", "Error[file.cpp:3]: x"},
		{LOG_SETUP, "plain.cpp", -1, "", "Setup[plain.cpp:-1]: "},
		{LOG_SETUP, "folder\\", 5, "t", "Setup[:5]: t"},
		{77, "c:\\src\\game.cpp", 7, "Hi", "UNKNOWN CATEGORY: 77  [game.cpp:7]: Hi"},
		{0xFFFFFFFFu, "g.cpp", 1, "", "UNKNOWN CATEGORY: 4294967295  [g.cpp:1]: "},
	};
	for (const auto& c : cases)
		EXPECT_EQ(FormatLogLine(c.category, c.file, c.line, c.text), c.expected) << c.expected;
}

TEST(LogCollectingSink, KeepsEveryLineWholeWhenManyThreadsLog)
{
	CLogCapture capture;
	constexpr int THREADS = 8;
	constexpr int LINES = 300;
	std::vector<std::thread> threads;
	for (int t = 0; t < THREADS; ++t)
		threads.emplace_back([t] {
			// The thread number travels as the line number, so each record tells who wrote it
			// however the threads interleave.
			for (int i = 0; i < LINES; ++i)
				MakeLogStream("worker.cpp", t, LOG_GAME) << "thread " << t << " line " << i << '\n';
		});
	for (std::thread& thread : threads)
		thread.join();

	const std::vector<SLogRecord> records = capture.GetRecords();
	ASSERT_EQ(records.size(), static_cast<size_t>(THREADS * LINES));
	// Records of different threads may mix in any order, but those of one thread must arrive in
	// the order written. Each entry holds the number expected next from that thread.
	std::vector<int> nextLine(THREADS, 0);
	for (const SLogRecord& record : records)
	{
		// Keeps the index into nextLine in range.
		ASSERT_GE(record.line, 0);
		ASSERT_LT(record.line, THREADS);
		const std::string expected = "thread " + std::to_string(record.line) + " line " +
									 std::to_string(nextLine[record.line]++) + "\n";
		ASSERT_EQ(record.text.GetStdString(), expected);
	}
}

TEST(LogCollectingSink, JoinsTextsByCategoryAndFindsFragments)
{
	CCollectingLogSink sink;
	sink.Write(LOG_ERROR, "a.cpp", 1, "Unknown law 'x'\n");
	sink.Write(LOG_SETUP, "a.cpp", 2, "Loaded 3\n");
	sink.Write(LOG_ERROR, "a.cpp", 3, "Unknown law 'y'\n");
	// Filtering by category leaves out the setup line between the two errors and keeps their
	// order.
	EXPECT_EQ(sink.GetAllText(LOG_ERROR), "Unknown law 'x'\nUnknown law 'y'\n");
	EXPECT_EQ(sink.GetAllText(), "Unknown law 'x'\nLoaded 3\nUnknown law 'y'\n");
	EXPECT_TRUE(sink.Contains("law 'y'"));
	EXPECT_FALSE(sink.Contains("law 'z'"));
	sink.Clear();
	EXPECT_EQ(sink.GetCount(), 0);
}

TEST(LogCapture, PutsThePreviousSinkBack)
{
	int destroyed = 0;
	auto* outer = new CTrackedLogSink(destroyed);
	// There is no fixture here to save the installed sink, so the test keeps it and puts it back
	// at the end.
	CLogSink* saved = ExchangeLogSink(outer);
	{
		CLogCapture capture;
		MakeLogStream("a.cpp", 1, LOG_GAME) << "inner";
		EXPECT_TRUE(capture.Contains("inner"));
	}
	MakeLogStream("a.cpp", 1, LOG_GAME) << "outer";
	// The capture replaced this sink for a while and must not have deleted it.
	EXPECT_EQ(destroyed, 0);
	ASSERT_EQ(outer->m_Texts.size(), 1u);
	EXPECT_EQ(outer->m_Texts[0], "outer");
	// Deletes the outer sink, so its texts have to be checked before this line.
	delete ExchangeLogSink(saved);
	EXPECT_EQ(destroyed, 1);
}

TEST(LogStderrSink, WritesWholeFormattedLinesFromSeveralThreads)
{
	std::FILE* capture = std::tmpfile();
	ASSERT_NE(capture, nullptr);
	// Sends out what is already buffered, so that it does not land in the capture file.
	std::fflush(stderr);
	// A second descriptor for the real stderr; without it there would be no way back after dup2.
	const int savedStderr = dup(fileno(stderr));
	ASSERT_GE(savedStderr, 0);
	// Redirects the descriptor itself, so the output is caught whether it goes through the C
	// stream or straight to the descriptor.
	ASSERT_GE(dup2(fileno(capture), fileno(stderr)), 0);

	constexpr int THREADS = 4;
	constexpr int LINES = 200;
	{
		CStderrLogSink sink;
		const std::string payload(300, 'p');
		std::vector<std::thread> threads;
		for (int t = 0; t < THREADS; ++t)
			threads.emplace_back([&sink, &payload, t] {
				for (int i = 0; i < LINES; ++i)
					sink.Write(LOG_GAME, "dir/worker.cpp", t, CString(payload));  // no newline: the sink adds it
			});
		for (std::thread& thread : threads)
			thread.join();
		// Written after the joins, so it is surely the last line. It brings its own newline, and
		// the sink must not add a second.
		sink.Write(LOG_ERROR, "dir/last.cpp", 9, "done\n");
	}

	// Anything still buffered must reach the file before stderr points elsewhere again.
	std::fflush(stderr);
	dup2(savedStderr, fileno(stderr));
	close(savedStderr);

	// The duplicated descriptor shares its file position with the capture file, which now stands
	// at the end.
	std::rewind(capture);
	std::string all;
	char buffer[4096];
	size_t got;
	while ((got = std::fread(buffer, 1, sizeof(buffer), capture)) > 0)
		all.append(buffer, got);
	std::fclose(capture);

	int lines = 0;
	size_t start = 0;
	const std::string payload(300, 'p');
	while (start < all.size())
	{
		const size_t end = all.find('\n', start);
		ASSERT_NE(end, std::string::npos);
		const std::string line = all.substr(start, end - start);
		// The first 800 lines come from the threads in any order; the one after them is the
		// closing line.
		if (lines < THREADS * LINES)
		{
			// Searching backwards from position 0 can match only at the start, which makes this a
			// prefix test.
			ASSERT_EQ(line.rfind("Game[worker.cpp:", 0), 0u) << line.substr(0, 40);
			// The 3 is the length of "]: ", so the last 303 characters are compared and the thread
			// number before them is left open.
			ASSERT_EQ(line.substr(line.size() - payload.size() - 3), "]: " + payload);
		}
		else
			EXPECT_EQ(line, "Error[last.cpp:9]: done");
		++lines;
		start = end + 1;
	}
	EXPECT_EQ(lines, THREADS * LINES + 1);
}
