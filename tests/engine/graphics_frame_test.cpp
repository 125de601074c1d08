// The passes of a frame (the 3D scene of a camera view, the 2D tree and its effect
// passes, the frame rate) and the input hit test with its object links, on the null
// back end.

#include "graphics/cameraview.h"
#include "graphics/effect.h"
#include "graphics/effecthandler.h"
#include "gui/collisionobserver.h"
#include "log/logstream.h"
#include "objects/object2d.h"

#include "../common/logcapture.h"
#include "graphicstesthelpers.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// A mesh part that logs its name and whether the depth test was on when it drew.
class CLoggingPart : public CMeshMaterial
{
public:
	CLoggingPart(CDevice* device, std::vector<std::string>& log, std::string name, int index, int slot)
	    : m_pDevice(device), m_Log(log), m_Name(std::move(name)), m_Index(index), m_Slot(slot)
	{
	}
	int GetIndex() const override { return m_Index; }
	int GetTextureSlot() const override { return m_Slot; }
	int GetEffectId() const override { return -1; }
	void DrawSubset() override
	{
		uint32_t depth = 0;
		m_pDevice->GetRenderState(D3DRS_ZENABLE, &depth);
		m_Log.push_back(m_Name + (depth ? "" : " (no depth)"));
	}

private:
	CDevice* m_pDevice;
	std::vector<std::string>& m_Log;
	std::string m_Name;
	int m_Index;
	int m_Slot;
};

class CBlendedPartsObject : public CGraphicalObject
{
public:
	const std::vector<CMeshMaterial*>* GetMeshParts() const override { return &m_Parts; }
	bool IsAlphaBlended() const override { return m_Alpha; }
	std::vector<CMeshMaterial*> m_Parts;
	bool m_Alpha = false;
};

// A 2D object that logs its name and what it found on the device when it drew.
class CLogging2dObject : public C2dObject
{
public:
	CLogging2dObject(std::vector<std::string>* log, std::string name) : m_pLog(log), m_Name(std::move(name)) {}
	void Render(CGraphics&, CDevice& device, const CMatrix4x4&, float) override
	{
		if (!m_pLog)
			return;
		std::string entry = m_Name;
		if (CEffect* effect = GetEffect())
		{
			uint32_t blending = 0;
			device.GetRenderState(D3DRS_ALPHABLENDENABLE, &blending);
			// The "solid" pass turns blending on when it begins: turned off here, it
			// stays off for the next object only when the pass was kept open.
			if (effect->GetCurrentTechnique() == effect->GetTechniqueByName("solid"))
				entry += blending ? " solid fresh pass" : " solid same pass";
			else
				entry += " textured";
			device.SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
		}
		m_pLog->push_back(entry);
	}

private:
	std::vector<std::string>* m_pLog;
	std::string m_Name;
};

// A 3D object hit at a fixed distance along any ray.
class CPickedObject : public CGraphicalObject
{
public:
	explicit CPickedObject(float distance, bool* deleted = nullptr) : m_Distance(distance), m_pDeleted(deleted) {}
	~CPickedObject() override
	{
		if (m_pDeleted)
			*m_pDeleted = true;
	}
	float HitTest(float, float, const CMatrix4x4&, const CVector3&, CVector3*, bool) override { return m_Distance; }

private:
	float m_Distance;
	bool* m_pDeleted;
};

class CDeletion2dObject : public C2dObject
{
public:
	CDeletion2dObject(std::vector<std::string>& log, std::string name) : m_Log(log), m_Name(std::move(name)) {}
	~CDeletion2dObject() override { m_Log.push_back("deleted " + m_Name); }

private:
	std::vector<std::string>& m_Log;
	std::string m_Name;
};

class CLoggingObserver : public TCollisionObserver
{
public:
	CLoggingObserver(std::vector<std::string>& log, std::string name) : m_Log(log), m_Name(std::move(name)) {}
	void OnMouseOver() override { m_Log.push_back("hit " + m_Name); }
	bool ContainsPoint(float, float) override { return m_Contains; }
	bool m_Contains = false;

private:
	std::vector<std::string>& m_Log;
	std::string m_Name;
};

