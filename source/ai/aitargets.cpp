/*
 * Turns the wars of the AI's country into work for its planners. AssignTheatreTargets shares out
 * enemy convoys, fleets and bombing targets by lowest cost, and work already given to a planner
 * raises its price for the next convoy or fleet. CreateObjectives scores the enemy provinces
 * across the fronts of hot theatres and posts a new plan when the set of provinces changes. It
 * favours the provinces in m_AlliedObjectives, so CollectAlliedObjectives has to run before it for
 * that list to be current. The remaining methods rank enemy bases and judge which friendly areas
 * deserve support.
 */
#include "ai/aitargets.h"

#include "ai/aiplanner.h"
#include "ai/aistrategy.h"
#include "ai/kyvai.h"
#include "defs/countrylookup.h"
#include "units/objective.h"
#include "combat/combatmanager.h"
#include "commands/plancommands.h"
#include "country/country.h"
#include "country/convoy.h"
#include "defs/goodspool.h"
#include "map/areaborder.h"
#include "map/building.h"
#include "map/map.h"
#include "map/provincetemplate.h"
#include "map/theatre.h"
#include "gamestate/currentgamestate.h"
#include "map/ownerarea.h"
#include "map/province.h"
#include "map/provincebuilding.h"
#include "politics/faction.h"
#include "units/unit.h"

#include <algorithm>
#include <vector>

// Keeps the list in descending order by walking back from the tail past removed nodes and lower
// values. The comparison is strict, so equal scores stay in insertion order: a new 30 put into 50,
// 30, 10 lands behind the old 30. If the walk runs off the front, the record outranks every live
// one and is inserted after null.
void CProvinceFloatList::InsertByScore(CProvinceFloat* record)
{
	CNode* after = GetTail();
	while (after != nullptr && (after->IsRemoved() || after->GetData()->GetValue() < record->GetValue()))
		after = after->GetPrev();
	InsertAfter(after, record);
}

// Mean distance times a crowding factor that never drops below 1, so spare base levels cannot make
// a route cheaper than its distance. A distance sum of 600 over 3 bases gives 200; if the load in
// divisor units is twice the levels, the cost is 400. Without levels or bases the result is
// AI_TARGET_NO_COST, which also avoids dividing by zero.
double GetConvoyRouteCost(int32_t load, int32_t transports, double levels, double distanceSum, int32_t baseCount)
{
	if (levels <= 0.0 || baseCount <= 0)
		return AI_TARGET_NO_COST;
	const double meanDistance = distanceSum / baseCount;
	const double k = std::max(1.0, static_cast<double>(load + transports) / AI_CONVOY_LOAD_DIVISOR / levels);
	return k * meanDistance;
}

// Mean distance to the bases, multiplied by ships per base level once there are more ships than
// levels. With 6 ships already hunted, a fleet of 4, 5 levels and a distance sum of 300 over 3
// bases, crowding is 2 and the cost 200; without the load term it is 100. The capital factor is
// applied last.
double GetFleetCost(int32_t hunted, int32_t ships, bool loadTerm, double levels, double distanceSum, int32_t bases,
                    bool capitalTheatre)
{
	if (levels < 1.0 || bases < 1)
		return AI_TARGET_NO_COST;
	const double crowding = loadTerm ? std::max(1.0, static_cast<double>(hunted + ships) / levels) : 1.0;
	double cost = crowding * distanceSum / bases;
	if (capitalTheatre)
		cost *= AI_CAPITAL_THEATRE_FACTOR;
	return cost;
}

// An army present cancels everything else. Otherwise the supply source outweighs several naval
// levels, and a naval level counts as ten air levels: 5 naval levels, 2.5 air levels and a supply
// source give 500 + 25 + 1000 = 1525.
float GetBaseProvinceScore(bool armyPresent, int32_t navalWholeLevels, double airLevels, bool ownSupplySource)
{
	if (armyPresent)
		return 0.0f;
	double score = 100.0 * navalWholeLevels + 10.0 * airLevels;
	if (ownSupplySource)
		score += 1000.0;
	return static_cast<float>(score);
}

