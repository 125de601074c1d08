// CGraphics: camera views and the passes of a frame (the 3D scene of a view, the 2D
// tree, the overlay), with the frame-rate counters.

#include "graphics/cameraview.h"
#include "graphics/effect.h"
#include "graphics/effecthandler.h"
#include "graphics/geometrybuffers.h"
#include "graphics/graphics.h"
#include "graphics/texturehandler.h"
#include "gui/collisionobserver.h"
#include "log/logstream.h"
#include "objects/billboardtype.h"
#include "objects/meshmaterial.h"
#include "objects/object2d.h"

#include <SDL.h>

#include <algorithm>

namespace
{
// The clock behind the frame-rate counters. While it is empty, NowMilliseconds falls back to SDL's
// tick count.
std::function<uint32_t()> g_Milliseconds;

uint32_t NowMilliseconds()
{
	return g_Milliseconds ? g_Milliseconds() : static_cast<uint32_t>(SDL_GetTicks());
}
} // namespace

// Replaces the clock for every CGraphics, since the function is kept per file and not per object.
// An empty function brings back SDL's ticks.
void CGraphics::SetMillisecondsFunction(std::function<uint32_t()> function)
{
	g_Milliseconds = std::move(function);
}

// ---------------------------------------------------------------------------------------
// Camera views

CCameraView* CGraphics::CreateCameraView(std::pair<uint16_t, uint16_t> position, std::pair<uint16_t, uint16_t> size,
                                         const CVector3& eye, const CVector3& lookAt, const CVector3& up,
                                         int projection, float fovOrWidth, float aspectOrHeight, float nearPlane,
                                         float farPlane, bool pickable)
{
	CCameraView* view = new CCameraView(position, size, eye, lookAt, up, projection != 0, fovOrWidth,
	                                    aspectOrHeight, nearPlane, farPlane, pickable);
	// The list owns the view from here on: RemoveCameraView deletes it. The order of creation is
	// also the order in which RenderAllViews draws.
	m_CameraViews.push_back(view);
	return view;
}

// Unregisters and deletes a view. A pointer that is not in the list is ignored, so a second call
// for the same view does nothing.
void CGraphics::RemoveCameraView(CCameraView* view)
{
	const auto found = std::find(m_CameraViews.begin(), m_CameraViews.end(), view);
	if (found == m_CameraViews.end())
		return;
	// RenderScene stores the view it last drew here; the pointer must not outlive the view.
	if (m_pCurrentCameraView == view)
		m_pCurrentCameraView = nullptr;
	// While RenderAllViews walks the list, erasing would shift the later views down one place and
	// the walk would miss one. The entry is therefore only set to null, and the walk removes it at
	// its end.
	if (m_WalkingCameraViews)
	{
		// Taken out when the walk ends.
		*found = nullptr;
		delete view;
		return;
	}
	m_CameraViews.erase(found);
	delete view;
}

// Where views overlap, the one created first is returned. Null entries occur while RenderAllViews
// is running and are passed over.
CCameraView* CGraphics::GetCameraViewAt(float x, float y) const
{
	for (CCameraView* view : m_CameraViews)
		if (view && view->ContainsPoint(x, y))
			return view;
	return nullptr;
}

// Turns the screen point into a ray of the view and returns the result of the object's own hit
// test. The point of the hit is not handed on to the caller.
float CGraphics::PickObject(CGraphicalObject& object, float x, float y, const CCameraView& view)
{
	const CVector3 ray = view.GetPickRay(x, y);
	CVector3 hit;
	return object.HitTest(x, y, view.GetCamera().GetViewMatrix(), ray, &hit, view.IsOrthographic());
}

// ---------------------------------------------------------------------------------------
// The 3D scene

