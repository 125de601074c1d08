/*
 * Plain arithmetic on the arguments, with no state kept between calls. The scales run opposite
 * ways: a higher HQPositionValue is better, while for the cost functions lower is better. Only
 * ShareObjectives builds on its own earlier choices, so there the order of the objectives matters.
 */
#include "aimilitary/aiunithqrules.h"

namespace HQRules
{
int NeededCommandLevel(int provinceCount, bool hasCount)
{
	if (!hasCount || provinceCount <= 5)
		return 3;
	if (provinceCount <= 10)
		return 2;
	if (provinceCount < 30)
		return 1;
	return 0;
}

float HQPositionValue(const SHQCandidate& candidate, int commandLevel)
{
	// Written as a negation so that NaN is turned away along with zero and negatives, before the
	// division.
	if (!(candidate.m_MeanDistance > 0.0f))
		return -1000000.0f;
	float value = 100000.0f / candidate.m_MeanDistance;
	const bool fieldCommand = commandLevel == 2 || commandLevel == 3;
	// Levels 2 and 3 are halved away from the area, the other levels beside it.
	if (fieldCommand ? !candidate.m_Adjacent : candidate.m_Adjacent)
		value *= 0.5f;
	if (candidate.m_Front)
		value *= 0.5f;
	if (candidate.m_Inside)
		value *= 0.01f;
	// 3 assigned divisions leave 80% of the value, 15 leave nothing.
	value = (1.0f - static_cast<float>(candidate.m_Assigned) / 15.0f) * value;
	if (candidate.m_MaxInfrastructureRaw < 200)
		value *= 0.01f;
	return value;
}

float SubHQPositionCost(float meanDistance, bool current, bool front, int32_t maxInfrastructureRaw)
{
	if (meanDistance == 0.0f)
		return SUB_HQ_NO_CANDIDATE * 10.0f;
	float cost = meanDistance;
	if (current)
		cost -= 6.0f;
	if (front)
		cost += 1000.0f;
	if (maxInfrastructureRaw < 200)
		cost += 100000.0f;
	return cost;
}

int64_t RadioRange(int32_t radioStrengthRaw, int commandLevel, const int32_t distanceFactorsRaw[4])
{
	if (commandLevel < 0 || commandLevel > 3)
		return radioStrengthRaw;
	// Widened before multiplying, since the product of two raw values can exceed 32 bits; the
	// division drops the remainder.
	return static_cast<int64_t>(radioStrengthRaw) * distanceFactorsRaw[commandLevel] / 1000;
}

bool IsHQEligible(int n, bool outOfRange, bool garrison, bool current)
{
	if (n < 5)
		return true;
	// An HQ with four others takes a fifth only on these terms.
	if (n == 5)
		return (outOfRange && !garrison) || current;
	return false;
}

float AttachCost(float distance, int64_t excessRaw, bool current)
{
	float cost = distance;
	if (excessRaw > 0)
		cost += static_cast<float>(excessRaw) / 1000.0f;
	// The discount covers the excess too: distance 100 with 20000 raw over costs 120, or 102 for
	// the current HQ.
	return current ? cost * 0.85f : cost;
}

std::vector<std::vector<int>> ShareObjectives(const std::vector<std::vector<float>>& distances)
{
	// The first row sets the width, so no later row may be shorter.
	const size_t subHQs = distances.empty() ? 0 : distances.front().size();
	std::vector<std::vector<int>> received(subHQs);
	if (subHQs == 0)
		return received;
	for (size_t objective = 0; objective < distances.size(); ++objective)
	{
		float best = 10000000.0f;
		int chosen = -1;
		for (size_t subHQ = 0; subHQ < subHQs; ++subHQ)
		{
			// With distances 10 and 25 for two objectives alike, the second costs 30 against 25
			// and goes to the other sub-HQ.
			const float cost = 20.0f * static_cast<float>(received[subHQ].size()) + distances[objective][subHQ];
			if (cost < best)
			{
				best = cost;
				chosen = static_cast<int>(subHQ);
			}
		}
		if (chosen >= 0)
			received[static_cast<size_t>(chosen)].push_back(static_cast<int>(objective));
	}
	// The objective handed out here also stays with the sub-HQ that already received it.
	for (size_t subHQ = 0; subHQ < subHQs; ++subHQ)
	{
		if (!received[subHQ].empty())
			continue;
		float best = 10000000.0f;
		int nearest = -1;
		for (size_t objective = 0; objective < distances.size(); ++objective)
			if (distances[objective][subHQ] < best)
			{
				best = distances[objective][subHQ];
				nearest = static_cast<int>(objective);
			}
		if (nearest >= 0)
			received[subHQ].push_back(nearest);
	}
	return received;
}
} // namespace HQRules
