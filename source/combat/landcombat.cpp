// The land side: its three lines (front, reserves, retreat), the hourly change of the
// lines, the fire of the front units at the enemy front, and the modifiers of every unit
// for the hour (terrain, rivers, forts, night, leaders, supply, stacking, ...).
//
// The hourly steps allocate nothing once a combat has run an hour: the lines and the
// scratch lists keep their storage.

#include "combat/combat.h"
#include "combat/combatant.h"
#include "combat/combatenvironment.h"
#include "core/fixedvalues.h"
#include "map/provinceland.h"
#include "technology/combatevents.h"
#include "combat/combatrandom.h"
#include "core/random.h"
#include "orders/order.h"
#include "technology/techstatistics.h"
#include "country/country.h"
#include "defs/defines.h"
#include "diplomacy/diplomacystatus.h"
#include "files/keywords.h"
#include "files/reader.h"
#include "files/writer.h"
#include "map/ownerarea.h"
#include "map/province.h"
#include "map/provincetemplate.h"
#include "map/terrain.h"
#include "map/weather.h"
#include "politics/strategicwarfare.h"
#include "units/leader.h"
#include "units/subunit.h"
#include "technology/subunitdefinitions.h"
#include "units/traits.h"
#include "units/unit.h"
#include "technology/unitadjuster.h"

#include <algorithm>

namespace
{
// The land battle's draws of the game random, by the second number of their random log
// lines.
enum ELandCombatDraw
{
	DRAW_RESERVE_JOINS = 128,     // a reserve joins the front, against its reinforce chance
	DRAW_TARGET = 129,            // the enemy front unit a unit fires at
	DRAW_EXTRA_SHOT = 130,        // one shot more, by the fraction of the unit's fire power
	DRAW_ORGANISATION_LOSS = 131, // the organisation a hit takes
	DRAW_STRENGTH_LOSS = 132,     // the strength a hit takes
};

using FixedValues::ZERO;
using FixedValues::ONE;
using FixedValues::HUNDREDTH;

struct SLineKeys
{
	int front = GetOrAddKeywordId("front");
	int reserves = GetOrAddKeywordId("reserves");
	int retreat = GetOrAddKeywordId("retreat");
};

const SLineKeys& LineKeys()
{
	static const SLineKeys keys;
	return keys;
}

bool Contains(const std::vector<CUnit*>& list, const CUnit* unit)
{
	return std::find(list.begin(), list.end(), unit) != list.end();
}

void Erase(std::vector<CUnit*>& list, const CUnit* unit)
{
	const auto found = std::find(list.begin(), list.end(), unit);
	if (found != list.end())
		list.erase(found);
}

using ProvinceLand::IsLandUnlessSea;

CFixedPoint TechnologyValue(const CCountry* country, ETechStatistic statistic)
{
	return country != nullptr ? country->GetTechStatistics().GetStatistic(statistic) : ZERO;
}

// The owner's technology value for the kind of the unit's order (0 until research sets it):
// COrder::GetEfficiency with the owner the caller has already looked up.
CFixedPoint GetMissionEfficiency(const CUnit& unit, const CCountry* owner)
{
	const COrder* order = unit.GetOrder();
	if (order == nullptr)
		return ZERO;
	if (order->GetUnit() != &unit)
		return order->GetEfficiency();
	if (owner == nullptr || unit.GetOwner().IsNull())
		return ZERO;
	const int kind = order->GetKindIndex();
	return kind >= 0 && kind < COrder::KIND_COUNT ? owner->GetOrderKindEfficiency(kind) : ZERO;
}

bool AtWarOrRebel(const CCountryTag& a, const CCountryTag& b)
{
	if (a.IsRebel() || b.IsRebel())
		return true;
	const CCountry* country = a.GetCountry();
	const CDiplomacyStatus* status = country != nullptr ? country->GetRelation(b.GetIndex()) : nullptr;
	return status != nullptr && status->HasWar();
}

CUnit* ReadLineUnit(CReader& reader)
{
	CID id;
	if (!reader.ReadId(id))
		return nullptr;
	return GetCombatEnvironment().FindUnit(id);
}
}  // namespace

CLandCombatant::CLandCombatant(CCombat* combat, bool attacker) : CCombatant(combat, attacker)
{
}

inline void CLandCombatant::AddLandModifier(CUnit& unit, int type, const CFixedPoint& attack, const CFixedPoint& defence)
{
	unit.AddCombatModifier(CFixedPoint(type), attack, defence);
	if (type >= 0 && type < COMBAT_MODIFIER_COUNT)
		m_ModifierFlags[static_cast<size_t>(type)] = true;
}

// Units and lines -------------------------------------------------------------------------------

void CLandCombatant::AddUnitSize(const CUnit& unit)
{
	for (const CSubUnit* subUnit : unit)
	{
		const int index = subUnit->GetDefinition().GetIndex();
		const CFixedPoint factor = subUnit->IsRegiment() ? CFixedPoint(100) : ONE;
		if (index >= 0 && index < static_cast<int>(m_Size.size()))
			m_Size[static_cast<size_t>(index)] += factor * subUnit->GetStrength();
	}
}