namespace
{
// The scene's light for the mesh materials: the first switched-on light of the scene,
// its direction normalised.
void FillSceneLight(const CScene& scene, SMeshRenderContext& context)
{
	// Only one light reaches the mesh materials, whereas ApplyLights hands the scene's lights to
	// the device. With no light switched on, the context keeps the values it was created with.
	for (const CLight* light : scene.GetLights())
	{
		if (!light || !light->IsOn())
			continue;
		CVector3 direction = light->GetDirection();
		const float length = direction.Length();
		// A direction of length zero cannot be normalised and is replaced by straight down.
		// Otherwise (0, 0, -2) becomes (0, 0, -1).
		context.lightDirection = length > 0.0f ? direction.Scale(1.0f / length) : CVector3{0.0f, -1.0f, 0.0f};
		const CColor diffuse = light->GetDiffuse();
		const CColor ambient = light->GetAmbient();
		context.lightColor = CVector3{diffuse.GetRed(), diffuse.GetGreen(), diffuse.GetBlue()};
		context.lightAmbient = CVector3{ambient.GetRed(), ambient.GetGreen(), ambient.GetBlue()};
		return;
	}
}

// One (object, material) pair of the mesh pass: the object's own device state, the
// object's technique when it names one (else the effect's first valid one), and the
// material's draw with the object's world matrix, colour and colour flag.
void DrawMaterialPair(CGraphics& graphics, CDevice& device, CTextureHandler& textures, CGraphicalObject& object,
                      CMeshMaterial& material, SMeshRenderContext& context)
{
	if (material.GetEffectId() >= 0)
		object.PrepareDraw(graphics);
	const CString& technique = object.GetTechniqueName();
	if (technique.IsEmpty())
		material.ApplyDefaultTechnique();
	else
		material.SelectTechnique(technique.GetCharPtr());
	// One context serves all pairs of a scene, so the world matrix must be set anew for each pair
	// before Draw.
	context.world = object.GetMatrix();
	material.Draw(graphics, device, textures, context, object.GetColor(), object.GetColorFlag());
}
} // namespace

// The geometry of one registered material alone (after the object's own state).
void CGraphics::DrawMeshPart(CGraphicalObject& object, int shaderIndex)
{
	// Indices refer to m_MeshShaders, where entries may be null; an index out of range or an empty
	// entry draws nothing.
	if (shaderIndex < 0 || static_cast<size_t>(shaderIndex) >= m_MeshShaders.size())
		return;
	CMeshMaterial* shader = m_MeshShaders[static_cast<size_t>(shaderIndex)];
	if (!shader)
		return;
	if (shader->GetEffectId() >= 0)
		object.PrepareDraw(*this);
	shader->DrawSubset();
}

