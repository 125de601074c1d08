#pragma once
// Mean time to happen: a base time in whole days and conditional factors. Events take
// their daily chance from it; decisions, missions and songs weight themselves with the
// modified mean time; an event option's "ai_chance" block is a CAIMTTHChance, whose
// own "factor" scales the computer player's weight of the option.
//
//     mean_time_to_happen = {
//         months = 6
//         modifier = { factor = 0.5  tag = GER }
//     }

#include "core/fixedpoint.h"
#include "core/list.h"
#include "files/persistent.h"
#include "triggers/trigger.h"

#include <cstdint>

class CEventScope;

// One factor: applies when its conditions hold (an AND of the rest of its block); a
// factor without conditions always applies.
class CMTTHModifier : public CAndTrigger
{
public:
	// "factor" is the factor; every other key goes to the trigger factory.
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
	// value's leading integer (the last of them wins; a count beyond the range of an
	// int reads as the nearest end of it); "modifier" appends a factor.
	// Other keys are reported as "unknown command '...' for MTTH in file ... - line ..."
	// and their value, a block included, is skipped whole.
	void ReadToken(CReader& reader, int key) override;

	// The base times the factor of every modifier that holds in the scope, in list
	// order, each step truncated: the mean time in days as fixed point. The base in
	// thousandths saturates at the fixed point's range instead of wrapping.
	CFixedPoint GetMeanTime(CEventScope& scope) const;
	// The chance, in single precision, that the event happens within days days:
	// 1 - 0.5^(days / m), m the base times the holding factors. A mean time of 0 or
	// less makes the event certain (1); otherwise no days (0 or less) give 0.
	float GetHappenChance(CEventScope& scope, int days) const;

	int32_t GetBase() const { return _nBase; }
	const CList<CMTTHModifier*>& GetModifiers() const { return _Modifiers; }

protected:
	int32_t _nBase = 1;
	CList<CMTTHModifier*> _Modifiers;  // owned
};

// An event option's AI weight: the modified mean time in days times "factor".
class CAIMTTHChance : public CMeanTimeToHappen
{
public:
	// "factor" is the final multiplier (a float); the rest as in CMeanTimeToHappen.
	void ReadToken(CReader& reader, int key) override;
	float GetChance(CEventScope& scope) const;
	float GetFactor() const { return _fFactor; }

private:
	float _fFactor = 1.0f;
};
