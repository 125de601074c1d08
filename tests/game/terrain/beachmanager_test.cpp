// Coasts and waves: which wave records and coast pieces a land pixel gives by the water
// around it, the wave vertices of each kind, the coast strip and the waves of a drawn
// map as the quad records keep them, their draws on the null device, and the log lines
// of too many waves and of the waves step.
#include "terrainfixturemap.h"

#include "defs/maprenderingoptions.h"
#include "defs/settings.h"
#include "gamestate/mapcamera.h"
#include "graphics/cameraview.h"
#include "graphics/device.h"
#include "log/logstream.h"
#include "platform/systeminterface.h"
#include "terrain/beachmanager.h"
#include "terrain/provincemanager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace
{
using TerrainTest::CFixtureMap;
using TGrid = CProvinceManager::SWaterGrid;

// A 7 x 7 water grid drawn from rows (row y = 0 first), '~' water; the land pixel under
// test stands at (3, 3).
struct SDrawnWater
{
	std::vector<uint8_t> cells;
	TGrid grid;
	explicit SDrawnWater(const std::vector<std::string>& rows)
	{
		for (const std::string& row : rows)
			for (char c : row)
				cells.push_back(c == '~' ? 1 : 0);
		grid = TGrid{cells.data(), static_cast<int>(rows.front().size()), static_cast<int>(rows.size())};
	}
};

std::vector<SWaveRecord> Waves(const TGrid& grid, int x, int y)
{
	SWaveRecord records[CProvinceManager::MAX_PIXEL_ITEMS];
	const int count = CProvinceManager::FindWaveRecords(grid, x, y, records);
	return std::vector<SWaveRecord>(records, records + count);
}

std::vector<int> Pieces(const TGrid& grid, int x, int y)
{
	int types[CProvinceManager::MAX_PIXEL_ITEMS];
	const int count = CProvinceManager::FindCoastPieces(grid, x, y, types);
	return std::vector<int>(types, types + count);
}

const SWaveRecord* FindType(const std::vector<SWaveRecord>& waves, int type)
{
	for (const SWaveRecord& wave : waves)
		if (wave.type == type)
			return &wave;
	return nullptr;
}

// Land 'a' west of x = 15, the sea 'b' east of it, on a 30 x 20 map (one quad).
MapTest::SMapSpec CoastMap()
{
	MapTest::SMapSpec spec = TerrainTest::DrawnMap(30, 20, [](int x, int) { return x < 15 ? 'a' : 'b'; });
	spec.seaStarts = {2};
	return spec;
}

std::string Bytes(const CBuffer* buffer)
{
	return buffer ? std::string(reinterpret_cast<const char*>(buffer->GetData()), buffer->GetSize()) : std::string();
}

std::string WaveBytes(const std::vector<SWaveRecord>& waves)
{
	return std::string(reinterpret_cast<const char*>(waves.data()), waves.size() * sizeof(SWaveRecord));
}
} // namespace

