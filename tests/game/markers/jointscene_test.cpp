// Every kind of map marker in one scene on the map of the sample game of data/, over
// Berlin: a stack of three German counters with their shields, a corps of infantry
// playing "idle", the unit arrow of four points it marches along, a waving flag, a
// masked 3D flag, a rain cloud, and a text with the flag "@GER" and an inline icon; the
// map draws its own capitals, buildings and clouds beneath.
//
// The null back end checks the draw log and the vertices the markers uploaded, and a
// scripted click (the input script's SDL mouse-button events, as the window hands them)
// on a counter of the stack picks that unit, and on an empty place nothing. OpenGL
// (under xvfb-run in CI, the "markers_joint_gl" case) reads the frame back and compares
// it with tests/fixtures/markers/joint_golden.bmp (at most 2 apart per channel), and
// checks the same picks. ZORV_WRITE_GOLDEN=FOLDER writes the frame there.

#include "samplescene.h"

#include "country/country.h"
#include "country/countrytag.h"
#include "defs/maprenderingoptions.h"
#include "defs/settings.h"
#include "gamestate/gamestart.h"
#include "gamestate/mapcamera.h"
#include "graphics/animationkit.h"
#include "graphics/animationsystem.h"
#include "graphics/bitmapfont.h"
#include "graphics/cameraview.h"
#include "graphics/countertype.h"
#include "graphics/flagtype.h"
#include "graphics/kyvgraphics.h"
#include "graphics/primitivescontainer.h"
#include "graphics/provinceobject.h"
#include "graphics/texturehandler.h"
#include "graphics/weatherbillboardtype.h"
#include "ingame/inputscript.h"
#include "map/map.h"
#include "map/province.h"
#include "markers/flagtexturemap.h"
#include "markers/graphicalmap.h"
#include "markers/masked3dflag.h"
#include "markers/shields.h"
#include "markers/unitarrow.h"
#include "markers/zorvavatar.h"
#include "objects/arrowtype.h"
#include "objects/emfxactorobject.h"
#include "platform/posixsysteminterface.h"
#include "platform/sdlinput.h"
#include "terrain/provincegraphics.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <list>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
using namespace SampleScene;

constexpr int WIDTH = 1024;
constexpr int HEIGHT = 768;
constexpr int STACK = 3;
// The text's line: a flag, the money icon, a strength frame and a counter symbol.
constexpr const char* TEXT = "Berlin ( @GER) \xA4 100 {50 \xA3infantry_brigade 1. Infanterie";

