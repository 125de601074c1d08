#include "ai/aidistribution.h"

#include <algorithm>

namespace
{
// A count over another as a share; 1 when the other is 0 or less.
CFixedPoint DistributionRatio(int32_t count, int32_t need)
{
	if (need <= 0)
		return CFixedPoint(1);
	return CFixedPoint(count) / CFixedPoint(need);
}
}  // namespace

int32_t GetDivisionCap(int32_t need, int32_t count)
{
	return 3 * need - count;
}

bool TakesWholeHandOver(const SDivisionShareInput& input)
{
	return input.m_Linked && input.m_ReceiverHostile && !input.m_DonorHostile &&
	       input.m_ReceiverNeed > input.m_DonorNeed;
}

SDivisionShare ComputeDivisionShare(const SDivisionShareInput& input)
{
	SDivisionShare share;
	const int32_t nR = input.m_ReceiverNeed;
	const int32_t hR = input.m_ReceiverCount;
	const int32_t nD = input.m_DonorNeed;
	const int32_t hD = input.m_DonorCount;
	const int32_t cap = GetDivisionCap(nR, hR);
	if (cap < 1)
		return share;

	CFixedPoint rR = DistributionRatio(hR, nR);
	CFixedPoint rD = DistributionRatio(hD, nD);
	if (input.m_ReceiverHostile && input.m_Linked)
	{
		if (!input.m_DonorHostile)
		{
			share.m_Extra = hD - nD;
			share.m_Strip = true;
		}
		else if (hD > 2 * nD)
			share.m_Extra = (hD - nD) / 2;
	}

	CFixedPoint a = CFixedPoint::FromRaw(400);
	CFixedPoint b = CFixedPoint::FromRaw(150);
	if (input.m_ReceiverHostile && input.m_DonorHostile)
	{
		a = CFixedPoint::FromRaw(350);
		b = CFixedPoint::FromRaw(125);
	}
	else if (input.m_ReceiverHostile)
	{
		a = CFixedPoint::FromRaw(300);
		b = CFixedPoint::FromRaw(100);
	}

	int32_t k = 0;
	if (rR < rD - a)
	{
		while (k < nR - hR)
		{
			++k;
			if (nD > 0)
				rD = CFixedPoint(hD - k) / CFixedPoint(nD);
			rR = DistributionRatio(hR + k, nR);
			if (!(rR < rD - b))
				break;
		}
	}
	k = std::min(std::max(k, share.m_Extra), cap);
	if (k < 1)
		return share;
	share.m_Count = k;
	const int32_t rest = hD - k - share.m_Extra;
	if (rest > 0)
		share.m_Keep = CFixedPoint(1) - std::min(CFixedPoint(k) / CFixedPoint(rest), CFixedPoint(1));
	return share;
}

int32_t GetDistributionKey(int32_t need, int32_t count, bool atWar)
{
	return need - count - (atWar ? 0 : 1000);
}

int InsertByKey(std::vector<int32_t>& keys, int32_t key)
{
	size_t at = 0;
	while (at < keys.size() && keys[at] >= key)
		++at;
	keys.insert(keys.begin() + static_cast<std::ptrdiff_t>(at), key);
	return static_cast<int>(at);
}

CFixedPoint GetFleetValue(int32_t weight, int32_t totalWeight, int32_t shipsThere, int32_t totalShips)
{
	CFixedPoint value;
	if (totalWeight > 0)
		value = CFixedPoint(weight) / CFixedPoint(totalWeight);
	if (totalShips > 0)
		value -= CFixedPoint(shipsThere) / CFixedPoint(totalShips);
	return value;
}

int32_t GetSubmarineSpare(bool hasCurrent, int32_t currentLoad, int32_t currentTally)
{
	if (!hasCurrent || currentLoad < 1)
		return -10000;
	return currentLoad - currentTally;
}

int32_t GetSubmarineGain(int32_t convoyLoad, int32_t tally, int32_t spare, int32_t ships)
{
	return convoyLoad - (tally + spare + ships);
}

int32_t GetAirUnitGain(const std::vector<int32_t>& counts, const std::vector<int>& specialTypes,
                       const std::vector<int32_t>& toNeed, const std::vector<int32_t>& toBalance,
                       const std::vector<int32_t>* fromNeed, const std::vector<int32_t>* fromBalance)
{
	int32_t gain = 0;
	for (int type : specialTypes)
	{
		if (type < 0 || static_cast<size_t>(type) >= counts.size())
			continue;
		const size_t t = static_cast<size_t>(type);
		const int32_t n = counts[t];
		if (n < 1)
			continue;
		const int32_t toLack = (t < toNeed.size() ? toNeed[t] : 0) - (t < toBalance.size() ? toBalance[t] : 0) - n;
		int32_t fromLack = -1000 + n;
		if (fromNeed != nullptr)
			fromLack = (t < fromNeed->size() ? (*fromNeed)[t] : 0) -
			           (fromBalance != nullptr && t < fromBalance->size() ? (*fromBalance)[t] : 0) + n;
		gain += toLack - fromLack;
	}
	return gain;
}

#include "ai/kyvai.h"

// Pending the theatre agents' interface.
void CKyvAI::DistributeDivisions() {}
void CKyvAI::DistributeFleets() {}
void CKyvAI::DistributeAirUnits() {}
