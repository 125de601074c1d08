#pragma once
// The small helpers the battles share: a military value of the defines, and the draws of
// the game random a battle takes (each battle kind logs its draws under a site of its own,
// the template's argument, so that a random log tells them apart).

#include "core/fixedpoint.h"
#include "core/random.h"
#include "defs/defines.h"

// The first number a battle's draw writes to the random log (the second names the draw,
// by the enum of each battle's file), and the numbers of the draws that seed an event
// scope for the on-actions a battle fires.
constexpr int COMBAT_DRAWS = 9;
constexpr int SCOPE_SEED_DRAWS = 0;
constexpr int DRAW_SCOPE_SEED = 0;

inline CFixedPoint Military(CDefines::EMilitary key)
{
	return CDefines::GetInstance()->GetMilitaryValue(key);
}

template <int SITE>
struct TCombatDraws
{
	// One draw of the game random: its remainder by the count (0 for a count of 0 or less).
	static int Draw(int count)
	{
		const int value = GetRandomInteger(COMBAT_DRAWS, SITE) & 0x7fffffff;
		return count > 0 ? value % count : 0;
	}

	// A chance given in hundredths with three decimals: one draw, true with that chance.
	static bool Chance(const CFixedPoint& percent) { return Draw(100000) < percent.GetRaw(); }

	// The whole part of the value, plus one with the chance of its fraction (the fraction in
	// thousandths divided by 10, in 100): one draw.
	static int WholeWithFractionChance(const CFixedPoint& value)
	{
		const int whole = value.GetTruncated();
		const int fraction = value.GetRaw() % 1000;
		return whole + (Draw(100) < fraction / 10 ? 1 : 0);
	}
};
