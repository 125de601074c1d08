// The sample map of data/map, loaded from a copy: the pass's invariants, and the same
// map again from the caches it wrote.

#include "maptesthelpers.h"

#include "../defstesthelpers.h"
#include "../modifier_test_helpers.h"
#include "map/building.h"
#include "map/province.h"
#include "map/provincebuilding.h"
#include "technology/technologydatabase.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace MapTest;
namespace fs = std::filesystem;

namespace
{
const std::string DATA = ZORV_DATA;

class SampleMap : public ::testing::Test
{
protected:
	void SetUp() override
	{
		if (!fs::exists(DATA + "/map/default.map"))
			GTEST_SKIP() << "no sample map in " << DATA << "/map";
		ModifierTest::ResetModifierDefinitions();
		LoadBuildings();
		fs::copy(DATA + "/map", m_Folder / "map", fs::copy_options::recursive);
		fs::remove_all(m_Folder / "map/cache");
		fs::create_directories(m_Folder / "map/cache");
	}
	void TearDown() override
	{
		CProvinceBuilding::SetInfrastructureHandler(nullptr);
		CBuildingDataBase::DestroyInstance();
		CTechnologyDataBase::DestroyInstance();
		ModifierTest::ResetModifierDefinitions();
	}

	static void LoadBuildings()
	{
		const std::string buildings = DATA + "/common/buildings.txt";
		if (fs::exists(buildings))
		{
			std::ifstream in(buildings, std::ios::binary);
			const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
			CMemorySource source(text, false, "buildings.txt");
			CBuildingDataBase::GetInstance().Load(source.Reader());
		}
	}

	CTempFolder m_Folder{"map-sample"};
};

int CountPorts(const CMap& map)
{
	int ports = 0;
	for (int id = 0; id < map.GetProvinceCount(); ++id)
		if (map.GetProvince(id)->GetPort())
			++ports;
	return ports;
}
}  // namespace

TEST_F(SampleMap, LoadsWholeAndAgainFromItsCaches)
{
	const std::string path = m_Folder / "map";
	std::string coldDump;
	{
		CCapturedLog log;
		auto map = LoadMap(path);
		ASSERT_TRUE(map->IsLoaded());
		const int count = map->GetMaxProvinces();
		EXPECT_EQ(map->GetTemplateCount(), count);
		EXPECT_EQ(map->GetProvinceCount(), count);
		int seas = 0;
		for (int id = 1; id < count; ++id)
		{
			const CProvinceTemplate& provinceTemplate = *map->GetTemplate(id);
			EXPECT_EQ(map->GetProvince(id)->GetId(), id);
			EXPECT_EQ(map->GetProvince(id)->GetTemplate(), &provinceTemplate);
			EXPECT_NE(provinceTemplate.GetTerrain(), nullptr) << id;
			if (provinceTemplate.IsLand())
				EXPECT_NE(map->GetProvince(id)->GetContinent(), nullptr) << id;
			else
				++seas;
		}
		EXPECT_EQ(seas, static_cast<int>(map->GetSeaStarts().size()));
		EXPECT_GT(map->GetNavalNodeCount(), 0);
		// Every position of the sample lies in its own province.
		EXPECT_FALSE(log.Has(LOG_ERROR, "Unit position outside province"));
		EXPECT_FALSE(log.Has(LOG_ERROR, "File exception"));
		EXPECT_FALSE(log.Has(LOG_ERROR, "Continent unassigned"));
		EXPECT_TRUE(log.Has(LOG_SETUP, "Adjacencies for "));
		coldDump = map->GetCanonicalDump().GetStdString();
		ASSERT_TRUE(map->WriteTimeFile());
	}
	CCapturedLog log;
	auto map = LoadMap(path);
	ASSERT_TRUE(map->IsLoaded());
	EXPECT_FALSE(map->AreCachesOutOfDate());
	EXPECT_FALSE(log.Has(LOG_SETUP, "Adjacencies for "));
	EXPECT_EQ(map->GetCanonicalDump().GetStdString(), coldDump);
}

TEST_F(SampleMap, CachesWrittenOverOtherBuildingTypesAreNeverTaken)
{
	// A load that knew no naval base (its building types read without the modifier
	// definitions) found no port, fewer naval nodes and other coast costs; its caches
	// must not reach a load that knows it, nor the other way round.
	const std::string path = m_Folder / "map";
	std::string withPorts;
	{
		auto map = LoadMap(path);
		ASSERT_TRUE(map->IsLoaded());
		EXPECT_EQ(CountPorts(*map), 8);
		EXPECT_EQ(map->GetNavalNodeCount(), 21);
		withPorts = map->GetCanonicalDump().GetStdString();
		ASSERT_TRUE(map->WriteTimeFile());
	}
	CBuildingDataBase::DestroyInstance();
	std::string withoutPorts;
	{
		auto map = LoadMap(path);
		ASSERT_TRUE(map->IsLoaded());
		EXPECT_TRUE(map->AreCachesOutOfDate());
		EXPECT_EQ(CountPorts(*map), 0);
		EXPECT_EQ(map->GetNavalNodeCount(), 13);
		withoutPorts = map->GetCanonicalDump().GetStdString();
		ASSERT_TRUE(map->WriteTimeFile());
	}
	// Only a lost adjacency cache, the rest current: still nothing of the other world.
	LoadBuildings();
	{
		auto map = LoadMap(path);
		ASSERT_TRUE(map->WriteTimeFile());
	}
	fs::remove(m_Folder / "map/cache/adjacencies.bin");
	CBuildingDataBase::DestroyInstance();
	{
		auto map = LoadMap(path);
		EXPECT_EQ(map->GetCanonicalDump().GetStdString(), withoutPorts);
		ASSERT_TRUE(map->WriteTimeFile());
	}
	LoadBuildings();
	CLogCapture log;
	auto map = LoadMap(path);
	EXPECT_EQ(map->GetCanonicalDump().GetStdString(), withPorts);
	EXPECT_NE(withPorts, withoutPorts);
}
