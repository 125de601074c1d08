// The naval battle: ship against ship. Every ship holds a position (its distance in the
// combat, at least 1.0); it fires only at enemy ships within its firing distance, closes
// in or falls back every hour and goes down when its strength runs out. The side's
// positioning decides how often its ships find a good target rather than any, or none.
//
// Every draw comes from the game's synchronised generator in the order written here, so
// every machine fights the same battle. The hourly steps allocate nothing: the candidate
// list is a fixed array of the side, and the walks go over the side's snapshot.

#include "combat/navalcombat.h"

#include "combat/combat.h"
#include "combat/combatant.h"
#include "combat/combatenvironment.h"
#include "combat/combatrandom.h"
#include "core/fixedvalues.h"
#include "core/random.h"
#include "country/country.h"
#include "defs/defines.h"
#include "files/keywords.h"
#include "files/reader.h"
#include "files/writer.h"
#include "log/logstream.h"
#include "map/pathfind.h"
#include "map/province.h"
#include "map/weather.h"
#include "orders/navalorder.h"
#include "orders/order.h"
#include "technology/subunitdefinitions.h"
#include "technology/techstatistics.h"
#include "triggers/eventscope.h"
#include "triggers/onaction.h"
#include "units/leader.h"
#include "units/subunit.h"
#include "units/traits.h"
#include "units/unit.h"

#include <algorithm>

namespace
{
// The naval battle's draws of the game random, by the second number of their random log
// lines (the pride-of-the-fleet on-actions' scopes are seeded as every battle's).
enum ENavalCombatDraw
{
	DRAW_NAVAL_COMBAT = 122, // every draw of the battle's rounds
};

using FixedValues::ZERO;
using FixedValues::ONE;
constexpr CFixedPoint TWO = CFixedPoint::FromRaw(2000);
using FixedValues::HUNDREDTH;
constexpr CFixedPoint TENTH = CFixedPoint::FromRaw(100);
constexpr CFixedPoint BASE_POSITIONING = CFixedPoint::FromRaw(400);
constexpr CFixedPoint LEAST_POSITIONING_CAP = CFixedPoint::FromRaw(100);
constexpr CFixedPoint POSITIONING_GROWTH = CFixedPoint::FromRaw(20);
constexpr CFixedPoint LATE_FLEET_OFFSET = CFixedPoint::FromRaw(100000);
constexpr CFixedPoint SPREAD_BASE = CFixedPoint::FromRaw(300);
constexpr CFixedPoint LEAST_SPREAD = CFixedPoint::FromRaw(100);
constexpr CFixedPoint PRIDE_EXPERIENCE = CFixedPoint::FromRaw(5000);
constexpr CFixedPoint QUARTER = CFixedPoint::FromRaw(250);
// The defender's shots in a convoy battle: strength damage divided by this, organisation
// damage doubled.
constexpr CFixedPoint CONVOY_STRENGTH_DIVISOR = CFixedPoint::FromRaw(80000);
// Within the leader's skill short of this, a ship without a good target may fire on its own side.
constexpr int FRIENDLY_FIRE_BASE = 7;
// The highest skill a leader's spread is reckoned from.
constexpr int SPREAD_SKILL = 5;

// This battle's draws of the game random.
using CDraws = TCombatDraws<DRAW_NAVAL_COMBAT>;
constexpr auto& Draw = CDraws::Draw;
constexpr auto& Chance = CDraws::Chance;
constexpr auto& WholeWithFractionChance = CDraws::WholeWithFractionChance;

int SkillOf(const CLeader* leader)
{
	return leader != nullptr && leader->IsValid() ? leader->GetSkill() : 0;
}

bool IsSubmarine(const CSubUnitDefinition& type)
{
	return type.IsSub() && !type.IsCapital();
}

bool CarriesCarrier(const CUnit& fleet)
{
	for (const CSubUnit* ship : fleet)
		if (ship->GetDefinition().GetCarrierSize() > ZERO)
			return true;
	return false;
}

CFixedPoint NavalCombatTechnologyValue(const CCountry* country, ETechStatistic statistic)
{
	return country != nullptr ? country->GetTechStatistics().GetStatistic(statistic) : ZERO;
}

bool IsNightAt(const CCombat* combat)
{
	const CProvince* place = combat != nullptr ? combat->GetLocationProvince() : nullptr;
	return place != nullptr && place->IsNight();
}

// The country a ship fights for: its fleet's owner.
CCountryTag OwnerOf(const CSubUnit& ship)
{
	return ship.GetUnit() != nullptr ? ship.GetUnit()->GetOwner() : ship.GetOwner();
}

CUnit* ReadUnitId(CReader& reader)
{
	CID id;
	if (!reader.ReadId(id))
		return nullptr;
	return GetCombatEnvironment().FindUnit(id);
}
}  // namespace

