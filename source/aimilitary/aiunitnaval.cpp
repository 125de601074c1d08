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
#include "country/convoy.h"
#include "map/provinceland.h"
#include "map/theatre.h"
#include "platform/profile.h"
#include "text/kyvdate.h"
#include "units/unitenvironment.h"

#include <algorithm>
#include <utility>
#include <vector>

using namespace AIUnitNaval;
using namespace NavalRules;

namespace
{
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
	CKyvDate date = GetUnitEnvironment().GetCurrentDate();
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

// The order keywords the pass gives, looked up again only when the keyword table changes.
struct SNavalOrderTypes
{
	int none;
	int rebase;
	int joinFleet;
	int convoyEscort;
	int patrol;
	int convoyRaid;
	int intercept;
};

SNavalOrderTypes NavalOrderTypes()
{
	static SKeptKeyword noneKey{"none"};
	static SKeptKeyword rebaseKey{"rebase"};
	static SKeptKeyword joinFleetKey{"join_fleet"};
	static SKeptKeyword convoyEscortKey{"convoy_escort"};
	static SKeptKeyword patrolKey{"patrol"};
	static SKeptKeyword convoyRaidKey{"convoy_raid"};
	static SKeptKeyword interceptKey{"intercept"};
	SNavalOrderTypes types{};
	types.none = noneKey.Get();
	types.rebase = rebaseKey.Get();
	types.joinFleet = joinFleetKey.Get();
	types.convoyEscort = convoyEscortKey.Get();
	types.patrol = patrolKey.Get();
	types.convoyRaid = convoyRaidKey.Get();
	types.intercept = interceptKey.Get();
	return types;
}

int ShipsBasedAt(const std::vector<CNavy*>& navies, int province)
{
	int ships = 0;
	for (const CNavy* other : navies)
		if (other != nullptr && other->GetBase() == province)
			ships += ShipsOf(*other);
	return ships;
}

// The nearest naval base the fleet can reach for repairs (its own base counted nearer),
// or null.
CProvince* ChooseRepairDock(const CCountry& country, CNavy& fleet, const CProvince& location)
{
	CProvince* choice = nullptr;
	int best = 1000000;
	for (const COwnerArea* area : country.GetOwnerAreas())
	{
		if (area == nullptr)
			continue;
		for (CProvince* dock : area->GetNavalBases())
		{
			if (dock == nullptr)
				continue;
			const int distance = RepairBaseDistance(location.GetNavalDistanceTo(dock->GetId()).GetRaw(),
			                                        dock->GetId() == fleet.GetBase());
			if (distance < best && fleet.CanMoveTo(dock, false, false))
			{
				best = distance;
				choice = dock;
			}
		}
	}
	return choice;
}

// An interception waiting at its base for a fleet that has gone back to port (or is gone):
// it would wait there for ever, and the fleet with it, while the enemy it was sent against
// waits in its own port on an interception of ours. Dropped, the fleet is free again to
// patrol or to intercept what puts to sea next.
bool InterceptLostItsPrey(const CNavy& fleet)
{
	if (fleet.IsMoving() || fleet.IsInCombat() || !IsAtBaseProvince(fleet))
		return false;
	const CUnit* prey = OrderTargetUnit(fleet);
	return prey == nullptr || ProvinceLand::HasLandTemplate(LocationOf(prey));
}

// The sea provinces next to a province (the province itself when it is a sea province),
// each added once.
void AddSeaZonesAround(const CProvince& province, std::vector<CProvince*>& zones)
{
	const auto add = [&](CProvince* zone) {
		if (ProvinceLand::HasSeaTemplate(zone) && !Contains(zones, zone))
			zones.push_back(zone);
	};
	if (!ProvinceLand::HasLandTemplate(province))
	{
		add(const_cast<CProvince*>(&province));
		return;
	}
	ForEachNeighbour(province, [&](CProvince& neighbour, const SAdjacency&) {
		add(&neighbour);
		return false;
	});
}

// The sea zones the theatre's fleets patrol: the waters off its naval bases, then those
// around the enemy fleets that threaten them (off the ports they lie in, or the sea they
// sail), in that order. A patrol of a base's own province finds nothing at sea, and the
// enemy's fleets are met where they put to sea. The list kept between passes is replaced
// only when the zones change.
void RefreshPatrolZones(const CTheatre& theatre, const std::vector<CUnit*>& threats, CList<CProvince*>& kept)
{
	static std::vector<CProvince*> zones;
	zones.clear();
	for (const CProvince* base : theatre.GetNavalBaseProvinces())
		if (base != nullptr)
			AddSeaZonesAround(*base, zones);
	for (const CUnit* enemy : threats)
		if (const CProvince* at = LocationOf(enemy))
			AddSeaZonesAround(*at, zones);
	if (kept.GetSize() == static_cast<int>(zones.size()))
	{
		size_t index = 0;
		bool same = true;
		for (const CProvince* zone : kept)
			same = same && zones[index++] == zone;
		if (same)
			return;
	}
	kept.RemoveAll();
	for (CProvince* zone : zones)
		kept.AddTail(zone);
}

} // namespace

