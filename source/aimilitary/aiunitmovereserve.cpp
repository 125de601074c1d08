// Reserve movement of the military planner: the reserve divisions go to the reserve
// provinces behind the front, each province taking as many as its infrastructure allows,
// while a reserve division that holds a line against a hostile neighbour stays.

#include "aimilitary/aiunit.h"
#include "aimilitary/aiunitlandhelpers.h"
#include "aimilitary/aiunitnavalhelpers.h"

#include "ai/aistrategy.h"
#include "ai/kyvai.h"
#include "country/country.h"
#include "map/ownerarea.h"
#include "map/province.h"
#include "map/theatre.h"
#include "map/provincetemplate.h"
#include "platform/profile.h"
#include "units/unit.h"

#include <algorithm>

using namespace AIUnitLand;

namespace
{
// Strength and organisation a division needs to hold a line on its own.
constexpr float HOLDING_RATIO = 0.3f;
// Up to this many reserve records are looked through in order; more are indexed.
constexpr size_t RESERVE_RECORDS_SCANNED = 16;
// A record's capacity before it is first read (every capacity is at least 0).
constexpr int CAPACITY_UNKNOWN = -1;

// The record's capacity, from its province's infrastructure at its first reading: only
// the records that divisions stand in or head for are ever asked, and nothing the
// infrastructure comes from changes during an AI update.
int RecordCapacity(FrontPosition& record)
{
	if (record.capacity == CAPACITY_UNKNOWN)
		record.capacity = CAIUnit::GetReserveCapacity(record.province->GetInfrastructure().GetRaw());
	return record.capacity;
}
}  // namespace

int CAIUnit::GetReserveCapacity(int32_t infrastructureRaw)
{
	// A tenth of a division per hundred thousandths, in whole divisions, halves to even.
	const int32_t infrastructure = std::clamp<int32_t>(infrastructureRaw, 10, 1000);
	const int32_t whole = infrastructure / 100;
	const int32_t rest = infrastructure % 100;
	return rest > 50 || (rest == 50 && whole % 2 == 1) ? whole + 1 : whole;
}

bool CAIUnit::ProcessReserveMovement()
{
	CProfileSample sample("CAIUnit::ProcessReserveMovement()");
	const CCountry* us = GetCountry();
	if (us == nullptr || m_pAI == nullptr)
		return false;
	const CAIStrategy& strategy = us->GetAIStrategy();
	bool moved = false;

	if (m_ReserveDivisions.IsEmpty())
		return false;
	const CUnit* hq = GetUnit();
	const CTheatre* theatre = hq != nullptr && hq->GetCommandLevel() == CUnit::LEVEL_THEATRE ? GetTopUnit() : nullptr;
	// The records are built at the first division that may move: most calls have none.
	bool indexed = false;
	// 3.
	for (CArmy* division : m_ReserveDivisions)
	{
		if (!CommandsDivision(*division) || division->IsRetreating() || division->IsEngagedInCombat(false) ||
		    AIUnitNaval::HasRealOrder(*division) || division->IsGarrisonMarked())
			continue;
		CProvince* location = division->GetLocationProvince();
		CProvince* destination = m_pAI->GetUnitTarget(division);
		CProvince* target = destination != nullptr ? destination : location;
		// A division without a location (aboard a fleet) is the transport's to place.
		if (target == nullptr || location == nullptr)
			continue;
		if (!indexed)
		{
			IndexReserveRecords(theatre);
			indexed = true;
		}
		if (FrontPosition* there = FindReserveRecord(target); there != nullptr && there->assigned <= RecordCapacity(*there))
			continue;

		bool hostile = false;
		bool lineType = false;
		int hostileArmies = 0;
		ForEachNeighbour(*location, [&](const CProvince& neighbour, const SAdjacency& adjacency) {
			if (!neighbour.HasController() || !strategy.IsHostileTo(neighbour.GetController()))
				return false;
			hostile = true;
			lineType = adjacency.type == ADJACENCY_SEA || adjacency.type == ADJACENCY_RIVER;
			for (const CUnit* unit : neighbour.GetUnits())
				if (unit != nullptr && unit->IsArmy() && strategy.IsHostileTo(unit->GetOwner()))
					++hostileArmies;
			return false;
		});
		float strength = 0.0f;
		float organisation = 0.0f;
		Ratios(*division, strength, organisation);
		const bool fit = strength > HOLDING_RATIO && organisation > HOLDING_RATIO;
		if (hostile && fit && (lineType || location->GetFortLevel() > 0))
			continue;
		if (hostileArmies > 0 && fit)
		{
			int others = 0;
			for (const CUnit* unit : location->GetUnits())
				if (unit != nullptr && unit != division && IsDivision(*unit) && !m_pAI->HasOwnMoveTarget(unit) &&
				    us->IsFriendlyTo(unit->GetOwner()))
					++others;
			if (others == 0 || others < hostileArmies / 2)
				continue;
		}

		// The nearest reserve province with room, the emptier the better, weighed by the
		// map's province value (CProvince::GetValue: manpower, and forts at home) of the
		// division's province against the candidate's. A province that is full already,
		// or takes no division at all, is no place to go: a division sent there would be
		// over its capacity and sent on again at the next pass, and two such provinces
		// traded it back and forth for good. With no room anywhere it stays.
		const int here = location->GetValue();
		FrontPosition* best = nullptr;
		float bestCost = 1000000.0f;
		for (FrontPosition& record : m_ReserveRecords)
		{
			if (record.province == target || record.assigned >= RecordCapacity(record))
				continue;
			const float cost = static_cast<float>(record.province->GetDistanceTo(*location)) +
			                   20.0f * static_cast<float>(record.assigned) -
			                   30.0f * static_cast<float>(here - record.province->GetValue());
			if (cost < bestCost)
			{
				bestCost = cost;
				best = &record;
			}
		}
		if (best == nullptr)
			continue;
		if (destination == nullptr)
		{
			if (FrontPosition* there = FindReserveRecord(target))
			{
				--there->assigned;
				--there->present;
			}
		}
		else if (FrontPosition* there = FindReserveRecord(destination))
			--there->assigned;
		m_pAI->MoveUnit(division, best->province->GetId(), CKyvAI::MOVE_CAREFUL, nullptr);
		++best->assigned;
		moved = true;
	}
	m_MoveIndex.clear();
	return moved;
}

