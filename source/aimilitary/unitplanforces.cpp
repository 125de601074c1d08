// The forces a plan asks for: both powers and the "min" wishes of an HQ. This runs while
// commands execute and units update, on every machine alike, so it works in thousandths
// (the raw values of CFixedPoint) with 64-bit products and never in floating point.
#include "units/unitplan.h"

#include "ai/aistrategy.h"
#include "country/country.h"
#include "country/countrytag.h"
#include "map/province.h"
#include "map/provinceland.h"
#include "map/provincetemplate.h"
#include "map/terrain.h"
#include "politics/ideology.h"
#include "technology/subunitdefinitions.h"
#include "technology/technologystatus.h"
#include "units/subunit.h"
#include "units/unit.h"
#include "units/unitlist.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace
{
// Raw thousandths.
constexpr int64_t ONE = 1000;

// a x b in thousandths, truncated.
int64_t Mul(int64_t a, int64_t b)
{
	// Two factors in thousandths carry the scale twice, so one division takes it out again: 1500 x
	// 2000 / 1000 = 3000, which is 1.5 x 2 = 3.
	return a * b / ONE;
}

// current / maximum in thousandths; -1 when the maximum is 0.
int64_t UnitPlanForcesRatio(const CFixedPoint& current, const CFixedPoint& maximum)
{
	if (maximum.GetRaw() == 0)
		return -ONE;
	// Widened before multiplying, so that scaling by 1000 happens in 64 bits; 30 of 40 gives 750.
	return int64_t{current.GetRaw()} * ONE / maximum.GetRaw();
}

// Strength ratio x organisation ratio x combat value, each product truncated.
int64_t SubUnitPower(const CSubUnit& subUnit)
{
	// With strength at 800, organisation at 500 and a combat value of 2000, the inner product is
	// 400 and the result 800. The truncation after each step makes the order of the products part
	// of the result, so it must stay the same on every machine.
	const int64_t strength = UnitPlanForcesRatio(subUnit.GetStrength(), subUnit.GetMaxStrength());
	const int64_t organisation = UnitPlanForcesRatio(subUnit.GetOrganisation(), subUnit.GetMaxOrganisation());
	return Mul(Mul(strength, organisation), subUnit.GetDefinition().GetCombatValue().GetRaw());
}

int32_t ClampToInt32(int64_t value)
{
	// Saturates at the 32-bit limits, so a huge sum does not wrap round to the other sign.
	return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

// Compares addresses, not contents: a definition matches only if it is the very object held by the
// database.
bool IsDefinition(const CSubUnitDefinition& definition, CSubUnitDataBase::EWellKnown which)
{
	return definition.IsValid() && &definition == &GetSubUnitDataBase().GetWellKnown(which);
}

// The first type of the line the country may build, else the infantry brigade; built
// tells whether one of the line was buildable.
const CSubUnitDefinition& ChooseLine(const CCountry* country, std::initializer_list<CSubUnitDataBase::EWellKnown> line,
                                     bool& built)
{
	// The order of the line is the order of preference. Without a country nothing is buildable, so
	// the infantry brigade comes back with built false.
	const CSubUnitDataBase& types = GetSubUnitDataBase();
	built = false;
	for (CSubUnitDataBase::EWellKnown which : line)
	{
		const CSubUnitDefinition& definition = types.GetWellKnown(which);
		if (!definition.IsValid() || country == nullptr)
			continue;
		if (const_cast<CCountry*>(country)->GetTechnologyStatus().IsUnitAvailable(definition.GetIndex(),
		                                                                          definition.IsInactive()))
		{
			built = true;
			return definition;
		}
	}
	return types.GetWellKnown(CSubUnitDataBase::INFANTRY_BRIGADE);
}

// Running totals for a whole unit tree. Mountain troops are also part of other, and power is in
// raw thousandths.
struct SOwnCounts
{
	int64_t armour = 0;
	int64_t fast = 0;
	int64_t mountain = 0;
	int64_t other = 0;
	int64_t tactical = 0;
	int64_t interceptor = 0;
	int64_t power = 0;
};

// Walks the unit's own sub-units, then recurses into its children, adding to the same totals; the
// caller passes in fresh counts.
void CountOwn(const CUnit& unit, SOwnCounts& own)
{
	for (const CSubUnit* subUnit : unit)
	{
		if (subUnit == nullptr)
			continue;
		const CSubUnitDefinition& definition = subUnit->GetDefinition();
		if (definition.IsLand())
		{
			switch (definition.GetAICategory())
			{
			case 3: ++own.armour; break;
			case 4: ++own.fast; break;
			// Counted twice on purpose of the later sums: other is measured against the general
			// remainder of the wishes, mountain only decides which type fills it.
			case 6:
				++own.mountain;
				++own.other;
				break;
			case 0: break;
			default: ++own.other; break;
			}
		}
		else if (IsDefinition(definition, CSubUnitDataBase::TACTICAL_BOMBER))
			++own.tactical;
		else if (IsDefinition(definition, CSubUnitDataBase::INTERCEPTOR))
			++own.interceptor;
		// Added for every sub-unit, including those that fall into none of the counts above.
		own.power += SubUnitPower(*subUnit);
	}
	for (const CUnit* child : unit.GetChildren())
		if (child != nullptr)
			CountOwn(*child, own);
}

bool IsMountain(const CProvince& province)
{
	const CTerrain* terrain = province.GetTerrain();
	return terrain != nullptr && terrain->IsMountain();
}

struct SEnemyCounts
{
	int64_t land = 0;
	int64_t armour = 0;
	int64_t fast = 0;
	int64_t air = 0;
	int64_t mountain = 0;
	int64_t areaMountain = 0;
	int64_t power = 0;
};

// Looks for troops in the land provinces bordering the ops area that no friend controls. An ops
// area province is itself searched only when it borders another one and meets the same conditions.
void CountEnemy(const CCountry& country, const CList<CProvince*>& opsArea, SEnemyCounts& enemy)
{
	std::vector<int> seen;
	for (const CProvince* province : opsArea)
	{
		if (province == nullptr)
			continue;
		// Counted before the template check, so mountains inside the area count whoever controls
		// them.
		if (IsMountain(*province))
			++enemy.areaMountain;
		if (province->GetTemplate() == nullptr)
			continue;
		for (const SAdjacency& adjacency : province->GetTemplate()->GetAdjacencies())
		{
			if (adjacency.type == ADJACENCY_IMPASSABLE)
				continue;
			const CProvince* neighbour = CProvince::FindById(adjacency.province);
			if (!ProvinceLand::HasLandTemplate(neighbour))
				continue;
			if (country.IsFriend(neighbour->GetController(), true))
				continue;
			// A province that borders several ops area provinces is reached once from each;
			// without this check its troops would be counted each time.
			if (std::find(seen.begin(), seen.end(), neighbour->GetId()) != seen.end())
				continue;
			seen.push_back(neighbour->GetId());
			if (IsMountain(*neighbour))
				++enemy.mountain;
			for (const CUnit* unit : neighbour->GetUnits())
			{
				// Friendly units can stand in a province that a friend does not control, so the
				// owner is tested as well.
				if (unit == nullptr || country.IsFriend(unit->GetOwner(), true))
					continue;
				for (const CSubUnit* subUnit : *unit)
				{
					if (subUnit == nullptr)
						continue;
					const CSubUnitDefinition& definition = subUnit->GetDefinition();
					// Skipped before the power is added, so ships raise neither the counts nor the
					// enemy power.
					if (definition.IsNaval())
						continue;
					if (definition.IsAir())
						++enemy.air;
					else if (definition.IsLand())
					{
						++enemy.land;
						// The same category numbers as in CountOwn, so that own and enemy armour
						// and fast troops compare like with like.
						const int category = definition.GetAICategory();
						if (category == 3)
							++enemy.armour;
						else if (category == 4)
							++enemy.fast;
					}
					enemy.power += SubUnitPower(*subUnit);
				}
			}
		}
	}
}

// The threat factor: 1 at war; otherwise from the first threat and antagonism records,
// 0.2 without them; always within 0.1 .. 1.
int64_t ThreatFactor(const CCountry& country)
{
	if (country.IsAtWar())
		return ONE;
	// Only the head record of each table is read, and 200 points make a full 1. A threat of 50
	// gives 250, and an antagonism of 120 then raises it to 600. A positive threat replaces the
	// default even when lower: 10 gives 50, which the clamp lifts to 100.
	int64_t factor = 200;
	const CAIStrategy& strategy = country.GetAIStrategy();
	const CList<CCountryValue*>& threats = strategy.GetThreatTable().GetList();
	if (!threats.IsEmpty() && threats.GetHeadData() != nullptr && threats.GetHeadData()->GetValue() > 0)
		factor = int64_t{threats.GetHeadData()->GetValue()} * ONE / 200;
	const CList<CCountryValue*>& antagonism = strategy.GetAntagonizeTable().GetList();
	if (!antagonism.IsEmpty() && antagonism.GetHeadData() != nullptr && antagonism.GetHeadData()->GetValue() > 0)
	{
		const int64_t value = int64_t{antagonism.GetHeadData()->GetValue()} * ONE / 200;
		if (value >= factor)
			factor = value;
	}
	return std::clamp<int64_t>(factor, 100, ONE);
}

int64_t StanceFactor(int32_t stance)
{
	switch (stance)
	{
	case 2: return 1500;
	case 3: return 2000;
	case 4: return 2500;
	default: return ONE;
	}
}

bool IsDemocracy(const CCountry& country)
{
	// A country without a ruling ideology counts as no democracy, and so gets the larger peacetime
	// cap in UpdateForceRequirements.
	const CIdeology* ideology = country.GetRulingIdeology();
	return ideology != nullptr && ideology->GetGroup().GetKey() == "democracy";
}

// Adds count units of the type to the wishes.
void Wish(std::vector<int32_t>& min, const CSubUnitDefinition& definition, int64_t count)
{
	// Adds to the entry instead of setting it, since two lines may resolve to the same type. Index
	// 0 and indices beyond the vector are ignored, so the vector must have its full length before
	// the first wish.
	const int index = definition.GetIndex();
	if (count <= 0 || index <= 0 || static_cast<size_t>(index) >= min.size())
		return;
	min[static_cast<size_t>(index)] = ClampToInt32(min[static_cast<size_t>(index)] + count);
}

// The wish of a line: as many as the floor allows below the wish, counted from own.
int64_t Shortfall(int64_t own, int64_t wish, int64_t floor)
{
	// With a wish of 10 and a floor of 6, owning 2 asks for 4 more, and owning 7 asks for none
	// although the wish is not met. A wish of 5 under a floor of 8 stops at 5.
	if (own >= wish)
		return 0;
	return std::max<int64_t>(0, std::min(wish, floor) - own);
}
}  // namespace

int32_t CUnitPlan::GetUnitWeight(const CUnit& unit)
{
	switch (unit.GetCommandLevel())
	{
	case CUnit::LEVEL_DIVISION: return 3;
	case CUnit::LEVEL_CORPS: return 9;
	case CUnit::LEVEL_ARMY: return 27;
	case CUnit::LEVEL_ARMYGROUP: return 81;
	case CUnit::LEVEL_THEATRE:
	{
		// A theatre weighs as much as its direct children together, but at least 9: two army
		// groups and a corps make 81 + 81 + 9 = 171.
		int64_t sum = 0;
		for (const CUnit* child : unit.GetChildren())
			if (child != nullptr)
				sum += GetUnitWeight(*child);
		return ClampToInt32(std::max<int64_t>(sum, 9));
	}
	default: return 0;
	}
}

// Measures the unit's tree and the enemy round the ops area, turns both into a wish and a floor
// per kind of troops, and writes what is missing into "min". The ops area and the stance must be
// set beforehand, as both feed the result.
void CUnitPlan::UpdateForceRequirements(const CUnit& unit)
{
	const CSubUnitDataBase& types = GetSubUnitDataBase();
	// 1.
	m_OurPower = CFixedPoint();
	// Cleared before the country is looked up, so the early return without a country leaves no
	// stale enemy power or wishes behind.
	m_TheirPower = CFixedPoint();
	m_Min.assign(static_cast<size_t>(std::max(types.GetCount(), 0)), 0);
	const CCountry* country = CCountryDataBase::GetInstance().GetCountry(unit.GetOwner().GetIndex());

	// 2.
	bool mobileBuilt = false;
	bool armourBuilt = false;
	bool mountainBuilt = false;
	const CSubUnitDefinition& mobileLine =
		ChooseLine(country, {CSubUnitDataBase::MECHANIZED_BRIGADE, CSubUnitDataBase::MOTORIZED_BRIGADE, CSubUnitDataBase::CAVALRY_BRIGADE},
		           mobileBuilt);
	// Falls back on the mobile types, so this line and the mobile line can name the same type;
	// their wishes then add up in one entry.
	const CSubUnitDefinition& armourLine =
		ChooseLine(country, {CSubUnitDataBase::ARMOR_BRIGADE, CSubUnitDataBase::LIGHT_ARMOR_BRIGADE, CSubUnitDataBase::MECHANIZED_BRIGADE,
		                     CSubUnitDataBase::MOTORIZED_BRIGADE},
		           armourBuilt);
	const CSubUnitDefinition& mountainLine = ChooseLine(country, {CSubUnitDataBase::BERGSJAEGER_BRIGADE}, mountainBuilt);
	const CSubUnitDefinition& infantry = types.GetWellKnown(CSubUnitDataBase::INFANTRY_BRIGADE);

	// 3.
	SOwnCounts own;
	CountOwn(unit, own);
	m_OurPower = CFixedPoint::FromRaw(ClampToInt32(own.power));
	if (country == nullptr)
		return;

	// 4.
	SEnemyCounts enemy;
	CountEnemy(*country, m_OpsArea, enemy);
	m_TheirPower = CFixedPoint::FromRaw(ClampToInt32(enemy.power));

	// 5. and 6.
	const int64_t threat = ThreatFactor(*country);
	const int64_t stance = StanceFactor(m_Stance);
	// The e values scale the enemy counts by the stance and feed the floors; the f values are half
	// as much again and feed the wishes. At stance 3, four enemy land units give eLand 8 and fLand
	// 12.
	const int64_t forceful = Mul(1500, stance);
	const int64_t eLand = enemy.land * stance / ONE;
	const int64_t eArmour = enemy.armour * stance / ONE;
	const int64_t eFast = enemy.fast * stance / ONE;
	const int64_t fLand = enemy.land * forceful / ONE;
	const int64_t fArmour = enemy.armour * forceful / ONE;
	const int64_t fFast = enemy.fast * forceful / ONE;

	// 7.
	const int64_t mountainWish = 3 * std::max(enemy.mountain, enemy.areaMountain);

	// 8.
	int64_t weight = int64_t{GetUnitWeight(unit)} * threat / ONE;
	if (!country->IsAtWar())
	{
		// In peace the industry limits the weight: an IC of 20 allows 20 for a democracy outside a
		// faction, 80 inside one and 200 as its leader, and four times that for other countries.
		int64_t cap = std::max(country->GetTotalIC(), 0);
		if (country->GetFaction() != nullptr)
			cap *= country->IsFactionLeader() ? 10 : 4;
		if (!IsDemocracy(*country))
			cap *= 4;
		weight = std::max<int64_t>(std::min(weight, cap), 3);
	}

	// 9.
	const int64_t floor = std::max(weight / 2, eLand);
	weight = std::max(weight, fLand);

	// 10.
	const int64_t armourWish = std::max(armourBuilt ? weight / 5 : 0, fArmour);
	const int64_t armourFloor = std::max(armourBuilt ? floor / 5 : 0, eArmour);
	const int64_t mobileWish = std::max(weight / 4, fFast);
	const int64_t mobileFloor = std::max(floor / 4, eFast);
	// The remainder can drop below zero when enemy armour or fast troops claim most of the weight;
	// the loop in step 13 then adds nothing.
	const int64_t otherWish = weight - mobileWish - armourWish;
	const int64_t otherFloor = floor - mobileFloor - armourFloor;

	// 11. and 12.
	Wish(m_Min, armourLine, Shortfall(own.armour, armourWish, armourFloor));
	Wish(m_Min, mobileLine, Shortfall(own.fast, mobileWish, mobileFloor));

	// 13. Mountain troops while the mountain wish lasts, infantry after.
	if (own.other < otherWish)
		for (int64_t step = 0; step < otherWish - own.other && own.other < otherFloor - step; ++step)
			Wish(m_Min, mountainWish - step >= own.mountain ? mountainLine : infantry, 1);

	// 14.
	const int level = unit.GetCommandLevel();
	// An army at a threat factor of 1000 gets a wish of 3 and a floor of 1. The split makes that 1
	// fighter and 2 bombers wished, with floors of 0 and 1, so one bomber is asked for when it has
	// none.
	const int64_t base = level == CUnit::LEVEL_ARMY ? 3 : level == CUnit::LEVEL_CORPS ? 0 : 9;
	int64_t airWish = base * threat / ONE;
	int64_t airFloor = base * threat / (2 * ONE);
	if (level == CUnit::LEVEL_ARMY)
		airWish = std::max<int64_t>(airWish, 1);
	if (level == CUnit::LEVEL_ARMYGROUP || level == CUnit::LEVEL_THEATRE)
	{
		airWish = std::max<int64_t>(airWish, 3);
		airFloor = std::max<int64_t>(airFloor, 1);
	}
	// Enemy aircraft lift wish and floor alike, even for a corps with its base of 0: six of them
	// ask for up to 4 bombers and 2 interceptors.
	airWish = std::max(airWish, enemy.air);
	airFloor = std::max(airFloor, enemy.air);
	const int64_t fighterWish = airWish / 3;
	const int64_t fighterFloor = airFloor / 3;
	// The bombers take what is left after the division by three, so the rounding goes to them and
	// the two parts still add up to the whole.
	Wish(m_Min, types.GetWellKnown(CSubUnitDataBase::TACTICAL_BOMBER),
	     Shortfall(own.tactical, airWish - fighterWish, airFloor - fighterFloor));
	Wish(m_Min, types.GetWellKnown(CSubUnitDataBase::INTERCEPTOR), Shortfall(own.interceptor, fighterWish, fighterFloor));
}