// Persistence ---------------------------------------------------------------------------------------

void CNavalCombatant::Write(CWriter& writer) const
{
	CCombatant::Write(writer);
	writer.WriteFixedPoint(GetOrAddKeywordId("positioning"), m_Positioning);
}

void CNavalCombatant::ReadToken(CReader& reader, int key)
{
	if (key == GetOrAddKeywordId("positioning"))
		reader.ReadFixedPoint(m_Positioning);
	else if (key == GetOrAddKeywordId("unit"))
	{
		// A unit of a save keeps the positions its ships were saved with.
		if (CUnit* unit = ReadUnitId(reader))
			CCombatant::AddUnit(unit);
	}
	else
		CCombatant::ReadToken(reader, key);
}

// Joining and the start -------------------------------------------------------------------------------

void CNavalCombatant::AddUnit(CUnit* unit)
{
	if (unit == nullptr || m_Units.Contains(unit))
		return;
	// 1. Every ship counts 1.0 in the side's size for its type (the base does it).
	CCombatant::AddUnit(unit);
	PlaceShips(*unit);
}

void CNavalCombatant::PlaceShips(CUnit& fleet)
{
	// 2. A fleet joining a combat that has begun starts far off, its escorts around the
	// side's first placed capital ship.
	CFixedPoint offset;
	CFixedPoint capital;
	if (m_pCombat != nullptr && m_pCombat->GetDay() != -1)
	{
		offset = LATE_FLEET_OFFSET;
		for (const CUnit* unit : m_Units)
		{
			const CSubUnit* first = nullptr;
			for (const CSubUnit* ship : *unit)
				if (ship->GetDefinition().IsCapital())
				{
					first = ship;
					break;
				}
			if (first == nullptr)
				continue;
			capital = first->GetCurrentDistance();
			if (capital > ZERO)
				break;
		}
	}
	// 3. The spread of the formation.
	const CFixedPoint spread = CFixedPoint(std::max(0, SPREAD_SKILL - SkillOf(fleet.GetLeader())));
	const CFixedPoint spreadOut = fleet.GetLeaderModifier(TRAIT_SPREAD_OUT);
	// 4. Every ship in order.
	for (CSubUnit* ship : fleet)
	{
		const CSubUnitDefinition& type = ship->GetDefinition();
		const CFixedPoint base = type.GetDistance() / TWO;
		CFixedPoint width = base * std::max(SPREAD_BASE - spreadOut, LEAST_SPREAD);
		width = width * spread;
		width = width * (ONE - type.GetPositioning());
		width = std::max(width, TWO);
		CFixedPoint x = base + CFixedPoint(Draw(width.GetTruncated()));
		if (!type.IsCapital())
		{
			if (Draw(100) < 50)
				x = -x;
			x = x + capital;
		}
		else if (capital == ZERO)
			capital = x;
		ship->SetCurrentDistance(std::max(x + offset, ONE));
	}
}

void CNavalCombatant::PreparePositioning()
{
	CFixedPoint positioning = BASE_POSITIONING;
	if (const CLeader* leader = GetBestLeader())
		positioning += CFixedPoint(leader->GetSkill()) * TENTH;
	positioning += CFixedPoint(Draw(20)) * HUNDREDTH;
	positioning -= GetNavalStackingPenalty();
	m_Positioning = std::max(positioning, ZERO);
}

CFixedPoint CNavalCombatant::GetNavalStackingPenalty() const
{
	CFixedPoint excess = -Military(CDefines::NAVAL_STACK_POS_HULL_LIMIT);
	for (const CUnit* unit : m_Units)
		if (unit != nullptr)
			excess += unit->GetCombined().GetHull();
	return std::max(excess, ZERO) * Military(CDefines::NAVAL_STACK_POS_PENALTY_HULL_MULT);
}

