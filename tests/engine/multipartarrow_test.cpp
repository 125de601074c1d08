// Movement arrows of several legs on the null back end: the geometry of each part (the
// smoothed strip, the trimming of the last leg, the head, the sections in the colours),
// the growth leg by leg and the shrinking from the front, the draw log of a part, and the
// part's direction test.
#include "graphics/cameraview.h"
#include "graphics/effect.h"
#include "graphics/geometrybuffers.h"
#include "graphics/texturehandler.h"
#include "gui/objectgroup.h"
#include "objects/multipartarrow.h"

#include "graphicstesthelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace
{
using TRuns = std::vector<CMultipartArrow::TRun>;

// The ground rises with x: height x / 10.
class CSlopedArrow : public CMultipartArrow
{
public:
	CSlopedArrow(CArrowType* type, CGraphics* graphics, CScene* receiver, const TRuns* paths,
	             const std::vector<CVector3>* origins)
	    : CMultipartArrow(type, graphics, receiver, paths, origins, 0, false, SDeferBuild{})
	{
		// The parts are built here, after the base constructor has returned. A virtual call made
		// while the base is still being constructed would reach the base's own GetHeightAt, and
		// the slope would be missed.
		BuildParts();
	}
	float GetHeightAt(float x, float) override { return x / 10.0f; }
};

// Sets up a device, the arrow effect and an arrow type, and owns the runs, origins and scene an
// arrow is built from. Tests build their arrow with Make and read it through Parts and the draw
// log.
class ArrowParts : public CNullGraphicsTest
{
protected:
	void SetUp() override
	{
		MakeGraphics(MakeProfile());
		CString messages;
		const std::string file = std::string(ZORV_FIXTURES) + "/models/arrow.fx";
		// A failed load ends SetUp here, and gtest then skips the test body, so no test runs with
		// a null effect.
		ASSERT_EQ(D3DXCreateEffectFromFile(Device(), file.c_str(), nullptr, &m_pEffect, &messages), D3D_OK) << messages;
		m_Type.SetArrowEffect(m_pEffect);
		m_Type.SetBodyTextureName(GraphicsFixture("checker.tga").c_str());
		m_Type.SetColors(CColor(1.0f, 0.0f, 0.0f, 1.0f), CColor(0.0f, 0.0f, 1.0f, 1.0f));
		// The slot is looked up under the type's own texture name, so the tests can compare it
		// with the head's slot and with the texture of the logged draw.
		m_Checker = m_pGraphics->GetTextureHandler().LoadTexture(m_Type.GetBodyTextureName(), true);
	}
	void TearDown() override
	{
		// The arrow goes first, while the effect, the graphics and the scene it was built with
		// still exist.
		m_pArrow.reset();
		SafeRelease(m_pEffect);
		CNullGraphicsTest::TearDown();
	}
	CDevice* Device() { return m_pGraphics->GetDevice(); }
	// The arrow gets the addresses of the runs and origins, so they are copied into members that
	// outlive the call. On a second call the new arrow is built before the assignment destroys the
	// old one, so for a moment both exist beside the same scene.
	void Make(const TRuns& runs, const std::vector<CVector3>& origins, int start = 0, bool openEnded = false)
	{
		m_Runs = runs;
		m_Origins = origins;
		m_pArrow = std::make_unique<CMultipartArrow>(&m_Type, m_pGraphics.get(), &m_Scene, &m_Runs, &m_Origins, start,
		                                             openEnded);
	}
	// Copies the part pointers into a vector so that tests can index them. The parts still belong
	// to the arrow: a pointer taken before RemoveFirstPart must not be followed afterwards if its
	// part was the first.
	std::vector<CMultipartArrowPart*> Parts() const
	{
		return std::vector<CMultipartArrowPart*>(m_pArrow->GetParts().begin(), m_pArrow->GetParts().end());
	}
	void Render(CMultipartArrowPart& part) { part.Render(*m_pGraphics, *Device(), part.GetMatrix(), 0.0f); }
	// Returns the value logged for the named parameter in this draw, or -1 when the draw has none.
	// The expected CurrentState values are 0 or more, so a missing parameter cannot pass for one
	// of them.
	static float EffectFloat(const SNullDraw& draw, const char* name)
	{
		for (const auto& [parameter, value] : draw.effectFloats)
			if (parameter == name)
				return value;
		return -1.0f;
	}

	CArrowType m_Type;
	CEffect* m_pEffect = nullptr;
	int m_Checker = -1;
	CScene m_Scene;
	TRuns m_Runs;
	std::vector<CVector3> m_Origins;
	std::unique_ptr<CMultipartArrow> m_pArrow;
};

// Adds nothing to the fixture; it gives the tests below a suite name of their own.
class PeripheryMultipartArrows : public ArrowParts
{
};

// A straight run along x at z = 0.
CMultipartArrow::TRun Straight(int points, float from = 0.0f)
{
	CMultipartArrow::TRun run;
	// The points lie one unit apart: Straight(3, 2.0f) gives x = 2, 3, 4, which starts where
	// Straight(3) ends.
	for (int i = 0; i < points; ++i)
		run.push_back(CVector3{from + float(i), 0.0f, 0.0f});
	return run;
}
} // namespace

