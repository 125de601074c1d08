// The passes of the graphics object that draw more than one screen's frame: every
// camera view with the 2D tree after them, a scene drawn into a texture, and the
// objects handed to a receiver or made by their type's own creator; and the device's
// counts of state changes that the OpenGL back end batches draws by. Null back end.

#include "graphics/cameraview.h"
#include "log/logstream.h"
#include "objects/object2d.h"
#include "objects/spritetype.h"

#include "../common/logcapture.h"
#include "graphicstesthelpers.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
// The member order and packing follow QUAD_FVF: four floats for the position and one 32-bit
// colour, 20 bytes in all. The draw calls pass sizeof(SQuadVertex) as the stride, so a member
// added here must be matched in the format.
struct SQuadVertex
{
	float x, y, z, rhw;
	uint32_t color;
};
// XYZRHW marks positions already in screen space, so the quads need no world, view or projection
// matrix to be set up.
constexpr uint32_t QUAD_FVF = D3DFVF_XYZRHW | D3DFVF_DIFFUSE;

// A mesh part that logs its name with the number of clears the back end saw before it.
class CCountingPart : public CMeshMaterial
{
public:
	// Backend and log are kept as references, so both must outlive the part. The index is the
	// part's place in the list returned by GetMeshShaders, see Scene().
	CCountingPart(CNullBackend& backend, std::vector<std::string>& log, std::string name, int index)
	    : m_Backend(backend), m_Log(log), m_Name(std::move(name)), m_Index(index)
	{
	}
	int GetIndex() const override { return m_Index; }
	int GetTextureSlot() const override { return -1; }
	int GetEffectId() const override { return -1; }
	// Writes a string and sends nothing to the device, so these parts do not show up in the back
	// end's draw log. Recording the clear count at the moment of drawing lets one log prove the
	// order of clears and draws together.
	void DrawSubset() override
	{
		m_Log.push_back(m_Name + " after " + std::to_string(m_Backend.GetClearLog().size()) + " clears");
	}

private:
	CNullBackend& m_Backend;
	std::vector<std::string>& m_Log;
	std::string m_Name;
	int m_Index;
};

class CPassPartsObject : public CGraphicalObject
{
public:
	// Hands out the address of the object's own vector, which holds plain pointers; the parts
	// belong to whoever filled it.
	const std::vector<CMeshMaterial*>* GetMeshParts() const override { return &m_Parts; }
	std::vector<CMeshMaterial*> m_Parts;
};

// A 3D object without mesh parts that draws one triangle strip of its own.
class CDrawingObject : public CGraphicalObject
{
public:
	// Goes through the device, unlike CCountingPart, so the draw log records it along with the
	// target that was set at that moment.
	void Render(CGraphics&, CDevice& device, const CMatrix4x4&, float) override
	{
		const SQuadVertex quad[4] = {{0, 0, 0.5f, 1, 0xFFFF0000u},
		                            {8, 0, 0.5f, 1, 0xFFFF0000u},
		                            {0, 8, 0.5f, 1, 0xFFFF0000u},
		                            {8, 8, 0.5f, 1, 0xFFFF0000u}};
		device.SetFVF(QUAD_FVF);
		device.DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(SQuadVertex));
	}
};

// A 2D object that is always under the mouse, logs its drawing (with the clears seen
// before it) and draws a quad.
class CHit2dObject : public C2dObject
{
public:
	CHit2dObject(CNullBackend& backend, std::vector<std::string>& log) : m_Backend(backend), m_Log(log) {}
	// A hit at any position means each 2D pass that tests for the mouse finds this object,
	// wherever the cursor is.
	int HitTest2d(float, float) const override { return 1; }
	void Render(CGraphics&, CDevice& device, const CMatrix4x4&, float) override
	{
		// The suffix appears only when no scene is open. The tests compare whole strings, so a 2D
		// pass drawn outside BeginScene and EndScene fails them without a check of its own.
		m_Log.push_back("2D after " + std::to_string(m_Backend.GetClearLog().size()) + " clears" +
		                (device.IsInScene() ? "" : " outside a scene"));
		const SQuadVertex quad[4] = {{20, 20, 0, 1, 0xFF00FF00u},
		                             {40, 20, 0, 1, 0xFF00FF00u},
		                             {20, 40, 0, 1, 0xFF00FF00u},
		                             {40, 40, 0, 1, 0xFF00FF00u}};
		device.SetFVF(QUAD_FVF);
		device.DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(SQuadVertex));
	}

