#pragma once
// The game's answers to what the map asks of it (map/mapenvironment.h).

class CMapEnvironment;

// The one adapter, over the countries of the game. Installed while the program starts
// (currentgamestate.cpp) and never destroyed.
CMapEnvironment& GetGameStateMapEnvironment();
