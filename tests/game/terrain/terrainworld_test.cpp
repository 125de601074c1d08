// The 3D map of the sample game on the null device: world creation with its caches
// (cold, then warm), damaged caches, the map modes and the views textures, the frame's
// visible quads and passes, picking, device loss, labels and trees.
#include "../../common/logcapture.h"
#include "../../common/tempfolder.h"
#include "../gamestate/samplegame.h"
#include "terraintesthelpers.h"

#include "country/country.h"
#include "defs/directorysettings.h"
#include "defs/maprenderingoptions.h"
#include "defs/settings.h"
#include "gamestate/currentgamestate.h"
#include "gamestate/gamestart.h"
#include "gamestate/mapcamera.h"
#include "graphics/cameraview.h"
#include "graphics/device.h"
#include "map/cachebytes.h"
#include "map/map.h"
#include "map/province.h"
#include "map/provincetemplate.h"
#include "map/ownerarea.h"
#include "map/region.h"
#include "map/terrain.h"
#include "map/theatre.h"
#include "defs/modifier.h"
#include "defs/modifierdefinition.h"
#include "terrain/terrainscreen.h"
#include "markers/graphicalmap.h"
#include "orders/airorder.h"
#include "orders/order.h"
#include "units/subunit.h"
#include "units/unit.h"
#include "ingame/kyvidler.h"
#include "core/color.h"
#include "files/keywords.h"
#include "terrain/provincegraphics.h"
#include "terrain/provincemanager.h"
#include "terrain/viewstexturemanager.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>