class GfxFrame : public CNullGraphicsTest
{
protected:
	void SetUp() override { MakeGraphics(MakeProfile()); }
	CLoggingPart* Part(const std::string& name, int slot)
	{
		const int index = static_cast<int>(m_pGraphics->GetMeshShaders().size());
		m_Parts.push_back(std::make_unique<CLoggingPart>(m_pGraphics->GetDevice(), m_Log, name, index, slot));
		m_pGraphics->GetMeshShaders().push_back(m_Parts.back().get());
		return m_Parts.back().get();
	}
	CCameraView* View()
	{
		return m_pGraphics->CreateCameraView({0, 0}, {1024, 768}, CVector3{0, 0, -5}, CVector3{0, 0, 0},
		                                     CVector3{0, 1, 0}, 0, 0.7853982f, 1.0f, 0.1f, 100.0f, true);
	}

	std::vector<std::string> m_Log;
	std::vector<std::unique_ptr<CLoggingPart>> m_Parts;
};

TEST_F(GfxFrame, MeshPartsDrawByTextureSlotThenTheAlphaThenTheNoDepthQueue)
{
	CBlendedPartsObject five, two, alpha, depthless;
	five.m_Parts = {Part("slot 5", 5)};
	two.m_Parts = {Part("slot 2 a", 2), Part("slot 2 b", 2)};
	alpha.m_Parts = {Part("alpha", 1)};
	alpha.m_Alpha = true;
	depthless.m_Parts = {Part("depthless", 0)};
	depthless.SetSecondFlag(true);
	CScene scene;
	for (CGraphicalObject* object : std::initializer_list<CGraphicalObject*>{&depthless, &five, &alpha, &two})
		scene.AddObject(object);
	CCameraView* view = View();
	m_pGraphics->BeginScene(false);
	m_pGraphics->RenderScene(*view, scene);
	m_pGraphics->EndScene();
	EXPECT_EQ(m_Log, (std::vector<std::string>{"slot 2 a", "slot 2 b", "slot 5", "alpha", "depthless (no depth)"}));
	EXPECT_EQ(g_DrawnObjects3d, 4);
	uint32_t depth = 0;
	m_pGraphics->GetDevice()->GetRenderState(D3DRS_ZENABLE, &depth);
	EXPECT_EQ(depth, 1u);
}

TEST_F(GfxFrame, ASceneWithoutObjectsChangesNoState)
{
	CScene scene;
	CCameraView* view = View();
	m_pGraphics->BeginScene(false);
	const uint32_t changes = m_pGraphics->GetDevice()->GetStateChangeCount();
	m_pGraphics->RenderScene(*view, scene);
	EXPECT_EQ(m_pGraphics->GetDevice()->GetStateChangeCount(), changes);
	m_pGraphics->EndScene();
}

TEST_F(GfxFrame, TheTwoDimensionalTreeIsWalkedInPreOrderThroughHiddenParents)
{
	// root: A (hidden) { B { E } C }, D
	std::vector<std::unique_ptr<C2dObject>> objects;
	auto make = [&](const char* name, C2dObject* parent) {
		objects.push_back(std::make_unique<CLogging2dObject>(&m_Log, name));
		m_pGraphics->AttachObject(objects.back().get(), parent);
		return objects.back().get();
	};
	C2dObject* a = make("A", nullptr);
	C2dObject* b = make("B", a);
	make("E", b);
	make("C", a);
	make("D", nullptr);
	a->Hide();
	a->SetPosition(10, 20);
	b->SetPosition(1, 2);
	m_pGraphics->Render2d(true);
	EXPECT_EQ(m_Log, (std::vector<std::string>{"B", "E", "C", "D"}));
	// The root and the four shown objects; positions add up down the tree.
	EXPECT_EQ(m_pGraphics->GetRenderList2d().size(), 5u);
	EXPECT_EQ(b->GetMatrix().m[3][0], 11.0f);
	EXPECT_EQ(b->GetMatrix().m[3][1], 22.0f);
	EXPECT_EQ(b->GetMatrix().m[3][2], -1.0f);
	for (auto& object : objects)
		object->Detach();
}

