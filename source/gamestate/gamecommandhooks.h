#pragma once
// The commands the game state gives of itself, which the commands' folder makes: it
// installs the hooks while the program starts. Two are posted through the session (the
// host's hourly tick, the pause an out-of-synch notice asks for) and one for the local
// player (its controller following its country to a new tag); two are carried out at
// once, alike on every machine (a new game's random seed, a licensed production run).
// The default hooks post and carry out nothing, as a program without commands would.

#include "core/installed.h"

#include <cstdint>

class CCountryTag;
class CSession;
class CString;
class CSubUnitDefinition;

class CGameCommandHooks
{
public:
	virtual ~CGameCommandHooks() = default;

	// The hourly tick, carrying the host's random state that every machine compares.
	virtual void PostHourlyTick(CSession& session, int seed, int64_t drawCount)
	{
		(void)session;
		(void)seed;
		(void)drawCount;
	}
	// The pause asked in the player's name.
	virtual void PostPause(CSession& session, const CString& player)
	{
		(void)session;
		(void)player;
	}
	// The machine's player takes the country over from the previous one.
	virtual void PostSetController(CSession& session, const CCountryTag& country, const CCountryTag& previous,
	                               int machineId)
	{
		(void)session;
		(void)country;
		(void)previous;
		(void)machineId;
	}
	// Seeds the game's random generator as the seed command does, when the command holds.
	virtual void SeedGameRandom(int seed) { (void)seed; }
	// Queues one division of the design in the province, built with the licenser's levels.
	virtual void StartLicensedProduction(const CCountryTag& country, const CSubUnitDefinition* design, int province,
	                                     int serial, const CCountryTag& licenser)
	{
		(void)country;
		(void)design;
		(void)province;
		(void)serial;
		(void)licenser;
	}
};

inline CGameCommandHooks& GetGameCommandHooks()
{
	return TInstalled<CGameCommandHooks>::Get();
}