CFixedPoint CNavalCombatant::GetAverageSpeed() const
{
	CFixedPoint speeds;
	int ships = 0;
	for (const CUnit* unit : m_Units)
	{
		if (unit == nullptr || unit->GetDisengage() > 0)
			continue;
		for (const CSubUnit* ship : *unit)
		{
			speeds += ship->GetDefinition().GetMaximumSpeed();
			++ships;
		}
	}
	return ships > 0 ? speeds / CFixedPoint(ships) : ZERO;
}

void CNavalCombatant::OnCombatEnd()
{
	for (CUnit* unit : m_Units)
		if (unit != nullptr)
			unit->SetDisengage(0);
}

// Modifiers -----------------------------------------------------------------------------------------

void CNavalCombatant::AddShipModifier(CSubUnit& ship, int type, const CFixedPoint& attack, const CFixedPoint& defence)
{
	ship.AddCombatModifier(type, attack, defence);
	if (type >= 0 && type < COMBAT_MODIFIER_COUNT)
		m_ModifierFlags[static_cast<size_t>(type)] = true;
}

void CNavalCombatant::CalculateModifiers(CCombatant& enemy)
{
	// 1. The submarines' surprise of the previous hour outlives the base's clearing.
	bool surprise = GetModifierFlag(BM_SURPRISE_BONUS);
	CCombatant::CalculateModifiers(enemy);
	if (m_pCombat == nullptr)
		return;
	const CProvince* place = m_pCombat->GetLocationProvince();
	const bool night = place != nullptr && place->IsNight();
	// The sea's weather weighs on every ship of the side alike.
	const CFixedPoint weather = place != nullptr ? place->GetWeather().GetNavalModifier() : ZERO;
	const int day = m_pCombat->GetDay();
	for (CUnit* fleet : TakeSnapshot())
	{
		const CCountry* home = fleet->GetHomeCountry();
		// 1. The classes of its ships.
		int capitals = 0;
		int submarines = 0;
		int screens = 0;
		for (const CSubUnit* ship : *fleet)
		{
			const CSubUnitDefinition& type = ship->GetDefinition();
			if (type.IsCapital())
				++capitals;
			else if (type.IsSub())
				++submarines;
			else if (type.IsNaval() && !type.IsTransport())
				++screens;
		}
		// 2. Capital ships without enough screens are exposed.
		CFixedPoint poorScreen;
		if (capitals > 0 && screens < capitals)
			poorScreen = (ONE - CFixedPoint(screens) / CFixedPoint(capitals)) / CFixedPoint(3);
		// 3. The submarines of an attacker may surprise the enemy in the first round.
		if (m_Attacker && day < 1 && submarines > 0 &&
		    Draw(100) < Military(CDefines::NAVAL_COMBAT_SUB_SURPRISE_CHANCE).GetTruncated())
			surprise = true;
		const CFixedPoint surpriseBonus =
		    surprise && day < Military(CDefines::NAVAL_COMBAT_SUB_SURPRISE_ROUNDS).GetTruncated()
		        ? Military(CDefines::NAVAL_COMBAT_SUB_SURPRISE_BONUS)
		        : ZERO;
		// The values shared by the fleet's ships.
		const CFixedPoint difficulty = home != nullptr ? home->GetDifficultyCombatBonus() : ZERO;
		const CFixedPoint experienceBonus = ONE + fleet->GetLeaderModifier(TRAIT_EXPERIENCE_BONUS);
		const COrder* order = fleet->GetOrder();
		const CFixedPoint mission = order != nullptr ? order->GetEfficiency() : ZERO;
		const CFixedPoint dissent = home != nullptr ? home->GetDissent() * HUNDREDTH : ZERO;
		const CFixedPoint supplies = fleet->GetSuppliesRatio();
		const CLeader* leader = fleet->GetLeader();
		const bool leads = leader != nullptr && leader->IsValid() && fleet->IsLeaderRankSufficient() && leader->GetSkill() > 0;
		// 4. Every ship in order.
		for (CSubUnit* ship : *fleet)
		{
			const CSubUnitDefinition& type = ship->GetDefinition();
			if (type.IsCapital() && poorScreen > ZERO)
				AddShipModifier(*ship, BM_POOR_SCREEN_PENALTY, ZERO, -poorScreen);
			if (IsSubmarine(type) && surpriseBonus > ZERO)
				AddShipModifier(*ship, BM_SURPRISE_BONUS, surpriseBonus, ZERO);
			if (difficulty != ZERO)
				AddShipModifier(*ship, BM_DIFFICULTY, difficulty, difficulty);
			const CFixedPoint experience = ship->GetExperience() * HUNDREDTH;
			if (experience != ZERO)
			{
				const CFixedPoint value = experience * experienceBonus;
				AddShipModifier(*ship, BM_EXPERIENCE, value, value);
			}
			if (mission != ZERO)
				AddShipModifier(*ship, BM_MISSION_EFFICIENCY, mission, mission);
			if (dissent != ZERO)
			{
				const CFixedPoint value = -(dissent * Military(CDefines::COMBAT_DISSENT_IMPACT));
				AddShipModifier(*ship, BM_DISSENT, value, value);
			}
			if (supplies != ONE)
			{
				const CFixedPoint value = -((ONE - supplies) * Military(CDefines::COMBAT_SUPPLY_LACK_IMPACT) *
				                            (ONE + fleet->GetLeaderModifier(TRAIT_OUT_OF_SUPPLY_MODIFIER)));
				AddShipModifier(*ship, BM_LACK_OF_SUPPLIES, value, value);
			}
			if (weather != ZERO)
				AddShipModifier(*ship, BM_WEATHER, -weather, ZERO);
			if (night)
			{
				const CFixedPoint adjuster =
				    m_Attacker ? type.GetNightAdjuster().GetAttack() : type.GetNightAdjuster().GetDefence();
				const CFixedPoint value =
				    Military(CDefines::BASE_NIGHT_PENALTY) + adjuster + fleet->GetLeaderModifier(TRAIT_NIGHT_ATTACK);
				if (value < ZERO)
					AddShipModifier(*ship, BM_NIGHT_MODIFIER, value, ZERO);
			}
			if (leads)
			{
				const CFixedPoint value = CFixedPoint(leader->GetSkill()) * Military(CDefines::COMBAT_LEADER_IMPACT);
				AddShipModifier(*ship, BM_LEADER_BONUS, value, value);
			}
		}
	}
}