private:
	CNullBackend& m_Backend;
	std::vector<std::string>& m_Log;
};

class GfxFramePasses : public CNullGraphicsTest
{
protected:
	void SetUp() override { MakeGraphics(MakeProfile()); }
	void TearDown() override
	{
		// The clock function is static and outlasts the fixture's graphics object. A test may have
		// installed a lambda that refers to its own local variable, which is gone by now, so it is
		// taken out before the base class tears anything down.
		CGraphics::SetMillisecondsFunction(nullptr);
		CNullGraphicsTest::TearDown();
	}
	// The views differ only in their rectangle on the screen, given as left, top, width and
	// height; the camera stays the same, because no test here depends on what it sees.
	CCameraView* View(uint16_t x, uint16_t y, uint16_t width, uint16_t height)
	{
		return m_pGraphics->CreateCameraView({x, y}, {width, height}, CVector3{0, 0, -5}, CVector3{0, 0, 0},
		                                     CVector3{0, 1, 0}, 0, 0.7853982f, 1.0f, 0.1f, 100.0f, true);
	}
	// A scene of one object whose one part logs the name.
	CScene* Scene(const std::string& name)
	{
		// Read before the push below, so that the index equals the slot the part lands in: with 5
		// entries present the part gets index 5 and becomes the sixth.
		const int index = static_cast<int>(m_pGraphics->GetMeshShaders().size());
		m_Parts.push_back(std::make_unique<CCountingPart>(Backend(), m_Log, name, index));
		m_pGraphics->GetMeshShaders().push_back(m_Parts.back().get());
		m_Objects.push_back(std::make_unique<CPassPartsObject>());
		// From here on plain pointers link scene, object and part, while the fixture's vectors own
		// all three. The returned scene therefore stays valid until the fixture is destroyed.
		m_Objects.back()->m_Parts = {m_Parts.back().get()};
		m_Scenes.push_back(std::make_unique<CScene>());
		m_Scenes.back()->AddObject(m_Objects.back().get());
		return m_Scenes.back().get();
	}
	// A render-target texture of the texture handler.
	CTexture* Target(const char* name, uint32_t size)
	{
		CTexture* texture = nullptr;
		// EXPECT rather than ASSERT, because the fatal form returns without a value and does not
		// compile in a function that returns a pointer.
		EXPECT_EQ(m_pGraphics->GetDevice()->CreateTexture(size, size, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8,
		                                                   D3DPOOL_DEFAULT, &texture),
		          D3D_OK);
		// The name registered here is the one RenderToTexture is later called with.
		m_pGraphics->GetTextureHandler().AddTexture(name, texture, {int(size), int(size)});
		return texture;
	}

	std::vector<std::string> m_Log;
	// Members are destroyed in reverse order, so scenes go before the objects they point to, and
	// objects before their parts. All of them still exist while TearDown runs, when the graphics
	// object's shader list may still point to the parts.
	std::vector<std::unique_ptr<CCountingPart>> m_Parts;
	std::vector<std::unique_ptr<CPassPartsObject>> m_Objects;
	std::vector<std::unique_ptr<CScene>> m_Scenes;
};

