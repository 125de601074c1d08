// The hourly tick allocates nothing once warmed up: counted over 1,000 ticks (41 days
// and a month's end) on the code-built world, whether the tick's "Daily tick on " line
// goes nowhere, reaches a sink, or is written to debug.log by the start-up's log set.
// The start-up's set itself writes a line to any of its files (and the error lines to
// stderr too) without allocating once lines of that length have been seen.

#include "gamestatefixture.h"
#include "../../common/allocationcounter.h"
#include "commands/clockcommands.h"
#include "log/logoutput.h"
#include "log/logstream.h"
#include "supply/supplynetwork.h"

#include "../../common/tempfolder.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// Keeps the last line of the random category in storage reserved up front, and counts
// the lines, so that taking a line allocates nothing of its own.
class CKeepingSink : public CLogSink
{
public:
	CKeepingSink() { m_Last.reserve(4096); }
	void Write(uint32_t category, const CString&, int32_t, const CString& text) override
	{
		// An earlier test of the process may have turned the draws' own log lines on
		// (nothing turns them off): those are not the ticks' lines.
		if (category != LOG_RANDOM || text.GetStdString().rfind(':', 0) == 0)
			return;
		m_Last.assign(text.GetStdString());
		++m_Lines;
	}
	std::string m_Last;
	int m_Lines = 0;
};

// The start-up's log set writing into a fresh folder, installed for the object's
// lifetime. The route table and the default sink are process-wide: both are emptied
// again (closing every file) before the folder goes.
class CStartupLogFiles
{
public:
	CStartupLogFiles()
		: m_pRouter(CreateStartupLogRouter(CString(m_Folder.GetPath().string()))), m_pPrevious(ExchangeLogSink(m_pRouter))
	{
	}
	~CStartupLogFiles()
	{
		delete ExchangeLogSink(m_pPrevious);
		SetDefaultLogSink(nullptr);
	}
	CStartupLogFiles(const CStartupLogFiles&) = delete;
	CStartupLogFiles& operator=(const CStartupLogFiles&) = delete;

	std::string Read(const std::string& name) const { return m_Folder.ReadFile(name); }

private:
	CTempFolder m_Folder{"zorv-ticklogs"};
	CLogRouter* m_pRouter;
	CLogSink* m_pPrevious;
};

int CountLines(const std::string& text)
{
	int lines = 0;
	for (char c : text)
		lines += c == '\n';
	return lines;
}

class TickAllocationTest : public GameStateTest
{
protected:
	void SetUp() override
	{
		GameStateTest::SetUp();
		SupplyOneCountry();
	}

	void Ticks(int count)
	{
		for (int tick = 0; tick < count; ++tick)
			m_pState->ExecuteTick(m_pState->GetTickSeed(), m_pState->GetTickDrawCount());
	}

	// Allocations of 1,000 ticks after a warm-up of 800 (a month's end included).
	uint64_t CountedTicks()
	{
		Ticks(800);
		const uint64_t before = GetThreadAllocationCount();
		Ticks(1000);
		return GetThreadAllocationCount() - before;
	}
};
}  // namespace

TEST_F(TickAllocationTest, TicksWhoseLogLineGoesNowhereAllocateNothing)
{
	CLogSink* previous = ExchangeLogSink(new CNullLogSink);
	const uint64_t allocations = CountedTicks();
	delete ExchangeLogSink(previous);
	EXPECT_EQ(allocations, 0u);
	EXPECT_EQ(m_pState->GetCurrentDate(), CKyvDate("1936.3.17.0"));
}

// The hour as a running game makes it: the tick command posted to the session, carried
// to the session's queue as a copy read back, and executed. Neither command takes memory
// from the heap once earlier hours' commands have given theirs back.
TEST_F(TickAllocationTest, TicksPostedThroughTheSessionAllocateNothing)
{
	CLogSink* previous = ExchangeLogSink(new CNullLogSink);
	auto post = [this](int count) {
		for (int tick = 0; tick < count; ++tick)
		{
			m_pSession->PostCommand(
			    std::make_unique<CHourlyTickCommand>(m_pState->GetTickSeed(), m_pState->GetTickDrawCount()));
			m_pSession->Update();
		}
	};
	post(800);
	const uint64_t before = GetThreadAllocationCount();
	post(1000);
	const uint64_t allocations = GetThreadAllocationCount() - before;
	delete ExchangeLogSink(previous);
	EXPECT_EQ(allocations, 0u);
	EXPECT_EQ(m_pState->GetCurrentDate(), CKyvDate("1936.3.17.0"));
}