// The scene over Berlin on a graphics object (null or OpenGL) whose current folder is a
// copy of data/ with the sample game started for Germany.
class CJointScene
{
public:
	explicit CJointScene(CKyvGraphics& graphics, SDL_Window* window) : m_Graphics(graphics), m_pWindow(window)
	{
		RegisterShieldTypes();
		RegisterMasked3dFlagTypes();
		for (const char* file :
		     {"interface/core.gfx", "interface/texticons.gfx", "interface/provincemarkers.gfx", "interface/mapicons.gfx",
		      "interface/unitavatars.gfx", "interface/shields.gfx", "interface/mapflags.gfx",
		      "interface/wavingflags.gfx"})
			graphics.ReadDefinitionFile(CString(file));
		graphics.ReadDefinitionFile(CString((std::string(ZORV_FIXTURES) + "/markers/jointscene.gfx").c_str()));
		InitMasked3dFlagEffect(graphics);
		graphics.LoadAllTypes();
		graphics.LoadTypes(LOAD_TYPE_INGAME);
		m_pLight = graphics.CreateLight("MapSetLight", &m_Scene);
		// The sample flags' atlas, made in the copy's flag folder.
		SFlagFolders folders;
		folders.base = folders.cache = "gfx/flags";
		m_Atlas.Load(folders, CCountryDataBase::GetInstance(), &graphics);
		graphics.SetFlagAtlas(&m_Atlas);

		m_pMap = std::make_unique<CGraphicalMap>(&graphics);
		CMap& map = *CMap::GetInstance();
		m_pCamera = std::make_unique<CMapCamera>(WIDTH, HEIGHT, map.GetWidth(), map.GetHeight());
		m_pView = graphics.CreateCameraView({0, 0}, {WIDTH, HEIGHT}, CVector3{0, 0, -1}, CVector3{0, 0, 0},
		                                    CVector3{0, 1, 0}, 0, 0.7853982f, float(WIDTH) / float(HEIGHT), 1.0f,
		                                    1000.0f, true);
		m_Germany = CCountryDataBase::GetInstance().FindTag("GER");
		m_pMap->SetCamera(m_pCamera.get());
		m_pMap->SetCameraView(m_pView);
		ColourAsThePlayingScreen(*m_pMap);
		CSettings::GetInstance().GetMapRenderingOptions().SetAlwaysCounters(false);
		// Close over Berlin: a full cycle of the province checks shows its markers.
		const CProvince* berlin = m_Germany.GetCountry()->GetActingCapitalLocation();
		m_pBerlin = berlin ? m_pMap->GetProvinceObject(berlin->GetId()) : nullptr;
		if (m_pBerlin == nullptr || m_pBerlin->GetMapObject() == nullptr)
			return;
		const CMapPoint& city = m_pBerlin->GetTemplate()->GetCityPosition();
		m_pCamera->SetZoom(ZOOM);
		m_pCamera->CenterOn(city.GetX(), city.GetY() - 14.0f);
		for (int frame = 0; frame < CProvinceGraphics::CHECK_CYCLE; ++frame)
			Update();
		MakeMarkers();
	}
	~CJointScene()
	{
		for (CGraphicalObject* object : Objects())
			if (object)
				m_Scene.RemoveObject(object);
		m_pArrow.reset();
		m_pAvatar.reset();
		for (auto& counter : m_Counters)
			counter.reset();
		m_pFlag.reset();
		m_pMasked.reset();
		m_pWeather.reset();
		m_pMap.reset();
		m_Graphics.SetFlagAtlas(nullptr);
		ReleaseMasked3dFlagEffect();
	}

	bool IsMade() const { return m_pAvatar != nullptr; }

	// One frame as the playing screen draws it: the map's update, the terrain and its
	// markers, the scene's own objects (their batches flushed), the kit's figures, the
	// text in the 2D pass.
	void Draw()
	{
		Update();
		BeginMapFrame(m_Graphics);
		m_pMap->DrawTerrain(*m_pCamera, *m_pView);
		m_pMap->DrawMarkers(*m_pCamera, *m_pView);
		m_Scene.UpdateWorldTransforms();
		m_Graphics.RenderFrame(*m_pView, m_Scene, false);
		GetKitManager()->GetActorManager().UpdateActorInstances(0.0);
		m_Graphics.Begin2D();
		if (auto* font = dynamic_cast<CBitmapFont*>(m_Graphics.GetBitmapFont("vic_18")))
		{
			int screen[2] = {};
			font->DrawText(TEXT, 0, 0, 20, 20, 900, 40, 0, 0, screen);
		}
		m_Graphics.EndScene();
		m_Graphics.Present();
	}

	// The unit the input script's click at the point picks in the stack, read from the
	// SDL events the script pushes as the window would hand them; -2 when no left press
	// arrived.
	int ClickAt(int x, int y)
	{
		CInputScript script;
		CString error;
		EXPECT_TRUE(script.Parse(CString(("click " + std::to_string(x) + " " + std::to_string(y)).c_str()), error))
		    << error.GetStdString();
		int picked = -2;
		while (!script.IsFinished())
		{
			EXPECT_GE(script.RunSteps(nullptr, m_pWindow, error), 0) << error.GetStdString();
			SDL_Event event;
			while (SDL_PollEvent(&event))
			{
				SMouseMessage message;
				if (!TranslateSdlMouseEvent(event, message) || message.message != MOUSE_MESSAGE_LEFT_DOWN)
					continue;
				const float px = static_cast<float>(message.lParam & 0xFFFF);
				const float py = static_cast<float>((message.lParam >> 16) & 0xFFFF);
				CCounterObject* counters[STACK] = {m_Counters[0].get(), m_Counters[1].get(), m_Counters[2].get()};
				picked = CProvinceGraphics::PickCounter(counters, m_Units, STACK, TOP, px, py,
				                                        m_pView->GetCamera().GetViewMatrix(), CVector3{0, 0, 1});
			}
		}
		return picked;
	}