// One clear of the whole target plus one for each of three scenes makes 4. The first scene thus
// sees 2 clears, the next 3 and the last 4; the 2D tree also sees 4, since it gets no clear of its
// own.
TEST_F(GfxFramePasses, AllViewsDrawTheirScenesInOrderEachAfterADepthClearThenTheTwoDimensionalTree)
{
	CCameraView* first = View(0, 0, 512, 768);
	CCameraView* second = View(512, 0, 512, 768);
	first->AddObject(Scene("first view, scene 1"));
	first->AddObject(Scene("first view, scene 2"));
	second->AddObject(Scene("second view"));
	CHit2dObject tree(Backend(), m_Log);
	m_pGraphics->AttachToRoot(&tree);
	// Of the objects here only the tree's quad goes through the device, which is why a single draw
	// is expected although three scenes are rendered.
	Backend().EnableDrawLog(true);
	// Presents and frames are compared with their values before the call, so whatever the setup
	// counted does not matter.
	const uint32_t presents = Backend().GetPresentCount();
	const int frames = m_pGraphics->GetFrameCount();
	m_pGraphics->RenderAllViews();
	EXPECT_EQ(m_Log, (std::vector<std::string>{"first view, scene 1 after 2 clears", "first view, scene 2 after 3 clears",
	                                           "second view after 4 clears", "2D after 4 clears"}));
	// The whole target first, then depth and stencil before each scene.
	const std::vector<SNullClear>& clears = Backend().GetClearLog();
	// Fatal on a mismatch, because the elements are indexed next.
	ASSERT_EQ(clears.size(), 4u);
	EXPECT_EQ(clears[0].flags, uint32_t(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL));
	EXPECT_EQ(clears[0].color, 0xFF000000u);
	for (size_t i = 1; i < clears.size(); ++i)
		EXPECT_EQ(clears[i].flags, uint32_t(D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL)) << i;
	// The 2D tree in a scene of its own, and the frame presented and counted.
	EXPECT_EQ(Backend().GetDrawLog().size(), 1u);
	EXPECT_FALSE(m_pGraphics->GetDevice()->IsInScene());
	EXPECT_EQ(Backend().GetPresentCount(), presents + 1);
	EXPECT_EQ(m_pGraphics->GetFrameCount(), frames + 1);
	// The tree is a local variable, so it leaves the root before it goes out of scope.
	tree.Detach();
}

TEST_F(GfxFramePasses, AllViewsKeepAFrameRateOfTheirOwn)
{
	// Every 50 ms a frame of all views, and two single-view frames between them: the
	// all-views counter alone gives 21 x 1000 / 1050 = 20 at 1050 ms.
	uint32_t now = 0;
	// The lambda refers to the local variable, so assigning to it moves the clock and the result
	// does not depend on real time.
	CGraphics::SetMillisecondsFunction([&now]() { return now; });
	CCameraView* view = View(0, 0, 1024, 768);
	CScene* scene = Scene("scene");
	view->AddObject(scene);
	for (int step = 1; step <= 21; ++step)
	{
		// Single-view frames fall at 25 and 50 ms, then 75 and 100 ms, and so on, with the
		// all-views frame at the later time. If they shared one counter, 63 frames in 1050 ms
		// would give 60 instead of 20.
		now = static_cast<uint32_t>(step * 50 - 25);
		m_pGraphics->RenderFrame(*view, *scene, true);
		now = static_cast<uint32_t>(step * 50);
		m_pGraphics->RenderFrame(*view, *scene, true);
		m_pGraphics->RenderAllViews();
		if (step == 20)
		{
			// Step 20 is at exactly 1000 ms, which is not enough yet: the rate is worked out only
			// once more than a second has passed, at step 21.
			EXPECT_EQ(m_pGraphics->GetFramesPerSecond(), 0.0f);
		}
	}
	// An exact comparison works because 21000 / 1050 is a whole number that a float holds exactly.
	EXPECT_EQ(m_pGraphics->GetFramesPerSecond(), 20.0f);
}