// Targets -------------------------------------------------------------------------------------------

CSubUnit* CNavalCombatant::ChooseTarget(CCombatant& enemy, CSubUnit& ship)
{
	const bool night = IsNightAt(m_pCombat);
	// 1. The targeting value.
	const CCountry* home = ship.GetUnit() != nullptr ? ship.GetUnit()->GetHomeCountry() : ship.GetCountry();
	const CFixedPoint targeting = (m_Positioning + ship.GetDefinition().GetPositioning()) * CFixedPoint(100) *
	                              (ONE + NavalCombatTechnologyValue(home, TECH_TARGETING_CHANCE));
	const int value = targeting.GetTruncated();
	// 2. The previous target may be kept.
	CSubUnit* kept = ship.GetCombatTarget();
	if (kept != nullptr && Draw(50) > value + 10)
		kept = nullptr;
	if (kept != nullptr && night && Draw(100) > 80)
		kept = nullptr;
	if (kept != nullptr)
	{
		if (OwnerOf(*kept) == OwnerOf(ship))
		{
			if (Draw(100) >= 25)
				kept = nullptr;
		}
		else if (kept->GetUnit() == nullptr || !enemy.GetUnits().Contains(kept->GetUnit()))
			kept = nullptr;
	}
	if (kept != nullptr)
	{
		ship.SetCombatTarget(kept);
		return kept;
	}
	// 3. A poor draw finds no enemy, and may even find an own ship.
	CSubUnit* target = nullptr;
	const int draw = Draw(80);
	if (draw > (night ? value / 2 : value))
	{
		const CLeader* best = GetBestLeader();
		if (Draw(100) < FRIENDLY_FIRE_BASE - (best != nullptr ? best->GetSkill() : 0))
		{
			int ships = 0;
			for (const CUnit* unit : m_Units)
				if (unit != nullptr)
					ships += unit->GetSubUnitCount();
			int index = Draw(ships);
			for (CUnit* unit : m_Units)
			{
				if (unit == nullptr || target != nullptr)
					continue;
				for (CSubUnit* own : *unit)
				{
					if (own == &ship)
						continue;
					if (index-- == 0)
					{
						target = own;
						break;
					}
				}
			}
		}
	}
	else
	{
		// 4. An enemy within reach: the best one by skill, else any.
		CollectTargetsInRange(enemy, ship);
		const int skill = (ship.GetTargetingSkill() * CFixedPoint(100)).GetTruncated();
		target = Draw(100) <= skill ? PickBestTarget() : PickRandomTarget();
	}
	// 5.
	ship.SetCombatTarget(target);
	return target;
}