// Draws one scene in passes. Objects without mesh parts are drawn at once in list order; the
// others are sorted into three groups: opaque parts by texture, then blended objects, then those
// that ignore depth. It must run between BeginScene and EndScene and leaves presenting to the
// caller.
void CGraphics::RenderScene(CCameraView& view, CScene& scene)
{
	// 1. A scene without objects changes nothing.
	std::deque<CGraphicalObject*>& objects = scene.GetObjects();
	if (objects.empty())
		return;
	// 2.-3.
	m_pCurrentCameraView = &view;
	CDevice& device = *m_pDevice;
	device.SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_ANISOTROPIC);
	device.SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
	device.SetViewport(view.GetViewport());
	const CMatrix4x4& viewMatrix = view.GetCamera().GetViewMatrix();
	const CMatrix4x4& projection = view.GetCamera().GetProjectionMatrix();
	device.SetTransform(D3DTS_VIEW, viewMatrix);
	device.SetTransform(D3DTS_PROJECTION, projection);
	device.SetTexture(0, nullptr);
	// 4.
	auto setStages = [&device]() {
		device.SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
		device.SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
		device.SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_CURRENT);
		device.SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
		device.SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
		device.SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
		device.SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_CURRENT);
		device.SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
		device.SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
		device.SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
		device.SetTextureStageState(1, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
	};
	setStages();
	// 5.
	if (m_AmbientColor[0] != 0.0f && m_AmbientColor[1] != 0.0f && m_AmbientColor[2] != 0.0f &&
	    m_AmbientColor[3] != 0.0f)
	{
		// Cuts a component to a byte: 0.5 gives 127 and 1.0 gives 255. Values above 1 wrap, as 1.5
		// gives 382 and then 126. The bytes are packed below as alpha, red, green, blue.
		auto byte = [](float value) { return static_cast<uint32_t>(static_cast<int>(value * 255.0f)) & 0xFFu; };
		device.SetRenderState(D3DRS_AMBIENT, byte(m_AmbientColor[3]) << 24 | byte(m_AmbientColor[0]) << 16 |
		                                         byte(m_AmbientColor[1]) << 8 | byte(m_AmbientColor[2]));
	}
	// 6.
	device.SetTransform(D3DTS_WORLD, CMatrix4x4::Identity());
	const int lights = scene.ApplyLights(device);
	// Without an active light fixed-function lighting would turn the objects dark, so it is
	// switched off.
	device.SetRenderState(D3DRS_LIGHTING, lights > 0 ? 1 : 0);
	device.SetRenderState(D3DRS_SPECULARENABLE, lights > 0 ? 1 : 0);
	device.SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
	// 7.
	for (int id = 1; id <= m_pEffectHandler->GetEffectCount(); ++id)
	{
		// Effect ids start at 1, and an id may have no effect. The camera matrices are the same
		// for the whole scene, so they are set here once per effect; an effect without such a
		// parameter is passed over.
		CEffect* effect = m_pEffectHandler->GetEffect(id);
		if (!effect)
			continue;
		if (const D3DXHANDLE handle = effect->GetParameterByName(0, "ViewMatrix"))
			effect->SetMatrix(handle, viewMatrix);
		if (const D3DXHANDLE handle = effect->GetParameterByName(0, "ProjectionMatrix"))
			effect->SetMatrix(handle, projection);
	}
	// What every mesh material's draw takes besides the object.
	SMeshRenderContext context;
	context.view = viewMatrix;
	context.projection = projection;
	context.fogStart = m_FogStart;
	context.fogEnd = m_FogEnd;
	FillSceneLight(scene, context);
	// The common way to a material for the three groups. An index without a registered material is
	// skipped silently.
	auto drawPair = [&](CGraphicalObject& object, int index) {
		if (index >= 0 && static_cast<size_t>(index) < m_MeshShaders.size() && m_MeshShaders[size_t(index)])
			DrawMaterialPair(*this, device, *m_pTextureHandler, object, *m_MeshShaders[size_t(index)], context);
	};
	// 8.
	m_TextureBatch.clear();
	// The queues are members and still hold the objects of the scene drawn before.
	m_AlphaQueue.clear();
	m_NoDepthQueue.clear();
	uint32_t depthTest = 1;
	// Starts from the device's real state, because the loop below sets the depth test only when an
	// object wants the other value.
	device.GetRenderState(D3DRS_ZENABLE, &depthTest);
	for (CGraphicalObject* object : objects)
	{
		if (!object->IsShownAndActive())
			continue;
		++g_DrawnObjects3d;
		// Null means that the object has no mesh parts and draws itself through Render. The test
		// for blending comes before the one for depth, so an object with both properties goes into
		// the alpha queue.
		const std::vector<CMeshMaterial*>* parts = object->GetMeshParts();
		if (!parts)
		{
			device.SetTransform(D3DTS_WORLD, object->GetMatrix());
			const uint32_t wanted = object->IgnoresDepth() ? 0 : 1;
			if (wanted != depthTest)
			{
				device.SetRenderState(D3DRS_ZENABLE, wanted);
				depthTest = wanted;
			}
			// The blending state is read and put back around each object, so that one object's
			// Render cannot change it for the next.
			uint32_t blending = 1;
			device.GetRenderState(D3DRS_ALPHABLENDENABLE, &blending);
			device.SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
			object->PrepareDraw(*this);
			object->Render(*this, device, object->GetMatrix(), object->GetFloatValue(0));
			device.SetRenderState(D3DRS_ALPHABLENDENABLE, blending);
		}
		else if (object->IsAlphaBlended())
			m_AlphaQueue.push_back(object);
		else if (object->IgnoresDepth())
			m_NoDepthQueue.push_back(object);
		else
			for (CMeshMaterial* part : *parts)
				m_TextureBatch.push_back(SBatchEntry{part->GetTextureSlot(), static_cast<int>(m_TextureBatch.size()),
				                                     object, part->GetIndex()});
	}
	// 9. The game's layers, then the frame's batch of billboards.
	RenderSceneExtras();
	DrawQueuedBillboards(*this);
	// 10.-11.
	device.SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
	// The layers and billboards drawn just before may have changed the device's lights, so they
	// are applied again for the opaque meshes.
	scene.ApplyLights(device);
	setStages();
	// 12. Each texture is set once per scene.
	std::sort(m_TextureBatch.begin(), m_TextureBatch.end(), [](const SBatchEntry& a, const SBatchEntry& b) {
		// std::sort does not keep equal elements in order, so the position in the batch decides
		// between equal slots. Slots 3, 1, 3 are drawn as second, first, third.
		return a.slot != b.slot ? a.slot < b.slot : a.order < b.order;
	});
	// No slot from -1 upwards equals this start value, so the first entry sets its texture.
	int currentSlot = -2;
	for (const SBatchEntry& entry : m_TextureBatch)
	{
		if (entry.slot != currentSlot)
		{
			device.SetTexture(0, m_pTextureHandler->GetTexture(entry.slot));
			currentSlot = entry.slot;
		}
		device.SetTransform(D3DTS_WORLD, entry.object->GetMatrix());
		drawPair(*entry.object, entry.shader);
	}
	// 13.
	device.SetRenderState(D3DRS_LIGHTING, 0);
	device.SetRenderState(D3DRS_SPECULARENABLE, 0);
	device.SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
	// Blended objects are drawn after the opaque ones, so that they mix with what is behind them.
	// They keep the order of the scene's list and are not sorted by distance.
	for (CGraphicalObject* object : m_AlphaQueue)
		for (CMeshMaterial* part : *object->GetMeshParts())
		{
			device.SetTransform(D3DTS_WORLD, object->GetMatrix());
			drawPair(*object, part->GetIndex());
		}
	// 14.
	device.SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
	// With the depth test off these objects cover whatever was drawn before, which is why they
	// come last.
	device.SetRenderState(D3DRS_ZENABLE, 0);
	for (CGraphicalObject* object : m_NoDepthQueue)
		for (CMeshMaterial* part : *object->GetMeshParts())
		{
			device.SetTransform(D3DTS_WORLD, object->GetMatrix());
			drawPair(*object, part->GetIndex());
		}
	device.SetRenderState(D3DRS_ZENABLE, 1);
	device.SetTexture(0, nullptr);
}

