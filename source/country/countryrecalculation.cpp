// The country recalculation: lists, counters and ratios derived from the relations, the
// provinces, the units and the constructions, rebuilt from scratch on every call.

#include "country/country.h"

#include "combat/combat.h"
#include "country/countryenvironment.h"
#include "diplomacy/diplomacystatus.h"
#include "economy/construction.h"
#include "map/building.h"
#include "politics/spypresence.h"
#include "units/unit.h"

#include <algorithm>
#include <cstdint>

namespace
{
constexpr int DAYS_BETWEEN_STRATEGY_EVALUATIONS = 10;
constexpr int PACT_BALANCE_INTERVAL_DAYS = 7;
// The game-play option that turns on the daily supply and fuel accounting of units.
constexpr int GAMEPLAY_OPTION_UNIT_USAGE = 1;

bool Contains(const CList<CCountryTag>& list, const CCountryTag& tag)
{
	for (const CCountryTag& entry : list)
		if (entry == tag)
			return true;
	return false;
}
}  // namespace

bool CCountry::IsNeighbour(int index) const
{
	return index >= 0 && index < static_cast<int>(m_is_neighbour.size()) && m_is_neighbour[static_cast<size_t>(index)] != 0;
}

int CCountry::GetBorderLength(int index) const
{
	if (index < 0 || index >= static_cast<int>(m_border_length.size()))
		return 0;
	return m_border_length[static_cast<size_t>(index)];
}

void CCountry::CountUnits()
{
	const CCountryEnvironment& environment = GetCountryEnvironment();
	CCountryDataBase& countries = CCountryDataBase::GetInstance();

	if (environment.GetGameplayOption(GAMEPLAY_OPTION_UNIT_USAGE) > 0)
	{
		CGoodsPool& usage = m_goods_pools[POOL_USAGE];
		usage.Clear();
		for (const CList<CUnit*>* list : {&m_units, &m_lent_units})
			for (const CUnit* unit : *list)
			{
				if (unit->GetSupplyConsumption() > CFixedPoint())
					usage.Add(0, unit->GetSupplyConsumption());
				if (unit->GetFuelConsumption() > CFixedPoint())
					usage.Add(1, unit->GetFuelConsumption());
			}
	}

	// A combat several of the country's armies fight in counts once.
	std::vector<const CCombat*>& seenCombats = m_seen_combats;
	seenCombats.clear();
	const int rebels = countries.FindTag("REB").GetIndex();
	for (const CUnit* unit : m_units)
	{
		if (unit->IsAir() && unit->IsOnStrikeMission())
		{
			++m_air_strike_missions;
			continue;
		}
		if (unit->IsNavy())
		{
			if (unit->IsInCombat())
				++m_navies_in_combat;
			continue;
		}
		if (!unit->IsArmy() || !unit->IsInCombat())
			continue;
		for (const CCombat* combat : unit->GetCombatList())
		{
			if (std::find(seenCombats.begin(), seenCombats.end(), combat) != seenCombats.end())
				continue;
			seenCombats.push_back(combat);
			const SCountryProvince* location = environment.GetProvince(combat->GetLocation());
			const int controller = location != nullptr ? location->m_Controller : 0;
			if (controller == m_tag.GetIndex())
			{
				++m_home_ground_combats;
				continue;
			}
			const CCountry* controllerCountry = controller != 0 ? countries.GetCountry(controller) : nullptr;
			const CDiplomacyStatus* status = controllerCountry != nullptr ? controllerCountry->GetRelation(m_tag.GetIndex()) : nullptr;
			const bool atWar = status != nullptr && status->HasWar();
			const bool rebelSide = m_tag.IsRebel() || (rebels != 0 && controller == rebels);
			if (atWar || rebelSide)
				++m_hostile_ground_combats;
			else
				++m_home_ground_combats;
		}
	}
}

void CCountry::RecountUnits()
{
	// Own units, the units faction members lent to this country, and the waiting
	// deployments (which carry no sub-units until deployments know their units).
	int subUnits = 0;
	int landSubUnits = 0;
	for (const CUnit* unit : m_units)
	{
		subUnits += unit->GetSubUnitCount();
		landSubUnits += unit->GetLandSubUnitCount();
	}
	const CCountryEnvironment& environment = GetCountryEnvironment();
	if (environment.IsValidFaction(m_faction))
	{
		std::vector<CCountryTag>& members = m_faction_members;
		environment.GetFactionMembers(m_faction, members);
		for (const CCountryTag& member : members)
		{
			const CCountry* country = member.GetCountry();
			if (country == nullptr || country == this)
				continue;
			for (const CUnit* unit : country->m_lent_units)
				if (unit->GetExpeditionaryOwner() == m_tag)
				{
					subUnits += unit->GetSubUnitCount();
					landSubUnits += unit->GetLandSubUnitCount();
				}
		}
	}
	m_subunit_tally = subUnits;
	m_brigade_count = CFixedPoint(landSubUnits);
	// Every land sub-unit needs one officer.
	m_officers_needed = landSubUnits;
}