void CLandCombatant::AddUnit(CUnit* unit)
{
	const bool known = unit != nullptr && m_Units.Contains(unit);
	CCombatant::AddUnit(unit);
	if (unit == nullptr || known || !m_LinesKnown)
		return;
	if (GetCombatEnvironment().IsInGame() && !Contains(m_Front, unit) && !Contains(m_Reserves, unit) &&
	    !Contains(m_Retreat, unit))
	{
		const size_t units = static_cast<size_t>(m_Units.GetSize());
		m_Front.reserve(units);
		m_Reserves.reserve(units);
		m_Reserves.push_back(unit);
	}
}

bool CLandCombatant::RemoveUnit(CUnit* unit)
{
	const bool removed = CCombatant::RemoveUnit(unit);
	RemoveFromLines(unit);
	return removed;
}

void CLandCombatant::RemoveFromLines(CUnit* unit)
{
	Erase(m_Front, unit);
	Erase(m_Reserves, unit);
	Erase(m_Retreat, unit);
}

void CLandCombatant::FinishLinesAfterLoad()
{
	if (!m_Units.IsEmpty() && m_Front.empty() && m_Reserves.empty() && m_Retreat.empty())
		m_LinesKnown = false;
}

CFixedPoint CLandCombatant::GetRankingValue(const CUnit& unit, bool attacker)
{
	const CSubUnitDefinition& combined = unit.GetCombined();
	CFixedPoint sum = combined.GetHardAttack() + combined.GetSoftAttack() + ONE;
	if (attacker)
		sum += combined.GetToughness();
	else
	{
		const CLeader* leader = unit.GetLeader();
		if (leader != nullptr && leader->IsValid())
			sum += CFixedPoint(leader->GetSkill());
		sum += combined.GetDefensiveness();
	}
	return sum * unit.GetAverageOrganisation() * unit.GetStrength();
}

CFixedPoint CLandCombatant::GetFrontWidth() const
{
	CFixedPoint width;
	for (const CUnit* unit : m_Front)
		width += unit->GetCombatWidth();
	return width;
}

void CLandCombatant::SetupLines(CCombatant& enemy)
{
	(void)enemy;
	if (m_LinesKnown)
		return;
	m_LinesKnown = true;
	// Every line may come to hold every unit: room for them all once, so that units moving
	// between the lines allocate nothing.
	const size_t units = static_cast<size_t>(m_Units.GetSize());
	m_Front.reserve(units);
	m_Reserves.reserve(units);
	m_Retreat.reserve(units);
	m_Ranking.reserve(units);
	m_ProvinceWidths.reserve(units);
	m_Ranking.clear();
	for (CUnit* unit : m_Units)
	{
		if (unit == nullptr)
			continue;
		if (!unit->HasCombatReadySubUnit())
		{
			if (!Contains(m_Reserves, unit))
				m_Reserves.push_back(unit);
			continue;
		}
		// Highest value first; an equal value goes after the earlier ones.
		const CFixedPoint value = GetRankingValue(*unit, m_Attacker);
		auto place = m_Ranking.begin();
		while (place != m_Ranking.end() && !(place->first < value))
			++place;
		m_Ranking.insert(place, {value, unit});
	}
	const CFixedPoint width = m_pCombat->GetCombatWidth();
	size_t taken = 0;
	CFixedPoint used = GetFrontWidth();
	for (; taken < m_Ranking.size(); ++taken)
	{
		if (width - used < ZERO)
			break;
		CUnit* unit = m_Ranking[taken].second;
		m_Front.push_back(unit);
		used += unit->GetCombatWidth();
	}
	for (; taken < m_Ranking.size(); ++taken)
		m_Reserves.push_back(m_Ranking[taken].second);
	m_Ranking.clear();
}

bool CLandCombatant::HasFreeWidth() const
{
	return m_pCombat->GetCombatWidth() - GetFrontWidth() >= ZERO;
}

const CProvince* CLandCombatant::GetCountedProvince(const CUnit& unit) const
{
	if (unit.GetLocation() != m_pCombat->GetLocation() && unit.GetPrevious() != nullptr)
		return unit.GetPrevious();
	return unit.GetLocationProvince();
}

CUnit* CLandCombatant::ChooseReinforcement()
{
	// In the first hour of a combat no reserve moves up.
	if (m_pCombat->GetDay() <= 0)
		return nullptr;
	m_ProvinceWidths.clear();
	for (const CUnit* unit : m_Units)
	{
		if (unit == nullptr)
			continue;
		const CProvince* counted = GetCountedProvince(*unit);
		const int id = counted != nullptr ? counted->GetId() : 0;
		const int width = unit->GetCombatWidth().GetTruncated();
		auto entry = std::find_if(m_ProvinceWidths.begin(), m_ProvinceWidths.end(),
		                          [id](const std::pair<int, int>& item) { return item.first == id; });
		if (entry == m_ProvinceWidths.end())
			m_ProvinceWidths.emplace_back(id, width);
		else
			entry->second += width;
	}
	const int baseWidth = Military(CDefines::BASE_COMBAT_WIDTH).GetTruncated();
	CFixedPoint best = -ONE;
	CUnit* winner = nullptr;
	for (CUnit* reserve : m_Reserves)
	{
		if (!reserve->HasCombatReadySubUnit())
			continue;
		const int draw = (GetRandomInteger(COMBAT_DRAWS, DRAW_RESERVE_JOINS) & 0x7fffffff) % 100;
		if (reserve->GetReinforceChance(m_Attacker).GetTruncated() < draw)
			continue;
		CFixedPoint score = reserve->GetCombatValue();
		const CProvince* counted = GetCountedProvince(*reserve);
		const int id = counted != nullptr ? counted->GetId() : 0;
		for (const std::pair<int, int>& entry : m_ProvinceWidths)
			if (entry.first == id && entry.second >= baseWidth)
				score = score / CFixedPoint(1000);
		if (score > best)
		{
			best = score;
			winner = reserve;
		}
	}
	return winner;
}

