// One object of every kind of the 3D map in one scene (tests/fixtures/scene/scene.gfx and
// the idle actor beside it), drawn by the scene pass through a camera of its own: a lit
// textured mesh (twice, to show the batch by texture), a key-frame animated model and a
// skinned model at 0.5 s, an actor playing "idle", a stack of counters, an arrow path, a
// billboard with its caption, a rising map text, water and a panel.
//
// The null back end checks the picks through the mouse, the draw log (the materials by
// first texture, the counters' depth biases, the billboard batch opened once) and the
// effect values set. OpenGL (under xvfb-run in CI) reads the frame back and compares it
// with tests/fixtures/scene/scene_golden.bmp, at most 2 apart per channel, and checks the
// same picks. ZORV_WRITE_GOLDEN=FOLDER writes the frame read back there.

#include "graphics/countertype.h"
#include "graphics/kyvgraphics.h"

#include "files/discfile.h"
#include "files/lexer.h"
#include "files/reader.h"
#include "graphics/animationkit.h"
#include "graphics/animationsystem.h"
#include "graphics/bitmap.h"
#include "graphics/camera.h"
#include "graphics/cameraview.h"
#include "graphics/textblock.h"
#include "graphics/texturehandler.h"
#include "gui/animatedmaptext.h"
#include "objects/animatedmaptexttype.h"
#include "objects/animatedmeshinstance.h"
#include "objects/animatedmodelobject.h"
#include "objects/arrowpath.h"
#include "objects/arrowtype.h"
#include "objects/billboardobject.h"
#include "objects/billboardtype.h"
#include "objects/emfxactorobject.h"
#include "objects/emfxactortype.h"
#include "objects/meshmaterial.h"
#include "objects/panel.h"
#include "objects/water.h"

#include "../../common/currentfolder.h"
#include "../../common/fixedclock.h"
#include "../../common/tempfolder.h"
#include "../../engine/graphicstesthelpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#ifndef ZORV_DATA
#define ZORV_DATA "data"
#endif

