/*
 * Supplies the measures, thresholds and scores on which the invasion planning bases its choices.
 * The functions keep no state: they read the map, units and unit definitions passed in or held by
 * the game's databases, and hand back numbers or yes-or-no answers. Missing provinces, templates
 * or definitions mostly turn into neutral values such as 0, false or null, so callers can chain
 * them. The target helpers rely on a list sorted by falling score.
 */
#include "ai/aiinvasionrules.h"

#include "ai/kyvai.h"

#include "country/country.h"
#include "map/areagroup.h"
#include "map/map.h"
#include "map/ownerarea.h"
#include "map/province.h"
#include "map/provincebuilding.h"
#include "map/provinceland.h"
#include "map/provincetemplate.h"
#include "map/region.h"
#include "technology/subunitdefinitions.h"
#include "units/subunit.h"
#include "units/unit.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace InvasionRules
{
int NavalDistance(const CProvince& from, const CProvince& to)
{
	return from.GetNavalDistanceTo(to.GetId()).GetTruncated();
}

CFixedPoint NavalBaseLevel(const CProvince& province)
{
	const CProvinceBuilding* base = province.GetNavalBase();
	return base != nullptr ? base->GetMax() : CFixedPoint();
}

bool IsLake(const CProvince& province)
{
	return province.GetTemplate() != nullptr && province.GetTemplate()->IsLake();
}

int PortSeaZone(const CProvince& province)
{
	return province.GetTemplate() != nullptr ? province.GetTemplate()->GetPortSeaZone() : 0;
}

bool IsAtFront(const COwnerArea& area)
{
	return area.IsValid() && area.BordersEnemy();
}

bool IsAtFront(const CAccessAreaGroup* group)
{
	return group != nullptr && group->BordersEnemy();
}

bool CanSailBetween(const CCountry& country, const CProvince& from, const CProvince& to)
{
	return from.IsStraitPassable(country.GetTag(), to);
}

bool CanSailBetweenAreas(const CCountry& country, const COwnerArea& from, const COwnerArea& to)
{
	// An area reaches itself even without a naval base; otherwise one passable pair of bases is
	// enough.
	if (&from == &to)
		return true;
	for (const CProvince* start : from.GetNavalBases())
		for (const CProvince* goal : to.GetNavalBases())
			if (CanSailBetween(country, *start, *goal))
				return true;
	return false;
}

int InfantryWeight()
{
	const CSubUnitDataBase& database = CSubUnitDataBase::GetInstance();
	const CSubUnitDefinition* infantry = database.Find(CString("infantry_brigade"));
	return infantry != nullptr ? infantry->GetTransportWeight().GetTruncated() : 0;
}

int MinLift()
{
	// Room for four infantry brigades, or 0 if that definition is not found.
	return 4 * InfantryWeight();
}

int TransportShipCapability()
{
	const CSubUnitDefinition* ship = CSubUnitDataBase::GetInstance().Find(CString("transport_ship"));
	const int capability = ship != nullptr ? ship->GetTransportCapability().GetTruncated() : 0;
	// The shortfall is counted in ships: a type that carries nothing still counts one
	// ship per missing unit rather than dividing by zero.
	return capability > 0 ? capability : 1;
}

int TotalTransportCapability(const CCountry& country)
{
	int total = 0;
	country.ForEachOwnUnit([&total](const CUnit& unit) { total += unit.GetWholeTransportCapability(); });
	return total;
}

void GetRatios(const CUnit& unit, float& strength, float& organisation)
{
	// A unit without subunits leaves both ratios at 0 and so fails any minimum. A subunit whose
	// maximum is zero counts as full, which avoids the division.
	strength = 0.0f;
	organisation = 0.0f;
	const int count = unit.GetSubUnitCount();
	if (count == 0)
		return;
	for (const CSubUnit* subUnit : unit)
	{
		const CFixedPoint maxStrength = subUnit->GetMaxStrength();
		const CFixedPoint maxOrganisation = subUnit->GetMaxOrganisation();
		strength += maxStrength.GetRaw() > 0 ? subUnit->GetStrength().Get() / maxStrength.Get() : 1.0f;
		organisation +=
			maxOrganisation.GetRaw() > 0 ? subUnit->GetOrganisation().Get() / maxOrganisation.Get() : 1.0f;
	}
	strength /= static_cast<float>(count);
	organisation /= static_cast<float>(count);
}

bool IsTag(const CCountryTag& tag, const char* text)
{
	return !tag.IsNull() && std::strcmp(tag.GetTag(), text) == 0;
}

bool IsInClosedSeaRegion(int province)
{
	const CMap* map = CMap::GetInstance();
	if (map == nullptr)
		return false;
	for (const CRegion* region : {map->GetBlackSeaRegion(), map->GetBalticSeaRegion()})
		if (region != nullptr)
			for (int id : *region)
				if (id == province)
					return true;
	return false;
}

COwnerArea* AreaOf(const CProvince* province)
{
	if (province == nullptr)
		return nullptr;
	// An area that exists but is not valid is reported as null, so callers need only one test.
	COwnerArea* area = province->GetOwnerArea();
	return area != nullptr && area->IsValid() ? area : nullptr;
}
void InsertTarget(std::vector<SInvasionTarget>& targets, const SInvasionTarget& target)
{
	// Keeps the list in falling order of score, provided it already was. A target with an equal
	// score goes behind those already there.
	auto at = targets.begin();
	while (at != targets.end() && at->m_Score >= target.m_Score)
		++at;
	targets.insert(at, target);
}

void PruneFarTargets(std::vector<SInvasionTarget>& targets, int best)
{
	// A target must fail both limits to be dropped. With a best distance of 300, one at 550 stays
	// (not over 600) and one at 700 goes; nothing within 500 is ever dropped.
	std::erase_if(targets, [best](const SInvasionTarget& target) {
		return target.m_Distance > 500 && target.m_Distance > 2 * best;
	});
}

int JitterRange(float score)
{
	// A third of the score, but at least 10, so the modulo in AddJitter never divides by zero: 45
	// gives 15, while 12 gives 10.
	const int r = static_cast<int>(std::lround(score / 3.0f));
	return r < 10 ? 10 : r;
}

float AddJitter(float score, int draw)
{
	// The spread both ways is intended: it reorders near-equal targets either way.
	return score + static_cast<float>(draw % JitterRange(score));
}

bool IsFleetFit(const CUnit& fleet)
{
	// Each ship must pass on its own, so one badly damaged ship holds back the whole fleet, unlike
	// the averages of GetRatios. A fleet without ships passes.
	for (const CSubUnit* ship : fleet)
	{
		const float maxStrength = ship->GetMaxStrength().Get();
		const float maxOrganisation = ship->GetMaxOrganisation().Get();
		const float strength = maxStrength > 0.0f ? ship->GetStrength().Get() / maxStrength : 1.0f;
		const float organisation = maxOrganisation > 0.0f ? ship->GetOrganisation().Get() / maxOrganisation : 1.0f;
		if (strength < 0.75f || organisation < 0.8f)
			return false;
	}
	return true;
}

int FleetApproachCost(const CUnit& fleet, int distance, int& transports)
{
	transports = 0;
	bool hasSubmarine = false;
	bool hasCarrier = false;
	bool hasBattleship = false;
	for (const CSubUnit* ship : fleet)
	{
		const CSubUnitDefinition* type = &ship->GetDefinition();
		if (type->IsTransport())
			++transports;
		// By the type's exact key: other kinds of submarine or capital ship do not count.
		hasSubmarine = hasSubmarine || type->GetKey() == "submarine";
		hasCarrier = hasCarrier || type->GetKey() == "carrier";
		hasBattleship = hasBattleship || type->GetKey() == "battleship";
	}
	// The cost is for comparison only. At distance 300 a transport fleet costs 800, a carrier
	// fleet 266, a battleship fleet 400 and a submarine fleet 80000. From distance 500 submarines
	// alone reach 100000, the limit in ChooseInvasionFleets, and are not chosen.
	int cost = distance + 500;
	if (transports > 0)
		return cost;
	if (hasSubmarine)
		cost *= 100;
	if (hasCarrier)
		cost /= 3;
	else if (hasBattleship)
		cost /= 2;
	return cost;
}

float TransportOfferScore(float distance, int capability)
{
	// Nearness is worth up to 10 points and fades to 0 at distance 4000; beyond that only
	// capability counts. A fleet of capability 6 at 800 scores 10 - 2 + 6 = 14.
	return 10.0f - std::min(distance / 400.0f, 10.0f) + static_cast<float>(capability);
}
} // namespace InvasionRules