TEST_F(TickAllocationTest, TicksWhoseLogLineIsWrittenAllocateNothing)
{
	auto* sink = new CKeepingSink;
	CLogSink* previous = ExchangeLogSink(sink);
	const uint64_t allocations = CountedTicks();
	const int lines = sink->m_Lines;
	const std::string last = sink->m_Last;
	delete ExchangeLogSink(previous);
	EXPECT_EQ(allocations, 0u);
	// One date line a day: the 1,800 hours run 75 days.
	EXPECT_GE(lines, 75);
	EXPECT_EQ(last, "Daily tick on 1936.3.17.0\n");
}

TEST_F(TickAllocationTest, TicksWritingTheirLogLineToTheStartupLogFilesAllocateNothing)
{
	uint64_t allocations = 0;
	std::string debugLog;
	std::string randomLog;
	{
		CStartupLogFiles files;
		allocations = CountedTicks();
		debugLog = files.Read(DEBUG_LOG_FILE);
		randomLog = files.Read("random.log");
	}
	EXPECT_EQ(allocations, 0u);
	// Every day's line reached debug.log whole, formatted as every log line is.
	EXPECT_GE(CountLines(debugLog), 75);
	// The last tick's line; the draws' own lines, when an earlier test of the process
	// turned them on, are left out.
	std::string last;
	for (size_t end = debugLog.size(); end > 1 && last.empty();)
	{
		const size_t start = debugLog.rfind('\n', end - 2) + 1;
		const std::string line = debugLog.substr(start, end - start);
		if (line.rfind("Random[random.cpp:", 0) != 0)
			last = line;
		end = start;
	}
	EXPECT_EQ(last.rfind("Random[currentgamestate.cpp:", 0), 0u) << last;
	EXPECT_NE(last.find("]: Daily tick on 1936.3.17.0\n"), std::string::npos) << last;
	EXPECT_EQ(randomLog, "");
}

// Each route of the start-up's set: its own file, debug.log for the rest, error.log and
// stderr both for the error categories, an unregistered category included.
TEST(StartupLogAllocation, LinesWrittenToEveryRouteAllocateNothingOnceWarmedUp)
{
	const struct
	{
		uint32_t category;
		const char* file;
		const char* line;  // as the file holds it
		bool toStderr;
	} cases[] = {
		{LOG_GAME, "game.log", "Game[route.cpp:7]: Hello 12\n", false},
		{LOG_SETUP, "setup.log", "Setup[route.cpp:7]: Hello 12\n", false},
		{LOG_KERNEL_RELEASE, "system.log", "Kernel Release[route.cpp:7]: Hello 12\n", false},
		{LOG_TIMING, "time.log", "Timing[route.cpp:7]: Hello 12\n", false},
		{LOG_AI, "ai.log", "AI[route.cpp:7]: Hello 12\n", false},
		{LOG_MEMORY, DEBUG_LOG_FILE, "Memory[route.cpp:7]: Hello 12\n", false},
		{77, DEBUG_LOG_FILE, "UNKNOWN CATEGORY: 77  [route.cpp:7]: Hello 12\n", false},
		{LOG_ERROR, "error.log", "Error[route.cpp:7]: Hello 12\n", true},
		{LOG_MORVANDELL_ERROR, "error.log", "Morvandell Error[route.cpp:7]: Hello 12\n", true},
	};
	constexpr int WARM_UP = 3;
	constexpr int COUNTED = 50;
	for (const auto& entry : cases)
	{
		std::string written;
		std::string terminal;
		uint64_t allocations = 0;
		{
			CStartupLogFiles files;
			testing::internal::CaptureStderr();
			for (int i = 0; i < WARM_UP; ++i)
				MakeLogStream("c:\\src\\route.cpp", 7, entry.category) << "Hello " << 12 << '\n';
			const uint64_t before = GetThreadAllocationCount();
			for (int i = 0; i < COUNTED; ++i)
				MakeLogStream("c:\\src\\route.cpp", 7, entry.category) << "Hello " << 12 << '\n';
			allocations = GetThreadAllocationCount() - before;
			terminal = testing::internal::GetCapturedStderr();
			written = files.Read(entry.file);
		}
		std::string expected;
		for (int i = 0; i < WARM_UP + COUNTED; ++i)
			expected += entry.line;
		EXPECT_EQ(allocations, 0u) << entry.line;
		EXPECT_EQ(written, expected) << entry.file;
		EXPECT_EQ(terminal, entry.toStderr ? expected : "") << entry.line;
	}
}

// The counter itself counts: a test that cannot fail would prove nothing.
TEST(HeapCounter, CountsThisThreadsAllocations)
{
	const uint64_t before = GetThreadAllocationCount();
	auto* numbers = new std::string(100, 'x');
	delete numbers;
	EXPECT_GE(GetThreadAllocationCount() - before, 2u);
}
