#include "map/provinceunitorder.h"

#include "core/id.h"
#include "files/keywords.h"
#include "files/reader.h"
#include "files/writer.h"
#include "map/province.h"
#include "units/unit.h"
#include "units/unitorder.h"

#include <algorithm>
#include <unordered_map>
#include <utility>
#include <vector>

namespace
{
// The place in the save being written of each unit whose location it wrote.
std::unordered_map<const CUnit*, int>& WriteRanks()
{
	static std::unordered_map<const CUnit*, int> ranks;
	return ranks;
}

// The lists read from a save: the province, then the units' id types and numbers.
std::vector<std::vector<int>>& SavedLists()
{
	static std::vector<std::vector<int>> lists;
	return lists;
}

// The lists that a load of the save being written gives otherwise than they stand, as
// written: the province, then every unit's id type and number.
std::vector<std::vector<int>> ListsThatDiffer()
{
	std::vector<std::vector<int>> lists;
	const int count = CProvince::GetGameProvinceSlotCount();
	if (count == 0)
		return lists;
	const std::unordered_map<const CUnit*, int>& ranks = WriteRanks();
	std::vector<CUnit*> units;
	for (int id = 1; id < count; ++id)
	{
		CProvince* province = CProvince::FindGameProvince(id);
		if (province == nullptr || province->GetUnits().GetSize() < 2)
			continue;
		// Loaded, the list follows the units' places in the save; a unit without one (not
		// written) is not loaded at all, so the list differs too.
		units.clear();
		int last = -1;
		bool differs = false;
		for (CUnit* unit : province->GetUnits())
		{
			units.push_back(unit);
			const auto found = ranks.find(unit);
			differs = differs || found == ranks.end() || found->second < last;
			if (found != ranks.end())
				last = found->second;
		}
		if (!differs)
			continue;
		std::vector<int> list{id};
		for (const CUnit* unit : units)
			if (unit != nullptr)
				list.insert(list.end(), {unit->GetId().GetType(), unit->GetId().GetId()});
		lists.push_back(std::move(list));
	}
	return lists;
}
}  // namespace

bool CProvinceUnitsBlock::DiffersFromLoad()
{
	return !ListsThatDiffer().empty();
}

void CProvinceUnitsBlock::Write(CWriter& writer) const
{
	const int key = GetOrAddKeywordId("province");
	for (const std::vector<int>& list : ListsThatDiffer())
		writer.WriteIntVector(key, list);
}

void CProvinceUnitsBlock::ReadToken(CReader& reader, int key)
{
	if (reader.IsKey(key, "province"))
	{
		CList<int> values;
		if (reader.ReadIntList(values) && values.GetSize() >= 3)
			SavedLists().emplace_back(values.begin(), values.end());
	}
	else
		CPersistent::ReadToken(reader, key);
}

void ForgetUnitWriteOrder()
{
	WriteRanks().clear();
}

void NoteUnitLocationWritten(const CUnit& unit)
{
	std::unordered_map<const CUnit*, int>& ranks = WriteRanks();
	ranks[&unit] = static_cast<int>(ranks.size());
}

void ApplySavedProvinceUnitOrder()
{
	std::vector<std::vector<int>> lists;
	lists.swap(SavedLists());
	for (const std::vector<int>& list : lists)
		if (CProvince* province = CProvince::FindGameProvince(list.front()))
			ReorderUnits(province->GetUnits(), list, 1);
}

void ForgetSavedProvinceUnitOrder()
{
	SavedLists().clear();
}
