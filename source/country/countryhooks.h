#pragma once
// What a country asks of the folders above it, which it does not include: the battles, the
// triggered modifiers, the missions, decisions and on-actions, its history, the commands and
// the game state itself. Each interface is installed by the
// folder that answers it while the program starts, beside that folder's own code; until one
// is installed (and after null is), its defaults answer as a program without that folder
// would: no battles, no triggered modifiers, nothing fired and nothing posted.

#include "core/installed.h"
#include "core/fixedpoint.h"
#include "country/countrymission.h"
#include "defs/countrytag.h"
#include "files/persistent.h"
#include "text/kyvdate.h"

#include <memory>
#include <vector>

class CCombat;
class CCountry;
class CFaction;
class CGovernment;
class CIdeology;
class CProvince;
class CRebelFaction;
class CTechnology;
class CSession;
class CStaticModifier;
class CString;
template <class T>
class CList;

// The battles (installed by the combat manager).
class CCountryCombatHooks
{
public:
	virtual ~CCountryCombatHooks() = default;

	// The province id a combat is fought in.
	virtual int GetCombatLocation(const CCombat& combat) const
	{
		(void)combat;
		return 0;
	}
	// The country's wars changed: units that now face enemies start combats, and combats
	// between former enemies end.
	virtual void OnWarsChanged(const CCountryTag& country) { (void)country; }
};

// The triggered modifiers of the game (installed by their database).
class CCountryModifierHooks
{
public:
	virtual ~CCountryModifierHooks() = default;

	// The triggered modifiers in database order (an entry may be null).
	virtual int GetTriggeredModifierCount() const { return 0; }
	virtual CStaticModifier* GetTriggeredModifier(int index) const
	{
		(void)index;
		return nullptr;
	}
	// The triggered modifier of a key, or null.
	virtual CStaticModifier* FindTriggeredModifier(const CString& key) const
	{
		(void)key;
		return nullptr;
	}
	// True when the modifier (one of the triggered ones) applies to the country now.
	virtual bool IsTriggeredModifierActive(const CStaticModifier& modifier, const CCountryTag& country) const
	{
		(void)modifier;
		(void)country;
		return false;
	}
};

// A country's mission, the decisions its history took and the on-actions it fires
// (installed by the effects, which hold the missions and decisions and make the scopes).
class CCountryEventHooks
{
public:
	virtual ~CCountryEventHooks() = default;

	// A country's mission, with none active.
	virtual std::unique_ptr<CCountryMission> CreateMission() const { return std::make_unique<CCountryMission>(); }
	// Runs the decisions of the names for the country, in order, in one scope of it seeded
	// with 0; an unknown name is logged as an error.
	virtual void TakeDecisions(const CCountryTag& country, const CList<CString>& names)
	{
		(void)country;
		(void)names;
	}

	// Fires "on_surrender" in a scope of the country that gives up, with the winner as the
	// scope's other country and seed as its random seed.
	virtual void FireSurrender(const CCountryTag& country, const CCountryTag& winner, int seed)
	{
		(void)country;
		(void)winner;
		(void)seed;
	}
};

// A country's history (installed by the history, which holds the entries). The country
// keeps its history as the record it reads and writes, and asks here for the rest; without
// the history it keeps an empty record, which writes nothing.
class CCountryHistoryHooks
{
public:
	virtual ~CCountryHistoryHooks() = default;

	// The country's own history, with no entries.
	virtual std::unique_ptr<CPersistent> CreateHistory(CCountry& country) const;
	// Whether the history holds no entry; destroys every entry.
	virtual bool IsEmpty(const CPersistent& history) const
	{
		(void)history;
		return true;
	}
	virtual void DeleteAll(CPersistent& history) { (void)history; }
	// The province id of the history's first capital entry; -1 when there is none.
	virtual int GetFirstCapital(const CPersistent& history) const
	{
		(void)history;
		return -1;
	}
	// Each adds a dated entry of the change to the country's history.
	virtual void RecordCapital(CCountry& country, int province, const CKyvDate& date);
	virtual void RecordLeader(CCountry& country, int leader, const CKyvDate& date);
	virtual void RecordGovernment(CCountry& country, CGovernment* government, const CKyvDate& date);
	virtual void RecordIdeology(CCountry& country, CIdeology* ideology, const CKyvDate& date);
	virtual void RecordFactionJoin(CCountry& country, CFaction* faction, const CKyvDate& date);
	virtual void RecordFactionLeave(CCountry& country, CFaction* faction, const CKyvDate& date);
	virtual void RecordNeutrality(CCountry& country, const CFixedPoint& neutrality, const CKyvDate& date);
	virtual void RecordTechnology(CCountry& country, const CTechnology& technology, int level, const CKyvDate& date);
	// The historical leaders whose day has come join the country's active leaders.
	virtual void ActivateLeadersDueOn(CCountry& country, const CKyvDate& today);
	// The date of a province's first history statement that gives the tag the province
	// (or its control); false when there is none.
	virtual bool FindFirstOwnerDate(CProvince& province, const CCountryTag& tag, CKyvDate& date) const;
	virtual bool FindFirstControllerDate(CProvince& province, const CCountryTag& tag, CKyvDate& date) const;
};

