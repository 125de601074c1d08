/*
 * Keeps one shared, changeable id table and resolves ids against the current game.
 */
#include "ai/aihardcoded.h"

#include "gamestate/currentgamestate.h"

namespace AIHardCoded
{
SProvinces& Provinces()
{
	static SProvinces provinces;
	return provinces;
}

CProvince* FindProvince(int id)
{
	const CCurrentGameState* state = GetCurrentGameState();
	// Zero or negative ids never reach GetProvince.
	return state != nullptr && id > 0 ? state->GetProvince(id) : nullptr;
}
}  // namespace AIHardCoded
