// The military planner's port and landing queries: which port of an area a convoy uses,
// which naval base a fleet of the operation rests at, whether an army must cross the sea,
// how many of its divisions an area draws and how many it can take, and how well a unit
// suits a landing. They read the game and change nothing.

#include "aimilitary/aiunit.h"

#include "ai/kyvai.h"
#include "aimilitary/aiunitnavalhelpers.h"
#include "aimilitary/aiunitnavalrules.h"
#include "defs/defines.h"
#include "gamestate/currentgamestate.h"
#include "map/areagroup.h"
#include "map/pathfind.h"
#include "units/unitlist.h"

using namespace AIUnitNaval;

namespace
{
// Starting value of the lowest cost in the port and base searches below. A candidate must cost
// strictly less to be taken, so one given this value as its cost can never win, and of two equal
// candidates the first in the area's province list stays.
constexpr float NO_CHOICE = 1000000.0f;

// The mean naval distance from the port to the provinces of the ids; -1 when none exists.
template <class Ids>
float MeanNavalDistance(const CProvince& port, const Ids& ids)
{
	float sum = 0.0f;
	int count = 0;
	for (int id : ids)
		if (const CProvince* province = Province(id))
		{
			sum += NavalDistance(port, *province);
			++count;
		}
	return count > 0 ? sum / static_cast<float>(count) : -1.0f;
}

// The AI destination of a unit (where the country AI sends it); null without one.
CProvince* Destination(const CKyvAI* ai, const CUnit* unit)
{
	return ai != nullptr && unit != nullptr ? ai->GetUnitTarget(unit) : nullptr;
}
// Only the one province the starting area names as its naval base is tried as the origin, while
// each province of the other area that has a port is tried as the end. A distance of 0 or less
// counts as no way.
bool CanReachAreaByNavy(const CCountry& country, const COwnerArea& from, const COwnerArea& to)
{
	// A fleet of the country can sail from a naval base of the one area to a port of the
	// other: the naval distance table knows a way between them.
	const int fromBase = from.GetNavalBaseProvinceId();
	if (fromBase <= 0)
		return false;
	const CProvince* base = Province(fromBase);
	if (base == nullptr)
		return false;
	(void)country;
	for (const CProvince* province : to.GetProvinces())
		if (province != nullptr && province->HasPort() && base->GetNavalDistanceTo(province->GetId()).GetRaw() > 0)
			return true;
	return false;
}

// The brigades of the country's armies standing in the province.
int CountOwnRegiments(const CProvince& province, const CCountryTag& tag)
{
	// Counts sub-units, not units: two armies of 3 and 4 brigades give 7. Armies of other owners
	// in the same province, allies included, add nothing.
	int count = 0;
	for (const CUnit* unit : province.GetUnits())
		if (unit != nullptr && unit->IsArmy() && unit->GetOwner() == tag)
			count += unit->GetSubUnitCount();
	return count;
}
} // namespace

CProvince* CAIUnit::ChoosePort(COwnerArea* area, CProvince* target)
{
	if (!IsRealArea(area))
		return nullptr;
	CProvince* choice = nullptr;
	float best = NO_CHOICE;
	for (CProvince* port : area->GetProvinces())
	{
		if (port == nullptr || !IsPort(*port))
			continue;
		const float level = static_cast<float>(NavalBaseLevelRaw(*port)) / 1000.0f;
		// A lower cost is better. With a target, a higher level shortens the distance: level 10 at
		// distance 90 costs 100 / 2 = 50, level 5 at distance 50 costs 60 / 1.5 = 40 and wins. The
		// added 10 lets the level still decide between ports at distance 0. Without a target the
		// cost is the negated level, so the biggest port wins.
		const float cost =
		    target != nullptr ? (NavalDistance(*port, *target) + 10.0f) / (level / 10.0f + 1.0f) : -level;
		if (cost < best)
		{
			best = cost;
			choice = port;
		}
	}
	return choice;
}

CProvince* CAIUnit::ChoosePlanPort(COwnerArea* area)
{
	CUnit* hq = GetUnit();
	if (!IsRealArea(area) || hq == nullptr)
		return nullptr;
	const CUnitPlan& plan = hq->GetPlan();
	CProvince* choice = nullptr;
	float best = NO_CHOICE;
	for (CProvince* port : area->GetProvinces())
	{
		if (port == nullptr || !IsPort(*port))
			continue;
		float cost = -1.0f;
		// The plan's objectives come first, then its operations area, and the headquarters' own
		// location only when both are empty.
		if (!plan.GetObjectives().IsEmpty())
		{
			float sum = 0.0f;
			int count = 0;
			for (const CObjective& objective : plan.GetObjectives())
				if (const CProvince* province = Province(objective.GetProvince()))
				{
					sum += NavalDistance(*port, *province);
					++count;
				}
			// When none of the objectives names an existing province, every port gets the cost
			// that cannot win and the result is null; the operations area is not tried instead.
			cost = count > 0 ? sum / static_cast<float>(count) : NO_CHOICE;
		}
		else if (plan.GetOpsArea().IsEmpty())
		{
			const CProvince* location = LocationOf(hq);
			cost = location != nullptr ? NavalDistance(*port, *location) : NO_CHOICE;
		}
		else
		{
			float sum = 0.0f;
			for (const CProvince* province : plan.GetOpsArea())
				sum += NavalDistance(*port, *province);
			// The division is sound because this branch runs only for an operations area that is
			// not empty.
			cost = sum / static_cast<float>(plan.GetOpsArea().GetSize());
		}
		if (cost < best)
		{
			best = cost;
			choice = port;
		}
	}
	return choice;
}

