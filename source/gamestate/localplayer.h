#pragma once
// The country the local player plays, for the screens: null before a game starts and while
// the player watches without a country.

#include "defs/countrytag.h"
#include "gamestate/currentgamestate.h"

namespace LocalPlayer
{
inline CCountry* Country()
{
	const CCurrentGameState* state = CCurrentGameState::GetInstance();
	return state != nullptr ? state->GetPlayerTag().GetCountry() : nullptr;
}
}  // namespace LocalPlayer
