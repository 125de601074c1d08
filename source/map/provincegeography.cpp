// Where a province lies on the map: its regions, continent, theatre and nearby provinces.

#include "map/provincegeography.h"

#include "core/idmarks.h"
#include "map/map.h"
#include "map/province.h"
#include "map/provincetemplate.h"

void CProvinceGeography::RebuildNearby(const CProvinceTemplate* provinceTemplate, const CMap* map)
{
	if (!provinceTemplate || !map)
	{
		m_NearbyProvinces.clear();
		m_NearbyIds.clear();
		m_NearbyBuiltFor = {};
		return;
	}
	// The list follows from the map's neighbours alone, and a new game resets every
	// province six times: it is built again only when a template's shape, the map or its
	// provinces changed since.
	const SNearbyKey key{CProvinceTemplate::GetShapeSerial(), map, map->GetProvinceCount()};
	if (key == m_NearbyBuiltFor)
		return;
	m_NearbyBuiltFor = key;
	m_NearbyProvinces.clear();
	m_NearbyIds.clear();
	// Each province once, in the order first met: the ids taken are marked (a province is
	// the map's only one of its id), so that a province's test costs one look instead of
	// a search of the list so far. Every map province is reset at each new game and load.
	thread_local CIdMarks taken;
	taken.NewPass();
	taken.Reserve(static_cast<size_t>(map->GetProvinceCount()));
	auto add = [this, map](int id) {
		CProvince* province = map->FindProvince(id);
		if (province && taken.TakeFirst(static_cast<size_t>(id)))
		{
			m_NearbyProvinces.push_back(province);
			m_NearbyIds.push_back(province->GetId());
		}
	};
	for (const SAdjacency& adjacency : provinceTemplate->GetAdjacencies())
	{
		add(adjacency.province);
		const CProvinceTemplate* neighbour = map->FindTemplate(adjacency.province);
		if (!neighbour)
			continue;
		for (const SAdjacency& further : neighbour->GetAdjacencies())
			add(further.province);
	}
}