// What the naval pass's steps share: the settings read once at its start, the order types,
// and the fleet lists that one step fills for the next.
struct CAIUnit::SNavalPass
{
	CCountry& country;
	const CTheatre& theatre;
	CUnit* hq;
	bool atWar;
	bool embarking;
	int navalStance;
	bool reorgAllowed;
	CKyvDate today;
	SNavalOrderTypes types;

	// Fleets without a base they can reach, fleets fit for a task, and fleets this pass
	// already joined or split (which no later step touches).
	std::vector<CNavy*> stranded{};
	std::vector<CNavy*> available{};
	std::vector<CNavy*> excluded{};
	CShipsAtBase shipsAtBase{};
	// Enemy fleets near the theatre's bases (those carrying units first), and our warships
	// free to intercept or patrol.
	std::vector<CUnit*> threats{};
	std::vector<CNavy*> assignable{};
	bool changed = false;
};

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
	SNavalPass pass{*country,
	                *theatre,
	                hq,
	                country->IsAtWar(),
	                hq != nullptr && hq->GetPlan().GetEmbark() > 0,
	                hq != nullptr ? hq->GetPlan().GetNavalStance() : 1,
	                IsComputerRun() || (hq != nullptr && hq->GetPlan().IsHQReorgAllowed()),
	                GetUnitEnvironment().GetCurrentDate(),
	                NavalOrderTypes()};

	WithdrawFleetsFromLosingBattles();
	SendIdleFleetsHome(pass);
	SortFleetsByReadiness(pass);
	ReviewFleetOrders(pass);
	if (pass.reorgAllowed)
		ReorganiseFleets(pass);
	if (!full)
		return pass.changed;

	FindNavalThreats(pass);
	AssignFleetRoles(pass);
	if (pass.navalStance == 0)
		return pass.changed;
	const float factor = SuperiorityFactor(pass.navalStance == 1);
	InterceptNavalThreats(pass, factor);
	PatrolSeaZones(pass, factor);
	return pass.changed;
}

void CAIUnit::OrderFleet(const SNavalPass& pass, int type, CNavy* fleet, int province, const CID& target)
{
	m_pAI->SetOrder(
	    {.type = type, .unit = fleet, .province = province, .start = pass.today, .end = pass.today, .target = target});
}

// Drops the fleet's order and sends it to its base (or keeps it where it is).
void CAIUnit::CancelFleetOrder(const SNavalPass& pass, CNavy* fleet)
{
	const int to = fleet->GetBase() > 0 ? fleet->GetBase() : fleet->GetLocation();
	OrderFleet(pass, pass.types.none, fleet, to, CID());
	m_pAI->MoveUnit(fleet, to, CKyvAI::MOVE_PLAIN, this);
}

void CAIUnit::RebaseFleet(SNavalPass& pass, CNavy* fleet, const CProvince& choice)
{
	pass.shipsAtBase.Move(fleet->GetBase(), choice.GetId(), ShipsOf(*fleet));
	OrderFleet(pass, pass.types.rebase, fleet, choice.GetId(), CID());
}

void CAIUnit::WithdrawFleetsFromLosingBattles()
{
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
				m_pAI->MoveUnit(fleet, retreat->GetId(), CKyvAI::MOVE_PLAIN, this);
			break;
		}
	}
}