namespace
{
constexpr uint32_t CLEAR = 0xFF203040u;
constexpr int WIDTH = 1024;
constexpr int HEIGHT = 768;

// The process clock stands at half a second: the animated model plays at 0.5 s plus its
// own phase.
class CSceneSystemInterface : public CDiscTestSystemInterface
{
public:
	CSceneSystemInterface() { SetSystemInterface(this); }
	~CSceneSystemInterface() override { SetSystemInterface(nullptr); }
	CClock* CreateClock() override { return new CFixedClock(0.5); }
};

// A billboard type that counts the batches it opens.
class CCountingBillboardType : public CBillboardType
{
public:
	bool BeginDraw(CGraphics& graphics) override
	{
		++opened;
		return CBillboardType::BeginDraw(graphics);
	}
	int opened = 0;
};

std::string SceneFixture(const std::string& name)
{
	return std::string(ZORV_FIXTURES) + "/scene/" + name;
}

// Scaled by the factor, then moved to the point.
CMatrix4x4 Place(float x, float y, float z, float scale = 1.0f)
{
	CMatrix4x4 matrix = CMatrix4x4::Translation(x, y, z);
	for (int i = 0; i < 3; ++i)
		matrix.m[i][i] = scale;
	return matrix;
}

// The scene, built on a graphics object whose current folder is the game's data folder.
struct SMapScene
{
	explicit SMapScene(CKyvGraphics& graphics) : graphics(graphics)
	{
		graphics.ReadDefinitionFile(CString("interface/core.gfx"));
		graphics.ReadDefinitionFile(CString(SceneFixture("scene.gfx").c_str()));
		// The key-frame model reads a copy of the walker, so that the cache it writes beside
		// its file stays out of the fixtures.
		{
			const std::string walkerFile =
			    folder.WriteFile("walker.wuka", ReadWholeText(std::string(ZORV_FIXTURES) + "/models/walker.wuka"))
			        .string();
			const std::string path =
			    folder
			        .WriteFile("walker.gfx", "objectTypes = { animatedType = { name = \"SceneWalker\" xFile = \"" +
			                                     walkerFile + "\" } }\n")
			        .string();
			graphics.ReadDefinitionFile(CString(path.c_str()));
		}
		// The billboard type is made here so that it can count its batches; it reads the
		// keys of the fixture's "SceneBillboard".
		{
			const std::string path =
			    folder
			        .WriteFile("billboard.txt", "name = \"CountedBillboard\" textureFile = \"gfx/striped.tga\" "
			                                    "noOfFrames = 4 scale = 1.5 font = \"vic_18\" font_size = 6.0 "
			                                    "offset2 = { 0 13 0 }\n")
			        .string();
			billboardType = new CCountingBillboardType;
			CReader reader(std::make_unique<CTextLexer>(CString(path.c_str())), CString("billboard"));
			billboardType->ReadBlock(reader);
			graphics.AddObjectType(billboardType);
		}
		graphics.LoadAllTypes();
		light = graphics.CreateLight("MapSetLight", &scene);

		view = graphics.CreateCameraView({0, 0}, {WIDTH, HEIGHT}, CVector3{0.0f, 11.0f, -13.0f},
		                                 CVector3{0.0f, 0.0f, 1.5f}, CVector3{0, 1, 0}, 0, 0.7853982f,
		                                 float(WIDTH) / float(HEIGHT), 1.0f, 100.0f, true);

		// The back row: panel, water, billboard, map text.
		panel.reset(Make("ScenePanel"));
		panel->SetMatrix(Place(-6.0f, 1.5f, 6.0f, 2.0f));
		water.reset(Make("SceneSea"));
		if (water)
			water->SetMatrix(Place(-2.5f, 0.0f, 7.0f));
		billboard.reset(billboardType->CreateInstance(graphics));
		billboard->SetMatrix(Place(2.0f, 2.0f, 6.0f));
		static_cast<CBillboardObject&>(*billboard).SetLabel("Rain");
		auto* textType = dynamic_cast<CAnimatedMapTextType*>(graphics.FindObjectType("SceneMapText"));
		if (textType)
		{
			const CTextBlock& block = textType->GetTextBlock();
			const CTextBlock losses(block.GetFont(), 0, 0, 0, 0, CString("-120"), block.GetColorValue(),
			                        block.GetFormat());
			mapText = std::make_unique<CAnimatedMapText>(textType, &graphics, 0, losses, 2.0f, 0.5f, false);
			mapText->SetMatrix(Place(6.0f, 0.0f, 5.0f));
		}

		// The middle row: two cubes, the walker, the soldier, the actor.
		for (int i = 0; i < 2; ++i)
		{
			cubes[i].reset(Make("SceneCube"));
			if (cubes[i])
				cubes[i]->SetMatrix(i == 0 ? Place(-6.0f, 0.0f, 1.5f) : Place(-4.0f, 0.0f, 0.0f, 0.5f));
		}
		walker.reset(Make("SceneWalker"));
		if (auto* model = dynamic_cast<CAnimatedModelObject*>(walker.get()))
		{
			model->SetMatrix(Place(-2.0f, 0.0f, 1.5f));
			model->SetName("gfx/white.tga");
		}
		soldier.reset(Make("SceneSoldier"));
		if (auto* figure = dynamic_cast<CAnimatedMeshInstance*>(soldier.get()))
		{
			figure->SetMatrix(Place(1.5f, 0.0f, 1.5f));
			figure->SetTime(0.0f);
			figure->SetTime(0.5f);
		}
		actor = MakeIdleActor(graphics, CString((std::string(ZORV_FIXTURES) + "/actors/idle_actor.gfx").c_str()),
		                      Place(5.0f, 0.0f, 1.5f));

		// The front row: a stack of three counters and an arrow.
		auto* counterType = dynamic_cast<CCounterType*>(graphics.FindObjectType("SceneCounter"));
		if (counterType)
			for (int i = 0; i < 3; ++i)
			{
				counters[i].reset(dynamic_cast<CCounterObject*>(counterType->CreateInstance(graphics)));
				counters[i]->SetLevel(i + 1);
				counters[i]->SetCountryColor(i == 0 ? CColor(0.2f, 0.4f, 1.0f, 1.0f) : CColor(1.0f, 0.3f, 0.2f, 1.0f));
				counters[i]->SetTexts("12", "Inf");
				stack.AddCounter(counters[i].get());
			}
		stack.SetExpanded(true);
		stack.SetMatrix(Place(-3.5f, 0.8f, -5.0f));
		if (auto* arrowType = dynamic_cast<CArrowType*>(graphics.FindObjectType("SceneArrow")))
		{
			const float first[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1.0f, 0.1f, -4.5f, 1};
			float second[16] = {};
			second[12] = 6.0f;
			second[13] = 0.1f;
			second[14] = -3.5f;
			arrow.reset(arrowType->CreateArrow(first, second));
		}

		for (CGraphicalObject* object : Objects())
			if (object)
				scene.AddObject(object);
	}
	~SMapScene()
	{
		for (CGraphicalObject* object : Objects())
			if (object)
				scene.RemoveObject(object);
	}

