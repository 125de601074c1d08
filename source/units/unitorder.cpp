/*
 * Rebuilds a unit list in a saved order by moving units from a working copy into a new sequence,
 * then refilling the list.
 */
#include "units/unitorder.h"

#include "core/id.h"
#include "units/unit.h"

#include <algorithm>

void ReorderUnits(CList<CUnit*>& units, const std::vector<int>& idPairs, size_t first)
{
	std::vector<CUnit*> ordered;
	ordered.reserve(static_cast<size_t>(units.GetSize()));
	std::vector<CUnit*> rest;
	for (CUnit* unit : units)
		if (unit != nullptr)
			rest.push_back(unit);
	for (size_t at = first; at + 1 < idPairs.size(); at += 2)
	{
		const CID id(idPairs[at], idPairs[at + 1]);
		const auto found =
			std::find_if(rest.begin(), rest.end(), [&id](const CUnit* unit) { return unit != nullptr && unit->GetId() == id; });
		if (found == rest.end())
			continue;
		// The emptied slot keeps a repeated pair from adding the unit twice and leaves only
		// unnamed units for the last pass.
		ordered.push_back(*found);
		*found = nullptr;
	}
	for (CUnit* unit : rest)
		if (unit != nullptr)
			ordered.push_back(unit);
	units.RemoveAll();
	for (CUnit* unit : ordered)
		units.AddTail(unit);
}