TEST(Coasts, ALandPixelGivesTheWavesAndPiecesOfTheWaterAroundIt)
{
	struct SCase
	{
		const char* what;
		std::vector<std::string> rows;
		int type;                 // a wave type that must be among the records (-1 none)
		SWaveRecord expected;     // that record
		std::vector<int> waves;   // every record's type, when given
		std::vector<int> pieces;  // the piece types (exactly)
	};
	const SCase cases[] = {
	    {"water on the whole row above and on both sides",
	     {".......", ".......", ".......", "..~.~..", "..~~~..", ".......", "......."},
	     9,
	     {3, 4, 9, {-0.5f, 0.5f}, {0.5f, 0.5f}},
	     {},
	     {3, 6}},
	    {"water only above",
	     {".......", ".......", ".......", ".......", "...~...", ".......", "......."},
	     8,
	     {3, 4, 8, {0.0f, 0.5f}, {0.0f, 0.5f}},
	     {8},
	     {14}},
	    {"water only to the east",
	     {".......", ".......", ".......", "....~..", ".......", ".......", "......."},
	     15,
	     {4, 3, 15, {0.5f, 0.0f}, {0.5f, 0.0f}},
	     {15},
	     {12}},
	    {"a whole column of water to the east",
	     {".......", ".......", "....~..", "....~..", "....~..", ".......", "......."},
	     14,
	     {4, 3, 14, {0.5f, 0.0f}, {0.5f, 0.0f}},
	     {14},
	     {1}},
	    {"water on the diagonal alone",
	     {".......", ".......", ".......", ".......", "....~..", ".......", "......."},
	     45,
	     {4, 4, 45, {0.5f, 0.5f}, {0.5f, 0.5f}},
	     {45},
	     {}},
	    {"no water",
	     {".......", ".......", ".......", ".......", ".......", ".......", "......."},
	     -1,
	     {},
	     {},
	     {}},
	};
	for (const SCase& entry : cases)
	{
		const SDrawnWater water(entry.rows);
		const std::vector<SWaveRecord> waves = Waves(water.grid, 3, 3);
		if (entry.type >= 0)
		{
			const SWaveRecord* found = FindType(waves, entry.type);
			ASSERT_NE(found, nullptr) << entry.what;
			EXPECT_EQ(found->x, entry.expected.x) << entry.what;
			EXPECT_EQ(found->y, entry.expected.y) << entry.what;
			EXPECT_EQ(std::vector<float>(found->c, found->c + 2), std::vector<float>(entry.expected.c, entry.expected.c + 2))
			    << entry.what;
			EXPECT_EQ(std::vector<float>(found->d, found->d + 2), std::vector<float>(entry.expected.d, entry.expected.d + 2))
			    << entry.what;
		}
		else
			EXPECT_TRUE(waves.empty()) << entry.what;
		if (!entry.waves.empty())
		{
			std::vector<int> types;
			for (const SWaveRecord& wave : waves)
				types.push_back(wave.type);
			EXPECT_EQ(types, entry.waves) << entry.what;
		}
		EXPECT_EQ(Pieces(water.grid, 3, 3), entry.pieces) << entry.what;
	}
}

TEST(Coasts, TheWaveVerticesMoveTheCornersByKindAndScaleEveryFourthWavesTexture)
{
	// Type 7 (kind 0) on the water pixel (10, 11) of a quad centred on (25, 25): corners 0
	// and 3 moved by c and d; type 2 (kind 5) meets at one point; type 5 (kind 2) moves
	// corners 0 and 1 by c alone; type 29 (kind 10) takes 0.6 and 0.825 as the fourth wave.
	const std::vector<SWaveRecord> records = {
	    {10, 11, 7, {0.0f, 0.5f}, {0.0f, 0.5f}},
	    {10, 11, 7, {0.0f, 0.5f}, {0.0f, 0.5f}},
	    {10, 11, 2, {-0.5f, -0.5f}, {0.5f, -0.5f}},
	    {10, 11, 5, {0.0f, -0.5f}, {9.0f, 9.0f}},
	    {10, 11, 29, {0.5f, -0.5f}, {0.5f, -0.5f}},
	};
	std::vector<int16_t> out(records.size() * 16);
	CBeachManager::MakeWaveVertices(records, 25, 25, out.data());
	auto wave = [&](size_t k) { return std::vector<int16_t>(out.begin() + k * 16, out.begin() + k * 16 + 16); };
	// dx = -15, dy = -14; x = 2 (dx + corner x), y = 2 (dy + corner y).
	EXPECT_EQ(wave(0), (std::vector<int16_t>{-31, -27, 0, 0, -31, -30, 0, 110, -29, -30, 110, 110, -29, -27, 110, 0}));
	EXPECT_EQ(wave(1), (std::vector<int16_t>{-31, -27, 0, 0, -31, -30, 0, 100, -29, -30, 100, 100, -29, -27, 100, 0}));
	// Corners (-0.5, 0) + c, (0, 0.5), (0, 0.5), (0.5, 0) + d.
	EXPECT_EQ(wave(2), (std::vector<int16_t>{-32, -29, 0, 0, -30, -27, 50, 50, -30, -27, 50, 50, -28, -29, 100, 0}));
	// Corners (0.5, 0) + c, (0.5, 0) + c, (-0.5, 1), (0.5, 1): d is not used.
	EXPECT_EQ(wave(3), (std::vector<int16_t>{-29, -29, 100, 0, -29, -29, 0, 0, -31, -26, 0, 100, -29, -26, 100, 100}));
	// The fifth record is a fourth wave (position 4): 0.6 and 0.825 become 60 and 82.
	const std::vector<int16_t> fifth = wave(4);
	EXPECT_EQ((std::vector<int16_t>{fifth[10], fifth[11], fifth[14], fifth[15]}), (std::vector<int16_t>{60, 82, 60, 0}));
	EXPECT_EQ((std::vector<int16_t>{fifth[0], fifth[1]}), (std::vector<int16_t>{-29, -28}));
}

