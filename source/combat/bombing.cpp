// The bombings: their sides and round, the fire of both sides and the damage it does, the
// combat modifiers of both sides, the report and the save form (bombing.h).

#include "combat/bombing.h"

#include "combat/combatenvironment.h"
#include "combat/combatmodifier.h"
#include "combat/combatrandom.h"
#include "core/fixedvalues.h"
#include "core/random.h"
#include "country/country.h"
#include "defs/defines.h"
#include "defs/modifierdefinition.h"
#include "defs/playertext.h"
#include "defs/goodspool.h"
#include "files/keywords.h"
#include "files/reader.h"
#include "files/token.h"
#include "files/writer.h"
#include "map/building.h"
#include "map/port.h"
#include "map/province.h"
#include "map/provincebuilding.h"
#include "map/provinceland.h"
#include "map/provincetemplate.h"
#include "map/weather.h"
#include "messages/message.h"
#include "messages/messagehandler.h"
#include "messages/messagetype.h"
#include "orders/order.h"
#include "technology/subunitdefinitions.h"
#include "technology/techstatistics.h"
#include "text/localisedtext.h"
#include "units/leader.h"
#include "units/subunit.h"
#include "units/traits.h"
#include "units/unit.h"
#include "units/unitbase.h"

#include <algorithm>

// Runs the fire, modifiers, report and save form of air bombings. A bombing pairs a bomber side
// with a target side picked by its kind. In a round the bombers collect targets for a unit, shoot
// at them and then damage the province's buildings and goods, while the targets gather the bombers
// and answer with anti-air fire. Both sides take their random numbers through one draw function
// and put losses on hold as pending losses, so whoever fires first does not empty the other side.
// The bomber side sums its damage over the rounds, and the end of the combat turns the sums into a
// report before rockets and destroyed wings are removed.
CString GetSubUnitListText(const std::vector<CSubUnit*>& subUnits);

namespace
{
using PlayerText::Localise;
// The bombing's draws of the game random, by the second number of their random log lines.
enum EBombingDraw
{
	DRAW_BOMBING = 142, // every draw a bombing side takes
};

using FixedValues::ZERO;
using FixedValues::ONE;
using FixedValues::HUNDREDTH;
// The raw unit of a fixed point number is a thousandth, so 100 is 0.1.
constexpr CFixedPoint TENTH = CFixedPoint::FromRaw(100);
using FixedValues::QUARTER;

// A missing country yields 0, so callers that multiply by ONE plus this value fall back to a
// factor of 1 and need no null test of their own.
CFixedPoint BombingTechnologyValue(const CCountry* country, ETechStatistic statistic)
{
	return country != nullptr ? country->GetTechStatistics().GetStatistic(statistic) : ZERO;
}

// Keyword ids of the bomber side. The first four name entries of the save form, so changing a
// string changes what older saves can be read as.
struct SBomberKeys
{
	int strength = GetOrAddKeywordId("strength");
	int building = GetOrAddKeywordId("building");
	int pool = GetOrAddKeywordId("pool");
	int currentProducing = GetOrAddKeywordId("current_producing");
	// Compared with an order's type through OrderIs; it is not an entry of the save form.
	int airConvoyRaid = GetOrAddKeywordId("air_convoy_raid");
};

// The function-local static is filled on first use, not during static initialisation, so the
// keywords are not asked for before the program has started.
const SBomberKeys& BomberKeys()
{
	static const SBomberKeys keys;
	return keys;
}

using ProvinceLand::IsLandUnlessSea;

// The unit's order; null for a unit with none.
const COrder* OrderOf(const CUnit& unit)
{
	return unit.GetOrder();
}

bool OrderIs(const COrder* order, int type)
{
	return order != nullptr && order->GetOrderType() == type;
}

// The location's controller counts the country as a friend.
bool HeldByFriendOf(const CProvince& province, const CCountryTag& country)
{
	// A country's own province counts before IsFriend is asked. An uncontrolled province or a null
	// country tag gives false.
	const CCountry* holder = province.GetController().GetCountry();
	return holder != nullptr && !country.IsNull() && (province.GetController() == country || holder->IsFriend(country, false));
}

// The values are told apart by position alone: building index or goods index. ReadList relies on
// the same order, so a changed order of buildings would move saved damage to other buildings.
void WriteList(CWriter& writer, int key, const std::vector<CFixedPoint>& values)
{
	writer.WriteKey(key);
	writer.BeginBlock();
	writer.WriteIndent();
	for (const CFixedPoint& value : values)
	{
		// Three decimals hold the whole value, since the fixed point unit is a thousandth.
		writer.PutToken(CToken(TOKEN_FLOAT, CString(value, 3).GetCharPtr()));
		writer.WriteToken(TOKEN_SPACE);
	}
	writer.WriteToken(TOKEN_NEWLINE);
	writer.EndBlock();
}
}  // namespace

// The combat --------------------------------------------------------------------------------------

void CBombing::CreateCombatants()
{
	// Replaces the sides just while both are without units. With a unit on either side the call
	// does nothing, which keeps a running bombing's sides. Both pointers are dereferenced, so both
	// sides must exist before this is called.
	if (!m_pAttacker->GetUnits().IsEmpty() || !m_pDefender->GetUnits().IsEmpty())
		return;
	m_pAttacker = std::make_unique<CBomberCombatant>(this, true);
	switch (m_Kind)
	{
	case LAND_BOMBING: m_pDefender = std::make_unique<CLandTargetCombatant>(this, false); break;
	case NAVAL_BOMBING: m_pDefender = std::make_unique<CNavalTargetCombatant>(this, false); break;
	// Every kind other than land and naval gets the side that answers with the province's anti-air
	// alone.
	default: m_pDefender = std::make_unique<CGroundTargetCombatant>(this, false); break;
	}
}

void CBombing::Dissolve()
{
	RemoveMarkers();
}

bool CBombing::HourlyUpdate()
{
	// The base update runs first and its verdict wins; the round limit is looked at after it, so
	// it sees the duration as the base update leaves it.
	if (CCombat::HourlyUpdate())
		return true;
	return m_Duration >= MAX_ROUNDS;
}

// What both sides share -------------------------------------------------------------------------------

int CBombingSide::Draw(int count)
{
	// The mask clears the sign bit, which keeps the remainder below in 0 to count - 1. The number
	// is drawn before count is looked at, so even a count of 0 uses up one draw of the game
	// random.
	const int value = GetRandomInteger(COMBAT_DRAWS, DRAW_BOMBING) & 0x7fffffff;
	return count > 0 ? value % count : 0;
}

