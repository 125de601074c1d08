#pragma once
// The rules a military planner places and fills its headquarters by, apart from the game
// objects: the command level an operations area calls for, the value of a province for the
// planner's own HQ and the cost of one for an HQ below it, the radio range of an HQ, which
// HQ may take one more unit and what moving a unit to it costs, and how objectives are
// shared out between sub-HQs. aiunithq.cpp reads the game and applies them.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace HQRules
{
// The command level an area of the province count calls for: up to 5 a corps (3), up to
// 10 an army (2), up to 29 an army group (1), more a theatre (0); a corps without a count
// (hasCount false).
int NeededCommandLevel(int provinceCount, bool hasCount);

// The value of a candidate province for the planner's HQ, from the mean map distance to
// the operations area (not above 0: no value), the HQ's level, whether the candidate lies
// next to / inside the area or at the front, the divisions bound for it, and its maximum
// infrastructure (raw thousandths).
struct SHQCandidate
{
	float m_MeanDistance = 0.0f;
	bool m_Adjacent = false;
	bool m_Inside = false;
	bool m_Front = false;
	int m_Assigned = 0;
	int32_t m_MaxInfrastructureRaw = 1000;
};
float HQPositionValue(const SHQCandidate& candidate, int commandLevel);

// The cost of a candidate province for a sub-HQ, from the mean distance to its children
// (exactly 0: no candidate, answered as a cost of 100000 or more), whether it is where the
// HQ heads now, a front province, and its maximum infrastructure (raw thousandths). The
// lowest cost below 100000 wins.
constexpr float SUB_HQ_NO_CANDIDATE = 100000.0f;
float SubHQPositionCost(float meanDistance, bool current, bool front, int32_t maxInfrastructureRaw);

// The radio range (raw thousandths of distance) of an HQ with the radio strength (raw) at
// the command level, with the defines' distance factors (raw) for levels 0 to 3; other
// levels: the radio strength itself.
int64_t RadioRange(int32_t radioStrengthRaw, int commandLevel, const int32_t distanceFactorsRaw[4]);

// Attaching a unit to a nearer HQ. n: the HQ's promised sub-HQs + its children of the next
// level, + 1 for the unit unless it is one of those children already. outOfRange: the
// unit's excess over its current HQ's radio range is positive; garrison: the unit holds the
// garrison mark; current: the HQ is the unit's parent.
bool IsHQEligible(int n, bool outOfRange, bool garrison, bool current);
// The cost of attaching to an HQ: the distance from the HQ to the unit, plus the excess
// over its radio range (raw, only when positive) / 1000, x0.85 for the current HQ.
float AttachCost(float distance, int64_t excessRaw, bool current);
// A unit stays with its current HQ (busy, or within its range) unless that HQ holds more
// than 4 children of the next level with its promised ones.
constexpr int HQ_CHILDREN_LIMIT = 4;

// Sharing objectives among sub-HQs: each objective (by index) goes to the sub-HQ with the
// lowest 20 x (objectives it got already) + distance; distances[objective][subHQ]. A sub-HQ
// that got none receives the objective nearest to it. Answers, per sub-HQ, the objective
// indexes in the order received.
std::vector<std::vector<int>> ShareObjectives(const std::vector<std::vector<float>>& distances);
} // namespace HQRules