void CNavalCombatant::CollectTargetsInRange(CCombatant& enemy, const CSubUnit& ship)
{
	m_CandidateCount = 0;
	const CFixedPoint reach = ship.GetFiringDistance();
	const CSubUnitDefinition& own = ship.GetDefinition();
	const int detection = (CFixedPoint(5) * own.GetSubDetection()).GetTruncated();
	for (CUnit* unit : enemy.GetUnits())
	{
		if (unit == nullptr)
			continue;
		for (CSubUnit* other : *unit)
		{
			if (other->GetCurrentDistance() + ship.GetCurrentDistance() > reach)
				continue;
			const bool submarine = IsSubmarine(other->GetDefinition());
			// A submarine that has not fired is seen only by a ship that detects it.
			if (submarine && other->GetCombatTarget() == nullptr && Draw(100) > detection)
				continue;
			if (other->IsDestroyedByPendingLosses())
				continue;
			if (submarine && own.GetSubAttack() == ZERO)
				continue;
			if (m_CandidateCount < MAX_CANDIDATES)
				m_Candidates[static_cast<size_t>(m_CandidateCount++)] = other;
		}
	}
}

CSubUnit* CNavalCombatant::PickBestTarget() const
{
	CSubUnit* best = nullptr;
	CFixedPoint bestScore;
	for (int at = 0; at < m_CandidateCount; ++at)
	{
		CSubUnit* candidate = m_Candidates[static_cast<size_t>(at)];
		const CFixedPoint damage = (candidate->GetMaxStrength() - candidate->GetStrength()) * HUNDREDTH;
		const CFixedPoint score = CFixedPoint(candidate->GetDefinition().GetPriority()) * (damage + QUARTER);
		if (score > bestScore)
		{
			bestScore = score;
			best = candidate;
		}
	}
	return best;
}

CSubUnit* CNavalCombatant::PickRandomTarget()
{
	if (m_CandidateCount == 0)
		return nullptr;
	return m_Candidates[static_cast<size_t>(Draw(m_CandidateCount))];
}

// Fire ----------------------------------------------------------------------------------------------

void CNavalCombatant::Fight(CCombatant& enemy)
{
	// 1.
	AddDoctrineProgress(CDefines::GetInstance()->GetNavalCombatCategory(), Military(CDefines::NAVAL_DOCTRINE_INCREASE));
	// 2. The positioning grows towards what the leader and the crowding allow.
	const CLeader* best = GetBestLeader();
	const CFixedPoint cap = std::max(BASE_POSITIONING + CFixedPoint(SkillOf(best)) * TENTH - GetNavalStackingPenalty(),
	                                 LEAST_POSITIONING_CAP);
	if (m_Positioning < cap)
		m_Positioning += POSITIONING_GROWTH;
	// 3.
	const CNavalCombatant* naval = enemy.IsNaval() ? static_cast<const CNavalCombatant*>(&enemy) : nullptr;
	const CFixedPoint enemyStacking = naval != nullptr ? naval->GetNavalStackingPenalty() : ZERO;
	const CFixedPoint ownSpeed = GetAverageSpeed();
	const CFixedPoint enemySpeed = naval != nullptr ? naval->GetAverageSpeed() : ZERO;
	const bool night = IsNightAt(m_pCombat);
	// 4. Every ship of every fleet.
	for (CUnit* fleet : TakeSnapshot())
	{
		if (!StillHas(fleet))
			continue;
		for (CSubUnit* ship : *fleet)
			FireShip(*fleet, *ship, enemy, enemyStacking, ownSpeed, enemySpeed, night);
	}
	// 5. The fleets breaking off count their hours; one that has disengaged and knows
	// where to go sails off (and leaves the combat).
	const bool convoy = m_pCombat != nullptr && m_pCombat->IsConvoy();
	for (CUnit* fleet : TakeSnapshot())
	{
		if (!StillHas(fleet) || fleet->GetDisengage() <= 0)
			continue;
		fleet->SetDisengage(fleet->GetDisengage() + 1);
		if (fleet->IsDisengageReady() && fleet->GetPossibleRetreat() != 0)
			SailOff(*fleet, convoy);
	}
}