TEST(Coasts, TheTechniqueTurnsToTheOutlineOnlyAboveTheFirstSheetHeight)
{
	EXPECT_STREQ(CBeachManager::GetTechniqueName(512.0f, {512}), "BeachShader");
	EXPECT_STREQ(CBeachManager::GetTechniqueName(512.5f, {512}), "BeachShaderColor");
	EXPECT_STREQ(CBeachManager::GetTechniqueName(5000.0f, {}), "BeachShader");
}

TEST(Coasts, TheNoiseOffsetStaysWithinHalfAPixel)
{
	float largest = 0.0f;
	for (int x = -40; x < 40; ++x)
		for (int y = -40; y < 40; ++y)
		{
			const float offset = CProvinceManager::CoastNoiseOffset(static_cast<float>(x) * 0.37f, y * 0.53f);
			ASSERT_GE(offset, 0.0f);
			ASSERT_LE(offset, 0.5f);
			largest = std::max(largest, offset);
		}
	// Not all one value: the coast wobbles.
	EXPECT_GT(largest, 0.1f);
}

TEST(Coasts, MoreThan5000WavesInAQuadAreLoggedWithTheLargestCount)
{
	TerrainTest::CNullGraphics graphics;
	graphics.Make();
	{
		CCapturedLog log;
		CBeachManager beaches(graphics.Get(), nullptr, 50, 50, 2, 1);
		const SWaveRecord record{1, 1, 8, {0.0f, 0.5f}, {0.0f, 0.5f}};
		for (int wave = 0; wave < 5000; ++wave)
			beaches.AddWave(0, record);
		beaches.AddWave(1, record);
		EXPECT_FALSE(log.Has(LOG_ERROR, "To many wave pixels"));
		beaches.AddWave(0, record);
		EXPECT_EQ(log.Count(LOG_ERROR, "To many wave pixels 5001"), 1);
		// Every later record repeats the line, with the largest count.
		beaches.AddWave(1, record);
		EXPECT_EQ(log.Count(LOG_ERROR, "To many wave pixels 5001"), 2);
		EXPECT_EQ(beaches.GetLargestWaveCount(), 5001);
		// The quad draws its first 5000: its buffer holds all of them.
		beaches.CreateWaves();
		EXPECT_EQ(beaches.GetWaveContainer(0).GetVertexCount(), 5001 * 4);
		EXPECT_EQ(beaches.GetWaveContainer(1).GetVertexCount(), 2 * 4);
	}
	graphics.Release();
}

