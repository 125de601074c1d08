// Where a unit may stand and step, whom it may fight, whether a fleet seeks battle,
// whether a target lies within reach of its base, and where a beaten unit falls back to.
// Every answer is computed on demand from the unit, its province and its country; the
// retreat choice draws its one random bonus from the game random, so that every machine
// of a multiplayer game picks the same province.

#include "core/fixedvalues.h"
#include "map/provinceland.h"
#include "units/unit.h"

#include "core/random.h"
#include "files/keywords.h"
#include "map/areagroup.h"
#include "map/map.h"
#include "map/ownerarea.h"
#include "map/pathfind.h"
#include "map/province.h"
#include "map/provincebuilding.h"
#include "map/provincetemplate.h"
#include "map/unitbaseprovince.h"
#include "technology/subunitdefinitions.h"
#include "units/order.h"
#include "units/unitenvironment.h"

namespace
{
// The engagement's draws of the game random, by the first number of their random log
// lines (the second is the province's id).
enum EUnitEngagementDraw
{
	DRAW_SCORE_BONUS = 342, // a neighbour's random score bonus (the draw's low bit)
};

using FixedValues::ONE;
// A retreat candidate must score above this.
constexpr CFixedPoint LOWEST_RETREAT_SCORE = CFixedPoint::FromRaw(10);
constexpr CFixedPoint ARMY_SEA_SCORE = CFixedPoint::FromRaw(300);
constexpr CFixedPoint HALF = CFixedPoint::FromRaw(500);
constexpr CFixedPoint FLEET_LAND_SCORE = CFixedPoint::FromRaw(10000);
constexpr CFixedPoint PORT_BONUS = CFixedPoint::FromRaw(2000);

bool HasValidOwnerArea(const CProvince& province)
{
	const COwnerArea* area = province.GetOwnerArea();
	return area != nullptr && area->IsValid();
}

bool IsEnemyOf(const CCountryTag& owner, const CCountryTag& other)
{
	const CCountry* country = owner.GetCountry();
	return country != nullptr && !other.IsNull() && GetUnitEnvironment().IsEnemy(*country, other);
}

// The summed strength of the units of the list that are of the kind and belong to an
// enemy of the tag (army units: only those not retreating).
CFixedPoint GetEnemyStrength(const CList<CUnit*>& units, const CCountryTag& tag, bool armies)
{
	CFixedPoint sum;
	for (const CUnit* unit : units)
		if (unit != nullptr && (armies ? unit->IsArmy() && !unit->IsRetreating() : unit->IsAir()) &&
		    IsEnemyOf(tag, unit->GetOwner()))
			sum += unit->GetStrength();
	return sum;
}

// True when the unit's current order is of the type the keyword names.
bool HasOrderType(const CUnit& unit, const char* type)
{
	const COrder* order = unit.GetOrder();
	return order != nullptr && order->GetOrderType() == GetKeywordId(type);
}
}  // namespace

// Where a unit may be -----------------------------------------------------------------------

bool CUnit::IsProvinceAccessible(const CProvince& province) const
{
	if (m_pLocation != nullptr && province.GetController() == m_pLocation->GetController())
		return true;
	const CUnitEnvironment& environment = GetUnitEnvironment();
	const CCountry* owner = GetOwner().GetCountry();
	if (owner != nullptr && environment.CanMoveInto(*owner, &province))
		return true;
	// A unit standing where its country may not go may always put out to its port's sea.
	// (Asking the whole rule of the location would always say yes: the location shares
	// its own controller; what counts is whether the country may be there.)
	return m_pLocation != nullptr && ProvinceLand::IsLandUnlessSea(*m_pLocation) &&
	       !ProvinceLand::IsLandUnlessSea(province) && m_pLocation->GetTemplate() != nullptr &&
	       m_pLocation->GetTemplate()->GetPortSeaZone() == province.GetId() &&
	       (owner == nullptr || !environment.CanMoveInto(*owner, m_pLocation));
}