	// The pixel where the view shows the world point.
	std::pair<int, int> ScreenOf(const CVector3& point) const
	{
		CMatrix4x4 viewProjection;
		CMatrix4x4::Multiply(m_pView->GetCamera().GetViewMatrix(), viewProjection,
		                     m_pView->GetCamera().GetProjectionMatrix());
		const CVector3 ndc = TransformCoord(point, viewProjection);
		return {static_cast<int>((ndc.x + 1.0f) * 0.5f * WIDTH), static_cast<int>((1.0f - ndc.y) * 0.5f * HEIGHT)};
	}

	std::vector<CGraphicalObject*> Objects() const
	{
		return {m_pAvatar.get(),  m_pArrow.get(),   m_Counters[0].get(), m_Counters[1].get(),
		        m_Counters[2].get(), m_pFlag.get(), m_pMasked.get(),     m_pWeather.get()};
	}

	static constexpr float ZOOM = 50.0f;
	// The stack's top unit: the stacking visits 1, 2, 0.
	static constexpr int TOP = 1;

	CKyvGraphics& m_Graphics;
	SDL_Window* m_pWindow;
	CFlagTextureMap m_Atlas{93, 64};
	std::unique_ptr<CGraphicalMap> m_pMap;
	std::unique_ptr<CMapCamera> m_pCamera;
	CCameraView* m_pView = nullptr;
	CLight* m_pLight = nullptr;
	CCountryTag m_Germany;
	CProvinceGraphics* m_pBerlin = nullptr;
	CVector3 m_Base{};
	CVector3 m_Local{};
	CScene m_Scene;
	CScene m_CounterScene;
	std::unique_ptr<CCounterObject> m_Counters[STACK];
	CProvinceGraphics::SStackedCounter m_Units[STACK];
	std::unique_ptr<CZorvAvatar> m_pAvatar;
	std::unique_ptr<CUnitArrow> m_pArrow;
	std::unique_ptr<CFlagObject> m_pFlag;
	std::unique_ptr<CGraphicalObject> m_pMasked;
	std::unique_ptr<CGraphicalObject> m_pWeather;

private:
	void Update()
	{
		m_pView->CopyCamera(*m_pCamera);
		m_pView->UpdateFrustum();
		m_pMap->Update(*m_pCamera, *m_pView);
	}

	CVector3 At(float x, float y, float z) const { return CVector3{m_Base.x + x, m_Base.y + y, m_Base.z + z}; }
	static CMatrix4x4 Place(const CVector3& point) { return CMatrix4x4::Translation(point.x, point.y, point.z); }