CProvince* CAIUnit::ChooseEmbarkPort(COwnerArea* area, CProvince* target, const CList<CUnit*>& units)
{
	if (!IsRealArea(area) || target == nullptr)
		return nullptr;
	std::vector<const CProvince*> locations;
	for (const CUnit* unit : units)
	{
		// Only armies already bound for exactly this target and standing in this area count. Other
		// units in the list do not pull the choice towards themselves.
		const CArmy* army = unit != nullptr ? unit->AsArmy() : nullptr;
		const CProvince* location = LocationOf(unit);
		if (army == nullptr || army->GetTarget() != target->GetId() || location == nullptr ||
		    location->GetOwnerArea() != area)
			continue;
		locations.push_back(location);
	}
	if (locations.empty())
		return nullptr;
	CCountry* country = GetCountryTag().GetCountry();
	CProvince* choice = nullptr;
	float best = NO_CHOICE;
	for (CProvince* port : area->GetProvinces())
	{
		if (port == nullptr || !IsPort(*port))
			continue;
		float sum = 0.0f;
		for (const CProvince* location : locations)
			sum += NavalDistance(*port, *location);
		// The cost is the mean distance from the port to the waiting armies. The distance to the
		// target plays no part in the ranking; the target only decides whether a port is allowed
		// at all.
		const float cost = sum / static_cast<float>(locations.size());
		// The target lies across the sea (that is why the armies are shipped): a port
		// serves it when a land route or a sea route leads there.
		const bool reaches = country != nullptr && (country->CanReachOverLand(port, target, 0, false) ||
		                                            port->GetNavalDistanceTo(target->GetId()).GetRaw() > 0);
		if (cost < best && reaches)
		{
			best = cost;
			choice = port;
		}
	}
	return choice;
}

CProvince* CAIUnit::ChooseNavalBase(COwnerArea* area, CProvince* target)
{
	if (!IsRealArea(area))
		return nullptr;
	const CUnit* hq = GetUnit();
	CProvince* choice = nullptr;
	float best = NO_CHOICE;
	for (CProvince* province : area->GetProvinces())
	{
		if (province == nullptr)
			continue;
		// These three describe the neighbours under the same controller as the province;
		// neighbours held by others are passed over. The sea flag starts true and therefore means
		// something only when at least one neighbour was counted.
		int neighbours = 0;
		float levelSum = 0.0f;
		bool allSea = true;
		ForEachNeighbour(*province, [&](const CProvince& neighbour, const SAdjacency& adjacency) {
			if (neighbour.GetController() != province->GetController())
				return false;
			++neighbours;
			levelSum += static_cast<float>(NavalBaseLevelRaw(neighbour)) / 1000.0f;
			allSea = allSea && adjacency.type == ADJACENCY_SEA;
			return false;
		});
		const int regiments = CountOwnRegiments(*province, GetCountryTag());
		// A province without a port of its own still qualifies when its neighbours' naval bases
		// add up to level 1 or more. More than 5 own brigades rule a province out altogether.
		if ((!IsPort(*province) && levelSum < 1.0f) || regiments > 5)
			continue;
		const float level = static_cast<float>(NavalBaseLevelRaw(*province)) / 1000.0f;
		float value = 0.0f;
		// The level divides the distance here too, but nothing is added to it: distance 60 at
		// level 5 gives 60 / 1.5 = 40, and at distance 0 the level makes no difference.
		if (target != nullptr)
			value = NavalDistance(*province, *target) / (level / 10.0f + 1.0f);
		else
		{
			float mean = 0.0f;
			int count = 0;
			bool isObjective = false;
			if (hq != nullptr)
				for (const CObjective& objective : hq->GetPlan().GetObjectives())
				{
					const CProvince* goal = Province(objective.GetProvince());
					// Only objectives inside this area enter the mean, which stays 0 when there
					// are none. The level and the neighbours then decide alone.
					if (goal == nullptr || goal->GetOwnerArea() != area)
						continue;
					mean += static_cast<float>(province->GetDistanceTo(*goal));
					++count;
					isObjective = isObjective || goal == province;
				}
			if (count > 0)
				mean /= static_cast<float>(count);
			// A province that is itself an objective keeps a tenth of its mean distance, so 40
			// becomes 4.
			if (isObjective)
				mean /= 10.0f;
			// Lower is better, so bases and friendly neighbours are subtracted. A mean of 40,
			// level 4, neighbouring levels of 6 in total and 3 neighbours give 40 - 4 - 3 - 30 =
			// 3.
			value = mean - level - 0.5f * levelSum - 10.0f * static_cast<float>(neighbours);
		}
		// A province tied to its friendly neighbours by sea links alone stays eligible, but in
		// practice loses to one with a land link.
		if (allSea && neighbours > 0)
			value += 1000.0f;
		// Each own brigade already there adds 34, which spreads forces out. With the limit of 5
		// above, this adds at most 170.
		const float cost = value + 34.0f * static_cast<float>(regiments);
		if (cost < best)
		{
			best = cost;
			choice = province;
		}
	}
	return choice;
}

