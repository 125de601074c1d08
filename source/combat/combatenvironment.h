#pragma once
// CCombatEnvironment: what the battles ask of the running game (its date and local
// player, units by id, the rebels, the game's combat manager, the record of the last
// battle and of a sunk pride of the fleet, and the removal of what a battle destroys).
// The game state installs its own implementation (SetCombatEnvironment); until it
// does, the default one answers as a program without a game: the default date, no
// player, no unit, rebel or manager, a computer behind every country, sub-units
// deleted at once, and records and unit removals that go nowhere.

#include "defs/countrytag.h"
#include "text/kyvdate.h"

class CCombatManager;
class CRebelFaction;
class CSubUnit;
class CUnit;
struct CID;

class CCombatEnvironment
{
public:
	virtual ~CCombatEnvironment() = default;

	// The game's date.
	virtual CKyvDate GetCurrentDate() const { return CKyvDate(); }
	// The local player's country (the null tag without one).
	virtual CCountryTag GetPlayerTag() const { return CCountryTag(); }
	// Whether the game is being played (not set up, not over).
	virtual bool IsInGame() const { return false; }
	// Whether the computer plays the country of the index (always, without a game).
	virtual bool IsAIControlled(int country) const
	{
		(void)country;
		return true;
	}
	// The game's unit of an id; null when there is none.
	virtual CUnit* FindUnit(const CID& id) const
	{
		(void)id;
		return nullptr;
	}
	// The rebel faction that holds the province, or that the rebel unit fights for.
	virtual const CRebelFaction* FindRebelFactionInProvince(int province) const
	{
		(void)province;
		return nullptr;
	}
	virtual const CRebelFaction* GetRebelFactionOfUnit(const CID& unit) const
	{
		(void)unit;
		return nullptr;
	}
	// The game's combat manager; null without a game.
	virtual CCombatManager* GetCombatManager() { return nullptr; }

	// The last battle's kind and the losses of its winner and its loser.
	virtual void SetLastBattle(int kind, int winnerLosses, int loserLosses)
	{
		(void)kind;
		(void)winnerLosses;
		(void)loserLosses;
	}
	// The fleet's pride was sunk by that unit.
	virtual void SetPrideSunk(const CID& pride, const CID& sunkBy)
	{
		(void)pride;
		(void)sunkBy;
	}
	// What a battle destroys leaves the game: a sub-unit (deleted at once without a
	// game), a unit at once, or a unit that the battle left nowhere to go.
	virtual void DisposeSubUnit(CSubUnit* subUnit);
	virtual void DeleteUnit(CUnit* unit) { (void)unit; }
	virtual void DeleteUnitLostInBattle(CUnit* unit) { (void)unit; }
};

// The environment in use (the default one until the game state installs its own; null
// puts the default one back).
CCombatEnvironment& GetCombatEnvironment();
void SetCombatEnvironment(CCombatEnvironment* environment);
