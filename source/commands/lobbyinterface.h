#pragma once
// The game's commands tell the setup screen what they did through its CLobbyInterface
// (net/lobbyhandlers.h), the same object the lobby client tells that the lobby server
// launched the game. The screen registers it under LOBBY_INTERFACE_ID while it exists;
// commands find it with FindLobbyInterface and leave out what they would tell it when
// there is none.

#include "net/lobbyhandlers.h"

// The setup screen's interface, or null when no setup screen exists.
CLobbyInterface* FindLobbyInterface();
