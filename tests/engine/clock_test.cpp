// Clocks and profile samples, driven by a manually advanced counter.

#include "core/exception.h"
#include "log/logstream.h"
#include "platform/clock.h"
#include "platform/profile.h"

#include "../common/logcapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
// A counter that can be told to fail in each of its two ways.
class CFaultySource : public CClockTimeSource
{
public:
	// The defaults describe a source that works, so a case of FailuresAreLoggedAndThrown needs to
	// spoil only one of the three fields.
	bool hasCounter = true;
	int64_t frequency = 1000;
	bool readable = true;

	// The rate is handed over even when the result is false, so a missing counter shows only in
	// the result, while a rate of zero arrives as a successful call.
	bool GetFrequency(int64_t& ticksPerSecond) override
	{
		ticksPerSecond = frequency;
		return hasCounter;
	}
	// The count stays at 0, so no time passes on this source; only the result matters to the
	// tests.
	bool GetCount(int64_t& ticks) override
	{
		ticks = 0;
		return readable;
	}
};

// Manual time is process-wide: every test that turns it on turns it off again.
class PeripheryManualClocks : public ::testing::Test
{
protected:
	// The permission goes first and the new clock comes second. The test's own clocks are locals
	// of its body and are gone by now.
	void TearDown() override
	{
		AllowManualClockTime(false);
		// A new clock switches manual time off.
		CManualTimeSource source;
		// Declared after the source, so destroyed before it: the clock never outlives the counter
		// it reads.
		CMonotonicClock reset(&source);
		EXPECT_FALSE(IsManualClockTimeActive());
	}
};

TEST_F(PeripheryManualClocks, AdvancingMovesOnlyRunningClocksAndOnlyWhenAllowed)
{
	CManualTimeSource source;
	CMonotonicClock running(&source);
	CMonotonicClock stopped(&source);
	CMonotonicClock neverStarted(&source);
	running.Start();
	stopped.Start();
	source.Advance(3.0);
	// Both started clocks have reached 3.0 here; this one is stopped before manual time begins.
	stopped.Stop();

	// Not allowed (no debugger in a test run): nothing changes.
	ASSERT_FALSE(IsManualClockTimeAllowed());
	// Had the call counted, the running clock would read something other than the 3.0 its source
	// gave it.
	AdvanceAllClocks(0.5);
	EXPECT_FALSE(IsManualClockTimeActive());
	EXPECT_DOUBLE_EQ(running.GetTime(), 3.0);

	AllowManualClockTime(true);
	// The first permitted call switches to manual time. The 3.0 from the source is not carried
	// over: two steps of 0.5 give 1.0.
	AdvanceAllClocks(0.5);
	AdvanceAllClocks(0.5);
	EXPECT_TRUE(IsManualClockTimeActive());
	// While manual time is active the source is ignored, so these 100 seconds must not show in the
	// reading.
	source.Advance(100.0);
	EXPECT_DOUBLE_EQ(running.GetTime(), 1.0);
	// Stopped before the calls: its manual time stays where Start put it.
	EXPECT_DOUBLE_EQ(stopped.GetTime(), 0.0);
	EXPECT_DOUBLE_EQ(neverStarted.GetTime(), 0.0);
	// Started again under manual time: from 0, and advanced from then on.
	stopped.Start();
	// Both clocks run now, so both gain the step: 0 + 0.25 and 1.0 + 0.25.
	AdvanceAllClocks(0.25);
	EXPECT_DOUBLE_EQ(stopped.GetTime(), 0.25);
	EXPECT_DOUBLE_EQ(running.GetTime(), 1.25);
}

TEST_F(PeripheryManualClocks, TheRegistryListsTheLiveClocks)
{
	// The registry is shared by the whole process, so the test compares against this starting
	// count and does not expect zero.
	const int before = GetLiveClockCount();
	{
		CManualTimeSource source;
		CMonotonicClock first(&source);
		// Held by pointer so that it can be destroyed in mid-scope, while the first clock lives
		// on.
		auto second = std::make_unique<CMonotonicClock>(&source);
		EXPECT_EQ(GetLiveClockCount(), before + 2);
		second->Start();
		second.reset();
		EXPECT_EQ(GetLiveClockCount(), before + 1);
		// A clock deleted is no longer advanced (nothing touches the freed clock).
		AllowManualClockTime(true);
		AdvanceAllClocks(1.0);
	}
	EXPECT_EQ(GetLiveClockCount(), before);
}