TEST(Coasts, TheCoastStripAndWavesOfADrawnMapAreStoredInTheQuadRecord)
{
	CFixtureMap fixture(CoastMap());
	fixture.Build();
	CProvinceManager& manager = fixture.Manager();
	CBeachManager* beaches = manager.GetBeachManager();
	ASSERT_NE(beaches, nullptr);
	EXPECT_TRUE(manager.AreWavesCreated());
	EXPECT_EQ(fixture.Log().Count(LOG_TIMING, "Creating waves <"), 1);
	SMapQuad& quad = manager.GetQuad(0);
	const size_t provinceCount = quad.provinces.size();
	ASSERT_GT(quad.coastVertices.GetVertexCount(), 0);
	ASSERT_TRUE(quad.coastIndices.HasIndices());
	ASSERT_EQ(quad.coastVertices.GetVertexSize(), 12);
	// The land's east column (x = 14) beside the sea: rows 1 to 18 each a piece of type 1
	// (7 vertices, 18 indices); rows 0 and 19 lie on the map's edge.
	EXPECT_EQ(quad.coastVertices.GetVertexCount(), 18 * 7);
	EXPECT_EQ(quad.coastIndices.GetIndexBuffer()->GetSize() / 2, 18u * 18u);
	// Each vertex carries the land's texel (id 1), and lies between the pixel edge at
	// x = 14.5 and half a pixel into the sea; indices name the strip's vertices.
	const uint8_t* vertices = quad.coastVertices.GetVertexBuffer()->GetData();
	const int centre = CProvinceManager::QUAD_SIZE / 2;
	float outermost = 0.0f;
	for (int vertex = 0; vertex < quad.coastVertices.GetVertexCount(); ++vertex)
	{
		float x = 0.0f;
		std::memcpy(&x, vertices + vertex * 12, 4);
		x += static_cast<float>(centre);
		EXPECT_GE(x, 14.5f - 1e-4f) << vertex;
		EXPECT_LE(x, 15.0f + 1e-4f) << vertex;
		outermost = std::max(outermost, x);
		EXPECT_EQ(std::vector<uint8_t>(vertices + vertex * 12 + 8, vertices + vertex * 12 + 12),
		          (std::vector<uint8_t>{0, 0, 1, 0}));
	}
	EXPECT_GT(outermost, 14.55f);
	const auto* indices = reinterpret_cast<const uint16_t*>(quad.coastIndices.GetIndexBuffer()->GetData());
	for (size_t at = 0; at < quad.coastIndices.GetIndexBuffer()->GetSize() / 2; ++at)
		ASSERT_LT(indices[at], quad.coastVertices.GetVertexCount());
	// The pieces above each other join: some join triangles are not degenerate.
	int joined = 0;
	for (size_t piece = 0; piece < 18; ++piece)
	{
		const uint16_t* join = indices + 18 * 15 + piece * 3;
		joined += join[1] != join[2] ? 1 : 0;
	}
	EXPECT_GT(joined, 0);

	// The waves of the quad, once each (the build's records replaced by the record's).
	const std::vector<SWaveRecord> waves = beaches->GetWaves(0);
	ASSERT_FALSE(waves.empty());
	for (const SWaveRecord& wave : waves)
		EXPECT_TRUE(fixture.Map().IsWaterAt(wave.x, wave.y)) << wave.x << " " << wave.y;
	EXPECT_EQ(beaches->GetWaveContainer(0).GetVertexCount(), static_cast<int>(waves.size()) * 4);

	// Written and read back: the same strip and the same waves.
	const std::string coastVertices = Bytes(quad.coastVertices.GetVertexBuffer());
	const std::string coastIndices = Bytes(quad.coastIndices.GetIndexBuffer());
	std::string record;
	const size_t size = manager.WriteQuadRecord(0, record);
	CProvinceManager::SQuadRecordView view;
	ASSERT_TRUE(CProvinceManager::ParseQuadRecord(0, provinceCount, reinterpret_cast<const uint8_t*>(record.data()),
	                                              size, view));
	EXPECT_EQ(view.coastVertexBytes, static_cast<int32_t>(coastVertices.size()));
	EXPECT_EQ(view.waveCount, static_cast<int32_t>(waves.size()));
	ASSERT_TRUE(manager.ReadQuadRecord(0, reinterpret_cast<const uint8_t*>(record.data()), size));
	EXPECT_EQ(Bytes(quad.coastVertices.GetVertexBuffer()), coastVertices);
	EXPECT_EQ(Bytes(quad.coastIndices.GetIndexBuffer()), coastIndices);
	EXPECT_EQ(WaveBytes(beaches->GetWaves(0)), WaveBytes(waves));

	// A second start reads them from the cache (the first start's manager and quads are gone).
	fixture.Restart();
	CProvinceManager& warm = fixture.Manager();
	EXPECT_EQ(Bytes(warm.GetQuad(0).coastVertices.GetVertexBuffer()), coastVertices);
	EXPECT_EQ(Bytes(warm.GetQuad(0).coastIndices.GetIndexBuffer()), coastIndices);
	EXPECT_EQ(WaveBytes(warm.GetBeachManager()->GetWaves(0)), WaveBytes(waves));

	// A damaged coast index in the record: the record is refused.
	CProvinceManager::SQuadRecordView damaged;
	std::string broken = record;
	const size_t coastIndexAt = static_cast<size_t>(view.coastIndices - reinterpret_cast<const uint8_t*>(record.data()));
	broken[coastIndexAt] = '\xff';
	broken[coastIndexAt + 1] = '\x7f';
	EXPECT_FALSE(CProvinceManager::ParseQuadRecord(0, provinceCount,
	                                               reinterpret_cast<const uint8_t*>(broken.data()), size, damaged));
}