// Counts calls and renews the rate once more than a second has passed. 120 calls in 1200 ms give
// 100 frames per second. Three counters share m_FramesPerSecond, so it shows the one that finished
// its interval last.
void CGraphics::CountFrameRate(SFrameRateCounter& counter, uint32_t now)
{
	++counter.calls;
	// The unsigned subtraction stays right when the clock wraps: a stamp of 4294967000 and a time
	// of 100 give 396 ms.
	const uint32_t elapsed = now - counter.stamp;
	if (elapsed > 1000)
	{
		m_FramesPerSecond = static_cast<float>(counter.calls) * 1000.0f / static_cast<float>(elapsed);
		counter.calls = 0;
		counter.stamp = now;
	}
}

// Draws one scene without clearing or presenting; both are left to the caller. Pass false for
// beginScene when the device is already inside a scene.
void CGraphics::RenderFrame(CCameraView& view, CScene& scene, bool beginScene)
{
	if (beginScene)
		BeginScene(false);
	RenderScene(view, scene);
	if (beginScene)
		EndScene();
	CountFrameRate(m_FrameRateOfFrames, NowMilliseconds());
}

// Clears the screen, draws all scenes of a single view and presents. The 2D tree is not drawn
// here.
void CGraphics::RenderViews(CCameraView& view)
{
	m_pDevice->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, 0xFF000000u, 1.0f, 0);
	for (CScene* scene : view.GetScenes())
	{
		BeginScene(false);
		RenderScene(view, *scene);
		EndScene();
	}
	CountFrameRate(m_FrameRateOfViews, NowMilliseconds());
	Present();
}

