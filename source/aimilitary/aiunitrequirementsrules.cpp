/*
 * The functions turn plain numbers handed in by the caller into plain results and keep no state,
 * so they can be called in any order. SplitLandDivisions and TransportsFor round through Round,
 * which follows the current floating point rounding mode. ClampAtZero is the one that changes its
 * argument in place.
 */
#include "aimilitary/aiunitrequirementsrules.h"

#include <algorithm>
#include <cmath>

namespace ForceWishRules
{
int Round(float value)
{
	return static_cast<int>(std::nearbyint(value));
}

int RoundUp(float value)
{
	return static_cast<int>(std::ceil(value));
}

float LandFactor(int32_t navalShareRaw)
{
	const float share = static_cast<float>(navalShareRaw) / 1000.0f;
	// A share of 100 gives 0.1, so (0.2 - 0.1) x 2.5 + 1 = 1.25; the factor meets 1 at 0.2 without
	// a jump.
	return share < 0.2f ? (0.2f - share) * 2.5f + 1.0f : 1.0f;
}

SLandShares SplitLandDivisions(int total, int mountain, int plains, int provinces, float armourBias,
                               bool losingMoneyAtWar)
{
	SLandShares shares;
	if (provinces < 1)
		return shares;
	const float count = static_cast<float>(provinces);
	shares.m_Mountain = Round(static_cast<float>(total) * (static_cast<float>(mountain) / count) * 0.5f);
	shares.m_Armour = Round(static_cast<float>(total) * (static_cast<float>(plains) / count) * armourBias);
	if (losingMoneyAtWar)
		shares.m_Armour /= 2;
	// With total 20, 4 mountain and 5 plains of 10 provinces and bias 0.6: 4 mountain, 6 armour,
	// 20 - 4 - 12 = 4 infantry. Large shares could push this below zero, hence the floor.
	shares.m_Infantry = std::max(0, total - shares.m_Mountain - 2 * shares.m_Armour);
	return shares;
}

int AirborneDivisions(int objectiveScore, int industrialCapacity)
{
	if (industrialCapacity <= 49)
		return 0;
	return std::max(objectiveScore, industrialCapacity / 40);
}

int TransportsFor(float weight, int32_t capabilityRaw, bool nearest)
{
	if (capabilityRaw < 1000)
		return -1;
	if (nearest)
		return Round(weight * 1000.0f / static_cast<float>(capabilityRaw));
	// The integer division drops the fraction of the capability: weight 10 at 1500 gives 10 / 1 =
	// 10 here, but 7 on the nearest path.
	return RoundUp(weight / static_cast<float>(capabilityRaw / 1000));
}

SShipThreat ShipThreat(bool heavyCruiser, bool capital, bool submarine, bool transport, bool enemy)
{
	SShipThreat threat;
	const float sign = enemy ? 1.0f : -1.0f;
	if (heavyCruiser)
	{
		threat.m_Naval = 0.07f * sign;
		threat.m_Wish = WISH_CRUISER;
	}
	else if (capital)
	{
		threat.m_Naval = 0.15f * sign;
		threat.m_Wish = WISH_CAPITAL;
	}
	else if (enemy)
	{
		threat.m_Wish = transport ? WISH_NONE : WISH_DESTROYER;
		// An enemy transport still counts 0.02 without a wish, while an enemy submarine adds a
		// destroyer wish without threat.
		threat.m_Naval = submarine ? 0.0f : 0.02f;
	}
	else if (!transport)
	{
		threat.m_Wish = WISH_DESTROYER;
		threat.m_Naval = -0.02f;
	}
	return threat;
}

void ClampAtZero(std::vector<int32_t>& wishes)
{
	for (int32_t& wish : wishes)
		wish = std::max<int32_t>(wish, 0);
}
} // namespace ForceWishRules
