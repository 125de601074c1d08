#pragma once
// CDiplomacyEnvironment: what the diplomatic actions and commands ask of the running game
// beyond the countries: its diplomacy, its screen, who plays which country from which machine, the
// local player's automation, the yes-men switch, the id counter of new convoys and the
// production lines a licence starts. The game state installs its own implementation
// (SetDiplomacyEnvironment); until it does, the default one answers as a program without
// a game: a diplomacy of its own that nothing else reads, no screen, no players, nothing automated, no yes-men country, id 0 and no
// production started. The date, the provinces and the intel refresh come from the unit
// environment (units/unitenvironment.h).

#include "defs/countrytag.h"

class CDiplomacy;
class CKyvIdler;
class CSubUnitDefinition;

class CDiplomacyEnvironment
{
public:
	virtual ~CDiplomacyEnvironment() = default;

	// The game's diplomacy (made with the game when there is none yet).
	virtual CDiplomacy& GetDiplomacy();
	// The screen that shows the game; null without one.
	virtual CKyvIdler* GetIdler() const { return nullptr; }
	// Whether a player (not the computer) plays the country.
	virtual bool IsPlayedByHuman(const CCountryTag& country) const
	{
		(void)country;
		return false;
	}
	// Whether a command from the machine (0 or above) comes from one that plays the
	// country: one of its players' machines, or the host where nobody plays it.
	virtual bool IsSentByController(const CCountryTag& country, int machine) const
	{
		(void)country, (void)machine;
		return false;
	}
	// The machine that hosts the game's session.
	virtual int GetHostMachineId() const { return 0; }
	// The local player's own settings: whether the player's trade, and the player's
	// diplomacy, run by themselves.
	virtual bool IsLocalTradeAutomated() const { return false; }
	virtual bool IsLocalDiplomacyAutomated() const { return false; }
	// The country of the local player's record (the empty tag without one).
	virtual CCountryTag GetLocalPlayerCountry() const { return CCountryTag(); }
	// The country whose proposals the computer always accepts (the empty tag for none).
	virtual CCountryTag GetYesMenCountry() const { return CCountryTag(); }
	virtual void SetYesMenCountry(const CCountryTag& country) { (void)country; }
	// The id of a new convoy: the next of the game's reference counter; 0 without a game.
	virtual int NextConvoyId() { return 0; }
	// Starts a licensed production line of serial units of the design in the province,
	// built with the licenser's technology, as a construction order of the country.
	virtual void StartLicensedProduction(const CCountryTag& country, const CSubUnitDefinition* design, int province,
	                                     int serial, const CCountryTag& licenser)
	{
		(void)country, (void)design, (void)province, (void)serial, (void)licenser;
	}
};

// The environment in use (the default one until the game state installs its own; null
// puts the default one back).
CDiplomacyEnvironment& GetDiplomacyEnvironment();
void SetDiplomacyEnvironment(CDiplomacyEnvironment* environment);
