#pragma once
// What the combats do to a unit that leaves them (navalcombat.cpp).

class CUnit;

// A fleet that has broken off its battle sails away: to its disengage target, or, with
// none, to the nearest naval base of its side that a sea route reaches. It retreats on
// the way (it picks no fight) and takes the null order unless it fought a convoy battle.
// Nothing happens when it has nowhere to go.
void SailOff(CUnit& fleet, bool convoy);

// The unit has left a combat and stands idle again: a fleet leaving a combat that is no
// bombing searches for no other fleet for 8 to 15 hours (one draw of the game random).
void OnLeftCombat(CUnit& unit, bool bombing);