	CGraphicalObject* Make(const char* type) { return graphics.CreateObject(CString(type), nullptr); }

	std::vector<CGraphicalObject*> Objects() const
	{
		return {panel.get(),   water.get(),  billboard.get(), mapText.get(),      cubes[0].get(), cubes[1].get(),
		        walker.get(),  soldier.get(), actor.actor.get(), &const_cast<CCounterStack&>(stack), arrow.get()};
	}

	// One frame: cleared, the scene pass, the kit's update that draws the actor.
	void Draw()
	{
		CDevice& device = *graphics.GetDevice();
		device.SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
		device.BeginScene();
		device.Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, CLEAR, 1.0f, 0);
		graphics.RenderScene(*view, scene);
		GetKitManager()->GetActorManager().UpdateActorInstances(0.0);
		device.EndScene();
	}

	// The screen point of a world point through the scene's camera.
	std::pair<float, float> ScreenOf(const CVector3& point) const
	{
		CMatrix4x4 viewProjection;
		CMatrix4x4::Multiply(view->GetCamera().GetViewMatrix(), viewProjection, view->GetCamera().GetProjectionMatrix());
		const CVector3 ndc = TransformCoord(point, viewProjection);
		return {(ndc.x + 1.0f) * 0.5f * WIDTH, (1.0f - ndc.y) * 0.5f * HEIGHT};
	}
	float Pick(CGraphicalObject& object, const CVector3& point)
	{
		const auto [x, y] = ScreenOf(point);
		return graphics.PickObject(object, x, y, *view);
	}

	CTempFolder folder{"zorv-mapscene"};
	CKyvGraphics& graphics;
	CScene scene;
	CLight* light = nullptr;
	CCameraView* view = nullptr;
	CCountingBillboardType* billboardType = nullptr;
	std::unique_ptr<CGraphicalObject> panel, water, billboard, walker, soldier, arrow;
	std::unique_ptr<CGraphicalObject> cubes[2];
	std::unique_ptr<CAnimatedMapText> mapText;
	SActorOfFixture actor;
	std::unique_ptr<CCounterObject> counters[3];
	CCounterStack stack;
};

// The mesh and the billboard are hit through the mouse where they stand and missed
// beside them.
void CheckPicks(SMapScene& scene)
{
	ASSERT_TRUE(scene.cubes[0]);
	EXPECT_GT(scene.Pick(*scene.cubes[0], {-6.0f, 1.0f, 1.5f}), 0.0f);
	EXPECT_EQ(scene.Pick(*scene.cubes[0], {-6.0f, 1.0f, -1.0f}), -1.0f);
	EXPECT_EQ(scene.Pick(*scene.cubes[0], {-8.5f, 1.0f, 1.5f}), -1.0f);
	ASSERT_TRUE(scene.billboard);
	// A billboard hit answers its depth in the camera's space (the distance along the
	// pointer ray, above 1 so that the hit test takes it), a miss -1.
	const CMatrix4x4& place = scene.billboard->GetMatrix();
	const float depth = CMatrix4x4::TransformRow(CVector4{place.m[3][0], place.m[3][1], place.m[3][2], 1.0f},
	                                             scene.view->GetCamera().GetViewMatrix())
	                        .z;
	EXPECT_GT(depth, 1.0f);
	EXPECT_FLOAT_EQ(scene.Pick(*scene.billboard, {2.0f, 2.0f, 6.0f}), depth);
	EXPECT_EQ(scene.Pick(*scene.billboard, {4.0f, 2.0f, 6.0f}), -1.0f);
	EXPECT_EQ(scene.Pick(*scene.billboard, {2.0f, 4.5f, 6.0f}), -1.0f);
}