// Follows one texture pass from three sides: what it draws and where, what it leaves untouched,
// and which device state it restores. It runs first without an open scene and then inside one.
TEST_F(GfxFramePasses, ASceneAndTheTreeAreDrawnIntoTheTextureAndTheTargetComesBack)
{
	CTexture* texture = Target("GFX_target", 256);
	CCameraView* view = View(0, 0, 256, 256);
	CScene scene;
	CDrawingObject object;
	scene.AddObject(&object);
	CHit2dObject tree(Backend(), m_Log);
	m_pGraphics->AttachToRoot(&tree);
	// The screen's own 2D pass finds the object under the mouse once.
	m_pGraphics->Render2d(true);
	// Kept as the baseline for the check after the texture pass. The object is hit at any
	// position, so a pass that tested for the mouse again and appended its hits would raise the
	// count.
	const size_t underMouse = m_pGraphics->GetObjectsUnderMouse().size();
	ASSERT_GE(underMouse, 1u);
	Backend().EnableDrawLog(true);
	Backend().ClearDrawLog();
	// The screen pass above also made the tree write its line, so the log is emptied to hold the
	// texture pass alone.
	m_Log.clear();
	ASSERT_TRUE(m_pGraphics->RenderToTexture("GFX_target", scene, *view));
	// Both into the texture, in a scene of their own, and no clear.
	const std::vector<SNullDraw>& draws = Backend().GetDrawLog();
	// One draw comes from the scene's object and one from the tree.
	ASSERT_EQ(draws.size(), 2u);
	EXPECT_EQ(draws[0].target, texture);
	EXPECT_EQ(draws[1].target, texture);
	// The missing "outside a scene" suffix shows that the tree was drawn between a begin and an
	// end, although the caller had opened no scene.
	EXPECT_EQ(m_Log, std::vector<std::string>{"2D after 0 clears"});
	EXPECT_TRUE(Backend().GetClearLog().empty());
	EXPECT_FALSE(m_pGraphics->GetDevice()->IsInScene());
	EXPECT_EQ(m_pGraphics->GetObjectsUnderMouse().size(), underMouse);
	for (int i = 0; i < 4; ++i)
		EXPECT_EQ(m_pGraphics->GetAmbientColor()[i], 1.0f);
	// The back buffer, its depth buffer and the viewport are back.
	CDevice& device = *m_pGraphics->GetDevice();
	// Each of the three getters hands out a reference, as in Direct3D 9, so the surfaces are
	// released again below.
	CSurface* target = nullptr;
	CSurface* backBuffer = nullptr;
	CSurface* depth = nullptr;
	device.GetRenderTarget(0, &target);
	device.GetBackBuffer(0, 0, 0, &backBuffer);
	EXPECT_EQ(target, backBuffer);
	EXPECT_EQ(device.GetDepthStencilSurface(&depth), D3D_OK);
	// The screen's width, not the 256 of the view that was drawn into the texture.
	EXPECT_EQ(device.GetState().viewport.width, 1024u);
	SafeRelease(target);
	SafeRelease(backBuffer);
	SafeRelease(depth);
	// Inside a scene of the caller's, the scene stays open.
	Backend().ClearDrawLog();
	m_pGraphics->BeginScene(false);
	ASSERT_TRUE(m_pGraphics->RenderToTexture("GFX_target", scene, *view));
	EXPECT_TRUE(device.IsInScene());
	// Drawn directly after the texture pass, so this quad goes to whatever target the pass left
	// set. It is the third entry after the pass's own two, and its null target means it did not go
	// into a texture.
	tree.Render(*m_pGraphics, device, CMatrix4x4::Identity(), 0.0f);
	m_pGraphics->EndScene();
	ASSERT_EQ(Backend().GetDrawLog().size(), 3u);
	EXPECT_EQ(Backend().GetDrawLog()[2].target, nullptr);
	tree.Detach();
}

