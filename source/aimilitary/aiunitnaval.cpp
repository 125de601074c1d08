// The military planner's naval pass: fleets leave losing battles, idle fleets go home,
// damaged fleets go to the dock or leave their damaged ships behind, mixed fleets split and
// small ones join; then, on a full pass, the enemy's fleets near the theatre's bases are
// weighed against ours, submarines raid enemy convoy lanes, fleets away from a good base
// rebase, and the remaining warships intercept enemy fleets (invasion fleets first) and
// patrol the sea zones. Every decision goes out as an order or a command.

#include "aimilitary/aiunit.h"

#include "ai/kyvai.h"
#include "aimilitary/aiunitnavalhelpers.h"
#include "aimilitary/aiunitnavalrules.h"
#include "combat/combat.h"
#include "combat/combatant.h"
#include "commands/transfercommands.h"
#include "economy/convoy.h"
#include "gamestate/currentgamestate.h"
#include "map/theatre.h"
#include "platform/profile.h"
#include "text/kyvdate.h"

#include <algorithm>
#include <utility>
#include <vector>

using namespace AIUnitNaval;
using namespace NavalRules;

namespace
{
CKyvDate Today()
{
	const CCurrentGameState* state = CCurrentGameState::GetInstance();
	return state != nullptr ? state->GetCurrentDate() : CKyvDate();
}

// The id of the next fleet this pass asks for: a unit number above every unit of the game
// (the shared unit counter, which the create command raises on every machine when it
// runs), never the run-time counter, which commands running on every machine draw from.
// Counted past the requests this AI unit already has open in this hour (the air pass's
// splits among them), so that two requests of one update never ask for the same number.
// A number another command takes first makes the create command invalid on every
// machine alike; the split is asked for again on a later pass.
CID NextFleetId(const CList<CID>& pending)
{
	return CID(CUnit::ID_TYPE, GetSubUnitCounter() + pending.GetSize());
}

CKyvDate HoursFromToday(int hours)
{
	CKyvDate date = Today();
	date.AddHours(hours);
	return date;
}

SShipCounts CountShips(const CUnit& fleet)
{
	SShipCounts counts;
	for (const CSubUnit* ship : fleet)
		if (ship != nullptr)
			++counts[ClassOf(ship->GetDefinition())];
	return counts;
}

float FleetValue(const CUnit& fleet)
{
	return static_cast<float>(fleet.GetCombatValue().GetRaw()) / 1000.0f;
}

int32_t FirstShipRange(const CUnit& fleet)
{
	for (const CSubUnit* ship : fleet)
		if (ship != nullptr)
			return ship->GetDefinition().GetRange().GetRaw();
	return 0;
}

bool AllSubmarines(const SShipCounts& counts)
{
	return counts.Total() > 0 && counts.Surface() == 0;
}

// Ships sent to (+) or away from (-) a naval base by this pass.
class CShipsAtBase
{
public:
	int Get(int province) const
	{
		for (const auto& [id, ships] : m_Entries)
			if (id == province)
				return ships;
		return 0;
	}
	void Add(int province, int ships)
	{
		if (province <= 0)
			return;
		for (auto& entry : m_Entries)
			if (entry.first == province)
			{
				entry.second += ships;
				return;
			}
		m_Entries.emplace_back(province, ships);
	}
	void Move(int from, int to, int ships)
	{
		Add(to, ships);
		Add(from, -ships);
	}

private:
	std::vector<std::pair<int, int>> m_Entries;
};

template <class T>
bool Contains(const std::vector<T*>& list, const T* item)
{
	return std::find(list.begin(), list.end(), item) != list.end();
}

template <class T>
void AddOnce(std::vector<T*>& list, T* item)
{
	if (!Contains(list, item))
		list.push_back(item);
}
} // namespace