	void MakeMarkers()
	{
		const CMatrix4x4& province = m_pBerlin->GetMapObject()->GetMatrix();
		const CMatrix4x4& local = m_pBerlin->GetMapObject()->GetLocalMatrix();
		// Where the province stands in the camera's space, and on the map.
		m_Base = CVector3{province.m[3][0], province.m[3][1], province.m[3][2]};
		m_Local = CVector3{local.m[3][0], local.m[3][1], local.m[3][2]};

		// The stack: three German units on the move, fanned out as a moving stack shows.
		auto* counterType = dynamic_cast<CCounterType*>(m_Graphics.FindObjectType("joint_counter"));
		if (counterType == nullptr)
			return;
		for (CProvinceGraphics::SStackedCounter& unit : m_Units)
			unit.moving = true;
		CProvinceGraphics::StackCounters(m_Units, STACK, TOP, 2);
		static const char* const NAMES[STACK] = {"1. Inf", "2. Pz", "3. Mot"};
		for (int i = 0; i < STACK; ++i)
		{
			m_Counters[i].reset(dynamic_cast<CCounterObject*>(counterType->CreateInstance(m_Graphics)));
			CCounterObject& counter = *m_Counters[i];
			counter.SetLevel(i + 1);
			counter.SetOrder(m_Units[i].position);
			counter.SetCountryColor(CColor(0.45f, 0.45f, 0.4f, 1.0f));
			counter.SetCountry(m_Germany);
			counter.SetTexts("12", NAMES[i]);
			counter.SetMatrix(Place(At(-4.0f + 3.0f * float(m_Units[i].position), 1.5f, 4.0f)));
		}

		// The corps and its arrow, a third of the way travelled.
		m_pAvatar = std::make_unique<CZorvAvatar>("GenericInfantry", 2, &m_Graphics, &m_Scene, &m_CounterScene,
		                                          nullptr, 0.2f);
		m_pAvatar->AttachGun("german_gfx", "Gun1");
		m_pAvatar->AttachHelmet("german_gfx", "Helmet1");
		m_pAvatar->SetCountry(m_Germany, false);
		m_pAvatar->SetTranslation(At(4.0f, 0.0f, -3.0f));
		m_pAvatar->SetRotationB(0.0f);
		m_pAvatar->Show();
		// The arrow's path is in map pixels, its matrix moves it to the camera's place as
		// the map's objects are moved.
		if (auto* arrowType = dynamic_cast<CArrowType*>(m_Graphics.FindObjectType("MoveArrow")))
		{
			const CVector3 shift{m_Base.x - m_Local.x, m_Base.y - m_Local.y, m_Base.z - m_Local.z};
			auto onMap = [this](float x, float z) { return CVector3{m_Local.x + x, 0.0f, m_Local.z + z}; };
			const std::list<CVector3> path = {onMap(0.0f, -6.0f), onMap(4.5f, -3.0f), onMap(14.0f, -1.0f),
			                                  onMap(18.0f, 4.0f)};
			m_pArrow = std::make_unique<CUnitArrow>(arrowType, &m_Graphics, &m_Scene, m_pMap.get(), path, true);
			m_pArrow->SetMatrix(Place(shift));
			m_pArrow->m_CurrentProgress = 0.35f;
			m_pArrow->Show();
		}

		// The flags: the waving one on its pole, the masked one in the player's frame.
		m_pFlag.reset(m_Graphics.CreateFlag(m_Germany));
		if (m_pFlag)
			m_pFlag->SetMatrix(Place(At(-12.0f, 0.0f, 4.0f)));
		if (auto* maskedType = dynamic_cast<CMasked3dFlagType*>(m_Graphics.FindObjectType("masked_3d_flag")))
		{
			m_pMasked.reset(maskedType->CreateInstance(m_Graphics));
			static_cast<CMasked3dFlag&>(*m_pMasked).SetCountry(m_Germany, m_Germany.GetIndex());
			static_cast<CMasked3dFlag&>(*m_pMasked).SetFrame(2);
			m_pMasked->SetMatrix(Place(At(-4.0f, 4.0f, 6.0f)));
		}

		// A rain cloud.
		if (CObjectType* rain = m_Graphics.FindObjectType("weather_rain"))
		{
			m_pWeather.reset(rain->CreateInstance(m_Graphics));
			if (m_pWeather)
				m_pWeather->SetMatrix(Place(At(10.0f, 5.0f, 8.0f)));
		}

		for (CGraphicalObject* object : Objects())
			if (object && object != m_pAvatar.get())
				m_Scene.AddObject(object);
		m_Scene.AddObject(m_pAvatar.get());
	}
};

