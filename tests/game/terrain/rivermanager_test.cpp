// The rivers of drawn maps: what the walk from a source makes of the river bitmap (short
// rivers, mouths, junctions, a ring), the ribbon's vertices and their texture
// coordinates, the same widths on every start, and the frame's draws with the copies
// across the seam.
#include "terrainfixturemap.h"

#include "defs/maprenderingoptions.h"
#include "defs/settings.h"
#include "gamestate/mapcamera.h"
#include "graphics/cameraview.h"
#include "graphics/device.h"
#include "graphics/nullbackend.h"
#include "graphics/primitivescontainer.h"
#include "log/logstream.h"
#include "platform/clock.h"
#include "terrain/provincemanager.h"
#include "terrain/rivermanager.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;
using TerrainTest::CFixtureMap;
using SVertex = CRiverManager::SRiverVertex;

constexpr int NO_RIVER = 255;

// A map of land (a) with sea (b) from column `seaFrom` on, and the river values given
// per pixel (everything else no river).
MapTest::SMapSpec RiverMap(int width, int height, int seaFrom, std::map<std::pair<int, int>, int> rivers)
{
	MapTest::SMapSpec spec = TerrainTest::DrawnMap(width, height, [seaFrom](int x, int) { return x < seaFrom ? 'a' : 'b'; });
	spec.seaStarts = {2};
	spec.rivers = [rivers](int x, int y) {
		const auto found = rivers.find({x, y});
		return found == rivers.end() ? NO_RIVER : found->second;
	};
	return spec;
}

// The mouth texture of the sample data in the fixture's map folder (its width sets the
// mouth pieces' texture columns).
void CopyMouthTexture(CFixtureMap& fixture)
{
	const fs::path target(fixture.Map().GetMapFilePath(CRiverManager::MOUTH_TEXTURE).GetStdString());
	fs::create_directories(target.parent_path());
	fs::copy_file(fs::path(ZORV_DATA) / "map" / CRiverManager::MOUTH_TEXTURE, target,
	              fs::copy_options::overwrite_existing);
}

std::vector<SVertex> Vertices(const CPrimitivesContainer& container)
{
	std::vector<SVertex> vertices(static_cast<size_t>(container.GetVertexCount()));
	if (!vertices.empty())
		std::memcpy(vertices.data(), container.GetVertexBuffer()->GetData(), vertices.size() * sizeof(SVertex));
	return vertices;
}

CRiverManager& Rivers(CFixtureMap& fixture)
{
	CRiverManager* rivers = fixture.Manager().GetRiverManager();
	EXPECT_NE(rivers, nullptr);
	return *rivers;
}
} // namespace

