#pragma once
// The arithmetic of the country AI's daily force distribution between its theatre
// agents (CKyvAI::DistributeDivisions, DistributeFleets, DistributeAirUnits in
// aidistribution.cpp). Each rule is a small function of plain numbers, so that the
// thresholds can be checked without a game; the CKyvAI members read the agents, call
// these and post the attach and detach commands.

#include "core/fixedpoint.h"

#include <cstdint>
#include <vector>

// What a receiving and a donating theatre agent know of their divisions when the donor
// is weighed: the division need and count of each, their hostile-border flags and
// whether their root theatres are linked.
struct SDivisionShareInput
{
	int32_t m_ReceiverNeed = 0;
	int32_t m_ReceiverCount = 0;
	int32_t m_DonorNeed = 0;
	int32_t m_DonorCount = 0;
	bool m_ReceiverHostile = false;
	bool m_DonorHostile = false;
	bool m_Linked = false;
};

// The donor's share: how many divisions it gives (below 1: none), the surplus it gives
// on top of the balancing share, whether it may be stripped of what it holds, and the
// share of its own strength it should keep.
struct SDivisionShare
{
	int32_t m_Count = 0;
	int32_t m_Extra = 0;
	bool m_Strip = false;
	CFixedPoint m_Keep = CFixedPoint(1);
};

// The receiver may take at most three times its need less what it has; 0 or less means
// it takes nothing.
int32_t GetDivisionCap(int32_t need, int32_t count);

// The hostile-border receiver of a linked theatre takes every mobile division of a quiet
// donor that needs less than it does.
bool TakesWholeHandOver(const SDivisionShareInput& input);

// The divisions the donor gives: the first count that brings the receiver's share of
// its need within the second threshold of the donor's (once the receiver lags by more
// than the first), at least the surplus, at most the receiver's cap. The thresholds are
// 0.4/0.15, 0.3/0.1 for a hostile-border receiver, 0.35/0.125 when both border enemies.
SDivisionShare ComputeDivisionShare(const SDivisionShareInput& input);

// The work-list key of a theatre agent: need less count, less 1000 while it is at peace.
int32_t GetDistributionKey(int32_t need, int32_t count, bool atWar);

// Inserts the key into the keys kept highest first, after every key greater than or
// equal to it; answers the position.
int InsertByKey(std::vector<int32_t>& keys, int32_t key);

// A surface fleet's attraction to a theatre: the theatre's share of the enemy ships to
// hunt less its share of the country's surface ships once the fleet would be there (0
// for the second share when the country has no surface ships at all).
CFixedPoint GetFleetValue(int32_t weight, int32_t totalWeight, int32_t shipsThere, int32_t totalShips);

// A submarine fleet's gain at a theatre: the theatre's convoy load less its submarines,
// the spare load of the fleet's present theatre (−10000 when it has none or no load)
// and the fleet's own ships.
int32_t GetSubmarineGain(int32_t convoyLoad, int32_t tally, int32_t spare, int32_t ships);
int32_t GetSubmarineSpare(bool hasCurrent, int32_t currentLoad, int32_t currentTally);

// The gain of moving an air unit from its theatre to another, summed over the special
// types it holds (count at least 1): what the new theatre still lacks less what the old
// one would lack without it. The need and balance rows are indexed by sub-unit type; a
// missing present theatre counts −1000 of need and 0 of balance.
int32_t GetAirUnitGain(const std::vector<int32_t>& counts, const std::vector<int>& specialTypes,
                       const std::vector<int32_t>& toNeed, const std::vector<int32_t>& toBalance,
                       const std::vector<int32_t>* fromNeed, const std::vector<int32_t>* fromBalance);
