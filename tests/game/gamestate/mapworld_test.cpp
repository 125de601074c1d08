#include "gamestate/mapworld.h"

#include "core/exception.h"
#include "core/md5.h"
#include "country/countryenvironment.h"
#include "country/countrysetup.h"
#include "country/countrytag.h"
#include "gamestate/currentgamestate.h"
#include "map/building.h"
#include "map/map.h"
#include "map/province.h"
#include "supply/supplynetwork.h"
#include "defs/defines.h"
#include "lua/luainterface.h"
#include "map/weather.h"

#include "../../common/tempfolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

// The sample map and countries seen through the world adapter: neighbours both ways,
// the country list, and supply distances spreading over the map's adjacencies.
TEST(MapWorld, SampleDataFeedsTheGameState)
{
	LoadCountryData(CString(ZORV_DATA) + "/common");
	// A copy of the map: loading writes its caches beside the map files.
	CTempFolder folder("zorv-mapworld");
	std::filesystem::copy(std::filesystem::path(ZORV_DATA) / "map", folder.GetPath() / "map",
	                      std::filesystem::copy_options::recursive);
	std::unique_ptr<CMap> map(CMap::CreateFromFolder((folder / "map").c_str(), nullptr));
	ASSERT_GT(map->GetProvinceCount(), 1);
	CMapWorld world(*map);
	EXPECT_EQ(world.GetProvinceSlotCount(), map->GetProvinceCount());

	int links = 0;
	for (int id = 1; id < world.GetProvinceSlotCount(); ++id)
		for (int neighbour : world.GetAdjacencies(id))
		{
			const std::span<const int> back = world.GetAdjacencies(neighbour);
			EXPECT_NE(std::find(back.begin(), back.end(), id), back.end()) << id << " " << neighbour;
			++links;
		}
	EXPECT_GT(links, 0);
	EXPECT_TRUE(world.GetAdjacencies(-1).empty());
	EXPECT_TRUE(world.GetAdjacencies(world.GetProvinceSlotCount()).empty());

	DestroyCurrentGameState();
	CCurrentGameState* state = GetCurrentGameState();
	state->SetCountries(CMapWorld::GetCountries());
	state->SetProvinces(world.GetProvinces());
	state->SetWorld(&world);
	EXPECT_EQ(state->GetCountryCount(), CCountryDataBase::GetInstance().GetCount());

	// One network over the whole map from the first province with neighbours: the
	// distances spread along the map's adjacencies (no history is run here, so the
	// provinces have no controllers to take roots from).
	int root = 1;
	while (root < world.GetProvinceSlotCount() && world.GetAdjacencies(root).empty())
		++root;
	ASSERT_LT(root, world.GetProvinceSlotCount());
	for (int id = 1; id < world.GetProvinceSlotCount(); ++id)
		state->GetProvince(id)->SetSupplySource(root);
	state->RecalculateSupplyDistances();
	int reached = 0;
	for (int id = 1; id < world.GetProvinceSlotCount(); ++id)
	{
		const SProvinceSupply& supply = state->GetSupplyNetwork().GetProvince(id);
		if (id != root && supply.m_Distance < CSupplyNetwork::UNREACHED)
		{
			++reached;
			EXPECT_GT(supply.m_Hops, 0) << id;
		}
	}
	EXPECT_GE(reached, static_cast<int>(world.GetAdjacencies(root).size()));

	// The short look at a province's bases and points answers as its whole record does.
	state->GetProvince(root)->SetPoints(7);
	const CCountryEnvironment& environment = GetCountryEnvironment();
	for (int id = 0; id <= world.GetProvinceSlotCount(); ++id)
	{
		int points = -1;
		int naval = -1;
		int air = -1;
		const SCountryProvince* record = environment.GetProvince(id);
		ASSERT_EQ(environment.GetProvinceBases(id, points, naval, air), record != nullptr) << id;
		if (record == nullptr)
			continue;
		EXPECT_EQ(points, record->m_VictoryPoints) << id;
		EXPECT_EQ(naval, record->m_NavalBase) << id;
		EXPECT_EQ(air, record->m_AirBase) << id;
	}
	int points = 0;
	int naval = 0;
	int air = 0;
	ASSERT_TRUE(environment.GetProvinceBases(root, points, naval, air));
	EXPECT_EQ(points, 7);
	state->SetWorld(nullptr);
	DestroyCurrentGameState();
}

namespace
{
// Runs in a scratch copy of the sample's building types and map, as the working folder.
class CGameMapFolder
{
public:
	CGameMapFolder()
	{
		namespace fs = std::filesystem;
		fs::copy(fs::path(ZORV_DATA) / "map", m_Folder.GetPath() / "map", fs::copy_options::recursive);
		fs::remove_all(m_Folder.GetPath() / "map/cache");
		fs::create_directories(m_Folder.GetPath() / "common");
		fs::copy_file(fs::path(ZORV_DATA) / "common/buildings.txt", m_Folder.GetPath() / "common/buildings.txt");
		m_Previous = fs::current_path();
		fs::current_path(m_Folder.GetPath());
	}
	~CGameMapFolder()
	{
		std::filesystem::current_path(m_Previous);
		CBuildingDataBase::DestroyInstance();
	}
	CGameMapFolder(const CGameMapFolder&) = delete;
	CGameMapFolder& operator=(const CGameMapFolder&) = delete;

private:
	CTempFolder m_Folder{"zorv-gamemap"};
	std::filesystem::path m_Previous;
};
}  // namespace