TEST(PeripheryClock, ADebuggerIsSeenInTheTracerLineOfTheProcessStatus)
{
	// A tracer is present when the number after the label is not 0. The last line may lack its
	// newline, a status without the line means no tracer, and the label must begin its line, so
	// "XTracerPid" does not count.
	const struct
	{
		const char* status;
		bool traced;
	} cases[] = {
	    {"Name:\tzorv\nState:\tR (running)\nTracerPid:\t0\nUid:\t0\n", false},
	    {"Name:\tzorv\nTracerPid:\t4242\n", true},
	    {"TracerPid:\t17", true},
	    {"Name:\tzorv\n", false},
	    {"", false},
	    {"XTracerPid:\t5\n", false},
	};
	for (const auto& c : cases)
		EXPECT_EQ(StatusNamesTracer(c.status), c.traced) << c.status;
}

TEST(PeripheryClock, StoppedAtTwoPointNineItReadsTwoPointNineAndGoesOnFromThere)
{
	CManualTimeSource source;
	CMonotonicClock clock(&source);
	EXPECT_EQ(clock.GetTime(), 0.0);
	EXPECT_FALSE(clock.IsRunning());
	clock.Start();
	source.Advance(2.9);
	clock.Stop();
	EXPECT_DOUBLE_EQ(clock.GetTime(), 2.9);
	// Resume keeps the 2.9 already reached, so 1.5 seconds more give 4.4.
	clock.Resume();
	source.Advance(1.5);
	EXPECT_DOUBLE_EQ(clock.GetTime(), 4.4);
	clock.Reset();
	EXPECT_EQ(clock.GetTime(), 0.0);
	EXPECT_FALSE(clock.IsRunning());
}

TEST(Clock, NewClockIsStoppedAtZero)
{
	CManualTimeSource source;
	CMonotonicClock clock(&source);
	// Time that passes on the source before the first Start must not be counted.
	source.Advance(5.0);
	EXPECT_EQ(clock.GetTime(), 0.0);
	EXPECT_FALSE(clock.IsRunning());
}

TEST(Clock, StopKeepsTheFractionReachedAndStartContinuesFromIt)
{
	CManualTimeSource source;
	CMonotonicClock clock(&source);
	clock.Start();
	EXPECT_TRUE(clock.IsRunning());
	source.Advance(1.5);
	EXPECT_DOUBLE_EQ(clock.GetTime(), 1.5);

	clock.Stop();
	EXPECT_FALSE(clock.IsRunning());
	// These ten seconds fall while the clock is stopped, so both the reading and the later restart
	// stay at 1.5.
	source.Advance(10.0);
	EXPECT_DOUBLE_EQ(clock.GetTime(), 1.5);

	clock.Start();
	EXPECT_DOUBLE_EQ(clock.GetTime(), 1.5);
	source.Advance(0.75);
	EXPECT_DOUBLE_EQ(clock.GetTime(), 2.25);

	// Resume is Start under another name.
	clock.Stop();
	source.Advance(3.0);
	clock.Resume();
	// Only this quarter second is added to 2.25; the 3.0 that passed before Resume are left out.
	source.Advance(0.25);
	EXPECT_DOUBLE_EQ(clock.GetTime(), 2.5);
}

TEST(Clock, ResetStopsAtZero)
{
	// At 1000 ticks a second, 2900 ticks are 2.9 seconds and 500 ticks are 0.5.
	CManualTimeSource source(1000);
	CMonotonicClock clock(&source);
	clock.Start();
	source.AdvanceTicks(2900);
	EXPECT_DOUBLE_EQ(clock.GetTime(), 2.9);
	clock.Reset();
	EXPECT_EQ(clock.GetTime(), 0.0);
	EXPECT_FALSE(clock.IsRunning());
	// A start after Reset counts from zero: nothing of the earlier 2.9 may remain.
	clock.Start();
	source.AdvanceTicks(500);
	EXPECT_DOUBLE_EQ(clock.GetTime(), 0.5);
}