bool CArmy::IsProvinceAccessible(const CProvince& province) const
{
	if (!ProvinceLand::IsLandUnlessSea(province))
	{
		for (const CUnit* unit : province.GetUnits())
			if (unit != nullptr && unit->IsNavy() && unit->CanTransport(this))
				return true;
		return false;
	}
	if (!HasValidOwnerArea(province))
		return false;
	const CProvince* location = GetLocationProvince();
	if (IsTrespassing() && location != nullptr && province.GetOwner() == location->GetOwner())
		return true;
	return CUnit::IsProvinceAccessible(province);
}

bool CNavy::IsProvinceAccessible(const CProvince& province) const
{
	if (ProvinceLand::IsLandUnlessSea(province))
	{
		const CProvinceBuilding* navalBase = province.GetNavalBase();
		if (province.GetOwner().IsNull() || !province.HasPort() || navalBase == nullptr ||
		    navalBase->GetMax() <= CFixedPoint())
			return false;
		const CUnitEnvironment& environment = GetUnitEnvironment();
		const CCountry* owner = GetOwner().GetCountry();
		if (owner == nullptr || environment.IsEnemy(*owner, province.GetController()) ||
		    !environment.IsFriend(*owner, province.GetController(), true) || !HasValidOwnerArea(province))
			return false;
	}
	if (province.IsPassageBlockedFor(GetOwner()))
		return false;
	return CUnit::IsProvinceAccessible(province);
}

// Stepping into a neighbour -----------------------------------------------------------------

bool CUnit::CanStepInto(const CProvince* province) const
{
	if (province == nullptr || m_pLocation == nullptr)
		return false;
	if (province != m_pLocation &&
	    (m_pLocation->GetTemplate() == nullptr || !m_pLocation->GetTemplate()->IsAdjacentTo(province->GetId())))
		return false;
	if (IsEnemyOf(GetOwner(), province->GetController()) && GetAverageOrganisation() < ONE)
		return false;
	return GetEnemyStrength(province->GetUnits(), GetOwner(), true) < ONE;
}

bool CAir::CanStepInto(const CProvince* province) const
{
	return province != nullptr && GetEnemyStrength(province->GetUnits(), GetOwner(), false) < ONE;
}

bool CUnit::CanReachByLand(const CCountryTag& owner, const CProvince* from, const CProvince* to, int flag, bool safe,
                           bool trespassing)
{
	if (from == nullptr || to == nullptr)
		return false;
	if (from->GetOwnerArea() != nullptr && from->GetOwnerArea() == to->GetOwnerArea())
		return true;
	const CUnitEnvironment& environment = GetUnitEnvironment();
	const CCountry* country = owner.GetCountry();
	bool enterable = false;
	if (const CProvinceTemplate* fromTemplate = from->GetTemplate())
		for (const SAdjacency& adjacency : fromTemplate->GetAdjacencies())
		{
			if (adjacency.type == ADJACENCY_IMPASSABLE)
				continue;
			const CProvince* neighbour = CProvince::FindById(adjacency.province);
			if (neighbour == nullptr || !ProvinceLand::IsLandUnlessSea(*neighbour))
				continue;
			if (neighbour == to)
				return true;
			if (country != nullptr && environment.CanMoveInto(*country, neighbour))
				enterable = true;
		}
	if (!enterable && !trespassing)
		return false;
	const COwnerArea* fromArea = from->GetOwnerArea();
	const COwnerArea* toArea = to->GetOwnerArea();
	if (fromArea != nullptr && fromArea->IsValid() && toArea != nullptr && fromArea->GetAccessGroup() != nullptr &&
	    fromArea->GetAccessGroup() == toArea->GetAccessGroup())
		return true;
	return country != nullptr && environment.CanReachOverLand(*country, from, to, flag, safe);
}



