// The unit arrows on a drawn map (land on the left, sea on the right) and the null back
// end: the path's filter, the ribbon's counts, texture coordinates and heights as the
// vertex buffer holds them, the cap of 16-bit indices, and the draw of both copies. And
// the map's multipart arrow over the same coast.

#include "markers/unitarrow.h"

#include "markers/kyvmultipartarrow.h"

#include "graphics/cameraview.h"
#include "graphics/nullbackend.h"
#include "graphics/primitivescontainer.h"
#include "objects/arrowtype.h"

#include "../terrain/terrainfixturemap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <list>
#include <vector>

namespace
{
using TerrainTest::CFixtureMap;
using TerrainTest::DrawnMap;

// 200 x 100 pixels: province 'a' (land) left of x = 100, 'b' (sea) to the right.
MapTest::SMapSpec LandAndSea()
{
	MapTest::SMapSpec spec = DrawnMap(200, 100, [](int x, int) { return x < 100 ? 'a' : 'b'; });
	spec.seaStarts = {2};
	return spec;
}

class UnitArrows : public ::testing::Test
{
protected:
	void SetUp() override
	{
		m_pFixture = std::make_unique<CFixtureMap>(LandAndSea());
		m_pMap = &m_pFixture->Build();
		CKyvGraphics* graphics = m_pFixture->Graphics().Get();
		graphics->ReadDefinitionFile(CString("interface/unitavatars.gfx"));
		m_pType = dynamic_cast<CArrowType*>(graphics->FindObjectType("MoveArrow"));
		ASSERT_NE(m_pType, nullptr);
		m_pType->Load(*graphics);
	}
	void TearDown() override { m_pFixture.reset(); }

	std::unique_ptr<CUnitArrow> Make(const std::list<CVector3>& path, bool raised = false)
	{
		return std::make_unique<CUnitArrow>(m_pType, m_pFixture->Graphics().Get(), &m_pMap->GetGroup(6), m_pMap, path,
		                                    raised);
	}
	// Four points along x at height 0, spaced 10 apart from x0, at row z.
	static std::list<CVector3> Straight(float x0, float z)
	{
		return {{x0, 0, z}, {x0 + 10, 0, z}, {x0 + 20, 0, z}, {x0 + 30, 0, z}};
	}
	// The vertices as the vertex buffer holds them.
	static std::vector<SUnitArrowVertex> Uploaded(const CUnitArrow& arrow)
	{
		const CBuffer* buffer = arrow.GetRibbon()->GetVertexBuffer();
		std::vector<SUnitArrowVertex> vertices(buffer ? buffer->GetSize() / sizeof(SUnitArrowVertex) : 0);
		if (buffer)
			std::memcpy(vertices.data(), buffer->GetData(), vertices.size() * sizeof(SUnitArrowVertex));
		return vertices;
	}

