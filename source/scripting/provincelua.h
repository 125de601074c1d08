#pragma once
// How units, constructions and wars reach the scripts. The three can go at any game
// update, so a script never holds their address: it holds a handle that finds the object
// again on every use, answers nil where a lookup finds nothing and raises a Lua error
// when a method is called on an object that is gone.
//
// - A unit (Lua "CUnit") is a TScriptHandle<CUnit>: its id.
// - A construction (Lua "CConstruction", "CMilitaryConstruction") and a brigade of one
//   (Lua "CBrigadeConstructionDefinition") are found again in their country's
//   construction list, by address and id together; the address is only compared, never
//   followed, until the list shows it.
// - A war (Lua "CWar") has no id: it is found again as the war the first country's
//   diplomatic status toward the second holds.
// - A diplomatic status (Lua "CDiplomacyStatus") is found again as the first country's
//   status toward the second: a load makes every status anew.
//
// Other groups that hand these objects to scripts push them with the functions below.

#include "core/id.h"
#include "country/countrytag.h"
#include "scripting/luabinding.h"

struct lua_State;
class CBrigadeConstructionDefinition;
class CConstruction;
class CMilitaryConstruction;
class CDiplomacyStatus;
class CProvince;
class CUnit;
class CWar;

using CScriptUnit = TScriptHandle<CUnit>;

class CScriptConstruction
{
public:
	CScriptConstruction() = default;
	explicit CScriptConstruction(const CConstruction* construction);

	// The construction, or null once its country's list no longer holds it.
	CConstruction* Get() const;
	// The construction; a CScriptError once it is gone.
	CConstruction& Require() const;

private:
	CCountryTag m_Country;
	CID m_Id;
	const CConstruction* m_pAddress = nullptr;
};

// The same construction seen as a military one (Lua base "CConstruction").
class CScriptMilitaryConstruction : public CScriptConstruction
{
public:
	CScriptMilitaryConstruction() = default;
	explicit CScriptMilitaryConstruction(const CMilitaryConstruction* construction);

	CMilitaryConstruction* GetMilitary() const;
	CMilitaryConstruction& RequireMilitary() const;
};

// One brigade of a military construction, by its position there.
class CScriptBrigade
{
public:
	CScriptBrigade() = default;
	CScriptBrigade(const CMilitaryConstruction* construction, int position);

	// The brigade, or null once the construction is gone or has fewer brigades.
	const CBrigadeConstructionDefinition* Get() const;
	const CBrigadeConstructionDefinition& Require() const;

private:
	CScriptMilitaryConstruction m_Construction;
	int m_Position = 0;
	const CBrigadeConstructionDefinition* m_pAddress = nullptr;
};

class CScriptWar
{
public:
	CScriptWar() = default;
	CScriptWar(const CCountryTag& holder, const CCountryTag& target) : m_Holder(holder), m_Target(target) {}

	// The war between the two countries, or null when they are at peace now.
	CWar* Get() const;
	CWar& Require() const;

private:
	CCountryTag m_Holder;
	CCountryTag m_Target;
};

class CScriptDiplomacyStatus
{
public:
	CScriptDiplomacyStatus() = default;
	CScriptDiplomacyStatus(const CCountryTag& holder, const CCountryTag& target) : m_Holder(holder), m_Target(target) {}

	// The holder's status toward the target, or null once the holder is gone.
	CDiplomacyStatus* Get() const;
	// The status; a CScriptError once it is gone.
	CDiplomacyStatus& Require() const;
	const CCountryTag& GetHolder() const { return m_Holder; }
	const CCountryTag& GetTarget() const { return m_Target; }

private:
	CCountryTag m_Holder;
	CCountryTag m_Target;
};

// The script's value of the holder's status toward the target: a handle, or nil when the
// holder has no status toward it.
void PushScriptStatus(lua_State* L, const CCountryTag& holder, const CCountryTag& target);

// Push the script's object for the game's (nil for null).
// A province is the same kept value day after day (by its id, while the id names the same
// province): a script's walk over a country's provinces wraps none of them anew.
void PushScriptProvince(lua_State* L, CProvince* province);
void PushScriptUnit(lua_State* L, const CUnit* unit);
void PushScriptConstruction(lua_State* L, const CConstruction* construction);

// The number of sub-unit definitions the scripts see (the null type at index 0 left out).
int GetScriptSubUnitCount();
