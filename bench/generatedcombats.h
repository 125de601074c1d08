#pragma once
// What the combat benchmarks on the generated world share: the countries that fight, the
// wars between them, and the naval battles, air battles and bombings they fight, made
// through the combat manager as the game makes them.

#include "combat/combat.h"
#include "combat/combatmanager.h"
#include "country/country.h"
#include "diplomacy/war.h"
#include "gamestate/currentgamestate.h"
#include "generatedunits.h"
#include "map/province.h"
#include "map/provincetemplate.h"
#include "orders/airmissions.h"
#include "technology/subunitdefinitions.h"
#include "units/subunit.h"
#include "units/unit.h"

#include <vector>

namespace GeneratedCombats
{
// The countries with land of their own, rebels apart, in the game's order.
inline std::vector<CCountry*> FightingCountries()
{
	std::vector<CCountry*> countries;
	for (CCountry* country : GetCurrentGameState()->GetCountries())
		if (country != nullptr && !country->GetTag().IsRebel() && !LandProvincesOf(*country).empty())
			countries.push_back(country);
	return countries;
}

// The n-th pair of countries (attacker first), at war with each other.
inline std::pair<CCountry*, CCountry*> EnemiesOf(const std::vector<CCountry*>& countries, int n)
{
	const size_t pair = static_cast<size_t>(n) % (countries.size() / 2);
	CCountry* attacker = countries[2 * pair];
	CCountry* defender = countries[2 * pair + 1];
	if (!attacker->IsEnemy(defender->GetTag()))
	{
		CWarList::GetInstance().StartWar(attacker->GetTag(), defender->GetTag(),
		                                 GetCurrentGameState()->GetCurrentDate(), false);
		attacker->SetAtWar(true);
		defender->SetAtWar(true);
	}
	return {attacker, defender};
}

// Naval battles: three fleets of ten destroyers a side, whose hulls are made thick so that
// none sinks between two repairs.
constexpr int FLEETS_PER_SIDE = 3;
constexpr int SHIPS_PER_FLEET = 10;

inline CUnit* RaiseFleet(CCountry& country, CProvince& sea, const CSubUnitDefinition& type)
{
	CNavy* fleet = RaiseUnit<CNavy>(country, type, SHIPS_PER_FLEET);
	fleet->RecalculateCombinedDefinition();
	// Each ship's own hull (not the fleet's, which the crowding penalty reads).
	for (CSubUnit* ship : *fleet)
		ship->GetDefinition().SetStatistic(STAT_HULL, CFixedPoint(100));
	fleet->SetLocation(&sea);
	return fleet;
}

// Full strength and organisation for every ship, and no fleet breaking off.
inline void RefreshFleets(const std::vector<CUnit*>& fleets)
{
	for (CUnit* fleet : fleets)
		fleet->SetDisengage(0);
	RestoreSubUnits(fleets);
}

struct SBattle
{
	CProvince* place = nullptr;
	int kind = 0;
	std::vector<CUnit*> attackers;
	std::vector<CUnit*> defenders;
};

// The battle made again in the manager: its first units, then the others of each side.
inline bool MakeCombat(const SBattle& battle)
{
	CCombat* combat = GetCurrentGameState()->GetCombatManager().CreateCombat(
	    battle.place, battle.kind, battle.attackers.front(), battle.defenders.empty() ? nullptr : battle.defenders.front());
	if (combat == nullptr)
		return false;
	for (CUnit* unit : battle.attackers)
		combat->AddAttacker(unit);
	for (CUnit* unit : battle.defenders)
		combat->AddDefender(unit);
	return true;
}

inline bool RaiseNavalBattles(int count, std::vector<SBattle>& battles, std::vector<CUnit*>& fleets)
{
	FindBrigadeType();  // loads the unit types of data/ when the world has none
	const CSubUnitDefinition* destroyer = GetSubUnitDataBase().FindByKey(CString("destroyer"));
	const std::vector<CCountry*> countries = FightingCountries();
	std::vector<CProvince*> seas;
	for (int id = 1; id < GetCurrentGameState()->GetProvinceSlotCount(); ++id)
		if (CProvince* province = GetCurrentGameState()->GetProvince(id);
		    province != nullptr && province->GetTemplate() != nullptr && !province->GetTemplate()->IsLand())
			seas.push_back(province);
	if (destroyer == nullptr || countries.size() < 2 || seas.empty())
		return false;
	for (int n = 0; n < count; ++n)
	{
		const auto [attacker, defender] = EnemiesOf(countries, n);
		SBattle battle;
		battle.place = seas[static_cast<size_t>(n) % seas.size()];
		battle.kind = CCombat::NAVAL;
		for (int at = 0; at < FLEETS_PER_SIDE; ++at)
		{
			battle.attackers.push_back(RaiseFleet(*attacker, *battle.place, *destroyer));
			battle.defenders.push_back(RaiseFleet(*defender, *battle.place, *destroyer));
		}
		fleets.insert(fleets.end(), battle.attackers.begin(), battle.attackers.end());
		fleets.insert(fleets.end(), battle.defenders.begin(), battle.defenders.end());
		battles.push_back(battle);
	}
	RefreshFleets(fleets);
	return true;
}

// Air battles: two air groups of three interceptor wings a side over a province of the
// defender.
constexpr int GROUPS_PER_SIDE = 2;
constexpr int WINGS_PER_GROUP = 3;

inline CUnit* RaiseAirGroup(CCountry& country, CProvince& place, const CSubUnitDefinition& type)
{
	CAir* air = RaiseUnit<CAir>(country, type, WINGS_PER_GROUP);
	air->RecalculateCombinedDefinition();
	air->SetLocation(&place);
	return air;
}

inline bool RaiseAirBattles(int count, std::vector<SBattle>& battles, std::vector<CUnit*>& groups)
{
	FindBrigadeType();
	const CSubUnitDefinition* interceptor = GetSubUnitDataBase().FindByKey(CString("interceptor"));
	const std::vector<CCountry*> countries = FightingCountries();
	if (interceptor == nullptr || countries.size() < 2)
		return false;
	for (int n = 0; n < count; ++n)
	{
		const auto [attacker, defender] = EnemiesOf(countries, n);
		const std::vector<CProvince*> provinces = LandProvincesOf(*defender);
		SBattle battle;
		battle.place = provinces[static_cast<size_t>(n) % provinces.size()];
		battle.kind = CCombat::AIR;
		for (int at = 0; at < GROUPS_PER_SIDE; ++at)
		{
			battle.attackers.push_back(RaiseAirGroup(*attacker, *battle.place, *interceptor));
			battle.defenders.push_back(RaiseAirGroup(*defender, *battle.place, *interceptor));
		}
		groups.insert(groups.end(), battle.attackers.begin(), battle.attackers.end());
		groups.insert(groups.end(), battle.defenders.begin(), battle.defenders.end());
		battles.push_back(battle);
	}
	return true;
}

// Bombings: every other one a ground bombing of three heavy bombers on a strategic bombing
// of a defender's province, the others a land bombing of three tactical bombers on an
// interdiction against a division of three brigades there. Their bombing pause is kept up,
// so that a bombing that ends starts no other by itself.
constexpr int BOMBERS_PER_GROUP = 3;
constexpr int BRIGADES_PER_DIVISION = 3;

inline bool RaiseBombings(int count, std::vector<SBattle>& battles, std::vector<CUnit*>& units)
{
	const CSubUnitDefinition* brigade = FindBrigadeType();
	const CSubUnitDefinition* heavy = GetSubUnitDataBase().FindByKey(CString("strategic_bomber"));
	const CSubUnitDefinition* tactical = GetSubUnitDataBase().FindByKey(CString("tactical_bomber"));
	const std::vector<CCountry*> countries = FightingCountries();
	if (brigade == nullptr || heavy == nullptr || tactical == nullptr || countries.size() < 2)
		return false;
	for (int n = 0; n < count; ++n)
	{
		const auto [attacker, defender] = EnemiesOf(countries, n);
		const std::vector<CProvince*> provinces = LandProvincesOf(*defender);
		SBattle battle;
		// Away from the air battles' provinces.
		battle.place = provinces[static_cast<size_t>(n + 1) % provinces.size()];
		const bool ground = n % 2 == 0;
		battle.kind = ground ? CCombat::GROUND_BOMBING : CCombat::LAND_BOMBING;
		CAir* bombers = RaiseUnit<CAir>(*attacker, ground ? *heavy : *tactical, BOMBERS_PER_GROUP);
		bombers->RecalculateCombinedDefinition();
		bombers->SetLocation(battle.place);
		bombers->SetOrder(CreateAirMission(ground ? EAirMission::STRATEGIC_BOMB : EAirMission::INTERDICTION, bombers,
		                                   battle.place));
		bombers->SetRecentBombingHours(1 << 20);
		battle.attackers.push_back(bombers);
		units.push_back(bombers);
		if (!ground)
		{
			CArmy* division = RaiseUnit<CArmy>(*defender, *brigade, BRIGADES_PER_DIVISION);
			division->RecalculateCombinedDefinition();
			division->SetLocation(battle.place);
			battle.defenders.push_back(division);
			units.push_back(division);
		}
		battles.push_back(battle);
	}
	return true;
}
}  // namespace GeneratedCombats
