#pragma once
// CHistoryEnvironment: what history asks of the running game when it sets the world up
// (the game's diplomacy and its global flags). The game state installs its own
// implementation (SetHistoryEnvironment); the default one answers as a program without
// a game: a diplomacy and flags of its own, which nothing else reads.

class CDiplomacy;
class CFlags;

class CHistoryEnvironment
{
public:
	virtual ~CHistoryEnvironment() = default;

	// The game's diplomacy (made with the game when there is none yet).
	virtual CDiplomacy& GetDiplomacy();
	// The flags set for the whole world.
	virtual CFlags& GetGlobalFlags();
};

// The environment in use (the default one until the game state installs its own; null
// puts the default one back).
CHistoryEnvironment& GetHistoryEnvironment();
void SetHistoryEnvironment(CHistoryEnvironment* environment);
