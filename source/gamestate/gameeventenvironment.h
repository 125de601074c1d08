#pragma once
// The game state's answers to what the event passes ask of the running game
// (events/eventenvironment.h).

class CEventEnvironment;

// The one adapter, over the current game state, which it makes when there is none yet,
// as the passes always did. Installed while the program starts (currentgamestate.cpp)
// and never destroyed.
CEventEnvironment& GetGameStateEventEnvironment();