namespace
{
namespace fs = std::filesystem;

std::string ReadFileBytes(const fs::path& path)
{
	std::ifstream in(path, std::ios::binary);
	return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string Gunzip(const fs::path& path)
{
	gzFile file = gzopen(path.string().c_str(), "rb");
	std::string bytes;
	char piece[4096];
	int read = 0;
	while (file && (read = gzread(file, piece, sizeof(piece))) > 0)
		bytes.append(piece, static_cast<size_t>(read));
	if (file)
		gzclose(file);
	return bytes;
}

class TerrainWorld : public ::testing::Test
{
protected:
	void SetUp() override
	{
		m_Data = SampleGame::CopyData(m_Folder);
		m_pGame = std::make_unique<SampleGame::CSampleGame>(m_Data);
		ASSERT_TRUE(m_pGame->IsLoaded());
		ASSERT_FALSE(StartNewGame(CString("GER"), SampleGame::MACHINE).IsNull());
		m_Graphics.Make();
	}
	void TearDown() override
	{
		m_pMap.reset();
		m_Log.reset();
		m_Graphics.Release();
		m_pGame.reset();
	}

	// A new graphical map on the sample map; the log of its creation is kept.
	void Build()
	{
		m_pMap.reset();
		// Captures nest: the old one puts its sink back before the new one is installed.
		m_Log.reset();
		m_Log = std::make_unique<CLogCapture>();
		m_pMap = std::make_unique<CGraphicalMap>(m_Graphics.Get());
	}
	// A second start of the program: the game is read again from the same folder (its
	// caches' staleness is judged once, when the map is read), then the map is built.
	void Restart()
	{
		m_pMap.reset();
		m_pGame.reset();
		m_pGame = std::make_unique<SampleGame::CSampleGame>(m_Data);
		ASSERT_TRUE(m_pGame->IsLoaded());
		ASSERT_FALSE(StartNewGame(CString("GER"), SampleGame::MACHINE).IsNull());
		Build();
	}
	fs::path Cache(const std::string& name) const { return m_Data / "map" / "cache" / name; }
	CProvinceManager& Manager() { return m_pMap->GetProvinceManager(); }

	CTempFolder m_Folder{"zorv-terrain"};
	fs::path m_Data;
	std::unique_ptr<SampleGame::CSampleGame> m_pGame;
	TerrainTest::CNullGraphics m_Graphics;
	std::unique_ptr<CLogCapture> m_Log;
	std::unique_ptr<CGraphicalMap> m_pMap;
};

TEST_F(TerrainWorld, AColdStartWritesTheCachesAndAWarmStartReadsThem)
{
	Build();
	for (const char* line : {"CKyvMapCache creation.", "Creating meshes", "REcreating quads", "Create meshes done",
	                         "Writing timefile for map<"})
		EXPECT_TRUE(m_Log->Contains(line)) << line;
	const std::string coldHash = TerrainTest::MeshHash(Manager());
	// The records, the compressed copy that is read, and the index.
	const std::string quads = ReadFileBytes(Cache("all_quads.bin"));
	ASSERT_FALSE(quads.empty());
	EXPECT_EQ(Gunzip(Cache("all_quads.bin.gz")), quads);
	std::string index;
	ASSERT_TRUE(m_pGame->GetMap().ReadCacheFile(CString(Cache("quad_index.bin").c_str()), index,
	                                            CProvinceManager::QUAD_RECORD_LAYOUT));
	const int32_t count = ReadInt32(index.data());
	const int32_t total = ReadInt32(index.data() + 4);
	const int32_t largest = ReadInt32(index.data() + 8);
	ASSERT_GT(count, 0);
	ASSERT_EQ(index.size(), 12u + 8u * static_cast<size_t>(count));
	int32_t sum = 0, biggest = 0;
	for (int32_t entry = 0; entry < count; ++entry)
	{
		const int32_t quad = ReadInt32(index.data() + 12 + entry * 8);
		const int32_t size = ReadInt32(index.data() + 16 + entry * 8);
		sum += size;
		biggest = std::max(biggest, size);
		// Every quad with a record has its offset texture.
		EXPECT_TRUE(fs::exists(Cache("quad_textures/quad_texture_" + std::to_string(quad) + ".dds"))) << quad;
		EXPECT_NE(Manager().GetQuad(quad).offsetTexture, nullptr) << quad;
	}
	EXPECT_EQ(sum, total);
	EXPECT_EQ(biggest, largest);
	EXPECT_TRUE(fs::exists(Cache("border_adj.bin")));
	EXPECT_TRUE(fs::exists(Cache("time")));
	// The format file's payload, byte for byte.
	std::string format;
	ASSERT_TRUE(m_pGame->GetMap().ReadCacheFile(CString(Cache("quad_format.bin").c_str()), format,
	                                            CProvinceManager::QUAD_RECORD_LAYOUT));
	const unsigned char expected[68] = {
	    3, 0, 0, 0,                                                                      //
	    0, 0, 0, 0, 0, 6, 0, 0, 0, 4, 0, 0, 0, 6, 5, 0, 0, 0, 0, 0xff, 0, 0x11, 0, 0,    //
	    4, 0, 0, 0,                                                                      //
	    0, 0, 0, 0, 0, 1, 0, 0, 0, 8, 0, 0, 0, 4, 0x0a, 0, 0, 0, 0, 0xff, 0, 0x11, 0, 0, //
	    0, 0, 0, 0, 0, 3, 0, 0,                                                          //
	    1, 0, 0, 0};
	EXPECT_EQ(format, std::string(reinterpret_cast<const char*>(expected), sizeof(expected)));

	// A second start reads every cache: nothing is built, only the time file is written.
	const auto before = fs::last_write_time(Cache("all_quads.bin.gz"));
	const std::string textureBefore = ReadFileBytes(Cache("quad_textures/quad_texture_0.dds"));
	Restart();
	EXPECT_FALSE(m_Log->Contains("REcreating quads"));
	EXPECT_TRUE(m_Log->Contains("Writing timefile for map<"));
	EXPECT_EQ(fs::last_write_time(Cache("all_quads.bin.gz")), before);
	EXPECT_EQ(ReadFileBytes(Cache("quad_textures/quad_texture_0.dds")), textureBefore);
	EXPECT_EQ(TerrainTest::MeshHash(Manager()), coldHash);
}

TEST_F(TerrainWorld, DamagedCachesAreReportedAndBuiltAgain)
{
	Build();
	const std::string good = TerrainTest::MeshHash(Manager());
	auto map = [&]() -> const CMap& { return m_pGame->GetMap(); };
	auto payloadOf = [&](const std::string& name) {
		std::string payload;
		EXPECT_TRUE(map().ReadCacheFile(CString(Cache(name).c_str()), payload, CProvinceManager::QUAD_RECORD_LAYOUT));
		return payload;
	};
	const std::string index = payloadOf("quad_index.bin");
	const std::string records = payloadOf("all_quads.bin");
	const int32_t firstSize = ReadInt32(index.data() + 16);
	// Writes a damaged payload in a sound envelope, so that the inner checks must find it.
	auto write = [&](const std::string& name, const std::string& payload) {
		ASSERT_TRUE(map().WriteCacheFile(CString(Cache(name).c_str()), payload, CProvinceManager::QUAD_RECORD_LAYOUT));
		if (name == "all_quads.bin")
		{
			const std::string bytes = ReadFileBytes(Cache(name));
			gzFile file = gzopen(Cache("all_quads.bin.gz").string().c_str(), "wb");
			gzwrite(file, bytes.data(), static_cast<unsigned>(bytes.size()));
			gzclose(file);
		}
	};
	auto withInt = [](std::string bytes, size_t offset, int32_t value) {
		std::string field;
		AppendInt32(field, value);
		bytes.replace(offset, 4, field);
		return bytes;
	};
	struct SCase
	{
		const char* what;
		std::function<void()> damage;
	};
	const SCase cases[] = {
	    {"a short quad file", [&] { write("all_quads.bin", records.substr(0, records.size() / 2)); }},
	    {"more entries than quads", [&] { write("quad_index.bin", withInt(index, 0, 9999)); }},
	    {"a record larger than the largest", [&] { write("quad_index.bin", withInt(index, 16, ReadInt32(index.data() + 8) + 1)); }},
	    {"an inner size beyond the bytes left", [&] { write("all_quads.bin", withInt(records, 4, firstSize * 4)); }},
	    {"a quad index out of range", [&] { write("quad_index.bin", withInt(index, 12, 5000)); }},
	    {"another layout number",
	     [&] { ASSERT_TRUE(map().WriteCacheFile(CString(Cache("quad_index.bin").c_str()), index, 7)); }},
	};
	// A rebuilt record writes its offset texture anew: a wrong one left there goes.
	const std::string texture0 = ReadFileBytes(Cache("quad_textures/quad_texture_0.dds"));
	for (const SCase& entry : cases)
	{
		fs::copy_file(Cache("quad_textures/quad_texture_1.dds"), Cache("quad_textures/quad_texture_0.dds"),
		              fs::copy_options::overwrite_existing);
		entry.damage();
		Restart();
		EXPECT_TRUE(m_Log->Contains("Error")) << entry.what;
		EXPECT_TRUE(m_Log->Contains("REcreating quads")) << entry.what;
		EXPECT_EQ(TerrainTest::MeshHash(Manager()), good) << entry.what;
		EXPECT_EQ(ReadFileBytes(Cache("quad_textures/quad_texture_0.dds")), texture0) << entry.what;
	}
	// A corner list file of another map's province count is written again.
	std::string adjacency;
	AppendInt32(adjacency, 3);
	for (int list = 0; list < 3; ++list)
		AppendInt32(adjacency, 0);
	write("border_adj.bin", adjacency);
	Restart();
	EXPECT_TRUE(m_Log->Contains("corner lists for a map of"));
	EXPECT_EQ(ReadInt32(payloadOf("border_adj.bin").data()), map().GetProvinceCount());

	// A cache that cannot be written (a folder stands in the place of the quad file) is an
	// Error; the map is not marked current for it, and the next start builds it again.
	fs::remove(Cache("all_quads.bin.gz"));
	fs::create_directories(Cache("all_quads.bin.gz") / "in-the-way");
	Restart();
	EXPECT_TRUE(m_Log->Contains("Quad file not created at: "));
	EXPECT_TRUE(m_Log->Contains("the time file is left unwritten"));
	EXPECT_FALSE(Manager().WereCachesComplete());
	fs::remove_all(Cache("all_quads.bin.gz"));
	Restart();
	EXPECT_TRUE(m_Log->Contains("REcreating quads"));
	EXPECT_FALSE(m_Log->Contains("Error"));
	EXPECT_TRUE(fs::exists(Cache("time")));
	EXPECT_EQ(TerrainTest::MeshHash(Manager()), good);
}

TEST_F(TerrainWorld, TheMapModesColourTheProvincesAndTheViewsTexturesHoldThem)
{
	Build();
	CCurrentGameState* state = GetCurrentGameState();
	CMap& map = m_pGame->GetMap();
	const CCountryTag germany = CCountryDataBase::GetInstance().FindTag("GER");
	map.SetMapModeCountry(germany);
	// A German province, a province of another country, and one without an owner.
	int own = 0, foreign = 0, unowned = 0;
	for (int id = 1; id < map.GetProvinceCount(); ++id)
	{
		CProvince* province = state->GetProvince(id);
		if (!province || !map.GetTemplate(id)->IsLand())
			continue;
		if (province->GetOwner() == germany && !own)
			own = id;
		else if (province->GetOwner().GetIndex() > 0 && province->GetOwner() != germany && !foreign)
			foreign = id;
		else if (province->GetOwner().GetIndex() == 0 && !unowned)
			unowned = id;
	}
	ASSERT_TRUE(own && foreign);
	CProvinceManager& manager = Manager();
	auto colours = [&](int id) {
		const CProvinceGraphics* record = manager.GetProvinceObject(id);
		return std::make_pair(record->GetColor1(), record->GetColor2());
	};
	manager.ColorDiplomacyMode();
	EXPECT_EQ(colours(own).first, 0xff00e500u);
	manager.ColorFrontEndPoliticalMode();
	const uint32_t germanColour = germany.GetCountry()->GetColor().GetARGB();
	EXPECT_EQ(colours(own), std::make_pair(germanColour, germanColour));
	if (unowned)
	{
		EXPECT_EQ(colours(unowned), std::make_pair(0x99999999u, 0x99999999u));
	}
	// Revolt risk: exactly 4000 orange (0.9, 0.6, 0.3), 4001 red at 4.001 / 15 × 0.3 + 0.7 =
	// 0.78 (198 of 255), 0 green whatever the visibility.
	CProvince* province = state->GetProvince(own);
	struct SRisk
	{
		int raw;
		uint32_t color;
	};
	for (const SRisk& risk : {SRisk{4000, 0xffe5994cu}, SRisk{4001, 0xffc64c4cu}, SRisk{0, 0xff4ce54cu}})
	{
		// The effective risk is the modifiers' sum less the friendly presence: set the
		// presence so that the sum comes out at the wanted figure.
		province->SetFriendlyPresence(CFixedPoint());
		const CFixedPoint base = province->GetPureRevoltRisk();
		province->SetFriendlyPresence(base - CFixedPoint::FromRaw(risk.raw));
		ASSERT_EQ(province->GetRevoltRisk().GetRaw(), risk.raw);
		manager.ColorRevoltRiskMode();
		EXPECT_EQ(colours(own).first, risk.color) << risk.raw;
	}
	// Points of the viewer's own province: 1 to 14 give green 0.7, 15 and more 1.0
	// (whole-number division by 15); none the light grey.
	for (const SRisk& points : {SRisk{14, 0xff4cb24cu}, SRisk{15, 0xff4cff4cu}, SRisk{0, 0xffe5e5e5u}})
	{
		province->SetPoints(points.raw);
		manager.ColorPointsMode();
		EXPECT_EQ(colours(own), std::make_pair(points.color, points.color)) << points.raw;
	}
	// Texture1: the colour of id i at texel (i mod 256, i div 256), the selection mark in
	// green in display mode 0.
	CSettings::GetInstance().GetMapRenderingOptions().SetDisplayMode(0);
	manager.ColorFrontEndPoliticalMode();
	manager.RefreshViewsTextures(false);
	const CTexture* texture = manager.GetViewsTextureManager()->GetTexture1();
	ASSERT_NE(texture, nullptr);
	EXPECT_EQ(texture->GetLevelPixels(0)[static_cast<size_t>(own)], (germanColour & 0xFFFF00FFu) | 0xFF000000u);
	province->SetSelected(true);
	manager.RefreshViewsTextures(false);
	EXPECT_EQ(texture->GetLevelPixels(0)[static_cast<size_t>(own)], (germanColour & 0xFFFF00FFu) | 0xFF001900u);
	province->SetSelected(false);
	CSettings::GetInstance().GetMapRenderingOptions().SetDisplayMode(2);
	manager.RefreshViewsTextures(false);
	EXPECT_EQ(texture->GetLevelPixels(0)[static_cast<size_t>(own)], germanColour);
	EXPECT_EQ(CViewsTextureManager::AdjustForSelection(0xFFFFFFFFu, true, 2), 0xFFFFFFFFu);
}

TEST_F(TerrainWorld, TheInfrastructureIndustrySupplyAndTheatreRulesFollowTheirSteps)
{
	Build();
	CCurrentGameState* state = GetCurrentGameState();
	const CCountryTag germany = CCountryDataBase::GetInstance().FindTag("GER");
	m_pGame->GetMap().SetMapModeCountry(germany);
	CProvinceManager& manager = Manager();
	int own = 0;
	for (const CProvinceGraphics* record : manager.GetProvinceGraphics())
		if (record && record->GetProvince() && record->GetProvince()->GetOwner() == germany &&
		    record->GetTemplate()->IsLand())
			own = record->GetTemplate()->GetId();
	ASSERT_GT(own, 0);
	CProvince* province = state->GetProvince(own);
	auto colour = [&] { return manager.GetProvinceObject(own)->GetColor1(); };
	// Sets the province's own value of a modifier type.
	auto setLocal = [&](int type, int raw) {
		CModifier& local = province->GetLocalModifier();
		local.AddValue(CFixedPoint::FromRaw(raw - local.GetValue(type).GetRaw()), CModifierDefinition::Get(type));
		ASSERT_EQ(local.GetValue(type).GetRaw(), raw);
	};
	// Infrastructure: the first step of ten that the base level reaches; below 1 black.
	struct SStep
	{
		int raw;
		uint32_t color;
	};
	for (const SStep& step : {SStep{1000, 0xff00ff00u}, SStep{950, 0xff00e500u}, SStep{500, 0xffffff00u},
	                          SStep{100, 0xff190000u}, SStep{99, 0xff000000u}})
	{
		setLocal(MODIFIER_INFRASTRUCTURE, step.raw);
		manager.ColorInfrastructureMode();
		EXPECT_EQ(colour(), step.color) << step.raw;
	}
	// Industry: 10 or more capacity gives full green, none the light grey.
	for (const SStep& step : {SStep{0, 0xffe5e5e5u}, SStep{10000, 0xff4cff4cu}, SStep{4000, 0xff4cb24cu}})
	{
		setLocal(MODIFIER_IC, step.raw);
		manager.ColorIndustryMode();
		EXPECT_EQ(colour(), step.color) << step.raw;
	}
	// Supply: a province whose roads carry under 0.2 is black whatever it holds.
	const CFixedPoint roads = province->GetMaxInfrastructure();
	province->SetMaxInfrastructure(CFixedPoint::FromRaw(199));
	manager.ColorSupplyMode();
	EXPECT_EQ(colour(), 0xff000000u);
	province->SetMaxInfrastructure(roads);
	// Theatres: the provinces of the viewer's first theatre take the first region's
	// colour; a province in none of its theatres stays grey.
	manager.ColorTheatreMode();
	const CTheatreList& theatres = germany.GetCountry()->GetTheatres();
	ASSERT_FALSE(m_pGame->GetMap().GetRegions().empty());
	auto hidden = [&](const CProvince& member) { return GetDisplayedIntelLevel(member, germany.GetIndex()) < 2; };
	std::set<int> inTheatres;
	for (const CTheatre* theatre : theatres)
		for (const CProvince* member : theatre->GetProvinces())
			inTheatres.insert(member->GetProvinceID());
	// Without a theatre being edited, the editing rule colours the theatres alike.
	std::vector<uint32_t> ruled;
	for (const CProvinceGraphics* record : manager.GetProvinceGraphics())
		ruled.push_back(record ? record->GetColor1() : 0u);
	manager.ColorTheatreEditMode();
	if (!theatres.IsEmpty())
	{
		for (const CProvince* member : theatres.GetHeadData()->GetProvinces())
		{
			EXPECT_EQ(manager.GetProvinceObject(member->GetProvinceID())->GetColor1(),
			          ruled[static_cast<size_t>(member->GetProvinceID())]);
		}
	}
	manager.ColorTheatreMode();
	if (!theatres.IsEmpty())
	{
		for (const CProvince* member : theatres.GetHeadData()->GetProvinces())
		{
			if (hidden(*member))
				continue;
			EXPECT_EQ(manager.GetProvinceObject(member->GetProvinceID())->GetColor1(),
			          m_pGame->GetMap().GetRegions().front()->GetColor().GetARGB() | 0xff000000u)
			    << member->GetProvinceID();
		}
	}
	for (const CProvinceGraphics* record : manager.GetProvinceGraphics())
		if (record && record->GetProvince() && !inTheatres.count(record->GetTemplate()->GetId()) &&
		    !hidden(*record->GetProvince()))
		{
			bool reached = false;
			for (const CTheatre* theatre : theatres)
				for (const COwnerArea* area : theatre->GetAreas())
					for (const CProvince* member : area->GetProvinces())
						reached = reached || member == record->GetProvince();
			if (!reached)
			{
				EXPECT_EQ(record->GetColor1(), 0xff7f7f7fu) << record->GetTemplate()->GetId();
			}
		}
}

TEST_F(TerrainWorld, TheMissionRulesColourTheViewersPatrolsRaidsAndAirMissions)
{
	Build();
	const CCountryTag germany = CCountryDataBase::GetInstance().FindTag("GER");
	m_pGame->GetMap().SetMapModeCountry(germany);
	CProvinceManager& manager = Manager();
	CUnit* fleet = nullptr;
	CUnit* air = nullptr;
	for (CUnit* unit : germany.GetCountry()->GetUnits())
	{
		if (unit && unit->IsNavy() && !fleet)
			fleet = unit;
		if (unit && unit->IsAir() && !air)
			air = unit;
	}
	ASSERT_NE(fleet, nullptr);
	ASSERT_NE(air, nullptr);
	auto colours = [&](int id) {
		const CProvinceGraphics* record = manager.GetProvinceObject(id);
		return std::make_pair(record->GetColor1(), record->GetColor2());
	};
	const CMap& map = m_pGame->GetMap();
	const int sea = 45;
	ASSERT_TRUE(map.IsSea(sea));
	// Without missions every province shows none.
	manager.ColorNavalMissionMode();
	EXPECT_EQ(colours(sea), std::make_pair(0x80808080u, 0x80808080u));
	// A patrol: its sea zone and the sea zones next to it in green, the land beside it not.
	fleet->SetOrder(CreateOrder(fleet, GetOrAddKeywordId("patrol"), sea));
	manager.ColorNavalMissionMode();
	EXPECT_EQ(colours(sea), std::make_pair(0x8040ff40u, 0x8040ff40u));
	const CProvinceTemplate* zone = map.FindTemplate(sea);
	int seaNeighbours = 0;
	for (int index = 0; index < zone->GetAdjacencyCount(); ++index)
	{
		const int next = zone->GetAdjacency(index).province;
		const bool blocked = CProvince::FindById(next)->IsPassageBlockedFor(germany);
		if (map.IsSea(next) && !blocked)
		{
			EXPECT_EQ(colours(next), std::make_pair(0x8040ff40u, 0x8040ff40u)) << next;
			++seaNeighbours;
		}
		else if (!map.IsSea(next))
		{
			EXPECT_EQ(colours(next), std::make_pair(0x80808080u, 0x80808080u)) << next;
		}
	}
	EXPECT_GT(seaNeighbours, 0);
	// A raid marks colour 2 in red, and colour 1 too where no other mission shows.
	fleet->SetOrder(CreateOrder(fleet, GetOrAddKeywordId("convoy_raid"), sea));
	manager.ColorNavalMissionMode();
	EXPECT_EQ(colours(sea), std::make_pair(0x80ff4040u, 0x80ff4040u));
	// Air superiority over the air group's own province: colour 2 in its colour.
	const int home = air->GetLocation();
	ASSERT_GT(home, 0);
	COrder* order = CreateOrder(air, GetOrAddKeywordId("air_superiority"), home);
	ASSERT_NE(order, nullptr);
	air->SetOrder(order);
	auto* mission = dynamic_cast<CAirOrder*>(order);
	ASSERT_NE(mission, nullptr);
	mission->AddAreaProvince(CProvince::FindById(home));
	manager.ColorAirMissionMode();
	ASSERT_EQ(mission->GetTargetProvinces().GetSize(), 1);
	EXPECT_EQ(colours(home), std::make_pair(0x80b880b8u, 0x80b880b8u));
	EXPECT_EQ(colours(sea), std::make_pair(0x80808080u, 0x80808080u));
	// An interception over the same province takes colour 1; the superiority keeps colour 2.
	CUnit* interceptor = nullptr;
	for (CUnit* unit : germany.GetCountry()->GetUnits())
		if (unit && unit->IsAir() && unit != air && !interceptor)
			interceptor = unit;
	ASSERT_NE(interceptor, nullptr);
	COrder* interception = CreateOrder(interceptor, GetOrAddKeywordId("air_intercept"), home);
	auto* interceptMission = dynamic_cast<CAirOrder*>(interception);
	ASSERT_NE(interceptMission, nullptr);
	interceptor->SetOrder(interception);
	interceptMission->AddAreaProvince(CProvince::FindById(home));
	manager.ColorAirMissionMode();
	EXPECT_EQ(colours(home), std::make_pair(0x8080b8b8u, 0x80b880b8u));
	// Setting the order up: its province in cyan, a province of its own side in reach in
	// light green, what it cannot reach (nothing on the small sample map) transparent.
	manager.ColorAirOrderTargets(*air, *mission);
	EXPECT_EQ(colours(home).first, 0xff7fccccu);
	int reachable = 0, unreachable = 0;
	for (const CProvinceGraphics* record : manager.GetProvinceGraphics())
	{
		if (!record || !record->GetProvince() || record->GetTemplate()->GetId() == home)
			continue;
		if (!mission->CanTargetProvince(*record->GetProvince()))
		{
			EXPECT_EQ(record->GetColor1(), 0u) << record->GetTemplate()->GetId();
			++unreachable;
		}
		else if (record->GetProvince()->GetController() == germany && record->GetTemplate()->IsLand())
		{
			EXPECT_EQ(record->GetColor1(), 0xff99e599u) << record->GetTemplate()->GetId();
			++reachable;
		}
	}
	EXPECT_GT(reachable, 0);
}
} // namespace

namespace
{
// The screen the map asks for the region mode's continent flag and the highlight.
class CHighlightScreen : public CKyvIdler
{
public:
	bool GetContinentFlag() const override { return m_Continents; }
	bool HasHighlightObject() const override { return m_Highlighted > 0; }
	bool IsHighlightedProvince(int provinceId) const override { return provinceId == m_Highlighted; }
	bool m_Continents = false;
	int m_Highlighted = 0;
};

// A colour with its channels times a factor, alpha kept.
uint32_t Dimmed(const CColor& color, float factor)
{
	return CColor(color.GetRed() * factor, color.GetGreen() * factor, color.GetBlue() * factor, color.GetAlpha())
	    .GetARGB();
}

// The rules of terrain, weather, political, intel, region, terrain type, strength and
// highlight for a German province the viewer sees and a foreign one it does not (intel
// below 2 with the fog on: the colours at half).
TEST_F(TerrainWorld, TheOtherColourRulesGiveTheirColoursForSeenAndHiddenProvinces)
{
	Build();
	CCurrentGameState* state = GetCurrentGameState();
	CMap& map = m_pGame->GetMap();
	const CCountryTag germany = CCountryDataBase::GetInstance().FindTag("GER");
	map.SetMapModeCountry(germany);
	const bool fog = CProvince::IsFogOfWarOn();
	CProvince::SetFogOfWar(true);
	// A German land province with armies, and a foreign land province.
	int own = 0, foreign = 0;
	for (int id = 1; id < map.GetProvinceCount(); ++id)
	{
		CProvince* province = state->GetProvince(id);
		if (!province || !map.GetTemplate(id)->IsLand())
			continue;
		bool armies = false;
		for (const CUnit* unit : province->GetUnits())
			armies = armies || (unit && unit->IsArmy() && unit->HasSubUnits());
		if (!own && armies && province->GetOwner() == germany && province->GetController() == germany)
			own = id;
		else if (!foreign && province->GetOwner().GetIndex() > 0 && province->GetOwner() != germany)
			foreign = id;
	}
	ASSERT_TRUE(own && foreign);
	CProvince& mine = *state->GetProvince(own);
	CProvince& theirs = *state->GetProvince(foreign);
	mine.SetIntelLevel(germany.GetIndex(), 6);
	theirs.SetIntelLevel(germany.GetIndex(), 1);
	const CColor german = germany.GetCountry()->GetColor();
	const CCountryTag other = theirs.GetOwner();
	const CColor otherColour = other.GetCountry()->GetColor();
	CProvinceManager& manager = Manager();
	auto colours = [&](int id) {
		const CProvinceGraphics* record = manager.GetProvinceObject(id);
		return std::make_pair(record->GetColor1(), record->GetColor2());
	};
	auto same = [](uint32_t colour) { return std::make_pair(colour, colour); };
	CHighlightScreen screen;
	state->SetIdler(&screen);
	// The armies of the German province: strength x organisation / 100 each (intel 6
	// counts the organisation, not yet the experience); the organisation that makes the
	// sum come out at a total.
	double strength = 0.0;
	for (CUnit* unit : mine.GetUnits())
		if (unit && unit->IsArmy())
			strength += unit->GetStrength().GetRaw() / 1000.0;
	ASSERT_GT(strength, 0.0);
	auto organiseFor = [&](double total) {
		for (CUnit* unit : mine.GetUnits())
			if (unit && unit->IsArmy())
				for (CSubUnit* subUnit : *unit)
					subUnit->SetOrganisation(CFixedPoint::FromRaw(static_cast<int>(total * 100.0 / strength * 1000.0)));
	};
	const CColor mineTerrain = map.GetTemplate(own)->GetTerrain()->GetColor();
	const CColor theirTerrain = map.GetTemplate(foreign)->GetTerrain()->GetColor();
	ASSERT_FALSE(mine.GetRegions().IsEmpty());
	ASSERT_NE(mine.GetContinent(), nullptr);

	struct SCase
	{
		const char* what;
		std::function<void()> apply;
		std::pair<uint32_t, uint32_t> mine;
		std::pair<uint32_t, uint32_t> theirs;
	};
	const SCase cases[] = {
	    {"terrain: yellow, at half where hidden", [&] { manager.ColorTerrainMode(); }, same(0xffffff00u),
	     same(0xff7f7f00u)},
	    {"weather outside the weather map mode: no frost shown",
	     [&] {
		     mine.GetWeather().SetFrozen(CFixedPoint::FromRaw(500));
		     map.SetMapMode(1);
		     manager.ColorWeatherMode();
	     },
	     same(0xffffff00u), same(0xff7f7f00u)},
	    {"weather in the weather map mode: frost in blue",
	     [&] {
		     map.SetMapMode(11);
		     manager.ColorWeatherMode();
	     },
	     same(0xffffff7fu), same(0xff7f7f00u)},
	    {"political: the controller first, the owner second",
	     [&] {
		     mine.SetController(other);
		     manager.ColorPoliticalMode();
		     mine.SetController(germany);
	     },
	     {Dimmed(otherColour, 1.0f), Dimmed(german, 1.0f)}, same(Dimmed(otherColour, 0.5f))},
	    {"intel 6 and 1", [&] { manager.ColorIntelMode(); }, same(0xff33dd33u), same(0xff334c00u)},
	    {"intel 9 and 0",
	     [&] {
		     mine.SetIntelLevel(germany.GetIndex(), 9);
		     theirs.SetIntelLevel(germany.GetIndex(), 0);
		     manager.ColorIntelMode();
		     mine.SetIntelLevel(germany.GetIndex(), 6);
		     theirs.SetIntelLevel(germany.GetIndex(), 1);
	     },
	     same(0xff33ff33u), same(0xff4c0000u)},
	    {"region: the first region",
	     [&] { manager.ColorRegionMode(); }, same(Dimmed(mine.GetRegions().GetHeadData()->GetColor(), 1.0f)),
	     same(theirs.GetRegions().IsEmpty() ? 0xff3f3f3fu : Dimmed(theirs.GetRegions().GetHeadData()->GetColor(), 0.5f))},
	    {"region: the continent while the screen asks for continents",
	     [&] {
		     screen.m_Continents = true;
		     manager.ColorRegionMode();
		     screen.m_Continents = false;
	     },
	     same(Dimmed(mine.GetContinent()->GetColor(), 1.0f)),
	     same(theirs.GetContinent() ? Dimmed(theirs.GetContinent()->GetColor(), 0.5f) : 0xff3f3f3fu)},
	    {"terrain type", [&] { manager.ColorTerrainTypeMode(); }, same(Dimmed(mineTerrain, 1.0f)),
	     same(Dimmed(theirTerrain, 0.5f))},
	    {"strength: a total of 250 of 500 is green 0.75",
	     [&] {
		     organiseFor(250.0);
		     manager.ColorStrengthMode();
	     },
	     same(0xff4cbf4cu), same(0xff3f3f3fu)},
	    {"strength: a total past 500 is full green",
	     [&] {
		     organiseFor(5000.0);
		     manager.ColorStrengthMode();
	     },
	     same(0xff4cff4cu), same(0xff3f3f3fu)},
	    {"highlight: the screen's province light green, the rest grey",
	     [&] {
		     screen.m_Highlighted = own;
		     manager.ColorHighlightMode();
	     },
	     same(0xff7fe57fu), same(0xff7f7f7fu)},
	    {"highlight without a highlighted object leaves the colours",
	     [&] {
		     manager.ColorTerrainMode();
		     screen.m_Highlighted = 0;
		     manager.ColorHighlightMode();
	     },
	     same(0xffffff00u), same(0xff7f7f00u)},
	};
	for (const SCase& entry : cases)
	{
		entry.apply();
		EXPECT_EQ(colours(own), entry.mine) << entry.what;
		EXPECT_EQ(colours(foreign), entry.theirs) << entry.what;
	}
	state->SetIdler(nullptr);
	CProvince::SetFogOfWar(fog);
}
} // namespace

namespace
{
// A map folder without its terrain effect, water effect and first texture sheet: the
// handlers give what they give, the world is still made whole and the frame goes on.
TEST_F(TerrainWorld, AMissingEffectOrTextureLeavesTheWorldToBeMade)
{
	for (const char* file : {"gfx/FX/terrain_2_0.fx", "gfx/FX/water.fx", "map/terrain/texturesheet.tga"})
		ASSERT_TRUE(fs::remove(m_Data / file)) << file;
	Build();
	EXPECT_TRUE(m_Log->Contains("Create meshes done"));
	EXPECT_TRUE(m_Log->Contains("Writing timefile for map<"));
	int land = 0;
	for (int index = 0; index < Manager().GetQuadCount(); ++index)
		land += Manager().GetQuad(index).landVertices.GetVertexCount() > 0 ? 1 : 0;
	EXPECT_GT(land, 0);
	CMapCamera camera(1024, 768, m_pGame->GetMap().GetWidth(), m_pGame->GetMap().GetHeight());
	CCameraView view(1024, 768);
	camera.SetZoom(90.0f);
	camera.SetPosition(96.0f, 48.0f);
	view.CopyCamera(camera);
	view.UpdateFrustum();
	m_pMap->Update(camera, view);
	CDevice* device = m_Graphics.Get()->GetDevice();
	device->BeginScene();
	m_pMap->DrawTerrain(camera, view);
	device->EndScene();
	EXPECT_FALSE(Manager().GetVisibleQuads().empty());
}

// A land province whose box is empty (no pixels on the map) gets a record without a map
// object, and every record stays at its id: the ones after it keep their own templates.
TEST_F(TerrainWorld, ALandProvinceWithoutPixelsKeepsItsPlaceAndTheOthersTheirIds)
{
	CMap& map = m_pGame->GetMap();
	const int count = map.GetProvinceCount();
	int empty = 0;
	for (int id = 2; id + 1 < count && empty == 0; ++id)
		if (CProvinceTemplate* provinceTemplate = map.FindTemplate(id); provinceTemplate && provinceTemplate->IsLand())
			empty = id;
	ASSERT_GT(empty, 0);
	int x = 0, y = 0, width = 0, height = 0;
	map.FindTemplate(empty)->GetBoundingBox(x, y, width, height);
	map.FindTemplate(empty)->SetBoundingBox(x, y, 0, 0);
	Build();
	ASSERT_EQ(static_cast<int>(Manager().GetProvinceGraphics().size()), count);
	for (int id = 1; id < count; ++id)
	{
		const CProvinceGraphics* record = Manager().GetProvinceObject(id);
		ASSERT_NE(record, nullptr) << id;
		EXPECT_EQ(record->GetTemplate(), map.FindTemplate(id)) << id;
		if (map.FindTemplate(id))
		{
			EXPECT_EQ(record->GetMapObject() == nullptr, id == empty) << id;
		}
	}
}
} // namespace
