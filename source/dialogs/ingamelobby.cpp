/*
 * Appends arrivals without looking for duplicates and removes departures by machine id.
 */
#include "dialogs/ingamelobby.h"

#include "log/logstream.h"

#include <algorithm>

void CIngameLobby::OnPlayerArrived(const CString& name, int machineId)
{
	LOG_STREAM(LOG_GAME) << "Player arrived " << name << "\n";
	m_Players.emplace_back(name, machineId);
}

void CIngameLobby::OnPlayerLeft(const CString& name, int machineId)
{
	LOG_STREAM(LOG_GAME) << "Player left " << name << "\n";
	// The name is not compared, and an unknown id removes nothing.
	std::erase_if(m_Players, [machineId](const std::pair<CString, int>& player) { return player.second == machineId; });
}
