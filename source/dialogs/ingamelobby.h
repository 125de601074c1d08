#pragma once
// CIngameLobby: the in-game lobby of a loaded multiplayer game, where the players wait
// for each other before the game starts. It hears of them as the commands' player
// arrivals (commands/playerarrivals.h), by its id. Until its window is built, this keeps
// the list of players that arrived and logs their arrival and departure.

#include "commands/playerarrivals.h"
#include "core/string.h"

#include <utility>
#include <vector>

class CIngameLobby : public CPlayerArrivals
{
public:
	explicit CIngameLobby(const CID& id) : CPlayerArrivals(id) {}

	// "Player arrived " + name, in the game log; the player joins the list.
	void OnPlayerArrived(const CString& name, int machineId) override;
	// "Player left " + name; the player leaves the list.
	void OnPlayerLeft(const CString& name, int machineId) override;

	const std::vector<std::pair<CString, int>>& GetPlayers() const { return m_Players; }

private:
	std::vector<std::pair<CString, int>> m_Players;
};
