#pragma once
// CUnitEnvironment: what a unit asks of the running game (its date, the local player,
// the game's provinces and session, the screen). The game state installs its own
// implementation (SetUnitEnvironment); until it does, the default one answers as a
// program without a game: the default date, no player, no province, no session or
// screen, unit deletions that go nowhere, and an id counter of its own.

#include "core/fixedpoint.h"
#include "core/installed.h"
#include "core/list.h"
#include "core/string.h"
#include "defs/countrytag.h"
#include "text/kyvdate.h"

#include <memory>
#include <utility>
#include <vector>

class CCommand;
class CCountry;
struct SMessageToken;
using CMessageTokens = std::vector<SMessageToken>;
class CFaction;
class CGoodsPool;
class CGraphicalCultureType;
class CGraphicsOwner;
class CKyvIdler;
class CLeader;
class CModifier;
class CProvince;
class CRebelFaction;
class CSession;
class CSubUnit;
class CSubUnitDefinition;
class CTechStatistics;
class CTechnology;
class CTheatreList;
class CUnit;
struct CID;

// The goods pools of a country that its units' supply books into.
enum class EUnitSupplyPool
{
	TRADED_AWAY,         // what the country paid another for supplies its units took
	TRADED_FOR,          // what the other was paid
	UNIT_NEED,           // what the units asked for
	UNIT_CAPITAL_NEED,   // what they asked for at the capital
	UNIT_CAPITAL_DRAWN,  // what they drew there
};

// What a unit reads of its country every hour: asked once where several of them are read.
struct SUnitOwnerValues
{
	const CModifier* m_pModifier = nullptr;  // the country's global modifier
	CFixedPoint m_OfficerRatio;              // its officers against their need
	bool m_AtWar = false;
	bool m_Mobilized = false;
};

class CUnitEnvironment
{
public:
	virtual ~CUnitEnvironment() = default;

	// The game's date.
	virtual CKyvDate GetCurrentDate() const { return CKyvDate(); }
	// The local player's country (the null tag without one).
	virtual CCountryTag GetPlayerTag() const { return CCountryTag(); }
	// Whether the two countries see each other's units fully (one faction, or allies).
	virtual bool SharesIntel(const CCountryTag& first, const CCountryTag& second) const
	{
		(void)first;
		(void)second;
		return false;
	}
	// The game's province of an id; null beyond the game's table.
	virtual CProvince* GetProvince(int id) const
	{
		(void)id;
		return nullptr;
	}
	// Whether a game exists (being set up, played or cleared).
	virtual bool HasGame() const { return false; }
	// Whether the game is being cleared for the next one.
	virtual bool IsResetting() const { return false; }
	// The game's unit of an id; null when there is none.
	virtual CUnit* FindUnit(const CID& id) const
	{
		(void)id;
		return nullptr;
	}
	// Whether the running game was loaded from a save.
	virtual bool IsLoadedFromSave() const { return false; }
	// Whether the game is played with the arcade rules (the game-play setting above 0).
	virtual bool IsArcade() const { return false; }
	// Whether this machine hosts the game's session.
	virtual bool IsHost() const { return false; }
	// Whether the game is being played (not set up, not over).
	virtual bool IsInGame() const { return false; }
	// Whether the computer plays the country of the index.
	virtual bool IsAIControlled(int country) const
	{
		(void)country;
		return false;
	}
	// The same for the battles, which take every country for the computer's without a
	// game.
	virtual bool IsAIControlledOrNoGame(int country) const
	{
		(void)country;
		return true;
	}
	// The session that runs commands on every machine; null without one.
	virtual CSession* GetSession() const { return nullptr; }
	// A unit to delete once the hour's walk over the units is over.
	virtual void QueueUnitDeletion(const CID& id) { (void)id; }
	// Deletes the unit from the game at once.
	virtual void DeleteUnit(CUnit* unit) { (void)unit; }
	// The unit has come into the province, or stands there anew (placed there new, or at
	// the end of its path): the game's combats let it join a combat there, start one
	// against an enemy, or take control of the province for its side. Nothing without a
	// game.
	virtual void UnitArrived(CUnit& unit, CProvince& province) { (void)unit, (void)province; }
	// The counter that numbers new units and sub-units (one for both): the next free id.
	virtual int GetSubUnitCounter() { return m_SubUnitCounter; }
	virtual void SetSubUnitCounter(int value) { m_SubUnitCounter = value; }
	// The local player's view of the province is to be worked out again.
	virtual void QueueIntelRefresh(int province) { (void)province; }
	// The countries whose air bases take in the country's air groups: the members of its
	// faction, in the faction's order, or the country alone outside a faction.
	virtual void GetBaseSharingCountries(const CCountryTag& country, std::vector<CCountryTag>& countries) const
	{
		countries.assign(1, country);
	}

	// What the player's screen asks, which makes the game ready when it is not yet.
	// The placeholder province 0 of the game's table; null while the table is empty.
	virtual CProvince* GetPlaceholderProvince() { return nullptr; }
	// The local player's country, for the selection on the screen.
	virtual CCountryTag GetSelectingPlayerTag() { return CCountryTag(); }
	// Whether a screen shows the game, and posting a player's command through it (without
	// one the command is dropped).
	virtual bool HasScreen() { return false; }
	virtual void PostScreenCommand(std::unique_ptr<CCommand> command);
	// A screen controller's session (null for none or without a screen), and what draws
	// the units of its screen (null for a screen that draws no map).
	virtual CSession* GetScreenSession(const CKyvIdler* screen) const
	{
		(void)screen;
		return nullptr;
	}
	virtual CGraphicsOwner* GetScreenGraphics(CKyvIdler* screen) const
	{
		(void)screen;
		return nullptr;
	}
	// The unit leaves the selection of the game's screen (nothing without one).
	virtual void DeselectOnScreen(CUnit& unit) { (void)unit; }
	// The unit leaves the screen's selection and joins it again (a renamed unit).
	virtual void ReselectOnScreen(CUnit& unit) { (void)unit; }