void CLandCombatant::UpdateLines(CCombatant& enemy)
{
	(void)enemy;
	// 1. Front units that can no longer fight leave the combat.
	if (m_pCombat->CanBreakOff())
	{
		m_Ranking.clear();
		for (CUnit* unit : m_Front)
			if (!unit->HasCombatReadySubUnit())
				m_Ranking.emplace_back(ZERO, unit);
		for (const std::pair<CFixedPoint, CUnit*>& entry : m_Ranking)
		{
			CUnit* unit = entry.second;
			if (!Contains(m_Front, unit))
				continue;
			Erase(m_Front, unit);
			RetreatUnit(*unit);
			if (!m_Attacker)
				m_pCombat->ApplyPushbackDamage();
		}
		m_Ranking.clear();
	}
	// 2. Reserves move up into free width; an overfull front sends its last unit back. (A
	// unit's width asks its owner's modifiers: the front's is summed once and kept.)
	const CFixedPoint width = m_pCombat->GetCombatWidth();
	CFixedPoint frontWidth = GetFrontWidth();
	if (width - frontWidth >= ZERO)
	{
		while (!m_Reserves.empty() && width - frontWidth >= ZERO)
		{
			CUnit* reserve = ChooseReinforcement();
			if (reserve == nullptr)
				break;
			Erase(m_Reserves, reserve);
			m_Front.push_back(reserve);
			frontWidth += reserve->GetCombatWidth();
		}
	}
	else if (!m_Front.empty() && frontWidth - m_Front.back()->GetCombatWidth() > width)
	{
		m_Reserves.push_back(m_Front.back());
		m_Front.pop_back();
	}
	// 3. Recovered units of the retreat list wait in the reserves again.
	for (size_t index = 0; index < m_Retreat.size();)
	{
		CUnit* unit = m_Retreat[index];
		if (unit->HasCombatReadySubUnit())
		{
			m_Retreat.erase(m_Retreat.begin() + static_cast<std::ptrdiff_t>(index));
			m_Reserves.push_back(unit);
		}
		else
			++index;
	}
}

// Fire --------------------------------------------------------------------------------------------

CUnit* CLandCombatant::ChooseTarget(CLandCombatant& enemy)
{
	if (enemy.m_Front.empty())
		return nullptr;
	const int draw = (GetRandomInteger(COMBAT_DRAWS, DRAW_TARGET) & 0x7fffffff) % static_cast<int>(enemy.m_Front.size());
	return enemy.m_Front[static_cast<size_t>(draw)];
}

struct CLandCombatant::SFireFacts
{
	CFixedPoint eventFactor;
	// The dice sizes (at least 1) and damage modifiers of the defines, for armour firing
	// at a soft target ([1]) and for every other shot ([0]).
	int organisationDice[2] = {1, 1};
	int strengthDice[2] = {1, 1};
	CFixedPoint strengthModifier;
	CFixedPoint organisationModifier;
	// The chances of fending a hit off of the last target, by its owner and kind.
	int avoidanceOwner = -1;
	bool avoidanceArmy = false;
	CUnit::SHitAvoidance avoidance;

	SFireFacts(const CCombatEvent& event, bool attacker)
	{
		eventFactor = ONE + (attacker ? event.GetAttackerModifier() : event.GetDefenderModifier());
		const CDefines& defines = *CDefines::GetInstance();
		const auto dice = [&defines](CDefines::EMilitary key) {
			return std::max(1, defines.GetMilitaryValue(key).GetTruncated());
		};
		organisationDice[0] = dice(CDefines::LAND_COMBAT_ORG_DICE_SIZE);
		organisationDice[1] = dice(CDefines::LAND_COMBAT_ORG_ARMOR_ON_SOFT_DICE_SIZE);
		strengthDice[0] = dice(CDefines::LAND_COMBAT_STR_DICE_SIZE);
		strengthDice[1] = dice(CDefines::LAND_COMBAT_STR_ARMOR_ON_SOFT_DICE_SIZE);
		strengthModifier = defines.GetMilitaryValue(CDefines::LAND_COMBAT_STR_DAMAGE_MODIFIER);
		organisationModifier = defines.GetMilitaryValue(CDefines::LAND_COMBAT_ORG_DAMAGE_MODIFIER);
	}