// Turns a fractional fire value into whole shots, with the fraction as the chance of one more. A
// value of 2.37 gives 2 shots, and a third on draws 0 to 36. A negative value gives no positive
// count, so the callers' loops do not run.
int CBombingSide::GetShotCount(const CFixedPoint& value)
{
	const int whole = value.GetTruncated();
	const int fraction = value.GetRaw() % 1000;
	// The draw happens even when the fraction is 0. Skipping it then would shift all later draws
	// of the game random.
	return whole + (Draw(100) < fraction / 10 ? 1 : 0);
}

// Takes three draws in a fixed order: organisation, strength, then the one in ten chance of
// tenfold strength. Land anti-air gives organisation 4 to 12 and strength 2 to 5; other fire gives
// 3 to 9 and 1 to 3. Swapping the lines would give other results from the same random numbers.
void CBombingSide::DrawDamage(bool landAntiAir, CFixedPoint& strength, CFixedPoint& organisation)
{
	organisation = landAntiAir ? CFixedPoint(Draw(9) + 4) : CFixedPoint(Draw(7) + 3);
	strength = landAntiAir ? CFixedPoint(Draw(4) + 2) : CFixedPoint(Draw(3) + 1);
	if (Draw(100) < 10)
		strength = strength * CFixedPoint(10);
}

// Adds the modifier to the subunit and notes its type for the whole side. The bomber side reads
// the note for surprise back at its next calculation, so a surprise modifier added round this
// method would not carry over.
void CBombingSide::AddSubUnitModifier(CSubUnit& subUnit, int type, const CFixedPoint& attack,
                                      const CFixedPoint& defence)
{
	subUnit.AddCombatModifier(type, attack, defence);
	if (type >= 0 && type < COMBAT_MODIFIER_COUNT)
		m_ModifierFlags[static_cast<size_t>(type)] = true;
}

// Gathers what is the same for all subunits of a unit, so that leader, order, supplies and country
// are asked once per unit and not once per subunit. A fact that does not apply is 0, or a factor
// of 1 for experience, and the Add methods skip zeros.
CBombingSide::SUnitFacts CBombingSide::GetUnitFacts(const CUnit& unit)
{
	SUnitFacts facts;
	const CCountry* home = unit.GetHomeCountry();
	facts.m_Difficulty = home != nullptr ? home->GetDifficultyCombatBonus() : ZERO;
	facts.m_ExperienceBonus = ONE + unit.GetLeaderModifier(TRAIT_EXPERIENCE_BONUS);
	const COrder* order = OrderOf(unit);
	facts.m_Efficiency = order != nullptr ? order->GetEfficiency() : ZERO;
	// A full ratio of 1 leaves the lack at 0. A ratio of 0.6 gives minus 0.4 times the define,
	// made larger or smaller by the leader's supply trait.
	const CFixedPoint supplies = unit.GetSuppliesRatio();
	if (supplies != ONE)
		facts.m_SupplyLack = -(Military(CDefines::COMBAT_SUPPLY_LACK_IMPACT) * (ONE - supplies) *
		                       (ONE + unit.GetLeaderModifier(TRAIT_OUT_OF_SUPPLY_MODIFIER)));
	facts.m_Radio = BombingTechnologyValue(home, TECH_COMBAT_EFFICIENCY);
	// Dissent is a percentage, so a dissent of 10 costs a tenth of the define.
	if (home != nullptr && home->GetDissent() != ZERO)
		facts.m_Dissent = -(Military(CDefines::COMBAT_DISSENT_IMPACT) * home->GetDissent() * HUNDREDTH);
	facts.m_NightAttack = unit.GetLeaderModifier(TRAIT_NIGHT_ATTACK);
	const CLeader* leader = unit.GetLeader();
	// Skill counts when the leader is valid and of sufficient rank for this unit; otherwise the
	// bonus stays 0 and AddLeader adds nothing.
	if (leader != nullptr && leader->IsValid() && unit.IsLeaderRankSufficient() && leader->GetSkill() > 0)
		facts.m_Leader = CFixedPoint(leader->GetSkill()) * Military(CDefines::COMBAT_LEADER_IMPACT);
	return facts;
}

void CBombingSide::AddDifficulty(CSubUnit& subUnit, const SUnitFacts& facts)
{
	if (facts.m_Difficulty != ZERO)
		AddSubUnitModifier(subUnit, BM_DIFFICULTY, facts.m_Difficulty, facts.m_Difficulty);
}

void CBombingSide::AddExperience(CSubUnit& subUnit, const SUnitFacts& facts)
{
	// Experience is a percentage. With 20 and a leader trait of 0.5 the modifier is 0.2 * 1.5 =
	// 0.3 for attack and defence.
	const CFixedPoint experience = subUnit.GetExperience() * HUNDREDTH;
	if (experience != ZERO)
	{
		const CFixedPoint value = experience * facts.m_ExperienceBonus;
		AddSubUnitModifier(subUnit, BM_EXPERIENCE, value, value);
	}
}

void CBombingSide::AddMissionEfficiency(CSubUnit& subUnit, const SUnitFacts& facts)
{
	if (facts.m_Efficiency != ZERO)
		AddSubUnitModifier(subUnit, BM_MISSION_EFFICIENCY, facts.m_Efficiency, facts.m_Efficiency);
}

void CBombingSide::AddLackOfSupplies(CSubUnit& subUnit, const SUnitFacts& facts)
{
	if (facts.m_SupplyLack != ZERO)
		AddSubUnitModifier(subUnit, BM_LACK_OF_SUPPLIES, facts.m_SupplyLack, facts.m_SupplyLack);
}

void CBombingSide::AddRadio(CSubUnit& subUnit, const SUnitFacts& facts)
{
	if (facts.m_Radio != ZERO)
		AddSubUnitModifier(subUnit, BM_RADIO, facts.m_Radio, facts.m_Radio);
}

void CBombingSide::AddDissent(CSubUnit& subUnit, const SUnitFacts& facts)
{
	if (facts.m_Dissent != ZERO)
		AddSubUnitModifier(subUnit, BM_DISSENT, facts.m_Dissent, facts.m_Dissent);
}