void CNavalCombatant::FireShip(CUnit& fleet, CSubUnit& ship, CCombatant& enemy, const CFixedPoint& enemyStacking,
                               const CFixedPoint& ownSpeed, const CFixedPoint& enemySpeed, bool night)
{
	(void)night;
	const CSubUnitDefinition& type = ship.GetDefinition();
	const bool convoy = m_pCombat != nullptr && m_pCombat->IsConvoy();
	CSubUnit* target = nullptr;
	if (type.GetSeaAttack() == ZERO || ship.GetOrganisation() == ZERO)
		ship.SetCombatTarget(nullptr);
	else
		target = ChooseTarget(enemy, ship);
	if (target != nullptr)
	{
		// 3. The attack value.
		CFixedPoint attack = convoy && m_Attacker ? type.GetConvoyAttack() : type.GetSeaAttack();
		if (IsSubmarine(target->GetDefinition()))
			attack = type.GetSubAttack() * (ONE + fleet.GetLeaderModifier(TRAIT_SUBMARINE_ATTACK));
		// 4. The shots.
		int shots = WholeWithFractionChance(ship.GetAttackFactor() * attack);
		const CFixedPoint organisationBonus = CFixedPoint(5) * enemyStacking;
		const CFixedPoint strengthBonus = CFixedPoint(3) * enemyStacking;
		// 5.
		while (shots > 0 && !target->IsDestroyedByPendingLosses())
		{
			const int organisationDice =
			    Military(CDefines::NAVAL_COMBAT_ORG_DICE_SIZE).GetTruncated() + WholeWithFractionChance(organisationBonus);
			const int strengthDice =
			    Military(CDefines::NAVAL_COMBAT_STR_DICE_SIZE).GetTruncated() + WholeWithFractionChance(strengthBonus);
			if (CSubUnit::IsHit())
			{
				CFixedPoint organisationRoll(Draw(organisationDice) + 1);
				CFixedPoint strengthRoll(Draw(strengthDice) + 1);
				if (Chance(Military(CDefines::NAVAL_COMBAT_CRITICAL_HIT_DAMAGE_CHANCE)))
					strengthRoll = strengthRoll * Military(CDefines::NAVAL_COMBAT_CRITICAL_HIT_DAMAGE_MUL);
				const CFixedPoint hull = target->GetDefinition().GetHull();
				if (hull > ZERO)
				{
					organisationRoll = organisationRoll / hull;
					strengthRoll = strengthRoll / hull;
				}
				CFixedPoint strengthDamage = Military(CDefines::NAVAL_COMBAT_STR_DAMAGE_MODIFIER) * strengthRoll;
				CFixedPoint organisationDamage = Military(CDefines::NAVAL_COMBAT_ORG_DAMAGE_MODIFIER) * organisationRoll;
				if (convoy && !m_Attacker)
				{
					strengthDamage = strengthDamage / CONVOY_STRENGTH_DIVISOR;
					organisationDamage = organisationDamage * TWO;
				}
				target->AddPendingLosses(strengthDamage, organisationDamage);
				if (target->IsDestroyedByPendingLosses())
					OnShipSunk(*target, ship);
			}
			--shots;
		}
	}
	// 6. Movement.
	const CFixedPoint speed = type.GetMaximumSpeed();
	CFixedPoint x = ship.GetCurrentDistance();
	if (fleet.GetDisengage() > 0 || ship.GetOrganisation() == ZERO)
		x = x + speed / TWO;
	else
	{
		const CFixedPoint step = CarriesCarrier(fleet) ? ZERO : speed / TWO;
		CFixedPoint move;
		if (target != nullptr)
			move = x > ship.GetFiringDistance() / TWO ? step / TWO : ZERO;
		else
			move = step * TWO;
		if (enemySpeed > ownSpeed)
			move += enemySpeed - ownSpeed;
		x = x - move;
	}
	ship.SetCurrentDistance(std::max(x, ONE));
}

