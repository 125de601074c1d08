/*
 * Takes the shortage of each sub-unit type, nets it within its substitute group, then shares what
 * the group still lacks among its short types.
 */
#include "units/unitaistate.h"

#include "technology/subunitdefinitions.h"

#include <algorithm>

void CUnitAIState::ClearForceNeeds()
{
	std::fill(m_MissingForces.begin(), m_MissingForces.end(), 0);
	std::fill(m_MissingForcesPerGroup.begin(), m_MissingForcesPerGroup.end(), 0);
	std::fill(m_AllocatedForces.begin(), m_AllocatedForces.end(), 0);
}

// counted needs at least as many entries as wanted, since it is indexed without a check.
void CUnitAIState::WorkOutForceNeeds(const std::vector<int>& wanted, const std::vector<int>& counted)
{
	const int types = static_cast<int>(wanted.size());
	m_MissingForces.assign(wanted.size(), 0);
	m_MissingForcesPerGroup.assign(wanted.size(), 0);
	m_AllocatedForces.assign(wanted.size(), 0);
	const CSubUnitDataBase& database = CSubUnitDataBase::GetInstance();
	for (int j = 0; j < types; ++j)
	{
		const size_t index = static_cast<size_t>(j);
		// Negative for a surplus, which then offsets the shortages of other types in the group.
		m_MissingForces[index] = wanted[index] - counted[index];
		if (m_MissingForces[index] != 0)
		{
			const int group = database.GetSubstituteIndex(j);
			if (group >= 0 && group < types)
				m_MissingForcesPerGroup[static_cast<size_t>(group)] += m_MissingForces[index];
		}
	}
	// Each type takes what its group still misses, in type order.
	// What each group still misses, in a list the thread keeps between calls.
	thread_local std::vector<int> left;
	// A copy, so that sharing out leaves the group totals intact.
	left.assign(m_MissingForcesPerGroup.begin(), m_MissingForcesPerGroup.end());
	for (int j = 0; j < types; ++j)
	{
		const size_t index = static_cast<size_t>(j);
		if (m_MissingForces[index] <= 0)
			continue;
		const int group = database.GetSubstituteIndex(j);
		if (group < 0 || group >= types)
			continue;
		// Misses of 3, 2 and -1 in one group leave 4: the first type takes 3, the second 1.
		const int x = std::min(m_MissingForces[index], left[static_cast<size_t>(group)]);
		if (x > 0)
		{
			m_AllocatedForces[index] = x;
			left[static_cast<size_t>(group)] -= x;
		}
	}
}
