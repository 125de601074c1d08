// The sample unit of data/ selected on the map of the sample game: the German 8. Armee in
// East Prussia, whose history plan's operations area (East Prussia, occupied Minsk,
// Bavaria) faces the Soviet Union. One frame as the playing screen draws it: the terrain
// and the map's markers with the selection projection under the army, then the army's
// front lines and its hierarchy lines (its corps' divisions in Minsk to their corps in East
// Prussia).
//
// The null back end checks the draw log (one "Front" draw per strip, the "Hierarchy"
// lines where they lie and a map width east, the "projection" under the army) and the
// vertices uploaded. OpenGL (under xvfb-run in CI, the "markers_front_gl" case) reads the
// frame back and compares it with tests/fixtures/terrain/front_scene_golden.bmp (at most 2
// apart per channel); ZORV_WRITE_GOLDEN=FOLDER writes the frame there.

#include "samplescene.h"

#include "ai/aiagent.h"
#include "country/country.h"
#include "country/countrytag.h"
#include "defs/maprenderingoptions.h"
#include "defs/settings.h"
#include "gamestate/gamestart.h"
#include "gamestate/mapcamera.h"
#include "graphics/cameraview.h"
#include "graphics/kyvgraphics.h"
#include "graphics/texturehandler.h"
#include "map/map.h"
#include "map/province.h"
#include "map/provincetemplate.h"
#include "markers/frontmanager.h"
#include "markers/graphicalmap.h"
#include "markers/linehierarchy.h"
#include "platform/posixsysteminterface.h"
#include "terrain/projection.h"
#include "terrain/provincegraphics.h"
#include "units/unit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace
{
using namespace SampleScene;

constexpr int FRONT_SCENE_WIDTH = 1024;
constexpr int FRONT_SCENE_HEIGHT = 768;
constexpr const char* SAMPLE_UNIT = "8. Armee";
constexpr int PRUSSIA = 18;
constexpr int ARMY_PROVINCE = PRUSSIA;
constexpr int MINSK = 27;
constexpr int BAVARIA = 17;

// An agent above the army, as the computer's agent of the player's automated army stands
// (the sample game here runs no hour).
class CStandingAgent : public CAIAgent
{
};

CUnit* FindGermanUnit(const char* name)
{
	const CCountry* germany = CCountryDataBase::GetInstance().FindTag("GER").GetCountry();
	if (germany == nullptr)
		return nullptr;
	for (CUnit* unit : germany->GetUnits())
		if (unit->GetName() == CString(name))
			return unit;
	return nullptr;
}

// The scene on a graphics object (null or OpenGL) whose current folder is a copy of data/
// with the sample game started for Germany.
class CFrontScene
{
public:
	explicit CFrontScene(CKyvGraphics& graphics) : m_Graphics(graphics)
	{
		RegisterProjectionTypes();
		for (const char* file : {"interface/core.gfx", "interface/provincemarkers.gfx", "interface/mapicons.gfx",
		                         "interface/projections.gfx"})
			graphics.ReadDefinitionFile(CString(file));
		graphics.LoadAllTypes();
		graphics.LoadTypes(LOAD_TYPE_INGAME);
		m_pLight = graphics.CreateLight("MapSetLight", &m_Scene);

		m_pMap = std::make_unique<CGraphicalMap>(&graphics);
		CMap& map = *CMap::GetInstance();
		m_pCamera = std::make_unique<CMapCamera>(FRONT_SCENE_WIDTH, FRONT_SCENE_HEIGHT, map.GetWidth(), map.GetHeight());
		m_pView = graphics.CreateCameraView({0, 0}, {FRONT_SCENE_WIDTH, FRONT_SCENE_HEIGHT}, CVector3{0, 0, -1}, CVector3{0, 0, 0},
		                                    CVector3{0, 1, 0}, 0, 0.7853982f, float(FRONT_SCENE_WIDTH) / float(FRONT_SCENE_HEIGHT), 1.0f,
		                                    1000.0f, true);
		m_pMap->SetCamera(m_pCamera.get());
		m_pMap->SetCameraView(m_pView);
		ColourAsThePlayingScreen(*m_pMap);

		m_pArmy = FindGermanUnit(SAMPLE_UNIT);
		if (m_pArmy == nullptr || m_pArmy->GetLocation() != ARMY_PROVINCE)
			return;
		// Over the front: the middle of the three provinces.
		float x = 0.0f, y = 0.0f;
		for (int id : {BAVARIA, PRUSSIA, MINSK})
		{
			x += static_cast<float>(CProvince::FindById(id)->GetTemplate()->GetCenter().x) / 3.0f;
			y += static_cast<float>(CProvince::FindById(id)->GetTemplate()->GetCenter().y) / 3.0f;
		}
		m_pCamera->SetZoom(ZOOM);
		m_pCamera->CenterOn(x, y - 8.0f);
		for (int frame = 0; frame < CProvinceGraphics::CHECK_CYCLE; ++frame)
			Update();

		// The army selected, as a click selects it: the projection under it, its fronts
		// and its chain of command.
		m_pArmy->SetSelected(true);
		m_pArmy->SetAIAgent(&m_Agent);
		CProvinceGraphics* record = m_pMap->GetProvinceObject(ARMY_PROVINCE);
		if (record == nullptr || record->GetMapObject() == nullptr)
			return;
		m_pMark = CreateProjectionObject(graphics, CString("selection_projection"), m_pMap->GetGroup(5),
		                                 &m_pMap->GetProvinceManager(), record->GetMapObject());
		if (m_pMark == nullptr)
			return;
		m_pMap->AttachToProvinceRecord(*record, m_pMark, false);
		// The mark is drawn two seconds after it was made: grown to its size, at a fixed
		// point of its pulse.
		m_pProjectionType = dynamic_cast<CProjectionType*>(graphics.FindObjectType("selection_projection"));
		if (m_pProjectionType != nullptr)
			m_pProjectionType->SetClock(&m_Later);
		m_Fronts.Init(&graphics);
		m_Fronts.BuildForUnit(m_pArmy);
		if (CLineHierarchyRenderer::Get().GetGraphics() == nullptr)
		{
			CLineHierarchyRenderer::Get().Init(&graphics);
			m_OwnsRenderer = true;
		}
		m_Lines.Update(m_pArmy);
	}
	~CFrontScene()
	{
		if (m_pProjectionType != nullptr)
			m_pProjectionType->SetClock(nullptr);
		if (m_pMark != nullptr)
		{
			m_pMark->Detach();
			m_Graphics.DeleteObject(m_pMark, &m_pMap->GetGroup(5));
		}
		if (m_pArmy != nullptr)
		{
			m_pArmy->SetAIAgent(nullptr);
			m_pArmy->SetSelected(false);
		}
		if (m_OwnsRenderer)
			CLineHierarchyRenderer::Get().Release();
		m_pMap.reset();
	}

	bool IsMade() const { return m_pMark != nullptr && m_pProjectionType != nullptr; }

	// One frame as the playing screen draws it: the map's update, the terrain and its
	// markers, the fronts, the hierarchy lines.
	void Draw()
	{
		Update();
		BeginMapFrame(m_Graphics);
		m_pMap->DrawTerrain(*m_pCamera, *m_pView);
		m_pMap->DrawMarkers(*m_pCamera, *m_pView);
		const std::pair<float, float> position = m_pCamera->GetPosition();
		m_Fronts.Draw(*m_pView, position.first, position.second);
		m_Lines.Draw(*m_pView, position.first, position.second, 0.0f);
		m_Scene.UpdateWorldTransforms();
		m_Graphics.RenderFrame(*m_pView, m_Scene, false);
		m_Graphics.EndScene();
		m_Graphics.Present();
	}

	static constexpr float ZOOM = 70.0f;

	CKyvGraphics& m_Graphics;
	std::unique_ptr<CGraphicalMap> m_pMap;
	std::unique_ptr<CMapCamera> m_pCamera;
	CCameraView* m_pView = nullptr;
	CLight* m_pLight = nullptr;
	CScene m_Scene;
	CUnit* m_pArmy = nullptr;
	CStandingAgent m_Agent;
	CProjectionObject* m_pMark = nullptr;
	CProjectionType* m_pProjectionType = nullptr;
	CFixedClock m_Later{2.5};
	CFrontManager m_Fronts;
	CLineHierarchy m_Lines;
	bool m_OwnsRenderer = false;

private:
	void Update()
	{
		m_pView->CopyCamera(*m_pCamera);
		m_pView->UpdateFrustum();
		m_pMap->Update(*m_pCamera, *m_pView);
	}
};

// The sample game of a copy of data/, started for Germany.
class FrontSceneBase : protected CSampleGameBase
{
protected:
	FrontSceneBase() : CSampleGameBase("zorv-front-scene") {}
};

class MarkersFrontScene : public CNullGraphicsTest, protected FrontSceneBase
{
protected:
	void SetUp() override
	{
		SetSystemInterface(&m_PosixSystem);
		StartGame();
		m_pKyv = MakeNullGraphics(m_Settings, m_pDirect3D, m_pGraphics, FRONT_SCENE_WIDTH, FRONT_SCENE_HEIGHT);
		ASSERT_NE(m_pKyv, nullptr);
		m_pScene = std::make_unique<CFrontScene>(*m_pKyv);
	}
	void TearDown() override
	{
		m_pScene.reset();
		CNullGraphicsTest::TearDown();
		EndGame();
		SetSystemInterface(nullptr);
	}

	CStillSystemInterface m_PosixSystem;
	CKyvGraphics* m_pKyv = nullptr;
	std::unique_ptr<CFrontScene> m_pScene;
};

SFrontPoint Centre(int province)
{
	const SPixel centre = CProvince::FindById(province)->GetTemplate()->GetCenter();
	return SFrontPoint{static_cast<float>(centre.x), static_cast<float>(centre.y)};
}

TEST_F(MarkersFrontScene, TheSampleArmysPlanCrossesTheFrontAndItsLinesAndMarkDrawOverTheMap)
{
	CFrontScene& scene = *m_pScene;
	ASSERT_NE(scene.m_pArmy, nullptr) << SAMPLE_UNIT << " in " << ARMY_PROVINCE;
	ASSERT_TRUE(scene.IsMade());

	// The history's plan: active, its area the German-held provinces facing the Soviet
	// Union, in the file's order.
	const CUnitPlan& plan = scene.m_pArmy->GetPlan();
	EXPECT_TRUE(plan.IsActive());
	std::vector<int> area;
	for (const CProvince* province : plan.GetOpsArea())
		area.push_back(province->GetId());
	EXPECT_EQ(area, (std::vector<int>{18, 27, 17}));
	// Every chain pairs an area province with a Soviet-held neighbour: the area meets the
	// front, and the first chain starts at East Prussia.
	const std::vector<SFrontChain> chains = ComputeFrontChains(*scene.m_pArmy);
	ASSERT_FALSE(chains.empty());
	ASSERT_FALSE(chains[0].provinces.empty());
	EXPECT_EQ(chains[0].provinces[0], PRUSSIA);
	for (const SFrontChain& chain : chains)
		for (int neighbour : chain.neighbours)
			EXPECT_EQ(CString(CProvince::FindById(neighbour)->GetController().GetTag()), CString("SOV")) << neighbour;
	ASSERT_GE(scene.m_Fronts.GetStripCount(), 1);
	EXPECT_TRUE(scene.m_Lines.IsEnabled());

	Backend().EnableDrawLog(true);
	Backend().ClearDrawLog();
	scene.Draw();
	const std::vector<SNullDraw>& log = Backend().GetDrawLog();
	const auto terrain = DrawsOf(log, "TerrainShader_Graphical");
	ASSERT_FALSE(terrain.empty());

	// The fronts after the map: one draw per strip, 6 map units wide, from the midpoint of
	// East Prussia and its first Soviet neighbour; u runs along the line, v across it.
	const auto fronts = DrawsOf(log, CFrontManager::EFFECT_NAME);
	ASSERT_EQ(fronts.size(), size_t(scene.m_Fronts.GetStripCount()));
	EXPECT_GT(fronts.front(), terrain.back());
	const CTexture* arrow = m_pKyv->GetTextureHandler().FindTexture(CString("gfx/mapitems/front_arrow.tga"));
	ASSERT_NE(arrow, nullptr);
	for (const SNullDraw* draw : fronts)
	{
		EXPECT_TRUE(!DrawsWith({*draw}, arrow).empty());
		const std::vector<SFrontVertex> strip = VerticesOf<SFrontVertex>(*draw);
		ASSERT_GE(strip.size(), 4u);
		ASSERT_EQ(strip.size() % 2, 0u);
		EXPECT_EQ(draw->primitiveCount, unsigned(strip.size() - 2));
		for (size_t i = 0; i < strip.size(); i += 2)
		{
			EXPECT_TRUE(std::isfinite(strip[i].x) && std::isfinite(strip[i].y)) << i;
			EXPECT_NEAR(std::hypot(strip[i].x - strip[i + 1].x, strip[i].y - strip[i + 1].y),
			            2.0f * CFrontManager::HALF_WIDTH, 1e-3f)
			    << i;
			EXPECT_FLOAT_EQ(strip[i].v, 0.0f);
			EXPECT_FLOAT_EQ(strip[i + 1].v, 1.0f);
			EXPECT_FLOAT_EQ(strip[i].u, strip[i + 1].u);
			if (i > 0)
			{
				EXPECT_GT(strip[i].u, strip[i - 2].u) << i;
			}
		}
	}
	const std::vector<SFrontVertex> first = VerticesOf<SFrontVertex>(*fronts.front());
	const SFrontPoint from = Centre(chains[0].provinces[0]);
	const SFrontPoint to = Centre(chains[0].neighbours[0]);
	EXPECT_NEAR((first[0].x + first[1].x) / 2.0f, (from.x + to.x) / 2.0f, 1e-3f);
	EXPECT_NEAR((first[0].y + first[1].y) / 2.0f, (from.y + to.y) / 2.0f, 1e-3f);

	// The hierarchy lines, where they lie and once a map width east: one quad from the
	// "unit" point of each army of the chain to its parent's in another province, in the
	// colour of its level below the selected army (dark red beyond its headquarters' range):
	// the corps' two divisions in Minsk to it in East Prussia (the army, its theatre command
	// and its corps share East Prussia).
	const auto lines = DrawsOf(log, CLineHierarchyRenderer::EFFECT_NAME);
	ASSERT_EQ(lines.size(), 2u);
	EXPECT_GT(lines.front(), fronts.back());
	EXPECT_EQ(lines[0]->vertices, lines[1]->vertices);
	const std::vector<SHierarchyVertex> quads = VerticesOf<SHierarchyVertex>(*lines[0]);
	struct SLine
	{
		int from, to;
		uint32_t colour;
		bool operator<(const SLine& other) const
		{
			return std::tie(from, to, colour) < std::tie(other.from, other.to, other.colour);
		}
		bool operator==(const SLine&) const = default;
	};
	auto pointOf = [](int province) {
		const SPixel point = CProvince::FindById(province)->GetTemplate()->GetUnitPosition();
		return std::make_pair(float(point.x), float(point.y));
	};
	auto provinceAt = [&](float x, float y) {
		for (int id : {PRUSSIA, MINSK})
			if (std::abs(pointOf(id).first - x) < 1e-3f && std::abs(pointOf(id).second - y) < 1e-3f)
				return id;
		return 0;
	};
	std::vector<SLine> drawn;
	for (size_t quad = 0; quad + 3 < quads.size(); quad += 4)
	{
		const SHierarchyVertex* corner = &quads[quad];
		for (int k = 1; k < 4; ++k)
			EXPECT_EQ(corner[k].colour, corner[0].colour) << quad;
		drawn.push_back({provinceAt((corner[0].x + corner[1].x) / 2.0f, (corner[0].y + corner[1].y) / 2.0f),
		                 provinceAt((corner[2].x + corner[3].x) / 2.0f, (corner[2].y + corner[3].y) / 2.0f),
		                 corner[0].colour});
	}
	const CUnit* corps = nullptr;
	for (const CUnit* child : scene.m_pArmy->GetChildren())
		corps = child;
	ASSERT_NE(corps, nullptr);
	ASSERT_EQ(corps->GetLocation(), PRUSSIA);
	std::vector<SLine> expected;
	for (const CUnit* division : corps->GetChildren())
		if (division->GetLocation() == MINSK)
			expected.push_back({MINSK, PRUSSIA, CLineHierarchy::GetLineColour(2, division->IsOutOfHQRange())});
	ASSERT_EQ(expected.size(), 2u);
	std::sort(drawn.begin(), drawn.end());
	std::sort(expected.begin(), expected.end());
	EXPECT_EQ(drawn, expected);

	// The selection projection under the army, with its own picture.
	const auto marks = DrawsOf(log, "projection");
	ASSERT_EQ(marks.size(), 1u);
	EXPECT_EQ(DrawsWith({*marks[0]}, m_pKyv->GetTextureHandler().FindTexture(
	                                     CString("gfx/mapitems/selection_projection.tga")))
	              .size(),
	          1u);
}

class MarkersFrontSceneGl : public CGlWindowTest, protected FrontSceneBase
{
protected:
	void SetUp() override
	{
		SetSystemInterface(&m_PosixSystem);
		StartGame();
		CTextureHandler::ResetSlotHint();
		if (!OpenWindow(FRONT_SCENE_WIDTH, FRONT_SCENE_HEIGHT))
			return;
		m_pGraphics = MakeGraphicsOnWindow<CKyvGraphics>(m_Settings, FRONT_SCENE_WIDTH, FRONT_SCENE_HEIGHT);
		if (!m_pGraphics)
			return;
		m_pScene = std::make_unique<CFrontScene>(*m_pGraphics);
	}
	void TearDown() override
	{
		m_pScene.reset();
		m_pGraphics.reset();
		CloseWindow();
		EndGame();
		SetSystemInterface(nullptr);
	}

	CStillSystemInterface m_PosixSystem;
	CGraphicsSettings m_Settings;
	std::unique_ptr<CKyvGraphics> m_pGraphics;
	std::unique_ptr<CFrontScene> m_pScene;
};

TEST_F(MarkersFrontSceneGl, TheSelectedArmysFrontsLinesAndMarkMatchTheirGoldenImage)
{
	if (m_Skipped)
		GTEST_SKIP() << m_Skipped;
	CFrontScene& scene = *m_pScene;
	ASSERT_TRUE(scene.IsMade());
	scene.Draw();
	const SGoldenComparison comparison =
	    CompareFrameWithGolden(*m_pGraphics, "front_scene_golden.bmp",
	                           std::string(ZORV_FIXTURES) + "/terrain/front_scene_golden.bmp", 0xFF000000u);
	EXPECT_EQ(comparison.differences, 0);
	EXPECT_GT(comparison.drawn, FRONT_SCENE_WIDTH * FRONT_SCENE_HEIGHT / 2);
}
}  // namespace