void CNavalCombatant::OnShipSunk(CSubUnit& target, CSubUnit& shooter)
{
	target.SetSunkBy(&shooter);
	if (!target.IsPride())
		return;
	shooter.AddExperience(PRIDE_EXPERIENCE);
	GetCombatEnvironment().SetPrideSunk(target.GetId(), shooter.GetId());
	COnActionTable& actions = GetOnActionTable();
	{
		CEventScope scope(GetRandomInteger(SCOPE_SEED_DRAWS, DRAW_SCOPE_SEED));
		scope._Country = OwnerOf(shooter);
		scope._FromCountry = OwnerOf(target);
		actions.FireAction(CString("on_enemy_pride_sunk"), scope);
	}
	{
		CEventScope scope(GetRandomInteger(SCOPE_SEED_DRAWS, DRAW_SCOPE_SEED));
		scope._Country = OwnerOf(target);
		scope._FromCountry = OwnerOf(shooter);
		actions.FireAction(CString("on_our_pride_sunk"), scope);
	}
}

// Leaving -------------------------------------------------------------------------------------------

void OnLeftCombat(CUnit& unit, bool bombing)
{
	// The figure goes back to idle (or marches on); a fleet's pause is drawn there.
	unit.StopMoveAnimation(bombing);
}

// Sinking -------------------------------------------------------------------------------------------

void CNavalCombatant::SinkDestroyedShips()
{
	DisposeDestroyedShips(true);
}

// The naval round ---------------------------------------------------------------------------------

void CNavalCombat::Start()
{
	static_cast<CNavalCombatant&>(*m_pAttacker).PreparePositioning();
	static_cast<CNavalCombatant&>(*m_pDefender).PreparePositioning();
	CCombat::Start();
}

int CNavalCombat::GetDisengageThreshold(int duration, const CFixedPoint& weatherPenalty, bool night)
{
	return (1000 * duration + weatherPenalty.GetRaw() + 10000 + (night ? 11000 : 1000)) / 1000;
}

bool CNavalCombat::HourlyUpdate()
{
	if (CCombat::HourlyUpdate())
		return true;
	// A convoy battle is the raid's to stop; nothing breaks off inside it.
	if (m_Convoy || m_Duration <= 2)
		return false;
	const CProvince* place = GetLocationProvince();
	const CFixedPoint weather = place != nullptr ? place->GetWeather().GetNavalModifier() : ZERO;
	const int threshold = GetDisengageThreshold(m_Duration, weather, place != nullptr && place->IsNight());
	if (Draw(1000) >= threshold)
		return false;
	for (CCombatant* side : {m_pAttacker.get(), m_pDefender.get()})
		for (CUnit* fleet : side->GetUnits())
		{
			if (fleet == nullptr)
				continue;
			fleet->SetDisengage(fleet->GetDisengage() + 1);
			if (fleet->IsDisengageReady())
			{
				// It sails away once the combat is gone (Remove): leaving it now would end
				// the combat with its side beaten.
				m_BrokenOff = fleet->GetId();
				return true;
			}
		}
	return false;
}

void CNavalCombat::Remove()
{
	CCombat::Remove();
	const CID brokenOff = m_BrokenOff;
	m_BrokenOff = CID();
	if (CUnit* fleet = !brokenOff.IsNull() ? GetCombatEnvironment().FindUnit(brokenOff) : nullptr)
		SailOff(*fleet, m_Convoy);
}

void SailOff(CUnit& fleet, bool convoy)
{
	CProvince* location = fleet.GetLocationProvince();
	CProvince* target = fleet.GetPossibleRetreat() != 0 ? CProvince::FindById(fleet.GetPossibleRetreat()) : nullptr;
	if (target == nullptr)
		target = CNavalOrder::FindNearestPort(fleet);
	if (location == nullptr || target == nullptr || target == location)
		return;
	CList<int> path;
	CPathFind finder;
	if (!finder.FindPath(&fleet, location, target, path) || path.IsEmpty())
		return;
	if (IsRandomLogEnabled())
	{
		auto log = LOG_STREAM(LOG_RANDOM);
		log << "Add movement from manual retreat for " << fleet.GetId().id << " " << fleet.GetId().type << " ("
		    << fleet.GetName() << ") towards ";
		for (int id : path)
		{
			const CProvince* step = CProvince::FindById(id);
			log << (step != nullptr ? step->GetSelectableName() : CString()) << " ";
		}
		log << "\n";
	}
	fleet.AddMovement(path, true);
	// Another battle that may not be broken off yet holds it where it is.
	if (fleet.GetPath().IsEmpty())
		return;
	fleet.SetPossibleRetreat(0);
	fleet.SetStartDate(GetCombatEnvironment().GetCurrentDate());
	if (!convoy)
		fleet.SetOrder(nullptr);
	fleet.SetRetreating(true);
}