// Idle fleets away from their base go home; those that cannot reach it are stranded.
void CAIUnit::SendIdleFleetsHome(SNavalPass& pass)
{
	for (CNavy* fleet : m_Navies)
	{
		if (fleet == nullptr || fleet->IsMoving() || HasRealOrder(*fleet) || IsAtBaseProvince(*fleet))
			continue;
		if (TransportCapabilityOf(*fleet) >= 1 && pass.embarking && ProvinceLand::HasLandTemplate(LocationOf(fleet)))
			continue;
		CProvince* base = Province(fleet->GetBase());
		if (base != nullptr && fleet->CanMoveTo(base, false, false))
			m_pAI->MoveUnit(fleet, base->GetId(), CKyvAI::MOVE_PLAIN, this);
		else
			pass.stranded.push_back(fleet);
	}
}

// Readiness: fleets in need of repair go to a dock, damaged ships at base are left behind,
// and the rest stand available.
void CAIUnit::SortFleetsByReadiness(SNavalPass& pass)
{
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
			CProvince* choice = ChooseRepairDock(pass.country, *fleet, *location);
			if (choice == nullptr)
				continue;
			if (choice->GetId() == fleet->GetBase())
			{
				if (HasRealOrder(*fleet))
					OrderFleet(pass, pass.types.none, fleet, choice->GetId(), CID());
				if (!fleet->IsInCombat())
					m_pAI->MoveUnit(fleet, choice->GetId(), CKyvAI::MOVE_PLAIN, this);
			}
			else
				OrderFleet(pass, pass.types.rebase, fleet, choice->GetId(), CID());
			continue;
		}
		if ((lowOrganisation || damaged > 0) && !HasRealOrder(*fleet) && !m_pAI->HasOwnMoveTarget(fleet) && atBase)
		{
			if (pass.reorgAllowed && damaged > 0 && damaged < fleet->GetSubUnitCount() && !fleet->IsInCombat())
			{
				const CID id = NextFleetId(m_PendingUnitRequests);
				RequestUnit(id, fleet->GetLocation(), KIND_NAVY, fleet->GetBase());
				for (const CSubUnit* ship : *fleet)
					if (ship != nullptr &&
					    IsShipDamaged(ship->GetDefinition().IsTransport(),
					                  Ratio(ship->GetStrength().GetRaw(), ship->GetMaxStrength().GetRaw())))
						Post(std::make_unique<CTransferSubUnitCommand>(id.GetType(), id.GetId(), ship, false));
			}
			continue;
		}
		pass.available.push_back(fleet);
	}
}

// The orders of the available fleets: an order without its purpose is dropped, a fleet
// without one on land goes back to its base, and fleets joining another are set aside.
void CAIUnit::ReviewFleetOrders(SNavalPass& pass)
{
	const SNavalOrderTypes& types = pass.types;
	for (CNavy* fleet : pass.available)
	{
		const int type = RealOrderType(*fleet);
		if (type == 0)
		{
			const CProvince* location = LocationOf(fleet);
			if (m_pAI->HasOwnMoveTarget(fleet) || !ProvinceLand::HasLandTemplate(location) || IsAtBaseProvince(*fleet))
				continue;
			if (HasTransportShip(*fleet) && pass.hq != nullptr && pass.hq->GetPlan().GetEmbark() == fleet->GetLocation())
				continue;
			if (fleet->GetBase() > 0)
				m_pAI->MoveUnit(fleet, fleet->GetBase(), CKyvAI::MOVE_PLAIN, this);
			continue;
		}
		if (type == types.joinFleet)
		{
			CUnit* target = OrderTargetUnit(*fleet);
			CNavy* partner = target != nullptr ? target->AsNavy() : nullptr;
			if (partner != nullptr)
			{
				AddOnce(pass.excluded, partner);
				AddOnce(pass.excluded, fleet);
				pass.shipsAtBase.Move(fleet->GetBase(), partner->GetBase(), ShipsOf(*fleet));
			}
			else
				CancelFleetOrder(pass, fleet);
			continue;
		}
		bool drop = HasTransportShip(*fleet) && !CarriesUnits(*fleet) && !fleet->IsLoadingMarked();
		if (!drop)
		{
			if (type == types.convoyEscort)
				drop = !pass.atWar || FindObjectById(fleet->GetOrder()->GetTarget()) == nullptr;
			else if (type == types.patrol)
				drop = !pass.atWar;
			else if (type == types.convoyRaid && !pass.atWar)
				drop = true;
			else if (type == types.intercept)
				drop = InterceptLostItsPrey(*fleet) || m_pAI->GetUnitTarget(fleet) == nullptr;
			else if (m_pAI->GetUnitTarget(fleet) == nullptr)
				drop = IsAtBaseProvince(*fleet) || type == types.intercept;
		}
		if (drop)
			CancelFleetOrder(pass, fleet);
	}
}