TEST_F(GfxFramePasses, ATextureThatIsMissingOrNoTargetIsLoggedAndNothingIsDrawn)
{
	// Created with usage 0, so the texture can be found by name but is no render target. That
	// separates the second error from the first, where the lookup itself fails.
	CTexture* plain = nullptr;
	ASSERT_EQ(m_pGraphics->GetDevice()->CreateTexture(16, 16, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &plain),
	          D3D_OK);
	m_pGraphics->GetTextureHandler().AddTexture("GFX_plain", plain, {16, 16});
	CCameraView* view = View(0, 0, 16, 16);
	CScene scene;
	CDrawingObject object;
	scene.AddObject(&object);
	Backend().EnableDrawLog(true);
	// Has to exist before the calls whose messages it counts.
	CCapturedLog log;
	EXPECT_FALSE(m_pGraphics->RenderToTexture("GFX_missing", scene, *view));
	EXPECT_FALSE(m_pGraphics->RenderToTexture("GFX_plain", scene, *view));
	EXPECT_EQ(log.Count(LOG_MORVANDELL_ERROR, "no texture \"GFX_missing\""), 1);
	EXPECT_EQ(log.Count(LOG_MORVANDELL_ERROR, "\"GFX_plain\" is not a render target"), 1);
	EXPECT_TRUE(Backend().GetDrawLog().empty());
	EXPECT_FALSE(m_pGraphics->GetDevice()->IsInScene());
}

// The receivers and creators of the tests.
class CListReceiver : public CGraphics::IObjectReceiver
{
public:
	// Stores the pointer without owning it; the tests hold the same object in a unique_ptr.
	void AddObject(CGraphicalObject* object) override { m_Objects.push_back(object); }
	std::vector<CGraphicalObject*> m_Objects;
};

class CMadeObject : public CGraphicalObject
{
public:
	// The creators write the arguments they received into this string, so one comparison shows
	// that all of them arrived in the right order.
	std::string m_Values;
};

class CTestInstanceType : public CObjectType
{
public:
	CGraphicalObject* CreateInstance(CGraphics&) override { return new CMadeObject(); }
};

// The second base is what makes the type usable for map texts. CTestArrowType is also a registered
// type but lacks this base, so asking it for a map text is an error.
class CTestMapTextType : public CObjectType, public CGraphics::IMapTextCreator
{
public:
	CGraphicalObject* CreateMapText(CGraphics&, int value, const CString& text, int second, float third) override
	{
		CMadeObject* object = new CMadeObject();
		// std::to_string prints a float with six decimals, so 0.5f becomes "0.500000" in the
		// expected text.
		object->m_Values = std::to_string(value) + " " + text.GetStdString() + " " + std::to_string(second) + " " +
		                   std::to_string(third);
		return object;
	}
};

class CTestArrowType : public CObjectType, public CGraphics::IArrowCreator
{
public:
	// A reference to an array of exactly 32 values: the length is part of the type, so an array of
	// another size does not compile.
	CGraphicalObject* CreateArrow(CGraphics&, const int32_t (&values)[32]) override
	{
		CMadeObject* object = new CMadeObject();
		// First, middle and last element, so a copy cut short or shifted would change the string.
		object->m_Values = std::to_string(values[0]) + " " + std::to_string(values[16]) + " " + std::to_string(values[31]);
		return object;
	}
};

class GfxFrameCreateObjectFor : public CNullGraphicsTest
{
protected:
	void SetUp() override
	{
		MakeGraphics(MakeProfile());
		Add(new CTestInstanceType(), "Instance");
		Add(new CTestMapTextType(), "MapText");
		Add(new CTestArrowType(), "Arrow");
		// The placeholders are registered under a name but build nothing. The constructor argument
		// is the type's own name, which turns up in the error text beside the object's name.
		Add(new CPlaceholderType("animatedmaptext"), "MessageMapText");
		Add(new CPlaceholderType("arrowType"), "MoveArrow");
	}
	void Add(CObjectType* type, const char* name)
	{
		type->SetName(name);
		m_pGraphics->AddObjectType(type);
	}
	// The cast is unchecked and holds only for objects made by this file's own types, which all
	// create a CMadeObject.
	static std::string Values(CGraphicalObject* object) { return static_cast<CMadeObject*>(object)->m_Values; }
};

TEST_F(GfxFrameCreateObjectFor, TheReceiverGetsTheNewObject)
{
	CListReceiver receiver;
	std::unique_ptr<CGraphicalObject> object(m_pGraphics->CreateObjectFor("Instance", &receiver));
	ASSERT_NE(object, nullptr);
	EXPECT_EQ(receiver.m_Objects, std::vector<CGraphicalObject*>{object.get()});
	// Without a receiver the object is only returned.
	std::unique_ptr<CGraphicalObject> alone(m_pGraphics->CreateObjectFor("Instance", nullptr));
	EXPECT_NE(alone, nullptr);
	EXPECT_EQ(receiver.m_Objects.size(), 1u);
}

