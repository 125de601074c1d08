#pragma once
// The game state's answers to what history asks of the running game
// (history/historyenvironment.h).

class CHistoryEnvironment;

// The one adapter, over the current game state, which it makes when there is none yet,
// as history always did. Installed while the program starts (currentgamestate.cpp) and
// never destroyed.
CHistoryEnvironment& GetGameStateHistoryEnvironment();
