#include "../../common/logcapture.h"
#include "../../common/tempfolder.h"
#include "../samplecountries.h"
#include "../terrain/terraintesthelpers.h"

#include "log/logstream.h"
#include "markers/flagtexturemap.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace
{
namespace fs = std::filesystem;

TEST(FlagTextureMapGrid, RowsColumnsAndAtlasSizeByCountryCount)
{
	const CFlagTextureMap map(93, 64);
	struct SCase
	{
		int countries, rows, columns, width, height;
	};
	for (const SCase& c : {SCase{200, 16, 16, 2048, 1024}, SCase{64, 8, 8, 1024, 512}, SCase{65, 8, 16, 2048, 512},
	                       SCase{1, 1, 1, 128, 64}, SCase{8, 2, 4, 512, 128}, SCase{0, 1, 1, 128, 64}})
	{
		const CFlagTextureMap::SGrid grid = map.ComputeGrid(c.countries);
		EXPECT_EQ(grid.rows, c.rows) << c.countries;
		EXPECT_EQ(grid.columns, c.columns) << c.countries;
		EXPECT_EQ(grid.width, c.width) << c.countries;
		EXPECT_EQ(grid.height, c.height) << c.countries;
		// Every cell is 128 x 64.
		EXPECT_EQ(grid.width / grid.columns, 128) << c.countries;
		EXPECT_EQ(grid.height / grid.rows, 64) << c.countries;
	}
	EXPECT_EQ(CFlagTextureMap::NextPowerOfTwo(0), 1);
	EXPECT_EQ(CFlagTextureMap::NextPowerOfTwo(1), 1);
	EXPECT_EQ(CFlagTextureMap::NextPowerOfTwo(93), 128);
}

class FlagTextureMapTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		UseSampleCountries();
		fs::copy(fs::path(ZORV_FIXTURES) / "markers/flags", m_Folder.GetPath() / "flags", fs::copy_options::recursive);
		m_Folders.base = m_Folder.GetPath().string().c_str() + CString("/flags");
		m_Folders.cache = m_Folders.base;
	}
	void TearDown() override { UseSampleCountries(); }
	std::string Read(const char* name) const { return m_Folder.ReadFile(std::string("flags/") + name); }
	void Touch(const char* name, int seconds) const
	{
		const fs::path path = m_Folder.GetPath() / "flags" / name;
		fs::last_write_time(path, fs::last_write_time(m_Folder.GetPath() / "flags/flagfiles.txt") + std::chrono::seconds(seconds));
	}

	CTempFolder m_Folder;
	SFlagFolders m_Folders;
};

TEST_F(FlagTextureMapTest, TheFirstLoadComposesTheAtlasAndWritesTheCache)
{
	CCapturedLog log;
	CFlagTextureMap map(93, 64);
	EXPECT_TRUE(map.IsOutOfDate(m_Folders, CCountryDataBase::GetInstance()));
	EXPECT_TRUE(map.Load(m_Folders, CCountryDataBase::GetInstance(), nullptr));
	EXPECT_EQ(Read("flagfiles.txt"), "PowerOf2 GER.tga ENG.tga FRA.tga ITA.tga SOV.tga USA.tga REB.tga");
	// Eight countries with the null one: 2 rows of 4 cells, 512 x 128, a 32-bit TGA.
	EXPECT_EQ(map.GetGridSize(), std::make_pair(4, 2));
	const std::string atlas = Read("flagfiles.tga");
	ASSERT_EQ(atlas.size(), 18u + 512u * 128u * 4u);
	EXPECT_EQ(static_cast<uint8_t>(atlas[12]) | static_cast<uint8_t>(atlas[13]) << 8, 512);
	EXPECT_EQ(static_cast<uint8_t>(atlas[14]) | static_cast<uint8_t>(atlas[15]) << 8, 128);
	EXPECT_EQ(static_cast<uint8_t>(atlas[16]), 32);
	// GER (cell 0) is stretched nearest-neighbour: its left half red, its right half blue.
	const std::vector<uint32_t>& pixels = map.GetPixels();
	EXPECT_EQ(pixels[0], 0xFFFF0000u);
	EXPECT_EQ(pixels[63], 0xFFFF0000u);
	EXPECT_EQ(pixels[64], 0xFF0000FFu);
	EXPECT_EQ(pixels[63 * 512 + 127], 0xFF0000FFu);
	// ENG (cell 1) has no flag: opaque white. FRA (cell 2) is green and opaque.
	EXPECT_EQ(pixels[128 + 5], 0xFFFFFFFFu);
	EXPECT_EQ(pixels[256 + 5], 0xFF00FF00u);
	for (const char* tag : {"ENG", "ITA", "SOV", "USA", "REB"})
		EXPECT_EQ(log.Count(LOG_ERROR, std::string("Missing flag for ") + tag + "\n"), 1) << tag;
	EXPECT_FALSE(log.Has(LOG_ERROR, "Missing flag for GER"));
	// Files of no country are not read: the stray XYZ.tga and GER.tga.bak give nothing.
	EXPECT_FALSE(log.Has(LOG_ERROR, "XYZ"));
	EXPECT_FALSE(log.Has(LOG_ERROR, "bak"));
}