// The centre of each counter of the stack and a place beside the scene, through a click:
// each counter answers its own unit, the empty place -1.
void CheckClicks(CJointScene& scene)
{
	for (int unit = 0; unit < STACK; ++unit)
	{
		ASSERT_TRUE(scene.m_Units[unit].shown) << unit;
		const CMatrix4x4& matrix = scene.m_Counters[unit]->GetMatrix();
		const auto [x, y] = scene.ScreenOf(CVector3{matrix.m[3][0], matrix.m[3][1], matrix.m[3][2]});
		ASSERT_GT(x, 0);
		ASSERT_LT(x, WIDTH);
		EXPECT_EQ(scene.ClickAt(x, y), unit) << "at " << x << ", " << y;
	}
	EXPECT_EQ(scene.ClickAt(WIDTH - 40, HEIGHT - 40), -1);
}

// The sample game of a copy of data/, started for Germany, as the map's tests start it
// (the models' textures are found on disc, named with backslashes), with the animation
// kit's log.
class JointSceneBase : protected CSampleGameBase
{
protected:
	JointSceneBase() : CSampleGameBase("zorv-joint-scene") {}

	std::string m_KitLog = "/tmp/zorv_jointscene_" + std::to_string(getpid()) + "_EMFXLog.log";
};

class MarkersJointScene : public CNullGraphicsTest, protected JointSceneBase
{
protected:
	void SetUp() override
	{
		SetSystemInterface(&m_PosixSystem);
		StartGame();
		ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
		m_pKyv = MakeNullGraphics(m_Settings, m_pDirect3D, m_pGraphics, WIDTH, HEIGHT);
		ASSERT_NE(m_pKyv, nullptr);
		m_pKit = std::make_unique<CAnimationSystem>(CString(m_KitLog.c_str()));
		m_pScene = std::make_unique<CJointScene>(*m_pKyv, nullptr);
	}
	void TearDown() override
	{
		m_pScene.reset();
		CNullGraphicsTest::TearDown();
		m_pKit.reset();
		std::filesystem::remove(m_KitLog);
		SDL_QuitSubSystem(SDL_INIT_EVENTS);
		EndGame();
		SetSystemInterface(nullptr);
	}

	CStillSystemInterface m_PosixSystem;
	CKyvGraphics* m_pKyv = nullptr;
	std::unique_ptr<CAnimationSystem> m_pKit;
	std::unique_ptr<CJointScene> m_pScene;
};