class MapObjectTypesScene : public CNullGraphicsTest
{
protected:
	void SetUp() override
	{
		m_pSystem = std::make_unique<CSceneSystemInterface>();
		m_pFolder = std::make_unique<CCurrentFolder>(ZORV_DATA);
		CTextureHandler::ResetSlotHint();
		ClearMultiSampleSupport();
		m_Settings.SetSize(WIDTH, HEIGHT);
		m_Settings.SetFullScreen(false);
		m_pDirect3D = MakeNullDirect3D(MakeProfile());
		ASSERT_TRUE(m_Settings.DetectHardware(*m_pDirect3D, nullptr));
		m_pKyv = new CKyvGraphics(nullptr, &m_Settings, m_pDirect3D);
		m_pGraphics.reset(m_pKyv);
		m_pKit = std::make_unique<CAnimationSystem>(CString(m_KitLog.c_str()));
		m_pScene = std::make_unique<SMapScene>(*m_pKyv);
	}
	void TearDown() override
	{
		m_pScene.reset();
		CNullGraphicsTest::TearDown();
		m_pKit.reset();
		std::filesystem::remove(m_KitLog);
		m_pFolder.reset();
		m_pSystem.reset();
	}

	std::unique_ptr<CSceneSystemInterface> m_pSystem;
	std::unique_ptr<CCurrentFolder> m_pFolder;
	std::string m_KitLog = "/tmp/zorv_mapscene_" + std::to_string(getpid()) + "_EMFXLog.log";
	std::unique_ptr<CAnimationSystem> m_pKit;
	CKyvGraphics* m_pKyv = nullptr;
	std::unique_ptr<SMapScene> m_pScene;
};

float EffectFloat(const SNullDraw& draw, const char* name)
{
	for (const auto& [parameter, value] : draw.effectFloats)
		if (parameter == name)
			return value;
	ADD_FAILURE() << "no float " << name << " in a draw of " << draw.technique;
	return -100.0f;
}

