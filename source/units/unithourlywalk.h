#pragma once
// What a unit list's hourly walk remembers from one hour to the next: the addresses of
// the list's nodes and of their units, in the order the last walk met them. The next
// walk reads them ahead of its own position to ask for that memory early, without
// following the list's links from node to node (each link is a load that must arrive
// before the next one can start). The addresses are hints only: nothing is read through
// them, so a unit added, removed or deleted since the last walk costs at most a wasted
// request, never a wrong step.

#include <vector>

struct SUnitWalkEntry
{
	const void* m_pNode = nullptr;
	const void* m_pUnit = nullptr;
};

using CUnitHourlyWalkMemory = std::vector<SUnitWalkEntry>;