// The commands a country posts (installed by the commands).
class CCountryCommandHooks
{
public:
	virtual ~CCountryCommandHooks() = default;

	// Posts the command that makes a new leader of a type for the country.
	virtual void PostCreateLeader(CSession& session, const CCountryTag& country, int type)
	{
		(void)session;
		(void)country;
		(void)type;
	}
};

// The local player's automation choices, as the country's trade and production read them.
struct SCountryPlayerAutomation
{
	CCountryTag m_Tag;             // the local player's country (the empty tag for none)
	bool m_AutomateTrade = false;  // the computer answers the player's trade offers
	int m_DiplomacySetting = 0;    // the diplomacy's automation slot (1: left to the computer)
	int m_ProductionSetting = 0;   // the production's automation slot (1: left to the computer)
	int m_AutomateSliders = 0;     // how far the computer moves the production sliders (0: not)
};

// The current game state, which the countries read directly beside their environment: its
// date, countries, player and id counter (installed by the game state). Without a game
// state there is none of it: the default date, no countries, no player, nothing running.
class CCountryGameHooks
{
public:
	virtual ~CCountryGameHooks() = default;

	// Whether there is a game state (set up or running).
	virtual bool HasGame() const { return false; }
	// The game state's date; the default date without one.
	virtual CKyvDate GetDate() const { return CKyvDate(); }
	// Whether the game is running, not being set up; false without a game state.
	virtual bool IsInGame() const { return false; }
	// The game state's countries by index (empty places are null).
	virtual const std::vector<CCountry*>& GetCountries() const
	{
		static const std::vector<CCountry*> none;
		return none;
	}
	// The local player's country; the empty tag without a game state.
	virtual CCountryTag GetPlayerTag() const { return CCountryTag(); }
	// The local player's automation choices; false (and nothing filled) without a game state.
	virtual bool GetPlayerAutomation(SCountryPlayerAutomation& automation) const
	{
		(void)automation;
		return false;
	}
	// The next id of a convoy's reference (the counter grows); 0 without a game state.
	virtual int NextReferenceId() { return 0; }
	// Whether a human plays the country, on this machine or another (the game's
	// controllers: the same answer on every machine); false without a game state.
	virtual bool IsHumanPlayed(const CCountryTag& tag) const
	{
		(void)tag;
		return false;
	}
};

// The rebels (installed by the rebellion service). Without it no country revolts and no
// rebel regiment's name is taken.
class CCountryRebelHooks
{
public:
	virtual ~CCountryRebelHooks() = default;

	// The day's revolt roll of the country.
	virtual void CheckCountryRevolts(CCountry& country) { (void)country; }
	// Whether a regiment of the rebel faction bears the name.
	virtual bool IsRebelNameUsed(const CRebelFaction& rebels, const CString& name) const
	{
		(void)rebels, (void)name;
		return false;
	}
};

inline CCountryCombatHooks& GetCountryCombatHooks()
{
	return TInstalled<CCountryCombatHooks>::Get();
}
inline CCountryModifierHooks& GetCountryModifierHooks()
{
	return TInstalled<CCountryModifierHooks>::Get();
}
inline CCountryEventHooks& GetCountryEventHooks()
{
	return TInstalled<CCountryEventHooks>::Get();
}
inline CCountryHistoryHooks& GetCountryHistoryHooks()
{
	return TInstalled<CCountryHistoryHooks>::Get();
}
inline CCountryCommandHooks& GetCountryCommandHooks()
{
	return TInstalled<CCountryCommandHooks>::Get();
}
inline CCountryGameHooks& GetCountryGameHooks()
{
	return TInstalled<CCountryGameHooks>::Get();
}
inline CCountryRebelHooks& GetCountryRebelHooks()
{
	return TInstalled<CCountryRebelHooks>::Get();
}