TEST_F(ArrowParts, StripAndTexturedHeadDrawWithTheTypesEffectWhileASceneIsDrawn)
{
	// The run is not open ended, so it is trimmed to three points. Two intervals remain, which
	// make 20 vertices.
	Make({Straight(4)}, {CVector3{}});
	ASSERT_EQ(m_pArrow->GetParts().size(), 1u);
	CMultipartArrowPart& part = *Parts()[0];
	ASSERT_NE(part.GetStrip(), nullptr);
	ASSERT_NE(part.GetHead(), nullptr);
	// A part is fully grown at progress 100, so 50 leaves this one half grown.
	m_pArrow->Advance(50);
	Backend().EnableDrawLog(true);
	ASSERT_EQ(Device()->BeginScene(), D3D_OK);
	// Outside a scene pass (no current view) the part draws nothing.
	Render(part);
	// The scene has already begun, so the missing camera view alone keeps the log empty.
	EXPECT_TRUE(Backend().GetDrawLog().empty());

	m_pGraphics->SetCurrentCameraView(&m_pGraphics->GetDefaultCamera());
	// Known values are set before drawing so that the checks after it can tell whether Render put
	// them back.
	Device()->SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
	Device()->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
	Render(part);
	Device()->EndScene();
	const std::vector<SNullDraw>& draws = Backend().GetDrawLog();
	ASSERT_EQ(draws.size(), 2u);
	EXPECT_EQ(draws[0].primitiveType, D3DPT_TRIANGLESTRIP);
	// A triangle strip of n vertices has n - 2 triangles: 20 vertices give 18.
	EXPECT_EQ(draws[0].primitiveCount, uint32_t(part.GetPositions().size() - 2));
	EXPECT_EQ(draws[0].technique, "tec0");
	// Progress 50 of 100 gives the factor 0.5. With 10 sections the value is 0.5 * 10 / 256, about
	// 0.0195.
	EXPECT_FLOAT_EQ(EffectFloat(draws[0], "CurrentState"), 0.5f * float(part.GetSectionCount()) / 256.0f);
	EXPECT_EQ(draws[1].primitiveType, D3DPT_TRIANGLELIST);
	EXPECT_EQ(draws[1].primitiveCount, 2u);
	EXPECT_EQ(draws[1].texture, m_pGraphics->GetTextureHandler().GetTexture(m_Checker));
	// The texture is bound to the effect; the states come back as they were.
	CTexture* bound = nullptr;
	m_pEffect->GetTexture(m_pEffect->GetParameterByName(0, "tex0"), &bound);
	EXPECT_EQ(bound, m_pGraphics->GetTextureHandler().GetTexture(m_Checker));
	uint32_t value = 0;
	Device()->GetRenderState(D3DRS_ZWRITEENABLE, &value);
	// The test never sets this state; 1 is the Direct3D default, which must still hold after the
	// draw.
	EXPECT_EQ(value, 1u);
	Device()->GetRenderState(D3DRS_ALPHABLENDENABLE, &value);
	EXPECT_EQ(value, 0u);
	Device()->GetTextureStageState(0, D3DTSS_COLOROP, &value);
	EXPECT_EQ(value, static_cast<uint32_t>(D3DTOP_MODULATE));
	// The first colour is the type's second, the second its first.
	CVector4 colour;
	m_pEffect->GetVector(m_pEffect->GetParameterByName(0, "vFirstColor"), colour);
	// SetUp gave red first and blue second, so the blue component (z) is full here and the red one
	// (x) in the second colour.
	EXPECT_EQ(colour.z, 1.0f);
	m_pEffect->GetVector(m_pEffect->GetParameterByName(0, "vSecondColor"), colour);
	EXPECT_EQ(colour.x, 1.0f);
	CMatrix4x4 wvp;
	m_pEffect->GetMatrix(m_pEffect->GetParameterByName(0, "WorldViewProjectionMatrix"), wvp);
	CMatrix4x4 expected;
	// The product is view times projection alone: the arrow's origin is zero, so the part's matrix
	// moves nothing.
	CMatrix4x4::Multiply(m_pGraphics->GetDefaultCamera().GetCamera().GetViewMatrix(), expected,
	                     m_pGraphics->GetDefaultCamera().GetCamera().GetProjectionMatrix());
	EXPECT_EQ(wvp, expected);
	m_pGraphics->SetCurrentCameraView(nullptr);
}

