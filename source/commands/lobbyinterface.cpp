/*
 * Finds the setup screen by its fixed id through the lobby handler lookup.
 */
#include "commands/lobbyinterface.h"

CLobbyInterface* FindLobbyInterface() { return FindLobbyHandler<CLobbyInterface>(LOBBY_INTERFACE_ID); }