bool CUnit::CanEngage(const CUnit& other, bool offensive, const CProvince* province) const
{
	// Every test below only reads, and all must pass: the ones that read least of the
	// other unit come first. A combat's search asks this of every unit standing in the
	// province, most of them the unit's own or its friends', which the owners settle.
	if (&other == this || GetOwner() == other.GetOwner() || IsTrespassing() || IsRetreating() ||
	    !IsEnemyOf(GetOwner(), other.GetOwner()) || other.IsTrespassing() || other.IsRetreating())
		return false;
	if (!offensive)
	{
		if (IsArmy() != other.IsArmy() || IsNavy() != other.IsNavy() || IsAir() != other.IsAir())
			return false;
		// Two air groups meet only when the one at its base intercepts; no order of this
		// build does.
		if (IsAir() && (IsAtBase() || other.IsAtBase()))
			return false;
	}
	else if (IsAir() && other.IsAir())
	{
		// An air group at its base is open to the orders that strike air units there, over
		// the province they strike.
		const COrder* order = GetOrder();
		if (!other.IsAtBase() || order == nullptr || !(order->AttacksAirUnits() || order->IsInterception()) ||
		    !order->IsMissionTarget(GetLocationProvince()))
			return false;
	}
	else if (!IsAir() && !other.IsAir())
		return false;
	const CProvince* otherLocation = other.GetLocationProvince();
	if (IsArmy() && (province == nullptr || !ProvinceLand::IsLandUnlessSea(*province)) &&
	    (otherLocation == nullptr || !ProvinceLand::IsLandUnlessSea(*otherLocation)))
		return false;
	// A fleet in port is open only to orders that strike ships in port.
	if (other.IsNavy() && otherLocation != nullptr && ProvinceLand::IsLandUnlessSea(*otherLocation) &&
	    (GetOrder() == nullptr || !GetOrder()->AttacksNavalUnits()))
		return false;
	const auto carriedAndStill = [](const CUnit& unit) {
		const CArmy* army = unit.AsArmy();
		return army != nullptr && unit.GetPath().IsEmpty() &&
		       (army->GetCarryingFleet() != nullptr || army->GetCarryingAir() != nullptr);
	};
	return !carriedAndStill(*this) && !carriedAndStill(other);
}

bool CUnit::WillSeekCombatWith(const CUnit& other) const
{
	// A patrol seeks combat in stance 0, avoids it in stance 2, and in any other stance
	// fights only a weaker fleet.
	if (HasOrderType(*this, "patrol"))
	{
		const int stance = GetOrder()->GetStance();
		if (stance == 0)
			return true;
		if (stance == 2)
			return false;
		return GetCombatPower() > other.GetCombatPower();
	}
	if (HasOrderType(*this, "convoy_raid") || HasOrderType(*this, "transport"))
		return false;
	return true;
}

bool CUnit::IsInRange(int province, int orderType) const
{
	if (orderType == GetKeywordId("rebase_air") || orderType == GetKeywordId("rebase_to_carrier") ||
	    orderType == GetKeywordId("rebase") || m_pBase == nullptr || IsArmy())
		return true;
	const CProvince* baseProvince = m_pBase->GetProvince();
	const CMap* map = CMap::GetInstance();
	if (baseProvince == nullptr || map == nullptr || m_pCombinedDefinition == nullptr)
		return true;
	const CFixedPoint range = m_pCombinedDefinition->GetRange();
	if (IsNavy())
		return !(range < map->GetNavalDistance(baseProvince->GetId(), province));
	return !(range < CFixedPoint(map->GetDistance(baseProvince->GetId(), province)));
}

// Falling back ---------------------------------------------------------------------------------