// A subtree the pass found nothing visible in (a hidden window's gadgets) is skipped from
// then on, until an object under it is shown or attached: that object is drawn, at its
// place, in the next frame.
TEST_F(GfxFrame, ASubtreeWithNothingShownIsSkippedUntilSomethingUnderItIsShownOrAttached)
{
	// root: W (hidden) { G (hidden) { T (hidden) } H (hidden) }, D
	std::vector<std::unique_ptr<C2dObject>> objects;
	auto make = [&](const char* name, C2dObject* parent) {
		objects.push_back(std::make_unique<CLogging2dObject>(&m_Log, name));
		m_pGraphics->AttachObject(objects.back().get(), parent);
		return objects.back().get();
	};
	C2dObject* w = make("W", nullptr);
	C2dObject* g = make("G", w);
	C2dObject* t = make("T", g);
	C2dObject* h = make("H", w);
	make("D", nullptr);
	for (C2dObject* hidden : {w, g, t, h})
		hidden->Hide();
	auto frame = [&]() {
		m_Log.clear();
		m_pGraphics->Render2d(true);
		return m_Log;
	};
	EXPECT_EQ(frame(), (std::vector<std::string>{"D"}));
	EXPECT_TRUE(w->IsQuietBelow());
	EXPECT_EQ(frame(), (std::vector<std::string>{"D"}));

	// Moved while skipped, then a grandchild shown: drawn where the window now is.
	w->SetPosition(30, 40);
	t->SetPosition(1, 2);
	t->Show();
	EXPECT_FALSE(w->IsQuietBelow());
	EXPECT_FALSE(g->IsQuietBelow());
	EXPECT_EQ(frame(), (std::vector<std::string>{"T", "D"}));
	EXPECT_EQ(t->GetMatrix().m[3][0], 31.0f);
	EXPECT_EQ(t->GetMatrix().m[3][1], 42.0f);

	// Hidden again, then a shown object attached under the other gadget.
	t->Hide();
	EXPECT_EQ(frame(), (std::vector<std::string>{"D"}));
	EXPECT_TRUE(w->IsQuietBelow());
	objects.push_back(std::make_unique<CLogging2dObject>(&m_Log, "N"));
	m_pGraphics->AttachObject(objects.back().get(), h);
	EXPECT_EQ(frame(), (std::vector<std::string>{"N", "D"}));

	// Children not walked while their parent does not show them, walked again once it does.
	h->SetShowsChildren(false);
	EXPECT_EQ(frame(), (std::vector<std::string>{"D"}));
	EXPECT_EQ(frame(), (std::vector<std::string>{"D"}));
	h->SetShowsChildren(true);
	EXPECT_EQ(frame(), (std::vector<std::string>{"N", "D"}));
	for (auto& object : objects)
		object->Detach();
}

TEST_F(GfxFrame, ObjectsOfOneEffectAndTechniqueShareAPass)
{
	const int id = m_pGraphics->GetEffectHandler().LoadEffect(GraphicsFixture("fx/solid.fx").c_str(), "solid",
	                                                         m_pGraphics->GetDevice());
	CEffect* effect = m_pGraphics->GetEffectHandler().GetEffect(id);
	ASSERT_NE(effect, nullptr);
	CLogging2dObject first(&m_Log, "1"), second(&m_Log, "2"), third(&m_Log, "3"), fourth(&m_Log, "4");
	first.SetEffect(effect, "solid");
	second.SetEffect(effect, "solid");
	third.SetEffect(effect, "textured");
	fourth.SetEffect(effect, "solid");
	for (C2dObject* object : {&first, &second, &third, &fourth})
		m_pGraphics->AttachToRoot(object);
	m_pGraphics->Render2d(true);
	EXPECT_EQ(m_Log, (std::vector<std::string>{"1 solid fresh pass", "2 solid same pass", "3 textured",
	                                           "4 solid fresh pass"}));
	for (C2dObject* object : {&first, &second, &third, &fourth})
		object->Detach();
}

TEST_F(GfxFrame, ATechniqueThatCannotBeSelectedIsLoggedOncePerEffectAndName)
{
	const int id = m_pGraphics->GetEffectHandler().LoadEffect(GraphicsFixture("fx/solid.fx").c_str(), "solid",
	                                                         m_pGraphics->GetDevice());
	CEffect* effect = m_pGraphics->GetEffectHandler().GetEffect(id);
	ASSERT_NE(effect, nullptr);
	CLogging2dObject first(nullptr, "1"), second(nullptr, "2"), other(nullptr, "3");
	first.SetEffect(effect, "missing");
	second.SetEffect(effect, "missing");
	other.SetEffect(effect, "lost");
	CCapturedLog log;
	for (C2dObject* object : {&first, &other, &second})
		m_pGraphics->AttachToRoot(object);
	m_pGraphics->Render2d(true);
	m_pGraphics->Render2d(true);
	EXPECT_EQ(log.Count(LOG_MORVANDELL_ERROR, "no technique \"missing\""), 1);
	EXPECT_EQ(log.Count(LOG_MORVANDELL_ERROR, "no technique \"lost\""), 1);
	for (C2dObject* object : {&first, &second, &other})
		object->Detach();
}