	// CUnit::GetHitAvoidance, asked again only for a target of another owner or kind
	// (it reads nothing else of the target).
	const CUnit::SHitAvoidance& GetAvoidance(const CUnit& target)
	{
		const int owner = target.GetOwner().GetIndex();
		const bool army = target.IsArmy();
		if (owner != avoidanceOwner || army != avoidanceArmy)
		{
			avoidance = target.GetHitAvoidance();
			avoidanceOwner = owner;
			avoidanceArmy = army;
		}
		return avoidance;
	}
};

void CLandCombatant::FireUnit(CLandCombatant& enemy, CUnit& unit, SFireFacts& facts)
{
	CUnit* target = ChooseTarget(enemy);
	if (target == nullptr)
		return;
	const CSubUnitDefinition& own = unit.GetCombined();
	const CSubUnitDefinition& their = target->GetCombined();
	const CFixedPoint attack = own.GetHardAttack() * (ONE - their.GetSoftness()) + own.GetSoftAttack() * their.GetSoftness();
	const CFixedPoint power = std::max(ZERO, unit.GetAttackMultiplier() * attack);
	int shots = power.GetTruncated();
	const int fraction = power.GetRaw() % 1000;
	if ((GetRandomInteger(COMBAT_DRAWS, DRAW_EXTRA_SHOT) & 0x7fffffff) % 100 < fraction / 10)
		++shots;
	const CFixedPoint eventFactor = facts.eventFactor;
	const bool armourOnSoft = own.GetSoftness() < CFixedPoint::FromRaw(500) && their.GetSoftness() > CFixedPoint::FromRaw(500);
	const int organisationDice = facts.organisationDice[armourOnSoft ? 1 : 0];
	const int strengthDice = facts.strengthDice[armourOnSoft ? 1 : 0];
	const CFixedPoint defence =
	    target->GetDefenceMultiplier() * (m_Attacker ? their.GetDefensiveness() : their.GetToughness());
	const CFixedPoint strengthModifier = facts.strengthModifier;
	const CFixedPoint organisationModifier = facts.organisationModifier;
	// The firing unit's own damage is pending until the round's end: its strength share
	// holds for all its shots; the target's chances of fending a hit off hold as well.
	const CFixedPoint strengthFactor = unit.GetStrengthFactor();
	const CUnit::SHitAvoidance avoidance = facts.GetAvoidance(*target);
	// Only a hit adds to the target's pending losses: whether they destroy it is asked
	// again after each hit, not before every shot.
	bool destroyed = shots > 0 && target->IsDestroyedByPendingLosses();
	for (; shots > 0 && !destroyed; --shots)
	{
		if (!target->TakesHit(defence, avoidance))
			continue;
		const int organisationRoll = (GetRandomInteger(COMBAT_DRAWS, DRAW_ORGANISATION_LOSS) & 0x7fffffff) % organisationDice + 1;
		const int strengthRoll = (GetRandomInteger(COMBAT_DRAWS, DRAW_STRENGTH_LOSS) & 0x7fffffff) % strengthDice + 1;
		const CFixedPoint strengthDamage = (strengthFactor + eventFactor) * CFixedPoint(strengthRoll) * strengthModifier;
		const CFixedPoint organisationDamage =
		    (eventFactor + strengthFactor) * CFixedPoint(organisationRoll) * organisationModifier;
		target->DistributeLosses(strengthDamage, organisationDamage);
		destroyed = target->IsDestroyedByPendingLosses();
	}
}

void CLandCombatant::Fight(CCombatant& enemy)
{
	UpdateLines(enemy);
	AddDoctrineProgress(CDefines::GetInstance()->GetLandCombatCategory(), Military(CDefines::LAND_DOCTRINE_INCREASE));
	CLandCombatant* land = dynamic_cast<CLandCombatant*>(&enemy);
	if (land == nullptr)
		return;
	// The combat event and the defines hold for the whole round.
	SFireFacts facts(m_pCombat->GetCombatEvent(), m_Attacker);
	// The front does not change while it fires; walk it by position all the same.
	for (size_t index = 0; index < m_Front.size(); ++index)
		FireUnit(*land, *m_Front[index], facts);
	if (GetCombatEnvironment().GetCurrentDate().GetHourOfDay() == 0)
		AddStrategicWarfarePoints();
}

