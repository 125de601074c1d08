#include "ai/aitargets.h"

#include <algorithm>

void CProvinceFloatList::InsertByScore(CProvinceFloat* record)
{
	CNode* after = GetTail();
	while (after != nullptr && (after->IsRemoved() || after->GetData()->GetScore() < record->GetScore()))
		after = after->GetPrev();
	InsertAfter(after, record);
}

double GetConvoyRouteCost(int32_t load, int32_t transports, double levels, double distanceSum, int32_t baseCount)
{
	if (levels <= 0.0 || baseCount <= 0)
		return AI_TARGET_NO_COST;
	const double meanDistance = distanceSum / baseCount;
	const double k = std::max(1.0, static_cast<double>(load + transports) / AI_CONVOY_LOAD_DIVISOR / levels);
	return k * meanDistance;
}

double GetFleetCost(int32_t hunted, int32_t ships, bool loadTerm, double levels, double distanceSum, int32_t bases,
                    bool capitalTheatre)
{
	if (levels < 1.0 || bases < 1)
		return AI_TARGET_NO_COST;
	const double crowding = loadTerm ? std::max(1.0, static_cast<double>(hunted + ships) / levels) : 1.0;
	double cost = crowding * distanceSum / bases;
	if (capitalTheatre)
		cost *= AI_CAPITAL_THEATRE_FACTOR;
	return cost;
}

float GetBaseProvinceScore(bool armyPresent, int32_t navalWholeLevels, double airLevels, bool ownSupplySource)
{
	if (armyPresent)
		return 0.0f;
	double score = 100.0 * navalWholeLevels + 10.0 * airLevels;
	if (ownSupplySource)
		score += 1000.0;
	return static_cast<float>(score);
}
