#pragma once
// The game state's answers to what the rebels ask of the running game
// (politics/politicsenvironment.h).

class CPoliticsEnvironment;

// The one adapter, over the current game state: it asks CCurrentGameState::GetInstance()
// on every call, so that rebels living without a game state get the answers of no game.
// Installed while the program starts (currentgamestate.cpp) and never destroyed.
CPoliticsEnvironment& GetGameStatePoliticsEnvironment();
