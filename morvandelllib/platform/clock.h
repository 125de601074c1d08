#pragma once
// Clocks read seconds as a double. The system interface makes them: one is the
// process-wide clock behind GetClockTime, and the mouse keeps one per button for double
// clicks. A clock reads a time source (a counter with a frequency); the one of this
// system is the monotonic clock, and tests give a clock a manually advanced source so
// that they never wait.

#include <cstdint>

// A counter of ticks with a fixed frequency.
class CClockTimeSource
{
public:
	virtual ~CClockTimeSource();
	// Ticks per second; false when there is no counter.
	virtual bool GetFrequency(int64_t& ticksPerSecond) = 0;
	// The counter now; false when it cannot be read.
	virtual bool GetCount(int64_t& ticks) = 0;
};

// CLOCK_MONOTONIC in nanoseconds.
class CMonotonicTimeSource : public CClockTimeSource
{
public:
	bool GetFrequency(int64_t& ticksPerSecond) override;
	bool GetCount(int64_t& ticks) override;
};

// The process-wide monotonic source, which clocks use unless given another.
CClockTimeSource& GetMonotonicTimeSource();

// A counter that moves only when told to.
class CManualTimeSource : public CClockTimeSource
{
public:
	explicit CManualTimeSource(int64_t ticksPerSecond = 1000000000) : m_Frequency(ticksPerSecond) {}

	bool GetFrequency(int64_t& ticksPerSecond) override;
	bool GetCount(int64_t& ticks) override;

	void AdvanceTicks(int64_t ticks) { m_Count += ticks; }
	// Advances by the whole number of ticks nearest to seconds.
	void Advance(double seconds);

private:
	int64_t m_Frequency;
	int64_t m_Count = 0;
};

class CClock
{
public:
	virtual ~CClock();
	// Runs from now on, continuing from the base time.
	virtual void Start() = 0;
	// Stops at time 0.
	virtual void Reset() = 0;
	// Stops, keeping the current time (fraction and all) as the base time.
	virtual void Stop() = 0;
	// The same as Start.
	virtual void Resume() { Start(); }
	virtual double GetTime() = 0;
	virtual bool IsRunning() = 0;
};

// The clock of this system. Construction and Start throw CClockException (after logging
// in "Clock Coarse") when the counter is missing, runs at rate 0 or cannot be read. A
// new clock is stopped at 0. The time source must outlive the clock.
//
// Every clock is listed in a process-wide registry while it lives. Through it all clocks
// can be switched to manual time (AdvanceAllClocks): from then on every clock reads its
// own manual time, which Start sets to 0 and AdvanceAllClocks moves on for the running
// clocks, whatever the counter says. A new clock switches manual time off again.
class CMonotonicClock : public CClock
{
public:
	explicit CMonotonicClock(CClockTimeSource* source = nullptr);
	~CMonotonicClock() override;
	CMonotonicClock(const CMonotonicClock&) = delete;
	CMonotonicClock& operator=(const CMonotonicClock&) = delete;

	void Start() override;
	void Reset() override;
	void Stop() override;
	double GetTime() override;
	bool IsRunning() override { return !m_Stopped; }

private:
	CClockTimeSource* m_Source;
	int64_t m_StartCount = 0;
	double m_BaseTime = 0.0;
	double m_SecondsPerTick = 0.0;
	bool m_Stopped = true;
	double m_ManualTime = 0.0;

	friend void AdvanceAllClocks(double seconds);
};

// Manual time is allowed while a debugger is attached to the process (as the process
// status says when a clock is made) or while the engine allows it (tests do); without
// it AdvanceAllClocks does nothing.
void AllowManualClockTime(bool allowed);
bool IsManualClockTimeAllowed();
// Whether every clock reads its manual time.
bool IsManualClockTimeActive();
// When manual time is allowed: switches every clock to manual time and adds the seconds
// to the manual time of every running clock, in the order the clocks were made.
void AdvanceAllClocks(double seconds);
// The clocks alive now.
int GetLiveClockCount();
// Whether the status text of a process (as /proc/self/status gives it) names a tracer.
bool StatusNamesTracer(const char* status);