// The scene pass draws every kind once: the objects without mesh parts in scene order,
// then the counters' batch with their depth biases, the billboards' batch opened once
// with its caption, then the meshes' materials by first texture; the kit's update draws
// the actor.
TEST_F(MapObjectTypesScene, EveryObjectKindIsDrawnInOneScenePassWithItsEffectValues)
{
	SMapScene& scene = *m_pScene;
	for (CGraphicalObject* object : scene.Objects())
		ASSERT_NE(object, nullptr);
	ASSERT_NE(scene.light, nullptr);
	Backend().EnableDrawLog(true);
	Backend().ClearDrawLog();
	scene.Draw();
	const std::vector<SNullDraw>& log = Backend().GetDrawLog();
	auto draws = [&log](const char* technique) {
		std::vector<const SNullDraw*> found;
		for (const SNullDraw& draw : log)
			if (draw.technique == technique)
				found.push_back(&draw);
		return found;
	};
	auto first = [&log](const char* technique) {
		for (size_t i = 0; i < log.size(); ++i)
			if (log[i].technique == technique)
				return static_cast<int>(i);
		return -1;
	};

	// The water through its effect.
	ASSERT_EQ(draws("water").size(), 1u);
	EXPECT_FLOAT_EQ(EffectFloat(*draws("water")[0], "RippleStrength"), 0.04f);
	// The walker's current frame through the glossy effect: its quad.
	const auto walker = draws("spec");
	ASSERT_FALSE(walker.empty());
	EXPECT_EQ(walker[0]->primitiveCount, 2u);
	// The skinned soldier blends its vertices by bones.
	EXPECT_TRUE(std::any_of(log.begin(), log.end(), [](const SNullDraw& draw) { return draw.vertexBlend != 0; }));

	// Three counters of levels 1 to 3, each 0.0001 below the one before.
	const auto counters = draws("counter");
	ASSERT_EQ(counters.size(), 3u);
	for (size_t i = 0; i < counters.size(); ++i)
	{
		EXPECT_FLOAT_EQ(counters[i]->depthBias, -0.0001f * float(i)) << i;
		EXPECT_FLOAT_EQ(EffectFloat(*counters[i], "SizeFrame"), float(i + 1)) << i;
		EXPECT_FLOAT_EQ(EffectFloat(*counters[i], "CounterScale"), 1.0f + 0.1f * float(i)) << i;
	}
	// One billboard batch, its quad at frame 0 unflipped, then its caption.
	EXPECT_EQ(scene.billboardType->opened, 1);
	const auto billboards = draws("standard");
	ASSERT_EQ(billboards.size(), 1u);
	EXPECT_FLOAT_EQ(EffectFloat(*billboards[0], "vXOffset"), 0.0f);
	EXPECT_FLOAT_EQ(EffectFloat(*billboards[0], "vFlip"), 1.0f);
	const int billboard = first("standard");
	ASSERT_LT(size_t(billboard) + 1, log.size());
	EXPECT_EQ(log[size_t(billboard) + 1].primitiveCount, 8u) << "the caption \"Rain\": two triangles a letter";
	EXPECT_GT(billboard, first("counter"));

	// The two cubes' materials by first texture: each texture slot once, ascending, both
	// cubes' parts of a slot one after the other, each with its material's power.
	std::vector<const CMeshMaterial*> materials;
	for (const CMeshMaterial* material : m_pGraphics->GetMeshShaders())
		if (material)
			materials.push_back(material);
	ASSERT_EQ(materials.size(), 3u);
	std::sort(materials.begin(), materials.end(),
	          [](const CMeshMaterial* a, const CMeshMaterial* b) { return a->GetTextureSlot() < b->GetTextureSlot(); });
	std::vector<const SNullDraw*> parts;
	for (const SNullDraw* draw : walker)
		if (draw->primitiveCount == 4)
			parts.push_back(draw);
	ASSERT_EQ(parts.size(), 6u);
	for (size_t i = 0; i < parts.size(); ++i)
	{
		const CMeshMaterial& material = *materials[i / 2];
		EXPECT_EQ(parts[i]->texture, m_pGraphics->GetTextureHandler().GetTexture(material.GetTextureSlot())) << i;
		EXPECT_FLOAT_EQ(EffectFloat(*parts[i], "Power"), material.GetColors().power) << i;
	}
	EXPECT_GT(parts.front() - log.data(), billboard);
	EXPECT_NE(parts[2]->texture, nullptr) << "the top's texture";

	// The actor comes last, drawn by the kit's update through its effect at the kit's
	// time.
	const auto actor = draws("avatar");
	ASSERT_FALSE(actor.empty());
	EXPECT_GT(actor.front() - log.data(), parts.back() - log.data());
	EXPECT_FALSE(scene.actor.actor->IsDrawRequested());

	CheckPicks(scene);
}

// The same scene twice gives the same draw log: nothing in it draws from a clock or a
// generator of its own between frames.
TEST_F(MapObjectTypesScene, ASecondFrameDrawsTheSame)
{
	Backend().EnableDrawLog(true);
	Backend().ClearDrawLog();
	m_pScene->Draw();
	const std::vector<SNullDraw> once = Backend().GetDrawLog();
	Backend().ClearDrawLog();
	m_pScene->Draw();
	const std::vector<SNullDraw>& twice = Backend().GetDrawLog();
	ASSERT_EQ(once.size(), twice.size());
	for (size_t i = 0; i < once.size(); ++i)
	{
		EXPECT_EQ(once[i].technique, twice[i].technique) << i;
		EXPECT_EQ(once[i].vertices, twice[i].vertices) << i;
		EXPECT_EQ(once[i].effectFloats, twice[i].effectFloats) << i;
	}
}