void CLandCombatant::AddStrategicWarfarePoints()
{
	const CProvince* place = m_pCombat != nullptr ? m_pCombat->GetLocationProvince() : nullptr;
	// A side whose last unit left the combat outside the round still fires its round
	// (with an empty front) before the combat sees it beaten: nothing to count then.
	if (place == nullptr || m_Units.IsEmpty())
		return;
	// The province counted and the country that counts it: an attack launched from a
	// friend of the province's owner counts where the first attacker stands.
	const CProvince* counted = place;
	CCountryTag country = place->GetController();
	const CUnit* first = m_Units.GetHeadData();
	if (m_Attacker && first != nullptr)
		if (const CCountry* owner = place->GetOwner().GetCountry(); owner != nullptr && owner->IsFriend(first->GetOwner(), false))
		{
			counted = first->GetLocationProvince();
			country = counted != nullptr ? counted->GetController() : CCountryTag();
		}
	CCountry* counter = country.IsNull() ? nullptr : country.GetCountry();
	if (counted == nullptr || counter == nullptr || counter->GetSupporters().IsEmpty())
		return;
	// Only a fight in the country's own capital area, on land of a friend, counts.
	const COwnerArea* capitalArea = counter->GetCapitalArea();
	const CCountry* countedOwner = counted->GetOwner().GetCountry();
	if (capitalArea == nullptr || counted->GetOwnerArea() != capitalArea || countedOwner == nullptr ||
	    !countedOwner->IsFriend(country, false))
		return;
	const CKyvDate today = GetCombatEnvironment().GetCurrentDate();
	const CFixedPoint alone = Military(CDefines::STRAT_NO_ALLIES_HELP_PENALTY);
	const CFixedPoint helped = Military(CDefines::STRAT_ALLIES_HELP);
	CStrategicWarfare& record = counter->GetStrategicWarfare();
	for (const CUnit* unit : m_Units)
	{
		if (unit == nullptr)
			continue;
		const CCountryTag owner = unit->GetOwner();
		if (owner == country)
			record.AddAlliesIncident(alone * CFixedPoint(unit->GetSubUnitCount()), today);
		else if (counter->IsSupporter(owner))
			record.AddAlliesIncident(helped * CFixedPoint(unit->GetSubUnitCount()), today);
	}
}

// Tests of the side ---------------------------------------------------------------------------------

CFixedPoint CLandCombatant::GetAverageOrganisation() const
{
	CFixedPoint sum;
	int count = 0;
	for (const CUnit* unit : m_Front)
	{
		if (unit->HasNoSubUnits())
			continue;
		sum += unit->GetAverageOrganisation() * CFixedPoint(unit->GetSubUnitCount());
		count += unit->GetSubUnitCount();
	}
	return count > 0 ? sum / CFixedPoint(count) : ZERO;
}

bool CLandCombatant::IsBroken() const
{
	if (m_pCombat == nullptr || m_pCombat->GetKind() != CCombat::LAND)
		return CCombatant::IsBroken();
	if (m_Front.empty())
		return true;
	CFixedPoint sum;
	int count = 0;
	for (const std::vector<CUnit*>* line : {&m_Front, &m_Retreat})
		for (const CUnit* unit : *line)
		{
			sum += unit->GetAverageOrganisation();
			++count;
		}
	return sum / CFixedPoint(count) <= ONE;
}

int CLandCombatant::GetAttackDirections() const
{
	int directions[16];
	int count = 0;
	for (const CUnit* unit : m_Units)
	{
		if (unit == nullptr)
			continue;
		const CProvince* counted = GetCountedProvince(*unit);
		const int id = counted != nullptr ? counted->GetId() : 0;
		if (std::find(directions, directions + count, id) == directions + count && count < 16)
			directions[count++] = id;
	}
	return count;
}

// Modifiers ------------------------------------------------------------------------------------------

void CLandCombatant::ApplyTerrainModifier(CUnit& unit, CCombatant& enemy)
{
	(void)enemy;
	const CTerrain* terrain = m_pCombat->GetTerrain();
	if (terrain == nullptr)
		return;
	const CUnitAdjuster& adjuster = unit.GetCombined().GetTerrainAdjuster(terrain->GetIndex());
	const CFixedPoint value = m_Attacker ? terrain->GetAttack() + adjuster.GetAttack()
	                                     : terrain->GetDefence() + adjuster.GetDefence();
	if (value != ZERO)
		AddLandModifier(unit, BM_TERRAIN, value, value);
}

// What the attacking units' province modifiers read of the combat's province: the same
// for every unit of the hour, so looked up once. The fort levels are asked when first
// needed; the adjacency from a unit's province is kept for the last province asked, as
// the units of a side mostly stand in one or two.
struct CLandCombatant::SPlaceFacts
{
	explicit SPlaceFacts(const CProvince* province) : place(province) {}

	const CProvince* place;
	int fortLevel = -1;
	int coastalFortLevel = -1;
	const CProvince* adjacencyFrom = nullptr;
	int adjacencyType = -1;  // of adjacencyFrom to place; -1 when they are not adjacent

	int GetFortLevel(bool coastal)
	{
		int& level = coastal ? coastalFortLevel : fortLevel;
		if (level < 0)
			level = coastal ? place->GetCoastalFortLevel() : place->GetFortLevel();
		return level;
	}

	// The type of the adjacency from a land province with a template to the place.
	int GetAdjacencyType(const CProvince& from)
	{
		if (adjacencyFrom != &from)
		{
			const int entry = from.GetTemplate()->FindAdjacency(place->GetId());
			adjacencyType = entry >= 0 ? from.GetTemplate()->GetAdjacency(entry).type : -1;
			adjacencyFrom = &from;
		}
		return adjacencyType;
	}
};

