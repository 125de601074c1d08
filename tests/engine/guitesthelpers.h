#pragma once
// Test support for the interface tests: the path of a fixture under tests/fixtures/gui,
// clocks that move only when the test says so, and a mouse the test places and presses.

#include "platform/clock.h"
#include "platform/input.h"

#include "scriptfolder.h"

#include <filesystem>
#include <string>

#ifndef ZORV_FIXTURES
#define ZORV_FIXTURES "tests/fixtures"
#endif

inline std::string GuiFixture(const std::string& name)
{
	return std::filesystem::absolute(std::string(ZORV_FIXTURES) + "/gui/" + name).string();
}

// Every clock the interface creates reads the one manual time source of the test.
class CFakeClockSystem : public CDiscTestSystemInterface
{
public:
	CClock* CreateClock() override { return new CMonotonicClock(&m_Time); }
	CManualTimeSource m_Time;
};

// A mouse that stands where the test puts it, with the left button and wheel it sets.
class CScriptedMouse : public CNullMouse
{
public:
	SScreenPoint GetPosition() override { return m_Position; }
	bool IsLeftDown() override { return m_Left; }
	int GetWheelDelta() override { return m_Delta; }
	SScreenPoint m_Position{-1, -1};
	bool m_Left = false;
	int m_Delta = 0;
};
