#pragma once
// CProvinceGeography: where a province lies on the map beyond its own shape: the regions
// and the continent it belongs to, the theatre that commands it, and its nearby provinces
// (those within two steps of its neighbours, each once, in the order first met), which the
// daily presence pass walks. The map and the strategic layer place the province; the
// nearby list is built from the map's templates and kept while they stay.

#include "core/id.h"
#include "core/list.h"

#include <cstdint>
#include <vector>

class CContinent;
class CMap;
class CProvince;
class CProvinceTemplate;
class CRegion;

class CProvinceGeography
{
public:
	// The provinces within two steps, the province itself among them when it has neighbours.
	const std::vector<CProvince*>& GetNearbyProvinces() const { return m_NearbyProvinces; }
	// Their ids, in the same order: a walk that keeps what it learns of a province by id
	// reads the id here instead of in the province.
	const std::vector<int>& GetNearbyIds() const { return m_NearbyIds; }
	// Builds the nearby list of a province of the template on the map again, unless it
	// was built for the same templates' shapes, map and province count; empty without
	// either.
	void RebuildNearby(const CProvinceTemplate* provinceTemplate, const CMap* map);

	CContinent* GetContinent() const { return m_pContinent; }
	void SetContinent(CContinent* continent) { m_pContinent = continent; }
	// The regions in the order the province joined them.
	const CList<CRegion*>& GetRegions() const { return m_Regions; }
	// A region joins once; nothing for null.
	void AddRegion(CRegion* region)
	{
		if (region && !m_Regions.Contains(region))
			m_Regions.AddTail(region);
	}
	// The first region, null without regions.
	CRegion* GetFirstRegion() const { return m_Regions.IsEmpty() ? nullptr : m_Regions.GetHeadData(); }

	const CID& GetTheatre() const { return m_Theatre; }
	void SetTheatre(const CID& theatre) { m_Theatre = theatre; }

private:
	// What the nearby list was built from: the templates' shape serial, the map and its
	// province count.
	struct SNearbyKey
	{
		uint64_t shapeSerial = 0;
		const CMap* map = nullptr;
		int provinceCount = -1;
		bool operator==(const SNearbyKey&) const = default;
	};

	CList<CRegion*> m_Regions;   // not owned
	CContinent* m_pContinent = nullptr;
	// The daily pass reads the nearby list of every province.
	std::vector<CProvince*> m_NearbyProvinces;   // not owned
	std::vector<int> m_NearbyIds;
	SNearbyKey m_NearbyBuiltFor;
	CID m_Theatre;
};
