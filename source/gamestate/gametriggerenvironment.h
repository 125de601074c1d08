#pragma once
// The game state's answers to what the conditions and the scopes ask of the running game
// (triggers/triggerenvironment.h).

class CTriggerEnvironment;

// The one adapter, over the current game state, which it makes when there is none yet, as
// the conditions always did; the missions come from the mission database. Installed while
// the program starts (currentgamestate.cpp) and never destroyed.
CTriggerEnvironment& GetGameStateTriggerEnvironment();