TEST(Clock, FailuresAreLoggedAndThrown)
{
	struct SCase
	{
		const char* name;
		bool hasCounter;
		int64_t frequency;
		bool readable;
		// The counter's presence and rate are checked by the clock's constructor, its value is
		// first read in Start. This flag says which of the two has to throw.
		bool failsAtStart;
		const char* logged;
		const char* description;
	};
	const SCase cases[] = {
		{"no counter", false, 1000, true, false, "No clock found!", "Could not find clock!"},
		{"rate zero", true, 0, true, false, "Clock rate is zero!", "Clock rate is zero!"},
		{"unreadable", true, 1000, false, true, "Failed to get value of clock!", "Failed to get value of clock!"},
	};
	for (const SCase& c : cases)
	{
		CFaultySource source;
		source.hasCounter = c.hasCounter;
		source.frequency = c.frequency;
		source.readable = c.readable;
		// A fresh capture for each case, so that the single line expected below can only come from
		// this case.
		CCapturedLog log;
		try
		{
			CMonotonicClock clock(&source);
			// Reached only when the constructor did not throw, which is right for the unreadable
			// counter alone.
			EXPECT_TRUE(c.failsAtStart) << c.name;
			clock.Start();
			ADD_FAILURE() << "no exception: " << c.name;
		}
		catch (const CClockException& error)
		{
			EXPECT_EQ(error.GetDescription(), c.description) << c.name;
		}
		const std::vector<CCapturedLog::SLine> lines = log.Lines();
		// A failure is logged exactly once, and the assertion also guards the access to the first
		// line.
		ASSERT_EQ(lines.size(), 1u) << c.name;
		EXPECT_EQ(lines[0].m_Category, LOG_CLOCK_COARSE) << c.name;
		EXPECT_EQ(lines[0].m_Text, c.logged) << c.name;
	}
}

TEST(Clock, TheSystemClockRuns)
{
	int64_t frequency = 0;
	ASSERT_TRUE(GetMonotonicTimeSource().GetFrequency(frequency));
	// The system source counts in nanoseconds.
	EXPECT_EQ(frequency, 1000000000);

	CMonotonicClock clock;
	clock.Start();
	const double first = clock.GetTime();
	const double second = clock.GetTime();
	// Real time passes here, so only the sign and the order of the readings can be checked, not
	// their values.
	EXPECT_GE(first, 0.0);
	EXPECT_GE(second, first);
}

// The profile tree and its time source are global, so each test starts with an empty tree and a
// manual counter. The counter is a member of the fixture and dies with it, which is why TearDown
// must take it out of the profiler again.
class Profile : public ::testing::Test
{
protected:
	void SetUp() override
	{
		SetProfileTimeSource(&m_Source);
		ResetProfile();
	}
	void TearDown() override
	{
		ResetProfile();
		SetProfileTimeSource(nullptr);
	}

	// Runs a sample of the given name lasting the given ticks.
	void Run(const char* name, int64_t ticks)
	{
		// The sample lasts from here to the end of the function, so the ticks advanced in between
		// are its duration. If another sample is open at the time, that one becomes the parent.
		CProfileSample sample(name);
		m_Source.AdvanceTicks(ticks);
	}

	// Gives null for an index out of range. The pointer does not own the entry; the parent's list
	// does.
	static const CProfileEntry* Child(const CProfileEntry& entry, size_t index)
	{
		return index < entry.children.size() ? entry.children[index].get() : nullptr;
	}

	CManualTimeSource m_Source{1000};
};

TEST_F(Profile, OneNameUnderOneParentIsOneEntry)
{
	Run("CGameState::HourlyUpdate", 30);
	Run("CGameState::HourlyUpdate", 10);

	const CProfileEntry& root = GetProfileRoot();
	ASSERT_EQ(root.children.size(), 1u);
	const CProfileEntry& entry = *root.children[0];
	EXPECT_EQ(entry.name, "CGameState::HourlyUpdate");
	EXPECT_EQ(entry.parent, &root);
	EXPECT_EQ(entry.count, 2u);
	// 30 and 10 ticks make 40, or 0.040 seconds at 1000 ticks a second, and an average of 0.020
	// over two runs.
	EXPECT_EQ(entry.total, 40u);
	EXPECT_EQ(entry.minimum, 10u);
	EXPECT_EQ(entry.maximum, 30u);
	EXPECT_DOUBLE_EQ(GetTotalSeconds(entry), 0.040);
	EXPECT_DOUBLE_EQ(GetAverageSeconds(entry), 0.020);
	// No sample ran under the root's own entry, so its average is 0.
	EXPECT_EQ(GetAverageSeconds(root), 0.0);
}