namespace
{
bool ListsTag(const std::vector<CCountryTag>& tags, const CCountryTag& tag)
{
	for (const CCountryTag& listed : tags)
		if (listed.GetIndex() == tag.GetIndex())
			return true;
	return false;
}

bool HasArmyWithSubUnits(const CProvince& province)
{
	for (const CUnit* unit : province.GetUnits())
		if (unit != nullptr && unit->IsArmy() && unit->HasSubUnits())
			return true;
	return false;
}

// A naval combat in the combat history's kinds.
constexpr int NAVAL_COMBAT_KIND = 2;

// The countries the AI's country is at war with, in list order, then the strategy's war
// targets; with unique set a war target already listed is not added again.
void CollectEnemies(const CCountry& country, bool unique, std::vector<CCountryTag>& enemies)
{
	enemies.clear();
	for (const CCountryTag& enemy : country.GetCurrentAtWarWith())
		enemies.push_back(enemy);
	for (const CCountryWarTargetValue* target : country.GetAIStrategy().GetWarTargets())
		if (target != nullptr && !target->GetCountry().IsNull() && (!unique || !ListsTag(enemies, target->GetCountry())))
			enemies.push_back(target->GetCountry());
}
}  // namespace

float CKyvAI::ScoreBaseProvince(const CProvince& province) const
{
	const CProvinceBuilding* navalBase = province.GetNavalBase();
	const CProvinceBuilding* airBase = province.GetAirBase();
	// Raw values are thousandths. The naval base counts by its maximum in whole levels (2999
	// becomes 2), the air base by its current level with the fraction kept.
	const int32_t navalLevels = navalBase != nullptr ? navalBase->GetMax().GetRaw() / 1000 : 0;
	const double airLevels = airBase != nullptr ? airBase->GetCurrent().GetRaw() / 1000.0 : 0.0;
	return GetBaseProvinceScore(HasArmyWithSubUnits(province), navalLevels, airLevels, province.IsOwnSupplySource());
}

void CKyvAI::CollectAlliedObjectives()
{
	// Cleared before the early return, so a country at peace is left with an empty list instead of
	// the objectives of its last war.
	m_AlliedObjectives.clear();
	CCountry* country = GetCountry();
	const CCurrentGameState* state = CCurrentGameState::GetInstance();
	if (country == nullptr || state == nullptr || !country->IsAtWar())
		return;
	std::vector<CCountryTag> partners;
	// Faction members count only while they are at war themselves; the war partners below are
	// taken without that test. Both loops leave out the own country and add a partner once, but a
	// province can still appear twice when two partners aim at it. The readers here only test for
	// membership, so that does not matter to them.
	if (const CFaction* faction = country->GetFaction(); faction != nullptr && faction->IsValid())
		for (const CCountryTag& member : faction->GetMembers())
		{
			const CCountry* other = CountryTags::CountryOf(member);
			if (member.GetIndex() != m_Tag.GetIndex() && other != nullptr && other->IsAtWar() &&
			    !ListsTag(partners, member))
				partners.push_back(member);
		}
	for (const CCountryTag& partner : country->GetWarPartners())
		if (partner.GetIndex() != m_Tag.GetIndex() && !ListsTag(partners, partner))
			partners.push_back(partner);
	for (const CCountryTag& partner : partners)
		for (const SObjectiveRecord& record : state->GetIndexedEntry(partner.GetIndex()))
			m_AlliedObjectives.push_back(record.m_Province);
}

bool CKyvAI::IsAlliedObjectiveArea(const COwnerArea* area) const
{
	if (area == nullptr)
		return false;
	const CCurrentGameState* state = CCurrentGameState::GetInstance();
	if (state == nullptr)
		return false;
	for (int id : m_AlliedObjectives)
	{
		const CProvince* province = state->GetProvince(id);
		if (province != nullptr && province->GetOwnerArea() == area)
			return true;
	}
	return false;
}