// One frame of the scene on the null device: each marker draws through its own effect with
// the vertices it uploaded, after the map's terrain and its own markers.
TEST_F(MarkersJointScene, EveryMarkerDrawsOverTheMapAndAClickPicksAUnitOfTheStack)
{
	CJointScene& scene = *m_pScene;
	ASSERT_TRUE(scene.IsMade());
	for (CGraphicalObject* object : scene.Objects())
		ASSERT_NE(object, nullptr);
	Backend().EnableDrawLog(true);
	Backend().ClearDrawLog();
	scene.Draw();
	const std::vector<SNullDraw>& log = Backend().GetDrawLog();
	const CTexture* atlas = scene.m_Atlas.GetTexture();
	ASSERT_NE(atlas, nullptr);
	CTextureHandler& textures = m_pKyv->GetTextureHandler();
	auto named = [&textures](const char* name) { return textures.FindTexture(CString(name)); };

	// The map first: its terrain, then the scene's markers.
	const auto terrain = DrawsOf(log, "TerrainShader_Graphical");
	ASSERT_FALSE(terrain.empty());
	EXPECT_EQ(terrain.front(), &log.front());

	// The stack: three plates of levels 1 to 3 in one batch, then a shield with the
	// German flag for each.
	const auto counters = DrawsOf(log, "counter");
	ASSERT_EQ(counters.size(), size_t(STACK));
	std::vector<float> levels;
	for (const SNullDraw* draw : counters)
		for (const auto& [parameter, value] : draw->effectFloats)
			if (parameter == "SizeFrame")
				levels.push_back(value);
	std::sort(levels.begin(), levels.end());
	EXPECT_EQ(levels, (std::vector<float>{1.0f, 2.0f, 3.0f}));
	for (const auto& counter : scene.m_Counters)
	{
		ASSERT_NE(counter->GetShield(), nullptr);
		EXPECT_EQ(counter->GetShield()->GetCountry(), scene.m_Germany);
	}
	int shields = 0;
	for (const SNullDraw* draw : DrawsWith(log, atlas))
		shields += draw > counters.back() && draw->technique.IsEmpty() && draw->primitiveCount == 4 ? 1 : 0;
	EXPECT_EQ(shields, STACK);

	// The arrow: its ribbon twice (the second one map width away), lifted over the water
	// level of the map, between the second and the third point of its path (the first and
	// the last steer the curve).
	const auto arrows = DrawsOf(log, "tec0");
	std::vector<const SNullDraw*> ribbons;
	for (const SNullDraw* draw : arrows)
		if (!DrawsWith({*draw}, named("gfx/mapitems/unit_arrow.tga")).empty())
			ribbons.push_back(draw);
	ASSERT_EQ(ribbons.size(), 2u);
	EXPECT_EQ(ribbons[0]->vertices, ribbons[1]->vertices);
	struct SRibbonVertex
	{
		float x, y, z;
		float rest[4];
	};
	const std::vector<SRibbonVertex> ribbon = VerticesOf<SRibbonVertex>(*ribbons[0]);
	ASSERT_GT(ribbon.size(), 4u);
	for (const SRibbonVertex& vertex : ribbon)
	{
		EXPECT_NEAR(vertex.y,
		            scene.m_pMap->GetWaterLevelAtPoint(vertex.x + 1.0f, vertex.z + 0.5f) + CUnitArrow::RAISED_LIFT,
		            1e-4f);
		EXPECT_GE(vertex.x, scene.m_Local.x + 4.5f - 2.1f);
		EXPECT_LE(vertex.x, scene.m_Local.x + 14.0f + 2.1f);
	}

	// The waving flag: its strip of 40 x 2 vertices over the German cell of the atlas, each
	// weighted by its place from the pole (255 t^2 in the blue byte).
	std::vector<const SNullDraw*> strips;
	for (const SNullDraw* draw : DrawsWith(log, atlas))
		if (draw->primitiveCount == unsigned(CFlagType::TRIANGLE_COUNT))
			strips.push_back(draw);
	ASSERT_EQ(strips.size(), 1u);
	const std::vector<CFlagType::SVertex> strip = VerticesOf<CFlagType::SVertex>(*strips[0]);
	ASSERT_EQ(strip.size(), size_t(CFlagType::VERTEX_COUNT));
	for (int i = 0; i < CFlagType::COLUMNS; ++i)
	{
		const float t = float(i) / float(CFlagType::COLUMNS - 1);
		EXPECT_NEAR(float(strip[size_t(i)].color & 0xFFu), 255.0f * t * t, 1.0f) << i;
	}

	// The masked 3D flag: its quad of the type's size, the atlas through the mask, in the
	// frame picture.
	const auto masked = DrawsOf(log, "Masked3dFlag");
	ASSERT_EQ(masked.size(), 1u);
	EXPECT_EQ(masked[0]->primitiveCount, 2u);
	EXPECT_EQ(DrawsWith({*masked[0]}, atlas).size(), 1u);
	EXPECT_EQ(DrawsWith({*masked[0]}, named("gfx/interface/flag3d_frames.tga")).size(), 1u);
	const auto& maskedType = static_cast<const CMasked3dFlagType&>(*scene.m_pMasked->GetType());
	CMasked3dFlagType::SVertex quad[4];
	CMasked3dFlagType::BuildQuad(maskedType.GetWidth(), maskedType.GetHeight(), quad);
	const auto uploaded = VerticesOf<CMasked3dFlagType::SVertex>(*masked[0]);
	ASSERT_EQ(uploaded.size(), 4u);
	for (int i = 0; i < 4; ++i)
	{
		EXPECT_FLOAT_EQ(uploaded[size_t(i)].x, quad[i].x) << i;
		EXPECT_FLOAT_EQ(uploaded[size_t(i)].y, quad[i].y) << i;
	}

	// The rain cloud: both its pictures in the weather batch.
	const auto weather = DrawsOf(log, "WeatherBillboard");
	EXPECT_EQ(DrawsWith(log, named("gfx/weather/dark_cloud.tga")).size(), 1u);
	EXPECT_EQ(DrawsWith(log, named("gfx/weather/rain.tga")).size(), 1u);
	EXPECT_EQ(weather.size(), 2u);

	// The corps: its body, head, rank badge, gun and helmet.
	const auto avatar = DrawsOf(log, "avatar");
	for (const char* part : {"gfx\\anims\\soldier_body.tga", "gfx\\anims\\soldier_head.tga",
	                         "gfx\\anims\\rank_gold.tga", "gfx\\anims\\gun_metal.tga", "gfx\\anims\\helmet.tga"})
	{
		int uses = 0;
		for (const SNullDraw* draw : avatar)
			uses += DrawsWith({*draw}, named(part)).empty() ? 0 : 1;
		EXPECT_EQ(uses, 1) << part;
	}

	// The text, last: the flag of "@GER" from the atlas and the inline icons.
	const auto flagInText = DrawsWith(log, atlas);
	ASSERT_FALSE(flagInText.empty());
	EXPECT_EQ(flagInText.back()->primitiveCount, 2u);
	EXPECT_GT(flagInText.back(), avatar.back());
	for (const char* icon : {"gfx/interface/tooltip_money.tga", "gfx/interface/tooltip_strength.tga",
	                         "gfx/interface/counter_infantry.tga"})
	{
		const auto uses = DrawsWith(log, named(icon));
		ASSERT_EQ(uses.size(), 1u) << icon;
		EXPECT_GT(uses[0], avatar.back()) << icon;
	}

	CheckClicks(scene);
}