TEST(Coasts, PixelsOnTheMapsEdgeGiveNoCoast)
{
	CFixtureMap fixture(CoastMap());
	fixture.Build();
	CProvinceManager& manager = fixture.Manager();
	CProvinceManager::SCoastPieceList list;
	const std::vector<SWaveRecord> before = manager.GetBeachManager()->GetWaves(0);
	// (14, 0) and (14, 19) have the sea beside them, but on the outermost rows.
	EXPECT_FALSE(manager.AddCoastPixel(list, 14, 0, 1, 0, {0, 0}));
	EXPECT_FALSE(manager.AddCoastPixel(list, 14, 19, 1, 0, {0, 0}));
	EXPECT_FALSE(manager.AddCoastPixel(list, 0, 5, 1, 0, {0, 0}));
	EXPECT_TRUE(list.pieces.empty());
	EXPECT_EQ(manager.GetBeachManager()->GetWaves(0).size(), before.size());
	EXPECT_TRUE(manager.AddCoastPixel(list, 14, 5, 1, 0, {0, 0}));
	ASSERT_EQ(list.pieces.size(), 1u);
	EXPECT_EQ(list.pieces[0].type, 1);
	EXPECT_EQ(list.vertexCount, 7);
	EXPECT_EQ(list.indexCount, 18);
	EXPECT_GT(manager.GetBeachManager()->GetWaves(0).size(), before.size());
}

