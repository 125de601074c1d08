// The map of data/ in the two scenes of its golden images, on the null back end: near the
// ground over Germany in the terrain map mode (the front end's map_terrain.bmp: province
// borders, coasts with rolling waves, rivers, water borders, trees and province names) and
// high above Europe in game in the political map mode (map_names.bmp: the country names,
// the coasts' still outline, rivers and water borders, no province borders above the
// cutoff). Each frame's draws of the map's own passes are summed by technique (draws,
// primitives, vertices and a digest of the vertex bytes uploaded) and compared with the
// summaries tests/fixtures/terrain/map_terrain.draws and map_names.draws; with
// ZORV_WRITE_GOLDEN=FOLDER the summaries are written there under those names. Which passes
// each scene must draw, the waves' clock and finite vertices are checked apart from them.
#include "../../common/fixedclock.h"
#include "../../common/tempfolder.h"
#include "../gamestate/samplegame.h"
#include "terraintesthelpers.h"

#include "core/md5.h"
#include "country/country.h"
#include "country/countrytag.h"
#include "defs/maprenderingoptions.h"
#include "defs/settings.h"
#include "gamestate/gamestart.h"
#include "gamestate/mapcamera.h"
#include "graphics/cameraview.h"
#include "graphics/device.h"
#include "graphics/nullbackend.h"
#include "map/map.h"
#include "platform/posixsysteminterface.h"
#include "map/province.h"
#include "map/provincetemplate.h"
#include "markers/countrynames.h"
#include "markers/graphicalmap.h"
#include "terrain/provincemanager.h"
#include "terrain/rivermanager.h"
#include "text/localisedtext.h"
#include "text/textdatabase.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace
{
constexpr int SCREEN_WIDTH = 1024;
constexpr int SCREEN_HEIGHT = 768;
// The waves' clock of the scenes (any fixed time: the screenshots run on a fixed frame time).
constexpr double WAVE_TIME = 0.15;

// The map's passes a draw belongs to, by its technique or, on the fixed stages, by its
// vertex format and texture factor; empty for the markers' draws and the rest.
std::string PassOf(const SNullDraw& draw)
{
	const std::string technique = draw.technique.GetStdString();
	if (technique == "TerrainShader_Border")
		return "border";
	if (technique == "TreeShader")
		return "tree";
	if (technique.rfind("TerrainShader", 0) == 0)
		return "terrain";
	if (technique.rfind("BeachShader_", 0) == 0)
		return "coast";
	if (technique == "BeachShader" || technique == "BeachShaderColor")
		return "wave";
	if (technique == CRiverManager::EFFECT_NAME)
		return "river";
	if (technique == "WaterBorderShader")
		return "waterborder";
	if (technique.rfind("Water", 0) == 0)
		return "water";
	if (technique.empty() && draw.textureFactor == CProvinceManager::COUNTRY_NAME_FACTOR && draw.fvf == 0x102u)
		return "name";
	if (technique.empty() && draw.fvf == CProvinceManager::TEXT_FVF)
		return "label";
	return std::string();
}

struct SPassSum
{
	int draws = 0;
	uint64_t primitives = 0;
	uint64_t vertices = 0;
	MD5 digest;
};

// One line a pass and technique: "pass technique draws primitives vertices digest".
std::string Summary(const std::vector<SNullDraw>& draws)
{
	std::map<std::pair<std::string, std::string>, SPassSum> sums;
	for (const SNullDraw& draw : draws)
	{
		const std::string pass = PassOf(draw);
		if (pass.empty())
			continue;
		SPassSum& sum = sums[{pass, draw.technique.IsEmpty() ? "-" : draw.technique.GetStdString()}];
		++sum.draws;
		sum.primitives += draw.primitiveCount;
		sum.vertices += draw.stride ? draw.vertices.size() / draw.stride : 0;
		if (!draw.vertices.empty())
			sum.digest.update(reinterpret_cast<const char*>(draw.vertices.data()),
			                  static_cast<unsigned int>(draw.vertices.size()));
	}
	std::ostringstream out;
	for (auto& [key, sum] : sums)
	{
		sum.digest.finalize();
		out << key.first << ' ' << key.second << ' ' << sum.draws << ' ' << sum.primitives << ' ' << sum.vertices << ' '
		    << sum.digest.hex_digest().GetStdString() << '\n';
	}
	return out.str();
}

std::set<std::string> PassesOf(const std::vector<SNullDraw>& draws)
{
	std::set<std::string> passes;
	for (const SNullDraw& draw : draws)
		if (const std::string pass = PassOf(draw); !pass.empty())
			passes.insert(pass);
	return passes;
}

// The summary file beside the golden image, written first under ZORV_WRITE_GOLDEN.
std::string GoldenSummary(const std::string& name, const std::string& summary)
{
	if (const char* folder = std::getenv("ZORV_WRITE_GOLDEN"))
		std::ofstream(std::filesystem::path(folder) / name, std::ios::binary) << summary;
	std::ifstream in(std::string(ZORV_FIXTURES) + "/terrain/" + name, std::ios::binary);
	std::ostringstream text;
	text << in.rdbuf();
	return text.str();
}

class MapScenes : public ::testing::Test
{
protected:
	void SetUp() override
	{
		m_Data = SampleGame::CopyData(m_Folder);
		// The game's texts, read before the countries take their names from them.
		SetSystemInterface(&m_System);
		CreateTextDatabase(JoinLocalisationFiles(CString((m_Data / "localisation").string().c_str()), CString(),
		                                         LOCALISATION_GAME_ONLY),
		                   LANGUAGE_ENGLISH);
		ASSERT_EQ(CLocalisedText(CString("GER")).Format(CSettings::GetTextSettings()).GetStdString(), "Germany");
		m_pGame = std::make_unique<SampleGame::CSampleGame>(m_Data);
		ASSERT_TRUE(m_pGame->IsLoaded());
		ASSERT_FALSE(StartNewGame(CString("GER"), SampleGame::MACHINE).IsNull());
		m_Graphics.Make(SCREEN_WIDTH, SCREEN_HEIGHT);
		m_pMap = std::make_unique<CGraphicalMap>(m_Graphics.Get());
		m_pCamera = std::make_unique<CMapCamera>(SCREEN_WIDTH, SCREEN_HEIGHT, Map().GetWidth(), Map().GetHeight());
		// The fixed screenshot camera's map: names shown at once, the waves on a still clock.
		Manager().SetNoLabelFade(true);
		Manager().SetWaveClock(&m_WaveClock);
		m_pMap->SetCamera(m_pCamera.get());
		m_pMap->SetCameraView(&m_View);
	}
	void TearDown() override
	{
		CMapRenderingOptions& options = CSettings::GetInstance().GetMapRenderingOptions();
		options = m_SavedOptions;
		if (m_pMap)
		{
			m_pMap->SetCameraView(nullptr);
			Manager().SetWaveClock(nullptr);
		}
		m_pMap.reset();
		m_Graphics.Release();
		m_pGame.reset();
		SetTextDatabase(new CTextDatabase());
	}

	CMap& Map() { return m_pGame->GetMap(); }
	CProvinceManager& Manager() { return m_pMap->GetProvinceManager(); }
	// The map seen by Germany in a map mode, as the fixed camera's settings choose it.
	void ChooseMapMode(int mode)
	{
		Map().SetMapModeCountry(CCountryDataBase::GetInstance().FindTag("GER"));
		m_pMap->RefreshChangedProvinces(2, {-1});
		ASSERT_TRUE(m_pMap->SetMapModeByIndex(mode));
		m_pMap->RefreshViewsTextures(true);
	}
	// Two frames (the first builds the labels and trees in view); the second's draws.
	std::vector<SNullDraw> Frames()
	{
		CNullBackend& backend = m_Graphics.Backend();
		backend.EnableDrawLog(true);
		for (int frame = 0; frame < 2; ++frame)
		{
			m_View.CopyCamera(*m_pCamera);
			m_View.UpdateFrustum();
			m_pMap->Update(*m_pCamera, m_View);
			backend.ClearDrawLog();
			CDevice* device = m_Graphics.Get()->GetDevice();
			device->BeginScene();
			m_pMap->DrawTerrain(*m_pCamera, m_View);
			device->EndScene();
		}
		std::vector<SNullDraw> draws = backend.GetDrawLog();
		backend.EnableDrawLog(false);
		return draws;
	}

	CPosixSystemInterface m_System;
	CTempFolder m_Folder{"zorv-map-scenes"};
	std::filesystem::path m_Data;
	std::unique_ptr<SampleGame::CSampleGame> m_pGame;
	TerrainTest::CNullGraphics m_Graphics;
	std::unique_ptr<CGraphicalMap> m_pMap;
	std::unique_ptr<CMapCamera> m_pCamera;
	CCameraView m_View{SCREEN_WIDTH, SCREEN_HEIGHT};
	CFixedClock m_WaveClock{WAVE_TIME};
	const CMapRenderingOptions m_SavedOptions = CSettings::GetInstance().GetMapRenderingOptions();
};

// The floats each vertex of a pass begins with (its position and, where all of it is
// floats, the rest): the land's (as the quad records keep it), the waves' and the water
// borders' vertices are integers.
size_t LeadingFloats(const std::string& pass)
{
	static const std::map<std::string, size_t> floats{{"border", 2}, {"coast", 2}, {"river", 7},
	                                                  {"water", 4},  {"name", 5},  {"label", 5}};
	const auto found = floats.find(pass);
	return found == floats.end() ? 0 : found->second;
}

// Every vertex of the draw has finite leading floats.
bool FiniteVertices(const SNullDraw& draw, size_t leading)
{
	if (leading * sizeof(float) > draw.stride)
		return false;
	for (size_t vertex = 0; vertex + draw.stride <= draw.vertices.size(); vertex += draw.stride)
		for (size_t k = 0; k < leading; ++k)
		{
			float value;
			std::memcpy(&value, draw.vertices.data() + vertex + k * sizeof(float), sizeof value);
			if (!std::isfinite(value))
				return false;
		}
	return true;
}

// The checks both scenes share: the passes drawn and not drawn, the waves' technique and
// clock, finite vertices, and the summary against its golden file.
void CheckScene(const std::vector<SNullDraw>& draws, const std::set<std::string>& expected, const char* waveTechnique,
                const std::string& golden)
{
	EXPECT_EQ(PassesOf(draws), expected);
	int waves = 0;
	for (const SNullDraw& draw : draws)
	{
		const std::string pass = PassOf(draw);
		if (pass.empty())
			continue;
		EXPECT_TRUE(FiniteVertices(draw, LeadingFloats(pass))) << pass << " " << draw.technique.GetStdString();
		if (pass != "wave")
			continue;
		++waves;
		EXPECT_EQ(draw.technique.GetStdString(), waveTechnique);
		bool timed = false;
		for (const auto& [name, value] : draw.effectFloats)
			if (name == "vTime")
			{
				timed = true;
				EXPECT_FLOAT_EQ(value, static_cast<float>(WAVE_TIME));
			}
		EXPECT_TRUE(timed);
	}
	EXPECT_GT(waves, 0);
	const std::string summary = Summary(draws);
	EXPECT_EQ(summary, GoldenSummary(golden, summary))
	    << "the map's passes changed: if on purpose, write tests/fixtures/terrain/" << golden
	    << " again with ZORV_WRITE_GOLDEN=FOLDER and say why in the commit";
}
} // namespace

