#pragma once
// What the combats do to a unit that leaves them (navalcombat.cpp).

class CUnit;

// The unit has left a combat and stands idle again: a fleet leaving a combat that is no
// bombing searches for no other fleet for 8 to 15 hours (one draw of the game random).
void OnLeftCombat(CUnit& unit, bool bombing);