// Night can weaken the attack but not strengthen it: a sum of 0 or more adds no modifier. With a
// base of -0.5, an adjuster of 0.2 and a leader value of 0.1 the attack modifier is -0.2.
void CBombingSide::AddNight(CSubUnit& subUnit, const SUnitFacts& facts, bool night)
{
	if (!night)
		return;
	const CUnitAdjuster& adjuster = subUnit.GetDefinition().GetNightAdjuster();
	// The side decides which half of the adjuster counts, the attack value for attackers and the
	// defence value for defenders, though the result goes to the attack in both cases.
	const CFixedPoint value = Military(CDefines::BASE_NIGHT_PENALTY) +
	                          (m_Attacker ? adjuster.GetAttack() : adjuster.GetDefence()) + facts.m_NightAttack;
	if (value < ZERO)
		AddSubUnitModifier(subUnit, BM_NIGHT_MODIFIER, value, ZERO);
}

void CBombingSide::AddLeader(CSubUnit& subUnit, const SUnitFacts& facts)
{
	if (facts.m_Leader > ZERO)
		AddSubUnitModifier(subUnit, BM_LEADER_BONUS, facts.m_Leader, facts.m_Leader);
}

// The bomber side: records and save form --------------------------------------------------------------

CBomberCombatant::CBomberCombatant(CCombat* combat, bool attacker)
    : CBombingSide(combat, attacker),
      m_BuildingDamage(static_cast<size_t>(std::max(CBuildingDataBase::GetInstance().GetCount(), 0))),
      m_StockpileDamage(GOODS_COUNT), m_ProductionDamage(GOODS_COUNT), m_TargetedBuildings(m_BuildingDamage.size())
{
}

// Saves the damage sums, which the report at the end needs. The flags of the targeted buildings
// and goods are left out because they follow from the order and PrepareStrategicTargets works them
// out again.
void CBomberCombatant::Write(CWriter& writer) const
{
	CCombatant::Write(writer);
	const SBomberKeys& keys = BomberKeys();
	writer.WriteFixedPoint(keys.strength, m_StrengthDamage);
	WriteList(writer, keys.building, m_BuildingDamage);
	WriteList(writer, keys.pool, m_StockpileDamage);
	WriteList(writer, keys.currentProducing, m_ProductionDamage);
}

void CBomberCombatant::ReadList(CReader& reader, std::vector<CFixedPoint>& values)
{
	// Values beyond the record's length are dropped; a shorter list leaves the rest.
	if (!reader.EnterBlock())
		return;
	size_t index = 0;
	// A plain value in a block arrives as the key of the entry, hence GetKey below. Values past
	// the end are still consumed, which leaves the reader behind the block's end for the next
	// token.
	while (reader.ReadNextInBlock())
	{
		if (index < values.size())
			values[index] = reader.GetKey().GetFixedPoint();
		++index;
	}
}

void CBomberCombatant::ReadToken(CReader& reader, int key)
{
	// The bomber's own keys are tried first; anything else belongs to the base side.
	const SBomberKeys& keys = BomberKeys();
	if (key == keys.strength)
		reader.ReadFixedPoint(m_StrengthDamage);
	else if (key == keys.building)
		ReadList(reader, m_BuildingDamage);
	else if (key == keys.pool)
		ReadList(reader, m_StockpileDamage);
	else if (key == keys.currentProducing)
		ReadList(reader, m_ProductionDamage);
	else
		CCombatant::ReadToken(reader, key);
}

// The bomber side: modifiers ---------------------------------------------------------------------------

void CBomberCombatant::CalculateModifiers(CCombatant& enemy)
{
	// 1, 2.
	const bool previous = GetModifierFlag(BM_SURPRISE_BONUS);
	CCombatant::CalculateModifiers(enemy);
	const CProvince* place = m_pCombat != nullptr ? m_pCombat->GetLocationProvince() : nullptr;
	if (place == nullptr)
		return;
	// 3.
	const int day = m_pCombat->GetDay();
	const bool first = day < 1;
	const bool land = IsLandUnlessSea(*place);
	// 4. Stacking: a carrier air group over sea counts a quarter.
	CFixedPoint crowd;
	// Four carrier wings weigh 1 in all over sea but 4 over land, and other wings weigh 1 each
	// everywhere.
	for (const CUnit* unit : m_Units)
		if (unit != nullptr)
			for (const CSubUnit* subUnit : *unit)
				crowd += subUnit->GetDefinition().IsCag() && !land ? QUARTER : ONE;
	const CFixedPoint stacking = Military(CDefines::AIR_STACKING_PENALTY) * crowd;
	// 5. Radar of the location and its neighbours where friends of the first country hold.
	CFixedPoint radar;
	if (!m_Countries.empty())
	{
		const CCountryTag country = GetFirstCountry();
		// The best radar in reach counts, not the sum: 2 here and 5 next door make 5. A side
		// without countries has no friends to ask and gets no radar.
		if (HeldByFriendOf(*place, country))
			radar = place->GetLocalModifierValue(MODIFIER_RADAR_LEVEL);
		if (place->GetTemplate() != nullptr)
			for (const SAdjacency& adjacency : place->GetTemplate()->GetAdjacencies())
				if (const CProvince* next = CProvince::FindById(adjacency.province);
				    next != nullptr && HeldByFriendOf(*next, country))
					radar = std::max(radar, next->GetLocalModifierValue(MODIFIER_RADAR_LEVEL));
	}
	// 6. Surprise over ships: drawn once, in the first round of the attacker; it holds on
	// (without a draw) in the following rounds while the day is young enough.
	CFixedPoint surprise;
	bool surprised = previous;
	// The draw is the last step, taken after the cheap tests, so bombings of other targets use no
	// random number here. A chance of 35 succeeds on draws 0 to 34.
	if (enemy.IsNavalTarget() && m_Attacker && first)
		surprised = Draw(100) < Military(CDefines::AIR_COMBAT_NAV_SURPRISE_CHANCE).GetTruncated();
	// Surprise carries on through the flag that AddSubUnitModifier sets below and the next
	// calculation reads as previous. From the given day on the bonus stays 0 and the flag is not
	// set here any more.
	if (surprised && day < Military(CDefines::AIR_COMBAT_NAV_SURPRISE_ROUNDS).GetTruncated())
		surprise = Military(CDefines::AIR_COMBAT_NAV_SURPRISE_BONUS);
	const CFixedPoint weather = place->GetWeather().GetBombingModifier();
	const bool night = place->IsNight();
	for (CUnit* unit : TakeSnapshot())
	{
		const SUnitFacts facts = GetUnitFacts(*unit);
		// 7. The air battles the unit takes part in: a running ratio of the sides' strength.
		CFixedPoint airCombat;
		if (unit->IsInCombat())
		{
			CFixedPoint attack;
			CFixedPoint defence;
			for (const CCombat* combat : unit->GetCombatList())
			{
				if (combat == nullptr)
					continue;
				if (combat->GetCombatKind() == CCombat::AIR && !combat->IsBombing())
				{
					for (const CUnit* other : combat->GetDefender().GetUnits())
						if (other != nullptr)
							defence += other->GetStrength();
					for (const CUnit* other : combat->GetAttacker().GetUnits())
						if (other != nullptr)
							attack += other->GetStrength();
				}
				// Both sums are held at 1 or more, which keeps the division below from dividing by
				// 0.
				attack = std::max(attack, ONE);
				defence = std::max(defence, ONE);
				airCombat += Military(CDefines::AIR_COMBAT_ON_BOMBING) * (attack / defence);
			}
		}
		// The radar level is scaled by the technology of the unit's own country, so units of
		// different countries on one side can gain differently from the same radar.
		const CFixedPoint radarValue =
		    radar != ZERO ? Military(CDefines::RADAR_COMBAT_IMPACT) * radar *
		                        (ONE + BombingTechnologyValue(unit->GetHomeCountry(), TECH_RADAR_IMPACT))
		                  : ZERO;
		for (CSubUnit* wing : *unit)
		{
			if (surprise > ZERO)
				AddSubUnitModifier(*wing, BM_SURPRISE_BONUS, surprise, ZERO);
			AddDifficulty(*wing, facts);
			if (airCombat != ZERO)
				AddSubUnitModifier(*wing, BM_AIRCOMBAT, airCombat, airCombat);
			AddLackOfSupplies(*wing, facts);
			AddExperience(*wing, facts);
			AddMissionEfficiency(*wing, facts);
			AddRadio(*wing, facts);
			AddDissent(*wing, facts);
			// The define must be negative for crowding to have an effect; a positive product is
			// ignored and does not become a bonus.
			if (stacking < ZERO)
				AddSubUnitModifier(*wing, BM_DIVISION_PENALTY, stacking, stacking);
			if (radarValue != ZERO)
				AddSubUnitModifier(*wing, BM_RADAR_STATION, radarValue, radarValue);
			// The weather value is a penalty given as a positive number, hence the minus, and it
			// touches the attack alone.
			if (weather != ZERO)
				AddSubUnitModifier(*wing, BM_WEATHER, -weather, ZERO);
			AddNight(*wing, facts, night);
			AddLeader(*wing, facts);
		}
	}
}

