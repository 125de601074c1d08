#pragma once
// The game state's answers to what the effects do to the running game
// (effects/effectenvironment.h).

class CEffectEnvironment;

// The one adapter, over the current game state: without one nothing changes. Installed
// while the program starts (currentgamestate.cpp) and never destroyed.
CEffectEnvironment& GetGameStateEffectEnvironment();
