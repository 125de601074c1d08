#pragma once
// CCountryEnvironment: what a country asks of the running game and of the map. The game
// state installs its own implementation (SetCountryEnvironment); until it does, the
// default one answers a game that has not started: the default date, normal difficulty,
// no player, and provinces that give nothing.

#include "core/fixedpoint.h"
#include "core/string.h"
#include "country/countrytag.h"
#include "text/kyvdate.h"

#include <algorithm>
#include <utility>
#include <vector>

class CCountry;
class CFaction;
class CModifier;
class CRule;
class CStaticModifier;
class CUnit;

// What the country recalculation reads of a province. The map's adapter keeps one per
// province, so that a lookup is a plain read.
struct SCountryProvince
{
	int m_Id = 0;
	int m_Owner = 0;                // country index; 0 for none
	int m_Controller = 0;           // country index; 0 for none
	std::vector<int> m_Adjacent;    // neighbouring province ids, in adjacency order
	std::vector<int> m_Cores;       // indexes of the countries holding a core
	int m_VictoryPoints = 0;
	bool m_Port = false;
	int m_NavalBase = 0;            // current levels
	int m_AirBase = 0;
	int m_Continent = 0;
	int m_OwnerArea = 0;            // 0 for none
	CFixedPoint m_Manpower;
	int m_Weight = 0;
	CFixedPoint m_LocalIC;          // the province's "local_ic" modifier value
	// Building levels, as (building type index, level) pairs.
	std::vector<std::pair<int, int>> m_Buildings;

	bool IsCore(int country) const { return std::find(m_Cores.begin(), m_Cores.end(), country) != m_Cores.end(); }
};

class CCountryEnvironment
{
public:
	virtual ~CCountryEnvironment();

	virtual CKyvDate GetCurrentDate() const;
	// 0 very easy ... 2 normal ... 4 very hard.
	virtual int GetDifficulty() const;
	// True when no player controls the country.
	virtual bool IsAIControlled(const CCountryTag& country) const;
	// The local player's country (the empty tag without one).
	virtual CCountryTag GetLocalPlayerTag() const;
	// Removes a unit from the game: from its country's list, the unit registry and the
	// map, then deletes it. The default removes it from the country and deletes it.
	virtual void DeleteUnitChecked(CUnit* unit, CCountry& owner);

	// Provinces, by id.
	// The modifier of a province (null when it has none).
	virtual const CModifier* GetProvinceModifier(int province) const;
	// The province's leadership after its local modifiers, never below 0.
	virtual CFixedPoint GetProvinceLeadership(int province) const;
	// The province of an id, or null when there is none.
	virtual const SCountryProvince* GetProvince(int province) const;
	// The owner and controller of a province (country indexes, 0 for none), as its record
	// gives them, without the rest of the record; false when there is no such province.
	// The border walks ask it for every neighbour of every province a country owns.
	virtual bool GetProvinceHolders(int province, int& owner, int& controller) const;
	// The victory points and the current naval and air base levels of a province, as its
	// record gives them, without the rest of the record; false when there is no such
	// province. Every recalculation asks it for every province the country controls.
	virtual bool GetProvinceBases(int province, int& victoryPoints, int& navalBase, int& airBase) const;

	// True while a game runs (not while a new game or a save is being set up).
	virtual bool IsGameRunning() const;
	// The game-play options of the game ("setgameplayoptions"), by index; 0 when unset.
	virtual int GetGameplayOption(int index) const;
	// Tells the screen that a country's data changed; nothing without a screen.
	virtual void OnCountryChanged(const CCountryTag& country);
	// Asks the game state to refresh a country's view (-1: every country).
	virtual void AddRefreshRequest(int country);

	// Factions. A country's faction is a handle; the default answers from the CFaction
	// itself, where the null faction is the invalid one. Null is never valid.
	virtual bool IsValidFaction(const CFaction* faction) const;
	// The faction that stands for none; a country that leaves its faction gets it.
	virtual CFaction* GetNullFaction() const;
	// The members of a faction, in the faction's order.
	virtual void GetFactionMembers(const CFaction* faction, std::vector<CCountryTag>& members) const;
	// The number of members, and the first (the empty tag for none); both 0 / empty for
	// an invalid faction.
	virtual int GetFactionMemberCount(const CFaction* faction) const;
	virtual CCountryTag GetFactionLeader(const CFaction* faction) const;
	// The modifier every member of the faction gets; null for none.
	virtual const CModifier* GetFactionModifier(const CFaction* faction) const;
	// The static modifier named by the faction's "influence" key; null for none.
	virtual const CStaticModifier* GetFactionInfluenceModifier(const CFaction* faction) const;
	// The faction's key, as its history entries write it.
	virtual CString GetFactionKey(const CFaction* faction) const;
	// The rules the faction's members play by; null for none.
	virtual const CRule* GetFactionRules(const CFaction* faction) const;
	// Takes a country out of a faction's members.
	virtual void RemoveFactionMember(CFaction* faction, const CCountryTag& country);
	// Makes a country the last member of a faction (nothing when it is one already).
	virtual void AddFactionMember(CFaction* faction, const CCountryTag& country);
	// The faction's neutrality value (the null faction's own too); 0 for null.
	virtual int GetFactionNeutrality(const CFaction* faction) const;
};

// The installed environment (the default one until something is installed).
CCountryEnvironment& GetCountryEnvironment();
// Installs an environment, which stays the caller's; null puts the default back.
void SetCountryEnvironment(CCountryEnvironment* environment);