TEST_F(FlagTextureMapTest, ALaterLoadReadsTheCacheUntilAFlagOrTheListChanges)
{
	CFlagTextureMap first(93, 64);
	ASSERT_TRUE(first.Load(m_Folders, CCountryDataBase::GetInstance(), nullptr));
	CFlagTextureMap second(93, 64);
	EXPECT_FALSE(second.Load(m_Folders, CCountryDataBase::GetInstance(), nullptr));
	EXPECT_TRUE(second.GetPixels().empty());
	EXPECT_EQ(second.GetCellOrigin(3), std::make_pair(0.5f, 0.0f));
	// A flag of the same time as the list is up to date; a later one is not.
	Touch("GER.tga", 0);
	EXPECT_FALSE(second.IsOutOfDate(m_Folders, CCountryDataBase::GetInstance()));
	Touch("GER.tga", 5);
	EXPECT_TRUE(second.IsOutOfDate(m_Folders, CCountryDataBase::GetInstance()));
	EXPECT_TRUE(second.Load(m_Folders, CCountryDataBase::GetInstance(), nullptr));
	// (The touched flag stands in the future: set it back to the new list's time.)
	Touch("GER.tga", 0);
	EXPECT_FALSE(second.IsOutOfDate(m_Folders, CCountryDataBase::GetInstance()));
	// A flag added for a country that had none is newer than the list.
	std::filesystem::copy_file(m_Folder.GetPath() / "flags/FRA.tga", m_Folder.GetPath() / "flags/ITA.tga");
	Touch("ITA.tga", 5);
	EXPECT_TRUE(second.IsOutOfDate(m_Folders, CCountryDataBase::GetInstance()));
	EXPECT_TRUE(second.Load(m_Folders, CCountryDataBase::GetInstance(), nullptr));
	// The same names in another order place other flags in the cells: made again.
	CCountryDataBase::GetInstance().SwapCountries(1, 3);
	EXPECT_TRUE(second.IsOutOfDate(m_Folders, CCountryDataBase::GetInstance()));
}

TEST_F(FlagTextureMapTest, ADamagedCacheIsMadeAgain)
{
	for (const char* text : {"", "GER.tga ENG.tga", "PowerOf2 GER.tga"})
	{
		CFlagTextureMap map(93, 64);
		map.Load(m_Folders, CCountryDataBase::GetInstance(), nullptr);
		m_Folder.WriteFile("flags/flagfiles.txt", text);
		EXPECT_TRUE(map.IsOutOfDate(m_Folders, CCountryDataBase::GetInstance())) << text;
	}
	CFlagTextureMap map(93, 64);
	map.Load(m_Folders, CCountryDataBase::GetInstance(), nullptr);
	fs::remove(m_Folder.GetPath() / "flags/flagfiles.tga");
	EXPECT_TRUE(map.IsOutOfDate(m_Folders, CCountryDataBase::GetInstance()));
}

TEST_F(FlagTextureMapTest, CellOriginsAreBounded)
{
	CFlagTextureMap map(93, 64);
	EXPECT_EQ(map.GetCellOrigin(1), std::make_pair(0.0f, 0.0f));
	map.Load(m_Folders, CCountryDataBase::GetInstance(), nullptr);
	EXPECT_EQ(map.GetCellOrigin(0), std::make_pair(0.0f, 0.0f));
	EXPECT_EQ(map.GetCellOrigin(1), std::make_pair(0.0f, 0.0f));
	EXPECT_EQ(map.GetCellOrigin(2), std::make_pair(0.25f, 0.0f));
	EXPECT_EQ(map.GetCellOrigin(5), std::make_pair(0.0f, 0.5f));
	EXPECT_EQ(map.GetCellOrigin(7), std::make_pair(0.5f, 0.5f));
	// Beyond the 8 cells (a tag registered after the atlas): the first cell, not past the table.
	EXPECT_EQ(map.GetCellOrigin(9), std::make_pair(0.0f, 0.0f));
	EXPECT_EQ(map.GetCellOrigin(100000), std::make_pair(0.0f, 0.0f));
	EXPECT_EQ(map.GetCellOrigin(-4), std::make_pair(0.0f, 0.0f));
}
}  // namespace

namespace
{
TEST_F(FlagTextureMapTest, WithADeviceTheAtlasIsUploadedWithItsMipLevels)
{
	TerrainTest::CNullGraphics graphics;
	graphics.Make();
	{
		CFlagTextureMap map(93, 64);
		EXPECT_TRUE(map.Load(m_Folders, CCountryDataBase::GetInstance(), graphics.Get()));
		// The loading screen tells what it does.
		ASSERT_FALSE(graphics.Get()->GetLoadingTexts().empty());
		CTexture* atlas = map.GetTexture();
		ASSERT_NE(atlas, nullptr);
		// 512 x 128 down to 1 x 1: ten levels; GER's red at the top left of the first.
		EXPECT_EQ(atlas->GetLevelWidth(0), 512u);
		EXPECT_EQ(atlas->GetLevelHeight(0), 128u);
		EXPECT_EQ(atlas->GetLevelCount(), 10u);
		EXPECT_EQ(atlas->GetLevelPixels(0)[0], 0xFFFF0000u);
		// A second start uploads the cached picture alike.
		CFlagTextureMap cached(93, 64);
		EXPECT_FALSE(cached.Load(m_Folders, CCountryDataBase::GetInstance(), graphics.Get()));
		ASSERT_NE(cached.GetTexture(), nullptr);
		EXPECT_EQ(cached.GetTexture()->GetLevelPixels(0)[64], 0xFF0000FFu);
	}
	graphics.Release();
}
} // namespace