void CGraphics::RenderAllViews()
{
	m_pDevice->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, 0xFF000000u, 1.0f, 0);
	// From here to the end of the loop RemoveCameraView leaves a null in the list instead of
	// erasing, which keeps the index valid.
	m_WalkingCameraViews = true;
	// Walks by index and reads the size each time, because a view created during the walk is
	// appended and may move the vector's storage.
	for (size_t i = 0; i < m_CameraViews.size(); ++i)
	{
		CCameraView* view = m_CameraViews[i];
		if (!view)
			continue;
		// Drawing a scene may remove the view. The list entry is compared first, so a deleted view
		// is not touched: its entry is null by then and the inner loop ends.
		for (size_t s = 0; view == m_CameraViews[i] && s < view->GetScenes().size(); ++s)
		{
			BeginScene(false);
			// Each scene starts with an empty depth buffer and so lies over the scenes drawn
			// before it, whatever their distances.
			ClearDepth();
			RenderScene(*view, *view->GetScenes()[s]);
			EndScene();
		}
	}
	m_WalkingCameraViews = false;
	// Drops the entries that were set to null during the walk. The flag is already off, so later
	// removals erase directly.
	m_CameraViews.erase(std::remove(m_CameraViews.begin(), m_CameraViews.end(), nullptr), m_CameraViews.end());
	Render2d(true);
	CountFrameRate(m_FrameRateOfAllViews, NowMilliseconds());
	Present();
}

// Draws the scene and then the 2D tree into a texture, and gives the device its previous target
// back. It rebuilds m_RenderList2d and so must not be called from an object that Render2dList is
// drawing. The ambient colour stays at full white afterwards.
bool CGraphics::RenderToTexture(const CString& textureName, CScene& scene, CCameraView& view)
{
	// 1.
	for (float& component : m_AmbientColor)
		component = 1.0f;
	// 2. The texture's top level becomes the target, without a depth buffer.
	CTexture* texture = m_pTextureHandler->FindTexture(textureName);
	CSurface* surface = nullptr;
	if (!texture || Failed(texture->GetSurfaceLevel(0, &surface)))
	{
		LOG_STREAM(LOG_MORVANDELL_ERROR) << "Error: no texture \"" << textureName << "\" to draw a scene into\n";
		return false;
	}
	CDevice& device = *m_pDevice;
	CSurface* previousTarget = nullptr;
	CSurface* previousDepth = nullptr;
	device.GetRenderTarget(0, &previousTarget);
	// A device without a depth buffer is valid here; null is then also what gets set at the end.
	if (Failed(device.GetDepthStencilSurface(&previousDepth)))
		previousDepth = nullptr;
	SViewport previousViewport;
	// Setting a render target resets the viewport in Direct3D 9, so it is saved before and
	// restored after the target is switched back.
	device.GetViewport(previousViewport);
	if (Failed(device.SetRenderTarget(0, surface)))
	{
		LOG_STREAM(LOG_MORVANDELL_ERROR) << "Error: the texture \"" << textureName
		                                 << "\" is not a render target: no scene is drawn into it\n";
		SafeRelease(surface);
		SafeRelease(previousTarget);
		SafeRelease(previousDepth);
		return false;
	}
	device.SetDepthStencilSurface(nullptr);
	// Inside a scene of the caller's, or in one of its own.
	const bool ownScene = !device.IsInScene();
	if (ownScene)
		device.BeginScene();
	// 3.
	RenderScene(view, scene);
	// 4.
	device.SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
	device.SetRenderState(D3DRS_LIGHTING, 0);
	device.SetRenderState(D3DRS_ZENABLE, 0);
	device.SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
	device.SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
	device.SetTransform(D3DTS_VIEW, CMatrix4x4::Identity());
	// The 2D tree is laid out in screen pixels, so the projection spans the screen's resolution
	// and not the size of the texture.
	device.SetTransform(D3DTS_PROJECTION, CMatrix4x4::OrthoRH(static_cast<float>(m_Resolution.first),
	                                                          static_cast<float>(m_Resolution.second), 0.0f, 1.0f));
	m_RenderList2d.clear();
	// The objects under the mouse stay those of the screen's own 2D pass: the same tree
	// found again here would notify their observers twice.
	const size_t underMouse = m_ObjectsUnderMouse.size();
	Collect2dObjects(CMatrix4x4::Identity(), m_pRootObject);
	// Collect2dObjects appends what it finds. With 3 entries before and 2 found again, the list is
	// cut from 5 back to 3.
	m_ObjectsUnderMouse.resize(underMouse);
	Render2dList();
	device.SetRenderState(D3DRS_ZENABLE, 1);
	// 5. The previous target, depth buffer and viewport come back.
	if (ownScene)
		device.EndScene();
	if (previousTarget)
		device.SetRenderTarget(0, previousTarget);
	device.SetDepthStencilSurface(previousDepth);
	device.SetViewport(previousViewport);
	SafeRelease(surface);
	SafeRelease(previousTarget);
	SafeRelease(previousDepth);
	return true;
}