// Only areas under a friendly controller can qualify. After that, a government in exile accepts
// all of them, and the remaining cases depend on whether the AI runs the controller.
bool CKyvAI::IsAreaWorthSupporting(const CCountry& country, const COwnerArea* area, bool skip) const
{
	if (area == nullptr || !area->IsValid())
		return false;
	const CCountryTag controller = area->GetControllerTag();
	if (!country.IsFriendlyTo(controller))
		return false;
	if (country.IsGovernmentInExile())
		return true;
	const CCurrentGameState* state = CCurrentGameState::GetInstance();
	if (state == nullptr)
		return false;
	auto enemyNeighbour = [&](const SAreaNeighbour* neighbour) {
		return neighbour != nullptr && neighbour->area != nullptr && neighbour->area->IsValid() &&
		       country.IsEnemy(neighbour->area->GetControllerTag());
	};
	// For an AI-run controller the area passes at once if skip is set or the controller is a
	// subject of the country. Otherwise it must border an enemy area with more than
	// AI_SMALL_ENEMY_AREA provinces; exactly that many is not enough.
	if (state->IsAIControlled(controller.GetIndex()))
	{
		const CCountry* owner = CountryTags::CountryOf(controller);
		if (skip || (owner != nullptr && owner->GetOverlord().GetIndex() == country.GetTag().GetIndex() &&
		             !owner->GetOverlord().IsNull()))
			return true;
		for (const SAreaNeighbour* neighbour : area->GetNeighbours())
			if (enemyNeighbour(neighbour) && neighbour->area->GetProvinceCount() > AI_SMALL_ENEMY_AREA)
				return true;
		return false;
	}
	// The controller is not AI-run here, so its allies' objectives decide. The list read is that
	// of the given country's AI, not necessarily this object's, and only if that AI is computer
	// only.
	const CKyvAI* ai = country.GetAI();
	if (ai == nullptr || !ai->IsComputerOnly())
		return false;
	for (int id : ai->m_AlliedObjectives)
	{
		const CProvince* province = state->GetProvince(id);
		const COwnerArea* objectiveArea = province != nullptr ? province->GetOwnerArea() : nullptr;
		if (objectiveArea == nullptr)
			continue;
		if (objectiveArea == area)
			return true;
		// An objective outside the area still counts when it lies in an enemy area directly next
		// to it.
		const SAreaNeighbour* neighbour = area->FindNeighbour(objectiveArea);
		if (enemyNeighbour(neighbour))
			return true;
	}
	return false;
}

void CKyvAI::ScoreEnemyBases()
{
	m_EnemyBases.clear();
	const CCountry* country = GetCountry();
	if (country == nullptr)
		return;
	std::vector<CCountryTag> enemies;
	// A country that is both at war and a war target is scored twice.
	CollectEnemies(*country, false, enemies);
	CProvinceFloatList scored;
	auto score = [&](const CProvince& province) {
		const float value = ScoreBaseProvince(province);
		// Zero means an army is there or the province has nothing of value; such provinces are
		// left out instead of being ranked last.
		if (value > 0.0f)
			scored.InsertByScore(new CProvinceFloat(province.GetId(), value));
	};
	for (const CCountryTag& tag : enemies)
	{
		const CCountry* enemy = CountryTags::CountryOf(tag);
		if (enemy == nullptr)
			continue;
		// The capital is scored whatever the size of its area, while naval bases count only in
		// areas of at most AI_SMALL_ENEMY_AREA provinces.
		if (const CProvince* capital = enemy->GetActingCapitalLocation())
			score(*capital);
		for (const COwnerArea* area : enemy->GetOwnerAreas())
		{
			if (area == nullptr || area->GetProvinceCount() > AI_SMALL_ENEMY_AREA)
				continue;
			for (const CProvince* base : area->GetNavalBases())
				if (base != nullptr)
					score(*base);
		}
	}
	// The copy keeps the order from InsertByScore, best first, and drops the fraction of the
	// score.
	for (const CProvinceFloat* record : scored)
		m_EnemyBases.push_back({record->GetProvinceId(), static_cast<int>(record->GetValue())});
}

