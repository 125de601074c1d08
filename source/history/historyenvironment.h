#pragma once
// CHistoryEnvironment: what history asks of the running game when it sets the world up
// (its global flags; the game's diplomacy comes from the diplomacy environment). The game
// state installs its own implementation (SetHistoryEnvironment); the default one answers
// as a program without a game: flags of its own, which nothing else reads.

class CFlags;

class CHistoryEnvironment
{
public:
	virtual ~CHistoryEnvironment() = default;

	// The flags set for the whole world.
	virtual CFlags& GetGlobalFlags();
};

// The environment in use (the default one until the game state installs its own; null
// puts the default one back).
CHistoryEnvironment& GetHistoryEnvironment();
void SetHistoryEnvironment(CHistoryEnvironment* environment);