TEST(RiverManager, ASourceAndOneStepOntoWaterGiveThreePointsTwoSegmentsAndTwelveVertices)
{
	// Source (6, 2), then the sea pixel (7, 2); the end goes one pixel on to (8, 2).
	CFixtureMap fixture(RiverMap(12, 5, 7, {{{6, 2}, 0}, {{7, 2}, 5}}));
	fixture.Build();
	CRiverManager& rivers = Rivers(fixture);
	ASSERT_EQ(rivers.GetRiverCount(), 1u);
	const CPrimitivesContainer& body = rivers.GetBody(0);
	EXPECT_EQ(body.GetVertexCount(), 12);
	EXPECT_EQ(body.GetVertexSize(), 28);
	EXPECT_EQ(body.GetFVF(), CRiverManager::VERTEX_FVF);
	EXPECT_EQ(body.GetPrimitiveType(), 1);
	EXPECT_TRUE(body.IsManaged());
	EXPECT_EQ(rivers.GetRectangle(0), (CRiverManager::TRectangle{6, 2, 2, 1}));
	// No mouth kind: an empty, unmanaged triangle list.
	EXPECT_EQ(rivers.GetMouth(0).GetVertexCount(), 0);
	EXPECT_FALSE(rivers.GetMouth(0).IsManaged());
	EXPECT_EQ(rivers.GetMouth(0).GetPrimitiveType(), 0);

	// Left, right, left, right ...: the first segment's v runs 0, 0.125, 0.25; the second
	// starts at the joint (the last pair again) with 0.25 and runs 0.375, 0.5. The second
	// set counts the computed vertices in thirds; the joint copies its pair's.
	const std::vector<SVertex> v = Vertices(body);
	const float v0[12] = {0.0f, 0.0f, 0.125f, 0.125f, 0.25f, 0.25f, 0.25f, 0.25f, 0.375f, 0.375f, 0.5f, 0.5f};
	const float q[12] = {0, 1, 2, 3, 4, 5, 4, 5, 6, 7, 8, 9};
	for (size_t i = 0; i < v.size(); ++i)
	{
		const bool left = i % 2 == 0;
		EXPECT_FLOAT_EQ(v[i].u0, left ? 1.0f : 0.0f) << i;
		EXPECT_FLOAT_EQ(v[i].v0, v0[i]) << i;
		EXPECT_FLOAT_EQ(v[i].u1, left ? 1.0f : 0.0f) << i;
		EXPECT_FLOAT_EQ(v[i].v1, q[i] / 3.0f) << i;
		EXPECT_GE(v[i].y, 0.15f) << i;
	}
	// The joint stands where the first segment ended.
	EXPECT_EQ(std::memcmp(&v[4], &v[6], 12), 0);
	EXPECT_EQ(std::memcmp(&v[5], &v[7], 12), 0);
	// The ribbon runs from the source east along y = 2, the left bank on the north side.
	EXPECT_NEAR(v[0].x, 6.0f, 0.01f);
	EXPECT_NEAR(v[10].x, 8.0f, 0.01f);
	EXPECT_GT(v[0].z, 2.0f);
	EXPECT_LT(v[1].z, 2.0f);
	// Width class 1 at the source: about 0.3 pixels across.
	EXPECT_NEAR(v[0].z - v[1].z, 0.3f, 0.051f);
}

TEST(RiverManager, AMouthKindDropsTheLastTwoPointsAndAddsAFourVertexMouthPiece)
{
	// Source (6, 2), a river pixel of mouth kind 2 (value 14), the sea pixel (8, 2): the
	// last two points go, the end point comes back on (7, 2): one segment.
	CFixtureMap fixture(RiverMap(12, 5, 8, {{{6, 2}, 0}, {{7, 2}, 14}, {{8, 2}, 14}}));
	CopyMouthTexture(fixture);
	fixture.Build();
	CRiverManager& rivers = Rivers(fixture);
	ASSERT_EQ(rivers.GetRiverCount(), 1u);
	EXPECT_EQ(rivers.GetBody(0).GetVertexCount(), 6);
	EXPECT_EQ(rivers.GetRectangle(0), (CRiverManager::TRectangle{6, 2, 1, 1}));
	const float step = 128.0f / 1408.0f;
	EXPECT_FLOAT_EQ(rivers.GetMouthStep(), step);
	const CPrimitivesContainer& mouth = rivers.GetMouth(0);
	ASSERT_EQ(mouth.GetVertexCount(), 4);
	EXPECT_TRUE(mouth.IsManaged());
	EXPECT_EQ(mouth.GetPrimitiveType(), 1);
	const std::vector<SVertex> body = Vertices(rivers.GetBody(0));
	const std::vector<SVertex> m = Vertices(mouth);
	// Texture columns of kind 2; the second set goes on from the body's six vertices.
	const float u0[4] = {3 * step, 2 * step, 3 * step, 2 * step};
	const float v0[4] = {0, 0, 1, 1};
	const float u1[4] = {1, 0, 1, 0};
	const float v1[4] = {6, 7, 8, 9};
	for (int i = 0; i < 4; ++i)
	{
		EXPECT_FLOAT_EQ(m[i].u0, u0[i]) << i;
		EXPECT_FLOAT_EQ(m[i].v0, v0[i]) << i;
		EXPECT_FLOAT_EQ(m[i].u1, u1[i]) << i;
		EXPECT_FLOAT_EQ(m[i].v1, v1[i]) << i;
	}
	// Twice the body's last width across, centred on it, and 3 pixels long downstream.
	const float lastWidth = body[4].z - body[5].z;
	EXPECT_NEAR(m[0].z - m[1].z, 2.0f * lastWidth, 1e-4f);
	EXPECT_NEAR((m[0].z + m[1].z) / 2.0f, (body[4].z + body[5].z) / 2.0f, 1e-4f);
	EXPECT_NEAR(m[2].x - m[0].x, 3.0f, 1e-4f);
	EXPECT_NEAR(m[3].x - m[1].x, 3.0f, 1e-4f);
}