	std::unique_ptr<CFixtureMap> m_pFixture;
	CGraphicalMap* m_pMap = nullptr;
	CArrowType* m_pType = nullptr;
};

TEST_F(UnitArrows, RibbonCountsFollowThePathAfterItsNearDuplicatesAreDropped)
{
	struct SCase
	{
		const char* what;
		std::list<CVector3> path;
		size_t points;
		int vertices;
		int triangles;
	};
	const SCase cases[] = {
	    {"four points: one segment of 20 samples", Straight(10, 50), 4, 40, 38},
	    {"three points: nothing", {{10, 0, 50}, {20, 0, 50}, {30, 0, 50}}, 3, 0, 0},
	    {"a near pair inside keeps its second", {{10, 0, 50}, {20, 0, 50}, {20.05f, 0.05f, 50}, {30, 0, 50}, {40, 0, 50}},
	     4, 40, 38},
	    {"a near pair at the start stays whole", {{10, 0, 50}, {10.05f, 0, 50}, {20, 0, 50}, {30, 0, 50}}, 4, 40, 38},
	    {"five points: two segments", {{10, 0, 50}, {20, 0, 50}, {30, 0, 50}, {40, 0, 50}, {50, 0, 50}}, 5, 80, 78},
	};
	for (const SCase& entry : cases)
	{
		SCOPED_TRACE(entry.what);
		auto arrow = Make(entry.path);
		EXPECT_EQ(arrow->GetPoints().size(), entry.points);
		EXPECT_EQ(arrow->GetRibbon()->GetVertexCount(), entry.vertices);
		EXPECT_EQ(static_cast<int>(arrow->GetIndices().size()), entry.vertices);
		EXPECT_EQ(arrow->GetRibbon()->GetPrimitiveCount(), entry.triangles);
		EXPECT_EQ(arrow->GetRibbon()->GetPrimitiveType(), 1);
	}
	// Of the inner near pair the second point stays.
	auto arrow = Make({{10, 0, 50}, {20, 0, 50}, {20.05f, 0.05f, 50}, {30, 0, 50}, {40, 0, 50}});
	EXPECT_FLOAT_EQ(arrow->GetPoints()[1].x, 20.05f);
}

TEST_F(UnitArrows, TextureCoordinatesRunAlongTheRibbonAndRiseIntoTheHead)
{
	auto arrow = Make(Straight(10, 50));
	const std::vector<SUnitArrowVertex> vertices = Uploaded(*arrow);
	ASSERT_EQ(vertices.size(), 40u);
	// Sample i of the straight curve stands at x = 20 + i / 2; its two sides are 2 away.
	for (int i = 0; i < 20; ++i)
	{
		SCOPED_TRACE(i);
		const SUnitArrowVertex& first = vertices[size_t(2 * i)];
		const SUnitArrowVertex& second = vertices[size_t(2 * i + 1)];
		EXPECT_NEAR(first.x, 20.0f + 0.5f * float(i), 1e-4f);
		EXPECT_NEAR(std::fabs(first.z - second.z), 4.0f, 1e-4f);
		EXPECT_FLOAT_EQ(first.v2, 0.0f);
		EXPECT_FLOAT_EQ(second.v2, 0.5f);
		// Progress: the sample's number over the number of samples.
		EXPECT_NEAR(first.u1, float(i) / 20.0f, 1e-6f);
		EXPECT_FLOAT_EQ(first.u1, second.u1);
		// The head: within 4 of the curve's end (x = 30) the second u rises from 0.5.
		const float distance = 30.0f - first.x;
		const float head = distance <= 4.0f ? 0.5f + 0.5f * (1.0f - distance / 4.0f) : 0.5f;
		EXPECT_NEAR(first.u2, head, 1e-5f);
	}
	// 2.0 from the end: 0.75.
	EXPECT_NEAR(vertices[32].u2, 0.75f, 1e-5f);
	EXPECT_LT(vertices.back().u1, 1.0f);
}

TEST_F(UnitArrows, AnEarlyPassNearTheEndGetsNoHeadOutsideTheLastSamples)
{
	// Twelve points: segment 1 (P1 to P2) passes the end point P10 = (30, 50) early on,
	// and its samples (20 to 39) are not among the last 119 (above 80).
	auto arrow = Make({{10, 0, 50}, {20, 0, 50}, {40, 0, 50}, {60, 0, 50}, {80, 0, 60}, {80, 0, 80}, {60, 0, 90},
	                   {40, 0, 90}, {20, 0, 80}, {20, 0, 60}, {30, 0, 50}, {40, 0, 45}});
	const std::vector<SUnitArrowVertex>& vertices = arrow->GetVertices();
	ASSERT_GE(vertices.size(), 40u);
	for (size_t i = 0; i < 40; ++i)
		EXPECT_FLOAT_EQ(vertices[i].u2, 0.5f) << i;
	EXPECT_GT(vertices.back().u2, 0.5f);
}

TEST_F(UnitArrows, HeightsAreTheGroundUnderEachVertexPlusTheLift)
{
	struct SCase
	{
		float x;
		bool raised;
		float y;
	};
	// Land left of x = 100 (0.02), sea right of it (0).
	const SCase cases[] = {{20, false, 0.07f}, {20, true, 0.64f}, {140, false, 0.05f}, {140, true, 0.62f}};
	for (const SCase& entry : cases)
	{
		SCOPED_TRACE(std::to_string(entry.x) + (entry.raised ? " raised" : ""));
		auto arrow = Make(Straight(entry.x, 50), entry.raised);
		for (const SUnitArrowVertex& vertex : Uploaded(*arrow))
			EXPECT_NEAR(vertex.y, entry.y, 1e-6f);
	}
}

TEST_F(UnitArrows, AVeryLongPathStopsAtTheLastVertexSixteenBitIndicesReach)
{
	// 2000 points in a zigzag: 1997 segments of 40 vertices would pass 65,535.
	std::list<CVector3> path;
	for (int i = 0; i < 2000; ++i)
		path.push_back(CVector3{float(10 + i % 150), 0.0f, float(20 + (i / 150) * 5 + (i % 2))});
	auto arrow = Make(path);
	EXPECT_LE(arrow->GetRibbon()->GetVertexCount(), CUnitArrow::MAX_VERTICES);
	EXPECT_GT(arrow->GetRibbon()->GetVertexCount(), CUnitArrow::MAX_VERTICES - 2);
	for (uint16_t index : arrow->GetIndices())
		ASSERT_LT(int(index), arrow->GetRibbon()->GetVertexCount());
}

TEST_F(UnitArrows, DrawsTheRibbonTwiceWithTheProgressAndKeepsNoState)
{
	CKyvGraphics& graphics = *m_pFixture->Graphics().Get();
	CNullBackend& backend = m_pFixture->Graphics().Backend();
	auto arrow = Make(Straight(10, 50));
	auto empty = Make({{10, 0, 50}, {20, 0, 50}, {30, 0, 50}});
	arrow->m_CurrentProgress = 0.25f;
	arrow->AddToState(99);
	EXPECT_EQ(arrow->GetState(), 0);
	EXPECT_EQ(arrow->GetUserValue(), &m_pMap->GetGroup(6));
	// Shown is enough, active or not.
	arrow->SetActive(false);
	arrow->Hide();
	EXPECT_FALSE(arrow->IsShownAndActive());
	arrow->Show();
	EXPECT_TRUE(arrow->IsShownAndActive());

	backend.EnableDrawLog(true);
	backend.ClearDrawLog();
	graphics.SetCurrentCameraView(&graphics.GetDefaultCamera());
	ASSERT_EQ(graphics.GetDevice()->BeginScene(), D3D_OK);
	arrow->Render(graphics, *graphics.GetDevice(), CMatrix4x4::Identity(), 0.0f);
	empty->RenderSecondary(graphics, false);
	graphics.GetDevice()->EndScene();
	graphics.SetCurrentCameraView(nullptr);

	std::vector<const SNullDraw*> draws;
	for (const SNullDraw& draw : backend.GetDrawLog())
		if (draw.technique == "tec0")
			draws.push_back(&draw);
	// The empty ribbon draws nothing.
	ASSERT_EQ(draws.size(), 2u);
	for (const SNullDraw* draw : draws)
	{
		EXPECT_EQ(draw->primitiveType, D3DPT_TRIANGLESTRIP);
		EXPECT_EQ(draw->primitiveCount, 38u);
		EXPECT_EQ(draw->stride, 28u);
		float progress = -1.0f;
		for (const auto& [name, value] : draw->effectFloats)
			if (name == "CurrentProgress")
				progress = value;
		EXPECT_FLOAT_EQ(progress, 0.25f);
	}
	EXPECT_EQ(draws[0]->indices.size(), 40u);
	backend.EnableDrawLog(false);
}
TEST_F(UnitArrows, AMultipartArrowLiesOverTheMapsAveragedWaterLevel)
{
	// One leg from the land (0.02) over the coast at x = 100 out to sea (0).
	const std::vector<CMultipartArrow::TRun> legs = {{{70, 0, 50}, {90, 0, 50}, {110, 0, 50}, {130, 0, 50}}};
	const std::vector<CVector3> origins = {{0, 0, 0}};
	CKyvMultipartArrow arrow(m_pType, m_pFixture->Graphics().Get(), &m_pMap->GetGroup(6), &legs, &origins, 0, false,
	                         m_pMap);
	EXPECT_EQ(arrow.GetGraphicalMap(), m_pMap);
	EXPECT_FLOAT_EQ(arrow.GetHeightAt(50, 50), 0.02f);
	EXPECT_FLOAT_EQ(arrow.GetHeightAt(150, 50), 0.0f);
	// At x = 100 the column x = 99 of the nine pixels is land.
	EXPECT_NEAR(arrow.GetHeightAt(100.5f, 50), 0.02f * 3 / 9, 1e-6f);
	ASSERT_EQ(arrow.GetParts().size(), 1u);
	const std::vector<CVector3>& positions = arrow.GetParts().front()->GetPositions();
	ASSERT_GE(positions.size(), 4u);
	EXPECT_NEAR(positions.front().y, 0.62f, 1e-6f);
	EXPECT_NEAR(positions.back().y, 0.6f, 1e-6f);
	for (const CVector3& position : positions)
	{
		// Every height is the lift over a mean of nine samples of 0.02 or 0.
		const float ninths = (position.y - 0.6f) / (0.02f / 9);
		EXPECT_NEAR(ninths, std::round(ninths), 1e-3f) << position.x;
	}
}
}  // namespace