void CLandCombatant::ApplyProvinceModifiers(CUnit& unit, SPlaceFacts& facts)
{
	const CProvince* from = unit.GetLocationProvince();
	if (from == nullptr)
		return;
	const CSubUnitDefinition& combined = unit.GetCombined();
	bool amphibious = false;
	if (!IsLandUnlessSea(from))
		amphibious = !unit.GetOwner().IsRebel();
	else if (from->GetTemplate() != nullptr)
	{
		const int type = facts.GetAdjacencyType(*from);
		if (type == ADJACENCY_RIVER)
		{
			const CFixedPoint value = Military(CDefines::RIVER_CROSSING_PENALTY) +
			                          combined.GetRiverAdjuster().GetAttack() +
			                          unit.GetLeaderModifier(TRAIT_RIVER_ATTACK);
			if (value < ZERO)
				AddLandModifier(unit, BM_RIVER_PENALTY, value, value);
		}
		else if (type == ADJACENCY_SEA)
			amphibious = true;
	}
	if (unit.WasParadropped())
	{
		const CFixedPoint value = Military(CDefines::PARADROP_PENALTY) + unit.GetLeaderModifier(TRAIT_PARADROP_MISSION);
		if (value < ZERO)
			AddLandModifier(unit, BM_PARATROOP_PENALTY, value, value);
		amphibious = false;
	}
	else if (amphibious)
	{
		const CFixedPoint value =
		    std::max(CFixedPoint::FromRaw(-990), Military(CDefines::AMPHIBIOUS_LANDING_PENALTY) +
		                                             combined.GetAmphibiousAdjuster().GetAttack() +
		                                             unit.GetLeaderModifier(TRAIT_AMPH_ATTACK));
		if (value < ZERO)
			AddLandModifier(unit, BM_AMPH_PENALTY, value, value);
	}
	const int fort = facts.GetFortLevel(amphibious);
	if (fort > 0)
	{
		CFixedPoint value = CFixedPoint(fort) * Military(CDefines::BASE_FORT_PENALTY) +
		                    unit.GetLeaderModifier(TRAIT_FORT_ATTACK) + combined.GetFortAdjuster().GetAttack();
		if (value > ZERO)
			value = ZERO;
		if (value != ZERO)
			AddLandModifier(unit, BM_FORT_MODIFIER, value, value);
	}
}

// What the modifiers of the side read of its battle and its place: the same for every unit
// of the round, so worked out once.
struct CLandCombatant::SSideModifiers
{
	// Shore bombardment by enemy ships next to the province.
	CFixedPoint bombardment;
	// The provinces the attacking side's units stand in.
	int directions = 0;
	// Stacking beyond three units per direction.
	CFixedPoint stackingPenalty;
	bool night = false;
	// The weather is the province's: every unit of the side takes the same penalty.
	CFixedPoint weather;
	bool island = false;
	// Whether a defending land province is asked whether the unit's owner is encircled.
	bool askEncircled = false;
};

// The country values the side's units read. The units of a side mostly share one owner and
// one home country, so each is asked again only when it changes from one unit to the next;
// likewise the encirclement, asked once per owner.
struct CLandCombatant::SUnitCountries
{
	// The home country, with its difficulty and the technology values the modifiers read.
	const CCountry* difficultyOf = nullptr;
	CFixedPoint difficulty;
	CFixedPoint combinedArmsTechnology;
	CFixedPoint cooperationTechnology;
	// The owner by its tag's index, with its dissent.
	int ownerIndex = -1;
	const CCountry* owner = nullptr;
	CFixedPoint dissent;
	CCountryTag encircledOf;
	bool encircled = false;
	bool encircledKnown = false;

	void Update(const CUnit& unit)
	{
		// The home country is the owner's unless the unit serves abroad.
		if (unit.GetOwner().GetIndex() != ownerIndex || ownerIndex < 0)
		{
			ownerIndex = unit.GetOwner().GetIndex();
			owner = unit.GetOwner().GetCountry();
			dissent = owner != nullptr ? owner->GetDissent() * HUNDREDTH : ZERO;
		}
		const CCountry* home = unit.GetExpeditionaryOwner().IsNull() ? owner : unit.GetHomeCountry();
		if (home != difficultyOf || difficultyOf == nullptr)
		{
			difficultyOf = home;
			difficulty = home != nullptr ? home->GetDifficultyCombatBonus() : ZERO;
			combinedArmsTechnology = TechnologyValue(home, TECH_COMBINED_ARMS_BONUS);
			cooperationTechnology = TechnologyValue(home, TECH_UNIT_COOPERATION);
		}
	}
};

void CLandCombatant::CalculateModifiers(CCombatant& enemy)
{
	CCombatant::CalculateModifiers(enemy);
	const CProvince* place = m_pCombat->GetLocationProvince();
	if (place == nullptr || m_Units.IsEmpty())
		return;

	SSideModifiers side;
	side.bombardment = GetShoreBombardment(*place);
	side.directions = CountAttackDirections(enemy);
	side.stackingPenalty = GetStackingPenalty(side.directions);
	side.night = place->IsNight();
	side.weather = place->GetWeather().GetLandCombatModifier();
	side.island = place->GetTemplate() != nullptr && place->GetTemplate()->IsIsland();
	const bool land = ProvinceLand::HasLandTemplate(*place);
	side.askEncircled = !m_Attacker && land;

	SUnitCountries countries;
	SPlaceFacts placeFacts(place);
	for (CUnit* unit : TakeSnapshot())
	{
		countries.Update(*unit);
		ApplyReadinessModifiers(*unit, side, countries, placeFacts);
		ApplyBattlefieldModifiers(*unit, enemy, side, countries);
		ApplyCommandModifiers(*unit, *place, side, countries);
	}
}

