#pragma once
// A walk over a list of province ids in list order that asks for the provinces' memory a
// batch ahead. A country's province list runs through thousands of provinces spread over
// the running game's province table; visited one at a time, each province costs a few
// waits on memory. Here the ids of a batch are gathered first and each province's daily
// fields are requested (the list's own nodes are read meanwhile), then the local
// modifier values, and only then are the provinces visited (visit(province, id)), in the
// same order as a plain walk. Ids outside the running game's province table, and empty slots, are skipped.
//
// The ids of a batch are read before its provinces are visited, so the visit must not
// change the list it walks (the daily walks only read provinces, or change a province
// without changing who owns or controls it).

#include "core/list.h"
#include "map/province.h"

template <class Visit>
void ForEachProvinceBatched(const CList<int>& ids, Visit&& visit)
{
	constexpr int BATCH = 16;
	CProvince* batch[BATCH];
	int batchIds[BATCH];
	int count = 0;
	const int slots = CProvince::GetGameProvinceSlotCount();
	auto flush = [&]() {
		for (int i = 0; i < count; ++i)
			batch[i]->PrefetchLocalValues();
		for (int i = 0; i < count; ++i)
			visit(*batch[i], batchIds[i]);
		count = 0;
	};
	for (int id : ids)
	{
		if (id <= 0 || id >= slots)
			continue;
		CProvince* province = CProvince::FindGameProvince(id);
		if (province == nullptr)
			continue;
		province->PrefetchDailyFields();
		batch[count] = province;
		batchIds[count++] = id;
		if (count == BATCH)
			flush();
	}
	flush();
}
