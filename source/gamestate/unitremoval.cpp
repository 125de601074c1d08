// Units leaving the game: the queue of units to delete at the end of the tick, and the
// lookups of units by id.

#include "gamestate/currentgamestate.h"

int CGameState::GetUnitLocation(int /*unitId*/) const
{
	return 0;
}