// ---------------------------------------------------------------------------------------
// The 2D tree

bool CGraphics::Collect2dObjects(const CMatrix4x4& parent, C2dObject* first)
{
	// parent: the parent's top-left corner in screen pixels, as a translation.
	bool anyVisible = false;
	// Siblings are taken in order, each followed by its children, so the render list holds a
	// parent before its children and later entries are drawn over earlier ones.
	for (C2dObject* node = first; node; node = static_cast<C2dObject*>(node->GetNext()))
	{
		// 1. Children under which the last pass found nothing visible, and where nothing
		// was shown or attached since, are not walked (a hidden window's gadgets, the
		// rows a list box has scrolled out of view).
		const bool visible = node->IsVisible();
		const bool children = node->GetFirstChild() && node->ShowsChildren() && !node->IsQuietBelow();
		// An invisible node is still walked when it shows its children, since they may be visible
		// themselves.
		if (!visible && !children)
			continue;
		// 2. Objects placed by pixel offset are placed here; the others keep the world
		// matrix they were placed with, and their children start at their corner.
		CMatrix4x4 corner = parent;
		if (node->IsPlacedByPass())
		{
			// Offsets add up from parent to child: a parent corner at (100, 50) and an offset of
			// (10, 20) place the node at (110, 70), where its own children start.
			corner.m[3][0] += node->GetX();
			corner.m[3][1] += node->GetY();
			corner.m[3][2] = -1.0f;
			corner.m[3][3] = 1.0f;
			node->PlaceAtPixel(corner.m[3][0], corner.m[3][1]);
		}
		else
		{
			const std::pair<float, float> topLeft = node->GetCenter();
			corner = CMatrix4x4::Translation(topLeft.first, topLeft.second, -1.0f);
		}
		// 3.
		if (visible)
		{
			anyVisible = true;
			++g_DrawnObjects2d;
			node->UpdateStateName();
			m_RenderList2d.push_back(node);
			// Entries are added in drawing order, so the object on top is the last one in the
			// list.
			if (node->HitTest2d(m_MouseX, m_MouseY) != 0 ||
			    (node->TakesMouseWithoutHitTest() && !IsGuiMouseCaptured()))
				m_ObjectsUnderMouse.push_back(node);
		}
		// 4.
		if (children)
		{
			// The result tells whether anything visible was found below the node. If not, the node
			// is marked quiet and the next pass saves the walk; the result also goes up to the
			// node's parent.
			if (Collect2dObjects(corner, static_cast<C2dObject*>(node->GetFirstChild())))
				anyVisible = true;
			else
				node->SetQuietBelow();
		}
	}
	return anyVisible;
}

void CGraphics::LogTechniqueFailure(CEffect* effect, const CString& technique)
{
	// The insert fails for a pair of effect and technique that is already in the set, so each pair
	// is logged once and not in every frame.
	if (!m_FailedTechniques.insert({effect, technique.GetStdString()}).second)
		return;
	LOG_STREAM(LOG_MORVANDELL_ERROR) << "Error: the effect has no technique \"" << technique
	                                 << "\"; its current technique is used\n";
}

