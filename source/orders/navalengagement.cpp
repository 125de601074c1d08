// The engagement test of two fleets: whether a fleet finds the other one and fights it.

#include "orders/navalengagement.h"

#include "core/random.h"
#include "files/keywords.h"
#include "map/province.h"
#include "map/weather.h"
#include "orders/order.h"
#include "technology/subunitdefinitions.h"
#include "units/subunit.h"
#include "units/traits.h"
#include "units/unit.h"
#include "units/unitenvironment.h"

namespace
{
// The first number of the draws in the random log: the battles' site, whose engagement
// test this is.
constexpr int ENGAGEMENT_DRAWS = 9;

// The engagement's draws of the game random, by the second number of their random log
// lines.
enum ENavalEngagementDraw
{
	DRAW_DETECTION = 160, // one fleet spots the other, by the detection chance
};

// The dice of the detection roll: a chance in ten thousand.
constexpr int DETECTION_DICE = 10000;
// The owner sees the province this well or better: the fleet is found.
constexpr int FULL_VISION_LEVEL = 9;

struct SOrderKeywords
{
	int m_ConvoyRaid = GetOrAddKeywordId("convoy_raid");
	int m_ConvoyEscort = GetOrAddKeywordId("convoy_escort");
	int m_Patrol = GetOrAddKeywordId("patrol");
	int m_Rebase = GetOrAddKeywordId("rebase");
	int m_Invasion = GetOrAddKeywordId("invasion");
	int m_Transport = GetOrAddKeywordId("transport");
	int m_None = GetOrAddKeywordId("none");
};

const SOrderKeywords& Keywords()
{
	static const SOrderKeywords keywords;
	return keywords;
}

int OrderTypeOf(const CUnit& unit)
{
	const COrder* order = unit.GetOrder();
	return order != nullptr ? order->GetOrderType() : Keywords().m_None;
}

CNavy::SShipClasses ClassesOf(const CUnit& unit)
{
	const CNavy* navy = unit.AsNavy();
	return navy != nullptr ? navy->CountShipClasses() : CNavy::SShipClasses();
}

bool CarriesBusyUnits(const CUnit& unit)
{
	const CNavy* navy = unit.AsNavy();
	if (navy == nullptr)
		return false;
	for (const CUnit* carried : navy->GetTransportedUnits())
		if (carried != nullptr && (carried->IsMoving() || carried->IsInCombat()))
			return true;
	return false;
}
}  // namespace

bool NavalEngagement::WillEngage(const CUnit& fleet, const CUnit& other)
{
	const SOrderKeywords& keywords = Keywords();
	// 1. Ships, the pause, the fleet's order.
	if (fleet.HasNoSubUnits() || other.HasNoSubUnits())
		return false;
	const CNavy* navy = fleet.AsNavy();
	if (navy != nullptr && navy->GetEngagementPause() > 0)
		return false;
	const int order = OrderTypeOf(fleet);
	if (order == keywords.m_ConvoyRaid)
		return false;
	const bool computer =
	    fleet.GetOwner().IsNull() || GetUnitEnvironment().IsAIControlledOrNoGame(fleet.GetOwner().GetIndex());
	if (computer && (order == keywords.m_Rebase || order == keywords.m_Invasion || order == keywords.m_Transport ||
	                 order == keywords.m_None))
		return false;

	// 2. The ship classes.
	const CNavy::SShipClasses own = ClassesOf(fleet);
	const CNavy::SShipClasses theirs = ClassesOf(other);
	if (own.m_Submarines > 0 && theirs.m_Others > own.m_Submarines / 3)
		return false;
	const COrder* fleetOrder = fleet.GetOrder();
	if (order == keywords.m_Patrol && fleetOrder != nullptr && fleetOrder->GetStance() != COrder::STANCE_AGGRESSIVE &&
	    5 * (own.m_Carriers + own.m_Capitals) < 3 * (theirs.m_Carriers + theirs.m_Capitals))
		return false;

	// 3. Seen anyway: full vision, the other fleet fighting, no fog of war.
	const CProvince* location = fleet.GetLocationProvince();
	if (location != nullptr && !fleet.GetOwner().IsNull() &&
	    location->GetIntelLevel(fleet.GetOwner().GetIndex()) >= FULL_VISION_LEVEL)
		return true;
	if (other.IsInCombat() || other.GetBombing() != nullptr || !CProvince::IsFogOfWarOn())
		return true;
	// 4. Carried units on the move or fighting give the fleet away.
	if (CarriesBusyUnits(other))
		return true;

	// 5. The detection roll, per pair of ships.
	const CFixedPoint one(1);
	CFixedPoint escort = one;
	const COrder* otherOrder = other.GetOrder();
	if (order == keywords.m_ConvoyEscort && otherOrder != nullptr && otherOrder->GetOrderType() == keywords.m_ConvoyRaid)
		escort = one + fleetOrder->GetEfficiency() - otherOrder->GetEfficiency();
	const CFixedPoint leader = one + fleet.GetLeaderModifier(TRAIT_SPOTTING_CHANCE);
	CFixedPoint weather = one;
	if (location != nullptr)
	{
		const CWeather& here = location->GetWeather();
		const CFixedPoint fifth = CFixedPoint::FromRaw(200);
		weather = one - fifth * here.GetCloudCoverage() - fifth * here.GetPrecipitation();
	}
	const CFixedPoint movingDivisor(other.IsMoving() ? 3 : 2);
	for (const CSubUnit* target : other)
	{
		if (target == nullptr)
			continue;
		const CSubUnitDefinition& seen = target->GetDefinition();
		const CFixedPoint visibility = seen.GetVisibility() > one ? seen.GetVisibility() : one;
		for (const CSubUnit* spotter : fleet)
		{
			if (spotter == nullptr)
				continue;
			const CSubUnitDefinition& looking = spotter->GetDefinition();
			CFixedPoint value = !looking.IsAir() && seen.IsSub() ? looking.GetSubDetection() / CFixedPoint(2)
			                                                      : looking.GetSurfaceDetection();
			value = value * visibility * leader * escort;
			value = value / movingDivisor;
			if (other.IsTracked())
				value = value * CFixedPoint(2);
			value = value * weather;
			const int64_t chance = (value > one ? value : one).GetRaw() / 1000;
			if ((GetRandomInteger(ENGAGEMENT_DRAWS, DRAW_DETECTION) & 0x7fffffff) % DETECTION_DICE < chance)
				return true;
		}
	}
	return false;
}