TEST_F(GfxFrame, TheFrameRateIsCountedOverMoreThanASecond)
{
	uint32_t now = 0;
	CGraphics::SetMillisecondsFunction([&now]() { return now; });
	CScene scene;
	CCameraView* view = View();
	for (int call = 1; call <= 21; ++call)
	{
		now = static_cast<uint32_t>(call * 50);
		m_pGraphics->RenderFrame(*view, scene, true);
		if (call == 20)
		{
			EXPECT_EQ(m_pGraphics->GetFramesPerSecond(), 0.0f);
		}
	}
	CGraphics::SetMillisecondsFunction(nullptr);
	EXPECT_EQ(m_pGraphics->GetFramesPerSecond(), 20.0f);
}

class GfxHit : public GfxFrame
{
};

TEST_F(GfxHit, OnlyTheNearestPickAboveOneCounts)
{
	struct SCase
	{
		std::vector<float> distances;
		int expected; // index of the entry reported, -1 none
	};
	const SCase cases[] = {{{1.0f}, -1}, {{1.5f}, 0}, {{100000.0f}, -1}, {{12.0f, 7.0f}, 1}, {{7.0f, 12.0f}, 0}};
	CCameraView* view = View();
	(void)view;
	for (const SCase& test : cases)
	{
		std::vector<std::unique_ptr<CPickedObject>> objects;
		std::vector<std::unique_ptr<CLoggingObserver>> observers;
		for (float distance : test.distances)
		{
			objects.push_back(std::make_unique<CPickedObject>(distance));
			observers.push_back(std::make_unique<CLoggingObserver>(m_Log, std::to_string(observers.size())));
			m_pGraphics->AddPickEntry(objects.back().get(), observers.back().get());
		}
		const auto& hits = m_pGraphics->HitTest(500, 400);
		if (test.expected < 0)
			EXPECT_TRUE(hits.empty());
		else
		{
			ASSERT_EQ(hits.size(), 1u);
			EXPECT_EQ(hits[0].observer, observers[size_t(test.expected)].get());
		}
		m_pGraphics->ClearPickEntries();
	}
}

TEST_F(GfxHit, OverlappingViewsReportTheNearestHitOnce)
{
	View();
	View();
	CPickedObject near(7.0f), far(12.0f);
	CLoggingObserver nearObserver(m_Log, "near"), farObserver(m_Log, "far");
	m_pGraphics->AddPickEntry(&far, &farObserver);
	m_pGraphics->AddPickEntry(&near, &nearObserver);
	const auto& hits = m_pGraphics->HitTest(10, 10);
	ASSERT_EQ(hits.size(), 1u);
	EXPECT_EQ(hits[0].observer, &nearObserver);
	EXPECT_EQ(m_Log, (std::vector<std::string>{"hit near"}));
	m_pGraphics->ClearPickEntries();
}

TEST_F(GfxHit, StackedRegistrationsAreCollectedTopFirstAndNotifiedBottomFirst)
{
	C2dObject bottom, top, elsewhere;
	for (C2dObject* object : {&bottom, &top, &elsewhere})
	{
		object->SetSize(100, 100);
		m_pGraphics->AttachToRoot(object);
	}
	elsewhere.SetPosition(500, 500);
	CLoggingObserver bottomObserver(m_Log, "bottom"), topObserver(m_Log, "top"), free(m_Log, "free");
	free.m_Contains = true;
	m_pGraphics->AddCollisionEntry(&bottom, &bottomObserver);
	m_pGraphics->AddCollisionEntry(&top, &topObserver);
	m_pGraphics->AddCollisionEntry(&elsewhere, &topObserver);
	m_pGraphics->AddMouseObserver(&free);
	m_pGraphics->HitTest(50, 50);
	m_pGraphics->Render2d(true);
	m_Log.clear();
	const auto& hits = m_pGraphics->HitTest(50, 50);
	ASSERT_EQ(hits.size(), 3u);
	EXPECT_EQ(hits[0].observer, &free);
	EXPECT_EQ(hits[1].object, &top);
	EXPECT_EQ(hits[2].object, &bottom);
	EXPECT_EQ(m_Log, (std::vector<std::string>{"hit bottom", "hit top", "hit free"}));
	// A disabled observer is passed over.
	topObserver.SetEnabled(false);
	EXPECT_EQ(m_pGraphics->HitTest(50, 50).size(), 2u);
	m_pGraphics->RemoveMouseObserver(&free);
	for (C2dObject* object : {&bottom, &top, &elsewhere})
		object->Detach();
}

