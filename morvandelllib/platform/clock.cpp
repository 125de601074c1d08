#include "platform/clock.h"

#include "core/exception.h"
#include "log/logstream.h"

#include <cmath>
#include <ctime>

namespace
{
[[noreturn]] void Fail(int line, const char* logText, const char* description)
{
	MakeLogStream(__FILE__, line, LOG_CLOCK_COARSE) << logText;
	throw CClockException(line, __FILE__, description);
}
} // namespace

CClockTimeSource::~CClockTimeSource() = default;

bool CMonotonicTimeSource::GetFrequency(int64_t& ticksPerSecond)
{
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
}

void CMonotonicClock::Start()
{
	m_Stopped = false;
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
	m_BaseTime = GetTime();
	m_Stopped = true;
}

double CMonotonicClock::GetTime()
{
	if (m_Stopped)
		return m_BaseTime;
	int64_t now = m_StartCount;
	m_Source->GetCount(now);
	// The difference is taken in unsigned arithmetic, where wrapping is defined.
	const int64_t ticks = static_cast<int64_t>(static_cast<uint64_t>(now) - static_cast<uint64_t>(m_StartCount));
	return static_cast<double>(ticks) * m_SecondsPerTick + m_BaseTime;
}