TEST(RiverManager, OnlyTheFirstOfTwoRiversEntersTheirJunction)
{
	// West (1, 3) -> (3, 3) and east (7, 3) -> (5, 3), both ending beside the junction
	// (4, 3); no water anywhere.
	CFixtureMap fixture(RiverMap(10, 6, 10,
	                             {{{1, 3}, 0}, {{2, 3}, 4}, {{3, 3}, 4}, {{4, 3}, 1}, {{5, 3}, 4}, {{6, 3}, 4}, {{7, 3}, 0}}));
	fixture.Build();
	CRiverManager& rivers = Rivers(fixture);
	ASSERT_EQ(rivers.GetRiverCount(), 2u);
	// The first (by source) takes the junction and the pixel after it: five points.
	EXPECT_EQ(rivers.GetBody(0).GetVertexCount(), 24);
	EXPECT_EQ(rivers.GetRectangle(0), (CRiverManager::TRectangle{1, 3, 4, 1}));
	// The second ends at its own last pixel and goes one on, onto the junction: four.
	EXPECT_EQ(rivers.GetBody(1).GetVertexCount(), 18);
	EXPECT_EQ(rivers.GetRectangle(1), (CRiverManager::TRectangle{4, 3, 4, 1}));
}

TEST(RiverManager, ARiverFromASourceStraightIntoAJunctionLogsItsStartMark)
{
	// The junction points copy the source's start mark, which the second segment's v
	// takes: 0.25 m + 0.25 = 0.5 goes to the log too.
	CFixtureMap fixture(RiverMap(8, 5, 8, {{{1, 2}, 0}, {{2, 2}, 1}}));
	fixture.Build();
	CRiverManager& rivers = Rivers(fixture);
	ASSERT_EQ(rivers.GetRiverCount(), 1u);
	ASSERT_EQ(rivers.GetBody(0).GetVertexCount(), 12);
	const std::vector<SVertex> v = Vertices(rivers.GetBody(0));
	EXPECT_FLOAT_EQ(v[6].v0, 0.5f);
	EXPECT_FLOAT_EQ(v[10].v0, 0.75f);
	// Once for each of the segment's six vertices.
	int marks = 0;
	for (const std::string& line : fixture.Log().Lines(LOG_MEMORY))
		marks += line == "0.5\n" || line == "0.5" ? 1 : 0;
	EXPECT_EQ(marks, 6);
}

TEST(RiverManager, SourcesWithoutARiverBesideThemMakeNoRiver)
{
	struct SCase
	{
		const char* name;
		std::map<std::pair<int, int>, int> rivers;
	};
	for (const SCase& entry : {SCase{"a lone source", {{{3, 2}, 0}}},
	                           SCase{"a source beside a pixel that is no river", {{{3, 2}, 0}, {{4, 2}, 23}}},
	                           SCase{"a source beside another source", {{{3, 2}, 0}, {{4, 2}, 0}}}})
	{
		CFixtureMap fixture(RiverMap(8, 5, 8, entry.rivers));
		fixture.Build();
		EXPECT_EQ(Rivers(fixture).GetRiverCount(), 0u) << entry.name;
	}
}