class MapObjectTypesSceneGl : public CGlWindowTest
{
protected:
	void SetUp() override
	{
		m_pSystem = std::make_unique<CSceneSystemInterface>();
		m_pFolder = std::make_unique<CCurrentFolder>(ZORV_DATA);
		CTextureHandler::ResetSlotHint();
		if (!OpenWindow(WIDTH, HEIGHT))
			return;
		m_pGraphics = MakeGraphicsOnWindow<CKyvGraphics>(m_Settings, WIDTH, HEIGHT);
		if (!m_pGraphics)
			return;
		m_pKit = std::make_unique<CAnimationSystem>(CString(m_KitLog.c_str()));
		m_pScene = std::make_unique<SMapScene>(*m_pGraphics);
	}
	void TearDown() override
	{
		m_pScene.reset();
		m_pGraphics.reset();
		m_pKit.reset();
		std::filesystem::remove(m_KitLog);
		CloseWindow();
		m_pFolder.reset();
		m_pSystem.reset();
	}
	std::unique_ptr<CBitmap> Frame()
	{
		m_pScene->Draw();
		std::vector<uint32_t> pixels;
		m_pGraphics->GetDevice()->GetBackend().ReadBackBuffer(pixels);
		auto picture = std::make_unique<CBitmap>(WIDTH, HEIGHT, 24);
		if (pixels.size() < size_t(WIDTH) * HEIGHT)
			return picture;
		for (int y = 0; y < HEIGHT; ++y)
			for (int x = 0; x < WIDTH; ++x)
				picture->SetPixel(x, y, pixels[size_t(y) * WIDTH + size_t(x)] & 0xFFFFFFu);
		if (const char* out = std::getenv("ZORV_WRITE_GOLDEN"))
		{
			CDiscFile file((std::string(out) + "/scene_golden.bmp").c_str(), CFile::MODE_BINARY, true);
			picture->Save(file);
		}
		return picture;
	}

	std::unique_ptr<CSceneSystemInterface> m_pSystem;
	std::unique_ptr<CCurrentFolder> m_pFolder;
	std::string m_KitLog = "/tmp/zorv_mapscenegl_" + std::to_string(getpid()) + "_EMFXLog.log";
	CGraphicsSettings m_Settings;
	std::unique_ptr<CAnimationSystem> m_pKit;
	std::unique_ptr<CKyvGraphics> m_pGraphics;
	std::unique_ptr<SMapScene> m_pScene;
};

TEST_F(MapObjectTypesSceneGl, TheFrameMatchesItsGoldenImageAndThePicksHit)
{
	if (m_Skipped)
		GTEST_SKIP() << m_Skipped;
	ASSERT_TRUE(m_pScene);
	const std::unique_ptr<CBitmap> shot = Frame();
	CDiscFile goldenFile(SceneFixture("scene_golden.bmp").c_str(), CFile::MODE_BINARY, false);
	CBitmap golden(goldenFile);
	ASSERT_EQ(golden.GetWidth(), WIDTH);
	ASSERT_EQ(golden.GetHeight(), HEIGHT);
	int differences = 0;
	int drawn = 0;
	for (int y = 0; y < HEIGHT; ++y)
		for (int x = 0; x < WIDTH; ++x)
		{
			const uint32_t pixel = shot->GetPixel(x, y);
			drawn += pixel != (CLEAR & 0xFFFFFFu);
			for (int shift : {0, 8, 16})
				if (std::abs(int((pixel >> shift) & 0xFF) - int((golden.GetPixel(x, y) >> shift) & 0xFF)) > 2)
				{
					++differences;
					break;
				}
		}
	EXPECT_EQ(differences, 0);
	// A tenth of the frame or more is drawn over the background.
	EXPECT_GT(drawn, WIDTH * HEIGHT / 10);
	CheckPicks(*m_pScene);
}
} // namespace
