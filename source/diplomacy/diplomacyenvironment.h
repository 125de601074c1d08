#pragma once
// CDiplomacyEnvironment: what the diplomatic actions and commands ask of the running game
// beyond the countries: its diplomacy, its screen, who plays which country from which machine, the
// local player's automation, the yes-men switch, the id counter of new convoys and the
// production lines a licence starts. The game state installs its own implementation
// (SetDiplomacyEnvironment); until it does, the default one answers as a program without
// a game: a diplomacy of its own that nothing else reads, no screen, no players, nothing automated, no yes-men country, id 0 and no
// production started. The provinces and the intel refresh come from the unit environment
// (units/unitenvironment.h), as do the countries' factions, acting capitals and message
// values.
//
// The relations, statuses and wars also read and change their countries through it: the
// countries' date, player and factions as the countries themselves see them, the messages
// they post, and each country's statuses, standing, modifiers, provinces and convoys.
// Without a game a country has no statuses, no provinces and no convoys, is nobody's
// subject, and what diplomacy changes in it goes nowhere.

#include "core/installed.h"
#include "core/list.h"
#include "core/string.h"
#include "defs/countrytag.h"
#include "text/kyvdate.h"

#include <initializer_list>
#include <vector>

class CConvoy;
class CCountry;
class CDiplomacy;
class CDiplomacyStatus;
class CFaction;
class CKyvIdler;
class CMessage;
class CMessageType;
class COwnerArea;
class CProvince;
class CRule;
class CStaticModifier;
class CSubUnitDefinition;
struct CID;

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

	// The countries' own answers (country/countryenvironment.h): the date, the local
	// player's country, whether the computer plays a country, and the factions' validity,
	// keys and influence modifiers (without a game, the faction's own).
	virtual CKyvDate GetCurrentDate() const { return CKyvDate(); }
	virtual CCountryTag GetLocalPlayerTag() const { return CCountryTag(); }
	virtual bool IsAIControlled(const CCountryTag& country) const
	{
		(void)country;
		return true;
	}
	virtual bool IsValidFaction(const CFaction* faction) const;
	virtual CString GetFactionKey(const CFaction* faction) const;
	virtual const CStaticModifier* GetFactionInfluenceModifier(const CFaction* faction) const;

	// The countries' messages (country/countrymessages.h): a type by name, whether a
	// message of it would be seen, and posting one. Without a game the message handler's.
	virtual CMessageType* GetMessageType(const CString& name);
	virtual bool IsMessageSeen(const CMessageType& type);
	virtual void PostMessage(CMessage message);

	// A country's tag, its status toward the country of an index (null outside the
	// register) and all its statuses.
	virtual CCountryTag GetTag(const CCountry& country) const;
	virtual CDiplomacyStatus* GetRelation(const CCountry& country, int index) const
	{
		(void)country, (void)index;
		return nullptr;
	}
	virtual const std::vector<CDiplomacyStatus*>& GetRelations(const CCountry& country) const;
	// Whether it owns a province, is another's subject, leads its faction; its capital.
	virtual bool Exists(const CCountry& country) const
	{
		(void)country;
		return false;
	}
	virtual bool IsSubject(const CCountry& country) const
	{
		(void)country;
		return false;
	}
	virtual bool IsFactionLeader(const CCountry& country) const
	{
		(void)country;
		return false;
	}
	virtual int GetCapitalId(const CCountry& country) const
	{
		(void)country;
		return 0;
	}
	// It looks for its overlord again, and its war state (the war starting or read).
	virtual void UpdateOverlord(CCountry& country) { (void)country; }
	virtual void UpdateWarStatus(CCountry& country, bool starting) { (void)country, (void)starting; }
	// The country left a war in the game (the game report counts it).
	virtual void CountWarLeft(CCountry& country) { (void)country; }
	// Its static modifiers: whether it holds one, a timed one by name for the days (-1
	// for ever), and taking one off again (its modifiers recalculated).
	virtual bool HasStaticModifier(const CCountry& country, const CStaticModifier* modifier) const
	{
		(void)country, (void)modifier;
		return false;
	}
	virtual void AddTimedModifier(CCountry& country, const CString& name, int days) { (void)country, (void)name, (void)days; }
	virtual void RemoveTimedModifier(CCountry& country, const CStaticModifier* modifier) { (void)country, (void)modifier; }
	// Its rules, owner areas, owned and controlled provinces (ids) and the sum of its
	// provinces' war values.
	virtual const CRule& GetRules(const CCountry& country) const;
	virtual const CList<COwnerArea*>& GetOwnerAreas(const CCountry& country) const;
	virtual const CList<int>& GetOwnedProvinces(const CCountry& country) const;
	virtual const CList<int>& GetControlledProvinces(CCountry& country) const;
	virtual int GetTotalProvinceValue(const CCountry& country) const
	{
		(void)country;
		return 0;
	}

	// Convoys: the one of an id (the game's registry first, else the convoys of the
	// countries named, in their order), its id, its ends' provinces, and whether it
	// carries a trade route's goods.
	virtual CConvoy* FindConvoy(const CID& id, std::initializer_list<CCountryTag> owners) const;
	virtual CID GetConvoyId(const CConvoy& convoy) const;
	virtual CProvince* GetConvoyStart(const CConvoy& convoy) const
	{
		(void)convoy;
		return nullptr;
	}
	virtual CProvince* GetConvoyEnd(const CConvoy& convoy) const
	{
		(void)convoy;
		return nullptr;
	}
	virtual void SetConvoyTrade(CConvoy& convoy, bool trade) { (void)convoy, (void)trade; }
};

// The environment in use (the default one until the game state installs its own; null
// puts the default one back). Inline: the relations ask it for their statuses every day.
inline CDiplomacyEnvironment& GetDiplomacyEnvironment()
{
	return TInstalled<CDiplomacyEnvironment>::Get();
}
void SetDiplomacyEnvironment(CDiplomacyEnvironment* environment);