namespace
{
// One theatre agent as the day's target hand-out sees it: the agent, its root theatre,
// whether that theatre holds the country's capital area, and the ships of the enemy
// fleets it was given to hunt so far.
struct STargetAgent
{
	CAIPlanner* m_pAgent = nullptr;
	const CTheatre* m_pTheatre = nullptr;
	bool m_Capital = false;
	// Starts at zero for each hand-out and grows only in AssignEnemyFleets; GetFleetCost reads it
	// as crowding.
	int32_t m_HuntedShips = 0;
};

// Uses the building's maximum, where AirBaseLevels uses the current level, so a naval base's
// weight does not follow its current state.
double NavalBaseLevels(const CProvince& province)
{
	const CProvinceBuilding* base = province.GetNavalBase();
	return base != nullptr ? base->GetMax().GetRaw() / 1000.0 : 0.0;
}

double AirBaseLevels(const CProvince& province)
{
	const CProvinceBuilding* base = province.GetAirBase();
	return base != nullptr ? base->GetCurrent().GetRaw() / 1000.0 : 0.0;
}

// The map's raw distance is in thousandths; the result is cut to a whole number before it is
// compared with a reach.
int NavalDistance(const CMap& map, int a, int b)
{
	return map.GetNavalDistance(a, b).GetRaw() / 1000;
}

bool TheatreHoldsArea(const CTheatre& theatre, const COwnerArea* area)
{
	if (area == nullptr)
		return false;
	for (const COwnerArea* own : theatre.GetAreas())
		if (own == area)
			return true;
	return false;
}

// The agent that hunts the fleet most cheaply (null for none): over the naval bases of
// each agent's theatre within reach of the fleet.
STargetAgent* ChooseFleetHunter(std::vector<STargetAgent>& agents, const CMap& map, const CUnit& fleet,
                                bool loadTerm)
{
	// An agent with no base in reach, or less than one level in total, costs AI_TARGET_NO_COST and
	// fails the strict comparison below, so null comes back if nobody can go. On a tie the earlier
	// agent keeps the fleet.
	double best = AI_TARGET_NO_COST;
	STargetAgent* chosen = nullptr;
	for (STargetAgent& agent : agents)
	{
		double levels = 0.0;
		double distances = 0.0;
		int32_t bases = 0;
		for (const CProvince* base : agent.m_pTheatre->GetNavalBaseProvinces())
		{
			if (base == nullptr)
				continue;
			const int distance = NavalDistance(map, fleet.GetLocation(), base->GetId());
			// A base at exactly AI_FLEET_REACH still counts. Bases beyond it add neither distance,
			// levels nor to the count, so a distant base does not spoil the mean.
			if (distance > AI_FLEET_REACH)
				continue;
			distances += distance;
			levels += NavalBaseLevels(*base);
			++bases;
		}
		const double cost = GetFleetCost(agent.m_HuntedShips, fleet.GetSubUnitCount(), loadTerm, levels, distances,
		                                 bases, agent.m_Capital);
		if (cost < best)
		{
			best = cost;
			chosen = &agent;
		}
	}
	return chosen;
}

// What the steps of the day's target hand-out share: the map and the planners' agents,
// in the order of the country's top agents.
struct STargetHandOut
{
	const CMap& m_Map;
	// Filled completely before the first assignment step. The choosing functions return pointers
	// into this vector, so it must not grow while one of them is in use.
	std::vector<STargetAgent> m_Agents;
};

// a. The enemy's convoy routes: every agent in reach lists the convoy; the cheapest takes
// on its transports as load.
void AssignConvoyRoutes(STargetHandOut& handOut, CCountry& enemy)
{
	for (const CConvoy* convoy : enemy.GetConvoys())
	{
		if (convoy == nullptr)
			continue;
		const int32_t transports = convoy->GetDesiredTransports();
		double best = AI_TARGET_NO_COST;
		STargetAgent* chosen = nullptr;
		for (STargetAgent& agent : handOut.m_Agents)
		{
			const CList<CProvince*>& bases = agent.m_pTheatre->GetNavalBaseProvinces();
			if (bases.IsEmpty())
				continue;
			double levels = 0.0;
			double distances = 0.0;
			// Every step of the path is paired with every base, so a base counts once for each
			// step it reaches: a level 5 base in reach of 4 steps adds 20 levels and four
			// distances. A route that runs along a base for longer therefore has more capacity
			// behind it.
			for (int step : convoy->GetPath())
				for (const CProvince* base : bases)
				{
					if (base == nullptr)
						continue;
					const int distance = NavalDistance(handOut.m_Map, base->GetId(), step);
					if (distance < AI_CONVOY_REACH)
					{
						levels += NavalBaseLevels(*base);
						distances += distance;
					}
				}
			// Less than one level in reach means the agent neither lists the convoy nor competes
			// for its load.
			if (levels < 1.0)
				continue;
			// Listing comes before the cost comparison on purpose of the rule above: all agents in
			// reach see the convoy, but only the cheapest carries its load.
			agent.m_pAgent->GetConvoysInRange().AddTail(convoy->GetId());
			// The divisor here is the number of all bases in the theatre, not just those in reach,
			// unlike the mean in ChooseFleetHunter.
			const double cost =
				GetConvoyRouteCost(agent.m_pAgent->GetConvoyLoad(), transports, levels, distances, bases.GetSize());
			if (cost < best)
			{
				best = cost;
				chosen = &agent;
			}
		}
		// The load stays in plain transports during the hand-out, because GetConvoyRouteCost
		// applies the divisor itself. It makes this agent dearer for later convoys, including
		// those of the next enemies.
		if (chosen != nullptr)
			chosen->m_pAgent->SetConvoyLoad(chosen->m_pAgent->GetConvoyLoad() + transports);
	}
}

// b. The enemy's fleets, each to the agent that hunts it most cheaply.
void AssignEnemyFleets(STargetHandOut& handOut, const CCountry& enemy)
{
	for (const CUnit* fleet : enemy.GetUnits())
	{
		if (fleet == nullptr || !fleet->IsNavy())
			continue;
		// The running ship count spreads the fleets. Take two agents with 10 levels each at mean
		// distances 100 and 150, neither holding the capital: a first fleet of 10 ships goes to
		// the nearer one at 100. A second such fleet would cost it (10 + 10) / 10 * 100 = 200, so
		// the other agent takes it at 150.
		if (STargetAgent* hunter = ChooseFleetHunter(handOut.m_Agents, handOut.m_Map, *fleet, true))
		{
			hunter->m_pAgent->GetFleetsToHunt().AddTail(fleet->GetId());
			hunter->m_HuntedShips += fleet->GetSubUnitCount();
		}
	}
}

// The agent whose air bases reach the province most cheaply (null for none): the summed
// distances of its theatre's air bases in reach over their levels.
STargetAgent* ChooseBomber(STargetHandOut& handOut, const CProvince& target)
{
	// There is no load term, so one well-placed agent may receive every target. Airfields at 100
	// and 200 with levels 4 and 6 cost 300 / 10 = 30. The sum is divided by levels and not by the
	// number of fields, so strong airfields lower the cost.
	double best = AI_TARGET_NO_COST;
	STargetAgent* chosen = nullptr;
	for (STargetAgent& agent : handOut.m_Agents)
	{
		if (agent.m_pTheatre->GetAreas().IsEmpty())
			continue;
		double levels = 0.0;
		double distances = 0.0;
		for (const COwnerArea* area : agent.m_pTheatre->GetAreas())
		{
			if (area == nullptr)
				continue;
			for (const CProvince* airfield : area->GetAirBases())
			{
				if (airfield == nullptr)
					continue;
				const int distance = handOut.m_Map.GetDistance(airfield->GetId(), target.GetId());
				if (distance > AI_BOMBING_REACH)
					continue;
				levels += AirBaseLevels(*airfield);
				distances += distance;
			}
		}
		// Keeps the division below away from zero and leaves out theatres with less than one
		// working level in reach.
		if (levels < 1.0)
			continue;
		const double cost = distances / levels;
		if (cost < best)
		{
			best = cost;
			chosen = &agent;
		}
	}
	return chosen;
}

// c. Bombing the industry and oil of the enemy's heartland.
void AssignBombingTargets(STargetHandOut& handOut, const CCountry& enemy, const CBuilding* industry)
{
	const COwnerArea* heartland = enemy.GetCapitalArea();
	if (heartland == nullptr || !heartland->IsValid())
		return;
	// In province order: an area's own order follows its history, which a loaded game
	// rebuilds differently.
	std::vector<const CProvince*> heartlandProvinces(heartland->GetProvinces().begin(), heartland->GetProvinces().end());
	// Null entries sort as -1 to the front, which keeps the comparison valid; the loop below then
	// skips them.
	std::sort(heartlandProvinces.begin(), heartlandProvinces.end(), [](const CProvince* a, const CProvince* b) {
		return (a != nullptr ? a->GetId() : -1) < (b != nullptr ? b->GetId() : -1);
	});
	for (const CProvince* target : heartlandProvinces)
	{
		// Provinces held by someone other than their owner are not bombed.
		if (target == nullptr || !(target->GetController() == target->GetOwner()))
			continue;
		// If the industry building is not defined, works stays null and only oil can make a
		// province a target. Either one is enough, from a value of 1 upwards.
		const CProvinceBuilding* works = industry != nullptr ? target->GetBuilding(*industry) : nullptr;
		const bool oil = const_cast<CProvince*>(target)->GetCurrentProducing().Get(CGoodsPool::_CRUDE_OIL_) >=
		                 CFixedPoint(1);
		if (!oil && !(works != nullptr && works->GetCurrent() >= CFixedPoint(1)))
			continue;
		if (STargetAgent* chosen = ChooseBomber(handOut, *target))
			chosen->m_pAgent->GetBombingTargets().AddTail(const_cast<CProvince*>(target));
	}
}

// 4. Where a friend's convoy was attacked: every agent with a naval base within reach
// that its fleets may sail from patrols there.
void AssignConvoyBattles(STargetHandOut& handOut, const CCountry& country, const CCountryTag& tag)
{
	const CCurrentGameState* state = CCurrentGameState::GetInstance();
	if (state == nullptr)
		return;
	for (const CCombatHistoryEntry& entry : state->GetCombatManager().GetHistory().GetEntries())
	{
		if (entry.GetKind() != NAVAL_COMBAT_KIND || !entry.IsConvoy() || !country.IsFriendlyTo(entry.GetDefender()))
			continue;
		CProvince* battle = state->GetProvince(entry.GetProvince());
		if (battle == nullptr)
			continue;
		// There is no cheapest agent here: each one that qualifies gets the battle. The break
		// stops at its first suitable base, so that several bases do not list the same battle
		// again.
		for (STargetAgent& agent : handOut.m_Agents)
			for (const CProvince* base : agent.m_pTheatre->GetNavalBaseProvinces())
				if (base != nullptr && NavalDistance(handOut.m_Map, base->GetId(), battle->GetId()) <= AI_FLEET_REACH &&
				    base->CanSailFromRegion(tag, *battle))
				{
					agent.m_pAgent->GetConvoyBattles().AddTail(battle);
					break;
				}
	}
}

// 5. The fleets of the countries fighting at our side, each to the agent nearest to escort it.
void AssignPartnerFleets(STargetHandOut& handOut, const CCountry& country, const CCountryTag& tag)
{
	for (const CCountryTag& partnerTag : country.GetWarPartners())
	{
		CCountry* partner = CountryTags::CountryOf(partnerTag);
		if (partner == nullptr || partnerTag.GetIndex() == tag.GetIndex())
			continue;
		// The load term is off, so the cost is the mean distance, with the capital factor where it
		// applies. The enemy ships handed out earlier have no influence, and escorts are not added
		// to the hunted ships.
		for (const CUnit* fleet : partner->GetUnits())
			if (fleet != nullptr && fleet->IsNavy())
				if (STargetAgent* escort = ChooseFleetHunter(handOut.m_Agents, handOut.m_Map, *fleet, false))
					escort->m_pAgent->GetPartnerFleets().AddTail(fleet->GetId());
	}
}

// 7. Airborne drop targets: the enemy-held objectives of the planners' plans, in the order
// of the planners and of their objectives, each once.
void CollectAirborneTargets(const STargetHandOut& handOut, const CCountry& country, std::vector<int>& targets)
{
	// Emptied first, so the caller's list holds this run's targets only. An objective counts when
	// its province has a controller and that controller is an enemy at this moment; objectives
	// already taken drop out.
	targets.clear();
	for (const STargetAgent& agent : handOut.m_Agents)
		if (const CUnit* hq = agent.m_pAgent->GetUnit())
			for (const CObjective& objective : hq->GetPlan().GetObjectives())
			{
				const CProvince* target = CProvince::FindById(objective.GetProvince());
				if (target != nullptr && target->HasController() && country.IsEnemy(target->GetController()) &&
				    std::find(targets.begin(), targets.end(), target->GetId()) == targets.end())
					targets.push_back(target->GetId());
			}
}
}  // namespace

