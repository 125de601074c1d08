// The military planner's air base candidates: for each use (air units in general,
// strategic bombers, naval bombers, transport planes) the bases its air units may use,
// ranked by the mean map distance to the targets of that use, nearest first.

#include "aimilitary/aiunit.h"

#include "aimilitary/aiunitairrules.h"
#include "aimilitary/aiunitnavalhelpers.h"
#include "defs/valueholders.h"
#include "map/theatre.h"
#include "platform/profile.h"

#include <vector>

using namespace AIUnitNaval;

namespace
{
// The country's air base provinces (in its list order) that pass the filter.
template <class F>
void CollectAirBases(const CCountry& country, std::vector<CProvince*>& bases, F&& accept)
{
	// Ids that resolve to no province are skipped. Results are appended, so one vector can gather
	// the bases of several countries over successive calls.
	for (int id : const_cast<CCountry&>(country).GetAirBases())
		if (CProvince* province = Province(id); province != nullptr && accept(*province))
			bases.push_back(province);
}

// An army stands in a real owner area that is the base's own or borders it.
bool NearArmy(const CProvince& base, const CList<CArmy*>& armies)
{
	const COwnerArea* area = base.GetOwnerArea();
	// A base outside any real area never counts as near an army, however close the army stands.
	if (!IsRealArea(area))
		return false;
	for (const CArmy* army : armies)
	{
		const COwnerArea* at = AreaOf(LocationOf(army));
		if (!IsRealArea(at))
			continue;
		if (at == area)
			return true;
		// Only direct neighbours are looked at: an army two areas away does not qualify the base.
		for (const SAreaNeighbour* neighbour : area->GetNeighbours())
			if (neighbour != nullptr && neighbour->area == at)
				return true;
	}
	return false;
}
} // namespace

float CAIUnit::GetMeanDistance(CProvince* base, const CList<CProvince*>& provinces)
{
	if (base == nullptr)
		return AirBaseRules::NO_TARGETS;
	int64_t sum = 0;
	int count = 0;
	bool baseIsTarget = false;
	// An empty list does not mean "no targets": the distance is then measured to the objectives of
	// the HQ's plan. Callers that don't want this fallback must test the list themselves.
	if (!provinces.IsEmpty())
	{
		for (const CProvince* province : provinces)
		{
			// Null entries count in neither sum nor count: a null plus provinces at distances 10
			// and 30 gives sum 40, count 2. A list holding only nulls still ends here with count 0
			// and does not reach the objectives.
			if (province == nullptr)
				continue;
			sum += base->GetDistanceTo(*province);
			++count;
			baseIsTarget = baseIsTarget || province == base;
		}
		return AirBaseRules::MeanDistance(sum, count, baseIsTarget);
	}
	const CUnit* hq = GetUnit();
	if (hq == nullptr || hq->GetPlan().GetObjectives().IsEmpty())
		return AirBaseRules::NO_TARGETS;
	for (const CObjective& objective : hq->GetPlan().GetObjectives())
	{
		sum += base->GetDistanceToId(objective.GetProvince());
		++count;
	}
	return AirBaseRules::MeanDistance(sum, count, false);
}

void CAIUnit::RecalcAirBases()
{
	CProfileSample profile("CAIUnit::RecalcAirBases()");
	// Without a top unit, the theatre is taken from the province where the HQ stands. If that
	// fails too, theatre stays null and the filter below accepts all of the country's own bases.
	const CTheatre* theatre = GetTopUnit();
	if (theatre == nullptr)
		if (const CProvince* at = LocationOf(GetUnit()); at != nullptr && !at->GetTheatre().IsNull())
			theatre = dynamic_cast<CTheatre*>(FindObjectById(at->GetTheatre()));
	// The lists own their entries, which are created with new below, so the old ones are deleted
	// before refilling.
	for (CList<CProvinceFloat*>& list : m_AirBaseCandidates)
		DeleteAll(list);

	const CCountry* country = GetCountryTag().GetCountry();
	if (country != nullptr)
	{
		std::vector<CProvince*> candidates;
		CollectAirBases(*country, candidates, [&](const CProvince& province) {
			return theatre == nullptr || province.GetTheatre() == theatre->GetId();
		});
		// Bases of the overlord and of vassals are added whatever their theatre; the theatre
		// filter applies to the country's own bases only.
		if (country->IsSubject())
			if (const CCountry* overlord = country->GetOverlord().GetCountry())
				CollectAirBases(*overlord, candidates, [](const CProvince&) { return true; });
		for (const CCountryTag& vassalTag : country->GetVassals())
			if (const CCountry* vassal = vassalTag.GetCountry())
				CollectAirBases(*vassal, candidates, [](const CProvince&) { return true; });

		CList<CProvince*> enemyBases;
		// Without a border to an enemy, the bases in each enemy's capital area stand in for the
		// operations area as targets.
		if (!m_BordersEnemy)
			for (const CCountryTag& enemyTag : country->GetCurrentAtWarWith())
				if (const CCountry* enemy = enemyTag.GetCountry())
				{
					const COwnerArea* capitalArea = enemy->GetCapitalArea();
					for (int id : const_cast<CCountry*>(enemy)->GetAirBases())
						if (CProvince* province = Province(id);
						    province != nullptr && capitalArea != nullptr && province->GetOwnerArea() == capitalArea)
							enemyBases.AddTail(province);
				}
		const CList<CProvince*>& targets = m_BordersEnemy ? m_OpsAreaProvinces : enemyBases;

		for (CProvince* base : candidates)
		{
			float value = GetMeanDistance(base, targets);
			// The empty check keeps GetMeanDistance from falling back to the plan's objectives and
			// passing that off as an invasion distance.
			value = AirBaseRules::BlendWithInvasions(value, !m_InvasionTargets.IsEmpty(),
			                                         m_InvasionTargets.IsEmpty()
			                                             ? 0.0f
			                                             : GetMeanDistance(base, m_InvasionTargets));
			AirBaseRules::InsertAscending(m_AirBaseCandidates[AIRBASE_FIGHTER], new CProvinceFloat(base->GetId(), value));
			// Each list gets its own entry object, since each deletes its entries separately.
			AirBaseRules::InsertAscending(m_AirBaseCandidates[AIRBASE_BOMBER],
			                              new CProvinceFloat(base->GetId(), GetMeanDistance(base, m_StrategicTargets)));
			AirBaseRules::InsertAscending(m_AirBaseCandidates[AIRBASE_NAVAL],
			                              new CProvinceFloat(base->GetId(), GetMeanDistance(base, m_NavalTargets)));
			// With no airborne army near any base, the transport list stays empty.
			if (NearArmy(*base, m_AirborneArmies))
				AirBaseRules::InsertAscending(m_AirBaseCandidates[AIRBASE_TRANSPORT],
				                              new CProvinceFloat(base->GetId(), GetMeanDistance(base, m_InvasionTargets)));
		}
	}
	// Set even when no country was found; the lists are then empty but count as computed.
	m_AirBasesComputed = true;
}
