#pragma once
// A process clock that stands at one time, so that what moves with time (water, glows,
// animated models) is drawn the same in every run of a scene test.

#include "platform/clock.h"

class CFixedClock : public CClock
{
public:
	explicit CFixedClock(double seconds) : m_Seconds(seconds) {}
	void Start() override {}
	void Reset() override {}
	void Stop() override {}
	double GetTime() override { return m_Seconds; }
	bool IsRunning() override { return false; }

private:
	double m_Seconds;
};