TEST(ArrowPartOperations, SmallOperationsAndTheDirectionTest)
{
	CArrowType type;
	// A run of one point has no interval and so no ribbon, which lets the part be made without
	// graphics, scene or effect.
	CMultipartArrowPart part(&type, nullptr, Straight(1), nullptr, 0, nullptr, CVector3{}, true, false);
	EXPECT_EQ(part.GetHookValue(), 0.0f);
	EXPECT_EQ(part.GetNoValue(), -1.0f);
	part.SetProgress(37);
	EXPECT_EQ(part.GetProgress(), 37);
	part.Hide();
	EXPECT_FALSE(part.IsShown());
	EXPECT_FALSE(part.IsShownAndActive());
	struct SCase
	{
		float a, b, c, d;
		bool notLeft;
	};
	// Each row is a start point and an end point. The result follows the sign of the step in x,
	// and y does not change it. A purely vertical step counts as not left, but two equal points
	// give false. The last row also shows that c and d are a point: taken as a direction, (2, 2)
	// would lead right.
	const SCase cases[] = {
	    {0, 0, 1, 0, true},   {0, 0, 1, 5, true},  {0, 0, 1, -5, true}, {0, 0, -1, 0, false},
	    {0, 0, -1, 5, false}, {0, 0, -1, -5, false}, {0, 0, 0, 3, true}, {0, 0, 0, -3, true},
	    {2, 2, 2, 2, false},
	};
	for (const SCase& c : cases)
		EXPECT_EQ(CMultipartArrowPart::IsNotLeftOf(c.a, c.b, c.c, c.d), c.notLeft)
		    << c.a << "," << c.b << " -> " << c.c << "," << c.d;
}

TEST_F(PeripheryMultipartArrows, EachRunBecomesAPartOfFiveVertexPairsAnInterval)
{
	struct SCase
	{
		const char* what;
		TRuns runs;
		int start;
		bool openEnded;
		std::vector<size_t> positions; // per part
		std::vector<size_t> points;
	};
	// An interval between two points gives 10 vertices. Five points have four intervals, so 40;
	// starting at 3 leaves intervals 2 and 3, so 20, though all five points are kept. A trimmed
	// run of five keeps four points and three intervals, so 30. Trimming a run of two would leave
	// one point and no strip.
	const SCase cases[] = {
	    {"two points, open", {Straight(2)}, 0, true, {10}, {2}},
	    {"one point: a part without a strip", {Straight(1)}, 0, true, {0}, {1}},
	    {"an empty run makes no part", {{}, Straight(3)}, 0, true, {20}, {3}},
	    {"start index 3 skips intervals 0 and 1", {Straight(5)}, 3, true, {20}, {5}},
	    {"a start below 0 counts as 0", {Straight(5)}, -2, true, {40}, {5}},
	    {"the last run loses its last point", {Straight(5), Straight(5, 4.0f)}, 0, false, {40, 30}, {5, 4}},
	    {"a last run of two is not trimmed", {Straight(3), Straight(2, 2.0f)}, 0, false, {20, 10}, {3, 2}},
	};
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(c.what);
		// Origins are matched to runs, so there is one for each run, even for the empty one that
		// makes no part.
		std::vector<CVector3> origins(c.runs.size());
		Make(c.runs, origins, c.start, c.openEnded);
		const std::vector<CMultipartArrowPart*> parts = Parts();
		// Stops the test on a wrong count, because the loop below indexes the expected values by
		// part.
		ASSERT_EQ(parts.size(), c.positions.size());
		for (size_t i = 0; i < parts.size(); ++i)
		{
			EXPECT_EQ(parts[i]->GetPositions().size(), c.positions[i]) << i;
			EXPECT_EQ(parts[i]->GetTextureCoordinates().size(), c.positions[i]) << i;
			EXPECT_EQ(parts[i]->GetPoints().size(), c.points[i]) << i;
			EXPECT_EQ(parts[i]->GetStrip() != nullptr, c.positions[i] > 2) << i;
			// The head is on the last part only (open ended or not), and needs a strip.
			EXPECT_EQ(parts[i]->GetHead() != nullptr, i + 1 == parts.size() && c.positions[i] >= 2) << i;
		}
		// The scene is shared by all the rows, so this also shows that the previous arrow's parts
		// have left it.
		EXPECT_EQ(m_Scene.GetObjects().size(), parts.size());
	}
	// The trimmed run: the point two before the end moved 0.3 towards the one before.
	Make({Straight(4)}, {CVector3{}});
	const std::vector<CVector3>& points = Parts()[0]->GetPoints();
	// The run was x = 0, 1, 2, 3. The point at 3 is dropped, the one at 1 moves to 1 + 0.3 * (2 -
	// 1) = 1.3, and the one at 2 stays.
	ASSERT_EQ(points.size(), 3u);
	EXPECT_FLOAT_EQ(points[1].x, 1.3f);
	EXPECT_FLOAT_EQ(points[2].x, 2.0f);
}