TEST_F(Profile, NestedSamplesFormATreeByCaller)
{
	{
		CProfileSample daily("Daily");
		Run("Shared", 5);
	}
	{
		CProfileSample monthly("Monthly");
		Run("Shared", 7);
		Run("Other", 1);
	}
	// Both outer samples are closed by now, so this "Shared" becomes a third child of the root,
	// apart from the two nested ones.
	Run("Shared", 2);

	const CProfileEntry& root = GetProfileRoot();
	ASSERT_EQ(root.children.size(), 3u);
	const CProfileEntry* daily = Child(root, 0);
	const CProfileEntry* monthly = Child(root, 1);
	EXPECT_EQ(daily->name, "Daily");
	EXPECT_EQ(monthly->name, "Monthly");
	EXPECT_EQ(Child(root, 2)->name, "Shared");

	ASSERT_EQ(daily->children.size(), 1u);
	ASSERT_EQ(monthly->children.size(), 2u);
	EXPECT_EQ(Child(*daily, 0)->total, 5u);
	EXPECT_EQ(Child(*monthly, 0)->total, 7u);
	EXPECT_EQ(Child(*monthly, 1)->name, "Other");
	// A parent's total includes its children: 7 + 1, with no ticks advanced outside them.
	EXPECT_EQ(monthly->total, 8u);
	EXPECT_EQ(Child(*monthly, 0)->parent, monthly);
}

// Entries are found by the label's text, whatever its address: a copy of a label finds
// the literal's entry, and a buffer rewritten between samples makes one entry per text.
TEST_F(Profile, EntriesFollowTheLabelTextNotItsAddress)
{
	char buffer[32];
	std::strcpy(buffer, "Daily");
	// Each run lasts a different power of two, so a total tells exactly which runs went into it.
	Run(buffer, 1);
	Run("Daily", 2);
	std::strcpy(buffer, "Monthly");
	Run(buffer, 4);
	Run(buffer, 8);
	std::strcpy(buffer, "Daily");
	Run(buffer, 16);
	{
		// This is the fourth "Daily" under the root. The 32 ticks of the inner run count for the
		// child and for this outer sample too.
		CProfileSample outer(buffer);
		Run("Daily", 32);
	}

	const CProfileEntry& root = GetProfileRoot();
	ASSERT_EQ(root.children.size(), 2u);
	const CProfileEntry* daily = Child(root, 0);
	const CProfileEntry* monthly = Child(root, 1);
	EXPECT_EQ(daily->name, "Daily");
	EXPECT_EQ(daily->count, 4u);
	EXPECT_EQ(daily->total, 1u + 2u + 16u + 32u);
	EXPECT_EQ(monthly->name, "Monthly");
	EXPECT_EQ(monthly->count, 2u);
	EXPECT_EQ(monthly->total, 12u);
	// The same label under another parent is another entry.
	ASSERT_EQ(daily->children.size(), 1u);
	EXPECT_EQ(Child(*daily, 0)->name, "Daily");
	EXPECT_EQ(Child(*daily, 0)->total, 32u);
}

TEST_F(Profile, ResetEmptiesTheTree)
{
	Run("First", 3);
	ResetProfile();
	EXPECT_TRUE(GetProfileRoot().children.empty());

	// The same name begins a new entry: had the old one survived, it would show a count of 2 and a
	// total of 7.
	Run("First", 4);
	ASSERT_EQ(GetProfileRoot().children.size(), 1u);
	EXPECT_EQ(GetProfileRoot().children[0]->count, 1u);
	EXPECT_EQ(GetProfileRoot().children[0]->total, 4u);
}

TEST_F(Profile, ResetInsideARunningSampleIsSafe)
{
	{
		CProfileSample outer("Outer");
		Run("Inner", 2);
		// The tree is emptied while "Outer" is still open. "After" then goes directly under the
		// root, and closing "Outer" must not bring its entry back.
		ResetProfile();
		Run("After", 1);
	}
	// The outer sample's entry went with the reset; what ran after it is kept.
	const CProfileEntry& root = GetProfileRoot();
	ASSERT_EQ(root.children.size(), 1u);
	EXPECT_EQ(root.children[0]->name, "After");
	// Shows that the root still takes new entries once the interrupted sample has closed.
	Run("Next", 1);
	EXPECT_EQ(root.children.size(), 2u);
}
} // namespace
