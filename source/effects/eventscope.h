#pragma once
// CEventScope, as far as conditions need it until the event subsystem is built: the
// country and province a condition is asked about, the FROM side, and the scope's own
// seeded random generator. The real scope (with its saved form, THIS and scope
// targets) replaces this one with the same member names.

#include "core/random.h"
#include "country/countrytag.h"

#include <cstdint>

class CEventScope
{
public:
	// The generator seeded with the seed; empty country tags, provinces 0.
	explicit CEventScope(int32_t seed);

	CSimpleRandom _Random;
	CCountryTag _Country;
	CCountryTag _FromCountry;
	int32_t _nProvince = 0;
	int32_t _nSeed;
	int32_t _nFromProvince = 0;
};