// The bomber side: fire ---------------------------------------------------------------------------------

void CBomberCombatant::Fight(CCombatant& enemy)
{
	// 1.
	AddDoctrineProgress(CDefines::GetInstance()->GetBombingCategory(), Military(CDefines::BOMBING_DOCTRINE_INCREASE));
	// The regiments of the combat's defender raise the damage to regiments; losses are only
	// pending during the fire, so the count holds for the hour.
	int regiments = 0;
	if (m_pCombat != nullptr)
		for (const CUnit* unit : m_pCombat->GetDefender().GetUnits())
			if (unit != nullptr && unit->IsArmy())
				regiments += unit->GetSubUnitCount();
	// 2.
	for (CUnit* unit : TakeSnapshot())
	{
		if (!StillHas(unit))
			continue;
		const COrder* order = OrderOf(*unit);
		if (order != nullptr && order->IsGroundAttack())
			CollectGroundAttackTargets(enemy, *unit);
		// Ground attacks fall back to the general target choice when no unit in battle was picked.
		// The test of the target count has to come after CollectGroundAttackTargets, which clears
		// and refills the list.
		if (order == nullptr || !order->IsGroundAttack() || GetTargetCount() == 0)
			CollectTargets(enemy, *unit);
		// The wings of a unit share one target list, while every wing picks its own target from
		// it. The strategic damage follows even for a wing that found no target.
		for (CSubUnit* wing : *unit)
		{
			AttackTarget(*wing, *unit, regiments);
			ApplyStrategicDamage(*wing, *unit);
		}
	}
}

// Refills the side's target list with what the unit's order lets it hit. Without an order the list
// ends up empty, and AttackTarget then does nothing.
void CBomberCombatant::CollectTargets(CCombatant& enemy, const CUnit& unit)
{
	ClearTargets();
	const COrder* order = OrderOf(unit);
	if (order == nullptr)
		return;
	const bool convoyRaid = OrderIs(order, BomberKeys().airConvoyRaid);
	// Aircraft are targets just when the order attacks air units, the bombing takes place in a
	// province of the mission, and the aircraft stand at their base.
	const bool attacksAir = order->AttacksAirUnits() && order->IsMissionTarget(unit.GetLocationProvince());
	// The chance that a ship is seen: the leader's skill, raised by the owner's technology.
	int chance = 0;
	bool chanceKnown = false;
	for (CUnit* target : enemy.GetUnits())
	{
		if (target == nullptr)
			continue;
		if (target->IsAir() && !(attacksAir && target->IsAtBase()))
			continue;
		if (target->IsArmy() && !order->AttacksLandUnits())
			continue;
		const bool fleet = target->IsNavy();
		if (fleet && !order->AttacksNavalUnits() && !convoyRaid)
			continue;
		// Worked out at the first fleet and kept for the others, as it depends on the bombing unit
		// and not on the target.
		if (fleet && !convoyRaid && !chanceKnown)
		{
			const CLeader* leader = unit.GetLeader();
			const int skill = leader != nullptr && leader->IsValid() ? leader->GetSkill() : 0;
			const CCountry* owner = unit.GetOwner().GetCountry();
			// Skill 3 with a technology value of 0.2 gives 3 * 10 * 1.2 = 36. The test below lets
			// draws 0 to 36 through, which is 37 in 100; with no leader the chance is 0 and a draw
			// of 0 still passes.
			chance = (CFixedPoint(skill) * CFixedPoint(10) *
			          (ONE + BombingTechnologyValue(owner, TECH_NAVAL_AIR_TARGET_CHANCE)))
			             .GetTruncated();
			chanceKnown = true;
		}
		for (CSubUnit* subUnit : *target)
		{
			// Each ship is drawn for on its own, so a part of a fleet can be seen. Convoy raids
			// skip the draw and see all ships. A ship already lost uses up its draw too, since
			// this test comes first.
			if (fleet && !convoyRaid && Draw(100) > chance)
				continue;
			if (subUnit->IsDestroyedByPendingLosses())
				continue;
			AddTarget(subUnit);
		}
	}
}