bool CAIUnit::NeedsSeaTransport(CArmy* army, COwnerArea* targetArea)
{
	if (army == nullptr || !IsRealArea(targetArea))
		return false;
	CCountry* country = GetCountryTag().GetCountry();
	if (country == nullptr)
		return false;
	CProvince* location = LocationOf(army);
	CProvince* destination = Destination(m_pAI, army);
	// An army the country AI sends nowhere is judged as if it were to stay where it is.
	if (destination == nullptr)
		destination = location;
	COwnerArea* destinationArea = AreaOf(destination);
	const COwnerArea* locationArea = AreaOf(location);
	// The army's present area is compared, not its destination. A shared access group means no
	// ship is needed, whatever the later tests would say.
	if (locationArea != nullptr && locationArea->GetAccessGroup() != nullptr &&
	    locationArea->GetAccessGroup() == targetArea->GetAccessGroup())
		return false;
	// The first province stands for the whole target area in the movement test below; an empty
	// area gives null, which counts as not reachable.
	CProvince* first = targetArea->GetProvinces().IsEmpty() ? nullptr : targetArea->GetProvinces().GetHeadData();
	if (IsRealArea(destinationArea) &&
	    (destinationArea->LacksNavalBase() || destinationArea->GetNavalBases().IsEmpty()) &&
	    !(first != nullptr && army->CanMoveTo(first, true, true)))
		return false;
	if (destination != nullptr && destination->HasController() && country->IsEnemy(destination->GetController()))
		return false;
	if (army->IsEngagedInCombat(false) || army->IsRetreating() || !IsArmyAvailable(army, nullptr, true, true))
		return false;
	const int composition = army->ClassifyComposition();
	const CCountryTag targetController = targetArea->GetControllerTag();
	// The composition classes barred depend on who holds the target: 0 and 5 are refused against
	// an enemy, while 3 and 4 face extra conditions anywhere else, including an area without a
	// controller.
	if (!targetController.IsNull() && country->IsEnemy(targetController))
	{
		if (composition == 0 || composition == 5)
			return false;
	}
	else if (composition == 3 || composition == 4)
	{
		// An area without neighbours takes these classes only if it is the country's capital area.
		if (targetArea->GetNeighbours().IsEmpty() && targetArea != country->GetCapitalArea())
			return false;
		if (IsRealArea(destinationArea) && destinationArea->BordersEnemy())
			return false;
	}
	// The crossing is checked from the area the army is heading for, since that is where it would
	// embark, and not from where it stands now.
	return IsRealArea(destinationArea) && CanReachAreaByNavy(*country, *destinationArea, *targetArea);
}

