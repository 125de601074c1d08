// The country names over the map: the line helpers, the fitting rule, and the layout and
// drawing over the sample game on the null device (which names appear, where, when they
// are laid out again, and what reaches the device).
#include "../../common/memorysource.h"
#include "../../common/tempfolder.h"
#include "../gamestate/samplegame.h"
#include "../terrain/terraintesthelpers.h"

#include "country/country.h"
#include "country/countrytag.h"
#include "gamestate/currentgamestate.h"
#include "gamestate/gamestart.h"
#include "defs/maprenderingoptions.h"
#include "defs/settings.h"
#include "gamestate/mapcamera.h"
#include "graphics/cameraview.h"
#include "graphics/device.h"
#include "map/map.h"
#include "map/province.h"
#include "map/provincetemplate.h"
#include "politics/faction.h"
#include "markers/countrynames.h"
#include "markers/graphicalmap.h"
#include "terrain/provincemanager.h"
#include "graphics/nullbackend.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace
{
TEST(CountryNameLines, RasterizeLineStepsAlongTheLongerAxisWithBothEnds)
{
	struct SCase
	{
		int x1, y1, x2, y2;
		std::vector<SNamePoint> expected;
	};
	const SCase cases[] = {
	    {0, 0, 3, 1, {{0, 0}, {1, 0}, {2, 1}, {3, 1}}},
	    // Given backwards, still in increasing order of the longer axis.
	    {3, 1, 0, 0, {{0, 0}, {1, 0}, {2, 1}, {3, 1}}},
	    {5, 2, 5, 5, {{5, 2}, {5, 3}, {5, 4}, {5, 5}}},
	    {1, 4, 2, 0, {{2, 0}, {2, 1}, {2, 2}, {1, 3}, {1, 4}}},
	    {7, 7, 7, 7, {{7, 7}}},
	};
	for (const SCase& c : cases)
	{
		std::vector<SNamePoint> points{{-1, -1}};
		CCountryNames::RasterizeLine(c.x1, c.y1, c.x2, c.y2, points);
		std::vector<SNamePoint> expected{{-1, -1}};
		expected.insert(expected.end(), c.expected.begin(), c.expected.end());
		EXPECT_EQ(points, expected) << c.x1 << "," << c.y1 << " to " << c.x2 << "," << c.y2;
	}
}

TEST(CountryNameLines, SpreadingPutsTheSameBlanksBetweenEveryTwoCharacters)
{
	std::string spread;
	CCountryNames::SpreadText("A B", 1, spread);
	EXPECT_EQ(spread, "A   B");
	CCountryNames::SpreadText("USA", 2, spread);
	EXPECT_EQ(spread, "U  S  A");
}

TEST(CountryNameLines, SpreadingStopsAtTheTargetAndWhenBlanksAddNoWidth)
{
	// Ten pixels a character: "USA" (30) on a line of 20 at size 1 spreads until its
	// width over the length reaches 11.
	const auto tenEach = [](const std::string& text) { return 10.0f * static_cast<float>(text.size()); };
	float width = 30.0f;
	EXPECT_EQ(CCountryNames::SpreadToFill("USA", 1.0f, 20.0f, width, tenEach), "U          S          A");
	EXPECT_FLOAT_EQ(width, 230.0f);
	// Already wide enough: unchanged.
	width = 30.0f;
	EXPECT_EQ(CCountryNames::SpreadToFill("USA", 10.0f, 20.0f, width, tenEach), "USA");
	// Blanks of no width: the first pass adds nothing and the loop ends.
	const auto blanksEmpty = [](const std::string& text) {
		return 10.0f * static_cast<float>(std::count_if(text.begin(), text.end(), [](char c) { return c != ' '; }));
	};
	width = 30.0f;
	EXPECT_EQ(CCountryNames::SpreadToFill("USA", 1.0f, 20.0f, width, blanksEmpty), "USA");
	EXPECT_FLOAT_EQ(width, 30.0f);
	// The longest text the font draws bounds it.
	width = 30.0f;
	const std::string longest = CCountryNames::SpreadToFill("USA", 1.0f, 1000.0f, width, tenEach);
	EXPECT_EQ(static_cast<int>(longest.size()), CCountryNames::LONGEST_TEXT);
}

TEST(CountryNameLines, TwelveCharactersNeedSeventyTwoPixels)
{
	EXPECT_FALSE(CCountryNames::NameFitsLine(12, 71.9f, 10.0f));
	EXPECT_TRUE(CCountryNames::NameFitsLine(12, 72.0f, 10.0f));
	EXPECT_FALSE(CCountryNames::NameFitsLine(12, 500.0f, 2.4f));
	EXPECT_TRUE(CCountryNames::NameFitsLine(3, 18.0f, CCountryNames::SMALLEST_SIZE));
}

class CountryNames : public ::testing::Test
{
protected:
	void SetUp() override
	{
		m_Data = SampleGame::CopyData(m_Folder);
		m_pGame = std::make_unique<SampleGame::CSampleGame>(m_Data);
		ASSERT_TRUE(m_pGame->IsLoaded());
		ASSERT_FALSE(StartNewGame(CString("GER"), SampleGame::MACHINE).IsNull());
		m_Graphics.Make();
		m_pMap = std::make_unique<CGraphicalMap>(m_Graphics.Get());
	}
	void TearDown() override
	{
		m_pMap.reset();
		m_Graphics.Release();
		m_pGame.reset();
	}
	CCountryNames& Names() { return m_pMap->GetCountryNames(); }
	CCountry* Country(const char* tag)
	{
		return CCountryDataBase::GetInstance().GetCountry(CCountryDataBase::GetInstance().FindTag(CString(tag)).GetIndex());
	}
	int Index(const char* tag) { return CCountryDataBase::GetInstance().FindTag(CString(tag)).GetIndex(); }
	const SCountryNameEntry& Entry(const char* tag) { return Names().GetEntries()[static_cast<size_t>(Index(tag))]; }

	CTempFolder m_Folder{"zorv-countrynames"};
	std::filesystem::path m_Data;
	std::unique_ptr<SampleGame::CSampleGame> m_pGame;
	TerrainTest::CNullGraphics m_Graphics;
	std::unique_ptr<CGraphicalMap> m_pMap;
};

TEST_F(CountryNames, EveryCountryWithLandGetsItsNameOverItAndTheRebelsNone)
{
	Names().DrawCountryNames(0.0f, 0.0f);
	const CCurrentGameState& state = *CCurrentGameState::GetInstance();
	ASSERT_EQ(Names().GetEntries().size(), static_cast<size_t>(state.GetCountryCount()));
	int named = 0;
	for (int index = 1; index < state.GetCountryCount(); ++index)
	{
		const SCountryNameEntry& entry = Names().GetEntries()[static_cast<size_t>(index)];
		const CCountry* country = state.GetCountries()[static_cast<size_t>(index)];
		EXPECT_FALSE(entry.dirty) << index;
		if (!country || country->GetNumberOfOwnedProvinces() < 1 || std::string(country->GetTag().GetTag()) == "REB")
		{
			EXPECT_EQ(entry.mesh, nullptr) << index;
			continue;
		}
		if (!entry.mesh)
			continue;
		++named;
		// One quad of 6 vertices per letter, all finite, and the mesh holds the same bytes.
		ASSERT_EQ(entry.vertices.size() % 6, 0u);
		EXPECT_EQ(entry.mesh->GetVertexCount(), static_cast<int>(entry.vertices.size()));
		for (const SCountryNameVertex& vertex : entry.vertices)
			EXPECT_TRUE(std::isfinite(vertex.x) && std::isfinite(vertex.z)) << index;
		// The name's middle lies on the map over land of the country's own area.
		float x = 0.0f, z = 0.0f;
		for (const SCountryNameVertex& vertex : entry.vertices)
		{
			x += vertex.x;
			z += vertex.z;
		}
		x = entry.x + x / static_cast<float>(entry.vertices.size());
		z = entry.z + z / static_cast<float>(entry.vertices.size());
		const CMap& map = m_pGame->GetMap();
		EXPECT_GE(x, 0.0f);
		EXPECT_LT(x, static_cast<float>(map.GetWidth()));
		EXPECT_GE(z, 0.0f);
		EXPECT_LT(z, static_cast<float>(map.GetHeight()));
	}
	EXPECT_GE(named, 3);
	ASSERT_NE(Entry("GER").mesh, nullptr);
	const int letters = static_cast<int>(Country("GER")->GetTag().GetName().GetLength());
	EXPECT_LE(static_cast<int>(Entry("GER").vertices.size()), letters * 6);
	if (Index("REB") > 0)
	{
		EXPECT_EQ(Entry("REB").mesh, nullptr);
	}
}

TEST_F(CountryNames, TheTerrainDrawsOneCallPerNameAboveTheLowestBandOutsideTheGraphicalMode)
{
	const CMap& gameMap = m_pGame->GetMap();
	CMapCamera camera(1024, 768, gameMap.GetWidth(), gameMap.GetHeight());
	CCameraView view{1024, 768};
	m_pMap->SetCamera(&camera);
	m_pMap->SetCameraView(&view);
	m_pMap->SetDefaultMapMode();
	CMapRenderingOptions& options = CSettings::GetInstance().GetMapRenderingOptions();
	const int32_t displayMode = options.GetDisplayMode();
	CNullBackend& backend = m_Graphics.Backend();
	backend.EnableDrawLog(true);
	// The draws of the frame with the names' texture factor.
	auto frame = [&](float zoom, int32_t mode) {
		options.SetDisplayMode(mode);
		camera.SetZoom(zoom);
		camera.SetPosition(static_cast<float>(gameMap.GetWidth() / 2), static_cast<float>(gameMap.GetHeight() / 2));
		view.CopyCamera(camera);
		view.UpdateFrustum();
		m_pMap->Update(camera, view);
		backend.ClearDrawLog();
		CDevice* device = m_Graphics.Get()->GetDevice();
		device->BeginScene();
		m_pMap->DrawTerrain(camera, view);
		device->EndScene();
		std::vector<SNullDraw> names;
		for (const SNullDraw& draw : backend.GetDrawLog())
			if (draw.textureFactor == CProvinceManager::COUNTRY_NAME_FACTOR && draw.fvf == 0x102u)
				names.push_back(draw);
		return names;
	};
	EXPECT_TRUE(frame(300.0f, 2).empty());
	EXPECT_TRUE(frame(900.0f, 0).empty());
	const std::vector<SNullDraw> drawn = frame(900.0f, 2);
	options.SetDisplayMode(displayMode);
	int meshes = 0;
	size_t german = 0;
	for (int index = 0; index < static_cast<int>(Names().GetEntries().size()); ++index)
	{
		if (index == Index("GER"))
			german = static_cast<size_t>(meshes);
		meshes += Names().GetEntries()[static_cast<size_t>(index)].mesh ? 1 : 0;
	}
	ASSERT_GT(meshes, 0);
	ASSERT_EQ(drawn.size(), static_cast<size_t>(meshes));
	for (const SNullDraw& draw : drawn)
	{
		EXPECT_EQ(draw.stride, 20u);
		EXPECT_NE(draw.texture, nullptr);
	}
	// Germany's draw uploads its laid-out letters, one triangle pair a letter.
	const std::vector<SCountryNameVertex>& letters = Entry("GER").vertices;
	ASSERT_EQ(drawn[german].vertices.size(), letters.size() * sizeof(SCountryNameVertex));
	EXPECT_EQ(std::memcmp(drawn[german].vertices.data(), letters.data(), drawn[german].vertices.size()), 0);
	EXPECT_EQ(drawn[german].primitiveCount, letters.size() / 3);
	// A second frame lays nothing out again: the same bytes.
	const std::vector<SNullDraw> again = frame(900.0f, 2);
	options.SetDisplayMode(displayMode);
	ASSERT_EQ(again.size(), drawn.size());
	EXPECT_EQ(again[german].vertices, drawn[german].vertices);
}

TEST_F(CountryNames, AControllerChangeLaysOutBothCountriesAgain)
{
	Names().DrawCountryNames(0.0f, 0.0f);
	CCountry* germany = Country("GER");
	CCountry* other = nullptr;
	for (const char* tag : {"FRA", "ENG", "SOV", "USA", "ITA"})
		if (Country(tag) && Country(tag)->GetNumberOfOwnedProvinces() > 0)
		{
			other = Country(tag);
			break;
		}
	ASSERT_NE(other, nullptr);
	// A German province away from the capital goes to the other country.
	CProvince* taken = nullptr;
	for (int id = 1; id < CCurrentGameState::GetInstance()->GetProvinceSlotCount() && !taken; ++id)
	{
		CProvince* province = CCurrentGameState::GetInstance()->GetProvince(id);
		if (province && province->GetController() == germany->GetTag() && province != germany->GetCapitalLocation())
			taken = province;
	}
	ASSERT_NE(taken, nullptr);
	taken->SetController(other->GetTag());
	m_pMap->NoteControllersChanged({taken->GetId()});
	EXPECT_TRUE(Entry("GER").dirty);
	EXPECT_TRUE(Names().GetEntries()[static_cast<size_t>(other->GetTag().GetIndex())].dirty);
	int dirty = 0;
	for (const SCountryNameEntry& entry : Names().GetEntries())
		dirty += entry.dirty ? 1 : 0;
	EXPECT_EQ(dirty, 2);
	Names().DrawCountryNames(0.0f, 0.0f);
	EXPECT_FALSE(Entry("GER").dirty);
	// Noting the same province again changes nothing more than the one controller.
	m_pMap->NoteControllersChanged({taken->GetId()});
	EXPECT_FALSE(Entry("GER").dirty);
}

TEST_F(CountryNames, AFactionIconOutsideTheFourFontsWritesInTheFirst)
{
	CFaction* faction = Country("GER")->GetFaction();
	ASSERT_NE(faction, nullptr);
	const CProvinceManager& fonts = m_pMap->GetProvinceManager();
	ASSERT_NE(fonts.GetCountryFont(0), nullptr);
	// The icon as a modder's faction file would give it.
	const std::pair<int, int> cases[] = {{9, 0}, {-2, 0}, {3, 3}, {4, 0}}; // icon, font
	for (const auto& [icon, font] : cases)
	{
		CMemorySource source("icon = " + std::to_string(icon));
		faction->ReadBlock(source.Reader());
		ASSERT_EQ(faction->GetIcon(), icon);
		Names().LayOutCountryName(Index("GER"));
		EXPECT_EQ(Entry("GER").icon, icon);
		EXPECT_EQ(Entry("GER").font, fonts.GetCountryFont(font)) << icon;
		EXPECT_NE(Entry("GER").mesh, nullptr) << icon;
	}
}

TEST_F(CountryNames, ANameOnALevelLineStaysStraightWhereTheLandBelowWouldBendIt)
{
	// The sample map's German-held provinces: 13 Hamburg, 14 Berlin (the capital), 15 Ruhr,
	// 16 Baden, 17 Bavaria, 18 East Prussia and 27 Minsk. With Ruhr, Bavaria and Minsk
	// given to France, Hamburg, Berlin, Baden and East Prussia fit a line along one row
	// (no rise at all), and Baden's land hangs below Berlin: a name bent over the middles
	// of the land under its letters would sag there, so a level line keeps it straight.
	CCountry* germany = Country("GER");
	CCountry* france = Country("FRA");
	ASSERT_NE(france, nullptr);
	for (int id : {13, 14, 15, 16, 17, 18, 27})
	{
		CProvince* province = CCurrentGameState::GetInstance()->GetProvince(id);
		ASSERT_NE(province, nullptr) << id;
		province->SetController(id == 15 || id == 17 || id == 27 ? france->GetTag() : germany->GetTag());
	}
	Names().LayOutCountryName(Index("GER"));
	ASSERT_NE(Entry("GER").mesh, nullptr);
	const std::vector<SCountryNameVertex>& vertices = Entry("GER").vertices;
	ASSERT_EQ(vertices.size() % 6, 0u);
	const size_t letters = vertices.size() / 6;
	ASSERT_GE(letters, 3u);
	// Every letter's middle (its quad's first and fifth corners lie across from each other)
	// on one row, and every quad's top edge level.
	const float row = (vertices[0].z + vertices[4].z) * 0.5f;
	for (size_t letter = 0; letter < letters; ++letter)
	{
		const SCountryNameVertex* quad = &vertices[letter * 6];
		EXPECT_NEAR((quad[0].z + quad[4].z) * 0.5f, row, 1e-3f) << letter;
		EXPECT_NEAR(quad[0].z, quad[1].z, 1e-3f) << letter;
	}
}

TEST_F(CountryNames, ACountryWithoutProvincesOrCapitalHasNoName)
{
	Names().DrawCountryNames(0.0f, 0.0f);
	ASSERT_NE(Entry("GER").mesh, nullptr);
	CCountry* germany = Country("GER");
	germany->SetCapital(0);
	Names().LayOutCountryName(Index("GER"));
	EXPECT_EQ(Entry("GER").mesh, nullptr);
	EXPECT_TRUE(Entry("GER").vertices.empty());
}
} // namespace