// Picks army units that are already fighting, with separate chances for front and reserve. One
// draw decides for a unit as a whole, so its subunits enter the list together, less those already
// destroyed by pending losses.
void CBomberCombatant::CollectGroundAttackTargets(CCombatant& enemy, const CUnit& unit)
{
	ClearTargets();
	const CCountry* owner = unit.GetOwner().GetCountry();
	const CFixedPoint hundred(100);
	// A technology value of 0.25 becomes 25. As the test below skips draws above the chance, draws
	// 0 to 25 pass, and a value of 0 still leaves draw 0.
	const int frontChance = (BombingTechnologyValue(owner, TECH_FRONTLINE_FOCUS) * hundred).GetTruncated();
	const int reserveChance = (BombingTechnologyValue(owner, TECH_RESERVE_FOCUS) * hundred).GetTruncated();
	for (CUnit* target : enemy.GetUnits())
	{
		// 1.
		if (target == nullptr || !target->IsArmy() || !target->IsInCombat())
			continue;
		// 2. In the front line of one of its land battles.
		bool front = false;
		for (const CCombat* combat : target->GetCombatList())
		{
			if (combat == nullptr || combat->GetCombatKind() != CCombat::LAND || combat->IsBombing())
				continue;
			for (const CCombatant* side : {&combat->GetAttacker(), &combat->GetDefender()})
			{
				const auto* lines = dynamic_cast<const CLandCombatant*>(side);
				// Both sides of the battle are searched, so it does not matter which one the
				// target fights on. A side that is not a land side casts to null and counts as no
				// front line.
				front = front || (lines != nullptr && std::find(lines->GetFront().begin(), lines->GetFront().end(),
				                                                 target) != lines->GetFront().end());
			}
		}
		// 3, 4.
		if (Draw(100) > (front ? frontChance : reserveChance))
			continue;
		for (CSubUnit* subUnit : *target)
			if (!subUnit->IsDestroyedByPendingLosses())
				AddTarget(subUnit);
	}
}

void CBomberCombatant::AttackTarget(CSubUnit& wing, const CUnit& unit, int regiments)
{
	// 1, 2.
	if (GetTargetCount() == 0)
		return;
	// One target for the whole call: all shots of this wing go to it. The count was tested above
	// because an index into an empty list would have no target behind it.
	CSubUnit& target = *GetTarget(Draw(GetTargetCount()));
	const COrder* order = OrderOf(unit);
	const CSubUnitDefinition& type = wing.GetDefinition();
	// 3.
	CFixedPoint attack;
	if (order != nullptr && order->AttacksLandUnits())
	{
		// Softness splits the attack between hard and soft values. With softness 0.7, hard 2 and
		// soft 10 it comes to 0.6 + 7 = 7.6, before the leader's bonus. The cap at 1 keeps a
		// strong leader trait from making the hard share negative.
		const CFixedPoint softness =
		    std::min(target.GetDefinition().GetSoftness() * (ONE + unit.GetLeaderModifier(TRAIT_DEFENDER_SOFTNESS)), ONE);
		attack = (ONE + unit.GetLeaderModifier(TRAIT_TACTICAL_ATTACK)) *
		         (type.GetHardAttack() * (ONE - softness) + type.GetSoftAttack() * softness);
	}
	else if (order != nullptr && (order->AttacksNavalUnits() || OrderIs(order, BomberKeys().airConvoyRaid)))
		attack = type.GetSeaAttack() * (ONE + unit.GetLeaderModifier(TRAIT_NAVAL_ATTACK));
	else if (order != nullptr && order->AttacksAirUnits())
		attack = type.GetHardAttack();
	// 4, 5.
	const CFixedPoint regimentBonus = ONE + HUNDREDTH * CFixedPoint(regiments);
	int shots = GetShotCount(wing.GetAttackFactor() * attack);
	const bool carrierGroup = type.IsCag();
	const CFixedPoint hull = target.GetDefinition().GetHull();
	// 6.
	for (; shots > 0; --shots)
	{
		// Once the target is lost the remaining shots are dropped. This also keeps a sunk ship
		// from being listed twice: another wing of the unit may still pick it from the shared
		// list, but leaves here before it can hit.
		if (target.IsDestroyedByPendingLosses())
			break;
		if (!CSubUnit::IsHit())
			continue;
		CFixedPoint strength;
		CFixedPoint organisation;
		DrawDamage(false, strength, organisation);
		// Larger ships take less from the same hit: strength 3 against hull 2 leaves 1.5. A hull
		// of 0 skips the division.
		if (target.IsShip() && hull > ZERO)
		{
			strength = strength / hull;
			organisation = organisation / hull;
		}
		if (target.IsRegiment())
		{
			// A hit of strength 2 with a bonus of 1.2 ends as 2 * 1.2 * 0.4 = 0.96; organisation
			// is not raised by the number of regiments.
			strength = strength * regimentBonus * CFixedPoint::FromRaw(400);
			organisation = organisation * CFixedPoint::FromRaw(800);
		}
		else if (target.IsShip())
		{
			// Carrier wings hit three times as hard when the ship's unit is in combat. The 1.5 of
			// a strength 3 hit on hull 2 becomes 4.5, and 1.35 after the factor 0.3 below.
			if (carrierGroup && target.GetUnit() != nullptr && target.GetUnit()->IsInCombat())
			{
				strength = strength * CFixedPoint(3);
				organisation = organisation * CFixedPoint(3);
			}
			strength = strength * CFixedPoint::FromRaw(300);
			organisation = organisation * CFixedPoint::FromRaw(500);
		}
		else
		{
			strength = strength * CFixedPoint::FromRaw(500);
			organisation = organisation * CFixedPoint::FromRaw(700);
		}
		target.AddPendingLosses(strength, organisation);
		// Sums the strength after all factors, over targets of every type and all rounds; the
		// report draws on this sum.
		m_StrengthDamage += strength;
		// A ship that goes down is listed among the ships the side sank; one sunk by a
		// carrier air group flying from its carrier records the carrier as its sinker.
		if (target.IsShip() && target.IsDestroyedByPendingLosses())
		{
			if (carrierGroup)
				if (const CUnitBase* base = unit.GetUnitBase(); base != nullptr && base->IsCarrier())
				{
					// The cast is valid because IsCarrier was tested on the same base. A carrier
					// that belongs to no unit is not recorded as the sinker.
					const CShip& carrier = static_cast<const CUnitBaseCarrier*>(base)->GetShip();
					if (carrier.GetUnit() != nullptr)
						target.SetSunkBy(&carrier);
				}
			if (!target.GetId().IsNull())
				AddSunkShip(target);
		}
	}
}