// Reorganisation: split off what does not belong, join small fleets.
void CAIUnit::ReorganiseFleets(SNavalPass& pass)
{
	for (CNavy* fleet : pass.available)
	{
		if (fleet->IsRetreating() || fleet->IsInCombat() || !fleet->HasSubUnits() || Contains(pass.excluded, fleet) ||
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
			if (!ShouldSplitShip(shipClass, counts, surface, pass.embarking))
				continue;
			const CID id = NextFleetId(m_PendingUnitRequests);
			RequestUnit(id, fleet->GetLocation(), KIND_NAVY, fleet->GetBase());
			Post(std::make_unique<CTransferSubUnitCommand>(id.GetType(), id.GetId(), ship, false));
			--counts[shipClass];
			split = true;
		}
		if (split)
		{
			AddOnce(pass.excluded, fleet);
			pass.changed = true;
			continue;
		}
		if (counts[SHIP_TRANSPORT] > 0 || counts.Total() >= JOIN_BELOW_SHIPS)
			continue;
		for (CNavy* partner : pass.available)
		{
			if (partner == fleet || Contains(pass.excluded, partner))
				continue;
			CProvince* at = LocationOf(partner);
			if (at == nullptr || !MayJoin(counts, CountShips(*partner), FirstShipRange(*fleet) == FirstShipRange(*partner)) ||
			    !fleet->CanMoveTo(at, false, false))
				continue;
			OrderFleet(pass, pass.types.joinFleet, fleet, at->GetId(), partner->GetId());
			AddOnce(pass.excluded, partner);
			AddOnce(pass.excluded, fleet);
			pass.changed = true;
			break;
		}
	}
}

// Threats: enemy fleets within reach of a naval base of the theatre. The fleets set aside
// leave the available list, and the enemy's naval power is counted afresh.
void CAIUnit::FindNavalThreats(SNavalPass& pass)
{
	pass.available.erase(std::remove_if(pass.available.begin(), pass.available.end(),
	                                    [&](CNavy* fleet) { return Contains(pass.excluded, fleet); }),
	                     pass.available.end());
	m_EnemyNavalPower = 0.0f;
	m_OurNavalPower = 0.0f;
	const CList<CProvince*>& bases = pass.theatre.GetNavalBaseProvinces();
	for (const CCountryTag& enemyTag : pass.country.GetCurrentAtWarWith())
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
				pass.threats.insert(pass.threats.begin(), unit);
			else
				pass.threats.push_back(unit);
		}
	}
}

// Each available fleet's role: raiders go for the enemy's convoy lanes, fleets without a
// fitting base rebase, and the warships left count toward our power and stand assignable.
void CAIUnit::AssignFleetRoles(SNavalPass& pass)
{
	const SNavalOrderTypes& types = pass.types;
	for (CNavy* fleet : pass.available)
	{
		if (fleet->IsRetreating() || fleet->IsEngagedInCombat(false) || !fleet->HasSubUnits())
			continue;
		const SShipCounts counts = CountShips(*fleet);
		const bool raider = pass.reorgAllowed
		                        ? AllSubmarines(counts)
		                        : counts[SHIP_TRANSPORT] == 0 && counts[SHIP_SUBMARINE] > counts.Total() / 2;
		if (!HasRealOrder(*fleet) && pass.atWar && raider && pass.navalStance != 0 && SendRaider(pass, fleet))
			continue;
		if (!HasRealOrder(*fleet) && RebaseNearParent(pass, fleet, counts[SHIP_SUBMARINE] > 0))
			continue;
		if (counts[SHIP_TRANSPORT] == 0)
		{
			const int type = RealOrderType(*fleet);
			if (type != types.rebase && type != types.joinFleet && type != types.convoyRaid)
				m_OurNavalPower += FleetValue(*fleet);
			if (type == 0 || type == types.patrol || type == types.convoyEscort)
				pass.assignable.push_back(fleet);
		}
	}
}

