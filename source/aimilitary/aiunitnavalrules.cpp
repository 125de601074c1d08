/*
 * Turns ship counts, strengths, distances and raw thousandths into verdicts and scores, and keeps
 * no state between calls. The results chain: a class from ClassOf indexes SShipCounts, Ratio feeds
 * the damage and weakness tests, FleetShare feeds ShouldWithdraw, and AmphibiousTypeScore supplies
 * the type scores that AmphibiousScore averages. Random draws and map distances come in from the
 * caller.
 */
#include "aimilitary/aiunitnavalrules.h"

#include "technology/subunitdefinitions.h"

#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <cstring>

namespace NavalRules
{
EShipClass ClassOf(const CSubUnitDefinition& definition)
{
	if (definition.IsCapital())
		return SHIP_CAPITAL;
	if (definition.IsTransport())
		return SHIP_TRANSPORT;
	if (definition.IsSub())
		return SHIP_SUBMARINE;
	if (definition.IsCarrier())
		return SHIP_CARRIER;
	return SHIP_ESCORT;
}

SShipCounts SShipCounts::operator+(const SShipCounts& other) const
{
	SShipCounts sum;
	for (int shipClass = 0; shipClass < SHIP_CLASS_COUNT; ++shipClass)
		sum.m_Count[shipClass] = m_Count[shipClass] + other.m_Count[shipClass];
	return sum;
}

bool ShouldSplitShip(EShipClass shipClass, const SShipCounts& c, int nonSubmarines, bool embarking)
{
	switch (shipClass)
	{
	case SHIP_CAPITAL:
		return c[SHIP_CAPITAL] > SPLIT_CAPITALS;
	case SHIP_TRANSPORT:
		if (embarking)
			return c[SHIP_ESCORT] > SPLIT_ESCORTS;
		return c[SHIP_TRANSPORT] > SPLIT_TRANSPORTS || c[SHIP_CARRIER] + c[SHIP_CAPITAL] > 0;
	case SHIP_SUBMARINE:
		// The surface total is fixed before the walk, so submarines of a mixed fleet still leave
		// after the other classes' counts have dropped.
		return c[SHIP_SUBMARINE] > SPLIT_SUBMARINES || nonSubmarines > 0;
	case SHIP_ESCORT:
	case SHIP_CARRIER:
		return c[SHIP_ESCORT] > SPLIT_ESCORTS;
	default:
		return false;
	}
}

bool MayJoin(const SShipCounts& fleet, const SShipCounts& partner, bool sameFirstRange)
{
	const SShipCounts cc = fleet + partner;
	if (cc[SHIP_SUBMARINE] > 0 &&
	    (fleet.Surface() > 0 || partner.Surface() > 0 || !sameFirstRange || cc[SHIP_SUBMARINE] > SPLIT_SUBMARINES))
		return false;
	// The limit of three heavy ships binds only when the joining fleet brings one: 1 joining 3 is
	// refused here, 0 joining 4 is not.
	if (cc[SHIP_CARRIER] + cc[SHIP_CAPITAL] > 3 && fleet[SHIP_CARRIER] + fleet[SHIP_CAPITAL] > 0)
		return false;
	if (cc[SHIP_ESCORT] > 0 && cc[SHIP_TRANSPORT] + cc[SHIP_CARRIER] + cc[SHIP_CAPITAL] == 0)
		return false;
	if (cc[SHIP_TRANSPORT] > 0 && cc[SHIP_CARRIER] + cc[SHIP_CAPITAL] > 0)
		return false;
	// Three is under the split limit for escorts, so a join does not make ShouldSplitShip shed
	// them again.
	if (cc[SHIP_ESCORT] > 3)
		return false;
	return true;
}

bool CombatAllowsWithdrawal(bool naval, int durationHours)
{
	return !naval || durationHours > NAVAL_WITHDRAW_AFTER_HOURS;
}

float FleetShare(int64_t attackerStrength, int64_t defenderStrength, bool defender)
{
	// Raising both sides to at least 1 avoids 0 / 0: two empty sides give 0.5, which
	// ShouldWithdraw reads as staying.
	const double attacker = static_cast<double>(attackerStrength < 1 ? 1 : attackerStrength);
	const double other = static_cast<double>(defenderStrength < 1 ? 1 : defenderStrength);
	const float share = static_cast<float>(attacker / (attacker + other));
	return defender ? 1.0f - share : share;
}

bool ShouldWithdraw(float share)
{
	return share < 0.5f;
}

float Ratio(int32_t value, int32_t maximum)
{
	if (maximum < 1000)
		return 1.0f;
	return (static_cast<float>(value) / 1000.0f) / (static_cast<float>(maximum) / 1000.0f);
}

bool IsShipDamaged(bool transport, float strengthRatio)
{
	return strengthRatio < (transport ? 0.5f : 0.9f);
}

bool IsShipLowOnOrganisation(bool transport, float organisationRatio)
{
	return !transport && organisationRatio < 0.9f;
}

bool IsShipWeak(bool transport, float strengthRatio, float organisationRatio)
{
	if (transport)
		return strengthRatio < 0.5f;
	return strengthRatio < 0.75f || organisationRatio < 0.5f;
}

int RepairBaseDistance(int32_t navalDistanceRaw, bool currentBase)
{
	// Both steps cut off the fraction: 5999 raw becomes 5, and 3 for the current base.
	const int distance = navalDistanceRaw / 1000;
	return currentBase ? static_cast<int>(static_cast<float>(distance) * 0.75f) : distance;
}

bool IsNeverRaided(int provinceId)
{
	return provinceId >= NEVER_RAIDED_FIRST && provinceId <= NEVER_RAIDED_LAST;
}

int LaneWeight(int position, int length, int desiredTransports)
{
	// The -1 marks a position as excluded and is no weight: PickWeighted would add it to its sum
	// as it is. In a lane of 10, position 5 weighs 0 and position 9 weighs 4 times the transports.
	if (position <= 1 || position >= length)
		return -1;
	return std::abs(position - length / 2) * desiredTransports;
}

int PickWeighted(const std::vector<int>& weights, int draw)
{
	int64_t sum = 0;
	for (size_t index = 0; index < weights.size(); ++index)
	{
		sum += weights[index];
		// The strict comparison passes over zero weights: with {0, 3, 2}, draws 0 to 2 give index
		// 1 and draws 3 and 4 give index 2.
		if (sum > draw)
			return static_cast<int>(index);
	}
	return -1;
}

float RaidBaseValue(int score, int over, bool currentBase)
{
	float value = static_cast<float>(score) * 10.0f;
	if (over > 0)
		value -= 20.0f * static_cast<float>(over);
	return currentBase ? value * 1.5f : value;
}

float HomeBaseCost(int distance, int over, bool currentBase)
{
	// Lower is better here, unlike RaidBaseValue, so the current base gets a factor below 1.
	float cost = static_cast<float>(distance) + 10.0f;
	if (over > 0)
		cost += 2000.0f * static_cast<float>(over);
	return currentBase ? cost * 0.75f : cost;
}

float SuperiorityFactor(bool defensiveStance)
{
	return defensiveStance ? 2.0f : 1.5f;
}

bool ShouldEngage(float enemyPower, float ourPower, float factor, bool carriesUnits)
{
	return carriesUnits || enemyPower <= ourPower * factor;
}

float RequiredPower(float value, bool carriesUnits)
{
	return carriesUnits ? value * 0.66f : value;
}

float GatherLimit(float value)
{
	return 2.0f * value;
}

std::vector<std::vector<int>> GroupPatrolZones(std::vector<int> zones, const std::function<int(int)>& draw,
                                               const std::function<float(int, int)>& distance)
{
	std::vector<std::vector<int>> sweeps;
	while (!zones.empty())
	{
		const int drawn = draw(static_cast<int>(zones.size()));
		const int first = zones[static_cast<size_t>(drawn)];
		// The drawn zone must go before the search, or it would be found as its own nearest
		// neighbour. It also shortens the list on each pass, which ends the outer loop.
		zones.erase(zones.begin() + drawn);
		std::vector<int> sweep{first};
		while (static_cast<int>(sweep.size()) < PATROL_ZONES && !zones.empty())
		{
			float best = 100000.0f;
			int nearest = -1;
			for (size_t index = 0; index < zones.size(); ++index)
			{
				// Measured from the drawn zone, not the last one added, so a sweep clusters round
				// its first zone.
				const float length = distance(first, zones[index]);
				if (length < best)
				{
					best = length;
					nearest = static_cast<int>(index);
				}
			}
			// No remaining zone is in range; they stay in the list for later sweeps.
			if (nearest < 0)
				break;
			sweep.push_back(zones[static_cast<size_t>(nearest)]);
			zones.erase(zones.begin() + nearest);
		}
		sweeps.push_back(std::move(sweep));
	}
	return sweeps;
}

int ProvinceDivisionCap(int32_t stackingPenaltyRaw)
{
	// A raw penalty of -100 gives 0.1 and a cap of 5; zero or a positive value falls through to
	// 20.
	const float x = -static_cast<float>(stackingPenaltyRaw) / 1000.0f;
	if (x > 0.0f)
		return static_cast<int>(std::nearbyint(0.5f / x));
	return 20;
}

int AmphibiousTypeScore(const char* key)
{
	if (key == nullptr)
		return -1;
	if (std::strcmp(key, "marine_brigade") == 0)
		return 100;
	if (std::strcmp(key, "infantry_brigade") == 0)
		return 50;
	static const char* const ones[] = {"police_brigade", "garrison_brigade", "militia_brigade", "hq_brigade"};
	for (const char* one : ones)
		if (std::strcmp(key, one) == 0)
			return 1;
	return -1;
}

float AmphibiousScore(const std::vector<SAmphibiousPart>& parts)
{
	if (parts.empty())
		return 0.0f;
	float typeSum = 0.0f;
	float strengthSum = 0.0f;
	for (const SAmphibiousPart& part : parts)
	{
		strengthSum += part.m_StrengthRatio;
		if (part.m_TypeScore >= 0)
			typeSum += static_cast<float>(part.m_TypeScore);
		else
			typeSum += (22.0f - part.m_TransportWeight) * (part.m_AmphibiousAttack + 1.0f);
	}
	const float count = static_cast<float>(parts.size());
	// Size counts as well as quality: two full-strength marine parts score 0.25 x 2 x 100 = 50,
	// and five would reach 125 but are held at 100.
	const float score = 0.25f * count * (typeSum / count) * (strengthSum / count);
	return score > 100.0f ? 100.0f : score;
}

float EscortCost(float distance, int carrierAirUnits, int heavyShips)
{
	float cost = distance;
	// Air units and heavy ships make a distant escort cheaper: 600 with 2 air units is 200, and 1
	// heavy ship halves that to 100.
	if (carrierAirUnits >= 1)
		cost /= static_cast<float>(carrierAirUnits + 1);
	return cost / static_cast<float>(heavyShips + 1);
}

float ArrivalTime(float distance, float speed)
{
	// Written as a negation so that a NaN speed is caught along with zero and negative ones.
	if (!(speed > 0.0f))
		return NEVER_ARRIVES;
	return distance / speed;
}
} // namespace NavalRules