class MarkersJointSceneGl : public CGlWindowTest, protected JointSceneBase
{
protected:
	void SetUp() override
	{
		SetSystemInterface(&m_PosixSystem);
		StartGame();
		CTextureHandler::ResetSlotHint();
		if (!OpenWindow(WIDTH, HEIGHT))
			return;
		m_pGraphics = MakeGraphicsOnWindow<CKyvGraphics>(m_Settings, WIDTH, HEIGHT);
		if (!m_pGraphics)
			return;
		m_pKit = std::make_unique<CAnimationSystem>(CString(m_KitLog.c_str()));
		m_pScene = std::make_unique<CJointScene>(*m_pGraphics, m_pWindow);
	}
	void TearDown() override
	{
		m_pScene.reset();
		m_pGraphics.reset();
		m_pKit.reset();
		std::filesystem::remove(m_KitLog);
		CloseWindow();
		EndGame();
		SetSystemInterface(nullptr);
	}

	CStillSystemInterface m_PosixSystem;
	CGraphicsSettings m_Settings;
	std::unique_ptr<CAnimationSystem> m_pKit;
	std::unique_ptr<CKyvGraphics> m_pGraphics;
	std::unique_ptr<CJointScene> m_pScene;
};

TEST_F(MarkersJointSceneGl, TheSceneOverBerlinMatchesItsGoldenImage)
{
	if (m_Skipped)
		GTEST_SKIP() << m_Skipped;
	CJointScene& scene = *m_pScene;
	ASSERT_TRUE(scene.IsMade());
	scene.Draw();
	const SGoldenComparison comparison = CompareFrameWithGolden(
	    *m_pGraphics, "joint_golden.bmp", std::string(ZORV_FIXTURES) + "/markers/joint_golden.bmp", 0xFF000000u);
	EXPECT_EQ(comparison.differences, 0);
	// The map fills the frame.
	EXPECT_GT(comparison.drawn, WIDTH * HEIGHT / 2);
	CheckClicks(scene);
}
}  // namespace