void CKyvAI::AssignTheatreTargets()
{
	CCountry* country = GetCountry();
	const CMap* map = CMap::GetInstance();
	if (country == nullptr || map == nullptr)
		return;
	std::vector<CCountryTag> enemies;
	// War targets already in the list are left out, because a repeated enemy would have its
	// convoys and fleets handed out twice and its load counted double.
	CollectEnemies(*country, true, enemies);

	STargetHandOut handOut{*map, {}};
	const COwnerArea* capitalArea = country->GetCapitalArea();
	for (CAIAgent* topAgent : m_TopAgents)
	{
		CAIPlanner* agent = AsPlanner(topAgent);
		if (agent == nullptr)
			continue;
		// Done before the theatre is looked up, so a planner that has lost its theatre keeps no
		// targets from an earlier run.
		agent->ClearTargets();
		const CTheatre* theatre = GetRootTheatre(agent);
		if (theatre == nullptr)
			continue;
		handOut.m_Agents.push_back({agent, theatre, TheatreHoldsArea(*theatre, capitalArea), 0});
	}

	const CBuilding* industry = CBuildingDataBase::GetInstance().FindBuilding(CString("industry"));
	for (const CCountryTag& tag : enemies)
		if (CCountry* enemy = CountryTags::CountryOf(tag))
		{
			AssignConvoyRoutes(handOut, *enemy);
			AssignEnemyFleets(handOut, *enemy);
			AssignBombingTargets(handOut, *enemy, industry);
		}
	// These two steps depend on the own country and its friends, not on a single enemy, so they
	// run once after the loop.
	AssignConvoyBattles(handOut, *country, m_Tag);
	AssignPartnerFleets(handOut, *country, m_Tag);
	// 6. The convoy loads, in the divisor's units.
	for (STargetAgent& agent : handOut.m_Agents)
		agent.m_pAgent->SetConvoyLoad(agent.m_pAgent->GetConvoyLoad() / AI_CONVOY_LOAD_DIVISOR);
	// Reads the plans as they stand now; objectives posted by CreateObjectives count once they are
	// part of the headquarters' plan.
	CollectAirborneTargets(handOut, *country, m_AirborneTargets);
}

