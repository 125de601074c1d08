#pragma once
// Mean time to happen: a base time in whole days and conditional factors. Songs,
// events, decisions and missions weight themselves with it. Until the trigger
// subsystem is built the factors' conditions are empty AND nodes (triggers/trigger.h),
// so every factor applies; the daily chance and the AI variant come with that
// subsystem.

#include "core/fixedpoint.h"
#include "core/list.h"
#include "files/persistent.h"
#include "triggers/trigger.h"

#include <cstdint>

class CEventScope;

// One factor: applies when its conditions hold. Its block holds "factor" and the
// conditions.
class CMTTHModifier : public CAndTrigger
{
public:
	void ReadToken(CReader& reader, int key) override;

	CFixedPoint _vFactor = CFixedPoint(1);
};

class CMeanTimeToHappen : public CPersistent
{
public:
	CMeanTimeToHappen();
	~CMeanTimeToHappen() override;
	CMeanTimeToHappen(const CMeanTimeToHappen&) = delete;
	CMeanTimeToHappen& operator=(const CMeanTimeToHappen&) = delete;

	// "days" and "factor" set the base, "months" 30 times and "years" 365 times the
	// value's leading integer; "modifier" appends a factor. Other keys are reported as
	// "unknown command '...' for MTTH" and skipped whole.
	void ReadToken(CReader& reader, int key) override;

	// The base times the factor of every modifier that holds in the scope, in list
	// order, each step truncated: base x 1000 is the mean time in days as fixed point.
	CFixedPoint GetMeanTime(CEventScope& scope) const;

	int32_t GetBase() const { return _nBase; }
	const CList<CMTTHModifier*>& GetModifiers() const { return _Modifiers; }

private:
	int32_t _nBase = 1;
	CList<CMTTHModifier*> _Modifiers;  // owned
};
