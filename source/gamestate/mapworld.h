#pragma once
// CMapWorld: the game world over the loaded map and the country database, as the game
// state's updates and the supply network see it. The neighbour ids of every province
// are copied once from the map's adjacency lists, so that the supply network walks
// plain id arrays.

#include "gamestate/gameworld.h"

#include <vector>

class CMap;
class CCountry;
class CProvince;

class CMapWorld : public CGameWorld
{
public:
	explicit CMapWorld(const CMap& map);

	// The provinces by id and the countries by index, as the game state keeps them.
	std::vector<CProvince*> GetProvinces() const;
	static std::vector<CCountry*> GetCountries();

	int GetProvinceSlotCount() const override;
	int GetCountrySlotCount() const override;
	bool CountryExists(int country) const override;
	CString GetCountryTagText(int country) const override;
	int GetCapital(int country) const override;
	int GetController(int province) const override;
	std::span<const int> GetAdjacencies(int province) const override;
	CFixedPoint GetInfrastructure(int province) const override;

private:
	const CMap& m_Map;
	std::vector<std::vector<int>> m_Neighbours;
};