TEST_F(GfxFrameCreateObjectFor, TheCreatorsMakeTheirObjectsWithTheValuesIntoTheScene)
{
	CScene scene;
	std::unique_ptr<CGraphicalObject> text(m_pGraphics->CreateObjectFor("MapText", &scene, 7, "Berlin", 3, 0.5f));
	ASSERT_NE(text, nullptr);
	EXPECT_EQ(Values(text.get()), "7 Berlin 3 0.500000");
	int32_t values[32] = {};
	values[0] = 11;
	values[16] = 22;
	values[31] = 33;
	std::unique_ptr<CGraphicalObject> arrow(m_pGraphics->CreateObjectFor("Arrow", &scene, values));
	ASSERT_NE(arrow, nullptr);
	EXPECT_EQ(Values(arrow.get()), "11 22 33");
	EXPECT_EQ(scene.GetObjects(), (std::deque<CGraphicalObject*>{text.get(), arrow.get()}));
	// The unique_ptrs are declared after the scene and so are destroyed first. Without the removal
	// the scene would still hold pointers to deleted objects.
	scene.RemoveObject(text.get());
	scene.RemoveObject(arrow.get());
}

TEST_F(GfxFrameCreateObjectFor, UnknownTypesAndTypesWithoutTheCreatorAreLoggedAndMakeNothing)
{
	CListReceiver receiver;
	CScene scene;
	int32_t values[32] = {};
	CCapturedLog log;
	// Each case holds a call to run later and the message it should log. The lambdas capture by
	// reference, so receiver, scene and values must live until the loop is done.
	struct SCase
	{
		std::function<CGraphicalObject*()> create;
		const char* logged;
	};
	// The arguments pick the overload: receiver only, map text or arrow. A placeholder counts as
	// no object type for the receiver, but the two creator overloads find it and report it as not
	// built yet. Types that are built but have the wrong creator get the shorter message.
	const SCase cases[] = {
	    {[&] { return m_pGraphics->CreateObjectFor("Nowhere", &receiver); }, "no object type \"Nowhere\""},
	    {[&] { return m_pGraphics->CreateObjectFor("MessageMapText", &receiver); },
	     "no object type \"MessageMapText\""},
	    {[&] { return m_pGraphics->CreateObjectFor("Nowhere", &scene, 1, "x", 2, 3.0f); },
	     "no object type \"Nowhere\" to make the animated map text from"},
	    {[&] { return m_pGraphics->CreateObjectFor("MessageMapText", &scene, 1, "x", 2, 3.0f); },
	     "\"MessageMapText\" (\"animatedmaptext\", not built yet) makes no animated map text"},
	    {[&] { return m_pGraphics->CreateObjectFor("Arrow", &scene, 1, "x", 2, 3.0f); },
	     "\"Arrow\" makes no animated map text"},
	    {[&] { return m_pGraphics->CreateObjectFor("Nowhere", &scene, values); },
	     "no object type \"Nowhere\" to make the arrow from"},
	    {[&] { return m_pGraphics->CreateObjectFor("MoveArrow", &scene, values); },
	     "\"MoveArrow\" (\"arrowType\", not built yet) makes no arrow"},
	    {[&] { return m_pGraphics->CreateObjectFor("MapText", &scene, values); }, "\"MapText\" makes no arrow"},
	};
	for (const SCase& item : cases)
	{
		EXPECT_EQ(item.create(), nullptr) << item.logged;
		// Counted straight after the call, before later cases add similar lines: the text of the
		// first case is also the beginning of the messages from the third and sixth.
		EXPECT_EQ(log.Count(LOG_MORVANDELL_ERROR, item.logged), 1) << item.logged;
	}
	// A failed call must not pass on a null pointer either, so both lists stay empty.
	EXPECT_TRUE(receiver.m_Objects.empty());
	EXPECT_TRUE(scene.GetObjects().empty());
}