// Near the ground (60) over Germany in the terrain map mode, every layer allowed.
TEST_F(MapScenes, NearTheGroundOverGermanyEveryDetailLayerDraws)
{
	ChooseMapMode(0);
	EXPECT_EQ(CSettings::GetInstance().GetMapRenderingOptions().GetEffectiveLayerMask() & 0x39b, 0x39bu);
	m_pCamera->SetZoom(60.0f);
	m_pCamera->SetPosition(70.0f, 45.0f);
	const std::vector<SNullDraw> draws = Frames();
	CheckScene(draws, {"terrain", "coast", "river", "border", "water", "wave", "waterborder", "tree", "label"},
	           "BeachShader", "map_terrain.draws");
}

// High above Europe (560) in game: the camera centred on Berlin, the political map mode.
TEST_F(MapScenes, HighAboveEuropeTheCountryNamesDrawAndTheProvinceBordersDoNot)
{
	ChooseMapMode(1);
	m_pCamera->SetZoom(560.0f);
	const CProvince* capital = CCountryDataBase::GetInstance().FindTag("GER").GetCountry()->GetCapitalLocation();
	ASSERT_NE(capital, nullptr);
	const SPixel centre = capital->GetTemplate()->GetCenter();
	m_pCamera->CenterOn(static_cast<float>(centre.x), static_cast<float>(centre.y));
	ASSERT_GT(m_pCamera->GetZoom(), static_cast<float>(Map().GetBorderCutoff()));
	const std::vector<SNullDraw> draws = Frames();
	CheckScene(draws, {"terrain", "coast", "river", "water", "wave", "waterborder", "name"}, "BeachShaderColor",
	           "map_names.draws");
	// One draw a laid-out name, as the golden image shows them: Germany's, France's and
	// Italy's (the Soviet Union's twelve letters need more land than the sample gives it).
	int names = 0;
	for (const SNullDraw& draw : draws)
		names += PassOf(draw) == "name" ? 1 : 0;
	std::set<std::string> laidOut;
	const std::vector<SCountryNameEntry>& entries = m_pMap->GetCountryNames().GetEntries();
	for (size_t index = 0; index < entries.size(); ++index)
		if (entries[index].mesh)
			laidOut.insert(CCountryDataBase::GetInstance().GetName(static_cast<int>(index)).GetStdString());
	EXPECT_EQ(laidOut, (std::set<std::string>{"France", "Germany", "Italy"}));
	EXPECT_EQ(names, static_cast<int>(laidOut.size()));
}