// Asks the order once about every building and goods and keeps the answers, since the damage
// rounds would otherwise ask again for each wing and round. A null order clears all answers.
void CBomberCombatant::PrepareStrategicTargets(const COrder* order)
{
	m_pPreparedFor = order;
	m_PreparedType = order != nullptr ? order->GetOrderType() : -1;
	for (size_t index = 0; index < m_TargetedBuildings.size(); ++index)
		m_TargetedBuildings[index] = order != nullptr && order->TargetsBuilding(static_cast<int>(index));
	for (int goods = 0; goods < GOODS_COUNT; ++goods)
	{
		m_TargetedStock[static_cast<size_t>(goods)] = order != nullptr && order->TargetsGoodsStock(goods);
		m_TargetedProduction[static_cast<size_t>(goods)] = order != nullptr && order->TargetsResourceProduction(goods);
	}
}

// Spends the wing's strategic attack on the province's stocks, production and buildings, in rounds
// of one to three times the defined damage. What is taken is bounded by what is there, and just
// that much goes into the damage sums.
void CBomberCombatant::ApplyStrategicDamage(const CSubUnit& wing, const CUnit& unit)
{
	CProvince* place = m_pCombat != nullptr ? m_pCombat->GetLocationProvince() : nullptr;
	if (place == nullptr)
		return;
	const COrder* order = OrderOf(unit);
	// The type is compared besides the pointer, so that an order whose type changed at the same
	// address is asked anew.
	if (order != m_pPreparedFor || (order != nullptr && order->GetOrderType() != m_PreparedType))
		PrepareStrategicTargets(order);
	// 1.
	const CFixedPoint value = wing.GetDefinition().GetStrategicAttack() *
	                          (ONE + unit.GetLeaderModifier(TRAIT_STRATEGIC_ATTACK)) * wing.GetAttackFactor();
	// A strategic attack of 4, a trait of 0.25 and an attack factor of 0.5 give 2.5 and so 2
	// rounds. Values below 1 still give one round.
	const int rounds = std::max(value.GetTruncated(), 1);
	CGoodsPool& stockpile = place->GetPool();
	CGoodsPool& production = place->GetCurrentProducing();
	// The smaller count bounds the index for the province's buildings as well as for the damage
	// and target lists, whose size was fixed when the side was made.
	const int buildings = std::min(place->GetBuildingCount(), static_cast<int>(m_BuildingDamage.size()));
	// 2.
	for (int round = 0; round < rounds; ++round)
	{
		// Drawn ahead of the order test, so a unit without an order uses as many random numbers as
		// one with an order. The same multiplier then scales all three kinds of damage of this
		// round.
		const CFixedPoint multiplier(Draw(3) + 1);
		if (order == nullptr)
			continue;
		const CFixedPoint resources = Military(CDefines::BOMB_STRATEGIC_RESOURCES) * multiplier;
		const CFixedPoint producing = Military(CDefines::BOMB_STRATEGIC_PRODUCTION) * multiplier;
		const CFixedPoint levels = Military(CDefines::BOMB_STRATEGIC_BUILDINGS) * multiplier;
		for (int goods = 0; goods < GOODS_COUNT; ++goods)
		{
			if (m_TargetedStock[static_cast<size_t>(goods)])
			{
				// A pool below 0 (a debt) gives nothing: a bombing never adds goods.
				const CFixedPoint taken = std::max(std::min(stockpile.Get(goods), resources), ZERO);
				stockpile.Add(goods, -taken);
				m_StockpileDamage[static_cast<size_t>(goods)] += taken;
			}
			if (m_TargetedProduction[static_cast<size_t>(goods)])
			{
				const CFixedPoint taken = std::max(std::min(production.Get(goods), producing), ZERO);
				production.Add(goods, -taken);
				m_ProductionDamage[static_cast<size_t>(goods)] += taken;
			}
		}
		for (int index = 0; index < buildings; ++index)
		{
			if (!m_TargetedBuildings[static_cast<size_t>(index)])
				continue;
			CProvinceBuilding* building = place->GetBuilding(index);
			if (building == nullptr)
				continue;
			// Damage stops at the building's current level: 0.5 against a level of 0.2 takes and
			// records 0.2.
			const CFixedPoint taken = std::min(levels, building->GetCurrent());
			building->Damage(taken);
			m_BuildingDamage[static_cast<size_t>(index)] += taken;
		}
	}
	// 3.
	const CFixedPoint cap(99999);
	for (CGoodsPool* pool : {&stockpile, &production})
		for (int goods = 0; goods < GOODS_COUNT; ++goods)
			pool->Set(goods, std::clamp(pool->Get(goods), ZERO, cap));
}

// The bomber side: the report ---------------------------------------------------------------------------

CString CBomberCombatant::MakeDamageText()
{
	CString text;
	const CBuildingDataBase& database = CBuildingDataBase::GetInstance();
	auto line = [&text](const char* key, const CString& name, const CFixedPoint& size)
	{
		CLocalisedText entry{CString(key)};
		entry.AddStringArgument(CString("NAME"), name);
		entry.AddStringArgument(CString("SIZE"), CString(size, 3));
		text += Localise(entry);
		text += "\n";
	};
	for (size_t index = 0; index < m_BuildingDamage.size(); ++index)
		if (m_BuildingDamage[index] != ZERO)
		{
			const CBuilding* building = database.GetBuildingAt(static_cast<int>(index));
			line("BOMB_DAMAGE_BUILDING", building != nullptr ? building->GetName() : CString(), m_BuildingDamage[index]);
		}
	for (int goods = 0; goods < GOODS_COUNT; ++goods)
		if (m_StockpileDamage[static_cast<size_t>(goods)] != ZERO)
			line("BOMB_DAMAGE_STOCKPILE", GetGoodsCategoryName(goods), m_StockpileDamage[static_cast<size_t>(goods)]);
	for (int goods = 0; goods < GOODS_COUNT; ++goods)
		if (m_ProductionDamage[static_cast<size_t>(goods)] != ZERO)
			line("BOMB_DAMAGE_PRODUCTION", GetGoodsCategoryName(goods), m_ProductionDamage[static_cast<size_t>(goods)]);
	// 4.
	m_StrengthDamage = m_StrengthDamage * HUNDREDTH;
	const CUnit* first = m_Units.IsEmpty() ? nullptr : m_Units.GetHeadData();
	const COrder* order = first != nullptr ? OrderOf(*first) : nullptr;
	if (m_StrengthDamage != ZERO && order != nullptr && order->AttacksLandUnits())
	{
		CLocalisedText men{CString("BOMB_DAMAGE_MEN")};
		// Shortened by cutting, not rounding: 1999 reads 1K and 1500000 reads 1M.
		const int whole = m_StrengthDamage.GetTruncated();
		men.AddStringArgument(CString("SIZE"), whole >= 1000000 ? CString(whole / 1000000) + "M"
		                                       : whole >= 1000  ? CString(whole / 1000) + "K"
		                                                        : CString(whole));
		text += Localise(men);
	}
	else if (order != nullptr && order->AttacksNavalUnits())
	{
		// Sunk ships are named when there are some; the general line about damaged ships stands in
		// for them when strength was lost but nothing sank.
		const std::vector<CSubUnit*> sunk = GetSunkShips();
		if (!sunk.empty())
		{
			CLocalisedText ships{CString("BOMB_SINK_SHIP")};
			ships.AddStringArgument(CString("SUNK"), GetSubUnitListText(sunk));
			text += Localise(ships);
		}
		else if (m_StrengthDamage != ZERO)
			text += Localise("BOMB_DAMAGING_SHIPS");
	}
	return text;
}