TEST_F(PeripheryMultipartArrows, TheRibbonLiesAcrossThePathAboveTheGroundRelativeToItsOrigin)
{
	m_Runs = {Straight(3, 10.0f)};
	// The origin's height of 5 must not enter the vertices: their y is checked below as ground
	// height plus 0.6, with nothing subtracted.
	m_Origins = {CVector3{10.0f, 5.0f, 0.0f}};
	// The size has to be set before the arrow is made, since the ribbon is built during
	// construction.
	m_Type.SetSize(0.5f);
	CSlopedArrow arrow(&m_Type, m_pGraphics.get(), &m_Scene, &m_Runs, &m_Origins);
	ASSERT_EQ(arrow.GetParts().size(), 1u);
	const CMultipartArrowPart& part = *arrow.GetParts().front();
	EXPECT_EQ(part.GetMatrix().m[3][0], 10.0f);
	EXPECT_EQ(part.GetMatrix().m[3][2], 0.0f);
	const std::vector<CVector3>& positions = part.GetPositions();
	ASSERT_EQ(positions.size(), 10u);
	// The vertices come in pairs, left then right, so the loop steps by two.
	for (size_t v = 0; v + 1 < positions.size(); v += 2)
	{
		SCOPED_TRACE(v);
		const CVector3& left = positions[v];
		const CVector3& right = positions[v + 1];
		// Along x, left is +z, right -z, half the width each.
		EXPECT_NEAR(left.z, 0.25f, 1e-5f);
		EXPECT_NEAR(right.z, -0.25f, 1e-5f);
		EXPECT_NEAR(left.x, right.x, 1e-5f);
		// Relative to the origin across the ground; the height is the ground's (at the
		// world x) plus 0.6.
		EXPECT_NEAR(left.y, (left.x + 10.0f) / 10.0f + 0.6f, 1e-5f);
		EXPECT_EQ(left.y, right.y);
		EXPECT_EQ(part.GetTextureCoordinates()[v], (std::pair<float, float>(1.0f, 0.5f)));
		EXPECT_EQ(part.GetTextureCoordinates()[v + 1], (std::pair<float, float>(0.0f, 0.5f)));
	}
	// The last (and only) run was trimmed for the head: it starts 0.3 on.
	EXPECT_NEAR(positions[0].x, 0.3f, 1e-5f);
	// The trimmed run ends at world x = 11, which is 1 from the origin. Index 8 is the left vertex
	// of the last of the five pairs.
	EXPECT_NEAR(positions[8].x, 1.0f, 1e-5f);
}