namespace
{
bool ListsArea(const std::vector<COwnerArea*>& areas, const COwnerArea* area)
{
	return std::find(areas.begin(), areas.end(), area) != areas.end();
}

bool ListsProvince(const std::vector<int>& provinces, int id)
{
	return std::find(provinces.begin(), provinces.end(), id) != provinces.end();
}

// The plan aims at the same provinces already: as many objectives, and every new one's
// province among the plan's (in any order).
bool PlanHoldsObjectives(const CUnitPlan& plan, const CList<CObjective>& objectives)
{
	// With equal sizes it is enough to look for each wanted province in the plan: 5, 7 matches 7,
	// 5. Only provinces are compared, so a changed value alone does not lead to a new plan.
	if (plan.GetObjectives().GetSize() != objectives.GetSize())
		return false;
	for (const CObjective& wanted : objectives)
	{
		bool found = false;
		for (const CObjective& held : plan.GetObjectives())
			if (held.GetProvince() == wanted.GetProvince())
			{
				found = true;
				break;
			}
		if (!found)
			return false;
	}
	return true;
}

// The enemy areas across the theatre's fronts: the owner areas of potential enemies next
// to the border provinces of every front that is marked or faces a potential enemy.
void CollectTargetAreas(const CTheatre& theatre, const CAIStrategy& strategy, std::vector<COwnerArea*>& areas)
{
	areas.clear();
	for (const CAreaBorder* front : theatre.GetFronts())
	{
		if (front == nullptr || !(front->IsFront() || strategy.IsPotentialEnemy(front->GetLocalEnemy())))
			continue;
		for (const CProvince* border : *front)
		{
			if (border == nullptr || border->GetTemplate() == nullptr)
				continue;
			for (const SAdjacency& adjacency : border->GetTemplate()->GetAdjacencies())
			{
				if (adjacency.type == ADJACENCY_IMPASSABLE)
					continue;
				const CProvince* neighbour = CProvince::FindById(adjacency.province);
				COwnerArea* area = neighbour != nullptr ? neighbour->GetOwnerArea() : nullptr;
				// The same area is met from many border provinces, so it is added only the first
				// time. The controller is tested here again because a front that qualifies can
				// also touch areas of countries that are no potential enemy.
				if (area == nullptr || !area->IsValid() || ListsArea(areas, area) ||
				    !strategy.IsPotentialEnemy(area->GetControllerTag()))
					continue;
				areas.push_back(area);
			}
		}
	}
}
}  // namespace

