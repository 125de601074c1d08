#pragma once
// CMapEnvironment: what the map asks of the running game about the countries that hold
// its provinces. The game state installs its own implementation (SetMapEnvironment); until
// it does, the default one answers as a program without a game: no country is anyone's
// faction mate.

#include "defs/countrytag.h"

class CMapEnvironment
{
public:
	virtual ~CMapEnvironment() = default;

	// Whether the two countries are members of one valid faction.
	virtual bool AreFactionMates(const CCountryTag& first, const CCountryTag& second) const
	{
		(void)first;
		(void)second;
		return false;
	}
};

// The environment in use (the default one until the game state installs its own; null
// puts the default one back).
CMapEnvironment& GetMapEnvironment();
void SetMapEnvironment(CMapEnvironment* environment);