int CCountry::Recalculate()
{
	if (m_tag.GetIndex() == 0 || m_tag.IsRebel())
		return 0;
	CCountryEnvironment& environment = GetCountryEnvironment();
	CCountryDataBase& countries = CCountryDataBase::GetInstance();
	const int self = m_tag.GetIndex();

	m_victory_point_sums[0] = 0;
	m_victory_point_sums[1] = 0;
	m_rebel_held[0] = 0;
	m_rebel_held[1] = 0;
	m_subunit_tally = 0;
	for (CList<CCountryTag>* list : {&m_neighbours, &m_allies, &m_war_partners, &m_friends, &m_continental_war_allies,
	                                 &m_vassals, &m_guarantors, &m_warnings, &m_spying_on_us})
		list->RemoveAll();
	m_war_partners.AddTail(m_tag);
	m_air_bases.RemoveAll();
	m_naval_bases.RemoveAll();
	m_recalc_flag = false;
	m_highest_threat = CCountryTag();
	std::fill(m_is_neighbour.begin(), m_is_neighbour.end(), static_cast<unsigned char>(0));
	std::fill(m_border_length.begin(), m_border_length.end(), 0);
	m_port_manpower = 0;
	m_connected_ports = 0;
	m_port_count = 0;
	m_ally_count = 0;
	m_vassal_count = 0;
	m_province_weight = 0;
	m_navies_in_combat = 0;
	m_hostile_ground_combats = 0;
	m_home_ground_combats = 0;
	m_air_strike_missions = 0;
	const int buildingTypes = CBuildingDataBase::GetInstance().GetCount();
	m_core_building_levels.assign(static_cast<size_t>(buildingTypes), 0);
	auto addCoreBuilding = [&](int type, int level) {
		if (type >= 0 && type < buildingTypes)
			m_core_building_levels[static_cast<size_t>(type)] += level;
	};

	CountUnits();

	const SCountryProvince* capital = environment.GetProvince(m_acting_capital);
	const int capitalContinent = capital != nullptr ? capital->m_Continent : 0;
	const int capitalArea = capital != nullptr ? capital->m_OwnerArea : 0;
	const int rebels = countries.FindTag("REB").GetIndex();
	int64_t borderTotal = 0;

	for (int id : m_owned_provinces)
	{
		const SCountryProvince* province = environment.GetProvince(id);
		if (province == nullptr)
			continue;
		if (rebels != 0 && province->m_Controller == rebels)
		{
			++m_rebel_held[0];
			++m_rebel_held[1];
		}
		m_victory_point_sums[1] += province->m_VictoryPoints * 1000;
		if (province->IsCore(self))
			for (const auto& [type, level] : province->m_Buildings)
				addCoreBuilding(type, level);
		m_province_weight += province->m_Weight;
		if (province->m_Owner != 0 && province->m_Port && province->m_NavalBase > 0)
		{
			++m_port_count;
			const bool inCapitalArea = capitalArea != 0 && province->m_OwnerArea == capitalArea;
			if (inCapitalArea)
				++m_connected_ports;
			int64_t manpower = province->m_Manpower.GetRaw();
			if (province->m_Continent != capitalContinent && inCapitalArea)
				manpower = manpower * 1000 / 20000;
			if (!inCapitalArea)
				manpower = manpower * 1000 / 4000;
			m_port_manpower += static_cast<int>(manpower * 1000 / 2000);
		}
		for (int adjacentId : province->m_Adjacent)
		{
			const SCountryProvince* adjacent = environment.GetProvince(adjacentId);
			if (adjacent == nullptr || adjacent->m_Owner != adjacent->m_Controller || adjacent->m_Owner == 0 ||
			    adjacent->m_Owner == self || adjacent->m_Owner >= static_cast<int>(m_is_neighbour.size()))
				continue;
			const size_t owner = static_cast<size_t>(adjacent->m_Owner);
			if (m_is_neighbour[owner] == 0)
				m_neighbours.AddTail(countries.GetTag(adjacent->m_Owner));
			m_is_neighbour[owner] = 1;
			m_border_length[owner] += 1000;
			borderTotal += 1000;
		}
	}

	// Buildings under construction count as one level each, in a core province or
	// without a province.
	for (const CConstruction* construction : m_constructions)
	{
		if (!construction->BuildsBuilding())
			continue;
		const auto* building = static_cast<const CBuildingConstruction*>(construction);
		const int provinceId = building->GetProvince();
		const SCountryProvince* province = provinceId != 0 ? environment.GetProvince(provinceId) : nullptr;
		if (provinceId == 0 || (province != nullptr && province->IsCore(self)))
			addCoreBuilding(building->GetBuilding(), 1000);
	}

	for (int id : m_controlled_provinces)
	{
		const SCountryProvince* province = environment.GetProvince(id);
		if (province == nullptr)
			continue;
		m_victory_point_sums[0] += province->m_VictoryPoints * 1000;
		if (province->m_NavalBase > 0)
			m_naval_bases.AddTail(id);
		if (province->m_AirBase > 0)
			m_air_bases.AddTail(id);
	}

	const bool gameRunning = environment.IsGameRunning();
	const CKyvDate today = environment.GetCurrentDate();
	const bool inFaction = environment.IsValidFaction(m_faction);
	CFixedPoint highestThreat;
	for (int index = 1; index < countries.GetCount(); ++index)
	{
		CCountry* other = countries.GetCountry(index);
		if (index == self || other == nullptr || other->GetTag().IsRebel() || !other->Exists())
			continue;
		CDiplomacyStatus* status = GetRelation(index);
		if (status == nullptr)
			continue;
		const CCountryTag tag = countries.GetTag(index);
		if (const CSpyPresence* spies = other->GetSpyPresence(self); spies != nullptr && spies->GetLevel() > CFixedPoint())
			m_spying_on_us.AddTail(tag);
		if (status->HasAlliance())
		{
			++m_ally_count;
			m_allies.AddTail(tag);
		}
		if (status->IsFightingWarTogether())
			m_war_partners.AddTail(tag);
		if (status->IsGuaranteed())
			m_guarantors.AddTail(tag);
		if (status->IsOverlord())
		{
			++m_vassal_count;
			m_vassals.AddTail(tag);
		}
		// Pact balances are refreshed at most weekly while a game runs.
		if (status->HasNap())
		{
			if (!gameRunning || today.GetDayOfYear() % PACT_BALANCE_INTERVAL_DAYS == 0 || status->GetPactBalance() < CFixedPoint())
				status->RecalculatePactBalance();
		}
		const bool sameFaction = inFaction && m_faction == other->m_faction;
		if (status->HasAlliance() || status->IsVassal() || status->IsOverlord() || sameFaction)
		{
			m_friends.AddTail(tag);
		}
		else if (m_highest_threat.IsNull() || status->GetThreat() > highestThreat)
		{
			m_highest_threat = tag;
			highestThreat = status->GetThreat();
		}
		bool holdsCores = false;
		for (int core : m_core_provinces)
		{
			const SCountryProvince* province = environment.GetProvince(core);
			if (province != nullptr && province->m_Owner == index)
			{
				holdsCores = true;
				break;
			}
		}
		status->SetHoldsCores(holdsCores);
	}

	if (inFaction)
	{
		environment.GetFactionMembers(m_faction, m_faction_members);
		for (const CCountryTag& member : m_faction_members)
		{
			if (member.IsNull() || member == m_tag || Contains(m_allies, member))
				continue;
			m_allies.AddTail(member);
			++m_ally_count;
		}
	}

	for (const CCountryTag& allyTag : m_allies)
	{
		const CCountry* ally = allyTag.GetCountry();
		if (ally == nullptr || ally->IsGovernmentInExile() || !ally->IsAtWar() || ally->m_max_ic < m_max_ic / 2)
			continue;
		const SCountryProvince* allyCapital = environment.GetProvince(ally->GetCapital());
		if (allyCapital != nullptr && allyCapital->m_Continent == capitalContinent)
			m_continental_war_allies.AddTail(allyTag);
	}

	if (borderTotal > 0)
		for (int& length : m_border_length)
			length = static_cast<int>(int64_t{length} * 1000 / borderTotal);

	if (gameRunning)
	{
		const int32_t hours = today.GetHourCount() - m_ai_strategy.GetLastEvaluation().GetHourCount();
		if (hours / 24 >= DAYS_BETWEEN_STRATEGY_EVALUATIONS)
		{
			m_ai_strategy.Recalculate(today);
			m_ai_strategy.SetTheatresOutdated(true);
		}
	}

	// Industrial weight held. The technology's "ic_modifier" scales every province
	// alike; research gives none yet, so the weight is the local industry itself.
	int64_t totalWeight = 0;
	int64_t controlledWeight = 0;
	int64_t ownedCores = 0;
	int64_t occupiedCores = 0;
	for (int id : m_owned_provinces)
	{
		const SCountryProvince* province = environment.GetProvince(id);
		if (province == nullptr)
			continue;
		totalWeight += province->m_LocalIC.GetRaw();
		if (province->m_Controller == self)
			controlledWeight += province->m_LocalIC.GetRaw();
	}
	m_occupation_ratios[0] = static_cast<int>(totalWeight > 0 ? controlledWeight * 1000 / totalWeight : controlledWeight);
	for (int id : m_core_provinces)
	{
		const SCountryProvince* province = environment.GetProvince(id);
		if (province == nullptr || province->m_Owner != self)
			continue;
		ownedCores += 1000;
		if (province->m_Controller != self)
			occupiedCores += 1000;
	}
	m_occupation_ratios[1] = static_cast<int>(ownedCores > 0 ? occupiedCores * 1000 / ownedCores : occupiedCores);

	RecountUnits();

	if (gameRunning)
		environment.OnCountryChanged(m_tag);
	return 0;
}