// Makes the message for the local player's country. The tests come before the text on purpose, as
// building the text changes the strength sum. Reading the first unit relies on OnCombatEnd having
// ruled out an empty side.
void CBomberCombatant::PostReport()
{
	const CCountryTag local = GetCombatEnvironment().GetPlayerTag();
	const CUnit* first = m_Units.GetHeadData();
	const COrder* order = first != nullptr ? OrderOf(*first) : nullptr;
	// 6. Only the local player's side hears of it, and only of a real order's bombing; a
	// report nobody would see is not made.
	if (order == nullptr || !order->IsReal() || local.IsNull())
		return;
	// The bomber side is asked first, so a country found on both sides gets the bombers' message.
	const char* type = HasCountry(local)                          ? "BOMBENDTHEM"
	                   : m_pCombat->GetDefender().HasCountry(local) ? "BOMBENDUS"
	                                                                : nullptr;
	CMessageHandler* handler = GetMessageHandler();
	if (type == nullptr || handler == nullptr)
		return;
	CMessageType* messageType = handler->GetMessageType(type);
	if (!handler->IsSeen(*messageType))
		return;
	// 2.
	CMessageTokens tokens;
	const CProvince* place = m_pCombat->GetLocationProvince();
	const CCountryTag attacker = GetFirstCountry();
	tokens.push_back({CString("PROV"), place != nullptr ? place->GetSelectableName() : CString()});
	tokens.push_back({CString("ATTACKER"), CString(attacker.GetTag())});
	tokens.push_back({CString("ATTACKER_ADJ"), attacker.GetName()});
	tokens.push_back({CString("ORDER"), order->GetName()});
	// 3 to 5.
	CString damage = MakeDamageText();
	// An empty text is replaced by a localised word for no damage, which keeps the message from
	// ending in a blank.
	if (damage.GetLength() < 3)
		damage = Localise("NONE");
	tokens.push_back({CString("DAMAGE"), damage});
	tokens.push_back({CString("DAMAGE_SHORT"), damage});
	CMessage message(messageType, std::move(tokens), attacker, m_pCombat->GetLocation(), local);
	// The local country's values first, shared with its kept list.
	if (CCountry* country = local.GetCountry())
		message.ShareValues(country->GetSharedTextValues());
	handler->PostMessage(std::move(message));
}

// Rockets are used up by the attack: they leave their unit and are disposed of, whether or not
// they hit anything.
void CBomberCombatant::SpendRockets()
{
	CCombatEnvironment& game = GetCombatEnvironment();
	for (CUnit* unit : TakeSnapshot())
	{
		bool spent = false;
		for (CSubUnit* subUnit : *unit)
		{
			if (!subUnit->GetDefinition().IsRocket())
				continue;
			unit->RemoveSubUnit(subUnit);
			game.DisposeSubUnit(subUnit);
			spent = true;
		}
		// A unit is deleted just when it lost a rocket here and has nothing left. It is taken out
		// of the side and the combat before it is deleted, so neither keeps a pointer to it.
		if (!spent || unit->HasSubUnits())
			continue;
		m_Units.Remove(unit);
		unit->RemoveCombat(m_pCombat);
		game.DeleteUnit(unit);
	}
	// The deleted units may have been the last of their country on this side, so the list of
	// countries is made again from those that remain.
	RebuildCountries();
}

// The order of the steps matters. The raid count and the report need the countries, the first unit
// and its order, and SpendRockets can delete that unit and rebuild the countries.
void CBomberCombatant::OnCombatEnd()
{
	// 1.
	if (m_pCombat == nullptr || m_pCombat->IsConvoy() || m_Countries.empty() || m_Units.IsEmpty())
		return;
	// The game report counts a strategic raid for each country of a bombing that damaged
	// buildings, stocks or production.
	const auto damaged = [](const std::vector<CFixedPoint>& damage) {
		return std::any_of(damage.begin(), damage.end(), [](const CFixedPoint& value) { return value > ZERO; });
	};
	if (damaged(m_BuildingDamage) || damaged(m_StockpileDamage) || damaged(m_ProductionDamage))
		for (const CCountryTag& tag : m_Countries)
			if (CCountry* country = tag.GetCountry())
				country->AddGameCount(GAME_RAIDS);
	// 2 to 6.
	PostReport();
	// 7.
	SpendRockets();
	// 8. The destroyed wings, which the rounds left in their units.
	for (CUnit* unit : TakeSnapshot())
		unit->RemoveDestroyedSubUnits(false);
}

// The target sides -------------------------------------------------------------------------------------

