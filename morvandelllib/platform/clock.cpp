/*
 * Turns a tick counter into seconds: a clock takes its source's frequency once, at construction,
 * and then scales the ticks since Start and adds a base time that Stop saves. Process-wide flags
 * and a locked list of live clocks let AdvanceAllClocks put hand-driven time in place of the
 * counter. Making a clock refreshes the debugger flag and puts all clocks back on counter time.
 */
#include "platform/clock.h"

#include "core/exception.h"
#include "log/logstream.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <vector>

namespace
{
// The registry of the clocks alive, in the order they were made.
struct SClockRegistry
{
	std::mutex mutex;
	std::vector<CMonotonicClock*> clocks;
};

SClockRegistry& Registry()
{
	// Never destroyed: clocks of static objects may go after the registry would.
	static SClockRegistry* registry = new SClockRegistry;
	return *registry;
}

std::atomic<bool> g_DebuggerAttached{false};
std::atomic<bool> g_ManualTimeAllowedByEngine{false};
std::atomic<bool> g_ManualTimeActive{false};

bool IsDebuggerAttached()
{
	std::ifstream file("/proc/self/status");
	const std::string status((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
	return StatusNamesTracer(status.c_str());
}

[[noreturn]] void Fail(int line, const char* logText, const char* description)
{
	MakeLogStream(__FILE__, line, LOG_CLOCK_COARSE) << logText;
	throw CClockException(line, __FILE__, description);
}
} // namespace

CClockTimeSource::~CClockTimeSource() = default;

bool CMonotonicTimeSource::GetFrequency(int64_t& ticksPerSecond)
{
	// The resolution is thrown away; the call just proves that the clock exists. The rate is a
	// fixed billion because GetCount builds nanoseconds.
	timespec resolution;
	if (::clock_getres(CLOCK_MONOTONIC, &resolution) != 0)
		return false;
	ticksPerSecond = 1000000000;
	return true;
}

bool CMonotonicTimeSource::GetCount(int64_t& ticks)
{
	timespec now;
	if (::clock_gettime(CLOCK_MONOTONIC, &now) != 0)
		return false;
	// The seconds are widened before multiplying: 3 s and 5 ns give 3000000005, more than a signed
	// 32-bit value holds.
	ticks = static_cast<int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
	return true;
}

CClockTimeSource& GetMonotonicTimeSource()
{
	static CMonotonicTimeSource source;
	return source;
}

bool CManualTimeSource::GetFrequency(int64_t& ticksPerSecond)
{
	ticksPerSecond = m_Frequency;
	return true;
}

bool CManualTimeSource::GetCount(int64_t& ticks)
{
	ticks = m_Count;
	return true;
}

void CManualTimeSource::Advance(double seconds)
{
	// At 1000 ticks per second, 0.0026 s is 2.6 ticks and adds 3.
	m_Count += static_cast<int64_t>(std::llround(seconds * static_cast<double>(m_Frequency)));
}

CClock::~CClock() = default;

CMonotonicClock::CMonotonicClock(CClockTimeSource* source)
	: m_Source(source ? source : &GetMonotonicTimeSource())
{
	int64_t frequency = 0;
	if (!m_Source->GetFrequency(frequency))
		Fail(__LINE__, "No clock found!", "Could not find clock!");
	if (frequency <= 0)
		Fail(__LINE__, "Clock rate is zero!", "Clock rate is zero!");
	m_SecondsPerTick = 1.0 / static_cast<double>(frequency);
	g_DebuggerAttached = IsDebuggerAttached();
	g_ManualTimeActive = false;
	// Listing comes last: a constructor that throws runs no destructor, so an earlier entry would
	// stay behind as a dangling pointer.
	SClockRegistry& registry = Registry();
	std::lock_guard<std::mutex> lock(registry.mutex);
	registry.clocks.push_back(this);
}

CMonotonicClock::~CMonotonicClock()
{
	SClockRegistry& registry = Registry();
	std::lock_guard<std::mutex> lock(registry.mutex);
	registry.clocks.erase(std::remove(registry.clocks.begin(), registry.clocks.end(), this), registry.clocks.end());
}

void CMonotonicClock::Start()
{
	m_Stopped = false;
	m_ManualTime = 0.0;
	if (!m_Source->GetCount(m_StartCount))
		Fail(__LINE__, "Failed to get value of clock!", "Failed to get value of clock!");
}

void CMonotonicClock::Reset()
{
	m_BaseTime = 0.0;
	m_Stopped = true;
}

void CMonotonicClock::Stop()
{
	// GetTime must run before the flag is set; afterwards it would answer the old base time and
	// lose the current run.
	m_BaseTime = GetTime();
	m_Stopped = true;
}

double CMonotonicClock::GetTime()
{
	// Manual time is tested first, so even a stopped clock answers its manual time.
	if (g_ManualTimeActive)
		return m_ManualTime;
	if (m_Stopped)
		return m_BaseTime;
	// Preset so that a source that fails without writing a count gives zero elapsed ticks, hence
	// the base time.
	int64_t now = m_StartCount;
	m_Source->GetCount(now);
	// The difference is taken in unsigned arithmetic, where wrapping is defined.
	const int64_t ticks = static_cast<int64_t>(static_cast<uint64_t>(now) - static_cast<uint64_t>(m_StartCount));
	// With a base of 1.5 s, 250000000 ticks at a billion per second read as 1.75.
	return static_cast<double>(ticks) * m_SecondsPerTick + m_BaseTime;
}

void AllowManualClockTime(bool allowed)
{
	g_ManualTimeAllowedByEngine = allowed;
}

bool IsManualClockTimeAllowed()
{
	return g_ManualTimeAllowedByEngine || g_DebuggerAttached;
}

bool IsManualClockTimeActive()
{
	return g_ManualTimeActive;
}

void AdvanceAllClocks(double seconds)
{
	if (!IsManualClockTimeAllowed())
		return;
	g_ManualTimeActive = true;
	SClockRegistry& registry = Registry();
	std::lock_guard<std::mutex> lock(registry.mutex);
	for (CMonotonicClock* clock : registry.clocks)
		if (!clock->m_Stopped)
			clock->m_ManualTime += seconds;
}

int GetLiveClockCount()
{
	SClockRegistry& registry = Registry();
	std::lock_guard<std::mutex> lock(registry.mutex);
	return static_cast<int>(registry.clocks.size());
}

bool StatusNamesTracer(const char* status)
{
	// The line "TracerPid:\t<pid>", 0 when nothing traces the process.
	const char* line = status;
	while (line && *line)
	{
		// Compared at line starts, and the first match decides. strtol skips the tab, so
		// "TracerPid:\t0" gives false and "TracerPid:\t4321" true.
		if (std::strncmp(line, "TracerPid:", 10) == 0)
			return std::strtol(line + 10, nullptr, 10) != 0;
		line = std::strchr(line, '\n');
		if (line)
			++line;
	}
	return false;
}