CFixedPoint CLandCombatant::GetShoreBombardment(const CProvince& place) const
{
	CFixedPoint bombardment;
	const CCountryTag own = m_Units.GetHeadData() != nullptr ? m_Units.GetHeadData()->GetOwner() : CCountryTag();
	if (place.GetTemplate() != nullptr)
	{
		for (const SAdjacency& adjacency : place.GetTemplate()->GetAdjacencies())
		{
			const CProvince* sea = CProvince::FindById(adjacency.province);
			if (sea == nullptr || IsLandUnlessSea(sea))
				continue;
			for (const CUnit* ship : sea->GetUnits())
				if (ship != nullptr && !ship->IsMoving() && ship->GetOwner().GetIndex() != own.GetIndex() &&
				    AtWarOrRebel(ship->GetOwner(), own))
					bombardment += Military(CDefines::SHORE_BOMBARDMENT_MOD) * ship->GetCombined().GetShoreBombardment();
		}
		if (bombardment < Military(CDefines::SHORE_BOMBARDMENT_CAP))
			bombardment = Military(CDefines::SHORE_BOMBARDMENT_CAP);
	}
	return bombardment;
}

int CLandCombatant::CountAttackDirections(const CCombatant& enemy) const
{
	const CCombatant& attackers = m_Attacker ? static_cast<const CCombatant&>(*this) : enemy;
	int directionIds[16];
	int directions = 0;
	for (const CUnit* unit : attackers.GetUnits())
	{
		const int id = unit != nullptr ? unit->GetLocation() : 0;
		if (std::find(directionIds, directionIds + directions, id) == directionIds + directions && directions < 16)
			directionIds[directions++] = id;
	}
	return directions;
}

CFixedPoint CLandCombatant::GetStackingPenalty(int directions) const
{
	CFixedPoint stacking = ONE;
	const int beyond = static_cast<int>(m_Front.size() + m_Reserves.size()) - 3 * directions;
	for (int step = 1; step < beyond && step < 100; ++step)
		stacking = stacking * (ONE + Military(CDefines::BASE_STACKING_PENALTY));
	return ONE - stacking;
}

void CLandCombatant::ApplyReadinessModifiers(CUnit& unit, const SSideModifiers& side, const SUnitCountries& countries,
                                             SPlaceFacts& placeFacts)
{
	if (m_Attacker)
		ApplyProvinceModifiers(unit, placeFacts);
	if (side.bombardment != ZERO)
		AddLandModifier(unit, BM_SHORE_BOMBARD, side.bombardment, side.bombardment);
	if (!m_Attacker && unit.GetCombatList().GetSize() > 1)
		AddLandModifier(unit, BM_MULTIPLE, -Military(CDefines::MULTIPLE_COMBATS_PENALTY),
		                -Military(CDefines::MULTIPLE_COMBATS_PENALTY));
	if (countries.difficulty != ZERO)
		AddLandModifier(unit, BM_DIFFICULTY, countries.difficulty, countries.difficulty);
	const CFixedPoint experience = unit.GetAverageExperience() * HUNDREDTH;
	if (experience != ZERO)
	{
		const CFixedPoint value = experience * (ONE + unit.GetLeaderModifier(TRAIT_EXPERIENCE_BONUS));
		AddLandModifier(unit, BM_EXPERIENCE, value, value);
	}
	const CFixedPoint mission = GetMissionEfficiency(unit, countries.owner);
	if (mission != ZERO)
		AddLandModifier(unit, BM_MISSION_EFFICIENCY, mission, mission);
	const CFixedPoint softness = unit.GetCombined().GetSoftness();
	if (softness >= CFixedPoint::FromRaw(330) && softness <= CFixedPoint::FromRaw(670))
	{
		const CFixedPoint value = Military(CDefines::COMBINED_ARMS_BONUS) + countries.combinedArmsTechnology +
		                          unit.GetLeaderModifier(TRAIT_COMBINED_ARMS_BONUS);
		AddLandModifier(unit, BM_COMBINED_ARMS, value, value);
	}
	if (countries.dissent != ZERO)
	{
		const CFixedPoint value = -(countries.dissent * Military(CDefines::COMBAT_DISSENT_IMPACT) *
		                            (ONE + unit.GetLeaderModifier(TRAIT_DISSENT_IMPACT)));
		AddLandModifier(unit, BM_DISSENT, value, value);
	}
	if (unit.GetSuppliesRatio() != ONE && !unit.WasParadropped())
	{
		const CFixedPoint value = -((ONE - unit.GetSuppliesRatio()) * Military(CDefines::COMBAT_SUPPLY_LACK_IMPACT) *
		                            (ONE + unit.GetLeaderModifier(TRAIT_OUT_OF_SUPPLY_MODIFIER)));
		AddLandModifier(unit, BM_LACK_OF_SUPPLIES, value, value);
	}
	if (!m_Attacker && unit.GetDigIn() > ZERO)
	{
		const CFixedPoint value =
		    unit.GetDigIn() * Military(CDefines::DIG_IN_FACTOR) * (ONE + unit.GetLeaderModifier(TRAIT_DIGIN_BONUS));
		AddLandModifier(unit, BM_DUGIN_MODIFIER, value, value);
	}
}

