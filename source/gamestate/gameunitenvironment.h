#pragma once
// The game state's answers to what units ask of the running game (units/unitenvironment.h).

class CUnitEnvironment;

// The one adapter, over the current game state: it asks CCurrentGameState::GetInstance()
// on every call (a unit living without a game state gets the answers of no game), and
// the screen's questions make the game state when there is none yet, as they always
// did. Installed while the program starts (currentgamestate.cpp) and never destroyed.
CUnitEnvironment& GetGameStateUnitEnvironment();