bool CAIUnit::ProcessNavalUnits(bool full)
{
	CCountry* country = GetCountry();
	if (full)
		m_NavalAlert = false;
	else if (country == nullptr || !country->IsAtWar())
		return false;
	if (m_Navies.empty() || country == nullptr || m_pAI == nullptr)
		return false;
	// The sample covers the pass's work, not the hourly answer that there is none.
	CProfileSample profile("CAIUnit::ProcessNavalUnits()");
	const CTheatre* theatre = GetTopUnit();
	CUnit* hq = GetUnit();
	if (theatre == nullptr)
	{
		const CProvince* at = LocationOf(hq);
		if (at != nullptr && !at->GetTheatre().IsNull())
			theatre = dynamic_cast<CTheatre*>(FindObjectById(at->GetTheatre()));
		if (theatre == nullptr || theatre->GetCountry() != GetCountryTag())
			return false;
	}
	const bool atWar = country->IsAtWar();
	const bool embarking = hq != nullptr && hq->GetPlan().GetEmbark() > 0;
	const int navalStance = hq != nullptr ? hq->GetPlan().GetNavalStance() : 1;
	const bool reorgAllowed =
	    IsComputerRun() || (hq != nullptr && hq->GetPlan().IsHQReorgAllowed());
	const CKyvDate today = Today();
	static SKeptKeyword noneKey{"none"};
	const int none = noneKey.Get();
	static SKeptKeyword rebaseKey{"rebase"};
	const int rebase = rebaseKey.Get();
	static SKeptKeyword joinFleetKey{"join_fleet"};
	const int joinFleet = joinFleetKey.Get();
	static SKeptKeyword convoyEscortKey{"convoy_escort"};
	const int convoyEscort = convoyEscortKey.Get();
	static SKeptKeyword patrolKey{"patrol"};
	const int patrol = patrolKey.Get();
	static SKeptKeyword convoyRaidKey{"convoy_raid"};
	const int convoyRaid = convoyRaidKey.Get();
	static SKeptKeyword interceptKey{"intercept"};
	const int intercept = interceptKey.Get();

	std::vector<CNavy*> stranded;
	std::vector<CNavy*> available;
	std::vector<CNavy*> excluded;
	CShipsAtBase shipsAtBase;
	bool changed = false;

	const auto order = [&](int type, CNavy* fleet, int province, const CID& target) {
		m_pAI->SetOrder(type, fleet, province, std::vector<int>(), today, today, target);
	};
	const auto cancel = [&](CNavy* fleet) {
		const int to = fleet->GetBase() > 0 ? fleet->GetBase() : fleet->GetLocation();
		order(none, fleet, to, CID());
		m_pAI->MoveUnit(fleet, to, 0, false, false, this);
	};

	// Withdrawal from losing battles.
	for (CNavy* fleet : m_Navies)
	{
		if (fleet == nullptr)
			continue;
		for (const CCombat* combat : fleet->GetCombatList())
		{
			if (combat == nullptr || combat->IsBombing() ||
			    !CombatAllowsWithdrawal(combat->GetKind() == CCombat::NAVAL, combat->GetDuration()))
				continue;
			const bool defender = combat->GetDefender().GetUnits().Find(fleet) != nullptr;
			const float attackerShare = static_cast<float>(combat->GetAttackerShare().GetRaw()) / 1000.0f;
			const float share = defender ? 1.0f - attackerShare : attackerShare;
			if (!ShouldWithdraw(share))
				continue;
			if (CProvince* retreat = fleet->ChooseRetreatProvince(false))
				m_pAI->MoveUnit(fleet, retreat->GetId(), 0, false, false, this);
			break;
		}
	}

	// Idle fleets go home.
	for (CNavy* fleet : m_Navies)
	{
		if (fleet == nullptr || fleet->IsMoving() || HasRealOrder(*fleet) || IsAtBaseProvince(*fleet))
			continue;
		if (TransportCapabilityOf(*fleet) >= 1 && embarking && IsLand(LocationOf(fleet)))
			continue;
		CProvince* base = Province(fleet->GetBase());
		if (base != nullptr && fleet->CanMoveTo(base, false, false))
			m_pAI->MoveUnit(fleet, base->GetId(), 0, false, false, this);
		else
			stranded.push_back(fleet);
	}

	// Readiness: repair, leave damaged ships behind, or stand available.
	for (CNavy* fleet : m_Navies)
	{
		if (fleet == nullptr || !fleet->HasSubUnits() || fleet->GetBase() <= 0 || fleet->IsRetreating())
			continue;
		int damaged = 0;
		bool lowOrganisation = false;
		for (const CSubUnit* ship : *fleet)
		{
			if (ship == nullptr)
				continue;
			const bool transport = ship->GetDefinition().IsTransport();
			if (IsShipDamaged(transport, Ratio(ship->GetStrength().GetRaw(), ship->GetMaxStrength().GetRaw())))
				++damaged;
			lowOrganisation = lowOrganisation ||
			                  IsShipLowOnOrganisation(
			                      transport, Ratio(ship->GetOrganisation().GetRaw(), ship->GetMaxOrganisation().GetRaw()));
		}
		const bool atBase = IsAtBaseProvince(*fleet);
		const CProvince* location = LocationOf(fleet);
		if (NeedsRepair(fleet) && !atBase && !CarriesUnits(*fleet) && location != nullptr)
		{
			CProvince* choice = nullptr;
			int best = 1000000;
			for (const COwnerArea* area : country->GetOwnerAreas())
			{
				if (area == nullptr)
					continue;
				for (CProvince* dock : area->GetNavalBases())
				{
					if (dock == nullptr)
						continue;
					const int distance = RepairBaseDistance(location->GetNavalDistanceTo(dock->GetId()).GetRaw(),
					                                        dock->GetId() == fleet->GetBase());
					if (distance < best && fleet->CanMoveTo(dock, false, false))
					{
						best = distance;
						choice = dock;
					}
				}
			}
			if (choice == nullptr)
				continue;
			if (choice->GetId() == fleet->GetBase())
			{
				if (HasRealOrder(*fleet))
					order(none, fleet, choice->GetId(), CID());
				if (!fleet->IsInCombat())
					m_pAI->MoveUnit(fleet, choice->GetId(), 0, false, false, this);
			}
			else
				order(rebase, fleet, choice->GetId(), CID());
			continue;
		}
		if ((lowOrganisation || damaged > 0) && !HasRealOrder(*fleet) && !m_pAI->HasOwnMoveTarget(fleet) && atBase)
		{
			if (reorgAllowed && damaged > 0 && damaged < fleet->GetSubUnitCount() && !fleet->IsInCombat())
			{
				const CID id = NextFleetId(m_PendingUnitRequests);
				RequestUnit(id, fleet->GetLocation(), KIND_NAVY, fleet->GetBase());
				for (const CSubUnit* ship : *fleet)
					if (ship != nullptr &&
					    IsShipDamaged(ship->GetDefinition().IsTransport(),
					                  Ratio(ship->GetStrength().GetRaw(), ship->GetMaxStrength().GetRaw())))
						Post(new CTransferSubUnitCommand(id.GetType(), id.GetId(), ship, false));
			}
			continue;
		}
		available.push_back(fleet);
	}

	// The orders of the available fleets.
	for (CNavy* fleet : available)
	{
		const int type = RealOrderType(*fleet);
		if (type == 0)
		{
			const CProvince* location = LocationOf(fleet);
			if (m_pAI->HasOwnMoveTarget(fleet) || !IsLand(location) || IsAtBaseProvince(*fleet))
				continue;
			if (HasTransportShip(*fleet) && hq != nullptr && hq->GetPlan().GetEmbark() == fleet->GetLocation())
				continue;
			if (fleet->GetBase() > 0)
				m_pAI->MoveUnit(fleet, fleet->GetBase(), 0, false, false, this);
			continue;
		}
		if (type == joinFleet)
		{
			CUnit* target = OrderTargetUnit(*fleet);
			CNavy* partner = target != nullptr ? target->AsNavy() : nullptr;
			if (partner != nullptr)
			{
				AddOnce(excluded, partner);
				AddOnce(excluded, fleet);
				shipsAtBase.Move(fleet->GetBase(), partner->GetBase(), ShipsOf(*fleet));
			}
			else
				cancel(fleet);
			continue;
		}
		bool drop = HasTransportShip(*fleet) && !CarriesUnits(*fleet) && !fleet->IsLoadingMarked();
		if (!drop)
		{
			if (type == convoyEscort)
				drop = !atWar || FindObjectById(fleet->GetOrder()->GetTarget()) == nullptr;
			else if (type == patrol)
				drop = !atWar;
			else if (type == convoyRaid && !atWar)
				drop = true;
			else if (m_pAI->GetUnitTarget(fleet) == nullptr)
				drop = IsAtBaseProvince(*fleet) || type == intercept;
		}
		if (drop)
			cancel(fleet);
	}

	// Reorganisation: split off what does not belong, join small fleets.
	if (reorgAllowed)
		for (CNavy* fleet : available)
		{
			if (fleet->IsRetreating() || fleet->IsInCombat() || !fleet->HasSubUnits() || Contains(excluded, fleet) ||
			    HasRealOrder(*fleet) || m_pAI->HasOwnMoveTarget(fleet) || !IsAtBaseProvince(*fleet))
				continue;
			SShipCounts counts = CountShips(*fleet);
			const int surface = counts.Surface();
			bool split = false;
			for (const CSubUnit* ship : *fleet)
			{
				if (ship == nullptr)
					continue;
				const EShipClass shipClass = ClassOf(ship->GetDefinition());
				if (!ShouldSplitShip(shipClass, counts, surface, embarking))
					continue;
				const CID id = NextFleetId(m_PendingUnitRequests);
				RequestUnit(id, fleet->GetLocation(), KIND_NAVY, fleet->GetBase());
				Post(new CTransferSubUnitCommand(id.GetType(), id.GetId(), ship, false));
				--counts[shipClass];
				split = true;
			}
			if (split)
			{
				AddOnce(excluded, fleet);
				changed = true;
				continue;
			}
			if (counts[SHIP_TRANSPORT] > 0 || counts.Total() >= JOIN_BELOW_SHIPS)
				continue;
			for (CNavy* partner : available)
			{
				if (partner == fleet || Contains(excluded, partner))
					continue;
				CProvince* at = LocationOf(partner);
				if (at == nullptr || !MayJoin(counts, CountShips(*partner), FirstShipRange(*fleet) == FirstShipRange(*partner)) ||
				    !fleet->CanMoveTo(at, false, false))
					continue;
				order(joinFleet, fleet, at->GetId(), partner->GetId());
				AddOnce(excluded, partner);
				AddOnce(excluded, fleet);
				changed = true;
				break;
			}
		}

	if (!full)
		return changed;

	// Threats: enemy fleets within reach of a naval base of the theatre.
	available.erase(std::remove_if(available.begin(), available.end(),
	                               [&](CNavy* fleet) { return Contains(excluded, fleet); }),
	                available.end());
	m_EnemyNavalPower = 0.0f;
	m_OurNavalPower = 0.0f;
	const CList<CProvince*>& bases = theatre->GetNavalBaseProvinces();
	std::vector<CUnit*> threats;
	for (const CCountryTag& enemyTag : country->GetCurrentAtWarWith())
	{
		const CCountry* enemy = enemyTag.GetCountry();
		if (enemy == nullptr)
			continue;
		for (CUnit* unit : enemy->GetUnits())
		{
			if (unit == nullptr || !unit->IsNavy())
				continue;
			bool near = false;
			for (const CProvince* base : bases)
				if (base != nullptr && base->GetNavalDistanceTo(unit->GetLocation()).GetRaw() / 1000 <= 1000)
				{
					near = true;
					break;
				}
			if (!near)
				continue;
			m_EnemyNavalPower += FleetValue(*unit);
			if (CarriesUnits(*unit))
				threats.insert(threats.begin(), unit);
			else
				threats.push_back(unit);
		}
	}

	// Each available fleet's role.
	std::vector<CNavy*> assignable;
	const auto rebaseTo = [&](CNavy* fleet, const CProvince* choice) {
		shipsAtBase.Move(fleet->GetBase(), choice->GetId(), ShipsOf(*fleet));
		order(rebase, fleet, choice->GetId(), CID());
	};
	const auto shipsBasedAt = [&](int province) {
		int ships = 0;
		for (const CNavy* other : m_Navies)
			if (other != nullptr && other->GetBase() == province)
				ships += ShipsOf(*other);
		return ships;
	};
	for (CNavy* fleet : available)
	{
		if (fleet->IsRetreating() || fleet->IsEngagedInCombat(false) || !fleet->HasSubUnits())
			continue;
		const SShipCounts counts = CountShips(*fleet);
		const bool raider = reorgAllowed ? AllSubmarines(counts)
		                                 : counts[SHIP_TRANSPORT] == 0 && counts[SHIP_SUBMARINE] > counts.Total() / 2;
		bool handled = false;
		if (!HasRealOrder(*fleet) && atWar && raider && navalStance != 0)
		{
			std::vector<int> remembered;
			std::vector<int> weights;
			std::vector<int> counted;
			std::vector<int> baseScores(static_cast<size_t>(bases.GetSize()), 0);
			int64_t total = 0;
			const int32_t range = fleet->GetCombined().GetRange().GetRaw();
			for (const CID& id : m_ConvoyWatchList)
			{
				const CConvoy* convoy = id.IsNull() ? nullptr : dynamic_cast<CConvoy*>(FindObjectById(id));
				if (convoy == nullptr || !country->IsEnemy(convoy->GetOwner()))
					continue;
				const std::vector<int>& path = convoy->GetPath();
				const int length = static_cast<int>(path.size());
				const int desired = convoy->CalculateDesiredTransports();
				for (int position = 2; position < length; ++position)
				{
					const int province = path[static_cast<size_t>(position - 1)];
					if (IsNeverRaided(province))
						continue;
					if (std::find(counted.begin(), counted.end(), province) == counted.end())
					{
						counted.push_back(province);
						if (fleet->IsInRange(province, convoyRaid))
						{
							const int weight = LaneWeight(position, length, desired);
							remembered.push_back(province);
							weights.push_back(weight);
							total += weight;
						}
					}
					int index = 0;
					for (const CProvince* base : bases)
					{
						if (base != nullptr && range > base->GetNavalDistanceTo(province).GetRaw())
							baseScores[static_cast<size_t>(index)] += desired;
						++index;
					}
				}
			}
			bool raidNow = static_cast<int>(remembered.size()) >= static_cast<int>(counted.size()) / 2;
			if (!raidNow)
			{
				const CProvince* choice = nullptr;
				float best = 0.0f;
				int index = 0;
				for (CProvince* base : bases)
				{
					const int score = baseScores[static_cast<size_t>(index++)];
					if (base == nullptr)
						continue;
					const bool current = base->GetId() == fleet->GetBase();
					const int over = shipsAtBase.Get(base->GetId()) + shipsBasedAt(base->GetId()) +
					                 (current ? 0 : ShipsOf(*fleet)) - NavalBaseMaxLevel(*base);
					const float value = RaidBaseValue(score, over, current);
					if (value > best && fleet->CanMoveTo(base, false, false))
					{
						best = value;
						choice = base;
					}
				}
				if (choice != nullptr && choice->GetId() != fleet->GetBase())
				{
					rebaseTo(fleet, choice);
					continue;
				}
				raidNow = true;
			}
			if (raidNow && !remembered.empty() && total > 0)
			{
				std::uniform_int_distribution<int64_t> draw(0, total - 1);
				const int picked = PickWeighted(weights, static_cast<int>(draw(SeededRandom())));
				if (picked >= 0)
				{
					m_pAI->SetOrder(convoyRaid, fleet, remembered[static_cast<size_t>(picked)], std::vector<int>(),
					                today, HoursFromToday(RAID_HOURS), CID());
					handled = true;
				}
			}
		}
		if (handled)
			continue;
		if (!HasRealOrder(*fleet))
		{
			const CProvince* base = Province(fleet->GetBase());
			const CProvince* parentAt = LocationOf(fleet->GetParent() != nullptr ? fleet->GetParent() : hq);
			bool needsBase = Contains(stranded, fleet) || base == nullptr || bases.Find(const_cast<CProvince*>(base)) == nullptr;
			if (!needsBase && counts[SHIP_SUBMARINE] == 0 && parentAt != nullptr)
				needsBase = base->GetOwnerArea() != parentAt->GetOwnerArea() ||
				            shipsAtBase.Get(base->GetId()) + shipsBasedAt(base->GetId()) >
				                NavalBaseMaxLevel(*base) + HOME_BASE_TOLERANCE;
			if (needsBase && parentAt != nullptr)
			{
				const CProvince* choice = nullptr;
				float best = 1000000.0f;
				for (CProvince* candidate : bases)
				{
					if (candidate == nullptr || candidate->GetOwnerArea() != parentAt->GetOwnerArea())
						continue;
					const bool current = candidate->GetId() == fleet->GetBase();
					const int over = shipsAtBase.Get(candidate->GetId()) + shipsBasedAt(candidate->GetId()) +
					                 (current ? 0 : ShipsOf(*fleet)) - NavalBaseMaxLevel(*candidate);
					const float cost = HomeBaseCost(candidate->GetDistanceTo(*parentAt), over, current);
					if (cost < best && fleet->CanMoveTo(candidate, false, false))
					{
						best = cost;
						choice = candidate;
					}
				}
				if (choice != nullptr && choice->GetId() != fleet->GetBase())
				{
					rebaseTo(fleet, choice);
					continue;
				}
			}
		}
		if (counts[SHIP_TRANSPORT] == 0)
		{
			const int type = RealOrderType(*fleet);
			if (type != rebase && type != joinFleet && type != convoyRaid)
				m_OurNavalPower += FleetValue(*fleet);
			if (type == 0 || type == patrol || type == convoyEscort)
				assignable.push_back(fleet);
		}
	}

	if (navalStance == 0)
		return changed;
	const float factor = SuperiorityFactor(navalStance == 1);

	// Interception, invasion fleets first.
	for (CUnit* enemy : threats)
	{
		const CProvince* at = LocationOf(enemy);
		if (at == nullptr || IsLand(at))
			continue;
		const bool carries = CarriesUnits(*enemy);
		if (!ShouldEngage(m_EnemyNavalPower, m_OurNavalPower, factor, carries))
			continue;
		const float need = FleetValue(*enemy);
		const float required = RequiredPower(need, carries);
		const float limit = GatherLimit(need);
		const bool submarinesOnly = AllSubmarines(CountShips(*enemy));
		std::vector<CNavy*> picked;
		float gathered = 0.0f;
		while (limit > 0.0f && gathered < limit)
		{
			CNavy* nearest = nullptr;
			float best = 10000000.0f;
			for (CNavy* fleet : assignable)
			{
				if (Contains(picked, fleet))
					continue;
				const CProvince* from = LocationOf(fleet);
				if (from == nullptr || FleetValue(*fleet) == 0.0f ||
				    (submarinesOnly && CountShips(*fleet)[SHIP_ESCORT] == 0))
					continue;
				const float distance = NavalDistance(*from, *at);
				if (distance < best && fleet->CanMoveTo(const_cast<CProvince*>(at), false, false))
				{
					best = distance;
					nearest = fleet;
				}
			}
			if (nearest == nullptr)
				break;
			picked.push_back(nearest);
			gathered += FleetValue(*nearest);
		}
		if (picked.empty() || gathered < required)
			continue;
		CNavy* lead = picked.front();
		order(intercept, lead, at->GetId(), enemy->GetId());
		for (size_t index = 1; index < picked.size(); ++index)
			order(joinFleet, picked[index], lead->GetLocation(), lead->GetId());
		assignable.erase(std::remove_if(assignable.begin(), assignable.end(),
		                                [&](CNavy* fleet) { return Contains(picked, fleet); }),
		                 assignable.end());
	}

	// Patrols.
	if (m_EnemyNavalPower > 0.0f && m_EnemyNavalPower <= m_OurNavalPower * factor && atWar)
	{
		std::vector<int> zones;
		for (const CProvince* zone : m_PatrolZones)
			if (zone != nullptr && std::find(zones.begin(), zones.end(), zone->GetId()) == zones.end())
				zones.push_back(zone->GetId());
		if (zones.empty())
			for (const CProvince* base : bases)
				if (base != nullptr && std::find(zones.begin(), zones.end(), base->GetId()) == zones.end())
					zones.push_back(base->GetId());
		const auto sweeps = GroupPatrolZones(
		    zones,
		    [&](int count) { return static_cast<int>(std::uniform_int_distribution<int>(0, count - 1)(SeededRandom())); },
		    [](int from, int to) {
			    const CProvince* province = Province(from);
			    return province != nullptr ? static_cast<float>(province->GetNavalDistanceTo(to).GetRaw()) / 1000.0f
			                               : 100000.0f;
		    });
		for (const std::vector<int>& sweep : sweeps)
		{
			const CProvince* first = Province(sweep.front());
			if (first == nullptr)
				continue;
			CNavy* chosen = nullptr;
			float best = 1000000.0f;
			for (CNavy* fleet : assignable)
			{
				const SShipCounts counts = CountShips(*fleet);
				const CProvince* from = LocationOf(fleet);
				if (HasRealOrder(*fleet) || counts[SHIP_SUBMARINE] > 0 || counts[SHIP_ESCORT] == 0 || from == nullptr)
					continue;
				const float distance = NavalDistance(*from, *first);
				if (distance < best)
				{
					best = distance;
					chosen = fleet;
				}
			}
			if (chosen == nullptr)
				break;
			m_pAI->SetOrder(patrol, chosen, first->GetId(), sweep, today, HoursFromToday(PATROL_HOURS), CID());
			assignable.erase(std::find(assignable.begin(), assignable.end(), chosen));
		}
	}
	return changed;
}