TEST_F(GfxHit, TheDeletionQueueIsDrainedFirstNewestFirst)
{
	auto* first = new CDeletion2dObject(m_Log, "first");
	auto* second = new CDeletion2dObject(m_Log, "second");
	m_pGraphics->AttachToRoot(first);
	m_pGraphics->AttachToRoot(second);
	CLoggingObserver observer(m_Log, "observer");
	observer.m_Contains = true;
	m_pGraphics->AddMouseObserver(&observer);
	m_pGraphics->RemoveObject(first, true);
	m_pGraphics->RemoveObject(second, true);
	EXPECT_EQ(m_pGraphics->GetDeferredDeletionCount(), 2);
	EXPECT_EQ(m_pGraphics->GetRootObject()->GetFirstChild(), nullptr);
	EXPECT_TRUE(m_Log.empty());
	m_pGraphics->HitTest(0, 0);
	EXPECT_EQ(m_Log, (std::vector<std::string>{"deleted second", "deleted first", "hit observer"}));
	EXPECT_EQ(m_pGraphics->GetDeferredDeletionCount(), 0);
	m_pGraphics->RemoveMouseObserver(&observer);
}

TEST_F(GfxHit, FrustumCullingAndPickingRays)
{
	// The default camera: fov pi/4, aspect 1.
	CCameraView& view = m_pGraphics->GetDefaultCamera();
	const CVector3 centre = view.GetPickRay(512, 384);
	EXPECT_EQ(centre.x, 0.0f);
	EXPECT_EQ(centre.y, 0.0f);
	EXPECT_EQ(centre.z, 1.0f);
	// A sphere of radius 5 whose centre lies 4 outside the left plane is visible; at 6
	// it is not.
	view.GetCamera().SetEyePosition(CVector3{0, 0, -50});
	view.GetCamera().SetLookAt(CVector3{0, 0, 0});
	view.UpdateFrustum();
	const CVector4 left = view.GetFrustumPlanes()[2];
	const float onPlane = -(left.w);
	for (const auto& [outside, visible] : {std::pair{4.0f, true}, std::pair{6.0f, false}})
	{
		// The origin moved onto the plane, then outward along the normal.
		const float step = onPlane - outside;
		const CVector3 point{left.x * step, left.y * step, left.z * step};
		EXPECT_EQ(view.IsSphereVisible(point, 5.0f), visible) << outside;
	}
	// A view placed at (100, 50): its own corner is the ray's left edge.
	CCameraView* placed = m_pGraphics->CreateCameraView({100, 50}, {400, 300}, CVector3{0, 0, -5}, CVector3{0, 0, 0},
	                                                    CVector3{0, 1, 0}, 0, 0.7853982f, 1.0f, 0.1f, 100.0f, true);
	const CVector3 corner = placed->GetPickRay(100, 50);
	EXPECT_FLOAT_EQ(corner.x, -1.0f / placed->GetCamera().GetProjectionMatrix().m[0][0]);
	EXPECT_FLOAT_EQ(corner.y, 1.0f / placed->GetCamera().GetProjectionMatrix().m[1][1]);
	// Edges belong to the view; overlapping views answer the first.
	EXPECT_TRUE(placed->ContainsPoint(500, 350));
	EXPECT_FALSE(placed->ContainsPoint(501, 350));
	CCameraView* over = View();
	EXPECT_EQ(m_pGraphics->GetCameraViewAt(200, 100), placed);
	EXPECT_EQ(m_pGraphics->GetCameraViewAt(700, 100), over);
}

