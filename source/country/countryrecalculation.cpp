// The country recalculation: lists, counters and ratios derived from the relations and
// the provinces, rebuilt from scratch on every call.

#include "country/country.h"

#include "country/countryenvironment.h"
#include "diplomacy/diplomacystatus.h"
#include "politics/spypresence.h"

#include <cstdint>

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

int CCountry::Recalculate()
{
	if (m_tag.GetIndex() == 0 || m_tag.IsRebel())
		return 0;
	const CCountryEnvironment& environment = GetCountryEnvironment();
	CCountryDataBase& countries = CCountryDataBase::GetInstance();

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
	for (unsigned char& neighbour : m_is_neighbour)
		neighbour = 0;
	for (int& length : m_border_length)
		length = 0;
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
	// One entry per building type once the building database is known to the country.
	for (int& level : m_core_building_levels)
		level = 0;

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
			    adjacent->m_Owner == m_tag.GetIndex() || adjacent->m_Owner >= static_cast<int>(m_is_neighbour.size()))
				continue;
			const size_t owner = static_cast<size_t>(adjacent->m_Owner);
			if (m_is_neighbour[owner] == 0)
				m_neighbours.AddTail(countries.GetTag(adjacent->m_Owner));
			m_is_neighbour[owner] = 1;
			m_border_length[owner] += 1000;
			borderTotal += 1000;
		}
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

	CFixedPoint highestThreat;
	for (int index = 1; index < countries.GetCount(); ++index)
	{
		const CCountry* other = countries.GetCountry(index);
		if (index == m_tag.GetIndex() || other == nullptr || other->GetTag().IsRebel() || !other->Exists())
			continue;
		const CDiplomacyStatus* status = GetRelation(index);
		if (status == nullptr)
			continue;
		const CCountryTag tag = countries.GetTag(index);
		if (const CSpyPresence* spies = other->GetSpyPresence(m_tag.GetIndex()); spies != nullptr && spies->GetLevel() > CFixedPoint())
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
		const bool sameFaction = m_faction != nullptr && m_faction == other->m_faction;
		if (status->HasAlliance() || status->HasVassalRelation() || status->IsOverlord() || sameFaction)
		{
			m_friends.AddTail(tag);
		}
		else if (m_highest_threat.IsNull() || status->GetThreat() > highestThreat)
		{
			m_highest_threat = tag;
			highestThreat = status->GetThreat();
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

	// Industrial weight held: the technology's "ic_modifier" joins once research has
	// effects.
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
		if (province->m_Controller == m_tag.GetIndex())
			controlledWeight += province->m_LocalIC.GetRaw();
	}
	m_occupation_ratios[0] = static_cast<int>(totalWeight > 0 ? controlledWeight * 1000 / totalWeight : controlledWeight);
	for (int id : m_core_provinces)
	{
		const SCountryProvince* province = environment.GetProvince(id);
		if (province == nullptr || province->m_Owner != m_tag.GetIndex())
			continue;
		ownedCores += 1000;
		if (province->m_Controller != m_tag.GetIndex())
			occupiedCores += 1000;
	}
	m_occupation_ratios[1] = static_cast<int>(ownedCores > 0 ? occupiedCores * 1000 / ownedCores : occupiedCores);
	return 0;
}
