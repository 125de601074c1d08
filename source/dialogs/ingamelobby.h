#pragma once
// CIngameLobby: the in-game lobby of a loaded multiplayer game, where the players wait
// for each other before the game starts. It has an id, by which CPlayerConnected refers
// to it. Until its window is built, this keeps the list of players that arrived and logs
// their arrival and departure.

#include "core/id.h"
#include "core/string.h"

#include <utility>
#include <vector>

class CIngameLobby : public CReferenceObject
{
public:
	explicit CIngameLobby(const CID& id) : CReferenceObject(id) {}

	// "Player arrived " + name, in the game log; the player joins the list.
	virtual void OnPlayerArrived(const CString& name, int machineId);
	// "Player left " + name; the player leaves the list.
	virtual void OnPlayerLeft(const CString& name, int machineId);

	const std::vector<std::pair<CString, int>>& GetPlayers() const { return m_Players; }

private:
	std::vector<std::pair<CString, int>> m_Players;
};