void CLandCombatant::ApplyBattlefieldModifiers(CUnit& unit, CCombatant& enemy, const SSideModifiers& side,
                                               const SUnitCountries& countries)
{
	CFixedPoint penalty = side.stackingPenalty - countries.cooperationTechnology;
	if (const CUnit* headquarters = unit.GetTheatreHQ())
		if (const CLeader* leader = headquarters->GetLeader(); leader != nullptr && leader->IsValid())
			penalty -= CFixedPoint(leader->GetSkill()) * HUNDREDTH;
	if (penalty > ZERO)
		AddLandModifier(unit, BM_DIVISION_PENALTY, -penalty, -penalty);
	ApplyTerrainModifier(unit, enemy);
	if (side.weather != ZERO)
		AddLandModifier(unit, BM_WEATHER, -side.weather, ZERO);
	if (side.night)
	{
		const CFixedPoint value = Military(CDefines::BASE_NIGHT_PENALTY) +
		                          unit.GetCombined().GetNightAdjuster().GetAttack() +
		                          unit.GetLeaderModifier(TRAIT_NIGHT_ATTACK);
		if (value < ZERO)
			AddLandModifier(unit, BM_NIGHT_MODIFIER, value, ZERO);
	}
}

void CLandCombatant::ApplyCommandModifiers(CUnit& unit, const CProvince& place, const SSideModifiers& side,
                                           SUnitCountries& countries)
{
	const CLeader* leader = unit.GetLeader();
	if (leader != nullptr && leader->IsValid() && unit.IsLeaderRankSufficient() && leader->GetSkill() > 0)
	{
		const CFixedPoint value =
		    CFixedPoint(leader->GetSkill()) * Military(CDefines::COMBAT_LEADER_IMPACT) +
		    unit.GetLeaderModifier(m_Attacker ? TRAIT_OFFENCE_MODIFIER : TRAIT_DEFENCE_MODIFIER);
		AddLandModifier(unit, BM_LEADER_BONUS, value, value);
	}
	if (!m_Attacker && side.directions > 2 && !side.island)
	{
		const CFixedPoint value =
		    std::max(ZERO, CFixedPoint(side.directions - 2) * Military(CDefines::ENVELOPMENT_PENALTY) *
		                       (ONE + unit.GetLeaderModifier(TRAIT_ENVELOPMENT_BONUS)));
		AddLandModifier(unit, BM_ENVELOPMENT_PENALTY, -value, -value);
	}
	if (side.askEncircled && (!countries.encircledKnown || !(unit.GetOwner() == countries.encircledOf)))
	{
		countries.encircledOf = unit.GetOwner();
		countries.encircled = place.IsEncircledFor(countries.encircledOf);
		countries.encircledKnown = true;
	}
	if (side.askEncircled && countries.encircled)
	{
		const CFixedPoint value = std::max(ZERO, Military(CDefines::ENCIRCLED_PENALTY) *
		                                             (ONE + unit.GetLeaderModifier(TRAIT_ENCIRCLEMENT_BONUS)));
		AddLandModifier(unit, BM_ENCIRCLEMENT_PENALTY, -value, -value);
	}
}

// Persistence ------------------------------------------------------------------------------------------

void CLandCombatant::Write(CWriter& writer) const
{
	CCombatant::Write(writer);
	const SLineKeys& keys = LineKeys();
	for (const CUnit* unit : m_Front)
		writer.WriteId(keys.front, unit->GetId());
	for (const CUnit* unit : m_Reserves)
		writer.WriteId(keys.reserves, unit->GetId());
	for (const CUnit* unit : m_Retreat)
		writer.WriteId(keys.retreat, unit->GetId());
}

void CLandCombatant::ReadToken(CReader& reader, int key)
{
	const SLineKeys& keys = LineKeys();
	// A unit read joins no line: the lines that follow it in the save place it, and a
	// side saved without lines forms them afresh once the combat is read.
	if (key == GetOrAddKeywordId("unit"))
	{
		CCombatant::ReadToken(reader, key);
		return;
	}
	m_LinesKnown = true;
	std::vector<CUnit*>* line = key == keys.front      ? &m_Front
	                            : key == keys.reserves ? &m_Reserves
	                            : key == keys.retreat  ? &m_Retreat
	                                                   : nullptr;
	if (line == nullptr)
	{
		CCombatant::ReadToken(reader, key);
		return;
	}
	if (CUnit* unit = ReadLineUnit(reader); unit != nullptr && m_Units.Contains(unit))
	{
		RemoveFromLines(unit);
		line->push_back(unit);
	}
}