class GfxDeviceNullSerials : public CNullGraphicsTest
{
protected:
	void SetUp() override { MakeGraphics(MakeProfile()); }
};

// The two counts move exactly when what a draw depends on changes: the transforms in
// their own, the rest in the other; the stream source and repeats of a value in none.
TEST_F(GfxDeviceNullSerials, StateChangesAreCountedAndRepeatsAreNot)
{
	CDevice& device = *m_pGraphics->GetDevice();
	CTexture* texture = nullptr;
	ASSERT_EQ(device.CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture), D3D_OK);
	CBuffer* buffer = nullptr;
	ASSERT_EQ(device.CreateVertexBuffer(64, 0, QUAD_FVF, D3DPOOL_MANAGED, &buffer), D3D_OK);
	// These four calls give the "same" cases below a known value to repeat. The sampler state is
	// not set here, as point filtering is Direct3D's default for magnification.
	device.SetRenderState(D3DRS_FOGCOLOR, 1);
	device.SetTexture(0, texture);
	device.SetFVF(QUAD_FVF);
	device.SetTransform(D3DTS_WORLD, CMatrix4x4::Translation(1, 2, 3));
	// The two numbers are the expected increases of the counts, not their totals.
	struct SCase
	{
		const char* what;
		std::function<void()> call;
		uint64_t serial;
		uint64_t transforms;
	};
	// The cases build on each other, so their order matters. "same world" repeats Translation(1,
	// 2, 3) and must come before "new world"; after it, the same call would be a change and count
	// 1.
	const SCase cases[] = {
	    {"same render state", [&] { device.SetRenderState(D3DRS_FOGCOLOR, 1); }, 0, 0},
	    {"new render state", [&] { device.SetRenderState(D3DRS_FOGCOLOR, 2); }, 1, 0},
	    {"same texture", [&] { device.SetTexture(0, texture); }, 0, 0},
	    {"no texture", [&] { device.SetTexture(0, nullptr); }, 1, 0},
	    {"same vertex format", [&] { device.SetFVF(QUAD_FVF); }, 0, 0},
	    {"new vertex format", [&] { device.SetFVF(D3DFVF_XYZ); }, 1, 0},
	    {"same sampler state", [&] { device.SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT); }, 0, 0},
	    {"new sampler state", [&] { device.SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR); }, 1, 0},
	    {"new stage state", [&] { device.SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1); }, 1, 0},
	    {"same world", [&] { device.SetTransform(D3DTS_WORLD, CMatrix4x4::Translation(1, 2, 3)); }, 0, 0},
	    {"new world", [&] { device.SetTransform(D3DTS_WORLD, CMatrix4x4::Translation(4, 5, 6)); }, 0, 1},
	    {"new view", [&] { device.SetTransform(D3DTS_VIEW, CMatrix4x4::Translation(4, 5, 6)); }, 0, 1},
	    {"viewport", [&] { device.SetViewport(SViewport{0, 0, 16, 16, 0.0f, 1.0f}); }, 1, 0},
	    {"light switched on", [&] { device.LightEnable(0, true); }, 1, 0},
	    {"stream source", [&] { device.SetStreamSource(0, buffer, 0, sizeof(SQuadVertex)); }, 0, 0},
	};
	for (const SCase& item : cases)
	{
		// Both counts are read anew for each case, so only the difference made by this one call is
		// checked and a wrong case does not upset the ones after it.
		const uint64_t serial = device.GetState().serial;
		const uint64_t transforms = device.GetState().transformSerial;
		item.call();
		EXPECT_EQ(device.GetState().serial - serial, item.serial) << item.what;
		EXPECT_EQ(device.GetState().transformSerial - transforms, item.transforms) << item.what;
	}
	// The device lets go of the buffer and the texture before the test gives up its own references
	// to them.
	device.SetStreamSource(0, nullptr, 0, 0);
	device.SetTexture(0, nullptr);
	SafeRelease(buffer);
	SafeRelease(texture);
}
} // namespace
