#pragma once
// Small air-group facts shared by the two halves of the military planner's air pass
// (aiunitairops.cpp, aiunitairopsmissions.cpp): the wing kind of a sub-unit, a group's
// wings by kind, its aggregate values and the current date. They allocate nothing.

#include "aimilitary/aiunitairopsrules.h"
#include "aimilitary/aiunitnavalhelpers.h"
#include "text/kyvdate.h"

#include <algorithm>
#include <vector>

namespace AIUnitAirOps
{
using AirOpsRules::EWing;
using AirOpsRules::SWingCounts;

// The definition indices of the wing kinds the rules tell apart, read once from the
// sub-unit database; a kind the database lacks has none and is never matched.
class CWingKinds
{
public:
	CWingKinds()
	{
		using DB = CSubUnitDataBase;
		const DB& database = CSubUnitDataBase::GetInstance();
		const DB::EWellKnown known[] = {DB::TACTICAL_BOMBER, DB::CAS,         DB::CAG,        DB::STRATEGIC_BOMBER,
		                                DB::NAVAL_BOMBER,    DB::INTERCEPTOR, DB::MULTI_ROLE, DB::TRANSPORT_PLANE};
		for (int kind = 0; kind < AirOpsRules::OTHER; ++kind)
			m_Index[kind] = database.GetWellKnown(known[kind]).GetIndex();
	}
	EWing KindOf(const CSubUnitDefinition& definition) const
	{
		const int index = definition.GetIndex();
		if (index > 0)
			for (int kind = 0; kind < AirOpsRules::OTHER; ++kind)
				if (m_Index[kind] == index)
					return static_cast<EWing>(kind);
		return AirOpsRules::OTHER;
	}
	SWingCounts Count(const CUnit& group) const
	{
		SWingCounts counts;
		for (const CSubUnit* wing : group)
			if (wing != nullptr)
				++counts[KindOf(wing->GetDefinition())];
		return counts;
	}

private:
	int m_Index[AirOpsRules::OTHER] = {};
};

// The value stands in the list (air groups, province ids).
template <class T, class V>
bool Contains(const std::vector<T>& list, const V& value)
{
	return std::find(list.begin(), list.end(), value) != list.end();
}

inline int32_t StrategicAttackOf(const CUnit& group)
{
	return group.GetCombined().GetStrategicAttack().GetRaw();
}
inline int32_t SeaAttackOf(const CUnit& group)
{
	return group.GetCombined().GetSeaAttack().GetRaw();
}
inline int32_t RangeOf(const CUnit& group)
{
	return group.GetCombined().GetRange().GetRaw();
}

inline CKyvDate HoursAfter(const CKyvDate& date, int hours)
{
	CKyvDate later = date;
	later.AddHours(hours);
	return later;
}
} // namespace AIUnitAirOps