	// What the units read of their countries and change in them: the country's own
	// answers. Without a game a country has no bonds, no modifiers, no technology, no
	// lists and no stocks, and what the units change in it goes nowhere.
	// The country's bonds toward another: at war with it, a friend (counting military
	// access when asked), an ally, friendly (one faction or allied); whether its units
	// may enter the province or reach one province from another over land.
	virtual bool IsEnemy(const CCountry& country, const CCountryTag& other) const;
	virtual bool IsFriend(const CCountry& country, const CCountryTag& other, bool countAccess) const;
	virtual bool IsAlliedWith(const CCountry& country, const CCountryTag& other) const;
	virtual bool IsFriendlyTo(const CCountry& country, const CCountryTag& other) const;
	virtual bool CanMoveInto(const CCountry& country, const CProvince* province) const;
	virtual bool CanReachOverLand(const CCountry& country, const CProvince* start, const CProvince* goal, int unused,
	                              bool safe) const;
	virtual const CFaction* GetFaction(const CCountry& country) const;
	// The country's state and values.
	virtual bool IsAtWar(const CCountry& country) const;
	virtual bool IsMobilized(const CCountry& country) const;
	virtual bool IsGovernmentInExile(const CCountry& country) const;
	virtual const CModifier& GetGlobalModifier(const CCountry& country) const;
	virtual const CTechStatistics& GetTechStatistics(const CCountry& country) const;
	virtual CFixedPoint GetOfficerRatio(const CCountry& country) const;
	virtual CFixedPoint GetManpower(const CCountry& country) const;
	// The value of the country's modifier of a name (0 for a name no modifier has).
	virtual CFixedPoint GetModifierValue(const CCountry& country, const char* name) const;
	// What a unit reads of its country every hour, in one answer.
	virtual SUnitOwnerValues GetOwnerValues(const CCountry& country) const;
	virtual int GetCapital(const CCountry& country) const;
	virtual CProvince* GetActingCapitalLocation(const CCountry& country) const;
	virtual const CGraphicalCultureType* GetGraphicalCulture(const CCountry& country) const;
	// The country's lists: its theatres, leaders, naval and air bases (province ids);
	// empty without a game.
	virtual const CTheatreList& GetTheatres(const CCountry& country) const;
	virtual const CList<CLeader*>& GetLeaders(const CCountry& country) const;
	virtual const CList<int>& GetNavalBases(CCountry& country) const;
	virtual const CList<int>& GetAirBases(CCountry& country) const;
	// The country's values for a message's texts (its name, adjective and so on); none
	// without a game.
	virtual const CList<std::pair<CString, CString>>& FillTextValues(CCountry& country) const;
	// The same values as the list messages share (CMessage::ShareValues); null without a game.
	virtual std::shared_ptr<const CMessageTokens> GetSharedTextValues(CCountry& country) const;
	// The country's units: a unit joins or leaves its list, or the list of the units it
	// lends to another; a unit too weak to go on is shattered.
	virtual void AddUnit(CCountry& country, CUnit* unit) const;
	virtual void RemoveUnit(CCountry& country, CUnit* unit) const;
	virtual void AddToSecondUnitList(CCountry& country, CUnit* unit) const;
	virtual void RemoveFromSecondUnitList(CCountry& country, CUnit* unit) const;
	virtual void ShatterUnit(CCountry& country, CUnit* unit) const;
	// The names the country's units and sub-units bear, and a new sub-unit's name.
	virtual void AddNameEntry(CCountry& country, const CString& name) const;
	virtual void RemoveNameEntry(CCountry& country, const CString& name) const;
	virtual CString GenerateSubUnitName(CCountry& country, const CSubUnitDefinition& type, const CProvince* home,
	                                    const CRebelFaction* rebels) const;
	// The texts of a sub-unit's tooltip: the display name of the country's historical
	// model closest to the sub-unit's levels, with whether it matches them exactly (false
	// when the country has no model of the type); and the country's name for a level of
	// a technology (the level's number without a game).
	virtual bool FindHistoricalModel(const CCountry& country, const CSubUnit& subUnit, CString& name,
	                                 bool& exact) const;
	virtual CString GetModelName(const CCountry& country, const CTechnology& technology, int level) const;
	// The country's officers and manpower.
	virtual CFixedPoint GetOfficers(const CCountry& country) const;
	virtual void SetOfficers(CCountry& country, const CFixedPoint& officers) const;
	virtual void ChangeManpower(CCountry& country, const CFixedPoint& amount) const;
	// The stock the country's units draw from, and the pools their supply books into
	// (without a game one pool that belongs to no country).
	virtual CGoodsPool& GetPool(CCountry& country) const;
	virtual CGoodsPool& GetSupplyPool(CCountry& country, EUnitSupplyPool pool) const;

private:
	int m_SubUnitCounter = 1;
};

// The environment in use (the default one until the game state installs its own; null
// puts the default one back). Inline: the units ask it on their hourly paths.
inline CUnitEnvironment& GetUnitEnvironment()
{
	return TInstalled<CUnitEnvironment>::Get();
}
void SetUnitEnvironment(CUnitEnvironment* environment);