// The value sum is added to and never reset, so the caller must set it before the call and may
// gather several areas in one variable. It may be null when only the count is wanted.
int CAIUnit::CountDivisionsForArea(const COwnerArea* area, float* valueSum, bool anyLevel) const
{
	if (area == nullptr)
		return 0;
	int count = 0;
	const auto consider = [&](CUnit* unit) {
		if (unit == nullptr || !unit->IsArmy())
			return;
		if (!anyLevel && unit->GetCommandLevel() != CUnit::LEVEL_DIVISION)
			return;
		// The cast is needed because the planned province lookup is not const, although it changes
		// nothing in this object.
		const CProvince* planned = const_cast<CAIUnit*>(this)->GetPlannedProvince(unit, true);
		const COwnerArea* plannedArea = AreaOf(planned);
		bool counts = false;
		// A real planned area must be the queried one itself. Otherwise the unit still counts if
		// its planned area is controlled by another, friendly country and the queried area lies in
		// the same access group.
		if (IsRealArea(plannedArea))
			counts = plannedArea == area;
		else if (plannedArea != nullptr && plannedArea->GetAccessGroup() != nullptr)
		{
			const CCountryTag controller = plannedArea->GetControllerTag();
			const CCountry* country = GetCountryTag().GetCountry();
			counts = controller != GetCountryTag() && country != nullptr && country->IsFriendlyTo(controller) &&
			         plannedArea->GetAccessGroup()->GetAreas().Find(const_cast<COwnerArea*>(area)) != nullptr;
		}
		if (!counts)
			return;
		++count;
		if (valueSum != nullptr)
			*valueSum += static_cast<float>(unit->GetCombatValue().GetRaw()) / 1000.0f;
	};
	for (CArmy* army : m_Armies)
		consider(army);
	const CCurrentGameState* state = CCurrentGameState::GetInstance();
	const CCountry* country = GetCountryTag().GetCountry();
	// For the player's country, divisions not led by an AI agent are counted as well. They must be
	// of division level even when the caller accepts any level.
	if (state != nullptr && country != nullptr && state->GetPlayerTag() == GetCountryTag())
		for (CUnit* unit : country->GetUnits())
		{
			if (unit == nullptr || !unit->IsArmy() || unit->GetCommandLevel() != CUnit::LEVEL_DIVISION ||
			    unit->IsUnderAIAgent())
				continue;
			consider(unit);
		}
	return count;
}

CProvince* CAIUnit::GetPlannedProvince(CUnit* unit, bool useTarget)
{
	if (unit == nullptr)
		return nullptr;
	// The army's own target goes before the country AI's destination, and the present location
	// comes last. A target id that matches no province falls through to the next source.
	if (useTarget)
		if (const CArmy* army = unit->AsArmy(); army != nullptr && army->GetTarget() > 0)
			if (CProvince* target = Province(army->GetTarget()))
				return target;
	if (CProvince* destination = Destination(m_pAI, unit))
		return destination;
	return LocationOf(unit);
}

int CAIUnit::GetProvinceDivisionCap()
{
	const CDefines* defines = CDefines::GetInstance();
	const int32_t penalty =
	    defines != nullptr ? defines->GetMilitaryValue(CDefines::BASE_STACKING_PENALTY).GetRaw() : 0;
	return NavalRules::ProvinceDivisionCap(penalty);
}

int CAIUnit::GetAreaDivisionCap(COwnerArea* area)
{
	// The cap per province is the same everywhere, so the area's cap grows with its number of
	// provinces: 4 provinces at a cap of 6 would give 24.
	return area != nullptr ? area->GetProvinceCount() * GetProvinceDivisionCap() : 0;
}

float CAIUnit::GetAmphibiousScore(CUnit* unit)
{
	if (unit == nullptr)
		return 0.0f;
	std::vector<NavalRules::SAmphibiousPart> parts;
	parts.reserve(static_cast<size_t>(unit->GetSubUnitCount()));
	for (const CSubUnit* subUnit : *unit)
	{
		if (subUnit == nullptr)
			continue;
		const CSubUnitDefinition& definition = subUnit->GetDefinition();
		NavalRules::SAmphibiousPart part;
		part.m_TypeScore = NavalRules::AmphibiousTypeScore(definition.GetKey().GetCharPtr());
		part.m_TransportWeight = static_cast<float>(definition.GetTransportWeight().GetRaw()) / 1000.0f;
		part.m_AmphibiousAttack =
		    static_cast<float>(definition.GetAmphibiousAdjuster().GetAttack().GetRaw()) / 1000.0f;
		// Both raw values are in thousandths, so they go into the ratio unconverted, unlike the
		// weight and attack above.
		part.m_StrengthRatio =
		    NavalRules::Ratio(subUnit->GetStrength().GetRaw(), subUnit->GetMaxStrength().GetRaw());
		parts.push_back(part);
	}
	return NavalRules::AmphibiousScore(parts);
}

float CAIUnit::GetMeanUnitDistance(CUnit* unit, int provinceId)
{
	if (unit == nullptr)
		return 1000000.0f;
	const CProvince* goal = Province(provinceId);
	float sum = 0.0f;
	int count = 0;
	// The lambda receives itself as an argument because it cannot name itself while being defined.
	// It walks the whole tree of subordinates, counting the starting unit too, so the count is at
	// least 1 afterwards.
	const auto visit = [&](const auto& self, const CUnit& member) -> void {
		++count;
		if (member.IsArmy() && goal != nullptr)
			if (const CProvince* location = LocationOf(&member))
				sum += static_cast<float>(location->GetDistanceTo(*goal));
		for (const CUnit* child : member.GetChildren())
			if (child != nullptr)
				self(self, *child);
	};
	visit(visit, *unit);
	return count > 0 ? sum / static_cast<float>(count) : 1000000.0f;
}
