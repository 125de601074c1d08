#pragma once
// The screen that owns the map graphics of units: their figures, counters, path arrows
// and selection marks. Units ask it for nothing the simulation depends on; a unit with
// an owner only keeps its display up to date as well. Until the in-game screen draws
// the map, the owner is this null screen: it shows nothing, and a game run with it
// gives the same saves and draws as a game run without one.

class CGraphicsOwner
{
public:
	CGraphicsOwner() = default;
	virtual ~CGraphicsOwner() = default;
	CGraphicsOwner(const CGraphicsOwner&) = delete;
	CGraphicsOwner& operator=(const CGraphicsOwner&) = delete;
};