TEST_F(GfxHit, ObjectLinksPlaceAndDeleteObjects)
{
	C2dObject a, b, c, d;
	// A root with one child: an insert with no place to link to appends.
	m_pGraphics->AttachToRoot(&a);
	m_pGraphics->InsertObject(&b, nullptr);
	EXPECT_EQ(m_pGraphics->GetRootObject()->GetFirstChild(), &a);
	EXPECT_EQ(a.GetNext(), &b);
	// With two children the object lands right after the first.
	m_pGraphics->InsertObject(&c, nullptr);
	EXPECT_EQ(a.GetNext(), &c);
	EXPECT_EQ(c.GetNext(), &b);
	// Attaching to no parent makes the last child of the root.
	m_pGraphics->AttachObject(&a, nullptr);
	EXPECT_EQ(m_pGraphics->GetRootObject()->GetFirstChild(), &c);
	EXPECT_EQ(b.GetNext(), &a);
	// Before a target that has a following sibling: right before it.
	m_pGraphics->InsertObject(&d, &b);
	EXPECT_EQ(c.GetNext(), &d);
	EXPECT_EQ(d.GetNext(), &b);
	// Before the first child: the parent's first child becomes the object.
	m_pGraphics->InsertObject(&d, &c);
	EXPECT_EQ(m_pGraphics->GetRootObject()->GetFirstChild(), &d);
	EXPECT_EQ(d.GetNext(), &c);
	// Hiding everything reaches the root, the children and their children.
	C2dObject grandchild;
	m_pGraphics->AttachObject(&grandchild, &c);
	m_pGraphics->HideAllObjects();
	for (C2dObject* object : {m_pGraphics->GetRootObject(), &a, &b, &c, &d, &grandchild})
		EXPECT_FALSE(object->IsVisible());
	m_pGraphics->GetRootObject()->Show();
	m_pGraphics->AttachToOverlay(&d);
	EXPECT_EQ(m_pGraphics->GetOverlayRoot()->GetFirstChild(), &d);
	for (C2dObject* object : {&grandchild, &a, &b, &c, &d})
		object->Detach();

	// Deleting while the pick list is walked only marks its entry.
	bool deleted = false;
	CScene scene;
	auto* picked = new CPickedObject(5.0f, &deleted);
	scene.AddObject(picked);
	CLoggingObserver observer(m_Log, "o");
	m_pGraphics->AddPickEntry(picked, &observer);
	m_pGraphics->SetPickEntriesWalked(true);
	m_pGraphics->DeleteObject(picked, nullptr);
	EXPECT_TRUE(deleted);
	EXPECT_TRUE(scene.GetObjects().empty());
	EXPECT_EQ(m_pGraphics->GetPickEntryCount(), 0);
	m_pGraphics->SetPickEntriesWalked(false);
	EXPECT_EQ(m_pGraphics->GetPickEntryCount(), 0);
}

TEST_F(GfxHit, TimedObjectsRunUntilTheySayTheyAreDone)
{
	bool deleted = false;
	CScene scene;
	auto* timed = new CPickedObject(0.0f, &deleted);
	scene.AddObject(timed);
	timed->Hide();
	m_pGraphics->AddTimedObject(timed, &scene);
	EXPECT_TRUE(timed->IsVisible());
	m_pGraphics->UpdateTimedObjects();
	EXPECT_GE(timed->GetFloatValue(0), 0.0f);
	EXPECT_EQ(m_pGraphics->GetTimedObjectCount(), 1);
	timed->SetFinished(true);
	m_pGraphics->UpdateTimedObjects();
	EXPECT_TRUE(deleted);
	EXPECT_TRUE(scene.GetObjects().empty());
	EXPECT_EQ(m_pGraphics->GetTimedObjectCount(), 0);
}

TEST_F(GfxHit, RemovingAnObjectDropsItsRegistrationAndKeepsTheOthersInOrder)
{
	std::vector<std::unique_ptr<C2dObject>> objects;
	for (int i = 0; i < 4; ++i)
		objects.push_back(std::make_unique<C2dObject>());
	CLoggingObserver observer(m_Log, "o");
	m_pGraphics->AddCollisionEntry(objects[0].get(), &observer);
	m_pGraphics->AddCollisionEntry(objects[1].get(), &observer);
	m_pGraphics->AddCollisionEntry(objects[2].get(), &observer);
	// After a middle entry: directly after it; after the last: appended.
	m_pGraphics->AddCollisionEntryAfter(objects[3].get(), &observer, objects[0].get());
	C2dObject* removed = objects[1].release();
	m_pGraphics->AttachToRoot(removed);
	m_pGraphics->RemoveObject(removed, false);
	// Every object under the mouse: the entries are collected in reverse order.
	for (auto& object : objects)
		if (object)
		{
			object->SetSize(10, 10);
			m_pGraphics->AttachToRoot(object.get());
		}
	m_pGraphics->HitTest(5, 5);
	m_pGraphics->Render2d(true);
	const auto& hits = m_pGraphics->HitTest(5, 5);
	ASSERT_EQ(hits.size(), 3u);
	EXPECT_EQ(hits[0].object, objects[3].get());
	EXPECT_EQ(hits[1].object, objects[2].get());
	EXPECT_EQ(hits[2].object, objects[0].get());
	for (auto& object : objects)
		if (object)
			object->Detach();
}
} // namespace
