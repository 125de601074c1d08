/*
 * Ranks by plain arithmetic, without game objects: the vector form of the mean only adds up and
 * hands over to the sum-and-count form, so both give the same answer for an empty list.
 */
#include "aimilitary/aiunitairrules.h"

#include "defs/valueholders.h"

namespace AirBaseRules
{
float MeanDistance(const std::vector<int>& distances, bool baseIsTarget)
{
	int64_t sum = 0;
	for (int distance : distances)
		sum += distance;
	return MeanDistance(sum, static_cast<int>(distances.size()), baseIsTarget);
}

float MeanDistance(int64_t sum, int count, bool baseIsTarget)
{
	if (count <= 0)
		return NO_TARGETS;
	// Distances 100 and 200 average 150, but 300 when the base is itself a target.
	if (baseIsTarget)
		sum *= 2;
	return static_cast<float>(static_cast<double>(sum) / static_cast<double>(count));
}

float BlendWithInvasions(float targetsMean, bool hasInvasionTargets, float invasionMean)
{
	return hasInvasionTargets ? 0.75f * invasionMean + 0.25f * targetsMean : targetsMean;
}

void InsertAscending(CList<CProvinceFloat*>& list, CProvinceFloat* entry)
{
	// Searching from the tail keeps entries of equal value in their order of arrival.
	for (auto* node = list.GetTail(); node != nullptr; node = node->GetPrev())
		if (node->GetData()->GetValue() <= entry->GetValue())
		{
			list.InsertAfter(node, entry);
			return;
		}
	list.AddHead(entry);
}
} // namespace AirBaseRules