void CBombTargetCombatant::CalculateModifiers(CCombatant& enemy)
{
	CCombatant::CalculateModifiers(enemy);
	const CProvince* place = m_pCombat != nullptr ? m_pCombat->GetLocationProvince() : nullptr;
	if (place == nullptr)
		return;
	const CFixedPoint fort = TENTH * CFixedPoint(place->GetFortLevel());
	const bool night = place->IsNight();
	int subUnits = 0;
	for (const CUnit* unit : m_Units)
		if (unit != nullptr)
			subUnits += unit->GetSubUnitCount();
	// One percent for every subunit on the side, lowered below by the technology of the unit's
	// country. With 12 subunits and a technology value of 0.05 attack and defence lose 0.07; a
	// result of 0 or less adds nothing.
	const CFixedPoint crowd = HUNDREDTH * CFixedPoint(subUnits);
	for (CUnit* unit : TakeSnapshot())
	{
		const SUnitFacts facts = GetUnitFacts(*unit);
		// A fleet with fewer screens than capital ships leaves them exposed.
		CFixedPoint screening;
		if (unit->IsNavy())
		{
			int capitals = 0;
			int screens = 0;
			for (const CSubUnit* ship : *unit)
			{
				const CSubUnitDefinition& type = ship->GetDefinition();
				if (type.IsCapital())
					++capitals;
				else if (type.IsNaval() && !type.IsSub() && !type.IsTransport())
					++screens;
			}
			// The penalty grows with the missing share of screens, up to a third. With 3 capital
			// ships and 1 screen it is (1 - 0.333) / 3 = 0.222. Testing for capital ships first
			// also keeps the division from dividing by 0.
			if (capitals > 0 && screens < capitals)
				screening = (ONE - CFixedPoint(screens) / CFixedPoint(capitals)) / CFixedPoint(3);
		}
		const CFixedPoint crowding = crowd - BombingTechnologyValue(unit->GetHomeCountry(), TECH_UNIT_COOPERATION);
		for (CSubUnit* subUnit : *unit)
		{
			AddDifficulty(*subUnit, facts);
			if (screening > ZERO && subUnit->GetDefinition().IsCapital())
				AddSubUnitModifier(*subUnit, BM_POOR_SCREEN_PENALTY, ZERO, -screening);
			if (fort != ZERO)
				AddSubUnitModifier(*subUnit, BM_FORT_MODIFIER, ZERO, fort);
			AddExperience(*subUnit, facts);
			AddMissionEfficiency(*subUnit, facts);
			AddLackOfSupplies(*subUnit, facts);
			AddRadio(*subUnit, facts);
			AddDissent(*subUnit, facts);
			if (crowding > ZERO)
				AddSubUnitModifier(*subUnit, BM_DIVISION_PENALTY, -crowding, -crowding);
			AddNight(*subUnit, facts, night);
			AddLeader(*subUnit, facts);
		}
	}
}

// Unlike the bombers' choice of targets this takes all wings not yet destroyed, without a draw. It
// must run before FireAtBombers, which reads the list.
void CBombTargetCombatant::CollectBombers(CCombatant& enemy)
{
	ClearTargets();
	for (CUnit* unit : enemy.GetUnits())
		if (unit != nullptr)
			for (CSubUnit* subUnit : *unit)
				if (!subUnit->IsDestroyedByPendingLosses())
					AddTarget(subUnit);
}

// Needs a filled target list, which the Fight methods check before they fire. The target is drawn
// anew for each shot and ahead of the hit test, so fire spreads over the wings and a miss uses up
// its draw as well.
void CBombTargetCombatant::FireAtBombers(int shots, bool landAntiAir)
{
	for (; shots > 0; --shots)
	{
		CSubUnit& wing = *GetTarget(Draw(GetTargetCount()));
		if (!CSubUnit::IsHit())
			continue;
		CFixedPoint strength;
		CFixedPoint organisation;
		DrawDamage(landAntiAir, strength, organisation);
		wing.AddPendingLosses(strength, organisation);
	}
}

// Adds the province's own anti-air to the air attack of friendly units there and turns the sum
// into shots. With a local value of 2, a technology value of 0.5 and an air attack of 4 it fires 2
// * 1.5 + 1.5 * 4 = 9 shots.
void CBombTargetCombatant::FireProvinceAntiAir()
{
	const CProvince* place = m_pCombat != nullptr ? m_pCombat->GetLocationProvince() : nullptr;
	if (place == nullptr)
		return;
	// 1. The air attack of the units of the controller's friends, and of those in the port.
	const CCountryTag controller = place->GetController();
	CFixedPoint air = place->GetUnits().GetFriendlyAirAttack(controller);
	const CPort* port = place->GetPort();
	const CProvinceBuilding* navalBase = place->GetNavalBase();
	// Units in the port join in when the province has an owner, a port and a naval base with a
	// maximum level above 0; damage to the base's current level does not silence them.
	if (!place->GetOwner().IsNull() && port != nullptr && navalBase != nullptr && navalBase->GetMax() > ZERO)
		air += port->GetUnits().GetFriendlyAirAttack(controller);
	// 2, 3.
	static const int antiAirKey = GetOrAddKeywordId("local_anti_air");
	// If no such modifier is defined the local value is 0 and the units' air attack fires alone.
	const CModifierDefinition* antiAir = CModifierDefinition::FindByKeyword(antiAirKey);
	const CFixedPoint local = antiAir != nullptr ? place->GetLocalModifierValue(antiAir->GetIndex()) : ZERO;
	const CFixedPoint value =
	    local *
	        (ONE + BombingTechnologyValue(controller.GetCountry(), TECH_PROVINCIAL_AA_EFFICIENCY)) +
	    CFixedPoint::FromRaw(1500) * air;
	FireAtBombers(GetShotCount(value), false);
}

void CGroundTargetCombatant::Fight(CCombatant& enemy)
{
	CollectBombers(enemy);
	if (GetTargetCount() == 0)
		return;
	FireProvinceAntiAir();
}

// The province fires first, then each unit fires once with its combined air attack, using the
// stronger land anti-air damage. The order fixes which random numbers each of them gets.
void CLandTargetCombatant::Fight(CCombatant& enemy)
{
	CollectBombers(enemy);
	if (GetTargetCount() == 0)
		return;
	FireProvinceAntiAir();
	for (CUnit* unit : TakeSnapshot())
		if (StillHas(unit))
			FireAtBombers(GetShotCount(unit->GetCombined().GetAirAttack() * unit->GetAttackMultiplier()), true);
}

// Ships fire one by one, so every ship's fraction gets its own chance of an extra shot. Their hits
// use the same damage ranges as the province's anti-air.
void CNavalTargetCombatant::Fight(CCombatant& enemy)
{
	CollectBombers(enemy);
	if (GetTargetCount() == 0)
		return;
	FireProvinceAntiAir();
	for (CUnit* unit : TakeSnapshot())
	{
		if (!StillHas(unit))
			continue;
		for (const CSubUnit* ship : *unit)
			FireAtBombers(GetShotCount(ship->GetDefinition().GetAirAttack() * ship->GetAttackFactor()), false);
	}
}