TEST(RiverManager, ARingOfRiverPixelsEndsWhereTheWalkComesBackWithAnError)
{
	// The source (0, 2) leads into a ring round (2, 2) that reaches neither water nor a
	// junction.
	std::map<std::pair<int, int>, int> ring{{{0, 2}, 0}};
	for (const std::pair<int, int>& pixel : {std::pair<int, int>{1, 1}, {2, 1}, {3, 1}, {3, 2}, {3, 3}, {2, 3}, {1, 3}, {1, 2}})
		ring[pixel] = 3;
	CFixtureMap fixture(RiverMap(8, 6, 8, ring));
	fixture.Build();
	CRiverManager& rivers = Rivers(fixture);
	ASSERT_EQ(rivers.GetRiverCount(), 1u);
	EXPECT_EQ(fixture.Log().Count(LOG_ERROR, "comes back onto pixel (1, 2)"), 1);
	// East onto (1, 2), round by (1, 3), (2, 3), (3, 3), (3, 2), (3, 1), (2, 1) and
	// (1, 1), where (1, 2) is next again; the turns onto (1, 3) and (3, 2) cut the corners
	// (1, 2) and (3, 3). With the end point one step on west, (0, 1): eight points.
	EXPECT_EQ(rivers.GetBody(0).GetVertexCount(), 7 * 6);
}

TEST(RiverManager, TwoStartsOfOneMapGiveByteIdenticalRibbons)
{
	// A bent river: east, south, east, onto the sea, so that corners are cut.
	CFixtureMap fixture(RiverMap(14, 8, 10,
	                             {{{1, 1}, 0}, {{2, 1}, 3}, {{3, 1}, 4}, {{3, 2}, 5}, {{3, 3}, 6}, {{4, 3}, 7},
	                              {{5, 3}, 8}, {{6, 3}, 9}, {{7, 3}, 10}, {{8, 3}, 11}, {{9, 3}, 11}, {{10, 3}, 11}}));
	auto bytes = [](CFixtureMap& map) {
		const CPrimitivesContainer& body = map.Manager().GetRiverManager()->GetBody(0);
		const uint8_t* data = body.GetVertexBuffer()->GetData();
		return std::vector<uint8_t>(data, data + body.GetVertexCount() * body.GetVertexSize());
	};
	fixture.Build();
	ASSERT_EQ(Rivers(fixture).GetRiverCount(), 1u);
	const std::vector<uint8_t> first = bytes(fixture);
	// The corner pixel (3, 1) of the turn from east to y + 1 is cut (the turn back east at
	// (3, 3) cuts nothing: only a step in y does): the source, (2, 1), (3, 2), (3, 3),
	// (4, 3) ... (10, 3) on the sea and the end (11, 3) are twelve points.
	EXPECT_EQ(first.size(), 11u * 6u * sizeof(SVertex));
	fixture.Restart();
	EXPECT_EQ(bytes(fixture), first);
}

