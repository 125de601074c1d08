/*
 * Counts player events on one object registered under a fixed id; the three handlers each have
 * their own counter but share m_LastPlayer, which therefore names the latest event's player.
 */
#include "frontend/lobbyinterface.h"

#include "gamestate/currentgamestate.h"

// A fixed id of a type that no saved object uses.
const CID CLobbyInterface::LOBBY_INTERFACE_ID(98, 1);

CLobbyInterface::CLobbyInterface() : CReferenceObject(LOBBY_INTERFACE_ID)
{
}

CLobbyInterface::~CLobbyInterface() = default;

void CLobbyInterface::OnPlayerConnected(const CHuman& player)
{
	++m_Connected;
	m_LastPlayer = player.GetName();
}

void CLobbyInterface::OnPlayerDisconnected(const CHuman& player)
{
	++m_Disconnected;
	m_LastPlayer = player.GetName();
}

void CLobbyInterface::OnPlayerChanged(const CHuman& player)
{
	++m_Changed;
	m_LastPlayer = player.GetName();
}

CLobbyInterface* FindLobbyInterface()
{
	// The cast also gives null when the id holds an object of another type.
	return dynamic_cast<CLobbyInterface*>(FindObjectById(CLobbyInterface::LOBBY_INTERFACE_ID));
}