void CKyvAI::CreateObjectives()
{
	CCountry* country = GetCountry();
	if (country == nullptr)
		return;
	const CAIStrategy& strategy = country->GetAIStrategy();
	std::vector<const CTheatre*> theatres;
	// Runs parallel to m_TopAgents, with null for an agent that is no planner or has no theatre,
	// so one index serves both. It has to be complete before the main loop, which compares each
	// theatre with all the others.
	theatres.reserve(m_TopAgents.size());
	for (CAIAgent* agent : m_TopAgents)
		theatres.push_back(AsPlanner(agent) != nullptr ? GetRootTheatre(agent) : nullptr);
	std::vector<COwnerArea*> areas;
	CList<CObjective> objectives;
	for (size_t at = 0; at < m_TopAgents.size(); ++at)
	{
		const CAIPlanner* agent = AsPlanner(m_TopAgents[at]);
		const CTheatre* theatre = theatres[at];
		CUnit* hq = agent != nullptr ? agent->GetUnit() : nullptr;
		if (hq == nullptr || theatre == nullptr)
			continue;
		// A theatre that is not hot keeps this list empty. It is still compared with the plan, so
		// objectives left from a hotter time are replaced by none.
		objectives.RemoveAll();
		if (theatre->IsHot())
		{
			CollectTargetAreas(*theatre, strategy, areas);
			for (const COwnerArea* area : areas)
				for (const CProvince* province : area->GetProvinces())
				{
					if (province == nullptr)
						continue;
					// Summed wide and held within a value's range (a strategy's values come
					// from saves and scripts too).
					int64_t sum = int64_t{strategy.GetConquerValue(province->GetId())} +
					              int64_t{AI_VICTORY_POINT_WEIGHT} * province->GetPoints();
					if (ListsProvince(m_AlliedObjectives, province->GetId()))
						sum += AI_ALLIED_OBJECTIVE_WEIGHT;
					// Clamping comes before the cast: a sum of 3,000,000,000 becomes 2,147,483,647
					// and stays positive. Provinces at zero or below are not worth an objective.
					const auto value = static_cast<int32_t>(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX));
					if (value <= 0)
						continue;
					// A theatre bordering the area that is nearer to the province takes it.
					const int distance = theatre->GetFrontDistance(*province);
					bool nearer = false;
					// Only theatres that border the area compete. At distances 120 and 90 the
					// first theatre gives the province up; at 90 and 90 the strict comparison lets
					// both keep it, so a tie never leaves it without a taker.
					for (size_t other = 0; other < theatres.size() && !nearer; ++other)
						nearer = other != at && theatres[other] != nullptr && theatres[other]->BordersArea(area) &&
						         distance > theatres[other]->GetFrontDistance(*province);
					if (!nearer)
						objectives.AddTail(CObjective(province->GetId(), value, false, 0));
				}
		}
		// Avoids posting a command on every run when the aims are the same, which includes an
		// empty list against an empty plan.
		if (PlanHoldsObjectives(hq->GetPlan(), objectives))
			continue;
		PostCommand(std::make_unique<CSetPlanObjectivesCommand>(hq, objectives));
	}
}