// A raider picks a lane province of an enemy convoy in its range (weighted by the lane's
// worth), or first rebases to a base nearer the lanes when too few of them are in range.
// True when the fleet got its task (a raid or a rebase).
bool CAIUnit::SendRaider(SNavalPass& pass, CNavy* fleet)
{
	const CList<CProvince*>& bases = pass.theatre.GetNavalBaseProvinces();
	std::vector<int> remembered;
	std::vector<int> weights;
	std::vector<int> counted;
	std::vector<int> baseScores(static_cast<size_t>(bases.GetSize()), 0);
	int64_t total = 0;
	const int32_t range = fleet->GetCombined().GetRange().GetRaw();
	for (const CID& id : m_ConvoyWatchList)
	{
		const CConvoy* convoy = id.IsNull() ? nullptr : dynamic_cast<CConvoy*>(FindObjectById(id));
		if (convoy == nullptr || !pass.country.IsEnemy(convoy->GetOwner()))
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
				if (fleet->IsInRange(province, pass.types.convoyRaid))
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
	if (static_cast<int>(remembered.size()) < static_cast<int>(counted.size()) / 2)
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
			const int over = pass.shipsAtBase.Get(base->GetId()) + ShipsBasedAt(m_Navies, base->GetId()) +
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
			RebaseFleet(pass, fleet, *choice);
			return true;
		}
	}
	if (remembered.empty() || total <= 0)
		return false;
	std::uniform_int_distribution<int64_t> draw(0, total - 1);
	const int picked = PickWeighted(weights, static_cast<int>(draw(SeededRandom())));
	if (picked < 0)
		return false;
	m_pAI->SetOrder({.type = pass.types.convoyRaid,
	                 .unit = fleet,
	                 .province = remembered[static_cast<size_t>(picked)],
	                 .start = pass.today,
	                 .end = HoursFromToday(RAID_HOURS)});
	return true;
}

// A fleet stranded, based outside the theatre, or (a surface fleet) based in another area
// than its parent's or at a crowded base rebases to the cheapest base of the parent's area.
// True when it was sent.
bool CAIUnit::RebaseNearParent(SNavalPass& pass, CNavy* fleet, bool hasSubmarines)
{
	const CList<CProvince*>& bases = pass.theatre.GetNavalBaseProvinces();
	const CProvince* base = Province(fleet->GetBase());
	const CProvince* parentAt = LocationOf(fleet->GetParent() != nullptr ? fleet->GetParent() : pass.hq);
	bool needsBase =
	    Contains(pass.stranded, fleet) || base == nullptr || bases.Find(const_cast<CProvince*>(base)) == nullptr;
	if (!needsBase && !hasSubmarines && parentAt != nullptr)
		needsBase = base->GetOwnerArea() != parentAt->GetOwnerArea() ||
		            pass.shipsAtBase.Get(base->GetId()) + ShipsBasedAt(m_Navies, base->GetId()) >
		                NavalBaseMaxLevel(*base) + HOME_BASE_TOLERANCE;
	if (!needsBase || parentAt == nullptr)
		return false;
	const CProvince* choice = nullptr;
	float best = 1000000.0f;
	for (CProvince* candidate : bases)
	{
		if (candidate == nullptr || candidate->GetOwnerArea() != parentAt->GetOwnerArea())
			continue;
		const bool current = candidate->GetId() == fleet->GetBase();
		const int over = pass.shipsAtBase.Get(candidate->GetId()) + ShipsBasedAt(m_Navies, candidate->GetId()) +
		                 (current ? 0 : ShipsOf(*fleet)) - NavalBaseMaxLevel(*candidate);
		const float cost = HomeBaseCost(candidate->GetDistanceTo(*parentAt), over, current);
		if (cost < best && fleet->CanMoveTo(candidate, false, false))
		{
			best = cost;
			choice = candidate;
		}
	}
	if (choice == nullptr || choice->GetId() == fleet->GetBase())
		return false;
	RebaseFleet(pass, fleet, *choice);
	return true;
}