TEST_F(PeripheryMultipartArrows, SectionsFadeInOnTheFirstPartAndStayBelow256)
{
	// The runs have 2, 2 and 299 intervals and so 20, 20 and 2990 vertices. The arrow is open
	// ended, so the last run keeps all its points.
	Make({Straight(3), Straight(3, 2.0f), Straight(300, 4.0f)}, std::vector<CVector3>(3), 0, true);
	const std::vector<CMultipartArrowPart*> parts = Parts();
	ASSERT_EQ(parts.size(), 3u);
	const std::vector<uint32_t>& first = parts[0]->GetColors();
	ASSERT_EQ(first.size(), 20u);
	// The top byte is the alpha: the first 12 vertices of the arrow's first part are fully
	// transparent and the rest opaque. Later parts have no such stretch.
	for (size_t v = 0; v < first.size(); ++v)
		EXPECT_EQ(first[v] >> 24, v < 12 ? 0u : 255u) << v;
	// Vertices 0 and 1 are section 0, then each pair the next (step 1 below 512 vertices).
	const uint32_t expected[] = {0, 0, 1, 1, 2, 2, 3, 3};
	for (size_t v = 0; v < 8; ++v)
		EXPECT_EQ(first[v] & 0xFFFFFFu, expected[v]) << v;
	// The two vertices of section 0 are followed by 18 more, a new section for each pair: 1 + 18 /
	// 2 = 10.
	EXPECT_EQ(parts[0]->GetSectionCount(), 10);
	for (uint32_t colour : parts[1]->GetColors())
		EXPECT_EQ(colour >> 24, 255u);
	// 2990 vertices: groups of 12, 250 sections.
	const std::vector<uint32_t>& long_ = parts[2]->GetColors();
	ASSERT_EQ(long_.size(), 2990u);
	// Vertices 2 to 13 share section 1, and 14 begins section 2. The 2988 vertices after the first
	// pair fill 249 groups of 12, which with section 0 makes 250. One section for each pair would
	// need 1495, far past 256.
	EXPECT_EQ(long_[13] & 0xFFu, 1u);
	EXPECT_EQ(long_[14] & 0xFFu, 2u);
	EXPECT_LT(parts[2]->GetSectionCount(), 256);
	EXPECT_EQ(parts[2]->GetSectionCount(), 250);
}

TEST_F(PeripheryMultipartArrows, TheHeadPointsOnFromTheRibbonsEnd)
{
	m_Type.SetSize(0.5f);
	Make({Straight(4)}, {CVector3{}});
	const CMultipartArrowPart& part = *Parts()[0];
	ASSERT_NE(part.GetHead(), nullptr);
	EXPECT_EQ(part.GetHead()->vertexCount, 6u);
	EXPECT_EQ(part.GetHead()->fvf, 0x152u);
	EXPECT_EQ(part.GetHead()->firstSlot, m_Checker);
	// Position first (three floats), then the normal, then the colour, then u and v.
	const uint8_t* bytes = part.GetHead()->buffer->GetData();
	const uint32_t stride = part.GetHead()->stride;
	// The vertices lie in a raw byte buffer, so the position is copied out rather than read
	// through a cast pointer.
	auto position = [&](int v) {
		CVector3 p;
		std::memcpy(&p, bytes + size_t(v) * stride, sizeof p);
		return p;
	};
	// The last two ribbon vertices are its end, where the head is attached.
	const CVector3 left = part.GetPositions()[part.GetPositions().size() - 2];
	const CVector3 right = part.GetPositions().back();
	// Across the ribbon a = +z: the base 0.5 from the right edge, the tip 2 w ahead in x.
	const CVector3 base = position(0);
	// With the ribbon's edges at z = 0.25 and -0.25, vertex 0 lies at 0.25, vertex 1 at 0.75 and
	// vertex 3 at -0.75. The head is thus 1.5 wide against the ribbon's 0.5.
	EXPECT_NEAR(base.z, right.z + 0.5f, 1e-5f);
	EXPECT_NEAR(position(1).z, left.z + 0.5f, 1e-5f);
	EXPECT_NEAR(position(2).x, base.x + 1.0f, 1e-5f);
	EXPECT_NEAR(position(3).z, right.z - 0.5f, 1e-5f);
	// The two triangles share the edge from base to tip, so the repeated vertices must match
	// exactly, with no tolerance.
	EXPECT_EQ(position(4), base);
	EXPECT_EQ(position(5), position(2));
	uint32_t colour = 0;
	// The colour follows three floats of position and three of normal, hence byte 24.
	std::memcpy(&colour, bytes + 24, sizeof colour);
	// The ribbon's sections count from 0, so the head's number is one past the last: 10 sections,
	// numbered 0 to 9, give the head 10.
	EXPECT_EQ(colour, 0xFF000000u | uint32_t(part.GetSectionCount()));
}