// Where the view is wider than the map, the sea's copies show places whose land is drawn in
// another copy: the water pass bounds the map x of the drawn land, and beyond it the sea
// takes the fog of a place without a province (fogged in game) instead of the land's own,
// which drew a lighter ghost of the known land in the copies. A view narrower than the map
// sees every place once and is not bounded; one that reaches past the map's western edge
// draws the eastern quad column a map width to the west, and the bound moves with it.
TEST_F(MapScenes, TheSeaBeyondTheDrawnLandTakesNoProvinceFog)
{
	ChooseMapMode(1);
	const float width = static_cast<float>(Map().GetWidth());
	struct SCase
	{
		float zoom, x, y;
		float left, right;
	};
	const float none = std::numeric_limits<float>::max();
	const SCase cases[] = {
	    {60.0f, 70.0f, 45.0f, -none, none},
	    {560.0f, 96.0f, 48.0f, 0.0f, width},
	    {150.0f, 10.0f, 48.0f, 150.0f - width, 150.0f},
	};
	for (const SCase& c : cases)
	{
		m_pCamera->SetZoom(c.zoom);
		m_pCamera->SetPosition(c.x, c.y);
		const std::vector<SNullDraw> draws = Frames();
		std::map<std::string, float> floats;
		for (const SNullDraw& draw : draws)
			if (PassOf(draw) == "water")
				for (const auto& [name, value] : draw.effectFloats)
					floats[name.GetStdString()] = value;
		SCOPED_TRACE("zoom " + std::to_string(c.zoom) + " view " + std::to_string(m_pCamera->GetHorizontalViewRange()) +
		             " x " + std::to_string(m_pCamera->GetPosition().first));
		EXPECT_EQ(floats["LandLeft"], c.left);
		EXPECT_EQ(floats["LandRight"], c.right);
		EXPECT_EQ(floats["FogBeyondLand"], 0.0f);
	}
}