CProvince* CUnit::ChooseRetreatProvince(bool randomise) const
{
	if (m_pLocation == nullptr || m_pLocation->GetTemplate() == nullptr)
		return nullptr;
	// Rebels fall back only for a resilient faction that lists them; the registry of
	// rebel factions keeps no units yet, so they stand.
	if (GetOwner().IsRebel())
		return nullptr;
	const CCountry* owner = GetOwner().GetCountry();
	const bool fromSea = !ProvinceLand::IsLandUnlessSea(*m_pLocation);
	CProvince* best = nullptr;
	CFixedPoint bestScore = LOWEST_RETREAT_SCORE;
	for (const SAdjacency& adjacency : m_pLocation->GetTemplate()->GetAdjacencies())
	{
		CProvince* neighbour = CProvince::FindById(adjacency.province);
		if (neighbour == nullptr || !IsProvinceAccessible(*neighbour))
			continue;
		if (adjacency.type == ADJACENCY_SEA && IsSeaCrossingBlocked(const_cast<CUnit*>(this), adjacency))
			continue;
		CFixedPoint score;
		if (!ProvinceLand::IsLandUnlessSea(*neighbour))
		{
			if (IsArmy())
				score = ARMY_SEA_SCORE;
			else
			{
				score = ONE;
				for (const SAdjacency& coast : neighbour->GetTemplate()->GetAdjacencies())
				{
					const CProvince* land = coast.type == ADJACENCY_IMPASSABLE ? nullptr : CProvince::FindById(coast.province);
					const CProvinceBuilding* navalBase = land != nullptr ? land->GetNavalBase() : nullptr;
					if (land != nullptr && ProvinceLand::IsLandUnlessSea(*land) && navalBase != nullptr && navalBase->GetMax() >= ONE &&
					    IsProvinceAccessible(*land))
						score += PORT_BONUS;
				}
			}
		}
		else
		{
			if (fromSea && neighbour->GetTemplate()->GetPortSeaZone() != m_pLocation->GetId())
				continue;
			if (!CanStepInto(neighbour))
				continue;
			bool enemyMark = false;
			if (IsArmy())
			{
				if (!HasValidOwnerArea(*neighbour))
					continue;
				for (const SAdjacency& around : neighbour->GetTemplate()->GetAdjacencies())
				{
					const CProvince* land = around.type == ADJACENCY_IMPASSABLE ? nullptr : CProvince::FindById(around.province);
					if (land == nullptr || land == neighbour || !ProvinceLand::IsLandUnlessSea(*land))
						continue;
					const CCountryTag& controller = land->GetController();
					if (controller == GetOwner() || (owner != nullptr && GetUnitEnvironment().IsFriendlyTo(*owner, controller)))
						score += ONE;
					else if (IsEnemyOf(GetOwner(), controller))
						enemyMark = true;
					else
						score += HALF;
				}
			}
			else if (IsNavy())
				score = FLEET_LAND_SCORE;
			// The bonus comes from the game random, so that every machine agrees.
			if (randomise && (static_cast<unsigned>(GetRandomInteger(DRAW_SCORE_BONUS, neighbour->GetId())) & 1u) != 0)
				score += ONE;
			if (enemyMark)
				score = CFixedPoint::FromRaw(score.GetRaw() / 2);
		}
		if (score > bestScore)
		{
			best = neighbour;
			bestScore = score;
		}
	}
	if (best != nullptr)
		return best;
	if (IsAir() && m_pBase != nullptr)
		if (CProvince* baseProvince = m_pBase->GetProvince(); baseProvince != nullptr && CanStepInto(baseProvince))
			return baseProvince;
	return nullptr;
}

// Sides ------------------------------------------------------------------------------------------

bool CUnit::IsFriendlyTo(const CCountryTag& tag) const
{
	if (GetOwner() == tag)
		return true;
	const CCountry* owner = GetOwner().GetCountry();
	const CCountry* other = tag.GetCountry();
	if (owner == nullptr || other == nullptr)
		return false;
	const CUnitEnvironment& environment = GetUnitEnvironment();
	const CFaction* faction = environment.GetFaction(*owner);
	if (faction != nullptr && faction == environment.GetFaction(*other))
		return true;
	return environment.IsAlliedWith(*owner, tag);
}

bool CUnit::IsContesting(const CProvince& province) const
{
	if (IsInCombat() || IsRetreating())
		return false;
	return IsEnemyOf(GetOwner(), province.GetController()) && !HasNoSubUnits();
}

bool CUnit::IsActiveOnMap() const
{
	if (IsRetreating())
		return true;
	if (IsInCombat())
		return CanDisengage();
	if (HasNoSubUnits())
		return false;
	const CArmy* army = AsArmy();
	return army == nullptr || army->GetCarryingAir() == nullptr;
}

bool CUnit::IsDestinationHostile() const
{
	if (m_Path.IsEmpty())
		return false;
	const CProvince* last = CProvince::FindById(m_Path.GetTailData());
	return last != nullptr && IsEnemyOf(GetOwner(), last->GetController());
}

bool CUnit::HasEnemyArmyIn(const CProvince& province) const
{
	for (const CUnit* unit : province.GetUnits())
		// The owner first: it lies beside the unit's hot fields, and most units met are friends.
		if (unit != nullptr && IsEnemyOf(GetOwner(), unit->GetOwner()) && !unit->IsRetreating() && unit->IsArmy())
			return true;
	return false;
}