TEST(Coasts, TheFrameDrawsTheCoastStripAndTheWavesOfEachQuadOnce)
{
	CMapRenderingOptions& options = CSettings::GetInstance().GetMapRenderingOptions();
	const bool waves = options.GetWaves();
	for (bool on : {true, false})
	{
		options.SetWaves(on);
		CFixtureMap fixture(CoastMap());
		fixture.Build();
		CProvinceManager& manager = fixture.Manager();
		EXPECT_EQ(manager.AreWavesCreated(), on);
		EXPECT_EQ(fixture.Log().Count(LOG_TIMING, "Creating waves <"), on ? 1 : 0);
		EXPECT_EQ(fixture.Log().Count(LOG_MEMORY, "Used video memory before waves are created: "), on ? 1 : 0);
		CMapCamera camera(1024, 768, fixture.Map().GetWidth(), fixture.Map().GetHeight());
		CCameraView view(1024, 768);
		camera.SetZoom(static_cast<float>(camera.GetMinZoom()));
		camera.SetPosition(15.0f, 10.0f);
		view.CopyCamera(camera);
		view.UpdateFrustum();
		manager.Update(camera, view, false);
		fixture.Graphics().Backend().EnableDrawLog(true);
		fixture.Graphics().Backend().ClearDrawLog();
		CDevice* device = fixture.Graphics().Get()->GetDevice();
		device->BeginScene();
		manager.Render(camera, view);
		device->EndScene();
		int coastDraws = 0, waveDraws = 0;
		const SMapQuad& quad = manager.GetQuad(0);
		for (const SNullDraw& draw : fixture.Graphics().Backend().GetDrawLog())
		{
			const std::string technique = draw.technique.GetStdString();
			if (technique.rfind("BeachShader_", 0) == 0)
			{
				++coastDraws;
				EXPECT_EQ(draw.vertices.size(), Bytes(quad.coastVertices.GetVertexBuffer()).size());
				EXPECT_EQ(draw.primitiveCount * 6, quad.coastIndices.GetIndexBuffer()->GetSize());
			}
			else if (technique == "BeachShader" || technique == "BeachShaderColor")
			{
				++waveDraws;
				EXPECT_EQ(technique, "BeachShader");
				const CPrimitivesContainer& container = manager.GetBeachManager()->GetWaveContainer(0);
				EXPECT_EQ(std::string(draw.vertices.begin(), draw.vertices.end()), Bytes(container.GetVertexBuffer()));
				EXPECT_EQ(draw.primitiveCount, static_cast<uint32_t>(container.GetVertexCount() / 4 * 2));
				EXPECT_EQ(draw.stride, 8u);
				bool timed = false;
				for (const auto& [name, value] : draw.effectFloats)
					timed = timed || name == "vTime";
				EXPECT_TRUE(timed);
			}
		}
		EXPECT_EQ(coastDraws, 1) << on;
		EXPECT_EQ(waveDraws, on ? 1 : 0) << on;
		fixture.Graphics().Backend().EnableDrawLog(false);
	}
	options.SetWaves(waves);
}

namespace
{
std::vector<std::string> s_WaveFatalTexts;
void RecordWaveFatal(const CString& text)
{
	s_WaveFatalTexts.push_back(text.GetStdString());
}
} // namespace

TEST(Coasts, ARefusedWaveLayoutIsReportedUnderItsNameAndNoWaveIsDrawn)
{
	s_WaveFatalTexts.clear();
	CFixtureMap fixture(CoastMap());
	CProvinceManager::SetFatalHandler(&RecordWaveFatal);
	CProvinceManager::SetFailingDeclaration(CString("WavesVertexDecl"));
	fixture.Build();
	CProvinceManager::SetFailingDeclaration(CString());
	CProvinceManager::SetFatalHandler(nullptr);
	EXPECT_EQ(s_WaveFatalTexts, (std::vector<std::string>{"CreateVertexDeclaration failed!! (WavesVertexDecl)"}));
	// The handler returned (a test's does): the waves exist but without their layout none
	// is drawn.
	CProvinceManager& manager = fixture.Manager();
	CMapCamera camera(1024, 768, fixture.Map().GetWidth(), fixture.Map().GetHeight());
	CCameraView view(1024, 768);
	camera.SetZoom(static_cast<float>(camera.GetMinZoom()));
	camera.SetPosition(15.0f, 10.0f);
	view.CopyCamera(camera);
	view.UpdateFrustum();
	manager.Update(camera, view, false);
	fixture.Graphics().Backend().EnableDrawLog(true);
	CDevice* device = fixture.Graphics().Get()->GetDevice();
	device->BeginScene();
	manager.Render(camera, view);
	device->EndScene();
	for (const SNullDraw& draw : fixture.Graphics().Backend().GetDrawLog())
		EXPECT_NE(draw.technique.GetStdString(), "BeachShader");
	fixture.Graphics().Backend().EnableDrawLog(false);
}