FrontPosition* CAIUnit::FindReserveRecord(const CProvince* province)
{
	if (province == nullptr)
		return nullptr;
	if (m_ReserveRecords.size() > RESERVE_RECORDS_SCANNED)
		return FindIndexedRecord(province);
	for (FrontPosition& record : m_ReserveRecords)
		if (record.province == province)
			return &record;
	return nullptr;
}

void CAIUnit::IndexReserveRecords(const CTheatre* theatre)
{
	// A theatre counts as reserves only the divisions that stand in its main area (the
	// area with most of its provinces): one sent to a reserve province elsewhere would be
	// a front division again at the next count of the forces, and be sent back.
	const COwnerArea* mainArea = nullptr;
	if (theatre != nullptr)
	{
		m_AreaCounts.clear();
		// Neighbouring entries of the list mostly share their area: the last one found is
		// tried first.
		// An area that holds more than half of the list has the most, whatever follows.
		const COwnerArea* lastArea = nullptr;
		size_t lastAt = 0;
		const int half = theatre->GetAllProvinces().GetSize() / 2;
		for (const CProvince* province : theatre->GetAllProvinces())
		{
			const COwnerArea* area = province != nullptr ? province->GetOwnerArea() : nullptr;
			if (area == nullptr)
				continue;
			if (area == lastArea)
			{
				if (++m_AreaCounts[lastAt].second > half)
					break;
				continue;
			}
			auto found = std::find_if(m_AreaCounts.begin(), m_AreaCounts.end(),
			                          [area](const std::pair<const COwnerArea*, int>& entry) { return entry.first == area; });
			if (found == m_AreaCounts.end())
			{
				m_AreaCounts.emplace_back(area, 1);
				found = m_AreaCounts.end() - 1;
			}
			else
				++found->second;
			lastArea = area;
			lastAt = static_cast<size_t>(found - m_AreaCounts.begin());
			if (found->second > half)
				break;
		}
		int most = 0;
		for (const auto& [area, count] : m_AreaCounts)
			if (count > most)
			{
				mainArea = area;
				most = count;
			}
	}

	// 1. One record per reserve province, indexed by province (the first record of a
	// province is the one found).
	m_ReserveRecords.clear();
	for (CProvince* province : m_ReserveProvinces)
	{
		if (province == nullptr || (theatre != nullptr && province->GetOwnerArea() != mainArea))
			continue;
		FrontPosition record;
		record.province = province;
		record.capacity = CAPACITY_UNKNOWN;
		m_ReserveRecords.push_back(record);
	}
	m_MoveIndex.clear();
	if (m_ReserveRecords.size() > RESERVE_RECORDS_SCANNED)
	{
		for (FrontPosition& record : m_ReserveRecords)
			m_MoveIndex.emplace_back(record.province->GetId(), &record);
		// The records lie in list order in m_ReserveRecords: by id, then by address, the
		// first record of a province leads its run and stays.
		std::sort(m_MoveIndex.begin(), m_MoveIndex.end());
		m_MoveIndex.erase(std::unique(m_MoveIndex.begin(), m_MoveIndex.end(),
		                              [](const std::pair<int, FrontPosition*>& a, const std::pair<int, FrontPosition*>& b) {
			                              return a.first == b.first;
		                              }),
		                  m_MoveIndex.end());
	}

	// 2. Who stands or is going where: each division counts at the first record, in the
	// records' order, of the province it stands in or is going to. Standing there, it
	// holds the record unless it is leaving for friendly ground.
	const CCountry* us = GetCountry();
	if (us == nullptr)
		return;
	for (const CArmy* division : m_ReserveDivisions)
	{
		if (division == nullptr || !division->IsArmy())
			continue;
		if (division->IsRetreating())
		{
			float strength = 0.0f;
			float organisation = 0.0f;
			Ratios(*division, strength, organisation);
			if (organisation < 0.5f)
				continue;
		}
		const CProvince* location = division->GetLocationProvince();
		const CProvince* destination =
		    division->GetAITargetProvince() != 0 ? CProvince::FindById(division->GetAITargetProvince()) : nullptr;
		FrontPosition* standing = FindReserveRecord(location);
		FrontPosition* going = FindReserveRecord(destination);
		// Of two records, the lower address comes first in the list.
		if (standing != nullptr && (going == nullptr || standing <= going))
		{
			if (destination == nullptr || IsEnemyHeld(*us, *destination))
			{
				++standing->assigned;
				++standing->present;
			}
		}
		else if (going != nullptr)
			++going->assigned;
	}
}
