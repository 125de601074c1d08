#pragma once
// CMapWorld: the game world over the loaded map and the country database, as the game
// state's updates and the supply network see it. The neighbour ids of every province
// are copied once from the map's adjacency lists, so that the supply network walks
// plain id arrays.

#include "gamestate/gameworld.h"

#include <memory>
#include <vector>

class CKyvGraphics;
class CMap;
class CCountry;
class CCountryEnvironment;
class CProvince;

class CMapWorld : public CGameWorld
{
public:
	// The world answers the countries' questions about the running game (the date, who
	// plays which country, whether a game runs) while it lives, unless something else
	// (a test's game) answers them already.
	explicit CMapWorld(const CMap& map);
	~CMapWorld() override;
	CMapWorld(const CMapWorld&) = delete;
	CMapWorld& operator=(const CMapWorld&) = delete;

	// The provinces by id and the countries by index, as the game state keeps them.
	std::vector<CProvince*> GetProvinces() const;
	static std::vector<CCountry*> GetCountries();

	int GetProvinceSlotCount() const override;
	int GetCountrySlotCount() const override;
	bool CountryExists(int country) const override;
	CString GetCountryTagText(int country) const override;
	int GetNumberOfOwnedProvinces(int country) const override;
	int GetCapital(int country) const override;
	int GetController(int province) const override;
	std::span<const int> GetAdjacencies(int province) const override;
	CFixedPoint GetInfrastructure(int province) const override;
	// The province's own supply throughput and the needs of the units in it.
	CFixedPoint GetSupplyThroughput(int province) const override;
	void GetSupplyNeeds(int province, CFixedPoint& supplies, CFixedPoint& fuel) const override;
	int GetSupplyNeedStages() const override;
	void PrefetchSupplyNeeds(int province, int stage) const override;
	// The game state's weather manager over this map; it also sets the hour and month that
	// day and night are computed for in this hour.
	void WeatherHourlyUpdate() override;
	// Each province's own hourly, daily and monthly update (province 0, the placeholder,
	// and provinces without a map template have none).
	void ProvinceHourlyUpdate(int province) override;
	// All of them at once, by the map's walk over its provinces.
	void ProvincesHourlyUpdate() override;
	void ProvinceDailyUpdate(int province) override;
	void ProvinceMonthlyUpdate(int province) override;
	// What every province needs before the first hour of a game, new or loaded: latitude,
	// season and daylight; in a new game also the local modifier sum, its first revolt
	// risk and the rebels history placed (a loaded game's save holds both).
	void StartProvinces(bool newGame);
	// A loaded game's local modifier sums, once its owner areas and national modifiers
	// stand: the sum a save held, else a recalculation.
	void StartProvinceModifiers();
	// The province looks for its supply source again.
	void FindSupplyRoot(int province) override;
	// The country's hourly, daily and monthly steps (none for an index outside the
	// database), and the emptying of its day's trade and usage pools.
	void CountryHourlyUpdate(int country) override;
	void CountryDailyUpdate(int country) override;
	void CountryMonthlyUpdate(int country) override;
	void ClearDailyPools(int country) override;
	void ClearDistributionPools(int country) override;

private:
	// The province with a template at the id; null otherwise.
	CProvince* FindPlayedProvince(int province) const;

	const CMap& m_Map;
	// Every province's neighbours, one list after the other in id order: those of id
	// are m_NeighbourIds[m_NeighbourStart[id] .. m_NeighbourStart[id + 1]). One block
	// rather than a vector per province, as the supply spread walks them hourly.
	std::vector<int> m_NeighbourStart;
	std::vector<int> m_NeighbourIds;
	std::unique_ptr<CCountryEnvironment> m_pCountryEnvironment;
};

// The rule and modifier definitions that the databases are read against; built once,
// later calls change nothing.
void RegisterGameDefinitions();

// Loads the map as every command of the game does, so that the game's start and the
// query that dumps the map build the same world and write the same caches: the rule
// and modifier definitions (built once), the building types of the common folder
// (provinces and ports read their positions against them; withBuildings false when the
// caller has read them already), then the map of the map
// folder, which then marks its caches current. The graphics object shows the loading
// texts (may be null). A file the map needs that cannot be read, or a map that cannot
// be built from its files, throws CFileException whose message names the file; after
// a successful load the setup log holds one line with the map's digest.
std::unique_ptr<CMap> LoadGameMap(CKyvGraphics* graphics, bool withBuildings = true);

// The MD5 digest (32 hexadecimal characters) of the map's canonical dump: two loads
// with the same digest built the same world.
CString GetMapDigest(const CMap& map);
