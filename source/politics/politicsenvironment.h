#pragma once
// CPoliticsEnvironment: what the politics ask of the running game and of the countries
// (country/, a floor above): the game keeps (and saves) the list of rebel factions and
// their id counter, removes units from the game, fights battles, starts wars and holds the
// diplomatic statuses between countries (diplomacy/); the countries hold their elections,
// factions and ministers and receive the news. The game state installs its own
// implementation (SetPoliticsEnvironment); until it does, the default one answers a
// program without a game: no factions, the counter at 1, no unit to remove, no battle and
// no province taken, no war and no relation, and news go to the message handler. The
// date and the provinces come from the unit environment (units/unitenvironment.h).

#include "core/fixedpoint.h"
#include "defs/countrytag.h"

#include <vector>

class CCombat;
class CCountry;
class CFaction;
class CKyvDate;
class CMessage;
class CMessageType;
class CMinister;
class CProvince;
class CRebelFaction;
class CRebelType;
class CString;
class CUnit;

// One side of a battle as the rebels weigh it: its countries, its units and its dice.
struct SPoliticsCombatSide
{
	std::vector<CCountryTag> m_Countries;
	std::vector<CUnit*> m_Units;
	int m_Dice = 0;
};

class CPoliticsEnvironment
{
public:
	virtual ~CPoliticsEnvironment() = default;

	// The faction of the type for the province (independence: the type's tag for the
	// province; nation: the last of the province owner's), or null.
	virtual CRebelFaction* FindRebelFaction(int province, const CRebelType* type) const
	{
		(void)province, (void)type;
		return nullptr;
	}
	// The first faction that holds the province or has a unit standing in it, or null.
	virtual CRebelFaction* FindRebelFactionInProvince(int province) const
	{
		(void)province;
		return nullptr;
	}
	// A new faction of the type against the province's controller, raising its first
	// unit of size regiments there; null without a game.
	virtual CRebelFaction* CreateRebelFaction(int province, CRebelType* type, int size, const CString& name)
	{
		(void)province, (void)type, (void)size, (void)name;
		return nullptr;
	}
	// The counter that numbers the rebel factions' ids: the next free number.
	virtual int GetRebelFactionCounter() const { return 1; }
	virtual void SetRebelFactionCounter(int value) { (void)value; }
	// Removes the unit from the game at once (its officers are not kept).
	virtual void DeleteUnitChecked(CUnit* unit) { (void)unit; }
	// The two sides of a battle the unit fights in, as they stand now.
	virtual void GetCombatSides(const CCombat& combat, SPoliticsCombatSide& attacker, SPoliticsCombatSide& defender) const
	{
		(void)combat, (void)attacker, (void)defender;
	}
	// What a rebel unit's rising or arrival in a province does there: it joins or starts a
	// battle, or takes the province for its side.
	virtual void OccupyProvince(CUnit& unit, CProvince& province) { (void)unit, (void)province; }
	// A revolutionary war of the rebels' new country against the country it broke away
	// from, started on the date (and named); no war without a game.
	virtual void StartRevolutionaryWar(const CCountryTag& rebels, const CCountryTag& owner, const CKyvDate& date)
	{
		(void)rebels, (void)owner, (void)date;
	}
	// The country's diplomatic relation value and threat toward the other country (0 when
	// it holds no status toward it).
	virtual CFixedPoint GetRelationValue(const CCountry& country, const CCountryTag& other) const
	{
		(void)country, (void)other;
		return CFixedPoint();
	}
	virtual CFixedPoint GetRelationThreat(const CCountry& country, const CCountryTag& other) const
	{
		(void)country, (void)other;
		return CFixedPoint();
	}

	// What the politics read and change of a country (the country of the tag, which is
	// one of the registry's). Without a game: no election held, no faction, nothing
	// joined and no seat emptied.
	// The date of the country's last election.
	virtual CKyvDate GetLastElection(const CCountryTag& country) const;
	// The faction the country belongs to (its handle, which may be the null faction).
	virtual const CFaction* GetCountryFaction(const CCountryTag& country) const
	{
		(void)country;
		return nullptr;
	}
	// The country joins the faction (as a member read from the faction's list: no news).
	virtual void JoinFaction(const CCountryTag& country, CFaction* faction) { (void)country, (void)faction; }
	// Every government seat of the country the minister holds becomes empty, and the
	// minister leaves the country's list of available ministers.
	virtual void RemoveMinister(const CCountryTag& country, CMinister& minister) { (void)country, (void)minister; }

	// The country's total industrial capacity (0 without a game).
	virtual int GetTotalIC(const CCountry& country) const
	{
		(void)country;
		return 0;
	}

	// The local player's country (the empty tag without one), as the countries know it.
	virtual CCountryTag GetLocalPlayerTag() const { return CCountryTag(); }
	// The news the politics post go where the countries' news go; without a game, to the
	// message handler.
	virtual CMessageType* GetMessageType(const CString& name);
	virtual void PostMessage(CMessage message);
};

// The environment in use (the default one until the game state installs its own; null
// puts the default one back).
CPoliticsEnvironment& GetPoliticsEnvironment();
void SetPoliticsEnvironment(CPoliticsEnvironment* environment);