// Interception, invasion fleets first: the nearest assignable fleets gather until they
// outweigh the enemy fleet, the first intercepts and the others join it.
void CAIUnit::InterceptNavalThreats(SNavalPass& pass, float factor)
{
	for (CUnit* enemy : pass.threats)
	{
		const CProvince* at = LocationOf(enemy);
		if (at == nullptr || ProvinceLand::HasLandTemplate(at))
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
		// Submarines and surface ships are never gathered into one fleet: a fleet with
		// submarines does not engage one with more surface ships than a third of them.
		bool pickedSubmarines = false;
		while (limit > 0.0f && gathered < limit)
		{
			CNavy* nearest = nullptr;
			float best = 10000000.0f;
			for (CNavy* fleet : pass.assignable)
			{
				if (Contains(picked, fleet))
					continue;
				const CProvince* from = LocationOf(fleet);
				const SShipCounts counts = CountShips(*fleet);
				if (from == nullptr || FleetValue(*fleet) == 0.0f || (submarinesOnly && counts[SHIP_ESCORT] == 0) ||
				    (!picked.empty() && (counts[SHIP_SUBMARINE] > 0) != pickedSubmarines))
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
			if (picked.empty())
				pickedSubmarines = CountShips(*nearest)[SHIP_SUBMARINE] > 0;
			picked.push_back(nearest);
			gathered += FleetValue(*nearest);
		}
		if (picked.empty() || gathered < required)
			continue;
		CNavy* lead = picked.front();
		OrderFleet(pass, pass.types.intercept, lead, at->GetId(), enemy->GetId());
		for (size_t index = 1; index < picked.size(); ++index)
			OrderFleet(pass, pass.types.joinFleet, picked[index], lead->GetLocation(), lead->GetId());
		pass.assignable.erase(std::remove_if(pass.assignable.begin(), pass.assignable.end(),
		                                     [&](CNavy* fleet) { return Contains(picked, fleet); }),
		                      pass.assignable.end());
	}
}

// Patrols: while our fleets outweigh the enemy's near the theatre, the patrol zones (or the
// bases) are grouped into sweeps, each given to the nearest free escort fleet.
void CAIUnit::PatrolSeaZones(SNavalPass& pass, float factor)
{
	if (!(m_EnemyNavalPower > 0.0f && m_EnemyNavalPower <= m_OurNavalPower * factor && pass.atWar))
		return;
	RefreshPatrolZones(pass.theatre, pass.threats, m_PatrolZones);
	std::vector<int> zones;
	for (const CProvince* zone : m_PatrolZones)
		if (zone != nullptr && std::find(zones.begin(), zones.end(), zone->GetId()) == zones.end())
			zones.push_back(zone->GetId());
	if (zones.empty())
		for (const CProvince* base : pass.theatre.GetNavalBaseProvinces())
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
		for (CNavy* fleet : pass.assignable)
		{
			const SShipCounts counts = CountShips(*fleet);
			const CProvince* from = LocationOf(fleet);
			if (HasRealOrder(*fleet) || counts[SHIP_SUBMARINE] > 0 || counts[SHIP_ESCORT] == 0 || from == nullptr)
				continue;
			// The route search last, for a fleet nearer than the best so far: a fleet that
			// cannot sail to the zone (a lake, a closed passage) would stay in port for ever.
			const float distance = NavalDistance(*from, *first);
			if (distance < best && fleet->CanMoveTo(const_cast<CProvince*>(first), false, false))
			{
				best = distance;
				chosen = fleet;
			}
		}
		if (chosen == nullptr)
			break;
		m_pAI->SetOrder({.type = pass.types.patrol,
		                 .unit = chosen,
		                 .province = first->GetId(),
		                 .provinces = sweep,
		                 .start = pass.today,
		                 .end = HoursFromToday(PATROL_HOURS)});
		pass.assignable.erase(std::find(pass.assignable.begin(), pass.assignable.end(), chosen));
	}
}