TEST_F(PeripheryMultipartArrows, TheArrowGrowsLegByLegAndShrinksFromTheFront)
{
	Make({Straight(3), Straight(3, 2.0f), Straight(3, 4.0f)}, std::vector<CVector3>(3));
	m_pArrow->Show();
	m_pGraphics->SetCurrentCameraView(&m_pGraphics->GetDefaultCamera());
	Backend().EnableDrawLog(true);
	ASSERT_EQ(Device()->BeginScene(), D3D_OK);
	// Draws all the current parts into an emptied log and returns the CurrentState of each strip
	// in order, leaving out the heads. Parts is asked anew each time, so it also works after a
	// removal.
	auto states = [&]() {
		Backend().ClearDrawLog();
		for (CMultipartArrowPart* part : Parts())
			Render(*part);
		std::vector<float> values;
		for (const SNullDraw& draw : Backend().GetDrawLog())
			if (draw.primitiveType == D3DPT_TRIANGLESTRIP)
				values.push_back(EffectFloat(draw, "CurrentState"));
		return values;
	};
	// The first of these pointers must not be used once RemoveFirstPart has run.
	const std::vector<CMultipartArrowPart*> parts = Parts();
	// The full values are computed now because the second part's is needed again after the first
	// part is gone.
	const float full[] = {float(parts[0]->GetSectionCount()) / 256.0f, float(parts[1]->GetSectionCount()) / 256.0f,
	                      float(parts[2]->GetSectionCount()) / 256.0f};
	// Of the 150, the first part takes 100, the second the remaining 50, and nothing is left for
	// the third.
	m_pArrow->Advance(150);
	EXPECT_EQ(parts[0]->GetProgress(), 100);
	EXPECT_EQ(parts[1]->GetProgress(), 50);
	EXPECT_EQ(parts[2]->GetProgress(), 0);
	std::vector<float> values = states();
	// A part with progress 0 still draws its strip, with state 0, so there are three values.
	ASSERT_EQ(values.size(), 3u);
	EXPECT_FLOAT_EQ(values[0], full[0]);
	EXPECT_FLOAT_EQ(values[1], full[1] / 2.0f);
	EXPECT_FLOAT_EQ(values[2], 0.0f);
	m_pArrow->Advance(200);
	EXPECT_EQ(parts[2]->GetProgress(), 100);
	// The total is not capped: the three parts hold 300 between them, yet it stands at 350.
	EXPECT_EQ(m_pArrow->GetProgressTotal(), 350);
	// The front leg goes; the others start growing again.
	const int objects = CGraphicalObject::GetLiveCount();
	EXPECT_EQ(m_pArrow->RemoveFirstPart(), 0);
	// The removed part is destroyed, not just taken out of the list.
	EXPECT_EQ(CGraphicalObject::GetLiveCount(), objects - 1);
	ASSERT_EQ(m_pArrow->GetParts().size(), 2u);
	EXPECT_EQ(m_Scene.GetObjects().size(), 2u);
	EXPECT_EQ(m_pArrow->GetProgressTotal(), 0);
	for (CMultipartArrowPart* part : Parts())
		EXPECT_EQ(part->GetProgress(), 0);
	// Because the progress was reset, this 100 goes wholly to the former second part, now the
	// first.
	m_pArrow->Advance(100);
	values = states();
	ASSERT_EQ(values.size(), 2u);
	EXPECT_FLOAT_EQ(values[0], full[1]);
	EXPECT_FLOAT_EQ(values[1], 0.0f);
	m_pArrow->Hide();
	for (CMultipartArrowPart* part : Parts())
		EXPECT_FALSE(part->IsVisible());
	m_pArrow->RemoveFirstPart();
	m_pArrow->RemoveFirstPart();
	// The two calls above emptied the arrow; one more on no parts is allowed and returns 0.
	EXPECT_EQ(m_pArrow->RemoveFirstPart(), 0);
	EXPECT_TRUE(m_pArrow->GetParts().empty());
	Device()->EndScene();
	// The view was set on the graphics by this test, so it is cleared again before TearDown.
	m_pGraphics->SetCurrentCameraView(nullptr);
}
