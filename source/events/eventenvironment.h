#pragma once
// CEventEnvironment: what the event passes ask of the running game (its date, countries
// and provinces, the events that fired once, which countries the computer plays, the
// local player). The game state installs its own implementation (SetEventEnvironment);
// until it does, the default one answers as a program without a game: the default
// date, no country or province, nothing fired, no player.
//
// CEventHooks: what becomes of a fired event above the game: the computer player's
// choice goes out as a command, the local player's event opens a window. The screen
// installs them (SetEventHooks); without a screen neither happens.

#include "defs/countrytag.h"
#include "text/kyvdate.h"

#include <cstdint>
#include <vector>

class CCountry;
class CEvent;
class CEventScope;
class CProvince;

class CEventEnvironment
{
public:
	virtual ~CEventEnvironment() = default;

	// The game's date.
	virtual CKyvDate GetCurrentDate() const { return CKyvDate(); }
	// The game's countries by index, as the passes walk them (entries may be null).
	virtual const std::vector<CCountry*>& GetCountries() const;
	// The game's province of an id; null beyond the game's table.
	virtual const CProvince* GetProvince(int id) const
	{
		(void)id;
		return nullptr;
	}
	// The events that may fire once and have fired, by number.
	virtual bool IsEventFired(int32_t number) const
	{
		(void)number;
		return false;
	}
	virtual void AddFiredEvent(int32_t number) { (void)number; }
	// A draw of this machine's own AI generator (never the synchronised game random).
	virtual int32_t GetAIRand() { return 0; }
	// Whether the computer plays the country of the index.
	virtual bool IsAIControlled(int country) const
	{
		(void)country;
		return false;
	}
	// The local player's country (the null tag without one), and whether the player
	// answers events in windows.
	virtual CCountryTag GetLocalPlayerTag() const { return CCountryTag(); }
	virtual bool LocalPlayerShowsDialogs() const { return false; }
};

class CEventHooks
{
public:
	virtual ~CEventHooks() = default;

	// The computer player's choice of an option of the event fired in the scope, sent to
	// every machine.
	virtual void PostAIChoice(const CEvent& event, const CEventScope& scope, int option)
	{
		(void)event;
		(void)scope;
		(void)option;
	}
	// The local player's window of the event fired in the scope, unless one is open.
	virtual void ShowEventWindow(const CEvent& event, const CEventScope& scope)
	{
		(void)event;
		(void)scope;
	}
};

// The environment and the hooks in use (the default ones until others are installed;
// null puts the default one back).
CEventEnvironment& GetEventEnvironment();
void SetEventEnvironment(CEventEnvironment* environment);
CEventHooks& GetEventHooks();
void SetEventHooks(CEventHooks* hooks);
