#include "aimilitary/aiunitairrules.h"

#include "defs/valueholders.h"

namespace AirBaseRules
{
float MeanDistance(const std::vector<int>& distances, bool baseIsTarget)
{
	if (distances.empty())
		return NO_TARGETS;
	double sum = 0.0;
	for (int distance : distances)
		sum += distance;
	if (baseIsTarget)
		sum *= 2.0;
	return static_cast<float>(sum / static_cast<double>(distances.size()));
}

float BlendWithInvasions(float targetsMean, bool hasInvasionTargets, float invasionMean)
{
	return hasInvasionTargets ? 0.75f * invasionMean + 0.25f * targetsMean : targetsMean;
}

void InsertAscending(CList<CProvinceFloat*>& list, CProvinceFloat* entry)
{
	for (auto* node = list.GetTail(); node != nullptr; node = node->GetPrev())
		if (node->GetData()->GetValue() <= entry->GetValue())
		{
			list.InsertAfter(node, entry);
			return;
		}
	list.AddHead(entry);
}
} // namespace AirBaseRules