// Draws the collected objects in list order and keeps an effect open across neighbours that share
// effect and technique. The sequence A, A, B, no effect, A begins an effect three times.
void CGraphics::Render2dList()
{
	CEffect* current = nullptr;
	// Points to the name held by the object that opened the effect, so that object must live until
	// the effect is closed.
	const CString* currentTechnique = nullptr;
	auto close = [&]() {
		if (current)
		{
			current->EndPass();
			current->End();
		}
		current = nullptr;
		currentTechnique = nullptr;
	};
	for (C2dObject* object : m_RenderList2d)
	{
		CEffect* effect = object->GetEffect();
		if (effect)
		{
			if (effect != current || !currentTechnique || !(*currentTechnique == object->GetTechniqueName()))
			{
				close();
				const D3DXHANDLE technique = effect->GetTechniqueByName(object->GetTechniqueName().GetCharPtr());
				// After a failure the effect goes on with the technique it has. The wanted name is
				// still remembered below, so neighbours with the same name join this run.
				if (!technique || Failed(effect->SetTechnique(technique)))
					LogTechniqueFailure(effect, object->GetTechniqueName());
				uint32_t passes = 0;
				effect->Begin(&passes, 0);
				// Only the first pass is drawn, whatever number Begin reports.
				effect->BeginPass(0);
				current = effect;
				currentTechnique = &object->GetTechniqueName();
			}
		}
		else
		{
			// An open effect must be ended before an object is drawn with the fixed pipeline,
			// which takes its world matrix from the device.
			close();
			m_pDevice->SetTransform(D3DTS_WORLD, object->GetMatrix());
		}
		object->Render(*this, *m_pDevice, object->GetMatrix(), object->GetFloatValue(object->GetState()));
	}
	// The last run has no successor that would close its effect.
	close();
}

void CGraphics::Set2dState(bool overlay)
{
	if (overlay)
	{
		m_pDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
		m_pDevice->SetViewport(m_pDefaultCamera->GetViewport());
		m_pDevice->SetTexture(0, nullptr);
		m_pDevice->SetRenderState(D3DRS_LIGHTING, 0);
		m_pDevice->SetRenderState(D3DRS_ZENABLE, 0);
		m_pDevice->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
		m_pDevice->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
		m_pDevice->SetTransform(D3DTS_VIEW, CMatrix4x4::Identity());
		// One unit corresponds to one pixel of the resolution, which matches the pixel positions
		// set by Collect2dObjects.
		m_pDevice->SetTransform(D3DTS_PROJECTION,
		                        CMatrix4x4::OrthoRH(static_cast<float>(m_Resolution.first),
		                                            static_cast<float>(m_Resolution.second), 0.0f, 1.0f));
		return;
	}
	Begin2D();
}

// Draws the main 2D tree and then the polygon strips over it. It starts the list of objects under
// the mouse anew, so it has to run before Render2dOverlay, which appends to that list.
void CGraphics::Render2d(bool beginScene)
{
	if (beginScene)
		BeginScene(false);
	Set2dState(false);
	m_ObjectsUnderMouse.clear();
	m_RenderList2d.clear();
	Collect2dObjects(CMatrix4x4::Identity(), m_pRootObject);
	Render2dList();
	for (const SPolygonStrip& strip : m_StripBuffers)
	{
		// A strip of n vertices has n - 2 triangles, so 4 vertices give 2. Fewer than 3 give none,
		// and the subtraction below could go below zero.
		if (!strip.buffer || strip.vertexCount < 3)
			continue;
		m_pDevice->SetStreamSource(0, strip.buffer, 0, strip.stride);
		m_pDevice->SetFVF(strip.fvf);
		m_pDevice->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, strip.vertexCount - 2u);
	}
	// The 3D scenes of the next frame rely on depth testing and depth writing, so both are
	// switched on again.
	m_pDevice->SetRenderState(D3DRS_ZENABLE, 1);
	m_pDevice->SetRenderState(D3DRS_ZWRITEENABLE, 1);
	if (beginScene)
		EndScene();
}

void CGraphics::Render2dOverlay(bool beginScene)
{
	if (beginScene)
		BeginScene(false);
	Set2dState(true);
	// The overlay's objects under the mouse come after those of the main tree.
	m_RenderList2d.clear();
	// m_ObjectsUnderMouse is deliberately not cleared: the overlay's hits follow those of the main
	// tree, as the overlay is drawn on top.
	Collect2dObjects(CMatrix4x4::Identity(), m_pOverlayRoot);
	Render2dList();
	m_pDevice->SetRenderState(D3DRS_ZENABLE, 1);
	if (beginScene)
		EndScene();
}
