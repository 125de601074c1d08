#pragma once
// What the terrain renderer reads of the screen that shows the map and of the fog of war.

class CKyvIdler;
class CProvince;

// The screen on show: the application's current screen when it is a game screen, else
// the game state's; null when there is none.
CKyvIdler* GetCurrentScreen();

// The player's intel level of the province as the map shows it: 9 (all known) while the
// fog-of-war switch is off, else the province's own level. The simulation reads the raw
// level; only drawing uses this one.
int GetDisplayedIntelLevel(const CProvince& province, int countryIndex);
