// The military planner's air group rules (see aiunitairopsrules.h).

#include "aimilitary/aiunitairopsrules.h"

namespace AirOpsRules
{
// Pure rules over wing counts and raw thousandths, with no state kept between calls. Wing counts
// drive three decisions: which wing leaves a group, which two groups may merge, and which role an
// idle group takes. Readiness limits, base crowding and reach are worked out from their arguments
// alone. The one value carried from call to call is the naval quota, which the caller owns and
// ChooseRole lowers.
int SWingCounts::Total() const
{
	int total = 0;
	for (int value : count)
		total += value;
	return total;
}

SWingCounts SWingCounts::operator+(const SWingCounts& other) const
{
	SWingCounts sum;
	for (std::size_t index = 0; index < count.size(); ++index)
		sum.count[index] = count[index] + other.count[index];
	return sum;
}

SAirThresholds ThresholdsFor(bool attackStance, bool halved)
{
	SAirThresholds thresholds = attackStance ? SAirThresholds{0.75f, 0.75f, 0.5f} : SAirThresholds{0.85f, 0.85f, 0.7f};
	if (halved)
	{
		// Halving follows the stance choice, so a weak limit of 0.85 becomes 0.425.
		thresholds.weak *= 0.5f;
		thresholds.lowOrganisation *= 0.5f;
		thresholds.critical *= 0.5f;
	}
	return thresholds;
}

bool ShouldSplitWing(EWing kind, const SWingCounts& c, bool nonFighter, int32_t ownStrategicAttackRaw)
{
	const bool strategic = c[STRATEGIC_BOMBER] > 0;
	const bool tactical = c[TACTICAL_BOMBER] > 0;
	const bool naval = c[NAVAL_BOMBER] > 0;
	const bool transport = c[TRANSPORT_PLANE] > 0;
	const bool cas = c[CAS] > 0;
	switch (kind)
	{
	case STRATEGIC_BOMBER:
		return c[STRATEGIC_BOMBER] > 3;
	case TACTICAL_BOMBER:
		return c[TACTICAL_BOMBER] > 2 || strategic || naval || transport || cas;
	case NAVAL_BOMBER:
		return c[NAVAL_BOMBER] > 2 || strategic || tactical || transport || cas;
	case TRANSPORT_PLANE:
		return c[TRANSPORT_PLANE] > 1 || strategic || tactical || naval || cas;
	case CAS:
		return c[CAS] > 2 || strategic || tactical || naval || transport;
	case INTERCEPTOR:
		return nonFighter;
	default:
		// Multi-role wings land here, and so do CAG and OTHER, which have no case of their own.
		return IsStrategicBomber(ownStrategicAttackRaw) || c[MULTI_ROLE] > 1 || strategic || c[INTERCEPTOR] > 0 || cas;
	}
}

bool MayJoin(const SWingCounts& first, const SWingCounts& second)
{
	const SWingCounts sum = first + second;
	const int strategic = sum[STRATEGIC_BOMBER];
	const int tactical = sum[TACTICAL_BOMBER];
	const int naval = sum[NAVAL_BOMBER];
	const int transport = sum[TRANSPORT_PLANE];
	const int bombers = sum.Bombers();
	const int multiRole = sum[MULTI_ROLE];
	const int interceptors = sum[INTERCEPTOR];
	const int cas = sum[CAS];
	if (sum[CAG] > 0 || strategic > 3 || bombers > 2 || (strategic > 0 && bombers > 0))
		return false;
	// Bombers exceeding one kind's own count means a second kind is present: one tactical and one
	// naval give 2 > 1 and are refused, two tactical pass.
	if ((tactical > 0 && bombers > tactical) || (naval > 0 && bombers > naval) || (transport > 0 && bombers > transport))
		return false;
	if (transport > 1 || multiRole > 1 || (multiRole > 0 && (strategic > 0 || interceptors > 0)))
		return false;
	if (interceptors > 3 || (interceptors > 0 && (strategic > 0 || bombers > 0)))
		return false;
	// CAS flies only with CAS, so even an OTHER wing blocks the join.
	if ((cas > 0 && cas < sum.Total()) || cas > 2)
		return false;
	return true;
}

float CrowdedBaseCost(float cost, int load, int32_t levelRaw, bool& usable)
{
	usable = levelRaw > 0;
	// Returning here also keeps a zero level out of the division below.
	if (!usable)
		return cost;
	const float ratio = static_cast<float>(load) / (static_cast<float>(levelRaw) / 1000.0f);
	// Load 6 on level 4000 gives a ratio of 1.5, so a cost of 10 becomes 15.
	return ratio > 1.0f ? cost * ratio : cost;
}

bool IsInRangeSquared(int64_t squaredDistance, int32_t rangeRaw)
{
	// Division truncates toward zero, so -500 would otherwise give a reach of 1 and accept
	// distance 0.
	if (rangeRaw < 0)
		return false;
	// floor(sqrt(d2)) * 1000 <= range exactly when floor(sqrt(d2)) <= range / 1000, that is
	// when d2 is below the square of (range / 1000 + 1).
	const int64_t reach = static_cast<int64_t>(rangeRaw / 1000) + 1;
	// A range of 2500 gives reach 3: squared distance 8 passes, 9 does not.
	return squaredDistance < reach * reach;
}

ERole ChooseRole(const SWingCounts& c, int32_t seaAttackRaw, int32_t strategicAttackRaw, bool hasOpsArea, bool atWar,
                 int& navalQuota)
{
	if (c[TACTICAL_BOMBER] > 0 || c[CAS] > 0 || c[CAG] > 0)
	{
		// Groups are served in call order until the quota runs out; later ones fall through to the
		// roles below.
		if (navalQuota > 0 && seaAttackRaw > 0)
		{
			--navalQuota;
			return ROLE_NAVAL;
		}
		if (hasOpsArea)
			return ROLE_GROUND;
		if (atWar && strategicAttackRaw >= STRATEGIC_CAPABLE_ATTACK && c[CAG] == 0)
			return ROLE_STRATEGIC;
		return ROLE_GROUND;
	}
	if (c[STRATEGIC_BOMBER] > 0 || IsStrategicBomber(strategicAttackRaw))
		return ROLE_STRATEGIC;
	// Pure naval bombers take this role without using the quota.
	if (c[NAVAL_BOMBER] > 0)
		return ROLE_NAVAL;
	if (c[INTERCEPTOR] > 0)
		return ROLE_INTERCEPTION;
	return ROLE_NONE;
}
} // namespace AirOpsRules
