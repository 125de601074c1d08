#pragma once
// The game state's answers to what the battles ask of the running game
// (combat/combatenvironment.h).

class CCombatEnvironment;

// The one adapter, over the current game state, which it makes when there is none yet,
// as the battles always did (only whether the computer plays a country is asked without
// making one). Installed while the program starts (currentgamestate.cpp) and never
// destroyed.
CCombatEnvironment& GetGameStateCombatEnvironment();
