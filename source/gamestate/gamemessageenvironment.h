#pragma once
// The game state's answers to what a message asks of the running game
// (messages/messageenvironment.h).

class CMessageEnvironment;

// The one adapter, over the current game state. Installed while the program starts
// (currentgamestate.cpp) and never destroyed.
CMessageEnvironment& GetGameStateMessageEnvironment();