// The frame's river draws on the null device: every visible ribbon once with the river
// effect, and a ribbon near the east edge seen from the west edge through its copy a
// map width away; the rectangle tests are strict, so touching the view draws.
TEST(RiverManager, TheFrameDrawsTheRiversInViewAndTheirCopiesAcrossTheSeam)
{
	constexpr int WIDTH = 400;
	constexpr int HEIGHT = 40;
	// One river from (390, 20) east onto the sea at (393, 20).
	CFixtureMap fixture(RiverMap(WIDTH, HEIGHT, 393, {{{390, 20}, 0}, {{391, 20}, 3}, {{392, 20}, 3}, {{393, 20}, 3}}));
	CGraphicalMap& map = fixture.Build();
	CRiverManager& rivers = Rivers(fixture);
	ASSERT_EQ(rivers.GetRiverCount(), 1u);
	const CRiverManager::TRectangle rectangle = rivers.GetRectangle(0);
	ASSERT_EQ(rectangle, (CRiverManager::TRectangle{390, 20, 4, 1}));

	CMapRenderingOptions& options = CSettings::GetInstance().GetMapRenderingOptions();
	const CMapRenderingOptions saved = options;
	options.SetLayerMask(CMapRenderingOptions::ALL_LAYERS);
	options.SetAllowedLayerMask(CMapRenderingOptions::ALL_LAYERS);
	CMapCamera camera(1024, 768, WIDTH, HEIGHT);
	CCameraView view(1024, 768);
	camera.SetZoom(static_cast<float>(camera.GetMinZoom()));
	const int range = camera.GetHorizontalViewRange();
	ASSERT_LT(range, WIDTH / 2);
	fixture.Graphics().Backend().EnableDrawLog(true);
	auto frame = [&](float x) {
		camera.SetPosition(x, 20.0f);
		view.CopyCamera(camera);
		view.UpdateFrustum();
		map.Update(camera, view);
		fixture.Graphics().Backend().ClearDrawLog();
		CDevice* device = fixture.Graphics().Get()->GetDevice();
		device->BeginScene();
		map.DrawTerrain(camera, view);
		device->EndScene();
		int drawn = 0;
		for (const SNullDraw& draw : fixture.Graphics().Backend().GetDrawLog())
			if (draw.technique == CRiverManager::EFFECT_NAME)
			{
				++drawn;
				EXPECT_EQ(draw.fvf, CRiverManager::VERTEX_FVF);
				EXPECT_EQ(draw.primitiveType, D3DPT_TRIANGLESTRIP);
				EXPECT_EQ(draw.vertices.size(), 24u * sizeof(SVertex));
			}
		EXPECT_EQ(drawn, rivers.GetDrawnBodies() + rivers.GetDrawnMouths()) << x;
		return rivers.GetDrawnBodies();
	};
	// The view's left edge is x - range / 2, its right edge that plus the range.
	const float half = static_cast<float>(range / 2);
	struct SCase
	{
		const char* name;
		float x;
		int bodies;
	};
	for (const SCase& entry :
	     {SCase{"over the river", 391.0f, 1}, SCase{"half the map away", 190.0f, 0},
	      SCase{"the right edge on the rectangle's left", 390.0f - static_cast<float>(range) + half, 1},
	      SCase{"one pixel short of it", 389.0f - static_cast<float>(range) + half, 0},
	      SCase{"west of the seam, the copy a map width west", 2.0f, 1},
	      SCase{"the left edge on the copy's right side", -6.0f + half, 1},
	      SCase{"one pixel past it", -5.0f + half, 0}})
		EXPECT_EQ(frame(entry.x), entry.bodies) << entry.name << " at " << entry.x;
	// The graphics reload (the console's "reloadfx map") compiles the effect again and takes
	// its handles anew; the ribbons stay and draw as before.
	fixture.Manager().ReloadGraphics();
	EXPECT_EQ(rivers.GetRiverCount(), 1u);
	EXPECT_EQ(frame(391.0f), 1);
	// The ripples take the waves' clock (the screen's, on a fixed frame time) and flow:
	// between two frames they move on by the effect's "RippleSpeed" (read from the data's
	// river.fx) times the time passed.
	CManualTimeSource time;
	CMonotonicClock clock(&time);
	clock.Start();
	fixture.Manager().SetWaveClock(&clock);
	auto timed = [&](double at) {
		time.Advance(at - clock.GetTime());
		EXPECT_EQ(frame(391.0f), 1);
		float vTime = -1.0f, speed = -1.0f;
		int draws = 0;
		for (const SNullDraw& draw : fixture.Graphics().Backend().GetDrawLog())
			if (draw.technique == CRiverManager::EFFECT_NAME)
			{
				++draws;
				for (const auto& [name, value] : draw.effectFloats)
				{
					if (name == CString("vTime"))
						vTime = value;
					if (name == CString("RippleSpeed"))
						speed = value;
				}
			}
		EXPECT_EQ(draws, 1) << at;
		return std::pair<float, float>{vTime, speed};
	};
	const auto [early, earlySpeed] = timed(12.5);
	const auto [late, lateSpeed] = timed(15.0);
	EXPECT_FLOAT_EQ(early, 12.5f);
	EXPECT_FLOAT_EQ(late, 15.0f);
	EXPECT_FLOAT_EQ(earlySpeed, lateSpeed);
	EXPECT_GT((late - early) * lateSpeed, 0.1f) << "the ripples stand still";
	fixture.Manager().SetWaveClock(nullptr);
	options = saved;
}