// The one map load of the game's start and of --dump-map: the building types read with
// the modifier definitions, so the naval base and its ports are found.
TEST(MapWorld, LoadGameMapFindsThePortsAndMarksTheCachesCurrent)
{
	CGameMapFolder folder;
	std::string digest;
	{
		std::unique_ptr<CMap> map = LoadGameMap(nullptr);
		ASSERT_TRUE(map->IsLoaded());
		int ports = 0;
		for (int id = 0; id < map->GetProvinceCount(); ++id)
			if (map->GetProvince(id)->GetPort())
				++ports;
		EXPECT_EQ(ports, 8);
		EXPECT_EQ(map->GetNavalNodeCount(), 21);
		digest = GetMapDigest(*map).GetStdString();
		EXPECT_EQ(digest.size(), 32u);
	}
	EXPECT_TRUE(std::filesystem::exists("map/cache/time"));
	std::unique_ptr<CMap> map = LoadGameMap(nullptr);
	EXPECT_FALSE(map->AreCachesOutOfDate());
	EXPECT_EQ(GetMapDigest(*map).GetStdString(), digest);
}

// The dump handed out in pieces, however small, is the whole dump in order (its naval
// table cut into runs of values too), and the map's digest is the MD5 of that text.
TEST(MapWorld, TheDumpInPiecesIsTheWholeDumpAndTheDigestItsMd5)
{
	CGameMapFolder folder;
	std::unique_ptr<CMap> map = LoadGameMap(nullptr);
	ASSERT_TRUE(map->IsLoaded());
	const std::string dump = map->GetCanonicalDump().GetStdString();
	const size_t naval = dump.rfind("\nnaval ");
	ASSERT_NE(naval, std::string::npos);
	const size_t navalValues = static_cast<size_t>(std::count(dump.begin() + static_cast<std::ptrdiff_t>(naval + 1), dump.end(), ' '));
	ASSERT_GT(navalValues, 100u);
	for (const size_t pieceSize : {size_t{1}, size_t{16}, size_t{1000}})
	{
		std::string joined;
		size_t pieces = 0;
		size_t navalPieces = 0;
		map->WriteCanonicalDump(
			[&](const char* data, size_t size) {
				EXPECT_GT(size, 0u);
				navalPieces += joined.size() > naval;
				joined.append(data, size);
				++pieces;
			},
			pieceSize);
		EXPECT_EQ(joined, dump) << pieceSize;
		EXPECT_GT(pieces, dump.size() / (pieceSize + 400)) << pieceSize;
		// At most pieceSize / 7 naval values (one at least) a piece.
		EXPECT_GE(navalPieces, navalValues / std::max<size_t>(pieceSize / 7, 1)) << pieceSize;
	}
	MD5 whole;
	whole.update(dump.data(), static_cast<unsigned>(dump.size()));
	whole.finalize();
	EXPECT_EQ(GetMapDigest(*map).GetStdString(), whole.hex_digest().GetStdString());
}

TEST(MapWorld, LoadGameMapThrowsNamingTheFileItCannotRead)
{
	for (const char* file : {"common/buildings.txt", "map/default.map", "map/provinces.bmp", "map/terrain.bmp",
	                         "map/definition.csv", "map/adjacencies.csv", "map/positions.txt"})
	{
		SCOPED_TRACE(file);
		CGameMapFolder folder;
		std::filesystem::remove(file);
		try
		{
			LoadGameMap(nullptr);
			ADD_FAILURE() << "the map loaded without " << file;
		}
		catch (const CFileException& exception)
		{
			EXPECT_NE(exception.GetDescription().Find(CString(file)), -1) << exception.GetDescription();
		}
	}
}

// The world's weather hook runs the game state's weather manager over the sample map:
// the winter zone starts a front in winter, the zone whose mask names no season never
// does, and the front is in the game state's "weather" save block.
TEST(MapWorld, WeatherHookStartsTheSampleWinterFront)
{
	std::ifstream file(std::string(ZORV_DATA) + "/common/defines.lua");
	std::stringstream text;
	text << file.rdbuf();
	ASSERT_EQ(GetLuaState(0)->RunString(CString(text.str().c_str())), 0);
	CDefines::DestroyInstance();
	CDefines::GetInstance()->ReadFromLua();

	CTempFolder folder("zorv-mapworld-weather");
	std::filesystem::copy(std::filesystem::path(ZORV_DATA) / "map", folder.GetPath() / "map",
	                      std::filesystem::copy_options::recursive);
	std::unique_ptr<CMap> map(CMap::CreateFromFolder((folder / "map").c_str(), nullptr));
	CMapWorld world(*map);
	int winter = 0;
	int never = 0;
	for (const auto& [id, mask] : map->GetLowPressureZones())
	{
		if (mask == 16)
			winter = id;
		if (mask == 1)
			never = id;
	}
	ASSERT_NE(winter, 0);
	ASSERT_NE(never, 0);

	for (int season = 1; season <= 4; ++season)
	{
		DestroyCurrentGameState();
		CCurrentGameState* state = GetCurrentGameState();
		state->SetWorld(&world);
		for (int id = 1; id < map->GetProvinceCount(); ++id)
		{
			map->GetProvince(id)->GetWeather().Reset();
			map->GetProvince(id)->SetSeason(season);
		}
		world.WeatherHourlyUpdate();
		bool fromWinter = false;
		for (const auto& front : state->GetWeatherManager().GetFronts())
		{
			EXPECT_NE(front->GetHome()->GetId(), never) << "season " << season;
			fromWinter = fromWinter || front->GetHome()->GetId() == winter;
		}
		EXPECT_EQ(fromWinter, season == 4) << "season " << season;
		state->SetWorld(nullptr);
	}
	DestroyCurrentGameState();
	CDefines::DestroyInstance();
	GetLuaState(0)->RunString("defines = nil");
}
